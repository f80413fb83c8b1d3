// Renders a text with a system font into an alpha image: fontconfig finds the font file for a
// name, FreeType draws the glyphs. Rendering runs on the main thread; only the live-buffer count
// and the test switch are shared.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

enum SysFontAlignment
{
    kSysFontAlignLeft = 0,
    kSysFontAlignCenter = 1,
    kSysFontAlignRight = 2,
};

struct SysFontRequest
{
    core::string text;
    core::string fontName;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    int alignment = kSysFontAlignLeft;
    bool multiLine = false;
    // 0: no limit.
    int maxWidth = 0;
    int maxHeight = 0;
};

// One coverage byte a pixel, textureWidth x textureHeight, rows from the bottom (as a texture
// is uploaded); the text fills textWidth x textHeight from the first pixel, its top line in row
// textHeight - 1, so that texture coordinates (0, 0) to (textWidth / textureWidth, textHeight /
// textureHeight) cover it.
struct SysFontImage
{
    uint8_t* pixels = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int textWidth = 0;
    int textHeight = 0;
};

// Texture sides are powers of two up to this.
const int kSysFontMaxTextureSide = 4096;
// The family used when a name matches no installed font, and for characters the named font lacks.
extern const char* const kSysFontFallbackFamily;

// False, with the image left empty, when no font could be opened, the size is past the maximum
// side, or the failure switch is on. A text larger than the largest picture is drawn cut at its
// side (whole lines down to it).
bool RenderSysFontText(const SysFontRequest& request, SysFontImage& image);
void FreeSysFontPixels(uint8_t* pixels);
// The font file and face index the rasteriser draws the name with: the face fontconfig matches
// when its family is the name or the configuration knows the name (an alias as "Arial", a
// generic family as "sans-serif"), else the face of that full name ("DejaVu Sans Bold"), else
// the fallback family's; false when none is found.
bool FindSysFontFile(const core::string& family, core::string& file, int& faceIndex);
// Buffers handed out and not yet freed.
int GetLiveSysFontBuffers();
void SetSysFontRenderFailsForTests(bool fails);

// The line breaking on its own: the code points and their advances in pixels give the lines as
// [start, end) ranges of the codes; a break at a space drops that space. A width of 0 does not
// wrap; line feeds always break.
struct SysFontLine
{
    size_t start;
    size_t end;
    // 64 bits: a line of hundreds of thousands of large glyphs passes the int range.
    int64_t width;
};
void BreakSysFontLines(const std::vector<uint32_t>& codes, const std::vector<int>& advances, bool multiLine, int maxWidth,
    std::vector<SysFontLine>& lines);
// Whether a break may fall between two characters of a run of ideographs, kana or hangul.
bool IsSysFontBreakableBetween(uint32_t code);
