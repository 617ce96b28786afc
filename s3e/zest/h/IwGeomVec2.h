/* Two-component vector of signed 32-bit integers. */
#ifndef IW_GEOM_VEC2_H
#define IW_GEOM_VEC2_H

#include <cstdint>

/* Compares and combines integer pairs component by component, so (1, 2) + (3, 4) gives (4, 6).
   Sums and differences must stay within the int32_t range, since nothing here checks or widens
   them. */
class CIwVec2 {
public:
    int32_t x = 0;
    int32_t y = 0;

    CIwVec2() = default;
    CIwVec2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    bool operator==(const CIwVec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CIwVec2& o) const { return !(*this == o); }
    CIwVec2 operator+(const CIwVec2& o) const { return CIwVec2(x + o.x, y + o.y); }
    CIwVec2 operator-(const CIwVec2& o) const { return CIwVec2(x - o.x, y - o.y); }
};

#endif
