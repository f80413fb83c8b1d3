/*
 * Drives the legacy particle components through GoogleTest cases and compares their results with
 * values worked out separately. Most cases build one game object, advance the time manager by hand
 * and let ParticleEmitter::UpdateAll run emission and the attached animator; the animator and
 * collider cases often skip that path and pass their own particle array and info straight to
 * Update. The random generators are shared global state, so the fixture reseeds them before each
 * case and an expected value depends on how many draws came before it. Exact random values come
 * from a reference script or from a second XorShiftRandom with the same seed. The storage cases
 * write and read objects through buffers, because field names, order and bytes are the contract
 * there.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlaneRaycast.h"
#include "Tests/Support/ReferenceModel.h"
#include "Tests/Support/VectorExpectations.h"

namespace
{
    // A legacy effect on one game object, framed by the time manager of the case.
    class LegacyParticleTest : public ParticleSystemTest
    {
    protected:
        // The base set-up runs first, then the generators go back to their starting seeds. Without
        // the reseed, draws made by an earlier case would shift the sequences that later cases
        // predict from seeds 5, 3 and 4.
        void SetUp() override
        {
            ParticleSystemTest::SetUp();
            LegacyParticleRandom::Reseed();
        }

        // The cast is unchecked, so classID has to name the class T; a mismatched pair would
        // compile and hand back a pointer of the wrong type.
        template<class T>
        T* Add(GameObject& gameObject, int classID)
        {
            return static_cast<T*>(AddComponent(gameObject, classID, nullptr));
        }

        // The component is added before the object is activated, so the emitter is in place when
        // activation happens. Each call overwrites m_Object, and components added afterwards go to
        // the newest object.
        EllipsoidParticleEmitter* MakeEmitter(const char* name = "effect")
        {
            m_Object = MakeGameObject(name, false);
            EllipsoidParticleEmitter* emitter = Add<EllipsoidParticleEmitter>(*m_Object, kClassID_EllipsoidParticleEmitter);
            m_Object->Activate();
            return emitter;
        }

        // One player-loop step of dt seconds.
        void LegacyFrame(float dt)
        {
            // UpdateAll takes no delta, so the time has to move first; the step it works with
            // comes from the time manager.
            m_Time->SetCurTime(m_Time->GetCurTime() + dt);
            ParticleEmitter::UpdateAll();
        }

        // The first count unit values of a generator of the seed, from the reference model.
        static std::vector<float> ModelDraws(uint32_t seed, int count)
        {
            // The script prints one value per line as the hexadecimal bit pattern of a 32-bit
            // float, which avoids any rounding through decimal text.
            const std::vector<std::string> lines = RunReferenceModel("particle_reference.py", { "float01", std::to_string(seed), std::to_string(count) });
            std::vector<float> out;
            for (const std::string& line : lines)
            {
                // Parsed in base 16 and then copied bit for bit into a float: the text 3f000000
                // becomes exactly 0.5. That exactness is what allows EXPECT_EQ on results computed
                // from these draws.
                const uint32_t word = uint32_t(std::stoul(line, nullptr, 16));
                float value;
                memcpy(&value, &word, sizeof(value));
                out.push_back(value);
            }
            return out;
        }

        static Particle MakeParticle(float energy, float startEnergy)
        {
            // Value-initialisation zeroes position, velocity, rotation and the rest, so a case
            // only has to set the fields it is about.
            Particle p = {};
            p.energy = energy;
            p.startEnergy = startEnergy;
            p.size = 1.0f;
            p.color = ColorRGBA32(255, 255, 255, 255);
            return p;
        }

        // The object made last; cases use it to add further components or to move the emitter.
        GameObject* m_Object = nullptr;
    };
}

// The gate looks at the delta of a single frame. The two short steps of 0.00005 and 0.00009 add up
// to 0.00014, above the 1e-4 limit, yet neither updates anything, so skipped time is not saved up.
TEST_F(LegacyParticleTest, TheFrameDeltaGatesEveryEmitterAndADisabledOneStaysListedButIdle)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    animator->doesAnimateColor = false;
    EXPECT_TRUE(emitter->IsLinked());
    LegacyFrame(0.00005f);
    EXPECT_EQ(0u, emitter->GetParticleArray().size()) << "below 1e-4 nothing is updated";

    // Placed in the array by hand so that ageing would be visible: had the animator run, the
    // energy would have dropped below 2.
    emitter->GetParticleArray().push_back(MakeParticle(2.0f, 2.0f));
    LegacyFrame(0.00009f);
    EXPECT_EQ(2.0f, emitter->GetParticleArray()[0].energy) << "not even the animator";

    // Disabling is different from unlinking: the emitter stays in the list, but a step of 0.5 s,
    // far above the gate, neither emits nor lets the animator age the particle.
    emitter->SetEnabled(false);
    LegacyFrame(0.5f);
    EXPECT_TRUE(emitter->IsLinked());
    EXPECT_EQ(1u, emitter->GetParticleArray().size());
    EXPECT_EQ(2.0f, emitter->GetParticleArray()[0].energy) << "a disabled emitter drives nothing";

    emitter->SetEnabled(true);
    LegacyFrame(0.5f);
    EXPECT_GT(emitter->GetParticleArray().size(), 1u);
}

// Relies on the emitter's default rate of 50 per second: 50 x 0.02 is one particle a frame.
TEST_F(LegacyParticleTest, FiftyPerSecondInFramesOf20msAddsOneAFrameWithTheRemainderCarried)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // An energy of 100 far outlasts the 0.2 s simulated here, so the array size equals the number
    // emitted.
    emitter->minEnergy = emitter->maxEnergy = 100.0f;
    for (int frame = 1; frame <= 10; frame++)
    {
        LegacyFrame(0.02f);
        // Off by one is allowed, because the product of rate and delta can land just under a whole
        // number in float; that particle then arrives a frame later and its share waits in the
        // remainder.
        EXPECT_NEAR(float(frame), float(emitter->GetParticleArray().size()), 1.0f) << frame;
        EXPECT_GE(emitter->GetEmissionRemainder(), 0.0f);
        EXPECT_LT(emitter->GetEmissionRemainder(), 1.0f);
    }
    // Particles plus the carried fraction must equal rate x time, 50 x 0.2 = 10, wherever the
    // whole-number crossings happened to fall.
    const float total = float(emitter->GetParticleArray().size()) + emitter->GetEmissionRemainder();
    EXPECT_NEAR(10.0f, total, 1e-3f) << "nothing is lost to rounding";
}

TEST_F(LegacyParticleTest, TheCapacityReservedIsOneAboveAWholeProductAndBadSettingsReserveNothingHuge)
{
    // The expected capacity is maxEmission x maxEnergy plus one, with the product capped at 16250:
    // 150 x 1 gives 151, while 50 x 1000 = 50000 is cut to 16250 and gives 16251. A negative
    // product and NaN both have to end at 0 instead of turning into a huge unsigned size.
    const struct
    {
        float maxEmission, maxEnergy;
        size_t capacity;
    } cases[] = { { 150.0f, 1.0f, 151 }, { 16250.0f, 1.0f, 16251 }, { 50.0f, 1000.0f, 16251 }, { -5.0f, 3.0f, 0 }, { NAN, 3.0f, 0 } };
    for (const auto& c : cases)
    {
        // A new emitter for each row, so capacity reserved for the previous row cannot carry over.
        EllipsoidParticleEmitter* emitter = MakeEmitter();
        emitter->maxEmission = c.maxEmission;
        emitter->minEmission = 0.0f;
        emitter->maxEnergy = c.maxEnergy;
        // The step only has to clear the 1e-4 gate, since the reservation is made during the
        // update.
        LegacyFrame(0.001f);
        EXPECT_EQ(c.capacity, emitter->GetParticleArray().capacity()) << c.maxEmission << " x " << c.maxEnergy;
    }
}

TEST_F(LegacyParticleTest, RangedAndIntegerDrawsFollowTheirRules)
{
    const std::vector<float> r = ModelDraws(9, 2);
    ASSERT_EQ(2u, r.size());
    XorShiftRandom random(9);
    // The weights run opposite to a usual interpolation: a draw of 0 gives the maximum and a draw
    // near 1 the minimum. With r = 0.25 the result is 2 x 0.25 + 10 x 0.75 = 8.
    EXPECT_EQ(2.0f * r[0] + 10.0f * (1.0f - r[0]), LegacyParticleRandom::Ranged(random, 2.0f, 10.0f)) << "min x r + max x (1 - r)";

    // Two generators of one seed: b supplies the raw words while a goes through the helper, which
    // shows both the mapping and how many words were consumed.
    XorShiftRandom a(11), b(11);
    const uint32_t next = b.Next();
    // A negative bound takes the remainder by its size and negates it, so -7 yields values from -6
    // to 0.
    EXPECT_EQ(-int(next % 7u), LegacyParticleRandom::Int(a, -7));
    EXPECT_EQ(0, LegacyParticleRandom::Int(a, 0));
    // The call with -7 used one word and the call with 0 none, so a and b are still in step.
    // Drawing for 0 would shift every later value.
    EXPECT_EQ(b.Next(), a.Next()) << "0 draws nothing";
}

// With a rate of 0 nothing is emitted, but each frame still takes one word from the emission
// generator. The sequence therefore depends on the number of frames and not on the rate.
TEST_F(LegacyParticleTest, TheEmissionGeneratorDrawsEveryFrameAndALevelLoadReseedsAll)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    emitter->minEmission = emitter->maxEmission = 0.0f;
    LegacyFrame(0.02f);
    LegacyFrame(0.02f);
    EXPECT_EQ(0u, emitter->GetParticleArray().size());
    // Seed 5 belongs to the emission generator. Two words are skipped for the two frames and the
    // third is compared, which also takes that word from the shared generator.
    XorShiftRandom expected(5);
    expected.Next();
    expected.Next();
    EXPECT_EQ(expected.Next(), LegacyParticleRandom::Emission().Next()) << "two frames, two draws";

    // Moves these generators off their starting points, as the frames and the comparison above did
    // for emission, so that a callback that resets nothing would be noticed.
    LegacyParticleRandom::Ellipsoid().Next();
    LegacyParticleRandom::Animator().Next();
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Invoke();
    // Seeds and generators are parallel lists: emission 5, ellipsoid 3, mesh 4, animator 2.
    // Reordering one means reordering the other.
    const uint32_t seeds[] = { 5, 3, 4, 2 };
    XorShiftRandom* generators[] = { &LegacyParticleRandom::Emission(), &LegacyParticleRandom::Ellipsoid(), &LegacyParticleRandom::Mesh(),
                                     &LegacyParticleRandom::Animator() };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(XorShiftRandom(seeds[i]).Next(), generators[i]->Next()) << "seed " << seeds[i];
}

TEST_F(LegacyParticleTest, AOneShotBurstsOnlyIntoAnEmptyArray)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    emitter->oneShot = true;
    emitter->minEmission = 10.0f;
    emitter->maxEmission = 20.0f;
    // A short life, so that the burst can die within a few frames further down.
    emitter->minEnergy = emitter->maxEnergy = 0.1f;
    const std::vector<float> r = ModelDraws(5, 1);
    ASSERT_EQ(1u, r.size());
    LegacyFrame(0.02f);
    // A one-shot count does not involve the frame delta: the ranged value of the first emission
    // draw is rounded to nearest by adding 0.5 and truncating. With r = 0.25 it is 2.5 + 15 =
    // 17.5, which becomes 18.
    EXPECT_EQ(size_t(10.0f * r[0] + 20.0f * (1.0f - r[0]) + 0.5f), emitter->GetParticleArray().size());
    const size_t burst = emitter->GetParticleArray().size();
    LegacyFrame(0.02f);
    EXPECT_EQ(burst, emitter->GetParticleArray().size()) << "none while particles remain";

    // An armed autodestruct with emission switched off keeps the burst from coming back and
    // destroys the object once the last particle is gone.
    ASSERT_TRUE(IsWorldPlaying());
    // The destruction is requested as a delayed call, so a manager has to be installed for the
    // case to count what is queued.
    DelayedCallManager* calls = Create<DelayedCallManager>();
    SetDelayedCallManager(calls);
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    animator->SetAutodestruct(true);
    // Finding live particles moves the state from armed to particles seen. An armed object is
    // therefore not destroyed merely because its array was still empty before the first burst.
    LegacyFrame(0.02f);
    EXPECT_EQ(ParticleAnimator::kAutodestructParticlesSeen, animator->GetAutodestructState());
    // The particles began with 0.1 + 0.02 + 0.001 = 0.121 and the frame before took off 0.02, so
    // 0.2 finishes them. The array is empty after this frame, but no call is queued yet.
    LegacyFrame(0.2f);
    EXPECT_EQ(0u, emitter->GetParticleArray().size());
    EXPECT_EQ(0u, calls->GetCallCount());
    // This frame starts with an empty array, which would normally trigger a new one-shot burst;
    // the pending autodestruct suppresses it and queues exactly one call.
    LegacyFrame(0.02f);
    EXPECT_EQ(0u, emitter->GetParticleArray().size()) << "no new burst while the autodestruct is pending";
    EXPECT_EQ(1u, calls->GetCallCount()) << "the object's destruction is queued";
    // The manager pointer is global, so it is cleared to keep later cases from reaching this one's
    // object.
    SetDelayedCallManager(nullptr);
}

// Predicts a whole particle from the generator's raw draws. Adding, removing or reordering a draw
// in the emitter shifts the later indices and breaks this case even if each single formula stays
// right.
TEST_F(LegacyParticleTest, ANewWorldSpaceParticleTakesTheEllipsoidDrawsInOrder)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    emitter->minEmission = emitter->maxEmission = 50.0f;
    emitter->minEnergy = 2.0f;
    emitter->maxEnergy = 4.0f;
    emitter->minSize = 0.5f;
    emitter->maxSize = 1.5f;
    emitter->ellipsoid = Vector3f(2.0f, 3.0f, 4.0f);
    // A position with three different components, so a missing offset or swapped axes would show
    // in the result.
    TransformOf(m_Object)->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const float dt = 0.02f;
    // 50 x 0.02 gives a single particle, so the eleven draws of the generator all belong to it.
    LegacyFrame(dt);
    ASSERT_EQ(1u, emitter->GetParticleArray().size());
    const Particle& p = emitter->GetParticleArray()[0];

    // Energy, t, u, the shell's z, angle and radius, the ball's z, angle and radius, the
    // angular velocity's draw, then the size.
    const std::vector<float> r = ModelDraws(3, 11);
    ASSERT_EQ(11u, r.size());
    // Restates the emitter's range rule with the draw weighting the minimum, so the expected
    // values do not depend on the helper under test.
    const auto ranged = [](float lo, float hi, float v) { return lo * v + hi * (1.0f - v); };
    const float e = ranged(2.0f, 4.0f, r[0]);
    EXPECT_EQ(e, p.startEnergy);
    // The stored energy exceeds the start energy by the frame's delta and 0.001. The delta makes
    // up for the animator subtracting it from a particle born in the same frame.
    EXPECT_FLOAT_EQ(e + dt + 0.001f, p.energy);
    const float z = ranged(-1.0f, 1.0f, r[3]);
    const float a = ranged(0.0f, 2.0f * 3.14159265f, r[4]);
    // The cube root spreads the points evenly through the volume; a plain draw as the radius would
    // crowd them towards the centre.
    const float k = std::pow(ranged(0.0f, 1.0f, r[5]), 0.33333334f);
    // The radius of the unit sphere's slice at height z, for instance 0.8 at z = 0.6. With the
    // angle it gives a direction, which is then stretched by the ellipsoid's three axes.
    const float s = std::sqrt(1.0f - z * z);
    const Vector3f shell(std::cos(a) * s * 2.0f * k, std::sin(a) * s * 3.0f * k, z * 4.0f * k);
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 3.0f) + shell, p.position, "around the emitter", 1e-4f);
    EXPECT_EQ(ranged(0.5f, 1.5f, r[10]), p.size);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetPacked(), p.color.GetPacked());

    // The animator's first update takes the frame's delta off again.
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    // Emission is switched off so the next frame only ages the particle already there.
    emitter->maxEmission = emitter->minEmission = 0.0f;
    LegacyFrame(dt);
    // What is left is (e + dt + 0.001) - dt, so a particle has its full start energy, and slightly
    // more, after its first animator pass.
    EXPECT_FLOAT_EQ(e + 0.001f, emitter->GetParticleArray()[0].energy);
    (void)animator;
}

// A script call may come right after the object was moved. The jump of 10 units must show in the
// position but not be turned into a velocity, even with the emitter's velocity scale at 1.
TEST_F(LegacyParticleTest, ScriptEmitAfterAMoveAddsNoEmitterVelocity)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // An ellipsoid of size zero puts the particles exactly at the emitter, so the position can be
    // compared without knowing the draws.
    emitter->ellipsoid = Vector3f(0.0f, 0.0f, 0.0f);
    emitter->emitterVelocityScale = 1.0f;
    emitter->SetEmit(false);
    // Lets the emitter take part in a frame at its old place before the move; emission is off, so
    // the array stays empty for the count below.
    LegacyFrame(0.02f);
    TransformOf(m_Object)->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    emitter->EmitFromScript(3);
    ASSERT_EQ(3u, emitter->GetParticleArray().size());
    for (const Particle& p : emitter->GetParticleArray())
    {
        ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), p.velocity, "no emitter velocity");
        ExpectVectorNear(Vector3f(10.0f, 0.0f, 0.0f), p.position, "at the moved emitter");
    }
}

// Script records use degrees and float colours while the particle array uses radians and byte
// colours. The case checks both directions of that conversion and the limits on index and count.
TEST_F(LegacyParticleTest, ScriptParticleAccessConvertsAndGuardsItsBounds)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    std::vector<LegacyParticleScriptRecord> in(3);
    for (size_t i = 0; i < in.size(); i++)
    {
        in[i] = LegacyParticleScriptRecord{};
        in[i].position = Vector3f(float(i), 5.0f * float(i), 0.0f);
        // Only the middle record has no energy, so exactly one of the three is dropped.
        in[i].energy = i == 1 ? 0.0f : 2.0f;
        in[i].startEnergy = 1.0f;
        in[i].rotation = 90.0f;
        in[i].angularVelocity = -180.0f;
        in[i].color = ColorRGBAf(1.0f, 0.5f, 2.0f, -1.0f);
    }
    emitter->SetParticles(in.data(), 3);
    ASSERT_EQ(2u, emitter->GetParticleArray().size()) << "the zero-energy particle is dropped";
    EXPECT_EQ(10.0f, emitter->GetInfo().aabb.m_Max.y) << "its position still counts in the bounds";
    const Particle& stored = emitter->GetParticleArray()[1];
    EXPECT_NEAR(3.14159265f / 2.0f, stored.rotation, 1e-6f);
    // The record asked for a start energy of 1 with 2 left to live; it is raised to 2, which keeps
    // the life fraction from exceeding 1.
    EXPECT_EQ(2.0f, stored.startEnergy) << "at least the energy";
    // 0.5 x 255 = 127.5 rounds up to 128, 2.0 is clamped to 255 and -1.0 to 0.
    EXPECT_EQ(ColorRGBA32(255, 128, 255, 0).GetPacked(), stored.color.GetPacked());

    std::vector<LegacyParticleScriptRecord> out(2);
    ASSERT_TRUE(emitter->GetParticles(out.data(), 0, 2));
    EXPECT_NEAR(90.0f, out[1].rotation, 1e-4f);
    EXPECT_NEAR(-180.0f, out[1].angularVelocity, 1e-4f);
    // Reading back gives 128 / 255, about 0.502, and not the original 0.5: the trip through a byte
    // loses precision.
    EXPECT_NEAR(128.0f / 255.0f, out[1].color.g, 1e-6f);

    LogEntryCapture log;
    // A marker value; if a rejected read copied anything, it would be overwritten.
    out[0].size = 77.0f;
    EXPECT_FALSE(emitter->GetParticles(out.data(), -1, 1));
    // 1 + 0x7FFFFFFF does not fit in an int. A check on the plain sum could see a negative number
    // and let the read through.
    EXPECT_FALSE(emitter->GetParticles(out.data(), 1, 0x7FFFFFFF)) << "the sum cannot wrap past the check";
    EXPECT_EQ(2, log.Count("Reading out of bounds particles"));
    EXPECT_EQ(77.0f, out[0].size) << "nothing copied";

    // One record above the limit, all copied from a record with energy, so the size of 16250
    // afterwards comes from the cap and not from dropped particles.
    std::vector<LegacyParticleScriptRecord> many(16251, in[0]);
    emitter->SetParticles(many.data(), int(many.size()));
    EXPECT_EQ(1, log.Count("You are assigning more than 16250 particles"));
    EXPECT_EQ(16250u, emitter->GetParticleArray().size());
    emitter->EmitOne(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, ColorRGBA32(1, 2, 3, 4), 0.0f, 0.0f);
    EXPECT_EQ(16250u, emitter->GetParticleArray().size()) << "a full array takes no more";

    emitter->ClearParticles();
    // A single emission takes its angles in degrees too, but the energy is stored exactly as
    // given, without the delta and 0.001 that a frame's emission adds.
    emitter->EmitOne(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.5f, 4.0f, ColorRGBA32(1, 2, 3, 4), 180.0f, 360.0f);
    ASSERT_EQ(1u, emitter->GetParticleArray().size());
    EXPECT_EQ(4.0f, emitter->GetParticleArray()[0].energy) << "no frame delta added";
    EXPECT_NEAR(3.14159265f, emitter->GetParticleArray()[0].rotation, 1e-6f);
}

// The colour follows the energy left divided by the start energy, spread over the four segments
// between five entries. By the expected values a full life lies at entry 0 and half a life exactly
// on entry 2.
TEST_F(LegacyParticleTest, TheAnimatorsColourRunsFromTheLastEntryAtBirthToTheFirstAtDeath)
{
    ParticleAnimator* animator = nullptr;
    MakeEmitter();
    animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    const ColorRGBA32 colors[5] = { ColorRGBA32(0, 0, 0, 0), ColorRGBA32(200, 100, 50, 255), ColorRGBA32(10, 20, 30, 40),
                                    ColorRGBA32(1, 2, 3, 4), ColorRGBA32(9, 9, 9, 9) };
    for (int i = 0; i < 5; i++)
        animator->colorAnimation[i] = colors[i];
    ParticleArray particles(kMemParticles);
    // The energies include the 0.01 that Update subtracts before the colour is taken. This one has
    // 2.001 left of 2, a fraction just above 1, which must not index past the table.
    particles.push_back(MakeParticle(2.0f + 0.001f + 0.01f, 2.0f)); // newborn
    particles.push_back(MakeParticle(1.0f + 0.01f, 2.0f));          // half its life
    // A start energy of 0 would make the fraction a division by zero; the particle is expected to
    // get the same colour as the newborn.
    particles.push_back(MakeParticle(1.0f, 0.0f));                  // start energy 0
    PrivateParticleInfo info;
    animator->Update(particles, info, 0.01f);
    ASSERT_EQ(3u, particles.size());
    EXPECT_EQ(BlendColorsPacked(colors[1], colors[0], 255).GetPacked(), particles[0].color.GetPacked()) << "255/256 from [1] to [0]";
    EXPECT_EQ(colors[2].GetPacked(), particles[1].color.GetPacked());
    EXPECT_EQ(BlendColorsPacked(colors[1], colors[0], 255).GetPacked(), particles[2].color.GetPacked()) << "the last segment";
}

TEST_F(LegacyParticleTest, DampingGrowthAndStopSimulation)
{
    MakeEmitter();
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    ParticleArray particles(kMemParticles);
    // An energy of 3 outlasts the three moving steps of 0.5, 0.1 and 0.1, leaving about 2.3 for
    // the stopped one.
    Particle p = MakeParticle(3.0f, 3.0f);
    p.velocity = Vector3f(1.0f, 2.0f, 3.0f);
    particles.push_back(p);
    PrivateParticleInfo info;
    // The two sizes have different roles: the emitter's size is the input and maxParticleSize is
    // derived from it again in each pass, so growth does not compound from one call to the next.
    info.maxEmitterParticleSize = info.maxParticleSize = 2.0f;
    info.maxEnergy = 3.0f;
    animator->Update(particles, info, 0.5f);
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 3.0f), particles[0].velocity, "damping 1");
    EXPECT_EQ(1.0f, particles[0].size);
    // Velocity x delta: (1, 2, 3) x 0.5. The box is rebuilt from the positions, so with one
    // particle its minimum x is 0.5 as well.
    ExpectVectorNear(Vector3f(0.5f, 1.0f, 1.5f), particles[0].position, "moved by the velocity");
    EXPECT_EQ(0.5f, info.aabb.m_Min.x);

    // Growth multiplies the size by (1 + sizeGrow) to the power of the delta. At -1 the base is 0,
    // so the size becomes 0 in a single step.
    animator->sizeGrow = -1.0f;
    animator->Update(particles, info, 0.1f);
    EXPECT_EQ(0.0f, particles[0].size);
    EXPECT_EQ(2.0f, info.maxParticleSize) << "a shrinking animator keeps the emitter's size";
    animator->sizeGrow = 1.0f;
    animator->Update(particles, info, 0.1f);
    // The bound covers the largest size a particle can reach during its life: (1 + 1) to the power
    // 3 is 8, times the emitter's 2 gives 16.
    EXPECT_FLOAT_EQ(2.0f * 8.0f, info.maxParticleSize) << "2 x 2^maxEnergy";

    animator->stopSimulation = true;
    const float energy = particles[0].energy;
    // A box that does not match the particle's position, so recomputing it would be noticed. The
    // delta of 5 would likewise kill the particle if it aged.
    info.aabb = MinMaxBox(Vector3f(-7.0f, -7.0f, -7.0f), Vector3f(7.0f, 7.0f, 7.0f));
    animator->Update(particles, info, 5.0f);
    EXPECT_EQ(energy, particles[0].energy) << "nothing ages";
    EXPECT_EQ(-7.0f, info.aabb.m_Min.x) << "the box is kept";
}

TEST_F(LegacyParticleTest, TheAnimatorKillsByMovingTheLastParticleIn)
{
    MakeEmitter();
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    ParticleArray particles(kMemParticles);
    particles.push_back(MakeParticle(0.05f, 1.0f));
    particles.push_back(MakeParticle(5.0f, 5.0f));
    particles.push_back(MakeParticle(0.01f, 1.0f));
    particles.push_back(MakeParticle(0.02f, 1.0f));
    PrivateParticleInfo info;
    animator->Update(particles, info, 0.1f);
    ASSERT_EQ(1u, particles.size());
    EXPECT_FLOAT_EQ(4.9f, particles[0].energy);
}

// Each value goes through a write and a read into a new object, so the range of 0 to 1 for damping
// is checked on what storage hands back, not on the live field.
TEST_F(LegacyParticleTest, TheStoredAnimatorClampsDampingAndStoresAutodestructAsAFlag)
{
    MakeEmitter();
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    const struct
    {
        float damping, stored;
    } cases[] = { { 1.5f, 1.0f }, { -2.0f, 0.0f }, { 0.25f, 0.25f } };
    for (const auto& c : cases)
    {
        animator->damping = c.damping;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBuffer(*animator, bytes);
        // Starts from a separate object, so a matching value must have come from the bytes.
        ParticleAnimator* read = Create<ParticleAnimator>();
        ReadObjectFromBuffer(*read, bytes);
        EXPECT_EQ(c.stored, read->damping);
        EXPECT_EQ(ParticleAnimator::kAutodestructOff, read->GetAutodestructState());
    }
    // The runtime state has more than two values, but a stored switch that is on comes back as
    // armed, ready to wait for particles again.
    animator->SetAutodestruct(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*animator, bytes);
    ParticleAnimator* read = Create<ParticleAnimator>();
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, read->GetAutodestructState());
}

namespace
{
    class LegacyColliderTest : public LegacyParticleTest
    {
    protected:
        void SetUp() override
        {
            LegacyParticleTest::SetUp();
            MakeEmitter();
            m_Collider = Add<WorldParticleCollider>(*m_Object, kClassID_WorldParticleCollider);
            // A plane through the origin facing up, so a particle's y is its distance from the
            // surface.
            m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 1, 1);
            m_Info.useWorldSpace = true;
        }

        // One particle of size 1 at p moving at v, through the collider's pass of dt.
        void CollideOne(const Vector3f& p, const Vector3f& v, float dt = 0.1f)
        {
            m_Particles.clear();
            Particle particle = MakeParticle(2.0f, 2.0f);
            particle.position = p;
            particle.velocity = v;
            m_Particles.push_back(particle);
            m_Collider->Update(m_Particles, m_Info, dt);
        }

        WorldParticleCollider* m_Collider = nullptr;
        ParticleArray m_Particles{ kMemParticles };
        PrivateParticleInfo m_Info;
        PlaneRaycast m_Scene;
    };
}

// With the normal (0, 1, 0) only the y component of the velocity flips.
TEST_F(LegacyColliderTest, ABounceMirrorsTheScaledVelocityAndLeavesTheCentreJustOffTheSurface)
{
    // A factor of 1 keeps the full speed, so (1, -2, 0) comes back as (1, 2, 0).
    m_Collider->bounceFactor = 1.0f;
    // From y 0.3 down to 0.1: the ray reaches half a size past the step, so the edge touches.
    CollideOne(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(1.0f, -2.0f, 0.0f));
    ASSERT_EQ(1u, m_Particles.size());
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 0.0f), m_Particles[0].velocity, "mirrored");
    EXPECT_NEAR(0.51f, m_Particles[0].position.y, 1e-5f) << "0.51 sizes off the surface";

    // The step runs from 0.9 to 0.7 and the ray reaches another 0.5 down to 0.2, still above the
    // plane.
    CollideOne(Vector3f(0.0f, 0.7f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, -2.0f, 0.0f), m_Particles[0].velocity, "beyond half a size: no hit");

    // A factor of 0 removes all speed at the hit. The particle survives because 0 is not below a
    // kill speed of 0; once the kill speed is 0.1, the same hit removes it.
    m_Collider->bounceFactor = 0.0f;
    CollideOne(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    ASSERT_EQ(1u, m_Particles.size()) << "stopped, kept while the kill speed is 0";
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), m_Particles[0].velocity, "stopped");
    m_Collider->minKillVelocity = 0.1f;
    CollideOne(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(0u, m_Particles.size());
}

TEST_F(LegacyColliderTest, ParticlesAtRestAndMasksThatMissAreNotTouched)
{
    // Placed below the plane on purpose: without movement there is no ray to cast, so it is
    // neither hit nor pushed out.
    CollideOne(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, -1.0f, 0.0f), m_Particles[0].position, "at rest: never tested");
    m_Collider->collidesWith.m_Bits = 0;
    CollideOne(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, -2.0f, 0.0f), m_Particles[0].velocity, "mask 0 misses everything");
    m_Collider->collidesWith.m_Bits = 1;
    // The loss of 2 equals the particle's whole energy of 2, so a single hit uses it up and the
    // collider removes it in the same pass.
    m_Collider->collisionEnergyLoss = 2.0f;
    CollideOne(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(0u, m_Particles.size()) << "the energy loss took all its life";
}

// An emitter without a mesh must still produce living particles. They start at the origin and
// ignore the normal velocity of 5, as there is no normal to apply it along.
TEST_F(LegacyParticleTest, WithoutAUsableMeshTheMeshEmitterStartsAtTheOrigin)
{
    m_Object = MakeGameObject("mesh", false);
    MeshParticleEmitter* emitter = Add<MeshParticleEmitter>(*m_Object, kClassID_MeshParticleEmitter);
    emitter->minNormalVelocity = emitter->maxNormalVelocity = 5.0f;
    // In local space the particles are not placed by the object's transform, so the origin can be
    // expected directly.
    emitter->useWorldSpace = false;
    m_Object->Activate();
    emitter->EmitFromScript(2);
    ASSERT_EQ(2u, emitter->GetParticleArray().size());
    for (const Particle& p : emitter->GetParticleArray())
    {
        ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), p.position, "origin");
        ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), p.velocity, "no normal velocity");
        EXPECT_GT(p.energy, 0.0f);
    }
}

// The names and their order are part of the stored format, including names with spaces or a
// question mark. Renaming or moving a field changes these strings and with them how existing data
// is matched.
TEST_F(LegacyParticleTest, TheStoredFormsNameTheirFieldsInOrder)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    ParticleAnimator* animator = Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    WorldParticleCollider* collider = Add<WorldParticleCollider>(*m_Object, kClassID_WorldParticleCollider);
    // Joins the type name and its direct children in order; fields nested deeper are left out,
    // which is why the renderer's sheet is examined separately below.
    const auto names = [](Object& object) {
        TypeTree tree;
        GenerateTypeTree(object, tree);
        std::string out = std::string(tree.m_Type.c_str()) + ":";
        for (const TypeTree& child : tree.m_Children)
            out += std::string(" ") + child.m_Name.c_str();
        return out;
    };
    EXPECT_EQ("EllipsoidParticleEmitter: m_GameObject m_Enabled m_Emit minSize maxSize minEnergy maxEnergy minEmission maxEmission "
              "worldVelocity localVelocity rndVelocity emitterVelocityScale tangentVelocity angularVelocity rndAngularVelocity "
              "rndRotation Simulate in Worldspace? m_OneShot m_Ellipsoid m_MinEmitterRange",
              names(*emitter));
    EXPECT_EQ("ParticleAnimator: m_GameObject Does Animate Color? colorAnimation[0] colorAnimation[1] colorAnimation[2] colorAnimation[3] "
              "colorAnimation[4] worldRotationAxis localRotationAxis sizeGrow rndForce force damping stopSimulation autodestruct",
              names(*animator));
    EXPECT_EQ("WorldParticleCollider: m_GameObject m_BounceFactor m_CollisionEnergyLoss m_CollidesWith m_SendCollisionMessage m_MinKillVelocity",
              names(*collider));
    Object* pipeline = AddComponent(*m_Object, kClassID_Pipeline, nullptr);
    ASSERT_NE(nullptr, pipeline);
    EXPECT_EQ("Pipeline: m_GameObject", names(*pipeline));
    Object* renderer = AddComponent(*m_Object, kClassID_ParticleRenderer, nullptr);
    ASSERT_NE(nullptr, renderer);
    TypeTree rendererTree;
    GenerateTypeTree(*renderer, rendererTree);
    // back() on an empty list is undefined, so this has to be a fatal assertion.
    ASSERT_FALSE(rendererTree.m_Children.empty());
    // Taking the last child also pins the position: the animation block has to remain the
    // renderer's final field.
    const TypeTree& sheet = rendererTree.m_Children.back();
    std::string sheetNames = std::string(sheet.m_Name.c_str()) + ":";
    for (const TypeTree& child : sheet.m_Children)
        sheetNames += std::string(" ") + child.m_Name.c_str();
    EXPECT_EQ("UV Animation: x Tile y Tile cycles", sheetNames);

    emitter->minSize = 0.25f;
    emitter->tangentVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    emitter->ellipsoid = Vector3f(4.0f, 5.0f, 6.0f);
    emitter->oneShot = true;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*emitter, bytes);
    EllipsoidParticleEmitter* read = Create<EllipsoidParticleEmitter>();
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_EQ(0.25f, read->minSize);
    EXPECT_EQ(3.0f, read->tangentVelocity.z);
    EXPECT_EQ(6.0f, read->ellipsoid.z);
    EXPECT_TRUE(read->oneShot);
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*read, again);
    // The sizes must match before memcmp, which would otherwise read past the shorter buffer.
    // Equal bytes also cover the fields that are not compared one by one.
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, memcmp(bytes.data(), again.data(), bytes.size()));
}

namespace
{
    class LegacyStoredFormTest : public LegacyParticleTest
    {
    protected:
        // The bytes the independent writer gives for the class, read into a new object; sameBack
        // tells whether that object's own bytes are the same.
        template<class T>
        T* ReadModelBytes(const char* className, bool& sameBack)
        {
            // Bytes made outside this code base's own writer catch a mistake that writing and
            // reading share, which a round trip alone would hide.
            const std::vector<uint8_t> model = RunReferenceModelBytes("legacy_particles_stored_gen.py", { className });
            // Cleared before the early return, because callers reuse one flag for several classes
            // and must not see the previous result.
            sameBack = false;
            if (model.empty())
                return nullptr;
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            bytes.assign(model.begin(), model.end());
            T* read = Create<T>();
            ReadObjectFromBuffer(*read, bytes);
            dynamic_array<uint8_t> again(kMemTempAlloc);
            WriteObjectToBuffer(*read, again);
            sameBack = again.size() == bytes.size() && memcmp(again.data(), bytes.data(), bytes.size()) == 0;
            return read;
        }
    };
}

// The stored values are mostly unusual ones, so a field that was skipped or read from the wrong
// offset would be unlikely to match. A null result means the writer gave no bytes, hence the fatal
// assertion before each object is used.
TEST_F(LegacyStoredFormTest, FilesFromAnIndependentWriterReadEveryFieldAndWriteBackTheSameBytes)
{
    bool same = false;

    const ParticleAnimator* animator = ReadModelBytes<ParticleAnimator>("ParticleAnimator", same);
    ASSERT_NE(nullptr, animator);
    EXPECT_TRUE(same) << "animator";
    EXPECT_FALSE(animator->doesAnimateColor);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40).GetPacked(), animator->colorAnimation[0].GetPacked());
    EXPECT_EQ(ColorRGBA32(170, 180, 190, 200).GetPacked(), animator->colorAnimation[4].GetPacked());
    // A tolerance of 0 asks for exact equality: stored floats are copied, not calculated.
    ExpectVectorNear(Vector3f(0.0f, 1.0f, 0.0f), animator->worldRotationAxis, "worldRotationAxis", 0.0f);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 2.0f), animator->localRotationAxis, "localRotationAxis", 0.0f);
    EXPECT_EQ(-0.25f, animator->sizeGrow);
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 3.0f), animator->rndForce, "rndForce", 0.0f);
    ExpectVectorNear(Vector3f(0.0f, -9.5f, 0.0f), animator->force, "force", 0.0f);
    EXPECT_EQ(0.75f, animator->damping);
    EXPECT_TRUE(animator->stopSimulation);
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, animator->GetAutodestructState());

    const WorldParticleCollider* collider = ReadModelBytes<WorldParticleCollider>("WorldParticleCollider", same);
    ASSERT_NE(nullptr, collider);
    EXPECT_TRUE(same) << "collider";
    EXPECT_EQ(0.5f, collider->bounceFactor);
    EXPECT_EQ(0.125f, collider->collisionEnergyLoss);
    EXPECT_EQ(0x00000F0Fu, collider->collidesWith.m_Bits);
    EXPECT_TRUE(collider->sendCollisionMessage);
    EXPECT_EQ(0.25f, collider->minKillVelocity);

    const EllipsoidParticleEmitter* ellipsoid = ReadModelBytes<EllipsoidParticleEmitter>("EllipsoidParticleEmitter", same);
    ASSERT_NE(nullptr, ellipsoid);
    EXPECT_TRUE(same) << "ellipsoid emitter";
    const MeshParticleEmitter* mesh = ReadModelBytes<MeshParticleEmitter>("MeshParticleEmitter", same);
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(same) << "mesh emitter";
    // Both emitters share the base class fields and are expected to hold the same values there, so
    // one loop covers them and the fields of each subclass follow it.
    for (const ParticleEmitter* emitter : { static_cast<const ParticleEmitter*>(ellipsoid), static_cast<const ParticleEmitter*>(mesh) })
    {
        EXPECT_FALSE(emitter->GetEnabled());
        EXPECT_FALSE(emitter->IsEmitting());
        EXPECT_EQ(0.2f, emitter->minSize);
        EXPECT_EQ(0.4f, emitter->maxSize);
        EXPECT_EQ(1.5f, emitter->minEnergy);
        EXPECT_EQ(2.5f, emitter->maxEnergy);
        EXPECT_EQ(10.0f, emitter->minEmission);
        EXPECT_EQ(20.0f, emitter->maxEmission);
        ExpectVectorNear(Vector3f(0.0f, 1.0f, 0.0f), emitter->worldVelocity, "worldVelocity", 0.0f);
        ExpectVectorNear(Vector3f(0.0f, 0.0f, 2.0f), emitter->localVelocity, "localVelocity", 0.0f);
        ExpectVectorNear(Vector3f(0.5f, 0.5f, 0.5f), emitter->rndVelocity, "rndVelocity", 0.0f);
        EXPECT_EQ(0.125f, emitter->emitterVelocityScale);
        ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), emitter->tangentVelocity, "tangentVelocity", 0.0f);
        EXPECT_EQ(30.0f, emitter->angularVelocity);
        EXPECT_EQ(15.0f, emitter->rndAngularVelocity);
        EXPECT_TRUE(emitter->rndRotation);
        EXPECT_TRUE(emitter->useWorldSpace);
        EXPECT_TRUE(emitter->oneShot);
    }
    ExpectVectorNear(Vector3f(2.0f, 3.0f, 4.0f), ellipsoid->ellipsoid, "m_Ellipsoid", 0.0f);
    EXPECT_EQ(0.5f, ellipsoid->minEmitterRange);
    EXPECT_TRUE(mesh->interpolateTriangles);
    EXPECT_TRUE(mesh->systematic);
    EXPECT_EQ(-1.0f, mesh->minNormalVelocity);
    EXPECT_EQ(3.0f, mesh->maxNormalVelocity);

    const ParticleRenderer* renderer = ReadModelBytes<ParticleRenderer>("ParticleRenderer", same);
    ASSERT_NE(nullptr, renderer);
    EXPECT_TRUE(same) << "renderer";
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_EQ(3, renderer->GetLightmapIndex());
    EXPECT_EQ(0.0625f, renderer->GetLightmapST().w);
    EXPECT_EQ(1u, renderer->GetMaterials().size());
    EXPECT_EQ(7, renderer->GetSortingOrder());
    EXPECT_TRUE(renderer->GetUseLightProbes());
    EXPECT_EQ(0.5f, renderer->cameraVelocityScale);
    EXPECT_EQ(int(kLegacyStretched), renderer->renderMode);
    EXPECT_EQ(4.0f, renderer->lengthScale);
    EXPECT_EQ(0.75f, renderer->velocityScale);
    EXPECT_EQ(0.125f, renderer->maxParticleSize);
    EXPECT_EQ(2, renderer->uvAnimation.xTile);
    EXPECT_EQ(3, renderer->uvAnimation.yTile);
    EXPECT_EQ(1.5f, renderer->uvAnimation.cycles);
}

namespace
{
    class MeshEmitterTest : public LegacyParticleTest
    {
    protected:
        // The mesh is assigned before activation. Local space makes a particle's position equal to
        // its point on the mesh, so cases can compare it with vertex coordinates.
        MeshParticleEmitter* MakeMeshEmitter(Mesh* mesh)
        {
            m_Object = MakeGameObject("mesh", false);
            MeshParticleEmitter* emitter = Add<MeshParticleEmitter>(*m_Object, kClassID_MeshParticleEmitter);
            emitter->SetMesh(PPtr<Mesh>(mesh));
            emitter->useWorldSpace = false;
            m_Object->Activate();
            return emitter;
        }

        // Vertex i lies at x = i + 1, so a particle's x tells which vertex it came from.
        Mesh* FourVertices()
        {
            return MakeMesh({ Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0) }, { 0, 1, 2, 1, 2, 3 });
        }
    };
}

// The vertex counter outlives a single call: the first three particles take vertices 0, 1, 2 and
// the next three take 3, 0, 1, which leaves the counter at 2.
TEST_F(MeshEmitterTest, SystematicModeWalksTheVerticesAcrossFramesAndWraps)
{
    Mesh* mesh = FourVertices();
    MeshParticleEmitter* emitter = MakeMeshEmitter(mesh);
    emitter->systematic = true;
    emitter->EmitFromScript(3);
    emitter->EmitFromScript(3);
    ASSERT_EQ(6u, emitter->GetParticleArray().size());
    const float expected[] = { 1, 2, 3, 4, 1, 2 };
    for (size_t i = 0; i < 6; i++)
        EXPECT_EQ(expected[i], emitter->GetParticleArray()[i].position.x) << i;
    EXPECT_EQ(2, emitter->GetSystematicVertex());

    // The new mesh has vertices 0 and 1 only, so the counter's 2 is out of range. It must restart
    // at vertex 0, with x = 7, before it is used as an index.
    emitter->SetMesh(PPtr<Mesh>(MakeMesh({ Vector3f(7, 0, 0), Vector3f(8, 0, 0) }, { 0, 1, 1 })));
    emitter->EmitFromScript(1);
    EXPECT_EQ(7.0f, emitter->GetParticleArray().back().position.x) << "a counter past the smaller mesh starts again";
    (void)mesh;
}

// A mesh of lines has no triangle to pick a point from. The array has already grown by then, and
// the new entries stay zeroed, with energy 0, until an animator pass removes them.
TEST_F(MeshEmitterTest, TriangleModeOnLinesLeavesZeroedParticlesThatTheAnimatorRemoves)
{
    MeshParticleEmitter* emitter = MakeMeshEmitter(MakeMesh({ Vector3f(3, 0, 0), Vector3f(4, 0, 0) }, { 0, 1 }, kPrimitiveLines));
    emitter->interpolateTriangles = true;
    Add<ParticleAnimator>(*m_Object, kClassID_ParticleAnimator);
    emitter->EmitFromScript(2);
    ASSERT_EQ(2u, emitter->GetParticleArray().size());
    EXPECT_EQ(0.0f, emitter->GetParticleArray()[0].energy) << "grown but not set up";
    // Keeps the frame from adding particles, so an empty array afterwards shows that the zeroed
    // ones were removed.
    emitter->SetEmit(false);
    LegacyFrame(0.02f);
    EXPECT_EQ(0u, emitter->GetParticleArray().size());
}

TEST_F(MeshEmitterTest, RandomVertexModeDrawsTheVertexBeforeTheEnergyAndTriangleModeAfter)
{
    Mesh* mesh = FourVertices();
    MeshParticleEmitter* emitter = MakeMeshEmitter(mesh);
    emitter->minEnergy = 1.0f;
    emitter->maxEnergy = 5.0f;
    emitter->EmitFromScript(1);
    // Seed 4 is the mesh generator. The order of the next two lines matters: the first word picks
    // one of four vertices and the second sets the energy.
    XorShiftRandom expected(4);
    const int vertex = LegacyParticleRandom::Int(expected, 4);
    const float energy = LegacyParticleRandom::Ranged(expected, 1.0f, 5.0f);
    EXPECT_EQ(float(vertex + 1), emitter->GetParticleArray()[0].position.x);
    EXPECT_EQ(energy, emitter->GetParticleArray()[0].startEnergy);

    // Puts the mesh generator back to seed 4, so that triangle mode can be compared from the first
    // word again.
    LegacyParticleRandom::Reseed();
    emitter->ClearParticles();
    emitter->interpolateTriangles = true;
    emitter->EmitFromScript(1);
    XorShiftRandom again(4);
    EXPECT_EQ(LegacyParticleRandom::Ranged(again, 1.0f, 5.0f), emitter->GetParticleArray()[0].startEnergy) << "energy first";
    const float x = emitter->GetParticleArray()[0].position.x;
    // The exact point depends on later draws, but one inside a triangle cannot leave the range of
    // the vertices, 1 to 4.
    EXPECT_GE(x, 1.0f);
    EXPECT_LE(x, 4.0f);
}

// Normals do not scale like positions. Under a scale of (2, 1, 1) the normal (1, 1, 0) has to be
// divided by the scale, giving (0.5, 1, 0), which is the direction (1, 2, 0). Multiplying would
// give (2, 1, 0), which is no longer perpendicular.
TEST_F(MeshEmitterTest, AScaledEmitterUsesTheScaledMeshAndKeepsNormalsPerpendicular)
{
    // A slanted quad x + y = 1 in the z = 0 plane, normals (1, 1, 0) / sqrt 2.
    Mesh* mesh = MakeMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 1), Vector3f(0, 1, 1) }, { 0, 1, 2, 1, 3, 2 });
    const float n = 0.70710677f;
    const Vector3f normals[] = { Vector3f(n, n, 0), Vector3f(n, n, 0), Vector3f(n, n, 0), Vector3f(n, n, 0) };
    mesh->SetNormals(normals, 4);
    MeshParticleEmitter* emitter = MakeMeshEmitter(mesh);
    emitter->useWorldSpace = true;
    // With both limits at 1 the velocity is the unit normal itself, so it can be compared
    // directly.
    emitter->minNormalVelocity = emitter->maxNormalVelocity = 1.0f;
    TransformOf(m_Object)->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    // Several particles, so that more than one of the four vertices is likely to be drawn.
    emitter->EmitFromScript(8);
    for (const Particle& p : emitter->GetParticleArray())
    {
        // On the scaled surface x / 2 + y = 1, whose normal is (1, 2, 0) / sqrt 5.
        EXPECT_NEAR(1.0f, p.position.x * 0.5f + p.position.y, 1e-4f);
        ExpectVectorNear(Vector3f(1.0f, 2.0f, 0.0f) / std::sqrt(5.0f), p.velocity, "perpendicular to the scaled surface", 1e-4f);
    }
}
