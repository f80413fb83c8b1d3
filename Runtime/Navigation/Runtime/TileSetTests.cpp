/*
 * Loads baked tile sets from fixtures into new meshes and checks which tile lands in which slot,
 * under which generation, and what remains after a failure. The load tests cover good, damaged and
 * empty sets and show that the mesh lives on its own copies. The reload tests load a set first and
 * then replace single slots, following how refs and border links change with the generation. A
 * tile's first generation comes from its stored ref, so refs such as encodeRef(1, 1, 2) are
 * spelled out as generation, slot and polygon.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // The block is a local that is gone on return, so whatever the mesh is asked for afterwards
    // must come from its own memory.
    NavStatus LoadFixtureSet(dtNavMesh& mesh, const char* name)
    {
        const std::vector<uint8_t> block = ReadNavigationFixture(name);
        return loadTileSet(&mesh, block.data(), block.size());
    }

    // The slot's tile, by its cell, or -1 for an empty slot.
    std::vector<std::pair<int, int>> CellsBySlot(const dtNavMesh& mesh)
    {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < mesh.slotCount; i++)
        {
            const dtTileHeader* h = mesh.tileSlot(i)->header;
            cells.push_back(h != nullptr ? std::make_pair(h->cellX, h->cellZ) : std::make_pair(-1, -1));
        }
        return cells;
    }

    // Walks the linked list of links that starts at the polygon's firstLink, passing over those
    // whose side is 0xFF. The target is compared as a whole ref, so a link to an older generation
    // of the same tile does not match. A stale from gives false before tile and poly are used.
    bool HasBorderLinkInto(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef target)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (mesh.tileAndPolyByRef(from, &tile, &poly) != kNavSuccess)
            return false;
        for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
            if (tile->links[i].side != 0xFF && tile->links[i].target == target)
                return true;
        return false;
    }

    typedef std::vector<std::pair<int, int>> Cells;
    // The same pair that CellsBySlot writes for a slot without a tile.
    const std::pair<int, int> kEmpty(-1, -1);
}

TEST(TileSetLoad, SetsLoadIntoTheSlotsTheirRefsName)
{
    struct Case
    {
        const char* name;
        NavStatus status;
        int tileCount;
        Cells cells;
        // One entry for each slot, empty ones included; those expect generation 1.
        std::vector<uint32_t> generations;
    };
    // In the shuffled set, slot 0 holds cell (1, 0) under generation 7 and slot 1 holds cell (0,
    // 0) under generation 3. The rows that fail still list the tiles inserted before the bad
    // record.
    const std::vector<Case> cases = {
        { "set_2x2", kNavSuccess, 4, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } }, { 1, 1, 1, 1 } },
        { "set_skipped_records", kNavSuccess, 2, { { 0, 0 }, kEmpty, kEmpty, { 1, 1 } }, { 1, 1, 1, 1 } },
        { "set_shuffled_refs", kNavSuccess, 2, { { 1, 0 }, { 0, 0 } }, { 7, 3 } },
        { "set_max_tiles_64", kNavSuccess, 3, { { 0, 0 }, { 1, 0 }, { 0, 1 } }, { 1, 1, 1 } },
        // Loading stops at the second tile of one cell; the first two stay.
        { "set_duplicate_cell", kNavFailure, 2, { { 0, 0 }, { 1, 0 }, kEmpty, kEmpty }, { 1, 1, 1, 1 } },
        // The last record runs past the block: three tiles are in.
        { "set_truncated_record", kNavFailure | kNavInvalidParam, 3, { { 0, 0 }, { 1, 0 }, { 0, 1 }, kEmpty }, { 1, 1, 1, 1 } },
        { "set_corrupt_tile", kNavFailure | kNavInvalidParam, 1, { { 0, 0 }, kEmpty }, { 1, 1 } },
        { "set_small_poly_field", kNavFailure | kNavInvalidParam, 0, { kEmpty }, { 1 } },
    };
    // Taken by reference because the address is compared with that of the last case below; a copy
    // would not match. 64 maximum tiles need 6 bits and 4 need 2.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshPtr mesh(dtCreateNavMesh());
        EXPECT_EQ(c.status, LoadFixtureSet(*mesh, c.name));
        EXPECT_EQ(c.tileCount, mesh->tileCount);
        EXPECT_EQ(c.cells, CellsBySlot(*mesh));
        // An assertion, because the loop below indexes generations by slot and a shorter list
        // would be read past its end.
        ASSERT_EQ(int(c.generations.size()), mesh->slotCount);
        for (int i = 0; i < mesh->slotCount; i++)
            EXPECT_EQ(c.generations[i], mesh->tileSlot(i)->generation) << "slot " << i;
        // Every set has 64 as maximum tiles but the last, which has 4.
        EXPECT_EQ(&c == &cases.back() ? 2 : 6, mesh->tileBits);
    }
}

TEST(TileSetLoad, TheHeaderSizesRefsAndSlotsApart)
{
    NavMeshPtr mesh(dtCreateNavMesh());
    ASSERT_EQ(kNavSuccess, LoadFixtureSet(*mesh, "set_max_tiles_64"));
    // Three records give three slots, while the maximum of 64 in the header gives the 6 tile bits.
    EXPECT_EQ(3, mesh->slotCount);
    EXPECT_EQ(6, mesh->tileBits);
    EXPECT_EQ(10, mesh->polyBits);
    EXPECT_EQ(1, mesh->lookupSize);
    EXPECT_EQ(0.0f, mesh->origin[0]);
    EXPECT_EQ(4.0f, mesh->tileWidth);
    EXPECT_EQ(4.0f, mesh->tileHeight);
    // The tiles were linked as they came in.
    EXPECT_TRUE(HasBorderLinkInto(*mesh, mesh->encodeRef(1, 0, 1), mesh->encodeRef(1, 1, 0)));
    // The two checks run in opposite directions, from slot 0 into slot 1 and from slot 2 back into
    // slot 0, since a border is linked from both of its sides.
    EXPECT_TRUE(HasBorderLinkInto(*mesh, mesh->encodeRef(1, 2, 0), mesh->encodeRef(1, 0, 2)));

    NavMeshPtr empty(dtCreateNavMesh());
    EXPECT_EQ(kNavSuccess, LoadFixtureSet(*empty, "set_empty"));
    EXPECT_EQ(0, empty->tileCount);
    EXPECT_EQ(0, empty->slotCount);
    // The load returned before initialize, so the arrays were not allocated. The calls that follow
    // must cope with null tables and report nothing found.
    EXPECT_EQ(nullptr, empty->tiles);
    EXPECT_EQ(nullptr, empty->lookup);
    EXPECT_EQ(nullptr, empty->tileAtCell(0, 0, 0));
    EXPECT_FALSE(empty->refIsValid(0x10000));
    const float center[3] = { 0.0f, 0.0f, 0.0f }, extents[3] = { 10.0f, 10.0f, 10.0f };
    EXPECT_EQ(0u, empty->addDynamicOffMeshLink(center, extents, 1, true, 0));
}

TEST(TileSetLoad, BadHeadersFailBeforeTheMeshIsSetUp)
{
    struct Case
    {
        const char* name;
        NavStatus status;
    };
    const Case cases[] = {
        { "set_bad_magic", kNavFailure | kNavWrongMagic },
        { "set_bad_version", kNavFailure | kNavWrongVersion },
        { "set_short_header", kNavFailure | kNavInvalidParam },
        { "set_count_too_large", kNavFailure | kNavInvalidParam },
        { "set_negative_count", kNavFailure | kNavInvalidParam },
        { "set_bits_too_many", kNavFailure | kNavInvalidParam },
        // Two as maximum tiles cannot name a third slot.
        { "set_max_tiles_2", kNavFailure | kNavInvalidParam },
    };
    // ReadHeader does not look at the grid parameters, so a maximum too small for the slots is
    // refused by initialize; the mesh must stay untouched either way.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshPtr mesh(dtCreateNavMesh());
        EXPECT_EQ(c.status, LoadFixtureSet(*mesh, c.name));
        EXPECT_EQ(0, mesh->tileCount);
        EXPECT_EQ(0, mesh->slotCount);
        EXPECT_EQ(nullptr, mesh->tiles);
    }
    // A record claiming nearly 4 GiB after a good header.
    NavMeshPtr mesh(dtCreateNavMesh());
    EXPECT_EQ(kNavFailure | kNavInvalidParam, LoadFixtureSet(*mesh, "set_huge_record"));
    // Here the header passes and the failure comes from ReadRecord, after initialize, so just the
    // tile count is checked and not the slots.
    EXPECT_EQ(0, mesh->tileCount);
    NavMeshPtr none(dtCreateNavMesh());
    // The length alone would be enough for a header, so this shows that the null pointer itself is
    // refused.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, loadTileSet(none.get(), nullptr, 100));
}

TEST(TileSetLoad, TheMeshKeepsCopiesOfTheTiles)
{
    std::vector<uint8_t> block = ReadNavigationFixture("set_2x2");
    NavMeshPtr mesh(dtCreateNavMesh());
    ASSERT_EQ(kNavSuccess, loadTileSet(mesh.get(), block.data(), block.size()));
    // The bytes are wiped before the memory is released, so a mesh still pointing into the block
    // would read zeros or freed memory below.
    std::memset(block.data(), 0, block.size());
    block.clear();
    block.shrink_to_fit();
    const dtMeshTile* tile = mesh->tileAtCell(1, 1, 0);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(4, tile->header->polygonCount);
    EXPECT_EQ(kTileOwnsData, tile->flags);
    const float center[3] = { 7.0f, 0.0f, 7.0f }, extents[3] = { 0.5f, 0.5f, 0.5f };
    float nearest[3];
    // This search reads the polygons and vertices of the tile, which goes further into the copied
    // data than the header fields above.
    EXPECT_EQ(mesh->tileBaseRef(tile) | 3, mesh->findNearestPolyInTile(tile, center, extents, nearest));
}

TEST(TileSetReload, AReloadedTileTakesANewGenerationAndItsNeighboursKeepTheirs)
{
    const std::vector<uint8_t> block = ReadNavigationFixture("set_2x2");
    NavMeshPtr mesh(dtCreateNavMesh());
    ASSERT_EQ(kNavSuccess, loadTileSet(mesh.get(), block.data(), block.size()));
    // Both refs are taken before the reload: one into the tile to be replaced, one into its
    // neighbour in slot 0.
    const dtPolyRef inOne = mesh->encodeRef(1, 1, 2);
    const dtPolyRef inZero = mesh->encodeRef(1, 0, 1);
    ASSERT_TRUE(mesh->refIsValid(inOne));
    ASSERT_EQ(kNavSuccess, reloadTileFromSet(mesh.get(), block.data(), block.size(), 1));
    // Slot and polygon index are unchanged; the generation alone, now 2, makes the old ref stale.
    EXPECT_FALSE(mesh->refIsValid(inOne));
    EXPECT_TRUE(mesh->refIsValid(mesh->encodeRef(2, 1, 2)));
    EXPECT_TRUE(mesh->refIsValid(inZero));
    EXPECT_EQ(4, mesh->tileCount);
    // The tile is back in its own slot and the lookup by cell finds it there.
    EXPECT_EQ(mesh->tileSlot(1), mesh->tileAtCell(1, 0, 0));
    // The neighbour links to the new tile, under its new generation.
    EXPECT_TRUE(HasBorderLinkInto(*mesh, inZero, mesh->encodeRef(2, 1, 0)));
    // Detaching must also remove the neighbour's link, or it would keep a ref to generation 1.
    EXPECT_FALSE(HasBorderLinkInto(*mesh, inZero, mesh->encodeRef(1, 1, 0)));

    // The two values just outside the range: with four slots, 3 is the last good index.
    const struct
    {
        int index;
        NavStatus status;
    } refused[] = { { -1, kNavFailure }, { 4, kNavFailure } };
    for (const auto& r : refused)
        EXPECT_EQ(r.status, reloadTileFromSet(mesh.get(), block.data(), block.size(), r.index)) << r.index;
    EXPECT_EQ(4, mesh->tileCount);
    const std::vector<uint8_t> badMagic = ReadNavigationFixture("set_bad_magic");
    EXPECT_EQ(kNavFailure | kNavWrongMagic, reloadTileFromSet(mesh.get(), badMagic.data(), badMagic.size(), 0));
    // A block cut inside record 3 fails before the slot is touched.
    const std::vector<uint8_t> cut = ReadNavigationFixture("set_truncated_record");
    // Reaching record 3 fails on its missing bytes, and slot 3 keeps generation 1. Record 2 lies
    // wholly before the cut, so the same block can still reload slot 2.
    EXPECT_EQ(kNavFailure | kNavInvalidParam, reloadTileFromSet(mesh.get(), cut.data(), cut.size(), 3));
    EXPECT_TRUE(mesh->refIsValid(mesh->encodeRef(1, 3, 0)));
    EXPECT_EQ(kNavSuccess, reloadTileFromSet(mesh.get(), cut.data(), cut.size(), 2));
    EXPECT_TRUE(mesh->refIsValid(mesh->encodeRef(2, 2, 0)));
}

TEST(TileSetReload, EmptyRecordsAreSkippedByTheLoadButFailTheReload)
{
    const std::vector<uint8_t> block = ReadNavigationFixture("set_skipped_records");
    NavMeshPtr mesh(dtCreateNavMesh());
    ASSERT_EQ(kNavSuccess, loadTileSet(mesh.get(), block.data(), block.size()));
    // Records 1 and 2 are empty: the load passed over them, but a reload that asks for one has
    // nothing to insert and fails. The tile count stays at 2.
    EXPECT_EQ(kNavFailure, reloadTileFromSet(mesh.get(), block.data(), block.size(), 1));
    EXPECT_EQ(kNavFailure, reloadTileFromSet(mesh.get(), block.data(), block.size(), 2));
    EXPECT_EQ(2, mesh->tileCount);
    ASSERT_EQ(kNavSuccess, reloadTileFromSet(mesh.get(), block.data(), block.size(), 3));
    EXPECT_EQ(2u, mesh->tileSlot(3)->generation);
    // An empty slot is simply filled.
    ASSERT_EQ(kNavSuccess, mesh->detachTile(mesh->encodeRef(1, 0, 0), nullptr, nullptr));
    ASSERT_EQ(kNavSuccess, reloadTileFromSet(mesh.get(), block.data(), block.size(), 0));
    EXPECT_EQ(mesh->tileSlot(0), mesh->tileAtCell(0, 0, 0));
    // The explicit detach raised the generation from 1 to 2. The reload's own detach meets an
    // empty slot and does not raise it again, so it is 2 and not 3.
    EXPECT_EQ(2u, mesh->tileSlot(0)->generation);
}
