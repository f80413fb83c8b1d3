// An owned pixel buffer, the conversions the engine needs between its 8-bit formats, and PNG
// writing.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

enum ImageBufferFormat
{
    kImageFormatRGB24 = 3,
    kImageFormatRGBA32 = 4
};

class ImageBuffer
{
public:
    // Nothing is allocated for a non-positive size or an unsupported format.
    ImageBuffer(int width, int height, int format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Converts (and scales, nearest pixel) into a new buffer when anything differs; false for an
    // unsupported format, leaving the image as it was.
    bool ConvertFormat(int width, int height, int format);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    bool IsValid() const { return m_Data != nullptr; }
    uint8_t* GetPixel(int x, int y) const { return m_Data + (size_t)y * m_RowBytes + (size_t)x * BytesPerPixel(m_Format); }

    // 0 for a format that is not supported.
    static int BytesPerPixel(int format);

private:
    int m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Data;
};

// Encodes the image as PNG in memory and writes the bytes to the path.
bool SaveImageAsPNG(const ImageBuffer& image, const core::string& path);
