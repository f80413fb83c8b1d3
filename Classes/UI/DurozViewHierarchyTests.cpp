/*
 * Exercises the view hierarchy with real views and recorded events: building and releasing it,
 * system and forced rotations, and a launch driven by a fake application. The order of events is
 * checked as much as the end state, since the surface, the render delegate and the observers
 * depend on it. The first fixture assembles the pieces by hand, while LaunchTest stubs the engine
 * and lets the application controller call the hooks.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "Classes/UI/DurozViewController.h"
#include "Tests/Support/ViewsTestFixture.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Tests/Support/FakeApp.h"

namespace
{
    class ViewHierarchyTest : public ViewsTest
    {
    protected:
        // Launch's part: window and engine view, the screen manager under auto rotation with
        // every orientation, the hierarchy, and showGameUI's attachment of the root view.
        void BuildAndShowGame()
        {
            MakeWindowAndEngineView();
            ScreenManager& screen = GetScreenManager();
            for (int bit : { 1, 2, 4, 8 })
                screen.SetIsOrientationEnabled(bit, true);
            screen.RequestOrientation(ScreenManager::kAutoRotation);
            CreateViewHierarchy();
            GetShellHooks().hideSplashScreen();
            AttachRootView();
            // Drops what the set-up recorded, so a test sees just the events of its own rotation.
            Events().clear();
        }

        static DurozView& EngineView() { return *GetViewHierarchy().durozView; }
        static ViewController& Root() { return *GetViewHierarchy().rootController; }
    };
}

TEST_F(ViewHierarchyTest, ARotationUnderAutoRotationTurnsTheEngineViewAndRecreatesItsSurface)
{
    BuildAndShowGame();
    // The expected events follow one turn: WillRotateTo calls the delegate and posts the first
    // notification, the layout marks the surface, and DidRotate recreates it, runs the one frame
    // and posts the second notification.
    ASSERT_TRUE(Root().RotateToInterfaceOrientation(3));
    EXPECT_EQ(3, EngineView().ContentOrientation());
    EXPECT_EQ(std::vector<std::string>({ "render delegate 3", "kDurozViewWillRotate", "frame", "kDurozViewDidRotate" }), Events());
    EXPECT_FALSE(EngineView().NeedsRecreate()) << "the recreation clears the mark";
    EXPECT_TRUE(View::AreAnimationsEnabled()) << "on again after the turn";

    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(3, screen.GetScreenOrientation());
    // The 320 by 480 portrait view has swapped its sides.
    EXPECT_EQ(480, screen.GetWidth());
    EXPECT_EQ(320, screen.GetHeight());
    int width = 0, height = 0;
    GetReportedSurfaceSize(width, height);
    EXPECT_EQ(480, width);
    EXPECT_EQ(320, height);

    Events().clear();
    // From 3 to 4 the bounds stay 480 by 320, so the layout sets no mark and DidRotate goes
    // straight to its notification.
    ASSERT_TRUE(Root().RotateToInterfaceOrientation(4));
    EXPECT_EQ(std::vector<std::string>({ "render delegate 4", "kDurozViewWillRotate", "kDurozViewDidRotate" }), Events())
        << "the same shape needs no new surface and no frame";
    EXPECT_EQ(4, screen.GetScreenOrientation());
}

TEST_F(ViewHierarchyTest, AFixedRequestedOrientationKeepsTheDeviceFromTurningTheView)
{
    BuildAndShowGame();
    GetScreenManager().RequestOrientation(1);
    // The controller refuses the turn before the rotation callbacks run, so there are no events
    // and the view still has the 0 it had before any rotation.
    EXPECT_FALSE(Root().RotateToInterfaceOrientation(3));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(0, EngineView().ContentOrientation());
}

TEST_F(ViewHierarchyTest, CreatingTheHierarchyShowsTheWindowTheSplashAndNoIndicatorByDefault)
{
    MakeWindowAndEngineView();
    CreateViewHierarchy();
    // An empty list shows that both the window and the engine view were in place when the
    // hierarchy was built.
    EXPECT_TRUE(Assertions().empty());
    const ViewHierarchy& hierarchy = GetViewHierarchy();
    EXPECT_FALSE(m_Window->IsHidden());
    EXPECT_FALSE(View::AreAnimationsEnabled()) << "until the game shows";
    EXPECT_EQ(hierarchy.durozView, hierarchy.rootView);
    ASSERT_NE(nullptr, dynamic_cast<DurozDefaultViewController*>(hierarchy.rootController));
    EXPECT_EQ(hierarchy.durozView, static_cast<DurozDefaultViewController*>(hierarchy.rootController)->GetDurozView());
    EXPECT_EQ(hierarchy.rootView, hierarchy.rootController->GetView());
    EXPECT_TRUE(hierarchy.rootController->GetWantsFullScreenLayout());
    EXPECT_EQ(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, hierarchy.rootView->GetAutoresizingMask());
    ASSERT_NE(nullptr, SplashScreen::Instance());
    // Later subviews are drawn over earlier ones, so the last one is in front.
    EXPECT_EQ(SplashScreen::Instance(), m_Window->GetSubviews().back()) << "the splash in front of the engine view";
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
}

TEST_F(ViewHierarchyTest, TheInformationDictionaryChoosesTheIndicatorsStyle)
{
    // The cases cover a number, a number written as a string, a negative style and a missing key;
    // the last two both end without an indicator.
    const struct
    {
        const char* info;
        int style;
    } cases[] = {
        { R"({"Duroz_LoadingActivityIndicatorStyle": 1})", 1 },
        { R"({"Duroz_LoadingActivityIndicatorStyle": "2"})", 2 },
        { R"({"Duroz_LoadingActivityIndicatorStyle": -1})", -1 },
        { "{}", -1 },
    };
    for (const auto& c : cases)
    {
        Bundle::SetInfoForTesting(c.info);
        MakeWindowAndEngineView();
        CreateViewHierarchy();
        if (c.style < 0)
            EXPECT_EQ(nullptr, ActivityIndicator::Instance()) << c.info;
        else
        {
            ASSERT_NE(nullptr, ActivityIndicator::Instance()) << c.info;
            EXPECT_EQ(c.style, ActivityIndicator::Instance()->GetStyle());
            // The indicator belongs to the splash screen and not to the engine view, which is
            // where the scripts' loading indicator goes.
            EXPECT_EQ(SplashScreen::Instance(), ActivityIndicator::Instance()->GetSuperview());
        }
        // Each case builds everything anew, so the loop takes it down in order: the hierarchy that
        // points at the engine view first, then the view, and last the window that contained it.
        ReleaseViewHierarchy();
        EXPECT_EQ(nullptr, ActivityIndicator::Instance());
        EXPECT_EQ(nullptr, SplashScreen::Instance());
        DUROZ_DELETE(GetViewHierarchy().durozView, kMemDefault);
        GetViewHierarchy().durozView = nullptr;
        delete m_Window;
        m_Window = nullptr;
    }
}

TEST_F(ViewHierarchyTest, AMissingWindowOrEngineViewFailsItsAssertionAndBuildsNothing)
{
    // No display hook, no engine view and no window: the one combination that returns without an
    // assertion.
    CreateViewHierarchy();
    EXPECT_TRUE(Assertions().empty()) << "no display code: a headless player has nothing to arrange";
    EXPECT_EQ(nullptr, SplashScreen::Instance());

    // An empty function is enough, because CreateViewHierarchy just checks that the hook is set
    // and doesn't call it.
    GetShellHooks().createMainDisplayView = [] {};
    CreateViewHierarchy();
    EXPECT_EQ(std::vector<std::string>({ "_durozView should be inited at this point" }), Assertions());
    // With the engine view present the first check passes and the next call gets as far as the
    // window. The earlier failure is still in the list, so the test looks at the last entry.
    InitDurozView();
    CreateViewHierarchy();
    EXPECT_EQ("_window should be inited at this point", Assertions().back());
    EXPECT_EQ(nullptr, GetViewHierarchy().rootController);
    EXPECT_EQ(nullptr, SplashScreen::Instance());
}

TEST_F(ViewHierarchyTest, ShowGameUIRemovesTheSplashAndIndicatorAndPutsTheRootViewInFront)
{
    // Style 0 is the lowest that shows an indicator, which gives ShowGameUI something to remove.
    Bundle::SetInfoForTesting(R"({"Duroz_LoadingActivityIndicatorStyle": 0})");
    MakeWindowAndEngineView();
    std::unique_ptr<DurozAppController> controller(new DurozAppController());
    CreateViewHierarchy();
    ASSERT_NE(nullptr, ActivityIndicator::Instance());
    // Of the two delegate calls expected below, the first comes from
    // UpdateOrientationFromController itself and the second from WillRotateTo during the turn it
    // starts.
    controller->ShowGameUI();
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    EXPECT_EQ(GetViewHierarchy().rootView, m_Window->GetSubviews().back());
    EXPECT_EQ(GetViewHierarchy().rootController, ViewController::GetRootViewController());
    EXPECT_TRUE(GetShellState().playerStarted);
    EXPECT_TRUE(View::AreAnimationsEnabled());
    // The root controller's orientation reaches the render delegate, then the engine view turns
    // to it; the shape stays, so the two frames are showGameUI's own and the repaint's.
    EXPECT_EQ(std::vector<std::string>({ "render delegate 1", "render delegate 1", "kDurozViewWillRotate", "kDurozViewDidRotate", "frame", "frame" }),
              Events());
    controller.reset();
}

TEST_F(ViewHierarchyTest, OrientDurozTurnsTheViewsAndTheStatusBarInsideTransactions)
{
    BuildAndShowGame();
    KeyboardDelegate::Initialize();
    // Calls the forced rotation directly, without asking the controller, and still expects the
    // same events as a system rotation.
    OrientDuroz(3);
    EXPECT_EQ(std::vector<std::string>({ "render delegate 3", "kDurozViewWillRotate", "frame", "kDurozViewDidRotate" }), Events());
    EXPECT_EQ(3, EngineView().ContentOrientation());
    EXPECT_EQ(3, GetStatusBarOrientation());
    // One commit for the turn and one for the keyboard's finish; a depth of 0 shows that both
    // transactions were closed.
    EXPECT_EQ(2, Transaction::GetCommitCountForTesting());
    EXPECT_EQ(0, Transaction::GetDepth());
    const View& root = *GetViewHierarchy().rootView;
    // This element of the transform is the sine of the angle, which is 1 for 90 degrees.
    EXPECT_EQ(1.0f, root.GetTransform().b) << "a quarter turn before 8.0";
    EXPECT_EQ(480.0f, root.GetBounds().width);
    EXPECT_EQ(3, GetScreenManager().GetScreenOrientation());
    KeyboardDelegate::DestroyForTesting();

    Events().clear();
    // Brings the controller itself to 1, since the hook takes its orientation from there. The
    // events of this turn are cleared so that the first one left comes from the hook.
    GetViewHierarchy().rootController->RotateToInterfaceOrientation(1);
    Events().clear();
    GetShellHooks().updateOrientationFromRoot();
    EXPECT_EQ("render delegate 1", Events().front()) << "the render delegate hears the controller's orientation first";
    EXPECT_EQ(1, EngineView().ContentOrientation());
    EXPECT_EQ(1, GetShellHooks().getContentOrientation());
}

namespace
{
    // A global, because the hooks are plain function pointers and a lambda that captures the
    // fixture could not be stored in one.
    View* gLaunchWindow = nullptr;

    // Replaces the engine's start-up steps with stubs that report success, so a launch runs
    // through the real application controller and view code without an engine or a graphics
    // device.
    class LaunchTest : public ViewsTest
    {
    protected:
        void SetUp() override
        {
            ViewsTest::SetUp();
            ShellEngineHooks& engine = GetShellEngineHooks();
            engine.initializeScriptingRuntime = [](const core::string&) { return true; };
            engine.initEngineNoGraphics = [](const core::string&, const core::string&) { return true; };
            engine.initializeGfxDevice = [] { return true; };
            engine.initEngineGraphics = [] { return true; };
            engine.loadFirstLevel = [] {};
            engine.playerCleanup = [](bool, bool) { return true; };
            engine.processCleanup = [] {};
            engine.setPlayerPauseState = [](int) {};
            engine.syncPreferences = [] {};
            // The display code's part: the main window and the engine view.
            GetShellHooks().createMainDisplayView = [] {
                gLaunchWindow = new View(320.0f, 480.0f);
                // Starts hidden, so the test can tell that building the hierarchy is what reveals
                // it.
                gLaunchWindow->SetHidden(true);
                GetViewHierarchy().window = gLaunchWindow;
                InitDurozView();
                gLaunchWindow->AddSubview(GetViewHierarchy().durozView);
            };
            Bundle::SetInfoForTesting(R"({"Duroz_LoadingActivityIndicatorStyle": 1})");
        }
        void TearDown() override
        {
            ViewsTest::TearDown();
            delete gLaunchWindow;
            gLaunchWindow = nullptr;
        }
    };
}

TEST_F(LaunchTest, TheSplashShowsFromLaunchUntilTheGameAndTheRootViewTakesItsPlace)
{
    std::unique_ptr<DurozAppController> controller(new DurozAppController());
    {
        // The application works on the controller, so the block ends it before the controller is
        // destroyed below.
        FakeApp app(*controller);
        app.Launch();
        ASSERT_NE(nullptr, SplashScreen::Instance());
        ASSERT_NE(nullptr, ActivityIndicator::Instance());
        EXPECT_EQ(SplashScreen::Instance(), ActivityIndicator::Instance()->GetSuperview());
        EXPECT_FALSE(gLaunchWindow->IsHidden());
        EXPECT_FALSE(View::AreAnimationsEnabled());
        // Until the game shows, the window's root controller is the splash screen's;
        // AttachRootView puts the hierarchy's own in its place.
        EXPECT_EQ(SplashScreenController::Instance(), ViewController::GetRootViewController());

        // The launch alone leaves the splash up. After the activation and one turn of the
        // application the game shows, so the same checks now expect the opposite.
        app.Activate();
        app.Turn();
        EXPECT_EQ(nullptr, SplashScreen::Instance());
        EXPECT_EQ(nullptr, ActivityIndicator::Instance());
        EXPECT_EQ(GetViewHierarchy().rootView, gLaunchWindow->GetSubviews().back());
        EXPECT_EQ(GetViewHierarchy().rootController, ViewController::GetRootViewController());
        EXPECT_TRUE(View::AreAnimationsEnabled());
        EXPECT_TRUE(GetShellState().playerStarted);
        EXPECT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr())) << "the start-up's requests go to the device's screen manager";
        EXPECT_EQ(320, GetScreenManager().GetWidth());
    }
    controller.reset();
    // Runs what is still waiting on the main run loop, which is shared by the process, so it
    // doesn't spill into the next test.
    while (RunLoop::Main().RunOnce(0.0))
    {
    }
}
