/*
 * Keeps navigation tiles in fixed slots, joins their polygons into one graph and answers box and
 * nearest-polygon queries. After initialize, insertTile checks a baked block, points a slot into
 * it and links the tile within itself, then with tiles in its own and the eight surrounding cells.
 * Link lists live in the tile's block, so insertion writes to it; detachTile clears neighbours'
 * links to the slot before freeing it. A slot's single next pointer serves either the free list or
 * a lookup bucket, and its generation is part of each ref, so old refs stop resolving. Queries
 * pass from box to cells, tiles and batches of polygons.
 */
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"

namespace
{
    // The most tiles of one cell that a query, an insertion or a removal handles; tilesAtCell
    // stops writing at this count.
    const int kCellQueryCapacity = 32;
    // Polygons are handed to a query callback in groups of up to this many, so a callback has to
    // keep its result across several calls.
    const int kCallbackBatch = 32;
    // One border edge gets at most this many links into one neighbour tile; the search stops once
    // they are found.
    const int kMaxBorderMatches = 4;

    // Bits needed to number count values (0 for a count of 1).
    int BitsFor(uint32_t count)
    {
        int bits = 0;
        // Rounds up: 4 values need 2 bits, 5 need 3, and both 0 and 1 need none.
        while (bits < 32 && (uint64_t(1) << bits) < count)
            bits++;
        return bits;
    }

    // Rounds up to a power of two, so that the lookup mask can be the size minus one: 250 gives
    // 256, and 0 gives 1. The second loop condition stops at the top bit, where one more shift
    // would make p zero and the loop endless.
    uint32_t NextPowerOfTwo(uint32_t v)
    {
        uint32_t p = 1;
        while (p < v && p < 0x80000000u)
            p <<= 1;
        return p;
    }

    // A float cell coordinate as an int; values out of range (and NaN) are pinned, since a
    // query from outside may carry anything.
    int FloorToCell(float v)
    {
        const float f = std::floor(v);
        // The test is negated so that NaN, which fails every ordered comparison, lands here
        // together with values below the range. Converting an out-of-range float to int is
        // undefined, so both ends have to be handled before the cast.
        if (!(f >= -2147483648.0f))
            return f != f ? 0 : INT32_MIN;
        if (f >= 2147483648.0f)
            return INT32_MAX;
        return int(f);
    }

    // Neighbour cells wrap rather than overflow: cells near the ends of the int range come from
    // tile headers only, and a wrapped cell simply holds no tile.
    int StepCell(int v, int delta) { return int(uint32_t(v) + uint32_t(delta)); }

    // Cell steps for the eight sides, counted round from +x: 0 is +x, 2 is +z, 4 is -x, 6 is -z,
    // and the odd sides are the corners between them. dtSideOfBox uses the same numbering, and the
    // two must stay in step.
    const int kSideDX[8] = { 1, 1, 0, -1, -1, -1, 0, 1 };
    const int kSideDZ[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };

    // More cells in the range than the limit; the sides are checked first so the product cannot overflow.
    bool ManyCells(int minX, int minZ, int maxX, int maxZ, int64_t limit)
    {
        const int64_t width = int64_t(maxX) - minX + 1, depth = int64_t(maxZ) - minZ + 1;
        return width > limit || depth > limit || width * depth > limit;
    }

    // Facing sides are four apart, so 2 gives 6 and 6 gives 2; the mask wraps the sum back into 0
    // to 7.
    int Opposite(int side) { return (side + 4) & 7; }

    // The mask must be a power of two minus one. Unsigned arithmetic makes negative cells and
    // large products wrap in a defined way. Different cells can share a bucket, so whoever walks
    // one has to compare the cell in each tile's header as well.
    uint32_t CellHash(int x, int z, int mask)
    {
        return (uint32_t(x) * 0x8DA6B343u + uint32_t(z) * 0xD8163841u) & uint32_t(mask);
    }

    // Quantised bounds coordinates: truncated as the baking tools quantise, pinned to u16.
    int Quantise(float v)
    {
        // Written as a negated test so that NaN becomes 0 too, instead of reaching the cast below,
        // where it would be undefined.
        if (!(v > 0.0f))
            return 0;
        if (v >= 65535.0f)
            return 65535;
        return int(v);
    }

    // Both ends are inclusive, so boxes that merely touch count as overlapping.
    bool OverlapQuantised(const uint16_t* amin, const uint16_t* amax, const uint16_t* bmin, const uint16_t* bmax)
    {
        return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] && amin[2] <= bmax[2] && amax[2] >= bmin[2];
    }

    bool OverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
    {
        return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] && amin[2] <= bmax[2] && amax[2] >= bmin[2];
    }

    const float* TileVertex(const dtMeshTile* tile, int index) { return &tile->vertices[index * 3]; }

    // The stored size of a tile with these counts, or -1 when a count is negative.
    int64_t TileDataSize(const dtTileHeader& h)
    {
        // Counts and sizes pair up by index, in the order in which PointIntoData lays out the
        // arrays. A change to the tile layout has to be made in both functions, or the size check
        // no longer covers what the pointers reach.
        const int32_t counts[8] = { h.vertexCount, h.polygonCount, h.linkCapacity, h.detailMeshCount, h.detailVertexCount, h.detailTriangleCount, h.boundsNodeCount, h.offMeshCount };
        const int64_t sizes[8] = { 12, int64_t(sizeof(dtPolygon)), int64_t(sizeof(dtPolyLink)), int64_t(sizeof(dtDetailSubMesh)), 12, int64_t(sizeof(dtDetailTriangle)), int64_t(sizeof(dtBoundsNode)), int64_t(sizeof(dtOffMeshRecord)) };
        // The sum is kept in 64 bits: eight 32-bit counts times small record sizes cannot overflow
        // it, so a header with huge counts yields a huge total that insertTile rejects against the
        // real data size.
        int64_t total = int64_t(sizeof(dtTileHeader));
        for (int i = 0; i < 8; i++)
        {
            if (counts[i] < 0)
                return -1;
            total += int64_t(counts[i]) * sizes[i];
        }
        return total;
    }

    // Points the tile's array pointers into its data by the header's counts.
    void PointIntoData(dtMeshTile* tile, uint8_t* data)
    {
        dtTileHeader* h = reinterpret_cast<dtTileHeader*>(data);
        uint8_t* p = data + sizeof(dtTileHeader);
        tile->vertices = reinterpret_cast<float*>(p);
        p += size_t(h->vertexCount) * 12;
        tile->polygons = reinterpret_cast<dtPolygon*>(p);
        p += size_t(h->polygonCount) * sizeof(dtPolygon);
        tile->links = reinterpret_cast<dtPolyLink*>(p);
        p += size_t(h->linkCapacity) * sizeof(dtPolyLink);
        tile->detailMeshes = reinterpret_cast<dtDetailSubMesh*>(p);
        p += size_t(h->detailMeshCount) * sizeof(dtDetailSubMesh);
        tile->detailVertices = reinterpret_cast<float*>(p);
        p += size_t(h->detailVertexCount) * 12;
        tile->detailTriangles = reinterpret_cast<dtDetailTriangle*>(p);
        p += size_t(h->detailTriangleCount) * sizeof(dtDetailTriangle);
        // A null pointer here is the signal for visitPolygonsInTile to test each polygon's own
        // bounds instead of walking the node array.
        tile->boundsNodes = h->boundsNodeCount != 0 ? reinterpret_cast<dtBoundsNode*>(p) : nullptr;
        p += size_t(h->boundsNodeCount) * sizeof(dtBoundsNode);
        tile->offMeshRecords = reinterpret_cast<dtOffMeshRecord*>(p);
        tile->header = h;
    }

    bool AllFinite(const float* values, int64_t count)
    {
        for (int64_t i = 0; i < count; i++)
            if (!std::isfinite(values[i]))
                return false;
        return true;
    }

    // Baked data comes from asset files: every index the runtime follows must stay inside its
    // array, every polygon must be nameable by a ref and have a surface (a connection its two
    // ends), and every coordinate must be a finite number.
    bool TileIndicesValid(const dtMeshTile& t, int polyBits)
    {
        const dtTileHeader& h = *t.header;
        // A ref has polyBits bits for the polygon index. With 12 bits a tile may hold 4096
        // polygons, numbered 0 to 4095; one more would spill into the slot bits.
        if (int64_t(h.polygonCount) > (int64_t(1) << polyBits))
            return false;
        // Added in 64 bits so that two large values cannot wrap to a small sum and pass.
        if (h.offMeshBase < 0 || int64_t(h.offMeshBase) + h.offMeshCount > h.polygonCount)
            return false;
        if (!AllFinite(t.vertices, int64_t(h.vertexCount) * 3) || !AllFinite(t.detailVertices, int64_t(h.detailVertexCount) * 3))
            return false;
        // With kTilePolygonHeights set, the surface is taken from the polygon's own vertices and
        // the detail arrays are not followed for heights, so their indices need no check.
        const bool usesDetail = (h.tileFlags & kTilePolygonHeights) == 0;
        for (int i = 0; i < h.polygonCount; i++)
        {
            const dtPolygon& p = t.polygons[i];
            // A surface needs at least three corners, a connection two ends. The upper limit keeps
            // the loops over the vertices and neighbours arrays inside them.
            if (p.vertexCount > kNavMaxPolygonVertices || p.vertexCount < (p.isOffMesh() ? 2 : 3))
                return false;
            for (int j = 0; j < p.vertexCount; j++)
            {
                if (p.vertices[j] >= h.vertexCount)
                    return false;
                // Neighbours inside the tile are stored as index plus one, with 0 for none, so a
                // value equal to polygonCount is still valid and names the last polygon. Border
                // edges carry a side number instead and are not indices.
                const uint16_t n = p.neighbours[j];
                if (n != 0 && (n & kNavBorderEdge) == 0 && n > h.polygonCount)
                    return false;
            }
            if (p.isOffMesh() || !usesDetail)
                continue;
            // Detail meshes run parallel to polygons, so polygon i needs entry i. Connections were
            // skipped above and may lie beyond the end of the detail array.
            if (i >= h.detailMeshCount)
                return false;
            const dtDetailSubMesh& d = t.detailMeshes[i];
            if (int64_t(d.firstTriangle) + d.triangleCount > h.detailTriangleCount)
                return false;
            for (int k = 0; k < d.triangleCount; k++)
            {
                const dtDetailTriangle& tri = t.detailTriangles[d.firstTriangle + k];
                for (int m = 0; m < 3; m++)
                {
                    const int v = tri.vertices[m];
                    // Detail corners below the polygon's vertex count name its own vertices, and
                    // the rest count on from firstVertex. In a polygon of 5 vertices, corner 7 is
                    // detail vertex firstVertex + 2.
                    if (v >= p.vertexCount && int64_t(d.firstVertex) + (v - p.vertexCount) >= h.detailVertexCount)
                        return false;
                }
            }
        }
        for (int i = 0; i < h.boundsNodeCount; i++)
        {
            const int32_t index = t.boundsNodes[i].index;
            // A non-negative index is a polygon; a negative one is the number of nodes to skip on
            // a miss. Node 3 with index -4 jumps to 7, which needs at least 7 nodes in the array.
            // INT32_MIN is refused because the walk negates the value, and that would overflow.
            if (index >= 0 ? index >= h.polygonCount : (index == INT32_MIN || int64_t(i) - index > h.boundsNodeCount))
                return false;
        }
        for (int i = 0; i < h.offMeshCount; i++)
        {
            const dtOffMeshRecord& r = t.offMeshRecords[i];
            // Anchoring writes to the first two vertices of the connection's polygon, so both have
            // to exist.
            if (r.polygon >= h.polygonCount || t.polygons[r.polygon].vertexCount < 2)
                return false;
        }
        return true;
    }

    // Pops the head of the tile's free list, or returns kNavNullLink when all linkCapacity entries
    // are in use. The entry still holds its old next value, which the caller must overwrite.
    uint32_t TakeTileLink(dtMeshTile* tile)
    {
        const uint32_t index = tile->freeLinkHead;
        if (index != kNavNullLink)
            tile->freeLinkHead = tile->links[index].next;
        return index;
    }

    // Pushes a link on the front of the polygon's list, so the last one added is met first. When
    // the pool is empty the link is left out without any report. The portal range is set to 0
    // here; LinkBorderEdges fills in real ranges for its own links.
    void AddTileLink(dtMeshTile* tile, dtPolygon& poly, dtPolyRef target, uint8_t edge, uint8_t side)
    {
        const uint32_t index = TakeTileLink(tile);
        if (index == kNavNullLink)
            return;
        dtPolyLink& link = tile->links[index];
        link.target = target;
        link.edge = edge;
        link.side = side;
        link.portalMin = 0;
        link.portalMax = 0;
        link.next = poly.firstLink;
        poly.firstLink = index;
    }

    // The nearest polygon of one tile: surface points from the fan or detail triangles.
    class NearestInTile : public dtNearestPolygonKeeper
    {
    public:
        explicit NearestInTile(const float* center)
            : dtNearestPolygonKeeper(center) {}

        // May run several times per tile, once for each batch. The best polygon so far lives in
        // the base class, so the batches compete with each other; a polygon that yields no surface
        // point is passed over.
        void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPolygon* const* polygons, int count) override
        {
            for (int i = 0; i < count; i++)
            {
                float point[3];
                if (ClosestOnSurface(tile, polygons[i], point))
                    consider(refs[i], point);
            }
        }

    private:
        bool ClosestOnSurface(const dtMeshTile* tile, const dtPolygon* poly, float* out) const
        {
            // A connection has no surface to stand on.
            if (poly->isOffMesh() || poly->vertexCount < 3)
                return false;
            float best = FLT_MAX;
            bool found = false;
            float point[3];
            if ((tile->header->tileFlags & kTilePolygonHeights) != 0)
            {
                // A fan around vertex 0: five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
                // This is right for convex polygons.
                for (int i = 1; i + 1 < poly->vertexCount; i++)
                {
                    navClosestPointOnTriangle(point, m_Center, TileVertex(tile, poly->vertices[0]), TileVertex(tile, poly->vertices[i]), TileVertex(tile, poly->vertices[i + 1]));
                    Keep(point, best, found, out);
                }
                return found;
            }
            // The polygon's position in the array selects its detail mesh. The early return for
            // connections must stay ahead of this, since TileIndicesValid does not demand a detail
            // entry for them.
            const dtDetailSubMesh& d = tile->detailMeshes[poly - tile->polygons];
            for (int k = 0; k < d.triangleCount; k++)
            {
                const dtDetailTriangle& tri = tile->detailTriangles[d.firstTriangle + k];
                const float* v[3];
                for (int m = 0; m < 3; m++)
                {
                    const int index = tri.vertices[m];
                    v[m] = index < poly->vertexCount ? TileVertex(tile, poly->vertices[index]) : &tile->detailVertices[(d.firstVertex + index - poly->vertexCount) * 3];
                }
                navClosestPointOnTriangle(point, m_Center, v[0], v[1], v[2]);
                Keep(point, best, found, out);
            }
            return found;
        }

        // Picks the best point within one polygon; consider then compares polygons with each
        // other. The found flag lets the first triangle through whatever its distance, so out is
        // filled whenever the result is true.
        void Keep(const float* point, float& best, bool& found, float* out) const
        {
            const float d = navDistanceSqr(m_Center, point);
            if (!found || d < best)
            {
                best = d;
                found = true;
                navCopy(out, point);
            }
        }
    };

    // The edge's extent along the border and its height: (coordinate, y) of both ends, in order.
    struct Slab
    {
        float start, startY, end, endY;
    };

    // Sides 0 and 4 border on x, so the edge runs along z; sides 2 and 6 are the other way round.
    // The ends are sorted by coordinate, because edges on facing borders usually run in opposite
    // directions. Corner sides give an all-zero slab, which SlabsConnect refuses since 0.01 is
    // greater than -0.01.
    Slab SlabOf(const float* va, const float* vb, int side)
    {
        Slab s = { 0.0f, 0.0f, 0.0f, 0.0f };
        int axis;
        if (side == 0 || side == 4)
            axis = 2;
        else if (side == 2 || side == 6)
            axis = 0;
        else
            return s;
        if (va[axis] <= vb[axis])
            s = { va[axis], va[1], vb[axis], vb[1] };
        else
            s = { vb[axis], vb[1], va[axis], va[1] };
        return s;
    }

    // The coordinate across the border, shared by both ends of an edge that lies on it. Two edges
    // can face each other just where these values agree to within 0.01.
    float BorderCoordinate(const float* v, int side)
    {
        if (side == 0 || side == 4)
            return v[0];
        if (side == 2 || side == 6)
            return v[2];
        return 0.0f;
    }

    float SlabHeightAt(const Slab& s, float at)
    {
        const float length = s.end - s.start;
        // A slab without length would divide by zero, so the height of its start stands for all of
        // it.
        if (!(length != 0.0f))
            return s.startY;
        return s.startY + (s.endY - s.startY) * ((at - s.start) / length);
    }

    // Both slabs are shortened by 0.01 at each end, so edges that meet in a single point do not
    // connect: 0 to 4 and 4 to 8 give a minimum of 4.01 and a maximum of 3.99. For slabs that
    // overlap, the height gap is then compared at both ends of the common stretch.
    bool SlabsConnect(const Slab& a, const Slab& b, float climb)
    {
        const float minimum = std::max(a.start + 0.01f, b.start + 0.01f);
        const float maximum = std::min(a.end - 0.01f, b.end - 0.01f);
        if (minimum > maximum)
            return false;
        const float dmin = SlabHeightAt(b, minimum) - SlabHeightAt(a, minimum);
        const float dmax = SlabHeightAt(b, maximum) - SlabHeightAt(a, maximum);
        const float reach = (2.0f * climb) * (2.0f * climb);
        // A negative product means the two edges cross in height somewhere in between. Otherwise
        // one end must be within twice the climb; squares are compared so the sign of the gap does
        // not matter. A climb of 0.4 allows a gap of about 0.8.
        return dmin * dmax < 0.0f || dmin * dmin <= reach || dmax * dmax <= reach;
    }

    // One polygon across the border, with the part of the border, in world units, that both edges
    // share.
    struct BorderMatch
    {
        dtPolyRef ref;
        float rangeStart, rangeEnd;
    };

    // The border edges of one tile that face one side, in polygon and edge order: collected
    // once per pair of tiles instead of once per edge. A tile with more than fit is scanned
    // edge by edge instead.
    struct BorderCandidates
    {
        enum { kCapacity = 256 };
        int count;
        bool overflow;
        uint16_t polygon[kCapacity];
        float border[kCapacity];
        Slab slab[kCapacity];

        // Gathers the target's edges on one side from the index built by IndexBorderEdges, or by
        // scanning the polygons when that index is null. Both ways give the same order, so the
        // links chosen do not depend on which was used. After an overflow the entries must not be
        // used.
        void collect(const dtNavMesh& mesh, const dtMeshTile* target, int side)
        {
            count = 0;
            overflow = false;
            const dtTileLinkStore& store = mesh.linkStores[mesh.slotIndex(target)];
            if (store.borderEdges != nullptr)
            {
                const int first = store.borderSideStart[side], last = store.borderSideStart[side + 1];
                if (last - first > kCapacity)
                {
                    overflow = true;
                    return;
                }
                // Index entries are packed as polygon times 8 plus edge: polygon 5, edge 2 is 42,
                // and the shift and mask take it apart again.
                for (int k = first; k < last; k++)
                    add(target, int(store.borderEdges[k] >> 3), int(store.borderEdges[k] & 7), side);
                return;
            }
            const uint16_t wanted = uint16_t(kNavBorderEdge | side);
            for (int i = 0; i < target->header->polygonCount; i++)
            {
                const dtPolygon& poly = target->polygons[i];
                for (int j = 0; j < poly.vertexCount; j++)
                {
                    if (poly.neighbours[j] != wanted)
                        continue;
                    if (count == kCapacity)
                    {
                        overflow = true;
                        return;
                    }
                    add(target, i, j, side);
                }
            }
        }

        void add(const dtMeshTile* target, int i, int j, int side)
        {
            const dtPolygon& poly = target->polygons[i];
            const float* wa = TileVertex(target, poly.vertices[j]);
            const float* wb = TileVertex(target, poly.vertices[(j + 1) % poly.vertexCount]);
            polygon[count] = uint16_t(i);
            border[count] = BorderCoordinate(wa, side);
            slab[count] = SlabOf(wa, wb, side);
            count++;
        }
    };

    // Finds the polygons of the target whose edges on the given side meet the edge va to vb, at
    // most one match per polygon and at most capacity in all. The side is the one seen from the
    // target, so callers pass the opposite of their own edge's side. The climb limit also comes
    // from the target.
    int MatchBorderPolygons(const dtNavMesh& mesh, const float* va, const float* vb, const dtMeshTile* target, int side, const BorderCandidates& candidates, BorderMatch* out, int capacity)
    {
        const Slab a = SlabOf(va, vb, side);
        const float border = BorderCoordinate(va, side);
        const dtPolyRef base = mesh.tileBaseRef(target);
        const float climb = target->header->walkableClimb;
        int count = 0;
        if (!candidates.overflow)
        {
            // Edges of one polygon lie next to each other in the candidates, so remembering the
            // last matched polygon is enough to skip the rest of them.
            int matchedPolygon = -1;
            for (int k = 0; k < candidates.count && count < capacity; k++)
            {
                // After a match the polygon's later edges are not tried.
                if (candidates.polygon[k] == matchedPolygon)
                    continue;
                if (std::fabs(candidates.border[k] - border) > 0.01f)
                    continue;
                const Slab& b = candidates.slab[k];
                if (!SlabsConnect(a, b, climb))
                    continue;
                matchedPolygon = candidates.polygon[k];
                // The base ref has zero polygon bits, so the index can simply be or-ed in.
                out[count].ref = base | dtPolyRef(matchedPolygon);
                // The shared stretch is the later start and the earlier end: 0 to 10 against 5 to
                // 15 gives 5 to 10.
                out[count].rangeStart = std::max(a.start, b.start);
                out[count].rangeEnd = std::min(a.end, b.end);
                count++;
            }
            return count;
        }
        // The slow path for a side with too many edges to collect. It applies the same tests in
        // the same order, and the break after a match plays the part of matchedPolygon above.
        const uint16_t wanted = uint16_t(kNavBorderEdge | side);
        for (int i = 0; i < target->header->polygonCount && count < capacity; i++)
        {
            const dtPolygon& poly = target->polygons[i];
            for (int j = 0; j < poly.vertexCount; j++)
            {
                if (poly.neighbours[j] != wanted)
                    continue;
                const float* wa = TileVertex(target, poly.vertices[j]);
                const float* wb = TileVertex(target, poly.vertices[(j + 1) % poly.vertexCount]);
                if (std::fabs(BorderCoordinate(wa, side) - border) > 0.01f)
                    continue;
                const Slab b = SlabOf(wa, wb, side);
                if (!SlabsConnect(a, b, climb))
                    continue;
                out[count].ref = base | dtPolyRef(i);
                out[count].rangeStart = std::max(a.start, b.start);
                out[count].rangeEnd = std::min(a.end, b.end);
                count++;
                break;
            }
        }
        return count;
    }

    // Maps a fraction of an edge to 0 through 255, rounding down: 0.5 becomes 127. The negated
    // test sends NaN to 0 as well, and larger values are pinned to 1 because converting more than
    // 255 to a byte would be undefined.
    uint8_t PortalByte(float t)
    {
        if (!(t > 0.0f))
            return 0;
        if (t > 1.0f)
            t = 1.0f;
        return uint8_t(t * 255.0f);
    }

    // Adds links from tile to target but not back, so insertTile calls it twice with the roles
    // swapped. A side of -1 takes border edges of all sides, which is how tiles sharing one cell
    // are joined. When the tile's link pool is empty the remaining edges stay unlinked.
    void LinkBorderEdges(const dtNavMesh& mesh, dtMeshTile* tile, const dtMeshTile* target, int side)
    {
        if (tile->freeLinkHead == kNavNullLink)
            return;
        BorderCandidates candidates;
        // The candidates depend on the side alone, so they are gathered again just when the side
        // changes. With a fixed side that happens once; with -1 it can happen as often as
        // neighbouring edges differ in side.
        int collectedFor = -1;
        // Links edge j of polygon i (facing d) to the target; false once the links run out.
        auto linkEdge = [&](int i, int j, int d) {
            dtPolygon& poly = tile->polygons[i];
            const float* va = TileVertex(tile, poly.vertices[j]);
            const float* vb = TileVertex(tile, poly.vertices[(j + 1) % poly.vertexCount]);
            if (collectedFor != Opposite(d))
            {
                collectedFor = Opposite(d);
                candidates.collect(mesh, target, collectedFor);
            }
            BorderMatch matches[kMaxBorderMatches];
            const int count = MatchBorderPolygons(mesh, va, vb, target, Opposite(d), candidates, matches, kMaxBorderMatches);
            for (int k = 0; k < count; k++)
            {
                const uint32_t index = TakeTileLink(tile);
                if (index == kNavNullLink)
                    return false;
                dtPolyLink& link = tile->links[index];
                link.target = matches[k].ref;
                link.edge = uint8_t(j);
                link.side = uint8_t(d);
                link.next = poly.firstLink;
                poly.firstLink = index;
                int axis = -1;
                if (d == 0 || d == 4)
                    axis = 2;
                else if (d == 2 || d == 6)
                    axis = 0;
                if (axis < 0)
                    continue;
                // Turns the shared world range into fractions along this edge. An edge from 0 to
                // 10 that shares 5 to 10 gets 0.5 and 1, stored as 127 and 255.
                const float span = vb[axis] - va[axis];
                float tmin = (matches[k].rangeStart - va[axis]) / span;
                float tmax = (matches[k].rangeEnd - va[axis]) / span;
                // An edge running towards smaller coordinates gives the fractions in reverse. From
                // 10 to 0 with the same range they come out as 0.5 and 0, and swapping keeps
                // portalMin at or below portalMax.
                if (tmin > tmax)
                    std::swap(tmin, tmax);
                link.portalMin = PortalByte(tmin);
                link.portalMax = PortalByte(tmax);
            }
            return true;
        };
        const dtTileLinkStore& store = mesh.linkStores[mesh.slotIndex(tile)];
        // The index is grouped by side, so a single side can be read as one run. For -1, or when
        // the index could not be allocated, the polygons are scanned below instead.
        if (side != -1 && store.borderEdges != nullptr)
        {
            for (int k = store.borderSideStart[side]; k < store.borderSideStart[side + 1]; k++)
                if (!linkEdge(int(store.borderEdges[k] >> 3), int(store.borderEdges[k] & 7), side))
                    return;
            return;
        }
        for (int i = 0; i < tile->header->polygonCount; i++)
        {
            const dtPolygon& poly = tile->polygons[i];
            for (int j = 0; j < poly.vertexCount; j++)
            {
                const uint16_t n = poly.neighbours[j];
                if ((n & kNavBorderEdge) == 0)
                    continue;
                // The low byte of a border edge holds the side it faces.
                const int d = n & 0xFF;
                if (side != -1 && d != side)
                    continue;
                if (!linkEdge(i, j, d))
                    return;
            }
        }
    }

    // Groups the tile's border edges that face the eight sides, in polygon and edge order.
    void IndexBorderEdges(dtTileLinkStore& store, const dtMeshTile* tile)
    {
        // A counting sort in two passes: the first counts the edges of each side, the second puts
        // each edge in its side's run. The conditions in both passes have to be identical, or the
        // second would write outside the runs.
        int counts[8] = {};
        for (int i = 0; i < tile->header->polygonCount; i++)
        {
            const dtPolygon& poly = tile->polygons[i];
            for (int j = 0; j < poly.vertexCount; j++)
                if ((poly.neighbours[j] & kNavBorderEdge) != 0 && (poly.neighbours[j] & 0xFF) < 8)
                    counts[poly.neighbours[j] & 0xFF]++;
        }
        // Running totals give the bounds of each run. Two edges on side 0 and one on side 2 give
        // 0, 2, 2, 3 and then 3 up to the end; side s covers the entries from start[s] up to, but
        // without, start[s + 1].
        store.borderSideStart[0] = 0;
        for (int side = 0; side < 8; side++)
            store.borderSideStart[side + 1] = store.borderSideStart[side] + counts[side];
        const int total = store.borderSideStart[8];
        // At least one entry is requested, so a tile without border edges still asks for a real
        // array. Null then stands for a failed allocation, which is tolerated: the linking code
        // falls back to scanning polygons.
        store.borderEdges = static_cast<uint32_t*>(NavAllocate(sizeof(uint32_t) * size_t(total > 0 ? total : 1)));
        if (store.borderEdges == nullptr)
            return;
        int at[8];
        for (int side = 0; side < 8; side++)
            at[side] = store.borderSideStart[side];
        for (int i = 0; i < tile->header->polygonCount; i++)
        {
            const dtPolygon& poly = tile->polygons[i];
            for (int j = 0; j < poly.vertexCount; j++)
                if ((poly.neighbours[j] & kNavBorderEdge) != 0 && (poly.neighbours[j] & 0xFF) < 8)
                    store.borderEdges[at[poly.neighbours[j] & 0xFF]++] = (uint32_t(i) << 3) | uint32_t(j);
        }
    }

    // Handles the target's connections that end on this tile. Each end is moved onto the nearest
    // surface found here, then the connection is linked to that polygon. If the connection is
    // bidirectional, the polygon also gets a link back, stored in this tile's pool, with edge 0xFF
    // because it belongs to no edge.
    void LinkForeignOffMeshRecords(const dtNavMesh& mesh, dtMeshTile* tile, dtMeshTile* target, int side)
    {
        const uint8_t wantedSide = uint8_t((side + 4) & 7);
        const dtPolyRef targetBase = mesh.tileBaseRef(target);
        for (int i = 0; i < target->header->offMeshCount; i++)
        {
            const dtOffMeshRecord& record = target->offMeshRecords[i];
            if (record.side != wantedSide)
                continue;
            const float extents[3] = { record.radius, target->header->walkableClimb, record.radius };
            float nearest[3];
            const dtPolyRef found = mesh.findNearestPolyInTile(tile, record.end, extents, nearest);
            if (found == 0)
                continue;
            // The search works on boxes, while the radius describes a circle. With radius 1, a
            // point 0.9 away on both x and z is inside the box but has a squared distance of 1.62,
            // so it is refused here.
            if (navDistanceSqr2D(nearest, record.end) > record.radius * record.radius)
                continue;
            dtPolygon& connection = target->polygons[record.polygon];
            // The search starts from the record's end and not from this vertex, so the baked
            // position stays available when the connection is anchored again later.
            navCopy(&target->vertices[connection.vertices[1] * 3], nearest);
            AddTileLink(target, connection, found, 1, wantedSide);
            if ((record.flags & kOffMeshBidirectional) != 0)
                AddTileLink(tile, tile->polygons[mesh.refPolygon(found)], targetBase | record.polygon, 0xFF, uint8_t(side));
        }
    }

    // Has to run before anything else adds links, because it first empties the list of every
    // polygon and would lose what was there. That includes connections, which get no links here
    // but do in AnchorOffMeshRecords.
    void LinkInternalEdges(const dtNavMesh& mesh, dtMeshTile* tile)
    {
        const dtPolyRef base = mesh.tileBaseRef(tile);
        for (int i = 0; i < tile->header->polygonCount; i++)
            tile->polygons[i].firstLink = kNavNullLink;
        for (int i = 0; i < tile->header->polygonCount; i++)
        {
            dtPolygon& poly = tile->polygons[i];
            if (poly.isOffMesh())
                continue;
            // Edges are taken from last to first because AddTileLink pushes on the front; the
            // finished list then runs in ascending edge order.
            for (int j = poly.vertexCount - 1; j >= 0; j--)
            {
                const uint16_t n = poly.neighbours[j];
                if (n == 0 || (n & kNavBorderEdge) != 0)
                    continue;
                // Stored neighbours are one-based, so 1 is subtracted to get the polygon index.
                AddTileLink(tile, poly, base | dtPolyRef(n - 1), uint8_t(j), kNavInternalSide);
            }
        }
    }

    // Ties connections to the polygons of their own tile. It uses findNearestPolyInTile, so the
    // tile's pointers must be set, and its polygon lists must already have been reset by
    // LinkInternalEdges. An end with no polygon within the radius is left unlinked.
    void AnchorOffMeshRecords(const dtNavMesh& mesh, dtMeshTile* tile)
    {
        const dtPolyRef base = mesh.tileBaseRef(tile);
        for (int i = 0; i < tile->header->offMeshCount; i++)
        {
            const dtOffMeshRecord& record = tile->offMeshRecords[i];
            dtPolygon& connection = tile->polygons[record.polygon];
            const float extents[3] = { record.radius, tile->header->walkableClimb, record.radius };
            for (int end = 0; end < 2; end++)
            {
                // A connection whose end lies in another tile is finished by
                // LinkForeignOffMeshRecords once both tiles are present.
                if (end == 1 && record.side != kNavInternalSide)
                    continue;
                const float* point = end == 0 ? record.start : record.end;
                float nearest[3];
                const dtPolyRef found = mesh.findNearestPolyInTile(tile, point, extents, nearest);
                if (found == 0)
                    continue;
                if (navDistanceSqr2D(nearest, point) > record.radius * record.radius)
                    continue;
                navCopy(&tile->vertices[connection.vertices[end] * 3], nearest);
                AddTileLink(tile, connection, found, uint8_t(end), kNavInternalSide);
                // The polygon at the start leads onto the connection in any case. The polygon at
                // the end does so just for bidirectional connections, so one-way ones cannot be
                // entered from there.
                if (end == 0 || (record.flags & kOffMeshBidirectional) != 0)
                    AddTileLink(tile, tile->polygons[mesh.refPolygon(found)], base | record.polygon, 0xFF, kNavInternalSide);
            }
        }
    }

    // Gives back the links that lead into one slot, whatever generation they carry. It must run
    // before the slot is used again, or links to the new tile would be removed with the old ones.
    // Links marked internal are left alone.
    void UnlinkBorderEdges(const dtNavMesh& mesh, dtMeshTile* tile, uint32_t removedSlot)
    {
        for (int i = 0; i < tile->header->polygonCount; i++)
        {
            dtPolygon& poly = tile->polygons[i];
            // Walks by the address of the pointer that leads to each link, so removing the first
            // link needs no special case. After a removal that pointer already holds the next
            // link, so it must not be moved on.
            uint32_t* at = &poly.firstLink;
            while (*at != kNavNullLink)
            {
                const uint32_t index = *at;
                dtPolyLink& link = tile->links[index];
                if (link.side != kNavInternalSide && mesh.refSlot(link.target) == removedSlot)
                {
                    *at = link.next;
                    // The link's next field is reused for the free list, so it may be overwritten
                    // only after its old value has been stored in the list above.
                    link.next = tile->freeLinkHead;
                    tile->freeLinkHead = index;
                }
                else
                {
                    at = &link.next;
                }
            }
        }
    }
}

// Keeps the pointer to center and not a copy, so the array must outlive this object. Until a
// polygon is accepted, nearestRef is 0 and nearestPoint is the center itself.
dtNearestPolygonKeeper::dtNearestPolygonKeeper(const float* center)
    : nearestRef(0), nearestDistance(FLT_MAX), m_Center(center)
{
    navCopy(nearestPoint, center);
}

void dtNearestPolygonKeeper::consider(dtPolyRef ref, const float* point)
{
    const float d = navDistanceSqr(m_Center, point);
    // The comparison is strict, so of several polygons at equal distance the first one visited
    // stays.
    if (d < nearestDistance)
    {
        nearestDistance = d;
        nearestRef = ref;
        navCopy(nearestPoint, point);
    }
}

// Returns an empty mesh that still needs initialize, or null when memory runs out. The zeroed
// pointers matter: initialize takes a null tiles array as its sign that the mesh is unused, and
// the ref and cell searches return nothing until it has run.
dtNavMesh* dtCreateNavMesh()
{
    dtNavMesh* mesh = static_cast<dtNavMesh*>(NavAllocate(sizeof(dtNavMesh)));
    if (mesh == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(mesh), 0, sizeof(dtNavMesh));
    mesh->revision = 1;
    return mesh;
}

void dtDestroyNavMesh(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    if (mesh->linkStores != nullptr)
    {
        // The arrays hanging off each store have to go before the array of stores itself, as they
        // are reached through it.
        for (int i = 0; i < mesh->slotCount; i++)
        {
            dtTileLinkStore& store = mesh->linkStores[i];
            NavFree(store.polygonLinkHeads);
            NavFree(store.linkEntries);
            NavFree(store.offMeshEntries);
            NavFree(store.borderEdges);
        }
    }
    if (mesh->tiles != nullptr)
    {
        for (int i = 0; i < mesh->slotCount; i++)
        {
            dtMeshTile& tile = mesh->tiles[i];
            // Tile data is freed just for tiles inserted with kTileOwnsData; other blocks remain
            // the caller's to free. The tiles array must still exist here, so it is released
            // further down.
            if (tile.header != nullptr && (tile.flags & kTileOwnsData) != 0)
                NavFree(tile.data);
        }
    }
    NavFree(mesh->linkStores);
    NavFree(mesh->lookup);
    NavFree(mesh->tiles);
    NavFree(mesh);
}

// Tells on which side of a box a point lies, in x and z; height plays no part. The maximum edge
// counts as outside and the minimum edge as inside, so a point on a shared border belongs to one
// box. With the maximum at 10, x = 10 and z within the box give code 1 and side 0.
uint8_t dtSideOfBox(const float* point, const float* boxMin, const float* boxMax)
{
    int code = 0;
    code |= point[0] >= boxMax[0] ? 1 : 0;
    code |= point[2] >= boxMax[2] ? 2 : 0;
    code |= point[0] < boxMin[0] ? 4 : 0;
    code |= point[2] < boxMin[2] ? 8 : 0;
    switch (code)
    {
        case 1: return 0;
        case 3: return 1;
        case 2: return 2;
        case 6: return 3;
        case 4: return 4;
        case 12: return 5;
        case 8: return 6;
        case 9: return 7;
        default: return kNavInternalSide;
    }
}

// Can succeed once per mesh. It divides the 32 bits of a ref between generation, slot and polygon,
// then allocates slots and lookup. If an allocation fails, the pointers return to null and
// slotCount to 0, so the call may be repeated.
NavStatus dtNavMesh::initialize(const dtTileGridParams& params, int slots)
{
    if (tiles != nullptr || slots < 0 || params.maxTiles < 1 || params.maxPolygons < 1)
        return kNavFailure | kNavInvalidParam;
    const int bitsForTiles = BitsFor(uint32_t(params.maxTiles));
    const int bitsForPolygons = BitsFor(uint32_t(params.maxPolygons));
    // Leaves at least 10 bits for the generation. 1000 tiles need 10 bits and 4096 polygons need
    // 12, which together just fit.
    if (bitsForTiles + bitsForPolygons > 22)
        return kNavFailure | kNavInvalidParam;
    // A slot that no ref can name would be reached through another slot's refs.
    if (int64_t(slots) > (int64_t(1) << bitsForTiles))
        return kNavFailure | kNavInvalidParam;
    navCopy(origin, params.origin);
    tileWidth = params.tileWidth;
    tileHeight = params.tileHeight;
    slotCount = slots;
    // Aims at about four slots per bucket: 1000 slots give 250, rounded up to 256 buckets. Fewer
    // than four slots give one bucket and a mask of 0.
    lookupSize = int(NextPowerOfTwo(uint32_t(slots / 4)));
    lookupMask = lookupSize - 1;

    // At least one element is requested, so a mesh with no slots still gets an array and counts as
    // initialized.
    const size_t slotArray = size_t(slots > 0 ? slots : 1);
    linkStores = static_cast<dtTileLinkStore*>(NavAllocate(sizeof(dtTileLinkStore) * slotArray));
    tiles = static_cast<dtMeshTile*>(NavAllocate(sizeof(dtMeshTile) * slotArray));
    lookup = static_cast<dtMeshTile**>(NavAllocate(sizeof(dtMeshTile*) * size_t(lookupSize)));
    if (linkStores == nullptr || tiles == nullptr || lookup == nullptr)
    {
        NavFree(linkStores);
        NavFree(tiles);
        NavFree(lookup);
        linkStores = nullptr;
        tiles = nullptr;
        lookup = nullptr;
        slotCount = 0;
        return kNavFailure | kNavOutOfMemory;
    }
    std::memset(static_cast<void*>(tiles), 0, sizeof(dtMeshTile) * slotArray);
    std::memset(static_cast<void*>(lookup), 0, sizeof(dtMeshTile*) * size_t(lookupSize));
    for (int i = 0; i < slots; i++)
    {
        dtTileLinkStore& store = linkStores[i];
        store.polygonCount = 0;
        store.polygonLinkHeads = nullptr;
        store.linkFreeHead = -1;
        store.linkCapacity = 0;
        store.linkEntries = nullptr;
        store.offMeshFreeHead = -1;
        store.offMeshCapacity = 0;
        store.offMeshEntries = nullptr;
        store.activeOffMeshHead = -1;
        store.borderEdges = nullptr;
    }
    freeList = nullptr;
    // Built from the back, so slot 0 is handed out first. Generations start at 1 because
    // generation 0 with slot 0 and polygon 0 would encode to 0, the value that means no polygon.
    for (int i = slots - 1; i >= 0; i--)
    {
        tiles[i].generation = 1;
        tiles[i].next = freeList;
        freeList = &tiles[i];
    }
    tileBits = bitsForTiles;
    polyBits = bitsForPolygons;
    // Capped at 31 because the masks are made by shifting a 32-bit one; with no tile or polygon
    // bits the shift would otherwise be 32, which is undefined.
    generationBits = std::min(31, 32 - tileBits - polyBits);
    return kNavSuccess;
}

// With 10 tile bits and 12 polygon bits, generation 1, slot 3, polygon 5 gives 0x403005. The parts
// are not masked, so a value too large for its field would run into the next one.
dtPolyRef dtNavMesh::encodeRef(uint32_t generation, uint32_t slot, uint32_t polygon) const
{
    return (generation << (polyBits + tileBits)) | (slot << polyBits) | polygon;
}

uint32_t dtNavMesh::refGeneration(dtPolyRef ref) const
{
    return (ref >> (polyBits + tileBits)) & ((uint32_t(1) << generationBits) - 1);
}

uint32_t dtNavMesh::refSlot(dtPolyRef ref) const
{
    return (ref >> polyBits) & ((uint32_t(1) << tileBits) - 1);
}

uint32_t dtNavMesh::refPolygon(dtPolyRef ref) const
{
    return ref & ((uint32_t(1) << polyBits) - 1);
}

// The ref of the tile's polygon 0. Its polygon bits are zero, so other polygons are named by
// or-ing in their index. It holds the current generation and stops resolving once the tile is
// detached.
dtPolyRef dtNavMesh::tileBaseRef(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    return encodeRef(tile->generation, uint32_t(slotIndex(tile)), 0);
}

// Rounding is downwards and not towards zero, so a point just below the origin falls in cell -1
// and not in cell 0.
void dtNavMesh::cellOf(const float* position, int* outX, int* outZ) const
{
    *outX = FloorToCell((position[0] - origin[0]) / tileWidth);
    *outZ = FloorToCell((position[2] - origin[2]) / tileHeight);
}

dtMeshTile* dtNavMesh::tileAtCell(int x, int z, int layer) const
{
    if (lookup == nullptr)
        return nullptr;
    // The cell has to be compared for each tile, since other cells may share the bucket, and the
    // layer because one cell can hold several tiles.
    for (dtMeshTile* tile = lookup[CellHash(x, z, lookupMask)]; tile != nullptr; tile = tile->next)
        if (tile->header->cellX == x && tile->header->cellZ == z && tile->header->layer == layer)
            return tile;
    return nullptr;
}

// Collects the tiles of all layers in one cell, newest first since insertTile adds at the front of
// the bucket. At most capacity entries are written, and the return value counts those.
int dtNavMesh::tilesAtCell(int x, int z, dtMeshTile** out, int capacity) const
{
    if (lookup == nullptr)
        return 0;
    int count = 0;
    for (dtMeshTile* tile = lookup[CellHash(x, z, lookupMask)]; tile != nullptr && count < capacity; tile = tile->next)
        if (tile->header->cellX == x && tile->header->cellZ == z)
            out[count++] = tile;
    return count;
}

int dtNavMesh::neighbourTilesAtCell(int x, int z, int side, dtMeshTile** out, int capacity) const
{
    return tilesAtCell(StepCell(x, kSideDX[side & 7]), StepCell(z, kSideDZ[side & 7]), out, capacity);
}

// A stale ref fails on the generation, which detachTile has changed. The result can still be an
// empty slot when the generation happens to match, so callers have to look at header before using
// the arrays.
dtMeshTile* dtNavMesh::tileByRef(dtPolyRef ref) const
{
    if (ref == 0 || tiles == nullptr)
        return nullptr;
    const uint32_t slot = refSlot(ref);
    if (slot >= uint32_t(slotCount))
        return nullptr;
    dtMeshTile* tile = &tiles[slot];
    if (tile->generation != refGeneration(ref))
        return nullptr;
    return tile;
}

// The checked way from a ref to its polygon. Either output may be null, as refIsValid uses it, and
// on failure neither is written.
NavStatus dtNavMesh::tileAndPolyByRef(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const
{
    if (ref == 0)
        return kNavFailure;
    const dtMeshTile* tile = tileByRef(ref);
    if (tile == nullptr || tile->header == nullptr || refPolygon(ref) >= uint32_t(tile->header->polygonCount))
        return kNavFailure | kNavInvalidParam;
    if (outTile != nullptr)
        *outTile = tile;
    if (outPoly != nullptr)
        *outPoly = &tile->polygons[refPolygon(ref)];
    return kNavSuccess;
}

// For refs already known to be valid: nothing is checked, so a stale ref may lead to an empty slot
// with null polygons, and a wrong slot reads outside the array. Both outputs must be given.
void dtNavMesh::tileAndPolyByRefUnchecked(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const
{
    const dtMeshTile* tile = &tiles[refSlot(ref)];
    *outTile = tile;
    *outPoly = &tile->polygons[refPolygon(ref)];
}

bool dtNavMesh::refIsValid(dtPolyRef ref) const
{
    return tileAndPolyByRef(ref, nullptr, nullptr) == kNavSuccess;
}

// Uses the block in place and writes links and connection ends into it, so it must stay alive and
// unshared while the tile is attached. No failure path frees it, so after a failure it is still
// the caller's. With kTileOwnsData the mesh frees it after a successful insertion.
NavStatus dtNavMesh::insertTile(uint8_t* data, int dataSize, int flags, dtPolyRef wantedRef, dtPolyRef* outRef)
{
    // The size is tested before the header is read, and the alignment because the block is
    // accessed as floats and 32-bit integers.
    if (data == nullptr || dataSize < int(sizeof(dtTileHeader)) || (reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return kNavFailure | kNavInvalidParam;
    dtTileHeader* header = reinterpret_cast<dtTileHeader*>(data);
    if (header->magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    const int64_t needed = TileDataSize(*header);
    if (needed < 0 || needed > dataSize)
        return kNavFailure | kNavInvalidParam;
    // Each cell and layer holds one tile; an existing one has to be detached before it can be
    // replaced.
    if (tileAtCell(header->cellX, header->cellZ, header->layer) != nullptr)
        return kNavFailure;

    // Every check is made on a scratch tile first: a rejected tile leaves the mesh as it was.
    dtMeshTile probe;
    std::memset(static_cast<void*>(&probe), 0, sizeof(probe));
    PointIntoData(&probe, data);
    if (!TileIndicesValid(probe, polyBits))
        return kNavFailure | kNavInvalidParam;

    dtMeshTile* tile = nullptr;
    // A wanted ref puts the tile back in a given slot with a given generation, so refs saved
    // earlier resolve again. The slot has to be on the free list; if it is occupied, the call
    // fails.
    if (wantedRef != 0)
    {
        const uint32_t slot = refSlot(wantedRef);
        if (slot >= uint32_t(slotCount))
            return kNavFailure | kNavOutOfMemory;
        dtMeshTile* previous = nullptr;
        for (dtMeshTile* t = freeList; t != nullptr; previous = t, t = t->next)
        {
            if (t == &tiles[slot])
            {
                tile = t;
                break;
            }
        }
        if (tile == nullptr)
            return kNavFailure | kNavOutOfMemory;
        // Takes the slot out of the middle of the free list; with no predecessor it was the head.
        // From here on nothing may fail, as the slot would be lost to both lists.
        if (previous == nullptr)
            freeList = tile->next;
        else
            previous->next = tile->next;
        tile->generation = refGeneration(wantedRef);
    }
    else
    {
        if (freeList == nullptr)
            return kNavFailure | kNavOutOfMemory;
        tile = freeList;
        freeList = tile->next;
    }
    tile->next = nullptr;

    const uint32_t bucket = CellHash(header->cellX, header->cellZ, lookupMask);
    // The tile enters the lookup before its header pointer is set. The searches read the header of
    // each tile they pass, so none may run until PointIntoData has been called.
    tile->next = lookup[bucket];
    lookup[bucket] = tile;

    PointIntoData(tile, data);
    // Chains all links into the free list, whatever the data held before. A capacity of 3 gives 0
    // to 1 to 2 to the null link.
    for (int i = 0; i < header->linkCapacity; i++)
        tile->links[i].next = uint32_t(i + 1);
    if (header->linkCapacity > 0)
    {
        tile->links[header->linkCapacity - 1].next = kNavNullLink;
        tile->freeLinkHead = 0;
    }
    else
    {
        tile->freeLinkHead = kNavNullLink;
    }
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // The order matters: the border index is read when the tile is linked to neighbours, the
    // internal pass resets all link lists, and the anchoring pass then adds to them.
    IndexBorderEdges(linkStores[slotIndex(tile)], tile);
    LinkInternalEdges(*this, tile);
    AnchorOffMeshRecords(*this, tile);

    dtMeshTile* neighbours[kCellQueryCapacity];
    int count = tilesAtCell(header->cellX, header->cellZ, neighbours, kCellQueryCapacity);
    for (int i = 0; i < count; i++)
    {
        // The tile is already in the lookup, so it turns up among the tiles of its own cell.
        if (neighbours[i] == tile)
            continue;
        LinkBorderEdges(*this, tile, neighbours[i], -1);
        LinkBorderEdges(*this, neighbours[i], tile, -1);
        LinkForeignOffMeshRecords(*this, tile, neighbours[i], -1);
        LinkForeignOffMeshRecords(*this, neighbours[i], tile, -1);
    }
    for (int side = 0; side < 8; side++)
    {
        count = neighbourTilesAtCell(header->cellX, header->cellZ, side, neighbours, kCellQueryCapacity);
        for (int i = 0; i < count; i++)
        {
            // Each direction has its own links in its own tile's pool, hence both calls. The side
            // is given as seen from the first tile, so the swapped call takes the opposite one.
            LinkBorderEdges(*this, tile, neighbours[i], side);
            LinkBorderEdges(*this, neighbours[i], tile, Opposite(side));
            LinkForeignOffMeshRecords(*this, tile, neighbours[i], side);
            LinkForeignOffMeshRecords(*this, neighbours[i], tile, Opposite(side));
        }
    }

    if (outRef != nullptr)
        *outRef = tileBaseRef(tile);
    resetLinkStore(slotIndex(tile), header->polygonCount);
    tileCount++;
    return kNavSuccess;
}

// Removes a tile and returns its block through outData, unless the mesh owned it; then the block
// is freed and null and 0 are returned. Either output may be null.
NavStatus dtNavMesh::detachTile(dtPolyRef ref, uint8_t** outData, int* outDataSize)
{
    if (ref == 0 || tiles == nullptr)
        return kNavFailure | kNavInvalidParam;
    const uint32_t slot = refSlot(ref);
    if (slot >= uint32_t(slotCount))
        return kNavFailure | kNavInvalidParam;
    dtMeshTile* tile = &tiles[slot];
    if (tile->generation != refGeneration(ref) || tile->header == nullptr)
        return kNavFailure | kNavInvalidParam;
    const int x = tile->header->cellX;
    const int z = tile->header->cellZ;

    dtMeshTile* neighbours[kCellQueryCapacity];
    for (int side = 0; side < 8; side++)
    {
        const int count = neighbourTilesAtCell(x, z, side, neighbours, kCellQueryCapacity);
        for (int i = 0; i < count; i++)
            dropDynamicLinksOnSide(neighbours[i], Opposite(side));
    }
    releaseLinkStore(int(slot));

    dtMeshTile** at = &lookup[CellHash(x, z, lookupMask)];
    // Follows the address of each next pointer, so the tile can be taken out alike whether it is
    // first in the bucket or further back. This has to happen before next is reused for the free
    // list.
    while (*at != nullptr && *at != tile)
        at = &(*at)->next;
    if (*at == tile)
        *at = tile->next;

    int count = tilesAtCell(x, z, neighbours, kCellQueryCapacity);
    for (int i = 0; i < count; i++)
        if (neighbours[i] != tile)
            UnlinkBorderEdges(*this, neighbours[i], slot);
    for (int side = 0; side < 8; side++)
    {
        count = neighbourTilesAtCell(x, z, side, neighbours, kCellQueryCapacity);
        for (int i = 0; i < count; i++)
            UnlinkBorderEdges(*this, neighbours[i], slot);
    }

    if ((tile->flags & kTileOwnsData) != 0)
    {
        // The header lies inside this block, so whatever is needed from it has to be read before
        // this point.
        NavFree(tile->data);
        if (outData != nullptr)
            *outData = nullptr;
        if (outDataSize != nullptr)
            *outDataSize = 0;
    }
    else
    {
        if (outData != nullptr)
            *outData = tile->data;
        if (outDataSize != nullptr)
            *outDataSize = tile->dataSize;
    }
    tile->header = nullptr;
    tile->freeLinkHead = 0;
    tile->polygons = nullptr;
    tile->vertices = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVertices = nullptr;
    tile->detailTriangles = nullptr;
    tile->boundsNodes = nullptr;
    tile->offMeshRecords = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;
    tile->flags = 0;
    // Makes all refs to the old tile invalid, which matters because this slot goes to the front of
    // the free list and is the next to be reused. With 10 bits, 1023 wraps to 0 and is then set to
    // 1, so that no ref can become 0.
    tile->generation = (tile->generation + 1) & ((uint32_t(1) << generationBits) - 1);
    if (tile->generation == 0)
        tile->generation = 1;
    tile->next = freeList;
    freeList = tile;
    tileCount--;
    return kNavSuccess;
}

// Reports polygons whose bounding boxes touch the query box. That is a coarse test: a callback
// that needs real distances has to measure them, as NearestInTile does. The tile must be attached,
// since its header is read at once.
void dtNavMesh::visitPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents, dtQueryCallback& callback) const
{
    const dtTileHeader& h = *tile->header;
    const dtPolyRef base = tileBaseRef(tile);
    float qmin[3], qmax[3];
    navSub(qmin, center, extents);
    navAdd(qmax, center, extents);
    dtPolyRef refs[kCallbackBatch];
    const dtPolygon* polygons[kCallbackBatch];
    int count = 0;
    auto report = [&](int index) {
        refs[count] = base | dtPolyRef(index);
        polygons[count] = &tile->polygons[index];
        // A full batch is delivered at once and the buffers are used again, so a callback must not
        // keep the pointers to them. 40 hits arrive as 32 and then 8.
        if (++count == kCallbackBatch)
        {
            callback.process(tile, refs, polygons, count);
            count = 0;
        }
    };
    if (tile->boundsNodes != nullptr)
    {
        uint16_t bmin[3], bmax[3];
        for (int axis = 0; axis < 3; axis++)
        {
            // The query box is clamped to the tile's bounds, so the offset from the minimum is
            // never negative and fits the quantised range. A box outside the tile is thereby moved
            // onto its border and can still touch nodes there.
            const float lo = std::min(std::max(qmin[axis], h.boundsMin[axis]), h.boundsMax[axis]) - h.boundsMin[axis];
            const float hi = std::min(std::max(qmax[axis], h.boundsMin[axis]), h.boundsMax[axis]) - h.boundsMin[axis];
            // The minimum is rounded down to an even value and the maximum up to an odd one, so
            // quantising can widen the box but not lose a hit. With a factor of 2, offsets 3.5 and
            // 4 become 6 and 9.
            bmin[axis] = uint16_t(Quantise(h.boundsQuantFactor * lo) & 0xFFFE);
            bmax[axis] = uint16_t(std::min(Quantise(h.boundsQuantFactor * hi + 1.0f) | 1, 65535));
        }
        int i = 0;
        // Nodes are stored with each parent ahead of its children, so no stack is needed. A hit or
        // a leaf moves on to the next node; a missed inner node jumps over its whole group.
        // Missing node 2 with index -5 continues at 7. TileIndicesValid makes sure that jumps go
        // forward and end within the array.
        while (i < h.boundsNodeCount)
        {
            const dtBoundsNode& node = tile->boundsNodes[i];
            const bool overlap = OverlapQuantised(bmin, bmax, node.min, node.max);
            const bool leaf = node.index >= 0;
            if (leaf && overlap)
                report(node.index);
            if (overlap || leaf)
                i++;
            else
                i += -node.index;
        }
    }
    else
    {
        for (int i = 0; i < h.polygonCount; i++)
        {
            const dtPolygon& poly = tile->polygons[i];
            // A connection has no area to report, and without a first vertex there would be
            // nothing to start the bounds from.
            if (poly.isOffMesh() || poly.vertexCount == 0)
                continue;
            float pmin[3], pmax[3];
            navCopy(pmin, TileVertex(tile, poly.vertices[0]));
            navCopy(pmax, pmin);
            for (int j = 1; j < poly.vertexCount; j++)
            {
                const float* v = TileVertex(tile, poly.vertices[j]);
                for (int axis = 0; axis < 3; axis++)
                {
                    pmin[axis] = std::min(pmin[axis], v[axis]);
                    pmax[axis] = std::max(pmax[axis], v[axis]);
                }
            }
            if (OverlapBounds(qmin, qmax, pmin, pmax))
                report(i);
        }
    }
    // Delivers the last, partly filled batch; with no hits at all the callback is not called.
    if (count > 0)
        callback.process(tile, refs, polygons, count);
}

// Visits the tiles in the cells that the box covers, row by row in z and then x. The result is
// success even when nothing was found, so callers learn of hits from the callback alone.
NavStatus dtNavMesh::visitPolygons(const float* center, const float* extents, dtQueryCallback& callback) const
{
    if (tiles == nullptr)
        return kNavSuccess;
    float qmin[3], qmax[3];
    navSub(qmin, center, extents);
    navAdd(qmax, center, extents);
    int minX, minZ, maxX, maxZ;
    cellOf(qmin, &minX, &minZ);
    cellOf(qmax, &maxX, &maxZ);
    if (maxX < minX || maxZ < minZ)
        return kNavSuccess;
    // A huge box would walk cells by the billion: cells beyond the occupied ones hold nothing.
    if (ManyCells(minX, minZ, maxX, maxZ, int64_t(slotCount) + 64))
    {
        // The limits start reversed, so with no tile attached the clamped range comes out empty
        // and the search ends below.
        int lowX = INT32_MAX, lowZ = INT32_MAX, highX = INT32_MIN, highZ = INT32_MIN;
        for (int i = 0; i < slotCount; i++)
        {
            const dtTileHeader* h = tiles[i].header;
            if (h == nullptr)
                continue;
            lowX = std::min(lowX, h->cellX);
            lowZ = std::min(lowZ, h->cellZ);
            highX = std::max(highX, h->cellX);
            highZ = std::max(highZ, h->cellZ);
        }
        minX = std::max(minX, lowX);
        minZ = std::max(minZ, lowZ);
        maxX = std::min(maxX, highX);
        maxZ = std::min(maxZ, highZ);
        if (maxX < minX || maxZ < minZ)
            return kNavSuccess;
        // Still more cells than tiles: visit the occupied cells alone, in the same order.
        if (ManyCells(minX, minZ, maxX, maxZ, int64_t(slotCount) + 64))
        {
            // Reached when the tiles lie far apart, for example one at cell 0,0 and one at
            // 100000,100000. Collecting the occupied cells costs at most one entry per slot,
            // however wide the range is.
            uint64_t* cells = static_cast<uint64_t*>(AllocateWithLabel(sizeof(uint64_t) * size_t(slotCount), 16, kMemTempAlloc, 0, "", __LINE__));
            int cellCount = 0;
            for (int i = 0; i < slotCount; i++)
            {
                const dtTileHeader* h = tiles[i].header;
                // Packs z above x so that sorting gives the row order of the loops below. Flipping
                // the top bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and 0
                // becomes 0x80000000.
                if (h != nullptr && h->cellX >= minX && h->cellX <= maxX && h->cellZ >= minZ && h->cellZ <= maxZ)
                    cells[cellCount++] = (uint64_t(uint32_t(h->cellZ) ^ 0x80000000u) << 32) | (uint32_t(h->cellX) ^ 0x80000000u);
            }
            std::sort(cells, cells + cellCount);
            dtMeshTile* found[kCellQueryCapacity];
            for (int i = 0; i < cellCount; i++)
            {
                // Tiles on several layers of one cell produce equal keys, which are neighbours
                // after sorting. tilesAtCell returns all those layers at once, so a repeat would
                // report their polygons twice.
                if (i > 0 && cells[i] == cells[i - 1])
                    continue;
                const int x = int(uint32_t(cells[i]) ^ 0x80000000u);
                const int z = int(uint32_t(cells[i] >> 32) ^ 0x80000000u);
                const int count = tilesAtCell(x, z, found, kCellQueryCapacity);
                for (int k = 0; k < count; k++)
                    visitPolygonsInTile(found[k], center, extents, callback);
            }
            FreeWithLabel(cells, kMemTempAlloc);
            return kNavSuccess;
        }
    }
    dtMeshTile* found[kCellQueryCapacity];
    // The counters are 64 bits wide because the upper limit can be INT32_MAX; an int counter would
    // overflow there and not end the loop.
    for (int64_t z = minZ; z <= maxZ; z++)
    {
        for (int64_t x = minX; x <= maxX; x++)
        {
            const int count = tilesAtCell(int(x), int(z), found, kCellQueryCapacity);
            for (int k = 0; k < count; k++)
                visitPolygonsInTile(found[k], center, extents, callback);
        }
    }
    return kNavSuccess;
}

// Returns 0 when no polygon qualifies, and then leaves outNearest untouched. The extents choose
// which polygons are measured but do not limit the distance of the point found, which is why the
// anchoring code tests the radius afterwards.
dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* extents, float* outNearest) const
{
    NearestInTile nearest(center);
    visitPolygonsInTile(tile, center, extents, nearest);
    if (nearest.nearestRef != 0 && outNearest != nullptr)
        navCopy(outNearest, nearest.nearestPoint);
    return nearest.nearestRef;
}
