// The character animation table, hosted: models of clip children made by the probe
// (Tests/Managed/Plugins/CharaAnimeProbe.cs), handed over by a model loader the case answers.
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include "Game/Town/TownCharacterTest.h"

namespace chara_anime_tests
{
    // These are variables and not literals because arguments reach the managed side by address.
    MonoBoolean kShow = 1;
    MonoBoolean kHide = 0;

    class CharaAnimeTest : public TownCharacterTest
    {
    protected:
        CharaAnimeTest() : TownCharacterTest("CharaAnimeProbe") {}

        // The template has to be set before the answer, which hands over a model made from it. The
        // numbers in rows are the clips the model has, and kind chooses how they are built; an
        // empty kind gives the plain ones.
        static void Loaded(const char* rows, const char* kind = "")
        {
            Call("Template", { String(rows), String(kind) });
            int id = 0x600100;
            Call("Load", { &id });
            Call("Answer", { String("model") });
        }
        static void Change(int row) { Call("Change", { &row }); }
        static std::string Shown() { return Text("Shown"); }
    };
}

using namespace chara_anime_tests;

TEST_F(CharaAnimeTest, EveryRowShowsItsClipLoopingOrOnceAndOutsideNumbersPlayTheStartPose)
{
    Loaded("0 1 2 3 4 5 6 7 8 9 10 11 12 13");
    EXPECT_EQ("600100.asset", Text("Asked"));
    EXPECT_EQ(2, Int("Current")) << "a loaded model starts in the start pose";
    EXPECT_EQ(1, Int("LoadedCalls"));
    // Counting down from 13 makes each change a real one: the model starts in row 2, and asking
    // for the current row again does nothing. The number behind the colon is the wrap mode, 2 for
    // looping in rows 0 to 7 and 1 for playing once from row 8 on.
    for (int row = 13; row >= 0; row--)
    {
        Change(row);
        std::ostringstream expected;
        expected << "clip" << (row < 10 ? "0" : "") << row << ":" << (row < 8 ? 2 : 1);
        EXPECT_EQ(expected.str(), Shown()) << "row " << row;
    }
    for (int outside : { -1, 14, 99 })
    {
        Change(outside);
        EXPECT_EQ("clip02:2", Shown()) << "number " << outside;
    }
}

TEST_F(CharaAnimeTest, MissingClipsFallBackOnTheRowsDefaults)
{
    Loaded("2 3 6 7");
    // The position in this table is the row asked for. Rows 4 and 5 fall back on 6 and 7, while
    // the other missing rows fall back on 2 when even and 3 when odd.
    const char* expected[] = { "clip02", "clip03", "clip02", "clip03", "clip06", "clip07", "clip06", "clip07",
                               "clip02", "clip03", "clip02", "clip03", "clip02", "clip03" };
    for (int row = 13; row >= 0; row--)
    {
        Change(row);
        EXPECT_EQ(std::string(expected[row]) + ":2", Shown()) << "row " << row << ": the clip's own row decides its wrap mode";
    }
}

TEST_F(CharaAnimeTest, AModelWithoutTheDefaultClipShowsNothingForThatRow)
{
    Loaded("0 2");
    Change(0);
    EXPECT_EQ("clip00:2", Shown());
    // Row 4 falls back on clip 6, which this model lacks. The search ends there and doesn't go on
    // to clip 2, though the model has it; the number is kept all the same.
    Change(4);
    EXPECT_EQ("", Shown());
    EXPECT_FALSE(Flag("HasCurrentAnimation"));
    EXPECT_EQ(4, Int("Current"));
}

TEST_F(CharaAnimeTest, TheCurrentNumberDoesNotRestartAndHidingKeepsIt)
{
    Loaded("2 3 9");
    Change(9);
    EXPECT_EQ("clip09:1", Shown());
    // This is a position in the model and not a row: index 2 is the third clip, clip09, the one
    // showing.
    int clip = 2;
    Call("Hide", { &clip });
    Change(9);
    EXPECT_EQ("", Shown()) << "the one-shot clip was shown again";
    Call("Visible", { &kShow });
    EXPECT_EQ("clip09:1", Shown());
    Call("Visible", { &kHide });
    EXPECT_EQ("", Shown());
    EXPECT_EQ(9, Int("Current"));
    // The change made while hidden is remembered, so showing the character again brings clip 3 and
    // not clip 9.
    Change(3);
    EXPECT_EQ("", Shown()) << "nothing shows while hidden";
    Call("Visible", { &kShow });
    EXPECT_EQ("clip03:2", Shown());
}

TEST_F(CharaAnimeTest, CandidatesAreChosenUniformly)
{
    // With even odds each name gets about 500 of 1000 picks, with a standard deviation near 16.
    // The bound of 420 lies about five deviations away, so chance alone will hardly ever fail the
    // test.
    int picks = 1000;
    std::istringstream counts(Text("PickTwo", { &picks }));
    int a = 0, b = 0;
    std::string fallback;
    counts >> a >> b >> fallback;
    EXPECT_EQ(1000, a + b);
    EXPECT_GT(a, 420);
    EXPECT_GT(b, 420);
    EXPECT_EQ("d", fallback) << "no candidate present gives the default name";
}

TEST_F(CharaAnimeTest, FlipBookClipsTurnAndGiveTheBodyWhileSkinnedOnesTakeTheLayer)
{
    Loaded("2 3", "flip");
    EXPECT_FALSE(Flag("UsesSorterLayer"));
    EXPECT_EQ("180/-1 180/-1", Text("Clips"));
    EXPECT_EQ("-60 0 60 200", Text("BodyRect"));

    // Without the reset the flip-book model would still be there and its body rectangle could be
    // read in place of the skinned model's empty one.
    Call("Reset");
    Loaded("2 3", "skin");
    EXPECT_TRUE(Flag("UsesSorterLayer"));
    EXPECT_EQ("180/9 180/9", Text("Clips")) << "the sorters turn their own clips";
    EXPECT_EQ("0 0 0 0", Text("BodyRect"));
}

TEST_F(CharaAnimeTest, FailedLateAndWrongLoadsBindNothing)
{
    Call("Template", { String("2 3"), String("") });
    int id = 0x600100;
    for (const char* how : { "failed", "empty", "texture" })
    {
        Call("Load", { &id });
        Call("Answer", { String(how) });
        EXPECT_FALSE(Flag("HasModel")) << how;
        EXPECT_EQ(0, Int("LoadedCalls")) << how;
    }
    // The component is destroyed between the request and its answer, so the callback runs on
    // something already gone and must leave without binding.
    Call("Load", { &id });
    Call("DestroyAnime");
    Call("Answer", { String("model") });
    EXPECT_FALSE(Flag("HasModel")) << "a model arriving after the component went";
    EXPECT_EQ(0, Int("LoadedCalls"));
}
