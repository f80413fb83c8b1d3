// Sampling of clips: where a normalized time falls in a clip, the values of its streamed, dense
// and constant curves at a clip time, the transforms and the human pose read from its muscle
// curve slots, and the root motion of a generic clip between two samples.
#pragma once

#include <cstdint>
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Animator/vavizav/MotionState.h"

namespace vavizav
{
namespace clip
{
    using animation::ClipConstant;
    using animation::ClipMuscleConstant;
    using animation::MotionState;
    using animation::ValueDelta;

    // Muscle curve slots of a clip's index array.
    enum
    {
        kMotionSlot = 0,
        kRootSlot = 7,
        kFirstGoalSlot = 14,
        kSlotsPerTransform = 7,
        kFirstMuscleSlot = 42,
        kFirstLeftFingerSlot = 94,
        kFirstRightFingerSlot = 114
    };

    // The run-time state of one clip for one animator: the current key of every streamed curve
    // ({frame time, c0, c1, c2, c3}) and where the key stream was left.
    struct ClipMemory
    {
        float* m_Cache;
        uint32_t m_StreamedCount;
        float m_LastTime;
        uint32_t m_Cursor;
        uint32_t m_ConstantCount;
    };

    // One played clip of a leaf: normalized times of this and the previous frame, the match
    // target request and the playing options.
    struct ClipMuscleInput
    {
        float m_Time = 0.0f;
        float m_PreviousTime = 0.0f;
        int32_t m_TargetIndex = 0;
        float m_TargetTime = 0.0f;
        bool m_Reverse = false;
        bool m_Mirror = false;
        float m_CycleOffset = 0.0f;
    };

    // Clip time in seconds for a normalized time. position gets the normalized position in the
    // clip after looping and reversing (a looping clip keeps the sign of a negative time), cycles
    // the integer part of time + cycle offset, truncated toward zero. A clip that does not loop
    // clamps the time to [0, 1] and ignores the offset.
    float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse, float& position,
                          float& cycles);

    // totalCurveCount is the clip's curve count as the caller's output holds it; the constant
    // values written are what remains of it after the streamed and dense curves, at most the
    // clip's constant curves. Null when the allocator fails.
    ClipMemory* CreateClipMemory(const ClipConstant& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
    void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);

    // Writes streamed, dense and constant values one after the other.
    void EvaluateClip(const ClipConstant& clip, float time, ClipMemory& memory, float* output);
    // The value of one curve in the streamed, dense, constant numbering; 0 past the last curve.
    float EvaluateClipCurve(const ClipConstant& clip, float time, ClipMemory& memory, uint32_t index);

    uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
    bool ClipHasMotionCurves(const ClipMuscleConstant& constant);

    void GetClipMotionX(math::xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
    void GetClipRootX(math::xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
    void GetClipGoalX(math::xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t goal);

    // Root, goal transforms, muscles and fingers from values in the clip's curve order; the goals'
    // scales and weights, look-at and the hands' other fields are left as they are.
    void GetHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);
    // The same from the start values of the clip's value deltas.
    void GetHumanPoseFromValueDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose);

    // The yaw of q, the up axis brought back to vertical first; identity when q turns it
    // straight down.
    math::float4 RootMotionYaw(const math::float4& q);
    // The rotation about y of the clip's orientation offset in degrees.
    math::float4 RootMotionOrientationOffset(float degrees);

    // m_DX and m_MotionX of a generic clip between the input's previous and current times.
    void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionState& motion, ClipMemory& memory);
    // m_PrevRootX, m_PrevLeftFootX and m_PrevRightFootX at the input's previous time.
    void SampleHumanRootAndFeet(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionState& motion, ClipMemory& memory);

    // Whether a stored muscle clip can be sampled without reading past its data: a clip record,
    // well-formed key stream (whole frames, key curves inside the streamed count, times in order),
    // dense frames matching the samples, slots inside the curves, a valid binding and one value
    // delta per curve (or none).
    bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant);

    // The humanoid side of one clip leaf: motion delta, motion, previous feet and match target
    // into motion, and the clip's pose relative to its motion into pose. values are the clip's
    // curves at the input's time.
    void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values, MotionState& motion,
                            human::HumanPose& pose, ClipMemory& memory);
}
}
