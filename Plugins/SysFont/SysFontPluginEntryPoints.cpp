// The flat entry points of the system-font rasteriser that behaviour code reaches through
// [DllImport("__Internal")]. Texts in are UTF-8 bytes with their lengths (one that is not valid
// UTF-8, or holds a NUL, counts as empty). A rendered picture is a buffer the caller frees with
// _SysFont_FreePixels.
#include <cstring>
#include "Plugins/PluginStrings.h"
#include "Plugins/SysFont/SysFontRenderer.h"

namespace
{
    core::string BytesArgument(const char* bytes, int length)
    {
        if (bytes == nullptr || length <= 0 || memchr(bytes, 0, static_cast<size_t>(length)) != nullptr)
            return core::string();
        core::string text(bytes, static_cast<size_t>(length));
        return TextArgument(text.c_str());
    }
}

// sizes receives texture width, texture height, text width and text height; null when nothing
// was rendered.
extern "C" void* _SysFont_RenderText(const char* text, int textLength, const char* fontName, int fontNameLength, int fontSize,
    int bold, int italic, int alignment, int multiLine, int maxWidth, int maxHeight, int* sizes)
{
    if (sizes == nullptr)
        return nullptr;
    SysFontRequest request;
    request.text = BytesArgument(text, textLength);
    request.fontName = BytesArgument(fontName, fontNameLength);
    request.fontSize = fontSize;
    request.bold = bold != 0;
    request.italic = italic != 0;
    request.alignment = alignment;
    request.multiLine = multiLine != 0;
    request.maxWidth = maxWidth > 0 ? maxWidth : 0;
    request.maxHeight = maxHeight > 0 ? maxHeight : 0;
    SysFontImage image;
    if (!RenderSysFontText(request, image))
        return nullptr;
    sizes[0] = image.textureWidth;
    sizes[1] = image.textureHeight;
    sizes[2] = image.textWidth;
    sizes[3] = image.textHeight;
    return image.pixels;
}

extern "C" void _SysFont_FreePixels(void* pixels)
{
    FreeSysFontPixels(static_cast<uint8_t*>(pixels));
}

extern "C" int _SysFont_LiveBuffers()
{
    return GetLiveSysFontBuffers();
}

extern "C" void _SysFont_SetFailForTests(int fails)
{
    SetSysFontRenderFailsForTests(fails != 0);
}
