/*
 * Holds the single process-wide hook table, zero-initialised so unfilled hooks are null.
 */
#include "Runtime/Player/EngineLifecycleHooks.h"

EngineLifecycleHooks& GetEngineLifecycleHooks()
{
    static EngineLifecycleHooks hooks = {};
    return hooks;
}
