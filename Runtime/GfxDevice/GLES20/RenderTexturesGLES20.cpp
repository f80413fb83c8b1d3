// Read-back of the current render target on GL ES 2.0.
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/TexturesGLES20.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ApplyPendingTargets();
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    ApplyPendingTargets();
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
        format != kTexFormatRGB565)
        return false;
    if (!image.IsValid())
        return false;
    // Clip the rectangle to the image: nothing is written outside it.
    if (destX < 0)
    {
        left -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        bottom -= destY;
        height += destY;
        destY = 0;
    }
    if (width > image.GetWidth() - destX)
        width = image.GetWidth() - destX;
    if (height > image.GetHeight() - destY)
        height = image.GetHeight() - destY;
    if (width <= 0 || height <= 0)
        return true;

    const int bpp = GetBytesFromTextureFormat(format);
    uint8_t* destination = image.GetData() + (intptr_t)destY * image.GetRowBytes() + (intptr_t)destX * bpp;
    GLint readFormat = 0, readType = 0;
    gGL.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gGL.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const TextureFormatInfoGLES20& info = GetTextureFormatInfoGLES20(format);
    // Straight into the image only when whole, tightly packed rows start at column 0.
    if (info.glFormat != 0 && (GLint)info.glFormat == readFormat && (GLint)info.glType == readType && destX == 0 &&
        width == image.GetWidth() && image.GetRowBytes() == width * bpp)
    {
        gGL.glReadPixels(left, bottom, width, height, info.glFormat, info.glType, destination);
        return true;
    }
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> rgba((size_t)width * height * 4);
    gGL.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PixelImage from(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    PixelImage::BlitFrom(PixelImage::SubImage(image, destX, destY, width, height), from, 0);
    return true;
}
