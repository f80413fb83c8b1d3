/*
 * Checks banner and interstitial ads against a simulated ad view: where a banner sits for a
 * layout, what it reports as fractions of its parent, and how ad actions pause and resume the
 * player. The fixture points preferences, shell hooks, device profile and platform events at test
 * settings, and the cases then drive the ads through the exported calls and the view's Simulate
 * methods. Ad events are queued first and reach gAdEvents through FireQueuedPlatformEvents, so a
 * case has to fire the queue before it compares the record.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/Duroz/DurozADBanner.h"
#include "Classes/PlatformEvents.h"
#include "Classes/ShellHooks.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Player/PlayerState.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/PlayerStateTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::vector<std::string> gAdEvents;
int gAdOrientationUpdates = 0;

// A plain function writing to a global, because it is installed by address and carries no context.
// ADBannerView and FireBannerWasLoaded are stored as "ADBannerView.FireBannerWasLoaded".
void RecordAdEvent(const char* className, const char* methodName)
{
    gAdEvents.push_back(std::string(className) + "." + methodName);
}

class DurozADBannerTest : public PlayerStateTesting::PlayerStateTest
{
protected:
    void SetUp() override
    {
        PlayerStateTest::SetUp();
        m_Folder = MakeTemporaryFolder("adbanner");
        UserDefaults::SetPathForTesting((m_Folder + "/prefs.json").c_str());
        gAdEvents.clear();
        gAdOrientationUpdates = 0;
        // The recorder goes in before the flush, so leftovers land in gAdEvents, where the second
        // clear drops them.
        SetPlatformEventInvokerForTesting(&RecordAdEvent);
        // Events other cases of the binary left queued.
        FireQueuedPlatformEvents();
        gAdEvents.clear();
        // Copied whole before the override, so TearDown can put all hooks back with one
        // assignment.
        m_SavedShell = GetShellHooks();
        GetShellHooks().updateOrientationFromRoot = [] { gAdOrientationUpdates++; };
        UseDeviceProfile("7.0", "iPhone6,1");
    }
    void TearDown() override
    {
        GetShellHooks() = m_SavedShell;
        SetPlatformEventInvokerForTesting(nullptr);
        ResetDeviceInfoForTesting();
        UserDefaults::ResetForTesting();
        RemoveTemporaryFolder(m_Folder);
        PlayerStateTest::TearDown();
    }
    static ViewPoint Center(const DurozADBanner& banner) { return banner.GetView()->GetCenter(); }

    std::string m_Folder;
    // The expected coordinates follow from this size: the middle is x 160, y 240 and the bottom
    // edge is y 480.
    View m_Parent{ViewRect{0, 0, 320, 480}};
    ShellHooks m_SavedShell;
};
} // namespace

TEST_F(DurozADBannerTest, ABottomBannerSitsOnTheBottomEdgeWhenShownAndBelowItWhenHidden)
{
    // The banner is 50 high. Shown, its centre is 480 - 25 = 455; hidden, it is 480 + 50 = 530, a
    // whole height below the edge.
    DurozADBanner banner(&m_Parent, 1);
    EXPECT_EQ(&m_Parent, banner.GetView()->GetSuperview());
    EXPECT_EQ(50.0f, banner.GetView()->GetBoundsHeight());
    EXPECT_EQ(160.0f, Center(banner).x);
    EXPECT_EQ(530.0f, Center(banner).y);
    banner.ShowBanner(true);
    EXPECT_EQ(160.0f, Center(banner).x);
    EXPECT_EQ(455.0f, Center(banner).y);
    EXPECT_TRUE(ADBannerAdVisible(&banner));
    banner.ShowBanner(false);
    EXPECT_EQ(530.0f, Center(banner).y);
}

TEST_F(DurozADBannerTest, LayoutTenPutsAStandardBannerAtTheTopAndAMediumRectangleInTheCentre)
{
    // 10 is 2 | 8. The same layout gives the 50 high banner y 25, against the top edge, and the
    // rectangle y 240, the middle of 480.
    DurozADBanner standard(&m_Parent, 10, AdBannerView::kTypeBanner);
    DurozADBanner medium(&m_Parent, 10, AdBannerView::kTypeMediumRectangle);
    standard.ShowBanner(true);
    medium.ShowBanner(true);
    EXPECT_EQ(160.0f, Center(standard).x);
    EXPECT_EQ(25.0f, Center(standard).y);
    EXPECT_EQ(160.0f, Center(medium).x);
    EXPECT_EQ(240.0f, Center(medium).y);
    // Half the rectangle is 150 by 125. Layout 0 puts it at the top left, 1 at the bottom left
    // (480 - 125 = 355), and 4 moves it to the right edge (320 - 150 = 170).
    struct Case
    {
        int layout;
        float x, y;
    } cases[] = {{0, 150, 125}, {1 | 4, 170, 355}, {2 | 8, 160, 240}, {1, 150, 355}};
    for (const Case& c : cases)
    {
        medium.LayoutBanner(c.layout);
        EXPECT_EQ(c.x, Center(medium).x) << c.layout;
        EXPECT_EQ(c.y, Center(medium).y) << c.layout;
    }
}

TEST_F(DurozADBannerTest, MovedToHalfTheHeightItsTopIsAtTheMiddle)
{
    DurozADBanner banner(&m_Parent, 1);
    banner.ShowBanner(true);
    // The x of 0.9 has no effect on a banner as wide as its parent: the centre stays at 160 and
    // the position reads back as 0.
    MoveADBanner(&banner, Vector2f(0.9f, 0.5f));
    EXPECT_EQ(160.0f, Center(banner).x);
    EXPECT_EQ(240.0f, Center(banner).y - banner.GetView()->GetBoundsHeight() * 0.5f);
    const Vector2f position = GetADBannerPosition(&banner);
    EXPECT_FLOAT_EQ(0.0f, position.x);
    EXPECT_FLOAT_EQ(0.5f, position.y);
    const Vector2f size = GetADBannerSize(&banner);
    EXPECT_FLOAT_EQ(1.0f, size.x);
    EXPECT_FLOAT_EQ(50.0f / 480.0f, size.y);
}

TEST_F(DurozADBannerTest, TypeAvailabilityFollowsTheSystemVersion)
{
    EXPECT_TRUE(ADBannerTypeAvailable(0));
    EXPECT_TRUE(ADBannerTypeAvailable(1));
    // The profile changes inside the case, so availability has to follow the system version at the
    // time of the call.
    UseDeviceProfile("5.1", "iPhone4,1");
    EXPECT_TRUE(ADBannerTypeAvailable(0));
    EXPECT_FALSE(ADBannerTypeAvailable(1));
    EXPECT_FALSE(ADBannerTypeAvailable(2));
}

TEST_F(DurozADBannerTest, APhoneHasNoInterstitial)
{
    testing::internal::CaptureStdout();
    DurozInterstitialAd* ad = CreateADInterstitial(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, ad);
    EXPECT_EQ("ADInterstitialAd is not available.\n", out);
    EXPECT_FALSE(ADInterstitialAdLoaded(nullptr));
    // Creation returned null on the phone, so the other calls have to accept null as well.
    ShowADInterstitial(nullptr);
    DestroyADInterstitial(nullptr);
}

TEST_F(DurozADBannerTest, AFailedBannerPrintsTheErrorAndIsNotVisible)
{
    DurozADBanner banner(&m_Parent, 1);
    banner.ShowBanner(true);
    testing::internal::CaptureStdout();
    banner.GetView()->SimulateFailure("no fill");
    EXPECT_EQ("ADBannerView error: no fill\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(ADBannerAdVisible(&banner));
    // The failure also moves the shown banner from 455 back to its hidden place.
    EXPECT_EQ(530.0f, Center(banner).y);
}

TEST_F(DurozADBannerTest, AnActionPausesItsEndResumesAndFiresTheClick)
{
    DurozADBanner banner(&m_Parent, 1);
    EXPECT_TRUE(banner.GetView()->SimulateActionBegin(false));
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    banner.GetView()->SimulateActionFinish();
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    EXPECT_EQ(1, gAdOrientationUpdates);
    // The load comes after the finished action, so the click stands first in the record: events
    // fire in the order they were queued.
    banner.GetView()->SimulateAdLoaded();
    EXPECT_TRUE(ADBannerAdLoaded(&banner));
    FireQueuedPlatformEvents();
    EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerWasClicked", "ADBannerView.FireBannerWasLoaded"}),
              gAdEvents);
    EXPECT_TRUE(banner.GetView()->SimulateActionBegin(true));
    EXPECT_EQ(kPlayerRunning, GetPlayerState()) << "leaving the application does not pause";
}

TEST_F(DurozADBannerTest, RotationHidesTheBannerAndTurnsItsContentSize)
{
    DurozADBanner banner(&m_Parent, 1);
    banner.ShowBanner(true);
    NotificationCenter::Default().Post("kDurozViewWillRotate", nullptr, nullptr);
    EXPECT_TRUE(banner.GetView()->IsHidden());
    // The orientation changes between the two notices, so the landscape size, 32 high instead of
    // 50, can only have been picked after the turn.
    SetStatusBarOrientation(3);
    NotificationCenter::Default().Post("kDurozViewDidRotate", nullptr, nullptr);
    EXPECT_FALSE(banner.GetView()->IsHidden());
    EXPECT_EQ(kAdBannerContentSizeIdentifierLandscape, std::string(banner.GetView()->GetCurrentContentSizeIdentifier().c_str()));
    EXPECT_EQ(32.0f, banner.GetView()->GetBoundsHeight());
    // Put back for the cases that run after this one.
    SetStatusBarOrientation(1);
}

TEST_F(DurozADBannerTest, ATabletsInterstitialPausesAndReloadsOrDropsItsAd)
{
    UseDeviceProfile("7.0", "iPad3,1");
    ASSERT_TRUE(ADInterstitialAvailable());
    ViewController root;
    ViewController::SetRootViewController(&root);
    for (bool autoReload : {true, false})
    {
        DurozInterstitialAd* ad = CreateADInterstitial(autoReload);
        ASSERT_NE(nullptr, ad);
        gAdEvents.clear();
        ad->GetView()->SimulateLoaded();
        EXPECT_TRUE(ADInterstitialAdLoaded(ad));
        FireQueuedPlatformEvents();
        EXPECT_EQ(std::vector<std::string>{"ADInterstitialAd.FireInterstitialWasLoaded"}, gAdEvents);
        ShowADInterstitial(ad);
        EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
        EXPECT_EQ(&root, ad->GetView()->GetPresentingController());
        ad->GetView()->SimulateActionFinish();
        EXPECT_EQ(kPlayerRunning, GetPlayerState());
        EXPECT_FALSE(ADInterstitialAdLoaded(ad));
        // With reloading there is a view again, whose ad is not loaded yet; without it the view is
        // gone.
        EXPECT_EQ(autoReload, ad->GetView() != nullptr);
        DestroyADInterstitial(ad);
    }
    // root is a local, so the global pointer to it is cleared before it goes out of scope.
    ViewController::SetRootViewController(nullptr);
}

TEST_F(DurozADBannerTest, WithoutParentTheFractionsAreZero)
{
    // There is no parent size to divide by here, and the fractions are expected to be 0.
    DurozADBanner banner(nullptr, 1);
    EXPECT_EQ(0.0f, GetADBannerPosition(&banner).x);
    EXPECT_EQ(0.0f, GetADBannerSize(&banner).y);
    EXPECT_EQ(0.0f, GetADBannerPosition(nullptr).y);
    EXPECT_FALSE(ADBannerAdVisible(nullptr));
}
