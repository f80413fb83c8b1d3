/*
 * Applies each operation to a MotionState through pointers to its transform members, so the choice
 * of parts is made in one place. Copy, blend and both layer functions build a Parts from their
 * flags and mask, then hand ForEachTransform a lambda that treats one transform. The gravity
 * weight is a plain float outside those lists, so each of them handles it separately whenever the
 * root part is selected. BlendMotionStates builds a fresh result from several sources, while the
 * layer functions change a destination that must already hold a valid pose.
 */
#include "Runtime/Animator/vavizav/MotionState.h"

#include <algorithm>

namespace vavizav
{
namespace animation
{
    using math::float4;
    using math::xform;

    namespace
    {
        using Member = xform MotionState::*;

        // These four lists decide which transforms an operation reaches. A transform added to
        // MotionState needs an entry in one of them and in the clearing loop of BlendMotionStates,
        // or copies and layers will leave it stale.
        const Member kRootPart[] = { &MotionState::m_DX };
        const Member kMotionPart[] = { &MotionState::m_MotionX, &MotionState::m_MotionStartX, &MotionState::m_MotionStopX };
        const Member kFeetPart[] = { &MotionState::m_PrevRootX, &MotionState::m_PrevLeftFootX, &MotionState::m_PrevRightFootX };
        const Member kTargetPart[] = { &MotionState::m_TargetX };

        struct Parts
        {
            bool root, motion, feet, target;

            // Motion flag 2 with human flag 0 gives root alone, and motion flag 1 adds the motion
            // part. Human flag 1 with the root bit gives root and target even when the motion flag
            // is 0. A human flag other than 1 selects nothing, whatever the mask holds.
            Parts(int32_t motionFlag, int32_t humanFlag, const human::HumanPoseMask& mask)
                : root(motionFlag != 0 || (humanFlag == 1 && mask.Test(human::HumanPoseMask::kRootBit)))
                , motion(motionFlag == 1)
                , feet(humanFlag == 1 && human::HumanPoseMaskHasLegs(mask))
                , target(humanFlag == 1 && mask.Test(human::HumanPoseMask::kRootBit))
            {
            }

            // Calls apply(member) for every selected transform; the parts are tested once each.
            template<class Apply>
            void ForEachTransform(Apply&& apply) const
            {
                if (root)
                    for (Member m : kRootPart)
                        apply(m);
                if (motion)
                    for (Member m : kMotionPart)
                        apply(m);
                if (feet)
                    for (Member m : kFeetPart)
                        apply(m);
                if (target)
                    for (Member m : kTargetPart)
                        apply(m);
            }
        };

        // q and -q are the same rotation, but summing them cancels. A zero reference gives a dot
        // of 0 and leaves q alone, so in a running sum the first source with weight sets the
        // hemisphere for the rest.
        float4 Hemisphere(const float4& reference, const float4& q) { return math::dot(reference, q) < 0.0f ? -q : q; }
    }

    void ResetMotionState(MotionState& state)
    {
        // A default-constructed transform is the identity, unlike the zero quaternion that
        // BlendMotionStates clears to.
        state = MotionState();
    }

    void CopyMotionState(MotionState& destination, const MotionState& source, int32_t motion, int32_t human, const human::HumanPoseMask& mask)
    {
        const Parts parts(motion, human, mask);
        parts.ForEachTransform([&](Member m) { destination.*m = source.*m; });
        if (parts.root)
            destination.m_GravityWeight = source.m_GravityWeight;
    }

    void BlendMotionStates(MotionState& destination, const MotionState* const* sources, const float* weights, uint32_t count, int32_t motion,
                           int32_t human, const human::HumanPoseMask& mask)
    {
        // The rotation starts at zero, not at the identity, because the loop below accumulates
        // into it. Clearing happens before the sources are read, so the destination must not be
        // one of them.
        const xform cleared(float4(0.0f), float4(0.0f), float4(1.0f));
        for (Member m : { &MotionState::m_DX, &MotionState::m_MotionX, &MotionState::m_MotionStartX, &MotionState::m_MotionStopX,
                          &MotionState::m_PrevRootX, &MotionState::m_PrevLeftFootX, &MotionState::m_PrevRightFootX, &MotionState::m_TargetX })
            destination.*m = cleared;
        destination.m_GravityWeight = 0.0f;

        float sum = 0.0f;
        for (uint32_t i = 0; i < count; i++)
            sum += weights[i];
        // The share of weight the sources leave unused: weights 0.3 and 0.2 give 0.5. A sum above
        // 1 gives 0 instead of a negative share.
        const float towardIdentity = std::min(std::max(1.0f - sum, 0.0f), 1.0f);
        const Parts parts(motion, human, mask);
        parts.ForEachTransform([&](Member m) {
            xform& out = destination.*m;
            for (uint32_t i = 0; i < count; i++)
            {
                const xform& x = sources[i]->*m;
                out.t = out.t + x.t * weights[i];
                out.q = out.q + Hemisphere(out.q, x.q) * weights[i];
            }
            // Adding to w blends in the identity (0, 0, 0, 1). With all weights zero it is the
            // only contribution, so normalize gets a unit quaternion and not a zero one.
            out.q.w += towardIdentity;
            out.q = math::normalize(out.q);
            // Source scales take no part in this blend: inputs scaled 2 and 3 still give 1.
            out.s = float4(1.0f);
        });
        // Gravity is a true average, divided by the sum, whereas translation is not. One source
        // with gravity 1 at weight 0.5 gives 0.5 / 0.5 = 1 but half its translation. A zero sum
        // skips the division and keeps the 0 set above.
        if (parts.root && sum > 0.0f)
        {
            float gravity = 0.0f;
            for (uint32_t i = 0; i < count; i++)
                gravity += weights[i] * sources[i]->m_GravityWeight;
            destination.m_GravityWeight = gravity / sum;
        }
    }

    void AddMotionStateLayer(MotionState& destination, const MotionState& source, float weight, int32_t motion, int32_t human,
                             const human::HumanPoseMask& mask)
    {
        const Parts parts(motion, human, mask);
        parts.ForEachTransform([&](Member m) {
            const xform& s = source.*m;
            const xform weighted(s.t * weight, math::quatWeight(s.q, weight), math::signedPow(s.s, weight));
            // The weighted source multiplies from the right, so its translation is turned by the
            // destination's rotation. Swapping the operands would apply the layer in the outer
            // space instead.
            destination.*m = destination.*m * weighted;
        });
        if (parts.root)
            destination.m_GravityWeight = destination.m_GravityWeight + weight * source.m_GravityWeight;
    }

    void BlendMotionStateLayer(MotionState& destination, const MotionState& source, float weight, int32_t motion, int32_t human,
                               const human::HumanPoseMask& mask)
    {
        // Full weight copies the values exactly, without rounding, and keeps larger weights from
        // extrapolating past the source.
        if (weight >= 1.0f)
        {
            CopyMotionState(destination, source, motion, human, mask);
            return;
        }
        const Parts parts(motion, human, mask);
        parts.ForEachTransform([&](Member m) {
            xform& d = destination.*m;
            const xform& s = source.*m;
            d.t = d.t + (s.t - d.t) * weight;
            d.q = math::normalize(d.q + (Hemisphere(d.q, s.q) - d.q) * weight);
            // Magnitudes blend geometrically: 4 toward 1 at weight 0.5 gives 2 * 1 = 2. Signs
            // cannot be blended by powers, so one side supplies them; at exactly 0.5 that is still
            // the destination.
            const float4 magnitude = math::pow(math::abs(d.s), 1.0f - weight) * math::pow(math::abs(s.s), weight);
            d.s = math::copySign(magnitude, weight > 0.5f ? s.s : d.s);
        });
        if (parts.root)
            destination.m_GravityWeight = destination.m_GravityWeight + (source.m_GravityWeight - destination.m_GravityWeight) * weight;
    }

    void XformMulInverse(xform& out, const xform& a, const xform& b)
    {
        // The conjugate equals the inverse only for a unit quaternion, and each scale component of
        // b must be nonzero. With b translated by 4, scaled by 2 and not rotated, the inverse has
        // translation -(0.5 * 4) = -2 and scale 0.5.
        const float4 inverseScale = math::recip(b.s);
        const float4 conjugate = math::quatConj(b.q);
        const xform inverse(-(inverseScale * math::quatRotate(conjugate, b.t)), conjugate, inverseScale);
        out = a * inverse;
    }
}
}
