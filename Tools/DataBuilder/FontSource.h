// A dynamic font from a TrueType or OpenType file: the file's bytes, its family name, and the
// ascent and line spacing at the font's size, measured with a FreeType library of the builder's
// own (the engine's may not have started).
#pragma once

#include <string>
#include <vector>

class Font;

namespace FontSource
{
    // False with a reason when FreeType cannot read the bytes; the font is then unchanged.
    bool MakeDynamicFont(Font& font, const std::vector<char>& data, std::string& error);
}
