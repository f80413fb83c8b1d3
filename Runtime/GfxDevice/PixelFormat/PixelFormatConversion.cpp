/*
 * Copies, converts, scales, filters, fills and flips images in memory whose pixels are described
 * by channel bit masks. BlitPixelBuffer derives a plan from the differences in format and size,
 * SetupPixelFormatBlitter turns the plan into a row function and channel records, and the blit
 * then calls that function for one destination row at a time through a BlitRow. Pairs of standard
 * formats use templates with the masks fixed at compile time, while other formats go through
 * shifts and masks computed at run time. Two shared tables, standard formats and luminance
 * weights, are filled once on first request. The grey paths read the weights without building
 * them, so GetLuminanceWeights has to run first.
 */
#include "Runtime/GfxDevice/PixelFormat/PixelFormatConversion.h"

#include <cstring>
#include <mutex>
#include "Runtime/Core/Utility/LogAssert.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Wider lanes where the processor has them, chosen at run time: the build targets the base
// instruction set.
#if defined(__x86_64__) && defined(__GNUC__)
#define DUROZ_PIXEL_LANES_256 1
#include <immintrin.h>
#endif

namespace
{
    // ---- pixel access: little-endian integers of 1 to 4 bytes ----

    template<int B>
    inline uint32_t LoadPixel(const uint8_t* p)
    {
        // B is a template constant, so one branch remains per instance. Reading byte by byte puts
        // no alignment demand on p, which 3-byte pixels could not meet.
        if (B == 1)
            return p[0];
        if (B == 2)
            return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
        if (B == 3)
            return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
        // The cast precedes the shift because a byte promotes to int, and a value of 128 or more
        // shifted by 24 would reach the sign bit.
        return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }

    // Writes exactly B bytes and drops the higher bits of v, so a 3-byte store leaves the first
    // byte of the next pixel alone.
    template<int B>
    inline void StorePixel(uint8_t* p, uint32_t v)
    {
        p[0] = (uint8_t)v;
        if (B > 1)
            p[1] = (uint8_t)(v >> 8);
        if (B > 2)
            p[2] = (uint8_t)(v >> 16);
        if (B > 3)
            p[3] = (uint8_t)(v >> 24);
    }

    // Shifts of 32 or more yield 0.
    inline uint32_t ShiftRight(uint32_t v, uint32_t s) { return s >= 32 ? 0 : v >> s; }
    // The range check matters because the language leaves a 32-bit shift by 32 undefined, and
    // WindowChannel uses 32 on purpose to make an absent channel read as 0.
    inline uint32_t ShiftLeft(uint32_t v, uint32_t s) { return s >= 32 ? 0 : v << s; }
    // The mask comes last and strips the neighbouring channels that were shifted along. Moving red
    // from 0xF800 to 0x7C00 has right = 1, so pixel 0xFFFF becomes 0x7FFF and then 0x7C00.
    inline uint32_t MoveChannel(uint32_t pixel, const PixelBlitChannel& c) { return ShiftLeft(ShiftRight(pixel, c.right), c.left) & c.mask; }

    // Gives -1 for an empty mask, so callers test for 0 before using the result as a shift.
    int TopBit(uint32_t mask)
    {
        uint8_t width, top;
        return AnalyzeChannelMask(mask, width, top);
    }

    // Binary search for the lowest set bit, halving the window each time. For 0x07E0 the low
    // nibble is empty, so bit = 4 and mask = 0x7E; the low pair is not empty, but its bit 0 is,
    // which gives 5.
    int LowBit(uint32_t mask)
    {
        if (mask == 0)
            return -1;
        int bit = 0;
        if ((mask & 0xFFFF) == 0)
        {
            bit += 16;
            mask >>= 16;
        }
        if ((mask & 0xFF) == 0)
        {
            bit += 8;
            mask >>= 8;
        }
        if ((mask & 0xF) == 0)
        {
            bit += 4;
            mask >>= 4;
        }
        if ((mask & 0x3) == 0)
        {
            bit += 2;
            mask >>= 2;
        }
        if ((mask & 0x1) == 0)
            bit += 1;
        return bit;
    }

    // Top-bit alignment of one channel: narrowing truncates, widening zero-fills.
    PixelBlitChannel AlignChannel(uint32_t sourceMask, uint32_t destinationMask)
    {
        // A record with mask 0 contributes nothing in MoveChannel, which is how a channel missing
        // on either side drops out.
        PixelBlitChannel c = { 0, 0, 0 };
        if (sourceMask == 0 || destinationMask == 0)
            return c;
        const int shift = TopBit(destinationMask) - TopBit(sourceMask);
        if (shift >= 0)
        {
            c.left = (uint32_t)shift;
            // Intersecting with the shifted source mask leaves the destination bits that have no
            // source bit at zero. For 0x1F to 0xFF the shift is 3 and the mask is 0xF8, so a full
            // 31 becomes 248, not 255.
            c.mask = destinationMask & (sourceMask << shift);
        }
        else
        {
            c.right = (uint32_t)-shift;
            c.mask = destinationMask & (sourceMask >> -shift);
        }
        return c;
    }

    // The channel's 8 bits whose top bit is the channel's top bit, and back.
    PixelBlitChannel WindowChannel(uint32_t mask)
    {
        // Shifts of 32 both ways make an absent channel read and write as 0.
        PixelBlitChannel c = { 32, 32, 0 };
        if (mask == 0)
            return c;
        // For 0xF800 the top bit is 15, so right = 8 and the window is pixel bits 15 to 8, with
        // three bits of the channel below at its bottom. For 0x1F the top bit is 4, so left = 3
        // and 31 reads as 248. A channel wider than 8 bits keeps its top 8 bits only.
        const int top = TopBit(mask);
        c.left = top >= 7 ? 0 : (uint32_t)(7 - top);
        c.right = top >= 7 ? (uint32_t)(top - 7) : 0;
        c.mask = mask;
        return c;
    }

    // Row i holds the weighted shares of the 8-bit value i in the order blue, green, red, zero. It
    // is written once under gLuminanceOnce and only read afterwards.
    uint8_t gLuminanceWeights[256][4];
    std::once_flag gLuminanceOnce;
    // Filled under gStandardOnce; go through GetStandardPixelFormat or call PrepareStandardFormats
    // before reading it.
    PixelFormat gStandardFormats[kStandardPixelFormatCount];
    std::once_flag gStandardOnce;

    void BuildLuminanceWeights()
    {
        for (int i = 0; i < 256; ++i)
        {
            // Each product is truncated separately, so the three shares cannot add up to more than
            // 255. For i = 255 they are 29, 149 and 76, which makes white 254.
            gLuminanceWeights[i][0] = (uint8_t)(int)((float)i * 0.114f);
            gLuminanceWeights[i][1] = (uint8_t)(int)((float)i * 0.587f);
            gLuminanceWeights[i][2] = (uint8_t)(int)((float)i * 0.299f);
            gLuminanceWeights[i][3] = 0;
        }
    }

    void BuildStandardFormats()
    {
        // Columns are bits per pixel, red, green, blue and alpha. The row order has to match kStd,
        // because an index found in this table selects the converter instantiated from that one.
        static const uint32_t kMasks[kStandardPixelFormatCount][5] = {
            { 8, 0xE0, 0x1C, 0x03, 0 },
            { 16, 0xF800, 0x07E0, 0x001F, 0 },
            { 24, 0xFF0000, 0xFF00, 0xFF, 0 },
            { 16, 0x7C00, 0x03E0, 0x001F, 0x8000 },
            { 16, 0x0F00, 0x00F0, 0x000F, 0xF000 },
            { 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u },
        };
        for (int i = 0; i < kStandardPixelFormatCount; ++i)
            InitPixelFormat(gStandardFormats[i], (int)kMasks[i][0], kMasks[i][1], kMasks[i][2], kMasks[i][3], kMasks[i][4], kPixelFormatInteger);
    }

    // The index is cut to its low byte, so callers can pass a shifted colour without masking it.
    // The table is not built here.
    inline const uint8_t* Weights(uint32_t i) { return gLuminanceWeights[i & 0xFF]; }

    // ---- dedicated converters between the six standard formats ----

    struct StdLayout
    {
        int bytes;
        uint32_t r, g, b, a;
    };
    // After the standard formats: R, G, B, A in memory order, the layout textures are most
    // often converted from. Only converted from, where alpha narrows or keeps its width, so its
    // dedicated rows give exactly the generic converter's pixels.
    enum
    {
        // One past the last standard index: valid for kStd, but not for gStandardFormats or the
        // two-dimensional converter tables.
        kLayoutBytesRGBA = kStandardPixelFormatCount
    };
    // Compile-time counterpart of the masks in BuildStandardFormats, with bytes in place of bits.
    // Change both together, or a format would be recognised by one set of masks and converted with
    // another.
    constexpr StdLayout kStd[kStandardPixelFormatCount + 1] = {
        { 1, 0xE0, 0x1C, 0x03, 0 },
        { 2, 0xF800, 0x07E0, 0x001F, 0 },
        { 3, 0xFF0000, 0xFF00, 0xFF, 0 },
        { 2, 0x7C00, 0x03E0, 0x001F, 0x8000 },
        { 2, 0x0F00, 0x00F0, 0x000F, 0xF000 },
        { 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u },
        { 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u },
    };

    // Shifts left until the mask reaches bit 31 and takes one off per step: 0x1F needs 27 steps,
    // so the result is 4.
    constexpr int CTop(uint32_t m) { return m == 0 ? -1 : (m & 0x80000000u ? 31 : CTop(m << 1) - 1); }
    constexpr int CLow(uint32_t m) { return m == 0 ? -1 : (m & 1 ? 0 : CLow(m >> 1) + 1); }
    // Measures the span from lowest to highest set bit, so masks are expected to be contiguous.
    constexpr int CWidth(uint32_t m) { return m == 0 ? 0 : CTop(m) - CLow(m) + 1; }
    constexpr int CTopFixed(uint32_t m)
    {
        int t = -1;
        for (int i = 0; i < 32; ++i)
            if (m & (1u << i))
                t = i;
        return t;
    }

    // The compile-time form of AlignChannel followed by MoveChannel: top bits are lined up,
    // narrowing truncates and widening leaves zeros below. If S or D is 0 the result is 0.
    template<uint32_t S, uint32_t D>
    inline uint32_t MoveFixed(uint32_t p)
    {
        // Both returns are compiled for each pair of masks, so the "& 31" keeps the shift count
        // valid in the one that is not taken.
        constexpr int shift = CTopFixed(D) - CTopFixed(S);
        if (shift >= 0)
            return (p << (shift & 31)) & D & (S << (shift & 31));
        return (p >> ((-shift) & 31)) & D & (S >> ((-shift) & 31));
    }

    // Alpha between alpha fields widens by repeating its bits (1 bit to all ones, 4 bits x 17).
    template<uint32_t S, uint32_t D>
    inline uint32_t AlphaFixed(uint32_t p)
    {
        // Without a destination alpha nothing is written; without a source alpha the pixel becomes
        // fully opaque.
        if constexpr (D == 0)
            return 0;
        else if constexpr (S == 0)
            return D;
        else
        {
            constexpr int sw = CWidth(S), dw = CWidth(D), sl = CLow(S), dl = CLow(D);
            uint32_t v = (p & S) >> sl;
            // Narrowing keeps the top dw bits, the same result as MoveFixed. The lane versions
            // depend on this, since they move alpha like a colour.
            if constexpr (dw <= sw)
                return ((v >> (sw - dw)) << dl) & D;
            // Appends copies of v until at least dw bits are filled, then the final shift drops
            // the surplus. Widening 0xA from 4 to 8 bits gives 0xA, then 0xAA; one set bit widened
            // to 4 gives 0xF. Full alpha thus stays full, which the zero-fill used for colours
            // would not achieve.
            uint32_t r = 0;
            int filled = 0;
            while (filled < dw)
            {
                r = (r << sw) | v;
                filled += sw;
            }
            return ((r >> (filled - dw)) << dl) & D;
        }
    }

    // Colours widen with zeros while alpha repeats or fills. White 0xFFFF in 5-6-5 becomes
    // 0xFFF8FCF8 in 8-8-8-8.
    template<int S, int D>
    inline uint32_t ConvertStandard(uint32_t p)
    {
        return MoveFixed<kStd[S].r, kStd[D].r>(p) | MoveFixed<kStd[S].g, kStd[D].g>(p) | MoveFixed<kStd[S].b, kStd[D].b>(p) |
            AlphaFixed<kStd[S].a, kStd[D].a>(p);
    }

#if defined(__SSE2__)
    // MoveFixed on four pixels at once.
    template<uint32_t S, uint32_t D>
    inline __m128i MoveFixedLanes(__m128i p)
    {
        constexpr int shift = CTopFixed(D) - CTopFixed(S);
        // Discarded branches are not instantiated, so neither the shift count nor the mask
        // constant is ever formed from a negative or 32-bit shift.
        if constexpr (S == 0 || D == 0)
            return _mm_setzero_si128();
        else if constexpr (shift >= 0)
            return _mm_and_si128(_mm_slli_epi32(p, shift), _mm_set1_epi32((int)(D & (S << shift))));
        else
            return _mm_and_si128(_mm_srli_epi32(p, -shift), _mm_set1_epi32((int)(D & (S >> -shift))));
    }

    // Four 32-bit pixels to 16-bit values in 32-bit lanes, sign-extended from 16 bits so that the
    // signed pack keeps each as it is. Alpha only narrows here, where AlphaFixed is the same
    // top-bit move as the colour channels.
    template<int S, int D>
    inline __m128i ConvertWideLanes(__m128i p)
    {
        constexpr StdLayout s = kStd[S], d = kStd[D];
        static_assert(s.bytes == 4 && d.bytes == 2 && (s.a == 0 || CWidth(d.a) <= CWidth(s.a)), "a narrowing 4 to 2 byte conversion");
        const __m128i fill = _mm_set1_epi32(s.a == 0 ? (int)d.a : 0);
        const __m128i out = _mm_or_si128(_mm_or_si128(MoveFixedLanes<s.r, d.r>(p), MoveFixedLanes<s.g, d.g>(p)),
                                         _mm_or_si128(_mm_or_si128(MoveFixedLanes<s.b, d.b>(p), MoveFixedLanes<s.a, d.a>(p)), fill));
        // The signed pack clamps to -32768..32767. A lane holding 65535 would come out as 0x7FFF;
        // sign-extended to -1 it packs to 0xFFFF.
        return _mm_srai_epi32(_mm_slli_epi32(out, 16), 16);
    }

    // 32-bit pixels to 16-bit ones, eight at a time; returns how many were done.
    template<int S, int D>
    int ConvertWideToNarrowLanes(const uint8_t* src, uint8_t* dst, int count)
    {
        int i = 0;
        // Takes whole groups only, 32 bytes in and 16 out, so nothing past count is read or
        // written; the caller finishes the rest. The unaligned loads and stores let a row begin at
        // any address.
        for (; i + 8 <= count; i += 8)
        {
            const __m128i low = ConvertWideLanes<S, D>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)));
            const __m128i high = ConvertWideLanes<S, D>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i), _mm_packs_epi32(low, high));
        }
        return i;
    }
#endif

#if defined(DUROZ_PIXEL_LANES_256)
    bool HasLanes256()
    {
        // The processor is queried on the first call and the answer kept. The comma expression
        // makes the init call run before the query that depends on it.
        static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
        return has;
    }

    // The target attribute lets this function use AVX2 although the rest of the file is built for
    // the base instruction set. It and its callers may therefore run only after HasLanes256 has
    // returned true.
    template<uint32_t S, uint32_t D>
    __attribute__((target("avx2"))) inline __m256i MoveFixedLanes256(__m256i p)
    {
        constexpr int shift = CTopFixed(D) - CTopFixed(S);
        if constexpr (S == 0 || D == 0)
            return _mm256_setzero_si256();
        else if constexpr (shift >= 0)
            return _mm256_and_si256(_mm256_slli_epi32(p, shift), _mm256_set1_epi32((int)(D & (S << shift))));
        else
            return _mm256_and_si256(_mm256_srli_epi32(p, -shift), _mm256_set1_epi32((int)(D & (S >> -shift))));
    }

    // ConvertWideLanes on eight pixels, the 16-bit values left with clear upper halves for the
    // unsigned pack.
    template<int S, int D>
    __attribute__((target("avx2"))) inline __m256i ConvertWideLanes256(__m256i p)
    {
        constexpr StdLayout s = kStd[S], d = kStd[D];
        static_assert(s.bytes == 4 && d.bytes == 2 && (s.a == 0 || CWidth(d.a) <= CWidth(s.a)), "a narrowing 4 to 2 byte conversion");
        const __m256i fill = _mm256_set1_epi32(s.a == 0 ? (int)d.a : 0);
        return _mm256_or_si256(_mm256_or_si256(MoveFixedLanes256<s.r, d.r>(p), MoveFixedLanes256<s.g, d.g>(p)),
                               _mm256_or_si256(_mm256_or_si256(MoveFixedLanes256<s.b, d.b>(p), MoveFixedLanes256<s.a, d.a>(p)), fill));
    }

    // 32-bit pixels to 16-bit ones, sixteen at a time; returns how many were done.
    template<int S, int D>
    __attribute__((target("avx2"))) int ConvertWideToNarrowLanes256(const uint8_t* src, uint8_t* dst, int count)
    {
        int i = 0;
        // Each pass reads 64 bytes and writes 32; up to 15 pixels are left to the caller.
        for (; i + 16 <= count; i += 16)
        {
            const __m256i low = ConvertWideLanes256<S, D>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i)));
            const __m256i high = ConvertWideLanes256<S, D>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 32)));
            // The pack works in 128-bit halves (pixels 0-3, 8-11, 4-7, 12-15); the permute
            // puts the four groups in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 2 * i), packed);
        }
        return i;
    }
#endif

    template<int S, int D>
    void DedicatedRow(const PixelFormatBlitter&, const BlitRow& row)
    {
        constexpr int sb = kStd[S].bytes, db = kStd[D].bytes;
        // In locals: stores through the byte pointers could otherwise change them.
        const int count = row.count;
        const uint8_t* src = row.source;
        uint8_t* dst = row.destination;
        int i = 0;
#if defined(__SSE2__)
        // The lanes cover only 4-byte to 2-byte pairs; other sizes go straight to the scalar loop
        // with i still 0.
        if constexpr (sb == 4 && db == 2)
        {
#if defined(DUROZ_PIXEL_LANES_256)
            if (HasLanes256())
                i = ConvertWideToNarrowLanes256<S, D>(src, dst, count);
#endif
            // Continues where the wider lanes stopped, or from 0 if they did not run. With AVX2 a
            // row of 29 pixels is split into 16, then 8, then 5 in the scalar loop. The three
            // paths compute the same pixels, so the split does not show in the result.
            i += ConvertWideToNarrowLanes<S, D>(src + 4 * i, dst + 2 * i, count - i);
        }
#endif
        for (; i < count; ++i)
            StorePixel<db>(dst + i * db, ConvertStandard<S, D>(LoadPixel<sb>(src + i * sb)));
    }

    template<int S, int D>
    void DedicatedScaleRow(const PixelFormatBlitter&, const BlitRow& row)
    {
        constexpr int sb = kStd[S].bytes, db = kStd[D].bytes;
        const int count = row.count;
        const uint8_t* src = row.source;
        const uint32_t step = row.xStep;
        uint8_t* dst = row.destination;
        // Source position in 16.16 fixed point, with the column in the upper 16 bits. There is no
        // clamp here: the caller must choose xStart and xStep so that the last position is still
        // inside the row.
        uint32_t x = row.xStart;
        for (int i = 0; i < count; ++i, dst += db, x += step)
            StorePixel<db>(dst, ConvertStandard<S, D>(LoadPixel<sb>(src + (x >> 16) * sb)));
    }

    // Entries with S == D are null, since equal formats need no conversion; the lookup in
    // SetupPixelFormatBlitter skips them by requiring s != d.
    template<int S, int D>
    struct DedicatedEntry
    {
        static constexpr PixelRowConverter plain = S == D ? nullptr : &DedicatedRow<S, D>;
        static constexpr PixelRowConverter scaled = S == D ? nullptr : &DedicatedScaleRow<S, D>;
    };

// Expands to one table row: source S against the six standard destinations, in index order. The
// second argument names the DedicatedEntry member to take.
#define DUROZ_DEDICATED_ROW(S, kind)                                                           \
    {                                                                                          \
        DedicatedEntry<S, 0>::kind, DedicatedEntry<S, 1>::kind, DedicatedEntry<S, 2>::kind,    \
            DedicatedEntry<S, 3>::kind, DedicatedEntry<S, 4>::kind, DedicatedEntry<S, 5>::kind \
    }

    // Indexed by source first, then destination.
    const PixelRowConverter kDedicated[kStandardPixelFormatCount][kStandardPixelFormatCount] = {
        DUROZ_DEDICATED_ROW(0, plain),
        DUROZ_DEDICATED_ROW(1, plain),
        DUROZ_DEDICATED_ROW(2, plain),
        DUROZ_DEDICATED_ROW(3, plain),
        DUROZ_DEDICATED_ROW(4, plain),
        DUROZ_DEDICATED_ROW(5, plain),
    };
    const PixelRowConverter kDedicatedScale[kStandardPixelFormatCount][kStandardPixelFormatCount] = {
        DUROZ_DEDICATED_ROW(0, scaled),
        DUROZ_DEDICATED_ROW(1, scaled),
        DUROZ_DEDICATED_ROW(2, scaled),
        DUROZ_DEDICATED_ROW(3, scaled),
        DUROZ_DEDICATED_ROW(4, scaled),
        DUROZ_DEDICATED_ROW(5, scaled),
    };
    // Indexed by destination. It has plain rows only, so a scaled blit from this layout uses the
    // generic converter.
    const PixelRowConverter kDedicatedFromBytesRGBA[kStandardPixelFormatCount] = DUROZ_DEDICATED_ROW(kLayoutBytesRGBA, plain);
#undef DUROZ_DEDICATED_ROW

    // ---- generic masked converters ----

    inline uint32_t GenericPixel(const PixelFormatBlitter& b, uint32_t p)
    {
        // The four results occupy the destination's own channel fields and can simply be combined.
        // alphaFill is non-zero only when the source has no alpha, in which case the alpha record
        // yields 0.
        return MoveChannel(p, b.red) | MoveChannel(p, b.green) | MoveChannel(p, b.blue) | MoveChannel(p, b.alpha) | b.alphaFill;
    }

    inline uint32_t GenericGreyPixel(const PixelFormatBlitter& b, uint32_t p)
    {
        // The colour records bring each channel to an 8-bit table index; columns 2, 1 and 0 are
        // red, green and blue. White in 5-6-5 arrives as 248, 252 and 248 and gives 74 + 147 + 28
        // = 249.
        const uint32_t grey = Weights(MoveChannel(p, b.red))[2] + Weights(MoveChannel(p, b.green))[1] + Weights(MoveChannel(p, b.blue))[0];
        return MoveChannel(grey, b.luminance) | MoveChannel(p, b.alpha) | b.alphaFill;
    }

    // Grey and Scale are template flags, so the choice is settled per instance and not tested for
    // each pixel.
    template<int SB, int DB, bool Grey, bool Scale>
    void GenericRow(const PixelFormatBlitter& b, const BlitRow& row)
    {
        const int count = row.count;
        const uint8_t* source = row.source;
        const uint32_t step = row.xStep;
        uint8_t* dst = row.destination;
        uint32_t x = row.xStart;
        for (int i = 0; i < count; ++i, dst += DB)
        {
            // The unscaled form steps by index and ignores x; the scaled form relies on the
            // caller's start and step to stay in the row.
            const uint8_t* src = Scale ? source + (x >> 16) * SB : source + i * SB;
            const uint32_t p = LoadPixel<SB>(src);
            StorePixel<DB>(dst, Grey ? GenericGreyPixel(b, p) : GenericPixel(b, p));
            x += step;
        }
    }

    // entries is indexed by destination bytes minus one.
    template<int SB, bool Grey, bool Scale>
    struct GenericTableRow
    {
        static constexpr PixelRowConverter entries[4] = { &GenericRow<SB, 1, Grey, Scale>, &GenericRow<SB, 2, Grey, Scale>,
                                                          &GenericRow<SB, 3, Grey, Scale>, &GenericRow<SB, 4, Grey, Scale> };
    };

    template<bool Grey, bool Scale>
    PixelRowConverter GenericConverter(int sourceBytes, int destinationBytes)
    {
        // Sizes outside 1 to 4 bytes have no converter. Returning null here also protects the
        // table index below, and the blit takes null as nothing to do.
        if (sourceBytes < 1 || sourceBytes > 4 || destinationBytes < 1 || destinationBytes > 4)
            return nullptr;
        switch (sourceBytes)
        {
            case 1: return GenericTableRow<1, Grey, Scale>::entries[destinationBytes - 1];
            case 2: return GenericTableRow<2, Grey, Scale>::entries[destinationBytes - 1];
            case 3: return GenericTableRow<3, Grey, Scale>::entries[destinationBytes - 1];
            default: return GenericTableRow<4, Grey, Scale>::entries[destinationBytes - 1];
        }
    }

    // ---- same-format nearest copy ----

    template<int B>
    void CopyScaleRow(const PixelFormatBlitter&, const BlitRow& row)
    {
        // Both sides have the same format, so whole pixels are copied without decoding any
        // channel.
        uint8_t* dst = row.destination;
        uint32_t x = row.xStart;
        for (int i = 0; i < row.count; ++i, dst += B, x += row.xStep)
            std::memcpy(dst, row.source + (x >> 16) * B, B);
    }

    // ---- bilinear filters ----

    // Source x, fraction and right neighbour of destination pixel i; the neighbour stays in the row.
    inline void SampleX(const BlitRow& row, int i, int& x0, int& x1, uint32_t& fx)
    {
        // Computed from i, not accumulated, in 16.16 fixed point.
        const uint32_t x = row.xStart + (uint32_t)i * row.xStep;
        x0 = (int)(x >> 16);
        fx = x & 0xFFFF;
        // At or past the last column the position is pinned there with fraction 0, so the right
        // neighbour carries no weight. In a row one pixel wide both x0 and x1 are 0.
        if (x0 >= row.sourceWidth - 1)
        {
            x0 = row.sourceWidth - 1;
            fx = 0;
        }
        x1 = x0 + 1 < row.sourceWidth ? x0 + 1 : x0;
    }

    // The weights n - f and f add up to n, so with f <= n the result lies between a and b, rounded
    // down. Lerp(10, 20, 8, 32) is (240 + 160) / 32 = 12. With 8-bit values and n = 65536 the sum
    // stays below 2^24 and fits 32 bits.
    inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f, uint32_t n) { return (a * (n - f) + b * f) / n; }

    // N and FShift belong together: the 16-bit fraction shifted by FShift must range from 0 to N -
    // 1, so N is 2^(16 - FShift). With FShift = 11 and N = 32, a fraction of 0x8000 becomes 16,
    // exactly half.
    template<int B, int N, int FShift>
    void DedicatedFilterRow(const PixelFormatBlitter& blitter, const BlitRow& row)
    {
        const PixelFormat& f = blitter.sourceFormat;
        const uint32_t masks[4] = { f.RedMask(), f.GreenMask(), f.BlueMask(), f.AlphaMask() };
        // 1-5-5-5 alpha is taken from the upper-left pixel.
        const bool copyAlpha = masks[3] == 0x8000 && B == 2;
        const uint32_t g = row.yFraction >> FShift;
        uint8_t* dst = row.destination;
        for (int i = 0; i < row.count; ++i, dst += B)
        {
            int x0, x1;
            uint32_t fx;
            SampleX(row, i, x0, x1, fx);
            const uint32_t fh = fx >> FShift;
            const uint32_t p00 = LoadPixel<B>(row.source + x0 * B), p10 = LoadPixel<B>(row.source + x1 * B);
            const uint32_t p01 = LoadPixel<B>(row.nextSource + x0 * B), p11 = LoadPixel<B>(row.nextSource + x1 * B);
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c)
            {
                const uint32_t m = masks[c];
                if (m == 0)
                    continue;
                // Blending a single bit would round down to 0 as soon as one weighted neighbour is
                // 0; copying keeps the bit of p00.
                if (c == 3 && copyAlpha)
                {
                    out |= p00 & m;
                    continue;
                }
                const int low = LowBit(m);
                // Channels are moved down to bit 0 before blending, so the products stay small
                // even for alpha at the top of the pixel. The two rows are blended across first,
                // then with each other: red 31 beside 0 at half way gives 31 * 16 / 32 = 15.
                const uint32_t top = Lerp((p00 & m) >> low, (p10 & m) >> low, fh, N);
                const uint32_t bottom = Lerp((p01 & m) >> low, (p11 & m) >> low, fh, N);
                out |= (Lerp(top, bottom, g, N) << low) & m;
            }
            StorePixel<B>(dst, out);
        }
    }

    template<int B, bool Grey>
    void GenericFilterRow(const PixelFormatBlitter& b, const BlitRow& row)
    {
        const PixelBlitChannel* channels[4] = { &b.red, &b.green, &b.blue, &b.alpha };
        // A single-channel format holds its value in the blue mask, which setup places in the
        // luminance record. That record takes slot 0, slots 1 and 2 are skipped, and alpha keeps
        // slot 3.
        if (Grey)
            channels[0] = &b.luminance;
        const int channelCount = 4;
        uint8_t* dst = row.destination;
        for (int i = 0; i < row.count; ++i, dst += B)
        {
            int x0, x1;
            uint32_t fx;
            SampleX(row, i, x0, x1, fx);
            const uint32_t p00 = LoadPixel<B>(row.source + x0 * B), p10 = LoadPixel<B>(row.source + x1 * B);
            const uint32_t p01 = LoadPixel<B>(row.nextSource + x0 * B), p11 = LoadPixel<B>(row.nextSource + x1 * B);
            uint32_t out = 0;
            for (int c = 0; c < channelCount; ++c)
            {
                const PixelBlitChannel& ch = *channels[c];
                if (ch.mask == 0 || (Grey && (c == 1 || c == 2)))
                    continue;
                // Brings the channel into an 8-bit window, so one blend works for any mask
                // position. Lower bits may still belong to the neighbouring channel.
                auto window = [&ch](uint32_t p) { return ShiftLeft(ShiftRight(p, ch.right), ch.left) & 0xFF; };
                const uint32_t top = Lerp(window(p00), window(p10), fx, 65536);
                const uint32_t bottom = Lerp(window(p01), window(p11), fx, 65536);
                const uint32_t v = Lerp(top, bottom, row.yFraction, 65536);
                // The same shifts in reverse order and direction put the window back, and the mask
                // removes what is not this channel. For 0x1F, 31 was read as 248 and returns
                // through >> 3 as 31.
                out |= ShiftLeft(ShiftRight(v, ch.left), ch.right) & ch.mask;
            }
            StorePixel<B>(dst, out);
        }
    }

    // One byte count is enough because filtering reads and writes the same format. Other sizes
    // yield null.
    PixelRowConverter GenericFilter(int bytes, bool grey)
    {
        switch (bytes)
        {
            case 1: return grey ? &GenericFilterRow<1, true> : &GenericFilterRow<1, false>;
            case 2: return grey ? &GenericFilterRow<2, true> : &GenericFilterRow<2, false>;
            case 3: return grey ? &GenericFilterRow<3, true> : &GenericFilterRow<3, false>;
            case 4: return grey ? &GenericFilterRow<4, true> : &GenericFilterRow<4, false>;
            default: return nullptr;
        }
    }

    // Concurrent first callers wait until the table is complete; later calls only check the flag.
    void PrepareStandardFormats() { std::call_once(gStandardOnce, BuildStandardFormats); }

    // Equality covers the flags as well as the masks, so the same masks with another flag set do
    // not match.
    bool IsBytesRGBA(const PixelFormat& format)
    {
        static const PixelFormat bytesRGBA = [] {
            const StdLayout& l = kStd[kLayoutBytesRGBA];
            PixelFormat f;
            InitPixelFormat(f, 8 * l.bytes, l.r, l.g, l.b, l.a, kPixelFormatInteger);
            return f;
        }();
        return PixelFormatEquals(format, bytesRGBA);
    }

    // The colour of a fill in the buffer's format (the colour is 8-8-8-8).
    uint32_t ConvertFillColor(const PixelFormat& f, uint32_t color)
    {
        const PixelFormat& argb = GetStandardPixelFormat(kPixelFormat8888);
        uint32_t out = 0;
        if (f.HasFlag(kPixelFormatSingleChannel))
        {
            // Needs the weights table already built. Weights uses only the low byte, so each shift
            // picks out one channel of the colour.
            const uint32_t grey = Weights(color >> 16)[2] + Weights(color >> 8)[1] + Weights(color)[0];
            out |= MoveChannel(grey, AlignChannel(0xFF, f.BlueMask()));
        }
        else
        {
            out |= MoveChannel(color, AlignChannel(argb.RedMask(), f.RedMask()));
            out |= MoveChannel(color, AlignChannel(argb.GreenMask(), f.GreenMask()));
            out |= MoveChannel(color, AlignChannel(argb.BlueMask(), f.BlueMask()));
        }
        // Alignment is by top bits as in the generic converter, so narrow fields truncate:
        // 0x80FF8000 becomes 0x8F80 in 4-4-4-4.
        out |= MoveChannel(color, AlignChannel(argb.AlphaMask(), f.AlphaMask()));
        return out;
    }

    template<int B>
    void FillRows(const PixelBuffer& buffer, uint32_t value, uint32_t writeMask)
    {
        for (int y = 0; y < buffer.height; ++y)
        {
            // Widening y before the multiplication keeps the offset of large images from
            // overflowing int.
            uint8_t* p = buffer.data + (intptr_t)y * buffer.pitch;
            // Bits outside writeMask are read back and kept, including bits that belong to no
            // channel.
            for (int x = 0; x < buffer.width; ++x, p += B)
                StorePixel<B>(p, (value & writeMask) | (LoadPixel<B>(p) & ~writeMask));
        }
    }
} // namespace

int AnalyzeChannelMask(uint32_t mask, uint8_t& width, uint8_t& topBit)
{
    if (mask == 0)
    {
        // An empty mask has width 0 and a top bit of 255, the 8-bit form of the returned -1.
        width = 0;
        topBit = 255;
        return -1;
    }
    // Narrow down byte, nibble, pair, bit.
    int top = 0;
    uint32_t m = mask;
    if (m & 0xFFFF0000u)
    {
        top += 16;
        m >>= 16;
    }
    if (m & 0xFF00)
    {
        top += 8;
        m >>= 8;
    }
    if (m & 0xF0)
    {
        top += 4;
        m >>= 4;
    }
    if (m & 0xC)
    {
        top += 2;
        m >>= 2;
    }
    if (m & 0x2)
        top += 1;
    // For 0x07E0 the search adds 8 and then 2, so top = 10; the lowest bit is 5 and the width is
    // 6. Gaps inside a mask count towards the width.
    width = (uint8_t)(top - LowBit(mask) + 1);
    topBit = (uint8_t)top;
    return top;
}

void InitPixelFormat(PixelFormat& format, int bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t flags)
{
    // The bit count is masked so that it cannot spill into the flags sharing this word.
    format.words[0] = ((uint32_t)bitsPerPixel & kPixelFormatBitsMask) | flags | kPixelFormatInitialized;
    format.words[1] = red;
    format.words[2] = green;
    format.words[3] = blue;
    format.words[4] = alpha;
    uint8_t widths[4], tops[4];
    // Widths and top bits are packed in the order blue, green, red, alpha, unlike the masks above,
    // which start with red.
    AnalyzeChannelMask(blue, widths[0], tops[0]);
    AnalyzeChannelMask(green, widths[1], tops[1]);
    AnalyzeChannelMask(red, widths[2], tops[2]);
    AnalyzeChannelMask(alpha, widths[3], tops[3]);
    // The alpha byte is cast before its shift because a value such as the 255 stored below for an
    // absent channel would not fit a signed int at bit 24. For 5-6-5 the two words are 0x00050605
    // and 0xFF0F0A04.
    format.words[5] = widths[0] | (widths[1] << 8) | (widths[2] << 16) | ((uint32_t)widths[3] << 24);
    format.words[6] = tops[0] | (tops[1] << 8) | (tops[2] << 16) | ((uint32_t)tops[3] << 24);
}

bool PixelFormatEquals(const PixelFormat& a, const PixelFormat& b)
{
    // The first five words hold size, flags and masks. The two behind them are derived from the
    // masks and would add nothing.
    return std::memcmp(a.words, b.words, 5 * sizeof(uint32_t)) == 0;
}

void InitPixelBuffer(PixelBuffer& buffer, int width, int height, int pitch, const PixelFormat& format, void* data)
{
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = pitch;
    buffer.format = format;
    // Only the pointer is stored, so the pixels must outlive the use of this buffer.
    buffer.data = (uint8_t*)data;
}

const PixelFormat& GetStandardPixelFormat(int index)
{
    // The index is not checked and must lie in 0 to kStandardPixelFormatCount - 1; the -1 of
    // FindStandardPixelFormat must not be passed on.
    PrepareStandardFormats();
    return gStandardFormats[index];
}

int FindStandardPixelFormat(const PixelFormat& format)
{
    PrepareStandardFormats();
    for (int i = 0; i < kStandardPixelFormatCount; ++i)
    {
        if (PixelFormatEquals(format, gStandardFormats[i]))
            return i;
    }
    // No exact match; setup then falls back to converters driven by the channel records.
    return -1;
}

const uint8_t (*GetLuminanceWeights())[4]
{
    // Also called just for this effect, by the blit and the fill, before code that uses Weights.
    std::call_once(gLuminanceOnce, BuildLuminanceWeights);
    return gLuminanceWeights;
}

void SetupPixelFormatBlitter(PixelFormatBlitter& b, const PixelFormat& destination, const PixelFormat& source, int plan)
{
    PrepareStandardFormats();
    // Clearing everything gives unused channel records mask 0, so they contribute nothing to a
    // pixel.
    std::memset(&b, 0, sizeof(b));
    b.destinationFormat = destination;
    b.sourceFormat = source;
    b.plan = plan;
    b.rowConverter = nullptr;
    const int sourceBytes = source.BytesPerPixel(), destinationBytes = destination.BytesPerPixel();
    // LoadPixel and StorePixel work on at most 32 bits. The converter stays null, which tells the
    // caller that no row function exists.
    if (source.BitsPerPixel() > 32 || destination.BitsPerPixel() > 32)
        return;
    const bool sourceSingle = source.HasFlag(kPixelFormatSingleChannel);
    const bool destinationSingle = destination.HasFlag(kPixelFormatSingleChannel);

    // Tested before conversion, and only the source format is used from here on. The filter flag
    // must therefore come with equal formats, as BlitPixelBuffer arranges.
    if (plan & kBlitPlanFilter)
    {
        const PixelFormat& f = source;
        b.red = WindowChannel(sourceSingle ? 0 : f.RedMask());
        b.green = WindowChannel(sourceSingle ? 0 : f.GreenMask());
        b.blue = WindowChannel(sourceSingle ? 0 : f.BlueMask());
        b.alpha = WindowChannel(f.AlphaMask());
        b.luminance = WindowChannel(sourceSingle ? f.BlueMask() : 0);
        // The listed formats read their masks from sourceFormat and blend with coarser fractions;
        // the rest use the windows prepared above.
        switch (FindStandardPixelFormat(f))
        {
            case kPixelFormat565: b.rowConverter = &DedicatedFilterRow<2, 32, 11>; break;
            case kPixelFormat888: b.rowConverter = &DedicatedFilterRow<3, 256, 8>; break;
            case kPixelFormat1555: b.rowConverter = &DedicatedFilterRow<2, 32, 11>; break;
            case kPixelFormat4444: b.rowConverter = &DedicatedFilterRow<2, 16, 12>; break;
            case kPixelFormat8888: b.rowConverter = &DedicatedFilterRow<4, 256, 8>; break;
            default: b.rowConverter = GenericFilter(sourceBytes, sourceSingle); break;
        }
        return;
    }
    // An exact comparison: with the convert flag also set, scaling is done by the converters
    // further down.
    if (plan == kBlitPlanScale)
    {
        switch (sourceBytes)
        {
            case 1: b.rowConverter = &CopyScaleRow<1>; break;
            case 2: b.rowConverter = &CopyScaleRow<2>; break;
            case 3: b.rowConverter = &CopyScaleRow<3>; break;
            case 4: b.rowConverter = &CopyScaleRow<4>; break;
            default: break;
        }
        return;
    }
    if ((plan & kBlitPlanConvert) == 0)
        return;

    // Generic channel records (also the alpha fill); the dedicated converters ignore them.
    const uint32_t sourceRed = sourceSingle ? source.BlueMask() : source.RedMask();
    // A single-channel source feeds its one value to all three colours: 0x80 in an 8-bit mask
    // without alpha becomes 0xFF808080 in 8-8-8-8.
    const uint32_t sourceGreen = sourceSingle ? source.BlueMask() : source.GreenMask();
    const uint32_t sourceBlue = source.BlueMask();
    if (destinationSingle)
    {
        // For a grey destination the channels first become 8-bit table indices; the luminance
        // record then moves the weighted sum into the destination's field.
        b.red = AlignChannel(sourceRed, 0xFF);
        b.green = AlignChannel(sourceGreen, 0xFF);
        b.blue = AlignChannel(sourceBlue, 0xFF);
        b.luminance = AlignChannel(0xFF, destination.BlueMask());
    }
    else
    {
        b.red = AlignChannel(sourceRed, destination.RedMask());
        b.green = AlignChannel(sourceGreen, destination.GreenMask());
        b.blue = AlignChannel(sourceBlue, destination.BlueMask());
    }
    b.alpha = AlignChannel(source.AlphaMask(), destination.AlphaMask());
    // A destination alpha with no source counterpart is set to all ones, making the pixels opaque.
    b.alphaFill = source.AlphaMask() == 0 ? destination.AlphaMask() : 0;

    const bool scale = (plan & kBlitPlanScale) != 0;
    const int s = FindStandardPixelFormat(source), d = FindStandardPixelFormat(destination);
    // The condition s != d keeps the null diagonal of the tables out of reach.
    if (s >= 0 && d >= 0 && s != d)
        b.rowConverter = scale ? kDedicatedScale[s][d] : kDedicated[s][d];
    else if (s < 0 && d >= 0 && !scale && IsBytesRGBA(source))
        b.rowConverter = kDedicatedFromBytesRGBA[d];
    else if (destinationSingle)
        b.rowConverter = scale ? GenericConverter<true, true>(sourceBytes, destinationBytes) : GenericConverter<true, false>(sourceBytes, destinationBytes);
    else
        b.rowConverter = scale ? GenericConverter<false, true>(sourceBytes, destinationBytes) : GenericConverter<false, false>(sourceBytes, destinationBytes);
}

void BlitPixelBuffer(const PixelBuffer& destination, const PixelBuffer& source, int mode)
{
    // The grey converters read the weights without building them, so this has to come before any
    // row is processed.
    GetLuminanceWeights();
    // Besides skipping empty work, this guarantees non-zero divisors for the scaling steps below.
    if (destination.width <= 0 || destination.height <= 0 || destination.data == nullptr || source.width <= 0 || source.height <= 0 ||
        source.data == nullptr)
        return;
    const bool formatsDiffer = !PixelFormatEquals(destination.format, source.format);
    const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
    int plan = formatsDiffer ? kBlitPlanConvert : 0;
    // When sizes differ, mode 2 filters, mode 1 takes the nearest pixel, and any other mode leaves
    // the scale flag off, so only the common top-left area is written.
    if (sizesDiffer)
        plan |= mode == 2 ? (kBlitPlanScale | kBlitPlanFilter) : mode == 1 ? kBlitPlanScale
                                                                           : 0;

    const int rows = destination.height < source.height ? destination.height : source.height;
    const int columns = destination.width < source.width ? destination.width : source.width;
    if (plan == 0)
    {
        // Equal formats are copied as raw bytes, so this path also serves float formats, which are
        // refused only further down. Padding after the copied columns is left alone.
        const size_t bytes = (size_t)columns * destination.format.BytesPerPixel();
        for (int y = 0; y < rows; ++y)
            std::memmove(destination.data + (intptr_t)y * destination.pitch, source.data + (intptr_t)y * source.pitch, bytes);
        return;
    }
    if (!destination.format.HasFlag(kPixelFormatInteger) || !source.format.HasFlag(kPixelFormatInteger))
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    PixelFormatBlitter blitter;
    // The filter works within one format. If the formats differ its flag is dropped, and mode 2
    // then converts with nearest-pixel scaling.
    SetupPixelFormatBlitter(blitter, destination.format, source.format, formatsDiffer ? (plan & ~kBlitPlanFilter) : plan);
    if (blitter.rowConverter == nullptr)
        return;

    BlitRow row;
    std::memset(&row, 0, sizeof(row));
    row.sourceWidth = source.width;
    // The plan is read from the blitter, not the local variable, because the filter flag may have
    // been removed.
    if ((blitter.plan & kBlitPlanScale) == 0)
    {
        row.count = columns;
        // A step of one whole source pixel in 16.16 fixed point; xStart is 0 from the memset.
        row.xStep = 0x10000;
        for (int y = 0; y < rows; ++y)
        {
            row.destination = destination.data + (intptr_t)y * destination.pitch;
            row.source = source.data + (intptr_t)y * source.pitch;
            row.nextSource = row.source;
            blitter.rowConverter(blitter, row);
        }
        return;
    }

    const int W = source.width, H = source.height, w = destination.width, h = destination.height;
    uint32_t yStart, yStep;
    if ((blitter.plan & kBlitPlanFilter) == 0)
    {
        // Samples lie at the centres of equal source intervals. From 4 to 2 pixels the step is
        // 0x20000 and the start 0x10000, so columns 1 and 3 are taken; from 2 to 4 the columns are
        // 0, 0, 1, 1. The last position is below w * xStep, which never exceeds W << 16, so the
        // row converters need no clamp.
        row.xStep = (uint32_t)(((int64_t)W << 16) / w);
        row.xStart = row.xStep / 2;
        yStep = (uint32_t)(((int64_t)H << 16) / h);
        yStart = yStep / 2;
    }
    else
    {
        auto axis = [](int from, int to, uint32_t& start, uint32_t& step) {
            if (to < from)
            {
                step = (uint32_t)(((int64_t)from << 16) / to);
                // When shrinking, pixel centres are lined up. From 4 to 2 the step is 0x20000 and
                // the start 0x8000, so positions 0.5 and 2.5 blend pixels 0 with 1 and 2 with 3.
                start = step / 2 - 0x8000;
            }
            else
            {
                // Otherwise the first and last pixels of both sides are lined up. From 2 to 4 the
                // step is 0x5555, giving about 0, 1/3, 2/3 and 1; equal sizes give a step of
                // exactly one pixel. The special case for 1 avoids dividing by zero.
                step = (uint32_t)((((int64_t)from << 16) - 0x10000) / (to == 1 ? 1 : to - 1));
                start = 0;
            }
        };
        axis(W, w, row.xStart, row.xStep);
        axis(H, h, yStart, yStep);
    }
    row.count = w;
    for (int r = 0; r < h; ++r)
    {
        const uint32_t y = yStart + (uint32_t)r * yStep;
        int sourceRow = (int)(y >> 16);
        if (sourceRow > H - 1)
            sourceRow = H - 1;
        row.source = source.data + (intptr_t)sourceRow * source.pitch;
        // The last row has no successor, so it serves as its own neighbour with fraction 0 and
        // nothing below the image is read.
        row.nextSource = sourceRow + 1 < H ? row.source + source.pitch : row.source;
        row.yFraction = sourceRow + 1 < H ? (y & 0xFFFF) : 0;
        row.destination = destination.data + (intptr_t)r * destination.pitch;
        blitter.rowConverter(blitter, row);
    }
}

void FlipPixelBufferVertically(const PixelBuffer& buffer)
{
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0)
        return;
    const PixelFormat& f = buffer.format;
    const int bytes = f.BytesPerPixel();
    if (!f.HasFlag(kPixelFormatHalfFloat) && !f.HasFlag(kPixelFormatFloat))
    {
        // Integer pixels of 1 to 4 bytes; anything else is left as it is.
        if (!f.HasFlag(kPixelFormatInteger) || bytes < 1 || bytes > 4)
            return;
    }
    // Only the pixel bytes are exchanged; padding up to the pitch stays in its row.
    const size_t rowBytes = (size_t)buffer.width * bytes;
    uint8_t* upper = buffer.data;
    uint8_t* lower = buffer.data + (intptr_t)(buffer.height - 1) * buffer.pitch;
    // The pointers move towards each other, so the pitch must be positive. With 5 rows, 0 and 4
    // are swapped, then 1 and 3, and row 2 stays.
    while (upper < lower)
    {
        for (size_t i = 0; i < rowBytes; ++i)
        {
            const uint8_t t = upper[i];
            upper[i] = lower[i];
            lower[i] = t;
        }
        upper += buffer.pitch;
        lower -= buffer.pitch;
    }
}

void FillPixelBuffer(const PixelBuffer& buffer, uint32_t color, uint32_t writeFlags)
{
    if (!buffer.format.HasFlag(kPixelFormatInteger))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    // Has to precede ConvertFillColor, which reads the weights for single-channel formats.
    GetLuminanceWeights();
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0)
        return;
    const PixelFormat& f = buffer.format;
    uint32_t writeMask = 0;
    // Bit 0 of writeFlags enables the colour channels and bit 1 enables alpha. With neither set
    // the mask is 0 and each pixel is written back unchanged.
    if (writeFlags & 1)
        writeMask |= f.HasFlag(kPixelFormatSingleChannel) ? f.BlueMask() : (f.RedMask() | f.GreenMask() | f.BlueMask());
    if (writeFlags & 2)
        writeMask |= f.AlphaMask();
    const uint32_t value = ConvertFillColor(f, color);
    switch (f.BytesPerPixel())
    {
        case 1: FillRows<1>(buffer, value, writeMask); break;
        case 2: FillRows<2>(buffer, value, writeMask); break;
        case 3: FillRows<3>(buffer, value, writeMask); break;
        case 4: FillRows<4>(buffer, value, writeMask); break;
        default: break;
    }
}

bool IntersectRects(IntRect& result, const IntRect& a, const IntRect& b)
{
    const int left = a.x > b.x ? a.x : b.x;
    const int top = a.y > b.y ? a.y : b.y;
    // Edges are inclusive, so a rectangle of width 0 ends one before it starts and fails the test
    // below, as do rectangles that merely touch.
    const int aRight = a.x + a.width - 1, bRight = b.x + b.width - 1;
    const int aBottom = a.y + a.height - 1, bBottom = b.y + b.height - 1;
    const int right = aRight < bRight ? aRight : bRight;
    const int bottom = aBottom < bBottom ? aBottom : bBottom;
    if (right < left || bottom < top)
        return false;
    // Written only on success, and after all reads, so result may be the same object as a or b.
    result.x = left;
    result.y = top;
    result.width = right - left + 1;
    result.height = bottom - top + 1;
    return true;
}

void PastePixelBuffer(const PixelBuffer& destination, int x, int y, const PixelBuffer& source)
{
    IntRect overlap;
    // The destination in its own coordinates; the source is placed at x, y, which may be negative.
    const IntRect target = { 0, 0, destination.width, destination.height };
    const IntRect placed = { x, y, source.width, source.height };
    if (!IntersectRects(overlap, target, placed))
        return;
    PixelBuffer from, to;
    // Builds a view of the visible part that shares the pixels and keeps the full pitch, so rows
    // still advance correctly. With x = -3, a source 10 wide and a destination 5 wide, the overlap
    // starts at 0 and the view at source column 3. Null data is passed on, and the blit returns on
    // it.
    InitPixelBuffer(from, overlap.width, overlap.height, source.pitch, source.format,
                    source.data == nullptr ? nullptr
                                           : source.data + (intptr_t)(overlap.y - y) * source.pitch +
                            (intptr_t)(overlap.x - x) * source.format.BytesPerPixel());
    InitPixelBuffer(to, overlap.width, overlap.height, destination.pitch, destination.format,
                    destination.data == nullptr ? nullptr
                                                : destination.data + (intptr_t)overlap.y * destination.pitch +
                            (intptr_t)overlap.x * destination.format.BytesPerPixel());
    // Both views have the size of the overlap, so this only copies or converts and never scales.
    BlitPixelBuffer(to, from, 0);
}
