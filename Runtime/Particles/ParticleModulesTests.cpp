/*
 * Checks the particle modules one at a time, feeding each a few particles whose state is known and
 * comparing the result with values worked out by hand, with the general curve evaluation or with a
 * Python reference model. MakeParticles sets the starting state, and SetLinear gives a module a
 * straight-line curve, so an expected value is a simple blend of its two ends. A module's Update
 * then works on a range of particles, from a first index up to an end index. Some modules change
 * the particle arrays in place, while the size, UV and colour modules write to a separate array
 * passed beside the particles. The CheckConsistency tests set values outside the allowed range and
 * read back the repaired ones.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ColorModule.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/RotationModule.h"
#include "Runtime/Particles/SizeModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Tests/Support/LinearAnimationCurve.h"
#include "Tests/Support/ReferenceModel.h"
#include "Tests/Support/VectorExpectations.h"

namespace
{
    const float kPi = 3.14159265f;

    // count particles at the origin, at rest, at the given normalised age of a 2 s life, seeds
    // 1, 2, ...
    void MakeParticles(ParticleSystemParticles& particles, size_t count, float age = 0.0f)
    {
        // The count is set first because the loop writes into the arrays by index.
        particles.SetParticleCount(count);
        for (size_t i = 0; i < count; i++)
        {
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.rotation[i] = 0.0f;
            particles.size[i] = 1.0f;
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
            // Seeds differ from particle to particle and start at 1, so random draws vary within
            // one set yet repeat between two sets made the same way.
            particles.randomSeed[i] = uint32_t(i + 1);
            particles.startLifetime[i] = 2.0f;
            // lifetime holds the time left, not the time lived: an age of 0.25 leaves 2 * 0.75 =
            // 1.5 s, and an age of 1 leaves 0.
            particles.lifetime[i] = 2.0f * (1.0f - age);
        }
    }

    // Gives the curve one straight segment from `from` at time 0 to `to` at time 1, so from 1 to 3
    // it reads 2 at time 0.5. The optimised form is built last, from the keys and scalar already
    // set; a later change to the keys needs another build.
    void SetLinear(MinMaxCurve& curve, float from, float to, float scalar = 1.0f)
    {
        curve.SetMinMaxState(kMMCCurve);
        curve.SetScalar(scalar);
        curve.SetMaxCurve(LinearCurve({ { 0.0f, from }, { 1.0f, to } }));
        curve.BuildOptimizedCurves();
    }

    // A rotation of 90 degrees about y: +z turns into +x.
    Matrix4x4f QuarterTurnAboutY()
    {
        Matrix4x4f m;
        // The angle is in radians, so half of pi is the quarter turn. The translation is zero,
        // which leaves the rotation as the only thing the tests can see.
        m.SetTR(Vector3f(0.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, kPi * 0.5f, 0.0f)));
        return m;
    }
}

// A velocity of (0, 6, 8) has speed 10, which is 6 over the limit of 4. With a dampen of 0.5 the
// first step removes 3 and leaves 7, and the second removes half of the remaining 3 and leaves
// 5.5. A dampen of 0 removes nothing, and 1 reaches the limit in one step.
TEST(ClampVelocityModuleTest, DampenRemovesItsShareOfTheExcessEachStepAndKeepsTheDirection)
{
    const struct
    {
        float dampen;
        float afterOne;
        float afterTwo;
    } cases[] = { { 0.0f, 10.0f, 10.0f }, { 1.0f, 4.0f, 4.0f }, { 0.5f, 7.0f, 5.5f } };
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    for (const auto& c : cases)
    {
        // A new module and new particles for each case keep one case's velocity out of the next.
        ClampVelocityModule module;
        module.GetMagnitude().SetScalar(4.0f);
        module.SetDampen(c.dampen);
        ParticleSystemParticles particles;
        MakeParticles(particles, 1);
        particles.velocity[0] = Vector3f(0.0f, 6.0f, 8.0f);
        module.Update(ro, state, particles, 0, 1);
        EXPECT_NEAR(c.afterOne, Magnitude(particles.velocity[0]), 1e-4f) << c.dampen;
        module.Update(ro, state, particles, 0, 1);
        EXPECT_NEAR(c.afterTwo, Magnitude(particles.velocity[0]), 1e-4f) << c.dampen;
        // z is 8 of 10 at the start, so a ratio still at 0.8 shows that y and z were scaled by the
        // same factor.
        EXPECT_NEAR(0.8f, particles.velocity[0].z / Magnitude(particles.velocity[0]), 1e-5f) << c.dampen;
    }
}

// A speed of 0 lies above a limit of -1, so this particle counts as too fast although it has no
// direction to scale along. The result must still be a plain zero vector.
TEST(ClampVelocityModuleTest, AParticleAtRestStaysAtRestUnderANegativeLimit)
{
    ClampVelocityModule module;
    module.GetMagnitude().SetScalar(-1.0f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    MakeParticles(particles, 1);
    module.Update(ro, state, particles, 0, 1);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), particles.velocity[0], "at rest");
}

// With separate axes, each component has its own limit on its absolute value, here 4. The test
// compares velocity plus animated velocity with that limit, but the correction lands in velocity
// alone.
TEST(ClampVelocityModuleTest, PerAxisLimitingKeepsEachSignAndCountsTheAnimatedVelocity)
{
    ClampVelocityModule module;
    module.SetSeparateAxis(true);
    module.GetX().SetScalar(4.0f);
    module.GetY().SetScalar(4.0f);
    module.GetZ().SetScalar(4.0f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    MakeParticles(particles, 1);
    particles.velocity[0] = Vector3f(-10.0f, 5.0f, 1.0f);
    particles.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 2.0f);
    module.Update(ro, state, particles, 0, 1);
    // x goes from -10 to -4 and keeps its sign, and y goes from 5 to 4. On z the total is 1 + 2 =
    // 3, which is under 4, so velocity.z stays at 1.
    ExpectVectorNear(Vector3f(-4.0f, 4.0f, 1.0f), particles.velocity[0], "the total is limited, the animated part stays");
}

// Dampen is held to the range 0 to 1, and NaN becomes 0. NaN compares false with everything, so a
// repair written as two plain comparisons would let it through.
TEST(ClampVelocityModuleTest, TheRepairBoundsDampenAndRaisesNegativeScalars)
{
    const struct
    {
        float dampen;
        float repaired;
    } cases[] = { { -1.0f, 0.0f }, { 1.5f, 1.0f }, { 0.25f, 0.25f }, { NAN, 0.0f } };
    for (const auto& c : cases)
    {
        ClampVelocityModule module;
        module.SetDampen(c.dampen);
        module.GetX().SetScalar(-2.0f);
        module.GetMagnitude().SetScalar(-0.5f);
        module.GetY().SetScalar(3.0f);
        module.CheckConsistency();
        EXPECT_EQ(c.repaired, module.GetDampen()) << c.dampen;
        EXPECT_EQ(0.0f, module.GetX().GetScalar());
        EXPECT_EQ(0.0f, module.GetMagnitude().GetScalar());
        // The valid scalar is checked as well, to show that the repair leaves good values alone.
        EXPECT_EQ(3.0f, module.GetY().GetScalar());
    }
}

// Every specialised loop gives what the general evaluation gives, and is chosen for its modes.
TEST(ParticleCurveLoopsTest, EachSpecialisedEvaluatorMatchesTheGeneralEvaluation)
{
    // One curve is built for each loop kind. The modes differ, and so does the number of keys,
    // because both decide which evaluator fits.
    MinMaxCurve scalar;
    scalar.SetScalar(2.5f);
    MinMaxCurve constants;
    constants.SetTwoConstants(-1.0f, 3.0f);
    MinMaxCurve single;
    SetLinear(single, 1.0f, -2.0f, 1.5f);
    MinMaxCurve twoCurves;
    twoCurves.SetMinMaxState(kMMCTwoCurves);
    twoCurves.SetScalar(2.0f);
    // The maximum curve has two segments and the minimum curve one, so the times below fall on
    // either side of the key at 0.5 and also exactly on it.
    twoCurves.SetMaxCurve(LinearCurve({ { 0.0f, 1.0f }, { 0.5f, 3.0f }, { 1.0f, 0.0f } }));
    twoCurves.SetMinCurve(LinearCurve({ { 0.0f, -1.0f }, { 1.0f, 1.0f } }));
    twoCurves.BuildOptimizedCurves();
    MinMaxCurve manyKeys;
    manyKeys.SetMinMaxState(kMMCCurve);
    // Six keys make five segments. Though its mode is the same as that of `single`, this curve is
    // expected to take the general loop.
    manyKeys.SetMaxCurve(LinearCurve({ { 0.0f, 0.0f }, { 0.2f, 1.0f }, { 0.4f, 0.0f }, { 0.6f, 1.0f }, { 0.8f, 0.0f }, { 1.0f, 1.0f } }));
    manyKeys.BuildOptimizedCurves();

    const struct
    {
        const MinMaxCurve* curve;
        ParticleCurveLoop loop;
    } cases[] = {
        { &scalar, kCurveLoopScalar },
        { &constants, kCurveLoopTwoConstants },
        { &single, kCurveLoopPolynomial },
        { &twoCurves, kCurveLoopPolynomialRandom },
        { &manyKeys, kCurveLoopGeneral },
    };
    // The times include both ends of the curve, where a lookup by segment is most likely to pick
    // the wrong one.
    const float times[] = { 0.0f, 0.1f, 0.37f, 0.5f, 0.93f, 1.0f };
    const float draws[] = { 0.0f, 0.3f, 0.999f };
    for (const auto& c : cases)
    {
        const MinMaxCurve* curves[] = { c.curve };
        EXPECT_EQ(c.loop, ChooseCurveLoop(curves, 1)) << int(c.loop);
        // The callback is generic because each loop kind passes an evaluator of its own type, so
        // the lambda is compiled once for each of them.
        WithCurveEvaluator(ChooseCurveLoop(curves, 1), *c.curve, [&](const auto& evaluate) {
            using Evaluator = std::decay_t<decltype(evaluate)>;
            // The comparison is exact, without a tolerance: a specialised loop has to reproduce
            // the general result and not just come close. An evaluator that doesn't need a random
            // number is compared with the general result for a draw of 0, whatever r it is given,
            // which also shows that it ignores r.
            for (float t : times)
                for (float r : draws)
                    EXPECT_EQ(c.curve->Evaluate(t, Evaluator::kNeedsRandom ? r : 0.0f), evaluate(t, r)) << int(c.loop) << " t " << t;
        });
    }
    // A module with three axes picks one loop for all of them, so a single curve that differs from
    // the other two is enough to rule out a specialised loop.
    const MinMaxCurve* mixed[] = { &scalar, &single, &scalar };
    EXPECT_EQ(kCurveLoopGeneral, ChooseCurveLoop(mixed, 3)) << "mixed modes take the general loop";
}

// Both modules multiply the size already in the array, so the array is filled again before each
// Update whose result is checked.
TEST(SizeModulesTest, ANegativeCurveGivesSizeZeroAndSizeBySpeedClampsTheSpeed)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, 2, 0.5f);
    float sizes[2] = { 3.0f, 3.0f };
    SizeModule size;
    // At half life the line from 1 to -1 reads 0, and 3 * 0 gives the expected size of 0.
    SetLinear(size.GetCurve(), 1.0f, -1.0f);
    size.Update(particles, sizes, 0, 2);
    EXPECT_EQ(0.0f, sizes[0]) << "0 at half life";
    // The line from 1 to 0 now reads 0.5 at half life, so 3 becomes 1.5.
    SetLinear(size.GetCurve(), 1.0f, 0.0f);
    sizes[0] = 3.0f;
    size.Update(particles, sizes, 0, 1);
    EXPECT_NEAR(1.5f, sizes[0], 1e-5f);

    SizeBySpeedModule bySpeed;
    SetLinear(bySpeed.GetCurve(), 1.0f, 3.0f);
    // The range maps a speed of 0 to curve time 0 and a speed of 1 to curve time 1. Speed 5 is
    // held at time 1 and reads 3, while speed 0.5 reads halfway between 1 and 3, which is 2.
    bySpeed.SetRange(Vector2f(0.0f, 1.0f));
    particles.velocity[0] = Vector3f(0.0f, 0.0f, 5.0f);
    particles.velocity[1] = Vector3f(0.0f, 0.0f, 0.5f);
    sizes[0] = sizes[1] = 1.0f;
    bySpeed.Update(particles, sizes, 0, 2);
    EXPECT_NEAR(3.0f, sizes[0], 1e-5f) << "speed 5 reads the curve at 1";
    EXPECT_NEAR(2.0f, sizes[1], 1e-5f);
}

// A range of (2, 2) has no width for mapping a speed onto 0 to 1. The size and colour modules open
// it by lowering x to 1.999, whereas the rotation module raises y to 2.001. The end that doesn't
// move is compared exactly.
TEST(SpeedRangeModulesTest, TheRepairsKeepTheRangeOpen)
{
    SizeBySpeedModule size;
    size.SetRange(Vector2f(2.0f, 2.0f));
    size.CheckConsistency();
    EXPECT_FLOAT_EQ(1.999f, size.GetRange().x);
    EXPECT_EQ(2.0f, size.GetRange().y);
    ColorBySpeedModule color;
    color.SetRange(Vector2f(2.0f, 2.0f));
    color.CheckConsistency();
    EXPECT_FLOAT_EQ(1.999f, color.GetRange().x);
    EXPECT_EQ(2.0f, color.GetRange().y);
    RotationBySpeedModule rotation;
    rotation.SetRange(Vector2f(2.0f, 2.0f));
    rotation.CheckConsistency();
    EXPECT_EQ(2.0f, rotation.GetRange().x);
    EXPECT_FLOAT_EQ(2.001f, rotation.GetRange().y);
}

// A sheet of 4 by 2 tiles has 8 frames, and the index is a fraction of the whole sheet: 0.25 * 8
// gives frame 2. At the end of life the curve reads 1, which wraps to 0 and so to the first frame.
TEST(UVModuleTest, AWholeSheetWalksItsFramesOverTheLife)
{
    UVModule uv;
    uv.SetTiles(4, 2);
    uv.SetAnimationType(kSheetWhole);
    SetLinear(uv.GetFrameOverTime(), 0.0f, 1.0f);
    const struct
    {
        float age;
        float index;
        int frame;
    } cases[] = { { 0.0f, 0.0f, 0 }, { 0.25f, 0.25f, 2 }, { 0.5f, 0.5f, 4 }, { 1.0f, 0.0f, 0 } };
    for (const auto& c : cases)
    {
        ParticleSystemParticles particles;
        MakeParticles(particles, 1, c.age);
        // -1 lies outside the valid indices, so a value left unwritten by Update would fail the
        // check.
        float index = -1.0f;
        uv.Update(particles, &index, 0, 1);
        EXPECT_NEAR(c.index, index, 1e-5f) << c.age;
        // The small amount added before floor stops an index that rounding left just under a whole
        // frame from counting as the frame before.
        EXPECT_EQ(c.frame, int(std::floor(index * 8.0f + 1e-4f))) << c.age;
    }
}

// With two rows, row 1 covers the indices from 0.5 up to but not including 1. The ages run nearly
// to the end of life, so the check shows that the frame never moves on into another row.
TEST(UVModuleTest, ASingleRowStaysInItsRow)
{
    UVModule uv;
    uv.SetTiles(3, 2);
    uv.SetAnimationType(kSheetSingleRow);
    uv.SetRandomRow(false);
    uv.SetRowIndex(1);
    SetLinear(uv.GetFrameOverTime(), 0.0f, 1.0f);
    for (float age : { 0.0f, 0.3f, 0.6f, 0.99f })
    {
        ParticleSystemParticles particles;
        MakeParticles(particles, 1, age);
        float index = -1.0f;
        uv.Update(particles, &index, 0, 1);
        EXPECT_GE(index, 0.5f) << age;
        EXPECT_LT(index, 1.0f) << age;
    }
    uv.SetRandomRow(true);
    ParticleSystemParticles many;
    // At age 0 each particle is on the first frame of its row, so the index can only be 0 or 0.5
    // and tells directly which row was drawn.
    MakeParticles(many, 64, 0.0f);
    std::vector<float> indices(64);
    uv.Update(many, indices.data(), 0, 64);
    int upper = 0;
    for (float index : indices)
    {
        EXPECT_TRUE(index == 0.0f || index == 0.5f) << index;
        // The comparison adds 1 for each particle in the upper half of the index range. The count
        // must lie strictly between 0 and 64, which fails if all the seeds lead to one row.
        upper += index == 0.5f;
    }
    EXPECT_GT(upper, 0);
    EXPECT_LT(upper, 64) << "a random row draws both rows";
}

// Tile counts are raised to at least 1. The row is then held inside the repaired count, so row 5
// of 2 becomes 1 and row -2 becomes 0. Cycles become a whole number of at least 1: 2.7 gives 2,
// while 0.5 and NaN give 1.
TEST(UVModuleTest, TheRepairMendsTilesCyclesAndTheRow)
{
    const struct
    {
        int tilesX, tilesY, row;
        float cycles;
        int wantX, wantY, wantRow;
        float wantCycles;
    } cases[] = {
        { 0, 2, 5, 2.7f, 1, 2, 1, 2.0f },
        { 4, -3, -2, 0.5f, 4, 1, 0, 1.0f },
        { 2, 4, 3, NAN, 2, 4, 3, 1.0f },
    };
    for (const auto& c : cases)
    {
        UVModule uv;
        uv.SetTiles(c.tilesX, c.tilesY);
        uv.SetRowIndex(c.row);
        uv.SetCycles(c.cycles);
        uv.CheckConsistency();
        EXPECT_EQ(c.wantX, uv.GetTilesX());
        EXPECT_EQ(c.wantY, uv.GetTilesY());
        EXPECT_EQ(c.wantRow, uv.GetRowIndex());
        EXPECT_EQ(c.wantCycles, uv.GetCycles());
    }
}

// Checks first that a new colour module changes nothing, then that the random blend matches the
// reference model byte for byte. The particles with seed 7 must agree with each other, while the
// two modules must draw differently for the same seed.
TEST(ColorModulesTest, AWhiteColourLeavesColoursAndTheRandomBytesFollowTheSeedAndSalt)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, 3, 0.5f);
    particles.randomSeed[0] = 7;
    particles.randomSeed[1] = 7;
    particles.randomSeed[2] = 123456;
    // The colours include an alpha of 0 and uneven channel values, so a channel that is swapped or
    // rounded shows up in the packed comparison.
    std::vector<ColorRGBA32> colors = { ColorRGBA32(10, 200, 255, 0), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(90, 91, 92, 93) };
    const std::vector<ColorRGBA32> before = colors;
    ColorModule overLife;
    overLife.Update(particles, colors.data(), 0, 3);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(before[i].GetPacked(), colors[i].GetPacked()) << i;

    // Between black and white, a white particle shows the blend of its random byte.
    const ColorRGBA32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    ColorBySpeedModule bySpeed;
    overLife.GetGradient().minMaxState = kMMGRandomBetweenTwoColors;
    overLife.GetGradient().minColor = black;
    overLife.GetGradient().maxColor = white;
    // Both modules get the same gradient, which leaves the salt as the only source of difference.
    // The gradient holds two fixed colours, so the particles' speed has no influence on the
    // result.
    bySpeed.GetGradient() = overLife.GetGradient();
    // The first argument names the operation, and each later one is a seed and salt pair. The
    // salts form the outer loop, so results 0 to 2 belong to the colour module and 3 to 5 to the
    // colour by speed module.
    std::vector<std::string> arguments = { "randombyte" };
    for (uint32_t salt : { kColorSalt, kColorBySpeedSalt })
        for (size_t i = 0; i < 3; i++)
            arguments.push_back(std::to_string(particles.randomSeed[i]) + ":" + std::to_string(salt));
    const std::vector<std::string> bytes = RunReferenceModel("particle_reference.py", arguments);
    // This check ends the test on failure, because the lines below index into the six results.
    ASSERT_EQ(6u, bytes.size());
    std::vector<std::string> blends = { "blend" };
    for (const std::string& b : bytes)
        blends.push_back(WordHex(black.GetPacked()) + ":" + WordHex(white.GetPacked()) + ":" + b);
    const std::vector<std::string> expected = RunReferenceModel("particle_reference.py", blends);
    ASSERT_EQ(6u, expected.size());
    // Entries 0 and 3 both come from seed 7, so only the salt can set them apart.
    EXPECT_NE(bytes[0], bytes[3]) << "the two modules' salts draw different bytes";

    // White particles make the product equal to the blended colour itself, so the output can be
    // compared with the model directly.
    std::vector<ColorRGBA32> a(3, white), b(3, white);
    overLife.Update(particles, a.data(), 0, 3);
    bySpeed.Update(particles, b.data(), 0, 3);
    for (size_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(expected[i], WordHex(a[i].GetPacked())) << i;
        EXPECT_EQ(expected[3 + i], WordHex(b[i].GetPacked())) << i;
    }
    EXPECT_EQ(a[0].GetPacked(), a[1].GetPacked()) << "one seed, one byte";
}

// Speeds 1, 3 and 9 on the range 1 to 3 map to gradient times 0, 1 and 1. The third particle moves
// along y instead of z, because only the length of the velocity should count.
TEST(ColorModulesTest, ColourBySpeedReadsTheGradientAtTheMappedSpeed)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, 3);
    particles.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
    particles.velocity[1] = Vector3f(0.0f, 0.0f, 3.0f);
    particles.velocity[2] = Vector3f(0.0f, 9.0f, 0.0f);
    ColorBySpeedModule bySpeed;
    bySpeed.SetRange(Vector2f(1.0f, 3.0f));
    MinMaxGradient& gradient = bySpeed.GetGradient();
    gradient.minMaxState = kMMGGradient;
    const GradientColorKey keys[] = { GradientColorKey(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0.0f),
                                      GradientColorKey(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f) };
    const GradientAlphaKey alphas[] = { GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 1.0f) };
    gradient.maxGradient.SetKeys(keys, 2, alphas, 2);
    std::vector<ColorRGBA32> colors(3, ColorRGBA32(255, 255, 255, 255));
    bySpeed.Update(particles, colors.data(), 0, 3);
    EXPECT_EQ(0, colors[0].r) << "range.x reads 0";
    EXPECT_EQ(255, colors[1].r) << "range.y reads 1";
    EXPECT_EQ(255, colors[2].r) << "faster than range.y reads 1";
}

// Both modules add to the rotational speed, so the second half sets it back to zero before it
// checks the result by speed.
TEST(RotationModulesTest, ConstantsAddTheirValueAndSpeedBeyondTheRangeReadsTheEnd)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, 2, 0.5f);
    // The rotational speed array is optional and has to be enabled before it is written or read.
    particles.EnableRotationalSpeed();
    particles.rotationalSpeed[0] = 1.0f;
    particles.rotationalSpeed[1] = -1.0f;
    RotationModule rotation;
    rotation.GetCurve().SetScalar(0.75f);
    rotation.Update(particles, 0, 2);
    // These sums are exact in binary floating point, so the test compares them without a
    // tolerance.
    EXPECT_EQ(1.75f, particles.rotationalSpeed[0]);
    EXPECT_EQ(-0.25f, particles.rotationalSpeed[1]);

    RotationBySpeedModule bySpeed;
    SetLinear(bySpeed.GetCurve(), 0.0f, 2.0f);
    // Speed 10 is held at the end of the range and reads 2. Speed 0.25 reads a quarter of the way
    // from 0 to 2, which is 0.5.
    bySpeed.SetRange(Vector2f(0.0f, 1.0f));
    particles.velocity[0] = Vector3f(10.0f, 0.0f, 0.0f);
    particles.velocity[1] = Vector3f(0.0f, 0.25f, 0.0f);
    particles.rotationalSpeed[0] = particles.rotationalSpeed[1] = 0.0f;
    bySpeed.Update(particles, 0, 2);
    EXPECT_NEAR(2.0f, particles.rotationalSpeed[0], 1e-5f);
    EXPECT_NEAR(0.5f, particles.rotationalSpeed[1], 1e-5f);

    // These particles never enabled the array. The module must leave it that way instead of
    // switching it on or writing to it.
    ParticleSystemParticles without;
    MakeParticles(without, 1);
    rotation.Update(without, 0, 1);
    EXPECT_FALSE(without.UsesRotationalSpeed()) << "no rotational speed, nothing to add to";
}

// The force of 2 acts for 0.5 s and adds a velocity of 1. In local space the emitter's quarter
// turn carries it from +z to +x, and in world space the same numbers stay on +z.
TEST(ForceModuleTest, ALocalForceOnAWorldSystemTurnsWithTheEmitter)
{
    ParticleSystemReadOnlyState ro;
    ro.moveWithTransform = false;
    ParticleSystemState state;
    state.localToWorld = QuarterTurnAboutY();
    ForceModule force;
    force.GetX().SetScalar(0.0f);
    force.GetY().SetScalar(0.0f);
    force.GetZ().SetScalar(2.0f);
    ParticleSystemParticles particles;
    MakeParticles(particles, 1);
    force.Update(ro, state, particles, 0, 1, 0.5f);
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), particles.velocity[0], "local +z is world +x");
    force.SetInWorldSpace(true);
    // Update adds to the velocity, so the first result has to be cleared before the second one is
    // measured.
    particles.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    force.Update(ro, state, particles, 0, 1, 0.5f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), particles.velocity[0], "a world force stays");
}

// With a draw per frame, two modules that make the same calls in the same order must end with
// equal velocities. Without it, the force depends on the particle's seed and stays the same in
// every step.
TEST(ForceModuleTest, RandomisedPerFrameRepeatsAcrossIdenticalSystemsAndOtherwiseKeepsEachParticlesDraw)
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    const auto make = [](ForceModule& force, bool perFrame) {
        force.GetX().SetTwoConstants(-5.0f, 5.0f);
        force.GetY().SetTwoConstants(-5.0f, 5.0f);
        force.GetZ().SetTwoConstants(-5.0f, 5.0f);
        force.SetRandomizePerFrame(perFrame);
    };
    ForceModule a, b;
    make(a, true);
    make(b, true);
    ParticleSystemParticles pa, pb;
    MakeParticles(pa, 4);
    MakeParticles(pb, 4);
    for (int frame = 0; frame < 3; frame++)
    {
        a.Update(ro, state, pa, 0, 4, 1.0f);
        b.Update(ro, state, pb, 0, 4, 1.0f);
    }
    for (size_t i = 0; i < 4; i++)
        ExpectVectorNear(pa.velocity[i], pb.velocity[i], "same order, same forces");

    ForceModule fixedDraw;
    make(fixedDraw, false);
    ParticleSystemParticles p;
    MakeParticles(p, 2);
    fixedDraw.Update(ro, state, p, 0, 2, 1.0f);
    // After one step of 1 s from rest, the velocity equals the force. It is kept as a copy because
    // the next Update changes the particle, and a second step with the same draw must give exactly
    // twice as much.
    const Vector3f first = p.velocity[0];
    fixedDraw.Update(ro, state, p, 0, 2, 1.0f);
    ExpectVectorNear(first * 2.0f, p.velocity[0], "the particle keeps its draw for life");
    EXPECT_NE(p.velocity[0].x, p.velocity[1].x) << "seeds differ, draws differ";
}

// The emitter's turn takes local +z to world +x, so its inverse takes a world velocity of 3 along
// x to 3 along local z. The result goes to animatedVelocity, and velocity must stay untouched.
TEST(VelocityModuleTest, AWorldVelocityOnALocalSystemTurnsByTheInverseOfTheTransform)
{
    ParticleSystemReadOnlyState ro;
    ro.moveWithTransform = true;
    ParticleSystemState state;
    state.localToWorld = QuarterTurnAboutY();
    VelocityModule velocity;
    velocity.SetInWorldSpace(true);
    velocity.GetX().SetScalar(3.0f);
    velocity.GetY().SetScalar(0.0f);
    velocity.GetZ().SetScalar(0.0f);
    ParticleSystemParticles particles;
    MakeParticles(particles, 1);
    velocity.Update(ro, state, particles, 0, 1);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 3.0f), particles.animatedVelocity[0], "world +x is local +z");
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), particles.velocity[0], "only the animated velocity");
}

// The strength is main * (pulse * wave + 1), where wave is the sum of three terms times 0.333. At
// time 0 each term is 1, which gives 2 * (0.5 * 0.999 + 1) = 2.999, and at time 1 about 2.123. A
// pulse of 0 leaves the main strength, and a main strength of 0 gives 0.
TEST(ExternalForcesModuleTest, WindStrengthPulsesAroundTheMainStrength)
{
    const struct
    {
        float main, pulse, frequency, time, expected;
    } cases[] = {
        { 2.0f, 0.5f, 1.0f, 0.0f, 2.0f * (0.5f * (3.0f * 0.333f) + 1.0f) },
        { 2.0f, 0.5f, 1.0f, 1.0f, 2.0f * (0.5f * ((-1.0f + 0.38268343f + 0.98768834f) * 0.333f) + 1.0f) },
        { 1.5f, 0.0f, 3.0f, 7.0f, 1.5f },
        { 0.0f, 1.0f, 1.0f, 0.3f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, ExternalForcesModule::WindStrength(c.main, c.pulse, c.frequency, c.time), 1e-5f) << c.time;
}

TEST(ExternalForcesModuleTest, ASphericalZonePullsTowardsItsCentreOnlyWhenItReachesTheBounds)
{
    ParticleSystemReadOnlyState ro;
    ro.moveWithTransform = false;
    ParticleSystemState state;
    state.minBounds = Vector3f(-10.0f, -1.0f, -1.0f);
    state.maxBounds = Vector3f(10.0f, 1.0f, 1.0f);
    WindZoneSample zone;
    zone.position = Vector3f(0.0f, 0.0f, 0.0f);
    // The direction points along z, so a pull that shows up along x comes from the particle's
    // position and not from this vector.
    zone.direction = Vector3f(0.0f, 0.0f, 1.0f);
    zone.mode = 1;
    zone.radius = 4.0f;
    zone.strength = 2.0f;
    ExternalForcesModule module;
    ParticleSystemParticles particles;
    MakeParticles(particles, 4);
    const float xs[] = { 1.0f, 2.0f, 4.0f, 6.0f };
    // The four distances fall inside the sphere, inside again, exactly on the radius of 4, and
    // outside it.
    for (size_t i = 0; i < 4; i++)
        particles.position[i] = Vector3f(xs[i], 0.0f, 0.0f);

    // This call with an empty zone list must leave the velocities at zero, so the values checked
    // further down come from the zone alone.
    module.Update(ro, state, particles, 0, 4, 1.0f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), particles.velocity[0], "no zones, no effect");

    state.windZones.push_back(zone);
    module.Update(ro, state, particles, 0, 4, 1.0f);
    // The pull is strength * (1 - d * d / (r * r)): at distance 1 it is 2 * 15/16 = 1.875, and at
    // distance 2 it is 2 * 12/16 = 1.5. The sign is negative because the centre lies towards -x.
    EXPECT_NEAR(-2.0f * (1.0f - 1.0f / 16.0f), particles.velocity[0].x, 1e-5f);
    EXPECT_NEAR(-2.0f * (1.0f - 4.0f / 16.0f), particles.velocity[1].x, 1e-5f);
    EXPECT_LT(particles.velocity[0].x, particles.velocity[1].x) << "strongest near the centre";
    EXPECT_EQ(0.0f, particles.velocity[2].x) << "zero at the radius";
    EXPECT_EQ(0.0f, particles.velocity[3].x) << "and beyond";

    // The same sphere far from the system's bounds leaves even the particles inside it.
    state.minBounds = Vector3f(20.0f, 20.0f, 20.0f);
    state.maxBounds = Vector3f(21.0f, 21.0f, 21.0f);
    // Calling MakeParticles again also sets the velocity back to zero. The particle is then put at
    // distance 1, where the zone would act if the bounds reached it.
    MakeParticles(particles, 1);
    particles.position[0] = Vector3f(1.0f, 0.0f, 0.0f);
    module.Update(ro, state, particles, 0, 1, 1.0f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), particles.velocity[0], "the zone misses the bounds");

    // A directional zone pushes along its axis whatever the distance.
    state.windZones[0].mode = 0;
    // Strength 2 * multiplier 0.5 * 2 s gives a velocity of 2 along the zone's z axis. The bounds
    // are still far away, which shows that they don't limit this kind of zone.
    module.SetMultiplier(0.5f);
    module.Update(ro, state, particles, 0, 1, 2.0f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 2.0f), particles.velocity[0], "directional");
}
