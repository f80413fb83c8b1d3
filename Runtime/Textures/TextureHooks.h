// What the player loop and the quality settings ask of the texture subsystem, its
// procedural-material system and its screen manager, as hooks they fill; an empty hook is
// skipped (a query answers 0 or false).
#pragma once

class Object;

struct TextureQualityHooks
{
    // Texture::SetGlobalAnisotropicFiltering (mode 0 to 3).
    void (*setGlobalAnisotropicFiltering)(int mode);
    // Texture::SetMasterTextureLimit (limit, reload textures).
    void (*setMasterTextureLimit)(int limit, bool reload);
};

// A value of -1 is not pending; a pending full-screen value counts only when it is 1.
struct ScreenResolution
{
    int width;
    int height;
    int fullScreen;
    int refreshRate;
};

struct SubstanceSystemHooks
{
    // SubstanceSystem::Update (system, 0): empty while no procedural-material system exists.
    void (*update)();
};

struct ScreenManagerHooks
{
    int (*getWidth)();  // ScreenManager::GetWidth
    int (*getHeight)(); // ScreenManager::GetHeight
    // ScreenManager::SetCursorInsideWindow.
    void (*setCursorInsideWindow)(bool inside);
    // ScreenManager::ApplyPendingResolution: true when a change was applied.
    bool (*applyPendingResolution)();
    // The requested resolution, each field -1 unless a request is pending.
    void (*getPendingResolution)(ScreenResolution& pending);
    // Current width, height, full-screen state (0 or 1) and refresh rate of the current mode.
    void (*getCurrentResolution)(ScreenResolution& current);
    // ScreenManager::RequestResolution.
    void (*requestResolution)(int width, int height, bool fullScreen, int refreshRate);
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

// Filled by the textures subsystem and the screen manager it creates.
TextureQualityHooks& GetTextureQualityHooks();
SubstanceSystemHooks& GetSubstanceSystemHooks();
ScreenManagerHooks& GetScreenManagerHooks();
TextureSettingsHooks& GetTextureSettingsHooks();
