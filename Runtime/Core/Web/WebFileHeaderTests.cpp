/*
 * Checks the header parser and the CRC functions against fixture containers and the manifest that
 * describes each of them. Whole files are parsed first, then headers cut short, patched with Put32
 * or broken on purpose, to tell the answer "needs more data" from "invalid". The remaining tests
 * use small byte arrays to pin down how the readers move their cursor and how a checksum is
 * carried from piece to piece.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Tests/Support/WebTestFixtures.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    // length may be smaller than the buffer, which is how the tests imitate a download that has
    // only partly arrived.
    int Parse(WebFileHeader& header, const Bytes& bytes, size_t length)
    {
        return ParseWebFileHeader(header, bytes.data(), bytes.data() + length);
    }

    // The manifest gives a list of result codes, so a fixture may permit more than one answer. The
    // numbers are the values of WebFileHeaderResult.
    std::vector<int> AllowedResults(const WebFixture& fixture)
    {
        return fixture.facts.at("parse_header").get<std::vector<int>>();
    }

    bool Contains(const std::vector<int>& values, int value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    // Writes in the byte order ReadBigEndianUInt32 expects: 0x0102 becomes 00 00 01 02. The four
    // bytes must already exist, as the vector is not enlarged.
    void Put32(Bytes& bytes, size_t at, uint32_t value)
    {
        bytes[at] = uint8_t(value >> 24);
        bytes[at + 1] = uint8_t(value >> 16);
        bytes[at + 2] = uint8_t(value >> 8);
        bytes[at + 3] = uint8_t(value);
    }
}

TEST(WebFileHeader, EveryFixtureParsesToWhatItsManifestAllows)
{
    std::vector<std::string> names = WebFixture::Names();
    // With a missing fixture folder the loop could run over nothing and pass, so a minimum count
    // is demanded first.
    ASSERT_GT(names.size(), 40u) << "fixtures missing in " << WebFixtureFolder();
    for (const std::string& name : names)
    {
        WebFixture fixture = WebFixture::Load(name);
        WebFileHeader header;
        const int result = Parse(header, fixture.bytes, fixture.bytes.size());
        EXPECT_TRUE(Contains(AllowedResults(fixture), result)) << name << " gave " << result;
        // The flag must agree with the returned code in both directions, for failures as well as
        // for success.
        EXPECT_EQ(result == kWebFileHeaderComplete, header.complete) << name;
    }
}

TEST(WebFileHeader, FieldsOfCompleteHeadersMatchTheManifest)
{
    for (const std::string& name : WebFixture::Names())
    {
        WebFixture fixture = WebFixture::Load(name);
        // Only fixtures whose single permitted result is 0, complete, are compared; for the others
        // the parser may stop before it has filled every field.
        if (AllowedResults(fixture) != std::vector<int>{ 0 })
            continue;
        const nlohmann::json& info = fixture.Info();
        WebFileHeader header;
        ASSERT_EQ(kWebFileHeaderComplete, Parse(header, fixture.bytes, fixture.bytes.size())) << name;
        EXPECT_EQ(info.at("compressed").get<bool>(), header.compressed) << name;
        EXPECT_EQ(info.at("format_version").get<uint32_t>(), header.version) << name;
        EXPECT_EQ(info.at("player_version").get<std::string>(), header.playerVersion.c_str()) << name;
        EXPECT_EQ(info.at("engine_version").get<std::string>(), header.engineVersion.c_str()) << name;
        EXPECT_EQ(info.at("ignored_word").get<uint32_t>(), header.ignoredWord) << name;
        EXPECT_EQ(info.at("header_size").get<uint32_t>(), header.headerSize) << name;
        EXPECT_EQ(info.at("complete_file_size").get<uint32_t>(), header.completeFileSize) << name;
        EXPECT_EQ(info.at("level_count").get<uint32_t>(), header.levelCount) << name;
        // Stops the test on a mismatch, because the loop below indexes header.levels by the
        // manifest's count.
        ASSERT_EQ(info.at("level_entry_count").get<size_t>(), header.levels.size()) << name;
        const nlohmann::json& levels = info.at("levels");
        for (size_t i = 0; i < levels.size(); i++)
        {
            EXPECT_EQ(levels[i][0].get<uint32_t>(), header.levels[i].compressedEnd) << name << " level " << i;
            EXPECT_EQ(levels[i][1].get<uint32_t>(), header.levels[i].uncompressedEnd) << name << " level " << i;
        }
    }
}

// Any prefix of a valid header, wherever it ends (signature, version strings, level table, the
// optional words), asks for more data and never calls the container invalid.
TEST(WebFileHeader, EveryPrefixOfAValidHeaderNeedsMoreData)
{
    for (const char* name : { "web_v3_basic", "web_v2_basic", "web_v1_basic", "raw_v3_basic", "raw_v3_unpadded_header",
                              "web_v3_two_levels", "web_v3_no_levels" })
    {
        WebFixture fixture = WebFixture::Load(name);
        // Length 0 is included, so empty input also has to ask for more. A new header object for
        // each length keeps one parse from influencing the next.
        for (size_t length = 0; length < fixture.HeaderSize(); length++)
        {
            WebFileHeader header;
            ASSERT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, fixture.bytes, length)) << name << " cut at " << length;
            EXPECT_FALSE(header.complete);
        }
        WebFileHeader header;
        // Exactly the header's bytes are enough; no byte of the data area is needed.
        EXPECT_EQ(kWebFileHeaderComplete, Parse(header, fixture.bytes, fixture.HeaderSize())) << name;
    }
}

TEST(WebFileHeader, HeaderSizeBeyondTheDataNeedsMoreDataEvenWithAllFieldsPresent)
{
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    Bytes bytes(fixture.bytes.begin(), fixture.bytes.begin() + fixture.HeaderSize());
    // The bytes of the whole header stay in place and only the size word is raised to one more
    // than the buffer holds, so the header-size check alone can give this answer.
    Put32(bytes, fixture.Info().at("header_fields").at("header_size").get<size_t>(), uint32_t(bytes.size() + 1));
    WebFileHeader header;
    EXPECT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, bytes, bytes.size()));
}

// Version 1 has neither optional word, version 2 the complete file size, version 3 also the
// directory size: the header is complete exactly when the words of its version are there.
TEST(WebFileHeader, OptionalWordsDependOnTheVersion)
{
    struct Case
    {
        const char* fixture;
        uint32_t extraWords;
    };
    for (const Case& c : { Case{ "raw_v3_unpadded_header", 2 }, Case{ "raw_v2_basic", 1 }, Case{ "web_v1_basic", 0 } })
    {
        WebFixture fixture = WebFixture::Load(c.fixture);
        // Each level entry is two 32-bit words, so a table at offset 50 with 2 entries would end
        // at 66. The optional words follow from there.
        const size_t tableEnd = fixture.Info().at("header_fields").at("level_table").get<size_t>() +
            8 * fixture.Info().at("level_entry_count").get<size_t>();
        Bytes bytes(fixture.bytes.begin(), fixture.bytes.begin() + tableEnd + 4 * c.extraWords);
        // The data area is not part of this test: let the header end where its fields end.
        Put32(bytes, fixture.Info().at("header_fields").at("header_size").get<size_t>(), uint32_t(tableEnd));
        WebFileHeader header;
        EXPECT_EQ(kWebFileHeaderComplete, Parse(header, bytes, bytes.size())) << c.fixture;
        if (c.extraWords > 0)
        {
            // One byte less still leaves at least tableEnd bytes, so the header-size check passes
            // and it is the incomplete last word that asks for more.
            EXPECT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, bytes, bytes.size() - 1)) << c.fixture;
        }
        else
        {
            // Version 1 carries no such word, and the parser sets the field to 0 itself.
            EXPECT_EQ(0u, header.completeFileSize);
        }
    }
}

TEST(WebFileHeader, RefusesBadSignaturesAndCounts)
{
    // One object serves all the calls here, as each parse starts again from the first byte and
    // resets complete.
    WebFileHeader header;
    WebFixture badSignature = WebFixture::Load("bad_signature");
    EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, badSignature.bytes, badSignature.bytes.size()));
    // Already the sixth byte tells it is no container.
    EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, badSignature.bytes, 6));
    // Five bytes reach only the part that both signatures share, so nothing can be refused yet.
    EXPECT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, badSignature.bytes, 5));

    WebFixture levels = WebFixture::Load("header_level_count_exceeds_entries");
    // More levels than table entries is a contradiction within the header that no further data can
    // resolve.
    EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, levels.bytes, levels.bytes.size()));

    // A level-entry count of 0x7FFFFFFF would size a 16 GiB table from a file of a few bytes.
    WebFixture huge = WebFixture::Load("header_huge_level_entry_count");
    EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, huge.bytes, huge.bytes.size()));
    EXPECT_FALSE(header.complete);
    // The parser returned before sizing the table, so the claimed count must not show up here.
    EXPECT_LT(header.levels.size(), 0x7FFFFFFFu);
}

TEST(WebFileHeader, ReadersAdvanceOnlyOnSuccess)
{
    const uint8_t bytes[] = { 0x12, 0x34, 0x56, 0x78, 'a', 'b', 0, 'c' };
    const uint8_t* cursor = bytes;
    uint32_t value = 0;
    // The end lies after three bytes, one too few for a word, so the cursor has to stay at the
    // start.
    EXPECT_FALSE(ReadBigEndianUInt32(cursor, bytes + 3, value));
    EXPECT_EQ(bytes, cursor);
    EXPECT_TRUE(ReadBigEndianUInt32(cursor, bytes + 8, value));
    EXPECT_EQ(0x12345678u, value);
    EXPECT_EQ(bytes + 4, cursor);

    core::string text("unchanged");
    const uint8_t* stringStart = cursor;
    // The end lies just before the NUL at index 6, so "ab" is there but not yet terminated.
    EXPECT_FALSE(ReadNullTerminatedString(cursor, bytes + 6, text));
    EXPECT_EQ(stringStart, cursor);
    EXPECT_TRUE(ReadNullTerminatedString(cursor, bytes + 8, text));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(bytes + 7, cursor);
    // Only 'c' is left and no NUL follows it, so the read fails and the cursor stays on that
    // character.
    EXPECT_FALSE(ReadNullTerminatedString(cursor, bytes + 8, text));
    EXPECT_EQ(bytes + 7, cursor);
}

TEST(CRC32, MatchesTheStandardValuesWhenFedInPieces)
{
    EXPECT_EQ(0x352441C2u, CRC32Finish(CRC32(CRC32Init(), "abc", 3)));
    EXPECT_EQ(0u, CRC32Finish(CRC32(CRC32Init(), "", 0)));
    // The unfinished state is passed from call to call and CRC32Finish is applied once at the end,
    // so "a" followed by "bc" equals "abc" in one go.
    uint32_t crc = CRC32(CRC32Init(), "a", 1);
    crc = CRC32(crc, "bc", 2);
    EXPECT_EQ(0x352441C2u, CRC32Finish(crc));

    // The packed files of a fixture, each at its offset in the stored data area.
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    uint32_t all = CRC32Init();
    for (const auto& entry : fixture.Info().at("entries"))
    {
        const size_t offset = entry.at("offset").get<size_t>();
        const size_t size = entry.at("size").get<size_t>();
        EXPECT_EQ(entry.at("crc32").get<uint32_t>(), CRC32Finish(CRC32(CRC32Init(), data.data() + offset, size)));
        // Continues one state across the entries in manifest order, while the line before starts
        // afresh for each entry. The joined value must equal the fixture's overall CRC.
        all = CRC32(all, data.data() + offset, size);
    }
    EXPECT_EQ(fixture.CRC(), CRC32Finish(all));
}
