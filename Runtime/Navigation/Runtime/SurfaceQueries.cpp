// The queries that look at the neighbourhood of one polygon: sliding along the surface, ray
// casts, neighbourhoods, wall segments and the nearest wall.
#include <cfloat>
#include <cmath>
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Limits the polygons waiting at one time, not the number visited. A push beyond it is refused
    // and that polygon isn't expanded from there.
    const int kLocalQueueSize = 48;
    // A walk over polygons ends after this many steps whatever the data says.
    const int kMaxWalkSteps = 1 << 16;

    // Copies the corners as packed x, y, z triples and returns their number; out needs room for
    // kNavMaxPolygonVertices * 3 floats.
    int PolygonVertices(const dtMeshTile* tile, const dtPolygon* poly, float* out)
    {
        for (int i = 0; i < poly->vertexCount; i++)
            navCopy(&out[i * 3], &tile->vertices[poly->vertices[i] * 3]);
        return poly->vertexCount;
    }

    void Lerp(float* out, const float* a, const float* b, float t)
    {
        for (int k = 0; k < 3; k++)
            out[k] = a[k] + (b[k] - a[k]) * t;
    }

    // Works in the xz plane and ignores y. It reads the first vertex unconditionally, so count
    // must be at least 1.
    void ProjectOnAxis(const float* vertices, int count, const float* axis, float* outMin, float* outMax)
    {
        *outMin = *outMax = axis[0] * vertices[0] + axis[2] * vertices[2];
        for (int i = 1; i < count; i++)
        {
            const float d = axis[0] * vertices[i * 3] + axis[2] * vertices[i * 3 + 2];
            *outMin = std::min(*outMin, d);
            *outMax = std::max(*outMax, d);
        }
    }

    // Separating axis test in the xz plane: if the two projections on the perpendicular of an edge
    // are apart, the polygons are too. Only the edges of a are tried, so a full answer needs a
    // second call with the polygons swapped.
    bool SeparatedAlongEdgesOf(const float* a, int aCount, const float* b, int bCount)
    {
        for (int i = 0, j = aCount - 1; i < aCount; j = i++)
        {
            const float* va = &a[j * 3];
            const float* vb = &a[i * 3];
            const float normal[3] = { vb[2] - va[2], 0.0f, -(vb[0] - va[0]) };
            float amin, amax, bmin, bmax;
            ProjectOnAxis(a, aCount, normal, &amin, &amax);
            ProjectOnAxis(b, bCount, normal, &bmin, &bmax);
            // Polygons that merely touch count as separated. On an axis of unit length, ranges 0
            // to 1 and 1 to 2 meet at 1, which is above 1 - 0.0001. The axis isn't normalized, so
            // the tolerance is relative to the edge length.
            if (bmax < amin + 1e-4f || bmin > amax - 1e-4f)
                return true;
        }
        return false;
    }

    // A ring of at most 48 nodes, first in, first out.
    struct LocalQueue
    {
        dtSearchNode* nodes[kLocalQueueSize];
        int head = 0, count = 0;
        bool push(dtSearchNode* node)
        {
            if (count >= kLocalQueueSize)
                return false;
            // The index wraps round: with head 47 and two nodes waiting, the new one goes to 49 %
            // 48 = 1.
            nodes[(head + count) % kLocalQueueSize] = node;
            count++;
            return true;
        }
        dtSearchNode* pop()
        {
            // There is no check for an empty ring; the loops that call this test count first.
            dtSearchNode* node = nodes[head];
            head = (head + 1) % kLocalQueueSize;
            count--;
            return node;
        }
    };
}

// Tests in the xz plane that the point isn't on the outer side of any edge; a point on an edge
// counts as inside. The corners must run like (0,0), (0,1), (1,1), (1,0) in x and z. With the
// opposite winding, inner points would be refused.
bool navPointInConvexPolygon(const float* point, const float* vertices, int count)
{
    for (int j = 0; j < count; j++)
    {
        const float* vj = &vertices[j * 3];
        const float* vi = &vertices[((j + 1) % count) * 3];
        if ((point[0] - vj[0]) * (vi[2] - vj[2]) < (point[2] - vj[2]) * (vi[0] - vj[0]))
            return false;
    }
    return true;
}

// Clips the segment against one edge after another in the xz plane, leaving the part from tmin to
// tmax inside the convex polygon. An edge index of -1 means that this end of the segment wasn't
// cut, so it lies within the polygon. For (0.5,0.5) to (2.5,0.5) in the unit square, the edge at x
// = 1 gives n = 0.5 and d = 2, so tmax is 0.25, while enterEdge stays -1.
bool navIntersectSegmentPolygon2D(const float* p0, const float* p1, const float* vertices, int count, float* tmin, float* tmax, int* enterEdge, int* leaveEdge)
{
    *tmin = 0.0f;
    *tmax = 1.0f;
    *enterEdge = -1;
    *leaveEdge = -1;
    const float dx = p1[0] - p0[0], dz = p1[2] - p0[2];
    for (int j = 0; j < count; j++)
    {
        const float* vj = &vertices[j * 3];
        const float* vn = &vertices[((j + 1) % count) * 3];
        const float ex = vn[0] - vj[0], ez = vn[2] - vj[2];
        // n is positive when p0 is on the inner side of the edge. Along the segment this measure
        // changes as n - t * d, so the crossing is at n / d, and the sign of d tells entering
        // (negative) from leaving (positive).
        const float n = ez * (p0[0] - vj[0]) - ex * (p0[2] - vj[2]);
        const float d = dz * ex - dx * ez;
        // A segment parallel to the edge never crosses it: it is either wholly outside, or this
        // edge sets no limit. A segment of zero length takes this path for all edges and so
        // becomes a plain point test.
        if (std::fabs(d) < 1e-8f)
        {
            if (n < 0.0f)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0f)
        {
            if (t > *tmin)
            {
                *tmin = t;
                *enterEdge = j;
                if (*tmin > *tmax)
                    return false;
            }
        }
        else if (t < *tmax)
        {
            *tmax = t;
            *leaveEdge = j;
            if (*tmax < *tmin)
                return false;
        }
    }
    return true;
}

// Both calls are needed, since the separating edge may belong to either polygon. Polygons that
// share just an edge don't overlap.
bool navPolygonsOverlap2D(const float* a, int aCount, const float* b, int bCount)
{
    return !SeparatedAlongEdgesOf(a, aCount, b, bCount) && !SeparatedAlongEdgesOf(b, bCount, a, aCount);
}

// The unit perpendicular of a to b in the xz plane. With the winding navPointInConvexPolygon
// expects it points into the polygon: edge (0,0) to (0,1) gives (1, 0, 0). An edge without length
// in that plane gives a zero vector instead of a division by zero.
void navWallNormal(float* out, const float* a, const float* b)
{
    const float x = b[2] - a[2], z = -(b[0] - a[0]);
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f)
        navSet(out, x / length, 0.0f, z / length);
    else
        navSet(out, 0.0f, 0.0f, 0.0f);
}

// Walks outwards from the start polygon, breadth first, and keeps the point nearest to endPos in
// the xz plane. If a visited polygon contains endPos, that is the answer, and its y is copied
// unchanged rather than fitted to the surface. outVisited receives the polygons from the start to
// the one holding the result.
NavStatus dtNavMeshQuery::slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outPos,
                                            dtPolyRef* outVisited, int* outVisitedCount, int maxVisited)
{
    *outVisitedCount = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (startRef == 0 || m_Mesh->tileAndPolyByRef(startRef, &tile, &poly) != kNavSuccess)
        return kNavFailure | kNavInvalidParam;
    if ((filter.includeMask & poly->flags) == 0)
        return kNavFailure;
    // The small pool serves as the set of visited polygons and holds the parent links. It is
    // shared with gatherNeighbourhood, so nodes from an earlier query have to go first.
    m_SmallPool.clear();
    dtSearchNode* start = m_SmallPool.getNode(startRef);
    start->parentAndState = kSearchNodeClosed;
    LocalQueue queue;
    queue.push(start);
    float bestPos[3];
    navCopy(bestPos, startPos);
    float bestDistance = FLT_MAX;
    dtSearchNode* bestNode = nullptr;
    float center[3];
    for (int k = 0; k < 3; k++)
        center[k] = (startPos[k] + endPos[k]) * 0.5f;
    // The walk stays within a circle around the midpoint that just reaches both ends. For points 4
    // apart the reach is 2.001; the small addition keeps edges that pass exactly through an end
    // point.
    const float reach = std::sqrt(navDistanceSqr(startPos, endPos)) * 0.5f + 0.001f;
    const float reachSqr = reach * reach;
    float vertices[kNavMaxPolygonVertices * 3];
    while (queue.count > 0)
    {
        dtSearchNode* current = queue.pop();
        m_Mesh->tileAndPolyByRefUnchecked(current->ref, &tile, &poly);
        const int count = PolygonVertices(tile, poly, vertices);
        if (navPointInConvexPolygon(endPos, vertices, count))
        {
            bestNode = current;
            navCopy(bestPos, endPos);
            break;
        }
        for (int j = 0; j < count; j++)
        {
            dtPolyRef neighbours[8];
            int found = 0;
            // The neighbour value is 0 for no neighbour, or polygon index plus one within the same
            // tile. With the border bit set, the neighbours have to be looked up in the links,
            // where one edge can have several.
            const uint16_t n = poly->neighbours[j];
            if ((n & kNavBorderEdge) != 0)
            {
                for (uint32_t l = poly->firstLink; l != kNavNullLink && found < 8; l = tile->links[l].next)
                {
                    const dtPolyLink& link = tile->links[l];
                    const dtPolygon* target;
                    if (link.edge == j && link.target != 0 && m_Mesh->tileAndPolyByRef(link.target, nullptr, &target) == kNavSuccess && (filter.includeMask & target->flags) != 0)
                        neighbours[found++] = link.target;
                }
            }
            else if (n != 0)
            {
                const dtPolyRef ref = m_Mesh->tileBaseRef(tile) | dtPolyRef(n - 1);
                if ((filter.includeMask & tile->polygons[n - 1].flags) != 0)
                    neighbours[found++] = ref;
            }
            const float* va = &vertices[j * 3];
            const float* vb = &vertices[((j + 1) % count) * 3];
            float t;
            const float d = navDistanceToSegmentSqr2D(endPos, va, vb, &t);
            // Passable edges are measured as well as walls. Only a strictly smaller distance
            // replaces the best point, so among equal ones the first found stays.
            if (d < bestDistance)
            {
                bestDistance = d;
                Lerp(bestPos, va, vb, t);
                bestNode = current;
            }
            for (int k = 0; k < found; k++)
            {
                dtSearchNode* next = m_SmallPool.getNode(neighbours[k]);
                if (next == nullptr || next->isClosed())
                    continue;
                if (navDistanceToSegmentSqr2D(center, va, vb, &t) > reachSqr)
                    continue;
                // A neighbour is closed only once the queue has taken it, so one that was refused
                // can still be reached from another polygon. Assigning parentAndState overwrites
                // the whole field, which is why the parent is set afterwards.
                if (queue.push(next))
                {
                    next->parentAndState = kSearchNodeClosed;
                    next->setParent(m_SmallPool.indexOf(current) + 1);
                }
            }
        }
    }
    NavStatus status = kNavSuccess;
    int written = 0;
    if (bestNode != nullptr)
    {
        // The chain from the best node back to the start, written from the start.
        dtSearchNode* chain[kLocalQueueSize + 16];
        int length = 0;
        for (dtSearchNode* n = bestNode; n != nullptr && length < int(sizeof(chain) / sizeof(chain[0])); n = m_SmallPool.parentOf(n))
            chain[length++] = n;
        for (int i = length - 1; i >= 0 && written < maxVisited; i--)
        {
            outVisited[written++] = chain[i]->ref;
            // The flag is raised as soon as the last place is filled, so it can also accompany a
            // chain that fits exactly.
            if (written >= maxVisited)
            {
                status |= kNavBufferTooSmall;
                break;
            }
        }
    }
    navCopy(outPos, bestPos);
    *outVisitedCount = written;
    return status;
}

// Follows the segment from polygon to polygon in the xz plane through links the filter allows.
// outT becomes FLT_MAX if the end is reached, otherwise the fraction at which a wall stops the
// ray. outHitNormal must be given; outHitPos, outPath and outPathCount may be null. The filter
// isn't applied to the start polygon.
NavStatus dtNavMeshQuery::castRay(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outT, float* outHitPos,
                                  float* outHitNormal, dtPolyRef* outPath, int* outPathCount, int maxPath) const
{
    *outT = 0.0f;
    if (outPathCount != nullptr)
        *outPathCount = 0;
    if (startRef == 0 || !m_Mesh->refIsValid(startRef))
        return kNavFailure | kNavInvalidParam;
    navSet(outHitNormal, 0.0f, 0.0f, 0.0f);
    NavStatus status = kNavSuccess;
    int count = 0;
    dtPolyRef current = startRef;
    float vertices[kNavMaxPolygonVertices * 3];
    for (int step = 0; current != 0 && step < kMaxWalkSteps; step++)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (m_Mesh->tileAndPolyByRef(current, &tile, &poly) != kNavSuccess)
            break;
        const int n = PolygonVertices(tile, poly, vertices);
        float tmin, tmax;
        int enter, leave;
        // If the segment misses the polygon altogether, the walk ends with the fraction reached so
        // far and a zero normal.
        if (!navIntersectSegmentPolygon2D(startPos, endPos, vertices, n, &tmin, &tmax, &enter, &leave))
            break;
        *outT = std::max(*outT, tmax);
        // When the path array is full the ray still goes on, so outT is right even though later
        // refs are dropped.
        if (outPath != nullptr && count < maxPath)
            outPath[count++] = current;
        else
            status |= kNavBufferTooSmall;
        if (outPathCount != nullptr)
            *outPathCount = count;
        // No edge cuts the segment's far end, so it ends inside this polygon and nothing was hit.
        if (leave == -1)
        {
            *outT = FLT_MAX;
            return status;
        }
        const float* va = &vertices[leave * 3];
        const float* vb = &vertices[((leave + 1) % n) * 3];
        dtPolyRef next = 0;
        for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
        {
            const dtPolyLink& link = tile->links[l];
            if (link.edge != leave)
                continue;
            const dtPolygon* target;
            if (m_Mesh->tileAndPolyByRef(link.target, nullptr, &target) != kNavSuccess || target->isOffMesh() || (filter.includeMask & target->flags) == 0)
                continue;
            // Such a link is open along the whole edge, so where the ray crosses doesn't matter.
            if (link.side == kNavInternalSide || (link.portalMin == 0 && link.portalMax == 255))
            {
                next = link.target;
                break;
            }
            // Links at a tile border may cover only part of the edge. The axis is the one the
            // border runs along: z for sides 0 and 4, x for 2 and 6. Links with another side are
            // passed over.
            int axis = -1;
            if (link.side == 0 || link.side == 4)
                axis = 2;
            else if (link.side == 2 || link.side == 6)
                axis = 0;
            if (axis < 0)
                continue;
            // Portal limits are fractions of the edge in 255ths. On an edge from z = 0 to z = 10,
            // the limits 64 and 128 open about 2.51 to 5.02. An edge running towards smaller
            // values gives them in reverse, hence the swap.
            float lo = va[axis] + (vb[axis] - va[axis]) * (link.portalMin / 255.0f);
            float hi = va[axis] + (vb[axis] - va[axis]) * (link.portalMax / 255.0f);
            if (lo > hi)
                std::swap(lo, hi);
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= lo && at <= hi)
            {
                next = link.target;
                break;
            }
        }
        if (next == 0)
        {
            navWallNormal(outHitNormal, va, vb);
            if (outHitPos != nullptr)
            {
                // The ray is followed in the xz plane only, so the interpolated y need not lie on
                // the mesh; it is replaced by the height of the wall edge at the hit.
                Lerp(outHitPos, startPos, endPos, *outT);
                float t;
                navDistanceToSegmentSqr2D(outHitPos, va, vb, &t);
                outHitPos[1] = va[1] + (vb[1] - va[1]) * t;
            }
            return status;
        }
        current = next;
    }
    return status;
}

// Like castRay, but adds up the cost and reports what stopped the ray. At the end of the ray outT
// is 1, the normal zero and the flags those of the last polygon. An edge without a link gives
// flags 0. A polygon the filter refuses gives its own flags and cost FLT_MAX, with t and normal
// still those of the edge crossed into it. The four pointers other than outT may be null.
NavStatus dtNavMeshQuery::castRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outT, float* outHitNormal,
                                          uint32_t* outFlags, float* outCost, float* outHeight) const
{
    if (startRef == 0 || !m_Mesh->refIsValid(startRef))
        return kNavFailure | kNavInvalidParam;
    const float dx = endPos[0] - startPos[0], dz = endPos[2] - startPos[2];
    const float lengthSqr = dx * dx + dz * dz;
    const float length = std::sqrt(lengthSqr);
    float t = 0.0f, cost = 0.0f;
    float normal[3] = { 0.0f, 0.0f, 0.0f };
    uint32_t flags = 0;
    dtPolyRef current = startRef, last = startRef;
    float vertices[kNavMaxPolygonVertices * 3];
    for (int step = 0; current != 0 && step < kMaxWalkSteps; step++)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (m_Mesh->tileAndPolyByRef(current, &tile, &poly) != kNavSuccess)
            break;
        last = current;
        if ((filter.includeMask & poly->flags) == 0)
        {
            cost = FLT_MAX;
            flags = poly->flags;
            break;
        }
        const int n = PolygonVertices(tile, poly, vertices);
        float side[kNavMaxPolygonVertices];
        for (int i = 0; i < n; i++)
        {
            const float vx = vertices[i * 3] - startPos[0], vz = vertices[i * 3 + 2] - startPos[2];
            // The sign tells on which side of the ray's line a corner lies. With this winding the
            // ray leaves through an edge going from positive to negative; the entry edge goes the
            // other way and is skipped.
            side[i] = dx * vz - dz * vx;
        }
        float best = FLT_MAX;
        int bestEdge = -1;
        bool bestHasLink = false;
        dtPolyRef next = 0;
        for (int j = 0; j < n; j++)
        {
            const int i = (j + 1) % n;
            if (!((side[j] > 1e-4f && side[i] <= 0.0f) || (side[j] >= 0.0f && side[i] < -1e-4f)))
                continue;
            // For a ray from (0.5,0.5) to (2.5,0.5) in the unit square, the edge at x = 1 has
            // sides 1 and -1, so u is 0.5, px is 0.5 and the fraction is 2 * 0.5 / 4 = 0.25.
            const float u = side[j] / (side[j] - side[i]);
            const float px = vertices[j * 3] + (vertices[i * 3] - vertices[j * 3]) * u - startPos[0];
            const float pz = vertices[j * 3 + 2] + (vertices[i * 3 + 2] - vertices[j * 3 + 2]) * u - startPos[2];
            const float fraction = lengthSqr > 0.0f ? (dx * px + dz * pz) / lengthSqr : 0.0f;
            if (!(fraction <= 1.0f))
                continue;
            dtPolyRef target = 0;
            for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
                if (tile->links[l].edge == j)
                {
                    target = tile->links[l].target;
                    break;
                }
            // A ray through a corner can meet two edges at the same fraction. The linked one is
            // preferred, so the ray can go on instead of stopping at the corner.
            if (fraction < best || (fraction == best && !bestHasLink))
            {
                best = fraction;
                bestEdge = j;
                bestHasLink = target != 0;
                next = target;
            }
        }
        // There are cost entries for areas 0 to 31 only; an area beyond them counts as FLT_MAX.
        const float areaCostOf = poly->area() < 32 ? filter.areaCost[poly->area()] : FLT_MAX;
        // No exit edge, or one at the very end, means the ray ends here. Only the stretch since
        // the last crossing is added: with length 10, 0.25 of it at cost 2 and the rest at cost 1
        // make 5 + 7.5 = 12.5.
        if (bestEdge < 0 || best > 0.9999f)
        {
            cost += length * ((bestEdge < 0 ? 1.0f : best) - t) * areaCostOf;
            t = 1.0f;
            flags = poly->flags;
            navSet(normal, 0.0f, 0.0f, 0.0f);
            break;
        }
        cost += length * (best - t) * areaCostOf;
        t = std::max(0.0f, best);
        navWallNormal(normal, &vertices[bestEdge * 3], &vertices[((bestEdge + 1) % n) * 3]);
        // Zero stays as the result if the edge has no link; otherwise the next polygon sets the
        // flags when the ray ends or is refused there.
        flags = 0;
        current = next;
    }
    *outT = t;
    if (outFlags != nullptr)
        *outFlags = flags;
    if (outHitNormal != nullptr)
        navCopy(outHitNormal, normal);
    if (outCost != nullptr)
        *outCost = cost;
    if (outHeight != nullptr)
    {
        float at[3], height;
        Lerp(at, startPos, endPos, t);
        // The height is taken on the last polygon entered. If it can't be found, outHeight keeps
        // the value it had.
        if (polygonHeight(last, at, &height) == kNavSuccess)
            *outHeight = height;
    }
    return kNavSuccess;
}

// Collects polygons around the start, breadth first, whose connecting edge comes within radius of
// center. A polygon that overlaps one already collected in the xz plane is left out, so floors
// above each other don't mix. The start is always the first result, with parent 0, if there is
// room for one.
NavStatus dtNavMeshQuery::gatherNeighbourhood(dtPolyRef startRef, const float* center, float radius, const dtQueryFilter& filter, dtPolyRef* outRefs,
                                              dtPolyRef* outParents, int* outCount, int maxResult)
{
    *outCount = 0;
    if (startRef == 0 || !m_Mesh->refIsValid(startRef))
        return kNavFailure | kNavInvalidParam;
    m_SmallPool.clear();
    dtSearchNode* start = m_SmallPool.getNode(startRef);
    start->parentAndState = kSearchNodeClosed;
    NavStatus status = kNavSuccess;
    int count = 0;
    if (maxResult >= 1)
    {
        outRefs[count] = startRef;
        if (outParents != nullptr)
            outParents[count] = 0;
        count++;
    }
    else
    {
        status |= kNavBufferTooSmall;
    }
    LocalQueue queue;
    queue.push(start);
    const float radiusSqr = radius * radius;
    float own[kNavMaxPolygonVertices * 3], other[kNavMaxPolygonVertices * 3];
    while (queue.count > 0)
    {
        dtSearchNode* current = queue.pop();
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_Mesh->tileAndPolyByRefUnchecked(current->ref, &tile, &poly);
        for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
        {
            const dtPolyRef target = tile->links[l].target;
            if (target == 0)
                continue;
            dtSearchNode* next = m_SmallPool.getNode(target);
            if (next == nullptr || next->isClosed())
                continue;
            const dtMeshTile* targetTile;
            const dtPolygon* targetPoly;
            if (m_Mesh->tileAndPolyByRef(target, &targetTile, &targetPoly) != kNavSuccess || targetPoly->isOffMesh() || (filter.includeMask & targetPoly->flags) == 0)
                continue;
            float left[3], right[3];
            uint8_t fromType, toType;
            if (NavStatusFailed(portalBetween(current->ref, target, left, right, &fromType, &toType)))
                continue;
            float t;
            // A polygon too far away through this edge isn't closed, since it may still be reached
            // through a nearer one.
            if (navDistanceToSegmentSqr2D(center, left, right, &t) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon rejected there isn't tested again from
            // another neighbour.
            next->parentAndState = kSearchNodeClosed;
            next->setParent(m_SmallPool.indexOf(current) + 1);
            const int n = PolygonVertices(targetTile, targetPoly, own);
            bool overlaps = false;
            for (int k = 0; k < count && !overlaps; k++)
            {
                // Polygons the current one links to directly are its neighbours, not overlaps.
                bool linked = false;
                for (uint32_t m = poly->firstLink; m != kNavNullLink && !linked; m = tile->links[m].next)
                    linked = tile->links[m].target == outRefs[k];
                if (linked)
                    continue;
                const dtMeshTile* resultTile;
                const dtPolygon* resultPoly;
                m_Mesh->tileAndPolyByRefUnchecked(outRefs[k], &resultTile, &resultPoly);
                const int m = PolygonVertices(resultTile, resultPoly, other);
                overlaps = navPolygonsOverlap2D(own, n, other, m);
            }
            if (overlaps)
                continue;
            // When the results are full the walk still continues, but further polygons are only
            // reported by the flag, and later overlap tests don't see them.
            if (count < maxResult)
            {
                outRefs[count] = target;
                if (outParents != nullptr)
                    outParents[count] = current->ref;
                count++;
            }
            else
            {
                status |= kNavBufferTooSmall;
            }
            queue.push(next);
        }
    }
    *outCount = count;
    return status;
}

// Writes edges of one polygon as segments of six floats, two points each. With outSegmentRefs the
// open parts are written too, together with the ref they lead to; without it only the walls are,
// and open parts are skipped.
NavStatus dtNavMeshQuery::collectWallSegments(dtPolyRef ref, const dtQueryFilter& filter, float* outSegments, dtPolyRef* outSegmentRefs, int* outCount,
                                              int maxSegments) const
{
    *outCount = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess)
        return kNavFailure | kNavInvalidParam;
    NavStatus status = kNavSuccess;
    int count = 0;
    auto write = [&](const float* va, const float* vb, float tmin, float tmax, dtPolyRef segmentRef) {
        if (count >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        Lerp(&outSegments[count * 6], va, vb, tmin);
        Lerp(&outSegments[count * 6 + 3], va, vb, tmax);
        if (outSegmentRefs != nullptr)
            outSegmentRefs[count] = segmentRef;
        count++;
    };
    struct Interval
    {
        int min, max;
        dtPolyRef ref;
    };
    for (int j = 0; j < poly->vertexCount; j++)
    {
        const float* va = &tile->vertices[poly->vertices[j] * 3];
        const float* vb = &tile->vertices[poly->vertices[(j + 1) % poly->vertexCount] * 3];
        const uint16_t n = poly->neighbours[j];
        if ((n & kNavBorderEdge) != 0)
        {
            // Room for 16 links plus the two end markers added below; passable links beyond 16 are
            // ignored.
            Interval intervals[18];
            int k = 0;
            for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
            {
                const dtPolyLink& link = tile->links[l];
                if (link.edge != j || !passesFilter(link.target, filter) || k >= 16)
                    continue;
                int at = 0;
                // Inserts the link before the first interval that starts at or after its end,
                // which keeps separate portals in order along the edge.
                while (at < k && intervals[at].min < link.portalMax)
                    at++;
                for (int m = k; m > at; m--)
                    intervals[m] = intervals[m - 1];
                intervals[at] = { link.portalMin, link.portalMax, link.target };
                k++;
            }
            for (int m = k; m > 0; m--)
                intervals[m] = intervals[m - 1];
            // The markers end at 0 and start at 255, so the gaps before the first and after the
            // last portal need no special case. A single link from 64 to 128 leaves walls 0 to 64
            // and 128 to 255; no link at all leaves one wall from 0 to 255.
            intervals[0] = { -1, 0, 0 };
            k++;
            intervals[k++] = { 255, 256, 0 };
            for (int m = 1; m < k; m++)
            {
                if (outSegmentRefs != nullptr && intervals[m].ref != 0)
                    write(va, vb, intervals[m].min / 255.0f, intervals[m].max / 255.0f, intervals[m].ref);
                if (intervals[m - 1].max != intervals[m].min)
                    write(va, vb, intervals[m - 1].max / 255.0f, intervals[m].min / 255.0f, 0);
            }
            continue;
        }
        const dtPolyRef neighbour = n != 0 ? m_Mesh->tileBaseRef(tile) | dtPolyRef(n - 1) : 0;
        if (outSegmentRefs != nullptr)
            write(va, vb, 0.0f, 1.0f, neighbour);
        else if (neighbour == 0 || !passesFilter(neighbour, filter))
            write(va, vb, 0.0f, 1.0f, 0);
    }
    *outCount = count;
    return status;
}

// A best-first search over edges: a node's total is the distance from center to the edge it was
// reached through, not a sum along the way. The first node popped that is a wall or a polygon the
// filter refuses gives the answer. outFlags is 0 for a plain wall, otherwise the refusing
// polygon's flags.
NavStatus dtNavMeshQuery::findNearestWall(dtPolyRef startRef, const float* center, const dtQueryFilter& filter, uint32_t* outFlags, float* outNormal, float* outHitPos)
{
    const dtPolygon* start;
    if (m_NodePool == nullptr || m_Mesh->tileAndPolyByRef(startRef, nullptr, &start) != kNavSuccess || (filter.includeMask & start->flags) == 0)
        return kNavFailure;
    m_NodePool->clear();
    m_OpenList->clear();
    pushSearchNode(*m_NodePool, *m_OpenList, startRef, 0.0f, nullptr, -1);
    while (!m_OpenList->empty())
    {
        dtSearchNode* best = m_OpenList->pop();
        // Swaps the open bit for the closed one and leaves the parent in place, which is needed
        // below to find the edge.
        best->parentAndState = (best->parentAndState & ~kSearchNodeOpen) | kSearchNodeClosed;
        const dtMeshTile* tile = nullptr;
        const dtPolygon* poly = nullptr;
        uint32_t flags = 0;
        bool wall = best->ref == 0;
        if (!wall)
        {
            if (m_Mesh->tileAndPolyByRef(best->ref, &tile, &poly) != kNavSuccess)
                return kNavFailure;
            if ((filter.includeMask & poly->flags) == 0)
            {
                wall = true;
                flags = poly->flags;
            }
        }
        if (wall)
        {
            const dtSearchNode* parent = m_NodePool->parentOf(best);
            float a[3], b[3];
            // The node's tag is the index of the edge in its parent, passed to pushSearchNode
            // below.
            if (parent == nullptr || !polygonEdge(parent->ref, int(best->position[0]), a, b))
                return kNavFailure;
            float t;
            navDistanceToSegmentSqr2D(center, a, b, &t);
            Lerp(outHitPos, a, b, t);
            navWallNormal(outNormal, a, b);
            *outFlags = flags;
            return kNavSuccess;
        }
        for (int j = 0; j < poly->vertexCount; j++)
        {
            // Stays 0 for an edge without a link, and ref 0 stands for a wall in the search.
            dtPolyRef target = 0;
            for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
                if (tile->links[l].edge == j)
                    target = tile->links[l].target;
            const dtSearchNode* existing = m_NodePool->findNode(target);
            if (existing != nullptr && existing->isClosed())
                continue;
            const float* a = &tile->vertices[poly->vertices[j] * 3];
            const float* b = &tile->vertices[poly->vertices[(j + 1) % poly->vertexCount] * 3];
            float t, point[3];
            navDistanceToSegmentSqr2D(center, a, b, &t);
            Lerp(point, a, b, t);
            // All walls share the node of ref 0, and a push changes it only at a lower cost. A
            // wall at distance 2 followed by one at 1.5 leaves 1.5 with the second wall's polygon
            // and edge, so the nearest wall found so far is the one kept.
            pushSearchNode(*m_NodePool, *m_OpenList, target, std::sqrt(navDistanceSqr(center, point)), best, j);
        }
    }
    return kNavSuccess;
}
