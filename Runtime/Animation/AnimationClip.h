// The animation asset: transform, float and object-reference curves, time-ordered events and,
// for Animator clips, a compiled muscle clip with its binding table.
#pragma once

#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Math/AABB.h"

namespace vavizav
{
namespace animation
{
    struct ClipMuscleConstant;
}
}
using vavizav::animation::ClipMuscleConstant;
class CompressedAnimationCurve;

// Node of the list of animation states that play a clip.
struct AnimationClipStateNode
{
    AnimationClipStateNode* prev = this;
    AnimationClipStateNode* next = this;
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{ kMemDynamicArray };
    dynamic_array<int> pptrCurveMapping{ kMemDynamicArray };
};

struct AnimationClipStats
{
    int size = 0, positionCurves = 0, rotationCurves = 0, scaleCurves = 0, muscleCurves = 0, genericCurves = 0,
        pptrCurves = 0, totalCurves = 0, constantCurves = 0, denseCurves = 0, streamCurves = 0;
};

class AnimationClip : public Motion
{
    DUROZ_DECLARE_OBJECT_CLASS(AnimationClip, Motion)
    DUROZ_DECLARE_SERIALIZE()
public:
    using CompressedCurves = AnimationRecordArray<CompressedAnimationCurve>;
    using Events = std::vector<AnimationEvent, stl_allocator<AnimationEvent, kMemAnimation>>;
    // Called with the clip after a change and with null when the clip goes away.
    using ClipChangedHook = void (*)(AnimationClip* clip, AnimationClipStateNode* states);

    AnimationClip(MemoryLabel label, CreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    virtual bool IsAnimatorMotion() const { return m_AnimationType == 2 || m_AnimationType == 3; }

    void SetCurve(const core::string& path, int classID, int script, const core::string& attribute, const AnimationCurve* curve);
    void ClearCurves();
    void EnsureQuaternionContinuity();

    void AddEvent(const AnimationEvent& event);
    bool HasEvents() const { return !m_Events.empty(); }
    void FireAnimationEvents(float from, float to, Duroz::Component& target);
    const Events& GetEvents() const { return m_Events; }

    std::pair<float, float> GetRange();
    float GetLength();

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    int GetAnimationType() const { return m_AnimationType; }

    // Replaces the muscle clip with the transform curves sampled at the rate over the clip's
    // range (a generic clip, each curve bound by path and attribute); looping follows the wrap
    // mode. False, with no muscle clip, when there is nothing to sample or no memory.
    bool BuildDenseMuscleClip(float sampleRate);
    // Replaces the muscle clip with a human one: a dense clip of curveCount curves over frames
    // frames from beginTime, curve i feeding muscle-curve slot slots[i] (the other slots take
    // their defaults); samples frame by frame. False, with no muscle clip, for a slot outside
    // 0..133, a slot given twice, no frames or no memory.
    bool BuildDenseHumanMuscleClip(const int32_t* slots, uint32_t curveCount, const float* samples, uint32_t frames, float sampleRate, float beginTime);
    ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    void GetStats(AnimationClipStats& stats) const;

    void ClipWasModified();
    static void SetClipChangedHook(ClipChangedHook hook);

    // Rotation curves as a compressed clip stores them; decompressing drops (with an error)
    // an entry whose vectors disagree.
    void CompressRotationCurves(CompressedCurves& compressed);
    void DecompressRotationCurves(const CompressedCurves& compressed);
    bool GetCompressed() const { return m_Compressed; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    AnimationClipStateNode& GetAnimationStates() { return m_AnimationStates; }
    vavizav::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }

protected:
    // Stored data only; loading sets them.
    void SetAnimationTypeForLoad(int type) { m_AnimationType = type; }
    void SetMuscleClip(ClipMuscleConstant* clip, uint32_t size)
    {
        m_MuscleClip = clip;
        m_MuscleClipSize = size;
    }

private:
    void DropMuscleClipAndBindings();
    void NotifyUsersAndHook();

    vavizav::memory::ChainedAllocator m_ClipAllocator;
    AnimationClipStateNode m_AnimationStates;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int m_AnimationType;
    ClipMuscleConstant* m_MuscleClip;
    uint32_t m_MuscleClipSize;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};
