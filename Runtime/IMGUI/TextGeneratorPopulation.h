// The text of a UI text generator laid out in a rectangle of given extents (y up, placed by
// anchor and pivot), once or several times to fit its size to the rectangle.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/IMGUI/TextLayout.h"

class Font;

struct TextGeneratorCharacter
{
    Vector2f cursorPosition;
    float width;
};

struct TextGeneratorLine
{
    int startCharacterIndex;
    int height;
};

enum TextWrapMode
{
    kTextWrapInside = 0,
    kTextWrapNone = 1,
    kTextWrapShrink = 2,
    kTextWrapGrow = 3,
    kTextWrapBestFit = 4
};

struct TextGeneratorData
{
    TextGeneratorData();

    dynamic_array<TextVertex> vertices;
    dynamic_array<TextGeneratorCharacter> characters;
    dynamic_array<TextGeneratorLine> lines;
    bool populated = false;
    Vector2f rectExtents;
    int vertexCount = 0;
};

// Growth of wrap modes 3 and 4 stops at this size.
const int kLargestFittedFontSize = 1000;

// A null font, or a shrink down to size 0, leaves the data unpopulated.
void PopulateTextGenerator(TextGeneratorData& data, const char* text, Font* font, ColorRGBA32 color, int fontSize, int fontStyle, bool richText,
                           int wrapMode, int anchor, const Vector2f& extents, const Vector2f& pivot);
