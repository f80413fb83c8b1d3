/*
 * Builds small closed triangle meshes for a box, a sphere and a capsule, and passes them to the
 * kit through MakeSkeleton. The vertices lie on the surface of the primitive, so the flat faces of
 * the sphere and capsule meshes run inside the round shape.
 */
#include "Runtime/Physics/CCDSkeletons.h"

#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
    static_assert(sizeof(Vector3f) == 12, "vertices go to the kit as three floats each");

    PhysicsKit::CCDSkeleton* MakeSkeleton(const Vector3f* vertices, int vertexCount, const uint32_t* triangles, int triangleCount)
    {
        PhysicsKit::CCDSkeletonDescription description;
        description.vertexCount = vertexCount;
        // Counts triangles, not indices: the index array holds three times as many entries.
        description.triangleCount = triangleCount;
        // Both arrays are locals of the calling function, valid only until it returns.
        description.vertices = vertices;
        description.triangles = triangles;
        return PhysicsKit::CreateCCDSkeleton(GetPhysicsSDK(), description);
    }
}

PhysicsKit::CCDSkeleton* CreateBoxSkeleton(const Vector3f& h)
{
    // The index bits name the corner: 1 is +z, 2 is +y and 4 is -x, so 5 is (-x, -y, +z). The
    // triangle list depends on this order.
    const Vector3f vertices[8] = { Vector3f(h.x, -h.y, -h.z), Vector3f(h.x, -h.y, h.z), Vector3f(h.x, h.y, -h.z), Vector3f(h.x, h.y, h.z),
                                   Vector3f(-h.x, -h.y, -h.z), Vector3f(-h.x, -h.y, h.z), Vector3f(-h.x, h.y, -h.z), Vector3f(-h.x, h.y, h.z) };
    const uint32_t triangles[36] = { 0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3, 4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6 };
    return MakeSkeleton(vertices, 8, triangles, 12);
}

PhysicsKit::CCDSkeleton* CreateSphereSkeleton(float a)
{
    // Bottom tip, ring of four, top tip; each tip fans out to the ring.
    const Vector3f vertices[6] = { Vector3f(0, -a, 0), Vector3f(-a, 0, 0), Vector3f(0, 0, -a), Vector3f(a, 0, 0), Vector3f(0, 0, a), Vector3f(0, a, 0) };
    const uint32_t triangles[24] = { 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4 };
    return MakeSkeleton(vertices, 6, triangles, 8);
}

PhysicsKit::CCDSkeleton* CreateCapsuleSkeleton(float a, float h)
{
    // Vertex 0 is the bottom tip, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the top tip.
    // Each lower vertex n lies under n + 4, which the side triangles rely on. With a = 0.5 and h =
    // 1 the rings are at y = -1 and 1, the tips at -1.5 and 1.5.
    const Vector3f vertices[10] = { Vector3f(0, -a - h, 0), Vector3f(-a, -h, 0), Vector3f(0, -h, -a), Vector3f(a, -h, 0), Vector3f(0, -h, a),
                                    Vector3f(-a, h, 0),     Vector3f(0, h, -a),  Vector3f(a, h, 0),   Vector3f(0, h, a),  Vector3f(0, h + a, 0) };
    const uint32_t triangles[48] = { 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                     3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8 };
    return MakeSkeleton(vertices, 10, triangles, 16);
}
