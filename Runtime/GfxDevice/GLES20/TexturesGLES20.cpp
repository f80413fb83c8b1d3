/*
 * Uploads 2D textures, sub-rectangles and cube maps to OpenGL ES 2.0, converting pixels on the CPU
 * when the GPU cannot take the source format. Each upload first calls ChooseUploadFormat, which
 * combines a static format table with the device caps to pick the format GL will receive.
 * PrepareLevel then turns a level's source bytes into that format, using scratch buffers shared
 * across the levels of one upload, and the result goes to GL. The full uploads bind the texture
 * before sending levels, and bracket the work by unregistering and re-registering its memory
 * accounting under the same key.
 */
#include "Runtime/GfxDevice/GLES20/TexturesGLES20.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#ifndef GL_TEXTURE_MAX_LEVEL_APPLE
// These extension enums may be absent from the GL headers; each guard keeps the header's own
// definition when there is one.
#define GL_TEXTURE_MAX_LEVEL_APPLE 0x813D
#endif
#ifndef GL_SRGB_EXT
#define GL_SRGB_EXT 0x8C40
#endif
#ifndef GL_SRGB_ALPHA_EXT
#define GL_SRGB_ALPHA_EXT 0x8C42
#endif
#ifndef GL_HALF_FLOAT_OES
#define GL_HALF_FLOAT_OES 0x8D61
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace
{
    // Result for formats missing from the table. The zero GL format makes IsNative fail, and the
    // zero fallback makes ChooseUploadFormat settle on RGBA32.
    const TextureFormatInfoGLES20 kNoFormat = { 0, 0, 0, 0 };

    // sRGB S3TC names (GL_NV_sRGB_formats / GL_EXT_texture_compression_s3tc_srgb).
    enum : GLenum
    {
        kGLCompressedRGB_DXT1 = 0x83F0,
        kGLCompressedRGBA_DXT3 = 0x83F2,
        kGLCompressedRGBA_DXT5 = 0x83F3,
        kGLCompressedSRGB_DXT1 = 0x8C4C,
        kGLCompressedSRGBA_DXT3 = 0x8C4E,
        kGLCompressedSRGBA_DXT5 = 0x8C4F,
        kGLCompressedRGB_PVRTC2 = 0x8C01,
        kGLCompressedRGBA_PVRTC2 = 0x8C03,
        kGLCompressedRGB_PVRTC4 = 0x8C00,
        kGLCompressedRGBA_PVRTC4 = 0x8C02,
        kGLETC1 = 0x8D64,
        kGLATC_RGB = 0x8C92,
        kGLATC_RGBA_Interpolated = 0x87EE
    };

    // Linear search that returns a reference into static storage, so callers may keep it. An
    // unknown format yields kNoFormat rather than an error.
    const TextureFormatInfoGLES20& FormatInfo(int format)
    {
        // Each entry holds the linear GL format, the sRGB GL format, the GL component type and a
        // fallback. A zero GL format means the layout has no direct GL form and must be converted,
        // as with ARGB32 to RGBA32. Compressed entries have type 0 because glCompressedTexImage2D
        // takes no type. A zero fallback stands for RGBA32.
        static const struct
        {
            int format;
            TextureFormatInfoGLES20 info;
        } kTable[] = {
            { kTexFormatAlpha8, { GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0 } },
            { kTexFormatARGB4444, { GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0 } },
            { kTexFormatRGB24, { GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0 } },
            { kTexFormatRGBA32, { GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0 } },
            { kTexFormatARGB32, { 0, 0, 0, kTexFormatRGBA32 } },
            { kTexFormatARGBFloat, { GL_RGBA, GL_RGBA, GL_FLOAT, kTexFormatRGBA32 } },
            { kTexFormatRGB565, { GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0 } },
            { kTexFormatBGR24, { 0, 0, 0, kTexFormatRGB24 } },
            { kTexFormatAlphaLum16, { 0, 0, 0, kTexFormatAlpha8 } },
            { kTexFormatDXT1, { kGLCompressedRGB_DXT1, kGLCompressedSRGB_DXT1, 0, 0 } },
            { kTexFormatDXT3, { kGLCompressedRGBA_DXT3, kGLCompressedSRGBA_DXT3, 0, 0 } },
            { kTexFormatDXT5, { kGLCompressedRGBA_DXT5, kGLCompressedSRGBA_DXT5, 0, 0 } },
            { kTexFormatRGBA4444, { GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0 } },
            { kTexFormatBGRA32, { GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0 } },
            { kTexFormatPVRTC_RGB2, { kGLCompressedRGB_PVRTC2, 0, 0, 0 } },
            { kTexFormatPVRTC_RGBA2, { kGLCompressedRGBA_PVRTC2, 0, 0, 0 } },
            { kTexFormatPVRTC_RGB4, { kGLCompressedRGB_PVRTC4, 0, 0, 0 } },
            { kTexFormatPVRTC_RGBA4, { kGLCompressedRGBA_PVRTC4, 0, 0, 0 } },
            { kTexFormatETC_RGB4, { kGLETC1, 0, 0, 0 } },
            { kTexFormatATC_RGB4, { kGLATC_RGB, 0, 0, 0 } },
            { kTexFormatATC_RGBA8, { kGLATC_RGBA_Interpolated, 0, 0, 0 } },
        };
        for (const auto& entry : kTable)
        {
            if (entry.format == format)
                return entry.info;
        }
        return kNoFormat;
    }

    // Tells whether the GPU takes this format without a fallback: it needs both a GL form in the
    // table and support in the caps.
    bool IsNative(int format)
    {
        const GraphicsCapabilities& caps = GetGraphicsCaps();
        // Float texels only where they can also be filtered; else they go up as bytes.
        if (format == kTexFormatARGBFloat && !(HasGLExtension("GL_OES_texture_float") && HasGLExtension("GL_OES_texture_float_linear")))
            return false;
        // The range tests must stay ahead of the array access, since they keep an out-of-range
        // format from indexing supportsTextureFormat.
        return FormatInfo(format).glFormat != 0 && format >= 0 && format < kTexFormatFlagCount && caps.supportsTextureFormat[format];
    }

    // ARGB4444 is not GL's RGBA 4:4:4:4 (alpha sits in the top nibble): it goes up as RGBA4444.
    int NativeUploadFormat(int format) { return format == kTexFormatARGB4444 ? kTexFormatRGBA4444 : format; }

    // The registry is keyed by pointer, so the texture id is cast to one. It serves as an identity
    // here and does not point at pixel memory.
    void* AccountingKey(TextureID texture) { return reinterpret_cast<void*>((intptr_t)texture); }

    void LogFormatNotSupported(int format)
    {
        core::string message;
        FormatString(message, "Format not supported: %u!", (unsigned)format);
        ErrorString(message);
    }

    // Conversion and decoding buffers of one upload, allocated for the first (largest) level that
    // needs them and reused for the smaller ones.
    class UploadScratch
    {
    public:
        ~UploadScratch()
        {
            if (m_Data != nullptr)
                DUROZ_FREE(kMemTexture, m_Data);
        }
        // Returns a block of at least the requested size. Growing frees the old block without
        // copying it, so earlier pointers become invalid and old contents are lost. When a smaller
        // level reuses the block, it still holds the previous level's bytes.
        uint8_t* Get(size_t bytes)
        {
            if (bytes > m_Size)
            {
                if (m_Data != nullptr)
                    DUROZ_FREE(kMemTexture, m_Data);
                m_Data = (uint8_t*)DUROZ_MALLOC(kMemTexture, bytes);
                m_Size = bytes;
            }
            return m_Data;
        }

    private:
        // Owned by this object and released in the destructor. Pass the scratch by reference,
        // because a copy would free the same block again.
        uint8_t* m_Data = nullptr;
        size_t m_Size = 0;
    };

    // One level's pixels as the GPU gets them; points into the source or into the scratch buffers.
    struct PreparedLevel
    {
        // Not owned. It stays valid until the source is released or the scratch buffer behind it
        // grows, and its contents last until that buffer is next written.
        const uint8_t* data;
        int format;
    };

    // Works in up to two steps, decompression and then conversion, with a separate path for float
    // sources. When neither is needed the source pointer is passed through without a copy. The two
    // scratch buffers must be distinct, because the conversion may read from one while writing the
    // other.
    PreparedLevel PrepareLevel(const UploadFormatChoice& choice, int sourceFormat, const uint8_t* source, int w, int h, bool swapDXT,
                               UploadScratch& decoded, UploadScratch& converted)
    {
        PreparedLevel level = { source, sourceFormat };
        if (sourceFormat == kTexFormatARGBFloat)
        {
            // A, R, G, B floats: GL takes R, G, B, A, as floats or as bytes.
            const size_t pixels = (size_t)w * h;
            // ChooseUploadFormat gives ARGBFloat when float textures can be used and filtered, and
            // RGBA32 otherwise. That decides between 16 and 4 output bytes per pixel.
            const bool floats = choice.format == kTexFormatARGBFloat;
            uint8_t* out = converted.Get(pixels * (floats ? 16 : 4) + 16);
            for (size_t i = 0; i < pixels; ++i)
            {
                float argb[4];
                // Copying through memcpy avoids assuming that the source bytes are aligned for
                // float access.
                std::memcpy(argb, source + i * 16, sizeof(argb));
                const float rgba[4] = { argb[1], argb[2], argb[3], argb[0] };
                if (floats)
                    std::memcpy(out + i * 16, rgba, sizeof(rgba));
                else
                {
                    for (int c = 0; c < 4; ++c)
                    {
                        const float v = rgba[c];
                        // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 =
                        // 128. The negated comparison also sends NaN to 0, which a plain v <= 0
                        // test would let through to the cast.
                        out[i * 4 + c] = !(v > 0.0f) ? 0 : (v >= 1.0f ? 255 : (uint8_t)(v * 255.0f + 0.5f));
                    }
                }
            }
            level.data = out;
            level.format = floats ? kTexFormatARGBFloat : kTexFormatRGBA32;
            return level;
        }
        if (choice.decompress)
        {
            // The decoder output is at least one 4x4 block, so a 2x1 level is decoded into a 4x4
            // image of 64 bytes.
            const int dw = w > 4 ? w : 4, dh = h > 4 ? h : 4;
            uint8_t* rgba = decoded.Get((size_t)dw * dh * 4);
            // A format without a decoder must not upload stale memory.
            std::memset(rgba, 0, (size_t)dw * dh * 4);
            DecompressTextureImage(sourceFormat, w, h, source, dw, dh, rgba);
            if (swapDXT)
                PrintToConsole("swapping DXT channels\n");
            // Levels narrower than a block come out with rows of dw pixels: repack them as w x h.
            if (dw != w)
            {
                // Row 0 is already in place. At w = 3, row 1 moves from byte 16 to byte 12, so its
                // 12 bytes overlap the destination and need memmove. Going from top to bottom
                // keeps each move from overwriting a row that has not been read yet.
                for (int y = 1; y < h; ++y)
                    std::memmove(rgba + (size_t)y * w * 4, rgba + (size_t)y * dw * 4, (size_t)w * 4);
            }
            level.data = rgba;
            level.format = kTexFormatRGBA32;
        }
        // Decompressed levels are already RGBA32, which is also what ChooseUploadFormat picks for
        // them, so they skip this step. It serves uncompressed layouts such as BGR24 going up as
        // RGB24, or ARGB4444 as RGBA4444.
        if (level.format != choice.format)
        {
            const int rowBytes = GetRowBytes(w, choice.format);
            uint8_t* out = converted.Get((size_t)rowBytes * h + 16);
            // Zero the pixels first so that anything the blit does not write is uploaded as zero
            // instead of leftovers from an earlier level.
            std::memset(out, 0, (size_t)rowBytes * h);
            // The cast is there because the same image type wraps both sides; this one is the
            // blit's source.
            PixelImage from(w, h, GetRowBytes(w, level.format), level.format, const_cast<uint8_t*>(level.data));
            PixelImage to(w, h, rowBytes, choice.format, out);
            PixelImage::BlitFrom(to, from, 0);
            level.data = out;
            level.format = choice.format;
        }
        return level;
    }

    // Uploads one prepared level; false (after the message) when the format has no GL form.
    bool UploadLevel(GLenum target, int level, const UploadFormatChoice& choice, const PreparedLevel& pixels, int w, int h, bool sRGB,
                     bool checkFormat)
    {
        if (choice.compressed)
        {
            // Must start at zero: GetCompressedUploadInfo leaves its outputs untouched for a
            // format it does not know, and the check below relies on that.
            GLenum internalFormat = 0;
            int byteSize = 0;
            GetCompressedUploadInfo(choice.format, sRGB, w, h, internalFormat, byteSize);
            if (checkFormat && (GLint)internalFormat <= 0)
            {
                LogFormatNotSupported((unsigned)choice.format);
                return false;
            }
            gGL.glCompressedTexImage2D(target, level, internalFormat, w, h, 0, byteSize, pixels.data);
            return true;
        }
        const TextureFormatInfoGLES20& info = FormatInfo(choice.format);
        // A format without an sRGB variant has 0 here when sRGB is requested, so with checkFormat
        // set it is reported and refused even if its linear form would work.
        const GLenum glFormat = sRGB ? info.glFormatSRGB : info.glFormat;
        if (checkFormat && (GLint)glFormat <= 0)
        {
            LogFormatNotSupported((unsigned)choice.format);
            return false;
        }
        // BGRA32 is stored as RGBA while the incoming pixels are described as BGRA. For the others
        // both arguments are the same, as core GLES 2.0 requires the internal format to match the
        // pixel format.
        const GLint internalFormat = choice.format == kTexFormatBGRA32 ? GL_RGBA : (GLint)glFormat;
        gGL.glTexImage2D(target, level, internalFormat, w, h, 0, glFormat, info.glType, pixels.data);
        return true;
    }

    bool IsSRGB(TextureColorSpace colorSpace) { return colorSpace == 1 || colorSpace == 2; }
} // namespace

const TextureFormatInfoGLES20& GetTextureFormatInfoGLES20(int format) { return FormatInfo(format); }

// Decides how a source format travels. A native DXT5 stays compressed; an unsupported DXT5 becomes
// RGBA32 with decompress set; ARGB32 becomes RGBA32 with neither flag, leaving the conversion to
// PrepareLevel. The compressed and decompress flags are never both set in the result.
UploadFormatChoice ChooseUploadFormat(int format)
{
    UploadFormatChoice choice = { format, IsCompressedTextureFormat(format), false };
    if (IsNative(format))
    {
        choice.format = NativeUploadFormat(format);
        return choice;
    }
    if (choice.compressed)
    {
        // From here on the level is uploaded as plain pixels, so UploadLevel must take the
        // glTexImage2D path.
        choice.compressed = false;
        choice.decompress = true;
        if (IsPVRTCTextureFormat(format))
            PrintToConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (IsDXTTextureFormat(format))
            PrintToConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == kTexFormatETC_RGB4)
            PrintToConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
            PrintToConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    const int fallback = FormatInfo(format).fallback;
    // Without a fallback in the table, RGBA32 is used. An ARGBFloat source that cannot go up as
    // floats also ends here, as RGBA32 bytes.
    choice.format = NativeUploadFormat(fallback != 0 ? fallback : kTexFormatRGBA32);
    return choice;
}

// Gives the GL format and exact byte count for one compressed level. For other formats both
// outputs keep their old values, so callers should initialise them.
void GetCompressedUploadInfo(int format, bool sRGB, int w, int h, GLenum& internalFormat, int& byteSize)
{
    // Partial blocks count as whole ones: 5x5 needs 2 * 2 = 4 blocks, which is 32 bytes at 8 per
    // block or 64 at 16. A 1x1 level still takes one full block.
    const int blocks = ((w + 3) / 4) * ((h + 3) / 4);
    auto maxOf = [](int a, int b) { return a > b ? a : b; };
    int size;
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB4:
        case kTexFormatETC_RGB4: size = 8 * blocks; break;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA8: size = 16 * blocks; break;
        case kTexFormatPVRTC_RGB2:
        // PVRTC has a minimum data size instead of a plain block count. At 2 bits per pixel a 4x4
        // level is sized as 16x8, so 256 bits or 32 bytes; at 4 bits it is sized as 8x8, again 32
        // bytes.
        case kTexFormatPVRTC_RGBA2: size = (maxOf(w, 16) * maxOf(h, 8) * 2 + 7) / 8; break;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: size = (maxOf(w, 8) * maxOf(h, 8) * 4 + 7) / 8; break;
        default: return;
    }
    const TextureFormatInfoGLES20& info = FormatInfo(format);
    internalFormat = sRGB ? info.glFormatSRGB : info.glFormat;
    byteSize = size;
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int, int width, int height,
                                      TextureFormat format, int mipCount, uint32_t, int skipMipLevels, TextureUsageMode,
                                      TextureColorSpace colorSpace)
{
    if (dimension != kTexDim2D)
    {
        core::string message;
        FormatString(message, "Incorrect texture dimension! (dimension = %d)", (int)dimension);
        ErrorString(message);
        return;
    }
    const UploadFormatChoice choice = ChooseUploadFormat(format);
    // Drops the record of any earlier upload to this texture before a new one is registered under
    // the same key.
    UnregisterExternalAllocation(AccountingKey(texture));
    // The GL name must exist before SetTexture binds it, since the upload calls act on the bound
    // texture.
    GetOrCreateGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // Rows are read without padding. With GL's default alignment of 4, a 3-pixel RGB row of 9
    // bytes would be read as if it took 12, skewing the image.
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const GraphicsCapabilities& caps = GetGraphicsCaps();
    const int lastLevel = mipCount - 1;
    if (lastLevel < 0)
    {
        RegisterExternalAllocation(AccountingKey(texture), 0, nullptr, "", __LINE__);
        return;
    }
    // Clamped so that the last level is still considered for upload: with 3 levels and a skip of
    // 5, skip becomes 2 and the smallest level remains.
    const int skip = skipMipLevels < lastLevel ? skipMipLevels : lastLevel;
    const bool sRGB = IsSRGB(colorSpace);
    const bool swapDXT = choice.decompress && (format == kTexFormatDXT3 || format == kTexFormatDXT5);
    // GL copies the pixels during the upload call, so the next level may overwrite these buffers.
    UploadScratch decoded, converted;
    size_t totalBytes = 0;
    // Both counts leave out skipped levels. Dropped levels are those over the GPU's size limit,
    // and uploaded later sets the highest mip index.
    int dropped = 0, uploaded = 0;
    int w = width, h = height;
    const uint8_t* source = data;
    for (int i = 0; i <= lastLevel; ++i)
    {
        // Measured in the source format, not the upload format, because it also advances the
        // source pointer. Skipped and dropped levels must be stepped over too, or later levels
        // would read the wrong bytes.
        const int levelBytes = GetImageByteSize(w, h, format);
        totalBytes += (size_t)levelBytes;
        if (i >= skip)
        {
            if (w > caps.maxTextureSize || h > caps.maxTextureSize)
                dropped++;
            else
            {
                const PreparedLevel pixels = PrepareLevel(choice, format, source, w, h, swapDXT, decoded, converted);
                // GL levels are renumbered from 0. With skip 1, a 2048 limit and an 8192 base,
                // level 0 is skipped, level 1 (4096) is dropped, and level 2 (2048) becomes 2 - 1
                // - 1 = 0.
                if (!UploadLevel(GL_TEXTURE_2D, i - skip - dropped, choice, pixels, w, h, sRGB, true))
                    return;
                uploaded++;
                if (caps.gles.flushAfterTextureUpload)
                    gGL.glFlush();
            }
        }
        source += levelBytes;
        // Each side halves, rounding down, and stops at 1, so 8x2 continues as 4x1, 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The levels that reached GL, not the source chain, bound the mip range.
    if (caps.hasMipMaxLevel && uploaded > 0)
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, uploaded - 1);
    RegisterExternalAllocation(AccountingKey(texture), totalBytes, nullptr, "", __LINE__);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x, int y, int width, int height,
                                             TextureFormat format, TextureColorSpace colorSpace)
{
    // Depends on the format and device caps, so passing the format used for the full upload leads
    // to the same conversion for the patch.
    const UploadFormatChoice choice = ChooseUploadFormat(format);
    // Without a GL name there is no storage to update, so the call does nothing instead of
    // creating a texture.
    if (TextureIdMapLookup(texture) == 0)
        return;
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // glTexSubImage2D writes to the texture bound on the active unit, so unit 0, where the texture
    // was just bound, is selected explicitly.
    gGL.glActiveTexture(GL_TEXTURE0);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadScratch decoded, converted;
    // Width and height are those of the rectangle, and data starts at its first pixel rather than
    // at the start of a whole level.
    const PreparedLevel pixels = PrepareLevel(choice, format, data, width, height, false, decoded, converted);
    const TextureFormatInfoGLES20& info = FormatInfo(choice.format);
    gGL.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, IsSRGB(colorSpace) ? info.glFormatSRGB : info.glFormat, info.glType,
                        pixels.data);
    if (GetGraphicsCaps().gles.flushAfterTextureUpload)
        gGL.glFlush();
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int width, TextureFormat format,
                                        int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    const UploadFormatChoice choice = ChooseUploadFormat(format);
    UnregisterExternalAllocation(AccountingKey(texture));
    GetOrCreateGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, 0.0f);
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // This order must match the order of the faces in the source data, as the index serves both.
    static const GLenum kFaces[6] = { GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
                                      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z };
    const bool sRGB = IsSRGB(colorSpace);
    UploadScratch decoded, converted;
    size_t totalBytes = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts at a fixed stride, so its position does not depend on how many bytes
        // the previous face's levels consumed. Within a face the levels follow one another
        // directly.
        const uint8_t* source = data + (size_t)face * faceDataSize;
        int size = width;
        for (int level = 0; level < mipCount; ++level)
        {
            const PreparedLevel pixels = PrepareLevel(choice, format, source, size, size, false, decoded, converted);
            // The format check is off and the result ignored, so unlike the 2D path this one
            // neither logs nor stops on a format without a GL form.
            UploadLevel(kFaces[face], level, choice, pixels, size, size, sRGB, false);
            if (GetGraphicsCaps().gles.flushAfterTextureUpload)
                gGL.glFlush();
            const int levelBytes = GetImageByteSize(size, size, format);
            // Sums source-format bytes over all six faces: a 4x4 RGBA32 cube with 3 levels has 64
            // + 16 + 4 = 84 bytes per face, 504 in total.
            totalBytes += (size_t)levelBytes;
            source += levelBytes;
            size = size > 1 ? size / 2 : 1;
        }
    }
    RegisterExternalAllocation(AccountingKey(texture), totalBytes, nullptr, "", __LINE__);
}
