/*
 * Keeps holes for obstacles cut into the tiles of a navigation mesh. Obstacles register an entry;
 * each Update polls the entries for changed shapes, gathers the boxes they used to occupy and
 * hands both to RebuildCarvedTiles. That function puts a touched tile back from the baked set and
 * cuts the overlapping entries out of it again, so cuts never pile up on an already carved tile.
 * The cutting works in coordinates relative to the tile's centre, and BuildCarvedTileData packs
 * the result into one block that the mesh takes over. Boxes left behind stay queued until an
 * Update finds a navigation mesh.
 */
#include "Runtime/Navigation/CarvingManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/Runtime/CarvePolygonSet.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"

namespace
{
    // Compared with a squared length, so it rejects axes shorter than 0.0001.
    const float kMinimumAxis = 1e-8f;
    // cos(10 degrees): a box axis this close to a world axis covers it.
    const float kCoveredAxis = 0.9848077f;
    const float kBorderTolerance = 0.01f;

    // The run-time state of one off-mesh connection, held while its tile is replaced. The flags
    // live in the connection's polygon, the other two in its record.
    struct SavedConnection
    {
        uint32_t flags;
        float costOverride;
        uint32_t userId;
    };

    // The plane equation is positive on the side the normal points to, which is the outside of a
    // hull. Normal (0,1,0) through height 2 gives a distance term of -2.
    CarvePlane PlaneThrough(const Vector3f& normal, const Vector3f& point)
    {
        return CarvePlane{ normal.x, normal.y, normal.z, -Dot(normal, point) };
    }

    // The agent box's extreme point in a direction.
    Vector3f AgentSupport(const Vector3f& v, float radius, float height)
    {
        // The agent's origin is at its feet, but the box hangs down from zero because it is used
        // to grow obstacles. An obstacle from y 0 to 2 and an agent of height 2 block foot
        // positions from -2 to 2: at -1 the head reaches 1, while on top at 2 the agent stands
        // free.
        return Vector3f(v.x < 0.0f ? -radius : radius, v.y < 0.0f ? -height : 0.0f, v.z < 0.0f ? -radius : radius);
    }

    // Overlap on every axis by centres and half sizes; boxes that only touch do not overlap.
    bool BoxesOverlap(const CarveBox& a, const CarveBox& b)
    {
        for (int i = 0; i < 3; i++)
        {
            const float centreDistance = std::fabs((a.min[i] + a.max[i]) * 0.5f - (b.min[i] + b.max[i]) * 0.5f);
            const float halfSizes = (a.max[i] - a.min[i]) * 0.5f + (b.max[i] - b.min[i]) * 0.5f;
            // The negated test also rejects boxes with NaN in them. For 0..1 and 1..2 the centre
            // distance and the half sizes are both 1, so there is no overlap.
            if (!(centreDistance < halfSizes))
                return false;
        }
        return true;
    }

    // The tile is grown by the agent radius because the entries' bounds are not. An obstacle just
    // past the tile's border must still cut back the ground inside it.
    CarveBox TileBox(const dtTileHeader& h)
    {
        const float r = h.walkableRadius;
        CarveBox box;
        box.min = Vector3f(h.boundsMin[0] - r, h.boundsMin[1], h.boundsMin[2] - r);
        box.max = Vector3f(h.boundsMax[0] + r, h.boundsMax[1] + r, h.boundsMax[2] + r);
        return box;
    }

    // Add zeroes the entry, so this matrix element is zero until a shape is written; an affine
    // transform has 1 there.
    bool EntryWasWritten(const CarvingEntry& entry)
    {
        return entry.transform[15] != 0.0f;
    }

    // Sorts by position x, z, y and then size, so the cutting order follows from the obstacles
    // themselves and not from their indices, which Remove reshuffles.
    struct EntryOrder
    {
        const CarvingEntry* entries;
        bool operator()(int a, int b) const
        {
            const Matrix4x4f& ma = entries[a].transform;
            const Matrix4x4f& mb = entries[b].transform;
            if (ma[12] != mb[12])
                return ma[12] < mb[12];
            if (ma[14] != mb[14])
                return ma[14] < mb[14];
            if (ma[13] != mb[13])
                return ma[13] < mb[13];
            // Larger boxes come first at the same position: extents (2,1,1) give 6 and go before
            // (1,1,1) with 3.
            return Dot(entries[a].extents, entries[a].extents) > Dot(entries[b].extents, entries[b].extents);
        }
    };

    int SaveConnections(const dtMeshTile& tile, SavedConnection* out, int capacity)
    {
        if (tile.header == nullptr)
            return 0;
        const int count = std::min(tile.header->offMeshCount, capacity);
        for (int k = 0; k < count; k++)
        {
            // Connection k has its polygon at offMeshBase + k and its record at k.
            out[k].flags = tile.polygons[tile.header->offMeshBase + k].flags;
            out[k].costOverride = tile.offMeshRecords[k].costOverride;
            out[k].userId = tile.offMeshRecords[k].userId;
        }
        return count;
    }

    // Matches connections by their ordinal, not by polygon index, because carving moves their
    // base. With 10 baked ground polygons connection 0 is polygon 10; after a cut into 14 it is
    // polygon 14.
    void RestoreConnections(dtMeshTile& tile, const SavedConnection* saved, int count)
    {
        // The slot can be empty here when neither the carved nor the baked tile could be added.
        if (tile.header == nullptr)
            return;
        count = std::min(count, tile.header->offMeshCount);
        for (int k = 0; k < count; k++)
        {
            tile.polygons[tile.header->offMeshBase + k].flags = saved[k].flags;
            tile.offMeshRecords[k].costOverride = saved[k].costOverride;
            tile.offMeshRecords[k].userId = saved[k].userId;
        }
    }

    // Cuts the selected entries out of the restored tile in a slot; the baked tile stays when
    // nothing is cut, when the result would not fit the ref's polygon field or cannot be added.
    void CarveTile(dtNavMesh& mesh, int slot, const uint8_t* set, size_t setSize, const CarvingEntry* entries, const int* selected, int selectedCount)
    {
        dtMeshTile* tile = mesh.tileSlot(slot);
        const dtTileHeader& h = *tile->header;
        // Small coordinates around the centre keep float precision for tiles far from the world
        // origin. Hulls and vertices must both be shifted by this same point.
        const Vector3f centre((h.boundsMin[0] + h.boundsMax[0]) * 0.5f, (h.boundsMin[1] + h.boundsMax[1]) * 0.5f, (h.boundsMin[2] + h.boundsMax[2]) * 0.5f);
        dynamic_array<CarveHull> hulls(kMemNavigation);
        hulls.reserve(size_t(selectedCount));
        for (int i = 0; i < selectedCount; i++)
        {
            CarveHull hull;
            hull.planes.set_memory_label(kMemNavigation);
            // An entry without a usable hull is left out and the others still cut.
            if (BuildCarveHull(entries[selected[i]], centre, h.walkableRadius, h.walkableHeight, hull))
                hulls.push_back(hull);
        }
        CarvePolygonSet polygons;
        polygons.reserve(h.polygonCount, h.vertexCount);
        for (int i = 0; i < h.vertexCount; i++)
            polygons.appendVertex(Vector3f(&tile->vertices[i * 3]) - centre);
        // Connection polygons stay out of the cutting; BuildCarvedTileData copies them from the
        // source tile. The index passed last is what later leads a cut piece back to its source
        // polygon.
        for (int i = 0; i < h.polygonCount; i++)
            if (tile->polygons[i].areaAndType < 64)
                polygons.appendPolygon(tile->polygons[i].vertices, tile->polygons[i].vertexCount, i);
        if (!polygons.carveByHulls(hulls.data(), int(hulls.size())))
            return;
        polygons.finishCarve();
        // Connections take polygon indices too, so they count against the limit. With 10 polygon
        // bits the total may be at most 1024.
        if (int64_t(polygons.polygons().size()) + h.offMeshCount > (int64_t(1) << mesh.polyBits))
            return;
        int size = 0;
        uint8_t* data = BuildCarvedTileData(polygons, *tile, centre, &size);
        if (data == nullptr)
            return;
        // The ref has to be read while the tile is still attached. It is passed to the insert so
        // that the new tile returns to this slot, which the caller goes on to read.
        const dtPolyRef ref = mesh.tileBaseRef(tile);
        mesh.detachTile(ref, nullptr, nullptr);
        if (NavStatusFailed(mesh.insertTile(data, size, kTileOwnsData, ref, nullptr)))
        {
            // Ownership passes to the mesh only on success, so a refused block is freed here. The
            // baked tile is already detached by now and has to come from the set again.
            NavFree(data);
            restoreTileSlotFromSet(&mesh, set, setSize, slot, ref, nullptr);
        }
    }
}

CarveBox CarveEntryBounds(const Matrix4x4f& m, const Vector3f& e)
{
    CarveBox box;
    for (int i = 0; i < 3; i++)
    {
        const float half = std::fabs(m.Get(i, 0)) * e.x + std::fabs(m.Get(i, 1)) * e.y + std::fabs(m.Get(i, 2)) * e.z;
        box.min[i] = m[12 + i] - half;
        box.max[i] = m[12 + i] + half;
    }
    return box;
}

// Grows the box by the agent's size, so that the agent can be treated as a point. The planes are
// relative to the centre: six from the box faces and up to six from the world axes. On false the
// hull is left empty.
bool BuildCarveHull(const CarvingEntry& entry, const Vector3f& centre, float radius, float height, CarveHull& out)
{
    out.planes.clear();
    out.planes.reserve(12);
    const Matrix4x4f& m = entry.transform;
    const Vector3f p = m.GetPosition() - centre;
    Vector3f normals[3];
    for (int k = 0; k < 3; k++)
    {
        const Vector3f axis(m[k * 4], m[k * 4 + 1], m[k * 4 + 2]);
        const float squared = Dot(axis, axis);
        // A box scaled flat along an axis has no direction to normalise and would divide by zero
        // below.
        if (squared < kMinimumAxis)
        {
            out.planes.clear();
            return false;
        }
        const Vector3f n = axis * (1.0f / std::sqrt(squared));
        normals[k] = n;
        // The reach uses the unnormalised axis, so the matrix's scale counts: scale 2 with extent
        // 1.5 reaches 3. The plane normal itself must have unit length.
        const Vector3f reach = axis * entry.extents[k];
        const Vector3f minus(-n.x, -n.y, -n.z);
        out.planes.push_back(PlaneThrough(minus, p - reach + AgentSupport(minus, radius, height)));
        out.planes.push_back(PlaneThrough(n, p + reach + AgentSupport(n, radius, height)));
    }
    // The bounds must belong to the same transform; Refresh recomputes them whenever the shape is
    // written.
    const Vector3f boundsMin = entry.bounds.min - centre;
    const Vector3f boundsMax = entry.bounds.max - centre;
    // The grown faces of a turned box meet in corners that stick out too far, and the world-axis
    // planes cut these off. For extents 1, a turn of 45 degrees about y and radius 0.5, the faces
    // lie at 1.707 and meet at x 2.414, while the true reach is 1.414 + 0.5 = 1.914.
    for (int w = 0; w < 3; w++)
    {
        bool covered = false;
        // A face nearly parallel to this world axis already bounds it. An upright box turned 45
        // degrees about y skips y and ends up with 10 planes, an aligned one with 6.
        for (int k = 0; k < 3; k++)
            covered = covered || std::fabs(normals[k][w]) > kCoveredAxis;
        if (covered)
            continue;
        Vector3f axis(0.0f, 0.0f, 0.0f);
        axis[w] = 1.0f;
        const float grow = w == 1 ? height : radius;
        out.planes.push_back(PlaneThrough(axis * -1.0f, boundsMin - axis * grow));
        // The top is not raised, in line with AgentSupport: an agent may stand directly on it.
        out.planes.push_back(PlaneThrough(axis, w == 1 ? boundsMax : boundsMax + axis * grow));
    }
    return true;
}

// Lays out one zeroed block: header, vertices, polygons, links, detail meshes, detail vertices,
// detail triangles, connection records. The caller gets the block and must hand it on or free it
// with NavFree. On null the size is not written.
uint8_t* BuildCarvedTileData(const CarvePolygonSet& set, const dtMeshTile& source, const Vector3f& centre, int* outSize)
{
    const dtTileHeader& sh = *source.header;
    const dynamic_array<CarvePolygon>& polys = set.polygons();
    const dynamic_array<Vector3f>& verts = set.vertices();
    const dynamic_array<int>& sources = set.sources();
    const int P = int(polys.size());
    const int V = int(verts.size());
    const int E = sh.offMeshCount;
    const bool polygonHeights = (sh.tileFlags & kTilePolygonHeights) != 0;

    // Detail counts per polygon: a fan for a cut polygon, else the source's own detail mesh.
    auto sourceDetail = [&](int index) -> dtDetailSubMesh {
        if (index >= 0 && index < sh.detailMeshCount)
            return source.detailMeshes[index];
        return dtDetailSubMesh{ 0, 0, 0, 0 };
    };
    // Summed in 64 bits so that an oversized tile is caught by the check below before the counts
    // are narrowed.
    int64_t D = 0, DV = 0, DT = 0;
    for (int i = 0; i < P; i++)
    {
        D += polys[i].vertexCount;
        if (!polygonHeights && polys[i].changed != 0)
        {
            // A fan over n corners has n - 2 triangles and needs no detail vertices of its own: 5
            // corners give 3.
            DT += polys[i].vertexCount - 2;
        }
        else
        {
            const dtDetailSubMesh d = sourceDetail(sources[i]);
            DV += d.vertexCount;
            DT += d.triangleCount;
        }
    }
    // These terms must match the pointer steps below one for one. Links get room for one per
    // polygon edge and four per connection.
    const int64_t size = int64_t(sizeof(dtTileHeader)) + 12 * (int64_t(V) + 2 * E) + int64_t(sizeof(dtPolygon)) * (P + E) +
                         int64_t(sizeof(dtPolyLink)) * (D + 4 * E) + int64_t(sizeof(dtDetailSubMesh)) * P + 12 * DV +
                         int64_t(sizeof(dtDetailTriangle)) * DT + int64_t(sizeof(dtOffMeshRecord)) * E;
    if (size > 0x7FFFFFFF)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(NavAllocate(size_t(size)));
    if (data == nullptr)
        return nullptr;
    std::memset(data, 0, size_t(size));

    // Bounds, agent size and flags carry over from the source; the counts that carving changes are
    // then replaced.
    dtTileHeader* header = reinterpret_cast<dtTileHeader*>(data);
    *header = sh;
    header->polygonCount = P + E;
    header->vertexCount = V + 2 * E;
    header->linkCapacity = int32_t(D + 4 * E);
    header->detailMeshCount = P;
    header->detailVertexCount = int32_t(DV);
    header->detailTriangleCount = int32_t(DT);
    // The source's bounds nodes describe the uncut polygons and the block has no room for any, so
    // the count must be zero.
    header->boundsNodeCount = 0;
    header->offMeshCount = E;
    header->offMeshBase = P;

    uint8_t* at = data + sizeof(dtTileHeader);
    float* outVerts = reinterpret_cast<float*>(at);
    at += 12 * size_t(V + 2 * E);
    dtPolygon* outPolys = reinterpret_cast<dtPolygon*>(at);
    at += sizeof(dtPolygon) * size_t(P + E);
    // The link space is skipped and stays zeroed.
    at += sizeof(dtPolyLink) * size_t(D + 4 * E);
    dtDetailSubMesh* outDetail = reinterpret_cast<dtDetailSubMesh*>(at);
    at += sizeof(dtDetailSubMesh) * size_t(P);
    float* outDetailVerts = reinterpret_cast<float*>(at);
    at += 12 * size_t(DV);
    dtDetailTriangle* outTris = reinterpret_cast<dtDetailTriangle*>(at);
    at += sizeof(dtDetailTriangle) * size_t(DT);
    dtOffMeshRecord* outRecords = reinterpret_cast<dtOffMeshRecord*>(at);

    for (int i = 0; i < V; i++)
    {
        const Vector3f w = verts[i] + centre;
        outVerts[i * 3] = w.x;
        outVerts[i * 3 + 1] = w.y;
        outVerts[i * 3 + 2] = w.z;
    }
    // The connections' endpoints are the last 2E vertices of the source tile.
    std::memcpy(outVerts + size_t(V) * 3, source.vertices + size_t(sh.vertexCount - 2 * E) * 3, sizeof(float) * 6 * size_t(E));

    const float* bmin = sh.boundsMin;
    const float* bmax = sh.boundsMax;
    // Moving vertices to the centre and back can round them, so a border vertex need not match the
    // tile bounds exactly.
    auto nearSide = [](float a, float b) { return std::fabs(a - b) <= kBorderTolerance; };
    for (int i = 0; i < P; i++)
    {
        const CarvePolygon& cp = polys[i];
        const dtPolygon& sp = source.polygons[sources[i]];
        dtPolygon& out = outPolys[i];
        const uint8_t area = sp.area();
        out.firstLink = 0;
        // Ground flags are derived afresh from the area, so area 3 gives 8. Unlike those of
        // connections, they are not saved across a rebuild.
        out.flags = uint32_t(1) << area;
        out.areaAndType = area;
        out.vertexCount = uint8_t(cp.vertexCount);
        for (int k = 0; k < cp.vertexCount; k++)
        {
            out.vertices[k] = cp.vertices[k];
            out.neighbours[k] = cp.neighbours[k];
            // A nonzero value already names a neighbour inside the tile. The other edges are
            // tested against the tile's sides.
            if (cp.neighbours[k] != 0)
                continue;
            const float* a = &outVerts[size_t(cp.vertices[k]) * 3];
            const float* b = &outVerts[size_t(cp.vertices[(k + 1) % cp.vertexCount]) * 3];
            // Both ends must lie on the same side for the edge to open to the next tile. The low
            // bits name the side: 0 is +x, 2 is +z, 4 is -x, 6 is -z. An edge that matches none,
            // such as the rim of a hole, keeps 0 and stays closed.
            if (nearSide(a[0], bmax[0]) && nearSide(b[0], bmax[0]))
                out.neighbours[k] = kNavBorderEdge | 0;
            else if (nearSide(a[2], bmax[2]) && nearSide(b[2], bmax[2]))
                out.neighbours[k] = kNavBorderEdge | 2;
            else if (nearSide(a[0], bmin[0]) && nearSide(b[0], bmin[0]))
                out.neighbours[k] = kNavBorderEdge | 4;
            else if (nearSide(a[2], bmin[2]) && nearSide(b[2], bmin[2]))
                out.neighbours[k] = kNavBorderEdge | 6;
        }
    }
    for (int i = 0; i < E; i++)
    {
        dtPolygon& out = outPolys[P + i];
        out = source.polygons[sh.offMeshBase + i];
        out.firstLink = 0;
        // The end points were copied behind the carved vertices, two per connection: with 20
        // carved vertices connection 1 uses 22 and 23.
        out.vertices[0] = uint16_t(V + 2 * i);
        out.vertices[1] = uint16_t(V + 2 * i + 1);
        outRecords[i] = source.offMeshRecords[i];
        outRecords[i].polygon = uint16_t(P + i);
    }

    // This pass must choose between fan and copy by the same test as the counting pass, or the
    // running offsets leave the space reserved for them.
    uint32_t vertexStart = 0, triangleStart = 0;
    for (int i = 0; i < P; i++)
    {
        const CarvePolygon& cp = polys[i];
        dtDetailSubMesh& d = outDetail[i];
        if (!polygonHeights && cp.changed != 0)
        {
            const int count = cp.vertexCount - 2;
            d = dtDetailSubMesh{ 0, triangleStart, 0, uint16_t(count) };
            for (int j = 0; j < count; j++)
            {
                dtDetailTriangle& t = outTris[triangleStart + uint32_t(j)];
                t.vertices[0] = 0;
                t.vertices[1] = uint16_t(j + 1);
                t.vertices[2] = uint16_t(j + 2);
                // Two bits per triangle edge mark those on the polygon's outline. The middle edge
                // is on it in each fan triangle, the first edge only in the first triangle, the
                // last edge only in the last. Three triangles get 5, 4 and 20; a single one gets
                // 21.
                t.edgeFlags = uint16_t(4 + (j == 0 ? 1 : 0) + (j == count - 1 ? 16 : 0));
            }
            triangleStart += uint32_t(count);
            continue;
        }
        const dtDetailSubMesh sd = sourceDetail(sources[i]);
        d = dtDetailSubMesh{ vertexStart, triangleStart, sd.vertexCount, sd.triangleCount };
        std::memcpy(outDetailVerts + size_t(vertexStart) * 3, source.detailVertices + size_t(sd.firstVertex) * 3, 12 * size_t(sd.vertexCount));
        // Detail vertices are numbered after the polygon's corners, so a changed corner count
        // moves them. When 4 corners become 6, index 4 turns into 6.
        const int shift = cp.vertexCount - source.polygons[sources[i]].vertexCount;
        for (int j = 0; j < sd.triangleCount; j++)
        {
            dtDetailTriangle t = source.detailTriangles[sd.firstTriangle + uint32_t(j)];
            if (polygonHeights)
            {
                for (int k = 0; k < 3; k++)
                    t.vertices[k] = uint16_t(t.vertices[k] + shift);
                t.edgeFlags = 0;
            }
            outTris[triangleStart + uint32_t(j)] = t;
        }
        vertexStart += sd.vertexCount;
        triangleStart += sd.triangleCount;
    }
    *outSize = int(size);
    return data;
}

// Goes through the slots one by one and returns true when at least one tile was replaced or lost.
// The dirty boxes bring in tiles that an obstacle has left, which are restored without a new cut
// there.
bool RebuildCarvedTiles(dtNavMesh& mesh, const uint8_t* set, size_t setSize, const CarvingEntry* entries, int entryCount,
                        const CarveBox* dirty, int dirtyCount)
{
    bool rebuilt = false;
    dynamic_array<int> selected(kMemNavigation);
    selected.reserve(size_t(entryCount));
    dynamic_array<SavedConnection> saved(kMemNavigation);
    // Every slot, not only the first tile-count ones: a slot left empty by a failed insert is
    // restored too, from the baked header of its record.
    for (int slot = 0; slot < mesh.slotCount; slot++)
    {
        dtMeshTile* tile = mesh.tileSlot(slot);
        dtTileHeader header;
        if (tile->header != nullptr)
        {
            header = *tile->header;
        }
        else
        {
            size_t recordSize = 0;
            const uint8_t* record = findTileRecordForSlot(&mesh, set, setSize, slot, &recordSize);
            if (record == nullptr)
                continue;
            // A record in the set begins with its tile header. Copying the bytes avoids any demand
            // on the record's alignment.
            std::memcpy(&header, record, sizeof(header));
        }
        const CarveBox box = TileBox(header);
        selected.clear();
        // Unwritten entries must be skipped: their zeroed bounds are a point at the origin, which
        // would overlap a tile around it.
        for (int i = 0; i < entryCount; i++)
            if (EntryWasWritten(entries[i]) && BoxesOverlap(entries[i].bounds, box))
                selected.push_back(i);
        // A written entry touches the tile whether or not it moved.
        bool touched = !selected.empty();
        for (int i = 0; i < dirtyCount && !touched; i++)
            touched = BoxesOverlap(dirty[i], box);
        if (!touched)
            continue;
        std::stable_sort(selected.begin(), selected.end(), EntryOrder{ entries });

        // A baked connection switched off, priced or owned at run time keeps that state.
        saved.resize_uninitialized(tile->header != nullptr ? size_t(tile->header->offMeshCount) : 0);
        // Has to happen before the restore, which brings the baked values back.
        const int savedCount = SaveConnections(*tile, saved.data(), int(saved.size()));
        const bool hadTile = tile->header != nullptr;
        const NavStatus restored = restoreTileSlotFromSet(&mesh, set, setSize, slot, 0, nullptr);
        // An occupied slot counts even when the restore fails, since its old tile may be gone. An
        // empty slot that stays empty does not.
        if (hadTile || !NavStatusFailed(restored))
            rebuilt = true;
        if (NavStatusFailed(restored))
            continue;
        if (!selected.empty())
            CarveTile(mesh, slot, set, setSize, entries, selected.data(), int(selected.size()));
        // The slot is looked up again because carving may have replaced the tile. The state is put
        // back on an uncut tile as well.
        RestoreConnections(*mesh.tileSlot(slot), saved.data(), savedCount);
    }
    return rebuilt;
}

CarvingManager::CarvingManager()
    : m_Entries(kMemNavigation)
    , m_Dirty(kMemNavigation)
{
}

// The returned index is the entry's place in the array and can change later, when Remove tells the
// obstacle its new one. Nothing is marked dirty, as an entry without a shape has cut nothing yet.
int CarvingManager::Add(NavMeshObstacle& obstacle)
{
    CarvingEntry entry;
    std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
    entry.obstacle = &obstacle;
    m_Entries.push_back(entry);
    return int(m_Entries.size()) - 1;
}

// Fills the gap with the last entry to keep the array dense. Removing 1 of 5 moves entry 4 to
// index 1 and tells its obstacle. The caller's index becomes -1, so a second call does nothing.
void CarvingManager::Remove(int& index)
{
    if (index < 0 || index >= int(m_Entries.size()))
        return;
    // The bounds are queued before the entry is overwritten, so the next rebuild can close the
    // hole it made.
    if (EntryWasWritten(m_Entries[size_t(index)]))
        m_Dirty.push_back(m_Entries[size_t(index)].bounds);
    const int last = int(m_Entries.size()) - 1;
    if (index != last)
    {
        m_Entries[size_t(index)] = m_Entries[size_t(last)];
        if (m_Entries[size_t(index)].obstacle != nullptr)
            m_Entries[size_t(index)].obstacle->SetCarvingIndex(index);
    }
    m_Entries.resize_uninitialized(size_t(last));
    index = -1;
}

bool CarvingManager::Refresh()
{
    bool changed = false;
    for (size_t i = 0; i < m_Entries.size(); i++)
    {
        CarvingEntry& entry = m_Entries[i];
        if (entry.obstacle == nullptr || !entry.obstacle->CarveShapeChanged())
            continue;
        // The old bounds must be saved before the new shape replaces them. The new ones need no
        // dirty box, because the rebuild tests the entry itself.
        if (EntryWasWritten(entry))
            m_Dirty.push_back(entry.bounds);
        entry.obstacle->WriteCarveShape(entry);
        entry.bounds = CarveEntryBounds(entry.transform, entry.extents);
        changed = true;
    }
    return changed;
}

bool CarvingManager::Update()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* navMesh = settings != nullptr ? settings->GetNavMesh() : nullptr;
    // Returning before Refresh leaves shape changes and dirty boxes pending for a later call.
    if (navMesh == nullptr)
        return false;
    const bool changed = Refresh();
    // Dirty boxes can be waiting without any changed shape, after a Remove.
    if (!changed && m_Dirty.empty())
        return false;
    dtNavMesh* mesh = navMesh->GetTileMesh();
    bool rebuilt = false;
    if (mesh != nullptr && mesh->tiles != nullptr)
    {
        const dynamic_array<uint8_t>& set = navMesh->GetMeshData();
        rebuilt = RebuildCarvedTiles(*mesh, set.data(), set.size(), m_Entries.data(), int(m_Entries.size()), m_Dirty.data(), int(m_Dirty.size()));
    }
    // Cleared even when there are no tiles to rebuild.
    m_Dirty.clear();
    return rebuilt;
}

// Returns null when the allocation fails. The object lives in navigation memory, so it must go
// through DestroyCarvingManager and not through delete.
CarvingManager* CreateCarvingManager()
{
    void* memory = NavAllocate(sizeof(CarvingManager));
    return memory != nullptr ? new (memory) CarvingManager() : nullptr;
}

void DestroyCarvingManager(CarvingManager* manager)
{
    if (manager == nullptr)
        return;
    manager->~CarvingManager();
    NavFree(manager);
}
