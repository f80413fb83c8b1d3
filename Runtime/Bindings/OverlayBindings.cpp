// The internal calls of the screen overlays and scene effects: "RivizAdudiv.WindZone",
// "RivizAdudiv.Projector", "RivizAdudiv.LensFlare", "RivizAdudiv.GUILayer",
// "RivizAdudiv.GUIElement", "RivizAdudiv.GUIText", "RivizAdudiv.GUITexture" and
// "RivizAdudiv.Graphics::DrawTexture".
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/Components/GUIText.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Camera/Components/Projector.h"
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// Defines a getter and a setter for one number: (WindZone, radius, float, GetRadius, SetRadius)
// gives WindZone_get_radius and WindZone_set_radius. After a failed conversion the getter returns
// type(), which is 0, and the setter does nothing; the exception is already raised. The getter's
// cast turns whatever the component returns into the type the managed side expects. The setter
// hands its value on without a range check of its own, so limits are the component's business: a
// GUIText alignment of 65537 reads back as 1.
#define DUROZ_OVERLAY_PROPERTY(cls, name, type, getter, setter)               \
    type cls##_get_##name(MonoObject* self)                                   \
    {                                                                         \
        cls* component = ScriptingObjectToObjectOrRaise<cls>(self);                  \
        return component != nullptr ? (type)component->getter() : type();     \
    }                                                                         \
    void cls##_set_##name(MonoObject* self, type value)                       \
    {                                                                         \
        if (cls* component = ScriptingObjectToObjectOrRaise<cls>(self))              \
            component->setter(value);                                         \
    }

    // The second argument becomes part of the function name and, through the table at the end, of
    // the registered name, so it must be spelled as in the managed property. The macro has no
    // MonoBoolean conversion, which is why the flags are written out by hand below.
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

    DUROZ_OVERLAY_PROPERTY(GUIText, alignment, int, GetAlignment, SetAlignment)
    DUROZ_OVERLAY_PROPERTY(GUIText, anchor, int, GetAnchor, SetAnchor)
    DUROZ_OVERLAY_PROPERTY(GUIText, lineSpacing, float, GetLineSpacing, SetLineSpacing)
    DUROZ_OVERLAY_PROPERTY(GUIText, tabSize, float, GetTabSize, SetTabSize)
    DUROZ_OVERLAY_PROPERTY(GUIText, fontSize, int, GetFontSize, SetFontSize)
    DUROZ_OVERLAY_PROPERTY(GUIText, fontStyle, int, GetFontStyle, SetFontStyle)

    DUROZ_OVERLAY_PROPERTY(LensFlare, brightness, float, GetBrightness, SetBrightness)
    DUROZ_OVERLAY_PROPERTY(LensFlare, fadeSpeed, float, GetFadeSpeed, SetFadeSpeed)
#undef DUROZ_OVERLAY_PROPERTY

    MonoBoolean Projector_get_orthographic(MonoObject* self)
    {
        Projector* projector = ScriptingObjectToObjectOrRaise<Projector>(self);
        // A failed conversion reads as false, the same value as a perspective projector; only the
        // raised exception tells them apart.
        return projector != nullptr && projector->GetOrthographic() ? 1 : 0;
    }

    void Projector_set_orthographic(MonoObject* self, MonoBoolean value)
    {
        // Comparing with 0 turns any non-zero byte into true before it reaches the component.
        if (Projector* projector = ScriptingObjectToObjectOrRaise<Projector>(self))
            projector->SetOrthographic(value != 0);
    }

    MonoObject* Projector_get_material(MonoObject* self)
    {
        Projector* projector = ScriptingObjectToObjectOrRaise<Projector>(self);
        // The wrapper of the projector's own material is returned, with no copy made, so changes
        // through it reach whatever else uses that material. GUIText_get_material behaves
        // differently.
        return projector != nullptr ? GetScriptingObject(projector->GetMaterial()) : nullptr;
    }

    void Projector_set_material(MonoObject* self, MonoObject* material)
    {
        // Two conversions are used on purpose: self must be a live object and raises otherwise,
        // while the material goes through the one that does not raise, because assigning null is
        // how a script clears it.
        if (Projector* projector = ScriptingObjectToObjectOrRaise<Projector>(self))
            projector->SetMaterial(ScriptingObjectToObject<Duroz::Material>(material));
    }

    MonoObject* LensFlare_get_flare(MonoObject* self)
    {
        LensFlare* lensFlare = ScriptingObjectToObjectOrRaise<LensFlare>(self);
        return lensFlare != nullptr ? GetScriptingObject(lensFlare->GetFlare()) : nullptr;
    }

    void LensFlare_set_flare(MonoObject* self, MonoObject* flare)
    {
        // As with the projector's material, a null flare is a legal value and clears the
        // reference; only a bad self raises.
        if (LensFlare* lensFlare = ScriptingObjectToObjectOrRaise<LensFlare>(self))
            lensFlare->SetFlare(ScriptingObjectToObject<Flare>(flare));
    }

    // Colours cross as four floats behind a pointer, in both directions. If the conversion raises,
    // the caller's memory is not written.
    void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (LensFlare* flare = ScriptingObjectToObjectOrRaise<LensFlare>(self))
            *value = flare->GetColor();
    }

    void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        if (LensFlare* flare = ScriptingObjectToObjectOrRaise<LensFlare>(self))
            flare->SetColor(*value);
    }

    MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition)
    {
        GUILayer* layer = ScriptingObjectToObjectOrRaise<GUILayer>(self);
        if (layer == nullptr)
            return nullptr;
        // Only x and y take part; the z of the managed vector is dropped.
        GUIElement* element = layer->HitTest(Vector2f(screenPosition->x, screenPosition->y));
        // A miss is an ordinary result and returns null without raising, unlike a layer that could
        // not be converted.
        return element != nullptr ? GetScriptingObject(element) : nullptr;
    }

    MonoBoolean GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
    {
        GUIElement* element = ScriptingObjectToObjectOrRaise<GUIElement>(self);
        if (element == nullptr)
            return 0;
        // The camera is optional: without one the rectangle of the window is used. The conversion
        // therefore must not raise on null.
        const Rectf rect = Camera::GetPixelRectOrWindow(ScriptingObjectToObject<Camera>(camera));
        // The rectangle is needed because the element is placed relative to it, so the point has
        // to be in the pixels of the same camera or window.
        return element->HitTest(Vector2f(screenPosition->x, screenPosition->y), rect) ? 1 : 0;
    }

    // Returns the rectangle by value, which the internal call cannot do directly; its table entry
    // wraps it in ScriptingResultOut. A failed conversion gives a default Rectf.
    Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
    {
        GUIElement* element = ScriptingObjectToObjectOrRaise<GUIElement>(self);
        return element != nullptr ? element->GetScreenRect(Camera::GetPixelRectOrWindow(ScriptingObjectToObject<Camera>(camera))) : Rectf();
    }

    void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        if (GUITexture* texture = ScriptingObjectToObjectOrRaise<GUITexture>(self))
            *value = texture->GetColor();
    }

    void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        if (GUITexture* texture = ScriptingObjectToObjectOrRaise<GUITexture>(self))
            texture->SetColor(*value);
    }

    // The inset is copied as a whole Rectf, so the managed struct must keep the same four floats
    // in the same order.
    void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value)
    {
        if (GUITexture* texture = ScriptingObjectToObjectOrRaise<GUITexture>(self))
            *value = texture->GetPixelInset();
    }

    void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
    {
        if (GUITexture* texture = ScriptingObjectToObjectOrRaise<GUITexture>(self))
            texture->SetPixelInset(*value);
    }

    MonoBoolean GUIText_get_richText(MonoObject* self)
    {
        GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self);
        // False both for plain text and for a failed conversion, which also raises.
        return text != nullptr && text->GetRichText() ? 1 : 0;
    }

    void GUIText_set_richText(MonoObject* self, MonoBoolean value)
    {
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetRichText(value != 0);
    }

    MonoString* GUIText_get_text(MonoObject* self)
    {
        GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self);
        // Null is returned only after a failed conversion, when the exception is already raised;
        // otherwise a managed string is made from the native text.
        return text != nullptr ? CreateScriptingString(text->GetText()) : nullptr;
    }

    void GUIText_set_text(MonoObject* self, MonoString* value)
    {
        // The native side keeps UTF-8, so the managed string is converted before it is stored. The
        // conversion of self comes first, and a dead component leaves the string untouched.
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetText(ScriptingStringToUTF8(value));
    }

    MonoObject* GUIText_get_font(MonoObject* self)
    {
        GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self);
        return text != nullptr ? GetScriptingObject(text->GetFont()) : nullptr;
    }

    void GUIText_set_font(MonoObject* self, MonoObject* font)
    {
        // A null font is accepted and clears the reference.
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetFont(ScriptingObjectToObject<Font>(font));
    }

    // The text's own copy of its material (or of the built-in font material), so that changes
    // made through it touch this text only.
    MonoObject* GUIText_get_material(MonoObject* self)
    {
        // Reading this property can change the component: the first read may replace the material
        // with a copy. A caller that only wants to look at the current material natively should
        // use GUIText::GetMaterial.
        GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self);
        if (text == nullptr)
            return nullptr;
        Duroz::Material* material = text->GetMaterial();
        // A text without a material starts from the built-in one. Copying it below matters most
        // here, since writing to the built-in resource itself would alter every user of it.
        if (material == nullptr)
            material = static_cast<Duroz::Material*>(GetBuiltinResourceTable().GetResource(kClassID_Material, "Font.mat"));
        if (material == nullptr)
            return nullptr;
        // The text is passed along as the owner of the instance.
        Duroz::Material* own = Duroz::Material::CreateInstance(material, text, false);
        // When the result is the material passed in, there is nothing new to store. Otherwise the
        // copy must be put on the text, or the script would be changing a material that the text
        // does not draw with.
        if (own != nullptr && own != material)
            text->SetMaterial(own);
        return GetScriptingObject(own);
    }

    void GUIText_set_material(MonoObject* self, MonoObject* material)
    {
        // Stores the given material itself; the copy is made only when a script reads the
        // property. After assigning a shared material, the read returns a different object.
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetMaterial(ScriptingObjectToObject<Duroz::Material>(material));
    }

    // This getter and the setter after it carry longer names than the other pairs, so the table
    // lists them one by one instead of through the accessor macro.
    void GUIText_Internal_GetPixelOffset(MonoObject* self, Vector2f* value)
    {
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            *value = text->GetPixelOffset();
    }

    void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
    {
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetPixelOffset(*value);
    }

    void GUIText_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        // The component keeps four bytes, so a colour may not read back exactly: 0.5 is stored as
        // 128 and returns as 128 / 255, about 0.502.
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            *value = text->GetColor().ToColorRGBAf();
    }

    void GUIText_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        // The conversion clamps and rounds to the nearest byte: 1.5 becomes 255, -0.2 becomes 0,
        // and 0.25 (63.75) becomes 64.
        if (GUIText* text = ScriptingObjectToObjectOrRaise<GUIText>(self))
            text->SetColor(ColorRGBA32(*value));
    }

    MonoObject* GUITexture_get_texture(MonoObject* self)
    {
        GUITexture* element = ScriptingObjectToObjectOrRaise<GUITexture>(self);
        // Returns the wrapper of the assigned texture itself, not of a copy.
        return element != nullptr ? GetScriptingObject(element->GetTexture()) : nullptr;
    }

    void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
    {
        // Null is a legal texture here and clears the reference.
        if (GUITexture* element = ScriptingObjectToObjectOrRaise<GUITexture>(self))
            element->SetTexture(ScriptingObjectToObject<Texture>(texture));
    }

    // A new managed RectOffset holding the four borders.
    MonoObject* GUITexture_get_border(MonoObject* self)
    {
        GUITexture* element = ScriptingObjectToObjectOrRaise<GUITexture>(self);
        MonoManager* manager = GetMonoManager();
        MonoClass* klass = manager != nullptr ? manager->FindEngineClass("RectOffset", true) : nullptr;
        // Both failures are handled before anything is instantiated. With a dead element the
        // exception is already raised; with a missing class the script just receives null.
        if (element == nullptr || klass == nullptr)
            return nullptr;
        // Instantiating does not run a constructor, so it is called explicitly, and before the
        // pointer field is read: the native record to be filled is reached through that field.
        MonoObject* result = InstantiateScriptingObject(klass);
        CallDefaultConstructorAndLog(result);
        RectOffset* offset = static_cast<RectOffset*>(GetScriptingPtrField(result));
        // The borders are written straight into the record of the new object. All four have the
        // same type, so a swapped order would compile: the order is left, right, top, bottom here
        // and in SetBorders. Since the record is a copy, a script that changes it must assign it
        // back to affect the element.
        if (offset != nullptr)
            element->GetBorders(offset->left, offset->right, offset->top, offset->bottom);
        return result;
    }

    void GUITexture_set_border(MonoObject* self, MonoObject* border)
    {
        GUITexture* element = ScriptingObjectToObjectOrRaise<GUITexture>(self);
        if (element == nullptr)
            return;
        // A null offset, or one without its record, as every RectOffset argument: "GetRef".
        const RectOffset* offset = border != nullptr ? static_cast<const RectOffset*>(GetScriptingPtrField(border)) : nullptr;
        // Unlike the object properties, a null border does not clear anything; it raises and the
        // element keeps its borders.
        if (offset == nullptr)
        {
            RaiseNullException("GetRef");
            // Raising only records the exception and native code runs on, so without this return
            // the null record would be read below.
            return;
        }
        // The four numbers are copied, so the element keeps no link to the managed object.
        element->SetBorders(offset->left, offset->right, offset->top, offset->bottom);
    }

    // Where the fields of the managed "InternalDrawTextureArguments" lie, read from the runtime
    // once: every domain loads the same engine assembly, so the layout does not change.
    struct DrawTextureLayout
    {
        // The start value is -1 because 0 is a valid offset, that of a field at the very start of
        // the struct.
        int screenRect = -1, texture = -1, sourceRect = -1, leftBorder = -1, rightBorder = -1, topBorder = -1, bottomBorder = -1,
            color = -1, mat = -1;
        // True once all nine offsets are known. A field added to the struct has to be added here
        // too, or a missing one would be read at a negative offset.
        bool IsComplete() const
        {
            return screenRect >= 0 && texture >= 0 && sourceRect >= 0 && leftBorder >= 0 && rightBorder >= 0 && topBorder >= 0 &&
                   bottomBorder >= 0 && color >= 0 && mat >= 0;
        }
    };

    // Fills the shared layout on first use and returns null while it cannot be completed. A
    // failure is not remembered: the layout stays incomplete, so the next call looks the class up
    // again.
    const DrawTextureLayout* GetDrawTextureLayout()
    {
        static DrawTextureLayout layout;
        if (layout.IsComplete())
            return &layout;
        MonoManager* manager = GetMonoManager();
        MonoClass* klass = manager != nullptr ? manager->FindEngineClass("InternalDrawTextureArguments", true) : nullptr;
        if (klass == nullptr)
            return nullptr;
        // Offsets must count from the first byte of the value, without an object header, since
        // Graphics_DrawTexture receives a bare pointer to the struct. The names are looked up as
        // text, so renaming a managed field breaks the lookup at run time, not at compile time.
        layout.screenRect = GetScriptingValueTypeFieldOffset(klass, "screenRect");
        layout.texture = GetScriptingValueTypeFieldOffset(klass, "texture");
        layout.sourceRect = GetScriptingValueTypeFieldOffset(klass, "sourceRect");
        layout.leftBorder = GetScriptingValueTypeFieldOffset(klass, "leftBorder");
        layout.rightBorder = GetScriptingValueTypeFieldOffset(klass, "rightBorder");
        layout.topBorder = GetScriptingValueTypeFieldOffset(klass, "topBorder");
        layout.bottomBorder = GetScriptingValueTypeFieldOffset(klass, "bottomBorder");
        layout.color = GetScriptingValueTypeFieldOffset(klass, "color");
        layout.mat = GetScriptingValueTypeFieldOffset(klass, "mat");
        // One missing field makes the whole layout unusable, so no drawing is attempted with a
        // partly known record.
        return layout.IsComplete() ? &layout : nullptr;
    }

    // Copies one field out of the raw record. The copy avoids reading through a cast pointer,
    // which would need suitable alignment and break the aliasing rules. T must be trivially
    // copyable and exactly as large as the managed field, because sizeof(T) alone decides how much
    // is read.
    template<class T>
    T ReadDrawTextureField(const char* record, int offset)
    {
        T value;
        std::memcpy(&value, record + offset, sizeof(value));
        return value;
    }

    // A static call without a self: its one argument points to the managed struct that holds all
    // the parameters.
    void Graphics_DrawTexture(const void* arguments)
    {
        const DrawTextureLayout* layout = GetDrawTextureLayout();
        // Returns without drawing and without raising when the layout or the record is missing.
        if (layout == nullptr || arguments == nullptr)
            return;
        const char* record = static_cast<const char*>(arguments);
        // References inside the struct are MonoObject pointers and need the same conversion as
        // ordinary arguments. A null texture is passed on, and DrawGUITexture logs the error for
        // it.
        Texture* texture = ScriptingObjectToObject<Texture>(ReadDrawTextureField<MonoObject*>(record, layout->texture));
        Duroz::Material* material = ScriptingObjectToObject<Duroz::Material>(ReadDrawTextureField<MonoObject*>(record, layout->mat));
        // The border widths are read as 32-bit integers in the order left, right, top, bottom. The
        // colour is read as four bytes, unlike the colour properties above, which cross as four
        // floats.
        DrawGUITexture(ReadDrawTextureField<Rectf>(record, layout->screenRect), texture, ReadDrawTextureField<Rectf>(record, layout->sourceRect),
                       ReadDrawTextureField<int32_t>(record, layout->leftBorder), ReadDrawTextureField<int32_t>(record, layout->rightBorder),
                       ReadDrawTextureField<int32_t>(record, layout->topBorder), ReadDrawTextureField<int32_t>(record, layout->bottomBorder),
                       ReadDrawTextureField<ColorRGBA32>(record, layout->color), material);
    }

// (LensFlare, INTERNAL_get_color) becomes the pair "RivizAdudiv.LensFlare::INTERNAL_get_color" and
// &LensFlare_INTERNAL_get_color, so a name that does not match a function fails to compile.
#define DUROZ_OVERLAY_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
// Expands to two entries, get_ and set_, and so fits only properties that have both functions
// under those plain names.
#define DUROZ_OVERLAY_ACCESSORS(cls, name) DUROZ_OVERLAY_CALL(cls, get_##name), DUROZ_OVERLAY_CALL(cls, set_##name)
    // Holds functions both generated by the property macro and written by hand. A new function has
    // to be listed here to be registered. GetScreenRect is spelled out because its registered name
    // has a prefix that the function lacks and because its result needs the wrapper.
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
        DUROZ_OVERLAY_ACCESSORS(LensFlare, flare),
        DUROZ_OVERLAY_ACCESSORS(LensFlare, brightness),
        DUROZ_OVERLAY_ACCESSORS(LensFlare, fadeSpeed),
        DUROZ_OVERLAY_CALL(LensFlare, INTERNAL_get_color),
        DUROZ_OVERLAY_CALL(LensFlare, INTERNAL_set_color),
        DUROZ_OVERLAY_CALL(GUILayer, INTERNAL_CALL_HitTest),
        DUROZ_OVERLAY_CALL(GUIElement, INTERNAL_CALL_HitTest),
        { "RivizAdudiv.GUIElement::INTERNAL_CALL_GetScreenRect", ScriptingResultOut<&GUIElement_GetScreenRect> },
        DUROZ_OVERLAY_ACCESSORS(GUIText, text),
        DUROZ_OVERLAY_ACCESSORS(GUIText, material),
        DUROZ_OVERLAY_ACCESSORS(GUIText, font),
        DUROZ_OVERLAY_ACCESSORS(GUIText, alignment),
        DUROZ_OVERLAY_ACCESSORS(GUIText, anchor),
        DUROZ_OVERLAY_ACCESSORS(GUIText, lineSpacing),
        DUROZ_OVERLAY_ACCESSORS(GUIText, tabSize),
        DUROZ_OVERLAY_ACCESSORS(GUIText, fontSize),
        DUROZ_OVERLAY_ACCESSORS(GUIText, fontStyle),
        DUROZ_OVERLAY_ACCESSORS(GUIText, richText),
        DUROZ_OVERLAY_CALL(GUIText, Internal_GetPixelOffset),
        DUROZ_OVERLAY_CALL(GUIText, INTERNAL_CALL_Internal_SetPixelOffset),
        DUROZ_OVERLAY_CALL(GUIText, INTERNAL_get_color),
        DUROZ_OVERLAY_CALL(GUIText, INTERNAL_set_color),
        DUROZ_OVERLAY_ACCESSORS(GUITexture, texture),
        DUROZ_OVERLAY_ACCESSORS(GUITexture, border),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_get_color),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_set_color),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_get_pixelInset),
        DUROZ_OVERLAY_CALL(GUITexture, INTERNAL_set_pixelInset),
        DUROZ_OVERLAY_CALL(Graphics, DrawTexture),
    };
#undef DUROZ_OVERLAY_ACCESSORS
#undef DUROZ_OVERLAY_CALL
}

void RegisterOverlayBindings()
{
    // Hands over the whole table at once; nothing else in the unnamed namespace is visible
    // outside.
    RegisterScriptingInternalCalls(kOverlayBindings);
}
