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
