/*
 * Checks MinMaxCurve and MinMaxGradient against hand-worked values, against each other's
 * evaluation paths and against an external reference model. The curve tests set up the fast
 * polynomial path or the keyed path on purpose and assert which one is in use before trusting the
 * numbers. The serialization tests pin down byte counts and then read the bytes into a default
 * object. The colour tests compare packed words exactly, since a difference of one step in a
 * channel counts as a failure.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/LinearAnimationCurve.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // Values alternate 0, 1, 0 over evenly spaced times from 0 to 1, giving count - 1 segments.
    // The count must be at least 2, or the time divides by zero.
    AnimationCurve EvenKeys(int count)
    {
        AnimationCurve curve;
        for (int i = 0; i < count; i++)
            curve.GetKeys().push_back(Keyframe(float(i) / float(count - 1), float(i % 2)));
        curve.InvalidateCache();
        return curve;
    }

    ColorRGBA32 Packed(uint32_t word)
    {
        ColorRGBA32 c;
        c.SetPacked(word);
        return c;
    }
}

// Exact comparison works because scalar mode returns the scalar itself. The range comes from the
// keys instead, so it also checks the constant curve built by the constructor.
TEST(MinMaxCurve, DefaultIsOneEverywhere)
{
    const MinMaxCurve curve;
    for (float t : { 0.0f, 0.25f, 1.0f })
        for (float r : { 0.0f, 0.5f, 1.0f })
            EXPECT_EQ(1.0f, curve.Evaluate(t, r));
    const MinMaxRange range = curve.GetMinMax();
    EXPECT_EQ(1.0f, range.minimum);
    EXPECT_EQ(1.0f, range.maximum);
}

TEST(MinMaxCurve, TwoConstantsLerpByTheRandomValueWhateverTheTime)
{
    MinMaxCurve curve;
    curve.SetTwoConstants(2.0f, 5.0f);
    for (float t : { 0.0f, 0.7f, 1.0f })
    {
        EXPECT_EQ(2.0f, curve.Evaluate(t, 0.0f));
        EXPECT_EQ(5.0f, curve.Evaluate(t, 1.0f));
        EXPECT_EQ(3.5f, curve.Evaluate(t, 0.5f));
    }
    // The scalar multiplies both constants, so 2 and 5 become 4 and 10 in Evaluate and in the
    // range alike.
    curve.SetScalar(2.0f);
    EXPECT_EQ(10.0f, curve.Evaluate(0.3f, 1.0f));
    const MinMaxRange range = curve.GetMinMax();
    EXPECT_EQ(4.0f, range.minimum);
    EXPECT_EQ(10.0f, range.maximum);
}

TEST(MinMaxCurve, ThreeKeysSpanningZeroToOneAreOptimizedAndOtherwiseKeysGiveTheSameValues)
{
    const AnimationCurve three = LinearCurve({ { 0.0f, 0.0f }, { 0.3f, 3.0f }, { 1.0f, 1.0f } });
    MinMaxCurve optimized;
    // The default mode ignores the curve when evaluating, so the mode has to be set for the keys
    // to matter.
    optimized.SetMinMaxState(kMMCCurve);
    optimized.SetMaxCurve(three);
    ASSERT_TRUE(optimized.IsOptimized());
    // The split is the time of the middle key, where the second polynomial takes over.
    EXPECT_FLOAT_EQ(0.3f, optimized.GetMaxPolynomial().split);

    // The same line with a fourth key on it, and the curve ending at 0.9 (held after it).
    const AnimationCurve four = LinearCurve({ { 0.0f, 0.0f }, { 0.3f, 3.0f }, { 0.65f, 2.0f }, { 1.0f, 1.0f } });
    // Two segments would fit, but the last key is short of 1, and that alone rules out the
    // optimized form.
    const AnimationCurve endsEarly = LinearCurve({ { 0.0f, 0.0f }, { 0.3f, 3.0f }, { 0.9f, 1.0f } });
    MinMaxCurve withFourKeys, withEarlyEnd;
    for (MinMaxCurve* curve : { &withFourKeys, &withEarlyEnd })
        curve->SetMinMaxState(kMMCCurve);
    withFourKeys.SetMaxCurve(four);
    withEarlyEnd.SetMaxCurve(endsEarly);
    EXPECT_FALSE(withFourKeys.IsOptimized());
    EXPECT_FALSE(withEarlyEnd.IsOptimized());
    // The times cover the keys themselves, points between them, and the stretch after 0.9 where
    // the early curve is held.
    for (float t : { 0.0f, 0.1f, 0.3f, 0.5f, 0.65f, 0.8f, 0.9f, 1.0f })
    {
        EXPECT_NEAR(three.EvaluateWithoutCache(t), optimized.Evaluate(t, 0.5f), 1e-5f) << t;
        EXPECT_NEAR(optimized.Evaluate(t, 0.5f), withFourKeys.Evaluate(t, 0.5f), 1e-5f) << t;
        EXPECT_NEAR(endsEarly.EvaluateWithoutCache(t), withEarlyEnd.Evaluate(t, 0.5f), 1e-5f) << t;
    }
}

TEST(MinMaxCurve, EveryChangeRebuildsThePolynomialForms)
{
    MinMaxCurve curve;
    curve.SetMinMaxState(kMMCCurve);
    curve.SetMaxCurve(LinearCurve({ { 0.0f, 1.0f }, { 1.0f, 3.0f } }));
    // Halfway from 1 to 3 is 2; the scalar of 10 then has to turn it into 20.
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(0.5f, 0.0f));
    curve.SetScalar(10.0f);
    EXPECT_FLOAT_EQ(20.0f, curve.Evaluate(0.5f, 0.0f));
    // The mode still uses a single curve here, so the zero curve comes into play with the mode
    // change below.
    curve.SetMinCurve(LinearCurve({ { 0.0f, 0.0f }, { 1.0f, 0.0f } }));
    curve.SetMinMaxState(kMMCTwoCurves);
    // The lower form is 0 and the upper 20, so the middle is 10. Without a rebuild on the mode
    // change, the lower form would still be the upper curve and the result would be 20.
    EXPECT_FLOAT_EQ(10.0f, curve.Evaluate(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, curve.Evaluate(0.5f, 0.0f));
}

TEST(MinMaxCurve, MinMaxFindsTheTurningPointsOfTheSegments)
{
    // A hump: up with slope 4 from 0 and down to 0 at 1; its peak lies between the keys.
    AnimationCurve hump;
    // Both keys are 0, so a search that looked at the keys alone would report a maximum of 0.
    Keyframe a(0.0f, 0.0f), b(1.0f, 0.0f);
    a.outSlope = 4.0f;
    b.inSlope = -4.0f;
    hump.GetKeys().push_back(a);
    hump.GetKeys().push_back(b);
    hump.InvalidateCache();
    MinMaxCurve curve;
    curve.SetMinMaxState(kMMCCurve);
    curve.SetMaxCurve(hump);
    const MinMaxRange range = curve.GetMinMax();
    EXPECT_FLOAT_EQ(0.0f, range.minimum);
    EXPECT_NEAR(1.0f, range.maximum, 1e-5f); // 4 x (1 - x) peaks at 0.5 with 1

    // No value ever widens the range, so the starting infinities come back, with the minimum above
    // the maximum.
    MinMaxCurve empty;
    empty.SetMinMaxState(kMMCCurve);
    empty.SetMaxCurve(AnimationCurve());
    const MinMaxRange none = empty.GetMinMax();
    EXPECT_EQ(INFINITY, none.minimum);
    EXPECT_EQ(-INFINITY, none.maximum);
}

TEST(MinMaxCurve, PolynomialCompatibilityCountsSegments)
{
    struct Case
    {
        AnimationCurve curve;
        bool compatible;
    };
    // Nine keys make eight segments, the most that fit, and ten make nine. The last case shows
    // that keys need not reach 0 and 1 to be compatible.
    const Case cases[] = {
        { EvenKeys(9), true },
        { EvenKeys(10), false },
        { LinearCurve({ { 0.2f, 1.0f }, { 0.8f, 2.0f } }), true },
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.SetMinMaxState(kMMCCurve);
        curve.SetMaxCurve(c.curve);
        EXPECT_EQ(c.compatible, curve.IsPolynomialCompatible()) << c.curve.GetKeyCount() << " keys";
        // Two curves need both to fit.
        curve.SetMinCurve(EvenKeys(10));
        // The ten-key lower curve is now in use, so the answer is false even where the upper curve
        // passed.
        curve.SetMinMaxState(kMMCTwoCurves);
        EXPECT_FALSE(curve.IsPolynomialCompatible());
    }
}

TEST(MinMaxCurve, IntegralRangesComeFromEitherForm)
{
    // The constant 2: its integral over 0..1 runs 0 to 2, its double integral 0 to 1.
    MinMaxCurve constant;
    // The default curve is the constant 1, so the scalar alone makes it 2. Integrated once it
    // gives 2t, twice t^2, which end at 2 and 1.
    constant.SetScalar(2.0f);
    ASSERT_TRUE(constant.IsOptimized());
    MinMaxRange integral = constant.GetIntegralMinMax();
    EXPECT_FLOAT_EQ(0.0f, integral.minimum);
    EXPECT_FLOAT_EQ(2.0f, integral.maximum);
    MinMaxRange twice = constant.GetDoubleIntegralMinMax();
    EXPECT_FLOAT_EQ(0.0f, twice.minimum);
    EXPECT_NEAR(1.0f, twice.maximum, 1e-5f);

    // Five keys do not fit the two-segment form; the general form answers the same for -1.
    MinMaxCurve keyed;
    keyed.SetMinMaxState(kMMCCurve);
    keyed.SetMaxCurve(LinearCurve({ { 0.0f, -1.0f }, { 0.25f, -1.0f }, { 0.5f, -1.0f }, { 0.75f, -1.0f }, { 1.0f, -1.0f } }));
    // Makes sure that the general form answers the checks below.
    ASSERT_FALSE(keyed.IsOptimized());
    integral = keyed.GetIntegralMinMax();
    // The integral of -1 is -t and the double integral -t^2 / 2, so both fall from 0 and the
    // maximum is the starting value.
    EXPECT_NEAR(-1.0f, integral.minimum, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, integral.maximum);
    twice = keyed.GetDoubleIntegralMinMax();
    EXPECT_NEAR(-0.5f, twice.minimum, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, twice.maximum);
}

TEST(MinMaxCurve, BinaryFormIsScalarCurvesModeAndPadding)
{
    MinMaxCurve curve;
    curve.SetTwoConstants(2.0f, 5.0f);
    const dynamic_array<uint8_t> bytes = WriteFields(curve);
    // scalar 4, two curves of 4 + 2 x 16 + 8 bytes, state 2, padding 2.
    ASSERT_EQ(4u + 2 * (4 + 32 + 8) + 4, bytes.size());
    // The last four bytes are the mode and its padding, so this is the low byte of the mode: 3 for
    // two constants.
    EXPECT_EQ(3, bytes[bytes.size() - 4]);

    MinMaxCurve read;
    // A default curve is optimized already, so the same check after the read proves little; the
    // lower polynomial's value shows the rebuild.
    ASSERT_TRUE(read.IsOptimized());
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    EXPECT_EQ(kMMCTwoConstants, read.GetMinMaxState());
    EXPECT_EQ(3.5f, read.Evaluate(0.2f, 0.5f));
    // The forms are rebuilt after the read: the mode uses the lower curve.
    EXPECT_TRUE(read.IsOptimized());
    // The d coefficient is the value at time 0. A form left from the default curve would hold 1
    // here.
    EXPECT_EQ(2.0f, read.GetMinPolynomial().segments[0].d);
}

TEST(MinMaxGradient, RandomBetweenTwoColoursBlendsByTheByte)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = Packed(0x00000000u);
    gradient.maxColor = Packed(0xFFFFFFFFu);
    // The weight acts as a fraction of 256 with the remainder dropped: 255 x 128 / 256 is 127.5,
    // giving 0x7F, and 255 x 255 / 256 gives 254, or 0xFE.
    EXPECT_EQ(0x7F7F7F7Fu, gradient.Evaluate(0.5f, 128).GetPacked());
    EXPECT_EQ(0xFEFEFEFEu, gradient.Evaluate(0.5f, 255).GetPacked());
    // Tries the whole byte range to show that no random byte reaches the full maximum colour.
    for (uint32_t b = 0; b < 256; b++)
        EXPECT_NE(0xFFFFFFFFu, gradient.Evaluate(0.0f, b).GetPacked()) << b;
    gradient.minMaxState = kMMGColor;
    EXPECT_EQ(0xFFFFFFFFu, gradient.Evaluate(0.5f, 0).GetPacked());
}

TEST(MinMaxGradient, PackedBlendMatchesTheModel)
{
    // Rising and falling channels, within and across the red-blue and green-alpha pairs.
    const uint32_t pairs[][2] = { { 0x000000C8u, 0x00640000u }, { 0xFF8000FFu, 0x00FF8001u }, { 0x12345678u, 0x87654321u }, { 0xFFFFFFFFu, 0x00000000u } };
    std::vector<std::string> arguments = { "blend" };
    std::vector<uint32_t> expectedFrom;
    for (const auto& pair : pairs)
    {
        // 256 lies one past the random byte's range and tests the blend function at full weight.
        for (uint32_t w : { 0u, 1u, 77u, 128u, 200u, 255u, 256u })
        {
            arguments.push_back(WordHex(pair[0]) + ":" + WordHex(pair[1]) + ":" + std::to_string(w));
        }
    }
    const std::vector<std::string> model = RunReferenceModel("particle_reference.py", arguments);
    // The first argument is the command, so the model owes one line for each of the rest. Stopping
    // here on a mismatch keeps the indexing below in range.
    ASSERT_EQ(arguments.size() - 1, model.size());
    size_t line = 0;
    // These loops must run in the same order as those that built the arguments, because line pairs
    // each result with its request.
    for (const auto& pair : pairs)
    {
        for (uint32_t w : { 0u, 1u, 77u, 128u, 200u, 255u, 256u })
        {
            EXPECT_EQ(model[line], WordHex(BlendColorsPacked(Packed(pair[0]), Packed(pair[1]), w).GetPacked())) << arguments[line + 1];
            line++;
        }
    }
}

TEST(MinMaxGradient, GradientsEvaluateAsTheModelDirectlyAndPrecomputed)
{
    // A descending red-blue pair, a rising one and alpha keys at other times.
    const GradientColorKey colors[] = { GradientColorKey(ColorRGBAf(200 / 255.0f, 30 / 255.0f, 0.0f), 0.0f),
                                        GradientColorKey(ColorRGBAf(0.0f, 1.0f, 100 / 255.0f), 0.4f),
                                        GradientColorKey(ColorRGBAf(1.0f, 0.0f, 1.0f), 1.0f) };
    const GradientAlphaKey alphas[] = { GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(0.2f, 0.7f) };
    Gradient g;
    g.SetKeys(colors, 3, alphas, 2);

    // The description is read back from the gradient rather than taken from the arrays above, so
    // any rounding in its stored keys reaches the model too.
    std::string spec = "c=";
    for (int i = 0; i < g.GetNumColorKeys(); i++)
        spec += (i ? "," : "") + WordHex(g.GetKey(i).GetPacked() & 0x00FFFFFFu) + "@" + std::to_string(g.GetColorTime(i));
    spec += ";a=";
    for (int i = 0; i < g.GetNumAlphaKeys(); i++)
    {
        char alpha[8];
        // Alpha keys have their own times, so they are sent apart from the colours as two hex
        // digits.
        snprintf(alpha, sizeof(alpha), "%02x", g.GetKey(i).a);
        spec += std::string(i ? "," : "") + alpha + "@" + std::to_string(g.GetAlphaTime(i));
    }
    // Includes times before 0 and after 1, the key times 0.4 and 0.7, and points on both sides of
    // them.
    const float times[] = { -1.0f, 0.0f, 0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f, 2.0f };
    std::vector<std::string> direct = { "gradient", spec }, optimized = { "optimized", spec };
    for (float t : times)
    {
        char text[32];
        // Nine significant digits are enough for the model to recover the exact float.
        snprintf(text, sizeof(text), "%.9g", t);
        direct.push_back(text);
        optimized.push_back(text);
    }
    const std::vector<std::string> directModel = RunReferenceModel("particle_reference.py", direct);
    const std::vector<std::string> optimizedModel = RunReferenceModel("particle_reference.py", optimized);
    ASSERT_EQ(10u, directModel.size());
    ASSERT_EQ(10u, optimizedModel.size());

    MinMaxGradient minMax;
    minMax.minMaxState = kMMGGradient;
    minMax.maxGradient = g;
    OptimizedMinMaxGradient prepared;
    // Prepared after the mode and the gradient are set, since it reads both.
    minMax.InitializeOptimized(prepared);
    for (int i = 0; i < 10; i++)
    {
        // The random byte plays no part in single-gradient mode, so 0 is passed.
        EXPECT_EQ(directModel[i], WordHex(minMax.Evaluate(times[i], 0).GetPacked())) << times[i];
        EXPECT_EQ(optimizedModel[i], WordHex(minMax.Evaluate(prepared, times[i], 0).GetPacked())) << times[i];
        // The per-channel evaluation the other users keep gives the same colour here.
        EXPECT_EQ(g.Evaluate(times[i]).GetPacked(), g.EvaluatePacked(times[i]).GetPacked()) << times[i];
    }
}

TEST(MinMaxGradient, BinaryFormHoldsBothGradientsColoursAndMode)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    // Four different bytes would reveal a swapped channel, and the value differs from the default
    // white of the object read into.
    gradient.minColor = Packed(0x11223344u);
    const dynamic_array<uint8_t> bytes = WriteFields(gradient);
    // Two 68-byte gradients, two colours, the mode and its padding.
    ASSERT_EQ(68u * 2 + 8 + 4, bytes.size());
    MinMaxGradient read;
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    EXPECT_EQ(kMMGRandomBetweenTwoColors, read.minMaxState);
    EXPECT_EQ(0x11223344u, read.minColor.GetPacked());
    // The upper colour was left at its default, so it should come back as opaque white.
    EXPECT_EQ(0xFFFFFFFFu, read.maxColor.GetPacked());
}
