/*
 * Turns the stored bytes and terrain records of a baked mesh into a tile mesh, a path query and,
 * where heights need it, a height query, then answers geometric questions through them. Loading
 * runs Create, which starts with Cleanup, so the three run-time pointers are replaced together.
 * The path, ray and edge questions first snap the given point to a polygon within m_QueryExtents
 * and work on from the snapped point. While no path query exists, the questions report failure or
 * return empty results. They are const, yet share the one m_PathQuery, whose path search must go
 * through begin, continue and finish in that order.
 */
#include "Runtime/Navigation/NavMesh.h"

#include <cmath>
#include <limits>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NavMesh)

namespace
{
    const int kHeightmapPositionMeta = 0x200000;

    float Distance(const Vector3f& a, const Vector3f& b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // The query functions take points as float arrays, so this relies on x, y and z lying next to
    // each other in Vector3f.
    const float* Floats(const Vector3f& v) { return &v.x; }
    float* Floats(Vector3f& v) { return &v.x; }
}

// An infinite distance lets a caller's test such as distance < limit fail for a miss without
// looking at hit.
void NavMeshHit::Reset()
{
    const float infinity = std::numeric_limits<float>::infinity();
    position = Vector3f(infinity, infinity, infinity);
    normal = Vector3f(0.0f, 0.0f, 0.0f);
    distance = infinity;
    mask = 0;
    hit = 0;
}

template<class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kHeightmapPositionMeta);
    TRANSFER(terrainData);
}

template<class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_MeshData);
    // The byte array can end at any offset, so the stream is padded before the records that
    // follow.
    transfer.Align();
    TRANSFER(m_Heightmaps);
}

DUROZ_IMPLEMENT_SERIALIZE(NavMesh)

NavMesh::NavMesh(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_QueryExtents(1.0f, 1.0f, 1.0f)
    , m_MeshData(label)
    , m_Heightmaps(label)
    , m_TileMesh(nullptr)
    , m_PathQuery(nullptr)
    , m_HeightQuery(nullptr)
{
}

NavMesh::~NavMesh()
{
    Cleanup();
}

void NavMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create();
}

// Replaces only the stored bytes. Nothing is rebuilt here, so Create has to run before the
// questions are answered from the new data.
void NavMesh::SetMeshData(const uint8_t* data, size_t size)
{
    m_MeshData.assign(data, data + size);
}

// Builds in order of dependence: the tile mesh from the bytes, the path query over the tile mesh,
// then the height query. A failed step calls Cleanup, so a non-null m_PathQuery implies a non-null
// m_TileMesh; CalculatePolygonPath relies on that when it reads the revision.
void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_TileMesh = dtCreateNavMesh();
    if (m_TileMesh == nullptr || NavStatusFailed(loadTileSet(m_TileMesh, m_MeshData.data(), m_MeshData.size())))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // A set that loads but holds no tiles is not reported as an error; the asset just stays
    // without a mesh.
    if (m_TileMesh->tileCount == 0)
    {
        Cleanup();
        return;
    }
    m_PathQuery = dtCreateNavMeshQuery(m_TileMesh, kSearchNodes);
    if (m_PathQuery == nullptr)
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // The first slot speaks for the whole set. If it is empty, the search box falls back to (1, 1,
    // 1) and no height query is attached.
    const dtTileHeader* header = m_TileMesh->slotCount > 0 ? m_TileMesh->tileSlot(0)->header : nullptr;
    if (header == nullptr)
    {
        m_QueryExtents = Vector3f(1.0f, 1.0f, 1.0f);
        return;
    }
    // An agent radius of 0.5 and height of 2 give the box (0.5, 2, 0.5).
    m_QueryExtents = Vector3f(header->walkableRadius, header->walkableHeight, header->walkableRadius);
    // Either reason is enough to need the height query: tiles flagged with polygon heights, or at
    // least one terrain.
    if ((header->tileFlags & kTilePolygonHeights) == 0 && m_Heightmaps.empty())
    {
        DestroyHeightQuery(m_HeightQuery);
        m_HeightQuery = nullptr;
        m_PathQuery->setHeightQuery(nullptr);
        return;
    }
    if (m_HeightQuery == nullptr)
    {
        HeightMeshQuery* query = CreateHeightMeshQuery();
        if (query == nullptr)
        {
            ErrorString("Creating NavMesh failed");
            Cleanup();
            return;
        }
        // The query gets the address of the member array, so it must not outlive this asset. The
        // second argument is the climb plus five percent: 0.4 gives 0.42.
        query->bind(&m_Heightmaps, 1.05f * header->walkableClimb);
        // Resolved here, on the main thread, so the crowd's jobs find the terrains without a lookup.
        for (size_t i = 0; i < m_Heightmaps.size(); i++)
            m_Heightmaps[i].terrainData.ResolveObject();
        m_HeightQuery = query;
    }
    m_PathQuery->setHeightQuery(m_HeightQuery);
}

// Also runs on an empty or half-built object, where the destroy functions are handed null. The
// order matters: the manager hears of the loss while the tile mesh still exists, and the path
// query goes before the mesh and height query it was given.
void NavMesh::Cleanup()
{
    if (m_TileMesh != nullptr)
    {
        // At shutdown the manager may be gone before the asset.
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->OnMeshDestroyed(m_TileMesh);
    }
    dtDestroyNavMeshQuery(m_PathQuery);
    m_PathQuery = nullptr;
    dtDestroyNavMesh(m_TileMesh);
    m_TileMesh = nullptr;
    DestroyHeightQuery(m_HeightQuery);
    m_HeightQuery = nullptr;
}

// Returns the number of polygons, or 0 for no path. The returns before the search leave path as
// the caller passed it; after it, path.status is set on each exit.
int NavMesh::CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const
{
    if (m_PathQuery == nullptr)
        return 0;
    dtPolyRef targetRef = 0, sourceRef = 0;
    Vector3f targetPoint, sourcePoint;
    m_PathQuery->findNearestPoly(Floats(target), Floats(m_QueryExtents), filter, &targetRef, Floats(targetPoint));
    if (targetRef == 0)
        return 0;
    m_PathQuery->findNearestPoly(Floats(source), Floats(m_QueryExtents), filter, &sourceRef, Floats(sourcePoint));
    if (sourceRef == 0)
        return 0;
    // Paths are priced by the project's layer costs, whatever the caller's filter held.
    dtQueryFilter priced = filter;
    // Without the layers object the caller's own costs stay. The include mask is the caller's in
    // both cases.
    if (const NavMeshLayers* layers = GetNavMeshLayersPtr())
        for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
            priced.areaCost[i] = layers->GetLayer(i).cost;
    int count = 0;
    NavStatus status = m_PathQuery->beginPathSearch(sourceRef, targetRef, Floats(sourcePoint), Floats(targetPoint), &priced);
    // The search may already be settled by the begin call, and then no iterations are spent.
    if (NavStatusInProgress(status))
        status = m_PathQuery->continuePathSearch(kSearchIterations, nullptr);
    if (!NavStatusFailed(status))
        status = m_PathQuery->finishPathSearch(path.polygons, &count, NavMeshPath::kMaxPolygons);
    // Polygon references belong to one state of the mesh, so the path records the revision they
    // were found on.
    path.meshStamp = m_TileMesh->revision;
    path.polygonCount = count;
    path.sourcePosition = sourcePoint;
    path.targetPosition = targetPoint;
    if (NavStatusSucceeded(status) && count > 0)
    {
        if ((status & kNavPartialResult) == 0)
        {
            path.status = kPathComplete;
            return count;
        }
        // A partial path stops short of the target, so its end is moved to the closest point on
        // the last polygon. If that projection fails, the path counts as invalid.
        Vector3f projected;
        if (!NavStatusFailed(m_PathQuery->closestPointOnPolygon(path.polygons[count - 1], Floats(targetPoint), Floats(projected))))
        {
            path.status = kPathPartial;
            path.targetPosition = projected;
            return count;
        }
    }
    path.status = kPathInvalid;
    return 0;
}

// The status must equal kNavSuccess exactly: a success carrying an extra bit, as a partial result
// does, also gives 0. The array needs room for maxCorners vectors.
int NavMesh::CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const
{
    if (m_PathQuery == nullptr || maxCorners <= 0)
        return 0;
    int count = 0;
    const NavStatus status = m_PathQuery->pullStraightPath(Floats(path.sourcePosition), Floats(path.targetPosition), path.polygons, path.polygonCount,
                                                           Floats(corners[0]), nullptr, nullptr, &count, maxCorners);
    return status == kNavSuccess ? count : 0;
}

// True means the ray was blocked before the target. False covers both a clear ray and a failure;
// only the failure leaves an infinite distance.
bool NavMesh::Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const
{
    dtPolyRef ref = 0;
    Vector3f nearest;
    if (m_PathQuery == nullptr || NavStatusFailed(m_PathQuery->findNearestPoly(Floats(source), Floats(m_QueryExtents), filter, &ref, Floats(nearest))) || ref == 0)
    {
        hit.Reset();
        return false;
    }
    float t = 0.0f;
    Vector3f normal(0.0f, 0.0f, 0.0f);
    uint32_t flags = 0;
    // NaN stands for no height written. It is the one value unequal to itself, which the later
    // comparison of height with itself tests.
    float height = std::numeric_limits<float>::quiet_NaN();
    if (NavStatusFailed(m_PathQuery->castRayWithCost(ref, Floats(nearest), Floats(target), filter, &t, Floats(normal), &flags, nullptr, &height)))
    {
        hit.Reset();
        return false;
    }
    Vector3f position = target;
    hit.hit = 0;
    if (t < 1.0f)
    {
        hit.hit = 1;
        // t is the fraction travelled from the snapped point: with x from 2 to 10 and t = 0.25, x
        // becomes 1.5 + 2.5 = 4.
        position = Vector3f(nearest.x * (1.0f - t) + target.x * t, nearest.y * (1.0f - t) + target.y * t, nearest.z * (1.0f - t) + target.z * t);
    }
    // Without a surface height the interpolated y stays.
    if (height == height)
        position.y = height;
    hit.position = position;
    hit.normal = normal;
    hit.mask = int32_t(flags);
    hit.distance = Distance(source, position);
    return hit.hit != 0;
}

bool NavMesh::SamplePosition(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const
{
    dtPolyRef ref = 0;
    Vector3f nearest;
    const Vector3f extents(maxDistance, maxDistance, maxDistance);
    if (m_PathQuery != nullptr && !NavStatusFailed(m_PathQuery->findNearestPoly(Floats(position), Floats(extents), filter, &ref, Floats(nearest))) && ref != 0)
    {
        const float distance = Distance(nearest, position);
        // The searched box reaches farther at its corners than along its axes. With maxDistance 1,
        // a point off by (0.9, 0.9, 0) is 1.27 away and is refused.
        if (distance <= maxDistance)
        {
            hit.position = nearest;
            hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
            hit.distance = distance;
            hit.mask = int32_t(m_PathQuery->polygonFlags(ref));
            hit.hit = 1;
            return true;
        }
    }
    hit.Reset();
    return false;
}

bool NavMesh::DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter) const
{
    dtPolyRef ref = 0;
    Vector3f nearest;
    uint32_t flags = 0;
    Vector3f normal, wall;
    // The order of the tests matters: the wall search needs the reference and snapped point that
    // the lookup has just filled in.
    if (m_PathQuery == nullptr || NavStatusFailed(m_PathQuery->findNearestPoly(Floats(position), Floats(m_QueryExtents), filter, &ref, Floats(nearest))) || ref == 0 ||
        NavStatusFailed(m_PathQuery->findNearestWall(ref, Floats(nearest), filter, &flags, Floats(normal), Floats(wall))))
    {
        hit.Reset();
        return false;
    }
    hit.position = wall;
    hit.normal = normal;
    hit.mask = int32_t(flags);
    hit.distance = Distance(position, wall);
    hit.hit = 1;
    return true;
}

// Each triangle adds three indices and one area. Vertices are not shared between polygons, so a
// corner common to two of them appears twice.
void NavMesh::Triangulate(dynamic_array<Vector3f>& vertices, dynamic_array<int>& indices, dynamic_array<int>& areas) const
{
    vertices.clear();
    indices.clear();
    areas.clear();
    if (m_TileMesh == nullptr || m_PathQuery == nullptr)
        return;
    for (int s = 0; s < m_TileMesh->slotCount; s++)
    {
        const dtMeshTile* tile = m_TileMesh->tileSlot(s);
        if (tile->header == nullptr)
            continue;
        const dtPolyRef base = m_TileMesh->tileBaseRef(tile);
        for (int p = 0; p < tile->header->polygonCount; p++)
        {
            const dtPolygon& poly = tile->polygons[p];
            if (poly.isOffMesh() || poly.vertexCount < 3)
                continue;
            // A polygon reference is the tile's base reference with the polygon index in its low
            // bits.
            const dtPolyRef ref = base | dtPolyRef(p);
            const int first = int(vertices.size());
            for (int v = 0; v < poly.vertexCount; v++)
            {
                const float* at = &tile->vertices[poly.vertices[v] * 3];
                Vector3f point(at[0], at[1], at[2]);
                float height;
                // Without a surface height the vertex keeps the y stored in the tile.
                if (m_PathQuery->polygonHeight(ref, at, &height) == kNavSuccess)
                    point.y = height;
                vertices.push_back(point);
            }
            // The polygon is cut into a fan around its first vertex: five vertices with first = 10
            // give (10, 11, 12), (10, 12, 13) and (10, 13, 14).
            for (int v = 1; v + 1 < poly.vertexCount; v++)
            {
                indices.push_back(first);
                indices.push_back(first + v);
                indices.push_back(first + v + 1);
                areas.push_back(poly.area());
            }
        }
    }
}
