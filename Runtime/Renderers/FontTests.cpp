/*
 * Checks the font asset itself: mapping characters to indices, looking up records and widths,
 * rescaling legacy assets on awake, font names, and the stored form. Most tests fill a Font by
 * hand through its setters and then call RebuildCharacterLookup or AwakeFromLoad, because records
 * pushed straight into the list are not found until the lookup is rebuilt. The serialization tests
 * instead read prepared bytes into a font and inspect the fields or write them back. Expected
 * errors are counted through a LogEntryCapture, which has to be alive before the call that logs.
 */
#include <gtest/gtest.h>
#include <climits>
#include <nlohmann/json.hpp>
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    const char* const kOverrideMessage = "Font size and style overrides are only supported for dynamic fonts.";

    // Builds a record whose quad is 10 high, stored as a negative height. Size 0 and style 0 stand
    // for the font's own.
    CharacterInfo Glyph(int index, float width, int size = 0, int style = 0)
    {
        CharacterInfo info;
        info.index = index;
        info.width = width;
        info.size = size;
        info.style = style;
        info.vert = Rectf(0.0f, 0.0f, width, -10.0f);
        return info;
    }

    class FontAssetTest : public FontTest
    {
    };
}

TEST_F(FontAssetTest, CaseConversionUsesTheLowByte)
{
    Font* font = Create<Font>();
    font->SetConvertCase(Font::kLowerCase);
    // 0x141 has the low byte 0x41, which is 'A', so lower case gives 'a'.
    EXPECT_EQ('a', font->ConvertCharToIndex(0x141));
    EXPECT_EQ('a', font->ConvertCharToIndex('A'));
    EXPECT_EQ('z', font->ConvertCharToIndex('z'));
    font->SetAsciiStartOffset(32);
    // The start offset is subtracted after the case conversion: 97 - 32 = 65.
    EXPECT_EQ('a' - 32, font->ConvertCharToIndex(0x141));
    font->SetConvertCase(Font::kUpperCase);
    EXPECT_EQ('A' - 32, font->ConvertCharToIndex('a'));
    // 0xE9 read as a signed byte is -23, so the index is -55.
    EXPECT_EQ((int8_t)0xE9 - 32, font->ConvertCharToIndex(0xE9)) << "the byte is signed";
    font->SetConvertCase(0);
    // Without a conversion the whole value is used and not its low byte: 321 - 32 = 289.
    EXPECT_EQ(0x141 - 32, font->ConvertCharToIndex(0x141));
}

TEST_F(FontAssetTest, AbsentCharacters)
{
    Font* font = CreateFixedFont();
    EXPECT_TRUE(font->HasCharacter('a'));
    font->SetAsciiStartOffset(100);
    // 97 - 100 = -3, which as an unsigned number lies beyond every record.
    EXPECT_FALSE(font->HasCharacter('a')) << "a negative index is searched as a large one";

    Font* zero = Create<Font>();
    zero->GetCharacterInfos().push_back(Glyph('b', 0.0f));
    zero->GetCharacterInfos().push_back(Glyph('c', 5.0f));
    // The records were pushed into the list directly, so the lookup has to be rebuilt before it
    // can find them.
    zero->RebuildCharacterLookup();
    // A record of zero width counts as absent, although it is in the list.
    EXPECT_FALSE(zero->HasCharacterInTexture('b', 0, 0));
    EXPECT_TRUE(zero->HasCharacterInTexture('c', 0, 0));
    EXPECT_FLOAT_EQ(0.0f, zero->GetCharacterWidth('q', 0, 0));
}

TEST_F(FontAssetTest, FixedFontsTakeNoSizeOrStyleOverride)
{
    Font* font = CreateFixedFont();
    font->SetFontSize(24);
    {
        LogEntryCapture log;
        // 24 is the font's own size, so asking for it is no override and logs nothing.
        EXPECT_TRUE(font->HasCharacterInTexture('a', 24, 0));
        EXPECT_EQ(0u, log.Size()) << log.Describe();
    }
    LogEntryCapture log;
    EXPECT_TRUE(font->HasCharacterInTexture('a', 20, 0)) << "taken as the font's own size";
    EXPECT_EQ(1, log.Count(kOverrideMessage, kLogModeError));
    // Size 0 is no override, but style 1 is. The log still holds the error from the size above,
    // hence 2.
    font->GetCharacterWidth('a', 0, 1);
    EXPECT_EQ(2, log.Count(kOverrideMessage, kLogModeError));
}

TEST_F(FontAssetTest, DuplicateRecordsInTheTableAndTheList)
{
    m_Time->SetFrameCount(3);
    Font* font = Create<Font>();
    font->SetConvertCase(Font::kDynamicFont);
    // Index 65 is kept in the direct table and 300 in the overflow list, and the two treat a
    // second record with the same key differently.
    font->GetCharacterInfos().push_back(Glyph(65, 1.0f));
    font->GetCharacterInfos().push_back(Glyph(65, 2.0f));
    font->GetCharacterInfos().push_back(Glyph(300, 3.0f));
    font->GetCharacterInfos().push_back(Glyph(300, 4.0f));
    font->GetCharacterInfos().push_back(Glyph(66, 5.0f, 12, 1));
    font->GetCharacterInfos().push_back(Glyph(-1, 6.0f));
    font->RebuildCharacterLookup();
    EXPECT_FLOAT_EQ(2.0f, font->GetCharacterWidth(65, 0, 0)) << "the later table record wins";
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterWidth(300, 0, 0)) << "the earlier list record stays";
    EXPECT_FLOAT_EQ(5.0f, font->GetCharacterWidth(66, 12, 1));
    // Size and style are part of the key: the record for 66 has style 1, so style 0 finds nothing
    // and the width is 0.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth(66, 12, 0));
    EXPECT_EQ(5, font->GetCharacterInfos()[5].index) << "an index of -1 becomes the record's position";
    EXPECT_FLOAT_EQ(6.0f, font->GetCharacterWidth(5, 0, 0));
    // No record was added for either character. A dynamic font still reports the space as present,
    // but not the control character just below it.
    EXPECT_TRUE(font->HasCharacter(' '));
    EXPECT_FALSE(font->HasCharacter(31));
}

TEST_F(FontAssetTest, KerningAndLineSpacing)
{
    Font* font = CreateFixedFont();
    font->SetKerning(1.5f);
    EXPECT_FLOAT_EQ(12.0f, font->GetCharacterWidth('a', 0, 0));
    // The font has no size of its own yet, so there is nothing to scale by and the raw spacing
    // comes back.
    EXPECT_FLOAT_EQ(10.0f, font->GetLineSpacing(30));
    font->SetFontSize(20);
    // Scaled by the requested size over the font's own: 10 * 30 / 20 = 15. A requested size of 0
    // returns the raw 10.
    EXPECT_FLOAT_EQ(15.0f, font->GetLineSpacing(30));
    EXPECT_FLOAT_EQ(10.0f, font->GetLineSpacing(0));
}

TEST_F(FontAssetTest, ALegacyAssetIsRescaledByItsTextureWidth)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 4, 1, 0, 1, 0));
    Font* font = Create<Font>();
    font->SetTexture(PPtr<Texture>::FromInstanceID(texture->GetInstanceID()));
    // A negative scale marks the legacy form, whose measures are fractions. With a texture 256
    // wide, the factor is 256 / 2 = 128 and the new pixel scale its inverse.
    font->SetPixelScale(-2.0f);
    font->SetLineSpacing(0.25f);
    font->GetCharacterInfos().push_back(Glyph('a', 0.5f));
    font->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_FLOAT_EQ(1.0f / 128.0f, font->GetPixelScale());
    const CharacterInfo& info = font->GetCharacterInfos()[0];
    // The quad becomes a square of 128 and is not the old one scaled, which was 0.5 by -10. The
    // width and the line spacing are scaled: 0.5 * 128 = 64 and 0.25 * 128 = 32.
    EXPECT_EQ(Rectf(0.0f, 0.0f, 128.0f, -128.0f), info.vert);
    EXPECT_FLOAT_EQ(64.0f, info.width);
    EXPECT_FLOAT_EQ(32.0f, font->GetRawLineSpacing());
    EXPECT_FLOAT_EQ(64.0f, font->GetCharacterWidth('a', 0, 0));
}

// Passes on the null device have no texture combiners: this device makes them.
class FontMaterialTest : public FontTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the device replaced afterwards, so this device is
        // the one in force when the test body runs.
        FontTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base tears down while this device is still set, and the global pointer is cleared
        // before the member it refers to is destroyed.
        FontTest::TearDown();
        SetGfxDevice(nullptr);
    }
    ShaderStateDevice device;
};

TEST_F(FontMaterialTest, ALegacyAssetWithoutItsOwnTextureTakesItsMaterialsMainTexture)
{
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 4, 1, 0, 1, 0));
    Shader* shader = Create<Shader>();
    shader->SetScript("Shader \"FontLegacyMaterial\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }");
    Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 0);
    ASSERT_NE(nullptr, material);
    const ShaderLab::FastPropertyName mainTex("_MainTex");
    material->SetTexture(mainTex, texture);
    // Makes sure the material really took the texture. Otherwise a wrong pixel scale below could
    // not be told from a shader without the property.
    ASSERT_EQ(texture, material->GetTexture(mainTex));
    Font* font = Create<Font>();
    // The font gets no texture of its own, so the width of 256 can only come from the material.
    font->SetDefaultMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()));
    font->SetPixelScale(-2.0f);
    font->GetCharacterInfos().push_back(Glyph('a', 0.5f));
    font->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_FLOAT_EQ(1.0f / 128.0f, font->GetPixelScale());
    EXPECT_EQ(Rectf(0.0f, 0.0f, 128.0f, -128.0f), font->GetCharacterInfos()[0].vert);
}

TEST_F(FontAssetTest, ADynamicFontWithoutNamesGetsArial)
{
    LogEntryCapture log;
    Font* font = Create<Font>();
    font->SetConvertCase(Font::kDynamicFont);
    font->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ(1, log.Count("Font does not contain font names!", kLogModeError));
    ASSERT_EQ(1u, font->GetFontNames().size());
    EXPECT_EQ("Arial", font->GetFontNames()[0]);
}

TEST_F(FontAssetTest, NamesAreSetOnlyOnDynamicFonts)
{
    Font::FontNames names;
    names.push_back("Foo");
    Font* fixed = CreateFixedFont();
    LogEntryCapture log;
    fixed->SetFontNames(names);
    EXPECT_EQ(1, log.Count("Font.names can only be set for dynamic fonts.", kLogModeError));
    // The refused call leaves the list as it was, which for this font is empty.
    EXPECT_TRUE(fixed->GetFontNames().empty());

    Font* dynamic = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(dynamic->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(u"ab"), 2, 0, 0, nullptr, 0));
    EXPECT_EQ(2u, dynamic->GetCharacterInfos().size());
    // A copy, so the font is not handed a reference to its own list.
    Font::FontNames same = dynamic->GetFontNames();
    dynamic->SetFontNames(same);
    EXPECT_EQ(2u, dynamic->GetCharacterInfos().size()) << "equal names keep the glyphs";
    dynamic->SetFontNames(names);
    EXPECT_EQ(names, dynamic->GetFontNames());
    // Other names may mean another face, so the glyphs already rendered are dropped with the old
    // list.
    EXPECT_TRUE(dynamic->GetCharacterInfos().empty());
}

// The generator lays the fonts out field by field; the engine reads each and writes it back.
TEST_F(FontAssetTest, StoredFontsRoundTripByteForByte)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_fonts", objects, error)) << error;
    std::vector<Font*> fonts;
    for (const SerializedFixtureObject& fixture : objects)
    {
        const std::string& what = fixture.note;
        const dynamic_array<uint8_t>& bytes = fixture.bytes;
        Font* font = Create<Font>();
        // The font is not awoken, so what is written back comes straight from the fields that were
        // read.
        ReadObjectFromBuffer(*font, bytes);
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*font, written);
        // Has to hold before the memcmp, which reads bytes.size() bytes from both buffers.
        ASSERT_EQ(bytes.size(), written.size()) << what;
        EXPECT_EQ(0, memcmp(bytes.data(), written.data(), bytes.size())) << what;
        fonts.push_back(font);
    }
    ASSERT_EQ(2u, fonts.size());
    Font& fixed = *fonts[0];
    EXPECT_EQ(1, fixed.GetConvertCase());
    EXPECT_EQ(24, fixed.GetFontSize());
    ASSERT_EQ(2u, fixed.GetCharacterInfos().size());
    EXPECT_EQ(300, fixed.GetCharacterInfos()[1].index);
    EXPECT_TRUE(fixed.GetCharacterInfos()[1].flipped);
    ASSERT_EQ(2u, fixed.GetKerningValues().size());
    // 65 and 86 are 'A' and 'V', a pair drawn 1.5 closer together.
    EXPECT_EQ(65, fixed.GetKerningValues()[0].first);
    EXPECT_EQ(86, fixed.GetKerningValues()[0].second);
    EXPECT_FLOAT_EQ(-1.5f, fixed.GetKerningValues()[0].value);
    Font& dynamic = *fonts[1];
    EXPECT_TRUE(dynamic.IsDynamic());
    // Seven bytes cannot be a font. They are kept as they are because nothing here tries to load
    // them.
    EXPECT_EQ(7u, dynamic.GetFontData().size());
    ASSERT_EQ(2u, dynamic.GetFontNames().size());
    EXPECT_EQ("Liberation Sans", dynamic.GetFontNames()[1]);
    EXPECT_EQ(1u, dynamic.GetFallbackFonts().size());
    EXPECT_EQ(1, dynamic.GetFontRenderingMode());
}

// Stored sizes no glyph texture can hold (eight times 3e8 overflows an int; doubling up to eight
// times 1.5e8 passes 2^31) load as the default 0 with an error; the font then awakes with its
// texture.
TEST_F(FontAssetTest, StoredSizesNoTextureCanHoldLoadAsTheDefault)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_damaged_fonts", objects, error)) << error;
    ASSERT_EQ(4u, objects.size());
    for (const SerializedFixtureObject& fixture : objects)
    {
        SCOPED_TRACE(fixture.note);
        // Opened anew for each font, so every pass expects exactly one error.
        LogEntryCapture log;
        Font* font = Create<Font>();
        ReadObjectFromBuffer(*font, fixture.bytes);
        EXPECT_EQ(0, font->GetFontSize());
        // The fixture's note is the stored size as text. It appears twice in the message, once as
        // part of the font's name and once as the refused value.
        EXPECT_EQ(1, log.Count("Font 'size " + fixture.note + "' has a stored size of " + fixture.note + ", outside 0 to 4096; it loads with size 0"))
            << log.Describe();
        font->SetTexture(Create<Texture2D>());
        font->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_TRUE(font->IsDynamic());
    }
}

TEST_F(FontAssetTest, TheLowestStartOffsetGivesAnAbsentIndex)
{
    Font* font = CreateFixedFont();
    font->SetAsciiStartOffset(INT_MIN);
    // Subtracting INT_MIN from 97 wraps round to INT_MIN + 97. Read as unsigned that is
    // 2147483745, past every record, so the character is absent.
    EXPECT_EQ(INT_MIN + 'a', font->ConvertCharToIndex('a'));
    EXPECT_FALSE(font->HasCharacter('a'));
}
