/*
 * Checks the pose operations on poses whose elements differ from one another, so that a swapped,
 * skipped or wrongly masked element shows up. VariedPose builds such poses from a seed, FullMask
 * gives a mask to take bits out of, and ExpectSamePose compares two poses. Where an operation
 * merely copies, swaps or changes signs, the expected values are matched exactly; where it
 * multiplies or normalises, mostly with a small tolerance. The last test builds a small skeleton
 * by hand for the foot height lookup.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/HumanPose.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::human;
using vavizav::math::float4;
using vavizav::math::xform;
using VavizavChecks::ExpectNear;

namespace
{
    // A pose with every element set apart from the others.
    HumanPose VariedPose(float seed)
    {
        HumanPose pose;
        // Scales are 1 here, so tests that care about scale set their own.
        pose.m_RootX = xform(float4(seed, 2.0f * seed, -seed, 0.0f), math::normalize(float4(0.1f * seed, 0.3f, -0.2f, 1.0f)), float4(1.0f));
        for (int g = 0; g < kLastGoal; g++)
        {
            const float f = seed + float(g);
            pose.m_GoalArray[g].m_X = xform(float4(f, -f, 0.5f * f, 0.0f), math::normalize(float4(0.2f, -0.1f * f, 0.4f, 0.8f)), float4(1.0f));
            // Runs from 0.1 in slot 0 to 0.4 in slot 3, so weights that moved to another slot
            // would be noticed.
            pose.m_GoalArray[g].m_WeightT = 0.1f * float(g + 1);
        }
        for (int m = 0; m < kBodyMuscleCount; m++)
            pose.m_DoFArray[m] = seed * 0.01f * float(m + 1);
        for (int m = 0; m < kHandMuscleCount; m++)
        {
            pose.m_LeftHandPose.m_DoFArray[m] = seed * 0.02f * float(m + 1);
            // Opposite sign and another factor than the left hand, so that the two hands cannot be
            // mistaken for each other.
            pose.m_RightHandPose.m_DoFArray[m] = -seed * 0.03f * float(m + 1);
        }
        return pose;
    }

    // Compares the root, goals, body muscles and fingers within the tolerance, and m_WeightT
    // exactly. The look-at fields, m_WeightR and the grab data are not compared.
    void ExpectSamePose(const HumanPose& a, const HumanPose& b, float tolerance)
    {
        ExpectNear(a.m_RootX, b.m_RootX, tolerance, "root");
        for (int g = 0; g < kLastGoal; g++)
        {
            ExpectNear(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, tolerance, "goal");
            EXPECT_EQ(a.m_GoalArray[g].m_WeightT, b.m_GoalArray[g].m_WeightT) << g;
        }
        for (int m = 0; m < kBodyMuscleCount; m++)
            EXPECT_NEAR(a.m_DoFArray[m], b.m_DoFArray[m], tolerance) << m;
        for (int m = 0; m < kHandMuscleCount; m++)
        {
            EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[m], b.m_LeftHandPose.m_DoFArray[m], tolerance) << m;
            EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[m], b.m_RightHandPose.m_DoFArray[m], tolerance) << m;
        }
    }

    HumanPoseMask FullMask()
    {
        HumanPoseMask mask;
        HumanPoseMaskSetFull(mask);
        return mask;
    }
}

TEST(HumanPoseTest, ANewPoseIsIdentityAndMasksCoverFiftyNineBits)
{
    const HumanPose pose;
    ExpectNear(xform(), pose.m_RootX, 0.0f, "root");
    ExpectNear(xform(), pose.m_GoalArray[3].m_X, 0.0f, "goal");
    ExpectNear(xform(), pose.m_LeftHandPose.m_GrabX, 0.0f, "grab");
    // 51 is the last of the 52 body muscles, so the zero fill is checked at its far end.
    EXPECT_EQ(0.0f, pose.m_DoFArray[51]);
    EXPECT_EQ(0.0f, pose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(0.0f, pose.m_LookAtWeight.w);

    const HumanPoseMask full = FullMask();
    EXPECT_EQ(0xffffffffu, full.word0);
    // 27 bits, for the mask bits 32 to 58.
    EXPECT_EQ(0x07ffffffu, full.word1);
    EXPECT_TRUE(HumanPoseMaskHasLegs(full));
    // The mask bits of leg muscles 18 to 33. Taking out a single one must be enough to fail the
    // check, at both ends of the range too.
    for (int bit = 19; bit <= 34; bit++)
    {
        HumanPoseMask legs = full;
        legs.Set(bit, false);
        EXPECT_FALSE(HumanPoseMaskHasLegs(legs)) << bit;
    }
    HumanPoseMask arms = full;
    // Bit 35 is muscle 34, the first one past the legs, so losing it must not matter.
    arms.Set(35, false);
    EXPECT_TRUE(HumanPoseMaskHasLegs(arms));

    ExpectNear(float4(0.5f, -0.5f, 0.5f, 0.5f), GetGoalOrientationOffset(kRightFootGoal), 0.0f, "foot");
    ExpectNear(float4(0.707107f, 0.0f, 0.707107f, 0.0f), GetGoalOrientationOffset(kLeftHandGoal), 0.0f, "left hand");
    ExpectNear(float4(0.0f, 0.707107f, 0.0f, 0.707107f), GetGoalOrientationOffset(kRightHandGoal), 0.0f, "right hand");
}

TEST(HumanPoseTest, ClearCopyAndMaskCopyTouchOnlyWhatTheySay)
{
    const HumanPose source = VariedPose(2.0f);
    // Another seed than the source's, so an element left alone differs from a copied one.
    HumanPose copy = VariedPose(5.0f);
    // A marker value that must survive both copies below.
    copy.m_LookAtPosition = float4(7.0f);
    HumanPoseCopy(copy, source, true);
    EXPECT_EQ(source.m_DoFArray[10], copy.m_DoFArray[10]);
    EXPECT_EQ(source.m_RightHandPose.m_DoFArray[3], copy.m_RightHandPose.m_DoFArray[3]);
    EXPECT_NE(source.m_RootX.t.x, copy.m_RootX.t.x) << "muscles only";
    HumanPoseCopy(copy, source, false);
    ExpectNear(source.m_RootX, copy.m_RootX, 0.0f, "root");
    EXPECT_EQ(7.0f, copy.m_LookAtPosition.x);
    EXPECT_EQ(0.3f, copy.m_GoalArray[2].m_WeightT) << "goal weights are never copied";

    HumanPoseMask mask = FullMask();
    // Takes out one body muscle, one goal and one hand, so that each kind of mask bit is seen both
    // set and clear.
    mask.Set(HumanPoseMask::kFirstMuscleBit + 4, false);
    mask.Set(HumanPoseMask::kFirstGoalBit + 1, false);
    mask.Set(HumanPoseMask::kRightHandBit, false);
    // Starts from non-zero content; otherwise an element left alone would look the same as one
    // that was reset.
    HumanPose masked = VariedPose(5.0f);
    HumanPoseMaskCopy(masked, source, mask);
    EXPECT_EQ(0.0f, masked.m_DoFArray[4]) << "unmasked elements are reset";
    EXPECT_EQ(source.m_DoFArray[5], masked.m_DoFArray[5]);
    ExpectNear(xform(), masked.m_GoalArray[1].m_X, 0.0f, "unmasked goal");
    ExpectNear(source.m_GoalArray[2].m_X, masked.m_GoalArray[2].m_X, 0.0f, "masked goal");
    EXPECT_EQ(0.0f, masked.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(source.m_LeftHandPose.m_DoFArray[7], masked.m_LeftHandPose.m_DoFArray[7]);

    HumanPoseClear(masked);
    ExpectNear(xform(), masked.m_RootX, 0.0f, "cleared root");
    EXPECT_EQ(0.0f, masked.m_LeftHandPose.m_DoFArray[7]);
    // Clearing resets the goal's transform and not its weight.
    EXPECT_EQ(0.3f, masked.m_GoalArray[2].m_WeightT);
}

TEST(HumanPoseTest, SubThenAddGivesThePoseBack)
{
    const HumanPose p = VariedPose(1.5f);
    const HumanPose r = VariedPose(-0.5f);
    HumanPose delta;
    HumanPoseSub(delta, p, r);
    // Scale is left out of the difference, so exactly 1 is expected.
    ExpectNear(float4(1.0f), delta.m_RootX.s, 0.0f, "delta scale");
    HumanPose back;
    // The reference goes first: the delta is expressed in its frame, and the reversed order would
    // not lead back to p.
    HumanPoseAdd(back, r, delta);
    ExpectNear(p.m_RootX.t, back.m_RootX.t, 1e-5f, "root position");
    ExpectNear(p.m_RootX.q, back.m_RootX.q, 1e-5f, "root rotation");
    for (int g = 0; g < kLastGoal; g++)
    {
        ExpectNear(p.m_GoalArray[g].m_X.t, back.m_GoalArray[g].m_X.t, 1e-5f, "goal position");
        ExpectNear(p.m_GoalArray[g].m_X.q, back.m_GoalArray[g].m_X.q, 1e-5f, "goal rotation");
    }
    // For muscle 0 the delta is 0.015 - (-0.005) = 0.02, and -0.005 + 0.02 gives 0.015 again, up
    // to float rounding.
    for (int m = 0; m < kBodyMuscleCount; m++)
        EXPECT_FLOAT_EQ(p.m_DoFArray[m], back.m_DoFArray[m]) << m;

    HumanPose weighted;
    HumanPoseWeight(weighted, p, 0.5f);
    EXPECT_FLOAT_EQ(0.5f * p.m_DoFArray[9], weighted.m_DoFArray[9]);
    ExpectNear(p.m_RootX.t * 0.5f, weighted.m_RootX.t, 0.0f, "weighted position");
    ExpectNear(math::quatWeight(p.m_RootX.q, 0.5f), weighted.m_RootX.q, 1e-6f, "weighted rotation");
}

TEST(HumanPoseTest, MirrorExchangesSidesAndTwiceRestoresThePose)
{
    const HumanPose original = VariedPose(1.0f);
    HumanPose pose = original;
    HumanPoseMirror(pose);
    EXPECT_EQ(-original.m_RootX.t.x, pose.m_RootX.t.x);
    EXPECT_EQ(-original.m_RootX.q.y, pose.m_RootX.q.y);
    // Slot 0 must come from slot 1: reflected by negating y and z, then given the feet's half turn
    // about y.
    ExpectNear(math::quatMul(float4(original.m_GoalArray[1].m_X.q.x, -original.m_GoalArray[1].m_X.q.y, -original.m_GoalArray[1].m_X.q.z,
                                    original.m_GoalArray[1].m_X.q.w),
                             float4(0.0f, 1.0f, 0.0f, 0.0f)),
               pose.m_GoalArray[0].m_X.q, 0.0f, "foot");
    // The other direction, and the other turn: slot 3 comes from slot 2 with the hands' half turn
    // about z.
    ExpectNear(math::quatMul(float4(original.m_GoalArray[2].m_X.q.x, -original.m_GoalArray[2].m_X.q.y, -original.m_GoalArray[2].m_X.q.z,
                                    original.m_GoalArray[2].m_X.q.w),
                             float4(0.0f, 0.0f, 1.0f, 0.0f)),
               pose.m_GoalArray[3].m_X.q, 0.0f, "hand");
    // With seed 1, goal 3 lies at x = 4, so goal 2 must end up at x = -4.
    EXPECT_EQ(-original.m_GoalArray[3].m_X.t.x, pose.m_GoalArray[2].m_X.t.x);
    EXPECT_EQ(original.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT) << "weights stay in their slots";
    EXPECT_EQ(original.m_LeftHandPose.m_DoFArray[4], pose.m_RightHandPose.m_DoFArray[4]);

    // Spelled out again because the table in the implementation is local to its file. A change to
    // the signs has to be made in both places.
    const float signs[18] = { 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1 };
    for (int m = 0; m < 18; m++)
        EXPECT_EQ(signs[m] * original.m_DoFArray[m], pose.m_DoFArray[m]) << m;
    // Legs: eight muscles a side, swapped without a change of sign. The loop after this one does
    // the same for the nine pairs from 34 on.
    for (int m = 0; m < 8; m++)
    {
        EXPECT_EQ(original.m_DoFArray[26 + m], pose.m_DoFArray[18 + m]) << m;
        EXPECT_EQ(original.m_DoFArray[18 + m], pose.m_DoFArray[26 + m]) << m;
    }
    for (int m = 0; m < 9; m++)
    {
        EXPECT_EQ(original.m_DoFArray[43 + m], pose.m_DoFArray[34 + m]) << m;
        EXPECT_EQ(original.m_DoFArray[34 + m], pose.m_DoFArray[43 + m]) << m;
    }

    HumanPoseMirror(pose);
    // Zero tolerance works because mirroring just negates and exchanges values; the half turns
    // permute quaternion components without rounding.
    ExpectSamePose(original, pose, 0.0f);
}

TEST(HumanPoseTest, BlendAddsTheRemainderToTheRotationOnly)
{
    HumanPose negative;
    // The negative w shows that the remainder is added to w as it stands: about -0.28 + 0.7 leaves
    // 0.42, with no flip towards the identity first.
    negative.m_RootX = xform(float4(2.0f, 0.0f, 0.0f, 0.0f), math::normalize(float4(0.3f, 0.1f, 0.0f, -0.9f)), float4(-2.0f, 3.0f, 1.0f, 1.0f));
    negative.m_DoFArray[3] = 1.0f;
    const HumanPose* one[1] = { &negative };
    const float weight[1] = { 0.3f };
    // Old content that the blend has to replace; muscle 4 starts at 0.2 and must come out as 0.
    HumanPose out = VariedPose(4.0f);
    HumanPoseBlend(out, one, weight, 1);
    ExpectNear(math::normalize(negative.m_RootX.q * 0.3f + float4(0.0f, 0.0f, 0.0f, 0.7f)), out.m_RootX.q, 1e-5f, "rotation");
    // 0.3 * 2 = 0.6: a translation is simply scaled down by its weight.
    ExpectNear(float4(0.6f, 0.0f, 0.0f, 0.0f), out.m_RootX.t, 1e-6f, "translation gets no remainder");
    EXPECT_NEAR(0.3f, out.m_DoFArray[3], 1e-6f);
    EXPECT_EQ(0.0f, out.m_DoFArray[4]);

    HumanPose a;
    HumanPose b;
    a.m_RootX.s = float4(2.0f, 3.0f, 1.0f, 1.0f);
    b.m_RootX.s = float4(-2.0f, 3.0f, 1.0f, 1.0f);
    const HumanPose* pair[2] = { &a, &b };
    const float halves[2] = { 0.5f, 0.5f };
    HumanPoseBlend(out, pair, halves, 2);
    // In x, the square roots of 2 multiply back to 2 and the one minus sign remains. In y, 3 and 3
    // give 3.
    ExpectNear(float4(-2.0f, 3.0f, 1.0f, 1.0f), out.m_RootX.s, 1e-5f, "one negative");
    // The same pose may appear more than once in the list. Two minus signs cancel, hence +2 below.
    const HumanPose* negatives[2] = { &b, &b };
    HumanPoseBlend(out, negatives, halves, 2);
    ExpectNear(float4(2.0f, 3.0f, 1.0f, 1.0f), out.m_RootX.s, 1e-5f, "both negative");

    // q and -q at equal weights: the second is flipped.
    b.m_RootX.q = -math::normalize(float4(0.0f, 0.6f, 0.0f, 0.8f));
    // Without the flip the two halves would cancel to a zero quaternion. The weights sum to 1, so
    // no identity remainder hides the result.
    a.m_RootX.q = math::normalize(float4(0.0f, 0.6f, 0.0f, 0.8f));
    HumanPoseBlend(out, pair, halves, 2);
    ExpectNear(a.m_RootX.q, out.m_RootX.q, 1e-5f, "hemispheres");
}

TEST(HumanPoseTest, LayersOverrideAndAddUnderTheMask)
{
    const HumanPose layer = VariedPose(3.0f);
    HumanPose out = VariedPose(1.0f);
    const HumanPose before = out;
    // Weight 0 and, below, a negative weight must both leave the pose bit for bit as it was.
    HumanPoseOverrideLayer(out, layer, 0.0f, FullMask());
    ExpectSamePose(before, out, 0.0f);
    HumanPoseOverrideLayer(out, layer, -1.0f, FullMask());
    ExpectSamePose(before, out, 0.0f);

    // Exactly 1 copies, with no sign flip even against the output's hemisphere.
    HumanPose flipped = layer;
    // The output's own rotation with the opposite sign: a blend would flip it back, while a copy
    // must keep the sign.
    flipped.m_RootX.q = -out.m_RootX.q;
    HumanPoseMask mask = FullMask();
    // Muscle 7 is excluded while its neighbour 6 stays in, which would reveal a mask shifted by
    // one bit.
    mask.Set(HumanPoseMask::kFirstMuscleBit + 7, false);
    HumanPoseOverrideLayer(out, flipped, 1.0f, mask);
    ExpectNear(flipped.m_RootX.q, out.m_RootX.q, 0.0f, "copied rotation");
    EXPECT_EQ(layer.m_DoFArray[6], out.m_DoFArray[6]);
    EXPECT_EQ(before.m_DoFArray[7], out.m_DoFArray[7]) << "outside the mask";

    HumanPose half = before;
    HumanPoseOverrideLayer(half, layer, 0.5f, FullMask());
    // With seeds 1 and 3, muscle 20 goes from 0.21 towards 0.63 and stops halfway at 0.42.
    EXPECT_FLOAT_EQ(0.5f * (before.m_DoFArray[20] + layer.m_DoFArray[20]), half.m_DoFArray[20]);
    ExpectNear((before.m_RootX.t + layer.m_RootX.t) * 0.5f, half.m_RootX.t, 1e-6f, "halfway");

    HumanPose added = before;
    // A weight of 2 must not be clamped: muscle 11 becomes 0.12 + 2 * 0.36 = 0.84.
    HumanPoseAdditiveLayer(added, layer, 2.0f, FullMask());
    EXPECT_FLOAT_EQ(before.m_DoFArray[11] + 2.0f * layer.m_DoFArray[11], added.m_DoFArray[11]);
    // The doubled layer translation is turned by the rotation the pose had before the layer was
    // added.
    ExpectNear(before.m_RootX.t + math::quatRotate(before.m_RootX.q, layer.m_RootX.t * 2.0f), added.m_RootX.t, 1e-5f, "added position");
}

TEST(HumanPoseTest, FootBottomHeightIsTheFootAxesLength)
{
    memory::ChainedAllocator allocator;
    Human* human = transfer::AllocateRecords<Human>(allocator, 1);
    // Without a skeleton the height is 0.
    EXPECT_EQ(0.0f, HumanGetFootBottomHeight(human, true));
    human->m_Skeleton = skeleton::CreateSkeleton(3, 2, allocator);
    // Nodes 1 and 2 refer to axes 0 and 1, so that a mix-up of node index and axes index would
    // give a wrong length.
    human->m_Skeleton->m_Node[1].m_AxesId = 0;
    human->m_Skeleton->m_Node[2].m_AxesId = 1;
    human->m_Skeleton->m_AxesArray[0].m_Length = 0.08f;
    human->m_Skeleton->m_AxesArray[1].m_Length = 0.09f;
    // Entries 5 and 6 are the ones read for the left and the right foot. The left one leads to
    // node 1, axes 0 and length 0.08.
    human->m_HumanBoneIndex[5] = 1;
    human->m_HumanBoneIndex[6] = 2;
    EXPECT_EQ(0.08f, HumanGetFootBottomHeight(human, true));
    EXPECT_EQ(0.09f, HumanGetFootBottomHeight(human, false));
    EXPECT_EQ(0.0f, HumanGetFootBottomHeight(nullptr, false));
}
