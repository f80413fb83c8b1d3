/*
 * Runs particle systems through their public calls and compares times, particle counts, leftover
 * time, bounds and collision events with values worked out by hand. The usual path is to make a
 * system, set its modules, call Play, Emit or Simulate, step the shared clock with Frame and read
 * the state back. Settings go in before Play or Simulate, since those calls may already emit or
 * prewarm with them. Long lifetimes turn the particle count into a count of emissions, while short
 * ones show the balance of births and deaths. Counts that hang on a float sum landing on a whole
 * particle are given a range, unless the exact count is itself the point.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Runtime/Renderers/Renderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptedPhysics.h"

namespace
{
    // Particles store the life they have left, so age is the start lifetime minus that. An empty
    // system gives 0, so an upper limit on the result proves something only beside a check on the
    // particle count.
    float OldestAge(const ParticleSystem& system)
    {
        const ParticleSystemParticles& p = system.GetParticles();
        float oldest = 0.0f;
        for (size_t i = 0; i < p.GetParticleCount(); i++)
            oldest = std::max(oldest, p.startLifetime[i] - p.lifetime[i]);
        return oldest;
    }

    // The two lifetimes are passed on unchecked, so a case can hand the system a dead record (-1
    // of 1) or one with more life left than it started with (5 of 2).
    ParticleScriptRecord Record(float lifetime, float startLifetime)
    {
        ParticleScriptRecord record = {};
        record.lifetime = lifetime;
        record.startLifetime = startLifetime;
        record.size = 1.0f;
        return record;
    }
}

TEST_F(ParticleSystemTest, ANewSystemIsStoppedWithItsModulesInPlace)
{
    ParticleSystem* system = MakeSystem();
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
    EXPECT_TRUE(system->GetInitialModule().enabled);
    EXPECT_TRUE(ShapeModule().enabled) << "on in a new system; the fixture turns it off";
    EXPECT_TRUE(system->GetEmissionModule().enabled);
    // Shape is left out of this list because it is checked just above; initial and emission are
    // the other two that start enabled.
    const ParticleSystemModule* optional[] = { &system->GetSizeModule(), &system->GetRotationModule(), &system->GetColorModule(),
                                               &system->GetUVModule(), &system->GetVelocityModule(), &system->GetForceModule(),
                                               &system->GetExternalForcesModule(), &system->GetClampVelocityModule(), &system->GetSizeBySpeedModule(),
                                               &system->GetRotationBySpeedModule(), &system->GetColorBySpeedModule(), &system->GetCollisionModule(),
                                               &system->GetSubModule() };
    for (const ParticleSystemModule* module : optional)
        EXPECT_FALSE(module->enabled);
    EXPECT_EQ(1000, system->GetInitialModule().GetMaxNumParticles());
    EXPECT_EQ(5.0f, system->GetReadOnlyState().lengthInSec);
}

TEST_F(ParticleSystemTest, AddingFromCodeBringsARendererWithAnEmptyMaterialSlot)
{
    ParticleSystem* system = MakeSystem();
    Renderer* renderer = static_cast<Renderer*>(system->GetGameObject()->QueryComponentImplementation(kClassID_ParticleSystemRenderer));
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(1, renderer->GetMaterialCount());
    // Instance ID 0 refers to no object: the slot exists, so the count is 1, but no material is
    // assigned to it.
    EXPECT_EQ(0, renderer->GetMaterials()[0].GetInstanceID());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsASystemAddedToAnActiveObject)
{
    // The object is already active here, so the component awakes inside AddComponent with its
    // default settings. MakeSystem instead adds to an inactive object, which leaves time to change
    // playOnAwake before Activate.
    GameObject* gameObject = MakeGameObject("auto");
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->IsInActiveList());
}

TEST_F(ParticleSystemTest, PlayingEmitsByRateAgesAndKillsItsParticles)
{
    ParticleSystem* system = MakeSystem();
    system->GetEmissionModule().GetRate().SetScalar(10.0f);
    system->GetInitialModule().GetStartLifetime().SetScalar(0.5f);
    system->Play();
    ASSERT_TRUE(system->IsPlaying());
    // Ten frames of 0.05 s make 0.5 s. Births fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s; the last
    // one sits on the edge of the final frame and the first is still 0.1 s from its death, hence
    // four or five alive.
    for (int i = 0; i < 10; i++)
        Frame(0.05f);
    EXPECT_NEAR(0.5f, system->GetTime(), 1e-5f);
    // Ten per second over half a second, each living half a second: about five alive.
    EXPECT_GE(system->GetParticleCount(), 4);
    EXPECT_LE(system->GetParticleCount(), 5);
    // Another half second outlives the whole first group, so the same count now means that deaths
    // and births balance.
    for (int i = 0; i < 10; i++)
        Frame(0.05f);
    EXPECT_LE(OldestAge(*system), 0.5f);
    EXPECT_GE(system->GetParticleCount(), 4);
    // Unit speed along +z: a particle is as far as it is old.
    const ParticleSystemParticles& p = system->GetParticles();
    // This also covers particles born inside a step: whatever age they begin with, they must
    // already have moved that far.
    for (size_t i = 0; i < p.GetParticleCount(); i++)
        EXPECT_NEAR(p.startLifetime[i] - p.lifetime[i], p.position[i].z, 1e-4f) << i;
}

TEST_F(ParticleSystemTest, BurstsFireOncePerLoop)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->GetEmissionModule().GetRate().SetScalar(0.0f);
    system->GetEmissionModule().SetBurst(0, 0.0f, 6);
    system->GetEmissionModule().SetBurst(1, 0.5f, 4);
    system->GetEmissionModule().SetBurstEntryCount(2);
    // Ten seconds of life outlast the 1.1 s run, so with the rate at 0 the count is the plain sum
    // of the bursts fired.
    system->GetInitialModule().GetStartLifetime().SetScalar(10.0f);
    system->Play();
    Frame(0.1f);
    EXPECT_EQ(6, system->GetParticleCount());
    // Reading at 0.6 s rather than 0.5 keeps the second burst clear of rounding: 6 + 4 = 10. The
    // next five frames reach 1.1 s, past the 1 s loop, for 10 + 6 = 16.
    for (int i = 0; i < 5; i++)
        Frame(0.1f);
    EXPECT_EQ(10, system->GetParticleCount());
    for (int i = 0; i < 5; i++)
        Frame(0.1f);
    EXPECT_EQ(16, system->GetParticleCount()) << "the wrap fires the burst at 0 again";
}

TEST_F(ParticleSystemTest, GravityPullsTheParticlesDown)
{
    ScriptedPhysics physics;
    physics.gravity = Vector3f(0.0f, -10.0f, 0.0f);
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetStartSpeed().SetScalar(0.0f);
    system->GetInitialModule().SetGravityModifier(1.0f);
    system->GetInitialModule().GetStartLifetime().SetScalar(5.0f);
    system->GetEmissionModule().GetRate().SetScalar(0.0f);
    system->Play();
    // Emitted before the first frame, so the particle ages by the full second: 5 - 1 = 4 s left.
    system->Emit(1);
    // Each 0.1 s frame splits into four steps of 0.025 s, forty in all. Speed grows by 0.25 a step
    // to 10, and the fall sums to 0.25 x 0.025 x (1 + 2 + ... + 40) = 0.00625 x 820 = 5.125.
    for (int i = 0; i < 10; i++)
        Frame(0.1f);
    ASSERT_EQ(1, system->GetParticleCount());
    const ParticleSystemParticles& p = system->GetParticles();
    EXPECT_NEAR(-10.0f, p.velocity[0].y, 1e-3f);
    // Velocity first, then position, per 0.025 s step: 0.5 g t^2 plus half a step's worth.
    EXPECT_NEAR(-5.0f - 0.125f, p.position[0].y, 1e-3f);
    EXPECT_NEAR(4.0f, p.lifetime[0], 1e-4f);
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionBack)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().startDelay = 1.0f;
    system->GetEmissionModule().GetRate().SetScalar(40.0f);
    system->Play();
    // Four quarters use up the 1 s delay exactly, since 0.25 has no rounding in binary. The time
    // must stay at 0 through the fourth frame, which has nothing left over to simulate.
    for (int i = 0; i < 4; i++)
    {
        Frame(0.25f);
        EXPECT_EQ(0, system->GetParticleCount()) << "frame " << i;
        EXPECT_EQ(0.0f, system->GetTime());
    }
    // The first frame after the delay: 0.25 s at 40 a second is 10 particles, or 9 if the last one
    // falls just short.
    Frame(0.25f);
    EXPECT_NEAR(0.25f, system->GetTime(), 1e-5f);
    EXPECT_GE(system->GetParticleCount(), 9);
    EXPECT_LE(system->GetParticleCount(), 10);
}

TEST_F(ParticleSystemTest, AOneShotRunEndsWithItsLastParticle)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->GetInitialModule().GetStartLifetime().SetScalar(2.0f);
    system->GetEmissionModule().GetRate().SetScalar(10.0f);
    system->Play();
    // Ten frames should reach the end, but sums of 0.1 can fall short, so two spare frames are
    // allowed. The time is held at the run's length, which is why the check below can be exact.
    for (int i = 0; i < 12 && system->GetTime() < 1.0f; i++)
        Frame(0.1f);
    EXPECT_EQ(1.0f, system->GetTime());
    const int emitted = system->GetParticleCount();
    EXPECT_GE(emitted, 9);
    // One more second brings the system to about 2 s. The first particle, born near 0.1 s with 2 s
    // to live, is still there, so an unchanged count means no births rather than births hidden by
    // deaths.
    for (int i = 0; i < 10; i++)
    {
        Frame(0.1f);
        EXPECT_EQ(emitted, system->GetParticleCount()) << "no emission after the run's end";
        EXPECT_TRUE(system->IsPlaying());
        EXPECT_FALSE(system->IsStopped());
    }
    // The last particles were born near 1 s and die near 3 s, about ten frames on. The loop stops
    // with the last death, so the checks after it see the state that this same update left.
    for (int i = 0; i < 12 && system->GetParticleCount() > 0; i++)
        Frame(0.1f);
    EXPECT_EQ(0, system->GetParticleCount());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsInActiveList());
}

TEST_F(ParticleSystemTest, PauseStopAndPlayMoveTheTimeline)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().startDelay = 0.2f;
    system->Play();
    // Half a second of frames less the 0.2 s delay leaves 0.3 s on the timeline.
    for (int i = 0; i < 5; i++)
        Frame(0.1f);
    EXPECT_NEAR(0.3f, system->GetTime(), 1e-5f);

    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    // A frame passes while paused; if it still moved the system, the time after Play would be 0.4
    // instead of 0.3.
    Frame(0.1f);
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_NEAR(0.3f, system->GetTime(), 1e-5f) << "a paused system continues";

    system->Stop();
    system->Play();
    EXPECT_EQ(0.0f, system->GetTime());
    EXPECT_EQ(0.2f, system->GetState().delayT) << "a stopped one restarts with its delay";
    // The first frame uses 0.1 s of the delay. The second uses the other 0.1 s and simulates what
    // is left of its 0.2 s, so one frame can both end the delay and advance the time.
    Frame(0.1f);
    Frame(0.2f);
    // The delay took 0.2 s of the 0.3; the rest is stepped or waits in the accumulator.
    EXPECT_NEAR(0.1f, system->GetTime() + system->GetState().accumulatedDt, 1e-5f);
    EXPECT_GT(system->GetTime(), 0.0f);
    // This is a Play on a system that is already playing. It differs from the Play after Pause
    // above, which found the stopped flag cleared and therefore went on from 0.3 s.
    system->Play();
    EXPECT_EQ(0.0f, system->GetTime()) << "stopped stays set, so a second Play restarts too";
}

TEST_F(ParticleSystemTest, EmitOnAStoppedSystemPlaysTheParticlesOut)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetStartLifetime().SetScalar(0.3f);
    system->GetEmissionModule().GetRate().SetScalar(100.0f);
    // Emit starts a stopped system but holds back its own emission. At 100 a second the next 0.1 s
    // frame would otherwise add ten particles to these five.
    system->Emit(5);
    EXPECT_EQ(5, system->GetParticleCount());
    EXPECT_TRUE(system->IsPlaying());
    Frame(0.1f);
    EXPECT_EQ(5, system->GetParticleCount()) << "only what script asked for";
    // Four frames in all pass the 0.3 s lifetime, and the system stops by itself when its last
    // particle dies.
    for (int i = 0; i < 3; i++)
        Frame(0.1f);
    EXPECT_EQ(0, system->GetParticleCount());
    EXPECT_TRUE(system->IsStopped());

    // Emitting into a playing system leaves its own emission on.
    system->GetReadOnlyState().startDelay = 0.0f;
    system->Play();
    // With the system already playing, Emit must not hold back the rate: the frame adds about ten
    // particles to the three.
    system->Emit(3);
    Frame(0.1f);
    EXPECT_GT(system->GetParticleCount(), 3);
}

TEST_F(ParticleSystemTest, TheCapLimitsEveryEmission)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().SetMaxNumParticles(10);
    system->GetInitialModule().GetStartLifetime().SetScalar(100.0f);
    system->Emit(8);
    ASSERT_EQ(8, system->GetParticleCount());
    // Only two of the five fit under the cap of 10; the rest are dropped and not kept for later.
    system->Emit(5);
    EXPECT_EQ(10, system->GetParticleCount());
    system->Clear();
    // A script count near the int range does not overflow the sum with the live particles.
    system->Emit(8);
    system->Emit(INT_MAX);
    EXPECT_EQ(10, system->GetParticleCount());
    // Zero and negative counts do nothing. The system is full here, so what this shows is that a
    // negative count takes no particles away.
    system->Emit(0);
    system->Emit(-4);
    EXPECT_EQ(10, system->GetParticleCount());
}

TEST_F(ParticleSystemTest, SubStepsAreAtMostThreeHundredthsOfASecond)
{
    // A frame is cut into the fewest equal steps of at most 0.03 s: 0.1 needs four of 0.025, 0.03
    // fits in one, and 0.04 needs two of 0.02.
    EXPECT_FLOAT_EQ(0.025f, ParticleSystem::SubStepLength(false, 0.1f));
    EXPECT_FLOAT_EQ(0.03f, ParticleSystem::SubStepLength(false, 0.03f));
    EXPECT_FLOAT_EQ(0.02f, ParticleSystem::SubStepLength(false, 0.04f));
    // With fixed steps the frame's length plays no part; the step is the time manager's fixed
    // delta.
    EXPECT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), ParticleSystem::SubStepLength(true, 0.1f));

    // Playback speed 2 turns a 0.02 s frame into two steps of 0.02 s.
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().speed = 2.0f;
    system->Play();
    Frame(0.02f);
    EXPECT_NEAR(0.04f, system->GetTime(), 1e-6f);
    EXPECT_NEAR(0.0f, system->GetState().accumulatedDt, 1e-6f);
    // A 0.04 s frame at speed 0.5 is shorter than a sub-step's minimum only below 0.00001.
    system->GetReadOnlyState().speed = 0.0f;
    Frame(0.02f);
    EXPECT_NEAR(0.04f, system->GetTime(), 1e-6f) << "speed 0 leaves the system untouched";
}

TEST_F(ParticleSystemTest, AHugePlaybackSpeedStillEndsEveryUpdate)
{
    // Steps of that much time no longer change the sum they are taken from; an update takes a
    // bounded number of them and drops the rest.
    for (float speed : { 1e30f, FLT_MAX })
    {
        ParticleSystem* system = MakeSystem();
        system->GetReadOnlyState().speed = speed;
        system->GetEmissionModule().GetRate().SetScalar(10.0f);
        system->GetInitialModule().GetStartLifetime().SetScalar(1.0f);
        system->Play();
        Frame(0.02f);
        // A reference, not a copy: the checks after Simulate read the values as they are by then.
        const ParticleSystemState& state = system->GetState();
        EXPECT_GE(state.accumulatedDt, 0.0f) << speed;
        EXPECT_LT(state.accumulatedDt, 0.03f + 1e-6f) << speed;
        EXPECT_GE(system->GetTime(), 0.0f) << speed;
        EXPECT_LE(system->GetTime(), 5.0f) << speed;
        // However much time was asked for, the particles alive are those of the last 1 s lifetime
        // at 10 a second.
        EXPECT_NEAR(10, system->GetParticleCount(), 1) << speed << ": a second's worth of the rate lives";

        // Fast-forwarded by script, in fixed steps, and a frame's estimate over as long.
        system->Simulate(1e30f, false);
        // Simulate uses fixed steps, so the leftover is bounded by the fixed delta here and not by
        // the 0.03 s of a frame update.
        EXPECT_LT(state.accumulatedDt, m_Time->GetFixedDeltaTime() + 1e-6f) << speed;
        EXPECT_TRUE(system->IsPaused());
        EXPECT_GT(system->EstimateParticleCount(1e30f, true), 0) << speed;
    }
    EXPECT_FLOAT_EQ(0.03f, ParticleSystem::SubStepLength(false, FLT_MAX)) << "the longest sub-step, however long the frame";
}

TEST_F(ParticleSystemTest, LeftoverTimeWaitsInTheAccumulator)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    // UpdateSystem is called directly after this, to choose fixed steps and odd lengths that Frame
    // does not offer.
    system->PrepareForUpdate(0.1f, false);
    system->UpdateSystem(0.1f, true, false, 0);
    // Fixed steps of 0.02 s: five, with nothing left over.
    EXPECT_NEAR(0.1f, system->GetTime(), 1e-5f);
    // Half a step: the time must not move, and the 0.01 s is kept. The next call brings the sum to
    // 0.02 s, which is one whole step, and the time goes to 0.12.
    system->UpdateSystem(0.01f, true, false, 0);
    EXPECT_NEAR(0.1f, system->GetTime(), 1e-5f);
    EXPECT_NEAR(0.01f, system->GetState().accumulatedDt, 1e-5f);
    system->UpdateSystem(0.01f, true, false, 0);
    EXPECT_NEAR(0.12f, system->GetTime(), 1e-5f);
}

TEST_F(ParticleSystemTest, ATinyFrameDeltaUpdatesNothing)
{
    ParticleSystem* system = MakeSystem();
    system->GetEmissionModule().GetRate().SetScalar(1000.0f);
    system->Play();
    // Not even the accumulator grows, so the time of such a short frame is dropped rather than
    // saved up for a later one.
    Frame(0.00005f);
    EXPECT_EQ(0.0f, system->GetTime());
    EXPECT_EQ(0.0f, system->GetState().accumulatedDt);
}

TEST_F(ParticleSystemTest, SimulateFromRestartCoversOnlyTheLastLifetime)
{
    // The same run goes through both ways of simulating, closed form and step by step, and both
    // must meet the same limits.
    for (bool closedForm : { true, false })
    {
        ParticleSystem* system = MakeSystem(closedForm ? "closed" : "stepped");
        system->GetInitialModule().GetStartLifetime().SetScalar(2.0f);
        system->GetEmissionModule().GetRate().SetScalar(10.0f);
        system->UpdateProceduralSupport();
        if (!closedForm)
            system->SetEmissionRate(10.0f); // marks the system as edited from script
        system->Play();
        // Set once more after Play, so that the mark is in place when CanBeCulled and Simulate
        // look at it, whatever Play did to the first one.
        if (!closedForm)
            system->SetEmissionRate(10.0f);
        EXPECT_EQ(closedForm, system->CanBeCulled());
        // Only the last 2 s of the 10 can still have living particles. The run therefore starts at
        // 8 s, which is 3 s into the 5 s loop.
        system->Simulate(10.0f, true);
        EXPECT_TRUE(system->IsPaused());
        EXPECT_FALSE(system->IsInActiveList());
        // From loop time 3 for about two seconds: the time ends at the loop's end.
        const float t = system->GetTime();
        // The run ends right on the wrap, so rounding may leave the time just under 5 or just past
        // 0; both are right.
        EXPECT_TRUE(t > 4.9f || t < 0.1f) << t;
        EXPECT_GE(system->GetParticleCount(), 19) << closedForm;
        EXPECT_LE(system->GetParticleCount(), 21) << closedForm;
        // At 10 a second the oldest living particle was born at 8.1 s (one at 8 s has lived out
        // its 2 s), give or take the fixed steps' rounding.
        EXPECT_LE(OldestAge(*system), 2.0f);
        EXPECT_GE(OldestAge(*system), 1.9f - 1e-4f);
        const ParticleSystemParticles& p = system->GetParticles();
        // Both ways must place a particle by its age: at unit speed one that is 1.2 s old lies at
        // z = 1.2.
        for (size_t i = 0; i < p.GetParticleCount(); i++)
            EXPECT_NEAR(p.startLifetime[i] - p.lifetime[i], p.position[i].z, 1e-3f) << closedForm << " " << i;
    }
}

TEST_F(ParticleSystemTest, SimulateFromRestartEmitsWhatTheFramesWouldHave)
{
    // One-shot runs whose particles all still live: the count is the run's emission, as the
    // frame path counts it, nothing more.
    struct Case
    {
        const char* name;
        float rate;
        uint16_t burst;
        float t;
        int expected;
    };
    // Each expected count is the whole part of rate x t plus the burst. 10 x 2.55 = 25.5 gives 25,
    // 10 x 0.35 = 3.5 gives 3 and a burst of 3 makes 6, and 100 x 0.015 = 1.5 gives 1 and a burst
    // of 5 makes 6.
    const Case cases[] = {
        { "a burst of four", 0.0f, 4, 1.0f, 4 },
        { "no rate and no burst", 0.0f, 0, 1.0f, 0 },
        { "rate 10", 10.0f, 0, 2.55f, 25 },
        { "rate 10 and a burst", 10.0f, 3, 0.35f, 6 },
        // Whole multiples of the rate's period: the float sum of the steps falls a hair short.
        { "rate 10 for 0.1 s", 10.0f, 0, 0.1f, 1 },
        { "rate 10 for 1 s", 10.0f, 0, 1.0f, 10 },
        { "rate 10 for 2 s", 10.0f, 0, 2.0f, 20 },
        // Shorter than one fixed step, still covering the burst at 0.
        { "a burst within a short run", 0.0f, 5, 0.01f, 5 },
        { "a burst and rate 100 within a short run", 100.0f, 5, 0.015f, 6 },
    };
    for (const Case& c : cases)
    {
        ParticleSystem* systems[2] = { MakeSystem("simulated"), MakeSystem("framed") };
        for (ParticleSystem* system : systems)
        {
            // One 10 s run with 20 s lifetimes: the longest case is 2.55 s, so no burst repeats,
            // no particle dies and Simulate has no early part to skip.
            system->GetReadOnlyState().looping = false;
            system->GetReadOnlyState().lengthInSec = 10.0f;
            system->GetInitialModule().GetStartLifetime().SetScalar(20.0f);
            system->GetEmissionModule().GetRate().SetScalar(c.rate);
            if (c.burst > 0)
            {
                system->GetEmissionModule().SetBurst(0, 0.0f, c.burst);
                system->GetEmissionModule().SetBurstEntryCount(1);
            }
        }
        systems[0]->Simulate(c.t, true);
        EXPECT_EQ(c.expected, systems[0]->GetParticleCount()) << c.name;
        // A carry of 1 or more would be a whole particle that was due but not emitted.
        EXPECT_LT(systems[0]->GetState().emitAccumulator.fraction, 1.0f) << c.name;
        systems[1]->Play();
        // For 2.55 s this is 127 whole frames, and the frame after the loop brings the remaining
        // 0.01 s.
        const int frames = int(c.t / 0.02f);
        for (int i = 0; i < frames; i++)
            Frame(0.02f);
        Frame(c.t - 0.02f * frames);
        EXPECT_EQ(c.expected, systems[1]->GetParticleCount()) << c.name;
        // Deactivating stops and clears the system, so the frames of later cases no longer step
        // it.
        for (ParticleSystem* system : systems)
            system->GetGameObject()->SetActive(false);
    }

    // The skipped time's carry: 49.5 of the 50.5 seconds at 10.25 a second leave 0.375, the
    // last second 0.25 more, as the whole run's 517.625 particles do.
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->GetInitialModule().GetStartLifetime().SetScalar(1.0f);
    system->GetEmissionModule().GetRate().SetScalar(10.25f);
    // With a 1 s lifetime only the last second is simulated. The time before it emits nothing that
    // still lives, yet its fraction of a particle must carry over, or the next birth would come
    // late.
    system->Simulate(50.5f, true);
    EXPECT_NEAR(0.625f, system->GetState().emitAccumulator.fraction, 2e-3f);
}

// n frames of t emit what one step of n t does, whatever the frame length.
TEST_F(ParticleSystemTest, FramesOfAWholeRatePeriodEmitTheWholeCount)
{
    // The frame lengths also split differently: 0.02 s is one step, 1/30 and 0.04 s are two, and
    // 0.1 s is four. Their float sums miss the rate's period by a little, and that must not cost
    // or add a particle.
    const struct
    {
        float rate;
        float frame;
        int frames;
        int expected;
    } cases[] = {
        { 10.0f, 0.1f, 10, 10 },
        { 10.0f, 0.1f, 30, 30 },
        { 10.0f, 0.02f, 50, 10 },
        { 30.0f, 1.0f / 30.0f, 30, 30 },
        { 60.0f, 1.0f / 60.0f, 60, 60 },
        { 25.0f, 0.04f, 75, 75 },
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = MakeSystem();
        // The longest case lasts 3 s, well inside the 10 s loop and the 20 s lifetime, so the
        // count is all that was emitted.
        system->GetReadOnlyState().lengthInSec = 10.0f;
        system->GetInitialModule().GetStartLifetime().SetScalar(20.0f);
        system->GetEmissionModule().GetRate().SetScalar(c.rate);
        system->Play();
        for (int i = 0; i < c.frames; i++)
            Frame(c.frame);
        EXPECT_EQ(c.expected, system->GetParticleCount()) << c.rate << " a second, " << c.frames << " frames of " << c.frame;
        system->GetGameObject()->SetActive(false);
    }
}

TEST_F(ParticleSystemTest, SimulatePastTheEndOfAOneShotRunLeavesItStoppedAndEmpty)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().looping = false;
    system->GetInitialModule().GetStartLifetime().SetScalar(2.0f);
    system->Play();
    // Puts the run under way first, so that the restart has an earlier timeline to replace.
    Frame(0.1f);
    // The last particle is born by 5 s and dead by 7 s, far short of 100. The system therefore
    // ends stopped, not paused as Simulate leaves it elsewhere.
    system->Simulate(100.0f, true);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(0, system->GetParticleCount());
}

TEST_F(ParticleSystemTest, SimulateTooFarForTheFixedStepWarnsAndStops)
{
    ParticleSystem* system = MakeSystem();
    AnimationCurve huge;
    huge.GetKeys().push_back(Keyframe(0.0f, 1e7f));
    huge.GetKeys().push_back(Keyframe(1.0f, 1e7f));
    // The keys were added straight into the curve's own array, so its cache has to be dropped by
    // hand.
    huge.InvalidateCache();
    system->GetInitialModule().GetStartLifetime().SetMinMaxState(kMMCCurve);
    system->GetInitialModule().GetStartLifetime().SetMaxCurve(huge);
    system->Play();
    LogEntryCapture log;
    // Near 1e7 neighbouring floats lie 1 apart, so adding a step of about 0.02 s changes nothing
    // and the run could not advance. It gives up with one warning and leaves the system stopped
    // and empty instead of paused.
    system->Simulate(1.0f, true);
    EXPECT_EQ(1, log.Count("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                           kLogModeWarning));
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(0, system->GetParticleCount());
}

TEST_F(ParticleSystemTest, SimulateWithoutRestartAdvancesAndPauses)
{
    ParticleSystem* system = MakeSystem();
    system->GetEmissionModule().GetRate().SetScalar(10.0f);
    system->Simulate(0.5f, false);
    EXPECT_TRUE(system->IsPaused());
    // In fixed steps; less than one step waits.
    EXPECT_NEAR(0.5f, system->GetTime() + system->GetState().accumulatedDt, 1e-5f);
    EXPECT_LT(system->GetState().accumulatedDt, m_Time->GetFixedDeltaTime() + 1e-6f);
    EXPECT_GE(system->GetParticleCount(), 4);
    // Without a restart the second call goes on from the first: the time and the leftover together
    // reach 1 s, and the particles already there stay.
    system->Simulate(0.5f, false);
    EXPECT_NEAR(1.0f, system->GetTime() + system->GetState().accumulatedDt, 1e-5f);
    EXPECT_GE(system->GetParticleCount(), 9);
}

TEST_F(ParticleSystemTest, PrewarmStartsWithAFullPopulationAndNoDelay)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().prewarm = true;
    system->GetReadOnlyState().startDelay = 3.0f;
    system->GetInitialModule().GetStartLifetime().SetScalar(1.0f);
    system->GetEmissionModule().GetRate().SetScalar(20.0f);
    // Play runs the prewarm at once, before any frame. It covers a whole loop, so the time is back
    // at 0, and 20 a second for 1 s of life gives about twenty particles. The 3 s delay is
    // ignored.
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(0.0f, system->GetTime());
    EXPECT_EQ(0.0f, system->GetState().delayT);
    EXPECT_GE(system->GetParticleCount(), 19);
    // In 0.1 s about two of the twenty die. If the delay or the simulation had left emission off,
    // the count would drop to 18.
    Frame(0.1f);
    EXPECT_GE(system->GetParticleCount(), 19) << "it keeps emitting at once";
}

TEST_F(ParticleSystemTest, ARandomStartLifetimeIsNotProcedural)
{
    ParticleSystem* system = MakeSystem();
    EXPECT_TRUE(system->IsProcedural());
    system->GetInitialModule().GetStartLifetime().SetTwoConstants(1.0f, 2.0f);
    EXPECT_FALSE(system->IsProcedural());
    system->GetInitialModule().GetStartLifetime().SetMinMaxState(kMMCTwoCurves);
    EXPECT_FALSE(system->IsProcedural());
    // A single curve has no random choice between two values, so the lifetime is predictable again
    // and the system is procedural once more.
    system->GetInitialModule().GetStartLifetime().SetMinMaxState(kMMCCurve);
    EXPECT_TRUE(system->IsProcedural());
    system->SetSimulationSpace(1);
    EXPECT_FALSE(system->IsProcedural());
    // Each setting is put back before the next one is tried, so every later refusal has a single
    // cause.
    system->SetSimulationSpace(0);
    system->GetEmissionModule().SetType(kEmissionOverDistance);
    EXPECT_FALSE(system->IsProcedural());
    system->GetEmissionModule().SetType(kEmissionOverTime);
    system->GetCollisionModule().enabled = true;
    EXPECT_FALSE(system->IsProcedural());
}

TEST_F(ParticleSystemTest, ScriptEditsOfTheParticles)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetStartLifetime().SetScalar(100.0f);
    system->Emit(25);
    // Room for ten of the 25 particles: the call fills what fits and returns that number.
    std::vector<ParticleScriptRecord> records(10);
    EXPECT_EQ(10, system->GetParticles(records.data(), 10));
    EXPECT_EQ(system->GetParticles().randomSeed[9], records[9].randomSeed);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), records[3].axisOfRotation);

    system->Stop();
    system->Clear();
    // One ordinary record, one already dead and one with more life left than its start lifetime.
    const ParticleScriptRecord three[] = { Record(1.0f, 1.0f), Record(-1.0f, 1.0f), Record(5.0f, 2.0f) };
    system->SetParticles(three, 3, 3);
    // The dead record is dropped and leaves no gap, so the third record becomes particle 1.
    ASSERT_EQ(2, system->GetParticleCount());
    const ParticleSystemParticles& p = system->GetParticles();
    EXPECT_EQ(1.0f, p.lifetime[0]);
    EXPECT_EQ(2.0f, p.lifetime[1]) << "lifetime is held at the start lifetime";
    EXPECT_TRUE(system->GetState().invalidateProcedural);
    // Not playing: the bounds follow the edit.
    EXPECT_LT(system->GetState().minBounds.x, 0.0f);
    // A negative count means as many as the last argument allows, here one.
    system->SetParticles(three, -1, 1);
    EXPECT_EQ(1, system->GetParticleCount());
}

TEST_F(ParticleSystemTest, EmittingOneParticleFromScript)
{
    ParticleSystem* system = MakeSystem();
    ParticleScriptRecord record = Record(3.0f, 2.0f);
    record.size = 4.0f;
    record.position = Vector3f(1.0f, 2.0f, 3.0f);
    system->Emit(record);
    ASSERT_EQ(1, system->GetParticleCount());
    // The record asks for 3 s with a start lifetime of 2, and is held at 2 as in SetParticles.
    EXPECT_EQ(2.0f, system->GetParticles().lifetime[0]);
    // The size is noted in the state as well, where it can be taken into account without a search
    // through the particles.
    EXPECT_EQ(4.0f, system->GetState().maxSize);
    EXPECT_TRUE(system->IsPlaying());
    system->Emit(Record(0.0f, 1.0f));
    EXPECT_EQ(1, system->GetParticleCount()) << "no life, no particle";
}

TEST_F(ParticleSystemTest, BoundsOfProceduralSystemsAreEstimated)
{
    ScriptedPhysics physics;
    physics.gravity = Vector3f(0.0f, -10.0f, 0.0f);
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetStartLifetime().SetScalar(2.0f);
    system->GetInitialModule().GetStartSpeed().SetScalar(3.0f);
    system->GetInitialModule().GetStartSize().SetScalar(2.0f);
    system->GetInitialModule().SetGravityModifier(0.5f);
    system->Play();
    system->Emit(1);
    // The estimate applies only to a system that can be culled, so the numbers below mean nothing
    // if this fails.
    ASSERT_TRUE(system->CanBeCulled());
    // No frame has run and the particle is still at the origin, so bounds taken from the particles
    // would end at 1.42 on each side. The estimate covers the whole flight: z reaches 2 x 3 = 6,
    // and under half of gravity 10 the fall is 0.5 x 5 x 2 x 2 = 10.
    system->UpdateBounds();
    const ParticleSystemState& state = system->GetState();
    // z reaches lifetime x speed, y falls by half g L^2, and the margin is 0.71 x the size.
    EXPECT_FLOAT_EQ(6.0f + 1.42f, state.maxBounds.z);
    EXPECT_FLOAT_EQ(-1.42f, state.minBounds.z);
    EXPECT_FLOAT_EQ(-10.0f - 1.42f, state.minBounds.y);
    EXPECT_FLOAT_EQ(1.42f, state.maxBounds.y);

    system->Clear();
    system->UpdateBounds();
    // With no particles even the margin for size is gone, and the bounds shrink to a point.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), state.minBounds);
}

TEST_F(ParticleSystemTest, TheSettingsConsistencyRule)
{
    struct Case
    {
        float length, expectedLength;
        float speed, expectedSpeed;
        float delay, expectedDelay;
    };
    // The rows try values below the minimum, a length above the maximum, an infinite speed, a NaN
    // speed and a huge but finite one. The last stays as it is: speed has no upper limit besides
    // being finite.
    const Case cases[] = { { 0.0f, 0.1f, -1.0f, 0.0f, -2.0f, 0.0f },
                           { 200000.0f, 100000.0f, 2.0f, 2.0f, 1.5f, 1.5f },
                           { 5.0f, 5.0f, INFINITY, FLT_MAX, 0.0f, 0.0f },
                           { 5.0f, 5.0f, NAN, 0.0f, 0.0f, 0.0f },
                           { 5.0f, 5.0f, 1e30f, 1e30f, 0.0f, 0.0f } };
    for (const Case& c : cases)
    {
        ParticleSystemReadOnlyState ro;
        ro.lengthInSec = c.length;
        ro.speed = c.speed;
        ro.startDelay = c.delay;
        ro.CheckConsistency();
        EXPECT_EQ(c.expectedLength, ro.lengthInSec);
        EXPECT_EQ(c.expectedSpeed, ro.speed);
        EXPECT_EQ(c.expectedDelay, ro.startDelay);
    }
}

TEST_F(ParticleSystemTest, EstimatesAndPendingRoomDoNotOverflow)
{
    // The room is the product of the two arguments, held to 1024, and 2 x 100 = 200 passes
    // unchanged. The cast comes before the multiplication, because INT_MAX x 4 would overflow an
    // int.
    EXPECT_EQ(1024, ParticleSystem::PendingSubEmissionCapacity(6, int64_t(INT_MAX) * 4));
    EXPECT_EQ(200, ParticleSystem::PendingSubEmissionCapacity(2, 100));
    EXPECT_EQ(0, ParticleSystem::PendingSubEmissionCapacity(0, 100));

    ParticleSystem* system = MakeSystem();
    system->GetEmissionModule().GetRate().SetScalar(1e30f);
    system->Play();
    // Estimating works through the same emission carry as a real update, so it has to put the
    // carry back; otherwise asking for an estimate would shift later births.
    const float accumulated = system->GetState().emitAccumulator.fraction;
    const int64_t estimate = system->EstimateParticleCount(0.1f, false);
    // 0.1 s at a rate of 1e30 lies far beyond an int, so the estimate is 64 bits wide and must
    // stay large and positive.
    EXPECT_GT(estimate, int64_t(INT_MAX));
    EXPECT_EQ(accumulated, system->GetState().emitAccumulator.fraction) << "the carry is restored";
    // Without sub-steps of the frame the estimate is the particles and a margin.
    system->Emit(3);
    // Three live particles and a margin of five; a frame of no length adds nothing from the rate.
    EXPECT_EQ(8, system->EstimateParticleCount(0.0f, false));
}

TEST_F(ParticleSystemTest, DeactivationStopsAndClears)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    system->Emit(4);
    system->GetGameObject()->SetActive(false);
    EXPECT_EQ(0, system->GetParticleCount());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsInActiveList());
    // The call is ignored rather than remembered: the system stays stopped.
    system->Play();
    EXPECT_FALSE(system->IsPlaying()) << "an inactive system does not play";
}

TEST_F(ParticleSystemTest, CollisionEventsAreReadPerHitGameObject)
{
    ParticleSystem* system = MakeSystem();
    GameObject* wall = MakeGameObject("wall");
    GameObject* floor = MakeGameObject("floor");
    const int wallTransform = wall->QueryComponent<Transform>()->GetInstanceID();
    const int floorTransform = floor->QueryComponent<Transform>()->GetInstanceID();
    ParticleSystemParticles& p = system->GetParticles();
    p.SetUsesCollisionEvents(true);
    for (int i = 0; i < 3; i++)
    {
        ParticleCollisionEventRecord event = {};
        event.intersection = Vector3f(float(i), 0.0f, 0.0f);
        event.colliderInstanceID = 40 + i;
        // Events 0 and 2 hit the wall and event 1 the floor, so the wall's two events do not
        // arrive side by side. They carry the Transform's ID, while the reads below ask by game
        // object, so the system has to match the two.
        event.hitInstanceID = i == 1 ? floorTransform : wallTransform;
        p.AddCollisionEvent(event);
    }
    p.SortCollisionEvents();
    // Events are written to one buffer and read from another, so the three just added stay out of
    // sight until the swap.
    EXPECT_EQ(0, system->GetSafeCollisionEventSize());
    p.SwapCollisionEvents();
    EXPECT_EQ(3, system->GetSafeCollisionEventSize());

    ParticleCollisionScriptEvent out[4] = {};
    EXPECT_EQ(2, system->GetCollisionEvents(wall->GetInstanceID(), out, 4));
    EXPECT_EQ(1, system->GetCollisionEvents(wall->GetInstanceID(), out, 1)) << "limited to the room given";
    ASSERT_EQ(1, system->GetCollisionEvents(floor->GetInstanceID(), out, 4));
    // 41 and x = 1 belong to event 1, which shows that the floor's own event came back and not
    // just the right number of them.
    EXPECT_EQ(41, out[0].colliderInstanceID);
    EXPECT_EQ(1.0f, out[0].intersection.x);
    // The system's own object was hit by nothing, so the result is 0.
    EXPECT_EQ(0, system->GetCollisionEvents(system->GetGameObject()->GetInstanceID(), out, 4));
}

TEST_F(ParticleSystemTest, TheRenderTimePassCopiesColoursAndSizes)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetStartSize().SetScalar(0.5f);
    system->SetStartColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    system->Emit(4);
    std::vector<ColorRGBA32> colors(4);
    // Filled with -1, a size the pass would not write, so an untouched entry can be told from a
    // written one.
    std::vector<float> sizes(4, -1.0f);
    dynamic_array<float> frames(kMemTempAlloc);
    ParticleSystem::RenderScratch scratch = { colors.data(), sizes.data(), &frames };
    // The range runs from 1 up to but not including 3, and results go to the particle's own index,
    // not to the start of the arrays.
    system->UpdateModulesForRendering(system->GetParticles(), scratch, 1, 3);
    EXPECT_EQ(-1.0f, sizes[0]) << "outside the range";
    EXPECT_EQ(0.5f, sizes[2]);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), colors[1]);
    EXPECT_EQ(0u, frames.size()) << "no frames without the UV module";
    // An array that already has room is treated differently from an empty one: with the UV module
    // off, entries 1 and 2 are reset to 0 and those outside the range keep their 3.
    frames.resize_initialized(4, 3.0f);
    system->UpdateModulesForRendering(system->GetParticles(), scratch, 1, 3);
    EXPECT_EQ(3.0f, frames[0]);
    EXPECT_EQ(0.0f, frames[1]);
    EXPECT_EQ(0.0f, frames[2]);
    EXPECT_EQ(3.0f, frames[3]);
}
