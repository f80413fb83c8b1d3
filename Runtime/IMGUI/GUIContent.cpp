/*
 * Reads the text, tooltip and image of a managed content by field name into a native record, by
 * default the one shared record, which each such call overwrites. The image stays an instance ID
 * until GetImage resolves it.
 */
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    GUIContent gConvertedContent;
}

Texture* GUIContent::GetImage() const
{
    Object* object = image != 0 ? FindObjectByInstanceID(image) : nullptr;
    // The ID may belong to another kind of object, so the class is checked before the cast.
    return object != nullptr && object->IsDerivedFrom(kClassID_Texture) ? static_cast<Texture*>(object) : nullptr;
}

GUIContent& ConvertGUIContent(MonoObject* content)
{
    return ConvertGUIContentInto(content, gConvertedContent);
}

GUIContent& ConvertGUIContentInto(MonoObject* content, GUIContent& converted)
{
    if (content == nullptr)
    {
        DUROZ_LOG_ENTRY("GUIContent is null. Use GUIContent.none.", kLogModeScriptingWarning, 0);
        // The record may still hold an earlier conversion, so all three fields are reset.
        converted.text = UTF16String();
        converted.tooltip = UTF16String();
        converted.image = 0;
        return converted;
    }
    converted.text.BorrowFromScriptingString(reinterpret_cast<MonoString*>(GetScriptingObjectFieldByName(content, "m_Text")));
    converted.tooltip.BorrowFromScriptingString(reinterpret_cast<MonoString*>(GetScriptingObjectFieldByName(content, "m_Tooltip")));
    converted.image = GetInstanceIDFromScriptingWrapper(GetScriptingObjectFieldByName(content, "m_Image"));
    return converted;
}
