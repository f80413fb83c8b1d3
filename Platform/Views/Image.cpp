/*
 * Makes images from a PNG file or from encoded bytes and copies them back into the engine's pixel
 * images. Rows here are tightly packed, while the engine's buffers have their own row stride and
 * the opposite row order, so both conversions copy row by row.
 */
#include "Platform/Views/Image.h"
#include <cstring>
#include "Platform/Graphics/PNGDump.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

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
    // A dot counts as the extension only after the last slash: in "a.b/name" it belongs to the
    // folder, and the name ends with the string.
    const char* end = dot != nullptr && (slash == nullptr || dot > slash) ? dot : path + strlen(path);
    // "name@2x.png" and "name@2x~ipad.png"
    const char* at = strstr(slash != nullptr ? slash : path, "@2x");
    if (at != nullptr && at < end)
        image->m_Scale = 2.0f;
    return image;
}

Image* Image::CreateWithData(const uint8_t* data, size_t size)
{
    PixelImageBuffer decoded(0, 0, kTexFormatRGBA32);
    if (data == nullptr || size == 0 || !DecodeImage(data, size, decoded))
        return nullptr;
    PixelImageBuffer rgba(decoded.GetWidth(), decoded.GetHeight(), kTexFormatRGBA32);
    if (!rgba.IsValid())
        return nullptr;
    // Whatever format the decoder left, the blit brings it to RGBA32, which the four bytes per
    // pixel below rely on.
    PixelImage::BlitFrom(rgba, decoded, 0);
    Image* image = DUROZ_NEW(Image, kMemTexture)();
    image->m_Width = rgba.GetWidth();
    image->m_Height = rgba.GetHeight();
    const size_t rowBytes = size_t(image->m_Width) * 4;
    image->m_Pixels.resize_uninitialized(rowBytes * size_t(image->m_Height));
    // Rows are flipped: at height 3, row 0 comes from source row 2.
    for (int y = 0; y < image->m_Height; ++y)
        memcpy(image->m_Pixels.data() + size_t(y) * rowBytes, rgba.GetData() + size_t(image->m_Height - 1 - y) * rgba.GetRowBytes(), rowBytes);
    return image;
}

void Image::CopyToPixelImage(PixelImageBuffer& out) const
{
    out.Reformat(m_Width, m_Height, kTexFormatRGBA32, true);
    // An invalid buffer is how the caller learns of the failure.
    if (!out.IsValid())
        return;
    const size_t rowBytes = size_t(m_Width) * 4;
    for (int y = 0; y < m_Height; ++y)
        memcpy(out.GetData() + size_t(y) * out.GetRowBytes(), m_Pixels.data() + size_t(m_Height - 1 - y) * rowBytes, rowBytes);
}
