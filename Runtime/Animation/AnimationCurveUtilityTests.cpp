/*
 * Checks the curve editing functions on small curves whose results can be worked out by hand.
 * LinearKeys builds most of the input, and each test passes it to one function and reads the keys
 * back by index. The cases cover the ends of ranges, times already taken by a key, the filling of
 * missing vector components and the signs of quaternions. The last test runs the same range
 * extraction over the curve lists of whole clips, for which it needs the object fixture.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/AnimationCurveUtility.h"

namespace
{
    // All keys go in before the first slope is computed, because a slope depends on the neighbours
    // of its key. The result is a straight line only when the given points lie on one.
    AnimationCurve LinearKeys(std::initializer_list<std::pair<float, float>> keys)
    {
        AnimationCurve curve;
        for (const auto& k : keys)
            curve.AddKey(Keyframe(k.first, k.second));
        const int count = curve.GetKeyCount();
        for (int i = 0; i < count; i++)
            RecalculateSplineSlope(curve, i, 0.0f);
        return curve;
    }
}

TEST(AnimationCurveUtilityTest, ExtractRangeInterpolatesTheEnds)
{
    AnimationCurve curve = LinearKeys({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } });
    AnimationCurve out;
    // Both ends fall between keys, so a key is interpolated at each, and the key at 0.5 is kept.
    // Times are counted from the start of the range: 0.25, 0.5 and 0.75 become 0, 0.25 and 0.5.
    ASSERT_TRUE(ExtractCurveRange(curve, out, 0.25f, 0.75f));
    ASSERT_EQ(3, out.GetKeyCount());
    const float times[] = { 0.0f, 0.25f, 0.5f };
    const float values[] = { 0.25f, 0.5f, 0.75f };
    for (int i = 0; i < 3; i++)
    {
        EXPECT_FLOAT_EQ(times[i], out.GetKey(i).time);
        EXPECT_FLOAT_EQ(values[i], out.GetKey(i).value);
    }
    // Hermite slope of the straight line.
    EXPECT_FLOAT_EQ(1.0f, out.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(1.0f, out.GetKey(2).inSlope);
}

TEST(AnimationCurveUtilityTest, ExtractRangeFailsOnShortCurvesAndRanges)
{
    AnimationCurve one = LinearKeys({ { 0.0f, 1.0f } });
    AnimationCurve two = LinearKeys({ { 0.0f, 1.0f }, { 1.0f, 2.0f } });
    AnimationCurve out;
    // One key spans no range. The second call asks for only 0.0005 seconds, and the third starts
    // at 2, after the last key at 1.
    EXPECT_FALSE(ExtractCurveRange(one, out, 0.0f, 1.0f));
    EXPECT_FALSE(ExtractCurveRange(two, out, 0.5f, 0.5005f));
    EXPECT_FALSE(ExtractCurveRange(two, out, 2.0f, 3.0f));
}

TEST(AnimationCurveUtilityTest, LoopFrameRepeatsTheFirstValue)
{
    AnimationCurve curve = LinearKeys({ { 0.0f, 3.0f }, { 1.0f, 5.0f } });
    const float rate = 30.0f;
    // The loop frame comes one frame after the last key, at 1 + 1/30, and repeats the first value
    // 3, not the last value 5.
    AddLoopFrame(curve, (1.0f - 0.0f) + 1.0f / rate);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f + 1.0f / rate, curve.GetKey(2).time);
    EXPECT_FLOAT_EQ(3.0f, curve.GetKey(2).value);
}

TEST(AnimationCurveUtilityTest, ClosestKeyPrefersTheEarlierOnATie)
{
    AnimationCurve curve = LinearKeys({ { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 0.0f } });
    // 0.5 is equally far from keys 0 and 1, while 0.6 is 0.4 from key 1 and 0.6 from key 0. Times
    // outside the curve give the end keys.
    EXPECT_EQ(0, FindClosestKeyIndex(curve, 0.5f));
    EXPECT_EQ(1, FindClosestKeyIndex(curve, 0.6f));
    EXPECT_EQ(2, FindClosestKeyIndex(curve, 5.0f));
    EXPECT_EQ(0, FindClosestKeyIndex(curve, -1.0f));
}

TEST(AnimationCurveUtilityTest, SteppedOutSlopeHoldsTheFirstValue)
{
    Keyframe k0(0.0f, 2.0f), k1(1.0f, 8.0f);
    // An infinite out slope makes the segment a step: halfway to 8 the value is still 2, and the
    // new key stays stepped.
    k0.outSlope = INFINITY;
    const Keyframe mid = InterpolateKeyframe(k0, k1, 0.5f);
    EXPECT_FLOAT_EQ(2.0f, mid.value);
    EXPECT_EQ(INFINITY, mid.outSlope);
    // Before the first key the value is held flat, so the in slope is 0 even though k0 is stepped.
    const Keyframe before = InterpolateKeyframe(k0, k1, -1.0f);
    EXPECT_FLOAT_EQ(2.0f, before.value);
    EXPECT_FLOAT_EQ(0.0f, before.inSlope);
}

TEST(AnimationCurveUtilityTest, AddKeyWithSmoothedTangentsRefusesAnExistingTime)
{
    AnimationCurve curve = LinearKeys({ { 0.0f, 0.0f }, { 2.0f, 2.0f } });
    EXPECT_EQ(-1, AddKeyWithSmoothedTangents(curve, 2.0f, 7.0f));
    EXPECT_EQ(1, AddKeyWithSmoothedTangents(curve, 1.0f, 4.0f));
    // The slope from (0, 0) to (1, 4) is 4 and from (1, 4) to (2, 2) is -2. The new key gets their
    // average, 1, and the first key, with one neighbour, gets the full 4.
    EXPECT_FLOAT_EQ(4.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(0.5f * 4.0f + 0.5f * -2.0f, curve.GetKey(1).inSlope);
}

TEST(AnimationCurveUtilityTest, MoveKeyOntoAnotherKeysTimeKeepsItsOwnTime)
{
    AnimationCurve curve = LinearKeys({ { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 2.0f }, { 3.0f, 3.0f } });
    Keyframe moved(2.0f, 9.0f);
    // Time 2 belongs to the next key, so the moved key takes the value 9 but stays at time 1 and
    // index 1.
    EXPECT_EQ(1, MoveCurveKey(curve, 1, moved));
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(9.0f, curve.GetKey(1).value);
    // Onto the first key's time: refused by the curve, the key goes back.
    EXPECT_EQ(-1, MoveCurveKey(curve, 1, Keyframe(0.0f, 5.0f)));
    // No key was lost by the refused move, and the value is still the 9 of the first move rather
    // than 5.
    ASSERT_EQ(4, curve.GetKeyCount());
    EXPECT_FLOAT_EQ(9.0f, curve.GetKey(1).value);
}

TEST(AnimationCurveUtilityTest, ComponentOfAnEmptyVectorCurve)
{
    AnimationCurve source;
    source.AddKey(Keyframe(0.0f, 2.0f));
    source.AddKey(Keyframe(1.0f, 4.0f));
    AnimationCurveVec3 vector;
    // The destination has no keys, so they are created at the source times with the other
    // components at 0.
    SetVector3ComponentCurve(source, 1, vector);
    ASSERT_EQ(2, vector.GetKeyCount());
    EXPECT_EQ(0.0f, vector.GetKey(0).time);
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), vector.GetKey(0).value);
    EXPECT_EQ(1.0f, vector.GetKey(1).time);
    EXPECT_EQ(Vector3f(0.0f, 4.0f, 0.0f), vector.GetKey(1).value);
}

TEST(AnimationCurveUtilityTest, ComponentAddsKeysAtTheSourceTimes)
{
    AnimationCurve x = LinearKeys({ { 0.0f, 0.0f }, { 2.0f, 2.0f } });
    AnimationCurve y = LinearKeys({ { 0.0f, 0.0f }, { 1.0f, 5.0f }, { 2.0f, 0.0f } });
    AnimationCurveQuat rotation;
    SetQuaternionComponentCurve(x, 0, rotation);
    // The y curve brings a key at 1 that the rotation lacks. There x is interpolated between 0 and
    // 2, giving 1, and w, which no curve has set, stays 0 rather than becoming an identity's 1.
    SetQuaternionComponentCurve(y, 1, rotation);
    ASSERT_EQ(3, rotation.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, rotation.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, rotation.GetKey(1).value.x);
    EXPECT_FLOAT_EQ(5.0f, rotation.GetKey(1).value.y);
    EXPECT_FLOAT_EQ(0.0f, rotation.GetKey(1).value.w);
}

TEST(AnimationCurveUtilityTest, QuaternionContinuityFollowsTheLastKey)
{
    AnimationCurveQuat curve;
    // q and -q are the same rotation, so signs may be flipped freely. Working from the last key
    // turns all four to 1; working from the first would turn them to -1.
    const float signs[] = { -1.0f, 1.0f, -1.0f, 1.0f };
    for (int i = 0; i < 4; i++)
    {
        KeyframeTpl<Quaternionf> key;
        key.time = float(i);
        key.value = Quaternionf(0.0f, 0.0f, 0.0f, signs[i]);
        curve.AddKey(key);
    }
    EnsureQuaternionContinuity(curve);
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(1.0f, curve.GetKey(i).value.w) << i;
}

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    class CopyAnimationClipRangeTest : public ObjectModelTest
    {
    };
}

TEST_F(CopyAnimationClipRangeTest, CopiesTheRangeWithALoopFrame)
{
    AnimationClip* source = Create<AnimationClip>();
    AnimationClip* destination = Create<AnimationClip>();
    source->SetSampleRate(10.0f);
    const AnimationCurve curve = LinearKeys({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } });
    source->SetCurve("a", kClassID_Renderer, 0, "m_Enabled", &curve);
    // A recognisable hash, to show that the copy carries it over.
    source->GetFloatCurves()[0].hash = 77;
    source->SetCurve("a", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
    // A single key gives no range, so this curve is dropped and one float curve arrives.
    const AnimationCurve single = LinearKeys({ { 0.0f, 1.0f } });
    source->SetCurve("b", kClassID_Renderer, 0, "m_Enabled", &single);

    // The bounds are passed in reverse and still mean 0.25 to 0.75. That gives keys at 0, 0.25 and
    // 0.5, plus a loop frame one 0.1 second frame later, at 0.6, with the first value 0.25.
    CopyAnimationClipRange(*source, *destination, 0.75f, 0.25f, true);
    ASSERT_EQ(1u, destination->GetFloatCurves().size());
    const FloatCurve& copy = destination->GetFloatCurves()[0];
    EXPECT_EQ(77u, copy.hash);
    EXPECT_EQ("m_Enabled", copy.attribute);
    EXPECT_EQ(kInternalWrapModeClamp, copy.curve.GetPreInfinityInternal());
    ASSERT_EQ(4, copy.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.5f + 0.1f, copy.curve.GetKey(3).time);
    EXPECT_FLOAT_EQ(0.25f, copy.curve.GetKey(3).value);
    ASSERT_EQ(1u, destination->GetPositionCurves().size());
    EXPECT_EQ(4, destination->GetPositionCurves()[0].curve.GetKeyCount());
    EXPECT_TRUE(destination->GetRotationCurves().empty());
}
