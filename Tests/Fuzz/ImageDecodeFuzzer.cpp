// A downloaded image loaded into a texture (the native side of Texture2D.LoadImage): PNG or
// JPEG, with the placeholder for anything else, into a texture of each format it may hold
// before the load, with and without mipmaps, kept readable or not.
//
// Input: the texture's format before the load (1 byte, an index into kFormats modulo its
// size), flags (1 byte: bit 0 mipmaps, bit 1 made non-readable), then the image file.
//
// Every byte of the texture's first image is read afterwards, so that a decoded size that
// disagrees with the texture's allocation shows as a sanitizer report.
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const int kFormats[] = {
        kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
        kTexFormatRGB565, kTexFormatDXT1, kTexFormatDXT5, kTexFormatRGBA4444, kTexFormatBGRA32,
    };

    volatile uint32_t gSink;

    NullGfxDevice* gDevice = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    gDevice = new NullGfxDevice();
    SetGfxDevice(gDevice);
    GetGraphicsCaps().npot = 2;
    GetGraphicsCaps().maxTextureSize = 4096;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const bool mipmap = (data[1] & 1) != 0;
    const bool makeNonReadable = (data[1] & 2) != 0;

    Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(4, 4, format, mipmap ? Texture2D::kMipmapMask : 0, 1);
    if (texture->LoadImage(data + 2, size - 2, false, makeNonReadable) && texture->GetRawImageData() != nullptr &&
        !IsCompressedTextureFormat(texture->GetTextureFormat()))
    {
        const size_t bytes = (size_t)GetRowBytes(texture->GetDataWidth(), texture->GetTextureFormat()) * (size_t)texture->GetDataHeight();
        const uint8_t* image = texture->GetRawImageData();
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes; i++)
            sum += image[i];
        gSink = sum;
    }
    DestroySingleObject(texture);
    return 0;
}
