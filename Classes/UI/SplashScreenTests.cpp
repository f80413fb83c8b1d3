#include <gtest/gtest.h>
#include "Classes/UI/DurozViewController.h"
#include "Tests/Support/ViewsTestFixture.h"
#include "Platform/Views/Image.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class SplashScreenTest : public ViewsTest
    {
    protected:
        void SetUp() override
        {
            ViewsTest::SetUp();
            for (const char* name : { "LaunchImage.png", "LaunchImage@2x.png", "LaunchImage-568h@2x.png", "LaunchImage-700@2x.png",
                                      "LaunchImage-700-568h@2x.png", "LaunchImage-Portrait~ipad.png", "LaunchImage-Landscape~ipad.png",
                                      "LaunchImage-700-Portrait@2x~ipad.png", "LaunchImage-700-Landscape@2x~ipad.png",
                                      "LaunchImage-700-Portrait~ipad.png", "LaunchImage-700-Landscape~ipad.png" })
                WritePackageImage(name);
        }

        std::string LoadedImage()
        {
            const SplashScreen* splash = SplashScreen::Instance();
            if (splash == nullptr || splash->GetImage() == nullptr)
                return "(none)";
            return FileName(splash->GetImage()->GetPath());
        }
    };

    const char* const kAllOrientations =
        R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                                 "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"]})";
    const char* const kLandscapeOnly =
        R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"]})";
    const char* const kPortraitOnly = R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait"]})";
}

TEST_F(SplashScreenTest, TheLaunchImageFitsTheDeviceTheVersionAndTheOrientation)
{
    const struct
    {
        const char* machine;
        const char* version;
        float scale;
        int width, height;
        const char* info;
        int orientation;
        const char* expected;
    } cases[] = {
        { "iPad2,1", "6.0", 1.0f, 768, 1024, kAllOrientations, 1, "LaunchImage-Portrait~ipad.png" },
        { "iPad2,1", "6.0", 1.0f, 768, 1024, kAllOrientations, 3, "LaunchImage-Landscape~ipad.png" },
        { "iPad3,4", "7.0", 2.0f, 1536, 2048, kAllOrientations, 4, "LaunchImage-700-Landscape@2x~ipad.png" },
        { "iPad2,1", "6.0", 1.0f, 768, 1024, kLandscapeOnly, 1, "LaunchImage-Landscape~ipad.png" },
        { "iPad2,1", "6.0", 1.0f, 768, 1024, kLandscapeOnly, 3, "LaunchImage-Landscape~ipad.png" },
        { "iPad2,1", "6.0", 1.0f, 768, 1024, kPortraitOnly, 3, "LaunchImage-Portrait~ipad.png" },
        { "iPad2,1", "6.0", 1.0f, 768, 1024, "{}", 1, "LaunchImage-Landscape~ipad.png" },
        { "iPhone3,1", "6.0", 1.0f, 320, 480, kAllOrientations, 1, "LaunchImage.png" },
        { "iPhone3,1", "6.0", 1.0f, 320, 480, kAllOrientations, 3, "LaunchImage.png" },
        { "iPhone4,1", "6.1", 2.0f, 640, 960, kAllOrientations, 1, "LaunchImage@2x.png" },
        { "iPhone5,1", "6.1", 2.0f, 640, 1136, kAllOrientations, 1, "LaunchImage-568h@2x.png" },
        { "iPhone4,1", "7.0", 2.0f, 640, 960, kAllOrientations, 1, "LaunchImage-700@2x.png" },
        { "iPhone5,1", "7.0", 2.0f, 640, 1136, kAllOrientations, 1, "LaunchImage-700-568h@2x.png" },
    };
    for (const auto& c : cases)
    {
        UseDevice(c.machine, c.version, c.scale, c.width, c.height);
        Bundle::SetInfoForTesting(c.info);
        View window(float(c.width) / c.scale, float(c.height) / c.scale);
        ShowSplashScreen(&window);
        ASSERT_NE(nullptr, SplashScreen::Instance());
        SplashScreen::Instance()->UpdateOrientation(c.orientation);
        EXPECT_EQ(c.expected, LoadedImage()) << c.machine << " " << c.version << " " << c.info << " " << c.orientation;
        EXPECT_EQ(c.orientation, SplashScreen::Instance()->GetSplashImageOrient());
        HideSplashScreen();
        EXPECT_EQ(nullptr, SplashScreen::Instance());
        EXPECT_EQ(nullptr, SplashScreenController::Instance());
        EXPECT_TRUE(window.GetSubviews().empty()) << "the splash leaves the window";
    }
}

TEST_F(SplashScreenTest, AMissingLaunchImageShowsNothingAndSaysNothing)
{
    UseDevice("iPhone3,1", "7.0", 1.0f, 320, 480); // "LaunchImage-700.png" is not in the package
    View window(320.0f, 480.0f);
    ScopedLogCapture log;
    ShowSplashScreen(&window);
    EXPECT_EQ("(none)", LoadedImage());
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST_F(SplashScreenTest, TheSplashCoversTheWindowInFrontAsItsRootController)
{
    UseDevice("iPad2,1", "6.0", 1.0f, 768, 1024);
    Bundle::SetInfoForTesting(kAllOrientations);
    View window(768.0f, 1024.0f);
    View other(10.0f, 10.0f);
    window.AddSubview(&other);
    ShowSplashScreen(&window);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(splash, window.GetSubviews().back());
    EXPECT_EQ(SplashScreenController::Instance(), ViewController::GetRootViewController());
    EXPECT_EQ(splash, SplashScreenController::Instance()->GetView());
    EXPECT_TRUE(SplashScreenController::Instance()->GetWantsFullScreenLayout());
    EXPECT_EQ(768.0f, splash->GetBounds().width);
    EXPECT_EQ(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, splash->GetAutoresizingMask()) << "on iPad it resizes";
    HideSplashScreen();
    EXPECT_EQ(nullptr, ViewController::GetRootViewController());
    EXPECT_EQ(1u, window.GetSubviews().size());
}

TEST_F(SplashScreenTest, TheControllerTurnsToTheListedOrientations)
{
    const struct
    {
        const char* info;
        int mask;
        bool legacy[5];
    } cases[] = {
        { kAllOrientations, 2 + 4 + 8 + 16, { false, true, true, true, true } },
        { kLandscapeOnly, 8 + 16, { false, false, false, true, true } },
        { kPortraitOnly, 2, { false, true, false, false, false } },
        { "{}", 0, { false, false, false, false, false } },
    };
    View window(320.0f, 480.0f);
    for (const auto& c : cases)
    {
        Bundle::SetInfoForTesting(c.info);
        ShowSplashScreen(&window);
        SplashScreenController* controller = SplashScreenController::Instance();
        EXPECT_TRUE(controller->ShouldAutorotate());
        EXPECT_EQ(c.mask, controller->SupportedInterfaceOrientations()) << c.info;
        for (int o = 0; o < 5; ++o)
            EXPECT_EQ(c.legacy[o], controller->ShouldAutorotateToInterfaceOrientation(o)) << c.info << " " << o;
        EXPECT_FALSE(controller->ShouldAutorotateToInterfaceOrientation(5));
        HideSplashScreen();
    }
}

TEST_F(SplashScreenTest, OnIPadATurnLoadsTheImageOnIPhoneTheSplashStaysPortrait)
{
    Bundle::SetInfoForTesting(kAllOrientations);
    UseDevice("iPad2,1", "7.1", 1.0f, 768, 1024);
    {
        View window(768.0f, 1024.0f);
        ShowSplashScreen(&window);
        EXPECT_EQ("LaunchImage-700-Portrait~ipad.png", LoadedImage());
        ASSERT_TRUE(SplashScreenController::Instance()->RotateToInterfaceOrientation(3));
        EXPECT_EQ("LaunchImage-700-Landscape~ipad.png", LoadedImage());
        EXPECT_EQ(3, SplashScreen::Instance()->GetSplashImageOrient());
        HideSplashScreen();
    }
    UseDevice("iPhone3,1", "7.1", 1.0f, 320, 480);
    View window(320.0f, 480.0f);
    ShowSplashScreen(&window);
    ASSERT_TRUE(SplashScreenController::Instance()->RotateToInterfaceOrientation(3));
    SplashScreen* splash = SplashScreen::Instance();
    EXPECT_EQ(1, splash->GetSplashImageOrient()) << "the phone's image does not follow";
    EXPECT_TRUE(splash->GetTransform().IsIdentity()) << "turned back to portrait";
    EXPECT_EQ(320.0f, splash->GetBounds().width);
    EXPECT_EQ(480.0f, splash->GetBounds().height);
}

TEST_F(SplashScreenTest, TheIndicatorShowsOnceCentredAndGoes)
{
    View parent(320.0f, 480.0f);
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(nullptr, ActivityIndicator::Instance()) << "style -1 shows nothing";
    UseDevice("iPhone4,1", "6.0", 2.0f, 640, 960);
    ShowActivityIndicator(&parent, 0);
    ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(nullptr, indicator);
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_EQ(0, indicator->GetStyle());
    EXPECT_EQ(2.0f, indicator->GetContentScaleFactor());
    EXPECT_EQ(&parent, indicator->GetSuperview());
    ShowActivityIndicator(&parent, 2);
    EXPECT_EQ(indicator, ActivityIndicator::Instance()) << "a second one does nothing";
    EXPECT_EQ(0, ActivityIndicator::Instance()->GetStyle());
    EXPECT_EQ(1u, parent.GetSubviews().size());

    parent.LayoutIfNeeded();
    EXPECT_EQ(160.0f, indicator->GetCenter().x);
    EXPECT_EQ(240.0f, indicator->GetCenter().y);
    parent.SetBounds(480.0f, 320.0f);
    indicator->SetNeedsLayout();
    parent.LayoutIfNeeded();
    EXPECT_EQ(240.0f, indicator->GetCenter().x);
    EXPECT_EQ(160.0f, indicator->GetCenter().y);

    HideActivityIndicator();
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
    EXPECT_TRUE(parent.GetSubviews().empty());
    HideActivityIndicator();
}

TEST_F(SplashScreenTest, BothControllersShowTheStatusBarAsTheInformationDictionarySays)
{
    DurozAppController::ResetStatusBarStateForTesting();
    Bundle::SetInfoForTesting(R"({"UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})");
    View window(320.0f, 480.0f);
    ShowSplashScreen(&window);
    DurozDefaultViewController root;
    for (ViewController* controller : { static_cast<ViewController*>(SplashScreenController::Instance()), static_cast<ViewController*>(&root) })
    {
        EXPECT_FALSE(controller->PrefersStatusBarHidden());
        EXPECT_EQ(1, controller->PreferredStatusBarStyle());
    }
    ViewController plain;
    EXPECT_FALSE(plain.PrefersStatusBarHidden());
    EXPECT_EQ(0, plain.PreferredStatusBarStyle());
    DurozAppController::ResetStatusBarStateForTesting();
}
