// The login bonus scene, hosted: the stamp card, the stamp and its reward dialogs, buying a
// missed day, the reward detail and the shares of a reward; a text table of the case's texts,
// the server clock fixed, a request queue the case answers.
#include <string>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Plays the login bonus scene through its probe, in browse mode or as the daily award, and
    // checks it by text snapshots. A case lays down the campaign, the days and the stamp state,
    // then opens the scene, which reads them in its first frames. From there the case stands in
    // for time, player and server: it runs frames past the waits, answers dialogs and share
    // results, and decides the replies to requests. In the comments N is the number of stamps, D
    // the campaign's day to catch up with and M the number of days on the card.
    const char* kLoginBonusTexts =
        "login_bonus_period = {0} to {1}\n"
        "login_bonus_not_enough = not enough gems\n"
        "login_bonus_buy_question = buy a day for {0}?\n"
        "login_bonus_last_day = all caught up\n"
        "login_bonus_intro = up to day {0} of {1}\n"
        "login_bonus_name_003 = spring\n"
        "login_bonus_reward_title = reward\n"
        "login_bonus_reward_title_caught_up = caught up\n"
        "login_bonus_reward = {0} x{1}\n"
        "login_bonus_reward_name_0 = gems\n"
        "login_bonus_reward_name_1 = coins\n"
        "login_bonus_reward_name_2 = xp\n"
        "login_bonus_reward_name_3 = tickets\n"
        "login_bonus_reward_item_note = in storage\n"
        "login_bonus_share_day = day {0}: {1}\n"
        "login_bonus_share_caught_up = all of {0}\n"
        "login_bonus_share_past = past {0}\n"
        "login_bonus_share_failed = share failed\n"
        "login_bonus_app_share = open the app?\n"
        "login_bonus_app_share_note = #town\n"
        "login_bonus_detail_title_0 = gems title\n"
        "login_bonus_detail_count_0 = {0} gems\n"
        "login_bonus_detail_title_2 = xp title\n"
        "login_bonus_detail_count_2 = {0} xp\n"
        "item_name_160000 = fountain\n"
        "item_description_160000 = a fountain\n"
        "item_name_160001 = bench\n"
        "item_description_160001 = -\n";

    const int kBonusItem = 0x160000;

    // Typed helpers over the probe's methods. The arguments travel as bare addresses, so their
    // order has to match the probe's by hand; the compiler will not notice a swap.
    class LoginBonusTest : public GameLevelsProbeTest
    {
    protected:
        LoginBonusTest() : GameLevelsProbeTest("LoginBonusProbe") {}

        std::vector<void*> ResetArguments() override { return { LanguageAsset(kLoginBonusTexts) }; }

        // The period is given in seconds from the fixed server clock, by default a day to either
        // side. The clock stands on 23 January 1970, hence the labels from 22 to 24. The address
        // list puts d last, although it is the second parameter.
        void Campaign(int price, int d, int startFromNow = -86400, int endFromNow = 86400)
        {
            Call("Campaign287", { &price, &startFromNow, &endFromNow, &d });
        }
        // Here b comes before a, the order in which the rewards are shown, while the level row of
        // the level-up tests has a first. Zero leaves a reward out, and an item needs a count as
        // well to show. A rank of 4 gives the special frame.
        void Day(int day, int rank, int b, int a = 0, int exp = 0, int c = 0, int item = 0, int count = 0)
        {
            Call("Day", { &day, &rank, &b, &a, &exp, &c, &item, &count });
        }
        // The stamps already include one that waits to be pressed, marked by newStamp. The three
        // shared values hold the day on which each channel was last shared, not a flag.
        void State(int stamps, int newStamp = 0, int shared1 = 0, int shared2 = 0, int shared3 = 0)
        {
            Call("State", { &stamps, &newStamp, &shared1, &shared2, &shared3 });
        }
        // The kind (0 browse, 1 daily award); Start runs in the first frame.
        void Open(int kind, bool atlas = true)
        {
            // Without the atlas the icons stay off until AtlasArrives is called.
            MonoBoolean loads = atlas ? 1 : 0;
            Call("Open", { &kind, &loads });
            Frame();
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        // The stamp begins a second after the fade-in; its clip and the first dialog's start
        // take the frames after.
        void ToFirstReward()
        {
            // The wait is one second, so 1.1 passes it with a little to spare.
            FrameOf(1.1);
            Frames(4);
        }
        // Reading a dialog also answers it, so a call is a step of the case and not just a check.
        // A second call in a row gives "none" when nothing else is open, and the answer matters
        // for a confirm only.
        std::string Dialog(bool yes = true)
        {
            MonoBoolean answer = yes ? 1 : 0;
            return Text("Dialog", { &answer });
        }
        void Answer(bool succeeded)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        std::string Status() { return Text("Status"); }
        // The text between two markers of the status line.
        std::string Field(const std::string& name)
        {
            // Blanks at both ends let the first and the last marker match like the others, and
            // keep a short name such as b from matching inside a longer word. From " b 52 " the
            // search finds position 0, skips three characters and cuts at the next blank, giving
            // 52. An empty value gives an empty string, and a value with blanks would be cut
            // short.
            std::string s = " " + Status() + " ";
            size_t at = s.find(" " + name + " ");
            // A missing marker comes back as a readable text, so the failed comparison names it
            // instead of substr running off the end.
            if (at == std::string::npos)
                return "<no " + name + ">";
            at += name.size() + 2;
            return s.substr(at, s.find(' ', at) - at);
        }
        // Marks the campaign's intro banner as already shown. Cases that are not about the banner
        // call it before Open, so that it does not come up in between.
        void SeenBanner() { Call("SeenBanner"); }
        // The campaign's period label for January days of 1970, in the device language's order.
        std::string Period(int startDay, int endDay)
        {
            auto date = [](int day) { return "01/" + std::to_string(day) + "/1970"; };
            auto yearFirst = [](int day) { return "1970/01/" + std::to_string(day); };
            // Language 1 writes the month first, the others the year. The quotes are part of the
            // result because BuyState prints the label in them.
            if (Int("Language") == 1)
                return "'" + date(startDay) + " to " + date(endDay) + "'";
            return "'" + yearFirst(startDay) + " to " + yearFirst(endDay) + "'";
        }
        void Channel(int channel) { Call("Channel", { &channel }); }
        // Makes an item known to the town with its build time and xp. The detail shows figures
        // only for such items.
        void TownItem(int id, int buildSeconds, int exp) { Call("AddTownItem", { &id, &buildSeconds, &exp }); }
    };
}

// The conditions are met one after another, so each check fails for exactly the reason it names;
// the order of the steps is part of the test.
TEST_F(LoginBonusTest, APendingStampNeedsTheFlagTheTablesAndTheRunningCampaign)
{
    EXPECT_FALSE(Flag("Pending")) << "no state";
    State(3, 1);
    EXPECT_FALSE(Flag("Pending")) << "no tables";
    Day(1, 1, 5);
    EXPECT_FALSE(Flag("Pending")) << "no campaign row";
    // A period from ten seconds ago to one second ago: everything else is in place, only the end
    // has passed.
    Campaign(10, 3, -10, -1);
    EXPECT_FALSE(Flag("Pending")) << "the campaign ended";
    Campaign(10, 3);
    EXPECT_TRUE(Flag("Pending"));
    State(3, 0);
    EXPECT_FALSE(Flag("Pending")) << "no stamp waiting";
}

// Each day has a different first reward, so one snapshot covers the choice of the icon.
TEST_F(LoginBonusTest, BrowsingShowsTomorrowsCellFramesAndFirstRewardIcons)
{
    Campaign(10, 3);
    // Day 1 gives b, day 2 gives a and has the special rank, day 3 gives nothing and so shows no
    // icon, day 4 gives only an item and shows the item's own icon.
    Day(1, 1, 5);
    Day(2, 4, 0, 100);
    Day(3, 1, 0);
    Day(4, 1, 0, 0, 0, 0, kBonusItem, 1);
    for (int day = 5; day <= 7; day++)
        Day(day, 1, 0, 0, 10);
    State(3, 1);
    SeenBanner();
    Open(0);
    Frame();
    EXPECT_EQ("Cell00(Clone):1 stamp on frame_normal icon icon_count_b; Cell01(Clone):2 stamp on frame_special special icon icon_count_a; "
              "Cell02(Clone):3 stamp on frame_normal icon off; Cell03(Clone):4 stamp off frame_future future icon 160000_icon",
              Text("Cells")) << "days up to N and tomorrow's; no cell keeps its own panel";
    // Browsing uses up the flag without an award, so the day's rewards are not handed out here.
    EXPECT_EQ("0", Field("new")) << "the waiting stamp is taken";
    EXPECT_EQ("True", Field("input"));
    // N is 3 and D is 3: nothing was missed, so the buy button shows its done look and takes no
    // taps.
    EXPECT_EQ("marker off button on buy_done collider False price off 10 done on period on " + Period(22, 24) + " in on out off", Text("BuyState"));
}

// The full run of one award: stamp, five reward dialogs, the closing message, tomorrow's cell,
// then the report and the move to the level-up scene.
TEST_F(LoginBonusTest, TheDailyAwardStampsTodayAndShowsEachRewardInTypeOrderThenReportsTheLevelUp)
{
    Campaign(10, 3);
    Day(1, 1, 5);
    Day(2, 1, 5);
    // One of each reward type on the same day. The dialogs come as b, a, xp, c and the item.
    Day(3, 1, 2, 30, 150, 1, kBonusItem, 1);
    for (int day = 4; day <= 7; day++)
        Day(day, 1, 1);
    State(3, 1);
    SeenBanner();
    Open(1);
    EXPECT_EQ(std::string::npos, Text("Cells").find(":4 ")) << "no tomorrow while awarding: " << Text("Cells");
    EXPECT_NE(std::string::npos, Text("Cells").find(":3 stamp off")) << "today's stamp not yet pressed: " << Text("Cells");
    EXPECT_EQ("False", Field("input"));
    ToFirstReward();
    EXPECT_NE(std::string::npos, Text("Cells").find(":3 stamp on")) << Text("Cells");
    EXPECT_EQ("caught up | gems x2 | icon icon_count_b | active share_1, active share_2, active share_3", Text("Reward"));
    // Each reward is added when its own dialog opens, not all at once: b is already 50 plus 2,
    // while a keeps its 1000 until the next dialog.
    EXPECT_EQ("52", Field("b")) << "booked as its dialog opens";
    EXPECT_EQ("1000", Field("a"));

    // The first reward was checked above, so four remain. Closing one dialog starts the next,
    // which needs a few frames to appear.
    const char* expected[] = { "coins x30 | icon icon_count_a", "xp x150 | icon icon_exp", "tickets x1 | icon icon_count_c", "fountain x1 / in storage | icon 160000_icon" };
    for (const char* next : expected)
    {
        Call("CloseReward");
        Frames(3);
        EXPECT_NE(std::string::npos, Text("Reward").find(next)) << Text("Reward");
    }
    EXPECT_EQ("1030", Field("a"));
    EXPECT_EQ("150", Field("exp"));
    EXPECT_EQ("2", Field("level"));
    EXPECT_EQ("6", Field("c"));
    Call("CloseReward");
    Frames(3);
    // The message needs both conditions: the stamps have reached D, 3 of 3, and the card still has
    // days, 7 in all.
    EXPECT_EQ("Message:all caught up", Dialog()) << "N = D with days left";
    Frames(2);
    EXPECT_NE(std::string::npos, Text("Cells").find(":4 stamp off frame_future future icon icon_count_b next")) << Text("Cells");
    EXPECT_EQ("", Text("Commands"));
    // The level-up is reported a good second after the new cell appears and the scene changes
    // another second later. The two long frames keep the steps apart; before the first of them no
    // request may exist.
    FrameOf(1.1);
    EXPECT_EQ("26 " + Text("ServerNow"), Text("Commands"));
    EXPECT_EQ("", Field("scenes"));
    FrameOf(1.1);
    EXPECT_EQ("LevelUp", Field("scenes"));
}

// Two days, two stamps and D 2: the card is full, so neither the message nor a cell for tomorrow
// may follow. With no rewards either, the award ends by itself and gives input back.
TEST_F(LoginBonusTest, ADayWithoutRewardsGrantsNothingAndTheLastDayCreatesNoNextCell)
{
    Campaign(10, 2);
    Day(1, 1, 5);
    Day(2, 1, 0);
    State(2, 1);
    SeenBanner();
    Open(1);
    ToFirstReward();
    EXPECT_EQ("no dialog", Text("Reward"));
    EXPECT_EQ("none", Dialog()) << "N = D = M: no message";
    EXPECT_EQ("50", Field("b"));
    EXPECT_EQ("True", Field("input"));
    EXPECT_EQ(std::string::npos, Text("Cells").find("next")) << Text("Cells");
}

// Goes through the ways a purchase can end, in turn: too little money, a refusal, a failed reply
// and a good one. Only the last may change the balance and the stamps.
TEST_F(LoginBonusTest, BuyingAMissedDayChecksTheBalanceAsksAndStampsOnAGoodReply)
{
    Campaign(60, 5);
    for (int day = 1; day <= 7; day++)
        Day(day, 1, 0, 0, 0, 1);
    // Two stamps against D 5 leave missed days to buy; no new stamp is waiting.
    State(2);
    SeenBanner();
    Open(0);
    EXPECT_EQ("marker off button on buy_on collider True price on 60 done off period on " + Period(22, 24) + " in on out off", Text("BuyState"));
    Call("Buy");
    EXPECT_EQ("Message:not enough gems", Dialog()) << "60 above 50";
    EXPECT_EQ("none", Dialog()) << "only the message";
    EXPECT_EQ("", Text("Commands"));

    int price = 20;
    // The price changes while the card is open, and the next purchase must use the new one: 20 is
    // within the balance of 50.
    Call("SetPrice", { &price });
    Call("Buy");
    EXPECT_EQ("False", Field("input"));
    // Answering no must give input back and send nothing.
    EXPECT_EQ("Confirm:buy a day for 20?", Dialog(false));
    EXPECT_EQ("True", Field("input"));
    EXPECT_EQ("", Text("Commands"));
    Call("Buy");
    Dialog(true);
    EXPECT_EQ("24", Text("Commands"));
    Answer(false);
    EXPECT_EQ("True", Field("input")) << "a failed reply only gives input back";
    EXPECT_EQ("50", Field("b"));
    EXPECT_EQ("2", Field("stamps"));
    Call("Buy");
    Dialog(true);
    Answer(true);
    // The price is taken on the good reply, 50 minus 20, and the third stamp is given with it. The
    // failed reply before had left both alone.
    EXPECT_EQ("30", Field("b"));
    EXPECT_EQ("3", Field("stamps"));
    Frames(3);
    EXPECT_NE(std::string::npos, Text("Cells").find(":3 stamp on")) << Text("Cells");
    // The bought stamp runs through the same reward dialogs as a daily one. Day 3 is below D 5, so
    // the title is the plain one and not "caught up".
    EXPECT_EQ("reward | tickets x1 | icon icon_count_c | active share_1, active share_2, active share_3", Text("Reward")) << "k 0 below D";
    EXPECT_EQ("6", Field("c"));
}

// Subtracting -20 would raise the balance from 50 to 70. The balance must stay at 50, while the
// stamp is still given.
TEST_F(LoginBonusTest, ANegativePriceNeverPaysThePlayer)
{
    Campaign(-20, 5);
    Day(1, 1, 0);
    Day(2, 1, 0);
    Day(3, 1, 0);
    State(2);
    SeenBanner();
    Open(0);
    Call("Buy");
    Dialog(true);
    Answer(true);
    EXPECT_EQ("50", Field("b"));
    EXPECT_EQ("3", Field("stamps"));
}

TEST_F(LoginBonusTest, TheBuyAreaFollowsThePeriodAndTheStamps)
{
    // The expected texts are built before the loop, while the probe is up, because Period asks it
    // for the language. The running campaign has to stay last: the check after the loop goes on
    // with the card it leaves open.
    struct Case { int d, stamps, endFromNow; std::string state; } cases[] = {
        { 3, 3, -1, "marker on button off period off " + Period(22, 23) + " in off out on" },
        { 5, 3, -1, "marker off button off period off " + Period(22, 23) + " in off out on" },
        { 5, 3, 86400, "marker off button on buy_on collider True price on 10 done off period on " + Period(22, 24) + " in on out off" },
    };
    // An ended campaign shows the marker only when the stamps have reached D, as 3 of 3 does and 3
    // of 5 does not.
    for (const Case& c : cases)
    {
        Call("Drop");
        Call("Reset", { LanguageAsset(kLoginBonusTexts) });
        Campaign(10, c.d, -86400, c.endFromNow);
        for (int day = 1; day <= 7; day++)
            Day(day, 1, 1);
        State(c.stamps);
        SeenBanner();
        Open(0);
        Frame();
        EXPECT_EQ(c.state, Text("BuyState")) << "D " << c.d << " N " << c.stamps << " end " << c.endFromNow;
    }
    // The period ending while the card is open switches the area on the next frame.
    int end = -1;
    // Only the area switches. The label keeps the 24th, although the end now lies one second back:
    // it is not written again.
    Call("MoveEnd", { &end });
    Frame();
    EXPECT_EQ("marker off button off period off " + Period(22, 24) + " in off out on", Text("BuyState"));
}

// A start before 1970 cannot be turned into a date label, and this must not stop the rest of the
// scene from starting.
TEST_F(LoginBonusTest, ANegativePeriodLeavesTheLabelEmptyAndTheCardGoesOn)
{
    // CampaignAt takes points in time as they are, not distances from the clock as Campaign does.
    // The late end keeps the campaign running.
    int start = -5, end = 2000000000, d = 2;
    Call("CampaignAt", { &start, &end, &d });
    Day(1, 1, 1);
    Day(2, 1, 1);
    State(2);
    SeenBanner();
    Open(0);
    EXPECT_NE(std::string::npos, Text("BuyState").find("period on ''")) << Text("BuyState");
    EXPECT_NE(std::string::npos, Text("Cells").find(":2 stamp on")) << Text("Cells");
    EXPECT_EQ("True", Field("input"));
}

// SeenBanner is left out here, so the banner comes up on opening.
TEST_F(LoginBonusTest, TheIntroBannerShowsOncePerCampaignAndOnlyInPeriod)
{
    Campaign(10, 3);
    Day(1, 1, 1);
    State(1);
    Open(0);
    Frame();
    EXPECT_EQ("up to day 3 of spring picture 003_icon", Text("BannerText"));
    EXPECT_EQ("True", Field("input")) << "the banner takes taps";
    // The campaign is remembered as seen when the banner is closed, not when it opens; until then
    // the value stays 0.
    EXPECT_EQ("0", Field("seen"));
    Call("CloseBanner");
    Frames(2);
    EXPECT_EQ("7", Field("seen"));
    EXPECT_EQ("True", Field("input"));

    // Opens the scene a second time on the same state, without a reset, so what was remembered is
    // still there.
    Call("DropPopup");
    Open(0);
    Frame();
    EXPECT_EQ("no banner", Text("BannerText")) << "the same campaign again";

    Call("Drop");
    Call("Reset", { LanguageAsset(kLoginBonusTexts) });
    Campaign(10, 3, -10, -1);
    Day(1, 1, 1);
    State(1);
    Open(0);
    Frame();
    EXPECT_EQ("no banner", Text("BannerText")) << "out of period";
    // Out of period the banner is skipped but the campaign is remembered all the same.
    EXPECT_EQ("7", Field("seen")) << "still remembered";
}

// The notice is armed at once and input goes off with it; the change of scene waits for the fade.
TEST_F(LoginBonusTest, ClosingArmsTheNoticeAndGoesBackAfterTheFade)
{
    Campaign(10, 3);
    Day(1, 1, 1);
    State(1);
    SeenBanner();
    Open(0);
    Call("Close");
    EXPECT_EQ("False", Field("input"));
    EXPECT_EQ("True", Field("armed"));
    EXPECT_EQ("", Field("scenes"));
    // Two frames of 0.3 seconds make 0.6, enough for the fade to end and the scene to change.
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_EQ("Town", Field("scenes"));
}

// Which half of the panel is used depends on the day: a currency shows its amount, an item its
// statistics.
TEST_F(LoginBonusTest, TheDetailShowsTheFirstRewardOrTheItemsFigures)
{
    // The three days differ in what stands beside the item: day 1 has b as well, day 2 has an item
    // with a count of 0, day 3 an item with a count of 2.
    Campaign(10, 3);
    Day(1, 1, 5, 0, 0, 0, kBonusItem, 1);
    Day(2, 1, 0, 0, 0, 0, kBonusItem, 0);
    Day(3, 1, 0, 0, 0, 0, kBonusItem, 2);
    State(3);
    SeenBanner();
    // 3700 seconds are one hour, one minute and 40 seconds, shown as 1h1m40s in the first figure
    // below; the 12 is the second figure.
    TownItem(kBonusItem, 3700, 12);
    Open(0);

    int day = 1;
    Call("TapCell", { &day });
    Frame();
    EXPECT_EQ("at 12,34,-30 title gems title icon icon_count_b amountIcon on statistics off owned False amount '5 gems' description ''", Text("DetailText"))
        << "the second currency wins over the item";
    Call("CloseDetail");
    Frame();
    EXPECT_EQ("no detail", Text("DetailText"));

    day = 2;
    Call("TapCell", { &day });
    Frame();
    EXPECT_EQ("at 12,34,-30 title  icon off amountIcon on statistics on owned True amount '' description '' values ,,,,,", Text("DetailText")) << "an item without a count shows nothing";
    EXPECT_EQ("True", Field("input"));
    Call("CloseDetail");
    Frame();

    day = 3;
    Call("TapCell", { &day });
    Frame();
    EXPECT_EQ("at 12,34,-30 title fountain icon 160000_icon amountIcon off statistics on owned True amount '' description 'a fountain' values 1h1m40s,12,4,1m30s,-,0/3",
              Text("DetailText"));
}

// Three edge cases of the panel: an item the town does not know, a text that is only a dash, and a
// panel without any row.
TEST_F(LoginBonusTest, AnUnknownItemShowsNoFiguresAndAPlaceholderDescriptionStaysEmpty)
{
    Campaign(10, 3);
    Day(1, 1, 0, 0, 0, 0, kBonusItem, 1);
    State(1);
    SeenBanner();
    TownItem(0x160001, 60, 1);
    Open(0, false);
    // A cell switched off while its icon waits leaves the icon alone.
    int day = 1;
    // The day's icon is still waiting for the atlas at this point. The cell is switched on again
    // further down, after the atlas has come, and its icon must still be off.
    Call("SwitchCell", { &day });
    int b = 0, unknown = 0x160002, known = 0x160001, count = 1;
    // A b of 0 leaves the item as the first reward. The name shows as its key because the table
    // has no text for 0x160002.
    Call("DetailOf", { &b, &unknown, &count });
    Frame();
    EXPECT_EQ("at 12,34,-30 title item_name_160002 icon off amountIcon off statistics off owned False amount '' description ''", Text("DetailText"));
    Call("CloseDetail");
    Frame();
    // The known item has its figures even without the atlas, 60 seconds as 1m, and its dash of a
    // description comes out empty.
    Call("DetailOf", { &b, &known, &count });
    Frame();
    EXPECT_EQ("at 12,34,-30 title bench icon off amountIcon off statistics on owned True amount '' description '' values 1m,1,4,1m30s,-,0/3", Text("DetailText"));
    // The panel is open while the atlas arrives and has to fill in its own icon; it is not opened
    // again.
    Call("AtlasArrives");
    Frame();
    EXPECT_NE(std::string::npos, Text("DetailText").find("icon 160001_icon")) << "the icon once the atlas is there: " << Text("DetailText");
    Call("CloseDetail");
    Frame();
    Call("SwitchCell", { &day });
    Frame();
    EXPECT_NE(std::string::npos, Text("Cells").find(":1 stamp on frame_normal icon off")) << Text("Cells");

    // Input is switched off first, because a panel that closes itself must not switch on what it
    // did not switch off.
    Call("InputOff");
    Call("DetailWithoutRow");
    Frame();
    EXPECT_EQ("no detail", Text("DetailText")) << "a panel without a row closes";
    EXPECT_EQ("False", Field("input")) << "and gives no input back";
}

// A channel is closed for the day when its stored number equals the stamped day. Only a good reply
// followed by closing the thanks stores it.
TEST_F(LoginBonusTest, ServiceSharesReportOncePerDayAndMarkTheDayWhenTheThanksClose)
{
    Campaign(10, 3);
    Day(1, 1, 0);
    Day(2, 1, 0);
    Day(3, 1, 4);
    // The second channel was last shared on day 3, which is also today's stamp, so it starts out
    // done while the other two are open.
    State(3, 1, 0, 3, 0);
    SeenBanner();
    Open(1);
    ToFirstReward();
    EXPECT_EQ("caught up | gems x4 | icon icon_count_b | active share_1, off share_done_2, active share_3", Text("Reward"));

    Channel(2);
    EXPECT_EQ("no share", Text("Share")) << "channel 2 already shared today";
    Channel(1);
    Frame();
    // The stamp reached D, so the text speaks of the whole card, "all of gems", and not of a
    // single day.
    EXPECT_EQ("1 'all of gems' ''", Text("Share"));
    Call("ShareCancel");
    Frame();
    EXPECT_EQ("", Text("Commands")) << "a cancel sends nothing";
    EXPECT_EQ("True", Field("input"));

    Channel(1);
    Frame();
    // One variable serves all results: 1 for the failed share, then 0 for the ones that go
    // through.
    MonoBoolean failed = 1;
    Call("ShareResult", { &failed });
    EXPECT_EQ("Message:share failed", Dialog());
    EXPECT_EQ("", Text("Commands"));

    Channel(1);
    Frame();
    failed = 0;
    Call("ShareResult", { &failed });
    // The request carries the campaign, 7, and the day, 3. A refused reply leaves the channel
    // open, so the same share can be tried again below.
    EXPECT_EQ("124 7 3", Text("Commands"));
    Answer(false);
    EXPECT_FALSE(Flag("ThanksShown")) << "a failed report shows no thanks";
    EXPECT_EQ("0,3,0", Field("shared"));

    Channel(1);
    Frame();
    Call("ShareResult", { &failed });
    Answer(true);
    EXPECT_TRUE(Flag("ThanksShown"));
    EXPECT_EQ("0,3,0", Field("shared")) << "marked when the thanks close";
    Call("CloseThanks");
    Frame();
    EXPECT_FALSE(Flag("ThanksShown"));
    EXPECT_EQ("3,3,0", Field("shared"));
    EXPECT_NE(std::string::npos, Text("Reward").find("share_done_1, off share_done_2")) << Text("Reward");
}

// Without the app the web page opens and nothing is reported or marked; with it the request goes
// first.
TEST_F(LoginBonusTest, TheAppShareFallsBackToTheWebWithoutTheAppAndReportsWithIt)
{
    // The opened URLs live outside the probe, so they are cleared before and after for the counts
    // to hold.
    ResetExternalURLsForTesting();
    Campaign(10, 3);
    Day(1, 1, 0);
    Day(2, 1, 4);
    Day(3, 1, 0);
    State(2, 1);
    SeenBanner();
    // Two stamps, D 3: the second day is below D, so k = 0.
    Open(1);
    ToFirstReward();
    Channel(3);
    EXPECT_EQ("Message:open the app?", Dialog());
    EXPECT_EQ("", Text("Commands"));
    EXPECT_EQ("0,0,0", Field("shared"));
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    // The day lies below D, so the text names it: "day 2: gems", a line break and the note, all
    // percent-encoded.
    EXPECT_EQ("https://chat.example/share?text=day%202%3A%20gems%0A%23town", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));

    RegisterOpenableURLSchemeForTesting("chatapp");
    Channel(3);
    // Called for its effect: the share goes on only when its message has been answered.
    Dialog();
    EXPECT_EQ("126 7 2", Text("Commands"));
    EXPECT_EQ("False", Field("input"));
    Answer(false);
    EXPECT_EQ("True", Field("input"));
    EXPECT_EQ("0,0,0", Field("shared"));
    Channel(3);
    Dialog();
    Answer(true);
    // The app share marks the day directly on the good reply; there are no thanks to close first.
    EXPECT_EQ("0,0,2", Field("shared"));
    // One web page and one app link: of the two app shares, the refused and the accepted, only one
    // opened a link.
    ASSERT_EQ(2u, GetOpenedExternalURLsForTesting().size());
    const std::string app = GetOpenedExternalURLsForTesting()[1].c_str();
    EXPECT_EQ(0u, app.find("chatapp://")) << app;
    EXPECT_NE(std::string::npos, app.find("?text=day%202%3A%20gems%0A%23town")) << app;
    EXPECT_NE(std::string::npos, Text("Reward").find("share_done_3")) << Text("Reward");
    Channel(3);
    EXPECT_EQ("none", Dialog()) << "shared today";
    ResetExternalURLsForTesting();
}
