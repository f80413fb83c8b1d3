/*
 * Holds one global table of display calls that starts as a copy of the player's own entries, with
 * the camera window going to the camera registry. Callers change it through the returned
 * reference, and a reset drops those changes.
 */
#include "Classes/Duroz/DisplayShellCalls.h"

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

    const DisplayShellCalls kPlayerCalls = {
        nullptr,
        &GetWindowRect,
        &SetWindowRect,
        &GetRequestedRenderingSize,
        &GetReportedSurfaceSize,
        &SetRenderingSize,
        nullptr,
        nullptr,
        nullptr,
    };
    DisplayShellCalls gCalls = kPlayerCalls;
}

DisplayShellCalls& GetDisplayShellCalls()
{
    return gCalls;
}

void ResetDisplayShellCalls()
{
    gCalls = kPlayerCalls;
}
