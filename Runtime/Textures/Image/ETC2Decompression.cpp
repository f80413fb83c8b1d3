// ETC2 colour blocks (individual, differential, T, H, planar; punch-through) and 8-bit EAC alpha.
#include "Runtime/Textures/Image/ETC2Decompression.h"

#include <cstring>

namespace
{
    // The row comes from a block's 3-bit table number and the column from the 2-bit pixel index.
    // The high bit of the index is the sign and the low bit picks the larger step, so row 0 with
    // index 3 gives -8.
    const int kIntensity[8][4] = { { 2, 8, -2, -8 }, { 5, 17, -5, -17 }, { 9, 29, -9, -29 }, { 13, 42, -13, -42 }, { 18, 60, -18, -60 }, { 24, 80, -24, -80 }, { 33, 106, -33, -106 }, { 47, 183, -47, -183 } };
    // Offsets for the T and H modes, picked by a 3-bit number put together from scattered block
    // bits.
    const int kDistance[8] = { 3, 6, 11, 16, 23, 32, 41, 64 };
    // The row is the block's 4-bit table number and the column a pixel's 3-bit index; columns 0 to
    // 3 lower the alpha and 4 to 7 keep or raise it.
    const int kAlphaModifiers[16][8] = {
        { -3, -6, -9, -15, 2, 5, 8, 14 },
        { -3, -7, -10, -13, 2, 6, 9, 12 },
        { -2, -5, -8, -13, 1, 4, 7, 12 },
        { -2, -4, -6, -13, 1, 3, 5, 12 },
        { -3, -6, -8, -12, 2, 5, 7, 11 },
        { -3, -7, -9, -11, 2, 6, 8, 10 },
        { -4, -7, -8, -11, 3, 6, 7, 10 },
        { -3, -5, -8, -11, 2, 4, 7, 10 },
        { -2, -6, -8, -10, 1, 5, 7, 9 },
        { -2, -5, -8, -10, 1, 4, 7, 9 },
        { -2, -4, -8, -10, 1, 3, 7, 9 },
        { -2, -5, -7, -10, 1, 4, 6, 9 },
        { -3, -4, -7, -10, 2, 3, 6, 9 },
        { -1, -2, -3, -10, 0, 1, 2, 9 },
        { -4, -6, -8, -9, 3, 5, 7, 8 },
        { -3, -5, -7, -9, 2, 4, 6, 8 },
    };

    inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    // Both ends are inclusive, so Bits(v, 39, 37) yields three bits, 0 to 7. The range must stay
    // within 32 bits to fit the result.
    inline uint32_t Bits(uint64_t v, int high, int low) { return (uint32_t)((v >> low) & ((1ull << (high - low + 1)) - 1)); }
    // These widen short values to 8 bits by repeating their top bits at the bottom, so that zero
    // stays 0 and the maximum becomes 255. Extend5(16) is 128 | 4 = 132 and Extend5(31) is 248 | 7
    // = 255.
    inline int Extend4(int v) { return v * 17; }
    inline int Extend5(int v) { return (v << 3) | (v >> 2); }
    inline int Extend6(int v) { return (v << 2) | (v >> 4); }
    inline int Extend7(int v) { return (v << 1) | (v >> 6); }

    // Puts p[0] in bits 63 to 56 on any host byte order; the bit positions used below count on
    // that.
    uint64_t ReadBigEndian(const uint8_t* p)
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Pixel k (column k / 4, row k % 4) written row-major into the 4 x 4 temporaries.
    inline int RowMajor(int k) { return (k % 4) * 4 + k / 4; }
    // The two bits of an index lie 16 apart: pixel 5 takes its high bit from bit 21 and its low
    // bit from bit 5.
    inline int PixelIndex(uint64_t block, int k) { return (int)((Bits(block, 16 + k, 16 + k) << 1) | Bits(block, k, k)); }

    // Clamping happens here, so callers can pass a base plus a modifier that leaves the byte
    // range: 250 + 42 is stored as 255.
    void SetPixel(uint8_t* rgb, int k, int r, int g, int b)
    {
        uint8_t* p = rgb + RowMajor(k) * 3;
        p[0] = (uint8_t)Clamp255(r);
        p[1] = (uint8_t)Clamp255(g);
        p[2] = (uint8_t)Clamp255(b);
    }

    // Shared by the T and H modes, where the index picks one of four ready colours. Alpha is
    // written only for transparent pixels, so the caller must have filled it with 255 beforehand.
    void DecodePaint(uint64_t block, const int paint[4][3], uint8_t* rgb, uint8_t* alpha, bool transparentAllowed)
    {
        for (int k = 0; k < 16; ++k)
        {
            const int index = PixelIndex(block, k);
            if (transparentAllowed && index == 2)
            {
                SetPixel(rgb, k, 0, 0, 0);
                alpha[RowMajor(k)] = 0;
                continue;
            }
            SetPixel(rgb, k, paint[index][0], paint[index][1], paint[index][2]);
        }
    }

    template<class BlockDecoder>
    void DecompressBlocks(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                          int destinationHeight, int blockBytes, BlockDecoder decode)
    {
        // Partial blocks are rounded up and still take full space in the source: a width of 10
        // needs 3 blocks per row.
        const int blocksX = (sourceWidth + 3) / 4, blocksY = (sourceHeight + 3) / 4;
        for (int by = 0; by < blocksY; ++by)
        {
            for (int bx = 0; bx < blocksX; ++bx)
            {
                uint8_t rgba[16 * 4];
                decode(source + ((size_t)by * blocksX + bx) * blockBytes, rgba);
                // Limits are those of the destination, not the source. A 2 x 2 level in a 4 x 4
                // destination gets all 16 decoded pixels, while at a destination width of 10 the
                // third block writes only 2 columns.
                for (int r = 0; r < 4 && by * 4 + r < destinationHeight; ++r)
                    for (int c = 0; c < 4 && bx * 4 + c < destinationWidth; ++c)
                        std::memcpy(destination + (((size_t)(by * 4 + r)) * destinationWidth + bx * 4 + c) * 4, rgba + (r * 4 + c) * 4, 4);
            }
        }
    }

    void DecodeColourToRGBA(const uint8_t* block, uint8_t* rgba, bool punchThrough)
    {
        const uint64_t v = ReadBigEndian(block);
        uint8_t rgb[48], alpha[16];
        // The block is passed as two words, low word first, and joined again inside the decoder.
        DecodeETC2ColorBlock((uint32_t)v, (uint32_t)(v >> 32), rgb, alpha, punchThrough);
        for (int i = 0; i < 16; ++i)
        {
            std::memcpy(rgba + i * 4, rgb + i * 3, 3);
            rgba[i * 4 + 3] = punchThrough ? alpha[i] : 255;
        }
    }
} // namespace

// Picks the mode from the block itself. Base colours that overflow when their deltas are added
// mark the special modes, tested in the order red, green, blue; that order matters because a block
// may overflow in more than one channel.
void DecodeETC2ColorBlock(uint32_t lowWord, uint32_t highWord, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough)
{
    const uint64_t block = ((uint64_t)highWord << 32) | lowWord;
    // Everything starts opaque; later code touches alpha only where a punch-through pixel is
    // transparent.
    std::memset(alphaOut, 255, 16);
    const bool diffBit = Bits(block, 33, 33) != 0;
    // In punch-through blocks the bit is the opaque flag and individual mode does not exist.
    const bool differential = punchThrough || diffBit;
    const bool transparentAllowed = punchThrough && !diffBit;

    if (!differential)
    {
        // Individual mode gives each half of the block its own 4-bit base colour, with no
        // dependence between the two.
        const int base[2][3] = { { Extend4(Bits(block, 63, 60)), Extend4(Bits(block, 55, 52)), Extend4(Bits(block, 47, 44)) },
                                 { Extend4(Bits(block, 59, 56)), Extend4(Bits(block, 51, 48)), Extend4(Bits(block, 43, 40)) } };
        const int tables[2] = { (int)Bits(block, 39, 37), (int)Bits(block, 36, 34) };
        const bool flip = Bits(block, 32, 32) != 0;
        for (int k = 0; k < 16; ++k)
        {
            const int column = k / 4, row = k % 4;
            // With flip the halves are the top and bottom two rows, without it the left and right
            // two columns. Pixel 6 is column 1, row 2, so it belongs to half 1 when flipped and
            // half 0 otherwise.
            const int sub = flip ? (row >= 2) : (column >= 2);
            const int m = kIntensity[tables[sub]][PixelIndex(block, k)];
            SetPixel(rgbOut, k, base[sub][0] + m, base[sub][1] + m, base[sub][2] + m);
        }
        return;
    }

    // Reads three bits as two's complement: 3 stays 3, 4 becomes -4 and 7 becomes -1.
    auto signed3 = [](uint32_t v) { return (int)(v & 4 ? (int)v - 8 : (int)v); };
    const int r = (int)Bits(block, 63, 59), g = (int)Bits(block, 55, 51), b = (int)Bits(block, 47, 43);
    const int r2 = r + signed3(Bits(block, 58, 56)), g2 = g + signed3(Bits(block, 50, 48)), b2 = b + signed3(Bits(block, 42, 40));

    // A 5-bit red of 30 with a delta of 3 gives 33, which cannot be a colour and so signals this
    // mode. The same bits are then read again with another layout.
    if (r2 < 0 || r2 > 31)
    {
        // T mode.
        const int c1[3] = { Extend4((int)((Bits(block, 60, 59) << 2) | Bits(block, 57, 56))), Extend4(Bits(block, 55, 52)),
                            Extend4(Bits(block, 51, 48)) };
        const int c2[3] = { Extend4(Bits(block, 47, 44)), Extend4(Bits(block, 43, 40)), Extend4(Bits(block, 39, 36)) };
        // The two high bits of the distance number skip over bit 33, which was already used as the
        // differential or opaque flag.
        const int d = kDistance[(Bits(block, 35, 34) << 1) | Bits(block, 32, 32)];
        const int paint[4][3] = { { c1[0], c1[1], c1[2] },
                                  { c2[0] + d, c2[1] + d, c2[2] + d },
                                  { c2[0], c2[1], c2[2] },
                                  { c2[0] - d, c2[1] - d, c2[2] - d } };
        DecodePaint(block, paint, rgbOut, alphaOut, transparentAllowed);
        return;
    }
    if (g2 < 0 || g2 > 31)
    {
        // H mode.
        const int r1 = (int)Bits(block, 62, 59), g1 = (int)((Bits(block, 58, 56) << 1) | Bits(block, 52, 52));
        const int b1 = (int)((Bits(block, 51, 51) << 3) | Bits(block, 49, 47));
        const int rr2 = (int)Bits(block, 46, 43), gg2 = (int)Bits(block, 42, 39), bb2 = (int)Bits(block, 38, 35);
        const int c1[3] = { Extend4(r1), Extend4(g1), Extend4(b1) };
        const int c2[3] = { Extend4(rr2), Extend4(gg2), Extend4(bb2) };
        const uint32_t v1 = ((uint32_t)c1[0] << 16) | ((uint32_t)c1[1] << 8) | (uint32_t)c1[2];
        const uint32_t v2 = ((uint32_t)c2[0] << 16) | ((uint32_t)c2[1] << 8) | (uint32_t)c2[2];
        // The lowest bit of the distance number is not stored but follows from which colour is
        // larger. With bit 34 set and bit 32 clear, v1 >= v2 selects entry 5, a distance of 32;
        // otherwise entry 4 gives 23.
        const int d = kDistance[(Bits(block, 34, 34) << 2) | (Bits(block, 32, 32) << 1) | (v1 >= v2 ? 1 : 0)];
        const int paint[4][3] = { { c1[0] + d, c1[1] + d, c1[2] + d },
                                  { c1[0] - d, c1[1] - d, c1[2] - d },
                                  { c2[0] + d, c2[1] + d, c2[2] + d },
                                  { c2[0] - d, c2[1] - d, c2[2] - d } };
        DecodePaint(block, paint, rgbOut, alphaOut, transparentAllowed);
        return;
    }
    if (b2 < 0 || b2 > 31)
    {
        // Planar mode.
        const int ro = Extend6(Bits(block, 62, 57)), go = Extend7((int)((Bits(block, 56, 56) << 6) | Bits(block, 54, 49)));
        const int bo = Extend6((int)((Bits(block, 48, 48) << 5) | (Bits(block, 44, 43) << 3) | Bits(block, 41, 39)));
        const int rh = Extend6((int)((Bits(block, 38, 34) << 1) | Bits(block, 32, 32))), gh = Extend7(Bits(block, 31, 25));
        const int bh = Extend6(Bits(block, 24, 19));
        const int rv = Extend6(Bits(block, 18, 13)), gv = Extend7(Bits(block, 12, 6)), bv = Extend6(Bits(block, 5, 0));
        for (int k = 0; k < 16; ++k)
        {
            const int x = k / 4, y = k % 4;
            // The horizontal and vertical colours belong to x = 4 and y = 4, just outside the
            // block. Adding 2 before the shift rounds to nearest: from 0 towards 255, x = 1 gives
            // 257 >> 2 = 64. Alpha stays 255 here, even for punch-through blocks.
            SetPixel(rgbOut, k, (4 * ro + x * (rh - ro) + y * (rv - ro) + 2) >> 2, (4 * go + x * (gh - go) + y * (gv - go) + 2) >> 2,
                     (4 * bo + x * (bh - bo) + y * (bv - bo) + 2) >> 2);
        }
        return;
    }

    // No channel overflowed, so this is plain differential mode: the second half's base is the
    // first plus the deltas, and both are in the 0 to 31 range Extend5 needs.
    const int base[2][3] = { { Extend5(r), Extend5(g), Extend5(b) }, { Extend5(r2), Extend5(g2), Extend5(b2) } };
    const int tables[2] = { (int)Bits(block, 39, 37), (int)Bits(block, 36, 34) };
    const bool flip = Bits(block, 32, 32) != 0;
    for (int k = 0; k < 16; ++k)
    {
        const int column = k / 4, row = k % 4;
        const int sub = flip ? (row >= 2) : (column >= 2);
        const int index = PixelIndex(block, k);
        // Index 2 means transparent black only when the opaque flag is clear; in other blocks it
        // is an ordinary negative step.
        if (transparentAllowed && index == 2)
        {
            SetPixel(rgbOut, k, 0, 0, 0);
            alphaOut[RowMajor(k)] = 0;
            continue;
        }
        // Without the opaque bit the entries of index 0 carry no modifier.
        const int m = transparentAllowed && (index & 1) == 0 ? 0 : kIntensity[tables[sub]][index];
        SetPixel(rgbOut, k, base[sub][0] + m, base[sub][1] + m, base[sub][2] + m);
    }
}

void DecompressETC2RGB(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                       int destinationHeight)
{
    DecompressBlocks(destination, source, sourceWidth, sourceHeight, destinationWidth, destinationHeight, 8,
                     [](const uint8_t* block, uint8_t* rgba) { DecodeColourToRGBA(block, rgba, false); });
}

void DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                         int destinationHeight)
{
    // Punch-through alpha is carried inside the 8-byte colour block, so the block size matches
    // plain RGB.
    DecompressBlocks(destination, source, sourceWidth, sourceHeight, destinationWidth, destinationHeight, 8,
                     [](const uint8_t* block, uint8_t* rgba) { DecodeColourToRGBA(block, rgba, true); });
}

void DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, int sourceWidth, int sourceHeight, int destinationWidth,
                         int destinationHeight)
{
    DecompressBlocks(destination, source, sourceWidth, sourceHeight, destinationWidth, destinationHeight, 16,
                     [](const uint8_t* block, uint8_t* rgba) {
                         // Alpha fills the first 8 bytes and colour the next 8. Colour has to be
                         // decoded first, because it sets every alpha to 255 and would wipe out
                         // the values written by the loop below.
                         DecodeColourToRGBA(block + 8, rgba, false);
                         const uint64_t a = ReadBigEndian(block);
                         const int base = (int)Bits(a, 63, 56), multiplier = (int)Bits(a, 55, 52), table = (int)Bits(a, 51, 48);
                         for (int k = 0; k < 16; ++k)
                         {
                             // Indices are packed from the top down: pixel 0 uses bits 47 to 45
                             // and pixel 15 bits 2 to 0.
                             const int index = (int)Bits(a, 47 - 3 * k, 45 - 3 * k);
                             // With base 128, multiplier 3, table 0 and index 7 the alpha is 128 +
                             // 3 * 14 = 170. A multiplier of 0 leaves the whole block at the base.
                             rgba[RowMajor(k) * 4 + 3] = (uint8_t)Clamp255(base + multiplier * kAlphaModifiers[table][index]);
                         }
                     });
}
