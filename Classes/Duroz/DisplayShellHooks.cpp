/*
 * Holds the global hook table, which starts with the camera window and screen manager entries set
 * and the rest null. Callers write through the returned reference.
 */
#include "Classes/Duroz/DisplayShellHooks.h"

#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Rectf.h"

namespace
{
    void GetPlayerWindowRect(Rectf& rect)
    {
        rect = GetCameraRegistry().GetWindowRect();
    }

    void SetPlayerWindowRect(const Rectf& rect)
    {
        GetCameraRegistry().SetWindowRect(rect);
    }

    // Initialisers are positional: a field added to DisplayShellHooks needs its entry at the same
    // place here.
    const DisplayShellHooks kPlayerHooks = {
        nullptr,
        &GetPlayerWindowRect,
        &SetPlayerWindowRect,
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
