// A fixed font with a character table made here, for exact text numbers in tests and benchmarks.
#pragma once

#include <initializer_list>
#include "Runtime/Renderers/Font.h"

// Makes the font a fixed one: advance 8 (4 for the listed narrow characters), glyph box 8 x 10
// from the base line up, line spacing 10, texture rectangle (index / 256, 0, 1 / 256, 1); awakened.
inline Font* MakeFixedFont(Font& font, std::initializer_list<int> narrow = { 'i' })
{
    font.Reset();
    font.SetLineSpacing(10.0f);
    for (int c = 32; c < 127; c++)
    {
        CharacterInfo info;
        info.index = c;
        bool isNarrow = false;
        for (int n : narrow)
            isNarrow = isNarrow || n == c;
        info.width = isNarrow ? 4.0f : 8.0f;
        info.vert = Rectf(0.0f, 0.0f, info.width, -10.0f);
        info.uv = Rectf((float)c / 256.0f, 0.0f, 1.0f / 256.0f, 1.0f);
        font.GetCharacterInfos().push_back(info);
    }
    font.AwakeFromLoad(kAwakeCreatedByCode);
    return &font;
}
