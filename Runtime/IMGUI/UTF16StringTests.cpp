/*
 * Checks which texts hold a buffer, the conversion of surrogate pairs, and that copies are
 * independent of borrowed units.
 */
#include <gtest/gtest.h>
#include "Runtime/IMGUI/UTF16String.h"

TEST(UTF16String, EmptyTextsHoldNoBuffer)
{
    UTF16String empty("");
    EXPECT_EQ(0, empty.length);
    EXPECT_EQ(nullptr, empty.text);
    EXPECT_FALSE(empty.owns);
    UTF16String none(nullptr);
    EXPECT_EQ(0, none.length);
    EXPECT_EQ(nullptr, none.CreateScriptingString());
}

TEST(UTF16String, ConvertsUTF8ToCodeUnits)
{
    UTF16String one("\xe6\x97\xa5");
    ASSERT_EQ(1, one.length);
    EXPECT_EQ(0x65e5, one.text[0]);
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    UTF16String pair("a\xf0\x9f\x98\x80");
    ASSERT_EQ(3, pair.length);
    EXPECT_EQ(0xd83d, pair.text[1]);
    EXPECT_EQ(0xde00, pair.text[2]);
}

TEST(UTF16String, ACopyOfABorrowedTextOwnsItsUnits)
{
    uint16_t units[] = { 'a', 'b' };
    UTF16String borrowed;
    borrowed.Borrow(units, 2);
    EXPECT_FALSE(borrowed.owns);
    UTF16String copy(borrowed);
    // The borrowed text now reads "zb", while the copy must keep its 'a'.
    units[0] = 'z';
    EXPECT_TRUE(copy.owns);
    ASSERT_EQ(2, copy.length);
    EXPECT_EQ('a', copy.text[0]);
    UTF16String assigned("xyz");
    assigned = borrowed;
    EXPECT_EQ(2, assigned.length);
    EXPECT_TRUE(assigned == borrowed);
    // The first two units match, so only the length tells them apart.
    EXPECT_FALSE(assigned == UTF16String("zb "));
}
