// The character manager on a town grid of the grid probe, hosted: character rows, profiles,
// homes and their visuals made by the probe (Tests/Managed/Plugins/CharaProbe.cs), the
// characters read back as "id:class@x,y".
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <gtest/gtest.h>
#include "Game/Town/TownCharacterTest.h"

namespace chara_manager_tests
{
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;

    class CharaManagerTest : public TownCharacterTest
    {
    protected:
        CharaManagerTest() : TownCharacterTest("CharaProbe") {}

        // The kinds made here differ in id and category alone; the last two arguments are 1
        // throughout.
        static void Kind(int id, int category)
        {
            int one = 1;
            Grid("Kind", { &id, &category, &one, &one });
        }
        static void Put(int id, int area, int x, int y, int state)
        {
            int zero = 0;
            Grid("Put", { &id, &area, &x, &y, &state, &zero, &zero, &zero });
        }
        // The home area with the two homes, at (10, 10) and (40, 20), their visuals not loaded.
        static void HomeArea()
        {
            int home = 0;
            Call("Area", { &home });
            // Kinds come first, then the objects put down from them, and Build last. Both objects
            // are put in area 0, the one chosen just before.
            Kind(0x140000, 3);
            Kind(0x140001, 3);
            Put(0x140000, 0, 10, 10, 0);
            Put(0x140001, 0, 40, 20, 0);
            Grid("Build");
        }
        // A row names the total it depends on and the value that total must reach. With the
        // defaults of 0 it asks for nothing, which suits the home characters.
        static void Row(int id, int total = 0, int threshold = 0) { Call("Row", { &id, &total, &threshold }); }
        static void Profile(int id, float x, float y) { Call("Profile", { &id, &x, &y, &kNo }); }
        static void Visual(int x, int y, const char* anchor, float ax, float ay)
        {
            Call("Visual", { &x, &y, String(anchor), &ax, &ay });
        }
        static void Spawn(int id, float x, float y, bool active) { Call("Spawn", { &id, &x, &y, active ? &kYes : &kNo }); }
        static std::string CellAt(int x, int y) { return Text("CellAt", { &x, &y }); }
        static std::string Characters() { return Text("Characters"); }
        static std::string Profiles() { return Text("Profiles"); }
        static std::string Timer() { return Text("Timer"); }

        // Frames of real waiting until the worker serves the long search.
        void WaitUntilServing()
        {
            // The worker is a real thread, so running hosted frames would not move it along. The
            // wait sleeps a millisecond at a time and gives up after about five seconds.
            for (int i = 0; i < 5000 && !Flag("LongSearchServing"); i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(Flag("LongSearchServing")) << "the worker never took the search up";
        }
    };

    // The anchors point near a cell's centre; the character stands on the cell itself.
    const char* kHome = "chara_anchor";
    const char* kGate = "chara_anchor_b";
}

using namespace chara_manager_tests;

TEST_F(CharaManagerTest, NewcomersNeedTheirTownTotalAndRoomInTown)
{
    // Total 2 is set to 10 below, so the first row, needing 5, may come and the second, needing
    // 50, may not.
    Row(0x600100, 2, 5);
    Row(0x600101, 2, 50);
    int two = 2, ten = 10;
    Call("SetTotal", { &two, &ten });
    Call("Manager");
    Frame();
    int first = 0x610000, many = 49, one = 1, next = 0x620000;
    Call("SpawnMany", { &first, &many });
    // Ten picks in a row give a wrong choice that happens just now and then a chance to show.
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(0x600100, Int("PickNewcomer")) << "with 49 present only the row whose total is reached may come";
    Call("SpawnMany", { &next, &one });
    EXPECT_EQ(0, Int("PickNewcomer")) << "50 present";
    int index = 0;
    Call("RemoveAt", { &index });
    EXPECT_EQ(0x600100, Int("PickNewcomer")) << "a character that left makes room";
}

TEST_F(CharaManagerTest, ArrivalsComeEveryFiveSecondsAtTheSpawnPointWithAFreshProfile)
{
    Row(0x600100, 2, 5);
    // This row depends on total 3, which is left unset, so even its threshold of 1 is not reached.
    Row(0x600101, 3, 1);
    int two = 2, ten = 10, x = 20, y = 30;
    Call("SetTotal", { &two, &ten });
    Call("SpawnCell", { &x, &y });
    Profile(0x600100, 1.0f, 2.0f);
    Call("Manager");
    Frame();
    Call("EnableArrivals");
    // Four seconds leave the timer at 4.00 with nobody in town. The fifth reaches the interval,
    // brings the newcomer and sets the timer back to 0.
    for (int i = 0; i < 4; i++)
        FrameOf(1.0);
    EXPECT_EQ("", Characters());
    EXPECT_EQ("4.00", Timer());
    FrameOf(1.0);
    EXPECT_EQ("600100:CharacterVariantA@" + CellAt(20, 30), Characters());
    EXPECT_EQ("600100@" + CellAt(20, 30), Profiles()) << "the old profile goes before the newcomer comes";
    EXPECT_EQ("0.00", Timer());
    // Nobody else may come: the timer still restarts, and the row below its threshold never arrives.
    for (int i = 0; i < 5; i++)
        FrameOf(1.0);
    EXPECT_EQ("0.00", Timer());
    FrameOf(3.0);
    EXPECT_EQ("3.00", Timer());
    // Twelve frames of five seconds are twelve more chances to arrive. The one row that qualifies
    // is already in town, so the list must stay as it was.
    for (int i = 0; i < 12; i++)
        FrameOf(5.0);
    EXPECT_EQ("600100:CharacterVariantA@" + CellAt(20, 30), Characters());
}

TEST_F(CharaManagerTest, TheVisitorComesOnTheHourToAWaitingShopAndIsNeverRestored)
{
    Kind(70, 4);
    Put(70, 1, 5, 5, 3);
    Grid("Build");
    Profile(0x600100, 1.0f, 2.0f);
    Call("Manager");
    Frame();
    // Both parts are multiples of 3600, 309 hours together, so this is exactly a full hour and one
    // second more is not.
    int hour = 3600 * 300 + 32400;
    Call("Clock", { &hour });
    Frame();
    EXPECT_EQ("", Characters()) << "no shop is waiting";
    int x = 5, y = 5, waiting = 5;
    Call("SetState", { &x, &y, &waiting });
    int past = hour + 1;
    Call("Clock", { &past });
    Frame();
    EXPECT_EQ("", Characters()) << "a second past the hour";
    Call("Clock", { &hour });
    // The clock stands on the hour for two frames, which would bring a second visitor if the hour
    // were not remembered as used.
    Frame();
    Frame();
    EXPECT_EQ("60000F:CharacterVariantC@" + Text("ObjectPoint", { &x, &y }), Characters()) << "once, at the shop";
    EXPECT_EQ("600100@1,2 60000F@" + Text("ObjectPoint", { &x, &y }), Profiles());
    // The visitor's profile goes with the manager while the saved character's stays, so there is
    // nothing to bring the visitor back from later.
    Call("DestroyManager");
    EXPECT_EQ("600100@1,2", Profiles());
}

TEST_F(CharaManagerTest, HomeCharactersWaitForTheirHomesWhileSavedOnesComeBackOnePerFrame)
{
    Row(0x600000);
    Row(0x600001);
    Row(0x600100);
    HomeArea();
    Profile(0x600100, 100.0f, 40.0f);
    Profile(0x600001, 7.0f, 7.0f);
    Profile(0x600200, -50.0f, 60.0f);
    Call("Manager");
    Frame();
    Call("SpawnInitial");
    // The first saved character comes inside SpawnInitial itself and the second a frame later.
    // Arrivals open one frame after that, when no saved profile is left to restore.
    EXPECT_EQ("600100:CharacterVariantA@100,40", Characters());
    EXPECT_FALSE(Flag("ArrivalsEnabled"));
    Frame();
    EXPECT_EQ("600100:CharacterVariantA@100,40 600200:CharacterVariantA@-50,60", Characters())
        << "the home character's saved profile is not restored";
    EXPECT_FALSE(Flag("ArrivalsEnabled"));
    Frame();
    EXPECT_TRUE(Flag("ArrivalsEnabled"));
    Frame();
    std::string present = Characters();
    EXPECT_EQ(2, std::count(present.begin(), present.end(), '@')) << "no home is loaded yet";

    // The anchor lies a little off the centre of cell (12, 11).
    float ax = -6400.0f + 32 * 23 + 5, ay = 20 * 1 + 3;
    // Cell (x, y) has its centre at -6400 + 32 * (x + y) and 20 * (x - y). For (12, 11) the sum is
    // 23 and the difference 1, which gives -5664 and 20; the added 5 and 3 are the offset that
    // must be rounded away.
    Visual(10, 10, kHome, ax, ay);
    Visual(40, 20, kHome, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ("600100:CharacterVariantA@100,40 600200:CharacterVariantA@-50,60 600000:CharacterVariantB@" + CellAt(12, 11)
        + " 600001:CharacterVariantD@7,7", Characters()) << "a home character with a saved profile keeps its position";
}

TEST_F(CharaManagerTest, AwayFromHomeTheHomeCharactersComeThroughTheGate)
{
    Row(0x600000);
    Row(0x600001);
    Kind(0x140000, 3);
    Kind(0x108000, 3);
    Put(0x140000, 1, 10, 10, 0);
    Put(0x108000, 1, 30, 30, 0);
    Grid("Build");
    // This anchor lies on cell (1, 1), and neither character may appear there: away from home the
    // visual of 0x140000 is not used.
    Visual(10, 10, kHome, -6400.0f + 32 * 2, 0.0f);
    Visual(30, 30, kHome, -6400.0f + 32 * 61, 20.0f);
    // The sum 63 and difference -1 give cell (31, 32), the place for the second character. The
    // first takes the other anchor of the same object, with sum 61 and difference 1, at (31, 30).
    Visual(30, 30, kGate, -6400.0f + 32 * 63, -20.0f);
    Call("Manager");
    Frame();
    Call("SpawnInitial");
    EXPECT_EQ("600000:CharacterVariantB@" + CellAt(31, 30) + " 600001:CharacterVariantD@" + CellAt(31, 32), Characters());
}

TEST_F(CharaManagerTest, TwoRowsOfOneKindBringNoHomeCharacterAndKeepItsProfile)
{
    // With the id listed twice, it no longer counts as a home character. Its saved profile is then
    // restored like an ordinary one, at (3, 4) and not at the home's anchor.
    Row(0x600000);
    Row(0x600000);
    Row(0x600001);
    HomeArea();
    Visual(10, 10, kHome, 0.0f, 0.0f);
    Visual(40, 20, kHome, 0.0f, 0.0f);
    Profile(0x600000, 3.0f, 4.0f);
    Call("Manager");
    Frame();
    Call("SpawnInitial");
    for (int i = 0; i < 3; i++)
        Frame();
    // An anchor at (0, 0) is the centre of cell (100, 100), since 32 * 200 cancels the -6400.
    EXPECT_EQ("600001:CharacterVariantD@" + CellAt(100, 100) + " 600000:CharacterVariantB@3,4", Characters());
}

TEST_F(CharaManagerTest, NearestNeedsTheActiveFlagAndStrictlyLessDistanceAndFindByIdTakesTheFirst)
{
    Call("Manager");
    Frame();
    // Seen from the first character, the next two are both 10 away and the inactive one about 1.4.
    // Skipping the inactive one leaves a tie, which the earlier one wins.
    Spawn(0x610000, 0.0f, 0.0f, true);
    Spawn(0x610001, 10.0f, 0.0f, true);
    Spawn(0x610002, -10.0f, 0.0f, true);
    Spawn(0x610003, 1.0f, 1.0f, false);
    int zero = 0, one = 1, id = 0x610001, missing = 0x610009;
    EXPECT_EQ(1, Int("Nearest", { &zero })) << "the equally close later one does not replace the first";
    // Two characters now have the id 0x610001, at indexes 1 and 4, and share one profile. The
    // distance between them is therefore 0, which beats the 10 to the first character.
    Spawn(0x610001, 50.0f, 50.0f, true);
    EXPECT_EQ(1, Int("FindById", { &id }));
    EXPECT_EQ(-1, Int("FindById", { &missing }));
    EXPECT_EQ(4, Int("Nearest", { &one })) << "the second character of the id shares the profile's position";
}

TEST_F(CharaManagerTest, LeavingTheSceneStopsTheWorkerEvenWhileASearchRuns)
{
    Call("Manager");
    Frame();
    EXPECT_TRUE(Flag("WorkerRunning"));
    Call("LongSearch");
    // Waiting until the search is being served matters: stopping a worker that hadn't begun would
    // not test the hard case.
    WaitUntilServing();
    // The next scene's manager starts while the old search runs.
    Call("Manager");
    Frame();
    EXPECT_TRUE(Flag("WorkerRunning"));
    EXPECT_FALSE(Flag("LongSearchQueued"));
    Call("LongSearch");
    WaitUntilServing();
    // This time no new manager follows, so the worker has to be stopped for good in the middle of
    // its search.
    Call("DestroyManager");
    EXPECT_FALSE(Flag("WorkerRunning"));
    EXPECT_FALSE(Flag("HasManager"));
    EXPECT_FALSE(Flag("LongSearchQueued"));
}

TEST_F(CharaManagerTest, UnderTheCaptureClockARouteAskedForIsInByTheNextFrame)
{
    Call("Manager");
    Frame();
    int framerate = 30;
    Call("Capture", { &framerate });
    Call("LongSearch");
    // No real waiting comes before this frame, unlike in the test above. The frame itself has to
    // hold until the worker is done, so that captured pictures don't depend on how fast the thread
    // runs.
    Frame();
    EXPECT_FALSE(Flag("LongSearchQueued"));
    EXPECT_EQ(399, Int("LongSearchPath"));
}
