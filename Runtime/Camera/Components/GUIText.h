// A string drawn on the screen of the cameras that draw GUI elements, laid out by the shared
// text mesh generator and placed by its transform in viewport fractions.
#pragma once

#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Font;
namespace Duroz
{
    class Material;
}

// The setters only store their values, and no laid-out mesh or rectangle is kept in this class, so
// there is nothing here to invalidate after a change.
class GUIText : public GUIElement
{
    DUROZ_DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    DUROZ_DECLARE_SERIALIZE()
public:
    GUIText(MemoryLabel label, CreationMode mode);

    static void CleanupClass();

    void Reset() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    // Measures the laid-out text without regard to alignment, so it can differ from where the mesh
    // is drawn once the alignment is not 0.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Font* GetFont() const;
    void SetFont(Font* font);
    // Can be null: a font without a default material falls back to the built-in font, and that
    // lookup may fail.
    Duroz::Material* GetMaterial() const;
    void SetMaterial(Duroz::Material* material);
    // Both null on failure.
    void GetFontAndMaterial(Font*& font, Duroz::Material*& material) const;

    const core::string& GetText() const { return m_Text; }
    void SetText(const core::string& text) { m_Text = text; }
    int GetAlignment() const { return m_Alignment; }
    // Narrowed to 16 bits, so the value must fit int16_t to come back unchanged from GetAlignment.
    void SetAlignment(int alignment) { m_Alignment = (int16_t)alignment; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = (int16_t)anchor; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }

private:
    core::string m_Text;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    // When set, the final pixel position is rounded to whole pixels after the offset is added:
    // (160.4, 240.6) becomes (160, 241).
    bool m_PixelCorrect;
    bool m_RichText;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    // Refers to the font by instance ID and does not own it, so a font destroyed elsewhere leaves
    // no dangling pointer.
    PPtr<Font> m_Font;
    PPtr<Duroz::Material> m_Material;
};
