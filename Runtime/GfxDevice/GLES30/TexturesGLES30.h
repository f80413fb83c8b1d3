// Texture upload on GL ES 3.0: per texture format, GL takes the data unchanged, a compressed
// format the GPU lacks is decoded in software, or rows are converted into another format.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Platform/Graphics/GLApi.h"

enum TextureUploadKindGLES30
{
    kUploadNoMappingGLES30 = 0,
    kUploadNativeGLES30 = 1,
    kUploadConvertGLES30 = 2,
    kUploadCompressedGLES30 = 3
};

struct TextureFormatGLES30
{
    int kind;
    GLenum internalFormat;
    GLenum internalFormatSRGB; // 0: none
    GLenum transferFormat;
    GLenum transferType;
    int convertTo; // kind 2
};

// Formats outside 0 to 59 read as a row of kind 0.
const TextureFormatGLES30& GetTextureFormatGLES30(int format);
const char* CompressedFormatFamilyName(int format);

// The level uploaders: each uploads a mip chain to target from one block and returns the bytes
// given to GL.
size_t UploadNativeLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data);
size_t UploadCompressedLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data);
size_t UploadDecompressedLevels(GLenum target, int format, bool sRGB, int width, int height, int mipCount, const uint8_t* data);
size_t UploadConvertedLevels(GLenum target, int format, int destinationFormat, bool sRGB, int width, int height, int mipCount,
                             const uint8_t* data);
