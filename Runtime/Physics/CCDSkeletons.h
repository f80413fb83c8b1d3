// The closed meshes continuous collision sweeps for fast primitives, in the shape's own frame;
// null without physics. The caller releases them through the SDK.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

namespace PhysicsKit
{
    struct CCDSkeleton;
}

// A box of these half extents: 8 corners, 12 triangles.
PhysicsKit::CCDSkeleton* CreateBoxSkeleton(const Vector3f& halfExtents);
// An octahedron of this radius: 6 vertices, 8 triangles.
PhysicsKit::CCDSkeleton* CreateSphereSkeleton(float radius);
// Two rings of four joined by their end points, around the core from -height to height on y.
PhysicsKit::CCDSkeleton* CreateCapsuleSkeleton(float radius, float height);
