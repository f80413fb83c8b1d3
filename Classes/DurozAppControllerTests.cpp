// The application controller against a recording engine: the order of the engine calls over
// the application's life, the frame loop's intervals and presents, quit, the start-up failures,
// opened URLs and what the view controllers answer.
#include <gtest/gtest.h>
#include "Platform/AudioKit/AudioKit.h"
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "Classes/AppShell.h"
#include "Classes/iPhoneInput.h"
#include "Classes/DurozAppController.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/PlayerRunOptions.h"
#include "Classes/Duroz/DisplayShell.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/DisplayLink.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Foundation/ProcessExit.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/SystemFontCatalogue.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/FakeApp.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // The list is a function-local static because the stubs are plain functions with nowhere else
    // to keep it. Returning a reference lets a test add its own markers, such as "-- turn",
    // between the recorded calls.
    std::vector<std::string>& Trace()
    {
        static std::vector<std::string> trace;
        return trace;
    }

    // What the recording engine answers and how its next frame behaves. SetUp assigns a fresh one,
    // so a flag set by one test does not reach the next.
    struct EngineStub
    {
        // The player state that StubState reports: 2 once a resign has paused the player, 0 while
        // it runs. StubSetPause writes it, and a test may set it directly.
        int state = 0;
        // Polled through StubQuitRequested. The frame itself raises or withdraws it, by way of the
        // two flags below.
        bool quitRequested = false;
        bool quitInFrame = false;
        bool cancelQuitInFrame = false;
        // The four fail flags each make one start-up step return false. The step is still recorded
        // first, so a failing call appears in the trace.
        bool failScripting = false;
        bool failEngine = false;
        bool failDevice = false;
        bool failGraphics = false;
    };
    EngineStub& Stub()
    {
        static EngineStub stub;
        return stub;
    }

    // Records the folder along with the call, so a trace comparison also checks the path the
    // launch code built.
    bool StubScripting(const core::string& managed)
    {
        Trace().push_back(std::string("scripting ") + managed.c_str());
        return !Stub().failScripting;
    }
    bool StubEngineNoGraphics(const core::string& data, const core::string&)
    {
        Trace().push_back(std::string("engine ") + data.c_str());
        return !Stub().failEngine;
    }
    bool StubDevice()
    {
        Trace().push_back("device");
        return !Stub().failDevice;
    }
    bool StubGraphics()
    {
        Trace().push_back("graphics");
        return !Stub().failGraphics;
    }
    void StubFirstLevel() { Trace().push_back("level 0"); }
    // A frame: behaviour code may ask to quit or cancel it; the device presents at its end.
    void StubLoop()
    {
        Trace().push_back("frame");
        // The request is raised first and withdrawn second, so with both flags set the frame ends
        // with no quit pending. In the other order, a cancelled quit would still end the process.
        if (Stub().quitInFrame)
            Stub().quitRequested = true;
        if (Stub().cancelQuitInFrame)
            Stub().quitRequested = false;
        // Presenting comes last, as the frame's final step, so "present" follows its "frame" in
        // the trace. The pointer is null outside a test, since TearDown clears it.
        if (GetShellFrameCalls().presentFrame != nullptr)
            GetShellFrameCalls().presentFrame();
    }
    bool StubQuitRequested() { return Stub().quitRequested; }
    // Each argument shows in the text only when true: "cleanup full forced" stands for (true,
    // true) and a bare "cleanup" for (false, false).
    bool StubCleanup(bool full, bool forced)
    {
        Trace().push_back(std::string("cleanup") + (full ? " full" : "") + (forced ? " forced" : ""));
        return true;
    }
    void StubProcessCleanup() { Trace().push_back("process cleanup"); }
    int StubState() { return Stub().state; }
    // Stores the state as well as recording it, so the code under test reads back what it set.
    // After "pause 2" the frame loop sees a paused player and stops running frames.
    void StubSetPause(int state)
    {
        Trace().push_back("pause " + std::to_string(state));
        Stub().state = state;
    }
    void StubSync() { Trace().push_back("sync"); }

    // The display code's present, with the main display left out.
    void RecordPresent()
    {
        // A frame drawn while the shell shows nothing leaves a "frame" without a "present". That
        // is how the traces tell the game UI's own frame from the ones that follow it.
        if (ShellShowsFrame())
            Trace().push_back("present");
    }
    // Unlike the real exit this returns, so the caller's path after a requested exit can be
    // observed, such as the false that RunPlayerFrame then gives back.
    void RecordExit(int status) { Trace().push_back("exit " + std::to_string(status)); }
    // Kept apart from Trace so that a recorded assertion does not disturb the order of engine
    // calls being compared.
    std::vector<std::string>& Assertions()
    {
        static std::vector<std::string> assertions;
        return assertions;
    }
    void RecordAssertion(const char* description) { Assertions().push_back(description); }

    // Puts the recording engine in place of the real one and a controller under a fake
    // application. The hooks and the shell state are process-wide, so SetUp gives them known
    // values and TearDown puts the defaults back.
    class AppControllerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Trace().clear();
            Stub() = EngineStub();
            GetShellState() = ShellState();
            GetShellHooks() = ShellHooks{};
            // Goes through RecordPresent so that no real display is needed. StubLoop calls it at
            // the end of each frame.
            GetShellFrameCalls().presentFrame = &RecordPresent;
            ShellEngineHooks& engine = GetShellEngineHooks();
            // The functions are matched to the fields by position. Several share a signature,
            // StubDevice and StubGraphics for one, so two swapped entries would compile and merely
            // record the wrong call.
            engine = ShellEngineHooks{ &StubScripting, &StubEngineNoGraphics, &StubDevice, &StubGraphics,
                                       &StubFirstLevel, &StubLoop, &StubQuitRequested, &StubCleanup,
                                       &StubProcessCleanup, &StubState, &StubSetPause, &StubSync };
            // A fixed root makes the paths in the trace predictable: the engine's data folder
            // becomes /nonexistent-duroz-root/App/Data.
            SystemFolders::SetRootForTesting("/nonexistent-duroz-root");
            // An empty information dictionary, so a key counts as absent until a test supplies
            // one.
            Bundle::SetInfoForTesting("{}");
            KeyboardDelegate::DestroyForTesting();
            // The controller is made before the application, which keeps a reference to it.
            // TearDown releases them the other way round.
            m_Controller.reset(new DurozAppController());
            m_App.reset(new FakeApp(*m_Controller));
        }

        void TearDown() override
        {
            m_App.reset();
            m_Controller.reset();
            // Runs the main loop until it has nothing left to do, so that a task queued by this
            // test does not run inside the next one.
            while (RunLoop::Main().RunOnce(0.0))
            {
            }
            // Tests change the target frame rate, and it outlives the controller. At -1 the next
            // display link is created with an interval of 2.
            SetTargetFrameRate(-1);
            ResetShellEngineHooks();
            ResetDisplayShellHooks();
            GetShellHooks() = ShellHooks{};
            GetShellState() = ShellState();
            GetShellFrameCalls().presentFrame = nullptr;
            SetGfxDeviceCreator(nullptr);
            GetLevelLoadHooks() = LevelLoadHooks{};
            SetAttemptRotationHook(nullptr);
            ReleaseScreenManager();
            KeyboardDelegate::DestroyForTesting();
            Bundle::SetInfoForTesting(nullptr);
            SystemFolders::ResetForTesting();
        }

        // Launch, the first activation and its start on the next turn.
        void Start()
        {
            m_App->Launch();
            m_App->Activate();
            m_App->Turn();
        }

        // The trace from the first entry equal to marker on.
        static std::vector<std::string> TraceFrom(const std::string& marker)
        {
            // Without the marker, find returns the end and the result is empty, so a comparison
            // with an expected tail fails instead of reading past the list.
            auto it = std::find(Trace().begin(), Trace().end(), marker);
            return std::vector<std::string>(it, Trace().end());
        }

        // Drives the display link: Refresh(n) stands for n screen refreshes, so how many frames
        // that gives depends on the link's interval.
        FakeClock m_Clock;
        std::unique_ptr<DurozAppController> m_Controller;
        std::unique_ptr<FakeApp> m_App;
    };
}

TEST_F(AppControllerTest, ALifeFromLaunchToTerminationCallsTheEngineInOrder)
{
    testing::internal::CaptureStdout();
    m_App->Launch();
    m_App->Activate();
    // Two turns of the life have passed, launch and activation, yet the device has not been asked
    // for. Comparing the whole trace also proves that no frame was drawn early.
    EXPECT_EQ(std::vector<std::string>({ "scripting /nonexistent-duroz-root/App/Data/Managed", "engine /nonexistent-duroz-root/App/Data" }),
              Trace())
        << "the graphics start waits for the next run-loop turn";
    // The markers split the trace into phases, so a call that moves from one phase to another
    // fails the comparison even if the overall order of the calls is unchanged.
    Trace().push_back("-- turn");
    m_App->Turn();
    Trace().push_back("-- three refreshes");
    // No target rate is set, so the interval is 2 and three refreshes give a single frame, on the
    // second of them.
    m_Clock.Refresh(3);
    Trace().push_back("-- resign");
    m_App->Resign();
    // At interval 2 these four refreshes would give two frames if the paused state did not hold
    // them back.
    m_Clock.Refresh(4);
    Trace().push_back("-- activate");
    m_App->Activate();
    Trace().push_back("-- terminate");
    m_App->Terminate();
    const std::string out = testing::internal::GetCapturedStdout();

    const std::vector<std::string> expected = {
        "scripting /nonexistent-duroz-root/App/Data/Managed",
        "engine /nonexistent-duroz-root/App/Data",
        "-- turn",
        "device",
        "graphics",
        "level 0",
        "frame", // showGameUI's own frame, not presented
        "frame",
        "present", // the repaint after it
        "-- three refreshes",
        "frame",
        "present", // every second refresh without a target frame rate
        "-- resign",
        "pause 2",
        "sync",
        "frame",
        "present", // one paused frame; nothing more while resigned
        "-- activate",
        "pause 0",
        "sync",
        "-- terminate",
        "cleanup full forced",
        "process cleanup",
    };
    EXPECT_EQ(expected, Trace());
    // The expected log is one unbroken piece of text, so an extra line between these callbacks
    // would fail it as well as a wrong order.
    EXPECT_NE(std::string::npos, out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                                          "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                                          "-> applicationWillTerminate()\n"))
        << out;
}

TEST_F(AppControllerTest, ResigningActiveAfterTheStartStopsThePlayingMovie)
{
    testing::internal::CaptureStdout();
    Start();
    // Installed after the start, so an entry in the trace can come only from the resign that
    // follows.
    GetShellHooks().stopCurrentMovie = [] { Trace().push_back("stop movie"); };
    Trace().push_back("-- resign");
    m_App->Resign();
    testing::internal::GetCapturedStdout();
    // Paused first, the movie stopped before the paused frame is drawn.
    std::vector<std::string> resign = TraceFrom("-- resign");
    // The sync call is dropped because this test is about the pause, the movie and the frame.
    // Where the sync falls is fixed by the whole-life test.
    resign.erase(std::remove(resign.begin(), resign.end(), std::string("sync")), resign.end());
    // Guards the begin() + 4 below, which would be out of range on a shorter trace.
    ASSERT_GE(resign.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{ "-- resign", "pause 2", "stop movie", "frame" }), std::vector<std::string>(resign.begin(), resign.begin() + 4));
}

TEST_F(AppControllerTest, TheLaunchStartsDeviceOrientationNotifications)
{
    // Switched off beforehand, so that finding them on afterwards can be due only to the launch.
    EndGeneratingDeviceOrientationNotifications();
    testing::internal::CaptureStdout();
    m_App->Launch();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsGeneratingDeviceOrientationNotifications());
    EndGeneratingDeviceOrientationNotifications();
}

TEST_F(AppControllerTest, AResignBeforeTheStartPausesNothingAndTheActivationStillStarts)
{
    // There is no turn of the run loop between launch and resign, so the player has not started
    // and there is nothing to pause.
    m_App->Launch();
    m_App->Resign();
    // The resign is remembered even though it paused nothing, and the next activation clears it
    // again.
    EXPECT_TRUE(GetShellState().didResignActive);
    m_App->Activate();
    EXPECT_FALSE(GetShellState().didResignActive);
    m_App->Turn();
    EXPECT_TRUE(GetShellState().playerStarted);
    // Searches for the bare word, so it catches both a "pause 2" from the resign and a "pause 0"
    // from the activation.
    for (const std::string& call : Trace())
        EXPECT_EQ(std::string::npos, call.find("pause")) << call;
    // The start accounts for both: the game UI's unpresented frame and the repaint after it.
    EXPECT_EQ(2, std::count(Trace().begin(), Trace().end(), "frame"));
}

TEST_F(AppControllerTest, FramesRunOnlyWhileThePlayerRunsAndSampleInputFirst)
{
    Start();
    // Compared as a difference, because the start has already run frames and moved the counter on.
    const uint32_t touchFrame = GetTouchFrame();
    // Two refreshes at interval 2 are one frame, so the touch counter rises by exactly one.
    m_Clock.Refresh(2);
    EXPECT_EQ(touchFrame + 1, GetTouchFrame());
    // Set directly, with no resign, so the frame loop has to ask for the state itself instead of
    // relying on the resign callback.
    Stub().state = 2;
    Trace().clear();
    m_Clock.Refresh(2);
    EXPECT_TRUE(Trace().empty()) << "a paused player runs no frame";
    EXPECT_EQ(touchFrame + 1, GetTouchFrame()) << "nor samples input";
}

TEST_F(AppControllerTest, ARequestedOrientationOtherThanTheViewsRotatesItAtTheNextFrame)
{
    // Static so that the captureless lambda below can reach it. It is cleared because it keeps its
    // contents if the test is run again in the same process.
    static std::vector<int> oriented;
    oriented.clear();
    // The view reports orientation 1 throughout, so a request for 1 matches it and a request for 3
    // does not.
    GetShellHooks().getContentOrientation = [] { return 1; };
    GetShellHooks().orientView = [](int orientation) { oriented.push_back(orientation); };
    Start();
    GetScreenManager().RequestOrientation(ScreenManager::kAutoRotation);
    m_Clock.Refresh(2);
    GetScreenManager().RequestOrientation(1);
    m_Clock.Refresh(2);
    EXPECT_TRUE(oriented.empty()) << "auto rotation, or the view's own orientation, forces nothing";
    GetScreenManager().RequestOrientation(3);
    m_Clock.Refresh(2);
    // One frame ran after the request for 3, and the view was asked to turn once, to that
    // orientation.
    EXPECT_EQ(std::vector<int>({ 3 }), oriented);
}

// The positive rates agree with 60 divided by the rate, fraction dropped and never below 1: 15
// gives 4, 25 gives 2 (from 2.4), 45 gives 1 and 90 gives 1 rather than 0. The two functions
// differ only for the rates of 0 and -1.
TEST(DisplayLinkInterval, AtCreationAndWhenTheTargetFrameRateChanges)
{
    const struct
    {
        int rate, atCreation, changed;
    } cases[] = {
        { -1, 2, 1 },
        { 0, 2, 1 },
        { 15, 4, 4 },
        { 20, 3, 3 },
        { 25, 2, 2 },
        { 30, 2, 2 },
        { 45, 1, 1 },
        { 60, 1, 1 },
        { 90, 1, 1 },
        { 120, 1, 1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.atCreation, DisplayLinkIntervalAtCreation(c.rate)) << c.rate;
        EXPECT_EQ(c.changed, DisplayLinkIntervalForRate(c.rate)) << c.rate;
    }
}

TEST_F(AppControllerTest, TheTargetFrameRateSetsTheDisplayLinksInterval)
{
    // Set before the start, so the link takes it at creation: 60 / 20 is 3. The later calls reach
    // an existing link and test the change path.
    SetTargetFrameRate(20);
    Start();
    ASSERT_NE(nullptr, m_Controller->GetDisplayLink());
    EXPECT_EQ(3, m_Controller->GetDisplayLink()->GetFrameInterval());
    SetTargetFrameRate(15);
    EXPECT_EQ(4, m_Controller->GetDisplayLink()->GetFrameInterval());
    // The same 0 would have given 2 at creation. On a running link it means every refresh, so the
    // three refreshes below are three frames.
    SetTargetFrameRate(0);
    EXPECT_EQ(1, m_Controller->GetDisplayLink()->GetFrameInterval());
    Trace().clear();
    m_Clock.Refresh(3);
    EXPECT_EQ(3, std::count(Trace().begin(), Trace().end(), "frame"));
}

TEST_F(AppControllerTest, AQuitInAFrameEndsTheProcessAfterItUnlessTheFrameCancelsIt)
{
    // With both flags set, StubLoop raises the request and withdraws it within the same frame, so
    // the check after the frame finds none. The test calls RunPlayerFrame directly, with no
    // launch.
    Stub().quitInFrame = true;
    Stub().cancelQuitInFrame = true;
    EXPECT_TRUE(RunPlayerFrame());
    EXPECT_EQ(std::vector<std::string>({ "frame", "present" }), Trace());

    Trace().clear();
    Stub().cancelQuitInFrame = false;
    // The recorder stands in for the process exit. Without it the next call would end the test
    // program.
    const ExitHook previous = SetExitHook(&RecordExit);
    EXPECT_FALSE(RunPlayerFrame());
    // Put back before the checks, so the recorder does not stay in place for later tests.
    SetExitHook(previous);
    // The frame that asks to quit is still presented. The clean-up and the exit come only after
    // it.
    EXPECT_EQ(std::vector<std::string>({ "frame", "present", "cleanup full forced", "process cleanup", "exit 0" }), Trace());
}

TEST_F(AppControllerTest, ApplicationQuitExitsWithZeroAfterTheFrame)
{
    // The threadsafe style runs the test program afresh for the child process instead of going on
    // from a bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Stub().quitInFrame = true;
    // No exit hook is set here, so the real exit must happen inside RunPlayerFrame. If it
    // returned, the child would end with 3 and the expected status of 0 would not match.
    EXPECT_EXIT(
        {
            RunPlayerFrame();
            fprintf(stderr, "went on\n");
            exit(3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(AppControllerTest, SigtermRunsWillTerminateAndTheApplicationExitsZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test matches only the child's stderr, so stdout, which carries the callback log, is
    // redirected there first. The signal is raised from a timer, once the loop is running under
    // ApplicationMain. The trace lives in the child's memory, so the child prints it after
    // ApplicationMain returns, and the pattern's end ties the clean-up calls to the last entries.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            RunLoop::Main().AddTimer(
                0.0, [](void*) { raise(SIGTERM); }, nullptr);
            const int status = ApplicationMain(0, nullptr, *m_Controller);
            for (const std::string& call : Trace())
                fprintf(stderr, "[%s]", call.c_str());
            exit(status);
        },
        testing::ExitedWithCode(0), "-> applicationWillTerminate\\(\\)\n.*\\[cleanup full forced\\]\\[process cleanup\\]$");
}

namespace
{
    // The player's command line: these arguments after the program's name.
    bool ParseArguments(const std::vector<const char*>& arguments, PlayerRunOptions& options, std::string& error)
    {
        // The parser expects the program's name first, as main receives it, so { "--frames", "3" }
        // is passed with a count of 3.
        std::vector<const char*> argv = { "duroz-player" };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return ParsePlayerRunOptions((int)argv.size(), argv.data(), options, error);
    }

    // The arguments as a failed check names them.
    std::string Shown(const std::vector<const char*>& arguments)
    {
        // A case without arguments would otherwise leave a failure message with nothing to
        // identify it.
        std::string shown = arguments.empty() ? std::string("(none)") : std::string();
        for (const char* argument : arguments)
            shown += std::string(argument) + " ";
        return shown;
    }

    // The command line's frame count and screenshot file over the recording engine. A frame
    // records the screenshot asked of it, then lets the null device fail the capture, which
    // clears the request.
    class RunOptionsTest : public AppControllerTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first because it assigns the whole set of engine hooks. A playerLoop
            // installed before it would be overwritten.
            AppControllerTest::SetUp();
            ResetPlayerRunForTesting();
            GetShellEngineHooks().playerLoop = [] {
                // Looked at before StubLoop runs, so a captured frame reads "screenshot ..." and
                // then "frame" in the trace. The path has to be read before the capture, which
                // clears the request.
                if (IsScreenshotPending())
                {
                    Trace().push_back(std::string("screenshot ") + GetPendingScreenshotPath().c_str());
                    CaptureScreenshot();
                }
                StubLoop();
            };
        }
        void TearDown() override
        {
            ResetPlayerRunForTesting();
            AppControllerTest::TearDown();
        }
        // Parses the arguments, starts the application and plays up to 20 refreshes. A failed
        // ASSERT here returns from this helper only, not from the test that called it.
        void Run(const std::vector<const char*>& arguments)
        {
            PlayerRunOptions options;
            std::string error;
            ASSERT_TRUE(ParseArguments(arguments, options, error)) << error;
            // Must come before Start, so that the options already hold when the first frames run.
            SetPlayerRunOptions(options);
            testing::internal::CaptureStdout();
            Start();
            // The limit ends a run that has no frame count. At the default interval, 20 refreshes
            // are about ten frames on top of the one presented at the start.
            for (int refresh = 0; refresh < 20 && !m_App->Get().IsTerminated(); ++refresh)
            {
                m_Clock.Refresh(1);
                // Reaching the frame count only schedules the termination. It takes a turn of the
                // run loop to happen, so each refresh is followed by one.
                m_App->Turn();
            }
            m_Output = testing::internal::GetCapturedStdout();
        }
        // What the run printed, kept so a test can look for the application callbacks in it.
        std::string m_Output;
    };
}

TEST_F(RunOptionsTest, AFrameCountEndsTheApplicationAfterItsLastFrameAsSigtermDoes)
{
    Run({ "--frames", "3", "--screenshot", "/tmp/duroz-frame.png" });
    EXPECT_TRUE(m_App->Get().IsTerminated());
    // The game UI's own frame is not counted. The three are the repaint at the start and two
    // frames from the display link.
    EXPECT_EQ(3, GetPresentedPlayerFrames());
    EXPECT_EQ(3, std::count(Trace().begin(), Trace().end(), "present"));
    // TraceFrom starts at the first screenshot. A capture in an earlier frame would therefore make
    // this tail longer than the one expected.
    const std::vector<std::string> tail = TraceFrom("screenshot /tmp/duroz-frame.png");
    EXPECT_EQ(std::vector<std::string>({ "screenshot /tmp/duroz-frame.png", "frame", "present", "cleanup full forced", "process cleanup" }), tail)
        << "only the last frame is captured, and the termination follows it";
    EXPECT_NE(std::string::npos, m_Output.find("-> applicationWillTerminate()")) << m_Output;
}

TEST_F(RunOptionsTest, WithoutAFrameCountEveryFrameReplacesTheScreenshotAndTheWindowsCloseEndsTheRun)
{
    Run({ "--screenshot", "frame.png", "--window" });
    EXPECT_FALSE(m_App->Get().IsTerminated());
    // Taken from the run itself and compared with the number of screenshots, so the test does not
    // depend on the exact number of refreshes played.
    const int frames = GetPresentedPlayerFrames();
    EXPECT_GE(frames, 5);
    char folder[4096];
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    EXPECT_EQ(frames, std::count(Trace().begin(), Trace().end(), std::string("screenshot ") + folder + "/frame.png"))
        << "a relative file is named from the current folder";

    // Ends the run without terminating at once: frames stop immediately, and the application ends
    // on the next turn of the loop.
    EndPlayerRun();
    m_Clock.Refresh(2);
    EXPECT_EQ(frames, GetPresentedPlayerFrames()) << "no frame between the close and the termination";
    m_App->Turn();
    EXPECT_TRUE(m_App->Get().IsTerminated());
    EXPECT_EQ("process cleanup", Trace().back());
}

namespace
{
    // The engine's clock under the recording engine: the level load resets it, as the player's
    // does, and each frame advances it and records the time the frame shows.
    std::vector<double>& FrameTimes()
    {
        // Static for the same reason as the trace: the captureless lambda that fills it has no
        // other way to reach it.
        static std::vector<double> times;
        return times;
    }

    // Adds a real TimeManager to the recording engine, so a test can see which time each frame
    // shows, the unpresented one included.
    class RunClockTest : public RunOptionsTest
    {
    protected:
        void SetUp() override
        {
            // Replaces two hooks set by the base classes, so they must have run first. The new
            // playerLoop no longer records screenshots.
            RunOptionsTest::SetUp();
            // The object model is started once per process. The objects each case makes are
            // tracked from Begin on and destroyed in TearDown.
            StartObjectModelOnce();
            m_Objects.Begin();
            SetTimeManager(static_cast<TimeManager*>(CreateObjectFromClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
            FrameTimes().clear();
            GetShellEngineHooks().loadFirstLevel = [] {
                Trace().push_back("level 0");
                GetTimeManager().ResetTime();
            };
            GetShellEngineHooks().playerLoop = [] {
                // The clock moves before its time is noted, so the recorded value is the one this
                // frame runs with, not the one left by the frame before.
                GetTimeManager().Update();
                FrameTimes().push_back(GetTimeManager().GetCurTime());
                StubLoop();
            };
        }
        void TearDown() override
        {
            // The objects made for the case go first, while the fixtures underneath are still set
            // up.
            m_Objects.DestroyMade();
            RunOptionsTest::TearDown();
        }
        EngineObjectsOfCase m_Objects;
    };
}

TEST_F(RunClockTest, ACaptureFramerateAdvancesTheClockOneStepAFrameFromTheLevelLoadOn)
{
    Run({ "--frames", "3", "--capture-framerate", "20" });
    ASSERT_TRUE(m_App->Get().IsTerminated());
    EXPECT_EQ(20, GetTimeManager().GetCaptureFramerate()) << "the level load's reset comes first";
    // The frame the game UI shows unpresented, then the three presented ones.
    ASSERT_EQ(4u, FrameTimes().size());
    // At 20 frames a second the steps are 1/20: the four frames show 0.05, 0.10, 0.15 and 0.20. A
    // clock set going only after the first frame would be one step behind.
    for (size_t i = 0; i < FrameTimes().size(); i++)
        EXPECT_DOUBLE_EQ(double(i + 1) / 20.0, FrameTimes()[i]) << "frame " << i;
}

TEST_F(RunClockTest, WithoutOneTheClockFollowsTheWallClock)
{
    Run({ "--frames", "3" });
    ASSERT_TRUE(m_App->Get().IsTerminated());
    EXPECT_EQ(0, GetTimeManager().GetCaptureFramerate());
    // The same four frames as with a capture rate. Only the first one's time is checked, since the
    // later ones follow the clock and have no fixed step.
    ASSERT_EQ(4u, FrameTimes().size());
    EXPECT_EQ(0.0, FrameTimes()[0]) << "the first frame after the reset keeps time zero";
}

// Each row starts from fresh options, so the expected values of a row that names no option are the
// defaults.
TEST(PlayerRunOptions, ParsesFramesScreenshotWindowAndClockAndRefusesMalformedValues)
{
    const struct
    {
        std::vector<const char*> arguments;
        bool parsed;
        // 0 stands for no frame count, which is why "--frames 0" is refused instead of being taken
        // as a value. The capture frame rate below works the same way.
        int frames;
        bool window;
        const char* screenshot;
        int captureFramerate;
        // A part of the message that must occur in it, empty for rows that parse. The row with
        // twenty nines is too large for a 64-bit integer and must be refused, not wrapped or cut
        // to the limit.
        const char* error;
    } cases[] = {
        { {}, true, 0, false, "", 0, "" },
        { { "--frames", "12" }, true, 12, false, "", 0, "" },
        { { "-batchmode", "--window", "--screenshot", "/x/a.png" }, true, 0, true, "/x/a.png", 0, "" },
        { { "--frames", "3", "--capture-framerate", "30" }, true, 3, false, "", 30, "" },
        { { "--capture-framerate", "1000" }, true, 0, false, "", 1000, "" },
        { { "--frames" }, false, 0, false, "", 0, "--frames needs a number of frames from 1 to 1000000" },
        { { "--frames", "0" }, false, 0, false, "", 0, "--frames needs a number of frames from 1 to 1000000, not '0'" },
        { { "--frames", "-4" }, false, 0, false, "", 0, "not '-4'" },
        { { "--frames", "3x" }, false, 0, false, "", 0, "not '3x'" },
        { { "--frames", "99999999999999999999" }, false, 0, false, "", 0, "not '99999999999999999999'" },
        { { "--screenshot" }, false, 0, false, "", 0, "--screenshot needs the name of the PNG file to write" },
        { { "--screenshot", "" }, false, 0, false, "", 0, "--screenshot needs the name" },
        { { "--capture-framerate" }, false, 0, false, "", 0, "--capture-framerate needs a number of frames per second from 1 to 1000" },
        { { "--capture-framerate", "0" }, false, 0, false, "", 0, "from 1 to 1000, not '0'" },
        { { "--capture-framerate", "1001" }, false, 0, false, "", 0, "not '1001'" },
        { { "--capture-framerate", "29.97" }, false, 0, false, "", 0, "not '29.97'" },
    };
    for (const auto& c : cases)
    {
        PlayerRunOptions options;
        std::string error;
        const std::string shown = Shown(c.arguments);
        // An ASSERT, because the checks after it would compare options that mean nothing if the
        // parse went the other way.
        ASSERT_EQ(c.parsed, ParseArguments(c.arguments, options, error)) << shown << ": " << error;
        if (!c.parsed)
        {
            EXPECT_NE(std::string::npos, error.find(c.error)) << error;
            // After a refused command line only the message is checked. What the parser left in
            // the options is not relied on.
            continue;
        }
        EXPECT_EQ(c.frames, options.frames) << shown;
        EXPECT_EQ(c.window, options.window) << shown;
        EXPECT_EQ(std::string(c.screenshot), options.screenshot) << shown;
        EXPECT_EQ(c.captureFramerate, options.captureFramerate) << shown;
    }
}

TEST(PlayerRunOptions, TheScreenAndTheRandomSeedTakeTheirFormsOrEndTheStart)
{
    // The screen is WIDTHxHEIGHT with an optional @SCALE. A missing scale means 1, and 0 by 0
    // means no screen was named.
    struct Case
    {
        std::vector<const char*> arguments;
        bool parsed;
        int width, height;
        float scale;
        // Separate from the seed, so that "no seed given" can be told from a seed of 0.
        bool seeded;
        // The seed is 32 bits wide: 4294967295 is the largest accepted, and 4294967296 is refused
        // where a plain conversion would wrap it to 0.
        uint32_t seed;
    } cases[] = {
        { {}, true, 0, 0, 1.0f, false, 0 },
        { { "--screen", "1136x640@2" }, true, 1136, 640, 2.0f, false, 0 },
        { { "--screen", "960x640" }, true, 960, 640, 1.0f, false, 0 },
        { { "--screen", "2436x1125@3" }, true, 2436, 1125, 3.0f, false, 0 },
        { { "--screen", "0x640" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "1136" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "1136x640@0" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "1136x640@9" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "1136x640@-2" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "16385x640" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen", "x640" }, false, 0, 0, 1.0f, false, 0 },
        { { "--screen" }, false, 0, 0, 1.0f, false, 0 },
        { { "--random-seed", "7" }, true, 0, 0, 1.0f, true, 7 },
        { { "--random-seed", "4294967295" }, true, 0, 0, 1.0f, true, 4294967295u },
        { { "--random-seed", "4294967296" }, false, 0, 0, 1.0f, false, 0 },
        { { "--random-seed", "-1" }, false, 0, 0, 1.0f, false, 0 },
        { { "--random-seed", "7a" }, false, 0, 0, 1.0f, false, 0 },
    };
    for (const Case& c : cases)
    {
        const std::string shown = Shown(c.arguments);
        PlayerRunOptions options;
        std::string error;
        ASSERT_EQ(c.parsed, ParseArguments(c.arguments, options, error)) << shown << ": " << error;
        if (!c.parsed)
        {
            // Found at position 0, so the message has to begin with the option at fault.
            EXPECT_EQ(0u, error.find(c.arguments[0])) << shown << ": " << error;
            continue;
        }
        EXPECT_EQ(c.width, options.screenWidth) << shown;
        EXPECT_EQ(c.height, options.screenHeight) << shown;
        EXPECT_FLOAT_EQ(c.scale, options.screenScale) << shown;
        EXPECT_EQ(c.seeded, options.seedRandom) << shown;
        EXPECT_EQ(c.seed, options.randomSeed) << shown;
    }
}

TEST(PlayerRunOptions, TheAudioOutputIsDroppedByDefaultOrGoesToTheDeviceOrAWAVFile)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool parsed;
        PlayerRunOptions::AudioOutput output;
        // The output AudioKit should report after the options are applied. The 0 in refused rows
        // is only a filler, as the loop moves on before comparing it.
        int destination;
    } cases[] = {
        { {}, true, PlayerRunOptions::kAudioOutputNull, AudioKit::kDestinationNull },
        { { "--audio-output", "null" }, true, PlayerRunOptions::kAudioOutputNull, AudioKit::kDestinationNull },
        { { "--audio-output", "device" }, true, PlayerRunOptions::kAudioOutputDevice, AudioKit::kDestinationDevice },
        { { "--audio-output", "/tmp/mix.wav" }, true, PlayerRunOptions::kAudioOutputFile, AudioKit::kDestinationWavFile },
        { { "--audio-output" }, false, PlayerRunOptions::kAudioOutputNull, 0 },
        { { "--audio-output", "speakers" }, false, PlayerRunOptions::kAudioOutputNull, 0 },
        { { "--audio-output", ".wav" }, false, PlayerRunOptions::kAudioOutputNull, 0 },
    };
    // The loop below replaces the process-wide options, so the present ones are kept and put back
    // at the end.
    const PlayerRunOptions saved = GetPlayerRunOptions();
    for (const Case& c : cases)
    {
        PlayerRunOptions options;
        std::string error;
        ASSERT_EQ(c.parsed, ParseArguments(c.arguments, options, error)) << error;
        if (!c.parsed)
        {
            // The three refusals share one message: a missing value, a word that is none of the
            // choices, and ".wav" with no name before the extension.
            EXPECT_EQ(0u, error.find("--audio-output needs null, device or the name of a .wav file to write")) << error;
            continue;
        }
        EXPECT_EQ(c.output, options.audioOutput);
        // ApplyPlayerRunAudioOutput takes no arguments and works from the stored options, so they
        // have to be stored first.
        SetPlayerRunOptions(options);
        ApplyPlayerRunAudioOutput();
        EXPECT_EQ(c.destination, AudioKit::GetOutputDestination());
        EXPECT_EQ(c.output == PlayerRunOptions::kAudioOutputFile ? "/tmp/mix.wav" : "", options.audioFile);
    }
    SetPlayerRunOptions(saved);
    // Restoring the options does not touch AudioKit, which still has the last applied destination,
    // so that is set separately.
    AudioKit::SetOutputDestination(AudioKit::kDestinationManual, nullptr);
}

TEST(PlayerRunOptions, HelpTheDataFolderAndArgumentsNoOneKnowsShapeOrEndTheStart)
{
    const std::string root = MakeTemporaryFolder("run-data");
    ASSERT_FALSE(root.empty());
    // The folder lies two levels down, so the data folder (Built) and the package that holds it
    // (Game) have different names in the checks below.
    const std::string data = root + "/Game/Built";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(root + "/Empty");
    // An empty file is enough, because parsing asks only that mainData exists, not what it holds.
    FILE* mainData = fopen((data + "/mainData").c_str(), "wb");
    ASSERT_NE(nullptr, mainData);
    fclose(mainData);
    // These strings need names of their own: the table keeps the pointers from c_str(), which
    // would dangle if they came from temporaries.
    const std::string withSlash = data + "/";
    const std::string empty = root + "/Empty";
    const std::string missing = root + "/Missing";
    const std::string file = data + "/mainData";
    struct Case
    {
        std::vector<const char*> arguments;
        bool parsed;
        bool help;
        // The folder as the options should hold it. The row given with a trailing slash expects it
        // without one.
        std::string dataFolder;
        // Compared as a whole here, since the wording names the offending path or argument. It is
        // empty when the row parses.
        std::string error;
    } cases[] = {
        { { "--help" }, true, true, "", "" },
        { { "--frames", "3", "--help" }, true, true, "", "" },
        { { "-batchmode", "-automated", "-BatchMode" }, true, false, "", "" },
        { { "--data", data.c_str() }, true, false, data, "" },
        { { "--data", withSlash.c_str(), "--frames", "2" }, true, false, data, "" },
        { { "--data" }, false, false, "", "--data needs the data folder to load (Data in the data builder's output folder)" },
        { { "--data", missing.c_str() }, false, false, "", "--data needs the data folder to load, and '" + missing + "' is no folder" },
        { { "--data", file.c_str() }, false, false, "", "--data needs the data folder to load, and '" + file + "' is no folder" },
        { { "--data", empty.c_str() }, false, false, "", "--data needs the data folder to load, and '" + empty + "' holds no mainData (the data builder makes it)" },
        { { "--frames", "3", "--fast" }, false, false, "", "unknown option '--fast' (duroz-player --help lists the options)" },
        { { "-h" }, false, false, "", "unknown option '-h' (duroz-player --help lists the options)" },
        { { "Content/Game" }, false, false, "", "unknown argument 'Content/Game' (duroz-player --help lists the options)" },
        { { "--window", "--frames", "3", "extra" }, false, false, "", "unknown argument 'extra' (duroz-player --help lists the options)" },
    };
    for (const Case& c : cases)
    {
        const std::string shown = Shown(c.arguments);
        PlayerRunOptions options;
        std::string error;
        ASSERT_EQ(c.parsed, ParseArguments(c.arguments, options, error)) << shown << ": " << error;
        // Checked for rows that parse too, so a successful parse must leave the error empty.
        EXPECT_EQ(c.error, error) << shown;
        EXPECT_EQ(c.help, options.help) << shown;
        EXPECT_EQ(c.dataFolder, options.dataFolder) << shown;
    }

    // The folder named becomes the engine's data folder, the one holding it the package.
    PlayerRunOptions options;
    std::string error;
    const char* argv[] = { "duroz-player", "--data", data.c_str() };
    ASSERT_TRUE(ParsePlayerRunOptions(3, argv, options, error)) << error;
    // Read before the options replace the package folder, so the reset at the end can be compared
    // with it.
    const core::string ownPackage = SystemFolders::Get(SystemFolders::kPackage);
    SetPlayerRunOptions(options);
    // With data at root/Game/Built, the engine's data folder is Built itself, while the package
    // and the bundle both become root/Game.
    EXPECT_EQ(data, GetDataFolder().c_str());
    EXPECT_EQ(root + "/Game", SystemFolders::Get(SystemFolders::kPackage).c_str());
    EXPECT_EQ(root + "/Game", Bundle::Main().GetBundlePath().c_str());
    // Undoes the redirection, so that later tests find the package folder they would have had
    // without this one.
    ResetPlayerRunForTesting();
    EXPECT_FALSE(IsDataFolderSet());
    EXPECT_EQ(ownPackage, SystemFolders::Get(SystemFolders::kPackage));

    // The help names every option the parser takes.
    const std::string usage = PlayerRunUsage();
    // The two leading spaces make the search match an option where the usage text lists it, not a
    // mention in the middle of a sentence.
    for (const char* option : { "--data", "--window", "--frames", "--screenshot", "--capture-framerate", "--audio-output", "--screen", "--random-seed", "--touches",
                                "--run", "--server-port", "--help", "-batchmode" })
        EXPECT_NE(std::string::npos, usage.find(std::string("  ") + option)) << option;
    RemoveTemporaryFolder(root);
}

namespace
{
    struct FailureCase
    {
        const char* name;
        // A pointer to the EngineStub flag that makes this step fail, so one test body serves the
        // four steps.
        bool EngineStub::*fails;
        const char* message;
        // The engine call expected just before the exit. Being last, it also shows that no later
        // step was attempted.
        const char* lastCall;
    };
    // GoogleTest finds this by its argument type and uses it to name the case in messages.
    // Otherwise it would print the struct's raw bytes.
    void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

    class StartUpFailure : public AppControllerTest, public testing::WithParamInterface<FailureCase>
    {
    };
}

TEST_P(StartUpFailure, PrintsItsMessageAndStopsWhenTheExitHookReturns)
{
    Stub().*(GetParam().fails) = true;
    const ExitHook previous = SetExitHook(&RecordExit);
    testing::internal::CaptureStdout();
    // The && leaves graphics alone when the first half fails. For the device and graphics cases
    // the first half succeeds and the second gives the false.
    const bool launched = LaunchPlayerNoGraphics("/app") && LaunchPlayerGraphics();
    const std::string out = testing::internal::GetCapturedStdout();
    SetExitHook(previous);
    EXPECT_FALSE(launched);
    EXPECT_NE(std::string::npos, out.find(std::string("   ") + GetParam().message + "\n")) << out;
    // Guards the index size() - 2 below, which would wrap round on a shorter trace.
    ASSERT_GE(Trace().size(), 2u);
    EXPECT_EQ(GetParam().lastCall, Trace()[Trace().size() - 2]);
    EXPECT_EQ("exit 1", Trace().back());
}

TEST_P(StartUpFailure, ExitsWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Stub().*(GetParam().fails) = true;
    // The real exit is in force here. Both halves are called without looking at their results, so
    // if neither ends the process the child reaches exit(3) and the status does not match. The
    // console hook is set inside the child, where the message must reach stderr to be matched.
    EXPECT_EXIT(
        {
            SetConsolePrintHook(&LogToNSLog);
            LaunchPlayerNoGraphics("/app");
            LaunchPlayerGraphics();
            exit(3);
        },
        testing::ExitedWithCode(1), std::string("   ") + GetParam().message + "\n");
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores. The expected calls carry paths under "/app", the folder both tests launch with.
INSTANTIATE_TEST_SUITE_P(Steps, StartUpFailure,
                         testing::Values(FailureCase{ "Mono", &EngineStub::failScripting, "mono intialization failed", "scripting /app/Data/Managed" },
                                         FailureCase{ "Engine", &EngineStub::failEngine, "engine intialization failed", "engine /app/Data" },
                                         FailureCase{ "Device", &EngineStub::failDevice, "gfx device intialization failed", "device" },
                                         FailureCase{ "Graphics", &EngineStub::failGraphics, "gfx intialization failed", "graphics" }),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(AppControllerTest, WithoutAMainDisplayContextThereIsNoDevice)
{
    testing::internal::CaptureStdout();
    // Null is the result of having no display context, but the resolution is still requested on
    // the way, as the log line and the ScreenManager values below show.
    EXPECT_EQ(nullptr, CreateGfxDeviceForMainDisplay());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, GetMainDisplayContextAPI());
    EXPECT_NE(std::string::npos, out.find("Requesting Resolution: 320x480\n")) << out;
    int width = 0, height = 0, fullScreen = 0, refresh = 0;
    GetScreenManager().GetRequestedResolution(width, height, fullScreen, refresh);
    EXPECT_EQ(320, width);
    EXPECT_EQ(480, height);
    EXPECT_EQ(1, fullScreen);
    // The request fixes the size and full screen but no refresh rate, which reads back as -1.
    EXPECT_EQ(-1, refresh);
}

TEST_F(AppControllerTest, OpenURLPostsOnlyTheValuesGiven)
{
    // Filled by the observer through its user data pointer. The count shows that a single
    // notification was posted.
    struct Heard
    {
        int count = 0;
        const void* object = nullptr;
        StringDictionary info;
    } heard;
    const int observer = NotificationCenter::Default().AddObserver(
        "kDurozOnOpenURL", m_Controller.get(),
        [](const Notification& n, void* userData) {
            Heard* h = static_cast<Heard*>(userData);
            h->count++;
            h->object = n.object;
            // Copies the dictionary, because the observer is handed only a pointer to it and the
            // checks run after the post has finished.
            h->info = *static_cast<const StringDictionary*>(n.userInfo);
        },
        &heard);
    EXPECT_FALSE(m_App->OpenURL("fb123://authorize#token=abc")) << "the signed-out social session takes no URL";
    // The observer holds the address of the local above, so it is removed before that goes out of
    // scope.
    NotificationCenter::Default().RemoveObserver(observer);
    EXPECT_EQ(1, heard.count);
    EXPECT_EQ(m_Controller.get(), heard.object);
    // The URL alone was given, so the source application and the annotation are left out instead
    // of being entered as empty values.
    ASSERT_EQ(1u, heard.info.size());
    EXPECT_EQ("fb123://authorize#token=abc", heard.info["url"]);
}

TEST_F(AppControllerTest, HandleOpenURLKeepsTheURLUnderItsScheme)
{
    const std::string folder = MakeTemporaryFolder("openurl");
    // Points the defaults at a file in a temporary folder, so the test neither reads nor changes
    // the real ones.
    UserDefaults::SetPathForTesting((folder + "/defaults.json").c_str());
    const UserDefaults::Strings before = UserDefaults::AllKeys();
    // A null URL, and below it one without a scheme, are still answered with true but store
    // nothing. The comparison with the earlier contents shows that.
    EXPECT_TRUE(m_App->HandleOpenURL(nullptr));
    EXPECT_EQ(before, UserDefaults::AllKeys());
    EXPECT_TRUE(m_App->HandleOpenURL("not a url"));
    EXPECT_EQ(before, UserDefaults::AllKeys());
    EXPECT_TRUE(m_App->HandleOpenURL("duroz://present/open?id=7"));
    core::string stored;
    // The key is the part of the URL before the colon and the value is the whole URL, so a second
    // URL of the same scheme would share its key.
    EXPECT_TRUE(UserDefaults::GetString("duroz", stored));
    EXPECT_EQ("duroz://present/open?id=7", stored);
    // The defaults let go of their path before the folder under it is removed.
    UserDefaults::ResetForTesting();
    RemoveTemporaryFolder(folder);
}

TEST_F(AppControllerTest, TheStatusBarFollowsTheInformationDictionaryAndKeepsLightContent)
{
    // The style is remembered in static state, so it is cleared at both ends: an earlier test must
    // not have made it light, and this one must not leave it so.
    DurozAppController::ResetStatusBarStateForTesting();
    EXPECT_TRUE(DurozAppController::PrefersStatusBarHidden()) << "hidden when the key is absent";
    EXPECT_EQ(0, DurozAppController::PreferredStatusBarStyle());
    Bundle::SetInfoForTesting(R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackTranslucent"})");
    EXPECT_FALSE(DurozAppController::PrefersStatusBarHidden());
    // Read after PrefersStatusBarHidden has answered false, when the keyboard's host has the
    // height of a visible bar.
    EXPECT_EQ(20.0f, GetKeyboardHost().statusBarHeight) << "the keyboard's toolbar keeps below it";
    EXPECT_EQ(1, DurozAppController::PreferredStatusBarStyle());
    // This dictionary asks for the default style, which gave 0 at the start of the test. The
    // answer of 1 comes from the remembered style.
    Bundle::SetInfoForTesting(R"({"UIStatusBarStyle": "UIStatusBarStyleDefault"})");
    EXPECT_EQ(1, DurozAppController::PreferredStatusBarStyle()) << "once light, it stays";
    DurozAppController::ResetStatusBarStateForTesting();
}

TEST_F(AppControllerTest, TheViewControllersRotateAsTheScreenManagerAsks)
{
    ScreenManager& screen = GetScreenManager();
    screen.RequestOrientation(ScreenManager::kAutoRotation);
    // The mask is built from the enabled orientations alone, so with none enabled it is 0 and has
    // no fallback.
    EXPECT_EQ(0, DurozAppController::SupportedInterfaceOrientations()) << "auto rotation with nothing enabled";
    EXPECT_TRUE(DurozAppController::ShouldAutorotate());
    // These arguments are flags, not orientation numbers: 1 enables orientation 1 and 8 enables
    // orientation 4. The mask has bit n set for orientation n, hence 2 + 16.
    screen.SetIsOrientationEnabled(1, true);
    screen.SetIsOrientationEnabled(8, true);
    EXPECT_EQ(2 + 16, DurozAppController::SupportedInterfaceOrientations());
    EXPECT_TRUE(DurozAppController::ShouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(DurozAppController::ShouldAutorotateToInterfaceOrientation(3));
    // Orientation 9 does not exist and is treated as portrait. It is accepted here because
    // portrait is among the enabled ones.
    EXPECT_TRUE(DurozAppController::ShouldAutorotateToInterfaceOrientation(9)) << "an unknown orientation is portrait";
    screen.RequestOrientation(3);
    // A fixed orientation gives its own bit and ignores what was enabled for auto rotation: 3
    // gives 1 << 3, which is 8.
    EXPECT_EQ(8, DurozAppController::SupportedInterfaceOrientations());
    EXPECT_FALSE(DurozAppController::ShouldAutorotate());
    EXPECT_TRUE(DurozAppController::ShouldAutorotateToInterfaceOrientation(3));
    screen.RequestOrientation(0);
    // A request of 0 names no orientation and falls back to portrait, bit 1, which is 2.
    EXPECT_EQ(2, DurozAppController::SupportedInterfaceOrientations());
}

TEST_F(AppControllerTest, LaunchHidesTheKeyboardAtLevelLoadsAndARecordedAssertionLetsItGoOn)
{
    // Called ahead of the launch on purpose, so that the launch's own call comes second and raises
    // the assertion.
    KeyboardDelegate::Initialize();
    Assertions().clear();
    // The recorder returns, so the launch carries on after the assertion and the checks below can
    // see how far it got.
    const AssertionHandler previous = SetAssertionHandler(&RecordAssertion);
    m_App->Launch();
    SetAssertionHandler(previous);
    EXPECT_EQ(std::vector<std::string>({ "[KeyboardDelegate Initialize] called after creating keyboard" }), Assertions());
    // The two entries are the scripting and engine steps, the same as in a launch without an
    // assertion.
    EXPECT_EQ(2u, Trace().size()) << "the launch went on to the engine";
    EXPECT_EQ(&KeyboardHide, GetLevelLoadHooks().hideKeyboard);
    EXPECT_NE(nullptr, GetLevelLoadHooks().afterLevelLoad) << "the global callbacks run at level loads";
    EXPECT_NE(nullptr, GetLevelLoadHooks().afterLevelUnload);
}

// The row for 4.10 is the telling one: compared as text it sorts before 4.2, but by number 10 is
// greater than both 2 and 3, so the first two flags are set.
TEST(ShellVersionFlags, ComeFromTheSystemVersionComparedByNumber)
{
    const struct
    {
        const char* version;
        bool v42, v43, v50, v70, v80;
    } cases[] = {
        { "4.10", true, true, false, false, false },
        { "4.2.1", true, false, false, false, false },
        { "4.1", false, false, false, false, false },
        { "7.1.2", true, true, true, true, false },
        { "8.0", true, true, true, true, true },
    };
    for (const auto& c : cases)
    {
        DeviceProfile profile;
        profile.systemVersion = c.version;
        SetDeviceProfileForTesting(profile);
        // The flags are worked out here and kept, so changing the profile alone has no effect
        // until this is called again.
        ComputeShellVersionFlags();
        const ShellVersionFlags& flags = GetShellVersionFlags();
        EXPECT_EQ(c.v42, flags.is42OrLater) << c.version;
        EXPECT_EQ(c.v43, flags.is43OrLater) << c.version;
        EXPECT_EQ(c.v50, flags.is50OrLater) << c.version;
        EXPECT_EQ(c.v70, flags.is70OrLater) << c.version;
        EXPECT_EQ(c.v80, flags.is80OrLater) << c.version;
    }
    // The flags of the process's own system version again, for the cases after this one.
    ResetDeviceInfoForTesting();
    ComputeShellVersionFlags();
}

TEST(ShellVersionFlags, ChooseTheSystemFontCatalogueRowSet)
{
    // A copy, not a reference, because the next line changes the hooks it is taken from.
    const SystemFontCatalogueHooks saved = GetSystemFontCatalogueHooks();
    // Ties the font catalogue to the shell's version flags, which is what lets the profile set
    // below choose the rows.
    InstallSystemFontVersionHook();
    const struct
    {
        const char* version;
        bool alNileCatalogued;
        // The number of faces Find reports for STHeiti-Light. -1 is the value the variable starts
        // with, so it means that Find left it alone.
        int32_t heitiFaces;
    } cases[] = {
        { "4.1", false, -1 },
        { "4.3.2", false, 4 },
        { "7.1", true, 10 },
        { "9.0", true, 5 },
    };
    for (const auto& c : cases)
    {
        DeviceProfile profile;
        profile.systemVersion = c.version;
        SetDeviceProfileForTesting(profile);
        ComputeShellVersionFlags();
        // A new catalogue for each version, made after the flags are computed, so nothing chosen
        // for the row before is reused.
        SystemFontCatalogue catalogue;
        core::string family, style;
        int32_t styleFlags = -1, faceFlags = -1, faceCount = -1;
        bool found = false;
        EXPECT_EQ(c.alNileCatalogued, catalogue.Find("AlNile", family, style, styleFlags, faceFlags, 0, faceCount, found)) << c.version;
        // Set back because the first Find may have written to it. Otherwise a font that is not
        // catalogued could show the count of the one before.
        faceCount = -1;
        catalogue.Find("STHeiti-Light", family, style, styleFlags, faceFlags, 0, faceCount, found);
        EXPECT_EQ(c.heitiFaces, faceCount) << c.version;
    }
    // The device profile, the flags computed from it and the hooks are shared by the whole
    // process, so each is put back for the tests that follow.
    ResetDeviceInfoForTesting();
    ComputeShellVersionFlags();
    GetSystemFontCatalogueHooks() = saved;
}
