// Notification hooks: one component per object, each notification to its callback with the
// object, replaced callbacks, unset ones silent; and the character filter taking over a text
// entry's validator at Start.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIEventHooksTest : public UIToolkitTest
    {
    };
}

TEST_F(UIEventHooksTest, EveryNotificationReachesItsCallbackWithTheObject)
{
    EXPECT_EQ("True 1", ProbeText("HooksProbe", "GetTwice", { String("Button") }));
    Probe("HooksProbe", "InstallAll", { String("Button") });
    FullLogRecorder log;
    EXPECT_EQ("submitted(Button)\ntapped(Button)\ndoubleTapped(Button)\nhover(Button,True)\npress(Button,True)\npress(Button,False)\n"
              "selection(Button,False)\nwheel(Button,0.5)\ndragged(Button,3;-4)\ndrop(Button,Other)\ntyped(Button,ab)\n",
        ProbeText("HooksProbe", "SendAll", { String("Button") }));
    Probe("HooksProbe", "ReplaceTapped", { String("Button") });
    const std::string replaced = ProbeText("HooksProbe", "SendAll", { String("Button") });
    EXPECT_NE(std::string::npos, replaced.find("tappedAgain(Button)\n"));
    EXPECT_EQ(std::string::npos, replaced.find("tapped(Button)\n"));
    EXPECT_EQ("", log.Describe());
}

TEST_F(UIEventHooksTest, UnsetCallbacksDoNothing)
{
    ProbeText("HooksProbe", "GetTwice", { String("Plain") });
    FullLogRecorder log;
    EXPECT_EQ("", ProbeText("HooksProbe", "SendAll", { String("Plain") }));
    EXPECT_EQ("", log.Describe());
}

TEST_F(UIEventHooksTest, AFilterReplacesTheEntrysValidatorAtStartAndPassesAllWhenDisabled)
{
    Probe("HooksProbe", "MakeFilteredEntry");
    EXPECT_EQ("xxx", ProbeText("HooksProbe", "Validate")) << "the entry's own validator before Start";
    Frame();
    EXPECT_EQ("05-", ProbeText("HooksProbe", "Validate"));
    MonoBoolean off = 0;
    Probe("HooksProbe", "SetFilterEnabled", { &off });
    EXPECT_EQ("a5-", ProbeText("HooksProbe", "Validate"));
}
