// The builder's image decode against the run-time loader's on the same files: the gamma a PNG
// names is corrected by the one rule both follow, and JPEGs of every coding decode to the same
// rows (the builder's written in place, bottom row first).
#include <gtest/gtest.h>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"
#include "Tools/DataBuilder/TextureSource.h"

namespace
{
    using nlohmann::json;

    // Decodes one fixture by both routes, Built for the builder and AtRunTime for the loader, and
    // brings pixels of either to R, G, B, A lists that compare directly.
    class DataBuilderTextureSource : public ::testing::Test
    {
    protected:
        void SetUp() override { m_Manifest = json::parse(DataBuilderContent::ReadText(AssetSourceFixtureFolder() + "/manifest.json")); }

        static DecodedImage Built(const std::string& file)
        {
            DecodedImage image;
            // A refused file throws ContentError, which fails the test by itself, so there is no
            // result to check here.
            TextureSource::Decode(AssetSourceFixtureFolder() + "/" + file, file, "/objects/0/file", image);
            return image;
        }

        // The run-time decoder's image of the file: ARGB32 for a PNG, RGB24 for a JPEG.
        static bool AtRunTime(const std::string& file, PixelImageBuffer& image)
        {
            const std::string bytes = DataBuilderContent::ReadText(AssetSourceFixtureFolder() + "/" + file);
            return DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
        }

        // R, G, B, A of a run-time pixel.
        static std::vector<int> RunTimePixel(const PixelImageBuffer& image, int x, int y)
        {
            // Steps by the image's own row size, which need not equal width times pixel size.
            const uint8_t* p = image.GetData() + (size_t)y * image.GetRowBytes();
            // ARGB32 keeps alpha in byte 0, so it is moved to the end. Any other format is read as
            // three bytes a pixel, which is why the tests assert the format before calling this.
            if (image.GetFormat() == kTexFormatARGB32)
                return { p[x * 4 + 1], p[x * 4 + 2], p[x * 4 + 3], p[x * 4] };
            return { p[x * 3], p[x * 3 + 1], p[x * 3 + 2], 255 };
        }

        static std::vector<int> BuiltPixel(const DecodedImage& image, int x, int y)
        {
            // Built rows have no padding: pixel (1, 2) of an image 4 wide starts at byte (2 x 4 +
            // 1) x 4 = 36.
            const uint8_t* p = image.pixels.data() + ((size_t)y * image.width + x) * 4;
            return { p[0], p[1], p[2], p[3] };
        }

        // Parsed again before each test; maps a fixture's file name to its expected facts.
        json m_Manifest;
    };
}

TEST_F(DataBuilderTextureSource, APNGNamingItsGammaBuildsToThePixelsTheRunTimeLoaderGives)
{
    // The files cover RGB, RGBA, grey, grey with alpha, palette and 16-bit input, so each
    // conversion DecodePNGRows asks of libpng meets a gamma here.
    for (const char* file : { "gamma_045455_rgb.png", "gamma_100000_rgba.png", "gamma_050000_grey.png", "gamma_100000_grey_alpha.png",
                              "gamma_100000_palette.png", "gamma_045455_rgb16.png" })
    {
        SCOPED_TRACE(file);
        const json& facts = m_Manifest[file];
        const DecodedImage built = Built(file);
        // The starting size and format are placeholders that decoding replaces; the format
        // assertion below confirms it.
        PixelImageBuffer loaded(0, 0, kTexFormatRGBA32);
        ASSERT_TRUE(AtRunTime(file, loaded));
        ASSERT_EQ(kTexFormatARGB32, loaded.GetFormat());
        const int width = facts["width"].get<int>();
        ASSERT_EQ(width, built.width);
        ASSERT_EQ(width, loaded.GetWidth());
        // Looks at row 0 alone, so this test says nothing about row order; the JPEG test does. The
        // two routes must match exactly, while the manifest's values allow a rounding step of 1.
        for (int x = 0; x < width; x++)
        {
            const std::vector<int> expected = facts["rows"][0][(size_t)x].get<std::vector<int>>();
            EXPECT_EQ(RunTimePixel(loaded, x, 0), BuiltPixel(built, x, 0)) << "pixel " << x << ": the two paths agree";
            // Display gamma 2.0 against the file's, as the libraries' tables round it.
            for (int c = 0; c < 4; c++)
                EXPECT_NEAR(expected[(size_t)c], BuiltPixel(built, x, 0)[(size_t)c], 1) << "pixel " << x << " channel " << c;
        }
    }
}

TEST_F(DataBuilderTextureSource, JPEGsOfEveryCodingBuildToTheRunTimeLoadersRows)
{
    // The arithmetic files take the path that grows the image and turns it over at the end; the
    // others are written bottom row first at once.
    for (const char* file : { "gradient_baseline.jpg", "gradient_progressive.jpg", "gradient_arithmetic.jpg", "gradient_arithmetic_444.jpg",
                              "gradient_grey.jpg", "quadrants_16x16.jpg" })
    {
        SCOPED_TRACE(file);
        const DecodedImage built = Built(file);
        PixelImageBuffer loaded(0, 0, kTexFormatRGBA32);
        ASSERT_TRUE(AtRunTime(file, loaded));
        ASSERT_EQ(kTexFormatRGB24, loaded.GetFormat());
        ASSERT_EQ(loaded.GetWidth(), built.width);
        ASSERT_EQ(loaded.GetHeight(), built.height);
        // Growth by doubling is capped at the height, so an arithmetic file must also end with no
        // spare rows.
        ASSERT_EQ((size_t)built.width * built.height * 4, built.pixels.size());
        EXPECT_FALSE(built.hasAlpha);
        // Mismatches are counted and reported once, not as a failure for each pixel. Both images
        // are read at the same y, so a flipped image shows up as differences wherever its rows are
        // not symmetric.
        int differing = 0;
        for (int y = 0; y < built.height; y++)
        {
            for (int x = 0; x < built.width; x++)
                differing += RunTimePixel(loaded, x, y) != BuiltPixel(built, x, y) ? 1 : 0;
        }
        EXPECT_EQ(0, differing) << "pixels differ";
    }
}
