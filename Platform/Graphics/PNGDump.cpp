#include "Platform/Graphics/PNGDump.h"

#include <cstdio>
#include <png.h>
#include <vector>

bool WriteRGBA8AsPNG(const char* path, int width, int height, const uint8_t* bottomUpRows)
{
    if (path == nullptr || width <= 0 || height <= 0 || bottomUpRows == nullptr)
        return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGBA;
    // A negative row stride writes the rows in the opposite order.
    const png_int_32 stride = -(png_int_32)(width * 4);
    const int ok = png_image_write_to_file(&image, path, 0, bottomUpRows, stride, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool ReadPNGAsRGBA8(const char* path, int& width, int& height, dynamic_array<uint8_t>& topDownRows, uint32_t maxPixels)
{
    if (path == nullptr)
        return false;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > maxPixels / image.height)
    {
        png_image_free(&image);
        return false;
    }
    dynamic_array<uint8_t> pixels(topDownRows.get_memory_label());
    pixels.resize_uninitialized(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    width = (int)image.width;
    height = (int)image.height;
    topDownRows.swap(pixels);
    return true;
}
