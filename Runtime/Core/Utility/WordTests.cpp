/*
 * Pins the exact results of the string helpers: prefix test, comparisons, number parsing and
 * printing, hex in both directions, and joining. The tests share no state and feed literals
 * straight to the helpers. Besides ordinary input they fix what happens on empty or short text, on
 * bytes above 0x7F and when output and input are the same string.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/Word.h"

TEST(Word, BeginsWithComparesThePrefixExactly)
{
    EXPECT_TRUE(BeginsWith("library/file", "library/"));
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_FALSE(BeginsWith("Library/file", "library/"));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
}

TEST(Word, StrICmpFoldsOnlyLatinCapitals)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        { "ABC", "abc", 0 },
        { "MixedCase", "mIXEDcASE", 0 },
        { "[", "{", -1 }, // 0x5B and 0x7B are no letter pair
        { "abc", "abd", -1 },
        { "abc", "ab", 1 },
        { "", "", 0 },
        { "\xC4", "\xE4", -1 }, // bytes above 0x7F are left alone
    };
    for (const Case& c : cases)
    {
        int r = StrICmp(c.a, c.b);
        // Folds r to -1, 0 or 1, so the table states only the order: an r of 99 becomes 1.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " vs " << c.b;
    }
    EXPECT_EQ('[' - '{', StrICmp("[", "{"));
    EXPECT_EQ('c' - 'x', StrICmp("abC", "abX"));
    // Differences are taken between signed chars.
    EXPECT_EQ((signed char)0x80 - 'a', StrICmp("\x80", "a"));
}

TEST(Word, StrCmpIsByteWise)
{
    EXPECT_EQ(0, StrCmp("same", "same"));
    EXPECT_EQ('A' - 'a', StrCmp("A", "a"));
    EXPECT_EQ('c', StrCmp("abc", "ab"));
    // As a signed char 0xFF is -1, so the result is -1 - 97 = -98; unsigned bytes would give 158
    // and the opposite order.
    EXPECT_EQ((signed char)0xFF - 'a', StrCmp("\xFF", "a"));
}

TEST(Word, IntegerConversions)
{
    EXPECT_EQ(-42, StringToInt("-42"));
    EXPECT_EQ(17, StringToInt("17abc"));
    EXPECT_EQ(0, StringToInt("x"));
    core::string s;
    // Written as a subtraction because 2147483648 does not fit an int.
    IntToString(s, -2147483647 - 1);
    EXPECT_EQ("-2147483648", s);
    IntToString(s, 0);
    EXPECT_EQ("0", s);
}

TEST(Word, SimpleStringToFloatReadsSignDigitsAndFraction)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    const Case cases[] = {
        { "-12.5x", -12.5f, 5 },
        { "1e5", 1.0f, 1 },
        { "+3.25", 3.25f, 5 },
        { "0.125", 0.125f, 5 },
        { "42", 42.0f, 2 },
        { " 1", 0.0f, 0 },
        { "", 0.0f, 0 },
    };
    for (const Case& c : cases)
    {
        // No row expects -1, so a call that leaves the count unset fails even where 0 is expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(7.5f, SimpleStringToFloat("7.5", nullptr));
}

TEST(Word, HexConversionBothWays)
{
    const unsigned char bytes[] = { 0x00, 0xAB };
    core::string hex;
    BytesToHexString(hex, bytes, 2);
    EXPECT_EQ("00ab", hex);
    BytesToHexString(hex, bytes, 0);
    EXPECT_EQ("", hex);

    // The fifth character must stay 'x': two digits are written per byte and no terminator.
    char chars[5] = { 'x', 'x', 'x', 'x', 'x' };
    const unsigned char more[] = { 0x1F, 0xE0 };
    BytesToHexChars(more, 2, chars);
    EXPECT_EQ(std::string("1fe0x"), std::string(chars, 5));

    unsigned char out[3] = { 0xEE, 0xEE, 0xEE };
    // The 3 counts output bytes, not characters, so six digits are used.
    HexStringToBytes("00abFf", 3, out);
    EXPECT_EQ(0x00, out[0]);
    EXPECT_EQ(0xAB, out[1]);
    EXPECT_EQ(0xFF, out[2]);

    // A text shorter than asked for is not read past its end.
    unsigned char shortOut[3] = { 0xEE, 0xEE, 0xEE };
    HexStringToBytes("7", 3, shortOut);
    // A lone digit fills the high half of its byte, so "7" gives 0x70.
    EXPECT_EQ(0x70, shortOut[0]);
    EXPECT_EQ(0x00, shortOut[1]);
    EXPECT_EQ(0x00, shortOut[2]);
}

TEST(Word, ConcatCStrings)
{
    core::string out("old");
    ConcatCStrings(out, "Data/", "mainData");
    EXPECT_EQ("Data/mainData", out);
    core::string base("Data/");
    ConcatCStrings(out, base, "Managed");
    EXPECT_EQ("Data/Managed", out);
    // Output and first input are the same string here, so its old text must still reach the
    // result.
    ConcatCStrings(base, base, "Raw");
    EXPECT_EQ("Data/Raw", base);
}
