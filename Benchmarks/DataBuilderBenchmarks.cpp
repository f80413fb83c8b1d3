// The data builder's decode of a photograph against libjpeg-turbo's own decode of the same file:
// an 18-megapixel JPEG (5184 x 3456, 4:2:0, quality 90) made here by the library's encoder from
// a picture of gradients and grain, read from its file and decoded whole into memory by both.
#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include <jpeglib.h>
#include "Tools/DataBuilder/SourceFile.h"
#include "Tools/DataBuilder/TextureSource.h"

namespace
{
    const int kPhotoWidth = 5184;
    const int kPhotoHeight = 3456;

    // Doubles as the flag that the file exists: it is set only after a complete write, so after a
    // failed one the next call builds the picture again.
    std::string gPhotoPath;

    void RemovePhoto()
    {
        if (!gPhotoPath.empty())
            std::remove(gPhotoPath.c_str());
    }

    // Written once per process, removed at its end; empty when it could not be written.
    const std::string& PhotoFile()
    {
        if (!gPhotoPath.empty())
            return gPhotoPath;
        // Three bytes a pixel, rows packed without padding: 5184 * 3456 * 3 = 53,747,712 bytes.
        std::vector<uint8_t> rgb((size_t)kPhotoWidth * kPhotoHeight * 3);
        uint32_t noise = 12345;
        for (int y = 0; y < kPhotoHeight; y++)
        {
            for (int x = 0; x < kPhotoWidth; x++)
            {
                // A fixed seed and unsigned wraparound give the same grain, and so the same
                // picture, in every run.
                noise = noise * 1664525u + 1013904223u;
                // The top four bits, 0 to 15, become a grain of -8 to 7; the low bits of such a
                // generator repeat too soon to serve.
                const int grain = (int)(noise >> 28) - 8;
                uint8_t* p = &rgb[((size_t)y * kPhotoWidth + x) * 3];
                const int values[3] = { x * 255 / kPhotoWidth + grain, y * 255 / kPhotoHeight + grain, ((x + y) / 7) % 256 + grain };
                // Clamped before the cast: at x = 0 a grain of -8 would otherwise wrap to 248, a
                // bright speck on the dark edge.
                for (int c = 0; c < 3; c++)
                    p[c] = (uint8_t)(values[c] < 0 ? 0 : values[c] > 255 ? 255 : values[c]);
            }
        }
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        // The error handler has to be in place before the create call, which can already report
        // through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        // Starting from a null buffer, the library allocates and grows the output itself; the
        // caller owns it afterwards.
        jpeg_mem_dest(&info, &bytes, &size);
        info.image_width = kPhotoWidth;
        info.image_height = kPhotoHeight;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so that is set first; they also load
        // quantisation tables, so the quality comes after.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW row = &rgb[(size_t)info.next_scanline * kPhotoWidth * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Flushes the last data and settles the final buffer and size, which the write below
        // relies on.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // The process ID keeps benchmark processes running side by side from sharing a file.
        const std::string path = (std::filesystem::temp_directory_path() / ("duroz-bench-photo-" + std::to_string(getpid()) + ".jpg")).string();
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(bytes, 1, size, out) == size;
        if (out != nullptr)
            std::fclose(out);
        free(bytes);
        if (written)
        {
            gPhotoPath = path;
            std::atexit(RemovePhoto);
        }
        return gPhotoPath;
    }

    void DecodePhotoJPEG_Builder(benchmark::State& state)
    {
        // Fetched ahead of the loop, so making the picture is never timed.
        const std::string& path = PhotoFile();
        if (path.empty())
        {
            state.SkipWithError("the photograph could not be written");
            return;
        }
        for (auto _ : state)
        {
            DecodedImage image;
            TextureSource::Decode(path, "photo.jpg", "/objects/0/file", image);
            benchmark::DoNotOptimize(image.pixels.data());
        }
        // Items are pixels, so the rate reads as pixels per second.
        state.SetItemsProcessed(state.iterations() * (int64_t)kPhotoWidth * kPhotoHeight);
    }

    // The file read as the builder reads it, then the library's decoder to RGB, the whole image
    // in one buffer, a few rows a call.
    void DecodePhotoJPEG_Library(benchmark::State& state)
    {
        const std::string& path = PhotoFile();
        if (path.empty())
        {
            state.SkipWithError("the photograph could not be written");
            return;
        }
        for (auto _ : state)
        {
            std::vector<uint8_t> file;
            ReadSourceFile(path, file);
            jpeg_decompress_struct info;
            jpeg_error_mgr error;
            info.err = jpeg_std_error(&error);
            jpeg_create_decompress(&info);
            // The library reads from this memory without copying it, so the vector must live until
            // decoding ends.
            jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
            jpeg_read_header(&info, TRUE);
            jpeg_start_decompress(&info);
            // The output dimensions are valid only once decompression has started; in RGB a row
            // takes 5184 * 3 = 15,552 bytes.
            const size_t rowBytes = (size_t)info.output_width * (size_t)info.output_components;
            // Plain new leaves the bytes unset, which spares the timing a pass of zeroing that a
            // vector would make.
            std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * info.output_height]);
            while (info.output_scanline < info.output_height)
            {
                JSAMPROW rows[16];
                const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
                for (JDIMENSION r = 0; r < count; r++)
                    rows[r] = pixels.get() + rowBytes * (info.output_scanline + r);
                // May deliver fewer rows than asked for; the library advances output_scanline by
                // what it wrote, and the row pointers are rebuilt from that.
                jpeg_read_scanlines(&info, rows, count);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
            benchmark::DoNotOptimize(pixels.get());
        }
        state.SetItemsProcessed(state.iterations() * (int64_t)kPhotoWidth * kPhotoHeight);
    }
}

BENCHMARK(DecodePhotoJPEG_Builder)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePhotoJPEG_Library)->Unit(benchmark::kMillisecond);
