/*
 * Answers ray, capsule, rigid body and overlap questions against the dynamics scene by passing
 * them to PhysicsKit and turning its hits into RaycastHit records. Distances are first made
 * finite, then the kit runs the query, and FromKitHit or FromSweep translates each result, finding
 * the collider through the shape's user data. Queries that return many results fill a static list
 * and hand out a reference to it, so a caller must use or copy the contents before running the
 * same query again. Texture coordinates are left at zero in the hits and are worked out separately
 * by GetTextureCoord.
 */
#include "Runtime/Physics/SceneQueries.h"

#include <cfloat>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Terrain/TerrainCollider.h"

namespace
{
    // Replaces only positive infinity, with the largest finite float. Negative infinity, NaN and
    // ordinary distances pass through unchanged.
    float RayDistance(float distance)
    {
        return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
    }

    float SweepDistance(float distance)
    {
        return std::isinf(distance) && distance > 0.0f ? SceneQueries::kInfiniteSweepDistance : distance;
    }

    // The distance must be the same converted value that scaled the sweep's motion, because the
    // kit reports a fraction of that motion. A fraction of 0.25 over a distance of 8 gives a hit
    // distance of 2.
    void FromSweep(const PhysicsKit::SweepHit& kit, float distance, RaycastHit& hit)
    {
        hit.point = kit.point;
        hit.normal = kit.normal;
        hit.faceID = kit.faceID;
        hit.distance = kit.fraction * distance;
        hit.textureCoord = Vector2f(0.0f, 0.0f);
        hit.collider = static_cast<Collider*>(PhysicsKit::GetShapeUserData(kit.shape));
    }

    // The sweeps' vectors live for the run and are reused.
    dynamic_array<RaycastHit>& RayHits()
    {
        static dynamic_array<RaycastHit> hits(kMemPhysics);
        return hits;
    }
    // Each kind of query has its own list, so a capsule sweep does not overwrite the results of an
    // earlier RaycastAll or RigidbodySweepAll.
    dynamic_array<RaycastHit>& CapsuleHits()
    {
        static dynamic_array<RaycastHit> hits(kMemPhysics);
        return hits;
    }
    dynamic_array<RaycastHit>& BodySweepHits()
    {
        static dynamic_array<RaycastHit> hits(kMemPhysics);
        return hits;
    }
    dynamic_array<Collider*>& OverlapColliders()
    {
        static dynamic_array<Collider*> colliders(kMemPhysics);
        return colliders;
    }

    // Appends to the list that RaycastAll has just cleared, so hits stay in the order the kit
    // reports them, with no sorting here.
    class CollectRays : public PhysicsKit::RaycastReport
    {
    public:
        bool OnHit(const PhysicsKit::RaycastHit& kit) override
        {
            RaycastHit hit;
            SceneQueries::FromKitHit(kit, hit);
            RayHits().push_back(hit);
            return true;
        }
    };

    // Keeps the colliders whose shapes the sphere really touches.
    class CollectOverlaps : public PhysicsKit::ShapeReport
    {
    public:
        CollectOverlaps(const Vector3f& center, float radius)
            : m_Center(center), m_Radius(radius) {}
        bool OnShapes(PhysicsKit::Shape* const* shapes, int count) override
        {
            dynamic_array<Collider*>& colliders = OverlapColliders();
            // Appending keeps what earlier batches added. The reserve covers the case where every
            // shape in this batch passes the test.
            colliders.reserve(colliders.size() + count);
            for (int i = 0; i < count; i++)
            {
                // The scene query selects shapes by their bounds, which can meet the sphere when
                // the shape itself does not. Nothing removes duplicates, so a collider is added
                // once for each passing shape that refers to it.
                if (PhysicsKit::ShapeOverlapsSphere(shapes[i], m_Center, m_Radius))
                    colliders.push_back(static_cast<Collider*>(PhysicsKit::GetShapeUserData(shapes[i])));
            }
            return true;
        }

    private:
        Vector3f m_Center;
        float m_Radius;
    };

    int CapsuleSweep(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, float distance, uint32_t flags,
                     uint32_t layerMask, int maxHits, PhysicsKit::SweepHit* hits)
    {
        // Written as a negated comparison so that NaN is rejected along with negative distances.
        // Zero is let through and sweeps with no motion.
        if (!(distance >= 0.0f))
            return 0;
        return PhysicsKit::LinearCapsuleSweep(GetDynamicsScene(), point1, point2, radius, direction * distance, flags, layerMask, maxHits, hits);
    }
}

namespace SceneQueries
{
    void FromKitHit(const PhysicsKit::RaycastHit& kit, RaycastHit& hit)
    {
        hit.point = kit.point;
        hit.normal = kit.normal;
        hit.faceID = kit.faceID;
        hit.distance = kit.distance;
        hit.textureCoord = Vector2f(0.0f, 0.0f);
        hit.collider = static_cast<Collider*>(PhysicsKit::GetShapeUserData(kit.shape));
    }

    // The hit is written only when something was struck; on false the caller's record is left
    // untouched.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask)
    {
        PhysicsKit::RaycastHit kit;
        if (!PhysicsKit::RaycastClosestShape(GetDynamicsScene(), ray.origin, ray.direction, RayDistance(maxDistance), PhysicsKit::kAllShapes, layerMask, &kit))
            return false;
        SceneQueries::FromKitHit(kit, hit);
        return true;
    }

    bool RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask)
    {
        return PhysicsKit::RaycastAnyShape(GetDynamicsScene(), ray.origin, ray.direction, RayDistance(maxDistance), PhysicsKit::kAllShapes, layerMask);
    }

    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask)
    {
        RayHits().clear();
        CollectRays collect;
        PhysicsKit::RaycastAllShapes(GetDynamicsScene(), ray.origin, ray.direction, RayDistance(maxDistance), PhysicsKit::kAllShapes, layerMask, collect);
        return RayHits();
    }

    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit, float maxDistance,
                     uint32_t layerMask)
    {
        const float distance = SweepDistance(maxDistance);
        PhysicsKit::SweepHit kit;
        // Room for one hit, and no kSweepAllHits flag, unlike CapsuleCastAll.
        if (CapsuleSweep(point1, point2, radius, direction, distance, PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics, layerMask, 1, &kit) == 0)
            return false;
        FromSweep(kit, distance, hit);
        return true;
    }

    const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                                    float maxDistance, uint32_t layerMask)
    {
        dynamic_array<RaycastHit>& hits = CapsuleHits();
        hits.clear();
        const float distance = SweepDistance(maxDistance);
        // This fixed buffer caps the result at kMaxSweepHits, so a long sweep through a crowded
        // scene may not list everything it crosses.
        PhysicsKit::SweepHit found[kMaxSweepHits];
        const int count = CapsuleSweep(point1, point2, radius, direction, distance,
                                       PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics | PhysicsKit::kSweepAllHits, layerMask, kMaxSweepHits, found);
        // The new elements start with indeterminate contents, so FromSweep has to set every field
        // of a hit that callers may read.
        hits.resize_uninitialized(count);
        for (int i = 0; i < count; i++)
            FromSweep(found[i], distance, hits[i]);
        return hits;
    }

    bool RigidbodySweep(const PhysicsKit::Actor* actor, const Vector3f& direction, RaycastHit& hit, float maxDistance)
    {
        const float distance = SweepDistance(maxDistance);
        PhysicsKit::SweepHit kit;
        // The null test comes first, so the kit never receives a null actor. The distance test
        // repeats the one in CapsuleSweep because this path calls the kit directly. No layer mask
        // is taken.
        if (actor == nullptr || !(distance >= 0.0f) ||
            PhysicsKit::LinearActorSweep(actor, direction * distance, PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics, 1, &kit) == 0)
            return false;
        FromSweep(kit, distance, hit);
        return true;
    }

    const dynamic_array<RaycastHit>& RigidbodySweepAll(const PhysicsKit::Actor* actor, const Vector3f& direction, float maxDistance)
    {
        dynamic_array<RaycastHit>& hits = BodySweepHits();
        // Clearing before the checks means a null actor or a rejected distance yields an empty
        // list, not the previous results.
        hits.clear();
        const float distance = SweepDistance(maxDistance);
        if (actor == nullptr || !(distance >= 0.0f))
            return hits;
        PhysicsKit::SweepHit found[kMaxSweepHits];
        const int count = PhysicsKit::LinearActorSweep(actor, direction * distance,
                                                       PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics | PhysicsKit::kSweepAllHits, kMaxSweepHits, found);
        hits.resize_uninitialized(count);
        for (int i = 0; i < count; i++)
            FromSweep(found[i], distance, hits[i]);
        return hits;
    }

    const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
    {
        // The collector only appends, so the list must be emptied before the query starts.
        OverlapColliders().clear();
        CollectOverlaps collect(center, radius);
        PhysicsKit::OverlapSphereShapeBounds(GetDynamicsScene(), center, radius, PhysicsKit::kAllShapes, layerMask, collect);
        return OverlapColliders();
    }

    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask)
    {
        return PhysicsKit::CheckOverlapSphere(GetDynamicsScene(), center, radius, PhysicsKit::kAllShapes, layerMask);
    }

    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask)
    {
        return PhysicsKit::CheckOverlapCapsule(GetDynamicsScene(), start, end, radius, PhysicsKit::kAllShapes, layerMask);
    }

    // Box, sphere, capsule and raycast colliders have no texture coordinates: only mesh
    // colliders (through their mesh) and terrain colliders have them.
    Vector2f GetTextureCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point, uint32_t faceID, int channel)
    {
        // Only this branch uses the barycentric pair, face and channel; the terrain branch uses
        // just the point.
        if (collider != nullptr && collider->IsDerivedFrom(kClassID_MeshCollider))
        {
            const Mesh* mesh = static_cast<const MeshCollider*>(collider)->GetSharedMesh();
            return TextureCoordOnMesh(mesh, faceID, barycentric, channel);
        }
        if (collider != nullptr && collider->IsDerivedFrom(kClassID_TerrainCollider))
        {
            const TerrainCollider* terrain = static_cast<const TerrainCollider*>(collider);
            const Duroz::GameObject* gameObject = terrain->GetGameObject();
            const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
            const Vector3f origin = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
            const Vector3f& inverse = terrain->GetInverseTerrainSize();
            // Maps the point to a share of the terrain's size along x and z, ignoring height,
            // rotation and scale. With a size of 200, an origin at x = 100 and a point at x = 150,
            // the result is 0.005 * 50 = 0.25. Points outside the terrain are not clamped.
            return Vector2f(inverse.x * (point.x - origin.x), inverse.z * (point.z - origin.z));
        }
        return Vector2f(0.0f, 0.0f);
    }

    Vector2f TextureCoordOnMesh(const Mesh* mesh, uint32_t faceID, const Vector2f& barycentric, int channel)
    {
        uint32_t face[3];
        if (mesh == nullptr || !mesh->GetTriangle(faceID, face))
            return Vector2f(0.0f, 0.0f);
        const bool hasFirst = mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0);
        const bool hasSecond = mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1);
        // Channel 1 uses the second set if the mesh has it and otherwise falls back to the first.
        // Every other channel value uses the first set, so a mesh with only the second set gives
        // zero for channel 0.
        int set = -1;
        if (channel == 1 && hasSecond)
            set = 1;
        else if (hasFirst)
            set = 0;
        const uint32_t count = mesh->GetVertexCount();
        // The face's indices are checked against the vertex count before they index the array
        // below.
        if (set < 0 || face[0] >= count || face[1] >= count || face[2] >= count)
            return Vector2f(0.0f, 0.0f);
        dynamic_array<Vector2f> uv(kMemTempAlloc);
        uv.resize_uninitialized(count);
        mesh->GetUV(set, uv.data());
        const float u = barycentric.x;
        const float v = barycentric.y;
        // The pair weights the second and third corners, and the first takes the remainder. For
        // (0.25, 0.5) the weights are 0.25, 0.25 and 0.5.
        return uv[face[0]] * (1.0f - u - v) + uv[face[1]] * u + uv[face[2]] * v;
    }
}
