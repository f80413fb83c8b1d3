// A dynamic font from a TrueType or OpenType file, or one face of a collection (.ttc): the
// file's bytes, its family name, and the ascent and line spacing at the font's size, measured
// with a FreeType library of the builder's own (the engine's may not have started).
#pragma once

#include <string>
#include <vector>

class Font;

namespace FontSource
{
    // False with a reason when FreeType cannot read the bytes or the file has no such face; the
    // font is then unchanged. A collection is stored with the face first, which the player opens.
    bool MakeDynamicFont(Font& font, const std::vector<char>& data, int faceIndex, std::string& error);
}
