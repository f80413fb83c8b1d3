#include <gtest/gtest.h>
#include "Platform/Foundation/PlatformString.h"

TEST(PlatformString, RoundTripsUtf8AndCountsUtf16Units)
{
    PlatformStringRef string = PlatformStringCreateWithUTF8("a\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_NE(nullptr, string);
    EXPECT_EQ(4u, PlatformStringGetLength(string));
    char buffer[16];
    ASSERT_TRUE(PlatformStringGetUTF8(string, buffer, sizeof(buffer)));
    EXPECT_STREQ("a\xC3\xA9\xF0\x9F\x98\x80", buffer);
    // Seven bytes and the terminator need eight.
    EXPECT_FALSE(PlatformStringGetUTF8(string, buffer, 7));
    EXPECT_STREQ("", buffer);
    EXPECT_TRUE(PlatformStringGetUTF8(string, buffer, 8));
    PlatformStringRelease(string);
}

TEST(PlatformString, RejectsMalformedInput)
{
    EXPECT_EQ(nullptr, PlatformStringCreateWithUTF8("\xC3"));
    EXPECT_EQ(nullptr, PlatformStringCreateWithUTF8("\xFF"
                                                    "abc"));
    EXPECT_EQ(nullptr, PlatformStringCreateWithUTF8(nullptr));
    const uint16_t lone[] = { 'x', 0xDC01 };
    PlatformStringRef string = PlatformStringCreateWithUTF16(lone, 2);
    ASSERT_NE(nullptr, string);
    char buffer[16] = "junk";
    EXPECT_FALSE(PlatformStringGetUTF8(string, buffer, sizeof(buffer)));
    EXPECT_STREQ("", buffer);
    PlatformStringRelease(string);
}
