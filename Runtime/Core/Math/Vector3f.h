// Three-component float vector: points, directions, Euler angles.
#pragma once

#include <cmath>
#include "Runtime/Core/Math/MathUtility.h"

// Holds three consecutive floats with inline per-component arithmetic, products, lengths and
// comparison, and declares the heavier directional helpers that are defined out of line. Dot is
// the base of SqrMagnitude and Magnitude, and Normalize and CompareApproximately build on those.
// Member operators with assignment modify the object, and the free operators return new values.
// Pointer and index access, as well as the constructor from a float pointer, rely on the order x,
// y, z.
struct Vector3f
{
    float x, y, z;

    constexpr Vector3f()
        : x(0.0f)
        , y(0.0f)
        , z(0.0f) {}
    constexpr Vector3f(float inX, float inY, float inZ)
        : x(inX)
        , y(inY)
        , z(inZ) {}
    // v must point to at least three readable floats; explicit prevents a pointer from turning
    // into a vector unnoticed.
    explicit Vector3f(const float* v)
        : x(v[0])
        , y(v[1])
        , z(v[2]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0, 1 or 2, for x, y and z.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Exact comparison without tolerance; a NaN component makes a vector unequal to itself.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
};

// The constants need the complete type, so they are defined here; being inline, they can sit in a
// header that many sources include.
inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);
// Compare with ==. CompareApproximately against itself is false, because infinity minus infinity
// is NaN.
inline constexpr Vector3f Vector3f::infinityVec(INFINITY, INFINITY, INFINITY);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The result is perpendicular to both inputs, and swapping them flips its sign: xAxis by yAxis
// gives zAxis. Parallel inputs give a zero vector, which must not go to Normalize.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
// Needs a non-zero length; a zero vector yields NaN components.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// t is not clamped, and at t = 1 rounding in a + (b - a) can leave a result slightly off b.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// Chosen per component, so the result may equal neither input: (1, 5, 2) and (3, 4, 2) give (1, 4,
// 2).
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(FloatMin(a.x, b.x), FloatMin(a.y, b.y), FloatMin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(FloatMax(a.x, b.x), FloatMax(a.y, b.y), FloatMax(a.z, b.z));
}

inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = kEpsilon)
{
    // True when the distance between the points is strictly below epsilon; squaring both sides
    // saves the root.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// Directional helpers; angles in radians.
Vector3f PerpendicularUnitVector(const Vector3f& n);
// Changes both arguments in place. a keeps its direction, b gives way; a near-zero a becomes the x
// axis, and a b with nothing left beside a is replaced by a perpendicular.
void OrthoNormalize(Vector3f& a, Vector3f& b);
// Priority runs a, b, c: later vectors are adjusted to earlier ones, so argument order changes the
// result.
void OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c);
// Returns target itself once it lies within maxDistance, so repeated steps end exactly there.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// maxAngle limits the turn and maxMagnitudeDelta the change in length. Near-zero or nearly aligned
// inputs use MoveTowards with maxMagnitudeDelta as the distance.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitudeDelta);
// t is not clamped. Near-zero or nearly aligned inputs are blended linearly.
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);
// Returns the unit vector; outScale gets g and outMagnitude the largest component's magnitude m.
Vector3f NormalizeByLargestComponent(const Vector3f& v, float& outScale, float& outMagnitude);
// Returns the unit vector; outInverseLength gets the inverse of the input's length (0 for a null vector).
Vector3f NormalizeByLargestComponent(const Vector3f& v, float& outInverseLength);
