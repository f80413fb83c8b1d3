// The internal calls of "RivizAdudiv.Font".
#include <cstring>
#include "Runtime/Bindings/FontBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Field by field: the managed record lacks the frame stamp the native one keeps before the flag.
    template<class To, class From>
    To CopyCharacterInfo(const From& info)
    {
        // Serves both directions: the getters fill a managed record from a native one, the setter
        // a native one from a managed one. The frame stamp is not copied, so a native record built
        // here keeps whatever its constructor gave it.
        To out;
        out.index = info.index;
        out.uv = info.uv;
        out.vert = info.vert;
        out.width = info.width;
        out.size = info.size;
        out.style = info.style;
        // The flag is a whole byte on the managed side; comparing with zero makes any nonzero
        // value count as true.
        out.flipped = info.flipped != 0;
        return out;
    }

    void Font_Internal_CreateFont(MonoObject* self, MonoString* name)
    {
        // The native font is made first, then named, and only then tied to the managed object, so
        // the wrapper never refers to a font without its name. With a null self the font is still
        // created but stays unbound.
        Font* font = CreateObjectFromCode<Font>(kAwakeCreatedByCode, kMemFont);
        if (font == nullptr)
            return;
        font->SetName(ScriptingStringToUTF8(name).c_str());
        if (self != nullptr)
            BindScriptingObject(self, font);
    }

    MonoObject* Font_get_material(MonoObject* self)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        return font != nullptr ? GetScriptingObject(font->GetDefaultMaterial().Resolve()) : nullptr;
    }

    void Font_set_material(MonoObject* self, MonoObject* material)
    {
        // A null material becomes instance ID 0, which clears the reference. The font keeps an
        // ID-based pointer, and the getter resolves it again on each read.
        if (Font* font = ScriptingObjectToObjectOrRaise<Font>(self))
            font->SetDefaultMaterial(PPtr<Duroz::Material>::FromInstanceID(material != nullptr ? GetInstanceIDFromScriptingWrapper(material) : 0));
    }

    MonoBoolean Font_HasCharacter(MonoObject* self, uint16_t character)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        return font != nullptr && font->HasCharacter(character);
    }

    MonoArray* Font_get_fontNames(MonoObject* self)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        if (font == nullptr)
            return nullptr;
        const Font::FontNames& names = font->GetFontNames();
        return StringVectorToScriptingArray(names.data(), names.size());
    }

    void Font_set_fontNames(MonoObject* self, MonoArray* array)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        if (font == nullptr)
            return;
        // The names are gathered in a local list first and handed over in one call, so the font's
        // own list is not touched while the managed array is being read.
        Font::FontNames names;
        ScriptingArrayToStringVector(array, names);
        font->SetFontNames(names);
    }

    MonoArray* Font_get_characterInfo(MonoObject* self)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        MonoManager* manager = GetMonoManager();
        // The manager supplies the class of the array elements, so without it no array can be made
        // and the result is null, as it is without a font.
        if (font == nullptr || manager == nullptr)
            return nullptr;
        const Font::CharacterInfos& infos = font->GetCharacterInfos();
        MonoArray* array = CreateScriptingArray(manager->GetCommonClasses().characterInfo, infos.size());
        for (size_t i = 0; i < infos.size(); i++)
        {
            const ManagedCharacterInfo info = CopyCharacterInfo<ManagedCharacterInfo>(infos[i]);
            // The elements are value types stored inline in the array, so the record is copied as
            // bytes to its slot. At 52 bytes a record, element 2 starts 104 bytes into the data;
            // the struct's layout must therefore match the managed one exactly.
            memcpy(ScriptingArrayElementAddressSized(array, sizeof(ManagedCharacterInfo), i), &info, sizeof(info));
        }
        return array;
    }

    void Font_set_characterInfo(MonoObject* self, MonoArray* array)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        if (font == nullptr)
            return;
        Font::CharacterInfos infos;
        // A null array counts as an empty one: the loop is skipped and the font ends up with no
        // character records.
        const uintptr_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
        for (uintptr_t i = 0; i < count; i++)
        {
            ManagedCharacterInfo info;
            memcpy(&info, ScriptingArrayElementAddressSized(array, sizeof(ManagedCharacterInfo), i), sizeof(info));
            infos.push_back(CopyCharacterInfo<CharacterInfo>(info));
        }
        // The swap replaces the whole list at once and leaves the old records in the local, which
        // frees them on return. The lookup has to be rebuilt after it, because it was made from
        // the records just replaced.
        font->GetCharacterInfos().swap(infos);
        font->RebuildCharacterLookup();
    }

    void Font_RequestCharactersInTexture(MonoObject* self, MonoString* characters, int size, int style)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        if (font == nullptr)
            return;
        dynamic_array<UTF16> text(kMemTempAlloc);
        // Text that cannot be converted, or that is empty, ends the call quietly, so the font is
        // never asked for zero characters. The length passed on counts UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (!ConvertUTF8ToUTF16Array(ScriptingStringToUTF8(characters), text) || text.empty())
            return;
        font->RequestCharactersInTexture(text.data(), (int)text.size(), size, style, nullptr, 0);
    }

    MonoBoolean Font_GetCharacterInfo(MonoObject* self, uint16_t character, ManagedCharacterInfo* info, int size, int style)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        // The texture is asked for this exact character, size and style. When it lacks them the
        // call returns 0 and leaves the caller's record as it was, so the record may be read only
        // after a return of 1.
        if (font == nullptr || !font->HasCharacterInTexture(character, size, style))
            return 0;
        CharacterInfo native;
        native.index = character;
        native.size = size;
        native.style = style;
        // Fills the two rectangles and the flag in place; the width comes from a separate call
        // with the same character, size and style.
        font->GetCharacterRenderInfo(character, size, style, native.vert, native.uv, native.flipped);
        native.width = font->GetCharacterWidth(character, size, style);
        *info = CopyCharacterInfo<ManagedCharacterInfo>(native);
        return 1;
    }

    MonoBoolean Font_get_dynamic(MonoObject* self)
    {
        Font* font = ScriptingObjectToObjectOrRaise<Font>(self);
        // There is no separate flag for this: a font is dynamic when its convert case holds the
        // one value kDynamicFont.
        return font != nullptr && font->GetConvertCase() == Font::kDynamicFont;
    }

// Builds the managed name and the function from one token: get_dynamic gives
// "RivizAdudiv.Font::get_dynamic" and Font_get_dynamic. Renaming a function therefore changes the
// name that managed code must ask for.
#define DUROZ_FONT_CALL(name) { "RivizAdudiv.Font::" #name, &Font_##name }
    const ScriptingInternalCall kFontBindings[] = {
        DUROZ_FONT_CALL(Internal_CreateFont),
        DUROZ_FONT_CALL(get_material),
        DUROZ_FONT_CALL(set_material),
        DUROZ_FONT_CALL(HasCharacter),
        DUROZ_FONT_CALL(get_fontNames),
        DUROZ_FONT_CALL(set_fontNames),
        DUROZ_FONT_CALL(get_characterInfo),
        DUROZ_FONT_CALL(set_characterInfo),
        DUROZ_FONT_CALL(RequestCharactersInTexture),
        DUROZ_FONT_CALL(GetCharacterInfo),
        DUROZ_FONT_CALL(get_dynamic),
    };
#undef DUROZ_FONT_CALL
}

void RegisterFontBindings()
{
    RegisterScriptingInternalCalls(kFontBindings);
}
