// The internal calls of "RivizAdudiv.RenderSettings": the loaded level's fog, ambient light,
// halo and flare strengths and skybox.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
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

    // Each line makes a getter and setter pair, here RenderSettings_get_fogMode and
    // RenderSettings_set_fogMode. The last argument is what the getter answers without a level,
    // and the cast in the getter turns an enumeration into the int that crosses to managed code.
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
        // The settings pointer is fetched anew on each call and not kept, so a change of level
        // between two calls is seen. Without a level, fog reads as off.
        RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr && settings->GetFog() ? 1 : 0;
    }
    void RenderSettings_set_fog(MonoBoolean value)
    {
        // Any nonzero byte counts as true.
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetFog(value != 0);
    }
    // Colours travel through a pointer to the caller's storage rather than as a return value,
    // which is why they are written out by hand and not by the macro. The getter fills the storage
    // in both cases, with opaque mid grey when no level is loaded.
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
        // Without a level the ambient light reads as a dark opaque grey, 0.2 in each colour
        // channel.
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
        // A null result can mean either that no level is loaded or that the level has no skybox;
        // the caller cannot tell the two apart.
        return settings != nullptr ? GetScriptingObject(settings->GetSkyboxMaterial()) : nullptr;
    }
    void RenderSettings_set_skybox(MonoObject* material)
    {
        // The managed wrapper is resolved to its native material first. A null reference or the
        // wrapper of a destroyed material resolves to none, which clears the skybox without
        // raising an error.
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetSkyboxMaterial(ScriptingObjectToObject<Duroz::Material>(material));
    }

// The same word forms both the managed method's name and the native function's name, so the two
// must agree: get_fogDensity binds "RivizAdudiv.RenderSettings::get_fogDensity" to
// RenderSettings_get_fogDensity. Renaming one side alone breaks the build or the lookup.
#define DUROZ_RENDER_SETTINGS_CALL(name) { "RivizAdudiv.RenderSettings::" #name, &RenderSettings_##name }
#define DUROZ_RENDER_SETTINGS_ACCESSORS(name) DUROZ_RENDER_SETTINGS_CALL(get_##name), DUROZ_RENDER_SETTINGS_CALL(set_##name)
    // An entry carries a name and an address but no signature, so the compiler cannot notice a
    // parameter that differs from the managed declaration. The two colours are listed call by call
    // because their INTERNAL_ prefix stands before get_ and set_, where the pair macro cannot put
    // it.
    const ScriptingInternalCall kRenderSettingsBindings[] = {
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
}

void RegisterRenderSettingsBindings()
{
    // The table has static lifetime, so its entries stay valid after this call returns.
    RegisterScriptingInternalCalls(kRenderSettingsBindings);
}
