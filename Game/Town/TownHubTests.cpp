// The hub's collect-all buttons, hosted over TownGridProbe's town with TownHubProbe's hub, its
// overlay object and the dialogs; shops are of category 4, the commands read back from the queue.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    class TownHubTest : public TownPartProbeTest
    {
    protected:
        TownHubTest() : TownPartProbeTest("TownHubProbe") {}

        static void Shop(int x, int y, int state, int rush = 0) { Part("Shop", { &x, &y, &state, &rush }); }
        static void Press(const char* button) { Part("Press", { String(button) }); }
        static std::string State() { return PartText("State"); }
        static void Answer(bool yes) { Part("Answer", { &yes }); }
        void Frames(int n, double seconds)
        {
            for (int i = 0; i < n; i++)
                FrameOf(seconds);
        }
    };
}

TEST_F(TownHubTest, TheIdleShopsButtonOpensTheBatchScreenOnlyWithIdleShops)
{
    Shop(1, 1, 6, 10);
    Part("Build");
    Press("idle");
    EXPECT_EQ("Message:no idle shops | heard  | input True | menu True | from-menu False | started False", State());
    Part("Close");
    Shop(2, 2, 5);
    Part("Build");
    Press("idle");
    EXPECT_EQ("<none> | heard  | input True | menu False | from-menu True | started False", State())
        << "the batch screen opened from the menu hides it";
}

TEST_F(TownHubTest, FinishedProductsAreCollectedAfterAConfirmThenTheDelayedMessage)
{
    Press("finished");
    EXPECT_EQ("Message:nothing finished | heard  | input True | menu True | from-menu False | started False", State());
    Part("Close");

    Shop(1, 1, 7);
    Shop(2, 2, 6, 10);
    Part("Build");
    Press("finished");
    EXPECT_EQ("Confirm:collect them? | heard  | input True | menu True | from-menu False | started False", State());
    Answer(false);
    Frames(10, 0.5);
    EXPECT_EQ("<none> | heard  | input True | menu True | from-menu False | started False", State()) << "declined";
    EXPECT_EQ("112@1,1:7 112@2,2:6", Text("Objects"));

    Press("finished");
    Answer(true);
    FrameOf(0.5);
    EXPECT_EQ("<none> | heard  | input False | menu True | from-menu False | started True", State());
    EXPECT_NE("112@1,1:7 112@2,2:6", Text("Objects")) << "the finished product was collected";
    Frames(4, 0.5);
    EXPECT_EQ("Message:products collected | heard  | input True | menu True | from-menu False | started True", State())
        << "two seconds later";
}

TEST_F(TownHubTest, AfterALevelUpTheDelayedMessageIsLeftToTheLevelUpScene)
{
    Shop(1, 1, 7);
    Part("Build");
    Part("LevelUpSeen");
    Press("finished");
    Answer(true);
    Frames(6, 0.5);
    EXPECT_EQ("<none> | heard  | input True | menu True | from-menu False | started True", State());
}

TEST_F(TownHubTest, CollectAllCountsTheShopsWhoseRushFitsTheBalanceInListOrder)
{
    Press("ready");
    EXPECT_EQ("Message:nothing to collect | heard pause | input True | menu True | from-menu False | started False", State());
    Part("Close");
    EXPECT_EQ("<none> | heard pause,resume | input True | menu True | from-menu False | started False", State());

    // A tenth done: a rush of base 100 costs 91 (0.9 of it, the float product rounded up).
    Shop(1, 1, 7);
    Shop(2, 2, 6, 100);
    Shop(3, 3, 6, 1000);
    Shop(4, 4, 6, 100);
    Part("Build");
    int balance = 200;
    Part("Balance", { &balance });
    Press("ready");
    EXPECT_EQ("Confirm:182 for 3 | heard pause,resume,pause | input True | menu True | from-menu False | started False", State())
        << "the one at 901 does not fit and the walk goes on";
    Answer(false);
    EXPECT_EQ("<none> | heard pause,resume,pause,resume | input True | menu True | from-menu False | started False", State());
    EXPECT_EQ("", Text("Commands")) << "declined: nothing is rushed";

    for (int step : { 3, 6 })
    {
        Part("Tutorial", { &step });
        Press("ready");
        EXPECT_EQ("<none> | heard pause,resume,pause,resume | input True | menu True | from-menu False | started False", State())
            << "nothing during the tutorial's step " << step;
    }
    int after = 7;
    Part("Tutorial", { &after });
    Press("ready");
    Answer(true);
    for (int i = 0; i < 200 && !PartFlag("RushDone") && State().rfind("Message:", 0) != 0; i++)
        FrameOf(0.1);
    FrameOf(0.1);
    EXPECT_EQ("Message:3 collected | heard pause,resume,pause,resume,pause | input True | menu True | from-menu False | started False",
        State());
    Part("Close");
    EXPECT_NE(std::string::npos, State().find("heard pause,resume,pause,resume,pause,resume |"));
}
