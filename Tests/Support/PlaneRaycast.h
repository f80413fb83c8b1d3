// Test helper: a ray-cast service whose colliders are infinite planes, each on a layer and with
// the instance IDs a hit reports. A ray or segment hits a plane where it crosses it, from
// either side, and the hit's normal is the plane's own. Installed while it lives.
#pragma once

#include <atomic>
#include <cmath>
#include <vector>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class PlaneRaycast : public IRaycast
{
public:
    struct Collider
    {
        Vector3f normal; // unit
        float distance;  // normal . x + distance = 0 on the plane
        int layer;
        int colliderInstanceID;
        int bodyInstanceID;
        bool isStatic;
    };

    PlaneRaycast() { SetIRaycast(this); }
    ~PlaneRaycast() override { SetIRaycast(nullptr); }

    void Add(const Vector3f& normal, const Vector3f& point, int layer, int colliderID, int bodyID, bool isStatic = true)
    {
        m_Colliders.push_back(Collider{ normal, -Dot(normal, point), layer, colliderID, bodyID, isStatic });
    }

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHitInfo* hit) override
    {
        return Nearest(ray.origin, ray.direction * maxDistance, layerMask, false, hit);
    }

    int BatchRaycast(const RaycastSegment* segments, int count, RaycastBatchResult* results, uint32_t layerMask, bool staticOnly) override
    {
        m_BatchCalls++;
        int found = 0;
        for (int i = 0; i < count; i++)
        {
            RaycastHitInfo hit;
            if (Nearest(segments[i].start, segments[i].end - segments[i].start, layerMask, staticOnly, &hit))
                results[found++] = RaycastBatchResult{ i, hit };
        }
        return found;
    }

    int BatchCalls() const { return m_BatchCalls; }

private:
    bool Nearest(const Vector3f& from, const Vector3f& motion, uint32_t layerMask, bool staticOnly, RaycastHitInfo* hit) const
    {
        float best = 2.0f;
        for (const Collider& c : m_Colliders)
        {
            if ((layerMask & (1u << c.layer)) == 0 || (staticOnly && !c.isStatic))
                continue;
            const float k = Dot(c.normal, motion);
            if (k == 0.0f)
                continue;
            const float t = -(Dot(c.normal, from) + c.distance) / k;
            if (!(t >= 0.0f && t <= 1.0f) || t >= best)
                continue;
            best = t;
            if (hit != nullptr)
            {
                hit->point = from + motion * t;
                hit->distance = Magnitude(motion) * t;
                hit->normal = c.normal;
                hit->colliderInstanceID = c.colliderInstanceID;
                hit->bodyInstanceID = c.bodyInstanceID;
            }
        }
        return best <= 1.0f;
    }

    std::vector<Collider> m_Colliders;
    std::atomic<int> m_BatchCalls{ 0 };
};
