/*
 * Keeps the drawing surface in step with the view. A size report is converted to pixels and sent
 * on with the orientation, while a changed size only sets a flag; the surface itself is remade
 * later, at the end of a rotation or when the display code asks. In a turn WillRotateTo has to
 * come before DidRotate, because it stores the orientation that later size reports carry.
 */
#include "Classes/Duroz/DurozView.h"
#include "Classes/AppShell.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/Duroz/iPhoneInput.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Application/NotificationCenter.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // The fraction is cut off: 100.5 points at scale 1 give 100 pixels. Zero, negative and NaN
    // products give 0, since converting a negative float to unsigned is undefined.
    unsigned ToPixels(float points, float scale)
    {
        const float pixels = points * scale;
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
    // The constructor already reports the size at scale 1. InitImpl then runs again with the
    // screen's own scale, so the last report holds the real pixel count.
    DurozView* view = DUROZ_NEW(DurozView, kMemDefault)(GetMainScreenBounds(), 1.0f);
    view->InitImpl(GetMainScreenBounds(), GetMainScreenScaleFactor());
    return view;
}

DurozView::DurozView(float width, float height) : DurozView(ViewRect{ 0.0f, 0.0f, width, height }, 1.0f)
{
}

DurozView::DurozView(const ViewRect& frame, float scale) : View(frame), m_SurfaceSize{ 0.0f, 0.0f }, m_CurOrientation(0), m_RecreateView(false)
{
    InitImpl(frame, scale);
}

DurozView::~DurozView()
{
    ViewHierarchy& hierarchy = GetViewHierarchy();
    // Compared first, so destroying an old view leaves a newer one registered.
    if (hierarchy.durozView == this)
        hierarchy.durozView = nullptr;
    if (hierarchy.rootView == this)
        hierarchy.rootView = nullptr;
}

void DurozView::InitImpl(const ViewRect& frame, float scale)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    // Set before the size report below, which reads the scale back to compute the pixels.
    SetContentScaleFactor(scale);
    if (GetShellVersionFlags().is50OrLater)
    {
        SetIsAccessibilityElement(true);
        SetAccessibilityTraits(kAccessibilityTraitAllowsDirectInteraction);
    }
    OnUpdateSurfaceSize(ViewSize{ frame.width, frame.height });
}

void DurozView::OnUpdateSurfaceSize(const ViewSize& size)
{
    m_SurfaceSize = size;
    const float scale = GetContentScaleFactor();
    UpdateSurfaceSize(ToPixels(size.width, scale), ToPixels(size.height, scale), EngineOrientationFromInterface(ContentOrientation()));
}

void DurozView::LayoutSubviews()
{
    const ViewRect bounds = GetBounds();
    // Compared before OnUpdateSurfaceSize, which overwrites m_SurfaceSize; after it the two sizes
    // would match and no change would be seen.
    if (m_SurfaceSize.width != bounds.width || m_SurfaceSize.height != bounds.height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(ViewSize{ bounds.width, bounds.height });
    View::LayoutSubviews();
}

void DurozView::WillRotateTo(int orientation)
{
    // Stored first, so a hook or observer that asks for ContentOrientation already gets the new
    // value.
    m_CurOrientation = orientation;
    if (GetDurozViewHooks().orientationChange != nullptr)
        GetDurozViewHooks().orientationChange(orientation);
    NotificationCenter::Default().Post("kDurozViewWillRotate", this, nullptr);
}

void DurozView::DidRotate()
{
    if (m_RecreateView)
    {
        // The new surface is made and a frame is run before observers hear that the turn is over.
        RecreateGLESSurface();
        RunPlayerFrame();
    }
    NotificationCenter::Default().Post("kDurozViewDidRotate", this, nullptr);
}

void DurozView::RecreateGLESSurfaceIfNeeded()
{
    if (m_RecreateView)
        RecreateGLESSurface();
}

void DurozView::RecreateGLESSurface()
{
    // The mark is cleared even when no hook is set, so a missing hook does not cause another
    // attempt at the next turn.
    if (GetDurozViewHooks().recreateSurface != nullptr)
        GetDurozViewHooks().recreateSurface(*this);
    m_RecreateView = false;
}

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
