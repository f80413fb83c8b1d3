/*
 * Keeps the crowd's members and obstacles in growable slot arrays and carries out the calls that
 * add, steer, move and remove them. A crowd must be initialized and then given a mesh before a
 * member can be added, because adding looks up the ground polygon through the query. Each member
 * has a corridor of polygons, and the corners ahead are derived from it; targets set with planTo
 * or nudgeTarget wait as request records. Free member slots form a linked list threaded through
 * neighbourCount, so that field is a neighbour count just while the member is active.
 */
#include "Runtime/Navigation/Runtime/Crowd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    const int kReanchorVisited = 32;

    // For types that need their constructor run. A count of 0 or less gives null just as a failed
    // allocation does, so a caller that treats null as failure must ask for at least one.
    template<class T>
    T* NavNewArray(int count)
    {
        if (count <= 0)
            return nullptr;
        void* memory = NavAllocate(sizeof(T) * size_t(count));
        if (memory == nullptr)
            return nullptr;
        T* out = static_cast<T*>(memory);
        for (int i = 0; i < count; i++)
            new (&out[i]) T();
        return out;
    }

    // The count must be the one the array was made with, since a destructor runs for that many
    // elements before the block is freed.
    template<class T>
    void NavDeleteArray(T* array, int count)
    {
        if (array == nullptr)
            return;
        for (int i = 0; i < count; i++)
            array[i].~T();
        NavFree(array);
    }

    // For types that can be moved as raw bytes. Nothing is constructed, so the caller has to fill
    // the entries past the old size. The result must be checked before it replaces the old
    // pointer, or a failure would lose the old block.
    template<class T>
    T* NavGrowPlain(T* array, int count)
    {
        return static_cast<T*>(NavReallocate(array, sizeof(T) * size_t(count)));
    }
}

// A remainingDistance below 0 means that no value is stored, and dtAgentCrowd::remainingDistance
// then works it out on demand.
dtCrowdMember::dtCrowdMember()
    : neighbourCount(0), cornerCount(0), remainingDistance(-1.0f), topologyTimer(0.0f), desiredSpeed(0.0f), state(kMemberStateNone), active(0), stopped(0),
      braking(0), requestPending(0)
{
    std::memset(&params, 0, sizeof(params));
    std::memset(neighbours, 0, sizeof(neighbours));
    std::memset(cornerPolygons, 0, sizeof(cornerPolygons));
    std::memset(cornerPoints, 0, sizeof(cornerPoints));
    std::memset(cornerFlags, 0, sizeof(cornerFlags));
    navSet(position, 0.0f, 0.0f, 0.0f);
    navSet(displacement, 0.0f, 0.0f, 0.0f);
    navSet(desiredVelocity, 0.0f, 0.0f, 0.0f);
    navSet(velocity, 0.0f, 0.0f, 0.0f);
    navSet(plannedVelocity, 0.0f, 0.0f, 0.0f);
    navSet(measuredVelocity, 0.0f, 0.0f, 0.0f);
}

// Moves a member into a larger array. The corridor is taken over, which changes the source, and
// the rest is copied. The source may afterwards only be destroyed. A field added to the member has
// to be added here too, or it falls back to its constructed value whenever the array grows.
void dtCrowdMember::relocateFrom(dtCrowdMember& o)
{
    corridor.takeFrom(o.corridor);
    walls = o.walls;
    params = o.params;
    std::memcpy(neighbours, o.neighbours, sizeof(neighbours));
    neighbourCount = o.neighbourCount;
    std::memcpy(cornerPolygons, o.cornerPolygons, sizeof(cornerPolygons));
    std::memcpy(cornerPoints, o.cornerPoints, sizeof(cornerPoints));
    std::memcpy(cornerFlags, o.cornerFlags, sizeof(cornerFlags));
    cornerCount = o.cornerCount;
    navCopy(position, o.position);
    navCopy(displacement, o.displacement);
    navCopy(desiredVelocity, o.desiredVelocity);
    navCopy(velocity, o.velocity);
    navCopy(plannedVelocity, o.plannedVelocity);
    navCopy(measuredVelocity, o.measuredVelocity);
    remainingDistance = o.remainingDistance;
    topologyTimer = o.topologyTimer;
    desiredSpeed = o.desiredSpeed;
    state = o.state;
    active = o.active;
    stopped = o.stopped;
    braking = o.braking;
    requestPending = o.requestPending;
}

// Pointers and counts have to start at null and 0 because initialize begins with purge, which
// would otherwise free garbage.
dtAgentCrowd::dtAgentCrowd()
    : m_Capacity(0), m_FreeHead(0), m_IterationBudget(0), m_Members(nullptr), m_Traversals(nullptr), m_Filters(nullptr), m_Hash(nullptr), m_PathResult(nullptr),
      m_ActiveMembers(nullptr), m_ActiveObstacles(nullptr), m_ActiveCount(0), m_ActiveObstacleCount(0), m_ObstacleCapacity(0), m_ObstacleCount(0),
      m_ObstacleUsed(nullptr), m_Obstacles(nullptr), m_Requests(nullptr), m_RequestCount(0), m_Query(nullptr), m_Mesh(nullptr), m_HeightQuery(nullptr),
      m_SavedPositions(nullptr), m_Dt(0.0f), m_Scheduler(nullptr), m_ForceSingleJob(false)
{
    m_Occupancy = { nullptr, 0, 0 };
    navSet(m_QueryExtents, 0.0f, 0.0f, 0.0f);
    for (dtNavMeshQuery*& q : m_JobQueries)
        q = nullptr;
    for (dtAvoidanceQuality& q : m_Qualities)
        q = dtDefaultAvoidanceQuality();
    std::memset(&m_JobStats, 0, sizeof(m_JobStats));
}

dtAgentCrowd::~dtAgentCrowd()
{
    purge();
}

// Releases what the arrays and queries hold and returns the counts to zero, so it can run
// repeatedly. The mesh and height query pointers stay set, being borrowed and not freed here, but
// m_Query is gone: attachMesh is needed again before members can be added.
void dtAgentCrowd::purge()
{
    // Needs m_Capacity as it was at allocation, so the counts are cleared at the end and not
    // before.
    NavDeleteArray(m_Members, m_Capacity);
    m_Members = nullptr;
    NavFree(m_Traversals);
    m_Traversals = nullptr;
    NavFree(m_Filters);
    m_Filters = nullptr;
    NavFree(m_Requests);
    m_Requests = nullptr;
    NavFree(m_ActiveMembers);
    m_ActiveMembers = nullptr;
    NavFree(m_SavedPositions);
    m_SavedPositions = nullptr;
    NavFree(m_ObstacleUsed);
    m_ObstacleUsed = nullptr;
    NavFree(m_Obstacles);
    m_Obstacles = nullptr;
    NavFree(m_ActiveObstacles);
    m_ActiveObstacles = nullptr;
    dtDestroySpatialHash(m_Hash);
    m_Hash = nullptr;
    dtDestroyNavMeshQuery(m_Query);
    m_Query = nullptr;
    NavFree(m_PathResult);
    m_PathResult = nullptr;
    NavFree(m_Occupancy.refs);
    m_Occupancy = { nullptr, 0, 0 };
    for (dtNavMeshQuery*& q : m_JobQueries)
    {
        dtDestroyNavMeshQuery(q);
        q = nullptr;
    }
    m_Capacity = 0;
    m_FreeHead = 0;
    m_ObstacleCapacity = 0;
    m_ObstacleCount = 0;
    m_RequestCount = 0;
    m_ActiveCount = 0;
    m_ActiveObstacleCount = 0;
}

// Starts over: members, obstacles and queries from before are dropped. After a failure the arrays
// that were made remain until the next purge, which the destructor runs as well.
bool dtAgentCrowd::initialize(int capacity, int iterationBudget)
{
    purge();
    m_IterationBudget = iterationBudget;
    for (dtAvoidanceQuality& q : m_Qualities)
        q = dtDefaultAvoidanceQuality();
    if (!growMembers(capacity) || !growObstacles(capacity))
        return false;
    m_PathResult = static_cast<dtPolyRef*>(NavAllocate(sizeof(dtPolyRef) * kPathResultCapacity));
    return m_PathResult != nullptr;
}

bool dtAgentCrowd::attachMesh(const dtNavMesh* mesh, float reach)
{
    if (mesh == nullptr || !m_SearchQueue.initialize(kQueuePathCapacity, kQueueNodes, mesh))
        return false;
    // The new query is created before the old one is destroyed, so a failed creation leaves
    // m_Query usable.
    dtNavMeshQuery* query = dtCreateNavMeshQuery(mesh, kQueryNodes);
    if (query == nullptr)
        return false;
    dtDestroyNavMeshQuery(m_Query);
    m_Query = query;
    m_Mesh = mesh;
    for (dtNavMeshQuery*& q : m_JobQueries)
    {
        dtDestroyNavMeshQuery(q);
        q = dtCreateNavMeshQuery(mesh, 0);
        if (q == nullptr)
            return false;
    }
    // Search box for finding the polygon near a point, in proportion to reach: a reach of 0.5
    // gives 1 in x and z and 0.75 in y.
    navSet(m_QueryExtents, 2.0f * reach, 1.5f * reach, 2.0f * reach);
    // Passes the stored height query on to the queries just created, which know nothing of it yet.
    // This is what lets setHeightQuery be called before a mesh is attached.
    setHeightQuery(m_HeightQuery);
    return true;
}

void dtAgentCrowd::setHeightQuery(const dtHeightQuery* heightQuery)
{
    m_HeightQuery = heightQuery;
    if (m_Query != nullptr)
        m_Query->setHeightQuery(heightQuery);
    for (dtNavMeshQuery* q : m_JobQueries)
        if (q != nullptr)
            q->setHeightQuery(heightQuery);
    m_SearchQueue.setHeightQuery(heightQuery);
}

void dtAgentCrowd::useScheduler(JobScheduler* scheduler, bool forceSingleJob)
{
    m_Scheduler = scheduler;
    m_ForceSingleJob = forceSingleJob;
}

// Enlarges the member arrays together; a smaller or equal capacity changes nothing. Pointers into
// these arrays, such as a dtCrowdMember reference or the result of steeringTarget, must not be
// kept across a call.
bool dtAgentCrowd::growMembers(int capacity)
{
    if (capacity <= m_Capacity)
        return true;
    const int old = m_Capacity;
    dtCrowdMember* members = NavNewArray<dtCrowdMember>(capacity);
    // Each array is tried only if the one before it grew, and its new pointer is stored at once,
    // because the old block may be gone. A null in saved therefore stands for a failure anywhere
    // in the chain.
    dtLinkTraversal* traversals = NavGrowPlain(m_Traversals, capacity);
    if (traversals != nullptr)
        m_Traversals = traversals;
    dtQueryFilter* filters = traversals != nullptr ? NavGrowPlain(m_Filters, capacity) : nullptr;
    if (filters != nullptr)
        m_Filters = filters;
    dtTargetRequest* requests = filters != nullptr ? NavGrowPlain(m_Requests, capacity) : nullptr;
    if (requests != nullptr)
        m_Requests = requests;
    int* active = requests != nullptr ? NavGrowPlain(m_ActiveMembers, capacity) : nullptr;
    if (active != nullptr)
        m_ActiveMembers = active;
    float* saved = active != nullptr ? NavGrowPlain(m_SavedPositions, capacity * 3) : nullptr;
    if (saved != nullptr)
        m_SavedPositions = saved;
    if (members == nullptr || saved == nullptr)
    {
        // The arrays that did grow keep their old entries; the capacity stays.
        NavDeleteArray(members, capacity);
        return false;
    }
    // Members are moved after all the allocations have succeeded, so a failure above leaves them
    // untouched in the old array.
    for (int i = 0; i < old; i++)
        members[i].relocateFrom(m_Members[i]);
    NavDeleteArray(m_Members, old);
    m_Members = members;
    for (int i = old; i < capacity; i++)
    {
        new (&m_Filters[i]) dtQueryFilter();
        std::memset(&m_Traversals[i], 0, sizeof(dtLinkTraversal));
        std::memset(&m_Requests[i], 0, sizeof(dtTargetRequest));
        // Links the slot to the next one. Growing a full crowd from 4 to 8 gives 4 -> 5 -> 6 -> 7,
        // and slot 7 gets 8. A head equal to the capacity means that no slot is free, which is the
        // test addMember makes.
        m_Members[i].neighbourCount = i + 1;
        m_ActiveMembers[i] = 0;
    }
    // Slots old .. capacity - 1 become the free list, in front of what was free.
    m_Members[capacity - 1].neighbourCount = m_FreeHead == old ? capacity : m_FreeHead;
    m_FreeHead = old;
    m_Capacity = capacity;
    rebuildSpatialHash();
    return true;
}

// The new size is recorded last. If a later array cannot grow, the earlier ones are merely larger
// than m_ObstacleCapacity says, and a second attempt can grow them again.
bool dtAgentCrowd::growObstacles(int capacity)
{
    if (capacity <= m_ObstacleCapacity)
        return true;
    const int old = m_ObstacleCapacity;
    uint8_t* used = NavGrowPlain(m_ObstacleUsed, capacity);
    if (used == nullptr)
        return false;
    m_ObstacleUsed = used;
    dtCrowdObstacle* records = NavGrowPlain(m_Obstacles, capacity);
    if (records == nullptr)
        return false;
    m_Obstacles = records;
    int* active = NavGrowPlain(m_ActiveObstacles, capacity);
    if (active == nullptr)
        return false;
    m_ActiveObstacles = active;
    for (int i = old; i < capacity; i++)
    {
        m_ObstacleUsed[i] = 0;
        std::memset(&m_Obstacles[i], 0, sizeof(dtCrowdObstacle));
        m_ActiveObstacles[i] = 0;
    }
    m_ObstacleCapacity = capacity;
    rebuildSpatialHash();
    return true;
}

// Sized at four times the slots for members and obstacles together: 16 of each gives 32 * 4 = 128.
// The old hash is destroyed only once the new one is set up, so a failure keeps the old one in
// place.
bool dtAgentCrowd::rebuildSpatialHash()
{
    dtSpatialHash* hash = dtCreateSpatialHash();
    if (hash == nullptr || !hash->setup((m_Capacity + m_ObstacleCapacity) * 4))
    {
        dtDestroySpatialHash(hash);
        return false;
    }
    dtDestroySpatialHash(m_Hash);
    m_Hash = hash;
    return true;
}

// Takes the first free slot, doubling the arrays when there is none, and puts the member on the
// nearest polygon that its mask allows. Without such a polygon nothing is added and the index
// stays -1. The stored position is the point found on the mesh, not the one passed in.
bool dtAgentCrowd::addMember(const float* position, const dtMemberParams& params, int* outIndex)
{
    *outIndex = -1;
    if (m_FreeHead == m_Capacity && !growMembers(m_Capacity > 0 ? m_Capacity * 2 : 1))
        return false;
    if (m_Query == nullptr)
        return false;
    dtQueryFilter filter;
    filter.includeMask = params.includeMask;
    dtPolyRef ref = 0;
    float nearest[3];
    if (NavStatusFailed(m_Query->findNearestPoly(position, m_QueryExtents, filter, &ref, nearest)) || ref == 0)
        return false;
    const int slot = m_FreeHead;
    dtCrowdMember& m = m_Members[slot];
    // The link has to be read before neighbourCount is reset below. The head moves on only after
    // the corridor is prepared, so a failure there leaves the slot in the free list.
    const int next = m.neighbourCount;
    if (!m.corridor.prepare(m_Mesh, kCorridorCapacity))
        return false;
    m_FreeHead = next;
    m.corridor.restart(ref, nearest);
    m.walls.empty();
    // The member is not active yet, so a changed mask updates the filter without marking the fresh
    // corridor stale.
    updateMemberParams(slot, params);
    m.neighbourCount = 0;
    m.cornerCount = 0;
    navSet(m.displacement, 0.0f, 0.0f, 0.0f);
    navSet(m.desiredVelocity, 0.0f, 0.0f, 0.0f);
    navSet(m.velocity, 0.0f, 0.0f, 0.0f);
    navSet(m.plannedVelocity, 0.0f, 0.0f, 0.0f);
    navSet(m.measuredVelocity, 0.0f, 0.0f, 0.0f);
    navCopy(m.position, nearest);
    m.remainingDistance = -1.0f;
    m.topologyTimer = 0.0f;
    m.desiredSpeed = 0.0f;
    m.state = kMemberStateNone;
    m.active = 1;
    m.stopped = 0;
    m.braking = 0;
    m.requestPending = 0;
    std::memset(&m_Traversals[slot], 0, sizeof(dtLinkTraversal));
    *outIndex = slot;
    return true;
}

// An index that is out of range or already free is ignored. On success the caller's index becomes
// -1, so a second call with the same variable does nothing.
void dtAgentCrowd::removeMember(int* index)
{
    const int i = *index;
    if (i < 0 || i >= m_Capacity || !m_Members[i].active)
        return;
    // Must come before the slot is freed: it takes the member's link out of the occupied list,
    // where it would otherwise stay and block the link for others.
    completeLinkTraversal(i);
    dtCrowdMember& m = m_Members[i];
    m.active = 0;
    m.requestPending = 0;
    m.corridor.release();
    // Pushes the slot onto the front of the free list. With the head at 5, removing member 2
    // stores 5 in its neighbourCount and makes 2 the head, so slot 2 is the next to be reused.
    m.neighbourCount = m_FreeHead;
    m_FreeHead = i;
    *index = -1;
}

// Only a changed include mask affects which polygons the member may use, so other parameters are
// replaced without a new search for a path.
void dtAgentCrowd::updateMemberParams(int index, const dtMemberParams& params)
{
    m_Members[index].params = params;
    if (m_Filters[index].includeMask != params.includeMask)
    {
        m_Filters[index].includeMask = params.includeMask;
        filterChanged(index);
    }
}

void dtAgentCrowd::setFilterCosts(int index, const float* costs, int count)
{
    if (count < 1)
        return;
    // At most 32 costs are copied, the number of areas in a filter. A shorter list replaces the
    // first entries and leaves the rest as they were.
    std::memcpy(m_Filters[index].areaCost, costs, sizeof(float) * size_t(std::min(count, 32)));
}

void dtAgentCrowd::setAreaCost(int index, int area, float cost)
{
    if (area < 0 || area >= 32)
        return;
    if (m_Filters[index].areaCost[area] != cost)
    {
        m_Filters[index].areaCost[area] = cost;
        filterChanged(index);
    }
}

void dtAgentCrowd::setAreaCostForAll(int area, float cost)
{
    // Goes through free slots as well. addMember sets just the mask of a slot's filter, so a
    // member added later finds the cost already there.
    for (int i = 0; i < m_Capacity; i++)
        setAreaCost(i, area, cost);
}

// Called after a change to the mask or a cost, since the path and a running search were based on
// the old filter. Free slots are skipped because their corridor and neighbourCount describe no
// member.
void dtAgentCrowd::filterChanged(int index)
{
    dtCrowdMember& m = m_Members[index];
    if (!m.active)
        return;
    // A member with no corners and a complete corridor of one polygon has no route that another
    // filter could change, so it is not made to plan again.
    if (m.cornerCount > 0 || m.corridor.count() > 1 || (m.corridor.flags() & kCorridorPartial) != 0)
        m.corridor.markStale(true);
    if (m.requestPending)
        if (dtTargetRequest* r = requestFor(index))
            m_SearchQueue.invalidate(r->searchHandle);
}

dtTargetRequest* dtAgentCrowd::requestFor(int index)
{
    for (int i = 0; i < m_RequestCount; i++)
        if (m_Requests[i].member == index)
            return &m_Requests[i];
    return nullptr;
}

// Appends a zeroed record without looking for an older one. Callers go through requestFor first,
// which keeps a member to one record, so m_Capacity records are enough.
dtTargetRequest* dtAgentCrowd::appendRequest(int index, uint8_t state)
{
    if (m_RequestCount >= m_Capacity)
        return nullptr;
    dtTargetRequest* r = &m_Requests[m_RequestCount++];
    std::memset(r, 0, sizeof(*r));
    r->member = index;
    r->state = state;
    return r;
}

// Asks for a path to a new target. A record the member already has is reused, so the latest target
// wins. The handle is set to 0 and the state to queued, which drops the link to an earlier search.
bool dtAgentCrowd::planTo(int index, dtPolyRef polygon, const float* point)
{
    dtTargetRequest* r = requestFor(index);
    if (r == nullptr && (r = appendRequest(index, kTargetRequestDone)) == nullptr)
        return false;
    r->targetPolygon = polygon;
    navCopy(r->targetPoint, point);
    r->searchHandle = 0;
    r->state = kTargetRequestQueued;
    r->corridor[0] = polygon;
    r->corridorCount = 1;
    dtCrowdMember& m = m_Members[index];
    // A member on a link keeps that state, because its traversal has to end through
    // completeLinkTraversal. planTo and nudgeTarget treat this alike.
    if (m.state != kMemberStateOnLink)
        m.state = kMemberStateWalking;
    m.requestPending = 1;
    return true;
}

// Stores an adjusted target beside the planned one. If the member has a record, its state and
// planned target stay untouched; otherwise a new record that carries just the adjustment is
// appended.
bool dtAgentCrowd::nudgeTarget(int index, dtPolyRef polygon, const float* point)
{
    dtTargetRequest* r = requestFor(index);
    if (r == nullptr && (r = appendRequest(index, kTargetRequestAdjustOnly)) == nullptr)
        return false;
    r->adjustedPolygon = polygon;
    navCopy(r->adjustedPoint, point);
    dtCrowdMember& m = m_Members[index];
    if (m.state != kMemberStateOnLink)
        m.state = kMemberStateWalking;
    m.requestPending = 1;
    return true;
}

void dtAgentCrowd::clearTarget(int index)
{
    // Comes first because ending a traversal moves the member to the far end of the link and sets
    // it walking. The corridor restart below needs that position, and the state is set to none
    // afterwards.
    completeLinkTraversal(index);
    dtCrowdMember& m = m_Members[index];
    m.cornerCount = 0;
    m.requestPending = 0;
    m.corridor.restart(m.corridor.count() > 0 ? m.corridor.path()[0] : 0, m.position);
    m.state = kMemberStateNone;
    navSet(m.desiredVelocity, 0.0f, 0.0f, 0.0f);
    m.remainingDistance = -1.0f;
}

// Gives the member a ready path in place of a search. The path has to contain the polygon the
// member stands on, or lead to it once the corridor is advanced to the member's position.
// Otherwise the corridor shrinks to that polygon and is marked invalid.
void dtAgentCrowd::setMemberPath(int index, const float* start, const float* end, const dtPolyRef* polygons, int count, bool partial)
{
    completeLinkTraversal(index);
    dtCrowdMember& m = m_Members[index];
    m.cornerCount = 0;
    // The polygon and position are saved because the corridor is overwritten below, and the
    // failure branch must be able to put the member back where it stood.
    const dtPolyRef first = m.corridor.count() > 0 ? m.corridor.path()[0] : 0;
    float position[3];
    navCopy(position, m.position);
    auto fail = [&]() {
        m.corridor.restart(first, position);
        m.corridor.setValid(false);
        m.state = kMemberStateNone;
        m.remainingDistance = -1.0f;
    };
    if (count <= 0 || polygons == nullptr)
    {
        fail();
        return;
    }
    int k = 0;
    // Looks for the member's polygon in the path so that the part behind it can be dropped. With
    // the path A, B, C, D and the member on B, k is 1 and the corridor receives the three polygons
    // B, C, D. A member without a polygon takes the path from its beginning.
    if (first != 0)
        for (k = 0; k < count && polygons[k] != first; k++)
        {
        }
    for (int i = k; i < count; i++)
        if ((m_Query->polygonFlags(polygons[i]) & m_Filters[index].includeMask) == 0)
        {
            fail();
            return;
        }
    if (k < count)
    {
        m.corridor.assign(end, *m_Query, polygons + k, count - k, partial);
    }
    else
    {
        m.corridor.assign(end, *m_Query, polygons, count, partial);
        // The member's polygon is not in the path, so the corridor is laid from the given start
        // and then advanced to where the member is. It is accepted only if its first polygon is
        // then the member's own.
        m.corridor.setPosition(start);
        m.corridor.advanceTo(position, *m_Query, m_Filters[index]);
        if (m.corridor.count() == 0 || m.corridor.path()[0] != first)
        {
            fail();
            return;
        }
    }
    NavStatus status;
    findCorners(m, *m_Query, dtCrowdMember::kMaxCorners, &status);
    m.state = kMemberStateWalking;
    m.remainingDistance = -1.0f;
}

// Puts a member back on the mesh at the polygon nearest its corridor position, and gives it a
// short provisional path towards its old corner. The corridor is marked stale and partial, so it
// does not pass for a finished route. If no polygon is near, the target is cleared and the
// corridor set invalid.
bool dtAgentCrowd::reanchorMember(int index)
{
    dtCrowdMember& m = m_Members[index];
    dtPolyRef ref = 0;
    float q[3];
    if (NavStatusFailed(m_Query->findNearestPoly(m.corridor.position(), m_QueryExtents, m_Filters[index], &ref, q)) || ref == 0)
    {
        clearTarget(index);
        m.corridor.setValid(false);
        m.cornerCount = 0;
        return false;
    }
    const bool hadCorners = m.cornerCount > 0;
    float corner[3];
    // Saved now because the first corner is overwritten below; the copy is used only if there was
    // a corner.
    navCopy(corner, m.cornerPoints);
    navCopy(m.position, q);
    m.corridor.restart(ref, q);
    m.corridor.markStale(true);
    m.corridor.setPartial(true);
    if (!hadCorners)
        return true;
    m.cornerCount = 1;
    dtPolyRef visited[kReanchorVisited];
    int visitedCount = 0;
    float t = 0.0f, hit[3], normal[3];
    m_Query->castRay(ref, q, corner, m_Filters[index], &t, hit, normal, visited, &visitedCount, kReanchorVisited);
    if (visitedCount > 0)
    {
        // The ray's fraction is capped at 1 so the target cannot lie beyond the old corner. From x
        // = 0 towards a corner at x = 10, t = 0.4 puts the target at 4, and a t of 1 or more gives
        // 10.
        const float f = std::min(t, 1.0f);
        float target[3];
        for (int a = 0; a < 3; a++)
            target[a] = q[a] + (corner[a] - q[a]) * f;
        m.corridor.assign(target, *m_Query, visited, visitedCount, true);
        navCopy(m.cornerPoints, target);
        m.cornerPolygons[0] = visited[visitedCount - 1];
    }
    else
    {
        // The ray visited no polygon, so the member's own position becomes the corner and it stays
        // where it is.
        navCopy(m.cornerPoints, q);
        m.cornerPolygons[0] = ref;
    }
    // Marks the single corner as the end of the path. Without this flag dtCrowdPathLength would
    // report an infinite length.
    m.cornerFlags[0] = kStraightPathEnd;
    return true;
}

// Sets the position directly. While the member has a target its corridor is left alone; an idle
// one also has its corridor advanced and cut back to one polygon, and its position replaced by the
// corridor's.
void dtAgentCrowd::placeMember(int index, const float* point)
{
    dtCrowdMember& m = m_Members[index];
    navCopy(m.position, point);
    m.remainingDistance = -1.0f;
    if (m.state != kMemberStateNone)
        return;
    m.corridor.advanceTo(point, *m_Query, m_Filters[index]);
    m.corridor.restart(m.corridor.count() > 0 ? m.corridor.path()[0] : 0, m.corridor.position());
    navCopy(m.position, m.corridor.position());
    m.cornerCount = 0;
}

// Unlike placeMember this goes through the corridor in any state, so the member ends at the
// position the corridor reached, which can differ from the point asked for. A point that is not
// finite is ignored.
void dtAgentCrowd::moveMember(int index, const float* point)
{
    if (!navFinite3(point))
        return;
    dtCrowdMember& m = m_Members[index];
    m.corridor.advanceTo(point, *m_Query, m_Filters[index]);
    navCopy(m.position, m.corridor.position());
    m.remainingDistance = -1.0f;
}

void dtAgentCrowd::setMemberVelocity(int index, const float* velocity)
{
    if (!navFinite3(velocity))
        return;
    navCopy(m_Members[index].velocity, velocity);
}

// Ends a link traversal at once and puts the member at the link's end. linkRef is 0 when none is
// under way, which makes the call harmless for other members, and clearTarget, setMemberPath and
// removeMember make it unconditionally.
void dtAgentCrowd::completeLinkTraversal(int index)
{
    dtLinkTraversal& t = m_Traversals[index];
    if (t.linkRef == 0)
        return;
    for (int i = 0; i < m_Occupancy.count; i++)
        if (m_Occupancy.refs[i] == t.linkRef)
        {
            // Closes the gap and keeps the order of the others. For the last entry the byte count
            // is 0. Stopping at the first match is enough, because occupyLink does not enter a
            // link twice.
            std::memmove(&m_Occupancy.refs[i], &m_Occupancy.refs[i + 1], sizeof(dtPolyRef) * size_t(m_Occupancy.count - i - 1));
            m_Occupancy.count--;
            break;
        }
    t.linkRef = 0;
    dtCrowdMember& m = m_Members[index];
    m.state = kMemberStateWalking;
    navCopy(m.position, t.end);
}

bool dtAgentCrowd::isLinkOccupied(dtPolyRef ref) const
{
    for (int i = 0; i < m_Occupancy.count; i++)
        if (m_Occupancy.refs[i] == ref)
            return true;
    return false;
}

void dtAgentCrowd::occupyLink(dtPolyRef ref)
{
    if (isLinkOccupied(ref) || m_Occupancy.count >= m_Occupancy.capacity)
        return;
    m_Occupancy.refs[m_Occupancy.count++] = ref;
}

// Returns a pointer into the member itself, so it follows later changes to the corners or corridor
// and must not be kept once the members may move.
const float* dtAgentCrowd::steeringTarget(int index) const
{
    const dtCrowdMember& m = m_Members[index];
    return m.cornerCount > 0 ? m.cornerPoints : m.corridor.target();
}

bool dtAgentCrowd::addObstacle(int* outIndex)
{
    *outIndex = -1;
    int slot = -1;
    for (int i = 0; i < m_ObstacleCapacity && slot < 0; i++)
        if (!m_ObstacleUsed[i])
            slot = i;
    if (slot < 0)
    {
        // The slots below the old capacity were all in use, so after growing, the first new slot
        // is the one at that index.
        slot = m_ObstacleCapacity;
        if (!growObstacles(m_ObstacleCapacity > 0 ? m_ObstacleCapacity * 2 : 1))
            return false;
    }
    m_ObstacleUsed[slot] = 1;
    std::memset(&m_Obstacles[slot], 0, sizeof(dtCrowdObstacle));
    m_ObstacleCount++;
    *outIndex = slot;
    return true;
}

// Clears the used mark and keeps the record's contents, since addObstacle zeroes a slot when it
// hands it out again. An unused or invalid index is ignored, so the count is not lowered twice.
void dtAgentCrowd::removeObstacle(int* index)
{
    const int i = *index;
    if (i < 0 || i >= m_ObstacleCapacity || !m_ObstacleUsed[i])
        return;
    m_ObstacleUsed[i] = 0;
    m_ObstacleCount--;
    *index = -1;
}

// Values that are not finite would spread through avoidance to every member near by: the record
// keeps what it had.
void dtAgentCrowd::setObstaclePosition(int index, const float* position)
{
    if (!navFinite3(position))
        return;
    navCopy(m_Obstacles[index].position, position);
}

void dtAgentCrowd::setObstacleVelocity(int index, const float* velocity)
{
    if (!navFinite3(velocity))
        return;
    navCopy(m_Obstacles[index].velocity, velocity);
}

void dtAgentCrowd::setObstacleSize(int index, float radius, float height)
{
    // Both values are tested before either is stored, so the record cannot end up with a new
    // radius and an old height.
    if (!std::isfinite(radius) || !std::isfinite(height))
        return;
    m_Obstacles[index].radius = radius;
    m_Obstacles[index].height = height;
}

// Overwrites the member's corners and their count from its corridor. The query is a parameter, so
// a caller can use one other than m_Query.
void dtAgentCrowd::findCorners(dtCrowdMember& m, const dtNavMeshQuery& query, int maximum, NavStatus* outStatus) const
{
    *outStatus = m.corridor.nextCorners(query, m.cornerPoints, m.cornerFlags, m.cornerPolygons, &m.cornerCount, maximum);
}

// Adds up the straight lines from the position through the corners. The length is known only if
// the last corner is the end of the path, otherwise infinity is returned. From (0,0,0) through
// (3,0,0) to an end at (3,0,4) it is 3 + 4 = 7.
float dtCrowdPathLength(const float* position, const float* points, const uint8_t* flags, int count, const dtPolyCorridor& corridor)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Without corners, a corridor of one polygon has its target on that same polygon, so the
    // direct distance is the length.
    if (count == 0)
        return corridor.count() == 1 ? std::sqrt(navDistanceSqr(position, corridor.target())) : infinity;
    if ((flags[count - 1] & kStraightPathEnd) == 0)
        return infinity;
    float length = std::sqrt(navDistanceSqr(position, points));
    for (int i = 1; i < count; i++)
        length += std::sqrt(navDistanceSqr(&points[(i - 1) * 3], &points[i * 3]));
    return length;
}

// Returns the stored value if there is one and otherwise computes it without storing it. A member
// on a link reports infinity, and with no query the negative mark for unknown comes back.
float dtAgentCrowd::remainingDistance(int index)
{
    const dtCrowdMember& m = m_Members[index];
    if (m.remainingDistance >= 0.0f)
        return m.remainingDistance;
    if (m.state == kMemberStateOnLink)
        return std::numeric_limits<float>::infinity();
    if (m_Query == nullptr)
        return m.remainingDistance;
    // Corners found anew, without disturbing the member's own.
    float points[dtCrowdMember::kMaxCorners * 3];
    uint8_t flags[dtCrowdMember::kMaxCorners];
    dtPolyRef polygons[dtCrowdMember::kMaxCorners];
    int count = 0;
    m.corridor.nextCorners(*m_Query, points, flags, polygons, &count, dtCrowdMember::kMaxCorners);
    return dtCrowdPathLength(m.position, points, flags, count, m.corridor);
}

// The object is built in memory from NavAllocate, so it has to be released with
// dtDestroyAgentCrowd, which runs the destructor and returns the block to NavFree; a plain delete
// would use the wrong allocator.
dtAgentCrowd* dtCreateAgentCrowd()
{
    void* memory = NavAllocate(sizeof(dtAgentCrowd));
    return memory != nullptr ? new (memory) dtAgentCrowd() : nullptr;
}

void dtDestroyAgentCrowd(dtAgentCrowd* crowd)
{
    if (crowd == nullptr)
        return;
    crowd->~dtAgentCrowd();
    NavFree(crowd);
}
