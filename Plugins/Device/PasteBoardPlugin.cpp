// The general pasteboard for behaviour code: a text, or the bytes of a PNG file.
#include "Platform/Views/Pasteboard.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Core/Files/FileSystem.h"

extern "C" void PasteBoardPlugin_Set(const char* text)
{
    core::string value;
    if (ReadUtf8Argument(text, value))
        Pasteboard::General().SetValue(kPasteboardTypeUTF8PlainText, value);
}

// The file is taken as PNG as it is; one that cannot be read leaves the pasteboard alone.
extern "C" char* PasteBoardPlugin_SetImage(const char* path)
{
    core::string file, bytes;
    if (ReadUtf8Argument(path, file) && ReadWholeFile(file, bytes))
        Pasteboard::General().SetValue(kPasteboardTypePNG, bytes);
    return CopyUtf8String(Pasteboard::General().GetName());
}

extern "C" char* PasteBoardPlugin_Get()
{
    core::string text, checked;
    if (!Pasteboard::General().GetValue(kPasteboardTypeUTF8PlainText, text) || !ReadUtf8Argument(text.c_str(), checked))
        return nullptr;
    return CopyUtf8String(checked);
}
