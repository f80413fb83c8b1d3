/*
 * Holds one static table of callback arrays and connects four engine events to it.
 * InstallGlobalCallbackHooks stores small forwarding functions in the hook structs of level
 * loading, script classes and engine start-up; each one invokes its own array when called. Modules
 * may register before the installation, but these events reach the arrays only after it.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/LevelLoading.h"

namespace
{
    // Zero-initialised before any module registers from its own static start-up.
    GlobalCallbacks gGlobalCallbacks;

    void GlobalCallbacksAfterLevelLoad()
    {
        gGlobalCallbacks[GlobalCallbacks::kAfterLevelLoad].Invoke();
    }

    void GlobalCallbacksScriptClassesWillChange()
    {
        gGlobalCallbacks[GlobalCallbacks::kScriptClassesWillChange].Invoke();
    }

    void GlobalCallbacksAfterUnusedAssetsGone()
    {
        gGlobalCallbacks[GlobalCallbacks::kAfterUnusedAssetsGone].Invoke();
    }

    void GlobalCallbacksAfterGraphicsStart()
    {
        gGlobalCallbacks[GlobalCallbacks::kAfterGraphicsStart].Invoke();
    }
}

void CallbackArray::Register(Function function)
{
    // Duplicates are not looked for: a function registered twice takes two slots and runs twice
    // per Invoke.
    for (Function& slot : slots)
    {
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
    }
}

void CallbackArray::Unregister(Function function)
{
    for (Function& slot : slots)
    {
        if (slot == function)
            slot = nullptr;
    }
}

void CallbackArray::Invoke() const
{
    // Each slot is read when the loop reaches it, so a callback cleared by an earlier one no
    // longer runs.
    for (Function slot : slots)
    {
        if (slot != nullptr)
            slot();
    }
}

void CallbackArray::Clear()
{
    for (Function& slot : slots)
        slot = nullptr;
}

GlobalCallbacks& GetGlobalCallbacks()
{
    return gGlobalCallbacks;
}

void InstallGlobalCallbackHooks()
{
    GetLevelLoadHooks().afterLevelLoad = &GlobalCallbacksAfterLevelLoad;
    GetLevelLoadHooks().afterLevelUnload = &GlobalCallbacksAfterUnusedAssetsGone;
    GetScriptClassLifetimeHooks().scriptClassesWillChange = &GlobalCallbacksScriptClassesWillChange;
    GetEngineLifecycleHooks().afterGraphicsInitialized = &GlobalCallbacksAfterGraphicsStart;
}
