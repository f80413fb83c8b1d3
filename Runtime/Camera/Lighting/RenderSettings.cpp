/*
 * Holds the scene's fog, ambient, halo, flare, skybox and spot cookie settings and passes them on
 * to the device, the global shader properties and the lights. The fog setters store a value and
 * push the whole fog state at once through ApplyFog, while halo and flare setters make every found
 * light rebuild its effects. Ambient light reaches the device when SetupAmbient is called. Loading
 * ends in AwakeFromLoad, which applies everything that was read; it uses the built-in textures, so
 * the class hooks that create them have to run first.
 */
#include "Runtime/Camera/Lighting/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ShaderRenderGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RenderSettings)

namespace
{
    // Colours are stored as authored in gamma space and converted on the way out, only when the
    // project renders in linear space. Alpha is coverage rather than colour and passes through
    // unchanged.
    ColorRGBAf LinearColorIfNeeded(const ColorRGBAf& color)
    {
        if (GetActiveColorSpace() != kLinearColorSpace)
            return color;
        return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    }

    // Without a global property sheet the texture is dropped silently, so a caller that needs it
    // must apply it again once the sheet exists.
    void SetGlobalTexture(const char* name, Texture* texture)
    {
        ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalPropertySheet();
        if (globals == nullptr)
            return;
        globals->SetTexture(ShaderLab::FastPropertyName(name), texture);
    }

    // Through a copy: the member keeps the instance ID, never a pointer that could outlive
    // its object.
    template<class T>
    T* ResolveSettingsReference(const PPtr<T>& reference)
    {
        PPtr<T> copy = reference;
        return copy.Resolve();
    }

    void SetRepeatedVector(BuiltinShaderParamValues& values, int index, float value)
    {
        values.SetVectorParam(index, Vector4f(value, value, value, value));
    }
}

RenderSettings::RenderSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f)
    , m_HaloStrength(0.5f)
    , m_FlareStrength(1.0f)
    , m_FlareFadeSpeed(3.0f)
    , m_Fog(0)
    , m_FogMode(kFogExp2)
    , m_FogColor(0.5f, 0.5f, 0.5f, 1.0f)
    , m_LinearFogStart(0.0f)
    , m_LinearFogEnd(300.0f)
    , m_FogDensity(0.01f)
    , m_BuiltinSpotCookie(0)
    , m_BuiltinSpotCookieLookedUp(false)
{
}

// Repeats the constructor's defaults, so a changed default has to be changed in both places. Only
// members are written; the device keeps the old fog until ApplyFog runs.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = 0;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", 2048);
    transfer.Align();
    TRANSFER_WITH_META(m_FogColor, 2048);
    TRANSFER_WITH_META(m_FogMode, 2048);
    TRANSFER_WITH_META(m_FogDensity, 2048);
    TRANSFER_WITH_META(m_LinearFogStart, 2048);
    TRANSFER_WITH_META(m_LinearFogEnd, 2048);
    TRANSFER_WITH_META(m_AmbientLight, 2048);
    TRANSFER_WITH_META(m_SkyboxMaterial, 2048);
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_FlareFadeSpeed);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
}
DUROZ_IMPLEMENT_SERIALIZE(RenderSettings)

void RenderSettings::InitializeClass()
{
    // Data stored under m_Ambient is read into m_AmbientLight, so renaming the member again needs
    // this entry kept up to date.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    CreateLightManager();
}

void RenderSettings::PostInitializeClass()
{
    // Without a device (start-up without graphics) nothing could draw them.
    if (&GetGfxDevice() != &GetNullGfxDevice())
        InitBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    DestroyLightManager();
    CleanupBuiltinTextures();
}

// Clamps both values to 0..1, so a loaded density of 1.5 becomes 1 and -0.2 becomes 0. The setters
// store what they are given.
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::min(std::max(m_FogDensity, 0.0f), 1.0f);
    m_HaloStrength = std::min(std::max(m_HaloStrength, 0.0f), 1.0f);
}

// The base class goes first, then the loaded values replace whatever the previous settings left in
// the global state. When bit 0 of mode is set, the walk over all lights is skipped.
void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    GetGfxDevice().DisableLights(0);
    if ((mode & 1) == 0)
        RefreshLightEffects();
}

void RenderSettings::SetFog(bool fog)
{
    m_Fog = fog ? 1 : 0;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFog();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    RefreshLightEffects();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    RefreshLightEffects();
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    RefreshLightEffects();
}

// Null is stored as instance ID 0, the same mark for "no object" that the spot cookie lookup uses.
void RenderSettings::SetSkyboxMaterial(Duroz::Material* material)
{
    m_SkyboxMaterial.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

ColorRGBAf RenderSettings::GetAmbientLightInActiveColorSpace() const
{
    return LinearColorIfNeeded(m_AmbientLight);
}

// An assigned cookie wins, even one assigned after the built-in was looked up. Otherwise the
// built-in's instance ID is cached and resolved on each call, so no pointer is kept to a texture
// that may be gone.
Texture2D* RenderSettings::GetSpotCookie()
{
    if (Texture2D* cookie = ResolveSettingsReference(m_SpotCookie))
        return cookie;
    if (!m_BuiltinSpotCookieLookedUp)
    {
        // Set before the lookup and kept apart from the ID, because an ID of 0 also means the
        // resource was not found; a failed lookup is thus not repeated on every call.
        m_BuiltinSpotCookieLookedUp = true;
        Texture2D* builtin = GetBuiltinResourceTable().GetResource<Texture2D>("Soft.psd");
        m_BuiltinSpotCookie = builtin != nullptr ? builtin->GetInstanceID() : 0;
    }
    return m_BuiltinSpotCookie != 0 ? PPtr<Texture2D>::FromInstanceID(m_BuiltinSpotCookie).Resolve() : nullptr;
}

Duroz::Material* RenderSettings::GetSkyboxMaterial() const
{
    return ResolveSettingsReference(m_SkyboxMaterial);
}

// Converts first and halves afterwards; the other order would give a different result in linear
// space. In gamma space the default 0.2 is sent as 0.1.
void RenderSettings::SetupAmbient() const
{
    const ColorRGBAf ambient = GetAmbientLightInActiveColorSpace();
    const float value[4] = { ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f };
    GetGfxDevice().SetAmbient(value);
}

// Squared exponential falloff, from 0 at the camera towards 1. At distance 100 and density 0.01, x
// is 1 and the result is 1 - 1/e, about 0.632.
float RenderSettings::CalcFogFactor(float distance) const
{
    if (m_Fog == 0)
        return 0.0f;
    const float x = distance * m_FogDensity;
    return 1.0f - std::exp(-(x * x));
}

// Writes every fog value even when fog is off, so nothing remains from earlier settings. The off
// values are neutral: density 0, and a linear range that begins only at distance 10000.
void RenderSettings::ApplyFog() const
{
    const bool on = m_Fog != 0;
    ShaderLab::SetGlobalFogMode(on ? m_FogMode : kFogOff);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetRepeatedVector(values, kShaderVecFogStart, on ? m_LinearFogStart : 10000.0f);
    SetRepeatedVector(values, kShaderVecFogEnd, on ? m_LinearFogEnd : 20000.0f);
    SetRepeatedVector(values, kShaderVecFogDensity, on ? m_FogDensity : 0.0f);
    const ColorRGBAf color = LinearColorIfNeeded(m_FogColor);
    values.SetVectorParam(kShaderVecFogColor, Vector4f(color.r, color.g, color.b, color.a));
}

// Falls back to the built-in falloff texture when none is assigned or the assigned one no longer
// resolves, so _HaloFalloff does not keep an earlier texture.
void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = ResolveSettingsReference(m_HaloTexture);
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloFalloffTexture());
}

// Gathers instance IDs first and resolves each one just before use, so a light that cannot be
// resolved any more is skipped.
void RenderSettings::RefreshLightEffects()
{
    dynamic_array<int> lights(kMemTempAlloc);
    FindObjectIDsOfType(kClassID_Light, &lights, true);
    for (int id : lights)
    {
        Light* light = PPtr<Light>::FromInstanceID(id).Resolve();
        if (light == nullptr)
            continue;
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

// The cast is unchecked, so the slot must hold a RenderSettings; an empty slot gives null, which
// callers have to expect.
RenderSettings* GetRenderSettingsPtr()
{
    return static_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}
