#include <gtest/gtest.h>
#include <cstdlib>
#include "Plugins/PluginStrings.h"

TEST(PluginStrings, TextsOfOtherEncodingsAreNoTextAndCopiesAreNulTerminatedHeapBlocks)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        { "", true },
        { "plain", true },
        { "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80", true },
        { "\xc3", false },          // cut short
        { "\xc0\xaf", false },      // overlong
        { "\xed\xa0\x80", false },  // a surrogate
        { "\xf4\x90\x80\x80", false },  // above U+10FFFF
        { "a\x80", false },
    };
    for (const auto& entry : cases)
    {
        core::string out = "before";
        EXPECT_EQ(entry.valid, ReadUtf8Argument(entry.text, out)) << entry.text;
        EXPECT_EQ(entry.valid ? core::string(entry.text) : core::string(), out);
        EXPECT_EQ(out, TextArgument(entry.text)) << entry.text;
    }
    core::string out = "before";
    EXPECT_FALSE(ReadUtf8Argument(nullptr, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(TextArgument(nullptr).empty());

    EXPECT_EQ(nullptr, CopyUtf8String(static_cast<const char*>(nullptr)));
    char* copy = CopyUtf8String(core::string("\xc3\xa9t\xc3\xa9"));
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("\xc3\xa9t\xc3\xa9", copy);
    free(copy);
}
