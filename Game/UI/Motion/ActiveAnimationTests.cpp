// The animation player on the fake clock, with clips made at run time: where each direction
// starts, toggling, zero steps, the end of several states, the finish report once, and what
// happens to the object's activation.
#include <sstream>
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    const int kReverse = -1, kToggle = 0, kForward = 1;
    const int kLeaveInactive = 0, kActivateAndPlay = 1;
    const int kDeactivateAfterReverse = -1, kKeepActive = 0;

    struct PlayerState
    {
        float x = -1.0f;
        std::string slideTime, growTime, slideSpeed;
        bool playing = false, animationEnabled = true, active = false, childActive = false;
    };

    class ActiveAnimationTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("AnimationProbe", "Make");
        }
        std::string PlayOn(const char* clip, int direction, int enableRule = kLeaveInactive, int disableRule = kKeepActive)
        {
            return ProbeText("AnimationProbe", "PlayOn", { String(clip), &direction, &enableRule, &disableRule });
        }
        void PlayClip(const char* clip, int direction) { Probe("AnimationProbe", "PlayClip", { String(clip), &direction }); }
        PlayerState State()
        {
            PlayerState state;
            std::istringstream in(ProbeText("AnimationProbe", "State"));
            std::string playing, enabled, active, child;
            in >> state.x >> state.slideTime >> state.growTime >> state.slideSpeed >> playing >> enabled >> active >> child;
            state.playing = playing == "True";
            state.animationEnabled = enabled == "True";
            state.active = active == "True";
            state.childActive = child == "True";
            return state;
        }
        std::string Reports() { return ProbeText("AnimationProbe", "Reports"); }
        void SetX(float x) { Probe("AnimationProbe", "SetX", { &x }); }
        void SetActive(MonoBoolean active) { Probe("AnimationProbe", "SetActive", { &active }); }
        // Frames of 20 ms for the seconds.
        void Run(double seconds)
        {
            for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; i++)
                FrameAfter(0.02);
        }
    };
}

TEST_F(ActiveAnimationTest, EachDirectionStartsFromItsEndWhenTheStateStandsAtTheOther)
{
    ASSERT_EQ("ok", PlayOn("Slide", kReverse));
    PlayerState state = State();
    EXPECT_EQ("1", state.slideTime) << "backward at 0 starts from the end";
    EXPECT_EQ("-1", state.slideSpeed);
    EXPECT_FALSE(state.animationEnabled) << "the player steps the animation itself";
    FrameAfter(0.0);
    Run(2.02);
    state = State();
    EXPECT_EQ("0", state.slideTime);
    EXPECT_EQ(0.0f, state.x);
    EXPECT_FALSE(state.playing) << ProbeText("AnimationProbe", "States");

    PlayOn("Slide", kForward);
    FrameAfter(0.0);
    Run(1.02);
    EXPECT_EQ("1", State().slideTime);
    EXPECT_EQ(10.0f, State().x);
    PlayOn("Slide", kForward);
    state = State();
    EXPECT_EQ("0", state.slideTime) << "forward at the length restarts from 0";
    EXPECT_EQ("1", state.slideSpeed);
}

TEST_F(ActiveAnimationTest, ToggleTurnsTheLastDirection)
{
    PlayOn("Slide", kToggle);
    EXPECT_EQ("1", State().slideSpeed) << "first use plays forward";
    FrameAfter(0.0);
    FrameAfter(0.5);
    PlayClip("Slide", kToggle);
    EXPECT_EQ("-1", State().slideSpeed);
    EXPECT_EQ("0.5", State().slideTime) << "reversed where it stood";
    PlayClip("Slide", kToggle);
    EXPECT_EQ("1", State().slideSpeed);
}

TEST_F(ActiveAnimationTest, AZeroStepSamplesNothing)
{
    PlayOn("Slide", kForward);
    SetX(7.0f);
    FrameAfter(0.0);
    PlayerState state = State();
    EXPECT_EQ(7.0f, state.x);
    EXPECT_EQ("0", state.slideTime);
    EXPECT_TRUE(state.playing);
    FrameAfter(0.0004);
    EXPECT_EQ(7.0f, State().x) << "less than a millisecond is no step";
    FrameAfter(0.0196);
    state = State();
    EXPECT_EQ("0.02", state.slideTime);
    EXPECT_NEAR(0.2f, state.x, 1e-4f);
}

// Played at time scale 0: the report comes once per PlayClip, at the end of the longest state.
// Every state is stepped, also one its clip's play left stopped.
TEST_F(ActiveAnimationTest, PlaybackEndsWhenEveryStateHasEndedAndReportsOnce)
{
    float stopped = 0.0f;
    Probe("AnimationProbe", "SetTimeScale", { &stopped });
    Reports();
    PlayOn("", kForward);
    FrameAfter(0.0);
    Run(1.5);
    PlayerState state = State();
    EXPECT_TRUE(state.playing) << "the second state runs 2 s";
    EXPECT_EQ("1", state.slideTime);
    EXPECT_EQ(10.0f, state.x);
    EXPECT_EQ("0\n", Reports());
    Run(0.52);
    state = State();
    EXPECT_FALSE(state.playing);
    EXPECT_EQ("2", state.growTime);
    EXPECT_EQ("1\nAnimated:Tell(Animated (ActiveAnimation))\n", Reports());
    Run(0.2);
    EXPECT_EQ("0\n", Reports());

    PlayOn("", kReverse);
    Run(2.02);
    EXPECT_EQ("0", State().growTime);
    EXPECT_EQ("1\nAnimated:Tell(Animated (ActiveAnimation))\n", Reports());
}

TEST_F(ActiveAnimationTest, DeactivationFollowsTheDirectionOfTheFinishedPlay)
{
    PlayOn("Slide", kForward, kLeaveInactive, kDeactivateAfterReverse);
    FrameAfter(0.0);
    Run(2.02);
    PlayerState state = State();
    EXPECT_FALSE(state.playing);
    EXPECT_TRUE(state.active) << "a forward play keeps the object";

    PlayOn("Slide", kReverse, kLeaveInactive, kDeactivateAfterReverse);
    FrameAfter(0.0);
    Run(2.02);
    state = State();
    EXPECT_FALSE(state.active);
    EXPECT_FALSE(state.childActive);
}

TEST_F(ActiveAnimationTest, AnInactiveObjectPlaysOnlyWhenItMayBeActivated)
{
    SetActive(0);
    EXPECT_EQ("null", PlayOn("Slide", kForward, kLeaveInactive));
    EXPECT_FALSE(State().active);
    EXPECT_EQ("0", State().slideTime);

    EXPECT_EQ("ok", PlayOn("Slide", kForward, kActivateAndPlay));
    PlayerState state = State();
    EXPECT_TRUE(state.active);
    EXPECT_TRUE(state.childActive);
    EXPECT_TRUE(state.playing);
    FrameAfter(0.0);
    Run(0.5);
    EXPECT_NEAR(5.0f, State().x, 1e-3f);
}

TEST_F(ActiveAnimationTest, ResetRewindsToTheStartOfTheLastDirection)
{
    PlayOn("Slide", kForward);
    FrameAfter(0.0);
    Run(0.4);
    Probe("AnimationProbe", "ResetPlayer");
    EXPECT_EQ("0", State().slideTime);
    PlayClip("Slide", kReverse);
    Probe("AnimationProbe", "ResetPlayer");
    EXPECT_EQ("1", State().slideTime);
}
