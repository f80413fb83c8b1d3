/*
 * Turns PNG and JPEG bytes held in memory into pixels in a destination chosen by the caller. The
 * signature selects the decoder, which reads the header, asks a callback for a view of the final
 * size and then fills that view from its last row upwards, because files store the top row first.
 * Both libraries report fatal errors by a long jump back into the decoder, where their state is
 * released and false is returned. Input is read through small source objects that point into the
 * caller's bytes, so those must stay valid for the whole call.
 */
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // --- JPEG ---

    // The libraries' messages go to the engine's log, one line each, never to the console
    // streams: the error that stops a decode, and a JPEG's first warning.
    struct ImageDecodingJPGError
    {
        // Must stay the first member: the error handler gets a pointer to this manager and casts
        // it back to the whole struct to reach the jump buffer.
        jpeg_error_mgr manager;
        jmp_buf recovery;
    };

    void ImageDecodingLogLibraryMessage(const char* message)
    {
        if (message != nullptr && message[0] != '\0')
            WarningString(message);
    }

    // The library does not expect this handler to return, so it ends in a jump to the setjmp in
    // DecodeJPGImage. The message is formatted first, while the decoder state it describes still
    // exists.
    void ImageDecodingJPGErrorExit(j_common_ptr info)
    {
        char message[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, message);
        ImageDecodingLogLibraryMessage(message);
        std::longjmp(reinterpret_cast<ImageDecodingJPGError*>(info->err)->recovery, 1);
    }

    // Warnings (level -1) as the library's own routine shows them: the first of a decode only;
    // trace messages not at all.
    void ImageDecodingJPGEmit(j_common_ptr info, int level)
    {
        if (level >= 0)
            return;
        if (info->err->num_warnings++ == 0)
        {
            char message[JMSG_LENGTH_MAX];
            (*info->err->format_message)(info, message);
            ImageDecodingLogLibraryMessage(message);
        }
    }

    struct ImageDecodingJPGSource
    {
        // First for the same reason as in the error struct: info->src is cast back to this type to
        // reach fakeEnd.
        jpeg_source_mgr manager;
        JOCTET fakeEnd[2];
    };

    // Serves as both the start and the end callback, as the input pointers are set up beforehand
    // and nothing needs closing.
    void ImageDecodingJPGNothing(j_decompress_ptr) {}

    // Only called once the data is used up: the image is completed with an end marker.
    boolean ImageDecodingJPGFill(j_decompress_ptr info)
    {
        ImageDecodingJPGSource* source = reinterpret_cast<ImageDecodingJPGSource*>(info->src);
        WARNMS(info, JWRN_JPEG_EOF);
        source->fakeEnd[0] = (JOCTET)0xFF;
        source->fakeEnd[1] = (JOCTET)JPEG_EOI;
        source->manager.next_input_byte = source->fakeEnd;
        source->manager.bytes_in_buffer = 2;
        // TRUE tells the library that input is ready. FALSE would mean that it should suspend and
        // wait for more, which a memory source can never supply.
        return TRUE;
    }

    // Skips may run past the end of the data. With 10 bytes left, a skip of 12 uses up the 10,
    // refills with the two marker bytes and steps over both.
    void ImageDecodingJPGSkip(j_decompress_ptr info, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* source = info->src;
        while (count > (long)source->bytes_in_buffer)
        {
            count -= (long)source->bytes_in_buffer;
            (*source->fill_input_buffer)(info);
        }
        source->next_input_byte += (size_t)count;
        source->bytes_in_buffer -= (size_t)count;
    }

    void JpegMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size)
    {
        // Allocated from the library's permanent pool, so jpeg_destroy_decompress frees it on the
        // failing paths as well as on success.
        ImageDecodingJPGSource* source = static_cast<ImageDecodingJPGSource*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(ImageDecodingJPGSource)));
        source->manager.init_source = &ImageDecodingJPGNothing;
        source->manager.fill_input_buffer = &ImageDecodingJPGFill;
        source->manager.skip_input_data = &ImageDecodingJPGSkip;
        source->manager.resync_to_restart = &jpeg_resync_to_restart;
        source->manager.term_source = &ImageDecodingJPGNothing;
        source->manager.next_input_byte = data;
        // Null data counts as empty, which sends the first read to the fill callback instead of
        // through a null pointer.
        source->manager.bytes_in_buffer = data != nullptr ? size : 0;
        info->src = &source->manager;
    }

    // --- PNG ---

    struct ImageDecodingPNGReader
    {
        const uint8_t* next;
        size_t remaining;
    };

    // A short read is a decode error: the library would otherwise decode stale bytes.
    void ImageDecodingPNGRead(png_structp png, png_bytep out, png_size_t length)
    {
        ImageDecodingPNGReader* reader = static_cast<ImageDecodingPNGReader*>(png_get_io_ptr(png));
        if (length > reader->remaining)
        {
            reader->remaining = 0;
            // png_error does not return, so the copy below never runs with too few bytes left.
            png_error(png, "Read Error");
        }
        std::memcpy(out, reader->next, length);
        reader->next += length;
        reader->remaining -= length;
    }

    void ImageDecodingPNGWarning(png_structp, png_const_charp) {}

    [[noreturn]] void ImageDecodingPNGError(png_structp png, png_const_charp message)
    {
        ImageDecodingLogLibraryMessage(message);
        // Lands at the setjmp in DecodePNGImage. libpng requires its error handler not to return.
        png_longjmp(png, 1);
    }

    const uint8_t kImageDecodingPNGSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

    // Keeps the height positive when it is cast to int for the destination callback.
    const png_uint_32 kImageDecodingMaxPNGRows = 0x3FFFFFFF;

    bool ImageDecoderIntoBuffer(void* context, int width, int height, int format, PixelImage& view)
    {
        // A size claimed by the file header is refused before anything that large is allocated.
        if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kDecodeImageMaxPixels)
            return false;
        PixelImageBuffer& buffer = *static_cast<PixelImageBuffer*>(context);
        buffer.Reformat(width, height, format, true);
        view = buffer;
        return buffer.IsValid();
    }
}

bool DecodeJPGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context)
{
    jpeg_decompress_struct info;
    ImageDecodingJPGError error;
    info.err = jpeg_std_error(&error.manager);
    // The library's default error_exit ends the process; this one turns a bad file into a false
    // return.
    error.manager.error_exit = &ImageDecodingJPGErrorExit;
    error.manager.emit_message = &ImageDecodingJPGEmit;
    if (setjmp(error.recovery))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    JpegMemorySource(&info, data, size);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);

    const int components = info.output_components;
    const uint64_t stride = (uint64_t)info.output_width * (uint64_t)components;
    PixelImage view;
    // The layout is checked before the destination is asked, so a refused file does not resize the
    // caller's buffer. One component is greyscale and three are RGB; four, as CMYK files give, are
    // refused.
    if ((components != 1 && components != 3) || stride > 0x7FFFFFFF ||
        !destination(context, (int)info.output_width, (int)info.output_height, kTexFormatRGB24, view))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Room for one row, owned by the image pool and released by the library.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, (JDIMENSION)stride, 1);
    const int height = (int)info.output_height, width = (int)info.output_width;
    while (info.output_scanline < info.output_height)
    {
        const int line = (int)info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            break;
        // In an image 4 rows high, scanline 0 goes to row 3 and scanline 3 to row 0.
        uint8_t* to = view.GetData() + (size_t)(height - 1 - line) * view.GetRowBytes();
        const JSAMPLE* from = row[0];
        // This library delivers R, G, B in that order.
        if (components == 3)
            std::memcpy(to, from, (size_t)width * 3);
        else
        {
            for (int x = 0; x < width; ++x)
                to[x * 3] = to[x * 3 + 1] = to[x * 3 + 2] = from[x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodePNGImage(const uint8_t* data, size_t size, DecodedImageDestination destination, void* context)
{
    if (data == nullptr || size < 8 || png_sig_cmp(const_cast<png_bytep>(data), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &ImageDecodingPNGError, &ImageDecodingPNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ImageDecodingPNGReader reader = { data, size };
    // Set before the jump point and freed on both ways out; no owning C++ object lives here.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)))
    {
        if (rows != nullptr)
            DUROZ_FREE(kMemTempAlloc, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &ImageDecodingPNGRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    // From here to png_read_update_info the transforms bring every PNG kind to 8-bit, four-channel
    // pixels: 16-bit samples are cut to 8, small ones unpacked, palettes and greys expanded to
    // RGB, and tRNS transparency turned into alpha.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Alpha moves to the front where the file has it, and the filler puts 0xFF there where it does
    // not. Either way the bytes are A, R, G, B: an opaque 10, 20, 30 becomes 255, 10, 20, 30.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    SetPNGDisplayGamma(png, info);
    const int passes = png_set_interlace_handling(png);
    // Must follow the transforms: only then does png_get_rowbytes report the size of the converted
    // rows, which the next check relies on.
    png_read_update_info(png, info);

    PixelImage view;
    // A row that is not exactly 4 bytes per pixel would not fit the ARGB32 view, so it is refused
    // before the destination is asked.
    if (height > kImageDecodingMaxPNGRows || png_get_rowbytes(png, info) != (size_t)width * 4 ||
        !destination(context, (int)width, (int)height, kTexFormatARGB32, view))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rows = static_cast<png_bytep*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(png_bytep) * (size_t)height));
    for (png_uint_32 k = 0; k < height; ++k)
        rows[k] = view.GetData() + (size_t)(height - 1 - k) * view.GetRowBytes();
    // An interlaced file takes several passes over the same rows, each adding pixels to what the
    // earlier ones left there, so the row pointers stay the same throughout.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    // Reads the rest of the file after the pixels. An error here still fails the decode, although
    // the destination has already been filled.
    png_read_end(png, nullptr);
    DUROZ_FREE(kMemTempAlloc, rows);
    // Cleared along with the free, so the jump path could not release it a second time.
    rows = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void SetPNGDisplayGamma(png_struct_def* png, png_info_def* info)
{
    double fileGamma = 0.0;
    // A file without a gAMA chunk keeps its values. With 0.45455 the product is about 0.91, far
    // enough from 1 to be corrected; with 0.5 it is exactly 1 and nothing changes.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, kDecodePNGScreenGamma, fileGamma);
}

bool HasPNGSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 8 && std::memcmp(data, kImageDecodingPNGSignature, 8) == 0;
}

bool HasJPEGSignature(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

bool DecodeImage(const uint8_t* data, size_t size, PixelImageBuffer& image)
{
    // Bytes with the PNG signature are decided here: if that decode fails, JPEG is not tried.
    if (HasPNGSignature(data, size))
        return DecodePNGImage(data, size, &ImageDecoderIntoBuffer, &image);
    return HasJPEGSignature(data, size) && DecodeJPGImage(data, size, &ImageDecoderIntoBuffer, &image);
}
