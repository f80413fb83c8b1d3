// The internal calls of "RivizAdudiv.Sprite", "RivizAdudiv.SpriteRenderer" and
// "RivizAdudiv.Sprites.DataUtility".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // True only when the packed bit is set and the rectangle bit is clear. An unpacked sprite
    // therefore gives false, whatever its rectangle bit says, and the two texture rect calls
    // answer for it as they do for a rectangle-packed one.
    bool PackedTight(const Sprite& sprite)
    {
        // Both bits are read from one copy of the settings word, so the two tests describe the
        // same state.
        const uint32_t settings = sprite.GetRenderData().settingsRaw;
        return (settings & SpriteRenderData::kPacked) != 0 && (settings & SpriteRenderData::kPackingModeRectangle) == 0;
    }

    // Makes a new native sprite from a texture and returns its managed object. A texture argument
    // that leads to no native texture gives null back, and this function itself raises nothing;
    // the getters below raise for a bad receiver instead.
    MonoObject* Sprite_INTERNAL_CALL_Create(MonoObject* textureObject, const Rectf* rect, const Vector2f* pivot, float pixelsToUnits, unsigned extrude,
                                            int meshType, const Vector4f* border)
    {
        Texture2D* texture = ScriptingObjectToObject<Texture2D>(textureObject);
        if (texture == nullptr)
            return nullptr;
        // The object is created only after the texture is known to exist, so the early return
        // above leaves no half-built sprite behind.
        Sprite* sprite = CreateObjectFromCode<Sprite>(kAwakeCreatedByCode, kMemSprites);
        if (sprite == nullptr)
            return nullptr;
        // Initialize has to come before AwakeFromLoad, so that the sprite wakes with its texture,
        // rect, pivot and border already set. Both must be done before the managed side is handed
        // the object.
        sprite->Initialize(texture, *rect, *pivot, pixelsToUnits, extrude, meshType, *border);
        sprite->AwakeFromLoad(kAwakeCreatedByCode);
        return GetScriptingObject(sprite);
    }

    // The raise does not leave the function: control comes back with a null sprite and the
    // exception pending, so a value must still be returned. Here that is a box with zero centre
    // and extent arguments.
    AABB Sprite_get_bounds(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        return sprite != nullptr ? sprite->GetBounds() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }

    // Returned by value; the table wraps it in ScriptingResultOut to serve the managed
    // INTERNAL_get_rect.
    Rectf Sprite_get_rect(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        return sprite != nullptr ? sprite->GetRect() : Rectf();
    }

    // The render data holds a reference to the texture, which Resolve turns into an object before
    // it is wrapped for the managed side.
    MonoObject* Sprite_get_texture(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        return sprite != nullptr ? GetScriptingObject(sprite->GetRenderData().texture.Resolve()) : nullptr;
    }

    // The rectangle within the texture, given only for a sprite that is unpacked or
    // rectangle-packed. A tightly packed one raises, and the default Rectf returned beside the
    // exception carries no meaning.
    Rectf Sprite_get_textureRect(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        if (sprite == nullptr)
            return Rectf();
        if (PackedTight(*sprite))
        {
            RaiseDevorIdezodera("Sprite is not rectangle-packed. TextureRect is invalid.");
            return Rectf();
        }
        return sprite->GetRenderData().textureRect;
    }

    // The same refusal as for the texture rect. On both failure paths the output is left as the
    // caller had it, so it may be read only when no exception is pending.
    void Sprite_Internal_GetTextureRectOffset(MonoObject* self, Vector2f* output)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        if (sprite == nullptr)
            return;
        if (PackedTight(*sprite))
        {
            RaiseDevorIdezodera("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
            return;
        }
        *output = sprite->GetRenderData().textureRectOffset;
    }

    // The masked bit is compared with zero before it becomes a MonoBoolean, so the result is 0 or
    // 1 wherever the flag sits in the word.
    MonoBoolean Sprite_get_packed(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        return sprite != nullptr && (sprite->GetRenderData().settingsRaw & SpriteRenderData::kPacked) != 0;
    }

    // The settings of a packed sprite; raises for one that is not packed.
    bool PackedSettings(MonoObject* self, uint32_t& settings)
    {
        // False means that an exception is already pending, either for the receiver or for an
        // unpacked sprite, and the two callers below then return 0 without raising again. The
        // settings are meaningful only on true.
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        if (sprite == nullptr)
            return false;
        settings = sprite->GetRenderData().settingsRaw;
        if ((settings & SpriteRenderData::kPacked) == 0)
        {
            RaiseDevorIdezodera("Sprite is not packed.");
            return false;
        }
        return true;
    }

    // Gives 1 for a rectangle-packed sprite and 0 for a tightly packed one. The 0 returned when
    // PackedSettings fails looks the same, but has an exception beside it.
    int Sprite_get_packingMode(MonoObject* self)
    {
        uint32_t settings = 0;
        return PackedSettings(self, settings) && (settings & SpriteRenderData::kPackingModeRectangle) != 0 ? 1 : 0;
    }

    int Sprite_get_packingRotation(MonoObject* self)
    {
        uint32_t settings = 0;
        if (!PackedSettings(self, settings))
            return 0;
        // The mask comes first because the same word also holds the packed and mode flags; the
        // shift then brings the rotation field down to bit 0, so the result counts from zero.
        return (int)((settings & SpriteRenderData::kPackingRotationMask) >> SpriteRenderData::kPackingRotationShift);
    }

    Vector4f Sprite_get_border(MonoObject* self)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(self);
        return sprite != nullptr ? sprite->GetBorder() : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // A renderer whose sprite reference resolves to nothing goes through the same path as one with
    // a sprite; only a bad receiver takes the nullptr branch.
    MonoObject* SpriteRenderer_GetSprite_INTERNAL(MonoObject* self)
    {
        SpriteRenderer* renderer = ScriptingObjectToObjectOrRaise<SpriteRenderer>(self);
        return renderer != nullptr ? GetScriptingObject(renderer->GetSprite().Resolve()) : nullptr;
    }

    void SpriteRenderer_SetSprite_INTERNAL(MonoObject* self, MonoObject* sprite)
    {
        // Any wrapper's instance ID goes through as it is; null clears.
        if (SpriteRenderer* renderer = ScriptingObjectToObjectOrRaise<SpriteRenderer>(self))
            renderer->SetSprite(PPtr<Sprite>::FromInstanceID(sprite != nullptr ? GetInstanceIDFromScriptingWrapper(sprite) : 0));
    }

    // The colour crosses through a pointer in both directions. When the receiver is bad, the
    // getter leaves the caller's colour unwritten and the setter changes nothing.
    void SpriteRenderer_INTERNAL_get_color(MonoObject* self, ColorRGBAf* color)
    {
        if (SpriteRenderer* renderer = ScriptingObjectToObjectOrRaise<SpriteRenderer>(self))
            *color = renderer->GetColor();
    }

    void SpriteRenderer_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* color)
    {
        if (SpriteRenderer* renderer = ScriptingObjectToObjectOrRaise<SpriteRenderer>(self))
            renderer->SetColor(*color);
    }

    // This and the two calls after it take the sprite as an ordinary argument, yet treat it as a
    // receiver: a bad one raises and four zeros come back.
    Vector4f DataUtility_GetInnerUV(MonoObject* spriteObject)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(spriteObject);
        return sprite != nullptr ? sprite->GetInnerUV() : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    Vector4f DataUtility_GetOuterUV(MonoObject* spriteObject)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(spriteObject);
        return sprite != nullptr ? sprite->GetOuterUV() : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    Vector4f DataUtility_GetPadding(MonoObject* spriteObject)
    {
        Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(spriteObject);
        return sprite != nullptr ? sprite->GetPadding() : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The smallest size at which the borders still fit is the sum of opposite borders. A border of
    // (4, 6, 10, 2) gives 4 + 10 = 14 across and 6 + 2 = 8 up.
    void DataUtility_Internal_GetMinSize(MonoObject* spriteObject, Vector2f* output)
    {
        if (Sprite* sprite = ScriptingObjectToObjectOrRaise<Sprite>(spriteObject))
        {
            const Vector4f& border = sprite->GetBorder();
            *output = Vector2f(border.x + border.z, border.y + border.w);
        }
    }

// Builds the managed name and the function name from the same two words, so they cannot drift
// apart: (Sprite, get_packed) becomes "RivizAdudiv.Sprite::get_packed" and Sprite_get_packed.
// Entries whose two names differ, or that need a wrapper, are written out in full.
#define DUROZ_SPRITE_CALL(cls, name) { "RivizAdudiv." #cls "::" #name, &cls##_##name }
    // The strings are the keys by which the managed declarations find their native code, so a
    // renamed managed method needs its entry changed too. Nothing at compile time ties the two
    // together.
    const ScriptingInternalCall kSpriteBindings[] = {
        DUROZ_SPRITE_CALL(Sprite, INTERNAL_CALL_Create),
        DUROZ_SPRITE_CALL(Sprite, get_bounds),
        { "RivizAdudiv.Sprite::INTERNAL_get_rect", ScriptingResultOut<&Sprite_get_rect> },
        DUROZ_SPRITE_CALL(Sprite, get_texture),
        { "RivizAdudiv.Sprite::INTERNAL_get_textureRect", ScriptingResultOut<&Sprite_get_textureRect> },
        DUROZ_SPRITE_CALL(Sprite, Internal_GetTextureRectOffset),
        DUROZ_SPRITE_CALL(Sprite, get_packed),
        DUROZ_SPRITE_CALL(Sprite, get_packingMode),
        DUROZ_SPRITE_CALL(Sprite, get_packingRotation),
        { "RivizAdudiv.Sprite::INTERNAL_get_border", ScriptingResultOut<&Sprite_get_border> },
        DUROZ_SPRITE_CALL(SpriteRenderer, GetSprite_INTERNAL),
        DUROZ_SPRITE_CALL(SpriteRenderer, SetSprite_INTERNAL),
        DUROZ_SPRITE_CALL(SpriteRenderer, INTERNAL_get_color),
        DUROZ_SPRITE_CALL(SpriteRenderer, INTERNAL_set_color),
        { "RivizAdudiv.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", ScriptingResultOut<&DataUtility_GetInnerUV> },
        { "RivizAdudiv.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", ScriptingResultOut<&DataUtility_GetOuterUV> },
        { "RivizAdudiv.Sprites.DataUtility::INTERNAL_CALL_GetPadding", ScriptingResultOut<&DataUtility_GetPadding> },
        { "RivizAdudiv.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_Internal_GetMinSize },
    };
#undef DUROZ_SPRITE_CALL
}

// The functions above are in an unnamed namespace, so this is the file's only way in. It has to
// run before managed code makes one of these calls.
void RegisterSpriteBindings()
{
    RegisterScriptingInternalCalls(kSpriteBindings);
}
