// The asset text is drawn with: a character table of glyph rectangles in a texture plus line
// metrics. A fixed font bakes texture and table; a dynamic one carries font data and renders the
// glyphs it is asked for into its alpha texture (FontGlyphTexture.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class Texture;
class Texture2D;
struct RichTextTag;
struct FT_FaceRec_;

struct CharacterInfo
{
    int index = -1;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int size = 0;
    int style = 0;
    int lastUsedInFrame = 0;
    bool flipped = false;
};

struct FontKerningPair
{
    uint16_t first;
    uint16_t second;
    float value;
};

struct FontFaceKey
{
    core::string name;
    int style;
    bool operator<(const FontFaceKey& other) const { return name != other.name ? name < other.name : style < other.style; }
};
typedef std::map<FontFaceKey, FT_FaceRec_*, std::less<FontFaceKey>, stl_allocator<std::pair<const FontFaceKey, FT_FaceRec_*>, kMemFont>> FontFaceCache;

class Font : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Font, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kDynamicFont = -2,
        kUpperCase = 1,
        kLowerCase = 2
    };
    typedef std::vector<CharacterInfo, stl_allocator<CharacterInfo, kMemFont>> CharacterInfos;
    typedef std::vector<core::string, stl_allocator<core::string, kMemFont>> FontNames;
    typedef std::vector<PPtr<Font>, stl_allocator<PPtr<Font>, kMemFont>> FallbackFonts;
    typedef std::vector<FontKerningPair> KerningValues;
    typedef std::vector<char, stl_allocator<char, kMemFont>> FontData;

    Font(MemoryLabel label, CreationMode mode);
    ~Font() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();
    static void CleanupClass();

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int ConvertCharToIndex(int character) const;
    bool HasCharacter(int character);
    bool HasCharacterInTexture(int character, int size, int style);
    void GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetCharacterWidth(int character, int size, int style);
    float GetLineSpacing(int size) const;
    void SetFontNames(const FontNames& names);
    void RebuildCharacterLookup();

    // Glyph texture (FontGlyphTexture.cpp). True when every requested glyph is in the texture.
    bool RequestCharactersInTexture(const uint16_t* characters, int count, int size, int style, const RichTextTag* changes,
                                    int changeCount);
    bool ResetCachedTexture();
    void ResetPacker();
    bool IsRectFree(int x, int y, int width, int height) const;
    bool AddCharacterToTexture(int character, int size, int style);
    void GrowTexture(int largestSize);
    // The 8-bit coverage rows of a glyph, or null (also for an empty glyph, which keeps its advance).
    const uint8_t* RenderGlyph(int character, int size, int style, int& width, int& height, int& pitch, Rectf& vert, float& advance);
    void LoadFontData();
    Texture2D* ResolveTexture2D() const;

    // System and fallback faces (SystemFonts.cpp).
    FT_FaceRec_* GetFace(const FontFaceKey& key);
    FT_FaceRec_* GetFaceWithCharacter(const FontFaceKey& key, int character);
    FT_FaceRec_* FindFaceForCharacter(const FontNames& names, int style, int character);

    // Fields.
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetRawLineSpacing() const { return m_LineSpacing; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    PPtr<Duroz::Material> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Duroz::Material> material) { m_DefaultMaterial = material; }
    CharacterInfos& GetCharacterInfos() { return m_CharacterRects; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    FontData& GetFontData() { return m_FontData; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned style) { m_DefaultStyle = style; }
    const FontNames& GetFontNames() const { return m_FontNames; }
    FallbackFonts& GetFallbackFonts() { return m_FallbackFonts; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }

    // Glyph texture state.
    int GetTexWidth() const { return m_TexWidth; }
    int GetTexHeight() const { return m_TexHeight; }
    void SetTexSize(int width, int height) { m_TexWidth = width, m_TexHeight = height; }
    int GetTileSize() const { return m_TileSize; }
    int GetTileIndex() const { return m_TileIndex; }
    FontFaceCache& GetFaceCache() { return m_FaceCache; }

    struct PackerCandidate
    {
        int x, y;
        bool operator<(const PackerCandidate& o) const { return x + y != o.x + o.y ? x + y < o.x + o.y : x < o.x; }
    };
    struct PackedGlyphRect
    {
        int x, y, width, height;
    };
    typedef std::vector<PackedGlyphRect, stl_allocator<PackedGlyphRect, kMemFont>> PackedRects;
    const PackedRects& GetPackedRects() const { return m_UsedRects; }
    std::vector<PackerCandidate> GetPackerCandidates() const { return std::vector<PackerCandidate>(m_Candidates.begin(), m_Candidates.end()); }
    // Tests: the packer of the current tile holds these candidates and used rectangles.
    void SetPackerForTests(const std::vector<PackerCandidate>& candidates, const PackedRects& used);

private:
    // c minus the start offset, wrapping: any stored offset gives an index, a negative one absent.
    int OffsetCharacter(int c) const { return (int)((unsigned)c - (unsigned)m_AsciiStartOffset); }
    // The size and style rules of lookups: the own size counts as 0; fixed fonts take no override.
    void NormalizeSizeAndStyle(int& size, int& style) const;
    const CharacterInfo* FindCharacter(unsigned index, int size, int style) const;
    CharacterInfo* FindCharacter(unsigned index, int size, int style);
    void InsertCharacterInfo(const CharacterInfo& info);
    void AddCharacterInfo(const CharacterInfo& info);
    void CloseFaces();
    // Every glyph used this frame after the request's own characters (size and style -1).
    void CollectCharactersUsedThisFrame(uint16_t*& characters, int& count, int*& sizes, int*& styles);

    int m_AsciiStartOffset;
    float m_Kerning;
    float m_LineSpacing;
    int m_CharacterSpacing;
    int m_CharacterPadding;
    int m_ConvertCase;
    PPtr<Duroz::Material> m_DefaultMaterial;
    CharacterInfos m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_PixelScale;
    FontData m_FontData;
    int m_FontSize;
    float m_Ascent;
    unsigned m_DefaultStyle;
    FontNames m_FontNames;
    FallbackFonts m_FallbackFonts;
    int m_FontRenderingMode;

    CharacterInfo m_AsciiTable[256];
    std::vector<CharacterInfo> m_ExtraGlyphs;

    FontFaceCache m_FaceCache;
    int m_TexWidth;
    int m_TexHeight;
    int m_TileSize;
    int m_TileIndex;
    typedef std::set<PackerCandidate, std::less<PackerCandidate>, stl_allocator<PackerCandidate, kMemFont>> Candidates;
    Candidates m_Candidates;
    Candidates::iterator m_Resume;
    PackedRects m_UsedRects;
};

// The code point of the UTF-16 text at a unit: a surrogate pair's (units 2), else the unit's own
// (units 1, a lone surrogate too).
int CodePointAt(const uint16_t* text, int count, int at, int& units);

// Replaces the managed texture-rebuilt notification; null restores it.
void SetFontTextureRebuiltCallbackForTests(void (*callback)(Font& font));

// The built-in "Arial.ttf" font, looked up once (a failed lookup is tried again).
Font* GetBuiltinFont();
