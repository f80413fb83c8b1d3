/*
 * Lays out a text and copies the result into the caller's data, moved to its anchor and pivot and
 * turned to y up. PopulateTextGenerator first settles wrap mode, limits and base size, then calls
 * PopulationTry once or in a search for a fitting size. Each try replaces the layout object, so
 * the copying at the end reads the size that was tried last. The populated flag is cleared first
 * and set as the last step, so an early return leaves it false.
 */
#include "Runtime/IMGUI/TextGeneratorPopulation.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Renderers/Font.h"

namespace
{
    // Holds what stays the same between tries; the size is passed to Run. The text and the vertex
    // array are pointers to objects that must outlive it.
    struct PopulationTry
    {
        const UTF16String* text;
        Font* font;
        ColorRGBA32 color;
        int baseSize;
        Vector2f limits;
        bool richText;
        int fontStyle;
        int alignment;
        size_t vertexSlots;
        dynamic_array<TextVertex>* vertices;

        // One layout at the size; stopEarly gives up when not even one line fits.
        bool Run(std::unique_ptr<TextLayout>& layout, int size, bool first, bool stopEarly) const
        {
            vertices->resize_initialized(vertexSlots, TextVertex());
            layout.reset(new TextLayout());
            // The size reaches the layout as a factor on the base size: base 16 and size 12 give
            // 0.75, which Setup multiplies and rounds back to 12. A base size of 0 takes the
            // factor 1, which avoids the division.
            const float scale = baseSize != 0 && !(first && size == 0) ? (float)size / (float)baseSize : 1.0f;
            layout->Setup(*text, font, color, baseSize, limits, richText, fontStyle, 1.0f, alignment, 4, false, scale);
            return LayoutText(*layout, stopEarly);
        }
    };
}

TextGeneratorData::TextGeneratorData()
    : vertices(kMemDynamicArray)
    , characters(kMemDynamicArray)
    , lines(kMemDynamicArray)
    , rectExtents(0.0f, 0.0f)
{
}

void PopulateTextGenerator(TextGeneratorData& data, const char* text, Font* font, ColorRGBA32 color, int fontSize, int fontStyle, bool richText,
                           int wrapMode, int anchor, const Vector2f& extents, const Vector2f& pivot)
{
    data.populated = false;
    if (font == nullptr)
        return;
    if (text == nullptr)
        text = "";
    // Anchors count three to a row: 5 is column 2, row 1. The second remainder brings a negative
    // anchor into range, so -1 gives column 2, while an anchor outside 0 to 8 gets row 0.
    const int column = ((anchor % 3) + 3) % 3;
    int row = anchor >= 0 && anchor < 9 ? anchor / 3 : 0;
    int mode = wrapMode;
    if ((mode == kTextWrapShrink || mode == kTextWrapGrow || mode == kTextWrapBestFit) && !font->IsDynamic())
        mode = kTextWrapInside;
    const float largest = std::numeric_limits<float>::max();
    const Vector2f limits = mode == kTextWrapNone ? Vector2f(largest, largest) : extents;
    const bool finiteExtents = std::isfinite(extents.x) && std::isfinite(extents.y);

    const UTF16String text16(text);
    PopulationTry attempt;
    attempt.text = &text16;
    attempt.font = font;
    attempt.color = color;
    attempt.baseSize = fontSize != 0 ? fontSize : font->GetFontSize();
    attempt.limits = limits;
    attempt.richText = richText;
    attempt.fontStyle = fontStyle;
    attempt.alignment = column;
    attempt.vertexSlots = 4 * std::strlen(text) + 4;
    attempt.vertices = &data.vertices;

    std::unique_ptr<TextLayout> layout;
    int size = attempt.baseSize;
    bool produced = true;
    if (mode == kTextWrapShrink || ((mode == kTextWrapGrow || mode == kTextWrapBestFit) && !finiteExtents))
    {
        if (mode == kTextWrapShrink)
        {
            while (!attempt.Run(layout, size, size == attempt.baseSize, true))
            {
                // The layout of the last failed try still exists here, so the flag is what keeps
                // it from being copied out.
                if (--size <= 0)
                {
                    produced = false;
                    break;
                }
            }
        }
        else
        {
            // Without finite extents every size fits: the given one stays.
            attempt.Run(layout, size, true, false);
        }
    }
    else if (mode == kTextWrapGrow || mode == kTextWrapBestFit)
    {
        bool first = true;
        bool growing = true;
        if (mode == kTextWrapBestFit)
        {
            if (attempt.Run(layout, size, true, true))
            {
                // The given size is known to fit, so the growing loop below starts one above it.
                first = false;
                size++;
            }
            else
            {
                growing = false;
                for (;;)
                {
                    if (--size <= 0)
                    {
                        produced = false;
                        break;
                    }
                    if (attempt.Run(layout, size, false, true))
                        break;
                }
            }
        }
        // Grow while the text fits; the first size that does not steps back one and settles.
        while (growing)
        {
            // The first try goes on even when one line is too high, so that the overflowing output
            // at the given size is there to keep.
            const bool fits = attempt.Run(layout, size, first, !first);
            if (!fits && first)
                break;
            if (!fits)
            {
                // The layout now holds the size that did not fit, so the previous size has to be
                // laid out again.
                attempt.Run(layout, --size, false, true);
                break;
            }
            if (size >= kLargestFittedFontSize)
                break;
            first = false;
            size++;
        }
    }
    else
    {
        attempt.Run(layout, size, true, false);
    }
    if (!produced || layout == nullptr)
        return;

    // When not even one line fits the height, the text starts at the top whatever the anchor's
    // row.
    if (layout->GetLineHeight() > limits.y)
        row = 0;
    const Rectf bounds = layout->GetBounds();
    data.rectExtents = extents;
    if (mode == kTextWrapNone)
        data.rectExtents = Vector2f(std::floor(bounds.width + 0.5f), std::floor(bounds.height + 0.5f));
    const Vector2f e = data.rectExtents;
    const float slack = std::max(0.0f, e.y - bounds.height);
    const float ox = (column == 0 ? 0.0f : column == 1 ? e.x * 0.5f : e.x) - e.x * pivot.x;
    const float oy = (row == 0 ? 0.0f : row == 1 ? slack * 0.5f : slack) - e.y * (1.0f - pivot.y);

    const std::vector<TextVertex>& laidOut = layout->GetVertices();
    data.vertices.resize_initialized(laidOut.size(), TextVertex());
    for (size_t i = 0; i < laidOut.size(); i++)
    {
        TextVertex vertex = laidOut[i];
        vertex.position.x += ox;
        // The layout counts y downwards. With height 100, row 0 and pivot 0.5, oy is -50 and the
        // top of the text lands at +50.
        vertex.position.y = -(oy + vertex.position.y);
        data.vertices[i] = vertex;
    }
    const std::vector<Vector2f>& cursor = layout->GetCursorPositions();
    const std::vector<float>& advances = layout->GetAdvances();
    data.characters.resize_initialized(cursor.size(), TextGeneratorCharacter());
    for (size_t i = 0; i < cursor.size(); i++)
        data.characters[i] = TextGeneratorCharacter{ Vector2f(cursor[i].x + ox, -(oy + cursor[i].y)), i < advances.size() ? advances[i] : 0.0f };
    const std::vector<int>& starts = layout->GetLineStarts();
    const std::vector<float>& heights = layout->GetLineHeights();
    data.lines.resize_initialized(starts.size(), TextGeneratorLine());
    for (size_t i = 0; i < starts.size(); i++)
        data.lines[i] = TextGeneratorLine{ starts[i], i < heights.size() ? (int)heights[i] : 0 };
    // The vertex array is longer than this count, because the layout also has a quad for the end
    // of the text: 52 against 48 for twelve characters.
    data.vertexCount = 4 * layout->GetCharacterCount();
    data.populated = true;
}
