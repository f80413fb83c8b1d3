// An image loaded from a file or made from bytes: RGBA8 pixels, top row first. A file is read
// as PNG; a name ending in "@2x" before its extension is an image of scale 2, whose size in
// points is half its pixels. Bytes may be PNG or JPEG.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class PixelImageBuffer;

class Image
{
public:
    // Null when the file is missing or is no readable PNG.
    static Image* CreateWithContentsOfFile(const char* path);
    // Null when the bytes are no readable PNG or JPEG. Scale 1, no path.
    static Image* CreateWithData(const uint8_t* data, size_t size);
    ~Image() {}

    const core::string& GetPath() const { return m_Path; }
    int GetPixelWidth() const { return m_Width; }
    int GetPixelHeight() const { return m_Height; }
    float GetScale() const { return m_Scale; }
    const dynamic_array<uint8_t>& GetPixels() const { return m_Pixels; }
    // The pixels as the engine stores images: RGBA32, bottom row first (for the encoders).
    void CopyToPixelImage(PixelImageBuffer& out) const;

private:
    Image()
        : m_Width(0)
        , m_Height(0)
        , m_Scale(1.0f)
        , m_Pixels(kMemTexture) {}

    core::string m_Path;
    int m_Width;
    int m_Height;
    float m_Scale;
    dynamic_array<uint8_t> m_Pixels;
};
