/*
 * Checks the digit order of the text, the agreement of the word and byte forms, and that fresh
 * identifiers differ.
 */
#include <gtest/gtest.h>
#include <set>
#include "Runtime/Core/Utility/UniqueIdentifier.h"

TEST(UniqueIdentifier, TextWritesEachWordLeastSignificantNibbleFirst)
{
    // The first byte is the low end of word 0, so its 1 becomes the very first digit.
    const uint8_t one[16] = { 1 };
    EXPECT_EQ("10000000" + std::string(24, '0'), UniqueIdentifierToString(one).c_str());

    // In the last case 0x00F00000 has its set nibble at bits 20 to 23, the sixth from the bottom,
    // which gives "00000f00".
    struct Case
    {
        UniqueIdentifier identifier;
        const char* text;
    } cases[] = {
        { { { 0x12345678u, 0, 0, 0 } }, "87654321000000000000000000000000" },
        { { { 0, 0, 0, 0xABCDEF01u } }, "00000000000000000000000010fedcba" },
        { { { 0xFFFFFFFFu, 0x0000000Fu, 0xF0000000u, 0x00F00000u } }, "fffffffff00000000000000f00000f00" },
    };
    EXPECT_EQ("87654321", UniqueIdentifierToString(cases[0].identifier).substr(0, 8));
    for (const Case& c : cases)
        EXPECT_EQ(c.text, UniqueIdentifierToString(c.identifier)) << c.text;

    const uint8_t bytes[16] = { 0x78, 0x56, 0x34, 0x12 };
    EXPECT_EQ(UniqueIdentifierToString(cases[0].identifier), UniqueIdentifierToString(bytes)) << "bytes are little-endian words";
}

// The identifiers are random, but a repeat among 64 is too unlikely to matter.
TEST(UniqueIdentifier, NewIdentifiersDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; i++)
    {
        const core::string text = UniqueIdentifierToString(CreateUniqueIdentifier());
        EXPECT_EQ(32u, text.size());
        EXPECT_EQ(core::string::npos, text.find_first_not_of("0123456789abcdef"));
        seen.insert(text.c_str());
    }
    EXPECT_EQ(64u, seen.size());
}
