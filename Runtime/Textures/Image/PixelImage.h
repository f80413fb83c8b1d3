// A view of a pixel buffer with its format, size and row pitch, and its owning variant. Every
// change of format or size goes through the CPU pixel converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/PixelFormat/PixelFormatConversion.h"

// The converter's description of an engine texture format; all zero for formats it cannot use.
PixelFormat GetPixelFormatDescriptor(int format);

class PixelImage
{
public:
    PixelImage()
        : m_Format(0)
        , m_Width(0)
        , m_Height(0)
        , m_RowBytes(0)
        , m_Data(nullptr) {}
    PixelImage(int width, int height, int rowBytes, int format, void* data);

    static PixelImage SubImage(const PixelImage& source, int x, int y, int width, int height);
    // filter 0: unscaled, clipped; 1 point-sampled; 2 bilinear.
    static void BlitFrom(const PixelImage& destination, const PixelImage& source, int filter);
    static void BlitAt(const PixelImage& destination, int x, int y, const PixelImage& source);
    // mask bit 0 writes colour channels, bit 1 alpha.
    static void Clear(const PixelImage& image, ColorRGBA32 color, uint32_t channelMask);
    static void FlipVertical(const PixelImage& image);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    bool IsValid() const { return m_Data != nullptr; }
    PixelBuffer ToPixelBuffer() const;

protected:
    static bool IsValidFormat(int format);
    int m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Data;
};

class PixelImageBuffer : public PixelImage
{
public:
    PixelImageBuffer(int width, int height, int format);
    ~PixelImageBuffer();
    PixelImageBuffer(const PixelImageBuffer&) = delete;
    PixelImageBuffer& operator=(const PixelImageBuffer&) = delete;
    // Pixel content is not preserved.
    void Reformat(int width, int height, int format, bool exactSize);
    // Blits the source into a new buffer of the given size and format; the source may be this
    // buffer itself.
    void ResizeFrom(const PixelImage& source, int width, int height, int format, int filter);
    // ResizeFrom itself, when the size or the format differ.
    void Resize(int width, int height, int format, int filter);

private:
    void Allocate();
    void Release();
};

// The image the device reads pixels back into.
class ImageReference : public PixelImage
{
public:
    ImageReference() {}
    ImageReference(int width, int height, int rowBytes, int format, void* data)
        : PixelImage(width, height, rowBytes, format, data) {}
};
