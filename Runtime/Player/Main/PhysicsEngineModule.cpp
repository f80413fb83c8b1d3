// The 3D physics module: its classes come from the class table; registering them turns the
// physics manager's class start-up on, which starts the kit and hands over the loop hooks.
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

namespace
{
    void InstallPhysicsLoopHooks(const PhysicsLoopHooks* hooks)
    {
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks.physicsFixedStep = hooks != nullptr ? hooks->fixedStep : nullptr;
        callbacks.physicsInterpolation = hooks != nullptr ? hooks->interpolation : nullptr;
        callbacks.physicsTimeStopped = hooks != nullptr ? hooks->timeStopped : nullptr;
        callbacks.physicsCloth = hooks != nullptr ? hooks->cloth : nullptr;
        callbacks.physicsFixedStart = hooks != nullptr ? hooks->fixedStart : nullptr;
    }

    void RegisterPhysicsClasses(void*)
    {
        EnablePhysicsStartUp(&InstallPhysicsLoopHooks);
    }
}

void RegisterPhysicsModule()
{
    RegisterEngineModule(EngineModule{ &RegisterPhysicsClasses, nullptr });
}
