// The process-wide cache of laid-out texts: equal requests share one entry (its glyph mesh,
// cursor positions and size) until it goes unused for six frames or a font rebuilds its glyphs.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Objects/PPtr.h"

class Font;
class Mesh;
class VertexChannelBindings;

class TextMeshGenerator
{
public:
    ~TextMeshGenerator();

    static TextMeshGenerator& Get(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
                                  float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle);
    static Vector2f GetTextOffset(const TextMeshGenerator& generator, const Rectf& rect);
    static Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index);
    static int GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point);
    static Font* GetFont(const TextMeshGenerator& generator);
    // Draws the glyph quads through the device's dynamic vertex buffer with the pass set now.
    static void Render(TextMeshGenerator& generator, const VertexChannelBindings& channels);
    // Drops the entries whose last use lies more than maximumAge frames back.
    static void GarbageCollectUnused(int maximumAge = 5);
    static void Flush();
    static size_t GetEntryCount();

    Mesh* GetMesh() const;
    Vector2f GetSize() const { return Vector2f(m_Bounds.width, m_Bounds.height); }
    const Rectf& GetBounds() const { return m_Bounds; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    ColorRGBA32 GetColor() const { return m_Color; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

private:
    TextMeshGenerator() = default;
    void Generate();

    float m_WrapWidth = 0.0f;
    int m_Anchor = 0;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 0.0f;
    bool m_RichText = false;
    PPtr<Font> m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect = false;
    Rectf m_Bounds;
    UTF16String m_Text;
    // By instance ID: whoever destroys every object may have destroyed it first.
    int m_MeshID = 0;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
