/*
 * Checks keyword registration and the bit set separately: the fixture's tests depend on a fresh
 * registry, while the plain ones work on indices alone. Because the registry is process-wide, the
 * fixture clears it before and after each test, which makes the first custom keyword predictably
 * 19.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

namespace
{
    class ShaderKeywords : public ::testing::Test
    {
    protected:
        void SetUp() override { CleanupShaderKeywords(); }
        void TearDown() override { CleanupShaderKeywords(); }
    };

    TEST_F(ShaderKeywords, BuiltinsOwnTheFirstNineteenIndices)
    {
        EXPECT_EQ(0, CreateShaderKeyword("SPOT")); // even when asked before anything else
        EXPECT_EQ(19, CreateShaderKeyword("_MY_FIRST_KEYWORD"));
        // Names compare case-sensitively, so this is a new keyword rather than SPOT.
        EXPECT_EQ(20, CreateShaderKeyword("Spot"));
        EXPECT_EQ(19, CreateShaderKeyword("_MY_FIRST_KEYWORD"));
        EXPECT_EQ(7, CreateShaderKeyword("SHADOWS_SCREEN"));
        EXPECT_EQ(18, CreateShaderKeyword("HDR_LIGHT_PREPASS_ON"));
    }

    TEST_F(ShaderKeywords, ThePastSixtyFourGiveSixtyFourAndSetNothing)
    {
        // Nineteen built-ins plus these 45 names fill all 64 places.
        for (int i = 19; i < 64; ++i)
            ASSERT_EQ(i, CreateShaderKeyword(("_KW" + std::to_string(i)).c_str()));
        EXPECT_EQ(64, CreateShaderKeyword("_ONE_TOO_MANY"));
        // Asking again gives the same answer, as the refused name was never stored.
        EXPECT_EQ(64, CreateShaderKeyword("_ONE_TOO_MANY"));
        EXPECT_EQ(63, CreateShaderKeyword("_KW63"));

        ShaderKeywordSet set;
        set.Enable(3);
        const ShaderKeywordSet before = set;
        // Index 64 would fall in a third word; the range check leaves the two real words
        // untouched.
        set.Enable(64);
        EXPECT_EQ(before, set);
        EXPECT_FALSE(set.IsEnabled(64));
        set.Disable(64);
        EXPECT_EQ(before, set);
    }

    TEST_F(ShaderKeywords, CleanupStartsTheNumberingAgain)
    {
        EXPECT_EQ(19, CreateShaderKeyword("_BEFORE_CLEANUP"));
        CleanupShaderKeywords();
        EXPECT_EQ(19, CreateShaderKeyword("_AFTER_CLEANUP"));
        // The old name has lost its 19 and takes the next free index.
        EXPECT_EQ(20, CreateShaderKeyword("_BEFORE_CLEANUP"));
    }

    TEST(ShaderKeywordSet, IndicesMapToBitsOfTwoWords)
    {
        ShaderKeywordSet set;
        set.Enable(40);
        EXPECT_EQ(0u, set.GetWord(0));
        // 40 is 32 + 8, hence bit 8 of word 1.
        EXPECT_EQ(1u << 8, set.GetWord(1));
        set.Enable(31);
        EXPECT_EQ(1u << 31, set.GetWord(0));
        EXPECT_TRUE(set.IsEnabled(40));
        set.Disable(40);
        EXPECT_FALSE(set.IsEnabled(40));
        EXPECT_EQ(0u, set.GetWord(1));
    }

    TEST(ShaderKeywordSet, UnionIntersectionAndComplement)
    {
        ShaderKeywordSet a, b;
        a.Enable(1);
        a.Enable(33);
        b.Enable(33);
        b.Enable(50);
        const ShaderKeywordSet both = a & b;
        EXPECT_TRUE(both.IsEnabled(33));
        EXPECT_FALSE(both.IsEnabled(1));
        EXPECT_FALSE(both.IsEnabled(50));
        const ShaderKeywordSet either = a | b;
        EXPECT_TRUE(either.IsEnabled(1) && either.IsEnabled(33) && either.IsEnabled(50));
        // The complement flips all 64 bits, including those no keyword has claimed.
        const ShaderKeywordSet notA = ~a;
        EXPECT_FALSE(notA.IsEnabled(1));
        EXPECT_TRUE(notA.IsEnabled(0));
        EXPECT_TRUE(notA.IsEnabled(63));
        EXPECT_NE(a, b);
        EXPECT_TRUE((a & notA).IsEmpty());
    }
}
