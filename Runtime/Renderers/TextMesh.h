// Shows a string as geometry: lays it out with the text mesh cache and hands a scaled copy of
// the glyph quads, as its own mesh, to the game object's MeshRenderer.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Font;
class Mesh;

// Each setter that changes a value lays the text out again at once, so when several are set, put
// the text last: the earlier calls then work on the old, often empty, string.
class TextMesh : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(TextMesh, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    TextMesh(MemoryLabel label, CreationMode mode);
    ~TextMesh() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();

    // Creates the mesh on first use; the component keeps ownership.
    Mesh* GetMesh();
    // Falls back to the built-in font, which can itself be null.
    Font* GetFont() const;
    void SetupMeshRenderer();
    void ApplyToMesh();

    const core::string& GetText() const { return m_Text; }
    void SetText(const core::string& text);
    void SetFont(PPtr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);

private:
    core::string m_Text;
    PPtr<Font> m_Font;
    // Added to z as it is, not scaled by the character size.
    float m_OffsetZ;
    // 1 shifts the block by half its width and 2 by all of it; 0 adds nothing.
    int16_t m_Alignment;
    // 0 puts the upper left corner at the origin, 4 the centre, 8 the lower right corner.
    int16_t m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    bool m_RichText;
    // Not serialized; 0 until GetMesh first runs.
    int m_MeshID = 0;
};

// Re-applies every text mesh, active or not.
void RebuildAllTextMeshes();
