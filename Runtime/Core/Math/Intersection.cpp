/*
 * Answers yes or no for overlaps between boxes, spheres, planes, rays and segments, and measures
 * distances and areas. Boxes are a centre with half sizes, and a plane's positive side is where
 * dot(normal, point) + distance is above zero. The plane tests for boxes share BoxBehindPlane: the
 * counted form loops over an array, the masked form picks planes by bit, and TestPlanesAABB turns
 * a count into such a mask.
 */
#include "Runtime/Core/Math/Intersection.h"

#include <cmath>

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated comparison so that a NaN in either box counts as no overlap.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Equality passes: centres 2 apart with extents of 1 and 1 give 2 >= 2.
        if (!(a.m_Extent[i] + b.m_Extent[i] >= std::fabs(a.m_Center[i] - b.m_Center[i])))
            return false;
    }
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius)
{
    return AABB::CalculateSqrDistance(center, box) < radius * radius;
}

namespace
{
    // The box's most positive corner relative to the plane still lies behind it.
    inline bool BoxBehindPlane(const AABB& box, const Plane& p)
    {
        const Vector3f& n = p.normal;
        const Vector3f& c = box.m_Center;
        const Vector3f& e = box.m_Extent;
        const float distance = Dot(n, c) + p.distance;
        // Half the box's length along the normal. The absolute values pick the corner farthest
        // along it: extents of 1 and a normal of (0.707, 0.707, 0) give about 1.414.
        const float radius = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        return distance + radius < 0.0f;
    }
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Stops after the highest set bit, so no plane beyond it is read and a mask of 0 reads none.
    // Checking i < 32 first keeps the shift in range.
    for (int i = 0; i < 32 && (uint32_t(1) << i) <= mask; ++i)
    {
        if ((mask & (uint32_t(1) << i)) && BoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    // A count of 32 needs its own branch because shifting a 32-bit value by 32 is undefined. Zero
    // or negative counts leave the mask empty, and the result is true.
    uint32_t mask = 0;
    if (count == 6)
        mask = 63;
    else if (count >= 32)
        mask = 0xFFFFFFFFu;
    else if (count > 0)
        mask = (uint32_t(1) << count) - 1;
    return IntersectAABBPlanesMasked(box, planes, mask);
}

float MinimumOutsideDistance(const Vector3f& point, const Plane* planes, int count)
{
    float nearest = -INFINITY;
    bool outside = false;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(point);
        // Among negative distances the largest is the nearest plane: of -5 and -2 it keeps -2,
        // returned as 2.
        if (d < 0.0f && d > nearest)
        {
            nearest = d;
            outside = true;
        }
    }
    return outside ? -nearest : 0.0f;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outTMin, float* outTMax)
{
    const Vector3f delta = box.m_Center - ray.origin;
    float tMin = -INFINITY;
    float tMax = INFINITY;
    for (int i = 0; i < 3; ++i)
    {
        // A zero direction component gives infinities, which the comparisons handle.
        const float inverse = 1.0f / ray.direction[i];
        const float t1 = inverse * (delta[i] + box.m_Extent[i]);
        const float t2 = inverse * (delta[i] - box.m_Extent[i]);
        // A negative direction component swaps entry and exit, so they are put in order here.
        const float lo = std::fmin(t1, t2);
        const float hi = std::fmax(t1, t2);
        if (lo > tMin)
            tMin = lo;
        if (hi < tMax)
            tMax = hi;
        // Either the spans of the axes no longer overlap or the box lies behind the origin. The
        // outputs are written only on a hit.
        if (tMax < tMin || tMax < 0.0f)
            return false;
    }
    *outTMin = tMin;
    *outTMax = tMax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tMin)
{
    float tMax;
    return IntersectRayAABB(ray, box, tMin, &tMax);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float den = Dot(plane.normal, ray.direction);
    if (std::fabs(den) < 1.0e-6f)
        return false;
    *t = (-Dot(plane.normal, ray.origin) - plane.distance) / den;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* point)
{
    const Vector3f edge = p1 - p0;
    const float den = Dot(plane.normal, edge);
    if (std::fabs(den) < 1.0e-6f)
        return false;
    const float t = (-Dot(plane.normal, p0) - plane.distance) / den;
    // t is a fraction of the segment, so both end points count as hits.
    if (t < 0.0f || t > 1.0f)
        return false;
    *point = p0 + edge * t;
    return true;
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the area of the parallelogram, twice that of the triangle.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
