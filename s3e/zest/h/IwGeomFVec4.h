/* Four-component float vector (colours keep 0..255 per channel in it). */
#ifndef IW_GEOM_FVEC4_H
#define IW_GEOM_FVEC4_H

class CIwFVec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    CIwFVec4() = default;
    CIwFVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

#endif
