/*
 * Checks that numbering follows first use, ignores case, keeps the first spelling and restarts
 * after a clear.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/Parser/ShaderTags.h"

using namespace ShaderLab;

TEST(ShaderTags, NamesAreNumberedInOrderWithoutRegardToCase)
{
    // The registry is process-wide, so names from other tests must go before 0 can be expected.
    ClearShaderTags();
    EXPECT_EQ(0, GetShaderTagID("QUEUE"));
    EXPECT_EQ(0, GetShaderTagID("queue"));
    EXPECT_EQ(1, GetShaderTagID("Transparent"));
    EXPECT_EQ(2, GetShaderTagID("LightMode"));
    EXPECT_EQ(1, GetShaderTagID("TRANSPARENT"));
    EXPECT_EQ("QUEUE", GetShaderTagName(0));
    EXPECT_EQ("Transparent", GetShaderTagName(1));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(3));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(-1));

    ClearShaderTags();
    EXPECT_EQ("<unknown tag>", GetShaderTagName(0));
    EXPECT_EQ(0, GetShaderTagID("LightMode"));
}
