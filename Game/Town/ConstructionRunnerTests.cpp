// The completion of constructions finished while away, hosted: TownRunnerProbe's town with a
// UI camera, a popup template, the hub and the effects; the commands read back from the queue.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    // The packed cell of area 1: (1 << 24) | (x << 12) | y.
    std::string PackedCell(int x, int y) { return std::to_string((1 << 24) | (x << 12) | y); }

    class ConstructionRunnerTest : public StartedTownTest
    {
    protected:
        // The reset is left out when the base set-up skipped or failed.
        void SetUp() override
        {
            StartedTownTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Runner("Reset");
            // The hub's entry runs before the case opens its screens, as in the town.
            Frame();
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Runner("Drop");
            StartedTownTest::TearDown();
        }

        // Goes to TownRunnerProbe by name, while the plain Call and Text used beside it go to the
        // fixture's own probe.
        static MonoObject* Runner(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownRunnerProbe", method, std::move(arguments));
        }
        static std::string RunnerText(const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(Runner(method, std::move(arguments)));
        }
        static bool RunnerFlag(const char* method)
        {
            return FlagOf(Runner(method));
        }
        static int RunnerInt(const char* method)
        {
            return IntOf(Runner(method));
        }
        static void Construction(int id, int category, int x, int y) { Runner("Construction", { &id, &category, &x, &y }); }
        // Frames until the queue holds the given number of commands; false when the limit passes.
        bool FramesUntilCommands(size_t count, int limit = 400)
        {
            // The count is read before each frame, so a queue that is already long enough costs
            // none. The check after the loop covers the commands sent in the last allowed frame.
            for (int i = 0; i < limit; i++)
            {
                if (CommandCount() >= count)
                    return true;
                Frame();
            }
            return CommandCount() >= count;
        }
        static size_t CommandCount()
        {
            std::string all = Text("Commands");
            if (all.empty())
                return 0;
            // Commands are joined by " | ", so there is one more of them than separators: two
            // commands hold one separator. The empty text is handled before, as it would otherwise
            // count as one.
            size_t n = 1;
            for (size_t at = all.find(" | "); at != std::string::npos; at = all.find(" | ", at + 1))
                n++;
            return n;
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
    };
}

TEST_F(ConstructionRunnerTest, ObjectsAreCompletedOneByOneEachAfterThePreviousPopupClosed)
{
    Construction(80, 0, 1, 1);
    Construction(81, 4, 2, 2);
    Construction(82, 3, 3, 3);
    Call("Build");
    // Each entry reads id@x,y:state. All three start in state 2, and completion takes them to
    // different states by category: 3 for category 0, 5 for category 4 and 0 for category 3.
    ASSERT_EQ("80@1,1:2 81@2,2:2 82@3,3:2", Text("Objects"));
    ASSERT_EQ(3, RunnerInt("Start"));
    EXPECT_FALSE(RunnerFlag("InputOn")) << "input goes off as the runner wakes";

    ASSERT_TRUE(FramesUntilCommands(1));
    // The third field is the packed cell; for (1, 1) it is 16777216 + 4096 + 1 = 16781313.
    EXPECT_EQ("42 80 " + PackedCell(1, 1) + " 0", Text("Commands"));
    EXPECT_EQ("80@1,1:3 81@2,2:2 82@3,3:2", Text("Objects"));
    EXPECT_EQ("1", RunnerText("Effects"));
    EXPECT_EQ(0u, RunnerText("Popups").find("shown/open | ")) << RunnerText("Popups");

    // Nothing moves on while the popup is open.
    Frames(300);
    EXPECT_EQ(1u, CommandCount());
    EXPECT_FALSE(RunnerFlag("InputOn"));

    // Closing the popup is the only thing that lets the runner go on, so each further command has
    // to be preceded by one close.
    Runner("ClosePopup");
    ASSERT_TRUE(FramesUntilCommands(2));
    EXPECT_EQ("80@1,1:3 81@2,2:5 82@3,3:2", Text("Objects"));
    Runner("ClosePopup");
    ASSERT_TRUE(FramesUntilCommands(3));
    EXPECT_EQ("42 80 " + PackedCell(1, 1) + " 0 | 42 81 " + PackedCell(2, 2) + " 0 | 42 82 " + PackedCell(3, 3) + " 0", Text("Commands"));
    EXPECT_EQ("80@1,1:3 81@2,2:5 82@3,3:0", Text("Objects"));
    EXPECT_EQ("1,1,1", RunnerText("Effects"));
    EXPECT_FALSE(RunnerFlag("InputOn"));
    EXPECT_EQ("", RunnerText("Menus"));

    Runner("ClosePopup");
    Frames(3);
    EXPECT_TRUE(RunnerFlag("RunnerGone"));
    EXPECT_TRUE(RunnerFlag("InputOn"));
    EXPECT_EQ("MenuState", RunnerText("Menus")) << "the hub refreshes once at the end";
    EXPECT_EQ(3u, CommandCount());
}

TEST_F(ConstructionRunnerTest, TheCameraStopsAtTheClampedPositionAndADestroyedObjectIsSkipped)
{
    Construction(80, 0, 199, 199);
    Construction(81, 0, 2, 2);
    Call("Build");
    ASSERT_EQ(2, RunnerInt("Start"));
    int x = 2, y = 2;
    // The object is destroyed after the start has counted it, so the runner meets an entry whose
    // object is gone.
    Runner("DestroyAt", { &x, &y });

    ASSERT_TRUE(FramesUntilCommands(1));
    x = 199;
    y = 199;
    const std::string goal = RunnerText("GoalFor", { &x, &y });
    // Makes sure that the clamp really acts on this cell; if the goal equalled the object's
    // position, the comparison below would say nothing about it.
    EXPECT_NE(RunnerText("ObjectAt", { &x, &y }), goal) << "an object at the edge lies beyond the camera's reach";
    // Read while the popup is still open, when the camera has finished its glide and the runner is
    // waiting.
    const std::string at = RunnerText("CameraAt");
    // The glide ends within a tenth of a unit of its goal (its last step is below 0.01).
    auto coordinates = [](const std::string& text) {
        size_t comma = text.find(',');
        return std::make_pair(std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1)));
    };
    EXPECT_NEAR(coordinates(goal).first, coordinates(at).first, 0.15) << at << " vs " << goal;
    EXPECT_NEAR(coordinates(goal).second, coordinates(at).second, 0.15) << at << " vs " << goal;

    Runner("ClosePopup");
    Frames(400);
    EXPECT_TRUE(RunnerFlag("RunnerGone"));
    EXPECT_EQ("42 80 " + PackedCell(199, 199) + " 0", Text("Commands")) << "the destroyed one sends nothing";
    EXPECT_EQ("MenuState", RunnerText("Menus"));
}

TEST_F(ConstructionRunnerTest, TheHubOpensThePendingListOnlyWhenConstructionsWait)
{
    EXPECT_EQ("False 0 0 menu:True ui:True town:True", RunnerText("PendingList")) << "nothing finished: nothing opens";
    Construction(80, 0, 1, 1);
    Construction(81, 4, 2, 2);
    Call("Build");
    EXPECT_EQ("True 1 2 menu:False ui:False town:False", RunnerText("PendingList"));
}

TEST_F(ConstructionRunnerTest, TheNoticeKeysAreMadeWhenMissingAndTheDayRollsOnlyOnANewDay)
{
    int none = 0;
    // The first number is the choice, -1 to show the page and 1 once it is suppressed. The second
    // is the stored day's time, counted from the clock at the start of the case.
    EXPECT_EQ("-1 0", RunnerText("NewHub", { &none })) << "show the page, today from the server's clock";
    Runner("Suppress");
    EXPECT_EQ("1 0", RunnerText("Roll")) << "the same day keeps the choice";
    // Seconds from the server's clock to the next midnight nine hours ahead of it.
    int toMidnight = RunnerInt("ToNextDay");
    // With less than two seconds left the first advance would be zero or negative, and there would
    // be no moment just before midnight to test.
    ASSERT_GT(toMidnight, 1);
    // The advances add up. With 3600 seconds to midnight the first goes to 3599, where the day
    // must not roll yet, and the second adds the one second that makes it roll.
    int short_of = toMidnight - 1;
    Runner("Advance", { &short_of });
    EXPECT_EQ("1 0", RunnerText("Roll"));
    int one = 1;
    Runner("Advance", { &one });
    EXPECT_EQ("-1 " + std::to_string(toMidnight), RunnerText("Roll")) << "a new day shows the page again";
    // Rolling again at the same moment has to change nothing, neither the choice nor the stored
    // time.
    EXPECT_EQ("-1 " + std::to_string(toMidnight), RunnerText("Roll"));
}
