/*
 * Packs small textures of known content with PackTextureAtlas and reads back the atlas's size,
 * format, rectangles, bytes and recorded uploads. The fixture helpers make solid or block-filled
 * inputs and a tiny atlas whose starting size shows whether a call has changed it. Expected
 * rectangles are worked out from texel sizes, so a rectangle and the pixels found under it check
 * each other. Several tests pack into the same atlas more than once, so the order of calls matters
 * inside a test.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/PackTextureAtlas.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    // Helpers over the shared texture fixture; inputs and atlas all come from its NewTexture.
    class PackTextureAtlasTest : public TexturesTest
    {
    protected:
        Texture2D* Solid(int width, int height, ColorRGBA32 color, int format = kTexFormatARGB32)
        {
            Texture2D* texture = NewTexture(width, height, format);
            // The cast comes before the product, so the multiplication is done in size_t and not
            // in int.
            std::vector<ColorRGBA32> pixels((size_t)width * height, color);
            texture->SetPixels32(0, pixels.data(), (int)pixels.size());
            return texture;
        }
        // A block texture whose every block repeats the given bytes.
        Texture2D* Blocks(int size, int format, uint8_t fill)
        {
            Texture2D* texture = NewTexture(size, size, format);
            std::memset(texture->GetRawImageData(), fill, (size_t)texture->GetCompleteImageSize());
            return texture;
        }
        // Copies the whole of level 0 on each call and picks one pixel, row by row from y = 0; x
        // and y must lie inside the atlas. EXPECT is used because gtest's ASSERT macros need a
        // function that returns void.
        static ColorRGBA32 PixelAt(Texture2D& atlas, int x, int y)
        {
            std::vector<ColorRGBA32> pixels((size_t)atlas.GetDataWidth() * atlas.GetDataHeight());
            EXPECT_TRUE(atlas.GetPixels32(0, pixels.data()));
            return pixels[(size_t)y * atlas.GetDataWidth() + x];
        }
        // A failure is reported at these lines and not at the caller's, so the text in what has to
        // tell which rectangle was wrong. EXPECT_FLOAT_EQ allows the last-bit differences that a
        // division by the atlas size may leave.
        static void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
        {
            EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
            EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
            EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
            EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
        }
        // 2 x 2 is smaller than any atlas the tests expect from a successful packing of real
        // textures, so an unchanged width of 2 proves that nothing was written.
        Texture2D* NewAtlas() { return NewTexture(2, 2, kTexFormatRGBA32); }
    };

    bool SameColor(ColorRGBA32 a, ColorRGBA32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}

// Two 64 x 64 inputs without a gap need 128 x 64, so the second rectangle begins at 64 / 128 =
// 0.5.
TEST_F(PackTextureAtlasTest, TwoEqualTexturesSitSideBySideWithTheirPixels)
{
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 128);
    Texture2D* textures[2] = { Solid(64, 64, red), Solid(64, 64, blue) };
    Texture2D* atlas = NewAtlas();
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, rects, 0, false, false));
    EXPECT_EQ(128, atlas->GetDataWidth());
    EXPECT_EQ(64, atlas->GetDataHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    ExpectRect(Rectf(0, 0, 0.5f, 1), rects[0], "first");
    ExpectRect(Rectf(0.5f, 0, 0.5f, 1), rects[1], "second");
    EXPECT_TRUE(SameColor(red, PixelAt(*atlas, 0, 0)));
    // Columns 63 and 64 are neighbours across the seam; an offset wrong by one texel would show
    // here.
    EXPECT_TRUE(SameColor(red, PixelAt(*atlas, 63, 63)));
    EXPECT_TRUE(SameColor(blue, PixelAt(*atlas, 64, 0)));
    EXPECT_TRUE(SameColor(blue, PixelAt(*atlas, 127, 63)));
    EXPECT_TRUE(UploadsOf(atlas->GetTextureID()).empty()) << "without upload";

    // The second call reuses the atlas and makes it unreadable, so the pixel checks have to come
    // before it.
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, rects, 0, true, true));
    EXPECT_FALSE(UploadsOf(atlas->GetTextureID()).empty());
    EXPECT_FALSE(atlas->IsReadable());
    EXPECT_TRUE(atlas->IsUnreloadable());
}

// Inputs of different widths, 64 and 32, make a swapped or shifted rectangle visible.
TEST_F(PackTextureAtlasTest, ANegativePaddingPacksAsNone)
{
    Texture2D* textures[2] = { Solid(64, 64, ColorRGBA32(255, 0, 0, 255)), Solid(32, 64, ColorRGBA32(0, 255, 0, 255)) };
    Texture2D* atlas = NewAtlas();
    Rectf unpadded[2], negative[2];
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, unpadded, 0, false, false));
    // Taken before the loop, because each pass packs into the same atlas again.
    const int width = atlas->GetDataWidth(), height = atlas->GetDataHeight();
    // INT32_MIN is the extreme case: it has no positive counterpart in 32 bits, and adding another
    // negative to it would overflow.
    for (int padding : { -1, -64, INT32_MIN })
    {
        ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, negative, padding, false, false)) << padding;
        ExpectRect(unpadded[0], negative[0], "first");
        ExpectRect(unpadded[1], negative[1], "second");
        EXPECT_EQ(width, atlas->GetDataWidth()) << padding;
        EXPECT_EQ(height, atlas->GetDataHeight()) << padding;
    }
}

TEST_F(PackTextureAtlasTest, RepeatsShareTheirPlaceAndNullsGetAnEmptyRectangle)
{
    Texture2D* a = Solid(32, 32, ColorRGBA32(1, 2, 3, 4));
    Texture2D* b = Solid(16, 16, ColorRGBA32(5, 6, 7, 8));
    Texture2D* textures[4] = { a, nullptr, b, a };
    // The filler value 9 shows that the null input's zero rectangle was really written and not
    // just left alone.
    Rectf rects[4] = { Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9) };
    Texture2D* atlas = NewAtlas();
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 4, textures, rects, 0, false, false));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[1]);
    EXPECT_NE(rects[0], rects[2]);

    Texture2D* nulls[2] = { nullptr, nullptr };
    // With nothing but nulls the call still succeeds: size and format stay as they were, and the
    // requested upload is still made.
    Texture2D* kept = NewTexture(4, 2, kTexFormatRGBA32, true);
    ASSERT_TRUE(PackTextureAtlas(*kept, 2048, 2, nulls, rects, 0, true, false));
    // rects[0] held the place of texture a after the first call, so zero here comes from the
    // second one.
    EXPECT_EQ(Rectf(0, 0, 0, 0), rects[0]);
    EXPECT_EQ(4, kept->GetDataWidth());
    EXPECT_EQ(kTexFormatRGBA32, kept->GetTextureFormat());
    EXPECT_FALSE(UploadsOf(kept->GetTextureID()).empty()) << "uploaded again";
}

// The width of 4096 is halved twice to reach 1024 while the height of 16 is kept, so each side is
// reduced on its own.
TEST_F(PackTextureAtlasTest, TexturesAboveTheMaximumAreHalvedAndScaledDownUntilTheyFit)
{
    Texture2D* wide[1] = { Solid(4096, 16, ColorRGBA32(0, 255, 0, 255)) };
    Texture2D* atlas = NewAtlas();
    Rectf rect;
    ASSERT_TRUE(PackTextureAtlas(*atlas, 1024, 1, wide, &rect, 0, false, false));
    // Multiplying by the atlas size turns the normalised rectangle back into texels, whatever size
    // the atlas was given.
    EXPECT_FLOAT_EQ(1024.0f, rect.width * atlas->GetDataWidth());
    EXPECT_FLOAT_EQ(16.0f, rect.height * atlas->GetDataHeight());
    EXPECT_TRUE(SameColor(ColorRGBA32(0, 255, 0, 255), PixelAt(*atlas, 1023, 15)));

    // Whole-number halving takes 100 through 50, 25 and 12 to 6, the first size not above 8. The
    // rectangle is then 6 / 8 = 0.75 of the atlas, texel 5 is the last one covered and texel 6 the
    // first one outside.
    Texture2D* big[1] = { Solid(100, 100, ColorRGBA32(0, 0, 255, 255)) };
    ASSERT_TRUE(PackTextureAtlas(*atlas, 8, 1, big, &rect, 0, false, false));
    EXPECT_EQ(8, atlas->GetDataWidth());
    EXPECT_EQ(8, atlas->GetDataHeight());
    ExpectRect(Rectf(0, 0, 0.75f, 0.75f), rect, "100 x 100 at maximum 8");
    EXPECT_TRUE(SameColor(ColorRGBA32(0, 0, 255, 255), PixelAt(*atlas, 5, 5)));
    EXPECT_TRUE(SameColor(ColorRGBA32(0, 0, 0, 0), PixelAt(*atlas, 6, 6))) << "the rest is zero";
}

// An 8 x 8 texture is 2 x 2 blocks. A DXT5 block takes 16 bytes and a DXT1 block 8, so DXT1 data
// can't be copied as it stands into a DXT5 atlas.
TEST_F(PackTextureAtlasTest, BlockTexturesMakeABlockAtlasOnlyWhenAllAreDXT)
{
    Texture2D* dxt1 = Blocks(8, kTexFormatDXT1, 0x11);
    Texture2D* dxt5 = Blocks(8, kTexFormatDXT5, 0x55);
    Texture2D* mixed[2] = { dxt5, dxt1 };
    Texture2D* atlas = NewAtlas();
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, mixed, rects, 0, false, false));
    ASSERT_EQ(kTexFormatDXT5, atlas->GetTextureFormat());
    ASSERT_EQ(16, atlas->GetDataWidth());
    ASSERT_EQ(8, atlas->GetDataHeight());
    ExpectRect(Rectf(0.5f, 0, 0.5f, 1), rects[1], "the DXT1 texture");
    // Four blocks per block row: the DXT1 texture's blocks are the third and fourth, each an
    // opaque alpha block and then its own colour block.
    const uint8_t* data = atlas->GetRawImageData();
    for (int row = 0; row < 2; row++)
    {
        for (int block = 0; block < 4; block++)
        {
            // Blocks lie row after row, four to a row and 16 bytes each: row 1, block 2 starts at
            // byte (1 * 4 + 2) * 16 = 96.
            const uint8_t* b = data + (size_t)(row * 4 + block) * 16;
            const bool fromDXT1 = block >= 2;
            for (int i = 0; i < 16; i++)
                ASSERT_EQ(fromDXT1 ? (i < 8 ? 0xFF : 0x11) : 0x55, b[i]) << row << " " << block << " " << i;
        }
    }

    // A single uncompressed input is enough to turn the whole atlas to ARGB32. Its column is found
    // through its rectangle, so the test does not depend on the order of placement.
    Texture2D* plain = Solid(8, 8, ColorRGBA32(9, 9, 9, 9));
    Texture2D* withPlain[2] = { dxt5, plain };
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, withPlain, rects, 0, false, false));
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    EXPECT_TRUE(SameColor(ColorRGBA32(9, 9, 9, 9), PixelAt(*atlas, (int)(rects[1].x * atlas->GetDataWidth()), 0)));
}

TEST_F(PackTextureAtlasTest, AnUnreadableTextureInABlockAtlasLeavesItsAreaZero)
{
    Texture2D* kept = Blocks(8, kTexFormatDXT1, 0x22);
    Texture2D* gone = Blocks(8, kTexFormatDXT1, 0x33);
    gone->SetName("gone");
    gone->Apply(false, true);
    // Checks the precondition: without it the test would pass a readable texture and prove
    // nothing.
    ASSERT_EQ(nullptr, gone->GetRawImageData());
    Texture2D* textures[2] = { kept, gone };
    Texture2D* atlas = NewAtlas();
    Rectf rects[2];
    LogEntryCapture log;
    // An unreadable input is logged once but does not make the packing fail; it still gets its
    // place.
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, rects, 0, false, false));
    EXPECT_EQ(1, log.Count("Could not read texture data for texture 'gone'. Make sure that Read/Write access is enabled in the texture "
                           "importer advanced settings\n"))
        << log.Describe();
    ASSERT_EQ(kTexFormatDXT1, atlas->GetTextureFormat());
    const uint8_t* data = atlas->GetRawImageData();
    // Four 8-byte blocks per block row: the kept texture's two, then the unread one's two.
    for (int row = 0; row < 2; row++)
        for (int i = 0; i < 16; i++)
        {
            // A block row is 4 * 8 = 32 bytes, so in row 1 the kept texture has bytes 32 to 47 and
            // the unread one bytes 48 to 63.
            ASSERT_EQ(0x22, data[row * 32 + i]) << row << " " << i;
            ASSERT_EQ(0, data[row * 32 + 16 + i]) << row << " " << i;
        }
}

// Eight 4 x 4 textures cover 128 texels, while an atlas of at most 8 x 8 has 64.
TEST_F(PackTextureAtlasTest, WhatNeverFitsFailsAndLeavesTheAtlas)
{
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 8; i++)
        textures.push_back(Solid(4, 4, ColorRGBA32(1, 1, 1, 1)));
    std::vector<Rectf> rects(textures.size(), Rectf(7, 7, 7, 7));
    Texture2D* atlas = NewAtlas();
    // Upload is asked for, so the empty upload list below shows that a failed call doesn't reach
    // that step.
    EXPECT_FALSE(PackTextureAtlas(*atlas, 8, (int)textures.size(), textures.data(), rects.data(), 0, true, false));
    EXPECT_EQ(2, atlas->GetDataWidth());
    EXPECT_EQ(Rectf(7, 7, 7, 7), rects[0]);
    EXPECT_TRUE(UploadsOf(atlas->GetTextureID()).empty());

    // Four of them do fit the same maximum.
    EXPECT_TRUE(PackTextureAtlas(*atlas, 8, 4, textures.data(), rects.data(), 0, false, false));
    // Four times 16 texels fill the 8 x 8 atlas exactly, the tightest case that still succeeds.
    EXPECT_EQ(8, atlas->GetDataWidth());
}

// The red value is t * 100 + level, so one pixel tells both the texture and the level it came
// from: 102 is level 2 of the second texture.
TEST_F(PackTextureAtlasTest, MipMapsOfEachLevelAreCopied)
{
    Texture2D* textures[2] = { NewTexture(16, 16, kTexFormatARGB32, true), NewTexture(16, 16, kTexFormatARGB32, true) };
    for (int t = 0; t < 2; t++)
        for (int level = 0; level < textures[t]->CountMipmaps(); level++)
        {
            const int side = 16 >> level;
            std::vector<ColorRGBA32> pixels((size_t)side * side, ColorRGBA32((uint8_t)(t * 100 + level), 0, 0, 255));
            textures[t]->SetPixels32(level, pixels.data(), (int)pixels.size());
        }
    Texture2D* atlas = NewAtlas();
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(*atlas, 2048, 2, textures, rects, 0, false, false));
    ASSERT_TRUE(atlas->HasMipMap());
    PixelImage level2;
    ASSERT_TRUE(atlas->ExtractImage(level2, 0, 2));
    // Level 0 of the atlas is 32 wide, so level 2 is 32 >> 2 = 8 wide, with four columns for each
    // texture.
    ASSERT_EQ(8, level2.GetWidth());
    std::vector<ColorRGBA32> pixels(8 * 4);
    // Wraps the vector's memory, with 8 pixels * 4 bytes = 32 bytes to a row; the vector must
    // outlive the image.
    PixelImage out(8, 4, 32, kTexFormatRGBA32, pixels.data());
    PixelImage::BlitFrom(out, level2, 0);
    EXPECT_EQ(2, pixels[0].r);
    EXPECT_EQ(102, pixels[7].r);
}
