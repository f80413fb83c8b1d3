/*
 * Uploads small textures through the device and checks them from two sides: the arguments GL
 * received and the texels a shader reads back. The fixture swaps three upload entries of the
 * function table gGL for recorders that note a call and pass it on to the real entry. A case
 * builds data, uploads it, looks at the recorded calls and samples the result into a corner of the
 * framebuffer. The recorder state is one global, reset in SetUp, and cases that upload in a loop
 * clear its call list in each round.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Memory/ExternalAllocations.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES30/TexturesGLES30.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLSamplingQuad.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    using BytesTexturesGLES30 = std::vector<uint8_t>;

    // The uploads as GL received them; forwarded unless a case asks otherwise.
    struct UploadCallGLES30
    {
        // The GL entry's name, which Calls compares as a string; it has to match the literals
        // pushed by the recorders below.
        std::string call;
        GLenum target;
        GLint level;
        GLint internalFormat;
        // Depth is recorded as 1 for the 2D entries, so the same record serves all three
        // recorders.
        GLsizei width, height, depth;
        // Both stay 0 for compressed uploads, because that GL entry takes no transfer format or
        // type.
        GLenum format, type;
    };
    struct UploadLogGLES30
    {
        std::vector<UploadCallGLES30> calls;
        // When false, compressed uploads are recorded but do not reach GL, so a case can check
        // internal formats that the running GL would reject.
        bool forwardCompressed = true;
        // The function table as it stood before the recorders went in; they forward through it,
        // and TearDown restores from it.
        GLApi real;
    };
    // The recorders are plain function pointers with GL's signature and carry no object, so their
    // state has to be global.
    UploadLogGLES30 gUploadLogGLES30;

    void GL_APIENTRY LogTexImage2DUploadGLES30(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                                               GLenum format, GLenum type, const void* pixels)
    {
        gUploadLogGLES30.calls.push_back({ "glTexImage2D", target, level, internalFormat, w, h, 1, format, type });
        gUploadLogGLES30.real.glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
    }
    void GL_APIENTRY LogCompressedUploadGLES30(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h, GLint border,
                                               GLsizei size, const void* data)
    {
        // This entry takes the internal format as GLenum and glTexImage2D takes it as GLint; the
        // cast brings both into the one signed field that the cases compare.
        gUploadLogGLES30.calls.push_back({ "glCompressedTexImage2D", target, level, (GLint)internalFormat, w, h, 1, 0, 0 });
        if (gUploadLogGLES30.forwardCompressed)
            gUploadLogGLES30.real.glCompressedTexImage2D(target, level, internalFormat, w, h, border, size, data);
    }
    void GL_APIENTRY LogTexImage3DUploadGLES30(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                                               GLint border, GLenum format, GLenum type, const void* pixels)
    {
        gUploadLogGLES30.calls.push_back({ "glTexImage3D", target, level, internalFormat, w, h, d, format, type });
        gUploadLogGLES30.real.glTexImage3D(target, level, internalFormat, w, h, d, border, format, type, pixels);
    }

    class TexturesGLES30Test : public GLES30DeviceTestFixture
    {
    protected:
        // The order matters. The base class sets up first, because its table is the one copied;
        // the log is reset before the copy, since the reset also wipes real; and the copy comes
        // before the recorders are installed. Copied afterwards, real would hold the recorders
        // themselves and a forwarded call would recurse without end.
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            gUploadLogGLES30 = UploadLogGLES30();
            gUploadLogGLES30.real = gGL;
            gGL.glTexImage2D = LogTexImage2DUploadGLES30;
            gGL.glCompressedTexImage2D = LogCompressedUploadGLES30;
            gGL.glTexImage3D = LogTexImage3DUploadGLES30;
            ResetTransformsAndDrawState();
        }
        // The real entries go back before the base class tears down, so nothing it does is
        // recorded.
        void TearDown() override
        {
            gGL.glTexImage2D = gUploadLogGLES30.real.glTexImage2D;
            gGL.glCompressedTexImage2D = gUploadLogGLES30.real.glCompressedTexImage2D;
            gGL.glTexImage3D = gUploadLogGLES30.real.glTexImage3D;
            GLES30DeviceTestFixture::TearDown();
        }
        // Creates a fresh texture ID for each call, so cases that loop do not write over an
        // earlier texture. The defaults give one mip, no skipped mips and colour space 0.
        TextureID Upload(const BytesTexturesGLES30& data, int w, int h, int format, int mips = 1, int skip = 0, int space = 0)
        {
            const TextureID id = device->CreateTextureID();
            device->UploadTexture2D(id, kTexDim2D, data.data(), (int)data.size(), w, h, format, mips, 0, skip, kTexUsageNone, (TextureColorSpace)space);
            return id;
        }
        // Point-samples the texture with the lookup into a w x h corner of the framebuffer.
        BytesTexturesGLES30 Sample(TextureID id, TextureDimension dim, const char* sampler, const char* lookup, int w, int h, float r = 0)
        {
            // Nearest filtering with clamping makes a texel arrive unblended, so when the texture
            // is also w x h each framebuffer pixel shows exactly one texel.
            device->SetTextureParams(id, dim, kTexFilterNearest, kTexWrapClamp, 0, false, kTexColorSpaceLinear);
            gGL.glViewport(0, 0, w, h);
            SamplingQuad quad(sampler, lookup);
            EXPECT_TRUE(quad.Linked());
            // The value r reaches the shader for lookups that name it, as the 3D ones do to choose
            // a slice; the others leave it at 0.
            quad.Draw(r);
            // The viewport and the quad were set with direct GL calls, so the device is told to
            // drop what it believes about the current state.
            device->InvalidateState();
            return ReadPixels(0, 0, w, h);
        }
        BytesTexturesGLES30 Sample2D(TextureID id, int w, int h) { return Sample(id, kTexDim2D, "sampler2D", "texture(t, uv)", w, h); }
        // Expects an entry to exist for the ID even when its size is 0. A refused upload is
        // therefore checked for two things: the texture is still registered, and it accounts for
        // no bytes.
        size_t RegisteredBytes(TextureID id)
        {
            size_t size = 0;
            EXPECT_TRUE(QueryExternalAllocation(reinterpret_cast<const void*>((intptr_t)id), &size));
            return size;
        }
        // Returns copies in the order of the calls, so the result stays valid after the log is
        // cleared for the next round.
        std::vector<UploadCallGLES30> Calls(const char* name)
        {
            std::vector<UploadCallGLES30> found;
            for (const UploadCallGLES30& c : gUploadLogGLES30.calls)
                if (c.call == name)
                    found.push_back(c);
            return found;
        }
    };

    ::testing::AssertionResult AllPixelsAre(const BytesTexturesGLES30& pixels, const uint8_t rgba[4])
    {
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                if (std::abs((int)pixels[i + c] - (int)rgba[c]) > 2)
                    return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << c << " is " << (int)pixels[i + c];
        return ::testing::AssertionSuccess();
    }

    // A texture made outside the engine, through the function table, sampled by its engine ID.
    TEST_F(TexturesGLES30Test, AnExternalTextureIsSampledThroughItsEngineID)
    {
        GLuint name = 0;
        gGL.glGenTextures(1, &name);
        gGL.glBindTexture(GL_TEXTURE_2D, name);
        const uint8_t red[4] = { 255, 0, 0, 255 };
        // Calls the real entry, so the test's own upload is not mistaken for one made by the
        // device.
        gUploadLogGLES30.real.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
        gGL.glBindTexture(GL_TEXTURE_2D, 0);
        const TextureID id = device->CreateTextureID();
        device->UpdateExternalTexture(id, (intptr_t)name);
        EXPECT_EQ(name, device->GetNativeTextureID(id));
        // Sampling also sets nearest filtering. GL's default minifying filter expects mips, and
        // this texture has level 0 only.
        const BytesTexturesGLES30 sampled = Sample2D(id, 1, 1);
        ASSERT_EQ(4u, sampled.size());
        EXPECT_EQ(255, sampled[0]);
        EXPECT_EQ(0, sampled[1]);
        // The test made this GL name, so the test deletes it, after the last use through the
        // engine ID.
        gGL.glDeleteTextures(1, &name);
    }

    TEST_F(TexturesGLES30Test, TheFormatTableDrivesThePath)
    {
        struct Case
        {
            int format;
            int kind;
            GLenum internalFormat, srgb;
        };
        // A convert row carries internal format 0, because the row it names in convertTo supplies
        // the real one. Formats 60 and -1 lie just outside the table and must read like the
        // unmapped row 0. Format 34 belongs to the ETC1 family below yet uses the ETC2 internal
        // format, which works because ETC2 RGB8 decoders also read ETC1 data.
        const Case cases[] = {
            { 1, kUploadNativeGLES30, GL_ALPHA, 0 }, { 3, kUploadNativeGLES30, GL_RGB8, GL_SRGB8 },
            { 4, kUploadNativeGLES30, GL_RGBA8, GL_SRGB8_ALPHA8 }, { 5, kUploadConvertGLES30, 0, 0 },
            { 6, kUploadNativeGLES30, GL_RGBA16F, 0 }, { 8, kUploadConvertGLES30, 0, 0 },
            { 12, kUploadCompressedGLES30, 0x83F3, 0x8C4F }, { 14, kUploadNoMappingGLES30, 0, 0 },
            { 34, kUploadCompressedGLES30, GL_COMPRESSED_RGB8_ETC2, 0 }, { 47, kUploadCompressedGLES30, GL_COMPRESSED_RGBA8_ETC2_EAC, 0 },
            { 59, kUploadCompressedGLES30, 0x93BD, 0 }, { 0, kUploadNoMappingGLES30, 0, 0 }, { 60, kUploadNoMappingGLES30, 0, 0 },
            { -1, kUploadNoMappingGLES30, 0, 0 },
        };
        for (const Case& c : cases)
        {
            const TextureFormatGLES30& row = GetTextureFormatGLES30(c.format);
            EXPECT_EQ(c.kind, row.kind) << c.format;
            EXPECT_EQ(c.internalFormat, row.internalFormat) << c.format;
            EXPECT_EQ(c.srgb, row.internalFormatSRGB) << c.format;
        }
        EXPECT_EQ(4, GetTextureFormatGLES30(5).convertTo);
        EXPECT_EQ(3, GetTextureFormatGLES30(8).convertTo);
        // The family name is used in the warning text only for compressed formats, yet the lookup
        // must also answer for an uncompressed one such as 4, with UNKNOWN.
        const std::pair<int, const char*> names[] = { { 10, "DXT" }, { 33, "PVRTC" }, { 34, "ETC1" }, { 36, "ATC" },
                                                      { 41, "EAC" }, { 46, "ETC2" }, { 50, "UNKNOWN" }, { 4, "UNKNOWN" } };
        for (const auto& n : names)
            EXPECT_STREQ(n.second, CompressedFormatFamilyName(n.first)) << n.first;
    }

    TEST_F(TexturesGLES30Test, ConvertedFormatsWarnAndSampleAsTheirColour)
    {
        // Format 5 is A, R, G, B bytes; BGRA (14) without the extension goes up as RGBA too.
        struct Case
        {
            int format;
            uint8_t texel[4];
        };
        // Both texels spell the same colour in their own byte order. ARGB reads FF as alpha, then
        // 20, 80, C0 as red, green, blue; BGRA reads C0, 80, 20 as blue, green, red, then FF. The
        // four channel values differ, so swapping two channels shows up in the comparison.
        const Case cases[] = { { kTexFormatARGB32, { 0xFF, 0x20, 0x80, 0xC0 } }, { kTexFormatBGRA32, { 0xC0, 0x80, 0x20, 0xFF } } };
        // Forces the conversion path for BGRA even on a GPU that could take the format directly.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatBGRA32] = false;
        const uint8_t expected[4] = { 0x20, 0x80, 0xC0, 0xFF };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format);
            BytesTexturesGLES30 data;
            for (int i = 0; i < 4; ++i)
                data.insert(data.end(), c.texel, c.texel + 4);
            ConsoleCapture console;
            gUploadLogGLES30.calls.clear();
            const TextureID id = Upload(data, 2, 2, c.format);
            EXPECT_NE(std::string::npos,
                      console.Text().find("WARNING: no native support for texture format " + std::to_string(c.format) + ", converting to 4!\n"))
                << console.Text();
            ASSERT_EQ(1u, Calls("glTexImage2D").size());
            EXPECT_EQ(GL_RGBA8, Calls("glTexImage2D")[0].internalFormat);
            EXPECT_TRUE(AllPixelsAre(Sample2D(id, 2, 2), expected));
            // The accounting follows the converted data: 2 x 2 texels of 4 bytes are 16 bytes.
            EXPECT_EQ(16u, RegisteredBytes(id));
        }
    }

    TEST_F(TexturesGLES30Test, FourFloatARGBGoesUpAsFloats)
    {
        // In the order A, R, G, B this is opaque red. Read by mistake as R, G, B, A it would be
        // yellow with zero alpha, so the sample tells the two orders apart.
        const float argb[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
        BytesTexturesGLES30 data(4 * 16);
        for (int i = 0; i < 4; ++i)
            std::memcpy(&data[i * 16], argb, 16);
        const TextureID id = Upload(data, 2, 2, kTexFormatARGBFloat);
        ASSERT_EQ(1u, Calls("glTexImage2D").size());
        EXPECT_EQ(GL_RGBA16F, Calls("glTexImage2D")[0].internalFormat);
        // The transfer type stays GL_FLOAT while the storage is half float; GL narrows the values
        // during the upload.
        EXPECT_EQ((GLenum)GL_FLOAT, Calls("glTexImage2D")[0].type);
        const uint8_t red[4] = { 255, 0, 0, 255 };
        EXPECT_TRUE(AllPixelsAre(Sample2D(id, 2, 2), red));
    }

    TEST_F(TexturesGLES30Test, SkippedMipsShiftTheChainAndBoundTheLevels)
    {
        struct Case
        {
            int mips, skip;
            std::vector<int> sizes;
        };
        // The skip count is clamped to the range 0 to mips - 1, so at least one level goes up.
        // With 4 mips, skip 2 starts at 256 >> 2 = 64 and leaves 64 and 32; skip -1 keeps all
        // four; skip 9 becomes 3 and leaves 32. With a single mip, skip 3 becomes 0 and leaves
        // 256.
        const Case cases[] = { { 4, 2, { 64, 32 } }, { 4, -1, { 256, 128, 64, 32 } }, { 4, 9, { 32 } }, { 1, 3, { 256 } } };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "skip " << c.skip);
            // The block holds the full chain including the skipped mips, because the uploader has
            // to step over their bytes to reach the first level it keeps.
            BytesTexturesGLES30 data((size_t)CalculateImageMipMapSize(256, 256, kTexFormatRGBA32, c.mips), 0x40);
            gUploadLogGLES30.calls.clear();
            const TextureID id = Upload(data, 256, 256, kTexFormatRGBA32, c.mips, c.skip);
            const std::vector<UploadCallGLES30> levels = Calls("glTexImage2D");
            ASSERT_EQ(c.sizes.size(), levels.size());
            size_t bytes = 0;
            for (size_t i = 0; i < levels.size(); ++i)
            {
                // GL levels are renumbered from 0 after skipping: the 64-wide mip of the first
                // case is level 0, not level 2.
                EXPECT_EQ((GLint)i, levels[i].level);
                EXPECT_EQ(c.sizes[i], levels[i].width);
                EXPECT_EQ(c.sizes[i], levels[i].height);
                bytes += (size_t)c.sizes[i] * c.sizes[i] * 4;
            }
            GLint maxLevel = -1;
            // Queries whatever is bound to GL_TEXTURE_2D, so this relies on the upload leaving its
            // texture bound.
            gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
            // A chain that stops before 1 x 1 is complete for GL only if the maximum level names
            // its last mip; the first case expects 1 for its two levels.
            EXPECT_EQ((GLint)c.sizes.size() - 1, maxLevel);
            // Skipped mips are not counted. The first case registers 64 x 64 x 4 + 32 x 32 x 4 =
            // 20480 bytes.
            EXPECT_EQ(bytes, RegisteredBytes(id));
        }
    }

    TEST_F(TexturesGLES30Test, CompressedFormatsTheGPULacksAreDecoded)
    {
        GraphicsCapabilities& caps = GetGraphicsCaps();
        caps.supportsTextureFormat[kTexFormatASTC_RGB_4x4] = false;
        struct Case
        {
            int format;
            int space;
            const char* family;
            GLint internalFormat;
            int failedLevels;
        };
        // Colour spaces 1 and 2 both choose the sRGB storage, 0 the linear one. Storage has an
        // alpha channel even for the RGB formats, since the decoder writes four channels. The last
        // two rows expect both of their levels to fail to decode.
        const Case cases[] = {
            { kTexFormatPVRTC_RGBA4, 0, "PVRTC", GL_RGBA8, 0 },
            { kTexFormatPVRTC_RGB2, 1, "PVRTC", GL_SRGB8_ALPHA8, 0 },
            { kTexFormatASTC_RGB_4x4, 0, "UNKNOWN", GL_RGBA8, 2 },
            { kTexFormatATC_RGBA8, 2, "ATC", GL_SRGB8_ALPHA8, 2 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format);
            // Only ASTC is switched off above; the other formats are tested as the GPU reports
            // them, and one it supports would not take the decode path.
            if (caps.supportsTextureFormat[c.format])
                continue;
            BytesTexturesGLES30 data((size_t)CalculateImageMipMapSize(16, 16, c.format, 2), 0x5A);
            ConsoleCapture console;
            LogEntryCapture log;
            gUploadLogGLES30.calls.clear();
            const TextureID id = Upload(data, 16, 16, c.format, 2, 0, c.space);
            EXPECT_NE(std::string::npos,
                      console.Text().find(std::string("WARNING: ") + c.family + " compressed texture format not supported, decompressing!\n"))
                << console.Text();
            const std::vector<UploadCallGLES30> levels = Calls("glTexImage2D");
            // A level that fails to decode is still uploaded, so the chain has both of its levels
            // and the texture stays complete.
            ASSERT_EQ(2u, levels.size());
            EXPECT_EQ(c.internalFormat, levels[0].internalFormat);
            EXPECT_EQ(8, levels[1].width);
            EXPECT_TRUE(Calls("glCompressedTexImage2D").empty());
            // One message per failed level, each naming its own level index.
            EXPECT_EQ(c.failedLevels > 0 ? 1 : 0, log.Count("Decompressing level 0 failed!"));
            EXPECT_EQ(c.failedLevels > 1 ? 1 : 0, log.Count("Decompressing level 1 failed!"));
            // Counts the decoded RGBA bytes, not the compressed input: (256 + 64) x 4 = 1280.
            EXPECT_EQ((16u * 16u + 8u * 8u) * 4u, RegisteredBytes(id));
            if (c.failedLevels > 0)
            {
                const uint8_t zero[4] = { 0, 0, 0, 0 };
                EXPECT_TRUE(AllPixelsAre(Sample2D(id, 16, 16), zero)) << "a failed level uploads zeros";
            }
        }
    }

    TEST_F(TexturesGLES30Test, NativeCompressedFormatsTakeTheirSRGBVariantWhereTheyHaveOne)
    {
        ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5]);
        // Only the internal formats are checked: GL may lack the sRGB variant and has no PVRTC.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatPVRTC_RGB4] = true;
        // Set after SetUp's reset, which puts it back to true for the next case.
        gUploadLogGLES30.forwardCompressed = false;
        // At 8 x 4, DXT5 needs two 4 x 4 blocks of 16 bytes each, which is 32.
        const BytesTexturesGLES30 data(32, 0);
        ConsoleCapture console;
        Upload(data, 8, 4, kTexFormatDXT5, 1, 0, 1);
        Upload(data, 8, 4, kTexFormatDXT5, 1, 0, 0);
        Upload(data, 8, 4, kTexFormatPVRTC_RGB4, 1, 0, 1);
        const std::vector<UploadCallGLES30> compressed = Calls("glCompressedTexImage2D");
        // The same DXT5 data appears twice, once per colour space, so the first two entries differ
        // only by the space argument.
        ASSERT_EQ(3u, compressed.size());
        EXPECT_EQ(0x8C4F, compressed[0].internalFormat);
        EXPECT_EQ(0x83F3, compressed[1].internalFormat);
        EXPECT_EQ(0x8C00, compressed[2].internalFormat);
        EXPECT_TRUE(Calls("glTexImage2D").empty());
        EXPECT_EQ(std::string::npos, console.Text().find("WARNING")) << "natively supported: no warning";
    }

    TEST_F(TexturesGLES30Test, DecodedLevelsNotAMultipleOfFourSampleAsTheirDecode)
    {
        // Pushes DXT1 through the software decoder, where the padding of block rows matters.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1] = false;
        // Two blocks by two of distinct colours: the 6 x 6 level shows the top-left 6 x 6 of them.
        BytesTexturesGLES30 blocks;
        // Red, green, blue and yellow in 5:6:5 bits, in the order top left, top right, bottom
        // left, bottom right.
        const uint16_t colours[4] = { 0xF800, 0x07E0, 0x001F, 0xFFE0 };
        for (uint16_t c : colours)
        {
            // Both end colours are the same and all the index bits are 0, so the whole block has
            // one flat colour. The 16-bit colours are stored low byte first.
            const uint8_t block[8] = { (uint8_t)c, (uint8_t)(c >> 8), (uint8_t)c, (uint8_t)(c >> 8), 0, 0, 0, 0 };
            blocks.insert(blocks.end(), block, block + 8);
        }
        // The decoder writes whole blocks, so a 6 x 6 image needs an 8 x 8 buffer.
        BytesTexturesGLES30 decoded(8 * 8 * 4, 0);
        ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, 6, 6, blocks.data(), 8, 8, decoded.data()));
        ConsoleCapture console;
        const TextureID id = Upload(blocks, 6, 6, kTexFormatDXT1);
        const BytesTexturesGLES30 sampled = Sample2D(id, 6, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_NEAR((int)decoded[(y * 8 + x) * 4 + ch], (int)sampled[(y * 6 + x) * 4 + ch], 2) << x << "," << y << " " << ch;
    }

    TEST_F(TexturesGLES30Test, CubeFacesGoUpInOrderWithAllTheirBytes)
    {
        // One face with its two mips takes 4 x 4 x 4 + 2 x 2 x 4 = 80 bytes, and the six faces lie
        // one after another at that distance.
        const int faceBytes = CalculateImageMipMapSize(4, 4, kTexFormatRGBA32, 2);
        BytesTexturesGLES30 data((size_t)faceBytes * 6);
        for (int face = 0; face < 6; ++face)
            for (int i = 0; i < faceBytes; i += 4)
            {
                uint8_t* p = &data[(size_t)face * faceBytes + i];
                // Red identifies the face, from 0 for the first to 200 for the sixth.
                p[0] = (uint8_t)(face * 40);
                p[1] = 0;
                p[2] = 255;
                p[3] = 255;
            }
        const TextureID id = device->CreateTextureID();
        device->UploadTextureCube(id, data.data(), (int)data.size(), faceBytes, 4, kTexFormatRGBA32, 2, 0, kTexColorSpaceLinear);
        const std::vector<UploadCallGLES30> calls = Calls("glTexImage2D");
        ASSERT_EQ(12u, calls.size());
        for (int face = 0; face < 6; ++face)
        {
            // The calls come face by face with both levels together, so face f owns entries 2f and
            // 2f + 1.
            EXPECT_EQ((GLenum)(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), calls[face * 2].target);
            EXPECT_EQ(0, calls[face * 2].level);
            EXPECT_EQ(1, calls[face * 2 + 1].level);
            EXPECT_EQ(2, calls[face * 2 + 1].width);
        }
        EXPECT_EQ((size_t)faceBytes * 6, RegisteredBytes(id));
        const BytesTexturesGLES30 sampled = Sample(id, kTexDimCUBE, "samplerCube", "texture(t, vec3(0.0, 0.0, -1.0))", 2, 2);
        // The direction (0, 0, -1) selects the sixth face, index 5, whose red is 5 x 40 = 200.
        const uint8_t negativeZ[4] = { 200, 0, 255, 255 };
        EXPECT_TRUE(AllPixelsAre(sampled, negativeZ));
    }

    TEST_F(TexturesGLES30Test, A3DTextureSamplesPerSlice)
    {
        BytesTexturesGLES30 data(4 * 4 * 4 * 4);
        for (int z = 0; z < 4; ++z)
            for (int i = 0; i < 16; ++i)
            {
                uint8_t* p = &data[(z * 16 + i) * 4];
                // Red rises and green falls by 80 per slice, giving 0, 80, 160, 240 against 255,
                // 175, 95, 15, so a wrong slice fails on both channels.
                p[0] = (uint8_t)(z * 80);
                p[1] = (uint8_t)(255 - z * 80);
                p[2] = 0;
                p[3] = 255;
            }
        const TextureID id = device->CreateTextureID();
        device->UploadTexture3D(id, data.data(), (int)data.size(), 4, 4, 4, kTexFormatRGBA32, 1, 0);
        // All slices of a level go up in one call, with the depth as an argument.
        ASSERT_EQ(1u, Calls("glTexImage3D").size());
        EXPECT_EQ(4, Calls("glTexImage3D")[0].depth);
        EXPECT_EQ(data.size(), RegisteredBytes(id));
        for (int z = 0; z < 4; ++z)
        {
            SCOPED_TRACE(testing::Message() << "slice " << z);
            const uint8_t expected[4] = { (uint8_t)(z * 80), (uint8_t)(255 - z * 80), 0, 255 };
            // The coordinate (z + 0.5) / 4 is the centre of slice z, for example 0.125 for slice 0
            // and 0.875 for slice 3.
            EXPECT_TRUE(AllPixelsAre(Sample(id, kTexDim3D, "sampler3D", "texture(t, vec3(uv, r))", 4, 4, (z + 0.5f) / 4.0f), expected));
        }

        // Converted per slice: A, R, G, B bytes.
        BytesTexturesGLES30 argb(2 * 2 * 2 * 4);
        for (int i = 0; i < 8; ++i)
        {
            // The first four texels form slice 0 and are opaque red, the last four form slice 1
            // and are opaque blue. A conversion that handled only the first slice would spoil the
            // second sample.
            const uint8_t texel[4] = { 255, (uint8_t)(i < 4 ? 255 : 0), 0, (uint8_t)(i < 4 ? 0 : 255) };
            std::memcpy(&argb[i * 4], texel, 4);
        }
        ConsoleCapture console;
        const TextureID converted = device->CreateTextureID();
        device->UploadTexture3D(converted, argb.data(), (int)argb.size(), 2, 2, 2, kTexFormatARGB32, 1, 0);
        EXPECT_TRUE(console.Contains("WARNING: no native support for texture format 5, converting to 4!\n"));
        const uint8_t red[4] = { 255, 0, 0, 255 }, blue[4] = { 0, 0, 255, 255 };
        // With two slices the centres are at 0.25 and 0.75.
        EXPECT_TRUE(AllPixelsAre(Sample(converted, kTexDim3D, "sampler3D", "texture(t, vec3(uv, r))", 2, 2, 0.25f), red));
        EXPECT_TRUE(AllPixelsAre(Sample(converted, kTexDim3D, "sampler3D", "texture(t, vec3(uv, r))", 2, 2, 0.75f), blue));
    }

    TEST_F(TexturesGLES30Test, Compressed3DTexturesAreRefused)
    {
        const BytesTexturesGLES30 data(64, 0);
        LogEntryCapture log;
        const TextureID id = device->CreateTextureID();
        device->UploadTexture3D(id, data.data(), (int)data.size(), 4, 4, 4, kTexFormatDXT1, 1, 0);
        EXPECT_EQ(1, log.Count("Compressed 3D textures are not supported!"));
        EXPECT_TRUE(Calls("glTexImage3D").empty());
        // The ID stays registered although nothing was uploaded, with a size of 0.
        EXPECT_EQ(0u, RegisteredBytes(id));
    }

    TEST_F(TexturesGLES30Test, SubDataGoesIntoTheLevel)
    {
        const BytesTexturesGLES30 base(4 * 4 * 4, 0);
        const TextureID id = Upload(base, 4, 4, kTexFormatRGBA32);
        // A, R, G, B: converted with the warning.
        const BytesTexturesGLES30 green = { 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0 };
        ConsoleCapture console;
        device->UploadTextureSubData2D(id, green.data(), (int)green.size(), 0, 0, 0, 2, 2, kTexFormatARGB32, kTexColorSpaceLinear);
        EXPECT_TRUE(console.Contains("converting to 4"));
        const BytesTexturesGLES30 sampled = Sample2D(id, 4, 4);
        EXPECT_EQ(255, sampled[1]);
        // The base texture has zero alpha, so 255 here shows that alpha was moved from the first
        // byte to the last and not left over.
        EXPECT_EQ(255, sampled[3]);
        // Texel (3, 3) lies outside the 2 x 2 rectangle and must keep its zero.
        EXPECT_EQ(0, sampled[(3 * 4 + 3) * 4 + 1]) << "outside the rectangle";
    }

    TEST_F(TexturesGLES30Test, FormatsWithoutAnyGLFormLogAndUploadNothing)
    {
        const BytesTexturesGLES30 data(64, 0);
        LogEntryCapture log;
        const TextureID id = Upload(data, 4, 4, 0);
        // The message appears once per upload, not once per level, and no GL entry is reached.
        EXPECT_EQ(1, log.Count("Format not supported: 0!"));
        EXPECT_TRUE(gUploadLogGLES30.calls.empty());
        EXPECT_EQ(0u, RegisteredBytes(id));
    }
}
