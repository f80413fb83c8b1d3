/*
 * Runs the managed Mathf methods inside a Mono runtime, naming each by its signature string, and
 * compares what comes back with fixed numbers, with the native noise function or with a second
 * managed call. The fixture supplies the call helpers and the clock; the wrappers below it shorten
 * the signatures used most. Many expected values pin down edge cases rather than ordinary results:
 * NaN operands, reversed bounds, empty arrays, the ends of the int range and a time step of 0.
 * By-ref arguments are passed as addresses, so a test reads the updated velocity from its own
 * local after the call.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <limits>
#include "Runtime/Bindings/ManagedMathTestFixture.h"
#include "Runtime/Utilities/PerlinNoise.h"

namespace
{
    // Adds shorthand for the calls that recur; starting the runtime and raising or catching
    // managed exceptions is left to the base class.
    class MathfTest : public ManagedMathTest
    {
    protected:
        static float Noise(float x, float y) { return Call<float>("Mathf:PerlinNoise(single,single)", x, y); }
        // Calls the full six-argument form with an infinite maximum speed, so the speed limit
        // plays no part. The velocity is both input and output: the managed method writes the new
        // value through the pointer.
        static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
        {
            return Call<float>("Mathf:SmoothDamp(single,single,single&,single,single,single)", current, target, &velocity, smoothTime,
                               std::numeric_limits<float>::infinity(), deltaTime);
        }
        // Builds a managed int[] from a literal list. An empty list gives an array of length 0,
        // which the tests keep apart from a null array.
        static MonoArray* Ints(std::initializer_list<int32_t> values)
        {
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), values.size());
            int i = 0;
            for (int32_t v : values)
                mono_array_set(array, int32_t, i++, v);
            return array;
        }
    };

    // Reaches the managed side as an ordinary float argument; results are checked with isnan, as
    // NaN never equals itself.
    const float kMathfNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST_F(MathfTest, PowersOfTwoInUnsignedArithmetic)
{
    // Input, then expected result. 5 lies 1 above 4 and 3 below 8, so it goes to 4; 6 is 2 from
    // both and goes up to 8. Likewise 1535 is 511 above 1024 and 513 below 2048, while 1536 is the
    // tie.
    const int closest[][2] = { { 0, 0 }, { 1, 1 }, { 3, 4 }, { 5, 4 }, { 6, 8 }, { 1000, 1024 }, { 1536, 2048 }, { 1535, 1024 } };
    for (const auto& c : closest)
        EXPECT_EQ(c[1], Call<int32_t>("Mathf:ClosestPowerOfTwo(int)", c[0])) << c[0];
    // A power of two maps to itself. For 17 the native code smears the bits of 16 down to 31 and
    // adds 1, giving 32; for 0 the subtraction wraps to all ones and the addition wraps back to 0.
    const int next[][2] = { { 0, 0 }, { 1, 1 }, { 5, 8 }, { 8, 8 }, { 17, 32 }, { 64, 64 }, { 1 << 30, 1 << 30 } };
    for (const auto& c : next)
        EXPECT_EQ(c[1], Call<int32_t>("Mathf:NextPowerOfTwo(int)", c[0])) << c[0];
    EXPECT_EQ(INT_MIN, Call<int32_t>("Mathf:NextPowerOfTwo(int)", (1 << 30) + 1)) << "2^31 read as an int";
    // The test is on the bits, not the sign: INT_MIN has the single bit 31 set and passes, while
    // -4 has thirty bits set and fails.
    const struct
    {
        int value;
        bool power;
    } powers[] = { { 0, true }, { 1, true }, { 6, false }, { 64, true }, { -4, false }, { INT_MIN, true } };
    for (const auto& c : powers)
        EXPECT_EQ(c.power, Call<ManagedBool>("Mathf:IsPowerOfTwo(int)", c.value) != 0) << c.value;
}

TEST_F(MathfTest, GammaConversionsFollowTheSRGBCurvesWithTheEnginesExponent)
{
    // 0.5 follows the curve ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. Above 1 the expected value is
    // the plain power, 2^2.4 = 5.278, without the offset.
    EXPECT_NEAR(0.21404, Call<float>("Mathf:GammaToLinearSpace(single)", 0.5f), 1e-5);
    EXPECT_NEAR(5.278, Call<float>("Mathf:GammaToLinearSpace(single)", 2.0f), 1e-3);
    // Negative input is cut to 0 rather than mirrored or turned into NaN by the power.
    EXPECT_EQ(0.0f, Call<float>("Mathf:LinearToGammaSpace(single)", -1.0f));
    // 1.055 * 0.5^0.41666 - 0.055 = 0.735361. With the exponent 1/2.4 the result would be about
    // 3.6e-6 lower, so the tolerance of 1e-6 tells the two apart.
    EXPECT_NEAR(0.735361, Call<float>("Mathf:LinearToGammaSpace(single)", 0.5f), 1e-6);
    // The sRGB curves in double precision, with the exponent 0.41666 on the way back.
    const struct
    {
        float value;
        double linear;
        double gamma;
    } curves[] = {
        { 0.0f, 0, 0 },
        { 0.02f, 0.00154798758, 0.151709108 },
        { 0.04045f, 0.0031308049, 0.222211428 },
        { 0.3f, 0.0732389618, 0.583836628 },
        { 0.9999f, 0.999772489, 0.999956034 },
        { 1.0f, 1, 1 },
        { 3.0f, 13.9666102, 1.58051034 },
    };
    // The rows cover both pieces of the curve: 0.02 / 12.92 = 0.001548 is on the straight part and
    // 0.04045 is where that part ends. For 3 both columns are plain powers, 3^2.4 = 13.9666 and
    // 3^0.41666 = 1.5805.
    for (const auto& c : curves)
    {
        // The tolerance is absolute up to 1 and relative above it: near 13.97 it grows to about
        // 2.8e-5, as float precision gets coarser with size.
        EXPECT_NEAR(c.linear, Call<float>("Mathf:GammaToLinearSpace(single)", c.value), 2e-6 * std::max(1.0, c.linear)) << c.value;
        EXPECT_NEAR(c.gamma, Call<float>("Mathf:LinearToGammaSpace(single)", c.value), 2e-6 * std::max(1.0, c.gamma)) << c.value;
    }
    EXPECT_TRUE(std::isnan(Call<float>("Mathf:GammaToLinearSpace(single)", kMathfNaN)));
}

TEST_F(MathfTest, PerlinNoiseIsTheRawNoiseShiftedScaledAndMirrored)
{
    // One lattice point, two points with exact binary fractions, and one with a negative
    // coordinate that has no exact float.
    const float points[][2] = { { 3.0f, 7.0f }, { 0.5f, 0.5f }, { 12.25f, 3.75f }, { -40.1f, 17.9f } };
    for (const auto& p : points)
    {
        // Both sides run the same native noise, so this checks the offset and divisor of the
        // binding and not the noise itself.
        EXPECT_FLOAT_EQ((PerlinNoise(p[0], p[1]) + 0.69f) / 1.483f, Noise(p[0], p[1])) << p[0] << ", " << p[1];
        // Exact equality, since changing the sign of a coordinate must lead to the very same
        // computation.
        EXPECT_EQ(Noise(p[0], p[1]), Noise(-p[0], p[1]));
        EXPECT_EQ(Noise(p[0], p[1]), Noise(p[0], -p[1]));
    }
    // The raw noise is 0 where both coordinates are integers, leaving the offset alone: 0.69 /
    // 1.483 = 0.4653.
    for (float x : { 0.0f, 3.0f, -12.0f })
    {
        EXPECT_FLOAT_EQ(0.69f / 1.483f, Noise(x, 7.0f)) << "0 at lattice points";
        EXPECT_NEAR(0.4653, Noise(x, 7.0f), 1e-4);
    }
    // A NaN, or a coordinate far outside the int range, must still give a finite number.
    EXPECT_TRUE(std::isfinite(Noise(kMathfNaN, 2.0f)));
    EXPECT_TRUE(std::isfinite(Noise(1e30f, 2.5f)));
    // 0.25 and 256.25 are both exact floats, so the fraction inside the cell is identical and any
    // difference could come only from the lattice index.
    EXPECT_EQ(Noise(0.25f, 0.75f), Noise(256.25f, 0.75f)) << "a period of 256";
}

TEST_F(MathfTest, ApproximatelyIsRelativeWithAFloorNearZero)
{
    // A gap of about 4e-6 passes at 5 but 1e-5 fails at 1, and 0.1 fails at 100000, so the allowed
    // gap grows with the operands. Near 0 a relative gap would vanish; the floor lets 1e-38 match
    // 0. NaN fails the comparison even against itself.
    const struct
    {
        float a, b;
        bool close;
    } cases[] = { { 0.0f, 0.0f, true }, { 1.0f, 1.000001f, true }, { 1e-38f, 0.0f, true }, { 1.0f, 1.00001f, false }, { 100000.0f, 100000.1f, false },
                  { -5.0f, -5.000004f, true }, { kMathfNaN, kMathfNaN, false } };
    for (const auto& c : cases)
        EXPECT_EQ(c.close, Call<ManagedBool>("Mathf:Approximately(single,single)", c.a, c.b) != 0) << c.a << " ~ " << c.b;
}

TEST_F(MathfTest, RoundingToIntSaturatesAndNaNGivesZero)
{
    // Halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    EXPECT_EQ(2.0f, Call<float>("Mathf:Round(single)", 2.5f));
    EXPECT_EQ(4.0f, Call<float>("Mathf:Round(single)", 3.5f));
    // The call is part of the row, so one loop covers three methods. Values beyond the int range
    // stop at INT_MAX or INT_MIN, and NaN gives 0. 2147483520 is the largest float below 2^31 and
    // must come through exactly, not saturated.
    const struct
    {
        const char* call;
        float value;
        int expected;
    } cases[] = {
        { "Mathf:RoundToInt(single)", -2.5f, -2 }, { "Mathf:RoundToInt(single)", 2.6f, 3 }, { "Mathf:CeilToInt(single)", -0.5f, 0 },
        { "Mathf:CeilToInt(single)", 1e10f, INT_MAX }, { "Mathf:FloorToInt(single)", -1e10f, INT_MIN }, { "Mathf:FloorToInt(single)", kMathfNaN, 0 },
        { "Mathf:RoundToInt(single)", INFINITY, INT_MAX }, { "Mathf:FloorToInt(single)", -7.5f, -8 }, { "Mathf:CeilToInt(single)", 2147483520.0f, 2147483520 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Call<int32_t>(c.call, c.value)) << c.call << " " << c.value;
}

TEST_F(MathfTest, ClampsMinimaAndSignsInTheirOrderOfTests)
{
    // With the bounds reversed, 5 is below the minimum 10 and returns 10 before the maximum is
    // looked at; 15 passes that test and is then cut to the maximum 0.
    EXPECT_EQ(10.0f, Call<float>("Mathf:Clamp(single,single,single)", 5.0f, 10.0f, 0.0f)) << "the lower bound first";
    EXPECT_EQ(0.0f, Call<float>("Mathf:Clamp(single,single,single)", 15.0f, 10.0f, 0.0f));
    // NaN is neither below the minimum nor above the maximum, so it falls through unchanged.
    EXPECT_TRUE(std::isnan(Call<float>("Mathf:Clamp(single,single,single)", kMathfNaN, 0.0f, 1.0f)));
    EXPECT_EQ(10, Call<int32_t>("Mathf:Clamp(int,int,int)", 5, 10, 0));
    EXPECT_TRUE(std::isnan(Call<float>("Mathf:Clamp01(single)", kMathfNaN)));
    // A comparison with NaN is false, and the second operand is then returned: Min(NaN, 1) is 1
    // but Min(1, NaN) is NaN.
    EXPECT_EQ(1.0f, Call<float>("Mathf:Min(single,single)", kMathfNaN, 1.0f));
    EXPECT_TRUE(std::isnan(Call<float>("Mathf:Min(single,single)", 1.0f, kMathfNaN)));
    EXPECT_TRUE(std::isnan(Call<float>("Mathf:Max(single,single)", 1.0f, kMathfNaN)));
    // -0 counts as not negative and gives 1; NaN fails that test and gives -1.
    EXPECT_EQ(1.0f, Call<float>("Mathf:Sign(single)", -0.0f));
    EXPECT_EQ(-1.0f, Call<float>("Mathf:Sign(single)", kMathfNaN));
    const float negativeZero = Call<float>("Mathf:Abs(single)", -0.0f);
    // Needs signbit, because -0 == 0 and an equality check would accept either.
    EXPECT_TRUE(std::signbit(negativeZero)) << "-0 comes back as it is";

    // An empty array gives 0, whereas the null arrays below raise.
    EXPECT_EQ(0, Call<int32_t>("Mathf:Min(int[])", Ints({})));
    EXPECT_EQ(-1, Call<int32_t>("Mathf:Min(int[])", Ints({ 3, -1, -1 })));
    EXPECT_EQ(7, Call<int32_t>("Mathf:Max(int[])", Ints({ 3, 7, -1 })));
    EXPECT_EQ("System.NullReferenceException", Raised("Mathf:Min(int[])", (MonoArray*)nullptr));
    EXPECT_EQ("System.NullReferenceException", Raised("Mathf:Max(single[])", (MonoArray*)nullptr));
    // 2^31 does not fit in an int, so INT_MIN has no absolute value to return.
    EXPECT_EQ("System.OverflowException", Raised("Mathf:Abs(int)", INT_MIN));
}

TEST_F(MathfTest, AnglesRepeatsAndInterpolation)
{
    // PingPong runs up and back over twice the length: 5 with length 2 repeats to 1, and -1
    // repeats to 3, which folds back to 1. DeltaAngle wraps to above -180 up to and including 180,
    // so 340 becomes -20 and -180 becomes 180.
    const struct
    {
        const char* call;
        float a, b;
        float expected;
    } twos[] = {
        { "Mathf:Repeat(single,single)", -1.0f, 3.0f, 2.0f }, { "Mathf:PingPong(single,single)", 3.0f, 2.0f, 1.0f },
        { "Mathf:PingPong(single,single)", 5.0f, 2.0f, 1.0f }, { "Mathf:PingPong(single,single)", -1.0f, 2.0f, 1.0f },
        { "Mathf:DeltaAngle(single,single)", 10.0f, 350.0f, -20.0f }, { "Mathf:DeltaAngle(single,single)", 0.0f, 180.0f, 180.0f },
        { "Mathf:DeltaAngle(single,single)", 0.0f, -180.0f, 180.0f },
    };
    for (const auto& c : twos)
        EXPECT_EQ(c.expected, Call<float>(c.call, c.a, c.b)) << c.call << "(" << c.a << ", " << c.b << ")";
    // LerpAngle does not wrap its result: 350 plus half of 20 is 360. InverseLerp accepts falling
    // bounds, (2.5 - 10) / (0 - 10) = 0.75, and gives 0 for equal ones. Gamma works on the
    // magnitude and restores the sign, -(0.25^2) = -0.0625; 3 lies beyond the maximum 1 and is
    // returned as it is.
    const struct
    {
        const char* call;
        float a, b, c;
        float expected;
    } threes[] = {
        { "Mathf:LerpAngle(single,single,single)", 350.0f, 10.0f, 0.5f, 360.0f }, { "Mathf:InverseLerp(single,single,single)", 5.0f, 5.0f, 7.0f, 0.0f },
        { "Mathf:InverseLerp(single,single,single)", 10.0f, 0.0f, 2.5f, 0.75f }, { "Mathf:InverseLerp(single,single,single)", 0.0f, 10.0f, 12.0f, 1.0f },
        { "Mathf:MoveTowards(single,single,single)", 0.0f, 10.0f, 20.0f, 10.0f }, { "Mathf:MoveTowards(single,single,single)", 0.0f, -10.0f, 3.0f, -3.0f },
        { "Mathf:MoveTowardsAngle(single,single,single)", 350.0f, 10.0f, 5.0f, 355.0f }, { "Mathf:Lerp(single,single,single)", 0.0f, 10.0f, 2.0f, 10.0f },
        { "Mathf:Lerp(single,single,single)", 0.0f, 10.0f, -1.0f, 0.0f }, { "Mathf:SmoothStep(single,single,single)", 0.0f, 10.0f, 0.5f, 5.0f },
        { "Mathf:Gamma(single,single,single)", -0.25f, 1.0f, 2.0f, -0.0625f }, { "Mathf:Gamma(single,single,single)", 3.0f, 1.0f, 2.0f, 3.0f },
    };
    for (const auto& c : threes)
        EXPECT_EQ(c.expected, Call<float>(c.call, c.a, c.b, c.c)) << c.call << "(" << c.a << ", " << c.b << ", " << c.c << ")";
    EXPECT_EQ(0.0f, Call<float>("Mathf:InverseLerp(single,single,single)", kMathfNaN, 1.0f, 0.5f)) << "a NaN bound";
    EXPECT_EQ(0.0f, Call<float>("Mathf:InverseLerp(single,single,single)", 0.0f, kMathfNaN, 0.5f)) << "a NaN bound";
}

TEST_F(MathfTest, SmoothDampStopsOnTheTargetAndAPausedStepNeverMakesNaN)
{
    // Two velocities with the same start, since the first call overwrites the one it is given.
    float velocityA = 2.0f, velocityB = 2.0f;
    EXPECT_EQ(SmoothDamp(0.0f, 10.0f, velocityA, 0.0f, 0.02f), SmoothDamp(0.0f, 10.0f, velocityB, 0.0001f, 0.02f)) << "smoothTime 0 is 0.0001";
    EXPECT_EQ(velocityA, velocityB);

    float velocity = 2.5f;
    // With no time passed, position and velocity both stay as they were.
    EXPECT_EQ(3.0f, SmoothDamp(3.0f, 10.0f, velocity, 0.3f, 0.0f)) << "deltaTime 0";
    EXPECT_EQ(2.5f, velocity);
    // At the target while paused the step counts as an overshoot; its velocity is 0, not 0/0.
    EXPECT_EQ(10.0f, SmoothDamp(10.0f, 10.0f, velocity, 0.3f, 0.0f));
    EXPECT_EQ(0.0f, velocity);
    // At this speed the step from 9.9 would pass 10, so the result is put on the target and the
    // velocity cleared.
    velocity = 1000.0f;
    EXPECT_EQ(10.0f, SmoothDamp(9.9f, 10.0f, velocity, 0.1f, 0.1f));
    EXPECT_EQ(0.0f, velocity);

    float position = 0.0f;
    velocity = 0.0f;
    // 100 steps of 0.05 make 5 seconds, twenty times the smoothing time. The ASSERTs end the test
    // at the first bad step instead of repeating the failure for the rest.
    for (int step = 0; step < 100; step++)
    {
        position = SmoothDamp(position, 10.0f, velocity, 0.25f, 0.05f);
        ASSERT_LE(position, 10.0f) << step;
        ASSERT_FALSE(std::isnan(velocity)) << step;
    }
    EXPECT_NEAR(10.0, position, 1e-3);
    velocity = 0.0f;
    // Written out because the wrapper fixes the speed at infinity. With speed 1 and smoothing time
    // 0.1 the change may be 0.1 at most, although the target is 100 away and the step lasts 10
    // seconds.
    const float capped = Call<float>("Mathf:SmoothDamp(single,single,single&,single,single,single)", 0.0f, 100.0f, &velocity, 0.1f, 1.0f, 10.0f);
    EXPECT_GT(capped, 0.0f);
    EXPECT_LE(capped, 0.1f + 1e-6f) << "maxSpeed caps the change at maxSpeed times smoothTime";
}

TEST_F(MathfTest, TheShortSmoothDampFormsReadTheFramesDeltaTime)
{
    // Moves the clock on so that the frame has a delta time; with 0 the short and full forms would
    // agree without much being tested.
    m_Time->SetCurTime(m_Time->GetCurTime() + 0.04);
    const float deltaTime = m_Time->GetDeltaTime();
    ASSERT_NEAR(0.04, deltaTime, 1e-6);
    float shortVelocity = 1.0f, fullVelocity = 1.0f;
    // The short form must equal the full one with infinite maximum speed and the frame's delta
    // time, to the last bit, velocity included.
    EXPECT_EQ(SmoothDamp(2.0f, 9.0f, fullVelocity, 0.5f, deltaTime),
              Call<float>("Mathf:SmoothDamp(single,single,single&,single)", 2.0f, 9.0f, &shortVelocity, 0.5f));
    EXPECT_EQ(fullVelocity, shortVelocity);
    float angleVelocity = 0.0f;
    // This form takes a maximum speed but still reads the frame's delta time. From 350 to 10 the
    // short way is 20 degrees up, so the angle grows instead of falling towards 10.
    const float angle = Call<float>("Mathf:SmoothDampAngle(single,single,single&,single,single)", 350.0f, 10.0f, &angleVelocity, 0.5f, 1000.0f);
    EXPECT_GT(angle, 350.0f) << "the shorter way, through 360";
    Vector3f velocity3;
    // The same rule for the Vector3 form; the short and the full call get a velocity vector each,
    // as both write to it.
    const Vector3f moved = Call<Vector3f>("Vector3:SmoothDamp(Vector3,Vector3,Vector3&,single)", Vector3f(), Vector3f(4.0f, 0.0f, 0.0f), &velocity3, 0.5f);
    Vector3f fullVelocity3;
    EXPECT_EQ(Call<Vector3f>("Vector3:SmoothDamp(Vector3,Vector3,Vector3&,single,single,single)", Vector3f(), Vector3f(4.0f, 0.0f, 0.0f), &fullVelocity3, 0.5f,
                             std::numeric_limits<float>::infinity(), deltaTime),
              moved);
}
