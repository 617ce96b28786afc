/* Three-component float vector. */
#ifndef IW_GEOM_FVEC3_H
#define IW_GEOM_FVEC3_H

class CIwFVec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CIwFVec3() = default;
    CIwFVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float GetLength() const;
    /* A zero vector raises "Normalising a zero length vector" on "GEOM" and stays as it is. */
    void Normalise();
    CIwFVec3 GetNormalised() const;
    /* The length is exactly 1. */
    bool IsNormalised() const;
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
};

#endif
