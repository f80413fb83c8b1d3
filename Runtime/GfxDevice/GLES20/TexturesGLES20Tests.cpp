/*
 * Uploads textures through the GLES 2.0 device, draws them on a quad and compares the pixels read
 * back with a reference worked out on the CPU. A typical case passes source pixels through a
 * converter or compressor into Upload, then calls Sample and hands both results to Near; others
 * check counted GL calls, console text or log entries. Several cases overwrite entries of the
 * global graphics capabilities to steer the device onto a native, converted or decoded path, which
 * has to happen before the upload. Sample takes no texture ID and reads whatever is bound, so it
 * must follow the upload it checks.
 */
#include <gtest/gtest.h>
#include <squish.h>
#include <cstring>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/ExternalAllocations.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/TexturesGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    // 8 x 8 RGBA with every channel varying.
    Bytes Pattern(int w = 8, int h = 8)
    {
        Bytes rgba((size_t)w * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t* p = &rgba[((size_t)y * w + x) * 4];
                // At 8 x 8 no channel wraps: red peaks at 7 * 32 + 7 = 231 and alpha falls to 255
                // - 14 * 15 = 45. Larger sizes would wrap in the casts.
                p[0] = (uint8_t)(x * 32 + 7);
                p[1] = (uint8_t)(y * 32 + 3);
                p[2] = (uint8_t)((x ^ y) * 29);
                p[3] = (uint8_t)(255 - (x + y) * 15);
            }
        return rgba;
    }

    // Turns RGBA32 pixels into the given format with the engine's own blitter, using tightly
    // packed source rows.
    Bytes ConvertImage(const Bytes& rgba, int w, int h, int format)
    {
        // The 16 spare bytes make the result longer than the image, so a caller that needs the
        // exact size has to cut it back, as SubDataConvertsIntoTheLevel does.
        Bytes out((size_t)w * h * GetBytesFromTextureFormat(format) + 16);
        PixelImage from(w, h, w * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
        PixelImage to(w, h, GetRowBytes(w, format), format, out.data());
        PixelImage::BlitFrom(to, from, 0);
        return out;
    }

    // Extracts the field under the mask and repeats its bits until at least 8 are filled, then
    // keeps the top 8. A 5-bit 22 becomes (22 << 5) | 22 = 726 with 10 bits filled, and 726 >> 2 =
    // 181. The mask must have a bit set, or the search for its lowest bit finds no end.
    uint8_t Widen(uint32_t pixel, uint32_t mask)
    {
        int low = 0;
        while (!(mask & (1u << low)))
            low++;
        // Counts the run of set bits from the lowest one; the bound of 32 stops a mask that
        // reaches the top bit from shifting too far.
        int width = 0;
        while (low + width < 32 && (mask & (1u << (low + width))))
            width++;
        const uint32_t v = (pixel & mask) >> low;
        uint32_t r = 0;
        int filled = 0;
        while (filled < 8)
        {
            r = (r << width) | v;
            filled += width;
        }
        return (uint8_t)(r >> (filled - 8));
    }

    // What sampling returns for a texel of an uncompressed format, with GL's bit replication.
    Bytes Reference(const Bytes& image, int w, int h, int format)
    {
        const PixelFormat f = GetPixelFormatDescriptor(format);
        const int bpp = f.BytesPerPixel();
        Bytes out((size_t)w * h * 4);
        for (int i = 0; i < w * h; ++i)
        {
            // Builds the pixel from its bytes with the lowest address in the lowest bits, which is
            // the layout the descriptor's masks are applied to.
            uint32_t p = 0;
            for (int b = 0; b < bpp; ++b)
                p |= (uint32_t)image[(size_t)i * bpp + b] << (8 * b);
            uint8_t* o = &out[(size_t)i * 4];
            // GL samples an alpha-only texture as black with the stored alpha, so the masks are
            // bypassed here.
            if (format == kTexFormatAlpha8)
            {
                o[0] = o[1] = o[2] = 0;
                o[3] = (uint8_t)p;
                continue;
            }
            o[0] = Widen(p, f.RedMask());
            o[1] = Widen(p, f.GreenMask());
            o[2] = Widen(p, f.BlueMask());
            // A format without alpha samples as opaque. The test also keeps a zero mask away from
            // Widen.
            o[3] = f.AlphaMask() ? Widen(p, f.AlphaMask()) : 255;
        }
        return out;
    }

    ::testing::AssertionResult Near(const Bytes& expected, const Bytes& actual, int tolerance = 2)
    {
        // The sizes must match first, because the loop indexes both arrays by the length of the
        // expected one.
        if (expected.size() != actual.size())
            return ::testing::AssertionFailure() << "size " << actual.size() << " != " << expected.size();
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Reports only the first byte out of tolerance. The default of 2 leaves room for
            // rounding in the GPU's conversion and in the framebuffer.
            if (std::abs((int)expected[i] - (int)actual[i]) > tolerance)
                return ::testing::AssertionFailure() << "byte " << i << " (pixel " << i / 4 << ") is " << (int)actual[i] << ", expected "
                                                     << (int)expected[i];
        }
        return ::testing::AssertionSuccess();
    }

    // Adds upload and readback helpers to the device fixture. The two are linked only by GL state:
    // Upload is expected to leave its texture bound, and Sample draws with that binding.
    class TexturesGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        // Point-samples the texture bound on unit 0 into a w x h viewport; with mips, a viewport
        // 2^k times smaller than level 0 reads level k.
        Bytes Sample(int w, int h, bool mips = false)
        {
            // Without mips the filter must not be a mipmap one: GL's default minifying filter does
            // use mipmaps, and a texture with a single level would then be incomplete and sample
            // as black.
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // ES 2.0 requires clamping for textures whose sides are not powers of two.
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gGL.glViewport(0, 0, w, h);
            // Magenta marks pixels the quad failed to cover, so they do not pass for black or
            // zeroed texels.
            gGL.glClearColor(1, 0, 1, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            TexturedQuad quad;
            quad.Draw();
            return ReadPixels(0, 0, w, h);
        }

        // Creates a new ID for each call. The skip argument is the number of top source levels to
        // leave out; with 2, source level 2 becomes GL level 0.
        TextureID Upload(const Bytes& data, int w, int h, int format, int mips = 1, int skip = 0, TextureColorSpace space = kTexColorSpaceLinear)
        {
            const TextureID id = device->CreateTextureID();
            device->UploadTexture2D(id, kTexDim2D, data.data(), (int)data.size(), w, h, format, mips, 0, skip, kTexUsageNone, space);
            return id;
        }
    };

    // The expected values come from the converted image and not from the pattern, so precision
    // lost in packing to 4, 5 or 6 bits does not count as an error.
    TEST_F(TexturesGLES20Test, UncompressedFormatsSampleAsTheirCPUDecode)
    {
        const Bytes rgba = Pattern();
        const int formats[] = { kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                                kTexFormatRGB565, kTexFormatBGR24, kTexFormatRGBA4444, kTexFormatBGRA32 };
        for (int format : formats)
        {
            SCOPED_TRACE(testing::Message() << "format " << format);
            const Bytes image = ConvertImage(rgba, 8, 8, format);
            Upload(image, 8, 8, format);
            EXPECT_TRUE(Near(Reference(image, 8, 8, format), Sample(8, 8)));
        }
    }

    TEST_F(TexturesGLES20Test, UploadFormatChoice)
    {
        GraphicsCapabilities& caps = GetGraphicsCaps();
        // Set by hand so the BGRA32 row does not depend on the GPU running the test; the same
        // format is tried again below with the flag cleared.
        caps.supportsTextureFormat[kTexFormatBGRA32] = true;
        struct Case
        {
            int format, upload;
            bool compressed;
        } cases[] = {
            { kTexFormatARGB32, kTexFormatRGBA32, false }, // no GL form
            { kTexFormatBGR24, kTexFormatRGB24, false },
            { kTexFormatARGB4444, kTexFormatRGBA4444, false }, // alpha sits in the other nibble
            { kTexFormatBGRA32, kTexFormatBGRA32, false },
            { 20, kTexFormatRGBA32, false }, // unknown formats go up as RGBA32
        };
        for (const Case& c : cases)
        {
            const UploadFormatChoice choice = ChooseUploadFormat(c.format);
            EXPECT_EQ(c.upload, choice.format) << c.format;
            EXPECT_EQ(c.compressed, choice.compressed) << c.format;
            EXPECT_FALSE(choice.decompress) << c.format;
        }
        // The choice reads the flag on each call: without support, the same format now falls back
        // to RGBA32.
        caps.supportsTextureFormat[kTexFormatBGRA32] = false;
        EXPECT_EQ(kTexFormatRGBA32, ChooseUploadFormat(kTexFormatBGRA32).format);

        // sRGB column: colour formats switch, alpha and packed 16-bit ones keep their format.
        EXPECT_EQ(0x8C42u, GetTextureFormatInfoGLES20(kTexFormatRGBA32).glFormatSRGB);
        EXPECT_EQ(0x8C40u, GetTextureFormatInfoGLES20(kTexFormatRGB24).glFormatSRGB);
        EXPECT_EQ((GLenum)GL_RGB, GetTextureFormatInfoGLES20(kTexFormatRGB565).glFormatSRGB);
        EXPECT_EQ((GLenum)GL_ALPHA, GetTextureFormatInfoGLES20(kTexFormatAlpha8).glFormatSRGB);
        // Zero means there is no sRGB form. CompressedUploadSizes expects the same zero for this
        // format, and RefusedUploadsLogAndUploadNothing expects such an upload to be turned away.
        EXPECT_EQ(0u, GetTextureFormatInfoGLES20(kTexFormatETC_RGB4).glFormatSRGB);

        caps.supportsTextureFormat[kTexFormatPVRTC_RGB4] = false;
        // Capturing starts just before the call, and the whole text is compared below, so a
        // repeated or additional message fails the test.
        ConsoleCapture console;
        const UploadFormatChoice pvrtc = ChooseUploadFormat(kTexFormatPVRTC_RGB4);
        EXPECT_TRUE(pvrtc.decompress);
        EXPECT_FALSE(pvrtc.compressed);
        EXPECT_EQ(kTexFormatRGBA32, pvrtc.format);
        EXPECT_EQ("WARNING: PVRTC texture format is not supported, decompressing texture\n", console.Text());
    }

    TEST_F(TexturesGLES20Test, CompressedUploadSizes)
    {
        // Sizes round up to whole blocks: DXT1 at 7 x 7 takes 2 x 2 blocks of 8 bytes = 32, and
        // DXT5 at 2 x 2 one block of 16. PVRTC also has a smallest size: the 2-bit form counts 8 x
        // 4 as 16 x 8, giving 16 * 8 * 2 / 8 = 32, and the 4-bit form counts 4 x 4 as 8 x 8, also
        // 32.
        struct Case
        {
            int format, w, h, bytes;
            GLenum internal;
        } cases[] = {
            { kTexFormatPVRTC_RGB2, 8, 4, 32, 0x8C01 },
            { kTexFormatPVRTC_RGBA4, 4, 4, 32, 0x8C02 },
            { kTexFormatDXT1, 7, 7, 32, 0x83F0 },
            { kTexFormatDXT5, 2, 2, 16, 0x83F3 },
            { kTexFormatETC_RGB4, 8, 8, 32, 0x8D64 },
            { kTexFormatATC_RGBA8, 4, 8, 32, 0x87EE },
        };
        for (const Case& c : cases)
        {
            // The starting values match no expected result, so a format that is not handled cannot
            // pass by accident.
            GLenum internal = 1;
            int bytes = -1;
            GetCompressedUploadInfo(c.format, false, c.w, c.h, internal, bytes);
            EXPECT_EQ(c.bytes, bytes) << c.format;
            EXPECT_EQ(c.internal, internal) << c.format;
        }
        // An uncompressed format must leave both outputs alone, so these arbitrary values have to
        // survive the call.
        GLenum internal = 7;
        int bytes = 9;
        GetCompressedUploadInfo(kTexFormatRGBA32, false, 4, 4, internal, bytes);
        EXPECT_EQ(7u, internal);
        EXPECT_EQ(9, bytes);
        // Here the output is written: the 7 left over from above must turn into 0, the sign that
        // there is no sRGB form.
        GetCompressedUploadInfo(kTexFormatETC_RGB4, true, 4, 4, internal, bytes);
        EXPECT_EQ(0u, internal);
    }

    TEST_F(TexturesGLES20Test, DXTNativeAndDecodedMatchTheCPUDecode)
    {
        const Bytes rgba = Pattern();
        const struct
        {
            int format, flags;
        } formats[] = { { kTexFormatDXT1, squish::kDxt1 }, { kTexFormatDXT3, squish::kDxt3 }, { kTexFormatDXT5, squish::kDxt5 } };
        // The same source goes through both paths, first as native blocks and then decoded in
        // software, and must look the same either way.
        for (int s3tc = 1; s3tc >= 0; --s3tc)
        {
            for (const auto& f : formats)
            {
                SCOPED_TRACE(testing::Message() << "format " << f.format << (s3tc ? " native" : " decoded"));
                // The flag is forced on as well as off, so the native pass needs a context that
                // really accepts DXT.
                GetGraphicsCaps().supportsTextureFormat[f.format] = s3tc != 0;
                // GL's DXT1 is the RGB form: keep the source opaque so no block uses punch-through alpha.
                Bytes source = rgba;
                if (f.format == kTexFormatDXT1)
                    for (size_t i = 3; i < source.size(); i += 4)
                        source[i] = 255;
                Bytes blocks(CalculateImageSize(8, 8, f.format));
                squish::CompressImage(source.data(), 8, 8, blocks.data(), f.flags);
                // The reference is squish's decode of the very blocks that are uploaded, which
                // keeps compression loss out of the comparison.
                Bytes decoded(8 * 8 * 4);
                squish::DecompressImage(decoded.data(), 8, 8, blocks.data(), f.flags);
                ConsoleCapture console;
                GLCallRecorder recorder;
                Upload(blocks, 8, 8, f.format);
                // Native blocks take exactly one compressed upload and print no warning; the
                // decoded path takes none and must print it.
                EXPECT_EQ(s3tc ? 1 : 0, recorder.Count("glCompressedTexImage2D"));
                EXPECT_EQ(s3tc ? 0 : 1, console.Contains("WARNING: DXT texture format is not supported, decompressing texture\n"));
                EXPECT_TRUE(Near(decoded, Sample(8, 8)));
            }
        }
    }

    TEST_F(TexturesGLES20Test, DecodedDXT5SmallLevelsComeOutRight)
    {
        GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
        // Levels 4 x 4, 2 x 2, 1 x 1, each a block of its own colour.
        const uint8_t colours[3][4] = { { 255, 0, 0, 255 }, { 0, 255, 0, 128 }, { 0, 0, 255, 64 } };
        Bytes chain;
        Bytes expected[3];
        for (int level = 0; level < 3; ++level)
        {
            // Every level fills a whole 4 x 4 block, since DXT stores the 2 x 2 and 1 x 1 levels
            // in a full 16-byte block too. The chain is therefore 3 * 16 = 48 bytes.
            Bytes block(16 * 4);
            for (int i = 0; i < 16; ++i)
                std::memcpy(&block[i * 4], colours[level], 4);
            Bytes compressed(16);
            squish::CompressImage(block.data(), 4, 4, compressed.data(), squish::kDxt5);
            // Decoding back over the source gives the colour that survives compression. The block
            // is solid, so its first texel stands for all 16.
            squish::DecompressImage(block.data(), 4, 4, compressed.data(), squish::kDxt5);
            expected[level].assign(block.begin(), block.begin() + 4);
            chain.insert(chain.end(), compressed.begin(), compressed.end());
        }
        ConsoleCapture console;
        Upload(chain, 4, 4, kTexFormatDXT5, 3);
        EXPECT_TRUE(console.Contains("swapping DXT channels\n"));
        for (int level = 0; level < 3; ++level)
        {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const int size = 4 >> level;
            // Viewports of 4, 2 and 1 pixels make the mip filter pick levels 0, 1 and 2 in turn.
            const Bytes pixels = Sample(size, size, true);
            for (int i = 0; i < size * size; ++i)
                EXPECT_TRUE(Near(expected[level], Bytes(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4))) << "pixel " << i;
        }
    }

    // Ten levels from 512 x 512, each a solid colour naming its level.
    Bytes LevelChain(int size, int levels)
    {
        Bytes chain;
        for (int level = 0; level < levels; ++level)
        {
            // The shift binds tighter than the comparison, so this halves the size per level and
            // stops at 1.
            const int s = size >> level > 0 ? size >> level : 1;
            for (int i = 0; i < s * s; ++i)
            {
                // Neighbouring levels differ by 25 in red and green, far beyond Near's tolerance,
                // so a wrong level is always noticed. The cast holds up to level 10, where red is
                // 250.
                const uint8_t texel[4] = { (uint8_t)(level * 25), (uint8_t)(255 - level * 25), 100, 255 };
                chain.insert(chain.end(), texel, texel + 4);
            }
        }
        return chain;
    }

    TEST_F(TexturesGLES20Test, SkippedMipsShiftLevelsAndBoundTheRange)
    {
        // The case depends on GL being able to cap the mip range, so it stops here if the device
        // cannot.
        ASSERT_TRUE(GetGraphicsCaps().hasMipMaxLevel);
        const Bytes chain = LevelChain(512, 10);
        GLCallRecorder recorder;
        Upload(chain, 512, 512, kTexFormatRGBA32, 10, 2);
        // Ten source levels less the two skipped leave eight uploads.
        EXPECT_EQ(8, recorder.Count("glTexImage2D"));
        // GL level 0 is source level 2 (128 x 128).
        for (int glLevel = 0; glLevel < 8; ++glLevel)
        {
            SCOPED_TRACE(testing::Message() << "GL level " << glLevel);
            const int size = 128 >> glLevel;
            // GL levels 0 and 1 (128 and 64 texels) are passed over below, so their contents are
            // not sampled. Levels 2 to 7 are read at their own size, 32 down to 1.
            const int viewport = size < 32 ? size : 32;
            // A viewport as large as the level reads it (clamped to the framebuffer for the largest).
            if (size > 32)
                continue;
            const Bytes pixels = Sample(viewport, viewport, true);
            // The colour names the source level, two above the GL level: GL level 2 must show
            // source level 4, red 100 and green 155.
            const uint8_t expected[4] = { (uint8_t)((glLevel + 2) * 25), (uint8_t)(255 - (glLevel + 2) * 25), 100, 255 };
            EXPECT_TRUE(Near(Bytes(expected, expected + 4), Bytes(pixels.begin(), pixels.begin() + 4)));
        }
        // The texture is complete under mip filtering only when the range ends at GL level 7.
        const Bytes one = Sample(1, 1, true);
        // Source level 9, the 1 x 1 end of the chain: 9 * 25 = 225 and 255 - 225 = 30.
        const uint8_t last[4] = { 225, 30, 100, 255 };
        EXPECT_TRUE(Near(Bytes(last, last + 4), one));
    }

    TEST_F(TexturesGLES20Test, LevelsAboveTheSizeLimitAreDropped)
    {
        // Lowering the reported limit forces the drop on any GPU. Of the levels 16, 8, 4, 2 and 1
        // only the first exceeds 8, which leaves four uploads.
        GetGraphicsCaps().maxTextureSize = 8;
        const Bytes chain = LevelChain(16, 5);
        GLCallRecorder recorder;
        Upload(chain, 16, 16, kTexFormatRGBA32, 5);
        EXPECT_EQ(4, recorder.Count("glTexImage2D"));
        const Bytes base = Sample(8, 8, true);
        // The 8 x 8 source level 1 has become the base, and the 1 x 1 level below is still source
        // level 4. Together they show that the chain moved up by one without losing its end.
        const uint8_t level1[4] = { 25, 230, 100, 255 };
        EXPECT_TRUE(Near(Bytes(level1, level1 + 4), Bytes(base.begin(), base.begin() + 4)));
        const Bytes smallest = Sample(1, 1, true);
        const uint8_t level4[4] = { 100, 155, 100, 255 };
        EXPECT_TRUE(Near(Bytes(level4, level4 + 4), smallest));
    }

    TEST_F(TexturesGLES20Test, RefusedUploadsLogAndUploadNothing)
    {
        LogEntryCapture log;
        GLCallRecorder recorder;
        const Bytes data(64);
        const TextureID id = device->CreateTextureID();
        // Size, format and data fit together (4 * 4 * 4 = 64 bytes), so the dimension is the only
        // reason to refuse.
        device->UploadTexture2D(id, kTexDim3D, data.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
        EXPECT_EQ(1, log.Count("Incorrect texture dimension! (dimension = 3)"));
        EXPECT_EQ(0, recorder.Count("glTexImage2D"));

        // With ETC supported, the refusal below can only come from the sRGB request; without
        // support the upload would take the decoding path instead.
        ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[kTexFormatETC_RGB4]);
        Upload(Bytes(8), 4, 4, kTexFormatETC_RGB4, 1, 0, kTexColorSpaceSRGB);
        EXPECT_EQ(1, log.Count("Format not supported: 34!"));
        EXPECT_EQ(0, recorder.Count("glCompressedTexImage2D"));
    }

    // Arguments of one compressed upload. The data pointer is not owned and is used only to work
    // out an offset, while the caller's buffer is still alive.
    struct CompressedLevelCall
    {
        GLint level;
        GLsizei imageSize;
        const void* data;
    };
    std::vector<CompressedLevelCall>& TexturesGLES20CompressedCalls()
    {
        static std::vector<CompressedLevelCall> calls;
        return calls;
    }
    // The replacement has to be a plain function with GL's signature and cannot carry state, so
    // the real entry point and the recorded calls live outside it.
    decltype(GLApi::glCompressedTexImage2D) gTexturesGLES20RealCompressed = nullptr;
    void GL_APIENTRY TexturesGLES20RecordCompressed(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                                    GLint border, GLsizei imageSize, const void* data)
    {
        // Records first, then forwards everything unchanged, so the upload still takes place.
        TexturesGLES20CompressedCalls().push_back({ level, imageSize, data });
        gTexturesGLES20RealCompressed(target, level, internalFormat, width, height, border, imageSize, data);
    }

    TEST_F(TexturesGLES20Test, ETC1ChainGoesUpInWholeBlocks)
    {
        ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[kTexFormatETC_RGB4]);
        // 6 x 6, 3 x 3 and 1 x 1 levels: 2 x 2 blocks, then one block each.
        ASSERT_EQ(48, CalculateMipMapSize(6, 6, kTexFormatETC_RGB4));
        // The block contents do not matter: only sizes and addresses are checked, and nothing is
        // sampled.
        const Bytes chain(48, 0x5A);
        TexturesGLES20CompressedCalls().clear();
        // The real pointer must be saved before it is replaced, as the recorder calls through it.
        gTexturesGLES20RealCompressed = gGL.glCompressedTexImage2D;
        gGL.glCompressedTexImage2D = &TexturesGLES20RecordCompressed;
        Upload(chain, 6, 6, kTexFormatETC_RGB4, 3);
        // Restored before the assertions, since a failing ASSERT returns from the test and would
        // leave the hook in place for later cases.
        gGL.glCompressedTexImage2D = gTexturesGLES20RealCompressed;
        const std::vector<CompressedLevelCall>& calls = TexturesGLES20CompressedCalls();
        ASSERT_EQ(3u, calls.size());
        const GLsizei sizes[3] = { 32, 8, 8 };
        // At 8 bytes a block the levels take 32, 8 and 8 bytes, so they start at 0, 32 and 40. The
        // offsets match only if the device passes GL pointers into the caller's own data.
        const ptrdiff_t offsets[3] = { 0, 32, 40 };
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(testing::Message() << "level " << i);
            EXPECT_EQ(i, calls[i].level);
            EXPECT_EQ(sizes[i], calls[i].imageSize);
            EXPECT_EQ(offsets[i], (const uint8_t*)calls[i].data - chain.data());
        }
    }

    TEST_F(TexturesGLES20Test, PVRTCIsDecodedWithOneWarningPerUpload)
    {
        // Hand-made blocks of an 8 x 8 4-bit image (2 x 2 blocks): varied modulation and colours.
        Bytes blocks(32);
        const uint32_t words[8] = { 0x1B1B1B1Bu, 0xFFFF8000u, 0xE4E4E4E4u, 0x83E0FC00u, 0x55AA55AAu, 0x801FFFE0u, 0x0F0F0F0Fu, 0xF0F08421u };
        std::memcpy(blocks.data(), words, sizeof(words));
        Bytes decoded(8 * 8 * 4);
        // The same engine decoder supplies the reference, so this checks the path from decoding to
        // the screen and not the decoder itself.
        ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGBA4, 8, 8, blocks.data(), 8, 8, decoded.data()));
        ConsoleCapture console;
        Upload(blocks, 8, 8, kTexFormatPVRTC_RGBA4);
        // Comparing the whole text, not searching it, is what proves there was a single warning.
        EXPECT_EQ("WARNING: PVRTC texture format is not supported, decompressing texture\n", console.Text());
        EXPECT_TRUE(Near(decoded, Sample(8, 8)));
    }

    TEST_F(TexturesGLES20Test, ETC2IsDecodedWhereTheDeviceLacksIt)
    {
        const int formats[] = { kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8 };
        for (int format : formats)
        {
            SCOPED_TRACE(testing::Message() << "format " << format);
            GetGraphicsCaps().supportsTextureFormat[format] = false;
            // Pseudo-random blocks reach every mode.
            Bytes blocks(CalculateImageSize(8, 8, format));
            uint32_t seed = 12345u + (uint32_t)format;
            for (uint8_t& b : blocks)
            {
                // A linear congruential generator with a fixed seed per format gives the same
                // blocks on each run; unsigned overflow simply wraps. The byte comes from bits 16
                // to 23, because the low bits of such a generator repeat quickly.
                seed = seed * 1103515245u + 12345u;
                b = (uint8_t)(seed >> 16);
            }
            Bytes decoded(8 * 8 * 4);
            ASSERT_TRUE(DecompressTextureImage(format, 8, 8, blocks.data(), 8, 8, decoded.data()));
            ConsoleCapture console;
            Upload(blocks, 8, 8, format);
            // Unlike DXT, PVRTC and ATC, ETC2 is expected to be decoded without a message.
            EXPECT_EQ("", console.Text());
            EXPECT_TRUE(Near(decoded, Sample(8, 8)));
        }
    }

    TEST_F(TexturesGLES20Test, UndecodableFormatsUploadZeroedTexels)
    {
        GetGraphicsCaps().supportsTextureFormat[kTexFormatATC_RGB4] = false;
        ConsoleCapture console;
        // The non-zero filler tells a cleared result from source bytes passed through: the sampled
        // texels must be 0.
        Upload(Bytes(8, 0xAB), 4, 4, kTexFormatATC_RGB4);
        EXPECT_TRUE(console.Contains("WARNING: ATC texture format is not supported, decompressing texture\n"));
        EXPECT_TRUE(Near(Bytes(4 * 4 * 4, 0), Sample(4, 4)));
    }

    TEST_F(TexturesGLES20Test, SubDataConvertsIntoTheLevel)
    {
        const Bytes base = ConvertImage(Pattern(), 8, 8, kTexFormatRGBA32);
        const TextureID id = Upload(Bytes(base.begin(), base.begin() + 8 * 8 * 4), 8, 8, kTexFormatRGBA32);
        Bytes patch(2 * 2 * 4);
        for (int i = 0; i < 4; ++i)
        {
            // In memory ARGB32 is alpha, red, green, blue, so these bytes must come back as RGBA
            // 10, 20, 30, 255. An upload without conversion would give red 255.
            const uint8_t argb[4] = { 255, 10, 20, 30 };
            std::memcpy(&patch[i * 4], argb, 4);
        }
        device->UploadTextureSubData2D(id, patch.data(), 16, 0, 3, 4, 2, 2, kTexFormatARGB32, kTexColorSpaceLinear);
        const Bytes pixels = Sample(8, 8);
        const uint8_t expected[4] = { 10, 20, 30, 255 };
        // Texel (3, 4) is the first one of the patch and starts at byte (4 * 8 + 3) * 4 = 140.
        EXPECT_TRUE(Near(Bytes(expected, expected + 4), Bytes(pixels.begin() + (4 * 8 + 3) * 4, pixels.begin() + (4 * 8 + 3) * 4 + 4)));
        Bytes reference = Reference(Bytes(base.begin(), base.begin() + 8 * 8 * 4), 8, 8, kTexFormatRGBA32);
        // Texel (0, 0) lies outside the patch and must keep its old colour.
        EXPECT_TRUE(Near(Bytes(reference.begin(), reference.begin() + 4), Bytes(pixels.begin(), pixels.begin() + 4)));

        // A texture ID without a GL texture is left alone.
        GLCallRecorder recorder;
        // The ID has been created but nothing was uploaded to it, so the call must return without
        // touching GL.
        device->UploadTextureSubData2D(device->CreateTextureID(), patch.data(), 16, 0, 0, 0, 2, 2, kTexFormatRGBA32, kTexColorSpaceLinear);
        EXPECT_EQ(0, recorder.Total());
    }

    TEST_F(TexturesGLES20Test, CubeFacesUploadEveryLevel)
    {
        const Bytes face = LevelChain(4, 3);
        Bytes faces;
        for (int f = 0; f < 6; ++f)
            faces.insert(faces.end(), face.begin(), face.end());
        GLCallRecorder recorder;
        // One face is 16 + 4 + 1 = 21 texels, or 84 bytes; that size is passed separately so the
        // device can find each face in the 504 bytes. Six faces of three levels make 18 uploads.
        device->UploadTextureCube(device->CreateTextureID(), faces.data(), (int)faces.size(), (int)face.size(), 4, kTexFormatRGBA32, 3, 0,
                                  kTexColorSpaceLinear);
        EXPECT_EQ(18, recorder.Count("glTexImage2D"));
    }
} // namespace

namespace
{
    TEST_F(TexturesGLES20Test, FourFloatARGBSamplesAsItsColour)
    {
        // Opaque red, then a half-transparent blue, as A, R, G, B floats.
        const float texels[2][4] = { { 1.0f, 1.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f, 1.0f } };
        Bytes data;
        for (int i = 0; i < 2; ++i)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(texels[i]);
            data.insert(data.end(), p, p + 16);
        }
        // Alpha moves from first to last place, and 0.5 becomes 128 (127.5 rounded).
        const uint8_t expected[8] = { 255, 0, 0, 255, 0, 0, 255, 128 };
        for (bool floatTextures : { true, false })
        {
            SCOPED_TRACE(floatTextures ? "float texels" : "byte texels");
            // Switches between uploading the floats as they are and converting them to bytes
            // first; both must look the same.
            GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat] = floatTextures;
            Upload(data, 2, 1, kTexFormatARGBFloat);
            EXPECT_TRUE(Near(Bytes(expected, expected + 8), Sample(2, 1)));
        }
    }

    TEST_F(TexturesGLES20Test, DeletingATextureEndsItsMemoryRecord)
    {
        const Bytes data(16 * 16 * 4, 0x80);
        // The key has to be formed exactly as the device forms it, or the lookup finds nothing.
        const TextureID id = Upload(data, 16, 16, kTexFormatRGBA32);
        // The device accounts a texture's GPU memory under its texture ID.
        const void* key = reinterpret_cast<const void*>((intptr_t)id);
        size_t size = 0;
        ASSERT_TRUE(QueryExternalAllocation(key, &size));
        EXPECT_EQ(16u * 16u * 4u, size);
        device->DeleteTexture(id);
        EXPECT_FALSE(QueryExternalAllocation(key, nullptr));
    }

    TEST_F(TexturesGLES20Test, AnisotropyZeroIsNoGLError)
    {
        if (!HasGLExtension("GL_EXT_texture_filter_anisotropic"))
            GTEST_SKIP() << "no anisotropic filtering on this context";
        GetGraphicsCaps().hasAnisoFilter = true;
        // Keeps the upper limit at 1 or more, so that 1 is a permitted level.
        if (GetGraphicsCaps().maxAnisoLevel < 1)
            GetGraphicsCaps().maxAnisoLevel = 1;
        const TextureID id = Upload(Bytes(16, 0xFF), 2, 2, kTexFormatRGBA32);
        // The fixture's debug callback fails the case on a GL error.
        device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, false, kTexColorSpaceLinear);
        // Starts at a value other than the expected one, so a query that writes nothing fails. GL
        // rejects an anisotropy below 1, hence a requested 0 must arrive as 1.
        GLfloat anisotropy = 0.0f;
        gGL.glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_EQ(1.0f, anisotropy);
    }
}
