// The town's reward numbers, area popup, half-time marker and batches, hosted on the grid
// probe's town: numbers by their label texts as they show, batches by the commands they queue.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    // Invocation arguments travel as addresses of values, so these two flags are variables in the
    // runtime's own boolean type, and not const, since the argument lists hold plain void
    // pointers.
    MonoBoolean kHalfTime = 1;
    MonoBoolean kFullTime = 0;

    class TownRewardsTest : public StartedTownTest
    {
    protected:
        static MonoObject* Rewards(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownRewardsProbe", method, std::move(arguments));
        }
        static std::string RewardsText(const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(Rewards(method, std::move(arguments)));
        }
        static bool RewardsFlag(const char* method)
        {
            return FlagOf(Rewards(method));
        }
        static void Show(int money, int exp) { Rewards("Show", { &money, &exp }); }
        static void Run(const char* batch, int product = 0, bool halfTime = false)
        {
            Rewards("Run", { String(batch), &product, halfTime ? &kHalfTime : &kFullTime });
        }
        static std::string Shown() { return Text("Displays"); }
        static void Shop(int x, int y, int state, int endIn = 0, int product = 0)
        {
            int id = 90, area = 1, variant = 0;
            Call("Put", { &id, &area, &x, &y, &state, &variant, &endIn, &product });
        }
        // Kind 90 is the shop the batches rush and restart, kind 92 the income object they collect
        // from. Both cover one cell and have no build time, and only 92 has a cycle, of 300.
        static void Kinds()
        {
            int shop = 90, shopCategory = 4, one = 1, zero = 0, exp = 0;
            Call("KindWith", { &shop, &shopCategory, &one, &one, &one, &zero, &zero, &exp, &zero, &zero });
            int income = 92, incomeCategory = 0, cycle = 300, money = 120, bonus = 6;
            Call("KindWith", { &income, &incomeCategory, &one, &one, &one, &zero, &cycle, &exp, &zero, &zero });
            Call("Income", { &income, &money, &bonus });
        }
        static void Product(int id, int duration, int rushBase)
        {
            int threshold = -1, price = 0, keep = 100, coins = 70, exp = 8;
            Call("Product", { &id, &threshold, &price, &duration, &keep, &rushBase, &coins, &exp });
        }
        // Counts matches that do not overlap. The piece must not be empty, as the search moves on
        // by its length and would never end.
        static int Count(const std::string& text, const std::string& piece)
        {
            int n = 0;
            for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
                n++;
            return n;
        }
    };
}

TEST_F(TownRewardsTest, AmountsShowInTurnWithTheirSigns)
{
    Show(0, 50);
    EXPECT_EQ("exp +50", Shown()) << "no money: the experience at once";
    // A step just past the 3 s a number lives empties the list, so the next amounts start from
    // nothing.
    FrameOf(3.05);
    EXPECT_EQ("", Shown());
    Show(20, 50);
    EXPECT_EQ("money +20", Shown());
    FrameOf(1.55);
    EXPECT_EQ("money +20 | exp +50", Shown());
    FrameOf(3.05);
    Show(-5, 0);
    EXPECT_EQ("money -5", Shown()) << "a payment keeps its own sign";
    FrameOf(3.05);

    // The numbers start 1.5 s apart and each lives 3 s, so at most two overlap here. After three
    // steps, at 4.65 s, the experience begun near 1.5 s is gone and the fourth has just joined the
    // third.
    int a = 1, b = 2, c = 3, d = 4;
    Rewards("ShowAll", { &a, &b, &c, &d });
    EXPECT_EQ("money +1", Shown());
    FrameOf(1.55);
    EXPECT_EQ("money +1 | exp +2", Shown());
    FrameOf(1.55);
    EXPECT_EQ("exp +2 | coin +3", Shown()) << "each lives 3 s";
    FrameOf(1.55);
    EXPECT_EQ("coin +3 | countc +4", Shown());
}

TEST_F(TownRewardsTest, ANumberRisesSixtyFourUnitsAndFadesInItsLastSecond)
{
    Show(0, 50);
    // The first field is the height: 7 at the start, then 7 + 64 x 1.5 / 3 = 39 halfway, and 7 +
    // 64 x 2.1 / 3 = 51.8 at 2.1 s.
    EXPECT_EQ("7 10 1", RewardsText("Number"));
    FrameOf(1.5);
    EXPECT_EQ("39 10 1", RewardsText("Number"));
    FrameOf(0.6);
    EXPECT_EQ("51.8 10 1", RewardsText("Number")) << "full alpha for two seconds";
    FrameOf(0.45);
    // The alpha is 1 - 0.45, the length of this step alone: the fade counts from the frame at 2.1
    // s that first passed two seconds. Counted from exactly 2 s it would be 0.45.
    EXPECT_EQ("61.4 10 0.55", RewardsText("Number"));
    FrameOf(0.5);
    EXPECT_EQ("none", RewardsText("Number")) << "gone after 3 s";
}

TEST_F(TownRewardsTest, ThePopupTakesTheCameraInputAndGivesItBackWhenClosed)
{
    int kind = 1;
    Rewards("Popup", { &kind });
    EXPECT_EQ("kind 1 at 0,0,-10 input False closed 0", RewardsText("PopupState"));
    Rewards("ClosePopup");
    Frame();
    EXPECT_EQ("no popup input True closed 1", RewardsText("PopupState"));

    Kinds();
    Shop(4, 4, 5);
    Call("Build");
    int x = 4, y = 4;
    EXPECT_EQ("boost layer 9 z -1", RewardsText("Boost", { &x, &y }));
}

TEST_F(TownRewardsTest, RushAndCollectRushesTheRunningShopAndCollectsItOnceReady)
{
    Kinds();
    // Two shops are busy with product 503, one ending in 50 s and one in an hour, and the third is
    // idle in state 5. Only the busy two may show up in the commands.
    Product(503, 100, 40);
    Shop(1, 1, 6, 50, 503);
    Shop(2, 2, 7, 3600, 503);
    Shop(3, 3, 5);
    Call("Build");
    Run("rush");
    for (int i = 0; i < 6; i++)
        Frame();
    EXPECT_TRUE(RewardsFlag("RushDone")) << Text("Commands");
    // Screen order: one row, left to right.
    const std::string commands = Text("Commands");
    // The long number packs the place as area << 24 with the two cell coordinates in twelve bits
    // each: area 1 and cell (1, 1) give 16777216 + 4096 + 1 = 16781313. One 49 comes first, then a
    // 48 for each busy shop.
    EXPECT_EQ(0u, commands.find("49 90 16781313 503 ")) << commands;
    EXPECT_NE(std::string::npos, commands.find(" | 48 90 16781313 503 0 | 48 90 16785410 503 0")) << commands;
    EXPECT_EQ(3, Count(commands, " 90 ")) << "the idle shop is left alone";
}

TEST_F(TownRewardsTest, CollectingProductionsTakesATenthEachAndSkipsObjectsRemovedMeanwhile)
{
    Kinds();
    for (int i = 1; i <= 5; i++)
    {
        int id = 92, area = 1, state = 4, variant = 0, endIn = 0, valueA = 0;
        Call("Put", { &id, &area, &i, &i, &state, &variant, &endIn, &valueA });
    }
    Call("Build");
    Run("produce");
    EXPECT_EQ(1, Count(Text("Commands"), "52 92 "));
    // The object at (4, 4) goes after the batch has started but before its turn, so the batch has
    // to look for it again when it gets there.
    int four = 4;
    Rewards("RemoveAt", { &four, &four });
    Frame();
    // One was taken at once, then one follows per step of 0.11 s. The third step already reaches
    // four: the removed object costs no tenth of its own, and the last step finds nothing left.
    const int expected[] = { 2, 3, 4, 4 };
    for (int taps : expected)
    {
        FrameOf(0.11);
        EXPECT_EQ(taps, Count(Text("Commands"), "52 92 ")) << Text("Commands");
    }
    EXPECT_EQ(std::string::npos, Text("Commands").find(std::to_string((1 << 24) | (4 << 12) | 4))) << "the removed one is skipped";
}

TEST_F(TownRewardsTest, RestartingRunsHalfTimeWhileTheCounterLastsAndHoldsTheTaps)
{
    Kinds();
    Product(500, 300, 40);
    Shop(1, 1, 5);
    Shop(2, 2, 5);
    Shop(3, 3, 5);
    Shop(4, 4, 6, 100, 500);
    Call("Build");
    // The counter covers a single half-time run, so the first shop gets 300 / 2 = 150 s and the
    // other two the full 300. The tap handler has to exist before the batch starts, or there would
    // be no taps to hold.
    int one = 1;
    Rewards("SetCountC", { &one });
    Rewards("TapHandler");
    Run("restart", 500, true);
    EXPECT_FALSE(RewardsFlag("TapsActive")) << "taps wait for the batch";
    for (int i = 0; i < 4; i++)
        Frame();
    EXPECT_TRUE(RewardsFlag("TapsActive"));
    int x = 1;
    EXPECT_EQ("0 150", Text("Times", { &x, &x }).substr(0, 5)) << "the first at half time";
    for (int y : { 2, 3 })
        EXPECT_EQ("0 300", Text("Times", { &y, &y }).substr(0, 5)) << "full time once the counter is spent";
    const std::string commands = Text("Commands");
    EXPECT_EQ(3, Count(commands, " 500 ")) << "the running shop is left alone: " << commands;
    // The 1 behind the product marks the half-time run, so it may appear in one command only.
    EXPECT_EQ(1, Count(commands, " 500 1 ")) << commands;
}
