// Software decoding of compressed texture levels into 32-bit RGBA.
#pragma once

#include <cstdint>

// Decodes a width x height level into rows of destinationWidth RGBA pixels (the destination is
// at least 4 x 4). False, with nothing written, for formats without a decoder.
bool DecompressTextureImage(int format, int width, int height, const uint8_t* source, int destinationWidth, int destinationHeight,
                            uint8_t* destination);
// The formats DXT is not: PVRTC 2 and 4 bits per pixel and the three ETC2 formats. False, with nothing written, for others.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, int destinationWidth, int destinationHeight,
                                   uint8_t* destination);
// The entry the texture code calls: DecompressNativeTextureFormat, with a mip level it does
// not need.
bool DecompressNativeTextureFormatWithMipLevel(int format, int width, int height, int mipLevel, const uint8_t* source, int destinationWidth,
                                               int destinationHeight, uint8_t* destination);
