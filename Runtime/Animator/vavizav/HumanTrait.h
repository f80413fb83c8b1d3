// The vocabulary of humanoid rigs: 54 human bones (24 body bones, 15 finger bones per hand), 92
// muscles, which bone and axis each muscle moves, each bone's parent, the bones a rig must have
// and each muscle's default range in degrees.
#pragma once

#include <cstdint>

namespace vavizav
{
namespace human
{
    enum
    {
        kBodyBoneCount = 24,
        kHandBoneCount = 15,
        kBoneCount = 54,
        kBodyMuscleCount = 52,
        kHandMuscleCount = 20,
        kMuscleCount = 92,
        kFirstLeftHandBone = kBodyBoneCount,
        kFirstRightHandBone = kBodyBoneCount + kHandBoneCount,
        kFirstLeftHandMuscle = kBodyMuscleCount,
        kFirstRightHandMuscle = kBodyMuscleCount + kHandMuscleCount
    };

    // The body bones in index order.
    enum BodyBoneIndex
    {
        kHips = 0,
        kLeftUpperLeg,
        kRightUpperLeg,
        kLeftLowerLeg,
        kRightLowerLeg,
        kLeftFoot,
        kRightFoot,
        kSpine,
        kChest,
        kNeck,
        kHead,
        kLeftShoulder,
        kRightShoulder,
        kLeftUpperArm,
        kRightUpperArm,
        kLeftLowerArm,
        kRightLowerArm,
        kLeftHand,
        kRightHand,
        kLeftToes,
        kRightToes,
        kLeftEye,
        kRightEye,
        kJaw
    };

    // -1 outside 0..53 or 0..2, or where the bone has no muscle on that axis.
    int32_t MuscleFromBone(int32_t bone, int32_t dof);
    // -1 outside 0..91.
    int32_t BoneFromMuscle(int32_t muscle);
    bool RequiredBone(int32_t bone);
    int32_t RequiredBoneCount();
    // -1 for the hips and outside 0..53.
    int32_t GetParentBone(int32_t bone);
    // Degrees; 0 outside 0..91.
    float GetMuscleDefaultMin(int32_t muscle);
    float GetMuscleDefaultMax(int32_t muscle);

    // Names by index within their group; null outside it.
    const char* BodyBoneName(int32_t index);
    const char* LeftHandBoneName(int32_t index);
    const char* RightHandBoneName(int32_t index);
    // The 92 muscle and the 54 bone names in index order, built once on first use.
    const char* const* MuscleNames();
    const char* const* BoneNames();
}
}
