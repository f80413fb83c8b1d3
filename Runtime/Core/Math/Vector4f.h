// Four-component float vector.
#pragma once

#include <cmath>
#include "Runtime/Core/Math/Vector3f.h"

// Holds four consecutive floats with the same style of operators, comparison and named transfer as
// Vector3f, which it can also extend with a fourth component. All four components take equal part
// in the arithmetic, in Dot and so in the lengths; w gets no special treatment. Assignment
// operators change the object, and the free functions return new values. Pointer and index access
// depend on the order x, y, z, w.
struct Vector4f
{
    float x, y, z, w;

    constexpr Vector4f()
        : x(0.0f)
        , y(0.0f)
        , z(0.0f)
        , w(0.0f) {}
    constexpr Vector4f(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW) {}
    // Copies the three components and appends w: ((1, 2, 3), 1) becomes (1, 2, 3, 1).
    constexpr Vector4f(const Vector3f& v, float inW)
        : x(v.x)
        , y(v.y)
        , z(v.z)
        , w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i runs from 0 for x to 3 for w and must stay in that range.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    Vector4f& operator+=(const Vector4f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    Vector4f& operator-=(const Vector4f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    Vector4f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // s must be non-zero for a finite result.
    Vector4f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }

    // Exact in all four components, so vectors that differ only in w are unequal.
    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static const Vector4f zero;
};

// Placed after the struct because a constant of the type needs the complete type.
inline constexpr Vector4f Vector4f::zero(0.0f, 0.0f, 0.0f, 0.0f);

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
inline Vector4f operator*(float s, const Vector4f& v) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
inline Vector4f operator/(const Vector4f& v, float s) { return Vector4f(v.x / s, v.y / s, v.z / s, v.w / s); }

// Includes the w product, so (1, 0, 0, 1) has squared length 2, not 1.
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Vector4f& v) { return Dot(v, v); }
inline float Magnitude(const Vector4f& v) { return std::sqrt(Dot(v, v)); }
// Blends w like the rest and does not clamp t; values outside 0..1 extrapolate.
inline Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t) { return a + (b - a) * t; }

inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float epsilon = kEpsilon)
{
    // The four-dimensional distance must be strictly below epsilon, so a difference in w alone can
    // make this false.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
