// Text labels of the block font (size 10, letters 8 wide with advance 10, "ba" 19 wide): their
// settings and lazy layout, password masking, wrapping by the scale, pixel snapping, the glyph
// fill with shadow and outline copies, and the refresh that fonts and atlases give them.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UITextControlTest : public UISpriteProbeTest
    {
    protected:
        std::string Label(const std::string& script) { return Sprites("font F\nlabel L F\n" + script); }
    };
}

TEST_F(UITextControlTest, SettersMarkTheLayoutOnlyWhenTheyChangeSomething)
{
    EXPECT_EQ("False\nFalse\nFalse\nTrue\n", Label("label-set L text abc\nlabel-settle L\nlabel-needs L\n"
                                                  "label-set L text null\nlabel-needs L\nlabel-set L text abc\nlabel-needs L\n"
                                                  "label-set L text abd\nlabel-needs L"));
    EXPECT_EQ("abd size 2.2,1\n", Sprites("label-layout L")) << "null left the text as it was; \"ab\" is a symbol 12 wide";
    // The effect colour counts only while there is an effect.
    EXPECT_EQ("False\nTrue\n", Sprites("label-settle L\nlabel-set L effect-colour 1 0 0 1\nlabel-needs L\n"
                                       "label-set L effect 1\nlabel-settle L\nlabel-set L effect-colour 0 1 0 1\nlabel-needs L"));
    EXPECT_EQ("\"\" size 1,1\n", Sprites("label E F\nlabel-layout E")) << "an empty text";
    EXPECT_EQ("none\n", Sprites("label N none\nlabel-material N"));
}

TEST_F(UITextControlTest, MaskingLineLimitsAndColourCodesExcludeEachOther)
{
    struct Case { const char* script; const char* state; };
    for (Case c : { Case{ "label-set L masked on", "lines 1 multi False masked True tags False wrap 0" },
                    Case{ "label-set L masked on\nlabel-set L masked off", "lines 1 multi False masked False tags False wrap 0" },
                    Case{ "label-set L masked on\nlabel-set L lines 2", "lines 2 multi True masked True tags False wrap 0" },
                    Case{ "label-set L masked on\nlabel-set L lines 2\nlabel-set L lines 1", "lines 1 multi False masked False tags False wrap 0" },
                    Case{ "label-set L masked on\nlabel-set L tags on", "lines 1 multi False masked False tags True wrap 0" },
                    Case{ "label-set L masked on\nlabel-set L multi on", "lines 0 multi True masked False tags False wrap 0" },
                    Case{ "label-set L lines -3", "lines 0 multi True masked False tags True wrap 0" },
                    Case{ "label-legacy L 150.5 off", "lines 1 multi False masked False tags True wrap 150" },
                    Case{ "label-legacy L 0 on", "lines 0 multi True masked False tags True wrap 0" } })
    {
        Sprites("destroy-now L F");
        EXPECT_EQ(std::string(c.state) + "\n", Label(c.script + std::string("\nlabel-state L"))) << c.script;
    }
}

TEST_F(UITextControlTest, LayingTheTextOut)
{
    struct Case { const char* script; const char* layout; };
    for (Case c : { Case{ "label-set L text abc\nlabel-set L masked on\nlabel-set L reveal on", "**c" },
                    Case{ "label-set L text abc\nlabel-set L masked on", "***" },
                    Case{ "label-set L text abc|def\nlabel-set L masked on", "***" },
                    Case{ "label-set L text \"\"\nlabel-set L masked on\nlabel-set L reveal on", "\"\"" },
                    Case{ "label-set L text a\\nb", "a|b" },
                    Case{ "label-set L text aaa|bbb|ccc\nlabel-set L lines 2", "aaa|bbb" },
                    Case{ "label-set L text aaaaaaaaaaaa\nlabel-set L wrap 20\nscale L 2 2 1", "aaaaaaaaaa|aa" },
                    Case{ "label-set L text aaa_bbb\nlabel-set L wrap 60\nlabel-set L lines 1\nscale L 10 10 1", "aaa_bb" } })
    {
        Sprites("destroy-now L F");
        std::string layout = Label(c.script + std::string("\nlabel-layout L"));
        EXPECT_EQ(std::string(c.layout), layout.substr(0, layout.find(' '))) << c.script;
    }
    // Wrapping at 200 under a scale of 2 is at 100 font units, and the label is as wide.
    Sprites("destroy-now L F");
    EXPECT_EQ("ab size 100,1\n", Label("label-set L text ab\nlabel-set L wrap 200\nscale L 2 2 1\nlabel-layout L"));
    // A new scale is seen at the next layout.
    Sprites("destroy-now L F");
    EXPECT_EQ("aaa_bbb size 6.4,1\naaa|bbb size 6,2\n", Label("label-set L text aaa_bbb\nlabel-set L wrap 60\nlabel-layout L\n"
                                                            "scale L 10 10 1\nlabel-layout L"));
}

TEST_F(UITextControlTest, SnappingToPixels)
{
    struct Case { const char* script; const char* where; };
    for (Case c : { Case{ "label-set L text ba\nmove L 3.7 4.2 0.6\nlabel-snap L", "at 3.5,5,1 scale 10,10,1" },
                    Case{ "label-set L text ba\nlabel-set L pivot 3\nmove L 3.7 4.2 0\nlabel-snap L", "at 3,5,0 scale 10,10,1" },
                    Case{ "label-set L text ab\nmove L 3.7 4.2 0\nlabel-snap L", "at 3,5,0 scale 10,10,1" },
                    Case{ "label-set L text a|b\nlabel-set L pivot 3\nmove L 3.7 4.2 0\nlabel-snap L", "at 3,5,0 scale 10,10,1" },
                    Case{ "label-set L text a\nlabel-set L pivot 1\nmove L 3.2 0 0\nlabel-snap L", "at 3,0,0 scale 10,10,1" },
                    // The position alone moves only while the scale is the font's.
                    Case{ "label-set L text ba\nmove L 3.7 4.2 0\nlabel-snap-position L", "at 3.7,4.2,0 scale 1,1,1" },
                    Case{ "label-set L text ba\nlabel-snap L\nmove L 7.2 0.3 0\nlabel-snap-position L", "at 7.5,1,0 scale 10,10,1" },
                    // Under an atlas of pixel size 2 a pixel is two units.
                    Case{ "atlas P 64 64\npixel-size P 2\nfont-atlas F P\nlabel-set L text ba\nmove L 3.7 4.2 0\nlabel-snap L", "at 3,6,0 scale 20,20,1" } })
    {
        Sprites("destroy-now L F P");
        EXPECT_EQ(std::string(c.where) + "\n", Label(c.script + std::string("\nlabel-where L"))) << c.script;
    }
}

TEST_F(UITextControlTest, FillingGlyphsShadowsAndOutlines)
{
    const std::string plain = "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,255]";
    struct Case { const char* script; std::string fill; };
    for (const Case& c : { Case{ "", "4: " + plain },
                           Case{ "label-set L effect 1",
                                 "8: [0.900000036,-0.1 0.900000036,-1.1 0.1,-1.1 0.1,-0.1 rgba 0,0,0,255] " + plain },
                           Case{ "label-set L effect 2\nlabel-set L effect-colour 0 0 1 1",
                                 "20: [0.900000036,-0.1 0.900000036,-1.1 0.1,-1.1 0.1,-0.1 rgba 0,0,255,255] "
                                 "[0.7,0.1 0.7,-0.9 -0.1,-0.9 -0.1,0.1 rgba 0,0,255,255] "
                                 "[0.900000036,0.1 0.900000036,-0.9 0.1,-0.9 0.1,0.1 rgba 0,0,255,255] "
                                 "[0.7,-0.1 0.7,-1.1 -0.1,-1.1 -0.1,-0.1 rgba 0,0,255,255] " + plain },
                           // The shadow's alpha is the tint's times the label's.
                           Case{ "label-set L effect 1\nlabel-set L effect-colour 0 0 1 0.5\nlabel-set L colour 1 1 1 0.5",
                                 "8: [0.900000036,-0.1 0.900000036,-1.1 0.1,-1.1 0.1,-0.1 rgba 0,0,255,63] "
                                 "[0.8,0 0.8,-1 0,-1 0,0 rgba 255,255,255,127]" },
                           Case{ "label-set L effect 2\nscale L 0 1 1", "4: " + plain },
                           Case{ "label-set L effect 1\nscale L 1 0 1", "4: " + plain } })
    {
        Sprites("destroy-now L F");
        EXPECT_EQ(c.fill + "\n", Label(std::string("label-set L text a\n") + c.script + "\nlabel-fill L")) << c.script;
    }
    // The pivot's column aligns the lines: on the right, the shorter line moves by the difference.
    Sprites("destroy-now L F");
    EXPECT_EQ("12: [1.8,0 1.8,-1 1,-1 1,0 rgba 255,255,255,255] [0.8,-1 0.8,-2 0,-2 0,-1 rgba 255,255,255,255] "
              "[1.8,-1 1.8,-2 1,-2 1,-1 rgba 255,255,255,255]\n",
        Label("label-set L text a|ac\nlabel-set L pivot 5\nlabel-fill L"));
    EXPECT_EQ("0: nothing\n", Sprites("label N none\nlabel-set N text a\nlabel-fill N"));
}

TEST_F(UITextControlTest, FontAndAtlasChangesReachTheirLabels)
{
    // A font's change reaches its enabled labels, those of a font forwarding to it among them,
    // and no other.
    Sprites("font F\nfont-material F M\nfont G\nfont-replace G F\nfont H\nlabel L F\nlabel Off F\nlabel-set Off enabled off\n"
            "label R G\nlabel O H\nlabel-materials L");
    EXPECT_EQ("none N none N\n", Sprites("font-material F N\nlabel-materials L"));
    EXPECT_EQ("N\nN\n", Sprites("label-material L\nlabel-material R"));
    // An atlas's new material: each refresh gives the font its atlas anew (which refreshes the
    // label twice), then the label its font.
    Sprites("destroy-now L Off R O\natlas P 64 64\nentry P glyphs 16 16 32 32\nfont A\nfont-atlas A P\n"
            "font-sprite A glyphs\nlabel L A\nlabel-materials L");
    EXPECT_EQ("none P none P none P none Q none Q none Q\n", Sprites("atlas-material P Q 64 64\nlabel-materials L"));
    EXPECT_EQ("Q\n", Sprites("label-material L"));
}
