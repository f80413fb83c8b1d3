/*
 * Hands out one shared hook table, zero-initialised on the first call.
 */
#include "Runtime/Shaders/ShaderHooks.h"

ShaderHooks& GetShaderHooks()
{
    static ShaderHooks hooks = {};
    return hooks;
}
