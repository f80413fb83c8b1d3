/*
 * Checks the UTF-8 to UTF-16 converters at their three levels: the cursor-based
 * ConvertUTF8toUTF16, the buffer form and the array form. ConvertBuffer and the fixture's Run fill
 * the target with 0xBEEF and look at the unit just past the permitted end, so their callers also
 * test for overruns. The buffer tests walk tables of byte strings and compare units and counts.
 * The fixture tests instead examine where both cursors stopped, which the two wrappers don't
 * expose.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"

namespace
{
    struct BufferResult
    {
        bool ok;
        std::vector<UTF16> units;
    };

    // UTF-16 never needs more units than the UTF-8 input has bytes (one to three bytes give one
    // unit, four give two), so bytes.size() units are enough. The extra unit is the guard that
    // must keep its 0xBEEF.
    BufferResult ConvertBuffer(const std::string& bytes)
    {
        std::vector<UTF16> target(bytes.size() + 1, 0xBEEF);
        // Starts at -1 so that a conversion which leaves the count unset fails the check below.
        int count = -1;
        BufferResult r;
        r.ok = ConvertUTF8ToUTF16Buffer(bytes.data(), (int)bytes.size(), target.data(), count);
        EXPECT_GE(count, 0);
        EXPECT_EQ(0xBEEF, target[bytes.size()]) << "wrote past the target";
        r.units.assign(target.begin(), target.begin() + count);
        return r;
    }
}

TEST(ConvertUTF8ToUTF16Buffer, WellFormedSequences)
{
    struct Case
    {
        std::string bytes;
        std::vector<UTF16> units;
    };
    // Mostly the edges of each sequence length, and U+D7FF and U+E000 on either side of the
    // surrogates. For F0 9F 98 80 the code point is 0x1F600; less 0x10000 that is 0xF600, whose
    // upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    const Case cases[] = {
        { "", {} },
        { "Az", { 0x41, 0x7A } },
        { "\xC2\x80", { 0x80 } },
        { "\xDF\xBF", { 0x7FF } },
        { "\xE2\x82\xAC", { 0x20AC } },
        { "\xED\x9F\xBF", { 0xD7FF } },
        { "\xEE\x80\x80", { 0xE000 } },
        { "\xEF\xBF\xBF", { 0xFFFF } },
        { "\xF0\x9F\x98\x80", { 0xD83D, 0xDE00 } },
        { "\xF0\x90\x80\x80", { 0xD800, 0xDC00 } },
        { "\xF4\x8F\xBF\xBF", { 0xDBFF, 0xDFFF } },
        { "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", { 0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0x7A } },
    };
    for (const Case& c : cases)
    {
        const BufferResult r = ConvertBuffer(c.bytes);
        EXPECT_TRUE(r.ok) << c.bytes;
        EXPECT_EQ(c.units, r.units) << c.bytes;
    }
}

TEST(ConvertUTF8ToUTF16Buffer, IllFormedSequencesFailWithCountZero)
{
    // Several entries miss a legal form by one step: E0 9F BF would decode to 0x7FF, which fits
    // two bytes, and F4 90 80 80 to 0x110000. Those starting with "ab" or "ok" check that units
    // converted before the bad sequence aren't counted either.
    const std::string cases[] = {
        "\xC0\x80", // overlong two-byte lead
        "\xC1\xBF",
        "\x80", // lone continuation byte
        "ab\xBF",
        "\xC2\x41",     // continuation out of range
        "\xE0\x80\x80", // overlong three-byte
        "\xE0\x9F\xBF",
        "\xED\xA0\x80", // surrogate code point
        "\xED\xBF\xBF",
        "\xF0\x80\x80\x80", // overlong four-byte
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFF\x80\x80\x80\x80\x80",
        "\xE2\x82\x41",
        "ok\xE2\x28\xA1",
    };
    for (const std::string& bytes : cases)
    {
        const BufferResult r = ConvertBuffer(bytes);
        EXPECT_FALSE(r.ok) << testing::PrintToString(bytes);
        EXPECT_TRUE(r.units.empty()) << testing::PrintToString(bytes);
    }
}

TEST(ConvertUTF8ToUTF16Buffer, SequenceCutOffAtTheEndIsDropped)
{
    // The bytes present are all in range, so the missing rest is what sets these apart from the
    // illegal cases.
    const std::string cases[] = { "ab\xE2", "ab\xE2\x82", "ab\xF0\x9F\x98", "ab\xC3" };
    for (const std::string& bytes : cases)
    {
        const BufferResult r = ConvertBuffer(bytes);
        EXPECT_TRUE(r.ok) << testing::PrintToString(bytes);
        EXPECT_EQ((std::vector<UTF16>{ 0x61, 0x62 }), r.units) << testing::PrintToString(bytes);
    }
}

// Run leaves its results in the members, where each test reads them until the next Run replaces
// them.
class ConvertUTF8toUTF16Test : public ::testing::Test
{
protected:
    ConversionResult Run(const std::string& bytes, size_t targetUnits, bool lenient)
    {
        // Two spare units: a surrogate pair wrongly written at the end would still land inside the
        // vector and be caught by the check instead of corrupting memory.
        target.assign(targetUnits + 2, 0xBEEF);
        source = reinterpret_cast<const UTF8*>(bytes.data());
        sourceBegin = source;
        UTF16* cursor = target.data();
        const ConversionResult r = ConvertUTF8toUTF16(&source, source + bytes.size(), &cursor, target.data() + targetUnits, lenient);
        written = (size_t)(cursor - target.data());
        EXPECT_EQ(0xBEEF, target[targetUnits]) << "wrote past the target end";
        return r;
    }

    std::vector<UTF16> target;
    const UTF8* source = nullptr;
    const UTF8* sourceBegin = nullptr;
    size_t written = 0;
};

TEST_F(ConvertUTF8toUTF16Test, CursorsStopAtTheOffendingSequence)
{
    // One byte for "a" and two for U+00E9 put the illegal C0 at offset 3, with two units written.
    // Lenient mode is on to show that it doesn't replace this sequence.
    const std::string illegal = "a\xC3\xA9\xC0\x80z";
    EXPECT_EQ(kSourceIllegal, Run(illegal, 8, true));
    EXPECT_EQ(3, source - sourceBegin);
    EXPECT_EQ(2u, written);

    // The source cursor stays on the F0 at offset 2, not at the end, so a caller can tell how many
    // bytes are left over.
    const std::string cut = "ab\xF0\x9F";
    EXPECT_EQ(kSourceExhausted, Run(cut, 8, false));
    EXPECT_EQ(2, source - sourceBegin);
    EXPECT_EQ(2u, written);

    EXPECT_EQ(kConversionOK, Run("a\xE2\x82\xAC", 8, false));
    EXPECT_EQ(4, source - sourceBegin);
    EXPECT_EQ(2u, written);
}

TEST_F(ConvertUTF8toUTF16Test, IllFormedIsIllegalInBothModes)
{
    // ED A0 80 would decode to the surrogate 0xD800. A written count of 0 shows that lenient mode
    // put out no U+FFFD for it.
    for (bool lenient : { false, true })
    {
        EXPECT_EQ(kSourceIllegal, Run("\xED\xA0\x80", 8, lenient));
        EXPECT_EQ(0u, written);
    }
}

TEST_F(ConvertUTF8toUTF16Test, SurrogatePairNeedsTwoUnitsOfRoom)
{
    // With room for two units, "a" takes one and the pair no longer fits. Neither half may be
    // written and the source must stay on the F0 at offset 1; a third unit lets the same input
    // through.
    const std::string bytes = "a\xF0\x9F\x98\x80";
    EXPECT_EQ(kTargetExhausted, Run(bytes, 2, false));
    EXPECT_EQ(1, source - sourceBegin);
    EXPECT_EQ(1u, written);

    EXPECT_EQ(kConversionOK, Run(bytes, 3, false));
    EXPECT_EQ(0xD83D, target[1]);
    EXPECT_EQ(0xDE00, target[2]);
}

TEST_F(ConvertUTF8toUTF16Test, ShortTargetIsNeverOverrun)
{
    EXPECT_EQ(kTargetExhausted, Run("abc", 2, false));
    EXPECT_EQ(2u, written);
    EXPECT_EQ(2, source - sourceBegin);
}

TEST(ConvertUTF8ToUTF16Array, SizesTheArrayToTheUnitsWritten)
{
    // The same array serves all three calls, so the later size checks also show that a failed or
    // empty conversion leaves no units from the call before.
    dynamic_array<UTF16> out;
    EXPECT_TRUE(ConvertUTF8ToUTF16Array(core::string("x\xF0\x9F\x98\x80\xE2\x82\xAC"), out));
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(0x78, out[0]);
    EXPECT_EQ(0xD83D, out[1]);
    EXPECT_EQ(0xDE00, out[2]);
    EXPECT_EQ(0x20AC, out[3]);

    EXPECT_FALSE(ConvertUTF8ToUTF16Array(core::string("bad\xC0\x80"), out));
    EXPECT_EQ(0u, out.size());

    EXPECT_TRUE(ConvertUTF8ToUTF16Array(core::string(), out));
    EXPECT_EQ(0u, out.size());
}
