// The mini game's board rules, pools and pieces, hosted: a board woken over templates like the
// content's prefabs, boards dealt from the content's grids (Content/Game/MiniGame/Boards), and
// the piece motions on frames of 1/60 s.
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "Tests/Support/GameProbeTestFixture.h"
#include "Tests/Support/LogCapture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this hook up by its plain name, hence the C linkage. The pattern is
    // matched against the stack that allocated each leaked block.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // Not const, because their addresses are handed over as plain argument pointers.
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;
    const double kFrame = 1.0 / 60.0;

    // Counts occurrences that do not overlap. The piece must not be empty, or the search would
    // stay at one place and never end.
    size_t Count(const std::string& text, const std::string& piece)
    {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            n++;
        return n;
    }

    // Cells are given as column x and row y, with row 0 at the top. The helpers pass them by
    // address to the managed probe and mostly read text back, whose first word for a piece is its
    // state.
    class MiniGameBoardTest : public GameProbeTest
    {
    protected:
        MiniGameBoardTest() : GameProbeTest("MiniGameBoardProbe") {}

        void SetUp() override
        {
            GameProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Reset(4, 100);
        }
        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Call("Drop");
            GameProbeTest::TearDown();
        }

        // The seed is fixed by default, so random deals and shuffles come out the same in every
        // run.
        static void Reset(int colours, int rate, int seed = 7) { Call("Reset", { &colours, &rate, &seed }); }

        static void Load(const std::string& board)
        {
            // The path starts from the source directory set by the build, so the tests do not
            // depend on the working directory.
            std::ifstream file(std::string(DUROZ_SOURCE_DIR) + "/Content/Game/MiniGame/Boards/" + board + ".txt");
            // A fatal assertion leaves only this helper, not the test that called it, and it needs
            // a function returning void.
            ASSERT_TRUE(file.good()) << board;
            std::stringstream text;
            text << file.rdbuf();
            Call("Load", { String(text.str()) });
        }

        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                FrameOf(kFrame);
        }

        static std::string Piece(int x, int y) { return Text("Piece", { &x, &y }); }
        static std::string StateOf(int x, int y) { return FirstWord(Piece(x, y)); }
        // Without a space, find gives npos and the whole text is returned.
        static std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }
        // The result is a boxed float; it is copied out at once, so no pointer into the managed
        // object is kept, and heights can be compared exactly instead of as text.
        static float Y(int x, int y) { return *static_cast<float*>(mono_object_unbox(Call("Y", { &x, &y }))); }
        static std::string PieceAt(float x, float y) { return Text("PieceAt", { &x, &y }); }
        static std::string Group(int x, int y) { return Text("Group", { &x, &y }); }
        static std::string Hints(int x, int y) { return Text("Hints", { &x, &y }); }
        // With settled true the whole run must be at rest; with false, moving pieces count as
        // well.
        static bool InLine(int x, int y, bool settled) { return Flag("InLine", { &x, &y, settled ? &kOn : &kOff }); }
        static bool CanSwap(int x, int y) { return Flag("CanSwap", { &x, &y, &kOff }); }
        static void Xy(const char* method, int x, int y) { Call(method, { &x, &y }); }
        static void SetState(int x, int y, int state) { Call("SetState", { &x, &y, &state }); }
        // Puts a single piece for cell (x, y) at the height of fromRow. Row -1 is one cell above
        // the board, at y = 40.
        static void Single(int x, int y, int fromRow) { Call("Single", { &x, &y, &fromRow }); }
        static void Fall(int x, int y, int row) { Call("Fall", { &x, &y, &row }); }
    };
}

TEST_F(MiniGameBoardTest, CellsMapToBoardPointsWithTruncationTowardZero)
{
    int x = 3, y = 2;
    // Cells are 80 units wide: 40 + 3 * 80 = 280 across and -(40 + 2 * 80) = -200 down.
    EXPECT_EQ("280 -200 -5", Text("CellCentre", { &x, &y }));
    Load("Checkerboard");
    EXPECT_EQ("0,0", PieceAt(-10, -40)) << "10 units left of the board is still column 0";
    // -90 / 80 is -1.125, which truncates to -1 and is off the board, while -10 / 80 truncates to
    // 0.
    EXPECT_EQ("none", PieceAt(-90, -40));
    EXPECT_EQ("3,2", PieceAt(279, -201));
    EXPECT_EQ("6,6", PieceAt(559, -559));
    // 560 / 80 is exactly 7, the first column past the seven.
    EXPECT_EQ("none", PieceAt(560, -40));
}

TEST_F(MiniGameBoardTest, WakeUpFillsThePoolsThatGrowByOneAndRefuseADoubleReturn)
{
    // The piece pool starts with 98, two boards of 49, so a full board can be replaced before the
    // old one is given back.
    EXPECT_EQ("98 False 49 False 0", Text("Pools")) << "pieces, their root active, effects, theirs, pieces on the board";
    Load("Checkerboard");
    EXPECT_EQ("49 False 49 False 49", Text("Pools"));
    ConsoleCapture console;
    int many = 49, one = 1;
    // Uses up the 49 pieces left after the deal without a message; only the next one has to be
    // made, which brings the board to 99.
    Call("SpawnMany", { &many });
    EXPECT_EQ(0u, Count(console.Text(), "pool empty")) << console.Text();
    Call("SpawnMany", { &one });
    EXPECT_EQ(1u, Count(console.Text(), "pool empty, one more made: PiecePool")) << console.Text();
    EXPECT_EQ("0 False 49 False 99", Text("Pools"));

    Xy("RecycleAt", 2, 1);
    // The second return must be refused: a piece listed twice in the pool could be dealt to two
    // cells at once.
    Xy("RecycleAt", 2, 1);
    EXPECT_EQ(1u, Count(console.Text(), "already in the pool: Piece2_1")) << console.Text();
    EXPECT_EQ("1 False 49 False 98", Text("Pools"));

    float ex = 100, ey = -50;
    int combo = 3;
    Call("Effect", { &ex, &ey, &combo });
    // The depth of -20 puts the effect in front of the pieces at -5.
    EXPECT_EQ("100 -50 -20 level 0 under Board", Text("LastEffect"));
    EXPECT_EQ("1 False 48 False 98", Text("Pools"));
}

TEST_F(MiniGameBoardTest, GroupsClearRunsJoinedThroughPiecesThatAreInNone)
{
    Load("Joined");
    // The starts are one piece of each run and the joint between them, and all must give the same
    // group. The row run ends at (2, 2) and the column run begins at (3, 3); (2, 3) touches both.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{ { 0, 2 }, { 3, 5 }, { 2, 3 } })
        EXPECT_EQ("0,2 1,2 2,2 3,3 3,4 3,5", Group(x, y)) << "from " << x << "," << y << ": the joint (2, 3) is walked through, kept";
    EXPECT_FALSE(InLine(2, 3, true));

    Reset(4, 100);
    Load("Spur");
    EXPECT_EQ("1,3 2,3 3,3", Group(2, 4)) << "the piece under the run's middle stays";
    EXPECT_TRUE(InLine(1, 3, true));
    // With (3, 3) moving, only two settled pieces remain in the run, which is too short. Group
    // asks for settled runs too, so it comes back empty below.
    Xy("Unsettle", 3, 3);
    EXPECT_FALSE(InLine(1, 3, true)) << "one of the run is moving";
    EXPECT_TRUE(InLine(1, 3, false));
    EXPECT_EQ("", Group(1, 3));
    SetState(3, 3, 0);
    SetState(3, 3, 2);
    EXPECT_TRUE(InLine(1, 3, true)) << "at rest again";
}

TEST_F(MiniGameBoardTest, InertPiecesAreNeverInALineAMoveOrAHint)
{
    Load("Inert");
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{ { 0, 0 }, { 1, 0 }, { 0, 2 }, { 3, 0 }, { 0, 4 } })
    {
        // The looser test is used, so the answer cannot come from a piece that happens to be
        // moving.
        EXPECT_FALSE(InLine(x, y, false)) << x << "," << y;
        EXPECT_FALSE(CanSwap(x, y)) << x << "," << y;
    }
    EXPECT_EQ("none", Hints(0, 1));
    EXPECT_TRUE(Flag("NoMoves"));
    EXPECT_EQ("", Text("AllHints"));
    EXPECT_EQ("", Group(3, 0));
}

TEST_F(MiniGameBoardTest, MovesAndHintsFollowTheEightPatterns)
{
    Load("Checkerboard");
    EXPECT_EQ("", Text("Lined"));
    EXPECT_FALSE(Flag("NoMoves")) << "two cells down and one across: pattern 5";
    EXPECT_TRUE(Flag("AllSettled"));

    Reset(4, 100);
    Load("NoMoves");
    EXPECT_TRUE(Flag("NoMoves"));
    EXPECT_EQ("", Text("AllHints"));

    Reset(4, 100);
    Load("Hints");
    // Pattern 1 (partner above: candidates right-below, two below, left-below), then pattern 7
    // (partner two below: candidates right-below, left-below), then the piece.
    EXPECT_EQ("4,4 3,5 2,4 3,2 4,4 2,4 3,5 3,3", Hints(3, 3));
    // Hints(3, 3) names eight cells but only five different ones; each is kept at its first place,
    // and the second move adds the last three.
    EXPECT_EQ("4,4 3,5 2,4 3,2 3,3 6,5 4,6 5,6", Text("AllHints")) << "every move's pieces, each once";

    Reset(4, 100);
    Load("Spur");
    EXPECT_EQ("none", Hints(1, 3)) << "already in a run";
    // A run that has not been cleared yet counts as a move, although its own pieces give no hint.
    EXPECT_FALSE(Flag("NoMoves")) << "a waiting line";
}

TEST_F(MiniGameBoardTest, AShuffleRedealsColoursAndKeepsTheSpecialPieces)
{
    Load("Hints");
    // The t counts add up to the 49 cells, and the last of them, 3, is the bonus pieces. Those are
    // listed by colour after b: two of colour 1 and one of colour 2.
    const std::string census = "b:0 2 1 0 0 0 t:43 1 1 1 3";
    ASSERT_EQ(census, Text("Census"));
    int row = 6;
    EXPECT_EQ("b1 b2 n3 n4 n1 b1 x3", Text("Sprites", { &row })) << "each kind shows its own sprite";
    const std::string before = Text("Grid");
    Call("Shuffle", { &kOn });
    EXPECT_EQ(census, Text("Census"));
    EXPECT_NE(before, Text("Grid"));
    EXPECT_EQ("", Text("Lined")) << Text("Grid");
    const std::string colours = Text("Colours");
    // Four colours are the digits 0 to 3, and find_first_of looks for either of the two digits
    // beyond them.
    EXPECT_EQ(std::string::npos, colours.find_first_of("45")) << "four colours in play: " << colours;
    Call("Shuffle", { &kOff });
    EXPECT_EQ(census, Text("Census"));
}

TEST_F(MiniGameBoardTest, ACollapseStopsAtAPieceThatIsNotFallingOrResting)
{
    Load("Checkerboard");
    // State 4 is the one that reads as Vanishing below.
    SetState(2, 2, 4);
    Xy("Empty", 2, 5);
    int column = 2;
    // The cells are filled from the bottom up. The vanishing piece in row 2 holds back rows 0 and
    // 1, so row 3 stays empty and no new piece can come in from the top.
    EXPECT_EQ("2,5 2,4 | ", Text("Collapse", { &column })) << "rows 4 and 3 drop a row, nothing spawns";
    // One row is 80 units, about 0.08 s at 1024 units a second, so 0.2 s is ample.
    Frames(12);
    EXPECT_EQ("Resting@0s Resting@1s Vanishing@2 . Resting@4s Resting@5s Resting@6s", Text("Column", { &column }));

    column = 4;
    for (int y = 0; y < 7; y++)
        Xy("Empty", 4, y);
    // An emptied column takes seven new pieces stacked above the board. The lowest, from row -1,
    // goes to row 6 and the highest, from row -7, to row 0, so each falls seven rows and none
    // overtakes another.
    EXPECT_EQ("4,6 4,5 4,4 4,3 4,2 4,1 4,0 | -1>6:Falling -2>5:Falling -3>4:Falling -4>3:Falling -5>2:Falling -6>1:Falling -7>0:Falling",
        Text("Collapse", { &column }));
    Frames(36);
    EXPECT_EQ("Resting@0s Resting@1s Resting@2s Resting@3s Resting@4s Resting@5s Resting@6s", Text("Column", { &column }));
}

TEST_F(MiniGameBoardTest, ScoresAreCountTimesComboTimesTheRateScaledBySinglePrecision)
{
    struct Case { int count, combo, rate, start, expected; };
    // With the rate as a percentage, the first, second and fourth cases would give 3, 15 and 6. In
    // single precision they fall just short and the fraction is dropped, so 2, 14 and 5 are added.
    // The third would pass 999999 and is held there.
    for (const Case& c : { Case{ 3, 1, 100, 0, 2 }, Case{ 5, 2, 150, 0, 14 }, Case{ 21, 1, 100, 999990, 999999 }, Case{ 4, 3, 50, 10, 15 } })
    {
        Reset(4, c.rate);
        int combo = c.combo, start = c.start, count = c.count;
        Call("SetCombo", { &combo });
        Call("SetScore", { &start });
        Call("AddScore", { &count });
        EXPECT_EQ(c.expected, Int("Score")) << c.count << " at combo " << c.combo << ", rate " << c.rate;
    }
}

TEST_F(MiniGameBoardTest, DealingRefillingAndShufflingInstantiateNothing)
{
    ConsoleCapture console;
    Call("RefillAll");
    // The second deal follows with no frame between, so the pieces of the first go back to the
    // pool while still falling.
    Call("RefillAll");
    Call("Shuffle", { &kOn });
    // 40 frames are 0.67 s, longer than the 0.55 s a fall of seven rows takes.
    Frames(40);
    Call("RefillAll");
    EXPECT_EQ(0u, Count(console.Text(), "pool empty")) << console.Text();
    EXPECT_EQ("49 False 49 False 49", Text("Pools"));
    Frames(40);
    EXPECT_TRUE(Flag("AllSettled")) << "pieces pooled in mid-fall fall again when dealt";
}

// A damaged count plays as six colours: one colour would clear every refill and never end.
TEST_F(MiniGameBoardTest, ColoursInPlayKeepToTwoToSixAndAWrongRowIsLoggedOnce)
{
    struct Case { int colours; const char* allowed; };
    for (const Case& c : { Case{ 9, "012345" }, Case{ 1, "012345" }, Case{ 0, "012345" }, Case{ -2, "012345" } })
    {
        Reset(c.colours, 100);
        // A new capture for each case, opened after the reset, so the count below covers the two
        // refills and the shuffle of this case alone.
        ConsoleCapture console;
        Call("RefillAll");
        Call("Shuffle", { &kOn });
        Call("RefillAll");
        const std::string colours = Text("Colours");
        std::string seen;
        for (char digit : colours)
        {
            if (digit != ' ')
            {
                EXPECT_NE(std::string::npos, std::string(c.allowed).find(digit)) << c.colours << ": " << colours;
                // Collects each digit once. Staying within the allowed colours is not enough: all
                // six must have been dealt.
                if (seen.find(digit) == std::string::npos)
                    seen += digit;
            }
        }
        EXPECT_EQ(6u, seen.size()) << c.colours << ": " << colours;
        EXPECT_EQ(1u, Count(console.Text(), "colours in play outside 2 to 6 in stage row 1: " + std::to_string(c.colours))) << console.Text();
    }
}

TEST_F(MiniGameBoardTest, AFallRunsAt1024UnitsASecondAndRestsAFrameAfterLanding)
{
    // The piece starts at y = 40 and its cell is at -520, a fall of 560 units.
    Single(3, 6, -1);
    Fall(3, 6, 6);
    EXPECT_NE(std::string::npos, Piece(3, 6).find(" shown ")) << "a fall shows the piece";
    // A frame moves it 1024 / 60, about 17.07 units: 32 frames make 546 and the 33rd would make
    // 563, so it is stopped exactly at its cell. It still counts as falling in that frame and
    // rests in the next.
    Frames(32);
    EXPECT_GT(Y(3, 6), -520.0f) << "560 units take 0.547 s";
    Frames(1);
    EXPECT_EQ(-520.0f, Y(3, 6));
    EXPECT_EQ("Falling", StateOf(3, 6));
    Frames(1);
    EXPECT_EQ("Resting 280 -520 -5 1 settled - - shown Piece3_6", Piece(3, 6));
}

TEST_F(MiniGameBoardTest, APieceFallingOntoAFallingOneStaysACellAboveIt)
{
    Single(3, 6, -1);
    // Both pieces start at the same height, so the gap of one cell must be there from the first
    // frame on.
    Single(3, 5, -1);
    Fall(3, 6, 6);
    Fall(3, 5, 5);
    // 33 frames include the one in which the lower piece lands, where the gap could most easily
    // slip.
    for (int frame = 0; frame < 33; frame++)
    {
        FrameOf(kFrame);
        ASSERT_EQ(80.0f, Y(3, 5) - Y(3, 6)) << "frame " << frame;
    }
    Frames(2);
    EXPECT_EQ("Resting", StateOf(3, 6));
    EXPECT_EQ("Resting", StateOf(3, 5));
    EXPECT_EQ(-440.0f, Y(3, 5));
}

TEST_F(MiniGameBoardTest, APauseFreezesAFallWhereItIsAndEndsASlideAtOnce)
{
    Single(3, 6, -1);
    Fall(3, 6, 6);
    Frames(10);
    const float before = Y(3, 6);
    Call("Pause", { &kOn });
    // Two seconds of frames, far longer than the whole fall, show that the paused time is not made
    // up afterwards.
    Frames(120);
    EXPECT_EQ(before, Y(3, 6));
    Call("Pause", { &kOff });
    Frames(1);
    EXPECT_NEAR(before - 1024.0f / 60.0f, Y(3, 6), 0.5f) << "on from the same height";
    Call("TimeOver", { &kOn });
    const float over = Y(3, 6);
    Frames(5);
    EXPECT_EQ(over, Y(3, 6)) << "time over holds falls too";
    Call("TimeOver", { &kOff });

    Reset(4, 100);
    Load("Checkerboard");
    int x = 2, y = 2, toX = 3, toY = 2;
    Call("Slide", { &x, &y, &toX, &toY });
    // Two frames are 0.033 s, a third of the slide.
    Frames(2);
    Call("Pause", { &kOn });
    Frames(120);
    EXPECT_EQ("Sliding", StateOf(2, 2));
    Call("Pause", { &kOff });
    Frames(1);
    // A slide goes by elapsed time, which runs on during the pause, whereas a fall adds a step per
    // frame. The piece stands at x = 280, the centre of column 3, but is still found under cell
    // (2, 2), as Slide moves it without swapping the cells.
    EXPECT_EQ("Idle 280 -200 -5", Piece(2, 2).substr(0, 16)) << "a pause past 0.1 s ends the slide in the next frame";
}

TEST_F(MiniGameBoardTest, FallingAgainOnlyRetargetsTheRunningFall)
{
    Single(3, 3, -1);
    Fall(3, 3, 3);
    Frames(5);
    // The first goal, row 3, lies 320 units down and would be reached in frame 19. With the new
    // goal the fall still lands in frame 33 counted from its start, so it neither starts over nor
    // runs twice as fast.
    Fall(3, 3, 6);
    for (int frame = 6; frame <= 33; frame++)
    {
        FrameOf(kFrame);
        ASSERT_EQ("Falling", StateOf(3, 3)) << "frame " << frame;
    }
    EXPECT_EQ(-520.0f, Y(3, 3));
    Frames(1);
    EXPECT_EQ("Resting", StateOf(3, 3));
}

TEST_F(MiniGameBoardTest, GrabReleasePulseAndVanishScaleThePiece)
{
    Load("Checkerboard");
    Xy("Grab", 1, 1);
    Frames(8);
    // The dash after the scale stands where settled would be: a held piece does not count as
    // settled.
    EXPECT_EQ("Resting 120 -120 -6 1.2 -", Piece(1, 1).substr(0, 25)) << "held: in front and grown";
    Xy("Release", 1, 1);
    Frames(8);
    EXPECT_EQ("Resting 120 -120 -5 1 settled", Piece(1, 1).substr(0, 29));

    int x = 1, y = 1;
    float shrunk = 0.7f;
    // A scale of 0.7 that no pulse set shows whether StopPulse touches a piece that is not
    // pulsing.
    Call("Shrink", { &x, &y, &shrunk });
    Xy("StopPulse", 1, 1);
    Frames(10);
    // The state, the position and the spaces take 20 characters, so the scale starts at index 20.
    EXPECT_EQ("0.7", Piece(1, 1).substr(20, 3)) << "no pulse, nothing to stop";
    Xy("Pulse", 1, 1);
    Frames(30);
    EXPECT_NE(std::string::npos, Piece(1, 1).find(" pulsing ")) << Piece(1, 1);
    Xy("StopPulse", 1, 1);
    Frames(8);
    EXPECT_EQ("Resting 120 -120 -5 1 settled - -", Piece(1, 1).substr(0, 33));

    int combo = 2;
    Call("Vanish", { &x, &y, &combo });
    // The effect appears at the piece's centre as soon as the vanish starts, not when it ends.
    EXPECT_EQ("120 -120 -20 level 0 under Board", Text("LastEffect"));
    Frames(24);
    EXPECT_EQ(std::string::npos, Piece(1, 1).find("vanished")) << "0.4 s of the 0.45";
    // 30 frames in all are 0.5 s, past the 0.45 s the vanish takes.
    Frames(6);
    EXPECT_EQ("Vanishing 120 -120 -5 0 - vanished", Piece(1, 1).substr(0, 34));
}

namespace
{
    // Background colours 3 to 5 in diagonal stripes: no line, no move among them.
    std::string Stripes(const std::vector<std::string>& rows)
    {
        std::string grid;
        // Rows or cells left out, and cells given as a dash, take the stripe colour 3 + (x + y) %
        // 3. Row 0 reads 3 4 5 3 4 5 3 and row 1 begins 4 5 3, so direct neighbours always differ.
        for (int y = 0; y < 7; y++)
        {
            std::stringstream cells(y < static_cast<int>(rows.size()) ? rows[y] : "");
            std::string line;
            for (int x = 0; x < 7; x++)
            {
                std::string cell;
                // Once the stream has run out every later read fails too, so a short row is filled
                // up to its end.
                if (!(cells >> cell) || cell == "-")
                    cell = std::to_string(3 + (x + y) % 3);
                line += (x > 0 ? " " : "") + cell;
            }
            grid += line + "\n";
        }
        return grid;
    }

    // Adds the pointer to the board tests: a touch position, a press and a tick that makes the
    // board look at them.
    class MiniGameBoardPlayTest : public MiniGameBoardTest
    {
    protected:
        static void Deal(const std::string& grid) { Call("Load", { String(grid) }); }
        static void Touch(int x, int y) { Xy("Touch", x, y); }
        static void Press(bool pressed) { Call("Press", { pressed ? &kOn : &kOff }); }
        // A press on one cell and a drag onto another, seen by the next tick.
        static void Drag(int fromX, int fromY, int toX, int toY)
        {
            // The touch must be on the first cell before the press, since the press takes the
            // piece under it. The second touch has no effect until the tick, and the press is
            // never let go.
            Touch(fromX, fromY);
            Press(true);
            Touch(toX, toY);
            Call("Tick");
        }
    };
}

TEST_F(MiniGameBoardPlayTest, OnlySettledPiecesAreHeldAndBlockedInputDropsThem)
{
    Load("Checkerboard");
    Touch(3, 2);
    ASSERT_EQ("280 -200", Text("TouchToBoard")) << "the touch camera brings the pointer back to the board";
    Xy("Unsettle", 1, 1);
    Touch(1, 1);
    Press(true);
    EXPECT_EQ("none", Text("Held")) << "a moving piece is not taken";
    Touch(2, 2);
    Press(true);
    EXPECT_EQ("2,2", Text("Held"));
    Frames(8);
    EXPECT_EQ("Resting 200 -200 -6 1.2", Piece(2, 2).substr(0, 23));
    Touch(4, 4);
    Press(true);
    EXPECT_EQ("4,4", Text("Held")) << "a second press takes the new piece";
    Call("Pause", { &kOn });
    // The pause alone does not drop the piece; the next tick sees it and lets go.
    Call("Tick");
    EXPECT_EQ("none", Text("Held"));
    Frames(8);
    EXPECT_EQ("Resting 360 -360 -5 1 settled", Piece(4, 4).substr(0, 29)) << "dropped when paused";
    Call("Pause", { &kOff });

    EXPECT_EQ("Resting 200 -200 -6 1.2 -", Piece(2, 2).substr(0, 25)) << "the first piece was left as it was";

    struct Case { int toX, toY; const char* what; };
    const std::string before = Text("Grid");
    for (const Case& c : { Case{ 6, 6, "diagonal" }, Case{ 5, 3, "two cells away" } })
    {
        Drag(5, 5, c.toX, c.toY);
        // A drag to a cell that is not a direct neighbour ends the hold as well, without a swap.
        EXPECT_EQ("none", Text("Held")) << c.what;
        Frames(12);
        EXPECT_EQ(before, Text("Grid")) << c.what << ": no swap";
        EXPECT_EQ("Resting 440 -440 -5 1 settled", Piece(5, 5).substr(0, 29)) << c.what;
    }
    Touch(5, 5);
    Press(true);
    Call("TimeOver", { &kOn });
    // Here the release itself drops the piece, with no tick in between.
    Press(false);
    EXPECT_EQ("none", Text("Held"));
    Call("TimeOver", { &kOff });
    Call("SetInput", { &kOff });
    Press(true);
    EXPECT_EQ("none", Text("Held")) << "input off";
    Call("SetInput", { &kOn });
    Press(true);
    // No tick follows here either: the application's pause drops the piece directly.
    Call("AppPause");
    EXPECT_EQ("none", Text("Held"));
}

TEST_F(MiniGameBoardPlayTest, ASwapWithoutALineSlidesBackOnce)
{
    Load("NoMoves");
    const std::string before = Text("Grid");
    Drag(2, 2, 3, 2);
    EXPECT_EQ("none", Text("Held"));
    // 0.15 s is past the first slide but not past the slide back, so the grid shows the swapped
    // pieces.
    Frames(9);
    EXPECT_NE(before, Text("Grid")) << "swapped: 0.1 s of slide";
    Frames(20);
    EXPECT_EQ(before, Text("Grid")) << "and back after 0.1 s more";
    Frames(20);
    EXPECT_EQ(before, Text("Grid")) << "the swap back never swaps back";
    EXPECT_TRUE(Flag("AllSettled")) << Text("States");
    EXPECT_EQ(0, Int("Combo")) << "no match, no combo";
    EXPECT_EQ(0, Int("Score"));
}

TEST_F(MiniGameBoardPlayTest, ASwapLiningUpBothPiecesClearsTwoGroupsAsAChain)
{
    // Swapping (2, 0) with (2, 1) turns the rows into 1 1 1 and 2 2 2, two matches from one move.
    Deal(Stripes({ "1 1 2", "2 2 1" }));
    float time = 50;
    Call("SetTime", { &time });
    const std::string before = Text("Grid");
    Drag(2, 0, 2, 1);
    Frames(14);
    EXPECT_EQ(2, Int("Combo"));
    EXPECT_EQ("2 Combo@-10", Text("Popups")) << "one popup, for the chain";
    // The second match is 3 * 2 = 6, which falls just short of 6 and counts as 5, as the first
    // counts as 2 instead of 3.
    EXPECT_EQ(2 + 5, Int("Score")) << "3 at combo 1, then 3 at combo 2";
    EXPECT_EQ(60.0f, *static_cast<float*>(mono_object_unbox(Call("TimeLeft")))) << "each match buys 5 s";
    EXPECT_EQ("0 3 3 0 0 0 bonus 0/0", Text("Counts"));
    EXPECT_EQ(2, Int("Reactions"));
    EXPECT_TRUE(Flag("MatchHappened"));
    const std::string states = Text("States");
    // A row of the states is seven letters and a line break, so row y starts at y * 8 and column 3
    // is three further on.
    for (int y = 0; y < 7; y++)
        EXPECT_EQ("RRRR", states.substr(y * 8 + 3, 4)) << "only columns 0 to 2 move\n" << states;
    Frames(150);
    EXPECT_TRUE(Flag("AllSettled")) << Text("States");
    const std::string after = Text("Grid");
    // A row of the grid is seven digits, six spaces and a line break, 14 characters, so column 3
    // starts at offset 6 and the last four columns take 7.
    for (int y = 0; y < 7; y++)
        EXPECT_EQ(before.substr(y * 14 + 6, 7), after.substr(y * 14 + 6, 7)) << "columns 3 to 6 keep their pieces, row " << y;
}

TEST_F(MiniGameBoardPlayTest, ASwapOnACalmBoardStartsTheComboAtOne)
{
    Deal(Stripes({ "1 1 2", "- - 1" }));
    // A combo left over from before must not go on: at 6 the match would score 17 and show a
    // popup, instead of 2 and none.
    int combo = 5;
    Call("SetCombo", { &combo });
    Drag(2, 0, 2, 1);
    Frames(14);
    EXPECT_EQ(1, Int("Combo"));
    EXPECT_EQ("", Text("Popups"));
    EXPECT_EQ(2, Int("Score"));
}

TEST_F(MiniGameBoardPlayTest, EmptyingOutStopsAChainAndDropsEveryPieceBelowTheBoard)
{
    Deal(Stripes({ "1 1 2", "2 2 1" }));
    Drag(2, 0, 2, 1);
    Frames(14);
    const int score = Int("Score");
    Call("EmptyOut");
    EXPECT_TRUE(Flag("EmptyingOut"));
    Frames(120);
    EXPECT_FALSE(Flag("EmptyingOut"));
    EXPECT_EQ(score, Int("Score")) << "no further clears";
    // Column 6 lies away from the cleared cells, so its pieces are the dealt ones and each must
    // have moved by exactly seven rows.
    int column = 6;
    EXPECT_EQ("Resting@7s Resting@8s Resting@9s Resting@10s Resting@11s Resting@12s Resting@13s", Text("Column", { &column }))
        << "each piece seven rows down, still in its cell";
}

TEST_F(MiniGameBoardPlayTest, TheColourClearTakesEveryPieceOfOneColourAndScoresAsThree)
{
    Load("Checkerboard");
    // With ten bonus pieces already counted, the refill deals none, which makes the census at the
    // end certain.
    int bonusCap = 10;
    Call("SetBonusSpawned", { &bonusCap });
    ASSERT_TRUE(Flag("ClearColour"));
    const std::string states = Text("States");
    const size_t vanishing = Count(states, "v");
    // A checkerboard of 49 cells has 25 of one colour and 24 of the other, and either may be the
    // one drawn.
    EXPECT_TRUE(vanishing == 25 || vanishing == 24) << states;
    const std::string counts = Text("Counts");
    EXPECT_TRUE(counts == "25 0 0 0 0 0 bonus 0/10" || counts == "0 24 0 0 0 0 bonus 0/10") << counts;
    EXPECT_EQ(2, Int("Score")) << "three pieces at combo 1";
    EXPECT_EQ(1, Int("Combo"));
    EXPECT_FALSE(Flag("MatchHappened"));
    EXPECT_EQ(0, Int("Reactions"));
    Frames(90);
    EXPECT_EQ("b:0 0 0 0 0 0 t:49 0 0 0 0", Text("Census")) << "ten bonus pieces dealt in the stage: no more";

    Reset(4, 100);
    std::string inert;
    // Nothing but inert pieces leaves no colour to draw, so the call must report false and change
    // nothing.
    for (int y = 0; y < 7; y++)
        inert += "x1 x2 x3 x1 x2 x3 x1\n";
    Call("Load", { String(inert) });
    const std::string before = Text("Grid");
    EXPECT_FALSE(Flag("ClearColour"));
    EXPECT_EQ(before, Text("Grid"));
    EXPECT_EQ(0, Int("Score"));
}

TEST_F(MiniGameBoardPlayTest, TheEffectIsBigFromAChainOfSixAndGoesBackToItsPool)
{
    struct Case { int combo; const char* level; };
    // 5 and 6 are the two sides of the limit between the small and the big effect.
    for (const Case& c : { Case{ 5, "level 0" }, Case{ 6, "level 1" } })
    {
        float x = 40, y = -40;
        int combo = c.combo;
        Call("Effect", { &x, &y, &combo });
        EXPECT_NE(std::string::npos, Text("LastEffect").find(c.level)) << c.combo;
    }
    EXPECT_EQ("98 False 47 False 0", Text("Pools"));
    Frames(2);
    EXPECT_EQ("98 False 49 False 0", Text("Pools")) << "without a clip of its own an effect shows one frame";
}

TEST_F(MiniGameBoardPlayTest, AComboPopupWithoutAnimationsRisesThirtyUnitsAndGoes)
{
    Deal(Stripes({ "1 1 2", "2 2 1" }));
    Drag(2, 0, 2, 1);
    // Runs only until the popup appears, so that its rise is measured from the beginning.
    for (int frame = 0; frame < 20 && Int("PopupCount") == 0; frame++)
        FrameOf(kFrame);
    ASSERT_EQ(1, Int("PopupCount"));
    // Frozen vanishes refill nothing, so no later chain adds a popup; the popup's rise goes on.
    Call("Pause", { &kOn });
    int first = 0;
    auto popupY = [&]() { return *static_cast<float*>(mono_object_unbox(Call("PopupY", { &first }))); };
    const float start = popupY();
    Frames(30);
    // Half a second gives half the rise, as the 30 units take one second.
    EXPECT_NEAR(start + 15.0f, popupY(), 0.6f);
    // Counts on from the 30 frames already run, so the total is the popup's whole life, 60 frames
    // give or take one. The limit of 70 ends the loop if it never goes.
    int frames = 30;
    while (Int("PopupCount") > 0 && frames < 70)
    {
        FrameOf(kFrame);
        frames++;
    }
    EXPECT_LE(frames, 61);
    EXPECT_GE(frames, 59);
}

TEST_F(MiniGameBoardPlayTest, ChainsOfTheRefillRaiseTheComboAndShowItsPopups)
{
    // Two colours in play: with this seed each of the first three refills lines up again.
    Reset(2, 100, 24);
    // Column 0 holds 2 1 1 in its lowest three rows, and the swap brings the 1 from column 1 to
    // complete it.
    Deal(Stripes({ "", "", "", "", "2 1", "1", "1" }));
    Drag(0, 4, 1, 4);
    std::string combos, popups;
    // -1 is no possible combo, so the 0 before the first match is recorded too.
    int lastCombo = -1, lastPopups = 0;
    for (int frame = 0; frame < 200 && lastCombo < 4; frame++)
    {
        FrameOf(kFrame);
        const int combo = Int("Combo");
        if (combo != lastCombo)
            combos += std::to_string(combo) + " ";
        lastCombo = combo;
        const int count = Int("PopupCount");
        // Only a rise in the number is a new popup; when one goes, the number is just taken over
        // for the next comparison.
        if (count > lastPopups)
            popups += Text("LastPopup") + ", ";
        lastPopups = count;
    }
    EXPECT_EQ("0 1 2 3 4 ", combos) << "the swap's match at 1, each chain one more";
    EXPECT_EQ("2 Combo, 3 Combo, 4 Combo, ", popups);
    // Ends the chain, which with two colours could go on after the last check.
    Call("EmptyOut");
}

TEST_F(MiniGameBoardPlayTest, AClearEffectPlaysItsClipByTheComboAndStaysWhileItPlays)
{
    // The clips are switched on only around the reset that wakes the board, so this board gets
    // effects with clips and later ones do not.
    Call("WithClips", { &kOn });
    Reset(4, 100);
    Call("WithClips", { &kOff });
    float x = 40, y = -40;
    int five = 5, six = 6;
    Call("Effect", { &x, &y, &five });
    EXPECT_EQ("ClearNormal 0", Text("Playing"));
    Call("Effect", { &x, &y, &six });
    EXPECT_EQ("ClearNormal 0, ClearBig 0", Text("Playing"));
    Frames(3);
    // Effects without clips are back in their pool within two frames; these two are still out
    // after three.
    EXPECT_EQ("98 False 47 False 0", Text("Pools")) << "a playing effect stays on the board";
}
