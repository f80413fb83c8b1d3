#include <gtest/gtest.h>
#include <set>
#include "Runtime/Objects/DenseHashMap.h"

namespace
{
    using IntMap = DenseHashMap<int32_t, intptr_t>;

    // Configured as the instance-ID map is.
    void SetKeys(IntMap& map)
    {
        map.SetEmptyKey(-1, 0);
        map.SetDeletedKey(-2, 0);
    }

    uint32_t FirstBucket(int32_t key, uint32_t buckets)
    {
        return DenseIntegerHash()((uint32_t)key) & (buckets - 1);
    }

    // The first even keys, 0 among them, that share key 0's first bucket among 32.
    std::vector<int32_t> KeysCollidingWithZero(size_t count)
    {
        std::vector<int32_t> keys;
        const uint32_t first = FirstBucket(0, 32);
        for (int32_t key = 0; keys.size() < count; key += 2)
        {
            if (FirstBucket(key, 32) == first)
                keys.push_back(key);
        }
        return keys;
    }
}

TEST(DenseHashMap, HashIsTheJenkinsIntegerHash)
{
    // Reference values computed independently of this implementation.
    struct Case
    {
        uint32_t key;
        uint32_t hash;
    };
    const Case cases[] = { { 0u, 0x6b4ed927u }, { 1u, 0xb48681b6u }, { 2u, 0xe267b84cu }, { 0xFFFFFFF4u, 0x8a5e3b9bu }, { 100000u, 0xa76fdf40u } };
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, DenseIntegerHash()(c.key)) << c.key;
}

TEST(DenseHashMap, BucketCountIsAPowerOfTwoOfAtLeast32)
{
    struct Case
    {
        uint32_t expected;
        uint32_t buckets;
    };
    const Case cases[] = { { 0, 32 }, { 31, 32 }, { 33, 64 }, { 100, 128 }, { 131072, 131072 }, { 131073, 262144 } };
    for (const Case& c : cases)
    {
        IntMap map(c.expected);
        SetKeys(map);
        EXPECT_EQ(c.buckets, map.bucket_count()) << c.expected;
        EXPECT_TRUE(map.empty());
    }
}

TEST(DenseHashMap, SeventeenthInsertGrowsFrom32To64)
{
    IntMap map(0);
    SetKeys(map);
    for (int i = 0; i < 16; i++)
        ASSERT_TRUE(map.insert(std::make_pair(i * 2, (intptr_t)i)).second);
    EXPECT_EQ(32u, map.bucket_count());
    map.insert(std::make_pair(100, (intptr_t)100));
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(17u, map.size());
    for (int i = 0; i < 16; i++)
    {
        IntMap::iterator it = map.find(i * 2);
        ASSERT_NE(map.end(), it);
        EXPECT_EQ(i, it->second);
    }
}

TEST(DenseHashMap, InstanceIDSizedMapHolds65536EntriesBeforeGrowingTo262144)
{
    IntMap map(0x20000);
    SetKeys(map);
    for (int i = 1; i <= 65536; i++)
        map.insert(std::make_pair(i * 2, (intptr_t)i));
    EXPECT_EQ(131072u, map.bucket_count());
    map.insert(std::make_pair(-12, (intptr_t)-12));
    EXPECT_EQ(262144u, map.bucket_count());
    EXPECT_EQ(65537u, map.size());
    EXPECT_EQ(-12, map.find(-12)->second);
    EXPECT_EQ(65536, map.find(131072)->second);
}

TEST(DenseHashMap, InsertingAnExistingKeyKeepsItsEntry)
{
    IntMap map(0);
    SetKeys(map);
    EXPECT_TRUE(map.insert(std::make_pair(10, (intptr_t)1)).second);
    std::pair<IntMap::iterator, bool> again = map.insert(std::make_pair(10, (intptr_t)2));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(1, again.first->second);
    EXPECT_EQ(1u, map.size());
}

TEST(DenseHashMap, EraseThenReinsertReusesTheDeletedBucket)
{
    IntMap map(0);
    SetKeys(map);
    map.insert(std::make_pair(40, (intptr_t)4));
    uint32_t bucket = map.find(40).GetBucketIndex();
    EXPECT_TRUE(map.erase(40));
    EXPECT_EQ(1u, map.num_deleted());
    EXPECT_EQ(map.end(), map.find(40));
    EXPECT_FALSE(map.erase(40));

    std::pair<IntMap::iterator, bool> inserted = map.insert(std::make_pair(40, (intptr_t)5));
    EXPECT_TRUE(inserted.second);
    EXPECT_EQ(bucket, inserted.first.GetBucketIndex());
    EXPECT_EQ(0u, map.num_deleted());
    EXPECT_EQ(5, map.find(40)->second);
}

TEST(DenseHashMap, ErasingAllButThreeOf1000ShrinksOnTheNextInsert)
{
    IntMap map(0);
    SetKeys(map);
    for (int i = 0; i < 1000; i++)
        map.insert(std::make_pair(i * 2, (intptr_t)i));
    EXPECT_EQ(2048u, map.bucket_count());
    for (int i = 3; i < 1000; i++)
        ASSERT_TRUE(map.erase(i * 2));
    // Erasing never rebuilds by itself.
    EXPECT_EQ(2048u, map.bucket_count());
    EXPECT_EQ(3u, map.size());

    map.insert(std::make_pair(5000, (intptr_t)5000));
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_EQ(0u, map.num_deleted());
    EXPECT_EQ(4u, map.size());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(i, map.find(i * 2)->second);
    EXPECT_EQ(5000, map.find(5000)->second);
}

TEST(DenseHashMap, ClearEmptiesIntoTheSmallestTable)
{
    IntMap map(0);
    SetKeys(map);
    for (int i = 0; i < 1000; i++)
        map.insert(std::make_pair(i * 2, (intptr_t)i));
    map.erase(10);
    map.clear();
    EXPECT_EQ(0u, map.size());
    EXPECT_EQ(0u, map.num_deleted());
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_TRUE(map.find(2) == map.end());
    // A small table is emptied in place and the map is usable after either.
    map.insert(std::make_pair(7, (intptr_t)70));
    map.clear();
    EXPECT_TRUE(map.find(7) == map.end());
    EXPECT_TRUE(map.insert(std::make_pair(7, (intptr_t)71)).second);
    EXPECT_EQ(71, map.find(7)->second);
    EXPECT_EQ(1u, map.size());
}

TEST(DenseHashMap, CollidingKeysFollowTheTriangularProbeSequence)
{
    IntMap map(0);
    SetKeys(map);
    const std::vector<int32_t> keys = KeysCollidingWithZero(3);
    const uint32_t first = FirstBucket(0, 32);
    for (int32_t key : keys)
        map.insert(std::make_pair(key, (intptr_t)key));
    EXPECT_EQ(first, map.find(keys[0]).GetBucketIndex());
    EXPECT_EQ((first + 1) & 31, map.find(keys[1]).GetBucketIndex());
    EXPECT_EQ((first + 3) & 31, map.find(keys[2]).GetBucketIndex());
}

// A lookup walks past deleted buckets: the key is found behind them, and a missing key still
// ends at the first empty bucket.
TEST(DenseHashMap, FindWalksPastDeletedBuckets)
{
    IntMap map(0);
    SetKeys(map);
    const std::vector<int32_t> keys = KeysCollidingWithZero(4);
    const uint32_t first = FirstBucket(0, 32);
    for (int i = 0; i < 3; i++)
        map.insert(std::make_pair(keys[i], (intptr_t)keys[i]));
    ASSERT_TRUE(map.erase(keys[0]));
    EXPECT_EQ((first + 1) & 31, map.find(keys[1]).GetBucketIndex());
    ASSERT_TRUE(map.erase(keys[1]));
    EXPECT_EQ((first + 3) & 31, map.find(keys[2]).GetBucketIndex());
    EXPECT_EQ(keys[2], map.find(keys[2])->second);
    EXPECT_EQ(map.end(), map.find(keys[0]));
    EXPECT_EQ(map.end(), map.find(keys[1]));
    EXPECT_EQ(map.end(), map.find(keys[3]));
}

TEST(DenseHashMap, FindOnAnEmptyMapIsEnd)
{
    IntMap map(0);
    SetKeys(map);
    EXPECT_EQ(map.end(), map.find(0));
    EXPECT_EQ(map.begin(), map.end());
}

// The look ahead of find(): only a key in its own first bucket is seen there.
TEST(DenseHashMap, FindInFirstBucketSeesOnlyAKeyInItsFirstBucket)
{
    IntMap map(0);
    EXPECT_EQ(nullptr, map.FindInFirstBucket(0));
    SetKeys(map);
    const std::vector<int32_t> keys = KeysCollidingWithZero(2);
    for (int32_t key : keys)
        map.insert(std::make_pair(key, (intptr_t)key + 1));
    const IntMap::value_type* first = map.FindInFirstBucket(keys[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(&*map.find(keys[0]), first);
    EXPECT_EQ(keys[0] + 1, first->second);
    EXPECT_EQ(nullptr, map.FindInFirstBucket(keys[1]));
    EXPECT_EQ(keys[1] + 1, map.find(keys[1])->second);
    EXPECT_EQ(nullptr, map.FindInFirstBucket(1000));
}

// The second reserved key is the deleted one only once it is set.
TEST(DenseHashMap, WithOnlyAnEmptyKeyEveryOtherKeyIsAKey)
{
    IntMap map(0);
    map.SetEmptyKey(-1, 0);
    for (int32_t key : { 0, -2, 7 })
        ASSERT_TRUE(map.insert(std::make_pair(key, (intptr_t)key + 10)).second) << key;
    for (int32_t key : { 0, -2, 7 })
    {
        ASSERT_NE(map.end(), map.find(key)) << key;
        EXPECT_EQ(key + 10, map.find(key)->second);
    }
    EXPECT_EQ(map.end(), map.find(-1));
    map.SetDeletedKey(-2, 0);
    EXPECT_EQ(map.end(), map.find(-2));
}

// With 0 as the empty key, a lookup compares two buckets against 0 among other values: only
// those two may end the walk, which goes on to the third bucket of the sequence.
TEST(DenseHashMap, WalksPastTwoFullBucketsWhenZeroIsTheEmptyKey)
{
    IntMap map(0);
    map.SetEmptyKey(0, 0);
    map.SetDeletedKey(-1, 0);
    const std::vector<int32_t> colliding = KeysCollidingWithZero(5);
    const std::vector<int32_t> keys(colliding.begin() + 1, colliding.end() - 1);
    for (int32_t key : keys)
        map.insert(std::make_pair(key, (intptr_t)key));
    const uint32_t first = FirstBucket(0, 32);
    EXPECT_EQ((first + 3) & 31, map.find(keys[2]).GetBucketIndex());
    for (int32_t key : keys)
    {
        ASSERT_NE(map.end(), map.find(key)) << key;
        EXPECT_EQ(key, map.find(key)->second);
    }
    EXPECT_EQ(map.end(), map.find(colliding.back()));
    EXPECT_EQ(map.end(), map.find(0));
}

TEST(DenseHashMap, ReservedKeysAreRefused)
{
    IntMap map(0);
    SetKeys(map);
    EXPECT_FALSE(map.insert(std::make_pair(-1, (intptr_t)1)).second);
    EXPECT_FALSE(map.insert(std::make_pair(-2, (intptr_t)1)).second);
    EXPECT_EQ(0u, map.size());
    map.insert(std::make_pair(4, (intptr_t)4));
    map.erase(4);
    EXPECT_EQ(map.end(), map.find(-2));
    EXPECT_FALSE(map.erase(-2));
}

TEST(DenseHashMap, IterationVisitsEachLiveEntryOnce)
{
    IntMap map(0);
    SetKeys(map);
    for (int i = 0; i < 40; i++)
        map.insert(std::make_pair(i * 2, (intptr_t)i));
    for (int i = 0; i < 40; i += 3)
        map.erase(i * 2);
    std::set<int32_t> seen;
    for (IntMap::iterator it = map.begin(); it != map.end(); ++it)
    {
        EXPECT_TRUE(seen.insert(it->first).second);
        EXPECT_EQ(it->first / 2, it->second);
    }
    EXPECT_EQ(map.size(), seen.size());
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(i % 3 != 0, seen.count(i * 2) == 1) << i;
}

TEST(DenseHashMap, SetDeletedKeyDropsDeletedEntries)
{
    IntMap map(0);
    map.SetEmptyKey(-1, 0);
    map.SetDeletedKey(-2, 0);
    map.insert(std::make_pair(2, (intptr_t)2));
    map.insert(std::make_pair(4, (intptr_t)4));
    map.erase(2);
    map.SetDeletedKey(-4, 0);
    EXPECT_EQ(0u, map.num_deleted());
    EXPECT_EQ(1u, map.size());
    EXPECT_EQ(4, map.find(4)->second);
    EXPECT_EQ(map.end(), map.find(2));
}

TEST(DenseHashMap, ResizeDeltaMakesRoomAhead)
{
    IntMap map(0);
    SetKeys(map);
    EXPECT_FALSE(map.ResizeDelta(10, 0));
    EXPECT_TRUE(map.ResizeDelta(100, 0));
    EXPECT_EQ(256u, map.bucket_count());
    EXPECT_TRUE(map.ResizeDelta(0, 1024));
    EXPECT_EQ(1024u, map.bucket_count());
}
