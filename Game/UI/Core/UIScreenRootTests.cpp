// Fitting interface trees to the screen: the pixel camera's size, the screen root's scale and
// its broadcasts to every tree, fitting an object to an area and a camera to a region, on
// screens other than the player's.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIScreenRootTest : public UISpriteProbeTest
    {
    };
}

TEST_F(UIScreenRootTest, APixelCameraShowsOneUnitPerPixel)
{
    SetRenderingSize(480, 640);
    Sprites("camera Full\npixel-camera Full\ncamera Lower 0 0.5\npixel-camera Lower\nobject Scaled\ncamera Scaled/Cam\npixel-camera Scaled/Cam\nscale Scaled 0.003125 0.003125 1");
    Frame();
    Frame();
    EXPECT_EQ("320\n160\n1\nTrue\n", Sprites("camera-size Full\ncamera-size Lower\ncamera-size Scaled/Cam\northographic Full"));
}

TEST_F(UIScreenRootTest, TheRootScalesItsTreeToTheScreenOrTheDesignHeight)
{
    SetRenderingSize(640, 1136);
    Sprites("screen-root Follow follow\nscreen-root Fixed 800\nscreen-root Tiny 1");
    Frame();
    char expected[128];
    const float s = 2.0f / 1136;
    snprintf(expected, sizeof(expected), "(%.9g,%.9g,%.9g) 1136\n(0.0025,0.0025,0.0025) 800\n(1,1,1) 2\n", s, s, s);
    EXPECT_EQ(expected, Sprites("root-state Follow\nroot-state Fixed\nroot-state Tiny"));
    SetRenderingSize(320, 480);
    Frame();
    EXPECT_EQ("(0.0025,0.0025,0.0025) 800\n", Sprites("root-state Fixed")) << "whatever the screen";
}

TEST_F(UIScreenRootTest, APixelCameraBelowARootIsDisabledAtStart)
{
    FullLogRecorder log;
    Sprites("camera Free\npixel-camera Free");
    Sprites("object Top\nscreen-root Top/Root follow\ncamera Top/Root/Cam\npixel-camera Top/Root/Cam");
    Frame();
    EXPECT_EQ("False\n1\nTrue\n", Sprites("behaviour-enabled Top/Root/Cam UIPixelCamera\ncamera-size Top/Root/Cam\nbehaviour-enabled Free UIPixelCamera"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A pixel camera below a screen root sizes its camera itself: disabled, the root scales the tree", FirstLine(log.entries[0].text));
}

TEST_F(UIScreenRootTest, BroadcastsReachEveryTreeOnce)
{
    Sprites("screen-root One follow\nobject One/Child\nlisten One/Child\nscreen-root Two follow\nlisten Two\nscreen-root Gone follow\nlisten Gone\ndestroy Gone");
    Frame();
    EXPECT_EQ("One Two\n", Sprites("roots"));
    EXPECT_EQ("Child:LanguageLoaded Two:LanguageLoaded\nChild:Refresh(x) Two:Refresh(x)\n",
        Sprites("broadcast LanguageLoaded\nheard\nbroadcast Refresh x\nheard"));
    FullLogRecorder log;
    EXPECT_EQ("\n", Sprites("broadcast Refresh none\nheard"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A broadcast to the interface trees needs an argument: nothing was sent", FirstLine(log.entries[0].text));
}

TEST_F(UIScreenRootTest, FittingToAnArea)
{
    SetRenderingSize(640, 1136);
    Sprites("screen-root Follow follow\nobject Follow/F\nscale Follow/F 1 1 5\nfit Follow/F 3 1 1 panel\n"
            "screen-root Fixed 800\nobject Fixed/F\nscale Fixed/F 1 1 5\nfit Fixed/F 3 1 1 panel\n"
            "object Plain\nfit Plain 0 1 1 panel\nobject Lost\nscale Lost 7 7 7\nfit Lost 3 1 1 none");
    Frame();
    EXPECT_EQ("(0,0,0) (640,1136,5)\n(0,0,0) (450.704224,800,5)\n(0,0,0) (1,1,1)\n(0,0,0) (7,7,7)\n",
        Sprites("transform Follow/F\ntransform Fixed/F\ntransform Plain\ntransform Lost"));
    // By height from a widget 300 high, without a root.
    Sprites("widget Panel/Area A 0\nscale Panel/Area 50 300 1\nobject H\nfit H 4 2 1 widget:Panel/Area");
    Frame();
    EXPECT_EQ("(0,0,0) (600,300,1)\n", Sprites("transform H"));
}

TEST_F(UIScreenRootTest, ARegionCameraFollowsItsMarkers)
{
    SetRenderingSize(1000, 1000);
    Sprites("camera Ref\nmarker-camera Ref\nobject Upper\nobject Lower\nworld Upper -400 400 0\nworld Lower 0 -200 0\nregion Region Ref Upper Lower");
    Frame();
    EXPECT_EQ("(0.1,0.3,0.4,0.6) 0.6\n", Sprites("viewport Region"));
}
