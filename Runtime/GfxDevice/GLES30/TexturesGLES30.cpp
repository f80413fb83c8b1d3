#include "Runtime/GfxDevice/GLES30/TexturesGLES30.h"

#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace
{
    typedef std::vector<uint8_t, stl_allocator<uint8_t, kMemTexture>> UploadBufferGLES30;

    enum : GLenum
    {
        kGLDXT1 = 0x83F0,
        kGLDXT3 = 0x83F2,
        kGLDXT5 = 0x83F3,
        kGLSRGBDXT1 = 0x8C4C,
        kGLSRGBDXT3 = 0x8C4E,
        kGLSRGBDXT5 = 0x8C4F,
        kGLPVRTC_RGB2 = 0x8C01,
        kGLPVRTC_RGBA2 = 0x8C03,
        kGLPVRTC_RGB4 = 0x8C00,
        kGLPVRTC_RGBA4 = 0x8C02,
        kGLATC_RGB = 0x8C92,
        kGLATC_RGBA_Interpolated = 0x87EE,
        kGLASTC4x4 = 0x93B0,
        kGLASTC5x5 = 0x93B2,
        kGLASTC6x6 = 0x93B4,
        kGLASTC8x8 = 0x93B7,
        kGLASTC10x10 = 0x93BB,
        kGLASTC12x12 = 0x93BD
    };

    struct FormatTableGLES30
    {
        TextureFormatGLES30 rows[60];
        FormatTableGLES30()
        {
            std::memset(rows, 0, sizeof(rows));
            const auto native = [this](int f, GLenum internal, GLenum srgb, GLenum format, GLenum type) {
                rows[f] = { kUploadNativeGLES30, internal, srgb, format, type, 0 };
            };
            const auto convert = [this](int f, int to) { rows[f] = { kUploadConvertGLES30, 0, 0, 0, 0, to }; };
            const auto compressed = [this](int f, GLenum internal, GLenum srgb) {
                rows[f] = { kUploadCompressedGLES30, internal, srgb, 0, 0, 0 };
            };
            native(1, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
            native(2, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
            native(3, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
            native(4, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
            convert(5, 4);
            // Four floats per texel, reordered from ARGB on the way up.
            native(6, GL_RGBA16F, 0, GL_RGBA, GL_FLOAT);
            native(7, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
            convert(8, 3);
            native(9, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
            compressed(10, kGLDXT1, kGLSRGBDXT1);
            compressed(11, kGLDXT3, kGLSRGBDXT3);
            compressed(12, kGLDXT5, kGLSRGBDXT5);
            native(13, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
            compressed(30, kGLPVRTC_RGB2, 0);
            compressed(31, kGLPVRTC_RGBA2, 0);
            compressed(32, kGLPVRTC_RGB4, 0);
            compressed(33, kGLPVRTC_RGBA4, 0);
            compressed(34, GL_COMPRESSED_RGB8_ETC2, 0);
            compressed(35, kGLATC_RGB, 0);
            compressed(36, kGLATC_RGBA_Interpolated, 0);
            convert(37, 4);
            compressed(41, GL_COMPRESSED_R11_EAC, 0);
            compressed(42, GL_COMPRESSED_SIGNED_R11_EAC, 0);
            compressed(43, GL_COMPRESSED_RG11_EAC, 0);
            compressed(44, GL_COMPRESSED_SIGNED_RG11_EAC, 0);
            compressed(45, GL_COMPRESSED_RGB8_ETC2, 0);
            compressed(46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0);
            compressed(47, GL_COMPRESSED_RGBA8_ETC2_EAC, 0);
            const GLenum astc[6] = { kGLASTC4x4, kGLASTC5x5, kGLASTC6x6, kGLASTC8x8, kGLASTC10x10, kGLASTC12x12 };
            for (int i = 0; i < 6; ++i)
            {
                compressed(48 + i, astc[i], 0);
                compressed(54 + i, astc[i], 0);
            }
        }
    };

    const TextureFormatGLES30 kNoRowGLES30 = { 0, 0, 0, 0, 0, 0 };

    // How one upload goes to GL: its path and the format GL receives.
    struct UploadPlanGLES30
    {
        int path; // kUploadNativeGLES30 (also kind 0), kUploadConvertGLES30, kUploadCompressedGLES30, or -1 decompress
        int format;
    };
    const int kUploadDecompressGLES30 = -1;

    bool IsNativeFormatGLES30(int format)
    {
        return format >= 0 && format < kTexFormatFlagCount && GetGraphicsCaps().supportsTextureFormat[format];
    }

    // Prints the warnings on every upload that needs them.
    UploadPlanGLES30 PlanUploadGLES30(int format)
    {
        const TextureFormatGLES30& row = GetTextureFormatGLES30(format);
        if (row.kind == kUploadCompressedGLES30)
        {
            if (IsNativeFormatGLES30(format))
                return { kUploadCompressedGLES30, format };
            PrintToConsole("WARNING: %s compressed texture format not supported, decompressing!\n", CompressedFormatFamilyName(format));
            return { kUploadDecompressGLES30, kTexFormatRGBA32 };
        }
        int convertTo = row.kind == kUploadConvertGLES30 ? row.convertTo : 0;
        // BGRA has no row: GL takes it only with the extension, else it goes up as RGBA.
        if (format == kTexFormatBGRA32 && !IsNativeFormatGLES30(format))
            convertTo = kTexFormatRGBA32;
        if (convertTo != 0)
        {
            PrintToConsole("WARNING: no native support for texture format %d, converting to %d!\n", format, convertTo);
            return { kUploadConvertGLES30, convertTo };
        }
        return { kUploadNativeGLES30, format };
    }

    // The GL formats a format goes up with uncompressed; BGRA only with the extension.
    TextureFormatGLES30 UncompressedRowGLES30(int format)
    {
        if (format == kTexFormatBGRA32)
            return { kUploadNativeGLES30, GL_RGBA, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0 };
        return GetTextureFormatGLES30(format);
    }

    GLenum InternalFormatGLES30(const TextureFormatGLES30& row, bool sRGB)
    {
        return sRGB && row.internalFormatSRGB != 0 ? row.internalFormatSRGB : row.internalFormat;
    }

    int LevelSizeGLES30(int size, int level)
    {
        const int s = level < 31 ? size >> level : 0;
        return s > 1 ? s : 1;
    }

    int PadToBlockGLES30(int size) { return (size + 3) & ~3; }

    // ARGB float texels as GL's RGBA floats.
    const uint8_t* ReorderARGBFloatGLES30(const uint8_t* data, size_t pixels, UploadBufferGLES30& buffer)
    {
        if (data == nullptr)
            return nullptr;
        buffer.resize(pixels * 16);
        for (size_t i = 0; i < pixels; ++i)
        {
            float argb[4];
            std::memcpy(argb, data + i * 16, sizeof(argb));
            const float rgba[4] = { argb[1], argb[2], argb[3], argb[0] };
            std::memcpy(buffer.data() + i * 16, rgba, sizeof(rgba));
        }
        return buffer.data();
    }

    bool IsSRGBColorSpaceGLES30(TextureColorSpace colorSpace) { return colorSpace == 1 || colorSpace == 2; }

    void* UploadAccountingKeyGLES30(TextureID texture) { return reinterpret_cast<void*>((intptr_t)texture); }

    void RegisterUploadGLES30(TextureID texture, size_t bytes)
    {
        UnregisterExternalAllocation(UploadAccountingKeyGLES30(texture));
        RegisterExternalAllocation(UploadAccountingKeyGLES30(texture), bytes, nullptr, "", __LINE__);
    }

    size_t UploadChainGLES30(const UploadPlanGLES30& plan, GLenum target, int format, bool sRGB, int width, int height, int mipCount,
                             const uint8_t* data)
    {
        switch (plan.path)
        {
            case kUploadCompressedGLES30: return UploadCompressedLevels(target, format, sRGB, width, height, mipCount, data);
            case kUploadDecompressGLES30: return UploadDecompressedLevels(target, format, sRGB, width, height, mipCount, data);
            case kUploadConvertGLES30: return UploadConvertedLevels(target, format, plan.format, sRGB, width, height, mipCount, data);
            default: return UploadNativeLevels(target, format, sRGB, width, height, mipCount, data);
        }
    }

    // Formats with no GL form at all would only raise GL errors.
    bool CheckUploadableGLES30(int format, const UploadPlanGLES30& plan)
    {
        if (plan.path != kUploadNativeGLES30 || UncompressedRowGLES30(format).internalFormat != 0)
            return true;
        core::string message;
        FormatString(message, "Format not supported: %u!", (unsigned)format);
        ErrorString(message);
        return false;
    }

    const GLenum kCubeFacesTexturesGLES30[6] = { GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                                 GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                                 GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z };
} // namespace

const TextureFormatGLES30& GetTextureFormatGLES30(int format)
{
    static const FormatTableGLES30 table;
    return format >= 0 && format < 60 ? table.rows[format] : kNoRowGLES30;
}

const char* CompressedFormatFamilyName(int format)
{
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format == 34)
        return "ETC1";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 41 && format <= 44)
        return "EAC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    return "UNKNOWN";
}

size_t UploadNativeLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data)
{
    const TextureFormatGLES30 row = UncompressedRowGLES30(format);
    const GLenum internalFormat = InternalFormatGLES30(row, sRGB);
    UploadBufferGLES30 reordered;
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSizeGLES30(width, level), h = LevelSizeGLES30(height, level);
        const int size = GetImageByteSize(w, h, format);
        const uint8_t* pixels = format == kTexFormatARGBFloat ? ReorderARGBFloatGLES30(data, (size_t)w * h, reordered) : data;
        gGL.glTexImage2D(target, level, (GLint)internalFormat, w, h, 0, row.transferFormat, row.transferType, pixels);
        bytes += (size_t)size;
        if (data != nullptr)
            data += size;
    }
    return bytes;
}

size_t UploadCompressedLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data)
{
    const GLenum internalFormat = InternalFormatGLES30(GetTextureFormatGLES30(format), sRGB);
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSizeGLES30(width, level), h = LevelSizeGLES30(height, level);
        const int size = GetImageByteSize(w, h, format);
        gGL.glCompressedTexImage2D(target, level, internalFormat, w, h, 0, size, data);
        bytes += (size_t)size;
        if (data != nullptr)
            data += size;
    }
    return bytes;
}

size_t UploadDecompressedLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data)
{
    const GLenum internalFormat = sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    UploadBufferGLES30 decoded((size_t)PadToBlockGLES30(width) * PadToBlockGLES30(height) * 4);
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSizeGLES30(width, level), h = LevelSizeGLES30(height, level);
        const int pw = PadToBlockGLES30(w), ph = PadToBlockGLES30(h);
        const size_t padded = (size_t)pw * ph * 4;
        // A level that fails to decode goes up as zeros, not as the level before it.
        std::memset(decoded.data(), 0, padded);
        if (!DecompressTextureImage(format, w, h, data, pw, ph, decoded.data()))
        {
            core::string message;
            FormatString(message, "Decompressing level %d failed!", level);
            ErrorString(message);
        }
        // The decoded rows are pw pixels long.
        gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, pw);
        gGL.glTexImage2D(target, level, (GLint)internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
        gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        bytes += padded;
        if (data != nullptr)
            data += GetImageByteSize(w, h, format);
    }
    return bytes;
}

size_t UploadConvertedLevels(GLenum target, int format, int destinationFormat, bool sRGB, int width, int height, int mipCount,
                             const uint8_t* data)
{
    const TextureFormatGLES30 row = UncompressedRowGLES30(destinationFormat);
    const GLenum internalFormat = InternalFormatGLES30(row, sRGB);
    UploadBufferGLES30 converted((size_t)GetImageByteSize(width, height, destinationFormat));
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSizeGLES30(width, level), h = LevelSizeGLES30(height, level);
        const int rowBytes = GetRowBytes(w, destinationFormat);
        std::memset(converted.data(), 0, (size_t)rowBytes * h);
        PixelImage from(w, h, GetRowBytes(w, format), format, const_cast<uint8_t*>(data));
        PixelImage to(w, h, rowBytes, destinationFormat, converted.data());
        PixelImage::BlitFrom(to, from, 0);
        gGL.glTexImage2D(target, level, (GLint)internalFormat, w, h, 0, row.transferFormat, row.transferType, converted.data());
        bytes += (size_t)rowBytes * h;
        if (data != nullptr)
            data += GetImageByteSize(w, h, format);
    }
    return bytes;
}

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int, int width, int height,
                                      TextureFormat format, int mipCount, uint32_t, int skipMipLevels, TextureUsageMode,
                                      TextureColorSpace colorSpace)
{
    const UploadPlanGLES30 plan = PlanUploadGLES30(format);
    EnsureGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipCount < 1 || !CheckUploadableGLES30(format, plan))
    {
        RegisterUploadGLES30(texture, 0);
        return;
    }
    // At least one level stays, whatever is asked to be skipped.
    int skip = skipMipLevels < mipCount - 1 ? skipMipLevels : mipCount - 1;
    if (skip < 0)
        skip = 0;
    for (int level = 0; level < skip && data != nullptr; ++level)
        data += GetImageByteSize(LevelSizeGLES30(width, level), LevelSizeGLES30(height, level), format);
    width = LevelSizeGLES30(width, skip);
    height = LevelSizeGLES30(height, skip);
    mipCount -= skip;
    const size_t bytes = UploadChainGLES30(plan, GL_TEXTURE_2D, format, IsSRGBColorSpaceGLES30(colorSpace), width, height, mipCount, data);
    gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    RegisterUploadGLES30(texture, bytes);
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x, int y, int width, int height,
                                             TextureFormat format, TextureColorSpace)
{
    const UploadPlanGLES30 plan = PlanUploadGLES30(format);
    EnsureGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width <= 0 || height <= 0 || !CheckUploadableGLES30(format, plan))
        return;
    UploadBufferGLES30 buffer;
    switch (plan.path)
    {
        case kUploadCompressedGLES30:
            gGL.glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GetTextureFormatGLES30(format).internalFormat,
                                          GetImageByteSize(width, height, format), data);
            break;
        case kUploadDecompressGLES30:
        {
            const int pw = PadToBlockGLES30(width), ph = PadToBlockGLES30(height);
            buffer.assign((size_t)pw * ph * 4, 0);
            if (!DecompressTextureImage(format, width, height, data, pw, ph, buffer.data()))
                ErrorString("Decompressing texture data failed!");
            gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, pw);
            gGL.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
            gGL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            break;
        }
        case kUploadConvertGLES30:
        {
            const int rowBytes = GetRowBytes(width, plan.format);
            buffer.assign((size_t)rowBytes * height, 0);
            PixelImage::BlitFrom(PixelImage(width, height, rowBytes, plan.format, buffer.data()),
                                 PixelImage(width, height, GetRowBytes(width, format), format, const_cast<uint8_t*>(data)), 0);
            const TextureFormatGLES30 row = UncompressedRowGLES30(plan.format);
            gGL.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.transferFormat, row.transferType, buffer.data());
            break;
        }
        default:
        {
            const TextureFormatGLES30 row = UncompressedRowGLES30(format);
            const uint8_t* pixels = format == kTexFormatARGBFloat ? ReorderARGBFloatGLES30(data, (size_t)width * height, buffer) : data;
            gGL.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.transferFormat, row.transferType, pixels);
            break;
        }
    }
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int width, TextureFormat format,
                                        int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    const UploadPlanGLES30 plan = PlanUploadGLES30(format);
    EnsureGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, 0.0f);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipCount < 1 || !CheckUploadableGLES30(format, plan))
    {
        RegisterUploadGLES30(texture, 0);
        return;
    }
    const bool sRGB = IsSRGBColorSpaceGLES30(colorSpace);
    size_t bytes = 0;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* faceData = data != nullptr ? data + (size_t)face * faceDataSize : nullptr;
        bytes += UploadChainGLES30(plan, kCubeFacesTexturesGLES30[face], format, sRGB, width, width, mipCount, faceData);
    }
    gGL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    RegisterUploadGLES30(texture, bytes);
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int, int width, int height, int depth, TextureFormat format,
                                      int mipCount, uint32_t)
{
    EnsureGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim3D, 0.0f);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (GetTextureFormatGLES30(format).kind == kUploadCompressedGLES30)
    {
        ErrorString("Compressed 3D textures are not supported!");
        RegisterUploadGLES30(texture, 0);
        return;
    }
    const UploadPlanGLES30 plan = PlanUploadGLES30(format);
    if (mipCount < 1 || !CheckUploadableGLES30(format, plan))
    {
        RegisterUploadGLES30(texture, 0);
        return;
    }
    const bool convert = plan.path == kUploadConvertGLES30;
    const TextureFormatGLES30 row = UncompressedRowGLES30(convert ? plan.format : format);
    UploadBufferGLES30 buffer;
    if (convert)
        buffer.resize((size_t)height * depth * GetRowBytes(width, plan.format));
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = LevelSizeGLES30(width, level), h = LevelSizeGLES30(height, level), d = LevelSizeGLES30(depth, level);
        const size_t sourceSlice = (size_t)GetImageByteSize(w, h, format);
        const uint8_t* pixels = data;
        size_t levelBytes = sourceSlice * d;
        if (convert)
        {
            const int rowBytes = GetRowBytes(w, plan.format);
            const size_t slice = (size_t)rowBytes * h;
            for (int z = 0; z < d && data != nullptr; ++z)
                PixelImage::BlitFrom(PixelImage(w, h, rowBytes, plan.format, buffer.data() + slice * z),
                                     PixelImage(w, h, GetRowBytes(w, format), format, const_cast<uint8_t*>(data + sourceSlice * z)), 0);
            pixels = buffer.data();
            levelBytes = slice * d;
        }
        else if (format == kTexFormatARGBFloat)
            pixels = ReorderARGBFloatGLES30(data, (size_t)w * h * d, buffer);
        gGL.glTexImage3D(GL_TEXTURE_3D, level, (GLint)row.internalFormat, w, h, d, 0, row.transferFormat, row.transferType, pixels);
        bytes += levelBytes;
        if (data != nullptr)
            data += sourceSlice * d;
    }
    gGL.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    RegisterUploadGLES30(texture, bytes);
}
