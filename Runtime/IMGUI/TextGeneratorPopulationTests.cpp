#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "Runtime/IMGUI/TextGeneratorPopulation.h"
#include "Tests/Support/FontTestFixture.h"

namespace
{
    // Anchor values as PopulateTextGenerator splits them: the remainder by 3 is the column, the
    // quotient the row.
    enum
    {
        kUpperLeft = 0,
        kMiddleCenter = 4,
        kLowerLeft = 6
    };

    class TextGeneratorPopulationTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            FontTest::SetUp();
            m_Fixed = CreateFixedFont();
        }

        // The default pivot (0, 1) makes both pivot terms zero, so upper left text starts at the
        // origin and runs to positive x and negative y. The default size 0 takes the font's own
        // size.
        TextGeneratorData Populate(const char* text, Font* font, int wrapMode, int anchor, const Vector2f& extents,
                                   const Vector2f& pivot = Vector2f(0.0f, 1.0f), int fontSize = 0)
        {
            TextGeneratorData data;
            PopulateTextGenerator(data, text, font, ColorRGBA32(255, 255, 255, 255), fontSize, 0, false, wrapMode, anchor, extents, pivot);
            return data;
        }

        Font* Dynamic() { return CreateDynamicFont(DebianFontPath("liberation2/LiberationSans-Regular.ttf"), 16); }

        // The counts are asserted before the loops index both sides. A failed ASSERT returns from
        // this helper only, so the calling test goes on. Positions are compared exactly, which
        // works because both sides are expected to end in a layout at the same size.
        static void ExpectSameOutput(const TextGeneratorData& a, const TextGeneratorData& b, const char* what)
        {
            EXPECT_EQ(a.populated, b.populated) << what;
            ASSERT_EQ(a.vertexCount, b.vertexCount) << what;
            ASSERT_EQ(a.lines.size(), b.lines.size()) << what;
            for (int i = 0; i < a.vertexCount; i++)
            {
                EXPECT_EQ(a.vertices[i].position.x, b.vertices[i].position.x) << what << " " << i;
                EXPECT_EQ(a.vertices[i].position.y, b.vertices[i].position.y) << what << " " << i;
            }
            for (size_t i = 0; i < a.lines.size(); i++)
                EXPECT_EQ(a.lines[i].height, b.lines[i].height) << what;
        }

        Font* m_Fixed = nullptr;
    };
}

TEST_F(TextGeneratorPopulationTest, NoLimitsMakeTheExtentsTheTextsRoundedSize)
{
    // The extents of 5 by 5 would wrap after each character if they were used; this mode must
    // replace them with the measured size.
    const TextGeneratorData data = Populate("abcdefghjklm", m_Fixed, kTextWrapNone, kUpperLeft, Vector2f(5.0f, 5.0f));
    ASSERT_TRUE(data.populated);
    EXPECT_EQ(Vector2f(96.0f, 10.0f), data.rectExtents) << "twelve characters of 8, one line of 10";
    EXPECT_EQ(48, data.vertexCount);
    EXPECT_EQ(13u, data.characters.size()) << "one record after the last character";
    ASSERT_EQ(1u, data.lines.size());
    EXPECT_EQ(0, data.lines[0].startCharacterIndex);
    EXPECT_EQ(10, data.lines[0].height);
}

TEST_F(TextGeneratorPopulationTest, TheAnchorAndPivotPlaceTheTextWithYUp)
{
    struct Case
    {
        const char* what;
        int anchor;
        Vector2f extents;
        Vector2f pivot;
        Vector2f firstCursor;
    };
    // In the third case the slack is 100 - 10 = 90, less the height of 100 for pivot 0 gives -10,
    // and turning y up makes it 10. In the last case one line of 10 exceeds the height of 5, so
    // the row falls back to the top and y is 5, while the column stays centred: 100 - 16 / 2 = 92.
    const Case cases[] = {
        { "upper left, pivot at the centre", kUpperLeft, Vector2f(200.0f, 100.0f), Vector2f(0.5f, 0.5f), Vector2f(-100.0f, 50.0f) },
        { "upper left, pivot at the lower left", kUpperLeft, Vector2f(200.0f, 100.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 100.0f) },
        { "lower left leaves the slack above", kLowerLeft, Vector2f(200.0f, 100.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 10.0f) },
        { "middle, a text taller than the extents starts at the top", kMiddleCenter, Vector2f(200.0f, 5.0f), Vector2f(0.0f, 0.0f),
          Vector2f(100.0f - 8.0f, 5.0f) },
    };
    for (const Case& c : cases)
    {
        const TextGeneratorData data = Populate("ab", m_Fixed, kTextWrapInside, c.anchor, c.extents, c.pivot);
        ASSERT_TRUE(data.populated) << c.what;
        ASSERT_FALSE(data.characters.empty());
        EXPECT_NEAR(c.firstCursor.x, data.characters[0].cursorPosition.x, 1e-4f) << c.what;
        EXPECT_NEAR(c.firstCursor.y, data.characters[0].cursorPosition.y, 1e-4f) << c.what;
        EXPECT_EQ(8.0f, data.characters[0].width) << c.what;
        // In a wrapping mode the extents are handed back as given, not the measured size.
        EXPECT_EQ(c.extents, data.rectExtents) << c.what;
    }
}

// The function returns before it writes anything but the populated flag, so the vertex count keeps
// its initial 0.
TEST_F(TextGeneratorPopulationTest, ANullFontLeavesItUnpopulated)
{
    const TextGeneratorData data = Populate("ab", nullptr, kTextWrapInside, kUpperLeft, Vector2f(100.0f, 100.0f));
    EXPECT_FALSE(data.populated);
    EXPECT_EQ(0, data.vertexCount);
}

TEST_F(TextGeneratorPopulationTest, FittingModesNeedADynamicFont)
{
    // These extents make the text overflow: d would end at 40, beyond 30, and a second line would
    // need a height of 20, beyond 12. A fitting mode that still searched would end at another size
    // or unpopulated.
    const TextGeneratorData inside = Populate("abc def", m_Fixed, kTextWrapInside, kUpperLeft, Vector2f(30.0f, 12.0f));
    for (int mode : { kTextWrapShrink, kTextWrapGrow, kTextWrapBestFit })
        ExpectSameOutput(inside, Populate("abc def", m_Fixed, mode, kUpperLeft, Vector2f(30.0f, 12.0f)), std::to_string(mode).c_str());
}

TEST_F(TextGeneratorPopulationTest, ShrinkKeepsAFittingSizeAndGivesUpAtZero)
{
    Font* font = Dynamic();
    const TextGeneratorData given = Populate("Hello", font, kTextWrapInside, kUpperLeft, Vector2f(300.0f, 100.0f), Vector2f(0.0f, 1.0f), 16);
    // The first try already fits, so nothing is shrunk and the output must be identical.
    const TextGeneratorData kept = Populate("Hello", font, kTextWrapShrink, kUpperLeft, Vector2f(300.0f, 100.0f), Vector2f(0.0f, 1.0f), 16);
    ExpectSameOutput(given, kept, "fits at the given size");

    // Only the height is tight here, so the line height alone shows that a smaller size was
    // chosen.
    const TextGeneratorData shrunk = Populate("Hello", font, kTextWrapShrink, kUpperLeft, Vector2f(300.0f, 12.0f), Vector2f(0.0f, 1.0f), 16);
    ASSERT_TRUE(shrunk.populated);
    ASSERT_EQ(1u, shrunk.lines.size());
    EXPECT_LE(shrunk.lines[0].height, 12);
    EXPECT_LT(shrunk.lines[0].height, given.lines[0].height);

    // The sizes 16 down to 1 are tried and fail; the next step reaches 0 and gives up.
    const TextGeneratorData never = Populate("Hello", font, kTextWrapShrink, kUpperLeft, Vector2f(1.0f, 0.5f), Vector2f(0.0f, 1.0f), 16);
    EXPECT_FALSE(never.populated) << "no size fits";
}

TEST_F(TextGeneratorPopulationTest, GrowRaisesTheSizeWhileTheTextFits)
{
    Font* font = Dynamic();
    const TextGeneratorData given = Populate("ab", font, kTextWrapInside, kUpperLeft, Vector2f(100.0f, 40.0f), Vector2f(0.0f, 1.0f), 16);
    const TextGeneratorData grown = Populate("ab", font, kTextWrapGrow, kUpperLeft, Vector2f(100.0f, 40.0f), Vector2f(0.0f, 1.0f), 16);
    ASSERT_TRUE(grown.populated);
    ASSERT_EQ(1u, grown.lines.size());
    EXPECT_GT(grown.lines[0].height, given.lines[0].height);
    // With an upper left anchor and pivot x 0 nothing is added to x, so positions compare directly
    // with the width.
    for (int i = 0; i < grown.vertexCount; i++)
        EXPECT_LE(grown.vertices[i].position.x, 100.0f) << "still within the width";

    // Too big at the given size: that size and its overflowing output stay.
    const TextGeneratorData tooBig = Populate("abcdef", font, kTextWrapInside, kUpperLeft, Vector2f(10.0f, 5.0f), Vector2f(0.0f, 1.0f), 16);
    ExpectSameOutput(tooBig, Populate("abcdef", font, kTextWrapGrow, kUpperLeft, Vector2f(10.0f, 5.0f), Vector2f(0.0f, 1.0f), 16), "overflowing");

    // Without finite extents every size fits: the given one stays instead of growing for ever.
    const float infinity = std::numeric_limits<float>::infinity();
    for (int mode : { kTextWrapGrow, kTextWrapBestFit })
    {
        const TextGeneratorData unlimited = Populate("ab", font, mode, kUpperLeft, Vector2f(infinity, infinity), Vector2f(0.0f, 1.0f), 16);
        ASSERT_TRUE(unlimited.populated) << mode;
        EXPECT_EQ(given.lines[0].height, unlimited.lines[0].height) << mode;
    }
}

// Growing from 16 takes 985 tries to reach 1000, and the huge extents make sure that the cap ends
// the loop and not a size that fails to fit.
TEST_F(TextGeneratorPopulationTest, GrowStopsAtTheLargestSize)
{
    // A space has no bitmap, so every try up to the cap stays cheap.
    Font* font = Dynamic();
    const Vector2f huge(1.0e6f, 1.0e6f);
    const TextGeneratorData atCap = Populate(" ", font, kTextWrapInside, kUpperLeft, huge, Vector2f(0.0f, 1.0f), 1000);
    const TextGeneratorData beyond = Populate(" ", font, kTextWrapInside, kUpperLeft, huge, Vector2f(0.0f, 1.0f), 1001);
    ASSERT_EQ(1u, atCap.lines.size());
    ASSERT_EQ(1u, beyond.lines.size());
    // Line heights are stored as whole numbers. If 1000 and 1001 gave the same one, growing one
    // step too far would go unnoticed below.
    ASSERT_LT(atCap.lines[0].height, beyond.lines[0].height) << "the sizes are told apart";
    for (int mode : { kTextWrapGrow, kTextWrapBestFit })
    {
        const TextGeneratorData grown = Populate(" ", font, mode, kUpperLeft, huge, Vector2f(0.0f, 1.0f), 16);
        ASSERT_TRUE(grown.populated) << mode;
        ASSERT_EQ(1u, grown.lines.size()) << mode;
        EXPECT_EQ(atCap.lines[0].height, grown.lines[0].height) << mode;
    }
}

TEST_F(TextGeneratorPopulationTest, BestFitGrowsOrShrinks)
{
    Font* font = Dynamic();
    // Best fit tries 16 first and goes on from 17, while grow has 16 as the first turn of its
    // loop; both must settle on the same size.
    const TextGeneratorData grown = Populate("ab", font, kTextWrapBestFit, kUpperLeft, Vector2f(100.0f, 40.0f), Vector2f(0.0f, 1.0f), 16);
    const TextGeneratorData grow = Populate("ab", font, kTextWrapGrow, kUpperLeft, Vector2f(100.0f, 40.0f), Vector2f(0.0f, 1.0f), 16);
    ExpectSameOutput(grow, grown, "fits: grows as mode 3");
    // Here 16 is too high for 12, so best fit continues downwards from 15, as shrink does.
    const TextGeneratorData shrunk = Populate("Hello", font, kTextWrapBestFit, kUpperLeft, Vector2f(300.0f, 12.0f), Vector2f(0.0f, 1.0f), 16);
    const TextGeneratorData shrink = Populate("Hello", font, kTextWrapShrink, kUpperLeft, Vector2f(300.0f, 12.0f), Vector2f(0.0f, 1.0f), 16);
    ExpectSameOutput(shrink, shrunk, "does not fit: shrinks as mode 2");
}
