/*
 * Builds, combines and inverts column-major 3x3 matrices and converts rotations to and from
 * axis-angle, from-to, view-direction and Euler forms. The setters and in-place operations return
 * the matrix itself so that calls chain, while the two inversions return a success flag.
 * Axis-angle and from-to setters delegate to free functions, and the from-to one hands back rows
 * that the setter reorders. Inversion borrows the 4x4 elimination and copies the result back.
 */
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <cmath>
#include <utility>

namespace
{
    const float kTwoPi = 6.2831855f;

    // Into [-0.0001, 2 pi - 0.0001]: an angle of 2 pi within the tolerance becomes about 0.
    float WrapEulerAngle(float angle)
    {
        // One turn is enough because the callers pass asin and atan2 results, which lie within
        // [-pi, pi]. For example -1.5707964 becomes about 4.712389.
        if (angle < -0.0001f)
            return angle + kTwoPi;
        if (angle > 6.2830853f)
            return angle - kTwoPi;
        return angle;
    }
}

// Keeps the upper-left 3x3 block; the fourth row and column, translation included, are dropped.
Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    *this = Matrix3x3f(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    *this = Matrix3x3f(s.x, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, s.z);
    return *this;
}

// The angle is in radians and the axis must already have unit length, since nothing on this path
// normalises it.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    AxisAngleToMatrix(axis, angle, *this);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float rowMajor[9];
    FromToRotationMatrix(from, to, rowMajor);
    // Element (r, c) of R goes to column-major index r + 3c.
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            Get(r, c) = rowMajor[3 * r + c];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    // The product is gathered apart because a row's old elements are needed for three result
    // columns, and other may be this same matrix.
    Matrix3x3f result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            result.Get(r, c) = Get(r, 0) * other.Get(0, c) + Get(r, 1) * other.Get(1, c) + Get(r, 2) * other.Get(2, c);
    }
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// The 3x3 is embedded as the upper-left block of a 4x4, so the same block of the 4x4 inverse is
// the wanted result. The copy back runs on failure too, which is how the zero matrix reaches the
// caller.
bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    const bool inverted = InvertMatrix4x4Full(m, m);
    FromMatrix4x4(m);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    Transpose();
    return inverted;
}

// Rodrigues' formula: cos * I + (1 - cos) * n n^T + sin * [n]x. With n = (0, 0, 1) and a quarter
// turn, c = 0 and s = 1, so column 0 becomes (0, 1, 0): x turns onto y.
void AxisAngleToMatrix(const Vector3f& n, float angle, Matrix3x3f& out)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float g = 1.0f - c;
    out.Get(0, 0) = c + g * n.x * n.x;
    out.Get(1, 0) = g * n.x * n.y + n.z * s;
    out.Get(2, 0) = g * n.x * n.z - n.y * s;
    out.Get(0, 1) = g * n.x * n.y - n.z * s;
    out.Get(1, 1) = c + g * n.y * n.y;
    out.Get(2, 1) = g * n.y * n.z + n.x * s;
    out.Get(0, 2) = g * n.x * n.z + n.y * s;
    out.Get(1, 2) = g * n.y * n.z - n.x * s;
    out.Get(2, 2) = c + g * n.z * n.z;
}

void FromToRotationMatrix(const Vector3f& f, const Vector3f& t, float out[9])
{
    const float e = Dot(f, t);
    // For unit inputs e is the cosine of the angle. Near 1 the cross product vanishes and h below
    // would divide by almost zero.
    if (e > 0.999999f)
    {
        const float identityRows[9] = { 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f };
        for (int i = 0; i < 9; ++i)
            out[i] = identityRows[i];
        return;
    }
    if (e < -0.999999f)
    {
        // Opposite directions: a half turn about an axis perpendicular to f.
        Vector3f u(0.0f, f.z, -f.y);
        // When f lies nearly along x the first candidate has almost no length, so a perpendicular
        // in the xz plane replaces it before normalising.
        if (f.y * f.y + f.z * f.z < 1.0e-6f)
            u = Vector3f(-f.z, 0.0f, f.x);
        u *= 1.0f / std::sqrt(SqrMagnitude(u));
        // u, v and f form an orthonormal frame; the sum below keeps v and negates u and f. For f =
        // (1, 0, 0), u is (0, 0, 1), v is (0, 1, 0) and the result is diag(-1, 1, -1).
        const Vector3f v = Cross(u, f);
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                out[3 * r + c] = v[r] * v[c] - f[r] * f[c] - u[r] * u[c];
        }
        return;
    }
    const Vector3f v = Cross(f, t);
    // Equals 1 / (1 + e) for unit vectors. From x to y gives e = 0, v = (0, 0, 1) and h = 1, a
    // quarter turn about z.
    const float h = (1.0f - e) / Dot(v, v);
    out[0] = e + h * v.x * v.x;
    out[1] = h * v.x * v.y - v.z;
    out[2] = h * v.x * v.z + v.y;
    out[3] = h * v.x * v.y + v.z;
    out[4] = e + h * v.y * v.y;
    out[5] = h * v.y * v.z - v.x;
    out[6] = h * v.x * v.z - v.y;
    out[7] = h * v.y * v.z + v.x;
    out[8] = e + h * v.z * v.z;
}

bool LookRotationToMatrix(const Vector3f& viewDirection, const Vector3f& up, Matrix3x3f* out)
{
    const float viewLength = Magnitude(viewDirection);
    if (viewLength < 1.0e-5f)
    {
        out->SetIdentity();
        return false;
    }
    const Vector3f z = viewDirection / viewLength;
    // up need not be unit or perpendicular to the view, but a parallel or tiny up leaves no usable
    // x axis and fails below. y is then rebuilt from z and x.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < 1.0e-5f)
    {
        out->SetIdentity();
        return false;
    }
    x /= xLength;
    const Vector3f y = Cross(z, x);
    // Unlike the two exits above, this one leaves out unwritten.
    if (std::fabs(SqrMagnitude(y) - 1.0f) >= 1.0e-6f)
        return false;
    out->SetColumn(0, x);
    out->SetColumn(1, y);
    out->SetColumn(2, z);
    return true;
}

// Reads the angles of R = Ry * Rx * Rz, in radians, where element (1, 2) is -sin(x) and the other
// elements used share the factor cos(x), which cancels in atan2.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    const float s = m.Get(1, 2);
    if (s > -0.999f && s < 0.999f)
    {
        euler.x = WrapEulerAngle(std::asin(-s));
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = WrapEulerAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    // With x at a quarter turn, y and z turn about the same line and cannot be told apart, so z is
    // fixed at 0 and y takes the whole turn. The last case does the same for x at three quarters,
    // with the sign of (0, 1) flipped.
    if (s <= -0.999f)
    {
        euler.x = 1.5707964f;
        euler.y = WrapEulerAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        euler.z = 0.0f;
        return false;
    }
    euler.x = 4.712389f;
    euler.y = WrapEulerAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    euler.z = 0.0f;
    return false;
}
