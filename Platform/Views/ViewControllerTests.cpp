/*
 * Checks the order of the rotation callbacks, the effect of the system version, refused
 * orientations, modal links and the transaction counters. The recording view and controller write
 * to one shared log, so a test can compare the whole sequence across both objects. The fixture
 * joins the two, starts at system version 8.0 and empties the log; a test chooses another version
 * by replacing the device profile. Shared state is put back after each fixture test, because it
 * outlives the objects.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Views/Transaction.h"
#include "Platform/Views/View.h"
#include "Platform/Views/ViewController.h"

namespace
{
    std::vector<std::string> gCalls;

    // Logs the size at the moment of layout, so a layout that ran before the bounds were swapped
    // would show up as 320x480.
    class RecordingView : public View
    {
    public:
        RecordingView()
            : View(320.0f, 480.0f) {}
        void LayoutSubviews() override { gCalls.push_back("layout " + std::to_string(int(GetBounds().width)) + "x" + std::to_string(int(GetBounds().height))); }
    };

    // The answers come from public fields that a test changes between calls. Both callbacks log
    // the current orientation too, which shows that it changes between them.
    class RecordingController : public ViewController
    {
    public:
        int mask = kAllOrientations;
        bool autorotate = true;
        // Has a say only below system version 6.0; from there on, autorotate and mask decide.
        int legacyAllowed = 3;

        bool ShouldAutorotate() override { return autorotate; }
        int SupportedInterfaceOrientations() override { return mask; }
        bool ShouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == legacyAllowed; }
        void WillRotateToInterfaceOrientation(int orientation, double) override
        {
            gCalls.push_back("will " + std::to_string(orientation) + " from " + std::to_string(GetInterfaceOrientation()));
        }
        void DidRotateFromInterfaceOrientation(int from) override
        {
            gCalls.push_back("did from " + std::to_string(from) + " at " + std::to_string(GetInterfaceOrientation()));
        }
    };

    class ViewControllerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gCalls.clear();
            UseSystemVersion("8.0");
            SetStatusBarOrientation(1);
            m_Controller.SetView(&m_View);
            // A new view starts marked for layout. This pass uses up the mark, and the second
            // clear drops its log line, so a test sees only its own calls.
            m_View.LayoutIfNeeded();
            gCalls.clear();
        }
        void TearDown() override
        {
            // The root pointer is global and would otherwise point at this test's controller until
            // that is destroyed.
            ViewController::SetRootViewController(nullptr);
            EndGeneratingDeviceOrientationNotifications();
            ResetDeviceInfoForTesting();
            SetStatusBarOrientation(1);
        }
        static void UseSystemVersion(const char* version)
        {
            // Starts from the machine's profile, so the version is the only field that differs.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.systemVersion = version;
            SetDeviceProfileForTesting(profile);
        }

        // Declared before the controller and so destroyed after it: the controller's view pointer
        // stays valid for its whole life.
        RecordingView m_View;
        RecordingController m_Controller;
    };
}

TEST_F(ViewControllerTest, ARotationCallsWillRotateThenLayoutThenDidRotate)
{
    EXPECT_EQ(1, m_Controller.GetInterfaceOrientation());
    ASSERT_TRUE(m_Controller.RotateToInterfaceOrientation(3));
    EXPECT_EQ(std::vector<std::string>({ "will 3 from 1", "layout 480x320", "did from 1 at 3" }), gCalls);
    EXPECT_EQ(3, m_Controller.GetInterfaceOrientation());
    EXPECT_EQ(3, GetStatusBarOrientation());
    EXPECT_TRUE(m_View.GetTransform().IsIdentity()) << "from 8.0 the window turns, not the view";

    gCalls.clear();
    ASSERT_TRUE(m_Controller.RotateToInterfaceOrientation(4));
    // The size does not change here, yet a layout is expected, because the rotation marks the view
    // itself.
    EXPECT_EQ(std::vector<std::string>({ "will 4 from 3", "layout 480x320", "did from 3 at 4" }), gCalls) << "landscape to landscape keeps the shape";
    gCalls.clear();
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(4)) << "already there";
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ViewControllerTest, BeforeEightTheViewTurnsByItsTransform)
{
    UseSystemVersion("7.1");
    const struct
    {
        // The fields run b, then a, in the order of the rows below. Each step crosses between
        // portrait and landscape, so the width alternates between 480 and 320. The transform is
        // set afresh for each orientation, not added to the last one, so the final step to 1 ends
        // at identity.
        int orientation;
        float b, a;
        float width;
    } steps[] = {
        { 3, 1.0f, 0.0f, 480.0f }, { 2, 0.0f, -1.0f, 320.0f }, { 4, -1.0f, 0.0f, 480.0f }, { 1, 0.0f, 1.0f, 320.0f }
    };
    for (const auto& step : steps)
    {
        ASSERT_TRUE(m_Controller.RotateToInterfaceOrientation(step.orientation));
        EXPECT_EQ(step.a, m_View.GetTransform().a) << step.orientation;
        EXPECT_EQ(step.b, m_View.GetTransform().b) << step.orientation;
        EXPECT_EQ(step.width, m_View.GetBounds().width) << step.orientation;
    }
}

TEST_F(ViewControllerTest, WhatTheControllerAllowsDecides)
{
    // Bits 1 and 3 are set, so orientation 4 (bit value 16) and orientation 2 (bit value 4) are
    // refused.
    m_Controller.mask = 2 | 8; // portrait and orientation 3
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(4));
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(2));
    // Orientation 3 is in the mask, so this refusal comes from autorotate alone.
    m_Controller.autorotate = false;
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(3));
    // 0 and 5 lie outside 1 to 4 and are refused before the controller is asked.
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(0));
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(5));
    EXPECT_TRUE(gCalls.empty()) << "a refused rotation calls nothing";
    EXPECT_EQ(1, GetStatusBarOrientation());

    // Below 6.0 only the per-orientation question counts.
    UseSystemVersion("5.1.1");
    // Autorotate is still false and the mask still lacks orientation 4, yet the turn to 4
    // succeeds: neither is consulted at this version.
    m_Controller.legacyAllowed = 4;
    EXPECT_FALSE(m_Controller.RotateToInterfaceOrientation(3));
    EXPECT_TRUE(m_Controller.RotateToInterfaceOrientation(4));
}

TEST_F(ViewControllerTest, AnAttemptToRotateFollowsTheDeviceOnTheRootController)
{
    // The count is never reset, so the test compares it with its starting value.
    const int before = ViewController::GetAttemptRotationCountForTesting();
    BeginGeneratingDeviceOrientationNotifications();
    SetPlatformDeviceOrientation(3);
    // With no root controller set, this attempt only raises the count.
    ViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(1, m_Controller.GetInterfaceOrientation()) << "not the root controller";
    ViewController::SetRootViewController(&m_Controller);
    ViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(4, m_Controller.GetInterfaceOrientation()) << "the device's landscape left shows the interface's landscape right";
    SetPlatformDeviceOrientation(5); // face up: no interface orientation
    ViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(4, m_Controller.GetInterfaceOrientation());
    // Three attempts were made: one without a root, one that rotated and one with the device face
    // up. Each counts, whether or not anything turned.
    EXPECT_EQ(before + 3, ViewController::GetAttemptRotationCountForTesting());
}

TEST(Transaction, NestsAndCountsCommits)
{
    // The counters are global, so they are cleared here and again at the end.
    Transaction::ResetForTesting();
    Transaction::Begin();
    Transaction::Begin();
    EXPECT_EQ(2, Transaction::GetDepth());
    Transaction::Commit();
    Transaction::Commit();
    // The third commit has no matching begin: the depth stays at 0 while the count reaches 3.
    Transaction::Commit();
    EXPECT_EQ(0, Transaction::GetDepth()) << "a commit without a begin leaves the depth at 0";
    EXPECT_EQ(3, Transaction::GetCommitCountForTesting());
    Transaction::ResetForTesting();
}

TEST_F(ViewControllerTest, OneModalControllerAtATimeUntilItIsDismissed)
{
    ViewController root;
    ViewController first;
    ViewController second;
    root.PresentModalViewController(&first, true);
    // Refused, because root already shows first; neither side of the existing link changes, and
    // second gets none.
    root.PresentModalViewController(&second, true);
    EXPECT_EQ(&first, root.GetModalViewController());
    EXPECT_EQ(&root, first.GetPresentingViewController());
    EXPECT_EQ(nullptr, second.GetPresentingViewController());
    root.DismissModalViewController(true);
    EXPECT_EQ(nullptr, root.GetModalViewController());
    EXPECT_EQ(nullptr, first.GetPresentingViewController());
    {
        // Goes out of scope while still presented, so its destructor has to clear root's pointer
        // to it.
        ViewController shortLived;
        root.PresentModalViewController(&shortLived, false);
    }
    EXPECT_EQ(nullptr, root.GetModalViewController()) << "a presented controller that went leaves no link";
}
