// The CPU pixel converter: copies a rectangle between buffers of integer pixel formats described
// by channel masks, optionally rescaled (nearest or bilinear), plus fill, flip and paste. Format
// decisions are taken once per blit in the set-up; one row converter is called per row.
#pragma once

#include <cstdint>

enum PixelFormatFlags : uint32_t
{
    kPixelFormatInteger = 0x80000000u,
    kPixelFormatHalfFloat = 0x40000000u,
    kPixelFormatFloat = 0x20000000u,
    kPixelFormatInitialized = 0x10000000u,
    kPixelFormatSingleChannel = 0x8000000u,
    kPixelFormatBitsMask = 0xFFFFu
};

// Word 0 bits and flags, 1-4 red, green, blue (or intensity), alpha masks; 5 mask widths and
// 6 top-bit indices, one byte each in the order blue, green, red, alpha.
struct PixelFormat
{
    uint32_t words[7];

    int BitsPerPixel() const { return (int)(words[0] & kPixelFormatBitsMask); }
    int BytesPerPixel() const { return (int)((words[0] & kPixelFormatBitsMask) >> 3); }
    bool HasFlag(uint32_t flag) const { return (words[0] & flag) != 0; }
    uint32_t RedMask() const { return words[1]; }
    uint32_t GreenMask() const { return words[2]; }
    uint32_t BlueMask() const { return words[3]; }
    uint32_t AlphaMask() const { return words[4]; }
};

struct PixelBuffer
{
    int width;
    int height;
    int pitch;
    PixelFormat format;
    uint8_t* data;
};

enum
{
    kStandardPixelFormatCount = 6
};
enum StandardPixelFormatIndex
{
    kPixelFormat332 = 0,
    kPixelFormat565,
    kPixelFormat888,
    kPixelFormat1555,
    kPixelFormat4444,
    kPixelFormat8888
};

struct PixelBlitChannel
{
    uint32_t left;
    uint32_t right;
    uint32_t mask;
};

struct PixelFormatBlitter;

struct BlitRow
{
    uint8_t* destination;
    const uint8_t* source;
    const uint8_t* nextSource;
    int count;
    uint32_t xStart;    // 16.16
    uint32_t xStep;     // 16.16
    uint32_t yFraction; // 16 bits
    int sourceWidth;    // keeps the bilinear right neighbour inside the row
};

using PixelRowConverter = void (*)(const PixelFormatBlitter& blitter, const BlitRow& row);

struct PixelFormatBlitter
{
    PixelBlitChannel red, green, blue, alpha;
    PixelBlitChannel luminance;
    uint32_t alphaFill;
    PixelFormat destinationFormat;
    PixelFormat sourceFormat;
    int plan;
    PixelRowConverter rowConverter;
};

// Plan bits: 1 scale, 2 convert, 4 filter.
enum
{
    kBlitPlanScale = 1,
    kBlitPlanConvert = 2,
    kBlitPlanFilter = 4
};

struct IntRect
{
    int x, y, width, height;
};

int AnalyzeChannelMask(uint32_t mask, uint8_t& width, uint8_t& topBit);
void InitPixelFormat(PixelFormat& format, int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t flags);
bool PixelFormatEquals(const PixelFormat& a, const PixelFormat& b);
void InitPixelBuffer(PixelBuffer& buffer, int width, int height, int pitch, const PixelFormat& format, void* data);
const PixelFormat& GetStandardPixelFormat(int index);
// Index into the standard formats, or -1.
int FindStandardPixelFormat(const PixelFormat& format);
// Entry i: truncated i * 0.114, i * 0.587, i * 0.299 (blue, green, red weight), then 0.
const uint8_t (*GetLuminanceWeights())[4];

void SetupPixelFormatBlitter(PixelFormatBlitter& blitter, const PixelFormat& destination, const PixelFormat& source, int plan);
// Mode 0 copies the common top-left area, 1 rescales by nearest pixel, 2 bilinear (same format only).
void BlitPixelBuffer(const PixelBuffer& destination, const PixelBuffer& source, int mode);
void FlipPixelBufferVertically(const PixelBuffer& buffer);
// colour in the 8-8-8-8 layout; flags bit 0 writes colour channels, bit 1 alpha.
void FillPixelBuffer(const PixelBuffer& buffer, uint32_t color, uint32_t writeFlags);
void PastePixelBuffer(const PixelBuffer& destination, int x, int y, const PixelBuffer& source);
bool IntersectRects(IntRect& result, const IntRect& a, const IntRect& b);
