/*
 * Reads and writes single pixels, rectangles and bilinear samples of images in memory, converting
 * between the stored format and RGBA colours. Reads go through ReadBytePixel for the
 * byte-per-channel formats, From565 and Nibble for packed words, and a block decoder for DXT;
 * writes go through WritePixel. Apart from SetImagePixel, which uses the image's own row size, the
 * functions take rows to be packed at width times bytes per pixel. Single-pixel and bilinear
 * access wraps or clamps coordinates, while rectangles must lie inside the image. Bad formats and
 * rectangles are reported through ErrorString; null data is met silently with white or false.
 */
#include "Runtime/Textures/Image/ImagePixels.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    const char* const kUnsupportedReadFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
    const char* const kUnsupportedWriteFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
    const char* const kSizeNotPositive = "Width and height must be positive";

    // Maps a coordinate to 0..size - 1, by clamping to the edge or by repeating. A size of zero or
    // less gives 0, so callers need a positive size for a usable index.
    int WrapCoordinate(int value, int size, bool clamp)
    {
        if (clamp)
        {
            if (size <= 0 || value < 0)
                return 0;
            return value < size - 1 ? value : size - 1;
        }
        if (size <= 0)
            return 0;
        if (value >= 0 && value < size)
            return value;
        // 64-bit, so that coordinates near the int range do not overflow.
        int64_t wrapped = value;
        // Lifts a negative value to zero or above before the remainder is taken, because % keeps
        // the sign in C++. With size 4, -1 becomes 3, and -5 becomes -5 + 2 * 4 = 3.
        if (wrapped < 0)
            wrapped += (1 - wrapped / size) * (int64_t)size;
        return (int)(wrapped % size);
    }

    int BlockBytesOfDXT(int format) { return format == kTexFormatDXT1 ? 8 : 16; }
    int BlocksPerRow(int width) { return (width + 3) / 4; }

    // One decoded 4 x 4 block of the block row and column holding the pixel.
    bool DecodeDXTBlock(const uint8_t* data, int width, int format, int x, int y, uint8_t out[64])
    {
        // Blocks are stored row by row. For a DXT1 image 8 wide, pixel (5, 6) is in block 2 * 1 +
        // 1 = 3, at byte 24.
        const uint8_t* block = data + ((size_t)BlocksPerRow(width) * (y / 4) + x / 4) * BlockBytesOfDXT(format);
        return DecompressTextureImage(format, 4, 4, block, 4, 4, out);
    }

    // Low byte first regardless of the host's byte order: 0x10, 0x84 reads as 0x8410.
    uint16_t ReadWord(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
    void WriteWord(uint8_t* p, uint16_t word)
    {
        p[0] = (uint8_t)word;
        p[1] = (uint8_t)(word >> 8);
    }

    ColorRGBA32 From565(uint16_t word)
    {
        const int r = (word >> 11) & 31, g = (word >> 5) & 63, b = word & 31;
        // The top bits are repeated in the low ones so that the full range is reached: 31 becomes
        // 248 | 7 = 255, and 0 stays 0.
        return ColorRGBA32((uint8_t)((r << 3) | (r >> 2)), (uint8_t)((g << 2) | (g >> 4)), (uint8_t)((b << 3) | (b >> 2)), 255);
    }

    // Multiplying by 17 spreads 0..15 over 0..255: 8 gives 136 and 15 gives 255.
    uint8_t Nibble(uint16_t word, int shift) { return (uint8_t)(((word >> shift) & 15) * 17); }

    // The uncompressed formats every reader takes; false for the others.
    bool ReadBytePixel(const uint8_t* p, int format, ColorRGBA32& out)
    {
        switch (format)
        {
            case kTexFormatAlpha8: out = ColorRGBA32(255, 255, 255, p[0]); return true;
            case kTexFormatRGB24: out = ColorRGBA32(p[0], p[1], p[2], 255); return true;
            case kTexFormatRGBA32: out = ColorRGBA32(p[0], p[1], p[2], p[3]); return true;
            case kTexFormatARGB32: out = ColorRGBA32(p[1], p[2], p[3], p[0]); return true;
            case kTexFormatBGRA32: out = ColorRGBA32(p[2], p[1], p[0], p[3]); return true;
            default: return false;
        }
    }

    ColorRGBAf ToFloat(const ColorRGBA32& c) { return c.ToColorRGBAf(); }

    // Truncation of a float coordinate without leaving the int range.
    int ToIntCoordinate(float value)
    {
        // Only NaN differs from itself; converting it to int would be undefined.
        if (!(value == value))
            return 0;
        // 2147483520 is the largest float below 2 to the power 31. Stopping there also leaves room
        // for the x0 + 1 and y0 + 1 of the bilinear read.
        if (value >= 2147483520.0f)
            return 2147483520;
        if (value <= -2147483520.0f)
            return -2147483520;
        return (int)value;
    }

    ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
    {
        return ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    }

    // Returns false and writes nothing for a format it has no case for. IsWritableFormat must list
    // the same formats, as callers check it first and ignore this result.
    bool WritePixel(uint8_t* p, int format, const ColorRGBAf& c)
    {
        switch (format)
        {
            case kTexFormatAlpha8: p[0] = NormalizedToByte(c.a); return true;
            case kTexFormatRGB24:
                p[0] = NormalizedToByte(c.r);
                p[1] = NormalizedToByte(c.g);
                p[2] = NormalizedToByte(c.b);
                return true;
            case kTexFormatRGBA32:
                p[0] = NormalizedToByte(c.r);
                p[1] = NormalizedToByte(c.g);
                p[2] = NormalizedToByte(c.b);
                p[3] = NormalizedToByte(c.a);
                return true;
            case kTexFormatARGB32:
                p[0] = NormalizedToByte(c.a);
                p[1] = NormalizedToByte(c.r);
                p[2] = NormalizedToByte(c.g);
                p[3] = NormalizedToByte(c.b);
                return true;
            case kTexFormatRGB565:
            {
                // Negative values and NaN fail the comparison and give 0. Adding 0.5 rounds to
                // nearest: 0.5 gives 16 of 31 and 32 of 63, so mid grey is stored as 0x8410.
                auto scaled = [](float v, float top) -> int {
                    if (!(v > 0.0f))
                        return 0;
                    return (int)((v < 1.0f ? v : 1.0f) * top + 0.5f);
                };
                WriteWord(p, (uint16_t)((scaled(c.r, 31.0f) << 11) | (scaled(c.g, 63.0f) << 5) | scaled(c.b, 31.0f)));
                return true;
            }
            default: return false;
        }
    }

    bool IsWritableFormat(int format)
    {
        return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 || format == kTexFormatARGB32 ||
            format == kTexFormatRGB565;
    }
} // namespace

// An unreadable image or format gives opaque white rather than a failure the caller could test
// for.
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (data == nullptr || width <= 0 || height <= 0)
        return white;
    x = WrapCoordinate(x, width, clamp);
    y = WrapCoordinate(y, height, clamp);
    if (IsDXTTextureFormat(format))
    {
        uint8_t block[64];
        if (!DecodeDXTBlock(data, width, format, x, y, block))
            return white;
        const uint8_t* p = block + ((y & 3) * 4 + (x & 3)) * 4;
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return white;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    const uint8_t* p = data + (size_t)y * width * bpp + (size_t)x * bpp;
    ColorRGBA32 out;
    if (ReadBytePixel(p, format, out))
        return out;
    switch (format)
    {
        case kTexFormatRGB565: return From565(ReadWord(p));
        case kTexFormatARGB4444:
        {
            const uint16_t w = ReadWord(p);
            // Alpha is the top nibble: 0xF840 gives red 136, green 68, blue 0 and alpha 255.
            return ColorRGBA32(Nibble(w, 8), Nibble(w, 4), Nibble(w, 0), Nibble(w, 12));
        }
        case kTexFormatRGBA4444:
        {
            const uint16_t w = ReadWord(p);
            return ColorRGBA32(Nibble(w, 12), Nibble(w, 8), Nibble(w, 4), Nibble(w, 0));
        }
        default: ErrorString(kUnsupportedReadFormat); return white;
    }
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (data == nullptr || width <= 0 || height <= 0)
        return white;
    // No half-pixel shift is applied: with a width of 4, u = 0.25 falls exactly on column 1, with
    // no share of column 2.
    const float fxAll = u * (float)width, fyAll = v * (float)height;
    // Conversion to int truncates towards zero, so negative values are first moved down to get the
    // floor. -0.25 becomes about -1.25 and then -1, leaving fx = 0.75; plain truncation would give
    // 0 and a negative weight.
    const int x0 = ToIntCoordinate(fxAll < 0.0f ? fxAll - 0.99999994f : fxAll);
    const int y0 = ToIntCoordinate(fyAll < 0.0f ? fyAll - 0.99999994f : fyAll);
    const float fx = fxAll - (float)x0, fy = fyAll - (float)y0;
    ColorRGBAf c00, c10, c01, c11;
    if (IsDXTTextureFormat(format))
    {
        ColorRGBAf quad[4];
        // Inside the image no coordinate needs wrapping, so one rectangle read decodes shared
        // blocks once instead of up to four times. At the borders, or if that read fails, the
        // pixels are fetched one by one.
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height && GetImagePixels(data, width, height, format, x0, y0, 2, 2, quad))
        {
            c00 = quad[0];
            c10 = quad[1];
            c01 = quad[2];
            c11 = quad[3];
        }
        else
        {
            c00 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0, y0));
            c10 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + 1, y0));
            c01 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0, y0 + 1));
            c11 = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + 1, y0 + 1));
        }
    }
    else
    {
        if (IsCompressedTextureFormat(format) || GetBytesFromTextureFormat(format) == 0)
        {
            ErrorString(kUnsupportedReadFormat);
            return white;
        }
        const int bpp = GetBytesFromTextureFormat(format);
        ColorRGBAf* taps[4] = { &c00, &c10, &c01, &c11 };
        // Bit 0 of i picks the column and bit 1 the row, matching the order of taps.
        for (int i = 0; i < 4; ++i)
        {
            const int x = WrapCoordinate(x0 + (i & 1), width, clamp), y = WrapCoordinate(y0 + (i >> 1), height, clamp);
            ColorRGBA32 c;
            if (!ReadBytePixel(data + (size_t)y * width * bpp + (size_t)x * bpp, format, c))
            {
                ErrorString(kUnsupportedReadFormat);
                return white;
            }
            *taps[i] = ToFloat(c);
        }
    }
    return Lerp(Lerp(c00, c10, fx), Lerp(c01, c11, fx), fy);
}

// Fills colors row by row with blockWidth * blockHeight entries. On a decoding failure colors is
// left untouched.
bool GetImagePixels(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight,
                    ColorRGBAf* colors)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString(kSizeNotPositive);
        return false;
    }
    // The sums are 64-bit, since a large x plus blockWidth could exceed int and pass the test.
    if (x < 0 || y < 0 || (int64_t)x + blockWidth > width || (int64_t)y + blockHeight > height)
    {
        char message[255];
        if (x < 0)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
        // Each failing test overwrites the message, so the last one that applies is the one
        // reported.
        if (y < 0)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
        if ((int64_t)x + blockWidth > width)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
        if ((int64_t)y + blockHeight > height)
            snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
        ErrorString(message);
        return false;
    }
    if (data == nullptr || colors == nullptr)
        return false;
    if (IsDXTTextureFormat(format))
    {
        // Widens the rectangle to whole blocks. For x = 3 and a width of 2, x0 is 0 and the
        // covered width is (5 + 3) & ~3 = 8, or two blocks.
        const int x0 = x & ~3, y0 = y & ~3;
        const int coveredWidth = (x + blockWidth - x0 + 3) & ~3, coveredHeight = (y + blockHeight - y0 + 3) & ~3;
        const size_t bytes = (size_t)coveredWidth * coveredHeight * 4;
        // Up to 1984 bytes are decoded on the stack. A 2 x 2 read covers at most 8 x 8 pixels, or
        // 256 bytes, so bilinear sampling needs no allocation here.
        alignas(16) uint8_t stackBuffer[124 * 16];
        uint8_t* decoded = (bytes + 15) / 16 <= 124 ? stackBuffer : (uint8_t*)DUROZ_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        if (decoded == nullptr)
            return false;
        const int blockBytes = BlockBytesOfDXT(format);
        bool decodedAll = true;
        // One block row at a time, because the blocks of a narrower rectangle are not contiguous
        // in the image from one block row to the next.
        for (int row = 0; row < coveredHeight && decodedAll; row += 4)
        {
            const uint8_t* blocks = data + ((size_t)BlocksPerRow(width) * ((y0 + row) / 4) + x0 / 4) * blockBytes;
            decodedAll = DecompressTextureImage(format, coveredWidth, 4, blocks, coveredWidth, 4, decoded + (size_t)row * coveredWidth * 4);
        }
        if (decodedAll)
        {
            for (int j = 0; j < blockHeight; ++j)
            {
                for (int i = 0; i < blockWidth; ++i)
                {
                    const uint8_t* p = decoded + ((size_t)(y - y0 + j) * coveredWidth + (x - x0 + i)) * 4;
                    colors[j * blockWidth + i] = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
                }
            }
        }
        // Reached after a decoding failure as well, so the heap buffer is released either way.
        if (decoded != stackBuffer)
            DUROZ_FREE(kMemTempAlloc, decoded);
        return decodedAll;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    const bool readable = !IsCompressedTextureFormat(format) &&
        (format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 || format == kTexFormatARGB32 ||
         format == kTexFormatBGRA32 || format == kTexFormatRGB565);
    if (!readable)
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    for (int j = 0; j < blockHeight; ++j)
    {
        const uint8_t* row = data + (size_t)(y + j) * width * bpp + (size_t)x * bpp;
        for (int i = 0; i < blockWidth; ++i)
        {
            ColorRGBA32 c;
            if (format == kTexFormatRGB565)
                c = From565(ReadWord(row + (size_t)i * 2));
            else
                ReadBytePixel(row + (size_t)i * bpp, format, c);
            colors[j * blockWidth + i] = ToFloat(c);
        }
    }
    return true;
}

void SetImagePixel(const PixelImage& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    if (!image.IsValid())
        return;
    const int format = image.GetFormat();
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    x = WrapCoordinate(x, image.GetWidth(), clamp);
    y = WrapCoordinate(y, image.GetHeight(), clamp);
    WritePixel(image.GetData() + (size_t)y * image.GetRowBytes() + (size_t)x * GetBytesFromTextureFormat(format), format, color);
}

// The checks precede the first write, so a refused call changes nothing in data.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth, int blockHeight, int colorCount,
                    const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString(kSizeNotPositive);
        return false;
    }
    // Extra colours are allowed and ignored; the product is 64-bit so that a large rectangle
    // cannot overflow to a small count.
    if ((int64_t)colorCount < (int64_t)blockWidth * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || (int64_t)x + blockWidth > width || (int64_t)y + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (data == nullptr || colors == nullptr)
        return false;
    const int bpp = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (size_t)(y + j) * width * bpp + (size_t)x * bpp;
        for (int i = 0; i < blockWidth; ++i)
            WritePixel(row + (size_t)i * bpp, format, colors[(size_t)j * blockWidth + i]);
    }
    return true;
}
