// What a native control shows: a text, a tooltip and an image. Managed contents are converted
// into one process-wide record, valid until the next conversion.
#pragma once

#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class Texture;

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    // Instance ID of a Texture, 0 for none.
    int image = 0;

    // Null when the image does not resolve to a texture.
    Texture* GetImage() const;
};

// Text and tooltip borrow the managed strings. A null content logs a scripting warning and
// gives empty text, no tooltip and no image.
GUIContent& ConvertGUIContent(MonoObject* content);
// The same into a record of the caller's.
GUIContent& ConvertGUIContentInto(MonoObject* content, GUIContent& converted);
