// Tweens on the fake clock: delays and runs in whole milliseconds of real time at time scale 0
// and 1, the three styles at their turning points, playing, toggling and resetting, the finish
// reports, and what each kind writes to its target.
#include <cmath>
#include <cstdlib>
#include <sstream>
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
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;
    const int kOnce = 0, kLoop = 1, kPingPong = 2;
    const int kLinear = 0;

    struct TweenState
    {
        float progress = -1.0f;
        float rate = 0.0f;
        bool enabled = false;
        std::string value;
    };

    // Values separated by '/': numbers within 1e-3, words exactly.
    testing::AssertionResult SameValues(const std::string& expected, const std::string& actual)
    {
        std::istringstream want(expected), got(actual);
        std::string a, b;
        while (std::getline(want, a, '/'))
        {
            if (!std::getline(got, b, '/'))
                return testing::AssertionFailure() << actual << " has fewer values than " << expected;
            char* endA = nullptr;
            char* endB = nullptr;
            const double x = std::strtod(a.c_str(), &endA);
            const double y = std::strtod(b.c_str(), &endB);
            const bool numbers = *endA == '\0' && *endB == '\0' && !a.empty() && !b.empty();
            if (numbers ? std::fabs(x - y) > 1e-3 : a != b)
                return testing::AssertionFailure() << actual << " is not " << expected;
        }
        if (std::getline(got, b, '/'))
            return testing::AssertionFailure() << actual << " has more values than " << expected;
        return testing::AssertionSuccess();
    }

    int CountStartingWith(const FullLogRecorder& log, const std::string& text)
    {
        int count = 0;
        for (const FullLogEntry& entry : log.entries)
            count += entry.text.compare(0, text.size(), text) == 0 ? 1 : 0;
        return count;
    }

    class UITweenerTest : public UIToolkitTest
    {
    protected:
        static TweenState Parse(const std::string& text)
        {
            TweenState state;
            std::istringstream in(text);
            std::string enabled;
            in >> state.progress >> state.rate >> enabled >> state.value;
            state.enabled = enabled == "True";
            return state;
        }
        TweenState Begin(const char* kind, float duration) { return Parse(ProbeText("TweenProbe", "Begin", { String(kind), &duration })); }
        TweenState State() { return Parse(ProbeText("TweenProbe", "State")); }
        void Configure(float delay, bool realTime, int style, int curve = kLinear)
        {
            MonoBoolean real = realTime ? 1 : 0;
            Probe("TweenProbe", "Configure", { &delay, &real, &style, &curve });
        }
        void SetTimeScale(float scale) { Probe("TweenProbe", "SetTimeScale", { &scale }); }
        void Place(float progress) { Probe("TweenProbe", "Place", { &progress }); }
        void Play(MonoBoolean forward) { Probe("TweenProbe", "Play", { &forward }); }
        std::string Reports() { return ProbeText("TweenProbe", "Reports"); }
        // Frames of 20 ms until the seconds have passed.
        void Run(double seconds)
        {
            for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; i++)
                FrameAfter(0.02);
        }
        // A position tween of one second from 0 to 100, started and past its first frame.
        void StartSecondTween(int style)
        {
            Begin("Position", 1.0f);
            Configure(0.0f, true, style);
            FrameAfter(0.0);
            Reports();
        }
    };
}

// Duration 2 and a delay of 0.5, frames of 20 ms: the first step falls at 0.5 s, the end 2 s later.
TEST_F(UITweenerTest, ADelayedRunStartsAfterTheDelayAndEndsOnceWithItsReports)
{
    struct Case
    {
        float timeScale;
        bool realTime;
        bool moves;
    };
    const Case cases[] = { { 1.0f, true, true }, { 0.0f, true, true }, { 1.0f, false, true }, { 0.0f, false, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << (c.realTime ? ", real time" : ", game time"));
        Begin("Position", 2.0f);
        Configure(0.5f, c.realTime, kOnce);
        SetTimeScale(c.timeScale);
        FrameAfter(0.0);
        Reports();
        Run(0.48);
        EXPECT_EQ("0", State().value) << "still waiting";
        FrameAfter(0.02);
        if (!c.moves)
        {
            Run(3.0);
            const TweenState stood = State();
            EXPECT_EQ(0.0f, stood.progress);
            EXPECT_TRUE(stood.enabled);
            EXPECT_EQ("0\n", Reports());
            Probe("TweenProbe", "Clear");
            continue;
        }
        EXPECT_FLOAT_EQ(0.01f, State().progress) << "one step of 20 ms at 0.5 s";
        Run(1.94);
        const TweenState before = State();
        EXPECT_TRUE(before.enabled);
        EXPECT_NEAR(0.98f, before.progress, 1e-4f);
        EXPECT_EQ("0\n", Reports());
        Run(0.06);
        const TweenState ended = State();
        EXPECT_EQ(1.0f, ended.progress);
        EXPECT_FALSE(ended.enabled);
        EXPECT_EQ("100", ended.value);
        EXPECT_EQ("1\nTweened:Tell(Tweened (PositionTween))\n", Reports());
        Run(0.2);
        EXPECT_EQ("0\n", Reports()) << "nothing after the end";
        Probe("TweenProbe", "Clear");
    }
}

TEST_F(UITweenerTest, ARunWithoutDurationEndsAtOnceWithoutTheLaterCallback)
{
    for (float duration : { 0.0f, -1.0f })
    {
        SCOPED_TRACE(duration);
        const TweenState begun = Begin("Position", duration);
        EXPECT_EQ(1000.0f, begun.rate);
        EXPECT_FALSE(begun.enabled);
        EXPECT_EQ("100", begun.value);
        FrameAfter(0.02);
        EXPECT_EQ("0\n", Reports()) << "the callback and message were set after Begin returned";
        Probe("TweenProbe", "Clear");
    }
}

// No number, an infinite or a negative duration counts as none: the run jumps to its end in the
// direction it plays, placed anywhere and played either way.
TEST_F(UITweenerTest, ADurationThatIsNoNumberOrInfiniteOrNegativeCountsAsNone)
{
    for (float duration : { NAN, INFINITY, -INFINITY, -1.0f })
    {
        SCOPED_TRACE(duration);
        TweenState begun = Begin("Position", duration);
        EXPECT_EQ(1000.0f, begun.rate);
        EXPECT_FALSE(begun.enabled);
        EXPECT_EQ("100", begun.value);
        for (bool forward : { false, true })
        {
            Place(0.5f);
            Play(forward ? kYes : kNo);
            EXPECT_EQ(forward ? 1000.0f : -1000.0f, State().rate);
            FrameAfter(0.0);
            FrameAfter(0.02);
            TweenState ended = State();
            EXPECT_EQ(forward ? 1.0f : 0.0f, ended.progress) << "forward " << forward;
            EXPECT_EQ(forward ? "100" : "0", ended.value) << "forward " << forward;
            EXPECT_FALSE(ended.enabled) << "forward " << forward;
        }
        Probe("TweenProbe", "Clear");
    }
}

TEST_F(UITweenerTest, StylesTurnAndWrapAtTheEndsOfARun)
{
    struct Case
    {
        int style;
        bool forward;
        float placed;
        float progress;
        float rate;
        const char* value;
    };
    // Each runs 350 ms at one unit a second from where it was placed.
    const Case cases[] = {
        { kPingPong, true, 0.9f, 0.75f, -1.0f, "75" },
        { kPingPong, false, 0.1f, 0.25f, 1.0f, "25" },
        { kLoop, true, 0.9f, 0.25f, 1.0f, "25" },
        { kLoop, false, 0.1f, -0.25f, -1.0f, "0" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " placed at " << c.placed);
        StartSecondTween(c.style);
        Play(c.forward ? kYes : kNo);
        Place(c.placed);
        FrameAfter(0.35);
        const TweenState state = State();
        EXPECT_NEAR(c.progress, state.progress, 1e-5f);
        EXPECT_EQ(c.rate, state.rate);
        EXPECT_TRUE(state.enabled);
        EXPECT_NEAR(std::stof(c.value), std::stof(state.value), 1e-3f);
        Run(1.0);
        EXPECT_TRUE(State().enabled) << "loops never end by themselves";
        EXPECT_EQ("0\n", Reports());
        Probe("TweenProbe", "Clear");
    }
}

TEST_F(UITweenerTest, PlayingBackAFinishedRunReturnsToTheStartAndStops)
{
    StartSecondTween(kOnce);
    Run(1.04);
    ASSERT_FALSE(State().enabled);
    ASSERT_EQ(1.0f, State().progress);
    Reports();

    Play(kNo);
    TweenState back = State();
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(-1.0f, back.rate);
    EXPECT_EQ(1.0f, back.progress) << "Play keeps where the tween stands";
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_NEAR(50.0f, std::stof(State().value), 1e-3f);
    Run(0.54);
    back = State();
    EXPECT_EQ(0.0f, back.progress);
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ("0", back.value);
    EXPECT_EQ("1\nTweened:Tell(Tweened (PositionTween))\n", Reports());
}

TEST_F(UITweenerTest, ToggleAndResetFollowTheProgressAndDirection)
{
    StartSecondTween(kOnce);
    Probe("TweenProbe", "SetEnabled", { &kNo });
    Probe("TweenProbe", "Toggle");
    EXPECT_EQ(1.0f, State().rate) << "at 0 a toggle plays forward";
    EXPECT_TRUE(State().enabled);

    Place(0.4f);
    Probe("TweenProbe", "Toggle");
    EXPECT_EQ(-1.0f, State().rate) << "forward at 0.4 turns backward";
    Probe("TweenProbe", "Toggle");
    EXPECT_EQ(1.0f, State().rate) << "backward at 0.4 turns forward";

    Probe("TweenProbe", "ResetToStart");
    EXPECT_EQ(0.0f, State().progress);
    EXPECT_EQ("0", State().value) << "a reset writes nothing until the next step";
    Play(kNo);
    Probe("TweenProbe", "ResetToStart");
    EXPECT_EQ(1.0f, State().progress);
}

TEST_F(UITweenerTest, ACallbackThatPlaysTheOtherWayKeepsTheTweenRunning)
{
    StartSecondTween(kOnce);
    Probe("TweenProbe", "ReverseOnDone");
    Run(1.02);
    TweenState turned = State();
    EXPECT_TRUE(turned.enabled);
    EXPECT_EQ(-1.0f, turned.rate);
    EXPECT_EQ("1\nTweened:Tell(Tweened (PositionTween))\n", Reports());
    Run(1.02);
    turned = State();
    EXPECT_FALSE(turned.enabled);
    EXPECT_EQ(0.0f, turned.progress);
    EXPECT_EQ("1\nTweened:Tell(Tweened (PositionTween))\n", Reports());
}

// In game time the first frame steps twice (Start, then Update); in real time Start's step takes
// the whole frame and Update's is 0.
TEST_F(UITweenerTest, StartRunsOneStep)
{
    Begin("Position", 1.0f);
    Configure(0.0f, false, kOnce);
    FrameAfter(0.02);
    EXPECT_FLOAT_EQ(0.04f, State().progress);
    FrameAfter(0.02);
    EXPECT_FLOAT_EQ(0.06f, State().progress);
}

// Begin with duration 0 writes each kind's end value at once.
TEST_F(UITweenerTest, EachKindWritesItsTarget)
{
    struct Case
    {
        const char* kind;
        const char* value;
    };
    const Case cases[] = {
        { "Position", "100" },
        { "Scale", "2" },
        { "FieldOfView", "30" },
        { "Volume", "1/True" },
        { "Transform", "100/3/90/root" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(SameValues(c.value, Begin(c.kind, 0.0f).value));
        Probe("TweenProbe", "Clear");
    }
    EXPECT_TRUE(SameValues("90", Begin("Rotation", 0.0f).value));
}

TEST_F(UITweenerTest, TheMiddleOfARunMixesStartAndEnd)
{
    struct Case
    {
        const char* kind;
        float value;
    };
    const Case cases[] = { { "Position", 50.0f }, { "Scale", 1.5f }, { "FieldOfView", 45.0f }, { "Rotation", 45.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Begin(c.kind, 1.0f);
        FrameAfter(0.0);
        Run(0.5);
        EXPECT_NEAR(c.value, std::stof(State().value), 1e-3f);
        Probe("TweenProbe", "Clear");
    }
}

TEST_F(UITweenerTest, AVolumeTweenSwitchesItsSourceAndStopsWithoutOne)
{
    Begin("Volume", 1.0f);
    FrameAfter(0.0);
    FrameAfter(0.005);
    EXPECT_TRUE(SameValues("0.005/False", State().value)) << "at most 0.01 switches the source off";
    FrameAfter(0.01);
    EXPECT_EQ("True", State().value.substr(State().value.find('/') + 1));

    FullLogRecorder log;
    Probe("TweenProbe", "DropAudioSource");
    FrameAfter(0.02);
    EXPECT_FALSE(State().enabled);
    EXPECT_EQ(1, CountStartingWith(log, "A volume tween needs an AudioSource on its object")) << log.Describe();
}

TEST_F(UITweenerTest, ATransformTweenKeepsItsFirstStartAndReparentsAtTheEnd)
{
    Begin("Transform", 1.0f);
    Probe("TweenProbe", "ClearTo");
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_TRUE(SameValues("0/1/0/root", State().value)) << "without a target nothing moves";

    Begin("Transform", 1.0f);
    Probe("TweenProbe", "MoveUnderHolder");
    Probe("TweenProbe", "SetParentWhenFinished", { &kYes });
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_TRUE(SameValues("55/2/45/Holder", State().value)) << "from the world position 10 where it first moved";
    Run(0.52);
    EXPECT_TRUE(SameValues("100/1/90/Target", State().value)) << "re-parenting keeps the world scale 3";

    // A second run without a source starts from the remembered first state, one with a source
    // from the source.
    Begin("Transform", 1.0f);
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_TRUE(SameValues("55/2/45/Target", State().value));
    Begin("Transform", 1.0f);
    Probe("TweenProbe", "SetFrom", { &kYes });
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_TRUE(SameValues("0/2/45/Target", State().value));
}

TEST_F(UITweenerTest, AScaleTweenAsksItsTableForANewArrangementEveryStep)
{
    Begin("Scale", 1.0f);
    Probe("TweenProbe", "UpdateTable", { &kYes });
    FrameAfter(0.0);
    for (int i = 0; i < 3; i++)
    {
        FrameAfter(0.02);
        EXPECT_EQ("True True", ProbeText("TweenProbe", "TableState")) << "step " << i;
    }
    Probe("TweenProbe", "Clear");

    Begin("Scale", 1.0f);
    Probe("TweenProbe", "UpdateTable", { &kNo });
    FrameAfter(0.02);
    EXPECT_EQ("False -", ProbeText("TweenProbe", "TableState"));
}

// From the widget's colour; the light follows and goes out when too dark to see.
TEST_F(UITweenerTest, AColourTweenColoursTheWidgetAndTheLight)
{
    struct Case
    {
        float r, g, b;
        const char* value;
    };
    const Case cases[] = {
        { 0.2f, 0.4f, 0.6f, "0.2/0.4/0.6/0.2/0.4/0.6/True" },
        { 0.0f, 0.0f, 0.005f, "0/0/0.005/0/0/0.005/False" },
        { 0.0f, 0.0f, 0.02f, "0/0/0.02/0/0/0.02/True" },
    };
    for (const Case& c : cases)
    {
        float duration = 0.0f, r = c.r, g = c.g, b = c.b;
        const TweenState state = Parse(ProbeText("TweenProbe", "BeginColor", { &duration, &r, &g, &b }));
        EXPECT_TRUE(SameValues(c.value, state.value)) << state.value;
        EXPECT_FALSE(state.enabled);
    }
    Probe("TweenProbe", "Clear");
    float duration = 1.0f, r = 0.0f, g = 0.0f, b = 1.0f;
    Probe("TweenProbe", "BeginColor", { &duration, &r, &g, &b });
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_TRUE(SameValues("0.5/0/0.5/0.5/0/0.5/True", State().value)) << "halfway from the widget's red";
}
