#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"

RenderObjectHooks& GetRenderObjectHooks()
{
    static RenderObjectHooks hooks = {};
    return hooks;
}
