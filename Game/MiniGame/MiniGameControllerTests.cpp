// One play of the mini game, hosted: the game scene built by the play probe, its controller's
// states run by name on frames of 1/60 s with the engine's seed fixed, the items, the time up
// with its continue offer, and the HUD.
#include <cmath>
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameProbeTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;
    const double kFrameSeconds = 1.0 / 60.0;

    // Hosts a managed probe whose methods run by name through Call, Text, Int and Flag. Value
    // arguments go in as addresses, so the helpers take them by value and pass the addresses of
    // their copies, which live until the call returns. A case sets its rows before it builds the
    // scene, then steps frames and reads the state back.
    class MiniGamePlayTest : public GameProbeTest
    {
    protected:
        MiniGamePlayTest() : GameProbeTest("MiniGamePlayProbe") {}

        void SetUp() override
        {
            GameProbeTest::SetUp();
            // A skip or fatal failure in the base SetUp does not stop this function by itself;
            // without the return the next line would call a probe that may not be there.
            if (IsSkipped() || HasFatalFailure())
                return;
            Rows(0, 5, 2);
        }
        void TearDown() override
        {
            // gtest runs TearDown even when SetUp skipped or failed, so the probe can be missing
            // here. Drop goes first, while the probe can still be called.
            if (GameProbes() != nullptr)
                Call("Drop");
            GameProbeTest::TearDown();
        }

        static void Rows(int drain, int quota, int stages) { Call("Rows", { &drain, &quota, &stages }); }
        static void Build(const char* missing = "")
        {
            int seed = 7;
            Call("Build", { &seed, String(missing) });
        }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                FrameOf(kFrameSeconds);
        }
        // Frames until the controller is in the state; how many, or -1 past the limit.
        int Until(const std::string& state, int limit = 600)
        {
            // The state is read before a frame is run, so 0 means it already held. It is looked at
            // limit + 1 times, the last after limit frames: 600 frames are 10 s.
            for (int n = 0; n <= limit; n++)
            {
                if (Text("State") == state)
                    return n;
                FrameOf(kFrameSeconds);
            }
            return -1;
        }
        // Must return void, because ASSERT_GE leaves the function with a bare return. That ends
        // Play but not the case that called it.
        void Play()
        {
            Build();
            ASSERT_GE(Until("Play"), 0) << Text("State");
        }
        static float Float(const char* method) { return *static_cast<float*>(mono_object_unbox(Call(method))); }
        static void Use(const char* item) { Call("Use", { String(item) }); }
        static void Stocks(int colourClear, int refresh, int timePlus) { Call("Stocks", { &colourClear, &refresh, &timePlus }); }
    };
}

TEST_F(MiniGamePlayTest, AGameStartsReadyDropsTheBoardInAndPlays)
{
    Build();
    Frame();
    EXPECT_EQ("Ready", Text("State"));
    EXPECT_EQ(4, Int("Hints")) << "4 at the start, one more for stage 1, kept to 4";
    EXPECT_FALSE(Flag("InputOn"));
    Frames(55);
    EXPECT_EQ("", Text("Dialogs")) << "a second before the drop";
    int caption = -1;
    for (int n = 0; n < 300 && caption < 0; n++)
    {
        FrameOf(kFrameSeconds);
        if (Text("Captions") == "MiniGameReady")
            caption = n;
    }
    ASSERT_GE(caption, 0) << "the ready caption";
    EXPECT_EQ("Caption@-100", Text("Dialogs"));
    EXPECT_TRUE(Flag("AllSettled")) << "the board has landed";
    const int play = Until("Play");
    // One second is 60 frames at 1/60 s; the two frames either side allow for the frame on which a
    // change is noticed.
    EXPECT_GE(play, 58) << "the caption shows for a second";
    EXPECT_LE(play, 62);
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_TRUE(Flag("BoardInput"));
    EXPECT_FALSE(Flag("HowToPlaySeen")) << "no free-play record: no pages";
}

TEST_F(MiniGamePlayTest, AFreePlayShowsTheHowToPlayPagesOnce)
{
    Build();
    Call("FreePlay", { &kYes });
    ASSERT_GE(Until("Play", 900), 0);
    EXPECT_TRUE(Flag("HowToPlaySeen"));
}

TEST_F(MiniGamePlayTest, TimeDrainsAtTheStageRateUntilTheQuotaIsMetAndTheStageClears)
{
    Rows(2, 5, 3);
    Play();
    const float start = Float("TimeLeft");
    Frames(60);
    // At a drain of 2 one second of frames takes 2 s off the clock. The tolerance of 0.05 covers
    // one frame more or less, which is 2/60 or about 0.033 s.
    EXPECT_NEAR(start - 2.0f, Float("TimeLeft"), 0.05f);
    // Starting from 2 keeps the hint for the new stage visible: 2 + 1 = 3, while from 4 the cap
    // would hide it.
    int hints = 2;
    Call("SetHints", { &hints });
    for (int colour = 0; colour < 4; colour++)
    {
        int five = 5;
        Call("AddClears", { &colour, &five });
    }
    const float met = Float("TimeLeft");
    float second = 1.0f;
    Call("Tick", { &second });
    EXPECT_EQ(met, Float("TimeLeft")) << "no drain while the quota is met";
    Frame();
    EXPECT_EQ("StageClear", Text("State"));
    EXPECT_EQ(2, Int("Stage"));
    EXPECT_EQ(3, Int("Hints"));
    EXPECT_EQ(45.0f, Float("TimeLeft")) << "90 s at 50 %";
    ASSERT_GE(Until("Play"), 0);
    EXPECT_TRUE(Flag("AllSettled"));
    EXPECT_EQ(std::string::npos, Text("Grid").find('~'));
}

TEST_F(MiniGamePlayTest, ABoardWithoutMovesIsReshuffled)
{
    Play();
    std::string stuck;
    // Colour (x + y) % 3 makes rows such as 0 1 2 0 1 2 0 and 1 2 0 1 2 0 1. Equal colours touch
    // at corners alone, and swapping two neighbours brings at most two in a line, so no swap makes
    // a line of three.
    for (int y = 0; y < 7; y++)
    {
        for (int x = 0; x < 7; x++)
            stuck += std::to_string((x + y) % 3) + (x < 6 ? " " : "\n");
    }
    Call("Deal", { String(stuck) });
    Frame();
    EXPECT_EQ("Reshuffle", Text("State"));
    ASSERT_GE(Until("Play"), 0);
    EXPECT_FALSE(Flag("NoMoves"));
    EXPECT_TRUE(Flag("AllSettled"));
}

TEST_F(MiniGamePlayTest, TheRefreshItemRebuildsOnTheNextFrameAndPlayGoesOn)
{
    Play();
    Stocks(0, 1, 0);
    int combo = 3;
    Call("SetCombo", { &combo });
    Use("refresh");
    EXPECT_EQ("stocks 0 0 0 uses 0 1 0", Text("Items"));
    EXPECT_EQ(0, Int("Combo"));
    EXPECT_TRUE(Flag("RefreshRequested"));
    Use("refresh");
    EXPECT_EQ("stocks 0 0 0 uses 0 1 0", Text("Items")) << "none left, one pending";
    Frame();
    EXPECT_EQ("Refresh", Text("State"));
    ASSERT_GE(Until("Play"), 0);
    EXPECT_FALSE(Flag("RefreshRequested"));
    Frames(5);
    EXPECT_EQ("Play", Text("State")) << "the request was used once";
}

TEST_F(MiniGamePlayTest, ItemsNeedTheirStockAndDoNothingWhilePaused)
{
    Play();
    Stocks(0, 0, 1);
    int none = 0;
    Call("SetHints", { &none });
    Use("hint");
    EXPECT_EQ(0, Int("Pulsing"));
    int two = 2;
    Call("SetHints", { &two });
    Use("hint");
    EXPECT_GT(Int("Pulsing"), 0);
    EXPECT_EQ(1, Int("Hints"));

    // While paused, the time stock stays 1, its use count 0 and the hints 1. The same use of the
    // time item after the pause goes through, so it was the pause that held it back.
    Call("Pause", { &kYes });
    Use("time");
    Use("hint");
    EXPECT_EQ("stocks 0 0 1 uses 0 0 0", Text("Items"));
    EXPECT_EQ(1, Int("Hints"));
    Call("Pause", { &kNo });
    Use("time");
    EXPECT_EQ(90.0f, Float("TimeLeft")) << "full time stays full";
    EXPECT_EQ("stocks 0 0 0 uses 0 0 1", Text("Items")) << "and the item is used";

    EXPECT_EQ("0 0 -200 2424833 2424834 2424835 2424832", Text("Shop"));
    Use("pause");
    EXPECT_TRUE(Flag("Paused"));
    EXPECT_NE(std::string::npos, Text("Dialogs").find("PauseMenu@-100"));
    Call("Tap", { String("menu"), &kNo });
    EXPECT_FALSE(Flag("Paused"));
    EXPECT_TRUE(Flag("InputOn"));
}

TEST_F(MiniGamePlayTest, AContinueAtTimeUpKeepsScoreAndStageAndStartsAgain)
{
    // A drain of 60 empties 90 s in 1.5 s, about 90 frames, so the time up comes within the 200
    // frames allowed.
    Rows(60, 5, 2);
    Play();
    int score = 300;
    Call("SetScore", { &score });
    ASSERT_GE(Until("TimeUp", 200), 0);
    // 70 frames are about 1.2 s into the time up, and the 300 after them bring it to about 6.2 s,
    // past the 5 s at which the offer opens.
    Frames(70);
    EXPECT_GT(Int("Pulsing"), 0) << "the moves left pulse";
    EXPECT_EQ(std::string::npos, Text("Dialogs").find("Continue")) << "not before 5 s";
    Frames(300);
    ASSERT_NE(std::string::npos, Text("Dialogs").find("Continue@-100"));
    Call("Tap", { String("continue"), &kYes });
    ASSERT_GE(Until("Ready", 200), 0);
    EXPECT_EQ(90.0f, Float("TimeLeft"));
    EXPECT_EQ(4, Int("Hints"));
    EXPECT_EQ(300, Int("Score"));
    EXPECT_EQ(1, Int("Stage"));
}

TEST_F(MiniGamePlayTest, DecliningEndsWithOneOfFourTextsAndLeavesForTheResult)
{
    Rows(60, 5, 2);
    Play();
    ASSERT_GE(Until("TimeUp", 200), 0);
    Frames(380);
    Call("Tap", { String("continue"), &kNo });
    Frames(2);
    // "MiniGameGameOver" is 16 characters long, so index 16 holds the number of the text, 0 to 3,
    // and the rest starts at 17.
    const std::string message = Text("MessageText");
    EXPECT_EQ(0u, message.find("MiniGameGameOver")) << message;
    EXPECT_NE(std::string::npos, std::string("0123").find(message.substr(16, 1))) << message;
    EXPECT_EQ(" stays", message.substr(17));
    EXPECT_EQ("", Text("Changes"));
    Call("Tap", { String("message"), &kNo });
    Frames(45);
    EXPECT_EQ("MiniGameResult", Text("Changes")) << "after the 0.5 s fade";
}

TEST_F(MiniGamePlayTest, TheTopRankGetsItsMessageWithoutHintOrContinue)
{
    Rows(60, 5, 2);
    Call("Ranks", { String("0:7") });
    Play();
    ASSERT_GE(Until("TimeUp", 200), 0);
    Frames(70);
    EXPECT_EQ(0, Int("Pulsing"));
    EXPECT_EQ("MiniGameTopRank stays", Text("MessageText"));
    Frames(400);
    EXPECT_EQ(std::string::npos, Text("Dialogs").find("Continue"));
}

TEST_F(MiniGamePlayTest, AMissingContinueOfferCountsAsDeclinedAndIsLoggedOnce)
{
    Rows(60, 5, 2);
    ConsoleCapture console;
    Build("continue");
    ASSERT_GE(Until("TimeUp", 600), 0);
    Frames(380);
    EXPECT_EQ(0u, Text("MessageText").find("MiniGameGameOver")) << Text("MessageText");
    const std::string text = console.Text();
    size_t lines = 0;
    for (size_t at = text.find("no prefab for continue offer"); at != std::string::npos; at = text.find("no prefab for continue offer", at + 1))
        lines++;
    EXPECT_EQ(1u, lines);
}

TEST_F(MiniGamePlayTest, TheHudCountsTheScoreUpAndShowsTheRank)
{
    Play();
    int target = 100;
    Call("HudScore", { &target });
    std::string shown;
    // In a frame the shown score closes 40 % of the gap, cut to a whole number: 0 + 40 = 40, then
    // 60 gives 24 and 64, then 36 gives 14 and 78, then 22 gives 8 and 86.
    for (int n = 0; n < 6; n++)
    {
        Frame();
        const std::string hud = Text("Hud");
        shown += hud.substr(6, hud.find(' ', 6) - 6) + " ";
    }
    EXPECT_EQ("40 64 78 86 91 94 ", shown);
    Frames(20);
    EXPECT_EQ(0u, Text("Hud").find("score 100 "));
    // 40 % of 1 or 2 cuts to 0, so a gap this small must be closed in one go or the count would
    // not arrive.
    for (int gap : { 1, 2 })
    {
        target += gap;
        Call("HudScore", { &target });
        Frame();
        EXPECT_EQ(0u, Text("Hud").find("score " + std::to_string(target) + " ")) << "a gap of " << gap << " at once";
    }
    struct Case { int score; const char* hud; };
    for (const Case& c : { Case{ 150, "score 150 letter rank_D badge rank_badge gauge 0.056" },
             Case{ 1500, "score 1500 letter rank_C badge rank_badge gauge 0.125" },
             Case{ 6000, "score 6000 letter rank_letter_top badge rank_badge_top gauge 1" } })
    {
        int score = c.score;
        Call("HudScore", { &score });
        Frames(30);
        EXPECT_EQ(c.hud, Text("Hud"));
    }
}

TEST_F(MiniGamePlayTest, WithoutRankRowsOrInfoTheHudShowsNoLetterAndAnEmptyGauge)
{
    for (const char* missing : { "ranks", "info" })
    {
        Rows(0, 5, 2);
        if (std::string(missing) == "ranks")
            Call("Ranks", { String("") });
        else
            Call("NoInfo");
        Build();
        Frame();
        int score = 2000;
        Call("HudScore", { &score });
        Frames(30);
        EXPECT_EQ("score 2000 letter  badge rank_badge gauge 0", Text("Hud")) << missing;
    }
}

TEST_F(MiniGamePlayTest, GoalCountersCapAt99AndThoseOutOfPlayStayHidden)
{
    Play();
    EXPECT_EQ("0/5 0/5 0/5 0/5 off off", Text("Goals"));
    EXPECT_EQ("stage Stage 1 hints 4 items 0 0 0", Text("Labels"));
    // Colours 0 to 3 are in play at stage 1. 150 clears show as 99, the 3 of colour 1 stay short
    // of 5, and colour 5, out of play, stays "off" although clears were added to it.
    int colour = 0, many = 150, few = 3, hidden = 5;
    Call("AddClears", { &colour, &many });
    colour = 1;
    Call("AddClears", { &colour, &few });
    Call("AddClears", { &hidden, &few });
    Call("HudGoals");
    Frame();
    EXPECT_EQ("99/5! 3/5 0/5 0/5 off off", Text("Goals"));
}

TEST_F(MiniGamePlayTest, TheTimeBarWarnsBelowItsThresholdAndTheClockSpeedsUp)
{
    Play();
    // The bar shows only what the case sets, not the play's own draining time.
    Call("HudAlone");
    struct Case { float time; const char* bar; };
    // The fill is the time over 90 s: 22.5 / 90 = 0.25. From there to 0 the second number runs
    // from -100 to -200 while the third rises from 0 to 1 and the fourth falls from 1 to 0, so
    // 11.25 s lies halfway on these three.
    for (const Case& c : { Case{ 45.0f, "0.5 0 0 1 0" }, Case{ 22.5f, "0.25 -100 0 1 0" }, Case{ 11.25f, "0.125 -150 0.5 0.5 0" },
             Case{ 0.0f, "0 -200 1 0 0" } })
    {
        float t = c.time;
        Call("HudTime", { &t });
        EXPECT_EQ(c.bar, Text("TimeBar")) << c.time;
    }
    float full = 90.0f;
    Call("HudTime", { &full });
    // The angle falls as the clock turns. Adding 360 before fmod keeps the result positive across
    // the wrap: from 2 to 356 gives 2 - 356 + 360 = 6.
    auto turned = [&](int frames) {
        const float before = Float("ClockAngle");
        Frames(frames);
        return std::fmod(before - Float("ClockAngle") + 360.0f, 360.0f);
    };
    EXPECT_NEAR(6.0f, turned(60), 0.05f) << "a turn a minute with full time";
    float empty = 0.0f;
    Call("HudTime", { &empty });
    EXPECT_NEAR(96.0f, turned(60), 0.5f) << "sixteen times that with the bar empty";
}

TEST_F(MiniGamePlayTest, AScriptedPlaySwapsChainsClearsAStageAndRunsOutOfTime)
{
    Rows(30, 3, 2);
    Play();
    // Over diagonal stripes of colours 3 to 5: one swap lines up the 1s of row 0 and the 2s of row 1.
    std::string grid = "1 1 2 3 4 5 3\n2 2 1 4 5 3 4\n";
    for (int y = 2; y < 7; y++)
    {
        for (int x = 0; x < 7; x++)
            grid += std::to_string(3 + (x + y) % 3) + (x < 6 ? " " : "\n");
    }
    Call("Deal", { String(grid) });
    // Swapping column 2 of rows 0 and 1 turns "1 1 2" into "1 1 1" and "2 2 1" into "2 2 2". The
    // drag is a press on the upper cell followed by a touch over the lower one, and the swap needs
    // no release.
    int x = 2, top = 0, below = 1;
    Call("Touch", { &x, &top });
    Call("Press", { &kYes });
    // Cells are 80 apart with their centres at half a cell: 2 x 80 + 40 = 200 across, -40 for row
    // 0 and -120 for row 1.
    EXPECT_EQ("2,0 at 200 -40", Text("Held"));
    Call("Touch", { &x, &below });
    Frame();
    EXPECT_EQ("none at 200 -120", Text("Held")) << "the drag swapped";
    Frames(19);
    EXPECT_EQ("Play", Text("State")) << "no other move on the board, but one under way: no reshuffle";
    EXPECT_EQ(2, Int("Combo")) << "the second line counts as a chain";
    EXPECT_EQ(7, Int("Score"));
    Frames(30);
    // Counted once the pieces vanished; refills may chain on, so only the reached marks are sure.
    std::stringstream goals(Text("Goals"));
    std::string goal[6];
    for (std::string& g : goal)
        goals >> g;
    EXPECT_EQ('!', goal[1].back()) << Text("Goals");
    EXPECT_EQ('!', goal[2].back()) << Text("Goals");
    EXPECT_EQ("off", goal[5]);
    // The swap met the quota of 3 for colours 1 and 2; filling 0 and 3 by hand completes the four
    // and clears the stage.
    for (int colour : { 0, 3 })
    {
        int three = 3;
        Call("AddClears", { &colour, &three });
    }
    ASSERT_GE(Until("StageClear", 200), 0);
    ASSERT_GE(Until("Play", 400), 0);
    EXPECT_EQ(2, Int("Stage"));
    EXPECT_EQ("0/3 0/3 0/3 0/3 off off", Text("Goals"));
    ASSERT_GE(Until("TimeUp", 600), 0) << "45 s at 30 a second";
    EXPECT_GE(Int("Score"), 7) << "the stage clear keeps the score";
}

// A stage row whose drain is 0 or less drains one second a second, so the play still ends.
TEST_F(MiniGamePlayTest, ADrainOfZeroOrLessStillRunsTheTimeOut)
{
    for (int drain : { 0, -4 })
    {
        SCOPED_TRACE(drain);
        Rows(drain, 5, 2);
        Play();
        const float start = Float("TimeLeft");
        Frames(60);
        EXPECT_NEAR(start - 1.0f, Float("TimeLeft"), 0.05f);
        // Half a second at one second a second is 30 frames, so 60 are enough and the case need
        // not wait out the 90 s.
        float left = 0.5f;
        Call("SetTime", { &left });
        EXPECT_GE(Until("TimeUp", 60), 0) << Text("State");
        Call("Drop");
    }
}
