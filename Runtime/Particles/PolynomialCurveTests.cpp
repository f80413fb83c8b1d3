/*
 * Checks the polynomial integrals against numeric integration of the same curves and against
 * values worked out by hand. Small helpers build the curves, and the tests take them through
 * building, integrating and evaluating, copying the polynomial first where both integrals are
 * wanted. Others cover which curves each form accepts, that a refused curve leaves the output
 * alone, the roots of SolveCubic, and the ranges found for single and double integrals.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>
#include "Runtime/Particles/PolynomialCurve.h"

namespace
{
    // The brace lists below depend on this field order. Different slopes on the two sides of a key
    // let the curve bend sharply there.
    struct Key
    {
        float time, value, inSlope, outSlope;
    };

    // Keys are appended in the order given, so the list must be in ascending time.
    AnimationCurve MakeCurve(std::initializer_list<Key> keys)
    {
        AnimationCurve curve;
        for (const Key& k : keys)
        {
            Keyframe key;
            key.time = k.time;
            key.value = k.value;
            key.inSlope = k.inSlope;
            key.outSlope = k.outSlope;
            curve.GetKeys().push_back(key);
        }
        // The keys were added behind the curve's back, so its cache is dropped before the curve is
        // evaluated.
        curve.InvalidateCache();
        return curve;
    }

    // Keys at the times with value 0 and flat slopes.
    AnimationCurve CurveWithKeysAt(const std::vector<float>& times)
    {
        AnimationCurve curve;
        for (float time : times)
        {
            Keyframe key;
            key.time = time;
            curve.GetKeys().push_back(key);
        }
        curve.InvalidateCache();
        return curve;
    }

    // The curve's first and second integrals from 0 to t, by Simpson's rule over its own
    // evaluation: an oracle that shares nothing with the polynomial forms.
    double NumericIntegral(AnimationCurve& curve, double t)
    {
        // Simpson's rule needs an even number of steps.
        const int steps = 2000;
        const double h = t / steps;
        double sum = 0.0;
        for (int i = 0; i <= steps; i++)
        {
            // The weights run 1, 4, 2, 4, ..., 2, 4, 1. For t = 0 the step h is 0 and so is the
            // result.
            const double weight = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            sum += weight * curve.Evaluate((float)(i * h));
        }
        return sum * h / 3.0;
    }

    // Turns the double integral into a single one: the value at s counts for the time t - s that
    // remains after it. For a constant 3 and t = 1 this is the integral of 3 (1 - s), which is
    // 1.5.
    double NumericDoubleIntegral(AnimationCurve& curve, double t)
    {
        // The integral of f(s) (t - s) over 0 .. t.
        const int steps = 2000;
        const double h = t / steps;
        double sum = 0.0;
        for (int i = 0; i <= steps; i++)
        {
            const double weight = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            const double s = i * h;
            sum += weight * curve.Evaluate((float)s) * (t - s);
        }
        return sum * h / 3.0;
    }

    // -1 + 3.6 t: its integral has a minimum at t 1/3.6, its double integral at 1/1.8.
    AnimationCurve RisingLine()
    {
        // The slopes equal the rise between the keys, 2.6 - (-1) = 3.6 over a length of 1, so the
        // cubic between them is a straight line.
        return MakeCurve({ { 0.0f, -1.0f, 3.6f, 3.6f }, { 1.0f, 2.6f, 3.6f, 3.6f } });
    }

    // Covers both ends of the range and points on either side of the inner keys used below, so
    // each segment of those curves is evaluated.
    const float kSampleTimes[] = { 0.0f, 0.1f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f, 1.0f };
}

TEST(PolynomialCurve, AConstantIntegratesToValueTimesTime)
{
    // The single key at 0.3 with value 8 must be gone afterwards, replaced by keys at 0 and 1.
    AnimationCurve curve = MakeCurve({ { 0.3f, 8.0f, 1.0f, 1.0f } });
    TwoSegmentPolynomial integral;
    BuildTwoSegmentFromConstant(curve, integral, 3.0f);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(3.0f, curve.GetKey(1).value);
    EXPECT_EQ(0.0f, curve.GetKey(1).inSlope);
    EXPECT_EQ(3.0f, curve.Evaluate(0.5f)) << "the curve's cache follows the new keys";

    // Copied before integration, because each kind of integration overwrites the coefficients the
    // other would need.
    TwoSegmentPolynomial doubleIntegral = integral;
    IntegrateTwoSegment(integral);
    DoubleIntegrateTwoSegment(doubleIntegral);
    // 3 * 0.5 = 1.5 for the single integral; the double one below is 3 * 0.5^2 / 2 = 0.375.
    EXPECT_FLOAT_EQ(1.5f, EvaluateTwoSegmentIntegral(integral, 0.5f));
    EXPECT_FLOAT_EQ(3.0f, EvaluateTwoSegmentIntegral(integral, 1.0f));
    EXPECT_FLOAT_EQ(0.375f, EvaluateTwoSegmentDoubleIntegral(doubleIntegral, 0.5f));
    EXPECT_FLOAT_EQ(1.5f, EvaluateTwoSegmentDoubleIntegral(doubleIntegral, 1.0f));
}

TEST(PolynomialCurve, TwoSegmentIntegralsFollowTheCurve)
{
    struct Case
    {
        const char* what;
        AnimationCurve curve;
        float scale;
    };
    // The three-key cases exercise the carry-over at the split, and the one-key case must hold 2 *
    // 3 = 6 over the whole range although its key lies at 0.4.
    Case cases[] = {
        { "two keys", MakeCurve({ { 0.0f, 1.0f, 0.0f, 2.0f }, { 1.0f, 0.5f, -1.0f, 0.0f } }), 1.0f },
        { "three keys, split at 0.3", MakeCurve({ { 0.0f, 0.0f, 0.0f, 4.0f }, { 0.3f, 1.0f, 0.0f, 0.0f }, { 1.0f, -0.5f, 1.0f, 1.0f } }), 1.0f },
        { "three keys, scaled", MakeCurve({ { 0.0f, 2.0f, 0.0f, 0.0f }, { 0.6f, -1.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f, 0.0f } }), 2.5f },
        { "one key", MakeCurve({ { 0.4f, 2.0f, 0.0f, 0.0f } }), 3.0f },
    };
    for (Case& c : cases)
    {
        TwoSegmentPolynomial integral;
        ASSERT_TRUE(BuildTwoSegmentPolynomial(integral, c.curve, c.scale)) << c.what;
        TwoSegmentPolynomial doubleIntegral = integral;
        IntegrateTwoSegment(integral);
        DoubleIntegrateTwoSegment(doubleIntegral);
        for (float t : kSampleTimes)
        {
            // The numeric side integrates the unscaled curve and multiplies afterwards, so this
            // also checks that the scale reaches every segment exactly once.
            EXPECT_NEAR(c.scale * NumericIntegral(c.curve, t), EvaluateTwoSegmentIntegral(integral, t), 2e-5) << c.what << " t " << t;
            EXPECT_NEAR(c.scale * NumericDoubleIntegral(c.curve, t), EvaluateTwoSegmentDoubleIntegral(doubleIntegral, t), 2e-5) << c.what << " t " << t;
        }
    }
}

TEST(PolynomialCurve, TheTwoSegmentFormTakesUpToThreeKeysSpanningZeroToOne)
{
    EXPECT_TRUE(IsTwoSegmentCompatible(CurveWithKeysAt({})));
    EXPECT_TRUE(IsTwoSegmentCompatible(CurveWithKeysAt({ 0.5f })));
    // Both ends are off by 0.00005, inside the tolerance of 0.0001.
    EXPECT_TRUE(IsTwoSegmentCompatible(CurveWithKeysAt({ 0.00005f, 0.5f, 0.99995f })));
    // The ends fit here, so the refusal comes from the fourth key alone. The two curves after it
    // have few enough keys but miss 1 or 0.
    EXPECT_FALSE(IsTwoSegmentCompatible(CurveWithKeysAt({ 0.0f, 0.3f, 0.6f, 1.0f })));
    EXPECT_FALSE(IsTwoSegmentCompatible(CurveWithKeysAt({ 0.0f, 0.5f, 0.9f })));
    EXPECT_FALSE(IsTwoSegmentCompatible(CurveWithKeysAt({ 0.1f, 1.0f })));

    TwoSegmentPolynomial polynomial;
    // A marker that differs from the split of 1 a build starts with and from the key times used
    // below.
    polynomial.split = 0.25f;
    EXPECT_FALSE(BuildTwoSegmentPolynomial(polynomial, CurveWithKeysAt({ 0.0f, 0.3f, 0.6f, 1.0f }), 1.0f));
    EXPECT_FALSE(BuildTwoSegmentPolynomial(polynomial, CurveWithKeysAt({ 0.0f, 0.5f, 0.9f }), 1.0f));
    EXPECT_EQ(0.25f, polynomial.split) << "a refused curve builds nothing";
}

TEST(PolynomialCurve, KeysInsideTheRangeGetConstantSegmentsBeforeAndAfter)
{
    // Keys at 0.2 and 0.8 give a constant 1 up to 0.2, a cubic up to 0.8 and a constant 3 after
    // it.
    AnimationCurve curve = MakeCurve({ { 0.2f, 1.0f, 0.0f, 0.0f }, { 0.8f, 3.0f, 0.0f, 0.0f } });
    ASSERT_TRUE(IsSegmentedCompatible(curve));
    SegmentedPolynomial integral;
    ASSERT_TRUE(BuildSegmentedPolynomial(integral, curve, 1.0f));
    ASSERT_EQ(3, integral.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, integral.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.8f, integral.segmentEnds[1]);
    // The last end is moved past 1, so that t = 1 still finds a segment instead of the fallback
    // value.
    EXPECT_FLOAT_EQ(1.01f, integral.segmentEnds[2]);
    EXPECT_EQ(1.0f, integral.segments[0].d);
    EXPECT_EQ(0.0f, integral.segments[0].a);
    EXPECT_EQ(3.0f, integral.segments[2].d);

    SegmentedPolynomial doubleIntegral = integral;
    IntegrateSegmented(integral);
    DoubleIntegrateSegmented(doubleIntegral);
    // 0.2 * 1 + 0.6 * 2 + 0.2 * 3 = 2, since the cubic with flat slopes averages 2 between values
    // 1 and 3. The fallback value would be 1, so a missed segment would show.
    EXPECT_NEAR(2.0f, EvaluateSegmentedIntegral(integral, 1.0f), 1e-5f) << "1 lies inside the last segment";
    for (float t : kSampleTimes)
    {
        EXPECT_NEAR(NumericIntegral(curve, t), EvaluateSegmentedIntegral(integral, t), 2e-5) << t;
        EXPECT_NEAR(NumericDoubleIntegral(curve, t), EvaluateSegmentedDoubleIntegral(doubleIntegral, t), 2e-5) << t;
    }
    // 1.5 lies beyond the last end of 1.01, so no segment matches and the fixed value 1 comes
    // back.
    EXPECT_EQ(1.0f, EvaluateSegmentedIntegral(integral, 1.5f)) << "past every segment";
    EXPECT_EQ(1.0f, EvaluateSegmentedDoubleIntegral(doubleIntegral, 1.5f));
}

TEST(PolynomialCurve, SegmentedIntegralsOfLongerCurvesFollowTheCurve)
{
    AnimationCurve curve = MakeCurve({ { 0.0f, 0.0f, 0.0f, 1.0f },
                                       { 0.15f, 1.0f, 2.0f, 2.0f },
                                       { 0.3f, 0.5f, -1.0f, -1.0f },
                                       { 0.55f, -1.0f, 0.0f, 0.0f },
                                       { 0.7f, 2.0f, 3.0f, 3.0f },
                                       { 0.9f, 1.5f, 0.0f, 0.0f } });
    SegmentedPolynomial integral;
    ASSERT_TRUE(BuildSegmentedPolynomial(integral, curve, 2.0f));
    // Six keys make five cubics. The first key is at 0 and needs nothing before it; the last is at
    // 0.9 and gets a constant after it.
    EXPECT_EQ(6, integral.segmentCount);
    SegmentedPolynomial doubleIntegral = integral;
    IntegrateSegmented(integral);
    DoubleIntegrateSegmented(doubleIntegral);
    for (float t : kSampleTimes)
    {
        EXPECT_NEAR(2.0 * NumericIntegral(curve, t), EvaluateSegmentedIntegral(integral, t), 5e-5) << t;
        EXPECT_NEAR(2.0 * NumericDoubleIntegral(curve, t), EvaluateSegmentedDoubleIntegral(doubleIntegral, t), 5e-5) << t;
    }
}

TEST(PolynomialCurve, ACurveOfMoreThanEightSegmentsIsRefusedAndNothingWritten)
{
    struct Case
    {
        std::vector<float> times;
        bool fits;
        // Read only for curves that fit, so the refused cases put 0 here.
        int segments;
    };
    // The limit is tried from both sides. Nine keys over 0 .. 1 make 8 segments and ten make 9;
    // seven keys strictly inside make 6 + 2 = 8 and eight make 7 + 2 = 9. The thirteen-key curve
    // is well past it.
    const Case cases[] = {
        { { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f }, true, 8 },
        { { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f }, false, 0 },
        { { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f }, false, 0 },
        { { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.9f }, true, 8 },
        { { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 0.97f, 1.0f }, false, 0 },
    };
    for (const Case& c : cases)
    {
        const AnimationCurve curve = CurveWithKeysAt(c.times);
        EXPECT_EQ(c.fits, IsSegmentedCompatible(curve)) << c.times.size() << " keys";
        // Guard bytes around the polynomial catch any write past it.
        struct Guarded
        {
            SegmentedPolynomial polynomial;
            unsigned char guard[64];
        } guarded;
        memset(guarded.guard, 0x5A, sizeof(guarded.guard));
        // No build produces a negative count, so finding -7 afterwards shows that the polynomial
        // was not reset.
        guarded.polynomial.segmentCount = -7;
        EXPECT_EQ(c.fits, BuildSegmentedPolynomial(guarded.polynomial, curve, 1.0f)) << c.times.size() << " keys";
        if (c.fits)
        {
            EXPECT_EQ(c.segments, guarded.polynomial.segmentCount);
            // Looks at the last slot in use, which for these curves is the last one the arrays
            // have.
            EXPECT_FLOAT_EQ(1.01f, guarded.polynomial.segmentEnds[c.segments - 1]);
        }
        else
            EXPECT_EQ(-7, guarded.polynomial.segmentCount) << "nothing built";
        for (unsigned char byte : guarded.guard)
            ASSERT_EQ(0x5A, byte);
    }
}

TEST(PolynomialCurve, SolveCubicFindsTheRealRoots)
{
    struct Case
    {
        double c3, c2, c1, c0;
        std::vector<float> roots;
    };
    // The cases cover the constant, linear and quadratic paths as well as the cubic ones. x^3
    // reaches the branch where w is 0; roots 1, 2, 3 take the cosine branch; x^3 - 3x + 2 has D =
    // 0 and a double root that is reported twice; 2x^3 - 16 leaves a quadratic with no real roots,
    // so the count is 1.
    const Case cases[] = {
        { 0, 0, 0, 5, {} },
        { 0, 1, 0, -4, { 2.0f, -2.0f } },
        { 0, 0, 2, -3, { 1.5f } },
        { 0, 1, 0, 4, {} },
        { 1, 0, 0, 0, { 0.0f, 0.0f, 0.0f } },
        { 1, -6, 11, -6, { 1.0f, 2.0f, 3.0f } },
        { 1, 0, -3, 2, { -2.0f, 1.0f, 1.0f } },
        { 2, 0, 0, -16, { 2.0f } },
        { 1, 1, 1, 1, { -1.0f } },
    };
    for (const Case& c : cases)
    {
        // A slot that is counted but not written stays NAN and fails the comparison below.
        float roots[3] = { NAN, NAN, NAN };
        const int count = SolveCubic(roots, c.c3, c.c2, c.c1, c.c0);
        ASSERT_EQ((int)c.roots.size(), count) << c.c3 << " " << c.c2 << " " << c.c1 << " " << c.c0;
        // SolveCubic promises no order, so both lists are sorted before they are compared.
        std::vector<float> found(roots, roots + count);
        std::vector<float> expected = c.roots;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        for (int i = 0; i < count; i++)
            EXPECT_NEAR(expected[i], found[i], 1e-4f) << c.c3 << " " << c.c2 << " " << c.c1 << " " << c.c0 << " root " << i;
    }
}

TEST(PolynomialCurve, SolveCubicStaysFiniteAtDoubleRoots)
{
    // Double roots put the discriminant at zero, where rounding lands on either side of it.
    int checked = 0;
    for (int i = -12; i <= 12; i++)
    {
        for (int j = -12; j <= 12; j++)
        {
            const double a = i / 7.0;
            const double b = j / 3.0 + 0.05;
            // The expansion of (x - a)^2 (x - b), so a is a double root by construction. The
            // offset 0.05 in b keeps a and b from ever being equal.
            const double c2 = -(2 * a + b), c1 = a * a + 2 * a * b, c0 = -a * a * b;
            float roots[3];
            const int count = SolveCubic(roots, 1.0, c2, c1, c0);
            // The count is not fixed at 3: rounding can make the remaining quadratic's
            // discriminant negative, which leaves one root.
            ASSERT_LE(1, count);
            for (int r = 0; r < count; r++)
            {
                ASSERT_TRUE(std::isfinite(roots[r])) << a << " " << b;
                const double x = roots[r];
                // Tests the polynomial's value at the root rather than the root itself, since near
                // a double root a tiny rounding error moves the root much further than the value.
                EXPECT_NEAR(0.0, ((x + c2) * x + c1) * x + c0, 1e-2) << a << " " << b << " root " << r;
            }
            checked++;
        }
    }
    // 25 values of i times 25 of j, which shows that the loops ran in full.
    EXPECT_EQ(625, checked);
}

TEST(PolynomialCurve, IntegralRangesFindInteriorExtremesAndAlwaysHoldZero)
{
    AnimationCurve line = RisingLine();
    TwoSegmentPolynomial two;
    ASSERT_TRUE(BuildTwoSegmentPolynomial(two, line, 1.0f));
    IntegrateTwoSegment(two);
    PolynomialRange range;
    FindTwoSegmentIntegralRange(range, two);
    // -t + 1.8 t^2 is least at t = 1 / 3.6.
    EXPECT_NEAR(-1.0f / 7.2f, range.minimum, 1e-5f);
    // At t = 1 the integral is -1 + 1.8 = 0.8.
    EXPECT_NEAR(0.8f, range.maximum, 1e-5f);

    SegmentedPolynomial segmented;
    ASSERT_TRUE(BuildSegmentedPolynomial(segmented, line, 1.0f));
    IntegrateSegmented(segmented);
    FindSegmentedIntegralRange(range, segmented);
    EXPECT_NEAR(-1.0f / 7.2f, range.minimum, 1e-5f);
    // Evaluating at the stored end of 1.01 would give about 0.826 and fail here.
    EXPECT_NEAR(0.8f, range.maximum, 1e-5f) << "nothing past 1, where the last segment ends";

    // The curve stays above 0, so its integral rises from 0. The exact minimum of 0 comes from the
    // range's starting value, not from a sample.
    AnimationCurve positive = MakeCurve({ { 0.0f, 1.0f, 0.0f, 0.0f }, { 0.5f, 3.0f, 0.0f, 0.0f }, { 1.0f, 2.0f, 0.0f, 0.0f } });
    ASSERT_TRUE(BuildTwoSegmentPolynomial(two, positive, 1.0f));
    IntegrateTwoSegment(two);
    FindTwoSegmentIntegralRange(range, two);
    EXPECT_EQ(0.0f, range.minimum);
    EXPECT_NEAR(NumericIntegral(positive, 1.0), range.maximum, 1e-5);
}

TEST(PolynomialCurve, DoubleIntegralRangesTakeTwentySamples)
{
    AnimationCurve line = RisingLine();
    // -t^2 / 2 + 0.6 t^3 is least at t = 1 / 1.8, between the samples 0.55 and 0.6.
    const float trueMinimum = -0.5f / (1.8f * 1.8f) + 0.6f / (1.8f * 1.8f * 1.8f);
    const float atSample = -0.5f * 0.55f * 0.55f + 0.6f * 0.55f * 0.55f * 0.55f;
    // Makes sure the gap between the true minimum and the best sample is wide enough for the
    // checks below to tell them apart; it is about 0.000015.
    ASSERT_LT(trueMinimum, atSample - 1e-5f);

    TwoSegmentPolynomial two;
    ASSERT_TRUE(BuildTwoSegmentPolynomial(two, line, 1.0f));
    DoubleIntegrateTwoSegment(two);
    SegmentedPolynomial segmented;
    ASSERT_TRUE(BuildSegmentedPolynomial(segmented, line, 1.0f));
    DoubleIntegrateSegmented(segmented);
    PolynomialRange twoRange, segmentedRange;
    FindTwoSegmentDoubleIntegralRange(twoRange, two);
    FindSegmentedDoubleIntegralRange(segmentedRange, segmented);
    // Both forms describe the same line and are sampled at the same times, so they must meet the
    // same bounds.
    for (const PolynomialRange& range : { twoRange, segmentedRange })
    {
        EXPECT_NEAR(atSample, range.minimum, 1e-6f);
        EXPECT_GT(range.minimum, trueMinimum + 1e-5f) << "only the samples are looked at";
        // At t = 1 the double integral is -0.5 + 0.6 = 0.1, its greatest value on the range.
        EXPECT_NEAR(0.1f, range.maximum, 1e-5f) << "the last sample is at 1";
    }
}
