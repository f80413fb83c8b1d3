/*
 * Tests the display's rendering surfaces on a real GL ES 3 context: how multisampled frames are
 * resolved, which attachments are invalidated, and whether a clear by the engine's device reaches
 * the presented frame. The fixture builds the main display from scratch for each test, with shell
 * hooks in place of the application. The tests then recreate the surface with various sample
 * counts and target sizes, draw with plain clears, and read back pixels or GL state. GL bindings
 * and hooks are shared state, so helpers that bind a framebuffer leave it bound for the code after
 * them.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Platform/Graphics/GLLayer.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    // Invalidations recorded with the framebuffer bound to their target, in place of GL's own
    // (so that a check may still read what was invalidated).
    struct Invalidation
    {
        GLenum target;
        GLint framebuffer;
        GLsizei count;
    };
    std::vector<Invalidation> gInvalidations;
    // Has the signature of the GL call so that it can replace the entry in gGL. It records the
    // count of attachments but not which they are.
    void GL_APIENTRY RecordInvalidation(GLenum target, GLsizei count, const GLenum*)
    {
        GLint bound = 0;
        // In GL ES 3, GL_FRAMEBUFFER as an invalidation target means the draw framebuffer, so
        // anything but the read target is looked up through the draw binding.
        gGL.glGetIntegerv(target == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER_BINDING : GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        gInvalidations.push_back(Invalidation{ target, bound, count });
    }
    // The scaling step draws into the system framebuffer, binding it for reading as well.
    GLuint gScalingFramebuffer = 0;
    // The hook receives only a rectangle, so the framebuffer to bind has to come through the
    // global, which must be set before the hook is installed.
    void BindAsTheScalingDraws(const Rectf&) { gGL.glBindFramebuffer(GL_FRAMEBUFFER, gScalingFramebuffer); }

    // The API 3 branches: multisample storage, the resolve by glBlitFramebuffer and the
    // invalidation of attachments. Mesa's GL ES 3.0 offers 4 samples.
    class DisplayGLES30OwnProcess : public GLTestFixture
    {
    protected:
        DisplayGLES30OwnProcess()
            : GLTestFixture(3, true) {}
        void SetUp() override
        {
            // The order matters: the hooks and shell flags must be in place before the display
            // creates its view and context.
            PrepareEnvironment(3, true);
            ResetDisplayShellHooks();
            GetDisplayShellHooks().isGLESApiAllowed = [](int) { return true; };
            // The main display's view is the engine view, as the display shell makes it.
            GetDisplayShellHooks().createMainView = [](float, float) -> View* { return InitDurozView(); };
            ShellState& shell = GetShellState();
            // Starts from default values, so that no capability flag from an earlier test remains;
            // the three needed here are then switched on.
            shell = ShellState();
            shell.hasDiscardFramebuffer = shell.hasMultisample = shell.hasPackedDepthStencil = true;
            Screen::ResetForTesting(32, 32, 1);
            main = DisplayManager::Instance().MainDisplay();
            main->CreateView(true);
            main->CreateContext(nullptr);
            ASSERT_NE(nullptr, main->surface.context);
            // Without this check a context of an older API version would run the tests on other
            // branches than the ones meant.
            ASSERT_EQ(3, main->surface.context->GetAPIVersion());
            ASSERT_TRUE(main->surface.context->MakeCurrent());
            InstallDebugCallback();
        }
        void TearDown() override
        {
            // The callback belongs to the current context, so it is removed while that context
            // still exists. A setup that stopped early may have no context at all.
            if (GLContextEGL::Current() != nullptr)
                gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
            // The display goes first, while the hooks and shell state it was built with are still
            // in place; these are reset afterwards.
            DisplayManager::Release();
            Screen::ResetForTesting(32, 32, 1);
            ResetDisplayShellHooks();
            GetShellState() = ShellState();
            GLContextEGL::ClearCurrent();
        }
        void ClearMultisampleFramebuffer(float r, float g, float b)
        {
            // The binding stays on the multisample framebuffer, so the present step that follows
            // has to bind what it needs by itself.
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, main->surface.msaaFB);
            gGL.glClearColor(r, g, b, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Gives the GL name of the attached object, or 0 when nothing is attached, and leaves the
        // framebuffer bound.
        GLint Attachment(GLuint framebuffer, GLenum attachment)
        {
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            GLint name = 0;
            gGL.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            return name;
        }
        DisplayConnection* main = nullptr;
    };

    TEST_F(DisplayGLES30OwnProcess, MultisampledFramesAreResolvedIntoTheSystemFramebuffer)
    {
        GLint maxSamples = 0;
        gGL.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        ASSERT_GE(maxSamples, 4);
        // Four samples and no render size of its own: with -1 for the sizes, no separate target
        // framebuffer is made.
        RenderingSurfaceParams params = { 4, -1, -1, true, true, false };
        main->RecreateSurface(params);
        // A reference, so it shows the surface as the display changes it, not a copy from this
        // moment.
        const DurozRenderingSurface& s = main->surface;
        EXPECT_EQ(4, s.msaaSamples);
        ASSERT_NE(0u, s.msaaFB);
        EXPECT_EQ(0u, s.targetFB);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColorRB);
        GLint samples = 0;
        // The surface's own msaaSamples is only what the shell noted; this asks GL what the
        // storage really has.
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        EXPECT_EQ(4, samples);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, s.depthRB);
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        EXPECT_EQ(4, samples) << "the depth buffer is multisampled with the colour";
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFB);
        // A framebuffer whose colour and depth buffers differ in sample count is incomplete, which
        // ties this check to the two counts above.
        EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER));

        ClearMultisampleFramebuffer(1, 0, 0);
        main->Present();
        GLLayer* layer = main->surface.layer;
        ASSERT_EQ(1, layer->GetPresentCount());
        uint8_t pixel[4];
        // The middle of the 32 x 32 screen. Red without any green shows that the cleared
        // multisample content arrived there.
        ASSERT_TRUE(layer->GetFramePixel(16, 16, pixel));
        EXPECT_EQ(255, pixel[0]);
        EXPECT_EQ(0, pixel[1]);
    }

    TEST_F(DisplayGLES30OwnProcess, WithATargetTheResolveGoesIntoTheTarget)
    {
        // The target is 16 x 16 on a 32 x 32 screen, so drawing and presenting need separate
        // framebuffers.
        RenderingSurfaceParams params = { 4, 16, 16, true, true, false };
        main->RecreateSurface(params);
        const DurozRenderingSurface& s = main->surface;
        ASSERT_NE(0u, s.msaaFB);
        ASSERT_NE(0u, s.targetFB);
        ClearMultisampleFramebuffer(0, 0, 1);
        // The target is read after the present step: its invalidation is only recorded.
        auto* invalidate = gGL.glInvalidateFramebuffer;
        // The entry is replaced after the surface is made, so the list holds just the calls of the
        // present step, and it is put back before any other GL work.
        gGL.glInvalidateFramebuffer = RecordInvalidation;
        gInvalidations.clear();
        gScalingFramebuffer = s.systemFB;
        GetDisplayShellHooks().setWindowRect = BindAsTheScalingDraws;
        // Runs the preparation alone instead of a whole Present, because the target's content is
        // to be read afterwards.
        PreparePresentRenderingSurface(&main->surface, main->surface.context);
        GetDisplayShellHooks().setWindowRect = nullptr;
        gGL.glInvalidateFramebuffer = invalidate;
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB);
        const uint8_t blue[4] = { 0, 0, 255, 255 };
        EXPECT_TRUE(RegionIs(0, 0, 16, 16, blue));
        // Depth and stencil of the multisample buffer before the resolve; then all of it, the
        // target's and the system buffer's depth and stencil, each on its own framebuffer.
        ASSERT_EQ(4u, gInvalidations.size());
        // The order is part of the check. A call made with the wrong framebuffer bound shows up as
        // a wrong name even if its target and count are right.
        const Invalidation expected[4] = { { GL_READ_FRAMEBUFFER, (GLint)s.msaaFB, 2 },
                                           { GL_READ_FRAMEBUFFER, (GLint)s.msaaFB, 3 },
                                           { GL_FRAMEBUFFER, (GLint)s.targetFB, 3 },
                                           { GL_FRAMEBUFFER, (GLint)s.systemFB, 2 } };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(expected[i].target, gInvalidations[i].target) << i;
            EXPECT_EQ(expected[i].framebuffer, gInvalidations[i].framebuffer) << i;
            EXPECT_EQ(expected[i].count, gInvalidations[i].count) << i;
        }

        // Only the sample count changes: the depth buffer is made again with the colour buffer's
        // count (Mesa rounds 2 up to the 4 it has), so the framebuffer stays complete.
        params.msaaSampleCount = 2;
        main->RecreateSurface(params);
        EXPECT_EQ(2, main->surface.msaaSamples);
        GLint colorSamples = 0, depthSamples = 0;
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, main->surface.msaaColorRB);
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &colorSamples);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, main->surface.depthRB);
        gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &depthSamples);
        // A driver may give more samples than asked for, so the test demands at least 2, and then
        // equal counts for colour and depth.
        EXPECT_GE(colorSamples, 2);
        EXPECT_EQ(colorSamples, depthSamples);
        // The depth buffer may have a new name after the change; the framebuffer must refer to
        // that one and not to its predecessor.
        EXPECT_EQ((GLint)main->surface.depthRB, Attachment(main->surface.msaaFB, GL_DEPTH_ATTACHMENT));
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, main->surface.msaaFB);
        EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    }

    // The engine's device draws into the surfaces the shell hands it, through every framebuffer
    // arrangement the shell makes.
    TEST_F(DisplayGLES30OwnProcess, TheEnginesClearReachesTheLayersFrame)
    {
        GfxDevice* device = nullptr;
        {
            // Keeps what device creation prints out of the test's output; the block ends the
            // capture right after it.
            ConsoleCapture quiet;
            device = CreateGfxDeviceGLES30();
        }
        // The device is current before the first surface is recreated and stays so until the loop
        // is done.
        SetGfxDevice(device);
        struct Case
        {
            RenderingSurfaceParams params;
            float color[4];
            uint8_t expected[4];
        };
        // Goes from a plain surface to a multisampled one with a target and back, so leftovers of
        // the middle arrangement would show in the last case. The colours differ, so a frame kept
        // from the previous case cannot pass.
        const Case cases[] = {
            { { 0, -1, -1, true, true, false }, { 1, 0, 0, 1 }, { 255, 0, 0, 255 } },
            { { 4, 16, 16, true, true, false }, { 0, 1, 0, 1 }, { 0, 255, 0, 255 } },
            { { 0, -1, -1, true, true, false }, { 0, 0, 1, 1 }, { 0, 0, 255, 255 } },
        };
        GLLayer* layer = nullptr;
        int presents = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "samples " << c.params.msaaSampleCount << ", target " << c.params.renderW);
            main->RecreateSurface(c.params);
            const DurozRenderingSurface& s = main->surface;
            ASSERT_NE(nullptr, s.durozColorBuffer);
            ASSERT_NE(nullptr, s.durozDepthBuffer);
            SetDurozRenderBuffersCurrent(&main->surface);
            // Drawing goes to the first that exists of multisample, target and system framebuffer:
            // the system one in the first and last case, the multisample one in the second.
            const GLuint drawn = s.msaaFB != 0 ? s.msaaFB : (s.targetFB != 0 ? s.targetFB : s.systemFB);
            EXPECT_EQ((GLint)drawn, [] { GLint b = 0; gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());
            // The viewport follows the render size, 16 x 16 in the second case, and not the size
            // of the screen.
            device->SetViewport(0, 0, (int)s.targetW, (int)s.targetH);
            device->Clear(kGfxClearAll, c.color, 1.0f, 0);
            main->Present();
            layer = main->surface.layer;
            // The layer's count carries on when the surface is recreated, so the cases expect 1, 2
            // and 3. A second present within one case would fail here.
            ASSERT_EQ(++presents, layer->GetPresentCount());
            uint8_t pixel[4];
            ASSERT_TRUE(layer->GetFramePixel(16, 16, pixel));
            // The tolerance of 2 allows for rounding on the way through the buffers.
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(c.expected[ch], pixel[ch], 2) << ch;
            // A point near a corner. In the second case it would miss the colour if the 16 x 16
            // target were copied without being scaled up to the screen.
            ASSERT_TRUE(layer->GetFramePixel(1, 30, pixel));
            EXPECT_NEAR(c.expected[1], pixel[1], 2) << "the whole frame";
        }
        // The device is withdrawn before it is deleted, so the global never points to freed
        // memory.
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
    }
}
