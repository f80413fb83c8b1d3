// ETC2 block decoders into RGBA32 rows of destinationWidth pixels.
#pragma once

#include <cstdint>

void DecompressETC2RGB(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                       int destinationHeight);
void DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                         int destinationHeight);
void DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                         int destinationHeight);
// One colour block (read big-endian: high word bits 63-32) into 16 row-major RGB pixels; in
// punch-through mode also 16 alpha bytes (always 255 otherwise).
void DecodeETC2ColorBlock(uint32_t lowWord, uint32_t highWord, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough);
