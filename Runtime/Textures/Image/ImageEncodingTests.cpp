/*
 * Encodes small images in memory and inspects the bytes: PNG output is read back through libpng,
 * JPEG output is judged by its first and last bytes. ImageEncodingDecode runs libpng, which pulls
 * its input through ImageEncodingTestRead from a shared ImageEncodingReader cursor. Two tests also
 * check what a failed encoding leaves in the output array.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Rows are packed without gaps. The colour type starts at -1, which no PNG uses, so an
    // unfilled result cannot match.
    struct ImageEncodingDecoded
    {
        int width = 0, height = 0, colorType = -1, bitDepth = 0;
        std::vector<uint8_t> pixels;
    };

    struct ImageEncodingReader
    {
        const uint8_t* next;
        size_t remaining;
    };

    // libpng expects exactly length bytes per call, so a shortage has to be raised as an error.
    void ImageEncodingTestRead(png_structp png, png_bytep out, png_size_t length)
    {
        ImageEncodingReader* reader = static_cast<ImageEncodingReader*>(png_get_io_ptr(png));
        // png_error does not return but jumps to the setjmp in ImageEncodingDecode, so a truncated
        // encoding fails the decode instead of being read past its end.
        if (length > reader->remaining)
            png_error(png, "short");
        std::memcpy(out, reader->next, length);
        reader->next += length;
        reader->remaining -= length;
    }

    // Reads back what the encoder wrote with the library's plain reader, rows as stored (top first).
    bool ImageEncodingDecode(const dynamic_array<uint8_t>& bytes, ImageEncodingDecoded& out)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        ImageEncodingReader reader = { bytes.data(), bytes.size() };
        // Gives 0 at first and non-zero when libpng jumps back after an error, so it must come
        // before the reads.
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_set_read_fn(png, &reader, &ImageEncodingTestRead);
        // No conversion is asked for, so the tests see the type, depth and bytes that are in the
        // file.
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        out.width = (int)png_get_image_width(png, info);
        out.height = (int)png_get_image_height(png, info);
        out.colorType = png_get_color_type(png, info);
        out.bitDepth = png_get_bit_depth(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        png_bytepp rows = png_get_rows(png, info);
        // The rows belong to the libpng structs and must be copied before those are destroyed.
        for (int y = 0; y < out.height; ++y)
            out.pixels.insert(out.pixels.end(), rows[y], rows[y] + rowBytes);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
}

// For BGR24 the bottom pixel 3, 2, 1 means red 1, green 2, blue 3 and comes back second; for
// ARGB32 the leading 9 is alpha and moves to the end.
TEST(ImageEncoding, PNGKeepsChannelsAndFlipsRows)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> bottomThenTop;
        int colorType;
        std::vector<uint8_t> topThenBottom;
    } cases[] = {
        { kTexFormatRGB24, { 1, 2, 3, 4, 5, 6 }, PNG_COLOR_TYPE_RGB, { 4, 5, 6, 1, 2, 3 } },
        { kTexFormatBGR24, { 3, 2, 1, 6, 5, 4 }, PNG_COLOR_TYPE_RGB, { 4, 5, 6, 1, 2, 3 } },
        { kTexFormatARGB32, { 9, 1, 2, 3, 8, 4, 5, 6 }, PNG_COLOR_TYPE_RGB_ALPHA, { 4, 5, 6, 8, 1, 2, 3, 9 } },
        { kTexFormatRGBA32, { 1, 2, 3, 9, 4, 5, 6, 8 }, PNG_COLOR_TYPE_RGB_ALPHA, { 4, 5, 6, 8, 1, 2, 3, 9 } },
    };
    for (const Case& c : cases)
    {
        PixelImage image(1, 2, GetRowBytes(1, c.format), c.format, const_cast<uint8_t*>(c.bottomThenTop.data()));
        dynamic_array<uint8_t> out(kMemTempAlloc);
        ASSERT_TRUE(EncodeImageToPNG(image, out)) << c.format;
        ImageEncodingDecoded decoded;
        ASSERT_TRUE(ImageEncodingDecode(out, decoded)) << c.format;
        EXPECT_EQ(1, decoded.width);
        EXPECT_EQ(2, decoded.height);
        EXPECT_EQ(8, decoded.bitDepth);
        EXPECT_EQ(c.colorType, decoded.colorType) << c.format;
        EXPECT_EQ(c.topThenBottom, decoded.pixels) << c.format;
    }
}

// The colour written beside an alpha-only pixel is left open; only its alpha byte is pinned.
TEST(ImageEncoding, AlphaOnlyImagesKeepTheirAlpha)
{
    uint8_t alpha = 0x7F;
    PixelImage image(1, 1, 1, kTexFormatAlpha8, &alpha);
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(image, out));
    ImageEncodingDecoded decoded;
    ASSERT_TRUE(ImageEncodingDecode(out, decoded));
    EXPECT_EQ(PNG_COLOR_TYPE_RGB_ALPHA, decoded.colorType);
    ASSERT_EQ(4u, decoded.pixels.size());
    EXPECT_EQ(0x7F, decoded.pixels[3]);
}

TEST(ImageEncoding, EmptyImagesAreRefused)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    EXPECT_FALSE(EncodeImageToPNG(PixelImage(), out));
    EXPECT_FALSE(EncodeImageToJPG(PixelImage(), out, 75));
    EXPECT_TRUE(out.empty());
}

TEST(ImageEncoding, JPEGsStartAndEndWithTheirMarkers)
{
    PixelImageBuffer image(16, 16, kTexFormatRGBA32);
    std::memset(image.GetData(), 0x80, (size_t)image.GetRowBytes() * 16);
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToJPG(image, out, 50));
    // Keeps the two markers from overlapping: FF D8 opens a JPEG stream and FF D9 closes it.
    ASSERT_GT(out.size(), 4u);
    EXPECT_EQ(0xFF, out[0]);
    EXPECT_EQ(0xD8, out[1]);
    EXPECT_EQ(0xFF, out[out.size() - 2]);
    EXPECT_EQ(0xD9, out[out.size() - 1]);

    // Bigger than one staging block: every block arrives, in order.
    PixelImageBuffer noisy(512, 512, kTexFormatRGB24);
    // A fixed seed repeats the same noise on each run. Noise compresses badly, which keeps the
    // output large.
    uint32_t seed = 7;
    for (int i = 0; i < 512 * 512 * 3; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        noisy.GetData()[i] = (uint8_t)(seed >> 24);
    }
    dynamic_array<uint8_t> large(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToJPG(noisy, large, 100));
    ASSERT_GT(large.size(), 65535u);
    EXPECT_EQ(0xD9, large[large.size() - 1]);
}

// JPEG stores its dimensions in 16 bits, so 70000 is beyond the ceiling of 65535.
TEST(ImageEncoding, ALibraryErrorIsAFailureThatWritesNothing)
{
    // Wider than a JPEG can be: the library refuses at the start of compression.
    PixelImageBuffer wide(70000, 1, kTexFormatRGB24);
    std::memset(wide.GetData(), 0x40, (size_t)wide.GetRowBytes());
    dynamic_array<uint8_t> out(kMemTempAlloc);
    // Tells a failure that leaves the array alone from one that clears it.
    out.push_back(0x5A);
    EXPECT_FALSE(EncodeImageToJPG(wide, out, 75));
    ASSERT_EQ(1u, out.size()) << "what was there before stays, nothing is added";
    EXPECT_EQ(0x5A, out[0]);
}

// A folder that does not exist is not created on the way: saving into it fails.
TEST(ImageEncoding, PNGFilesAreWritten)
{
    const std::string folder = MakeTemporaryFolder("image-encoding");
    ASSERT_FALSE(folder.empty());
    uint8_t rgb[3] = { 10, 20, 30 };
    PixelImage image(1, 1, 3, kTexFormatRGB24, rgb);
    const std::string path = folder + "/shot.png";
    ASSERT_TRUE(SaveImageToPNGFile(image, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dynamic_array<uint8_t> expected(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(image, expected));
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), bytes);
    EXPECT_FALSE(SaveImageToPNGFile(image, (folder + "/missing/shot.png").c_str()));
    EXPECT_FALSE(SaveImageToPNGFile(PixelImage(), (folder + "/empty.png").c_str()));
    RemoveTemporaryFolder(folder);
}
