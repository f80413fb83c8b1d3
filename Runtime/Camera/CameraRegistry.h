// The process-wide record of where cameras draw: the window rectangle in pixels and the pixel
// viewport the back buffer is bound with. The camera lists join it with the cameras.
#pragma once

#include "Runtime/Core/Math/Rectf.h"

struct PixelViewport
{
    int x, y, width, height;
};

// Each corner rounded to the nearest pixel.
PixelViewport RoundRectToPixels(const Rectf& rect);

class CameraRegistry
{
public:
    CameraRegistry();

    // Stores the window rectangle, and its pixel-rounded form as the current pixel viewport.
    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const PixelViewport& GetCurrentPixelViewport() const { return m_PixelViewport; }

private:
    Rectf m_WindowRect;
    PixelViewport m_PixelViewport;
};

CameraRegistry& GetCameraRegistry();
