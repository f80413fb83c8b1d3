// The real-time base steps in whole milliseconds of the unscaled clock, at most one second a
// call, carrying the rest; checked against the clock the test moves.
#include <cmath>
#include <algorithm>
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    MonoBoolean kActive = 1;
    MonoBoolean kInactive = 0;

    class UIRealTimeBehaviourTest : public UIToolkitTest
    {
    protected:
        void Make(MonoBoolean active) { Probe("RealTimeProbe", "Make", { &active }); }
        float Advance() { return ProbeFloat("RealTimeProbe", "Advance"); }
        float Pending() { return ProbeFloat("RealTimeProbe", "PendingTime"); }
        float Now() { return ProbeFloat("RealTimeProbe", "Now"); }
        void SetActive(MonoBoolean active) { Probe("RealTimeProbe", "SetActive", { &active }); }
    };
}

TEST_F(UIRealTimeBehaviourTest, TheFirstStepOfAClockNeverStartedIsZero)
{
    Make(kInactive);
    m_Clock.Advance(3.0);
    EXPECT_EQ(0.0f, Advance());
    EXPECT_EQ(0.0f, Pending());
    m_Clock.Advance(0.25);
    EXPECT_FLOAT_EQ(0.25f, Advance());
}

TEST_F(UIRealTimeBehaviourTest, ALongGapIsPaidOutOneSecondACall)
{
    Make(kActive);
    m_Clock.Advance(5.0);
    std::vector<float> steps;
    for (int i = 0; i < 6; i++)
        steps.push_back(Advance());
    EXPECT_EQ((std::vector<float>{ 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f }), steps);
}

TEST_F(UIRealTimeBehaviourTest, FractionsOfAMillisecondAreCarried)
{
    Make(kActive);
    m_Clock.Advance(0.0004);
    EXPECT_EQ(0.0f, Advance());
    EXPECT_NEAR(0.0004f, Pending(), 2e-5f);
    m_Clock.Advance(0.0006);
    EXPECT_FLOAT_EQ(0.001f, Advance());

    // Two calls in one millisecond, a third half a millisecond later.
    m_Clock.Advance(0.0002);
    EXPECT_EQ(0.0f, Advance());
    m_Clock.Advance(0.0002);
    EXPECT_EQ(0.0f, Advance());
    m_Clock.Advance(0.0005);
    EXPECT_FLOAT_EQ(0.001f, Advance());
}

TEST_F(UIRealTimeBehaviourTest, AClockGoingBackwardsAddsNothing)
{
    Make(kActive);
    m_Clock.Advance(0.0103);
    EXPECT_FLOAT_EQ(0.010f, Advance());
    const float pending = Pending();
    m_Clock.Advance(-2.0);
    EXPECT_EQ(0.0f, Advance());
    EXPECT_EQ(pending, Pending());
    // Measured from the earlier reading now.
    m_Clock.Advance(0.004);
    EXPECT_FLOAT_EQ(0.004f, Advance());
}

TEST_F(UIRealTimeBehaviourTest, AnEnableAfterAMinuteDisabledStartsFromZero)
{
    Make(kActive);
    m_Clock.Advance(0.0003);
    EXPECT_EQ(0.0f, Advance());
    const float pending = Pending();
    SetActive(kInactive);
    m_Clock.Advance(60.0);
    SetActive(kActive);
    EXPECT_EQ(0.0f, Advance());
    EXPECT_EQ(pending, Pending()) << "what was pending survives the disable";
    m_Clock.Advance(0.02);
    EXPECT_FLOAT_EQ(0.02f, Advance());
}

// Each step is 0.001 x the pending milliseconds rounded half to even, in float32, as the same
// arithmetic here computes it from the clock readings the component made.
TEST_F(UIRealTimeBehaviourTest, StepsAreTheRoundedPendingMillisecondsInSinglePrecision)
{
    Make(kActive);
    float last = Now();
    float pending = 0.0f;
    const double gaps[] = { 0.0025, 0.0035, 0.0165, 0.0005, 0.0005, 0.0333, 0.0015, 1.75, 0.0, 0.0001 };
    for (double gap : gaps)
    {
        m_Clock.Advance(gap);
        const float now = Now();
        pending += std::max(0.0f, now - last);
        float step = 0.001f * std::nearbyint(pending * 1000.0f);
        if (step > 1.0f)
            step = 1.0f;
        pending -= step;
        last = now;
        EXPECT_EQ(step, Advance()) << "after a gap of " << gap;
        EXPECT_EQ(pending, Pending()) << "after a gap of " << gap;
    }
}
