#include "Runtime/Player/RendererHooks.h"

RendererHooks& GetRendererHooks()
{
    static RendererHooks hooks = {};
    return hooks;
}

RendererLightmapHooks& GetRendererLightmapHooks()
{
    static RendererLightmapHooks hooks = {};
    return hooks;
}

int& GetFontFrameCounter()
{
    static int counter = 0;
    return counter;
}
