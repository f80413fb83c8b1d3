/*
 * Feeds the screen manager requests and view reports, then checks what its getters and the free
 * functions give back. The fixture clears the shared state and installs a manager before each of
 * its tests and undoes both afterwards, because that state lives outside the manager and would
 * otherwise carry over. The shape check at the end runs without the fixture, as its result depends
 * on its arguments alone.
 */
#include <gtest/gtest.h>
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class ScreenManagerIPhoneTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ResetScreenStateForTesting();
            // This returns early when a manager is already installed, so it is the release in
            // TearDown that gives the next test a fresh object.
            CreateScreenManager();
        }
        void TearDown() override
        {
            ReleaseScreenManager();
            ResetScreenStateForTesting();
            // The sleep permission and the device information live outside the manager too, so
            // releasing it would not restore them.
            SetScreenSleepAllowed(true);
            ResetDeviceInfoForTesting();
        }

        // Starts from zeros, so a call that failed to write its outputs would not pass for a real
        // size.
        static void ExpectRequested(int width, int height)
        {
            int w = 0, h = 0;
            GetRequestedRenderingSize(w, h);
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
        }

        ScreenManager& Screen() { return GetScreenManager(); }
    };
}

TEST_F(ScreenManagerIPhoneTest, TheOneInstanceIsTheDevices)
{
    // The cast checks the installed type as well as its presence: it gives null for a missing
    // manager and for one of another class.
    EXPECT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()));
    ScreenManager* first = GetScreenManagerPtr();
    CreateScreenManager();
    EXPECT_EQ(first, GetScreenManagerPtr()) << "a second call keeps the first";

    UpdateSurfaceSize(640, 960, 1);
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(640, screen.GetWidth());
    EXPECT_EQ(960, screen.GetHeight());
    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(640, current.width);
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(60, current.refreshRate);
    screen.RequestResolution(320, 480, true, 30);
    int width = 0, height = 0, fullScreen = 0, rate = 0;
    screen.GetRequestedResolution(width, height, fullScreen, rate);
    EXPECT_EQ(320, width);
    EXPECT_EQ(1, fullScreen);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_FALSE(screen.ApplyRequestedResolution()) << "applied once";
    screen.SetAllowCursorHide(true);
    EXPECT_TRUE(Screen().GetAllowCursorHide());

    // TearDown releases once more after this, so the release has to accept that no manager is
    // installed.
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
}

TEST_F(ScreenManagerIPhoneTest, ARequestedResolutionTurnsToFitTheRequestedOrientation)
{
    // The orientation is in place before the request arrives, so the tall 640 by 960 is turned as
    // it is stored.
    Screen().RequestOrientation(3);
    Screen().RequestResolution(640, 960, true, -1);
    ExpectRequested(960, 640);
    int width = 0, height = 0, fullScreen = 0, refresh = 0;
    Screen().GetRequestedResolution(width, height, fullScreen, refresh);
    EXPECT_EQ(640, width) << "the base records the request as given";

    Screen().RequestOrientation(1);
    // A new orientation turns the request.
    ExpectRequested(640, 960);
    Screen().RequestOrientation(ScreenManager::kAutoRotation);
    // Auto rotation never turns it.
    ExpectRequested(640, 960);
    EXPECT_EQ(ScreenManager::kAutoRotation, Screen().GetRequestedOrientation());
}

TEST_F(ScreenManagerIPhoneTest, UnderAutoRotationTheCurrentOrientationDecides)
{
    // The report makes 1 the current orientation. Auto rotation then has the request consult it,
    // so the wide 1024 by 768 is stored as 768 by 1024.
    UpdateSurfaceSize(768, 1024, 1);
    Screen().RequestOrientation(ScreenManager::kAutoRotation);
    Screen().RequestResolution(1024, 768, true, -1);
    ExpectRequested(768, 1024);
}

TEST_F(ScreenManagerIPhoneTest, TheReportedSurfaceGivesTheOrientationAndTheSize)
{
    // With no request stored, the report supplies the current size as well as the orientation,
    // which becomes 3 because the surface is wider than it is high.
    UpdateSurfaceSize(1136, 640, 1);
    EXPECT_EQ(3, Screen().GetScreenOrientation());
    EXPECT_EQ(1136, Screen().GetWidth());
    EXPECT_EQ(640, Screen().GetHeight());
    const Resolution current = Screen().GetCurrentResolution();
    EXPECT_EQ(1136, current.width);
    EXPECT_EQ(640, current.height);
    EXPECT_EQ(60, current.refreshRate);

    // Four rows where shape and orientation disagree come first, then four where they agree. The
    // square stays as it is because the comparisons are strict, and 0 has no mapping at all.
    const struct
    {
        int orientation;
        unsigned width, height;
        int expected;
    } cases[] = {
        { 1, 1136, 640, 3 },
        { 2, 1136, 640, 4 },
        { 3, 640, 1136, 2 },
        { 4, 640, 1136, 1 },
        { 1, 640, 1136, 1 },
        { 2, 640, 1136, 2 },
        { 3, 1136, 640, 3 },
        { 4, 1136, 640, 4 },
        { 1, 500, 500, 1 },
        { 0, 640, 1136, 0 },
    };
    // The rows share one state without a reset between them. That works because each report
    // overwrites the orientation and the reported size checked here.
    for (const auto& c : cases)
    {
        UpdateSurfaceSize(c.width, c.height, c.orientation);
        EXPECT_EQ(c.expected, Screen().GetScreenOrientation()) << c.orientation << " " << c.width << "x" << c.height;
        int w = 0, h = 0;
        GetReportedSurfaceSize(w, h);
        EXPECT_EQ(int(c.width), w);
        EXPECT_EQ(int(c.height), h);
    }
}

TEST_F(ScreenManagerIPhoneTest, ARequestedSizeTurnsWithALandscapeReportAndBecomesCurrent)
{
    // Before the first report the orientation is 0, which fits every size, so the tall request is
    // stored as given and turns only with the report below.
    Screen().RequestResolution(640, 960, true, -1);
    ExpectRequested(640, 960);
    UpdateSurfaceSize(1136, 640, 3);
    ExpectRequested(960, 640);
    EXPECT_EQ(960, Screen().GetWidth());
    EXPECT_EQ(640, Screen().GetHeight());
    int w = 0, h = 0;
    GetReportedSurfaceSize(w, h);
    EXPECT_EQ(1136, w) << "the surface is what the view said";
}

TEST_F(ScreenManagerIPhoneTest, ARequestWithoutASideClearsItAndTheSurfaceSizeCounts)
{
    UpdateSurfaceSize(640, 1136, 1);
    Screen().RequestResolution(320, 480, true, -1);
    ExpectRequested(320, 480);
    // Not (640, 960): no side of a cleared request counts.
    Screen().RequestResolution(0, 960, true, -1);
    // A request by itself does not alter the current size, so the reported 640 by 1136 is still
    // there to fall back on once the request is cleared.
    ExpectRequested(640, 1136);
    UpdateSurfaceSize(1136, 640, 1);
    EXPECT_EQ(1136, Screen().GetWidth());
    EXPECT_EQ(640, Screen().GetHeight());
    // Negative sides clear a request just as 0 does, and the answer is the size of the latest
    // report.
    Screen().RequestResolution(-1, -1, false, -1);
    ExpectRequested(1136, 640);
}

TEST_F(ScreenManagerIPhoneTest, TheRenderingSizeBecomesCurrentAndTheCameraWindow)
{
    UpdateSurfaceSize(640, 960, 1);
    // Has to replace the size that the report made current one line earlier.
    SetRenderingSize(320, 480);
    EXPECT_EQ(320, Screen().GetWidth());
    EXPECT_EQ(480, Screen().GetHeight());
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    EXPECT_EQ(0.0f, window.x);
    EXPECT_EQ(320.0f, window.width);
    EXPECT_EQ(480.0f, window.height);
    // Without a request the current size is asked for.
    ExpectRequested(320, 480);
}

TEST_F(ScreenManagerIPhoneTest, OnlyMinusOneKeepsTheScreenAwake)
{
    // The -2 row shows that exactly -1 is tested for, not negative values in general. The row
    // after -1 shows that a later timeout allows sleep again.
    const struct
    {
        int timeout;
        bool sleepAllowed;
        int answer;
    } cases[] = { { -2, true, 15 }, { 30, true, 15 }, { -1, false, -1 }, { 0, true, 15 } };
    for (const auto& c : cases)
    {
        Screen().SetSleepTimeout(c.timeout);
        EXPECT_EQ(c.sleepAllowed, IsScreenSleepAllowed()) << c.timeout;
        EXPECT_EQ(c.answer, Screen().GetSleepTimeout()) << c.timeout;
    }
}

TEST_F(ScreenManagerIPhoneTest, SetScreenOrientationIsRefusedAndTheFixedAnswersHold)
{
    // Gives the refused call something to change: asking for 3 must leave the orientation at 1.
    UpdateSurfaceSize(640, 960, 1);
    {
        // The inner scope ends the capture before the remaining checks run.
        ConsoleCapture console;
        Screen().SetScreenOrientation(3);
        EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", console.Text());
    }
    EXPECT_EQ(1, Screen().GetScreenOrientation());
    EXPECT_TRUE(Screen().GetResolutions().empty());
    EXPECT_TRUE(Screen().SetResolutionImmediate(1, 2, true, 60));
    // Both setters get the opposite of the fixed answer, so a getter that began to return stored
    // values would fail below.
    Screen().SetShowCursor(false);
    Screen().SetLockCursor(true);
    EXPECT_TRUE(Screen().GetShowCursor());
    EXPECT_FALSE(Screen().GetLockCursor());
    EXPECT_TRUE(Screen().GetCursorVisibleInWindow());
    EXPECT_TRUE(Screen().GetCursorWarpAllowed());
    EXPECT_FALSE(Screen().IsStereoscopic());
    EXPECT_FALSE(Screen().IsStereoscopicSideBySide());
    // Compared with the device function rather than a number, since the value depends on the
    // device.
    EXPECT_EQ(GetScreenDPI(), Screen().GetDPI());
    EXPECT_FALSE(Screen().IsFullScreen());
}

TEST(SizeFitsOrientation, PortraitShapesForPortraitLandscapeForLandscape)
{
    // A square fits portrait and landscape alike because the comparisons include equality.
    // Orientations 5 and 0 lie outside 1 to 4 and so accept a wide size.
    const struct
    {
        int width, height, orientation;
        bool fits;
    } cases[] = {
        { 640, 960, 1, true },
        { 960, 640, 1, false },
        { 640, 960, 2, true },
        { 960, 640, 3, true },
        { 640, 960, 4, false },
        { 500, 500, 1, true },
        { 500, 500, 3, true },
        { 960, 640, 5, true },
        { 960, 640, 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fits, SizeFitsOrientation(c.width, c.height, c.orientation)) << c.width << "x" << c.height << " " << c.orientation;
}
