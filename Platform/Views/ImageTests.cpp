#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <string>
#include "Platform/Graphics/PNGDump.h"
#include "Platform/Views/Image.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    struct ImageDeleter
    {
        void operator()(Image* image) const { DUROZ_DELETE(image, kMemTexture); }
    };
    using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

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
            uint8_t pixels[2 * 3 * 4] = {};
            for (int x = 0; x < 2; ++x)
            {
                pixels[x * 4 + 0] = 255;
                pixels[x * 4 + 3] = 255;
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
    EXPECT_EQ(255, image->GetPixels()[2]) << "the file's top row is the blue one";
    EXPECT_EQ(0, image->GetPixels()[0]);
    EXPECT_EQ(255, image->GetPixels()[2 * 2 * 4 + 0]);

    const struct
    {
        const char* name;
        float scale;
    } names[] = {
        { "LaunchImage-700-568h@2x.png", 2.0f }, { "LaunchImage-Portrait@2x~ipad.png", 2.0f }, { "LaunchImage-Portrait~ipad.png", 1.0f }
    };
    for (const auto& n : names)
    {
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
    std::ofstream(m_Folder + "/text.png") << "not a picture at all";
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile((m_Folder + "/text.png").c_str()));

    const std::string whole = WriteImage("whole.png");
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(m_Folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(nullptr, Image::CreateWithContentsOfFile((m_Folder + "/cut.png").c_str()));
}

TEST_F(ImageTest, AnImageTooLargeForTheLimitIsRefused)
{
    const std::string path = WriteImage("big.png");
    int width = -1, height = -1;
    dynamic_array<uint8_t> pixels(kMemTexture);
    EXPECT_FALSE(ReadPNGAsRGBA8(path.c_str(), width, height, pixels, 5));
    EXPECT_EQ(-1, width);
    EXPECT_TRUE(pixels.empty());
    EXPECT_TRUE(ReadPNGAsRGBA8(path.c_str(), width, height, pixels, 6));
    EXPECT_EQ(2, width);
}
