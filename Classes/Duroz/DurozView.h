// The engine's view on the main display: it reports its surface size to the screen manager,
// marks the surface for recreation when its bounds change, and tells the engine, the render
// delegate and observers when it turns ("kDurozViewWillRotate", "kDurozViewDidRotate", with the
// view as object). Main thread only.
#pragma once

#include "Platform/Views/View.h"

struct PlatformTouchSet;

class DurozView : public View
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

    // The display code's: the main surface is made again from the view and the settings.
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    void SetNeedsRecreate() { m_RecreateView = true; }
    bool NeedsRecreate() const { return m_RecreateView; }

    // Touches go to the engine's touch state with every touch of the event.
    void TouchesBegan(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesMoved(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesEnded(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
    void TouchesCancelled(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);

private:
    void InitImpl(const ViewRect& frame, float scale);

    ViewSize m_SurfaceSize;
    int m_CurOrientation;
    bool m_RecreateView;
};

// What the view asks of the display code and the render delegate; empty hooks are skipped.
struct DurozViewHooks
{
    // Makes the main surface again (the recreation flag is cleared by the view afterwards).
    void (*recreateSurface)(DurozView& view);
    // The render delegate's onOrientationChange:.
    void (*orientationChange)(int orientation);
};
DurozViewHooks& GetDurozViewHooks();
