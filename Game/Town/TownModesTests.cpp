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
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;

    std::string PackedCell(int x, int y) { return std::to_string((1 << 24) | (x << 12) | y); }

    std::vector<float> Numbers(const std::string& text)
    {
        std::vector<float> out;
        const char* p = text.c_str();
        while (*p != '\0')
        {
            char* end = nullptr;
            float v = std::strtof(p, &end);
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
            if (IsSkipped() || HasFatalFailure())
                return;
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
            Modes("Reset");
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Modes("Drop");
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            StartedTownTest::TearDown();
        }

        static MonoObject* Modes(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "TownModesProbe", method, std::move(arguments));
        }
        static std::string ModesText(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Modes(method, std::move(arguments));
            return result != nullptr ? ToText(result) : "";
        }
        static int ModesInt(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Modes(method, std::move(arguments));
            return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1000;
        }
        static bool ModesFlag(const char* method, std::vector<void*> arguments = {})
        {
            MonoObject* result = Modes(method, std::move(arguments));
            return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }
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
        static int Scale(int x, int y, int base) { return Int("Scale", { &x, &y, &base }); }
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
    Modes("CloseButton", { &mode });
    Frame();
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode)) << "ignored while the tutorial runs";
    Modes("Tutorial", { &off });
    Modes("CloseButton", { &mode });
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));

    int shopping = ModesInt("OpenPlain");
    Frame();
    Modes("CloseAndOpenShop", { &shopping });
    Frame();
    EXPECT_EQ("gone current:none camera:off", State(shopping)) << "the shop flow owns the camera from here";
    EXPECT_EQ("CoinCategory", ModesText("Shop"));
    EXPECT_EQ("MenuState", ModesText("Hub")) << "only the first close refreshed the hub";
}

TEST_F(TownModesTest, TheTimeTextLeavesOutZeroParts)
{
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
    const std::pair<int, const char*> cases[] = {
        { 0, "True <none>" }, { 1, "False <none>" }, { 3, "False <none>" }, { 5, "False <none>" }, { 7, "False <none>" },
        { 4, "False Confirm:mode_no_coins" }, { 6, "False Confirm:mode_no_coins" }, { 2, "False Message:mode_no_money" },
        { 8, "False <none>" }, { 16, "False <none>" } };
    for (const auto& c : cases)
    {
        int flags = c.first;
        EXPECT_EQ(c.second, ModesText("Check", { &flags })) << flags;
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
    Modes("CameraTo", { &x0, &y0 });
    OpenAt("B", 100, 100);
    Frame();
    std::vector<float> at = Numbers(ModesText("CameraAt"));
    ASSERT_EQ(3u, at.size());
    EXPECT_NEAR((target[0] + 160.0f) * 0.1f, at[0], 0.05f) << "one tenth of the way to 160 px right of the target";
    EXPECT_NEAR((target[1] + 48.0f) * 0.1f, at[1], 0.05f) << "and 48 px above it";
    EXPECT_FLOAT_EQ(-500.0f, at[2]);

    Frames(150);
    const std::vector<float> seen = Numbers(ModesText("OnScreen", { &x, &y }));
    ASSERT_EQ(2u, seen.size());
    EXPECT_NEAR(568.0f - 160.0f, seen[0], 0.5f) << "the target rests left of the centre";
    EXPECT_NEAR(320.0f - 48.0f, seen[1], 0.5f) << "and below it";
    EXPECT_FLOAT_EQ(-500.0f, Numbers(ModesText("CameraAt"))[2]);

    // Bounds whose right edge puts the view's centre at most on the target.
    float loX = -20000.0f, loY = -20000.0f, hiX = target[0] + 568.0f, hiY = 20000.0f;
    Modes("Bounds", { &loX, &loY, &hiX, &hiY });
    Frames(150);
    EXPECT_NEAR(target[0], Numbers(ModesText("CameraAt"))[0], 0.5f) << "held at the clamped border";

    const std::string before = ModesText("CameraAt");
    Modes("DestroyAt", { &x, &y });
    Frames(3);
    EXPECT_EQ(before, ModesText("CameraAt")) << "no follow without a target";
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(0)) << "the mode waits for the player";
}

TEST_F(TownModesTest, TheConstructionScreenPricesTheRestAndFinishesForCoins)
{
    Placed(80, 0, 10, 10, 1, 90);
    int id = 80, base = 100;
    Modes("BuildPrice", { &id, &base });
    Build();
    int mode = OpenAt("B", 10, 10);
    Frame();
    EXPECT_EQ(5, ModesInt("Marker"));
    EXPECT_EQ(Scale(10, 10, 100), Price(mode));
    EXPECT_GT(Price(mode), 80) << "a tenth of the time has passed";
    EXPECT_EQ(std::to_string(Price(mode)), Label(mode, "price"));
    EXPECT_EQ("item_name_000050", Label(mode, "name"));
    EXPECT_EQ("1m30s", Label(mode, "time"));
    EXPECT_EQ("0000080_icon from mode_build_icons", ModesText("Picture", { &mode }));

    Advance(50);
    Frame();
    EXPECT_EQ(Scale(10, 10, 100), Price(mode)) << "the price follows the timer";
    EXPECT_LT(Price(mode), 50);
    EXPECT_EQ("40s", Label(mode, "time"));
    EXPECT_EQ(std::to_string(Price(mode)), Label(mode, "price"));

    FinishNow(mode);
    EXPECT_EQ(3, ModesInt("Marker"));
    EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
    Answer(kNo);
    EXPECT_EQ(5, ModesInt("Marker")) << "declined: back to the construction screen";
    EXPECT_EQ("", Commands());

    const int price = Price(mode);
    FinishNow(mode);
    Answer(kYes);
    EXPECT_EQ("43 80 " + PackedCell(10, 10) + " 50", Commands());
    EXPECT_EQ("1000 " + std::to_string(50 - price) + " 5", Wallet());
    int x = 10, y = 10;
    EXPECT_EQ("-10 50 190", Text("Times", { &x, &y })) << "the end time is now";
    Frame();
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("43 80 " + PackedCell(10, 10) + " 50 | 42 80 " + PackedCell(10, 10) + " 50", Commands())
        << "the object completes on its next update";
    EXPECT_EQ("80@10,10:3", Text("Objects"));
}

TEST_F(TownModesTest, FinishingNowNeedsTheCoinsAndTheStateAndNeverPaysOut)
{
    // Base prices 100, 0 and -50.
    Placed(80, 0, 10, 10, 1, 90);
    Placed(81, 0, 14, 10, 1, 90);
    Placed(82, 0, 18, 10, 1, 90);
    int id = 80, base = 100;
    Modes("BuildPrice", { &id, &base });
    id = 82, base = -50;
    Modes("BuildPrice", { &id, &base });
    Build();
    int mode = OpenAt("B", 10, 10);
    Frame();

    Coins(5);
    FinishNow(mode);
    EXPECT_EQ("Confirm:mode_no_coins", ModesText("Dialog")) << "short of coins: the shop is offered";
    Answer(kNo);
    EXPECT_EQ(5, ModesInt("Marker"));
    EXPECT_EQ("alive current:0 camera:off collider:1136,640,0", State(mode));

    Coins(100);
    FinishNow(mode);
    EXPECT_EQ("Confirm:mode_spend_coins", ModesText("Dialog"));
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
    int product = 7, threshold = 0, price = 0, duration = 100, keep = 100, rush = 40, coins = 20, exp = 10;
    Call("Product", { &product, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
    // Bonus mode and percent: yield A, yield B as shown.
    struct Case { int bonus; int percent; const char* a; const char* b; };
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
    for (int id : { 11, 99, 12, 13, 14, 15, 16 })
    {
        int count = id - 10;
        Modes("Stock", { &id, &count });
    }
    int mode = ModesInt("OpenStorage");
    Frame();
    EXPECT_EQ("11@0,0,-10 1 badge 12@0,-170,-10 2 badge 13@230,0,-10 3 badge 14@230,-170,-10 4 badge 15@460,0,-10 5 badge",
        ModesText("StorageButtons")) << "the marked tab; the entry without a row gets no button";
    EXPECT_EQ("storage_tab0_on/storage_tab0_on storage_tab1_off/storage_tab1_off storage_tab2_off/storage_tab2_off "
              "storage_tab3_off/storage_tab3_off storage_tab4_off/storage_tab4_off", ModesText("Tabs", { &mode }));
    int firstButton = 0;
    EXPECT_EQ("on 0000011_icon 2", ModesText("IconOf", { &firstButton })) << "shown once the atlas came, doubled";

    struct Tab { int tab; int count; const char* buttons; };
    const Tab tabs[] = {
        { 1, 3, "11@0,0,-10 1 badge 15@0,-170,-10 5 badge 16@230,0,-10 6 -" },
        { 2, 1, "12@0,0,-10 2 badge" }, { 3, 1, "13@0,0,-10 3 badge" }, { 4, 1, "14@0,0,-10 4 badge" } };
    for (const Tab& t : tabs)
    {
        int tab = t.tab;
        Modes("Tab", { &mode, &tab });
        EXPECT_EQ(t.buttons, ModesText("StorageButtons")) << tab;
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
    Modes("HoldIcons");
    int mode = ModesInt("OpenStorage");
    Frame();
    int tab = 2;
    Modes("Tab", { &mode, &tab });
    EXPECT_EQ("-400 0 tabs 0,0,0,0,0", ModesText("Scroll", { &mode })) << "the saved place";
    float drag = -120.0f;
    Modes("Drag", { &mode, &drag });
    Frame();
    EXPECT_EQ("-520 120 tabs 0,0,0,0,0", ModesText("Scroll", { &mode })) << "nothing remembered before the atlas";
    Modes("AnswerIcons");
    Frame();
    EXPECT_EQ("-520 120 tabs 0,0,-120,0,0", ModesText("Scroll", { &mode }));

    Modes("Close", { &mode });
    Frame();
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
    Modes("PressButton", { &second, &up });
    Frame();
    EXPECT_EQ("3 12", ModesText("Placement")) << "placing the stocked item";
    EXPECT_EQ("gone current:none camera:on", State(mode));
    EXPECT_EQ("ModePanel 0", ModesText("Hub")) << "opened once";

    mode = ModesInt("OpenStorage");
    Frame();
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

    Modes("DropCharacter");
    const std::string at = ModesText("CameraAt");
    Frames(2);
    EXPECT_EQ(at, ModesText("CameraAt")) << "no follow without the character";
}

}  // namespace town_modes_tests
