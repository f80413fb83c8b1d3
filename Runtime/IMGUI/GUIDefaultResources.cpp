/*
 * Finds the built-in font and skin by name and remembers them as instance IDs, with 0 for not
 * found. Every getter resolves its stored ID anew, so a destroyed object gives null, not a
 * dangling pointer.
 */
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/ResourceManager.h"

namespace
{
    const char* const kBuiltinFontName = "Arial.ttf";
    const char* const kBuiltinSkinName = "RiziVoru/RiziVoru.guiskin";
    const int kBuiltinSkinSlots = 3;

    int gDefaultFontID = 0;
    int gFallbackFontID = 0;
    int gBuiltinSkinIDs[kBuiltinSkinSlots] = {};

    int LookUpBuiltin(int classID, const char* name)
    {
        Object* found = GetBuiltinResourceTable().GetResource(classID, name);
        return found != nullptr ? found->GetInstanceID() : 0;
    }
}

void InitializeDefaultFont(Font* font)
{
    // The name lookup for the default font happens here only; GetDefaultGUIFont just resolves the
    // stored ID.
    gDefaultFontID = font != nullptr ? font->GetInstanceID() : LookUpBuiltin(kClassID_Font, kBuiltinFontName);
}

Font* GetDefaultGUIFont()
{
    return PPtr<Font>::FromInstanceID(gDefaultFontID).Resolve();
}

Font* GetBuiltinDefaultFont()
{
    if (Font* font = PPtr<Font>::FromInstanceID(gFallbackFontID).Resolve())
        return font;
    // Reached when the stored ID is 0 or no longer resolves; a failed lookup stores 0, so the next
    // call tries again.
    gFallbackFontID = LookUpBuiltin(kClassID_Font, kBuiltinFontName);
    Font* font = PPtr<Font>::FromInstanceID(gFallbackFontID).Resolve();
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return font;
}

Object* GetBuiltinSkin(int index)
{
    if (index < 0 || index >= kBuiltinSkinSlots)
        return nullptr;
    // Only slot 0 is looked up, whichever index was asked for.
    if (PPtr<Object>::FromInstanceID(gBuiltinSkinIDs[0]).Resolve() == nullptr)
        gBuiltinSkinIDs[0] = LookUpBuiltin(kClassID_MonoBehaviour, kBuiltinSkinName);
    return PPtr<Object>::FromInstanceID(gBuiltinSkinIDs[index]).Resolve();
}

Object* GetDefaultSkin()
{
    return GetBuiltinSkin(0);
}
