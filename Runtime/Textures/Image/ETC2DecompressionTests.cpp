#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
    // Mesa keeps the first version override of a process: this case needs a process of its own.
    class ETC2AgainstMesaOwnProcess : public GLTestFixture
    {
    protected:
        ETC2AgainstMesaOwnProcess()
            : GLTestFixture(3, true) {}
    };

    TEST_F(ETC2AgainstMesaOwnProcess, DecodeEqualsTheDriversOwn)
    {
        const struct
        {
            int format;
            GLenum glFormat;
        } formats[] = {
            { kTexFormatETC2_RGB, 0x9274 },   // GL_COMPRESSED_RGB8_ETC2
            { kTexFormatETC2_RGBA1, 0x9276 }, // GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2
            { kTexFormatETC2_RGBA8, 0x9278 }, // GL_COMPRESSED_RGBA8_ETC2_EAC
        };
        const int size = 32; // 64 blocks: pseudo-random data reaches every mode
        for (const auto& f : formats)
        {
            SCOPED_TRACE(testing::Message() << "format " << f.format);
            std::vector<uint8_t> blocks(CalculateImageSize(size, size, f.format));
            uint32_t seed = 777u + (uint32_t)f.format;
            for (uint8_t& b : blocks)
            {
                seed = seed * 1664525u + 1013904223u;
                b = (uint8_t)(seed >> 24);
            }
            std::vector<uint8_t> decoded((size_t)size * size * 4);
            ASSERT_TRUE(DecompressTextureImage(f.format, size, size, blocks.data(), size, size, decoded.data()));

            GLuint texture = 0;
            gGL.glGenTextures(1, &texture);
            gGL.glBindTexture(GL_TEXTURE_2D, texture);
            gGL.glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.glFormat, size, size, 0, (GLsizei)blocks.size(), blocks.data());
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL.glViewport(0, 0, size, size);
            gGL.glDisable(GL_BLEND);
            TexturedQuad quad;
            quad.Draw();
            const std::vector<uint8_t> sampled = ReadPixels(0, 0, size, size);
            gGL.glDeleteTextures(1, &texture);
            int mismatches = 0;
            for (size_t i = 0; i < decoded.size() && mismatches < 5; ++i)
            {
                if (std::abs((int)decoded[i] - (int)sampled[i]) > 0)
                {
                    ADD_FAILURE() << "pixel " << i / 4 << " channel " << i % 4 << ": " << (int)decoded[i] << " vs driver " << (int)sampled[i];
                    mismatches++;
                }
            }
        }
    }
} // namespace
