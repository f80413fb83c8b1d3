// The canvas module: its classes come from the class table; the canvas class start-up hands its
// three per-frame steps to the player loop through the installer set here.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

namespace
{
    void InstallCanvasLoopHooks(const UI::CanvasLoopHooks* hooks)
    {
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks.canvasUpdate = hooks != nullptr ? hooks->update : nullptr;
        callbacks.canvasBeforeCameras = hooks != nullptr ? hooks->renderCameras : nullptr;
        callbacks.canvasAfterCameras = hooks != nullptr ? hooks->renderOverlay : nullptr;
    }

    void RegisterUIClasses(void*)
    {
        UI::SetCanvasLoopHookInstaller(&InstallCanvasLoopHooks);
    }
}

void RegisterUIModule()
{
    RegisterEngineModule(EngineModule{ &RegisterUIClasses, nullptr });
}
