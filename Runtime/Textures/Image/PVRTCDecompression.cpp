// PVRTC (version 1, 2 and 4 bits per pixel) decoding into RGBA32.
#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Textures/Image/DecompressTexture.h"
#include "Runtime/Textures/Image/ETC2Decompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // Common form for both block colours, whichever bit layout they were stored in, so that the
    // interpolation can treat all channels alike as plain ints.
    struct Colour5554
    {
        int r, g, b, a; // 5-bit colour, 4-bit alpha
    };

    // Bit 15 chooses the layout: set means opaque RGB, clear means fewer colour bits plus a 3-bit
    // alpha. Bit 0 belongs to the block's mode flag, so blue has one bit less than in colour B and
    // is widened by repeating its top bits.
    Colour5554 UnpackColourA(uint32_t word)
    {
        Colour5554 c;
        if (word & 0x8000)
        {
            c.r = (word >> 10) & 0x1F;
            c.g = (word >> 5) & 0x1F;
            c.b = (word & 0x1E) | ((word & 0x1E) >> 4);
            c.a = 0xF;
        }
        else
        {
            // Four bits become five by moving up one place and copying the top bit into the gap:
            // 0xF00 gives 30 | 1 = 31, and 0x800 gives 16 | 1 = 17.
            c.r = ((word & 0xF00) >> 7) | ((word & 0xF00) >> 11);
            c.g = ((word & 0xF0) >> 3) | ((word & 0xF0) >> 7);
            // Blue has three bits here, so its top two fill the gap: 0xE gives 28 | 3 = 31.
            c.b = ((word & 0xE) << 1) | ((word & 0xE) >> 2);
            // The three alpha bits land in bits 1..3 with bit 0 left clear, so the highest value
            // is 14 and this layout cannot reach the opaque 15.
            c.a = (word & 0x7000) >> 11;
        }
        return c;
    }

    // Takes the whole colour word and reads its upper half, with bit 31 choosing the layout. No
    // flag shares this half, so blue keeps five bits when opaque and four when translucent.
    Colour5554 UnpackColourB(uint32_t word)
    {
        Colour5554 c;
        if (word & 0x80000000u)
        {
            c.r = (word >> 26) & 0x1F;
            c.g = (word >> 21) & 0x1F;
            c.b = (word >> 16) & 0x1F;
            c.a = 0xF;
        }
        else
        {
            c.r = ((word & 0xF000000) >> 23) | ((word & 0xF000000) >> 27);
            c.g = ((word & 0xF00000) >> 19) | ((word & 0xF00000) >> 23);
            c.b = ((word & 0xF0000) >> 15) | ((word & 0xF0000) >> 19);
            c.a = (word & 0x70000000) >> 27;
        }
        return c;
    }

    // Needs v of at least 1; the block counts passed in are at least 2. A value of 5 gives 2.
    int Log2Floor(int v)
    {
        int r = 0;
        while ((1 << (r + 1)) <= v)
            r++;
        return r;
    }

    // Morton order: y bits in the even positions, x in the odd ones, the longer side's rest above.
    uint32_t TwiddledIndex(int x, int y, int blocksX, int blocksY)
    {
        const int minSide = blocksX < blocksY ? blocksX : blocksY;
        // Only as many bits as the shorter side has are interleaved. In a grid of 4 x 2 blocks,
        // (3, 1) has one such bit: y gives 1, x gives 2, and the rest of x, 3 >> 1 = 1, is added
        // at bit 2, for index 7.
        const int bits = Log2Floor(minSide);
        uint32_t index = 0;
        for (int k = 0; k < bits; ++k)
        {
            index |= (uint32_t)((y >> k) & 1) << (2 * k);
            index |= (uint32_t)((x >> k) & 1) << (2 * k + 1);
        }
        const int rest = blocksX > blocksY ? x : y;
        index |= (uint32_t)(rest >> bits) << (2 * bits);
        return index;
    }

    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again: -1 with size 4 gives 3.
    inline int Wrap(int v, int size) { return ((v % size) + size) % size; }

    // Share of colour B in eighths for each 2-bit modulation value; colour A gets the remainder.
    const int kWeights[4] = { 0, 3, 5, 8 };

    template<class T>
    using TempVector = std::vector<T, stl_allocator<T, kMemTempAlloc>>;
} // namespace

// Decodes in two passes: first all blocks are unpacked into per-block colours and per-pixel
// modulation, then each pixel is blended from them. The passes cannot be merged, because a pixel
// needs colours and sometimes modulation from neighbouring blocks, wrapping round the edges. The
// source length is not passed in, so for PVRTC the caller must supply 8 bytes for each block of
// the grid, which is at least 2 x 2 even for a 4 x 4 image.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, int destinationWidth, int destinationHeight,
                                   uint8_t* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return false;
    switch (format)
    {
        case kTexFormatETC2_RGB: DecompressETC2RGB(destination, source, width, height, destinationWidth, destinationHeight); return true;
        case kTexFormatETC2_RGBA1: DecompressETC2RGBA1(destination, source, width, height, destinationWidth, destinationHeight); return true;
        case kTexFormatETC2_RGBA8: DecompressETC2RGBA8(destination, source, width, height, destinationWidth, destinationHeight); return true;
        default: break;
    }
    if (!IsPVRTCTextureFormat(format) || source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        destinationWidth < width || destinationHeight < height)
        return false;
    const bool twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const int blockW = twoBit ? 8 : 4, blockH = 4;
    // A partial block at the edge is dropped, and each side has at least two blocks: at 4 bits per
    // pixel a width of 10 gives 2 blocks, and so does a width of 4.
    const int blocksX = width / blockW > 2 ? width / blockW : 2;
    const int blocksY = height / blockH > 2 ? height / blockH : 2;
    const int gridW = blocksX * blockW, gridH = blocksY * blockH;

    // Per block: colours and mode flag; per grid pixel: modulation value and 2-bit fill mode.
    TempVector<Colour5554> colourA((size_t)blocksX * blocksY), colourB((size_t)blocksX * blocksY);
    TempVector<uint8_t> modValue((size_t)gridW * gridH), modMode((size_t)gridW * gridH);
    TempVector<uint8_t> punchThrough((size_t)blocksX * blocksY);
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx)
        {
            // Sides that are not powers of two fold indices together: keep them inside the data.
            uint32_t index = TwiddledIndex(bx, by, blocksX, blocksY);
            // In a grid of 7 x 4 blocks, for example, (6, 3) gives 16 + 8 + 5 = 29 while the last
            // block is 27.
            if (index >= (uint32_t)(blocksX * blocksY))
                index = (uint32_t)(blocksX * blocksY) - 1;
            const uint8_t* block = source + (size_t)index * 8;
            uint32_t modulation, colour;
            // Copying the words out puts no alignment demand on the source pointer.
            std::memcpy(&modulation, block, 4);
            std::memcpy(&colour, block + 4, 4);
            const size_t b = (size_t)by * blocksX + bx;
            colourA[b] = UnpackColourA(colour & 0xFFFF);
            colourB[b] = UnpackColourB(colour);
            const bool modeFlag = (colour & 1) != 0;
            // The same flag bit means punch-through alpha at 4 bits per pixel and interpolated
            // modulation at 2 bits per pixel.
            punchThrough[b] = !twoBit && modeFlag;
            for (int y = 0; y < blockH; ++y)
            {
                for (int x = 0; x < blockW; ++x)
                {
                    const size_t p = (size_t)(by * blockH + y) * gridW + bx * blockW + x;
                    modMode[p] = 0;
                    // At 4 bits per pixel each pixel has two bits, row by row: (1, 2) is at bit
                    // 18. At 2 bits per pixel without the flag there is a single bit, stored as 3
                    // or 0 so that the weight table turns it into all B or all A.
                    if (!twoBit)
                        modValue[p] = (uint8_t)((modulation >> ((y * 4 + x) * 2)) & 3);
                    else if (!modeFlag)
                        modValue[p] = (modulation >> (y * 8 + x)) & 1 ? 3 : 0;
                }
            }
            if (twoBit && modeFlag)
            {
                // Bit 0 picks horizontal or vertical fill (bit 20 then which one), else all four.
                int fill = 1;
                uint32_t bits = modulation;
                if (bits & 1)
                {
                    // Bits 0 and 20 are each the low bit of a stored value but serve as flags
                    // here. Bit 20 must be read before the next line replaces it with a copy of
                    // its neighbour, bit 21; bit 0 is replaced from bit 1 in the same way
                    // afterwards. The two values affected thus become 0 or 3.
                    fill = (bits & (1u << 20)) ? 3 : 2;
                    bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
                }
                bits = (bits & 2) ? (bits | 1) : (bits & ~1u);
                for (int y = 0; y < blockH; ++y)
                {
                    for (int x = 0; x < blockW; ++x)
                    {
                        const size_t p = (size_t)(by * blockH + y) * gridW + bx * blockW + x;
                        modMode[p] = (uint8_t)fill;
                        // Values are stored for every other pixel in a checkerboard: 16 values of
                        // two bits use up the word. The pixels between them are worked out from
                        // their neighbours in the second pass.
                        if (((x ^ y) & 1) == 0)
                        {
                            modValue[p] = (uint8_t)(bits & 3);
                            bits >>= 2;
                        }
                    }
                }
            }
        }
    }

    // Weight at a grid position, wrapped on both axes, so neighbours of an edge pixel come from
    // the opposite edge.
    auto valueAt = [&](int x, int y) { return kWeights[modValue[(size_t)Wrap(y, gridH) * gridW + Wrap(x, gridW)]]; };
    for (int py = 0; py < height; ++py)
    {
        for (int px = 0; px < width; ++px)
        {
            // The four blocks whose centres surround the pixel, and its place between them.
            const int sx = px - blockW / 2, sy = py - blockH / 2;
            // Division truncates towards zero, so negative positions are shifted first to round
            // down. For px = 0 and blocks 4 wide, sx = -2 gives (-2 - 3) / 4 = -1, which wraps to
            // the last column, and lx is 2.
            const int bx0 = Wrap((sx >= 0 ? sx : sx - blockW + 1) / blockW, blocksX);
            const int by0 = Wrap((sy >= 0 ? sy : sy - blockH + 1) / blockH, blocksY);
            const int lx = Wrap(sx, blockW), ly = Wrap(sy, blockH);
            const int bx1 = (bx0 + 1) % blocksX, by1 = (by0 + 1) % blocksY;
            const size_t P = (size_t)by0 * blocksX + bx0, Q = (size_t)by0 * blocksX + bx1;
            const size_t R = (size_t)by1 * blocksX + bx0, S = (size_t)by1 * blocksX + bx1;
            // The four weights add up to blockW x blockH; in the middle of a 4 x 4 cell they are 4
            // each.
            const int wP = (blockW - lx) * (blockH - ly), wQ = lx * (blockH - ly), wR = (blockW - lx) * ly, wS = lx * ly;
            auto upscale = [&](const TempVector<Colour5554>& c, int Colour5554::*channel) {
                return c[P].*channel * wP + c[Q].*channel * wQ + c[R].*channel * wR + c[S].*channel * wS;
            };
            // Sums are blockW x blockH times the channel; widen to 8 bits by repeating top bits.
            const int colourShift = twoBit ? 7 : 6, alphaShift = twoBit ? 5 : 4;
            int a[4], b[4];
            int Colour5554::*channels[4] = { &Colour5554::r, &Colour5554::g, &Colour5554::b, &Colour5554::a };
            for (int c = 0; c < 4; ++c)
            {
                const int sa = upscale(colourA, channels[c]), sb = upscale(colourB, channels[c]);
                const int shift = c < 3 ? colourShift : alphaShift;
                const int down = c < 3 ? shift - 5 : shift - 4;
                // At 4 bits per pixel a full channel sums to 31 x 16 = 496, giving 7 + 248 = 255;
                // full alpha sums to 15 x 16 = 240, giving 15 + 240 = 255.
                a[c] = (sa >> shift) + (sa >> down);
                b[c] = (sb >> shift) + (sb >> down);
            }

            // Sizes that are not a multiple of the block size run past the decoded grid: the
            // pixels beyond it repeat the grid, as the interpolation wraps.
            const int gx = px % gridW, gy = py % gridH;
            const size_t p = (size_t)gy * gridW + gx;
            // The mode comes from the block that holds the pixel, which is not always the first of
            // the four blocks its colours are blended from.
            const size_t ownBlock = (size_t)(gy / blockH) * blocksX + gx / blockW;
            int weight;
            bool transparent = false;
            if (!twoBit)
            {
                const int v = modValue[p];
                if (punchThrough[ownBlock])
                {
                    // Values 1 and 2 both mix the colours half and half; 2 also clears alpha,
                    // which has to wait until the blend below has written it.
                    static const int kPunch[4] = { 0, 4, 4, 8 };
                    weight = kPunch[v];
                    transparent = v == 2;
                }
                else
                    weight = kWeights[v];
            }
            else if (modMode[p] == 0 || ((gx ^ gy) & 1) == 0)
                weight = kWeights[modValue[p]];
            else if (modMode[p] == 1)
                weight = (valueAt(gx, gy - 1) + valueAt(gx, gy + 1) + valueAt(gx - 1, gy) + valueAt(gx + 1, gy) + 2) / 4;
            else if (modMode[p] == 2)
                weight = (valueAt(gx - 1, gy) + valueAt(gx + 1, gy) + 1) / 2;
            else
                weight = (valueAt(gx, gy - 1) + valueAt(gx, gy + 1) + 1) / 2;

            // Rows are destinationWidth pixels apart, so columns beyond the image width keep their
            // old contents.
            uint8_t* out = destination + ((size_t)py * destinationWidth + px) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = (uint8_t)((a[c] * (8 - weight) + b[c] * weight) / 8);
            if (transparent)
                out[3] = 0;
        }
    }
    return true;
}
