#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include <cmath>
#include "Runtime/Core/Math/Intersection.h"

namespace
{
    IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = NULL;
    IPhysics* s_Physics = NULL;
    IRaycast* s_Raycast = NULL;
    ITerrainManager* s_TerrainManager = NULL;
    IAudio* s_Audio = NULL;
    IAnimation* s_Animation = NULL;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return s_AnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { s_AnimationStateNetworkProvider = provider; }
IPhysics* GetIPhysics() { return s_Physics; }
void SetIPhysics(IPhysics* physics) { s_Physics = physics; }
IRaycast* GetIRaycast() { return s_Raycast; }
void SetIRaycast(IRaycast* raycast) { s_Raycast = raycast; }
ITerrainManager* GetITerrainManager() { return s_TerrainManager; }
void SetITerrainManager(ITerrainManager* manager) { s_TerrainManager = manager; }
IAudio* GetIAudio() { return s_Audio; }
void SetIAudio(IAudio* audio) { s_Audio = audio; }
IAnimation* GetIAnimation() { return s_Animation; }
void SetIAnimation(IAnimation* animation) { s_Animation = animation; }

MinMaxBox& ComputeSegmentsBounds(MinMaxBox& bounds, const RaycastSegment* segments, size_t count)
{
    bounds = MinMaxBox();
    for (size_t i = 0; i < count; ++i)
    {
        bounds.m_Min = Min(bounds.m_Min, Min(segments[i].start, segments[i].end));
        bounds.m_Max = Max(bounds.m_Max, Max(segments[i].start, segments[i].end));
    }
    return bounds;
}

bool SegmentBoundsOverlapAny(const RaycastSegment& segment, const AABB* boxes, size_t count)
{
    const Vector3f half = (segment.end - segment.start) * 0.5f;
    const AABB segmentBox(segment.start + half, Abs(half));
    for (size_t i = 0; i < count; ++i)
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    return false;
}
