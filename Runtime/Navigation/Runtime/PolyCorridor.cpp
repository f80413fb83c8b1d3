/*
 * Edits a fixed-capacity array of polygon refs so that moves of the position rework its front and
 * moves of the target its back. Mesh queries report the polygons they passed through, and three
 * splice functions merge such a list into the path at a polygon found by FindCommon. prepare()
 * must succeed before restart(), which reads the mesh's revision; assign() then loads a full path.
 * A failed slide or a refused polygon clears the valid flag, while staleness is tracked apart, as
 * a stamp compared with the mesh's revision.
 */
#include "Runtime/Navigation/Runtime/PolyCorridor.h"

#include <cstring>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Lengths of the stack arrays that receive polygon lists; the queries get the same constants
    // as their maximum, so array and limit must change together.
    const int kShortcutVisited = 32;
    const int kSearchResult = 8;
    const int kSlideVisited = 16;

    // The path index and visited index of the polygon both hold: path indices in the given
    // direction, the first that matches; for it the smallest visited index.
    bool FindCommon(const dtPolyRef* path, int count, const dtPolyRef* visited, int visitedCount, bool fromEnd, int* outPath, int* outVisited)
    {
        for (int k = 0; k < count; k++)
        {
            const int i = fromEnd ? count - 1 - k : k;
            bool found = false;
            // Runs downwards without a break, so the last match written is the smallest visited
            // index.
            for (int j = visitedCount - 1; j >= 0; j--)
            {
                if (path[i] == visited[j])
                {
                    *outPath = i;
                    *outVisited = j;
                    found = true;
                }
            }
            if (found)
                return true;
        }
        return false;
    }
}

// Replaces the path up to the common polygon with the visited list read backwards, so the polygon
// visited last becomes the front. Path a d e with visited a b c gives fp 0, fv 0, req 3 and keep
// 2, hence c b a d e. If the new front alone exceeds the capacity, the path stays as it was.
int dtStartSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int fp, fv;
    if (!FindCommon(path, count, visited, visitedCount, true, &fp, &fv))
        return count;
    const int req = visitedCount - fv;
    if (req > capacity)
        return count;
    const int orig = std::min(fp + 1, count);
    int keep = std::max(0, count - orig);
    // The far end gives way to the new front: with capacity 4 in the example above, keep falls
    // from 2 to 1 and e is lost.
    if (req + keep > capacity)
        keep = capacity - req;
    // The kept tail has to move before the loop below writes over its old slots. Both ranges may
    // overlap, hence memmove.
    if (keep > 0)
        std::memmove(path + req, path + orig, sizeof(dtPolyRef) * size_t(keep));
    for (int i = 0; i < req; i++)
        path[i] = visited[visitedCount - 1 - i];
    return req + keep;
}

// Keeps the path through the common polygon and appends what was visited after it. Path a b e with
// visited e f becomes a b e f; with visited e b the first match is b, nothing follows it, and the
// path shrinks to a b.
int dtEndSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int fp, fv;
    if (!FindCommon(path, count, visited, visitedCount, false, &fp, &fv))
        return count;
    const int p = fp + 1, v = fv + 1;
    const int n = std::max(0, std::min(visitedCount - v, capacity - p));
    if (n > 0)
        std::memcpy(path + p, visited + v, sizeof(dtPolyRef) * size_t(n));
    return p + n;
}

// Puts the visited polygons before the common one in front of the path from that polygon on. Path
// a b c d e with visited a x d gives fp 3, fv 2 and keep 2, hence a x d e. With fv 0 there is
// nothing to put in front, so the path is left alone.
int dtShortcutSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount)
{
    int fp, fv;
    if (!FindCommon(path, count, visited, visitedCount, true, &fp, &fv) || fv <= 0 || fv > capacity)
        return count;
    int keep = std::max(0, count - fp);
    if (fv + keep > capacity)
        keep = capacity - fv;
    if (keep > 0)
        std::memmove(path + fv, path + fp, sizeof(dtPolyRef) * size_t(keep));
    for (int i = 0; i < fv; i++)
        path[i] = visited[i];
    return fv + keep;
}

dtPolyCorridor::dtPolyCorridor()
    : m_Mesh(nullptr), m_Path(nullptr), m_Count(0), m_Capacity(0), m_Flags(0), m_Stamp(0)
{
    navSet(m_Position, 0.0f, 0.0f, 0.0f);
    navSet(m_Target, 0.0f, 0.0f, 0.0f);
}

dtPolyCorridor::~dtPolyCorridor()
{
    release();
}

// Can be called again, since it frees the earlier path first. Success leaves the corridor flagged
// valid with an empty path; after a false return the capacity is 0.
bool dtPolyCorridor::prepare(const dtNavMesh* mesh, int capacity)
{
    release();
    m_Mesh = mesh;
    if (capacity < 1)
        return false;
    m_Path = static_cast<dtPolyRef*>(NavAllocate(sizeof(dtPolyRef) * size_t(capacity)));
    if (m_Path == nullptr)
        return false;
    m_Capacity = capacity;
    m_Count = 0;
    m_Flags = kCorridorValid;
    m_Stamp = mesh->revision;
    return true;
}

// Flags, stamp, mesh and both points keep their values; the count of 0 is what stops the moving
// and checking methods.
void dtPolyCorridor::release()
{
    NavFree(m_Path);
    m_Path = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

void dtPolyCorridor::takeFrom(dtPolyCorridor& other)
{
    release();
    navCopy(m_Position, other.m_Position);
    navCopy(m_Target, other.m_Target);
    m_Mesh = other.m_Mesh;
    m_Path = other.m_Path;
    m_Count = other.m_Count;
    m_Capacity = other.m_Capacity;
    m_Flags = other.m_Flags;
    m_Stamp = other.m_Stamp;
    // Leaves the array with one owner; otherwise both destructors would free it.
    other.m_Path = nullptr;
    other.m_Count = 0;
    other.m_Capacity = 0;
}

void dtPolyCorridor::restart(dtPolyRef polygon, const float* point)
{
    navCopy(m_Position, point);
    navCopy(m_Target, point);
    if (m_Capacity > 0)
    {
        m_Path[0] = polygon;
        m_Count = 1;
    }
    m_Flags = kCorridorValid;
    m_Stamp = m_Mesh->revision;
}

// Position and stamp are not touched, so restart() has to come first for a new start point. A list
// longer than the capacity loses its far end, and an empty one clears the valid flag.
void dtPolyCorridor::assign(const float* target, const dtNavMeshQuery& query, const dtPolyRef* polygons, int count, bool partial)
{
    navCopy(m_Target, target);
    const int copied = std::min(std::max(count, 0), m_Capacity);
    if (copied > 0)
        std::memcpy(m_Path, polygons, sizeof(dtPolyRef) * size_t(copied));
    m_Count = copied;
    m_Flags = uint8_t((copied > 0 ? kCorridorValid : 0) | (partial ? kCorridorPartial : 0));
    float height;
    // Puts the target on the surface of the last polygon; if that lookup does not succeed, the
    // caller's height stays.
    if (copied > 0 && query.polygonHeight(m_Path[copied - 1], m_Target, &height) == kNavSuccess)
        m_Target[1] = height;
}

void dtPolyCorridor::collapseToTarget()
{
    navCopy(m_Position, m_Target);
    if (m_Count > 0)
    {
        m_Path[0] = m_Path[m_Count - 1];
        m_Count = 1;
    }
}

// Pulls the straight path into the caller's arrays, then compacts it in place. A failed or empty
// pull also answers success, with a count of 0, so callers must look at the count.
NavStatus dtPolyCorridor::nextCorners(const dtNavMeshQuery& query, float* outPoints, uint8_t* outFlags, dtPolyRef* outPolygons, int* outCount, int maximum) const
{
    *outCount = 0;
    int count = 0;
    const NavStatus status = query.pullStraightPath(m_Position, m_Target, m_Path, m_Count, outPoints, outFlags, outPolygons, &count, maximum);
    if (NavStatusFailed(status) || count == 0)
        return kNavSuccess;
    int first = 0;
    // Skips leading corners within 0.01 units on the ground plane, as 0.01 squared is 1e-4. A
    // connection's entry is kept however near it is, because the caller still has to cross it.
    while (first < count && (outFlags[first] & kStraightPathOffMesh) == 0 && navDistanceSqr2D(&outPoints[first * 3], m_Position) <= 1e-4f)
        first++;
    int kept = 0;
    for (int i = first; i < count; i++)
    {
        navCopy(&outPoints[kept * 3], &outPoints[i * 3]);
        outFlags[kept] = outFlags[i];
        if (outPolygons != nullptr)
            outPolygons[kept] = outPolygons[i];
        kept++;
        // Corners past a connection are of no use until it has been crossed, so the list ends with
        // its entry.
        if ((outFlags[kept - 1] & kStraightPathOffMesh) != 0)
            break;
    }
    *outCount = kept;
    return kNavSuccess | (status & kNavPartialResult);
}

void dtPolyCorridor::shortcutVisible(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    dtPolyRef visited[kShortcutVisited];
    int visitedCount = 0;
    float t, hit[3], normal[3];
    if (NavStatusFailed(query.castRay(m_Path[0], m_Position, point, filter, &t, hit, normal, visited, &visitedCount, kShortcutVisited)))
        return;
    // Splices only when the ray got more than 99% of the way to the point and left the first
    // polygon; a blocked ray proves no shortcut.
    if (visitedCount > 1 && t > 0.99f)
        m_Count = dtShortcutSplice(m_Path, m_Count, m_Capacity, visited, visitedCount);
}

// Runs a short search from the first to the last polygon and splices its result in. True means the
// search gave a result, not that the path got shorter. The search runs in the query's own state,
// so it must not be called while that query has another search under way.
bool dtPolyCorridor::shortenBySearch(dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_Count <= 2)
        return false;
    NavStatus status = query.beginPathSearch(m_Path[0], m_Path[m_Count - 1], m_Position, m_Target, &filter);
    if (!NavStatusFailed(status))
        status = query.continuePathSearch(8, nullptr);
    dtPolyRef result[kSearchResult];
    int count = 0;
    // Eight iterations may not finish the search; one still in progress is also asked for its
    // partial result.
    if (NavStatusSucceeded(status) || NavStatusInProgress(status))
        status = query.finishPathSearchPartial(m_Path, m_Count, result, &count, kSearchResult);
    if (!NavStatusSucceeded(status) || count == 0)
        return false;
    m_Count = dtShortcutSplice(m_Path, m_Count, m_Capacity, result, count);
    return true;
}

bool dtPolyCorridor::crossConnection(dtPolyRef connection, float* outStart, float* outEnd, const dtNavMeshQuery& query)
{
    if (m_Count == 0)
        return false;
    int at = -1;
    for (int i = 0; i < m_Count && at < 0; i++)
        if (m_Path[i] == connection)
            at = i;
    // The connection needs a polygon after it, or no path would be left on the far side.
    if (at < 0 || at == m_Count - 1)
        return false;
    dtPolyRef previous = 0;
    if (at > 0)
    {
        // Read before the move overwrites it; the lookup below takes it as the polygon the
        // connection is entered from.
        previous = m_Path[at - 1];
        std::memmove(m_Path, m_Path + at + 1, sizeof(dtPolyRef) * size_t(m_Count - at - 1));
        m_Count -= at + 1;
    }
    if (NavStatusFailed(query.navMesh()->offMeshEndpoints(previous, connection, outStart, outEnd)))
        return false;
    navCopy(m_Position, outEnd);
    return true;
}

void dtPolyCorridor::advanceTo(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_Count == 0 || navDistanceSqr2D(point, m_Position) == 0.0f)
        return;
    float result[3];
    dtPolyRef visited[kSlideVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query.slideAlongSurface(m_Path[0], m_Position, point, filter, result, visited, &visitedCount, kSlideVisited)))
    {
        m_Flags &= uint8_t(~kCorridorValid);
        return;
    }
    // Splice first: the height below is taken on the new front polygon, where the slide ended. If
    // that fails, the old height is kept.
    m_Count = dtStartSplice(m_Path, m_Count, m_Capacity, visited, visitedCount);
    float height;
    if (query.polygonHeight(m_Path[0], result, &height) != kNavSuccess)
        height = m_Position[1];
    navSet(m_Position, result[0], height, result[2]);
}

// The mirror of advanceTo(): slides the target from the last polygon and splices at the back, so
// the height is read on the new last polygon.
void dtPolyCorridor::retarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    float result[3];
    dtPolyRef visited[kSlideVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query.slideAlongSurface(m_Path[m_Count - 1], m_Target, point, filter, result, visited, &visitedCount, kSlideVisited)))
    {
        m_Flags &= uint8_t(~kCorridorValid);
        return;
    }
    m_Count = dtEndSplice(m_Path, m_Count, m_Capacity, visited, visitedCount);
    float height;
    if (query.polygonHeight(m_Path[m_Count - 1], result, &height) != kNavSuccess)
        height = m_Target[1];
    navSet(m_Target, result[0], height, result[2]);
}

// Can clear the valid flag but not restore it, as an invalid corridor returns at once. Polygons
// are tested from the front up to the checked one; those beyond it are not looked at.
void dtPolyCorridor::validate(const dtNavMeshQuery& query, const dtPolyRef* cornerPolygons, int cornerCount, const dtQueryFilter& filter)
{
    if ((m_Flags & kCorridorValid) == 0 || m_Count == 0)
        return;
    const dtPolyRef check = cornerCount > 0 && cornerPolygons[0] != 0 ? cornerPolygons[0] : (m_Count > 1 ? m_Path[1] : m_Path[0]);
    if (check == 0)
        return;
    bool valid = true;
    for (int i = 0; i < m_Count; i++)
    {
        if (!query.passesFilter(m_Path[i], filter))
        {
            valid = false;
            break;
        }
        if (m_Path[i] == check)
        {
            // The checked polygon must also be reachable from the one before it; at index 0 there
            // is none, so the filter alone decides.
            if (i > 0)
                valid = m_Mesh->dynamicLinkReachableFrom(m_Path[i - 1], check);
            break;
        }
    }
    setValid(valid);
}

void dtPolyCorridor::setPosition(const float* point)
{
    navCopy(m_Position, point);
}

void dtPolyCorridor::setValid(bool valid)
{
    m_Flags = valid ? uint8_t(m_Flags | kCorridorValid) : uint8_t(m_Flags & ~kCorridorValid);
}

void dtPolyCorridor::setPartial(bool partial)
{
    m_Flags = partial ? uint8_t(m_Flags | kCorridorPartial) : uint8_t(m_Flags & ~kCorridorPartial);
}

void dtPolyCorridor::markStale(bool stale)
{
    m_Stamp = stale ? 0 : m_Mesh->revision;
}

// Stamp 0 is the mark markStale() sets, and it counts as stale whatever the mesh's revision is.
bool dtPolyCorridor::isStale() const
{
    return m_Stamp == 0 || m_Stamp != m_Mesh->revision;
}
