/*
 * Runs the display manager on simulated screens with a GL ES 2.0 context and checks attachments,
 * pixels, present counts and the lists sent to scripts. The base fixture sets up one 32x32 main
 * screen with view, context and device, but leaves the surface to the test, which calls
 * RecreateSurface with the sizes it needs. Display lists and platform events are caught in
 * namespace-level vectors that SetUp empties. A derived fixture adds a script domain for calling
 * the managed Display class. Tests that change global hooks beyond those TearDown resets put them
 * back themselves.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShell.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/PlatformEvents.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Graphics/GLLayer.h"
#include "Platform/Views/Screen.h"
#include "Platform/Views/Window.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    std::vector<std::vector<const void*>> gDisplayLists;
    std::vector<std::string> gFiredEvents;
    // Stands in for the camera's window rectangle. The shell hooks read and write it, so a test
    // can see whether Present left it as it was.
    Rectf gWindowRect;

    // Copies the handles, because they come from a temporary array in UpdateDisplayListForScripts.
    void RecordDisplayList(const void* const* handles, int count)
    {
        gDisplayLists.emplace_back(handles, handles + count);
    }

    void RecordEvent(const char* className, const char* methodName)
    {
        gFiredEvents.push_back(std::string(className) + "." + methodName);
    }

    // The main display is a 32x32 screen with its view and GL ES 2.0 context; the device is made
    // on that context, as the shell makes it.
    class DisplayTest : public GLTestFixture
    {
    protected:
        // The hooks and the screen size are set before the manager is first used, because it
        // registers the screens as it is constructed and CreateView asks the createMainView hook.
        // Construction sends no display list, so gDisplayLists is still empty when a test starts.
        void SetUp() override
        {
            PrepareEnvironment(2);
            ResetDisplayShellHooks();
            GetShellState() = ShellState();
            gDisplayLists.clear();
            gFiredEvents.clear();
            SetDisplayListInvokerForTesting(&RecordDisplayList);
            SetPlatformEventInvokerForTesting(&RecordEvent);
            DisplayShellHooks& hooks = GetDisplayShellHooks();
            hooks.isGLESApiAllowed = [](int api) { return api == 2; };
            hooks.getWindowRect = [](Rectf& rect) { rect = gWindowRect; };
            hooks.setWindowRect = [](const Rectf& rect) { gWindowRect = rect; };
            // The main display's view is the engine view, as the display shell makes it.
            hooks.createMainView = [](float, float) -> View* { return InitDurozView(); };
            gWindowRect = Rectf(0, 0, 32, 32);
            Screen::ResetForTesting(32, 32, 1);
            main = DisplayManager::Instance().MainDisplay();
            ASSERT_NE(nullptr, main);
            main->CreateView(true);
            // Made directly instead of through RecreateSurface, so that a context is current for
            // the extension queries and the device while no framebuffer has been built yet.
            main->CreateContext(nullptr);
            ASSERT_NE(nullptr, main->surface.context);
            ASSERT_TRUE(main->surface.context->MakeCurrent());
            InstallDebugCallback();

            m_SavedCaps = GetGraphicsCaps();
            // The extensions are asked of this context, not taken from answers remembered from an
            // earlier test.
            ResetGLExtensionCache();
            ShellState& shell = GetShellState();
            shell.hasDiscardFramebuffer = HasGLExtension("GL_EXT_discard_framebuffer");
            shell.hasMultisample = HasGLExtension("GL_APPLE_framebuffer_multisample");
            shell.hasPackedDepthStencil = HasGLExtension("GL_OES_packed_depth_stencil");
            shell.gfxInited = true;
            InstallDisplayBindingHooks();
            {
                ConsoleCapture quiet;
                device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
            }
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
        }
        // The programs and the device go while the context still exists, since releasing the
        // manager destroys it. The null checks cover a SetUp that stopped at a failed assertion.
        void TearDown() override
        {
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            if (device != nullptr)
                DUROZ_DELETE(device, kMemGfxDevice);
            GetGraphicsCaps() = m_SavedCaps;
            ResetGLExtensionCache();
            if (GLContextEGL::Current() != nullptr)
                gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
            // Released before the screens are reset, because the connections hold pointers to
            // them.
            DisplayManager::Release();
            Screen::ResetForTesting(32, 32, 1);
            SetDisplayListInvokerForTesting(nullptr);
            SetPlatformEventInvokerForTesting(nullptr);
            ResetDisplayShellHooks();
            GetShellState() = ShellState();
            GetDisplayBindingHooks() = DisplayBindingHooks{};
            GLContextEGL::ClearCurrent();
        }

        // The braces fill the struct by position, so samples comes first there although it is the
        // last argument here. The texture cache is off in these tests.
        static RenderingSurfaceParams Params(int renderW, int renderH, bool use32bitColor = true, bool use24bitDepth = true, int samples = 0)
        {
            RenderingSurfaceParams params = { samples, renderW, renderH, use32bitColor, use24bitDepth, false };
            return params;
        }
        // Returns the name of the attached object, or 0 when there is none. The framebuffer stays
        // bound afterwards, so callers that need another one must bind it.
        GLint Attachment(GLuint framebuffer, GLenum attachment)
        {
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            GLint type = GL_NONE;
            gGL.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            // With nothing attached, GL ES 2.0 treats a query for the name as an error, so the
            // type is asked first.
            if (type == GL_NONE)
                return 0;
            GLint name = 0;
            gGL.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            return name;
        }
        // The framebuffer the engine renders into.
        GLuint EngineFramebuffer(const DurozRenderingSurface& s) const
        {
            // The same order of choice as in RecreateSurface, so the tests look for the depth
            // buffer where it was attached.
            return s.msaaFB != 0 ? s.msaaFB : s.targetFB != 0 ? s.targetFB
                                                              : s.systemFB;
        }
        // Through the device: cleared, a near red quad, then a far green one behind it.
        void DrawDepthTestedPair(int width, int height)
        {
            SetDurozRenderBuffersCurrent(&main->surface);
            device->SetViewport(0, 0, width, height);
            // With identity matrices Quad's vertices are clip coordinates, so a quad from -1 to 1
            // fills the viewport.
            device->SetProjectionMatrix(Matrix4x4f::identity);
            device->SetViewMatrix(Matrix4x4f::identity);
            device->SetWorldMatrix(Matrix4x4f::identity);
            device->SetBlendState(device->CreateBlendState(GfxBlendState()), 0.0f);
            GfxRasterState raster;
            raster.cullMode = kCullOff;
            device->SetRasterState(device->CreateRasterState(raster));
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearAll, black, 1.0f, 0);
            device->SetDepthState(device->CreateDepthState(GfxDepthState(true, 4)));
            // On GL's default depth range z -0.5 becomes depth 0.25 and 0.5 becomes 0.75, so the
            // green quad fails against the red one. With no depth buffer attached the depth test
            // would pass and the result would be green.
            Quad(-0.5f, 1, 0, 0);
            Quad(0.5f, 0, 1, 0);
        }
        void Quad(float z, float r, float g, float b)
        {
            device->ImmediateBegin(kPrimitiveQuads);
            device->ImmediateColor(r, g, b, 1);
            const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
            for (int i = 0; i < 4; ++i)
                device->ImmediateVertex(qx[i], qy[i], z);
            device->ImmediateEnd();
        }

        // Owned by the manager, so it is gone after DisplayManager::Release.
        DisplayConnection* main = nullptr;
        GfxDeviceGLES20* device = nullptr;
        GraphicsCapabilities m_SavedCaps;
    };

    TEST_F(DisplayTest, RenderingSizeChoosesBetweenTheSystemFramebufferAndATarget)
    {
        struct Case
        {
            int renderW, renderH;
            bool target;
            unsigned targetW, targetH;
        } cases[] = {
            { 32, 32, false, 32, 32 },
            { -1, -1, false, 32, 32 },
            { 0, 0, false, 32, 32 },
            { 16, 16, true, 16, 16 },
            { 32, 32, false, 32, 32 }, // and back
        };
        // The cases run in turn on the same surface, so they also test the change from one to the
        // next: 16x16 has to add a target to a surface without one, and the last case has to
        // remove it.
        for (const Case& c : cases)
        {
            main->RecreateSurface(Params(c.renderW, c.renderH));
            const DurozRenderingSurface& s = main->surface;
            EXPECT_NE(0u, s.systemFB) << c.renderW;
            EXPECT_EQ(32u, s.systemW);
            EXPECT_EQ(c.targetW, s.targetW) << c.renderW;
            EXPECT_EQ(c.targetH, s.targetH) << c.renderW;
            EXPECT_EQ(c.target, s.targetFB != 0) << c.renderW;
            EXPECT_EQ(0u, s.msaaFB);
            EXPECT_EQ(c.target, s.systemColorBuffer != nullptr) << c.renderW;
            EXPECT_EQ(c.target, s.systemDepthBuffer != nullptr) << c.renderW;
            ASSERT_NE(nullptr, s.durozColorBuffer);
            EXPECT_EQ((int)c.targetW, s.durozColorBuffer->width);
            // The depth buffer follows the engine's framebuffer: in the 16x16 case it belongs on
            // targetFB, in the others on systemFB.
            EXPECT_EQ((GLint)s.depthRB, Attachment(EngineFramebuffer(s), GL_DEPTH_ATTACHMENT)) << c.renderW;
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, EngineFramebuffer(s));
            EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.renderW;
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
            EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE, gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.renderW;
        }
    }

    TEST_F(DisplayTest, DepthFormatFollowsTheFlagAndPackedDepthStencil)
    {
        ASSERT_TRUE(GetShellState().hasPackedDepthStencil) << "Mesa's GL ES 2.0 has packed depth-stencil";
        main->RecreateSurface(Params(-1, -1, true, true));
        EXPECT_EQ(0x88F0u, main->surface.depthFormat);
        // A packed buffer serves as stencil as well, so its name has to appear at the stencil
        // point too.
        EXPECT_EQ((GLint)main->surface.depthRB, Attachment(main->surface.systemFB, GL_STENCIL_ATTACHMENT));
        main->RecreateSurface(Params(-1, -1, true, false));
        EXPECT_EQ(0x81A5u, main->surface.depthFormat);
        EXPECT_EQ((GLint)main->surface.depthRB, Attachment(main->surface.systemFB, GL_DEPTH_ATTACHMENT));
        EXPECT_EQ(0, Attachment(main->surface.systemFB, GL_STENCIL_ATTACHMENT));
        // RecreateSurface does not compare this setting. The depth buffer is rebuilt below because
        // the 24-bit flag goes from false back to true, and the new format is then chosen without
        // packed depth-stencil.
        GetShellState().hasPackedDepthStencil = false;
        main->RecreateSurface(Params(-1, -1, true, true));
        EXPECT_EQ(0x81A6u, main->surface.depthFormat);
    }

    TEST_F(DisplayTest, MultisamplingIsStoredAsNoneWithoutTheExtension)
    {
        ASSERT_FALSE(GetShellState().hasMultisample) << "Mesa's GL ES 2.0 has no GL_APPLE_framebuffer_multisample";
        // The 8 is clamped to 4 before it reaches RecreateSurface, which stores 0 because
        // hasMultisample is false.
        main->RecreateSurface(Params(-1, -1, true, true, GetDesiredMSAASampleCount(8)));
        EXPECT_EQ(0, main->surface.msaaSamples);
        EXPECT_EQ(0u, main->surface.msaaFB);
        EXPECT_EQ(4, GetDesiredMSAASampleCount(8)) << "without quality settings the default, clamped to 4";
        EXPECT_EQ(1, GetDesiredMSAASampleCount(1));
        EXPECT_EQ(0, GetDesiredMSAASampleCount(-3));
    }

    // Only the colour flag changes: the system surface and the target are rebuilt, the depth
    // buffer is kept and still attached to the framebuffer the engine renders into.
    TEST_F(DisplayTest, AColourFlagChangeKeepsTheDepthBufferAttached)
    {
        // With -1 the engine renders into the system framebuffer and with 16 into a target, and
        // the depth buffer fares differently in the two cases when the colour format changes.
        const int sizes[2] = { -1, 16 };
        for (int size : sizes)
        {
            main->RecreateSurface(Params(size, size, true, true));
            const unsigned depth = main->surface.depthRB;
            const unsigned system = main->surface.systemFB;
            main->RecreateSurface(Params(size, size, false, true));
            const DurozRenderingSurface& s = main->surface;
            EXPECT_NE(system, s.systemFB) << size;
            EXPECT_EQ((unsigned)GL_RGB565, s.colorFormat);
            ASSERT_NE(0u, s.depthRB) << size;
            // Without a target the depth buffer may be replaced along with the system surface, so
            // its name is not compared. It is enough that there was one before.
            if (size < 0)
                EXPECT_NE(depth, 0u);
            else
                EXPECT_EQ(depth, s.depthRB) << "the target's depth buffer survives";
            EXPECT_EQ((GLint)s.depthRB, Attachment(EngineFramebuffer(s), GL_DEPTH_ATTACHMENT)) << size;

            const int w = (int)s.targetW, h = (int)s.targetH;
            DrawDepthTestedPair(w, h);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, EngineFramebuffer(s));
            const uint8_t red[4] = { 255, 0, 0, 255 };
            // Full red survives the 16-bit format: 255 is stored as 31 of 31 and reads back as
            // 255. Green here would mean that the depth test had no buffer to work with.
            EXPECT_TRUE(RegionIs(0, 0, w, h, red)) << size;
        }
    }

    TEST_F(DisplayTest, PresentBlitsOnlyALowerRenderingSize)
    {
        main->RecreateSurface(Params(-1, -1));
        GLLayer* layer = main->surface.layer;
        ASSERT_NE(nullptr, layer);
        {
            GLCallRecorder recorder;
            main->Present();
            // At full size the engine renders straight into the system framebuffer, so presenting
            // needs no draw call.
            EXPECT_EQ(0, recorder.Count("glDrawArrays") + recorder.Count("glDrawElements")) << recorder.Describe();
        }
        EXPECT_EQ(1, layer->GetPresentCount());

        // A 16x16 target, left half red, right half blue, drawn over the 32x32 screen.
        main->RecreateSurface(Params(16, 16));
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, main->surface.targetFB);
        gGL.glClearColor(1, 0, 0, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        // glClear obeys the scissor box, so the second clear turns columns 8 to 15 blue and leaves
        // 0 to 7 red.
        gGL.glEnable(GL_SCISSOR_TEST);
        gGL.glScissor(8, 0, 8, 16);
        gGL.glClearColor(0, 0, 1, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        // Switched off again so that the box cannot clip what Present draws.
        gGL.glDisable(GL_SCISSOR_TEST);
        gWindowRect = Rectf(0, 0, 16, 16);
        {
            GLCallRecorder recorder;
            main->Present();
            EXPECT_EQ(1, recorder.Count("glDrawArrays") + recorder.Count("glDrawElements")) << recorder.Describe();
        }
        EXPECT_EQ(2, layer->GetPresentCount());
        EXPECT_EQ(16, (int)gWindowRect.width) << "the camera window is put back";
        ASSERT_EQ(32, layer->GetFrameWidth());
        for (int y = 0; y < 32; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                // A screen pixel is half a target pixel wide. Pixel 15 has its centre at 7.75 in
                // target pixels, between the red centre at 7.5 and the blue one at 8.5, so linear
                // filtering mixes them, and pixel 16 at 8.25 likewise. Pixel 14 at 7.25 still lies
                // between two red centres.
                if (x >= 15 && x <= 16)
                    continue; // filtered between the halves
                uint8_t pixel[4];
                ASSERT_TRUE(layer->GetFramePixel(x, y, pixel));
                const int expected[4] = { x < 16 ? 255 : 0, 0, x < 16 ? 0 : 255, 255 };
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(expected[c], pixel[c], 2) << x << "," << y << " channel " << c;
            }
        }
    }

    TEST_F(DisplayTest, GLErrorsArePrintedWithFileAndLine)
    {
        // The debug callback is taken off so that it does not react to the deliberate error below.
        gGL.glDebugMessageCallbackKHR(nullptr, nullptr);
        // 0x1234 is no texture target, so GL records an invalid-enum error, whose code is 0x0500.
        gGL.glBindTexture(0x1234, 0);
        ConsoleCapture console;
        CheckGLError("Surface.cpp", 42);
        EXPECT_EQ("OpenGLES error 0x0500 in Surface.cpp:42\n", console.Text());
        // The first check read the error and so cleared it. The captured text accumulates, so it
        // has to be unchanged here.
        CheckGLError("Surface.cpp", 43);
        EXPECT_EQ("OpenGLES error 0x0500 in Surface.cpp:42\n", console.Text()) << "no error, nothing printed";
        InstallDebugCallback();
    }

    TEST_F(DisplayTest, AnExternalScreenComesAndGoes)
    {
        // The main display renders at half size, so that the later question for its extents can
        // tell the system size from the rendering size.
        main->RecreateSurface(Params(16, 16));
        Screen* external = Screen::Connect(64, 48, 1);
        DisplayManager& manager = DisplayManager::Instance();
        EXPECT_EQ(2, manager.DisplayCount());
        // Connecting has already notified the manager by the time it returns, and this is the
        // first list because constructing the manager sent none.
        ASSERT_EQ(1u, gDisplayLists.size());
        ASSERT_EQ(2u, gDisplayLists[0].size());
        EXPECT_EQ(&Screen::Main(), gDisplayLists[0][0]);
        EXPECT_EQ(external, gDisplayLists[0][1]);
        // The event was just queued when the screen connected, and reaches the recorder here.
        FireQueuedPlatformEvents();
        ASSERT_EQ(1u, gFiredEvents.size());
        EXPECT_EQ("Display.FireDisplaysUpdated", gFiredEvents[0]);

        DisplayConnection* connection = manager.Display(external);
        ASSERT_NE(nullptr, connection);
        EXPECT_EQ(nullptr, connection->view) << "no window before behaviour code asks";
        const DisplayBindingHooks& bindings = GetDisplayBindingHooks();
        ASSERT_NE(nullptr, bindings.getSystemExtents);
        int width = 0, height = 0;
        // This first question for the extents builds the external display's view, window and
        // surface.
        ASSERT_TRUE(bindings.getSystemExtents(external, width, height));
        EXPECT_EQ(64, width);
        EXPECT_EQ(48, height);
        ASSERT_NE(nullptr, connection->window);
        EXPECT_FALSE(connection->window->IsHidden());
        EXPECT_EQ(0, connection->surface.msaaSamples);
        // The surface was asked for with a size of -1, which became the screen's own 64, so there
        // is no separate target.
        EXPECT_EQ(64u, connection->surface.targetW);
        EXPECT_EQ(0u, connection->surface.targetFB);
        EXPECT_EQ(main->surface.context, GLContextEGL::Current()) << "the main context is current again";

        // The main display answers its system size under a lower rendering resolution.
        ASSERT_TRUE(bindings.getSystemExtents(&Screen::Main(), width, height));
        EXPECT_EQ(32, width);
        void* color = nullptr;
        void* depth = nullptr;
        ASSERT_TRUE(bindings.getRenderingBuffers(external, color, depth));
        EXPECT_EQ(connection->surface.durozColorBuffer, color);
        EXPECT_FALSE(bindings.getSystemExtents((void*)0x10, width, height)) << "an unknown handle";

        manager.PresentAllButMain();
        EXPECT_EQ(1, connection->surface.layer->GetPresentCount());
        EXPECT_EQ(0, main->surface.layer->GetPresentCount());

        // A secondary display's request is applied after its next present.
        bindings.setRenderingResolution(external, 32, 24);
        EXPECT_EQ(64u, connection->surface.targetW);
        connection->Present();
        EXPECT_EQ(32u, connection->surface.targetW);
        // 32x24 is smaller than the 64x48 screen, so applying the request also brings in a
        // separate target.
        EXPECT_NE(0u, connection->surface.targetFB);

        Screen::Disconnect(external);
        EXPECT_EQ(1, manager.DisplayCount());
        ASSERT_EQ(2u, gDisplayLists.size());
        // The second list holds the main screen alone.
        EXPECT_EQ(1u, gDisplayLists[1].size());
    }

    TEST_F(DisplayTest, CamerasCountTheConnectedDisplaysAndTheirSizes)
    {
        InstallCameraDisplayHooks();
        const CameraDisplayHooks& cameras = GetCameraDisplayHooks();
        ASSERT_NE(nullptr, cameras.getDisplayCount);
        ASSERT_NE(nullptr, cameras.getDisplaySize);
        EXPECT_EQ(1, cameras.getDisplayCount());
        Screen* external = Screen::Connect(64, 48, 1);
        EXPECT_EQ(2, cameras.getDisplayCount());
        int width = 0, height = 0;
        EXPECT_FALSE(cameras.getDisplaySize(1, width, height)) << "no surface before behaviour code asks";
        // Connecting raised the count at once, but a size needs a surface, which is built here.
        EnsureDisplaySurface(DisplayManager::Instance().Display(external));
        ASSERT_TRUE(cameras.getDisplaySize(1, width, height));
        EXPECT_EQ(64, width);
        EXPECT_EQ(48, height);
        EXPECT_FALSE(cameras.getDisplaySize(2, width, height));
        Screen::Disconnect(external);
        EXPECT_EQ(1, cameras.getDisplayCount());
        // TearDown does not reset these hooks, so the test does.
        GetCameraDisplayHooks() = CameraDisplayHooks{};
    }

    TEST_F(DisplayTest, ScreenshotIsTakenFromTheTargetAtTheNextPresent)
    {
        const std::string documents = MakeTemporaryFolder("display-shot");
        ASSERT_FALSE(documents.empty());
        SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, documents.c_str());
        GetCameraHooks().getWindowRect = [](Rectf& rect) { rect = gWindowRect; };

        Screen* external = Screen::Connect(32, 32, 1);
        DisplayConnection* second = DisplayManager::Instance().Display(external);
        EnsureDisplaySurface(second);
        // The flag is set by hand on both surfaces, so that the main display alone may serve the
        // request.
        second->surface.allowScreenshot = false;
        main->RecreateSurface(Params(16, 16));
        main->surface.allowScreenshot = true;
        gWindowRect = Rectf(0, 0, 16, 16);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, main->surface.targetFB);
        gGL.glClearColor(0, 1, 0, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);

        QueueScreenshot("shot.png", 0);
        // The secondary display is presented first, to show that the request outlives a present
        // that may not serve it.
        DisplayManager::Instance().PresentAllButMain();
        EXPECT_TRUE(IsScreenshotPending()) << "secondary screens never serve it";
        main->Present();
        EXPECT_FALSE(IsScreenshotPending());
        // The request stops being pending at the present, but the file is written separately, so
        // the test waits before opening it.
        WaitForScreenshotWriter();

        png_image image = {};
        // libpng's simplified API needs the version set and the rest of the struct zero before the
        // first call.
        image.version = PNG_IMAGE_VERSION;
        const std::string path = documents + "/shot.png";
        ASSERT_NE(0, png_image_begin_read_from_file(&image, path.c_str()));
        EXPECT_EQ(16u, image.width);
        EXPECT_EQ(16u, image.height);
        // The format is set before the buffer is sized, because PNG_IMAGE_SIZE depends on it:
        // 16x16 pixels of 4 bytes give 1024.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_NE(0, png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        EXPECT_EQ(0, pixels[0]);
        EXPECT_EQ(255, pixels[1]);

        // TearDown leaves the camera hook and the documents folder alone, so both are put back
        // here.
        GetCameraHooks().getWindowRect = nullptr;
        SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, nullptr);
        RemoveTemporaryFolder(documents);
    }

    TEST_F(DisplayTest, ASecondInitializeIsAnAssertionFailure)
    {
        LogEntryCapture log;
        // SetUp already created the manager through Instance, so even this first explicit call
        // comes too late.
        DisplayManager::Initialize();
        EXPECT_EQ(1, log.Count("[DisplayManager Initialize] called after creating handler"));
        EXPECT_EQ(main, DisplayManager::Instance().MainDisplay()) << "the first manager stays";
    }

    // A screen manager that keeps, with each request, what the console showed when it came.
    class ConsoleOrderScreenManager : public TestScreenManager
    {
    public:
        explicit ConsoleOrderScreenManager(ConsoleCapture& console)
            : m_Console(console) {}
        void RequestResolution(int w, int h, bool full, int rate) override
        {
            // The text is taken before the base class handles the request, so what is printed
            // during or after it is not included.
            printedBefore.push_back(m_Console.Text());
            TestScreenManager::RequestResolution(w, h, full, rate);
        }
        std::vector<std::string> printedBefore;

    private:
        ConsoleCapture& m_Console;
    };

    // Behaviour code's Display on the shell's display manager, in a child domain of its own.
    class DisplayFromBehaviourCodeTest : public DisplayTest
    {
    protected:
        void SetUp() override
        {
            DisplayTest::SetUp();
            // An assertion that fails in the base SetUp returns from that function alone, so the
            // failure has to be checked again here.
            if (HasFatalFailure())
                return;
            HostedRuntime& runtime = StartHostedRuntime();
            if (runtime.mode != kHostedWithAssemblies)
                GTEST_SKIP() << "the runtime of this process was started without assemblies";
            ASSERT_TRUE(runtime.started) << runtime.startUpOutput;
            ASSERT_TRUE(m_Domain.Enter());
            GetDisplayShellHooks().requestRenderingResolution = &RequestRenderingResolution;
        }
        // GoogleTest runs this even when SetUp failed or was skipped, so Leave can come without a
        // matching Enter. The domain is left before the base fixture releases the display manager
        // and its contexts.
        void TearDown() override
        {
            m_Domain.Leave();
            ReleaseScreenManager();
            DisplayTest::TearDown();
        }
        // A null display calls a static method. The method is found by name and argument count,
        // and a managed exception comes back in raised, which marks the test as failed but lets it
        // go on.
        static MonoObject* CallDisplay(MonoObject* display, const char* method, void** arguments, int count)
        {
            MonoClass* klass = mono_class_from_name(TheHostedRuntime().engine, "RivizAdudiv", "Display");
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(klass, method, count), display, arguments, &raised);
            EXPECT_EQ(nullptr, raised) << method;
            return result;
        }
        ScriptingCaseDomain m_Domain;
    };

    TEST_F(DisplayFromBehaviourCodeTest, TheMainScreensResolutionIsPrintedBeforeItIsRequested)
    {
        // The rendering size equals the screen's, so the system and rendering widths compared
        // below have to agree.
        main->RecreateSurface(Params(32, 32));
        ConsoleCapture console;
        ConsoleOrderScreenManager* screen = DUROZ_NEW(ConsoleOrderScreenManager, kMemDefault)(console);
        ReleaseScreenManager();
        InstallScreenManager(screen);

        MonoObject* display = CallDisplay(nullptr, "get_main", nullptr, 0);
        ASSERT_NE(nullptr, display);
        EXPECT_EQ(*(int*)mono_object_unbox(CallDisplay(display, "get_systemWidth", nullptr, 0)),
                  *(int*)mono_object_unbox(CallDisplay(display, "get_renderingWidth", nullptr, 0)));
        int width = 320, height = 480;
        // Mono takes value-type arguments as pointers to the values, and hands an int result back
        // boxed, which is why the widths above are unboxed.
        void* arguments[2] = { &width, &height };
        CallDisplay(display, "SetRenderingResolution", arguments, 2);
        ASSERT_EQ(1u, screen->requests.size());
        // The entries are width, height, full screen as 1 and a rate of -1.
        EXPECT_EQ((std::vector<int>{ 320, 480, 1, -1 }), screen->requests[0]);
        EXPECT_NE(std::string::npos, screen->printedBefore[0].find("Requesting Resolution: 320x480\n")) << screen->printedBefore[0];
    }
}
