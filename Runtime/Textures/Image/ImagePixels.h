// Texel reads and writes on a texture's raw level data (data, width, height, format), as the
// scripting-facing pixel calls use them. Rows are width x bytes per pixel apart; block formats
// are addressed by whole 4 x 4 blocks, (width + 3) / 4 per row as they are stored.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Textures/Image/PixelImage.h"

// Coordinates outside the image are clamped (clamp true) or repeated.
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
// u and v span the image over 0..1, without a half-texel shift.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v);
// False, with the output untouched, for a refused rectangle or format.
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                    ColorRGBAf* colors);
void SetImagePixel(const PixelImage& image, int x, int y, bool clamp, const ColorRGBAf& color);
// False, with nothing written, for a refused rectangle, format or colour count.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight, int colorCount,
                    const ColorRGBAf* colors);
