/*
 * Checks the ranks produced by the sorter with hand-worked key sets, with successive sorts on one
 * object, and against a standard stable sort on random keys. The tests on successive sorts pin
 * down the state kept between calls: ranks carry over for an equal count and start again for a
 * different one.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>
#include "Runtime/Core/Math/RadixSort32.h"

namespace
{
    std::vector<uint32_t> RanksOf(const RadixSort32& sorter, size_t count)
    {
        return std::vector<uint32_t>(sorter.Ranks(), sorter.Ranks() + count);
    }

    // Reference answer: indices in input order, sorted stably, so it matches a sorter that has no
    // earlier ranks.
    std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keys, bool signedKeys)
    {
        std::vector<uint32_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = uint32_t(i);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return signedKeys ? int32_t(keys[a]) < int32_t(keys[b]) : keys[a] < keys[b];
        });
        return order;
    }
}

TEST(RadixSort32, SmallKeySetsGiveTheirRanks)
{
    struct Case
    {
        std::vector<uint32_t> keys;
        bool signedKeys;
        std::vector<uint32_t> ranks;
    };
    const Case cases[] = {
        { { 3, 1, 2 }, false, { 1, 2, 0 } },
        { { uint32_t(-1), 2, uint32_t(-3) }, true, { 2, 0, 1 } },
        // Unsigned, -3 and -1 are the largest numbers.
        { { uint32_t(-1), 2, uint32_t(-3) }, false, { 1, 2, 0 } },
        { { 0x01000000, 0x00000001, 0x00010000 }, false, { 1, 2, 0 } },
        { { 0x80000000, 0x7FFFFFFF, 0 }, true, { 0, 2, 1 } },
        { { 7 }, false, { 0 } },
    };
    for (const Case& c : cases)
    {
        RadixSort32 sorter;
        sorter.Sort(c.keys.data(), uint32_t(c.keys.size()), c.signedKeys);
        EXPECT_EQ(c.ranks, RanksOf(sorter, c.keys.size())) << "first key " << c.keys[0] << " signed " << c.signedKeys;
    }
}

// Equal keys must not reset the order to 0, 1, 2; the ranks from the first sort stay.
TEST(RadixSort32, EqualOrSortedKeysLeaveThePreviousRanks)
{
    RadixSort32 sorter;
    const uint32_t first[] = { 3, 1, 2 };
    sorter.Sort(first, 3, false);
    ASSERT_EQ((std::vector<uint32_t>{ 1, 2, 0 }), RanksOf(sorter, 3));

    const uint32_t equal[] = { 5, 5, 5 };
    sorter.Sort(equal, 3, false);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 0 }), RanksOf(sorter, 3));

    // Already in order when read through the current ranks.
    const uint32_t inRankOrder[] = { 30, 10, 20 };
    // Through ranks 1, 2, 0 the keys read 10, 20, 30, so Sort returns before any pass.
    sorter.Sort(inRankOrder, 3, false);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 0 }), RanksOf(sorter, 3));
}

TEST(RadixSort32, SecondSortBreaksTiesByTheFirstOrder)
{
    const uint32_t minor[] = { 2, 1, 2, 1 };
    const uint32_t major[] = { 9, 9, 4, 4 };
    RadixSort32 sorter;
    // The first sort gives 1, 3, 0, 2. The second moves the keys of value 4 to the front in that
    // order, 3 then 2, followed by 1 then 0.
    sorter.Sort(minor, 4, false).Sort(major, 4, false);
    // By major: (2, 3) then (0, 1); ties by minor.
    EXPECT_EQ((std::vector<uint32_t>{ 3, 2, 1, 0 }), RanksOf(sorter, 4));
}

TEST(RadixSort32, AnotherCountStartsFromInputOrder)
{
    RadixSort32 sorter;
    const uint32_t four[] = { 4, 3, 2, 1 };
    sorter.Sort(four, 4, false);
    ASSERT_EQ((std::vector<uint32_t>{ 3, 2, 1, 0 }), RanksOf(sorter, 4));

    // Ranks of the four keys would name a key that is not there.
    const uint32_t two[] = { 8, 8 };
    sorter.Sort(two, 2, false);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), RanksOf(sorter, 2));
}

TEST(RadixSort32, RandomKeysMatchAStableComparisonSort)
{
    // The fixed seed gives the same keys on each run.
    std::mt19937 random(1234);
    for (bool signedKeys : { false, true })
    {
        // The masks steer the passes: 0x000000FF leaves only the lowest byte varying, 0xFF00FF00
        // makes passes 0 and 2 skip, and 0x8000000F allows just 32 values, so 777 keys hold many
        // ties as well as both signs.
        for (uint32_t mask : { 0xFFFFFFFFu, 0x000000FFu, 0xFF00FF00u, 0x8000000Fu })
        {
            std::vector<uint32_t> keys(777);
            for (uint32_t& k : keys)
                k = random() & mask;
            RadixSort32 sorter;
            sorter.Sort(keys.data(), uint32_t(keys.size()), signedKeys);
            EXPECT_EQ(StableOrder(keys, signedKeys), RanksOf(sorter, keys.size())) << "mask " << mask << " signed " << signedKeys;
        }
    }
}
