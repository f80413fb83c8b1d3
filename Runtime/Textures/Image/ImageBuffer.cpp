/*
 * Keeps a tightly packed 8-bit pixel buffer, rescales or converts it, and writes it out as PNG.
 * Construction and conversion share one allocation helper, which also yields the row size that
 * pixel addressing depends on. Saving collects libpng's output in memory through a write callback
 * and touches the file only once encoding has succeeded. An image without pixels is represented by
 * a null data pointer.
 */
#include "Runtime/Textures/Image/ImageBuffer.h"

#include <png.h>
#include <cstring>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/dynamic_array.h"

namespace
{
    uint8_t* AllocatePixels(int width, int height, int format, int& rowBytes)
    {
        const int bytes = ImageBuffer::BytesPerPixel(format);
        rowBytes = 0;
        if (width <= 0 || height <= 0 || bytes == 0)
            return nullptr;
        // Rows carry no padding: 5 RGB24 pixels take 15 bytes.
        rowBytes = width * bytes;
        return static_cast<uint8_t*>(DUROZ_MALLOC(kMemTexture, (size_t)rowBytes * height));
    }

    struct PNGBytes
    {
        PNGBytes()
            : bytes(kMemTexture) {}
        dynamic_array<uint8_t> bytes;
    };

    void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
    {
        // libpng delivers the file in many pieces, so each is appended at the current end. The io
        // pointer is the PNGBytes given to png_set_write_fn.
        PNGBytes* out = static_cast<PNGBytes*>(png_get_io_ptr(png));
        const size_t start = out->bytes.size();
        out->bytes.resize_uninitialized(start + length);
        memcpy(out->bytes.data() + start, data, length);
    }

    void FlushNothing(png_structp) {}
}

// The member order matters: AllocatePixels writes m_RowBytes while m_Data is being initialised, so
// m_RowBytes must be declared first or its 0 would overwrite the result.
ImageBuffer::ImageBuffer(int width, int height, int format)
    : m_Format(format)
    , m_Width(width > 0 ? width : 0)
    , m_Height(height > 0 ? height : 0)
    , m_RowBytes(0)
    , m_Data(AllocatePixels(width, height, format, m_RowBytes))
{
}

ImageBuffer::~ImageBuffer()
{
    if (m_Data != nullptr)
        DUROZ_FREE(kMemTexture, m_Data);
}

int ImageBuffer::BytesPerPixel(int format)
{
    switch (format)
    {
        case kImageFormatRGB24:
            return 3;
        case kImageFormatRGBA32:
            return 4;
        default:
            return 0;
    }
}

bool ImageBuffer::ConvertFormat(int width, int height, int format)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return true;
    const int fromBytes = BytesPerPixel(m_Format);
    const int toBytes = BytesPerPixel(format);
    if (fromBytes == 0 || toBytes == 0)
        return false;
    int rowBytes = 0;
    uint8_t* converted = AllocatePixels(width, height, format, rowBytes);
    for (int y = 0; converted != nullptr && m_Data != nullptr && y < height; y++)
    {
        // The product is 64-bit so large sizes do not overflow. Going from 4 rows to 2, rows 0 and
        // 1 read source rows 0 and 2; the result stays below m_Height because y is below height.
        const int sourceY = (int)((int64_t)y * m_Height / height);
        for (int x = 0; x < width; x++)
        {
            const uint8_t* from = GetPixel((int)((int64_t)x * m_Width / width), sourceY);
            uint8_t* to = converted + (size_t)y * rowBytes + (size_t)x * toBytes;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // Alpha is made opaque when the source has none, and dropped when the target is RGB24.
            if (toBytes == 4)
                to[3] = fromBytes == 4 ? from[3] : 255;
        }
    }
    // The old pixels are released only now, since the loop above reads them through GetPixel.
    if (m_Data != nullptr)
        DUROZ_FREE(kMemTexture, m_Data);
    m_Data = converted;
    // A non-positive size ends as an empty image and still returns true, so callers that need
    // pixels check IsValid.
    m_Width = converted != nullptr ? width : 0;
    m_Height = converted != nullptr ? height : 0;
    m_RowBytes = rowBytes;
    m_Format = format;
    return true;
}

bool SaveImageAsPNG(const ImageBuffer& image, const core::string& path)
{
    const int bytes = ImageBuffer::BytesPerPixel(image.GetFormat());
    if (!image.IsValid() || bytes == 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    PNGBytes out;
    dynamic_array<png_bytep> rows(kMemTexture);
    rows.resize_uninitialized((size_t)image.GetHeight());
    // libpng reports errors by jumping back here; nothing owning is created after this point.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, &AppendPNGBytes, &FlushNothing);
    png_set_IHDR(png, info, (png_uint_32)image.GetWidth(), (png_uint_32)image.GetHeight(), 8,
                 bytes == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Row 0 of the buffer becomes the top row of the PNG. The pointers refer to the image itself,
    // so nothing is copied.
    for (int y = 0; y < image.GetHeight(); y++)
        rows[y] = image.GetData() + (size_t)y * image.GetRowBytes();
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return WriteBytesToFile(out.bytes.data(), out.bytes.size(), path);
}
