// The humanoid hand: 5 fingers of 3 phalanges (15 hand bones, b = 3 finger + phalange) and 20
// finger muscles (m = 4 finger + kind), the default joint frames of the finger bones, and the
// operations on a hand's bone indices and on a hand pose.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"

namespace vavizav
{
namespace hand
{
    enum
    {
        kFingerCount = 5,
        kPhalangeCount = 3,
        kFingerMuscleKindCount = 4,
        kBoneCount = 15,
        kMuscleCount = 20
    };

    // The names by index; null outside the table.
    const char* FingerName(int32_t finger);
    const char* PhalangeName(int32_t phalange);
    const char* FingerMuscleName(int32_t kind);

    // axis 0 x, 1 y, 2 z; -1 where the bone has no muscle on the axis.
    int32_t HandMuscleFromBone(int32_t bone, int32_t axis);
    // -1 outside 0..19.
    int32_t HandBoneFromMuscle(int32_t muscle);
    const skeleton::AxesDescription& HandBoneDefaultAxes(int32_t bone);

    void ClearHandBoneIndex(int32_t (&indices)[kBoneCount]);
    human::Hand* CreateHand(memory::Allocator& allocator);
    void DestroyHand(human::Hand* hand, memory::Allocator& allocator);
    void HandPoseCopyDoF(const human::HandPose& source, human::HandPose& destination);
    // mirror: true for the left hand.
    void HandSetupAxes(const int32_t* handBoneIndex, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool mirror);
    void HandPoseToSkeleton(const int32_t* handBoneIndex, const skeleton::Skeleton* skeleton, const float* fingerMuscles, skeleton::SkeletonPose* localPose);
}
}
