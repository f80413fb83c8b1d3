// The status bar, the area selector and the visited town's panel, hosted: what they show from
// the records, how they follow the change events and the placed objects, and where their
// buttons lead (the random visit against the loopback protocol server).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Tests/Support/GameSessionTestFixture.h"

namespace TownStripsTests
{
    // Each test drives one managed probe class by method name and reads its state back as a single
    // line of text, so one comparison covers every value at once. Value arguments go in as
    // addresses, strings as managed strings.
    class TownStripsTest : public GameSessionTest
    {
    protected:
        void SetUp() override
        {
            GameSessionTest::SetUp();
            // A skip or a fatal failure in the base SetUp only returns to here, so without this
            // check the probe would be called on a host that may not have started.
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("TownStripsProbe", "Reset");
        }
        void TearDown() override
        {
            // GoogleTest runs TearDown even after a skipped or failed SetUp, when there may be no
            // probe image to call into.
            if (ProbeImage() != nullptr)
                Probe("TownStripsProbe", "Drop");
            StopRoutinesAndDestroy({ "TownStripsTestRoot" });
            GameSessionTest::TearDown();
        }
        static std::string Strips(const char* method) { return ProbeText("TownStripsProbe", method); }
        void Status(const char* name, int level, int exp, int levelExp, int next, int a, int b)
        {
            Probe("TownStripsProbe", "SetStatus", { String(name), &level, &exp, &levelExp, &next, &a, &b });
        }
        void AddCounts(int a, int b, int exp) { Probe("TownStripsProbe", "AddCounts", { &a, &b, &exp }); }
        void Visited(int id, const char* name, int level, int relation, bool gifted, int exp, int levelExp, int next)
        {
            // The managed side reads the flag through a pointer, so the C++ bool is first turned
            // into a MonoBoolean of 0 or 1.
            MonoBoolean g = gifted ? 1 : 0;
            Probe("TownStripsProbe", "SetVisited", { &id, String(name), &level, &relation, &g, &exp, &levelExp, &next });
        }
        // Bit n of the mask opens area n + 1, so 0x5 opens areas 1 and 3; area 0 has no bit. The
        // flag chooses between the visited player's record and the own one.
        void OpenAreas(int mask, bool visited)
        {
            MonoBoolean v = visited ? 1 : 0;
            Probe("TownStripsProbe", "SetOpenAreas", { &mask, &v });
        }
        std::string Dialog() { return ProbeText("DialogProbe", "Latest"); }
        static inline MonoBoolean s_Off = 0;
    };
}

using namespace TownStripsTests;

TEST_F(TownStripsTest, TheStatusBarFollowsTheEventsOnlyWhileEnabledAndLetsGoOfThemWhenDestroyed)
{
    // Taken before the bar exists, so that the last line can prove the bar left no handler behind.
    const std::string before = Strips("Subscribers");
    // 20 of the 20 points between 10 and 30 are earned: the bar is full, but the text stops at
    // 99%.
    Status("Ann", 3, 30, 10, 30, 100, 5);
    Probe("TownStripsProbe", "MakeBar");
    Frame(0.02);
    EXPECT_EQ("name=Ann level=3 exp=99% bar=1 a=100 b=5", Strips("Bar"));
    AddCounts(5, 2, 0);
    EXPECT_EQ("name=Ann level=3 exp=99% bar=1 a=105 b=7", Strips("Bar"));

    // A change while disabled stays unseen until the next event of its kind.
    MonoBoolean off = 0, on = 1;
    Probe("TownStripsProbe", "SetBarEnabled", { &off });
    // The record goes to 112 while the bar keeps 105. The next call changes only b, so a stays old
    // on the bar; the one after adds 1 and shows 113, the missed 7 included.
    AddCounts(7, 0, 0);
    Probe("TownStripsProbe", "SetBarEnabled", { &on });
    AddCounts(0, 1, 0);
    EXPECT_EQ("name=Ann level=3 exp=99% bar=1 a=105 b=8", Strips("Bar"));
    AddCounts(1, 0, 0);
    EXPECT_EQ("name=Ann level=3 exp=99% bar=1 a=113 b=8", Strips("Bar"));

    // At the highest level the span is empty: no bar, the maximum-level text.
    Status("Ann", 9, 500, 400, 400, 113, 8);
    // Only the experience event is raised, which is why the level stays at 3 although the record
    // now says 9.
    Probe("TownStripsProbe", "RaiseExpChanged");
    EXPECT_EQ("name=Ann level=3 exp=MAX bar=0 a=113 b=8", Strips("Bar"));

    const std::string subscribed = Strips("Subscribers");
    // Without this the comparison after DestroyBar would also pass for a bar that never
    // subscribed.
    EXPECT_NE(before, subscribed);
    Probe("TownStripsProbe", "DestroyBar");
    EXPECT_EQ(before, Strips("Subscribers"));
}

TEST_F(TownStripsTest, TheSelectorShowsTheOpenedAreasAndTheShownOne)
{
    int buttons = 5;
    Probe("TownStripsProbe", "MakeSelector", { &buttons });
    // A dash stands for a button without an opened area, and _on marks the area shown. The shown
    // area has its button even when its bit is not set: mask 0x5 with area 2 current still gives
    // area_02_on.
    struct Case
    {
        int mask, current;
        const char* shown;
    } cases[] = {
        { 0, 0, "hidden" },
        { 0, 2, "hidden" },
        { 0x5, 0, "area_00_on area_01 - area_03 -" },
        { 0x5, 2, "area_00 area_01 area_02_on area_03 -" },
        { 0x1, 1, "area_00 area_01_on - - -" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        OpenAreas(c.mask, false);
        int current = c.current;
        Probe("TownStripsProbe", "SetCurrentArea", { &current });
        Probe("TownStripsProbe", "RefreshSelector");
        EXPECT_EQ(c.shown, Strips("Selector"));
    }
}

TEST_F(TownStripsTest, AnAreaWhereSomethingBecomesReadyLightsItsNoticeButTheShownAreaNever)
{
    // The last two are seconds from now until an object is ready; -1 means it was ready a second
    // ago.
    int buttons = 3, area0 = 0, area2 = 2, soon = 2, ready = -1;
    Probe("TownStripsProbe", "MakeSelector", { &buttons });
    OpenAreas(0x3, false);
    // Something in the shown area is ready; in area 2 an object runs for two more seconds,
    // behind ten that are not of the area.
    Probe("TownStripsProbe", "AddRunning", { &area0, &ready });
    for (int i = 0; i < 10; i++)
        Probe("TownStripsProbe", "AddRunning", { &area0, &soon });
    Probe("TownStripsProbe", "AddRunning", { &area2, &soon });
    Probe("TownStripsProbe", "RefreshSelector");
    EXPECT_EQ("area_00_on area_01 area_02", Strips("Selector"));
    // 20 frames are 0.4 s, enough to look at all twelve records but short of the two seconds, so
    // area 2 must stay unlit.
    for (int i = 0; i < 20; i++)
        Frame(0.02);
    EXPECT_EQ("area_00_on area_01 area_02", Strips("Selector"));
    int later = 3;
    // Three seconds on the clock take the object past its two without the test waiting for them.
    Probe("TownStripsProbe", "AdvanceClock", { &later });
    // Two records a frame: the twelfth is seen within a few frames.
    int frames = 0;
    // The condition also gives up after twelve checks, twice the six frames that twelve records
    // need. The comparison below then fails with the text actually shown.
    EXPECT_TRUE(FramesUntil([&]() { return Strips("Selector") == "area_00_on area_01 area_02!" || ++frames > 12; }, 10.0));
    EXPECT_EQ("area_00_on area_01 area_02!", Strips("Selector"));
}

TEST_F(TownStripsTest, AVisitedTownFollowsTheVisitedPlayersAreasAndShowsNoNotices)
{
    int buttons = 4, area3 = 3, ready = -1;
    Probe("TownStripsProbe", "MakeSelector", { &buttons });
    Probe("TownStripsProbe", "SetScene", { String("FriendTownScene") });
    // The two records open different areas, 1 for the own player and 3 for the visited one, so the
    // buttons tell which record was read.
    OpenAreas(0x1, false);
    OpenAreas(0x4, true);
    Probe("TownStripsProbe", "AddRunning", { &area3, &ready });
    Probe("TownStripsProbe", "RefreshSelector");
    for (int i = 0; i < 10; i++)
        Frame(0.02);
    EXPECT_EQ("area_00_on - - area_03", Strips("Selector"));
    // The same records in the own town light area 3... which the own record keeps shut.
    Probe("TownStripsProbe", "SetScene", { String("MyTownScene") });
    OpenAreas(0x5, false);
    Probe("TownStripsProbe", "RefreshSelector");
    EXPECT_EQ("area_00_on area_01 - area_03!", Strips("Selector"));
}

TEST_F(TownStripsTest, ClickingTheShownAreaDoesNothingAndAnotherSwitchesTheTown)
{
    int buttons = 2, zero = 0, one = 1;
    Probe("TownStripsProbe", "MakeSelector", { &buttons });
    OpenAreas(0x1, false);
    Probe("TownStripsProbe", "RefreshSelector");
    Probe("TownStripsProbe", "ClickArea", { &zero });
    EXPECT_EQ("0 input=True scenes=", Strips("Area"));
    Probe("TownStripsProbe", "ClickArea", { &one });
    // The area changes and input is blocked at once, while no scene has been asked for yet.
    EXPECT_EQ("1 input=False scenes=", Strips("Area"));
    // The change goes on after its fade, through the transition scene.
    EXPECT_TRUE(FramesUntil([&]() { return Strips("Area") == "1 input=False scenes=AreaChangeScene"; }, 10.0)) << Strips("Area");
}

TEST_F(TownStripsTest, ThePanelShowsTheVisitedPlayerAndTheActionOfTheRelation)
{
    // The bar is (exp - levelExp) / (next - levelExp): 20 between 10 and 30 gives 0.5. Past the
    // end, as with 40, it stops at 0.99, and an empty span such as 30 to 30 gives MAX with no bar.
    struct Case
    {
        int relation;
        bool gifted;
        int exp, levelExp, next;
        const char* shown;
        bool marked;
    } cases[] = {
        { 3, true, 20, 10, 30, "name=Bea level=12 exp=50% bar=0.5 action=OnThirdAction sprite=friend_action_friend gift=friend_gift_done", true },
        { 1, false, 40, 10, 30, "name=Bea level=12 exp=99% bar=0.99 action=OnRequestAction sprite=friend_action_request gift=", false },
        { 2, false, 30, 30, 30, "name=Bea level=12 exp=MAX bar=0 action=OnSecondAction sprite=friend_action_pending gift=", false },
        { 0, false, 10, 10, 30, "name=Bea level=12 exp=0% bar=0 action=OnInfoAction sprite=friend_action_pending gift=", false },
    };
    int id = 77;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        Probe("TownStripsProbe", "Reset");
        Visited(id, "Bea", 12, c.relation, c.gifted, c.exp, c.levelExp, c.next);
        Probe("TownStripsProbe", "MakePanel");
        Frame(0.02);
        EXPECT_EQ(c.shown, Strips("Panel"));
        EXPECT_EQ(c.marked ? "True" : "False", ProbeText("TownStripsProbe", "Marked", { &id }));
    }
}

TEST_F(TownStripsTest, ARandomVisitPicksACandidateAndEntersTheDataSyncSceneWithTheReturnScene)
{
    // The ids run on from 5001, so the expected player is 5001 plus the index drawn. The braces
    // make arrays here, because nlohmann builds an object only when each element is a pair that
    // starts with a string.
    const nlohmann::json candidates = { 23, 0, { { 5001, "a", 0, 0 }, { 5002, "b", 0, 0 }, { 5003, "c", 0, 0 } } };
    Scenario({ { { "command", 82 }, { "records", { candidates } } } });
    Visited(77, "Bea", 12, 3, false, 0, 0, 10);
    Probe("TownStripsProbe", "MakePanel");
    Probe("TownStripsProbe", "SetReturnScene", { String("MyTownScene") });
    Frame(0.02);
    int seed = 1234, count = 3;
    // The same seed is set twice: first to learn which of three indexes comes up, then again so
    // that the button draws the same one.
    Probe("TownStripsProbe", "SeedRandom", { &seed });
    const int pick = std::stoi(ProbeText("TownStripsProbe", "Pick", { &count }));
    Probe("TownStripsProbe", "SeedRandom", { &seed });
    Probe("TownStripsProbe", "Press", { String("OnRandomVisitButton") });
    EXPECT_EQ("False", ProbeText("StartupProbe", "InputEnabled"));
    ASSERT_TRUE(FramesUntil([&]() { return Strips("Left").find("scenes=DataSyncScene") == 0; }, 30.0)) << Strips("Left");
    const std::vector<nlohmann::json> requests = ReceivedRequests();
    // Exactly one request is expected; the fatal check also keeps requests[0] from being read when
    // nothing arrived.
    ASSERT_EQ("82", Commands(requests));
    EXPECT_EQ(1, requests[0]["values"]["list_page"].get<int>());
    EXPECT_EQ("player=" + std::to_string(5001 + pick) + ";return=MyTownScene", Strips("PassedArgument"));
    m_Game.ExpectNoViolations();
}

TEST_F(TownStripsTest, ARandomVisitWithoutCandidatesShowsTheMessageAndItsCloseGivesInputBack)
{
    // The scenario answers the command without any records, which leaves nobody to pick.
    Scenario({ { { "command", 82 } } });
    Visited(77, "Bea", 12, 3, false, 0, 0, 10);
    Probe("TownStripsProbe", "MakePanel");
    Frame(0.02);
    Probe("TownStripsProbe", "Press", { String("OnRandomVisitButton") });
    ASSERT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }, 30.0));
    EXPECT_EQ("Message:friend_visit_error", Dialog());
    // Input is turned off by hand first, so the True below can only come from closing the message.
    Probe("TownStripsProbe", "SetInput", { &(s_Off) });
    Probe("DialogProbe", "Close");
    Frame(0.02);
    EXPECT_EQ("True", ProbeText("StartupProbe", "InputEnabled"));
    EXPECT_EQ("scenes= profiles=0 input=True", Strips("Left"));
    m_Game.ExpectNoViolations();
}

TEST_F(TownStripsTest, LeavingGoesToTheReturnSceneOrTheFriendsSceneAndEmptiesTheProfiles)
{
    const char* returns[][2] = { { "", "FriendScene" }, { "MyTownScene", "MyTownScene" } };
    for (const auto& r : returns)
    {
        SCOPED_TRACE(r[1]);
        Probe("TownStripsProbe", "Reset");
        Visited(77, "Bea", 12, 3, false, 0, 0, 10);
        Probe("TownStripsProbe", "MakePanel");
        Probe("TownStripsProbe", "SetReturnScene", { String(r[0]) });
        Probe("TownStripsProbe", "AddProfile");
        Frame(0.02);
        // Finding the text at position 0 is a prefix test; what follows the profile count is left
        // open.
        EXPECT_EQ(0u, Strips("Left").find("scenes= profiles=1"));
        Probe("TownStripsProbe", "Press", { String("OnLeaveButton") });
        // The space after the name keeps a longer scene name with the same beginning from
        // matching.
        ASSERT_TRUE(FramesUntil([&]() { return Strips("Left").find("scenes=" + std::string(r[1]) + " ") == 0; }, 10.0)) << Strips("Left");
        EXPECT_EQ(0u, Strips("Left").find("scenes=" + std::string(r[1]) + " profiles=0"));
    }
}
