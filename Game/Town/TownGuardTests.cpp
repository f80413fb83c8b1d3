// The town scene's controller, hosted over TownGridProbe's town with TownGuardProbe's held
// layout loader: the covered start-up, the return from the background and the level-up.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    class TownGuardTest : public TownPartProbeTest
    {
    protected:
        TownGuardTest() : TownPartProbeTest("TownGuardProbe") {}

        // Each frame is half a second, so the ten frames of a waiting check span five seconds and
        // the forty of the last one twenty.
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                FrameOf(0.5);
        }
        // A guard whose start-up has run to its end.
        void StartedGuard()
        {
            // The guard has to exist before the go is given, and the single frames between the
            // steps let it reach its layout request. AnswerMap is true only once there is a
            // request to answer.
            Part("Guard");
            Frames(1);
            Part("Allow");
            Frames(1);
            // A failed ASSERT leaves this helper alone, so callers wrap the call in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_TRUE(PartFlag("AnswerMap"));
            Frames(3);
        }
        static void Login(int age) { Part("Login", { &age }); }
    };
}

TEST_F(TownGuardTest, TheTownStaysCoveredUntilTheMenusAllowTheStartThenComesUpOnce)
{
    bool busy = true;
    Part("MasterBusy", { &busy });
    Part("Guard");
    EXPECT_TRUE(PartFlag("IsInstance"));
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", PartText("State")) << "covered at once, the town music on";
    Part("Allow");
    // Five seconds with the go already given: the empty asked list shows that the busy master data
    // holds the request back, not a lack of time.
    Frames(10);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", PartText("State")) << "the master data comes first";
    busy = false;
    Part("MasterBusy", { &busy });
    Frames(2);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked map_area01.asset", PartText("State"));
    Frames(10);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked map_area01.asset", PartText("State")) << "the layout comes before the fade";
    ASSERT_TRUE(PartFlag("AnswerMap"));
    Frames(3);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked map_area01.asset", PartText("State"));
    Frames(5);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked map_area01.asset", PartText("State")) << "ready is announced once";

    Part("DropGuard");
    EXPECT_FALSE(PartFlag("IsInstance"));
}

TEST_F(TownGuardTest, WithoutTheMenusGoTheScreenStaysCovered)
{
    Part("Guard");
    Frames(40);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", PartText("State"));
}

TEST_F(TownGuardTest, WithoutATownGridTheStartSkipsTheLayout)
{
    // With no grid there is nothing to answer, so the town must come up without AnswerMap ever
    // being called.
    Part("DropGrid");
    Part("Guard");
    Part("Allow");
    Frames(4);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked ", PartText("State"));
}

TEST_F(TownGuardTest, AResumeKeepsTheSessionAliveOrLeavesForTheStartWhenItExpired)
{
    ASSERT_NO_FATAL_FAILURE(StartedGuard());
    // The limit is 21600 seconds, or six hours, and it is inclusive: at 21599 a resume still sends
    // command 12, at 21600 the session counts as expired.
    Login(21599);
    EXPECT_EQ("scenes  commands  busy False input True saves 0", PartText("Pause")) << "a pause does nothing";
    EXPECT_EQ("scenes  commands 12 busy True input True saves 0", PartText("Resume"))
        << "one second before the session ends: a keep-alive";
    EXPECT_EQ("scenes  commands 12 busy True input True saves 0", PartText("Resume"))
        << "a second resume while it runs sends nothing";

    Login(21600);
    EXPECT_EQ("scenes Start commands  busy False input False saves 1", PartText("Resume"))
        << "an expired session: input off, saved, the queue restarted (the keep-alive dropped), the start scene";
}

TEST_F(TownGuardTest, EachLevelUpIsReportedAndShown)
{
    ASSERT_NO_FATAL_FAILURE(StartedGuard());
    int levels = 2;
    Part("LevelUp", { &levels });
    EXPECT_EQ("", PartText("Scenes"));
    EXPECT_EQ("", Text("Commands")) << "a second passes before the report";
    // Two frames of 0.6 s make 1.2 s, just past the one second the report waits. The next two
    // reach 2.4 s, when the scenes follow, one for each level gained.
    FrameOf(0.6);
    FrameOf(0.6);
    EXPECT_EQ("26 | 26", Text("Commands")) << "both level-ups report";
    EXPECT_EQ("", PartText("Scenes"));
    FrameOf(0.6);
    FrameOf(0.6);
    EXPECT_EQ("LevelUp,LevelUp", PartText("Scenes"));
    EXPECT_EQ("26 | 26", Text("Commands"));
}

TEST_F(TownGuardTest, TheTownCollidersAreSwitchedOffAtEveryDepth)
{
    // The same nested colliders are checked twice, under the town and under another object, so the
    // second answer shows that the switch is tied to the town.
    bool withTown = true;
    EXPECT_EQ("off,off", PartText("DisableColliders", { &withTown }));
    withTown = false;
    EXPECT_EQ("on,on", PartText("DisableColliders", { &withTown })) << "another object keeps its colliders";
}
