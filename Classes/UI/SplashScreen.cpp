#include "Classes/UI/SplashScreen.h"
#include "Classes/AppShell.h"
#include "Classes/DurozAppController.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/Image.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    SplashScreen* gSplash = nullptr;
    SplashScreenController* gController = nullptr;

    // From the information dictionary's "UISupportedInterfaceOrientations", read at each create.
    struct SplashOrientations
    {
        bool portrait = false;
        bool portraitUpsideDown = false;
        bool landscapeRight = false;
        bool landscapeLeft = false;
    };
    SplashOrientations gOrientations;

    void ReadOrientations()
    {
        gOrientations = SplashOrientations();
        Bundle::Strings listed;
        if (!Bundle::Main().GetInfoStrings("UISupportedInterfaceOrientations", listed))
            return;
        for (const core::string& name : listed)
        {
            gOrientations.portrait |= name == "UIInterfaceOrientationPortrait";
            gOrientations.portraitUpsideDown |= name == "UIInterfaceOrientationPortraitUpsideDown";
            gOrientations.landscapeRight |= name == "UIInterfaceOrientationLandscapeRight";
            gOrientations.landscapeLeft |= name == "UIInterfaceOrientationLandscapeLeft";
        }
    }

    bool IsPad()
    {
        return GetUserInterfaceIdiom() != kIdiomPhone;
    }
}

SplashScreen* SplashScreen::Instance()
{
    return gSplash;
}

SplashScreen::SplashScreen(const ViewRect& frame)
    : ImageView(frame)
    , m_LoadedImage(nullptr)
    , m_SplashImageOrient(0)
{
}

SplashScreen::~SplashScreen()
{
    UnloadImage();
}

void SplashScreen::UnloadImage()
{
    if (m_LoadedImage == nullptr)
        return;
    SetImage(nullptr);
    DUROZ_DELETE(m_LoadedImage, kMemTexture);
    m_LoadedImage = nullptr;
}

core::string LaunchImageName(int orientation)
{
    const bool pad = IsPad();
    const char* device = pad ? "~ipad" : "";
    const char* orientationPart = "";
    if (pad)
    {
        const bool portraitListed = gOrientations.portrait || gOrientations.portraitUpsideDown;
        const bool landscapeListed = gOrientations.landscapeRight || gOrientations.landscapeLeft;
        const bool landscape = orientation == 3 || orientation == 4;
        orientationPart = portraitListed && (!landscape || !landscapeListed) ? "-Portrait" : "-Landscape";
    }
    else if (GetMainScreenBounds().height == 568.0f)
        orientationPart = "-568h";
    const char* version = GetShellVersionFlags().is70OrLater ? "-700" : "";
    const char* scale = GetMainScreenScaleFactor() > 1.0f ? "@2x" : "";
    return Format("LaunchImage%s%s%s%s", version, orientationPart, scale, device);
}

void SplashScreen::UpdateOrientation(int orientation)
{
    const core::string path = Bundle::Main().PathForResource(LaunchImageName(orientation).c_str(), "png");
    UnloadImage();
    m_LoadedImage = Image::CreateWithContentsOfFile(path.c_str());
    SetImage(m_LoadedImage);
    m_SplashImageOrient = orientation;
}

SplashScreenController* SplashScreenController::Instance()
{
    return gController;
}

void SplashScreenController::Create(View* window)
{
    ReadOrientations();
    if (gSplash == nullptr)
        gSplash = DUROZ_NEW(SplashScreen, kMemDefault)(GetMainScreenBounds());
    gSplash->SetContentScaleFactor(GetMainScreenScaleFactor());
    if (IsPad())
    {
        gSplash->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
        gSplash->SetAutoresizesSubviews(true);
    }
    SetView(gSplash);
    SetWantsFullScreenLayout(true);
    if (window != nullptr)
    {
        window->AddSubview(gSplash);
        window->BringSubviewToFront(gSplash);
    }
    SetRootViewController(this);
    const int orientation = EngineOrientationFromInterface(GetInterfaceOrientation());
    gSplash->UpdateOrientation(orientation);
    OrientView(this, gSplash, IsPad() ? orientation : 1);
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation, double)
{
    if (IsPad() && gSplash != nullptr)
        gSplash->UpdateOrientation(EngineOrientationFromInterface(orientation));
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int)
{
    if (!IsPad() && gSplash != nullptr)
        OrientView(this, gSplash, 1);
}

int SplashScreenController::SupportedInterfaceOrientations()
{
    return (gOrientations.portrait ? 2 : 0) + (gOrientations.portraitUpsideDown ? 4 : 0) + (gOrientations.landscapeRight ? 8 : 0) +
        (gOrientations.landscapeLeft ? 16 : 0);
}

bool SplashScreenController::ShouldAutorotateToInterfaceOrientation(int orientation)
{
    switch (orientation)
    {
        case 1: return gOrientations.portrait;
        case 2: return gOrientations.portraitUpsideDown;
        case 3: return gOrientations.landscapeRight;
        case 4: return gOrientations.landscapeLeft;
        default: return false;
    }
}

bool SplashScreenController::PrefersStatusBarHidden()
{
    return DurozAppController::PrefersStatusBarHidden();
}

int SplashScreenController::PreferredStatusBarStyle()
{
    return DurozAppController::PreferredStatusBarStyle();
}

void ShowSplashScreen(View* window)
{
    if (gController == nullptr)
        gController = DUROZ_NEW(SplashScreenController, kMemDefault)();
    gController->Create(window);
}

void HideSplashScreen()
{
    if (gSplash != nullptr)
    {
        gSplash->RemoveFromSuperview();
        gSplash->UnloadImage();
        DUROZ_DELETE(gSplash, kMemDefault);
        gSplash = nullptr;
    }
    if (gController != nullptr)
    {
        if (ViewController::GetRootViewController() == gController)
            ViewController::SetRootViewController(nullptr);
        DUROZ_DELETE(gController, kMemDefault);
        gController = nullptr;
    }
}
