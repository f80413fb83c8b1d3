/*
 * Exercises the tiled mesh from outside: each test creates its own mesh, almost always inserts
 * named fixture tiles, and then compares refs, tile slots, stored links or visited polygons with
 * values worked out by hand. Most tests insert without a wanted ref and count on free slots being
 * handed out from slot 0 upwards, so the order of the inserts fixes which slot a later expectation
 * names. Polygons are written as a tile's base ref or-ed with the polygon index, which works
 * because the polygon occupies the lowest bits. Links are compared as whole ordered lists, so the
 * order in which linking prepends them is part of what is checked.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/NavMeshFixtures.h"

namespace
{
    // Border links only (side not 0xFF).
    std::vector<NavLinkSeen> BorderLinksOf(const dtNavMesh& mesh, dtPolyRef ref)
    {
        // The order of the stored links is kept, since callers compare the result with ordered
        // lists. Links inside a tile carry side 0xFF and drop out here.
        std::vector<NavLinkSeen> out;
        for (const NavLinkSeen& l : StoredLinksOf(mesh, ref))
            if (l.side != 0xFF)
                out.push_back(l);
        return out;
    }


    // Keeps the size of each batch apart from the refs, so that a test can check both how the
    // results were cut up and what they contained.
    class BatchRecorder : public dtQueryCallback
    {
    public:
        void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPolygon* const* polygons, int count) override
        {
            batches.push_back(count);
            for (int i = 0; i < count; i++)
            {
                refsSeen.push_back(refs[i]);
                // The two arrays must run in parallel: entry i of one names the polygon that entry
                // i of the other points to. The mask takes the low ten bits, so the recorder fits
                // meshes laid out for 1024 polygons per tile, as the default fixture mesh is.
                EXPECT_EQ(&tile->polygons[refs[i] & 0x3FF], polygons[i]);
            }
        }
        std::vector<int> batches;
        std::vector<dtPolyRef> refsSeen;
    };
}

// Each field gets the bits needed to count its maximum, and the generation takes what is left of
// 32, up to 31. For example 65 tiles need 7 bits and 1000 polygons need 10, leaving 15. With 2048
// and 2048 the 10 left are accepted, while 8192 and 1024 leave 9 and are refused. The lookup size
// is a quarter of the slots rounded up to a power of two, at least 1: 20 slots give 5, hence 8.
TEST(NavMeshRefLayout, BitsFollowTheMaximumsAndTheLookupTheSlotCount)
{
    struct Case
    {
        // Rows fill these members by position, so their order must match the table.
        int maxTiles, maxPolygons, slots;
        NavStatus status;
        int tileBits, polyBits, generationBits, lookupSize;
    };
    const Case cases[] = {
        { 64, 1024, 64, kNavSuccess, 6, 10, 16, 16 },
        { 8192, 1024, 4, kNavFailure | kNavInvalidParam, 0, 0, 0, 0 },
        { 2048, 2048, 4, kNavSuccess, 11, 11, 10, 1 },
        { 1, 1, 1, kNavSuccess, 0, 0, 31, 1 },
        { 64, 1024, 3, kNavSuccess, 6, 10, 16, 1 },
        { 64, 1024, 0, kNavSuccess, 6, 10, 16, 1 },
        { 64, 1024, 20, kNavSuccess, 6, 10, 16, 8 },
        { 65, 1000, 4, kNavSuccess, 7, 10, 15, 1 },
        { 0, 1024, 4, kNavFailure | kNavInvalidParam, 0, 0, 0, 0 },
        { 64, 1024, -1, kNavFailure | kNavInvalidParam, 0, 0, 0, 0 },
        // A slot no ref could name.
        { 2, 1024, 3, kNavFailure | kNavInvalidParam, 0, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxTiles << " tiles, " << c.maxPolygons << " polygons, " << c.slots << " slots");
        NavMeshPtr mesh(dtCreateNavMesh());
        EXPECT_EQ(1u, mesh->revision);
        dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, 4.0f, 4.0f, c.maxTiles, c.maxPolygons };
        EXPECT_EQ(c.status, mesh->initialize(params, c.slots));
        // After a refused set-up the layout members are not checked, so the zeros in the failing
        // rows are mere filler.
        if (c.status != kNavSuccess)
            continue;
        EXPECT_EQ(c.tileBits, mesh->tileBits);
        EXPECT_EQ(c.polyBits, mesh->polyBits);
        EXPECT_EQ(c.generationBits, mesh->generationBits);
        EXPECT_EQ(c.lookupSize, mesh->lookupSize);
        // The mask equals size minus one, which picks a bucket correctly because the size is a
        // power of two.
        EXPECT_EQ(c.lookupSize - 1, mesh->lookupMask);
        // Generations start at 1, so even slot 0 with polygon 0 has a nonzero ref and 0 stays free
        // to mean no polygon.
        for (int i = 0; i < c.slots; i++)
            EXPECT_EQ(1u, mesh->tileSlot(i)->generation);
    }
}

TEST(NavMeshRefLayout, RefsPackGenerationSlotAndPolygon)
{
    NavMeshPtr mesh = MakeNavMesh(8);
    EXPECT_EQ(0x00010000u | (3u << 10) | 5u, mesh->encodeRef(1, 3, 5));
    // The largest values of the six-bit slot and ten-bit polygon fields must come back without
    // spilling into their neighbours. Slot 63 lies beyond the 8 slots of this mesh, so encoding is
    // plain packing and does not check that the slot exists.
    const dtPolyRef ref = mesh->encodeRef(0xABCD, 63, 1023);
    EXPECT_EQ(0xABCDu, mesh->refGeneration(ref));
    EXPECT_EQ(63u, mesh->refSlot(ref));
    EXPECT_EQ(1023u, mesh->refPolygon(ref));
    EXPECT_EQ(0u, mesh->tileBaseRef(nullptr));
}

TEST(NavMeshInsert, BadHeadersAndTakenPlacesFailWithTheirStatus)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    EXPECT_EQ(kNavFailure | kNavWrongMagic, InsertFixtureTile(*mesh, "bad_magic"));
    EXPECT_EQ(kNavFailure | kNavWrongVersion, InsertFixtureTile(*mesh, "bad_version"));
    EXPECT_EQ(0, mesh->tileCount);

    dtPolyRef first = 0;
    // Asking for slot 1 while slot 0 is free shows that the wanted ref overrides the usual choice,
    // and it means the slot has to be taken from the middle or end of the free list.
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &first, mesh->encodeRef(1, 1, 0)));
    EXPECT_EQ(mesh->encodeRef(1, 1, 0), first);
    // The same cell and layer again: plain failure, nothing changed.
    dtPolyRef again = 0xDEAD;
    EXPECT_EQ(kNavFailure, InsertFixtureTile(*mesh, "tile_2x2", &again));
    EXPECT_EQ(0xDEADu, again);
    EXPECT_EQ(1, mesh->tileCount);
    EXPECT_EQ(mesh->tileSlot(1), mesh->tileAtCell(0, 0, 0));
    // With slot 1 in use the free list must be exactly slot 0. A refused insert that had already
    // taken a slot would show up here as a missing entry.
    EXPECT_EQ(mesh->tileSlot(0), mesh->freeList);
    EXPECT_EQ(nullptr, mesh->freeList->next);
    // A wanted slot that is taken, or beyond the slots.
    EXPECT_EQ(kNavFailure | kNavOutOfMemory, InsertFixtureTile(*mesh, "tile_2x2_cell10", nullptr, mesh->encodeRef(1, 1, 0)));
    EXPECT_EQ(kNavFailure | kNavOutOfMemory, InsertFixtureTile(*mesh, "tile_2x2_cell10", nullptr, mesh->encodeRef(1, 5, 0)));
    // The generation comes from the wanted ref.
    dtPolyRef second = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10", &second, mesh->encodeRef(9, 0, 0)));
    EXPECT_EQ(mesh->encodeRef(9, 0, 0), second);
    // No slot left.
    EXPECT_EQ(kNavFailure | kNavOutOfMemory, InsertFixtureTile(*mesh, "tile_2x2_cell01"));
    EXPECT_EQ(2, mesh->tileCount);
}

TEST(NavMeshInsert, CorruptTilesFailWithoutTouchingTheMeshOrTheirBytes)
{
    const char* cases[] = {
        "bad_truncated", "bad_short_header", "bad_negative_count", "bad_vertex_index", "bad_vertex_count",
        "bad_neighbour_index", "bad_detail_triangles", "bad_detail_vertex", "bad_bounds_leaf",
        "bad_bounds_escape", "bad_offmesh_polygon", "bad_offmesh_base",
        // Polygons with no surface, in tiles with and without details.
        "bad_fan_polygon_no_vertices", "bad_fan_polygon_two_vertices", "bad_detail_polygon_two_vertices", "bad_fan_offmesh_no_vertices",
        // Coordinates that are not finite.
        "bad_vertex_nan", "bad_fan_vertex_infinite_height", "bad_detail_vertex_nan", "bad_detail_vertex_infinite",
    };
    for (const char* name : cases)
    {
        SCOPED_TRACE(name);
        NavMeshPtr mesh = MakeNavMesh(2);
        std::vector<uint8_t> bytes = ReadNavigationFixture(name);
        // Linking writes into the tile's own records, so a copy is taken beforehand to prove that
        // a tile is checked in full before anything in its buffer changes.
        const std::vector<uint8_t> before = bytes;
        // Flags of 0 leave the buffer with the caller, here the vector, which therefore has to
        // outlive its use by the mesh.
        EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, nullptr));
        EXPECT_EQ(before, bytes);
        EXPECT_EQ(0, mesh->tileCount);
        EXPECT_EQ(mesh->tileSlot(0), mesh->freeList);
        EXPECT_EQ(nullptr, mesh->tileAtCell(0, 0, 0));
        dtPolyRef ref = 0;
        // A good tile must then get slot 0 with generation 1, as in a new mesh: the refusal used
        // up neither a slot nor a generation.
        EXPECT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &ref));
        EXPECT_EQ(mesh->encodeRef(1, 0, 0), ref);
    }
    // Spare detail vertices that are finite load.
    NavMeshPtr spare = MakeNavMesh(1);
    EXPECT_EQ(kNavSuccess, InsertFixtureTile(*spare, "tile_2x2_detail_vertices"));
    // More polygons than the ref's polygon field names.
    NavMeshPtr small = MakeNavMesh(2, 4, 32);
    EXPECT_EQ(kNavFailure | kNavInvalidParam, InsertFixtureTile(*small, "bad_too_many_polygons"));
    NavMeshPtr wide = MakeNavMesh(2, 4, 64);
    EXPECT_EQ(kNavSuccess, InsertFixtureTile(*wide, "bad_too_many_polygons"));
    // Data that is not 4-byte aligned is refused rather than read through misaligned records.
    std::vector<uint8_t> bytes = ReadNavigationFixture("tile_2x2");
    // One spare byte lets the same valid tile start at an odd address. It has four polygons, well
    // within the limit of this mesh, so the alignment is what gets it refused.
    std::vector<uint8_t> shifted(bytes.size() + 1);
    std::memcpy(shifted.data() + 1, bytes.data(), bytes.size());
    EXPECT_EQ(kNavFailure | kNavInvalidParam, small->insertTile(shifted.data() + 1, int(bytes.size()), 0, 0, nullptr));
}

TEST(NavMeshRefs, LookupsFailForEveryWrongPart)
{
    NavMeshPtr mesh = MakeNavMesh(4);
    dtPolyRef base = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &base));
    const dtMeshTile* tile = nullptr;
    const dtPolygon* poly = nullptr;
    // The tile has polygons 0 to 3, so this is the last valid index, and the base ref or-ed with 4
    // in the table below is the first invalid one.
    EXPECT_EQ(kNavSuccess, mesh->tileAndPolyByRef(base | 3, &tile, &poly));
    EXPECT_EQ(mesh->tileSlot(0), tile);
    EXPECT_EQ(&tile->polygons[3], poly);
    struct Case
    {
        dtPolyRef ref;
        NavStatus status;
    };
    // In order: the null ref, which alone gives plain failure; a wrong generation; an empty slot
    // whose generation does match; a polygon one past the end; and slot 40, which fits the six-bit
    // field but exceeds the mesh's 4 slots.
    const Case cases[] = {
        { 0, kNavFailure },
        { mesh->encodeRef(2, 0, 0), kNavFailure | kNavInvalidParam },
        { mesh->encodeRef(1, 1, 0), kNavFailure | kNavInvalidParam },
        { base | 4, kNavFailure | kNavInvalidParam },
        { mesh->encodeRef(1, 40, 0), kNavFailure | kNavInvalidParam },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.ref);
        EXPECT_EQ(c.status, mesh->tileAndPolyByRef(c.ref, &tile, &poly));
        EXPECT_FALSE(mesh->refIsValid(c.ref));
    }
    EXPECT_EQ(nullptr, mesh->tileByRef(0));
    EXPECT_EQ(nullptr, mesh->tileByRef(mesh->encodeRef(2, 0, 0)));
    // Finding a tile looks at generation and slot, so a ref to one of its polygons leads to the
    // same tile as the base ref.
    EXPECT_EQ(mesh->tileSlot(0), mesh->tileByRef(base | 2));
    EXPECT_TRUE(mesh->refIsValid(base));
}

// The generation is raised by the detach, not by the insert: the slot starts at 1, so the second
// insert hands out 2. This is what makes refs kept from before a detach stop resolving, even when
// the same bytes return to the same slot.
TEST(NavMeshRefs, DetachAndInsertAgainChangesTheGenerationAndItWrapsToOne)
{
    // 11 + 11 bits leave 10 generation bits: the generation wraps after 1023.
    NavMeshPtr mesh = MakeNavMesh(1, 2048, 2048);
    std::vector<uint8_t> bytes = ReadNavigationFixture("tile_2x2");
    dtPolyRef ref = 0;
    ASSERT_EQ(kNavSuccess, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, &ref));
    const dtPolyRef first = ref;
    uint8_t* back = nullptr;
    int backSize = 0;
    ASSERT_EQ(kNavSuccess, mesh->detachTile(ref, &back, &backSize));
    // The tile was inserted with flags 0, so the detach returns the caller's own pointer and size,
    // and the buffer can be inserted again as it is.
    EXPECT_EQ(bytes.data(), back);
    EXPECT_EQ(int(bytes.size()), backSize);
    EXPECT_EQ(0, mesh->tileCount);
    EXPECT_EQ(nullptr, mesh->tileAtCell(0, 0, 0));
    EXPECT_EQ(kNavFailure | kNavInvalidParam, mesh->detachTile(ref, nullptr, nullptr));
    ASSERT_EQ(kNavSuccess, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, &ref));
    EXPECT_EQ(2u, mesh->refGeneration(ref));
    EXPECT_FALSE(mesh->refIsValid(first | 1));
    EXPECT_TRUE(mesh->refIsValid(ref | 1));
    // Generation 2 plus 1021 rounds gives 1023, the largest ten-bit value. The detach after the
    // loop must then wrap to 1 and skip 0, since generation 0 in slot 0 would make the base ref
    // null.
    for (int i = 0; i < 1021; i++)
    {
        ASSERT_EQ(kNavSuccess, mesh->detachTile(ref, nullptr, nullptr));
        ASSERT_EQ(kNavSuccess, mesh->insertTile(bytes.data(), int(bytes.size()), 0, 0, &ref));
    }
    EXPECT_EQ(1023u, mesh->refGeneration(ref));
    ASSERT_EQ(kNavSuccess, mesh->detachTile(ref, nullptr, nullptr));
    EXPECT_EQ(1u, mesh->tileSlot(0)->generation);
    // A tile the mesh owns is freed by the detach: nothing comes back.
    NavMeshPtr owning = MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*owning, "tile_2x2", &ref));
    // Both outputs start with values other than the expected ones, so the checks prove that the
    // detach wrote null and 0 instead of leaving them alone.
    back = bytes.data();
    backSize = 7;
    ASSERT_EQ(kNavSuccess, owning->detachTile(ref, &back, &backSize));
    EXPECT_EQ(nullptr, back);
    EXPECT_EQ(0, backSize);
}

TEST(NavMeshCells, LayersOfOneCellAreToldApart)
{
    NavMeshPtr mesh = MakeNavMesh(4);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2"));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_layer1"));
    EXPECT_EQ(kNavFailure, InsertFixtureTile(*mesh, "tile_2x2_layer1"));
    EXPECT_EQ(mesh->tileSlot(0), mesh->tileAtCell(0, 0, 0));
    EXPECT_EQ(mesh->tileSlot(1), mesh->tileAtCell(0, 0, 1));
    EXPECT_EQ(nullptr, mesh->tileAtCell(0, 0, 2));
    dtMeshTile* found[4];
    EXPECT_EQ(2, mesh->tilesAtCell(0, 0, found, 4));
    // When the array is too small the count is cut to its capacity, so a result equal to the
    // capacity may hide further layers.
    EXPECT_EQ(1, mesh->tilesAtCell(0, 0, found, 1));
    EXPECT_EQ(0, mesh->tilesAtCell(1, 0, found, 4));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10"));
    // Side 0 looks towards larger x and side 4 towards smaller x. From cell 1,0 side 4 leads back
    // to cell 0,0 and finds both of its layers.
    EXPECT_EQ(1, mesh->neighbourTilesAtCell(0, 0, 0, found, 4));
    EXPECT_EQ(mesh->tileSlot(2), found[0]);
    EXPECT_EQ(2, mesh->neighbourTilesAtCell(1, 0, 4, found, 4));
    // Layers five apart in height share no edge: no border links between them.
    for (int p = 0; p < 4; p++)
    {
        EXPECT_TRUE(BorderLinksOf(*mesh, SlotBaseRef(*mesh, 0) | p).size() <= 2);
        for (const NavLinkSeen& l : BorderLinksOf(*mesh, SlotBaseRef(*mesh, 0) | p))
            EXPECT_EQ(2u, mesh->refSlot(l.target));
    }
    int x, z;
    // Cells are four units wide and positions are floored: -0.5 falls in cell -1, where truncation
    // would give 0, and 8.25 falls in cell 2.
    const float p[3] = { -0.5f, 0.0f, 8.25f };
    mesh->cellOf(p, &x, &z);
    EXPECT_EQ(-1, x);
    EXPECT_EQ(2, z);
}

// The four quads lie row by row: 0 and 1 at the lower z, 2 and 3 behind them. Polygon 0 reaches 2
// over edge 1 and 1 over edge 2. Lists rise by edge because edges are walked from the last and
// each link is prepended. The wall cuts the left pair from the right, so just the links along z
// remain.
TEST(NavMeshLinking, InternalEdgesLinkInEdgeOrderAndWallsStayUnlinked)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2", &b));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 2, 1, 0xFF, 0, 0 }, { b | 1, 2, 0xFF, 0, 0 } }), StoredLinksOf(*mesh, b | 0));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 2, 0, 0xFF, 0, 0 }, { b | 1, 3, 0xFF, 0, 0 } }), StoredLinksOf(*mesh, b | 3));
    NavMeshPtr walled = MakeNavMesh(2);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*walled, "tile_2x2_wall", &b));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 2, 1, 0xFF, 0, 0 } }), StoredLinksOf(*walled, b | 0));
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 3, 1, 0xFF, 0, 0 } }), StoredLinksOf(*walled, b | 1));
}

TEST(NavMeshLinking, BorderEdgesLinkWithTheirPortals)
{
    struct Case
    {
        const char* neighbour;
        int polygon;                     // of the first tile (slot 0)
        std::vector<NavLinkSeen> expected;  // targets as slot << 10 | polygon, generation added below
        int neighbourPolygon;            // of the second tile (slot 1)
        std::vector<NavLinkSeen> neighbourExpected;
    };
    const dtPolyRef g = 1u << 16, s1 = 1u << 10;
    // A portal is measured along the owner's edge, 0 at its start and 255 at its end. The half
    // tile's polygon spans z 1 to 3. Polygon 1's edge 2 runs from z 2 down to 0, so the shared
    // part, z 2 to 1, is its first half: 0 to 127, as 127.5 is cut. Polygon 3's edge runs from z 4
    // to 2 and shares z 3 to 2, its second half: 127 to 255.
    const std::vector<Case> cases = {
        { "tile_2x2_cell10", 1, { { g | s1 | 0, 2, 0, 0, 255 } }, 0, { { g | 1, 0, 4, 0, 255 } } },
        { "tile_2x2_cell10", 3, { { g | s1 | 2, 2, 0, 0, 255 } }, 2, { { g | 3, 0, 4, 0, 255 } } },
        // Half overlaps along z (sides 0 and 4) and along x (sides 2 and 6).
        { "tile_half_cell10", 1, { { g | s1 | 0, 2, 0, 0, 127 } }, 0, { { g | 3, 0, 4, 127, 255 }, { g | 1, 0, 4, 0, 127 } } },
        { "tile_half_cell10", 3, { { g | s1 | 0, 2, 0, 127, 255 } }, 0, { { g | 3, 0, 4, 127, 255 }, { g | 1, 0, 4, 0, 127 } } },
        { "tile_half_cell01", 2, { { g | s1 | 0, 1, 2, 127, 255 } }, 0, { { g | 3, 3, 6, 0, 127 }, { g | 2, 3, 6, 127, 255 } } },
        { "tile_half_cell01", 3, { { g | s1 | 0, 1, 2, 0, 127 } }, 0, { { g | 3, 3, 6, 0, 127 }, { g | 2, 3, 6, 127, 255 } } },
        // A ledge higher than twice the climb does not connect.
        { "tile_2x2_cell10_high", 1, {}, 0, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.neighbour << " polygon " << c.polygon);
        NavMeshPtr mesh = MakeNavMesh(2);
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2"));
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, c.neighbour));
        EXPECT_EQ(c.expected, BorderLinksOf(*mesh, SlotBaseRef(*mesh, 0) | c.polygon));
        EXPECT_EQ(c.neighbourExpected, BorderLinksOf(*mesh, SlotBaseRef(*mesh, 1) | c.neighbourPolygon));
        // Detaching the neighbour unlinks every border link into it; the internal ones stay.
        const size_t internal = StoredLinksOf(*mesh, SlotBaseRef(*mesh, 0) | c.polygon).size() - c.expected.size();
        ASSERT_EQ(kNavSuccess, mesh->detachTile(SlotBaseRef(*mesh, 1), nullptr, nullptr));
        EXPECT_TRUE(BorderLinksOf(*mesh, SlotBaseRef(*mesh, 0) | c.polygon).empty());
        EXPECT_EQ(internal, StoredLinksOf(*mesh, SlotBaseRef(*mesh, 0) | c.polygon).size());
        // Inserted again the other way round, the same links come back.
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, c.neighbour, nullptr, mesh->encodeRef(1, 1, 0)));
        EXPECT_EQ(c.expected, BorderLinksOf(*mesh, SlotBaseRef(*mesh, 0) | c.polygon));
    }
}

// Eight strips, each half a unit deep, touch the single quad's edge, which runs from z 4 to 0.
// Strip 3 covers z 1.5 to 2, so its portal is 0.5 to 0.625 of the edge, or 127 to 159. The quad
// links to strips 0 to 3 and no further.
TEST(NavMeshLinking, ABorderEdgeTakesAtMostFourPartners)
{
    NavMeshPtr mesh = MakeNavMesh(2);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_one_quad"));
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_thin_cell10"));
    const dtPolyRef thin = SlotBaseRef(*mesh, 1);
    // Partners in polygon order, each prepended; the portal is the shared part of z 4..0.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { thin | 3, 2, 0, 127, 159 }, { thin | 2, 2, 0, 159, 191 }, { thin | 1, 2, 0, 191, 223 }, { thin | 0, 2, 0, 223, 255 } }),
              StoredLinksOf(*mesh, SlotBaseRef(*mesh, 0)));
    // The limit counts per edge of the linking polygon. Strips 4 to 7 get no link from the quad,
    // yet each still links to it, so border links need not come in pairs.
    for (int p = 0; p < 8; p++)
    {
        SCOPED_TRACE(p);
        const std::vector<NavLinkSeen> back = BorderLinksOf(*mesh, thin | p);
        ASSERT_EQ(1u, back.size());
        EXPECT_EQ(SlotBaseRef(*mesh, 0), back[0].target);
        EXPECT_EQ(4, back[0].side);
    }
}

// Running out of links is not an error: the insert succeeds and the edges that found no free link
// stay unlinked. Polygons are served from 0 upwards, so the later ones go without.
TEST(NavMeshLinking, ATileOutOfLinksKeepsThoseItMade)
{
    NavMeshPtr mesh = MakeNavMesh(3);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_one_link", &b));
    // Edges are walked from the last: polygon 0's edge 2 takes the one link.
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 1, 2, 0xFF, 0, 0 } }), StoredLinksOf(*mesh, b | 0));
    for (int p = 1; p < 4; p++)
        EXPECT_TRUE(StoredLinksOf(*mesh, b | p).empty());
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, "tile_2x2_cell10"));
    // The new neighbour has links of its own and connects to polygon 1, but the first tile has
    // none left for the way back, so the connection runs in one direction.
    EXPECT_TRUE(StoredLinksOf(*mesh, b | 1).empty());
    EXPECT_EQ((std::vector<NavLinkSeen>{ { b | 1, 0, 4, 0, 255 } }), BorderLinksOf(*mesh, SlotBaseRef(*mesh, 1) | 0));
    // This fails because the cell and layer are already taken, not for want of links: the same
    // tile loads in the empty mesh below.
    EXPECT_EQ(kNavFailure, InsertFixtureTile(*mesh, "tile_2x2_no_links"));
    NavMeshPtr bare = MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*bare, "tile_2x2_no_links", &b));
    for (int p = 0; p < 4; p++)
        EXPECT_TRUE(StoredLinksOf(*bare, b | p).empty());
    EXPECT_EQ(kNavSuccess, bare->detachTile(b, nullptr, nullptr));
}

TEST(NavMeshQueries, PolygonsInABoxArriveInBatchesOfThirtyTwo)
{
    for (const char* name : { "tile_10x7", "tile_10x7_tree" })
    {
        SCOPED_TRACE(name);
        NavMeshPtr mesh = MakeNavMesh(1);
        dtPolyRef b = 0;
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, name, &b));
        const float center[3] = { 5.0f, 0.0f, 3.5f };
        const float extents[3] = { 6.0f, 1.0f, 4.0f };
        BatchRecorder all;
        EXPECT_EQ(kNavSuccess, mesh->visitPolygons(center, extents, all));
        EXPECT_EQ((std::vector<int>{ 32, 32, 6 }), all.batches);
        // Sorting removes the arrival order from the comparison, so what counts is that polygons 0
        // to 69 are each reported once.
        std::vector<dtPolyRef> sorted = all.refsSeen;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 70; i++)
            EXPECT_EQ(b | dtPolyRef(i), sorted[i]);
        // A box around the quad x 3..4, z 2..3 alone, inside its rim.
        BatchRecorder one;
        const float inner[3] = { 3.5f, 0.0f, 2.5f };
        const float small[3] = { 0.25f, 0.5f, 0.25f };
        mesh->visitPolygonsInTile(mesh->tileSlot(0), inner, small, one);
        // Quads are one unit wide and numbered along x in rows of ten, so x 3 in row 2 is 2 * 10 +
        // 3 = 23.
        EXPECT_EQ((std::vector<dtPolyRef>{ b | 23 }), one.refsSeen);
        // Far away, and a box so large it spans billions of cells.
        BatchRecorder none;
        const float far[3] = { 100.0f, 0.0f, 100.0f };
        mesh->visitPolygons(far, small, none);
        EXPECT_TRUE(none.refsSeen.empty());
        BatchRecorder huge;
        // Bounds near 1e30 do not fit an int cell index, and stepping through the cells between
        // them would take practically forever. The query still has to finish and report the 70
        // polygons.
        const float everywhere[3] = { 1.0e30f, 1.0e30f, 1.0e30f };
        EXPECT_EQ(kNavSuccess, mesh->visitPolygons(center, everywhere, huge));
        EXPECT_EQ(70u, huge.refsSeen.size());
    }
}

TEST(NavMeshQueries, NearestPolygonInATileIsNearestInThreeDimensions)
{
    struct Case
    {
        float center[3];
        float extents[3];
        int polygon;  // -1: none
        float point[3];
    };
    // In the third row the box touches polygons 1 and 3. The nearest point of 1 is (4, 0, 1), one
    // unit away, and that of 3 is (4, 0, 2), about 1.41 away, so 1 wins. The last two centres lie
    // on an edge shared by two polygons, both at distance 0, and the lower index is reported
    // first.
    const Case cases[] = {
        { { 1.0f, 0.3f, 1.0f }, { 0.5f, 1.0f, 0.5f }, 0, { 1.0f, 0.0f, 1.0f } },
        { { 1.0f, 3.0f, 1.0f }, { 1.0f, 4.0f, 1.0f }, 0, { 1.0f, 0.0f, 1.0f } },
        { { 5.0f, 0.0f, 1.0f }, { 2.0f, 1.0f, 2.0f }, 1, { 4.0f, 0.0f, 1.0f } },
        // Ties keep the first reported.
        { { 3.0f, 0.0f, 2.0f }, { 0.5f, 0.5f, 0.5f }, 1, { 3.0f, 0.0f, 2.0f } },
        { { 2.0f, 0.0f, 3.0f }, { 0.5f, 0.5f, 0.5f }, 2, { 2.0f, 0.0f, 3.0f } },
    };
    for (const char* name : { "tile_2x2", "tile_2x2_tree", "tile_2x2_fan_heights" })
    {
        NavMeshPtr mesh = MakeNavMesh(1);
        dtPolyRef b = 0;
        ASSERT_EQ(kNavSuccess, InsertFixtureTile(*mesh, name, &b));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << name << " at " << c.center[0] << ", " << c.center[1] << ", " << c.center[2]);
            float point[3] = { -9.0f, -9.0f, -9.0f };
            EXPECT_EQ(b | dtPolyRef(c.polygon), mesh->findNearestPolyInTile(mesh->tileSlot(0), c.center, c.extents, point));
            EXPECT_FLOAT_EQ(c.point[0], point[0]);
            EXPECT_FLOAT_EQ(c.point[1], point[1]);
            EXPECT_FLOAT_EQ(c.point[2], point[2]);
        }
    }
    NavMeshPtr plain = MakeNavMesh(1);
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*plain, "tile_2x2"));
    const float far[3] = { 20.0f, 0.0f, 20.0f };
    const float ext[3] = { 1.0f, 1.0f, 1.0f };
    // When no polygon is found the ref is 0 and the output point keeps the value it had.
    float point[3] = { 7.0f, 7.0f, 7.0f };
    EXPECT_EQ(0u, plain->findNearestPolyInTile(plain->tileSlot(0), far, ext, point));
    EXPECT_EQ(7.0f, point[0]);
    // On y = 1 + x / 4 the nearest point of (1, 5, 1) lies along the plane's normal.
    NavMeshPtr slanted = MakeNavMesh(1);
    dtPolyRef b = 0;
    ASSERT_EQ(kNavSuccess, InsertFixtureTile(*slanted, "tile_2x2_slanted", &b));
    // The point is 3.75 above the surface. Dividing by 1 + 1/16 gives 3.5294, which moves x by a
    // quarter of that to 1.8824 and y down to 1.4706. The foot still lies within polygon 0, which
    // ends at x 2. Going straight down would give (1, 1.25, 1), which is farther away. Polygon 1
    // comes close at about 3.640 against 3.638, so this also checks that the distances are
    // compared in three dimensions.
    const float above[3] = { 1.0f, 5.0f, 1.0f };
    const float tall[3] = { 1.0f, 6.0f, 1.0f };
    EXPECT_EQ(b | 0, slanted->findNearestPolyInTile(slanted->tileSlot(0), above, tall, point));
    EXPECT_NEAR(1.8823529f, point[0], 1e-5f);
    EXPECT_NEAR(1.4705882f, point[1], 1e-5f);
    EXPECT_NEAR(1.0f, point[2], 1e-5f);
}
