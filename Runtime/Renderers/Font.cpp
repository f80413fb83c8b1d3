/*
 * Keeps a font's glyph records and answers questions about them by character, size and style. The
 * serialised list m_CharacterRects is the source; RebuildCharacterLookup spreads it over a direct
 * table for indices 0 to 255 at default size and style, and a sorted array, m_ExtraGlyphs, for the
 * rest. Queries first normalise size and style, then turn the character into an index, then look
 * in one of the two. AwakeFromLoad converts old pixel scales before building those tables, and
 * then loads the font data of dynamic fonts.
 */
#include "Runtime/Renderers/Font.h"
#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Renderers/FontFreeType.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Font)

namespace FontDetail
{
    const char* const kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";
    // The largest dynamic font texture's side.
    const int kMaxStoredFontSize = 4096;

    // Orders by index, then size, then style; insertion and search must both use it. The index is
    // compared as unsigned, so negative values sort after all others.
    bool KeyLess(const CharacterInfo& a, unsigned index, int size, int style)
    {
        if ((unsigned)a.index != index)
            return (unsigned)a.index < index;
        if (a.size != size)
            return a.size < size;
        return a.style < style;
    }

    // The glyph texture of a legacy font whose own reference is empty: its material's "_MainTex".
    Texture* LegacyMaterialTexture(const Font& font)
    {
        Duroz::Material* material = font.GetDefaultMaterial().Resolve();
        return material != nullptr ? material->GetTexture(ShaderLab::FastPropertyName("_MainTex")) : nullptr;
    }

    // Filled by GetBuiltinFont on demand and cleared by the destructor of the font it points to.
    Font* gBuiltinFont = nullptr;
}

template<>
struct SerializeTraits<CharacterInfo>
{
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    static void Transfer(CharacterInfo& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The index is stored as unsigned, so it passes through a local. An index of -1 survives
        // the round trip, and RebuildCharacterLookup relies on seeing it.
        unsigned index = (unsigned)data.index;
        transfer.Transfer(index, "index");
        data.index = (int)index;
        transfer.Transfer(data.uv, "uv");
        transfer.Transfer(data.vert, "vert");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.flipped, "flipped");
        // The bool leaves the stream off its alignment, so the next record needs this.
        transfer.Align();
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 40
    };
};

Font::Font(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_AsciiStartOffset(0)
    , m_Kerning(1.0f)
    , m_LineSpacing(0.1f)
    , m_CharacterSpacing(1)
    , m_CharacterPadding(0)
    , m_ConvertCase(0)
    , m_PixelScale(0.1f)
    , m_FontSize(0)
    , m_Ascent(0.0f)
    , m_DefaultStyle(0)
    , m_FontRenderingMode(0)
    , m_TexWidth(256)
    , m_TexHeight(256)
    , m_TileSize(1)
    , m_TileIndex(0)
{
    ResetPacker();
}

Font::~Font()
{
    CloseFaces();
    // Without this, GetBuiltinFont would go on returning a destroyed object.
    if (FontDetail::gBuiltinFont == this)
        FontDetail::gBuiltinFont = nullptr;
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    TRANSFER(m_AsciiStartOffset);
    TRANSFER(m_Kerning);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_CharacterSpacing);
    TRANSFER(m_CharacterPadding);
    TRANSFER(m_ConvertCase);
    TRANSFER(m_DefaultMaterial);
    // A dynamic font's table is rebuilt from its glyph renders: it is never stored.
    if (IsDynamic() && !transfer.IsRemapPPtrTransfer())
    {
        // The field is still passed through, so the layout matches that of other fonts: writing
        // puts out an empty list, and whatever is read is dropped with the local. Reference
        // remapping goes to the real list instead.
        std::vector<CharacterInfo, stl_allocator<CharacterInfo, kMemTempAlloc>> stored;
        transfer.Transfer(stored, "m_CharacterRects");
    }
    else
        TRANSFER(m_CharacterRects);
    TRANSFER_WITH_META(m_Texture, kHideInEditorMask);

    // Pairs are kept as a list in memory but stored as a map. Writing therefore sorts them and
    // keeps the last value of a repeated pair, and after a read the list is in key order.
    std::map<std::pair<uint16_t, uint16_t>, float> kerning;
    if (transfer.IsWriting())
    {
        for (const FontKerningPair& pair : m_KerningValues)
            kerning[std::make_pair(pair.first, pair.second)] = pair.value;
    }
    transfer.Transfer(kerning, "m_KerningValues", kHideInEditorMask);
    if (transfer.IsReading())
    {
        m_KerningValues.clear();
        for (const auto& entry : kerning)
            m_KerningValues.push_back(FontKerningPair{ entry.first.first, entry.first.second, entry.second });
    }

    TRANSFER_WITH_META(m_PixelScale, kHideInEditorMask);
    transfer.Align();
    TRANSFER_WITH_META(m_FontData, kHideInEditorMask);
    transfer.Align();
    // The size is an int in memory and a float in storage. The range is tested before the cast,
    // and a NaN fails both comparisons, so it also loads as 0.
    float fontSize = (float)m_FontSize;
    transfer.Transfer(fontSize, "m_FontSize", kHideInEditorMask);
    if (transfer.IsReading())
    {
        // The glyph texture is sized from eight times the size: past the largest texture a
        // size is damage, and past 2^31 it is no int at all.
        if (fontSize >= 0.0f && fontSize <= (float)FontDetail::kMaxStoredFontSize)
            m_FontSize = (int)fontSize;
        else
        {
            ErrorStringObject(Format("Font '%s' has a stored size of %g, outside 0 to %d; it loads with size 0", GetName(), (double)fontSize,
                                     FontDetail::kMaxStoredFontSize),
                              GetInstanceID());
            m_FontSize = 0;
        }
    }
    TRANSFER_WITH_META(m_Ascent, kHideInEditorMask);
    TRANSFER_WITH_META(m_DefaultStyle, kHideInEditorMask);
    TRANSFER_WITH_META(m_FontNames, kHideInEditorMask);
    TRANSFER_WITH_META(m_FallbackFonts, kHideInEditorMask);
    transfer.Align();
    TRANSFER(m_FontRenderingMode);
}
DUROZ_IMPLEMENT_SERIALIZE(Font)
DUROZ_INSTANTIATE_TRANSFER(Font)

void Font::InitializeClass()
{
    InitializeFontSystem();
}

void Font::CleanupClass()
{
    CleanupFontSystem();
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A negative scale marks records that still need converting. The result is positive, so a
    // second call does not convert them again.
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = m_Texture.Resolve();
        if (texture == nullptr)
            texture = FontDetail::LegacyMaterialTexture(*this);
        // With m_PixelScale at -25.6 and a texture 256 wide, the scale becomes 0.1: a width of 5
        // turns into 50 and each vert into 10 by -10. With no texture, or one of zero width, the
        // scale is 1 and widths and line spacing keep their values.
        const float scale = texture != nullptr && texture->GetDataWidth() != 0 ? -m_PixelScale / (float)texture->GetDataWidth() : 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    // This must follow the conversion above, because the lookup tables hold copies of the records.
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ResetCachedTexture();
    }
    // Runs last, so that the text meshes are rebuilt from the finished tables.
    if ((mode & 1) == 0)
        RebuildAllTextMeshes();
}

int Font::ConvertCharToIndex(int character) const
{
    int c = character;
    if (m_ConvertCase == kLowerCase)
    {
        uint8_t b = (uint8_t)c;
        // A single comparison covers both ends of the range: a byte below 'A' wraps to a high
        // value, as '0' gives 239. Upper and lower case differ only in bit 0x20, so 'A' (65)
        // becomes 'a' (97).
        if ((uint8_t)(b - 'A') <= 25)
            b |= 0x20;
        c = (int8_t)b;
    }
    else if (m_ConvertCase == kUpperCase)
    {
        uint8_t b = (uint8_t)c;
        if ((uint8_t)(b - 'a') < 26)
            b &= ~0x20;
        c = (int8_t)b;
    }
    // The offset is applied after the case change, so the letter ranges are tested on the
    // character itself and not on a shifted index.
    return OffsetCharacter(c);
}

void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    // The font's own size is keyed as 0, so asking for it by number and asking for the default
    // find the same glyph. In a static font of size 16, a request for 16 passes quietly, while 20
    // reports an error and falls back to 0.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString(FontDetail::kOverrideError);
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindCharacter(unsigned index, int size, int style) const
{
    // The searched value 0 is a dummy; the key is captured by the lambda. lower_bound gives the
    // first entry not below the key, which may be a different glyph, hence the full comparison
    // after it. The returned pointer leads into m_ExtraGlyphs, so it should not be kept across an
    // insertion or a rebuild.
    auto it = std::lower_bound(m_ExtraGlyphs.begin(), m_ExtraGlyphs.end(), 0, [&](const CharacterInfo& a, int) {
        return FontDetail::KeyLess(a, index, size, style);
    });
    if (it != m_ExtraGlyphs.end() && (unsigned)it->index == index && it->size == size && it->style == style)
        return &*it;
    return nullptr;
}

CharacterInfo* Font::FindCharacter(unsigned index, int size, int style)
{
    return const_cast<CharacterInfo*>(static_cast<const Font*>(this)->FindCharacter(index, size, style));
}

bool Font::HasCharacterInTexture(int character, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    const unsigned index = (unsigned)ConvertCharToIndex(character);
    // A width of 0 marks an empty table slot. A hit also stamps the glyph with the current frame,
    // so this query changes state.
    if (index <= 255 && size == 0 && style == 0 && m_AsciiTable[index].width != 0.0f)
    {
        m_AsciiTable[index].lastUsedInFrame = GetFontFrameCounter();
        return true;
    }
    if (CharacterInfo* info = FindCharacter(index, size, style))
    {
        info->lastUsedInFrame = GetFontFrameCounter();
        return true;
    }
    return false;
}

bool Font::HasCharacter(int character)
{
    // A dynamic font answers without looking at its glyphs: 32 and above are reported as present,
    // and control codes such as 10 are not.
    if (IsDynamic())
        return character > 31;
    return HasCharacterInTexture(character, 0, 0);
}

void Font::GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    NormalizeSizeAndStyle(size, style);
    const unsigned index = (unsigned)ConvertCharToIndex(character);
    // Table slots have no null case: an empty one yields the zero rectangles set by
    // RebuildCharacterLookup, the same as a glyph that is not found.
    const CharacterInfo* info = index <= 255 && size == 0 && style == 0 ? &m_AsciiTable[index] : FindCharacter(index, size, style);
    if (info == nullptr)
    {
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetCharacterWidth(int character, int size, int style)
{
    NormalizeSizeAndStyle(size, style);
    const unsigned index = (unsigned)ConvertCharToIndex(character);
    const CharacterInfo* info = index <= 255 && size == 0 && style == 0 ? &m_AsciiTable[index] : FindCharacter(index, size, style);
    // m_Kerning scales every width here; the per-pair kerning values play no part.
    return info != nullptr ? m_Kerning * info->width : 0.0f;
}

float Font::GetLineSpacing(int size) const
{
    // The spacing belongs to m_FontSize and grows in proportion: 20 at size 16 gives 40 at size
    // 32. A zero on either side returns it unscaled, which also avoids dividing by zero.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * (float)size / (float)m_FontSize;
    return m_LineSpacing;
}

void Font::SetFontNames(const FontNames& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    // Setting the same names in the same order returns early, so the cached texture is not reset
    // for nothing.
    if (names.size() == m_FontNames.size() && std::equal(names.begin(), names.end(), m_FontNames.begin()))
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

void Font::InsertCharacterInfo(const CharacterInfo& info)
{
    // Repeats are treated differently in the two places: a later record overwrites a table slot,
    // while in m_ExtraGlyphs the first one stays.
    if ((unsigned)info.index <= 255 && info.size == 0 && info.style == 0)
    {
        m_AsciiTable[info.index] = info;
        return;
    }
    auto it = std::lower_bound(m_ExtraGlyphs.begin(), m_ExtraGlyphs.end(), 0, [&](const CharacterInfo& a, int) {
        return FontDetail::KeyLess(a, (unsigned)info.index, info.size, info.style);
    });
    if (it != m_ExtraGlyphs.end() && it->index == info.index && it->size == info.size && it->style == info.style)
        return;
    // Inserting at the position lower_bound found keeps the array sorted, which FindCharacter
    // depends on.
    m_ExtraGlyphs.insert(it, info);
}

void Font::AddCharacterInfo(const CharacterInfo& info)
{
    // The record goes into the source list as well, or the next RebuildCharacterLookup would lose
    // it.
    m_CharacterRects.push_back(info);
    InsertCharacterInfo(info);
}

void Font::RebuildCharacterLookup()
{
    for (CharacterInfo& slot : m_AsciiTable)
    {
        slot = CharacterInfo();
        slot.uv = Rectf(0, 0, 0, 0);
        slot.vert = Rectf(0, 0, 0, 0);
    }
    m_ExtraGlyphs.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); i++)
    {
        // A record without an index takes its position in the list, so the third becomes 2. This
        // is written back to the list itself, not just to the lookup copy.
        if (m_CharacterRects[i].index == -1)
            m_CharacterRects[i].index = (int)i;
        InsertCharacterInfo(m_CharacterRects[i]);
    }
}

Texture2D* Font::ResolveTexture2D() const
{
    Texture* texture = m_Texture.Resolve();
    // The reference may resolve to another kind of texture, so the class is checked before the
    // static_cast.
    if (texture == nullptr || !texture->IsDerivedFrom(kClassID_Texture2D))
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

Font* GetBuiltinFont()
{
    // A null result is not remembered as an answer, so the next call asks the resource table
    // again.
    if (FontDetail::gBuiltinFont == nullptr)
        FontDetail::gBuiltinFont = static_cast<Font*>(GetBuiltinResourceTable().GetResource(kClassID_Font, "Arial.ttf"));
    return FontDetail::gBuiltinFont;
}
