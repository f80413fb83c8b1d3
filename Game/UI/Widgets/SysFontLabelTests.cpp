// System-font labels: rendering only after a property changed, the texture extent and the quad,
// the size from the rendered text, the wake-up depth and default names, the own material kept
// across enabling, the release at destroy and the rasteriser's failure.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // The cases send scripts to a managed probe that makes labels, sets properties and reports
    // each result as a line. A set only marks the label as changed; check does the rendering and
    // answers whether a new picture was made, so sizes, quads and scales are read after it. Fresh
    // labels and the rasteriser's buffer count from the start of each case give the values to
    // compare with.
    class SysFontLabelTest : public UIPanelTest
    {
    protected:
        void SetUp() override
        {
            UIPanelTest::SetUp();
            if (this->IsSkipped() || this->HasFatalFailure())
                return;
            MakeShader("Toolkit/SysFont");
            // Taken before any label exists, so a case can tell at its end whether every rendered
            // buffer was given back.
            m_Buffers = Labels("buffers");
        }
        void TearDown() override
        {
            // The failure switch may still be on after a case that ended early, and the probe can
            // only be called while the base class's world exists.
            Labels("fail off");
            UIPanelTest::TearDown();
        }
        std::string Labels(const std::string& script) { return ProbeText("SysFontProbe", "Run", { String(script) }); }
        std::string m_Buffers;
    };
}

TEST_F(SysFontLabelTest, RendersOnceForEachChangedProperty)
{
    // Setting the same text again does not count as a change: the second check renders nothing and
    // the count stays at one.
    EXPECT_EQ("True\n1\nFalse\n1\n", Labels("sysfont L\nset L text Hello\ncheck L\nrenders L\nset L text Hello\ncheck L\nrenders L"));
    struct Case { const char* property; const char* value; };
    int renders = 1;
    // Each value differs from the one the label has, so each step adds exactly one rendering. The
    // second check in each script shows that the change was used up.
    for (Case c : { Case{ "text", "Hello_there" }, Case{ "font", "DejaVu_Sans" }, Case{ "size", "24" }, Case{ "bold", "on" },
                    Case{ "italic", "on" }, Case{ "alignment", "2" }, Case{ "multi", "on" }, Case{ "max-width", "300" },
                    Case{ "max-height", "200" }, Case{ "font-alt", "Noto_Sans_CJK_JP" } })
    {
        renders++;
        EXPECT_EQ("True\n" + std::to_string(renders) + "\nFalse\n",
            Labels(std::string("set L ") + c.property + " " + c.value + "\ncheck L\nrenders L\ncheck L")) << c.property;
    }
    EXPECT_EQ("False\n" + std::to_string(renders) + "\nNoto Sans CJK JP|Noto Sans CJK JP|Other\n",
        Labels("set L second-font Other\ncheck L\nrenders L\nnames L")) << "the second name is only kept";
}

TEST_F(SysFontLabelTest, TheQuadCoversTheTextsPartOfTheTexture)
{
    std::string sizes = Labels("sysfont L\nset L text Hello\ncheck L\nsizes L");
    int tw = 0, th = 0, w = 0, h = 0;
    // Four numbers are needed: the text's size first, then the texture's. The first line must be
    // True, so a failed rendering stops the case here.
    ASSERT_EQ(4, sscanf(sizes.c_str(), "True\n%dx%d in %dx%d", &tw, &th, &w, &h)) << sizes;
    EXPECT_GT(tw, 20);
    EXPECT_GT(th, 10);
    // The right side is the highest set bit of w, equal to w only for a power of two: 64 passes,
    // while 65 gives 64 and fails.
    EXPECT_EQ(w, 1 << (31 - __builtin_clz(static_cast<unsigned>(w))));
    // Skips the seven characters of "extent " and drops the line end, leaving the used part of the
    // texture as "x,y".
    std::string ex = sizes.substr(sizes.find("extent ") + 7);
    ex.pop_back();
    std::string ux = ex.substr(0, ex.find(',')), uy = ex.substr(ex.find(',') + 1);
    EXPECT_EQ("1,0 uv " + ex + " 1,-1 uv " + ux + ",0 0,-1 uv 0,0 0,0 uv 0," + uy + " colour 255,255,255,255\n", Labels("fill L"));
    // The size is the text's; an empty text that renders nothing wide is one pixel wide.
    EXPECT_EQ(std::to_string(tw) + "," + std::to_string(th) + ",1\n", Labels("snap-label L"));
    // Seven characters cover "True", the line end and "1,", so only the width is compared and the
    // height is left open.
    EXPECT_EQ("True\n1,", Labels("set L text \"\"\ncheck L\nsnap-label L").substr(0, 7));
}

TEST_F(SysFontLabelTest, EachRenderingSizesTheQuadToTheText)
{
    std::string sizes = Labels("sysfont L\nset L text Hello\ncheck L\nsizes L");
    int tw = 0, th = 0;
    ASSERT_EQ(2, sscanf(sizes.c_str(), "True\n%dx%d", &tw, &th)) << sizes;
    EXPECT_EQ(std::to_string(tw) + "," + std::to_string(th) + ",1\n", Labels("scale L")) << "without any snap";
    // A longer text widens it at its next rendering; nothing changed leaves the scale alone.
    sizes = Labels("set L text Hello_there,_friend\ncheck L\nsizes L");
    int wider = 0;
    ASSERT_EQ(1, sscanf(sizes.c_str(), "True\n%dx", &wider)) << sizes;
    EXPECT_GT(wider, tw);
    // The check answers False because nothing changed, and substr(6) removes that line. Only the
    // width grows; the height is still that of one line.
    EXPECT_EQ(std::to_string(wider) + "," + std::to_string(th) + ",1\n", Labels("check L\nscale L").substr(6));
}

TEST_F(SysFontLabelTest, WakingSetsTheDefaultNamesAndMovesALabelAtDepthZero)
{
    // The label at depth zero moves to -1 when it wakes, while one at 0.5 keeps its depth.
    EXPECT_EQ("3,4,-1\n3,4,0.5\nNoto Sans CJK JP|Noto Sans CJK JP|DejaVu Sans\n",
        Labels("sysfont Z\nposition Z\nsysfont H 0.5\nposition H\nnames Z"));
}

TEST_F(SysFontLabelTest, ItsOwnMaterialIsKeptAndReleasedWithItsTexture)
{
    // Both labels use the same shader, yet each has its own material, since the material carries
    // the texture of its own text.
    EXPECT_EQ("True\nToolkit/SysFont flags 6 texture the text's keeps True\nTrue\n",
        Labels("sysfont L\nsysfont M\nstart L\nstart M\nset L text Hello\ncheck L\nlabel-material L\nsame-shader L M"));
    EXPECT_EQ("Toolkit/SysFont flags 6 texture the text's keeps True\n", Labels("enable-label L off\nenable-label L on\nlabel-material L"))
        << "disabling keeps the material";
    // keep holds on to the texture and material before the label goes, as they can't be reached
    // through it afterwards. Both labels are destroyed so that the buffer count can return to its
    // starting value.
    Labels("keep L\ndestroy-label L\ndestroy-label M");
    Frame();
    EXPECT_EQ("texture gone material gone\n" + m_Buffers, Labels("kept L\nbuffers"));
}

TEST_F(SysFontLabelTest, AFailedRenderKeepsTheOldPictureAndTriesAgain)
{
    std::string before = Labels("sysfont L\nset L text Hi\ncheck L\nfill L");
    EXPECT_EQ("False\n1\n", Labels("fail on\nset L text Hello_there\ncheck L\nrenders L"));
    // substr(5) drops the "True" line of the first script, leaving just the quad to compare.
    EXPECT_EQ(before.substr(5), Labels("fill L")) << "the old extent stays";
    // No property is set again here: the failed attempt left the label marked as changed, so the
    // next check renders it.
    EXPECT_EQ("True\n2\n", Labels("fail off\ncheck L\nrenders L"));
    EXPECT_NE(before.substr(5), Labels("fill L"));
}

// Unpaired surrogates and NUL reach the rasteriser as U+FFFD: nothing is thrown and nothing cut.
TEST_F(SysFontLabelTest, TextsThatAreNotValidUtf16RenderWithReplacementCharacters)
{
    struct Case { const char* text; const char* same; };
    int n = 0;
    // The doubled backslashes send the escapes as plain characters for the probe to decode. A lone
    // surrogate can't be written as a C++ character escape, and a real NUL would end the C string.
    for (Case c : { Case{ "ab\\uD800cd", "ab\\uFFFDcd" }, Case{ "ab\\uDC00", "ab\\uFFFD" }, Case{ "\\uDE00\\uD83D", "\\uFFFD\\uFFFD" },
                    Case{ "ab\\0cdefghijklmnop", "ab\\uFFFDcdefghijklmnop" } })
    {
        // Both names carry the same number, as in A1 and B1, and each pair is new, so no earlier
        // picture affects the comparison.
        std::string a = "A" + std::to_string(++n), b = "B" + std::to_string(n);
        std::string made = Labels("sysfont " + a + "\nsysfont " + b + "\nset " + a + " text " + c.text + "\nset " + b + " text " + c.same
            + "\ncheck " + a + "\ncheck " + b);
        EXPECT_EQ("True\nTrue\n", made) << c.text;
        EXPECT_EQ(Labels("sizes " + b), Labels("sizes " + a)) << c.text;
    }
    std::string whole = Labels("sysfont A\nsysfont B\nset A text ab\\0cdefghijklmnop\nset B text ab\ncheck A\ncheck B\nsizes A\nsizes B");
    int full = 0, cut = 0;
    // Starred fields are read but not counted, so two results are expected: the widths of A and B.
    ASSERT_EQ(2, sscanf(whole.c_str(), "True\nTrue\n%dx%*d in %*dx%*d extent %*s\n%dx", &full, &cut)) << whole;
    // A has 17 characters against 2 in B, so a width over three times as large can't come from a
    // text cut at the NUL.
    EXPECT_GT(full, 3 * cut) << "the text after the NUL is drawn";
    // A valid pair is one character.
    EXPECT_EQ("True\nTrue\n", Labels("set A text a\\uD83D\\uDE00b\nset B text a\\uFFFD\\uFFFDb\ncheck A\ncheck B"));
    EXPECT_NE(Labels("sizes B"), Labels("sizes A"));
}

// A text wider than the largest picture is drawn cut at its side, once.
TEST_F(SysFontLabelTest, ATextWiderThanTheLargestPictureIsDrawnCutOnce)
{
    // The cut picture counts as a finished rendering. The second check answers False and the count
    // stays at two, unlike a failed rendering, which is tried again.
    std::string made = Labels("sysfont L\nset L text Hello\ncheck L\nset L text W*2500\ncheck L\nrenders L\ncheck L\nrenders L\nsizes L");
    EXPECT_EQ("True\nTrue\n2\nFalse\n2\n4096", made.substr(0, made.find('x')));
    EXPECT_EQ("4096,", Labels("scale L").substr(0, 5));
}
