/*
 * Checks which font rows each system version yields and what a lookup writes in each outcome.
 * Tests either pass flags straight to Fill or use RunOn to plant a version in the global hooks,
 * which Find reads when a catalogue is first queried. Query results are gathered in an object
 * preset with marker values, so a test can tell an unwritten output from a written one. Because a
 * filled catalogue keeps its rows, tests build a new one for each version they try.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include "Runtime/Renderers/SystemFontCatalogue.h"

namespace
{
    SystemFontVersionFlags SystemFontCatalogueTestVersion(const char* version)
    {
        // Versions compare as text, so "4.3.1" counts as at least "4.3" but below "5.0". This
        // holds for one-digit major numbers only: "10.0" would sort below "4.2".
        const std::string v(version);
        SystemFontVersionFlags flags = {};
        flags.atLeast42 = v >= "4.2";
        flags.atLeast43 = v >= "4.3";
        flags.atLeast50 = v >= "5.0";
        flags.atLeast60 = v >= "6.0";
        flags.atLeast70 = v >= "7.0";
        flags.atLeast80 = v >= "8.0";
        return flags;
    }

    // A query whose outputs start with values no row holds, so that unwritten ones show.
    struct SystemFontCatalogueQuery
    {
        core::string family = "unset";
        core::string style = "unset";
        int32_t styleFlags = -7;
        int32_t faceFlags = -7;
        int32_t faceCount = -7;
        bool found = false;
        bool result = false;

        SystemFontCatalogueQuery(SystemFontCatalogue& catalogue, const char* key, int32_t face)
        {
            result = catalogue.Find(key, family, style, styleFlags, faceFlags, face, faceCount, found);
        }
        // Leaves out faceCount, because Find writes the count for a catalogued file even when the
        // face asked for is missing.
        bool Untouched() const { return family == "unset" && style == "unset" && styleFlags == -7 && faceFlags == -7; }
    };

    class SystemFontCatalogueTest : public ::testing::Test
    {
    protected:
        // The hooks are global to the process, so each test puts back what it found; otherwise a
        // planted version would leak into later tests.
        void SetUp() override { m_Saved = GetSystemFontCatalogueHooks(); }
        void TearDown() override { GetSystemFontCatalogueHooks() = m_Saved; }

        // The shell's flags say the version.
        static void RunOn(const char* version)
        {
            // A lambda that converts to a plain function pointer can't capture, so the version
            // travels through this static. Only the pointer is kept, and it is read when the hook
            // runs, so the text must still exist then; the tests pass literals.
            gSystemFontCatalogueTestVersion = version;
            GetSystemFontCatalogueHooks().getVersionFlags = [](SystemFontVersionFlags& flags) {
                flags = SystemFontCatalogueTestVersion(gSystemFontCatalogueTestVersion);
            };
        }

        static const char* gSystemFontCatalogueTestVersion;
        SystemFontCatalogueHooks m_Saved;
    };
    const char* SystemFontCatalogueTest::gSystemFontCatalogueTestVersion = "";
}

TEST_F(SystemFontCatalogueTest, EachVersionFillsItsRowSet)
{
    // 8.4 and 9.0 set the same six flags and so share one row set. More files need not mean more
    // faces: from 7.1 to 8.4 files rise from 119 to 123 while faces drop from 301 to 297.
    const struct
    {
        const char* version;
        size_t files, faces;
    } cases[] = {
        { "4.1", 0, 0 }, { "4.2", 88, 174 }, { "4.3", 88, 174 }, { "5.1", 95, 187 },
        { "6.0", 96, 221 }, { "7.1", 119, 301 }, { "8.4", 123, 297 }, { "9.0", 123, 297 },
    };
    for (const auto& c : cases)
    {
        SystemFontCatalogue catalogue;
        catalogue.Fill(SystemFontCatalogueTestVersion(c.version));
        EXPECT_EQ(c.files, catalogue.GetFileCount()) << c.version;
        EXPECT_EQ(c.faces, catalogue.GetFaceCount()) << c.version;
        // Filled once: a later fill with other flags changes nothing.
        catalogue.Fill(SystemFontCatalogueTestVersion("5.0"));
        // The 4.1 case left the catalogue empty, so there the second fill does take effect and
        // brings the 95 files of 5.0.
        EXPECT_EQ(c.files == 0 ? 95u : c.files, catalogue.GetFileCount()) << c.version;
    }
}

TEST_F(SystemFontCatalogueTest, TheSetsTogetherHoldEveryKeyAndPairOnceEach)
{
    // Keys and pairs merge across versions while rows counts repeats: 174 + 187 + 221 + 301 + 297
    // = 1180, the face totals of the five sets.
    std::set<std::string> keys;
    std::set<std::pair<std::string, int32_t>> pairs;
    size_t rows = 0;
    for (const char* version : { "4.2", "5.0", "6.0", "7.0", "8.0" })
    {
        SystemFontCatalogue catalogue;
        catalogue.Fill(SystemFontCatalogueTestVersion(version));
        for (const SystemFontCatalogue::Files::value_type& file : catalogue.GetFiles())
        {
            keys.insert(std::string(file.first.c_str()));
            // Restarts for each file. The map iterates in ascending face order, so a gap or a
            // first index other than 0 shows up as a mismatch.
            int32_t expected = 0;
            for (const SystemFontCatalogue::Faces::value_type& face : file.second)
            {
                EXPECT_EQ(expected++, face.first) << file.first << " faces are numbered without gaps";
                EXPECT_NE(nullptr, face.second.familyName);
                EXPECT_NE(nullptr, face.second.styleName);
                // Bit 0 is FreeType's scalable flag; GetSystemFontMap skips faces that lack it.
                EXPECT_EQ(1, face.second.faceFlags & 1) << "every face is scalable";
                pairs.insert(std::make_pair(std::string(file.first.c_str()), face.first));
                rows++;
            }
        }
    }
    EXPECT_EQ(176u, keys.size());
    EXPECT_EQ(455u, pairs.size());
    EXPECT_EQ(1180u, rows);
}

TEST_F(SystemFontCatalogueTest, BelowFourPointTwoNothingIsCataloguedAndNothingWritten)
{
    RunOn("4.1");
    SystemFontCatalogue catalogue;
    SystemFontCatalogueQuery arial(catalogue, "Arial", 0);
    EXPECT_FALSE(arial.result);
    EXPECT_TRUE(arial.Untouched());
    // Checked apart from Untouched: an uncatalogued file must not even get a face count.
    EXPECT_EQ(-7, arial.faceCount);
    EXPECT_EQ(0u, catalogue.GetFileCount());
}

TEST_F(SystemFontCatalogueTest, WithoutTheShellsFlagsTheVersionCountsAsBelowFourPointTwo)
{
    GetSystemFontCatalogueHooks().getVersionFlags = nullptr;
    SystemFontCatalogue catalogue;
    EXPECT_FALSE(SystemFontCatalogueQuery(catalogue, "Arial", 0).result);
}

TEST_F(SystemFontCatalogueTest, FacesGiveTheirRowsValues)
{
    // Several keys appear under two versions because their rows differ: face 1 of
    // _H_AmericanTypewriter is Bold in 6.0 but Light in 7.0, and AppleGothic changes its face
    // flags between 4.2 and 5.0. In styleFlags italic is 1 and bold 2, so bold italic is 3.
    const struct
    {
        const char* version;
        const char* key;
        int32_t face;
        const char* family;
        const char* style;
        int32_t styleFlags, faceFlags, faceCount;
    } cases[] = {
        { "4.3.1", "_PO_Papyrus", 1, "Papyrus", "Condensed", 0, 0x819, 2 },
        { "8.1", "AlNile", 1, "Al Nile", "Bold", 2, 0x819, 2 },
        { "7.1", "STHeiti-Light", 9, ".Heiti J", "Light", 0, 0x839, 10 },
        { "7.0", "STHeiti-Light", 0, ".HeitiUI TC", "Light", 0, 0x839, 10 },
        { "4.2", "STHeiti-Light", 3, "Heiti J", "Light", 0, 0x81b, 4 },
        { "8.0", "GeezaProBold", 0, "Geeza Pro", "Bold", 0, 0x819, 1 },
        { "6.1", "Zapfino", 0, "Zapfino", "Regular", 1, 0x819, 1 },
        { "8.0", "AppleSDGothicNeo-Bold", 0, "Apple SD Gothic Neo", "Bold", 0, 0x39, 1 },
        { "4.2", "AppleGothic", 0, "AppleGothic", "Regular", 0, 0x839, 1 },
        { "5.0", "AppleGothic", 0, "AppleGothic", "Regular", 0, 0x219, 1 },
        { "8.0", "Kohinoor", 0, "Kohinoor Devanagari", "Book", 0, 0x259, 1 },
        { "5.1", "_UH_Helvetica", 6, ".Helvetica Light", "Regular", 0, 0x859, 8 },
        { "6.0", "_H_Cochin", 3, "Cochin", "BoldItalic", 3, 0x85b, 4 },
        { "7.0", "_H_Cochin", 3, "Cochin", "Bold Italic", 3, 0x85b, 4 },
        { "7.0", "_H_AmericanTypewriter", 1, "American Typewriter", "Light", 0, 0x819, 6 },
        { "6.0", "_H_AmericanTypewriter", 1, "American Typewriter", "Bold", 2, 0x819, 6 },
        { "8.0", "_H_HelveticaNeue", 12, ".Helvetica Neue Interface", "Bold Italic", 3, 0x859, 13 },
        { "7.0", "_H_HelveticaNeue", 11, ".Helvetica Neue Interface", "Bold", 2, 0x859, 12 },
        { "8.0", "Savoye", 1, ".Savoye LET CC.", "Plain", 0, 0x819, 2 },
        { "5.0", "EuphemiaCAS", 2, "Euphemia UCAS", "Italic", 1, 0x81b, 3 },
        { "4.2", "CourierNew", 0, "Courier New", "Regular", 0, 0x81f, 1 },
        { "8.0", "STHeiti-UltraLight", 4, ".HeitiUI J", "Ultra Light", 0, 0x83b, 5 },
    };
    for (const auto& c : cases)
    {
        RunOn(c.version);
        // Built inside the loop, since the first query fixes a catalogue's row set and the next
        // case may need another version.
        SystemFontCatalogue catalogue;
        SystemFontCatalogueQuery query(catalogue, c.key, c.face);
        SCOPED_TRACE(testing::Message() << c.version << " " << c.key << " face " << c.face);
        EXPECT_TRUE(query.result);
        EXPECT_TRUE(query.found);
        EXPECT_EQ(c.family, query.family);
        EXPECT_EQ(c.style, query.style);
        EXPECT_EQ(c.styleFlags, query.styleFlags);
        EXPECT_EQ(c.faceFlags, query.faceFlags);
        EXPECT_EQ(c.faceCount, query.faceCount);
    }
}

TEST_F(SystemFontCatalogueTest, AMissingFaceOfACataloguedFileIsReportedWithTheFaceCount)
{
    RunOn("8.2");
    SystemFontCatalogue catalogue;
    SystemFontCatalogueQuery alNile(catalogue, "AlNile", 2);
    EXPECT_TRUE(alNile.result);
    EXPECT_FALSE(alNile.found);
    EXPECT_EQ(2, alNile.faceCount);
    EXPECT_TRUE(alNile.Untouched());

    // Face 9 exists in 7.1, where this file has ten faces, but the 8.x set has only five.
    SystemFontCatalogueQuery heiti(catalogue, "STHeiti-Light", 9);
    EXPECT_TRUE(heiti.result);
    EXPECT_FALSE(heiti.found);
    EXPECT_EQ(5, heiti.faceCount);

    // A negative index is treated like any other missing face: the file is known, so the count
    // still arrives.
    SystemFontCatalogueQuery negative(catalogue, "Arial", -1);
    EXPECT_TRUE(negative.result);
    EXPECT_FALSE(negative.found);
    EXPECT_EQ(1, negative.faceCount);
}

TEST_F(SystemFontCatalogueTest, KeysMatchExactlyWithoutExtensionAndCaseMatters)
{
    // Covers wrong case, a kept extension, a trailing space, and names that belong to other
    // versions: AlNile is absent in 4.3, and _UH_Helvetica, present in 5.1, is gone in 6.0.
    const struct
    {
        const char* version;
        const char* key;
    } unknown[] = {
        { "8.0", "alnile" }, { "8.0", "AlNile.ttf" }, { "8.0", "" }, { "8.0", "_H_Helvetica " },
        { "4.3", "AlNile" }, { "5.1", "_H_Helvetica" }, { "6.0", "_UH_Helvetica" }, { "8.0", "Papyrus.ttc" },
    };
    for (const auto& c : unknown)
    {
        RunOn(c.version);
        SystemFontCatalogue catalogue;
        SystemFontCatalogueQuery query(catalogue, c.key, 0);
        EXPECT_FALSE(query.result) << c.version << " \"" << c.key << "\"";
        EXPECT_EQ(-7, query.faceCount);
        EXPECT_TRUE(query.Untouched());
    }
    RunOn("8.0");
    SystemFontCatalogue catalogue;
    EXPECT_FALSE(SystemFontCatalogueQuery(catalogue, nullptr, 0).result);
}

TEST_F(SystemFontCatalogueTest, QueriesLeaveTheCatalogueAsTheFirstFillMadeIt)
{
    RunOn("8.0");
    SystemFontCatalogue catalogue;
    SystemFontCatalogueQuery(catalogue, "Arial", 0);
    EXPECT_EQ(123u, catalogue.GetFileCount());
    EXPECT_EQ(297u, catalogue.GetFaceCount());
    // AlNile is unknown before 8.0's rows in the 4.3 case above, so finding it after the switch to
    // 4.2 shows that the hook no longer matters.
    RunOn("4.2");
    SystemFontCatalogueQuery again(catalogue, "AlNile", 0);
    EXPECT_TRUE(again.result) << "the row set chosen first stays";
    // A failed lookup must not insert its key, as a map's operator[] would; that would raise the
    // file count to 124.
    SystemFontCatalogueQuery(catalogue, "NoSuchFont", 3);
    EXPECT_EQ(123u, catalogue.GetFileCount());
    EXPECT_EQ(297u, catalogue.GetFaceCount());
}
