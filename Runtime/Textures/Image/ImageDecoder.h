// PNG (libpng) and JPEG (libjpeg) bytes into pixel images, bottom row first as images are
// stored. A JPEG decodes as RGB24, a PNG as ARGB32 (gamma-corrected for a display of 2.0 when
// the file names its gamma). Bytes that are not the format, are cut short or claim a size the
// destination cannot take fail without writing past the destination. What the libraries say
// goes to the engine's log as one warning line, never to the console streams.
#pragma once

#include <cstddef>
#include <cstdint>

class PixelImage;
class PixelImageBuffer;
struct png_struct_def;
struct png_info_def;

// Asked once the size is known, for a view of exactly that size and format to decode into;
// false stops the decode.
using DecodedImageDestination = bool (*)(void* context, int width, int height, int format, PixelImage& view);

bool DecodeJPGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context);
bool DecodePNGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context);
// Either format, by its signature, into the buffer, which takes the decoded size and format;
// false for images of more than kDecodeImageMaxPixels pixels.
const uint64_t kDecodeImageMaxPixels = uint64_t(1) << 26;
bool DecodeImage(const uint8_t* data, size_t size, PixelImageBuffer& image);
// The gamma rule of every PNG decode, the data builder's too: a file's gAMA chunk is corrected
// for a display gamma of 2.0 (the library leaves a product within 0.05 of 1 alone). Call after
// reading the header.
const double kDecodePNGScreenGamma = 2.0;
void SetPNGDisplayGamma(png_struct_def* png, png_info_def* info);
// The eight bytes every PNG file starts with; the start-of-image marker every JPEG file starts
// with. Bytes of neither go to no decoder: each would only say they are not its format.
bool HasPNGSignature(const uint8_t* data, size_t size);
bool HasJPEGSignature(const uint8_t* data, size_t size);
