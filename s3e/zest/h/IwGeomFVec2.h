/* Two-component float vector. */
#ifndef IW_GEOM_FVEC2_H
#define IW_GEOM_FVEC2_H

class CIwFVec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    CIwFVec2() = default;
    CIwFVec2(float x_, float y_) : x(x_), y(y_) {}

    float GetLength() const;
    /* A zero vector raises "Normalising a zero length vector" on "GEOM" and stays as it is. */
    void Normalise();
    CIwFVec2 GetNormalised() const;
    /* The length is exactly 1. */
    bool IsNormalised() const;
    bool IsZero() const { return x == 0.0f && y == 0.0f; }
};

#endif
