#include <gtest/gtest.h>
#include <cfloat>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextLayout.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class TextLayoutTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            FontTest::SetUp();
            m_Font = CreateFixedFont();
        }

        // Lays the text out without a height limit.
        bool Lay(TextLayout& layout, const char* text, float wrapWidth = 0.0f, int alignment = 0, int tabSize = 16, bool pixelCorrect = false,
                 bool richText = false)
        {
            // A wrap width of 0 means no wrapping, so tests that leave it out get new lines from
            // line breaks alone.
            layout.Setup(UTF16String(text), m_Font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(wrapWidth, FLT_MAX), richText, 0, 1.0f,
                         alignment, tabSize, pixelCorrect, 1.0f);
            return LayoutText(layout, false);
        }

        static Vector2f Cursor(const TextLayout& layout, int i) { return layout.GetCursorPositions()[i]; }

        Font* m_Font = nullptr;
    };
}

TEST_F(TextLayoutTest, ATabMovesToTheNextStop)
{
    TextLayout one;
    Lay(one, "a\tb");
    // The first character ends at 8 and the tab runs on to the next multiple of 16.
    EXPECT_FLOAT_EQ(16.0f, Cursor(one, 2).x);
    TextLayout exact;
    Lay(exact, "aa\tb");
    EXPECT_FLOAT_EQ(32.0f, Cursor(exact, 3).x) << "a tab at a stop goes to the next one";
    // Cursors and quads sit in separate arrays, so the corner of the character after the tab is
    // checked against its cursor.
    EXPECT_FLOAT_EQ(32.0f, exact.GetVertices()[4 * 3].position.x);
}

TEST_F(TextLayoutTest, ATabSizeBelowOneCountsAsOne)
{
    TextLayout layout;
    EXPECT_TRUE(Lay(layout, "a\tb", 0.0f, 0, 0));
    // Stops one pixel apart take the tab from 8 to 9; a size of 0 used as it stands would offer no
    // next stop.
    EXPECT_FLOAT_EQ(9.0f, Cursor(layout, 2).x);
}

TEST_F(TextLayoutTest, AWordWiderThanTheWrapWidthBreaksBeforeTheCrossingCharacter)
{
    TextLayout layout;
    Lay(layout, "abcdef", 20.0f);
    EXPECT_EQ(0.0f, Cursor(layout, 1).y);
    // Two characters fill 16 of the 20 pixels and a third would end at 24, so c opens the second
    // line.
    EXPECT_EQ(Vector2f(0.0f, 10.0f), Cursor(layout, 2));
    EXPECT_EQ(Vector2f(8.0f, 10.0f), Cursor(layout, 3));
    EXPECT_FLOAT_EQ(10.0f, layout.GetVertices()[4 * 2].position.y);
    // Three lines of two characters make 30 pixels of height. The width is that of the widest
    // line, 16, not the wrap width of 20.
    EXPECT_FLOAT_EQ(30.0f, layout.GetBounds().height);
    EXPECT_FLOAT_EQ(16.0f, layout.GetBounds().width);
}

TEST_F(TextLayoutTest, AWordCrossingTheWrapWidthMovesToTheNextLineAsAWhole)
{
    TextLayout layout;
    Lay(layout, "ab cd", 36.0f);
    // On the first line c would end at 32 and fit, but d would end at 40, past 36, so c has to go
    // down together with d.
    EXPECT_EQ(Vector2f(0.0f, 10.0f), Cursor(layout, 3));
    EXPECT_EQ(Vector2f(8.0f, 10.0f), Cursor(layout, 4));
    ASSERT_EQ(2u, layout.GetLineStarts().size());
    EXPECT_EQ(0, layout.GetLineStarts()[0]);
    // The second line starts at unit 3, which leaves the space at unit 2 on the first line.
    EXPECT_EQ(3, layout.GetLineStarts()[1]);
}

TEST_F(TextLayoutTest, AnEmptyTextIsOneInvisibleQuadAndOneLineHigh)
{
    TextLayout layout;
    EXPECT_TRUE(Lay(layout, ""));
    // The closing quad exists even without characters, so the vertex array is not empty, but no
    // index refers to it.
    EXPECT_EQ(4u, layout.GetVertices().size());
    EXPECT_TRUE(layout.GetIndices(0).empty());
    EXPECT_FLOAT_EQ(10.0f, layout.GetBounds().height);
    EXPECT_FLOAT_EQ(0.0f, layout.GetBounds().width);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLinesAndQuadsFollowTheGlyphBox)
{
    TextLayout layout;
    Lay(layout, "ab\nc");
    EXPECT_EQ(Vector2f(0.0f, 10.0f), Cursor(layout, 3));
    const std::vector<TextVertex>& v = layout.GetVertices();
    // Vertices 4 and 6 are opposite corners of b's quad, the second character: 8 to 16 across and
    // 0 to 10 down.
    EXPECT_EQ(Vector3f(8.0f, 0.0f, 0.0f), v[4].position);
    EXPECT_EQ(Vector3f(16.0f, 10.0f, 0.0f), v[6].position);
    EXPECT_FLOAT_EQ((float)'b' / 256.0f, v[4].uv.x);
    EXPECT_FLOAT_EQ(1.0f, v[4].uv.y);
    EXPECT_EQ(3u * 6u, layout.GetIndices(0).size()) << "the line break draws nothing";
    EXPECT_FLOAT_EQ(20.0f, layout.GetBounds().height);
}

TEST_F(TextLayoutTest, CenteredPixelCorrectBoundsRoundTheOffset)
{
    for (CharacterInfo& info : m_Font->GetCharacterInfos())
    {
        if (info.index == 'X')
            info.width = 7.0f;
    }
    // The width was edited in place, so the lookup is rebuilt before the layout reads the font.
    m_Font->RebuildCharacterLookup();
    TextLayout layout;
    Lay(layout, "aaaX", 0.0f, 1, 16, true);
    // Three widths of 8 and one of 7 give 31. Half of that is 15.5, which makes the rounding
    // visible: both the bounds and the first cursor must land on -16.
    EXPECT_FLOAT_EQ(31.0f, layout.GetBounds().width);
    EXPECT_FLOAT_EQ(-16.0f, layout.GetBounds().x);
    EXPECT_FLOAT_EQ(-16.0f, Cursor(layout, 0).x);
}

TEST_F(TextLayoutTest, RightAlignmentEndsLinesAtZero)
{
    TextLayout layout;
    Lay(layout, "ab\nabc", 0.0f, 2);
    EXPECT_FLOAT_EQ(-16.0f, Cursor(layout, 0).x);
    // Unit 3 is the first character after the line break. Its line is 24 wide and the first is 16,
    // so each line is shifted by its own width and the bounds start at the wider one.
    EXPECT_FLOAT_EQ(-24.0f, Cursor(layout, 3).x);
    EXPECT_FLOAT_EQ(-24.0f, layout.GetBounds().x);
}

TEST_F(TextLayoutTest, MarkupColoursGlyphsAndHidesItsTags)
{
    TextLayout layout;
    Lay(layout, "a<color=red>b</color>", 0.0f, 0, 16, false, true);
    const std::vector<TextVertex>& v = layout.GetVertices();
    EXPECT_EQ(255, v[0].color.g);
    // The opening tag's 11 characters are units 1 to 11, so b is unit 12.
    const int b = 12;
    EXPECT_EQ(0, v[4 * b].color.g);
    EXPECT_EQ(255, v[4 * b].color.r);
    EXPECT_FLOAT_EQ(8.0f, Cursor(layout, b).x) << "the tag takes no room";
    EXPECT_EQ(2u * 6u, layout.GetIndices(0).size());
}

TEST_F(TextLayoutTest, MaterialIndicesOutsideTheEightListsWarnAndUseTheFirst)
{
    for (const char* markup : { "<material=-3>a</material>", "<material=9>a</material>" })
    {
        LogEntryCapture log;
        TextLayout layout;
        Lay(layout, markup, 0.0f, 0, 16, false, true);
        EXPECT_EQ(1, log.Count("Only 8 materials are allowed per TextMesh.", kLogModeWarning)) << markup;
        // The text is still drawn through list 0, and the rejected index does not raise the
        // material count.
        EXPECT_EQ(1, layout.GetMaterialCount());
        EXPECT_EQ(6u, layout.GetIndices(0).size());
    }
    TextLayout second;
    Lay(second, "a<material=2>b</material>", 0.0f, 0, 16, false, true);
    // The count is the highest index in use plus one, so the unused material 1 is counted too.
    EXPECT_EQ(3, second.GetMaterialCount());
    EXPECT_EQ(6u, second.GetIndices(2).size());
}

// A mesh holds 65,535 vertices: a longer text is cut to 16,382 characters (65,532 vertices
// with the end quad), so its mesh has every position and each glyph's triangles on its own
// corners, rather than positions left at the origin and later indices wrapped onto the first.
TEST_F(TextLayoutTest, ATextBeyondWhatAMeshHoldsIsCutToWholeGlyphsTheMeshKeeps)
{
    const uint32_t kDrawn = TextLayout::kMaxCharacters;
    TextLayout layout;
    ASSERT_TRUE(Lay(layout, std::string(20000, 'a').c_str()));
    ASSERT_EQ((size_t)kDrawn * 4 + 4, layout.GetVertices().size());
    Mesh* mesh = Create<Mesh>();
    LogEntryCapture log;
    layout.BuildMesh(*mesh);
    EXPECT_EQ(0u, log.Size());
    ASSERT_EQ(kDrawn * 4 + 4, mesh->GetVertexCount());
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    for (uint32_t glyph : { 0u, 1u, kDrawn / 2, kDrawn - 1 })
    {
        for (uint32_t k = 0; k < 4; k++)
            EXPECT_EQ(layout.GetVertices()[4 * glyph + k].position, positions[4 * glyph + k]) << glyph << " " << k;
    }
    // With no wrapping the last glyph kept, number 16,381, stands at 8 times that number on one
    // long line.
    EXPECT_FLOAT_EQ(8.0f * (kDrawn - 1), positions[4 * (kDrawn - 1)].x);

    MeshIndices32 indices;
    mesh->GetIndices(indices, 0);
    ASSERT_EQ((size_t)kDrawn * 6, indices.size());
    for (uint32_t q = 0; q < kDrawn; q++)
    {
        for (uint32_t k = 0; k < 6; k++)
        {
            // Glyph q's corners are vertices 4q to 4q+3, so an index divided by 4 has to give q
            // back. Returning at the first miss avoids reporting up to 98,292 failures.
            if (indices[q * 6 + k] / 4 != q)
            {
                ADD_FAILURE() << "glyph " << q << " index " << indices[q * 6 + k];
                return;
            }
        }
    }
}

TEST_F(TextLayoutTest, AHeightLimitBelowOneLineStopsWhenAsked)
{
    TextLayout layout;
    // The limit of 5 is half of one 10-pixel line.
    layout.Setup(UTF16String("ab"), m_Font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(0.0f, 5.0f), false, 0, 1.0f, 0, 16, false, 1.0f);
    EXPECT_FALSE(LayoutText(layout, true));
}

// A character past the Basic Multilingual Plane is laid out and drawn as one: its first UTF-16
// unit carries the glyph and the advance, the second an empty quad, the next character after it.
TEST_F(TextLayoutTest, ASurrogatePairIsLaidOutAsTheOneCharacterItEncodes)
{
    Font* font = CreateDynamicFont((FontFixtureFolder() + "/astral/Astral.ttf").c_str(), 32);
    TextLayout layout;
    // The literal is split before b because a hex escape takes in every hex digit that follows it,
    // and b is one.
    layout.Setup(UTF16String("a\xF0\x9F\x98\x80" "b"), font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(0.0f, FLT_MAX), false, 0, 1.0f, 0, 16, false, 1.0f);
    ASSERT_TRUE(LayoutText(layout, false));
    const float at = font->GetCharacterWidth(0x1F600, 0, 0);
    ASSERT_GT(at, 0.0f);
    EXPECT_FLOAT_EQ(at, layout.GetAdvances()[1]);
    EXPECT_FLOAT_EQ(0.0f, layout.GetAdvances()[2]);
    EXPECT_FLOAT_EQ(Cursor(layout, 1).x + at, Cursor(layout, 3).x) << "b follows the glyph";
    const std::vector<TextVertex>& v = layout.GetVertices();
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo(0x1F600, 0, 0, vert, uv, flipped);
    EXPECT_GT(v[4 * 1 + 1].position.x - v[4 * 1].position.x, 0.0f) << "the glyph's quad has its width";
    // Two opposite corners are compared by their smaller value, so the check holds whichever way
    // the texture rectangle runs across the quad.
    EXPECT_FLOAT_EQ(uv.x, std::min(v[4 * 1].uv.x, v[4 * 1 + 2].uv.x)) << "and the glyph's place in the texture";
    EXPECT_EQ(v[4 * 2].position, v[4 * 2 + 2].position) << "the second unit draws nothing";
}
