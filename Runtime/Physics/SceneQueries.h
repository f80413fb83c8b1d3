// Which colliders of the main scene a ray, a swept capsule, a sphere or a capsule touches, by
// layer mask (bit L selects colliders on layer L). Directions are unit vectors; an infinite
// distance reaches every ray target and sweeps 1e6. Without physics nothing is found. The
// queries answering every hit share one result vector per kind: main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Physics/RaycastHit.h"

class Collider;
class Mesh;
namespace PhysicsKit
{
    struct Actor;
    struct RaycastHit;
}

namespace SceneQueries
{
    // Sweeps answering every hit stop at this many.
    const int kMaxSweepHits = 128;
    // What an infinite sweep distance stands for.
    const float kInfiniteSweepDistance = 1e6f;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);
    bool RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask);
    // In the order the kit met them, not by distance.
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance,
                     uint32_t layerMask);
    const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                                    float maxDistance, uint32_t layerMask);
    // A rigid body's shapes (but its triggers) swept along the direction against every other
    // shape, whatever its layer; nothing without an actor.
    bool RigidbodySweep(const PhysicsKit::Actor* actor, const Vector3f& direction, RaycastHit& hit, float maxDistance);
    const dynamic_array<RaycastHit>& RigidbodySweepAll(const PhysicsKit::Actor* actor, const Vector3f& direction, float maxDistance);
    // The colliders whose shapes the sphere touches.
    const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask);

    // A kit ray hit as a query answers it (the collider from the shape, no texture coordinate).
    void FromKitHit(const PhysicsKit::RaycastHit& kit, RaycastHit& hit);

    // The texture coordinate of a hit; (0, 0) but for colliders with a textured mesh.
    Vector2f GetTextureCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point, uint32_t faceID, int channel);
    // The coordinate of the channel (1: the second set, when the mesh has it, else the first)
    // at the barycentric point of the face; (0, 0) when the face or a set is missing.
    Vector2f TextureCoordOnMesh(const Mesh* mesh, uint32_t faceID, const Vector2f& barycentric, int channel);
}
