/*
 * Keeps the walls nearest to a point in a short sorted list, and finds boxes near each other
 * through a hashed grid. The wall cache is refilled from a navigation mesh query: the polygons
 * around the point are gathered, their edges filtered, and those in range inserted by distance.
 * The grid has to be set up once for its memory; after that each round is a reset with the cell
 * size, then the inserts, then the gathers. Its items live in one pool and are chained per bucket
 * by 16-bit index.
 */
#include "Runtime/Navigation/Runtime/LocalBoundary.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"

namespace
{
    // Limits of one refill: polygons looked at around the member, and wall segments taken from
    // each. They size the stack buffers there, with six floats to a segment.
    const int kNeighbourhood = 16;
    const int kSegmentsPerPolygon = 18;

    // Cells are stored in 16 bits: coordinates beyond are pinned (and NaN is cell 0).
    int CellOf(float v, float inverse)
    {
        // floor, not a cast, so that cells do not meet double-sized around zero: with cells of
        // size 1, -0.3 is in cell -1 and 0.3 in cell 0.
        const float f = std::floor(v * inverse);
        // Written as a negation so that NaN, which fails every comparison, is caught here as well
        // and never reaches the cast to int.
        if (!(f >= -32768.0f))
            return f != f ? 0 : -32768;
        if (f > 32767.0f)
            return 32767;
        return int(f);
    }

    // The mask works as a remainder only because bucketCount is a power of two. Negative
    // coordinates wrap as unsigned. With 16 buckets cell (0, 0) falls in bucket 0 and cell (1, 0)
    // in bucket 13, but different cells can share a bucket, so readers must compare the cell
    // stored in the item.
    uint32_t HashCell(int x, int z, int bucketCount)
    {
        return (uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u) & uint32_t(bucketCount - 1);
    }
}

void dtWallCache::empty()
{
    // A center this far out is near no real position, so an emptied cache does not look as if it
    // had been filled where the member stands.
    navSet(m_Center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_Count = 0;
}

// Insertion into a list sorted by distance. A wall at least as far as the last one is appended, or
// dropped when the list is full; any other goes in the middle and pushes the farthest out of a
// full list. A tie with the last entry lands behind it, but a tie further up lands in front: 3
// added to 1, 3, 5 takes index 1.
void dtWallCache::pushWall(float distanceSqr, const float* segment)
{
    int at;
    if (m_Count == 0)
    {
        at = 0;
    }
    else if (distanceSqr >= m_Segments[m_Count - 1].distanceSqr)
    {
        if (m_Count >= kMaxSegments)
            return;
        at = m_Count;
    }
    else
    {
        at = 0;
        while (at < m_Count && m_Segments[at].distanceSqr < distanceSqr)
            at++;
        // With all 8 places taken, one entry fewer is moved so that nothing is written past the
        // array: inserting at 0 moves 7 and the eighth is overwritten.
        const int moved = std::min(m_Count, kMaxSegments - 1) - at;
        if (moved > 0)
            std::memmove(&m_Segments[at + 1], &m_Segments[at], sizeof(Segment) * size_t(moved));
    }
    Segment& s = m_Segments[at];
    navCopy(s.start, segment);
    navCopy(s.end, segment + 3);
    s.distanceSqr = distanceSqr;
    m_Count = std::min(m_Count + 1, int(kMaxSegments));
}

void dtWallCache::refill(dtPolyRef polygon, const float* center, float range, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (polygon == 0)
    {
        empty();
        return;
    }
    navCopy(m_Center, center);
    dtPolyRef polygons[kNeighbourhood];
    int polygonCount = 0;
    query.gatherNeighbourhood(polygon, center, range, filter, polygons, nullptr, &polygonCount, kNeighbourhood);
    m_Count = 0;
    // Distances stay squared throughout, so the range is squared once and no roots are needed.
    const float rangeSqr = range * range;
    float segments[kSegmentsPerPolygon * 6];
    dtPolyRef across[kSegmentsPerPolygon];
    for (int i = 0; i < polygonCount; i++)
    {
        int count = 0;
        query.collectWallSegments(polygons[i], filter, segments, across, &count, kSegmentsPerPolygon);
        for (int k = 0; k < count; k++)
        {
            // A portal into a polygon the filter refuses is a wall too.
            if (across[k] != 0 && (query.polygonFlags(across[k]) & filter.includeMask) != 0)
                continue;
            float t;
            // Measured in the ground plane, so walls above or below the member count by their
            // horizontal distance.
            const float d = navDistanceToSegmentSqr2D(center, &segments[k * 6], &segments[k * 6 + 3], &t);
            if (d <= rangeSqr)
                pushWall(d, &segments[k * 6]);
        }
    }
}

dtSpatialHash* dtCreateSpatialHash()
{
    void* memory = NavAllocate(sizeof(dtSpatialHash));
    if (memory == nullptr)
        return nullptr;
    // The memory comes from the navigation allocator, hence the placement new. The grid holds no
    // buffers yet: until setup succeeds, insert stores nothing and gather finds nothing.
    dtSpatialHash* hash = new (memory) dtSpatialHash();
    hash->m_InverseX = 1.0f;
    hash->m_InverseZ = 1.0f;
    hash->m_Pool = nullptr;
    hash->m_PoolHead = 0;
    hash->m_PoolSize = 0;
    hash->m_Buckets = nullptr;
    hash->m_BucketCount = 0;
    // Bounds the wrong way round, and outside the 16-bit cell range: the first inserted cell
    // replaces all four, and a gather before that sees an empty range.
    hash->m_MinX = hash->m_MinZ = 0xFFFF;
    hash->m_MaxX = hash->m_MaxZ = -0xFFFF;
    return hash;
}

void dtDestroySpatialHash(dtSpatialHash* hash)
{
    if (hash == nullptr)
        return;
    // The buffers go first, since their pointers are stored in the block freed last.
    NavFree(hash->m_Pool);
    NavFree(hash->m_Buckets);
    NavFree(hash);
}

void dtSpatialHash::clearCells()
{
    // Filling with 0xFF bytes makes every 16-bit head 0xFFFF, which is kNone. The pool needs no
    // clearing, as no chain leads to its old items.
    if (m_Buckets != nullptr)
        std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * size_t(m_BucketCount));
    m_PoolHead = 0;
    m_MinX = m_MinZ = 0xFFFF;
    m_MaxX = m_MaxZ = -0xFFFF;
}

bool dtSpatialHash::setup(int maxItems)
{
    // At most 0xFFFF items, so the highest index is 0xFFFE and none can be taken for kNone. The
    // bucket count is the next power of two: 10 items get 16 buckets.
    const int size = std::max(1, std::min(maxItems, 0xFFFF));
    int buckets = 1;
    while (buckets < size)
        buckets <<= 1;
    Item* pool = static_cast<Item*>(NavReallocate(m_Pool, sizeof(Item) * size_t(size)));
    if (pool == nullptr)
        return false;
    m_Pool = pool;
    uint16_t* heads = static_cast<uint16_t*>(NavReallocate(m_Buckets, sizeof(uint16_t) * size_t(buckets)));
    if (heads == nullptr)
        return false;
    m_Buckets = heads;
    m_PoolSize = size;
    m_BucketCount = buckets;
    // Has to come after the new bucket count is stored, because that count decides how many heads
    // are cleared.
    clearCells();
    m_InverseX = 1.0f;
    m_InverseZ = 1.0f;
    return true;
}

// Items hold cell numbers of the old size, so a change of size always empties the grid too. Both
// sizes must be non-zero.
void dtSpatialHash::reset(float cellSizeX, float cellSizeZ)
{
    clearCells();
    m_InverseX = 1.0f / cellSizeX;
    m_InverseZ = 1.0f / cellSizeZ;
}

// Stores one item for each cell the box touches, both ends included. When the pool runs out the
// rest of the box is silently left out, which also ends the loop early for a huge box.
void dtSpatialHash::insert(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    if (m_Buckets == nullptr)
        return;
    const int x0 = CellOf(minX, m_InverseX), z0 = CellOf(minZ, m_InverseZ);
    const int x1 = CellOf(maxX, m_InverseX), z1 = CellOf(maxZ, m_InverseZ);
    for (int z = z0; z <= z1; z++)
    {
        for (int x = x0; x <= x1; x++)
        {
            if (m_PoolHead >= m_PoolSize)
                return;
            // The bounds grow by the cells that get an item, so no gather walks empty space.
            m_MinX = std::min(m_MinX, x);
            m_MinZ = std::min(m_MinZ, z);
            m_MaxX = std::max(m_MaxX, x);
            m_MaxZ = std::max(m_MaxZ, z);
            const int index = m_PoolHead++;
            const uint32_t bucket = HashCell(x, z, m_BucketCount);
            // The item takes over the old head before it becomes the head itself, so a chain lists
            // the latest insert first.
            m_Pool[index] = { id, m_Buckets[bucket], int16_t(x), int16_t(z) };
            m_Buckets[bucket] = uint16_t(index);
        }
    }
}

// Writes each id in the touched cells once, up to maxIds. Bit 1 of directionFlags walks x
// downwards and bit 2 walks z downwards, which decides who is kept when the output fills up.
int dtSpatialHash::gather(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds, int directionFlags) const
{
    if (m_Buckets == nullptr || maxIds <= 0)
        return 0;
    const int x0 = std::max(CellOf(minX, m_InverseX), m_MinX), z0 = std::max(CellOf(minZ, m_InverseZ), m_MinZ);
    const int x1 = std::min(CellOf(maxX, m_InverseX), m_MaxX), z1 = std::min(CellOf(maxZ, m_InverseZ), m_MaxZ);
    if (x0 > x1 || z0 > z1)
        return 0;
    int count = 0;
    // A single cell needs no search for repeats, provided an id is inserted once between resets.
    if (x0 == x1 && z0 == z1)
    {
        for (uint16_t i = m_Buckets[HashCell(x0, z0, m_BucketCount)]; i != kNone && count < maxIds; i = m_Pool[i].next)
            if (m_Pool[i].cellX == x0 && m_Pool[i].cellZ == z0)
                outIds[count++] = m_Pool[i].id;
        return count;
    }
    const int stepX = (directionFlags & 1) != 0 ? -1 : 1;
    const int stepZ = (directionFlags & 2) != 0 ? -1 : 1;
    for (int z = stepZ > 0 ? z0 : z1; z >= z0 && z <= z1; z += stepZ)
    {
        for (int x = stepX > 0 ? x0 : x1; x >= x0 && x <= x1; x += stepX)
        {
            for (uint16_t i = m_Buckets[HashCell(x, z, m_BucketCount)]; i != kNone; i = m_Pool[i].next)
            {
                if (m_Pool[i].cellX != x || m_Pool[i].cellZ != z)
                    continue;
                bool seen = false;
                // A box spanning several cells has an item in each, so its id is looked for among
                // those already written.
                for (int k = 0; k < count && !seen; k++)
                    seen = outIds[k] == m_Pool[i].id;
                if (seen)
                    continue;
                outIds[count++] = m_Pool[i].id;
                if (count >= maxIds)
                    return count;
            }
        }
    }
    return count;
}
