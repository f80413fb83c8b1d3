/*
 * Checks the ETC2 decoders through the engine's decompression calls, first against values worked
 * out by hand and then against the graphics driver. The hand-made cases build blocks whose decoded
 * result is known and compare output bytes, including destinations that end inside a block and
 * formats that must be refused. The last case gives the same pseudo-random blocks to the decoder
 * and to OpenGL, draws the texture one texel per pixel and compares the two results exactly. That
 * case relies on its fixture for a GL context, while the others work on plain memory.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
    // An individual-mode block of one colour: equal 4-bit bases, table 0, every pixel index 0
    // (modifier +2), so each channel decodes to v x 17 + 2.
    void SolidETC2Block(uint8_t* block, uint8_t r, uint8_t g, uint8_t b)
    {
        // The arguments must be 0 to 14. A 5 gives the byte 0x55, both bases 5, and decodes to 5 x
        // 17 + 2 = 87, while 15 would reach 257 and be clamped to 255, breaking the formula.
        const uint8_t bytes[8] = { (uint8_t)(r << 4 | r), (uint8_t)(g << 4 | g), (uint8_t)(b << 4 | b), 0, 0, 0, 0, 0 };
        std::memcpy(block, bytes, 8);
    }

    TEST(ETC2Decompression, BlocksPastTheDestinationAreCut)
    {
        // A 6 x 6 image is 2 x 2 blocks (32 bytes); the destination keeps 6 x 6 of their 8 x 8.
        std::vector<uint8_t> source(32);
        // Every channel of every block has its own value, so a swapped channel or a block taken
        // out of order fails the comparison.
        const uint8_t colours[4][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 10, 11, 12 } };
        for (int b = 0; b < 4; b++)
            SolidETC2Block(&source[(size_t)b * 8], colours[b][0], colours[b][1], colours[b][2]);
        // Exactly 144 bytes, where the four whole blocks would need 256, so the decoder has to
        // clip at the right and bottom edges.
        std::vector<uint8_t> out(6 * 6 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, source.data(), 6, 6, out.data()));
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++)
            {
                // Blocks are stored row by row, two to a row: pixel (5, 4) belongs to block 1 x 2
                // + 1 = 3, whose red is 10 x 17 + 2 = 172.
                const uint8_t* expected = colours[(y / 4) * 2 + x / 4];
                const uint8_t* pixel = &out[((size_t)y * 6 + x) * 4];
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(expected[c] * 17 + 2, pixel[c]) << x << " " << y << " " << c;
                ASSERT_EQ(255, pixel[3]);
            }

        // A destination of two rows takes rows 0 and 1 of the first block row only.
        std::vector<uint8_t> rows(4 * 2 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 8, source.data(), 4, 2, rows.data()));
        EXPECT_EQ(1 * 17 + 2, rows[0]);
        // Byte 28 starts the last pixel of the second row, the end of the 32-byte destination.
        EXPECT_EQ(1 * 17 + 2, rows[(4 * 1 + 3) * 4]);
    }

    TEST(ETC2Decompression, AlphaBlocksAndPunchThrough)
    {
        // RGBA8: base 200, multiplier 0: every alpha is the base.
        uint8_t rgba8[16] = { 200, 0x0B, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC };
        // The colour block follows the 8 alpha bytes. With a multiplier of 0 the alpha table and
        // indices have no effect, so those bytes can be arbitrary.
        SolidETC2Block(rgba8 + 8, 3, 3, 3);
        uint8_t out[4 * 4 * 4];
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGBA8, 4, 4, rgba8, 4, 4, out));
        for (int i = 0; i < 16; i++)
        {
            ASSERT_EQ(200, out[i * 4 + 3]) << i;
            ASSERT_EQ(3 * 17 + 2, out[i * 4]) << i;
        }

        // RGBA1 in differential mode (bases 16, deltas 0) with the opaque bit clear and every
        // pixel index 2: all transparent black.
        const uint8_t punch[8] = { 0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00 };
        // The fill is non-zero so that the zeros checked below can only have been written by the
        // decoder.
        std::memset(out, 0x77, sizeof(out));
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGBA1, 4, 4, punch, 4, 4, out));
        for (int i = 0; i < 64; i++)
            ASSERT_EQ(0, out[i]) << i;
        // The same block with the opaque bit set is opaque.
        uint8_t opaque[8];
        std::memcpy(opaque, punch, 8);
        // In punch-through blocks this bit means opaque, where plain ETC2 RGB uses it to choose
        // differential mode. Index 2 is transparent only while it is clear.
        opaque[3] |= 0x02;
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGBA1, 4, 4, opaque, 4, 4, out));
        for (int i = 0; i < 16; i++)
            ASSERT_EQ(255, out[i * 4 + 3]) << i;
    }

    TEST(ETC2Decompression, FormatsWithoutADecoderAreLeftAlone)
    {
        const uint8_t source[16] = { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8 };
        for (int format : { (int)kTexFormatETC_RGB4, (int)kTexFormatDXT1, (int)kTexFormatDXT3, (int)kTexFormatDXT5, (int)kTexFormatEAC_R,
                            (int)kTexFormatRGBA32 })
        {
            // The pattern makes a stray write visible: a refused format must return false and also
            // leave the 64 bytes untouched.
            std::vector<uint8_t> out(64, 0x5A);
            EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 4, source, 4, 4, out.data())) << format;
            EXPECT_FALSE(DecompressNativeTextureFormatWithMipLevel(format, 4, 4, 2, source, 4, 4, out.data())) << format;
            EXPECT_EQ(std::vector<uint8_t>(64, 0x5A), out) << format;
        }
    }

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
            // A fixed seed for each format keeps a failure repeatable while giving the formats
            // different data.
            uint32_t seed = 777u + (uint32_t)f.format;
            for (uint8_t& b : blocks)
            {
                seed = seed * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat after very
                // few steps.
                b = (uint8_t)(seed >> 24);
            }
            std::vector<uint8_t> decoded((size_t)size * size * 4);
            ASSERT_TRUE(DecompressTextureImage(f.format, size, size, blocks.data(), size, size, decoded.data()));

            GLuint texture = 0;
            gGL.glGenTextures(1, &texture);
            gGL.glBindTexture(GL_TEXTURE_2D, texture);
            gGL.glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.glFormat, size, size, 0, (GLsizei)blocks.size(), blocks.data());
            // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so the
            // texture would be incomplete without this. Nearest sampling also keeps neighbouring
            // texels from mixing.
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL.glViewport(0, 0, size, size);
            // Blending would mix the decoded alpha into the colours and spoil the comparison for
            // the formats with alpha.
            gGL.glDisable(GL_BLEND);
            TexturedQuad quad;
            quad.Draw();
            const std::vector<uint8_t> sampled = ReadPixels(0, 0, size, size);
            gGL.glDeleteTextures(1, &texture);
            // Reporting stops after five differences in a format, so a broken mode does not flood
            // the log.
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
