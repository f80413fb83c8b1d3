// Bitmap fonts: measuring, the fitting tail, wrapping, printing with colour codes, symbols and
// channel-packed glyphs, line alignment; the font asset's replacement, atlas sprite and refresh.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // The cases build fonts, atlases and labels with script commands and compare the text that
    // comes back. A font answers a text operation by itself or through the font at the end of its
    // replacement links, and its texture area comes from an atlas sprite when it has one. Measures
    // are glyph pixels divided by the font's size, which is 10 unless the script gives another, so
    // changed sizes show which font answered.
    class UIBitmapFontTest : public UISpriteProbeTest
    {
    };
}

TEST_F(UIBitmapFontTest, Measuring)
{
    Sprites("font F\nfont Zero 0");
    struct Case { const char* command; const char* size; };
    // Each letter advances 10 pixels, but b moves 2 closer after a: "ab" is 18 pixels, or 1.8 at
    // size 10. A font of size zero gives the undivided 18 and no height. Of two lines the wider
    // counts, here "cd" with 2, and colour codes add no width.
    for (Case c : { Case{ "measure F ab", "1.80000007,1" }, Case{ "measure Zero ab", "18,0" }, Case{ "measure F ab|cd", "2,2" },
                    Case{ "measure F [ff0000]abc[-] codes", "2.8,1" }, Case{ "measure F abc", "2.8,1" }, Case{ "measure F \"\"", "0,0" } })
        EXPECT_EQ(std::string(c.size) + "\n", Sprites(c.command)) << c.command;
    // One line is (10 + 2) / 10 = 1.2 high.
    EXPECT_EQ("1,1.2\n", Sprites("spacing-y F 2\nmeasure F a")) << "the line height grows by spacingY";
}

TEST_F(UIBitmapFontTest, WrappingAndTheFittingTail)
{
    Sprites("font F");
    struct Case { const char* command; const char* text; };
    // A letter is 1 wide and a space 0.4. "aaa bbb" needs 6.4 and wraps at 6; limited to one line
    // it is cut after 5.4. Six letters fit a width of 6 exactly, and a word without spaces is
    // split there. A width of 0.04 is under one pixel at this size, and the text comes back
    // unchanged. The tail keeps the last characters that fit.
    for (Case c : { Case{ "break F aaa_bbb 6 0", "aaa|bbb" }, Case{ "break F aaa_bbb 6 1", "aaa_bb" },
                    Case{ "break F aaaaaaaa 6 0", "aaaaaa|aa" }, Case{ "break F aaa_bbb 0.04 0", "aaa_bbb" },
                    Case{ "break F aaaaaa_bb 6 0", "aaaaaa|bb" }, Case{ "break F aaaaaa|aaaaaa|aa 6 2", "aaaaaa|aaaaaa" },
                    Case{ "break F [ff0000]aaa[-]_bbb 6 0 codes", "[ff0000]aaa[-]|bbb" }, Case{ "tail F abcdef 3", "def" } })
        EXPECT_EQ(std::string(c.text) + "\n", Sprites(c.command)) << c.command;
}

TEST_F(UIBitmapFontTest, PrintingGlyphs)
{
    Sprites("font F\nempty-font Empty");
    struct Case { const char* command; const char* quads; };
    // A glyph's quad is 0.8 wide although it advances by 1, and each line lies 1 lower.
    // Channel-packed glyphs keep one colour channel and bring the others from 255 down to 124; the
    // glyph for 3 keeps none. In symbol modes 1 and 2 "ab" becomes a single quad 1.2 wide: mode 1
    // takes only the alpha of the text colour, mode 2 the whole colour, and mode 0 prints two
    // letters.
    for (Case c : { Case{ "print F a 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,255]" },
                    Case{ "print F a_a 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,255] [2.2,0 2.2,-1 1.4,-1 1.4,0 rgba 255,255,255,255]" },
                    Case{ "print F 4 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,124,124,124]" },
                    Case{ "print F 3 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 124,124,124,124]" },
                    Case{ "print F 8 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 124,124,124,255]" },
                    Case{ "print F [ff0000]a[-]b 255 255 255 255 codes 0",
                          "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,0,0,255] [1.6,0 1.6,-1 0.8,-1 0.8,0 rgba 255,255,255,255]" },
                    Case{ "print F ab 200 100 50 128 codes 1", "[1.2,0 1.2,-1 0,-1 0,0 rgba 255,255,255,128]" },
                    Case{ "print F ab 200 100 50 128 codes 2", "[1.2,0 1.2,-1 0,-1 0,0 rgba 200,100,50,128]" },
                    Case{ "print F ab 200 100 50 128 codes 0", "[0.8,0 0.8,-1 0,-1 0,0 rgba 200,100,50,128] [1.6,0 1.6,-1 0.8,-1 0.8,0 rgba 200,100,50,128]" },
                    Case{ "print F a|b 255 255 255 255", "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,255] [0.8,-1 0.8,-2 0,-2 0,-1 rgba 255,255,255,255]" } })
        EXPECT_EQ(std::string(c.quads) + "\n", Sprites(c.command)) << c.command;
    // The glyph's texture rectangle, y up from the bottom of the 128 x 64 texture.
    EXPECT_EQ("0.140625,1 0.140625,0.84375 0.078125,0.84375 0.078125,1\n", Sprites("print-uv F b"));
    // Started after the prints above, so it holds only what the empty font reports.
    FullLogRecorder log;
    EXPECT_EQ("nothing\nnothing\n", Sprites("print Empty a 255 255 255 255\nprint Empty a 255 255 255 255"));
    // Each attempt is reported, not just the first.
    ASSERT_EQ(2u, log.entries.size()) << log.Describe();
    EXPECT_EQ(0u, log.entries[0].text.find("The font has no glyphs: nothing is printed"));
}

TEST_F(UIBitmapFontTest, AligningALine)
{
    Sprites("font F\nfont Zero 0");
    struct Case { const char* command; const char* x; };
    // The free space is 100 - 41 = 59 pixels. Alignment 1 takes half, 29.5, which comes out as 30
    // pixels or 3; alignment 2 takes all of it, 5.9. A line wider than its space starts at 0
    // instead of moving to the left, and a font of size zero also gives 0.
    for (Case c : { Case{ "align F 1 41 100", "3" }, Case{ "align F 2 41 100", "5.9" }, Case{ "align F 2 120 100", "0" },
                    Case{ "align F 0 41 100", "0" }, Case{ "align Zero 1 41 100", "0" } })
        EXPECT_EQ(std::string(c.x) + "\n", Sprites(c.command)) << c.command;
    // Printing aligns every line by itself.
    EXPECT_EQ("[4.3,0 4.3,-1 3.5,-1 3.5,0 rgba 255,255,255,255] [3.8,-1 3.8,-2 3,-2 3,-1 rgba 255,255,255,255] [4.8,-1 4.8,-2 4,-2 4,-1 rgba 255,255,255,255]\n",
        Sprites("print F a|ac 255 255 255 255 plain 0 1 80"));
}

TEST_F(UIBitmapFontTest, ReplacementChains)
{
    Sprites("font A\nfont B 20");
    EXPECT_EQ("0.5,1\nTrue\n", Sprites("font-replace A B\nmeasure A a\nrelated-fonts A B")) << "A answers as B";
    // A had B as its replacement before this, so asking for itself also clears the old link.
    EXPECT_EQ("none\n", Sprites("font-replace A A\nfont-replacement A")) << "a font is no replacement of its own";
    // These two calls would make a loop of two fonts. The later call wins, and the link in its way
    // is removed.
    Sprites("font-replace B A\nfont-replace A B");
    EXPECT_EQ("B\nnone\n", Sprites("font-replacement A\nfont-replacement B")) << "B's link to A went first";
    // No font is related to a missing one.
    EXPECT_EQ("False\n", Sprites("related-fonts A none"));
}

TEST_F(UIBitmapFontTest, AReplacementThatWouldCloseALoopIsRefused)
{
    // A leads to B and B to C, so a link from C to A would close a loop of three.
    Sprites("font A\nfont B 20\nfont C 5\nlabel Panel/L A\nfont-replace A B\nfont-replace B C");
    FullLogRecorder log;
    Sprites("font-replace C A");
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("The replacement leads back to this font and is refused: \"Root/C\"", FirstLine(log.entries[0].text));
    // The refused call leaves the chain whole: A still answers with C's size of 5, and 10 / 5 = 2.
    EXPECT_EQ("none\n2,1\n", Sprites("font-replacement C\nmeasure A a")) << "A answers as C";
    // A two-font loop is still broken, not refused.
    Sprites("font-replace C B");
    EXPECT_EQ("none\nB\n0.5,1\n", Sprites("font-replacement B\nfont-replacement C\nmeasure A a"));
    EXPECT_EQ(1u, log.entries.size()) << log.Describe();
}

// Every text operation and relation test stops at the first font it meets again.
TEST_F(UIBitmapFontTest, ALoopInDamagedDataStopsAtTheFirstFontMetAgain)
{
    // font-link sets the links without the test that font-replace makes, which is how the loop A,
    // B, C, A comes about. D leads into it from outside.
    Sprites("font A\nfont B 20\nfont C 5\nfont D 40\nfont X\nfont-link A B\nfont-link B C\nfont-link C A\nfont-link D A\nlabel Panel/L D");
    FullLogRecorder log;
    // From A the walk passes B and C and meets A again, so A answers with size 10. From B it ends
    // at B, with 0.5. From D the first font met twice is A, so D answers 1 and not by its own size
    // of 40.
    EXPECT_EQ("1,1\n0.5,1\n1,1\n", Sprites("measure A a\nmeasure B a\nmeasure D a"));
    EXPECT_EQ("aaa|bbb\ndef\n[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,255]\n3\n",
        Sprites("break D aaa_bbb 6 0\ntail D abcdef 3\nprint D a 255 255 255 255\nalign D 1 41 100"));
    EXPECT_EQ("none width 128 size 10 uv (0,0,1,1) sprite none atlas none\n", Sprites("font-state D"));
    // The relation holds in both directions, although no link leads from C back to D.
    EXPECT_EQ("True\nTrue\nFalse\nFalse\n", Sprites("related-fonts D C\nrelated-fonts C D\nrelated-fonts D X\nrelated-fonts X B"));
    Sprites("spacing-y D 2");
    EXPECT_EQ("1,1.2\n", Sprites("measure A a")) << "a change through the loop reaches the font that answers";
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    // With the loop open, D runs through A and B to C, which answers with size 5. Its height is 1,
    // since the spacing went to A.
    Sprites("font-replace C none");
    EXPECT_EQ("2,1\n", Sprites("measure D a"));
}

TEST_F(UIBitmapFontTest, AFontOnAnAtlasSprite)
{
    Sprites("atlas P 64 64\nentry P glyphs 16 16 32 32\nfont F\nfont-atlas F P\nfont-sprite F glyphs");
    // A frame of 32 pixels at offset 16 in a 64-pixel atlas gives 0.25 and 0.5.
    EXPECT_EQ("P width 128 size 10 uv (0.25,0.25,0.5,0.5) sprite glyphs atlas P\n", Sprites("font-state F"));
    Sprites("font-uv F 0 0 1 1");
    EXPECT_EQ("P width 128 size 10 uv (0.25,0.25,0.5,0.5) sprite glyphs atlas P\n", Sprites("font-state F")) << "the sprite decides";
    // Without the atlas: the same material and texture area.
    Sprites("font-atlas F none");
    EXPECT_EQ("P width 128 size 10 uv (0.25,0.25,0.5,0.5) sprite glyphs atlas none\n", Sprites("font-state F"));
    // Margins widen the area: 0.1 of a 0.5 wide frame moves its left edge by 0.05.
    Sprites("atlas U 64 64\ncoordinates U 1\nentry U m 0.25 0.25 0.5 0.5 0.1 0 0 0\nfont M\nfont-atlas M U\nfont-sprite M m");
    EXPECT_EQ("U width 128 size 10 uv (0.2,0.25,0.55,0.5) sprite m atlas U\n", Sprites("font-state M"));
}

TEST_F(UIBitmapFontTest, AMissingSpriteIsReportedOnce)
{
    // The area falls back to the whole texture when the sprite isn't found.
    Sprites("atlas P 64 64\nentry P glyphs 16 16 32 32\nfont F\nfont-atlas F P\nfont-sprite F nope");
    FullLogRecorder log;
    // The first look-up reports the sprite and clears its name; the second looks nothing up.
    EXPECT_EQ("P width 128 size 10 uv (0,0,1,1) sprite nope atlas P\nP width 128 size 10 uv (0,0,1,1) sprite none atlas P\n",
        Sprites("font-state F\nfont-state F"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    // The entry has further lines after the message, so only its first line is compared.
    EXPECT_EQ("The font's sprite \"nope\" is not in its atlas: \"Root/F\"", log.entries[0].text.substr(0, log.entries[0].text.find('\n')));
}

TEST_F(UIBitmapFontTest, AnAtlasChangeReachesItsFontsActiveOrNot)
{
    Sprites("atlas P 64 64\nentry P glyphs 16 16 32 32\nfont F\nfont-atlas F P\nfont-sprite F glyphs\nfont G\nfont-atlas G P\nfont-sprite G glyphs\nfont-inactive G");
    // Reading both fonts first makes them work out their areas, so the edit below meets values
    // that are already held.
    EXPECT_EQ("P width 128 size 10 uv (0.25,0.25,0.5,0.5) sprite glyphs atlas P\nP width 128 size 10 uv (0.25,0.25,0.5,0.5) sprite glyphs atlas P\n",
        Sprites("font-state F\nfont-state G"));
    // An edit of the sprite shows once the atlas refreshes its users.
    Sprites("reframe P 0 0 0 32 32");
    // Frames count from the top and areas from the bottom, so the new frame would give y = (64 -
    // 32) / 64 = 0.5. That area must not show yet.
    EXPECT_EQ(std::string::npos, Sprites("font-state F").find("uv (0,0.5,0.5,0.5)"));
    // Changing the atlas's material refreshes its fonts, and both the new material and the edited
    // frame then appear, for the inactive font too.
    Sprites("atlas-material P Q 64 64");
    EXPECT_EQ("Q width 128 size 10 uv (0,0.5,0.5,0.5) sprite glyphs atlas P\nQ width 128 size 10 uv (0,0.5,0.5,0.5) sprite glyphs atlas P\n",
        Sprites("font-state F\nfont-state G"));
}
