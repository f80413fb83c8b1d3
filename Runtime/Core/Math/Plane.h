// Plane n . p + d = 0; the positive side (n . p + d > 0) is inside.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct Plane
{
    Vector3f normal;
    float distance;

    constexpr Plane()
        : normal()
        , distance(0.0f) {}
    constexpr Plane(float nx, float ny, float nz, float d)
        : normal(nx, ny, nz)
        , distance(d) {}
    constexpr Plane(const Vector3f& n, float d)
        : normal(n)
        , distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

static_assert(sizeof(Plane) == 16, "plane arrays are contiguous runs of four floats");
