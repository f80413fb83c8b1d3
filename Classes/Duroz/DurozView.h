// The main display's engine view: a GL view that rebuilds the main surface when what it was
// made from changed.
#pragma once

#include "Platform/Views/View.h"

class DurozView : public View
{
public:
    DurozView(float width, float height) : View(width, height, true), m_RecreateView(false) {}

    // Recreates the main surface when the player settings, the requested rendering size, the
    // reported view size, the sample count or the recreate flag disagree with it.
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    void SetNeedsRecreate() { m_RecreateView = true; }

private:
    bool m_RecreateView;
};
