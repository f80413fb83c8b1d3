// The avatar-level steps around a controller evaluation: root motion into the avatar transform,
// the human pose retargeted with the feet kept planted, IK, the human pose into the avatar's
// skeleton pose, and generic transform values to and from skeleton poses.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/MotionState.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/ValueArray.h"

namespace vavizav
{
namespace animation
{
    // The position, quaternion and scale values of one skeleton node; -1 where none.
    struct SkeletonValueIndices
    {
        int32_t m_Position = -1;
        int32_t m_Rotation = -1;
        int32_t m_Scale = -1;
    };

    // m_AvatarX composed with the frame's delta (its translation scaled by a human's scale);
    // avatars with neither a human nor a root motion bone are left alone.
    void IntegrateAvatarX(const AvatarConstant* avatar, const MotionState& motion, AnimatorMemory& memory);

    // Takes the motion transforms out of a generic avatar's root motion bone: from the start
    // values with m_MotionStartX, the stop values with m_MotionStopX and the current values with
    // m_MotionX. Avatars without a root motion bone, or with a human, are left alone.
    void EvaluateRootMotionBone(const AvatarConstant* avatar, const SkeletonValueIndices* indices, const MotionState& motion, ValueArray& startValues,
                                ValueArray& stopValues, ValueArray& values, AvatarWorkspace& workspace);

    // One foot goal (weights 1) held on its remembered transform, moving at most as fast as the
    // body and the foot allow while the feet are stabilized after the first evaluation.
    void FootGoalFromPose(human::HumanGoal& goal, const math::xform& remembered, float positionRate, float rotationRate, const AnimatorInput& input,
                          const AnimatorMemory& memory, const AvatarWorkspace& workspace);
    // The output's human pose retargeted into the avatar's space and the workspace's human
    // skeleton poses, then the feet goals when the controller asks for IK on feet.
    void RetargetAndSolveFeet(const AvatarConstant* avatar, const AnimatorInput& input, AnimatorOutput& output, AnimatorMemory& memory,
                              AvatarWorkspace& workspace, const ControllerConstant* controller);
    // IK on the goal pose when a goal or the look-at is active; the feet goals are remembered and
    // every request cleared either way.
    void ApplyHumanIK(const AvatarConstant* avatar, AnimatorOutput& output, AnimatorMemory& memory, AvatarWorkspace& workspace);
    // The solved human skeleton pose, twist distributed, into the output's avatar skeleton pose.
    void HumanPoseToSkeleton(const AvatarConstant* avatar, AnimatorOutput& output, const AnimatorMemory& memory, AvatarWorkspace& workspace);

    // Nodes from first on, but those the human drives (humanMap entry other than -1), from the
    // values, or from the default pose where a node has no value.
    void SkeletonPoseFromValues(skeleton::SkeletonPose* pose, const skeleton::SkeletonPose* defaultPose, const ValueArray& values,
                                const SkeletonValueIndices* indices, const int32_t* humanMap, uint32_t first);
    void ValuesFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose, const SkeletonValueIndices* indices,
                                ValueArray& values);
}
}
