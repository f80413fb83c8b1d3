/*
 * Turns a posed skeleton towards the look-at target and the limb goals of a human pose.
 * HumanSolveIK runs the look-at first, then the position goals, then the rotation goals, because
 * bones moved by one step carry the limbs of the next. The steps share one local and one global
 * pose. A turn rewrites a bone's rotation in both but leaves the global transforms below it out of
 * date, so a chain is derived again from the local pose before it is read. Afterwards the local
 * pose holds the result, while parts of the global pose can lag behind.
 */
#include "Runtime/Animator/vavizav/HumanIK.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animator/vavizav/Human.h"
#include "Runtime/Animator/vavizav/HumanGoalRotation.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace vavizav
{
namespace human
{
    using math::float4;
    using math::xform;

    namespace
    {
        float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

        // The root as x times its reciprocal root. Zero is answered apart, since the product there
        // would be 0 times infinity, a NaN.
        float RootOfProduct(float x) { return x == 0.0f ? 0.0f : x * math::rsqrt(x); }

        // The shortest arc from u to v, or false where it is not defined (a zero vector).
        bool ShortestArc(float4& out, const float4& u, const float4& v)
        {
            // The cross product has length |u||v| sin and w becomes |u||v| (1 + cos), which
            // normalises to the half-angle quaternion, so the inputs need no unit length. For u =
            // (1, 0, 0) and v = (0, 1, 0) this is (0, 0, 1, 1), then (0, 0, 0.707, 0.707): 90
            // degrees about z.
            float4 arc = math::cross(u, v);
            arc.w = math::dot(u, v) + RootOfProduct(math::dot(u, u) * math::dot(v, v));
            // Opposite vectors also end here when the sum cancels to zero. The negated comparison
            // turns down a NaN as well.
            if (!(math::dot(arc, arc) > 0.0f))
                return false;
            out = math::normalize(arc);
            return true;
        }

        struct LookAt
        {
            const Human* human;
            const skeleton::Skeleton* skeleton;
            skeleton::SkeletonPose* local;
            skeleton::SkeletonPose* global;

            int32_t Node(int32_t bone) const { return human->m_HumanBoneIndex[bone]; }

            float4 HeadFrame() const
            {
                float4 g;
                HumanGoalFrameRotation(g, human, Node(kHead), global->m_X[Node(kHead)].q);
                return g;
            }

            // The eye midpoint from the head's current global transform, or the head's position.
            float4 EyePoint() const
            {
                const xform& head = global->m_X[Node(kHead)];
                const int32_t left = Node(kLeftEye), right = Node(kRightEye);
                if (left < 0 || right < 0)
                    return head.t;
                const skeleton::SkeletonPose& reference = *human->m_SkeletonPose;
                const float4 mid = (reference.m_X[left].t + reference.m_X[right].t) * 0.5f;
                return head.t + math::quatRotate(head.q, head.s * mid);
            }

            // The delta acts in global space, hence its place on the left of the product. This one
            // node is converted back to local against its parent's global transform, so the parent
            // must be current before the call, and the nodes below are stale after it.
            void Turn(int32_t node, const float4& P, const float4& G, const float4& axis, const float4& target, float weight)
            {
                float4 delta;
                LookAtRotationDelta(delta, global->m_X[node].t, P, G, axis, target, float4(weight));
                global->m_X[node].q = math::normalize(math::quatMul(delta, global->m_X[node].q));
                skeleton::SkeletonPoseChainGlobalToLocalRotation(skeleton, global, local, node, node);
            }
        };
    }

    void LookAtRotationDelta(float4& out, const float4& p, const float4& P, const float4& G, const float4& axis, const float4& target,
                             const float4& weight)
    {
        const float d = math::length(target - P);
        const float4 look = P - math::quatRotate(G, axis * d);
        float4 arc;
        if (!ShortestArc(arc, look - p, target - p))
        {
            out = math::quatIdentity();
            return;
        }
        // Scaling xyz and keeping w shortens the turn about the same axis, though not in
        // proportion to the angle: at weight 0.5 the 90 degree arc (0, 0, 0.707, 0.707) becomes
        // (0, 0, 0.447, 0.894), about 53 degrees.
        out = math::normalize(float4(weight.z * arc.x, weight.z * arc.y, weight.z * arc.z, arc.w));
    }

    float LookAtClampCosine(float c)
    {
        return cosf((1.0f - c) * 180.0f * 0.017453292f * 0.5f);
    }

    void HumanLookAt(const Human* human, float4& target, const float4& weights, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
    {
        LookAt look{ human, human->m_Skeleton.Get(), local, global };
        const float c = Clamp01(weights.x), b = Clamp01(weights.y), h = Clamp01(weights.z), e = Clamp01(weights.w);
        const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
        const int32_t spine = look.Node(kSpine), chest = look.Node(kChest), neck = look.Node(kNeck), head = look.Node(kHead);

        if (c > 0.0f)
        {
            const float4 G = look.HeadFrame();
            const float4 C = look.EyePoint();
            const float4 toTarget = target - C;
            const float d = math::length(toTarget);
            const float4 V = -math::quatRotate(G, float4(0.0f, d, 0.0f, 0.0f));
            float4 q;
            if (ShortestArc(q, V, toTarget))
            {
                if (q.w < 0.0f)
                    q = -q;
                const float F = LookAtClampCosine(c);
                if (F > q.w)
                {
                    const float r = q.w * math::recip(F);
                    // At the limit r is 1 and qc equals q, so the target does not jump. Past it qc
                    // is not a unit quaternion: with q.w = 0.707 and F = 1, r is 0.707, the xyz
                    // part has length 0.5 and w is 1, so the target's distance from C can change
                    // too.
                    const float4 qc(q.x * r, q.y * r, q.z * r, 1.0f + q.w - r);
                    target = C + math::quatRotate(qc, V);
                }
            }
        }

        if (b > 0.0f)
        {
            // With a chest the spine takes half the weight, and the chest then turns by the full b
            // from where the spine has brought it.
            look.Turn(spine, global->m_X[head].t, look.HeadFrame(), up, target, chest >= 0 ? 0.5f * b : b);
            if (chest >= 0)
            {
                skeleton::SkeletonPoseChainLocalToGlobal(look.skeleton, local, global, head, spine);
                look.Turn(chest, global->m_X[head].t, look.HeadFrame(), up, target, b);
            }
        }

        if (h > 0.0f)
        {
            skeleton::SkeletonPoseChainLocalToGlobal(look.skeleton, local, global, head, spine);
            if (neck >= 0)
                look.Turn(neck, look.EyePoint(), look.HeadFrame(), up, target, 0.5f * h);
            for (int pass = 0; pass < 3; pass++)
            {
                // Turning the head also moves the eye point, so the turn is repeated from the new
                // one. Each pass weighs h squared, 0.25 for h = 0.5.
                look.Turn(head, look.EyePoint(), look.HeadFrame(), up, target, h * h);
                skeleton::SkeletonPoseChainLocalToGlobal(look.skeleton, local, global, head, head);
            }
        }

        if (e > 0.0f)
        {
            for (int32_t bone : { int32_t(kLeftEye), int32_t(kRightEye) })
            {
                const int32_t k = look.Node(bone);
                if (k < 0)
                    continue;
                skeleton::SkeletonPoseChainLocalToGlobal(look.skeleton, local, global, k, spine);
                float4 G;
                HumanGoalFrameRotation(G, human, k, global->m_X[k].q);
                const float4 p = global->m_X[k].t;
                look.Turn(k, p, G, float4(-1.0f, 0.0f, 0.0f, 0.0f), target, e);
            }
        }
    }

    bool HumanGlobalMatchesLocalAtHips(const Human* human, const skeleton::SkeletonPose* local, const skeleton::SkeletonPose* global)
    {
        const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
        const int32_t hips = human->m_HumanBoneIndex[kHips];
        xform chain = local->m_X[hips];
        for (int32_t n = skeleton->m_Node[hips].m_ParentId; n >= 0; n = skeleton->m_Node[n].m_ParentId)
            chain = local->m_X[n] * chain;
        const xform& stored = global->m_X[hips];
        const float4 dt = stored.t - chain.t;
        const float tolerance = 1e-4f * (1.0f + math::length(chain.t));
        // The absolute dot accepts q and -q as one rotation. The limits are about half a degree of
        // turn and, for hips 1 unit from the origin, 0.0002 units of offset. Scale is not
        // compared.
        return math::length(dt) <= tolerance && std::fabs(math::dot(stored.q, chain.q)) >= 1.0f - 1e-5f;
    }

    void HumanSolveIK(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global,
                      skeleton::SkeletonPose* scratch)
    {
        const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
        const int32_t hips = human->m_HumanBoneIndex[kHips];
#ifndef NDEBUG
        if (!HumanGlobalMatchesLocalAtHips(human, local, global))
            AssertString("HumanSolveIK: the global pose does not match the local pose; derive it first");
#endif
        float4 target = pose.m_LookAtPosition;
        target.w = 0.0f;
        HumanLookAt(human, target, pose.m_LookAtWeight, local, global);

        for (int32_t i = 0; i < kLastGoal; i++)
        {
            const HumanGoal& goal = pose.m_GoalArray[i];
            const float w = goal.m_WeightT;
            if (!(w > 0.0f))
                continue;
            const int32_t end = human->m_HumanBoneIndex[HumanLimbGoalTable[i][0]];
            const int32_t upper = human->m_HumanBoneIndex[HumanLimbGoalTable[i][1]];
            const int32_t lower = human->m_HumanBoneIndex[HumanLimbGoalTable[i][2]];
            skeleton::SkeletonPoseChainLocalToGlobal(skeleton, local, global, end, hips);
            const float wc = Clamp01(w);
            const float4 endPosition = global->m_X[end].t;
            // The stretch uses the clamped weight and TwoBoneSolve the given one. At w = 1.5 the
            // stretch aims at the goal itself, while the solve still receives 1.5.
            const float4 stretchTarget = endPosition + (goal.m_X.t - endPosition) * wc;
            const float stretch = wc * (i < kLeftHandGoal ? human->m_LegStretch : human->m_ArmStretch);
            skeleton::LimbStretch(skeleton, upper, lower, end, stretchTarget, float4(stretch), local, global);
            skeleton::SkeletonPoseChainLocalToGlobal(skeleton, local, global, end, upper);
            skeleton::TwoBoneSolve(skeleton, upper, lower, end, goal.m_X.t, w, local, global);
        }

        // Rotation goals wait for all position goals, because bending a limb also turns its end
        // bone and would undo a rotation set earlier.
        for (int32_t i = 0; i < kLastGoal; i++)
        {
            const HumanGoal& goal = pose.m_GoalArray[i];
            const float wr = goal.m_WeightR;
            if (!(wr > 0.0f))
                continue;
            const int32_t end = human->m_HumanBoneIndex[HumanLimbGoalTable[i][3]];
            skeleton::SkeletonPoseChainLocalToGlobal(skeleton, local, global, end, hips);
            float4 current;
            HumanGoalFrameRotation(current, human, end, global->m_X[end].q);
            // Without the sign, a goal stored as -current would blend at weight 0.5 to current - 2
            // * current * 0.5, a zero quaternion. With s = -1 it blends to current itself.
            const float s = std::copysign(1.0f, math::dot(current, goal.m_X.q));
            const float4 blended = math::normalize(current + (goal.m_X.q * s - current) * Clamp01(wr));
            float4 wanted;
            HumanBoneFromGoalRotation(wanted, human, end, blended);
            HumanSetGoalRotation(human, wanted, i, local, global, scratch);
        }
    }
}
}
