#include <gtest/gtest.h>
#include "Runtime/Core/Utility/StringFormat.h"

TEST(StringFormat, LongOutputIsCutAtBufferSize)
{
    core::string longText(20000, 'x');
    core::string out;
    FormatString(out, "%s", longText.c_str());
    EXPECT_EQ(10239u, out.size());
    EXPECT_EQ("a 7 b", Format("a %d %s", 7, "b"));
}
