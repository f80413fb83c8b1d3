/*
 * Connects the shell, the cameras and the player loop to the display manager by storing small
 * adapters in their function tables. Control comes back in through those pointers:
 * CreateMainDisplayView has to run first, since it also initialises the manager, then the context
 * is made, and the surface, viewport and present calls work on the result. The adapters cache no
 * display, view or context, so a replaced one is seen at the next call. Where the main display is
 * absent, they do nothing or return null or 0.
 */
#include "Classes/Duroz/DisplayShell.h"

#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Graphics/GLContextEGL.h"
#include "Platform/Views/Screen.h"
#include "Platform/Views/Window.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"

namespace
{
    void GetWindowRect(Rectf& rect)
    {
        rect = GetCameraRegistry().GetWindowRect();
    }

    // initDurozView: the main screen's engine view, known to the view hierarchy.
    View* CreateMainView(float, float)
    {
        return InitDurozView();
    }

    // Does not test Exists itself; GetMainDisplayContext, which may be asked before the manager is
    // made, tests it before coming here.
    DisplayConnection* Main()
    {
        return DisplayManager::Instance().MainDisplay();
    }

    // Null stands for three cases alike: no main display, a display without a view, and a view of
    // another class.
    DurozView* MainView()
    {
        DisplayConnection* main = Main();
        return main != nullptr ? dynamic_cast<DurozView*>(main->view) : nullptr;
    }

    void CreateMainDisplayView()
    {
        // An existing manager is kept, so a second call does not initialise it again.
        if (!DisplayManager::Exists())
            DisplayManager::Initialize();
        if (DisplayConnection* main = Main())
        {
            main->CreateView(true);
            GetViewHierarchy().window = main->window;
            // The surface, touches and rotation all go through the engine view.
            if (dynamic_cast<DurozView*>(main->view) == nullptr)
                HandleAssertionFailure("You MUST use DurozView subclass as duroz view");
        }
    }

    // Returns the API version of the context it made and left current, or 0 when there is no
    // display, no context, or it could not be made current.
    int CreateMainDisplayContext()
    {
        DisplayConnection* main = Main();
        if (main == nullptr)
            return 0;
        main->CreateContext(nullptr);
        GLContextEGL* context = main->surface.context;
        if (context == nullptr || !GraphicsContext::SetCurrent(context))
            return 0;
        return context->GetAPIVersion();
    }

    GraphicsContext* GetMainDisplayContext()
    {
        DisplayConnection* main = DisplayManager::Exists() ? Main() : nullptr;
        return main != nullptr ? main->surface.context : nullptr;
    }

    void RecreateSurface()
    {
        if (DurozView* view = MainView())
            view->RecreateGLESSurface();
    }

    void RecreateSurfaceIfNeeded()
    {
        if (DurozView* view = MainView())
            view->RecreateGLESSurfaceIfNeeded();
    }

    void MakeMainSurfaceCurrent()
    {
        DisplayConnection* main = Main();
        if (main != nullptr && main->surface.context != nullptr)
            SetDurozRenderBuffersCurrent(&main->surface);
    }

    // The viewport is the rendering size, not the screen's: a 16x16 target on a 32x32 screen gives
    // 0, 0, 16, 16.
    void SetMainViewport()
    {
        DisplayConnection* main = Main();
        if (main == nullptr || main->surface.context == nullptr)
            return;
        GetGfxDevice().SetViewport(0, 0, (int)main->surface.targetW, (int)main->surface.targetH);
    }

    void AllowScreenshot()
    {
        if (DisplayConnection* main = Main())
            main->surface.allowScreenshot = true;
    }

    void PresentAllButMain()
    {
        DisplayManager::Instance().PresentAllButMain();
    }

    // Before the manager exists the answer is 1, so cameras can still count on the main display.
    int GetDisplayCount()
    {
        return DisplayManager::Exists() ? DisplayManager::Instance().DisplayCount() : 1;
    }

    // The rendering size of a connected display whose surface exists.
    bool GetDisplaySize(uint32_t display, int& width, int& height)
    {
        const dynamic_array<Screen*>& screens = Screen::Screens();
        // The index must be checked before screens[display] is read below. On every false return
        // width and height keep the caller's values.
        if (!DisplayManager::Exists() || display >= screens.size())
            return false;
        const DisplayConnection* connection = DisplayManager::Instance().Display(screens[display]);
        if (connection == nullptr || connection->surface.targetW == 0 || connection->surface.targetH == 0)
            return false;
        width = (int)connection->surface.targetW;
        height = (int)connection->surface.targetH;
        return true;
    }
}

// Must run after ResetDisplayShellHooks, which would clear createMainView again. A camera
// getWindowRect that is already set is kept; the other entries written here are overwritten.
void InstallDisplayShellHooks()
{
    ShellHooks& shell = GetShellHooks();
    shell.createMainDisplayView = &CreateMainDisplayView;
    shell.createMainDisplayContext = &CreateMainDisplayContext;
    shell.getMainDisplayContext = &GetMainDisplayContext;
    shell.updateDisplayList = &UpdateDisplayListForScripts;
    shell.recreateSurface = &RecreateSurface;
    shell.recreateSurfaceIfNeeded = &RecreateSurfaceIfNeeded;
    shell.makeMainSurfaceCurrent = &MakeMainSurfaceCurrent;
    shell.setMainViewport = &SetMainViewport;
    shell.allowScreenshot = &AllowScreenshot;
    shell.presentAllButMain = &PresentAllButMain;
    GetDisplayShellHooks().createMainView = &CreateMainView;
    GetShellFrameCalls().presentFrame = &PresentShellFrame;
    InstallDisplayBindingHooks();
    InstallCameraDisplayHooks();
    // A screenshot reads the camera window, which the main surface's rendering size sets.
    if (GetCameraHooks().getWindowRect == nullptr)
        GetCameraHooks().getWindowRect = &GetWindowRect;
}

void InstallCameraDisplayHooks()
{
    GetCameraDisplayHooks() = CameraDisplayHooks{ &GetDisplayCount, &GetDisplaySize };
}

// Either flag alone withholds the frame. The frame has still been run; only its present on the
// main display is skipped.
bool ShellShowsFrame()
{
    const ShellState& state = GetShellState();
    return !state.skipPresent && !state.didResignActive;
}

void PresentShellFrame()
{
    if (!ShellShowsFrame())
        return;
    if (DisplayConnection* main = Main())
        main->Present();
}
