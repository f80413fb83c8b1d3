/*
 * Runs the device against a real GL context and checks pixels, GL call counts and log messages.
 * The readback tests draw a known byte pattern into the framebuffer and compare what the device
 * reads with the same rectangle converted on the CPU. The render-target tests hand the fixture's
 * framebuffer to the device as its back buffer, then switch targets through small helpers that
 * remember the surfaces they make for TearDown. Since targets are bound lazily, these tests issue
 * a clear after setting a target whenever they need it bound in GL.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Fixture whose framebuffer holds a pattern that the tests also keep in memory, so an expected
    // result can be worked out without GL.
    class ReadbackGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            // The frame holds a known RGBA pattern, texel for pixel.
            frame.resize(kFramebufferSize * kFramebufferSize * 4);
            // The second term keeps the pattern from repeating every 256 bytes. Byte 0 is 0, while
            // byte 256 is 1792 + 2, which wraps to 2, so a read from the wrong place shows up.
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = (uint8_t)(i * 7 + i / 128);
            GLuint texture = 0;
            gGL.glGenTextures(1, &texture);
            gGL.glBindTexture(GL_TEXTURE_2D, texture);
            gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFramebufferSize, kFramebufferSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // With the viewport as large as the texture and nearest filtering, one texel lands on
            // one pixel unchanged.
            gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
            TexturedQuad quad;
            quad.Draw();
            gGL.glDeleteTextures(1, &texture);
        }
        // The pattern's rectangle converted on the CPU into an image of the format at (dx, dy).
        Bytes Expected(int format, int imageW, int imageH, int x, int y, int w, int h, int dx, int dy, uint8_t fill)
        {
            const int bpp = GetBytesFromTextureFormat(format);
            Bytes image((size_t)imageW * imageH * bpp, fill);
            // The view starts at pixel (x, y) of the frame but keeps the whole frame's row length,
            // so stepping down a row stays in the same column.
            PixelImage source(w, h, kFramebufferSize * 4, kTexFormatRGBA32, &frame[((size_t)y * kFramebufferSize + x) * 4]);
            // Pixels outside the target rectangle keep the fill value, so comparing whole images
            // also catches stray writes. The conversion is the blit that the device uses, so both
            // sides round alike.
            PixelImage::BlitFrom(PixelImage::SubImage(PixelImage(imageW, imageH, imageW * bpp, format, image.data()), dx, dy, w, h), source, 0);
            return image;
        }

        Bytes frame;
    };

    // Goes through the formats that ReadPixelsInto accepts. The column offset rules out the direct
    // path, so each one is converted from RGBA bytes.
    TEST_F(ReadbackGLES20Test, ReadsIntoEachFormatAtAnOffset)
    {
        const int formats[] = { kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB565 };
        for (int format : formats)
        {
            SCOPED_TRACE(testing::Message() << "format " << format);
            const int bpp = GetBytesFromTextureFormat(format);
            // Exactly sized, so AddressSanitizer sees any write past the image.
            Bytes image((size_t)12 * 9 * bpp, 0xCD);
            ImageReference ref(12, 9, 12 * bpp, format, image.data());
            // The rectangle ends exactly at the image's edges, 2 + 10 = 12 columns and 3 + 6 = 9
            // rows, so nothing is clipped and an overrun would leave the buffer.
            ASSERT_TRUE(device->ReadbackImage(ref, 5, 3, 10, 6, 2, 3));
            EXPECT_EQ(Expected(format, 12, 9, 5, 3, 10, 6, 2, 3, 0xCD), image);
        }
    }

    TEST_F(ReadbackGLES20Test, FullRowsAndClippedRectangles)
    {
        // Whole rows of RGBA32 from column 0: the direct path.
        Bytes whole((size_t)8 * 4 * 4, 0);
        ImageReference wide(8, 4, 32, kTexFormatRGBA32, whole.data());
        // Fills rows 1 and 2 of the four; rows 0 and 3 must stay zero. The stride of 32 is 8
        // pixels of 4 bytes, so the rows have no padding.
        ASSERT_TRUE(device->ReadbackImage(wide, 4, 4, 8, 2, 0, 1));
        EXPECT_EQ(Expected(kTexFormatRGBA32, 8, 4, 4, 4, 8, 2, 0, 1, 0), whole);

        // Full width but a column offset: clipped to the image, never past a row.
        Bytes shifted((size_t)8 * 4 * 4, 0);
        ImageReference offset(8, 4, 32, kTexFormatRGBA32, shifted.data());
        // Asks for 8x8 at (3, 2) in an 8x4 image. Clipping leaves 8 - 3 = 5 columns and 4 - 2 = 2
        // rows, the size given to Expected below.
        ASSERT_TRUE(device->ReadbackImage(offset, 0, 0, 8, 8, 3, 2));
        EXPECT_EQ(Expected(kTexFormatRGBA32, 8, 4, 0, 0, 5, 2, 3, 2, 0), shifted);

        // A 16-bit image whose width differs from the read width converts from RGBA8.
        Bytes rgb565((size_t)6 * 2 * 2, 0);
        ImageReference small(6, 2, 12, kTexFormatRGB565, rgb565.data());
        // Reads 4 of 6 columns, so each row ends with two untouched pixels that must still be
        // zero.
        ASSERT_TRUE(device->ReadbackImage(small, 1, 1, 4, 2, 0, 0));
        EXPECT_EQ(Expected(kTexFormatRGB565, 6, 2, 1, 1, 4, 2, 0, 0, 0), rgb565);

        // This format is not in the list that ReadPixelsInto accepts, so the call must report
        // failure instead of converting.
        Bytes other(64);
        ImageReference unsupported(4, 4, 8, kTexFormatRGBA4444, other.data());
        EXPECT_FALSE(device->ReadbackImage(unsupported, 0, 0, 4, 4, 0, 0));
    }

    TEST_F(ReadbackGLES20Test, ScreenshotReadsRGBA)
    {
        Bytes shot(3 * 2 * 4);
        ASSERT_TRUE(device->CaptureScreenshot(7, 9, 3, 2, shot.data()));
        // Rows are compared one by one at 3 * 4 = 12 bytes. Row 0 of the shot is row 9 of the
        // frame, starting at column 7.
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(0, std::memcmp(&shot[y * 12], &frame[((size_t)(9 + y) * kFramebufferSize + 7) * 4], 12)) << y;
    }
} // namespace

#include <deque>
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    // The fixture's framebuffer handed to the device as the back buffer, as the shell does.
    class RenderTargetsGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            ASSERT_TRUE(GetGraphicsCaps().hasRenderToTexture);
            // These records carry no texture or renderbuffer name. They only act as the key under
            // which the fixture's framebuffer is registered.
            displayColor = CreateExternalColorSurfaceGLES20(nullptr, 0, 0, kFramebufferSize, kFramebufferSize, true, 1, true);
            displayDepth = CreateExternalDepthSurfaceGLES20(nullptr, 0, 0, kFramebufferSize, kFramebufferSize, true, 1, true);
            // Registration comes first, because making the pair the back buffer looks its
            // framebuffer up by these two records.
            SetSurfaceFramebufferGLES20(displayColor, displayDepth, Framebuffer());
            SetBackBufferSurfacesGLES20(displayColor, displayDepth);
            device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
            const float black[4] = { 0, 0, 0, 1 };
            // The first clear binds the back buffer and uses up its clear-on-bind flags, so later
            // call counts belong to the tests.
            device->Clear(kGfxClearAll, black, 1.0f, 0);
        }
        void TearDown() override
        {
            // Surfaces go before the display records and the base fixture, while the device and
            // its GL context still exist. A handle that a test already destroyed is empty and is
            // skipped.
            for (RenderSurfaceHandle& surface : made)
                device->DestroyRenderSurface(surface);
            DestroyExternalColorSurfaceGLES20(displayColor);
            DestroyExternalDepthSurfaceGLES20(displayDepth);
            GLES20DeviceTestFixture::TearDown();
        }
        // Makes a square single-sample surface and keeps its handle for TearDown. Without a
        // texture it is backed by a renderbuffer.
        RenderSurfaceHandle& Color(int size, RenderTextureFormat format = 0, TextureDimension dim = kTexDim2D, bool texture = true)
        {
            made.push_back(device->CreateRenderColorSurface(texture ? device->CreateTextureID() : 0, size, size, 1, 0, dim, format, 0));
            return made.back();
        }
        RenderSurfaceHandle& Depth(int size, DepthBufferFormat format, bool texture)
        {
            made.push_back(device->CreateRenderDepthSurface(texture ? device->CreateTextureID() : 0, size, size, 1, kTexDim2D, format, 0));
            return made.back();
        }
        // Only makes the set pending. GL sees it at the next call that applies targets, such as
        // ClearTo.
        void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth = RenderSurfaceHandle(), int face = -1)
        {
            device->SetRenderTargets(1, &color, depth, 0, (CubemapFace)face);
        }
        void Back() { Target(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()); }
        // Clears colour, depth and stencil. As this needs the target, it is also how the tests get
        // a pending set bound.
        void ClearTo(float r, float g, float b, float a, float depth = 1.0f)
        {
            const float color[4] = { r, g, b, a };
            device->Clear(kGfxClearAll, color, depth, 0);
        }
        GLuint Name(RenderSurfaceHandle surface) { return GetSurfaceGLTexture(*static_cast<RenderSurfaceGLES20*>(surface.object)); }
        // Pixels of a texture level (or cube face) through a framebuffer of the test's own.
        std::vector<uint8_t> ReadTexture(GLuint texture, GLenum target, int x, int y, int w, int h)
        {
            // The binding is restored at the end because the device is not told about this
            // framebuffer and would otherwise go on with a wrong idea of what is bound.
            GLint bound = 0;
            gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            GLuint fb = 0;
            gGL.glGenFramebuffers(1, &fb);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, fb);
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, 0);
            std::vector<uint8_t> pixels = ReadPixels(x, y, w, h);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)bound);
            gGL.glDeleteFramebuffers(1, &fb);
            return pixels;
        }

        // Owned by the fixture. The device copies their values, so they are destroyed separately
        // in TearDown.
        RenderSurfaceBase* displayColor = nullptr;
        RenderSurfaceBase* displayDepth = nullptr;
        std::deque<RenderSurfaceHandle> made; // references stay valid as it grows
    };

    TEST_F(RenderTargetsGLES20Test, TargetsBindOnlyWhenSomethingDrawsAndRepeatsCountOnce)
    {
        RenderSurfaceHandle& texture = Color(16);
        ASSERT_TRUE(texture.IsValid());
        // SetUp has already changed targets, so the test measures the difference from here.
        const int changesBefore = device->GetFrameStats().frame.reserved;
        GLCallRecorder recorder;
        Target(texture);
        device->SetViewport(0, 0, 16, 16);
        // Setting the target and viewport must reach GL only with the clear below, which then
        // sends one bind, one viewport and one scissor.
        EXPECT_EQ(0, recorder.Count("glBindFramebuffer"));
        EXPECT_EQ(0, recorder.Count("glViewport"));
        ClearTo(1, 0, 0, 1);
        EXPECT_EQ(1, recorder.Count("glBindFramebuffer"));
        EXPECT_EQ(1, recorder.Count("glViewport"));
        EXPECT_EQ(1, recorder.Count("glScissor"));
        recorder.Reset();
        // The same set again is dropped in SetRenderTargets. The clear finds nothing to bind, and
        // the change count stays at 1 for the two calls.
        Target(texture);
        ClearTo(1, 0, 0, 1);
        EXPECT_EQ(0, recorder.Count("glBindFramebuffer"));
        EXPECT_EQ(0, recorder.Count("glViewport"));
        EXPECT_EQ(1, device->GetFrameStats().frame.reserved - changesBefore);
        EXPECT_EQ(texture.object, device->GetActiveRenderColorSurface(1).object);

        Back();
        ClearTo(0, 0, 0, 1);
        // The back buffer must resolve to the framebuffer registered in SetUp rather than a newly
        // made one.
        EXPECT_EQ((GLint)Framebuffer(), Integer(GL_FRAMEBUFFER_BINDING));
    }

    TEST_F(RenderTargetsGLES20Test, OneFramebufferPerSetAndDestroyingDeletesOnlyItsOwn)
    {
        RenderSurfaceHandle& a = Color(16);
        RenderSurfaceHandle& b = Color(16);
        GLCallRecorder recorder;
        // Four switches between two surfaces may create only two framebuffers, as the second visit
        // to each finds the cached one. The back buffer adds none, since its framebuffer was
        // registered.
        for (RenderSurfaceHandle* s : { &a, &b, &a, &b })
        {
            Target(*s);
            ClearTo(0, 1, 0, 1);
        }
        Back();
        ClearTo(0, 0, 0, 1);
        EXPECT_EQ(2, recorder.Count("glGenFramebuffers"));
        const size_t cached = device->GetRenderTargets().CachedFramebufferCount();
        recorder.Reset();
        device->DestroyRenderSurface(a);
        EXPECT_EQ(nullptr, a.object);
        EXPECT_EQ(1, recorder.Count("glDeleteFramebuffers"));
        // One entry is gone, the destroyed surface's own. The draw into b that follows shows that
        // its framebuffer survived.
        EXPECT_EQ(cached - 1, device->GetRenderTargets().CachedFramebufferCount());
        Target(b);
        ClearTo(0, 0, 1, 1);
        const std::vector<uint8_t> blue = ReadPixels(0, 0, 1, 1);
        EXPECT_EQ(255, blue[2]);
    }

    TEST_F(RenderTargetsGLES20Test, DestroyingTheActiveTextureSwitchesToTheBackBuffer)
    {
        RenderSurfaceHandle& pending = Color(16);
        Target(pending);
        ClearTo(1, 0, 0, 1);
        {
            ConsoleCapture console;
            // The surface is both pending and bound, so the device has to warn and move to the
            // back buffer by itself, without a further clear.
            device->DestroyRenderSurface(pending);
            EXPECT_TRUE(console.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
        }
        EXPECT_EQ((GLint)Framebuffer(), Integer(GL_FRAMEBUFFER_BINDING));

        // Only applied, with another set pending: silent.
        RenderSurfaceHandle& applied = Color(16);
        RenderSurfaceHandle& next = Color(16);
        Target(applied);
        ClearTo(1, 0, 0, 1);
        // Here GL still has the first surface bound while the second waits. Destroying the first
        // must take the quiet path and leave the pending choice alone.
        Target(next);
        {
            ConsoleCapture console;
            device->DestroyRenderSurface(applied);
            EXPECT_FALSE(console.Contains("RenderTexture warning"));
        }
        ClearTo(0, 1, 0, 1);
        // Green in the pixel shows that the pending target was really bound after the other
        // surface was destroyed.
        EXPECT_EQ(255, ReadPixels(0, 0, 1, 1)[1]);

        // A platform-owned surface is kept.
        RenderSurfaceHandle display(displayColor);
        device->DestroyRenderSurface(display);
        // The record is marked as the back buffer, so the destroy returns early and the handle
        // keeps its pointer.
        EXPECT_EQ(displayColor, display.object);
    }

    TEST_F(RenderTargetsGLES20Test, EveryFlaggedColourFormatRendersAClearThatSamplingReads)
    {
        // Says which colour channels a format stores besides red, which the listed formats all
        // have.
        struct Case
        {
            RenderTextureFormat format;
            bool green, blue;
        };
        // Formats 12 and 13 hold red and green, and 14 to 16 hold red only. A white clear sampled
        // from 13 must therefore give (255, 255, 0, 255), and from 15 (255, 0, 0, 255).
        const Case cases[] = { { 0, true, true }, { 2, true, true }, { 4, true, true }, { 5, true, true }, { 6, true, true }, { 11, true, true }, { 12, true, false }, { 13, true, false }, { 14, false, false }, { 15, false, false }, { 16, false, false } };
        int tried = 0;
        for (const Case& c : cases)
        {
            if (!GetGraphicsCaps().supportsRenderTextureFormat[c.format])
                continue;
            SCOPED_TRACE(testing::Message() << "format " << c.format);
            ++tried;
            RenderSurfaceHandle& texture = Color(16, c.format);
            ASSERT_TRUE(texture.IsValid());
            Target(texture);
            device->SetViewport(0, 0, 16, 16);
            ClearTo(1, 1, 1, 1);
            Back();
            device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
            // Clearing to zero, alpha included, means the expected pixels can only come from the
            // quad drawn below.
            ClearTo(0, 0, 0, 0);
            device->SetTexture(kShaderFragment, 0, 0, ((RenderSurfaceGLES20*)texture.object)->textureID, kTexDim2D, 0.0f);
            TexturedQuad quad;
            quad.Draw();
            // Missing channels sample as 0 (colour) and 1 (alpha).
            const uint8_t want[4] = { 255, (uint8_t)(c.green ? 255 : 0), (uint8_t)(c.blue ? 255 : 0), 255 };
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, want));
            // The quad was drawn with plain GL calls, so the device has to forget the state it
            // remembers before the next format.
            device->InvalidateState();
        }
        // Unsupported formats are skipped, so this keeps the test from passing with next to
        // nothing checked. At least four formats must have run.
        EXPECT_GT(tried, 3);
        // The unflagged shadow-map format is refused.
        if (!GetGraphicsCaps().supportsRenderTextureFormat[3])
        {
            EXPECT_FALSE(device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 3, 0).IsValid());
        }
    }

    TEST_F(RenderTargetsGLES20Test, DepthFormatsAsTexturesAndRenderbuffersDepthTestADraw)
    {
        for (DepthBufferFormat format : { kDepthFormat16, kDepthFormat24 })
            for (bool texture : { true, false })
            {
                SCOPED_TRACE(testing::Message() << "depth " << format << (texture ? " texture" : " renderbuffer"));
                RenderSurfaceHandle& color = Color(16);
                RenderSurfaceHandle& depth = Depth(16, format, texture);
                ASSERT_TRUE(depth.IsValid());
                RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(depth.object);
                // A surface backed by a texture is found through its texture name, the other kind
                // through its renderbuffer name.
                EXPECT_TRUE(texture ? Name(depth) != 0 : rs->renderbufferName != 0);
                Target(color, depth);
                device->SetViewport(0, 0, 16, 16);
                ClearTo(1, 0, 0, 1, 0.25f);
                EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER));
                // The quad lies at depth 0.5: behind the cleared 0.25 it is hidden. It samples no
                // texture (black), not the target it renders into.
                gGL.glActiveTexture(GL_TEXTURE0);
                gGL.glBindTexture(GL_TEXTURE_2D, 0);
                gGL.glEnable(GL_DEPTH_TEST);
                gGL.glDepthFunc(GL_LESS);
                TexturedQuad quad;
                quad.Draw();
                // The quad would paint black. Red still at 255 means that 0.5 failed the less-than
                // test against 0.25.
                EXPECT_EQ(255, ReadPixels(8, 8, 1, 1)[0]);
                ClearTo(1, 0, 0, 1, 1.0f);
                gGL.glEnable(GL_DEPTH_TEST);
                gGL.glDepthFunc(GL_LESS); // the clear left its own depth state
                quad.Draw();
                // Against a cleared depth of 1.0 the same quad passes, so red drops to 0. Both
                // outcomes together show that the depth buffer is in use and not merely attached.
                EXPECT_EQ(0, ReadPixels(8, 8, 1, 1)[0]);
                gGL.glDisable(GL_DEPTH_TEST);
                device->InvalidateState();
            }
    }

    TEST_F(RenderTargetsGLES20Test, CubeFacesClampToPositiveXAndNegativeZ)
    {
        RenderSurfaceHandle& cube = Color(16, 0, kTexDimCUBE);
        ASSERT_TRUE(cube.IsValid());
        device->SetViewport(0, 0, 16, 16);
        // Face -1 is below the range and must land on face 0, positive X. Face 7 below is above it
        // and must land on face 5, negative Z, while face 2 is used as given.
        Target(cube, RenderSurfaceHandle(), -1);
        ClearTo(0, 1, 0, 1);
        Target(cube, RenderSurfaceHandle(), 7);
        ClearTo(0, 0, 1, 1);
        Target(cube, RenderSurfaceHandle(), 2);
        ClearTo(1, 0, 0, 1);
        Back();
        const GLuint name = Name(cube);
        // Each clear used its own colour, so the channel that reads 255 tells which clear reached
        // this face: green for -1, blue for 7 and red for 2.
        EXPECT_EQ(255, ReadTexture(name, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 4, 4, 1, 1)[1]);
        EXPECT_EQ(255, ReadTexture(name, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 4, 4, 1, 1)[2]);
        EXPECT_EQ(255, ReadTexture(name, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 4, 4, 1, 1)[0]);
    }

    TEST_F(RenderTargetsGLES20Test, GrabCopiesExactlyTheRectangle)
    {
        // The back buffer holds a pattern; the texture starts magenta.
        std::vector<uint8_t> pattern((size_t)kFramebufferSize * kFramebufferSize * 4);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = (uint8_t)(i * 13 + i / 64);
        GLuint source = 0;
        gGL.glGenTextures(1, &source);
        gGL.glBindTexture(GL_TEXTURE_2D, source);
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFramebufferSize, kFramebufferSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        TexturedQuad quad;
        quad.Draw();
        gGL.glDeleteTextures(1, &source);
        // The pattern was drawn with direct GL calls, so the device's remembered state is dropped
        // before it is used again.
        device->InvalidateState();

        RenderSurfaceHandle& texture = Color(16);
        Target(texture);
        device->SetViewport(0, 0, 16, 16);
        // Magenta marks the texels that the grab must leave alone.
        ClearTo(1, 0, 1, 1);
        Back();
        device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
        // Takes the 10x6 rectangle at (3, 2) of the back buffer, smaller than the 16x16 texture,
        // so the copy's edges can be checked.
        device->GrabIntoRenderTexture(texture, RenderSurfaceHandle(), 3, 2, 10, 6);
        const std::vector<uint8_t> copied = ReadTexture(Name(texture), GL_TEXTURE_2D, 0, 0, 16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const uint8_t* got = &copied[((size_t)y * 16 + x) * 4];
                const bool inside = x < 10 && y < 6;
                const uint8_t magenta[4] = { 255, 0, 255, 255 };
                // The copy lands at the texture's origin, so the source offset is added back:
                // texel (0, 0) must equal pattern pixel (3, 2), and texel (9, 5) pixel (12, 7).
                const uint8_t* want = inside ? &pattern[((size_t)(y + 2) * kFramebufferSize + x + 3) * 4] : magenta;
                ASSERT_EQ(0, std::memcmp(got, want, 4)) << x << "," << y;
            }
    }

    TEST_F(RenderTargetsGLES20Test, ResolvingRefusesDepthAndEmptySurfaces)
    {
        RenderSurfaceHandle& color = Color(16);
        RenderSurfaceHandle& depth = Depth(16, kDepthFormat16, false);
        GLCallRecorder recorder;
        {
            ConsoleCapture console;
            // A depth source is refused by its kind, ahead of the test for missing buffers.
            device->ResolveColorSurface(depth, color);
            EXPECT_TRUE(console.Contains("RenderTexture: Resolving non-color surfaces."));
        }
        {
            ConsoleCapture console;
            device->ResolveColorSurface(color, color); // a texture source has no renderbuffer to resolve
            EXPECT_TRUE(console.Contains("RenderTexture: Resolving NULL buffers."));
        }
        // Both refusals must come before the resolve touches any binding.
        EXPECT_EQ(0, recorder.Count("glBindFramebuffer"));
    }
} // namespace

namespace
{
    TEST_F(RenderTargetsGLES20Test, RenderIntoATextureAndReadItBack)
    {
        RenderSurfaceHandle& texture = Color(16);
        Target(texture);
        device->SetViewport(0, 0, 16, 16);
        ClearTo(0.2f, 0.4f, 0.6f, 1.0f);
        std::vector<uint8_t> pixels(16 * 16 * 4);
        ImageReference image(16, 16, 64, kTexFormatRGBA32, pixels.data());
        // The stride is 16 * 4 = 64 and the read covers whole rows, so the direct path is taken if
        // the driver reports RGBA bytes as its read format.
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 16, 16, 0, 0));
        // The clear colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153. The
        // tolerance allows for the driver's rounding.
        const int want[4] = { 51, 102, 153, 255 };
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_NEAR(want[i % 4], pixels[i], kTolerance) << i;
    }

    struct MultisampleRequest
    {
        int calls = 0;
        GLsizei samples = 0;
    };
    MultisampleRequest g_Multisample;
    void GL_APIENTRY RecordMultisampleStorage(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
    {
        ++g_Multisample.calls;
        g_Multisample.samples = samples;
        // Plain storage is allocated so that the renderbuffer is real even where the driver has no
        // multisampling.
        gGL.glRenderbufferStorage(target, format, width, height);
    }

    TEST_F(RenderTargetsGLES20Test, MultisampledRenderbuffersOnlyWithMultisamplingInTheCaps)
    {
        GLESEntryPoints& entry = GetGLES20EntryPoints();
        // The entry table is shared by the whole process, so the real pointer is kept and put back
        // at the end.
        void* saved = entry.glRenderbufferStorageMultisample;
        entry.glRenderbufferStorageMultisample = (void*)&RecordMultisampleStorage;
        g_Multisample = MultisampleRequest();
        // Without multisampling the count is clamped to the caps' maximum and storage is plain.
        GetGraphicsCaps().gles.hasAppleMSAA = false;
        GetGraphicsCaps().gles.maxSamples = 0;
        RenderSurfaceHandle& plain = Color(16, 0, kTexDim2D, false);
        // The request for 1 sample is capped to 0. That is not above one, so the recording
        // function must not have been called.
        EXPECT_EQ(0, static_cast<RenderSurfaceGLES20*>(plain.object)->samples);
        EXPECT_EQ(0, g_Multisample.calls);

        GetGraphicsCaps().gles.hasAppleMSAA = true;
        GetGraphicsCaps().gles.maxSamples = 4;
        // Created directly because the Color helper asks for one sample. The request for 8 must
        // come out as the maximum of 4, both in the record and in the GL call.
        made.push_back(device->CreateRenderColorSurface(0, 16, 16, 8, 0, kTexDim2D, 0, 0));
        EXPECT_EQ(1, g_Multisample.calls);
        EXPECT_EQ(4, g_Multisample.samples);
        EXPECT_NE(0u, static_cast<RenderSurfaceGLES20*>(made.back().object)->renderbufferName);
        entry.glRenderbufferStorageMultisample = saved;
    }
} // namespace

namespace
{
    TEST_F(RenderTargetsGLES20Test, DiscardedContentsAreDiscardedWhenLeftAndClearedWhenEntered)
    {
        ASSERT_TRUE(GetGraphicsCaps().gles.hasDiscardFramebuffer);
        RenderSurfaceHandle& texture = Color(16);
        Target(texture);
        device->SetViewport(0, 0, 16, 16);
        ClearTo(1, 0, 0, 1);
        // The surface is pending at this point, so it is marked for discarding on departure as
        // well as for clearing on return.
        device->DiscardContents(texture);
        GLCallRecorder recorder;
        // Changing the pending target is enough to trigger the discard. It happens before any new
        // bind, while the old framebuffer is still current.
        Back();
        EXPECT_EQ(1, recorder.Count("glDiscardFramebufferEXT"));
        ClearTo(0, 0, 0, 1);
        recorder.Reset();
        Target(texture);
        device->SetViewport(0, 0, 16, 16);
        ClearTo(0, 1, 0, 1);
        // Once on bind (to transparent black), once asked for.
        EXPECT_EQ(2, recorder.Count("glClear"));
        // The discard request was used up on the first departure, so coming back must not issue
        // another.
        EXPECT_EQ(0, recorder.Count("glDiscardFramebufferEXT"));
    }
} // namespace

namespace
{
    TEST_F(RenderTargetsGLES20Test, DestroyedExternalSurfacesLeaveTheFramebufferCache)
    {
        GLuint shellFramebuffer = 0;
        gGL.glGenFramebuffers(1, &shellFramebuffer);
        RenderTargetsGLES20& targets = device->GetRenderTargets();
        const size_t before = targets.CachedFramebufferCount();
        RenderSurfaceBase* color = CreateExternalColorSurfaceGLES20(nullptr, 0, 0, 8, 8, true, 1, true);
        RenderSurfaceBase* depth = CreateExternalDepthSurfaceGLES20(nullptr, 0, 0, 8, 8, true, 1, true);
        // From here the cache holds one more entry, keyed by the two records, for a framebuffer
        // that the device did not create.
        SetSurfaceFramebufferGLES20(color, depth, shellFramebuffer);
        EXPECT_EQ(before + 1, targets.CachedFramebufferCount());
        {
            GLCallRecorder recorder;
            // Destroying the colour record already removes the shared entry. The depth record then
            // finds none, so the count falls by one and not two.
            DestroyExternalColorSurfaceGLES20(color);
            DestroyExternalDepthSurfaceGLES20(depth);
            // The framebuffer is the shell's: only the entry goes.
            EXPECT_EQ(0, recorder.Count("glDeleteFramebuffers"));
        }
        EXPECT_EQ(before, targets.CachedFramebufferCount());
        // The test made this framebuffer and has to delete it, as the device only dropped its
        // reference.
        gGL.glDeleteFramebuffers(1, &shellFramebuffer);
    }
}
