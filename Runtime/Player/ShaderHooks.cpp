#include "Runtime/Player/ShaderHooks.h"

ShaderHooks& GetShaderHooks()
{
    static ShaderHooks hooks = {};
    return hooks;
}
