/* Rotation-and-translation matrices: CIwFMat (float) and CIwMat (fixed point, 12 fraction
   bits). Rows m[0] to m[2] of the rotation (m[0][1] is m01), then the translation t. */
#ifndef IW_GEOM_FMAT_H
#define IW_GEOM_FMAT_H

#include "IwGeomFVec3.h"
#include "s3eTypes.h"

#define IW_GEOM_ONE 4096

class CIwMat {
public:
    int32 m[3][3] = {};
    int32 t[3] = {};
};

class CIwFMat {
public:
    float m[3][3] = {};
    CIwFVec3 t;

    /* The shared identity matrix; the application object fills it at start. */
    static CIwFMat g_Identity;

    CIwFMat() = default;
    /* Each element is the fixed-point value times 1/4096. */
    explicit CIwFMat(const CIwMat& fixed);

    void SetZero();
    /* Transposes the rotation; the translation is kept. */
    void Transpose();
    /* Rotation part: a's for t <= 0, b's for t >= 1, else a + (b - a) * t per element. */
    void InterpRot(const CIwFMat& a, const CIwFMat& b, float t);
    /* The same for the translation only. */
    void InterpTrans(const CIwFMat& a, const CIwFMat& b, float t);
    /* Rotation by angle (radians) about the axis, which is used as given (not normalised);
       the translation becomes 0. */
    void SetAxisAngle(const CIwFVec3& axis, float angle);
};

#endif
