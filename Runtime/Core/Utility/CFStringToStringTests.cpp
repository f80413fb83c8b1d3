/*
 * Converts platform strings built from raw UTF-16 units and compares the UTF-8 bytes, through both
 * the stack and the allocated buffer. The output string already holds text before each conversion,
 * so a result that was not cleared shows up.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Utility/CFStringToString.h"

namespace
{
    core::string Convert(PlatformStringRef string)
    {
        core::string out("left over");
        CFStringToString(out, string);
        return out;
    }

    core::string ConvertUnits(const std::vector<uint16_t>& units)
    {
        PlatformStringRef string = PlatformStringCreateWithUTF16(units.data(), units.size());
        EXPECT_NE(nullptr, string);
        const core::string out = Convert(string);
        PlatformStringRelease(string);
        return out;
    }
}

TEST(CFStringToString, ConvertsToUtf8)
{
    struct Case
    {
        std::vector<uint16_t> units;
        const char* expected;
    };
    // The last case is a surrogate pair, one character of four bytes; the one before it gives two
    // and then three bytes.
    const Case cases[] = {
        { {}, "" },
        { { 'a', 'b', 'c' }, "abc" },
        { { 0x00E9, 0x4E2D }, "\xC3\xA9\xE4\xB8\xAD" },
        { { 0xD83D, 0xDE00 }, "\xF0\x9F\x98\x80" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::string(c.expected), ConvertUnits(c.units));
}

TEST(CFStringToString, NoneOrAFailedConversionGivesAnEmptyString)
{
    EXPECT_EQ(core::string(), Convert(nullptr));
    // A high surrogate with nothing after it, then a low one with nothing before it: neither has a
    // UTF-8 form.
    EXPECT_EQ(core::string(), ConvertUnits({ 'a', 0xD83D }));
    EXPECT_EQ(core::string(), ConvertUnits({ 0xDE00, 'b' }));
    // The same failure on the allocated path.
    std::vector<uint16_t> longUnpaired(1000, 'x');
    // 1001 units exceed the 661 that fit the stack buffer, so the conversion fails while a
    // temporary block is held.
    longUnpaired.push_back(0xDC00);
    EXPECT_EQ(core::string(), ConvertUnits(longUnpaired));
}

TEST(CFStringToString, LongTextsUseATemporaryBufferAndGiveItBack)
{
    BaseAllocator* temp = GetMemoryLabelManager().GetAllocator(kMemTempAlloc);
    ASSERT_NE(nullptr, temp);
    // 661 units may take 1983 bytes: the last length that fits the stack buffer; 662 does not.
    for (size_t length : { size_t(661), size_t(662), size_t(5000) })
    {
        const size_t before = temp->GetAllocatedMemorySize();
        std::vector<uint16_t> units(length, 0x4E2D);
        const core::string out = ConvertUnits(units);
        // Each unit becomes three bytes, so 661 units give 1983 and no truncation may show at
        // either side of the limit.
        ASSERT_EQ(length * 3, out.size()) << length;
        EXPECT_EQ("\xE4\xB8\xAD", out.substr(out.size() - 3));
        EXPECT_EQ(before, temp->GetAllocatedMemorySize()) << length;
    }
}
