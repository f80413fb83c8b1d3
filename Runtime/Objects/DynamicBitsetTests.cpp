#include <gtest/gtest.h>
#include "Runtime/Objects/DynamicBitset.h"

TEST(DynamicBitset, BitIIsBitIAnd31OfWordIOver32)
{
    DynamicBitset bits;
    ASSERT_TRUE(bits.Resize(70));
    EXPECT_EQ(3u, bits.GetWordCount());
    bits.SetBit(0, true);
    bits.SetBit(33, true);
    bits.SetBit(69, true);
    EXPECT_EQ(1u, bits.GetWords()[0]);
    EXPECT_EQ(2u, bits.GetWords()[1]);
    EXPECT_EQ(1u << 5, bits.GetWords()[2]);
    bits.SetBit(33, false);
    EXPECT_FALSE(bits.TestBit(33));
    EXPECT_TRUE(bits.TestBit(69));
    EXPECT_FALSE(bits.TestBitChecked(70));
}

TEST(DynamicBitset, GrowingWithOnesFillsTheOldLastWordsUnusedBits)
{
    DynamicBitset bits;
    bits.Resize(10, false);
    bits.SetBit(3, true);
    bits.Resize(40, true);
    for (uint32_t i = 0; i < 40; i++)
        EXPECT_EQ(i == 3 || i >= 10, bits.TestBit(i)) << i;
    // Bits above the count stay clear in the last word.
    EXPECT_EQ(0xFFu, bits.GetWords()[1]);
}

TEST(DynamicBitset, ShrinkingClearsTheBitsAboveTheNewCount)
{
    DynamicBitset bits;
    bits.Resize(64, true);
    bits.Resize(36);
    EXPECT_EQ(2u, bits.GetWordCount());
    EXPECT_EQ(0xFu, bits.GetWords()[1]);
    bits.Resize(0);
    EXPECT_EQ(0u, bits.GetWordCount());
    EXPECT_EQ(nullptr, bits.GetWords());
}
