/*
 * Runs the surface queries of a navigation mesh (ray casts, sliding, nearest wall, neighbourhood
 * and wall segments) on small fixture tiles whose answers can be worked out by hand. Each test
 * begins with Load, which builds the mesh, inserts the named tiles, keeps their base refs and
 * creates the query over that mesh. A polygon ref is then formed by OR-ing a polygon index into a
 * base ref. Some tests change area costs, polygon flags or the filter's include mask on the way,
 * so the order of the calls inside a test matters.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include <memory>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // The query comes from dtCreateNavMeshQuery, so unique_ptr must release it through the
    // matching destroy function and not with delete.
    struct SurfaceQueryDeleter
    {
        void operator()(dtNavMeshQuery* query) const { dtDestroyNavMeshQuery(query); }
    };

    class SurfaceQueryTest : public testing::Test
    {
    protected:
        // The named tiles in slots 0, 1, ... and a query of 64 nodes over them.
        void Load(std::initializer_list<const char*> tiles)
        {
            mesh = MakeNavMesh(4);
            for (const char* name : tiles)
            {
                dtPolyRef ref = 0;
                // ASSERT_EQ returns from the enclosing function without a value, so Load has to
                // return void and hands the refs over through bases.
                ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, name, &ref));
                bases.push_back(ref);
            }
            query.reset(dtCreateNavMeshQuery(mesh.get(), 64));
            ASSERT_NE(nullptr, query);
        }

        static void ExpectPoint(float x, float y, float z, const float* p)
        {
            EXPECT_NEAR(x, p[0], 1e-5f);
            EXPECT_NEAR(y, p[1], 1e-5f);
            EXPECT_NEAR(z, p[2], 1e-5f);
        }

        // Members are destroyed in reverse order of declaration, so the query goes before the mesh
        // it was created over. Keep mesh declared above query.
        NavMeshPtr mesh;
        // One ref per loaded tile, in the order of the names given to Load, with polygon index 0;
        // bases[0] | 2 is polygon 2 of the first tile.
        std::vector<dtPolyRef> bases;
        std::unique_ptr<dtNavMeshQuery, SurfaceQueryDeleter> query;
        // googletest builds a new fixture object for each test, so costs and masks changed in one
        // test do not reach the next.
        dtQueryFilter filter;
    };
}

TEST_F(SurfaceQueryTest, RaysEndInsideOrStopAtWalls)
{
    Load({ "tile_2x2_wall", "tile_half_cell10" });
    const dtPolyRef b = bases[0], h = bases[1];
    struct Case
    {
        const char* what;
        dtPolyRef start;
        float from[3], to[3];
        // The fraction of the way from start to end at which a wall stops the ray, or FLT_MAX when
        // the ray ends inside the mesh.
        float t;
        std::vector<dtPolyRef> path;
        float hit[3], normal[3];
    };
    // A ray from x 1 to x 3 meets the inner wall at x 2, so t is (2 - 1) / (3 - 1) = 0.5. The
    // normal points back against the ray, here (-1, 0, 0), and stays zero when nothing is hit.
    const std::vector<Case> cases = {
        { "inside", b | 0, { 1.0f, 0.0f, 1.0f }, { 1.5f, 0.0f, 1.5f }, FLT_MAX, { b | 0 }, {}, { 0.0f, 0.0f, 0.0f } },
        { "the inner wall", b | 0, { 1.0f, 0.0f, 1.0f }, { 3.0f, 0.0f, 1.0f }, 0.5f, { b | 0 }, { 2.0f, 0.0f, 1.0f }, { -1.0f, 0.0f, 0.0f } },
        { "the rim", b | 2, { 1.0f, 0.0f, 3.0f }, { 1.0f, 0.0f, 5.0f }, 0.5f, { b | 2 }, { 1.0f, 0.0f, 4.0f }, { 0.0f, 0.0f, -1.0f } },
        // Across the border through the half portal (z 1.0 to 2.0), and beside it.
        { "through the portal", b | 1, { 3.0f, 0.0f, 1.5f }, { 5.0f, 0.0f, 1.5f }, FLT_MAX, { b | 1, h | 0 }, {}, { 0.0f, 0.0f, 0.0f } },
        { "beside the portal", b | 1, { 3.0f, 0.0f, 0.5f }, { 5.0f, 0.0f, 0.5f }, 0.5f, { b | 1 }, { 4.0f, 0.0f, 0.5f }, { -1.0f, 0.0f, 0.0f } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The outputs start at values no case expects, so one that castRay leaves unwritten fails
        // the comparison.
        float t = -1.0f, hit[3] = { 9.0f, 9.0f, 9.0f }, normal[3] = { 9.0f, 9.0f, 9.0f };
        dtPolyRef path[8];
        int count = 0;
        EXPECT_EQ(kNavSuccess, query->castRay(c.start, c.from, c.to, filter, &t, hit, normal, path, &count, 8));
        // Exact comparison works because 0.5 and FLT_MAX are both representable without rounding.
        EXPECT_EQ(c.t, t);
        EXPECT_EQ(c.path, std::vector<dtPolyRef>(path, path + count));
        ExpectPoint(c.normal[0], c.normal[1], c.normal[2], normal);
        // Rays that end inside leave their hit point empty in the table, so it is compared for
        // stopped rays alone.
        if (c.t < 1.0f)
            ExpectPoint(c.hit[0], c.hit[1], c.hit[2], hit);
    }
    float t, hit[3], normal[3];
    const float p[3] = { 1.0f, 0.0f, 1.0f };
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->castRay(0, p, p, filter, &t, hit, normal, nullptr, nullptr, 0));
    // Starts at 5 so that the final 0 shows the count was written. A path buffer with no room
    // still counts as success, with the too-small bit added.
    int count = 5;
    const float far[3] = { 9.0f, 0.0f, 1.0f };
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, query->castRay(b | 1, p, far, filter, &t, hit, normal, nullptr, &count, 0));
    EXPECT_EQ(0, count);
}

TEST_F(SurfaceQueryTest, CostedRaysAddTheirLengthsAndStopAtBlockedPolygons)
{
    Load({ "tile_2x2" });
    const dtPolyRef b = bases[0];
    // Costs are length times area cost: the 2 units from x 1 to x 3 come to 2 * 3 = 6.
    filter.areaCost[0] = 3.0f;
    const float from[3] = { 1.0f, 0.0f, 1.0f }, to[3] = { 3.0f, 0.0f, 1.0f };
    float t = -1.0f, normal[3], cost = -1.0f, height = -1.0f;
    uint32_t flags = 9;
    EXPECT_EQ(kNavSuccess, query->castRayWithCost(b | 0, from, to, filter, &t, normal, &flags, &cost, &height));
    // A ray that reaches its end gives t = 1 here, where castRay gives FLT_MAX; the flags value 1
    // goes with it.
    EXPECT_EQ(1.0f, t);
    EXPECT_FLOAT_EQ(6.0f, cost);
    EXPECT_EQ(1u, flags);
    ExpectPoint(0.0f, 0.0f, 0.0f, normal);
    EXPECT_FLOAT_EQ(0.0f, height);
    // Polygon 1 taken out of the filter: blocked where the ray enters it.
    mesh->tileSlot(0)->polygons[1].flags = 2;
    // Polygon 1 now carries flag 2, which shares no bit with mask 1, while polygon 0 still passes.
    filter.includeMask = 1;
    EXPECT_EQ(kNavSuccess, query->castRayWithCost(b | 0, from, to, filter, &t, normal, &flags, &cost, nullptr));
    EXPECT_EQ(0.5f, t);
    // A ray blocked by the filter costs FLT_MAX although t still tells where it was stopped; a
    // wall, below, keeps the cost of the part travelled, 1 * 3 = 3.
    EXPECT_EQ(FLT_MAX, cost);
    EXPECT_EQ(2u, flags);
    ExpectPoint(-1.0f, 0.0f, 0.0f, normal);
    // Out over the rim: a wall, flags 0.
    const float out[3] = { 1.0f, 0.0f, -1.0f };
    EXPECT_EQ(kNavSuccess, query->castRayWithCost(b | 0, from, out, filter, &t, normal, &flags, &cost, nullptr));
    EXPECT_EQ(0.5f, t);
    EXPECT_FLOAT_EQ(3.0f, cost);
    EXPECT_EQ(0u, flags);
    ExpectPoint(0.0f, 0.0f, 1.0f, normal);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->castRayWithCost(b | 7, from, to, filter, &t, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SurfaceQueryTest, SlidingGoesRoundWallsWithinReachAndStopsAtTheRim)
{
    Load({ "tile_2x2_wall" });
    const dtPolyRef b = bases[0];
    const float start[3] = { 1.0f, 0.0f, 1.0f };
    const float around[3] = { 3.0f, 0.0f, 1.0f }, beyond[3] = { 1.0f, 0.0f, -1.0f };
    float pos[3];
    dtPolyRef visited[8];
    int count = 0;
    // The target lies in polygon 1, straight behind the wall, so the search has to go round
    // through 2 and 3. The visited list is that route from the start polygon to the last one.
    EXPECT_EQ(kNavSuccess, query->slideAlongSurface(b | 0, start, around, filter, pos, visited, &count, 8));
    ExpectPoint(3.0f, 0.0f, 1.0f, pos);
    EXPECT_EQ((std::vector<dtPolyRef>{ b | 0, b | 2, b | 3, b | 1 }), std::vector<dtPolyRef>(visited, visited + count));
    // With room for two refs the front of the route is kept and the status gains the too-small
    // bit.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, query->slideAlongSurface(b | 0, start, around, filter, pos, visited, &count, 2));
    EXPECT_EQ((std::vector<dtPolyRef>{ b | 0, b | 2 }), std::vector<dtPolyRef>(visited, visited + count));
    // Past the rim the nearest edge point of the polygons visited is where it stops.
    EXPECT_EQ(kNavSuccess, query->slideAlongSurface(b | 0, start, beyond, filter, pos, visited, &count, 8));
    ExpectPoint(1.0f, 0.0f, 0.0f, pos);
    EXPECT_EQ((std::vector<dtPolyRef>{ b | 0 }), std::vector<dtPolyRef>(visited, visited + count));
    dtQueryFilter none;
    none.includeMask = 0;
    // A start polygon the filter rejects is a plain failure; the invalid-parameter bit comes with
    // a ref that names nothing, as in the next call.
    EXPECT_EQ(kNavFailure, query->slideAlongSurface(b | 0, start, beyond, none, pos, visited, &count, 8));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->slideAlongSurface(0, start, beyond, filter, pos, visited, &count, 8));
}

TEST_F(SurfaceQueryTest, TheNearestWallIsAnEdgeOrAPolygonOutsideTheFilter)
{
    Load({ "tile_2x2", "tile_one_quad_far" });
    const dtPolyRef b = bases[0];
    uint32_t flags = 9;
    float normal[3], hit[3];
    const float nearLeft[3] = { 0.5f, 0.0f, 1.0f };
    // The left rim is 0.5 away and the rim at z 0 is 1 away, so the left one wins. The normal
    // points from the wall towards the query point.
    EXPECT_EQ(kNavSuccess, query->findNearestWall(b | 0, nearLeft, filter, &flags, normal, hit));
    ExpectPoint(0.0f, 0.0f, 1.0f, hit);
    ExpectPoint(1.0f, 0.0f, 0.0f, normal);
    EXPECT_EQ(0u, flags);
    // A quad walled on every side: its own nearest edge (the first of two at equal distance).
    const float inQuad[3] = { 15.0f, 0.0f, 1.0f };
    EXPECT_EQ(kNavSuccess, query->findNearestWall(bases[1] | 0, inQuad, filter, &flags, normal, hit));
    ExpectPoint(16.0f, 0.0f, 1.0f, hit);
    ExpectPoint(-1.0f, 0.0f, 0.0f, normal);
    mesh->tileSlot(0)->polygons[1].flags = 2;
    filter.includeMask = 1;
    const float nearRight[3] = { 1.8f, 0.0f, 1.0f };
    // From x 1.8 the edge shared with the excluded polygon 1 is 0.2 away and now counts as a wall.
    // The flags returned are that polygon's own, 2, against 0 for a real edge.
    EXPECT_EQ(kNavSuccess, query->findNearestWall(b | 0, nearRight, filter, &flags, normal, hit));
    ExpectPoint(2.0f, 0.0f, 1.0f, hit);
    ExpectPoint(-1.0f, 0.0f, 0.0f, normal);
    EXPECT_EQ(2u, flags);
    EXPECT_EQ(kNavFailure, query->findNearestWall(b | 1, nearRight, filter, &flags, normal, hit));
}

TEST_F(SurfaceQueryTest, NeighbourhoodsKeepWithinTheRadius)
{
    Load({ "tile_10x7" });
    const dtPolyRef b = bases[0];
    const float center[3] = { 0.5f, 0.0f, 0.5f };
    dtPolyRef refs[8], parents[8];
    int count = 0;
    EXPECT_EQ(kNavSuccess, query->gatherNeighbourhood(b | 0, center, 1.2f, filter, refs, parents, &count, 8));
    EXPECT_EQ((std::vector<dtPolyRef>{ b | 0, b | 10, b | 1, b | 11 }), std::vector<dtPolyRef>(refs, refs + count));
    // Each ref has its parent at the same index: 11 was reached from 10, and the start polygon,
    // which has none, gets 0.
    EXPECT_EQ((std::vector<dtPolyRef>{ 0, b | 0, b | 0, b | 10 }), std::vector<dtPolyRef>(parents, parents + count));
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, query->gatherNeighbourhood(b | 0, center, 1.2f, filter, refs, nullptr, &count, 2));
    EXPECT_EQ((std::vector<dtPolyRef>{ b | 0, b | 10 }), std::vector<dtPolyRef>(refs, refs + count));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->gatherNeighbourhood(0, center, 1.2f, filter, refs, nullptr, &count, 2));
}

TEST_F(SurfaceQueryTest, WallSegmentsAndPortalsOfAPolygon)
{
    Load({ "tile_2x2", "tile_half_cell10" });
    const dtPolyRef b = bases[0], h = bases[1];
    // Six floats for each segment, its start point and then its end point, with room for eight.
    float segments[8 * 6];
    dtPolyRef refs[8];
    int count = 0;
    EXPECT_EQ(kNavSuccess, query->collectWallSegments(b | 1, filter, segments, refs, &count, 8));
    ASSERT_EQ(5, count);
    // Segments follow the polygon's edges in order; a non-zero ref marks a portal to that polygon
    // and 0 marks a wall. On the 2-unit border edge the portal takes 2 * 127 / 255, about 0.996,
    // and the wall the rest from z 1.004 down to 0.
    const dtPolyRef expectedRefs[5] = { b | 0, b | 3, h | 0, 0, 0 };
    // Edge 2 runs from (4, 0, 2) to (4, 0, 0): the portal covers 0 to 127/255 of it.
    const float expected[5][6] = {
        { 2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 2.0f },
        { 2.0f, 0.0f, 2.0f, 4.0f, 0.0f, 2.0f },
        { 4.0f, 0.0f, 2.0f, 4.0f, 0.0f, 2.0f - 2.0f * 127.0f / 255.0f },
        { 4.0f, 0.0f, 2.0f - 2.0f * 127.0f / 255.0f, 4.0f, 0.0f, 0.0f },
        { 4.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f },
    };
    for (int i = 0; i < 5; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expectedRefs[i], refs[i]);
        for (int k = 0; k < 6; k++)
            EXPECT_NEAR(expected[i][k], segments[i * 6 + k], 1e-5f);
    }
    // Walls alone: the gap beside the portal and the open rim.
    EXPECT_EQ(kNavSuccess, query->collectWallSegments(b | 1, filter, segments, nullptr, &count, 8));
    // Passing null for refs leaves portals out, so the five segments shrink to the two whose ref
    // was 0.
    EXPECT_EQ(2, count);
    EXPECT_NEAR(2.0f - 2.0f * 127.0f / 255.0f, segments[2], 1e-5f);
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, query->collectWallSegments(b | 1, filter, segments, refs, &count, 2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->collectWallSegments(b | 9, filter, segments, refs, &count, 8));
}
