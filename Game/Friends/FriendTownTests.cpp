// A visit's tap bonuses, the friend shop and the friend activity list, hosted: a map and master
// tables of the case's making, a text table of the case's texts, the server clock and the
// engine's seed fixed, a request queue the case answers.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    const char* kFriendTownTexts =
        "friend_shop_effect_7 = seven {0}\n"
        "friend_shop_effect_8 = eight {0}\n"
        "friend_shop_effect_9 = nine {0}\n"
        "friend_shop_short_b = need gems\n"
        "friend_shop_short_a = need coins\n"
        "friend_shop_question = buy for {0}?\n"
        "friend_shop_note_b = pays gems\n"
        "friend_shop_note_a = pays coins\n"
        "friend_shop_done = {0} thanks you\n"
        "friend_activity_who = by {0}\n"
        "friend_activity_tap = tapped\n"
        "friend_activity_count = {0} times\n"
        "friend_activity_action = befriended\n"
        "friend_activity_minutes = {0} min\n"
        "friend_activity_hours = {0} h\n"
        "friend_activity_days = {0} d\n";

    const int kTownAnswerOk = 0;
    const int kTownAnswerDropped = -1;

    class FriendTownTest : public GameLevelsProbeTest
    {
    protected:
        FriendTownTest() : GameLevelsProbeTest("FriendTownProbe") {}

        std::vector<void*> ResetArguments() override { return { LanguageAsset(kFriendTownTexts) }; }

        // Takes the probe back to its starting state in the middle of a test: 1000 a, 50 b, 0 c,
        // no experience and no requests. The cases set their rows, records and town again after
        // it.
        void Restart() { Call("Reset", ResetArguments()); }
        void Answer(int code) { Call("Answer", { &code }); }
        std::string Commands() { return Text("Commands"); }
        // Rows are separated by semicolons, with the fields id:b:a:exp:c:weight. "1:5:0:0:2:1" is
        // row 1, giving 5 b and 2 c at weight 1.
        void Bonuses(const char* spec) { Call("Bonuses", { String(spec) }); }
        void Town(bool withMarker)
        {
            MonoBoolean value = withMarker ? 1 : 0;
            Call("Town", { &value });
        }
        void Object(int x, int y, int category, int state) { Call("TownObject", { &x, &y, &category, &state }); }
        void Tap(int x, int y) { Call("Tap", { &x, &y }); }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        void Record(bool present, bool tapTaken)
        {
            MonoBoolean a = present ? 1 : 0, b = tapTaken ? 1 : 0;
            Call("TownRecord", { &a, &b });
        }
        std::string Latest() { return Dialog("Latest"); }
        std::string Dialog(const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(ProbeIn(GameProbes(), "DialogProbe", method, std::move(arguments)));
        }
        void CloseDialog() { Dialog("Close"); }
        void Confirm(bool yes)
        {
            MonoBoolean value = yes ? 1 : 0;
            Dialog("Answer", { &value });
        }
        // A "-" stands for a list without entries. Ages are seconds before the fixed clock, so the
        // smaller age is the newer entry.
        void Activity(const char* taps, const char* actions) { Call("Activity", { String(taps), String(actions) }); }
        void OpenActivity(bool withActionRow = true)
        {
            MonoBoolean value = withActionRow ? 1 : 0;
            Call("OpenActivity", { &value });
            Frame();
            Frame();
        }
    };
}

// The four objects try both tappable states, a wrong state and a wrong category. Markers are
// looked for two and then four frames after Begin: none at first, then one each on the first two
// objects. The second Begin must not add another set.
TEST_F(FriendTownTest, MarkersComeOnTheFourthFrameOnTappableObjectsOnly)
{
    Town(true);
    Object(100, 100, 4, 6);
    Object(102, 100, 4, 7);
    Object(104, 100, 4, 5);
    Object(106, 100, 3, 6);
    Frame();
    Call("Begin");
    Call("Begin");
    Frames(2);
    EXPECT_EQ("", Text("Markers")) << "three frames first";
    Frames(2);
    EXPECT_EQ("100,100 layer 9 at -1 idle; 102,100 layer 9 at -1 idle", Text("Markers")) << "one set however often Begin runs";

    // The friend's bonus already taken: no markers, and taps find nothing.
    Restart();
    Record(true, true);
    Town(true);
    Object(100, 100, 4, 6);
    Frame();
    Call("Begin");
    Frames(5);
    EXPECT_EQ("", Text("Markers"));
    Tap(100, 100);
    EXPECT_EQ("0", Text("Tapped"));
    EXPECT_EQ("", Commands());
}

TEST_F(FriendTownTest, ATapGrantsOneBonusPerObjectUntilTheListIsCleared)
{
    // With a single row of weight 1 the pick is certain: a goes from 1000 to 1010, experience from
    // 0 to 5, and the request ends in the row's id.
    Bonuses("31:0:10:5:0:1");
    Town(true);
    Object(100, 100, 4, 6);
    Object(102, 100, 4, 7);
    Frame();
    Call("Begin");
    Frames(4);
    Tap(100, 100);
    EXPECT_EQ("91 777 item 31", Commands());
    EXPECT_EQ("a 1010 b 50 c 0 exp 5", Text("Counters"));
    EXPECT_EQ("1", Text("Tapped"));
    EXPECT_EQ("102,100 layer 9 at -1 idle", Text("Markers")) << "the tapped marker left its object";
    EXPECT_EQ(0u, Text("Effects").find("effects 1 playing gains gain a")) << Text("Effects");
    Tap(100, 100);
    EXPECT_EQ("91 777 item 31", Commands()) << "a second tap finds no marker";
    FrameOf(0.2);
    FrameOf(0.2);
    Frame();
    EXPECT_EQ(0u, Text("Effects").find("effects 0")) << "the marker is gone after its effect";

    // Cleared, the object is a target again: the next markers include it.
    Call("ClearTapped");
    EXPECT_EQ("0", Text("Tapped"));
    Tap(102, 100);
    EXPECT_EQ("91 777 item 31 | 91 777 item 31", Commands());
}

// A row with gems or tickets may be picked once 86400 seconds have passed since the last such
// bonus. At 86399 row 1 is left out and row 2 gives its 10 coins; at exactly 86400 the row with 5
// gems and 2 tickets is granted. That grant restarts the day, while coins leave the time alone, or
// frequent coin bonuses would keep pushing the next gems away.
TEST_F(FriendTownTest, TheBonusOfTheDayNeedsADaySinceTheLastOneWithGemsOrTickets)
{
    // Row 1 gives gems, row 2 only coins.
    Bonuses("1:5:0:0:0:1;2:0:10:0:0:1");
    int n = 200;
    MonoBoolean daily = 0;
    EXPECT_EQ("2:200", Text("Picks", { &n, &daily })) << "within the day only rows without gems and tickets";
    Town(false);
    int ago = 86399;
    Call("SetLastBonus", { &ago });
    Call("Grant");
    EXPECT_EQ("a 1010 b 50 c 0 exp 0", Text("Counters"));
    EXPECT_EQ(86399, Int("LastBonusAgo")) << "a coins-only bonus leaves the time";
    EXPECT_EQ("91 777 item 2", Commands());

    Restart();
    Bonuses("1:5:0:0:2:1");
    Town(false);
    ago = 86400;
    Call("SetLastBonus", { &ago });
    Call("Grant");
    EXPECT_EQ("a 1000 b 55 c 2 exp 0", Text("Counters"));
    EXPECT_EQ(0, Int("LastBonusAgo"));

    // Weights summing to 0 grant nothing.
    Restart();
    Bonuses("1:0:10:0:0:0;2:0:20:0:0:0");
    Town(false);
    Call("Grant");
    EXPECT_EQ("a 1000 b 50 c 0 exp 0", Text("Counters"));
    EXPECT_EQ("", Commands());

    // Without the friend's record the bonus is granted but not reported.
    Restart();
    Record(false, false);
    Bonuses("1:0:10:0:0:1");
    Town(false);
    Call("Grant");
    EXPECT_EQ("a 1010 b 50 c 0 exp 0", Text("Counters"));
    EXPECT_EQ("", Commands());
}

// Weights 3 and 1 give row 1 three quarters of the picks, 3000 of 4000. Chance spreads such a
// count by about 27, so a tolerance of 150 leaves ample room and still catches a wrong proportion.
TEST_F(FriendTownTest, RowsArePickedInProportionToTheirWeights)
{
    Bonuses("1:0:1:0:0:3;2:0:1:0:0:1");
    int n = 4000;
    MonoBoolean all = 1;
    const std::string picks = Text("Picks", { &n, &all });
    int first = 0, second = 0;
    ASSERT_EQ(2, sscanf(picks.c_str(), "1:%d 2:%d", &first, &second)) << picks;
    EXPECT_EQ(4000, first + second);
    EXPECT_NEAR(3000, first, 150) << picks;
}

// A weight of 0 leaves no row to pick, so no request goes out. The object still enters the tapped
// count and its marker still plays the effect, as after a tap that pays.
TEST_F(FriendTownTest, AnEmptyBonusStillPlaysTheEffectAndCountsTheTap)
{
    Bonuses("1:0:10:0:0:0");
    Town(true);
    Object(100, 100, 4, 6);
    Frame();
    Call("Begin");
    Frames(4);
    Tap(100, 100);
    EXPECT_EQ("", Commands());
    EXPECT_EQ("1", Text("Tapped"));
    EXPECT_EQ(0u, Text("Effects").find("effects 1 playing gains")) << Text("Effects");
}

TEST_F(FriendTownTest, TheShopListsItsRowsByTheirSortKeyWithTheirPriceAndEffect)
{
    // id:listed:b:a:sort:e7:e8:e9
    Call("ShopRows", { String("11:1:5:100:3:2:9:0;12:0:1:0:1:0:0:0;13:1:0:300:1:0:4:0;14:1:0:50:2:0:0:8;15:1:0:60:9:0:0:0") });
    Call("OpenShop");
    Frames(2);
    // Row 12 is not listed; the others follow their keys 1, 2, 3 and 9. Row 11 has two prices and
    // two effects: its b price of 5 is shown instead of 100 a, and its first effect above 0,
    // seven, instead of eight. Row 15 has no effect, which leaves the gap before (A).
    EXPECT_EQ("FriendShopRow0 300 eight 4 (A); FriendShopRow1 50 nine 8 (A); FriendShopRow2 5 seven 2 (B); FriendShopRow3 60  (A) | scale 0,0,0",
              Text("ShopState").substr(0, Text("ShopState").find(" refreshed")));

    // Seven rows scroll sideways; 17 of one key keep their table order.
    struct Case
    {
        // Six rows fit and the seventh turns scrolling on. Eighteen are there for the order: an
        // unstable sort can leave a short list of equal keys untouched and still shuffle a longer
        // one.
        int rows;
        const char* scale;
    } cases[] = { { 6, "scale 0,0,0" }, { 7, "scale 1,0,0" }, { 18, "scale 1,0,0" } };
    for (const Case& c : cases)
    {
        Restart();
        std::string spec;
        for (int i = 0; i < c.rows; i++)
            spec += std::to_string(100 + i) + ":1:0:" + std::to_string(i + 1) + ":7:0:0:0;";
        Call("ShopRows", { String(spec.c_str()) });
        Call("OpenShop");
        Frames(2);
        const std::string state = Text("ShopState");
        EXPECT_NE(std::string::npos, state.find(c.scale)) << c.rows << ": " << state;
        std::string order;
        for (int i = 0; i < c.rows; i++)
            order += "FriendShopRow" + std::to_string(i) + " " + std::to_string(i + 1) + "  (A); ";
        EXPECT_EQ(0u, state.find(order.substr(0, order.size() - 2))) << c.rows << ": " << state;
    }
}

// A row's price below 0 charges nothing: the purchase is sent as for any other.
TEST_F(FriendTownTest, ANegativePriceChargesNothing)
{
    // Subtracted as it stands, a price of -300 would raise a from 1000 to 1300. The counter has to
    // stay at 1000 while the request still names row 12.
    Call("ShopRows", { String("12:1:0:-300:2:1:0:0") });
    Call("OpenShop");
    Frames(2);
    int row = 0;
    Call("TapShopRow", { &row });
    Confirm(true);
    EXPECT_EQ("92 777 item 12", Commands());
    EXPECT_EQ("a 1000 b 50 c 0 exp 0", Text("Counters"));
}

// Both prices are tried one short and exactly met: 4 and 5 b for row 0, 299 and 300 a for row 1.
// Row 0 also has an a price of 100, which is not charged because its b price counts. A shortage
// shows a message in place of the question and sends nothing.
TEST_F(FriendTownTest, BuyingChecksThePriceBooksItAndReportsTheOutcome)
{
    Call("ShopRows", { String("11:1:5:100:1:1:0:0;12:1:0:300:2:1:0:0") });
    struct Case
    {
        int row, a, b;
        int reply;
        const char* shortage;
        const char* command;
        const char* counters;
        const char* done;
    } cases[] = {
        { 0, 1000, 4, kTownAnswerOk, "Message:need gems", "", "", "" },
        { 1, 299, 50, kTownAnswerOk, "Message:need coins", "", "", "" },
        { 0, 1000, 5, kTownAnswerOk, nullptr, "93 777 item 11", "a 1000 b 0 c 0 exp 0", "Message:Flo thanks you" },
        { 1, 300, 50, kTownAnswerDropped, nullptr, "92 777 item 12", "a 0 b 50 c 0 exp 0", "<none>" },
    };
    for (const Case& c : cases)
    {
        Restart();
        Call("ShopRows", { String("11:1:5:100:1:1:0:0;12:1:0:300:2:1:0:0") });
        int a = c.a, b = c.b;
        Call("SetMoney", { &a, &b });
        Call("OpenShop");
        Frames(2);
        int row = c.row;
        Call("TapShopRow", { &row });
        if (c.shortage != nullptr)
        {
            EXPECT_EQ(c.shortage, Latest()) << c.row;
            EXPECT_EQ("", Commands());
            CloseDialog();
            EXPECT_NE(std::string::npos, Text("ShopState").find("input True")) << Text("ShopState");
            continue;
        }
        EXPECT_EQ(std::string("Confirm:buy for Flo?\npays ") + (c.row == 0 ? "gems" : "coins"), Latest());
        Confirm(true);
        EXPECT_EQ(c.command, Commands());
        // Read before the reply is given: the price is taken as the request goes out, so the 300 a
        // are already down to 0 here.
        EXPECT_EQ(c.counters, Text("Counters")) << "booked when sent";
        Answer(c.reply);
        EXPECT_EQ(c.done, Latest());
        // Either reply closes the shop, refreshes once and gives camera and input back. The use is
        // counted for the accepted one alone.
        EXPECT_EQ(std::string("closed refreshed 1 used ") + (c.reply == kTownAnswerOk ? "1" : "0") + " camera True input True", Text("ShopState"));
    }

    // Without the friend's record (or with another class under its code) nothing is sent.
    for (bool otherClass : { false, true })
    {
        Restart();
        Call("ShopRows", { String("11:1:5:100:1:1:0:0") });
        // A record that exists but has the wrong class must act like a missing one. The question
        // still appears, with an empty name, and confirming it neither sends nor charges.
        if (otherClass)
            Call("TownRecordOfAnotherClass");
        else
            Record(false, false);
        Call("OpenShop");
        Frames(2);
        int row = 0;
        Call("TapShopRow", { &row });
        EXPECT_EQ("Confirm:buy for ?\npays gems", Latest());
        Confirm(true);
        EXPECT_EQ("", Commands());
        EXPECT_EQ("a 1000 b 50 c 0 exp 0", Text("Counters"));
    }
}

// Values are cut down, not rounded: 3599 seconds are 59 min, and 200000 seconds, about 2.3 days,
// are 2 d. The larger unit starts exactly at 3600 and at 86400. A stamp ahead of the clock gives a
// negative age, which reads 0 min.
TEST_F(FriendTownTest, ElapsedTimesCountMinutesHoursAndDays)
{
    struct Case
    {
        int seconds;
        const char* text;
    } cases[] = { { 59, "0 min" }, { 60, "1 min" }, { 3599, "59 min" }, { 3600, "1 h" }, { 86399, "23 h" }, { 86400, "1 d" }, { 200000, "2 d" }, { -30, "0 min" } };
    for (const Case& c : cases)
    {
        int seconds = c.seconds;
        EXPECT_EQ(c.text, Text("Elapsed", { &seconds })) << c.seconds;
    }
}

TEST_F(FriendTownTest, TheActivityListShowsNewestActionsPerPlayerThenTaps)
{
    // Taps id:name:count:age; actions kind:id:name:age.
    Activity("5:Eve:3:100;6:Fay:1:50", "1:7:Gil:400;1:8:Hal:300;1:7:Gil:200;2:9:Ida:10");
    int seen = 150;
    Call("SetSeen", { &seen });
    OpenActivity();
    // Gil's two kind-1 actions become one row with the newer age, 200 seconds or 3 min, ahead of
    // Hal's 300. Taps follow the actions even when they are more recent. The list was last seen
    // 150 seconds ago, so the taps of 50 and 100 seconds are marked new and the actions are not.
    EXPECT_EQ("0: 3 min by Gil / befriended / (off); 1: 5 min by Hal / befriended / (off); 2: 0 min by Fay / tapped / 1 times new; "
              "3: 1 min by Eve / tapped / 3 times new | empty False",
              Text("ActivityState"));
    EXPECT_EQ(50, Int("NewestAgo")) << "the kind-2 action does not count";
    EXPECT_TRUE(Flag("HasNew"));
    EXPECT_EQ(150, Int("SeenAgo")) << "opening records nothing";

    Call("CloseActivity");
    Frame();
    EXPECT_EQ("closed menus MenuState", Text("ActivityState"));
    EXPECT_FALSE(Flag("HasNew"));
    // Closing stores the stamp of the newest counted entry, 50 seconds ago, and not the present
    // time. Fay's tap of 20 seconds ago is therefore new again below.
    EXPECT_EQ(50, Int("SeenAgo"));
    Activity("5:Eve:3:100;6:Fay:1:20", "-");
    EXPECT_TRUE(Flag("HasNew")) << "a newer entry";
}

TEST_F(FriendTownTest, EqualStampsKeepTheirOrderAndAMissingRecordCountsAsNone)
{
    std::string taps;
    for (int i = 0; i < 18; i++)
        taps += std::to_string(10 + i) + ":P" + std::to_string(i) + ":1:60;";
    Activity(taps.c_str(), "-");
    int seen = 60;
    Call("SetSeen", { &seen });
    OpenActivity();
    const std::string state = Text("ActivityState");
    for (int i = 0; i < 18; i++)
    {
        const std::string row = std::to_string(i) + ": 1 min by P" + std::to_string(i) + " / tapped / 1 times";
        // The character after the row is part of the search: a semicolon between rows, a bar after
        // the last. A row that moved changes its leading number, and an extra mark at its end
        // breaks the match.
        EXPECT_NE(std::string::npos, state.find(row + (i < 17 ? ";" : " |"))) << row << " in " << state;
    }
    EXPECT_EQ(std::string::npos, state.find(" new")) << "a stamp equal to the seen time is not new";

    // No records at all: the empty marker; the menus' test reads them as time 0.
    Restart();
    Activity("-", "-");
    EXPECT_FALSE(Flag("HasNew"));
    EXPECT_EQ(0u, Text("ActivityState").find("closed")) << "nothing yet";
    OpenActivity();
    EXPECT_EQ(" | empty True", Text("ActivityState"));

    // Without an action row prefab nothing is built (the marker keeps its own state), nothing thrown.
    Restart();
    Activity("5:Eve:3:100", "1:7:Gil:400");
    OpenActivity(false);
    EXPECT_EQ(" | empty True", Text("ActivityState"));
}

TEST_F(FriendTownTest, AnActivityRowVisitsItsPlayer)
{
    EXPECT_EQ("'' '' '' input True", Text("EmptyRow")) << "no entry: empty labels, clicks ignored";

    Activity("5:Eve:3:100", "-");
    OpenActivity();
    int row = 0;
    Call("TapActivityRow", { &row });
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_EQ("DataSyncScene", Text("Scenes"));
    EXPECT_EQ(0, Int("ReturnMode")) << "outside the friend list scene the mode stays";

}

TEST_F(FriendTownTest, InsideTheFriendListSceneAnActivityRowAsksForTheFirstReturnPanel)
{
    int row = 0;
    ASSERT_TRUE(EnterLevel("FriendListScene"));
    // Reset runs again after the scene is entered, so the case's state is set up inside the friend
    // list scene and not in the one the test began in.
    Restart();
    Activity("5:Eve:3:100", "-");
    OpenActivity();
    Call("TapActivityRow", { &row });
    // Checked before a frame passes, because the tap itself sets the mode. The scene change
    // follows within the next 0.6 seconds.
    EXPECT_EQ(1, Int("ReturnMode"));
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_EQ("player=5(UInt32) return=FriendListScene(String)", Text("VisitArgument"));
}
