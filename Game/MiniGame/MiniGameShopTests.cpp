// The character beside the board (its model from a loader the case answers, its stroll on frames
// of 1/60 s and its reactions), the character popup, the item shop panel, its rows with their
// purchases left in an idle request queue, and the item notice; hosted.
#include <cmath>
#include <cstdio>
#include <string>
#include <gtest/gtest.h>
#include "Platform/WebView/WebView.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    MonoBoolean kShopYes = 1;
    MonoBoolean kShopNo = 0;
    const double kShopFrame = 1.0 / 60.0;
    const int kShopHint = 2424832;
    const int kShopColourClear = 2424833;
    const int kShopRefresh = 2424834;
    const int kShopTimePlus = 2424835;

    // Base of the fixtures further down too, so a probe method such as Row, Items or SetWallet can
    // be called from their cases. Value arguments go in as addresses; the helpers take them by
    // value and pass the addresses of their copies, which live until Call returns.
    class MiniGameShopTest : public GameLevelsProbeTest
    {
    protected:
        MiniGameShopTest() : GameLevelsProbeTest("MiniGameShopProbe") {}

        static float Float(const char* method) { return *static_cast<float*>(mono_object_unbox(Call(method))); }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                FrameOf(kShopFrame);
        }
        // The character made, started and its model handed over.
        void LoadedCharacter(const char* how = "box")
        {
            // The frame starts the character, which then asks the loader for its model; Answer
            // plays the loader's reply. The cases use "box" for a model with a size, "plain" for
            // one without, and "failed" for no model.
            Call("Character");
            Frame();
            Call("Answer", { String(how) });
        }
        // Price B comes before price A, here and in the colon-separated rows given to Shop;
        // swapping them would still compile and move the price to the other currency.
        static void Row(int item, int quantity, int priceB, int priceA) { Call("Row", { &item, &quantity, &priceB, &priceA }); }
        static void Items(int hints, int colourClear, int refresh, int timePlus, int refreshUses)
        {
            Call("Items", { &hints, &colourClear, &refresh, &timePlus, &refreshUses });
        }
        // Answers the open dialog through the probe's Reply. The probe's own Answer is something
        // else: it completes the pending model load.
        static void Answer(bool yes) { Call("Reply", { yes ? &kShopYes : &kShopNo }); }
        static void Panel(const std::string& ids, float clipWidth) { Call("Panel", { String(ids), &clipWidth }); }
    };
}

TEST_F(MiniGameShopTest, TheCharacterLoadsTheLeadingModelAndStrollsAtSixtyFourUnitsASecond)
{
    Call("Character");
    Frame();
    EXPECT_NE(std::string::npos, Text("Asked").find("600000")) << Text("Asked");
    EXPECT_EQ("2 2 1", Text("BodyScale"));
    // The screen is 1136 x 640 around its centre, so its lower left corner is (-568, -320); minus
    // (380, -200) gives (-948, -120).
    EXPECT_EQ("-948 -120", Text("Corner")) << "the UI screen's lower left corner seen from (380, -200)";
    Call("Answer", { String("box") });
    EXPECT_EQ("100 200", Text("BodySize")) << "the 50 x 100 box times the body's scale";
    EXPECT_EQ(2, Int("Anime")) << "the pose the load leaves";
    // The model is 100 wide and keeps half of that from either side: -948 + 50 = -898 and 0 - 50 =
    // -50. Its height of 200 gives the y bounds -120 + 20 = -100 and -200.
    EXPECT_GE(Float("X"), -898.0f);
    EXPECT_LE(Float("X"), -50.0f);
    EXPECT_GE(Float("Y"), -200.0f);
    EXPECT_LE(Float("Y"), -100.0f);
    float z = 7.0f;
    Call("SetZ", { &z });

    // Walk, stand, walk again: each step about 1.07 units, the last one shows the stand, then
    // the stand lasts 1 to 2 s.
    float x = Float("X"), y = Float("Y");
    // standing is -1 while walking and before the first walk has ended, and counts the still
    // frames from 0 once a walk ends. So a wait before the first walk is not measured.
    int steps = 0, standing = -1, walks = 0;
    for (int frame = 0; frame < 3000 && walks < 2; frame++)
    {
        FrameOf(kShopFrame);
        float nx = Float("X"), ny = Float("Y");
        float moved = std::hypot(nx - x, ny - y);
        x = nx;
        y = ny;
        if (moved == 0.0f)
        {
            if (standing >= 0)
                standing++;
            continue;
        }
        // A stand is checked when the next walk takes its first step. 1 to 2 s are 60 to 120
        // frames, with two to spare.
        if (standing > 0)
        {
            EXPECT_GE(standing, 60) << "the stand before walk " << walks + 1;
            EXPECT_LE(standing, 122) << "the stand before walk " << walks + 1;
        }
        standing = -1;
        ASSERT_NEAR(64.0f / 60.0f, moved, 0.002f) << "step " << steps;
        steps++;
        int anime = Int("Anime");
        // 4 to 7 are the walking animations. The step that ends a walk has already switched to a
        // stand, 0 to 3, so a moving frame with a stand marks the end.
        if (anime >= 4 && anime <= 7)
            continue;
        EXPECT_TRUE(anime >= 0 && anime <= 3) << "stands when the walk ends: " << anime;
        walks++;
        standing = 0;
        const std::string target = Text("Target");
        float tx = std::stof(target), ty = std::stof(target.substr(target.find(' ') + 1));
        EXPECT_LE(std::hypot(tx - x, ty - y), 64.0f / 60.0f + 0.002f) << "ends at most a step past the target";
    }
    EXPECT_EQ(2, walks);
    EXPECT_EQ(7.0f, Float("Z")) << "walking keeps z";
}

TEST_F(MiniGameShopTest, TheFacingChoosesTheStandWalkAndReactionAnimations)
{
    LoadedCharacter();
    // The expected numbers are the stand, walk and reaction for a facing. An x above 0 counts as
    // right and a y above 0 as up, with 0 falling to the other side: (0.5, 0) is right and not up,
    // which gives stand 2, walk 2 + 4 = 6 and reaction 8.
    const struct { float fx, fy; const char* expected; } cases[] = {
        { 1, 1, "0 4 8" }, { -1, 1, "1 5 9" }, { 1, -1, "2 6 8" }, { 0, 0, "3 7 9" }, { 0.5f, 0, "2 6 8" },
    };
    for (const auto& c : cases)
    {
        float fx = c.fx, fy = c.fy;
        EXPECT_EQ(c.expected, Text("Facing", { &fx, &fy })) << c.fx << ", " << c.fy;
    }
    EXPECT_EQ("0 0 True 3", Text("WalkInPlace")) << "a walk to where it stands ends at once and stands with 3";
}

TEST_F(MiniGameShopTest, RandomSpotsKeepToTheBoundsAsGivenAndABoxlessModelHasNoSize)
{
    LoadedCharacter("plain");
    EXPECT_EQ("0 0", Text("BodySize"));
    // For x the range runs from the corner plus half the width to minus half the width: -568 + 50
    // = -518 to -50. For y the bounds are the corner plus a tenth of the height, -320 + 20 = -300,
    // and minus the height, -200. At a height of 4000 these are 80 and -4000, so the first is the
    // larger.
    const struct { float cx, cy, w, h; float minX, maxX, minY, maxY; } cases[] = {
        { -568, -320, 100, 200, -518, -50, -300, -200 },
        // The y bounds come larger first: the range runs between them all the same.
        { -568, -320, 0, 4000, -568, 0, -4000, 80 },
    };
    for (const auto& c : cases)
    {
        float cx = c.cx, cy = c.cy, w = c.w, h = c.h;
        // With 400 spots the extremes come close to both bounds, so the 80 % checks hold: for x in
        // the first case the spread must be above 468 x 0.8 = 374.4.
        int n = 400;
        const std::string spots = Text("Spots", { &cx, &cy, &w, &h, &n });
        float v[5];
        ASSERT_EQ(5, std::sscanf(spots.c_str(), "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4])) << spots;
        EXPECT_GE(v[0], c.minX) << spots;
        EXPECT_LE(v[1], c.maxX) << spots;
        EXPECT_GE(v[2], c.minY) << spots;
        EXPECT_LE(v[3], c.maxY) << spots;
        EXPECT_GT(v[1] - v[0], (c.maxX - c.minX) * 0.8f) << "spread over the range: " << spots;
        EXPECT_GT(v[3] - v[2], (c.maxY - c.minY) * 0.8f) << "spread over the range: " << spots;
        EXPECT_EQ(0.0f, v[4]) << "z is 0";
    }
}

TEST_F(MiniGameShopTest, AReactionRepeatsOnlyWhilePlayGoesOnOnAnUnsettledBoard)
{
    LoadedCharacter();
    const char* once[] = { "none", "Ready", "Refresh", "StageClear", "TimeUp" };
    for (const char* state : once)
    {
        Call("InGame", { String(state) });
        Call("React");
        int anime = Int("Anime");
        EXPECT_TRUE(anime == 8 || anime == 9) << state << ": " << anime;
        Frames(2);
        anime = Int("Anime");
        EXPECT_TRUE(anime >= 4 && anime <= 7) << state << ": strolls on after one reaction, " << anime;
    }
    Call("InGame", { String("Play") });
    Call("React");
    float x = Float("X"), y = Float("Y");
    Frames(30);
    int anime = Int("Anime");
    EXPECT_TRUE(anime == 8 || anime == 9) << "still reacting during the cascade: " << anime;
    EXPECT_EQ(x, Float("X"));
    EXPECT_EQ(y, Float("Y"));
    // Taking the game away ends the loop, so the repeat depends on the state at that moment and
    // not on the state when React was called.
    Call("InGame", { String("none") });
    Frames(2);
    anime = Int("Anime");
    EXPECT_TRUE(anime >= 4 && anime <= 7) << "strolls once the board is gone: " << anime;
}

TEST_F(MiniGameShopTest, WithoutALeadingRowOrAModelTheCharacterNeverStrolls)
{
    Call("Characters", { &kShopNo });
    Call("Character");
    Frame();
    EXPECT_FALSE(Flag("HasBody"));
    EXPECT_EQ("", Text("Asked"));
    Call("React");
    EXPECT_EQ(-1, Int("Anime")) << "React does nothing without a body";

    // A match before the model is in starts nothing: after it, one stroll of single steps.
    Call("Characters", { &kShopYes });
    Call("Character");
    Frame();
    Call("React");
    Frames(3);
    EXPECT_EQ(0.0f, Float("X"));
    Call("Answer", { String("box") });
    FrameOf(kShopFrame);
    float x = Float("X"), y = Float("Y");
    FrameOf(kShopFrame);
    // Two strolls running at once would move it twice a frame, about 2.13 units instead of 1.07.
    EXPECT_NEAR(64.0f / 60.0f, std::hypot(Float("X") - x, Float("Y") - y), 0.002f);
    Call("DestroyCharacter");

    LoadedCharacter("failed");
    Frames(10);
    EXPECT_EQ(0.0f, Float("X"));
    EXPECT_EQ(0.0f, Float("Y"));
    EXPECT_EQ(14, Int("Anime")) << "no pose without a model";

    Call("Character");
    Frame();
    // Gone while its load is still open: the late answer must find the character missing and make
    // no model.
    Call("DestroyCharacter");
    Call("Answer", { String("box") });
    Frame();
    EXPECT_EQ(0, Int("Models")) << "a load answered after the character is gone makes no model";
}

TEST_F(MiniGameShopTest, ThePopupLoopsTheReactionAndCoversTheScreen)
{
    Call("Popup");
    Frame();
    EXPECT_NE(std::string::npos, Text("Asked").find("600000"));
    Call("Answer", { String("box") });
    EXPECT_EQ("8 2 1136x640x0", Text("PopupState"));
    Call("DestroyPopup");

    Call("Characters", { &kShopNo });
    Call("Popup");
    Frame();
    EXPECT_EQ("- - 1136x640x0", Text("PopupState")) << "no manager without a leading row";
}

TEST_F(MiniGameShopTest, TheShopListsItsCellsByDisplayOrderKeepingTheOfferedOrderOnTies)
{
    // A shop row is id, quantity, display order, price B and price A, joined by colons; rows are
    // joined by spaces. "none" stands for no table at all.
    Call("Shop", { String("2424833:5:3:0:100 2424834:5:1:0:100 2424835:5:2:0:100 2424832:1:1:0:100") });
    // 2424834 and 2424832 share order 1, and 2424834 comes first in this list, so it stays first
    // in the cells.
    Panel("2424833 2424834 999 2424835 2424832", 2000);
    Frame();
    EXPECT_EQ("2424834/1 2424832/1 2424835/2 2424833/3", Text("Cells")) << "999 has no row";
    EXPECT_EQ("1136x640x0", Text("PanelCollider"));
    EXPECT_TRUE(Flag("InputOn"));
    Frame();
    EXPECT_EQ("--", Text("Arrows")) << "all cells inside the clip range";
    float at = 1200, width = 2000;
    Call("Clip", { &at, &width });
    Frame();
    EXPECT_EQ("L-", Text("Arrows"));
    at = 300;
    width = 200;
    Call("Clip", { &at, &width });
    Frame();
    EXPECT_EQ("LR", Text("Arrows"));
    Call("TapPanel");
    Frame();
    EXPECT_FALSE(Flag("PanelAlive"));
}

TEST_F(MiniGameShopTest, SeventeenEqualOrdersKeepTheOfferedOrderAndNoTableLeavesThePanelEmpty)
{
    std::string rows, ids, expected;
    // 7 and 18 have no common divisor, so (i * 7) % 18 gives the ids 100 to 117 once each and out
    // of order: 100, 107, 114, 103. With the same order 4 for the 18 rows, the cells must follow
    // the offered list, which a sort that is not stable could mix.
    for (int i = 0; i < 18; i++)
    {
        const std::string id = std::to_string(100 + (i * 7) % 18);
        rows += (i ? " " : "") + id + ":1:4:0:10";
        ids += (i ? " " : "") + id;
        expected += (i ? " " : "") + id + "/4";
    }
    Call("Shop", { String(rows) });
    Panel(ids, 2000);
    Frame();
    EXPECT_EQ(expected, Text("Cells"));
    Call("TapPanel");
    Frame();

    Call("Shop", { String("none") });
    Call("SetInput", { &kShopNo });
    Panel("2424833", 2000);
    Frame();
    EXPECT_EQ("", Text("Cells"));
    EXPECT_FALSE(Flag("InputOn")) << "the input switch stays as it was";
}

TEST_F(MiniGameShopTest, ARowShowsItsItemAndFollowsTheCountUntilItIsDestroyed)
{
    Items(3, 0, 10, 0, 0);
    // A row's text is name, amount, stock over limit, price, icon, currency and whether there is
    // room. The limits are 4 for hints, 999 for the refresh and 0 for an unknown item such as 77,
    // whose icon also stays empty. A price B above 0 puts the row in currency B, else it is A.
    const struct { int item, quantity, priceB, priceA; const char* texts; } cases[] = {
        { kShopHint, 5, 0, 100, "Item2424832|MiniGameHintAmount|3/4|100|ItemHint|CurrencyA|room" },
        { kShopRefresh, 5, 50, 0, "Item2424834|x5|10/999|50|ItemRefresh|CurrencyB|room" },
        { 77, 2, 0, 30, "Item77||0/999|30||CurrencyA|room" },
    };
    for (const auto& c : cases)
    {
        Row(c.item, c.quantity, c.priceB, c.priceA);
        Frame();
        EXPECT_EQ(c.texts, Text("RowTexts")) << c.item;
        Call("DestroyRow");
    }
    Row(kShopRefresh, 5, 50, 0);
    Frame();
    EXPECT_TRUE(Flag("Subscribed", { String("refreshStockChanged") }));
    Items(3, 0, 12, 0, 0);
    EXPECT_EQ(0u, Text("RowTexts").find("Item2424834|x5|12/999|")) << Text("RowTexts");
    Call("DestroyRow");
    EXPECT_FALSE(Flag("Subscribed", { String("refreshStockChanged") }));
    // A stock change with the row gone: a handler left subscribed would still run here on the
    // destroyed row.
    Items(3, 0, 14, 0, 0);

    Row(kShopTimePlus, 1, 0, 10);
    // The scale is 1 - |x| / 1280 and stops at 0: 320 gives 0.75, -640 gives 0.5 and 2000 would be
    // negative.
    const struct { float x, scale; } places[] = { { 0, 1 }, { 320, 0.75f }, { -640, 0.5f }, { 1280, 0 }, { 2000, 0 } };
    for (const auto& p : places)
    {
        float x = p.x;
        Call("PlaceRow", { &x });
        Frame();
        EXPECT_FLOAT_EQ(p.scale, Float("RowScale")) << p.x;
    }
}

TEST_F(MiniGameShopTest, BuyingChecksLimitAndBalanceThenSendsAndBooksAtOnce)
{
    // A hint adds one whatever the offer's quantity; uses 0; the first currency.
    Items(3, 0, 990, 0, 2);
    Row(kShopHint, 5, 0, 100);
    Frame();
    Call("Buy");
    EXPECT_FALSE(Flag("InputOn"));
    EXPECT_EQ("Confirm:A Item2424832 x1 for 100", Text("Dialog"));
    Answer(true);
    // The command is 135 for currency A and 136 for B, followed by item, uses and the offer's
    // quantity. The quantity sent is 5 although the stock rises by one, 3 to 4.
    EXPECT_EQ("135 2424832 0 5", Text("Commands"));
    EXPECT_EQ("4 0 990 0 uses 2", Text("Stocks"));
    EXPECT_EQ(0u, Text("RowTexts").find("Item2424832|MiniGameHintAmount|4/4|100|ItemHint|CurrencyA|full")) << Text("RowTexts");
    EXPECT_EQ("900 50", Text("Wallet"));
    EXPECT_TRUE(Flag("InputOn"));
    Call("DestroyRow");

    // The refresh in the second currency reports its uses with the purchase.
    Row(kShopRefresh, 5, 50, 0);
    Frame();
    Call("Buy");
    EXPECT_EQ("Confirm:B Item2424834 x5 for 50", Text("Dialog"));
    Answer(true);
    // The queue is idle, so the first command is still listed. The two refresh uses travel with
    // the second and are then set to 0. 990 + 5 = 995 still fits under 999, and 50 of 50 B is just
    // enough.
    EXPECT_EQ("135 2424832 0 5 | 136 2424834 2 5", Text("Commands"));
    EXPECT_EQ("4 0 995 0 uses 0", Text("Stocks"));
    EXPECT_EQ("900 0", Text("Wallet"));
    EXPECT_TRUE(Flag("InputOn"));

    // Past the limit: nothing at all, input back on.
    Call("Buy");
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("<none>", Text("Dialog"));
    Call("DestroyRow");
    Row(77, 1, 0, 1);
    Frame();
    Call("Buy");
    EXPECT_TRUE(Flag("InputOn")) << "an item outside the four has limit 0";
    EXPECT_EQ("<none>", Text("Dialog"));
    Call("DestroyRow");

    // Short of the second currency: the message, nothing sent; its close turns input on.
    Items(0, 0, 0, 0, 0);
    int a = 1000, b = 49;
    Call("SetWallet", { &a, &b });
    Row(kShopColourClear, 5, 50, 0);
    Frame();
    Call("Buy");
    EXPECT_EQ("Message:MiniGameShortOfB", Text("Dialog"));
    EXPECT_FALSE(Flag("InputOn"));
    Call("Close");
    EXPECT_TRUE(Flag("InputOn"));
    // Declined: input on, nothing sent or booked.
    b = 50;
    Call("SetWallet", { &a, &b });
    Call("Buy");
    Answer(false);
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("135 2424832 0 5 | 136 2424834 2 5", Text("Commands"));
    EXPECT_EQ("0 0 0 0 uses 0", Text("Stocks"));
    EXPECT_EQ("1000 50", Text("Wallet"));
}

TEST_F(MiniGameShopTest, TheNoticeNamesTheItemAndClosesOnATap)
{
    int refresh = kShopRefresh, three = 3;
    Call("Notice", { &refresh, &three });
    Frame();
    EXPECT_EQ("got Item2424834 x3|ItemRefresh", Text("NoticeState"));
    EXPECT_TRUE(Flag("InputOn"));
    Call("TapNotice");
    EXPECT_FALSE(Flag("InputOn"));
    Frame();
    EXPECT_EQ("<gone>", Text("NoticeState"));
    int other = 77, one = 1;
    Call("Notice", { &other, &one });
    Frame();
    EXPECT_EQ("got Item77 x1|<hidden>", Text("NoticeState"));
}

namespace
{
    const int kShopContinue = 2424836;

    // Adds the rank tables, the play's counts and the wallet to the shop cases' helpers. A case
    // sets tables and play before it opens the offer, because the info line is made on opening.
    class MiniGamePopupTest : public MiniGameShopTest
    {
    protected:
        static void RankTables(int topMinScore, int cap, int perBonus, const char* missing = "")
        {
            Call("RankTables", { &topMinScore, &cap, &perBonus, String(missing) });
        }
        static void Play(int boosters, int score, int bonusCount) { Call("Play", { &boosters, &score, &bonusCount }); }
        static void Wallet(int a, int b) { Call("SetWallet", { &a, &b }); }
        // A continue row of the game at these prices, and the offer opened over it.
        void OpenOffer(int priceB, int priceA)
        {
            // Id, quantity 1, order 0, price B, price A: the layout of the other shop rows. The
            // row has to be in the table before Offer looks it up.
            std::string row = std::to_string(kShopContinue) + ":1:0:" + std::to_string(priceB) + ":" + std::to_string(priceA);
            Call("Shop", { String(row.c_str()) });
            Call("Offer");
            Frame();
        }
    };
}

TEST_F(MiniGamePopupTest, TheContinueIsBoughtInTheCurrencyItsRowNames)
{
    RankTables(500, 3, 1);
    Play(0, 0, 0);
    struct Case
    {
        int priceB, priceA;
        const char* price;
        const char* command;
        const char* wallet;
    } cases[] = {
        { 50, 0, "B 50", "136 2424836 0 1 limit", "1000 0" },
        { 0, 300, "A 300", "135 2424836 0 1 limit", "700 50" },
    };
    for (const Case& c : cases)
    {
        Wallet(1000, 50);
        OpenOffer(c.priceB, c.priceA);
        EXPECT_EQ(std::string("no booster|") + c.price + "|1136x640x0 closed  input True", Text("OfferState"));
        Call("BuyOffer");
        EXPECT_EQ(std::string("Confirm:") + c.price, Text("Dialog"));
        EXPECT_FALSE(Flag("InputOn"));
        Answer(true);
        EXPECT_EQ(c.command, Text("Commands"));
        EXPECT_EQ(c.wallet, Text("Wallet")) << "booked before the reply";
        Frame();
        EXPECT_EQ("gone closed bought input False", Text("OfferState"));
        Call("Reset");
        RankTables(500, 3, 1);
        Play(0, 0, 0);
    }
}

TEST_F(MiniGamePopupTest, TooLittleMoneyOrANoKeepsTheOfferOpen)
{
    RankTables(500, 3, 1);
    Play(0, 0, 0);
    Wallet(1000, 49);
    OpenOffer(50, 0);
    Call("BuyOffer");
    EXPECT_EQ("Message:MiniGameShortOfB", Text("Dialog"));
    EXPECT_FALSE(Flag("InputOn"));
    Call("Close");
    EXPECT_EQ("no booster|B 50|1136x640x0 closed  input True", Text("OfferState"));
    Wallet(1000, 50);
    Call("BuyOffer");
    Answer(false);
    EXPECT_EQ("no booster|B 50|1136x640x0 closed  input True", Text("OfferState"));
    EXPECT_EQ("", Text("Commands"));
    EXPECT_EQ("1000 50", Text("Wallet"));

    Call("CloseOffer");
    Frame();
    EXPECT_EQ("gone closed declined input True", Text("OfferState"));
}

TEST_F(MiniGamePopupTest, WithoutTheShopTableTheOfferKeepsItsTextsAndSellsNothing)
{
    Call("Shop", { String("none") });
    Call("Offer");
    Frame();
    EXPECT_EQ("prefab info|prefab price|1136x640x0 closed  input True", Text("OfferState"));
    Call("BuyOffer");
    EXPECT_EQ("<none>", Text("Dialog"));
    EXPECT_EQ("", Text("Commands"));
    EXPECT_TRUE(Flag("InputOn"));
}

TEST_F(MiniGamePopupTest, TheInfoLineCountsTheBoostersUpToTheTopRanksCap)
{
    struct Case
    {
        int boosters, score, bonusCount, cap, perBonus;
        const char* missing;
        const char* text;
    } cases[] = {
        { 0, 0, 0, 3, 1, "", "no booster" },
        { 0, 0, 0, 3, 1, "info ranks top", "no booster" },
        { 5, 120, 0, 3, 1, "", "need 380 boosters 3" },
        { 5, 120, 2, 3, 1, "", "need 380 boosters 5" },
        { 2, 120, 0, 3, 1, "", "need 380 boosters 2" },
        { 5, 900, 0, 3, 1, "", "need 0 boosters 3" },
        { 5, 120, 0, 3, 1, "info", "" },
        { 5, 120, 0, 3, 1, "ranks", "" },
        { 5, 120, 0, 3, 1, "top", "" },
    };
    // The score needed is 500 less the score and not below 0: 500 - 120 = 380, while 900 gives 0.
    // The boosters are limited to cap + bonusCount x perBonus: 3 + 2 x 1 = 5 lets the 5 through, 3
    // + 0 cuts them to 3. With 0 boosters the tables do not matter; with some, a missing one
    // leaves the line empty.
    for (const Case& c : cases)
    {
        RankTables(500, c.cap, c.perBonus, c.missing);
        Play(c.boosters, c.score, c.bonusCount);
        Call("Offer");
        EXPECT_EQ(c.text, Text("InfoText")) << c.boosters << " boosters, score " << c.score << ", missing " << c.missing;
    }
}

TEST_F(MiniGamePopupTest, AMessageClosesOnItsFirstTapUnlessItStaysOpen)
{
    Call("Message", { &kShopNo });
    EXPECT_EQ(" handled False 1136x640x0", Text("MessageState"));
    Call("TapMessage");
    Frame();
    EXPECT_EQ("gone", Text("MessageState"));

    Call("Message", { &kShopYes });
    Call("MessageText", { String("one") });
    Call("TapMessage");
    Call("TapMessage");
    Frame();
    EXPECT_EQ("one handled True 1136x640x0", Text("MessageState")) << "the second tap does nothing";
    Call("MessageText", { String("two") });
    EXPECT_EQ("two handled False 1136x640x0", Text("MessageState")) << "a new text re-arms it";
}

TEST_F(MiniGamePopupTest, ThePauseMenuTellsTheNextStageAndQuitsToTheTopScene)
{
    struct Case
    {
        int stage;
        const char* text;
    } cases[] = { { 1, "next at 10" }, { 2, "last stage" } };
    for (const Case& c : cases)
    {
        int stage = c.stage;
        Call("Stages", { String("4 5"), &stage });
        Call("SetInput", { &kShopNo });
        Call("PauseMenu");
        Frame();
        EXPECT_EQ(std::string(c.text) + " 1136x640x0 resumed 0 input True scenes ", Text("MenuState"));
        Call("MenuButton", { String("close") });
        Frame();
        EXPECT_EQ("gone resumed 1 input True scenes ", Text("MenuState"));
    }

    Call("PauseMenu");
    Frame();
    Call("MenuButton", { String("quit") });
    EXPECT_EQ("Confirm:quit?", Text("Dialog"));
    Answer(true);
    EXPECT_FALSE(Flag("InputOn"));
    // 0.3 s lies inside the fade, and the 0.7 s reached by the two frames after it lies past its
    // end.
    FrameOf(0.3);
    EXPECT_EQ(std::string::npos, Text("MenuState").find("MiniGameTop")) << "not before the fade ends";
    FrameOf(0.3);
    FrameOf(0.1);
    EXPECT_NE(std::string::npos, Text("MenuState").find("scenes MiniGameTop")) << Text("MenuState");
}

TEST_F(MiniGamePopupTest, TheStagePopupMarksAChangeOfColoursOnly)
{
    struct Case
    {
        const char* colours;
        int stage;
        const char* markers;
    } cases[] = { { "4 5", 2, "shown shown" }, { "4 4", 2, "hidden hidden" }, { "4 5", 1, "hidden hidden" } };
    for (const Case& c : cases)
    {
        int stage = c.stage;
        // The numbers are the colours of stages 1 and 2. The markers compare the stage with the
        // one before it: 4 to 5 shows them, 4 to 4 does not, and stage 1 has nothing before it.
        Call("Stages", { String(c.colours), &stage });
        Call("SetInput", { &kShopNo });
        Call("StagePopup");
        Frame();
        EXPECT_EQ(std::string(c.markers) + " input True", Text("StagePopupState")) << c.colours << " at stage " << c.stage;
        Call("TapStagePopup");
        Frame();
        EXPECT_EQ("gone input False", Text("StagePopupState"));
    }
}

namespace
{
    // Steps the result scene against a request queue that the case answers by hand. The order is
    // Tables, Played, Open, then one Reward or Fail for the oldest open request, with frames in
    // between so the scene can take up the reply.
    class MiniGameResultTest : public MiniGameShopTest
    {
    protected:
        static void Tables(int topRank, int rewardLimit = 9, int perBonus = 2, const char* missing = "")
        {
            Call("ResultTables", { &topRank, &rewardLimit, &perBonus, String(missing) });
        }
        // stored is the record the score is compared with, a long long because a case needs a
        // value above the signed int range. The default of -1 gives the new record marker.
        static void Played(int score, int bonusCount = 0, long long stored = -1, int refreshUses = 0)
        {
            Call("Played", { &score, &bonusCount, &stored, &refreshUses });
        }
        // The oldest request answered with a play's reward.
        static void Reward(int objects, int b, int a, int exp = 0, int c = 0, int item = 0, int itemCount = 0, int plays = 1)
        {
            MonoBoolean ok = 1;
            Call("Finish", { &ok, &objects, &b, &a, &exp, &c, &item, &itemCount, &plays });
        }
        static void Fail()
        {
            MonoBoolean ok = 0;
            int zero = 0;
            Call("Finish", { &ok, &zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero });
        }
        void Open()
        {
            Call("OpenResult");
            Frames(3);
        }
    };
}

TEST_F(MiniGameResultTest, TheScoreIsReportedAndItsRewardAppliedAndListed)
{
    Tables(5);
    Played(320, 1, 200, 0);
    Open();
    // Behind the id come rank 3, the score and the bonus, which is 0 although one bonus was
    // counted, because the rank is below the top.
    EXPECT_EQ("134 160000 3 320 0", Text("Requests")) << "rank 3 of 5: no bonus; no uses, no 137";
    EXPECT_FALSE(Flag("InputOn"));
    Reward(0, 0, 300);
    Frames(2);
    // Amounts of 0 bring no row: the 300 of A is the one listed, and the balance goes from 1000 to
    // 1300.
    EXPECT_EQ("C|320|plays 1: gems 50|new|rank_badge|kind3 300 @reward_3 input True", Text("ResultState"));
    EXPECT_EQ("a 1300 b 50 c 5 exp 0 objects 0 stocks 4 0 0 0 fetched False applied True scenes ", Text("Counters"));
    EXPECT_EQ("", Text("Requests"));
}

TEST_F(MiniGameResultTest, ItemsObjectsAndTheTopRankBringTheirOwnSteps)
{
    // With 3 as the top, the same third rank brings the bonus: 2 counted x 2 each = 4.
    Tables(3);
    Played(350, 2, 400, 2);
    Items(4, 0, 0, 0, 2);
    Open();
    EXPECT_EQ("137 2424834 2 | 134 160000 3 350 4", Text("Requests")) << "uses first; the top rank's bonus is 2 x 2";
    // This answers the older request, 137 with the refresh uses. Its failure does not hold up the
    // play's own report.
    Fail();
    Reward(1, 2, 0, 5, 3, 2424833, 2);
    Frames(2);
    EXPECT_EQ("33 1", Text("Requests")) << "an object came: the town is loaded again";
    Fail();
    Frames(2);
    EXPECT_EQ("A|350|plays 1: gems 50|old|rank_badge_top|kind1 1 @reward_1; kind2 2 @reward_2; kind4 5 @reward_4; "
              "got tickets x3 @reward_5; got Item2424833 x2 @ItemColourClear input True", Text("ResultState"));
    // From 50, 5 and 0 the counters reach b 52, c 8 and exp 5, and the colour clear stock rises by
    // 2. Currency A got 0 and has no row. The reload of the town failed as well, and the rows are
    // listed all the same.
    EXPECT_EQ("a 1000 b 52 c 8 exp 5 objects 1 stocks 4 2 0 0 fetched False applied True scenes ", Text("Counters"));
}

TEST_F(MiniGameResultTest, AHintRewardIsListedButAddsNoHintAndTheLimitHasItsText)
{
    // The fourth play meets the limit of 4, so the line with the plays is replaced by the limit's
    // own text.
    Tables(5, 4);
    Played(150);
    Open();
    Reward(0, 0, 0, 0, 0, 2424832, 1, 4);
    Frames(2);
    EXPECT_EQ("E|150|MiniGameRewardLimit|new|rank_badge|got Item2424832 x1 @ItemHint input True", Text("ResultState")) << "rank 1 of 5";
    EXPECT_EQ(0u, Text("Counters").find("a 1000 b 50 c 5 exp 0 objects 0 stocks 4 0 0 0")) << Text("Counters");
}

TEST_F(MiniGameResultTest, TheNewRecordMarkerComparesUnsigned)
{
    struct Case
    {
        // A tie with the record is not a new one: 320 beats 319 but not 320. 3000000000 read as a
        // signed int would be -1294967296 and lose to 320.
        long long stored;
        const char* marker;
    } cases[] = { { -1, "new" }, { 319, "new" }, { 320, "old" }, { 3000000000LL, "old" } };
    for (const Case& c : cases)
    {
        Call("Reset");
        Tables(5);
        Played(320, 0, c.stored);
        Open();
        const std::string state = Text("ResultState");
        EXPECT_NE(std::string::npos, state.find("|" + std::string(c.marker) + "|")) << c.stored << ": " << state;
    }
}

TEST_F(MiniGameResultTest, ASecondShowingReportsNothingAndListsTheSameRows)
{
    Tables(5);
    Played(320);
    Open();
    Reward(0, 0, 300);
    Frames(2);
    const std::string first = Text("ResultState");
    // The result outlives the scene, so the second opening takes its rows from there: no request
    // goes out and A stays at 1300 instead of reaching 1600.
    Call("DropResult");
    Frame();
    Played(320);
    Open();
    EXPECT_EQ("", Text("Requests"));
    EXPECT_EQ(first, Text("ResultState"));
    EXPECT_EQ(0u, Text("Counters").find("a 1300 b 50")) << "applied once only: " << Text("Counters");
}

TEST_F(MiniGameResultTest, AFailedReportLeavesTheResultToReportAgainAndTheCloseWorking)
{
    Tables(5, 9, 2, "ranks");
    Played(320);
    Open();
    EXPECT_EQ("134 160000 0 320 0", Text("Requests")) << "no rank row: rank 0, no bonus";
    Fail();
    Frames(2);
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("|320||new|| input True", Text("ResultState"));
    EXPECT_NE(std::string::npos, Text("Counters").find("applied False"));
    Call("CloseResult");
    EXPECT_FALSE(Flag("InputOn")) << "the close works: it fades out to go back";
}

TEST_F(MiniGameResultTest, APendingLevelUpKeepsTheCloseInertAndReportsBeforeTheLevelUpScene)
{
    Tables(5);
    Played(320);
    Open();
    Call("PendLevelUp");
    Reward(0, 0, 300);
    Frames(2);
    Call("CloseResult");
    EXPECT_TRUE(Flag("InputOn")) << "the close does nothing";
    EXPECT_EQ("26", Text("Requests"));
    // 0.5 s is too early for the change and 1.1 s is past it; request 26 is in the queue before
    // the scene goes.
    FrameOf(0.5);
    EXPECT_EQ(std::string::npos, Text("Counters").find("LevelUp"));
    FrameOf(0.6);
    Frame();
    EXPECT_NE(std::string::npos, Text("Counters").find("scenes LevelUp")) << Text("Counters");
}

namespace
{
    // The top scene sends its requests one after another, and the next goes out when the last has
    // its reply. A case gives tables and an entry, opens the scene and answers in turn; the frames
    // between let the scene move on.
    class MiniGameTopTest : public MiniGameShopTest
    {
    protected:
        // endIn is in seconds from now, and 0 gives the info line without a deadline.
        static void Tables(int priceB, int priceA, int plays, long long endIn = 0, bool withInfo = true)
        {
            MonoBoolean info = withInfo ? 1 : 0;
            Call("TopTables", { &priceB, &priceA, &plays, &endIn, &info });
        }
        // ago is in seconds: 2 * 86400 puts the entry two days back, 1 a second back, and -1
        // stands for no visit yet.
        static void Entry(int score, long long ago, int playsA = 0, int flag = 0, int playsB = 0)
        {
            Call("TopEntry", { &score, &ago, &playsA, &flag, &playsB });
        }
        // code is the record in the reply: 41 for the state, 42 for the start of a play, 0 for
        // none. stocks is a list of id:count pairs separated by spaces.
        static void Finish(bool ok, int code = 0, int freeFlag = 0, const char* stocks = "")
        {
            MonoBoolean value = ok ? 1 : 0;
            Call("FinishTop", { &value, &code, &freeFlag, String(stocks) });
        }
        static void Button(const char* which) { Call("TopButton", { String(which) }); }
        std::string State() { return Text("TopState"); }
        // The scene opened and its three requests answered.
        void OpenAndLoad(const char* stocks = "")
        {
            Call("OpenTop");
            Frames(2);
            Finish(true, 41, 0, stocks);
            Frames(2);
            // The presents, request 67, are fetched on the first load and left out once they are
            // there, so this reply is given just when the request is waiting.
            if (Text("Requests") == "67")
            {
                Finish(true);
                Frames(2);
            }
            Finish(true);
            Frames(2);
        }
    };
}

TEST_F(MiniGameTopTest, TheFirstVisitFetchesTheStateInOrderAndTheNextWelcomesBack)
{
    Tables(0, 100, 3);
    Entry(0, -1);
    Call("OpenTop");
    Frames(2);
    EXPECT_EQ("132 160000", Text("Requests"));
    EXPECT_EQ("||no icon|hidden hidden input False rate 60 fetched False", State()) << "the first visit hides the played-only objects";
    Finish(true, 41, 0, "2424834:3");
    Frames(2);
    EXPECT_EQ("67", Text("Requests"));
    Finish(true);
    Frames(2);
    EXPECT_EQ("131", Text("Requests"));
    Finish(true);
    Frames(2);
    EXPECT_EQ("3 plays for gems 50|MiniGameNoRecord|reward_2|hidden hidden input True rate 60 fetched True", State());
    // The text has the stocks in the order hint, colour clear, refresh, time plus, split by single
    // spaces, so with one-digit counts the refresh is at index 4.
    EXPECT_EQ("3", Text("Stocks").substr(4, 1)) << "the refresh stock from 132's record: " << Text("Stocks");

    Call("DropTop");
    Frame();
    Call("OpenTop");
    Frames(2);
    Finish(true, 41);
    Frames(2);
    EXPECT_EQ("131", Text("Requests")) << "the presents were fetched already";
    Finish(true);
    Frames(2);
    EXPECT_EQ("Message:MiniGameWelcomeBack", Text("Dialog"));
    EXPECT_EQ(0u, State().find("3 plays for gems 50|MiniGameNoRecord|reward_2|played played")) << "left as the scene has them: " << State();
    Call("Close");
    Frames(2);
    EXPECT_NE(std::string::npos, State().find("input True")) << State();
}

TEST_F(MiniGameTopTest, AFailedRequestEndsTheSetupWithoutInput)
{
    for (int failing = 0; failing < 3; failing++)
    {
        Call("Reset");
        Tables(0, 100, 3);
        Entry(0, -1);
        Call("OpenTop");
        Frames(2);
        // Round 0 fails request 132, round 1 fails 67 after one good reply, round 2 fails 131
        // after two. Whichever it is, nothing further is sent and input stays off.
        for (int answered = 0; answered < failing; answered++)
        {
            Finish(true, 41);
            Frames(2);
        }
        Finish(false);
        Frames(3);
        EXPECT_EQ("", Text("Requests")) << "request " << failing << " failed";
        EXPECT_NE(std::string::npos, State().find("input False")) << State();
    }
}

TEST_F(MiniGameTopTest, TheInfoLineCountsTodaysPlaysAndTheDeadline)
{
    struct Case
    {
        // flag picks the count taken off the 3 plays: 0 takes playsA, 3 - 1 = 2, and 1 takes
        // playsB, 3 - 2 = 1.
        int flag;
        long long endIn;
        const char* info;
    } cases[] = {
        { 0, 0, "2 plays for gems 50|500|" },
        { 1, 0, "1 plays for gems 50|500|" },
        { 0, 30 * 3600, "gems 50 until 1 days, 2 plays|500|" },
    };
    for (const Case& c : cases)
    {
        Call("Reset");
        Tables(0, 100, 3, c.endIn);
        Entry(500, 60, 1, c.flag, 2);
        OpenAndLoad();
        EXPECT_EQ(0u, State().find(c.info)) << State();
    }
    struct Deadline
    {
        long long endIn;
        // Whole units, rounded down: 30 h and 24 h are both 1 day, and 23 h with 59 s stays 23
        // hours. An end already past gives 0 hours.
        const char* text;
    } deadlines[] = { { 30 * 3600, "1 days" }, { 24 * 3600, "1 days" }, { 23 * 3600 + 59, "23 hours" }, { -3600, "0 hours" } };
    for (const Deadline& d : deadlines)
        EXPECT_EQ(d.text, Text("Deadline", { const_cast<long long*>(&d.endIn) })) << d.endIn;

    Call("Reset");
    Tables(0, 100, 3, 0, false);
    Entry(500, 60);
    OpenAndLoad();
    EXPECT_EQ("|500|no icon|played played input False rate 60 fetched True", State()) << "no info row: no line, no input";
}

TEST_F(MiniGameTopTest, ASameDayReplayIsPaidInTheInfoRowsCurrency)
{
    Tables(0, 100, 3);
    Entry(500, 1);
    OpenAndLoad();
    // 50 of either currency is short of the 100, and that shows after the yes, so the confirmation
    // comes before the message about the balance.
    int poor = 50;
    Call("SetWallet", { &poor, &poor });
    Button("play");
    EXPECT_EQ("Confirm:replay for 100 A", Text("Dialog"));
    Answer(true);
    Frame();
    EXPECT_EQ("Message:MiniGameShortOfA", Text("Dialog"));
    EXPECT_EQ("", Text("Requests"));
    Call("Close");
    EXPECT_TRUE(Flag("InputOn"));

    int a = 1000, b = 50;
    Call("SetWallet", { &a, &b });
    Button("play");
    Answer(true);
    Frame();
    EXPECT_EQ("133 160000", Text("Requests"));
    Finish(true, 42, 0);
    Frames(2);
    EXPECT_EQ("900 50", Text("Wallet")) << "A only";
    FrameOf(0.6);
    Frame();
    EXPECT_EQ("MiniGamePlay", Text("Scenes"));
}

TEST_F(MiniGameTopTest, TheFirstPlayOfTheDayAnnouncesTheStocksThatRose)
{
    Tables(5, 0, 3);
    Entry(500, 2 * 86400);
    int one = 1, zero = 0;
    Call("Play", { &one, &zero, &zero });
    OpenAndLoad("2424834:3 2424835:5");
    Button("play");
    EXPECT_EQ("<none>", Text("Dialog")) << "with boosters no confirmation";
    EXPECT_EQ("133 160000", Text("Requests"));
    // Against the stocks loaded above, the refresh falls from 3 to 1, the time plus rises from 5
    // to 7 and the colour clear from 0 to 2. The notices come one at a time in the order of the
    // reply, and the second waits until the first is closed.
    Finish(true, 42, 0, "2424834:1 2424835:7 2424833:2");
    Frames(2);
    EXPECT_EQ("notice 2424835 x2 at 0,0,-100", Text("TopPopups")) << "the lowered stock brings none";
    EXPECT_EQ("1000 45", Text("Wallet")) << "a play that is not free costs the info row's prices";
    Call("ClosePopups");
    Frames(2);
    EXPECT_EQ("notice 2424833 x2 at 0,0,-100", Text("TopPopups"));
    Call("ClosePopups");
    Frames(2);
    EXPECT_EQ("", Text("TopPopups"));
}

TEST_F(MiniGameTopTest, AFreePlayShowsTheFirstPlayNoticeAndAnEmptyReplyGivesInputBack)
{
    Tables(5, 0, 3);
    Entry(0, 0);
    OpenAndLoad();
    Button("play");
    EXPECT_EQ("Confirm:MiniGamePlayConfirm", Text("Dialog"));
    Answer(true);
    Frame();
    // Code 0 is a good reply without a record of the play's start, so the scene gives input back
    // and the button can be pressed again below.
    Finish(true, 0);
    Frames(2);
    EXPECT_TRUE(Flag("InputOn")) << "no play-start record";
    EXPECT_EQ("", Text("TopPopups"));

    Button("play");
    Answer(true);
    Frame();
    Finish(true, 42, 1);
    Frames(2);
    EXPECT_EQ("first play at 0,0,-100", Text("TopPopups"));
    EXPECT_EQ("1000 50", Text("Wallet")) << "free";
}

TEST_F(MiniGameTopTest, TheShopHowToPlayAndBackButtons)
{
    Tables(0, 100, 3);
    Entry(500, 60);
    OpenAndLoad();
    Button("shop");
    EXPECT_EQ("shop 2424833,2424834,2424835 at 0,0,-200", Text("TopPopups"));

    int language1 = 1, language2 = 2;
    // The last folder, Data, gives way to HowToPlay; of the two languages tried, 1 has a page with
    // its number and 2 gets the plain one.
    EXPECT_EQ("/app/HowToPlay/page_1.html", Text("PageUrl", { String("/app/Data"), &language1 }));
    EXPECT_EQ("/app/HowToPlay/page.html", Text("PageUrl", { String("/app/Data"), &language2 }));
    Button("howto");
    EXPECT_EQ("page visible=True button=True input False", Text("Page"));
    std::vector<WebView*> views = WebView::GetLiveForTesting();
    ASSERT_EQ(1u, views.size());
    ASSERT_EQ(1u, views[0]->GetEvaluatedScripts().size()) << "the page's script on this platform";
    EXPECT_EQ("document.body.classList.add('app');", std::string(views[0]->GetEvaluatedScripts()[0].c_str()));
    Button("something else");
    EXPECT_EQ("page visible=True button=True input False", Text("Page"));
    Button("close");
    Frame();
    EXPECT_EQ("no page input True", Text("Page"));

    Button("back");
    EXPECT_NE(std::string::npos, State().find("input False rate -1")) << State();
    FrameOf(0.6);
    Frame();
    EXPECT_EQ("Town", Text("Scenes"));
}

// Prices below 0 from the master rows charge nothing: the purchase goes through as for a free
// one and no currency rises.
TEST_F(MiniGameShopTest, ANegativePriceChargesNothing)
{
    Items(0, 0, 0, 0, 0);
    Row(kShopColourClear, 5, 0, -100);
    Frame();
    Call("Buy");
    Answer(true);
    EXPECT_EQ("1000 50", Text("Wallet"));
    Call("DestroyRow");
    // Both prices are below 0, so whichever currency the row picks would rise if the sign went
    // through.
    Row(kShopRefresh, 5, -50, -100);
    Frame();
    Call("Buy");
    Answer(true);
    EXPECT_EQ("1000 50", Text("Wallet"));
}

TEST_F(MiniGameShopTest, TheTopAndResultScenesWireTheirScreens)
{
    struct Case
    {
        const char* scene;
        const char* shape;
        const char* requests;
    } cases[] = {
        { "MiniGameTop", "info record icon shop notice first played played OnBackButton OnHowToPlayButton OnItemShopButton OnPlayButton input False",
          "132 160000" },
        { "MiniGameResult", "rank score title reward rows new badge row clip jingle OnCloseButton input False", "134 160000 0 0 0" },
        { "MiniGamePlay", "stage OnColourClearButton@Hud OnHintButton@Hud OnPauseButton@Hud OnRefreshButton@Hud OnTimePlusButton@Hud input False", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        Call("LoadLevel", { String(c.scene) });
        // Loading advances a step a frame, and the scene's shape reads as empty until it is there.
        // 200 rounds of 0.02 s are 4 s at most.
        for (int i = 0; i < 200 && Text("SceneShape", { String(c.scene) }).empty(); ++i)
        {
            m_Levels.PreloadStep();
            FrameOf(0.02);
        }
        Frames(3);
        if (std::string(c.scene) == "MiniGameResult")
        {
            // Its clip plays backwards first; nothing is reported before it ends.
            EXPECT_EQ("", Text("Requests"));
            EXPECT_TRUE(Flag("EndResultClip")) << "the clip plays";
            Frames(3);
        }
        EXPECT_EQ(c.shape, Text("SceneShape", { String(c.scene) }));
        EXPECT_EQ(c.requests, Text("Requests")) << "the screen's first request";
        Call("Reset");
    }
}

// The reward's amounts are unsigned: one beyond a counter's maximum fills it, and none lowers it.
TEST_F(MiniGameResultTest, AHugeRewardFillsTheCountersToTheirMaximumAndNeverLowersThem)
{
    Tables(5);
    Played(320, 1, 200, 0);
    Open();
    // -1 is 4294967295 as unsigned, and the cast carries the bits of 3000000000 in an int. Added
    // in 32 bits, 50 + 4294967295 would wrap to 49; the balance has to stop at its maximum of 9999
    // instead.
    Reward(2147483647, -1, static_cast<int>(3000000000u), -1, 40000);
    Frames(2);
    EXPECT_EQ("33 1", Text("Requests")) << "an object came: the town is loaded again";
    Fail();
    Frames(2);
    EXPECT_EQ(0u, Text("Counters").find("a 99999999 b 9999 c 30 exp 2147483647 objects 2147483647 ")) << Text("Counters");
}

TEST_F(MiniGamePopupTest, ANegativeContinuePriceChargesNothing)
{
    RankTables(500, 3, 1);
    Play(0, 0, 0);
    Wallet(1000, 50);
    OpenOffer(0, -300);
    Call("BuyOffer");
    Answer(true);
    EXPECT_EQ("1000 50", Text("Wallet"));
}

TEST_F(MiniGameTopTest, ANegativeReplayPriceChargesNothing)
{
    Tables(0, -100, 3);
    Entry(500, 1);
    OpenAndLoad();
    Button("play");
    Answer(true);
    Frame();
    EXPECT_EQ("133 160000", Text("Requests"));
    // The reply does not mark the play as free, so the price applies, and one below 0 must count
    // as 0 rather than add 100 to A.
    Finish(true, 42, 0);
    Frames(2);
    EXPECT_EQ("1000 50", Text("Wallet"));
}
