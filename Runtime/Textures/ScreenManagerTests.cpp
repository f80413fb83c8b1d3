/*
 * Checks how a ScreenManager turns player settings into requested and enabled orientations, and
 * how it reports a requested resolution and a set size. The settings test uses the object fixture
 * because it creates a PlayerSettings object; the resolution test needs none. A file-level
 * counter, fed through the rotation hook, tells the settings test how many attempts one call
 * makes.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
    int gAttempts = 0;
    void CountAttempt() { gAttempts++; }

    typedef ObjectModelTest ScreenManagerSettingsTest;
}

TEST_F(ScreenManagerSettingsTest, OrientationsComeFromThePlayerSettings)
{
    const struct { int settingsCode, requested; } cases[] = { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 3 }, { 4, 7 }, { -1, 7 } };
    for (const auto& c : cases)
    {
        ScreenManager screen;
        // Seeds a known request, which codes 4 and -1 are expected to end on.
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
    // Only the one call between setting and removing the hook is counted.
    gAttempts = 0;
    SetAttemptRotationHook(&CountAttempt);
    screen.EnableOrientationsFromSettings(*settings);
    SetAttemptRotationHook(nullptr);
    EXPECT_EQ(1 | 8, screen.GetEnabledOrientations());
    EXPECT_TRUE(screen.IsOrientationEnabled(8));
    EXPECT_FALSE(screen.IsOrientationEnabled(4));
    // Four flags give four attempts, so the two set to false count as well.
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
    // 319.5 goes up to 320 and 479.4 down to 479.
    screen.SetWidthAndHeight(319.5f, 479.4f);
    EXPECT_EQ(320, screen.GetWidth());
    EXPECT_EQ(479, screen.GetHeight());
}
