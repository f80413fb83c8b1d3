/*
 * Gives each getter one function-local static table, zeroed before its first use.
 */
#include "Runtime/Textures/TextureQualityHooks.h"

TextureQualityHooks& GetTextureQualityHooks()
{
    static TextureQualityHooks hooks = {};
    return hooks;
}

ScreenResolutionHooks& GetScreenResolutionHooks()
{
    static ScreenResolutionHooks hooks = {};
    return hooks;
}
