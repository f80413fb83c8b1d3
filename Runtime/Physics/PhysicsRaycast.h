// The ray-cast service for engine code outside physics: batches of short segments (particle
// collision, on worker threads) and single rays (lens flares), over the main scene.
#pragma once

#include "Runtime/Core/Threads/SemaphoreLock.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class PhysicsRaycast : public IRaycast
{
public:
    // Shapes a batch tests at the most.
    enum
    {
        kMaxBatchShapes = 256
    };

    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHitInfo* hit) override;
    int BatchRaycast(const RaycastSegment* segments, int count, RaycastBatchResult* results, uint32_t layerMask, bool staticOnly) override;

private:
    // Serialises the batches' per-shape ray casts.
    SemaphoreLock m_Lock;
};
