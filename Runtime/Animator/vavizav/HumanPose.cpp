/*
 * Clears, copies, mirrors, subtracts and layers humanoid poses, and looks up a foot's height in a
 * skeleton. Two walkers, ForEachXform and ForEachMuscle, carry most of the work: they visit the
 * root and goal transforms and the body and finger muscles, and a lambda decides what happens to
 * an element. Transforms arrive with their mask bit, which XformOf turns into the matching
 * transform of another pose. HumanPoseSub makes a delta against a reference, and HumanPoseAdd or
 * HumanPoseAdditiveLayer applies such a delta on the right of a base pose. Operations on a whole
 * HumanPose leave its goal weights, look-at fields and grab transforms as they were.
 */
#include "Runtime/Animator/vavizav/HumanPose.h"

#include <cmath>
#include <utility>
#include "Runtime/Animator/vavizav/AvatarConstant.h"

namespace vavizav
{
namespace human
{
    using math::float4;
    using math::xform;

    namespace
    {
        // The product of the two transforms, the rotation left as it comes.
        xform XformMul(const xform& a, const xform& b)
        {
            // b's translation is scaled by a before it is rotated by a, so b is read in a's local
            // frame and swapping the operands gives another result.
            return xform(a.t + math::quatRotate(a.q, a.s * b.t), math::quatMul(a.q, b.q), a.s * b.s);
        }

        // The xforms a pose's mask covers: the root, then the goals.
        template<class Pose, class Operation>
        void ForEachXform(Pose& pose, Operation&& operation)
        {
            // The bit goes along so that the operation can test a mask and fetch the same element
            // of another pose through XformOf.
            operation(pose.m_RootX, HumanPoseMask::kRootBit);
            for (int g = 0; g < kLastGoal; g++)
                operation(pose.m_GoalArray[g].m_X, HumanPoseMask::kFirstGoalBit + g);
        }

        // Calls operation(value, from) for the selected body and finger muscles. A null mask
        // selects every muscle, and a null input supplies 0 as from.
        template<class Operation>
        void ForEachMuscle(HumanPose& out, const HumanPose* in, const HumanPoseMask* mask, Operation&& operation)
        {
            for (int m = 0; m < kBodyMuscleCount; m++)
            {
                if (mask == nullptr || mask->Test(HumanPoseMask::kFirstMuscleBit + m))
                    operation(out.m_DoFArray[m], in != nullptr ? in->m_DoFArray[m] : 0.0f);
            }
            // One bit stands for all the fingers of a hand, unlike the body muscles with a bit
            // each, so it is tested once before the loop.
            const bool left = mask == nullptr || mask->Test(HumanPoseMask::kLeftHandBit);
            const bool right = mask == nullptr || mask->Test(HumanPoseMask::kRightHandBit);
            for (int m = 0; m < kHandMuscleCount; m++)
            {
                if (left)
                    operation(out.m_LeftHandPose.m_DoFArray[m], in != nullptr ? in->m_LeftHandPose.m_DoFArray[m] : 0.0f);
                if (right)
                    operation(out.m_RightHandPose.m_DoFArray[m], in != nullptr ? in->m_RightHandPose.m_DoFArray[m] : 0.0f);
            }
        }

        // Inverse of the numbering in ForEachXform: bit 55, for example, gives goal 55 - 53 = 2.
        // The bit must be the root's or one of the four goals'; another value would index outside
        // m_GoalArray.
        const xform& XformOf(const HumanPose& pose, int bit)
        {
            return bit == HumanPoseMask::kRootBit ? pose.m_RootX : pose.m_GoalArray[bit - HumanPoseMask::kFirstGoalBit].m_X;
        }

        // The left-right reflection of a rotation.
        float4 MirrorRotation(const float4& q) { return float4(q.x, -q.y, -q.z, q.w); }

        // out = a + sign b over the muscles and finger muscles; out may be a or b.
        void CombineMuscles(HumanPose& out, const HumanPose& a, const HumanPose& b, float sign)
        {
            // An element is read and written in the same step and no other element depends on it,
            // which is what lets out alias an input.
            for (int m = 0; m < kBodyMuscleCount; m++)
                out.m_DoFArray[m] = a.m_DoFArray[m] + sign * b.m_DoFArray[m];
            for (int m = 0; m < kHandMuscleCount; m++)
            {
                out.m_LeftHandPose.m_DoFArray[m] = a.m_LeftHandPose.m_DoFArray[m] + sign * b.m_LeftHandPose.m_DoFArray[m];
                out.m_RightHandPose.m_DoFArray[m] = a.m_RightHandPose.m_DoFArray[m] + sign * b.m_RightHandPose.m_DoFArray[m];
            }
        }

        // Factors for body muscles 0 to 17, which have no partner on the other side: -1 reverses a
        // muscle under mirroring, 1 keeps it.
        const float kMirrorSigns[18] = { 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1 };
    }

    void HandPoseReset(HandPose& pose)
    {
        pose.m_GrabX = xform();
        for (float& value : pose.m_DoFArray)
            value = 0.0f;
        pose.m_Override = pose.m_CloseOpen = pose.m_InOut = pose.m_Grab = 0.0f;
    }

    void HumanPoseMaskSetFull(HumanPoseMask& mask)
    {
        mask.word0 = 0xffffffffu;
        // Bits from 32 up live in word1, so 59 - 32 = 27 low bits are set, giving 0x07ffffff. The
        // five bits above stay clear.
        mask.word1 = (1u << (HumanPoseMask::kBitCount - 32)) - 1u;
    }

    bool HumanPoseMaskIsFull(const HumanPoseMask& mask)
    {
        HumanPoseMask full;
        HumanPoseMaskSetFull(full);
        // Comparing only the bits a full mask has makes stray bits above 58 irrelevant to the
        // answer.
        return (mask.word0 & full.word0) == full.word0 && (mask.word1 & full.word1) == full.word1;
    }

    bool HumanPoseMaskHasLegs(const HumanPoseMask& mask)
    {
        // Muscle m sits at bit m + 1, so muscles 18 to 33 are bits 19 to 34.
        for (int bit = HumanPoseMask::kFirstMuscleBit + 18; bit <= HumanPoseMask::kFirstMuscleBit + 33; bit++)
        {
            if (!mask.Test(bit))
                return false;
        }
        return true;
    }

    float4 GetGoalOrientationOffset(int32_t goal)
    {
        // Indexed in the order of the goal enum, with the two feet sharing one rotation. A goal
        // outside the table gets the identity.
        static const float4 offsets[kLastGoal] = {
            float4(0.5f, -0.5f, 0.5f, 0.5f),
            float4(0.5f, -0.5f, 0.5f, 0.5f),
            float4(0.707107f, 0.0f, 0.707107f, 0.0f),
            float4(0.0f, 0.707107f, 0.0f, 0.707107f),
        };
        return goal >= 0 && goal < kLastGoal ? offsets[goal] : math::quatIdentity();
    }

    void HumanPoseClear(HumanPose& pose)
    {
        ForEachXform(pose, [](xform& x, int) { x = xform(); });
        ForEachMuscle(pose, nullptr, nullptr, [](float& value, float) { value = 0.0f; });
    }

    void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
    {
        if (!musclesOnly)
            ForEachXform(destination, [&](xform& x, int bit) { x = XformOf(source, bit); });
        // The fingers go with the body muscles here, so musclesOnly leaves out just the root and
        // the goals.
        ForEachMuscle(destination, &source, nullptr, [](float& value, float from) { value = from; });
    }

    void HumanPoseMaskCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
    {
        // With every bit set the masked walk below would give the same result, so the plain copy
        // spares the tests.
        if (HumanPoseMaskIsFull(mask))
        {
            HumanPoseCopy(destination, source, false);
            return;
        }
        // An unselected element is reset to identity or 0 instead of keeping the destination's
        // value, which is how this differs from the layer functions.
        ForEachXform(destination, [&](xform& x, int bit) { x = mask.Test(bit) ? XformOf(source, bit) : xform(); });
        for (int m = 0; m < kBodyMuscleCount; m++)
            destination.m_DoFArray[m] = mask.Test(HumanPoseMask::kFirstMuscleBit + m) ? source.m_DoFArray[m] : 0.0f;
        const bool left = mask.Test(HumanPoseMask::kLeftHandBit);
        const bool right = mask.Test(HumanPoseMask::kRightHandBit);
        for (int m = 0; m < kHandMuscleCount; m++)
        {
            destination.m_LeftHandPose.m_DoFArray[m] = left ? source.m_LeftHandPose.m_DoFArray[m] : 0.0f;
            destination.m_RightHandPose.m_DoFArray[m] = right ? source.m_RightHandPose.m_DoFArray[m] : 0.0f;
        }
    }

    void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
    {
        // Order matters for transforms: b is applied in a's frame. To undo HumanPoseSub(delta, p,
        // r), pass r as a and delta as b.
        ForEachXform(out, [&](xform& x, int bit) { x = XformOf(a, bit) * XformOf(b, bit); });
        CombineMuscles(out, a, b, 1.0f);
    }

    void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
    {
        ForEachXform(out, [&](xform& x, int bit) {
            const xform& from = XformOf(a, bit);
            const xform& reference = XformOf(b, bit);
            const float4 conj = math::quatConj(reference.q);
            // The offset is turned into the reference's frame, so that adding it to the reference
            // rotates it back. Scale takes no part in the difference: the delta's scale is 1
            // whatever the inputs hold.
            x = xform(math::quatRotate(conj, from.t - reference.t), math::normalize(math::quatMul(conj, from.q)), float4(1.0f));
        });
        CombineMuscles(out, a, b, -1.0f);
    }

    void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight)
    {
        ForEachXform(out, [&](xform& x, int bit) { x = math::xformWeight(XformOf(in, bit), weight); });
        ForEachMuscle(out, &in, nullptr, [weight](float& value, float from) { value = weight * from; });
    }

    void HumanPoseMirror(HumanPose& pose)
    {
        // The reflection is across the plane x = 0: positions negate x, and rotations negate y and
        // z.
        pose.m_RootX.t.x = -pose.m_RootX.t.x;
        pose.m_RootX.q = MirrorRotation(pose.m_RootX.q);

        // Half turns about y for feet and about z for hands, multiplied on the right of the
        // reflected goal rotation. Reflecting either one gives its inverse, so a second mirroring
        // cancels the turn and restores the goal.
        const float4 footTurn(0.0f, 1.0f, 0.0f, 0.0f);
        const float4 handTurn(0.0f, 0.0f, 1.0f, 0.0f);
        // The results are gathered here first, because a slot reads its partner; writing in place
        // would make the right goal mirror an already mirrored left one.
        xform goals[kLastGoal];
        for (int g = 0; g < kLastGoal; g++)
        {
            // Flipping the lowest bit pairs 0 with 1 and 2 with 3, left with right.
            const xform& partner = pose.m_GoalArray[g ^ 1].m_X;
            goals[g] = xform(float4(-partner.t.x, partner.t.y, partner.t.z, partner.t.w),
                             math::quatMul(MirrorRotation(partner.q), g < kLeftHandGoal ? footTurn : handTurn), partner.s);
        }
        for (int g = 0; g < kLastGoal; g++)
            pose.m_GoalArray[g].m_X = goals[g];

        for (int m = 0; m < kHandMuscleCount; m++)
            std::swap(pose.m_LeftHandPose.m_DoFArray[m], pose.m_RightHandPose.m_DoFArray[m]);
        for (int m = 0; m < 18; m++)
            pose.m_DoFArray[m] *= kMirrorSigns[m];
        // Muscles 18 to 25 trade places with 26 to 33, and below 34 to 42 with 43 to 51. Paired
        // muscles keep their sign.
        for (int m = 18; m < 26; m++)
            std::swap(pose.m_DoFArray[m], pose.m_DoFArray[m + 8]);
        for (int m = 34; m < 43; m++)
            std::swap(pose.m_DoFArray[m], pose.m_DoFArray[m + 9]);
    }

    void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count)
    {
        // The weights are used as given, without being normalised. With count 0 the result is the
        // identity and zero muscles.
        float total = 0.0f;
        for (uint32_t k = 0; k < count; k++)
            total += weights[k];
        ForEachXform(out, [&](xform& x, int bit) {
            float4 t(0.0f), q(0.0f), s(1.0f);
            for (uint32_t k = 0; k < count; k++)
            {
                const xform& in = XformOf(*poses[k], bit);
                const float w = weights[k];
                t = t + in.t * w;
                // q and -q are the same rotation, so an input on the far side of the running sum
                // is subtracted; otherwise opposite signs would cancel out. The outcome can depend
                // on the order of the poses.
                q = math::dot(q, in.q) < 0.0f ? q - in.q * w : q + in.q * w;
                // Scales combine as a weighted product that keeps signs: 2 and -2 at 0.5 each give
                // -2, while -2 twice gives 2.
                s = s * math::signedPow(in.s, w);
            }
            // What the weights leave out goes to the identity rotation.
            if (total < 1.0f)
                q.w += 1.0f - total;
            x = xform(t, math::normalize(q), s);
        });
        // The muscles are summed in place and must start from 0. Therefore out may not be one of
        // the input poses: its muscles would be gone before they are read.
        ForEachMuscle(out, nullptr, nullptr, [](float& value, float) { value = 0.0f; });
        for (uint32_t k = 0; k < count; k++)
        {
            const float w = weights[k];
            ForEachMuscle(out, poses[k], nullptr, [w](float& value, float from) { value += w * from; });
        }
    }

    void HumanPoseOverrideLayer(HumanPose& out, const HumanPose& layer, float weight, const HumanPoseMask& mask)
    {
        if (weight <= 0.0f)
            return;
        // At full weight the layer is copied exactly, with no sign flip, normalising or rounding.
        const bool full = weight >= 1.0f;
        ForEachXform(out, [&](xform& x, int bit) {
            if (!mask.Test(bit))
                return;
            const xform& l = XformOf(layer, bit);
            if (full)
            {
                x = l;
                return;
            }
            x.t = x.t + (l.t - x.t) * weight;
            // Taking the layer's rotation on the same side as the output's makes the interpolation
            // go the short way round.
            const float4 q = math::dot(x.q, l.q) < 0.0f ? -l.q : l.q;
            x.q = math::normalize(x.q + (q - x.q) * weight);
            // Magnitudes interpolate geometrically, so 1 towards 4 at weight 0.5 gives 2. The sign
            // cannot be interpolated; it switches to the layer's above one half.
            x.s = math::copySign(math::pow(math::abs(x.s), 1.0f - weight) * math::pow(math::abs(l.s), weight), weight > 0.5f ? l.s : x.s);
        });
        ForEachMuscle(out, &layer, &mask, [&](float& value, float from) { value = full ? from : value + weight * (from - value); });
    }

    void HumanPoseAdditiveLayer(HumanPose& out, const HumanPose& layer, float weight, const HumanPoseMask& mask)
    {
        if (weight <= 0.0f)
            return;
        ForEachXform(out, [&](xform& x, int bit) {
            // The layer is a delta, weighted towards identity and multiplied on the right, so its
            // translation follows the rotation the pose already has. Weights above 1 are not
            // clamped and exaggerate it.
            if (mask.Test(bit))
                x = XformMul(x, math::xformWeight(XformOf(layer, bit), weight));
        });
        ForEachMuscle(out, &layer, &mask, [weight](float& value, float from) { value += weight * from; });
    }

    float HumanGetFootBottomHeight(const Human* human, bool left)
    {
        if (human == nullptr || human->m_Skeleton.IsNull())
            return 0.0f;
        const skeleton::Skeleton& skeleton = *human->m_Skeleton;
        // The lookup runs from human bone to skeleton node to axes entry, and a missing or
        // out-of-range link ends it with 0. Negative indices are rejected before the cast, which
        // would turn them into huge unsigned numbers.
        const int32_t node = human->m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
        if (node < 0 || static_cast<uint32_t>(node) >= skeleton.m_Count)
            return 0.0f;
        const int32_t axes = skeleton.m_Node[node].m_AxesId;
        return axes >= 0 && static_cast<uint32_t>(axes) < skeleton.m_AxesCount ? skeleton.m_AxesArray[axes].m_Length : 0.0f;
    }
}
}
