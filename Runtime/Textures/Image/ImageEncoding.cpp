/*
 * Compresses images to PNG or JPEG, appending the result to a caller's byte array, and can save
 * the PNG form to a file. The source is first blitted into a temporary buffer in a layout the
 * library accepts, then its rows are written from last to first, since images are stored bottom
 * row first. Library errors jump back into the row encoder, which frees the library state and
 * returns false; the public function then trims the array to its earlier length. Buffers with
 * destructors belong to the public functions, outside the frames that are jumped into.
 */
#include "Runtime/Textures/Image/ImageEncoding.h"

#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    const size_t kImageEncodingPNGReserve = 4096;
    // The refill, flush and allocation code all use this one size and must agree on it, because
    // the bytes written are worked out from it.
    const size_t kImageEncodingJPGStaging = 65535;

    void ImageEncodingAppend(dynamic_array<uint8_t>& out, const uint8_t* data, size_t length)
    {
        if (length == 0)
            return;
        const size_t start = out.size();
        // Growing may move the array, so the write address is taken afterwards. The input must not
        // point into the same array.
        out.resize_uninitialized(start + length);
        std::memcpy(out.data() + start, data, length);
    }

    void ImageEncodingPNGWrite(png_structp png, png_bytep data, png_size_t length)
    {
        ImageEncodingAppend(*static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png)), data, length);
    }

    void ImageEncodingPNGFlush(png_structp) {}

    // The library's messages go to the console; the error then jumps back to the encoder.
    void ImageEncodingPNGError(png_structp png, png_const_charp message)
    {
        std::fprintf(stderr, "libpng error: %s\n", message);
        png_longjmp(png, 1);
    }

    struct ImageEncodingJPGError
    {
        // Must stay first, as the error exit casts the manager pointer back to this struct.
        jpeg_error_mgr manager;
        jmp_buf recovery;
    };

    void ImageEncodingJPGErrorExit(j_common_ptr info)
    {
        (*info->err->output_message)(info);
        std::longjmp(reinterpret_cast<ImageEncodingJPGError*>(info->err)->recovery, 1);
    }

    // Collects JPEG output in a fixed staging block and appends it to the array one block at a
    // time. The manager comes first so that info->dest can be cast back. Both pointers are
    // borrowed from the caller.
    struct ImageEncodingJPGDestination
    {
        jpeg_destination_mgr manager;
        dynamic_array<uint8_t>* out;
        JOCTET* staging;
    };

    void ImageEncodingJPGInit(j_compress_ptr info)
    {
        ImageEncodingJPGDestination* dest = reinterpret_cast<ImageEncodingJPGDestination*>(info->dest);
        dest->manager.next_output_byte = dest->staging;
        dest->manager.free_in_buffer = kImageEncodingJPGStaging;
    }

    boolean ImageEncodingJPGEmpty(j_compress_ptr info)
    {
        ImageEncodingJPGDestination* dest = reinterpret_cast<ImageEncodingJPGDestination*>(info->dest);
        // The library calls this when the block is full, so all of it is taken without consulting
        // free_in_buffer. The pointers must then be reset before more output can be written.
        ImageEncodingAppend(*dest->out, dest->staging, kImageEncodingJPGStaging);
        dest->manager.next_output_byte = dest->staging;
        dest->manager.free_in_buffer = kImageEncodingJPGStaging;
        return TRUE;
    }

    void ImageEncodingJPGTerminate(j_compress_ptr info)
    {
        ImageEncodingJPGDestination* dest = reinterpret_cast<ImageEncodingJPGDestination*>(info->dest);
        // Appends the partly filled last block. For 70000 bytes of output, one full block of 65535
        // has gone before, and 61070 bytes free here means 4465 are left to add.
        ImageEncodingAppend(*dest->out, dest->staging, kImageEncodingJPGStaging - dest->manager.free_in_buffer);
    }

    int PNGIntermediateFormat(int format)
    {
        // BGR24 is written as RGB too, so its colours come out as they are.
        if (format == kTexFormatRGB24 || format == kTexFormatRGB565 || format == kTexFormatBGR24)
            return kTexFormatRGB24;
        // Any format not named above takes this path, so possible alpha is kept at the cost of a
        // fourth channel.
        return kTexFormatRGBA32;
    }

    bool EncodePNGRows(const PixelImage& converted, dynamic_array<uint8_t>& out)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ImageEncodingPNGError, nullptr);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        if (info == nullptr)
        {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        // Nothing owning is created between here and the library calls that may jump back.
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        // The array itself is the io pointer, so compressed bytes go straight to its end.
        png_set_write_fn(png, &out, &ImageEncodingPNGWrite, &ImageEncodingPNGFlush);
        png_set_compression_level(png, 1);
        // Unfiltered rows, for the same reason as the low level: a frame encodes fast (the
        // filter search tried five filters on every row), and readers decode it as fast.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        // The caller passes RGB24 or RGBA32 only, so one test settles the colour type. It must
        // match the buffer's layout, because libpng takes the row length from it.
        const bool rgb = converted.GetFormat() == kTexFormatRGB24;
        png_set_IHDR(png, info, (png_uint_32)converted.GetWidth(), (png_uint_32)converted.GetHeight(), 8,
                     rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = converted.GetHeight() - 1; y >= 0; --y)
            png_write_row(png, converted.GetData() + (size_t)y * converted.GetRowBytes());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return true;
    }

    bool EncodeJPGRows(const PixelImage& converted, dynamic_array<uint8_t>& out, int quality, JOCTET* staging)
    {
        jpeg_compress_struct info;
        ImageEncodingJPGError error;
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = &ImageEncodingJPGErrorExit;
        if (setjmp(error.recovery))
        {
            jpeg_destroy_compress(&info);
            return false;
        }
        jpeg_create_compress(&info);
        ImageEncodingJPGDestination* dest = static_cast<ImageEncodingJPGDestination*>(
            (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(ImageEncodingJPGDestination)));
        dest->manager.init_destination = &ImageEncodingJPGInit;
        dest->manager.empty_output_buffer = &ImageEncodingJPGEmpty;
        dest->manager.term_destination = &ImageEncodingJPGTerminate;
        dest->out = &out;
        // The staging block comes from the caller because a jump out of the library would skip the
        // destructor of an array created here.
        dest->staging = staging;
        info.dest = &dest->manager;
        info.image_width = (JDIMENSION)converted.GetWidth();
        info.image_height = (JDIMENSION)converted.GetHeight();
        // The input layout has to be set before jpeg_set_defaults, which derives the JPEG's own
        // colour space from it.
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, FALSE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height)
        {
            // next_scanline is advanced by the library as rows are accepted. In an image 4 rows
            // high, scanline 0 reads stored row 3.
            JSAMPROW row = converted.GetData() + (size_t)(converted.GetHeight() - 1 - (int)info.next_scanline) * converted.GetRowBytes();
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Finishing triggers the terminate callback; without it the bytes still in the staging
        // block would be lost.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return true;
    }
}

bool EncodeImageToPNG(const PixelImage& image, dynamic_array<uint8_t>& out)
{
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    PixelImageBuffer converted(image.GetWidth(), image.GetHeight(), PNGIntermediateFormat(image.GetFormat()));
    if (!converted.IsValid())
        return false;
    PixelImage::BlitFrom(converted, image, 0);
    out.reserve(out.size() + kImageEncodingPNGReserve);
    // Reserving does not change the size, so this is still the length the caller passed in and
    // marks where a failed encoding is cut off.
    const size_t before = out.size();
    // A failed encoding leaves the output as it was.
    if (!EncodePNGRows(converted, out))
    {
        out.resize_uninitialized(before);
        return false;
    }
    // Counts as success only if bytes were added.
    return out.size() > before;
}

bool EncodeImageToJPG(const PixelImage& image, dynamic_array<uint8_t>& out, int quality)
{
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    // This library takes its 3-component pixels as R, G, B.
    PixelImageBuffer converted(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    if (!converted.IsValid())
        return false;
    PixelImage::BlitFrom(converted, image, 0);
    // Lives in this frame so that it is released normally even when EncodeJPGRows is left through
    // an error jump.
    dynamic_array<JOCTET> staging(kMemTempAlloc);
    staging.resize_uninitialized(kImageEncodingJPGStaging);
    const size_t before = out.size();
    if (!EncodeJPGRows(converted, out, quality, staging.data()))
    {
        out.resize_uninitialized(before);
        return false;
    }
    return true;
}

bool SaveImageToPNGFile(const PixelImage& image, const core::string& path)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    // A failed encoding returns before the path is touched, so an existing file is not replaced by
    // a partial one.
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
