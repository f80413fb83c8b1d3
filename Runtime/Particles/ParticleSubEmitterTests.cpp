/*
 * Drives one particle system's sub-emitter slots and checks what arrives in the systems named
 * there. Whole frames exercise the queue that is emptied after the parent's update, Simulate and a
 * direct Collide exercise the immediate path into the staging store, and hand-made records go
 * straight to EmitSubEmission. Systems are built quiet, so that a particle can be traced to the
 * burst, rate or Emit call the case itself asked for. The last case emits nothing and checks only
 * the longest chain of start lifetimes.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Particles/ParticleSystemTestFixture.h"

namespace
{
    class SubEmitterTest : public ParticleSystemTest
    {
    protected:
        // Emits only what is asked for, lives long and starts still.
        ParticleSystem* MakeQuietSystem(const char* name, float lifetime, float speed)
        {
            ParticleSystem* system = MakeSystem(name);
            // Particles stay in world space, so positions can be compared with world coordinates
            // and the parent's records need no conversion.
            system->GetReadOnlyState().moveWithTransform = false;
            system->GetEmissionModule().GetRate().SetScalar(0.0f);
            system->GetInitialModule().GetStartLifetime().SetScalar(lifetime);
            system->GetInitialModule().GetStartSpeed().SetScalar(speed);
            return system;
        }

        // A sub-system bursting count at time 0.
        ParticleSystem* MakeBurstingSubSystem(const char* name, uint16_t count)
        {
            ParticleSystem* sub = MakeQuietSystem(name, 10.0f, 1.0f);
            // Collision and death events ask for the emission from time 0 to 0.0001 s, so a burst
            // has to sit at 0 to be picked up by them.
            sub->GetEmissionModule().SetBurst(0, 0.0f, count);
            sub->GetEmissionModule().SetBurstEntryCount(1);
            return sub;
        }

        // The module's switch matters as much as the slot: with it off, TakeSubEmitterSnapshots
        // returns before reading any slot. UpdateProceduralSupport runs last, once both are set.
        static void Attach(ParticleSystem& parent, int type, int index, ParticleSystem& sub)
        {
            parent.GetSubModule().enabled = true;
            parent.GetSubModule().SetSubEmitter(type, index, PPtr<ParticleSystem>(&sub));
            parent.UpdateProceduralSupport();
        }

        // Counts both stores, because an emission made inside Simulate waits in the staging store
        // until the sub-system's next update and GetParticleCount alone would miss it.
        static int AllParticles(ParticleSystem& system)
        {
            return int(system.GetParticles().GetParticleCount() + system.GetStagingParticles().GetParticleCount());
        }
    };
}

TEST_F(SubEmitterTest, ADeathSubSystemBurstsAtEveryDyingParticleAlongItsVelocity)
{
    // A lifetime of 0.12 s runs out in the third frame of 0.05 s. At speed 5 the first two frames
    // cover 0.5 units, hence the bound on x below.
    ParticleSystem* parent = MakeQuietSystem("parent", 0.12f, 5.0f);
    // Turned so that the parent's particles fly along +x.
    TransformOf(parent->GetGameObject())->SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    ParticleSystem* sub = MakeBurstingSubSystem("sub", 10);
    // Over an event's 0.0001 s this rate yields 100 x 0.0001 = 0.01 particles, less than one, so
    // only the burst may show up in the count.
    sub->GetEmissionModule().GetRate().SetScalar(100.0f);
    Attach(*parent, kSubEmitterDeath, 0, *sub);
    parent->Play();
    parent->Emit(2);

    for (int frame = 0; frame < 3; frame++)
        Frame(0.05f);
    EXPECT_EQ(0, parent->GetParticleCount());
    ASSERT_EQ(20, sub->GetParticleCount()) << "ten per dying particle, nothing of the sub-system's own rate";
    const ParticleSystemParticles& particles = sub->GetParticles();
    for (int i = 0; i < 20; i++)
    {
        EXPECT_NEAR(0.0f, particles.position[i].y, 1e-4f) << i;
        EXPECT_NEAR(0.0f, particles.position[i].z, 1e-4f) << i;
        EXPECT_GT(particles.position[i].x, 0.5f) << "where the parent died, " << i;
        // Only the direction comes from the parent: the speed is the sub-system's own start speed
        // of 1, not the parent's 5.
        EXPECT_NEAR(1.0f, particles.velocity[i].x, 1e-4f) << "the shape faces along the parent's velocity, " << i;
    }
    EXPECT_TRUE(sub->IsPlaying());

    // Another 0.5 s, in which the rate of 100 would add about 50 particles if the sub-system
    // emitted by itself. Its lifetime of 10 s keeps the first twenty alive.
    for (int frame = 0; frame < 10; frame++)
        Frame(0.05f);
    EXPECT_EQ(20, sub->GetParticleCount()) << "a sub-system never emits on its own";
}

TEST_F(SubEmitterTest, ALocalSubSystemReceivesTheParticlesInItsOwnSpace)
{
    // Never updated yet: its space comes from its transform at the emission.
    ParticleSystem* sub = MakeBurstingSubSystem("sub", 1);
    sub->GetReadOnlyState().moveWithTransform = true;
    TransformOf(sub->GetGameObject())->SetPositionAndRotation(Vector3f(0.0f, 10.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    PendingSubEmission record = {};
    record.position = Vector3f(3.0f, 0.0f, 0.0f);
    record.velocity = Vector3f(0.0f, 0.0f, 2.0f);
    record.count = 1;
    record.deltaTime = 0.0001f;
    sub->EmitSubEmission(record, false);
    ASSERT_EQ(1, sub->GetParticleCount());
    // Relative to the system the point is (3, -10, 0). The quarter turn about y puts local +z on
    // world +x, so the 3 appears in z and nothing is left in x.
    EXPECT_NEAR(3.0f, sub->GetParticles().position[0].z, 1e-4f) << "world +x is the turned system's +z";
    EXPECT_NEAR(-10.0f, sub->GetParticles().position[0].y, 1e-4f);
    EXPECT_NEAR(0.0f, sub->GetParticles().position[0].x, 1e-4f);
    EXPECT_NEAR(-1.0f, sub->GetParticles().velocity[0].x, 1e-4f) << "world +z along the parent's velocity is local -x";
}

TEST_F(SubEmitterTest, ARecordThatWaitedCatchesUpInFixedSteps)
{
    m_Time->SetFixedDeltaTime(0.02f);
    ParticleSystem* sub = MakeQuietSystem("sub", 10.0f, 5.0f);
    PendingSubEmission record = {};
    record.position = Vector3f(0.0f, 0.0f, 0.0f);
    record.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    record.count = 1;
    record.deltaTime = 0.0001f;
    // The catch-up takes 0.02 s twice (0.05, 0.03) and stops at 0.01, which is less than a step
    // and is dropped. The particle is therefore 0.04 s old, not 0.05.
    record.age = 0.05f;
    sub->EmitSubEmission(record, false);
    ASSERT_EQ(1, sub->GetParticleCount());
    EXPECT_NEAR(5.0f * 0.04f, sub->GetParticles().position[0].x, 1e-4f) << "two steps of 0.02 s";
    EXPECT_NEAR(10.0f - 0.04f, sub->GetParticles().lifetime[0], 1e-4f);
    // The store was empty before this emission, which is the condition for EnsurePlaying.
    EXPECT_TRUE(sub->IsPlaying()) << "the first particles start it";

    record.count = -3;
    sub->EmitSubEmission(record, false);
    EXPECT_EQ(1, sub->GetParticleCount()) << "a negative count emits nothing";
}

TEST_F(SubEmitterTest, AnyCapAndANegativeCapFollowEmitsUnsignedRule)
{
    ParticleSystem* sub = MakeQuietSystem("sub", 10.0f, 1.0f);
    PendingSubEmission record = {};
    record.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    record.count = 5;
    record.deltaTime = 0.0001f;
    // The first record wants 0 + 5 and is cut to 3; the second wants 3 + 5 and is cut to 3 again,
    // which leaves no room for a new particle.
    sub->GetInitialModule().SetMaxNumParticles(3);
    sub->EmitSubEmission(record, false);
    EXPECT_EQ(3, sub->GetParticleCount());
    sub->EmitSubEmission(record, false);
    EXPECT_EQ(3, sub->GetParticleCount()) << "full: nothing more";
    // Read as unsigned 32 bits, -1 is 4294967295, so the wanted 3 + 5 = 8 is the smaller value and
    // goes through.
    sub->GetInitialModule().SetMaxNumParticles(-1);
    sub->EmitSubEmission(record, false);
    EXPECT_EQ(8, sub->GetParticleCount()) << "a negative cap does not cap";
}

TEST_F(SubEmitterTest, OnlyTheSecondBirthSlotSetIsTheFirstBirthEntry)
{
    ParticleSystem* parent = MakeQuietSystem("parent", 4.0f, 0.0f);
    ParticleSystem* sub = MakeQuietSystem("sub", 10.0f, 0.0f);
    Attach(*parent, kSubEmitterBirth, 1, *sub);
    ParticleSystem* found[SubModule::kPerType];
    // Entries are packed: the system in slot 1 comes back at index 0. Snapshots, extra arrays and
    // a record's subIndex all use this packed index, not the slot number.
    EXPECT_EQ(1, parent->GetSubModule().GetSubEmitters(kSubEmitterBirth, found));
    EXPECT_EQ(sub, found[0]);
    EXPECT_EQ(nullptr, found[1]);
    EXPECT_EQ(0, parent->GetSubModule().GetSubEmitterCount(kSubEmitterDeath));
    // A type outside the known ones has no sub-emitters.
    EXPECT_EQ(0, parent->GetSubModule().GetSubEmitterCount(7));

    sub->GetEmissionModule().GetRate().SetScalar(50.0f);
    parent->Play();
    parent->Emit(1);
    Frame(0.1f);
    // The extra array holds, for each parent particle, the fraction of a particle carried from one
    // step to the next.
    EXPECT_EQ(1, parent->GetParticles().GetExtraArrayCount()) << "one extra array serves the one birth entry";
    EXPECT_GT(sub->GetParticleCount(), 0);
}

TEST_F(SubEmitterTest, ADelayedNonLoopingBirthSubSystemEmitsOnlyWithinItsWindowOfTheParentsAge)
{
    // The parent lives 4 s, beyond the last frame at age 3.5, so emission ends because the window
    // closes and not because the parent dies.
    ParticleSystem* parent = MakeQuietSystem("parent", 4.0f, 0.0f);
    ParticleSystem* sub = MakeQuietSystem("sub", 10.0f, 0.0f);
    // Without looping the snapshot's window is the length of 2 s, counted after the delay: parent
    // ages 0.5 to 2.5.
    sub->GetReadOnlyState().looping = false;
    sub->GetReadOnlyState().lengthInSec = 2.0f;
    sub->GetReadOnlyState().startDelay = 0.5f;
    sub->GetEmissionModule().GetRate().SetScalar(20.0f);
    Attach(*parent, kSubEmitterBirth, 0, *sub);
    parent->Play();
    parent->Emit(1);

    int countAt[40] = {};
    for (int frame = 0; frame < 35; frame++)
    {
        Frame(0.1f);
        countAt[frame] = sub->GetParticleCount();
    }
    // Frame k ends at parent age (k + 1) x 0.1 s.
    EXPECT_EQ(0, countAt[3]) << "age 0.4: before the delay";
    EXPECT_GT(countAt[9], countAt[5]) << "emitting at age 0.6 .. 1.0";
    EXPECT_GT(countAt[22], countAt[18]) << "emitting at age 1.9 .. 2.3";
    // The rate gives 2 particles per 0.1 s frame, so the tolerance allows for one frame falling on
    // either side of the window's edges through rounding.
    EXPECT_NEAR(40, countAt[25], 2) << "2 s of 20 per second";
    EXPECT_EQ(countAt[26], countAt[34]) << "nothing after age 2.5";
}

TEST_F(SubEmitterTest, ACollisionThatKillsFiresTheCollisionThenTheDeathSubEmitters)
{
    ParticleSystem* parent = MakeQuietSystem("parent", 4.0f, 0.0f);
    // Different burst sizes, 3 and 5, show which event reached which system.
    ParticleSystem* onCollision = MakeBurstingSubSystem("collision", 3);
    ParticleSystem* onDeath = MakeBurstingSubSystem("death", 5);
    Attach(*parent, kSubEmitterCollision, 0, *onCollision);
    Attach(*parent, kSubEmitterDeath, 1, *onDeath);
    Transform* plane = MakeTransform("plane");
    CollisionModule& collision = parent->GetCollisionModule();
    collision.enabled = true;
    collision.SetPlane(0, PPtr<Transform>(plane));
    // The loss is large enough for a single contact to kill the particle, so one Collide call
    // raises both events.
    collision.SetEnergyLossOnCollision(1.0f);

    ParticleSystemParticles& particles = parent->GetParticles();
    particles.SetParticleCount(1);
    // Already below the plane and still moving down, with most of its life left, so that the
    // collision and not old age kills it.
    PlaceParticle(particles, 0, Vector3f(0.0f, -0.1f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 3.9f);
    // Outside the frame update the records are emitted at once, into the staging stores.
    parent->PrepareForUpdate(0.02f, false);
    collision.Collide(*parent, particles, 0, 0.02f);
    EXPECT_EQ(0u, particles.GetParticleCount());
    EXPECT_EQ(3u, onCollision->GetStagingParticles().GetParticleCount());
    EXPECT_EQ(5u, onDeath->GetStagingParticles().GetParticleCount());
    EXPECT_EQ(0, onDeath->GetParticleCount());
    parent->FinishUpdate();
    EXPECT_EQ(0u, parent->GetState().pendingSubEmissions.size());
}

TEST_F(SubEmitterTest, SimulateEmitsStraightIntoTheSubSystemsStagingStore)
{
    ParticleSystem* parent = MakeQuietSystem("parent", 0.1f, 1.0f);
    parent->GetReadOnlyState().looping = false;
    parent->GetEmissionModule().SetBurst(0, 0.0f, 4);
    parent->GetEmissionModule().SetBurstEntryCount(1);
    ParticleSystem* sub = MakeBurstingSubSystem("sub", 2);
    Attach(*parent, kSubEmitterDeath, 0, *sub);
    parent->Simulate(0.5f, true);
    EXPECT_EQ(0, parent->GetParticleCount()) << "all died within the simulated time";
    // Four burst particles with two per death make 8. The exact total is left open, but it must be
    // even, since every death adds a pair.
    const int emitted = AllParticles(*sub);
    EXPECT_GE(emitted, 8) << "two for each of the burst's dying particles";
    EXPECT_EQ(0, emitted % 2);
    EXPECT_EQ(size_t(emitted), sub->GetStagingParticles().GetParticleCount()) << "all of them staged";
    Frame(0.02f);
    EXPECT_EQ(emitted, sub->GetParticleCount()) << "the sub-system's next update merges them";
}

TEST_F(SubEmitterTest, TheLongestChainOfSubSystemsIsWalkedOnceThroughEachSystem)
{
    // Twenty systems, each naming the next in all six slots: slot by slot, a walk would meet
    // the last one 6^18 times.
    std::vector<ParticleSystem*> chain;
    float below = 0.0f;
    for (int i = 0; i < 20; i++)
    {
        // Lifetimes repeat 0.5, 1.0, 1.5. Being multiples of 0.5, they add up exactly in float,
        // which lets the sum be compared with EXPECT_EQ.
        const float lifetime = 0.5f * float(i % 3 + 1);
        chain.push_back(MakeQuietSystem(("link " + std::to_string(i)).c_str(), lifetime, 1.0f));
        // The first system's own lifetime is left out: the walk adds only what lies below it, 19 s
        // here, to the base of 2.
        if (i > 0)
            below += lifetime;
    }
    for (int i = 0; i + 1 < 20; i++)
    {
        for (int type = 0; type < kSubEmitterTypeCount; type++)
        {
            Attach(*chain[i], type, 0, *chain[i + 1]);
            Attach(*chain[i], type, 1, *chain[i + 1]);
        }
    }
    EXPECT_EQ(2.0f + below, chain[0]->MaxSubEmitterLifetime(2.0f));

    // Branches meeting again: the longer way counts; a way back to a system on the chain and a
    // system naming itself end it.
    ParticleSystem* a = MakeQuietSystem("a", 1.0f, 1.0f);
    ParticleSystem* b = MakeQuietSystem("b", 1.0f, 1.0f);
    ParticleSystem* c = MakeQuietSystem("c", 3.0f, 1.0f);
    ParticleSystem* d = MakeQuietSystem("d", 5.0f, 1.0f);
    Attach(*a, kSubEmitterBirth, 0, *b);
    Attach(*a, kSubEmitterDeath, 1, *c);
    Attach(*b, kSubEmitterBirth, 0, *d);
    Attach(*c, kSubEmitterCollision, 0, *d);
    Attach(*d, kSubEmitterBirth, 0, *a);
    Attach(*d, kSubEmitterDeath, 0, *d);
    // Through b the chain is 1 + 5 = 6, through c it is 3 + 5 = 8, so c wins and the result is
    // 8.5.
    EXPECT_EQ(0.5f + 3.0f + 5.0f, a->MaxSubEmitterLifetime(0.5f));
    EXPECT_EQ(0.5f + 5.0f + 1.0f + 3.0f, b->MaxSubEmitterLifetime(0.5f)) << "from b: d, then a, then c";
    // With no sub-system the answer is 0, not the base of 0.5.
    EXPECT_EQ(0.0f, MakeQuietSystem("alone", 1.0f, 1.0f)->MaxSubEmitterLifetime(0.5f));
}
