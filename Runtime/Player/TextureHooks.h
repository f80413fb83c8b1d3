// What the player loop, the quality settings, screenshots and the cursor ask of the texture
// subsystem and its procedural-material system, as hooks they fill; an empty hook is skipped (a
// query answers 0 or false).
#pragma once

class LowerResBlitTexture;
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

// What super-size screenshots and the cursor ask of textures.
struct TextureSettingsHooks
{
    // The identifier under which the graphics device knows the texture; the instance ID while
    // empty.
    int (*getTextureIdentifier)(const Object& texture);
    bool (*hasMipMap)(Object& texture);   // Texture::HasMipMap
    float (*getMipBias)(Object& texture); // m_MipBias of the texture settings
    void (*setMipBias)(Object& texture, float bias);
    void (*applySettings)(Object& texture); // Texture::ApplySettings
    void (*getUserAnisoLimits)(int& minimum, int& maximum);
    void (*setUserAnisoLimits)(int minimum, int maximum);
};

// What the screen manager asks of textures for its lower-resolution blit texture.
struct ScreenTextureHooks
{
    // The texture of the instance ID; when it is gone (or the ID is 0) a new one, whose ID
    // goes into instanceID.
    LowerResBlitTexture* (*getLowerResBlitTexture)(int& instanceID);
    // Destroys the texture of the instance ID when it is still there.
    void (*releaseLowerResBlitTexture)(int instanceID);
};

// Filled by the textures subsystem.
TextureQualityHooks& GetTextureQualityHooks();
SubstanceSystemHooks& GetSubstanceSystemHooks();
TextureSettingsHooks& GetTextureSettingsHooks();
ScreenTextureHooks& GetScreenTextureHooks();
