// Culling and intersection tests on boxes, planes and rays.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"

// Touching boxes do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// A sphere that only touches the box does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius);

// False when the box lies wholly on the negative side of any plane; true for zero planes.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Tests plane i only when bit i of the mask is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// At most the first 32 planes are tested.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

// Distance behind the violated plane nearest to the point (positive); 0 when inside all planes.
float MinimumOutsideDistance(const Vector3f& point, const Plane* planes, int count);

// Slab test; tMin is negative when the origin lies inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tMin, float* tMax);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tMin);
// t is written unless the ray is parallel to the plane; true only for t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* point);

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
