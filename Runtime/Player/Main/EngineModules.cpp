/*
 * Keeps one process-wide table of module callbacks, filled on demand and then replayed. Both run
 * functions first make sure the registrars have been called; these append their modules through
 * RegisterEngineModule, so table order follows registrar order. The table, its count and the
 * registrar slots are globals used without a lock, so calls must not overlap between threads.
 */
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    EngineModule gModules[kMaximumEngineModules];
    int gModuleCount = 0;
    // Filled by position, so the order must match the struct's fields; the nullptr is the
    // immediateModeGUI slot.
    EngineModuleRegistrars gRegistrars = { &RegisterNavigationModule, &RegisterLegacyAnimationModule, &RegisterPhysicsModule, &RegisterTerrainModule, &RegisterPhysics2DModule, &RegisterAudioModule, nullptr, &RegisterNetworkModule, &RegisterUIModule };

    void CallRegistrar(void (*registrar)())
    {
        if (registrar != nullptr)
            registrar();
    }
}

int RegisterEngineModule(const EngineModule& module)
{
    // With ten entries the count returned stays 10, so a caller sees a refusal as an unchanged
    // count.
    if (gModuleCount >= kMaximumEngineModules)
    {
        ErrorString("Too many engine modules registered; the module is left out.");
        return gModuleCount;
    }
    gModules[gModuleCount] = module;
    return ++gModuleCount;
}

void RegisterEngineModules()
{
    // The count alone tells whether the table was filled: one module registered by hand beforehand
    // keeps the registrars from being called.
    if (gModuleCount != 0)
        return;
    CallRegistrar(gRegistrars.navigation);
    CallRegistrar(gRegistrars.animation);
    CallRegistrar(gRegistrars.physics);
    CallRegistrar(gRegistrars.terrain);
    CallRegistrar(gRegistrars.physics2D);
    CallRegistrar(gRegistrars.audio);
    CallRegistrar(gRegistrars.immediateModeGUI);
    CallRegistrar(gRegistrars.network);
    CallRegistrar(gRegistrars.ui);
}

void RunModuleClassRegistrations(void* argument)
{
    RegisterEngineModules();
    // The count is read again on each pass, so an entry appended by a callback is reached in the
    // same run.
    for (int i = 0; i < gModuleCount; i++)
    {
        if (gModules[i].registerClasses != nullptr)
            gModules[i].registerClasses(argument);
    }
}

void RunModuleIcallRegistrations()
{
    RegisterEngineModules();
    for (int i = 0; i < gModuleCount; i++)
    {
        if (gModules[i].registerInternalCalls != nullptr)
            gModules[i].registerInternalCalls();
    }
}

int GetEngineModuleCount()
{
    return gModuleCount;
}

EngineModuleRegistrars& GetEngineModuleRegistrars()
{
    return gRegistrars;
}

void ClearEngineModulesForTests()
{
    // Old entries stay in the array but are out of reach and get overwritten; the next run calls
    // the registrars again.
    gModuleCount = 0;
}
