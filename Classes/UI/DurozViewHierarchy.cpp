#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/UI/DurozView.h"
#include "Classes/DurozAppController.h"
#include "Classes/ShellHooks.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/DurozViewController.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Platform/Views/Transaction.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    ViewHierarchy gHierarchy;

    void CreateViewHierarchyImpl()
    {
        // A second hierarchy replaces the first controller instead of leaking it.
        if (gHierarchy.rootController != nullptr)
            DUROZ_DELETE(gHierarchy.rootController, kMemDefault);
        gHierarchy.rootView = gHierarchy.durozView;
        gHierarchy.rootController = DUROZ_NEW(DurozDefaultViewController, kMemDefault)();
    }

    void UpdateOrientationFromSplash()
    {
        UpdateOrientationFromController(SplashScreenController::Instance());
    }

    void UpdateOrientationFromRoot()
    {
        UpdateOrientationFromController(gHierarchy.rootController);
    }

    void HideSplashAndIndicator()
    {
        HideActivityIndicator();
        HideSplashScreen();
    }

    int ContentOrientation()
    {
        return gHierarchy.durozView != nullptr ? gHierarchy.durozView->ContentOrientation() : 0;
    }
}

ViewHierarchy& GetViewHierarchy()
{
    return gHierarchy;
}

DurozView* InitDurozView()
{
    gHierarchy.durozView = DurozView::CreateFromMainScreen();
    gHierarchy.durozView->SetContentScaleFactor(GetMainScreenScaleFactor());
    gHierarchy.durozView->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    return gHierarchy.durozView;
}

void CreateViewHierarchy()
{
    // Without display code there is no window or engine view to arrange: a headless player.
    if (GetShellHooks().createMainDisplayView == nullptr && gHierarchy.durozView == nullptr && gHierarchy.window == nullptr)
        return;
    if (gHierarchy.durozView == nullptr)
    {
        HandleAssertionFailure("_durozView should be inited at this point");
        return;
    }
    if (gHierarchy.window == nullptr)
    {
        HandleAssertionFailure("_window should be inited at this point");
        return;
    }
    CreateViewHierarchyImpl();
    if (gHierarchy.rootView == nullptr || gHierarchy.rootController == nullptr)
    {
        HandleAssertionFailure(gHierarchy.rootView == nullptr ? "createViewHierarchyImpl must assign _rootView"
                                                              : "createViewHierarchyImpl must assign _rootController");
        return;
    }

    gHierarchy.rootView->SetContentScaleFactor(GetMainScreenScaleFactor());
    gHierarchy.rootView->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    gHierarchy.rootController->SetWantsFullScreenLayout(true);
    gHierarchy.rootController->SetView(gHierarchy.rootView);
    if (DurozViewControllerBase* base = dynamic_cast<DurozViewControllerBase*>(gHierarchy.rootController))
        base->AssignDurozView(gHierarchy.durozView);

    gHierarchy.window->SetHidden(false);
    View::SetAnimationsEnabled(false);
    ShowSplashScreen(gHierarchy.window);

    int style = -1;
    if (Bundle::Main().GetInfoInt("Duroz_LoadingActivityIndicatorStyle", style))
        ShowActivityIndicator(SplashScreen::Instance(), style);
    else
        ShowActivityIndicator(SplashScreen::Instance(), -1);
}

void ReleaseViewHierarchy()
{
    HideActivityIndicator();
    HideSplashScreen();
    if (gHierarchy.rootController != nullptr)
    {
        DUROZ_DELETE(gHierarchy.rootController, kMemDefault);
        gHierarchy.rootController = nullptr;
    }
    gHierarchy.rootView = nullptr;
}

void OrientDuroz(int orientation)
{
    if (GetShellState().playerStarted)
        GetGfxDevice().FinishRendering();
    Transaction::Begin();
    KeyboardDelegate::StartReorientation();
    OnForcedOrientation(orientation);
    SetStatusBarOrientation(InterfaceOrientationFromEngine(orientation));
    Transaction::Commit();

    Transaction::Begin();
    KeyboardDelegate::FinishReorientation();
    Transaction::Commit();
}

void OnForcedOrientation(int orientation)
{
    if (gHierarchy.durozView != nullptr)
        gHierarchy.durozView->WillRotateTo(orientation);
    OrientView(gHierarchy.rootController, gHierarchy.rootView, orientation);
    if (gHierarchy.rootView != nullptr)
        gHierarchy.rootView->LayoutSubviews();
    if (gHierarchy.durozView != nullptr)
        gHierarchy.durozView->DidRotate();
}

void UpdateOrientationFromController(ViewController* controller)
{
    if (controller == nullptr)
        return;
    const int orientation = EngineOrientationFromInterface(controller->GetInterfaceOrientation());
    if (GetDurozViewHooks().orientationChange != nullptr)
        GetDurozViewHooks().orientationChange(orientation);
    OrientDuroz(orientation);
}

void AttachRootView()
{
    if (gHierarchy.window == nullptr || gHierarchy.rootView == nullptr)
        return;
    gHierarchy.window->AddSubview(gHierarchy.rootView);
    gHierarchy.window->BringSubviewToFront(gHierarchy.rootView);
    ViewController::SetRootViewController(gHierarchy.rootController);
}

void InstallViewHierarchyHooks()
{
    ShellHooks& shell = GetShellHooks();
    shell.createViewHierarchy = &CreateViewHierarchy;
    shell.releaseViewHierarchy = &ReleaseViewHierarchy;
    shell.updateOrientationFromSplash = &UpdateOrientationFromSplash;
    shell.updateOrientationFromRoot = &UpdateOrientationFromRoot;
    shell.hideSplashScreen = &HideSplashAndIndicator;
    shell.attachRootView = &AttachRootView;
    shell.getContentOrientation = &ContentOrientation;
    shell.orientView = &OrientDuroz;
    shell.attemptRotationToDeviceOrientation = &AttemptRotationToDeviceOrientation;
}
