/*
 * Checks the process-wide system font map and how Font objects pick faces through it. A test
 * points the folder list at a small fixture folder, makes a dynamic font that only names families,
 * and then looks at the listed paths, the map or the faces returned. Since the map outlives a
 * single test, the fixture drops it on both sides of each one, and a test that changes folder
 * halfway must drop it again itself.
 */
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fstream>
#include <iterator>
#include <string>
#include "Platform/SystemFonts/SystemFontFolders.h"
#include "Runtime/Renderers/SystemFonts.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class SystemFontsTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            FontTest::SetUp();
            // A map that is already built would answer from older folders, so it has to go before
            // the test picks its own.
            DestroySystemFontMap();
        }
        void TearDown() override
        {
            DestroySystemFontMap();
            SetSystemFontFoldersForTests(SystemFontFolderList());
            FontTest::TearDown();
        }

        // Changes the folder list only. A map that already exists keeps its entries, so call this
        // before the first lookup or after DestroySystemFontMap.
        static void UseFolder(const std::string& folder) { SetSystemFontFoldersForTests(SystemFontFolderList{ folder.c_str() }); }

        // A dynamic font that embeds nothing and names these families.
        Font* Naming(std::initializer_list<const char*> families)
        {
            Font* font = Create<Font>();
            font->SetConvertCase(Font::kDynamicFont);
            Font::FontNames names;
            for (const char* family : families)
                names.push_back(family);
            font->SetFontNames(names);
            return font;
        }

        // A missing face or name becomes "none", so a failed lookup shows up as a string mismatch
        // instead of a null dereference.
        static std::string StyleOf(FT_Face face) { return face != nullptr && face->style_name != nullptr ? face->style_name : "none"; }
        static std::string FamilyOf(FT_Face face) { return face != nullptr && face->family_name != nullptr ? face->family_name : "none"; }
    };

    // Binary mode keeps the font bytes unchanged. A file that can't be opened gives an empty
    // string.
    std::string ReadAll(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The stream closes on return, so the new bytes are in the file before the next open.
    void WriteAll(const std::string& path, const std::string& bytes)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
    }
}

TEST_F(SystemFontsTest, OnlyFontFilesAreListed)
{
    UseFolder(FontFixtureFolder() + "/listing");
    std::vector<core::string> paths;
    ListSystemFontFiles(paths);
    // The match ignores the extension's case, while the returned path keeps it.
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(FontFixtureFolder() + "/listing/Foo.TTF", std::string(paths[0].c_str()));
}

TEST_F(SystemFontsTest, ALaterFaceOfTheSameKeyWinsOnlyWithTheCanonicalStyleName)
{
    UseFolder(FontFixtureFolder() + "/styles");
    const SystemFontMap& map = GetSystemFontMap();
    const auto it = map.find(FontFaceKey{ "Foo", 0 });
    ASSERT_NE(map.end(), it);
    EXPECT_EQ(FontFixtureFolder() + "/styles/FooB.ttf", std::string(it->second.path.c_str()));
    EXPECT_EQ(0, it->second.faceIndex);
    EXPECT_EQ(1u, map.size());
}

TEST_F(SystemFontsTest, StyleWordsAreCutFromTheName)
{
    UseFolder(FontFixtureFolder() + "/bolditalic");
    Font* font = Naming({ "Foo Bold Italic" });
    // The style argument is 0, so bold and italic can come only from the words in the name.
    FT_Face face = font->FindFaceForCharacter(font->GetFontNames(), 0, 'A');
    EXPECT_EQ("Foo", FamilyOf(face));
    EXPECT_EQ("Bold Italic", StyleOf(face));
    // Without this the second half would still be answered from the bolditalic folder.
    DestroySystemFontMap();

    UseFolder(FontFixtureFolder() + "/styles");
    // A second font is needed because the first one caches the faces it has found.
    Font* regularOnly = Naming({ "Foo Bold Italic" });
    FT_Face regular = regularOnly->FindFaceForCharacter(regularOnly->GetFontNames(), 0, 'A');
    EXPECT_EQ("Foo", FamilyOf(regular));
    EXPECT_EQ("Regular", StyleOf(regular)) << "{Foo, 3} is missing: the regular face, styled synthetically";
    EXPECT_EQ(regular, regularOnly->GetFace(FontFaceKey{ "Foo", 0 }));
    EXPECT_EQ(0u, regularOnly->GetFaceCache().count(FontFaceKey{ "Foo", 3 }));
}

TEST_F(SystemFontsTest, UnknownFamiliesLeaveNoEntryAndFailedOpensAreNotRetried)
{
    const std::string folder = MakeTemporaryFolder("systemfonts");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/Foo.ttf";
    const std::string good = ReadAll(FontFixtureFolder() + "/listing/Foo.TTF");
    WriteAll(path, good);
    UseFolder(folder);
    // Built while the file is still valid, so the entry for Foo stays in the map after the file's
    // contents are replaced.
    GetSystemFontMap();
    Font* font = Naming({ "Foo" });
    EXPECT_EQ(nullptr, font->GetFace(FontFaceKey{ "Nope", 0 }));
    EXPECT_EQ(0u, font->GetFaceCache().count(FontFaceKey{ "Nope", 0 })) << "searched again on the next request";

    WriteAll(path, "no longer a font");
    EXPECT_EQ(nullptr, font->GetFace(FontFaceKey{ "Foo", 0 }));
    // The entry exists and holds null, unlike the unknown family above, which leaves nothing
    // behind.
    ASSERT_EQ(1u, font->GetFaceCache().count(FontFaceKey{ "Foo", 0 }));
    WriteAll(path, good);
    EXPECT_EQ(nullptr, font->GetFace(FontFaceKey{ "Foo", 0 })) << "the failed open is remembered";
    Font* other = Naming({ "Foo" });
    EXPECT_NE(nullptr, other->GetFace(FontFaceKey{ "Foo", 0 })) << "another font opens the file itself";
    RemoveTemporaryFolder(folder);
}

TEST_F(SystemFontsTest, FallbackFontsLendTheirOpenedFaces)
{
    Font* lender = CreateDynamicFont(DebianFontPath("dejavu/DejaVuSans.ttf"));
    // This folder lists only Foo.TTF, so DejaVu Sans can come only from the lender.
    UseFolder(FontFixtureFolder() + "/listing");
    Font* font = Naming({ "DejaVu Sans" });
    font->GetFallbackFonts().push_back(PPtr<Font>::FromInstanceID(lender->GetInstanceID()));
    FT_Face face = font->GetFace(FontFaceKey{ "DejaVu Sans", 0 });
    EXPECT_EQ(lender->GetFaceCache().at(FontFaceKey{ "DejaVu Sans", 0 }), face);
    // The borrowed face stays in the lender's cache alone.
    EXPECT_TRUE(font->GetFaceCache().empty());
}

TEST_F(SystemFontsTest, ArialOnDebiansFontsUsesLiberationSansAndNotoForCJK)
{
    // No fixture folder is set, so this needs Liberation Sans and Noto Sans CJK to be installed.
    Font* font = Naming({ "Arial" });
    EXPECT_EQ("Liberation Sans", FamilyOf(font->FindFaceForCharacter(font->GetFontNames(), 0, 'A')));
    // rfind from position 0 is a prefix test, so each regional variant of the family passes.
    EXPECT_EQ(0u, FamilyOf(font->FindFaceForCharacter(font->GetFontNames(), 0, 0x65E5)).rfind("Noto Sans CJK", 0));
    const std::vector<core::string>& fallbacks = GetFallbackFontNames();
    ASSERT_EQ(14u, fallbacks.size());
    EXPECT_EQ("Arial", fallbacks.front());
    EXPECT_EQ("LastResort", fallbacks[10]);
    EXPECT_EQ("Noto Sans CJK JP", fallbacks.back());
}
