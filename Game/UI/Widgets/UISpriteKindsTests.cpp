// The other sprite kinds: nine cells along the inner rectangle, tiles of it, a fraction cut
// across or swept, an image widget with a material of its own, and a flipbook of the sprites
// sharing a name prefix.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UISpriteKindsTest : public UISpriteProbeTest
    {
    };

    // A 64 x 64 atlas: "framed" 30 x 30 with 10-pixel borders, "plain" without, "tile" 30 x 30.
    const char* kAtlas = "atlas A 64 64\ninner A framed 0 0 30 30 10 10 10 10\nentry A plain 32 0 8 8\nentry A tile 0 32 30 30";
}

TEST_F(UISpriteKindsTest, NineCellsKeepTheirBordersAndGrowAwayFromThePivot)
{
    Sprites(kAtlas);
    Sprites("kind bordered Panel/B A framed");
    struct Case { const char* scale; int pivot; const char* cuts; };
    for (Case c : { Case{ "100 40 1", 4, "x 0 0.1 0.9 1 y 0 -0.25 -0.75 -1" },
                    Case{ "16 40 1", 4, "x 0 0.625 0.625 1.25 y 0 -0.25 -0.75 -1" },
                    Case{ "16 40 1", 5, "x -0.25 0.375 0.375 1 y 0 -0.25 -0.75 -1" },
                    Case{ "40 16 1", 7, "x 0 0.25 0.75 1 y 0.25 -0.375 -0.375 -1" } })
    {
        EXPECT_EQ(std::string(c.cuts) + "\n", Sprites(std::string("scale Panel/B ") + c.scale + "\nkind-pivot Panel/B " + std::to_string(c.pivot) + "\ncuts Panel/B"))
            << c.scale << " pivot " << c.pivot;
    }
    // Column by column, top row first; without the middle cell, eight.
    Sprites("scale Panel/B 100 40 1\nkind-pivot Panel/B 4\ndraw-middle Panel/B off");
    EXPECT_EQ("8 quads: 0..0.1,-0.25..0 0..0.1,-0.75..-0.25 0..0.1,-1..-0.75 0.1..0.9,-0.25..0 0.1..0.9,-1..-0.75 0.9..1,-0.25..0 0.9..1,-0.75..-0.25 0.9..1,-1..-0.75\n",
        Sprites("geometry Panel/B"));
    // A sprite without borders is the plain quad.
    Sprites("kind bordered Panel/P A plain");
    EXPECT_EQ("1 quads: 0..1,-1..0\n1 quads: 0.5..0.625,0.875..1\n", Sprites("geometry Panel/P\ntexture-geometry Panel/P"));
}

TEST_F(UISpriteKindsTest, BordersAndTheInnerBounds)
{
    Sprites("atlas A 64 64\ninner A square 0 0 40 40 8 6 24 28\ninner A uneven 0 0 40 40 8 6 24 32\nkind bordered Panel/B A square\nkind tiled Panel/T A square");
    EXPECT_EQ("8,6,8,6\n16,12,16,12\n0,0,0,0\n", Sprites("border Panel/B\npixel-size A 2\nborder Panel/B\nborder Panel/T"));
    // The top border lowers the top, the bottom border raises the bottom.
    Sprites("pixel-size A 1\nset-name Panel/B uneven\nscale Panel/B 40 40 1\nmove Panel/B 5 0");
    EXPECT_EQ("(-7,-18,0) (17,14,0)\n(-7,-18,0) (17,14,0)\n", Sprites("inner-bounds Panel/B\nwidget-bounds Panel/B"));
    // A zero scale on x takes the border's pixels as they are on that axis.
    Sprites("scale Panel/B 0 40 1");
    EXPECT_EQ("(5,-18,0) (5,14,0)\n", Sprites("inner-bounds Panel/B"));
}

TEST_F(UISpriteKindsTest, SnappingAndTheScaleAsAChange)
{
    Sprites(kAtlas);
    Sprites("kind bordered Panel/B A framed\nkind tiled Panel/T A tile\nscale Panel/B 33 21 1\nscale Panel/T 33 21 1\nmove Panel/B 10.6 7.4 0.4\nmove Panel/T 10.6 7.4 0.4\n"
            "kind-snap Panel/B\nkind-snap Panel/T");
    EXPECT_EQ("(11,7,0) (32,20,1)\n(11,7,0) (33,21,1)\n", Sprites("transform Panel/B\ntransform Panel/T"));
    Sprites("kind-rebuild Panel/B\nreframe A 0 0 0 30 20\nrefresh Panel/B");
    EXPECT_EQ("False\n", Sprites("kind-changed Panel/B")) << "a refreshed rectangle alone";
    EXPECT_EQ("True\n", Sprites("scale Panel/B 40 20 1\nrefresh Panel/B\nkind-changed Panel/B"));
}

TEST_F(UISpriteKindsTest, TilesFromTheUpperLeftClippedAtTheEnd)
{
    Sprites(kAtlas);
    Sprites("kind tiled Panel/T A tile\nscale Panel/T 100 30 1");
    EXPECT_EQ("4 quads: 0..0.3,-1..0 0.3..0.6,-1..0 0.6..0.9,-1..0 0.9..1,-1..0\n", Sprites("geometry Panel/T"));
    // The last column shows the tile's left third: 10 of its 30 pixels.
    const std::string textures = Sprites("texture-geometry Panel/T");
    EXPECT_EQ("4 quads: 0..0.4688,0.0312..0.5 0..0.4688,0.0312..0.5 0..0.4688,0.0312..0.5 0..0.1562,0.0312..0.5\n", textures);
    Sprites("atlas N\nentry N n 0 0 8 8\nkind tiled Panel/N N n");
    EXPECT_EQ("nothing\n", Sprites("geometry Panel/N")) << "no texture";
    FullLogRecorder log;
    Sprites("scale Panel/T 10000 30 1");
    // 0.01 steps summed in floats fall short of 1 after a hundred: one more sliver each way.
    EXPECT_EQ("10201 quads\n", Sprites("geometry Panel/T"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("The tiles of \"Root/Panel/T\" are below 0.01 of the widget: drawn at 0.01", log.entries[0].text.substr(0, log.entries[0].text.find('\n')));
}

// Two widgets of about 10,000 tiles each pass the batch's vertex limit: the batch says so and draws
// nothing.
TEST_F(UISpriteKindsTest, TwoWidgetsOfTheSmallestTilesOverflowOneBatch)
{
    Sprites(kAtlas);
    Sprites("kind tiled Panel/T1 A tile\nscale Panel/T1 10000 30 1\nkind tiled Panel/T2 A tile\nscale Panel/T2 10000 30 1");
    FullLogRecorder log;
    Frame();
    bool overflow = false;
    for (const auto& entry : log.entries)
        overflow = overflow || entry.text.find("Too many vertices in one batch: 81608") == 0;
    EXPECT_TRUE(overflow) << log.Describe();
}

TEST_F(UISpriteKindsTest, FillFractions)
{
    Sprites("atlas A 64 64\nentry A full 0 0 64 64\nkind filled Panel/F A full");
    EXPECT_EQ("1\n0\n", Sprites("fill Panel/F 0 1.5\nfraction Panel/F\nfill Panel/F 0 -0.2\nfraction Panel/F"));
    struct Case { const char* fill; const char* geometry; const char* textures; };
    for (Case c : { Case{ "0 0.25", "1 quads: 0..0.25,-1..0", "1 quads: 0..0.25,0..1" },
                    Case{ "0 0.25 reversed", "1 quads: 0.75..1,-1..0", "1 quads: 0.75..1,0..1" },
                    Case{ "1 0.25", "1 quads: 0..1,-1..-0.75", "1 quads: 0..1,0..0.25" },
                    Case{ "1 0.25 reversed", "1 quads: 0..1,-0.25..0", "1 quads: 0..1,0.75..1" },
                    Case{ "2 0.0005", "nothing", "nothing" },
                    Case{ "2 1", "1 quads: 0..1,-1..0", "1 quads: 0..1,0..1" },
                    Case{ "4 0", "nothing", "nothing" },
                    // The quarters from the top edge's middle counter-clockwise; the first half of a half turn.
                    Case{ "4 1", "4 quads: 0..0.5,-0.5..0 0..0.5,-1..-0.5 0.5..1,-1..-0.5 0.5..1,-0.5..0", "4 quads: 0..0.5,0.5..1 0..0.5,0..0.5 0.5..1,0..0.5 0.5..1,0.5..1" },
                    Case{ "3 0.5", "1 quads: 0..1,-1..-0.5", "1 quads: 0..1,0..0.5" },
                    Case{ "7 0.3", "1 quads: 0..1,-1..0", "1 quads: 0..1,0..1" } })
    {
        EXPECT_EQ(std::string(c.geometry) + "\n" + c.textures + "\n", Sprites(std::string("fill Panel/F ") + c.fill + "\ngeometry Panel/F\ntexture-geometry Panel/F"))
            << c.fill;
    }
    EXPECT_EQ("(0,0) (0,1) (1,1) (1,0)\n(0,0) (0,1) (1,1) (1,0)\n(0,1) (0,0) (1,0) (1,1)\n(1,1) (1,0) (0,0) (0,1)\n", Sprites("rotate 0\nrotate -1\nrotate 1\nrotate 2"));
}

TEST_F(UISpriteKindsTest, AnImageWidgetsOwnMaterial)
{
    // No texture, no material: nothing made, nothing drawn.
    Sprites("image Panel/Empty");
    Frame();
    EXPECT_EQ("private False material none panel no\n", Sprites("image-state Panel/Empty"));
    Sprites("image Panel/I\nimage-texture Panel/I 256 128\nremember-material Panel/I");
    EXPECT_EQ("private True material remembered flags 4 texture 256x128 panel yes\n", Sprites("image-state Panel/I"));
    Sprites("image-material Panel/I own");
    EXPECT_EQ("private True material remembered flags 4 texture 256x128 panel yes\n", Sprites("image-state Panel/I")) << "its own material is kept";
    Sprites("image-material Panel/I Shared");
    Frame();
    EXPECT_EQ("private False material Shared flags 0 texture 16x16 panel yes\nFalse\n", Sprites("image-state Panel/I\nremembered-alive"));
    // A material from outside survives disabling and enabling.
    Sprites("inactive Panel/I\nactive Panel/I");
    EXPECT_EQ("private False material Shared flags 0 texture 16x16 panel yes\n", Sprites("image-state Panel/I"));
    // The own material goes with the widget.
    Sprites("image Panel/Gone\nimage-texture Panel/Gone 8 8\nremember-material Panel/Gone\ndestroy Panel/Gone");
    Frame();
    EXPECT_EQ("False\n", Sprites("remembered-alive"));
}

TEST_F(UISpriteKindsTest, AnImageWidgetsRectangleAndSize)
{
    Sprites("image Panel/I\nimage-texture Panel/I 256 128\nkind-rebuild Panel/I");
    EXPECT_EQ("False\nTrue\n", Sprites("image-uv Panel/I 0 0 1 1\nkind-changed Panel/I\nimage-uv Panel/I 0 0 0.5 0.25\nkind-changed Panel/I"));
    EXPECT_EQ("(0,0,0) (128,32,1)\n1 quads: 0..0.5,0..0.25\n", Sprites("kind-snap Panel/I\ntransform Panel/I\ntexture-geometry Panel/I"));
}

TEST_F(UISpriteKindsTest, AFlipbookPlaysThePrefixedSpritesInTextOrder)
{
    Sprites("atlas A 64 64\nentry A walk2 0 0 8 8\nentry A walk10 8 0 8 8\nentry A walk1 16 0 8 8\nentry A run1 24 0 8 8\nflipbook Panel/F A walk 4 once");
    FrameOf(0.02);
    EXPECT_EQ("walk1,walk10,walk2 showing walk2 playing True elapsed 0.02\n", Sprites("book Panel/F"));
    // Strictly more than a quarter second is needed at 4 frames a second.
    FrameOf(0.23);
    EXPECT_EQ("walk1,walk10,walk2 showing walk2 playing True elapsed 0.25\n", Sprites("book Panel/F"));
    FrameOf(0.25);
    EXPECT_EQ("walk1,walk10,walk2 showing walk10 playing True elapsed 0.25\n", Sprites("book Panel/F"));
    FrameOf(0.01);
    EXPECT_EQ("walk1,walk10,walk2 showing walk2 playing True elapsed 0.01\n", Sprites("book Panel/F"));
    // Once through: the last frame stays and the book stops.
    FrameOf(0.5);
    EXPECT_EQ("walk1,walk10,walk2 showing walk2 playing False elapsed 0.26\n", Sprites("book Panel/F"));
    FrameOf(0.5);
    EXPECT_EQ("walk1,walk10,walk2 showing walk2 playing False elapsed 0.26\n", Sprites("book Panel/F"));
    // The same prefix builds nothing again; another one does.
    Sprites("entry A walk3 32 0 8 8\nprefix Panel/F walk");
    EXPECT_EQ(0u, Sprites("book Panel/F").find("walk1,walk10,walk2 showing"));
    Sprites("prefix Panel/F wal\nrestart Panel/F");
    FrameOf(0.1);
    EXPECT_EQ("walk1,walk10,walk2,walk3 showing walk10 playing True elapsed 0.11\n", Sprites("book Panel/F"));
}

TEST_F(UISpriteKindsTest, AFlipbookAtRateThirtyAdvancesOneFrameAFrame)
{
    Sprites("atlas A 64 64\nentry A a1 0 0 8 8\nentry A a2 8 0 8 8\nentry A a3 16 0 8 8\nflipbook Panel/F A a 30 repeat\nflipbook Panel/Z A a 0 repeat");
    FrameOf(0.1);
    EXPECT_EQ("a1,a2,a3 showing a2 playing True elapsed 0.0667\n", Sprites("book Panel/F"));
    EXPECT_EQ("a1,a2,a3 showing a1 playing True elapsed 0\n", Sprites("book Panel/Z")) << "rate 0 advances nothing";
}

TEST_F(UISpriteKindsTest, TheSpriteFactoryMakesABorderedWidgetForASpriteWithBorders)
{
    Sprites(kAtlas);
    Sprites("object Panel/Box");
    EXPECT_EQ("UIBorderedAtlasWidget BorderedAtlasWidget depth 0 A framed\nUIAtlasWidget AtlasWidget depth 1 A plain\nUIAtlasWidget AtlasWidget depth 2 none none\n",
        Sprites("create-sprite Panel/Box A framed\ncreate-sprite Panel/Box A plain\ncreate-sprite Panel/Box none none"));
}
