// The 2D physics module: its classes come from the class table; registering them turns the
// settings' class start-up on, which makes the world and hands over the loop hooks.
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

namespace
{
    void InstallPhysics2DLoopHooks(const Physics2DLoopHooks* hooks)
    {
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks.physics2DFixedStep = hooks != nullptr ? hooks->fixedStep : nullptr;
        callbacks.physics2DInterpolation = hooks != nullptr ? hooks->interpolation : nullptr;
    }

    void RegisterPhysics2DClasses(void*)
    {
        EnablePhysics2DStartUp(&InstallPhysics2DLoopHooks);
    }
}

void RegisterPhysics2DModule()
{
    RegisterEngineModule(EngineModule{ &RegisterPhysics2DClasses, nullptr });
}
