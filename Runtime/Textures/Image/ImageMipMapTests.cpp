/*
 * Runs the mip, padding and block-copy functions on images small enough to work out by hand and
 * compares the resulting bytes. Level offsets are written out as plain indices, relying on levels
 * lying back to back. The block tests preset the destination so that untouched bytes can be told
 * apart.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

TEST(ImageMipMap, ChainSizes)
{
    // 64 + 16 + 4 bytes for 4 x 4, 2 x 2 and 1 x 1.
    EXPECT_EQ(84, CalculateMipMapSize(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(32 + 8 + 8, CalculateMipMapSize(6, 6, kTexFormatETC_RGB4)) << "6 x 6, 3 x 3 and 1 x 1 are one or four blocks each";
    // The device steps through a chain by these offsets.
    EXPECT_EQ(32, CalculateImageMipMapSize(6, 6, kTexFormatETC_RGB4, 1));
    // Two levels of 32 and 8 bytes precede level 2.
    EXPECT_EQ(40, CalculateImageMipMapSize(6, 6, kTexFormatETC_RGB4, 2));
    EXPECT_EQ(0, CalculateMipMapSize(0, 4, kTexFormatRGBA32));
    EXPECT_TRUE(IsValidTextureFormat(38));
    for (int format : { 0, 15, 29, 37, 60 })
        EXPECT_FALSE(IsValidTextureFormat(format)) << format;
    EXPECT_EQ(4, GetTextureFormatBlockSize(kTexFormatETC2_RGBA8));
    EXPECT_EQ(1, GetTextureFormatBlockSize(kTexFormatPVRTC_RGB4));
    EXPECT_EQ(16, GetTextureFormatMinSize(kTexFormatPVRTC_RGBA2));
}

TEST(ImageMipMap, HalvingAveragesEachGroup)
{
    std::vector<uint8_t> data(4 * (4 + 1), 0);
    const uint8_t level0[16] = { 0, 100, 200, 255, 100, 100, 0, 255, 50, 0, 100, 255, 250, 200, 100, 255 };
    std::memcpy(data.data(), level0, 16);
    CreateMipMap(data.data(), 2, 2, 1, kTexFormatRGBA32);
    // Red is (0 + 100 + 50 + 250) / 4 = 100, and green and blue come to 100 as well; the tolerance
    // of 1 leaves the rounding open.
    const int expected[4] = { 100, 100, 100, 255 };
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(expected[c], data[16 + c], 1) << "channel " << c;

    // Two slices of a volume: the next level is the mean of both halvings.
    std::vector<uint8_t> volume(2 * 2 * 2 + 1 + 8, 0);
    std::memset(volume.data(), 40, 4);
    std::memset(volume.data() + 4, 120, 4);
    CreateMipMap(volume.data(), 2, 2, 2, kTexFormatAlpha8);
    // Level 0 takes 2 x 2 x 2 = 8 bytes, so index 8 is the single pixel of level 1, the mean of 40
    // and 120.
    EXPECT_NEAR(80, volume[8], 1);

    uint8_t blocks[8 * 2] = {};
    CreateMipMap(blocks, 4, 4, 1, kTexFormatDXT1);
    for (uint8_t b : blocks)
        EXPECT_EQ(0, b) << "block formats are left alone";
}

TEST(ImageMipMap, PadRepeatsLastColumnRowAndCorner)
{
    uint8_t pixels[16];
    for (int i = 0; i < 16; ++i)
        pixels[i] = (uint8_t)i;
    // Only the 3 x 3 corner is in use, so 3 is overwritten by 2, and the bottom row becomes a copy
    // of 8, 9, 10 with 10 repeated.
    PadImageBorder(PixelImage(4, 4, 4, kTexFormatAlpha8, pixels), 3, 3);
    const uint8_t expected[16] = { 0, 1, 2, 2, 4, 5, 6, 6, 8, 9, 10, 10, 8, 9, 10, 10 };
    EXPECT_EQ(0, std::memcmp(expected, pixels, 16));
}

TEST(ImageMipMap, CompressedCopiesMoveBlockRows)
{
    // 4 x 8 DXT1 (one block wide, two rows) into 8 x 12 (two wide, three rows).
    uint8_t source[16];
    for (int i = 0; i < 16; ++i)
        source[i] = (uint8_t)(i + 1);
    uint8_t destination[2 * 3 * 8];
    std::memset(destination, 0xEE, sizeof(destination));
    CopyCompressedImage(kTexFormatDXT1, source, 4, 8, destination, 8, 12, true);
    std::vector<uint8_t> expected(sizeof(destination), 0);
    // A destination row is 16 bytes, so the second source block lands at 16 and not at 8.
    std::memcpy(&expected[0], source, 8);
    std::memcpy(&expected[16], source + 8, 8);
    EXPECT_EQ(expected, std::vector<uint8_t>(destination, destination + sizeof(destination)));

    std::memset(destination, 0xEE, sizeof(destination));
    CopyCompressedImage(kTexFormatDXT1, source, 4, 8, destination, 8, 12, false);
    // Byte 8 lies right of the first copied block and byte 40 in the third row, which the source
    // does not reach.
    EXPECT_EQ(0xEE, destination[8]) << "the rest is kept without clearing";
    EXPECT_EQ(0xEE, destination[40]);
}

TEST(ImageMipMap, DXT1BlocksGainAnOpaqueAlphaBlock)
{
    uint8_t source[8 * 2];
    for (int i = 0; i < 16; ++i)
        source[i] = (uint8_t)(0x10 + i);
    uint8_t destination[16 * 2 * 2];
    std::memset(destination, 0, sizeof(destination));
    // The destination is 16 pixels or four blocks wide while the source fills two, so bytes 32 to
    // 63 stay untouched.
    ConvertDXT1ToDXT5Blocks(source, 8, 4, destination, 16);
    for (int block = 0; block < 2; ++block)
    {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(0xFF, destination[block * 16 + i]);
        EXPECT_EQ(0, std::memcmp(source + block * 8, destination + block * 16 + 8, 8));
    }
    EXPECT_EQ(0, destination[32]) << "blocks beyond the source row are left";
}
