// A style's measuring for the layout code and its text-field support: sizes, the line height,
// cursor positions and indices, and the cursor, selection and composition underline drawing.
#include <algorithm>
#include <cmath>
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // A missing image counts as 0 by 0, so the sizing code can add it or take a maximum without a
    // test for null.
    Vector2f ImageSizeOf(const GUIContent& content)
    {
        Texture* image = content.GetImage();
        return image != nullptr ? Vector2f((float)image->GetDataWidth(), (float)image->GetDataHeight()) : Vector2f(0.0f, 0.0f);
    }

    void DrawWhite(const Rectf& rect, const ColorRGBAf& color)
    {
        GetGUIStyleDrawCalls().drawTexture(rect, GetWhiteTexture(), color, RectOffset());
    }

    // Where the cursor before the character stands in the control, without the text's scroll.
    Vector2f UnscrolledCursorPosition(const GUIStyle& style, const GUIState& state, const Rectf& rect, const GUIContent& content, int index)
    {
        const Vector2f p = style.GetCursorPixelPosition(state, rect, content, index);
        // GetCursorPixelPosition adds contentOffset and clipOffset. Only clipOffset is taken back
        // here, so contentOffset still shifts what is drawn.
        return Vector2f(p.x - style.clipOffset.x, p.y - style.clipOffset.y);
    }
}

// Takes the control's outer rectangle and removes the padding itself, so callers must not remove
// it first. The colour comes from states[0] whichever state the control is drawn in. The result
// can be null, and callers test for that before they measure.
TextMeshGenerator* GUIStyle::GetMeasureGenerator(const GUIState& state, const Rectf& rect, const GUIContent& content) const
{
    ColorRGBAf color = MultiplyGUIColors(MultiplyGUIColors(state.m_Color, state.m_ContentColor), states[0].textColor);
    if (state.m_Enabled == 0)
        color.a *= 0.5f;
    return GetStyleTextGenerator(padding.Remove(rect), content, GetCurrentFont(), alignment, wordWrap, richText, ColorRGBA32(color), fontSize, fontStyle,
                                 imagePosition);
}

// Gives 0 when there is no current font.
float GUIStyle::GetLineHeight() const
{
    Font* current = GetCurrentFont();
    return current != nullptr ? current->GetLineSpacing(fontSize) : 0.0f;
}

Vector2f GUIStyle::CalcSize(const GUIState& state, const GUIContent& content) const
{
    // With both sizes fixed the content cannot change the answer, so no text is generated. A fixed
    // size of 0 means that axis is not fixed.
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return Vector2f(fixedWidth, fixedHeight);
    Vector2f textSize(0.0f, 0.0f);
    if (content.text.length != 0 && imagePosition != kImageOnly)
    {
        if (TextMeshGenerator* generator = GetMeasureGenerator(state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content))
            textSize = generator->GetSize();
    }
    const Vector2f imageSize = imagePosition != kTextOnly ? ImageSizeOf(content) : Vector2f(0.0f, 0.0f);
    Vector2f size(0.0f, 0.0f);
    // Text of 40 by 12 with an image of 16 by 16 gives 56 by 16 for kImageLeft (widths add, the
    // taller one wins) and 40 by 28 for kImageAbove (heights add, the wider one wins).
    switch (imagePosition)
    {
        case kImageLeft:
            size = Vector2f(textSize.x + imageSize.x, std::max(textSize.y, imageSize.y));
            break;
        case kImageAbove:
            size = Vector2f(std::max(textSize.x, imageSize.x), textSize.y + imageSize.y);
            break;
        case kImageOnly:
            size = imageSize;
            break;
        case kTextOnly:
            size = textSize;
            break;
        default:
            break;
    }
    // Content with neither text nor image still gets one line of height, so an empty control does
    // not shrink to its padding.
    if (imagePosition != kImageOnly && content.text.length == 0 && content.GetImage() == nullptr)
        size.y = GetLineHeight();
    size.x += (float)padding.GetHorizontal();
    size.y += (float)padding.GetVertical();
    // Fixed sizes are applied after the padding and replace the sum, so they already include it:
    // fixedWidth 100 with 4 of padding on each side gives 100, not 108.
    if (fixedWidth != 0.0f)
        size.x = fixedWidth;
    if (fixedHeight != 0.0f)
        size.y = fixedHeight;
    return size;
}

// The width is the outer one, since GetMeasureGenerator takes the padding off before the text is
// laid out. The vertical padding is added back at the end, except for fixedHeight, which is
// returned as it stands.
float GUIStyle::CalcHeight(const GUIState& state, const GUIContent& content, float width) const
{
    if (fixedHeight != 0.0f)
        return fixedHeight;
    const float imageHeight = ImageSizeOf(content).y;
    TextMeshGenerator* generator = GetMeasureGenerator(state, Rectf(0.0f, 0.0f, width, 1000.0f), content);
    const float textHeight = generator != nullptr ? generator->GetSize().y : 0.0f;
    float height = 0.0f;
    switch (imagePosition)
    {
        case kImageLeft:
            height = std::max(textHeight, imageHeight);
            break;
        case kImageAbove:
            height = textHeight + imageHeight;
            break;
        case kImageOnly:
            height = imageHeight;
            break;
        case kTextOnly:
            height = textHeight;
            break;
        default:
            break;
    }
    return height + (float)padding.GetVertical();
}

// Gives the narrowest and widest width the content asks for. The text is measured by its own call
// to the generator, in plain white, so the GUI state plays no part.
void GUIStyle::CalcMinMaxWidth(const GUIState&, const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (fixedWidth != 0.0f)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    // The style's size and style apply only with its own font.
    Object* own = font;
    // When GetCurrentFont falls back to some other font, 0 is passed for both size and style in
    // place of the style's values.
    const bool ownFont = own != nullptr && own->IsDerivedFrom(kClassID_Font);
    TextMeshGenerator& generator = TextMeshGenerator::Get(content.text, GetCurrentFont(), alignment, 3, 0.0f, 16.0f, 1.0f, richText, true,
                                                          ColorRGBA32(255, 255, 255, 255), ownFont ? fontSize : 0, ownFont ? fontStyle : 0);
    maxWidth = generator.GetSize().x;
    // Wrapped text may shrink to 32, but the minimum must not pass the maximum: text 300 wide
    // gives 32 to 300, and text 20 wide gives 20 to 20.
    minWidth = wordWrap ? std::min(maxWidth, 32.0f) : maxWidth;
    if (Texture* image = content.GetImage())
    {
        const float w = (float)image->GetDataWidth();
        // For wrapped text of 32 to 300 and an image 64 wide, kImageAbove gives 64 to 300 and
        // kImageLeft gives 96 to 364. With kTextOnly the image is ignored.
        switch (imagePosition)
        {
            case kImageOnly:
                minWidth = maxWidth = w;
                break;
            case kImageAbove:
                minWidth = std::max(minWidth, w);
                maxWidth = std::max(maxWidth, w);
                break;
            case kImageLeft:
                minWidth += w;
                maxWidth += w;
                break;
            default:
                break;
        }
    }
    minWidth += (float)padding.GetHorizontal();
    maxWidth += (float)padding.GetHorizontal();
}

Vector2f GUIStyle::GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content, int cursorIndex) const
{
    TextMeshGenerator* generator = GetMeasureGenerator(state, rect, content);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    // The lookup works in the padded rectangle without offsets, so they are added afterwards.
    // GetCursorStringIndex takes off the same two offsets, and the two methods must stay in step
    // or a click would land on a different character than the cursor shows.
    const Vector2f p = TextMeshGenerator::GetCursorPosition(*generator, padding.Remove(rect), cursorIndex);
    return Vector2f(p.x + contentOffset.x + clipOffset.x, p.y + contentOffset.y + clipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    TextMeshGenerator* generator = GetMeasureGenerator(state, rect, content);
    if (generator == nullptr)
        return 0;
    const Vector2f local(point.x - (contentOffset.x + clipOffset.x), point.y - (contentOffset.y + clipOffset.y));
    return TextMeshGenerator::GetCursorIndexAtPosition(*generator, padding.Remove(rect), local);
}

// Counts the leading characters that fit inside the padding. Returns -1 when there is no font or a
// character has no width, and 0 for empty text.
int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    Font* current = GetCurrentFont();
    if (current == nullptr)
        return -1;
    current->RequestCharactersInTexture(text.text, text.length, 0, 0, nullptr, 0);
    const float available = width - (float)padding.GetHorizontal();
    float total = 0.0f;
    for (int i = 0; i < text.length; i++)
    {
        const float advance = current->GetCharacterWidth(text.text[i], fontSize, fontStyle);
        if (advance == 0.0f)
            return -1;
        total += advance;
        // An exact fit still counts. With 40 available and advances of 15, the total reaches 45 at
        // index 2, so 2 characters fit; with 45 available the third fits as well.
        if (total > available)
            return i;
    }
    return text.length;
}

void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const
{
    if (state.m_Enabled == 0)
        return;
    const Vector2f p = UnscrolledCursorPosition(*this, state, rect, content, index);
    DrawWhite(Rectf(p.x, p.y, 1.0f, GetLineHeight()), MultiplyGUIColors(state.m_Color, cursorColor));
}

namespace
{
    // The content rectangle selections and underlines draw in: clipped to the visible rect and
    // moved with the content when the style clips its text, which then clips them too.
    Rectf SelectionContentRect(const GUIStyle& style, const Rectf& rect, const Rectf& visible)
    {
        Rectf contentRect = style.padding.Remove(rect);
        // The clip rectangle set here outlives the call, so each caller has to set it back to the
        // visible rectangle when its drawing is done.
        SetGUITextureClipRect(visible);
        if (style.textClipping != 0)
        {
            contentRect = IntersectGUIRects(contentRect, visible);
            contentRect.x += style.contentOffset.x + style.clipOffset.x;
            contentRect.y += style.contentOffset.y + style.clipOffset.y;
            SetGUITextureClipRect(contentRect);
        }
        return contentRect;
    }

    // Equal indices draw a cursor one pixel wide; otherwise the range is filled with
    // selectionColor. The two indices may come in either order.
    void DrawSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int from, int to,
                       const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
    {
        if (state.m_Enabled == 0)
            return;
        const float lineHeight = style.GetLineHeight();
        const Rectf visible = state.m_ClipStack.GetVisibleRect();
        const Rectf contentRect = SelectionContentRect(style, rect, visible);
        auto position = [&](int index) { return UnscrolledCursorPosition(style, state, rect, content, index); };
        if (from == to)
        {
            Vector2f p = position(from);
            // At the end of the text the cursor can fall on the right edge, just outside the
            // control. In a rectangle from 10 to 110, a cursor at 110 moves to 109 and stays
            // visible.
            if (from == content.text.length && p.x >= rect.x + rect.width)
                p.x -= 1.0f;
            DrawWhite(Rectf(p.x, p.y, 1.0f, lineHeight), MultiplyGUIColors(state.m_Color, cursorColor));
        }
        else
        {
            const ColorRGBAf color = MultiplyGUIColors(state.m_Color, selectionColor);
            const Vector2f p = position(std::min(from, to)), q = position(std::max(from, to));
            // Equal heights mean both ends are on one line, so one rectangle is enough.
            if (p.y == q.y)
                DrawWhite(Rectf(p.x, p.y, q.x - p.x + 1.0f, lineHeight), color);
            else
            {
                // A longer range takes up to three rectangles: the first line from the start to
                // the right edge, a full-width block, and the last line up to the end. With a line
                // height of 15 and ends at y 100 and 145, the block starts at 115 and is 30 high;
                // for adjacent lines its height is 0.
                DrawWhite(Rectf(p.x, p.y, contentRect.x + contentRect.width - p.x, lineHeight), color);
                DrawWhite(Rectf(contentRect.x, p.y + lineHeight, contentRect.width, q.y - p.y - lineHeight), color);
                // A selection that ends at the very start of a line would otherwise leave a sliver
                // one pixel wide there.
                if (q.x != contentRect.x)
                    DrawWhite(Rectf(contentRect.x, q.y, q.x - contentRect.x + 1.0f, lineHeight), color);
            }
        }
        SetGUITextureClipRect(visible);
    }

    void DrawCompositionUnderline(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState,
                                  int from, int to)
    {
        if (state.m_Enabled == 0)
            return;
        const float lineHeight = style.GetLineHeight();
        const Rectf visible = state.m_ClipStack.GetVisibleRect();
        const Rectf contentRect = SelectionContentRect(style, rect, visible);
        // Through 8 bits, as the text colours are.
        const ColorRGBA32 color32(MultiplyGUIColors(MultiplyGUIColors(state.m_Color, styleState.textColor), state.m_ContentColor));
        const ColorRGBAf color(color32.r / 255.0f, color32.g / 255.0f, color32.b / 255.0f, color32.a / 255.0f);
        auto position = [&](int index) { return UnscrolledCursorPosition(style, state, rect, content, index); };
        const Vector2f p = position(std::min(from, to)), q = position(std::max(from, to));
        // The thickness is 3% of the line height but at least one pixel: a height of 20 gives 1, a
        // height of 50 gives 1.5.
        const float thickness = std::max(1.0f, lineHeight * 0.03f);
        const float below = lineHeight * 0.95f - 1.0f;
        float x = p.x, y = p.y;
        // Underlines each line before the last out to the right edge, then starts again at the
        // left. The 0.01 keeps a rounding difference between two positions on one line from
        // counting as another line.
        while ((double)y < (double)q.y - 0.01)
        {
            DrawWhite(Rectf(x, y + below, contentRect.x + contentRect.width - x + 1.0f, thickness), color);
            y += std::ceil(lineHeight);
            x = contentRect.x;
        }
        // The last line, or the only one, stops at the end of the range.
        DrawWhite(Rectf(x, y + below, q.x - x + 1.0f, thickness), color);
        SetGUITextureClipRect(visible);
    }
}

void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& position, const GUIContent& content, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawSelectionAsComposition, int firstSelectedIndex, int lastSelectedIndex,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const float width = fixedWidth != 0.0f ? fixedWidth : position.width;
    const float height = fixedHeight != 0.0f ? fixedHeight : position.height;
    // Rounds to whole pixels, with halves going up: 10.5 becomes 11 and 10.4 becomes 10.
    // Everything below uses this rectangle, so background, selection and text line up.
    const Rectf rect(std::floor(position.x + 0.5f), std::floor(position.y + 0.5f), std::floor(width + 0.5f), std::floor(height + 0.5f));
    const GUIStyleState& styleState = GetStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, rect, styleState);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(*this, state, rect, content, styleState, firstSelectedIndex, lastSelectedIndex);
            // Passing the same index twice takes the cursor branch of DrawSelection, so the
            // composed text gets an underline and a cursor at its end but no selection fill.
            DrawSelection(*this, state, rect, content, lastSelectedIndex, lastSelectedIndex, cursorColor, selectionColor);
        }
        else
            DrawSelection(*this, state, rect, content, firstSelectedIndex, lastSelectedIndex, cursorColor, selectionColor);
    }
    // The content comes last so that the text lies over the selection fill.
    DrawContent(state, rect, content, styleState);
}
