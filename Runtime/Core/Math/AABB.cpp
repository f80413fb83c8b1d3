/*
 * Implements containment, growth, corners, distance and transforms for the centre-extent and
 * min-max boxes. Growing a box by many points runs a vector pass first and falls back to one point
 * at a time if that pass met a NaN. The transforms move the centre and work out new half sizes
 * separately, except for the slow form, which measures the eight transformed corners.
 */
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

#include <cmath>
#include <cstring>

bool AABB::Contains(const Vector3f& point) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < m_Center[i] - m_Extent[i] || point[i] > m_Center[i] + m_Extent[i])
            return false;
    }
    return true;
}

// Goes through min and max and back: the unit box grown to (3, 0, 0) spans -1 to 3 in x, so its
// centre becomes 1 and its extent 2.
void AABB::Encapsulate(const Vector3f& point)
{
    const Vector3f min = Min(point, m_Center - m_Extent);
    const Vector3f max = Max(point, m_Center + m_Extent);
    m_Center = (min + max) * 0.5f;
    m_Extent = (max - min) * 0.5f;
}

void AABB::GetCorners(Vector3f corners[8]) const
{
    const Vector3f lo = m_Center - m_Extent;
    const Vector3f hi = m_Center + m_Extent;
    // Bits 0, 1 and 2 of i choose the high side in x, y and z, so corner 5 is (hi, lo, hi).
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

float AABB::CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f closest;
    return ClosestPointOnAABB(point, box, closest);
}

void MinMaxBox::SetEmpty()
{
    *this = MinMaxBox();
}

bool MinMaxBox::IsEmpty() const
{
    // Exact infinities are the mark, and one triple is enough. A box whose finite min exceeds its
    // max is not empty by this test.
    return m_Min == Vector3f(INFINITY, INFINITY, INFINITY) || m_Max == Vector3f(-INFINITY, -INFINITY, -INFINITY);
}

void MinMaxBox::GetCorners(Vector3f corners[8]) const
{
    // x and y of the four face corners, counter-clockwise from bottom-left.
    static const int kFace[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for (int i = 0; i < 8; ++i)
    {
        const int* f = kFace[i & 3];
        corners[i] = Vector3f(f[0] ? m_Max.x : m_Min.x, f[1] ? m_Max.y : m_Min.y, (i & 4) ? m_Max.z : m_Min.z);
    }
}

MinMaxBox MinMaxBox::Union(const MinMaxBox& a, const MinMaxBox& b)
{
    MinMaxBox result;
    if (!a.IsEmpty())
        result = a;
    // Returning here keeps the infinities of an empty b out of the result; below they would be
    // taken on both sides and make the box infinite.
    if (b.IsEmpty())
        return result;
    // Both corners of b go into both sides, so an inverted b still counts in full. A is copied as
    // stored.
    result.m_Min = Min(result.m_Min, Min(b.m_Max, b.m_Min));
    result.m_Max = Max(result.m_Max, Max(b.m_Max, b.m_Min));
    return result;
}

namespace
{
    Vector3f PointAt(const uint8_t* at)
    {
        // Copying bytes lets a point start at any address, whatever the stride.
        Vector3f p;
        std::memcpy(&p, at, sizeof(p));
        return p;
    }
}

void EncapsulatePoints(MinMaxBox& box, const void* points, size_t stride, uint32_t count)
{
    const uint8_t* base = static_cast<const uint8_t*>(points);
    MinMaxBoxPass pass(box);
    for (uint32_t i = 0; i < count; ++i)
        pass.TakeAt(base + i * stride);
    // Finish leaves box untouched when it answers false, so the loop below starts again from the
    // original bounds.
    if (pass.Finish(box))
        return;
    for (uint32_t i = 0; i < count; ++i)
        box.Encapsulate(PointAt(base + i * stride));
}

bool EncapsulateIndexedPoints(MinMaxBox& box, const void* points, size_t stride, uint32_t pointCount, const uint16_t* indices,
                              uint32_t indexCount)
{
    const uint8_t* base = static_cast<const uint8_t*>(points);
    MinMaxBoxPass pass(box);
    bool any = false;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        if (indices[i] >= pointCount)
            continue;
        pass.TakeAt(base + indices[i] * stride);
        any = true;
    }
    if (pass.Finish(box))
        return any;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        // The same range test as in the first pass, so both passes take the same points in the
        // same order.
        if (indices[i] < pointCount)
            box.Encapsulate(PointAt(base + indices[i] * stride));
    }
    return any;
}

// Clamps the offset from the centre on each axis and adds up the squared overshoot. For (3, 2, 0)
// and the unit box the overshoots are 2 and 1, so the sum is 5 and the closest point is (1, 1, 0).
float ClosestPointOnAABB(const Vector3f& point, const AABB& box, Vector3f& closest)
{
    Vector3f d = point - box.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = box.m_Extent[i];
        if (d[i] < -e)
        {
            sum += Sqr(d[i] + e);
            d[i] = -e;
        }
        else if (d[i] > e)
        {
            sum += Sqr(d[i] - e);
            d[i] = e;
        }
    }
    if (sum == 0.0f)
    {
        // Returning the point itself avoids the rounding of subtracting the centre and adding it
        // back.
        closest = point;
        return 0.0f;
    }
    closest = box.m_Center + d;
    return sum;
}

namespace
{
    // extent'[i] = sum over k of |M(i, k)| extent[k].
    template<class Matrix>
    Vector3f RotateExtent(const Matrix& m, const Vector3f& extent)
    {
        Vector3f result;
        // The absolute values let each axis add its full reach whichever way it turns. A quarter
        // turn about z takes (1, 2, 3) to (2, 1, 3).
        for (int i = 0; i < 3; ++i)
            result[i] = std::fabs(m.Get(i, 0)) * extent.x + std::fabs(m.Get(i, 1)) * extent.y + std::fabs(m.Get(i, 2)) * extent.z;
        return result;
    }
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix)
{
    return AABB(matrix.MultiplyPoint3(box.m_Center), RotateExtent(matrix, box.m_Extent));
}

AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    return AABB(m.MultiplyVector3(box.m_Center) + position, RotateExtent(m, box.m_Extent));
}

AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f m;
    // The conjugate undoes a unit rotation, and the position has to come off before it is applied.
    // The result encloses the box but need not be the one first transformed: an eighth turn about
    // z and back grows x and y extents of 1 to 2.
    QuaternionToMatrix3x3(Conjugate(rotation), m);
    return AABB(m.MultiplyVector3(box.m_Center - position), RotateExtent(m, box.m_Extent));
}

AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    // Seeding both bounds with corner 0 means no infinities are needed, and the loop can start at
    // 1.
    Vector3f min = matrix.MultiplyPoint3(corners[0]);
    Vector3f max = min;
    for (int i = 1; i < 8; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(corners[i]);
        min = Min(min, p);
        max = Max(max, p);
    }
    return AABB((max + min) * 0.5f, (max - min) * 0.5f);
}
