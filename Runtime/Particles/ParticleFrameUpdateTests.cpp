/*
 * Drives the particle frame update one frame at a time, with and without a job scheduler, and
 * checks what has reached the systems and their renderers at each stage. A case moves the clock,
 * calls BeginUpdateAll and then joins the jobs through EndUpdateAll or earlier, through SyncJobs,
 * a draw or a deactivation. The scheduler pointer and the quality settings are shared by the whole
 * process, so the fixture clears the one and restores the other after each case.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Particles/ParticleRendererTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
    // The frame update with a scheduler of the case's choosing and a quality level whose ray
    // budget the case sets.
    class ParticleFrameUpdateTest : public ParticleRendererTest
    {
    protected:
        void SetUp() override
        {
            ParticleRendererTest::SetUp();
            // The settings in the context are kept before the case's own replace them, because
            // TearDown has to put the same object back for later tests.
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            m_Quality = Create<QualitySettings>();
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        }
        void TearDown() override
        {
            ParticleSystem::SyncJobs();
            // A case passes the address of a scheduler that is local to its body, so the pointer
            // must not outlive the case.
            ParticleSystem::SetJobSchedulerForTests(nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            ParticleRendererTest::TearDown();
        }

        // Playing, with count particles at rest and no emission.
        ParticleSystem* MakePlayingSystem(const char* name, int count)
        {
            // Rate 0 and a lifetime of 100 seconds keep the particle count at exactly count for
            // the fraction of a second a case simulates, so ray budgets and vertex counts can be
            // compared exactly.
            ParticleSystem* system = MakeSystem(name);
            system->GetEmissionModule().GetRate().SetScalar(0.0f);
            system->GetInitialModule().GetStartLifetime().SetScalar(100.0f);
            system->Play();
            if (count > 0)
                system->Emit(count);
            return system;
        }

        static void CollideWithTheWorld(ParticleSystem& system, int quality)
        {
            CollisionModule& collision = system.GetCollisionModule();
            collision.enabled = true;
            collision.SetType(kCollisionWorld);
            collision.SetQuality(quality);
        }

        // Moves the clock without updating anything; the next BeginUpdateAll sees dt as its frame
        // delta.
        void Advance(float dt) { m_Time->SetCurTime(m_Time->GetCurTime() + dt); }

        QualitySettings* m_Quality = nullptr;

    private:
        Object* m_SavedQuality = nullptr;
    };
}

TEST_F(ParticleFrameUpdateTest, SystemsWithARayBudgetAreDoneWhenTheFrameStartReturnsAndTheRestAtTheJoin)
{
    JobScheduler scheduler(2, 16);
    ParticleSystem::SetJobSchedulerForTests(&scheduler);
    ParticleSystem* colliding = MakePlayingSystem("colliding", 3);
    CollideWithTheWorld(*colliding, 0);
    ParticleSystem* plain = MakePlayingSystem("plain", 3);
    // Taken before the update so that the later comparisons show when the new bounds are handed to
    // the renderer, which is a separate step from simulating.
    const AABB before = RendererOf(*plain)->GetLocalBounds();

    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    EXPECT_EQ(3, colliding->GetRayBudget()) << "quality 0: one ray per particle";
    EXPECT_NEAR(0.02f, colliding->GetTime(), 1e-6f) << "group A is waited for";
    EXPECT_EQ(before.m_Center, RendererOf(*plain)->GetLocalBounds().m_Center) << "nothing is finished before the join";
    ParticleSystem::SyncJobs();
    EXPECT_NEAR(0.02f, plain->GetTime(), 1e-6f);
    EXPECT_NE(before.m_Extent, RendererOf(*plain)->GetLocalBounds().m_Extent) << "finished: the bounds reached the renderer";
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(plain->IsPlaying());
}

TEST_F(ParticleFrameUpdateTest, WithEveryGroupBusyTheUpdatesRunOnTheMainThread)
{
    JobScheduler scheduler(1, 1);
    ParticleSystem::SetJobSchedulerForTests(&scheduler);
    // The scheduler has room for one group, and this call takes it. The second BeginGroup
    // returning -1 proves that the update will find no group either.
    const int busy = scheduler.BeginGroup(1);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(-1, scheduler.BeginGroup(1));
    ParticleSystem* a = MakePlayingSystem("a", 2);
    ParticleSystem* b = MakePlayingSystem("b", 2);
    // One system with a ray budget and one without, so that the fallback is checked for both
    // kinds. Both times are read before EndUpdateAll, since the work has to be done when
    // BeginUpdateAll returns.
    CollideWithTheWorld(*b, 0);
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    EXPECT_NEAR(0.02f, a->GetTime(), 1e-6f);
    EXPECT_NEAR(0.02f, b->GetTime(), 1e-6f);
    ParticleSystem::EndUpdateAll();
    scheduler.WaitForGroup(busy);
}

TEST_F(ParticleFrameUpdateTest, WithoutASchedulerTheUpdatesRunOnTheMainThread)
{
    ParticleSystem* a = MakePlayingSystem("a", 2);
    Advance(0.03f);
    ParticleSystem::BeginUpdateAll();
    EXPECT_NEAR(0.03f, a->GetTime(), 1e-6f);
    ParticleSystem::EndUpdateAll();
}

TEST_F(ParticleFrameUpdateTest, ManySystemsOnWorkersAllAdvanceAndFinish)
{
    JobScheduler scheduler(3, 16);
    ParticleSystem::SetJobSchedulerForTests(&scheduler);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 12; i++)
    {
        ParticleSystem* system = MakeSystem("many");
        system->GetEmissionModule().GetRate().SetScalar(500.0f);
        system->GetShapeModule().enabled = true;
        system->Play();
        systems.push_back(system);
    }
    for (int frame = 0; frame < 10; frame++)
    {
        Advance(0.05f);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    for (ParticleSystem* system : systems)
    {
        // Ten frames of 0.05 s make 0.5 s, and 500 particles a second over that time make 250. The
        // tolerance of 2 leaves room for rounding in the emission carried from frame to frame.
        EXPECT_NEAR(0.5f, system->GetTime(), 1e-4f);
        EXPECT_NEAR(250, system->GetParticleCount(), 2);
        EXPECT_GT(RendererOf(*system)->GetLocalBounds().m_Extent.x, 0.0f);
    }
}

TEST_F(ParticleFrameUpdateTest, DeactivationAndDrawingWaitForTheJobs)
{
    JobScheduler scheduler(2, 16);
    ParticleSystem::SetJobSchedulerForTests(&scheduler);
    ParticleSystem* drawn = MakePlayingSystem("drawn", 50);
    ParticleSystem* deactivated = MakePlayingSystem("deactivated", 50);
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    // Deactivating between the start and the end of the frame must join the jobs before the
    // particles are cleared. The other system's time having advanced shows that the join covers
    // every system, not just this one.
    deactivated->GetGameObject()->SetActive(false);
    EXPECT_EQ(0, deactivated->GetParticleCount());
    EXPECT_FALSE(deactivated->IsInActiveList());
    EXPECT_NEAR(0.02f, drawn->GetTime(), 1e-6f) << "the join came first";

    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    // Drawing needs finished particles, so it joins as well: the time read next is already that of
    // the second frame, 2 x 0.02 s.
    Draw(*drawn);
    EXPECT_NEAR(0.04f, drawn->GetTime(), 1e-6f);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    // 50 particles with four vertices each.
    EXPECT_EQ(200u, device.chunkVBO.chunks[0].vertices);
    ParticleSystem::EndUpdateAll();
}

TEST_F(ParticleFrameUpdateTest, ASystemWhoseObjectWentInactiveIsNotUpdated)
{
    ParticleSystem* system = MakePlayingSystem("gone", 2);
    ASSERT_TRUE(system->IsInActiveList());
    // The object goes inactive before the clock moves, so a time still at exactly 0 means that no
    // part of the frame reached the system.
    system->GetGameObject()->SetActive(false);
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_FALSE(system->IsInActiveList());
    EXPECT_EQ(0.0f, system->GetTime());
}

TEST_F(ParticleFrameUpdateTest, TheFrameEndStopsAnEmptySystemThatIsStopping)
{
    ParticleSystem* system = MakePlayingSystem("ending", 0);
    system->Stop();
    // Stop alone leaves the system in the active list, even with no particles; it is the frame
    // update that takes it out.
    EXPECT_TRUE(system->IsInActiveList());
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsInActiveList());
}

TEST_F(ParticleFrameUpdateTest, ATinyFrameDeltaPreparesStepsAndFinishesNothing)
{
    ParticleSystem* system = MakePlayingSystem("tiny", 2);
    ParticleScriptRecord record = {};
    record.lifetime = record.startLifetime = 1.0f;
    // The staged particle is a marker: a prepared frame would merge it into the main store, so a
    // staging count still at 1 shows that preparation was skipped.
    system->GetStagingParticles().AppendFromScript(record);
    const AABB before = RendererOf(*system)->GetLocalBounds();
    Advance(0.00005f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(0.0f, system->GetTime());
    EXPECT_EQ(1u, system->GetStagingParticles().GetParticleCount()) << "not prepared: the staging store was not merged";
    EXPECT_EQ(before.m_Extent, RendererOf(*system)->GetLocalBounds().m_Extent) << "not finished";
}

TEST_F(ParticleFrameUpdateTest, TheBudgetIsSharedThenTheRestHandedOut)
{
    // The two systems hold 11 particles between them, more than the 4 rays, so the split is
    // decided by the budget and not by the particle counts alone.
    m_Quality->GetCurrent().particleRaycastBudget = 4;
    ParticleSystem* small = MakePlayingSystem("small", 1);
    ParticleSystem* large = MakePlayingSystem("large", 10);
    CollideWithTheWorld(*small, 1);
    CollideWithTheWorld(*large, 1);
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    // Share 2 each: the small one takes 1, the large one 2, then the one left.
    EXPECT_EQ(1, small->GetRayBudget());
    EXPECT_EQ(3, large->GetRayBudget());
}

TEST_F(ParticleFrameUpdateTest, QualityZeroTakesItsParticleCountAndOthersNone)
{
    m_Quality->GetCurrent().particleRaycastBudget = 4;
    ParticleSystem* exact = MakePlayingSystem("exact", 7);
    ParticleSystem* planes = MakePlayingSystem("planes", 7);
    CollideWithTheWorld(*exact, 0);
    CollideWithTheWorld(*planes, 1);
    planes->GetCollisionModule().SetType(kCollisionPlanes);
    Advance(0.02f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    // 7 rays against a budget of 4: quality 0 is not limited by the shared budget.
    EXPECT_EQ(7, exact->GetRayBudget());
    EXPECT_EQ(0, planes->GetRayBudget()) << "plane collisions cast no rays";
}

TEST_F(ParticleFrameUpdateTest, QualityTwoCollidesOnOneFrameInFive)
{
    // Far more than the 5 particles need, so a budget of 0 can come only from the frame being
    // skipped, not from a shortage of rays.
    m_Quality->GetCurrent().particleRaycastBudget = 100;
    ParticleSystem* system = MakePlayingSystem("sometimes", 5);
    CollideWithTheWorld(*system, 2);
    std::vector<int> budgets;
    for (int frame = 0; frame < 15; frame++)
    {
        Advance(0.02f);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        budgets.push_back(system->GetRayBudget());
    }
    // The system gets its rays on the fifth, tenth and fifteenth frame, and its full particle
    // count each time.
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5 }), budgets);
}
