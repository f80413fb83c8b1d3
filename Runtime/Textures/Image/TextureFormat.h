// Engine texture format codes and their per-format facts.
#pragma once

#include <cstdint>

enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGBA_12x12 = 59
};

// Block-compressed formats: 10 to 12, 30 to 36 and 38 to 59.
inline bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}
inline bool IsDXTTextureFormat(int format) { return format >= kTexFormatDXT1 && format <= kTexFormatDXT5; }
inline bool IsPVRTCTextureFormat(int format) { return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4; }

// Bytes per pixel of an uncompressed format, 0 for the others.
int GetBytesFromTextureFormat(int format);
// Bytes of one w x h level.
int CalculateImageSize(int width, int height, int format);
inline int GetImageByteSize(int width, int height, int format) { return CalculateImageSize(width, height, format); }
// Bytes of one row of an uncompressed level (width x bytes per pixel).
inline int GetRowBytes(int width, int format) { return width * GetBytesFromTextureFormat(format); }
int CalculateMipMapCount(int width, int height, int depth);
int CalculateImageMipMapSize(int width, int height, int format, int levelCount);
// Bytes of a whole mip chain down to 1 x 1.
int CalculateMipMapSize(int width, int height, int format);
inline int GetRowBytesFromWidthAndFormat(int width, int format) { return GetRowBytes(width, format); }
// 1 to 14, 30 to 36 and 38 to 59.
bool IsValidTextureFormat(int format);
// Sides of a stored image are multiples of this (4 for the 4 x 4 block formats, else 1).
int GetTextureFormatBlockSize(int format);
// The smallest stored width, and height: 2-bit PVRTC is stored at least 16 x 8.
int GetTextureFormatMinSize(int format);
int GetTextureFormatMinHeight(int format);
// Bytes of one block: 8 for the half-byte-per-pixel block formats, else 16.
int GetCompressedBlockBytes(int format);
// Pixels along each side of a block laid out row by row: ASTC's own footprint, else 4.
int GetCompressedBlockSide(int format);
