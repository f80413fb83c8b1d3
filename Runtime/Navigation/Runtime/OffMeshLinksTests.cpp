/*
 * Checks off-mesh connections against small fixture tiles, first the baked ones and then those
 * added at run time. The stored tests read links through StoredLinksOf, the run-time ones through
 * RunTimeLinks, and both compare whole lists, so the order of links counts as well as their
 * content. The tile fixtures have ground polygons 0 to 3, which is why the first connection of a
 * tile is always polygon 4. Expected values often depend on earlier steps of the same test, such
 * as the revision count or the pool entry that is free next, so steps cannot be reordered freely.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // Collects target, edge and side in list order. Links are added at the front, so the newest
    // comes first in the result.
    std::vector<NavLinkSeen> RunTimeLinks(const dtNavMesh& mesh, dtPolyRef ref)
    {
        const dtMeshTile* tile = mesh.tileByRef(ref);
        std::vector<NavLinkSeen> out;
        for (const dtPolyLink* l = mesh.firstDynamicPolyLink(tile, ref); l != nullptr; l = mesh.nextDynamicPolyLink(tile, l))
            out.push_back({ l->target, l->edge, l->side });
        return out;
    }

    void ExpectPoint(const float* expected, const float* actual)
    {
        EXPECT_FLOAT_EQ(expected[0], actual[0]);
        EXPECT_FLOAT_EQ(expected[1], actual[1]);
        EXPECT_FLOAT_EQ(expected[2], actual[2]);
    }
}

// Sides run from 0 at high x through 2 at high z, 4 at low x and 6 at low z, with the corners at
// odd numbers, so opposite sides differ by 4. The rims differ: (4, 4) on the high rim already
// counts as outside, while (0, 0) on the low rim is inside.
TEST(OffMeshSides, EndCodesMapToTheEightSides)
{
    const float boxMin[3] = { 0.0f, 0.0f, 0.0f };
    const float boxMax[3] = { 4.0f, 1.0f, 4.0f };
    struct Case
    {
        float x, z;
        int side;
    };
    // Codes 1, 3, 2, 6, 4, 12, 8, 9 in turn, then inside and on the low rim (inside).
    const Case cases[] = {
        { 5.0f, 2.0f, 0 }, { 4.0f, 4.0f, 1 }, { 2.0f, 5.0f, 2 }, { -1.0f, 4.5f, 3 }, { -0.5f, 2.0f, 4 },
        { -1.0f, -1.0f, 5 }, { 2.0f, -3.0f, 6 }, { 6.0f, -0.1f, 7 }, { 2.0f, 2.0f, 0xFF }, { 0.0f, 0.0f, 0xFF },
    };
    for (const Case& c : cases)
    {
        const float p[3] = { c.x, 0.0f, c.z };
        EXPECT_EQ(c.side, dtSideOfBox(p, boxMin, boxMax)) << c.x << ", " << c.z;
    }
    // A box turned inside out gives codes (5, 10) no side has.
    const float p[3] = { 2.0f, 0.0f, 2.0f };
    EXPECT_EQ(0xFF, dtSideOfBox(p, boxMax, boxMin));
}

TEST(OffMeshStored, ConnectionsAnchorTheirEndsInTheirTile)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", &b));
    const int ff = 0xFF;
    // Polygon 4 joins 0 and 3 in both directions, so both ground polygons list it below. Stored
    // ways in carry edge 0xFF, unlike run-time ones, which carry 0 or 1.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 3, 1, ff }, { b | 0, 0, ff } }), StoredLinksOf(*mesh, b | 4));
    // The end of polygon 5 lies outside this tile, so without a neighbour just the start is
    // linked.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 1, 0, ff } }), StoredLinksOf(*mesh, b | 5));
    // Polygon 6 runs from 2 to 1. It links to both ends, but only polygon 2 has a link into it.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 1, 1, ff }, { b | 2, 0, ff } }), StoredLinksOf(*mesh, b | 6));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 4, ff, ff }, { b | 2, 1, ff }, { b | 1, 2, ff } }), StoredLinksOf(*mesh, b | 0));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 4, ff, ff }, { b | 2, 0, ff }, { b | 1, 3, ff } }), StoredLinksOf(*mesh, b | 3));
    // The one-way connection gives polygon 1 no way back in; the outward one starts there.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 5, ff, ff }, { b | 0, 0, ff }, { b | 3, 1, ff } }), StoredLinksOf(*mesh, b | 1));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 6, ff, ff }, { b | 3, 2, ff }, { b | 0, 3, ff } }), StoredLinksOf(*mesh, b | 2));

    // In this fixture the end of the connection finds no polygon, which leaves the link to the
    // start alone.
    NavMeshPtr missing = MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*missing, "tile_2x2_offmesh_miss", &b));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 0, 0, ff } }), StoredLinksOf(*missing, b | 4));
}

TEST(OffMeshStored, AnEndInTheNeighbourLinksOnlyWhileItIsThere)
{
    for (bool offMeshTileFirst : { true, false })
    {
        SCOPED_TRACE(offMeshTileFirst ? "connection's tile first" : "neighbour first");
        NavMeshPtr mesh = MakeNavMesh(2);
        // Refs made beforehand are handed to the inserts, so the same expected values serve both
        // orders of insertion.
        const dtPolyRef b = mesh->encodeRef(1, 0, 0), c = mesh->encodeRef(1, 1, 0);
        if (offMeshTileFirst)
        {
            ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", nullptr, b));
        }
        EXPECT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", nullptr, c));
        if (!offMeshTileFirst)
        {
            ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", nullptr, b));
        }
        // The link across the border carries side 0, the side the neighbour lies on, while the
        // link inside the tile keeps 0xFF.
        EXPECT_EQ((std::vector<NavLinkSeen>{ { c | 0, 1, 0 }, { b | 1, 0, 0xFF } }), StoredLinksOf(*mesh, b | 5));
        const std::vector<NavLinkSeen> back = StoredLinksOf(*mesh, c | 0);
        ASSERT_FALSE(back.empty());
        // Seen from the neighbour, the connection's tile lies on side 4, opposite to 0. Only the
        // first link is compared here; the others do not matter to this test.
        EXPECT_EQ((NavLinkSeen{ b | 5, 0xFF, 4 }), back[0]);
        ASSERT_EQ(kNavSuccess, mesh->detachTile(c, nullptr, nullptr));
        EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 1, 0, 0xFF } }), StoredLinksOf(*mesh, b | 5));
    }
}

TEST(OffMeshStored, LookupsStatesAndEndpoints)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_offmesh", &b));
    EXPECT_EQ(b | 4, mesh->offMeshRecordRef(0, 0));
    EXPECT_EQ(b | 6, mesh->offMeshRecordRef(0, 2));
    // The tile has records 0 to 2, so index 3 is out of range, and slot 1 holds no tile. Both give
    // the null ref.
    EXPECT_EQ(0u, mesh->offMeshRecordRef(0, 3));
    EXPECT_EQ(0u, mesh->offMeshRecordRef(1, 0));
    EXPECT_EQ(2, mesh->offMeshRecordIndex(b | 6));
    EXPECT_EQ(-1, mesh->offMeshRecordIndex(b | 2));
    EXPECT_EQ(-1, mesh->offMeshRecordIndex(0));
    const dtOffMeshRecord* record = nullptr;
    const dtPolygon* poly = nullptr;
    ASSERT_TRUE(mesh->offMeshRecordByRef(b | 5, &record, &poly));
    EXPECT_EQ(88u, record->userId);
    EXPECT_EQ(5, record->polygon);
    EXPECT_FALSE(mesh->offMeshRecordByRef(b | 1, &record, &poly));

    uint32_t user = 0;
    uint16_t type = 0;
    bool active = false;
    ASSERT_TRUE(mesh->offMeshLinkInfo(b | 4, &user, &type, &active));
    EXPECT_EQ(77u, user);
    // The type comes from vertex slot 5 of the connection's polygon.
    EXPECT_EQ(5, type);
    EXPECT_TRUE(active);
    EXPECT_FALSE(mesh->offMeshLinkInfo(b | 0, &user, &type, &active));

    // Activity and cost raise the revision; the owner does not.
    const uint32_t revision = mesh->revision;
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshActive(b | 4, false));
    EXPECT_EQ(0u, mesh->tileSlot(0)->polygons[4].flags);
    ASSERT_TRUE(mesh->offMeshLinkInfo(b | 4, &user, &type, &active));
    EXPECT_FALSE(active);
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshActive(b | 4, true));
    // Switching on again works the flag out from area 2, giving 4.
    EXPECT_EQ(1u << 2, mesh->tileSlot(0)->polygons[4].flags);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->setOffMeshActive(b | 1, false));
    EXPECT_EQ(1u, mesh->tileSlot(0)->polygons[1].flags);
    // Two successful switches raise the revision by two. The refused one on ground polygon 1
    // changes neither its flags nor the count.
    EXPECT_EQ(revision + 2, mesh->revision);
    const struct
    {
        // Zero is a valid override and must not be mistaken for none, while negative input and NaN
        // both end up as -1.
        float cost, stored;
    } costs[] = { { -3.0f, -1.0f }, { 2.5f, 2.5f }, { 0.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), -1.0f } };
    for (const auto& c : costs)
    {
        EXPECT_EQ(kNavSuccess, mesh->setOffMeshCostOverride(b | 5, c.cost));
        EXPECT_EQ(c.stored, mesh->tileSlot(0)->offMeshRecords[1].costOverride);
    }
    // The two switches and the four costs make six. Setting the user id afterwards must leave it
    // there.
    EXPECT_EQ(revision + 6, mesh->revision);
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshUserId(b | 6, 1234));
    EXPECT_EQ(kNavSuccess, mesh->offMeshUserId(b | 6, &user));
    EXPECT_EQ(1234u, user);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->setOffMeshUserId(b | 3, 1));
    EXPECT_EQ(revision + 6, mesh->revision);

    float start[3], end[3];
    const float s[3] = { 1.0f, 0.0f, 1.0f }, e[3] = { 3.0f, 0.0f, 3.0f };
    // Arriving from polygon 0 gives the points as stored, and arriving from polygon 3 gives them
    // turned round.
    EXPECT_EQ(kNavSuccess, mesh->offMeshEndpoints(b | 0, b | 4, start, end));
    ExpectPoint(s, start);
    ExpectPoint(e, end);
    EXPECT_EQ(kNavSuccess, mesh->offMeshEndpoints(b | 3, b | 4, start, end));
    ExpectPoint(e, start);
    ExpectPoint(s, end);
    // A ground polygon is a valid ref but no connection, so the plain failure comes back. Polygon
    // 9 is past the tile's stored polygons, is read as a run-time ref without an entry, and adds
    // the invalid parameter bit.
    EXPECT_EQ(kNavFailure, mesh->offMeshEndpoints(b | 0, b | 1, start, end));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->offMeshEndpoints(b | 0, b | 9, start, end));

    // Polygon 4 is active already, so this also shows that a successful call raises the revision
    // even when nothing changes.
    mesh->revision = 0xFFFFFFFFu;
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshActive(b | 4, true));
    EXPECT_EQ(1u, mesh->revision);
}

TEST(OffMeshRunTime, ALinkAcrossTilesIsFoundByRefAndRemoved)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0, c = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", &c));
    const uint32_t revision = mesh->revision;
    // Both points lie 0.1 off the ground, one above and one below, so the points as given and the
    // snapped points can be told apart.
    const float start[3] = { 1.0f, 0.1f, 1.0f }, end[3] = { 5.0f, -0.1f, 1.0f };
    const dtPolyRef ref = mesh->addDynamicOffMeshLink(start, end, 5, true, 3);
    // The tile has 4 polygons and this is pool entry 0, hence polygon 4.
    ASSERT_EQ(b | 4, ref);
    EXPECT_EQ(revision + 1, mesh->revision);
    const dtDynamicOffMeshLink* link = mesh->dynamicLinkByRef(ref);
    ASSERT_NE(nullptr, link);
    ExpectPoint(start, link->start);
    ExpectPoint(end, link->end);
    const float snappedStart[3] = { 1.0f, 0.0f, 1.0f }, snappedEnd[3] = { 5.0f, 0.0f, 1.0f };
    ExpectPoint(snappedStart, link->snappedStart);
    ExpectPoint(snappedEnd, link->snappedEnd);
    EXPECT_EQ(0.5f, link->radius);
    EXPECT_EQ(-1.0f, link->costOverride);
    EXPECT_EQ(1, link->bidirectional);
    EXPECT_EQ(0, link->endSide);
    EXPECT_EQ(5u, link->userId);
    EXPECT_EQ(1u << 3, link->flags);
    EXPECT_EQ(3, link->area);
    EXPECT_EQ(0, link->linkType);

    // The end polygon was linked last and comes first. Both links carry 0xFF even though the end
    // is in another tile.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { c | 0, 1, 0xFF }, { b | 0, 0, 0xFF } }), RunTimeLinks(*mesh, ref));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { ref, 0, 0xFF } }), RunTimeLinks(*mesh, b | 0));
    // The way back has edge 1 for the end polygon and side (0 + 4) & 7 = 4, the side on which the
    // start tile lies.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { ref, 1, 4 } }), RunTimeLinks(*mesh, c | 0));
    EXPECT_TRUE(RunTimeLinks(*mesh, b | 1).empty());

    const dtMeshTile* tile = nullptr;
    int index = -1;
    EXPECT_TRUE(mesh->decodeDynamicRef(ref, &tile, &index));
    EXPECT_EQ(mesh->tileSlot(0), tile);
    EXPECT_EQ(0, index);
    EXPECT_FALSE(mesh->decodeDynamicRef(b | 3, &tile, &index));
    // decodeDynamicRef accepts the ref although refIsValid does not: a run-time connection is not
    // one of the tile's polygons.
    EXPECT_FALSE(mesh->refIsValid(ref));

    float a[3], z[3];
    EXPECT_EQ(kNavSuccess, mesh->offMeshEndpoints(b | 0, ref, a, z));
    ExpectPoint(snappedStart, a);
    ExpectPoint(snappedEnd, z);
    EXPECT_EQ(kNavSuccess, mesh->offMeshEndpoints(c | 0, ref, a, z));
    ExpectPoint(snappedEnd, a);
    ExpectPoint(snappedStart, z);
    // Polygon 2 is at neither end, so there is no direction of travel to report.
    EXPECT_EQ(kNavFailure, mesh->offMeshEndpoints(b | 2, ref, a, z));

    uint32_t user = 0;
    uint16_t type = 9;
    bool active = false;
    ASSERT_TRUE(mesh->offMeshLinkInfo(ref, &user, &type, &active));
    EXPECT_EQ(5u, user);
    EXPECT_EQ(0, type);
    EXPECT_TRUE(active);
    EXPECT_EQ(kNavSuccess, mesh->setOffMeshCostOverride(ref, 4.0f));
    EXPECT_EQ(4.0f, link->costOverride);
    // Run-time links have no stored record to switch or own.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->setOffMeshActive(ref, false));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->setOffMeshUserId(ref, 1));

    EXPECT_TRUE(mesh->dynamicLinkReachableFrom(b | 0, ref));
    EXPECT_FALSE(mesh->dynamicLinkReachableFrom(b | 1, ref));
    // True because the connection is two-way. The next two are true for another reason: one target
    // is no run-time connection, and in the other the walk starts from a connection.
    EXPECT_TRUE(mesh->dynamicLinkReachableFrom(c | 0, ref));
    EXPECT_TRUE(mesh->dynamicLinkReachableFrom(b | 1, b | 2));
    EXPECT_TRUE(mesh->dynamicLinkReachableFrom(ref, ref));

    const uint32_t before = mesh->revision;
    EXPECT_EQ(kNavSuccess, mesh->removeDynamicOffMeshLink(ref));
    EXPECT_EQ(before + 1, mesh->revision);
    EXPECT_TRUE(RunTimeLinks(*mesh, b | 0).empty());
    EXPECT_TRUE(RunTimeLinks(*mesh, c | 0).empty());
    EXPECT_FALSE(mesh->dynamicLinkReachableFrom(b | 0, ref));
    // A repeated or stale remove fails and leaves the free list alone.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->removeDynamicOffMeshLink(ref));
    // Polygon 40 would be entry 36, past the pool of 4. The following two refs fail because of a
    // different generation and because polygon 1 belongs to the tile.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->removeDynamicOffMeshLink(b | 40));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->removeDynamicOffMeshLink(mesh->encodeRef(2, 0, 4)));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->removeDynamicOffMeshLink(b | 1));
    // One more than before the first removal: the refused ones did not raise the revision.
    EXPECT_EQ(before + 1, mesh->revision);
    const dtPolyRef again = mesh->addDynamicOffMeshLink(start, end, 6, false, 0);
    const dtPolyRef other = mesh->addDynamicOffMeshLink(start, end, 7, false, 0);
    // The freed entry 0 is taken again first, then entry 1. Had the repeated removal put entry 0
    // on the free list twice, both connections would have received the same ref.
    EXPECT_EQ(b | 4, again);
    EXPECT_EQ(b | 5, other);
    // Both new connections are one-way, so the end polygon has no link to either.
    EXPECT_TRUE(RunTimeLinks(*mesh, c | 0).empty());
}

TEST(OffMeshRunTime, EndsThatCannotBeSnappedMakeNoLink)
{
    // This mesh has been created but holds no tiles, which has to give 0 before any cell is looked
    // up.
    NavMeshPtr empty(dtCreateNavMesh());
    const float start[3] = { 1.0f, 0.0f, 1.0f };
    const float end[3] = { 3.0f, 0.0f, 3.0f };
    EXPECT_EQ(0u, empty->addDynamicOffMeshLink(start, end, 1, true, 0));

    NavMeshPtr mesh = MakeNavMesh(3);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2"));
    const struct
    {
        float start[3], end[3];
        const char* why;
    } cases[] = {
        { { 1.0f, 0.0f, 1.0f }, { 5.0f, 0.0f, 1.0f }, "no tile on the end's side" },
        { { -3.0f, 0.0f, 1.0f }, { 1.0f, 0.0f, 1.0f }, "no tile at the start" },
        { { 1.0f, 1.0f, 1.0f }, { 3.0f, 0.0f, 3.0f }, "start above the climb" },
        { { 1.0f, 0.0f, -0.3f }, { 3.0f, 0.0f, 3.0f }, "start beyond the radius" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(0u, mesh->addDynamicOffMeshLink(c.start, c.end, 1, true, 0)) << c.why;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10"));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell20"));
    // An end two cells away is searched for in the first neighbour only.
    const float far[3] = { 9.0f, 0.0f, 1.0f };
    // The far end still falls on side 0, so the tile next to the start is searched, and no polygon
    // there is near enough. The tile that does contain the point is not asked.
    EXPECT_EQ(0u, mesh->addDynamicOffMeshLink(start, far, 1, true, 0));
    // No refused attempt may leave an entry on the active list.
    EXPECT_EQ(-1, mesh->linkStores[0].activeOffMeshHead);
}

TEST(OffMeshRunTime, PoolsGrowByDoublingAndOldRefsStillResolve)
{
    NavMeshPtr mesh = MakeNavMesh(1);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    const float start[3] = { 1.0f, 0.0f, 1.0f }, end[3] = { 3.0f, 0.0f, 3.0f };
    // Each one-way connection takes one entry and three links: two of its own and one on the start
    // polygon. The link totals 3, 6, 9, 12, 15 and 18 need pools of 4, 8, 16, 16, 16 and 32, and
    // the fifth connection doubles the other pool to 8.
    const int capacities[][2] = { { 4, 4 }, { 4, 8 }, { 4, 16 }, { 4, 16 }, { 8, 16 }, { 8, 32 } };
    std::vector<dtPolyRef> refs;
    for (int i = 0; i < 6; i++)
    {
        refs.push_back(mesh->addDynamicOffMeshLink(start, end, 100 + i, false, 1));
        EXPECT_EQ(b | dtPolyRef(4 + i), refs.back());
        EXPECT_EQ(capacities[i][0], mesh->linkStores[0].offMeshCapacity) << i;
        EXPECT_EQ(capacities[i][1], mesh->linkStores[0].linkCapacity) << i;
    }
    for (int i = 0; i < 6; i++)
    {
        const dtDynamicOffMeshLink* link = mesh->dynamicLinkByRef(refs[i]);
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(uint32_t(100 + i), link->userId);
        // The lists survive the moves of the pools because they are chained by index, not by
        // address.
        EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 3, 1, 0xFF }, { b | 0, 0, 0xFF } }), RunTimeLinks(*mesh, refs[i]));
    }
    EXPECT_EQ(6u, RunTimeLinks(*mesh, b | 0).size());
    // Polygon 12 would be entry 8, one past the capacity of 8.
    EXPECT_EQ(nullptr, mesh->dynamicLinkByRef(b | 12));
    // All at once: every list empty, the pools kept.
    mesh->resetLinkStores();
    EXPECT_TRUE(RunTimeLinks(*mesh, b | 0).empty());
    EXPECT_EQ(-1, mesh->linkStores[0].activeOffMeshHead);
    // After the reset, entry 0 is first in line again, and the capacity stays at the 8 reached
    // before.
    EXPECT_EQ(b | 4, mesh->addDynamicOffMeshLink(start, end, 1, false, 1));
    EXPECT_EQ(8, mesh->linkStores[0].offMeshCapacity);

    // A polygon field of 3 bits names 8 polygons: 4 ground ones and 4 run-time links.
    NavMeshPtr narrow = MakeNavMesh(1, 64, 8);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*narrow, "tile_2x2", &b));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(b | dtPolyRef(4 + i), narrow->addDynamicOffMeshLink(start, end, 1, true, 0));
    // The fifth would be polygon 4 + 4 = 8, which needs a fourth bit, so it is refused although
    // the pool itself could grow.
    EXPECT_EQ(0u, narrow->addDynamicOffMeshLink(start, end, 1, true, 0));
}

TEST(OffMeshRunTime, DetachingTilesTakesTheirLinksAlong)
{
    NavMeshPtr mesh = MakeNavMesh(3);
    dtPolyRef b = 0, c = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", &c));
    const float start[3] = { 1.0f, 0.0f, 1.0f }, across[3] = { 5.0f, 0.0f, 1.0f }, inside[3] = { 3.0f, 0.0f, 3.0f };
    // One connection crosses the border and the other stays in its tile, because their ways back
    // are stored under different sides and must react differently when tiles go.
    const dtPolyRef out = mesh->addDynamicOffMeshLink(start, across, 1, true, 0);
    const dtPolyRef in = mesh->addDynamicOffMeshLink(start, inside, 2, true, 0);
    ASSERT_NE(0u, out);
    ASSERT_NE(0u, in);
    // The way back of a link within its tile is no border link: a neighbour at side 3 coming
    // and going leaves it.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { in, 1, 0xFF } }), RunTimeLinks(*mesh, b | 3));
    // Side 3 is the telling one: working out an opposite side from 0xFF would give (255 + 4) & 7 =
    // 3, and the way back would then be dropped with this neighbour.
    dtPolyRef side3 = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cellm11", &side3));
    ASSERT_EQ(kNavSuccess, mesh->detachTile(side3, nullptr, nullptr));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { in, 1, 0xFF } }), RunTimeLinks(*mesh, b | 3));
    // The start tile goes: its links go with it, and so does the way back in its neighbour.
    ASSERT_EQ(kNavSuccess, mesh->detachTile(b, nullptr, nullptr));
    // The way back in the neighbour was stored under side 4, where the start tile lay, and goes
    // when that tile does.
    EXPECT_TRUE(RunTimeLinks(*mesh, c | 0).empty());
    EXPECT_EQ(nullptr, mesh->dynamicLinkByRef(out));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->removeDynamicOffMeshLink(out));
    // The same tile comes back with a new ref. Nothing of the earlier connections may show up in
    // its lists, and the slot is read from the new ref instead of being assumed.
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    EXPECT_TRUE(RunTimeLinks(*mesh, b | 0).empty());
    EXPECT_EQ(-1, mesh->linkStores[mesh->refSlot(b)].activeOffMeshHead);
}
