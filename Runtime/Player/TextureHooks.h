// What the player loop, the quality settings and screenshots ask of the texture subsystem and
// its procedural-material system, as hooks they fill; an empty hook is skipped (a query answers
// 0 or false).
#pragma once

class Object;

struct TextureQualityHooks
{
    // Texture::SetGlobalAnisotropicFiltering (mode 0 to 3).
    void (*setGlobalAnisotropicFiltering)(int mode);
    // Texture::SetMasterTextureLimit (limit, reload textures).
    void (*setMasterTextureLimit)(int limit, bool reload);
};

struct SubstanceSystemHooks
{
    // SubstanceSystem::Update (system, 0): empty while no procedural-material system exists.
    void (*update)();
};

// What super-size screenshots ask of textures.
struct TextureSettingsHooks
{
    bool (*hasMipMap)(Object& texture);   // Texture::HasMipMap
    float (*getMipBias)(Object& texture); // m_MipBias of the texture settings
    void (*setMipBias)(Object& texture, float bias);
    void (*applySettings)(Object& texture); // Texture::ApplySettings
    void (*getUserAnisoLimits)(int& minimum, int& maximum);
    void (*setUserAnisoLimits)(int minimum, int maximum);
};

// Filled by the textures subsystem.
TextureQualityHooks& GetTextureQualityHooks();
SubstanceSystemHooks& GetSubstanceSystemHooks();
TextureSettingsHooks& GetTextureSettingsHooks();
