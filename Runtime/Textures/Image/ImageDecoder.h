// PNG (libpng) and JPEG (libjpeg) bytes into pixel images, bottom row first as images are
// stored. A JPEG decodes as RGB24, a PNG as ARGB32 (gamma-corrected for a display of 2.0 when
// the file names its gamma). Bytes that are not the format, are cut short or claim a size the
// destination cannot take fail without writing past the destination.
#pragma once

#include <cstddef>
#include <cstdint>

class PixelImage;
class PixelImageBuffer;

// Asked once the size is known, for a view of exactly that size and format to decode into;
// false stops the decode.
using DecodedImageDestination = bool (*)(void* context, int width, int height, int format, PixelImage& view);

bool DecodeJPGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context);
bool DecodePNGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context);
// Either format into the buffer, which takes the decoded size and format; false for images of
// more than kDecodeImageMaxPixels pixels.
const uint64_t kDecodeImageMaxPixels = uint64_t(1) << 26;
bool DecodeImage(const uint8_t* data, size_t size, PixelImageBuffer& image);
