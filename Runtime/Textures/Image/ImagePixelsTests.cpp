/*
 * Checks the texel reads and writes on tiny images whose bytes are worked out by hand, then the
 * resizing of an owning image buffer. Most tests walk a table of cases, make one call per case and
 * compare the result with literal values. Refusals are checked from two sides: the message caught
 * by a log capture, and the output or image bytes, which must keep the values put there
 * beforehand. The DXT tests build their blocks with a small helper, so each block has one known
 * colour.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // A DXT1 block of one colour (index 0 everywhere, colour 0 above colour 1).
    void PutSolidDXT1Block(uint8_t* block, uint16_t color565)
    {
        // Zeroing all eight bytes sets colour 1 and the sixteen 2-bit indices to 0, so only colour
        // 0 is left to fill in. Any nonzero colour 0 is then above colour 1, which selects DXT1's
        // opaque four-colour mode.
        std::memset(block, 0, 8);
        // DXT1 stores its endpoint colours low byte first: 0xF800 becomes 0x00, 0xF8.
        block[0] = (uint8_t)color565;
        block[1] = (uint8_t)(color565 >> 8);
    }

    bool SameColor(const ColorRGBA32& c, int r, int g, int b, int a) { return c.r == r && c.g == g && c.b == b && c.a == a; }
}

TEST(ImagePixels, FloatChannelsRoundHalfUpAndClamp)
{
    struct Case
    {
        float value;
        // The stored byte is value x 255 rounded: 0.5 gives 127.5 and goes up to 128, 0.998 gives
        // 254.49 and stays at 254, 0.999 gives 254.745 and becomes 255. Values outside 0..1 end at
        // 0 or 255.
        int stored;
    } cases[] = { { -0.2f, 0 }, { 0.0f, 0 }, { 0.5f, 128 }, { 0.998f, 254 }, { 0.999f, 255 }, { 1.7f, 255 } };
    for (const Case& c : cases)
    {
        // 77 is none of the expected results, so a write that did nothing would fail each case.
        uint8_t pixel = 77;
        SetImagePixel(PixelImage(1, 1, 1, kTexFormatAlpha8, &pixel), 0, 0, true, ColorRGBAf(0, 0, 0, c.value));
        EXPECT_EQ(c.stored, pixel) << c.value;
    }
    uint8_t rgb565[2] = { 0, 0 };
    SetImagePixel(PixelImage(1, 1, 2, kTexFormatRGB565, rgb565), 0, 0, true, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    // Each channel rounds at its own width: green has six bits, so 0.5 x 63 = 31.5 becomes 32,
    // while red fills its five bits with 31.
    EXPECT_EQ((31 << 11) | (32 << 5), rgb565[0] | (rgb565[1] << 8));
}

TEST(ImagePixels, CoordinatesRepeatOrClamp)
{
    const uint8_t row[4] = { 10, 20, 30, 40 };
    struct Case
    {
        // Repeating takes the coordinate modulo the width of 4 with a non-negative result: -1 and
        // -5 both land on texel 3 (40), and 9 lands on texel 1 (20).
        int x;
        bool clamp;
        int alpha;
    } cases[] = { { -1, false, 40 }, { -1, true, 10 }, { 9, false, 20 }, { 9, true, 40 }, { -5, false, 40 }, { 2, true, 30 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, GetImagePixel(row, 4, 1, kTexFormatAlpha8, c.clamp, c.x, 0).a) << c.x << " clamp " << c.clamp;
    const uint8_t one = 5;
    // With one texel every coordinate must resolve to it, even the two ends of int. The minimum is
    // spelled as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(5, GetImagePixel(&one, 1, 1, kTexFormatAlpha8, false, -2147483647 - 1, 2147483647).a) << "no overflow at the int range";
}

TEST(ImagePixels, ReadsEveryUncompressedLayout)
{
    struct Case
    {
        // Packed formats are given low byte first, and narrow channels widen by repeating their
        // top bits. For RGB565 0x8410, red 16 becomes 128 + 4 = 132 and green 32 becomes 128 + 2 =
        // 130. For RGBA4444 0x124F, each digit is multiplied by 17. Formats without alpha read as
        // 255, and Alpha8 reads as white.
        int format;
        std::vector<uint8_t> bytes;
        int r, g, b, a;
    } cases[] = {
        { kTexFormatRGB565, { 0x10, 0x84 }, 132, 130, 132, 255 },
        { kTexFormatRGB565, { 0xFF, 0xFF }, 255, 255, 255, 255 },
        { kTexFormatARGB4444, { 0x00, 0xF0 }, 0, 0, 0, 255 },
        { kTexFormatRGBA4444, { 0x4F, 0x12 }, 17, 34, 68, 255 },
        { kTexFormatAlpha8, { 9 }, 255, 255, 255, 9 },
        { kTexFormatRGB24, { 1, 2, 3 }, 1, 2, 3, 255 },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, 1, 2, 3, 4 },
        { kTexFormatARGB32, { 4, 1, 2, 3 }, 1, 2, 3, 4 },
        { kTexFormatBGRA32, { 3, 2, 1, 4 }, 1, 2, 3, 4 },
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 read = GetImagePixel(c.bytes.data(), 1, 1, c.format, true, 0, 0);
        EXPECT_TRUE(SameColor(read, c.r, c.g, c.b, c.a)) << "format " << c.format << ": " << (int)read.r << "," << (int)read.g << ","
                                                         << (int)read.b << "," << (int)read.a;
    }
}

TEST(ImagePixels, RefusedFormatsAnswerWhiteAndSayWhy)
{
    LogEntryCapture log;
    const uint8_t bytes[64] = {};
    EXPECT_TRUE(SameColor(GetImagePixel(bytes, 4, 4, kTexFormatPVRTC_RGB4, true, 0, 0), 255, 255, 255, 255));
    EXPECT_TRUE(SameColor(GetImagePixel(bytes, 4, 4, kTexFormatAlphaLum16, true, 0, 0), 255, 255, 255, 255));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(bytes, 4, 4, kTexFormatRGB565, true, 0.5f, 0.5f));
    // One message for each of the three calls above. RGB565 is among them because the bilinear
    // read refuses it, although the single-texel read accepts it.
    EXPECT_EQ(3, log.Count("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT")) << log.Describe();

    ColorRGBAf out[1] = { ColorRGBAf(0.25f, 0.25f, 0.25f, 0.25f) };
    EXPECT_FALSE(GetImagePixels(bytes, 4, 4, kTexFormatARGB4444, 0, 0, 1, 1, out));
    EXPECT_EQ(ColorRGBAf(0.25f, 0.25f, 0.25f, 0.25f), out[0]) << "output untouched";

    uint8_t bgra[4] = { 1, 2, 3, 4 };
    // BGRA32 can be read but not written, so the setter logs its own, shorter list of formats and
    // leaves the bytes alone.
    SetImagePixel(PixelImage(1, 1, 4, kTexFormatBGRA32, bgra), 0, 0, true, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(1, bgra[0]);
    EXPECT_EQ(1, log.Count("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

TEST(ImagePixels, BilinearHasNoHalfTexelShift)
{
    const uint8_t rgba[8] = { 0, 0, 0, 0, 200, 100, 50, 250 };
    const ColorRGBAf texel1(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 250 / 255.0f);
    // u is multiplied by the width as it stands: 0 falls exactly on texel 0 and 0.5 x 2 = 1
    // exactly on texel 1, so both results are unblended.
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), GetImagePixelBilinear(rgba, 2, 1, kTexFormatRGBA32, true, 0.0f, 0.0f));
    EXPECT_EQ(texel1, GetImagePixelBilinear(rgba, 2, 1, kTexFormatRGBA32, true, 0.5f, 0.0f));
    // 0.25 x 2 = 0.5 lies halfway between the texels, and as texel 0 is all zero the result is
    // half of texel 1.
    const ColorRGBAf quarter = GetImagePixelBilinear(rgba, 2, 1, kTexFormatRGBA32, true, 0.25f, 0.0f);
    EXPECT_NEAR(texel1.r / 2, quarter.r, 1e-6f);
    // Repeat wraps the right tap of the last texel back to texel 0.
    const ColorRGBAf wrapped = GetImagePixelBilinear(rgba, 2, 1, kTexFormatRGBA32, false, 0.75f, 0.0f);
    EXPECT_NEAR(texel1.r / 2, wrapped.r, 1e-6f);
    // -0.25 x 2 = -0.5: the left tap is texel -1, which repeats to texel 1, and the right tap is
    // texel 0, each with weight one half.
    const ColorRGBAf left = GetImagePixelBilinear(rgba, 2, 1, kTexFormatRGBA32, false, -0.25f, 0.0f);
    EXPECT_NEAR(texel1.r / 2, left.r, 1e-6f) << "x0 floors to -1, the last texel";
}

TEST(ImagePixels, BlockReadsCheckTheRectangleInOrder)
{
    LogEntryCapture log;
    const uint8_t bytes[16] = {};
    ColorRGBAf out[4];
    struct Case
    {
        // The y range is tested before the x range: the first case is wrong on both axes and
        // reports -2, and the fourth reports 1 + 2 > 2 for y although its x is -3.
        int x, y, w, h;
        const char* message;
    } cases[] = {
        { -1, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)" },
        { -1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)" },
        { 1, 0, 2, 1, "Texture rectangle is out of bounds (1 + 2 > 2)" },
        { -3, 1, 1, 2, "Texture rectangle is out of bounds (1 + 2 > 2)" },
        { 0, 0, 0, 1, "Width and height must be positive" },
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps the count of 1 independent of what earlier cases logged.
        LogEntryCapture one;
        EXPECT_FALSE(GetImagePixels(bytes, 2, 2, kTexFormatRGBA32, c.x, c.y, c.w, c.h, out));
        EXPECT_EQ(1, one.Count(c.message)) << one.Describe();
    }
    // Rectangle reads take RGB565 as well; the first texel is the 0x8410 from the layout table, so
    // red is again 132.
    const uint8_t rgb565[4] = { 0x10, 0x84, 0xFF, 0xFF };
    ASSERT_TRUE(GetImagePixels(rgb565, 2, 1, kTexFormatRGB565, 0, 0, 2, 1, out));
    EXPECT_NEAR(132 / 255.0f, out[0].r, 1e-6f);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), out[1]);
}

TEST(ImagePixels, BlockWritesCheckBeforeWriting)
{
    uint8_t rgba[16];
    // A recognisable fill lets the loop below see a single changed byte after a refused write.
    std::memset(rgba, 0xAB, sizeof(rgba));
    const ColorRGBAf colors[4] = { ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 0) };
    struct Case
    {
        int format, x, y, w, h, count;
        const char* message;
    } cases[] = {
        { kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height" },
        { kTexFormatRGBA32, 1, 0, 2, 2, 4, "Texture rectangle is out of bounds" },
        { kTexFormatRGBA32, 0, 0, 0, 2, 4, "Width and height must be positive" },
        { kTexFormatDXT5, 0, 0, 2, 2, 4, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8" },
        { kTexFormatBGRA32, 0, 0, 2, 2, 4, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8" },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        EXPECT_FALSE(SetImagePixels(rgba, 2, 2, c.format, c.x, c.y, c.w, c.h, c.count, colors));
        EXPECT_EQ(1, log.Count(c.message)) << log.Describe();
        for (uint8_t b : rgba)
            ASSERT_EQ(0xAB, b) << "nothing written for: " << c.message;
    }
    // The same buffer and colours now succeed. ARGB32 puts alpha first in memory, so the last
    // colour, white with alpha 0, ends as 0, 255, 255, 255.
    ASSERT_TRUE(SetImagePixels(rgba, 2, 2, kTexFormatARGB32, 0, 0, 2, 2, 4, colors));
    const uint8_t expected[16] = { 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 255, 255, 255 };
    EXPECT_EQ(0, std::memcmp(expected, rgba, 16));
}

TEST(ImagePixels, DXTReadsAddressWholeStoredBlocks)
{
    // 6 x 8 DXT1: two blocks per row as stored, two block rows.
    uint8_t blocks[4 * 8];
    // Red, green, blue and white in RGB565, one per block in storage order.
    const uint16_t colors[4] = { 0xF800, 0x07E0, 0x001F, 0xFFFF };
    for (int i = 0; i < 4; ++i)
        PutSolidDXT1Block(blocks + i * 8, colors[i]);
    struct Case
    {
        // A row holds (6 + 3) / 4 = 2 blocks, so texel (1, 5) is in block 1 x 2 + 0 = 2, the blue
        // one. Rounding the width down would give one block per row and pick the wrong block.
        int x, y, r, g, b;
    } cases[] = { { 0, 0, 255, 0, 0 }, { 5, 0, 0, 255, 0 }, { 1, 5, 0, 0, 255 }, { 4, 7, 255, 255, 255 } };
    for (const Case& c : cases)
        EXPECT_TRUE(SameColor(GetImagePixel(blocks, 6, 8, kTexFormatDXT1, true, c.x, c.y), c.r, c.g, c.b, 255)) << c.x << "," << c.y;

    ColorRGBAf out[4];
    // The rectangle covers x 3..4 and y 3..4, so it takes one texel from each of the four blocks.
    ASSERT_TRUE(GetImagePixels(blocks, 6, 8, kTexFormatDXT1, 3, 3, 2, 2, out));
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), out[0]);
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), out[1]);
    EXPECT_EQ(ColorRGBAf(0, 0, 1, 1), out[2]);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), out[3]);
    // Both coordinates scale to 3.5, so red, green, blue and white weigh a quarter each: red is (1
    // + 0 + 0 + 1) / 4 = 0.5, and blue likewise.
    const ColorRGBAf mixed = GetImagePixelBilinear(blocks, 6, 8, kTexFormatDXT1, true, 3.5f / 6, 3.5f / 8);
    EXPECT_NEAR(0.5f, mixed.r, 1e-5f) << "2 x 2 across four blocks";
    EXPECT_NEAR(0.5f, mixed.b, 1e-5f);
    EXPECT_NEAR(1.0f, mixed.a, 1e-5f);

    // Larger than the stack buffer: a 48 x 48 rectangle.
    std::vector<uint8_t> big((48 / 4) * (48 / 4) * 8);
    for (size_t i = 0; i < big.size(); i += 8)
        PutSolidDXT1Block(&big[i], 0x07E0);
    std::vector<ColorRGBAf> all(48 * 48);
    ASSERT_TRUE(GetImagePixels(big.data(), 48, 48, kTexFormatDXT1, 0, 0, 48, 48, all.data()));
    // The last texel lies in the last block, so the read must have gone through the whole
    // rectangle.
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), all.back());
}

TEST(PixelImageBuffer, ResizeFromScalesAndResizeSkipsSameShape)
{
    PixelImageBuffer image(2, 2, kTexFormatRGBA32);
    ASSERT_TRUE(image.IsValid());
    std::memset(image.GetData(), 200, 16);
    // The buffer is its own source here, so the old pixels have to outlive the scaling into the
    // new ones.
    image.ResizeFrom(image, 4, 4, kTexFormatRGB24, 1);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(12, image.GetRowBytes());
    EXPECT_EQ(kTexFormatRGB24, image.GetFormat());
    // Last byte of the image: row 3 at 36, pixel 3 at 9 more, blue at 2 more, which is byte 47 of
    // 48. A flat image keeps its value through any scaling.
    EXPECT_EQ(200, image.GetData()[3 * 12 + 3 * 3 + 2]);

    uint8_t* before = image.GetData();
    // The filter differs from the earlier call, but it plays no part in deciding whether to
    // resize.
    image.Resize(4, 4, kTexFormatRGB24, 2);
    EXPECT_EQ(before, image.GetData()) << "same size and format: nothing done";
    image.Resize(1, 1, kTexFormatAlpha8, 1);
    EXPECT_EQ(1, image.GetRowBytes());
    EXPECT_EQ(255, image.GetData()[0]) << "RGB24 has opaque alpha";
    image.Resize(1, 1, kTexFormatDXT1, 1);
    EXPECT_FALSE(image.IsValid()) << "a block format gives an empty buffer";
}
