// A texture drawn as a flat rectangle on the screen of the cameras that draw GUI elements, and
// the general routine that draws a texture into a pixel rectangle with borders.
#pragma once

#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class Texture;
namespace Duroz
{
    class Material;
}

class GUITexture : public GUIElement
{
    DUROZ_DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    DUROZ_DECLARE_SERIALIZE()
public:
    GUITexture(MemoryLabel label, CreationMode mode);

    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void GetBorders(int& left, int& right, int& top, int& bottom) const;
    void SetBorders(int left, int right, int top, int bottom);

    // The "_MainTex" scale the element draws with.
    const Vector2f& GetMainTexScale() const { return m_MainTexScale; }

private:
    void UpdatePropertySheet();

    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    // What the sheet was built from.
    bool m_SheetBuilt;
    Vector2f m_MainTexScale;
    int m_CachedWidth;
    int m_CachedHeight;
    int m_CachedMipLimit;
};

// The shared material of GUI textures ("Internal-GUITexture.shader"), made on first need.
Duroz::Material* GetGUITextureMaterial();

// Draws t into the pixel rectangle r, top-down (r.y is the top edge), with the caller's pixel
// projection. Borders keep the texture's edges at their pixel size.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Duroz::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Duroz::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Duroz::Material* material);
