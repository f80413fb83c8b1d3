/*
 * Holds the process's one shadow hook table, which starts with every entry null.
 */
#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"

ForwardShadowHooks& GetForwardShadowHooks()
{
    static ForwardShadowHooks hooks = {};
    return hooks;
}
