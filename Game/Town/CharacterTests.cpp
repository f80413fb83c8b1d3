// Town characters and their variants, hosted: the manager's probe with a held model loader
// whose flip-book models of 14 clips the case hands over (Tests/Managed/Plugins/CharacterProbe.cs).
#include <string>
#include <gtest/gtest.h>
#include "Game/Town/TownCharacterTest.h"

namespace character_tests
{
    // Not const because the argument lists hold void*, to which the address of a const int does
    // not convert. Many cases share it as index 0, so nothing may write to it.
    int kFirst = 0;

    class CharacterTest : public TownCharacterTest
    {
    protected:
        CharacterTest() : TownCharacterTest("CharacterProbe") {}

        // The base set-up can skip or fail the case without throwing, so both are checked before
        // the first frame is run.
        void SetUp() override
        {
            TownCharacterTest::SetUp();
            if (!IsSkipped() && !HasFatalFailure())
                Frame();
        }

        // Goes to the class CharaProbe by name. Value arguments travel as addresses, so the
        // variables behind them have to live until the call returns; managed strings are passed as
        // the object itself.
        static MonoObject* Chara(const char* method, std::vector<void*> arguments = {})
        {
            return ProbeIn(GameProbes(), "CharaProbe", method, std::move(arguments));
        }
        // A character at a point of the map, started and with its model shown.
        void Arrive(int id, float x, float y)
        {
            MonoBoolean no = 0;
            Chara("Spawn", { &id, &x, &y, &no });
            // The frame has to come between the two calls: it starts the spawned character, and
            // the held loader then has a request that AnswerModels can answer.
            Frame();
            Call("AnswerModels");
        }
        static int Motion(int index, float fx, float fy, int motion) { return Int("Motion", { &index, &fx, &fy, &motion }); }
        static int State(int index) { return Int("State", { &index }); }
        static std::string Position(int index) { return Text("Position", { &index }); }
        // Both points get the same y, so the distance between the last path point and the
        // destination is just the difference of the two x values.
        static bool Appends(int index, int points, float lastX, float destinationX)
        {
            float y = 20.0f;
            return Flag("Appends", { &index, &points, &lastX, &y, &destinationX, &y });
        }
    };
}

using namespace character_tests;

TEST_F(CharacterTest, TheMotionAndTheFacingChooseTheRow)
{
    Arrive(0x610000, 0.0f, 0.0f);
    ASSERT_TRUE(Flag("Ready", { &kFirst }));
    struct Case { float x; float y; int motion; int row; };
    // For motions 0 and 1 the row is four times the motion plus an offset for the facing: (-1, 1)
    // has offset 1, giving row 1 at motion 0 and row 5 at motion 1. The facings (0, 0) and (0, -1)
    // share offset 3, giving 3 and 7. Motions 2 to 4 do not follow that sum.
    const Case cases[] = {
        { 0, 0, 0, 3 }, { 0, 0, 2, 9 }, { 1, 1, 1, 4 }, { -1, 1, 0, 1 }, { 1, -1, 0, 2 },
        { 1, -1, 3, 10 }, { -1, -1, 4, 13 }, { 1, 1, 4, 12 }, { -1, 1, 1, 5 }, { 0, -1, 1, 7 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.row, Motion(0, c.x, c.y, c.motion)) << c.x << "," << c.y << " motion " << c.motion;
    // The 7 is the row left by the last entry of the table, so a case added after that entry
    // changes what is expected here. The facing (1, 1) would give 4 at motion 1, which shows that
    // an unknown motion ignores the facing too.
    EXPECT_EQ(7, Motion(0, 1, 1, 5)) << "motion 5 changes nothing";
    EXPECT_EQ(7, Motion(0, 1, 1, -1));
}

TEST_F(CharacterTest, TheHourlyVisitorPlaysItsActionOnceAndLeaves)
{
    int visitor = 0x60000F;
    float x = 0.0f;
    MonoBoolean no = 0;
    Chara("Spawn", { &visitor, &x, &x, &no });
    Frame();
    // The same facing gives an ordinary visitor row 4 at motion 1 and row 12 at motion 4; this id
    // answers 9 for each motion tried.
    for (int motion : { 0, 1, 3, 4 })
        EXPECT_EQ(9, Motion(0, 1, 1, motion)) << "motion " << motion;
    // The count is taken while the model is still held back, so the visitor cannot have finished
    // its action yet.
    EXPECT_EQ(1, Int("Count"));
    Call("AnswerModels");
    Frame();
    Frame();
    EXPECT_EQ(0, Int("Count")) << "its action has no clip to play, so it is over at once";
}

TEST_F(CharacterTest, AStepMovesThirtyTwoUnitsASecondAndAnOvershootArrives)
{
    Arrive(0x610000, 0.0f, 0.0f);
    // Sets the length of the frame that both steps below are measured with: 32 units a second for
    // half a second is 16 units a step.
    FrameOf(0.5);
    int index = 0;
    float dx = 1.0f, dy = 0.0f, tx = 20.0f, ty = 0.0f;
    EXPECT_EQ("moving", Text("Step", { &index, &dx, &dy, &tx, &ty }));
    EXPECT_EQ("16,0", Position(0));
    // From 16 the target at 20 is only 4 away, less than the 16 of a step. The step is still taken
    // in full, ending at 32, and passing the target is what counts as arriving.
    EXPECT_EQ("arrived", Text("Step", { &index, &dx, &dy, &tx, &ty }));
    EXPECT_EQ("32,0", Position(0)) << "the character is not put onto the target";
}

TEST_F(CharacterTest, TheRouteRunsFromTheDestinationToTheCharactersCell)
{
    int framerate = 30;
    Chara("Capture", { &framerate });
    // (10, 10) and (14, 10) of the town grid.
    Arrive(0x610000, -6400.0f + 32 * 20, 0.0f);
    int index = 0, four = 4;
    float tx = -6400.0f + 32 * 24, ty = 80.0f;
    Call("RouteTo", { &index, &tx, &ty });
    Frame();
    Frame();
    // The search runs backwards: its start is the destination and its goal is the cell the
    // character stands in. Whoever reads the path has to expect that order.
    EXPECT_EQ("goal 10,10 start 14,10", Text("Request", { &index }));
    EXPECT_EQ(0, State(0));

    // A destination walled in: no route, and the character goes back to thinking.
    int from = 29, to = 31;
    Call("Block", { &from, &to, &from, &to });
    // The state is already 0 after the first route, so it is moved to 4 first; otherwise the final
    // check for 0 would pass even if the failed route changed nothing.
    Call("SetState", { &index, &four });
    EXPECT_EQ(4, State(0));
    float wx = -6400.0f + 32 * 60, wy = 0.0f;
    Call("RouteTo", { &index, &wx, &wy });
    Frame();
    Frame();
    EXPECT_EQ("goal 10,10 start 30,30 none", Text("Request", { &index }));
    EXPECT_EQ(0, State(0));
}

TEST_F(CharacterTest, VariantsWalkOnToTheDestinationByTheirOwnRule)
{
    // The order of arrival gives the indices used in the table: 0 is the character labelled A, 1
    // the one labelled B and 2 the one labelled D.
    Arrive(0x610000, 0.0f, 0.0f);
    Arrive(0x600000, 0.0f, 0.0f);
    Arrive(0x600001, 0.0f, 0.0f);
    EXPECT_EQ("CharacterVariantA", Text("Kind", { &kFirst }));
    struct Case { int index; int points; float last; float destination; bool appends; const char* what; };
    // A and D need a path and append the destination for any gap, even 0.5. B appends without a
    // path, and with one only from a gap of 1 upwards, the 1 itself included.
    const Case cases[] = {
        { 0, 0, 0, 0, false, "A: no path" },
        { 0, 3, 100, 100, false, "A: the last point is the destination" },
        { 0, 3, 100, 100.5f, true, "A: any difference" },
        { 2, 3, 100, 100.5f, true, "D: any difference" },
        { 2, 0, 0, 0, false, "D: no path" },
        { 1, 0, 0, 0, true, "B: no path" },
        { 1, 3, 100, 100.5f, false, "B: less than 1 away" },
        { 1, 3, 100, 101, true, "B: 1 away" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.appends, Appends(c.index, c.points, c.last, c.destination)) << c.what;
}

TEST_F(CharacterTest, ATappedBalloonRewardsOnceAndStaysGoneForTheNextCharacterOfTheId)
{
    int id = 0x610000;
    Arrive(id, 5.0f, 5.0f);
    int index = 0;
    Call("ShowBalloon", { &index });
    // Both rows have weight 5, so weight alone would not decide between them. Row 1 carries a 1 as
    // its second argument and is passed over, which makes row 2 with its 30 coins and 7 exp the
    // certain outcome.
    int never = 1, row = 2, zero = 0, one = 1, coins = 30, exp = 7, weight = 5;
    Call("Reward", { &never, &one, &zero, &coins, &coins, &weight });
    Call("Reward", { &row, &zero, &zero, &coins, &exp, &weight });
    // A second character of the id keeps the first one's profile, balloon and all.
    Call("Destroy", { &index });
    Arrive(id, 99.0f, 99.0f);
    // The second character was spawned at 99,99 but stands at 5,5, because the position comes from
    // the profile kept for the id and not from the spawn call.
    EXPECT_EQ("5,5", Position(0));
    EXPECT_TRUE(Flag("HasBalloon", { &index }));

    Call("TapBalloon", { &index });
    EXPECT_FALSE(Flag("HasBalloon", { &index }));
    EXPECT_EQ(1, Int("Counter", { &id }));
    EXPECT_EQ("31 2 0", Text("TapCommands"));
    // The wallet starts at 1000 50 5, as the case without a reward shows, so only the first number
    // has moved, by 30.
    EXPECT_EQ("1030 50 5", ToText(Grid("Wallet")));
    EXPECT_EQ(7, *static_cast<int*>(mono_object_unbox(Grid("Exp"))));
    EXPECT_EQ("money +30", ToText(Grid("Displays"))) << "the reward's numbers float up over the town";
    // Right after the tap only the money text exists. Two seconds in four frames let the exp text
    // join it; the check is for a prefix, so later entries may follow.
    for (int i = 0; i < 4; i++)
        FrameOf(0.5);
    EXPECT_EQ(0u, ToText(Grid("Displays")).find("money +30 | exp +7")) << ToText(Grid("Displays"));

    Call("Destroy", { &index });
    Arrive(id, 0.0f, 0.0f);
    EXPECT_FALSE(Flag("HasBalloon", { &index })) << "a tapped balloon does not come back";
}

TEST_F(CharacterTest, WithoutARewardRowTheTapOnlyCounts)
{
    int id = 0x610000, index = 0, never = 1, zero = 0, coins = 30, weight = 5;
    Arrive(id, 0.0f, 0.0f);
    // Here the row's third argument is 1 instead of its second, and that excludes it as well. With
    // no other row, the tap has nothing to draw from.
    Call("Reward", { &never, &zero, &never, &coins, &coins, &weight });
    Call("ShowBalloon", { &index });
    Call("TapBalloon", { &index });
    EXPECT_EQ(1, Int("Counter", { &id }));
    EXPECT_EQ("", Text("TapCommands"));
    EXPECT_EQ("1000 50 5", ToText(Grid("Wallet")));
}

TEST_F(CharacterTest, TheBalloonIsTheCharacterIconOfTheOwnTownAndItsFlagOutlivesAnUnshownIcon)
{
    // The first entry has to stay the own town without the tutorial, since its icon text is reused
    // below as the expected result for every case.
    struct Case { const char* scene; bool tutorial; const char* icon; } cases[] = {
        { "Town", false,
          "status_icon under it at 0,80,-80 layer 9, to the character OnBalloonTapped from character/status_icon" },
        { "FriendTownScene", false, "none" },
        { "Town", true, "none" },
    };
    int id = 0x610000;
    for (const Case& c : cases)
    {
        // Starting over makes the character spawned in each round index 0 again.
        Call("Reset");
        Frame();
        MonoBoolean tutorial = c.tutorial ? 1 : 0;
        Call("InScene", { String(c.scene), &tutorial });
        Arrive(id, 0.0f, 0.0f);
        Call("ShowBalloon", { &kFirst });
        EXPECT_EQ(c.icon, Text("BalloonIcon", { &kFirst })) << c.scene << " " << c.tutorial;
        // The flag is set even in the two cases where no icon was made, and that kept flag is what
        // the second half of the round relies on.
        EXPECT_TRUE(Flag("BalloonFlag", { &kFirst })) << c.scene << " " << c.tutorial;

        // Back in the own town, the character made again shows the balloon it kept.
        tutorial = 0;
        // The scene has to change before the character is made again, because the icon is decided
        // for the scene of that moment. ShowBalloon is not called a second time, so the icon can
        // only come from the kept flag.
        Call("InScene", { String("Town"), &tutorial });
        Call("Destroy", { &kFirst });
        Arrive(id, 0.0f, 0.0f);
        EXPECT_EQ(cases[0].icon, Text("BalloonIcon", { &kFirst })) << c.scene << " " << c.tutorial;
    }
}

TEST_F(CharacterTest, ATapOnTheModelReactsOnceAndTheVisitorGoesBackToItsState)
{
    Arrive(0x610000, 0.0f, 0.0f);
    int index = 0;
    EXPECT_TRUE(Flag("HasTapCollider", { &index }));
    EXPECT_EQ(0, State(0));
    Call("TapModel", { &index });
    EXPECT_EQ(4, State(0));
    Call("TapModel", { &index });
    EXPECT_EQ(4, State(0)) << "a tap while reacting does nothing";
    // Four seconds outlast the reaction, after which state 4 gives way to state 0 without another
    // call.
    for (int i = 0; i < 4; i++)
        FrameOf(1.0);
    EXPECT_EQ(0, State(0));
}

TEST_F(CharacterTest, TheWandererPicksAPlaceAndWalksThereWithItsWalkingRow)
{
    int framerate = 30;
    Chara("Capture", { &framerate });
    Arrive(0x600001, 0.0f, 0.0f);
    for (int i = 0; i < 6; i++)
        Frame();
    EXPECT_EQ(2, State(0));
    // Rows 4 to 7 are the ones motion 1 chooses among by facing, so the range holds whichever way
    // the random walk happens to go.
    int row = Int("Row", { &kFirst });
    EXPECT_GE(row, 4);
    EXPECT_LE(row, 7);
    std::string before = Position(0);
    Frame();
    // State and row would also be right for a character walking on the spot, so one more frame has
    // to change the position.
    EXPECT_NE(before, Position(0));
}

TEST_F(CharacterTest, TheHomeCharacterIsSentToAnObjectOnlyWhenReadyAndThenVisitsTheOtherShows)
{
    int framerate = 30;
    Chara("Capture", { &framerate });
    // The shows stand in cells (101, 100) and (100, 103). Both characters spawn at world (0, 0),
    // which is cell (100, 100), as 32 times 200 cancels the -6400; the walks are therefore only a
    // few cells long.
    int show = 70, other = 71, category = 4, one = 1, area = 1, x = 101, y = 100, ox = 100, oy = 103, running = 6, zero = 0, later = 10000;
    for (int kind : { show, other })
        Grid("Kind", { &kind, &category, &one, &one });
    Grid("Put", { &show, &area, &x, &y, &running, &zero, &later, &zero });
    Grid("Put", { &other, &area, &ox, &oy, &running, &zero, &later, &zero });
    Grid("Build");
    int home = 0x600000, wanderer = 0x600001;
    float at = 0.0f;
    MonoBoolean no = 0;
    Chara("Spawn", { &home, &at, &at, &no });
    Chara("Spawn", { &wanderer, &at, &at, &no });
    Frame();
    Call("SendMain", { &x, &y });
    EXPECT_EQ(-1, Int("Target", { &kFirst })) << "not ready yet";
    Call("AnswerModels");
    // Being ready takes the answered model and a frame after it; the same SendMain call had no
    // effect before that.
    Frame();
    Call("SendMain", { &x, &y });
    EXPECT_EQ(show, Int("Target", { &kFirst }));
    EXPECT_EQ(5, State(0));
    Call("SendMain", { &ox, &oy });
    EXPECT_EQ(show, Int("Target", { &kFirst })) << "a visit under way is not redirected";
    int second = 1;
    EXPECT_EQ(-1, Int("Target", { &second })) << "only home characters of kind 0 are sent";

    // Once the shows' visuals are in, the one visited is remembered and the other comes next.
    float nowhere = 0.0f;
    Chara("Visual", { &x, &y, String("none"), &nowhere, &nowhere });
    Chara("Visual", { &ox, &oy, String("none"), &nowhere, &nowhere });
    // The limit only keeps a stuck character from hanging the run. When it is reached the target
    // is still the first show, and the check below fails.
    for (int i = 0; i < 200 && Int("Target", { &kFirst }) == show; i++)
        Frame();
    EXPECT_EQ(other, Int("Target", { &kFirst }));
    EXPECT_EQ(5, State(0));
    EXPECT_EQ(1, Int("Visited", { &kFirst }));
}

TEST_F(CharacterTest, AVisitorTakesThreeToSevenVisitsThenLeavesTheTownOrThinksAgainInside)
{
    int framerate = 30;
    Chara("Capture", { &framerate });
    // Thirty visitors give the random number of visits room to reach both ends of its range, 3 and
    // 7, which are both required below.
    int first = 0x610000, count = 30;
    Chara("SpawnMany", { &first, &count });
    Frame();
    std::string allowed = Text("VisitsAllowed");
    // The text is checked character by character, so a count such as 10 would fail on its 1.
    for (char c : allowed)
        EXPECT_TRUE(c == ' ' || (c >= '3' && c <= '7')) << allowed;
    EXPECT_NE(std::string::npos, allowed.find('3')) << allowed;
    EXPECT_NE(std::string::npos, allowed.find('7')) << allowed;

    Call("Reset");
    Chara("Capture", { &framerate });
    // The narrow bounds bring the edge close to the spawn at (0, 0), so that a visitor without
    // visits left can walk out within the frame limit.
    float minX = -100.0f, maxX = 100.0f, minY = -60.0f, maxY = 60.0f;
    Call("Bounds", { &minX, &maxX, &minY, &maxY });
    Arrive(0x610000, 0.0f, 0.0f);
    Frame();
    Call("LastVisit", { &kFirst });
    EXPECT_EQ(0, Int("VisitsLeft", { &kFirst }));
    for (int i = 0; i < 600 && Int("Count") > 0; i++)
        Frame();
    EXPECT_EQ(0, Int("Count")) << "the visitor walked out of the bounds and went";

    Call("Reset");
    Chara("Capture", { &framerate });
    Call("Bounds", { &minX, &maxX, &minY, &maxY });
    // Cell (101, 100) lies at world x -6400 + 32 * 201 = 32, well within the bounds of -100 to
    // 100. The visitor walks to it and never crosses the edge.
    int cellX = 101, cellY = 100;
    Chara("SpawnCell", { &cellX, &cellY });
    Arrive(0x610000, 0.0f, 0.0f);
    Frame();
    Call("LastVisit", { &kFirst });
    for (int i = 0; i < 300 && State(0) != 0; i++)
        Frame();
    EXPECT_EQ(1, Int("Count")) << "a spawn point inside the bounds keeps the visitor";
    EXPECT_EQ(0, State(0));
    // Undoes the narrowed bounds for what runs next. The checks before it are EXPECTs, so it is
    // reached after a failure too; an ASSERT would return early and leave them narrow.
    Call("RestoreBounds");
}

TEST_F(CharacterTest, TwoSeededCapturesWalkTheSameWay)
{
    std::string runs[2];
    for (std::string& run : runs)
    {
        Call("Reset");
        int framerate = 30;
        // Each run captures after its reset and before the spawn, so the random choices of both
        // begin from the same point.
        Chara("Capture", { &framerate });
        Frame();
        Arrive(0x600001, 0.0f, 0.0f);
        for (int i = 0; i < 60; i++)
        {
            Frame();
            run += Position(0) + " ";
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two wanderers that never moved would also give equal texts. The first recorded position is
    // therefore compared with the last one.
    EXPECT_NE(runs[0].substr(0, runs[0].find(' ')), Position(0)) << "the wanderer walked";
}

TEST_F(CharacterTest, ARandomPlaceTakesUpToTenTriesAndRoadsDoNotCountForTheVisitor)
{
    Arrive(0x610000, 0.0f, 0.0f);
    int index = 0, last = 199, first = 0, blocked = 2, road = 4;
    // Frames until the routine that waits for the procedure goes on: one frame after each failed
    // try but the last; a procedure that ends without waiting is seen the next frame.
    struct Case { int flags; bool roadsUncounted; int frames; const char* what; };
    // Ten failed tries wait after the first nine, hence 9 frames. By the same count 199 frames
    // mean a bound of 200 tries when roads are not counted.
    const Case cases[] = {
        { 0, true, 1, "a free cell at the first try" },
        { blocked, false, 9, "ten failed tries" },
        { blocked, true, 9, "blocked cells count for the visitor too" },
        { road, false, 9, "roads count for the others" },
        { road, true, 199, "roads do not count for the visitor, up to the bound" },
    };
    for (const Case& c : cases)
    {
        int flags = c.flags;
        // The whole grid gets one flag, so it does not matter which cell is drawn. The flag has to
        // replace the previous case's: a cell still blocked would end the last case after 9 frames
        // instead of 199.
        Call("Mark", { &first, &last, &first, &last, &flags });
        MonoBoolean uncounted = c.roadsUncounted ? 1 : 0;
        Call("PickRandom", { &index, &uncounted });
        int frames = 0;
        // The limit of 400 lies above the longest expected wait of 199, so a routine that never
        // ends shows up as a wrong count.
        while (!Flag("Picked") && frames < 400)
        {
            Frame();
            frames++;
        }
        EXPECT_EQ(c.frames, frames) << c.what;
    }
}

TEST_F(CharacterTest, AVisitorInASlotIgnoresTaps)
{
    Arrive(0x610000, 0.0f, 0.0f);
    MonoBoolean inside = 1;
    Call("SitInSlot", { &kFirst, &inside });
    Call("TapModel", { &kFirst });
    // Without the slot the same tap would have moved the state from 0 to 4.
    EXPECT_EQ(0, State(0));
}

namespace character_tests
{
    class SlotVisitTest : public CharacterTest
    {
    protected:
        // The slots are dropped before the base class tears down, and only if the probes exist,
        // since this also runs after a set-up that did not get that far.
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Call("DropSlots");
            CharacterTest::TearDown();
        }
        void MakeSlots(bool ride, int count, float stay)
        {
            MonoBoolean isRide = ride ? 1 : 0;
            Call("MakeSlots", { &isRide, &count, &stay });
            Frame();
        }
        // The text names the step, the slot or -1, the current parent, the scale, the inside flag
        // and one mark per slot, R for reserved. Rides add riders and boarding, so "-R riders 1
        // boarding 0" means that the second of two slots is taken.
        static std::string Visit(int index) { return Text("SlotVisit", { &index }); }
        void Frames(int count)
        {
            for (int i = 0; i < count; i++)
                FrameAfter(0.25);
        }
        // One frame per position of the slot.
        void MoveSlot(int slot, std::initializer_list<float> xs)
        {
            // A slot's direction and closest pass come from comparing frames, so each position
            // needs a frame of its own; setting two at once would lose the first.
            for (float x : xs)
            {
                Call("MoveSlot", { &slot, &x });
                FrameAfter(0.25);
            }
        }
    };
}

TEST_F(SlotVisitTest, AVisitorSitsInTheFirstFreeSeatForItsStayAndComesBack)
{
    Arrive(0x610000, 0.0f, 0.0f);
    Arrive(0x610001, 40.0f, 0.0f);
    MakeSlots(false, 1, 2.0f);
    std::string before = Visit(0);
    // Cuts the parent's name out from between " in " and " scale"; the 4 is the length of " in ".
    // The later texts are built with it.
    std::string home = before.substr(before.find(" in ") + 4, before.find(" scale") - before.find(" in ") - 4);

    std::string place = Text("LocalPlace", { &kFirst });
    Call("VisitSlots", { &kFirst });
    // The seat is reserved and the visitor counts as inside at once, while it is still under its
    // old parent. That is what keeps a second visitor from choosing the same seat on the way.
    EXPECT_EQ("step 0 slot 0 in " + home + " scale 1 2 inside 1 reserved R", Visit(0));
    Frames(4);
    EXPECT_EQ("step 1 slot 0 in slot0 scale -1 2 inside 1 reserved R", Visit(0)) << "mirrored, in the seat";

    int second = 1;
    Call("VisitSlots", { &second });
    EXPECT_EQ("step 0 slot -1 in " + home + " scale 1 2 inside 0 reserved R", Visit(1)) << "no free seat: the visit ends";

    // Ten frames of a quarter second make 2.5 seconds since the visit began, yet the visitor still
    // sits: the two seconds count from reaching the seat. Six more frames bring 4 seconds, and it
    // has left.
    Frames(6);
    EXPECT_EQ("step 1 slot 0 in slot0 scale -1 2 inside 1 reserved R", Visit(0)) << "stays its two seconds";
    Frames(6);
    EXPECT_EQ("step 2 slot 0 in " + home + " scale 1 2 inside 0 reserved -", Visit(0));
    EXPECT_EQ(place, Text("LocalPlace", { &kFirst })) << "the place it came from";
}

TEST_F(SlotVisitTest, AFullOrBusyRideEndsTheVisitAtOnce)
{
    Arrive(0x610000, 0.0f, 0.0f);
    MakeSlots(true, 2, 0.0f);
    struct Case { int riders; bool boarding; const char* expected; } cases[] = {
        { 2, false, "riders 2 boarding 0" },
        { 3, false, "riders 3 boarding 0" },
        { 0, true, "riders 0 boarding 1" },
    };
    // A refused visit leaves riders and boarding as they were set, and the same visitor can try
    // again in the next round.
    for (const Case& c : cases)
    {
        MonoBoolean boarding = c.boarding ? 1 : 0;
        int riders = c.riders;
        Call("SetRiders", { &riders, &boarding });
        Call("VisitSlots", { &kFirst });
        Frames(2);
        std::string visit = Visit(0);
        EXPECT_NE(std::string::npos, visit.find("slot -1")) << visit;
        EXPECT_NE(std::string::npos, visit.find("inside 0 reserved -- " + std::string(c.expected))) << visit;
    }
}

TEST_F(SlotVisitTest, ARiderBoardsAtTheTargetRidesOnePassAndGetsOffAtTheNext)
{
    Arrive(0x610000, 0.0f, 0.0f);
    MakeSlots(true, 2, 0.0f);
    std::string place = Text("LocalPlace", { &kFirst });
    Call("VisitSlots", { &kFirst });
    EXPECT_NE(std::string::npos, Visit(0).find("step 0 slot -1")) << Visit(0);
    // The visitor is counted as a rider and holds the boarding flag before it has a slot, so the
    // ride is busy for others while it waits.
    EXPECT_NE(std::string::npos, Visit(0).find("inside 1 reserved -- riders 1 boarding 1")) << Visit(0);
    Frames(4);
    EXPECT_EQ("step 1 slot -1 in boarding scale -1 2 inside 1 reserved -- riders 1 boarding 1", Visit(0))
        << "waits at the boarding point";
    Frames(4);
    EXPECT_EQ("step 1 slot -1 in boarding scale -1 2 inside 1 reserved -- riders 1 boarding 1", Visit(0))
        << "slots standing still never come by";

    MoveSlot(1, { 300.0f, 400.0f });
    EXPECT_NE(std::string::npos, Visit(0).find("step 1 slot -1")) << "moving right and away: no boarding";
    // Moving left, the slot is 50 and then 10 from zero, closer each time, so the closest pass is
    // not known yet. Only at -30, farther away again, does the pass count.
    MoveSlot(1, { 50.0f, 10.0f });
    EXPECT_NE(std::string::npos, Visit(0).find("step 1 slot -1")) << "still approaching";
    MoveSlot(1, { -30.0f });
    EXPECT_EQ("step 2 slot 1 in boarding scale -1 2 inside 1 reserved -R riders 1 boarding 0", Visit(0))
        << "boards in the frame after the closest pass, moving left";
    Frames(4);
    EXPECT_EQ("step 3 slot 1 in slot1 scale -1 2 inside 1 reserved -R riders 1 boarding 0", Visit(0));

    // Bringing the slot back to 200 is a move to the right and lets nobody off; the approach
    // through 50 and 10 then repeats the pattern of the first pass.
    MoveSlot(1, { 200.0f, 50.0f, 10.0f });
    EXPECT_NE(std::string::npos, Visit(0).find("step 3 slot 1 in slot1")) << Visit(0);
    MoveSlot(1, { -30.0f });
    EXPECT_NE(std::string::npos, Visit(0).find("step 4 slot 1")) << Visit(0);
    EXPECT_NE(std::string::npos, Visit(0).find("reserved -- riders 0 boarding 0")) << "gets off at the next pass";
    Frames(4);
    std::string visit = Visit(0);
    EXPECT_EQ(std::string::npos, visit.find(" in slot")) << visit;
    EXPECT_NE(std::string::npos, visit.find("scale 1 2 inside 0 reserved -- riders 0 boarding 0")) << visit;
    EXPECT_EQ(place, Text("LocalPlace", { &kFirst }));
}
