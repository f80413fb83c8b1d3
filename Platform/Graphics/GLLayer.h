// The layer a GL view draws on: its bounds in points, its scale and drawable properties, and the
// renderbuffer a context gave it as storage. Presenting that renderbuffer reads it back into the
// layer's frame, which tests read and write as PNG and the optional window shows.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

class GLContextEGL;

class GLLayer
{
public:
    enum ColorFormat
    {
        kColorFormatRGBA8,
        kColorFormatRGB565
    };

    GLLayer();
    ~GLLayer();
    GLLayer(const GLLayer&) = delete;
    GLLayer& operator=(const GLLayer&) = delete;

    void SetBounds(float width, float height);
    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    void SetContentsScale(float scale) { m_ContentsScale = scale; }
    float GetContentsScale() const { return m_ContentsScale; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    void SetDrawableProperties(bool retainedBacking, ColorFormat format);
    bool GetRetainedBacking() const { return m_RetainedBacking; }
    ColorFormat GetColorFormat() const { return m_ColorFormat; }
    // Bounds times scale, each side rounded to whole pixels.
    int GetDrawableWidth() const;
    int GetDrawableHeight() const;

    // Test control: the frames presented so far and the last of them (RGBA8 rows, bottom-up).
    int GetPresentCount() const { return m_PresentCount; }
    int GetFrameWidth() const { return m_FrameWidth; }
    int GetFrameHeight() const { return m_FrameHeight; }
    const dynamic_array<uint8_t>& GetLastFrame() const { return m_Frame; }
    // The pixel at (x, y) from the bottom left of the last frame; false outside it.
    bool GetFramePixel(int x, int y, uint8_t rgba[4]) const;
    bool WriteLastFrameAsPNG(const char* path) const;

    // Told after every present (the optional window); one observer for the process.
    using PresentObserver = void (*)(const GLLayer& layer, void* userData);
    static void SetPresentObserver(PresentObserver observer, void* userData);

private:
    friend class GLContextEGL;
    // The frame's storage for a read of width x height (RGBA8, bottom-up), then the read done.
    // The storage is reused from present to present: a copy a frame was most of a run's time.
    uint8_t* FrameStorage(int width, int height);
    void FrameStored();

    float m_BoundsWidth;
    float m_BoundsHeight;
    float m_ContentsScale;
    bool m_Opaque;
    bool m_RetainedBacking;
    ColorFormat m_ColorFormat;
    // The context whose renderbuffer has this layer as storage, and that renderbuffer.
    GLContextEGL* m_Context;
    unsigned m_Renderbuffer;

    int m_PresentCount;
    int m_FrameWidth;
    int m_FrameHeight;
    dynamic_array<uint8_t> m_Frame;
};
