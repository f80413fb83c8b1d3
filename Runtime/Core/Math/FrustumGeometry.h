// Frustum corners and slices, bounding spheres, polygon clipping and the shadow-caster hull.
// Frustum corners run near face counter-clockwise from bottom-left (clip x, y = (-1,-1), (1,-1), (1,1),
// (-1,1)), then the far face in the same order: corner i + 4 lies behind corner i.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct Matrix4x4f;

// A corner whose w is (almost) 0 comes out as (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// Cuts each near-to-far edge at fraction nearFraction (new near corner) and farFraction (new far corner).
void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f slice[8]);
void FrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& center, float& radius);
// The four points must not be coplanar.
void CircumscribedSphere(const Vector3f points[4], Vector3f& center, float& radius);
// Apex, then the four far corners of a spot light's pyramid.
void GetSpotPyramidPoints(float distance, float cotangent, const Matrix4x4f& matrix, Vector3f points[5]);

// Constrains t by a * t <= b; false when the interval becomes empty.
bool ClipRayInterval(float& tMin, float& tMax, float a, float b);

// Sutherland-Hodgman against one plane; vertices on the plane are kept. keptVertices needs room for
// 2 * vertexCount points, capPoints for vertexCount more after capCount; every crossing point is
// appended there and capCount advanced. Returns true when any vertex is kept.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& keptCount,
                        Vector3f* keptVertices, uint8_t& capCount, Vector3f* capPoints);

// Clips each polygon (vertices back to back, one count per polygon) by the plane, projects the kept
// vertices through the matrix and widens the box by them; x and y end clamped to -1..1.
void ClipAndProjectBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Plane& plane,
                          const Matrix4x4f& matrix, MinMaxBox& bounds);

// Appends the frustum clipped by the scene box, and for each of its points the point where the ray
// towards the light (p - t * lightDirection) leaves the box.
void BuildShadowCasterHull(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBox& sceneBounds,
                           dynamic_array<Vector3f>& points);
