/*
 * Checks loading and converting images against small pictures written to a temporary folder and
 * against fixture files. WriteImage gives a picture whose top and bottom rows differ in colour, so
 * a wrong row order shows up in single bytes. The tests cover the scale taken from the name, files
 * and bytes that must give no image, the size limit of the PNG reader, and the way from bytes to
 * an image and back to the engine's row order.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include "Platform/Graphics/PNGDump.h"
#include "Platform/Views/Image.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    struct ImageDeleter
    {
        // The memory label must be the one Image's create functions allocate with.
        void operator()(Image* image) const { DUROZ_DELETE(image, kMemTexture); }
    };
    using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

    // Gives each test a folder to write pictures in and removes it afterwards.
    class ImageTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Folder = MakeTemporaryFolder("image");
            ASSERT_FALSE(m_Folder.empty());
        }
        void TearDown() override { RemoveTemporaryFolder(m_Folder); }

        // 2 x 3 pixels; the bottom row (first in memory) red, the top row blue.
        std::string WriteImage(const char* name)
        {
            // Zeroed, so the middle row stays transparent black.
            uint8_t pixels[2 * 3 * 4] = {};
            for (int x = 0; x < 2; ++x)
            {
                pixels[x * 4 + 0] = 255;
                pixels[x * 4 + 3] = 255;
                // The top row is row 2 and starts at pixel 2 * 2 = 4, byte 16; the blue of its
                // first pixel is byte 18 and the alpha byte 19.
                pixels[(2 * 2 + x) * 4 + 2] = 255;
                pixels[(2 * 2 + x) * 4 + 3] = 255;
            }
            const std::string path = m_Folder + "/" + name;
            EXPECT_TRUE(WriteRGBA8AsPNG(path.c_str(), 2, 3, pixels));
            return path;
        }

        std::string m_Folder;
    };
}

TEST_F(ImageTest, APNGLoadsTopRowFirstWithItsScaleFromTheName)
{
    const std::string path = WriteImage("LaunchImage.png");
    ImagePtr image(Image::CreateWithContentsOfFile(path.c_str()));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(path, image->GetPath().c_str());
    EXPECT_EQ(2, image->GetPixelWidth());
    EXPECT_EQ(3, image->GetPixelHeight());
    EXPECT_EQ(1.0f, image->GetScale());
    ASSERT_EQ(2u * 3u * 4u, image->GetPixels().size());
    // Byte 2 is the blue of the first pixel, byte 0 its red. The bottom row starts at byte 2 * 2 *
    // 4 = 16, where the red is expected.
    EXPECT_EQ(255, image->GetPixels()[2]) << "the file's top row is the blue one";
    EXPECT_EQ(0, image->GetPixels()[0]);
    EXPECT_EQ(255, image->GetPixels()[2 * 2 * 4 + 0]);

    // The marker right before the extension, the marker with a device suffix after it, and a
    // suffix without the marker.
    const struct
    {
        const char* name;
        float scale;
    } names[] = {
        { "LaunchImage-700-568h@2x.png", 2.0f }, { "LaunchImage-Portrait@2x~ipad.png", 2.0f }, { "LaunchImage-Portrait~ipad.png", 1.0f }
    };
    for (const auto& n : names)
    {
        // The temporary string lives to the end of the whole statement, so the pointer stays valid
        // during the load.
        ImagePtr scaled(Image::CreateWithContentsOfFile(WriteImage(n.name).c_str()));
        ASSERT_NE(nullptr, scaled) << n.name;
        EXPECT_EQ(n.scale, scaled->GetScale()) << n.name;
    }
}

TEST_F(ImageTest, MissingEmptyCorruptAndTruncatedFilesGiveNoImage)
{
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile(nullptr));
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile(""));
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile((m_Folder + "/absent.png").c_str()));
    // The unnamed stream is destroyed, and so flushed and closed, at the end of the statement; the
    // file is complete before the next line reads it.
    std::ofstream(m_Folder + "/text.png") << "not a picture at all";
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile((m_Folder + "/text.png").c_str()));

    const std::string whole = WriteImage("whole.png");
    std::ifstream in(whole, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half still begins with the PNG signature, so the file looks like a PNG and has to
    // fail later, when its data runs out.
    std::ofstream(m_Folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile((m_Folder + "/cut.png").c_str()));
}

TEST_F(ImageTest, AnImageTooLargeForTheLimitIsRefused)
{
    const std::string path = WriteImage("big.png");
    // Values no picture can have, so an untouched width can be told from one that was written.
    int width = -1, height = -1;
    dynamic_array<uint8_t> pixels(kMemTexture);
    // The picture has 2 * 3 = 6 pixels: a limit of 5 refuses it and leaves the outputs alone, a
    // limit of 6 lets it through.
    EXPECT_FALSE(ReadPNGAsRGBA8(path.c_str(), width, height, pixels, 5));
    EXPECT_EQ(-1, width);
    EXPECT_TRUE(pixels.empty());
    EXPECT_TRUE(ReadPNGAsRGBA8(path.c_str(), width, height, pixels, 6));
    EXPECT_EQ(2, width);
}

TEST_F(ImageTest, BytesOfAPNGOrAJPEGMakeAnImageTopRowFirst)
{
    const std::string path = WriteImage("bytes.png");
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImagePtr fromPNG(Image::CreateWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    // The same picture through the file path, as the reference: both ways must end in identical
    // bytes, row order included.
    ImagePtr fromFile(Image::CreateWithContentsOfFile(path.c_str()));
    ASSERT_NE(nullptr, fromPNG);
    ASSERT_NE(nullptr, fromFile);
    EXPECT_EQ("", fromPNG->GetPath());
    EXPECT_EQ(1.0f, fromPNG->GetScale());
    EXPECT_EQ(2, fromPNG->GetPixelWidth());
    EXPECT_EQ(3, fromPNG->GetPixelHeight());
    ASSERT_EQ(fromFile->GetPixels().size(), fromPNG->GetPixels().size());
    EXPECT_EQ(0, memcmp(fromFile->GetPixels().data(), fromPNG->GetPixels().data(), fromPNG->GetPixels().size()));

    // Back to the engine's order: the red row first.
    PixelImageBuffer stored(0, 0, kTexFormatRGBA32);
    fromPNG->CopyToPixelImage(stored);
    ASSERT_TRUE(stored.IsValid());
    EXPECT_EQ(kTexFormatRGBA32, stored.GetFormat());
    EXPECT_EQ(255, stored.GetData()[0]);
    // Row 2 is the blue top row. It is found through the buffer's own row stride, which need not
    // be 2 * 4 bytes.
    EXPECT_EQ(255, stored.GetData()[2 * stored.GetRowBytes() + 2]);

    // The file's top half is red; JPEG has no alpha, so every pixel is opaque.
    std::ifstream jpegIn(ImageFixtureFolder() + "/red_over_blue_8x8.jpg", std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(jpegIn)), std::istreambuf_iterator<char>());
    ImagePtr fromJPEG(Image::CreateWithData(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
    ASSERT_NE(nullptr, fromJPEG);
    ASSERT_EQ(8, fromJPEG->GetPixelWidth());
    // Column 3 of rows 1 and 6, well away from the colour edge in the middle of the 8 rows. The
    // loose bounds of 200 and 60 leave room for JPEG loss.
    const uint8_t* top = fromJPEG->GetPixels().data() + (1 * 8 + 3) * 4;
    const uint8_t* bottom = fromJPEG->GetPixels().data() + (6 * 8 + 3) * 4;
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 60);
    EXPECT_EQ(255, top[3]);

    const std::string text = "not a picture at all";
    EXPECT_EQ(nullptr, Image::CreateWithData(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(nullptr, Image::CreateWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size() / 2));
    EXPECT_EQ(nullptr, Image::CreateWithData(nullptr, 0));

    // Refused from its header, before 3.6 GB are asked for.
    std::ifstream hugeIn(ImageFixtureFolder() + "/truncated_huge_claim_30000x30000.png", std::ios::binary);
    const std::string huge((std::istreambuf_iterator<char>(hugeIn)), std::istreambuf_iterator<char>());
    // Empty bytes would give no image as well, so a fixture that failed to load must be ruled out
    // before the refusal proves anything.
    ASSERT_FALSE(huge.empty());
    EXPECT_EQ(nullptr, Image::CreateWithData(reinterpret_cast<const uint8_t*>(huge.data()), huge.size()));
}
