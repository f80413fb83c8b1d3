// Unit quaternion (x, y, z vector part, w scalar part) and the rotation conversions.
#pragma once

#include <cmath>
#include "Runtime/Core/Math/Vector3f.h"

// Forward declarations are enough because the conversions below take matrices by reference only.
struct Matrix3x3f;
struct Matrix4x4f;

// Four adjacent floats in x, y, z, w order, starting as the identity. Nothing here enforces unit
// length: the setters and componentwise operators can leave any length, so call Normalize before
// using such a result as a rotation.
struct Quaternionf
{
    float x, y, z, w;

    constexpr Quaternionf()
        : x(0.0f)
        , y(0.0f)
        , z(0.0f)
        , w(1.0f) {}
    constexpr Quaternionf(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Indexes from x, so it relies on the member order: 0 to 3 give x, y, z, w. The index is not
    // checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    // Negating all four components gives the same rotation; Slerp uses this to choose the shorter
    // arc.
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    // Exact comparison, so q and -q differ although they rotate alike, and a NaN component makes a
    // value unequal to itself.
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const char* GetTypeString() { return "Quaternionf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static const Quaternionf identity;
};

// Defined outside the struct because the type is incomplete until its closing brace. Being inline,
// it is one object shared by all including files.
inline constexpr Quaternionf Quaternionf::identity(0.0f, 0.0f, 0.0f, 1.0f);

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Hamilton product: rotating by a * b turns by b first, then by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    // The order of the factors matters: (1, 0, 0, 0) * (0, 1, 0, 0) gives z = 1, while the swapped
    // product gives z = -1.
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
// Needs a nonzero length; an all-zero quaternion divides zero by zero and yields NaN components.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// Dividing by the squared length makes this right for non-unit input too: (0, 0, 0, 2) gives (0,
// 0, 0, 0.5). For a unit quaternion Conjugate alone is enough.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

// Rotates a vector by a unit quaternion.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // Two cross products replace building a matrix. For a quarter turn about z and v = (1, 0, 0),
    // t is (0, 1.4142, 0), t * w adds (0, 1, 0) and Cross(u, t) adds (-1, 0, 0), leaving (0, 1,
    // 0).
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = kEpsilon)
{
    // Squares epsilon rather than taking a root. Unit q and -q lie 2 apart, so they do not count
    // as close.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// Euler angles are radians composed as Y * X * Z: a vector turns about Z first, then X, then Y.
Quaternionf EulerToQuaternion(const Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// The result is normalised, so a uniform positive scale in m drops out.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
// The inputs may have any length; if either is shorter than 1e-5 the result is the identity.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
// Leaves out untouched and returns false when the look cannot be built.
bool LookRotationToQuaternion(const Vector3f& viewDirection, const Vector3f& up, Quaternionf* out);
// t is not clamped.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
// Radians, from 0 to pi.
float AngularDistance(const Quaternionf& q1, const Quaternionf& q2);
