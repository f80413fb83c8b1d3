// The gacha screen, its strip, reward panels and prize lineup, hosted: machines and prizes of the
// case's making, a text table of the case's texts, the server clock fixed, a request queue the
// case answers.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its unmangled name. The pattern silences a leak whose
    // stack passes through the mono library, so leaks allocated elsewhere still fail the run.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    const char* kTexts =
        "gacha_first_draw_free = free first\n"
        "gacha_first_draw_price = first {0}\n"
        "gacha_name_001 = Alpha\n"
        "gacha_name_002 = Beta\n"
        "gacha_description_001 = {0} days left\n"
        "gacha_description_002 = {0} days to go\n"
        "gacha_closed = closed now\n"
        "gacha_short_count_b = need gems\n"
        "gacha_short_count_a = need coins\n"
        "gacha_draw_confirm = draw?\n"
        "gacha_reward_count_b = {0} gems\n"
        "gacha_reward_count_a = {0} coins\n"
        "gacha_reward_exp = {0} xp\n"
        "gacha_reward_count_c = {0} tickets\n"
        "gacha_reward_item = got {0}\n"
        "item_name_160001 = bench\n"
        "gacha_detail_count_a = Coins\n"
        "gacha_detail_amount_count_a = {0} coins for you\n";

    class GachaScreenTest : public GameLevelsProbeTest
    {
    protected:
        GachaScreenTest() : GameLevelsProbeTest("GachaProbe") {}

        std::vector<void*> ResetArguments() override { return { LanguageAsset(kTexts) }; }

        // firstDraw is the price of the first draw on a machine priced in b, where 0 makes it
        // free. A machine priced in a has no such offer: (2, 0, 0, 700) shows 700 at once. An
        // openFor of 0 does not mean closed; such a machine shows 1 days left.
        void Machine(int id, int firstDraw, int priceB, int priceA, int openFor = 0) { Call("Machine", { &id, &firstDraw, &priceB, &priceA, &openFor }); }
        void Prize(int gacha, int number, int rarity, int b, int a, int exp, int c, int item, int count)
        {
            Call("Prize", { &gacha, &number, &rarity, &b, &a, &exp, &c, &item, &count });
        }
        void Open()
        {
            Call("Open");
            Frame();
        }
        void TapBox(int index) { Call("TapBox", { &index }); }
        // The grant follows the amounts in this reply, not the prize table: prize 7 is listed with
        // 20 experience, yet a later reply for it with 5 adds 5. Answer(true) with the defaults is
        // a success that names no result.
        void Answer(bool succeeded, int gacha = 0, int prize = 0, int b = 0, int a = 0, int exp = 0, int c = 0, int item = 0, int count = 0)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value, &gacha, &prize, &b, &a, &exp, &c, &item, &count });
        }
        void AnswerDialog(bool yes)
        {
            MonoBoolean value = yes ? 1 : 0;
            Call("AnswerDialog", { &value });
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }

    };

    // Written in hex because its hex digits, 160001, are what the text key and the item list in
    // the status show.
    const int kItem = 0x160001;
}

TEST_F(GachaScreenTest, FourMachinesDoNotScrollFiveDoAndSeenIdsAreAddedOnce)
{
    for (int id = 1; id <= 4; id++)
        Machine(id, 0, 50, 0);
    Open();
    EXPECT_EQ("GachaBox00:1 free first,GachaBox01:2 free first,GachaBox02:3 free first,GachaBox03:4 free first | scale 0 arrows False/False | seen 1,2,3,4",
              Text("Strip"));
    EXPECT_EQ("none |  |  |  | balance 50 | details False prompt True", Text("Selection"));
    // Input is off while the screen wakes and comes back once it has faded in.
    Frames(2);
    EXPECT_NE(std::string::npos, Text("Status").find("input True")) << Text("Status");
    Call("Close");

    Machine(5, 0, 50, 0);
    Open();
    Frames(30);
    std::string strip = Text("Strip");
    EXPECT_NE(std::string::npos, strip.find("scale 1")) << strip;
    EXPECT_NE(std::string::npos, strip.find("| seen 1,2,3,4,5")) << "each id once: " << strip;
    // The closed screen's handlers are gone: a counter change reaches only the open one.
    int gain = 7;
    EXPECT_EQ("57", Text("BalanceAfterGain", { &gain }));
}

// Days are cut down but not below 1: 3 days and 100 seconds read 3, while 100 seconds read 1. The
// balance shown follows the machine's currency, 1000 a for the second and 50 b for the first.
TEST_F(GachaScreenTest, APreselectedMachineIsSelectedAndAClosingOneTurnsGrey)
{
    Machine(1, 30, 50, 0, 3 * 86400 + 100);
    Machine(2, 0, 0, 700, 100);
    int preselected = 2;
    Call("Preselect", { &preselected });
    Open();
    EXPECT_EQ("2 | Beta | 1 days to go | 700 | balance 1000 | details True prompt False", Text("Selection")) << "the first counter for a first-currency machine";
    TapBox(0);
    EXPECT_EQ("1 | Alpha | 3 days left | first 30 | balance 50 | details True prompt False", Text("Selection"));

    // The second machine's window ends while it is shown.
    int seconds = 2000000 + 200;
    // 200 seconds on is past the second machine's 100 and far inside the first one's 259300, so
    // one closes while the selected one stays open.
    Call("SetClock", { &seconds });
    Frame();
    std::string strip = Text("Strip");
    EXPECT_NE(std::string::npos, strip.find("GachaBox01:2 closed")) << strip;
    TapBox(1);
    EXPECT_EQ(0u, Text("Selection").find("1 |")) << "a closed machine ignores taps";
}

TEST_F(GachaScreenTest, AShortBalanceAsksToShopAndAClosedMachineOnlyTellsSo)
{
    Machine(1, 50, 50, 0, 1000);
    Open();
    TapBox(0);
    int a = 1000, b = 49;
    // 49 b is one short of the 50 that the draw costs, whether it is the first or a later one.
    Call("Balance", { &a, &b });
    Call("Draw");
    EXPECT_EQ("Confirm:need gems", Text("Dialog"));
    EXPECT_EQ("", Text("Commands"));
    AnswerDialog(false);
    EXPECT_NE(std::string::npos, Text("Status").find("input True"));
    // Yes goes back asking the town for the coin shop.
    int preselected = 1;
    Call("Preselect", { &preselected });
    Call("CameFrom", { String("GachaOrigin") });
    Call("Draw");
    AnswerDialog(true);
    for (int i = 0; i < 5; i++)
        FrameAfter(0.2);
    EXPECT_EQ("MenuScreen=2 int", Text("BackArgument"));
    EXPECT_NE(std::string::npos, Text("Status").find("scenes GachaOrigin preselected 0")) << Text("Status");

    int seconds = 2000000 + 2000;
    Call("SetClock", { &seconds });
    // The balance is still short, yet the closed message comes up and not the offer to shop, so
    // the window has to be checked before the price.
    Call("Draw");
    EXPECT_EQ("Message:closed now", Text("Dialog"));
    Call("CloseDialog");
    EXPECT_EQ("", Text("Commands")) << "nothing is drawn on a closed machine";
    EXPECT_NE(std::string::npos, Text("Status").find("input True"));
}

TEST_F(GachaScreenTest, TheFirstDrawSendsTheFlagGrantsAndShowsOnePanelPerKind)
{
    Machine(1, 30, 50, 0);
    Prize(1, 7, 3, 4, 0, 20, 0, kItem, 3);
    Open();
    TapBox(0);
    Call("Draw");
    EXPECT_EQ("Confirm:draw?", Text("Dialog"));
    AnswerDialog(true);
    Frame();
    EXPECT_EQ("97 1 1", Text("Commands"));
    Answer(true, 1, 7, 4, 0, 20, 0, kItem, 3);
    Frames(4);
    // Three items of 10 experience and 20 more; 30 paid, 4 won. A panel without animation takes
    // input at once.
    EXPECT_EQ("a 1000 b 24 c 5 exp 50 level 1 items 160001x3 input True scenes  preselected 0", Text("Status"));
    // One prize with three kinds of reward gives three panels in turn: b, experience, item. The
    // next one waits until the one before is closed. The three stars of five are the prize's
    // rarity.
    EXPECT_EQ("gacha 1 4 gems ***--", Text("Panels"));
    Call("ClosePanel");
    Frames(2);
    EXPECT_EQ("gacha 3 20 xp ***--", Text("Panels"));
    Call("ClosePanel");
    Frames(2);
    EXPECT_EQ("gacha 5 got bench x3 +30 ***--", Text("Panels"));
    Call("ClosePanel");
    Frames(2);
    EXPECT_EQ("", Text("Panels"));
    EXPECT_NE(std::string::npos, Text("Status").find("input True")) << "after the last panel";
    EXPECT_EQ(0u, Text("Selection").find("1 | Alpha | 1 days left | 50 |")) << Text("Selection");

    // The next draw pays the price and sends no flag.
    int a = 1000, b = 100;
    Call("Balance", { &a, &b });
    Call("Draw");
    AnswerDialog(true);
    Frame();
    EXPECT_EQ("97 1 0", Text("Commands"));
    Answer(true, 1, 7, 0, 0, 5, 0, 0, 0);
    Frames(4);
    // The full price leaves 50 of the 100 b, and the reply's 5 experience add to the 50 already
    // earned.
    EXPECT_EQ(0u, Text("Status").find("a 1000 b 50 c 5 exp 55")) << Text("Status");
}

// The price is booked with the result and not when the request goes out, so the 300 a are still
// there after a failed reply and after a success without a result. A machine priced in a sends 96
// and its id, with no first-draw flag.
TEST_F(GachaScreenTest, AFailedDrawOrOneWithoutResultGrantsAndPaysNothing)
{
    Machine(2, 0, 0, 300);
    Open();
    TapBox(0);
    Call("Draw");
    AnswerDialog(true);
    Frame();
    EXPECT_EQ("96 2", Text("Commands"));
    Answer(false);
    Frames(4);
    EXPECT_EQ("a 1000 b 50 c 5 exp 0 level 1 items  input True scenes  preselected 0", Text("Status"));

    Call("Draw");
    AnswerDialog(true);
    Frame();
    Answer(true);
    Frames(4);
    EXPECT_EQ("a 1000 b 50 c 5 exp 0 level 1 items  input True scenes  preselected 0", Text("Status")) << "a reply without a result";
    EXPECT_EQ("", Text("Panels"));
}

// 15 experience pass the bound of 10, so the level rises to 2 and the report goes out while the
// reward panel is still open. The scene change waits for that panel to close, and machine 1 stays
// noted as the preselected one.
TEST_F(GachaScreenTest, ALevelUpReportsTheTimeAndLeadsToTheLevelUpSceneAfterThePanels)
{
    Machine(1, 0, 50, 0);
    int next = 10;
    Call("LevelAt", { &next });
    Open();
    TapBox(0);
    Call("Draw");
    AnswerDialog(true);
    Frame();
    Answer(true, 1, 1, 0, 0, 15, 0, 0, 0);
    Frames(4);
    EXPECT_EQ("26", Text("Commands"));
    Call("ClosePanel");
    Frames(2);
    std::string status = Text("Status");
    EXPECT_NE(std::string::npos, status.find("level 2")) << status;
    EXPECT_NE(std::string::npos, status.find("scenes LevelUp preselected 1")) << status;
}

TEST_F(GachaScreenTest, TheLineupHasACellPerRewardWithDrawnMarksAndOpensTheDetail)
{
    Machine(1, 0, 50, 0);
    Prize(1, 1, 2, 0, 0, 20, 0, kItem, 1);
    Prize(1, 2, 1, 0, 40, 0, 0, 0, 0);
    int gacha = 1, number = 1;
    Call("Drawn", { &gacha, &number });
    Open();
    TapBox(0);
    Call("Lineup");
    Frames(3);
    // Cells and the drawn count go by reward, not by prize. The first prize has an item and
    // experience, the second has coins, so one drawn prize marks two of three cells.
    EXPECT_EQ("1 drawn bench, 4 drawn 20 xp, 3 40 coins | 2/3 scale 0 main False", Text("Lineups"));

    int index = 2;
    MonoBoolean without = 1;
    // With the flag set no detail opens, and input must come back all the same or the lineup would
    // be stuck.
    Call("TapCell", { &index, &without });
    Frames(2);
    EXPECT_EQ("none", Text("Detail"));
    EXPECT_NE(std::string::npos, Text("Status").find("input True"));
    Call("CloseLineup");
    Frame();
    EXPECT_EQ("none", Text("Lineups"));

    for (int n = 3; n <= 8; n++)
        Prize(1, n, 1, 0, 0, 5, 0, 0, 0);
    Call("Lineup");
    Frames(3);
    std::string lineup = Text("Lineups");
    // Six more prizes of one reward each raise the cells from 3 to 9, which turns scrolling on;
    // the drawn count stays at 2.
    EXPECT_NE(std::string::npos, lineup.find("| 2/9 scale 1")) << lineup;
    without = 0;
    Call("TapCell", { &index, &without });
    Frames(2);
    EXPECT_EQ("Coins | 40 coins for you | item False currency True at -50", Text("Detail"));
}

// Rarity 5 gets the rare clip and panel, rarity 4 the ordinary ones. The reply names a prize
// number and no rarity, so the screen has to look the rarity up among the machine's prizes. The
// closing clip is the ordinary one at speed -1 in both cases.
TEST_F(GachaScreenTest, ARarePrizePlaysTheRareClipAndItsPanelThenTheMachineClosesBackwards)
{
    Machine(1, 0, 50, 0);
    Prize(1, 1, 5, 0, 0, 5, 0, 0, 0);
    Prize(1, 2, 4, 0, 0, 5, 0, 0, 0);
    struct Case
    {
        int prize;
        const char* clip;
        const char* panel;
    } cases[] = {
        { 1, "draw_rare speed 1", "gacha rare 3 5 xp *****" },
        { 2, "draw speed 1", "gacha 3 5 xp ****-" },
    };
    Open();
    Call("WithDrawAnimation");
    TapBox(0);
    for (const Case& c : cases)
    {
        int a = 1000, b = 100;
        // Refilled for each round, since the first draw is free but the second costs 50.
        Call("Balance", { &a, &b });
        Call("Draw");
        AnswerDialog(true);
        Frame();
        Answer(true, 1, c.prize, 0, 0, 5, 0, 0, 0);
        Frames(2);
        EXPECT_EQ(c.clip, Text("PlayingClip")) << "prize " << c.prize;
        EXPECT_EQ("", Text("Panels")) << "no panel while the machine plays";
        Call("EndClip");
        Frames(3);
        EXPECT_EQ(c.panel, Text("Panels")) << "prize " << c.prize;
        Call("ClosePanel");
        Frame();
        EXPECT_EQ("draw speed -1", Text("PlayingClip")) << "the machine closes by the ordinary clip backwards";
        // The closing clip has to end before the next round draws on the same machine.
        Call("EndClip");
        Frame();
    }
}
