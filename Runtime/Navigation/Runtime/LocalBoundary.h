// Two companions of the crowd: a member's cache of its nearest walls, and the proximity grid
// of swept boxes the crowd refills every update.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

class dtNavMeshQuery;
struct dtQueryFilter;

// Holds up to kMaxSegments walls, nearest first. Entries from m_Count on are leftovers and must
// not be read.
class dtWallCache
{
public:
    enum { kMaxSegments = 8 };

    struct Segment
    {
        float start[3];
        float end[3];
        float distanceSqr;
    };

    dtWallCache() { empty(); }
    void empty();
    void pushWall(float distanceSqr, const float* segment);
    void refill(dtPolyRef polygon, const float* center, float range, dtNavMeshQuery& query, const dtQueryFilter& filter);

    const float* center() const { return m_Center; }
    int count() const { return m_Count; }
    // i must be below count(); it is not checked. Index 0 is the nearest wall.
    const Segment& segment(int i) const { return m_Segments[i]; }

private:
    float m_Center[3];
    Segment m_Segments[kMaxSegments];
    int m_Count;
};

class dtSpatialHash
{
public:
    // Ends a bucket's chain and marks an empty bucket, so it can never be a pool index.
    enum : uint16_t { kNone = 0xFFFF };

    // One box in one cell. The cell is stored because a bucket may chain items of several cells.
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t cellX;
        int16_t cellZ;
    };

    bool setup(int maxItems);
    void reset(float cellSizeX, float cellSizeZ);
    void insert(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    int gather(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds, int directionFlags) const;

    int itemCount() const { return m_PoolHead; }
    int poolSize() const { return m_PoolSize; }
    int bucketCount() const { return m_BucketCount; }

private:
    // These two set and free the private fields directly, as the class has no constructor of its
    // own.
    friend dtSpatialHash* dtCreateSpatialHash();
    friend void dtDestroySpatialHash(dtSpatialHash* hash);
    void clearCells();

    float m_InverseX;
    float m_InverseZ;
    Item* m_Pool;
    // Next free place in the pool, and so also the number of items stored.
    int m_PoolHead;
    int m_PoolSize;
    uint16_t* m_Buckets;
    int m_BucketCount;
    // Occupied cells, both ends included; minimum above maximum means the grid is empty.
    int m_MinX, m_MinZ, m_MaxX, m_MaxZ;
};

dtSpatialHash* dtCreateSpatialHash();
void dtDestroySpatialHash(dtSpatialHash* hash);
