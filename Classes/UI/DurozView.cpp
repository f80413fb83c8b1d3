/*
 * Keeps the main display's surface, the screen manager, the touch view and the keyboard in step
 * with the engine view's size and orientation. A layout at a new size just marks the surface, and
 * the recreation follows in DidRotate or RecreateGLESSurfaceIfNeeded, both through
 * RecreateGLESSurface, which clears the mark. A turn therefore has to run WillRotateTo,
 * LayoutSubviews and DidRotate in that order: without the layout in between, DidRotate finds no
 * mark and leaves the old surface in place.
 */
#include "Classes/UI/DurozView.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/AppShell.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/iPhoneInput.h"
#include "Classes/ShellState.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    void Settings(bool& use32bitColor, bool& use24bitDepth)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        use32bitColor = settings != nullptr ? settings->use32BitDisplayBuffer : true;
        use24bitDepth = settings != nullptr ? settings->use24BitDepthBuffer : true;
    }

    void RequestedRenderingSize(int& width, int& height)
    {
        // A size of -1 stands for no request; RecreateGLESSurfaceIfNeeded compares just the values
        // above 0.
        width = height = -1;
        if (GetDisplayShellHooks().getRequestedRenderingSize != nullptr)
            GetDisplayShellHooks().getRequestedRenderingSize(width, height);
    }

    unsigned ToPixels(float points, float scale)
    {
        const float pixels = points * scale;
        // Fractions are cut off: 320 points at scale 2 give 640 pixels, 100.5 points at scale 1
        // give 100. Zero and negative sizes become 0, because converting a negative float to
        // unsigned is undefined.
        return pixels > 0.0f ? unsigned(pixels) : 0u;
    }
}

DurozViewHooks& GetDurozViewHooks()
{
    static DurozViewHooks hooks = {};
    return hooks;
}

DurozView* DurozView::CreateFromMainScreen()
{
    DurozView* view = DUROZ_NEW(DurozView, kMemDefault)(GetMainScreenBounds(), 1.0f);
    // The constructor has already set the view up at scale 1; this second pass reports the size
    // again in real pixels, so a 320-point width at scale 2 goes from 320 to 640.
    view->InitImpl(GetMainScreenBounds(), GetMainScreenScaleFactor());
    return view;
}

DurozView::DurozView(float width, float height)
    : DurozView(ViewRect{ 0.0f, 0.0f, width, height }, 1.0f)
{
}

DurozView::DurozView(const ViewRect& frame, float scale)
    : GLView(frame)
    , m_SurfaceSize{ 0.0f, 0.0f }
    , m_CurOrientation(0)
    , m_RecreateView(false)
{
    // Runs after the members are initialised, because the size report reads the orientation.
    InitImpl(frame, scale);
}

DurozView::~DurozView()
{
    // The touch view is a member and dies with this object, so the global pointer must not outlive
    // it. The comparisons here and below leave another view's registration alone.
    if (GetMainTouchView() == &m_TouchView)
        SetMainTouchView(nullptr);
    ViewHierarchy& hierarchy = GetViewHierarchy();
    if (hierarchy.durozView == this)
        hierarchy.durozView = nullptr;
    if (hierarchy.rootView == this)
        hierarchy.rootView = nullptr;
}

void DurozView::InitImpl(const ViewRect& frame, float scale)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    SetContentScaleFactor(scale);
    if (GetShellVersionFlags().is50OrLater)
    {
        SetIsAccessibilityElement(true);
        SetAccessibilityTraits(kAccessibilityTraitAllowsDirectInteraction);
    }
    OnUpdateSurfaceSize(ViewSize{ frame.width, frame.height });
}

void DurozView::SyncTouchView()
{
    // The position comes from the frame but the size from the bounds, since a rotation transform
    // changes the frame while the bounds keep the view's own width and height.
    const ViewRect frame = GetFrame();
    const ViewRect bounds = GetBounds();
    m_TouchView.x = frame.x;
    m_TouchView.y = frame.y;
    m_TouchView.width = bounds.width;
    m_TouchView.height = bounds.height;
    m_TouchView.multipleTouchEnabled = IsMultipleTouchEnabled();
    m_TouchView.contentOrientation = m_CurOrientation;
    // The accelerometer's worker reads the orientation from a snapshot taken here.
    if (GetMainTouchView() == &m_TouchView)
        RefreshSensorCompensation();
}

void DurozView::OnUpdateSurfaceSize(const ViewSize& size)
{
    // Kept in points, as LayoutSubviews compares it with the bounds; the keyboard host gets points
    // too, and the screen manager gets pixels.
    m_SurfaceSize = size;
    SyncTouchView();
    // The keyboard lays itself out over the main view.
    KeyboardHost& host = GetKeyboardHost();
    host.viewWidth = size.width;
    host.viewHeight = size.height;
    const float scale = GetContentScaleFactor();
    UpdateSurfaceSize(ToPixels(size.width, scale), ToPixels(size.height, scale), EngineOrientationFromInterface(ContentOrientation()));
}

void DurozView::LayoutSubviews()
{
    const ViewRect bounds = GetBounds();
    // Compared before OnUpdateSurfaceSize overwrites the last size. Going from 320 by 480 to 480
    // by 320 sets the mark; turning from one landscape side to the other keeps 480 by 320 and
    // doesn't.
    if (m_SurfaceSize.width != bounds.width || m_SurfaceSize.height != bounds.height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(ViewSize{ bounds.width, bounds.height });
    View::LayoutSubviews();
}

void DurozView::WillRotateTo(int orientation)
{
    // Stored first, so that the touch view, the render delegate and the observers find the new
    // orientation when they ask.
    m_CurOrientation = orientation;
    SyncTouchView();
    if (GetDurozViewHooks().orientationChange != nullptr)
        GetDurozViewHooks().orientationChange(orientation);
    NotificationCenter::Default().Post("kDurozViewWillRotate", this, nullptr);
}

void DurozView::DidRotate()
{
    // A turn that keeps the shape needs neither a surface nor a frame. Otherwise the frame runs
    // after the recreation has dropped skipPresent again, and before the observers hear that the
    // turn is over.
    if (m_RecreateView)
    {
        RecreateGLESSurface();
        if (GetDisplayShellHooks().runPlayerFrame != nullptr)
            GetDisplayShellHooks().runPlayerFrame();
    }
    NotificationCenter::Default().Post("kDurozViewDidRotate", this, nullptr);
}

void DurozView::RecreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr)
        return;
    const DurozRenderingSurface& surface = main->surface;
    bool use32bitColor = true, use24bitDepth = true;
    Settings(use32bitColor, use24bitDepth);
    int requestedW = 0, requestedH = 0;
    RequestedRenderingSize(requestedW, requestedH);
    // Starts from the surface's own size, so without the hook the size comparison below finds no
    // difference.
    int reportedW = (int)surface.systemW, reportedH = (int)surface.systemH;
    if (GetDisplayShellHooks().getReportedSurfaceSize != nullptr)
        GetDisplayShellHooks().getReportedSurfaceSize(reportedW, reportedH);

    // One difference is enough. With a target of 640 by 960, a request for 320 by 480 recreates
    // the surface, while 640 by 960 or -1 by -1 leaves it. The sample count counts only where
    // multisampling is available, as the surface could not follow it otherwise.
    const bool needed = surface.use32bitColor != use32bitColor || surface.use24bitDepth != use24bitDepth ||
        (requestedW > 0 && (unsigned)requestedW != surface.targetW) ||
        (requestedH > 0 && (unsigned)requestedH != surface.targetH) || (unsigned)reportedW != surface.systemW ||
        (unsigned)reportedH != surface.systemH ||
        (GetShellState().hasMultisample && GetDesiredMSAASampleCount(0) != surface.msaaSamples) || m_RecreateView;
    if (needed)
        RecreateGLESSurface();
}

void DurozView::RecreateGLESSurface()
{
    ShellState& shell = GetShellState();
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    // Before graphics are up, or without a main display, nothing is rebuilt, but the mark below is
    // cleared all the same.
    if (shell.gfxInited && main != nullptr)
    {
        RenderingSurfaceParams params = {};
        params.msaaSampleCount = GetDesiredMSAASampleCount(0);
        RequestedRenderingSize(params.renderW, params.renderH);
        Settings(params.use32bitColor, params.use24bitDepth);
        params.useCVTextureCache = false;
        const DisplayShellHooks& hooks = GetDisplayShellHooks();
        // Called while the parameters are filled in but the old surface still stands; the matching
        // hook further down runs once the new one is current.
        if (hooks.onBeforeMainDisplaySurfaceRecreate != nullptr)
            hooks.onBeforeMainDisplaySurfaceRecreate(&params);
        main->RecreateSurface(params);
        SetDurozRenderBuffersCurrent(&main->surface);
        // The target size is read after the recreation, so the engine and the keyboard get the
        // size of the new surface and not the requested one, which may be -1.
        if (hooks.setRenderingSize != nullptr)
            hooks.setRenderingSize((int)main->surface.targetW, (int)main->surface.targetH);
        GetKeyboardHost().targetWidth = (int)main->surface.targetW;
        GetKeyboardHost().targetHeight = (int)main->surface.targetH;
        if (hooks.onAfterMainDisplaySurfaceRecreate != nullptr)
            hooks.onAfterMainDisplaySurfaceRecreate();
        if (shell.playerStarted)
        {
            // The frame that shows the new surface at once is not presented.
            shell.skipPresent = true;
            if (GetDisplayShellHooks().runPlayerFrame != nullptr)
                GetDisplayShellHooks().runPlayerFrame();
            // Finishes the frame's rendering while skipPresent is still set; the flag has to drop
            // afterwards or later frames would not be presented either.
            GetGfxDevice().FinishRendering();
            shell.skipPresent = false;
        }
    }
    m_RecreateView = false;
}

// The four callbacks share one path and pass no phase along, so the phase has to come from the
// touches themselves.
void DurozView::TouchesBegan(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    UpdateTouchesFromEvent(touches, allTouches);
}

void DurozView::TouchesMoved(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    UpdateTouchesFromEvent(touches, allTouches);
}

void DurozView::TouchesEnded(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    UpdateTouchesFromEvent(touches, allTouches);
}

void DurozView::TouchesCancelled(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    UpdateTouchesFromEvent(touches, allTouches);
}
