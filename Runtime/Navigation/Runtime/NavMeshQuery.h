// Questions asked of a navigation mesh: nearest polygons, surface points and heights, sliced
// A* searches over polygons, and the corner points of a path through them. A query object
// holds all search state; it only reads the mesh.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"
#include "Runtime/Navigation/Runtime/SearchNodePool.h"

struct dtNavMesh;
struct dtMeshTile;
struct dtPolygon;

// A source of ground heights finer than the polygons: asked for every surface height of a
// ground polygon, from the main thread and from the crowd's jobs alike.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() {}
    virtual NavStatus heightAt(const dtMeshTile* tile, const dtPolygon* polygon, const float* point, float* outHeight) const = 0;
};

// Which polygons a query may use and what each area costs.
struct dtQueryFilter
{
    float areaCost[32];
    uint32_t includeMask;

    dtQueryFilter()
        : includeMask(0xFFFFFFFFu)
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
};

enum : uint8_t
{
    kStraightPathStart = 1,
    kStraightPathEnd = 2,
    kStraightPathOffMesh = 4
};

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    // Builds the small pool, and with maxNodes above 0 the node pool and the open list.
    NavStatus initialize(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* navMesh() const { return m_Mesh; }
    void setHeightQuery(const dtHeightQuery* heightQuery) { m_HeightQuery = heightQuery; }
    const dtHeightQuery* heightQuery() const { return m_HeightQuery; }

    NavStatus findNearestPoly(const float* center, const float* extents, const dtQueryFilter& filter, dtPolyRef* outRef, float* outPoint) const;
    NavStatus closestPointOnPolygon(dtPolyRef ref, const float* pos, float* out) const;
    NavStatus closestPointOnPolygonBoundary(dtPolyRef ref, const float* pos, float* out) const;
    NavStatus polygonHeight(dtPolyRef ref, const float* pos, float* outHeight) const;
    bool polygonEdge(dtPolyRef ref, int edge, float* outA, float* outB) const;
    uint32_t polygonFlags(dtPolyRef ref) const;

    NavStatus beginPathSearch(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter);
    NavStatus continuePathSearch(int maxIterations, int* outDoneIterations);
    NavStatus finishPathSearch(dtPolyRef* outPath, int* outCount, int maxPath);
    NavStatus finishPathSearchPartial(const dtPolyRef* existing, int existingCount, dtPolyRef* outPath, int* outCount, int maxPath);
    NavStatus pullStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathCount, float* outPoints, uint8_t* outFlags,
                               dtPolyRef* outRefs, int* outCount, int maxPoints) const;

    // Local surface queries (SurfaceQueries.cpp).
    NavStatus slideAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outPos, dtPolyRef* outVisited,
                                int* outVisitedCount, int maxVisited);
    NavStatus castRay(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outT, float* outHitPos, float* outHitNormal,
                      dtPolyRef* outPath, int* outPathCount, int maxPath) const;
    NavStatus castRayWithCost(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter, float* outT, float* outHitNormal,
                              uint32_t* outFlags, float* outCost, float* outHeight) const;
    NavStatus gatherNeighbourhood(dtPolyRef startRef, const float* center, float radius, const dtQueryFilter& filter, dtPolyRef* outRefs, dtPolyRef* outParents,
                                  int* outCount, int maxResult);
    NavStatus collectWallSegments(dtPolyRef ref, const dtQueryFilter& filter, float* outSegments, dtPolyRef* outSegmentRefs, int* outCount, int maxSegments) const;
    NavStatus findNearestWall(dtPolyRef startRef, const float* center, const dtQueryFilter& filter, uint32_t* outFlags, float* outNormal, float* outHitPos);

    // The steps the searches share, reached by the local queries too.
    bool passesFilter(dtPolyRef ref, const dtQueryFilter& filter) const;
    float areaCost(dtPolyRef ref, const dtQueryFilter& filter) const;
    NavStatus portalBetween(dtPolyRef from, dtPolyRef to, float* left, float* right, uint8_t* fromType, uint8_t* toType) const;
    void closestPointOnGroundPolygon(const dtMeshTile* tile, const dtPolygon* poly, dtPolyRef ref, const float* pos, float* out) const;
    NavStatus detailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const;
    NavStatus polygonFanHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const;

    dtSearchNodePool& smallPool() { return m_SmallPool; }
    dtSearchNodePool* nodePool() { return m_NodePool; }
    dtSearchHeap* openList() { return m_OpenList; }

private:
    void clearSearch();
    // The best node's tile, polygon (null for a run-time link) and area cost come resolved, and
    // so does the stored link followed (null for a run-time one).
    void expandNeighbour(dtPolyRef target, dtPolyRef parentRef, dtPolyRef bestRef, dtSearchNode* bestNode, float bestCost, const dtMeshTile* bestTile,
                         const dtPolygon* bestPoly, const dtPolyLink* link);
    NavStatus polygonHeightOf(const dtMeshTile* tile, const dtPolygon* poly, const float* pos, float* outHeight) const;
    void closestPointOf(const dtMeshTile* tile, const dtPolygon* poly, dtPolyRef ref, const float* pos, float* out) const;
    NavStatus writePath(dtSearchNode* last, NavStatus status, dtPolyRef* outPath, int* outCount, int maxPath);

    const dtNavMesh* m_Mesh;
    // Ground heights from outside the mesh, attached by the query's owner; the height routines
    // here read the polygons and their detail meshes.
    const dtHeightQuery* m_HeightQuery;
    NavStatus m_Status;
    dtSearchNode* m_LastBestNode;
    float m_LastBestHeuristic;
    dtPolyRef m_StartRef;
    dtPolyRef m_EndRef;
    float m_StartPos[3];
    float m_EndPos[3];
    const dtQueryFilter* m_Filter;
    dtSearchNodePool m_SmallPool;
    dtSearchNodePool* m_NodePool;
    dtSearchHeap* m_OpenList;
};

// Lifetime: a query on the mesh with maxNodes search nodes, or null when it cannot be built.
dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void dtDestroyNavMeshQuery(dtNavMeshQuery* query);

// Geometry on x and z (y ignored), shared with the local queries.
float navDistanceToSegmentSqr2D(const float* point, const float* p, const float* q, float* outT);
bool navDistanceToPolygonEdgesSqr(const float* point, const float* vertices, int count, float* edgeDistance, float* edgeT);
bool navTriangleHeightAt(const float* point, const float* a, const float* b, const float* c, float* outHeight);
float navTriangleArea2D(const float* a, const float* b, const float* c);
bool navPointsEqual(const float* a, const float* b);
bool navPointInConvexPolygon(const float* point, const float* vertices, int count);
bool navIntersectSegmentPolygon2D(const float* p0, const float* p1, const float* vertices, int count, float* tmin, float* tmax, int* enterEdge, int* leaveEdge);
bool navPolygonsOverlap2D(const float* a, int aCount, const float* b, int bCount);
// The wall normal of the edge a -> b: (b.z - a.z, 0, -(b.x - a.x)), normalised.
void navWallNormal(float* out, const float* a, const float* b);
