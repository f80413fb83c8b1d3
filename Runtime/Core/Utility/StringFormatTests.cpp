/*
 * Checks formatting into both string types, including output longer than the buffer.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/StringFormat.h"

TEST(StringFormat, LongOutputIsCutAtBufferSize)
{
    // 20000 characters overrun the 10240-byte buffer, and the last byte kept is the NUL, hence
    // 10239.
    core::string longText(20000, 'x');
    core::string out;
    FormatString(out, "%s", longText.c_str());
    EXPECT_EQ(10239u, out.size());
    EXPECT_EQ("a 7 b", Format("a %d %s", 7, "b"));
}

TEST(StringFormat, TemporaryStringVariantFormatsTheSame)
{
    core::temp_string out;
    FormatString(out, "%s=%03d", "value", 7);
    EXPECT_EQ("value=007", out);

    core::temp_string longOut;
    core::string longText(12000, 'y');
    FormatString(longOut, "%s", longText.c_str());
    EXPECT_EQ(10239u, longOut.size());
}
