/*
 * Sets a hand or foot to a wanted global rotation, then shares the twist with the forearm or lower
 * leg. HumanSetGoalRotation turns the goal into a local rotation under the end bone's parent and
 * hands over to HumanTransferEndTwist. That step changes the lower bone and then solves the end
 * bone again, so their combined rotation holds. The scratch pose carries rotations between the
 * chain passes.
 */
#include "Runtime/Animator/vavizav/HumanGoalRotation.h"

#include "Runtime/Animator/vavizav/HumanTrait.h"

namespace vavizav
{
namespace human
{
    using math::float4;
    using skeleton::Skeleton;
    using skeleton::SkeletonPose;

    // The row index is the goal number. Columns 0 and 3 hold the same bone: the first picks the
    // node to write, the last goes to the twist transfer.
    const int32_t HumanLimbGoalTable[4][4] = {
        { kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot },
        { kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot },
        { kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand },
        { kRightHand, kRightUpperArm, kRightLowerArm, kRightHand },
    };

    namespace
    {
        // normalise(PreQ conj(PostQ)): what the axis values (0, 0, 0) give, whatever the type.
        float4 ZeroValueRotation(const Skeleton* skeleton, int32_t node)
        {
            const skeleton::Axes& axes = skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId];
            return math::normalize(math::quatMul(axes.m_PreQ, math::quatConj(axes.m_PostQ)));
        }
    }

    void HumanSetGoalRotation(const Human* human, const float4& R, int32_t goal, SkeletonPose* localPose, const SkeletonPose* globalPose,
                              SkeletonPose* scratchPose)
    {
        const int32_t* row = HumanLimbGoalTable[goal];
        const int32_t node = human->m_HumanBoneIndex[row[0]];
        const int32_t parent = human->m_Skeleton->m_Node[node].m_ParentId;
        // The parent's global rotation must still match localPose here, or the end bone misses R.
        localPose->m_X[node].q = math::normalize(math::quatMul(math::quatConj(globalPose->m_X[parent].q), R));
        HumanTransferEndTwist(human, localPose, scratchPose, row[2], row[3]);
    }

    void HumanTransferEndTwist(const Human* human, SkeletonPose* localPose, SkeletonPose* scratchPose, int32_t lowerBone, int32_t endBone)
    {
        const Skeleton* skeleton = human->m_Skeleton.Get();
        const int32_t lower = human->m_HumanBoneIndex[lowerBone];
        const int32_t end = human->m_HumanBoneIndex[endBone];
        math::xform* local = localPose->m_X.Get();
        math::xform* scratch = scratchPose->m_X.Get();

        // Limb space: rotations relative to the lower bone's parent.
        scratch[skeleton->m_Node[lower].m_ParentId].q = math::quatIdentity();
        skeleton::SkeletonPoseChainLocalToGlobalRotation(skeleton, localPose, scratchPose, end, lower);
        // Copied before the zero values overwrite it; this is the direction restored below.
        const float4 lowerStart = local[lower].q;
        const float4 wanted = scratch[end].q;

        const float4 lowerZero = ZeroValueRotation(skeleton, lower);
        local[lower].q = lowerZero;
        local[end].q = ZeroValueRotation(skeleton, end);
        skeleton::SkeletonPoseChainLocalToGlobalRotation(skeleton, localPose, scratchPose, end, lower);
        const float4 atZero = scratch[end].q;

        // The lower bone alone carries what the end bone needs beyond its zero-value pose, then
        // gets its own direction back and keeps only the twist about it.
        local[lower].q = math::normalize(math::quatMul(math::quatMul(wanted, math::quatConj(atZero)), lowerZero));
        skeleton::ReplaceSwingKeepTwist(skeleton, lowerStart, local[lower].q, lower);
        skeleton::SkeletonPoseChainLocalToGlobalRotation(skeleton, localPose, scratchPose, end, lower);

        // The last pass overwrote this entry with the zero-value end bone under the new twist.
        // Putting the wanted rotation back lets the end bone's local rotation absorb whatever the
        // lower bone does not carry.
        scratch[end].q = wanted;
        skeleton::SkeletonPoseChainGlobalToLocalRotation(skeleton, scratchPose, localPose, end, end);
    }
}
}
