// Loading a baked tile set of 16 x 16 tiles (8 x 8 quads each, fan details, every border open)
// into a new mesh, against the simplest code that does the same work: each record copied into
// memory of its own, its indices and coordinates checked, the tile placed in its slot and cell,
// its links chained free, its inner edges linked and its run-time link heads made; then one loop
// over every tile's border edges that scans the neighbouring tile's polygons for the facing
// edges that meet it (no border index, no candidate lists) and links them with their portals.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstring>
#include <unistd.h>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Navigation/CarvingManager.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/ObstacleAvoidance.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Benchmarks/DestroyGameObjects.h"
#include "Tests/Support/TerrainHeightsOnly.h"

namespace
{
    // With 16 tiles of 4 units on a side, the set covers 64 x 64 units. Each quad is 4 / 8 = 0.5
    // units wide and each tile has 64 polygons, 16384 over the whole set.
    const int kTilesPerSide = 16;
    const int kQuadsPerSide = 8;
    const float kTileSize = 4.0f;

    // Appends the object's raw bytes, padding included, so T has to be a plain struct or array
    // without pointers. The order of the Put calls is the layout of the block: a reader finds each
    // array by adding up the sizes of those before it, and moving one call moves all that follows.
    template<class T>
    void Put(std::vector<uint8_t>& out, const T& value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }

    // The wall callback for tiles whose inner edges are all open.
    bool NoWall(int, int) { return false; }

    // A tile of n x n square quads at a cell, fan details; the rim is open (border edges) or
    // walled, and wallEast (column, row) walls a quad off from its +x neighbour.
    std::vector<uint8_t> MakeQuadTile(int n, int cellX, int cellZ, float tileSize, bool openRim, bool (*wallEast)(int, int))
    {
        // A grid of n x n quads shares its corners: n = 8 gives 64 polygons and 81 vertices, n =
        // 64 gives 4096 and 4225. Indices are stored in 16 bits, and a neighbour value must also
        // leave the kNavBorderEdge bit clear, which bounds how large n may grow.
        const int polygons = n * n, vertices = (n + 1) * (n + 1);
        const float step = tileSize / n, x0 = cellX * tileSize, z0 = cellZ * tileSize;
        dtTileHeader h = {};
        h.magic = kNavTileMagic;
        h.version = kNavTileVersion;
        h.cellX = cellX;
        h.cellZ = cellZ;
        h.polygonCount = polygons;
        // The link capacity that follows has to cover each directed link. For n = 8 there are 2 *
        // 8 * 7 = 112 inner edges, linked from both sides, so 224 links; an open rim has 32 edges
        // with room for four links each, another 128, and the sum is 352. Walled inner edges leave
        // some of that room unused.
        h.vertexCount = vertices;
        // A link for every inner edge, four for every border edge.
        h.linkCapacity = 2 * 2 * n * (n - 1) + (openRim ? 4 * 4 * n : 0);
        // Each polygon has one sub mesh of two triangles that use the polygon's own corners. The
        // detail vertex count therefore stays at the zero the header was initialised with, and
        // that array takes no bytes in the block.
        h.detailMeshCount = polygons;
        h.detailTriangleCount = polygons * 2;
        h.offMeshBase = polygons;
        h.walkableHeight = 2.0f;
        h.walkableRadius = 0.5f;
        h.walkableClimb = 0.4f;
        // Just x and z are set. Both y bounds stay zero from the initialisation, which fits the
        // vertices, as they all lie at height 0.
        h.boundsMin[0] = x0;
        h.boundsMin[2] = z0;
        h.boundsMax[0] = x0 + tileSize;
        h.boundsMax[2] = z0 + tileSize;
        h.boundsQuantFactor = 10.0f;
        std::vector<uint8_t> out;
        Put(out, h);
        // Vertices go row by row, x growing with c and z with r, so the corner (c, r) has the
        // index r * (n + 1) + c. The polygon loop below relies on this order.
        for (int r = 0; r <= n; r++)
            for (int c = 0; c <= n; c++)
            {
                const float v[3] = { x0 + c * step, 0.0f, z0 + r * step };
                Put(out, v);
            }
        // The values of the four rim edges in the polygon's edge order: -x is side 4, +z is side
        // 2, +x is side 0 and -z is side 6. The side sits in the low bits beside the border flag.
        // With a closed rim they are 0, which means no neighbour at all.
        const uint16_t rim[4] = { uint16_t(openRim ? kNavBorderEdge | 4 : 0), uint16_t(openRim ? kNavBorderEdge | 2 : 0), uint16_t(openRim ? kNavBorderEdge | 0 : 0),
                                  uint16_t(openRim ? kNavBorderEdge | 6 : 0) };
        for (int r = 0; r < n; r++)
            for (int c = 0; c < n; c++)
            {
                dtPolygon p = {};
                p.firstLink = kNavNullLink;
                // The corners run (x0, z0), (x0, z1), (x1, z1), (x1, z0), and edge k goes from
                // corner k to the next. For n = 8, the quad at row 1, column 2 has at = 11 and the
                // corners 11, 20, 21, 12. The plain search further down repeats this order.
                const int at = r * (n + 1) + c;
                const uint16_t v[4] = { uint16_t(at), uint16_t(at + n + 1), uint16_t(at + n + 2), uint16_t(at + 1) };
                // Inner neighbours are stored as polygon index plus one, since 0 stands for a
                // wall. For n = 8, row 1, column 2 (polygon 10), the values are 10, 19, 12 and 3
                // for the polygons 9, 18, 11 and 2. Both quads at a wall ask wallEast about the
                // same column, c - 1 from the right and c from the left, so an edge is closed from
                // both sides or from neither.
                const uint16_t nb[4] = {
                    uint16_t(c > 0 ? (wallEast(c - 1, r) ? 0 : r * n + c) : rim[0]), uint16_t(r + 1 < n ? (r + 1) * n + c + 1 : rim[1]),
                    uint16_t(c + 1 < n ? (wallEast(c, r) ? 0 : r * n + c + 2) : rim[2]), uint16_t(r > 0 ? (r - 1) * n + c + 1 : rim[3]),
                };
                std::memcpy(p.vertices, v, sizeof(v));
                std::memcpy(p.neighbours, nb, sizeof(nb));
                p.flags = 1;
                p.vertexCount = 4;
                Put(out, p);
            }
        // Reserves the link array as zero bytes. The links hold nothing yet; whoever loads the
        // tile chains them as free and fills them, but the room must be here because the detail
        // arrays come after it.
        out.resize(out.size() + size_t(h.linkCapacity) * sizeof(dtPolyLink));
        for (int i = 0; i < polygons; i++)
        {
            // Polygon i owns the triangles 2 * i and 2 * i + 1, so polygon 3 uses 6 and 7. It
            // brings no vertices of its own.
            const dtDetailSubMesh d = { 0, uint32_t(2 * i), 0, 2 };
            Put(out, d);
        }
        for (int i = 0; i < polygons; i++)
        {
            // A fan round corner 0 that splits the quad along the diagonal from (x0, z0) to (x1,
            // z1). The indices 0 to 3 name corners of the polygon, not vertices of the tile.
            const dtDetailTriangle a = { { 0, 1, 2 }, 0 }, b = { { 0, 2, 3 }, 0 };
            Put(out, a);
            Put(out, b);
        }
        return out;
    }

    // Builds the set on the first call and hands out the same bytes afterwards, so both loading
    // benchmarks read identical input. A block that is not empty is the sign that it was built.
    const std::vector<uint8_t>& TileSetBlock()
    {
        static std::vector<uint8_t> block;
        if (!block.empty())
            return block;
        // Three 32-bit words, then the grid parameters. The plain loader depends on these offsets:
        // it reads the tile count at byte 8 and the parameters at byte 12.
        const uint32_t header[3] = { kNavTileSetMagic, kNavTileSetVersion, uint32_t(kTilesPerSide * kTilesPerSide) };
        Put(block, header);
        const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, kTileSize, kTileSize, kTilesPerSide * kTilesPerSide, kQuadsPerSide * kQuadsPerSide };
        Put(block, params);
        // This mesh never receives a tile. It is initialised with the set's own parameters just to
        // encode the tile references, and is destroyed when the block is complete.
        dtNavMesh* layout = dtCreateNavMesh();
        layout->initialize(params, kTilesPerSide * kTilesPerSide);
        for (int z = 0; z < kTilesPerSide; z++)
            for (int x = 0; x < kTilesPerSide; x++)
            {
                const std::vector<uint8_t> tile = MakeQuadTile(kQuadsPerSide, x, z, kTileSize, true, NoWall);
                // Each tile is preceded by 8 bytes: its reference, made with generation 1, its
                // slot and polygon 0, and its size in bytes. The tile at x = 3, z = 2 gets slot 2
                // * 16 + 3 = 35. The size lets a reader step to the next record.
                const uint32_t record[2] = { layout->encodeRef(1, uint32_t(z * kTilesPerSide + x), 0), uint32_t(tile.size()) };
                Put(block, record);
                block.insert(block.end(), tile.begin(), tile.end());
            }
        dtDestroyNavMesh(layout);
        return block;
    }
}

// Times creating a mesh, loading the whole set through loadTileSet and destroying the mesh. The
// block is fetched before the loop, so building it is not part of the figure. The plain
// counterpart creates and destroys its mesh inside the loop as well, which keeps the two
// comparable.
static void LoadTileSet_Navigation(benchmark::State& state)
{
    const std::vector<uint8_t>& block = TileSetBlock();
    for (auto _ : state)
    {
        dtNavMesh* mesh = dtCreateNavMesh();
        // The tile count is checked besides the status, so a load that placed fewer than 256 tiles
        // is reported instead of being timed as a faster one.
        if (loadTileSet(mesh, block.data(), block.size()) != kNavSuccess || mesh->tileCount != kTilesPerSide * kTilesPerSide)
        {
            // SkipWithError does not leave the loop by itself, hence the break, and the mesh is
            // destroyed here because the call at the end of the body is not reached.
            state.SkipWithError("the set did not load");
            dtDestroyNavMesh(mesh);
            break;
        }
        benchmark::DoNotOptimize(mesh->tileCount);
        dtDestroyNavMesh(mesh);
    }
}

namespace
{
    // Checks one tile's content and stops at the first value out of range. It reads through the
    // tile's pointers, so these and the header must be set before the call. Each index is compared
    // with its count before it is used to read another array.
    bool PlainTileValid(const dtMeshTile& t)
    {
        const dtTileHeader& h = *t.header;
        for (int i = 0; i < h.vertexCount * 3; i++)
            if (!std::isfinite(t.vertices[i]))
                return false;
        for (int i = 0; i < h.polygonCount; i++)
        {
            const dtPolygon& p = t.polygons[i];
            // The sub mesh count is tested here because detailMeshes[i] is read further down with
            // the polygon's index.
            if (p.vertexCount < 3 || p.vertexCount > kNavMaxPolygonVertices || i >= h.detailMeshCount)
                return false;
            // Neighbour values are one-based, so the polygon count itself is still valid: in a
            // tile of 64 polygons the value 64 names polygon 63. Border edges are exempt, since
            // their low bits hold a side and not a polygon.
            for (int j = 0; j < p.vertexCount; j++)
                if (p.vertices[j] >= h.vertexCount || (p.neighbours[j] != 0 && (p.neighbours[j] & kNavBorderEdge) == 0 && p.neighbours[j] > h.polygonCount))
                    return false;
            const dtDetailSubMesh& d = t.detailMeshes[i];
            // The sum is formed in 64 bits, so a first triangle near the 32-bit limit cannot wrap
            // round to a small number and pass.
            if (int64_t(d.firstTriangle) + d.triangleCount > h.detailTriangleCount)
                return false;
            // A triangle's index below the polygon's vertex count names one of its corners; the
            // values from there on name detail vertices. For these quads the limit is 4 + 0, so 0
            // to 3 pass.
            for (int k = 0; k < d.triangleCount; k++)
                for (int m = 0; m < 3; m++)
                    if (t.detailTriangles[d.firstTriangle + k].vertices[m] >= p.vertexCount + h.detailVertexCount)
                        return false;
        }
        return true;
    }

    // Takes the first link off the tile's free chain, fills it and puts it at the front of the
    // polygon's list, in constant time. The polygon's links therefore stand in the reverse order
    // of the calls. With no free link left it returns without adding one.
    void PlainAddLink(dtMeshTile& tile, dtPolygon& poly, dtPolyRef target, int edge, int side, uint8_t portalMin, uint8_t portalMax)
    {
        const uint32_t index = tile.freeLinkHead;
        if (index == kNavNullLink)
            return;
        // The free chain has to move on before the link is filled, because the same next field
        // then serves the polygon's list.
        tile.freeLinkHead = tile.links[index].next;
        dtPolyLink& link = tile.links[index];
        link.target = target;
        link.edge = uint8_t(edge);
        link.side = uint8_t(side);
        link.portalMin = portalMin;
        link.portalMax = portalMax;
        link.next = poly.firstLink;
        poly.firstLink = index;
    }

    // Maps a fraction along an edge to a byte. Values outside 0 to 1 are clamped first, and the
    // conversion cuts off the rest: 0.5 gives 127 and 1.0 gives 255. The cut must match the
    // engine's, or the comparison of the links fails.
    uint8_t PlainPortal(float t) { return uint8_t(std::min(std::max(t, 0.0f), 1.0f) * 255.0f); }

    // The border edges of every tile linked to the facing edges of the neighbour on that side.
    void PlainLinkBorders(dtNavMesh& mesh)
    {
        // The cell step for each of the eight sides, beginning at +x. Even sides are the straight
        // neighbours and odd ones the diagonals. Side 2 is (0, 1), the next cell along z.
        static const int kDX[8] = { 1, 1, 0, -1, -1, -1, 0, 1 }, kDZ[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };
        for (int s = 0; s < mesh.slotCount; s++)
        {
            dtMeshTile& tile = *mesh.tileSlot(s);
            if (tile.header == nullptr)
                continue;
            for (int i = 0; i < tile.header->polygonCount; i++)
            {
                dtPolygon& poly = tile.polygons[i];
                for (int j = 0; j < poly.vertexCount; j++)
                {
                    if ((poly.neighbours[j] & kNavBorderEdge) == 0)
                        continue;
                    // The low byte of a border value is the side the edge faces, which picks the
                    // neighbouring cell. Cells beyond the rim of the set have no tile, so the
                    // outermost edges stay without links.
                    const int side = poly.neighbours[j] & 0xFF;
                    dtMeshTile* other = mesh.tileAtCell(tile.header->cellX + kDX[side], tile.header->cellZ + kDZ[side], tile.header->layer);
                    if (other == nullptr || (side != 0 && side != 2 && side != 4 && side != 6))
                        continue;
                    // Along z for the x sides, along x for the z sides.
                    const int along = side == 0 || side == 4 ? 2 : 0, across = 2 - along;
                    // The two ends of edge j; the remainder closes the last edge back to corner 0.
                    const float* va = &tile.vertices[poly.vertices[j] * 3];
                    const float* vb = &tile.vertices[poly.vertices[(j + 1) % poly.vertexCount] * 3];
                    // The facing edge carries the opposite side, four steps on and wrapped at
                    // eight: side 0 meets 4, and side 6 meets (6 + 4) & 7 = 2.
                    const uint16_t facing = uint16_t(kNavBorderEdge | ((side + 4) & 7));
                    int matches = 0;
                    // At most four links per border edge, the same number that MakeQuadTile
                    // reserves room for.
                    for (int k = 0; k < other->header->polygonCount && matches < 4; k++)
                    {
                        const dtPolygon& candidate = other->polygons[k];
                        for (int m = 0; m < candidate.vertexCount; m++)
                        {
                            if (candidate.neighbours[m] != facing)
                                continue;
                            const float* wa = &other->vertices[candidate.vertices[m] * 3];
                            const float* wb = &other->vertices[candidate.vertices[(m + 1) % candidate.vertexCount] * 3];
                            // Both edges must lie on the same border line, to within 0.01 units
                            // measured across it.
                            if (std::fabs(wa[across] - va[across]) > 0.01f)
                                continue;
                            // The stretch both edges share along the border. Edges that merely
                            // touch are refused: 0.5 to 1.0 against 1.0 to 1.5 gives lo = hi =
                            // 1.0, and a stretch of at least about 0.02 is needed. So each quad
                            // edge finds exactly one partner here. The heights of the edges' first
                            // corners may differ by up to twice the climb, 0.8 units for these
                            // tiles.
                            const float lo = std::max(std::min(va[along], vb[along]), std::min(wa[along], wb[along]));
                            const float hi = std::min(std::max(va[along], vb[along]), std::max(wa[along], wb[along]));
                            if (lo + 0.01f > hi - 0.01f || std::fabs(wa[1] - va[1]) > 2.0f * other->header->walkableClimb)
                                continue;
                            // The shared stretch as fractions from va to vb. An edge that runs
                            // against its axis gives them in the wrong order: edge 2 goes from z1
                            // down to z0, so tmin comes out as 1 and tmax as 0, and the two are
                            // swapped. The division is sound because the overlap test has already
                            // ruled out an edge of no length.
                            float tmin = (lo - va[along]) / (vb[along] - va[along]), tmax = (hi - va[along]) / (vb[along] - va[along]);
                            if (tmin > tmax)
                                std::swap(tmin, tmax);
                            // The polygon index goes into the low bits of the tile's base
                            // reference. One link per candidate polygon is enough, so the search
                            // goes on with the next polygon after the first edge that fits.
                            PlainAddLink(tile, poly, mesh.tileBaseRef(other) | dtPolyRef(k), j, side, PlainPortal(tmin), PlainPortal(tmax));
                            matches++;
                            break;
                        }
                    }
                }
            }
        }
    }

    // Every polygon's links as (polygon, target, edge, side, portal), sorted: the lists hold the
    // same links, in an order that follows the order of insertion.
    std::vector<std::pair<uint64_t, uint64_t>> LinksOf(const dtNavMesh& mesh)
    {
        // Empty slots add nothing, because the loop condition tests the header before the polygon
        // count is read.
        std::vector<std::pair<uint64_t, uint64_t>> out;
        for (int s = 0; s < mesh.slotCount; s++)
        {
            const dtMeshTile* tile = mesh.tileSlot(s);
            for (int i = 0; tile->header != nullptr && i < tile->header->polygonCount; i++)
                for (uint32_t l = tile->polygons[i].firstLink; l != kNavNullLink; l = tile->links[l].next)
                {
                    // The first number holds slot and polygon, the second target, edge, side and
                    // both portal ends, from the high bits down. The index of the link in the
                    // tile's store is left out on purpose of the key: two meshes may use different
                    // links for the same connection and must still compare equal.
                    const dtPolyLink& link = tile->links[l];
                    out.push_back({ (uint64_t(s) << 32) | uint64_t(i),
                                    (uint64_t(link.target) << 32) | (uint64_t(link.edge) << 24) | (uint64_t(link.side) << 16) | (uint64_t(link.portalMin) << 8) | link.portalMax });
                }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
}

// Loads the set by hand, step by step, in the memory layout the engine's mesh uses. Before the
// timed loop the engine loads the same block once and its sorted links are kept; the first pass
// compares its own links with them. A wrong link or a tile that fails the checks ends the
// benchmark with an error instead of a figure.
static void LoadTileSet_PlainInsert(benchmark::State& state)
{
    const std::vector<uint8_t>& block = TileSetBlock();
    dtTileGridParams params;
    // Skips the three header words, 12 bytes, to reach the grid parameters.
    std::memcpy(&params, block.data() + 12, sizeof(params));
    std::vector<std::pair<uint64_t, uint64_t>> expected;
    {
        dtNavMesh* engine = dtCreateNavMesh();
        loadTileSet(engine, block.data(), block.size());
        expected = LinksOf(*engine);
        dtDestroyNavMesh(engine);
    }
    // Becomes true after the first pass, so later passes skip the sorting and comparing.
    bool compared = false;
    for (auto _ : state)
    {
        int32_t count;
        std::memcpy(&count, block.data() + 8, 4);
        dtNavMesh* mesh = dtCreateNavMesh();
        mesh->initialize(params, count);
        // The tiles go straight into the slots their references name and are not taken from the
        // free list, so the list is emptied by hand.
        mesh->freeList = nullptr;
        size_t offset = kNavTileSetHeaderSize;
        // Gathers the result over all tiles and is looked at once, after the border links are
        // made. After the first failed tile the remaining ones are no longer checked.
        bool valid = true;
        for (int i = 0; i < count; i++)
        {
            uint32_t record[2];
            std::memcpy(record, block.data() + offset, sizeof(record));
            // Every tile gets a block of its own, as long as its record says. This loop does not
            // free it: the tile is marked with kTileOwnsData below and goes away with the mesh.
            uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemNavigation, record[1]));
            std::memcpy(copy, block.data() + offset + 8, record[1]);
            offset += 8 + record[1];
            // The slot comes from the stored reference and not from the loop counter, and so does
            // the generation below. References made when the set was written thus name the same
            // tiles after loading.
            dtMeshTile& tile = *mesh->tileSlot(int(mesh->refSlot(record[0])));
            dtTileHeader* h = reinterpret_cast<dtTileHeader*>(copy);
            // From here p walks over the arrays in the order MakeQuadTile wrote them: vertices,
            // polygons, links, sub meshes, detail vertices, detail triangles. Each step adds the
            // size of the array before, with 12 bytes for a vertex of three floats. An array with
            // a count of 0 adds nothing, so here the detail triangles begin where the detail
            // vertices would.
            uint8_t* p = copy + sizeof(dtTileHeader);
            tile.header = h;
            tile.vertices = reinterpret_cast<float*>(p);
            tile.polygons = reinterpret_cast<dtPolygon*>(p += size_t(h->vertexCount) * 12);
            tile.links = reinterpret_cast<dtPolyLink*>(p += size_t(h->polygonCount) * sizeof(dtPolygon));
            tile.detailMeshes = reinterpret_cast<dtDetailSubMesh*>(p += size_t(h->linkCapacity) * sizeof(dtPolyLink));
            tile.detailVertices = reinterpret_cast<float*>(p += size_t(h->detailMeshCount) * sizeof(dtDetailSubMesh));
            tile.detailTriangles = reinterpret_cast<dtDetailTriangle*>(p += size_t(h->detailVertexCount) * 12);
            tile.boundsNodes = nullptr;
            tile.offMeshRecords = reinterpret_cast<dtOffMeshRecord*>(p + size_t(h->detailTriangleCount) * sizeof(dtDetailTriangle));
            tile.data = copy;
            tile.dataSize = int(record[1]);
            tile.flags = kTileOwnsData;
            tile.generation = mesh->refGeneration(record[0]);
            valid = valid && PlainTileValid(tile);
            // The bucket must be the one tileAtCell searches for the same cell, or
            // PlainLinkBorders would not find the neighbour. The mask keeps the result inside the
            // table. Tiles that share a bucket are chained through next, the newest first.
            const uint32_t bucket = (uint32_t(h->cellX) * 0x8DA6B343u + uint32_t(h->cellZ) * 0xD8163841u) & uint32_t(mesh->lookupMask);
            tile.next = mesh->lookup[bucket];
            mesh->lookup[bucket] = &tile;
            // Chains all links as free, 0 to 1 to 2 and so on, and ends the chain at the last one.
            // With a capacity of 0 the head below is the null link. This must come before the
            // first PlainAddLink, which takes its links from this chain.
            for (int l = 0; l < h->linkCapacity; l++)
                tile.links[l].next = l + 1 < h->linkCapacity ? uint32_t(l + 1) : uint32_t(kNavNullLink);
            tile.freeLinkHead = h->linkCapacity > 0 ? 0u : uint32_t(kNavNullLink);
            const dtPolyRef base = mesh->tileBaseRef(&tile);
            for (int k = 0; k < h->polygonCount; k++)
            {
                dtPolygon& poly = tile.polygons[k];
                poly.firstLink = kNavNullLink;
                // The edges are taken from last to first because each new link goes to the front
                // of the list; the list then reads in rising edge order. The stored neighbour is
                // one-based, hence the - 1.
                for (int j = poly.vertexCount - 1; j >= 0; j--)
                    if (poly.neighbours[j] != 0 && (poly.neighbours[j] & kNavBorderEdge) == 0)
                        PlainAddLink(tile, poly, base | dtPolyRef(poly.neighbours[j] - 1), j, kNavInternalSide, 0, 0);
            }
            // Gives the tile as many run-time link heads as it has polygons.
            mesh->resetLinkStore(mesh->slotIndex(&tile), h->polygonCount);
            mesh->tileCount++;
        }
        // Runs after all tiles are in place, because it looks up the neighbours on all four sides.
        // Each edge is linked from its own tile, so one pass over the set makes both directions.
        PlainLinkBorders(*mesh);
        if (!compared)
        {
            // The same links as the engine's, once, outside the figure that counts.
            state.PauseTiming();
            compared = true;
            // The comparison covers inner and border links alike, portals included. It is skipped
            // when a tile has already failed its checks.
            valid = valid && LinksOf(*mesh) == expected;
            state.ResumeTiming();
        }
        if (!valid)
        {
            state.SkipWithError("a tile did not pass the checks or its links differ from the engine's");
            dtDestroyNavMesh(mesh);
            break;
        }
        benchmark::DoNotOptimize(mesh->tileCount);
        dtDestroyNavMesh(mesh);
    }
}

BENCHMARK(LoadTileSet_Navigation)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadTileSet_PlainInsert)->Unit(benchmark::kMicrosecond);

// 1000 sliced searches (begin, continue, finish) between fixed pseudo-random polygons of a
// 64 x 64-quad tile with walls, against a plain A* over the same polygons held in arrays (corners,
// four neighbours each, a binary heap of indices; no tiles, refs, links or node pool) with the
// same costs to the same goal: a node enters at the point of its portal nearest its parent's
// point (kept from 0.05 to 0.95 along it), steps cost their length times the area cost, the goal
// polygon adds the way to the goal, and the heuristic is 0.999 times the distance from the goal
// to the nearest point of the polygon with its height from the polygon's triangles; a closed node
// that is reached more cheaply is opened again, and the path is written from its start.
namespace
{
    // The grid tiles are kGrid units wide with kGrid quads on a side, so a quad is exactly one
    // unit and the quad in column c spans x from c to c + 1. Centre and the height samples count
    // on that.
    const int kGrid = 64;
    const int kSearches = 1000;

    // A wall across every eighth column, open every sixteenth row.
    bool WallEast(int column, int row) { return column % 8 == 7 && row % 16 != 3; }

    // The start and goal polygons of all searches. The seed is fixed, so each call returns the
    // same list and both searches get the same work.
    std::vector<std::pair<int, int>> SearchPairs()
    {
        std::vector<std::pair<int, int>> pairs;
        uint32_t state = 12345;
        for (int i = 0; i < kSearches; i++)
        {
            // The low eight bits are dropped before the remainder, because the lowest bits of such
            // a generator repeat after a short cycle. Each pair uses two steps, start first.
            state = state * 1664525u + 1013904223u;
            const int from = int((state >> 8) % (kGrid * kGrid));
            state = state * 1664525u + 1013904223u;
            pairs.push_back({ from, int((state >> 8) % (kGrid * kGrid)) });
        }
        return pairs;
    }

    // Polygons are numbered row by row, so polygon 130 is column 2, row 2, and its centre is (2.5,
    // 0, 2.5).
    void Centre(int polygon, float* out)
    {
        navSet(out, float(polygon % kGrid) + 0.5f, 0.0f, float(polygon / kGrid) + 0.5f);
    }
}

namespace
{
    // Every pair searched; the sum of the path lengths.
    int SearchAll(dtNavMeshQuery& query, dtPolyRef base, const dtQueryFilter& filter, const std::vector<std::pair<int, int>>& pairs, std::vector<dtPolyRef>& path)
    {
        // The path buffer is reused by all searches, and its size caps the length of each path.
        // Adding the polygon index to the tile's base reference gives the polygon's reference.
        int total = 0;
        for (const auto& pair : pairs)
        {
            float from[3], to[3];
            Centre(pair.first, from);
            Centre(pair.second, to);
            int count = 0;
            // A search that is already settled by beginPathSearch goes straight on to the finish.
            // The others get one slice with a budget of 64 * 64 * 4 = 16384 steps.
            // finishPathSearch is called in both cases and sets the count that is added up.
            if (NavStatusInProgress(query.beginPathSearch(base | dtPolyRef(pair.first), base | dtPolyRef(pair.second), from, to, &filter)))
                query.continuePathSearch(kGrid * kGrid * 4, nullptr);
            query.finishPathSearch(path.data(), &count, int(path.size()));
            total += count;
        }
        return total;
    }

    // The engine's sum of path lengths over the pairs, for the plain search to match.
    int EngineSearchTotal()
    {
        // The walls stand east of the columns 7, 15 and so on up to 55, with gaps in the rows 3,
        // 19, 35 and 51, so a path between two strips has to make for a gap. The tile's rim is
        // closed, and the outer edges need no links.
        std::vector<uint8_t> tile = MakeQuadTile(kGrid, 0, 0, float(kGrid), false, WallEast);
        dtNavMesh* mesh = dtCreateNavMesh();
        const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, float(kGrid), float(kGrid), 1, kGrid * kGrid };
        dtPolyRef base = 0;
        // Stays -1 when the grid does not load. No sum of path lengths is negative, so the
        // caller's comparison then fails and reports it.
        int total = -1;
        // Inserted without kTileOwnsData, so the bytes still belong to the vector, which has to
        // outlive the tile's stay in the mesh.
        if (mesh->initialize(params, 1) == kNavSuccess && mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base) == kNavSuccess)
        {
            // Room for one node per polygon, which is what a search over this single tile can need
            // at most.
            dtNavMeshQuery* query = dtCreateNavMeshQuery(mesh, kGrid * kGrid);
            std::vector<dtPolyRef> path(kGrid * kGrid);
            total = SearchAll(*query, base, dtQueryFilter(), SearchPairs(), path);
            // Taken down in the reverse order of the set-up: the query that works on the mesh,
            // then the tile, then the mesh.
            dtDestroyNavMeshQuery(query);
            mesh->detachTile(base, nullptr, nullptr);
        }
        dtDestroyNavMesh(mesh);
        return total;
    }
}

// One iteration is all 1000 searches. The mesh, the query, the pairs and the path buffer are made
// once before the loop, so the figure holds searching alone.
static void PathSearch_NavMeshQuery(benchmark::State& state)
{
    std::vector<uint8_t> tile = MakeQuadTile(kGrid, 0, 0, float(kGrid), false, WallEast);
    dtNavMesh* mesh = dtCreateNavMesh();
    const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, float(kGrid), float(kGrid), 1, kGrid * kGrid };
    dtPolyRef base = 0;
    if (mesh->initialize(params, 1) != kNavSuccess || mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base) != kNavSuccess)
    {
        state.SkipWithError("the grid did not load");
        dtDestroyNavMesh(mesh);
        return;
    }
    dtNavMeshQuery* query = dtCreateNavMeshQuery(mesh, kGrid * kGrid);
    const dtQueryFilter filter;
    const std::vector<std::pair<int, int>> pairs = SearchPairs();
    std::vector<dtPolyRef> path(kGrid * kGrid);
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchAll(*query, base, filter, pairs, path));
    dtDestroyNavMeshQuery(query);
    mesh->detachTile(base, nullptr, nullptr);
    dtDestroyNavMesh(mesh);
}

// Prepares the grid as flat arrays, checks the sum of its path lengths against the engine's and
// then times the same 1000 searches. The arrays, the pairs and that check stay outside the timed
// loop. The order of neighbours and corners copies the tile's edge order, so that neighbours are
// tried in the same sequence as edges.
static void PathSearch_PlainAStar(benchmark::State& state)
{
    const int n = kGrid * kGrid;
    // Four entries per polygon in edge order: -x, +z, +x, -z. Here they are plain zero-based
    // indices, and -1 marks a wall or the rim. Polygon 65, at column 1, row 1, has the neighbours
    // 64, 129, 66 and 1.
    std::vector<int> neighbours(size_t(n) * 4, -1);
    for (int r = 0; r < kGrid; r++)
        for (int c = 0; c < kGrid; c++)
        {
            int* out = &neighbours[size_t(r * kGrid + c) * 4];
            if (c > 0 && !WallEast(c - 1, r))
                out[0] = r * kGrid + c - 1;
            if (r + 1 < kGrid)
                out[1] = (r + 1) * kGrid + c;
            if (c + 1 < kGrid && !WallEast(c, r))
                out[2] = r * kGrid + c + 1;
            if (r > 0)
                out[3] = (r - 1) * kGrid + c;
        }
    // The quads' corners as the tile holds them: (x0, z0), (x0, z1), (x1, z1), (x1, z0); edge k
    // runs from corner k to corner k + 1.
    std::vector<float> corners(size_t(n) * 12);
    // Twelve floats per quad, three for each of the four corners.
    for (int q = 0; q < n; q++)
    {
        const float x0 = float(q % kGrid), z0 = float(q / kGrid);
        const float c[12] = { x0, 0.0f, z0, x0, 0.0f, z0 + 1.0f, x0 + 1.0f, 0.0f, z0 + 1.0f, x0 + 1.0f, 0.0f, z0 };
        std::memcpy(&corners[size_t(q) * 12], c, sizeof(c));
    }
    const dtQueryFilter filter;
    const float areaCost = filter.areaCost[0];
    // The nearest point of polygon q to p on x and z (p itself inside, else the nearest point of
    // the nearest edge), its height from the first of the polygon's fan triangles under it.
    auto nearest = [&](int q, const float* p, float* out) {
        const float* c = &corners[size_t(q) * 12];
        bool inside = false;
        float best = FLT_MAX;
        out[0] = p[0];
        out[2] = p[2];
        // Walks the edges from corner j to corner i, starting with the one from corner 3 to corner
        // 0. Each pass does two things: it counts crossings for the inside test and keeps the
        // nearest point on any edge so far.
        for (int i = 0, j = 3; i < 4; j = i++)
        {
            const float* a = c + j * 3;
            const float* b = c + i * 3;
            // An edge counts when its ends lie on different sides of the point's z and it crosses
            // that line at a larger x; an odd number of crossings means inside. The first half of
            // the test also guards the division, since an edge with equal z at both ends does not
            // get that far.
            if ((b[2] > p[2]) != (a[2] > p[2]) && p[0] < (a[0] - b[0]) * (p[2] - b[2]) / (a[2] - b[2]) + b[0])
                inside = !inside;
            const float dx = b[0] - a[0], dz = b[2] - a[2];
            // The point projected on the edge, held between its ends. For the unit quad at the
            // origin and p at x = 2, z = 0.5, the edge from (1, 1) to (1, 0) gives t = 0.5 and the
            // point (1, 0.5), at a squared distance of 1.
            const float t = std::min(std::max((dx * (p[0] - a[0]) + dz * (p[2] - a[2])) / (dx * dx + dz * dz), 0.0f), 1.0f);
            const float ex = a[0] + t * dx - p[0], ez = a[2] + t * dz - p[2];
            if (ex * ex + ez * ez < best)
            {
                best = ex * ex + ez * ez;
                out[0] = a[0] + t * dx;
                out[2] = a[2] + t * dz;
            }
        }
        // The loop has moved out to the nearest edge, so a point inside has to be put back.
        if (inside)
        {
            out[0] = p[0];
            out[2] = p[2];
        }
        // The point's own height stays as the answer if neither triangle below accepts the point.
        out[1] = p[1];
        // Tries the fan triangles (0, 1, 2) and (0, 2, 3), the same two the tile stores as its
        // detail.
        for (int k = 1; k + 1 < 4; k++)
        {
            const float* a = c;
            const float* b = c + k * 3;
            const float* d = c + (k + 1) * 3;
            const float e0x = d[0] - a[0], e0z = d[2] - a[2], e1x = b[0] - a[0], e1z = b[2] - a[2], px = out[0] - a[0], pz = out[2] - a[2];
            const float d00 = e0x * e0x + e0z * e0z, d01 = e0x * e1x + e0z * e1z, d02 = e0x * px + e0z * pz;
            const float d11 = e1x * e1x + e1z * e1z, d12 = e1x * px + e1z * pz;
            // u and v are the weights of d and b, and corner a has the rest. The divisor is zero
            // just for a triangle without area, which these unit quads do not contain.
            const float inverse = 1.0f / (d00 * d11 - d01 * d01);
            const float u = (d11 * d02 - d01 * d12) * inverse, v = (d00 * d12 - d01 * d02) * inverse;
            // The small tolerance accepts points on an edge or on the diagonal despite rounding. A
            // point on the diagonal fits both triangles, and the first one answers.
            if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.0f + 1e-4f)
            {
                out[1] = a[1] + (d[1] - a[1]) * u + (b[1] - a[1]) * v;
                break;
            }
        }
    };
    // Indexed by polygon, allocated once and shared by all searches. cost is the way from the
    // start, total adds the heuristic, and position is the point at which the search entered the
    // polygon.
    std::vector<float> cost(n), total(n), heuristic(n), position(size_t(n) * 3);
    // heap holds polygon indices with the smallest total at the root. where is the reverse, the
    // place of a polygon in the heap; each move in the heap must update it, or a cheaper way would
    // lift the wrong entry.
    std::vector<int> parent(n), heap, where(n);
    // 0 is not reached yet, 1 is waiting in the heap, 2 is closed.
    std::vector<uint8_t> stateOf(n);
    const std::vector<std::pair<int, int>> pairs = SearchPairs();
    std::vector<int> path(n);
    // Lifts the entry at i while its total is below its parent's. The node is held aside, larger
    // parents move down into the gap, and it is written once at the end. Equal totals do not swap.
    auto up = [&](int i) {
        const int node = heap[i];
        while (i > 0 && total[node] < total[heap[(i - 1) / 2]])
        {
            heap[i] = heap[(i - 1) / 2];
            where[heap[i]] = i;
            i = (i - 1) / 2;
        }
        heap[i] = node;
        where[node] = i;
    };
    // Runs all pairs and returns the sum of their path lengths, the number that is compared with
    // EngineSearchTotal.
    auto searchAll = [&]() {
        int written = 0;
        for (const auto& pair : pairs)
        {
            // Setting every state back to 0 makes the new search fill in the entry point and
            // heuristic of each polygon again when it first reaches it.
            std::fill(stateOf.begin(), stateOf.end(), 0);
            heap.clear();
            float goal[3], start[3], point[3];
            Centre(pair.second, goal);
            Centre(pair.first, start);
            nearest(pair.first, goal, point);
            navCopy(&position[size_t(pair.first) * 3], start);
            cost[pair.first] = 0.0f;
            total[pair.first] = 0.999f * std::sqrt(navDistanceSqr(goal, point));
            parent[pair.first] = -1;
            stateOf[pair.first] = 1;
            // With a single entry, up moves nothing, but it records the start's place in where.
            heap.push_back(pair.first);
            up(0);
            // The polygon with the lowest heuristic so far. If the heap runs empty before the goal
            // is taken out, the path leads to this one instead.
            int best = pair.first;
            float bestHeuristic = total[pair.first];
            while (!heap.empty())
            {
                // Takes out the root, the polygon with the lowest total, and remembers the heap's
                // last entry to fill its place. If the root was the last entry, the heap is now
                // empty and there is nothing to sift.
                const int node = heap[0];
                const int last = heap.back();
                heap.pop_back();
                if (!heap.empty())
                {
                    // Sift the last element down from the root.
                    int i = 0;
                    for (;;)
                    {
                        // Compares the two children at 2 * i + 1 and 2 * i + 2 and goes on with
                        // the smaller; the second may not exist. The gap sinks until neither child
                        // is below the moved entry.
                        int child = 2 * i + 1;
                        if (child >= int(heap.size()))
                            break;
                        if (child + 1 < int(heap.size()) && total[heap[child + 1]] < total[heap[child]])
                            child++;
                        if (total[heap[child]] >= total[last])
                            break;
                        heap[i] = heap[child];
                        where[heap[i]] = i;
                        i = child;
                    }
                    heap[i] = last;
                    where[last] = i;
                }
                stateOf[node] = 2;
                // The search ends when the goal is taken out of the heap and not when it is first
                // seen, since a cheaper way to it may still turn up while it waits.
                if (node == pair.second)
                {
                    best = node;
                    break;
                }
                const float* at = &position[size_t(node) * 3];
                for (int k = 0; k < 4; k++)
                {
                    const int m = neighbours[size_t(node) * 4 + k];
                    // Leaves out walls, and the polygon this one was entered from, since stepping
                    // straight back gains nothing.
                    if (m < 0 || m == parent[node])
                        continue;
                    float* next = &position[size_t(m) * 3];
                    // The entry point is fixed the first time a polygon is reached. A later,
                    // cheaper way in through another edge still measures its step to this point,
                    // which saves the projection and the call to nearest.
                    if (stateOf[m] == 0)
                    {
                        const float* left = &corners[size_t(node) * 12 + size_t(k) * 3];
                        const float* right = &corners[size_t(node) * 12 + size_t((k + 1) & 3) * 3];
                        float span[3], toAt[3];
                        navSub(span, right, left);
                        navSub(toAt, at, left);
                        // The parent's point projected on the shared edge and kept off its ends.
                        // From the centre (0.5, 0.5) over the +x edge, t is 0.5 and the point is
                        // (1, 0.5). A point level with a corner would give 0 or 1 and is moved to
                        // 0.05 or 0.95.
                        const float t = std::min(std::max(navDot(toAt, span) / navDot(span, span), 0.05f), 0.95f);
                        for (int a = 0; a < 3; a++)
                            next[a] = left[a] + span[a] * t;
                        nearest(m, goal, point);
                        heuristic[m] = 0.999f * std::sqrt(navDistanceSqr(goal, point));
                    }
                    float g = cost[node] + std::sqrt(navDistanceSqr(at, next)) * areaCost;
                    float h = heuristic[m];
                    // For the goal the way from its entry point to the goal point is added to the
                    // cost, and the heuristic drops to 0. Its total is then the full length of the
                    // path and can be compared fairly with the estimates of the others.
                    if (m == pair.second)
                    {
                        g += std::sqrt(navDistanceSqr(goal, next)) * areaCost;
                        h = 0.0f;
                    }
                    if (h < bestHeuristic)
                    {
                        bestHeuristic = h;
                        best = m;
                    }
                    const float f = g + h;
                    // A polygon that was reached before is changed just for a strictly lower
                    // total; an equal one keeps its parent.
                    if (stateOf[m] != 0 && !(f < total[m]))
                        continue;
                    cost[m] = g;
                    total[m] = f;
                    parent[m] = node;
                    // Already in the heap: its total went down, so moving it up is enough.
                    // Otherwise it is new or was closed, and it is put in the heap, again in the
                    // second case.
                    if (stateOf[m] == 1)
                    {
                        up(where[m]);
                    }
                    else
                    {
                        stateOf[m] = 1;
                        heap.push_back(m);
                        up(int(heap.size()) - 1);
                    }
                }
            }
            // Follows the parents from the end back to the start, whose parent is -1, and then
            // turns the list round. The limit n keeps the writing inside the path buffer.
            int count = 0;
            for (int node = best; node >= 0 && count < n; node = parent[node])
                path[count++] = node;
            std::reverse(path.begin(), path.begin() + count);
            written += count;
        }
        return written;
    };
    // The same paths as the engine's, in length at least.
    if (searchAll() != EngineSearchTotal())
    {
        // Just the sums over all pairs are compared. A grid that did not load for the engine ends
        // here too, through its total of -1.
        state.SkipWithError("the plain search's paths differ from the engine's");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(searchAll());
}

BENCHMARK(PathSearch_NavMeshQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(PathSearch_PlainAStar)->Unit(benchmark::kMillisecond);

// Velocity planning of one member with 8 circles and 8 walls at the richest preset (7 divisions,
// 3 rings, 3 levels: 66 candidates), against a plain loop scoring 66 candidates from arrays with
// the same penalty.

namespace
{
    const int kCircles = 8;
    const int kWalls = 8;

    // One member at the origin that walks mostly along +x, inside a ring of circles and a ring of
    // walls. Both planners use these same numbers. As the member stands at (0, 0, 0), the plain
    // loop can take positions as offsets from it.
    struct AvoidanceScene
    {
        float position[3] = { 0.0f, 0.0f, 0.0f };
        float velocity[3] = { 0.8f, 0.0f, 0.3f };
        float desired[3] = { 1.5f, 0.0f, 0.0f };
        float circlePositions[kCircles][3];
        float circleVelocities[kCircles][3];
        float walls[kWalls][6];

        AvoidanceScene()
        {
            for (int i = 0; i < kCircles; i++)
            {
                // 0.785 is about an eighth of a full turn, so the circles are spread evenly, 1.5
                // units away. Their velocities stand at right angles to their directions with a
                // speed of 0.5, so they circle the member without coming straight at it.
                const float a = 0.785f * float(i) + 0.2f;
                navSet(circlePositions[i], 1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a));
                navSet(circleVelocities[i], -0.5f * std::sin(a), 0.0f, 0.5f * std::cos(a));
            }
            for (int i = 0; i < kWalls; i++)
            {
                // Each wall is a chord over 0.6 radians. The next one begins 0.785 further on,
                // which leaves gaps, and 0.1 units further out, from 2.0 for the first to 2.7 for
                // the last. The six floats are the start point and then the end point.
                const float a = 0.785f * float(i);
                const float r = 2.0f + 0.1f * float(i);
                const float w[6] = { r * std::cos(a), 0.0f, r * std::sin(a), r * std::cos(a + 0.6f), 0.0f, r * std::sin(a + 0.6f) };
                std::memcpy(walls[i], w, sizeof(w));
            }
        }
    };
}

// Fills the sampler with the scene and plans once per iteration. Clearing it and adding the discs
// and walls is timed along with the planning, as a crowd does this for each member in each frame.
static void PlanVelocity_VelocitySampler(benchmark::State& state)
{
    const AvoidanceScene scene;
    dtAvoidanceQuality quality = dtDefaultAvoidanceQuality();
    dtVelocitySampler sampler;
    float planned[3];
    int scored = 0;
    for (auto _ : state)
    {
        sampler.clear();
        for (int i = 0; i < kCircles; i++)
            sampler.addDisc(scene.circlePositions[i], 0.5f, 0.5f, scene.circleVelocities[i], scene.circleVelocities[i]);
        // A wall's end point begins three floats after its start.
        for (int i = 0; i < kWalls; i++)
            sampler.addWall(scene.walls[i], scene.walls[i] + 3);
        // The returned counts are added up and used after the loop, so the calls cannot be dropped
        // as unused.
        scored += sampler.planVelocity(scene.position, 0.5f, 1.5f, scene.velocity, scene.desired, quality, planned);
        benchmark::DoNotOptimize(planned);
    }
    benchmark::DoNotOptimize(scored);
}

// Scores a fixed set of candidates with plain arithmetic on arrays. The candidates and the
// directions to the circles are worked out before the loop. The levels all lie round the same
// centre, so unlike a search that refines round its best point, no level depends on the result of
// another.
static void PlanVelocity_PlainLoop(benchmark::State& state)
{
    const AvoidanceScene scene;
    const dtAvoidanceQuality q = dtDefaultAvoidanceQuality();
    const float vmax = 1.5f, radius = 0.5f;
    // The candidates: the 22 points of the pattern at the three scales round one centre.
    float candidates[66][2];
    {
        float pattern[dtVelocitySampler::kMaxPattern * 2];
        const int n = dtVelocityPattern(q, scene.desired, pattern);
        // The centre is the desired velocity times the bias, and the first level's radius is the
        // rest of the top speed. Each further level halves it. 22 points on 3 levels fill the 66
        // places, and the test on k keeps a larger pattern from running over the array.
        float scale = vmax * (1.0f - q.velocityBias);
        for (int level = 0, k = 0; level < 3; level++, scale *= 0.5f)
            for (int e = 0; e < n && k < 66; e++, k++)
            {
                candidates[k][0] = q.velocityBias * scene.desired[0] + scale * pattern[e * 2];
                candidates[k][1] = q.velocityBias * scene.desired[2] + scale * pattern[e * 2 + 1];
            }
    }
    // The circles' data split into one array per component. The direction to a circle is its
    // position divided by its distance, and the second pair of arrays is that direction turned by
    // a quarter.
    float cx[kCircles], cz[kCircles], cvx[kCircles], cvz[kCircles], dirX[kCircles], dirZ[kCircles], snX[kCircles], snZ[kCircles];
    for (int i = 0; i < kCircles; i++)
    {
        cx[i] = scene.circlePositions[i][0];
        cz[i] = scene.circlePositions[i][2];
        cvx[i] = scene.circleVelocities[i][0];
        cvz[i] = scene.circleVelocities[i][2];
        const float l = std::sqrt(cx[i] * cx[i] + cz[i] * cz[i]);
        dirX[i] = cx[i] / l;
        dirZ[i] = cz[i] / l;
        snX[i] = -dirZ[i];
        snZ[i] = dirX[i];
    }
    float best[2] = { 0.0f, 0.0f };
    for (auto _ : state)
    {
        float lowest = FLT_MAX;
        for (int k = 0; k < 66; k++)
        {
            const float vx = candidates[k][0], vz = candidates[k][1];
            float tmin = q.horizonTime, side = 0.0f;
            for (int i = 0; i < kCircles; i++)
            {
                // The candidate is measured against the mean of the member's and the circle's
                // velocities, so each of the two takes half of the evasion. With 0.8 for the
                // member and 0.2 for the circle, 0.5 is subtracted.
                const float ax = vx - (scene.velocity[0] + 0.5f * (cvx[i] - scene.velocity[0]));
                const float az = vz - (scene.velocity[2] + 0.5f * (cvz[i] - scene.velocity[2]));
                // The side score is limited to 0 to 1 and is added before the tests below, so a
                // circle that is not hit still counts here.
                const float s = std::min(0.5f + 0.5f * (dirX[i] * ax + dirZ[i] * az), 2.0f * (snX[i] * ax + snZ[i] * az));
                side += s >= 0.0f ? std::min(1.0f, s) : 0.0f;
                // Almost no relative movement means no time of contact, and the division by a
                // below would blow up.
                const float a = ax * ax + az * az;
                if (a < 1e-4f)
                    continue;
                // The times of contact solve a * t * t - 2 * b * t + c = 0. Moving at speed 1
                // straight at a circle 1.5 away, with radii adding up to 1, gives a = 1, b = 1.5
                // and c = 1.25; the discriminant is 1, and contact lasts from t = 0.5 to 2.5. A
                // negative discriminant is a miss.
                const float rs = 0.5f + radius;
                const float b = ax * cx[i] + az * cz[i];
                const float c = cx[i] * cx[i] + cz[i] * cz[i] - rs * rs;
                const float disc = b * b - a * c;
                if (disc < 0.0f)
                    continue;
                const float root = std::sqrt(disc);
                float t0 = (b - root) / a;
                const float t1 = (b + root) / a;
                // One root on each side of zero means the two already overlap; the time then grows
                // with how long ago contact began. In this scene c is 1.25 for each circle, so
                // both roots have the same sign and this case does not come up.
                if (t0 < 0.0f && t1 > 0.0f)
                    t0 = -t0 * 0.5f;
                if (t0 >= 0.0f && t0 < tmin)
                    tmin = t0;
            }
            // The mean over the circles, so that the weight does not depend on how many there are.
            side /= float(kCircles);
            float wt = q.horizonTime;
            for (int i = 0; i < kWalls; i++)
            {
                const float* w = scene.walls[i];
                const float ex = w[3] - w[0], ez = w[5] - w[2];
                // The path from the origin along the candidate against the wall's line. The
                // divisor is the cross product of the two directions; near zero they are parallel
                // or the candidate stands still, and the wall is left out.
                const float den = ex * vz - ez * vx;
                if (std::fabs(den) < 1e-6f)
                    continue;
                const float wx = -w[0], wz = -w[2];
                // t is the time until the line is met and u the place along the wall. Just hits
                // ahead of the member and between the wall's ends count.
                const float t = (ez * wx - ex * wz) / den;
                const float u = (wx * vz - wz * vx) / den;
                if (t >= 0.0f && u >= 0.0f && u <= 1.0f)
                    wt = std::min(wt, t);
            }
            // A wall's time is doubled before it competes with the circles, so a wall at 1 second
            // weighs as much as a circle at 2.
            tmin = std::min(tmin, 2.0f * wt);
            const float dx = vx - scene.desired[0], dz = vz - scene.desired[2];
            const float ux = vx - scene.velocity[0], uz = vz - scene.velocity[2];
            // Distances from the desired and the current velocity are divided by the top speed to
            // be free of units. The last term rises as contact comes closer: from impactWeight /
            // 1.1 when nothing is met within the horizon to ten times impactWeight at contact.
            const float penalty = q.desiredWeight * std::sqrt(dx * dx + dz * dz) / vmax + q.currentWeight * std::sqrt(ux * ux + uz * uz) / vmax + q.sideWeight * side +
                                  q.impactWeight / (0.1f + tmin / q.horizonTime);
            // On equal penalties the earlier candidate stays.
            if (penalty < lowest)
            {
                lowest = penalty;
                best[0] = vx;
                best[1] = vz;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

BENCHMARK(PlanVelocity_VelocitySampler)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlanVelocity_PlainLoop)->Unit(benchmark::kMicrosecond);

// One crowd update of 400 members walking on a 64 x 64-quad tile with walls, with the machine's
// workers against the same update forced onto one job.
namespace
{
    // A crowd with its own mesh and scheduler, set up the same way for both modes. If the grid
    // does not load, the constructor stops early and crowd stays null, which RunCrowdBench tests
    // before it uses anything.
    struct CrowdBench
    {
        std::vector<uint8_t> tile;
        dtNavMesh* mesh = nullptr;
        dtAgentCrowd* crowd = nullptr;
        JobScheduler* scheduler = nullptr;
        dtPolyRef base = 0;
        uint32_t seed = 4242;

        // A coordinate from 0.5 to 63.49 in steps of 0.01, so points stay at least half a unit
        // inside the tile's rim.
        float next()
        {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) % 6300) / 100.0f + 0.5f;
        }

        // Sends a member to the next random point. The point is first moved onto the mesh; if no
        // polygon lies within the extents, ref stays 0 and the result is false. The braces
        // evaluate their two draws from left to right, so x always comes from the first.
        bool plan(int member)
        {
            const float p[3] = { next(), 0.0f, next() };
            const float extents[3] = { 0.5f, 1.0f, 0.5f };
            dtPolyRef ref = 0;
            float nearest[3];
            crowd->query()->findNearestPoly(p, extents, dtQueryFilter(), &ref, nearest);
            return ref != 0 && crowd->planTo(member, ref, nearest);
        }

        explicit CrowdBench(bool workers)
            : tile(MakeQuadTile(kGrid, 0, 0, float(kGrid), false, WallEast))
        {
            mesh = dtCreateNavMesh();
            const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, float(kGrid), float(kGrid), 1, kGrid * kGrid };
            if (mesh->initialize(params, 1) != kNavSuccess || mesh->insertTile(tile.data(), int(tile.size()), 0, 0, &base) != kNavSuccess)
                return;
            crowd = dtCreateAgentCrowd();
            crowd->initialize(4, 100);
            crowd->attachMesh(mesh, 5.0f);
            // One worker fewer than there are processors, which leaves one for the calling thread,
            // and between 0 and 128. Eight processors give seven workers. If sysconf fails with
            // -1, the lower bound makes it 0.
            const long processors = sysconf(_SC_NPROCESSORS_ONLN);
            scheduler = new JobScheduler(int(std::min(std::max(processors - 1, 0L), 128L)), 16);
            // The scheduler exists in both modes; the second argument is the one difference
            // between the two benchmarks.
            crowd->useScheduler(scheduler, !workers);
            dtMemberParams p = {};
            p.radius = 0.3f;
            p.height = 2.0f;
            p.maxAcceleration = 8.0f;
            p.maxSpeed = 2.0f;
            p.separationPriority = 49;
            p.updateFlags = kMemberAvoidObstacles | kMemberTraverseLinks | kMemberAutoBrake;
            p.avoidanceType = 4;
            // All bits are set, so the polygons' single flag bit from MakeQuadTile is covered.
            p.includeMask = 0xFFFFFFFFu;
            // A member that cannot be added is left out here and shows up later in the count of
            // active members. Its index is not used, as it may not have been written.
            for (int i = 0; i < 400; i++)
            {
                const float at[3] = { next(), 0.0f, next() };
                int index;
                if (crowd->addMember(at, p, &index))
                    plan(index);
            }
            // Two seconds of simulated walking before the timing starts, so that the first
            // requests are dealt with and the members are on their way.
            for (int i = 0; i < 60; i++)
                crowd->update(1.0f / 30.0f, nullptr);
        }

        // The crowd goes before the scheduler and the mesh it works with. base is other than 0
        // just when the tile was inserted, and the tile leaves the mesh while its bytes, held by
        // the vector, still exist.
        ~CrowdBench()
        {
            dtDestroyAgentCrowd(crowd);
            delete scheduler;
            if (base != 0)
                mesh->detachTile(base, nullptr, nullptr);
            dtDestroyNavMesh(mesh);
        }

        // One frame; members that arrived get a new target, so the load stays alike.
        void frame()
        {
            crowd->update(1.0f / 30.0f, nullptr);
            for (int k = 0; k < crowd->activeMemberCount(); k++)
            {
                const int i = crowd->activeMembers()[k];
                const dtCrowdMember& m = crowd->member(i);
                // Negative distances are passed over, and so are members whose request is still
                // waiting. If plan fails, the member still meets this test in the next frame and
                // is tried again with another point.
                if (m.remainingDistance >= 0.0f && m.remainingDistance < 0.5f && !m.requestPending)
                    plan(i);
            }
        }
    };

    void RunCrowdBench(benchmark::State& state, bool workers)
    {
        CrowdBench bench(workers);
        // A smaller crowd would give a lower figure, so anything under 400 members is an error.
        // The null test has to come first.
        if (bench.crowd == nullptr || bench.crowd->activeMemberCount() < 400)
        {
            state.SkipWithError("the crowd did not form");
            return;
        }
        for (auto _ : state)
            bench.frame();
        // Shows how many jobs the update was split into, which tells whether the two modes really
        // differ on the machine at hand.
        state.counters["jobs"] = bench.crowd->jobStats().jobCount;
    }
}

static void CrowdUpdate_Workers(benchmark::State& state)
{
    RunCrowdBench(state, true);
}

static void CrowdUpdate_OneJob(benchmark::State& state)
{
    RunCrowdBench(state, false);
}

BENCHMARK(CrowdUpdate_Workers)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdUpdate_OneJob)->Unit(benchmark::kMicrosecond);

// The navigation manager's frame with 400 agents walking on a 64 x 64-quad tile (the crowd
// update, then both agent steps and the transform write-back) against the crowd update alone on
// the same kind of crowd.
namespace
{
    const int kSceneAgents = 400;

    // Several benchmarks in this process need the engine, so each calls this and the first call
    // does the work. The three steps run in this order.
    void StartNavigationEngineOnce()
    {
        static bool started = false;
        if (started)
            return;
        started = true;
        InitializeEngine();
        CallPostInitializeClassCallbacks();
        GetMessageHandler().InitializeMessageTables();
    }

    // The object is created from the class ID of T itself, which is what makes the cast correct.
    // The caller has to destroy it with DestroySingleObject.
    template<class T>
    T* CreateManagerObject()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // The 64 x 64 walled grid as a tile set with a single tile, in the same layout as
    // TileSetBlock: header, parameters, record, tile.
    std::vector<uint8_t> GridTileSet()
    {
        std::vector<uint8_t> block;
        const uint32_t header[3] = { kNavTileSetMagic, kNavTileSetVersion, 1 };
        Put(block, header);
        const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, float(kGrid), float(kGrid), 1, kGrid * kGrid };
        Put(block, params);
        const std::vector<uint8_t> tile = MakeQuadTile(kGrid, 0, 0, float(kGrid), false, WallEast);
        dtNavMesh* layout = dtCreateNavMesh();
        layout->initialize(params, 1);
        // Slot 0, generation 1. The reference is a plain number, so the mesh that encoded it can
        // go at once.
        const uint32_t record[2] = { layout->encodeRef(1, 0, 0), uint32_t(tile.size()) };
        dtDestroyNavMesh(layout);
        Put(block, record);
        block.insert(block.end(), tile.begin(), tile.end());
        return block;
    }

    // The grid's asset and the scene settings naming it, loaded as a level loads them.
    NavMeshSettings* LoadGridSettings(NavMesh*& navMesh)
    {
        // Hands out both objects, the asset through the parameter and the settings as the result;
        // the caller gives them back through ReleaseGridSettings. The settings name the asset and
        // are registered in the manager context before AwakeFromLoad runs.
        navMesh = CreateManagerObject<NavMesh>();
        const std::vector<uint8_t> block = GridTileSet();
        navMesh->SetMeshData(block.data(), block.size());
        NavMeshSettings* settings = CreateManagerObject<NavMeshSettings>();
        settings->SetNavMesh(navMesh);
        SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
        settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return settings;
    }

    // The crowd first, then the settings and the asset.
    void ReleaseGridSettings(NavMeshSettings* settings, NavMesh* navMesh)
    {
        // The crowd walks on the asset's mesh and so has to go while that mesh exists. The
        // context's pointer is cleared before the settings are destroyed, so it does not point at
        // a dead object in between.
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->ReleaseCrowd();
        SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
        DestroySingleObject(settings);
        DestroySingleObject(navMesh);
    }

    // A small scene with the managers an agent needs, registered in the manager context for the
    // life of the object. The members are created in the order in which they depend on each other
    // and are removed the other way round.
    struct SceneBench
    {
        TimeManager* time = nullptr;
        NavMeshLayers* layers = nullptr;
        NavMesh* navMesh = nullptr;
        NavMeshSettings* settings = nullptr;
        std::vector<Duroz::GameObject*> gameObjects;
        std::vector<NavMeshAgent*> agents;
        double clock = 1.0;
        uint32_t seed = 777;

        Vector3f next()
        {
            // The two draws are separate statements, which fixes that x comes from the first and z
            // from the second.
            seed = seed * 1664525u + 1013904223u;
            const float x = float((seed >> 8) % 6300) / 100.0f + 0.5f;
            seed = seed * 1664525u + 1013904223u;
            return Vector3f(x, 0.0f, float((seed >> 8) % 6300) / 100.0f + 0.5f);
        }

        SceneBench()
        {
            StartNavigationEngineOnce();
            time = CreateManagerObject<TimeManager>();
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            time->SetTime(clock);
            layers = CreateManagerObject<NavMeshLayers>();
            layers->Reset();
            SetManagerPtrInContext(ManagerContext::kNavMeshLayers, layers);
            settings = LoadGridSettings(navMesh);
            for (int i = 0; i < kSceneAgents; i++)
            {
                Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                // The position is set and the agent added before the object is activated, so the
                // agent starts from its own place and not from the origin.
                gameObject->QueryComponent<Transform>()->SetPosition(next());
                NavMeshAgent* agent = static_cast<NavMeshAgent*>(AddComponent(*gameObject, kClassID_NavMeshAgent, nullptr));
                gameObject->Activate();
                gameObjects.push_back(gameObject);
                // Agents that did not enter the crowd are kept out of agents, and RunSceneBench
                // notices the shortfall. Their game objects are in the other list all the same, so
                // the destructor removes them too.
                if (agent != nullptr && agent->IsInCrowd())
                {
                    agent->SetRadius(0.3f);
                    agent->SetDestination(next());
                    agents.push_back(agent);
                }
            }
            // The warm-up uses the manager's whole step in both benchmarks, so the timed part
            // starts from a crowd prepared in the same way.
            for (int i = 0; i < 60; i++)
                frame(true);
        }

        ~SceneBench()
        {
            // The agents go first, while the settings, the crowd and the managers still exist.
            // Both pointers in the context are cleared before their objects are destroyed.
            DestroyGameObjects(gameObjects);
            ReleaseGridSettings(settings, navMesh);
            SetManagerPtrInContext(ManagerContext::kNavMeshLayers, nullptr);
            SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
            DestroySingleObject(layers);
            DestroySingleObject(time);
        }

        // One frame: the manager's whole step, or the crowd's update alone; arrived agents get
        // a new destination, so the load stays alike.
        void frame(bool manager)
        {
            const float dt = 1.0f / 30.0f;
            // The time manager's clock is moved by hand, a thirtieth of a second per frame, in
            // both modes. The simulated time does not depend on how fast the benchmark runs.
            clock += dt;
            time->SetTime(clock);
            if (manager)
                GetNavMeshManagerPtr()->Update();
            else
                GetNavMeshManagerPtr()->GetCrowd()->update(dt, nullptr);
            // This loop runs in both modes and is timed in both, so it adds the same kind of work
            // to each figure. Agents still waiting for a path are passed over, as their remaining
            // distance does not belong to the new destination yet.
            for (NavMeshAgent* agent : agents)
            {
                if (agent->PathPending())
                    continue;
                const float remaining = GetNavMeshManagerPtr()->GetCrowd()->remainingDistance(agent->GetCrowdHandle());
                if (remaining < 0.5f)
                    agent->SetDestination(next());
            }
        }
    };

    void RunSceneBench(benchmark::State& state, bool manager)
    {
        SceneBench bench;
        // The figure is meant for all 400 agents, so a single one missing is reported as an error.
        if (int(bench.agents.size()) < kSceneAgents)
        {
            state.SkipWithError("the agents did not enter the crowd");
            return;
        }
        for (auto _ : state)
            bench.frame(manager);
    }
}

static void NavigationFrame_NavMeshManager(benchmark::State& state)
{
    RunSceneBench(state, true);
}

static void NavigationFrame_CrowdUpdateAlone(benchmark::State& state)
{
    RunSceneBench(state, false);
}

BENCHMARK(NavigationFrame_NavMeshManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(NavigationFrame_CrowdUpdateAlone)->Unit(benchmark::kMicrosecond);

// The carving manager's frame with 100 carving obstacles that did not move (the refresh asks
// each whether its shape changed and, as none did, no tile is touched) against a plain loop
// asking the same obstacles the same question.
namespace
{
    const int kCarvingObstacles = 100;

    // The grid scene with 100 carving obstacles and no agents. Both benchmarks below build it the
    // same way, including the first update that cuts the holes.
    struct CarvingBench
    {
        TimeManager* time = nullptr;
        NavMesh* navMesh = nullptr;
        NavMeshSettings* settings = nullptr;
        std::vector<Duroz::GameObject*> gameObjects;
        std::vector<NavMeshObstacle*> obstacles;

        CarvingBench()
        {
            StartNavigationEngineOnce();
            time = CreateManagerObject<TimeManager>();
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            settings = LoadGridSettings(navMesh);
            for (int i = 0; i < kCarvingObstacles; i++)
            {
                Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                Transform* transform = gameObject->QueryComponent<Transform>();
                // Ten rows of ten, six units apart, beginning at 3. Obstacle 37 stands at x = 3 +
                // 7 * 6 = 45 and z = 3 + 3 * 6 = 21, and the last one at 57, 57, so all lie on the
                // 64-unit tile.
                transform->SetPosition(Vector3f(3.0f + float(i % 10) * 6.0f, 0.0f, 3.0f + float(i / 10) * 6.0f));
                transform->SetLocalScale(Vector3f(0.5f, 1.0f, 0.5f));
                NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
                gameObject->Activate();
                obstacle->SetCarving(true);
                gameObjects.push_back(gameObject);
                obstacles.push_back(obstacle);
            }
            // The first update cuts every hole; later ones find nothing changed.
            GetNavMeshManagerPtr()->GetCarvingManager()->Update();
        }

        ~CarvingBench()
        {
            // The obstacles go before the mesh they carve, and the time manager goes last.
            DestroyGameObjects(gameObjects);
            ReleaseGridSettings(settings, navMesh);
            SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
            DestroySingleObject(time);
        }
    };
}

static void CarvingIdleFrame_CarvingManager(benchmark::State& state)
{
    CarvingBench bench;
    CarvingManager* carving = GetNavMeshManagerPtr()->GetCarvingManager();
    // With fewer entries the refresh would ask fewer obstacles and look faster than it is.
    if (carving->GetEntryCount() != kCarvingObstacles)
    {
        state.SkipWithError("the obstacles did not take carving entries");
        return;
    }
    for (auto _ : state)
    {
        const bool rebuilt = carving->Update();
        benchmark::DoNotOptimize(rebuilt);
    }
}

static void CarvingIdleFrame_ShapeQuestions(benchmark::State& state)
{
    CarvingBench bench;
    for (auto _ : state)
    {
        // Counting the answers and passing the count on keeps the compiler from dropping the
        // questions.
        int changed = 0;
        for (NavMeshObstacle* obstacle : bench.obstacles)
            changed += obstacle->CarveShapeChanged() ? 1 : 0;
        benchmark::DoNotOptimize(changed);
    }
}

BENCHMARK(CarvingIdleFrame_CarvingManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarvingIdleFrame_ShapeQuestions)->Unit(benchmark::kMicrosecond);

// 10,000 ground heights over detail polygons and one terrain through the height query against
// a plain loop of the same detail triangle tests and direct terrain samples. The terrain is a
// sloped plane answered by a terrain manager of the benchmark's own.
namespace
{
    const int kHeightSamples = 10000;

    // Stands in for the terrain system with a formula, so that a terrain sample costs next to
    // nothing and the figures show the work around it. The data object is merely tested for null.
    class SlopedTerrains : public TerrainHeightsOnly
    {
    public:
        bool SampleTerrainDataHeight(Object* terrainData, const Vector3f& position, const Vector3f& point, float& height) override
        {
            if (terrainData == nullptr)
                return false;
            // The terrain covers 64 x 64 units from its position, the same area as the grid tile.
            // Points outside have no height and return false, with height left as it was.
            const float u = (point.x - position.x) / 64.0f, v = (point.z - position.z) / 64.0f;
            if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
                return false;
            // Rises 0.05 units per unit of x and is level along z: at x = 20 it lies 1 unit above
            // its position.
            height = position.y + 0.05f * (point.x - position.x);
            return true;
        }
    };

    // The mesh, the terrain and the sample points for both height benchmarks. While it lives, its
    // own terrain manager replaces the global one, so two of them should not overlap except
    // strictly nested.
    struct HeightBench
    {
        SlopedTerrains terrains;
        ITerrainManager* before = nullptr;
        dtNavMesh* mesh = nullptr;
        NavMesh* terrainData = nullptr;
        dynamic_array<HeightmapData> heightmaps{ kMemNavigation };
        HeightMeshQuery query;
        std::vector<const dtPolygon*> polygons;
        std::vector<float> points;

        HeightBench()
        {
            StartNavigationEngineOnce();
            // The manager found here is put back by the destructor, which must happen before the
            // member terrains goes away.
            before = GetITerrainManager();
            SetITerrainManager(&terrains);
            // A NavMesh object serves as the terrain data, because SlopedTerrains asks for nothing
            // but an object that is not null.
            terrainData = CreateManagerObject<NavMesh>();
            HeightmapData entry;
            entry.position = Vector3f(0.0f, 0.0f, 0.0f);
            entry.terrainData = PPtr<Object>(terrainData);
            heightmaps.push_back(entry);
            // The plain loop raises its points by the same 0.42; the two numbers have to be
            // changed together.
            query.bind(&heightmaps, 0.42f);
            const std::vector<uint8_t> block = GridTileSet();
            mesh = dtCreateNavMesh();
            loadTileSet(mesh, block.data(), block.size());
            const dtMeshTile* tile = mesh->tileSlot(0);
            uint32_t seed = 4242;
            for (int i = 0; i < kHeightSamples; i++)
            {
                // Three steps of the generator per sample: the column, the row, and the place
                // inside the quad, whose x and z parts come from different bits of the third. The
                // seed is fixed, so both benchmarks get the same points.
                seed = seed * 1664525u + 1013904223u;
                const int c = int((seed >> 8) % uint32_t(kGrid));
                seed = seed * 1664525u + 1013904223u;
                const int r = int((seed >> 8) % uint32_t(kGrid));
                seed = seed * 1664525u + 1013904223u;
                const float fx = float((seed >> 8) % 1000u) / 1000.0f, fz = float((seed >> 18) % 1000u) / 1000.0f;
                // The polygon is the one under the point, so no search is needed: column 5, row 2
                // gives polygon 2 * 64 + 5 = 133 and an x from 5 to 5.999. The pointers lead into
                // the tile, so they are valid as long as the mesh is.
                polygons.push_back(&tile->polygons[r * kGrid + c]);
                points.push_back(float(c) + fx);
                points.push_back(0.0f);
                points.push_back(float(r) + fz);
            }
        }

        ~HeightBench()
        {
            dtDestroyNavMesh(mesh);
            SetITerrainManager(before);
            DestroySingleObject(terrainData);
        }
    };
}

// Times heightAt alone over all samples. The heights are added up and the sum is passed on, so no
// call is without effect.
static void HeightAt_HeightMeshQuery(benchmark::State& state)
{
    HeightBench bench;
    const dtMeshTile* tile = bench.mesh->tileSlot(0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kHeightSamples; i++)
        {
            float height;
            bench.query.heightAt(tile, bench.polygons[size_t(i)], &bench.points[size_t(i) * 3], &height);
            sum += height;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Does the same work without the query: the polygon's detail triangles, then one terrain sample,
// and the height nearest to the raised point wins.
static void HeightAt_PlainLoop(benchmark::State& state)
{
    HeightBench bench;
    const dtMeshTile* tile = bench.mesh->tileSlot(0);
    Object* terrainData = bench.terrainData;
    const Vector3f terrainPosition = bench.heightmaps[0].position;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kHeightSamples; i++)
        {
            const dtPolygon* polygon = bench.polygons[size_t(i)];
            const float* p = &bench.points[size_t(i) * 3];
            // Distances are measured from a point 0.42 above the sample, so of two surfaces the
            // one closer to that raised point is chosen, not the one closer to the ground point.
            const float q[3] = { p[0], p[1] + 0.42f, p[2] };
            // The sub meshes stand in the order of the polygons, so the polygon's place in its
            // array is the index.
            const dtDetailSubMesh& d = tile->detailMeshes[polygon - tile->polygons];
            // If no triangle and no terrain answers, the sample's own height is the result.
            float best = FLT_MAX, height = p[1];
            for (int k = 0; k < d.triangleCount; k++)
            {
                // The triangle's indices are looked up through the polygon's corners. That holds
                // for these tiles because they have no detail vertices, so each index is below 4.
                const dtDetailTriangle& t = tile->detailTriangles[d.firstTriangle + uint32_t(k)];
                float h;
                if (navTriangleHeightAt(q, &tile->vertices[polygon->vertices[t.vertices[0]] * 3], &tile->vertices[polygon->vertices[t.vertices[1]] * 3],
                                        &tile->vertices[polygon->vertices[t.vertices[2]] * 3], &h) &&
                    std::fabs(q[1] - h) < best)
                {
                    best = std::fabs(q[1] - h);
                    height = h;
                }
            }
            float h;
            // The terrain also wins a tie. The mesh lies at 0, which is 0.42 from the raised
            // point. At x = 10 the terrain is at 0.5, just 0.08 away, and is taken; at x = 20 it
            // is at 1.0, 0.58 away, and the mesh height stays. The change comes at about x = 16.8.
            if (bench.terrains.SampleTerrainDataHeight(terrainData, terrainPosition, Vector3f(q[0], q[1], q[2]), h) && std::fabs(q[1] - h) <= best)
                height = h;
            sum += height;
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(HeightAt_HeightMeshQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeightAt_PlainLoop)->Unit(benchmark::kMicrosecond);
