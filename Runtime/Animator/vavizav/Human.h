// The set-up of a humanoid rig's human record from its reference pose (masses, joint frames and
// limits, colliders, the body root) and the muscle-space operations on it: the body measures
// that define the root, and muscles turned into bone rotations.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"

namespace vavizav
{
namespace human
{
    // The default frame and limits of a body bone; bone 0 outside 0..23.
    const skeleton::AxesDescription& GetAxesDescription(int32_t bone);

    // A new human over the given skeleton and pose, with new handles and colliders; null when
    // the allocator has no room. Only the allocator passed in is used.
    Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, uint32_t handleCount, uint32_t colliderCount,
                       memory::Allocator& allocator);
    // Frees what CreateHuman allocated; the skeleton and pose stay the caller's.
    void DestroyHuman(Human* human, memory::Allocator& allocator);

    // Set-up in this order, from the global reference pose of the human skeleton.
    void HumanMergeMissingBoneMasses(Human* human);
    void HumanSetupFromPose(Human* human, const skeleton::SkeletonPose* globalPose);
    void HumanSetupColliders(Human* human, const skeleton::SkeletonPose* globalPose);

    // The axes of the bone's node, or a new record's values where there is none.
    void GetHumanBoneAxes(skeleton::Axes& out, const Human* human, int32_t bone);

    void HumanBonePartCentre(math::float4& out, const Human* human, const skeleton::SkeletonPose* globalPose, int32_t bone);
    void HumanComputeMassCentre(math::float4& out, const Human* human, const skeleton::SkeletonPose* globalPose);
    // Relative to the human's root rotation.
    void HumanComputeBodyOrientation(math::float4& out, const Human* human, const skeleton::SkeletonPose* globalPose);

    void HumanRedistributeMissingBoneMuscles(const Human* human, HumanPose& pose);
    void HumanBoneMusclesToRotation(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose, int32_t bone);
    void HumanMusclesToSkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* localPose);

    // A bone rotation in the bone's goal frame, and back; node is a human-skeleton node.
    void HumanGoalFrameRotation(math::float4& out, const Human* human, int32_t node, const math::float4& q);
    void HumanBoneFromGoalRotation(math::float4& out, const Human* human, int32_t node, const math::float4& q);
}
}
