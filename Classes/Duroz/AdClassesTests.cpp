// Banners and interstitials driven from behaviour code through their managed classes, over the
// shell's wrappers on a 320 x 480 main view; the events reach the managed subscribers.
#include <gtest/gtest.h>
#include <string>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DurozADBanner.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/PlatformEvents.h"
#include "Classes/PlayerLaunch.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Bindings/AdBindings.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Holds the last pause state the shell asked for: 2 for paused, 0 for running, and -1 as long
    // as it has asked for none. It is a global so that the hook's lambda can write it without a
    // capture.
    int gAdPauseState = -1;

    // Drives the managed ad classes through the script class AdProbe and checks the native views
    // behind them. The screen has a scale of 1, so view points and pixels are the same number.
    class AdClassesTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            if (HasFatalFailure() || IsSkipped())
                return;
            m_SavedHooks = GetAdBindingHooks();
            InstallAdBindingHooks();
            SetPlatformEventInvokerForTesting(nullptr);
            Screen::ResetForTesting(320, 480, 1);
            // Banners are added to the main display's view, so it has to exist before a test
            // creates one.
            DisplayManager::Instance().MainDisplay()->CreateView(false);
            m_SavedWidth = GetScreenManager().GetWidth();
            m_SavedHeight = GetScreenManager().GetHeight();
            GetScreenManager().SetWidthAndHeight(320, 480);
            UpdateSurfaceSize(320, 480, 1);
            GetShellEngineHooks().setPlayerPauseState = [](int state) { gAdPauseState = state; };
            GetShellEngineHooks().syncPreferences = [] {};
            gAdPauseState = -1;
            // Fires what is still queued and throws away the recorded text, so a test sees only
            // its own events.
            FireQueuedPlatformEvents();
            TakeRecorded();
        }
        void TearDown() override
        {
            // The managed banner goes first, and then the queue that really releases its native
            // part. Both have to happen while the main display still stands, since the banner's
            // view sits inside its view.
            CallTestStatic("AdProbe", "DropBanner");
            DrainScriptingReleaseQueue();
            GetScreenManager().SetWidthAndHeight((float)m_SavedWidth, (float)m_SavedHeight);
            DisplayManager::Release();
            Screen::ResetForTesting(32, 32, 1);
            ResetDeviceInfoForTesting();
            ResetShellEngineHooks();
            ResetScreenStateForTesting();
            GetAdBindingHooks() = m_SavedHooks;
            HostedRuntimeTest::TearDown();
        }

        static MonoObject* Probe(const char* method, void** arguments = nullptr)
        {
            return CallTestStatic("AdProbe", method, arguments);
        }
        // A missing result gives -1, so it cannot be mistaken for layout 0.
        static int IntResult(MonoObject* boxed) { return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1; }
        static bool BoolResult(MonoObject* boxed) { return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0; }
        static void* PointerResult(MonoObject* boxed) { return boxed != nullptr ? *static_cast<void**>(mono_object_unbox(boxed)) : nullptr; }

        static int CreateBanner(int type, int layout)
        {
            // Value arguments are passed to the runtime as pointers to them, so the variables have
            // to live until the call returns.
            void* arguments[] = { &type, &layout };
            return IntResult(Probe("CreateBanner", arguments));
        }
        static DurozADBanner* Banner() { return static_cast<DurozADBanner*>(PointerResult(Probe("BannerHandle"))); }
        static View* MainView() { return DisplayManager::Instance().MainDisplay()->view; }

        AdBindingHooks m_SavedHooks{};
        int m_SavedWidth = 0;
        int m_SavedHeight = 0;
    };
}

TEST_F(AdClassesTest, ABannerReadsLayoutZeroUntilSetAndSitsOnTheBottomWhenShown)
{
    EXPECT_EQ(0, CreateBanner(0, 1)) << "the layout property is not the constructor's";
    DurozADBanner* banner = Banner();
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(MainView(), banner->GetView()->GetSuperview());
    MonoBoolean show = 1;
    void* visible[] = { &show };
    Probe("SetVisible", visible);
    EXPECT_TRUE(BoolResult(Probe("GetVisible")));
    // The banner is 50 high, so at the bottom its top edge is at 480 - 50 = 430.
    EXPECT_EQ("0,430", ToText(Probe("GetPosition"))) << "the native banner started at the bottom";
    EXPECT_EQ("320,50", ToText(Probe("GetSize")));

    int top = 0;
    void* layout[] = { &top };
    Probe("SetLayout", layout);
    EXPECT_EQ(0, IntResult(Probe("GetLayout")));
    EXPECT_EQ("0,0", ToText(Probe("GetPosition")));

    show = 0;
    Probe("SetVisible", visible);
    EXPECT_FALSE(BoolResult(Probe("GetVisible")));
    EXPECT_EQ(MainView(), banner->GetView()->GetSuperview()) << "a hidden banner keeps its view";
    // Hiding moves the view instead of removing it: its top edge goes to 505, which is 25 past the
    // bottom edge at 480.
    EXPECT_EQ("0,505", ToText(Probe("GetPosition"))) << "below the bottom edge";
}

TEST_F(AdClassesTest, APositionMovesOnlyVerticallyAndReadsBackInPixels)
{
    CreateBanner(0, 0);
    MonoBoolean show = 1;
    void* visible[] = { &show };
    Probe("SetVisible", visible);
    // An x of 200 is asked for on purpose, to show that it is ignored: the banner stays centred at
    // 320 / 2 = 160. The y of 480 / 2 = 240 is taken as the top edge.
    float x = 200.0f;
    float y = IntResult(Probe("ScreenHeight")) / 2.0f;
    void* position[] = { &x, &y };
    Probe("SetPosition", position);
    EXPECT_EQ(160.0f, Banner()->GetView()->GetCenter().x) << "centred horizontally";
    EXPECT_EQ("0,240", ToText(Probe("GetPosition"))) << "the top edge at mid-screen";
    EXPECT_EQ(0, IntResult(Probe("GetLayout"))) << "the layout field is not changed";
}

TEST_F(AdClassesTest, TypeAvailabilityFollowsTheSystemVersion)
{
    struct Case
    {
        const char* version;
        int type;
        bool available;
    };
    // Type 0 is there on 5.1, type 1 is missing on 5.1 but there on 6.0, and type 2 is refused
    // even on 7.0.
    const Case cases[] = { { "5.1", 0, true }, { "5.1", 1, false }, { "6.0", 1, true }, { "7.0", 2, false } };
    for (const Case& c : cases)
    {
        UseDeviceProfile(c.version, "iPhone6,1");
        // A copy, because the argument array holds plain void pointers and the case is const.
        int type = c.type;
        void* arguments[] = { &type };
        EXPECT_EQ(c.available, BoolResult(Probe("IsAvailable", arguments))) << c.version << " type " << c.type;
    }
}

TEST_F(AdClassesTest, LoadsAndClicksReachTheSubscribersOncePerFrame)
{
    FireQueuedPlatformEvents();
    EXPECT_EQ("", TakeRecorded()) << "no subscribers: nothing happens";
    CreateBanner(0, 1);
    Probe("Subscribe");
    DurozADBanner* banner = Banner();
    banner->GetView()->SimulateAdLoaded();
    banner->GetView()->SimulateAdLoaded();
    // The loaded state changes at once; only the event waits for the frame.
    EXPECT_TRUE(BoolResult(Probe("GetLoaded")));
    EXPECT_EQ("", TakeRecorded()) << "events wait for the frame";
    FireQueuedPlatformEvents();
    EXPECT_EQ("BannerWasLoaded", TakeRecorded()) << "two loads in a frame fire once";
    ASSERT_TRUE(banner->GetView()->SimulateActionBegin(false));
    banner->GetView()->SimulateActionFinish();
    FireQueuedPlatformEvents();
    EXPECT_EQ("BannerWasClicked", TakeRecorded());
    // Firing empties the queue, so another frame without news reports nothing.
    FireQueuedPlatformEvents();
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(AdClassesTest, AFailedLoadPrintsTheErrorAndHidesTheBanner)
{
    CreateBanner(0, 1);
    MonoBoolean show = 1;
    void* visible[] = { &show };
    Probe("SetVisible", visible);
    testing::internal::CaptureStdout();
    Banner()->GetView()->SimulateFailure("no fill");
    // The error goes to standard output, so the capture has to be in place before the failure is
    // simulated.
    EXPECT_EQ("ADBannerView error: no fill\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(BoolResult(Probe("GetVisible")));
    EXPECT_EQ("0,505", ToText(Probe("GetPosition"))) << "below the bottom edge";
}

// The finaliser runs on the runtime's thread: the view leaves the main view at the next drain.
TEST_F(AdClassesTest, ACollectedBannerLeavesTheViewOnTheMainThread)
{
    CreateBanner(0, 1);
    // Both counts are compared with their values before the drop, since the view and the queue may
    // hold other entries.
    const size_t before = MainView()->GetSubviews().size();
    const size_t queued = GetQueuedScriptingReleaseCount();
    Probe("DropBanner");
    EXPECT_EQ(queued + 1, GetQueuedScriptingReleaseCount());
    EXPECT_EQ(before, MainView()->GetSubviews().size()) << "nothing removed on the finaliser thread";
    DrainScriptingReleaseQueue();
    EXPECT_EQ(before - 1, MainView()->GetSubviews().size());
}

TEST_F(AdClassesTest, InterstitialsExistOnlyOnTabletsFromFourPointThree)
{
    UseDeviceProfile("7.0", "iPhone6,1");
    testing::internal::CaptureStdout();
    MonoBoolean autoReload = 0;
    void* arguments[] = { &autoReload };
    EXPECT_EQ(nullptr, PointerResult(Probe("CreateInterstitial", arguments)));
    EXPECT_EQ("ADInterstitialAd is not available.\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(BoolResult(Probe("InterstitialAvailable")));
    EXPECT_FALSE(BoolResult(Probe("InterstitialLoaded")));
    Probe("ShowInterstitial");
    // Still -1 means that the pause hook was not called at all, not that the player was told to
    // run.
    EXPECT_EQ(-1, gAdPauseState) << "nothing to show: the player goes on";

    // A tablet on 4.3, the lowest version that has interstitials.
    UseDeviceProfile("4.3", "iPad2,1");
    EXPECT_TRUE(BoolResult(Probe("InterstitialAvailable")));
    DurozInterstitialAd* ad = static_cast<DurozInterstitialAd*>(PointerResult(Probe("CreateInterstitial", arguments)));
    ASSERT_NE(nullptr, ad);
    Probe("Subscribe");
    ad->GetView()->SimulateLoaded();
    EXPECT_TRUE(BoolResult(Probe("InterstitialLoaded")));
    FireQueuedPlatformEvents();
    EXPECT_EQ("InterstitialWasLoaded", TakeRecorded());
    Probe("ShowInterstitial");
    EXPECT_EQ(2, gAdPauseState) << "paused while the ad shows";
    // Closing the ad is what lets the player run again; until then the pause state stays at 2.
    ad->GetView()->SimulateActionFinish();
    EXPECT_EQ(0, gAdPauseState);
}
