/*
 * Exercises the dynamic font's path from a glyph request to its place in the texture: rendering a
 * bitmap, packing its rectangle, recording a CharacterInfo, and growing and rebuilding the texture
 * when the glyphs no longer fit. The fixture's helpers render a glyph directly, request text as
 * UTF-16 and look a record up, so a test can compare the stored record with the bitmap it came
 * from. The rebuild tests also depend on the frame number, because glyphs used in the current
 * frame survive a rebuild and older ones do not. Their callbacks capture nothing and report
 * through static storage in the fixture.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // A copy of one rendered glyph with the row padding removed, so rows holds width * height
    // bytes and two renders can be compared with a plain equality.
    struct RenderedGlyph
    {
        std::vector<uint8_t> rows;
        int width = 0, height = 0;
        Rectf vert;
        float advance = 0.0f;
    };

    class FontGlyphTest : public FontTest
    {
    protected:
        void TearDown() override
        {
            // The callback goes first, so nothing the base fixture tears down can still call into
            // a finished test.
            SetFontTextureRebuiltCallbackForTests(nullptr);
            FontTest::TearDown();
        }

        // Size 0 and style 0 ask for the font's own size and the regular style.
        static RenderedGlyph Render(Font& font, int c, int size = 0, int style = 0)
        {
            RenderedGlyph glyph;
            int pitch = 0;
            const uint8_t* rows = font.RenderGlyph(c, size, style, glyph.width, glyph.height, pitch, glyph.vert, glyph.advance);
            // A null result, as for a space, leaves rows empty while the advance stays filled in.
            // Rows are pitch bytes apart, which may be more than the width, so each one is copied
            // separately.
            for (int y = 0; rows != nullptr && y < glyph.height; y++)
                glyph.rows.insert(glyph.rows.end(), rows + y * pitch, rows + y * pitch + glyph.width);
            return glyph;
        }

        // The length passed is in UTF-16 units and not in characters, so a surrogate pair counts
        // as two.
        static bool Request(Font& font, const std::u16string& text, int size = 0)
        {
            return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()), (int)text.size(), size, 0, nullptr, 0);
        }

        // Matches on the index alone and returns the first hit, whatever its size or style. The
        // pointer leads into the font's own records, so look a glyph up again after a request that
        // may change them.
        static const CharacterInfo* Find(Font& font, int c)
        {
            for (const CharacterInfo& info : font.GetCharacterInfos())
            {
                if (info.index == c)
                    return &info;
            }
            return nullptr;
        }

        // A function-local static, reachable from a lambda without captures. It outlives a test,
        // so a test that counts sets it to 0 first.
        static int& Rebuilds()
        {
            static int count = 0;
            return count;
        }
        static std::vector<Font*>& Notified()
        {
            static std::vector<Font*> fonts;
            return fonts;
        }
        // Returns the characters first to first + count - 1. The sum has to stay below 0x10000,
        // since c is 16 bits wide and would wrap before reaching a larger end.
        static std::u16string Run(char16_t first, int count)
        {
            std::u16string text;
            for (char16_t c = first; c < first + count; c++)
                text.push_back(c);
            return text;
        }
    };
}

TEST_F(FontGlyphTest, GarbageFontDataIsRefused)
{
    LogEntryCapture log;
    Font* font = Create<Font>();
    // The face is loaded from the data during AwakeFromLoad, so the dynamic flag and the bytes
    // have to be in place before that call.
    font->SetConvertCase(Font::kDynamicFont);
    font->GetFontData().assign(100, '\x5a');
    font->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ(1, log.Count("Failed to load font from memory", kLogModeError));
    EXPECT_TRUE(font->GetFaceCache().empty());
}

TEST_F(FontGlyphTest, EmbeddedBoldDataServesBoldAndRegularRequests)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans-Bold.ttf"));
    const FontFaceCache& cache = font->GetFaceCache();
    ASSERT_EQ(2u, cache.size());
    EXPECT_NE(nullptr, cache.at(FontFaceKey{ "DejaVu Sans", 1 }));
    EXPECT_NE(nullptr, cache.at(FontFaceKey{ "DejaVu Sans", 0 }));
    // Style is part of the cache key: the one bold file gives two entries of the same family, each
    // with a face of its own.
    EXPECT_NE(cache.at(FontFaceKey{ "DejaVu Sans", 1 }), cache.at(FontFaceKey{ "DejaVu Sans", 0 }));
    EXPECT_EQ("DejaVu Sans", font->GetFontNames()[0]) << "the family goes first";
    EXPECT_EQ("Arial", font->GetFontNames()[1]);
}

TEST_F(FontGlyphTest, AnUnknownRenderingModeLogsPerGlyphAndRendersUnhinted)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 20);
    const RenderedGlyph plain = Render(*font, 'g');
    ASSERT_GT(plain.width * plain.height, 0);
    font->SetFontRenderingMode(7);
    LogEntryCapture log;
    const RenderedGlyph odd = Render(*font, 'g');
    Render(*font, 'h');
    // One error for 'g' and one for 'h'. The log is opened after the plain render, so it holds
    // just the renders made in the unknown mode.
    EXPECT_EQ(2, log.Count("Unknown font rendering mode.", kLogModeError));
    EXPECT_EQ(plain.width, odd.width);
    EXPECT_EQ(plain.height, odd.height);
    EXPECT_EQ(plain.rows, odd.rows);
    EXPECT_FLOAT_EQ(plain.advance, odd.advance);
    font->SetFontRenderingMode(2);
    const RenderedGlyph mono = Render(*font, 'g');
    // Even in the monochrome mode a pixel takes a whole byte, so the same copying code serves both
    // kinds of bitmap.
    for (uint8_t v : mono.rows)
        EXPECT_TRUE(v == 0 || v == 255) << "a monochrome bitmap widens to full coverage";
}

TEST_F(FontGlyphTest, GlyphMetricsFollowTheAscentAndRoundTheAdvance)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 20);
    font->SetAscent(0.0f);
    const RenderedGlyph top = Render(*font, 'H');
    font->SetAscent(15.0f);
    const RenderedGlyph shifted = Render(*font, 'H');
    // The ascent is subtracted from the top of the quad: raising it from 0 to 15 lowers vert.y by
    // 15 and leaves the bitmap alone.
    EXPECT_FLOAT_EQ(top.vert.y - 15.0f, shifted.vert.y);
    EXPECT_FLOAT_EQ(-(float)top.height, top.vert.height);
    // A value equal to its own floor is a whole number of pixels.
    EXPECT_EQ(top.advance, std::floor(top.advance));
    const RenderedGlyph space = Render(*font, ' ');
    EXPECT_TRUE(space.rows.empty());
    EXPECT_GT(space.advance, 0.0f) << "a space keeps its advance";
    const RenderedGlyph bold = Render(*font, 'H', 0, 1);
    EXPECT_GT(bold.width, top.width) << "synthetic bold widens the regular face";
}

TEST_F(FontGlyphTest, PackingStartsAtTheOriginAndOffersTwoCandidates)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"));
    ASSERT_EQ(1, font->GetCharacterSpacing());
    ASSERT_TRUE(font->AddCharacterToTexture('H', 0, 0));
    ASSERT_EQ(1u, font->GetPackedRects().size());
    // Taken by value, so the comparison below does not depend on the font's container.
    const Font::PackedGlyphRect first = font->GetPackedRects()[0];
    EXPECT_EQ(0, first.x);
    EXPECT_EQ(0, first.y);
    const std::vector<Font::PackerCandidate> candidates = font->GetPackerCandidates();
    ASSERT_EQ(2u, candidates.size());
    bool right = false, below = false;
    for (const Font::PackerCandidate& c : candidates)
    {
        // The first glyph fills the corner, so the free spots offered next are its right edge on
        // row 0 and its bottom edge in column 0. The order of the two is left open.
        right = right || (c.x == first.width && c.y == 0);
        below = below || (c.x == 0 && c.y == first.height);
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(below);
    const CharacterInfo* info = Find(*font, 'H');
    ASSERT_NE(nullptr, info);
    EXPECT_FLOAT_EQ(0.0f, info->uv.x);
    EXPECT_LT(info->uv.height, 0.0f) << "uv holds the bottom edge with a negative height";
}

TEST_F(FontGlyphTest, ACandidateSlidesLeftButNotOntoColumnZero)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"));
    // The one candidate is at column 5, and the existing rectangle covers columns 0 to 4 of rows
    // 60 to 64, far below the dot. Nothing blocks row 0, so the stop at column 1 comes from the
    // packer's own limit and not from a collision.
    font->SetPackerForTests({ Font::PackerCandidate{ 5, 0 } }, { Font::PackedGlyphRect{ 0, 60, 5, 5 } });
    ASSERT_TRUE(font->AddCharacterToTexture('.', 0, 0));
    ASSERT_EQ(2u, font->GetPackedRects().size());
    EXPECT_EQ(1, font->GetPackedRects()[1].x);
    EXPECT_EQ(0, font->GetPackedRects()[1].y);
}

TEST_F(FontGlyphTest, TileSizeFollowsTheFontSizeAndGrowingDoublesOneSide)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 16);
    EXPECT_EQ(256, font->GetTexWidth());
    EXPECT_EQ(256, font->GetTexHeight());
    EXPECT_EQ(128, font->GetTileSize());
    // A square texture grows in height first, 256x256 to 256x512, and the next call evens it out
    // to 512x512. The tile size follows the size passed in: 16 keeps it at 128, 80 raises it to
    // 512.
    font->GrowTexture(16);
    EXPECT_EQ(256, font->GetTexWidth());
    EXPECT_EQ(512, font->GetTexHeight());
    EXPECT_EQ(128, font->GetTileSize());
    font->GrowTexture(80);
    EXPECT_EQ(512, font->GetTexWidth());
    EXPECT_EQ(512, font->GetTileSize());
}

TEST_F(FontGlyphTest, AWideGlyphIsStoredRotated)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 16);
    const RenderedGlyph dash = Render(*font, 0x2014);
    ASSERT_GT(dash.width, dash.height);
    ASSERT_TRUE(font->AddCharacterToTexture(0x2014, 0, 0));
    const CharacterInfo* info = Find(*font, 0x2014);
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->flipped);
    // Width and height trade places in the texture only. A dash 16 wide and 1 high would take
    // 1/256 of the width and 16/256 of the height, while its quad stays 16 wide.
    EXPECT_FLOAT_EQ((float)dash.height / 256.0f, info->uv.width);
    EXPECT_FLOAT_EQ(-(float)dash.width / 256.0f, info->uv.height);
    EXPECT_FLOAT_EQ((float)dash.width, info->vert.width) << "the quad keeps the glyph's own shape";
}

TEST_F(FontGlyphTest, ControlCharactersRenderNothing)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"));
    EXPECT_TRUE(Request(*font, u"\n\t"));
    EXPECT_TRUE(font->GetCharacterInfos().empty());
    // The line break adds no record and the second 'a' shares the first one's, which leaves one.
    EXPECT_TRUE(Request(*font, u"a\na"));
    EXPECT_EQ(1u, font->GetCharacterInfos().size());
}

TEST_F(FontGlyphTest, TooManyGlyphsForTheLargestTextureFail)
{
    // The limit equals the starting size of 256, so the texture has no room to grow.
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 48);
    std::u16string text;
    for (char16_t c = 0x21; text.size() < 300; c++)
    {
        // Jumps over 0x7f to 0xa0, the control characters and the no-break space, which would not
        // fill the texture.
        if (c == 0x7f)
            c = 0xa1;
        text.push_back(c);
    }
    LogEntryCapture log;
    // 256 * 256 texels shared by 300 glyphs leave about 218 each, roughly 15 by 15, far too little
    // at size 48.
    EXPECT_FALSE(Request(*font, text));
    EXPECT_EQ(1, log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
                           "Try using less text or a smaller font size.",
                           kLogModeError));
    // A failed request leaves no partial result: no records, and the texture at its starting size.
    EXPECT_TRUE(font->GetCharacterInfos().empty());
    EXPECT_EQ(256, font->GetTexWidth());
    EXPECT_EQ(256, font->GetTexHeight());
}

TEST_F(FontGlyphTest, ARebuildKeepsThisFramesGlyphsAndNotifiesOnce)
{
    Font* font = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 48);
    Rebuilds() = 0;
    SetFontTextureRebuiltCallbackForTests([](Font&) { Rebuilds()++; });
    AtFrame(5);
    ASSERT_TRUE(Request(*font, u"XYZ"));
    // XYZ belongs to frame 5 and everything from here on to frame 6, the frame in which the
    // rebuild happens.
    AtFrame(6);
    ASSERT_TRUE(Request(*font, u"abc"));
    TextMesh* textMesh = Create<TextMesh>();
    textMesh->SetFont(PPtr<Font>::FromInstanceID(font->GetInstanceID()));
    textMesh->SetText("Hi");
    // Puts a second entry in the generator's cache that no text mesh uses, so a flush can be told
    // from a cache that was merely kept.
    TextMeshGenerator::Get(UTF16String("other"), font, 0, 0, 0.0f, 4.0f, 1.0f, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0);
    ASSERT_GE(TextMeshGenerator::GetEntryCount(), 2u);

    std::u16string many;
    for (char16_t c = 0x100; c < 0x100 + 120; c++)
        many.push_back(c);
    ASSERT_TRUE(Request(*font, many));
    EXPECT_EQ(1, Rebuilds());
    EXPECT_GT(font->GetTexWidth() * font->GetTexHeight(), 256 * 256) << "the texture grew";
    for (int c : { 'a', 'b', 'c', 'H', 'i' })
        EXPECT_NE(nullptr, Find(*font, c)) << (char)c << " was used this frame";
    EXPECT_EQ(nullptr, Find(*font, 'X')) << "a glyph of an earlier frame is dropped";
    EXPECT_EQ(1u, TextMeshGenerator::GetEntryCount()) << "the cache is flushed and the text mesh laid out again";
    // Four vertices for each of 'H', 'i' and the line break give 12.
    EXPECT_EQ(12u, textMesh->GetMesh()->GetVertexCount()) << "two characters and the final line break";
}

TEST_F(FontGlyphTest, ARebuildInsideARebuildLeavesTheNotificationToTheOutermost)
{
    Font* outer = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 48);
    Font* inner = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"), 48);
    SetFontTextureRebuiltCallbackForTests([](Font& font) { Notified().push_back(&font); });
    AtFrame(4);
    TextMesh* textMesh = Create<TextMesh>();
    textMesh->SetFont(PPtr<Font>::FromInstanceID(inner->GetInstanceID()));
    std::string text;
    for (char16_t c : Run(0x100, 80))
    {
        // Encodes each character as two UTF-8 bytes, which holds for 0x80 to 0x7FF: 0x100 becomes
        // 0xC4 0x80.
        text += (char)(0xC0 | (c >> 6));
        text += (char)(0x80 | (c & 0x3F));
    }
    textMesh->SetText(text.c_str());
    ASSERT_EQ(1u, Notified().size()) << "the text mesh's glyphs overflow the inner font once";
    EXPECT_EQ(inner, Notified()[0]);
    Notified().clear();

    // The inner font starts small again, so laying the text mesh out again overflows it again.
    inner->SetTexSize(256, 256);
    ASSERT_TRUE(inner->ResetCachedTexture());
    AtFrame(5);
    ASSERT_TRUE(Request(*outer, u"abc"));
    // The outer font overflows and rebuilds. That lays the text mesh out again, which overflows
    // the inner font in turn, yet just the outer font is reported.
    ASSERT_TRUE(Request(*outer, Run(0x180, 120)));
    ASSERT_EQ(1u, Notified().size());
    EXPECT_EQ(outer, Notified()[0]);
    EXPECT_GT(inner->GetTexHeight(), 256) << "the inner font was rebuilt inside the outer rebuild";
}

// The face maps U+1F600 to its "@": requested as UTF-16 text, the pair is one character of that
// code point, with the glyph's width; a lone half is none. A rebuild keeps it among this frame's.
TEST_F(FontGlyphTest, ACharacterPastTheBasicPlaneIsRequestedByItsCodePoint)
{
    Font* font = CreateDynamicFont((FontFixtureFolder() + "/astral/Astral.ttf").c_str(), 48);
    Rebuilds() = 0;
    SetFontTextureRebuiltCallbackForTests([](Font&) { Rebuilds()++; });
    AtFrame(6);
    // Four UTF-16 units but three characters: 'a', the pair 0xD83D 0xDE00, and 'b'.
    ASSERT_TRUE(Request(*font, u"a\U0001F600b"));
    const CharacterInfo* emoji = Find(*font, 0x1F600);
    ASSERT_NE(nullptr, emoji);
    const RenderedGlyph at = Render(*font, '@');
    EXPECT_GT(at.advance, 0.0f);
    EXPECT_EQ(at.advance, emoji->width) << "drawn as the face draws it";
    EXPECT_EQ(at.vert, emoji->vert);
    EXPECT_EQ(nullptr, Find(*font, 0xD83D));
    EXPECT_EQ(nullptr, Find(*font, 0xDE00));
    const size_t count = font->GetCharacterInfos().size();
    ASSERT_TRUE(Request(*font, std::u16string(1, char16_t(0xD83D))));
    EXPECT_EQ(count, font->GetCharacterInfos().size()) << "a lone half of a pair is no character";

    std::u16string ascii;
    for (char16_t c = 33; c < 127; c++)
        ascii.push_back(c);
    // Size 96 is twice the font's own, so these 94 glyphs overflow the texture and force the
    // rebuild.
    ASSERT_TRUE(Request(*font, ascii, 96));
    ASSERT_EQ(1, Rebuilds());
    EXPECT_NE(nullptr, Find(*font, 0x1F600)) << "used this frame, kept by the rebuild";
}
