#include "Runtime/Physics/PhysicsRaycast.h"

#include <cfloat>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    const float kBoundsMargin = 1e-5f;
    const float kShortestSegment = 1e-6f;

    void FillHit(const PhysicsKit::RaycastHit& kit, RaycastHitInfo& hit)
    {
        const Collider* collider = static_cast<const Collider*>(PhysicsKit::GetShapeUserData(kit.shape));
        const Object* body = collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
        hit.point = kit.point;
        hit.normal = kit.normal;
        hit.distance = kit.distance;
        hit.colliderInstanceID = collider != nullptr ? collider->GetInstanceID() : 0;
        hit.bodyInstanceID = body != nullptr ? body->GetInstanceID() : hit.colliderInstanceID;
    }
}

bool PhysicsRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHitInfo* hit)
{
    PhysicsKit::RaycastHit kit;
    const float distance = std::isinf(maxDistance) && maxDistance > 0.0f ? FLT_MAX : maxDistance;
    if (!PhysicsKit::RaycastClosestShape(GetDynamicsScene(), ray.origin, ray.direction, distance, PhysicsKit::kAllShapes, layerMask, &kit))
        return false;
    if (hit != nullptr)
        FillHit(kit, *hit);
    return true;
}

int PhysicsRaycast::BatchRaycast(const RaycastSegment* segments, int count, RaycastBatchResult* results, uint32_t layerMask, bool staticOnly)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || segments == nullptr || results == nullptr || count <= 0)
        return 0;
    MinMaxBox bounds;
    ComputeSegmentsBounds(bounds, segments, (size_t)count);
    const Vector3f margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);

    // Nothing the batch found may go before it is done with it.
    const PhysicsKit::SceneReadScope reading(scene);
    dynamic_array<PhysicsKit::Shape*> shapes(kMemTempAlloc);
    dynamic_array<AABB> boxes(kMemTempAlloc);
    shapes.resize_uninitialized(kMaxBatchShapes);
    boxes.resize_uninitialized(kMaxBatchShapes);
    const int shapeCount = PhysicsKit::OverlapBoxShapeBounds(scene, bounds.m_Min - margin, bounds.m_Max + margin,
                                                             staticOnly ? PhysicsKit::kStaticShapes : PhysicsKit::kAllShapes, layerMask,
                                                             kMaxBatchShapes, shapes.data());
    for (int i = 0; i < shapeCount; i++)
    {
        Vector3f min, max;
        PhysicsKit::GetShapeWorldBounds(shapes[i], min, max);
        boxes[i] = AABB((min + max) * 0.5f, (max - min) * 0.5f + margin);
    }

    int resultCount = 0;
    for (int s = 0; s < count; s++)
    {
        const RaycastSegment& segment = segments[s];
        if (!SegmentBoundsOverlapAny(segment, boxes.data(), (size_t)shapeCount))
            continue;
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        if (length <= kShortestSegment)
            continue;
        const Vector3f direction = delta / length;
        const Vector3f half = direction * (0.5f * length);
        const AABB segmentBox(segment.start + half, Abs(half) + margin);

        bool found = false;
        float nearest = 0.0f;
        PhysicsKit::RaycastHit best;
        for (int i = 0; i < shapeCount; i++)
        {
            if (!IntersectAABBAABB(boxes[i], segmentBox))
                continue;
            PhysicsKit::RaycastHit hit;
            m_Lock.Lock();
            const bool hitShape = PhysicsKit::RaycastShape(shapes[i], segment.start, direction, length, &hit);
            m_Lock.Unlock();
            const Collider* collider = hitShape ? static_cast<const Collider*>(PhysicsKit::GetShapeUserData(shapes[i])) : nullptr;
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            const float distance = SqrMagnitude(hit.point - segment.start);
            if (!found || distance < nearest)
            {
                found = true;
                nearest = distance;
                best = hit;
            }
        }
        if (!found)
            continue;
        results[resultCount].segmentIndex = s;
        FillHit(best, results[resultCount].hit);
        resultCount++;
    }
    return resultCount;
}
