/*
 * Exercises the device's render-target calls against a live GL context and judges them by the
 * state the device reports, the calls that reach GL and the pixels that come out. For each test
 * the fixture swaps three entries of the GL function table for loggers, which write to one global
 * record and then call the saved originals. Surfaces made through the fixture's helpers go into a
 * list that the tear-down destroys. The usual path is to create a surface, make it the target,
 * clear it, then draw it onto the back buffer and compare a region there with the expected colour.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLSamplingQuad.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // What reached GL through the calls the checks look at, forwarded to GL all the same.
    struct RenderTexturesCallLogGLES30
    {
        // Keeps the arguments that tell one storage format from another. Level, size and pixels
        // are forwarded to GL but not recorded.
        struct TexImage
        {
            GLenum target;
            GLint internalFormat;
            GLenum format;
            GLenum type;
        };
        std::vector<TexImage> texImages;
        std::vector<std::vector<GLenum>> invalidations;
        std::vector<GLbitfield> clears;
        // The GL table as it was before the loggers went in. The loggers must call through this
        // copy, because calling through gGL would lead back into themselves.
        GLApi real;
    };
    // Global because GL entry points are plain function pointers with no user argument, so the
    // loggers have no other way to find their record.
    RenderTexturesCallLogGLES30 gRenderTexturesCallsGLES30;

    void GL_APIENTRY LogTexImage2DGLES30(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border, GLenum format,
                                         GLenum type, const void* pixels)
    {
        gRenderTexturesCallsGLES30.texImages.push_back({ target, internalFormat, format, type });
        gRenderTexturesCallsGLES30.real.glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
    }
    void GL_APIENTRY LogInvalidateGLES30(GLenum target, GLsizei count, const GLenum* attachments)
    {
        // Copies the list, since the caller's array need only live for the duration of the call.
        // Each call adds one entry, so the outer size is the number of invalidations and the inner
        // vector holds the attachments in the order given.
        gRenderTexturesCallsGLES30.invalidations.push_back(std::vector<GLenum>(attachments, attachments + count));
        gRenderTexturesCallsGLES30.real.glInvalidateFramebuffer(target, count, attachments);
    }
    void GL_APIENTRY LogClearGLES30(GLbitfield mask)
    {
        gRenderTexturesCallsGLES30.clears.push_back(mask);
        gRenderTexturesCallsGLES30.real.glClear(mask);
    }

    // Tests get raw surface pointers from Color and Depth while the handles stay in the list. A
    // pointer stays good when the list grows, because it points at the surface and not at the
    // handle, but it dies with DestroyRenderSurface.
    class RenderTargetsGLES30Test : public GLES30DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES30DeviceTestFixture::SetUp();
            // Must come before the table is saved: the assignment replaces the whole record,
            // including the saved table, and drops what an earlier test logged.
            gRenderTexturesCallsGLES30 = RenderTexturesCallLogGLES30();
            gRenderTexturesCallsGLES30.real = gGL;
            // Goes in only after the originals are saved. In the other order the saved table would
            // hold the loggers, and each would call itself without end.
            gGL.glTexImage2D = LogTexImage2DGLES30;
            gGL.glInvalidateFramebuffer = LogInvalidateGLES30;
            gGL.glClear = LogClearGLES30;
            ResetTransformsAndDrawState();
        }
        void TearDown() override
        {
            // Runs while the device still exists. By reference, because destroying a surface
            // clears its handle. Handles that a test has already destroyed, or whose creation gave
            // no surface, come through here with a null object.
            for (RenderSurfaceHandle& surface : surfaces)
                device->DestroyRenderSurface(surface);
            // Puts back just the three replaced entries, before the base tear-down, so that its GL
            // calls no longer pass through the loggers.
            gGL.glTexImage2D = gRenderTexturesCallsGLES30.real.glTexImage2D;
            gGL.glInvalidateFramebuffer = gRenderTexturesCallsGLES30.real.glInvalidateFramebuffer;
            gGL.glClear = gRenderTexturesCallsGLES30.real.glClear;
            GLES30DeviceTestFixture::TearDown();
        }
        // Creates a colour surface and records its handle. With texture false the texture ID is 0,
        // which asks for a render buffer. The result is null where the device makes no surface for
        // the arguments, and the null handle is recorded all the same.
        RenderSurfaceGLES30* Color(int size, int samples, TextureDimension dim, RenderTextureFormat format, uint32_t flags = 0,
                                   bool texture = true)
        {
            surfaces.push_back(device->CreateRenderColorSurface(texture ? device->CreateTextureID() : 0, size, size, samples, 0, dim, format,
                                                                flags));
            return RenderSurfaceGLES30::FromHandle(surfaces.back().object);
        }
        // Unlike Color, this makes a surface without a texture by default, and the dimension is
        // the last argument. Depth(8, 1, kDepthFormat24) is thus a single-sampled render buffer.
        RenderSurfaceGLES30* Depth(int size, int samples, DepthBufferFormat format, uint32_t flags = 0, bool texture = false,
                                   TextureDimension dim = kTexDim2D)
        {
            surfaces.push_back(device->CreateRenderDepthSurface(texture ? device->CreateTextureID() : 0, size, size, samples, dim, format,
                                                                flags));
            return RenderSurfaceGLES30::FromHandle(surfaces.back().object);
        }
        // A null colour gives a count of 0, so the one array entry is not used as a target. The
        // face goes to the device unchecked, which lets a test pass one outside 0 to 5.
        void Target(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth, int face = -1)
        {
            RenderSurfaceHandle colors[1] = { RenderSurfaceHandle(color) };
            device->SetRenderTargets(color != nullptr ? 1 : 0, colors, RenderSurfaceHandle(depth), 0, (CubemapFace)face);
        }
        void BackBuffer()
        {
            RenderSurfaceHandle color = device->GetBackBufferColorSurface();
            device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, kCubeFaceUnknown);
        }
        // Clears colour alone. The depth of 1.0 and the stencil of 0 are passed but not selected
        // by the flag, so a depth attachment keeps its contents.
        void ClearTo(float r, float g, float b, float a)
        {
            const float color[4] = { r, g, b, a };
            device->Clear(kGfxClearColor, color, 1.0f, 0);
        }
        // Samples the texture over the back buffer with point filtering.
        void SampleOntoBackBuffer(RenderSurfaceGLES30* surface, TextureDimension dim, SamplingQuad& quad, float r = 0.0f)
        {
            // The surface must stop being the target before it is sampled, since reading a texture
            // that is attached to the current framebuffer is undefined in GL.
            BackBuffer();
            device->SetViewport(0, 0, kFramebufferSize, kFramebufferSize);
            device->SetTextureParams(surface->textureID, dim, kTexFilterNearest, kTexWrapClamp, 0, false, kTexColorSpaceLinear);
            quad.Draw(r);
            // Has the device drop what it remembers of GL state, as the quad's drawing may have
            // changed it. The back buffer is then bound again, so that it is current for the pixel
            // check that follows each use.
            device->InvalidateState();
            BackBuffer();
        }
        // Asks GL itself and not the device, so a check can tell the real binding from the one the
        // device believes in. In ES 3.0 this query gives the draw framebuffer.
        GLint BoundFramebuffer() { return Integer(GL_FRAMEBUFFER_BINDING); }

        // Handles in order of creation, which tests may index: the second surface made is
        // surfaces[1]. A test that takes over the surfaces itself must empty the list before the
        // tear-down.
        std::vector<RenderSurfaceHandle> surfaces;
    };

    TEST_F(RenderTargetsGLES30Test, ColourSurfacesGetTheFormatOfTheirTable)
    {
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        struct Case
        {
            RenderTextureFormat format;
            uint32_t flags;
            GLint internalFormat;
            GLenum transferFormat, transferType;
        };
        // The last two rows share one result: with the sRGB flag, format 4 gets GL_SRGB8_ALPHA8
        // storage and not the GL_RGB565 it has without the flag.
        const Case cases[] = {
            { 0, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE },
            { 4, 0, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5 },
            { 2, 0, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT },
            { 9, 0, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV },
            { 0, kSurfaceCreateSRGBGLES30, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE },
            { 4, kSurfaceCreateSRGBGLES30, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " flags " << c.flags);
            // Emptied for each case, so that the count of 1 below proves that this one surface
            // allocated its storage in a single call.
            gRenderTexturesCallsGLES30.texImages.clear();
            RenderSurfaceGLES30* rs = Color(8, 1, kTexDim2D, c.format, c.flags);
            ASSERT_NE(nullptr, rs);
            EXPECT_EQ(kSurfaceTexture2DGLES30, rs->kind);
            EXPECT_TRUE(rs->colorSurface);
            EXPECT_EQ(c.internalFormat, rs->internalFormat);
            ASSERT_EQ(1u, gRenderTexturesCallsGLES30.texImages.size());
            EXPECT_EQ(c.internalFormat, gRenderTexturesCallsGLES30.texImages[0].internalFormat);
            EXPECT_EQ(c.transferFormat, gRenderTexturesCallsGLES30.texImages[0].format);
            EXPECT_EQ(c.transferType, gRenderTexturesCallsGLES30.texImages[0].type);
            // Creation is checked for each row, but completeness only where the device claims
            // support: in ES 3.0 the floating-point formats can be rendered to only with an
            // extension.
            if (caps.supportsRenderTextureFormat[c.format])
            {
                Target(rs, nullptr);
                EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER));
            }
        }

        RenderSurfaceGLES30* msaa = Color(8, 4, kTexDim2D, 0);
        ASSERT_NE(nullptr, msaa);
        EXPECT_EQ(kSurfaceRenderBufferGLES30, msaa->kind) << "a texture ID does not make a multisampled texture";
        EXPECT_EQ(4, msaa->samples);
        GLint samples = 0, format = 0;
        // Reads the sample count and format back from GL, so the check covers the storage really
        // allocated and not just the fields of the surface.
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<RenderBufferGLES30*>(msaa)->renderbuffer);
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        EXPECT_EQ(4, samples);
        EXPECT_EQ(GL_RGBA8, format);

        EXPECT_EQ(nullptr, Color(8, 1, kTexDim3D, 0)) << "dimension 3 has no render surface";
        EXPECT_EQ(nullptr, Color(8, 4, kTexDim3D, 0));
        // With this flag the surface is a placeholder: it has a size, and a texture ID was passed,
        // but its kind is neither texture nor render buffer.
        RenderSurfaceGLES30* noColor = Color(8, 1, kTexDim2D, 0, kSurfaceCreateNoColorGLES30);
        ASSERT_NE(nullptr, noColor);
        EXPECT_EQ(kSurfacePlaceholderGLES30, noColor->kind);
        EXPECT_EQ(8, noColor->width);
        // For cubes too the sample count picks the kind: 4 samples give render buffers, 1 gives a
        // texture.
        EXPECT_EQ(kSurfaceRenderBufferCubeGLES30, Color(8, 4, kTexDimCUBE, 0)->kind);
        EXPECT_EQ(kSurfaceTextureCubeGLES30, Color(8, 1, kTexDimCUBE, 0)->kind);
    }

    TEST_F(RenderTargetsGLES30Test, DepthSurfacesByFlagsAndSamples)
    {
        // Two separate ways to a placeholder: no depth format at all, or the no-colour flag, which
        // wins even over a real depth format. The texture ID passed in changes neither.
        EXPECT_EQ(kSurfacePlaceholderGLES30, Depth(8, 1, kDepthFormatNone, 0, true)->kind);
        EXPECT_EQ(kSurfacePlaceholderGLES30, Depth(8, 1, kDepthFormat24, kSurfaceCreateNoColorGLES30, true)->kind);

        RenderSurfaceGLES30* plain = Depth(8, 1, kDepthFormat16);
        EXPECT_EQ(kSurfaceRenderBufferGLES30, plain->kind);
        EXPECT_EQ(GL_DEPTH24_STENCIL8, plain->internalFormat) << "16-bit depth without the shadow-map flag has stencil";
        EXPECT_FALSE(plain->colorSurface);
        RenderSurfaceGLES30* texture = Depth(8, 1, kDepthFormat16, 0, true);
        EXPECT_EQ(kSurfaceTexture2DGLES30, texture->kind);
        EXPECT_EQ(GL_DEPTH24_STENCIL8, texture->internalFormat);
        // Multisampling outweighs both the texture ID and the shadow-map flag, so 4 samples still
        // end in a render buffer.
        EXPECT_EQ(kSurfaceRenderBufferGLES30, Depth(8, 4, kDepthFormat16, kSurfaceCreateShadowMapGLES30, true)->kind);

        gRenderTexturesCallsGLES30.texImages.clear();
        // With the shadow-map flag the requested depth is kept as it is and there is no stencil:
        // 16 bits give GL_DEPTH_COMPONENT16 here, and 24 bits give GL_DEPTH_COMPONENT24 further
        // down.
        RenderSurfaceGLES30* shadow = Depth(8, 1, kDepthFormat16, kSurfaceCreateShadowMapGLES30, true);
        EXPECT_EQ(kSurfaceTexture2DGLES30, shadow->kind);
        EXPECT_EQ(GL_DEPTH_COMPONENT16, shadow->internalFormat);
        ASSERT_EQ(1u, gRenderTexturesCallsGLES30.texImages.size());
        EXPECT_EQ((GLenum)GL_DEPTH_COMPONENT, gRenderTexturesCallsGLES30.texImages[0].format);
        EXPECT_EQ((GLenum)GL_UNSIGNED_SHORT, gRenderTexturesCallsGLES30.texImages[0].type);
        // Binds behind the device's back in order to read the texture's parameters. The lookup
        // turns the device's texture ID into the GL name. InvalidateState below makes the device
        // forget the binding it still assumes.
        gGL.glBindTexture(GL_TEXTURE_2D, TextureIdMapLookup(shadow->textureID));
        GLint mode = 0, func = 0;
        gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
        gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, &func);
        EXPECT_EQ(GL_COMPARE_REF_TO_TEXTURE, mode);
        // With this function a sample gives 1 where the reference is less than or equal to the
        // stored depth, which the shadow-map drawing test relies on.
        EXPECT_EQ(GL_LEQUAL, func);
        device->InvalidateState();
        EXPECT_EQ(GL_DEPTH_COMPONENT24, Depth(8, 1, kDepthFormat24, kSurfaceCreateShadowMapGLES30, true)->internalFormat);
        EXPECT_EQ(nullptr, Depth(8, 1, kDepthFormat24, 0, true, kTexDim3D));
    }

    // Face 7 is out of range, and adding it to GL_TEXTURE_CUBE_MAP_POSITIVE_X would name no face.
    // The attachment has to be the last real face, which is index 5.
    TEST_F(RenderTargetsGLES30Test, CubeFaceSevenAttachesNegativeZ)
    {
        RenderSurfaceGLES30* cube = Color(8, 1, kTexDimCUBE, 0);
        Target(cube, nullptr, 7);
        GLint face = 0;
        gGL.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
        EXPECT_EQ(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, face);
    }

    TEST_F(RenderTargetsGLES30Test, TheSameTargetsTwiceBindOnceAndCountOneSwitch)
    {
        RenderSurfaceGLES30* color = Color(8, 1, kTexDim2D, 0);
        RenderSurfaceGLES30* depth = Depth(8, 1, kDepthFormat24);
        // Starts from another target, so that the first call to Target below is a real change and
        // the second a repeat.
        BackBuffer();
        // This counter goes up by one for each real change of targets. The checks compare against
        // the value taken here, because earlier binds have already moved it.
        const int switches = device->GetFrameStats().frame.reserved;
        GLCallRecorder recorder;
        Target(color, depth);
        Target(color, depth);
        // Three binds in total: two belong to building the new framebuffer and one to the switch.
        // The repeated Target adds none.
        EXPECT_EQ(1, recorder.Count("glBindFramebuffer") - 2) << recorder.Describe() << " (creation binds and re-binds once)";
        EXPECT_EQ(1, recorder.Count("glGenFramebuffers"));
        EXPECT_EQ(1, device->GetFrameStats().frame.reserved - switches);
        recorder.Reset();
        BackBuffer();
        BackBuffer();
        EXPECT_EQ(1, recorder.Count("glBindFramebuffer"));
        EXPECT_EQ(Framebuffer(), (GLuint)BoundFramebuffer()) << "the back buffer is the framebuffer bound when the device was made";
        // The recorder was reset but the starting count was not, so this covers both switches: one
        // to the colour and depth pair, one to the back buffer.
        EXPECT_EQ(2, device->GetFrameStats().frame.reserved - switches);
        EXPECT_EQ(device->GetBackBufferColorSurface().object, device->GetActiveRenderColorSurface(0).object);
        Target(color, depth);
        EXPECT_EQ(color, device->GetActiveRenderColorSurface(0).object);
        EXPECT_EQ(depth, device->GetActiveRenderDepthSurface().object);
        EXPECT_EQ(nullptr, device->GetActiveRenderColorSurface(1).object);
    }

    TEST_F(RenderTargetsGLES30Test, FramebuffersSharingADepthGoWithIt)
    {
        RenderSurfaceGLES30* a = Color(8, 1, kTexDim2D, 0);
        RenderSurfaceGLES30* b = Color(8, 1, kTexDim2D, 0);
        // Made directly and not through Depth, because the test needs the handle itself and Depth
        // returns only the surface.
        surfaces.push_back(device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, kDepthFormat24, 0));
        // A reference into the vector, valid only while nothing is added to it. No further surface
        // may be created in this test while it is in use.
        RenderSurfaceHandle& depth = surfaces.back();
        RenderSurfaceGLES30* d = RenderSurfaceGLES30::FromHandle(depth.object);
        Target(a, d);
        Target(b, d);
        Target(a, nullptr);
        // One framebuffer for each distinct combination: a with the depth, b with the depth, and a
        // alone. The back buffer adds none to the count.
        EXPECT_EQ(3u, device->GetFramebufferCache().FramebufferCount());
        GLCallRecorder recorder;
        device->DestroyRenderSurface(depth);
        EXPECT_EQ(nullptr, depth.object);
        // Only the two framebuffers that hold the depth are deleted with it. The one made of a
        // alone survives and stays current.
        EXPECT_EQ(2, recorder.Count("glDeleteFramebuffers"));
        EXPECT_EQ(1, recorder.Count("glDeleteRenderbuffers"));
        EXPECT_EQ(1u, device->GetFramebufferCache().FramebufferCount());
        EXPECT_EQ(a, device->GetActiveRenderColorSurface(0).object) << "the current target did not hold the depth";

        // Destroying the current target's surface goes back to the back buffer first.
        Target(b, nullptr);
        // This is b, the second surface created. Deleting a bound framebuffer makes GL fall back
        // to name 0, whereas the device's back buffer is the name that Framebuffer() gives, so the
        // device has to bind that one itself.
        device->DestroyRenderSurface(surfaces[1]);
        EXPECT_EQ(Framebuffer(), (GLuint)BoundFramebuffer());
        EXPECT_EQ(device->GetBackBufferColorSurface().object, device->GetActiveRenderColorSurface(0).object);
    }

    TEST_F(RenderTargetsGLES30Test, DiscardsAreFoldedIntoTheNextBind)
    {
        RenderSurfaceGLES30* a = Color(8, 1, kTexDim2D, 0);
        RenderSurfaceGLES30* depth = Depth(8, 1, kDepthFormat24);
        RenderSurfaceGLES30* b = Color(8, 1, kTexDim2D, 0);
        // Makes b current so that a is attached to nothing bound. GL can invalidate only
        // attachments of a bound framebuffer, so the discard of a has to wait.
        Target(b, nullptr);
        RenderSurfaceHandle handle(a);
        device->DiscardContents(handle);
        EXPECT_TRUE(gRenderTexturesCallsGLES30.invalidations.empty()) << "not attached: nothing yet";
        Target(a, depth);
        // Only the colour was marked, so the depth bound along with it is not invalidated.
        ASSERT_EQ(1u, gRenderTexturesCallsGLES30.invalidations.size());
        EXPECT_EQ(std::vector<GLenum>{ GL_COLOR_ATTACHMENT0 }, gRenderTexturesCallsGLES30.invalidations[0]);
        // Leaves and comes back to show that the bind used up the mark. A mark left in place would
        // throw away contents drawn since.
        Target(b, nullptr);
        Target(a, depth);
        EXPECT_EQ(1u, gRenderTexturesCallsGLES30.invalidations.size()) << "once";

        // On the current target at once: colour, then the depth with its stencil.
        device->DiscardContents(handle);
        ASSERT_EQ(2u, gRenderTexturesCallsGLES30.invalidations.size());
        EXPECT_EQ(std::vector<GLenum>{ GL_COLOR_ATTACHMENT0 }, gRenderTexturesCallsGLES30.invalidations[1]);
        RenderSurfaceHandle depthHandle(depth);
        device->DiscardContents(depthHandle);
        ASSERT_EQ(3u, gRenderTexturesCallsGLES30.invalidations.size());
        // A discard on the current target names the combined attachment, while the pending one
        // below lists depth and stencil separately. Both cover the same storage, but a check must
        // expect the right form for its path.
        EXPECT_EQ(std::vector<GLenum>{ GL_DEPTH_STENCIL_ATTACHMENT }, gRenderTexturesCallsGLES30.invalidations[2]);

        // A pending depth goes with its stencil at the bind.
        Target(b, nullptr);
        device->DiscardContents(depthHandle);
        Target(a, depth);
        ASSERT_EQ(4u, gRenderTexturesCallsGLES30.invalidations.size());
        EXPECT_EQ((std::vector<GLenum>{ GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT }), gRenderTexturesCallsGLES30.invalidations[3]);
        // An empty handle is accepted and reaches GL with nothing, so the count stays at 4.
        RenderSurfaceHandle none;
        device->DiscardContents(none);
        EXPECT_EQ(4u, gRenderTexturesCallsGLES30.invalidations.size());
    }

    TEST_F(RenderTargetsGLES30Test, AnIncompleteFramebufferIsReportedAndKept)
    {
        // Four colour samples against one depth sample: attachments with different sample counts
        // make a framebuffer incomplete.
        RenderSurfaceGLES30* color = Color(8, 4, kTexDim2D, 0);
        RenderSurfaceGLES30* depth = Depth(8, 1, kDepthFormat24, 0, true);
        LogEntryCapture log;
        Target(color, depth);
        EXPECT_EQ(1, log.Count("Framebuffer is not complete: unknown error")) << log.Describe();
        Target(color, depth);
        // The size counts entries of any text, so the second Target must neither check again nor
        // log anything else.
        EXPECT_EQ(1u, log.Size()) << "the record is kept and used";
        EXPECT_EQ(color, device->GetActiveRenderColorSurface(0).object);
    }

    TEST_F(RenderTargetsGLES30Test, AfterContextLossTheCacheDeletesNothing)
    {
        // The surfaces in this test are made without a texture, so that they are render buffers
        // that can be deleted after the device.
        RenderSurfaceGLES30* msaa = Color(8, 4, kTexDim2D, 0, 0, false);
        RenderSurfaceGLES30* depth = Depth(8, 1, kDepthFormat24);
        Target(msaa, nullptr);
        Target(Color(8, 1, kTexDim2D, 0, 0, false), depth);
        std::vector<uint8_t> pixels(8 * 8 * 4);
        Target(msaa, nullptr);
        // Reading a multisampled target needs a single-sampled copy, so the cache now holds
        // temporary objects besides the framebuffers of the targets.
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, 8, 8, pixels.data())) << "makes a temporary resolve buffer";
        // The render buffers outlive the device here: they hold no device.
        std::vector<RenderSurfaceGLES30*> kept;
        for (RenderSurfaceHandle& handle : surfaces)
            kept.push_back(RenderSurfaceGLES30::FromHandle(handle.object));
        // Without this the tear-down would try to destroy the surfaces through a device that is
        // gone by then.
        surfaces.clear();
        // Has to come before the device is deleted. The GL names died with the context, and
        // deleting them afterwards could hit objects of a new context that were given the same
        // numbers.
        device->HandleContextLoss();
        {
            GLCallRecorder recorder;
            // The global pointer is cleared before the object goes, so nothing can reach a device
            // that is being destroyed through it.
            SetGfxDevice(nullptr);
            DUROZ_DELETE(device, kMemGfxDevice);
            device = nullptr;
            EXPECT_EQ(0, recorder.Count("glDeleteFramebuffers"));
            EXPECT_EQ(0, recorder.Count("glDeleteRenderbuffers"));
        }
        // No device is left to destroy these, so the test frees them itself, with the memory label
        // that was used for the device.
        for (RenderSurfaceGLES30* rs : kept)
            DUROZ_DELETE(rs, kMemGfxDevice);
    }

    TEST_F(RenderTargetsGLES30Test, EachColourFormatRendersAndSamples)
    {
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        SamplingQuad quad("sampler2D", "texture(t, uv)");
        ASSERT_TRUE(quad.Linked());
        // Channels each format keeps: formats without blue or green sample them as 0.
        struct Case
        {
            RenderTextureFormat format;
            int channels;
        };
        // Pairs of format number and channel count. Format 12 with 2 channels must read back as
        // 255, 255, 0, 255, and format 14 with 1 channel as 255, 0, 0, 255.
        const Case cases[] = { { 0, 4 }, { 2, 4 }, { 4, 3 }, { 5, 4 }, { 6, 4 }, { 8, 4 }, { 9, 3 }, { 11, 4 },
                               { 12, 2 }, { 13, 2 }, { 14, 1 }, { 15, 1 }, { 16, 1 } };
        int tried = 0;
        for (const Case& c : cases)
        {
            if (!caps.supportsRenderTextureFormat[c.format])
                continue;
            SCOPED_TRACE(testing::Message() << "format " << c.format);
            tried++;
            RenderSurfaceGLES30* rs = Color(8, 1, kTexDim2D, c.format);
            Target(rs, nullptr);
            device->SetViewport(0, 0, 8, 8);
            // White puts 1 in each channel the format stores, so a 0 in green or blue can only
            // come from a channel that is absent. Alpha reads 1 either way, stored or not.
            ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
            SampleOntoBackBuffer(rs, kTexDim2D, quad);
            const uint8_t expected[4] = { 255, (uint8_t)(c.channels >= 2 ? 255 : 0), (uint8_t)(c.channels >= 3 ? 255 : 0), 255 };
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected));
        }
        // Guards against an empty pass: if the capabilities reported no support, the loop would
        // skip each case and check nothing.
        EXPECT_GE(tried, 5);
    }

    TEST_F(RenderTargetsGLES30Test, EachCubeFaceRendersAndSamples)
    {
        RenderSurfaceGLES30* cube = Color(8, 1, kTexDimCUBE, 0);
        // Six different colours, so a face drawn or sampled in place of another shows up. The
        // components are 0 or 1, which 8 bits hold exactly.
        const float colors[6][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, { 1, 0, 1 } };
        for (int face = 0; face < 6; ++face)
        {
            // All six faces are drawn before any is sampled, so that a clear landing on the wrong
            // face is not hidden by a check made too early.
            Target(cube, nullptr, face);
            device->SetViewport(0, 0, 8, 8);
            ClearTo(colors[face][0], colors[face][1], colors[face][2], 1.0f);
        }
        // The axis through the centre of each face, in GL's face order: +X, -X, +Y, -Y, +Z, -Z.
        // The direction is part of the shader text, which is why each face needs its own quad.
        const char* directions[6] = { "vec3(1.0, 0.0, 0.0)", "vec3(-1.0, 0.0, 0.0)", "vec3(0.0, 1.0, 0.0)",
                                      "vec3(0.0, -1.0, 0.0)", "vec3(0.0, 0.0, 1.0)", "vec3(0.0, 0.0, -1.0)" };
        for (int face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(testing::Message() << "face " << face);
            SamplingQuad quad("samplerCube", (std::string("texture(t, ") + directions[face] + ")").c_str());
            ASSERT_TRUE(quad.Linked());
            SampleOntoBackBuffer(cube, kTexDimCUBE, quad);
            const uint8_t expected[4] = { (uint8_t)(colors[face][0] * 255), (uint8_t)(colors[face][1] * 255), (uint8_t)(colors[face][2] * 255),
                                          255 };
            EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, expected));
        }
    }

    TEST_F(RenderTargetsGLES30Test, AShadowMapComparesAgainstItsDepth)
    {
        RenderSurfaceGLES30* color = Color(8, 1, kTexDim2D, 3);
        ASSERT_EQ(kSurfacePlaceholderGLES30, color->kind) << "a shadow-map render texture has no colour storage";
        RenderSurfaceGLES30* shadow = Depth(8, 1, kDepthFormat16, kSurfaceCreateShadowMapGLES30, true);
        Target(color, shadow);
        device->SetViewport(0, 0, 8, 8);
        const float black[4] = { 0, 0, 0, 1 };
        // Only depth is cleared, to 0.5. The colour is a required argument that this flag leaves
        // unused.
        device->Clear(kGfxClearDepth, black, 0.5f, 0);
        // The third coordinate is the reference value, handed in through r. The comparison result
        // fills red, green and blue, and alpha is fixed at 1.
        SamplingQuad quad("sampler2DShadow", "vec3(texture(t, vec3(uv, r))), 1.0");
        ASSERT_TRUE(quad.Linked());
        const uint8_t white[4] = { 255, 255, 255, 255 }, none[4] = { 0, 0, 0, 255 };
        // 0.4 is not greater than the stored 0.5, so the comparison gives 1 and the region is
        // white. With 0.6 it fails and gives 0, which is black with full alpha. Point filtering
        // keeps neighbouring results from being blended into a grey.
        SampleOntoBackBuffer(shadow, kTexDim2D, quad, 0.4f);
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, white));
        SampleOntoBackBuffer(shadow, kTexDim2D, quad, 0.6f);
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, none));
    }

    TEST_F(RenderTargetsGLES30Test, ATargetWithoutColourClearsAndWritesNoColour)
    {
        RenderSurfaceGLES30* depth = Depth(8, 1, kDepthFormat24);
        // Goes to the device directly to cover a null colour array, whereas Target passes an array
        // even when the count is 0.
        device->SetRenderTargets(0, nullptr, RenderSurfaceHandle(depth), 0, kCubeFaceUnknown);
        const float color[4] = { 1, 0, 0, 1 };
        gRenderTexturesCallsGLES30.clears.clear();
        device->Clear(kGfxClearAll, color, 1.0f, 0);
        ASSERT_EQ(1u, gRenderTexturesCallsGLES30.clears.size());
        // All three buffers were requested, but the colour bit must be dropped when the target has
        // no colour.
        EXPECT_EQ((GLbitfield)(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT), gRenderTexturesCallsGLES30.clears[0]);
        GfxBlendState state;
        // A default blend state, applied while no colour is bound, must still leave colour writes
        // off. After the return to the back buffer the same state must turn them on, so the mask
        // depends on the target as well as on the state.
        device->SetBlendState(device->CreateBlendState(state), 0.0f);
        // Starts as all ones, so that a query that writes nothing fails the check below.
        GLboolean mask[4] = { 1, 1, 1, 1 };
        gGL.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);

        // A placeholder colour counts as colour.
        Target(Color(8, 1, kTexDim2D, 0, kSurfaceCreateNoColorGLES30), depth);
        gRenderTexturesCallsGLES30.clears.clear();
        device->Clear(kGfxClearAll, color, 1.0f, 0);
        ASSERT_EQ(1u, gRenderTexturesCallsGLES30.clears.size());
        EXPECT_NE(0u, gRenderTexturesCallsGLES30.clears[0] & GL_COLOR_BUFFER_BIT);
        BackBuffer();
        device->SetBlendState(device->CreateBlendState(state), 0.0f);
        gGL.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    }

    TEST_F(RenderTargetsGLES30Test, ScreenshotsReadOnlyRGBACompatibleTargets)
    {
        // The fill value reveals writes: a refused screenshot must leave the first byte at 0xCD.
        std::vector<uint8_t> pixels(8 * 8 * 4, 0xCD);
        // Format 2 is GL_RGBA16F, as the first test shows, so its pixels do not fit the four bytes
        // each that a screenshot gives.
        if (GetGraphicsCaps().supportsRenderTextureFormat[2])
        {
            Target(Color(8, 1, kTexDim2D, 2), nullptr);
            LogEntryCapture log;
            EXPECT_FALSE(device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
            EXPECT_EQ(1, log.Count("Active FBO is not compatible with screenshots"));
            EXPECT_EQ(0xCD, pixels[0]);
        }
        RenderSurfaceGLES30* msaa = Color(8, 4, kTexDim2D, 0);
        Target(msaa, nullptr);
        device->SetViewport(0, 0, 8, 8);
        ClearTo(0, 1, 0, 1);
        {
            GLCallRecorder recorder;
            // A multisampled framebuffer cannot be read directly, so the first screenshot makes
            // one framebuffer and one render buffer and resolves into them with a single blit.
            ASSERT_TRUE(device->CaptureScreenshot(2, 2, 4, 4, pixels.data()));
            EXPECT_EQ(1, recorder.Count("glGenFramebuffers"));
            EXPECT_EQ(1, recorder.Count("glGenRenderbuffers"));
            EXPECT_EQ(1, recorder.Count("glBlitFramebuffer"));
        }
        // The 4 by 4 region fills the first 64 bytes, with no gaps between rows. Each pixel is
        // packed as red, green, blue, alpha from the top byte down, so opaque green is 0x00FF00FF.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(0x00FF00FFu, (uint32_t)pixels[i * 4] << 24 | pixels[i * 4 + 1] << 16 | pixels[i * 4 + 2] << 8 | pixels[i * 4 + 3]) << i;
        {
            GLCallRecorder recorder;
            // Asks for 8 by 8 after the 4 by 4 before, so the temporary buffer must already have
            // been big enough for the whole target and not only for the first rectangle.
            ASSERT_TRUE(device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
            EXPECT_EQ(0, recorder.Count("glGenFramebuffers")) << "the temporary resolve is reused";
            EXPECT_EQ(0, recorder.Count("glGenRenderbuffers"));
        }
        // A resolve needs different read and draw framebuffers. Equal bindings show that both are
        // back on one framebuffer, so later reads do not come from a temporary one.
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), Integer(GL_READ_FRAMEBUFFER_BINDING)) << "the target is bound again";
    }

    TEST_F(RenderTargetsGLES30Test, ReadbackClipsToTheImage)
    {
        RenderSurfaceGLES30* rs = Color(8, 1, kTexDim2D, 0);
        Target(rs, nullptr);
        device->SetViewport(0, 0, 8, 8);
        ClearTo(0, 0, 1, 1);
        // Exactly sized, so AddressSanitizer sees any write past the image.
        std::vector<uint8_t> image(4 * 4 * 4, 0x11);
        ImageReference ref(4, 4, 16, kTexFormatRGBA32, image.data());
        // Asks for 8 by 8 pixels at offset (2, 2) of a 4 by 4 image. Only x and y of 2 and 3 fit,
        // so 4 pixels are written and the other 12 keep 0x11.
        ASSERT_TRUE(device->ReadbackImage(ref, 0, 0, 8, 8, 2, 2));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const uint8_t* p = &image[(y * 4 + x) * 4];
                const bool written = x >= 2 && y >= 2;
                EXPECT_EQ(written ? 0 : 0x11, p[0]) << x << "," << y;
                EXPECT_EQ(written ? 255 : 0x11, p[2]) << x << "," << y;
            }
        // The same read into three bytes per pixel, where alpha has to be dropped. Byte 2 is the
        // blue of the first pixel and byte 191 the blue of the last, so a wrong stride or pixel
        // size would show at the far end.
        std::vector<uint8_t> whole(8 * 8 * 3, 0);
        ImageReference rgb(8, 8, 24, kTexFormatRGB24, whole.data());
        ASSERT_TRUE(device->ReadbackImage(rgb, 0, 0, 8, 8, 0, 0));
        EXPECT_EQ(255, whole[2]);
        EXPECT_EQ(255, whole.back());
    }

    TEST_F(RenderTargetsGLES30Test, GrabsCopyFromTheBackBufferAndBlitFromTargets)
    {
        gGL.glClearColor(1, 0, 0, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        RenderSurfaceGLES30* grab = Color(8, 1, kTexDim2D, 0);
        {
            GLCallRecorder recorder;
            // Grabs 8 by 8 pixels from (4, 4) of the back buffer, with an empty depth handle. The
            // back buffer is read with a texture copy, while a render target further down is read
            // with a blit.
            device->GrabIntoRenderTexture(RenderSurfaceHandle(grab), RenderSurfaceHandle(), 4, 4, 8, 8);
            EXPECT_EQ(1, recorder.Count("glCopyTexSubImage2D"));
            EXPECT_EQ(0, recorder.Count("glBlitFramebuffer"));
        }
        SamplingQuad quad("sampler2D", "texture(t, uv)");
        SampleOntoBackBuffer(grab, kTexDim2D, quad);
        const uint8_t red[4] = { 255, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, red));

        RenderSurfaceGLES30* source = Color(8, 1, kTexDim2D, 0);
        Target(source, nullptr);
        device->SetViewport(0, 0, 8, 8);
        ClearTo(0, 0, 1, 1);
        {
            GLCallRecorder recorder;
            device->GrabIntoRenderTexture(RenderSurfaceHandle(grab), RenderSurfaceHandle(), 0, 0, 8, 8);
            EXPECT_EQ(1, recorder.Count("glBlitFramebuffer")) << "equal formats at (0, 0): no temporary framebuffer";
            EXPECT_EQ(0, recorder.Count("glCopyTexSubImage2D"));
        }
        // The grab must leave the caller's target current, although blitting needs the destination
        // attached to a framebuffer as well.
        EXPECT_EQ(source, device->GetActiveRenderColorSurface(0).object);
        SampleOntoBackBuffer(grab, kTexDim2D, quad);
        const uint8_t blue[4] = { 0, 0, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, blue));

        LogEntryCapture log;
        GLCallRecorder recorder;
        // A multisampled destination is a render buffer and has no texture to copy into. The call
        // logs and returns without copying. The surface is created after the recorder starts, but
        // its creation adds to neither count.
        device->GrabIntoRenderTexture(RenderSurfaceHandle(Color(8, 4, kTexDim2D, 0)), RenderSurfaceHandle(), 0, 0, 8, 8);
        EXPECT_EQ(1, log.Count("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"));
        EXPECT_EQ(0, recorder.Count("glBlitFramebuffer") + recorder.Count("glCopyTexSubImage2D"));
    }

    TEST_F(RenderTargetsGLES30Test, ResolvesBlitIntoTheDestination)
    {
        RenderSurfaceGLES30* msaa = Color(8, 4, kTexDim2D, 0);
        RenderSurfaceGLES30* resolved = Color(8, 1, kTexDim2D, 0);
        Target(msaa, nullptr);
        device->SetViewport(0, 0, 8, 8);
        ClearTo(1, 0, 1, 1);
        device->ResolveColorSurface(RenderSurfaceHandle(msaa), RenderSurfaceHandle(resolved));
        // The resolve must leave the multisampled source current, so that drawing can go on where
        // it was.
        EXPECT_EQ(msaa, device->GetActiveRenderColorSurface(0).object);
        SamplingQuad quad("sampler2D", "texture(t, uv)");
        SampleOntoBackBuffer(resolved, kTexDim2D, quad);
        const uint8_t magenta[4] = { 255, 0, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, magenta));

        GLCallRecorder recorder;
        // The sampling above left the back buffer current, so the depth would have to come from
        // the display's framebuffer, and nothing is blitted.
        device->ResolveDepthIntoTexture(RenderSurfaceHandle(resolved), RenderSurfaceHandle(Depth(8, 1, kDepthFormat24)));
        EXPECT_EQ(0, recorder.Count("glBlitFramebuffer")) << "the display's framebuffer gives no depth";
    }

    TEST_F(RenderTargetsGLES30Test, TheShellsSurfacesAdoptItsNamesAndNeverDeleteThem)
    {
        // These names are made straight through GL, in place of those a windowing shell would hand
        // over. The test owns them and deletes them itself at the end.
        GLuint renderbuffers[2] = { 0, 0 }, framebuffers[2] = { 0, 0 };
        gGL.glGenRenderbuffers(2, renderbuffers);
        gGL.glGenFramebuffers(2, framebuffers);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 8, 8);
        for (GLuint framebuffer : framebuffers)
        {
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        }
        // Puts the fixture's framebuffer back, so that GL's binding again matches what the device
        // believes after the direct binds above.
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());

        GLCallRecorder recorder;
        RenderSurfaceBase* color = CreateExternalColorSurfaceGLES30(nullptr, 0, renderbuffers[0], 8, 8, true, 1, true);
        RenderSurfaceBase* depth = CreateExternalDepthSurfaceGLES30(nullptr, 0, renderbuffers[1], 8, 8, true, 1, true);
        ASSERT_NE(nullptr, color);
        EXPECT_TRUE(color->backBuffer);
        EXPECT_NE(0, color->textureID);
        EXPECT_EQ(GL_RGBA8, RenderSurfaceGLES30::FromHandle(color)->internalFormat);
        EXPECT_EQ(GL_DEPTH24_STENCIL8, RenderSurfaceGLES30::FromHandle(depth)->internalFormat);
        const FramebufferGLES30* adopted = CreateExternalFramebufferGLES30(color, depth, framebuffers[0]);
        ASSERT_NE(nullptr, adopted);
        EXPECT_EQ(framebuffers[0], adopted->name);
        // Adopting existing names touches only the device's own records. The recorder started
        // after the set-up, so it must have seen no GL call at all.
        EXPECT_EQ(0, recorder.Total()) << recorder.Describe();

        // A known pair given another framebuffer takes it.
        EXPECT_EQ(adopted, CreateExternalFramebufferGLES30(color, depth, framebuffers[1]));
        // The record found before is changed in place, so pointers to it stay good while its GL
        // name moves from framebuffers[0] to framebuffers[1].
        EXPECT_EQ(framebuffers[1], adopted->name);
        SetMainFramebufferGLES30(color, depth);
        EXPECT_EQ((GLint)framebuffers[1], BoundFramebuffer());
        // Moves to another target first, so that binding the shell's surfaces again is a real
        // switch and has to find the adopted framebuffer.
        Target(Color(8, 1, kTexDim2D, 0), nullptr);
        RenderSurfaceHandle colors[1] = { RenderSurfaceHandle(color) };
        device->SetRenderTargets(1, colors, RenderSurfaceHandle(depth), 0, kCubeFaceUnknown);
        EXPECT_EQ((GLint)framebuffers[1], BoundFramebuffer()) << "the shell's surfaces stand for the back buffer";

        // Updated in place, with the framebuffers made of it gone.
        recorder.Reset();
        EXPECT_EQ(color, CreateExternalColorSurfaceGLES30(color, 0, renderbuffers[0], 8, 8, false, 1, true));
        // The renderbuffer's storage is still GL_RGBA8 from the set-up. The surface's format
        // follows the flag that is now false and is not queried from GL.
        EXPECT_EQ(GL_RGB565, RenderSurfaceGLES30::FromHandle(color)->internalFormat);
        EXPECT_EQ(Framebuffer(), (GLuint)BoundFramebuffer()) << "the display's framebuffer left with the surface";
        // The update dropped the framebuffer record of this pair, so it has to be adopted again
        // before it can become the main one.
        CreateExternalFramebufferGLES30(color, depth, framebuffers[0]);
        SetMainFramebufferGLES30(color, depth);
        EXPECT_EQ((GLint)framebuffers[0], BoundFramebuffer());

        DestroyExternalColorSurfaceGLES30(color);
        DestroyExternalDepthSurfaceGLES30(depth);
        DestroyExternalColorSurfaceGLES30(nullptr);
        EXPECT_EQ(0, recorder.Count("glDeleteRenderbuffers") + recorder.Count("glDeleteFramebuffers")) << recorder.Describe();
        EXPECT_EQ(Framebuffer(), (GLuint)BoundFramebuffer());
        EXPECT_EQ(1u, device->GetFramebufferCache().FramebufferCount()) << "only the render texture's own framebuffer is left";
        // GL reports a name as a framebuffer only once it has been bound and until it is deleted.
        // Both were bound in the set-up, so true here means that neither was deleted.
        for (GLuint framebuffer : framebuffers)
            EXPECT_TRUE(gGL.glIsFramebuffer(framebuffer));
        EXPECT_TRUE(gGL.glIsRenderbuffer(renderbuffers[0]));
        gGL.glDeleteFramebuffers(2, framebuffers);
        gGL.glDeleteRenderbuffers(2, renderbuffers);

        // A surface that makes its own renderbuffer deletes it.
        RenderSurfaceBase* own = CreateExternalColorSurfaceGLES30(nullptr, 0, 0, 8, 8, true, 4, true);
        // The name is read now because the surface is gone after the destroy call below.
        const GLuint name = static_cast<RenderBufferGLES30*>(RenderSurfaceGLES30::FromHandle(own))->renderbuffer;
        // A name of 0 has to stop the test: glIsRenderbuffer is false for 0, so the last check
        // would pass without proving a deletion.
        ASSERT_NE(0u, name);
        EXPECT_EQ(4, own->samples);
        DestroyExternalColorSurfaceGLES30(own);
        EXPECT_FALSE(gGL.glIsRenderbuffer(name));
    }
}
