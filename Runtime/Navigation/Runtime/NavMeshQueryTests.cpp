/*
 * Runs the mesh queries against small fixture tiles whose polygon layout is known, so paths,
 * portal points, costs and heights can be checked as exact refs and numbers. Each test inserts
 * tiles into a fresh mesh, ORs polygon indices onto the ref that the insertion returned, and
 * builds a query that only borrows that mesh. Path tests go through begin, continue and finish in
 * that order, since the query keeps the search state between the calls. Point, height, filter and
 * corner tests use a query with 0 search nodes, because those questions need no node pool. The
 * last two tests damage a tile after it was accepted and check that answers stay finite and loops
 * end.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // Pairs each query with its own destroy function. A test declares its mesh first, so the
    // query, which holds a plain pointer to the mesh, is destroyed before it.
    struct QueryDeleter
    {
        void operator()(dtNavMeshQuery* query) const { dtDestroyNavMeshQuery(query); }
    };
    typedef std::unique_ptr<dtNavMeshQuery, QueryDeleter> QueryPtr;

    // A whole search in one call: the status of the finish, and the path.
    NavStatus Search(dtNavMeshQuery& query, dtPolyRef start, dtPolyRef end, const float* startPos, const float* endPos, const dtQueryFilter& filter,
                     std::vector<dtPolyRef>& path, int maxPath = 256)
    {
        // The filter is handed over by address and used by the later steps, so it has to outlive
        // the whole search, not just this call.
        NavStatus status = query.beginPathSearch(start, end, startPos, endPos, &filter);
        // Only a search in progress is stepped. Equal ends have already succeeded here and bad
        // input has already failed; both go straight to the finish, whose status replaces this
        // one.
        if (NavStatusInProgress(status))
            status = query.continuePathSearch(100000, nullptr);
        // At least one element is kept so that data() is a real address even for a maxPath of 0,
        // while the finish still receives the unchanged limit.
        path.assign(size_t(maxPath > 0 ? maxPath : 1), 0);
        int count = 0;
        status = query.finishPathSearch(path.data(), &count, maxPath);
        // Trims the zero padding so that the vector can be compared whole. After a failed search
        // the count is 0 and the path comes back empty.
        path.resize(size_t(count));
        return status;
    }

    // Turns polygon indices into refs. OR works as addition because the ref of an inserted tile
    // has its polygon bits clear: base | 3 is the tile's polygon 3.
    std::vector<dtPolyRef> Refs(dtPolyRef base, std::initializer_list<int> polygons)
    {
        std::vector<dtPolyRef> out;
        for (int p : polygons)
            out.push_back(base | dtPolyRef(p));
        return out;
    }
}

TEST(NavMeshQuerySearch, PathsAlongARowAroundAWallAndToNowhere)
{
    NavMeshPtr mesh = MakeNavMesh(3);
    dtPolyRef row = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_10x7", &row));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 256));
    ASSERT_NE(nullptr, query);
    dtQueryFilter filter;
    std::vector<dtPolyRef> path;
    // The tile is a grid of unit cells, ten to a row, so (0.5, 0.5) lies in polygon 0 and (9.5,
    // 0.5) in polygon 9 of the same row.
    const float a[3] = { 0.5f, 0.0f, 0.5f }, b[3] = { 9.5f, 0.0f, 0.5f };
    EXPECT_EQ(kNavSuccess, Search(*query, row | 0, row | 9, a, b, filter, path));
    EXPECT_EQ(Refs(row, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }), path);
    // Equal ends: success at once, the one ref.
    EXPECT_EQ(kNavSuccess, query->beginPathSearch(row | 4, row | 4, a, a, &filter));
    // No continue call is needed between begin and finish when both ends are the same polygon.
    int count = 0;
    dtPolyRef one[2] = {};
    EXPECT_EQ(kNavSuccess, query->finishPathSearch(one, &count, 2));
    EXPECT_EQ(1, count);
    EXPECT_EQ(row | 4, one[0]);
    // The buffer: the maxPath-th ref written sets the flag, even at the chain's end.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, Search(*query, row | 0, row | 9, a, b, filter, path, 10));
    EXPECT_EQ(10u, path.size());
    // A short buffer keeps the start of the path, not the goal end: of ten refs the first four are
    // written, in order.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, Search(*query, row | 0, row | 9, a, b, filter, path, 4));
    EXPECT_EQ(Refs(row, { 0, 1, 2, 3 }), path);

    NavMeshPtr walled = MakeNavMesh(1);
    dtPolyRef w = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*walled, "tile_2x2_wall", &w));
    QueryPtr around(dtCreateNavMeshQuery(walled.get(), 64));
    const float c[3] = { 1.0f, 0.0f, 1.0f }, d[3] = { 3.0f, 0.0f, 1.0f };
    // Polygons 0 and 1 lie side by side, but the wall cuts the link between them. The only way
    // leads up to 2, across to 3 and down to 1.
    EXPECT_EQ(kNavSuccess, Search(*around, w | 0, w | 1, c, d, filter, path));
    EXPECT_EQ(Refs(w, { 0, 2, 3, 1 }), path);

    // Two tiles with an empty cell between: the path leads to the polygon nearest the goal.
    NavMeshPtr apart = MakeNavMesh(2);
    dtPolyRef t0 = 0, t2 = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*apart, "tile_2x2", &t0));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*apart, "tile_2x2_cell20", &t2));
    QueryPtr gap(dtCreateNavMeshQuery(apart.get(), 64));
    // The goal is in the far tile, which begins at x = 8. Polygon 1 ends at x = 4 and is 5 away
    // from it; polygon 3 is about 5.1 away and polygon 0 is 7 away, so the partial path stops at
    // 1.
    const float goal[3] = { 9.0f, 0.0f, 1.0f };
    EXPECT_EQ(kNavSuccess | kNavPartialResult, Search(*gap, t0 | 0, t2 | 0, c, goal, filter, path));
    EXPECT_EQ(Refs(t0, { 0, 1 }), path);

    // Too few nodes: the search goes on without them and says so.
    QueryPtr small(dtCreateNavMeshQuery(mesh.get(), 4));
    // Four nodes cannot hold a chain of ten polygons, so the result must be partial. Only the
    // first ref is checked, as the polygons that get a node depend on the order of expansion.
    const NavStatus status = Search(*small, row | 0, row | 9, a, b, filter, path);
    EXPECT_EQ(kNavSuccess | kNavOutOfNodes | kNavPartialResult, status);
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(row | 0, path.front());
}

TEST(NavMeshQuerySearch, BadStartsFailAndAVanishedTileEndsTheSearch)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0, c = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", &c));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    const float p[3] = { 1.0f, 0.0f, 1.0f }, q[3] = { 7.0f, 0.0f, 3.0f };
    // Ref 0 names no polygon, and in the next call index 7 is beyond the tile's four polygons.
    // Either one is reported as an invalid parameter.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->beginPathSearch(0, c | 3, p, q, &filter));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->beginPathSearch(b | 0, b | 7, p, q, &filter));
    dtQueryFilter none;
    // An empty mask lets no polygon through. The refs themselves are valid, so begin fails without
    // the invalid-parameter flag.
    none.includeMask = 0;
    EXPECT_EQ(kNavFailure, query->beginPathSearch(b | 0, c | 3, p, q, &none));
    // Starts at a wrong value so that the 0 below proves the finish writes the count even when it
    // fails.
    int count = 5;
    dtPolyRef path[8];
    EXPECT_EQ(kNavFailure, query->finishPathSearch(path, &count, 8));
    EXPECT_EQ(0, count);

    ASSERT_EQ(kNavInProgress, query->beginPathSearch(b | 0, c | 3, p, q, &filter));
    int done = -1;
    EXPECT_EQ(kNavInProgress, query->continuePathSearch(1, &done));
    EXPECT_EQ(1, done);
    // Takes away the tile that holds the goal between two steps. The search must notice that its
    // refs no longer resolve, and the failure must stick, so the finish fails too and gives no
    // partial path.
    ASSERT_EQ(kNavSuccess, mesh->detachTile(c, nullptr, nullptr));
    EXPECT_EQ(kNavFailure, query->continuePathSearch(100, &done));
    EXPECT_EQ(kNavFailure, query->finishPathSearch(path, &count, 8));

    // A query without search nodes answers the local questions only.
    QueryPtr local(dtCreateNavMeshQuery(mesh.get(), 0));
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(nullptr, local->nodePool());
    // Both refs still exist in the mesh; what is missing is the node pool, and that too counts as
    // an invalid parameter.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, local->beginPathSearch(b | 0, b | 3, p, p, &filter));
    // A node count beyond what a query supports gives null, not a query with fewer nodes, so the
    // result of a creation has to be tested.
    EXPECT_EQ(nullptr, dtCreateNavMeshQuery(mesh.get(), 70000));
}

TEST(NavMeshQuerySearch, NeighboursEnterAtPortalPointsClampedAwayFromTheCorners)
{
    NavMeshPtr mesh = MakeNavMesh(1);
    dtPolyRef row = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_10x7", &row));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 64));
    dtQueryFilter filter;
    // The start sits almost in the corner of polygon 0, which pushes the crossing points to the
    // ends of both shared edges and makes the clamping visible.
    const float start[3] = { 0.0f, 0.0f, 0.01f }, end[3] = { 9.5f, 0.0f, 0.5f };
    ASSERT_EQ(kNavInProgress, query->beginPathSearch(row | 0, row | 9, start, end, &filter));
    // Begin has already put the start into the pool. It has no cost yet, so its total is the
    // estimate alone.
    const dtSearchNode* first = query->nodePool()->findNode(row | 0);
    ASSERT_NE(nullptr, first);
    // 0.999 x the distance from the goal to polygon 0's nearest point (1, 0, 0.5).
    EXPECT_NEAR(0.999f * 8.5f, first->total, 1e-5f);
    // One iteration expands the start polygon only, which reaches its two neighbours: polygon 1 in
    // the same row and polygon 10 in the next.
    ASSERT_EQ(kNavInProgress, query->continuePathSearch(1, nullptr));
    // Across the edge x = 1 from z 1 to 0, t = 0.99 becomes 0.95; across z = 1, t = 0 becomes 0.05.
    const dtSearchNode* east = query->nodePool()->findNode(row | 1);
    const dtSearchNode* north = query->nodePool()->findNode(row | 10);
    ASSERT_NE(nullptr, east);
    ASSERT_NE(nullptr, north);
    EXPECT_FLOAT_EQ(1.0f, east->position[0]);
    EXPECT_NEAR(0.05f, east->position[2], 1e-6f);
    EXPECT_NEAR(0.05f, north->position[0], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, north->position[2]);
    // The step runs from (0, 0.01) to the clamped point (1, 0.05): 1 along x and 0.04 along z, so
    // its length is the root of 1 + 0.0016.
    EXPECT_NEAR(std::sqrt(1.0016f), east->cost, 1e-5f);
    // The estimate is measured from the polygon's nearest point to the goal, not from the entry
    // point: (2, 0, 0.5) is 7.5 from x = 9.5. The total is about 1.0008 + 7.4925 = 8.4933.
    EXPECT_NEAR(std::sqrt(1.0016f) + 0.999f * 7.5f, east->total, 1e-4f);
    // The start was the first node taken from the pool, and a child names it as parent 1.
    EXPECT_EQ(1u, east->parent());
    EXPECT_TRUE(east->isOpen());
    EXPECT_TRUE(first->isClosed());
}

TEST(NavMeshQueryPoints, NearestPolygonsPointsAndHeights)
{
    NavMeshPtr mesh = MakeNavMesh(1);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float point[3];
    // On the edge polygons 1 and 3 share both are at distance 0: the first reported stays.
    const float shared[3] = { 3.0f, 0.5f, 2.0f }, extents[3] = { 1.0f, 1.0f, 1.0f };
    EXPECT_EQ(kNavSuccess, query->findNearestPoly(shared, extents, filter, &ref, point));
    EXPECT_EQ(b | 1, ref);
    EXPECT_FLOAT_EQ(0.0f, point[1]);
    const float far[3] = { 30.0f, 0.0f, 30.0f };
    // Finding nothing is a success with ref 0 and a zeroed point. Callers have to test the ref, as
    // the status does not tell the two cases apart.
    EXPECT_EQ(kNavSuccess, query->findNearestPoly(far, extents, filter, &ref, point));
    EXPECT_EQ(0u, ref);
    EXPECT_EQ(0.0f, point[0]);
    dtQueryFilter none;
    // Only bit 1 is set, which no polygon in reach matches. Polygons that are filtered out give
    // the same answer as an empty place.
    none.includeMask = 2;
    EXPECT_EQ(kNavSuccess, query->findNearestPoly(shared, extents, none, &ref, point));
    EXPECT_EQ(0u, ref);

    // The point lies one unit left of polygon 0, so it is moved to the edge x = 0, keeps its z of
    // 1.5 and takes the height of the surface instead of its own 3.
    const float outside[3] = { -1.0f, 3.0f, 1.5f };
    EXPECT_EQ(kNavSuccess, query->closestPointOnPolygon(b | 0, outside, point));
    EXPECT_FLOAT_EQ(0.0f, point[0]);
    EXPECT_FLOAT_EQ(0.0f, point[1]);
    EXPECT_FLOAT_EQ(1.5f, point[2]);
    // Inside, the ground point takes the surface's height and the boundary point keeps its own.
    const float above[3] = { 1.0f, 3.0f, 1.0f };
    EXPECT_EQ(kNavSuccess, query->closestPointOnPolygon(b | 0, above, point));
    EXPECT_FLOAT_EQ(0.0f, point[1]);
    EXPECT_EQ(kNavSuccess, query->closestPointOnPolygonBoundary(b | 0, above, point));
    EXPECT_FLOAT_EQ(3.0f, point[1]);
    EXPECT_EQ(kNavSuccess, query->closestPointOnPolygonBoundary(b | 0, outside, point));
    EXPECT_FLOAT_EQ(0.0f, point[0]);
    EXPECT_FLOAT_EQ(1.5f, point[2]);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->closestPointOnPolygon(b | 9, outside, point));
    float height = 0.0f;
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->polygonHeight(b | 9, outside, &height));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->polygonHeight(0, outside, &height));
    // This call has no status to return, so 0xFFFF marks a ref that does not resolve and must not
    // be read as a set of flags.
    EXPECT_EQ(0xFFFFu, query->polygonFlags(b | 9));
    EXPECT_EQ(1u, query->polygonFlags(b | 2));
    float e0[3], e1[3];
    // Edge i runs from vertex i to the next one. Polygon 3 covers 2 to 4 on both axes, and its
    // edge 2 goes from (4, 4) to (4, 2). A quad has edges 0 to 3, so asking for edge 4 is refused.
    ASSERT_TRUE(query->polygonEdge(b | 3, 2, e0, e1));
    EXPECT_EQ(4.0f, e0[0]);
    EXPECT_EQ(4.0f, e0[2]);
    EXPECT_EQ(4.0f, e1[0]);
    EXPECT_EQ(2.0f, e1[2]);
    EXPECT_FALSE(query->polygonEdge(b | 3, 4, e0, e1));

    // y = 1 + x / 4, through the detail triangles and through the polygon's own fans.
    for (const char* name : { "tile_2x2_slanted", "tile_2x2_slanted_fan" })
    {
        SCOPED_TRACE(name);
        NavMeshPtr slanted = MakeNavMesh(1);
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*slanted, name, &b));
        QueryPtr heights(dtCreateNavMeshQuery(slanted.get(), 0));
        // At x = 3 the slope gives 1 + 3 / 4 = 1.75. The y of 9 is far off the surface on purpose:
        // only x and z choose the height.
        const float at[3] = { 3.0f, 9.0f, 0.5f };
        const bool detail = std::string(name) == "tile_2x2_slanted";
        // polygonHeight answers from the detail triangles alone and fails on the tile without
        // them. The caller then has to ask polygonFanHeight, which works from the polygon's own
        // vertices.
        EXPECT_EQ(detail ? kNavSuccess : kNavFailure, heights->polygonHeight(b | 1, at, &height));
        const dtMeshTile* tile;
        const dtPolygon* poly;
        ASSERT_EQ(kNavSuccess, slanted->tileAndPolyByRef(b | 1, &tile, &poly));
        if (!detail)
        {
            EXPECT_EQ(kNavSuccess, heights->polygonFanHeight(tile, poly, at, &height));
        }
        EXPECT_FLOAT_EQ(1.75f, height);
        // Here the choice between detail and fan is made inside the call, so both tiles must give
        // the same height.
        EXPECT_EQ(kNavSuccess, heights->closestPointOnPolygon(b | 1, at, point));
        EXPECT_FLOAT_EQ(1.75f, point[1]);
        const float beyond[3] = { 9.0f, 0.0f, 9.0f };
        // Outside the polygon both routes fail, but only polygonHeight adds the invalid-parameter
        // flag.
        EXPECT_EQ(detail ? (kNavFailure | kNavInvalidParam) : kNavFailure, detail ? heights->polygonHeight(b | 1, beyond, &height) : heights->polygonFanHeight(tile, poly, beyond, &height));
    }

    // A connection's height runs between its ends by distance.
    NavMeshPtr links = MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*links, "tile_2x2_offmesh", &b));
    QueryPtr linkQuery(dtCreateNavMeshQuery(links.get(), 0));
    // Halfway along the connection from (1, 1) to (3, 3). Both ends are at height 0, so the height
    // between them is 0 as well.
    const float mid[3] = { 2.0f, 0.0f, 2.0f };
    EXPECT_EQ(kNavSuccess, linkQuery->polygonHeight(b | 4, mid, &height));
    EXPECT_FLOAT_EQ(0.0f, height);
    const float nearEnd[3] = { 2.9f, 0.0f, 3.1f };
    EXPECT_EQ(kNavSuccess, linkQuery->closestPointOnPolygon(b | 4, nearEnd, point));
    EXPECT_EQ(3.0f, point[0]);
}

TEST(NavMeshQueryStraightPath, CornersPortalsAndConnections)
{
    NavMeshPtr mesh = MakeNavMesh(1);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", &b));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 0));
    // One corridor and the corners expected from it; points, flags and refs run in parallel, one
    // entry for each corner.
    struct Case
    {
        const char* what;
        float start[3], end[3];
        std::vector<int> path;
        std::vector<std::vector<float>> points;
        std::vector<int> flags;
        std::vector<int> refs;  // polygon index, -1 for ref 0
    };
    // Flags are 1 for the start, 2 for the end and 4 where a connection begins; a ref is the
    // polygon entered at that corner, and the end point has none. Ends only 0.00001 apart merge
    // into a single point that keeps the end's position and flag. In the connection case, (1, 1)
    // carries flag 4 and ref 4, and (3, 3) is a plain corner into polygon 3. The broken corridor
    // stops at (2, 2) without an end flag, because the real end was not reached.
    const std::vector<Case> cases = {
        { "one polygon", { 0.5f, 0.0f, 0.5f }, { 1.5f, 0.0f, 1.5f }, { 0 }, { { 0.5f, 0.0f, 0.5f }, { 1.5f, 0.0f, 1.5f } }, { 1, 2 }, { 0, -1 } },
        { "one polygon, coinciding ends", { 0.5f, 0.0f, 0.5f }, { 0.5f, 0.0f, 0.50001f }, { 0 }, { { 0.5f, 0.0f, 0.50001f } }, { 2 }, { -1 } },
        { "straight across", { 0.5f, 0.0f, 0.5f }, { 3.5f, 0.0f, 1.5f }, { 0, 1 }, { { 0.5f, 0.0f, 0.5f }, { 3.5f, 0.0f, 1.5f } }, { 1, 2 }, { 0, -1 } },
        { "through a connection", { 0.5f, 0.0f, 0.5f }, { 3.5f, 0.0f, 3.5f }, { 0, 4, 3 },
          { { 0.5f, 0.0f, 0.5f }, { 1.0f, 0.0f, 1.0f }, { 3.0f, 0.0f, 3.0f }, { 3.5f, 0.0f, 3.5f } }, { 1, 4, 0, 2 }, { 0, 4, 3, -1 } },
        // Polygons 0 and 3 share no portal: the path stops at polygon 0's edge nearest the end.
        { "a broken corridor", { 0.5f, 0.0f, 0.5f }, { 3.5f, 0.0f, 3.5f }, { 0, 3 }, { { 0.5f, 0.0f, 0.5f }, { 2.0f, 0.0f, 2.0f } }, { 1, 0 }, { 0, 0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<dtPolyRef> path;
        for (int p : c.path)
            path.push_back(b | dtPolyRef(p));
        float points[16 * 3];
        uint8_t flags[16];
        dtPolyRef refs[16];
        int count = 0;
        const NavStatus status = query->pullStraightPath(c.start, c.end, path.data(), int(path.size()), points, flags, refs, &count, 16);
        // A corridor that breaks off still succeeds, with the partial flag as the only sign in the
        // status that the end is missing.
        EXPECT_EQ(std::string(c.what) == "a broken corridor" ? (kNavSuccess | kNavPartialResult) : kNavSuccess, status);
        ASSERT_EQ(int(c.points.size()), count);
        for (int i = 0; i < count; i++)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(c.points[i][0], points[i * 3], 1e-5f);
            EXPECT_NEAR(c.points[i][1], points[i * 3 + 1], 1e-5f);
            EXPECT_NEAR(c.points[i][2], points[i * 3 + 2], 1e-5f);
            EXPECT_EQ(c.flags[i], flags[i]);
            EXPECT_EQ(c.refs[i] < 0 ? 0u : (b | dtPolyRef(c.refs[i])), refs[i]);
        }
    }
    // Room for two points of four: the walk stops and says so.
    const dtPolyRef path[3] = { b | 0, b | 4, b | 3 };
    const float s[3] = { 0.5f, 0.0f, 0.5f }, e[3] = { 3.5f, 0.0f, 3.5f };
    float points[6];
    int count = 0;
    // Flags and refs are optional outputs and may be null. The two points that fit are the start
    // and the connection's first end, so points[3], the x of the second, is 1.
    EXPECT_EQ(kNavSuccess | kNavBufferTooSmall, query->pullStraightPath(s, e, path, 3, points, nullptr, nullptr, &count, 2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1.0f, points[3]);
    // A path that begins with ref 0 is refused, and the count is reset from its earlier 2.
    const dtPolyRef nothing[1] = { 0 };
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->pullStraightPath(s, e, nothing, 1, points, nullptr, nullptr, &count, 2));
    EXPECT_EQ(0, count);
}

TEST(NavMeshQueryFilter, CostsAndPortalsOfConnections)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0, c = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", &b));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", &c));
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 0));
    dtQueryFilter filter;
    // The costs differ by area, so each result shows which area was looked up: the stored
    // connection is in area 2 and the run-time link below gets area 3.
    filter.areaCost[2] = 5.0f;
    filter.areaCost[3] = 7.0f;
    EXPECT_EQ(1.0f, query->areaCost(b | 0, filter));
    EXPECT_EQ(5.0f, query->areaCost(b | 4, filter));
    // A cost set on the connection itself wins over the filter's cost for its area: 2.5 instead of
    // 5.
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshCostOverride(b | 4, 2.5f));
    EXPECT_EQ(2.5f, query->areaCost(b | 4, filter));
    const float start[3] = { 5.0f, 0.0f, 1.0f }, end[3] = { 7.0f, 0.0f, 3.0f };
    const dtPolyRef link = mesh->addDynamicOffMeshLink(start, end, 1, true, 3);
    ASSERT_NE(0u, link);
    EXPECT_EQ(7.0f, query->areaCost(link, filter));
    EXPECT_TRUE(query->passesFilter(link, filter));
    // The mask holds one bit for each area. Clearing bit 3 shuts out the link of area 3 and leaves
    // the others allowed.
    filter.includeMask = ~(1u << 3);
    EXPECT_FALSE(query->passesFilter(link, filter));
    filter.includeMask = 0xFFFFFFFFu;
    float left[3], right[3];
    // Neither type can be 9, so the checks below prove that both are written: 0 for ground and 1
    // for a connection.
    uint8_t fromType = 9, toType = 9;
    // Ground to run-time link: the link's start; link to its far end: the end.
    EXPECT_EQ(kNavSuccess, query->portalBetween(c | 0, link, left, right, &fromType, &toType));
    EXPECT_EQ(0, fromType);
    EXPECT_EQ(1, toType);
    EXPECT_EQ(5.0f, left[0]);
    EXPECT_EQ(kNavSuccess, query->portalBetween(link, c | 3, left, right, &fromType, &toType));
    EXPECT_EQ(7.0f, right[0]);
    // The link starts in polygon 0 and ends in polygon 3 of this tile. Polygon 1 touches neither
    // end, so there is no portal.
    EXPECT_EQ(kNavFailure, query->portalBetween(c | 1, link, left, right, &fromType, &toType));
    // Ground to stored connection and back out.
    EXPECT_EQ(kNavSuccess, query->portalBetween(b | 0, b | 4, left, right, &fromType, &toType));
    EXPECT_EQ(1.0f, left[0]);
    EXPECT_EQ(kNavSuccess, query->portalBetween(b | 4, b | 3, left, right, &fromType, &toType));
    EXPECT_EQ(3.0f, left[0]);
    // Ground polygons 0 and 3 meet only at the corner (2, 2) and share no edge. Unlike the
    // unconnected link above, this pair is reported as an invalid parameter.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, query->portalBetween(b | 0, b | 3, left, right, &fromType, &toType));
    EXPECT_EQ(kNavSuccess, mesh->removeDynamicOffMeshLink(link));
    EXPECT_FALSE(query->passesFilter(link, filter));
    // A ref that does not resolve costs the largest float, so a lookup gone wrong can never look
    // like a cheap way.
    EXPECT_EQ(3.4028235e38f, query->areaCost(c | 104, filter));
    EXPECT_EQ(3.4028235e38f, query->areaCost(0, filter));
}

// Data that goes bad after it was checked (a tile's bytes belong to their owner) must not crash
// a query that divides by the vertex count.
TEST(NavMeshQueryDamage, APolygonWithoutVerticesAnswersTheQueryPoint)
{
    for (const char* tile : { "tile_2x2_fan_heights", "tile_2x2" })
    {
        SCOPED_TRACE(tile);
        NavMeshPtr mesh = MakeNavMesh(1);
        dtPolyRef b = 0;
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, tile, &b));
        QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 64));
        // Written after the insertion, so the tile was accepted with its real vertex count and
        // only the query meets the 0.
        mesh->tileSlot(0)->polygons[0].vertexCount = 0;
        // The point lies outside the polygon's old outline. With no vertices left to clamp to, x
        // and z must come back unchanged.
        const float pos[3] = { 0.5f, 7.0f, -3.0f };
        float out[3] = {};
        EXPECT_EQ(kNavSuccess, query->closestPointOnPolygon(b | 0, pos, out));
        EXPECT_EQ(0.5f, out[0]);
        EXPECT_EQ(-3.0f, out[2]);
        EXPECT_EQ(kNavSuccess, query->closestPointOnPolygonBoundary(b | 0, pos, out));
        const float extents[3] = { 10.0f, 10.0f, 10.0f };
        dtQueryFilter filter;
        dtPolyRef nearest = 0;
        float point[3];
        query->findNearestPoly(pos, extents, filter, &nearest, point);
        // Which polygon wins is left open. A division by the vertex count of 0 would show up here
        // as an infinite or NaN coordinate.
        EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]));
    }
}

// A coordinate that is not a number makes every cost through it NaN: such a cost is never better,
// so parents cannot form a cycle, the path starts at the start and visits a polygon once, and
// pulling it straight ends. Every coordinate of every vertex in turn, and the end position.
TEST(NavMeshQueryDamage, NaNCostsNeverReparentAndCornersEnd)
{
    const float nan = std::nanf("");
    std::vector<uint8_t> good = ReadNavigationFixture("tile_10x7");
    ASSERT_FALSE(good.empty());
    const dtTileHeader header = *reinterpret_cast<const dtTileHeader*>(good.data());
    // These positions match the first pair only, polygons 0 and 69. The other pairs reuse them, so
    // their searches start and end at points outside the polygons named.
    const float start[3] = { 0.5f, 0.0f, 0.5f }, end[3] = { 9.5f, 0.0f, 6.5f };
    // Counts the searches that gave a path. A failed or empty one is skipped, so without the final
    // check the test could pass with nothing examined.
    int searched = 0;
    // Polygon pairs across the 10 x 7 grid; pulling 14 to 63 straight with vertex 15's x not a
    // number once never ended.
    const int pairs[][2] = { { 0, header.polygonCount - 1 }, { 14, 63 }, { 7, 66 } };
    // Variant -1 puts the NaN into the goal. From 0 on, the number is an index into the vertex
    // floats, three to a vertex: variant 45 is the x of vertex 15.
    for (int variant = -1; variant < header.vertexCount * 3; variant++)
    {
        for (const auto& pair : pairs)
        {
            SCOPED_TRACE(testing::Message() << "variant " << variant << ", " << pair[0] << " to " << pair[1]);
            NavMeshPtr mesh = MakeNavMesh(1);
            // Each run damages a copy of its own, so a NaN from one variant cannot reach the next.
            std::vector<uint8_t> bytes = good;
            dtPolyRef b = 0;
            ASSERT_EQ(kNavSuccess, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, &b));
            float goal[3] = { end[0], end[1], end[2] };
            if (variant < 0)
                goal[0] = nan;
            else
                mesh->tileSlot(0)->vertices[variant] = nan;
            QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 256));
            dtQueryFilter filter;
            std::vector<dtPolyRef> path;
            const dtPolyRef from = b | dtPolyRef(pair[0]), to = b | dtPolyRef(pair[1]);
            if (NavStatusFailed(Search(*query, from, to, start, goal, filter, path, 64)) || path.empty())
                continue;
            searched++;
            EXPECT_EQ(from, path.front());
            // Sorting brings equal refs together so that one pass finds a repeat. It is done on a
            // copy because the pull below needs the path in its order.
            std::vector<dtPolyRef> sorted = path;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "a polygon twice in a path of " << path.size();
            float points[16 * 3];
            uint8_t flags[16];
            dtPolyRef refs[16];
            int count = 0;
            // The status is ignored: with a NaN in play the corners themselves mean little. What
            // counts is that the call returns and stays within its 16 points.
            query->pullStraightPath(start, goal, path.data(), int(path.size()), points, flags, refs, &count, 16);
            EXPECT_LE(count, 16);
            mesh->detachTile(b, nullptr, nullptr);
        }
    }
    EXPECT_GT(searched, 0);

    // The corridor such a search once returned, cycle and all, with vertex 15's x not a number:
    // pulling it straight ends within its length.
    NavMeshPtr mesh = MakeNavMesh(1);
    std::vector<uint8_t> bytes = good;
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, &b));
    mesh->tileSlot(0)->vertices[45] = nan;
    QueryPtr query(dtCreateNavMeshQuery(mesh.get(), 0));
    std::vector<dtPolyRef> corridor;
    // Eight refs lead in and the cycle 14, 4, 3, 13 follows 14 times: 8 + 56 = 64 refs, as many as
    // the searches above may return.
    for (int p : { 63, 64, 54, 44, 34, 35, 25, 15 })
        corridor.push_back(b | dtPolyRef(p));
    for (int i = 0; i < 14; i++)
        for (int p : { 14, 4, 3, 13 })
            corridor.push_back(b | dtPolyRef(p));
    float points[16 * 3];
    int count = 0;
    query->pullStraightPath(start, end, corridor.data(), int(corridor.size()), points, nullptr, nullptr, &count, 16);
    EXPECT_LE(count, 16);
    // The bytes are declared after the mesh and so destroyed before it; detaching here takes the
    // tile out while they still exist.
    mesh->detachTile(b, nullptr, nullptr);
}
