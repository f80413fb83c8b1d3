#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    int gAttempts = 0;
    void CountAttempt() { gAttempts++; }

    using ScreenManagerSettingsTest = ObjectModelTest;
}

TEST_F(ScreenManagerSettingsTest, OrientationsComeFromThePlayerSettings)
{
    const struct
    {
        int settingsCode, requested;
    } cases[] = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 3 }, { 4, 7 }, { -1, 7 } };
    for (const auto& c : cases)
    {
        ScreenManager screen;
        screen.RequestOrientation(7);
        screen.RequestOrientationFromSettings(c.settingsCode);
        EXPECT_EQ(c.requested, screen.GetRequestedOrientation()) << c.settingsCode;
    }

    ScreenManager screen;
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = true;
    settings->allowedAutorotateToLandscapeLeft = false;
    gAttempts = 0;
    SetAttemptRotationHook(&CountAttempt);
    screen.EnableOrientationsFromSettings(*settings);
    SetAttemptRotationHook(nullptr);
    EXPECT_EQ(1 | 8, screen.GetEnabledOrientations());
    EXPECT_TRUE(screen.IsOrientationEnabled(8));
    EXPECT_FALSE(screen.IsOrientationEnabled(4));
    EXPECT_EQ(4, gAttempts) << "every change lets the views re-evaluate";
}

TEST(ScreenManager, AResolutionRequestWaitsAndSizesRound)
{
    ScreenManager screen;
    int width = 0, height = 0, fullScreen = 0, refresh = 0;
    screen.GetRequestedResolution(width, height, fullScreen, refresh);
    EXPECT_EQ(-1, width);
    EXPECT_EQ(-1, fullScreen);
    screen.RequestResolution(640, 960, true, -1);
    screen.GetRequestedResolution(width, height, fullScreen, refresh);
    EXPECT_EQ(640, width);
    EXPECT_EQ(960, height);
    EXPECT_EQ(1, fullScreen);
    EXPECT_EQ(-1, refresh);
    screen.SetWidthAndHeight(319.5f, 479.4f);
    EXPECT_EQ(320, screen.GetWidth());
    EXPECT_EQ(479, screen.GetHeight());
}

namespace
{
    // Records what the base asks of the platform.
    class RecordingScreenManager : public ScreenManager
    {
    public:
        struct Call
        {
            int width, height;
            bool fullScreen;
            int refreshRate;
        };
        std::vector<Call> immediate;
        std::vector<std::string> cursor;
        bool fullScreenNow = false;

        bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
        {
            immediate.push_back(Call{ width, height, fullScreen, refreshRate });
            return true;
        }
        bool IsFullScreen() const override { return fullScreenNow; }
        bool GetShowCursor() const override { return false; }
        void SetShowCursor(bool show) override { cursor.push_back(show ? "show" : "hide"); }
        void SetLockCursor(bool lock) override { cursor.push_back(lock ? "lock" : "unlock"); }
    };
}

TEST(ScreenManager, AResolutionRequestThenAFullScreenRequestApplyAsOneChange)
{
    RecordingScreenManager screen;
    EXPECT_FALSE(screen.ApplyRequestedResolution()) << "nothing pending";
    screen.RequestResolution(640, 960, false, 60);
    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(1u, screen.immediate.size());
    EXPECT_EQ(640, screen.immediate[0].width);
    EXPECT_EQ(960, screen.immediate[0].height);
    EXPECT_TRUE(screen.immediate[0].fullScreen) << "the later request's value";
    EXPECT_EQ(60, screen.immediate[0].refreshRate);
    int width = 0, height = 0, fullScreen = 0, refresh = 0;
    screen.GetRequestedResolution(width, height, fullScreen, refresh);
    EXPECT_EQ(-1, width);
    EXPECT_EQ(-1, fullScreen);
    EXPECT_EQ(-1, refresh);
    EXPECT_FALSE(screen.ApplyRequestedResolution());
}

TEST(ScreenManager, AFullScreenRequestAloneAppliesAtTheCurrentSizeOrIsClearedWhenEqual)
{
    RecordingScreenManager screen;
    screen.SetWidthAndHeight(639.6f, 480.4f);
    EXPECT_EQ(640, screen.GetWidth());
    EXPECT_EQ(480, screen.GetHeight());

    screen.RequestSetFullscreen(false);
    EXPECT_TRUE(screen.ApplyRequestedResolution()) << "counts as applied without a call";
    EXPECT_TRUE(screen.immediate.empty());

    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(1u, screen.immediate.size());
    EXPECT_EQ(640, screen.immediate[0].width);
    EXPECT_EQ(480, screen.immediate[0].height);
    EXPECT_TRUE(screen.immediate[0].fullScreen);
    EXPECT_EQ(0, screen.immediate[0].refreshRate);
}

TEST(ScreenManager, TheBaseAnswersAndTheCursorFlags)
{
    ScreenManager screen;
    EXPECT_FALSE(screen.SetResolutionImmediate(1, 1, true, 0));
    EXPECT_TRUE(screen.GetResolutions().empty());
    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(0, current.width);
    EXPECT_EQ(0, current.refreshRate);
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_EQ(0.0f, screen.GetDPI());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    screen.SetScreenOrientation(4);
    EXPECT_EQ(4, screen.GetScreenOrientation());
    EXPECT_TRUE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetAllowCursorHide());

    RecordingScreenManager recording;
    recording.SetAllowCursorHide(true);
    EXPECT_TRUE(recording.GetAllowCursorHide());
    recording.SetAllowCursorLock(true);
    recording.SetAllowCursorLock(false);
    EXPECT_FALSE(recording.GetAllowCursorLock());
    EXPECT_EQ(std::vector<std::string>({ "hide", "unlock" }), recording.cursor) << "the visibility is re-applied; a lock no longer allowed goes";
}
