// The chain of polygons a crowd member follows from where it stands to its target, kept
// current as the member and the target move and as shortcuts appear.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

struct dtNavMesh;
class dtNavMeshQuery;
struct dtQueryFilter;

enum : uint8_t
{
    kCorridorValid = 1,
    kCorridorPartial = 2
};

class dtPolyCorridor
{
public:
    dtPolyCorridor();
    ~dtPolyCorridor();
    dtPolyCorridor(const dtPolyCorridor&) = delete;
    dtPolyCorridor& operator=(const dtPolyCorridor&) = delete;

    bool prepare(const dtNavMesh* mesh, int capacity);
    void release();
    // Takes the other's fields and path array; the other is left empty.
    void takeFrom(dtPolyCorridor& other);
    void restart(dtPolyRef polygon, const float* point);
    void assign(const float* target, const dtNavMeshQuery& query, const dtPolyRef* polygons, int count, bool partial);
    void collapseToTarget();

    NavStatus nextCorners(const dtNavMeshQuery& query, float* outPoints, uint8_t* outFlags, dtPolyRef* outPolygons, int* outCount, int maximum) const;
    void shortcutVisible(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool shortenBySearch(dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool crossConnection(dtPolyRef connection, float* outStart, float* outEnd, const dtNavMeshQuery& query);
    void advanceTo(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);
    void retarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);
    // The member's corners name the polygon whose reachability is checked.
    void validate(const dtNavMeshQuery& query, const dtPolyRef* cornerPolygons, int cornerCount, const dtQueryFilter& filter);

    void setPosition(const float* point);
    void setValid(bool valid);
    void setPartial(bool partial);
    void markStale(bool stale);
    bool isStale() const;

    const float* position() const { return m_Position; }
    const float* target() const { return m_Target; }
    const dtPolyRef* path() const { return m_Path; }
    int count() const { return m_Count; }
    int capacity() const { return m_Capacity; }
    uint8_t flags() const { return m_Flags; }
    uint32_t stamp() const { return m_Stamp; }
    void setStamp(uint32_t stamp) { m_Stamp = stamp; }

private:
    float m_Position[3];
    float m_Target[3];
    const dtNavMesh* m_Mesh;
    dtPolyRef* m_Path;
    int m_Count;
    int m_Capacity;
    uint8_t m_Flags;
    uint32_t m_Stamp;
};

// The three ways a list of visited polygons joins a path at a polygon both hold; each answers
// the new count, the path unchanged when they share none.
int dtStartSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
int dtEndSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
int dtShortcutSplice(dtPolyRef* path, int count, int capacity, const dtPolyRef* visited, int visitedCount);
