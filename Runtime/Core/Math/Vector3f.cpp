/*
 * Builds directions, orthonormal sets and limited or interpolated turns on top of the inline
 * vector operations. The turning functions split a vector into length and unit direction, rotate
 * the direction with a Matrix3x3f and scale it back. Near-zero lengths and nearly parallel
 * directions leave before a division or cross product would degenerate, and
 * PerpendicularUnitVector supplies an axis where none is defined.
 */
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Matrix3x3f.h"

#include <cmath>

// n must be unit length. Swapping two components and negating one makes the dot product cancel.
// The threshold, about sqrt(1/2), picks the pair whose squares sum to about 0.5 or more, so the
// divisor stays away from 0. A short input such as (0, 0, 0.5) would take the second branch and
// divide by 0.
Vector3f PerpendicularUnitVector(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
        return Vector3f(0.0f, -n.z, n.y) / std::sqrt(n.y * n.y + n.z * n.z);
    return Vector3f(-n.y, n.x, 0.0f) / std::sqrt(n.x * n.x + n.y * n.y);
}

namespace
{
    void NormalizeFirst(Vector3f& a)
    {
        const float length = Magnitude(a);
        if (length > 1.0e-5f)
            a /= length;
        else
            a = Vector3f(1.0f, 0.0f, 0.0f);
    }
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    NormalizeFirst(a);
    // Removes b's part along a, which is correct only once a has unit length.
    b -= a * Dot(a, b);
    const float length = Magnitude(b);
    if (length > 1.0e-5f)
        b /= length;
    else
        b = PerpendicularUnitVector(a);
}

void OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c)
{
    NormalizeFirst(a);
    b -= a * Dot(a, b);
    const float bLength = Magnitude(b);
    if (bLength > 1.0e-5f)
        b /= bLength;
    else
        b = PerpendicularUnitVector(a);
    // Both dot products read c before it changes, and b must already be unit length and
    // perpendicular to a.
    c -= a * Dot(a, c) + b * Dot(b, c);
    const float cLength = Magnitude(c);
    if (cLength > 1.0e-5f)
        c /= cLength;
    else
        c = Cross(a, b);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    if (sqrDistance > maxDistance * maxDistance)
    {
        const float distance = std::sqrt(sqrDistance);
        // Reached when the gap exceeds maxDistance; a gap this small gives no dependable
        // direction, so the point stays put.
        if (distance > 1.0e-5f)
            return current + delta / distance * maxDistance;
        return current;
    }
    return target;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxMagnitudeDelta)
{
    const float la = Magnitude(current);
    const float lb = Magnitude(target);
    // Written as a negation so that NaN lengths take this exit as well.
    if (!(la > 1.0e-5f && lb > 1.0e-5f))
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f da = current / la;
    const Vector3f db = target / lb;
    const float c = Dot(da, db);
    // Nearly aligned directions have a cross product too short to normalize into an axis.
    if (c > 0.99999f)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Matrix3x3f rotation;
    if (c < -0.99999f)
    {
        AxisAngleToMatrix(PerpendicularUnitVector(da), maxAngle, rotation);
    }
    else
    {
        const float angle = std::acos(c);
        // Capping at the angle between the directions keeps the turn from passing the target.
        AxisAngleToMatrix(Normalize(Cross(da, db)), std::fmin(angle, maxAngle), rotation);
    }

    const float delta = lb - la;
    // Length changes separately from direction: from 1 towards 2 with a limit of 0.25 it becomes
    // 1.25.
    const float length = delta > 0.0f ? la + std::fmin(delta, maxMagnitudeDelta) : la - std::fmin(-delta, maxMagnitudeDelta);
    return rotation.MultiplyVector3(da) * length;
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    if (la < 1.0e-5f || lb < 1.0e-5f)
        return a * (1.0f - t) + b * t;

    const float c = Dot(a, b) / (la * lb);
    if (c > 0.99999f)
        return a * (1.0f - t) + b * t;

    // Length is interpolated linearly while the direction turns by t of the angle.
    const float length = la * (1.0f - t) + lb * t;
    const Vector3f da = a / la;
    Matrix3x3f rotation;
    if (c < -0.99999f)
        AxisAngleToMatrix(PerpendicularUnitVector(da), t * kPI, rotation);
    else
        AxisAngleToMatrix(Normalize(Cross(a, b)), t * std::acos(c), rotation);
    return rotation.MultiplyVector3(da) * length;
}

Vector3f NormalizeByLargestComponent(const Vector3f& v, float& outScale, float& outMagnitude)
{
    float magnitudes[3];
    for (int i = 0; i < 3; ++i)
    {
        const float m = std::fabs(v[i]);
        magnitudes[i] = m < 1.0e-5f ? 0.0f : m;
    }
    int largest = 0;
    if (magnitudes[1] > magnitudes[largest])
        largest = 1;
    if (magnitudes[2] > magnitudes[largest])
        largest = 2;
    const float m = magnitudes[largest];
    if (m == 0.0f)
    {
        // Scale 0 over magnitude 1 makes the other overload return an inverse length of 0 instead
        // of dividing 0 by 0.
        outScale = 0.0f;
        outMagnitude = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const int p = (largest + 1) % 3;
    const int q = (largest + 2) % 3;
    // Components below the threshold count as 0.
    const float pv = magnitudes[p] == 0.0f ? 0.0f : v[p];
    const float qv = magnitudes[q] == 0.0f ? 0.0f : v[q];
    const float pr = pv / m;
    const float qr = qv / m;
    // Ratios to the largest component are at most 1, so the squares cannot overflow. For (3, -4,
    // 0), m = 4 and the ratios are 0 and 0.75, so g = 1 / sqrt(1.5625) = 0.8 and the result is
    // (0.6, -0.8, 0).
    const float g = 1.0f / std::sqrt(pr * pr + qr * qr + 1.0f);
    Vector3f result;
    // m is an absolute value, so the sign has to come back from v.
    result[largest] = v[largest] < 0.0f ? -g : g;
    result[p] = pr * g;
    result[q] = qr * g;
    outScale = g;
    outMagnitude = m;
    return result;
}

Vector3f NormalizeByLargestComponent(const Vector3f& v, float& outInverseLength)
{
    float scale, magnitude;
    const Vector3f result = NormalizeByLargestComponent(v, scale, magnitude);
    outInverseLength = scale / magnitude;
    return result;
}
