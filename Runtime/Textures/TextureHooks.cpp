/*
 * Keeps one hook table per getter, null-filled until somebody assigns its entries.
 */
#include "Runtime/Textures/TextureHooks.h"

SubstanceSystemHooks& GetSubstanceSystemHooks()
{
    static SubstanceSystemHooks hooks = {};
    return hooks;
}

ScreenManagerHooks& GetScreenManagerHooks()
{
    static ScreenManagerHooks hooks = {};
    return hooks;
}
