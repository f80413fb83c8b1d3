#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

TEST(ImageSize, LevelsAndChains)
{
    struct Case { int w, h, format, bytes; } cases[] = {
        { 7, 7, kTexFormatDXT1, 32 },        { 2, 2, kTexFormatPVRTC_RGB4, 32 }, { 2, 2, kTexFormatETC2_RGB, 8 },
        { 6, 6, kTexFormatETC_RGB4, 18 },    { 8, 4, kTexFormatPVRTC_RGB2, 32 }, { 5, 3, kTexFormatRGB24, 45 },
        { 5, 5, 49, 16 },                    { 13, 1, 59, 32 },                  { 4, 4, 38, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.w, c.h, c.format)) << c.w << "x" << c.h << " format " << c.format;
    EXPECT_EQ(9, CalculateMipMapCount(256, 64, 1));
    EXPECT_EQ(1, CalculateMipMapCount(1, 1, 1));
    EXPECT_EQ(9, CalculateMipMapCount(300, 2, 1));
    EXPECT_EQ(84, CalculateImageMipMapSize(4, 4, kTexFormatRGBA32, 3));
    EXPECT_EQ(0, CalculateImageMipMapSize(0, 4, kTexFormatRGBA32, 3));
}

TEST(PixelImage, ViewsConvertThroughTheirDescriptors)
{
    uint8_t argb[4] = { 0x80, 0x11, 0x22, 0x33 };
    uint8_t out[4] = {};
    PixelImage::BlitFrom(PixelImage(1, 1, 4, kTexFormatRGBA32, out), PixelImage(1, 1, 4, kTexFormatARGB32, argb), 0);
    EXPECT_EQ(0, std::memcmp(out, "\x11\x22\x33\x80", 4));

    // ARGB4444 keeps alpha in the top nibble, RGBA4444 in the bottom one.
    uint16_t a4 = 0xA123, r4 = 0;
    PixelImage::BlitFrom(PixelImage(1, 1, 2, kTexFormatRGBA4444, &r4), PixelImage(1, 1, 2, kTexFormatARGB4444, &a4), 0);
    EXPECT_EQ(0x123A, r4);

    // Views of unusable formats or sizes are empty and do nothing.
    EXPECT_FALSE(PixelImage(4, 4, 16, kTexFormatDXT1, out).IsValid());
    EXPECT_FALSE(PixelImage(0, 4, 16, kTexFormatRGBA32, out).IsValid());
    PixelImage::BlitFrom(PixelImage(1, 1, 4, kTexFormatRGBA32, out), PixelImage(1, 1, 8, kTexFormatDXT1, argb), 0);
    EXPECT_EQ(0, std::memcmp(out, "\x11\x22\x33\x80", 4));

    std::vector<uint8_t> pixels(4 * 4 * 3);
    PixelImage image(4, 4, 12, kTexFormatRGB24, pixels.data());
    const PixelImage sub = PixelImage::SubImage(image, 3, -1, 5, 2);
    EXPECT_EQ(1, sub.GetWidth());
    EXPECT_EQ(2, sub.GetHeight());
    EXPECT_EQ(pixels.data() + 9, sub.GetData());
    PixelImage::Clear(sub, ColorRGBA32{ 1, 2, 3, 4 }, 1);
    EXPECT_EQ(1, pixels[9]);
    EXPECT_EQ(3, pixels[11]);
    EXPECT_EQ(1, pixels[12 + 9]);
    EXPECT_EQ(0, pixels[24 + 9]);
    PixelImage::FlipVertical(image);
    EXPECT_EQ(1, pixels[36 + 9]);
}

TEST(PixelImage, BufferOwnsAndReformats)
{
    PixelImageBuffer buffer(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(buffer.IsValid());
    EXPECT_EQ(16, buffer.GetRowBytes());
    uint8_t* before = buffer.GetData();
    buffer.Reformat(2, 2, kTexFormatRGB24, false);
    EXPECT_EQ(before, buffer.GetData());
    EXPECT_EQ(6, buffer.GetRowBytes());
    buffer.Reformat(2, 2, kTexFormatDXT5, false);
    EXPECT_FALSE(buffer.IsValid());
    PixelImageBuffer none(4, 4, kTexFormatDXT1);
    EXPECT_FALSE(none.IsValid());
}

TEST(DecompressTexture, DXTLevelsAndRefusals)
{
    // A DXT1 block of one colour (both endpoints pure red in 5-6-5, all indices 0).
    const uint8_t block[8] = { 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0 };
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, 2, 2, block, 4, 4, out.data()));
    EXPECT_EQ(0, std::memcmp(out.data(), "\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(0, std::memcmp(&out[16], "\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(0xEE, out[8]); // only the 2 x 2 level is written
    std::vector<uint8_t> untouched(out);
    EXPECT_FALSE(DecompressTextureImage(kTexFormatATC_RGB4, 4, 4, block, 4, 4, out.data()));
    EXPECT_FALSE(DecompressTextureImage(kTexFormatDXT1, 4, 4, block, 2, 4, out.data()));
    EXPECT_EQ(untouched, out);
}

namespace
{
// A PVRTC block: modulation word, then colours A (bit 0: mode flag) and B.
void PutBlock(std::vector<uint8_t>& data, int index, uint32_t modulation, uint32_t colour)
{
    std::memcpy(&data[index * 8], &modulation, 4);
    std::memcpy(&data[index * 8 + 4], &colour, 4);
}
// Opaque A black (0x8000) and opaque B white (0xFFFF << 16).
const uint32_t kBlackToWhite = 0xFFFF8000u;
} // namespace

TEST(DecompressTexture, PVRTCFourBitReadsTwoByTwoBlocks)
{
    // Every pixel fully B: white; only the 4 x 4 pixels of the image are written.
    std::vector<uint8_t> blocks(32);
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0xFFFFFFFFu, kBlackToWhite);
    std::vector<uint8_t> out(8 * 8 * 4, 0x11);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGB4, 4, 4, blocks.data(), 8, 8, out.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = &out[(y * 8 + x) * 4];
            const uint8_t expected = x < 4 && y < 4 ? 0xFF : 0x11;
            EXPECT_EQ(expected, p[0]) << x << "," << y;
            EXPECT_EQ(expected, p[3]) << x << "," << y;
        }
    // Modulation 0 everywhere: fully A, black.
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0, kBlackToWhite);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), 4, 4, out.data()));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0xFF, out[3]);
    // Value 1 in the standard mode weighs B by 3/8.
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0x55555555u, kBlackToWhite);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), 4, 4, out.data()));
    EXPECT_EQ(255 * 3 / 8, out[5 * 4]);
}

TEST(DecompressTexture, PVRTCPunchThroughAndTranslucentColours)
{
    std::vector<uint8_t> blocks(32);
    // Mode flag set, modulation 2 everywhere: alpha 0 whatever the colours.
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0xAAAAAAAAu, kBlackToWhite | 1);
    std::vector<uint8_t> out(4 * 4 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(0, out[i * 4 + 3]) << i;
        EXPECT_EQ(127, out[i * 4]) << i; // weight 4 of 8 between black and white
    }
    // Translucent B: 3-bit alpha 5 doubled to 10 of 15, 4-bit red 0xF widened to 31.
    const uint32_t translucentB = (5u << 28) | (0xFu << 24);
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0xFFFFFFFFu, translucentB | 0x8000);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, blocks.data(), 4, 4, out.data()));
    EXPECT_EQ(10 * 17, out[3]);
    EXPECT_EQ(255, out[0]);
    EXPECT_EQ(0, out[1]);
}

TEST(DecompressTexture, PVRTCTwoBitFillsTheCheckerboardFromNeighbours)
{
    // 16 x 8 pixels: a 2 x 2 grid of 8 x 4 blocks.
    std::vector<uint8_t> blocks(32);
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0xFFFFFFFFu, kBlackToWhite);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 16, 8, blocks.data(), 16, 8, out.data()));
    EXPECT_EQ(255, out[0]);
    // Interpolated mode, all-four fill: stored values 3 (bits 11) on the checkerboard.
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0xFFFFFFFEu & ~1u, kBlackToWhite | 1);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 16, 8, blocks.data(), 16, 8, out.data()));
    for (int i = 0; i < 16 * 8; ++i)
        EXPECT_EQ(255, out[i * 4]) << i;
    // Stored values 0: the filled pixels average to 0 as well.
    for (int i = 0; i < 4; ++i)
        PutBlock(blocks, i, 0, kBlackToWhite | 1);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 16, 8, blocks.data(), 16, 8, out.data()));
    for (int i = 0; i < 16 * 8; ++i)
        EXPECT_EQ(0, out[i * 4]) << i;
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, 4, 4, blocks.data(), 4, 4, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatDXT1, 4, 4, blocks.data(), 4, 4, out.data()));
}
