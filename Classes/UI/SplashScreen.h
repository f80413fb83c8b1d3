// The splash screen shown from launch until the first frame: the launch image for the device,
// the system version and the orientation, on a controller that turns with the device. One of
// each at a time, made by ShowSplashScreen and released by HideSplashScreen.
#pragma once

#include "Platform/Views/ImageView.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Utility/CoreString.h"

class Image;

class SplashScreen : public ImageView
{
public:
    // Null while no splash is shown.
    static SplashScreen* Instance();

    explicit SplashScreen(const ViewRect& frame);
    ~SplashScreen() override;

    void UnloadImage();
    // Loads the launch image for the engine orientation; a missing one leaves no image.
    void UpdateOrientation(int orientation);
    int GetSplashImageOrient() const { return m_SplashImageOrient; }

private:
    Image* m_LoadedImage;
    int m_SplashImageOrient;
};

class SplashScreenController : public ViewController
{
public:
    // Null while no splash is shown.
    static SplashScreenController* Instance();

    // The splash view on the window, in front, this the window's root controller, turned to
    // the interface orientation (on iPad) or portrait.
    void Create(View* window);

    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int fromOrientation) override;
    bool ShouldAutorotate() override { return true; }
    // The orientations "UISupportedInterfaceOrientations" lists.
    int SupportedInterfaceOrientations() override;
    bool ShouldAutorotateToInterfaceOrientation(int orientation) override;
    // The status bar as the engine's controller shows it.
    bool PrefersStatusBarHidden() override;
    int PreferredStatusBarStyle() override;
};

void ShowSplashScreen(View* window);
void HideSplashScreen();

// "LaunchImage%s%s%s%s" with the version part, the orientation part, the scale part and the
// device suffix, for the device profile, the listed orientations and the engine orientation.
core::string LaunchImageName(int orientation);
