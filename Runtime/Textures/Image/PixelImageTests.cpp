#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

static int Extend4ForTest(int v) { return v * 17; }
static int Extend6ForTest(int v) { return (v << 2) | (v >> 4); }

TEST(ImageSize, LevelsAndChains)
{
    struct Case
    {
        int w, h, format, bytes;
    } cases[] = {
        { 7, 7, kTexFormatDXT1, 32 },
        { 2, 2, kTexFormatPVRTC_RGB4, 32 },
        { 2, 2, kTexFormatETC2_RGB, 8 },
        { 6, 6, kTexFormatETC_RGB4, 32 },
        { 6, 6, kTexFormatETC2_RGBA8, 64 },
        { 1, 1, kTexFormatEAC_R, 8 },
        { 8, 4, kTexFormatPVRTC_RGB2, 32 },
        { 5, 3, kTexFormatRGB24, 45 },
        { 5, 5, 49, 16 },
        { 13, 1, 59, 32 },
        { 4, 4, 38, 0 },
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

namespace
{
    void PutBigEndian(uint8_t* p, uint64_t v)
    {
        for (int i = 7; i >= 0; --i, v >>= 8)
            p[i] = (uint8_t)v;
    }
} // namespace

TEST(DecompressTexture, ETC2Blocks)
{
    // RGBA8: alpha base 200, multiplier 0; colour block in individual mode, red 0xF and
    // table 0 with pixel index 0 (+2): (255, 2, 2).
    uint8_t rgba8[16];
    PutBigEndian(rgba8, 200ull << 56 | 0x0000FFFFFFFFFFFFull);
    PutBigEndian(rgba8 + 8, 0xFull << 60 | 0xFull << 56);
    std::vector<uint8_t> out(4 * 4 * 4);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGBA8, 4, 4, rgba8, 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(200, out[i * 4 + 3]) << i;
        EXPECT_EQ(255, out[i * 4]) << i;
        EXPECT_EQ(2, out[i * 4 + 1]) << i;
    }
    // Alpha indices: pixel 0 (column 0, row 0) index 7 of table 0 (+14), multiplier 2.
    PutBigEndian(rgba8, 100ull << 56 | 2ull << 52 | 7ull << 45);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGBA8, 4, 4, rgba8, 4, 4, out.data()));
    EXPECT_EQ(128, out[3]);
    EXPECT_EQ(100 - 6, out[4 * 4 + 3]); // pixel 1 is row 1: index 0 gives -3 x 2

    // RGBA1, differential, opaque bit clear, every index 2 (msb set, lsb clear): all transparent black.
    uint8_t rgba1[8];
    PutBigEndian(rgba1, 0x10ull << 59 | 0x10ull << 51 | 0x10ull << 43 | 0xFFFF0000ull);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGBA1, 4, 4, rgba1, 4, 4, out.data()));
    for (uint8_t v : out)
        ASSERT_EQ(0, v);
    // Index 0 without the opaque bit carries no modifier: the base colour itself.
    PutBigEndian(rgba1, 0x10ull << 59 | 0x10ull << 51 | 0x10ull << 43);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGBA1, 4, 4, rgba1, 4, 4, out.data()));
    EXPECT_EQ(0x84, out[0]);
    EXPECT_EQ(255, out[3]);

    // Planar (blue overflows): a flat colour from origin = horizontal = vertical.
    // Origin, horizontal and vertical all (0x20, 0x40, 0x20); bit 42 makes the blue delta negative.
    const uint64_t planar = 0x20ull << 57 | 1ull << 56 | 1ull << 48 | 1ull << 42 | 0x10ull << 34 | 0x40ull << 25 | 0x20ull << 19 |
        0x20ull << 13 | 0x40ull << 6 | 0x20ull | 1ull << 33;
    uint8_t block[8];
    PutBigEndian(block, planar);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGB, 4, 4, block, 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Extend6ForTest(0x20), out[i * 4]) << i;
        EXPECT_EQ(0x81, out[i * 4 + 1]) << i;
        EXPECT_EQ(Extend6ForTest(0x20), out[i * 4 + 2]) << i;
    }
    EXPECT_EQ(255, out[15 * 4 + 3]);
}

TEST(DecompressTexture, ETC2CropsToTheDestination)
{
    // 6 x 6 source: 2 x 2 blocks; the destination keeps 6 x 6, then only two rows.
    std::vector<uint8_t> blocks(4 * 8);
    for (int i = 0; i < 4; ++i)
        PutBigEndian(&blocks[i * 8], (uint64_t)(i * 4) << 60);
    std::vector<uint8_t> out(6 * 6 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatETC2_RGB, 6, 6, blocks.data(), 6, 6, out.data()));
    EXPECT_EQ(Extend4ForTest(12) + 2, out[(5 * 6 + 5) * 4]);
    EXPECT_EQ(Extend4ForTest(4) + 2, out[(0 * 6 + 5) * 4]);
    std::vector<uint8_t> rows(8 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 8, 8, blocks.data(), 8, 2, rows.data()));
    EXPECT_EQ(2, rows[(1 * 8) * 4]);
    EXPECT_EQ(0xEE, rows[(2 * 8) * 4]);
}
