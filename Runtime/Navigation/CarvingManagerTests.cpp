/*
 * Tests the hull built for a carve box and the tiles that carving rebuilds. A test loads a fixture
 * set into a mesh, describes obstacles as entries and calls RebuildCarvedTiles directly, without a
 * CarvingManager or an obstacle object. It then measures the tile in a slot or compares its bytes
 * with the baked record of that slot. Such comparisons go through StoredParts, because a tile in a
 * mesh carries links that its record lacks. The set's bytes must stay loaded through the test,
 * since a rebuild takes the baked tiles from them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Navigation/CarvingManager.h"
#include "Runtime/Navigation/Runtime/CarvePolygonSet.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // The mesh and the bytes it was loaded from travel together: Rebuild passes the bytes as the
    // baked set, and RecordBytes searches them for the expected tile.
    struct LoadedSet
    {
        std::vector<uint8_t> bytes;
        NavMeshPtr mesh;
    };

    // Uses EXPECT because gtest's ASSERT macros can't return from a function with a result; a
    // failed load is reported and the test carries on.
    LoadedSet Load(const char* name)
    {
        LoadedSet loaded;
        loaded.bytes = ReadNavigationFixture(name);
        loaded.mesh.reset(dtCreateNavMesh());
        EXPECT_EQ(kNavSuccess, loadTileSet(loaded.mesh.get(), loaded.bytes.data(), loaded.bytes.size()));
        return loaded;
    }

    // A tile's stored bytes without what inserting it writes (the links and each polygon's first
    // link), so that a tile reads as the record it came from.
    std::vector<uint8_t> StoredParts(const uint8_t* data, size_t size)
    {
        // Works on a copy, so neither the live tile nor the loaded set loses its links.
        std::vector<uint8_t> bytes(data, data + size);
        // Copied out rather than cast, so the data may start at any alignment.
        dtTileHeader h;
        std::memcpy(&h, data, sizeof(h));
        // A vertex is three floats, 12 bytes, and the polygons follow directly after the vertices.
        const size_t polygons = sizeof(dtTileHeader) + 12 * size_t(h.vertexCount);
        for (int i = 0; i < h.polygonCount; i++)
            std::memset(&bytes[polygons + size_t(i) * sizeof(dtPolygon)], 0, 4);
        // The link block sits behind the polygons and is cut out whole. Its capacity still counts
        // in a comparison, because the header keeps linkCapacity.
        const size_t links = polygons + sizeof(dtPolygon) * size_t(h.polygonCount);
        bytes.erase(bytes.begin() + std::ptrdiff_t(links), bytes.begin() + std::ptrdiff_t(links + sizeof(dtPolyLink) * size_t(h.linkCapacity)));
        return bytes;
    }

    // An empty slot gives no bytes, which can't equal a record, as that holds at least a header.
    std::vector<uint8_t> TileBytes(const dtNavMesh& mesh, int slot)
    {
        const dtMeshTile* tile = mesh.tileSlot(slot);
        if (tile->header == nullptr)
            return {};
        return StoredParts(tile->data, size_t(tile->dataSize));
    }

    // Looks the record up by the slot it names, not by its position in the set. A missing record
    // fails the test here, before its empty result could match an empty slot.
    std::vector<uint8_t> RecordBytes(const LoadedSet& set, int slot)
    {
        size_t size = 0;
        const uint8_t* record = findTileRecordForSlot(set.mesh.get(), set.bytes.data(), set.bytes.size(), slot, &size);
        EXPECT_NE(nullptr, record);
        return record != nullptr ? StoredParts(record, size) : std::vector<uint8_t>();
    }

    // A carve box at a point, turned about y by degrees, with its axes scaled.
    CarvingEntry Entry(const Vector3f& at, const Vector3f& extents, float degrees = 0.0f, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        CarvingEntry entry;
        // Leaves the obstacle null and the matrix elements not set below at zero.
        std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
        const float a = degrees * 3.14159265f / 180.0f;
        const float c = std::cos(a), s = std::sin(a);
        Matrix4x4f& m = entry.transform;
        // Elements 0 to 2 are the box's x axis and 8 to 10 its z axis. At 90 degrees and scale 1,
        // x becomes (0, 0, -1) and z becomes (1, 0, 0).
        m[0] = c * scale.x;
        m[2] = -s * scale.x;
        m[5] = scale.y;
        m[8] = s * scale.z;
        m[10] = c * scale.z;
        m[12] = at.x;
        m[13] = at.y;
        m[14] = at.z;
        m[15] = 1.0f;
        entry.extents = extents;
        // Needs the finished matrix, since turning, scale and position all change the world box.
        entry.bounds = CarveEntryBounds(m, extents);
        return entry;
    }

    bool Rebuild(LoadedSet& set, const std::vector<CarvingEntry>& entries, const std::vector<CarveBox>& dirty = {})
    {
        return RebuildCarvedTiles(*set.mesh, set.bytes.data(), set.bytes.size(), entries.data(), int(entries.size()), dirty.data(), int(dirty.size()));
    }

    // Sums signed triangle areas in the xz plane, fanned from a polygon's first vertex. The sign
    // makes winding count: (0, 0), (0, 1), (1, 1) in x and z gives +0.5, and the reverse order
    // would subtract. Connections start at offMeshBase and are left out.
    float GroundArea(const dtMeshTile& tile)
    {
        float total = 0.0f;
        for (int i = 0; i < tile.header->offMeshBase; i++)
        {
            const dtPolygon& p = tile.polygons[i];
            const float* v0 = &tile.vertices[p.vertices[0] * 3];
            for (int k = 1; k + 1 < p.vertexCount; k++)
            {
                const float* a = &tile.vertices[p.vertices[k] * 3];
                const float* b = &tile.vertices[p.vertices[k + 1] * 3];
                total += 0.5f * ((a[2] - v0[2]) * (b[0] - v0[0]) - (a[0] - v0[0]) * (b[2] - v0[2]));
            }
        }
        return total;
    }

    // The mean of the corners, which lies inside a convex polygon and so tells which side of a
    // hole the polygon is on.
    Vector3f Centroid(const dtMeshTile& tile, const dtPolygon& p)
    {
        Vector3f c(0, 0, 0);
        for (int k = 0; k < p.vertexCount; k++)
            c += Vector3f(&tile.vertices[p.vertices[k] * 3]);
        return c * (1.0f / float(p.vertexCount));
    }

    // The stored size from the tile's own counts, laid out as the carved tile's parts are.
    int64_t CarvedSize(const dtMeshTile& tile)
    {
        // V counts ground vertices only, as a connection adds two end vertices of its own. One
        // quad with two detail triangles and no connection comes to 104 + 48 + 36 + 48 + 12 + 16 =
        // 264 bytes. There is no term for bounds nodes, so the size matches only a tile stored
        // without them.
        const dtTileHeader& h = *tile.header;
        const int64_t E = h.offMeshCount, P = h.offMeshBase, V = h.vertexCount - 2 * E;
        int64_t D = 0, DV = 0, DT = 0;
        for (int i = 0; i < P; i++)
        {
            D += tile.polygons[i].vertexCount;
            DV += tile.detailMeshes[i].vertexCount;
            DT += tile.detailMeshes[i].triangleCount;
        }
        return 104 + 12 * (V + 2 * E) + 36 * (P + E) + 12 * (D + 4 * E) + 12 * P + 12 * DV + 8 * DT + 40 * E;
    }
}

TEST(CarvingHull, PlanesOfABoxGrownByTheAgent)
{
    CarveHull hull;
    // Centre (0, 0, 0), half size 1, agent radius 0.5 and height 2: x and z reach 1.5, y -3 to 1.
    ASSERT_TRUE(BuildCarveHull(Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1)), Vector3f(8, 0, 8), 0.5f, 2.0f, hull));
    // The box's own six faces suffice while its axes lie along the world's.
    ASSERT_EQ(6u, hull.planes.size());
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    // Points are relative to the tile centre and lie 0.1 to either side of a face. The height
    // lowers only the bottom, from -1 to -3; the top stays at 1.
    const Case cases[] = {
        { Vector3f(1.4f, 0, 0), true }, { Vector3f(1.6f, 0, 0), false }, { Vector3f(0, 0, -1.4f), true }, { Vector3f(0, 0, -1.6f), false },
        { Vector3f(0, -2.9f, 0), true }, { Vector3f(0, -3.1f, 0), false }, { Vector3f(0, 0.9f, 0), true }, { Vector3f(0, 1.1f, 0), false },
    };
    for (const Case& c : cases)
    {
        // Normals point outwards, so a point is inside when no plane gives a positive value.
        bool inside = true;
        for (const CarvePlane& p : hull.planes)
            inside = inside && p.nx * c.point.x + p.ny * c.point.y + p.nz * c.point.z + p.d <= 0.0f;
        EXPECT_EQ(c.inside, inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    }

    struct Turn
    {
        float degrees;
        size_t planes;
    };
    // Within 10 degrees a box axis covers the world axis; at 45 degrees x and z take bounds planes.
    for (const Turn& t : { Turn{ 5.0f, 6u }, Turn{ 45.0f, 10u }, Turn{ 9.0f, 6u }, Turn{ 11.0f, 10u } })
    {
        // The same hull is filled again for each turn, and the counts go 6, 10, 6, 10, so a build
        // must replace the old planes rather than add to them. The four extra planes are the two
        // sides of x and of z; y stays covered when turning about y.
        ASSERT_TRUE(BuildCarveHull(Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1), t.degrees), Vector3f(8, 0, 8), 0.5f, 2.0f, hull));
        EXPECT_EQ(t.planes, hull.planes.size()) << t.degrees << " degrees";
    }
    // An axis of squared length below 1e-8 gives no hull.
    EXPECT_FALSE(BuildCarveHull(Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1), 0.0f, Vector3f(1, 0.00009f, 1)), Vector3f(8, 0, 8), 0.5f, 2.0f, hull));
    // The scale 0.00009 squares to 8.1e-9, just under the limit. The ten planes of the last turn
    // must be gone as well, so a failed build leaves nothing behind to cut with.
    EXPECT_EQ(0u, hull.planes.size());
}

// Carves one box out of a single 16 x 16 tile, checks area, size, edges and detail of what is
// left, then takes the box away and expects the baked bytes again.
TEST(CarvedTiles, AHoleIsCutAndTheTileHealsToItsBakedBytes)
{
    LoadedSet set = Load("set_16x16");
    const std::vector<uint8_t> baked = RecordBytes(set, 0);
    ASSERT_EQ(baked, TileBytes(*set.mesh, 0));
    // Taken before the rebuild, to show later that references from before it no longer resolve.
    const dtPolyRef before = SlotBaseRef(*set.mesh, 0);
    const CarvingEntry box = Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1));
    ASSERT_TRUE(Rebuild(set, { box }));

    const dtMeshTile& tile = *set.mesh->tileSlot(0);
    ASSERT_NE(nullptr, tile.header);
    // The box grown by the radius 0.5: a 3 x 3 hole.
    EXPECT_NEAR(256.0f - 9.0f, GroundArea(tile), 1e-3f);
    EXPECT_EQ(CarvedSize(tile), tile.dataSize);
    EXPECT_EQ(0, tile.header->boundsNodeCount);
    // Set by the loop when it meets a cut polygon; without it the fan checks could pass by never
    // running.
    bool fan = false;
    for (int i = 0; i < tile.header->offMeshBase; i++)
    {
        const dtPolygon& p = tile.polygons[i];
        const Vector3f c = Centroid(tile, p);
        EXPECT_FALSE(c.x > 6.5f && c.x < 9.5f && c.z > 6.5f && c.z < 9.5f) << "polygon " << i << " in the hole";
        EXPECT_EQ(1u, p.flags);
        EXPECT_EQ(0, p.areaAndType);
        for (int k = 0; k < p.vertexCount; k++)
        {
            const float* a = &tile.vertices[p.vertices[k] * 3];
            const float* b = &tile.vertices[p.vertices[(k + 1) % p.vertexCount] * 3];
            // The tile's borders have the codes 0, 2, 4 and 6 for x = 16, z = 16, x = 0 and z = 0.
            // The comparison is exact, so cutting must not shift vertices off the border: an edge
            // moved by rounding would lose its side.
            int side = -1;
            if (a[0] == 16.0f && b[0] == 16.0f)
                side = 0;
            else if (a[2] == 16.0f && b[2] == 16.0f)
                side = 2;
            else if (a[0] == 0.0f && b[0] == 0.0f)
                side = 4;
            else if (a[2] == 0.0f && b[2] == 0.0f)
                side = 6;
            // The rim comes from clipping against planes, so it gets a tolerance that the tile
            // border does not.
            const bool onHoleRim = std::fabs(a[0] - 6.5f) < 1e-4f || std::fabs(a[0] - 9.5f) < 1e-4f || std::fabs(a[2] - 6.5f) < 1e-4f || std::fabs(a[2] - 9.5f) < 1e-4f;
            if (side >= 0)
            {
                // An edge on z = 16 must hold 0x8002, for example, whether or not its polygon was
                // cut.
                EXPECT_EQ(0x8000 | side, p.neighbours[k]) << "polygon " << i << " edge " << k;
            }
            else if (p.neighbours[k] == 0)
            {
                // Zero means no neighbour. Away from the rim, that would be a wall between two
                // pieces that should be joined.
                EXPECT_TRUE(onHoleRim) << "a wall only on the hole's rim: polygon " << i << " edge " << k;
            }
        }
        // In this set, nonzero edge flags on the first detail triangle tell a new fan from the
        // baked detail.
        const dtDetailSubMesh& d = tile.detailMeshes[i];
        if (d.triangleCount > 0 && tile.detailTriangles[d.firstTriangle].edgeFlags != 0)
        {
            fan = true;
            // A polygon of n corners needs n - 2 triangles and no detail vertices, because the fan
            // uses the polygon's own corners.
            EXPECT_EQ(p.vertexCount - 2, d.triangleCount);
            EXPECT_EQ(0, d.vertexCount);
            for (int j = 0; j < d.triangleCount; j++)
            {
                const dtDetailTriangle& t = tile.detailTriangles[d.firstTriangle + j];
                EXPECT_EQ(0, t.vertices[0]);
                EXPECT_EQ(j + 1, t.vertices[1]);
                // The edge facing corner 0 always lies on the polygon's border and gives 4; the
                // first triangle adds 1 for its first edge and the last adds 16 for its last. A
                // pentagon gets 5, 4, 20, and a lone triangle 21.
                EXPECT_EQ(4 + (j == 0 ? 1 : 0) + (j == d.triangleCount - 1 ? 16 : 0), t.edgeFlags);
            }
        }
        else
        {
            EXPECT_EQ(2, d.triangleCount) << "an uncut polygon keeps the baked detail";
        }
    }
    EXPECT_TRUE(fan) << "cut polygons get fans";
    EXPECT_FALSE(set.mesh->refIsValid(before)) << "the rebuild advanced the generation";
    EXPECT_TRUE(set.mesh->refIsValid(SlotBaseRef(*set.mesh, 0)));

    // The box gone, its place is dirty: the next rebuild restores the baked tile.
    ASSERT_TRUE(Rebuild(set, {}, { box.bounds }));
    // Comparing whole bytes also covers the detail and the bounds nodes that the carved tile had
    // given up.
    EXPECT_EQ(baked, TileBytes(*set.mesh, 0));
    // Nothing moved and nothing dirty: no tile work.
    EXPECT_FALSE(Rebuild(set, {}));
}

// Entry order follows the manager's list, where a removal moves the last entry into the gap, so
// the result must not depend on it.
TEST(CarvedTiles, TwoObstaclesInEitherOrderCutTheSameTile)
{
    const CarvingEntry a = Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1), 30.0f);
    const CarvingEntry b = Entry(Vector3f(3, 0, 12.5f), Vector3f(0.7f, 1, 2));
    LoadedSet first = Load("set_16x16");
    LoadedSet second = Load("set_16x16");
    ASSERT_TRUE(Rebuild(first, { a, b }));
    ASSERT_TRUE(Rebuild(second, { b, a }));
    // Byte equality asks for the same order of vertices and polygons, not just the same shape.
    EXPECT_EQ(TileBytes(*first.mesh, 0), TileBytes(*second.mesh, 0));
    // Grown by 0.5, b alone covers x 1.8 to 4.2 and z 10 to 15, an area of 12, which already takes
    // more than the 9 of a single unturned box.
    EXPECT_LT(GroundArea(*first.mesh->tileSlot(0)), 256.0f - 9.0f);
}

TEST(CarvedTiles, ConnectionsKeepTheirEndsAndTheirRunTimeState)
{
    LoadedSet set = Load("set_2x2_offmesh");
    dtNavMesh& mesh = *set.mesh;
    const dtMeshTile& bakedTile = *mesh.tileSlot(0);
    const int E = bakedTile.header->offMeshCount;
    ASSERT_EQ(3, E);
    // Copied, because the rebuild replaces the tile's data and the old records can't be read
    // afterwards.
    std::vector<dtOffMeshRecord> records(bakedTile.offMeshRecords, bakedTile.offMeshRecords + E);
    // Each connection gets a different kind of run-time change, so a kind that is lost shows up by
    // itself.
    ASSERT_EQ(kNavSuccess, mesh.setOffMeshActive(mesh.offMeshRecordRef(0, 0), false));
    ASSERT_EQ(kNavSuccess, mesh.setOffMeshCostOverride(mesh.offMeshRecordRef(0, 1), 4.5f));
    ASSERT_EQ(kNavSuccess, mesh.setOffMeshUserId(mesh.offMeshRecordRef(0, 2), 1234u));
    const CarvingEntry box = Entry(Vector3f(2, 0, 2), Vector3f(0.2f, 1, 0.2f));
    ASSERT_TRUE(Rebuild(set, { box }));

    const dtMeshTile& tile = *mesh.tileSlot(0);
    ASSERT_EQ(E, tile.header->offMeshCount);
    const int P = tile.header->offMeshBase;
    // The end vertices of the connections follow the ground vertices, two for each connection.
    const int V = tile.header->vertexCount - 2 * E;
    EXPECT_GT(P, 4) << "the cross in the middle cut all four quads";
    EXPECT_EQ(P + E, tile.header->polygonCount);
    EXPECT_EQ(CarvedSize(tile), tile.dataSize);
    for (int i = 0; i < E; i++)
    {
        const dtPolygon& p = tile.polygons[P + i];
        EXPECT_TRUE(p.isOffMesh());
        // With V = 12, connection 1 uses vertices 14 and 15.
        EXPECT_EQ(V + 2 * i, p.vertices[0]);
        EXPECT_EQ(V + 2 * i + 1, p.vertices[1]);
        // The index has to be rewritten when cutting changes the number of ground polygons: from a
        // base of 4 to one of 12, connection 1 moves from polygon 5 to 13.
        EXPECT_EQ(P + i, tile.offMeshRecords[i].polygon);
        for (int axis = 0; axis < 3; axis++)
        {
            EXPECT_EQ(records[i].start[axis], tile.vertices[(V + 2 * i) * 3 + axis]);
            EXPECT_EQ(records[i].end[axis], tile.vertices[(V + 2 * i + 1) * 3 + axis]);
        }
    }
    // Fetches the tile on each call, since a rebuild lies between the two uses.
    auto expectState = [&](const char* when) {
        const dtMeshTile& t = *mesh.tileSlot(0);
        EXPECT_EQ(0u, t.polygons[t.header->offMeshBase + 0].flags) << when << ": switched off stays off";
        EXPECT_EQ(4.5f, t.offMeshRecords[1].costOverride) << when;
        EXPECT_EQ(1234u, t.offMeshRecords[2].userId) << when;
        EXPECT_NE(0u, t.polygons[t.header->offMeshBase + 1].flags) << when;
    };
    expectState("carved");
    ASSERT_TRUE(Rebuild(set, {}, { box.bounds }));
    // The baked record knows nothing of the changes made at run time, so restoring must carry them
    // over from the tile it replaces.
    EXPECT_EQ(4, mesh.tileSlot(0)->header->offMeshBase) << "restored";
    expectState("restored");
}

TEST(CarvedTiles, OnlyTouchedTilesGetNewReferences)
{
    LoadedSet set = Load("set_2x2");
    dtNavMesh& mesh = *set.mesh;
    // Polygon 1 of the slot: the low bits of a reference hold the polygon index.
    const dtPolyRef carved = SlotBaseRef(mesh, 0) | 1;
    const dtPolyRef untouched = SlotBaseRef(mesh, 3) | 1;
    ASSERT_TRUE(mesh.refIsValid(carved));
    // In the middle of tile (0, 0): its enlarged box reaches no other tile.
    ASSERT_TRUE(Rebuild(set, { Entry(Vector3f(2, 0, 2), Vector3f(0.3f, 1, 0.3f)) }));
    EXPECT_FALSE(mesh.refIsValid(carved));
    EXPECT_TRUE(mesh.refIsValid(untouched));
    // Tile 1 borders the carved tile, so joining the two again must not renew its references.
    EXPECT_TRUE(mesh.refIsValid(SlotBaseRef(mesh, 1) | 1));
}

TEST(CarvedTiles, BakedTilesStayWhereCarvingCannotBeStored)
{
    struct Case
    {
        // cut tells whether the slot must end up different from its baked record; the rebuild
        // itself is expected to report true in either case.
        const char* what;
        const char* set;
        int slot;
        CarvingEntry entry;
        bool cut;
    };
    const Case cases[] = {
        // Any cut needs more polygons than a ref of 2 polygon bits names.
        { "polygon field full", "set_2x2_poly_field_4", 0, Entry(Vector3f(2, 0, 2), Vector3f(0.3f, 1, 0.3f)), false },
        // A flat box has no hull: nothing is cut, the tile is still restored.
        { "degenerate box", "set_16x16", 0, Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1), 0.0f, Vector3f(1, 0.00009f, 1)), false },
        // The only record stored under slot 1: carving walks every slot, not the tile count.
        { "slot past the tile count", "set_slot0_empty", 1, Entry(Vector3f(8, 0, 8), Vector3f(1, 1, 1)), true },
    };
    for (const Case& c : cases)
    {
        LoadedSet set = Load(c.set);
        const std::vector<uint8_t> baked = RecordBytes(set, c.slot);
        const dtPolyRef before = SlotBaseRef(*set.mesh, c.slot);
        EXPECT_TRUE(Rebuild(set, { c.entry })) << c.what;
        const dtMeshTile& tile = *set.mesh->tileSlot(c.slot);
        ASSERT_NE(nullptr, tile.header) << c.what;
        // Restoring alone renews the reference, even where the bytes come out the same.
        EXPECT_NE(before, SlotBaseRef(*set.mesh, c.slot)) << c.what << ": restored under a new generation";
        EXPECT_EQ(!c.cut, baked == TileBytes(*set.mesh, c.slot)) << c.what;
    }
}

TEST(CarvedTiles, AnEmptiedSlotIsRestoredFromTheRecordNamingIt)
{
    // Records stored under slots 1 and 0, in that order.
    LoadedSet set = Load("set_shuffled_refs");
    dtNavMesh& mesh = *set.mesh;
    ASSERT_NE(nullptr, mesh.tileSlot(0)->header);
    // Read now, because detaching the tile clears the header.
    const int cellX = mesh.tileSlot(0)->header->cellX;
    const std::vector<uint8_t> baked = RecordBytes(set, 0);
    ASSERT_EQ(kNavSuccess, mesh.detachTile(SlotBaseRef(mesh, 0), nullptr, nullptr));
    ASSERT_EQ(nullptr, mesh.tileSlot(0)->header);
    // Cells are 4 wide, so the box keeps away from the cell's borders: for cellX = 1 it spans x 5
    // to 6.
    const CarveBox dirty = { Vector3f(cellX * 4.0f + 1.0f, -1, 1), Vector3f(cellX * 4.0f + 2.0f, 1, 2) };
    ASSERT_TRUE(Rebuild(set, {}, { dirty }));
    ASSERT_NE(nullptr, mesh.tileSlot(0)->header);
    // The record naming slot 0 is the second one in the set, so picking by position would restore
    // the wrong tile.
    EXPECT_EQ(baked, TileBytes(mesh, 0));
}
