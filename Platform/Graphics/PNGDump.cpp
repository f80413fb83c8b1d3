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
