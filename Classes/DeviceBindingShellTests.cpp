// Input, sensors, the screen, movies and the activity indicator from behaviour code in a hosted
// scene, over the shell's device layers: touches come from the touch script on a 320 x 480
// main view of a 640 x 960 screen, motion and location from the platform stand-ins.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Classes/DeviceBindingShell.h"
#include "Classes/Duroz/MoviePlayerContext.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/Duroz/WebViewController.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Classes/iPhoneInput.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Input/GameController.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Platform/Location/LocationManager.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Motion/MotionManager.h"
#include "Platform/Views/ViewController.h"
#include "Platform/Views/Window.h"
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Support/DeviceCallsProbe.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MovieTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Runs device calls from script code against the shell's own input layers. Touch, sensor,
    // screen and hook state is global, so SetUp resets what the tests depend on and TearDown hands
    // it back; a test that changes something else has to restore it itself.
    class DeviceBindingShellTest : public ScriptBehaviourTest
    {
    protected:
        DeviceBindingShellTest()
            : script(&UpdateTouchesFromEvent)
        {
            // The view is half the size of the surface set in SetUp, so one view point is two
            // pixels. View y runs down and script y runs up: the point (160, 120) becomes (160 *
            // 2, (480 - 120) * 2) = (320, 720).
            mainView.width = 320.0f;
            mainView.height = 480.0f;
            mainView.contentOrientation = 1;
        }

        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base only ends the base's SetUp, so it has to be
            // checked here before anything is built on the runtime.
            if (IsSkipped() || HasFatalFailure())
                return;
            input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, input);
            settings = Make<PlayerSettings>();
            // With a frequency of 0 the accelerometer is not started, which the gyroscope test
            // checks.
            settings->accelerometerFrequency = 0;
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, Make<BuildSettings>());
            ResetScreenStateForTesting();
            CreateScreenManager();
            UpdateSurfaceSize(640, 960, 1);
            SetMainTouchView(&mainView);
            InitTouchState();
            ResetSensorsForTesting();
            // Saved before the install; the other way round, TearDown would put the shell's hooks
            // back instead of the earlier ones.
            m_SavedHooks = GetDeviceBindingHooks();
            InstallDeviceBindingHooks();
            // Closes an empty frame, so the first touch of a test starts in a fresh one.
            Frame();
        }

        void TearDown() override
        {
            GetDeviceBindingHooks() = m_SavedHooks;
            ShutdownMotionManager();
            SetGyroscopeFeatureEnabled(false);
            // This and the multi-touch switch below go back to on, since tests turn them off.
            SetCompensateSensors(true);
            ResetSensorsForTesting();
            StopDeviceOrientationNotifications();
            SetMultiTouchEnabled(true);
            ResetTouchState();
            UpdateTouchFrame();
            GetGUIEventQueue().Clear();
            SetMainTouchView(nullptr);
            ReleaseScreenManager();
            ResetScreenStateForTesting();
            SetScreenSleepAllowed(true);
            ResetDeviceInfoForTesting();
            // Cleared before the base fixture goes down, so the context does not keep pointing at
            // this test's managers.
            for (int slot : { ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings })
                SetManagerPtrInContext(slot, nullptr);
            ScriptBehaviourTest::TearDown();
        }

        // One player frame's input: the input manager's frame ends, then the touch frame closes.
        void Frame()
        {
            // Touches have to be delivered before this call to belong to the frame. A finger that
            // lifts needs two calls: the first frame still shows it as ended, and the second frees
            // its slot.
            input->EndFrame();
            GetGUIEventQueue().Clear();
            UpdateTouchFrame();
        }

        static void RunMainLoop()
        {
            // Runs passes without waiting until one reports that it handled nothing, so work
            // queued by earlier work is done too.
            while (RunLoop::Main().RunOnce(0.0))
            {
            }
        }

        static void UseProfile(const char* machine, float scale)
        {
            // Starts from the machine's own profile, so that only the model and the scale differ.
            // TearDown resets the device information.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.machine = machine;
            profile.screenScale = scale;
            SetDeviceProfileForTesting(profile);
        }

        // Time moves when a test advances it, which lets a touch's delta time be expected as
        // exactly 0.5.
        FakeClock clock;
        PlatformView mainView;
        TouchScript script;
        InputManager* input = nullptr;
        PlayerSettings* settings = nullptr;
        DeviceBindingHooks m_SavedHooks = {};
    };

    const char* const kOutOfBounds = "!DevorIdezodera: Index out of bounds.";
    // The captured console text is compared whole, so the line break at the end is part of the
    // expectation.
    const char* const kLocationNotEnabled = "Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n";
}

TEST_F(DeviceBindingShellTest, TouchesAreScreenPixelsWithRawViewPointsAndKeepTheirSlots)
{
    EXPECT_EQ("0 false 0", RunDeviceCall("touchesnew")) << "no touches: an empty array, a new one per call";
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("touch|0"));

    PlatformTouch* first = script.Begin(&mainView, 160, 120);
    script.Deliver();
    Frame();
    EXPECT_EQ("1 1", RunDeviceCall("touchcount"));
    // The fields are the finger id, the position in pixels, the raw view point, the delta, the
    // delta time, a count and the phase. The phases met in these tests are 0 began, 1 moved, 2
    // stationary and 3 ended.
    EXPECT_EQ("0 (320, 720) (160, 120) (0, 0) 0 1 0", RunDeviceCall("touch|0")) << "the began frame has no delta";
    // The older form has no raw view point; the rest of the answer is the same.
    EXPECT_EQ("0 (320, 720) (0, 0) 0 1 0", RunDeviceCall("legacytouch|0"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("touch|1"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("touch|-1"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("legacytouch|1"));

    // The point (10, 360) lies at (10 * 2, (480 - 360) * 2) = (20, 240) in pixels.
    PlatformTouch* second = script.Begin(&mainView, 10, 360);
    script.Deliver();
    Frame();
    EXPECT_EQ("2 false 2", RunDeviceCall("touchesnew"));
    script.End(first);
    script.Deliver();
    // The first frame reports the lifted finger as ended, and the second drops it from the count.
    Frame();
    Frame();
    EXPECT_EQ("1 1", RunDeviceCall("touchcount"));
    // The index counts the touches that are present, while the id belongs to the finger: once the
    // first finger is gone, index 0 gives the touch with id 1.
    const std::string kept = RunDeviceCall("touch|0");
    // Only the start of the answer is compared, so the delta time and phase after it are left open
    // here.
    EXPECT_EQ(0u, kept.find("1 (20, 240) (10, 360) (0, 0) ")) << "the second finger keeps slot 1: " << kept;
    const std::string legacy = RunDeviceCall("legacytouches");
    EXPECT_EQ(0u, legacy.find("1 (20, 240) (0, 0) ")) << legacy;
    EXPECT_NE(std::string::npos, legacy.find(" 1 2 true")) << "stationary, the older names alike: " << legacy;
    script.End(second);
    script.Deliver();
    Frame();
    Frame();
    EXPECT_EQ("0 false 0", RunDeviceCall("touchesnew"));
}

TEST_F(DeviceBindingShellTest, ABehavioursUpdateSeesTheFramesTouches)
{
    AddBehaviour(MakeGameObject(), MakeScript("TouchRecorder"));
    // A frame with no touch yet, which makes the first record an empty one.
    RunFrame();
    PlatformTouch* finger = script.Begin(&mainView, 80, 240);
    script.Deliver();
    // The touch frame has to close before the behaviour runs, or its Update would still see the
    // touches of the frame before.
    Frame();
    RunFrame();
    clock.Advance(0.5);
    script.Move(finger, 90, 240);
    script.Deliver();
    Frame();
    RunFrame();
    script.End(finger);
    script.Deliver();
    Frame();
    RunFrame();
    Frame();
    RunFrame();
    // Five frames give five records joined by semicolons, the first and the last empty. In the
    // third, the finger has moved from 80 to 90 points, so the delta is 10 * 2 = 20 pixels over
    // the 0.5 seconds the clock was advanced. The ended touch keeps its last position with a delta
    // of 0.
    EXPECT_EQ(";0 (160, 480) (80, 240) (0, 0) 0 1 0;0 (180, 480) (90, 240) (20, 0) 0.5 1 1;0 (180, 480) (90, 240) (0, 0) 0 1 3;", TakeRecorded());
}

TEST_F(DeviceBindingShellTest, TouchesHoldMouseButtonsAtTheirMeanWhileSimulationIsOn)
{
    // Simulation is on without being asked for, so the first half of the test does not set it.
    EXPECT_EQ("true", RunDeviceCall("simulate"));
    std::vector<PlatformTouch*> fingers;
    const float xs[3] = { 50, 150, 100 };
    for (int held = 1; held <= 3; held++)
    {
        fingers.push_back(script.Begin(&mainView, xs[held - 1], 240));
        script.Deliver();
        Frame();
        // Button n is held while there are more than n touches: with two fingers down, buttons 0
        // and 1 are held and button 2 is not. Only the first word of the answer is compared, hence
        // the length of 4 for "true" and 5 for "false".
        for (int button = 0; button < 3; button++)
            EXPECT_EQ(button < held ? "true" : "false", RunDeviceCall("mousebutton|" + std::to_string(button)).substr(0, button < held ? 4 : 5))
                << held << " touches, button " << button;
    }
    EXPECT_EQ("(200, 480, 0) true", RunDeviceCall("mouse")) << "the mean of (100, 480), (300, 480) and (200, 480)";
    for (PlatformTouch* finger : fingers)
        script.End(finger);
    script.Deliver();
    Frame();
    // The second frame removes the ended touches, after which all three flags of the button are
    // false.
    Frame();
    EXPECT_EQ("false false false", RunDeviceCall("mousebutton|0"));

    EXPECT_EQ("false", RunDeviceCall("simulate|false"));
    PlatformTouch* finger = script.Begin(&mainView, 50, 380);
    script.Deliver();
    Frame();
    EXPECT_EQ("false false false", RunDeviceCall("mousebutton|0")) << "no emulation while off";
    script.End(finger);
    script.Deliver();
    Frame();
    // Leaves simulation on, as the test found it.
    RunDeviceCall("simulate|true");
}

TEST_F(DeviceBindingShellTest, MultiTouchOrientationAndJoystickNamesComeFromTheShell)
{
    EXPECT_EQ("false false", RunDeviceCall("multitouch|false"));
    EXPECT_FALSE(IsMultiTouchEnabled());
    EXPECT_EQ("true true", RunDeviceCall("multitouch|true"));

    SetPlatformDeviceOrientation(3);
    EXPECT_EQ("3 3", RunDeviceCall("orientation"));
    // Put back by hand, as the orientation lives in the platform layer and not in the fixture.
    SetPlatformDeviceOrientation(1);

    GameControllerTesting::InstallFramework();
    // The framework has to be installed before the shell probes for it. With no controller
    // connected the list is then empty, which shows as a count of 0 before the colon.
    ProbeGameControllerFramework();
    EXPECT_EQ("0:", RunDeviceCall("joysticks"));
    GameControllerTesting::Connect(true, true, "Maker");
    EXPECT_EQ("1:[extended,wired] joystick 1 by Maker", RunDeviceCall("joysticks"));
    // Connected controllers are global, so they have to be removed before the next test.
    GameControllerTesting::DisconnectAll();
}

TEST_F(DeviceBindingShellTest, AccelerationEventsAreTheFramesSamples)
{
    EXPECT_EQ("0 0", RunDeviceCall("accelcount"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("accel|0"));
    AddAccelerationEvent(0.5f, 0.25f, -1.0f, 10.0);
    // No frame is closed between the two samples, so both belong to the current one. The interval
    // comes from their times: 10.5 - 10.0 = 0.5.
    AddAccelerationEvent(0.5f, 0.5f, -1.0f, 10.5);
    EXPECT_EQ("2 2", RunDeviceCall("accelcount"));
    EXPECT_EQ("(0.5, 0.25, -1) 0", RunDeviceCall("accel|0")) << "the first sample has no interval";
    EXPECT_EQ("(0.5, 0.5, -1) 0.5", RunDeviceCall("accel|1"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("accel|2"));
    EXPECT_EQ(kOutOfBounds, RunDeviceCall("accel|-1"));
    EXPECT_EQ("(0.5, 0.5, -1) 0.5 0.5", RunDeviceCall("legacyaccel|1"));
    // The plain acceleration is the latest sample, not a mean of the two.
    EXPECT_EQ("(0.5, 0.5, -1) (0.5, 0.5, -1)", RunDeviceCall("acceleration"));
    // The samples are separated by a slash and followed by how many there are.
    EXPECT_EQ("(0.5, 0.25, -1) 0/(0.5, 0.5, -1) 0.5 2", RunDeviceCall("accelevents"));

    EXPECT_EQ("false", RunDeviceCall("compensate|false"));
    EXPECT_FALSE(GetCompensateSensors());
    EXPECT_EQ("true", RunDeviceCall("compensate|true"));
}

TEST_F(DeviceBindingShellTest, TheGyroscopeIsOneObjectAndStartsOnlyWithTheStartUpFeature)
{
    EXPECT_EQ("true 0", RunDeviceCall("gyrosame"));
    // Until a sample arrives the attitude is the identity rotation, with a last component of 1.
    // That differs from a sample without an attitude, which gives four zeros further down.
    EXPECT_EQ("(0, 0, 0) (0, 0, 0) (0, 0, 0) (0, 0, 0) (0, 0, 0, 1)", RunDeviceCall("gyro")) << "before a sample";

    // The first word is the enabled state. It stays false here because switching on does not
    // override the start-up feature, although the motion manager itself is created.
    EXPECT_EQ("false true", RunDeviceCall("gyroenabled|true")) << "the start-up configuration has the gyroscope off";
    MotionManager* manager = MotionManager::Current();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(manager->IsGyroActive());
    EXPECT_FALSE(manager->IsDeviceMotionActive());
    EXPECT_FALSE(manager->IsAccelerometerActive()) << "accelerometer frequency 0";

    // Read back as the float they print.
    EXPECT_EQ(0.016666668f, std::stof(RunDeviceCall("gyrointerval|0")));
    // The interval is held between a sixtieth of a second and one second: 0 reads back as
    // 0.016666668, 5 as 1, and 0.1 is kept.
    EXPECT_EQ(1.0f, std::stof(RunDeviceCall("gyrointerval|5")));
    EXPECT_EQ(0.1f, std::stof(RunDeviceCall("gyrointerval|0.1")));

    // The feature has to be on before the gyroscope is enabled. TearDown turns it off again for
    // the tests that follow.
    SetGyroscopeFeatureEnabled(true);
    EXPECT_EQ("true true", RunDeviceCall("gyroenabled|true"));
    EXPECT_TRUE(manager->IsGyroActive());
    // Device motion without an attitude: all four components 0.
    DeviceMotionData motion = {};
    motion.gravity = MotionVector{ 0, 0, -1 };
    // The two rotation rates are given different values to show where each comes from: the raw
    // rate is read from the gyroscope data, the unbiased one from device motion.
    motion.rotationRate = MotionVector{ 7, 8, 9 };
    manager->SetDeviceMotion(motion);
    manager->SetGyroData(MotionVector{ -1, 0.5, 2 });
    // Takes the manager's data over into the values that scripts read.
    SampleGyroscope();
    EXPECT_EQ("(-1, 0.5, 2) (7, 8, 9) (0, 0, -1) (0, 0, 0) (0, 0, 0, 0)", RunDeviceCall("gyro"));
    EXPECT_EQ("false true", RunDeviceCall("gyroenabled|false"));
    EXPECT_FALSE(manager->IsGyroActive());
    // Switching the gyroscope off ends device motion as well.
    EXPECT_FALSE(manager->IsDeviceMotionActive());
}

TEST_F(DeviceBindingShellTest, LocationStartsWithItsDefaultsAndFollowsTheManager)
{
    {
        ConsoleCapture console;
        // Reading the data while the service is stopped still answers, with zeros, and logs the
        // warning. The console is checked before the next call, so the text is from this read
        // alone.
        EXPECT_EQ("0 0 0 0 0 0", RunDeviceCall("lastdata"));
        EXPECT_EQ(kLocationNotEnabled, console.Text());
        EXPECT_EQ("0 0 0 0 0 0", RunDeviceCall("lastlocation"));
    }
    // The numbers are the service status through the newer and older names. In this test 0 is
    // stopped, 1 is initializing, 2 is running and 3 is failed.
    EXPECT_EQ("0 0 true true", RunDeviceCall("locationstatus"));

    RunDeviceCall("locationstart");
    LocationManager* manager = LocationManager::Current();
    ASSERT_NE(nullptr, manager);
    // A start without arguments uses 10 for both the accuracy and the distance filter.
    EXPECT_DOUBLE_EQ(10.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(10.0, manager->distanceFilter);
    EXPECT_EQ("1 1 true true", RunDeviceCall("locationstatus"));

    RunDeviceCall("locationstop");
    EXPECT_EQ("1 1 true true", RunDeviceCall("locationstatus")) << "a stop while initializing does nothing";
    EXPECT_TRUE(manager->IsUpdatingLocation());

    ASSERT_TRUE(manager->DeliverLocation(LocationFix{ 1.7e9, 35.5, 139.25, 40, 5, 8 }));
    // The main loop has to run before the status is read, so that the delivered fix has reached
    // the shell.
    RunMainLoop();
    EXPECT_EQ("2 2 true true", RunDeviceCall("locationstatus")) << "the first fix";
    {
        ConsoleCapture console;
        // The fields keep the order of the fix: time, latitude, longitude, altitude, horizontal
        // and vertical accuracy.
        EXPECT_EQ("1700000000 35.5 139.25 40 5 8", RunDeviceCall("lastdata"));
        EXPECT_EQ("", console.Text());
    }
    RunDeviceCall("locationstop");
    EXPECT_EQ("0 0 true true", RunDeviceCall("locationstatus"));

    // A single argument sets the accuracy, and the distance filter falls back to 10.
    RunDeviceCall("locationstart|5");
    EXPECT_DOUBLE_EQ(5.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(10.0, manager->distanceFilter);
    manager->DeliverFailure(1);
    RunMainLoop();
    EXPECT_EQ("3 3 true true", RunDeviceCall("locationstatus"));

    ResetSensorsForTesting();
    RunDeviceCall("locationstart|25|3");
    EXPECT_DOUBLE_EQ(25.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(3.0, manager->distanceFilter);
    // No fix has arrived since the start, so a stop would be ignored at this point; the reset is
    // what ends the run and lets the next start apply its own values.
    ResetSensorsForTesting();
    RunDeviceCall("settingsstart");
    EXPECT_DOUBLE_EQ(10.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(10.0, manager->distanceFilter);
    RunDeviceCall("settingsstop");
    ResetSensorsForTesting();
    RunDeviceCall("settingsstart|7");
    EXPECT_DOUBLE_EQ(7.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(10.0, manager->distanceFilter);
}

TEST_F(DeviceBindingShellTest, TheCompassTurnsOffOnlyWhileRunningAndHasNoAccuracy)
{
    EXPECT_EQ("false 0 0 0 (0, 0, 0) 0", RunDeviceCall("compass"));
    RunDeviceCall("compass|true");
    LocationManager* manager = LocationManager::Current();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsUpdatingHeading());
    // The heading service has been asked to start, but counts as initializing until a first
    // heading comes in.
    EXPECT_EQ(1, GetHeadingStatus());
    RunDeviceCall("compass|false");
    EXPECT_TRUE(manager->IsUpdatingHeading()) << "not yet running: the switch does nothing";

    ASSERT_TRUE(manager->DeliverHeading(HeadingFix{ 10, 20, 1, 0, 0, 1.7e9 }));
    RunMainLoop();
    // The fix gives 10 as the magnetic and 20 as the true heading. The 0 after them is the
    // accuracy, and the vector is the raw reading.
    EXPECT_EQ("true 10 20 0 (1, 0, 0) 1700000000", RunDeviceCall("compass"));
    // Switching off clears the enabled flag but leaves the last heading readable.
    EXPECT_EQ("false 10 20 0 (1, 0, 0) 1700000000", RunDeviceCall("compass|false"));
    EXPECT_FALSE(manager->IsUpdatingHeading());
}

TEST_F(DeviceBindingShellTest, TheScreenAnswersForTheDevice)
{
    UseProfile("iPhone4,1", 1.0f);
    EXPECT_EQ("0", RunDeviceCall("resolutions"));
    EXPECT_EQ("640x960@60", RunDeviceCall("currentresolution"));
    EXPECT_EQ("640x960 160", RunDeviceCall("screensize"));

    RunDeviceCall("screenorientation|3");
    EXPECT_EQ(3, GetScreenManager().GetRequestedOrientation());
    RunDeviceCall("setresolution|320|480|true|0");
    // The request for 320 x 480 was made with a landscape orientation, so the sides are swapped to
    // 480 x 320.
    int width = 0, height = 0;
    GetRequestedRenderingSize(width, height);
    EXPECT_EQ(480, width) << "turned to fit landscape";
    EXPECT_EQ(320, height);

    // A setting of -2 reads back as a time of 15 with sleep still allowed, while -1 stays -1 and
    // turns sleep off. TearDown allows sleep again.
    EXPECT_EQ("15 true", RunDeviceCall("sleep|-2"));
    EXPECT_EQ("-1 false", RunDeviceCall("sleep|-1"));
    EXPECT_EQ("15", RunDeviceCall("candarken|true"));
    EXPECT_EQ("false true", RunDeviceCall("cursor2|true"));

    // The density depends on both the model and the scale: the iPad2,5 gives 163 at scale 1 and
    // 326 at scale 2. The size in pixels stays the same throughout, as it comes from the surface.
    const struct
    {
        const char* machine;
        float scale;
        const char* dpi;
    } dpis[] = { { "iPhone4,1", 2.0f, "320" }, { "iPad3,1", 1.0f, "130" }, { "iPad2,5", 1.0f, "163" }, { "iPad2,5", 2.0f, "326" } };
    for (const auto& d : dpis)
    {
        UseProfile(d.machine, d.scale);
        EXPECT_EQ(std::string("640x960 ") + d.dpi, RunDeviceCall("screensize")) << d.machine << " at " << d.scale;
    }

    const char* const flags[4] = { "portrait", "upsidedown", "left", "right" };
    // All four directions are turned off first, so that each pass below finds just its own bit
    // set.
    for (const char* flag : flags)
        RunDeviceCall(std::string("autorotate|") + flag + "|false");
    EXPECT_EQ(0, GetScreenManager().GetEnabledOrientations());
    for (int i = 0; i < 4; i++)
    {
        const std::string answer = RunDeviceCall(std::string("autorotate|") + flags[i] + "|true");
        // The bits follow the order of the array: portrait is 1, upside down 2, left 4 and right
        // 8.
        EXPECT_EQ(1 << i, GetScreenManager().GetEnabledOrientations()) << flags[i];
        EXPECT_EQ(std::string(i == 0 ? "true" : "false") + (i == 1 ? " true" : " false") + (i == 2 ? " true" : " false") + (i == 3 ? " true" : " false"), answer);
        RunDeviceCall(std::string("autorotate|") + flags[i] + "|false");
    }
}

TEST_F(DeviceBindingShellTest, TheVerticalOrientationFlagIsRefusedAndChangesNothing)
{
    // Starts in orientation 3 on a landscape surface, so that a switch to portrait would show in
    // the answers.
    UpdateSurfaceSize(960, 640, 3);
    ConsoleCapture console;
    EXPECT_EQ("3 false", RunDeviceCall("vertical|true"));
    EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", console.Text());
    EXPECT_EQ("3 3 false", RunDeviceCall("screenorientation"));
}

TEST_F(DeviceBindingShellTest, TheLoadingIndicatorShowsInTheSettingsStyleOnTheEngineView)
{
    DurozView view(ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f }, 1.0f);
    // The hierarchy gets a plain pointer to a view on the stack, so it has to be cleared before
    // the test returns.
    GetViewHierarchy().durozView = &view;
    EXPECT_EQ("-1", RunDeviceCall("indicatorstyle|-1"));
    RunDeviceCall("indicatorstart");
    EXPECT_EQ(nullptr, ActivityIndicator::Instance()) << "a negative style shows nothing";

    EXPECT_EQ("0", RunDeviceCall("indicatorstyle|0"));
    RunDeviceCall("indicatorstart");
    ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(nullptr, indicator);
    EXPECT_EQ(0, indicator->GetStyle());
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(&view, indicator->GetSuperview());
    RunDeviceCall("indicatorstart");
    EXPECT_EQ(indicator, ActivityIndicator::Instance()) << "one at a time";
    RunDeviceCall("indicatorstop");
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
    GetViewHierarchy().durozView = nullptr;
}

namespace
{
    // Adds what a movie needs: a temporary folder in the role of the app's files, a root view
    // controller and a key window. Keyboard state is reset on both sides, as starting a movie
    // hides an open keyboard.
    class DeviceMovieBindingsTest : public DeviceBindingShellTest
    {
    protected:
        void SetUp() override
        {
            DeviceBindingShellTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Root = MakeTemporaryFolder("moviebindings");
            SystemFolders::SetRootForTesting(m_Root.c_str());
            std::filesystem::create_directories(m_Root + "/App/Data/Raw");
            m_RootController.SetView(&m_RootView);
            ViewController::SetRootViewController(&m_RootController);
            WebViewController::SetKeyWindowForTesting(&m_Window);
            m_Window.SetFrame(ViewRect{ 0, 0, 320, 480 });
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            GetKeyboardHost() = KeyboardHost();
        }
        void TearDown() override
        {
            // The movie is stopped while the window and controller still stand. The global
            // pointers to them are cleared afterwards, before these members are destroyed.
            StopCurrentMovie();
            RunDeviceCall("forget");
            RunMainLoop();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            WebViewController::SetKeyWindowForTesting(nullptr);
            ViewController::SetRootViewController(nullptr);
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Root);
            // Starting a movie pauses the player, and that state is global.
            SetPlayerPauseState(kPlayerRunning);
            DeviceBindingShellTest::TearDown();
        }
        // The play call does not bring up the player at once; a test has to go through this step
        // before it looks at the player or its address.
        void TurnToStart() { TurnToMovieStart(m_RootController); }
        static MoviePlayer* Player() { return PlayingMoviePlayer(); }
        static std::string PlayingURL() { return PlayingMovieURL(); }
        static std::string Background()
        {
            // Reads through the player without a check, so the tests assert first that there is
            // one.
            const float* colour = Player()->GetBackgroundColor();
            return std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]) + " " + std::to_string(colour[3]);
        }

        std::string m_Root;
        // Declared before the controller that points at it: members are destroyed in reverse
        // order, so the view outlives the controller.
        View m_RootView{ ViewRect{ 0, 0, 320, 480 } };
        ViewController m_RootController;
        Window m_Window{ nullptr };
    };
}

TEST_F(DeviceMovieBindingsTest, PathsOpenFromDataRawTheBundleRootOrAsURLs)
{
    EXPECT_EQ("true", RunDeviceCall("movie|"));
    TurnToStart();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying()) << "an empty path plays nothing";

    // Plays one path and returns the address the player was given. It stops the movie again, so
    // the next path starts with nothing playing.
    const auto opened = [this](const std::string& path) {
        EXPECT_EQ("true", RunDeviceCall("movie|" + path + "|0|0|0|1|0|1"));
        TurnToStart();
        const std::string url = PlayingURL();
        StopCurrentMovie();
        return url;
    };
    // A bare name is looked up in Data/Raw, a path with a leading slash starts at the bundle root,
    // and an address with a scheme is passed on as it is.
    EXPECT_EQ("file://" + m_Root + "/App/Data/Raw/a.mp4", opened("a.mp4"));
    EXPECT_EQ("file://" + m_Root + "/App/m/a.mp4", opened("/m/a.mp4"));
    EXPECT_EQ("http://h/a.mp4", opened("http://h/a.mp4"));
}

TEST_F(DeviceMovieBindingsTest, TheColourIsClampedToBytesAndTheDefaultsAreBlackFullControlsAspectFit)
{
    RunDeviceCall("movie|a.mp4|2|-1|0.5|1|0|2");
    TurnToStart();
    ASSERT_NE(nullptr, Player());
    // The components become bytes on the way: 2 is held to 255, -1 to 0, and 0.5 * 255 = 127.5 is
    // rounded to 128. The player gets them divided by 255 again.
    EXPECT_EQ(std::to_string(1.0f) + " " + std::to_string(0.0f) + " " + std::to_string(128.0f / 255.0f) + " " + std::to_string(1.0f), Background());
    EXPECT_EQ(2, Player()->GetScalingMode());
    StopCurrentMovie();

    RunDeviceCall("movie|a.mp4");
    TurnToStart();
    ASSERT_NE(nullptr, Player());
    EXPECT_EQ(std::to_string(0.0f) + " " + std::to_string(0.0f) + " " + std::to_string(0.0f) + " " + std::to_string(1.0f), Background());
    EXPECT_EQ(2, Player()->GetControlStyle()) << "mode 0";
    EXPECT_EQ(1, Player()->GetScalingMode());
    StopCurrentMovie();

    // Only the colour is given here, so the control and scaling modes take their defaults.
    RunDeviceCall("movie|a.mp4|1|1|1|1");
    TurnToStart();
    ASSERT_NE(nullptr, Player());
    EXPECT_EQ(2, Player()->GetControlStyle());
    EXPECT_EQ(1, Player()->GetScalingMode());
    StopCurrentMovie();
}

TEST_F(DeviceMovieBindingsTest, ControlModeTwoStopsOnATouchAndThreeHasNoStop)
{
    RunDeviceCall("movie|a.mp4|0|0|0|1|2|1");
    TurnToStart();
    MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
    ASSERT_NE(nullptr, context);
    // The player shows no controls in this mode; an extra view over the movie catches the touch
    // that ends it.
    EXPECT_EQ(0, Player()->GetControlStyle());
    ASSERT_NE(nullptr, context->GetAuxView());
    context->GetAuxView()->TouchesEnded();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());

    RunDeviceCall("movie|a.mp4|0|0|0|1|3|1");
    TurnToStart();
    // The earlier context ended with its movie, so the current one has to be fetched again.
    context = MoviePlayerContext::CurrentPlayingContext();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(0, Player()->GetControlStyle());
    EXPECT_EQ(nullptr, context->GetAuxView());
    StopCurrentMovie();
}

TEST_F(DeviceMovieBindingsTest, TheKeyboardHidesAndThePlayerPausesFirst)
{
    RunDeviceCall("open|abc");
    // The keyboard opens through the main loop, so it is not active until the loop has run.
    RunMainLoop();
    ASSERT_TRUE(KeyboardIsActive());
    ASSERT_EQ(kPlayerRunning, GetPlayerState());
    RunDeviceCall("movie|a.mp4");
    // Checked before TurnToStart: hiding the keyboard and pausing the player are part of the play
    // call itself. The player runs again once the movie stops.
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    TurnToStart();
    StopCurrentMovie();
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}

TEST_F(DeviceMovieBindingsTest, TheOlderUtilitiesPlayTheSameWay)
{
    // The arguments are in the same order as for the newer call: four colour components, the
    // control mode, then the scaling mode.
    RunDeviceCall("utilsmovie|a.mp4|1|0|0|1|3|2");
    TurnToStart();
    ASSERT_NE(nullptr, Player());
    EXPECT_EQ("file://" + m_Root + "/App/Data/Raw/a.mp4", PlayingURL());
    EXPECT_EQ(0, Player()->GetControlStyle());
    EXPECT_EQ(2, Player()->GetScalingMode());
    EXPECT_EQ(std::to_string(1.0f) + " " + std::to_string(0.0f) + " " + std::to_string(0.0f) + " " + std::to_string(1.0f), Background());
    StopCurrentMovie();

    RunDeviceCall("utilsmovieurl|http://h/b.mp4|0|0|0|1");
    TurnToStart();
    EXPECT_EQ("http://h/b.mp4", PlayingURL());
    StopCurrentMovie();
}
