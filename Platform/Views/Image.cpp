#include "Platform/Views/Image.h"
#include <cstring>
#include "Platform/Graphics/PNGDump.h"
#include "Runtime/Core/Memory/MemoryManager.h"

Image* Image::CreateWithContentsOfFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    Image* image = DUROZ_NEW(Image, kMemTexture)();
    if (!ReadPNGAsRGBA8(path, image->m_Width, image->m_Height, image->m_Pixels))
    {
        DUROZ_DELETE(image, kMemTexture);
        return nullptr;
    }
    image->m_Path = path;
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    const char* end = dot != nullptr && (slash == nullptr || dot > slash) ? dot : path + strlen(path);
    // "name@2x.png" and "name@2x~ipad.png"
    const char* at = strstr(slash != nullptr ? slash : path, "@2x");
    if (at != nullptr && at < end)
        image->m_Scale = 2.0f;
    return image;
}
