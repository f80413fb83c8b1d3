// Lays a UTF-16 text out into glyph quads (four vertices per character, in pixels, y down):
// markup formats, kerning, tabs, line breaks, word wrap, a height limit, alignment and pixel
// snapping, with per-character cursor positions and the text's bounds.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/IMGUI/RichTextParser.h"
#include "Runtime/IMGUI/UTF16String.h"

class Font;
class Mesh;

struct TextVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

class TextLayout
{
public:
    enum
    {
        kMaxMaterials = 8,
        kMaxCharacters = 16382
    };

    void Setup(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize, Vector2f limits, bool richText, int fontStyle,
               float lineSpacing, int alignment, int tabSize, bool pixelCorrect, float scale);
    // False when the height limit is below one line.
    bool Prepare();
    // False when the height limit stopped the layout.
    bool Run();
    Rectf GetBounds() const;
    // Vertices (position, colour, uv), one triangle list per material, and the bounds.
    void BuildMesh(Mesh& mesh) const;

    int GetCharacterCount() const { return m_Count; }
    int GetMaterialCount() const { return m_MaterialCount; }
    int GetFontSize() const { return m_FontSize; }
    // The height of one line at the text's smallest size; known after Prepare.
    float GetLineHeight() const { return m_BaseLineHeight; }
    const std::vector<TextVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_Cursor; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<int>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }

private:
    struct Format
    {
        int style;
        int size;
        ColorRGBA32 color;
        int material;
    };

    float Round(float v) const;
    float LineHeightAt(int size) const;
    void InvisibleQuad(int i);
    void MoveDown(int first, int last, float dy);
    void AlignLine(int first, int last, float width);
    bool EndLine(int i);
    bool Character(int i, int c);
    float LargestLineHeight(int first, int last) const;

    UTF16String m_Text;
    Font* m_Font = nullptr;
    ColorRGBA32 m_Color;
    int m_FontSize = 0;
    int m_Alignment = 0;
    float m_WrapWidth = 0.0f;
    float m_HeightLimit = 0.0f;
    bool m_RichText = false;
    bool m_PixelCorrect = false;
    int m_FontStyle = 0;
    int m_TabSize = 1;
    float m_LineSpacing = 1.0f;
    float m_Scale = 1.0f;

    std::vector<RichTextTag> m_Changes;
    std::vector<Format> m_Formats;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
    int m_MaterialCount = 1;
    int m_Count = 0;

    std::vector<TextVertex> m_Vertices;
    std::vector<Vector2f> m_Cursor;
    std::vector<float> m_Advances;
    std::vector<float> m_CharLineHeight;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;

    float m_X = 0.0f, m_Y = 0.0f, m_Z = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_LineMax = 0.0f;
    float m_FirstLineShift = 0.0f;
    int m_LineStart = 0;
    int m_WordStart = 0;
    float m_LineWidth = 0.0f;
    float m_Widest = 0.0f;
    bool m_FirstLine = true;
    int m_Previous = -1;
};

bool LayoutText(TextLayout& layout, bool stopWhenTooHigh);
