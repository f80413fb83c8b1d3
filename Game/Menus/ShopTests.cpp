// The shop and its row panels, hosted: a shop object of the probe's making over master rows of
// the case, in the shop scene or as the town's overlay, an idle request queue read back and the
// game's own dialogs.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Numbers go to the probe as addresses of locals and booleans as MonoBoolean, so the helpers
    // copy their arguments into variables that live through the call. Results come back as text
    // that the cases compare whole or search.
    class ShopTest : public GameLevelsProbeTest
    {
    protected:
        ShopTest() : GameLevelsProbeTest("ShopProbe") {}

        // A row is priced in the second currency when priceB is not 0: priceA 10 with priceB 60 is
        // listed as 60. A maxOwned of 0 puts the row at its limit from the start, and unlockLevel
        // 5 locks it until that level.
        void Goods(int id, int code, int sortKey, int priceA, int priceB = 0, int maxOwned = 999, int unlockLevel = 0)
        {
            Call("AddGoods", { &id, &code, &sortKey, &priceA, &priceB, &maxOwned, &unlockLevel });
        }
        // The row costs costB of the second currency and pays amountA of the first.
        void Exchange(int id, int sortKey, int costB, int amountA) { Call("AddExchange", { &id, &sortKey, &costB, &amountA }); }
        void Category(int c) { Call("SetCategory", { &c }); }
        // Start builds the list; the opening ends two frames later and the header follows.
        void Open(bool atlas = true)
        {
            MonoBoolean loads = atlas ? 1 : 0;
            Call("Open", { &loads });
            Frame();
            Frame();
            Frame();
            Frame();
        }
        void Tap(int index) { Call("Tap", { &index }); }
        void Drag(float x) { Call("Drag", { &x }); }
        void Answer(bool yes)
        {
            MonoBoolean y = yes ? 1 : 0;
            ProbeIn(GameProbes(), "DialogProbe", "Answer", { &y });
        }
        std::string Dialog() { return ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest", {})); }
        void CloseDialog() { ProbeIn(GameProbes(), "DialogProbe", "Close", {}); }
        // A level load may take a few frames to come in.
        void LoadTown()
        {
            Call("LoadTown");
            WaitForTown();
        }
        void WaitForTown() { WaitForLevel("Town"); }
        // PreloadStep moves the pending load on before the frame that may bring it in. After 30
        // passes the ASSERT_EQ reports the level that is there instead; it leaves this helper
        // alone, not the calling test. ASSERT macros also need the void return type.
        void WaitForLevel(const std::string& name)
        {
            for (int i = 0; i < 30 && Text("Level") != name; i++)
            {
                m_Levels.PreloadStep();
                Frame();
            }
            ASSERT_EQ(name, Text("Level"));
        }
        // Leaving for another scene waits for a fade. 0.6 s in two steps takes it past its end,
        // after which the state text names the scene asked for.
        void FadeOver()
        {
            FrameOf(0.3);
            FrameOf(0.3);
        }

        // Rows of category 1 with each flag, and a category-2 row.
        void FlaggedGoods()
        {
            Goods(0x120001, 15, 3, 100);
            Goods(0x120002, 1, 1, 5000);
            Goods(0x120003, 1, 2, 10, 60);
            Goods(0x120004, 1, 4, 10, 0, 0);
            Goods(0x120005, 1, 5, 10, 0, 0, 5);
            Goods(0x100002, 2, 1, 10);
        }
        // Eight remembered offsets, indexed by category. The cases move the list in category 1,
        // hence the second place.
        static std::string Offsets(const char* second) { return std::string("offsets 0,") + second + ",0,0,0,0,0,0"; }
    };
}

TEST_F(ShopTest, GoodsAreListedWithTheirFlagsAndTheCentrePanelFillsTheHeader)
{
    FlaggedGoods();
    Open();
    // Panels stand 240 apart in sort-key order. With balances 1000/50, 5000 is too dear in the
    // first currency (f2) and 60 in the second (f4). Owning 0 of at most 0 gives f8; the last row
    // adds 1 for its level, and its lock text takes the place of "limit".
    EXPECT_EQ("120002@0 f2 5000 red; 120003@240 f4 60 red; 120001@480 f0 100; 120004@720 f8 10 limit; 120005@960 f9 10 lock 'from level 5'", Text("Panels"));
    EXPECT_EQ("1:shop_tab1_on/shop_tab1_on 2:shop_tab2_off/shop_tab2_off 0:shop_tab0_off/shop_tab0_off 5:shop_tab5_off/shop_tab5_off "
              "6:shop_tab6_off/shop_tab6_off 7:shop_tab7_off/shop_tab7_off", Text("Tabs"));
    EXPECT_EQ("header0 '1h1m1s' '12' '-' '-' '7' 'item_name_120002' 'item_description_120002' . '' 50,40,20", Text("Header"));
    EXPECT_EQ("current 1 built 1 selected 120002 ready True input True " + Offsets("0") + " balances 1000/50 scenes ", Text("State"));
    EXPECT_EQ("0,-2 clip 0,960", Text("ListAt"));

    // One panel to the left: the next one is at the centre, and the offset is remembered.
    Drag(-240);
    // The selection follows the offset in the next frame, so a read straight after Drag would be
    // too early.
    Frame();
    EXPECT_NE(std::string::npos, Text("State").find("selected 120003")) << Text("State");
    EXPECT_NE(std::string::npos, Text("State").find(Offsets("-240"))) << Text("State");
    // Half a panel further: two at the same distance, the later one wins.
    Drag(-120);
    Frame();
    EXPECT_NE(std::string::npos, Text("State").find("selected 120001")) << Text("State");
    int first = 0, third = 2;
    // The expected scales fit a fall of 0.28 over 360 units: 360 away gives 0.72, and 120 away
    // gives 1 - 0.28 / 3 = 0.907, read as 0.91.
    EXPECT_EQ("0.72", Text("ButtonScale", { &first })) << "360 from the centre";
    EXPECT_EQ("0.91", Text("ButtonScale", { &third }));

    // At its limit the owned label turns red; the placeholder description is not shown.
    Drag(-240);
    Frame();
    EXPECT_EQ("header0 '1h1m1s' '12' '-' '-' '7' 'item_name_120004' 'item_description_120004' . '0/0' 255,0,0", Text("Header"));
    Category(2);
    Frame();
    EXPECT_EQ("100002@0 f0 10", Text("Panels")) << "the open shop rebuilds when the category changes";
    EXPECT_EQ("header1 '1h1m1s' . '-' '-' '7' 'item_name_100002' '' . '' 50,40,20", Text("Header")) << "a missing label is skipped";
}

TEST_F(ShopTest, ALaterShopStartsAtTheLastCategoryAndOffset)
{
    FlaggedGoods();
    Open();
    Drag(-360);
    Frame();
    // The category and the offset outlive the shop object. Nothing sets them again before the
    // second Open.
    Call("DestroyShop");
    Open();
    // The clip offset is the list position with its sign turned, so the visible window stays put
    // while the list slides under it.
    EXPECT_EQ("-360,-2 clip 360,960", Text("ListAt"));
    EXPECT_NE(std::string::npos, Text("State").find("current 1 built 1 selected 120001")) << Text("State");
}

// The level alone moves the shop on: category 0 then lists the code 11 row and leaves the code 19
// row out.
TEST_F(ShopTest, FromLevelFifteenTheBeginnersTabIsHiddenAndItsCategoryLeft)
{
    Goods(0x120001, 19, 1, 10);
    Goods(0x120002, 11, 2, 10);
    int level = 15;
    Call("SetLevel", { &level });
    Category(7);
    Open();
    EXPECT_EQ("120002@0 f0 10", Text("Panels"));
    EXPECT_NE(std::string::npos, Text("Tabs").find("7:hidden")) << Text("Tabs");
    // A find result of 0 means the state text starts with these words, which is stricter than
    // containing them somewhere.
    EXPECT_EQ(0u, Text("State").find("current 0 built 0")) << Text("State");
}

TEST_F(ShopTest, AnEmptyBeginnersCategoryTellsSoAndGoesToCategoryZero)
{
    // Code 11 belongs to category 0, so category 7 has no row although the shop does have goods.
    // The level is left alone here, which keeps the empty category from being skipped by the level
    // rule.
    Goods(0x120002, 11, 2, 10);
    Category(7);
    Open();
    EXPECT_EQ("Message:shop_no_entries", Dialog());
    CloseDialog();
    EXPECT_EQ(0u, Text("State").find("current 0")) << Text("State");
}

TEST_F(ShopTest, AGoodsTapAsksForTheMissingCurrencyOrStartsThePlacement)
{
    FlaggedGoods();
    Open();
    // Tap takes the position in the sorted list, not an id: 0 is 120002 at 5000 against 1000, and
    // 1 is 120003 at 60 against 50.
    Tap(0);
    EXPECT_EQ("Confirm:shop_money_short", Dialog()) << "short of the first currency";
    Answer(false);
    Tap(1);
    EXPECT_EQ("Confirm:shop_coins_short", Dialog()) << "short of the second";
    Answer(false);
    Tap(3);
    Tap(4);
    EXPECT_EQ("<none>", Dialog()) << "at the limit, or locked: only the refusal sound";
    EXPECT_EQ(0u, Text("State").find("current 1 built 1")) << Text("State");

    MonoBoolean running = 1;
    Call("RunTutorial", { &running });
    // Row 2 costs 100 of 1000 and carries no flag, so nothing but the running tutorial can hold
    // the tap back. The same tap goes through once the tutorial is off.
    Tap(2);
    EXPECT_EQ("0 hub  shop open", Text("Placement")) << "the tutorial lets no goods tap through";
    running = 0;
    Call("RunTutorial", { &running });
    Tap(2);
    Frame();
    EXPECT_EQ("120001 hub ModePanel 0 shop gone", Text("Placement"));
}

TEST_F(ShopTest, AnExchangeAsksThenSendsCommand20AndBooksAtOnce)
{
    Exchange(7, 2, 30, 5000);
    Exchange(8, 1, 60, 100);
    Exchange(9, 3, 1, 99999000);
    Category(4);
    Open();
    // Sort keys put exchange 8 first. Its cost of 60 is above the 50 owned, so it is red before
    // anything is bought.
    EXPECT_EQ("x8@0 f4 60 red; x7@240 f0 30; x9@480 f0 1", Text("Panels"));
    EXPECT_NE(std::string::npos, Text("Header").find("'shop_exchange_name_000008'")) << Text("Header");

    int second = 1;
    Tap(second);
    EXPECT_EQ("Confirm:shop_exchange_question", Dialog());
    EXPECT_EQ("", Text("Commands")) << "nothing before the answer";
    Answer(true);
    // The command carries its number, the exchange id and the server time.
    EXPECT_EQ("20 7 " + Text("ServerNow"), Text("Commands"));
    // 1000 + 5000 = 6000 and 50 - 30 = 20, booked right after the answer with no frame run in
    // between.
    EXPECT_NE(std::string::npos, Text("State").find("balances 6000/20")) << Text("State");

    // Exchange 8 is still too dear: it asks 60 and 20 are left.
    Tap(0);
    EXPECT_EQ("Confirm:shop_coins_short", Dialog());
    Answer(false);
    // 6,000 + 99,999,000 reaches the limit: refused before the cost of 1 is looked at.
    Tap(2);
    EXPECT_EQ("Message:shop_exchange_limit", Dialog());
    EXPECT_EQ("20 7 " + Text("ServerNow"), Text("Commands")) << "no second command";
}

TEST_F(ShopTest, ANegativeExchangeCostChargesNothing)
{
    Exchange(7, 1, -7, 100);
    Category(4);
    Open();
    Tap(0);
    EXPECT_EQ("Confirm:shop_exchange_question", Dialog());
    Answer(true);
    EXPECT_EQ("20 7 " + Text("ServerNow"), Text("Commands")) << "the same command";
    // The gain is booked, 1000 + 100 = 1100, while the second balance stays at 50. Subtracting -7
    // would have made it 57.
    EXPECT_NE(std::string::npos, Text("State").find("balances 1100/50")) << Text("State");
}

TEST_F(ShopTest, TheOfferEntryNeedsTheRecordsSwitchAndSendsCommand130)
{
    Category(3);
    int off = 0, on = 1;
    MonoBoolean connected = 1;
    // The connected argument is 1 both times, so the two openings differ by the switch alone.
    Call("OfferSwitch", { &off, &connected });
    Open();
    EXPECT_EQ("", Text("Panels")) << "the record's switch is off";
    // The switch is changed between two shop objects, so the second opening builds its list with
    // it on.
    Call("DestroyShop");
    Call("OfferSwitch", { &on, &connected });
    Open();
    EXPECT_EQ("coin@0 2147483647 shop_offer", Text("Panels"));
    EXPECT_NE(std::string::npos, Text("Header").find("'shop_offer_name' 'shop_offer_description_a' 'shop_offer_description_b'")) << Text("Header");
    int first = 0;
    // The single row lies at the centre, so it has full size.
    EXPECT_EQ("1", Text("ButtonScale", { &first }));
    Tap(0);
    EXPECT_EQ("130", Text("Commands"));
    // Input is locked as soon as the command is sent.
    EXPECT_NE(std::string::npos, Text("State").find("input False")) << Text("State");

    // Leaving the coin category sets the category back to 0.
    Call("CloseButton");
    FadeOver();
    EXPECT_EQ(0u, Text("State").find("current 0 built -1")) << Text("State");
}

TEST_F(ShopTest, InTheShopSceneAGoodsTabGoesBackThroughTheTown)
{
    FlaggedGoods();
    Call("ArriveFromTown");
    Open();
    int two = 2;
    Call("Select", { &two });
    // The category changes at once, but the old list and its selection stay (built 1) and input is
    // locked until the fade is over. The goods are then shown by the town's overlay, not by this
    // scene.
    EXPECT_NE(std::string::npos, Text("State").find("current 2 built 1 selected 120002 ready False input False")) << Text("State");
    FadeOver();
    EXPECT_NE(std::string::npos, Text("State").find("scenes Town")) << Text("State");
    WaitForTown();
    Frame();
    EXPECT_EQ("None notice False", Text("Requested")) << "the town's hub took the request for the shop once";
    EXPECT_NE(std::string::npos, Text("Placement").find("hub Shop shop open")) << Text("Placement");
}

TEST_F(ShopTest, TheTownOverlayWaitsForTheIconAtlas)
{
    LoadTown();
    FlaggedGoods();
    // Four frames pass without the atlas coming in. The category is already chosen, but no list is
    // built and input stays locked.
    Open(false);
    EXPECT_EQ("shop_icons.asset", Text("Loaded"));
    EXPECT_EQ("no list", Text("Panels"));
    EXPECT_EQ(0u, Text("State").find("current 1 built -1 selected 0 ready False input False")) << Text("State");
}

TEST_F(ShopTest, TheTownOverlayOpensAtTheRequestedItemAndCloses)
{
    LoadTown();
    FlaggedGoods();
    // Starting from category 0 shows that the requested item brings its own category with it: the
    // state later reads current 1.
    Category(0);
    int requested = 0x120003;
    Call("Request", { &requested });
    EXPECT_EQ("True", Text("TownCamera"));
    Open();
    EXPECT_EQ("False", Text("TownCamera")) << "the overlay covers the town";
    // 120003 has the second-lowest sort key, so the list opens one panel along, at -240. Opening
    // uses the request up.
    EXPECT_NE(std::string::npos, Text("State").find("current 1 built 1 selected 120003 ready True input True " + Offsets("-240"))) << Text("State");
    EXPECT_EQ("None notice False", Text("Requested"));
    Call("CloseButton");
    Frame();
    EXPECT_EQ("0 hub MenuState shop gone", Text("Placement"));
    EXPECT_EQ("True", Text("TownCamera"));
}

TEST_F(ShopTest, FromTheTownTheCoinCategoryPushesTheShopScene)
{
    LoadTown();
    Call("OpenCoins");
    EXPECT_NE(std::string::npos, Text("State").find("input False")) << Text("State");
    FadeOver();
    EXPECT_EQ(0u, Text("State").find("current 3")) << Text("State");
    EXPECT_NE(std::string::npos, Text("State").find("scenes ShopScene")) << Text("State");
}

// The button names the scene by the table the content's levels are named from: the login bonus
// level itself comes in.
TEST_F(ShopTest, TheLoginBonusButtonLoadsTheLoginBonusSceneAfterTheFade)
{
    Open();
    Call("LoginBonusButton");
    EXPECT_NE(std::string::npos, Text("State").find("input False")) << Text("State");
    // The level is asked for when the fade ends, so the wait comes after it. WaitForLevel makes
    // the last check itself.
    FadeOver();
    WaitForLevel("LoginBonus");
}

// The town's interface has its origin at the screen's corner and takes taps on its own layer:
// the rows join the overlay's layer, and centre and scale are measured across the shop.
TEST_F(ShopTest, TheContentsTownOverlayListsItsRowsOnTheInterfaceLayer)
{
    LoadTown();
    Exchange(5, 1, 10, 500);
    Exchange(6, 2, 10, 500);
    Category(4);
    Call("OpenHubShop");
    // The same four frames as in Open, needed here because the hub opens the shop instead of that
    // helper.
    for (int i = 0; i < 4; i++)
        Frame();
    // The second row is 240 from the centre: 1 - 0.28 * 240 / 360 = 0.813, read as 0.81. Both rows
    // have the list's layer 5.
    EXPECT_EQ("list layer 5 at 568,-320 rows 5/5@1 5/5@0.81 centre 0", Text("Overlay"));
}

TEST_F(ShopTest, TheContentsShopSceneListsTheRowsWithItsOwnPrefabs)
{
    FlaggedGoods();
    Call("LoadShopScene");
    WaitForLevel("ShopScene");
    for (int i = 0; i < 4; i++)
        Frame();
    // The same rows must give the same text as in the probe's own shop. The header's name,
    // ShopHeader0 instead of header0, shows that the scene's prefabs are in use.
    EXPECT_EQ("120002@0 f2 5000 red; 120003@240 f4 60 red; 120001@480 f0 100; 120004@720 f8 10 limit; 120005@960 f9 10 lock 'from level 5'", Text("Panels"));
    EXPECT_NE(std::string::npos, Text("Tabs").find("1:shop_tab1_on/shop_tab1_on 2:shop_tab2_off/shop_tab2_off")) << Text("Tabs");
    EXPECT_EQ(0u, Text("Header").find("ShopHeader0 '1h1m1s' '12'")) << Text("Header");
    EXPECT_EQ(0u, Text("State").find("current 1 built 1 selected 120002 ready True input True")) << Text("State");
    int first = 0;
    Tap(first);
    EXPECT_EQ("Confirm:shop_money_short", Dialog());
}
