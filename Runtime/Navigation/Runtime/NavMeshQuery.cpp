/*
 * Answers local questions about polygons of a navigation mesh (nearest polygon, closest point,
 * height, flags, cost, shared portal) and finds paths across it. A path search is A* spread over
 * several calls: beginPathSearch seeds the open list, continuePathSearch expands nodes until the
 * end is reached or its iteration budget is spent, and a finish call writes the polygon refs and
 * resets the state. The node pool, open list, status and best node so far belong to one search at
 * a time. pullStraightPath then turns the polygon corridor into corner points and needs no search
 * state.
 */
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Keeps the estimate just under the straight distance, so 100 units count as 99.9 and rounding
    // doesn't push the estimate above the distance it stands for.
    const float kHeuristicScale = 0.999f;
    // Stands for a price where no real one exists: an unresolved ref, or an area beyond the
    // filter's cost table.
    const float kNoCost = FLT_MAX;

    float Distance(const float* a, const float* b) { return std::sqrt(navDistanceSqr(a, b)); }

    const float* Vertex(const dtMeshTile* tile, int index) { return &tile->vertices[index * 3]; }

    // The polygon's vertices, gathered for the 2-D routines.
    int GatherVertices(const dtMeshTile* tile, const dtPolygon* poly, float* out)
    {
        // Three floats are written for each vertex, so out must hold vertexCount * 3 of them; the
        // callers size it with kNavMaxPolygonVertices.
        for (int i = 0; i < poly->vertexCount; i++)
            navCopy(&out[i * 3], Vertex(tile, poly->vertices[i]));
        return poly->vertexCount;
    }

    // Visitor that findNearestPoly hands to the mesh. It holds references to the query and the
    // filter, so both must outlive it, which they do as it lives on that method's stack.
    class NearestWithFilter : public dtNearestPolygonKeeper
    {
    public:
        NearestWithFilter(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* center)
            : dtNearestPolygonKeeper(center), m_Query(query), m_Filter(filter) {}

        void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPolygon* const* polygons, int count) override
        {
            for (int i = 0; i < count; i++)
            {
                // Off-mesh polygons are skipped because the routine below treats the vertices as a
                // ground outline. Otherwise one shared bit between mask and flags is enough to be
                // considered.
                if (polygons[i]->isOffMesh() || (m_Filter.includeMask & polygons[i]->flags) == 0)
                    continue;
                float point[3];
                m_Query.closestPointOnGroundPolygon(tile, polygons[i], refs[i], m_Center, point);
                consider(refs[i], point);
            }
        }

    private:
        const dtNavMeshQuery& m_Query;
        const dtQueryFilter& m_Filter;
    };

    // The portal through a stored link between stored polygons: an off-mesh end, or the edge the
    // link leaves through, trimmed to the part a border link shares.
    NavStatus StoredPortal(dtPolyRef from, const dtMeshTile* fromTile, const dtPolygon* fromPoly, const dtPolyLink& link, const dtMeshTile* toTile,
                           const dtPolygon* toPoly, float* left, float* right)
    {
        // An off-mesh connection is left at a single point, so left and right coincide. The lowest
        // bit of the link's edge picks which of its two vertices that is.
        if (fromPoly->isOffMesh())
        {
            navCopy(left, Vertex(fromTile, fromPoly->vertices[link.edge & 1]));
            navCopy(right, left);
            return kNavSuccess;
        }
        if (toPoly->isOffMesh())
        {
            // When entering an off-mesh polygon, the given link names an edge of the ground
            // polygon and not an end of the connection. The end is therefore read from the link
            // that leads back to the polygon being left; without such a link there is no portal.
            for (uint32_t i = toPoly->firstLink; i != kNavNullLink; i = toTile->links[i].next)
                if (toTile->links[i].target == from)
                {
                    navCopy(left, Vertex(toTile, toPoly->vertices[toTile->links[i].edge & 1]));
                    navCopy(right, left);
                    return kNavSuccess;
                }
            return kNavFailure | kNavInvalidParam;
        }
        if (link.edge >= fromPoly->vertexCount)
            return kNavFailure | kNavInvalidParam;
        const float* p = Vertex(fromTile, fromPoly->vertices[link.edge]);
        // The modulo closes the outline: in a polygon of 5 vertices, edge 4 runs from vertex 4 to
        // vertex 0.
        const float* q = Vertex(fromTile, fromPoly->vertices[(link.edge + 1) % fromPoly->vertexCount]);
        navCopy(left, p);
        navCopy(right, q);
        // Internal links share the whole edge, and a border link covering 0 to 255 does too, so
        // both keep the exact vertices and skip the interpolation.
        if (link.side != kNavInternalSide && !(link.portalMin == 0 && link.portalMax == 255))
        {
            // The limits are fractions of the edge in 255ths. With portalMin 51 and portalMax 204
            // they become 0.2 and 0.8, so on an edge from x = 0 to x = 10 the portal runs from x =
            // 2 to x = 8.
            const float tmin = std::max(0.0f, link.portalMin / 255.0f);
            const float tmax = std::min(1.0f, link.portalMax / 255.0f);
            for (int a = 0; a < 3; a++)
            {
                left[a] = p[a] + (q[a] - p[a]) * tmin;
                right[a] = p[a] + (q[a] - p[a]) * tmax;
            }
        }
        return kNavSuccess;
    }

    // A ref as tile and polygon, or as tile alone for a run-time link; false when neither.
    bool Resolve(const dtNavMesh& mesh, dtPolyRef ref, const dtMeshTile** tile, const dtPolygon** poly)
    {
        *poly = nullptr;
        if (mesh.tileAndPolyByRef(ref, tile, poly) == kNavSuccess)
            return true;
        *poly = nullptr;
        // A null poly with a true result is how callers recognise a run-time link, so they must
        // test poly before reading through it. The tile still needs a header, and the ref must
        // decode as dynamic.
        const dtMeshTile* t = mesh.tileByRef(ref);
        if (t == nullptr || t->header == nullptr || !mesh.decodeDynamicRef(ref, nullptr, nullptr))
            return false;
        *tile = t;
        return true;
    }
}

// Projects the point on the segment in the xz plane and clamps to its ends; y is ignored. For a
// segment from (0, 0) to (10, 0) and a point at (12, 3), t is 120 / 100 = 1.2, clamped to 1, and
// the result is 2 * 2 + 3 * 3 = 13.
float navDistanceToSegmentSqr2D(const float* point, const float* p, const float* q, float* outT)
{
    const float dx = q[0] - p[0], dz = q[2] - p[2];
    const float d = dx * dx + dz * dz;
    float t = dx * (point[0] - p[0]) + dz * (point[2] - p[2]);
    // A segment without length in the plane has d = 0; t is set to 0 there, which measures to p
    // and avoids dividing by zero.
    if (d > 0.0f)
        t /= d;
    else
        t = 0.0f;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    const float ex = p[0] + t * dx - point[0], ez = p[2] + t * dz - point[2];
    *outT = t;
    return ex * ex + ez * ez;
}

// Returns whether the point lies inside the outline in the xz plane, and fills both arrays for
// each edge either way. Entry k describes the edge from vertex k to the one after it, which
// callers rely on when they rebuild the nearest point from edgeT.
bool navDistanceToPolygonEdgesSqr(const float* point, const float* vertices, int count, float* edgeDistance, float* edgeT)
{
    bool inside = false;
    // j trails i by one vertex and starts at the last, so the first pass handles the closing edge
    // and stores it under count - 1.
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &vertices[i * 3];
        const float* vj = &vertices[j * 3];
        // Even-odd test: each edge that a ray towards +x crosses flips the answer. The first half
        // demands that the edge's ends lie on different sides of the point's z, so the divisor
        // vj[2] - vi[2] can't be zero when the second half runs.
        if (((vi[2] > point[2]) != (vj[2] > point[2])) && (point[0] < (vj[0] - vi[0]) * (point[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        edgeDistance[j] = navDistanceToSegmentSqr2D(point, vj, vi, &edgeT[j]);
    }
    return inside;
}

// Expresses the point in barycentric coordinates of the triangle seen from above, u along a to c
// and v along a to b, then applies the same weights to y. The point's own y plays no part. On a
// miss outHeight is left untouched.
bool navTriangleHeightAt(const float* point, const float* a, const float* b, const float* c, float* outHeight)
{
    float ca[3], ba[3], pa[3];
    navSub(ca, c, a);
    navSub(ba, b, a);
    navSub(pa, point, a);
    const float dot00 = ca[0] * ca[0] + ca[2] * ca[2];
    const float dot01 = ca[0] * ba[0] + ca[2] * ba[2];
    const float dot02 = ca[0] * pa[0] + ca[2] * pa[2];
    const float dot11 = ba[0] * ba[0] + ba[2] * ba[2];
    const float dot12 = ba[0] * pa[0] + ba[2] * pa[2];
    // A triangle with no area from above gives a divisor of 0. u and v then turn infinite or NaN,
    // the range test below fails, and the triangle counts as missed.
    const float inverse = 1.0f / (dot00 * dot11 - dot01 * dot01);
    const float u = (dot11 * dot02 - dot01 * dot12) * inverse;
    const float v = (dot00 * dot12 - dot01 * dot02) * inverse;
    // The small tolerance lets a point on an edge shared by two triangles match despite rounding,
    // instead of falling between them.
    const float epsilon = 1e-4f;
    if (u >= -epsilon && v >= -epsilon && (u + v) <= 1.0f + epsilon)
    {
        *outHeight = a[1] + ca[1] * u + ba[1] * v;
        return true;
    }
    return false;
}

// Twice the signed area in the xz plane; only the sign matters to pullStraightPath. With a at the
// origin and b at z = 1, a point c at x = 1 gives 1 * 1 - 0 * 0 = 1, so positive means c lies on
// the +x side when looking along +z.
float navTriangleArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// The limit applies to the squared distance in all three dimensions, so points count as equal when
// they are less than about 0.00006 units apart.
bool navPointsEqual(const float* a, const float* b)
{
    return navDistanceSqr(a, b) < 3.7252903e-09f;
}

// Returns null when memory runs out or initialize refuses its arguments. The result must be
// released with dtDestroyNavMeshQuery, since it is built by placement new in memory from
// NavAllocate and plain delete doesn't match that.
dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    void* memory = NavAllocate(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    if (NavStatusFailed(query->initialize(mesh, maxNodes)))
    {
        // Destroying a half-initialised query works because the constructor nulls the pool and
        // heap pointers, and the destructor skips those that are still null.
        dtDestroyNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtDestroyNavMeshQuery(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtNavMeshQuery();
    NavFree(query);
}

dtNavMeshQuery::dtNavMeshQuery()
    : m_Mesh(nullptr), m_HeightQuery(nullptr), m_Status(kNavFailure), m_LastBestNode(nullptr), m_LastBestHeuristic(FLT_MAX), m_StartRef(0), m_EndRef(0),
      m_Filter(nullptr), m_NodePool(nullptr), m_OpenList(nullptr)
{
    navSet(m_StartPos, 0.0f, 0.0f, 0.0f);
    navSet(m_EndPos, 0.0f, 0.0f, 0.0f);
}

// The pool and the heap were built in place, so each needs its destructor run before its memory is
// returned. The mesh and the height query are not owned and are left alone; the mesh must outlive
// the query.
dtNavMeshQuery::~dtNavMeshQuery()
{
    if (m_NodePool != nullptr)
    {
        m_NodePool->~dtSearchNodePool();
        NavFree(m_NodePool);
    }
    if (m_OpenList != nullptr)
    {
        m_OpenList->~dtSearchHeap();
        NavFree(m_OpenList);
    }
}

// Sets the query up once: a small pool that already has nodes makes another call fail. With
// maxNodes 0 it succeeds without the path search pool and heap, and beginPathSearch later refuses
// any search that needs nodes.
NavStatus dtNavMeshQuery::initialize(const dtNavMesh* mesh, int maxNodes)
{
    if (mesh == nullptr || maxNodes < 0 || maxNodes > dtSearchNodePool::kMaxNodes || m_SmallPool.maxNodes() != 0)
        return kNavFailure | kNavInvalidParam;
    m_Mesh = mesh;
    if (!m_SmallPool.initialize(64, 32))
        return kNavFailure | kNavOutOfMemory;
    if (maxNodes == 0)
        return kNavSuccess;
    // Rounds a quarter of maxNodes up to a power of two: 2048 nodes give 512 buckets, 1000 nodes
    // give 256, and fewer than 8 nodes give 1.
    int buckets = 1;
    while (buckets < maxNodes / 4)
        buckets <<= 1;
    // Both blocks are requested before either is checked, and each one obtained is stored in its
    // member at once. If the other is missing, the destructor still finds and frees it.
    void* pool = NavAllocate(sizeof(dtSearchNodePool));
    void* heap = NavAllocate(sizeof(dtSearchHeap));
    if (pool != nullptr)
        m_NodePool = new (pool) dtSearchNodePool();
    if (heap != nullptr)
        m_OpenList = new (heap) dtSearchHeap();
    if (m_NodePool == nullptr || m_OpenList == nullptr || !m_NodePool->initialize(maxNodes, buckets) || !m_OpenList->initialize(maxNodes))
        return kNavFailure | kNavOutOfMemory;
    return kNavSuccess;
}

// The status is that of the tile visit and doesn't tell whether a polygon matched. When none did,
// the ref is 0 and the point is the origin, so callers must check the ref before using the point.
// Either output may be null.
NavStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter& filter, dtPolyRef* outRef, float* outPoint) const
{
    NearestWithFilter nearest(*this, filter, center);
    const NavStatus status = m_Mesh->visitPolygons(center, extents, nearest);
    if (outRef != nullptr)
        *outRef = nearest.nearestRef;
    if (outPoint != nullptr)
    {
        if (nearest.nearestRef != 0)
            navCopy(outPoint, nearest.nearestPoint);
        else
            navSet(outPoint, 0.0f, 0.0f, 0.0f);
    }
    return status;
}

// Keeps x and z of pos when it is above or below the polygon, otherwise moves to the nearest point
// of the outline. The height is then looked up at that result, so out must be written before the
// height step.
void dtNavMeshQuery::closestPointOnGroundPolygon(const dtMeshTile* tile, const dtPolygon* poly, dtPolyRef ref, const float* pos, float* out) const
{
    float vertices[kNavMaxPolygonVertices * 3] = {};
    float distance[kNavMaxPolygonVertices], t[kNavMaxPolygonVertices];
    const int count = GatherVertices(tile, poly, vertices);
    // Testing count first also keeps the other branch from reading distances that were not filled
    // and from a modulo by zero.
    if (count == 0 || navDistanceToPolygonEdgesSqr(pos, vertices, count, distance, t))
    {
        navCopy(out, pos);
    }
    else
    {
        int nearest = 0;
        // The strict comparison keeps the lowest edge index on a tie, as happens when the nearest
        // point is a vertex shared by two edges.
        for (int i = 1; i < count; i++)
            if (distance[i] < distance[nearest])
                nearest = i;
        const float* va = &vertices[nearest * 3];
        const float* vb = &vertices[((nearest + 1) % count) * 3];
        for (int a = 0; a < 3; a++)
            out[a] = va[a] + (vb[a] - va[a]) * t[nearest];
    }
    (void)ref;
    float height;
    // If neither lookup succeeds, out keeps the y it already has: that of pos, or the one
    // interpolated along the edge. The fan is tried only on tiles flagged kTilePolygonHeights, for
    // which detailHeight declines to answer.
    if (polygonHeightOf(tile, poly, out, &height) == kNavSuccess)
        out[1] = height;
    else if ((tile->header->tileFlags & kTilePolygonHeights) != 0 && polygonFanHeight(tile, poly, out, &height) == kNavSuccess)
        out[1] = height;
}

NavStatus dtNavMeshQuery::closestPointOnPolygon(dtPolyRef ref, const float* pos, float* out) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess)
        return kNavFailure | kNavInvalidParam;
    closestPointOf(tile, poly, ref, pos, out);
    return kNavSuccess;
}

// An off-mesh connection has no surface, so the answer is whichever of its two ends is nearer to
// pos; on a tie the second end is taken.
void dtNavMeshQuery::closestPointOf(const dtMeshTile* tile, const dtPolygon* poly, dtPolyRef ref, const float* pos, float* out) const
{
    if (poly->isOffMesh())
    {
        const float* a = Vertex(tile, poly->vertices[0]);
        const float* b = Vertex(tile, poly->vertices[1]);
        navCopy(out, navDistanceSqr(pos, a) < navDistanceSqr(pos, b) ? a : b);
        return;
    }
    closestPointOnGroundPolygon(tile, poly, ref, pos, out);
}

// Cheaper than closestPointOnPolygon, as it does no height lookup: a point inside the outline
// comes back unchanged, y included, and one outside takes its y from the edge.
NavStatus dtNavMeshQuery::closestPointOnPolygonBoundary(dtPolyRef ref, const float* pos, float* out) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess)
        return kNavFailure | kNavInvalidParam;
    float vertices[kNavMaxPolygonVertices * 3];
    float distance[kNavMaxPolygonVertices], t[kNavMaxPolygonVertices];
    const int count = GatherVertices(tile, poly, vertices);
    if (count == 0 || navDistanceToPolygonEdgesSqr(pos, vertices, count, distance, t))
    {
        navCopy(out, pos);
        return kNavSuccess;
    }
    int nearest = 0;
    for (int i = 1; i < count; i++)
        if (distance[i] < distance[nearest])
            nearest = i;
    const float* va = &vertices[nearest * 3];
    const float* vb = &vertices[((nearest + 1) % count) * 3];
    for (int a = 0; a < 3; a++)
        out[a] = va[a] + (vb[a] - va[a]) * t[nearest];
    return kNavSuccess;
}

NavStatus dtNavMeshQuery::polygonHeight(dtPolyRef ref, const float* pos, float* outHeight) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess)
        return kNavFailure | kNavInvalidParam;
    return polygonHeightOf(tile, poly, pos, outHeight);
}

// Picks the source of the height: the two ends for an off-mesh connection, the installed height
// query if there is one, and the tile's detail mesh otherwise.
NavStatus dtNavMeshQuery::polygonHeightOf(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const
{
    if (poly->isOffMesh())
    {
        const float* a = Vertex(tile, poly->vertices[0]);
        const float* b = Vertex(tile, poly->vertices[1]);
        // Weights the two end heights by the distances to them. With ends at y = 0 and y = 4 and
        // distances 1 and 3, the height is 0 + 4 * 1 / 4 = 1. If both distances are 0, the first
        // end's height is used and the division is skipped.
        const float da = Distance(pos, a), db = Distance(pos, b);
        *outHeight = da + db > 0.0f ? a[1] + (b[1] - a[1]) * da / (da + db) : a[1];
        return kNavSuccess;
    }
    if (m_HeightQuery != nullptr)
        return m_HeightQuery->heightAt(tile, poly, pos, outHeight);
    return detailHeight(tile, poly, pos, outHeight);
}

// Tries the polygon's detail triangles in order and takes the first that contains the point from
// above. A plain kNavFailure means the tile is flagged kTilePolygonHeights; with kNavInvalidParam
// added, no triangle contained the point.
NavStatus dtNavMeshQuery::detailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const
{
    if ((tile->header->tileFlags & kTilePolygonHeights) != 0)
        return kNavFailure;
    // The polygon's index comes from pointer subtraction, so poly must point into this tile's own
    // polygons array; a copy would select a wrong sub-mesh.
    const dtDetailSubMesh& d = tile->detailMeshes[poly - tile->polygons];
    for (int k = 0; k < d.triangleCount; k++)
    {
        const dtDetailTriangle& tri = tile->detailTriangles[d.firstTriangle + k];
        const float* v[3];
        for (int m = 0; m < 3; m++)
        {
            const int index = tri.vertices[m];
            // Corner numbers below vertexCount mean the polygon's own vertices, and higher ones
            // continue into the detail vertices. With 5 polygon vertices and firstVertex 40,
            // corner 7 reads detail vertex 40 + 7 - 5 = 42.
            v[m] = index < poly->vertexCount ? Vertex(tile, poly->vertices[index]) : &tile->detailVertices[(d.firstVertex + index - poly->vertexCount) * 3];
        }
        if (navTriangleHeightAt(pos, v[0], v[1], v[2], outHeight))
            return kNavSuccess;
    }
    return kNavFailure | kNavInvalidParam;
}

// Splits the polygon into triangles that share vertex 0: (0, 1, 2), (0, 2, 3) and so on. This
// covers the outline exactly only when it is convex. Fewer than three vertices give no triangle
// and so a failure.
NavStatus dtNavMeshQuery::polygonFanHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const
{
    for (int i = 2; i < poly->vertexCount; i++)
        if (navTriangleHeightAt(pos, Vertex(tile, poly->vertices[0]), Vertex(tile, poly->vertices[i - 1]), Vertex(tile, poly->vertices[i]), outHeight))
            return kNavSuccess;
    return kNavFailure;
}

// Edge k runs from vertex k to the next, the last one closing back to vertex 0. Both outputs stay
// untouched when the result is false.
bool dtNavMeshQuery::polygonEdge(dtPolyRef ref, int edge, float* outA, float* outB) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess || edge < 0 || edge >= poly->vertexCount)
        return false;
    navCopy(outA, Vertex(tile, poly->vertices[edge]));
    navCopy(outB, Vertex(tile, poly->vertices[(edge + 1) % poly->vertexCount]));
    return true;
}

uint32_t dtNavMeshQuery::polygonFlags(dtPolyRef ref) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    // An unresolved ref reads as all sixteen bits set and not as 0, so it can't be mistaken for a
    // polygon without flags.
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess)
        return 0xFFFF;
    return poly->flags;
}

// Tells whether the filter admits a ref, by different rules for the two kinds. A run-time link is
// matched by its area number, so area 3 tests mask bit 8, while a stored polygon is matched by its
// flags.
bool dtNavMeshQuery::passesFilter(dtPolyRef ref, const dtQueryFilter& filter) const
{
    if (m_Mesh->decodeDynamicRef(ref, nullptr, nullptr))
    {
        const dtDynamicOffMeshLink* link = m_Mesh->dynamicLinkByRef(ref);
        // The check against 32 comes before the shift because shifting a 32-bit value by 32 or
        // more is undefined. A link whose linkHead is -1 is refused whatever the mask says.
        return link != nullptr && link->area < 32 && (filter.includeMask & (uint32_t(1) << link->area)) != 0 && link->linkHead != -1;
    }
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, nullptr, &poly) != kNavSuccess)
        return false;
    return (filter.includeMask & poly->flags) != 0;
}

// Gives the factor by which distance is multiplied. A cost override on the connection itself wins
// over the filter's table, and -1 marks that there is no override.
float dtNavMeshQuery::areaCost(dtPolyRef ref, const dtQueryFilter& filter) const
{
    // Areas beyond the 32 costs are priced out of every path.
    auto costOfArea = [&filter](int area) { return area < 32 ? filter.areaCost[area] : kNoCost; };
    if (m_Mesh->decodeDynamicRef(ref, nullptr, nullptr))
    {
        const dtDynamicOffMeshLink* link = m_Mesh->dynamicLinkByRef(ref);
        if (link == nullptr)
            return kNoCost;
        return link->costOverride != -1.0f ? link->costOverride : costOfArea(link->area);
    }
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, nullptr, &poly) != kNavSuccess)
        return kNoCost;
    const dtOffMeshRecord* record;
    if (poly->isOffMesh() && m_Mesh->offMeshRecordByRef(ref, &record, nullptr) && record->costOverride != -1.0f)
        return record->costOverride;
    return costOfArea(poly->area());
}

// Finds the segment through which one corridor polygon opens into the next; for connections it is
// a single point, with left equal to right. The types are written once both refs resolve, even if
// no link is found afterwards, but not when a ref fails to resolve, so callers should preset them.
NavStatus dtNavMeshQuery::portalBetween(dtPolyRef from, dtPolyRef to, float* left, float* right, uint8_t* fromType, uint8_t* toType) const
{
    const dtMeshTile *fromTile, *toTile;
    const dtPolygon *fromPoly, *toPoly;
    if (!Resolve(*m_Mesh, from, &fromTile, &fromPoly) || !Resolve(*m_Mesh, to, &toTile, &toPoly))
        return kNavFailure | kNavInvalidParam;
    *fromType = fromPoly != nullptr ? fromPoly->type() : uint8_t(kPolygonTypeOffMesh);
    *toType = toPoly != nullptr ? toPoly->type() : uint8_t(kPolygonTypeOffMesh);
    if (fromPoly != nullptr && toPoly != nullptr)
    {
        const dtPolyLink* link = nullptr;
        for (uint32_t i = fromPoly->firstLink; i != kNavNullLink; i = fromTile->links[i].next)
            if (fromTile->links[i].target == to)
            {
                link = &fromTile->links[i];
                break;
            }
        if (link == nullptr)
            return kNavFailure | kNavInvalidParam;
        return StoredPortal(from, fromTile, fromPoly, *link, toTile, toPoly, left, right);
    }
    const dtPolyLink* found = nullptr;
    // At least one side is a run-time link here. Its connections are held apart from the stored
    // ones, so the tile's dynamic list is walked instead of firstLink.
    for (const dtPolyLink* l = m_Mesh->firstDynamicPolyLink(fromTile, from); l != nullptr; l = m_Mesh->nextDynamicPolyLink(fromTile, l))
        if (l->target == to)
        {
            found = l;
            break;
        }
    if (found == nullptr)
        return kNavFailure;
    // The record belongs to whichever side has no stored polygon, and the link's edge then tells
    // whether the passage is at its start or its end.
    const dtDynamicOffMeshLink* record = m_Mesh->dynamicLinkByRef(fromPoly == nullptr ? from : to);
    if (record == nullptr)
        return kNavFailure;
    navCopy(left, found->edge == 0 ? record->start : record->end);
    navCopy(right, left);
    return kNavSuccess;
}

void dtNavMeshQuery::clearSearch()
{
    // Failure is the resting state: until beginPathSearch succeeds, continuePathSearch returns at
    // once and both finish calls fail. The node pool is not emptied here but at the start of the
    // next search.
    m_Status = kNavFailure;
    m_LastBestNode = nullptr;
    m_LastBestHeuristic = FLT_MAX;
    m_StartRef = 0;
    m_EndRef = 0;
    navSet(m_StartPos, 0.0f, 0.0f, 0.0f);
    navSet(m_EndPos, 0.0f, 0.0f, 0.0f);
    m_Filter = nullptr;
}

// Copies both positions but keeps only the pointer to the filter, so the filter must stay alive
// and unchanged until the search is finished. Any early failure leaves m_Status as clearSearch set
// it, so the later calls fail too.
NavStatus dtNavMeshQuery::beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter)
{
    clearSearch();
    m_StartRef = startRef;
    m_EndRef = endRef;
    navCopy(m_StartPos, startPos);
    navCopy(m_EndPos, endPos);
    m_Filter = filter;
    if (startRef == 0 || endRef == 0 || !m_Mesh->refIsValid(startRef) || !m_Mesh->refIsValid(endRef) || filter == nullptr)
        return kNavFailure | kNavInvalidParam;
    const dtPolygon* start;
    m_Mesh->tileAndPolyByRef(startRef, nullptr, &start);
    if ((filter->includeMask & start->flags) == 0)
        return kNavFailure;
    // With both ends in one polygon the search is over before it starts. No node is created, and
    // the finish calls recognise this case by comparing the two refs.
    if (startRef == endRef)
    {
        m_Status = kNavSuccess;
        return m_Status;
    }
    // A query built without search nodes answers local questions only.
    if (m_NodePool == nullptr)
        return kNavFailure | kNavInvalidParam;
    m_NodePool->clear();
    m_OpenList->clear();
    float closest[3];
    // The estimate is measured from the end to the nearest point of the start polygon, not to
    // startPos, in the same way as for the polygons visited later.
    closestPointOnPolygon(startRef, endPos, closest);
    const float h = kHeuristicScale * Distance(endPos, closest);
    dtSearchNode* node = m_NodePool->getNode(startRef);
    navCopy(node->position, startPos);
    node->cost = 0.0f;
    node->total = h;
    node->parentAndState = kSearchNodeOpen;
    m_OpenList->push(node);
    m_LastBestNode = node;
    m_LastBestHeuristic = h;
    m_Status = kNavInProgress;
    return m_Status;
}

// Expands up to maxIterations nodes and can be called again while the status is in progress.
// Success means that the search has ended, not that the end was reached: finishPathSearch makes
// that distinction. outDoneIterations may be null.
NavStatus dtNavMeshQuery::continuePathSearch(int maxIterations, int* outDoneIterations)
{
    int iterations = 0;
    if (outDoneIterations != nullptr)
        *outDoneIterations = 0;
    if (!NavStatusInProgress(m_Status))
        return m_Status;
    // The mesh may change between two calls, so both refs are checked again each time before work
    // goes on.
    if (!m_Mesh->refIsValid(m_StartRef) || !m_Mesh->refIsValid(m_EndRef))
    {
        m_Status = kNavFailure;
        return m_Status;
    }
    while (iterations < maxIterations && !m_OpenList->empty())
    {
        dtSearchNode* best = m_OpenList->pop();
        best->parentAndState = (best->parentAndState & ~kSearchNodeOpen) | kSearchNodeClosed;
        iterations++;
        // The goal is accepted when it is popped and not when it is first seen, since a cheaper
        // way into it may still turn up while it waits in the open list.
        if (best->ref == m_EndRef)
        {
            m_LastBestNode = best;
            // The detail bits are kept, so a kNavOutOfNodes raised during the search still reaches
            // the caller.
            m_Status = (m_Status & kNavStatusDetailMask) | kNavSuccess;
            if (outDoneIterations != nullptr)
                *outDoneIterations = iterations;
            return m_Status;
        }
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (!Resolve(*m_Mesh, best->ref, &tile, &poly))
        {
            m_Status = kNavFailure;
            if (outDoneIterations != nullptr)
                *outDoneIterations = iterations;
            return m_Status;
        }
        dtPolyRef parentRef = 0;
        // The parent's ref is needed to avoid stepping straight back. It is also resolved again,
        // because a parent that has left the mesh would make the path through it useless, and the
        // search fails then.
        if (const dtSearchNode* parent = m_NodePool->parentOf(best))
        {
            parentRef = parent->ref;
            const dtMeshTile* parentTile;
            const dtPolygon* parentPoly;
            if (!Resolve(*m_Mesh, parentRef, &parentTile, &parentPoly))
            {
                m_Status = kNavFailure;
                if (outDoneIterations != nullptr)
                    *outDoneIterations = iterations;
                return m_Status;
            }
        }
        // Every step out of the best node costs by its area: looked up once for all of them.
        const float bestCost = areaCost(best->ref, *m_Filter);
        // Run-time links pass null as link, which sends expandNeighbour to portalBetween; stored
        // links below pass themselves and save that lookup. When poly is null the current node is
        // a run-time link and has only the first kind.
        for (const dtPolyLink* l = m_Mesh->firstDynamicPolyLink(tile, best->ref); l != nullptr; l = m_Mesh->nextDynamicPolyLink(tile, l))
            expandNeighbour(l->target, parentRef, best->ref, best, bestCost, tile, poly, nullptr);
        if (poly != nullptr)
            for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
                expandNeighbour(tile->links[i].target, parentRef, best->ref, best, bestCost, tile, poly, &tile->links[i]);
    }
    // Nothing is left to expand, so the goal can't be reached with the nodes available. The search
    // still ends in success, and the finish call delivers the path to the node nearest to the
    // goal.
    if (m_OpenList->empty())
        m_Status = (m_Status & kNavStatusDetailMask) | kNavSuccess;
    if (outDoneIterations != nullptr)
        *outDoneIterations = iterations;
    return m_Status;
}

// Relaxes one step from the best node to a neighbour: filter it, place it on the portal at its
// first visit, price it, and open or reopen it if that is cheaper than what is known.
void dtNavMeshQuery::expandNeighbour(dtPolyRef neighbour, dtPolyRef parentRef, dtPolyRef bestRef, dtSearchNode* bestNode, float bestCost,
                                     const dtMeshTile* bestTile, const dtPolygon* bestPoly, const dtPolyLink* link)
{
    if (neighbour == 0 || neighbour == parentRef)
        return;
    // A stored polygon is resolved once for the filter, the portal and the heuristic; a run-time
    // link goes the general way.
    const dtMeshTile* neighbourTile = nullptr;
    const dtPolygon* neighbourPoly = nullptr;
    if (m_Mesh->tileAndPolyByRef(neighbour, &neighbourTile, &neighbourPoly) != kNavSuccess)
        neighbourPoly = nullptr;
    if (neighbourPoly != nullptr ? (m_Filter->includeMask & neighbourPoly->flags) == 0 : !passesFilter(neighbour, *m_Filter))
        return;
    dtSearchNode* node = m_NodePool->getNode(neighbour);
    if (node == nullptr)
    {
        // With the pool full only this neighbour is dropped. Nodes that already exist can still be
        // improved, so the search goes on with the detail bit set.
        m_Status |= kNavOutOfNodes;
        return;
    }
    if (!node->isOpen() && !node->isClosed())
    {
        float left[3], right[3];
        uint8_t fromType, toType;
        // The first link of the best polygon to the neighbour is the one followed here: the
        // links are walked in order, and a node's point is set on its first visit only.
        const NavStatus portal = link != nullptr && neighbourPoly != nullptr
                                     ? StoredPortal(bestRef, bestTile, bestPoly, *link, neighbourTile, neighbourPoly, left, right)
                                     : portalBetween(bestRef, neighbour, left, right, &fromType, &toType);
        // The node has been taken from the pool but is neither open nor closed, so a later visit
        // from another polygon tries to place it again.
        if (NavStatusFailed(portal))
            return;
        float span[3];
        navSub(span, right, left);
        const float length = navDot(span, span);
        // length is a squared length, so portals shorter than 0.01 units, including the single
        // points of connections, are treated as a point.
        if (length > 0.0001f)
        {
            float toBest[3];
            navSub(toBest, bestNode->position, left);
            float t = navDot(toBest, span) / length;
            // Takes the spot on the portal nearest to the previous node but keeps it 5 % away from
            // either end. On a portal from x = 0 to x = 10 with the previous node at x = 12, t is
            // 1.2, clamped to 0.95, and the node sits at x = 9.5.
            t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
            for (int a = 0; a < 3; a++)
                node->position[a] = left[a] + span[a] * t;
        }
        else
        {
            navCopy(node->position, left);
        }
    }
    // The stretch lies inside the polygon being left, so that polygon's cost applies: 5 units at
    // cost 2 add 10.
    float cost = bestNode->cost + Distance(node->position, bestNode->position) * bestCost;
    float h;
    if (neighbour == m_EndRef)
    {
        // Reaching the goal polygon also charges the last stretch from the portal to the end
        // position, at the goal's own cost. Nothing remains to be estimated, so h is 0.
        cost += Distance(m_EndPos, node->position) * areaCost(neighbour, *m_Filter);
        h = 0.0f;
    }
    else if (node->heuristic == node->heuristic)
    {
        h = node->heuristic;
    }
    else
    {
        float closest[3];
        if (neighbourPoly != nullptr)
        {
            closestPointOf(neighbourTile, neighbourPoly, neighbour, m_EndPos, closest);
            h = kHeuristicScale * Distance(m_EndPos, closest);
        }
        else
        {
            const dtDynamicOffMeshLink* dynamic = m_Mesh->dynamicLinkByRef(neighbour);
            h = dynamic != nullptr ? std::min(Distance(m_EndPos, dynamic->start), Distance(m_EndPos, dynamic->end)) : 0.0f;
        }
        node->heuristic = h;
    }
    // Remembers the node with the smallest estimate as the target of a partial path. The strict
    // comparison keeps the earlier node on a tie.
    if (h < m_LastBestHeuristic)
    {
        m_LastBestHeuristic = h;
        m_LastBestNode = node;
    }
    const float total = cost + h;
    // A NaN total is never better: taking it would let parents form a cycle.
    if ((node->isOpen() || node->isClosed()) && !(total < node->total))
        return;
    // Must be read before the flags change: it decides between re-sorting an entry already in the
    // heap and pushing a new one, and a second push would put the node in twice.
    const bool wasOpen = node->isOpen();
    // Parents are stored as pool index plus one, so that 0 can mean no parent; the node at index 0
    // is stored as 1.
    node->setParent(m_NodePool->indexOf(bestNode) + 1);
    node->ref = neighbour;
    node->cost = cost;
    node->total = total;
    // A closed node reached more cheaply is opened again, so its own neighbours are priced anew
    // from the lower cost.
    node->parentAndState &= ~kSearchNodeClosed;
    if (wasOpen)
    {
        m_OpenList->modify(node);
    }
    else
    {
        node->parentAndState |= kSearchNodeOpen;
        m_OpenList->push(node);
    }
}

// Writes the refs from the start to last. The parent links are overwritten on the way and the
// search is cleared, so the result can be taken only once per search.
NavStatus dtNavMeshQuery::writePath(dtSearchNode* last, NavStatus status, dtPolyRef* outPath, int* outCount, int maxPath)
{
    // Turn the parent chain around in place, then walk it from the start.
    dtSearchNode* previous = nullptr;
    dtSearchNode* node = last;
    // For a chain C to B to A, with A the start, this leaves previous at A and the links running A
    // to B to C. The guard bounds the loop by the number of nodes in the pool, so it ends even if
    // the links formed a cycle.
    for (int guard = 0; node != nullptr && guard <= m_NodePool->count(); guard++)
    {
        dtSearchNode* next = m_NodePool->parentOf(node);
        node->setParent(previous != nullptr ? m_NodePool->indexOf(previous) + 1 : 0);
        previous = node;
        node = next;
    }
    int written = 0;
    if (maxPath <= 0)
        status |= kNavBufferTooSmall;
    for (node = previous; node != nullptr && written < maxPath;)
    {
        outPath[written++] = node->ref;
        if (written >= maxPath)
        {
            // The flag means that the buffer is full, so a path that fits exactly carries it too.
            // A longer path keeps its beginning and loses its far end.
            status |= kNavBufferTooSmall;
            break;
        }
        node = m_NodePool->parentOf(node);
    }
    clearSearch();
    *outCount = written;
    return (status & kNavStatusDetailMask) | kNavSuccess;
}

// Ends the search and writes the best path found. It may also be called while the search is still
// in progress and then returns the way to the node nearest to the goal, marked kNavPartialResult
// if that isn't the goal polygon.
NavStatus dtNavMeshQuery::finishPathSearch(dtPolyRef* outPath, int* outCount, int maxPath)
{
    *outCount = 0;
    if (NavStatusFailed(m_Status))
    {
        clearSearch();
        return kNavFailure;
    }
    // This has to come before the check for a best node, because a search within one polygon never
    // creates one. The status is copied first since clearSearch overwrites it.
    if (m_StartRef == m_EndRef)
    {
        NavStatus status = m_Status;
        if (maxPath > 0)
        {
            outPath[0] = m_StartRef;
            *outCount = 1;
        }
        clearSearch();
        return (status & kNavStatusDetailMask) | kNavSuccess;
    }
    if (m_LastBestNode == nullptr)
    {
        clearSearch();
        return kNavFailure;
    }
    NavStatus status = m_Status;
    if (m_LastBestNode->ref != m_EndRef)
        status |= kNavPartialResult;
    return writePath(m_LastBestNode, status, outPath, outCount, maxPath);
}

// Writes the way to the furthest polygon of an existing path that this search has touched, instead
// of the way to the node nearest to the goal. existing is only read.
NavStatus dtNavMeshQuery::finishPathSearchPartial(const dtPolyRef* existing, int existingCount, dtPolyRef* outPath, int* outCount, int maxPath)
{
    *outCount = 0;
    if (existingCount <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_Status))
    {
        clearSearch();
        return kNavFailure;
    }
    if (m_StartRef == m_EndRef || m_NodePool == nullptr)
        return finishPathSearch(outPath, outCount, maxPath);
    dtSearchNode* found = nullptr;
    // Runs from the far end of the existing path backwards, so the first hit is the one furthest
    // along it.
    for (int i = existingCount - 1; i >= 0 && found == nullptr; i--)
        found = m_NodePool->findNode(existing[i]);
    if (found == nullptr)
        return kNavFailure;
    return writePath(found, m_Status, outPath, outCount, maxPath);
}

// Pulls a string through the corridor with the funnel method. The apex is the last fixed corner,
// and portalLeft and portalRight bound what can be seen from it; a portal that falls outside one
// side makes the other side's next corner fixed. Start and end are taken as given and not moved
// onto their polygons. outFlags and outRefs may be null, but outPoints needs room for maxPoints
// points.
NavStatus dtNavMeshQuery::pullStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathCount, float* outPoints, uint8_t* outFlags,
                                           dtPolyRef* outRefs, int* outCount, int maxPoints) const
{
    *outCount = 0;
    if (path == nullptr || pathCount <= 0 || path[0] == 0 || maxPoints <= 0)
        return kNavFailure | kNavInvalidParam;
    int count = 0;
    // Adds a point, or restamps the last one when they are equal; false once the walk must stop.
    auto append = [&](const float* point, uint8_t flags, dtPolyRef ref) {
        // Restamping avoids two identical points in a row, for example when a corner lies on the
        // start; the later flags and ref replace the earlier ones.
        if (count > 0 && navPointsEqual(&outPoints[(count - 1) * 3], point))
        {
            if (outFlags != nullptr)
                outFlags[count - 1] = flags;
            if (outRefs != nullptr)
                outRefs[count - 1] = ref;
            return true;
        }
        navCopy(&outPoints[count * 3], point);
        if (outFlags != nullptr)
            outFlags[count] = flags;
        if (outRefs != nullptr)
            outRefs[count] = ref;
        count++;
        return count < maxPoints && flags != kStraightPathEnd;
    };
    bool walking = append(startPos, kStraightPathStart, path[0]);
    if (walking && pathCount > 1)
    {
        float apex[3], portalLeft[3], portalRight[3];
        navCopy(apex, startPos);
        navCopy(portalLeft, apex);
        navCopy(portalRight, apex);
        int leftIndex = 0, rightIndex = 0;
        uint8_t leftType = 0, rightType = 0;
        dtPolyRef leftRef = path[0], rightRef = path[0];
        // Each restart moves the apex to a later portal of a sound corridor, so there are at
        // most as many as the corridor is long; coordinates that are not numbers could restart
        // at the same portal for ever.
        int restarts = 0;
        for (int i = 0; i < pathCount && walking; i++)
        {
            float left[3], right[3];
            uint8_t fromType = 0, toType = 0;
            if (i + 1 < pathCount)
            {
                // The corridor is broken here, for example because a tile was removed. The walk
                // ends at the point of the last connected polygon that is nearest to the end, and
                // the result is marked partial.
                if (NavStatusFailed(portalBetween(path[i], path[i + 1], left, right, &fromType, &toType)))
                {
                    float boundary[3];
                    if (NavStatusFailed(closestPointOnPolygonBoundary(path[i], endPos, boundary)))
                        return kNavFailure | kNavInvalidParam;
                    append(boundary, 0, path[i]);
                    *outCount = count;
                    return kNavSuccess | kNavPartialResult | (count >= maxPoints ? uint32_t(kNavBufferTooSmall) : 0u);
                }
                float t;
                // A start lying within 0.001 units of the first portal would give a funnel without
                // a usable opening, so that portal is passed over.
                if (i == 0 && navDistanceToSegmentSqr2D(apex, left, right, &t) < 1.0e-6f)
                    continue;
            }
            else
            {
                // The last step treats the end position as a portal of no width, which makes the
                // funnel close on it like on any other.
                navCopy(left, endPos);
                navCopy(right, endPos);
                toType = 0;
            }
            // Zero or negative means that the new right end doesn't widen the funnel. It is then
            // taken over, unless it has crossed the left side.
            if (navTriangleArea2D(apex, portalRight, right) <= 0.0f)
            {
                // With the apex at (0, 0), portalLeft at x = 1, z = 4 and a new right end at x =
                // 0, z = 8, the area is 0 * 4 - 1 * 8 = -8. The right side has crossed the left
                // one, so the left point becomes a corner. A side still equal to the apex has no
                // direction yet and is simply set.
                if (navPointsEqual(apex, portalRight) || navTriangleArea2D(apex, portalLeft, right) > 0.0f)
                {
                    navCopy(portalRight, right);
                    // The ref is that of the polygon entered through this portal; 0 marks the end
                    // position, and the corner code below reads it that way.
                    rightRef = i + 1 < pathCount ? path[i + 1] : 0;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    navCopy(apex, portalLeft);
                    const uint8_t flags = leftRef == 0 ? uint8_t(kStraightPathEnd) : (leftType == kPolygonTypeOffMesh ? uint8_t(kStraightPathOffMesh) : uint8_t(0));
                    walking = append(apex, flags, leftRef);
                    navCopy(portalLeft, apex);
                    navCopy(portalRight, apex);
                    rightIndex = leftIndex;
                    // Scanning resumes at the portal after the one that supplied the corner,
                    // because the loop adds one. Portals already seen from the old apex are looked
                    // at again from the new one.
                    i = leftIndex;
                    if (++restarts > pathCount)
                        break;
                    continue;
                }
            }
            // The mirror image of the right side, with the signs reversed: the left end may only
            // move inwards, and crossing the right side fixes the right point as a corner.
            if (navTriangleArea2D(apex, portalLeft, left) >= 0.0f)
            {
                if (navPointsEqual(apex, portalLeft) || navTriangleArea2D(apex, portalRight, left) < 0.0f)
                {
                    navCopy(portalLeft, left);
                    leftRef = i + 1 < pathCount ? path[i + 1] : 0;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    navCopy(apex, portalRight);
                    const uint8_t flags = rightRef == 0 ? uint8_t(kStraightPathEnd) : (rightType == kPolygonTypeOffMesh ? uint8_t(kStraightPathOffMesh) : uint8_t(0));
                    walking = append(apex, flags, rightRef);
                    navCopy(portalLeft, apex);
                    navCopy(portalRight, apex);
                    leftIndex = rightIndex;
                    i = rightIndex;
                    if (++restarts > pathCount)
                        break;
                    continue;
                }
            }
        }
    }
    // A last point equal to the end is taken off and written again below, so that it carries the
    // end flag and ref 0. This also frees a slot when the buffer was full.
    if (count > 0 && navPointsEqual(&outPoints[(count - 1) * 3], endPos))
        count--;
    if (count < maxPoints)
    {
        navCopy(&outPoints[count * 3], endPos);
        if (outFlags != nullptr)
            outFlags[count] = kStraightPathEnd;
        if (outRefs != nullptr)
            outRefs[count] = 0;
        count++;
    }
    *outCount = count;
    // A full buffer is always flagged, even if the end was the last point to fit. Whether the end
    // is included shows in the flags: the last point then has kStraightPathEnd.
    return kNavSuccess | (count == maxPoints ? uint32_t(kNavBufferTooSmall) : 0u);
}
