// The town grid and its map objects, hosted: Game.dll on the toolkit, a grid component, kinds
// and placed items made by the probe, a fixed server clock and a request queue that never
// sends, whose commands the cases read back.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its exact name, which is why it has C linkage. A leak is
    // left out of the report when a frame of its allocation stack matches the pattern.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;
    // The packed cell of area 1: (1 << 24) | (x << 12) | y.
    int Packed(int x, int y) { return (1 << 24) | (x << 12) | y; }

    // Wraps the grid probe's calls so that a case reads as a small town: kinds and products first,
    // then placed items, then Build, which turns them into map objects. The cases then tap,
    // advance the clock or run timers and read the state back as text. Build comes after the Put
    // calls because it works on the items placed so far.
    class TownGridTest : public TownProbeTest
    {
    protected:
        static void Kind(int id, int category, int w = 1, int h = 1)
        {
            Call("Kind", { &id, &category, &w, &h });
        }
        // The footprint is always one cell here. Times are in seconds, and the bonus values change
        // the product runs of the kind.
        static void KindWith(int id, int category, int attributes, int build, int cycle, int exp, int bonusMode = 0, int bonusPercent = 0)
        {
            int one = 1;
            Call("KindWith", { &id, &category, &one, &one, &attributes, &build, &cycle, &exp, &bonusMode, &bonusPercent });
        }
        // The order differs from the probe's: state and endIn come early because most cases set
        // them, while area, variant and valueA have defaults. A negative endIn places an item
        // whose time is already over, and valueA carries the product id of a shop.
        static void Put(int id, int x, int y, int state, int endIn = 0, int area = 1, int variant = 0, int valueA = 0)
        {
            Call("Put", { &id, &area, &x, &y, &state, &variant, &endIn, &valueA });
        }
        // The threshold decides whether a start is paid, and -1 sets none. Duration and keep are
        // in seconds, keep counting from the end of the run; rush is the price of skipping a whole
        // run.
        static void Product(int id, int threshold, int price, int duration, int keep, int rush, int coins, int exp)
        {
            Call("Product", { &id, &threshold, &price, &duration, &keep, &rush, &coins, &exp });
        }
        static std::string CellsOf(int x, int y) { return Text("CellsOf", { &x, &y }); }
        static std::string Cell(int x, int y) { return Text("Cell", { &x, &y }); }
        static void Tap(int x, int y) { Call("Tap", { &x, &y }); }
        // Runs the timer check of the object on one cell. Objects move on only when their own
        // check runs, so a case can leave one behind on purpose.
        static void Timers(int x, int y) { Call("Timers", { &x, &y }); }
        static void Advance(int seconds) { Call("Advance", { &seconds }); }
        // Gives the start, the end and the spoiling time in seconds from the clock's first value,
        // so Advance does not shift numbers already set.
        static std::string Times(int x, int y) { return Text("Times", { &x, &y }); }
    };
}

TEST_F(TownGridTest, FootprintsTurnWithTheVariantAndStopAtTheEdge)
{
    // The kind is 2 wide and 3 high. Variant 1 swaps the sides, so the object at 10,10 covers x 10
    // to 12 and y 10 to 11.
    Kind(10, 3, 2, 3);
    Put(10, 10, 10, 0, 0, 1, 1);
    Put(10, 199, 198, 0);
    Call("Build");
    EXPECT_EQ("10,10 11,10 12,10 10,11 11,11 12,11", CellsOf(10, 10));
    // The grid ends at 199. Of the six cells from 199,198 only two lie inside, and asking at
    // 199,199 shows that a covered cell finds its object as well as the origin does.
    EXPECT_EQ("199,198 199,199", CellsOf(199, 199));
}

TEST_F(TownGridTest, CostsComeFromTheKindAndClearingKeepsTheLayout)
{
    KindWith(20, 3, 0, 0, 0, 0);
    KindWith(21, 3, 1, 0, 0, 0);
    KindWith(22, 3, 12, 0, 0, 0);
    Put(20, 0, 0, 0);
    Put(21, 1, 0, 0);
    Put(22, 2, 0, 0);
    Call("Build");
    // A cell reads as flags, path cost and object id. Attributes 0, 1 and 12 give costs of 4096,
    // 64 and 1.
    EXPECT_EQ("1/4096/20", Cell(0, 0));
    EXPECT_EQ("1/64/21", Cell(1, 0));
    EXPECT_EQ("1/1/22", Cell(2, 0));
    int x = 2, y = 0, flags = 7;
    Call("SetFlags", { &x, &y, &flags });
    Call("ClearAll");
    // Clearing takes away only the occupied bit, so flags of 7 become 6. The cost is worked out
    // again from what remains: 4096 for this cell, and 64 for one without flags.
    EXPECT_EQ("6/4096/-", Cell(2, 0));
    EXPECT_EQ("0/64/-", Cell(1, 0));
}

TEST_F(TownGridTest, OverlappingObjectsFreeACellOnlyWhenNothingCoversIt)
{
    Kind(95, 3, 2, 2);
    Kind(96, 3, 2, 2);
    Kind(97, 3, 1, 1);
    Put(95, 10, 10, 0);
    Put(96, 11, 11, 0);
    Put(97, 11, 11, 0);
    Put(95, 30, 30, 0);
    Put(96, 31, 30, 0);
    Call("Build");
    EXPECT_EQ("1/64/97", Cell(11, 11)) << "the latest covers the shared cell";
    int x = 11, y = 11;
    // Remove takes the object on top of the cell, so repeated calls at 11,11 peel off 97 and then
    // 96, and each time the cell falls back to the latest object still covering it.
    Call("Remove", { &x, &y });
    EXPECT_EQ("1/64/96", Cell(11, 11));
    Call("Remove", { &x, &y });
    EXPECT_EQ("1/64/95", Cell(11, 11)) << "the earlier object still covers it";
    EXPECT_EQ("10,10 11,10 10,11 11,11", CellsOf(10, 10));
    EXPECT_EQ("0/64/-", Cell(12, 12));
    x = 10; y = 10;
    Call("Remove", { &x, &y });
    EXPECT_EQ("0/64/-", Cell(11, 11));
    // The earlier one removed first: the later keeps all its cells.
    x = 30; y = 30;
    Call("Remove", { &x, &y });
    EXPECT_EQ("0/64/-", Cell(30, 30));
    // The two objects share x 31. Removing the one at x 30 must free only its own column and leave
    // the shared cells with 96.
    EXPECT_EQ("31,30 32,30 31,31 32,31", CellsOf(31, 30));
    EXPECT_EQ("1/64/96", Cell(31, 31));
}

TEST_F(TownGridTest, NeighboursOfOneKindMakeTheMaskAndGetDirty)
{
    Kind(40, 3);
    Kind(41, 3);
    Put(40, 11, 10, 0);
    Put(40, 9, 10, 0);
    Put(41, 10, 9, 0);
    Call("Build");
    int id = 40, other = 41, x = 10, y = 10, zero = 0;
    // The cell asked about is empty; the mask describes what a piece of that kind would see there.
    // The two neighbours along x give 2 + 8, and the one at y - 1 gives 1 for its own kind alone.
    EXPECT_EQ(10, Int("Mask", { &id, &x, &y }));
    EXPECT_EQ(1, Int("Mask", { &other, &x, &y }));
    EXPECT_EQ(0, Int("Mask", { &id, &zero, &zero })) << "neighbours outside the grid are absent";
    // Marks come in placing order: both pieces of kind 40 turn dirty, while kind 41 next to the
    // same cell does not.
    EXPECT_EQ("1 1 0", Text("Dirty", { &id, &x, &y }));
}

TEST_F(TownGridTest, TotalsLeaveOutConstructionsAndSlotsOutOfRange)
{
    Kind(50, 3);
    Kind(51, 3);
    int a = 50, b = 51, slot = 2, bad = 11, five = 5, seven = 7;
    // Slot 11 lies one past the last slot, since the text holds indices 0 to 10.
    Call("Totals", { &a, &slot, &five });
    Call("Totals", { &b, &bad, &seven });
    Put(50, 0, 0, 0);
    Put(50, 1, 0, 1, 100);
    Put(50, 2, 0, 2, 100);
    Put(50, 3, 0, 3, 100);
    Put(51, 4, 0, 0);
    Call("Build");
    // States 1 and 2 are constructions and do not count, so kind 50 adds 5 twice to slot 2. The
    // first number is the sum of everything, 10 + 7: the value with the bad slot still counts
    // there but gets no slot of its own.
    EXPECT_EQ("17 0 10 0 0 0 0 0 0 0 0", Text("TotalsText"));
}

TEST_F(TownGridTest, TheOwnTownTakesItsAreaSkipsUnknownKindsAndMarksExpiredConstructions)
{
    Kind(60, 3);
    Put(60, 5, 5, 1, -1);
    Put(60, 6, 6, 1, 30);
    Put(60, 7, 7, 0, 0, 2);
    Put(99, 8, 8, 0);
    Put(60, 9, 9, 0);
    Call("Build");
    // The construction whose time ran out before the build becomes state 2, and the one with 30
    // seconds left stays 1. The item of area 2 and the unknown kind 99 are missing.
    EXPECT_EQ("60@5,5:2 60@6,6:1 60@9,9:0", Text("Objects"));
    EXPECT_EQ("0/64/-", Cell(8, 8)) << "the unknown kind stands nowhere";
}

TEST_F(TownGridTest, TheNearestObjectWithin128PixelsWinsAndTiesGoToTheLaterCell)
{
    Kind(70, 3);
    Kind(71, 3);
    // Cells (x, y) and (x + 1, y + 1) lie 64 units apart on one row of the screen.
    Put(70, 100, 100, 0);
    Put(71, 101, 101, 0);
    Call("Build");
    int cx = 100, cy = 100;
    Call("CameraAt", { &cx, &cy });
    // These are offsets along the row from the first object. The second stands at 64, so 32 is the
    // midpoint, 192 is 128 away from it and 193 is 129 away.
    float half = 32.0f, far = 192.0f, beyond = 193.0f, near = 10.0f;
    EXPECT_EQ("71@101,101", Text("Nearest", { &half })) << "equal distances: the later cell";
    EXPECT_EQ("70@100,100", Text("Nearest", { &near }));
    EXPECT_EQ("71@101,101", Text("Nearest", { &far })) << "128 pixels is found";
    EXPECT_EQ("none", Text("Nearest", { &beyond })) << "129 pixels is not";
}

TEST_F(TownGridTest, TheOutwardSearchChoosesWhatAWalkOfEveryCellChooses)
{
    Kind(72, 3);
    Kind(73, 3, 2, 2);
    Kind(74, 3, 2, 3);
    int count = 260, seed = 7, x0 = 88, y0 = 88, side = 24, a = 72, b = 73, c = 74;
    // Scatters 260 objects of three footprints over 24 by 24 cells around the centre, with a fixed
    // seed so that each run gets the same town. The overlaps give the search many close choices.
    Call("Scatter", { &count, &seed, &x0, &y0, &side, &a, &b, &c });
    Put(72, 0, 0, 0);
    // The footprints end exactly at the grid's edge: 2 by 2 from 198,198 and 2 by 3 from 0,197, so
    // the corner views search where the outward rings leave the grid.
    Put(73, 198, 198, 0);
    Put(74, 0, 197, 0);
    Put(72, 199, 0, 0);
    Call("Build");
    struct View
    {
        int x, y;
        float zoom, turn;
        bool perspective;
        const char* what;
    };
    const View views[] = {
        { 100, 100, 1.0f, 0.0f, false, "one unit a pixel" },
        { 100, 100, 6.0f, 0.0f, false, "zoomed out: cells a few pixels apart" },
        { 100, 100, 0.25f, 0.0f, false, "zoomed in" },
        { 100, 100, 1.5f, 30.0f, false, "turned" },
        { 0, 0, 1.0f, 0.0f, false, "a corner of the grid" },
        { 199, 199, 2.0f, 0.0f, false, "the far corner" },
        { 0, 199, 1.0f, 0.0f, false, "another corner" },
        { 100, 100, 1.0f, 0.0f, true, "a perspective camera walks the grid" },
    };
    for (const View& v : views)
    {
        int x = v.x, y = v.y;
        Call("CameraAt", { &x, &y });
        float zoom = v.zoom, turn = v.turn;
        Call("Zoom", { &zoom });
        Call("Turn", { &turn });
        if (v.perspective)
            Call("Perspective");
        int step = 23;
        const std::string result = Text("NearestAgainstEveryCell", { &step });
        EXPECT_NE(std::string::npos, result.find(" found, 0 differ")) << v.what << ": " << result;
        // The text begins with the number of points that found an object. Without a lower bound, a
        // view that finds nothing would agree with the full walk and pass.
        EXPECT_GT(std::stoi(result), 100) << v.what << ": " << result;
        // Each view gets a new camera, so the turn or the perspective of one row does not reach
        // the next.
        Call("DropCamera");
    }
}

TEST_F(TownGridTest, AConstructionEndingSendsItsCommandOnceAndMovesOnByCategory)
{
    // The three kinds differ in category, which decides the state after the construction: 0 goes
    // to production (3), 4 to the waiting shop (5) and 3 to plain standing (0).
    KindWith(80, 0, 1, 60, 600, 25);
    KindWith(81, 4, 1, 60, 0, 5);
    KindWith(82, 3, 1, 60, 0, 5);
    Put(80, 1, 1, 1, 10);
    Put(81, 2, 2, 1, 10);
    Put(82, 3, 3, 1, 10);
    Call("Build");
    Timers(1, 1);
    EXPECT_EQ("", Text("Commands")) << "not yet ended";
    Advance(10);
    Timers(1, 1);
    // A second check on the same cell must not send the command again, because the first one has
    // already left the construction state.
    Timers(1, 1);
    Timers(2, 2);
    Timers(3, 3);
    EXPECT_EQ("80@1,1:3 81@2,2:5 82@3,3:0", Text("Objects"));
    // Commands carry the cell as one number: 1,1 packs to 16777216 + 4096 + 1 = 16781313.
    EXPECT_EQ("42 80 " + std::to_string(Packed(1, 1)) + " 10 | 42 81 " + std::to_string(Packed(2, 2)) + " 10 | 42 82 "
        + std::to_string(Packed(3, 3)) + " 10", Text("Commands"));
    // The clock stands at 10 and the cycle lasts 600, so the run ends at 610. The last number does
    // not belong to this cycle and is the one the item had before.
    EXPECT_EQ("10 610 110", Times(1, 1)) << "a new production cycle from now";
    EXPECT_EQ("exp +25 | exp +5 | exp +5", Text("Displays")) << "experience alone shows at once";
    EXPECT_EQ(35, Int("Exp"));
}

TEST_F(TownGridTest, AVisitedTownSendsNothingAndKeepsConstructions)
{
    KindWith(80, 0, 1, 60, 600, 25);
    Put(80, 1, 1, 1, 10);
    Call("Build");
    Call("Visited");
    // The construction would have ended 10 seconds ago, so only the visit keeps it in state 1 and
    // holds back the command.
    Advance(20);
    Timers(1, 1);
    EXPECT_EQ("80@1,1:1", Text("Objects"));
    EXPECT_EQ("", Text("Commands"));
}

TEST_F(TownGridTest, ProductRunsFollowTheirBonusModes)
{
    // Bonus mode 2 removes the spoiling time, and mode 1 with 50 percent halves the duration. The
    // product itself lasts 600 seconds and keeps for 100.
    KindWith(90, 4, 1, 0, 0, 0, 2, 0);
    KindWith(91, 4, 1, 0, 0, 0, 1, 50);
    Product(500, 10, 30, 600, 100, 40, 70, 8);
    Put(90, 1, 1, 5);
    Put(91, 2, 2, 5);
    Put(91, 3, 3, 5);
    Call("Build");
    int x = 1, y = 1, id = 500;
    Call("StartProduct", { &x, &y, &id, &kOff });
    // The largest 32-bit int stands for no spoiling. It is an absolute time, so it goes through
    // FromNow to be comparable with the other numbers.
    long long never = 2147483647;
    EXPECT_EQ("0 600 " + Text("FromNow", { &never }), Times(1, 1)) << "a product that never spoils";
    x = 2; y = 2;
    Call("StartProduct", { &x, &y, &id, &kOff });
    // 600 seconds at 50 percent are 300, and the keep time of 100 is added to that end without
    // being shortened.
    EXPECT_EQ("0 300 400", Times(2, 2));
    x = 3; y = 3;
    Call("StartProduct", { &x, &y, &id, &kOn });
    // The half-time start halves the already shortened run, 300 to 150, and spoiling follows at
    // 250.
    EXPECT_EQ("0 150 250", Times(3, 3));
    // 1000 less three prices of 30 leaves 910. The third number falls from 5 to 4 for the one
    // half-time start.
    EXPECT_EQ("910 50 4", Text("Wallet")) << "three paid starts, one half-time";
    EXPECT_EQ("46 90 " + std::to_string(Packed(1, 1)) + " 500 0 0 | 46 91 " + std::to_string(Packed(2, 2)) + " 500 0 0 | 46 91 "
        + std::to_string(Packed(3, 3)) + " 500 1 0", Text("Commands"));

    Advance(600);
    Timers(1, 1);
    Timers(2, 2);
    // The object at 3,3 stays in state 6 although its run is over, because its timer check was not
    // called.
    EXPECT_EQ("90@1,1:7 91@2,2:7 91@3,3:6", Text("Objects"));
    // One check makes one step. At 600 seconds the second product is past its spoiling time of 400
    // too, but it becomes ready first and spoils only at the next check.
    Timers(1, 1);
    Timers(2, 2);
    EXPECT_EQ("90@1,1:7 91@2,2:8 91@3,3:6", Text("Objects")) << "only the second spoils";
}

TEST_F(TownGridTest, AStartBelowTheThresholdGoesUnpaid)
{
    KindWith(90, 4, 1, 0, 0, 0);
    // A threshold of 10 was paid in the case before; 60 is above what the player has, while -1 is
    // met by everyone.
    Product(501, 60, 30, 600, 100, 40, 70, 8);
    Product(502, -1, 30, 600, 100, 40, 70, 8);
    Put(90, 1, 1, 5);
    Put(90, 2, 2, 5);
    Call("Build");
    int x = 1, y = 1, id = 501;
    Call("StartProduct", { &x, &y, &id, &kOff });
    x = 2; y = 2; id = 502;
    Call("StartProduct", { &x, &y, &id, &kOff });
    // Both products start, but the unpaid start sends command 47 in place of 46, and only the
    // second price of 30 leaves the wallet.
    EXPECT_EQ("47 90 " + std::to_string(Packed(1, 1)) + " 501 0 0 | 46 90 " + std::to_string(Packed(2, 2)) + " 502 0 0",
        Text("Commands"));
    EXPECT_EQ("970 50 5", Text("Wallet"));
}

TEST_F(TownGridTest, RushingPaysTheRemainingShareOrRefuses)
{
    KindWith(90, 4, 1, 0, 0, 0);
    Product(503, -1, 0, 100, 100, 40, 70, 8);
    Product(504, -1, 0, 100, 100, 400, 70, 8);
    Put(90, 1, 1, 5);
    Put(90, 2, 2, 5);
    Call("Build");
    int x = 1, y = 1, id = 503;
    EXPECT_EQ(0, Int("RushCost", { &x, &y })) << "no cost outside a product run";
    Call("StartProduct", { &x, &y, &id, &kOff });
    Advance(50);
    // Half of the 100 seconds remain, so half of the rush price of 40 is due.
    EXPECT_EQ(20, Int("RushCost", { &x, &y }));
    x = 2; y = 2; id = 504;
    Call("StartProduct", { &x, &y, &id, &kOff });
    EXPECT_FALSE(Flag("Rush", { &x, &y })) << "200 is above the 50 in the wallet";
    x = 1; y = 1;
    EXPECT_TRUE(Flag("Rush", { &x, &y }));
    // Only the accepted rush is charged, 50 - 20 = 30; the refused one takes nothing.
    EXPECT_EQ("1000 30 5", Text("Wallet"));
    // Rushing ends the run's time, and the object becomes ready through the ordinary timer check.
    // The refused one stays in state 6.
    Timers(1, 1);
    EXPECT_EQ("90@1,1:7 90@2,2:6", Text("Objects"));
    const std::string commands = Text("Commands");
    // The commands of both starts are in the text as well, so the rush is searched for instead of
    // compared with the whole.
    EXPECT_NE(std::string::npos, commands.find("49 90 " + std::to_string(Packed(1, 1)) + " 503 50")) << commands;
}

TEST_F(TownGridTest, ANegativePriceOrRushCostChargesAndFloatsNothing)
{
    KindWith(90, 4, 1, 0, 0, 0);
    // Both prices are negative. Subtracting them would add money, so the wallet has to stay
    // exactly as it was, while the commands go out as for a paid start.
    Product(506, -1, -30, 100, 100, -40, 70, 8);
    Put(90, 1, 1, 5);
    Call("Build");
    int x = 1, y = 1, id = 506;
    Call("StartProduct", { &x, &y, &id, &kOff });
    EXPECT_EQ("1000 50 5", Text("Wallet"));
    EXPECT_EQ("", Text("Displays"));
    Advance(50);
    EXPECT_TRUE(Flag("Rush", { &x, &y }));
    EXPECT_EQ("1000 50 5", Text("Wallet"));
    EXPECT_EQ("46 90 " + std::to_string(Packed(1, 1)) + " 506 0 0 | 49 90 " + std::to_string(Packed(1, 1)) + " 506 50",
        Text("Commands")) << "the commands of a paid start and a rush, as before";
}

TEST_F(TownGridTest, TapsCollectAndSendTheirStatesCommands)
{
    // Bonus mode 4 with 150 percent raises the money of a collected product, 70 to 105, and leaves
    // its experience at 8.
    KindWith(90, 4, 1, 0, 0, 0, 4, 150);
    KindWith(92, 0, 1, 0, 300, 0);
    int income = 92, one = 120, two = 6;
    Call("Income", { &income, &one, &two });
    Product(505, -1, 0, 100, 100, 40, 70, 8);
    // The last argument is the product in the shop. State 7 holds it ready and state 8 spoiled; a
    // tap frees the shop from both, but the spoiled one brings neither money nor experience.
    Put(90, 1, 1, 7, 0, 1, 0, 505);
    Put(90, 2, 2, 8, 0, 1, 0, 505);
    Put(92, 3, 3, 4);
    Call("Build");
    Tap(1, 1);
    Tap(2, 2);
    Tap(3, 3);
    EXPECT_EQ("90@1,1:5 90@2,2:5 92@3,3:3", Text("Objects"));
    // 1000 + 105 + 120 = 1225.
    EXPECT_EQ("1225 50 5", Text("Wallet")) << "70 x 150 / 100 from the product, 120 from the income";
    EXPECT_EQ("48 90 " + std::to_string(Packed(1, 1)) + " 505 0 | 50 90 " + std::to_string(Packed(2, 2)) + " 505 0 | 52 92 "
        + std::to_string(Packed(3, 3)) + " 0", Text("Commands"));
    EXPECT_EQ(5, Int("ActionFlags"));
    EXPECT_EQ("0 300 100", Times(3, 3)) << "a new income cycle";
    EXPECT_EQ("money +105 | money +120", Text("Displays"));
    // The frame has to be longer than the 1.5 seconds by which the experience display follows the
    // money.
    FrameOf(1.6);
    EXPECT_EQ("money +105 | money +120 | exp +8 | exp +6", Text("Displays")) << "experience 1.5 s after the money";
}

TEST_F(TownGridTest, TheTutorialRefusesTapsItDoesNotAllow)
{
    KindWith(92, 0, 1, 0, 300, 0);
    Put(92, 3, 3, 4);
    KindWith(90, 4, 1, 0, 0, 0);
    Product(505, -1, 0, 100, 100, 40, 70, 8);
    Put(90, 1, 1, 7, 0, 1, 0, 505);
    Call("Build");
    Call("Tutorial", { &kOn });
    Tap(3, 3);
    int production = 5;
    // Target 5 lets a tap reach a shop that waits for a product, as the tap handler's case shows.
    // This shop is in state 7, so its tap is still refused.
    Call("AllowTarget", { &production });
    Tap(1, 1);
    EXPECT_EQ("92@3,3:4 90@1,1:7", Text("Objects"));
    EXPECT_EQ("", Text("Commands"));
    EXPECT_EQ(0, Int("ActionFlags")) << "a finished product while only action 5 is allowed";
}

TEST_F(TownGridTest, ProgressAndItsScaledShare)
{
    KindWith(92, 0, 1, 0, 300, 0);
    Put(92, 3, 3, 3);
    Call("Build");
    int x = 3, y = 3, ten = 10;
    // Times are given relative to the current clock, and the result is the share still remaining,
    // on a scale of ten.
    auto progress = [&](long long start, long long end) {
        Call("SetTimes", { &x, &y, &start, &end });
        return Int("Scale", { &x, &y, &ten });
    };
    // 5 of 100 seconds remain, which is 0.5 on the scale and shows as 1, so a run that is not over
    // does not read as 0.
    EXPECT_EQ(1, progress(-95, 5));
    EXPECT_EQ(0, progress(-100, 0));
    EXPECT_EQ(10, progress(0, 100));
    EXPECT_EQ(0, progress(-200, -100)) << "past the end";

    long long start = 0, end = 400000;
    // 400000 seconds are cut to 356400, which is 99 hours of 3600 seconds. An end in the past
    // gives 0 instead of a negative time.
    Call("SetTimes", { &x, &y, &start, &end });
    EXPECT_EQ(356400, Int("Remaining", { &x, &y }));
    end = -5;
    Call("SetTimes", { &x, &y, &start, &end });
    EXPECT_EQ(0, Int("Remaining", { &x, &y }));
    end = (1LL << 32) + 50;
    Call("SetTimes", { &x, &y, &start, &end });
    EXPECT_EQ(50, Int("Remaining", { &x, &y })) << "low 32 bits only";
}

TEST_F(TownGridTest, AnUpgradeWithBuildTimeStartsAConstruction)
{
    KindWith(92, 0, 1, 0, 300, 0);
    // The new kind has a build time of 120 seconds, so the object enters state 1 and ends at 120
    // instead of continuing its production cycle.
    KindWith(93, 0, 1, 120, 300, 0);
    Put(92, 3, 3, 3);
    Call("Build");
    int x = 3, y = 3, kind = 93;
    EXPECT_TRUE(Flag("ChangeKind", { &x, &y, &kind }));
    EXPECT_EQ("93@3,3:1", Text("Objects"));
    EXPECT_EQ("0 120 100", Times(3, 3));
}

TEST_F(TownGridTest, EachStateAsksForItsVisualInTheNextFrameOneLoadAtATime)
{
    KindWith(92, 0, 1, 0, 300, 0);
    Put(92, 3, 3, 1, 100);
    Put(92, 4, 4, 4);
    Call("Build");
    // Requests go out in the frame after Build, so loads can still be held at this point.
    Call("HoldLoads", { &kOff });
    Frame();
    int x = 4, y = 4;
    // The ready icon needs no load, so it appears while the object's own visual is still waiting
    // for its turn.
    EXPECT_EQ("icon ready 0 128", Text("Visuals", { &x, &y }));
    EXPECT_EQ("construction_site.asset", Text("Asked")) << "the second load waits for the first one's answer";
    Frame();
    EXPECT_EQ("construction_site.asset", Text("Asked"));
    Call("Answer", { &kOn });
    EXPECT_FALSE(Flag("Busy")) << "a failed load frees the town's load";
    Frame();
    // The turn goes to the other object; the one whose load failed does not ask again by itself.
    EXPECT_EQ("construction_site.asset 0000092.asset", Text("Asked"));
    EXPECT_EQ("icon ready 0 128", Text("Visuals", { &x, &y })) << "nothing changed";
}

TEST_F(TownGridTest, AVisitedTownComesFromTheServerListsInTheirOrder)
{
    Kind(0x100, 0);
    Kind(0x200, 3);
    Kind(0x300, 0);
    Kind(0x400, 3);
    Kind(0x500, 4);
    auto server = [](int code, int id, int area, int x, int y) { Call("ServerObject", { &code, &id, &area, &x, &y }); };
    // Given in another order than they are read.
    server(4, 0x500, 1, 5, 5);
    server(4, 0x500, 1, 6, 6);
    server(6, 0x400, 1, 4, 4);
    server(3, 0x300, 1, 3, 3);
    server(7, 0x200, 2, 7, 7);
    server(7, 0x200, 1, 2, 2);
    server(5, 0x100, 1, 1, 1);
    Call("FriendLoader");
    Call("BuildVisited");
    // The lists are read by code in the order 5, 7, 3, 6, 4, giving states 4, 0, 1, 0 and 5. Two
    // objects of one list keep the order in which they came, and the item of area 2 is left out.
    // The ids print in decimal, so 0x100 is 256.
    EXPECT_EQ("256@1,1:4 512@2,2:0 768@3,3:1 1024@4,4:0 1280@5,5:5 1280@6,6:5", Text("Objects"))
        << "the ended construction is not moved on";
    EXPECT_EQ(1, Int("FriendBegins")) << "the loader's hook runs once";
    EXPECT_EQ("1/64/1280", Cell(6, 6));
}

TEST_F(TownGridTest, TheAreaShownMustBeUnlocked)
{
    struct Case
    {
        int mask;
        bool visited;
        int area;
        const char* expected;
    } cases[] = {
        { 3, false, 3, "0 saved 0" },
        { 4, false, 3, "3 saved 3" },
        { 1, false, 1, "1 saved 1" },
        { 2, true, 2, "2 saved -1" },
        { 1, true, 2, "0 saved -1" },
    };
    for (const Case& c : cases)
    {
        int mask = c.mask, area = c.area;
        MonoBoolean visited = c.visited ? 1 : 0;
        // The switch to a visited town is not undone within the loop, so the rows of the own town
        // have to come first.
        if (c.visited)
            Call("Visited");
        Call("AreaMask", { &mask, &visited });
        EXPECT_EQ(c.expected, Text("CheckArea", { &area })) << "mask " << c.mask << " area " << c.area << (c.visited ? " visited" : "");
    }
}

TEST_F(TownGridTest, TheLayoutBlocksCellsAndListsSpawns)
{
    // Each entry is x, y and a type. Type 1 gives flags of 2 and type 2 gives 6, while 9 and 0
    // block nothing. Type 3 lists a spawn, and the one at x 200 is dropped because it lies outside
    // the grid.
    EXPECT_EQ("2 6 0 0 spawns (3, 4)", Text("Layout", { String("1,1,1 2,1,2 3,4,3 200,4,3 5,5,9 6,6,0"), String("1,1 2,1 5,5 6,6") }));
}

TEST_F(TownGridTest, AFailedLayoutLoadStopsTheBuild)
{
    // The first flag makes the load fail and the second must be on for the build to go on, so only
    // off with on finishes.
    EXPECT_EQ("not done 0", Text("LoadLayout", { &kOn, &kOn }));
    EXPECT_EQ("not done 0", Text("LoadLayout", { &kOff, &kOff }));
    EXPECT_EQ("done 1", Text("LoadLayout", { &kOff, &kOn }));
}

TEST_F(TownGridTest, OnlyTheDailyObjectItselfStartsTheMiniGame)
{
    // The ids differ only in the last bit, so a comparison by group instead of the full id would
    // start the game on the first tap.
    Kind(0x160000, 3);
    Kind(0x160001, 3);
    int daily = 0x160000, scenario = 0x500000;
    Call("DailyRow", { &daily });
    Call("SeeScenario", { &scenario });
    Put(0x160001, 1, 1, 0);
    Put(0x160000, 2, 2, 0);
    Call("Build");
    Tap(1, 1);
    EXPECT_EQ("0 input True fading False", Text("MiniGameState"));
    // The state shows the started object in hexadecimal, with the input shut off and the fade
    // running.
    Tap(2, 2);
    EXPECT_EQ("160000 input False fading True", Text("MiniGameState"));
}

TEST_F(TownGridTest, ObjectsSortHigherFirstThenLeftFirst)
{
    auto compare = [](float ax, float ay, float bx, float by) { return Int("CompareRows", { &ax, &ay, &bx, &by }); };
    // The difference in y is cut to a whole number: 0.5 counts as the same row, and 19.8 gives 19.
    // Only within one row does x decide, as 5 - 2 = 3 in the last check.
    EXPECT_EQ(0, compare(5.0f, 10.2f, 5.0f, 10.7f));
    EXPECT_EQ(19, compare(5.0f, 10.2f, 5.0f, 30.0f));
    EXPECT_EQ(3, compare(5.0f, 10.2f, 2.0f, 10.2f));
}

namespace
{
    // A town of a shop building waiting for its product (a tap opens its screen) at the
    // camera's centre cell, and the tap handler.
    class TownTapTest : public TownGridTest
    {
    protected:
        void SetUp() override
        {
            TownGridTest::SetUp();
            // The base fixture may have skipped or failed without starting the town, and then the
            // probe calls below must not run.
            if (IsSkipped() || HasFatalFailure())
                return;
            Kind(95, 4);
            Put(95, 100, 100, 5);
            Call("Build");
            // The grid's start (it looks for a UI camera of the town's layer) runs first.
            Frame();
            int cx = 100, cy = 100;
            Call("CameraAt", { &cx, &cy });
        }
        // The touch lies dx units from the centre of the camera, which looks at the shop, so dx is
        // also the distance to the object.
        void Touch(float dx) { Call("TapHandler", { &dx }); }
        void Press(bool down)
        {
            MonoBoolean value = down ? 1 : 0;
            Call("Press", { &value });
        }
    };
}

TEST_F(TownTapTest, AShortPressTapsTheNearestObject)
{
    Touch(10.0f);
    Press(true);
    FrameOf(0.5);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ("BatchScreen moves ", Text("TapResults"));
    EXPECT_EQ(0, Int("PressState"));
}

TEST_F(TownTapTest, AHeldPressMovesTheObjectOnceAndItsReleaseDoesNothingMore)
{
    Touch(10.0f);
    Press(true);
    FrameOf(0.5);
    // 0.5 seconds still make a tap in the case before; 0.5 + 0.3 is long enough for a long press.
    FrameOf(0.3);
    EXPECT_EQ(25, Int("PressState")) << "held and handled";
    // Holding on after the long press must not move the object a second time, and the release must
    // not add a tap.
    FrameOf(0.3);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ("ModePanel 0 moves 95@100,100", Text("TapResults"));
}

TEST_F(TownTapTest, DragsFarTouchesAndTheTutorialStopPresses)
{
    Touch(10.0f);
    Press(true);
    Call("Drag");
    // 0.8 seconds would be a long press if the finger had not moved.
    FrameOf(0.8);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ(" moves ", Text("TapResults")) << "a drag is neither a tap nor a long press";

    // One unit past the 128 pixels within which an object is found.
    Touch(129.0f);
    Press(true);
    FrameOf(0.1);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ(" moves ", Text("TapResults")) << "nothing within 128 pixels";

    Touch(10.0f);
    Call("Tutorial", { &kOn });
    Press(true);
    FrameOf(0.8);
    FrameOf(0.1);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ(" moves ", Text("TapResults")) << "no long press while the tutorial runs";
    int shopTarget = 5;
    // The shop waits in state 5, which this target allows, so the same short press now opens its
    // screen.
    Call("AllowTarget", { &shopTarget });
    Press(true);
    FrameOf(0.1);
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ("BatchScreen moves ", Text("TapResults")) << "taps still reach the objects";
}

TEST_F(TownTapTest, AnInactiveHandlerForgetsThePress)
{
    Touch(10.0f);
    // The hub's entry, which lets the handler work, comes first, as in the town.
    FrameOf(0.02);
    Press(true);
    // The handler goes inactive between press and release. If it kept the press, the release after
    // reactivation would count as a tap on the shop.
    Call("SetActive", { &kOff });
    FrameOf(0.02);
    EXPECT_EQ(0, Int("PressState"));
    Call("SetActive", { &kOn });
    Press(false);
    FrameOf(0.02);
    EXPECT_EQ(" moves ", Text("TapResults")) << "a release without its press is no tap";
}
