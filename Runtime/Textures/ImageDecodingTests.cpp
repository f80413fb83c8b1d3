#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/FixtureFolders.h"

namespace
{
    std::vector<uint8_t> ImageDecodingFixture(const char* name)
    {
        std::ifstream in(ImageFixtureFolder() + "/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    class ImageDecodingTest : public TexturesTest
    {
    protected:
        Texture2D* Load(const std::vector<uint8_t>& bytes, bool makeNonReadable = false)
        {
            Texture2D* texture = NewTexture(2, 2, kTexFormatARGB32);
            EXPECT_TRUE(texture->LoadImage(bytes.data(), bytes.size(), false, makeNonReadable));
            return texture;
        }
        static const uint8_t* Row(Texture2D* texture, int y)
        {
            return texture->GetRawImageData() + (size_t)y * GetRowBytes(texture->GetDataWidth(), texture->GetTextureFormat());
        }
        void ExpectPlaceholder(Texture2D* texture, const char* what)
        {
            ASSERT_EQ(8, texture->GetDataWidth()) << what;
            ASSERT_EQ(8, texture->GetDataHeight()) << what;
            ASSERT_EQ(kTexFormatRGB24, texture->GetTextureFormat()) << what;
            std::string row0;
            for (int x = 0; x < 8; ++x)
                row0 += Row(texture, 0)[x * 3 + 1] == 0 ? 'R' : '.';
            EXPECT_EQ("...RR...", row0) << what;
            const uint8_t* row7 = Row(texture, 7);
            EXPECT_EQ(255, row7[0]);
            EXPECT_EQ(255, row7[1]) << "white";
            EXPECT_EQ(0, row7[2 * 3 + 1]) << "red at (2, 7)";
        }
    };
}

TEST_F(ImageDecodingTest, PNGsLoadAsARGB32BottomRowFirst)
{
    Texture2D* texture = Load(ImageDecodingFixture("red_blue_2x1.png"));
    ASSERT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    ASSERT_EQ(2, texture->GetDataWidth());
    const uint8_t expected[8] = { 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF };
    EXPECT_EQ(0, std::memcmp(expected, texture->GetRawImageData(), 8));
    EXPECT_FALSE(m_Device.upload2DCalls.empty()) << "loading uploads";

    Texture2D* flipped = Load(ImageDecodingFixture("white_over_black_1x2.png"));
    EXPECT_EQ(0x00, Row(flipped, 0)[1]) << "row 0 is the bottom (black)";
    EXPECT_EQ(0xFF, Row(flipped, 1)[1]);
    EXPECT_EQ(0xFF, Row(flipped, 0)[0]) << "opaque filler";
}

TEST_F(ImageDecodingTest, PNGTransformsGiveEightBitARGB)
{
    struct Case
    {
        const char* file;
        int width;
        std::vector<uint8_t> argb;
    } cases[] = {
        { "rgb16_1x1.png", 1, { 0xFF, 0x12, 0x56, 0x9A } },
        { "palette_trns_2x1.png", 2, { 255, 10, 20, 30, 128, 200, 100, 50 } },
        { "grey_2x1.png", 2, { 255, 0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0 } },
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Load(ImageDecodingFixture(c.file));
        ASSERT_EQ(kTexFormatARGB32, texture->GetTextureFormat()) << c.file;
        ASSERT_EQ(c.width, texture->GetDataWidth()) << c.file;
        EXPECT_EQ(0, std::memcmp(c.argb.data(), texture->GetRawImageData(), c.argb.size())) << c.file;
    }
}

TEST_F(ImageDecodingTest, UndecodableBytesGiveThePlaceholder)
{
    const std::string text = "this is not an image at all";
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "seven bytes", { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A } },
        { "text", std::vector<uint8_t>(text.begin(), text.end()) },
        { "short read", ImageDecodingFixture("truncated_4x4.png") },
        { "too wide", ImageDecodingFixture("too_wide_10001x1.png") },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture quiet;
        LogEntryCapture log;
        Texture2D* texture = NewTexture(4, 4, kTexFormatARGB32);
        EXPECT_TRUE(texture->LoadImage(c.bytes.data(), c.bytes.size(), false, false)) << c.what;
        ExpectPlaceholder(texture, c.what);
    }
}

TEST_F(ImageDecodingTest, LoadersFailOnTheirOwn)
{
    ConsoleCapture quiet;
    LogEntryCapture log;
    Texture2D* texture = NewTexture(4, 4, kTexFormatARGB32);
    const std::vector<uint8_t> wide = ImageDecodingFixture("too_wide_10001x1.png");
    EXPECT_FALSE(LoadPNGIntoTexture(*texture, wide.data(), wide.size()));
    EXPECT_EQ(1, log.Count("Texture has out of range width / height"));
    EXPECT_EQ(4, texture->GetDataWidth()) << "the refused size leaves the texture as it was";
    const std::vector<uint8_t> png = ImageDecodingFixture("red_blue_2x1.png");
    EXPECT_FALSE(LoadJPGIntoTexture(*texture, png.data(), png.size()));
    EXPECT_FALSE(LoadPNGIntoTexture(*texture, nullptr, 0));
    EXPECT_EQ(4, texture->GetDataWidth());
}

TEST_F(ImageDecodingTest, JPEGsLoadAsRGB24BottomRowFirst)
{
    Texture2D* grey = Load(ImageDecodingFixture("grey_8x8.jpg"));
    ASSERT_EQ(kTexFormatRGB24, grey->GetTextureFormat());
    ASSERT_EQ(8, grey->GetDataWidth());
    const uint8_t* texel = Row(grey, 3) + 9;
    EXPECT_EQ(texel[0], texel[1]);
    EXPECT_EQ(texel[1], texel[2]);
    EXPECT_NEAR(0x80, texel[0], 2);

    // The file's top half is red: rows 4 to 7 of the texture.
    Texture2D* colour = Load(ImageDecodingFixture("red_over_blue_8x8.jpg"));
    ASSERT_EQ(kTexFormatRGB24, colour->GetTextureFormat());
    ASSERT_EQ(8, colour->GetDataHeight());
    const uint8_t* bottom = Row(colour, 1) + 3;
    const uint8_t* top = Row(colour, 6) + 3;
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[1], 60);
    EXPECT_LT(top[2], 60);

    // Red over blue survives the engine's encode and decode in order.
    PixelImageBuffer image(8, 8, kTexFormatRGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* p = image.GetData() + y * image.GetRowBytes() + x * 3;
            p[0] = y < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 4 ? 0 : 255;
        }
    dynamic_array<uint8_t> jpeg(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToJPG(image, jpeg, 95));
    Texture2D* decoded = Load(std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
    ASSERT_EQ(kTexFormatRGB24, decoded->GetTextureFormat());
    const uint8_t* red = Row(decoded, 1) + 3;
    const uint8_t* blue = Row(decoded, 6) + 3;
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 60);
    EXPECT_GT(blue[2], 200);
    EXPECT_LT(blue[0], 60);
}

TEST_F(ImageDecodingTest, TruncatedJPEGsAreCompleted)
{
    Texture2D* texture = Load(ImageDecodingFixture("truncated_64x64.jpg"));
    EXPECT_EQ(64, texture->GetDataWidth()) << "the fake end marker finishes the image";
    EXPECT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
}

TEST_F(ImageDecodingTest, MakingNonReadableDropsTheCopyAfterUpload)
{
    Texture2D* texture = Load(ImageDecodingFixture("red_blue_2x1.png"), true);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsUnreloadable());
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    ASSERT_FALSE(UploadsOf(texture->GetTextureID()).empty());
    EXPECT_EQ(2, UploadsOf(texture->GetTextureID()).back().width);
}

// The first load dropped the copy; a second image of the same size and format is decoded into a
// fresh one, not answered with the placeholder.
TEST_F(ImageDecodingTest, ASecondLoadIntoATextureWithoutItsCopyDecodes)
{
    Texture2D* texture = Load(ImageDecodingFixture("red_blue_2x1.png"), true);
    ASSERT_EQ(nullptr, texture->GetRawImageData());
    const std::vector<uint8_t> grey = ImageDecodingFixture("grey_2x1.png");
    EXPECT_TRUE(texture->LoadImage(grey.data(), grey.size(), false, false));
    EXPECT_EQ(2, texture->GetDataWidth());
    EXPECT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    const auto uploads = UploadsOf(texture->GetTextureID());
    ASSERT_EQ(2u, uploads.size());
    const std::vector<uint8_t> expected = { 0xFF, 0x40, 0x40, 0x40, 0xFF, 0xC0, 0xC0, 0xC0 };
    EXPECT_EQ(expected, std::vector<uint8_t>(uploads[1].data.begin(), uploads[1].data.begin() + 8));
}

// Each format goes to its own decoder by its signature, bytes of neither to none; what a library
// says about a file of its format that it refuses reaches the engine's log as one warning, and
// nothing reaches the process's error stream.
TEST_F(ImageDecodingTest, EachFormatIsTriedByItsSignatureAndTheLibrariesSpeakOnceThroughTheLog)
{
    const std::string text = "this is not an image at all";
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        { "a whole PNG", ImageDecodingFixture("red_blue_2x1.png"), nullptr },
        { "a whole JPEG", ImageDecodingFixture("grey_8x8.jpg"), nullptr },
        { "a PNG cut short", ImageDecodingFixture("truncated_4x4.png"), "Read Error" },
        { "a JPEG cut short", ImageDecodingFixture("truncated_64x64.jpg"), "Premature end of JPEG file" },
        { "text", std::vector<uint8_t>(text.begin(), text.end()), nullptr },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture quiet;
        LogEntryCapture log;
        Texture2D* texture = NewTexture(4, 4, kTexFormatARGB32);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(texture->LoadImage(c.bytes.data(), c.bytes.size(), false, false)) << c.what;
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << c.what;
        if (c.logged == nullptr)
            EXPECT_EQ(0u, log.Size()) << c.what << ": " << log.Describe();
        else
        {
            EXPECT_EQ(1u, log.Size()) << c.what << ": " << log.Describe();
            EXPECT_EQ(1, log.Count(c.logged, kLogModeWarning)) << c.what << ": " << log.Describe();
        }
    }
}
