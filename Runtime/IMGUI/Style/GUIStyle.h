// The stored settings of a GUI style: its name, the eight states, the four offsets, the font and
// the text and layout settings. Textures and the font are held as references, so a style keeps
// nothing alive.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Objects/PPtr.h"

// Declarations are enough, because these types appear below just as pointers or references; a
// member or a by-value use would need the full header.
class Font;
class GUIState;
class TextMeshGenerator;
class Texture;
class UTF16String;
struct ColorRGBA32;
struct GUIContent;

struct GUIStyleState
{
    // Typed as Object; the string passed in Transfer names the more specific type for the stored
    // field. The font below works the same way.
    PPtr<Object> background;
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

// The drawing and measuring methods are const, so none of them can change a setting or clipOffset;
// a text field's scrolling has to be written from outside.
struct GUIStyle
{
    enum
    {
        // Sizes the states and their stored names alike. A new state also needs its name in
        // Transfer, or that entry would be null.
        kStateCount = 8
    };

    core::string name;
    // Four states for off, then the same four for on, in the order of the names in Transfer: 1 is
    // hover, 5 is hover while on.
    GUIStyleState states[kStateCount];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    PPtr<Object> font;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    // Holds an ImagePosition value as a plain integer, so loaded data can carry a number outside
    // the enum.
    int32_t imagePosition = 0;
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
    // Where text fields have scrolled their text to: moves clipping, cursor and selection. Not
    // stored.
    Vector2f clipOffset = Vector2f(0.0f, 0.0f);
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // These numbers reach stored styles through imagePosition, so existing ones must keep their
    // meaning.
    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3
    };

    // Drawing and measuring belong to the GUI area (GUIStyleDrawing.cpp, GUIStyleMeasuring.cpp);
    // every call takes the process-wide GUI state and works in GUI pixels.
    void Draw(GUIState& state, const Rectf& position, const GUIContent& content, int controlID, bool on) const;
    // The four flags share one order here, in GetStyleState and in DrawWithTextSelection; swapping
    // two of them still compiles.
    void Draw(GUIState& state, const Rectf& position, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    const GUIStyleState& GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState) const;
    // Static, with the settings passed in, so the result depends on no particular style. The two
    // rectangles and the content width and height are outputs.
    static void CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize, Rectf& imageRect, Rectf& textRect,
                                 float& contentWidth, float& contentHeight, int imagePosition, int alignment, const Vector2f& contentOffset);
    // Null when the text is not drawn (word wrap with the image only).
    TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content, const ColorRGBA32& color) const;
    // Takes a reference, so a null from GetGenerator must be handled before the call. The colour
    // has no parameter here because it was given to GetGenerator.
    void DrawText(const Rectf& textRect, TextMeshGenerator& generator) const;
    Font* GetCurrentFont() const;
    static void SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf& position);

    TextMeshGenerator* GetMeasureGenerator(const GUIState& state, const Rectf& rect, const GUIContent& content) const;
    Vector2f CalcSize(const GUIState& state, const GUIContent& content) const;
    // The width is an input because wrapped text gets taller as it gets narrower.
    float CalcHeight(const GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    // Goes from an index in the text to a point; GetCursorStringIndex goes from a point to an
    // index. The two match only for the same rect and content.
    Vector2f GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content, int cursorIndex) const;
    int GetCursorStringIndex(const GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    void DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                               bool drawSelectionAsComposition, int firstSelectedIndex, int lastSelectedIndex, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;

    static const char* GetTypeString() { return "GUIStyle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Runs in step with states, so reordering one without the other would load settings into
        // the wrong state.
        static const char* const stateNames[kStateCount] = { "m_Normal", "m_Hover", "m_Active", "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
        transfer.Transfer(name, "m_Name");
        // A string can have any length, so the position is aligned again before the states.
        transfer.Align();
        for (int i = 0; i < kStateCount; i++)
            transfer.Transfer(states[i], stateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.TransferWithTypeString(font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        // The two bools before this can leave the position unaligned for the integer that follows.
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        // Does the same after the two last bools, so that whatever is stored behind the style
        // starts aligned.
        transfer.Align();
    }
};
