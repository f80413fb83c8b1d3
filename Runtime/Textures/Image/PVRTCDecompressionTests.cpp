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
}
