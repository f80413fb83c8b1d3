// The internal calls of the screen overlays and scene effects: "RivizAdudiv.WindZone",
// "RivizAdudiv.Projector", "RivizAdudiv.LensFlare", "RivizAdudiv.GUILayer",
// "RivizAdudiv.GUIElement" and "RivizAdudiv.GUITexture".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Camera/Components/Projector.h"
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    template<class T>
    T* OverlayComponentOf(MonoObject* self)
    {
        Object* native = static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(self));
        return native != nullptr && native->IsDerivedFrom(T::kClassID) ? static_cast<T*>(native) : nullptr;
    }

    template<class T>
    T* OverlayComponentOrRaise(MonoObject* self)
    {
        return CheckNullOrRaise(OverlayComponentOf<T>(self));
    }

#define DUROZ_OVERLAY_PROPERTY(cls, name, type, getter, setter)               \
    type cls##_get_##name(MonoObject* self)                                   \
    {                                                                         \
        cls* component = OverlayComponentOrRaise<cls>(self);                  \
        return component != nullptr ? (type)component->getter() : type();     \
    }                                                                         \
    void cls##_set_##name(MonoObject* self, type value)                       \
    {                                                                         \
        if (cls* component = OverlayComponentOrRaise<cls>(self))              \
            component->setter(value);                                         \
    }

    DUROZ_OVERLAY_PROPERTY(WindZone, mode, int, GetMode, SetMode)
    DUROZ_OVERLAY_PROPERTY(WindZone, radius, float, GetRadius, SetRadius)
    DUROZ_OVERLAY_PROPERTY(WindZone, windMain, float, GetWindMain, SetWindMain)
    DUROZ_OVERLAY_PROPERTY(WindZone, windTurbulence, float, GetWindTurbulence, SetWindTurbulence)
    DUROZ_OVERLAY_PROPERTY(WindZone, windPulseMagnitude, float, GetWindPulseMagnitude, SetWindPulseMagnitude)
    DUROZ_OVERLAY_PROPERTY(WindZone, windPulseFrequency, float, GetWindPulseFrequency, SetWindPulseFrequency)

    DUROZ_OVERLAY_PROPERTY(Projector, nearClipPlane, float, GetNearClipPlane, SetNearClipPlane)
    DUROZ_OVERLAY_PROPERTY(Projector, farClipPlane, float, GetFarClipPlane, SetFarClipPlane)
    DUROZ_OVERLAY_PROPERTY(Projector, fieldOfView, float, GetFieldOfView, SetFieldOfView)
    DUROZ_OVERLAY_PROPERTY(Projector, aspectRatio, float, GetAspectRatio, SetAspectRatio)
    DUROZ_OVERLAY_PROPERTY(Projector, orthographicSize, float, GetOrthographicSize, SetOrthographicSize)
    DUROZ_OVERLAY_PROPERTY(Projector, ignoreLayers, int, GetIgnoreLayers, SetIgnoreLayers)

    DUROZ_OVERLAY_PROPERTY(LensFlare, brightness, float, GetBrightness, SetBrightness)
    DUROZ_OVERLAY_PROPERTY(LensFlare, fadeSpeed, float, GetFadeSpeed, SetFadeSpeed)
#undef DUROZ_OVERLAY_PROPERTY

    MonoBoolean Projector_get_orthographic(MonoObject* self)
    {
        Projector* projector = OverlayComponentOrRaise<Projector>(self);
        return projector != nullptr && projector->GetOrthographic() ? 1 : 0;
    }

    void Projector_set_orthographic(MonoObject* self, MonoBoolean value)
    {
        if (Projector* projector = OverlayComponentOrRaise<Projector>(self))
            projector->SetOrthographic(value != 0);
    }

    MonoObject* Projector_get_material(MonoObject* self)
    {
        Projector* projector = OverlayComponentOrRaise<Projector>(self);
        return projector != nullptr ? GetScriptingObject(projector->GetMaterial()) : nullptr;
    }

    void Projector_set_material(MonoObject* self, MonoObject* material)
    {
        if (Projector* projector = OverlayComponentOrRaise<Projector>(self))
            projector->SetMaterial(OverlayComponentOf<Duroz::Material>(material));
    }

    void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (LensFlare* flare = OverlayComponentOrRaise<LensFlare>(self))
            *value = flare->GetColor();
    }

    void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        if (LensFlare* flare = OverlayComponentOrRaise<LensFlare>(self))
            flare->SetColor(*value);
    }

    MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition)
    {
        GUILayer* layer = OverlayComponentOrRaise<GUILayer>(self);
        if (layer == nullptr)
            return nullptr;
        GUIElement* element = layer->HitTest(Vector2f(screenPosition->x, screenPosition->y));
        return element != nullptr ? GetScriptingObject(element) : nullptr;
    }

    MonoBoolean GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
    {
        GUIElement* element = OverlayComponentOrRaise<GUIElement>(self);
        if (element == nullptr)
            return 0;
        const Rectf rect = Camera::GetPixelRectOrWindow(OverlayComponentOf<Camera>(camera));
        return element->HitTest(Vector2f(screenPosition->x, screenPosition->y), rect) ? 1 : 0;
    }

    Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
    {
        GUIElement* element = OverlayComponentOrRaise<GUIElement>(self);
        return element != nullptr ? element->GetScreenRect(Camera::GetPixelRectOrWindow(OverlayComponentOf<Camera>(camera))) : Rectf();
    }

    void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (GUITexture* texture = OverlayComponentOrRaise<GUITexture>(self))
            *value = texture->GetColor();
    }

    void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        if (GUITexture* texture = OverlayComponentOrRaise<GUITexture>(self))
            texture->SetColor(*value);
    }

    void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value)
    {
        if (GUITexture* texture = OverlayComponentOrRaise<GUITexture>(self))
            *value = texture->GetPixelInset();
    }

    void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
    {
        if (GUITexture* texture = OverlayComponentOrRaise<GUITexture>(self))
            texture->SetPixelInset(*value);
    }

#define DUROZ_OVERLAY_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, (const void*)&cls##_##name }
#define DUROZ_OVERLAY_ACCESSORS(cls, name) DUROZ_OVERLAY_CALL(cls, get_##name), DUROZ_OVERLAY_CALL(cls, set_##name)
    const ScriptingInternalCall kOverlayBindings[] = {
        DUROZ_OVERLAY_ACCESSORS(WindZone, mode),
        DUROZ_OVERLAY_ACCESSORS(WindZone, radius),
        DUROZ_OVERLAY_ACCESSORS(WindZone, windMain),
        DUROZ_OVERLAY_ACCESSORS(WindZone, windTurbulence),
        DUROZ_OVERLAY_ACCESSORS(WindZone, windPulseMagnitude),
        DUROZ_OVERLAY_ACCESSORS(WindZone, windPulseFrequency),
        DUROZ_OVERLAY_ACCESSORS(Projector, nearClipPlane),
        DUROZ_OVERLAY_ACCESSORS(Projector, farClipPlane),
        DUROZ_OVERLAY_ACCESSORS(Projector, fieldOfView),
        DUROZ_OVERLAY_ACCESSORS(Projector, aspectRatio),
        DUROZ_OVERLAY_ACCESSORS(Projector, orthographic),
        DUROZ_OVERLAY_ACCESSORS(Projector, orthographicSize),
        DUROZ_OVERLAY_ACCESSORS(Projector, ignoreLayers),
        DUROZ_OVERLAY_ACCESSORS(Projector, material),
        DUROZ_OVERLAY_ACCESSORS(LensFlare, brightness),
        DUROZ_OVERLAY_ACCESSORS(LensFlare, fadeSpeed),
        DUROZ_OVERLAY_CALL(LensFlare, INTERNAL_get_color),
        DUROZ_OVERLAY_CALL(LensFlare, INTERNAL_set_color),
        DUROZ_OVERLAY_CALL(GUILayer, INTERNAL_CALL_HitTest),
        DUROZ_OVERLAY_CALL(GUIElement, INTERNAL_CALL_HitTest),
        DUROZ_OVERLAY_CALL(GUIElement, GetScreenRect),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_get_color),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_set_color),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_get_pixelInset),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_set_pixelInset),
    };
#undef DUROZ_OVERLAY_ACCESSORS
#undef DUROZ_OVERLAY_CALL
}

void RegisterOverlayBindings()
{
    RegisterScriptingInternalCalls(kOverlayBindings, sizeof(kOverlayBindings) / sizeof(kOverlayBindings[0]));
}
