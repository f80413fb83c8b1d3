// Sprite atlases (lookups, pixel size, replacement chains, coordinate modes, refreshing their
// users) and sprite widgets (lazy names with the first sprite as fallback, texture coordinates,
// the quad, pivots with margins, pixel snapping), the toolkit's sprite factory, and a steady
// frame of many sprites allocating nothing.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class UISpriteTest : public UISpriteProbeTest
    {
    };
}

TEST_F(UISpriteTest, LookingUpEntries)
{
    Sprites("atlas A 64 64\nentry A walk1 0 0 8 8\nentry A \"\" 8 0 8 8\nentry A run1 16 0 8 8\nentry A walk1 24 0 8 8\nentry A walk10 32 0 8 8");
    EXPECT_EQ("walk1 (0,0,8,8)\nnone\n", Sprites("find A walk1\nfind A Walk1")) << "the first of two, and case counts";
    EXPECT_EQ("run1 walk1 walk1 walk10\n", Sprites("names A"));
    FullLogRecorder log;
    EXPECT_EQ("none\n", Sprites("find A \"\""));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A sprite cannot be looked up without a name", FirstLine(log.entries[0].text));
}

TEST_F(UISpriteTest, PixelSizeIsClampedAndOnlyAChangeRefreshesUsers)
{
    Sprites("atlas A 64 64\nentry A s 0 0 8 8\nsprite Panel/S A s\nmaterials");
    struct Case { const char* value; const char* stored; const char* refresh; };
    for (Case c : { Case{ "10", "4", "none A" }, Case{ "0.1", "0.25", "none A" }, Case{ "0.25", "0.25", "" }, Case{ "2", "2", "none A" } })
    {
        EXPECT_EQ(std::string("A s(0,0,8,8) 64x64 InPixels ") + c.stored + " -> none\n" + c.refresh + "\n",
            Sprites(std::string("pixel-size A ") + c.value + "\ndescribe A\nmaterials")) << c.value;
    }
}

TEST_F(UISpriteTest, AReplacementAnswersAndIsChangedThroughTheAtlas)
{
    Sprites("atlas A 64 64\nentry A a 0 0 8 8\natlas B 32 16\nentry B b 1 2 3 4\nreplace A B");
    EXPECT_EQ("B b(1,2,3,4) 32x16 InPixels 1 -> B\nTrue\nFalse\n", Sprites("describe A\nrelated A B\nrelated A none"));
    Sprites("pixel-size A 3\ncoordinates A 1\natlas-material A C 8 8");
    // B's rectangle converted with B's 32 x 16 texture, before the new material came.
    EXPECT_EQ("C b(0.03125,0.625,0.09375,0.25) 8x8 InUV 3 -> none\n", Sprites("describe B"));
    EXPECT_EQ("C b(0.03125,0.625,0.09375,0.25) 8x8 InUV 3 -> B\n", Sprites("describe A"));
    // B taking A as its replacement while A points to B: A's link goes first, B answers A's.
    Sprites("replace B A");
    EXPECT_EQ("A a(0,0,8,8) 64x64 InPixels 1 -> none\nA a(0,0,8,8) 64x64 InPixels 1 -> A\n", Sprites("describe A\ndescribe B"));
    // An atlas is no replacement of its own.
    Sprites("replace A A");
    EXPECT_EQ("A a(0,0,8,8) 64x64 InPixels 1 -> none\n", Sprites("describe A"));
}

// A chain that would lead back to the atlas is refused with one error; a loop that damaged data
// holds stops every accessor, and every relation test, at the first atlas it meets again.
TEST_F(UISpriteTest, AReplacementThatWouldCloseALoopIsRefused)
{
    Sprites("atlas A 64 64\nentry A a 0 0 8 8\natlas B 32 16\nentry B b 1 2 3 4\natlas C 8 8\nentry C c 0 0 2 2\n"
            "sprite Panel/S A a\nreplace A B\nreplace B C\nmaterials");
    FullLogRecorder log;
    EXPECT_EQ("\n", Sprites("replace C A\nmaterials")) << "nothing refreshed";
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("The replacement leads back to this atlas and is refused: \"Root/C\"", FirstLine(log.entries[0].text));
    EXPECT_EQ("C c(0,0,2,2) 8x8 InPixels 1 -> none\nC c(0,0,2,2) 8x8 InPixels 1 -> B\n", Sprites("describe C\ndescribe A"));
    // A two-atlas loop is still broken, not refused.
    Sprites("replace C B");
    EXPECT_EQ("B b(1,2,3,4) 32x16 InPixels 1 -> none\nB b(1,2,3,4) 32x16 InPixels 1 -> B\n", Sprites("describe B\ndescribe C"));
    EXPECT_EQ(1u, log.entries.size()) << log.Describe();
}

TEST_F(UISpriteTest, ALoopInDamagedDataStopsAtTheFirstAtlasMetAgain)
{
    Sprites("atlas A 64 64\nentry A a 0 0 8 8\natlas B 32 16\nentry B b 1 2 3 4\natlas C 8 8\nentry C c 0 0 2 2\natlas D 4 4\natlas X 4 4\n"
            "atlas-link A B\natlas-link B C\natlas-link C A\natlas-link D A\nsprite Panel/S D a");
    FullLogRecorder log;
    EXPECT_EQ("A a(0,0,8,8) 64x64 InPixels 1 -> B\nB b(1,2,3,4) 32x16 InPixels 1 -> C\nA a(0,0,8,8) 64x64 InPixels 1 -> A\n",
        Sprites("describe A\ndescribe B\ndescribe D"));
    EXPECT_EQ("True\nTrue\nFalse\nFalse\n", Sprites("related D C\nrelated C D\nrelated D X\nrelated X B"));
    // Changes through the loop reach the atlas that answers, and the sprite on D is refreshed.
    Sprites("materials\npixel-size D 2\nfind D a");
    EXPECT_EQ("A a(0,0,8,8) 64x64 InPixels 2 -> A\nnone A\n", Sprites("describe D\nmaterials"));
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    // Cutting the loop mends it.
    Sprites("replace C none");
    EXPECT_EQ("C c(0,0,2,2) 8x8 InPixels 1 -> A\n", Sprites("describe D"));
}

TEST_F(UISpriteTest, CoordinateModesConvertBothRectanglesAndNeedATexture)
{
    Sprites("atlas A 64 64\nentry A a 0 0 32 16");
    EXPECT_EQ("(0,0.75,0.5,0.25) (0,0.75,0.5,0.25)\n", Sprites("coordinates A 1\nentry-frame A 0"));
    EXPECT_EQ("(0,0,32,16) (0,0,32,16)\n", Sprites("coordinates A 0\nentry-frame A 0"));
    Sprites("atlas N\nentry N n 0 0 32 16");
    FullLogRecorder log;
    EXPECT_EQ("N n(0,0,32,16) no-texture InPixels 1 -> none\n", Sprites("coordinates N 1\ndescribe N"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("The atlas's coordinates cannot be converted without a material and its texture", FirstLine(log.entries[0].text));
}

TEST_F(UISpriteTest, ANewMaterialRefreshesUsersBeforeAndAfter)
{
    Sprites("atlas A 64 64\nentry A s 0 0 8 8\nsprite Panel/S A s\natlas Other 8 8\nentry Other o 0 0 8 8\nsprite Panel/T Other o\nmaterials");
    // Only the related atlas's sprite is given its atlas anew, before and after the change.
    EXPECT_EQ("none A none M\nM s(0,0,8,8) 64x64 InPixels 1 -> none\n", Sprites("atlas-material A M 64 64\nmaterials\ndescribe A"));
    Frame();
    EXPECT_EQ("s entry s panel yes\n", Sprites("sprite-state Panel/S"));
    // The first material is stored without a refresh.
    Sprites("atlas B none\nentry B b 0 0 8 8\nsprite Panel/U B b\nmaterials");
    EXPECT_EQ("\n", Sprites("atlas-material B first 8 8\nmaterials"));
}

TEST_F(UISpriteTest, SpriteNamesAreResolvedLazilyWithTheFirstSpriteAsFallback)
{
    Sprites("atlas A 64 64\nentry A first 0 0 8 8\nentry A second 8 0 8 8\nsprite Panel/S A second\nclear-changed Panel/S");
    EXPECT_EQ("False\nFalse\n", Sprites("set-name Panel/S second\nsprite-changed Panel/S\nset-atlas Panel/S A\nsprite-changed Panel/S"));
    // A name the atlas lacks: no message, the first sprite and its name after the next rebuild.
    FullLogRecorder log;
    Frame();
    Sprites("set-name Panel/S missing\nmaterials");
    EXPECT_EQ("True\nmissing entry none panel yes\n", Sprites("sprite-changed Panel/S\nsprite-state Panel/S"));
    Frame();
    EXPECT_EQ("first entry first panel yes\n", Sprites("sprite-state Panel/S"));
    EXPECT_EQ("none A\n", Sprites("materials")) << "the failed lookup leaves the panel, the fallback returns";
    Frame();
    EXPECT_EQ("S\n", Sprites("order"));
    EXPECT_EQ("", log.Describe());
    // An empty name on a widget whose name is empty does nothing.
    Sprites("atlas E 8 8\nsprite Panel/N E none\nclear-changed Panel/N");
    EXPECT_EQ("False\nFalse\n", Sprites("set-name Panel/N \"\"\nsprite-changed Panel/N\nset-name Panel/N none\nsprite-changed Panel/N"));
    // A new atlas on an empty name adopts the first sprite and its name.
    Sprites("atlas B 32 32\nentry B b1 0 0 4 4\nentry B b2 4 0 4 4\nsprite Panel/W none none\nset-atlas Panel/W B");
    EXPECT_EQ("b1 entry b1 panel yes\n", Sprites("sprite-state Panel/W"));
}

TEST_F(UISpriteTest, AnEmptyAtlasDrawsWithZeroTextureCoordinates)
{
    Sprites("atlas E 16 16\nsprite Panel/S E none");
    EXPECT_EQ("none\n(0,0,0,0)\n(1,0)0,0 (1,-1)0,0 (0,-1)0,0 (0,0)0,0 colour 255,255,255,255\n", Sprites("entry-of Panel/S\nuv Panel/S\nquad Panel/S"));
}

TEST_F(UISpriteTest, TextureCoordinatesAndTheQuad)
{
    Sprites("atlas A 64 32\nentry A s 16 8 32 16\nsprite Panel/S A s\nsprite-color Panel/S 1 0.5 0.25 2");
    // yMin = 1 - (8 + 16) / 32, yMax = 1 - 8 / 32; channels truncated, clamped.
    EXPECT_EQ("(0.25,0.25,0.5,0.5)\n(1,0)0.75,0.75 (1,-1)0.75,0.25 (0,-1)0.25,0.25 (0,0)0.25,0.75 colour 255,127,63,255\n",
        Sprites("uv Panel/S\nquad Panel/S"));
    Sprites("atlas U 64 32\ncoordinates U 1\nentry U u 0.1 0.2 0.3 0.4\nsprite Panel/V U u");
    EXPECT_EQ("(0.1,0.2,0.3,0.4)\n", Sprites("uv Panel/V")) << "an atlas in texture coordinates is taken as it is";
    // A material without texture: the old coordinates stay until one is there.
    Sprites("atlas-material A bare 0 0\nreframe A 0 0 0 32 16");
    EXPECT_EQ("(0.25,0.25,0.5,0.5)\n", Sprites("uv Panel/S"));
    // An atlas edit shows at the next rebuild once the texture is there.
    Sprites("atlas-material A textured 64 32");
    Frame();
    EXPECT_EQ("(0,0.5,0.5,0.5)\n", Sprites("uv Panel/S"));
}

TEST_F(UISpriteTest, PivotFractionsWithMargins)
{
    Sprites("atlas A 64 64\nentry A m 0 0 8 8 0.1 0.1 0.2 0.2\nsprite Panel/S A m\natlas E 8 8\nsprite Panel/N E none");
    struct Case { int pivot; const char* fraction; };
    for (Case c : { Case{ 8, "-1.1,1.2" }, Case{ 0, "0.1,-0.2" }, Case{ 4, "-0.5,0.5" } })
        EXPECT_EQ(std::string(c.fraction) + "\n", Sprites("sprite-fraction Panel/S " + std::to_string(c.pivot))) << c.pivot;
    EXPECT_EQ("0,0\n", Sprites("sprite-fraction Panel/N 8")) << "no entry";
}

TEST_F(UISpriteTest, SnappingASpriteToPixels)
{
    Sprites("atlas A 64 64\nentry A s 0 0 31 20\nsprite Panel/S A s\nmove Panel/S 10.2 7.6 0.4\nsprite-snap Panel/S");
    EXPECT_EQ("(10.5,8,0) (31,20,1)\n", Sprites("transform Panel/S"));
    Sprites("pixel-size A 2\nmove Panel/S 10.2 7.6 0\nsprite-snap Panel/S");
    EXPECT_EQ("(10,8,0) (62,40,1)\n", Sprites("transform Panel/S"));
    // Without a texture only the position is snapped.
    Sprites("atlas N\nentry N n 0 0 31 20\nsprite Panel/T N n\nscale Panel/T 5 5 1\nmove Panel/T 10.2 7.6 0\nsprite-snap Panel/T");
    EXPECT_EQ("(10.5,7.5,0) (5,5,1)\n", Sprites("transform Panel/T"));
}

TEST_F(UISpriteTest, CreatingASprite)
{
    Sprites("atlas A 64 64\nentry A s 0 0 8 8\nobject Panel/Box\nwidget Panel/Box/W A 4");
    EXPECT_EQ("UIAtlasWidget AtlasWidget depth 5 A s\n", Sprites("create-sprite Panel/Box A s"));
}

TEST_F(UISpriteTest, ASteadyFrameOfManySpritesAllocatesNothing)
{
    std::string make = "atlas A 256 256\nentry A a 0 0 8 8\nentry A b 8 0 8 8";
    for (int i = 0; i < 200; i++)
        make += "\nsprite Panel/S" + std::to_string(i) + " A " + (i % 2 ? "a" : "b") + " " + std::to_string(i);
    Sprites(make);
    for (int i = 0; i < 3; i++)
        Frame();
    Sprites("memory");
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ("0\n", Sprites("memory-grown"));
}
