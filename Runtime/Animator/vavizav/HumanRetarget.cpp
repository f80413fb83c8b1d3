/*
 * Turns a muscle-space human pose into the bone transforms of one skeleton, and shares limb twist
 * between neighbouring bones. HumanRetargetToSkeleton scales the root and goals to the human's
 * size and places them under x, then uses a pass through global to find the hips relative to the
 * body, so that local node 0 can carry the body root. HumanDistributeTwist is a separate step that
 * edits a local pose in place, one limb pair at a time.
 */
#include "Runtime/Animator/vavizav/HumanIK.h"

#include "Runtime/Animator/vavizav/Human.h"

namespace vavizav
{
namespace human
{
    using math::float4;
    using math::xform;

    namespace
    {
        // A by x, its translation scaled by k first.
        xform PlaceByAvatar(const xform& x, const xform& a, float k)
        {
            // With x.s at 2, k at 0.9 and a.t.y at 1, the result lies 1.8 along x's own Y axis
            // from x.t.
            return xform(x.t + math::quatRotate(x.q, x.s * (a.t * k)), math::normalize(math::quatMul(x.q, a.q)), x.s * a.s);
        }
    }

    // kHips must be mapped, since its index is used unchecked. On return global still holds the
    // pass made from pose, before local's hips and node 0 were rewritten.
    void HumanRetargetToSkeleton(const Human* human, const HumanPose& pose, const HumanPose* extraPose, const xform& x, HumanPose& out,
                                 skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
    {
        const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
        const float k = human->m_Scale;
        HumanPoseCopy(out, pose, false);
        out.m_RootX = PlaceByAvatar(x, pose.m_RootX, k);
        const HumanPose& goals = extraPose != nullptr ? *extraPose : pose;
        for (int32_t i = 0; i < kLastGoal; i++)
        {
            const xform& g = goals.m_GoalArray[i].m_X;
            xform placed = PlaceByAvatar(x, g, k);
            if (i == kLeftFootGoal || i == kRightFootGoal)
            {
                // Foot goals shift along their own X axis by the sole height in placed units: 0.1
                // with x.s.x 2 and g.s.x 1 gives -0.2.
                const float sole = HumanGetFootBottomHeight(human, i == kLeftFootGoal);
                placed.t = placed.t + math::quatRotate(placed.q, float4(-sole * x.s.x * g.s.x, 0.0f, 0.0f, 0.0f));
            }
            out.m_GoalArray[i].m_X = placed;
        }

        skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), local);
        HumanRedistributeMissingBoneMuscles(human, out);
        HumanMusclesToSkeletonPose(human, out, local);
        skeleton::SkeletonPoseLocalToGlobal(skeleton, local, global);

        // The hips relative to the body centre and body rotation of the muscle pose.
        float4 centre, body;
        HumanComputeMassCentre(centre, human, global);
        HumanComputeBodyOrientation(body, human, global);
        const int32_t hips = human->m_HumanBoneIndex[kHips];
        const float4 conj = math::quatConj(body);
        const xform& hipsGlobal = global->m_X[hips];
        local->m_X[hips] = xform(math::quatRotate(conj, hipsGlobal.t - centre), math::normalize(math::quatMul(conj, hipsGlobal.q)), hipsGlobal.s);

        if (extraPose != nullptr)
        {
            // Global, centre and conj still belong to the first pass, so the hips keep the
            // relation to the body that pose gave them.
            HumanPoseCopy(out, *extraPose, true);
            HumanRedistributeMissingBoneMuscles(human, out);
            HumanMusclesToSkeletonPose(human, out, local);
            local->m_X[hips] =
                xform(math::quatRotate(conj, hipsGlobal.t - centre), math::normalize(math::quatMul(conj, hipsGlobal.q)), hipsGlobal.s);
        }
        local->m_X[0] = out.m_RootX;
    }

    void HumanDistributeBoneTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch, int32_t boneA, int32_t boneB,
                                  const float4& factor)
    {
        const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
        const int32_t a = human->m_HumanBoneIndex[boneA];
        const int32_t b = human->m_HumanBoneIndex[boneB];
        const int32_t parent = skeleton->m_Node[a].m_ParentId;
        // With an identity parent the chain rotations come out in the space of a's parent, so
        // nothing above a has to be computed.
        if (parent >= 0)
            scratch->m_X[parent].q = math::quatIdentity();
        skeleton::SkeletonPoseChainLocalToGlobalRotation(skeleton, local, scratch, b, a);
        const float4 start = local->m_X[a].q;
        const float4 limbSpaceB = scratch->m_X[b].q;

        float4 values;
        skeleton::RotationToAxes(values, skeleton, local, a);
        // Only the x value is shared: 0.4 with a factor of 0.5 leaves 0.2 on a.
        values.x = values.x * factor.x;
        skeleton::AxesToRotation(skeleton, local, values, a);
        skeleton::ReplaceSwingKeepTwist(skeleton, start, local->m_X[a].q, a);

        skeleton::SkeletonPoseChainLocalToGlobalRotation(skeleton, local, scratch, b, a);
        // Restoring b's earlier rotation before converting back makes b's local rotation absorb
        // what a gave up.
        scratch->m_X[b].q = limbSpaceB;
        skeleton::SkeletonPoseChainGlobalToLocalRotation(skeleton, scratch, local, b, b);
    }

    void HumanDistributeTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch)
    {
        // Outer pairs come first, so the hand takes its share before the forearm receives the
        // upper arm's. Reversed, part of the upper arm's twist would travel on to the hand.
        const struct
        {
            int32_t a, b;
            float Human::*factor;
        } pairs[] = {
            { kLeftLowerArm, kLeftHand, &Human::m_ForeArmTwist },    { kLeftUpperArm, kLeftLowerArm, &Human::m_ArmTwist },
            { kRightLowerArm, kRightHand, &Human::m_ForeArmTwist },  { kRightUpperArm, kRightLowerArm, &Human::m_ArmTwist },
            { kLeftLowerLeg, kLeftFoot, &Human::m_LegTwist },        { kLeftUpperLeg, kLeftLowerLeg, &Human::m_UpperLegTwist },
            { kRightLowerLeg, kRightFoot, &Human::m_LegTwist },      { kRightUpperLeg, kRightLowerLeg, &Human::m_UpperLegTwist },
        };
        for (const auto& pair : pairs)
            HumanDistributeBoneTwist(human, local, scratch, pair.a, pair.b, float4(human->*pair.factor));
    }
}
}
