// The system-font rasteriser: line breaking at spaces and inside runs of ideographs, the cut at
// the maximum width, power-of-two pictures, alignment, synthetic bold, the fallback family, the
// size limit and the failure switch; no buffer outlives its free.
#include <gtest/gtest.h>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Plugins/SysFont/SysFontRenderer.h"

namespace
{
    // Turns the line ranges back into readable text, so that a case compares one string instead of
    // pairs of indices.
    struct Lines
    {
        std::vector<SysFontLine> lines;
        // Lines are joined with a bar, put in once something has been written: a single line
        // prints without one, and an empty text prints empty. Line feeds inside a range are left
        // out, and codes from 0x80 up print as '#', the sign Codes reads as an ideograph.
        std::string Describe(const std::vector<uint32_t>& codes) const
        {
            std::string out;
            for (const SysFontLine& l : lines)
            {
                out += out.empty() ? "" : "|";
                for (size_t i = l.start; i < l.end; i++)
                    if (codes[i] != '\n')
                        out += codes[i] < 0x80 ? static_cast<char>(codes[i]) : '#';
            }
            return out;
        }
    };

    // One code per byte, with '#' standing for an ideograph so that the cases stay plain ASCII.
    // The cast to unsigned char keeps a byte above 0x7F from becoming a huge code where char is
    // signed.
    std::vector<uint32_t> Codes(const std::string& text)
    {
        std::vector<uint32_t> codes;
        for (char c : text)
            codes.push_back(c == '#' ? 0x65E5 : static_cast<unsigned char>(c));
        return codes;
    }

    // Letters 10 pixels wide, spaces 5.
    std::string Break(const std::string& text, bool multiLine, int maxWidth)
    {
        std::vector<uint32_t> codes = Codes(text);
        std::vector<int> advances;
        // Ideographs and line feeds count 10 as well. Both cases with a feed run at width 0, so
        // the feed's advance decides no break there.
        for (uint32_t c : codes)
            advances.push_back(c == ' ' ? 5 : 10);
        Lines lines;
        BreakSysFontLines(codes, advances, multiLine, maxWidth, lines.lines);
        return lines.Describe(codes);
    }

    // Keeps each buffer handed out during a case, frees them all at the end and compares the live
    // count with the one taken when the fixture was built, so a buffer the renderer loses shows up
    // as a difference.
    class SysFontRenderTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // The switch outlives the case; left on, it would make the renders of later cases
            // fail.
            SetSysFontRenderFailsForTests(false);
            for (uint8_t* p : m_Images)
                FreeSysFontPixels(p);
            m_Images.clear();
            EXPECT_EQ(m_LiveBefore, GetLiveSysFontBuffers()) << "every rendered picture was freed";
        }
        // Returns a view of the picture while m_Images keeps the pointer for TearDown, so a case
        // must not free the pixels itself. m_Rendered holds the result of the latest call and has
        // to be checked before the next Render.
        SysFontImage Render(SysFontRequest request)
        {
            SysFontImage image;
            m_Rendered = RenderSysFontText(request, image);
            m_Images.push_back(image.pixels);
            return image;
        }
        static SysFontRequest Request(const char* text, int size = 20)
        {
            SysFontRequest r;
            r.text = text;
            r.fontName = "DejaVu Sans";
            r.fontSize = size;
            return r;
        }
        // Coverage at a pixel of the text, counted from the text's top left.
        static int At(const SysFontImage& image, int x, int y)
        {
            // The buffer's rows run from the bottom, so the count from the top is turned round,
            // and a row is as long as the texture, not the text. With textHeight 24 and
            // textureWidth 64, the pixel x = 3, y = 0 lies at 23 * 64 + 3 = 1475.
            return image.pixels[static_cast<size_t>(image.textHeight - 1 - y) * image.textureWidth + x];
        }
        static long Ink(const SysFontImage& image)
        {
            long sum = 0;
            // Sums the padding too. The sides go up to 4096, so the product is at most 16,777,216
            // and fits an int.
            for (int i = 0; i < image.textureWidth * image.textureHeight; i++)
                sum += image.pixels[i];
            return sum;
        }
        // Set before the case body runs, so buffers that were live earlier are not blamed on this
        // case.
        int m_LiveBefore = GetLiveSysFontBuffers();
        bool m_Rendered = false;
        std::vector<uint8_t*> m_Images;
    };
}

TEST(SysFontLineBreaking, BreaksAtSpacesBetweenIdeographsAndAtLineFeeds)
{
    struct Case { const char* text; bool multiLine; int width; const char* lines; };
    // At 70, "one two" takes 30 + 5 + 30 = 65 and the next letter would make 80, so the line ends
    // at the space, which is dropped. At 40, "ab #" takes 35 and a second ideograph would make 45,
    // so the break falls inside the run and not back at the space. A word wider than the limit is
    // split between letters, and three letters of exactly 30 still fit.
    for (Case c : { Case{ "one two three", true, 70, "one two|three" },
                    Case{ "one two three", true, 0, "one two three" },
                    Case{ "one two three", false, 70, "one two three" },
                    Case{ "#####", true, 25, "##|##|#" },
                    Case{ "ab ####", true, 40, "ab #|###" },
                    Case{ "abcdefgh", true, 30, "abc|def|gh" },
                    Case{ "one\ntwo", true, 0, "one|two" },
                    Case{ "one\ntwo", false, 0, "onetwo" },
                    Case{ "", true, 10, "" } })
        EXPECT_EQ(c.lines, Break(c.text, c.multiLine, c.width)) << c.text << " " << c.width;
}

TEST_F(SysFontRenderTest, APictureOfPowerOfTwoSidesWithTheTextAtItsTopLeft)
{
    SysFontImage image = Render(Request("Hello"));
    ASSERT_TRUE(m_Rendered);
    EXPECT_GT(image.textWidth, 20);
    EXPECT_GT(image.textHeight, 15);
    // A power of two has one bit set, so clearing its lowest bit leaves nothing: 64 & 63 is 0,
    // while 96 & 95 is 64.
    for (int side : { image.textureWidth, image.textureHeight })
        EXPECT_EQ(0, side & (side - 1)) << side;
    EXPECT_GE(image.textureWidth, image.textWidth);
    // Together with the check before it this asks for the smallest power that holds the text: a
    // text 50 wide must get 64, because 128 is not below 100.
    EXPECT_LT(image.textureWidth, 2 * image.textWidth);
    // Rows of the buffer from the bottom: the text's are the first.
    long inside = 0, outside = 0;
    for (int row = 0; row < image.textureHeight; row++)
        for (int x = 0; x < image.textureWidth; x++)
            (x < image.textWidth && row < image.textHeight ? inside : outside) += image.pixels[row * image.textureWidth + x];
    // The top line of the text is its last row: a capital's top is lit there or just below.
    long top = 0;
    // A third of the height is searched and not just the first row, since a line can have empty
    // rows above its capitals. Were the picture upside down, these rows would hold the foot of the
    // text.
    for (int y = 0; y < image.textHeight / 3; y++)
        for (int x = 0; x < image.textWidth; x++)
            top += At(image, x, y);
    EXPECT_GT(top, 0);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(0, outside);
}

TEST_F(SysFontRenderTest, LimitsWrapCutAndAlign)
{
    SysFontImage one = Render(Request("one two three"));
    SysFontRequest wrapped = Request("one two three");
    wrapped.multiLine = true;
    // Two thirds of the full width is too narrow for the whole text but leaves room for its parts,
    // so one break is enough. Multiplying first keeps the integer division from losing more than a
    // fraction of a pixel.
    wrapped.maxWidth = one.textWidth * 2 / 3;
    SysFontImage two = Render(wrapped);
    EXPECT_EQ(2 * one.textHeight, two.textHeight) << "two lines";
    EXPECT_LE(two.textWidth, wrapped.maxWidth);
    // One line only: cut at the width.
    SysFontRequest cut = Request("one two three");
    // Without multiLine the limit cuts instead of wrapping. The text is then 30 wide, and the next
    // power of two is 32.
    cut.maxWidth = 30;
    SysFontImage c = Render(cut);
    EXPECT_EQ(30, c.textWidth);
    EXPECT_EQ(32, c.textureWidth);
    // Whole lines up to the height.
    wrapped.maxHeight = one.textHeight + 2;
    EXPECT_EQ(one.textHeight, Render(wrapped).textHeight);
    // Right alignment: the shorter second line starts further right than on the left.
    SysFontRequest right = Request("wide wide\nx");
    right.multiLine = true;
    SysFontImage left = Render(right);
    right.alignment = kSysFontAlignRight;
    SysFontImage aligned = Render(right);
    // Goes column by column, so the first hit is the leftmost lit pixel of rows y0 to y1 - 1; -1
    // when none of them is lit.
    auto firstLit = [](const SysFontImage& image, int y0, int y1) {
        for (int x = 0; x < image.textWidth; x++)
            for (int y = y0; y < y1; y++)
                if (At(image, x, y) > 0)
                    return x;
        return -1;
    };
    // Both lines are equally high, so the second starts at half the height.
    int line = left.textHeight / 2;
    EXPECT_LT(firstLit(left, line, left.textHeight), 5);
    EXPECT_GT(firstLit(aligned, line, aligned.textHeight), left.textWidth / 2);
}

TEST_F(SysFontRenderTest, BoldItalicAndTheFallbackFamily)
{
    SysFontImage plain = Render(Request("Bold"));
    SysFontRequest bold = Request("Bold");
    bold.bold = true;
    // Asks for more than a tenth of extra coverage, so a rounding difference does not pass as
    // bold: a plain sum of 1000 needs a bold one above 1100.
    EXPECT_GT(Ink(Render(bold)), Ink(plain) * 11 / 10);
    SysFontRequest missing = Request("ab");
    missing.fontName = "No Such Family At All";
    SysFontRequest fallback = Request("ab");
    fallback.fontName = kSysFontFallbackFamily;
    SysFontImage a = Render(missing), b = Render(fallback);
    // Two failed renders would also agree, both with width 0 and no ink, so the comparison needs
    // two real pictures first.
    ASSERT_TRUE(a.pixels != nullptr && b.pixels != nullptr);
    EXPECT_EQ(b.textWidth, a.textWidth);
    EXPECT_EQ(Ink(b), Ink(a));
    // Ideographs the named face lacks come from the fallback.
    SysFontImage cjk = Render(Request("\xE6\x97\xA5\xE6\x9C\xAC"));
    // At size 20 a single ideograph is about 20 wide, so more than 30 takes both of them.
    EXPECT_GT(cjk.textWidth, 30);
    EXPECT_GT(Ink(cjk), 0);
}

TEST_F(SysFontRenderTest, AnEmptyTextAndRequestsThatRenderNothing)
{
    // An empty text is a success with a picture one pixel wide, the smallest power of two. That
    // sets it apart from the requests below, which return false and no pixels.
    SysFontImage empty = Render(Request(""));
    ASSERT_TRUE(m_Rendered);
    EXPECT_EQ(0, empty.textWidth);
    EXPECT_EQ(1, empty.textureWidth);
    struct Case { const char* why; SysFontRequest request; };
    SysFontRequest noSize = Request("a", 0);
    SysFontRequest tooTall = Request("a", 5000);
    for (const Case& c : { Case{ "no size", noSize }, Case{ "a size past the limit", tooTall } })
    {
        SysFontImage image = Render(c.request);
        EXPECT_FALSE(m_Rendered) << c.why;
        EXPECT_EQ(nullptr, image.pixels) << c.why;
    }
    SetSysFontRenderFailsForTests(true);
    EXPECT_EQ(nullptr, Render(Request("a")).pixels);
    EXPECT_FALSE(m_Rendered);
}

// A text larger than the largest picture is drawn cut at its side; the widths of very long
// lines are summed without overflow.
TEST_F(SysFontRenderTest, ATextLargerThanTheLargestPictureIsCutAtItsSide)
{
    // At size 200 this row of letters is far wider than 4096, so the cut must fall inside the
    // text.
    SysFontImage wide = Render(Request("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 200));
    ASSERT_TRUE(m_Rendered);
    EXPECT_EQ(kSysFontMaxTextureSide, wide.textWidth);
    EXPECT_EQ(kSysFontMaxTextureSide, wide.textureWidth);
    long lastGlyph = 0;
    // The last 200 columns, 3896 to 4095, are about one letter wide. Ink there shows that drawing
    // goes on to the edge and does not stop at the last glyph that fits whole.
    for (int y = 0; y < wide.textHeight; y++)
        for (int x = kSysFontMaxTextureSide - 200; x < kSysFontMaxTextureSide; x++)
            lastGlyph += At(wide, x, y);
    EXPECT_GT(lastGlyph, 0) << "drawn up to the cut";
    // 600,000 letters of roughly 4000 pixels each come to about 2.4 billion, past the int limit of
    // 2,147,483,647. A wrapped sum would turn negative and spoil the cut.
    SysFontImage huge = Render(Request(std::string(600000, 'W').c_str(), kSysFontMaxTextureSide));
    ASSERT_TRUE(m_Rendered);
    EXPECT_EQ(kSysFontMaxTextureSide, huge.textWidth);
    EXPECT_EQ(kSysFontMaxTextureSide, huge.textHeight);
    EXPECT_GT(Ink(huge), 0);
    // Lines past the largest side are left out whole; the cut at a maximum width still holds.
    std::string lines;
    for (int i = 0; i < 400; i++)
        lines += "line\n";
    SysFontRequest tall = Request(lines.c_str());
    tall.multiLine = true;
    SysFontImage one = Render(Request("line"));
    SysFontImage cut = Render(tall);
    ASSERT_TRUE(m_Rendered);
    EXPECT_LE(cut.textHeight, kSysFontMaxTextureSide);
    // Less than one line may be missing at the bottom. If a line were 24 high, 170 of them would
    // fit: 4080 is above 4096 - 24 = 4072 and divides by 24 without a rest.
    EXPECT_GT(cut.textHeight, kSysFontMaxTextureSide - one.textHeight);
    EXPECT_EQ(0, cut.textHeight % one.textHeight);
    tall.maxWidth = 10;
    EXPECT_EQ(10, Render(tall).textWidth);
}

TEST(SysFontLineBreaking, WidthsOfLinesPastTheIntRangeStayExact)
{
    std::vector<uint32_t> codes(600000, 'W');
    std::vector<int> advances(codes.size(), 4000);
    std::vector<SysFontLine> lines;
    BreakSysFontLines(codes, advances, false, 0, lines);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(int64_t(600000) * 4000, lines[0].width);
    // The limit is 1,073,741,824, which holds 268,435 letters of 4000. Two full lines leave 63,130
    // letters for a third. The vector still holds the line of the first call, so a count of 3 also
    // shows that the call replaces its contents.
    BreakSysFontLines(codes, advances, true, 1 << 30, lines);
    EXPECT_EQ(3u, lines.size()) << "a line wraps where its width passes the limit";
}

// A name the lookup finds through the configuration (aliases, generic families) or as a face's
// full name draws with the face the lookup gives, exactly as that face's own family and style
// draw; a name nothing knows finds the fallback family, which it draws with.
TEST_F(SysFontRenderTest, ANameDrawsWithTheFaceTheLookupFinds)
{
    core::string fallbackFile;
    int fallbackIndex = 0;
    ASSERT_TRUE(FindSysFontFile(kSysFontFallbackFamily, fallbackFile, fallbackIndex));
    SysFontRequest fallbackRequest = Request("Mix 09");
    fallbackRequest.fontName = kSysFontFallbackFamily;
    const SysFontImage fallback = Render(fallbackRequest);
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    for (const char* name : { "Arial", "Helvetica", "Times New Roman", "sans-serif", "monospace", "DejaVu Sans Bold" })
    {
        SCOPED_TRACE(name);
        core::string file;
        int index = 0;
        // A font file can hold several faces, so the index belongs to the answer as much as the
        // path does; both go to FreeType below.
        ASSERT_TRUE(FindSysFontFile(name, file, index));
        EXPECT_NE(fallbackFile, file) << "a face of its own, not the fallback";
        FT_Face face = nullptr;
        ASSERT_EQ(0, FT_New_Face(library, file.c_str(), index, &face));
        SysFontRequest exact = Request("Mix 09");
        // The name and the style flags live in the face, so they are read before FT_Done_Face
        // releases it.
        exact.fontName = face->family_name;
        exact.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        exact.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        FT_Done_Face(face);
        SysFontRequest byName = Request("Mix 09");
        byName.fontName = name;
        const SysFontImage drawn = Render(byName), expected = Render(exact);
        ASSERT_TRUE(drawn.pixels != nullptr && expected.pixels != nullptr);
        // Equal sides come first because memcmp reads the same number of bytes from both buffers.
        ASSERT_EQ(expected.textureWidth, drawn.textureWidth) << exact.fontName.c_str();
        ASSERT_EQ(expected.textureHeight, drawn.textureHeight);
        EXPECT_EQ(0, std::memcmp(expected.pixels, drawn.pixels, (size_t)drawn.textureWidth * drawn.textureHeight)) << "drawn as " << exact.fontName.c_str();
        // The same wrong picture twice would pass the comparison above, so the drawing must also
        // differ from the fallback's in width or in ink.
        EXPECT_TRUE(drawn.textWidth != fallback.textWidth || Ink(drawn) != Ink(fallback)) << "not the fallback's picture";
    }
    FT_Done_FreeType(library);
    core::string unknownFile;
    // Starts at -1, which is no face index, so the match below shows that the lookup filled it in.
    int unknownIndex = -1;
    ASSERT_TRUE(FindSysFontFile("No Such Family At All", unknownFile, unknownIndex));
    EXPECT_EQ(fallbackFile, unknownFile) << "what its text draws with";
    EXPECT_EQ(fallbackIndex, unknownIndex);
}
