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

    // The batch's shape boxes one coordinate to a column, so that a segment is tested against
    // all of them in one pass without branches, which the compiler turns into vector code.
    class BoxColumns
    {
    public:
        BoxColumns(const AABB* boxes, size_t count)
            : m_Values(kMemTempAlloc)
            , m_Count(count)
        {
            m_Values.resize_uninitialized(6 * count);
            for (size_t i = 0; i < count; i++)
            {
                for (int axis = 0; axis < 3; axis++)
                {
                    m_Values[axis * count + i] = boxes[i].m_Center[axis];
                    m_Values[(3 + axis) * count + i] = boxes[i].m_Extent[axis];
                }
            }
        }

        // Whether the box touches or overlaps any of the boxes (as IntersectAABBAABBInclusive).
        bool TouchesAny(const AABB& box) const
        {
            const float* cx = m_Values.data();
            const float* cy = cx + m_Count;
            const float* cz = cy + m_Count;
            const float* ex = cz + m_Count;
            const float* ey = ex + m_Count;
            const float* ez = ey + m_Count;
            const Vector3f& c = box.m_Center;
            const Vector3f& e = box.m_Extent;
            int touches = 0;
            for (size_t i = 0; i < m_Count; i++)
                touches |= int(e.x + ex[i] >= std::fabs(c.x - cx[i])) & int(e.y + ey[i] >= std::fabs(c.y - cy[i])) & int(e.z + ez[i] >= std::fabs(c.z - cz[i]));
            return touches != 0;
        }

    private:
        dynamic_array<float> m_Values;
        size_t m_Count;
    };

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

    const BoxColumns columns(boxes.data(), (size_t)shapeCount);

    int resultCount = 0;
    for (int s = 0; s < count; s++)
    {
        const RaycastSegment& segment = segments[s];
        // Most segments of a batch meet nothing: the box of each is tested against all the
        // shapes' boxes at once before any shape is looked at.
        const Vector3f halfway = (segment.end - segment.start) * 0.5f;
        if (!columns.TouchesAny(AABB(segment.start + halfway, Abs(halfway))))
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
