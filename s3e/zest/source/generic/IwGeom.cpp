// Float vectors and matrices.
#include "IwDebug.h"
#include "IwGeomFMat.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"

#include <cmath>

float CIwFVec2::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

void CIwFVec2::Normalise()
{
    const float length = GetLength();
    S3E_ASSERT("GEOM", length != 0.0f, "Normalising a zero length vector");
    if (length == 0.0f)
        return;
    const float r = 1.0f / length;
    x *= r;
    y *= r;
}

CIwFVec2 CIwFVec2::GetNormalised() const
{
    CIwFVec2 v(*this);
    v.Normalise();
    return v;
}

bool CIwFVec2::IsNormalised() const
{
    return GetLength() == 1.0f;
}

float CIwFVec3::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void CIwFVec3::Normalise()
{
    const float length = GetLength();
    S3E_ASSERT("GEOM", length != 0.0f, "Normalising a zero length vector");
    if (length == 0.0f)
        return;
    const float r = 1.0f / length;
    x *= r;
    y *= r;
    z *= r;
}

CIwFVec3 CIwFVec3::GetNormalised() const
{
    CIwFVec3 v(*this);
    v.Normalise();
    return v;
}

bool CIwFVec3::IsNormalised() const
{
    return GetLength() == 1.0f;
}

CIwFMat CIwFMat::g_Identity;

CIwFMat::CIwFMat(const CIwMat& fixed)
{
    const float scale = 1.0f / IW_GEOM_ONE;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = (float)fixed.m[r][c] * scale;
    t = CIwFVec3((float)fixed.t[0] * scale, (float)fixed.t[1] * scale, (float)fixed.t[2] * scale);
}

void CIwFMat::SetZero()
{
    for (auto& row : m)
        for (float& e : row)
            e = 0.0f;
    t = CIwFVec3();
}

void CIwFMat::Transpose()
{
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c) {
            const float e = m[r][c];
            m[r][c] = m[c][r];
            m[c][r] = e;
        }
}

void CIwFMat::InterpRot(const CIwFMat& a, const CIwFMat& b, float t_)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (t_ <= 0.0f)
                m[r][c] = a.m[r][c];
            else if (t_ >= 1.0f)
                m[r][c] = b.m[r][c];
            else
                m[r][c] = a.m[r][c] + (b.m[r][c] - a.m[r][c]) * t_;
        }
}

void CIwFMat::InterpTrans(const CIwFMat& a, const CIwFMat& b, float t_)
{
    if (t_ <= 0.0f)
        t = a.t;
    else if (t_ >= 1.0f)
        t = b.t;
    else
        t = CIwFVec3(a.t.x + (b.t.x - a.t.x) * t_, a.t.y + (b.t.y - a.t.y) * t_, a.t.z + (b.t.z - a.t.z) * t_);
}

void CIwFMat::SetAxisAngle(const CIwFVec3& axis, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m[0][0] = c + x * x * k;
    m[0][1] = x * y * k + z * s;
    m[0][2] = x * z * k - y * s;
    m[1][0] = x * y * k - z * s;
    m[1][1] = c + y * y * k;
    m[1][2] = y * z * k + x * s;
    m[2][0] = x * z * k + y * s;
    m[2][1] = y * z * k - x * s;
    m[2][2] = c + z * z * k;
    t = CIwFVec3();
}
