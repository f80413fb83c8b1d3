#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // Sizes that are not a multiple of the block size, with exactly the bytes the format's size
    // rule gives, every block white: every pixel of the image decodes white, and nothing is read
    // or written outside the arrays (AddressSanitizer watches the reads).
    TEST(PVRTCDecompression, SizesOffTheBlockGridDecodeInsideTheirData)
    {
        struct Case
        {
            int format, width, height;
        } cases[] = {
            { kTexFormatPVRTC_RGBA4, 10, 10 }, { kTexFormatPVRTC_RGBA4, 20, 4 }, { kTexFormatPVRTC_RGBA2, 10, 10 },
            { kTexFormatPVRTC_RGBA2, 20, 4 },  { kTexFormatPVRTC_RGB4, 12, 20 }, { kTexFormatPVRTC_RGB2, 36, 12 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << "x" << c.height);
            const int bytes = GetImageByteSize(c.width, c.height, c.format);
            std::vector<uint8_t> data((size_t)bytes, 0xFF);
            // Modulation all B with the mode flag off; A opaque black, B opaque white.
            const uint32_t modulation = 0xFFFFFFFFu, colour = 0xFFFF8000u;
            for (int i = 0; i < bytes / 8; ++i)
            {
                std::memcpy(&data[(size_t)i * 8], &modulation, 4);
                std::memcpy(&data[(size_t)i * 8 + 4], &colour, 4);
            }
            std::vector<uint8_t> out((size_t)c.width * c.height * 4, 0x11);
            ASSERT_TRUE(DecompressNativeTextureFormat(c.format, c.width, c.height, data.data(), c.width, c.height, out.data()));
            int wrong = 0;
            for (size_t i = 0; i < out.size(); ++i)
                wrong += out[i] != 0xFF;
            EXPECT_EQ(0, wrong);
        }
    }

    // Four blocks of (modulation word, colour word).
    std::vector<uint8_t> PVRTCBlocks(const uint32_t (&words)[4][2])
    {
        std::vector<uint8_t> data(32);
        for (int b = 0; b < 4; b++)
        {
            std::memcpy(&data[(size_t)b * 8], &words[b][0], 4);
            std::memcpy(&data[(size_t)b * 8 + 4], &words[b][1], 4);
        }
        return data;
    }

    TEST(PVRTCDecompression, AFourByFourImageIsReadAsATwoByTwoGrid)
    {
        // All modulation on B; A opaque black, B opaque white.
        const uint32_t white[4][2] = { { 0xFFFFFFFFu, 0xFFFF8000u }, { 0xFFFFFFFFu, 0xFFFF8000u }, { 0xFFFFFFFFu, 0xFFFF8000u },
                                       { 0xFFFFFFFFu, 0xFFFF8000u } };
        const std::vector<uint8_t> data = PVRTCBlocks(white);
        // Rows of eight pixels: only the image's four columns are written.
        std::vector<uint8_t> out(8 * 4 * 4, 0x11);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 4, 4, data.data(), 8, 4, out.data()));
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                for (int c = 0; c < 4; c++)
                    ASSERT_EQ(x < 4 ? 0xFF : 0x11, out[((size_t)y * 8 + x) * 4 + c]) << x << " " << y << " " << c;

        // The fourth block of the grid reaches the pixels too.
        uint32_t darker[4][2];
        std::memcpy(darker, white, sizeof(darker));
        darker[3][1] = 0x80008000u;
        const std::vector<uint8_t> other = PVRTCBlocks(darker);
        std::vector<uint8_t> changed(4 * 4 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 4, 4, other.data(), 4, 4, changed.data()));
        int differing = 0;
        for (size_t i = 0; i < changed.size(); i++)
            differing += changed[i] != 0xFF;
        EXPECT_GT(differing, 0);
    }

    TEST(PVRTCDecompression, PunchThroughModulationTwoIsTransparent)
    {
        // Every pixel's modulation value 2 in blocks with the mode flag (colour A bit 0) set.
        const uint32_t punch[4][2] = { { 0xAAAAAAAAu, 0xFFFF8001u }, { 0xAAAAAAAAu, 0xFFFF8001u }, { 0xAAAAAAAAu, 0xFFFF8001u },
                                       { 0xAAAAAAAAu, 0xFFFF8001u } };
        const std::vector<uint8_t> data = PVRTCBlocks(punch);
        std::vector<uint8_t> out(4 * 4 * 4, 0x11);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 4, data.data(), 4, 4, out.data()));
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(0, out[(size_t)i * 4 + 3]) << i;
    }
}
