// The town's modal screens, hosted: one mode at a time over a locked map camera, the time text
// and availability answers, the camera follow, the two speed-up screens with their commands,
// the storage list and the character profile. TownModesProbe's prefabs over TownGridProbe's
// town, a 1136 x 640 window and a map camera of one unit to a pixel.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraRegistry.h"
#include "Tests/Support/TownProbeTestFixture.h"

namespace town_modes_tests
{
    // These are not const because the probe calls take their arguments as void pointers, to which
    // a pointer to const does not convert.
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;

    // The cell as the commands carry it: area 1 from bit 24, x from bit 12 and y below, so x and y
    // must stay under 4096. Cell 10,10 gives 16777216 + 40960 + 10 = 16818186.
    std::string PackedCell(int x, int y) { return std::to_string((1 << 24) | (x << 12) | y); }

    // Collects the numbers in a text and skips what lies between them, so "408,272" gives 408 and
    // 272. Callers check the size before they index the result.
    std::vector<float> Numbers(const std::string& text)
    {
        std::vector<float> out;
        const char* p = text.c_str();
        while (*p != '\0')
        {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // No number starts here, so the scan moves on by one character; without that step the
            // loop would stay on a comma or a bar for good.
            if (end == p)
            {
                p++;
                continue;
            }
            out.push_back(v);
            p = end;
        }
        return out;
    }

    class TownModesTest : public StartedTownTest
    {
    protected:
        void SetUp() override
        {
            StartedTownTest::SetUp();
            // A skip or a fatal failure ends only the base class's SetUp, so it has to be asked
            // for here before any probe is called.
            if (IsSkipped() || HasFatalFailure())
                return;
            // Half of this window, 568 by 320, is the screen centre that the camera and flake
            // cases calculate with.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
            Modes("Reset");
            // The hub's entry runs before the case opens its screens, as in the town.
            Frame();
        }
        void TearDown() override
        {
            // TearDown also runs when SetUp stopped early. Then there may be no probes to call,
            // but the window rectangle is still given back.
            if (GameProbes() != nullptr)
                Modes("Drop");
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            StartedTownTest::TearDown();
        }

        // The arguments are addresses of the caller's variables, in the order of the probe
        // method's parameters. Temporaries made in the argument list live until the call has
        // returned.
        static MonoObject* Modes(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownModesProbe", method, std::move(arguments));
        }
        static std::string ModesText(const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(Modes(method, std::move(arguments)));
        }
        static int ModesInt(const char* method, std::vector<void*> arguments = {})
        {
            // The fallback of -1000 is a number no case expects, so a missing answer cannot pass
            // for a real one.
            return IntOf(Modes(method, std::move(arguments)), -1000);
        }
        static bool ModesFlag(const char* method, std::vector<void*> arguments = {})
        {
            return FlagOf(Modes(method, std::move(arguments)));
        }
        // A mode is known by its number in order of opening, starting from 0. The answer tells
        // whether it is alive, which mode is current, whether the map camera is on and, for a
        // living mode, the size of its collider.
        static std::string State(int mode) { return ModesText("State", { &mode }); }
        static std::string Label(int mode, const char* name) { return ModesText("Text", { &mode, String(name) }); }
        static std::string Coloured(int mode, const char* name) { return ModesText("Coloured", { &mode, String(name) }); }
        static void Answer(MonoBoolean yes) { Modes("Answer", { &yes }); }
        static int OpenAt(const char* kind, int x, int y) { return ModesInt("OpenAt", { String(kind), &x, &y }); }
        static void Advance(int seconds) { Call("Advance", { &seconds }); }
        static void SetState(int x, int y, int state) { Modes("SetState", { &x, &y, &state }); }
        static void Coins(int coins) { Modes("Coins", { &coins }); }
        static void FinishNow(int mode) { Modes("FinishNow", { &mode }); }
        static int Price(int mode) { return ModesInt("Price", { &mode }); }
        // Asks the town for the price it would charge for an object with this base at the present
        // time. Cases compare a screen with it instead of a fixed number, because the price falls
        // as the timer runs.
        static int Scale(int x, int y, int base) { return Int("Scale", { &x, &y, &base }); }
        // Money, coins and half-time tickets in this order. Cases that do not set them start from
        // "1000 50 5".
        static std::string Wallet() { return Text("Wallet"); }
        static std::string Commands() { return Text("Commands"); }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        // A kind and one placed object of it at a cell of area 1; its timer runs 10 s before
        // now to endIn after it.
        static void Placed(int id, int category, int x, int y, int state, int endIn, int valueA = 0, int bonusMode = 0,
            int bonusPercent = 0)
        {
            int one = 1, attributes = 1, build = 60, cycle = 600, exp = 5, variant = 0, area = 1;
            Call("KindWith", { &id, &category, &one, &one, &attributes, &build, &cycle, &exp, &bonusMode, &bonusPercent });
            Call("Put", { &id, &area, &x, &y, &state, &variant, &endIn, &valueA });
        }
        static void Build() { Call("Build"); }
    };

TEST_F(TownModesTest, OnlyTheFirstModeStaysOpenAndItsCloseGivesTheMapBack)
{
    int first = ModesInt("OpenPlain");
    Frame();
    // The second mode is opened while the first still holds the place of the current one. It gets
    // a number of its own but must remove itself without touching the first one's lock on the
    // camera.
    int second = ModesInt("OpenPlain");
    Frame();
    EXPECT_EQ("gone current:0 camera:off", State(second)) << "the later mode destroys itself";
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(first));

    Modes("Close", { &first });
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(first));
    EXPECT_EQ("MenuState", ModesText("Hub"));
}

TEST_F(TownModesTest, TheBlockingColliderCoversTheDesignScreen)
{
    // The collider takes its width from the design screen and not from the window, which stays at
    // 1136 throughout. Each mode is closed again so that the next width can have a current mode.
    for (float width : { 1136.0f, 960.0f })
    {
        SCOPED_TRACE(width);
        Modes("Design", { &width });
        int mode = ModesInt("OpenPlain");
        EXPECT_EQ("alive current:" + std::to_string(mode) + " camera:off collider:" + std::to_string(static_cast<int>(width)) + ",640,0",
            State(mode));
        Modes("Close", { &mode });
        Frame();
    }
}

TEST_F(TownModesTest, CloseButtonsWaitForTheTutorialAndTheShopKeepsTheMapLocked)
{
    int mode = ModesInt("OpenPlain");
    Frame();
    MonoBoolean on = 1, off = 0;
    Modes("Tutorial", { &on });
    // The same button is pressed twice, once during the tutorial and once after it, so the press
    // itself is shown to work and only the tutorial to block it.
    Modes("CloseButton", { &mode });
    Frame();
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode)) << "ignored while the tutorial runs";
    Modes("Tutorial", { &off });
    Modes("CloseButton", { &mode });
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));

    int shopping = ModesInt("OpenPlain");
    Frame();
    // Leaving for the shop removes the mode but keeps the camera off, since the map must not move
    // under the shop that opens next.
    Modes("CloseAndOpenShop", { &shopping });
    Frame();
    EXPECT_EQ("gone current:none camera:off", State(shopping)) << "the shop flow owns the camera from here";
    EXPECT_EQ("CoinCategory", ModesText("Shop"));
    EXPECT_EQ("MenuState", ModesText("Hub")) << "only the first close refreshed the hub";
}

TEST_F(TownModesTest, TheTimeTextLeavesOutZeroParts)
{
    // 3661 is 3600 + 60 + 1 and shows all three parts. 7260 leaves out its zero seconds, 3600 both
    // smaller parts, and 0 leaves no text at all. Hours do not roll over into days: 356400 is 99h.
    const std::pair<int, const char*> cases[] = {
        { 0, "" }, { 3600, "1h" }, { 3661, "1h1m1s" }, { 61, "1m1s" }, { 59, "59s" }, { 356400, "99h" }, { 7260, "2h1m" } };
    for (const auto& c : cases)
    {
        int seconds = c.first;
        EXPECT_EQ(c.second, ModesText("FormatTime", { &seconds })) << seconds;
    }
}

TEST_F(TownModesTest, TheAvailabilityCheckAnswersByTheFirstBitThatCounts)
{
    // The bits are weighed in the order 1, 4, 2 and not by size. 7 holds bit 1 and is refused in
    // silence, 6 holds 4 and 2 and offers the coin shop, and only 2 without either of them gives
    // the money message.
    const std::pair<int, const char*> cases[] = {
        { 0, "True <none>" }, { 1, "False <none>" }, { 3, "False <none>" }, { 5, "False <none>" }, { 7, "False <none>" },
        { 4, "False Confirm:mode_no_coins" }, { 6, "False Confirm:mode_no_coins" }, { 2, "False Message:mode_no_money" },
        { 8, "False <none>" }, { 16, "False <none>" } };
    for (const auto& c : cases)
    {
        int flags = c.first;
        EXPECT_EQ(c.second, ModesText("Check", { &flags })) << flags;
        // An open dialog would still be there for the next value, so it is closed first. A message
        // and a question are closed in different ways, hence the look at its kind.
        if (ModesFlag("DialogOpen"))
        {
            const bool message = ModesText("Dialog").rfind("Message", 0) == 0;
            if (message)
                Modes("CloseMessage");
            else
                Answer(kNo);
        }
        Frame();
    }

    int mode = ModesInt("OpenPlain");
    Frame();
    // A yes to the coin question must act on the mode that is open: the mode goes, the shop comes
    // and the camera stays locked for it.
    int coinsShort = 4;
    Modes("Check", { &coinsShort });
    Answer(kYes);
    Frame();
    EXPECT_EQ("gone current:none camera:off", State(mode)) << "yes leaves the open mode for the shop";
    EXPECT_EQ("CoinCategory", ModesText("Shop"));
}

TEST_F(TownModesTest, TheCameraEasesTowardTheTargetsSideOfTheScreenAndStopsAtTheBorder)
{
    Placed(80, 0, 100, 100, 1, 600);
    Build();
    int x = 100, y = 100;
    const std::vector<float> target = Numbers(ModesText("ObjectAt", { &x, &y }));
    ASSERT_EQ(2u, target.size());
    float x0 = 0.0f, y0 = 0.0f;
    // The camera starts at the origin, so its place after one frame is simply a tenth of the goal,
    // and the goal is the target plus 160 across and 48 up.
    Modes("CameraTo", { &x0, &y0 });
    OpenAt("B", 100, 100);
    Frame();
    std::vector<float> at = Numbers(ModesText("CameraAt"));
    ASSERT_EQ(3u, at.size());
    EXPECT_NEAR((target[0] + 160.0f) * 0.1f, at[0], 0.05f) << "one tenth of the way to 160 px right of the target";
    EXPECT_NEAR((target[1] + 48.0f) * 0.1f, at[1], 0.05f) << "and 48 px above it";
    // The follow moves the camera only within the plane. Its depth of -500 has to survive every
    // step, which is checked again after the long run.
    EXPECT_FLOAT_EQ(-500.0f, at[2]);

    // Each frame leaves nine tenths of the distance, so after 150 frames about a seven-millionth
    // is left, and even 10000 px would have shrunk to some thousandths of one.
    Frames(150);
    const std::vector<float> seen = Numbers(ModesText("OnScreen", { &x, &y }));
    ASSERT_EQ(2u, seen.size());
    EXPECT_NEAR(568.0f - 160.0f, seen[0], 0.5f) << "the target rests left of the centre";
    EXPECT_NEAR(320.0f - 48.0f, seen[1], 0.5f) << "and below it";
    EXPECT_FLOAT_EQ(-500.0f, Numbers(ModesText("CameraAt"))[2]);

    // Bounds whose right edge puts the view's centre at most on the target.
    float loX = -20000.0f, loY = -20000.0f, hiX = target[0] + 568.0f, hiY = 20000.0f;
    // The right edge lies half a window, 568 px, beyond the target, so the view's centre may come
    // no further than the target itself. Unbounded, the camera would rest 160 px to the right of
    // it.
    Modes("Bounds", { &loX, &loY, &hiX, &hiY });
    Frames(150);
    EXPECT_NEAR(target[0], Numbers(ModesText("CameraAt"))[0], 0.5f) << "held at the clamped border";

    const std::string before = ModesText("CameraAt");
    // The target goes while the screen is open. The camera must then stand exactly still, which is
    // why the two texts are compared without a tolerance.
    Modes("DestroyAt", { &x, &y });
    Frames(3);
    EXPECT_EQ(before, ModesText("CameraAt")) << "no follow without a target";
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(0)) << "the mode waits for the player";
}

TEST_F(TownModesTest, TheConstructionScreenPricesTheRestAndFinishesForCoins)
{
    Placed(80, 0, 10, 10, 1, 90);
    int id = 80, base = 100;
    // The base price is set before the town is built and the screen opened, as the screen shows a
    // price worked out from it.
    Modes("BuildPrice", { &id, &base });
    Build();
    int mode = OpenAt("B", 10, 10);
    Frame();
    EXPECT_EQ(5, ModesInt("Marker"));
    EXPECT_EQ(Scale(10, 10, 100), Price(mode));
    EXPECT_GT(Price(mode), 80) << "a tenth of the time has passed";
    EXPECT_EQ(std::to_string(Price(mode)), Label(mode, "price"));
    // The name key writes the kind as six hexadecimal digits, so 80 appears as 50. The picture's
    // name below keeps it in decimal.
    EXPECT_EQ("item_name_000050", Label(mode, "name"));
    EXPECT_EQ("1m30s", Label(mode, "time"));
    EXPECT_EQ("0000080_icon from mode_build_icons", ModesText("Picture", { &mode }));

    // Now 60 of the 100 seconds are over. The label must read 40s, and a base of 100 has to cost
    // less than half.
    Advance(50);
    Frame();
    EXPECT_EQ(Scale(10, 10, 100), Price(mode)) << "the price follows the timer";
    EXPECT_LT(Price(mode), 50);
    EXPECT_EQ("40s", Label(mode, "time"));
    EXPECT_EQ(std::to_string(Price(mode)), Label(mode, "price"));

    FinishNow(mode);
    // The marker is 5 while the construction screen itself is in front and 3 while the question
    // lies over it; declining must bring the 5 back.
    EXPECT_EQ(3, ModesInt("Marker"));
    EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
    Answer(kNo);
    EXPECT_EQ(5, ModesInt("Marker")) << "declined: back to the construction screen";
    EXPECT_EQ("", Commands());

    // The price is read before the answer, because finishing moves the end time and with it the
    // price.
    const int price = Price(mode);
    FinishNow(mode);
    Answer(kYes);
    // The last number of the command is the clock, 50 after the advance above. Cases that do not
    // move the clock expect 0 there.
    EXPECT_EQ("43 80 " + PackedCell(10, 10) + " 50", Commands());
    EXPECT_EQ("1000 " + std::to_string(50 - price) + " 5", Wallet());
    int x = 10, y = 10;
    EXPECT_EQ("-10 50 190", Text("Times", { &x, &y })) << "the end time is now";
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));
    // Paying only moves the end time. The completion, command 42, is sent by the object itself one
    // frame later and therefore stands behind command 43.
    EXPECT_EQ("43 80 " + PackedCell(10, 10) + " 50 | 42 80 " + PackedCell(10, 10) + " 50", Commands())
        << "the object completes on its next update";
    EXPECT_EQ("80@10,10:3", Text("Objects"));
}

TEST_F(TownModesTest, FinishingNowNeedsTheCoinsAndTheStateAndNeverPaysOut)
{
    // Base prices 100, 0 and -50.
    Placed(80, 0, 10, 10, 1, 90);
    Placed(81, 0, 14, 10, 1, 90);
    // The three objects differ only in their base price; 81 gets none set, which makes it the one
    // that costs nothing.
    Placed(82, 0, 18, 10, 1, 90);
    int id = 80, base = 100;
    Modes("BuildPrice", { &id, &base });
    id = 82, base = -50;
    Modes("BuildPrice", { &id, &base });
    Build();
    int mode = OpenAt("B", 10, 10);
    Frame();

    // Five coins are far below the roughly 90 that are due, so the shop is offered and nothing is
    // spent. Declining leaves the screen open for the next attempt.
    Coins(5);
    FinishNow(mode);
    EXPECT_EQ("Confirm:mode_no_coins", ModesText("Dialog")) << "short of coins: the shop is offered";
    Answer(kNo);
    EXPECT_EQ(5, ModesInt("Marker"));
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode));

    Coins(100);
    FinishNow(mode);
    EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
    // The state changes between the question and the answer, so it has to be looked at again on
    // yes; otherwise coins would be taken for an object that is already done.
    SetState(10, 10, 3);
    Answer(kYes);
    EXPECT_EQ("", Commands()) << "the object left construction while the question was open";
    EXPECT_EQ("1000 100 5", Wallet());
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode)) << "a target out of its state closes the screen";

    // A price of nothing still asks; a negative one charges nothing and pays nothing out.
    const std::pair<int, int> zeroAndNegative[] = { { 14, 0 }, { 18, -44 } };
    for (const auto& c : zeroAndNegative)
    {
        SCOPED_TRACE(c.first);
        mode = OpenAt("B", c.first, 10);
        // An empty purse is enough for a price of 0 or less. It also makes a payout visible, since
        // any coin gained from the price of -44 would show in the wallet.
        Coins(0);
        Frame();
        EXPECT_EQ(c.second, Price(mode));
        FinishNow(mode);
        EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
        Answer(kYes);
        EXPECT_EQ("1000 0 5", Wallet());
        Frame();
        EXPECT_EQ("gone current:none camera:on", State(mode));
    }
    EXPECT_EQ("43 81 " + PackedCell(14, 10) + " 0 | 42 81 " + PackedCell(14, 10) + " 0 | 43 82 " + PackedCell(18, 10) +
        " 0 | 42 82 " + PackedCell(18, 10) + " 0", Commands());
}

TEST_F(TownModesTest, TheProductionScreenShowsBonusYieldsInBlueAndFinishesWith49)
{
    // The product's plain yields are 20 and 10, from which the cases below are worked out, and 40
    // is the base price for finishing early.
    int product = 7, threshold = 0, price = 0, duration = 100, keep = 100, rush = 40, coins = 20, exp = 10;
    Call("Product", { &product, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
    // Bonus mode and percent: yield A, yield B as shown.
    struct Case { int bonus; int percent; const char* a; const char* b; };
    // Mode 3 applies the percentage to yield B, 10 x 150 % = 15, and mode 4 to yield A, 20 x 150 %
    // = 30 or 20 x 55 % = 11. Mode 1 changes neither, so both stay white. Blue marks any changed
    // value, including one that got smaller.
    const Case cases[] = {
        { 3, 150, "20 1,1,1,1", "15 0,0,1,1" },
        { 4, 150, "30 0,0,1,1", "10 1,1,1,1" },
        { 4, 55, "11 0,0,1,1", "10 1,1,1,1" },
        { 1, 150, "20 1,1,1,1", "10 1,1,1,1" },
    };
    for (int i = 0; i < 4; i++)
        Placed(90 + i, 4, 20 + 4 * i, 20, 6, 90, 7, cases[i].bonus, cases[i].percent);
    Build();
    int mode = -1;
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        // Only one mode can be open, so the previous screen is closed and given a frame to go
        // before the next one opens.
        if (mode >= 0)
        {
            Modes("Close", { &mode });
            Frame();
        }
        mode = OpenAt("D", 20 + 4 * i, 20);
        Frame();
        EXPECT_EQ(cases[i].a, Coloured(mode, "yieldA"));
        EXPECT_EQ(cases[i].b, Coloured(mode, "yieldB"));
        EXPECT_EQ("product_name_0000007", Label(mode, "name"));
        EXPECT_EQ("0000007_icon from mode_product_icons", ModesText("Picture", { &mode }));
        EXPECT_EQ(Scale(20 + 4 * i, 20, 40), Price(mode));
    }

    // The screen still open is the one of the last round, kind 93 at x = 20 + 4 x 3 = 32, and that
    // is what the command has to name.
    const int paid = Price(mode);
    FinishNow(mode);
    Answer(kYes);
    EXPECT_EQ("49 93 " + PackedCell(32, 20) + " 7 0", Commands());
    EXPECT_EQ("1000 " + std::to_string(50 - paid) + " 5", Wallet());
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));
}

TEST_F(TownModesTest, TheProductionScreenTakesItsQuestionAlongWhenTheRunEnds)
{
    int product = 7, threshold = 0, price = 0, duration = 100, keep = 100, rush = 40, coins = 20, exp = 10;
    Call("Product", { &product, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
    Placed(90, 4, 20, 20, 6, 90, 7);
    Build();
    int mode = OpenAt("D", 20, 20);
    Frame();
    FinishNow(mode);
    ASSERT_TRUE(ModesFlag("DialogOpen"));
    // The product finishes while the question is still open. Screen and question must both go, or
    // a late yes could pay for a run that is over.
    SetState(20, 20, 7);
    Frame();
    Frame();
    EXPECT_FALSE(ModesFlag("DialogOpen")) << "the question went with the screen";
    EXPECT_EQ(0, Price(mode));
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("", Commands());
}

TEST_F(TownModesTest, TheStorageListsTheStockByTabInTwoRows)
{
    // Kinds: category, storage marker.
    const int kinds[][3] = { { 11, 1, 2 }, { 12, 3, 2 }, { 13, 0, 2 }, { 14, 4, 2 }, { 15, 5, 2 }, { 16, 1, 0 } };
    int one = 1;
    for (const auto& k : kinds)
    {
        int id = k[0], category = k[1], marker = k[2];
        Call("Kind", { &id, &category, &one, &one });
        Modes("Marked", { &id, &marker });
    }
    // The stock is entered in this order, with 99, a kind that has no row, in second place. The
    // list keeps the order and closes the gap, and each count is the id less 10, which makes the
    // buttons easy to tell apart.
    for (int id : { 11, 99, 12, 13, 14, 15, 16 })
    {
        int count = id - 10;
        Modes("Stock", { &id, &count });
    }
    int mode = ModesInt("OpenStorage");
    Frame();
    // Buttons fill a column of two, 170 apart, before the next column starts 230 further right:
    // the third entry lands at 230,0. Kind 16 has no marker and is therefore missing here.
    EXPECT_EQ("11@0,0,-10 1 badge 12@0,-170,-10 2 badge 13@230,0,-10 3 badge 14@230,-170,-10 4 badge 15@460,0,-10 5 badge",
        ModesText("StorageButtons")) << "the marked tab; the entry without a row gets no button";
    EXPECT_EQ("storage_tab0_on/storage_tab0_on storage_tab1_off/storage_tab1_off storage_tab2_off/storage_tab2_off "
              "storage_tab3_off/storage_tab3_off storage_tab4_off/storage_tab4_off", ModesText("Tabs", { &mode }));
    int firstButton = 0;
    EXPECT_EQ("on 0000011_icon 2", ModesText("IconOf", { &firstButton })) << "shown once the atlas came, doubled";

    struct Tab { int tab; int count; const char* buttons; };
    // Tab 1 takes categories 1 and 5 together, tabs 2, 3 and 4 take categories 3, 0 and 4. Kind 16
    // shows up in tab 1 without a badge, as its category counts there and not its marker.
    const Tab tabs[] = {
        { 1, 3, "11@0,0,-10 1 badge 15@0,-170,-10 5 badge 16@230,0,-10 6 -" },
        { 2, 1, "12@0,0,-10 2 badge" }, { 3, 1, "13@0,0,-10 3 badge" }, { 4, 1, "14@0,0,-10 4 badge" } };
    for (const Tab& t : tabs)
    {
        int tab = t.tab;
        Modes("Tab", { &mode, &tab });
        EXPECT_EQ(t.buttons, ModesText("StorageButtons")) << tab;
        // The new buttons are placed at once, while the old ones are only gone after a frame, so
        // the living ones are counted after it.
        Frame();
        EXPECT_EQ(t.count, ModesInt("LiveButtons", { &mode })) << "the old buttons are gone";
    }
    EXPECT_EQ("storage_tab0_off/storage_tab0_off storage_tab1_off/storage_tab1_off storage_tab2_off/storage_tab2_off "
              "storage_tab3_off/storage_tab3_off storage_tab4_on/storage_tab4_on", ModesText("Tabs", { &mode }));
}

TEST_F(TownModesTest, TheStorageRemembersTabAndScrollOnceItsAtlasCame)
{
    int id = 12, category = 3, one = 1;
    Call("Kind", { &id, &category, &one, &one });
    Modes("Stock", { &id, &one });
    // The atlas is held back before the screen opens, so that the time before its arrival can be
    // looked at on its own.
    Modes("HoldIcons");
    int mode = ModesInt("OpenStorage");
    Frame();
    int tab = 2;
    Modes("Tab", { &mode, &tab });
    EXPECT_EQ("-400 0 tabs 0,0,0,0,0", ModesText("Scroll", { &mode })) << "the saved place";
    // A drag of -120 takes the panel from -400 to -520 and its clip offset from 0 to 120. The slot
    // for tab 2 must stay 0 until the atlas is there and then take the -120.
    float drag = -120.0f;
    Modes("Drag", { &mode, &drag });
    Frame();
    EXPECT_EQ("-520 120 tabs 0,0,0,0,0", ModesText("Scroll", { &mode })) << "nothing remembered before the atlas";
    Modes("AnswerIcons");
    Frame();
    EXPECT_EQ("-520 120 tabs 0,0,-120,0,0", ModesText("Scroll", { &mode }));

    Modes("Close", { &mode });
    Frame();
    // The second screen has to restore the tab as well as the offset from what the first one left
    // behind, and it asks for the atlas once more, which the last check counts.
    mode = ModesInt("OpenStorage");
    Frame();
    EXPECT_EQ("-520 120 tabs 0,0,-120,0,0", ModesText("Scroll", { &mode })) << "reopened on tab 2 at its offset";
    EXPECT_EQ("12@0,0,-10 1 -", ModesText("StorageButtons"));
    EXPECT_EQ("mode_build_icons.asset mode_build_icons.asset", ModesText("IconsAsked"));
}

TEST_F(TownModesTest, AStorageButtonTappedWithoutDragStartsPlacingItOnce)
{
    int one = 1;
    for (int id : { 11, 12 })
    {
        int category = 1, marker = 2;
        Call("Kind", { &id, &category, &one, &one });
        Modes("Marked", { &id, &marker });
        Modes("Stock", { &id, &one });
    }
    int mode = ModesInt("OpenStorage");
    Frame();
    // Placement is set back to "-1 0", the answer for nothing being placed, so that the first
    // check can tell a tap that was refused.
    Modes("ResetPlacement");
    int first = 0, second = 1;
    MonoBoolean down = 1, up = 0;
    Modes("PressButton", { &first, &down });
    Modes("DragButton", { &first });
    Modes("PressButton", { &first, &up });
    Frame();
    EXPECT_EQ("-1 0", ModesText("Placement")) << "a drag is no tap";
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode));

    Modes("PressButton", { &second, &down });
    Modes("PressButton", { &second, &up });
    // The button is released a second time before a frame has passed. The item must not be placed
    // again, nor the panel opened twice.
    Modes("PressButton", { &second, &up });
    Frame();
    EXPECT_EQ("3 12", ModesText("Placement")) << "placing the stocked item";
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("ModePanel 0", ModesText("Hub")) << "opened once";

    mode = ModesInt("OpenStorage");
    Frame();
    // Closing by the button leads to another panel than choosing an item does, and the hub's list
    // keeps both entries in order.
    Modes("CloseButton", { &mode });
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("ModePanel 0,PanelS", ModesText("Hub"));
}

TEST_F(TownModesTest, TheProfileTalksOnlyOfLinesWhoseConditionHolds)
{
    // line, character, counter index, minimum, maximum.
    Modes("Talk", { String("5,7,0,1,3;6,7,1,4,4;8,9,0,0,100") });
    int index = 0, value = 10;
    Modes("Counter", { &index, &value });
    index = 1, value = 4;
    Modes("Counter", { &index, &value });
    int character = 7;
    // The pick is repeated so that a line which should be ruled out has several chances to turn
    // up.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(6, ModesInt("PickLine", { &character })) << "the only line whose counter lies in its range, ends included";
    int other = 3;
    EXPECT_EQ(0, ModesInt("PickLine", { &other })) << "no candidate";

    float x = 40.0f, y = 30.0f;
    int mode = ModesInt("OpenProfile", { &character, &x, &y, String("profile* other* plain") });
    Frame();
    EXPECT_EQ("chara_name_000007", Label(mode, "name"));
    EXPECT_EQ("chara_line_000006", Label(mode, "line"));
    EXPECT_EQ("root layer 0 profile:on:0:2 other:off:0:0 plain:off:0", ModesText("Model", { &mode }))
        << "only the named part shows, looping, all on layer 0";

    // The character is removed while the screen still follows it, and the camera must then stay
    // where it is.
    Modes("DropCharacter");
    const std::string at = ModesText("CameraAt");
    Frames(2);
    EXPECT_EQ(at, ModesText("CameraAt")) << "no follow without the character";
}

// Design screen: target kind 100 of group 7 at cell 40,40.
class TownDesignTest : public TownModesTest
{
protected:
    void SetUp() override
    {
        TownModesTest::SetUp();
        // The same check as in the base class is needed again, because a return from the base
        // SetUp does not end this one.
        if (IsSkipped() || HasFatalFailure())
            return;
        Placed(100, 1, 40, 40, 0, 0);
        // id, group, money, coins.
        const int designs[][4] = { { 100, 7, 0, 0 }, { 101, 7, 0, 0 }, { 102, 7, 0, 0 }, { 201, 8, 0, 0 }, { 103, 7, 0, 3 },
            { 104, 7, 50, 0 }, { 105, 7, 5, 0 }, { 106, 7, 5, 0 }, { 107, 8, 5, 0 }, { 108, 7, 20, 3 }, { 109, 7, 0, 0 },
            { 110, 7, -30, -2 } };
        for (const auto& d : designs)
        {
            int id = d[0], group = d[1], money = d[2], coins = d[3];
            Modes("DesignItem", { &id, &group, &money, &coins });
        }
        // 201 is owned but of group 8, so it must not be listed for a target of group 7. 101 is
        // owned and also has a shop row, so it must appear only once, as owned.
        for (int id : { 101, 201, 102 })
            Modes("Owned", { &id });
        // id, category, enabled, order.
        Modes("ShopRows", { String("103,5,1,5;104,5,1,2;105,5,0,1;106,6,1,1;107,5,1,0;101,5,1,0") });
        Build();
    }
    int OpenDesigns()
    {
        int mode = OpenAt("E", 40, 40);
        Frame();
        Frame();
        return mode;
    }
    static std::string Panels(int mode) { return ModesText("DesignPanels", { &mode }); }
    // Flags of 0 mean that nothing stands against the choice. Each bit is a reason to refuse, as
    // the panels report them.
    static void Select(int flags, int id) { Modes("Select", { &flags, &id }); }
    static std::string DesignCommands() { return ModesText("DesignCommands"); }
    static std::string Design() { int x = 40, y = 40; return ModesText("DesignOf", { &x, &y }); }
    static void SetCurrent(int id) { int x = 40, y = 40; Modes("CurrentDesign", { &x, &y, &id }); }
};

TEST_F(TownDesignTest, TheListHoldsTheDefaultTheGroupsOwnedAndItsEnabledDesignsForSaleByOrder)
{
    int mode = OpenDesigns();
    // The default comes first, then the owned designs in the order they were got, then those for
    // sale by their order number: 104 with 2 before 103 with 5. Names carry the id in hexadecimal,
    // so 101 reads 65.
    EXPECT_EQ("0: current item_name_000000 | "
              "101: owned item_name_000065 | "
              "102: owned item_name_000066 | "
              "104: for sale item_name_000068 50 money_icon flags 0 | "
              "103: for sale item_name_000067 3 coin_icon flags 0",
        Panels(mode)) << "other groups, disabled rows, products and owned rows left out";
    int second = 1;
    EXPECT_EQ("atlas 0000101_icon", ModesText("DesignIcon", { &mode, &second }));
}

TEST_F(TownDesignTest, ForSaleLooksShowTheirLockAndPriceAndFollowTheStateAtOnce)
{
    // 104 waits for level 12 with its text; 103's row unlocks by its flag. The player is level 1.
    Modes("Unlocks", { String("104,0,12;103,1,0") });
    int level = 1;
    Modes("Level", { &level });
    Modes("ShopRows", { String("103,5,1,5;104,5,1,2;108,5,1,3") });
    int money = 30, coins = 2;
    Modes("Money", { &money });
    Coins(coins);
    int mode = OpenDesigns();
    // Bit 1 is a lock, 2 too little money and 4 too few coins. 104 is locked and costs 50 of 30,
    // which makes 3. 108 costs 20 money and 3 coins; the money is there, so only 4 remains.
    EXPECT_EQ("0: current item_name_000000 | 101: owned item_name_000065 | 102: owned item_name_000066 | "
              "104: for sale item_name_000068 50 red money_icon locked'level 12' flags 3 | "
              "108: for sale item_name_00006C 3 red coin_icon flags 4 | "
              "103: for sale item_name_000067 3 red coin_icon flags 4",
        Panels(mode)) << "money 30 of 50, coins 2 of 3; the coin price shows when there is one";

    // Bought elsewhere, then switched to: the looks follow without a rebuild of the list.
    int id = 104;
    // Ownership and the current design change behind the open screen's back, and one frame has to
    // be enough for the panels. 104 loses lock, price and red but keeps its place.
    Modes("Owned", { &id });
    SetCurrent(101);
    Frame();
    EXPECT_EQ("0: owned item_name_000000 | 101: current item_name_000065 | 102: owned item_name_000066 | "
              "104: owned item_name_000068 | "
              "108: for sale item_name_00006C 3 red coin_icon flags 4 | "
              "103: for sale item_name_000067 3 red coin_icon flags 4",
        Panels(mode));
}

TEST_F(TownDesignTest, ChoosingSwitchesOwnedDesignsAndBuysTheOthersFirst)
{
    int mode = OpenDesigns();
    Select(0, 0);
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode)) << "the current design only closes";
    EXPECT_EQ("", DesignCommands());

    struct Case { int design; const char* question; const char* commands; const char* wallet; };
    // Command 58 switches to an owned design, 57 buys with coins and 56 with money; each names the
    // target kind, the new design, the one before it and the clock. The cases build on each other:
    // 108 takes 20 money and 3 coins, then 104 takes 50 money, from 980 to 930.
    const Case cases[] = {
        { 101, "", "58 100 101 0 0", "1000 50 5" },
        { 0, "", "58 100 0 101 0", "1000 50 5" },
        { 108, "Confirm:mode_spend_coins", "57 100 108 0 0", "980 47 5" },
        { 104, "Confirm:mode_spend_money", "56 100 104 108 0", "930 47 5" },
        { 109, "", "56 100 109 104 0", "930 47 5" },
        { 110, "", "56 100 110 109 0", "930 47 5" },
    };
    std::string commands;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.design);
        mode = OpenDesigns();
        Select(0, c.design);
        EXPECT_EQ(c.question[0] != '\0' ? c.question : "<none>", ModesText("Dialog"));
        // Only a price above zero is asked about. Free and owned designs, and the one with a
        // negative price, are applied by the choice alone.
        if (c.question[0] != '\0')
            Answer(kYes);
        EXPECT_EQ(std::to_string(c.design) + " refresh", Design()) << "the object reloads its look";
        Frame();
        // The queue is not emptied between the cases, so the expected text grows along with it,
        // joined by the same bar.
        commands += (commands.empty() ? "" : " | ") + std::string(c.commands);
        EXPECT_EQ(commands, DesignCommands());
        EXPECT_EQ(c.wallet, Wallet()) << "both prices of a coin purchase; a negative price pays nothing out";
        EXPECT_EQ("gone current:none camera:on", State(mode));
    }
    EXPECT_EQ("101,201,102,108,104,109,110", ModesText("OwnedList"));
    // Only amounts really paid float up, the 20 for design 108 and the 50 for 104. The free design
    // and the one at -30 leave no entry.
    EXPECT_EQ("money -20 | money -50", Text("Displays")) << "the money paid floats up";

    mode = OpenDesigns();
    // Each refusing bit is tried on its own. The screen must stay open, since nothing was chosen.
    for (int flags : { 1, 2, 4 })
        Select(flags, 103);
    Frame();
    EXPECT_EQ(commands, DesignCommands()) << "refused entries send nothing";
    EXPECT_EQ("alive current:" + std::to_string(mode) + " camera:off collider:1136,640,0", State(mode));
}

TEST_F(TownDesignTest, APanelTapChoosesOnlyWithoutADragAndWhereTheTutorialAllows)
{
    int mode = OpenDesigns();
    int owned = 1;
    MonoBoolean drag = 1, noDrag = 0;
    Modes("TapEntry", { &mode, &owned, &drag });
    Frame();
    EXPECT_EQ("", DesignCommands());
    // The variable drag is used here simply as a true value, to switch the tutorial on. The tap
    // itself is made without a drag, so the tutorial alone stops it.
    Modes("Tutorial", { &drag });
    Modes("TapEntry", { &mode, &owned, &noDrag });
    Frame();
    EXPECT_EQ("", DesignCommands()) << "the tutorial lets no design through";
    Modes("Tutorial", { &noDrag });
    Modes("TapEntry", { &mode, &owned, &noDrag });
    Frame();
    EXPECT_EQ("58 100 101 0 0", DesignCommands());
}

// Building screen: kind 300 (a building cycling, state 3) at 50,50 and its next kinds.
class TownBuildingTest : public TownModesTest
{
protected:
    void SetUp() override
    {
        TownModesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Placed(300, 0, 50, 50, 3, 90);
        // The next kinds are only rows that can be upgraded to. None of them is placed, as only
        // the building at 50,50 stands in the town.
        for (int id : { 301, 302, 303 })
        {
            int category = 0, one = 1;
            Call("Kind", { &id, &category, &one, &one });
        }
        // id, next, money, coins, build, cycle, value 1, cycle finish base price.
        Chain(300, 301, 0, 0, 0, 600, 8, 100);
        // A next of 0 ends the chain. The first case changes this row later, when it wants to go
        // on from 301 to 302.
        Chain(301, 0, 100, 0, 60, 1200, 15, 0);
        Chain(302, 0, 100, 5, 0, 1800, 25, 0);
        Build();
    }
    static void Chain(int id, int next, int money, int coins, int build, int cycle, int value, int finishBase)
    {
        Modes("Chain", { &id, &next, &money, &coins, &build, &cycle, &value, &finishBase });
    }
    int OpenBuilding()
    {
        int mode = OpenAt("G", 50, 50);
        Frame();
        return mode;
    }
    static std::string Upgrade(int mode) { return ModesText("Upgrade", { &mode }); }
    static std::string Popup(int mode) { return ModesText("Popup", { &mode }); }
    static std::string Kind() { int x = 50, y = 50; return ModesText("Kind", { &x, &y }); }
};

TEST_F(TownBuildingTest, TheUpgradeIsOfferedOnlyForAnUnlockedNextItem)
{
    struct Case { int next; const char* unlocks; const char* shown; };
    // Kind 302 costs 100 money and 5 coins, and a coin price is the one shown. An unlock at level
    // 40 hides the offer as a missing next item does, while one at level 1 lets it through.
    const Case cases[] = {
        { 301, "", "block:on money:on coin:off price 100" },
        { 302, "", "block:on money:off coin:on price 5" },
        { 0, "", "block:off money:on coin:on price " },
        { 302, "302,0,40", "block:off money:on coin:on price " },
        { 302, "302,0,1", "block:on money:off coin:on price 5" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.next) + " " + c.unlocks);
        // The row is written anew for each case and the screen opened after it. Unlocks stay in
        // force until they are replaced, which is why the last case sets its own.
        Chain(300, c.next, 0, 0, 0, 600, 8, 100);
        if (c.unlocks[0] != '\0')
            Modes("Unlocks", { String(c.unlocks) });
        int mode = OpenBuilding();
        EXPECT_EQ(c.shown, Upgrade(mode));
        Modes("Close", { &mode });
        Frame();
    }
}

TEST_F(TownBuildingTest, TheComparisonPopupBuysTheNextItemForMoneyOrCoins)
{
    int mode = OpenBuilding();
    EXPECT_EQ(6, ModesInt("Marker"));
    EXPECT_EQ("item_name_00012C", Label(mode, "name"));
    EXPECT_EQ("8", Label(mode, "value1"));
    Modes("UpgradeButton", { &mode });
    // The popup sets old beside new, with times as hours, minutes and seconds: 60 s of building
    // reads 0:1:0, the cycle goes from 600 s to 1200 s, 0:10:0 to 0:20:0, and the value from 8 to
    // 15.
    EXPECT_EQ("at 0,0,-10 centre 0,0,1 size 1136,640,0 | price 100 money_icon 0:1:0 8 0:10:0 15 0:20:0 "
              "0000300_icon 0000301_icon", Popup(mode));
    // No only closes the popup. The building screen beneath must stay open and be able to show the
    // popup again.
    Modes("PopupButton", { &mode, &kNo });
    Frame();
    EXPECT_EQ("none", Popup(mode));
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode));

    Modes("UpgradeButton", { &mode });
    Modes("PopupButton", { &mode, &kYes });
    // The command names the kind that was replaced, 300, not the new one. The new kind starts in
    // state 1 because it has 60 seconds to build.
    EXPECT_EQ("54 300 " + PackedCell(50, 50) + " 0", Commands());
    EXPECT_EQ("900 50 5", Wallet());
    EXPECT_EQ("301:1", Kind()) << "the next item goes under construction";
    EXPECT_EQ("money -100", Text("Displays"));
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));

    // For coins: both prices paid.
    Chain(301, 302, 100, 0, 60, 1200, 15, 0);
    mode = OpenAt("G", 50, 50);
    Frame();
    Modes("UpgradeButton", { &mode });
    // Only the start of the text is compared, so a result of 0 from find means that the popup
    // begins with exactly these prices and times.
    EXPECT_EQ(0u, Popup(mode).find("at 0,0,-10 centre 0,0,1 size 1136,640,0 | price 5 coin_icon 0:0:0 15 0:20:0 25 0:30:0"))
        << Popup(mode);
    Modes("PopupButton", { &mode, &kYes });
    EXPECT_EQ("54 300 " + PackedCell(50, 50) + " 0 | 55 301 " + PackedCell(50, 50) + " 0", Commands());
    // An item with a coin price takes its money as well: 900 - 100 = 800 and 50 - 5 = 45.
    EXPECT_EQ("800 45 5", Wallet());
    EXPECT_EQ("302:3", Kind()) << "no build time: the cycle starts";
}

TEST_F(TownBuildingTest, AnUpgradeShortOfMoneyOrCoinsOpensNoPopup)
{
    Chain(301, 0, 100, 5, 60, 1200, 15, 0);
    struct Case { int money; int coins; const char* dialog; };
    // The next item costs 100 money and 5 coins. If both are short the coin question wins, the
    // same order as in the availability check.
    const Case cases[] = { { 50, 50, "Message:mode_no_money" }, { 1000, 4, "Confirm:mode_no_coins" }, { 50, 4, "Confirm:mode_no_coins" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        int money = c.money;
        Modes("Money", { &money });
        Coins(c.coins);
        int mode = OpenBuilding();
        Modes("UpgradeButton", { &mode });
        EXPECT_EQ("none", Popup(mode));
        EXPECT_EQ(c.dialog, ModesText("Dialog"));
        // The two kinds of dialog are told apart by their first letter, and the right one is
        // closed so that the marker can return to 6.
        if (c.dialog[0] == 'M')
            Modes("CloseMessage");
        else
            Answer(kNo);
        EXPECT_EQ(6, ModesInt("Marker"));
        Modes("Close", { &mode });
        Frame();
    }
    EXPECT_EQ("", Commands());
}

TEST_F(TownBuildingTest, TheCycleFinishesNowOnlyWhileItRuns)
{
    int x = 50, y = 50;
    // In state 0 no cycle runs, so the bar is full, the time empty and the price 0. The press must
    // then do nothing, although a price of 0 would be easy to pay.
    SetState(x, y, 0);
    int mode = OpenBuilding();
    EXPECT_FLOAT_EQ(1.0f, *static_cast<float*>(mono_object_unbox(Modes("Bar", { &mode }))));
    EXPECT_EQ("", Label(mode, "time"));
    EXPECT_EQ("0", Label(mode, "price"));
    Modes("FinishCycle", { &mode });
    EXPECT_EQ("<none>", ModesText("Dialog")) << "refused with the cancel sound only";
    EXPECT_EQ(3, ModesInt("Marker"));

    SetState(x, y, 3);
    Frame();
    Coins(100);
    EXPECT_EQ(Scale(x, y, 100), Price(mode));
    Modes("FinishCycle", { &mode });
    EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
    Answer(kNo);
    EXPECT_EQ(6, ModesInt("Marker"));
    // As with a construction, the price is taken before yes, since finishing sets the end time to
    // the clock's 0 and ends the wait.
    const int price = Scale(x, y, 100);
    Modes("FinishCycle", { &mode });
    Answer(kYes);
    EXPECT_EQ("53 300 " + PackedCell(50, 50) + " 0", Commands());
    EXPECT_EQ("1000 " + std::to_string(100 - price) + " 5", Wallet());
    EXPECT_EQ("-10 0 190", Text("Times", { &x, &y }));
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));

    int seconds = 59;
    EXPECT_EQ("0:0:59", ModesText("FormatClock", { &seconds }));
    EXPECT_EQ("59s", ModesText("FormatTime", { &seconds }));
}

// Product screen: shops of kinds 400 (time bonus 50 %), 401 (yield A bonus 150 %) and 402
// (yield B bonus 50 %), idle (state 5) at 60,60, 64,60 and 68,60; product 7 sells for 100
// money or 3 coins a shop over 3600 s, yielding 20 and 10.
class TownProductTest : public TownModesTest
{
protected:
    void SetUp() override
    {
        TownModesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int product = 7, threshold = 0, price = 100, duration = 3600, keep = 100, rush = 40, coins = 20, exp = 10;
        Call("Product", { &product, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
        // Product 9 gets the same row as 7 under another id. Only 7 is given a coin price further
        // down, so the two differ in nothing else.
        product = 9;
        Call("Product", { &product, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
        Placed(400, 4, 60, 60, 5, 0, 0, 1, 50);
        Placed(401, 4, 64, 60, 5, 0, 0, 4, 150);
        Placed(402, 4, 68, 60, 5, 0, 0, 3, 50);
        // Products 7 and 9 on sale, 8 without a product row, 10 disabled, 11 ended, 12 a design.
        Modes("ShopRows", { String("7,6,1,2;8,6,1,1;9,6,1,3;10,6,0,0;11,6,1,0,100;12,5,1,0") });
        Build();
        int seven = 7, three = 3;
        Modes("CoinPrice", { &seven, &three });
    }
    int OpenProducts(const char* shops)
    {
        // The list of shops has to be set before the screen opens, because the panels are summed
        // over it. The target at 60,60 stays the same whichever shops are listed.
        Modes("Shops", { String(shops) });
        int mode = OpenAt("F", 60, 60);
        Frame();
        return mode;
    }
    static std::string Panels(int mode) { return ModesText("ProductPanels", { &mode }); }
};

TEST_F(TownProductTest, PanelsSumTheShopsYieldsAndShowTheSlowestShopsTime)
{
    // Two shops at 100 each need 200 of the 150, which sets bit 2 and the red price even where 2 x
    // 3 = 6 coins are shown.
    int money = 150;
    Modes("Money", { &money });
    int mode = OpenProducts("60,60;64,60");
    EXPECT_EQ(4, ModesInt("Marker"));
    // Shops 400 and 401 give 20 + 20 x 150 % = 50 of yield A and 10 + 10 = 20 of yield B. Shop 400
    // needs only 1800 s, but the 3600 s of 401 decide the 1h.
    EXPECT_EQ("8: (plain,) (plain,) (plain,)   money_icon locked'' flags 0 | "
              "7: +50(blue,arrow_better) +20(plain) 1h(plain) product_name_0000007 6 red coin_icon flags 2 | "
              "9: +50(blue,arrow_better) +20(plain) 1h(plain) product_name_0000009 200 red money_icon flags 2",
        Panels(mode)) << "by order, on sale only; a product without its row stays blank; 3 coins a shop show, "
                         "but the money of both (200) decides";
    int seven = 7, missing = 99;
    EXPECT_EQ("7", ModesText("FindPanel", { &mode, &seven }));
    EXPECT_EQ("null", ModesText("FindPanel", { &mode, &missing }));

    EXPECT_EQ("shown 5 max 30", ModesText("Toggle", { &mode }));
    MonoBoolean on = 1, off = 0;
    Modes("HalfTime", { &mode, &on });
    EXPECT_NE(std::string::npos, Panels(mode).find("7: +50(blue,arrow_better) +20(plain) 30m(blue,arrow_better) "))
        << "the slowest shop's 3600 s halved" << Panels(mode);
    Modes("HalfTime", { &mode, &off });
    EXPECT_NE(std::string::npos, Panels(mode).find("7: +50(blue,arrow_better) +20(plain) 1h(plain) ")) << Panels(mode);
    Modes("Close", { &mode });
    Frame();

    // The time and yield B bonuses alone: 1800 s faster, half the experience.
    money = 1000;
    Modes("Money", { &money });
    // Shop 402 halves its yield B, so the sum is 10 + 5 = 15 with the arrow for worse, and its
    // plain 3600 s keep the time at 1h. Shop 400 alone then shows its 30m.
    mode = OpenProducts("60,60;68,60");
    EXPECT_NE(std::string::npos, Panels(mode).find("7: +40(plain) +15(blue,arrow_worse) 1h(plain) product_name_0000007 6 coin_icon flags 0"))
        << Panels(mode);
    Modes("Close", { &mode });
    Frame();
    mode = OpenProducts("60,60");
    EXPECT_NE(std::string::npos, Panels(mode).find("7: +20(plain) +10(plain) 30m(blue,arrow_better) product_name_0000007 3 coin_icon flags 0"))
        << Panels(mode);
}

TEST_F(TownProductTest, TheHalfTimeToggleNeedsTicketsAndNoTutorial)
{
    struct Case { int tickets; bool tutorial; const char* shown; };
    const Case cases[] = { { 5, false, "shown 5 max 30" }, { 0, false, "hidden  " }, { 5, true, "hidden  " } };
    for (const Case& c : cases)
    {
        // The probe takes a void pointer, so the const of the table entry has to be cast away.
        Modes("Tickets", { const_cast<int*>(&c.tickets) });
        MonoBoolean tutorial = c.tutorial ? 1 : 0;
        Modes("Tutorial", { &tutorial });
        int mode = OpenProducts("60,60");
        EXPECT_EQ(c.shown, ModesText("Toggle", { &mode })) << c.tickets << " " << c.tutorial;
        Modes("Close", { &mode });
        Frame();
    }
}

TEST_F(TownProductTest, OneShopStartsAtOnceAndTheMenusChoiceIsAnnounced)
{
    int mode = OpenProducts("64,60");
    int seven = 1;  // the second panel: product 7
    MonoBoolean drag = 1, noDrag = 0;
    Modes("TapEntry", { &mode, &seven, &drag });
    Frame();
    EXPECT_EQ("", Commands()) << "a tap after a drag does nothing";
    Modes("TapEntry", { &mode, &seven, &noDrag });
    Frame();
    // Command 46 carries the shop's kind, its cell, the product, the half-time flag and the clock.
    // One shop opened by a tap on it is started without a question.
    EXPECT_EQ("46 401 " + PackedCell(64, 60) + " 7 0 0", Commands());
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("MenuState", ModesText("Hub")) << "no announcement when the screen came from a tap";

    // The variable drag again only supplies a true value. Coming from the menu, the same choice is
    // asked first and announced afterwards, and the flag is cleared once it was used.
    Modes("FromMenu", { &drag });
    mode = OpenProducts("60,60");
    Modes("TapEntry", { &mode, &seven, &noDrag });
    EXPECT_EQ("Confirm:product_name_0000007 x1", ModesText("Dialog")) << "the menu's choice is asked first";
    Answer(kYes);
    Frame();
    EXPECT_EQ("46 401 " + PackedCell(64, 60) + " 7 0 0 | 46 400 " + PackedCell(60, 60) + " 7 0 0", Commands());
    EXPECT_EQ("MenuState,MenuState", ModesText("Hub"));
    EXPECT_FALSE(ModesFlag("IsFromMenu"));
    EXPECT_EQ("<none>", ModesText("Dialog")) << "the hub's announcement comes two seconds later";
    FrameOf(1.0);
    // The two frames add up to 2.1 s, just past the two seconds the announcement waits.
    FrameOf(1.1);
    EXPECT_EQ("Message:menu_delayed_message_a", ModesText("Dialog"));
}

TEST_F(TownProductTest, SeveralShopsAtHalfTimeAskHowManyTicketsAndRestartTogether)
{
    int tickets = 2;
    Modes("Tickets", { &tickets });
    int mode = OpenProducts("60,60;64,60;68,60");
    MonoBoolean on = 1;
    Modes("HalfTime", { &mode, &on });
    int seven = 1;
    MonoBoolean noDrag = 0;
    Modes("TapEntry", { &mode, &seven, &noDrag });
    // Three shops would want three tickets but only two are left, so the question names the
    // smaller number.
    EXPECT_EQ("Confirm:use 2", ModesText("Dialog")) << "the tickets there are, not one a shop";
    Answer(kNo);
    Frame();
    EXPECT_EQ("", Commands());
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode));

    Modes("TapEntry", { &mode, &seven, &noDrag });
    Answer(kYes);
    Frames(5);
    EXPECT_EQ("gone current:none camera:on", State(mode));
    const std::string commands = Commands();
    // Each command consists of six numbers, so the eighteen numbers read from the queue make three
    // commands. Counting them this way does not depend on the order in which the shops start.
    EXPECT_EQ(3u, Numbers(commands).size() / 6) << commands;
    size_t boosted = 0;
    // A product 7 followed by a 1 is a start at half time. The number must match the two tickets,
    // while the third shop starts at the normal pace.
    for (size_t at = commands.find(" 7 1 "); at != std::string::npos; at = commands.find(" 7 1 ", at + 1))
        boosted++;
    EXPECT_EQ(2u, boosted) << "two tickets for three shops\n" << commands;
    // Three shops at 100 money take 300 from the 1000. The coins stay at 50 although the panel
    // shows a coin price.
    EXPECT_EQ("700 50 0", Wallet()) << "each shop paid its money; both tickets used";
}

TEST_F(TownProductTest, TheScrollOffsetOutlivesTheScreen)
{
    int mode = OpenProducts("60,60");
    float dy = -50.0f;
    Modes("ScrollProducts", { &mode, &dy });
    Frame();
    // The remembered offset is -50 while the panel's clip stands at +50, as the two move in
    // opposite directions. Both are read after reopening, when the screen that was scrolled is
    // gone.
    EXPECT_FLOAT_EQ(-50.0f, *static_cast<float*>(mono_object_unbox(Modes("ScrollY"))));
    Modes("Close", { &mode });
    Frame();
    mode = OpenProducts("60,60");
    EXPECT_FLOAT_EQ(50.0f, *static_cast<float*>(mono_object_unbox(Modes("ProductClipY", { &mode })))) << "opened where it was left";
    EXPECT_FLOAT_EQ(-50.0f, *static_cast<float*>(mono_object_unbox(Modes("ScrollY"))));
}

TEST_F(TownModesTest, FlakesDriftAgainstTheCameraAndWrapOnce)
{
    Modes("Spawner");
    Frame();
    EXPECT_EQ(128, ModesInt("FlakeCount"));
    EXPECT_EQ(128, ModesInt("LiveFlakes"));
    EXPECT_EQ("bad 0 scales spread spawner z 999", ModesText("FlakeRanges"));

    int first = 0;
    const float phase = *static_cast<float*>(mono_object_unbox(Modes("Phase", { &first })));
    Frames(200);
    const float later = *static_cast<float*>(mono_object_unbox(Modes("Phase", { &first })));
    // The phase runs round within one turn, so 0.99999 and 0.00001 are close neighbours. A
    // difference above one half is measured the other way round before it is held against the
    // tolerance.
    EXPECT_NEAR(0.0f, std::fabs(later - phase) > 0.5f ? 1.0f - std::fabs(later - phase) : later - phase, 1e-4f)
        << "one sway every 200 frames";

    // A flake held still at (100, 300) in the 1136 x 640 design screen.
    float x = 100.0f, y = 300.0f, zero = 0.0f;
    Modes("PlaceFlake", { &first, &x, &y, &zero, &zero, &zero });
    // Positions count from the centre, so 100,300 is shown at 100 - 568 = -468 and 300 - 320 =
    // -20. With the camera at 200 the flake is at -100, wraps to 1036 and shows at 468. At 1400 it
    // wraps once from -1300 to -164 and stays outside, at -732.
    const std::pair<float, const char*> pans[] = {
        { 0.0f, "-468,-20" }, { 50.0f, "-518,-20" }, { 200.0f, "468,-20" }, { 1400.0f, "-732,-20" } };
    for (const auto& pan : pans)
    {
        float cx = pan.first, cy = 0.0f;
        Modes("CameraTo", { &cx, &cy });
        Frame();
        EXPECT_EQ(pan.second, ModesText("FlakeAt", { &first })) << "camera at " << cx << ": against the pan, one wrap at most";
    }
    float cx = 0.0f, cy = 400.0f;
    Modes("CameraTo", { &cx, &cy });
    Frame();
    EXPECT_EQ("-468,220", ModesText("FlakeAt", { &first })) << "300 - 400 wraps to 540";

    MonoBoolean off = 0, on = 1;
    Modes("CameraOn", { &off });
    // The phase is read once the camera is off and again three frames later. Hidden flakes must
    // not drift on, or they would jump when they come back.
    const float frozen = *static_cast<float*>(mono_object_unbox(Modes("Phase", { &first })));
    Frames(3);
    EXPECT_FALSE(ModesFlag("FlakesShown"));
    EXPECT_FLOAT_EQ(frozen, *static_cast<float*>(mono_object_unbox(Modes("Phase", { &first })))) << "frozen without the camera";
    Modes("CameraOn", { &on });
    Frame();
    EXPECT_TRUE(ModesFlag("FlakesShown"));

    Modes("DropSpawner");
    // After one frame none of the flakes' objects may be left, since they would otherwise pile up
    // with every new spawner.
    Frame();
    EXPECT_EQ(0, ModesInt("AliveRecordObjects"));
}

TEST_F(TownModesTest, TheBalanceLabelsFollowTheCounters)
{
    Modes("Balances");
    Frame();
    EXPECT_EQ("1000 50", ModesText("BalanceTexts"));
    // The labels must notice a change made straight in the counters within one frame, and they
    // show a seven-digit amount without separators.
    int money = 1234567, coins = 9;
    Modes("Money", { &money });
    Coins(coins);
    Frame();
    EXPECT_EQ("1234567 9", ModesText("BalanceTexts"));
}

TEST_F(TownModesTest, DriftingFlakesCollectNoGarbage)
{
    Modes("Spawner");
    // The first frame creates the flakes and may allocate, so the count of collections is taken
    // after it. The thousand frames that follow give even small allocations time to add up to a
    // collection.
    Frame();
    const int before = ModesInt("Collections");
    Frames(1000);
    EXPECT_EQ(before, ModesInt("Collections")) << "a frame of flakes allocates nothing";
}

}  // namespace town_modes_tests
