// The town scene's controller, hosted over TownGridProbe's town with TownGuardProbe's held
// layout loader: the covered start-up, the return from the background and the level-up.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    class TownGuardTest : public StartedTownTest
    {
    protected:
        void SetUp() override
        {
            StartedTownTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Guard("Reset");
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Guard("Drop");
            StartedTownTest::TearDown();
        }

        static MonoObject* Guard(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownGuardProbe", method, std::move(arguments));
        }
        static std::string GuardText(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Guard(method, std::move(arguments));
            return result != nullptr ? ToText(result) : "";
        }
        static bool GuardFlag(const char* method)
        {
            MonoObject* result = Guard(method);
            return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                FrameOf(0.5);
        }
        // A guard whose start-up has run to its end.
        void StartedGuard()
        {
            Guard("Guard");
            Frames(1);
            Guard("Allow");
            Frames(1);
            ASSERT_TRUE(GuardFlag("AnswerMap"));
            Frames(3);
        }
        static void Login(int age) { Guard("Login", { &age }); }
    };
}

TEST_F(TownGuardTest, TheTownStaysCoveredUntilTheMenusAllowTheStartThenComesUpOnce)
{
    bool busy = true;
    Guard("MasterBusy", { &busy });
    Guard("Guard");
    EXPECT_TRUE(GuardFlag("IsInstance"));
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", GuardText("State")) << "covered at once, the town music on";
    Guard("Allow");
    Frames(10);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", GuardText("State")) << "the master data comes first";
    busy = false;
    Guard("MasterBusy", { &busy });
    Frames(2);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked map_area01.asset", GuardText("State"));
    Frames(10);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked map_area01.asset", GuardText("State")) << "the layout comes before the fade";
    ASSERT_TRUE(GuardFlag("AnswerMap"));
    Frames(3);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked map_area01.asset", GuardText("State"));
    Frames(5);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked map_area01.asset", GuardText("State")) << "ready is announced once";

    Guard("DropGuard");
    EXPECT_FALSE(GuardFlag("IsInstance"));
}

TEST_F(TownGuardTest, WithoutTheMenusGoTheScreenStaysCovered)
{
    Guard("Guard");
    Frames(40);
    EXPECT_EQ("cover 1 loop 0 ready 0 asked ", GuardText("State"));
}

TEST_F(TownGuardTest, WithoutATownGridTheStartSkipsTheLayout)
{
    Guard("DropGrid");
    Guard("Guard");
    Guard("Allow");
    Frames(4);
    EXPECT_EQ("cover 0 loop 0 ready 1 asked ", GuardText("State"));
}

TEST_F(TownGuardTest, AResumeKeepsTheSessionAliveOrLeavesForTheStartWhenItExpired)
{
    ASSERT_NO_FATAL_FAILURE(StartedGuard());
    Login(21599);
    EXPECT_EQ("scenes  commands  busy False input True saves 0", GuardText("Pause")) << "a pause does nothing";
    EXPECT_EQ("scenes  commands 12 busy True input True saves 0", GuardText("Resume"))
        << "one second before the session ends: a keep-alive";
    EXPECT_EQ("scenes  commands 12 busy True input True saves 0", GuardText("Resume"))
        << "a second resume while it runs sends nothing";

    Login(21600);
    EXPECT_EQ("scenes Start commands  busy False input False saves 1", GuardText("Resume"))
        << "an expired session: input off, saved, the queue restarted (the keep-alive dropped), the start scene";
}

TEST_F(TownGuardTest, EachLevelUpIsReportedAndShown)
{
    ASSERT_NO_FATAL_FAILURE(StartedGuard());
    int levels = 2;
    Guard("LevelUp", { &levels });
    EXPECT_EQ("", GuardText("Scenes"));
    EXPECT_EQ("", Text("Commands")) << "a second passes before the report";
    FrameOf(0.6);
    FrameOf(0.6);
    EXPECT_EQ("26 | 26", Text("Commands")) << "both level-ups report";
    EXPECT_EQ("", GuardText("Scenes"));
    FrameOf(0.6);
    FrameOf(0.6);
    EXPECT_EQ("LevelUp,LevelUp", GuardText("Scenes"));
    EXPECT_EQ("26 | 26", Text("Commands"));
}

TEST_F(TownGuardTest, TheTownCollidersAreSwitchedOffAtEveryDepth)
{
    bool withTown = true;
    EXPECT_EQ("off,off", GuardText("DisableColliders", { &withTown }));
    withTown = false;
    EXPECT_EQ("on,on", GuardText("DisableColliders", { &withTown })) << "another object keeps its colliders";
}
