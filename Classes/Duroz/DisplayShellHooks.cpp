#include "Classes/Duroz/DisplayShellHooks.h"

#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Rectf.h"

namespace
{
    void GetWindowRect(Rectf& rect)
    {
        rect = GetCameraRegistry().GetWindowRect();
    }

    void SetWindowRect(const Rectf& rect)
    {
        GetCameraRegistry().SetWindowRect(rect);
    }

    const DisplayShellHooks kPlayerHooks = {
        nullptr,
        &GetWindowRect,
        &SetWindowRect,
        &GetRequestedRenderingSize,
        &GetReportedSurfaceSize,
        &SetRenderingSize,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    DisplayShellHooks gHooks = kPlayerHooks;
}

DisplayShellHooks& GetDisplayShellHooks()
{
    return gHooks;
}

void ResetDisplayShellHooks()
{
    gHooks = kPlayerHooks;
}
