// "RivizAdudiv.Time" from behaviour code: the setters' bounds, and the clocks and counters as
// frames, level loads and the wall clock move them.
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <thread>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    const char* const kScaleOutOfRange = "Time.timeScale is out of range. Needs to be between 0 and 100.";

    class TimeBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // The value type goes in by address and the string as an object, as Mono's invoke
        // convention wants. The property is picked by name in managed code and its value crosses
        // as a float, so the int captureFramerate is set here with -5.0f.
        static void Set(const char* name, float value)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), name), &value };
            CallTestStatic("TimeCalls", "Set", arguments, 2);
        }
        // A call that gives no value back yields NaN, which compares unequal to everything, itself
        // included. The EXPECT_EQ, EXPECT_GT and EXPECT_GE checks then fail, where a fallback of 0
        // could pass for a real reading.
        static float Get(const char* name)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), name) };
            MonoObject* value = CallTestStatic("TimeCalls", "Get", arguments, 1);
            return value != nullptr ? *static_cast<float*>(mono_object_unbox(value)) : std::numeric_limits<float>::quiet_NaN();
        }
        // A frame as the player loop runs it: the clock, then the behaviours' Update.
        void Frame()
        {
            // The clock goes first so that behaviours see the new frame's counters in Update; the
            // recorded lines in the counter test depend on this order.
            m_Time->Update();
            GetBehaviourManager().Update();
        }
    };
}

TEST_F(TimeBindingsTest, TheTimeScaleTakesZeroToHundredAndLogsAnythingElse)
{
    const struct
    {
        float value;
        bool accepted;
    } cases[] = {
        { 150.0f, false }, { -1.0f, false }, { std::numeric_limits<float>::quiet_NaN(), false },
        { 0.0f, true }, { 100.0f, true }, { 0.25f, true }, { 100.0001f, false },
    };
    // Gives the three refused values that come first something to leave standing: each must read
    // back 2, and the last, 100.0001, must leave the 0.25 set before it. Floats near 100 lie about
    // 0.0000076 apart, so 100.0001f is a distinct value above the bound.
    Set("timeScale", 2.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const float before = Get("timeScale");
        // Made anew for each case and before the Set, so the entries belong to this value alone.
        FullLogRecorder log;
        Set("timeScale", c.value);
        if (c.accepted)
        {
            EXPECT_EQ(c.value, Get("timeScale"));
            EXPECT_TRUE(log.entries.empty()) << log.Describe();
        }
        else
        {
            EXPECT_EQ(before, Get("timeScale"));
            EXPECT_EQ(std::vector<std::string>{ kScaleOutOfRange }, log.Texts(kLogModeError)) << log.Describe();
        }
    }
}

TEST_F(TimeBindingsTest, TheFixedStepStaysInItsRangeAndTheMaximumNeverBelowIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed step set, then the step and the maximum read back.
    const struct
    {
        float step;
        float readStep;
        // Only a lower bound, since the maximum may still stand higher from an earlier case: a
        // step of 20 lifts it to 10, and the step of 0.05 that follows asks for no more than 0.05.
        float maximumAtLeast;
    } steps[] = {
        { 0.0f, 0.0001f, 0.0001f }, { -3.0f, 0.0001f, 0.0001f }, { nan, 0.0001f, 0.0001f },
        { 20.0f, 10.0f, 10.0f }, { 0.05f, 0.05f, 0.05f },
    };
    for (const auto& c : steps)
    {
        SCOPED_TRACE(c.step);
        Set("fixedDeltaTime", c.step);
        EXPECT_EQ(c.readStep, Get("fixedDeltaTime"));
        EXPECT_GE(Get("maximumDeltaTime"), c.maximumAtLeast);
    }

    Set("fixedDeltaTime", 0.1f);
    Set("maximumDeltaTime", 1.0f);
    EXPECT_EQ(1.0f, Get("maximumDeltaTime"));
    Set("maximumDeltaTime", 0.01f);
    EXPECT_EQ(0.1f, Get("maximumDeltaTime")) << "below the step stores the step";
    Set("maximumDeltaTime", nan);
    EXPECT_EQ(0.1f, Get("maximumDeltaTime"));
    // The step is cut to 10 first, and that stored step, not the 20 passed in, lifts the maximum
    // from 0.1.
    Set("fixedDeltaTime", 20.0f);
    EXPECT_EQ(10.0f, Get("maximumDeltaTime")) << "a longer step raises the maximum";

    Set("captureFramerate", -5.0f);
    EXPECT_EQ(-5.0f, Get("captureFramerate")) << "stored unchecked";
}

TEST_F(TimeBindingsTest, CountersFollowTheFramesAndTheLevelClockRestartsAtALoad)
{
    MonoBehaviour* recorder = AddBehaviour(MakeGameObject(), MakeScript("TimeRecorder"));
    ASSERT_NE(nullptr, recorder->GetInstance());
    // This frame's record is taken and dropped, so the next one starts with the first frame after
    // the counters are read.
    Frame();
    TakeRecorded();
    const float frames = Get("frameCount");
    const float rendered = Get("renderedFrameCount");
    Frame();
    Frame();
    EXPECT_EQ(frames + 2, Get("frameCount"));
    EXPECT_EQ(rendered + 2, Get("renderedFrameCount"));
    // With both counters at 5 the two lines must begin "6 6 " and "7 7 ". The space added in the
    // check keeps "6 6" from matching "6 60".
    const std::string second = std::to_string(int(frames) + 1) + " " + std::to_string(int(rendered) + 1);
    const std::string third = std::to_string(int(frames) + 2) + " " + std::to_string(int(rendered) + 2);
    std::istringstream record(TakeRecorded());
    std::string line;
    ASSERT_TRUE(std::getline(record, line, ';'));
    EXPECT_EQ(0u, line.find(second + " ")) << line;
    ASSERT_TRUE(std::getline(record, line, ';'));
    EXPECT_EQ(0u, line.find(third + " ")) << line;

    EXPECT_GT(Get("timeSinceLevelLoad"), 99.0f) << "no level loaded yet: the time since start";
    m_Time->NotifyLevelLoaded();
    // No frame runs between the load and these reads, so the level clock must be exactly 0 and
    // this is the time it counts from.
    const float loadedAt = Get("time");
    EXPECT_GT(loadedAt, 99.0f);
    EXPECT_EQ(0.0f, Get("timeSinceLevelLoad"));
    for (int i = 0; i < 3; i++)
        Frame();
    const float sinceLoad = Get("timeSinceLevelLoad");
    EXPECT_GT(sinceLoad, 0.0f);
    EXPECT_LT(sinceLoad, 1.0f);
    // Both times were narrowed from double, and near 100 a float step is about 0.0000076, so the
    // difference is compared with a tolerance.
    EXPECT_NEAR(Get("time") - loadedAt, sinceLoad, 1e-4f);
}

TEST_F(TimeBindingsTest, RealTimeGrowsWithTheWallClockWhileGameTimeStands)
{
    Set("timeScale", 0.0f);
    Frame();
    const float gameTime = Get("time");
    const float realTime = Get("realtimeSinceStartup");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Frame();
    Frame();
    EXPECT_EQ(gameTime, Get("time"));
    // Asks for 5 ms less than the 30 ms slept, which leaves room for rounding in the float
    // readings.
    EXPECT_GE(Get("realtimeSinceStartup"), realTime + 0.025f);
    EXPECT_GT(Get("unscaledTime"), 0.0f) << "the unscaled clock runs on";
}
