/*
 * Builds the root view and controller around the engine view, covers them with the splash screen,
 * and later attaches them when the game shows. The shared ViewHierarchy carries the state:
 * InitDurozView and a window must come before CreateViewHierarchy, and AttachRootView after it.
 * Forced rotations go through OrientDuroz, which plays the same will-rotate, layout and did-rotate
 * steps as a system rotation. The application controller reaches all of this through the shell
 * hooks.
 */
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/iPhoneInput.h"
#include "Classes/UI/DurozView.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/DurozViewController.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Platform/Views/Transaction.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    void CreateViewHierarchyImpl()
    {
        ViewHierarchy& hierarchy = GetViewHierarchy();
        // A second hierarchy replaces the first controller instead of leaking it.
        if (hierarchy.rootController != nullptr)
            DUROZ_DELETE(hierarchy.rootController, kMemDefault);
        // The engine view doubles as the root view, so laying out the root view is also what marks
        // the engine's surface.
        hierarchy.rootView = hierarchy.durozView;
        hierarchy.rootController = DUROZ_NEW(DurozDefaultViewController, kMemDefault)();
    }

    void UpdateOrientationFromSplash()
    {
        UpdateOrientationFromController(SplashScreenController::Instance());
    }

    void UpdateOrientationFromRoot()
    {
        UpdateOrientationFromController(GetViewHierarchy().rootController);
    }

    void HideSplashAndIndicator()
    {
        // The indicator sits on the splash screen and holds a pointer to it as its parent, so it
        // goes first.
        HideActivityIndicator();
        HideSplashScreen();
    }

    int ContentOrientation()
    {
        const ViewHierarchy& hierarchy = GetViewHierarchy();
        return hierarchy.durozView != nullptr ? hierarchy.durozView->ContentOrientation() : 0;
    }
}

DurozView* InitDurozView()
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    hierarchy.durozView = DurozView::CreateFromMainScreen();
    hierarchy.durozView->SetContentScaleFactor(GetMainScreenScaleFactor());
    hierarchy.durozView->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    // Its touch callbacks feed the touch slots, and its orientation turns the sensors.
    SetMainTouchView(hierarchy.durozView->GetTouchView());
    return hierarchy.durozView;
}

void CreateViewHierarchy()
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    // Without display code there is no window or engine view to arrange: a headless player.
    if (GetShellHooks().createMainDisplayView == nullptr && hierarchy.durozView == nullptr && hierarchy.window == nullptr)
        return;
    // Reached when display code is installed or when just one of the two objects exists. Either
    // way a missing part is a failed assertion, and returning here leaves the root view and
    // controller as they were.
    if (hierarchy.durozView == nullptr)
    {
        HandleAssertionFailure("_durozView should be inited at this point");
        return;
    }
    if (hierarchy.window == nullptr)
    {
        HandleAssertionFailure("_window should be inited at this point");
        return;
    }
    CreateViewHierarchyImpl();
    if (hierarchy.rootView == nullptr || hierarchy.rootController == nullptr)
    {
        HandleAssertionFailure(hierarchy.rootView == nullptr ? "createViewHierarchyImpl must assign _rootView"
                                                             : "createViewHierarchyImpl must assign _rootController");
        return;
    }

    hierarchy.rootView->SetContentScaleFactor(GetMainScreenScaleFactor());
    hierarchy.rootView->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    hierarchy.rootController->SetWantsFullScreenLayout(true);
    hierarchy.rootController->SetView(hierarchy.rootView);
    // The hierarchy stores a plain ViewController, so the cast finds out whether it can take the
    // engine view. Without this assignment its rotation callbacks would not reach the view.
    if (DurozViewControllerBase* base = dynamic_cast<DurozViewControllerBase*>(hierarchy.rootController))
        base->AssignDurozView(hierarchy.durozView);

    hierarchy.window->SetHidden(false);
    // Stays off while the splash is up; the end of a system rotation is one place that turns
    // animations on again.
    View::SetAnimationsEnabled(false);
    ShowSplashScreen(hierarchy.window);

    // A negative style shows no indicator, so a missing key means none, and style 0 is already a
    // visible one.
    int style = -1;
    if (Bundle::Main().GetInfoInt("Duroz_LoadingActivityIndicatorStyle", style))
        ShowActivityIndicator(SplashScreen::Instance(), style);
    else
        ShowActivityIndicator(SplashScreen::Instance(), -1);
}

void ReleaseViewHierarchy()
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    HideActivityIndicator();
    HideSplashScreen();
    if (hierarchy.rootController != nullptr)
    {
        DUROZ_DELETE(hierarchy.rootController, kMemDefault);
        hierarchy.rootController = nullptr;
    }
    // Forgotten but not deleted: the root view is the engine view, which belongs to the display
    // connection.
    hierarchy.rootView = nullptr;
}

void OrientDuroz(int orientation)
{
    // The turn may recreate the surface, so rendering already under way is finished first. Before
    // the player starts no frames run and there is nothing to wait for.
    if (GetShellState().playerStarted)
        GetGfxDevice().FinishRendering();
    Transaction::Begin();
    KeyboardDelegate::StartReorientation();
    OnForcedOrientation(orientation);
    SetStatusBarOrientation(InterfaceOrientationFromEngine(orientation));
    Transaction::Commit();

    // A second transaction, so the keyboard finishes its reorientation after the turn of the views
    // has been committed.
    Transaction::Begin();
    KeyboardDelegate::FinishReorientation();
    Transaction::Commit();
}

void OnForcedOrientation(int orientation)
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    // The order matters: the view takes the new orientation, OrientView turns the root view, the
    // layout sees the new bounds and marks the surface, and DidRotate recreates it. From 320 by
    // 480 to a landscape side the mark is set; between the two landscape sides it is not.
    if (hierarchy.durozView != nullptr)
        hierarchy.durozView->WillRotateTo(orientation);
    OrientView(hierarchy.rootController, hierarchy.rootView, orientation);
    if (hierarchy.rootView != nullptr)
        hierarchy.rootView->LayoutSubviews();
    if (hierarchy.durozView != nullptr)
        hierarchy.durozView->DidRotate();
}

void UpdateOrientationFromController(ViewController* controller)
{
    if (controller == nullptr)
        return;
    const int orientation = EngineOrientationFromInterface(controller->GetInterfaceOrientation());
    // The delegate hears the same orientation again from WillRotateTo inside OrientDuroz, so a
    // controller at 1 yields two calls with 1.
    if (GetDurozViewHooks().orientationChange != nullptr)
        GetDurozViewHooks().orientationChange(orientation);
    OrientDuroz(orientation);
}

void AttachRootView()
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    // Nothing to attach in a headless player or after ReleaseViewHierarchy.
    if (hierarchy.window == nullptr || hierarchy.rootView == nullptr)
        return;
    hierarchy.window->AddSubview(hierarchy.rootView);
    // Without this, subviews already in the window, such as the splash screen, could stay in
    // front.
    hierarchy.window->BringSubviewToFront(hierarchy.rootView);
    ViewController::SetRootViewController(hierarchy.rootController);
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
