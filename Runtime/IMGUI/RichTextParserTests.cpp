/*
 * Checks the parser's records on small markup strings: positions, flags, colours, scaled sizes and
 * quad attributes. All tests but the last go through a helper that starts from an empty vector.
 * Refused markup and text without tags both give no records, so an empty result alone does not
 * tell which of the two happened.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/IMGUI/RichTextParser.h"

namespace
{
    std::vector<RichTextTag> ParseMarkup(const std::string& text, float scale = 1.0f)
    {
        // Widens one char to one unit, which holds for ASCII markup only.
        std::vector<uint16_t> units(text.begin(), text.end());
        std::vector<RichTextTag> tags;
        RichTextParser::Parse(units.data(), (int)units.size(), tags, scale);
        return tags;
    }

    void ExpectColor(const RichTextTag& tag, int r, int g, int b, int a)
    {
        EXPECT_EQ(r, tag.color.r);
        EXPECT_EQ(g, tag.color.g);
        EXPECT_EQ(b, tag.color.b);
        EXPECT_EQ(a, tag.color.a);
    }
}

TEST(RichTextParser, BoldGivesAnOpeningAndAClosingRecord)
{
    const std::vector<RichTextTag> tags = ParseMarkup("<b>bold</b>");
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ(0, tags[0].start);
    EXPECT_EQ(3, tags[0].length);
    EXPECT_EQ(1, tags[0].flags);
    EXPECT_EQ(7, tags[1].start);
    EXPECT_EQ(4, tags[1].length);
    // 0x8000 for closing plus 1 for bold.
    EXPECT_EQ(0x8001, tags[1].flags);
}

TEST(RichTextParser, ColourValues)
{
    // The four- and eight-digit forms also set alpha. An unknown name or a value of the wrong
    // length, such as #12, still opens a colour tag, in white.
    const struct
    {
        const char* markup;
        int r, g, b, a;
    } cases[] = {
        { "<color=#f80>x</color>", 255, 136, 0, 255 },  { "<color='red'>x</color>", 255, 0, 0, 255 },
        { "<COLOR=Red>x</color>", 255, 0, 0, 255 },     { "<color=#11223344>x</color>", 0x11, 0x22, 0x33, 0x44 },
        { "<color=#1234>x</color>", 0x11, 0x22, 0x33, 0x44 }, { "<color=nosuch>x</color>", 255, 255, 255, 255 },
        { "<color=#12>x</color>", 255, 255, 255, 255 },  { "<color=darkblue>x</color>", 0, 0, 0xa0, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markup);
        const std::vector<RichTextTag> tags = ParseMarkup(c.markup);
        ASSERT_EQ(2u, tags.size());
        EXPECT_EQ(RichTextTag::kColor, tags[0].flags);
        ExpectColor(tags[0], c.r, c.g, c.b, c.a);
    }
}

TEST(RichTextParser, SizeIsScaledAndRounded)
{
    const std::vector<RichTextTag> tags = ParseMarkup("<size=20>x</size>", 1.5f);
    ASSERT_EQ(2u, tags.size());
    // 1.5 * 20 + 0.5 is 30.5, and the floor gives 30.
    EXPECT_EQ(30, tags[0].size);
    EXPECT_EQ(RichTextTag::kSize, tags[0].flags);
    EXPECT_EQ(9, tags[0].length);
}

TEST(RichTextParser, AQuadGetsItsAttributesAndAZeroLengthEnd)
{
    const std::string text = "a<quad material=1 size=32 x=0.5 y=0 width=0.5 height=1>b";
    const std::vector<RichTextTag> tags = ParseMarkup(text);
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ(1, tags[0].start);
    // The quad runs from index 1 through its ">"; the two units left out are the a and the b
    // around it.
    EXPECT_EQ((int)text.size() - 2, tags[0].length);
    EXPECT_EQ(RichTextTag::kQuad | RichTextTag::kMaterial | RichTextTag::kSize, tags[0].flags);
    EXPECT_EQ(1, tags[0].material);
    EXPECT_EQ(32, tags[0].size);
    EXPECT_FLOAT_EQ(0.5f, tags[0].x);
    EXPECT_FLOAT_EQ(0.0f, tags[0].y);
    EXPECT_FLOAT_EQ(0.5f, tags[0].width);
    EXPECT_FLOAT_EQ(1.0f, tags[0].height);
    EXPECT_EQ(0, tags[1].length);
    EXPECT_EQ(tags[0].flags | RichTextTag::kClosing, tags[1].flags);
}

TEST(RichTextParser, InvalidMarkupGivesNoRecords)
{
    // In turn: a tag left open, crossed nesting, an attribute name used as a tag, a closing tag
    // with nothing open, and an attribute name before an unmatched </b>.
    for (const char* markup : { "<b>unclosed", "<b><i></b></i>", "a<x>b", "</b>", "<width=3>a</b>" })
        EXPECT_TRUE(ParseMarkup(markup).empty()) << markup;
}

TEST(RichTextParser, UnknownOrMalformedTagsArePlainText)
{
    // The unit after the b is an o, so no name matches.
    EXPECT_TRUE(ParseMarkup("<bold>x</bold>").empty());
    EXPECT_TRUE(ParseMarkup("a < b and c > d").empty());
    EXPECT_TRUE(ParseMarkup("<").empty());
    // A closing tag takes no value.
    EXPECT_TRUE(ParseMarkup("<b>x</b=1>").empty());
    // <b=1> is a bold tag.
    const std::vector<RichTextTag> tags = ParseMarkup("<b=1>x</b>");
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ(1, tags[0].flags);
}

TEST(RichTextParser, ParseAppendsAfterWhatTheVectorHeld)
{
    std::vector<uint16_t> units = { '<', 'i', '>', 'x', '<', '/', 'i', '>' };
    std::vector<RichTextTag> tags(1, RichTextTag());
    RichTextParser::Parse(units.data(), (int)units.size(), tags, 1.0f);
    // One old record plus the pair for <i>. The old one has flags 0 and would count as an unclosed
    // tag if validation began at index 0.
    EXPECT_EQ(3u, tags.size());
}
