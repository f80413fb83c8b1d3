#include "Runtime/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
    const int kBuiltinHideFlags = 13;

    // Held by reference, so a texture destroyed elsewhere reads as absent.
    struct BuiltinTextureSet
    {
        PPtr<Texture2D> bump, white, black, randomRotation, red, grey, greyscaleRamp, haloFalloff, attenuation, default2D;
        PPtr<Texture3D> default3D, ditherMask;
        PPtr<Cubemap> defaultCube;
        TextureID defaultIDs[6];
        bool created;
    };

    BuiltinTextureSet gBuiltins = {};

    // The random-rotation texture keeps a generator of its own, so that its pixels never depend
    // on other draws.
    XorShiftRandom gRotationGenerator(0);

    void SetRGBA(void* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* p = static_cast<uint8_t*>(pixel);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }

    // Negative values floor as well: truncation after adding just under -1.
    int FloorToInt(float value)
    {
        return value >= 0.0f ? (int)value : (int)(value - 0.99999994f);
    }

    void FillBump(void* p, int, int, int, int) { SetRGBA(p, 127, 127, 255, 127); }
    void FillWhite(void* p, int, int, int, int) { SetRGBA(p, 255, 255, 255, 255); }
    void FillBlack(void* p, int, int, int, int) { SetRGBA(p, 0, 0, 0, 0); }
    void FillRed(void* p, int, int, int, int) { SetRGBA(p, 255, 0, 0, 0); }
    void FillGrey(void* p, int, int, int, int) { SetRGBA(p, 127, 127, 127, 127); }
    void FillDefault(void* p, int, int, int, int) { SetRGBA(p, 128, 128, 128, 128); }
    void FillDefault3D(void* p, int, int, int, int, int, int) { SetRGBA(p, 128, 128, 128, 128); }
    void FillDefaultCube(void* p, const Vector3f&) { SetRGBA(p, 128, 128, 128, 128); }

    void FillGreyscaleRamp(void* p, int x, int, int, int)
    {
        const uint8_t v = (uint8_t)x;
        SetRGBA(p, v, v, v, v);
    }

    void FillRandomRotation(void* p, int, int, int, int)
    {
        const uint32_t w = gRotationGenerator.Next();
        const float theta = (float)(w & 0x7FFFFFu) * 1.19209304e-7f * 6.2831855f;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        SetRGBA(p, NormalizedToByte(0.5f + 0.5f * c), NormalizedToByte(0.5f - 0.5f * s), NormalizedToByte(0.5f + 0.5f * s),
                NormalizedToByte(0.5f + 0.5f * c));
    }

    void FillHaloFalloff(void* p, int x, int y, int width, int height)
    {
        const int hx = width / 2, hy = height / 2;
        const float dx = (float)(x - hx) / (float)hx;
        const float dy = (float)(y - hy) / (float)hy;
        float d = dx * dx + dy * dy;
        if (d > 1.0f)
            d = 1.0f;
        *static_cast<uint8_t*>(p) = (uint8_t)FloorToInt((1.0f - d) * 255.0f + 0.5f);
    }

    float AttenuationRamp(int x, int width)
    {
        const float d = (float)x / (float)width;
        float f = 1.0f / (1.0f + 25.0f * d);
        if (d >= 0.64000005f)
            f *= 1.0f + (d - 0.64000005f) / -0.35999995f;
        if (d > 1.0f)
            f = 0.0f;
        return f;
    }

    void FillAttenuation8(void* p, int x, int, int width, int)
    {
        *static_cast<uint8_t*>(p) = (uint8_t)FloorToInt(AttenuationRamp(x, width) * 255.0f + 0.5f);
    }

    void FillAttenuation16(void* p, int x, int, int width, int)
    {
        *static_cast<uint16_t*>(p) = (uint16_t)FloorToInt(AttenuationRamp(x, width) * 65535.0f + 0.5f);
    }

    // One threshold per pixel of a 4 x 4 slice, in row order.
    const uint8_t kDitherThresholds[16] = { 0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5 };

    void FillDitherMask(void* p, int x, int y, int z, int width, int, int)
    {
        const int threshold = kDitherThresholds[y * width + x];
        const bool on = z < 8 ? threshold < z : threshold >= 15 - z;
        *static_cast<uint8_t*>(p) = on ? 255 : 0;
    }

    // Through a copy, so the set keeps instance IDs and never a pointer to a destroyed texture.
    template<class T>
    T* ResolveBuiltin(const PPtr<T>& reference)
    {
        PPtr<T> copy = reference;
        return copy.Resolve();
    }

    template<class T>
    PPtr<T> ReferenceTo(T* texture)
    {
        return PPtr<T>::FromInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    }

    TextureID IDOf(Texture* texture)
    {
        return texture != nullptr ? texture->GetTextureID() : 0;
    }

    // The device slot, its texture and the built-in vector of its texel size.
    struct SlotRow
    {
        const char* name;
        PPtr<Texture2D> BuiltinTextureSet::*texture2D;
        const char* texelSize;
    };

    void FillSlot(int slot, Texture* texture, const char* texelSizeName)
    {
        BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        int vector = -1;
        if (!FindBuiltinVectorParam(texelSizeName, &vector))
            vector = -1;
        values.GetWritableTexEnvParam(slot).SetFromTexture(texture, nullptr, texture != nullptr ? vector : -1);
    }

    void FillDeviceSlots()
    {
        const SlotRow rows[] = {
            { "white", &BuiltinTextureSet::white, "white_TexelSize" },
            { "black", &BuiltinTextureSet::black, "black_TexelSize" },
            { "red", &BuiltinTextureSet::red, "red_TexelSize" },
            { "gray", &BuiltinTextureSet::grey, "gray_TexelSize" },
            { "grey", &BuiltinTextureSet::grey, "grey_TexelSize" },
            { "grayscaleRamp", &BuiltinTextureSet::greyscaleRamp, "grayscaleRamp_TexelSize" },
            { "greyscaleRamp", &BuiltinTextureSet::greyscaleRamp, "greyscaleRamp_TexelSize" },
            { "bump", &BuiltinTextureSet::bump, "bump_TexelSize" },
            { "lightmap", &BuiltinTextureSet::black, "lightmap_TexelSize" },
            { "duroz_Lightmap", &BuiltinTextureSet::black, "duroz_Lightmap_TexelSize" },
            { "duroz_LightmapInd", &BuiltinTextureSet::black, "duroz_LightmapInd_TexelSize" },
            { "duroz_LightmapThird", &BuiltinTextureSet::black, "duroz_LightmapThird_TexelSize" },
            { "_DitherMaskLOD", nullptr, "_DitherMaskLOD_TexelSize" },
            { "duroz_RandomRotation16", &BuiltinTextureSet::randomRotation, "duroz_RandomRotation16_TexelSize" },
        };
        for (const SlotRow& row : rows)
        {
            int slot = -1;
            if (!FindBuiltinTextureParam(row.name, &slot) || slot < 0 || slot >= kShaderTexEnvCount)
                continue;
            Texture* texture = row.texture2D != nullptr ? static_cast<Texture*>(ResolveBuiltin(gBuiltins.*row.texture2D))
                                                        : static_cast<Texture*>(ResolveBuiltin(gBuiltins.ditherMask));
            // Without 3D textures the dither slot stays as it is.
            if (texture != nullptr)
                FillSlot(slot, texture, row.texelSize);
        }
    }

    uint8_t* PixelAt(uint8_t* data, int index, int format)
    {
        return data + (size_t)index * (size_t)GetBytesFromTextureFormat(format);
    }
}

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinTexture2DFill fill, bool mipMaps)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, format, mipMaps ? Texture2D::kMipmapMask : 0, 1))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetAnisoLevel(0);
    uint8_t* data = texture->GetRawImageData();
    if (data != nullptr && fill != nullptr)
    {
        for (int y = 0; y < height; y++)
        {
            for (int x = 0; x < width; x++)
                fill(PixelAt(data, y * width + x, format), x, y, width, height);
        }
    }
    if (mipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinTexture3DFill fill)
{
    Texture3D* texture = CreateObjectFromCode<Texture3D>(kAwakeCreatedByCode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, depth, format, false))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetAnisoLevel(0);
    // Filled as bytes of the format, then handed over as colours (slices stacked).
    const int count = width * height * depth;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_initialized((uint32_t)count * 4u, 0);
    dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
    colors.resize_uninitialized((uint32_t)count);
    for (int z = 0; z < depth; z++)
    {
        for (int y = 0; y < height; y++)
        {
            for (int x = 0; x < width; x++)
            {
                const int index = (z * height + y) * width + x;
                uint8_t* pixel = &pixels[(uint32_t)index * 4u];
                if (fill != nullptr)
                    fill(pixel, x, y, z, width, height, depth);
                colors[(uint32_t)index] = format == kTexFormatAlpha8
                    ? ColorRGBAf(1.0f, 1.0f, 1.0f, pixel[0] / 255.0f)
                    : ColorRGBAf(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f);
            }
        }
    }
    texture->SetPixels(count, colors.data(), 0);
    texture->Apply(false);
    return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinCubemapFill fill)
{
    Cubemap* texture = CreateObjectFromCode<Cubemap>(kAwakeCreatedByCode, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(size, size, format, 0, 6))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetAnisoLevel(0);
    uint8_t* data = texture->GetRawImageData();
    if (data != nullptr && fill != nullptr)
    {
        for (int face = 0; face < 6; face++)
        {
            uint8_t* faceData = data + (size_t)face * (size_t)texture->GetCompleteImageSize();
            for (int y = 0; y < size; y++)
            {
                for (int x = 0; x < size; x++)
                {
                    const float u = ((float)x + 0.5f) / (float)size * 2.0f - 1.0f;
                    const float v = ((float)y + 0.5f) / (float)size * 2.0f - 1.0f;
                    const Vector3f directions[6] = { Vector3f(1.0f, -v, -u), Vector3f(-1.0f, -v, u), Vector3f(u, 1.0f, v),
                                                     Vector3f(u, -1.0f, -v), Vector3f(u, -v, 1.0f), Vector3f(-u, -v, -1.0f) };
                    fill(PixelAt(faceData, y * size + x, format), directions[face]);
                }
            }
        }
    }
    texture->UpdateImageDataDontTouchMipmap();
    texture->SetWrapMode(kTexWrapClamp);
    return texture;
}

void InitBuiltinTextures()
{
    if (gBuiltins.created)
        return;
    gBuiltins.created = true;
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    BuiltinTextureSet& b = gBuiltins;
    b.bump = ReferenceTo(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &FillBump, false));
    b.white = ReferenceTo(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &FillWhite, false));
    b.black = ReferenceTo(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &FillBlack, false));
    b.randomRotation = ReferenceTo(CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, &FillRandomRotation, false));
    b.red = ReferenceTo(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &FillRed, true));
    b.grey = ReferenceTo(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &FillGrey, false));
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kTexFormatRGBA32, &FillGreyscaleRamp, false);
    if (ramp != nullptr)
        ramp->SetWrapMode(kTexWrapClamp);
    b.greyscaleRamp = ReferenceTo(ramp);
    Texture2D* halo = CreateBuiltinTexture2D(64, 64, kTexFormatAlpha8, &FillHaloFalloff, false);
    if (halo != nullptr)
        halo->SetWrapMode(kTexWrapClamp);
    b.haloFalloff = ReferenceTo(halo);
    const bool sixteenBit = caps.supportsTextureFormat[kTexFormatAlphaLum16];
    Texture2D* attenuation = CreateBuiltinTexture2D(1024, 1, sixteenBit ? kTexFormatAlphaLum16 : kTexFormatAlpha8,
                                                    sixteenBit ? &FillAttenuation16 : &FillAttenuation8, false);
    if (attenuation != nullptr)
        attenuation->SetWrapMode(kTexWrapClamp);
    b.attenuation = ReferenceTo(attenuation);
    b.default2D = ReferenceTo(CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, &FillDefault, false));
    b.defaultCube = ReferenceTo(CreateBuiltinCubemap(1, kTexFormatRGBA32, &FillDefaultCube));
    if (caps.has3DTexture)
    {
        b.default3D = ReferenceTo(CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, &FillDefault3D));
        Texture3D* dither = CreateBuiltinTexture3D(4, 4, 16, kTexFormatAlpha8, &FillDitherMask);
        if (dither != nullptr)
        {
            dither->SetFilterMode(kTexFilterNearest);
            dither->SetAnisoLevel(0);
        }
        b.ditherMask = ReferenceTo(dither);
    }

    for (TextureID& id : b.defaultIDs)
        id = 0;
    b.defaultIDs[kTexDim2D] = IDOf(ResolveBuiltin(b.default2D));
    b.defaultIDs[kTexDim3D] = IDOf(ResolveBuiltin(b.default3D));
    b.defaultIDs[kTexDimCUBE] = IDOf(ResolveBuiltin(b.defaultCube));
    b.defaultIDs[kTexDimAny] = b.defaultIDs[kTexDim2D];
    FillDeviceSlots();
}

void CleanupBuiltinTextures()
{
    BuiltinTextureSet& b = gBuiltins;
    PPtr<Texture2D>* textures2D[] = { &b.bump, &b.white, &b.black, &b.randomRotation, &b.red, &b.grey, &b.greyscaleRamp, &b.haloFalloff,
                                      &b.attenuation, &b.default2D };
    for (PPtr<Texture2D>* reference : textures2D)
        DestroySingleObject(ResolveBuiltin(*reference));
    DestroySingleObject(ResolveBuiltin(b.default3D));
    DestroySingleObject(ResolveBuiltin(b.ditherMask));
    DestroySingleObject(ResolveBuiltin(b.defaultCube));
    b = BuiltinTextureSet{};
    gRotationGenerator.SetSeed(0);
}

Texture2D* GetWhiteTexture()
{
    return ResolveBuiltin(gBuiltins.white);
}

Texture2D* GetBlackTexture()
{
    return ResolveBuiltin(gBuiltins.black);
}

Texture2D* GetAttenuationTexture()
{
    return ResolveBuiltin(gBuiltins.attenuation);
}

Texture2D* GetHaloFalloffTexture()
{
    return ResolveBuiltin(gBuiltins.haloFalloff);
}

TextureID GetBlackTextureID()
{
    return IDOf(GetBlackTexture());
}

TextureID GetDefaultTextureID(int dimension)
{
    if (dimension < 0 || dimension > 5)
        return 0;
    return gBuiltins.defaultIDs[dimension];
}
