/*
 * Checks keyframed curves by building small ones whose answers can be worked out by hand and
 * comparing the cached, clamped and uncached evaluation paths against them. Two helper curves, a
 * cubic over two seconds and a straight ramp over one, serve many of the tests; the others build
 * their keys in place. Evaluation writes a cache inside the curve, so the order of calls within a
 * test matters: some tests fill a cache on purpose, then change the curve and ask again. The last
 * test compares the paths with each other on random keys instead of fixed numbers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
    // The slopes come in the order in, out. The two-argument constructor leaves both at zero, so
    // they have to be set afterwards.
    Keyframe Key(float time, float value, float inSlope, float outSlope)
    {
        Keyframe k(time, value);
        k.inSlope = inSlope;
        k.outSlope = outSlope;
        return k;
    }

    // Keys (0, 1, out 3) and (2, 5, in -1): the cubic 1 + 3x + 0.5x^2 - 0.5x^3, so the value
    // at 1 is 4 and at 0.5 is 2.5625.
    AnimationCurve TwoSecondCurve(int preScripting, int postScripting)
    {
        AnimationCurve curve;
        curve.AddKey(Key(0.0f, 1.0f, 0.0f, 3.0f));
        // With length 2 and rise 4, b = 3*4/4 - (2*3 - 1)/2 = 0.5 and a = -2*4/8 + (3 - 1)/4 =
        // -0.5. The zero inSlope of the first key and zero outSlope of the last lie outside the
        // segment and do not enter.
        curve.AddKey(Key(2.0f, 5.0f, -1.0f, 0.0f));
        curve.SetPreInfinityWrapMode(preScripting);
        curve.SetPostInfinityWrapMode(postScripting);
        return curve;
    }

    // Both slopes equal the rise over the run, so the cubic reduces to value = time. The wrap
    // modes stay at the constructor's defaults.
    AnimationCurve UnitRamp()
    {
        AnimationCurve curve;
        curve.AddKey(Key(0.0f, 0.0f, 1.0f, 1.0f));
        curve.AddKey(Key(1.0f, 1.0f, 1.0f, 1.0f));
        return curve;
    }
}

TEST(AnimationCurve, EmptyAndOneKeyCurves)
{
    AnimationCurve empty;
    // With no keys there is nothing to sample and the result is zero. EvaluateClamp is left out
    // because it requires a key.
    EXPECT_EQ(0.0f, empty.Evaluate(3.0f));
    EXPECT_EQ(0.0f, empty.EvaluateWithoutCache(3.0f));
    // The empty range is inverted, first above second, so a minimum/maximum merge with another
    // range leaves that other range unchanged.
    EXPECT_EQ(INFINITY, empty.GetRange().first);
    EXPECT_EQ(-INFINITY, empty.GetRange().second);

    AnimationCurve one;
    one.AddKey(Keyframe(1.0f, 7.5f));
    // A single key has no segment, so its value holds on both sides of it as well as at its own
    // time, and exact comparison is possible.
    for (float t : { -100.0f, 0.0f, 1.0f, 1.5f, 1e6f })
    {
        EXPECT_EQ(7.5f, one.Evaluate(t)) << t;
        EXPECT_EQ(7.5f, one.EvaluateClamp(t)) << t;
        EXPECT_EQ(7.5f, one.EvaluateWithoutCache(t)) << t;
    }
    EXPECT_EQ(1.0f, one.GetRange().first);
    EXPECT_EQ(1.0f, one.GetRange().second);
}

TEST(AnimationCurve, NewKeyHasFlatSlopes)
{
    Keyframe key(2.0f, 3.0f);
    EXPECT_EQ(2.0f, key.time);
    EXPECT_EQ(3.0f, key.value);
    EXPECT_EQ(0.0f, key.inSlope);
    EXPECT_EQ(0.0f, key.outSlope);
}

TEST(AnimationCurve, LinearRampEvaluatesToTimeOnEveryPath)
{
    for (float t : { 0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 0.999f, 1.0f })
    {
        // A fresh curve for each time makes each evaluation start with empty caches, so no answer
        // comes from a segment cached by the previous time.
        AnimationCurve curve = UnitRamp();
        EXPECT_NEAR(t, curve.Evaluate(t), 1e-5f);
        EXPECT_NEAR(t, curve.EvaluateClamp(t), 1e-5f);
        EXPECT_NEAR(t, curve.EvaluateWithoutCache(t), 1e-5f);
    }
}

TEST(AnimationCurve, SteppedSegmentHoldsTheLeftValue)
{
    AnimationCurve curve = UnitRamp();
    // Writing through GetKeys does not touch the caches, hence the explicit InvalidateCache that
    // follows. One infinite outSlope is enough to step the segment, although the right key's
    // inSlope is still 1.
    curve.GetKeys()[0].outSlope = INFINITY;
    curve.InvalidateCache();
    for (float t : { 0.0f, 0.3f, 0.999f })
    {
        EXPECT_EQ(0.0f, curve.Evaluate(t)) << t;
        EXPECT_EQ(0.0f, curve.EvaluateClamp(t)) << t;
        EXPECT_EQ(0.0f, curve.EvaluateWithoutCache(t)) << t;
    }
    // The step ends exactly at the right key: 0.999 still gives 0, while 1.0 already gives 1.
    for (float t : { 1.0f, 2.0f })
    {
        EXPECT_EQ(1.0f, curve.Evaluate(t)) << t;
        EXPECT_EQ(1.0f, curve.EvaluateClamp(t)) << t;
    }
}

TEST(AnimationCurve, WrapModesOutsideTheKeys)
{
    struct Case
    {
        // Both modes are in scripting numbers, as the setters expect. pre governs times before the
        // first key and post those after the last.
        int pre;
        int post;
        float t;
        float expected;
    };
    const Case cases[] = {
        // ping-pong mirrors: 3, 5 and -1 all fold to 1
        { kScriptingWrapModePingPong, kScriptingWrapModePingPong, 3.0f, 4.0f },
        { kScriptingWrapModePingPong, kScriptingWrapModePingPong, 5.0f, 4.0f },
        { kScriptingWrapModePingPong, kScriptingWrapModePingPong, -1.0f, 4.0f },
        { kScriptingWrapModePingPong, kScriptingWrapModePingPong, 3.5f, 2.5625f },
        // repeat: 2.5 and -1.5 fold to 0.5; the last key's time starts the next repetition
        { kScriptingWrapModeRepeat, kScriptingWrapModeRepeat, 2.5f, 2.5625f },
        { kScriptingWrapModeRepeat, kScriptingWrapModeRepeat, -1.5f, 2.5625f },
        { kScriptingWrapModeRepeat, kScriptingWrapModeRepeat, 7.0f, 4.0f },
        // clamp
        { kScriptingWrapModeClampForever, kScriptingWrapModeClampForever, 2.0f, 5.0f },
        { kScriptingWrapModeClampForever, kScriptingWrapModeClampForever, 9.0f, 5.0f },
        { kScriptingWrapModeClampForever, kScriptingWrapModeClampForever, -9.0f, 1.0f },
        // each side has its own mode
        { kScriptingWrapModeClampForever, kScriptingWrapModeRepeat, -1.5f, 1.0f },
        { kScriptingWrapModeClampForever, kScriptingWrapModeRepeat, 2.5f, 2.5625f },
        { kScriptingWrapModeRepeat, kScriptingWrapModeClampForever, -1.5f, 2.5625f },
        { kScriptingWrapModeRepeat, kScriptingWrapModeClampForever, 2.5f, 5.0f },
    };
    for (const Case& c : cases)
    {
        // Rebuilt for each case, so no cache or mode carries over. Example: ping-pong at 3.5 is on
        // the way back, 4 - 3.5 = 0.5, giving 2.5625; repeat at 7 leaves 7 - 3*2 = 1, giving 4.
        AnimationCurve curve = TwoSecondCurve(c.pre, c.post);
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-4f) << "pre " << c.pre << " post " << c.post << " t " << c.t;
        AnimationCurve uncached = TwoSecondCurve(c.pre, c.post);
        EXPECT_NEAR(c.expected, uncached.EvaluateWithoutCache(c.t), 1e-4f) << "pre " << c.pre << " post " << c.post << " t " << c.t;
    }
}

TEST(AnimationCurve, LastKeyTimeUnderRepeatStartsTheNextRepetition)
{
    AnimationCurve curve = TwoSecondCurve(kScriptingWrapModeRepeat, kScriptingWrapModeRepeat);
    // The cached path treats a repetition as half open, so time 2 belongs to [2, 4) and yields the
    // first key's value. The table of wrap cases has no sample at this time under repeat, because
    // the two paths differ here.
    EXPECT_EQ(1.0f, curve.Evaluate(2.0f));
    // Folding leaves times inside the range alone, so the uncached path sees the last key.
    EXPECT_EQ(5.0f, curve.EvaluateWithoutCache(2.0f));
}

TEST(AnimationCurve, WrapTimeFoldsIntoTheKeyRange)
{
    AnimationCurve pingPong = TwoSecondCurve(kScriptingWrapModePingPong, kScriptingWrapModePingPong);
    EXPECT_FLOAT_EQ(1.0f, pingPong.WrapTime(3.0f));
    EXPECT_FLOAT_EQ(1.0f, pingPong.WrapTime(5.0f));
    EXPECT_FLOAT_EQ(1.0f, pingPong.WrapTime(-1.0f));
    // 4.5 is in the third pass over a range of length 2, which runs forward again: 4.5 - 4 = 0.5.
    // The second pass runs backward, so 3 becomes 4 - 3 = 1.
    EXPECT_FLOAT_EQ(0.5f, pingPong.WrapTime(4.5f));
    EXPECT_FLOAT_EQ(1.25f, pingPong.WrapTime(1.25f));

    AnimationCurve repeat = TwoSecondCurve(kScriptingWrapModeRepeat, kScriptingWrapModeRepeat);
    EXPECT_FLOAT_EQ(0.5f, repeat.WrapTime(4.5f));
    // Negative times wrap up from the end, 2 - 0.5 = 1.5, rather than keeping their sign as a
    // plain fmod would.
    EXPECT_FLOAT_EQ(1.5f, repeat.WrapTime(-0.5f));

    AnimationCurve clamp = TwoSecondCurve(kScriptingWrapModeClampForever, kScriptingWrapModeClampForever);
    EXPECT_FLOAT_EQ(2.0f, clamp.WrapTime(4.5f));
    EXPECT_FLOAT_EQ(0.0f, clamp.WrapTime(-0.5f));
}

TEST(AnimationCurve, RepeatCacheCoversTheWholeRepetition)
{
    AnimationCurve curve = TwoSecondCurve(kScriptingWrapModeRepeat, kScriptingWrapModeRepeat);
    curve.Evaluate(4.5f);
    // The cache bounds are in the caller's unwrapped time, not in key time: 4.5 falls in the
    // repetition from 4 to 6. A lookup can then compare t directly, and 5 gives x = 1 and the
    // value 4.
    EXPECT_EQ(4.0f, curve.GetCache().time);
    EXPECT_EQ(6.0f, curve.GetCache().timeEnd);
    // A later time of the same repetition is served from the cache.
    EXPECT_NEAR(4.0f, curve.Evaluate(5.0f), 1e-4f);
    EXPECT_EQ(4.0f, curve.GetCache().time);
}

TEST(AnimationCurve, ClampCacheBeforeTheFirstKey)
{
    AnimationCurve curve = TwoSecondCurve(kScriptingWrapModeClampForever, kScriptingWrapModeClampForever);
    EXPECT_EQ(1.0f, curve.Evaluate(-5.0f));
    // Before the first key the cached constant reaches from 1000 below the requested time up to
    // that key: -5 - 1000 = -1005.
    EXPECT_EQ(-1005.0f, curve.GetCache().time);
    EXPECT_EQ(0.0f, curve.GetCache().timeEnd);

    // The lower bound is inclusive, so this is still a hit. A rebuild would have moved the start
    // to -2005.
    EXPECT_EQ(1.0f, curve.Evaluate(-1005.0f));
    EXPECT_EQ(-1005.0f, curve.GetCache().time);

    // Half a unit below the bound misses, and the window is rebuilt from the new time: -1005.5 -
    // 1000 = -2005.5.
    EXPECT_EQ(1.0f, curve.Evaluate(-1005.5f));
    EXPECT_EQ(-2005.5f, curve.GetCache().time);

    // EvaluateClamp keeps its own cache, which is still empty here, so its window starts from -5
    // and not from where the other cache ended up.
    EXPECT_EQ(1.0f, curve.EvaluateClamp(-5.0f));
    EXPECT_EQ(-1005.0f, curve.GetClampCache().time);
}

TEST(AnimationCurve, CloseKeysInTheCachedPaths)
{
    // 0.00001 apart, taken as 0.0001 apart: at 0.000005 the flat-slope cubic gives
    // 3 (x / 0.0001)^2 - 2 (x / 0.0001)^3 = 0.0075 - 0.00025.
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(0.00001f, 1.0f));
    // The time is half way between the real keys, where the unwidened cubic would give 0.5. The
    // expected value therefore shows that the minimum length is applied.
    EXPECT_NEAR(0.00725f, curve.Evaluate(0.000005f), 1e-4f);
    EXPECT_NEAR(0.00725f, curve.EvaluateClamp(0.000005f), 1e-4f);
}

TEST(AnimationCurve, KeysAtOneTimeStayFinite)
{
    AnimationCurve curve;
    // AddKey refuses a time that is already taken, so duplicates have to be pushed into the
    // container directly, in sorted order.
    curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
    curve.GetKeys().push_back(Keyframe(1.0f, 5.0f));
    curve.GetKeys().push_back(Keyframe(1.0f, 7.0f));
    curve.InvalidateCache();
    // Where two keys share a time, the later one in the list wins.
    EXPECT_EQ(7.0f, curve.EvaluateWithoutCache(1.0f));
    EXPECT_EQ(7.0f, curve.EvaluateWithoutCache(1.5f));

    // A zero range cannot repeat or mirror.
    AnimationCurve flat;
    flat.GetKeys().push_back(Keyframe(2.0f, 3.0f));
    flat.GetKeys().push_back(Keyframe(2.0f, 3.0f));
    for (int mode : { kScriptingWrapModeRepeat, kScriptingWrapModePingPong })
    {
        flat.SetPreInfinityWrapMode(mode);
        flat.SetPostInfinityWrapMode(mode);
        // Times before, at and after the keys: folding by a range of length zero must not turn
        // into a division that yields NaN.
        for (float t : { 1.0f, 2.0f, 5.0f })
        {
            EXPECT_EQ(3.0f, flat.Evaluate(t)) << mode << " " << t;
            EXPECT_EQ(3.0f, flat.EvaluateWithoutCache(t)) << mode << " " << t;
        }
    }
}

TEST(AnimationCurve, WrapModeCodes)
{
    struct Case
    {
        int scripting;
        int stored;
        int readBack;
    };
    // Scripting numbers other than 2, 4 and 8 are stored as clamp, so the round trip is not
    // lossless: 1 is stored as 2 and reads back as 8.
    const Case cases[] = {
        { 2, kInternalWrapModeRepeat, 2 },
        { 4, kInternalWrapModePingPong, 4 },
        { 8, kInternalWrapModeClamp, 8 },
        { 1, kInternalWrapModeClamp, 8 },
        { 0, kInternalWrapModeClamp, 8 },
        { 6, kInternalWrapModeClamp, 8 },
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinityWrapMode(c.scripting);
        curve.SetPostInfinityWrapMode(c.scripting);
        EXPECT_EQ(c.stored, curve.GetPreInfinityInternal()) << c.scripting;
        EXPECT_EQ(c.stored, curve.GetPostInfinityInternal()) << c.scripting;
        EXPECT_EQ(c.readBack, curve.GetPreInfinityWrapMode()) << c.scripting;
        EXPECT_EQ(c.readBack, curve.GetPostInfinityWrapMode()) << c.scripting;
    }
    // These values are written into files, so renumbering the enum would change the meaning of
    // stored curves.
    EXPECT_EQ(0, kInternalWrapModePingPong);
    EXPECT_EQ(1, kInternalWrapModeRepeat);
    EXPECT_EQ(2, kInternalWrapModeClamp);
    // Stored codes as read from a file.
    EXPECT_EQ(4, InternalWrapModeToScripting(0));
    EXPECT_EQ(2, InternalWrapModeToScripting(1));
    EXPECT_EQ(8, InternalWrapModeToScripting(2));
    // An unknown stored code reads as clamp too.
    EXPECT_EQ(8, InternalWrapModeToScripting(3));
}

TEST(AnimationCurve, SettingAModeDropsTheCaches)
{
    AnimationCurve curve = TwoSecondCurve(kScriptingWrapModeClampForever, kScriptingWrapModeClampForever);
    // Leaves the clamped value 5 cached for this time. If the setter kept that cache, the same
    // query below would return 5 again instead of folding 3 to 1.
    EXPECT_EQ(5.0f, curve.Evaluate(3.0f));
    curve.SetPostInfinityWrapMode(kScriptingWrapModePingPong);
    EXPECT_NEAR(4.0f, curve.Evaluate(3.0f), 1e-4f);
}

TEST(AnimationCurve, AddKeyKeepsKeysSortedAndRefusesATakenTime)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Keyframe(1.0f, 10.0f)));
    // The return value is the index at which the key landed; inserting in front moves the existing
    // key to index 1.
    EXPECT_EQ(0, curve.AddKey(Keyframe(0.0f, 0.0f)));
    EXPECT_EQ(2, curve.AddKey(Keyframe(3.0f, 30.0f)));
    EXPECT_EQ(2, curve.AddKey(Keyframe(2.0f, 20.0f)));
    // The refused key must not overwrite either: the loop below still finds 20 at time 2.
    EXPECT_EQ(-1, curve.AddKey(Keyframe(2.0f, 99.0f)));
    ASSERT_EQ(4, curve.GetKeyCount());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(float(i), curve.GetKey(i).time);
        EXPECT_EQ(float(i * 10), curve.GetKey(i).value);
    }
}

TEST(AnimationCurve, AddingAKeyDropsTheCaches)
{
    AnimationCurve curve = UnitRamp();
    // Both caches now hold the ramp's segment, which covers 0.5. The key added next splits that
    // segment, so either cache surviving would return 0.5 instead of 3.
    EXPECT_NEAR(0.5f, curve.Evaluate(0.5f), 1e-5f);
    EXPECT_NEAR(0.5f, curve.EvaluateClamp(0.5f), 1e-5f);
    curve.AddKey(Keyframe(0.5f, 3.0f));
    EXPECT_EQ(3.0f, curve.Evaluate(0.5f));
    EXPECT_EQ(3.0f, curve.EvaluateClamp(0.5f));
}

TEST(AnimationCurve, RemoveKeysErasesARange)
{
    AnimationCurve curve;
    for (int i = 0; i < 5; ++i)
        curve.AddKey(Keyframe(float(i), float(i)));
    curve.Evaluate(3.5f);
    // The range is half open: keys 1 and 2 go, key 3 stays.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(3.0f, curve.GetKey(1).time);
    EXPECT_EQ(4.0f, curve.GetKey(2).time);
    // An infinite start time marks an empty cache, since no finite t satisfies time <= t. The
    // evaluation before the removal had filled it.
    EXPECT_EQ(INFINITY, curve.GetCache().time);
    // Out-of-range arguments are held to the keys.
    curve.RemoveKeys(2, 10);
    EXPECT_EQ(2, curve.GetKeyCount());
    // The negative start is held to 0, so the key at time 0 goes and the one at 3 remains.
    curve.RemoveKeys(-3, 1);
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(3.0f, curve.GetKey(0).time);
}

TEST(AnimationCurve, FindIndexAndHint)
{
    AnimationCurve curve;
    for (int i = 0; i < 8; ++i)
        curve.AddKey(Keyframe(float(i), 0.0f));
    // FindIndex returns the left key of the segment, with the left end excluded and the right end
    // included. Times at or outside the first and last key give -1, except that a time just inside
    // finds its segment.
    EXPECT_EQ(-1, curve.FindIndex(0.0f));
    EXPECT_EQ(-1, curve.FindIndex(-1.0f));
    EXPECT_EQ(-1, curve.FindIndex(7.0f));
    EXPECT_EQ(0, curve.FindIndex(0.5f));
    EXPECT_EQ(2, curve.FindIndex(3.0f)); // exactly at key 3
    EXPECT_EQ(3, curve.FindIndex(3.5f));
    EXPECT_EQ(6, curve.FindIndex(6.9f));

    EXPECT_EQ(3, curve.FindIndexWithHint(2, 3.5f));
    EXPECT_EQ(4, curve.FindIndexWithHint(2, 4.5f));
    EXPECT_EQ(5, curve.FindIndexWithHint(2, 5.5f)); // beyond the neighbours: search
    EXPECT_EQ(4, curve.FindIndexWithHint(5, 4.5f));
    EXPECT_EQ(1, curve.FindIndexWithHint(5, 1.5f));
    // A hint of -1 means there is none. Unlike FindIndex, the hinted lookup holds times outside
    // the keys to the first or last segment, 0 or 6 here, instead of returning -1.
    EXPECT_EQ(6, curve.FindIndexWithHint(-1, 6.5f));
    EXPECT_EQ(0, curve.FindIndexWithHint(-1, -3.0f));
    EXPECT_EQ(6, curve.FindIndexWithHint(-1, 30.0f));

    AnimationCurve one;
    one.AddKey(Keyframe(1.0f, 0.0f));
    EXPECT_EQ(-1, one.FindIndex(1.0f));
}

TEST(AnimationCurve, FindIndexForSamplingUsesTheHintOrSearches)
{
    AnimationCurve curve;
    for (int i = 0; i < 8; ++i)
        curve.AddKey(Keyframe(float(i), 0.0f));
    AnimationCurve::Cache cache;
    struct Case
    {
        int hint;
        float t;
        int left;
        int right;
    };
    // Segments here include their left end, the reverse of FindIndex: time 5 gives (5, 6). At the
    // last key both indices are 7. The hint affects the search and not the result, so -1 and 40
    // are accepted.
    const Case cases[] = {
        { 2, 2.5f, 2, 3 },
        { 2, 3.5f, 3, 4 },
        { 2, 4.5f, 4, 5 },
        { 2, 6.5f, 6, 7 },
        { 5, 5.0f, 5, 6 },
        { 5, 3.5f, 3, 4 },
        { 5, 0.5f, 0, 1 },
        { -1, 4.0f, 4, 5 },
        { -1, 7.0f, 7, 7 },
        { 40, 1.5f, 1, 2 },
    };
    for (const Case& c : cases)
    {
        cache.index = c.hint;
        std::pair<int, int> segment = curve.FindIndexForSampling(cache, c.t);
        EXPECT_EQ(c.left, segment.first) << c.hint << " " << c.t;
        EXPECT_EQ(c.right, segment.second) << c.hint << " " << c.t;
    }
}

TEST(AnimationCurve, ScaleTimeStretchesTimesAndFlattensSlopes)
{
    AnimationCurve curve = TwoSecondCurve(kScriptingWrapModeClampForever, kScriptingWrapModeClampForever);
    EXPECT_NEAR(4.0f, curve.Evaluate(1.0f), 1e-4f);
    // Doubling the times halves the slopes, 3 to 1.5 and -1 to -0.5, which keeps the shape: the
    // value 4 moves from time 1 to time 2.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(4.0f, curve.GetKey(1).time);
    EXPECT_EQ(1.5f, curve.GetKey(0).outSlope);
    EXPECT_EQ(-0.5f, curve.GetKey(1).inSlope);
    EXPECT_NEAR(4.0f, curve.Evaluate(2.0f), 1e-4f);
}

TEST(AnimationCurve, VectorKeysStepPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0.0f, 0.0f, 2.0f));
    KeyframeTpl<Vector3f> b(1.0f, Vector3f(1.0f, 1.0f, 2.0f));
    // Just x is stepped. It holds 0, while y follows its unit ramp to 0.25 and z stays at 2.
    a.outSlope = Vector3f(INFINITY, 1.0f, 0.0f);
    a.inSlope = b.inSlope = b.outSlope = Vector3f(1.0f, 1.0f, 0.0f);
    curve.AddKey(a);
    curve.AddKey(b);
    Vector3f v = curve.EvaluateClamp(0.25f);
    EXPECT_EQ(0.0f, v.x);
    EXPECT_NEAR(0.25f, v.y, 1e-5f);
    EXPECT_NEAR(2.0f, v.z, 1e-5f);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 2.0f), curve.EvaluateClamp(3.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 2.0f), curve.EvaluateClamp(-3.0f));
}

TEST(AnimationCurve, QuaternionKeysStepAsAWhole)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> a(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    KeyframeTpl<Quaternionf> b(1.0f, Quaternionf(1.0f, 0.0f, 0.0f, 0.0f));
    // One infinite component, here on the right key's inSlope, makes the whole quaternion hold the
    // left value, in contrast to the vector case.
    b.inSlope = Quaternionf(0.0f, 0.0f, INFINITY, 0.0f);
    curve.AddKey(a);
    curve.AddKey(b);
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), curve.EvaluateClamp(0.5f));

    // Without the step, flat-slope keys meet half way, not normalised.
    curve.GetKeys()[1].inSlope = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    // Needed because the clamp cache still holds the stepped constant for this segment and would
    // answer the next call with it.
    curve.InvalidateCache();
    Quaternionf q = curve.EvaluateClamp(0.5f);
    EXPECT_NEAR(0.5f, q.x, 1e-5f);
    EXPECT_NEAR(0.5f, q.w, 1e-5f);
}

TEST(AnimationCurve, SteppedHelpers)
{
    KeyframeTpl<Vector3f> l(0.0f, Vector3f(1.0f, 2.0f, 3.0f));
    KeyframeTpl<Vector3f> r(1.0f, Vector3f(4.0f, 5.0f, 6.0f));
    l.outSlope = Vector3f(INFINITY, 0.0f, 0.0f);
    r.inSlope = Vector3f(0.0f, 0.0f, INFINITY);
    Vector3f value(9.0f, 9.0f, 9.0f);
    HandleSteppedValue(l, r, value);
    // x is stepped by the left key and z by the right, yet both take the left key's value. The
    // unstepped y keeps what the caller passed in.
    EXPECT_EQ(Vector3f(1.0f, 9.0f, 3.0f), value);
    Vector3f slope(7.0f, 7.0f, 7.0f);
    HandleSteppedSlope(l, r, slope);
    EXPECT_EQ(Vector3f(INFINITY, 7.0f, INFINITY), slope);

    KeyframeTpl<Quaternionf> ql(0.0f, Quaternionf(1.0f, 2.0f, 3.0f, 4.0f));
    KeyframeTpl<Quaternionf> qr(1.0f, Quaternionf(5.0f, 6.0f, 7.0f, 8.0f));
    ql.outSlope.y = INFINITY;
    Quaternionf qv(9.0f, 9.0f, 9.0f, 9.0f);
    HandleSteppedValue(ql, qr, qv);
    EXPECT_EQ(Quaternionf(1.0f, 2.0f, 3.0f, 4.0f), qv);
    Quaternionf qs(7.0f, 7.0f, 7.0f, 7.0f);
    HandleSteppedSlope(ql, qr, qs);
    // Slopes are marked per component even for quaternions, while the value above was replaced as
    // a whole.
    EXPECT_EQ(Quaternionf(7.0f, INFINITY, 7.0f, 7.0f), qs);

    Keyframe fl = Key(0.0f, 1.0f, 0.0f, 0.0f);
    Keyframe fr = Key(1.0f, 2.0f, INFINITY, 0.0f);
    float f = 5.0f;
    HandleSteppedValue(fl, fr, f);
    EXPECT_EQ(1.0f, f);
}

TEST(AnimationCurve, CachedAndUncachedPathsAgree)
{
    // The cached cubic and the Hermite basis are two forms of one segment polynomial.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    for (int round = 0; round < 20; ++round)
    {
        AnimationCurve curve;
        float time = value(random);
        for (int k = 0; k < 6; ++k)
        {
            Keyframe key(time, value(random));
            key.inSlope = value(random);
            key.outSlope = value(random);
            curve.AddKey(key);
            // The gap of at least 0.25 keeps times increasing, so AddKey never meets a taken time
            // and the segments stay well clear of the minimum length.
            time += 0.25f + std::fabs(value(random));
        }
        const std::pair<float, float> range = curve.GetRange();
        // Samples run in rising order on one curve, both ends included, so the caches are reused
        // within a segment and replaced at its end.
        for (int i = 0; i <= 200; ++i)
        {
            const float t = range.first + (range.second - range.first) * (i / 200.0f);
            const float expected = curve.EvaluateWithoutCache(t);
            // The tolerance grows with the value, as rounding differs between the two forms; the
            // added 1 keeps it usable near zero.
            EXPECT_NEAR(expected, curve.Evaluate(t), 1e-3f * (1.0f + std::fabs(expected))) << round << " " << t;
            EXPECT_NEAR(expected, curve.EvaluateClamp(t), 1e-3f * (1.0f + std::fabs(expected))) << round << " " << t;
        }
    }
}
