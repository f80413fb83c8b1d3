// An image loaded from a file: RGBA8 pixels decoded with libpng, top row first. A name ending
// in "@2x" before its extension is an image of scale 2, whose size in points is half its pixels.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Image
{
public:
    // Null when the file is missing or is no readable PNG.
    static Image* CreateWithContentsOfFile(const char* path);
    ~Image() {}

    const core::string& GetPath() const { return m_Path; }
    int GetPixelWidth() const { return m_Width; }
    int GetPixelHeight() const { return m_Height; }
    float GetScale() const { return m_Scale; }
    const dynamic_array<uint8_t>& GetPixels() const { return m_Pixels; }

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
