// The human pose brought onto the skeleton and bent there: retargeting of the pose onto the
// avatar's skeleton, twist spread along the limbs, the limb goals and the look-at turns.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Animator/vavizav/Skeleton.h"

namespace vavizav
{
namespace human
{
    // out gets the pose's root and goals placed by x and the human's scale (the feet goals moved
    // down to the sole) and its muscles; local the skeleton pose from the muscles with the hips
    // placed on the body centre and rotation; global the pose before that placing. With an extra
    // pose its goals and its muscles drive the limbs. Goal weights and look-at of out stay.
    void HumanRetargetToSkeleton(const Human* human, const HumanPose& pose, const HumanPose* extraPose, const math::xform& x, HumanPose& out,
                                 skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);

    // Bone A keeps the fraction factor of its twist axis value; bone B keeps its rotation in A's
    // limb space (human bone indices).
    void HumanDistributeBoneTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch, int32_t boneA, int32_t boneB,
                                  const math::float4& factor);
    // The eight limb pairs, lower bone before upper, with the human's twist factors.
    void HumanDistributeTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch);

    // The look-at, then the four position goals, then the four rotation goals of the pose. The
    // global pose must be derived from the local one before the call (debug builds check it on
    // the hips chain).
    void HumanSolveIK(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global,
                      skeleton::SkeletonPose* scratch);

    // Whether the hips' global transform is the product of their local chain.
    bool HumanGlobalMatchesLocalAtHips(const Human* human, const skeleton::SkeletonPose* local, const skeleton::SkeletonPose* global);

    // The rotation, applied on the left of bone p's global rotation, that swings the point along
    // -axis of frame G from P at the target's distance towards target, by weight.z. Identity
    // where no turn is defined (the target or the look point on the bone).
    void LookAtRotationDelta(math::float4& out, const math::float4& p, const math::float4& P, const math::float4& G, const math::float4& axis,
                             const math::float4& target, const math::float4& weight);
    // The cosine of half the largest look angle the clamp allows at clamp weight c.
    float LookAtClampCosine(float c);
    // The four look-at stages (clamp, body, head, eyes) with weights (c, b, h, e), each clamped to
    // [0, 1]; target is pulled in by the clamp.
    void HumanLookAt(const Human* human, math::float4& target, const math::float4& weights, skeleton::SkeletonPose* local,
                     skeleton::SkeletonPose* global);
}
}
