// The engine's view on the main display: it reports its surface size to the screen manager,
// marks the surface for recreation when its bounds change, and tells the engine, the render
// delegate and observers when it turns ("kDurozViewWillRotate", "kDurozViewDidRotate", with the
// view as object). Main thread only.
#pragma once

#include "Platform/Input/PlatformTouch.h"
#include "Platform/Views/GLView.h"

class DurozView : public GLView
{
public:
    // The main screen's bounds, then its scale.
    static DurozView* CreateFromMainScreen();
    // At scale 1.
    DurozView(float width, float height);
    DurozView(const ViewRect& frame, float scale);
    // The view hierarchy forgets it.
    ~DurozView() override;

    // Pixels (points times the content scale) and the content orientation to the screen manager.
    void OnUpdateSurfaceSize(const ViewSize& size);
    // A bounds size other than the last reported one marks the surface for recreation.
    void LayoutSubviews() override;
    void WillRotateTo(int orientation);
    // Recreates a marked surface and runs a frame that shows it.
    void DidRotate();
    // The engine orientation of the last rotation; 0 before the first.
    int ContentOrientation() const { return m_CurOrientation; }
    ViewSize GetSurfaceSize() const { return m_SurfaceSize; }

    // Recreates the main surface when the player settings, the requested rendering size, the
    // reported view size, the sample count or the recreate flag disagree with it.
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    void SetNeedsRecreate() { m_RecreateView = true; }
    bool NeedsRecreate() const { return m_RecreateView; }

    // The view as touches see it: its frame, multi-touch switch and content orientation. The
    // main touch view while this is the hierarchy's engine view.
    PlatformView* GetTouchView() { return &m_TouchView; }

    // Touches go to the engine's touch state with every touch of the event.
    void TouchesBegan(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesMoved(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesEnded(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesCancelled(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);

private:
    void InitImpl(const ViewRect& frame, float scale);
    void SyncTouchView();

    PlatformView m_TouchView;
    ViewSize m_SurfaceSize;
    int m_CurOrientation;
    bool m_RecreateView;
};

// What the view asks of the render delegate; an empty hook is skipped.
struct DurozViewHooks
{
    // The render delegate's onOrientationChange:.
    void (*orientationChange)(int orientation);
};
DurozViewHooks& GetDurozViewHooks();
