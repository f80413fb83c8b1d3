// PNG and JPEG encodings of pixel images. Images are stored bottom row first; both file
// formats store the top row first, so rows are written in reverse.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class PixelImage;

// Appends the encoding to out. RGB24, RGB565 and BGR24 sources are written as RGB, every other
// format as RGB with alpha. False on a library error or an empty image.
bool EncodeImageToPNG(const PixelImage& image, dynamic_array<uint8_t>& out);
// quality 0..100; false on a library error or an empty image.
bool EncodeImageToJPG(const PixelImage& image, dynamic_array<uint8_t>& out, int quality);
// The PNG encoding written to path; false when encoding or writing fails.
bool SaveImageToPNGFile(const PixelImage& image, const core::string& path);
