// RenderSettings: the level's lighting environment (fog, ambient light, the default skybox,
// halo and flare strength, the halo falloff texture and the default spot cookie). Fog reaches
// the device and the shaders when it is loaded or changed; the rendering paths ask for the
// ambient colour when they draw.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Texture2D;
namespace Duroz
{
    class Material;
}

class RenderSettings : public LevelGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum FogMode
    {
        kFogOff = 0,
        kFogLinear = 1,
        kFogExp = 2,
        kFogExp2 = 3
    };

    RenderSettings(MemoryLabel label, CreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The "m_Ambient" rename and the light manager; the built-in textures; their end.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Setters of the scripting layer: stored as given.
    void SetFog(bool fog);
    void SetFogMode(int mode);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetAmbientLight(const ColorRGBAf& color);
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetFlareFadeSpeed(float speed);
    void SetSkyboxMaterial(Duroz::Material* material);

    bool GetFog() const { return m_Fog != 0; }
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    // r, g and b in linear form when the project renders in linear space.
    ColorRGBAf GetAmbientLightInActiveColorSpace() const;
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }

    // The assigned cookie, else the built-in "Soft.psd" (looked up once); null when neither exists.
    Texture2D* GetSpotCookie();
    Duroz::Material* GetSkyboxMaterial() const;
    // The ambient colour (linear in a linear project), all four components halved, to the device.
    void SetupAmbient() const;
    // 1 - e^(-(d * density)^2) while fog is on, whatever the mode; 0 with fog off.
    float CalcFogFactor(float distance) const;

    void ApplyFog() const;
    void ApplyHaloTexture() const;
    // Halos and flares of every light take the strengths again.
    static void RefreshLightEffects();

private:
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    uint8_t m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Duroz::Material> m_SkyboxMaterial;
    int m_BuiltinSpotCookie;
    bool m_BuiltinSpotCookieLookedUp;
};

// The level's instance (manager slot 18), or null.
RenderSettings* GetRenderSettingsPtr();
