// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;

struct Matrix3x3f
{
    float m_Data[9];

    constexpr Matrix3x3f()
        : m_Data{} {}
    // Arguments in reading order (row by row); storage stays column-major.
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m_Data{ m00, m10, m20, m01, m11, m21, m02, m12, m22 } {}
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(m_Data[c * 3], m_Data[c * 3 + 1], m_Data[c * 3 + 2]); }
    void SetColumn(int c, const Vector3f& v)
    {
        m_Data[c * 3] = v.x;
        m_Data[c * 3 + 1] = v.y;
        m_Data[c * 3 + 2] = v.z;
    }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& s);
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Column-major rotation taking unit vector from onto unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    // False (and an all-zero matrix) when singular.
    bool Invert();
    bool InvertTranspose();

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

inline constexpr Matrix3x3f Matrix3x3f::identity(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
inline constexpr Matrix3x3f Matrix3x3f::zero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

inline Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs)
{
    Matrix3x3f r(lhs);
    r.MultiplyInPlace(rhs);
    return r;
}

void AxisAngleToMatrix(const Vector3f& axis, float angle, Matrix3x3f& out);
// Writes nine floats row-major (R[r][c] at index 3r + c).
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, float out[9]);
bool LookRotationToMatrix(const Vector3f& viewDirection, const Vector3f& up, Matrix3x3f* out);
// False in the two gimbal cases; the angles are still written.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
