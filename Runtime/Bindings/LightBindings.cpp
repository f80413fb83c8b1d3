// The internal calls of "RivizAdudiv.Light" and "RivizAdudiv.RenderSettings".
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

namespace
{
#define DUROZ_LIGHT_PROPERTY(name, type, getter, setter)          \
    type Light_get_##name(MonoObject* self)                       \
    {                                                             \
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);                        \
        return light != nullptr ? (type)light->getter() : type(); \
    }                                                             \
    void Light_set_##name(MonoObject* self, type value)           \
    {                                                             \
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))                    \
            light->setter(value);                                 \
    }

    DUROZ_LIGHT_PROPERTY(type, int, GetType, SetType)
    DUROZ_LIGHT_PROPERTY(intensity, float, GetIntensity, SetIntensity)
    DUROZ_LIGHT_PROPERTY(shadows, int, GetShadows, SetShadows)
    DUROZ_LIGHT_PROPERTY(range, float, GetRange, SetRange)
    DUROZ_LIGHT_PROPERTY(spotAngle, float, GetSpotAngle, SetSpotAngle)
    DUROZ_LIGHT_PROPERTY(cookieSize, float, GetCookieSize, SetCookieSize)
    DUROZ_LIGHT_PROPERTY(cullingMask, int, GetCullingMask, SetCullingMask)

#undef DUROZ_LIGHT_PROPERTY

    float Light_get_shadowStrength(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? light->GetShadowSettings().m_Strength : 0.0f;
    }
    void Light_set_shadowStrength(MonoObject* self, float value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetShadowStrength(value);
    }
    float Light_get_shadowBias(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? light->GetShadowSettings().m_Bias : 0.0f;
    }
    void Light_set_shadowBias(MonoObject* self, float value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetShadowBias(value);
    }
    float Light_get_shadowSoftness(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? light->GetShadowSettings().m_Softness : 0.0f;
    }
    void Light_set_shadowSoftness(MonoObject* self, float value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetShadowSoftness(value);
    }
    float Light_get_shadowSoftnessFade(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? light->GetShadowSettings().m_SoftnessFade : 0.0f;
    }
    void Light_set_shadowSoftnessFade(MonoObject* self, float value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetShadowSoftnessFade(value);
    }

    int Light_get_renderMode(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? light->GetRenderMode() : 0;
    }
    // Behaviour code may pass any number; only the three modes are stored.
    void Light_set_renderMode(MonoObject* self, int value)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        if (light == nullptr)
            return;
        if (value < Light::kRenderAuto || value > Light::kRenderNotImportant)
        {
            ErrorStringObject("Invalid value for renderMode", light->GetInstanceID());
            return;
        }
        light->SetRenderMode(value);
    }

    MonoBoolean Light_get_alreadyLightmapped(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr && light->GetActuallyLightmapped() ? 1 : 0;
    }
    void Light_set_alreadyLightmapped(MonoObject* self, MonoBoolean value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetActuallyLightmapped(value != 0);
    }

    void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            *value = light->GetColor();
    }
    void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetColor(*value);
    }

    MonoObject* Light_get_cookie(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? GetScriptingObject(light->GetCookie()) : nullptr;
    }
    void Light_set_cookie(MonoObject* self, MonoObject* texture)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        if (light == nullptr)
            return;
        light->SetCookie(ScriptingObjectToObject<Texture>(texture));
    }

    MonoClass* LightClass()
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->FindEngineClass("Light", false) : nullptr;
    }

    MonoArray* Light_GetLights(int type, int layer)
    {
        MonoClass* lightClass = LightClass();
        if (lightClass == nullptr)
            return nullptr;
        dynamic_array<Light*> found(kMemTempAlloc);
        if (LightManager* manager = GetLightManager())
            manager->GetLights(type, layer, found);
        MonoArray* result = CreateScriptingArray(lightClass, found.size());
        for (uint32_t i = 0; i < found.size(); i++)
            ScriptingArraySetObject(result, i, GetScriptingObject(found[i]));
        return result;
    }

    // Without a loaded level the getters answer the reset values and the setters do nothing.
#define DUROZ_RENDER_SETTINGS_PROPERTY(name, type, getter, setter, resetValue) \
    type RenderSettings_get_##name()                                           \
    {                                                                          \
        RenderSettings* settings = GetRenderSettingsPtr();                     \
        return settings != nullptr ? (type)settings->getter() : resetValue;    \
    }                                                                          \
    void RenderSettings_set_##name(type value)                                 \
    {                                                                          \
        if (RenderSettings* settings = GetRenderSettingsPtr())                 \
            settings->setter(value);                                           \
    }

    DUROZ_RENDER_SETTINGS_PROPERTY(fogMode, int, GetFogMode, SetFogMode, RenderSettings::kFogExp2)
    DUROZ_RENDER_SETTINGS_PROPERTY(fogDensity, float, GetFogDensity, SetFogDensity, 0.01f)
    DUROZ_RENDER_SETTINGS_PROPERTY(fogStartDistance, float, GetLinearFogStart, SetLinearFogStart, 0.0f)
    DUROZ_RENDER_SETTINGS_PROPERTY(fogEndDistance, float, GetLinearFogEnd, SetLinearFogEnd, 300.0f)
    DUROZ_RENDER_SETTINGS_PROPERTY(haloStrength, float, GetHaloStrength, SetHaloStrength, 0.5f)
    DUROZ_RENDER_SETTINGS_PROPERTY(flareStrength, float, GetFlareStrength, SetFlareStrength, 1.0f)
    DUROZ_RENDER_SETTINGS_PROPERTY(flareFadeSpeed, float, GetFlareFadeSpeed, SetFlareFadeSpeed, 3.0f)

#undef DUROZ_RENDER_SETTINGS_PROPERTY

    MonoBoolean RenderSettings_get_fog()
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr && settings->GetFog() ? 1 : 0;
    }
    void RenderSettings_set_fog(MonoBoolean value)
    {
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetFog(value != 0);
    }
    void RenderSettings_INTERNAL_get_fogColor(ColorRGBAf* value)
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        *value = settings != nullptr ? settings->GetFogColor() : ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    }
    void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf* value)
    {
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetFogColor(*value);
    }
    void RenderSettings_INTERNAL_get_ambientLight(ColorRGBAf* value)
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        *value = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    }
    void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf* value)
    {
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetAmbientLight(*value);
    }

    MonoObject* RenderSettings_get_skybox()
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? GetScriptingObject(settings->GetSkyboxMaterial()) : nullptr;
    }
    void RenderSettings_set_skybox(MonoObject* material)
    {
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetSkyboxMaterial(ScriptingObjectToObject<Duroz::Material>(material));
    }

#define DUROZ_LIGHT_CALL(name)                                  \
    {                                                           \
        "RivizAdudiv.Light::" #name, &Light_##name \
    }
#define DUROZ_LIGHT_ACCESSORS(name) DUROZ_LIGHT_CALL(get_##name), DUROZ_LIGHT_CALL(set_##name)
#define DUROZ_RENDER_SETTINGS_CALL(name)                                          \
    {                                                                             \
        "RivizAdudiv.RenderSettings::" #name, &RenderSettings_##name \
    }
#define DUROZ_RENDER_SETTINGS_ACCESSORS(name) DUROZ_RENDER_SETTINGS_CALL(get_##name), DUROZ_RENDER_SETTINGS_CALL(set_##name)
    const ScriptingInternalCall kLightBindings[] = {
        DUROZ_LIGHT_ACCESSORS(type),
        DUROZ_LIGHT_CALL(INTERNAL_get_color),
        DUROZ_LIGHT_CALL(INTERNAL_set_color),
        DUROZ_LIGHT_ACCESSORS(intensity),
        DUROZ_LIGHT_ACCESSORS(shadows),
        DUROZ_LIGHT_ACCESSORS(shadowStrength),
        DUROZ_LIGHT_ACCESSORS(shadowBias),
        DUROZ_LIGHT_ACCESSORS(shadowSoftness),
        DUROZ_LIGHT_ACCESSORS(shadowSoftnessFade),
        DUROZ_LIGHT_ACCESSORS(range),
        DUROZ_LIGHT_ACCESSORS(spotAngle),
        DUROZ_LIGHT_ACCESSORS(cookieSize),
        DUROZ_LIGHT_ACCESSORS(cookie),
        DUROZ_LIGHT_ACCESSORS(renderMode),
        DUROZ_LIGHT_ACCESSORS(alreadyLightmapped),
        DUROZ_LIGHT_ACCESSORS(cullingMask),
        DUROZ_LIGHT_CALL(GetLights),
        DUROZ_RENDER_SETTINGS_ACCESSORS(fog),
        DUROZ_RENDER_SETTINGS_ACCESSORS(fogMode),
        DUROZ_RENDER_SETTINGS_CALL(INTERNAL_get_fogColor),
        DUROZ_RENDER_SETTINGS_CALL(INTERNAL_set_fogColor),
        DUROZ_RENDER_SETTINGS_ACCESSORS(fogDensity),
        DUROZ_RENDER_SETTINGS_ACCESSORS(fogStartDistance),
        DUROZ_RENDER_SETTINGS_ACCESSORS(fogEndDistance),
        DUROZ_RENDER_SETTINGS_CALL(INTERNAL_get_ambientLight),
        DUROZ_RENDER_SETTINGS_CALL(INTERNAL_set_ambientLight),
        DUROZ_RENDER_SETTINGS_ACCESSORS(haloStrength),
        DUROZ_RENDER_SETTINGS_ACCESSORS(flareStrength),
        DUROZ_RENDER_SETTINGS_ACCESSORS(flareFadeSpeed),
        DUROZ_RENDER_SETTINGS_ACCESSORS(skybox),
    };
#undef DUROZ_RENDER_SETTINGS_ACCESSORS
#undef DUROZ_RENDER_SETTINGS_CALL
#undef DUROZ_LIGHT_ACCESSORS
#undef DUROZ_LIGHT_CALL
}

void RegisterLightBindings()
{
    RegisterScriptingInternalCalls(kLightBindings);
}
