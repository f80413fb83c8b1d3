/*
 * Runs the application's start-up on a 32x32 test screen with a real GL ES device and checks which
 * frames reach the main display's layer, which API version is chosen and what makes the main
 * surface be rebuilt. The base fixture resets the global tables, installs the display hooks, stubs
 * the engine and then creates the controller; derived fixtures add settings objects. Tests compare
 * gFrames, the frames run, with the layer's present count, the frames shown, so a withheld frame
 * appears as a difference. Because the state is global, each fixture's TearDown has to undo its
 * SetUp.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <png.h>
#include <string>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShell.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/AppShell.h"
#include "Classes/DurozAppController.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Graphics/GLLayer.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/Main/PlayerLoop.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Support/FakeApp.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/EngineObjectsOfCase.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Counts frames when they are run, whether or not the shell then shows them.
    int gFrames = 0;

    // A frame as the player loop makes one: the device clears the back buffer green, ends the
    // frame, and the loop presents it through the device and the shell.
    void GreenFrame()
    {
        gFrames++;
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
        device.Clear(kGfxClearAll, green, 1.0f, 0);
        device.EndFrame();
        // Ends in PresentShellFrame through the shell frame calls, so ShellShowsFrame decides here
        // whether the layer's present count rises.
        PresentFrame();
    }

    // The application's start-up with the display code in place of the views and the real
    // GL ES 2.0 device on the main display's context; the rest of the engine is stubbed.
    class DisplayStartUpTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            GLTestFixture::PrepareEnvironment(2);
            gFrames = 0;
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.screenWidth = 32;
            profile.screenHeight = 32;
            SetDeviceProfileForTesting(profile);
            Screen::ResetForTesting(32, 32, 1);
            // The reset comes before InstallDisplayShellHooks, which adds createMainView to the
            // cleared table. In the other order the main display would lose its engine view.
            ResetDisplayShellHooks();
            GetShellState() = ShellState();
            GetShellHooks() = ShellHooks{};
            InstallDisplayShellHooks();
            ShellEngineHooks& engine = GetShellEngineHooks();
            // Entries are positional. The two that matter to the tests are the real
            // InitializeGfxDevice and GreenFrame as the frame to run; the others report success or
            // a running player, or do nothing.
            engine = ShellEngineHooks{ [](const core::string&) { return true; },
                                       [](const core::string&, const core::string&) { return true; },
                                       &InitializeGfxDevice,
                                       [] { return true; },
                                       [] {},
                                       &GreenFrame,
                                       [] { return false; },
                                       [](bool, bool) { return true; },
                                       [] {},
                                       [] { return (int)kPlayerRunning; },
                                       [](int) {},
                                       [] {} };
            SystemFolders::SetRootForTesting("/nonexistent-duroz-root");
            Bundle::SetInfoForTesting("{}");
            // Created last, when the hooks, the profile and the bundle it may consult are in
            // place. FakeApp is built on the controller and so must be destroyed before it.
            m_Controller.reset(new DurozAppController());
            m_App.reset(new FakeApp(*m_Controller));
        }
        void TearDown() override
        {
            m_App.reset();
            m_Controller.reset();
            // Runs what is still queued on the main loop until RunOnce returns false, so work left
            // by this test does not run in the next one.
            while (RunLoop::Main().RunOnce(0.0))
            {
            }
            ResetShellEngineHooks();
            GetShellHooks() = ShellHooks{};
            GetShellState() = ShellState();
            // InstallDisplayShellHooks fills this entry only when it is null, so it is cleared
            // here for the next SetUp to set it again.
            GetCameraHooks().getWindowRect = nullptr;
            GetShellFrameCalls().presentFrame = nullptr;
            SetGfxDeviceCreator(nullptr);
            // The shared null device must not be deleted. For a real device the pointer is taken
            // first and the global cleared before the delete, so GetGfxDevice does not hand out a
            // dying object. This comes before DisplayManager::Release because the device works on
            // the main display's context.
            if (&GetGfxDevice() != &GetNullGfxDevice())
            {
                GfxDevice* device = &GetGfxDevice();
                SetGfxDevice(nullptr);
                DUROZ_DELETE(device, kMemGfxDevice);
            }
            DisplayManager::Release();
            ReleaseScreenManager();
            ResetDisplayShellHooks();
            Screen::ResetForTesting(32, 32, 1);
            ResetDeviceInfoForTesting();
            Bundle::SetInfoForTesting(nullptr);
            SystemFolders::ResetForTesting();
            GraphicsContext::SetCurrent(nullptr);
        }
        // Takes the application through launch, activation and one turn, with its console output
        // captured. After it the main display has a surface, the first frames have run, and
        // gFrames is 2.
        void Start()
        {
            ConsoleCapture quiet;
            m_App->Launch();
            m_App->Activate();
            m_App->Turn();
        }
        // Dereferences the main display without a check, so it is for use after Start.
        GLLayer* MainLayer() { return DisplayManager::Instance().MainDisplay()->surface.layer; }

        std::unique_ptr<DurozAppController> m_Controller;
        std::unique_ptr<FakeApp> m_App;
    };

    TEST_F(DisplayStartUpTest, OnlyTheFramesAfterShowGameUIArePresented)
    {
        Start();
        // Guards the rest of the test: with the null device still in place the pixel checks would
        // say nothing about GL.
        ASSERT_NE(&GetNullGfxDevice(), &GetGfxDevice());
        EXPECT_EQ(2, GetMainDisplayContextAPI());
        ASSERT_NE(nullptr, MainLayer());
        EXPECT_EQ(2, gFrames) << "showGameUI's frame and the first repaint";
        EXPECT_EQ(1, MainLayer()->GetPresentCount()) << "showGameUI's first frame is not presented";
        uint8_t pixel[4];
        // The layer's pixel, not the device's back buffer, is read, so green here shows that the
        // frame went the whole way to the screen.
        ASSERT_TRUE(MainLayer()->GetFramePixel(5, 5, pixel));
        EXPECT_EQ(0, pixel[0]);
        EXPECT_EQ(255, pixel[1]);
        // A reference, not a copy: after the rebuild further down the same name shows the new
        // 16x16 values.
        const DurozRenderingSurface& surface = DisplayManager::Instance().MainDisplay()->surface;
        EXPECT_EQ(32u, surface.targetW);
        EXPECT_TRUE(surface.allowScreenshot);
        EXPECT_EQ(32, GetScreenManager().GetWidth()) << "the rendering size reaches the screen manager";
        EXPECT_EQ(32.0f, GetCameraRegistry().GetWindowRect().width);

        // Every display-link frame is presented.
        m_Controller->RepaintDisplayLink();
        m_Controller->RepaintDisplayLink();
        // One present from Start plus the two repaints.
        EXPECT_EQ(3, MainLayer()->GetPresentCount());

        // A lower rendering resolution rebuilds the surface in the next repaint; the frame run
        // for the new surface is not presented, the repaint's own frame is.
        RequestRenderingResolution(16, 16);
        // Four frames have run by now: two in Start and two repaints. The next repaint adds two,
        // yet the present count goes only from 3 to 4, because the frame run for the new surface
        // is withheld.
        const int framesBefore = gFrames;
        {
            ConsoleCapture quiet;
            m_Controller->RepaintDisplayLink();
        }
        EXPECT_EQ(framesBefore + 2, gFrames);
        EXPECT_EQ(16u, surface.targetW);
        // A 16x16 rendering on a 32x32 layer needs a framebuffer of its own, which is scaled up at
        // the present.
        EXPECT_NE(0u, surface.targetFB);
        EXPECT_EQ(4, MainLayer()->GetPresentCount());
        ASSERT_EQ(32, MainLayer()->GetFrameWidth()) << "the screen keeps its size";
        // Point 30, 30 lies outside 16x16, so it is green only if the small target was stretched
        // over the whole layer.
        ASSERT_TRUE(MainLayer()->GetFramePixel(30, 30, pixel));
        EXPECT_EQ(255, pixel[1]) << "the target is drawn over the whole screen";
    }

    TEST_F(DisplayStartUpTest, NoFrameIsPresentedWhileTheApplicationIsResigned)
    {
        // Counts are compared relative to this point, so the test does not depend on how many
        // frames Start presents.
        Start();
        const int shown = MainLayer()->GetPresentCount();
        m_App->Resign();
        EXPECT_EQ(shown + 2, MainLayer()->GetPresentCount()) << "the resign's paused frame and its repaint are shown";

        // The frame a surface recreation or a rotation runs while resigned.
        const int frames = gFrames;
        // Runs a frame directly while didResignActive is set. The frame count rises by one but
        // PresentShellFrame returns early, so the present count stays at shown + 2.
        RunPausedFrame();
        EXPECT_EQ(frames + 1, gFrames);
        EXPECT_EQ(shown + 2, MainLayer()->GetPresentCount());

        // Activation and the repaint together add one present, taking the count from shown + 2 to
        // shown + 3.
        m_App->Activate();
        m_Controller->RepaintDisplayLink();
        EXPECT_EQ(shown + 3, MainLayer()->GetPresentCount()) << "the display link's frames are shown again";
    }

    TEST_F(DisplayStartUpTest, AScreenshotAskedForIsWrittenAtTheNextPresent)
    {
        const std::string documents = MakeTemporaryFolder("startup-shot");
        ASSERT_FALSE(documents.empty());
        Start();
        // Redirects the documents folder before the screenshot is queued, so that the file lands
        // in the temporary folder and not in a real one.
        SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, documents.c_str());
        QueueScreenshot("frame.png", 0);
        m_Controller->RepaintDisplayLink();
        // The request is taken up during the present, but the file is finished by the writer
        // afterwards; the wait below is needed before the file is opened.
        EXPECT_FALSE(IsScreenshotPending());
        WaitForScreenshotWriter();
        png_image image = {};
        // libpng refuses a png_image whose version field was not set by the caller.
        image.version = PNG_IMAGE_VERSION;
        const std::string path = documents + "/frame.png";
        ASSERT_NE(0, png_image_begin_read_from_file(&image, path.c_str()));
        EXPECT_EQ(32u, image.width) << "the camera window: the rendering size";
        EXPECT_EQ(32u, image.height);
        // Only the header is read. Since png_image_finish_read is not called, the reader's state
        // has to be freed here.
        png_image_free(&image);
        RemoveTemporaryFolder(documents);
    }

    // Which device the main display gets, by system version and targetGlesGraphics.
    class DeviceChoiceGLES30OwnProcess : public DisplayStartUpTest
    {
    protected:
        void SetUp() override
        {
            // Has to come before the base SetUp, which makes its own PrepareEnvironment(2) call;
            // the tests below still expect API 3 contexts after both.
            GLTestFixture::PrepareEnvironment(3, true);
            DisplayStartUpTest::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            m_Settings = static_cast<PlayerSettings*>(CreateObjectFromClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // Makes the settings current as the player's manager, so the target written by StartOn
            // is the one the API choice reads at launch.
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        }
        void TearDown() override
        {
            // The base goes first, so the controller and the device are torn down while the
            // settings are still registered. The pointer is then cleared before DestroyMade
            // deletes the object behind it.
            DisplayStartUpTest::TearDown();
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            m_Objects.DestroyMade();
        }
        // The console text of the start-up.
        std::string StartOn(const char* systemVersion, int targetGlesGraphics)
        {
            // Starts again from the machine's profile, which replaces the one set in SetUp, so the
            // 32x32 screen size has to be repeated.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.screenWidth = 32;
            profile.screenHeight = 32;
            profile.systemVersion = systemVersion;
            SetDeviceProfileForTesting(profile);
            // The version flags are computed from the profile, so this must follow the profile
            // change and precede the launch; otherwise the choice would use the old system
            // version.
            ComputeShellVersionFlags();
            m_Settings->targetGlesGraphics = targetGlesGraphics;
            ConsoleCapture console;
            m_App->Launch();
            m_App->Activate();
            m_App->Turn();
            return console.Text();
        }

        PlayerSettings* m_Settings = nullptr;
        EngineObjectsOfCase m_Objects;
    };

    TEST_F(DeviceChoiceGLES30OwnProcess, BeforeSystemVersion7OnlyAPI2IsTried)
    {
        // The automatic target, -1, would allow API 3 on a newer system; on 6.1 the version alone
        // rules it out.
        const std::string console = StartOn("6.1", -1);
        EXPECT_EQ(2, GetMainDisplayContextAPI());
        EXPECT_EQ(kGfxRendererOpenGLES20Mobile, GetGfxDevice().GetRenderer()) << console;
    }

    TEST_F(DeviceChoiceGLES30OwnProcess, From7AutomaticTargetGetsTheGLES30Device)
    {
        const std::string console = StartOn("7.0", -1);
        EXPECT_EQ(3, GetMainDisplayContextAPI());
        EXPECT_EQ(kGfxRendererOpenGLES30, GetGfxDevice().GetRenderer()) << console;
        EXPECT_NE(std::string::npos, console.find("Creating OpenGL ES 3.0 graphics device\n")) << console;
        // A search for absent text also passes when the wording differs, so this string has to
        // follow the logged message exactly.
        EXPECT_EQ(std::string::npos, console.find("gfx device intialization failed")) << console;
    }

    TEST_F(DeviceChoiceGLES30OwnProcess, From7Target2GetsTheGLES30Device)
    {
        // An explicit target of 2 gives the same result as the automatic one.
        const std::string console = StartOn("7.1", 2);
        EXPECT_EQ(3, GetMainDisplayContextAPI());
        EXPECT_EQ(kGfxRendererOpenGLES30, GetGfxDevice().GetRenderer()) << console;
    }

    TEST_F(DeviceChoiceGLES30OwnProcess, Target1KeepsAPI2On7)
    {
        // The system would allow API 3 here, so the API 2 context comes from the target setting
        // alone.
        const std::string console = StartOn("7.0", 1);
        EXPECT_EQ(2, GetMainDisplayContextAPI());
        EXPECT_EQ(kGfxRendererOpenGLES20Mobile, GetGfxDevice().GetRenderer()) << console;
    }
}

namespace
{
    // Checks the API rule directly, with only a settings object and a device profile; no
    // application is started.
    class MainDisplayContextAPITest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            settings = Create<PlayerSettings>();
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            // The profile is reset before the flags are computed again, so flags from the last
            // tested version do not stay behind for later tests.
            ResetDeviceInfoForTesting();
            ComputeShellVersionFlags();
            ObjectModelTest::TearDown();
        }
        PlayerSettings* settings = nullptr;
    };

    // API 2 always; API 3 from system version 7.0 unless the target setting asks for 2.0 only.
    TEST_F(MainDisplayContextAPITest, API3IsAllowedFromSystemVersion7WhenTheTargetAsksForIt)
    {
        for (const char* version : { "6.1", "7.0", "8.0" })
        {
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.systemVersion = version;
            SetDeviceProfileForTesting(profile);
            ComputeShellVersionFlags();
            // String comparison is enough because 6.1 is the only version in the list below 7.0.
            const bool from7 = std::string(version) != "6.1";
            for (int target : { -1, 1, 2, 3 })
            {
                settings->targetGlesGraphics = target;
                EXPECT_TRUE(IsGLESApiAllowed(2)) << version << " " << target;
                // Both conditions must hold: 7.0 with target 2 allows API 3, 7.0 with target 1
                // does not, and 6.1 refuses it for all four targets.
                EXPECT_EQ(from7 && target != 1, IsGLESApiAllowed(3)) << version << " " << target;
                EXPECT_FALSE(IsGLESApiAllowed(1)) << version << " " << target;
            }
        }
    }
}

#include "Classes/UI/DurozView.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
    // Filled by the callbacks below, which are plain functions because the hook table takes
    // function pointers without a context argument.
    int gBeforeRecreate = 0;
    int gAfterRecreate = 0;
    int gResolvedFrames = 0;
    void CountBeforeRecreate(RenderingSurfaceParams* params)
    {
        ++gBeforeRecreate;
        EXPECT_NE(nullptr, params);
    }
    void CountAfterRecreate() { ++gAfterRecreate; }
    void CountResolvedFrame() { ++gResolvedFrames; }
    void ReportOtherSize(int& width, int& height)
    {
        // One pixel narrower than the 32x32 screen: the smallest difference that should still
        // count as a changed view size.
        width = 31;
        height = 32;
    }

    class MainSurfaceTriggerTest : public DisplayStartUpTest
    {
    protected:
        void SetUp() override
        {
            DisplayStartUpTest::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            settings = static_cast<PlayerSettings*>(CreateObjectFromClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            quality = static_cast<QualitySettings*>(CreateObjectFromClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // The multisampling case changes level 0, so one level has to exist. It starts at
            // antiAliasing 0 so that multisampling is off until that case turns it on.
            quality->GetLevels().push_back(QualitySetting());
            quality->GetLevels()[0].antiAliasing = 0;
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            gBeforeRecreate = gAfterRecreate = gResolvedFrames = 0;
        }
        void TearDown() override
        {
            DisplayStartUpTest::TearDown();
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            m_Objects.DestroyMade();
        }
        // Recreations the next repaint made.
        int Repaint()
        {
            // Returns the rise of the before counter over one repaint. Comparing the running
            // totals of both counters also catches a recreation that announced its start but not
            // its end.
            const int before = gBeforeRecreate;
            ConsoleCapture quiet;
            m_Controller->RepaintDisplayLink();
            EXPECT_EQ(gBeforeRecreate, gAfterRecreate);
            return gBeforeRecreate - before;
        }
        PlayerSettings* settings = nullptr;
        QualitySettings* quality = nullptr;
        EngineObjectsOfCase m_Objects;
    };

    // Each input of the main surface recreates it once at the next repaint, telling the render
    // delegate before and after; a repaint without a change recreates nothing.
    TEST_F(MainSurfaceTriggerTest, EveryTriggerRecreatesTheMainSurfaceOnce)
    {
        Start();
        DisplayShellHooks& hooks = GetDisplayShellHooks();
        // Set after Start so that the surface made at start-up is not counted and the counters
        // describe repaints only.
        hooks.onBeforeMainDisplaySurfaceRecreate = CountBeforeRecreate;
        hooks.onAfterMainDisplaySurfaceRecreate = CountAfterRecreate;
        hooks.onFrameResolved = CountResolvedFrame;
        DurozView* view = dynamic_cast<DurozView*>(DisplayManager::Instance().MainDisplay()->view);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(0, Repaint()) << "nothing changed yet";
        // The frame callback runs for a presented frame even when no surface was recreated.
        EXPECT_EQ(1, gResolvedFrames) << "the presented frame";

        // Kept so that the undo of the view size case can put the original function back.
        void (*const reported)(int&, int&) = hooks.getReportedSurfaceSize;
        // Each case pairs a change with its undo. The lambdas capture locals by reference, which
        // holds because they run only inside this function. Multisampling needs both the shell's
        // flag and the quality level; the view's mark has an empty undo.
        const struct
        {
            const char* trigger;
            std::function<void()> apply, undo;
        } cases[] = {
            { "32-bit colour setting", [&] { settings->use32BitDisplayBuffer = !settings->use32BitDisplayBuffer; },
              [&] { settings->use32BitDisplayBuffer = !settings->use32BitDisplayBuffer; } },
            { "24-bit depth setting", [&] { settings->use24BitDepthBuffer = !settings->use24BitDepthBuffer; },
              [&] { settings->use24BitDepthBuffer = !settings->use24BitDepthBuffer; } },
            { "requested rendering size", [] { RequestRenderingResolution(16, 16); }, [] { RequestRenderingResolution(32, 32); } },
            { "reported view size", [&] { hooks.getReportedSurfaceSize = ReportOtherSize; }, [&] { hooks.getReportedSurfaceSize = reported; } },
            { "multisampling", [&] { GetShellState().hasMultisample = true; quality->GetLevels()[0].antiAliasing = 4; },
              [&] { quality->GetLevels()[0].antiAliasing = 0; GetShellState().hasMultisample = false; } },
            { "the view's mark", [&] { view->SetNeedsRecreate(); }, [] {} },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.trigger);
            c.apply();
            EXPECT_EQ(1, Repaint());
            // The keyboard is laid out over the rendering size of the new surface.
            EXPECT_EQ((int)DisplayManager::Instance().MainDisplay()->surface.targetW, GetKeyboardHost().targetWidth);
            c.undo();
            // The result is ignored on purpose: undoing a setting brings another recreation, while
            // the view's mark has nothing to undo. The repaint after it must then find no change,
            // which shows that each case starts from rest.
            Repaint();
            EXPECT_EQ(0, Repaint()) << "back to rest";
        }
    }
}

#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Views/GLView.h"

namespace
{
    std::vector<std::string> gAssertions;
    // The text is copied into a std::string, so it stays valid after the handler returns.
    void RecordAssertion(const char* description) { gAssertions.push_back(description); }

    TEST_F(DisplayStartUpTest, AMainViewThatIsNotTheEngineViewIsAnAssertionFailure)
    {
        gAssertions.clear();
        // Replaces the hook that InstallDisplayShellHooks set with one making a plain GLView,
        // which is a View but fails the cast to DurozView.
        GetDisplayShellHooks().createMainView = [](float width, float height) -> View* {
            return DUROZ_NEW(GLView, kMemDefault)(width, height);
        };
        // The recording handler lets the test go on after the failure. It is in place only around
        // the one call, and the previous handler is put back before the check.
        const AssertionHandler previous = SetAssertionHandler(RecordAssertion);
        // Called without Start: this hook initialises the display manager itself when there is
        // none.
        GetShellHooks().createMainDisplayView();
        SetAssertionHandler(previous);
        // Comparing the whole list requires the message to be reported exactly once, with no other
        // assertion beside it.
        EXPECT_EQ(std::vector<std::string>({ "You MUST use DurozView subclass as duroz view" }), gAssertions);
    }
}
