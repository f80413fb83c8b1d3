// The crowd's per-frame update: target requests and topology on the calling thread, the
// proximity grid, then the member steps, as job groups once enough members are active.
#include "Runtime/Navigation/Runtime/Crowd.h"

#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Both the threshold for splitting and the divisor for the job count, so 49 active members run
    // as one range and 120 ask for 120 / 50 = 2 jobs.
    const int kMembersPerJob = 50;
    // Room for the raw ids of one grid query, before the tests for self, priority, height and time
    // thin them out to the neighbours kept.
    const int kGatheredIds = 64;
    const int kRequestSlide = 16;
    // In seconds. The boxes in fillSpatialHash and stepNeighbours are swept by a literal 2.0f
    // times the velocity, so a longer horizon here also needs longer sweeps there, or later
    // contacts never come out of the grid.
    const float kNeighbourHorizon = 2.0f;
    // Times the radius, the distance at which a member takes a link and also the upper bound of
    // the lead-in that serialLinkTraversal walks to the link's start.
    const float kLinkTriggerFactor = 2.25f;
    const int kCollisionIterations = 4;

    enum CrowdStep
    {
        kStepNeighbours,
        kStepSteering,
        kStepPlanning,
        kStepIntegration,
        kStepSurface
    };

    float Length2D(const float* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }
    float Length3D(const float* v) { return std::sqrt(navDot(v, v)); }

    // How much a neighbour's priority weighs against this member's: equal, higher, lower.
    float PriorityFactor(int own, int other, float equal, float higher)
    {
        if (other == own)
            return equal;
        // A lower-priority neighbour weighs nothing: the member with the higher priority holds its
        // course and the other one does all the yielding.
        return other > own ? higher : 0.0f;
    }

    // Moves v toward goal by at most maxChange (3-D).
    void Approach(float* v, const float* goal, float maxChange)
    {
        float d[3];
        navSub(d, goal, v);
        const float length = Length3D(d);
        // Landing exactly on the goal avoids overshoot, and for a non-negative maxChange it also
        // catches a zero length before the division below.
        if (length <= maxChange)
        {
            navCopy(v, goal);
            return;
        }
        const float f = maxChange / length;
        for (int a = 0; a < 3; a++)
            v[a] += d[a] * f;
    }
}

// One job's contiguous slice of m_ActiveMembers: first and count index that list, not the member
// slots. The ranges live on the stack of runJobs, which waits for the group before they go out of
// scope.
struct dtAgentCrowd::JobRange
{
    dtAgentCrowd* crowd;
    int step;
    int first;
    int count;
    dtNavMeshQuery* query;
};

namespace
{
    // A plain function, as the scheduler takes a function pointer and a void pointer; it unpacks
    // the range and goes back into the crowd.
    int RunCrowdJob(void* data)
    {
        dtAgentCrowd::JobRange* range = static_cast<dtAgentCrowd::JobRange*>(data);
        range->crowd->runStep(range->step, *range);
        return 0;
    }
}

// Serial steps sit between the parallel ones wherever members touch shared state, such as link
// occupancy or each other's positions. The early returns leave pending target requests as they are
// until an update with time, active members and a query.
void dtAgentCrowd::update(float dt, dtContext* context)
{
    // A frame without time moves nothing (and would divide by it).
    if (dt == 0.0f || dt != dt)
        return;
    // The steps get only a range, so they read the frame time from here; stepSurface divides by it
    // and relies on the check above.
    m_Dt = dt;
    m_JobStats.jobCount = 0;
    m_JobStats.groupsBegun = 0;
    m_ActiveCount = 0;
    for (int i = 0; i < m_Capacity; i++)
        if (m_Members[i].active)
            m_ActiveMembers[m_ActiveCount++] = i;
    if (m_ActiveCount == 0 || m_Query == nullptr)
        return;
    m_ActiveObstacleCount = 0;
    for (int i = 0; i < m_ObstacleCapacity; i++)
        if (m_ObstacleUsed[i])
            m_ActiveObstacles[m_ActiveObstacleCount++] = i;

    // The only allocation of the update: room for every member's connection.
    if (m_Occupancy.capacity < m_ActiveCount)
    {
        dtPolyRef* refs = static_cast<dtPolyRef*>(NavReallocate(m_Occupancy.refs, sizeof(dtPolyRef) * size_t(m_ActiveCount)));
        if (refs != nullptr)
        {
            // If the allocation fails, the old buffer and its capacity stay as they were.
            m_Occupancy.refs = refs;
            m_Occupancy.capacity = m_ActiveCount;
        }
    }
    // Occupancy is rebuilt on each update from the traversals of the active members, so a link
    // becomes free once its member is removed or its linkRef is cleared, with no explicit release.
    m_Occupancy.count = 0;
    for (int k = 0; k < m_ActiveCount; k++)
        if (m_Traversals[m_ActiveMembers[k]].linkRef != 0)
            occupyLink(m_Traversals[m_ActiveMembers[k]].linkRef);

    const bool zones = context != nullptr && context->zonesEnabled;
    if (zones)
        context->beginZone(6);
    processTargetRequests();
    optimiseTopology(dt);
    if (zones)
    {
        context->endZone(6);
        context->beginZone(4);
    }
    fillSpatialHash();
    if (zones)
        context->endZone(4);

    // runJobs repeats this choice, and the two must agree: here it sets the number of ranges,
    // there it decides who runs them.
    JobScheduler* scheduler = m_ForceSingleJob ? nullptr : (m_Scheduler != nullptr ? m_Scheduler : GetJobScheduler());
    const int workers = scheduler != nullptr ? scheduler->GetThreadCount() : 0;
    int jobs = 1;
    if (workers > 0 && m_ActiveCount >= kMembersPerJob)
        jobs = std::max(1, std::min(std::min(m_ActiveCount / kMembersPerJob, 4 * workers + 4), int(kJobQueries)));
    m_JobStats.jobCount = jobs;
    // Dividing what is left by the jobs left spreads the remainder: 170 members over 3 jobs give
    // 170 / 3 = 56, 114 / 2 = 57 and 57, so the shares always add up to the active count.
    for (int j = 0, first = 0; j < jobs; j++)
    {
        const int share = (m_ActiveCount - first) / (jobs - j);
        m_JobStats.rangeSizes[j] = share;
        first += share;
    }

    runJobs(kStepNeighbours, jobs);
    // Needs the corners that stepNeighbours has just refreshed, and must run before steering so
    // that a member entering a link gets no desired velocity in the same update.
    serialLinkTrigger();
    runJobs(kStepSteering, jobs);
    runJobs(kStepPlanning, jobs);
    runJobs(kStepIntegration, jobs);
    // Pushes apart the positions that integration has just moved. Link traversal then places its
    // members outright, and the surface step comes last to bring the walkers back onto the mesh.
    serialCollisions();
    serialLinkTraversal();
    runJobs(kStepSurface, jobs);
}

void dtAgentCrowd::runJobs(int step, int jobCount)
{
    JobRange ranges[kJobQueries];
    for (int j = 0, first = 0; j < jobCount; j++)
    {
        // Each range takes the query with its own job index, or m_Query where that slot is empty.
        ranges[j] = { this, step, first, m_JobStats.rangeSizes[j], m_JobQueries[j] != nullptr ? m_JobQueries[j] : m_Query };
        first += m_JobStats.rangeSizes[j];
    }
    // Auto-braking in stepSteering can move a member straight to its target while other jobs
    // measure separation from it. They read these copies instead, so the result doesn't depend on
    // which job runs first.
    if (step == kStepSteering)
        for (int k = 0; k < m_ActiveCount; k++)
            navCopy(&m_SavedPositions[m_ActiveMembers[k] * 3], m_Members[m_ActiveMembers[k]].position);
    JobScheduler* scheduler = m_ForceSingleJob ? nullptr : (m_Scheduler != nullptr ? m_Scheduler : GetJobScheduler());
    const int group = jobCount > 1 && scheduler != nullptr ? scheduler->BeginGroup(jobCount) : -1;
    // With one job, no scheduler or a group that could not be opened, the same ranges run in order
    // on the calling thread.
    if (group < 0)
    {
        for (int j = 0; j < jobCount; j++)
            runStep(step, ranges[j]);
        return;
    }
    m_JobStats.groupsBegun++;
    // A job the scheduler refuses runs here at once, so no range is skipped.
    for (int j = 0; j < jobCount; j++)
        if (!scheduler->SubmitJob(group, RunCrowdJob, &ranges[j], nullptr))
            runStep(step, ranges[j]);
    // The wait keeps the ranges on this stack alive while jobs use them, and the next step needs
    // the results of every range of this one.
    scheduler->WaitForGroup(group);
}

void dtAgentCrowd::runStep(int step, JobRange& range)
{
    switch (step)
    {
        case kStepNeighbours: stepNeighbours(range); break;
        case kStepSteering: stepSteering(range); break;
        case kStepPlanning: stepPlanning(range); break;
        case kStepIntegration: stepIntegration(range); break;
        case kStepSurface: stepSurface(range); break;
        default: break;
    }
}

// Works in two passes around one advance of the search queue: the first applies moved targets and
// submits new searches, the second collects finished ones and closes the gaps. A request still
// queued or searching stays in the list for the next update.
void dtAgentCrowd::processTargetRequests()
{
    for (int i = 0; i < m_RequestCount; i++)
    {
        dtTargetRequest& r = m_Requests[i];
        dtCrowdMember& m = m_Members[r.member];
        // The member was removed or its request withdrawn; the second pass drops the entry.
        if (!m.active || !m.requestPending)
        {
            r.state = kTargetRequestDone;
            continue;
        }
        const dtQueryFilter& filter = m_Filters[r.member];
        if (r.adjustedPolygon != 0)
        {
            // An adjust-only request has no search behind it: the corridor's end moves directly
            // and the request is finished.
            if (r.state == kTargetRequestAdjustOnly)
            {
                m.corridor.retarget(r.adjustedPoint, *m_Query, filter);
                r.state = kTargetRequestCompleted;
            }
            else
            {
                float slid[3];
                dtPolyRef visited[kRequestSlide];
                int visitedCount = 0;
                // The target moved while a path is still wanted. Instead of starting the search
                // again, the move is slid along the surface from the last known end, and the
                // polygons it crossed are kept in r.corridor to be joined to the result later.
                const dtPolyRef from = r.corridorCount > 0 ? r.corridor[r.corridorCount - 1] : r.targetPolygon;
                if (!NavStatusFailed(m_Query->slideAlongSurface(from, r.targetPoint, r.adjustedPoint, filter, slid, visited, &visitedCount, kRequestSlide)))
                {
                    r.corridorCount = dtEndSplice(r.corridor, r.corridorCount, dtTargetRequest::kCorridorCapacity, visited, visitedCount);
                    navCopy(r.targetPoint, slid);
                }
                r.adjustedPolygon = 0;
                navSet(r.adjustedPoint, 0.0f, 0.0f, 0.0f);
            }
        }
        if (r.state == kTargetRequestQueued)
        {
            const dtPolyRef first = m.corridor.count() > 0 ? m.corridor.path()[0] : 0;
            const uint32_t handle = m_SearchQueue.submit(first, r.targetPolygon, m.corridor.position(), r.targetPoint, filter);
            // A zero handle means the queue did not take the search, so the request stays queued
            // and is tried again on the next update.
            if (handle != 0)
            {
                r.searchHandle = handle;
                // The old path no longer leads to the target, so the corridor shrinks to the
                // polygon the member stands on, with its own position as target, until the result
                // arrives. Since first is a local copy, assign is not handed a pointer into the
                // corridor's own path.
                if (first != 0)
                    m.corridor.assign(m.corridor.position(), *m_Query, &first, 1, false);
                r.state = kTargetRequestSearching;
            }
        }
    }

    // One iteration budget is shared by all the searches, so a long one can take several updates.
    m_SearchQueue.advance(m_IterationBudget);

    int kept = 0;
    for (int i = 0; i < m_RequestCount; i++)
    {
        dtTargetRequest& r = m_Requests[i];
        dtCrowdMember& m = m_Members[r.member];
        if (r.state == kTargetRequestSearching)
        {
            const NavStatus status = m_SearchQueue.statusOf(r.searchHandle);
            if (NavStatusFailed(status))
            {
                r.searchHandle = 0;
                r.state = kTargetRequestDone;
                m.corridor.setValid(false);
            }
            else if (NavStatusSucceeded(status))
            {
                int c = 0;
                uint32_t stamp = 0;
                const NavStatus fetched = m_SearchQueue.collect(r.searchHandle, m_PathResult, &c, &stamp, kPathResultCapacity);
                m.corridor.setStamp(stamp);
                // One entry alone means the target never left its polygon. With more, the polygons
                // crossed by a moving target are spliced onto the end of the found path.
                if (r.corridorCount > 1)
                    c = dtEndSplice(m_PathResult, c, kPathResultCapacity, r.corridor, r.corridorCount);
                const int k = m.corridor.count();
                r.state = kTargetRequestDone;
                // The member may have moved since the search began, growing its corridor. The
                // result fits only if it starts at the corridor's last polygon, where the search
                // started; otherwise the request ends without a new path.
                if (NavStatusSucceeded(fetched) && c > 0 && k > 0 && m_PathResult[0] == m.corridor.path()[k - 1])
                {
                    if (k > 1)
                    {
                        // The joined path holds c + k - 1 polygons, as the shared one counts once.
                        // If that is too many, the far end is cut so the total is exactly
                        // kPathResultCapacity.
                        if (c + k - 1 > kPathResultCapacity)
                            c = kPathResultCapacity + 1 - k;
                        // Corridor A B C (k = 3) and result C D E (c = 3): the result moves up to
                        // index 2, A B goes in front, and c becomes 5 for A B C D E. Source and
                        // destination overlap, which needs memmove.
                        std::memmove(m_PathResult + k - 1, m_PathResult, sizeof(dtPolyRef) * size_t(c));
                        std::memcpy(m_PathResult, m.corridor.path(), sizeof(dtPolyRef) * size_t(k - 1));
                        c += k - 1;
                    }
                    float target[3];
                    navCopy(target, r.targetPoint);
                    bool placed = true;
                    // The path ends elsewhere than in the requested polygon, for instance after a
                    // partial search or the cut above, so the target becomes the nearest point on
                    // the polygon it does reach.
                    if (m_PathResult[c - 1] != r.targetPolygon)
                        placed = !NavStatusFailed(m_Query->closestPointOnPolygon(m_PathResult[c - 1], r.targetPoint, target));
                    if (placed)
                    {
                        m.corridor.assign(target, *m_Query, m_PathResult, c, (status & kNavPartialResult) != 0);
                        r.state = kTargetRequestCompleted;
                    }
                }
            }
        }
        if (r.state == kTargetRequestDone || r.state == kTargetRequestCompleted)
        {
            m.requestPending = 0;
            continue;
        }
        // Moves live requests down over finished ones and keeps their order, so older requests
        // still reach the search queue first.
        if (kept != i)
            m_Requests[kept] = r;
        kept++;
    }
    m_RequestCount = kept;
}

// Searches for a better corridor for at most one member per update, the one that has waited
// longest beyond half a second. With timers of 0.6 and 0.9 the second is served, while the first
// keeps counting and gets its turn later. Corridors of one or two polygons are left out.
void dtAgentCrowd::optimiseTopology(float dt)
{
    int best = -1;
    float bestTimer = 0.5f;
    for (int k = 0; k < m_ActiveCount; k++)
    {
        dtCrowdMember& m = m_Members[m_ActiveMembers[k]];
        if (m.state != kMemberStateWalking || m.corridor.count() <= 2)
            continue;
        m.topologyTimer += dt;
        if (m.topologyTimer > bestTimer)
        {
            bestTimer = m.topologyTimer;
            best = m_ActiveMembers[k];
        }
    }
    if (best < 0)
        return;
    m_Members[best].corridor.shortenBySearch(*m_Query, m_Filters[best]);
    m_Members[best].topologyTimer = 0.0f;
}

void dtAgentCrowd::fillSpatialHash()
{
    if (m_Hash == nullptr)
        return;
    // Grid ids are 16 bits: members take 0 to n - 1 and obstacles follow from n, so both counts
    // are capped to keep the highest id in range.
    const int n = std::min(m_ActiveCount, 0xFFFF);
    const int o = std::min(m_ActiveObstacleCount, 0xFFFF - n);
    float cx = 0.0f, cz = 0.0f;
    for (int j = 0; j < n; j++)
    {
        const dtCrowdMember& m = m_Members[m_ActiveMembers[j]];
        // The width of the box swept over two seconds. Radius 0.5 at speed 3 gives 1 + 6 = 7, and
        // the largest of these becomes the cell size, so no box is wider than a cell on that axis.
        cx = std::max(cx, 2.0f * m.params.radius + 2.0f * std::fabs(m.velocity[0]));
        cz = std::max(cz, 2.0f * m.params.radius + 2.0f * std::fabs(m.velocity[2]));
    }
    for (int k = 0; k < o; k++)
    {
        const dtCrowdObstacle& b = m_Obstacles[m_ActiveObstacles[k]];
        cx = std::max(cx, 2.0f * b.radius + 2.0f * std::fabs(b.velocity[0]));
        cz = std::max(cz, 2.0f * b.radius + 2.0f * std::fabs(b.velocity[2]));
    }
    m_Hash->reset(cx, cz);
    auto insertSwept = [this](uint16_t id, const float* p, const float* v, float r) {
        const float ex = p[0] + 2.0f * v[0], ez = p[2] + 2.0f * v[2];
        m_Hash->insert(id, std::min(p[0], ex) - r, std::min(p[2], ez) - r, std::max(p[0], ex) + r, std::max(p[2], ez) + r);
    };
    for (int j = 0; j < n; j++)
    {
        const dtCrowdMember& m = m_Members[m_ActiveMembers[j]];
        insertSwept(uint16_t(j), m.position, m.velocity, m.params.radius);
    }
    for (int k = 0; k < o; k++)
    {
        const dtCrowdObstacle& b = m_Obstacles[m_ActiveObstacles[k]];
        insertSwept(uint16_t(n + k), b.position, b.velocity, b.radius);
    }
}

// Four passes over the range: neighbours, nearby walls, corners with path shortcuts, then corridor
// validation. The wall pass still sees the corners from before this update, as they are refreshed
// only in the third.
void dtAgentCrowd::stepNeighbours(JobRange& range)
{
    const int* members = m_ActiveMembers + range.first;
    dtNavMeshQuery& query = *range.query;
    const int n = std::min(m_ActiveCount, 0xFFFF);

    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        // Cleared before the skip below, so that a member that doesn't avoid others holds no
        // indices from an earlier active list.
        m.neighbourCount = 0;
        if (m.state == kMemberStateOnLink || (m.params.updateFlags & kMemberAvoidObstacles) == 0 || m_Hash == nullptr)
            continue;
        const float r = m.params.radius;
        const float ex = m.position[0] + 2.0f * m.velocity[0], ez = m.position[2] + 2.0f * m.velocity[2];
        uint16_t ids[kGatheredIds];
        // Bit 0 is set when moving toward negative x and bit 1 toward negative z, so a velocity of
        // (-1, 0, 2) gives 1.
        const int direction = (m.velocity[0] < 0.0f ? 1 : 0) | (m.velocity[2] < 0.0f ? 2 : 0);
        const int found = m_Hash->gather(std::min(m.position[0], ex) - r, std::min(m.position[2], ez) - r, std::max(m.position[0], ex) + r, std::max(m.position[2], ez) + r,
                                         ids, kGatheredIds, direction);
        for (int g = 0; g < found; g++)
        {
            const float* otherPosition;
            const float* otherVelocity;
            float otherRadius, otherHeight;
            int index;
            if (ids[g] < n)
            {
                const int slot = m_ActiveMembers[ids[g]];
                const dtCrowdMember& o = m_Members[slot];
                // Lower-priority members are dropped here, as PriorityFactor would give them no
                // weight in the later steps anyway.
                if (slot == self || o.params.separationPriority < m.params.separationPriority)
                    continue;
                otherPosition = o.position;
                otherVelocity = o.velocity;
                otherRadius = o.params.radius;
                otherHeight = o.params.height;
                index = ids[g];
            }
            else
            {
                const dtCrowdObstacle& b = m_Obstacles[m_ActiveObstacles[ids[g] - n]];
                otherPosition = b.position;
                otherVelocity = b.velocity;
                otherRadius = b.radius;
                otherHeight = b.height;
                // Later steps tell obstacles from members by comparing with m_ActiveCount, so the
                // grid's offset n is replaced by that one.
                index = m_ActiveCount + (ids[g] - n);
            }
            // The two must overlap in height. With both 2 tall, a member 3 above on a bridge is
            // ignored.
            if (!(otherPosition[1] <= m.position[1] + m.params.height && m.position[1] <= otherPosition[1] + otherHeight))
                continue;
            const float dx = otherPosition[0] - m.position[0], dz = otherPosition[2] - m.position[2];
            const float d = std::sqrt(dx * dx + dz * dz);
            const float gap = d - otherRadius - r;
            float time = 0.0f;
            if (gap > 1e-5f)
            {
                // The gap divided by the closing speed along the line between the two. At distance
                // 5 with radii of 0.5 the gap is 4, and closing at 2 gives 5 * 4 / (5 * 2) = 2
                // seconds, just inside the horizon. Separating pairs come out negative and equal
                // velocities infinite; the negated test rejects both, and NaN too. Pairs already
                // touching skip this and keep time 0.
                time = d * gap / (dx * (m.velocity[0] - otherVelocity[0]) + dz * (m.velocity[2] - otherVelocity[2]));
                if (!(time >= 0.0f && time <= kNeighbourHorizon))
                    continue;
            }
            // Sorted by time, ties after those already held; the latest falls off when full.
            int at = m.neighbourCount;
            while (at > 0 && m.neighbours[at - 1].time > time)
                at--;
            if (at >= dtCrowdMember::kMaxNeighbours)
                continue;
            const int last = std::min(m.neighbourCount, dtCrowdMember::kMaxNeighbours - 1);
            for (int s = last; s > at; s--)
                m.neighbours[s] = m.neighbours[s - 1];
            m.neighbours[at] = { index, time };
            m.neighbourCount = std::min(m.neighbourCount + 1, int(dtCrowdMember::kMaxNeighbours));
        }
    }

    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        if (m.state == kMemberStateOnLink || (m.params.updateFlags & kMemberAvoidObstacles) == 0)
            continue;
        const int count = m.corridor.count();
        if (count == 0 || m.corridor.path()[0] == m.corridor.path()[count - 1] ||
            (m.cornerCount > 0 && (m.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMesh)) != 0))
        {
            m.walls.empty();
            continue;
        }
        const float range3 = m.params.radius + 2.0f * Length3D(m.velocity);
        const float dx = m.walls.center()[0] - m.position[0], dz = m.walls.center()[2] - m.position[2];
        // Walls are collected again only after the member has moved a quarter of the range from
        // the last centre: radius 0.5 at speed 3 gives 6.5, so after about 1.6 units.
        if (std::sqrt(dx * dx + dz * dz) >= range3 * 0.25f)
            m.walls.refill(m.corridor.path()[0], m.position, range3, query, m_Filters[self]);
    }

    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        if (m.state != kMemberStateWalking)
            continue;
        const dtQueryFilter& filter = m_Filters[self];
        NavStatus status;
        findCorners(m, query, 3, &status);
        if (m.cornerCount == 1)
        {
            if ((status & kNavPartialResult) != 0)
                m.corridor.setValid(false);
            else if (navDistanceSqr2D(m.corridor.position(), m.cornerPoints) >= 1e-4f)
                m.corridor.shortcutVisible(m.cornerPoints, query, filter);
        }
        else if (m.cornerCount >= 2 && navDistanceSqr2D(m.corridor.position(), &m.cornerPoints[3]) >= 1e-4f && m.corridor.count() > 0)
        {
            // Tries to cut the first corner. A clear line to the second one is not enough, as it
            // may cross costlier ground: with a direct cost of 9 against 4 + 6 through the corner
            // the shortcut is taken, with 11 it is not.
            float t = 0.0f, normal[3], a = 0.0f;
            uint32_t flags = 0;
            const dtPolyRef first = m.corridor.path()[0];
            if (!NavStatusFailed(query.castRayWithCost(first, m.corridor.position(), &m.cornerPoints[3], filter, &t, normal, &flags, &a, nullptr)) && t == 1.0f)
            {
                float b = 0.0f, c = 0.0f;
                query.castRayWithCost(first, m.corridor.position(), m.cornerPoints, filter, &t, normal, &flags, &b, nullptr);
                query.castRayWithCost(m.cornerPolygons[0], m.cornerPoints, &m.cornerPoints[3], filter, &t, normal, &flags, &c, nullptr);
                if (a < b + c)
                    m.corridor.shortcutVisible(&m.cornerPoints[3], query, filter);
            }
        }
    }

    // Runs after the shortcuts, which may have changed the corridors, and covers members in every
    // state.
    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        m.corridor.validate(query, m.cornerPolygons, m.cornerCount, m_Filters[self]);
    }
}

// Runs on one thread because occupancy is shared: when two members reach the same link in one
// update, the earlier one in the active list gets it.
void dtAgentCrowd::serialLinkTrigger()
{
    for (int k = 0; k < m_ActiveCount; k++)
    {
        const int slot = m_ActiveMembers[k];
        dtCrowdMember& m = m_Members[slot];
        if (m.state == kMemberStateOnLink)
            continue;
        const int last = m.cornerCount - 1;
        if (last >= 0 && (m.cornerFlags[last] & kStraightPathOffMesh) != 0 &&
            std::sqrt(navDistanceSqr2D(m.position, &m.cornerPoints[last * 3])) < kLinkTriggerFactor * m.params.radius)
        {
            // Waiting is set first, so it stands if the link is taken or cannot be entered. A
            // waiting member skips the corner refresh in stepNeighbours, so its next try uses the
            // corners stepSurface leaves behind.
            m.state = kMemberStateWaitingAtLink;
            const dtPolyRef connection = m.cornerPolygons[last];
            if (isLinkOccupied(connection))
                continue;
            float start[3], end[3];
            if (m.corridor.crossConnection(connection, start, end, *m_Query))
            {
                occupyLink(connection);
                dtLinkTraversal& t = m_Traversals[slot];
                navCopy(t.initialPosition, m.position);
                navCopy(t.start, start);
                navCopy(t.end, end);
                // A non-zero linkRef is what makes serialLinkTraversal move this member and what
                // marks the link as occupied again in the next update.
                t.linkRef = connection;
                t.elapsed = 0.0f;
                t.length = std::sqrt(navDistanceSqr2D(start, end));
                m.state = kMemberStateOnLink;
                m.cornerCount = 0;
                m.neighbourCount = 0;
            }
            else
            {
                m.corridor.setValid(false);
            }
        }
        else if (m.state == kMemberStateWaitingAtLink)
        {
            m.state = kMemberStateWalking;
        }
    }
}

void dtAgentCrowd::stepSteering(JobRange& range)
{
    const int* members = m_ActiveMembers + range.first;
    const float dt = m_Dt;
    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        m.braking = 0;
        if (m.state == kMemberStateNone || m.state == kMemberStateOnLink)
        {
            m.desiredSpeed = 0.0f;
            navSet(m.desiredVelocity, 0.0f, 0.0f, 0.0f);
            continue;
        }
        float direction[3] = { 0.0f, 0.0f, 0.0f };
        if (m.state == kMemberStateWalking && (m.cornerCount > 0 || m.corridor.count() > 0))
        {
            const float* point = m.cornerCount > 0 ? m.cornerPoints : m.corridor.target();
            direction[0] = point[0] - m.position[0];
            direction[2] = point[2] - m.position[2];
            const float length = Length2D(direction);
            if (length > 0.0f)
            {
                direction[0] /= length;
                direction[2] /= length;
            }
        }
        const float maxSpeed = m.params.maxSpeed;
        // A stopped or waiting member still passes through the code below, but with speed 0.
        float speed = !m.stopped && m.state != kMemberStateWaitingAtLink ? maxSpeed : 0.0f;

        if ((m.params.updateFlags & kMemberAutoBrake) != 0)
        {
            const float r2 = 2.0f * m.params.radius;
            const float velocityLength = Length3D(m.velocity);
            const float step = velocityLength * dt;
            // The distance to the end, limited to limit (the limit itself when the end is not near).
            auto distanceToEnd = [&m](float limit) {
                float d = limit;
                if (m.cornerCount == 0)
                    d = std::sqrt(navDistanceSqr2D(m.position, m.corridor.target()));
                else if ((m.cornerFlags[m.cornerCount - 1] & kStraightPathEnd) != 0)
                    d = std::sqrt(navDistanceSqr2D(m.position, &m.cornerPoints[(m.cornerCount - 1) * 3]));
                return std::min(d, limit);
            };
            const float e = distanceToEnd(r2);
            // Jumps to the target when this frame's travel would reach it, which avoids
            // oscillating around it. Radius 0.5 at speed 3 with dt 0.1 travels 0.3, so 0.25 from
            // the end it snaps. The second test covers a step longer than the whole braking zone.
            if ((e < step + 1e-4f && e < r2) || (r2 < step && distanceToEnd(step) < step))
            {
                speed = 0.0f;
                m.corridor.collapseToTarget();
                navCopy(m.position, m.corridor.position());
                navSet(m.velocity, 0.0f, 0.0f, 0.0f);
                m.walls.empty();
                m.braking = 1;
            }
            else if (e < r2 && e * maxSpeed < r2 * velocityLength)
            {
                // Constant deceleration v * v / (2 * e) stops exactly at the end: speed 3 with e =
                // 0.5 and dt 0.02 loses 9 * 0.02 = 0.18. The branch above has taken every e
                // shorter than a step, so e is not zero and at most half the speed is lost.
                speed = velocityLength - velocityLength * velocityLength * dt / (2.0f * e);
                m.walls.empty();
                m.braking = 1;
            }
        }

        m.desiredSpeed = speed;
        navSet(m.desiredVelocity, direction[0] * speed, direction[1] * speed, direction[2] * speed);

        if (m.neighbourCount == 0)
            continue;
        const float* own = &m_SavedPositions[self * 3];
        const float reach = 2.5f * m.params.radius;
        float sum[2] = { 0.0f, 0.0f };
        float count = 0.0f;
        for (int i = 0; i < m.neighbourCount; i++)
        {
            // Separation acts between members only; obstacles are left to planning and collisions.
            if (m.neighbours[i].index >= m_ActiveCount)
                continue;
            const int other = m_ActiveMembers[m.neighbours[i].index];
            const float* theirs = &m_SavedPositions[other * 3];
            const float vx = own[0] - theirs[0], vz = own[2] - theirs[2];
            const float d2 = vx * vx + vz * vz;
            if (d2 < 1e-5f || d2 > reach * reach)
                continue;
            const float d = std::sqrt(d2);
            const float ratio = d / reach;
            // The push fades from 0.7 at contact to nothing at reach. Halfway it is 0.75 * 0.7 =
            // 0.525 from an equal and 1.05 from a higher priority.
            const float w = (1.0f - ratio * ratio) * 0.7f * PriorityFactor(m.params.separationPriority, m_Members[other].params.separationPriority, 1.0f, 2.0f);
            sum[0] += vx * w / d;
            sum[1] += vz * w / d;
            count += 1.0f;
        }
        if (count > 1e-4f)
        {
            m.desiredVelocity[0] += sum[0] / count;
            m.desiredVelocity[2] += sum[1] / count;
            const float l2 = m.desiredVelocity[0] * m.desiredVelocity[0] + m.desiredVelocity[1] * m.desiredVelocity[1] + m.desiredVelocity[2] * m.desiredVelocity[2];
            // At speed 0 the scale is 0 as well, so separation cannot push a stopped, waiting or
            // just arrived member.
            if (l2 > speed * speed)
            {
                const float f = speed * speed / l2;
                for (float& c : m.desiredVelocity)
                    c *= f;
            }
        }
    }
}

// Writes only the member's own plannedVelocity and reads the others' positions, velocities and
// desired velocities, none of which change during this step.
void dtAgentCrowd::stepPlanning(JobRange& range)
{
    const int* members = m_ActiveMembers + range.first;
    dtVelocitySampler sampler;
    for (int k = 0; k < range.count; k++)
    {
        dtCrowdMember& m = m_Members[members[k]];
        if (m.state == kMemberStateOnLink)
            continue;
        if ((m.params.updateFlags & kMemberAvoidObstacles) == 0)
        {
            navCopy(m.plannedVelocity, m.desiredVelocity);
            continue;
        }
        sampler.clear();
        for (int i = 0; i < m.neighbourCount; i++)
        {
            const int index = m.neighbours[i].index;
            if (index < m_ActiveCount)
            {
                const dtCrowdMember& o = m_Members[m_ActiveMembers[index]];
                // Equals each take half of the evasion; against a higher priority, as against an
                // obstacle, this member takes all of it.
                const float weight = PriorityFactor(m.params.separationPriority, o.params.separationPriority, 0.5f, 1.0f);
                sampler.addDisc(o.position, o.params.radius, weight, o.velocity, o.desiredVelocity);
            }
            else
            {
                const dtCrowdObstacle& b = m_Obstacles[m_ActiveObstacles[index - m_ActiveCount]];
                sampler.addDisc(b.position, b.radius, 1.0f, b.velocity, b.velocity);
            }
        }
        const float* y = m.position;
        for (int i = 0; i < m.walls.count(); i++)
        {
            const dtWallCache::Segment& s = m.walls.segment(i);
            // Only walls facing the member count, judged by the order of their ends. Seen from the
            // origin, (-1, 1) to (1, 1) in x and z gives 2 and is added; the reverse gives -2 and
            // is skipped.
            if ((s.start[2] - y[2]) * (s.end[0] - y[0]) - (s.start[0] - y[0]) * (s.end[2] - y[2]) >= 0.0f)
                sampler.addWall(s.start, s.end);
        }
        const int type = m.params.avoidanceType < kQualities ? m.params.avoidanceType : 0;
        sampler.planVelocity(m.position, m.params.radius, m.desiredSpeed, m.velocity, m.desiredVelocity, m_Qualities[type], m.plannedVelocity);
    }
}

void dtAgentCrowd::stepIntegration(JobRange& range)
{
    const int* members = m_ActiveMembers + range.first;
    const float dt = m_Dt;
    for (int k = 0; k < range.count; k++)
    {
        dtCrowdMember& m = m_Members[members[k]];
        // Until stepSurface, measuredVelocity holds the position from before the move. It must be
        // stored before the link check, as stepSurface works out the difference for members on
        // links too.
        navCopy(m.measuredVelocity, m.position);
        if (m.state == kMemberStateOnLink)
            continue;
        // Moves with the velocity of the last update; the one worked out below takes effect in the
        // next.
        for (int a = 0; a < 3; a++)
            m.position[a] += m.velocity[a] * dt;
        const float maxChange = m.params.maxAcceleration * dt;
        if (!m.braking)
        {
            Approach(m.velocity, m.plannedVelocity, maxChange);
        }
        else if (navDot(m.desiredVelocity, m.desiredVelocity) <= navDot(m.velocity, m.velocity))
        {
            navCopy(m.velocity, m.desiredVelocity);
            navCopy(m.plannedVelocity, m.desiredVelocity);
        }
        else
        {
            Approach(m.velocity, m.desiredVelocity, maxChange);
            navCopy(m.desiredVelocity, m.velocity);
            navCopy(m.plannedVelocity, m.velocity);
        }
    }
}

void dtAgentCrowd::serialCollisions()
{
    // Each round works out all displacements from unchanged positions and applies them afterwards,
    // so the order of members doesn't matter within it. Further rounds settle the overlaps that
    // one push causes elsewhere.
    for (int iteration = 0; iteration < kCollisionIterations; iteration++)
    {
        for (int k = 0; k < m_ActiveCount; k++)
        {
            const int self = m_ActiveMembers[k];
            dtCrowdMember& m = m_Members[self];
            if (m.state == kMemberStateOnLink)
                continue;
            navSet(m.displacement, 0.0f, 0.0f, 0.0f);
            float sum[2] = { 0.0f, 0.0f };
            float count = 0.0f;
            for (int i = 0; i < m.neighbourCount; i++)
            {
                const int index = m.neighbours[i].index;
                const float* theirs;
                float radius, f;
                int otherSlot;
                if (index < m_ActiveCount)
                {
                    otherSlot = m_ActiveMembers[index];
                    const dtCrowdMember& o = m_Members[otherSlot];
                    theirs = o.position;
                    radius = o.params.radius;
                    f = PriorityFactor(m.params.separationPriority, o.params.separationPriority, 0.5f, 1.0f);
                }
                else
                {
                    const dtCrowdObstacle& b = m_Obstacles[m_ActiveObstacles[index - m_ActiveCount]];
                    otherSlot = m_ActiveCount;
                    theirs = b.position;
                    radius = b.radius;
                    // Obstacles count as priority 255: a member below that takes the whole
                    // correction, one at 255 takes half.
                    f = PriorityFactor(m.params.separationPriority, 255, 0.5f, 1.0f);
                }
                float vx = m.position[0] - theirs[0], vz = m.position[2] - theirs[2];
                const float rsum = m.params.radius + radius;
                const float d2 = vx * vx + vz * vz;
                if (d2 > rsum * rsum)
                    continue;
                const float d = std::sqrt(d2);
                float weight;
                if (d < 1e-4f)
                {
                    // On top of each other: apart along the perpendicular of the desired velocity, by slot order.
                    const float dx = m.desiredVelocity[0], dz = m.desiredVelocity[2];
                    if (self > otherSlot)
                    {
                        vx = -dz;
                        vz = dx;
                    }
                    else
                    {
                        vx = dz;
                        vz = -dx;
                    }
                    weight = 0.01f;
                }
                else
                {
                    // Dividing by d turns the offset into a direction. Radii of 0.5 at distance
                    // 0.8 overlap by 0.2, so equals each move 0.2 * 0.5 * 0.7 = 0.07 in a round.
                    weight = (rsum - d) * f * 0.7f / d;
                }
                sum[0] += vx * weight;
                sum[1] += vz * weight;
                count += 1.0f;
            }
            // The average over all contacts, so a member in a crowd is not thrown out by the sum
            // of many pushes.
            if (count > 1e-4f)
                navSet(m.displacement, sum[0] / count, 0.0f, sum[1] / count);
        }
        for (int k = 0; k < m_ActiveCount; k++)
        {
            dtCrowdMember& m = m_Members[m_ActiveMembers[k]];
            if (m.state != kMemberStateOnLink)
                navAdd(m.position, m.position, m.displacement);
        }
    }
}

void dtAgentCrowd::serialLinkTraversal()
{
    const float dt = m_Dt;
    for (int k = 0; k < m_ActiveCount; k++)
    {
        const int slot = m_ActiveMembers[k];
        dtCrowdMember& m = m_Members[slot];
        dtLinkTraversal& t = m_Traversals[slot];
        if (m.stopped || t.linkRef == 0 || (m.params.updateFlags & kMemberTraverseLinks) == 0)
            continue;
        // Despite its name, elapsed is a distance, growing at twice maxSpeed and compared with the
        // link's horizontal length.
        t.elapsed += dt * 2.0f * m.params.maxSpeed;
        // The placement below still runs after completion and reads the start, end and length of
        // t, which puts the member on the link's end.
        if (t.elapsed > t.length)
            completeLinkTraversal(slot);
        // The lead-in from where the member stood to the link's start. Radius 0.5 and length 4
        // give min(1.125, 0.6) = 0.6, leaving 3.4 for the link itself. With length 0 it is 0 and
        // the first branch is never taken.
        const float ta = std::min(kLinkTriggerFactor * m.params.radius, 0.15f * t.length);
        const float* from;
        const float* to;
        float fraction;
        if (t.elapsed < ta)
        {
            from = t.initialPosition;
            to = t.start;
            fraction = t.elapsed / ta;
        }
        else
        {
            from = t.start;
            to = t.end;
            // A link without horizontal length (a drop) puts the member on its end at once.
            fraction = t.length - ta > 0.0f ? (t.elapsed - ta) / (t.length - ta) : 1.0f;
        }
        fraction = std::min(std::max(fraction, 0.0f), 1.0f);
        for (int a = 0; a < 3; a++)
            m.position[a] = from[a] + (to[a] - from[a]) * fraction;
        float direction[3] = { to[0] - from[0], 0.0f, to[2] - from[2] };
        const float length = Length2D(direction);
        if (length > 0.0f)
        {
            direction[0] /= length;
            direction[2] /= length;
        }
        navSet(m.velocity, direction[0] * m.params.maxSpeed, 0.0f, direction[2] * m.params.maxSpeed);
    }
}

void dtAgentCrowd::stepSurface(JobRange& range)
{
    const int* members = m_ActiveMembers + range.first;
    dtNavMeshQuery& query = *range.query;
    for (int k = 0; k < range.count; k++)
    {
        dtCrowdMember& m = m_Members[members[k]];
        // Turns the stored position into a real velocity. It includes collision pushes and link
        // movement, but not the correction onto the mesh in the next loop.
        for (int a = 0; a < 3; a++)
            m.measuredVelocity[a] = (m.position[a] - m.measuredVelocity[a]) / m_Dt;
    }
    for (int k = 0; k < range.count; k++)
    {
        const int self = members[k];
        dtCrowdMember& m = m_Members[self];
        if (m.state == kMemberStateOnLink)
        {
            m.remainingDistance = std::numeric_limits<float>::infinity();
            continue;
        }
        // The corridor follows the move along the mesh and its position is copied back, so a push
        // through a wall ends at the point the corridor reached.
        m.corridor.advanceTo(m.position, query, m_Filters[self]);
        navCopy(m.position, m.corridor.position());
        NavStatus status;
        // These corners outlive the update: the next one reads them for the wall check and for
        // members waiting at a link.
        findCorners(m, query, dtCrowdMember::kMaxCorners, &status);
        m.remainingDistance = dtCrowdPathLength(m.position, m.cornerPoints, m.cornerFlags, m.cornerCount, m.corridor);
    }
}
