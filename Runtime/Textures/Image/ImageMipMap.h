// Mip chains of uncompressed images, padding of an image's unused border, and copies of 4 x 4
// block rows between compressed images of different sizes.
#pragma once

#include <cstdint>

class PixelImage;

// Builds levels 1 and below from level 0, each level right after the one above it. Does
// nothing for block formats.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);
// Fills the image beyond its used width and height by repeating the last used column and row.
void PadImageBorder(const PixelImage& image, int usedWidth, int usedHeight);
// Copies the source's block rows into the top-left of the destination; with clearRest the
// rest of the destination is zeroed.
void CopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                         int destinationWidth, int destinationHeight, bool clearRest);
// DXT1 blocks become DXT5 blocks with an opaque alpha block.
void ConvertDXT1ToDXT5Blocks(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth);
