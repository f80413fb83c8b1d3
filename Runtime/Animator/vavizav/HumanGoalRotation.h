// The last step of a limb rotation goal: the hand or foot takes its wanted rotation exactly and
// the twist about the forearm or lower leg moves into that bone, which keeps its direction.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AvatarConstant.h"

namespace vavizav
{
namespace human
{
    // Per limb goal (feet, then hands): end, upper, lower and end bone.
    extern const int32_t HumanLimbGoalTable[4][4];

    // The end bone of the goal gets global rotation R; the global pose gives its parent's
    // rotation and is not updated. Scratch is the caller's working pose.
    void HumanSetGoalRotation(const Human* human, const math::float4& R, int32_t goal, skeleton::SkeletonPose* localPose,
                              const skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* scratchPose);
    // Keeps the end bone's rotation relative to the lower bone's parent and moves its twist into
    // the lower bone (human bone indices).
    void HumanTransferEndTwist(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* scratchPose, int32_t lowerBone,
                               int32_t endBone);
}
}
