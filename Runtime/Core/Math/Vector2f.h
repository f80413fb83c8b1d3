// Two-component float vector.
#pragma once

#include <cmath>
#include "Runtime/Core/Math/MathUtility.h"

// Holds two floats and gives them exact comparison, in-place and value arithmetic, and a
// named-field transfer. The operators work per component; Dot underlies SqrMagnitude and
// Magnitude, which in turn serve Normalize and CompareApproximately. The compound operators change
// the object and return it, while the free functions take const references and return new values.
// Indexing and GetPtr count floats from x, so the declaration order of the fields is part of the
// contract.
struct Vector2f
{
    float x, y;

    constexpr Vector2f()
        : x(0.0f)
        , y(0.0f) {}
    constexpr Vector2f(float inX, float inY)
        : x(inX)
        , y(inY) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 (x) or 1 (y).
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    void Set(float inX, float inY)
    {
        x = inX;
        y = inY;
    }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact float comparison: 0.0f equals -0.0f, and a vector holding a NaN differs even from
    // itself. CompareApproximately accepts rounding differences.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    static const Vector2f zero;
    static const Vector2f one;
};

// Defined after the closing brace because the type is incomplete inside its own body; inline lets
// many sources include the definition.
inline constexpr Vector2f Vector2f::zero(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::one(1.0f, 1.0f);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(Dot(v, v)); }
// The vector must have non-zero length; (0, 0) would give 0/0, a NaN, in both components.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
// t is not clamped, so values outside 0..1 extrapolate: from (0, 0) to (2, 4), t = 1.5 gives (3,
// 6).
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return a + (b - a) * t; }
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(FloatMin(a.x, b.x), FloatMin(a.y, b.y)); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(FloatMax(a.x, b.x), FloatMax(a.y, b.y)); }

inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = kEpsilon)
{
    // Comparing squares avoids the root. With epsilon 0.1, a difference of (0.03, 0.04) gives
    // 0.0025 < 0.01, a match. The test is strict, so epsilon 0 matches nothing.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
