/*
 * Builds a text mesh from a string and font, draws it where the transform places it in the
 * viewport, and reports the rectangle it covers for hit tests. RenderGUIElement and GetScreenRect
 * share GUITextLayOut for mesh, size and offset and GUITextPlacement for position and scale, but
 * each does its own placement arithmetic, so a change to one needs the matching change in the
 * other. m_PixelCorrect chooses between whole-pixel placement and a size that scales with the
 * viewport, the transform and the font. A missing font or material is replaced from a built-in
 * font whose ID all texts share.
 */
#include "Runtime/Camera/Components/GUIText.h"

#include <cmath>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GUIText)

namespace
{
    // Kept once found; a failed lookup is tried again at the next use.
    // An instance ID, never a pointer: the font may be destroyed meanwhile.
    int gGUITextDefaultFontID = 0;

    Font* GUITextDefaultFont() { return PPtr<Font>::FromInstanceID(gGUITextDefaultFontID).Resolve(); }

    // Rounds halves upward on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. std::round
    // would give -3, so text moving across zero would step unevenly.
    float GUITextSnap(float v) { return std::floor(v + 0.5f); }

    // The generator is borrowed from TextMeshGenerator::Get and must not be freed here. A layout
    // is used only within the call that filled it.
    struct GUITextLayout
    {
        TextMeshGenerator* generator = nullptr;
        float width = 0.0f, height = 0.0f;
        Vector2f offset;
    };

    // Uses world position and scale, with x and y read as viewport fractions by the callers.
    // Without a game object or transform the text sits at the lower-left corner at scale 1.
    void GUITextPlacement(const GUIText& text, Vector3f& position, Vector3f& scale)
    {
        position = Vector3f(0.0f, 0.0f, 0.0f);
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        Duroz::GameObject* gameObject = text.GetGameObject();
        if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr)
        {
            position = transform->GetPosition();
            scale = transform->GetWorldScaleLossy();
        }
    }
}

GUIText::GUIText(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Alignment(0)
    , m_Anchor(0)
    , m_LineSpacing(1.0f)
    , m_TabSize(4.0f)
    , m_PixelCorrect(true)
    , m_RichText(true)
    , m_PixelOffset(0.0f, 0.0f)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_Color(255, 255, 255, 255)
{
}

void GUIText::CleanupClass()
{
    // Only the ID is forgotten and the font is not destroyed; the next use looks it up again.
    gGUITextDefaultFontID = 0;
}

// Restores the layout settings to their constructor values. The text, font, material, font size,
// style, color and rich text flag are not touched here.
void GUIText::Reset()
{
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// The fields are visited in this order for any transfer function, so where data is stored without
// field names the order is part of the format.
template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER_WITH_META(m_Text, 2048);
    // The text can have any length in bytes, so the position is aligned again before the fields
    // that follow.
    transfer.Align();
    TRANSFER_WITH_META(m_Anchor, 2048);
    TRANSFER_WITH_META(m_Alignment, 2048);
    TRANSFER(m_PixelOffset);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_TabSize);
    TRANSFER(m_Font);
    TRANSFER(m_Material);
    TRANSFER(m_FontSize);
    TRANSFER(m_FontStyle);
    TRANSFER(m_Color);
    TRANSFER(m_PixelCorrect);
    TRANSFER(m_RichText);
}
DUROZ_IMPLEMENT_SERIALIZE(GUIText)

Font* GUIText::GetFont() const
{
    // Resolved through a copy, which leaves m_Font untouched in this const method.
    PPtr<Font> copy = m_Font;
    if (Font* font = copy.Resolve())
        return font;
    if (GUITextDefaultFont() == nullptr)
    {
        Font* font = static_cast<Font*>(GetBuiltinResourceTable().GetResource(kClassID_Font, "Arial.ttf"));
        gGUITextDefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    }
    // Resolved again from the stored ID, so a failed lookup, which stored 0, gives null.
    return GUITextDefaultFont();
}

void GUIText::SetFont(Font* font)
{
    m_Font.SetInstanceID(font != nullptr ? font->GetInstanceID() : 0);
}

// Fills each gap separately. A font without a material uses its own default material, then the
// built-in font's; a material without a font is paired with the built-in font. Either result can
// be null, so callers must check both.
void GUIText::GetFontAndMaterial(Font*& outFont, Duroz::Material*& outMaterial) const
{
    PPtr<Font> fontRef = m_Font;
    PPtr<Duroz::Material> materialRef = m_Material;
    Font* font = fontRef.Resolve();
    Duroz::Material* material = materialRef.Resolve();
    if (font != nullptr && material == nullptr)
        material = font->GetDefaultMaterial().Resolve();
    if (font != nullptr && material != nullptr)
    {
        outFont = font;
        outMaterial = material;
        return;
    }
    // Cleared up front so that the early returns below give two nulls, even when the text has a
    // font of its own.
    outFont = nullptr;
    outMaterial = nullptr;
    if (GUITextDefaultFont() == nullptr)
    {
        Font* loaded = static_cast<Font*>(GetBuiltinResourceTable().GetResource(kClassID_Font, "Arial.ttf"));
        if (loaded == nullptr)
        {
            DUROZ_LOG_ENTRY("Couldn't load default font!", kLogModeLog, 0);
            return;
        }
        // Stored before the material is checked, so while this font exists later calls neither
        // load it nor log again.
        gGUITextDefaultFontID = loaded->GetInstanceID();
        if (loaded->GetDefaultMaterial().Resolve() == nullptr)
        {
            DUROZ_LOG_ENTRY("Couldn't load default font material!", kLogModeLog, 0);
            return;
        }
    }
    Font* defaultFont = GUITextDefaultFont();
    outFont = font != nullptr ? font : defaultFont;
    outMaterial = material != nullptr ? material : (defaultFont != nullptr ? defaultFont->GetDefaultMaterial().Resolve() : nullptr);
}

// Gives the material the text would be drawn with, which may belong to the font or the built-in
// font. Passing it back to SetMaterial would turn that fallback into an explicit choice.
Duroz::Material* GUIText::GetMaterial() const
{
    Font* font = nullptr;
    Duroz::Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

void GUIText::SetMaterial(Duroz::Material* material)
{
    m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

namespace
{
    bool GUITextLayOut(const GUIText& text, Font* font, GUITextLayout& layout)
    {
        const UTF16String utf16(text.GetText().c_str());
        TextMeshGenerator& generator = TextMeshGenerator::Get(utf16, font, text.GetAnchor(), text.GetAlignment(), 0.0f, text.GetTabSize(),
                                                              text.GetLineSpacing(), text.GetRichText(), text.GetPixelCorrect(), text.GetColor(),
                                                              text.GetFontSize(), text.GetFontStyle());
        layout.generator = &generator;
        const Vector2f size = generator.GetSize();
        layout.width = size.x;
        layout.height = size.y;
        // This rectangle is not a screen area. A text 40 by 10 passes (0, 0, -40, 20), so the
        // offset depends on the text alone and callers add the position themselves.
        layout.offset = TextMeshGenerator::GetTextOffset(generator, Rectf(0.0f, 0.0f, -size.x, size.y * 2.0f));
        return true;
    }
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Duroz::Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    GUITextLayout layout;
    GUITextLayOut(*this, font, layout);
    Mesh* mesh = layout.generator->GetMesh();
    // A text can be non-empty and still yield no vertices; this returns before any matrix is set.
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    DeviceMatricesScope matrices(device);
    Vector2f o = layout.offset;
    // Alignments 1 and 2 shift the mesh right by half or all of its width. In pixel mode the half
    // is snapped to keep glyphs on whole pixels: width 41 shifts by 21 instead of 20.5.
    // GetScreenRect uses the layout offset without this shift.
    if (m_Alignment == 1)
        o.x += m_PixelCorrect ? GUITextSnap(layout.width * 0.5f) : layout.width * 0.5f;
    else if (m_Alignment == 2)
        o.x += layout.width;

    Vector3f position, scale;
    GUITextPlacement(*this, position, scale);
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        // Snapped after the offset is added, so the sum is a whole pixel: 0.5 of a width of 321 is
        // 160.5 and becomes 161.
        const float px = GUITextSnap(position.x * cameraRect.width + m_PixelOffset.x);
        const float py = GUITextSnap(position.y * cameraRect.height + m_PixelOffset.y);
        // A mesh vertex (vx, vy) lands at pixel (px + o.x + vx, py + o.y - vy).
        view.SetTranslate(Vector3f(px + o.x, py + o.y, 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
    }
    else
    {
        Matrix4x4f projection;
        // Maps the unit square to the viewport, so the transform's position serves directly as a
        // fraction. The pixel offset plays no part in this mode.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        const float k = font->GetPixelScale();
        // One mesh unit covers 0.05 of the viewport at scale 1 and font pixel scale 1, so a text
        // 10 units wide fills half of it.
        const float sx = scale.x * k * 0.05f;
        const float sy = -(scale.y * k * 0.05f);
        // sy is negative because mesh y runs down, so subtracting sy * o.y moves the text up for a
        // positive offset: with sy -0.05 and o.y 2 it rises by 0.1.
        view.SetTranslate(Vector3f(position.x + sx * o.x, position.y - sy * o.y, 0.0f));
        view.Scale(Vector3f(sx, sy, 1.0f));
    }
    device.SetViewMatrix(view);

    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; pass++)
    {
        // A pass that returns no channel bindings is skipped and the remaining passes still run.
        if (const VertexChannelBindings* channels = material->SetPass(pass))
            TextMeshGenerator::Render(*layout.generator, *channels);
    }
}

// Ignores the camera rectangle and measures in window pixels, the units GUILayer::HitTest uses for
// its point. Only a font is needed here, not a material.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Font* font = GetFont();
    if (font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUITextLayout layout;
    GUITextLayOut(*this, font, layout);
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    Vector3f position, scale;
    GUITextPlacement(*this, position, scale);
    float x, y0, hh, width;
    if (m_PixelCorrect)
    {
        const float px = GUITextSnap(window.width * position.x + m_PixelOffset.x);
        const float py = GUITextSnap(window.height * position.y + m_PixelOffset.y);
        x = px + layout.offset.x;
        y0 = py + layout.offset.y;
        // Negative because the text hangs down from y0 while screen y runs up.
        hh = -layout.height;
        width = layout.width;
    }
    else
    {
        const float k = font->GetPixelScale();
        const float sx = scale.x * k * 0.05f;
        const float sy = -(scale.y * k * 0.05f);
        // The same fractions as in the view matrix, times the window: position 0.5, offset 0 and
        // width 10 at sx 0.05 in a window 320 wide give x 160 and width 160.
        x = window.width * (position.x + layout.offset.x * sx);
        width = window.width * layout.width * sx;
        y0 = window.height * (position.y - layout.offset.y * sy);
        hh = window.height * layout.height * sy;
    }
    // Moves the origin to the lower edge so that the height is positive, as HitTest needs: y0 100
    // with hh -20 becomes y 80 and height 20. A negative scale.y already makes hh positive and
    // skips this.
    if (hh < 0.0f)
        return Rectf(x, y0 + hh, width, -hh);
    return Rectf(x, y0, width, hh);
}
