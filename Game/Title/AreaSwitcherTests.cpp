// The area switcher and the animated area change, hosted: the panels' looks, what a tap on each
// does (27, 28 and 29 against the loopback server), and the change across the scenes on the
// fixed game clock.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Tests/Support/GameSessionTestFixture.h"

namespace AreaSwitcherTests
{
    // The probe holds the player's status and the game clock, while purchases travel to the
    // loopback server as real requests. Tests therefore check local effects a frame after a tap,
    // but wait with FramesUntil for anything the server has to receive.
    class AreaSwitcherTest : public GameSessionTest
    {
    protected:
        void SetUp() override
        {
            GameSessionTest::SetUp();
            // A skip or fatal failure in the base only returns from the base's SetUp, so it has to
            // be checked here before the probe is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("AreaChangeProbe", "Reset");
            Scenario(nlohmann::json::array());
        }
        void TearDown() override
        {
            // TearDown also runs after a SetUp that failed, when the probe image may not be
            // loaded. The base comes last because the lines before it still use what it set up.
            if (ProbeImage() != nullptr)
                Probe("AreaChangeProbe", "Drop");
            StopRoutinesAndDestroy({ "AreaChangeTestRoot", "Changer" });
            GameSessionTest::TearDown();
        }
        // Bit n - 1 of the mask opens area n: 0x1 is area 1, 0x2 area 2 and 0x4 area 3. Area 0 has
        // no bit and is open without one. The last two values are the balances of the first and
        // the second currency.
        void Status(int level, int mask, int building, int start, int end, int a, int b)
        {
            Probe("AreaChangeProbe", "SetStatus", { &level, &mask, &building, &start, &end, &a, &b });
        }
        // A row reads area, price in the second currency, price in the first, required level and
        // build seconds, with semicolons between rows. "2,0,300,3,60" is area 2 for 300 of the
        // first currency, from level 3, built in 60 s.
        void Switcher(const char* rows, int mode = 0)
        {
            Probe("AreaChangeProbe", "MakeSwitcher", { String(rows), &mode });
            // The opening makes the panels one frame after the start.
            for (int i = 0; i < 3; i++)
                Frame(0.02);
        }
        std::string Look(int area) { return ProbeText("AreaChangeProbe", "Look", { &area }); }
        void Tap(int area, bool drag = false)
        {
            MonoBoolean d = drag ? 1 : 0;
            Probe("AreaChangeProbe", "Tap", { &area, &d });
        }
        std::string Dialog() { return ProbeText("DialogProbe", "Latest"); }
        // A static member because the dialog's answer is passed by address; every test that
        // confirms a purchase shares it.
        static inline MonoBoolean s_Yes = 1;
        std::string Change() { return ProbeText("AreaChangeProbe", "Change"); }
        int Now() { return std::stoi(ProbeText("AreaChangeProbe", "Now")); }
        // From area 0 to area 1, where something stands: through the transition to the town.
        bool SwitchToPlacedArea()
        {
            Status(5, 0x1, 0, 0, 0, 0, 0);
            int one = 1;
            Probe("AreaChangeProbe", "AddPlaced", { &one });
            MonoBoolean direct = 0;
            Probe("AreaChangeProbe", "SwitchArea", { &one, &direct });
            const bool changed = FramesUntil([&]() { return Change().find("scenes=AreaChangeScene") != std::string::npos; }, 10.0);
            // The ASSERT macros need a function returning void, so this only records the failure
            // and hands the result back for the caller's ASSERT_TRUE to stop the test.
            EXPECT_TRUE(changed) << Change();
            return changed;
        }
        std::string Taken(std::string& all)
        {
            // ReceivedCommands gives what arrived since the last call, so the pieces are gathered
            // in the caller's string. The comma is added only between two non-empty parts: "" and
            // "28" give "28", then "27" gives "28,27", and polls that bring nothing change
            // nothing.
            const std::string taken = ReceivedCommands();
            all += (all.empty() || taken.empty() ? "" : ",") + taken;
            return all;
        }
    };

    // Area 1 buyable for 5 of the second currency, area 2 for 300 of the first, area 3 from level 20.
    const char* kRows = "1,5,0,3,3725;2,0,300,3,60;3,0,10,20,0";
}

using namespace AreaSwitcherTests;

TEST_F(AreaSwitcherTest, EachPanelShowsItsLook)
{
    Status(5, 0, 0, 0, 0, 1000, 50);
    Switcher(kRows);
    EXPECT_EQ("state=4 marker=on lock=off prices=off iconA=on iconB=on extra=off picture=area_picture_01 price= duration= level= effects=0", Look(0));
    // 3725 s is 3600 + 120 + 5, hence 1h2m5s. State 2 is an area that can be bought, and the icon
    // left on is that of the currency it costs.
    EXPECT_EQ("state=2 marker=off lock=on prices=off iconA=off iconB=on extra=off picture=area_picture_02 price=5 duration=1h2m5s level= effects=0", Look(1));
    EXPECT_EQ("state=2 marker=off lock=on prices=off iconA=on iconB=off extra=off picture=area_picture_03 price=300 duration=1m level= effects=0", Look(2));
    EXPECT_EQ("state=1 marker=off lock=off prices=on iconA=on iconB=on extra=off picture=area_picture_04(off) price= duration= level=area_required_level effects=0", Look(3));
}

TEST_F(AreaSwitcherTest, AVisitedTownListsOnlyTheVisitedPlayersOpenAreasAllOpen)
{
    // The player's own mask is 0 and the level 1, so nothing here could open area 3, which needs
    // level 20. Its state 4 can only come from the visited mask, where 0x4 is bit 2.
    Status(1, 0, 0, 0, 0, 0, 0);
    Probe("AreaChangeProbe", "SetScene", { String("FriendTownScene") });
    int mask = 0x4;
    Probe("AreaChangeProbe", "SetVisitedStatus", { &mask });
    Switcher(kRows);
    EXPECT_EQ(0u, Look(0).find("state=4"));
    // A dash means that no panel exists for the area, as opposed to one that is shown locked.
    EXPECT_EQ("-", Look(1));
    EXPECT_EQ("-", Look(2));
    EXPECT_EQ(0u, Look(3).find("state=4"));
}

TEST_F(AreaSwitcherTest, ATapActsOnlyWithoutADragAndEachRefusalHasItsMessage)
{
    struct Case
    {
        // The cases sit right at the limits: 4 of the second currency against a price of 5, and
        // 299 of the first against 300. The last case meets every condition and gets the question.
        int level, building, a, b, area;
        const char* dialog;
    } cases[] = {
        { 5, 0, 1000, 50, 3, "Message:area_level_needed" },
        // Another area building: one at a time, even with the money.
        { 5, 2, 1000, 50, 1, "Message:area_one_at_a_time" },
        { 5, 0, 1000, 4, 1, "Message:area_short_b" },
        { 5, 0, 299, 50, 2, "Message:area_short_a" },
        { 5, 0, 1000, 50, 1, "Confirm:area_build_confirm" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        Probe("AreaChangeProbe", "Reset");
        Status(c.level, 0, 0, 0, 0, c.a, c.b);
        int seconds = 1000, building = c.building;
        if (building != 0)
            Probe("AreaChangeProbe", "SetBuilding", { &building, &seconds });
        Switcher(kRows);
        Tap(c.area, true);
        EXPECT_EQ("<none>", Dialog());
        Tap(c.area);
        EXPECT_EQ(c.dialog, Dialog());
    }
    // The confirmation was opened but not answered, so even the affordable case has sent nothing.
    EXPECT_EQ("", ReceivedCommands());
}

TEST_F(AreaSwitcherTest, ABoughtAreaBuildsAndTheFirstRefreshAfterItsEndCompletesItOnce)
{
    Status(5, 0, 0, 0, 0, 1000, 50);
    Switcher("1,5,0,3,120;2,0,300,3,60");
    // Read before the tap, so the exact start and end below hold only while the clock stands
    // still. Frames do not move it; AdvanceClock does.
    const int start = Now();
    Tap(1);
    Probe("DialogProbe", "Answer", { &(s_Yes) });
    Frame(0.02);
    // The price is taken and the building started one frame after the answer, before the server's
    // reply is waited for: 50 - 5 = 45 of the second currency, and an end 120 s after the start.
    EXPECT_EQ("mask=0 building=1 start=" + std::to_string(start) + " end=" + std::to_string(start + 120) + " a=1000 b=45",
              ProbeText("AreaChangeProbe", "Status"));
    EXPECT_EQ(0u, Look(1).find("state=3 marker=off lock=on prices=off iconA=off iconB=off")) << Look(1);
    std::string sent;
    ASSERT_TRUE(FramesUntil([&]() { return Taken(sent) == "28"; }, 10.0)) << sent;
    // Area 2 is paid in the first currency: 27.
    Probe("AreaChangeProbe", "Reset");
    Status(5, 0, 0, 0, 0, 1000, 50);
    Switcher("2,0,300,3,60");
    Tap(2);
    Probe("DialogProbe", "Answer", { &(s_Yes) });
    // The string still holds the 28 of the first purchase, so the full expected text is "28,27".
    ASSERT_TRUE(FramesUntil([&]() { return Taken(sent) == "28,27"; }, 10.0)) << sent;
    EXPECT_EQ(0u, ProbeText("AreaChangeProbe", "Status").find("mask=0 building=2")) << ProbeText("AreaChangeProbe", "Status");
    EXPECT_NE(std::string::npos, ProbeText("AreaChangeProbe", "Status").find("a=700 b=50"));
    // Exactly the build time of area 2: reaching the end second is enough to complete it.
    int later = 60;
    Probe("AreaChangeProbe", "AdvanceClock", { &later });
    Frame(0.02);
    EXPECT_EQ("False", ProbeText("StartupProbe", "InputEnabled"));
    // Completing sets bit 1 for area 2, giving mask 2, and frees the building slot. Input stays
    // off until the effect has run.
    EXPECT_EQ(0u, ProbeText("AreaChangeProbe", "Status").find("mask=2 building=0")) << ProbeText("AreaChangeProbe", "Status");
    int two = 2;
    EXPECT_EQ("-10 180", ProbeText("AreaChangeProbe", "EffectPose", { &two }));
    for (int i = 0; i < 5; i++)
        Frame(0.02);
    EXPECT_EQ(0u, Look(2).find("state=4")) << Look(2);
    EXPECT_NE(std::string::npos, Look(2).find("effects=1")) << Look(2);
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("StartupProbe", "InputEnabled") == "True"; }, 10.0));
    // These extra frames give a second completion the chance to show itself. The comparison with
    // "29" below then fails if the command was sent twice.
    for (int i = 0; i < 10; i++)
        Frame(0.02);
    const std::vector<nlohmann::json> requests = ReceivedRequests();
    ASSERT_EQ("29", Commands(requests));
    EXPECT_EQ(2, requests[0]["values"]["timer_id"].get<int>());
    EXPECT_EQ(start + 60, requests[0]["values"]["time"].get<int>());
    m_Game.ExpectNoViolations();
}

// An area's price below 0 charges nothing; the purchase is sent as for any other.
TEST_F(AreaSwitcherTest, ANegativeAreaPriceChargesNothing)
{
    Status(5, 0, 0, 0, 0, 1000, 50);
    Switcher("2,0,-300,3,60");
    Tap(2);
    Probe("DialogProbe", "Answer", { &(s_Yes) });
    std::string sent;
    ASSERT_TRUE(FramesUntil([&]() { return Taken(sent) == "27"; }, 10.0)) << sent;
    // Subtracting -300 would raise the balance to 1300; it has to stay at 1000.
    EXPECT_NE(std::string::npos, ProbeText("AreaChangeProbe", "Status").find("a=1000 b=50")) << ProbeText("AreaChangeProbe", "Status");
}

TEST_F(AreaSwitcherTest, AnOpenAreaSwitchesTheTownAndClosingGivesTheCameraBack)
{
    Status(5, 0x1, 0, 0, 0, 1000, 50);
    int one = 1;
    Probe("AreaChangeProbe", "AddPlaced", { &one });
    Switcher(kRows, 1);
    Tap(0);
    // The shown area: the switch flag is set, nothing else happens.
    EXPECT_EQ("area=0 input=True direct=True next=AreaChangeScene from=0 to=0 scenes=", Change());
    Tap(1);
    // The area and the target scene change at once and input is locked, but the list of loaded
    // scenes is still empty because the load waits for the fade.
    EXPECT_EQ(0u, Change().find("area=1 input=False direct=True next=Town from=0 to=1 scenes=")) << Change();
    // Mode 1 loads the town itself after the fade, not the transition.
    ASSERT_TRUE(FramesUntil([&]() { return Change().find("scenes=Town") != std::string::npos; }, 10.0)) << Change();
    Probe("AreaChangeProbe", "CloseSwitcher");
    Frame(0.02);
    EXPECT_EQ("closed=1 switcher=False camera=True", ProbeText("AreaChangeProbe", "Closed"));
}

TEST_F(AreaSwitcherTest, AnAreaWithNothingPlacedIsEnteredThroughTheEntrySceneByWayOfTheTransition)
{
    // Mask 0x3 opens areas 1 and 2, yet something is placed in area 1 alone. That difference
    // decides which scene follows the transition.
    Status(5, 0x3, 0, 0, 0, 0, 0);
    int one = 1;
    Probe("AreaChangeProbe", "AddPlaced", { &one });
    const struct
    {
        int area;
        const char* next;
    } cases[] = { { 2, "SceneEntryScene" }, { 1, "Town" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.next);
        // Both rounds expect from=0, so the second depends on this reset to undo the switch to
        // area 2 made by the first. The object in area 1 is then placed again.
        Probe("AreaChangeProbe", "Reset");
        Probe("AreaChangeProbe", "AddPlaced", { &one });
        int area = c.area;
        MonoBoolean direct = 0;
        Probe("AreaChangeProbe", "SwitchArea", { &area, &direct });
        ASSERT_TRUE(FramesUntil([&]() { return Change().find("scenes=AreaChangeScene") != std::string::npos; }, 10.0)) << Change();
        EXPECT_NE(std::string::npos, Change().find(std::string("next=") + c.next + " from=0 to=" + std::to_string(c.area))) << Change();
    }
}

TEST_F(AreaSwitcherTest, TwoSkipsFadeOnceAndChangeOnceWithTheEntryModeOfAnAreaChange)
{
    ASSERT_TRUE(SwitchToPlacedArea());
    Probe("AreaChangeProbe", "Skip");
    Probe("AreaChangeProbe", "Skip");
    // 40 frames of 0.02 s are 0.8 s of game time, far less than the 12.2 s of an unskipped
    // transition, so arriving in the town proves that the skip worked.
    for (int i = 0; i < 40; i++)
        Frame(0.02);
    EXPECT_NE(std::string::npos, Change().find("scenes=AreaChangeScene,Town")) << Change();
    EXPECT_EQ("entry_mode=1", ProbeText("AreaChangeProbe", "PassedArgument"));
}

TEST_F(AreaSwitcherTest, AnUnskippedTransitionStagesForTwelvePointTwoSecondsThenEntersTheTarget)
{
    ASSERT_TRUE(SwitchToPlacedArea());
    // The changer as the transition scene holds it, without models to load: its slots stay empty
    // and the staging goes on.
    Probe("AreaChangeProbe", "MakeChanger");
    // Read after the changer was made, so the time spent on reaching the transition scene is not
    // counted.
    const double began = std::stod(ProbeText("AreaChangeProbe", "Time"));
    ASSERT_TRUE(FramesUntil([&]() { return Change().find("scenes=AreaChangeScene,Town") != std::string::npos; }, 30.0, 0.05)) << Change();
    const double staged = std::stod(ProbeText("AreaChangeProbe", "Time")) - began;
    // 12.2 s of waits and fades, give or take the frames (of 0.05 s) a fade ends on.
    EXPECT_GE(staged, 12.1);
    // The upper limit leaves 0.5 s above 12.2, which is ten frames of 0.05 s for fades that end a
    // little late.
    EXPECT_LT(staged, 12.7);
    EXPECT_EQ("entry_mode=1", ProbeText("AreaChangeProbe", "PassedArgument"));
    // A skip after the change starts nothing more.
    Probe("AreaChangeProbe", "Skip");
    for (int i = 0; i < 20; i++)
        Frame(0.05);
    EXPECT_NE(std::string::npos, Change().find("scenes=AreaChangeScene,Town")) << Change();
    // Scene names are joined by commas, so "Town," can appear only if another scene was loaded
    // after the town.
    EXPECT_EQ(std::string::npos, Change().find("Town,")) << Change();
}
