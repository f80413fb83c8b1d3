// The spring on the fake clock: its snap distance, snap and reports, restarts, spaces and time.
#include <sstream>
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    struct SpringState
    {
        float x = 0.0f;
        float localX = 0.0f;
        float threshold = -1.0f;
        float strength = 0.0f;
        float target = 0.0f;
        bool enabled = false;
        bool callbackSet = false;
    };

    class SpringPositionTest : public UIToolkitTest
    {
    protected:
        void Begin(float start, float target, float strength = 10.0f, bool realTime = true)
        {
            MonoBoolean real = realTime ? 1 : 0;
            Probe("SpringProbe", "Begin", { &start, &target, &strength, &real });
        }
        SpringState State()
        {
            SpringState state;
            std::istringstream in(ProbeText("SpringProbe", "State"));
            std::string enabled, callback;
            in >> state.x >> state.localX >> state.threshold >> state.strength >> state.target >> enabled >> callback;
            state.enabled = enabled == "True";
            state.callbackSet = callback == "True";
            return state;
        }
        void Restart(float target, float strength) { Probe("SpringProbe", "Restart", { &target, &strength }); }
        std::string Reports() { return ProbeText("SpringProbe", "Reports"); }
        // Frames of 20 ms until the spring stops, at most limit; the count of frames run.
        int RunUntilStopped(int limit = 200)
        {
            for (int i = 1; i <= limit; i++)
            {
                FrameAfter(0.02);
                if (!State().enabled)
                    return i;
            }
            return limit + 1;
        }
    };
}

TEST_F(SpringPositionTest, StartedOnItsTargetItSnapsAndReportsAtTheFirstStep)
{
    Begin(5.0f, 5.0f);
    Reports();
    FrameAfter(0.02);
    const SpringState state = State();
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(0.0f, state.threshold);
    EXPECT_EQ(5.0f, state.localX);
    EXPECT_EQ("1\nSprung:Tell(Sprung (SpringPosition))\n", Reports());
    FrameAfter(0.02);
    EXPECT_EQ("0\n", Reports());
}

// One hundredth of the rest each millisecond: 0.99^680 of 100 is above 0.1, 0.99^700 below.
TEST_F(SpringPositionTest, AHundredUnitsAwayItSnapsOnceWithinATenth)
{
    Begin(0.0f, 100.0f);
    Reports();
    for (int frame = 1; frame <= 34; frame++)
    {
        FrameAfter(0.02);
        const SpringState state = State();
        ASSERT_TRUE(state.enabled) << "frame " << frame;
        EXPECT_GT(100.0f - state.localX, 0.1f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(0.1f, State().threshold);
    FrameAfter(0.02);
    const SpringState snapped = State();
    EXPECT_FALSE(snapped.enabled);
    EXPECT_EQ(100.0f, snapped.localX);
    EXPECT_EQ("1\nSprung:Tell(Sprung (SpringPosition))\n", Reports());
}

TEST_F(SpringPositionTest, ASecondBeginWhileRunningKeepsTheSnapDistance)
{
    Begin(0.0f, 100.0f);
    FrameAfter(0.02);
    Restart(50.0f, 20.0f);
    SpringState restarted = State();
    EXPECT_TRUE(restarted.enabled);
    EXPECT_EQ(50.0f, restarted.target);
    EXPECT_EQ(20.0f, restarted.strength);
    EXPECT_FALSE(restarted.callbackSet);
    EXPECT_FLOAT_EQ(0.1f, restarted.threshold);
    Reports();
    EXPECT_LT(RunUntilStopped(), 200);
    EXPECT_EQ(50.0f, State().localX);
    EXPECT_EQ("0\nSprung:Tell(Sprung (SpringPosition))\n", Reports()) << "the message stays, the callback went";

    // A stopped spring measures its snap distance again.
    Restart(0.0f, 10.0f);
    EXPECT_EQ(0.0f, State().threshold);
    EXPECT_TRUE(State().enabled);
    FrameAfter(0.02);
    EXPECT_FLOAT_EQ(0.05f, State().threshold);
}

TEST_F(SpringPositionTest, RealTimeSpringsMoveAtTimeScaleZero)
{
    for (bool realTime : { true, false })
    {
        SCOPED_TRACE(realTime ? "real time" : "game time");
        Begin(0.0f, 100.0f, 10.0f, realTime);
        float scale = 0.0f;
        Probe("SpringProbe", "SetTimeScale", { &scale });
        FrameAfter(0.02);
        FrameAfter(0.02);
        const SpringState state = State();
        EXPECT_TRUE(state.enabled);
        if (realTime)
            EXPECT_GT(state.localX, 30.0f);
        else
            EXPECT_EQ(0.0f, state.localX);
        scale = 1.0f;
        Probe("SpringProbe", "SetTimeScale", { &scale });
        EXPECT_LT(RunUntilStopped(), 200);
        EXPECT_EQ(100.0f, State().localX);
        Probe("SpringProbe", "Clear");
    }
}

TEST_F(SpringPositionTest, AWorldSpaceSpringMovesTheWorldPosition)
{
    Begin(0.0f, 100.0f);
    float parentX = 50.0f;
    Probe("SpringProbe", "InWorldSpace", { &parentX });
    EXPECT_LT(RunUntilStopped(), 200);
    const SpringState state = State();
    EXPECT_EQ(100.0f, state.x);
    EXPECT_EQ(50.0f, state.localX);
}
