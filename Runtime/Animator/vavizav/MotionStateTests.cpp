/*
 * Checks the MotionState operations against values worked out by hand or rebuilt from the same
 * math functions. VariedMotion supplies states whose fields all differ, and MaskWith supplies the
 * two mask features that part selection looks at. Destinations usually start with varied data, so
 * a part that was wrongly written, skipped or left uncleared shows up. Exact comparison is used
 * where values are copied or left alone, and a tolerance where arithmetic rounds.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animator/vavizav/MotionState.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::animation;
using vavizav::math::float4;
using vavizav::math::xform;
using VavizavChecks::ExpectNear;
using VavizavChecks::ExpectSameRotation;
using VavizavChecks::Identical;

namespace
{
    // Sets bits 19 to 34 together, the range that the leg test of the mask depends on. The
    // remaining bits keep what a default mask holds.
    human::HumanPoseMask MaskWith(bool root, bool legs)
    {
        human::HumanPoseMask mask;
        mask.Set(human::HumanPoseMask::kRootBit, root);
        for (int bit = 1 + 18; bit <= 1 + 33; bit++)
            mask.Set(bit, legs);
        return mask;
    }

    // Every transform different, none the identity.
    MotionState VariedMotion(float seed)
    {
        MotionState state;
        // The position in this array fixes each transform's numbers: m_DX uses the seed itself and
        // m_TargetX the seed plus 7. With seed 1, m_DX has translation (1, -0.5, 0.25) and x scale
        // 1.1. The z scale is negative throughout, so lost signs are noticed.
        xform* all[] = { &state.m_DX, &state.m_MotionX, &state.m_MotionStartX, &state.m_MotionStopX,
                         &state.m_PrevRootX, &state.m_PrevLeftFootX, &state.m_PrevRightFootX, &state.m_TargetX };
        for (int i = 0; i < 8; i++)
        {
            const float f = seed + float(i);
            *all[i] = xform(float4(f, -0.5f * f, 0.25f * f, 0.0f), math::normalize(float4(0.1f * f, 0.3f, -0.2f, 1.0f)),
                            float4(1.0f + 0.1f * f, 0.9f, -1.2f, 1.0f));
        }
        state.m_GravityWeight = 0.1f * seed;
        return state;
    }

    bool Same(const xform& a, const xform& b) { return Identical(a, b); }
}

// Runs each flag and mask combination against a destination filled with other values, then checks
// that selected parts equal the source and the others are untouched.
TEST(MotionStateTest, CopySelectsThePartsByFlagsAndMask)
{
    const struct
    {
        // The first four columns are the inputs, the last four the parts expected to be copied.
        // The row with motion 2 separates root from motion, and the one with human 2 shows that a
        // full mask alone selects nothing.
        int32_t motion, human;
        bool rootBit, legs;
        bool root, motionPart, feet, target;
    } rows[] = {
        { 0, 0, true, true, false, false, false, false },
        { 1, 0, false, false, true, true, false, false },
        { 2, 0, false, false, true, false, false, false },
        { 0, 1, true, false, true, false, false, true },
        { 0, 1, false, true, false, false, true, false },
        { 0, 2, true, true, false, false, false, false },
        { 1, 1, true, true, true, true, true, true },
    };
    const MotionState source = VariedMotion(1.0f);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.motion << " " << r.human << " " << r.rootBit << " " << r.legs);
        // Seeds 1 and 20 give the ranges 1 to 8 and 20 to 27, so no transform of the source
        // matches one of the destination by chance.
        MotionState d = VariedMotion(20.0f);
        const MotionState before = d;
        CopyMotionState(d, source, r.motion, r.human, MaskWith(r.rootBit, r.legs));
        // Compares with the source or with the earlier destination, so a missing copy and an
        // unwanted one both fail.
        auto check = [&](bool selected, const xform& got, const xform& from, const xform& old) { EXPECT_TRUE(Same(selected ? from : old, got)); };
        check(r.root, d.m_DX, source.m_DX, before.m_DX);
        // Gravity has no column of its own; it must follow root.
        EXPECT_EQ(r.root ? source.m_GravityWeight : before.m_GravityWeight, d.m_GravityWeight);
        check(r.motionPart, d.m_MotionStopX, source.m_MotionStopX, before.m_MotionStopX);
        check(r.motionPart, d.m_MotionStartX, source.m_MotionStartX, before.m_MotionStartX);
        check(r.feet, d.m_PrevLeftFootX, source.m_PrevLeftFootX, before.m_PrevLeftFootX);
        check(r.feet, d.m_PrevRootX, source.m_PrevRootX, before.m_PrevRootX);
        check(r.target, d.m_TargetX, source.m_TargetX, before.m_TargetX);
    }
    // One leg muscle missing: no feet.
    human::HumanPoseMask mask = MaskWith(true, true);
    // Bit 26 lies inside the leg range, so clearing it alone drops the feet. The root bit is still
    // set, which is why the target is copied all the same.
    mask.Set(1 + 25, false);
    MotionState d = VariedMotion(20.0f);
    const MotionState before = d;
    CopyMotionState(d, source, 0, 1, mask);
    EXPECT_TRUE(Same(before.m_PrevRightFootX, d.m_PrevRightFootX));
    EXPECT_TRUE(Same(source.m_TargetX, d.m_TargetX));
}

// Covers three weight sums: 1, 0.5 and 0. They show the plain average, the pull toward the
// identity and the guard against dividing by zero.
TEST(MotionStateTest, BlendsWeighTranslationsAndKeepRotationsInOneHemisphere)
{
    const float4 q = math::normalize(float4(0.2f, -0.4f, 0.1f, 0.85f));
    MotionState a, b;
    ResetMotionState(a);
    ResetMotionState(b);
    // The two rotations are q and -q. Aligned, they sum to 0.3q + 0.7q = q; without alignment the
    // sum is -0.4q, which normalizes to -q and fails the dot check below.
    a.m_DX = xform(float4(1.0f, 2.0f, 3.0f, 0.0f), q, float4(2.0f));
    b.m_DX = xform(float4(3.0f, 2.0f, 1.0f, 0.0f), -q, float4(3.0f));
    a.m_GravityWeight = 1.0f;
    b.m_GravityWeight = 0.5f;
    const MotionState* sources[2] = { &a, &b };
    const float weights[2] = { 0.3f, 0.7f };
    // Starts from unrelated data so that the checks on cleared parts mean something.
    MotionState out = VariedMotion(5.0f);
    // Motion flag 2 and human flag 0 select root only, whatever the mask.
    BlendMotionStates(out, sources, weights, 2, 2, 0, human::HumanPoseMask());
    ExpectSameRotation(q, out.m_DX.q, 1e-6f, "hemisphere");
    EXPECT_GT(math::dot(q, out.m_DX.q), 0.0f);
    // Works out to (2.4, 2, 1.6), and the gravity below to 0.3 + 0.35 = 0.65.
    ExpectNear(float4(0.3f * 1.0f + 0.7f * 3.0f, 2.0f, 0.3f * 3.0f + 0.7f * 1.0f, 0.0f), out.m_DX.t, 1e-6f, "translation");
    ExpectNear(float4(1.0f), out.m_DX.s, 0.0f, "scale");
    EXPECT_FLOAT_EQ(0.3f * 1.0f + 0.7f * 0.5f, out.m_GravityWeight);
    // Unselected parts are cleared.
    EXPECT_TRUE(Same(xform(float4(0.0f), float4(0.0f), float4(1.0f)), out.m_MotionX));
    EXPECT_TRUE(Same(xform(float4(0.0f), float4(0.0f), float4(1.0f)), out.m_PrevLeftFootX));

    // One source at half weight: half the translation, half way to the identity.
    const float half = 0.5f;
    // A count of 1 reads only the first source, whose gravity of 1 must come back undiminished:
    // 0.5 / 0.5.
    BlendMotionStates(out, sources, &half, 1, 2, 0, human::HumanPoseMask());
    ExpectNear(a.m_DX.t * 0.5f, out.m_DX.t, 1e-6f, "half translation");
    ExpectNear(math::normalize(q * 0.5f + float4(0.0f, 0.0f, 0.0f, 0.5f)), out.m_DX.q, 1e-6f, "half rotation");
    EXPECT_FLOAT_EQ(1.0f, out.m_GravityWeight);

    // No weight at all: identity rotation, zero translation, gravity 0.
    const float zeros[2] = { 0.0f, 0.0f };
    // These flags and this mask select all four parts, so each transform must end with the
    // identity rotation and not the zero quaternion that marks an unselected part.
    BlendMotionStates(out, sources, zeros, 2, 1, 1, MaskWith(true, true));
    ExpectNear(math::quatIdentity(), out.m_DX.q, 0.0f, "identity");
    ExpectNear(float4(0.0f), out.m_TargetX.t, 0.0f, "zero");
    ExpectNear(math::quatIdentity(), out.m_PrevRootX.q, 0.0f, "feet identity");
    EXPECT_EQ(0.0f, out.m_GravityWeight);
}

TEST(MotionStateTest, LayersOverrideTowardTheSourceOrAddOnTop)
{
    const MotionState source = VariedMotion(1.0f);
    const MotionState base = VariedMotion(3.0f);
    const human::HumanPoseMask all = MaskWith(true, true);

    MotionState d = base;
    // Weight 1 takes the copying path, which is why exact comparison is possible here.
    BlendMotionStateLayer(d, source, 1.0f, 1, 1, all);
    EXPECT_TRUE(Same(source.m_DX, d.m_DX));
    EXPECT_TRUE(Same(source.m_TargetX, d.m_TargetX));
    EXPECT_EQ(source.m_GravityWeight, d.m_GravityWeight);

    d = base;
    BlendMotionStateLayer(d, source, 0.25f, 1, 1, all);
    // The gravities are 0.3 and 0.1, so a quarter of the way is 0.225 + 0.025 = 0.25.
    EXPECT_FLOAT_EQ(0.75f * base.m_GravityWeight + 0.25f * source.m_GravityWeight, d.m_GravityWeight);
    ExpectNear(base.m_MotionX.t + (source.m_MotionX.t - base.m_MotionX.t) * 0.25f, d.m_MotionX.t, 1e-5f, "toward");
    // Scales: |d|^0.75 |s|^0.25 with the destination's sign below half weight.
    const float sz = std::pow(std::fabs(base.m_MotionX.s.z), 0.75f) * std::pow(std::fabs(source.m_MotionX.s.z), 0.25f);
    EXPECT_NEAR(-sz, d.m_MotionX.s.z, 1e-5f);
    // No sign flip is needed in the expected value, as the dot product of these two rotations is
    // positive.
    const float4 expected = math::normalize(base.m_MotionX.q + (source.m_MotionX.q - base.m_MotionX.q) * 0.25f);
    ExpectNear(expected, d.m_MotionX.q, 1e-6f, "rotation");

    // An identity source added at full weight changes nothing.
    MotionState identity;
    ResetMotionState(identity);
    d = base;
    // The transforms go through a multiplication and may round, hence the tolerance. Gravity only
    // gains 1 * 0 and must stay exactly equal.
    AddMotionStateLayer(d, identity, 1.0f, 1, 1, all);
    ExpectNear(base.m_DX, d.m_DX, 1e-6f, "added identity");
    ExpectNear(base.m_PrevRightFootX, d.m_PrevRightFootX, 1e-6f, "added identity feet");
    EXPECT_EQ(base.m_GravityWeight, d.m_GravityWeight);

    // A half-weighted source: half its translation turned by the destination, its rotation
    // weighted toward the identity, its scale's root with the sign kept.
    d = base;
    // Human flag 0 makes the full mask irrelevant, so only root is layered and m_MotionX has to
    // stay bit for bit as it was.
    AddMotionStateLayer(d, source, 0.5f, 2, 0, all);
    const xform weighted(source.m_DX.t * 0.5f, math::quatWeight(source.m_DX.q, 0.5f), math::signedPow(source.m_DX.s, 0.5f));
    ExpectNear(base.m_DX * weighted, d.m_DX, 1e-6f, "added");
    // 0.3 + 0.5 * 0.1 = 0.35; gravity adds up here and is not pulled toward the source.
    EXPECT_FLOAT_EQ(base.m_GravityWeight + 0.5f * source.m_GravityWeight, d.m_GravityWeight);
    EXPECT_TRUE(Same(base.m_MotionX, d.m_MotionX)) << "motion flag 2 selects no motion part";
}

// Tests the inverse from both sides of a product and on a transform with itself, then checks that
// a reset gives the identity and zero gravity.
TEST(MotionStateTest, MultiplyingByTheInverseUndoesATransform)
{
    // Uniform scales, with which these transforms form a group.
    const xform a(float4(1.0f, -2.0f, 0.5f, 0.0f), math::normalize(float4(0.3f, 0.1f, -0.2f, 0.9f)), float4(1.5f, 1.5f, 1.5f, 1.0f));
    const xform b(float4(-0.5f, 0.25f, 3.0f, 0.0f), math::normalize(float4(-0.1f, 0.6f, 0.2f, 0.7f)), float4(2.0f, 2.0f, 2.0f, 1.0f));
    xform out;
    XformMulInverse(out, a, b);
    ExpectNear(a, out * b, 1e-5f, "a b^-1 b");
    XformMulInverse(out, a * b, b);
    ExpectNear(a, out, 1e-5f, "a b b^-1");
    XformMulInverse(out, b, b);
    ExpectNear(xform(), out, 1e-6f, "b b^-1");
    // The unused fourth components must survive too: 0 for translation and 1 for scale.
    EXPECT_EQ(0.0f, out.t.w);
    EXPECT_FLOAT_EQ(1.0f, out.s.w);

    // Seed 2 gives a state with no identity transform and gravity 0.2, so the reset has something
    // to undo.
    MotionState reset = VariedMotion(2.0f);
    ResetMotionState(reset);
    EXPECT_TRUE(Same(xform(), reset.m_TargetX));
    EXPECT_EQ(0.0f, reset.m_GravityWeight);
}
