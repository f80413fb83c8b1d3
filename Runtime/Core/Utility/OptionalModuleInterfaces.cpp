/*
 * Keeps one pointer per optional module interface and computes boxes for batched segment casts. A
 * setter only replaces the pointer and deletes nothing, so the object stays the installer's to
 * free. The box functions do not touch the slots.
 */
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include <cmath>
#include "Runtime/Core/Math/Intersection.h"

namespace
{
    // Initialised to null before any constructor runs, so a getter called early returns null.
    IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = nullptr;
    IPhysics* s_Physics = nullptr;
    IRaycast* s_Raycast = nullptr;
    ITerrainManager* s_TerrainManager = nullptr;
    IAudio* s_Audio = nullptr;
    IAnimation* s_Animation = nullptr;
    IPhysics2D* s_Physics2D = nullptr;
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
IPhysics2D* GetIPhysics2D() { return s_Physics2D; }
void SetIPhysics2D(IPhysics2D* physics) { s_Physics2D = physics; }

namespace
{
    // Min and Max of the components as std::fmin and std::fmax give them (a NaN gives way to the
    // other value), without a library call for each.
    inline float Lower(float a, float b) { return b < a || a != a ? b : a; }
    // The test a != a holds only for NaN: (NaN, 2) gives 2, and so does (2, NaN), because the
    // comparison with NaN fails.
    inline float Higher(float a, float b) { return b > a || a != a ? b : a; }
    inline Vector3f Lower(const Vector3f& a, const Vector3f& b) { return Vector3f(Lower(a.x, b.x), Lower(a.y, b.y), Lower(a.z, b.z)); }
    inline Vector3f Higher(const Vector3f& a, const Vector3f& b) { return Vector3f(Higher(a.x, b.x), Higher(a.y, b.y), Higher(a.z, b.z)); }
}

MinMaxBox& ComputeSegmentsBounds(MinMaxBox& bounds, const RaycastSegment* segments, size_t count)
{
    // Drops the old contents; any finite point then replaces the infinite limits.
    bounds = MinMaxBox();
    for (size_t i = 0; i < count; ++i)
    {
        bounds.m_Min = Lower(bounds.m_Min, Lower(segments[i].start, segments[i].end));
        bounds.m_Max = Higher(bounds.m_Max, Higher(segments[i].start, segments[i].end));
    }
    return bounds;
}

bool SegmentBoundsOverlapAny(const RaycastSegment& segment, const AABB* boxes, size_t count)
{
    const Vector3f half = (segment.end - segment.start) * 0.5f;
    // The box is given by centre and half size, so Abs is needed for segments that run backwards:
    // x from 4 to 0 gives half -2, centre 2 and size 2. A slanted segment can miss a box that its
    // own box overlaps.
    const AABB segmentBox(segment.start + half, Abs(half));
    for (size_t i = 0; i < count; ++i)
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    return false;
}
