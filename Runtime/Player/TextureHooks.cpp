#include "Runtime/Player/TextureHooks.h"

TextureQualityHooks& GetTextureQualityHooks()
{
    static TextureQualityHooks hooks = {};
    return hooks;
}

SubstanceSystemHooks& GetSubstanceSystemHooks()
{
    static SubstanceSystemHooks hooks = {};
    return hooks;
}

TextureSettingsHooks& GetTextureSettingsHooks()
{
    static TextureSettingsHooks hooks = {};
    return hooks;
}

ScreenTextureHooks& GetScreenTextureHooks()
{
    static ScreenTextureHooks hooks = {};
    return hooks;
}
