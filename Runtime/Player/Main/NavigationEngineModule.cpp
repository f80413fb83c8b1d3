// The navigation module: its classes come from the class table; registering them lets the
// navigation settings' class start-up hand its per-frame step to the player loop.
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

namespace
{
    void InstallNavigationLoopHook(void (*update)())
    {
        GetPlayerLoopCallbacks().navigationUpdate = update;
    }

    void RegisterNavigationClasses(void*)
    {
        EnableNavigationStartUp(&InstallNavigationLoopHook);
    }
}

void RegisterNavigationModule()
{
    RegisterEngineModule(EngineModule{ &RegisterNavigationClasses, nullptr });
}
