/*
 * Applies root motion to the avatar transform, poses human avatars through retargeting and IK, and
 * converts between transform values and skeleton poses. For a human, RetargetAndSolveFeet fills
 * the workspace's body poses and the goals, ApplyHumanIK solves on them, and HumanPoseToSkeleton
 * writes the result into the avatar's skeleton, in that order. The foot transforms ApplyHumanIK
 * stores in the memory are those the next RetargetAndSolveFeet holds the feet to. Generic avatars
 * have their motion taken out of the root motion bone's values instead. The workspace poses are
 * scratch shared by these steps, so their contents last only until a later step writes them.
 */
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animator/vavizav/HumanIK.h"

namespace vavizav
{
namespace animation
{
    using math::float4;
    using math::xform;

    namespace
    {
        // The null test comes first, so callers can pass any avatar pointer and touch m_Human only
        // once this is true.
        bool HasHumanSkeleton(const AvatarConstant* avatar) { return avatar != nullptr && avatar->IsHuman(); }

        // (2 atan(x / w), 2 atan(y / w), 2 atan(z / w)).
        float4 AngleForm(const float4& q)
        {
            // Dividing by w gives q and -q, which are the same rotation, the same angles. For (0,
            // 0.2, 0, 1) the y angle is 2 atan(0.2), about 0.395 radians, whether or not q is
            // normalized.
            const float inverse = math::recip(q.w);
            return float4(2.0f * std::atan(q.x * inverse), 2.0f * std::atan(q.y * inverse), 2.0f * std::atan(q.z * inverse), 0.0f);
        }

        // Limits above which a speed counts, and above which it doubles.
        float AllowedSpeed(float speed, float floor, float doubling)
        {
            // Written as a negation so that a NaN speed also ends as 0. With limits 0.1 and 1, a
            // speed of 0.1 gives 0, 0.5 stays 0.5 and 2 becomes 4.
            if (!(speed > floor))
                return 0.0f;
            return speed > doubling ? 2.0f * speed : speed;
        }

        // Shortens v to the given length and keeps its direction; shorter vectors keep their
        // length.
        float4 Limited(const float4& v, float most)
        {
            const float length = math::length(v);
            // A zero vector has no direction and is returned as it is, which avoids the reciprocal
            // of 0. Length 5 with a limit of 2 is scaled by 2/5, and a limit of 0 gives the zero
            // vector.
            return length > 0.0f ? v * (std::min(length, most) * math::recip(length)) : v;
        }
    }

    void IntegrateAvatarX(const AvatarConstant* avatar, const MotionState& motion, AnimatorMemory& memory)
    {
        const bool human = HasHumanSkeleton(avatar);
        // A human needs no root motion bone; a generic avatar without one has no motion to
        // integrate.
        if (avatar == nullptr || (!human && avatar->m_RootMotionBoneIndex == -1))
            return;
        const xform& d = motion.m_DX;
        // Human motion is stored independent of size: with m_Scale 2 a delta of 1 moves the avatar
        // 2.
        const float4 t = human ? d.t * avatar->m_Human->m_Scale : d.t;
        xform& x = memory.m_AvatarX;
        // The delta is in the avatar's own frame, so it is scaled and turned by the current
        // transform before it is added. All three parts are computed from the old x, as the new
        // transform is complete before the assignment. Normalizing keeps rounding from building up
        // in the rotation over many frames.
        x = xform(x.t + math::quatRotate(x.q, x.s * t), math::normalize(math::quatMul(x.q, d.q)), x.s * d.s);
    }

    namespace
    {
        // One pass: the chain from the values, its root replaced by the motion with the bone's
        // global transform kept, the root cleared, the chain back into the values.
        void TakeMotionOutOfBone(const AvatarConstant* avatar, const SkeletonValueIndices* indices, const xform& motion, ValueArray& values,
                                 skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
        {
            const skeleton::Skeleton* chain = avatar->m_RootMotionSkeleton.Get();
            // The smaller count keeps the loops inside both the chain and its index array.
            const uint32_t count = std::min(chain->m_Count, avatar->m_RootMotionSkeletonIndexCount);
            if (count == 0)
                return;
            const skeleton::SkeletonPose* reference = avatar->m_AvatarSkeletonPose.Get();
            for (uint32_t i = 0; i < count; i++)
            {
                // Two numberings meet here: i counts chain nodes and indexes the scratch poses,
                // while node is the avatar's own and indexes the value indices and the reference
                // pose.
                const int32_t node = avatar->m_RootMotionSkeletonIndexArray[i];
                const SkeletonValueIndices& index = indices[node];
                const xform& fallback = reference->m_X[node];
                xform& x = local->m_X[i];
                // Each component falls back by itself, so a node with only a rotation value still
                // gets its reference position and scale.
                x.t = index.m_Position != -1 ? values.m_PositionValues[index.m_Position] : fallback.t;
                x.q = index.m_Rotation != -1 ? values.m_QuaternionValues[index.m_Rotation] : fallback.q;
                x.s = index.m_Scale != -1 ? values.m_ScaleValues[index.m_Scale] : fallback.s;
            }
            // Must run before the root is replaced, as it records the global transform the bone
            // has to keep.
            skeleton::SkeletonPoseLocalToGlobal(chain, local, global);
            local->m_X[0] = motion;
            // The chain ends at the root motion bone, so the bone is its last node.
            const int32_t bone = int32_t(count) - 1;
            // A bone that is itself the root has no parent to be solved against; then clearing the
            // root is all that happens.
            if (avatar->m_RootMotionBoneIndex >= 1 && bone >= 1)
            {
                const int32_t parent = chain->m_Node[bone].m_ParentId;
                if (parent >= 0)
                {
                    // Recomputes the parent and its ancestors under the new root but leaves the
                    // bone's own global entry as it was. The bone's new local transform follows
                    // from the two: with an unrotated chain, a bone at x 1 and a motion of x 0.5
                    // leave x 0.5 in the bone.
                    skeleton::SkeletonPoseChainLocalToGlobal(chain, local, global, parent, 0);
                    local->m_X[bone] = math::invMul(global->m_X[parent], global->m_X[bone]);
                }
            }
            // Cleared only now, since the parent's global transform above needed the motion in the
            // root.
            local->m_X[0] = xform();
            for (uint32_t i = 0; i < count; i++)
            {
                const SkeletonValueIndices& index = indices[avatar->m_RootMotionSkeletonIndexArray[i]];
                const xform& x = local->m_X[i];
                if (index.m_Position != -1)
                    values.m_PositionValues[index.m_Position] = x.t;
                if (index.m_Rotation != -1)
                    values.m_QuaternionValues[index.m_Rotation] = x.q;
                if (index.m_Scale != -1)
                    values.m_ScaleValues[index.m_Scale] = x.s;
            }
        }
    }

    void EvaluateRootMotionBone(const AvatarConstant* avatar, const SkeletonValueIndices* indices, const MotionState& motion, ValueArray& startValues,
                                ValueArray& stopValues, ValueArray& values, AvatarWorkspace& workspace)
    {
        if (avatar == nullptr || avatar->m_RootMotionBoneIndex == -1 || HasHumanSkeleton(avatar) || avatar->m_RootMotionSkeleton.IsNull() ||
            workspace.m_RootMotionSkeletonPoseA == nullptr || workspace.m_RootMotionSkeletonPoseB == nullptr)
            return;
        skeleton::SkeletonPose* local = workspace.m_RootMotionSkeletonPoseA;
        skeleton::SkeletonPose* global = workspace.m_RootMotionSkeletonPoseB;
        // The passes share both scratch poses, which works because each pass refills them from its
        // own values before reading them.
        TakeMotionOutOfBone(avatar, indices, motion.m_MotionStartX, startValues, local, global);
        TakeMotionOutOfBone(avatar, indices, motion.m_MotionStopX, stopValues, local, global);
        TakeMotionOutOfBone(avatar, indices, motion.m_MotionX, values, local, global);
    }

    void FootGoalFromPose(human::HumanGoal& goal, const xform& remembered, float positionRate, float rotationRate, const AnimatorInput& input,
                          const AnimatorMemory& memory, const AvatarWorkspace& workspace)
    {
        // Set before the early return, so an unstabilized foot is still an active goal for
        // ApplyHumanIK, at its evaluated transform.
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 1.0f;
        if (!input.m_StabilizeFeet || memory.m_FirstEval)
            return;
        const float dt = input.m_DeltaTime;
        const xform& A = memory.m_AvatarX;
        const xform& P = workspace.m_AvatarX;
        const xform& F = remembered;
        // No time passed: no speed, the foot stays where it was remembered.
        const float perSecond = dt > 0.0f ? math::recip(dt) : 0.0f;
        // Distance between the remembered and the current avatar transform, per second; the turn
        // below is measured the same way in radians.
        const float bodySpeed = math::length(P.t - A.t) * perSecond;
        const float bodyTurn = math::length(AngleForm(math::quatMul(math::quatConj(A.q), P.q))) * perSecond;
        const float4 conj = math::quatConj(F.q);
        // The offset is taken in the remembered foot's own axes and turned back when the goal is
        // rebuilt.
        float4 d = math::quatRotate(conj, goal.m_X.t - F.t);
        d.w = 0.0f;
        float4 r = AngleForm(math::quatMul(conj, goal.m_X.q));
        // The foot's rate adds to the body's. A body at 2 units a second and a still foot allow 4
        // a second, hence 2 units in half a second; a sum of 0.1 or less holds the foot in place.
        const float allowedSpeed = AllowedSpeed(bodySpeed + positionRate, 0.1f, 1.0f);
        const float allowedTurn = AllowedSpeed(bodyTurn + rotationRate, 0.17453292f, 1.7453293f);
        d = Limited(d, allowedSpeed * dt);
        r = Limited(r, allowedTurn * dt);
        const float4 lo(-1.5707954f), hi(1.5707973f);
        const float4 h(_mm_min_ps(_mm_max_ps((r * 0.5f).v(), lo.v()), hi.v()));
        // Undoes AngleForm: the tangents of the half angles are x/w, y/w and z/w, so with w as 1
        // only normalizing remains.
        const float4 turn = math::normalize(float4(std::tan(h.x), std::tan(h.y), std::tan(h.z), 1.0f));
        goal.m_X = xform(F.t + math::quatRotate(F.q, F.s * d), math::quatMul(F.q, turn), F.s);
    }

    void RetargetAndSolveFeet(const AvatarConstant* avatar, const AnimatorInput& input, AnimatorOutput& output, AnimatorMemory& memory,
                              AvatarWorkspace& workspace, const ControllerConstant* controller)
    {
        if (controller == nullptr || !HasHumanSkeleton(avatar) || output.m_HumanPoseOutput == nullptr || output.m_HumanPoseGoalOutput == nullptr)
            return;
        const xform avatarX = memory.m_AvatarX;
        human::HumanPose& extra = *workspace.m_HumanPose;
        // Reset on every call, so nothing from an earlier evaluation reaches the retargeting.
        extra = human::HumanPose();
        const human::HumanPose* extraPose = nullptr;
        // Either the goal pose is merged into the main one, or, with two or more layers, it goes
        // along as a separate extra pose; with one layer there is no extra pose.
        if (input.m_LayersAffectMassCenter)
            human::HumanPoseCopy(*output.m_HumanPoseOutput, *output.m_HumanPoseGoalOutput, false);
        else if (controller->m_LayerCount >= 2)
        {
            human::HumanPoseCopy(extra, *output.m_HumanPoseGoalOutput, false);
            extraPose = &extra;
        }
        human::HumanRetargetToSkeleton(avatar->m_Human.Get(), *output.m_HumanPoseOutput, extraPose, avatarX, *output.m_HumanPoseGoalOutput,
                                       workspace.m_BodySkeletonPose, workspace.m_BodySkeletonPoseA);
        if (workspace.m_ControllerWorkspace != nullptr && workspace.m_ControllerWorkspace->m_IKOnFeet)
        {
            human::HumanGoal* goals = output.m_HumanPoseGoalOutput->m_GoalArray;
            // Rates 0 and 1 are the left foot's position and rotation, 2 and 3 the right foot's.
            // The remembered transforms are still those of the last ApplyHumanIK.
            FootGoalFromPose(goals[human::kLeftFootGoal], memory.m_LeftFootX, workspace.m_FootRates[0], workspace.m_FootRates[1], input, memory,
                             workspace);
            FootGoalFromPose(goals[human::kRightFootGoal], memory.m_RightFootX, workspace.m_FootRates[2], workspace.m_FootRates[3], input, memory,
                             workspace);
        }
    }

    void ApplyHumanIK(const AvatarConstant* avatar, AnimatorOutput& output, AnimatorMemory& memory, AvatarWorkspace& workspace)
    {
        if (!HasHumanSkeleton(avatar) || output.m_HumanPoseGoalOutput == nullptr || workspace.m_BodySkeletonPose == nullptr)
            return;
        human::HumanPose& pose = *output.m_HumanPoseGoalOutput;
        // One positive weight, in a look-at lane or a goal, is enough to run the solver.
        bool active = false;
        for (int lane = 0; lane < 4; lane++)
            active = active || pose.m_LookAtWeight[lane] > 0.0f;
        for (const human::HumanGoal& goal : pose.m_GoalArray)
            active = active || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;

        const human::Human* human = avatar->m_Human.Get();
        // The root has to be in place before the global transforms are computed from it, and it is
        // written even when no IK runs.
        workspace.m_BodySkeletonPose->m_X[0] = pose.m_RootX;
        if (active)
        {
            skeleton::SkeletonPoseLocalToGlobal(human->m_Skeleton.Get(), workspace.m_BodySkeletonPose, workspace.m_BodySkeletonPoseA);
            human::HumanSolveIK(human, pose, workspace.m_BodySkeletonPose, workspace.m_BodySkeletonPoseA, workspace.m_BodySkeletonPoseB);
        }
        // Remembered even when the solver was skipped, so stabilizing can begin from a current
        // position.
        memory.m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
        memory.m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
        // Requests hold for one evaluation; without this a goal set once would pull in every later
        // one.
        pose.m_LookAtWeight = float4(0.0f);
        for (human::HumanGoal& goal : pose.m_GoalArray)
        {
            goal.m_WeightT = 0.0f;
            goal.m_WeightR = 0.0f;
        }
    }

    void HumanPoseToSkeleton(const AvatarConstant* avatar, AnimatorOutput& output, const AnimatorMemory& memory, AvatarWorkspace& workspace)
    {
        if (!HasHumanSkeleton(avatar) || output.m_SkeletonPoseOutput == nullptr || workspace.m_BodySkeletonPose == nullptr)
            return;
        const human::Human* human = avatar->m_Human.Get();
        const skeleton::Skeleton* humanSkeleton = human->m_Skeleton.Get();
        const skeleton::Skeleton* avatarSkeleton = avatar->m_AvatarSkeleton.Get();
        skeleton::SkeletonPose* solved = workspace.m_BodySkeletonPoseA;
        // Twist is distributed on a copy, so m_BodySkeletonPose keeps the solved pose. The copy
        // overwrites whatever the IK left in pose A.
        skeleton::SkeletonPoseCopy(workspace.m_BodySkeletonPose, solved);
        human::HumanDistributeTwist(human, solved, workspace.m_BodySkeletonPoseB);

        skeleton::SkeletonPose* out = output.m_SkeletonPoseOutput;
        // Nodes that no human bone maps to keep the avatar's default pose.
        skeleton::SkeletonPoseCopy(avatar->m_AvatarSkeletonPose.Get(), out);
        out->m_X[0] = memory.m_AvatarX;

        // The human skeleton's root expressed below the avatar node that stands for it.
        const int32_t r = avatar->m_HumanSkeletonIndexArray[0];
        skeleton::SkeletonPose* global = workspace.m_BodySkeletonPoseB;
        if (r >= 0)
        {
            // Same pose under a second name: the chain from r to the root is made global in place
            // and turned back to local below.
            skeleton::SkeletonPose* outGlobal = out;
            skeleton::SkeletonPoseChainLocalToGlobal(avatarSkeleton, out, outGlobal, r, 0);
            // Node 1's global transform is taken while the human root is still the solved one.
            if (humanSkeleton->m_Count > 1)
                skeleton::SkeletonPoseChainLocalToGlobal(humanSkeleton, solved, global, 1, 0);
            solved->m_X[0] = outGlobal->m_X[r];
            global->m_X[0] = outGlobal->m_X[r];
            // With the root moved onto the avatar node, node 1 gets a new local transform that
            // keeps its global one, so the body does not shift.
            if (humanSkeleton->m_Count > 1)
                skeleton::SkeletonPoseChainGlobalToLocal(humanSkeleton, global, solved, 1, 0);
            skeleton::SkeletonPoseChainGlobalToLocal(avatarSkeleton, outGlobal, out, r, 0);
            // The root entry goes back to local form, so the loop below writes node r with the
            // value it already has.
            solved->m_X[0] = out->m_X[r];
        }
        for (uint32_t i = 0; i < avatar->m_HumanSkeletonIndexCount; i++)
        {
            const int32_t node = avatar->m_HumanSkeletonIndexArray[i];
            // A negative entry is a human node with no counterpart in the avatar.
            if (node >= 0)
                out->m_X[node] = solved->m_X[i];
        }
    }

    void SkeletonPoseFromValues(skeleton::SkeletonPose* pose, const skeleton::SkeletonPose* defaultPose, const ValueArray& values,
                                const SkeletonValueIndices* indices, const int32_t* humanMap, uint32_t first)
    {
        for (uint32_t n = first; n < pose->m_Count; n++)
        {
            // Nodes the human drives are skipped, not reset, so what HumanPoseToSkeleton wrote
            // there survives.
            if (humanMap != nullptr && humanMap[n] != -1)
                continue;
            const SkeletonValueIndices& index = indices[n];
            const xform& fallback = defaultPose->m_X[n];
            xform& x = pose->m_X[n];
            x.t = index.m_Position != -1 ? values.m_PositionValues[index.m_Position] : fallback.t;
            x.q = index.m_Rotation != -1 ? values.m_QuaternionValues[index.m_Rotation] : fallback.q;
            x.s = index.m_Scale != -1 ? values.m_ScaleValues[index.m_Scale] : fallback.s;
        }
    }

    // The reverse of SkeletonPoseFromValues, without its filters: components with no value index
    // are dropped and come back as defaults.
    void ValuesFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose, const SkeletonValueIndices* indices,
                                ValueArray& values)
    {
        for (uint32_t n = 0; n < skeleton->m_Count; n++)
        {
            const SkeletonValueIndices& index = indices[n];
            const xform& x = pose->m_X[n];
            if (index.m_Position != -1)
                values.m_PositionValues[index.m_Position] = x.t;
            if (index.m_Rotation != -1)
                values.m_QuaternionValues[index.m_Rotation] = x.q;
            if (index.m_Scale != -1)
                values.m_ScaleValues[index.m_Scale] = x.s;
        }
    }
}
}
