/*
 * Turns a style, a rectangle and content into clipped texture and text draws. Drawing by control
 * ID derives the hover, active and focus flags from the event and the hot and keyboard controls,
 * then calls the form that takes flags. That form snaps the rectangle to pixels, culls it, picks a
 * style state and draws the background before the content. Those draws go through one replaceable
 * table of functions. The GUI clip rectangle is shared state: it is set before drawing and put
 * back to the visible rectangle after a narrower clip.
 */
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    void DrawTextureThroughClip(const Rectf& rect, Texture* texture, const ColorRGBAf& color, const RectOffset& border)
    {
        DrawClippedGUITexture(rect, texture, color, (float)border.left, (float)border.right, (float)border.top, (float)border.bottom);
    }

    void DrawStyleText(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator)
    {
        style.DrawText(textRect, generator);
    }

    // The table is filled with the device draws on first use. It is returned by reference, so
    // assigning to it redirects all later style drawing.
    GUIStyleDrawCalls& DrawCalls()
    {
        static GUIStyleDrawCalls calls = GetDeviceGUIStyleDrawCalls();
        return calls;
    }

    // The cast happens only after the class check; a null reference or an object of another class
    // gives null.
    Texture* ResolveTexture(const PPtr<Object>& reference)
    {
        Object* object = reference;
        return object != nullptr && object->IsDerivedFrom(kClassID_Texture) ? static_cast<Texture*>(object) : nullptr;
    }

    bool HasBackground(const GUIStyleState& state)
    {
        return ResolveTexture(state.background) != nullptr;
    }

    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3. Edges on both sides of 0 therefore snap the same way.
    float RoundHalfUp(float v)
    {
        return std::floor(v + 0.5f);
    }

    // The near edges belong to the rectangle, the far ones do not. With x 10 and width 50, 10 is
    // inside and 60 is outside, so a point on the shared edge of two neighbours hits one of them.
    bool IsInside(const Rectf& rect, const Vector2f& point)
    {
        return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
    }

    ColorRGBAf HalveAlphaWhenDisabled(const GUIState& state, ColorRGBAf color)
    {
        if (state.m_Enabled == 0)
            color.a *= 0.5f;
        return color;
    }

    // Scale of an image left of a text of width textWidth, as content layout and the wrap width
    // compute it.
    float ImageLeftScale(const Rectf& rect, const Vector2f& imageSize, float textWidth)
    {
        // A 40 x 80 image in a 100 x 40 rectangle without text gets min(40 / 80, 100 / 40) = 0.5.
        // Text wider than the rectangle makes the second term negative, and the clamp turns that
        // into 0.
        const float scale = std::min(rect.height / imageSize.y, (rect.width - textWidth) / imageSize.x);
        return std::min(1.0f, std::max(0.0f, scale));
    }
}

Rectf IntersectGUIRects(const Rectf& a, const Rectf& b)
{
    // For spans 0 to 10 and 20 to 30, x0 is 20 and x1 is 10; the max below turns the width of -10
    // into 0.
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

ColorRGBAf MultiplyGUIColors(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

GUIStyleDrawCalls& GetGUIStyleDrawCalls()
{
    return DrawCalls();
}

GUIStyleDrawCalls GetDeviceGUIStyleDrawCalls()
{
    return GUIStyleDrawCalls{ &DrawTextureThroughClip, &DrawStyleText };
}

TextMeshGenerator* GetStyleTextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font, int alignment, bool wordWrap, bool richText,
                                         const ColorRGBA32& color, int fontSize, int fontStyle, int imagePosition)
{
    // Stays 0 without word wrap.
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == GUIStyle::kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        Texture* image = content.GetImage();
        if (imagePosition == GUIStyle::kImageLeft && image != nullptr && image->GetDataWidth() > 0 && image->GetDataHeight() > 0)
        {
            const Vector2f size((float)image->GetDataWidth(), (float)image->GetDataHeight());
            // An image on the left takes its width from the wrap width. The text width is not
            // known yet, so the scale ignores it: a 50 x 200 image in a 200 x 100 rectangle scales
            // by 0.5 to 25 wide, leaving 175 for the text.
            const float scale = std::min(1.0f, std::max(0.0f, std::min(contentRect.height / size.y, contentRect.width / size.x)));
            wrapWidth -= RoundHalfUp(size.x * scale);
        }
    }
    return &TextMeshGenerator::Get(content.text, font, alignment, 3, wrapWidth, 16.0f, 1.0f, richText, true, color, fontSize, fontStyle);
}

// Tries the style's own font, then the default GUI font, then the built-in one. An own reference
// to something other than a font counts as none.
Font* GUIStyle::GetCurrentFont() const
{
    Object* own = font;
    if (own != nullptr && own->IsDerivedFrom(kClassID_Font))
        return static_cast<Font*>(own);
    if (Font* defaultFont = GetDefaultGUIFont())
        return defaultFont;
    return GetBuiltinDefaultFont();
}

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf&)
{
    state.SetMouseTooltip(tooltip);
}

void GUIStyle::Draw(GUIState& state, const Rectf& position, const GUIContent& content, int controlID, bool on) const
{
    const int hot = GUIState::GetHotControl();
    const InputEvent& event = *state.m_CurrentEvent;
    const bool inside = IsInside(position, event.mousePosition);
    bool isHover = false, hovered = false;
    if (inside && state.m_ClipStack.IsMouseInsideClip())
    {
        // While another control is hot this one is not drawn hovered, but it still marks the mouse
        // as used and shows its tooltip.
        isHover = hot == controlID || hot == 0;
        state.m_MouseUsed = 1;
        hovered = true;
    }
    // Needs the mouse inside the rectangle, so a pressed control stops looking pressed when the
    // mouse is dragged off it.
    const bool isActive = hot == controlID && state.m_Enabled != 0 && inside;
    const bool hasKeyboardFocus = state.m_KeyboardControl == controlID && state.m_Enabled != 0 && state.m_ShowKeyboardFocus != 0;
    Draw(state, position, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.tooltip.length == 0)
        return;
    // The hot control keeps its mouse tooltip even after the mouse has left the rectangle.
    if (hovered || isActive || hot == controlID)
        SetMouseTooltip(state, content.tooltip, position);
    if (hasKeyboardFocus)
        state.SetKeyboardTooltip(content.tooltip);
}

void GUIStyle::Draw(GUIState& state, const Rectf& position, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const float width = fixedWidth != 0.0f ? fixedWidth : position.width;
    const float height = fixedHeight != 0.0f ? fixedHeight : position.height;
    // The edges are rounded, not the size: x 10.4 with width 30.2 gives edges 10 and 41, so 31
    // wide. Neighbours that share an edge thus meet without a gap or overlap.
    const float x0 = RoundHalfUp(position.x), y0 = RoundHalfUp(position.y);
    const float x1 = RoundHalfUp(position.x + width), y1 = RoundHalfUp(position.y + height);
    const Rectf rect(x0, y0, x1 - x0, y1 - y0);
    // Only vertical culling: GUI content is laid out in rows.
    const Rectf visible = state.m_ClipStack.GetVisibleRect();
    // The comparisons are strict, so a rectangle that only touches the visible one is still drawn.
    if (y1 < visible.y || position.y > visible.y + visible.height)
        return;
    // With hover not allowed the active state is lost too, because GetStyleState takes it only
    // together with hover.
    const GUIStyleState& styleState = GetStyleState(state, isHover && state.m_PersistentState->allowHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, rect, styleState);
    DrawContent(state, rect, content, styleState);
}

const GUIStyleState& GUIStyle::GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    // States 0 to 3 are normal, hover, active and focused; 4 to 7 repeat them for "on". With on
    // set, hover is states[5].
    const int offset = on ? 4 : 0;
    const GUIStyleState& normal = states[0];
    const GUIStyleState& hover = states[offset + 1];
    const GUIStyleState& active = states[offset + 2];
    const GUIStyleState& focused = states[offset + 3];
    // Later choices replace earlier ones: focus beats hover, and active beats both. A state
    // without a background is passed over, so setting only its text colour has no effect.
    const GUIStyleState* candidate = nullptr;
    if (isHover && HasBackground(hover))
        candidate = &hover;
    if (hasKeyboardFocus)
    {
        if (HasBackground(focused))
            candidate = &focused;
        else if (HasBackground(hover))
            candidate = &hover;
    }
    if (isActive && isHover && HasBackground(active))
        candidate = &active;
    // A disabled GUI ignores hover, active and focus; what remains is the on-normal state if it
    // has a background, else normal.
    if (state.m_Enabled == 0)
        candidate = &normal;
    const bool enabled = state.m_Enabled != 0;
    if (enabled && candidate != nullptr && HasBackground(*candidate))
        return *candidate;
    if (on && HasBackground(states[4]))
        return states[4];
    return normal;
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    SetGUITextureClipRect(state.m_ClipStack.GetVisibleRect());
    Texture* texture = ResolveTexture(styleState.background);
    if (texture == nullptr)
        return;
    const ColorRGBAf color = HalveAlphaWhenDisabled(state, MultiplyGUIColors(state.m_Color, state.m_BackgroundColor));
    // The overflow lets the background reach past the control's rectangle; the clip set above
    // still limits it.
    GetGUIStyleDrawCalls().drawTexture(overflow.Add(rect), texture, color, border);
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState) const
{
    const ColorRGBAf imageColor = HalveAlphaWhenDisabled(state, MultiplyGUIColors(state.m_Color, state.m_ContentColor));
    ColorRGBAf textColor = MultiplyGUIColors(MultiplyGUIColors(state.m_Color, state.m_ContentColor), styleState.textColor);
    textColor = HalveAlphaWhenDisabled(state, textColor);

    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    // The text is measured before the image is placed, because its size decides how much room is
    // left for scaling the image.
    if (imagePosition != kImageOnly && content.text.length != 0)
    {
        // Takes the whole rectangle, since GetGenerator removes the padding itself; passing
        // contentRect would remove it twice.
        generator = GetGenerator(rect, content, ColorRGBA32(textColor));
        if (generator != nullptr)
            textSize = generator->GetSize();
    }
    Texture* image = content.GetImage();
    Vector2f imageSize(0.0f, 0.0f);
    if (image != nullptr && imagePosition != kTextOnly)
        imageSize = Vector2f((float)image->GetDataWidth(), (float)image->GetDataHeight());

    const Rectf contentRect = padding.Remove(rect);
    Rectf imageRect, textRect;
    float contentWidth = 0.0f, contentHeight = 0.0f;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, contentWidth, contentHeight, imagePosition, alignment, contentOffset);

    const Rectf visible = state.m_ClipStack.GetVisibleRect();
    bool clipped = false;
    // Content that fits is drawn with the visible rectangle as its clip, even with clipping
    // switched on.
    if (textClipping != 0 && (contentWidth > contentRect.width || contentHeight > contentRect.height))
    {
        const Rectf moved(contentRect.x + contentOffset.x + clipOffset.x, contentRect.y + contentOffset.y + clipOffset.y, contentRect.width, contentRect.height);
        const Rectf clip = IntersectGUIRects(moved, visible);
        // Nothing would show. The narrow clip has not been set yet, so there is none to undo.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUITextureClipRect(clip);
        clipped = true;
    }
    else
        SetGUITextureClipRect(visible);

    if (textRect.width != 0.0f && generator != nullptr)
        GetGUIStyleDrawCalls().drawText(*this, textRect, *generator);
    // A width other than 0 implies an image, because the image size stays 0 without one. The empty
    // border stretches the image as a whole.
    if (imageRect.width != 0.0f)
        GetGUIStyleDrawCalls().drawTexture(imageRect, image, imageColor, RectOffset());
    // Without this, whatever is drawn next would be cut to this control's content.
    if (clipped)
        SetGUITextureClipRect(visible);
}

void GUIStyle::CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize, Rectf& imageRect, Rectf& textRect,
                                float& contentWidth, float& contentHeight, int imagePosition, int alignment, const Vector2f& contentOffset)
{
    const Rectf& R = contentRect;
    imageRect = textRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    contentWidth = contentHeight = 0.0f;
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float scaledW = 0.0f, scaledH = 0.0f;
    auto scaleImage = [&](float scale) {
        // The scaled size is rounded before anything is placed, so the content size is built from
        // whole image pixels.
        scaledW = RoundHalfUp(iw * scale);
        scaledH = RoundHalfUp(ih * scale);
    };
    switch (imagePosition)
    {
        case kImageLeft:
            // No image leaves the scaled size at 0 and avoids dividing by 0.
            if (iw > 0.0f)
                scaleImage(ImageLeftScale(R, imageSize, tw));
            contentWidth = scaledW + tw;
            contentHeight = std::max(scaledH, th);
            break;
        case kImageAbove:
            if (iw > 0.0f)
                scaleImage(std::min(1.0f, std::max(0.0f, std::min(R.width / iw, (R.height - th) / ih))));
            contentWidth = std::max(scaledW, tw);
            contentHeight = scaledH + th;
            break;
        case kImageOnly:
            if (iw > 0.0f)
                scaleImage(std::min(std::min(R.width / iw, R.height / ih), 1.0f));
            contentWidth = scaledW;
            contentHeight = scaledH;
            break;
        case kTextOnly:
            contentWidth = tw;
            contentHeight = th;
            break;
        default:
            return;
    }
    float fx = 0.0f, fy = 0.0f;
    if (alignment >= 0 && alignment <= 8)
    {
        // Column is alignment % 3 and row alignment / 3: 5 gives fx 1 and fy 0.5, middle right.
        // Values outside 0 to 8 stay at the upper left.
        fx = (float)(alignment % 3) * 0.5f;
        fy = (float)(alignment / 3) * 0.5f;
    }
    // A 30 x 15 text at alignment 8 in (10, 20, 100, 40) starts at 10 + 70 = 80 and 20 + 25 = 45.
    const float left = RoundHalfUp(R.x + fx * (R.width - contentWidth) + contentOffset.x);
    const float top = RoundHalfUp(R.y + fy * (R.height - contentHeight) + contentOffset.y);
    switch (imagePosition)
    {
        case kImageLeft:
            if (scaledW > 0.0f)
                imageRect = Rectf(left, top + (contentHeight - scaledH) / 2.0f, scaledW, scaledH);
            // The pixel between image and text is not part of contentWidth: 20 + 30 counts as 50,
            // though the text ends 51 from the left.
            if (tw > 0.0f)
                textRect = Rectf(scaledW > 0.0f ? left + scaledW + 1.0f : left, top + (contentHeight - th) / 2.0f, tw, th);
            break;
        case kImageAbove:
            if (scaledW > 0.0f)
                imageRect = Rectf(RoundHalfUp(left + (contentWidth - scaledW) / 2.0f), top, scaledW, scaledH);
            if (tw > 0.0f)
                textRect = Rectf(RoundHalfUp(left + (contentWidth - tw) / 2.0f), top + scaledH, tw, th);
            break;
        case kImageOnly:
            if (scaledW > 0.0f)
                imageRect = Rectf(RoundHalfUp(left + (contentWidth - scaledW) / 2.0f), top, scaledW, scaledH);
            break;
        default:
            if (tw > 0.0f)
                textRect = Rectf(left, top, tw, th);
            break;
    }
}

TextMeshGenerator* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content, const ColorRGBA32& color) const
{
    return GetStyleTextGenerator(padding.Remove(rect), content, GetCurrentFont(), alignment, wordWrap, richText, color, fontSize, fontStyle, imagePosition);
}

void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator& generator) const
{
    Duroz::Material* material = GetGUIClipTextMaterial();
    if (material == nullptr)
        return;
    static const ShaderLab::FastPropertyName kColor("_Color");
    static const ShaderLab::FastPropertyName kMainTex("_MainTex");
    // White, because the text colour was already given to the generator.
    material->SetColor(kColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Font* font = TextMeshGenerator::GetFont(generator);
    Texture* texture = nullptr;
    if (font != nullptr)
    {
        texture = font->GetTexture();
        // A font without a texture of its own may have one in its default material.
        if (texture == nullptr)
        {
            Duroz::Material* fontMaterial = font->GetDefaultMaterial();
            if (fontMaterial != nullptr)
                texture = fontMaterial->GetTexture(kMainTex);
        }
    }
    // Set even when null, so the texture of the text drawn before does not stay on the shared
    // material.
    material->SetTexture(kMainTex, texture);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f offset = TextMeshGenerator::GetTextOffset(generator, textRect);
    Matrix4x4f view;
    // The text is moved into place by a view matrix that replaces the current one, so both
    // matrices are saved first and put back after the last pass.
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; pass++)
    {
        if (const VertexChannelBindings* channels = material->SetPass(pass))
            TextMeshGenerator::Render(generator, *channels);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
