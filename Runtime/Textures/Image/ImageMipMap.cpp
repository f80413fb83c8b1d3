/*
 * Works directly on raw pixel and block memory that the caller has allocated at full size.
 * CreateMipMap walks down a chain, halving each level into the memory right behind it through
 * PixelImage::BlitFrom, and averages pairs of slices for volumes. PadImageBorder spreads the edge
 * pixels of the used area over the rest of an image. The two block functions move whole compressed
 * blocks row by row without decoding them, cutting what does not fit the width of the destination.
 */
#include "Runtime/Textures/Image/ImageMipMap.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

// data must have room for the whole chain: a 2 x 2 RGBA32 image takes 16 bytes for level 0 and 4
// more for level 1.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    const int bpp = GetBytesFromTextureFormat(format);
    if (data == nullptr || bpp == 0 || IsCompressedTextureFormat(format) || width <= 0 || height <= 0)
        return;
    if (depth < 1)
        depth = 1;
    const int count = CalculateMipMapCount(width, height, depth);
    uint8_t* slice = nullptr;
    for (int i = 0; i < count - 1; ++i)
    {
        uint8_t* next = data + (size_t)bpp * width * height * depth;
        // Halving rounds down and stops at 1, so 5 x 1 becomes 2 x 1.
        const int nextWidth = width > 1 ? width / 2 : 1, nextHeight = height > 1 ? height / 2 : 1, nextDepth = depth > 1 ? depth / 2 : 1;
        const size_t levelSlice = (size_t)bpp * width * height, nextSlice = (size_t)bpp * nextWidth * nextHeight;
        if (depth < 2)
        {
            PixelImage::BlitFrom(PixelImage(nextWidth, nextHeight, bpp * nextWidth, format, next),
                                 PixelImage(width, height, bpp * width, format, data), 2);
        }
        else
        {
            // Allocated once, at the first volume level; later levels are no larger, so the same
            // buffer serves them.
            if (slice == nullptr)
                slice = (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTempAlloc, nextSlice + bpp, 16);
            if (slice == nullptr)
                return;
            // Output slice s comes from input slices 2s and 2s + 1. With a depth of 5 the next
            // depth is 2, and slice 4 contributes nothing.
            for (int s = 0; s < nextDepth; ++s)
            {
                uint8_t* out = next + nextSlice * s;
                const PixelImage outView(nextWidth, nextHeight, bpp * nextWidth, format, out);
                PixelImage::BlitFrom(outView, PixelImage(width, height, bpp * width, format, data + levelSlice * (2 * s)), 2);
                if (2 * s + 1 < depth)
                {
                    PixelImage::BlitFrom(PixelImage(nextWidth, nextHeight, bpp * nextWidth, format, slice),
                                         PixelImage(width, height, bpp * width, format, data + levelSlice * (2 * s + 1)), 2);
                    // The sum is formed as int, so it cannot overflow a byte; 40 and 120 give 80,
                    // and an odd sum rounds down.
                    for (size_t b = 0; b < nextSlice; ++b)
                        out[b] = (uint8_t)((out[b] + slice[b]) >> 1);
                }
            }
        }
        data = next;
        width = nextWidth;
        height = nextHeight;
        depth = nextDepth;
    }
    if (slice != nullptr)
        DUROZ_FREE(kMemTempAlloc, slice);
}

void PadImageBorder(const PixelImage& image, int usedWidth, int usedHeight)
{
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    const int fullWidth = image.GetWidth(), fullHeight = image.GetHeight();
    if (!image.IsValid() || bpp == 0 || usedWidth < 1 || usedHeight < 1 || usedWidth > fullWidth || usedHeight > fullHeight)
        return;
    uint8_t* data = image.GetData();
    const size_t rowBytes = (size_t)image.GetRowBytes();
    // Columns first, over the used rows only; the rows below are built from the last used row
    // afterwards.
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = data + rowBytes * y;
        const uint8_t* last = row + (size_t)(usedWidth - 1) * bpp;
        for (int x = usedWidth; x < fullWidth; ++x)
            std::memcpy(row + (size_t)x * bpp, last, bpp);
    }
    // A pixel may take up to 16 bytes here.
    uint8_t corner[16];
    std::memcpy(corner, data + rowBytes * (usedHeight - 1) + (size_t)(usedWidth - 1) * bpp, bpp);
    const uint8_t* lastRow = data + rowBytes * (usedHeight - 1);
    for (int y = usedHeight; y < fullHeight; ++y)
    {
        uint8_t* row = data + rowBytes * y;
        std::memcpy(row, lastRow, (size_t)usedWidth * bpp);
        for (int x = usedWidth; x < fullWidth; ++x)
            std::memcpy(row + (size_t)x * bpp, corner, bpp);
    }
}

void CopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                         int destinationWidth, int destinationHeight, bool clearRest)
{
    if (source == nullptr || destination == nullptr || sourceHeight <= 0 || sourceWidth <= 0)
        return;
    const size_t blockBytes = (size_t)GetCompressedBlockBytes(format);
    const int side = GetCompressedBlockSide(format);
    // Partial blocks count as whole ones: with a side of 4, a width of 6 gives (6 + 3) / 4 = 2
    // blocks.
    const size_t destinationRow = blockBytes * ((destinationWidth + side - 1) / side), sourceRow = blockBytes * ((sourceWidth + side - 1) / side);
    // A source wider or taller than the destination is cut to it.
    const size_t copied = sourceRow < destinationRow ? sourceRow : destinationRow;
    const int destinationRows = (destinationHeight + side - 1) / side;
    int rows = (sourceHeight + side - 1) / side;
    rows = rows < destinationRows ? rows : destinationRows;
    for (int r = 0; r < rows; ++r)
    {
        std::memcpy(destination, source, copied);
        if (clearRest)
            std::memset(destination + copied, 0, destinationRow - copied);
        // Each side advances by its own full row, even when the copy was cut short.
        destination += destinationRow;
        source += sourceRow;
    }
    // The loop leaves destination at the first row it did not fill.
    if (clearRest && destinationRows > rows)
        std::memset(destination, 0, destinationRow * (size_t)(destinationRows - rows));
}

// The buffers must not overlap, as each 8 bytes read become 16 written.
void ConvertDXT1ToDXT5Blocks(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth)
{
    if (source == nullptr || destination == nullptr)
        return;
    const int blockRows = (height + 3) / 4, blocksPerRow = (width + 3) / 4;
    const int destinationBlocks = (destinationWidth + 3) / 4;
    const size_t destinationRow = (size_t)destinationBlocks * 16;
    // Blocks beyond a narrower destination row are left out rather than spilling into the next.
    const int written = blocksPerRow < destinationBlocks ? blocksPerRow : destinationBlocks;
    for (int r = 0; r < blockRows; ++r)
    {
        uint8_t* out = destination + destinationRow * r;
        const uint8_t* in = source + (size_t)blocksPerRow * 8 * r;
        for (int b = 0; b < written; ++b)
        {
            // All ones set both alpha endpoints to 255 and pick index 7 for each pixel, which is
            // 255 in DXT5 when the first endpoint is not the larger.
            std::memset(out, 0xFF, 8);
            std::memcpy(out + 8, in, 8);
            out += 16;
            in += 8;
        }
    }
}
