// A dynamic font's glyphs: rendered with FreeType, packed tile by tile into the font's alpha
// texture and uploaded one sub-image each; a full texture is rebuilt with this frame's glyphs,
// then grown.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUI/RichTextParser.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/FontFreeType.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace FontGlyphTextureDetail
{
    int gRebuildNesting = 0;

    void InvokeManagedRebuildCallback(Font& font)
    {
        MonoManager* manager = GetMonoManager();
        ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().fontTextureRebuildCallback : nullptr;
        if (method == nullptr)
            return;
        MonoObject* object = GetScriptingObject(&font);
        if (object == nullptr)
            return;
        ScriptingInvocation invocation(method);
        invocation.object = object;
        invocation.logContext = font.GetInstanceID();
        invocation.Invoke();
    }

    void (*gRebuiltCallback)(Font& font) = &InvokeManagedRebuildCallback;

    int NextPowerOfTwoAtLeast(int value)
    {
        if (value <= 0)
            return 0;
        int p = 1;
        while (p < value)
            p <<= 1;
        return p;
    }

    // The flags carry FreeType's render mode in bits 16 to 19, which RenderGlyph reads back out
    // for FT_Render_Glyph. An unknown mode logs an error and renders as mode 0.
    int LoadFlagsForRenderingMode(int mode)
    {
        switch (mode)
        {
            case 0:
            case 3:
                return FT_LOAD_NO_HINTING;
            case 1:
                return FT_LOAD_DEFAULT;
            case 2:
                return FT_LOAD_TARGET_MONO;
            default:
                ErrorString("Unknown font rendering mode.");
                return FT_LOAD_NO_HINTING;
        }
    }

    TextureColorSpace UploadColorSpace(const Texture2D& texture)
    {
        return GetActiveColorSpace() == 1 ? (TextureColorSpace)texture.GetStoredColorSpace() : kTexColorSpaceLinear;
    }

    struct FormatEntry
    {
        int style;
        int size;
    };

    bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}

int CodePointAt(const uint16_t* text, int count, int at, int& units)
{
    using namespace FontGlyphTextureDetail;
    units = 1;
    const int unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < count && IsLowSurrogate(text[at + 1]))
    {
        units = 2;
        // The high half gives the upper ten bits, the low half the lower ten: 0xD83D and 0xDE00
        // give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    }
    return unit;
}

void SetFontTextureRebuiltCallbackForTests(void (*callback)(Font& font))
{
    FontGlyphTextureDetail::gRebuiltCallback = callback != nullptr ? callback : &FontGlyphTextureDetail::InvokeManagedRebuildCallback;
}

// FT_Done_Library also destroys faces that are still open, so this has to run before the library
// is shut down, or the cached pointers would dangle.
void Font::CloseFaces()
{
    for (auto& entry : m_FaceCache)
    {
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    }
    m_FaceCache.clear();
}

// Opens the embedded font and puts its family name at the front of the name list. FreeType reads
// from m_FontData without copying it, so the buffer must not change while the cached faces are
// open.
void Font::LoadFontData()
{
    if (m_FontData.empty())
        return;
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (library == nullptr ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()), (FT_Long)m_FontData.size(), 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    const core::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) + ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
    FT_Face& slot = m_FaceCache[FontFaceKey{ family, style }];
    if (slot != nullptr && slot != face)
        FT_Done_Face(slot);
    slot = face;
    // Data that is itself bold or italic is also entered as style 0. It is opened a second time
    // because CloseFaces releases each entry, and one face in two entries would be released twice.
    if (style != 0)
    {
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_FontData.data()), (FT_Long)m_FontData.size(), 0, &regular) == 0)
        {
            FT_Face& regularSlot = m_FaceCache[FontFaceKey{ family, 0 }];
            if (regularSlot != nullptr)
                FT_Done_Face(regularSlot);
            regularSlot = regular;
        }
    }
}

// Picks a face, sets its transform and size, then loads, renders and converts the glyph. The
// returned rows belong to the face's glyph slot or the shared scratch bitmap, so use them before
// rendering another glyph. Failures return null with all outputs zero; an empty glyph such as a
// space returns null but still sets its advance.
const uint8_t* Font::RenderGlyph(int character, int size, int style, int& width, int& height, int& pitch, Rectf& vert, float& advance)
{
    width = height = pitch = 0;
    vert = Rectf(0, 0, 0, 0);
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    FT_Face face = FindFaceForCharacter(m_FontNames, style, character);
    if (face == nullptr)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && builtin != this)
            face = builtin->FindFaceForCharacter(m_FontNames, style, character);
    }
    if (face == nullptr)
        return nullptr;

    FT_Matrix transform;
    // In 16.16 fixed point 0x14000 is 1.25 and 0x4000 is 0.25. A style the face lacks is imitated:
    // bold stretches sideways, italic shears, so a point 8 pixels up moves 2 right. The transform
    // stays on the face, so plain glyphs must set it too.
    transform.xx = (style & 1) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 0x14000 : 0x10000;
    transform.xy = (style & 2) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    transform.yx = 0;
    transform.yy = 0x10000;
    FT_Set_Transform(face, &transform, nullptr);
    // At 72 dpi a point is a pixel, and sizes are in 26.6 units: size 16 is passed as 1024.
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)(size * 64.0), 72, 72);

    const FT_UInt glyph = FT_Get_Char_Index(face, (FT_ULong)character);
    if (glyph == 0)
        return nullptr;
    const int flags = FontGlyphTextureDetail::LoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, (FT_Render_Mode)((flags >> 16) & 15)) != 0)
        return nullptr;
    const FT_Bitmap* bitmap = GetGrayBitmap(slot->bitmap);
    if (bitmap == nullptr)
        return nullptr;
    width = (int)bitmap->width;
    height = (int)bitmap->rows;
    pitch = bitmap->pitch;
    // The height is negative, so y is the top edge. With bitmap_top 12, ascent 14 and 10 rows, the
    // glyph runs from y -2 down to -12.
    vert = Rectf((float)slot->bitmap_left, (float)slot->bitmap_top - m_Ascent, (float)width, -(float)height);
    // From 26.6 units to the nearest whole pixel: 600 / 64 = 9.375 gives 9.
    advance = std::floor((float)slot->metrics.horiAdvance * 0.015625f + 0.5f);
    return width * height != 0 ? bitmap->buffer : nullptr;
}

// Empties the character table, clears the pixels at the current m_TexWidth and m_TexHeight, and
// restarts packing at tile 0. Glyphs still wanted must be collected before the call; even a false
// return leaves the table empty.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const int limit = std::min(GetGraphicsCaps().maxTextureSize, 4096);
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. Try "
                    "using less text or a smaller font size.");
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    Texture2D* texture = ResolveTexture2D();
    if (texture == nullptr)
        return false;
    texture->SetUnreloadable(true);
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight || !texture->IsUploaded())
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1, 0))
            return false;
        texture->Apply(false, true);
    }

    const size_t bytes = (size_t)m_TexWidth * (size_t)m_TexHeight;
    uint8_t stackBlock[124 * 16];
    uint8_t* zeros = (bytes + 15) / 16 <= 124 ? stackBlock : static_cast<uint8_t*>(DUROZ_MALLOC(kMemTempAlloc, bytes));
    // Needed even when the texture is kept: it still holds the old glyphs, and later uploads leave
    // the padding around new ones untouched.
    memset(zeros, 0, bytes);
    GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), zeros, (int)bytes, 0, 0, 0, m_TexWidth, m_TexHeight, kTexFormatAlpha8,
                                          FontGlyphTextureDetail::UploadColorSpace(*texture));
    if (zeros != stackBlock)
        DUROZ_FREE(kMemTempAlloc, zeros);

    ResetPacker();
    m_TileIndex = 0;
    // At least eight font sizes, rounded up to a power of two, and capped by the texture width.
    // Font size 16 with a tile of 64 and width 256 gives 128.
    m_TileSize = std::min(m_TexWidth, std::max(m_TileSize, FontGlyphTextureDetail::NextPowerOfTwoAtLeast(8 * m_FontSize)));
    return true;
}

void Font::ResetPacker()
{
    m_Candidates.clear();
    m_UsedRects.clear();
    m_Candidates.insert(PackerCandidate{ 0, 0 });
    m_Resume = m_Candidates.begin();
}

void Font::SetPackerForTests(const std::vector<PackerCandidate>& candidates, const PackedRects& used)
{
    m_Candidates.clear();
    m_Candidates.insert(candidates.begin(), candidates.end());
    m_UsedRects = used;
    m_Resume = m_Candidates.begin();
}

// Coordinates are local to the current tile. Touching edges do not overlap: beside a used
// rectangle from x 0 to 10, a new one may start at 10.
bool Font::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_TileSize || y + height > m_TileSize)
        return false;
    for (const PackedGlyphRect& u : m_UsedRects)
    {
        if (u.x + u.width > x && u.y + u.height > y && u.x < x + width && u.y < y + height)
            return false;
    }
    return true;
}

// Renders a glyph, finds it a place in the current or a later tile, uploads it and records it.
// False means the tiles have run out. A character without pixels, even one without a glyph, still
// takes a place and gets a record.
bool Font::AddCharacterToTexture(int character, int size, int style)
{
    int W = 0, H = 0, P = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* bitmap = RenderGlyph(character, size, style | (int)m_DefaultStyle, W, H, P, vert, advance);

    // The stored image: rotated when wider than high, else rows without padding.
    bool flipped = false;
    int storedWidth = W, storedHeight = H;
    uint8_t* copy = nullptr;
    const uint8_t* image = bitmap;
    if (bitmap != nullptr && W > H)
    {
        flipped = true;
        storedWidth = H;
        storedHeight = W;
        copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemTempAlloc, (size_t)W * H));
        // Pixel (x, y) goes to row W - 1 - x, column H - 1 - y, with rows now H long. For a 3 x 2
        // glyph, (0, 0) lands at index 5 and (2, 1) at 0.
        for (int y = 0; y < H; y++)
        {
            for (int x = 0; x < W; x++)
                copy[(W - 1 - x) * H + (H - 1 - y)] = bitmap[y * P + x];
        }
        image = copy;
    }
    else if (bitmap != nullptr && P > W)
    {
        copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemTempAlloc, (size_t)W * H));
        for (int y = 0; y < H; y++)
            memcpy(copy + y * W, bitmap + y * P, W);
        image = copy;
    }

    const int p = m_CharacterPadding;
    // The quad grows by p on each side. Its height is negative, so with p 1, y -2 and height -10
    // become -1 and -12.
    vert.x -= p;
    vert.y += p;
    vert.width += 2 * p;
    vert.height -= 2 * p;
    const int w = storedWidth + m_CharacterSpacing + 2 * p;
    const int h = storedHeight + m_CharacterSpacing + 2 * p;

    Candidates::iterator found = m_Candidates.end();
    // Candidates are tried from where the last search ended, then once more from the first, then
    // in a fresh tile. The flag stops a second wrap.
    bool startedAtFirst = m_Resume == m_Candidates.begin();
    Candidates::iterator it = m_Resume;
    for (;;)
    {
        for (; it != m_Candidates.end(); ++it)
        {
            if (IsRectFree(it->x, it->y, w, h))
                break;
        }
        if (it != m_Candidates.end())
        {
            found = it;
            break;
        }
        if (!startedAtFirst)
        {
            startedAtFirst = true;
            it = m_Candidates.begin();
            continue;
        }
        // A 256 x 256 texture with 128 tiles has 4, so index 3 is the last. The packer forgets a
        // tile it leaves, and space left there stays unused until the next reset.
        if (m_TileIndex + 1 >= (m_TexWidth / m_TileSize) * (m_TexHeight / m_TileSize))
        {
            if (copy != nullptr)
                DUROZ_FREE(kMemTempAlloc, copy);
            return false;
        }
        m_TileIndex++;
        ResetPacker();
        it = m_Candidates.begin();
        startedAtFirst = true;
    }

    int x = found->x, y = found->y;
    // Pulls the rectangle left, then up, to close gaps. It stops at 1, so row or column 0 is used
    // when the candidate already lies there.
    while (x > 1 && IsRectFree(x - 1, y, w, h))
        x--;
    while (y > 1 && IsRectFree(x, y - 1, w, h))
        y--;
    m_UsedRects.push_back(PackedGlyphRect{ x, y, w, h });
    // The erase returns the next candidate, and set inserts leave that iterator valid. A new
    // corner that sorts before it is seen after the wrap.
    m_Resume = m_Candidates.erase(found);
    const PackerCandidate right = { x + w, y };
    const PackerCandidate below = { x, y + h };
    m_Candidates.insert(right);
    m_Candidates.insert(below);

    // Tiles run left to right, then down. With tile size 128, width 256 and index 3, origin is
    // 384, so the tile starts at 384 % 256 = 128 across and 128 * 1 = 128 down.
    const int origin = m_TileSize * m_TileIndex;
    const int tx = x + origin % m_TexWidth;
    const int ty = y + m_TileSize * (origin / m_TexWidth);
    if (image != nullptr)
    {
        if (Texture2D* texture = ResolveTexture2D())
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), image, storedWidth * storedHeight, 0, tx + p, ty + p, storedWidth,
                                                  storedHeight, kTexFormatAlpha8, FontGlyphTextureDetail::UploadColorSpace(*texture));
    }
    if (copy != nullptr)
        DUROZ_FREE(kMemTempAlloc, copy);

    CharacterInfo info;
    info.index = OffsetCharacter(character);
    // Covers the padding but not the spacing, and runs with a negative height like vert. A 10-row
    // image at ty 0 with padding 1 in a 256-high texture gets y 12/256 and height -12/256.
    info.uv = Rectf((float)tx / m_TexWidth, (float)(ty + storedHeight + 2 * p) / m_TexHeight, (float)(storedWidth + 2 * p) / m_TexWidth,
                    -(float)(storedHeight + 2 * p) / m_TexHeight);
    info.vert = vert;
    info.width = advance;
    // Stored the way lookups ask: 0 for the font's own size, and the style as requested, without
    // m_DefaultStyle.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = GetFontFrameCounter();
    info.flipped = flipped;
    AddCharacterInfo(info);
    return true;
}

// Changes the sizes alone; the ResetCachedTexture that follows resizes the texture and enforces
// the limit. The shorter side doubles, height first when square: 256 x 256, 256 x 512, 512 x 512.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_TileSize = std::min(m_TexWidth, std::max(m_TileSize, FontGlyphTextureDetail::NextPowerOfTwoAtLeast(4 * largestSize)));
}

// Replaces the three arrays with new ones that the caller must free; the text passed in is not
// freed. A size of -1 marks characters that take the request's format, while appended glyphs carry
// their own. It reads m_CharacterRects, so it must run before ResetCachedTexture.
void Font::CollectCharactersUsedThisFrame(uint16_t*& characters, int& count, int*& sizes, int*& styles)
{
    const int frame = GetFontFrameCounter();
    // A code point past the Basic Multilingual Plane goes in as its two UTF-16 units.
    int used = 0;
    for (const CharacterInfo& info : m_CharacterRects)
        used += info.lastUsedInFrame == frame ? (info.index > 0xFFFF ? 2 : 1) : 0;
    const size_t total = (size_t)(count + used);
    uint16_t* newCharacters = static_cast<uint16_t*>(DUROZ_MALLOC(kMemFont, total * sizeof(uint16_t)));
    int* newSizes = static_cast<int*>(DUROZ_MALLOC(kMemFont, total * sizeof(int)));
    int* newStyles = static_cast<int*>(DUROZ_MALLOC(kMemFont, total * sizeof(int)));
    for (int i = 0; i < count; i++)
    {
        newCharacters[i] = characters[i];
        newSizes[i] = -1;
        newStyles[i] = -1;
    }
    int n = count;
    for (const CharacterInfo& info : m_CharacterRects)
    {
        if (info.lastUsedInFrame != frame)
            continue;
        const unsigned code = (unsigned)info.index;
        const int units = code > 0xFFFF ? 2 : 1;
        if (units == 2)
        {
            newCharacters[n] = (uint16_t)(0xD800 + ((code - 0x10000) >> 10));
            newCharacters[n + 1] = (uint16_t)(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            newCharacters[n] = (uint16_t)code;
        for (int u = 0; u < units; u++)
        {
            newSizes[n + u] = info.size;
            newStyles[n + u] = info.style;
        }
        n += units;
    }
    characters = newCharacters;
    sizes = newSizes;
    styles = newStyles;
    count = n;
}

// Adds missing characters one by one, following the markup. The first time the texture is full it
// is rebuilt with the request and this frame's glyphs, dropping older ones; each later failure
// doubles a side. A reset empties the table, so the loop restarts from the first character until
// everything fits or the reset fails.
bool Font::RequestCharactersInTexture(const uint16_t* requested, int requestedCount, int size, int style, const RichTextTag* changes,
                                      int changeCount)
{
    using FontGlyphTextureDetail::FormatEntry;
    if (!IsDynamic())
        return true;
    if (ResolveTexture2D() == nullptr && !ResetCachedTexture())
        return false;

    // Points at the caller's text until CollectCharactersUsedThisFrame swaps in its own array. A
    // non-null sizes marks that swap: the arrays must then be freed here.
    uint16_t* characters = const_cast<uint16_t*>(requested);
    int count = requestedCount;
    int* sizes = nullptr;
    int* styles = nullptr;
    bool failedBefore = false;
    bool result = true;
    std::vector<FormatEntry> stack;
    int largest = 0;
    for (bool restart = true; restart;)
    {
        restart = false;
        stack.assign(1, FormatEntry{ style, size });
        int next = 0;
        for (int i = 0; i < count; i++)
        {
            while (next < changeCount && i >= changes[next].start)
            {
                const RichTextTag& change = changes[next];
                if ((change.flags & RichTextTag::kClosing) != 0)
                {
                    // Parsed markup is balanced; only a caller's own records could reach the base entry.
                    if (stack.size() > 1)
                        stack.pop_back();
                }
                else
                {
                    FormatEntry entry = stack.back();
                    if ((change.flags & RichTextTag::kBold) != 0)
                        entry.style |= 1;
                    if ((change.flags & RichTextTag::kItalic) != 0)
                        entry.style |= 2;
                    if ((change.flags & RichTextTag::kSize) != 0)
                        entry.size = change.size;
                    stack.push_back(entry);
                }
                // Markup is stepped over, not drawn. Take an opening tag of 3 units, two letters
                // and a closing tag of 4: letters 3 and 4 use the pushed format, then i goes from
                // 5 to 9 and the loop ends.
                i += change.length;
                next++;
            }
            if (i >= count)
                break;
            int s = stack.back().size;
            int t = stack.back().style;
            if (sizes != nullptr && sizes[i] != -1)
            {
                s = sizes[i];
                t = styles[i];
            }
            if (s == 0)
                s = m_FontSize;
            largest = std::max(largest, s);
            // Requested by code point: a surrogate pair is one character, a lone half none.
            int units = 1;
            const int c = CodePointAt(characters, count, i, units);
            if (units == 2)
                i++;
            else if (FontGlyphTextureDetail::IsHighSurrogate(c) || FontGlyphTextureDetail::IsLowSurrogate(c))
                continue;
            // Control characters such as tab and newline get no glyph.
            if (c > 31 && !HasCharacterInTexture(c, s, t) && !AddCharacterToTexture(c, s, t))
            {
                if (!failedBefore)
                {
                    CollectCharactersUsedThisFrame(characters, count, sizes, styles);
                    failedBefore = true;
                }
                else
                    GrowTexture(largest);
                if (!ResetCachedTexture())
                {
                    result = false;
                    break;
                }
                restart = true;
                break;
            }
        }
    }
    if (sizes != nullptr)
    {
        DUROZ_FREE(kMemFont, characters);
        DUROZ_FREE(kMemFont, sizes);
        DUROZ_FREE(kMemFont, styles);
        if (!result)
            return false;
        // Glyphs have moved, so meshes holding old uv rectangles would show wrong pixels. A
        // request that rebuilds the texture during this step sees a nesting above 0 and leaves the
        // callback to the outermost one.
        FontGlyphTextureDetail::gRebuildNesting++;
        TextMeshGenerator::Flush();
        RebuildAllTextMeshes();
        FontGlyphTextureDetail::gRebuildNesting--;
        if (FontGlyphTextureDetail::gRebuildNesting == 0)
            FontGlyphTextureDetail::gRebuiltCallback(*this);
    }
    return result;
}
