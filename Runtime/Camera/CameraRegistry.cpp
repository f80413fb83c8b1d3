#include "Runtime/Camera/CameraRegistry.h"
#include <cmath>

PixelViewport RoundRectToPixels(const Rectf& rect)
{
    const int x = int(std::floor(rect.x + 0.5f));
    const int y = int(std::floor(rect.y + 0.5f));
    const int xMax = int(std::floor(rect.GetXMax() + 0.5f));
    const int yMax = int(std::floor(rect.GetYMax() + 0.5f));
    return PixelViewport{ x, y, xMax - x, yMax - y };
}

CameraRegistry::CameraRegistry()
    : m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f)
    , m_PixelViewport{ 0, 0, 128, 128 }
{
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    m_PixelViewport = RoundRectToPixels(rect);
}

CameraRegistry& GetCameraRegistry()
{
    static CameraRegistry registry;
    return registry;
}
