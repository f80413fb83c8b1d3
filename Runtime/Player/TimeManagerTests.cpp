/*
 * Exercises the game clock through its stored form and through frames driven by a fake clock. The
 * first tests write, read and repair the three settings and check the manager's slot. The others
 * use a fixture that resets a manager on the fake clock, gets past the two start frames, advances
 * the clock by hand and runs Update followed by the fixed loop. Expected times are therefore exact
 * sums of the advances, apart from float rounding.
 */
#include <gtest/gtest.h>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/LogCapture.h"
#include <cmath>

namespace
{
    using TimeManagerTest = ObjectModelTest;
}

TEST_F(TimeManagerTest, TheThreeSettingsAreStoredInOrder)
{
    TimeManager* time = Create<TimeManager>();
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*time, written);
    // A new manager writes its defaults, with nothing before or between the three floats.
    EXPECT_TRUE(StoredBytes().Float(0.02f).Float(0.33333334f).Float(1.0f).Equals(written));

    // Three distinct values, none of them a default, so swapped or skipped fields would show.
    ReadObjectFromBuffer(*time, StoredBytes().Float(0.05f).Float(0.25f).Float(0.5f).Array());
    EXPECT_FLOAT_EQ(0.05f, time->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.25f, time->GetMaximumDeltaTime());
    EXPECT_FLOAT_EQ(0.5f, time->GetTimeScale());

    TypeTree tree;
    GenerateTypeTree(*time, tree);
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Fixed Timestep"));
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Maximum Allowed Timestep"));
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "m_TimeScale"));
}

TEST_F(TimeManagerTest, TheConsistencyCheckClampsTheSteps)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    // A zero step rises to the lower limit. A step of 20 falls to 10 and pulls the maximum of 1 up
    // to that clamped value. In the last case only the maximum moves, up to the fixed step.
    const Case cases[] = { { 0.0f, 0.1f, 0.0001f, 0.1f }, { 20.0f, 1.0f, 10.0f, 10.0f }, { 0.02f, 0.01f, 0.02f, 0.02f } };
    for (const Case& c : cases)
    {
        TimeManager* time = Create<TimeManager>();
        ReadObjectFromBuffer(*time, StoredBytes().Float(c.fixed).Float(c.maximum).Float(1.0f).Array());
        time->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedFixed, time->GetFixedDeltaTime()) << c.fixed;
        EXPECT_FLOAT_EQ(c.expectedMaximum, time->GetMaximumDeltaTime()) << c.maximum;
    }
}

TEST_F(TimeManagerTest, TheInstalledManagerIsTheOneOfSlotSeven)
{
    TimeManager* time = Create<TimeManager>();
    SetTimeManager(time);
    EXPECT_EQ(time, GetTimeManagerPtr());
    EXPECT_EQ(time, GetManagerFromContext(ManagerContext::kTimeManager));
    // Destroying the manager must empty the slot, or later readers of the clock would follow a
    // dangling pointer.
    DestroySingleObject(time);
    EXPECT_EQ(nullptr, GetTimeManagerPtr());
}

namespace
{
    // A time manager on a fake clock, reset at the clock's start.
    class TimeStepTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // The fake clock is a member and so already exists when the manager takes its zero
            // times.
            m_Time = Create<TimeManager>();
            m_Time->ResetTime();
        }

        // The frame that follows the reset frame and the nominal step.
        void SkipStartFrames()
        {
            // The first Update uses up the standing frame and the second the nominal step, which
            // leaves frame time at 0.02 at scale 1 with two frames counted.
            m_Time->Update();
            m_Time->Update();
        }

        int RunFixedSteps()
        {
            int steps = 0;
            // The limit lies well above the manager's own bound of 10000 and only stops a loop
            // that would never end; a result of 100000 means just that.
            while (m_Time->StepFixedTime() && steps < 100000)
                steps++;
            return steps;
        }

        FakeClock m_Clock;
        TimeManager* m_Time = nullptr;
    };
}

TEST_F(TimeStepTest, AfterAResetOneFrameStandsAndTheNextTakesTheNominalStep)
{
    // Neither this nor the next 3 seconds may reach game time: the first frame stands and the
    // second takes 0.02 whatever the clock says.
    m_Clock.Advance(3.0);
    m_Time->Update();
    EXPECT_DOUBLE_EQ(0.0, m_Time->GetCurTime());
    EXPECT_EQ(1, m_Time->GetFrameCount());
    EXPECT_EQ(1, RunFixedSteps()) << "the first fixed step runs at fixed time 0";
    EXPECT_DOUBLE_EQ(0.0, m_Time->GetFixedTime());

    m_Clock.Advance(3.0);
    m_Time->Update();
    // The nominal step is a float, and widened to double it differs from 0.02 by more than this
    // comparison tolerates.
    EXPECT_DOUBLE_EQ((double)0.02f, m_Time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_EQ(2, m_Time->GetRenderedFrameCount());
}

TEST_F(TimeStepTest, ALongFrameIsClampedToTheMaximumStep)
{
    SkipStartFrames();
    // Uses up the steps at fixed times 0 and 0.02, so that only those of the long frame are left
    // to count.
    RunFixedSteps();
    m_Clock.Advance(5.0);
    const double before = m_Time->GetCurTime();
    m_Time->Update();
    EXPECT_NEAR(0.33333334, m_Time->GetCurTime() - before, 1e-6);
    // Unscaled time is not clamped. The start frames took no time on the fake clock, so the delta
    // is exactly the 5 seconds.
    EXPECT_NEAR(5.0, m_Time->GetUnscaledDeltaTime(), 1e-9);
    const int steps = RunFixedSteps();
    // 0.3333 / 0.02 is 16.67, so either whole number can come out, depending on how far fixed time
    // lagged behind before the frame.
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;
    EXPECT_FALSE(m_Time->IsInsideFixedStep());
}

TEST_F(TimeStepTest, FramesAdvanceByRealTimeTheirCaptureRateOrAtLeastTheSmallestStep)
{
    SkipStartFrames();
    const double start = m_Time->GetCurTime();
    m_Clock.Advance(0.05);
    m_Time->Update();
    EXPECT_NEAR(0.05, m_Time->GetCurTime() - start, 1e-9) << "real time at scale 1";

    m_Time->SetTimeScale(2.0f);
    double before = m_Time->GetCurTime();
    m_Clock.Advance(0.05);
    m_Time->Update();
    EXPECT_NEAR(0.1, m_Time->GetCurTime() - before, 1e-6) << "scaled";

    before = m_Time->GetCurTime();
    m_Time->Update();
    // The smallest step of 1e-5 is scaled as well, giving 2e-5 at scale 2.
    EXPECT_NEAR(2e-5, m_Time->GetCurTime() - before, 1e-9) << "no real time passed";

    // Capture steps are scaled too, so scale 1 is needed for a plain 1 / 25 = 0.04; the 7 seconds
    // that pass have no effect.
    m_Time->SetTimeScale(1.0f);
    m_Time->SetCaptureFramerate(25);
    before = m_Time->GetCurTime();
    m_Clock.Advance(7.0);
    m_Time->Update();
    EXPECT_NEAR(0.04, m_Time->GetCurTime() - before, 1e-9);
}

TEST_F(TimeStepTest, RealTimeFollowingTheCaptureClockStepsWithTheFramesAndOnlyThen)
{
    SkipStartFrames();
    m_Clock.Advance(0.5);
    const double start = m_Time->GetRealtimeSinceStartup();
    m_Time->SetCaptureFramerate(10);
    m_Time->SetRealtimeFollowsCaptureClock(true);
    EXPECT_DOUBLE_EQ(start, m_Time->GetRealtimeSinceStartup()) << "it carries on from the real time";
    m_Clock.Advance(7.0);
    EXPECT_DOUBLE_EQ(start, m_Time->GetRealtimeSinceStartup()) << "the wall clock does not move it";
    m_Time->Update();
    m_Time->Update();
    // Two frames at rate 10 add 0.1 each.
    EXPECT_NEAR(start + 0.2, m_Time->GetRealtimeSinceStartup(), 1e-9);

    // Without a capture rate it is the real clock again.
    m_Time->SetCaptureFramerate(0);
    // The 7 seconds ignored during capture show again, because the real clock is read against its
    // unchanged zero.
    EXPECT_NEAR(start + 7.0, m_Time->GetRealtimeSinceStartup(), 1e-9);
}

TEST_F(TimeStepTest, AtTimeScaleZeroGameTimeStandsAndRealTimeGoesOn)
{
    SkipStartFrames();
    // Fixed time reaches 0.02 here, level with frame time, so the later count of 0 shows that a
    // stopped clock makes no step due.
    RunFixedSteps();
    m_Time->SetTimeScale(0.0f);
    const double before = m_Time->GetCurTime();
    m_Clock.Advance(0.1);
    m_Time->Update();
    EXPECT_DOUBLE_EQ(before, m_Time->GetCurTime());
    EXPECT_FLOAT_EQ(0.0f, m_Time->GetDeltaTime());
    // A zero delta has no inverse, and 1 stands in for it.
    EXPECT_FLOAT_EQ(1.0f, m_Time->GetInvDeltaTime());
    EXPECT_EQ(0, RunFixedSteps());
    EXPECT_NEAR(0.1, m_Time->GetUnscaledDeltaTime(), 1e-9);
    EXPECT_NEAR(0.1, m_Time->GetRealtimeSinceStartup(), 1e-9);
}

TEST_F(TimeStepTest, InsideAFixedStepReadersSeeTheFixedStep)
{
    SkipStartFrames();
    m_Clock.Advance(0.05);
    m_Time->Update();
    // Takes a single step and stays inside the loop, at fixed time 0 while frame time is 0.07.
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_TRUE(m_Time->IsInsideFixedStep());
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_DOUBLE_EQ(m_Time->GetFixedTime(), m_Time->GetCurTime());
    // Finishing the loop is what puts readers back on the frame holder.
    RunFixedSteps();
    EXPECT_NEAR(0.05, m_Time->GetDeltaTime(), 1e-6) << "back on the frame time";
}

TEST_F(TimeStepTest, TheTimeScaleIsRefusedOutsideItsRange)
{
    LogEntryCapture log;
    // A value other than the default of 1 tells a refused change apart from a reset to the
    // default.
    m_Time->SetTimeScale(0.5f);
    for (float refused : { 101.0f, -1.0f, std::nanf("") })
    {
        m_Time->SetTimeScale(refused);
        EXPECT_FLOAT_EQ(0.5f, m_Time->GetTimeScale()) << refused;
    }
    EXPECT_EQ(3, log.Count("Time.timeScale is out of range. Needs to be between 0 and 100."));
    // Both ends of the range belong to it.
    m_Time->SetTimeScale(0.0f);
    EXPECT_FLOAT_EQ(0.0f, m_Time->GetTimeScale());
    m_Time->SetTimeScale(100.0f);
    EXPECT_FLOAT_EQ(100.0f, m_Time->GetTimeScale());
}

TEST_F(TimeStepTest, TheStepSettersClamp)
{
    struct Case
    {
        float fixed, expected;
    };
    const Case cases[] = { { 0.0f, 0.0001f }, { 20.0f, 10.0f }, { std::nanf(""), 0.0001f }, { 0.05f, 0.05f } };
    // The same manager goes through all the cases, so the maximum stays at 10 once the second case
    // has raised it. That is why it is only checked as a lower bound.
    for (const Case& c : cases)
    {
        m_Time->SetFixedDeltaTime(c.fixed);
        EXPECT_FLOAT_EQ(c.expected, m_Time->GetFixedDeltaTime()) << c.fixed;
        EXPECT_FLOAT_EQ(1.0f / c.expected, m_Time->GetFixedTimeHolder().m_InvDeltaTime);
        EXPECT_GE(m_Time->GetMaximumDeltaTime(), c.expected);
    }
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->SetMaximumDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetMaximumDeltaTime());
    // NaN fails the comparison with the fixed step and so ends up as that step.
    m_Time->SetMaximumDeltaTime(std::nanf(""));
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetMaximumDeltaTime());
    m_Time->SetMaximumDeltaTime(0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_Time->GetMaximumDeltaTime());
}

TEST_F(TimeStepTest, StoredStepsAndScalesThatWouldStallTheFixedLoopAreMended)
{
    struct Case
    {
        float fixed, scale, expectedFixed, expectedScale;
    };
    // A NaN step becomes the smallest one, and NaN, huge or negative scales go back to 1. The last
    // case shows that 100 is still accepted.
    const Case cases[] = { { std::nanf(""), 1.0f, 0.0001f, 1.0f }, { 0.02f, std::nanf(""), 0.02f, 1.0f }, { 0.02f, 1.0e30f, 0.02f, 1.0f }, { 0.02f, -2.0f, 0.02f, 1.0f }, { 0.02f, 100.0f, 0.02f, 100.0f } };
    for (const Case& c : cases)
    {
        ReadObjectFromBuffer(*m_Time, StoredBytes().Float(c.fixed).Float(0.33333334f).Float(c.scale).Array());
        m_Time->CheckConsistency();
        // Has to follow the check, since it copies the mended step into the fixed holder.
        m_Time->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_FLOAT_EQ(c.expectedFixed, m_Time->GetFixedDeltaTime());
        EXPECT_FLOAT_EQ(c.expectedScale, m_Time->GetTimeScale());
        m_Time->ResetTime();
        SkipStartFrames();
        m_Clock.Advance(1.0);
        m_Time->Update();
        // The costliest case is the step of 0.0001: about 0.353 seconds of frame time make some
        // 3,500 steps, still below the manager's bound.
        EXPECT_LT(RunFixedSteps(), 100000) << "the fixed loop ends";
    }
}

TEST_F(TimeStepTest, OneFrameRunsABoundedNumberOfFixedSteps)
{
    ReadObjectFromBuffer(*m_Time, StoredBytes().Float(0.0001f).Float(10.0f).Float(100.0f).Array());
    m_Time->CheckConsistency();
    m_Time->AwakeFromLoad(kAwakeLoadedOnMainThread);
    m_Time->ResetTime();
    SkipStartFrames();
    // At scale 100 the nominal step alone is 2 seconds, or 20000 steps. The bound already cuts
    // this loop short and levels fixed time with frame time.
    RunFixedSteps();
    m_Clock.Advance(20.0);
    m_Time->Update();
    // The 20 seconds are clamped to the maximum of 10 and scaled by 100. At 0.0001 a step, that
    // would be ten million steps.
    ASSERT_NEAR(1000.0, m_Time->GetCurTime() - m_Time->GetFixedTime(), 1.0) << "a thousand seconds of game time are due";
    const int bound = TimeManager::kMaximumFixedStepsPerFrame;
    EXPECT_EQ(bound, RunFixedSteps());
    EXPECT_FALSE(m_Time->IsInsideFixedStep());
    EXPECT_DOUBLE_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime()) << "the fixed time caught up, the rest dropped";

    // 0.001 seconds at scale 100 is 0.1 of game time, about 1000 steps. A backlog or a count left
    // over from the last frame would show here.
    m_Clock.Advance(0.001);
    m_Time->Update();
    const int steps = RunFixedSteps();
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, bound) << "the next frame runs only its own steps";
}

TEST_F(TimeStepTest, ALevelLoadRestartsTheFrameStepsAndTheLevelClock)
{
    SkipStartFrames();
    m_Clock.Advance(0.1);
    m_Time->Update();
    const double loadedAt = m_Time->GetCurTime();
    m_Time->NotifyLevelLoaded();
    EXPECT_DOUBLE_EQ(0.0, m_Time->GetTimeSinceLevelLoad());
    // Stands for a slow load: the next frame does not move and the one after it adds 0.02, so
    // these 2 seconds never reach game time.
    m_Clock.Advance(2.0);
    m_Time->Update();
    EXPECT_DOUBLE_EQ(loadedAt, m_Time->GetCurTime());
    m_Time->Update();
    EXPECT_NEAR(0.02, m_Time->GetTimeSinceLevelLoad(), 1e-6);

    // On its own this request has no standing frame before it; the very next Update takes the
    // 0.02.
    m_Time->RequestNominalStep();
    const double before = m_Time->GetCurTime();
    m_Clock.Advance(60.0);
    m_Time->Update();
    EXPECT_NEAR(0.02, m_Time->GetCurTime() - before, 1e-6) << "a pause is not seen as game time";
}
