// The markup of rich text: <b>, <i>, <color=...>, <size=...>, <material=...> and <quad ...>,
// scanned once into tag records. Misnested markup gives no records: the text shows plainly.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Color.h"

struct RichTextTag
{
    enum
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kQuad = 32,
        kClosing = 0x8000
    };
    int32_t start;
    int32_t length;
    int32_t reserved;
    ColorRGBA32 color;
    int32_t size;
    int32_t material;
    float x, y, width, height;
    int32_t flags;
};

namespace RichTextParser
{
    // Appends the tags of the text; empties the whole vector when the markup is invalid.
    void Parse(const uint16_t* text, int length, std::vector<RichTextTag>& tags, float scale);
}
