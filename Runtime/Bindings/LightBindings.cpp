// The internal calls of "RivizAdudiv.Light".
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// A missing native light raises and comes back as null, so the getter then gives type() and the
// setter does nothing. The cast in the getter lets an enum result cross as the plain int the
// managed side expects.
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

    // These take and return the same kind of value as the native accessor. The limits are in
    // Light's setters, not here: an intensity of 10 reads back as 8 and a spot angle of 200 as
    // 179.
    DUROZ_LIGHT_PROPERTY(type, int, GetType, SetType)
    DUROZ_LIGHT_PROPERTY(intensity, float, GetIntensity, SetIntensity)
    DUROZ_LIGHT_PROPERTY(shadows, int, GetShadows, SetShadows)
    DUROZ_LIGHT_PROPERTY(range, float, GetRange, SetRange)
    DUROZ_LIGHT_PROPERTY(spotAngle, float, GetSpotAngle, SetSpotAngle)
    DUROZ_LIGHT_PROPERTY(cookieSize, float, GetCookieSize, SetCookieSize)
    DUROZ_LIGHT_PROPERTY(cullingMask, int, GetCullingMask, SetCullingMask)
    DUROZ_LIGHT_PROPERTY(shadowConstantBias, float, GetShadowConstantBias, SetShadowConstantBias)
    DUROZ_LIGHT_PROPERTY(shadowObjectSizeBias, float, GetShadowObjectSizeBias, SetShadowObjectSizeBias)

#undef DUROZ_LIGHT_PROPERTY

    float Light_get_shadowStrength(MonoObject* self)
    {
        // The four shadow settings from here on are read out of the light's shadow settings struct
        // but written through separate setters on Light, so the macro's getter and setter pair
        // does not fit them.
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
    // The value is checked before `this`, so a bad mode raises even on a destroyed light.
    void Light_set_renderMode(MonoObject* self, int value)
    {
        // Made unsigned, a negative mode turns into a huge number: -1 becomes 4294967295. One
        // comparison with the last mode, 2, thus refuses both ends.
        if ((uint32_t)value > (uint32_t)Light::kRenderNotImportant)
        {
            RaiseArgumentException("Invalid value for renderMode");
            return;
        }
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetRenderMode(value);
    }

    MonoBoolean Light_get_alreadyLightmapped(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        // The answer is an explicit 1 or 0 for the one-byte managed boolean; a missing light
        // answers 0.
        return light != nullptr && light->GetActuallyLightmapped() ? 1 : 0;
    }
    void Light_set_alreadyLightmapped(MonoObject* self, MonoBoolean value)
    {
        // A nonzero byte of whatever value counts as true, so Light is given a proper bool.
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetActuallyLightmapped(value != 0);
    }

    MonoBoolean Light_get_attenuate(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr && light->GetAttenuate() ? 1 : 0;
    }
    void Light_set_attenuate(MonoObject* self, MonoBoolean value)
    {
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetAttenuate(value != 0);
    }

    void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        // The colour goes out through the pointer and not as a return value. When the light is
        // missing, `*value` keeps what the caller had put there.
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

    MonoObject* Light_get_flare(MonoObject* self)
    {
        Light* light = ScriptingObjectToObjectOrRaise<Light>(self);
        return light != nullptr ? GetScriptingObject(light->GetFlare()) : nullptr;
    }
    void Light_set_flare(MonoObject* self, MonoObject* flare)
    {
        // Only `this` is looked up with the raising call. The flare may be null, which takes the
        // flare off the light: it then reads back as null.
        if (Light* light = ScriptingObjectToObjectOrRaise<Light>(self))
            light->SetFlare(ScriptingObjectToObject<Flare>(flare));
    }

    // The current quality level's count, stored as given; without quality settings 0.
    int Light_get_pixelLightCount()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
    }
    void Light_set_pixelLightCount(int count)
    {
        // Without quality settings the write is dropped silently. The count is not limited: -3
        // reads back as -3.
        if (QualitySettings* settings = GetQualitySettingsPtr())
            settings->SetPixelLightCount(count);
    }

    MonoClass* LightClass()
    {
        MonoManager* manager = GetMonoManager();
        // Null when the manager is not there or the class was not found; GetLights relies on that
        // to give up early.
        return manager != nullptr ? manager->FindEngineClass("Light", false) : nullptr;
    }

    MonoArray* Light_GetLights(int type, int layer)
    {
        MonoClass* lightClass = LightClass();
        if (lightClass == nullptr)
            return nullptr;
        dynamic_array<Light*> found(kMemTempAlloc);
        // Without a light manager the list stays empty and the caller gets an array of length 0.
        // Null is returned in one case, when the managed class is missing.
        if (LightManager* manager = GetLightManager())
            manager->GetLights(type, layer, found);
        // A managed array cannot grow, so the lights are gathered first and their number sets its
        // length. The order of the list is kept.
        MonoArray* result = CreateScriptingArray(lightClass, found.size());
        for (uint32_t i = 0; i < found.size(); i++)
            ScriptingArraySetObject(result, i, GetScriptingObject(found[i]));
        return result;
    }

// The call's name and the function's name are made from one token: `get_range` gives the string
// ending in `Light::get_range` and the address of Light_get_range. Renaming a function here
// therefore also changes the name the managed side must declare.
#define DUROZ_LIGHT_CALL(name)                                  \
    {                                                           \
        "RivizAdudiv.Light::" #name, &Light_##name \
    }
// Expands to two entries, so it fits only names that have both a getter and a setter function
// above.
#define DUROZ_LIGHT_ACCESSORS(name) DUROZ_LIGHT_CALL(get_##name), DUROZ_LIGHT_CALL(set_##name)
    // A function defined above is reached from managed code through its entry here. Entries are
    // written as a bare name and address without a signature, so the parameters must be kept in
    // step with the managed declaration by hand.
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
        DUROZ_LIGHT_ACCESSORS(flare),
        DUROZ_LIGHT_ACCESSORS(pixelLightCount),
        DUROZ_LIGHT_ACCESSORS(renderMode),
        DUROZ_LIGHT_ACCESSORS(alreadyLightmapped),
        DUROZ_LIGHT_ACCESSORS(cullingMask),
        DUROZ_LIGHT_ACCESSORS(shadowConstantBias),
        DUROZ_LIGHT_ACCESSORS(shadowObjectSizeBias),
        DUROZ_LIGHT_ACCESSORS(attenuate),
        DUROZ_LIGHT_CALL(GetLights),
    };
#undef DUROZ_LIGHT_ACCESSORS
#undef DUROZ_LIGHT_CALL
}

// The one function with external linkage; the rest is in the unnamed namespace and becomes
// reachable when this runs.
void RegisterLightBindings()
{
    RegisterScriptingInternalCalls(kLightBindings);
}
