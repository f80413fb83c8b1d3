/*
 * Checks the pixel converter by packing known values into small in-memory images, blitting,
 * filling, flipping or pasting them, and reading exact integers back. Most tests go through Image,
 * whose Buffer() exposes its own storage, so the converter writes the very bytes that Get() reads
 * afterwards; ConvertOne wraps that round trip for a single pixel value. The expected numbers are
 * bit-exact and therefore pin down truncation and rounding as well as channel order. Each test
 * builds its own images, so the tests can run in any order.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/PixelFormat/PixelFormatConversion.h"

namespace
{
    PixelFormat Standard(int index) { return GetStandardPixelFormat(index); }

    // The intensity mask sits in the blue word while the red and green masks stay zero; the
    // single-channel flag tells this apart from a format that has only blue. The words are filled
    // by hand, so the width and top-bit words 5 and 6 remain zero.
    PixelFormat Grey8()
    {
        PixelFormat f;
        std::memset(&f, 0, sizeof(f));
        f.words[0] = 0x88000008u;
        f.words[3] = 0xFF;
        return f;
    }

    PixelFormat Alpha8()
    {
        PixelFormat f = Grey8();
        f.words[3] = 0;
        f.words[4] = 0xFF;
        return f;
    }

    // A tightly packed image of one format.
    struct Image
    {
        // The storage starts zeroed, and several tests rely on that to show that pixels outside
        // the written area, or after a refused blit, were left alone.
        Image(int w, int h, const PixelFormat& f)
            : width(w)
            , height(h)
            , format(f)
            , bytes((size_t)w * h * f.BytesPerPixel(), 0) {}
        // The buffer points into bytes and owns nothing, so it is valid only while the image lives
        // and its vector is not reallocated. The tests take a fresh one for each call.
        PixelBuffer Buffer()
        {
            PixelBuffer b;
            InitPixelBuffer(b, width, height, width * format.BytesPerPixel(), format, bytes.data());
            return b;
        }
        // Assembles the pixel byte by byte with the lowest byte first, which works for three-byte
        // pixels and needs no alignment. Set is the exact inverse: 0x123456 in a 24-bit format is
        // stored as 56 34 12.
        uint32_t Get(int x, int y) const
        {
            const int bpp = format.BytesPerPixel();
            uint32_t v = 0;
            for (int i = 0; i < bpp; ++i)
                v |= (uint32_t)bytes[((size_t)y * width + x) * bpp + i] << (8 * i);
            return v;
        }
        void Set(int x, int y, uint32_t v)
        {
            const int bpp = format.BytesPerPixel();
            for (int i = 0; i < bpp; ++i)
                bytes[((size_t)y * width + x) * bpp + i] = (uint8_t)(v >> (8 * i));
        }
        int width, height;
        PixelFormat format;
        std::vector<uint8_t> bytes;
    };

    // With scaled set, two equal source pixels are stretched to four, so the same conversion is
    // checked on the rescaling path. Reading the last of the four shows that the whole row was
    // written, not just its start.
    uint32_t ConvertOne(uint32_t pixel, const PixelFormat& from, const PixelFormat& to, bool scaled = false)
    {
        Image src(scaled ? 2 : 1, 1, from), dst(scaled ? 4 : 1, 1, to);
        for (int x = 0; x < src.width; ++x)
            src.Set(x, 0, pixel);
        BlitPixelBuffer(dst.Buffer(), src.Buffer(), 1);
        return dst.Get(scaled ? 3 : 0, 0);
    }
} // namespace

TEST(PixelFormatConversion, AnalyzesChannelMasks)
{
    struct Case
    {
        uint32_t mask;
        int width, top, result;
    } cases[] = {
        { 0xF800, 5, 15, 15 },
        { 0x07E0, 6, 10, 10 },
        { 0xFF000000u, 8, 31, 31 },
        { 0x1, 1, 0, 0 },
        { 0, 0, 255, -1 },
    };
    for (const Case& c : cases)
    {
        // Both start at 1, a value that the zero-mask case must replace with 0 and 255, so an
        // output that is never written shows up as a failure.
        uint8_t width = 1, top = 1;
        EXPECT_EQ(c.result, AnalyzeChannelMask(c.mask, width, top)) << std::hex << c.mask;
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.top, top);
    }
    PixelFormat f;
    InitPixelFormat(f, 16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    EXPECT_EQ(0x90000010u, f.words[0]);
    // Each byte is one channel, blue lowest: widths 5, 6, 5 and 0 for alpha. In the next word the
    // top bits are 4, 10 and 15, and the absent alpha is 0xFF.
    EXPECT_EQ(0x00050605u, f.words[5]);
    EXPECT_EQ(0xFF0F0A04u, f.words[6]);
    EXPECT_TRUE(PixelFormatEquals(f, Standard(kPixelFormat565)));
    // Both formats are 8 bits per pixel, so the comparison has to look beyond the pixel size.
    EXPECT_FALSE(PixelFormatEquals(Grey8(), Standard(kPixelFormat332)));
}

// Colour and alpha widen differently here. Colour fields are shifted up with zeros below, so a
// full 5-bit value 31 becomes 0xF8, while 4-bit alpha 0xA is repeated to 0xAA and 1-bit alpha
// fills its field. Narrowing to one alpha bit keeps the top bit: 0x7F gives 0 and 0x80 gives 1. A
// source without alpha yields opaque pixels.
TEST(PixelFormatConversion, DedicatedConvertersFollowTheChannelRules)
{
    struct Case
    {
        int from, to;
        uint32_t in, out;
    } cases[] = {
        { kPixelFormat565, kPixelFormat888, 0xFFFF, 0xF8FCF8 },
        { kPixelFormat332, kPixelFormat888, 0xFF, 0xE0E0C0 },
        { kPixelFormat4444, kPixelFormat8888, 0xA000, 0xAA000000u },
        { kPixelFormat8888, kPixelFormat1555, 0x7F000000u, 0x0000 },
        { kPixelFormat8888, kPixelFormat1555, 0x80000000u, 0x8000 },
        { kPixelFormat1555, kPixelFormat4444, 0x8000, 0xF000 },
        { kPixelFormat1555, kPixelFormat8888, 0x8000, 0xFF000000u },
        { kPixelFormat4444, kPixelFormat1555, 0x8000, 0x8000 },
        { kPixelFormat4444, kPixelFormat1555, 0x7000, 0x0000 },
        { kPixelFormat8888, kPixelFormat4444, 0xA5000000u, 0xA000 },
        { kPixelFormat888, kPixelFormat8888, 0x123456, 0xFF123456u },
        { kPixelFormat565, kPixelFormat1555, 0x0000, 0x8000 },
        { kPixelFormat8888, kPixelFormat565, 0x80FF8040u, 0xFC08 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " of 0x" << std::hex << c.in);
        EXPECT_EQ(c.out, ConvertOne(c.in, Standard(c.from), Standard(c.to)));
        EXPECT_EQ(c.out, ConvertOne(c.in, Standard(c.from), Standard(c.to), true));
    }
}

TEST(PixelFormatConversion, GreyDestinationUsesTruncatedWeights)
{
    // Each weight is truncated before the sum, so white gives 29 + 149 + 76 = 254 rather than 255.
    // The pure red and pure blue cases below isolate the 76 and the 29.
    EXPECT_EQ(254u, ConvertOne(0xFFFFFFFFu, Standard(kPixelFormat8888), Grey8()));
    EXPECT_EQ(76u, ConvertOne(0xFFFF0000u, Standard(kPixelFormat8888), Grey8()));
    EXPECT_EQ(29u, ConvertOne(0xFF0000FFu, Standard(kPixelFormat8888), Grey8()));
    // A grey source lands in all three colour channels; missing alpha becomes opaque.
    EXPECT_EQ(0xFF5A5A5Au, ConvertOne(0x5A, Grey8(), Standard(kPixelFormat8888)));
}

TEST(PixelFormatConversion, GenericConverterAlignsTopBits)
{
    PixelFormat rgba32; // R, G, B, A in memory order
    InitPixelFormat(rgba32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, kPixelFormatInteger);
    // Red is the lowest byte of the source, so 0x80332211 holds red 0x11, green 0x22 and blue
    // 0x33, and the outer two colours trade places in the result.
    EXPECT_EQ(0x80112233u, ConvertOne(0x80332211u, rgba32, Standard(kPixelFormat8888)));
    // 1-bit alpha widens into a 4-bit field as 0x8 on the generic path.
    PixelFormat rgba4444;
    InitPixelFormat(rgba4444, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger);
    EXPECT_EQ(0x0008u, ConvertOne(0x8000, Standard(kPixelFormat1555), rgba4444));
    EXPECT_EQ(0xF008u, ConvertOne(0x80FF0000u, Standard(kPixelFormat8888), rgba4444));
}

// Rows of every length up to two blocks of sixteen and one of eight, so that whole blocks of
// either width and the pixels after them are all checked against the rule: each channel keeps
// its top bits, missing alpha is opaque.
TEST(PixelFormatConversion, WideToSixteenBitRowsKeepTheTopBitsAtEveryLength)
{
    PixelFormat bytesRGBA;
    InitPixelFormat(bytesRGBA, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, kPixelFormatInteger);
    const PixelFormat sources[] = { Standard(kPixelFormat8888), bytesRGBA };
    const int destinations[] = { kPixelFormat565, kPixelFormat1555, kPixelFormat4444 };
    // An independent model of the rule, built from masks alone. For green 0x80 going to mask
    // 0x07E0, two low bits are dropped to give 0x20, which is shifted up by 5 to 0x400. The source
    // field must be at least as wide as the destination's, which holds for these 8-bit channels.
    // Zero masks have to return early because their top bit of 255 would make the shifts invalid.
    auto topBits = [](uint32_t pixel, uint32_t from, uint32_t to) {
        uint8_t fromWidth, fromTop, toWidth, toTop;
        AnalyzeChannelMask(from, fromWidth, fromTop);
        AnalyzeChannelMask(to, toWidth, toTop);
        if (to == 0)
            return 0u;
        if (from == 0)
            return to;
        const uint32_t value = (pixel & from) >> (fromTop + 1 - fromWidth);
        return (value >> (fromWidth - toWidth)) << (toTop + 1 - toWidth);
    };
    // A fixed seed makes the pixel sequence identical on every run, so a reported failure can be
    // reproduced. The state carries on across widths and formats, which gives each image different
    // data.
    uint32_t state = 99;
    for (const PixelFormat& from : sources)
    {
        for (int to : destinations)
        {
            const PixelFormat& destination = Standard(to);
            // 41 is 16 + 16 + 8 + 1, so the longest row still leaves one pixel after the blocks.
            // Odd widths also start the second row of a 16-bit destination at an address that is
            // not a multiple of four, for example 6 bytes in at width 3.
            for (int width = 1; width <= 41; ++width)
            {
                Image src(width, 2, from), dst(width, 2, destination);
                for (int y = 0; y < 2; ++y)
                {
                    for (int x = 0; x < width; ++x)
                    {
                        state = state * 1664525u + 1013904223u;
                        src.Set(x, y, state);
                    }
                }
                BlitPixelBuffer(dst.Buffer(), src.Buffer(), 0);
                for (int y = 0; y < 2; ++y)
                {
                    for (int x = 0; x < width; ++x)
                    {
                        const uint32_t p = src.Get(x, y);
                        const uint32_t expected = topBits(p, from.RedMask(), destination.RedMask()) | topBits(p, from.GreenMask(), destination.GreenMask()) |
                            topBits(p, from.BlueMask(), destination.BlueMask()) | topBits(p, from.AlphaMask(), destination.AlphaMask());
                        ASSERT_EQ(expected, dst.Get(x, y)) << "to " << to << " from red 0x" << std::hex << from.RedMask() << std::dec << ", width " << width << ", pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(PixelFormatConversion, SixteenBitRowsKeepEachPixelsAlphaAtAnyAlignment)
{
    // Source and destination are shifted in opposite directions, so one of them begins a pixel
    // into its storage while the other begins at the start. The two extra bytes in each vector
    // make room for that shift.
    for (int offset = 0; offset < 2; ++offset)
    {
        std::vector<uint8_t> src(2 * 9 + 2), dst(2 * 9 + 2);
        for (int i = 0; i < 9; ++i)
        {
            // Even pixels are blue with alpha clear and odd ones red with alpha set. Neighbours
            // therefore differ in every bit that matters, and alpha taken from the wrong pixel
            // would change the result.
            const uint16_t v = (uint16_t)((i & 1) ? 0x8000 | 0x7C00 : 0x001F);
            std::memcpy(&src[offset * 2 + i * 2], &v, 2);
        }
        PixelBuffer s, d;
        InitPixelBuffer(s, 9, 1, 18, Standard(kPixelFormat1555), &src[offset * 2]);
        InitPixelBuffer(d, 9, 1, 18, Standard(kPixelFormat4444), &dst[(1 - offset) * 2]);
        BlitPixelBuffer(d, s, 0);
        for (int i = 0; i < 9; ++i)
        {
            uint16_t v;
            std::memcpy(&v, &dst[(1 - offset) * 2 + i * 2], 2);
            EXPECT_EQ((i & 1) ? 0xFF00 : 0x000F, v) << "pixel " << i << " offset " << offset;
        }
    }
}

TEST(PixelFormatConversion, ModesCopyScaleAndFilter)
{
    // Mode 0 copies the common top-left area and leaves the rest.
    Image big(4, 4, Grey8()), small(2, 2, Grey8());
    for (int i = 0; i < 16; ++i)
        big.bytes[i] = (uint8_t)(i * 0x10);
    BlitPixelBuffer(small.Buffer(), big.Buffer(), 0);
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0x10, 0x40, 0x50 }), small.bytes);
    Image wide(4, 4, Grey8());
    std::fill(wide.bytes.begin(), wide.bytes.end(), 0xEE);
    BlitPixelBuffer(wide.Buffer(), small.Buffer(), 0);
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0x10, 0xEE, 0xEE, 0x40, 0x50, 0xEE, 0xEE }),
              std::vector<uint8_t>(wide.bytes.begin(), wide.bytes.begin() + 8));
    EXPECT_EQ(0xEE, wide.bytes[8]);

    // Mode 1: nearest samples at pixel centres.
    Image row4(4, 1, Grey8()), row8(8, 1, Grey8()), row3(3, 1, Grey8());
    row4.bytes = { 1, 2, 3, 4 };
    BlitPixelBuffer(row8.Buffer(), row4.Buffer(), 1);
    EXPECT_EQ((std::vector<uint8_t>{ 1, 1, 2, 2, 3, 3, 4, 4 }), row8.bytes);
    // The centre of the middle pixel maps to 1.5 * 4 / 3 = 2, right on the edge between source
    // indices 1 and 2. The expected value 2 is index 1, which is what a step of 4/3 truncated to
    // 16.16 gives.
    BlitPixelBuffer(row3.Buffer(), row4.Buffer(), 1);
    EXPECT_EQ((std::vector<uint8_t>{ 1, 2, 4 }), row3.bytes);

    // Mode 2 shrinking averages each 2 x 2 block.
    BlitPixelBuffer(small.Buffer(), big.Buffer(), 2);
    EXPECT_EQ(0x28, small.bytes[0]);
    EXPECT_EQ(0x48, small.bytes[1]);

    // Mode 2 growing keeps the corners.
    Image corners(2, 2, Grey8()), grown(3, 3, Grey8());
    corners.bytes = { 0, 100, 200, 250 };
    // The outer centres map to -1/6 and 7/6 in source pixels and are held at the edge, which keeps
    // the corner values exact. The middle one maps to 1/2 and gives 50.
    BlitPixelBuffer(grown.Buffer(), corners.Buffer(), 2);
    EXPECT_EQ(0, grown.bytes[0]);
    EXPECT_EQ(50, grown.bytes[1]);
    EXPECT_EQ(100, grown.bytes[2]);
    EXPECT_EQ(200, grown.bytes[6]);
    EXPECT_EQ(250, grown.bytes[8]);

    // Mode 2 between formats samples nearest pixels.
    Image colour(2, 1, Standard(kPixelFormat8888)), out(1, 1, Standard(kPixelFormat888));
    colour.Set(0, 0, 0xFF000000u);
    colour.Set(1, 0, 0xFFFFFFFFu);
    // The only centre maps to source position 1, the white pixel. Filtering would have produced a
    // mid grey instead.
    BlitPixelBuffer(out.Buffer(), colour.Buffer(), 2);
    EXPECT_EQ(0xFFFFFFu, out.Get(0, 0));
}

// Both source rows are the same, so only the horizontal half-way blend matters. The colour fields
// are even, which makes their halves exact: 0xF7DE holds 30, 62, 30 and becomes 15, 31, 15, or
// 0x7BEF. In the 1555 case alpha 1 blended with alpha 0 comes out as 1.
TEST(PixelFormatConversion, DedicatedFiltersInterpolatePerChannel)
{
    struct Case
    {
        int format;
        uint32_t a, b, expected;
    } cases[] = {
        { kPixelFormat8888, 0x00000000u, 0xFEFEFEFEu, 0x7F7F7F7Fu },
        { kPixelFormat4444, 0x0000, 0xEEEE, 0x7777 },
        { kPixelFormat565, 0x0000, 0xF7DE, 0x7BEF },
        { kPixelFormat1555, 0x8000, 0x7BDE, 0xBDEF },
        { kPixelFormat888, 0x000000, 0x102030, 0x081018 },
    };
    for (const Case& c : cases)
    {
        Image src(2, 2, Standard(c.format)), dst(1, 1, Standard(c.format));
        src.Set(0, 0, c.a);
        src.Set(1, 0, c.b);
        src.Set(0, 1, c.a);
        src.Set(1, 1, c.b);
        BlitPixelBuffer(dst.Buffer(), src.Buffer(), 2);
        EXPECT_EQ(c.expected, dst.Get(0, 0)) << "format " << c.format;
    }
}

TEST(PixelFormatConversion, FloatFormatsOnlyCopy)
{
    PixelFormat halfFloat;
    InitPixelFormat(halfFloat, 32, 0xFFFF, 0xFFFF0000u, 0, 0, kPixelFormatHalfFloat);
    Image a(2, 1, halfFloat), b(2, 1, halfFloat), c(2, 1, Standard(kPixelFormat8888));
    a.Set(0, 0, 0x12345678);
    BlitPixelBuffer(b.Buffer(), a.Buffer(), 0);
    EXPECT_EQ(0x12345678u, b.Get(0, 0));

    LogEntryCapture log;
    // The refused conversion must log once and leave the destination at its initial zero.
    BlitPixelBuffer(c.Buffer(), a.Buffer(), 0);
    EXPECT_EQ(1, log.Count("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(0u, c.Get(0, 0));
    FillPixelBuffer(a.Buffer(), 0xFFFFFFFFu, 3);
    EXPECT_EQ(1, log.Count("Clearing float images not supported in player"));
    EXPECT_EQ(0x12345678u, a.Get(0, 0));

    // Empty buffers do nothing and report nothing.
    PixelBuffer empty;
    InitPixelBuffer(empty, 0, 0, 0, halfFloat, nullptr);
    BlitPixelBuffer(c.Buffer(), empty, 1);
    // Still only the two messages provoked above, so the empty source added none.
    EXPECT_EQ(2u, log.Size());
}

TEST(PixelFormatConversion, FillHonoursTheWriteMask)
{
    Image img(3, 2, Standard(kPixelFormat4444));
    for (int i = 0; i < 6; ++i)
        img.Set(i % 3, i / 3, 0x5A5A);
    FillPixelBuffer(img.Buffer(), 0x80FF0000u, 1);
    // Only the colour nibbles change: red becomes F, green and blue 0, and the alpha nibble 5
    // survives. The second fill does the reverse, replacing alpha with C and keeping F00.
    EXPECT_EQ(0x5F00u, img.Get(2, 1));
    FillPixelBuffer(img.Buffer(), 0xC0000000u, 2);
    EXPECT_EQ(0xCF00u, img.Get(0, 0));

    Image alpha(2, 2, Alpha8());
    FillPixelBuffer(alpha.Buffer(), 0x7B123456u, 2);
    EXPECT_EQ(0x7Bu, alpha.Get(1, 1));
    Image grey(1, 1, Grey8());
    FillPixelBuffer(grey.Buffer(), 0xFFFFFFFFu, 1);
    EXPECT_EQ(254u, grey.Get(0, 0));
}

TEST(PixelFormatConversion, FlipAndPaste)
{
    Image one(3, 1, Grey8());
    one.bytes = { 1, 2, 3 };
    FlipPixelBufferVertically(one.Buffer());
    EXPECT_EQ((std::vector<uint8_t>{ 1, 2, 3 }), one.bytes);
    Image three(2, 3, Standard(kPixelFormat565));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            three.Set(x, y, (uint32_t)(y * 16 + x));
    // With an odd height the middle row has no partner and must stay put, so (1,1) still reads 17
    // while the outer rows trade places.
    FlipPixelBufferVertically(three.Buffer());
    EXPECT_EQ(32u, three.Get(0, 0));
    EXPECT_EQ(17u, three.Get(1, 1));
    EXPECT_EQ(1u, three.Get(1, 2));

    Image src(4, 4, Grey8()), dst(4, 4, Grey8());
    for (int i = 0; i < 16; ++i)
        src.bytes[i] = (uint8_t)(i + 1);
    // A negative position clips the source rather than moving it: its pixel (2,2), value 2 * 4 + 2
    // + 1 = 11, lands at the destination's origin, and only a 2 x 2 corner is written.
    PastePixelBuffer(dst.Buffer(), -2, -2, src.Buffer());
    EXPECT_EQ((std::vector<uint8_t>{ 11, 12, 0, 0, 15, 16, 0, 0 }), std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.begin() + 8));
    EXPECT_EQ(0, dst.bytes[8]);
    std::vector<uint8_t> before = dst.bytes;
    PastePixelBuffer(dst.Buffer(), 4, 0, src.Buffer());
    EXPECT_EQ(before, dst.bytes);

    IntRect r;
    EXPECT_TRUE(IntersectRects(r, IntRect{ 0, 0, 4, 4 }, IntRect{ 3, 3, 4, 4 }));
    EXPECT_EQ(3, r.x);
    EXPECT_EQ(1, r.width);
    // Rectangles that merely touch do not intersect, since the right edge at x = 4 is exclusive.
    EXPECT_FALSE(IntersectRects(r, IntRect{ 0, 0, 4, 4 }, IntRect{ 4, 0, 4, 4 }));
}
