#include "Runtime/Textures/Image/TextureFormat.h"

int GetBytesFromTextureFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return 1;
        case kTexFormatARGB4444:
        case kTexFormatRGB565:
        case kTexFormatAlphaLum16:
        case kTexFormatRGBA4444: return 2;
        case kTexFormatRGB24:
        case kTexFormatBGR24: return 3;
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatBGRA32: return 4;
        case kTexFormatARGBFloat: return 16;
        default: return 0;
    }
}

int CalculateImageSize(int w, int h, int format)
{
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    auto maxOf = [](int a, int b) { return a > b ? a : b; };
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB4: return bw * bh * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA8: return bw * bh * 16;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: return (maxOf(w, 8) * 4 * maxOf(h, 8) + 7) / 8;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2: return (maxOf(w, 16) * 2 * maxOf(h, 8) + 7) / 8;
        // ETC and EAC store whole blocks, as the device reads them.
        case kTexFormatETC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1: return bw * bh * 8;
        case kTexFormatEAC_RG:
        case kTexFormatEAC_RG_SIGNED:
        case kTexFormatETC2_RGBA8: return bw * bh * 16;
        case 38:
        case 39:
        case 40: return 0;
        default: break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        const int b = GetCompressedBlockSide(format);
        return ((w + b - 1) / b) * ((h + b - 1) / b) * 16;
    }
    return h * w * GetBytesFromTextureFormat(format);
}

int CalculateMipMapCount(int width, int height, int depth)
{
    int size = width > height ? width : height;
    size = size > depth ? size : depth;
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        count++;
    }
    return count;
}

int CalculateImageMipMapSize(int width, int height, int format, int levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int total = 0;
    for (int i = 0; i < levelCount; ++i)
    {
        const int shift = i < 31 ? i : 31;
        const int w = width >> shift, h = height >> shift;
        total += CalculateImageSize(w > 1 ? w : 1, h > 1 ? h : 1, format);
    }
    return total;
}

int CalculateMipMapSize(int width, int height, int format)
{
    return CalculateImageMipMapSize(width, height, format, CalculateMipMapCount(width, height, 1));
}

bool IsValidTextureFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGRA32) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

int GetTextureFormatBlockSize(int format)
{
    if ((format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatETC_RGB4 && format <= kTexFormatATC_RGBA8) ||
        (format >= kTexFormatEAC_R && format <= kTexFormatETC2_RGBA8))
        return 4;
    return 1;
}

int GetTextureFormatMinSize(int format)
{
    switch (format)
    {
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2: return 16;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: return 8;
        default: return GetTextureFormatBlockSize(format);
    }
}

int GetTextureFormatMinHeight(int format)
{
    return format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2 ? 8 : GetTextureFormatMinSize(format);
}

int GetCompressedBlockBytes(int format)
{
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatETC_RGB4:
        case kTexFormatATC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1: return 8;
        default: return 16;
    }
}

int GetCompressedBlockSide(int format)
{
    static const int kASTCBlock[6] = { 4, 5, 6, 8, 10, 12 };
    return format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12 ? kASTCBlock[(format - kTexFormatASTC_RGB_4x4) % 6] : 4;
}
