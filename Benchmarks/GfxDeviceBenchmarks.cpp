// The CPU pixel converter against the per-pixel loop one would write for the same conversion:
// a 1024 x 1024 RGBA32 image (red in the first byte) to RGB565 and to ARGB4444, as the texture
// code describes those formats.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "Runtime/GfxDevice/PixelFormat/PixelFormatConversion.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // The dimensions give 1,048,576 pixels, so the source takes 4 MiB and each 16-bit destination
    // 2 MiB.
    enum
    {
        kImageSize = 1024,
        kPixelCount = kImageSize * kImageSize
    };

    // Every byte from a fixed sequence, so that no channel is constant.
    const std::vector<uint8_t>& GetSourceImage()
    {
        // Filled on the first call and not resized afterwards, so pointers taken from data() stay
        // valid for the whole process.
        static std::vector<uint8_t> image;
        if (image.empty())
        {
            image.resize(4 * kPixelCount);
            uint32_t state = 2024;
            for (uint8_t& byte : image)
            {
                // The multiplication wraps modulo 2^32, which is well defined for unsigned values.
                // The byte comes from the top of the state because the low bits of such a sequence
                // repeat after very few steps; the lowest one just alternates.
                state = state * 1664525u + 1013904223u;
                byte = (uint8_t)(state >> 24);
            }
        }
        return image;
    }

    struct To565
    {
        // Low bits are cut off, not rounded, and alpha is dropped. Bytes 255, 128, 64 become 31,
        // 32 and 8, which pack to 0xFC08.
        static uint16_t Convert(const uint8_t* p) { return (uint16_t)(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)); }
    };

    struct To4444
    {
        // Alpha moves from the last byte to the top four bits. Bytes 0x12, 0x34, 0x56, 0x78 give
        // 0x7135.
        static uint16_t Convert(const uint8_t* p) { return (uint16_t)(((p[3] >> 4) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4)); }
    };

    // The source must hold 4 * kPixelCount bytes and the destination kPixelCount values; neither
    // is checked.
    template<class Pixel>
    void ConvertByPixel(const uint8_t* source, uint16_t* destination)
    {
        for (int i = 0; i < kPixelCount; i++)
            destination[i] = Pixel::Convert(source + 4 * i);
    }

    // What both sides must produce.
    template<class Pixel>
    const std::vector<uint16_t>& Expected()
    {
        // Each Pixel type instantiates its own static vector, so the two formats do not share a
        // result.
        static std::vector<uint16_t> expected;
        if (expected.empty())
        {
            expected.resize(kPixelCount);
            ConvertByPixel<Pixel>(GetSourceImage().data(), expected.data());
        }
        return expected;
    }

    // The format passed in must be the layout that Pixel packs, or the comparison after the loop
    // fails.
    template<class Pixel>
    void ConvertWithConverter(benchmark::State& state, int format)
    {
        const std::vector<uint8_t>& source = GetSourceImage();
        std::vector<uint16_t> destination(kPixelCount);
        PixelBuffer from, to;
        // Row strides are in bytes: 4096 for the source, 2048 for the destination. The cast only
        // satisfies the parameter type, as this buffer is the one read from.
        InitPixelBuffer(from, kImageSize, kImageSize, 4 * kImageSize, GetPixelFormatDescriptor(kTexFormatRGBA32), const_cast<uint8_t*>(source.data()));
        InitPixelBuffer(to, kImageSize, kImageSize, 2 * kImageSize, GetPixelFormatDescriptor(format), destination.data());
        for (auto _ : state)
        {
            BlitPixelBuffer(to, from, 0);
            // Forces the written pixels out to memory, so the compiler cannot drop a conversion
            // whose result is read only after the loop.
            benchmark::ClobberMemory();
        }
        if (destination != Expected<Pixel>())
            state.SkipWithError("the converter's pixels differ from the loop's");
        state.SetItemsProcessed(state.iterations() * kPixelCount);
    }

    template<class Pixel>
    void ConvertInLoop(benchmark::State& state)
    {
        const std::vector<uint8_t>& source = GetSourceImage();
        std::vector<uint16_t> destination(kPixelCount);
        for (auto _ : state)
        {
            ConvertByPixel<Pixel>(source.data(), destination.data());
            benchmark::ClobberMemory();
        }
        // Expected runs the same ConvertByPixel, so this confirms that the timed writes reached
        // the destination.
        if (destination != Expected<Pixel>())
            state.SkipWithError("the loop's pixels differ from the expected ones");
        state.SetItemsProcessed(state.iterations() * kPixelCount);
    }

    void ConvertRGB565_PixelConverter(benchmark::State& state) { ConvertWithConverter<To565>(state, kTexFormatRGB565); }
    void ConvertRGB565_PixelLoop(benchmark::State& state) { ConvertInLoop<To565>(state); }
    void ConvertARGB4444_PixelConverter(benchmark::State& state) { ConvertWithConverter<To4444>(state, kTexFormatARGB4444); }
    void ConvertARGB4444_PixelLoop(benchmark::State& state) { ConvertInLoop<To4444>(state); }
}

BENCHMARK(ConvertRGB565_PixelConverter)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConvertRGB565_PixelLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConvertARGB4444_PixelConverter)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConvertARGB4444_PixelLoop)->Unit(benchmark::kMicrosecond);
