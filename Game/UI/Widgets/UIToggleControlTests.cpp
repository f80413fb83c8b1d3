// Toggles: radio groups (inactive members included, other groups untouched, none allowed or
// not, the parent as group), changes before Start and the one report at Start, the callback
// without message, the last sender, the check mark's fade, and the two companions.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIToggleControlTest : public UISpriteProbeTest
    {
    };
}

TEST_F(UIToggleControlTest, CheckingARadioMemberUnchecksTheOthersOfItsGroup)
{
    Sprites("object G\nobject O\nobject G/Hold\ntoggle G/R1 on G none\ntoggle G/R2 off G none\ntoggle G/Hold/R3 off G none\ntoggle G/X on O none");
    Frame();
    Sprites("toggle-log");
    EXPECT_EQ("G/R1=on G/R2=off G/Hold/R3=off G/X=on\n", Sprites("checked G/R1 G/R2 G/Hold/R3 G/X"));
    EXPECT_EQ("R1:callback(False) R1:message(False) R2:callback(True) R2:message(True)\nnothing\n",
        Sprites("tap G/R2\ntoggle-log\ntap G/R2\ntoggle-log")) << "a checked member stays checked";
    // A member on an inactive object is unchecked too and reports it.
    Sprites("tap G/Hold/R3\ntoggle-log\ninactive G/Hold\ntap G/R1");
    EXPECT_NE(std::string::npos, Sprites("toggle-log").find("R3:callback(False)"));
    EXPECT_EQ("G/R1=on G/R2=off G/Hold/R3=off G/X=on\n", Sprites("checked G/R1 G/R2 G/Hold/R3 G/X"));
    // A group that allows none lets its member be unchecked; an older scene's parent group.
    Sprites("object H\ntoggle H/A on H none allow-none\ntoggle G/P off none none parent-group");
    Frame();
    EXPECT_EQ("H/A=off\nG parent-group False\n", Sprites("tap H/A\nchecked H/A\ngroup-of G/P"));
}

TEST_F(UIToggleControlTest, ChangesBeforeStartAreReportedOnceAtStart)
{
    Run("widget M A 0");
    EXPECT_EQ("1\nnothing\n0\n", Sprites("toggle T on none M\nalpha-of M\nset-checked T off\nset-checked T on\nset-checked T off\ntoggle-log\nalpha-of M"));
    Frame();
    EXPECT_EQ("T:callback(False) T:message(False)\nT\n", Sprites("toggle-log\ntoggle-current"));
    // The mark fades in over 0.2 s of real time, also while game time stands still.
    Sprites("time-scale 0\ntap T\ntoggle-log");
    FrameAfter(0.1);
    std::string half = Sprites("alpha-of M");
    EXPECT_NE("0\n", half);
    EXPECT_NE("1\n", half);
    FrameAfter(0.15);
    EXPECT_EQ("1\n", Sprites("alpha-of M\ntime-scale 1"));
    // Without a message name only the callback runs, and the last sender stays current.
    Sprites("toggle N on none none no-message");
    Frame();
    EXPECT_EQ("N:callback(True)\nT\n", Sprites("toggle-log\ntoggle-current"));
}

TEST_F(UIToggleControlTest, CompanionsFollowTheState)
{
    Run("widget W A 0\nwidget W2 A 0\nobject Tree\nobject Tree/Leaf");
    Sprites("toggle C on none none\nswitched-behaviour C W\nobject S\nswitched-behaviour S W2 inverse\ntoggle E on none none\ntoggle-receiver E S\n"
            "object SO\nswitched-object SO Tree inverse\ntoggle D on none none\ntoggle-receiver D SO");
    Frame();
    EXPECT_EQ("True\nFalse\nFalse False\n", Sprites("behaviour-on W\nbehaviour-on W2\ntree-active Tree"));
    Sprites("tap C\ntap E\ntap D");
    EXPECT_EQ("False\nTrue\nTrue True\n", Sprites("behaviour-on W\nbehaviour-on W2\ntree-active Tree"));
}

TEST_F(UIToggleControlTest, TheMarkAnimationPlaysForwardOnCheckAndBackwardOnUncheck)
{
    Sprites("toggle T off none none\ntoggle-animation T");
    Frame();
    EXPECT_EQ("forward\n", Sprites("tap T\nanimation-direction T"));
    FrameAfter(0.1);
    EXPECT_EQ("backward\n", Sprites("tap T\nanimation-direction T"));
}
