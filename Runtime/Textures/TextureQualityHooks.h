// What the quality settings ask of the texture subsystem and its screen manager, as hooks
// that subsystem fills when it exists; an empty hook is skipped.
#pragma once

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

struct ScreenResolutionHooks
{
    // The screen manager's requested resolution, each field -1 unless a request is pending.
    void (*getPendingResolution)(ScreenResolution& pending);
    // Current width, height, full-screen state (0 or 1) and refresh rate of the current mode.
    void (*getCurrentResolution)(ScreenResolution& current);
    // ScreenManager::RequestResolution.
    void (*requestResolution)(int width, int height, bool fullScreen, int refreshRate);
};

// Filled by the textures subsystem and the screen manager it creates.
TextureQualityHooks& GetTextureQualityHooks();
ScreenResolutionHooks& GetScreenResolutionHooks();
