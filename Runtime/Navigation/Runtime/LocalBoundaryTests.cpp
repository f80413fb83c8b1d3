/*
 * Tests the wall cache and the spatial hash, each on its own and without a crowd. The cache is
 * first fed distances by hand to check its order, then refilled from a small tile whose distances
 * can be worked out on paper. The hash tests insert boxes with known cells and compare the
 * gathered ids in exact order, since a later insert comes first within a cell and the walking
 * direction orders the cells. Distances and Gather turn both results into vectors, so that a
 * single comparison covers count, content and order.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include <memory>
#include <vector>
#include "Runtime/Navigation/Runtime/LocalBoundary.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    std::vector<float> Distances(const dtWallCache& cache)
    {
        std::vector<float> out;
        for (int i = 0; i < cache.count(); i++)
            out.push_back(cache.segment(i).distanceSqr);
        return out;
    }

    // The hash was built in memory from the navigation allocator, so a plain delete would not
    // match; it has to go back through dtDestroySpatialHash.
    struct HashDeleter
    {
        void operator()(dtSpatialHash* hash) const { dtDestroySpatialHash(hash); }
    };
    typedef std::unique_ptr<dtSpatialHash, HashDeleter> HashPtr;

    std::vector<uint16_t> Gather(const dtSpatialHash& hash, float minX, float minZ, float maxX, float maxZ, int maxIds, int direction)
    {
        // At least one element, so that data() points at real storage even when no ids are asked
        // for.
        std::vector<uint16_t> ids(size_t(maxIds > 0 ? maxIds : 1));
        const int count = hash.gather(minX, minZ, maxX, maxZ, ids.data(), maxIds, direction);
        ids.resize(size_t(count));
        return ids;
    }
}

TEST(WallCache, WallsStayInOrderOfDistanceAndTheFarthestFallsOff)
{
    dtWallCache cache;
    EXPECT_EQ(0, cache.count());
    EXPECT_EQ(FLT_MAX, cache.center()[0]);
    float segment[6] = {};
    // One value for each way in: 5 into the empty list, 1 in front of it, 3 between the two.
    for (float d : { 5.0f, 1.0f, 3.0f })
        cache.pushWall(d, segment);
    EXPECT_EQ((std::vector<float>{ 1.0f, 3.0f, 5.0f }), Distances(cache));
    // An equal distance goes after the last one holding it.
    segment[0] = 7.0f;
    cache.pushWall(5.0f, segment);
    EXPECT_EQ(7.0f, cache.segment(3).start[0]);
    EXPECT_EQ(0.0f, cache.segment(2).start[0]);
    cache.empty();
    for (int i = 1; i <= 8; i++)
        cache.pushWall(float(i), segment);
    // The list is full: 9 is farther than the last entry and is dropped, while 0.5 below goes in
    // front and costs the 8 its place.
    cache.pushWall(9.0f, segment);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3, 4, 5, 6, 7, 8 }), Distances(cache));
    cache.pushWall(0.5f, segment);
    EXPECT_EQ((std::vector<float>{ 0.5f, 1, 2, 3, 4, 5, 6, 7 }), Distances(cache));
}

TEST(WallCache, RefillKeepsTheWallsInRangeOfTheNeighbourhood)
{
    NavMeshPtr mesh = MakeNavMesh(1);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtCreateNavMeshQuery(mesh.get(), 0), dtDestroyNavMeshQuery);
    dtQueryFilter filter;
    dtWallCache cache;
    const float center[3] = { 1.0f, 0.0f, 1.0f };
    // The range of 1.5 is compared as 2.25. The rim on the neighbours is nearest at its corner, 1
    // away along both axes, so 1 + 1 = 2 still fits.
    cache.refill(b | 0, center, 1.5f, *query, filter);
    EXPECT_EQ(1.0f, cache.center()[0]);
    // The rim of polygon 0 (x = 0 and z = 0, 1 away), and the rim beside it on 1 and 2.
    EXPECT_EQ((std::vector<float>{ 1.0f, 1.0f, 2.0f, 2.0f }), Distances(cache));
    // A polygon the filter refuses walls off the edges towards it.
    mesh->tileSlot(0)->polygons[1].flags = 2;
    // Flags 2 and mask 1 share no bit, so polygon 1 is refused. The edge towards it, 1 away,
    // becomes the third 1.0 in the list.
    filter.includeMask = 1;
    cache.refill(b | 0, center, 1.5f, *query, filter);
    EXPECT_EQ((std::vector<float>{ 1.0f, 1.0f, 1.0f, 2.0f, 2.0f }), Distances(cache));
    // Polygon 0 as a reference means no polygon: the walls of the last refill are dropped and the
    // center is set far away again.
    cache.refill(0, center, 1.5f, *query, filter);
    EXPECT_EQ(0, cache.count());
    EXPECT_EQ(FLT_MAX, cache.center()[2]);
}

TEST(SpatialHash, CellsGiveTheirIdsOnceInTheAskedOrder)
{
    HashPtr hash(dtCreateSpatialHash());
    ASSERT_NE(nullptr, hash);
    ASSERT_TRUE(hash->setup(10));
    EXPECT_EQ(10, hash->poolSize());
    EXPECT_EQ(16, hash->bucketCount());
    hash->reset(1.0f, 1.0f);
    hash->insert(1, 0.2f, 0.2f, 0.8f, 0.8f);
    hash->insert(2, 0.2f, 0.2f, 0.8f, 0.8f);
    EXPECT_EQ((std::vector<uint16_t>{ 2, 1 }), Gather(*hash, 0.1f, 0.1f, 0.9f, 0.9f, 8, 0));
    // Runs from x = 0.5 to 1.5 and so takes an item in cell 0 and another in cell 1, which makes
    // five items for four ids.
    hash->insert(3, 0.5f, 0.5f, 1.5f, 0.5f);
    hash->insert(4, 1.2f, 0.2f, 1.8f, 0.8f);
    // Id 3 lies in two cells.
    EXPECT_EQ(5, hash->itemCount());
    // Cell 0 gives 3, 2, 1. Cell 1 chains 4 and then 3, but 3 is already in the list, so only 4 is
    // added.
    EXPECT_EQ((std::vector<uint16_t>{ 3, 2, 1, 4 }), Gather(*hash, 0.0f, 0.0f, 1.9f, 0.9f, 8, 0));
    // With x walked downwards cell 1 comes first and gives 4 and 3, then cell 0 adds 2 and 1. A
    // limit of two ids therefore keeps 4 and 3.
    EXPECT_EQ((std::vector<uint16_t>{ 4, 3, 2, 1 }), Gather(*hash, 0.0f, 0.0f, 1.9f, 0.9f, 8, 1));
    EXPECT_EQ((std::vector<uint16_t>{ 4, 3 }), Gather(*hash, 0.0f, 0.0f, 1.9f, 0.9f, 2, 1));
    // Cells 10 to 12 lie outside the occupied cells 0 and 1, so no cell is visited.
    EXPECT_TRUE(Gather(*hash, 10.0f, 10.0f, 12.0f, 12.0f, 8, 0).empty());
    // Cells of half the size: the same boxes now cover more cells.
    hash->reset(0.5f, 0.5f);
    EXPECT_EQ(0, hash->itemCount());
    // 0.2 and 0.8 now fall in cells 0 and 1 on both axes: 2 x 2 = 4 items.
    hash->insert(7, 0.2f, 0.2f, 0.8f, 0.8f);
    EXPECT_EQ(4, hash->itemCount());
    EXPECT_EQ((std::vector<uint16_t>{ 7 }), Gather(*hash, 0.0f, 0.0f, 1.0f, 1.0f, 8, 3));
}

TEST(SpatialHash, AFullPoolStoresNothingMore)
{
    HashPtr hash(dtCreateSpatialHash());
    ASSERT_TRUE(hash->setup(3));
    hash->reset(1.0f, 1.0f);
    // The fourth insert finds all three places taken and leaves no trace.
    for (uint16_t id = 1; id <= 4; id++)
        hash->insert(id, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(3, hash->itemCount());
    EXPECT_EQ((std::vector<uint16_t>{ 3, 2, 1 }), Gather(*hash, 0.1f, 0.1f, 0.9f, 0.9f, 8, 0));
    // A box spanning many cells fills what is left and no more.
    ASSERT_TRUE(hash->setup(5));
    hash->reset(1.0f, 1.0f);
    // The ends are pinned to cells -32768 and 32767. The first five cells from the low end use up
    // the pool, and as the bounds cover only those five, the equally wide gather below walks five
    // cells.
    hash->insert(9, -1.0e9f, 0.5f, 1.0e9f, 0.5f);
    EXPECT_EQ(5, hash->itemCount());
    EXPECT_EQ((std::vector<uint16_t>{ 9 }), Gather(*hash, -1.0e9f, 0.0f, 1.0e9f, 0.9f, 8, 0));
    dtDestroySpatialHash(nullptr);
}
