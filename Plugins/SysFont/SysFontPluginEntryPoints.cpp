// The flat entry points of the system-font rasteriser that behaviour code reaches through
// [DllImport("__Internal")]. Texts in are NUL-terminated UTF-8 (one that is not valid UTF-8
// counts as empty). A rendered picture is a buffer the caller frees with _SysFont_FreePixels.
#include "Plugins/PluginStrings.h"
#include "Plugins/SysFont/SysFontRenderer.h"

// sizes receives texture width, texture height, text width and text height; null when nothing
// was rendered.
extern "C" void* _SysFont_RenderText(const char* text, const char* fontName, int fontSize, int bold, int italic,
    int alignment, int multiLine, int maxWidth, int maxHeight, int* sizes)
{
    if (sizes == nullptr)
        return nullptr;
    SysFontRequest request;
    request.text = TextArgument(text);
    request.fontName = TextArgument(fontName);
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
