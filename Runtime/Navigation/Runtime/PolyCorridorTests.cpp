/*
 * Checks the splices on plain arrays first, then the corridor on small fixture meshes. The
 * fixture's Load() builds the mesh, query and corridor, and Follow() puts a known path in place,
 * so each test names its polygons by index and compares whole paths. Load() must run before
 * Follow() or Refs(), since both add the tile's base ref to those indices.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/PolyCorridor.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    struct CorridorQueryDeleter
    {
        void operator()(dtNavMeshQuery* query) const { dtDestroyNavMeshQuery(query); }
    };

    class PolyCorridorTest : public testing::Test
    {
    protected:
        // The ASSERT macros return from the enclosing function, which therefore has to be void;
        // they end Load(), not the test that called it.
        void Load(const char* tile)
        {
            mesh = MakeNavMesh(1);
            ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, tile, &b));
            query.reset(dtCreateNavMeshQuery(mesh.get(), 64));
            ASSERT_TRUE(corridor.prepare(mesh.get(), 256));
        }

        // restart() comes first because it sets the position but also resets the target and cuts
        // the path to one polygon; assign() then fills in both.
        void Follow(const float* position, const float* target, std::initializer_list<int> polygons)
        {
            std::vector<dtPolyRef> refs;
            for (int p : polygons)
                refs.push_back(b | dtPolyRef(p));
            corridor.restart(refs[0], position);
            corridor.assign(target, *query, refs.data(), int(refs.size()), false);
        }

        std::vector<dtPolyRef> Path() const { return std::vector<dtPolyRef>(corridor.path(), corridor.path() + corridor.count()); }

        std::vector<dtPolyRef> Refs(std::initializer_list<int> polygons) const
        {
            std::vector<dtPolyRef> out;
            for (int p : polygons)
                out.push_back(b | dtPolyRef(p));
            return out;
        }

        // Members are destroyed in reverse order, so the query and the corridor, which were given
        // a pointer to the mesh, go before it.
        NavMeshPtr mesh;
        dtPolyRef b = 0;
        std::unique_ptr<dtNavMeshQuery, CorridorQueryDeleter> query;
        dtPolyCorridor corridor;
        dtQueryFilter filter;
    };
}

TEST(PolyCorridorSplices, VisitedPolygonsJoinAtTheCommonPolygon)
{
    // Starts at 1, so no polygon equals the zeros that pad the path array below; a splice that
    // counted too far would show them.
    enum : dtPolyRef { a = 1, bb, c, d, e, f, x };
    struct Case
    {
        const char* what;
        int (*splice)(dtPolyRef*, int, int, const dtPolyRef*, int);
        std::vector<dtPolyRef> path, visited;
        int capacity;
        std::vector<dtPolyRef> expected;
    };
    // Each splice is tried with a common polygon and with no useful one, and the start and end
    // splices also with a capacity too small for the whole result.
    const std::vector<Case> cases = {
        { "start", dtStartSplice, { a, d, e }, { a, bb, c }, 8, { c, bb, a, d, e } },
        { "start, no common polygon", dtStartSplice, { a, d, e }, { f, x }, 8, { a, d, e } },
        { "start, cut to capacity", dtStartSplice, { a, d, e }, { a, bb, c }, 4, { c, bb, a, d } },
        { "end", dtEndSplice, { a, bb, e }, { e, f }, 8, { a, bb, e, f } },
        { "end, no common polygon", dtEndSplice, { a, bb, e }, { c, f }, 8, { a, bb, e } },
        { "end, cut to capacity", dtEndSplice, { a, bb, e }, { e, f, x }, 4, { a, bb, e, f } },
        { "shortcut", dtShortcutSplice, { a, bb, c, d, e }, { a, x, d }, 8, { a, x, d, e } },
        { "shortcut meeting at its first polygon", dtShortcutSplice, { a, bb, c }, { a, x }, 8, { a, bb, c } },
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        std::vector<dtPolyRef> path = k.path;
        // Gives the array its full capacity to write into, while the real path length is passed
        // separately.
        path.resize(size_t(k.capacity));
        const int count = k.splice(path.data(), int(k.path.size()), k.capacity, k.visited.data(), int(k.visited.size()));
        path.resize(size_t(count));
        EXPECT_EQ(k.expected, path);
    }
}

TEST_F(PolyCorridorTest, CornersCloseToThePositionAreDroppedAndAConnectionEndsThem)
{
    Load("tile_2x2_wall_offmesh");
    float points[4 * 3];
    uint8_t flags[4];
    dtPolyRef polygons[4];
    // Starts at -1, so a call that left the count unwritten would not pass for an empty result.
    int count = -1;
    const float here[3] = { 1.0f, 0.0f, 1.0f };
    corridor.restart(b | 0, here);
    EXPECT_EQ(kNavSuccess, corridor.nextCorners(*query, points, flags, polygons, &count, 4));
    EXPECT_EQ(0, count);
    // The limit is 0.01 units: 0.005 squared is 0.000025, below 1e-4, so that corner is dropped;
    // 0.02 squared is 0.0004, so it stays.
    const struct
    {
        float dx;
        int corners;
    } close[] = { { 0.005f, 0 }, { 0.02f, 1 } };
    for (const auto& c : close)
    {
        const float target[3] = { 1.0f + c.dx, 0.0f, 1.0f };
        Follow(here, target, { 0 });
        EXPECT_EQ(kNavSuccess, corridor.nextCorners(*query, points, flags, polygons, &count, 4));
        EXPECT_EQ(c.corners, count) << c.dx;
    }
    // Round the wall to the connection's entry: the corner, the entry, and nothing after it.
    const float up[3] = { 3.5f, 0.0f, 3.5f };
    // The path holds polygon 4, the connection, at index 4, with one polygon after it. The target
    // beyond it must not appear among the corners.
    Follow(here, up, { 0, 2, 3, 1, 4, 3 });
    EXPECT_EQ(kNavSuccess, corridor.nextCorners(*query, points, flags, polygons, &count, 4));
    ASSERT_EQ(2, count);
    EXPECT_FLOAT_EQ(2.0f, points[0]);
    EXPECT_FLOAT_EQ(2.0f, points[2]);
    EXPECT_EQ(0, flags[0]);
    // Corners are packed as x, y, z, so indices 3 and 5 are the second corner's x and z.
    EXPECT_FLOAT_EQ(3.0f, points[3]);
    EXPECT_FLOAT_EQ(1.0f, points[5]);
    EXPECT_EQ(kStraightPathOffMesh, flags[1]);
    EXPECT_EQ(b | 4, polygons[1]);
    // Crossing it: the path starts after it and the position is its far end.
    float start[3], end[3];
    // The connection is found at index 4, so five entries go and only the final 3 remains.
    EXPECT_TRUE(corridor.crossConnection(b | 4, start, end, *query));
    EXPECT_EQ(Refs({ 3 }), Path());
    EXPECT_FLOAT_EQ(3.0f, corridor.position()[2]);
    EXPECT_FLOAT_EQ(1.0f, start[2]);
    // Here the connection is the last polygon, so crossing is refused and the path must stay
    // whole. The last check asks for a polygon the path does not hold.
    Follow(here, up, { 1, 4 });
    EXPECT_FALSE(corridor.crossConnection(b | 4, start, end, *query));
    EXPECT_EQ(Refs({ 1, 4 }), Path());
    EXPECT_FALSE(corridor.crossConnection(b | 2, start, end, *query));
}

TEST_F(PolyCorridorTest, MovingEndsAndShortcutsReshapeThePath)
{
    Load("tile_10x7");
    const float start[3] = { 0.5f, 0.0f, 0.5f }, target[3] = { 5.5f, 0.0f, 0.5f };
    Follow(start, target, { 0, 1, 2, 3, 4, 5 });
    const float ahead[3] = { 2.5f, 0.0f, 0.5f };
    // If the slide visits 0, 1 and 2, the last path entry it shares is 2, so the front is cut back
    // to 2 and the rest is kept.
    corridor.advanceTo(ahead, *query, filter);
    EXPECT_EQ(Refs({ 2, 3, 4, 5 }), Path());
    EXPECT_FLOAT_EQ(2.5f, corridor.position()[0]);
    const float further[3] = { 6.5f, 0.0f, 0.5f };
    // The path ends in 5 and the target moves one polygon on, so 6 is appended.
    corridor.retarget(further, *query, filter);
    EXPECT_EQ(Refs({ 2, 3, 4, 5, 6 }), Path());
    EXPECT_FLOAT_EQ(6.5f, corridor.target()[0]);
    EXPECT_TRUE(corridor.flags() & kCorridorValid);

    // A detour north and back: the straight line cuts it short.
    const float end[3] = { 2.5f, 0.0f, 0.5f };
    Follow(start, end, { 0, 10, 11, 1, 2 });
    // A ray through 0, 1 and 2 meets the path at its last entry, 2; the entries 0 and 1 then
    // replace everything before it.
    corridor.shortcutVisible(end, *query, filter);
    EXPECT_EQ(Refs({ 0, 1, 2 }), Path());
    // Two polygons: nothing to search.
    Follow(start, end, { 0, 1 });
    // An unchanged node count shows that the early return did not start a search in the query.
    const int nodesBefore = query->nodePool()->count();
    EXPECT_FALSE(corridor.shortenBySearch(*query, filter));
    EXPECT_EQ(nodesBefore, query->nodePool()->count());
    Follow(start, end, { 0, 10, 11, 12, 2 });
    EXPECT_TRUE(corridor.shortenBySearch(*query, filter));
    EXPECT_EQ(Refs({ 0, 1, 2 }), Path());
}

TEST_F(PolyCorridorTest, ValidityAndStaleness)
{
    Load("tile_2x2");
    const float start[3] = { 1.0f, 0.0f, 1.0f }, end[3] = { 3.0f, 0.0f, 1.0f };
    Follow(start, end, { 0, 1 });
    EXPECT_FALSE(corridor.isStale());
    const dtPolyRef corner[1] = { b | 1 };
    corridor.validate(*query, corner, 1, filter);
    EXPECT_TRUE(corridor.flags() & kCorridorValid);
    // Flags 2 and include mask 1 share no bit, so the filter refuses polygon 1, which is also the
    // one checked.
    mesh->tileSlot(0)->polygons[1].flags = 2;
    filter.includeMask = 1;
    corridor.validate(*query, corner, 1, filter);
    EXPECT_FALSE(corridor.flags() & kCorridorValid);
    corridor.markStale(true);
    EXPECT_TRUE(corridor.isStale());
    corridor.markStale(false);
    EXPECT_FALSE(corridor.isStale());
    // The corridor was just stamped with the old revision, so a change to the mesh alone makes it
    // stale.
    mesh->bumpRevision();
    EXPECT_TRUE(corridor.isStale());
    corridor.collapseToTarget();
    EXPECT_EQ(Refs({ 1 }), Path());
    EXPECT_FLOAT_EQ(3.0f, corridor.position()[0]);
}
