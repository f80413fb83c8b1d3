/*
 * Checks the start values, gravity, batches, repair and storage of InitialModule. Random results
 * are compared bit for bit with the output of a Python reference model, and the rest with numbers
 * worked out by hand. Where the number of draws matters, a second XorShiftRandom is stepped
 * alongside and its w compared with the module's. Seed 0 takes its value from a counter that
 * outlives a single module, so the tests before the last one avoid reseeding with 0.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/ReferenceModel.h"
#include "Tests/Support/ScriptedPhysics.h"

namespace
{
    ColorRGBA32 PackedColor(uint32_t word)
    {
        ColorRGBA32 c;
        c.SetPacked(word);
        return c;
    }

    // Fresh particles the module starts, as the system appends them.
    void StartParticles(InitialModule& module, ParticleSystemParticles& store, size_t count, const ParticleSystemReadOnlyState& ro,
                        const Matrix4x4f& emitter = Matrix4x4f::identity)
    {
        // Read before the count grows, so that Start fills just the new slots and leaves older
        // particles alone.
        const size_t first = store.GetParticleCount();
        store.SetParticleCount(first + count);
        module.Start(ro, store, emitter, first, 0.0f);
    }
}

TEST(ParticleRandom01, IsTheFirstUnitValueOfAGeneratorSeededWithSeedPlusSalt)
{
    // The sum of seed and salt wraps at 32 bits. 0xFFFFFFFF + 1 and 0x80000000 + 0x80000000 both
    // come to 0, so these pairs must give the same value as the pair 0, 0.
    const uint32_t pairs[][2] = { { 0, 0 }, { 1, 0x96AA4DE3u }, { 0xFFFFFFFFu, 1 }, { 12345, 0x591BC05Cu }, { 0x80000000u, 0x80000000u } };
    std::vector<std::string> arguments = { "random01" };
    for (const auto& pair : pairs)
        arguments.push_back(std::to_string(pair[0]) + ":" + std::to_string(pair[1]));
    const std::vector<std::string> model = RunReferenceModel("particle_reference.py", arguments);
    ASSERT_EQ(5u, model.size());
    for (size_t i = 0; i < 5; i++)
    {
        XorShiftRandom generator(pairs[i][0] + pairs[i][1]);
        const float value = ParticleRandom01(pairs[i][0], pairs[i][1]);
        EXPECT_EQ(generator.NextFloat01(), value) << i;
        // Comparing the bits as hex text lets no rounding difference through.
        EXPECT_EQ(model[i], FloatBitsHex(value)) << i;
    }
}

TEST(InitialModule, StartValuesFollowTheGeneratorAsTheModelDraws)
{
    for (uint32_t seed : { 0u, 7u, 4000000000u })
    {
        // A new module for each seed, since draws left over from the previous round would shift
        // the sequence.
        InitialModule module;
        module.GetStartLifetime().SetTwoConstants(1.0f, 4.0f);
        // The range crosses zero so that draws can reach the clamp in FillParticle; the model has
        // to clamp in the same way.
        module.GetStartSize().SetTwoConstants(-0.5f, 2.0f);
        module.GetStartRotation().SetTwoConstants(-3.0f, 3.0f);
        module.GetStartSpeed().SetTwoConstants(5.0f, 10.0f);
        MinMaxGradient& color = module.GetStartColor();
        // With two colours to choose between, the colour byte of the draw shows in the result.
        color.minMaxState = kMMGRandomBetweenTwoColors;
        color.minColor = PackedColor(0x10203040u);
        color.maxColor = PackedColor(0xF0E0D0C0u);
        ParticleSystemReadOnlyState ro;
        ro.randomSeed = seed;
        // Seed 0 is the state the module starts with; reseeding with 0 would take the counter.
        if (seed != 0)
            module.Reseed(ro);
        ParticleSystemParticles store;
        StartParticles(module, store, 12, ro);

        char spec[512];
        // The ranges and colours are written out a second time for the model, so a change to the
        // settings above has to be made here too. The colours go in as decimal numbers because
        // JSON has no hex form.
        snprintf(spec, sizeof(spec),
                 "{\"seed\": %u, \"count\": 12, \"lifetime\": [1, 4], \"size\": [-0.5, 2], \"rotation\": [-3, 3], \"speed\": [5, 10], "
                 "\"colors\": [%u, %u]}",
                 seed, 0x10203040u, 0xF0E0D0C0u);
        const std::vector<std::string> model = RunReferenceModel("particle_reference.py", { "start", spec });
        ASSERT_EQ(12u, model.size());
        for (size_t i = 0; i < 12; i++)
        {
            // Start does not store a speed. It is worked out afterwards from the particle's own
            // seed and a salt, without touching the module's generator.
            const float speed = module.GetStartSpeed().Evaluate(0.0f, ParticleRandom01(store.randomSeed[i], kStartSpeedSalt));
            // The order of the fields must match the model's line: lifetime, size, rotation,
            // colour, seed, speed.
            const std::string ours = FloatBitsHex(store.lifetime[i]) + " " + FloatBitsHex(store.size[i]) + " " + FloatBitsHex(store.rotation[i]) +
                                     " " + WordHex(store.color[i].GetPacked()) + " " + WordHex(store.randomSeed[i]) + " " + FloatBitsHex(speed);
            EXPECT_EQ(model[i], ours) << "seed " << seed << " particle " << i;
            EXPECT_EQ(store.lifetime[i], store.startLifetime[i]);
            // The start speed range of 5 to 10 must not show here: the velocity is still the bare
            // forward axis.
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), store.velocity[i]);
        }
    }
}

TEST(InitialModule, NegativeStartValuesAreClampedExceptTheRotation)
{
    InitialModule module;
    module.GetStartLifetime().SetScalar(-2.0f);
    module.GetStartSize().SetScalar(-1.0f);
    module.GetStartRotation().SetScalar(-0.75f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemParticles store;
    // The optional arrays are switched on before any particle exists, so that FillParticle takes
    // its branches for them.
    store.EnableAxisOfRotation();
    store.EnableRotationalSpeed();
    store.SetExtraArrayCount(1);
    Matrix4x4f emitter;
    emitter.SetTR(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    StartParticles(module, store, 1, ro, emitter);
    EXPECT_EQ(0.0f, store.lifetime[0]);
    EXPECT_EQ(0.0f, store.startLifetime[0]);
    EXPECT_EQ(0.0f, store.size[0]);
    // A negative rotation is a valid angle, so it passes through unclamped.
    EXPECT_EQ(-0.75f, store.rotation[0]);
    EXPECT_EQ(0.0f, store.rotationalSpeed[0]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), store.axisOfRotation[0]);
    EXPECT_EQ(0.0f, store.extraArrays[0][0]);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), store.position[0]);
    // The emitter's forward axis: +z turned a quarter about y is +x.
    EXPECT_NEAR(1.0f, store.velocity[0].x, 1e-6f);
    EXPECT_NEAR(0.0f, store.velocity[0].z, 1e-6f);
}

TEST(InitialModule, UpdateAddsGravityOnlyWhenItIsFelt)
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles store;
    store.EnableRotationalSpeed();
    // Two particles, but Update below gets the range 0 to 1, so the second one shows whether
    // anything outside the range is touched.
    store.SetParticleCount(2);
    for (size_t i = 0; i < 2; i++)
    {
        store.velocity[i] = Vector3f(1.0f, 0.0f, 0.0f);
        store.animatedVelocity[i] = Vector3f(3.0f, 3.0f, 3.0f);
        store.rotationalSpeed[i] = 9.0f;
    }
    InitialModule module;
    struct Case
    {
        bool physics;
        float modifier;
        float dt;
        float expectedY;
    };
    // |g dt|^2 below 1e-8 is no gravity at all; without a physics module gravity is zero.
    const Case cases[] = { { true, 0.0f, 0.02f, 0.0f }, { true, 1.0f, 0.00001f, 0.0f }, { false, 1.0f, 0.02f, 0.0f }, { true, 2.0f, 0.5f, -10.0f } };
    for (const Case& c : cases)
    {
        // The module finds physics through GetIPhysics and is not handed this object. It is
        // deleted at the end of each round so that the case without physics really has none.
        ScriptedPhysics* physics = c.physics ? new ScriptedPhysics() : nullptr;
        if (physics != nullptr)
            physics->gravity = Vector3f(0.0f, -10.0f, 0.0f);
        module.SetGravityModifier(c.modifier);
        // Velocity adds up from step to step, so each case starts again from the same value.
        for (size_t i = 0; i < 2; i++)
            store.velocity[i] = Vector3f(1.0f, 0.0f, 0.0f);
        module.Update(ro, state, store, 0, 1, c.dt);
        // In the last case -10 * 2 * 0.5 gives -10.
        EXPECT_FLOAT_EQ(c.expectedY, store.velocity[0].y) << c.modifier << " " << c.dt;
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), store.animatedVelocity[0]);
        EXPECT_EQ(0.0f, store.rotationalSpeed[0]);
        EXPECT_EQ(0.0f, store.velocity[1].y) << "outside the range";
        delete physics;
        // Made dirty again so that the next case proves the reset, including the cases where no
        // gravity is added.
        store.animatedVelocity[0] = Vector3f(3.0f, 3.0f, 3.0f);
        store.rotationalSpeed[0] = 9.0f;
    }
    EXPECT_EQ(Vector3f(3.0f, 3.0f, 3.0f), store.animatedVelocity[1]);
}

TEST(InitialModule, GravityIsTurnedIntoLocalSpace)
{
    ScriptedPhysics physics;
    physics.gravity = Vector3f(0.0f, -10.0f, 0.0f);
    InitialModule module;
    module.SetGravityModifier(0.5f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    // The emitter lies on its side: a quarter turn about z takes local +x to world +y.
    state.localToWorld.SetTR(Vector3f(5.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    // World gravity is -10 * 0.5 = -5 along y, which is -5 along local x. The emitter's position
    // of 5 must not enter, because gravity is a direction and not a point.
    const Vector3f local = module.GetGravity(ro, state);
    EXPECT_NEAR(-5.0f, local.x, 1e-5f);
    EXPECT_NEAR(0.0f, local.y, 1e-5f);
    ro.moveWithTransform = false;
    const Vector3f world = module.GetGravity(ro, state);
    // No matrix is involved in world space, so the result can be compared exactly.
    EXPECT_EQ(Vector3f(0.0f, -5.0f, 0.0f), world);
}

TEST(InitialModule, ABatchOlderThanItsLifetimeCreatesNothingButStillDraws)
{
    InitialModule module;
    module.GetStartLifetime().SetScalar(1.0f);
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    ParticleSystemParticles store;
    // The fields are emitTime, age, fraction, spacing, count and rateCount. An age of 1.5 against
    // a lifetime of 1 leaves -0.5, so all four particles are skipped.
    EmissionBatch batch = { 0.5f, 1.5f, 0.0f, 0.0f, 4, 0 };
    module.StartFromBatch(ro, state, store, batch);
    EXPECT_EQ(0u, store.GetParticleCount());
    // Steps from the same seed as the new module: one draw for each skipped particle, because no
    // seed is drawn for it.
    XorShiftRandom expected(0);
    for (int i = 0; i < 4; i++)
        expected.Next();
    EXPECT_EQ(expected.w, module.GetRandom().w);

    // Young enough: lifetime is what is left, startLifetime the full value, two draws each.
    batch = { 0.5f, 0.25f, 0.5f, 0.1f, 3, 2 };
    dynamic_array<float> ages(kMemTempAlloc);
    module.StartFromBatch(ro, state, store, batch, &ages);
    ASSERT_EQ(3u, store.GetParticleCount());
    EXPECT_FLOAT_EQ(1.0f - 0.25f - 0.05f, store.lifetime[0]);
    EXPECT_FLOAT_EQ(1.0f - 0.25f - 0.15f, store.lifetime[1]);
    EXPECT_FLOAT_EQ(0.75f, store.lifetime[2]) << "a burst particle has no offset";
    EXPECT_EQ(1.0f, store.startLifetime[1]);
    // The time since emission is the batch's age plus the offset: 0.25 + 0.15.
    EXPECT_FLOAT_EQ(0.4f, ages[1]);
    // Continues from the four draws above, so this also proves that the first batch took no more
    // than four.
    for (int i = 0; i < 6; i++)
        expected.Next();
    EXPECT_EQ(expected.w, module.GetRandom().w);
}

TEST(InitialModule, ConsistencyRepairsStoredValues)
{
    struct Case
    {
        float lifetime;
        float expectedLifetime;
        float size;
        float expectedSize;
        int maxParticles;
        int expectedMax;
    };
    // One case below the limits, one above the longest lifetime, and one where a size and a cap of
    // 0 are valid and stay.
    const Case cases[] = { { 0.0f, 0.05f, -1.0f, 0.0f, -5, 0 }, { 1e9f, 100000.0f, 3.0f, 3.0f, 20, 20 }, { 2.0f, 2.0f, 0.0f, 0.0f, 0, 0 } };
    for (const Case& c : cases)
    {
        InitialModule module;
        module.GetStartLifetime().SetScalar(c.lifetime);
        module.GetStartSize().SetScalar(c.size);
        module.SetMaxNumParticles(c.maxParticles);
        module.CheckConsistency();
        EXPECT_EQ(c.expectedLifetime, module.GetStartLifetime().GetScalar());
        EXPECT_EQ(c.expectedLifetime, module.GetStartLifetime().Evaluate(0.0f, 0.0f)) << "the form follows the scalar";
        EXPECT_EQ(c.expectedSize, module.GetStartSize().GetScalar());
        EXPECT_EQ(c.expectedMax, module.GetMaxNumParticles());
    }
}

TEST(InitialModule, StoredBlockAlwaysSaysEnabled)
{
    InitialModule module;
    // Switched off first, so that the 1 in the first byte can only come from Transfer.
    module.enabled = false;
    module.SetMaxNumParticles(77);
    module.SetGravityModifier(0.25f);
    const dynamic_array<uint8_t> bytes = WriteFields(module);
    EXPECT_EQ(1, bytes[0]);
    InitialModule read;
    read.enabled = false;
    // The byte count shows that reading uses up exactly what was written.
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(77, read.GetMaxNumParticles());
    EXPECT_EQ(0.25f, read.GetGravityModifier());
    // The last field is the particle cap, with nothing after it.
    int32_t cap;
    // Copied out rather than read through a cast pointer, as the offset need not be aligned for an
    // int.
    memcpy(&cap, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(77, cap);
}

// The counter is shared by the whole process, so this holds only if nothing has taken a seed from
// it before.
TEST(ParticleSeedCounterOwnProcess, ZeroSeedsTakeTheCounterFromOne)
{
    InitialModule module;
    ParticleSystemReadOnlyState ro;
    module.Reseed(ro);
    EXPECT_EQ(XorShiftRandom(1).w, module.GetRandom().w);
    module.Reseed(ro);
    EXPECT_EQ(XorShiftRandom(2).w, module.GetRandom().w);
    ro.randomSeed = 99;
    module.Reseed(ro);
    EXPECT_EQ(XorShiftRandom(99).w, module.GetRandom().w);
    ro.randomSeed = 0;
    // The counter gave 1 and 2 above and the seed 99 left it alone, so 3 is next.
    EXPECT_EQ(3u, NextParticleSeed(0)) << "an explicit seed does not use the counter";
}
