// Texture upload on GL ES 2.0: per format, uploaded natively, converted on the CPU or decoded in
// software first.
#pragma once

#include "Platform/Graphics/GLApi.h"

struct UploadFormatChoice
{
    int format;      // the format the GPU receives
    bool compressed; // uploaded as compressed blocks
    bool decompress; // decoded to RGBA32 in software first
};

struct TextureFormatInfoGLES20
{
    GLenum glFormat;
    GLenum glFormatSRGB;
    GLenum glType;
    int fallback; // 0: RGBA32
};

const TextureFormatInfoGLES20& GetTextureFormatInfoGLES20(int format);
// Prints the decompression warning when it decides to decode.
UploadFormatChoice ChooseUploadFormat(int format);
// Leaves the outputs unchanged for formats without a compressed GL form.
void GetCompressedUploadInfo(int format, bool sRGB, int width, int height, GLenum& internalFormat, int& byteSize);
