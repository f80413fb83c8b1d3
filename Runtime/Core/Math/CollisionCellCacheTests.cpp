/*
 * Checks the cache through its public calls: keys against fixed hash values, cell shape,
 * overwriting, misses, growth, and keys that equal the table's own markers. Each test that stores
 * entries builds its own cache, so no state passes between tests. Expected cells can be worked out
 * by hand, with y divided by four times the cell size.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Core/Math/CollisionCellCache.h"

namespace
{
    // Direction class 0, so keys made with it are the bare cell hash.
    const Vector3f kRight(1, 0, 0);

    bool Has(const CollisionCellCache& cache, const Vector3f& position, const Vector3f& direction, float cellSize = 1.0f)
    {
        Vector4f value;
        int first, second;
        return cache.Lookup(position, direction, value, first, second, cellSize);
    }
}

TEST(CollisionCellCache, KeysHashTheCellAndMarkTheDirection)
{
    // Expected keys from the published MurmurHash64A (seed 0xdeadbeef186726fe) of the three
    // little-endian cell coordinates, low bits XORed with the direction class.
    struct Case
    {
        Vector3f position;
        Vector3f direction;
        float cellSize;
        uint64_t key;
    };
    // The third and fourth rows meet in one cell: -6.1 and -13.2 / 2 = -6.6 both floor to -7, and
    // -0.5 / 4 and -1 / 8 both to -1. The first key is the one the cache uses as its deleted
    // marker, and the last is its empty marker.
    const Case cases[] = {
        { Vector3f(0.5f, 3.9f, 0.5f), kRight, 1.0f, 0x463564b6713e957bull },                          // cell (0, 0, 0), class 0
        { Vector3f(-1.5f, 9.0f, 2.5f), Vector3f(0.3f, -0.8f, 0.1f), 1.0f, 0x6f7d6d5567d1a829ull },    // (-2, 2, 2), 3
        { Vector3f(5.2f, -0.5f, -6.1f), Vector3f(0.1f, 0.2f, -0.9f), 1.0f, 0x61b5cb9245be2abfull },   // (5, -1, -7), 5
        { Vector3f(10.4f, -1.0f, -13.2f), Vector3f(0.1f, 0.2f, -0.9f), 2.0f, 0x61b5cb9245be2abfull }, // same cell at size 2
        { Vector3f(1e30f, 1e30f, 1e30f), kRight, 1.0f, 0x3555cd51212c1f9cull },                       // held to the int32 range
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, CollisionCellCache::ComputeKey(c.position, c.direction, c.cellSize)) << std::hex << c.key;
}

TEST(CollisionCellCache, DirectionClasses)
{
    const Vector3f p(0.5f, 0.5f, 0.5f);
    // Class 0 leaves the hash unchanged, so XORing a class into this key gives the expected key
    // for that direction without another hash constant.
    const uint64_t base = CollisionCellCache::ComputeKey(p, kRight, 1.0f);
    struct Case
    {
        Vector3f direction;
        uint64_t directionClass;
    };
    const Case cases[] = {
        { Vector3f(1, 0, 0), 0 },
        { Vector3f(-1, 0, 0), 1 },
        { Vector3f(0, 1, 0), 2 },
        { Vector3f(0, -1, 0), 3 },
        { Vector3f(0, 0, 1), 4 },
        { Vector3f(0, 0, -1), 5 },
        { Vector3f(1, 1, 1), 0 },  // x wins ties
        { Vector3f(0, -2, 2), 3 }, // y wins over z
        { Vector3f(0, 0, 0), 1 },  // not positive
        { Vector3f(0.2f, -0.3f, 0.9f), 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(base ^ c.directionClass, CollisionCellCache::ComputeKey(p, c.direction, 1.0f))
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(CollisionCellCache, CellsAreFourTimesTaller)
{
    CollisionCellCache cache;
    // y 3.9 / 4 = 0.975 falls in cell 0, while 4.1 / 4 = 1.025 below falls in cell 1. Cell (0, 0,
    // 0) with class 0 has the deleted marker's key, so this entry is held aside and the misses
    // below search empty buckets.
    ASSERT_TRUE(cache.Insert(Vector3f(0.5f, 3.9f, 0.5f), kRight, Vector4f(1, 2, 3, 4), 5, 6, 1.0f));
    EXPECT_TRUE(Has(cache, Vector3f(0.5f, 0.1f, 0.5f), kRight));
    EXPECT_TRUE(Has(cache, Vector3f(0.9f, 0.0f, 0.1f), Vector3f(2, 1, 0)));
    EXPECT_FALSE(Has(cache, Vector3f(0.5f, 4.1f, 0.5f), kRight));
    EXPECT_FALSE(Has(cache, Vector3f(1.5f, 0.1f, 0.5f), kRight));
    EXPECT_FALSE(Has(cache, Vector3f(0.5f, 0.1f, 0.5f), Vector3f(-1, 0, 0)));
}

TEST(CollisionCellCache, SecondInsertOverwrites)
{
    CollisionCellCache cache;
    // At size 0.5 this is cell (6, 0, -15), since y is divided by 2.
    const Vector3f p(3.2f, 1.0f, -7.5f), d(0, 0, 1);
    EXPECT_TRUE(cache.Insert(p, d, Vector4f(1, 1, 1, 1), 1, 2, 0.5f));
    EXPECT_TRUE(cache.Insert(p, d, Vector4f(9, 8, 7, 6), 3, 4, 0.5f));
    EXPECT_EQ(1u, cache.GetElementCount());
    Vector4f value;
    int first = 0, second = 0;
    ASSERT_TRUE(cache.Lookup(p, d, value, first, second, 0.5f));
    EXPECT_EQ(Vector4f(9, 8, 7, 6), value);
    EXPECT_EQ(3, first);
    EXPECT_EQ(4, second);
}

TEST(CollisionCellCache, MissLeavesTheOutputs)
{
    CollisionCellCache cache;
    cache.Insert(Vector3f(10, 10, 10), kRight, Vector4f(1, 2, 3, 4), 1, 2, 1.0f);
    Vector4f value(-1, -2, -3, -4);
    int first = -5, second = -6;
    EXPECT_FALSE(cache.Lookup(Vector3f(20, 20, 20), kRight, value, first, second, 1.0f));
    EXPECT_EQ(Vector4f(-1, -2, -3, -4), value);
    EXPECT_EQ(-5, first);
    EXPECT_EQ(-6, second);
}

TEST(CollisionCellCache, SeventeenthKeyDoublesTheBuckets)
{
    CollisionCellCache cache;
    EXPECT_EQ(32u, cache.GetBucketCount());
    // x runs 1, 4 and so on up to 46, so the 16 keys have separate cells and none is the origin
    // cell. They reach the growth threshold of 32 / 2 without passing it.
    for (int i = 0; i < 16; ++i)
        cache.Insert(Vector3f(float(i * 3 + 1), 0.5f, 0.5f), kRight, Vector4f(float(i), 0, 0, 0), i, -i, 1.0f);
    EXPECT_EQ(32u, cache.GetBucketCount());
    cache.Insert(Vector3f(100.5f, 0.5f, 0.5f), kRight, Vector4f(), 16, -16, 1.0f);
    EXPECT_EQ(64u, cache.GetBucketCount());
    EXPECT_EQ(17u, cache.GetElementCount());
    for (int i = 0; i < 16; ++i)
    {
        Vector4f value;
        int first, second;
        ASSERT_TRUE(cache.Lookup(Vector3f(float(i * 3 + 1), 0.5f, 0.5f), kRight, value, first, second, 1.0f)) << i;
        EXPECT_EQ(float(i), value.x);
        EXPECT_EQ(i, first);
        EXPECT_EQ(-i, second);
    }
}

TEST(CollisionCellCache, ManyKeysSurviveRepeatedGrowth)
{
    CollisionCellCache cache;
    const int count = 5000;
    // Column i % 71 and row i / 71 give each i its own cell, as y is a multiple of 4.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(cache.Insert(Vector3f(float(i % 71), float((i / 71) * 4), 0.5f), Vector3f(0, 0, float(i % 2 ? 1 : -1)),
                                 Vector4f(float(i), 0, 0, 0), i, 0, 1.0f));
    EXPECT_EQ(uint32_t(count), cache.GetElementCount());
    // 8192 buckets take 4096 entries, so entry 4097 doubles them to 16384, whose limit of 8192
    // holds all 5000.
    EXPECT_EQ(16384u, cache.GetBucketCount());
    for (int i = 0; i < count; ++i)
    {
        Vector4f value;
        int first, second;
        // The shifted positions stay inside the stored cells: 3.0 added to y is only 0.75 of a
        // cell.
        ASSERT_TRUE(cache.Lookup(Vector3f(float(i % 71) + 0.5f, float((i / 71) * 4) + 3.0f, 0.9f), Vector3f(0, 0, float(i % 2 ? 1 : -1)),
                                 value, first, second, 1.0f))
            << i;
        EXPECT_EQ(i, first);
    }
}

TEST(CollisionCellCache, KeysEqualToTheMarkersAreKept)
{
    // Cell (0, 0, 0) with class 0 hashes to the deleted marker itself, and the far corner cell
    // to the empty marker; both must still be stored, also across growth.
    CollisionCellCache cache;
    ASSERT_TRUE(cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), kRight, Vector4f(1, 0, 0, 0), 11, 0, 1.0f));
    // 3e9 and 3e10 / 4 = 7.5e9 both exceed the int32 range and are held to 2147483647, as the
    // infinities below are.
    ASSERT_TRUE(cache.Insert(Vector3f(3e9f, 3e10f, 3e9f), kRight, Vector4f(2, 0, 0, 0), 22, 0, 1.0f));
    EXPECT_FALSE(Has(cache, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-1, 0, 0)));
    // These hundred keys go to the buckets and force growth to 256; the two side entries stay
    // outside and bring the count to 102.
    for (int i = 0; i < 100; ++i)
        cache.Insert(Vector3f(float(i + 5), 0, 0), kRight, Vector4f(), i, 0, 1.0f);
    EXPECT_EQ(102u, cache.GetElementCount());
    Vector4f value;
    int first, second;
    ASSERT_TRUE(cache.Lookup(Vector3f(0.1f, 0.1f, 0.1f), kRight, value, first, second, 1.0f));
    EXPECT_EQ(11, first);
    ASSERT_TRUE(cache.Lookup(Vector3f(INFINITY, INFINITY, INFINITY), kRight, value, first, second, 1.0f));
    EXPECT_EQ(22, first);
}

TEST(CollisionCellCache, UnusableCellSizeStaysSafe)
{
    CollisionCellCache cache;
    // Dividing by zero gives infinity on each axis, so the key is the far corner's and the entry
    // is held aside. The NaN x in the next call becomes cell 0, giving (0, 0, 3).
    EXPECT_TRUE(cache.Insert(Vector3f(1, 2, 3), kRight, Vector4f(5, 0, 0, 0), 1, 2, 0.0f));
    EXPECT_TRUE(cache.Insert(Vector3f(NAN, 2, 3), kRight, Vector4f(6, 0, 0, 0), 1, 2, 1.0f));
    EXPECT_TRUE(Has(cache, Vector3f(1, 2, 3), kRight, 0.0f));
}
