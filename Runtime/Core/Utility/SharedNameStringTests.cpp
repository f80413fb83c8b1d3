/*
 * Checks the two forms of a name, common and owned, through what can be seen from outside: the
 * text, the owned mark and the header word. The tests rely on process set-up having created the
 * common table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Core/Utility/SharedNameString.h"

TEST(SharedNameString, TheCommonTableHoldsTheEmptyTextAndTextMesh)
{
    ASSERT_EQ(2, GetCommonStringCount());
    EXPECT_STREQ("", GetCommonString(0));
    EXPECT_STREQ("TextMesh", GetCommonString(1));
}

TEST(SharedNameString, CommonTextsAreSharedAndOthersCopiedWithTheirLabel)
{
    struct Case
    {
        const char* text;
        bool owned;
    };
    const Case cases[] = { { "", false }, { "TextMesh", false }, { "Main Camera", true }, { "textmesh", true } };
    for (const Case& c : cases)
    {
        SharedNameString name;
        name.assign(c.text, kMemBaseObject);
        EXPECT_STREQ(c.text, name.c_str()) << c.text;
        EXPECT_EQ(c.owned, name.IsOwned()) << c.text;
        // A fresh copy has a count of 1 in the low half and its label in the high half; a common
        // text has no header and reports 0. "textmesh" is owned because the lookup is
        // case-sensitive.
        EXPECT_EQ(c.owned ? (1u | ((uint32_t)kMemBaseObject << 16)) : 0u, name.GetOwnedHeader()) << c.text;
        if (!c.owned)
        {
            // This compares addresses, not characters: the name has to point at the table's own
            // entry.
            EXPECT_EQ(GetCommonString(c.text[0] == '\0' ? 0 : 1), name.c_str()) << c.text;
        }
    }
}

TEST(SharedNameString, CopiesShareOneBlockCountedOnce)
{
    SharedNameString first;
    first.assign("Player Ship", kMemString);
    SharedNameString second(first);
    SharedNameString third;
    third = first;
    EXPECT_EQ(first.c_str(), second.c_str());
    EXPECT_EQ(first.c_str(), third.c_str());
    // One block serves all three names, through the copy constructor and through assignment alike.
    EXPECT_EQ(3u, first.GetOwnedHeader() & 0xFFFF);
    second.release();
    third.release();
    EXPECT_EQ(1u, first.GetOwnedHeader() & 0xFFFF);
    EXPECT_STREQ("Player Ship", first.c_str());
    EXPECT_STREQ("", second.c_str());
}

TEST(SharedNameString, AssigningItsOwnTextKeepsItReadable)
{
    SharedNameString name;
    name.assign("Lantern", kMemBaseObject);
    // The source text lies in the block that this call gives up, so it must be copied before the
    // old reference is dropped.
    name.assign(name.c_str(), kMemBaseObject);
    EXPECT_STREQ("Lantern", name.c_str());
    EXPECT_EQ(1u, name.GetOwnedHeader() & 0xFFFF);
    name.SetEmpty();
    EXPECT_FALSE(name.IsOwned());
    EXPECT_STREQ("", name.c_str());
}

TEST(SharedNameString, ATextWithNulsInsideIsKeptWhole)
{
    struct Case
    {
        std::string text;
        bool owned;
    };
    // The explicit lengths keep the NULs in the strings. The third text matches a common one up to
    // its last byte, yet must become a copy.
    const Case cases[] = { { std::string("a\0b", 3), true }, { std::string("\0", 1), true }, { std::string("TextMesh\0", 9), true },
                           { "TextMesh", false }, { "", false }, { "Lantern", true } };
    for (const Case& c : cases)
    {
        SharedNameString name;
        name.assign(c.text.data(), c.text.size(), kMemBaseObject);
        EXPECT_EQ(c.text.size(), name.size()) << c.text;
        EXPECT_EQ(c.text, std::string(name.c_str(), name.size()));
        EXPECT_EQ(c.owned, name.IsOwned()) << c.text;
        SharedNameString copy(name);
        EXPECT_EQ(c.text, std::string(copy.c_str(), copy.size()));
    }
}
