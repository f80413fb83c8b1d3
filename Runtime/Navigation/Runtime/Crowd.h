// The crowd: every navigation agent of the scene as a member with a corridor, walls,
// neighbours and corners, the moving obstacles they steer round, move targets turned into
// sliced searches, and off-mesh link traversals one member at a time per connection.
#pragma once

#include "Runtime/Navigation/Runtime/LocalBoundary.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/ObstacleAvoidance.h"
#include "Runtime/Navigation/Runtime/PolyCorridor.h"
#include "Runtime/Navigation/Runtime/SearchQueue.h"

class JobScheduler;

// The state says whether there is a target, not whether a path is ready. planTo already sets
// kMemberStateWalking while its request is still queued, and clearTarget goes back to
// kMemberStateNone.
enum : uint8_t
{
    kMemberStateNone = 0,
    kMemberStateWalking = 1,
    kMemberStateOnLink = 2,
    kMemberStateWaitingAtLink = 3
};

// Bits to be combined in dtMemberParams::updateFlags, so a new flag must take the next power of
// two.
enum : uint8_t
{
    kMemberAvoidObstacles = 1,
    kMemberTraverseLinks = 2,
    kMemberAutoBrake = 4
};

enum : uint8_t
{
    kTargetRequestDone = 0,
    kTargetRequestCompleted = 1,
    kTargetRequestQueued = 2,
    kTargetRequestSearching = 3,
    kTargetRequestAdjustOnly = 4
};

struct dtMemberParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    int separationPriority;
    uint8_t updateFlags;
    uint8_t avoidanceType;
    // Polygons this mask refuses cannot be followed. With a mask of 2, setMemberPath leaves the
    // member in kMemberStateNone on a path that the default mask of all bits accepts.
    uint32_t includeMask;
};

struct dtCrowdNeighbour
{
    int index;
    float time;
};

struct dtCrowdMember
{
    enum { kMaxNeighbours = 8, kMaxCorners = 4 };

    dtPolyCorridor corridor;
    dtWallCache walls;
    dtMemberParams params;
    // Read these only while the member is active, because in a free slot neighbourCount is a
    // free-list link and not a length.
    dtCrowdNeighbour neighbours[kMaxNeighbours];
    // While the slot is free, the next free slot.
    int neighbourCount;
    dtPolyRef cornerPolygons[kMaxCorners];
    // Packed x, y, z: corner i starts at cornerPoints[i * 3], so the z of the first corner is
    // cornerPoints[2]. Index i means the same corner in cornerPolygons and cornerFlags, up to
    // cornerCount.
    float cornerPoints[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float plannedVelocity[3];
    float measuredVelocity[3];
    // -1 stands for no distance, as after addMember, clearTarget or a setMemberPath with no
    // polygons.
    float remainingDistance;
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t braking;
    // Set by planTo and back to 0 once the update has finished with the request.
    uint8_t requestPending;

    dtCrowdMember();
    // Takes the other's fields and its corridor's path; the other is left without a path.
    void relocateFrom(dtCrowdMember& other);
};

struct dtLinkTraversal
{
    float initialPosition[3];
    float start[3];
    float end[3];
    dtPolyRef linkRef;
    float elapsed;
    float length;
};

struct dtTargetRequest
{
    // dtAgentCrowd has a constant of the same name with the value 256, so qualify it when sizing
    // anything that is copied between the two.
    enum { kCorridorCapacity = 32 };

    uint8_t state;
    int member;
    dtPolyRef targetPolygon;
    float targetPoint[3];
    uint32_t searchHandle;
    dtPolyRef adjustedPolygon;
    float adjustedPoint[3];
    dtPolyRef corridor[kCorridorCapacity];
    int corridorCount;
};

struct dtCrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

// There is no destructor, and copying the struct copies only the pointer, so the holder has to
// manage the memory behind refs.
struct dtLinkOccupancy
{
    dtPolyRef* refs;
    int capacity;
    int count;
};

// The profiler seam of the update: zones around the request and grid sections.
class dtContext
{
public:
    // The base class is usable as it is: its hooks do nothing and zoneTime answers -1, so a
    // profiler overrides just what it records.
    dtContext() : enabled(1), zonesEnabled(1) {}
    virtual ~dtContext() {}
    virtual void resetLog() {}
    virtual void logText(int, const char*) {}
    virtual void resetZones() {}
    virtual void beginZone(int) {}
    virtual void endZone(int) {}
    virtual int zoneTime(int) const { return -1; }

    uint8_t enabled;
    uint8_t zonesEnabled;
};

class CrowdProfiler : public dtContext
{
};

// What the last update did with jobs, for the tests and the benchmark.
struct dtCrowdJobStats
{
    // The same number as dtAgentCrowd::kJobQueries. Raising the number of jobs means looking at
    // both, since each sizes a fixed array.
    enum { kMaxRanges = 16 };
    int jobCount;
    int groupsBegun;
    int rangeSizes[kMaxRanges];
};

class dtAgentCrowd
{
public:
    enum { kPathResultCapacity = 256, kCorridorCapacity = 256, kQueryNodes = 512, kQueuePathCapacity = 256, kQueueNodes = 4096, kJobQueries = 16, kQualities = 5 };

    dtAgentCrowd();
    ~dtAgentCrowd();
    // The crowd holds its arrays and queries through raw pointers, so a memberwise copy would
    // share them with the original.
    dtAgentCrowd(const dtAgentCrowd&) = delete;
    dtAgentCrowd& operator=(const dtAgentCrowd&) = delete;

    bool initialize(int capacity, int iterationBudget);
    // The search box for placing members comes from reach as (2, 1.5, 2) times its value: a reach
    // of 5 gives query extents of (10, 7.5, 10).
    bool attachMesh(const dtNavMesh* mesh, float reach);
    void setHeightQuery(const dtHeightQuery* heightQuery);
    void purge();

    // The position is snapped to the mesh, so a point at height 0.3 over flat ground ends at 0. If
    // no polygon lies within the query extents, the call returns false, sets *outIndex to -1 and
    // leaves the slot free. A full crowd grows, from 4 slots to 8 for the fifth member, with
    // existing indices unchanged.
    bool addMember(const float* position, const dtMemberParams& params, int* outIndex);
    // Sets *index to -1 and puts the slot at the head of the free list, so the next addMember
    // reuses it: after removing 2, the next member is 2 again.
    void removeMember(int* index);
    void updateMemberParams(int index, const dtMemberParams& params);
    void setFilterCosts(int index, const float* costs, int count);
    // A changed cost marks the member's corridor stale, while setting the same cost again does
    // not. If a search is running, its path is still delivered, but with stamp 0 and therefore
    // stale.
    void setAreaCost(int index, int area, float cost);
    // Reaches the filters of free slots as well as those of members.
    void setAreaCostForAll(int area, float cost);
    const dtQueryFilter& filter(int index) const { return m_Filters[index]; }
    // The reference points into m_Members; do not keep it across addMember, which may grow that
    // storage.
    const dtCrowdMember& member(int index) const { return m_Members[index]; }
    const dtLinkTraversal& linkTraversal(int index) const { return m_Traversals[index]; }
    void setLinkReference(int index, dtPolyRef ref) { m_Traversals[index].linkRef = ref; }

    // A member has at most one request: a second call replaces the target of the first, so
    // requests never outnumber slots. The search is spread over updates by the iteration budget;
    // at 100 iterations, a path of 250 polygons takes three. Until it ends, the corridor is one
    // polygon with its target at the member, which keeps the desired velocity at zero.
    bool planTo(int index, dtPolyRef polygon, const float* point);
    // With a request already waiting, that request is kept and the new target shows in the
    // corridor after the next update.
    bool nudgeTarget(int index, dtPolyRef polygon, const float* point);
    void clearTarget(int index);
    // The path is cut to begin at the member's polygon: if that is the second of five, four
    // remain. If it is absent, the corridor starts at `start` and is moved back to the member,
    // which can add polygons in front. When this fails to reach the member's polygon, the member
    // is left in kMemberStateNone with a corridor of one polygon.
    void setMemberPath(int index, const float* start, const float* end, const dtPolyRef* polygons, int count, bool partial);
    // Rebuilds the corridor by a ray toward the old corner. The result is marked partial and
    // stale, as it ends at that corner and not necessarily at the target.
    bool reanchorMember(int index);
    // Re-roots a standing member: the corridor becomes the one polygon under the point, with its
    // target there too. moveMember instead slides along the surface from the current polygon.
    void placeMember(int index, const float* point);
    void moveMember(int index, const float* point);
    void setMemberVelocity(int index, const float* velocity);
    // Only the flag changes here; path and request stay, so resumeMember needs no new planTo.
    void stopMember(int index) { m_Members[index].stopped = 1; }
    void resumeMember(int index) { m_Members[index].stopped = 0; }
    void completeLinkTraversal(int index);
    bool isLinkOccupied(dtPolyRef ref) const;
    void occupyLink(dtPolyRef ref);
    const float* steeringTarget(int index) const;

    // Takes a freed slot before growing, and a reused slot starts with position and radius zeroed,
    // so set them again after each add.
    bool addObstacle(int* outIndex);
    void removeObstacle(int* index);
    void setObstaclePosition(int index, const float* position);
    void setObstacleVelocity(int index, const float* velocity);
    void setObstacleSize(int index, float radius, float height);
    const dtCrowdObstacle& obstacle(int index) const { return m_Obstacles[index]; }

    const dtAvoidanceQuality& avoidanceQuality(int i) const { return m_Qualities[i]; }
    void setAvoidanceQuality(int i, const dtAvoidanceQuality& quality) { m_Qualities[i] = quality; }

    void update(float dt, dtContext* context);
    float remainingDistance(int index);

    // The scheduler the update's jobs go to; null (the default) asks GetJobScheduler() each
    // update. useScheduler(nullptr, true) runs everything on the calling thread.
    void useScheduler(JobScheduler* scheduler, bool forceSingleJob = false);
    const dtCrowdJobStats& jobStats() const { return m_JobStats; }

    int capacity() const { return m_Capacity; }
    int obstacleCapacity() const { return m_ObstacleCapacity; }
    int obstacleCount() const { return m_ObstacleCount; }
    int requestCount() const { return m_RequestCount; }
    const dtTargetRequest& request(int i) const { return m_Requests[i]; }
    int activeMemberCount() const { return m_ActiveCount; }
    const int* activeMembers() const { return m_ActiveMembers; }
    const dtLinkOccupancy& linkOccupancy() const { return m_Occupancy; }
    const float* queryExtents() const { return m_QueryExtents; }
    dtNavMeshQuery* query() const { return m_Query; }
    const dtSpatialHash* spatialHash() const { return m_Hash; }

    // The job steps (CrowdUpdate.cpp) reach the crowd through these.
    struct JobRange;
    void runStep(int step, JobRange& range);

private:
    bool growMembers(int capacity);
    bool growObstacles(int capacity);
    bool rebuildSpatialHash();
    void filterChanged(int index);
    dtTargetRequest* requestFor(int index);
    dtTargetRequest* appendRequest(int index, uint8_t state);
    void findCorners(dtCrowdMember& m, const dtNavMeshQuery& query, int maximum, NavStatus* outStatus) const;

    void processTargetRequests();
    void optimiseTopology(float dt);
    void fillSpatialHash();
    void runJobs(int step, int jobCount);
    void stepNeighbours(JobRange& r);
    void stepSteering(JobRange& r);
    void stepPlanning(JobRange& r);
    void stepIntegration(JobRange& r);
    void stepSurface(JobRange& r);
    void serialLinkTrigger();
    void serialCollisions();
    void serialLinkTraversal();

    int m_Capacity;
    // First free member slot; the list continues through neighbourCount of each free member.
    int m_FreeHead;
    int m_IterationBudget;
    dtCrowdMember* m_Members;
    dtLinkTraversal* m_Traversals;
    dtQueryFilter* m_Filters;
    dtSearchQueue m_SearchQueue;
    dtAvoidanceQuality m_Qualities[kQualities];
    dtSpatialHash* m_Hash;
    dtPolyRef* m_PathResult;
    dtLinkOccupancy m_Occupancy;
    int* m_ActiveMembers;
    int* m_ActiveObstacles;
    int m_ActiveCount;
    int m_ActiveObstacleCount;
    int m_ObstacleCapacity;
    int m_ObstacleCount;
    uint8_t* m_ObstacleUsed;
    dtCrowdObstacle* m_Obstacles;
    float m_QueryExtents[3];
    dtTargetRequest* m_Requests;
    int m_RequestCount;
    dtNavMeshQuery* m_Query;
    dtNavMeshQuery* m_JobQueries[kJobQueries];
    const dtNavMesh* m_Mesh;
    const dtHeightQuery* m_HeightQuery;
    // Positions as step B began, read by separation.
    float* m_SavedPositions;
    float m_Dt;
    JobScheduler* m_Scheduler;
    bool m_ForceSingleJob;
    dtCrowdJobStats m_JobStats;
};

// The path length from a position through corners to the end: +infinity when the end is not
// among them; without corners the distance to a one-polygon corridor's target.
float dtCrowdPathLength(const float* position, const float* points, const uint8_t* flags, int count, const dtPolyCorridor& corridor);

dtAgentCrowd* dtCreateAgentCrowd();
// Counterpart of dtCreateAgentCrowd.
void dtDestroyAgentCrowd(dtAgentCrowd* crowd);
