/*
 * Checks the crowd's update step by step, then checks that splitting it into jobs leaves its
 * results alone. The tests build a CrowdWorld on a named tile, add members, usually give them
 * targets, and then step the world by a fixed time and read positions, states and timers back from
 * the crowd. The expected numbers are mostly worked out from speed, time step and radius. The job
 * tests go through RunCrowd, which plays one seeded scene and returns its final state, so runs
 * with different worker counts can be compared.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/CrowdFixtures.h"

namespace
{
    // Measured on the ground plane: y is left out, so a member counts as arrived whatever its
    // height.
    float DistanceTo(const dtCrowdMember& m, float x, float z)
    {
        const float dx = m.position[0] - x, dz = m.position[2] - z;
        return std::sqrt(dx * dx + dz * dz);
    }

    // planTo wants the target's polygon along with the point, so the polygon is looked up here
    // from the same x and z. The result only tells whether the request was taken; later updates
    // work on it.
    bool PlanTo(CrowdWorld& world, int member, float x, float z)
    {
        const float p[3] = { x, 0.0f, z };
        return world.crowd->planTo(member, world.polygonAt(x, z), p);
    }
}

TEST(CrowdUpdate, NothingActiveDoesNothing)
{
    CrowdWorld world("tile_16x16", 16.0f);
    const int a = world.add(2.5f, 0.0f, 2.5f);
    ASSERT_TRUE(PlanTo(world, a, 10.5f, 10.5f));
    // removeMember takes a pointer, so it gets a copy and the slot in a stays const.
    int removed = a;
    world.crowd->removeMember(&removed);
    world.step(0.1f);
    // With no active member the update leaves the queue alone: the request outlives its member and
    // is still in the queued state.
    EXPECT_EQ(1, world.crowd->requestCount());
    EXPECT_EQ(kTargetRequestQueued, world.crowd->request(0).state);
    EXPECT_EQ(0, world.crowd->activeMemberCount());
}

TEST(CrowdUpdate, MembersWalkToTheirTargetsRoundWallsAndObstacles)
{
    // Round the end of the wall at x = 8 (z below 12).
    CrowdWorld walled("tile_16x16_wall", 16.0f);
    dtMemberParams braking = CrowdParams();
    braking.updateFlags |= kMemberAutoBrake;
    const int a = walled.add(4.5f, 0.0f, 2.5f, braking);
    ASSERT_TRUE(PlanTo(walled, a, 11.5f, 2.5f));
    float highest = 0.0f;
    int steps = 0;
    // 400 updates of 0.1 s give the member 40 s to come within 0.05 of the target. The same limit
    // ends the loop if it gets stuck, and the check on steps then reports where it stood.
    for (; steps < 400 && DistanceTo(walled.crowd->member(a), 11.5f, 2.5f) > 0.05f; steps++)
    {
        walled.step(0.1f);
        // Raised before the check below, so the greatest z already includes the step that carries
        // the member past x = 8.
        highest = std::max(highest, walled.crowd->member(a).position[2]);
        // Never through the wall: beyond x = 8 only after going round its end.
        if (walled.crowd->member(a).position[0] > 8.0f)
        {
            ASSERT_GT(highest, 11.9f) << steps;
        }
    }
    EXPECT_LT(steps, 400) << walled.crowd->member(a).position[0] << ", " << walled.crowd->member(a).position[2];
    EXPECT_GT(highest, 11.9f);
    EXPECT_LT(walled.crowd->remainingDistance(a), 0.1f);

    // Past an obstacle standing on the straight line: the member goes round it.
    CrowdWorld open("tile_16x16", 16.0f);
    const int b = open.add(2.5f, 0.0f, 8.0f, braking);
    int obstacle = -1;
    ASSERT_TRUE(open.crowd->addObstacle(&obstacle));
    const float at[3] = { 8.0f, 0.0f, 8.0f };
    open.crowd->setObstaclePosition(obstacle, at);
    open.crowd->setObstacleSize(obstacle, 1.0f, 2.0f);
    ASSERT_TRUE(PlanTo(open, b, 13.5f, 8.0f));
    // Larger than any distance on a 16 x 16 tile, so the first step replaces it.
    float closest = 100.0f;
    for (steps = 0; steps < 300 && DistanceTo(open.crowd->member(b), 13.5f, 8.0f) > 0.05f; steps++)
    {
        open.step(0.1f);
        closest = std::min(closest, DistanceTo(open.crowd->member(b), 8.0f, 8.0f));
    }
    EXPECT_LT(steps, 300) << open.crowd->member(b).position[0] << ", " << open.crowd->member(b).position[2];
    // Walking straight on along z = 8 would bring this distance down to almost 0.
    EXPECT_GT(closest, 1.3f);
}

TEST(CrowdUpdate, TopologyGoesToOneMemberPerUpdate)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtMemberParams slow = CrowdParams();
    // At 0.01 units per second the three updates move a member by 0.009 at most, so it stays in
    // its first cell and the timers are what changes.
    slow.maxSpeed = 0.01f;
    std::vector<int> members;
    for (int i = 0; i < 3; i++)
    {
        members.push_back(world.add(1.5f, 0.0f, 1.5f + 4.0f * i, slow));
        std::vector<dtPolyRef> path;
        // Eleven cells, from the one under the member at x = 1.5 to the one at x = 11.5 that holds
        // the end. The path is handed over whole, so no request has to be worked off before the
        // timers can be watched.
        for (int x = 1; x < 12; x++)
            path.push_back(world.polygonAt(x + 0.5f, 1.5f + 4.0f * i));
        const float end[3] = { 11.5f, 0.0f, 1.5f + 4.0f * i };
        world.crowd->setMemberPath(members.back(), end, end, path.data(), int(path.size()), false);
    }
    auto timers = [&]() {
        std::vector<float> out;
        for (int m : members)
            out.push_back(world.crowd->member(m).topologyTimer);
        return out;
    };
    world.step(0.3f);
    // 0.3 is below the 0.5 a timer must pass, so no member is served yet.
    EXPECT_EQ((std::vector<float>{ 0.3f, 0.3f, 0.3f }), timers());
    // All three above 0.5 and equal: the first in the active list.
    world.step(0.3f);
    EXPECT_EQ((std::vector<float>{ 0.0f, 0.6f, 0.6f }), timers());
    // Members two and three now tie at 0.9, and the second is served because it comes first. The
    // first started again from 0 and is at 0.3. Doubling 0.3 is exact in floats, but adding it a
    // third time rounds, so 0.9 is compared with a tolerance.
    world.step(0.3f);
    EXPECT_EQ(0.0f, timers()[1]);
    EXPECT_EQ(0.3f, timers()[0]);
    EXPECT_FLOAT_EQ(0.9f, timers()[2]);
}

TEST(CrowdUpdate, OneMemberAtATimeOnAConnection)
{
    CrowdWorld world("tile_strip_link", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    const int first = world.add(0.5f, 0.0f, 0.5f);
    const int second = world.add(0.9f, 0.0f, 0.5f);
    for (int m : { first, second })
        ASSERT_TRUE(PlanTo(world, m, 13.5f, 0.5f));
    // A power of two, so the sums made from it are exact and elapsed can be compared with
    // EXPECT_EQ below.
    const float dt = 0.125f;
    int began = -1;
    // Ends with the update in which the first member gets on the connection; five updates are
    // enough for the short walk to it.
    for (int i = 0; i < 5 && began < 0; i++)
    {
        world.step(dt);
        if (crowd.member(first).state == kMemberStateOnLink)
            began = i;
    }
    ASSERT_GE(began, 0);
    EXPECT_EQ(kMemberStateWaitingAtLink, crowd.member(second).state);
    EXPECT_TRUE(crowd.isLinkOccupied(crowd.linkTraversal(first).linkRef));
    EXPECT_EQ(10.0f, crowd.linkTraversal(first).length);
    // elapsed counts distance, not seconds: 2 x 2 units per second x 0.125 s = 0.5, already
    // covered in the update that got the member on.
    EXPECT_EQ(0.5f, crowd.linkTraversal(first).elapsed);
    // The remaining distance reads as infinity on a connection, so a check for arrival by distance
    // cannot succeed halfway across.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), crowd.member(first).remainingDistance);
    // planTo keeps a member on its link.
    const float there[3] = { 13.5f, 0.0f, 0.5f };
    EXPECT_TRUE(crowd.planTo(first, world.polygonAt(13.5f, 0.5f), there));
    EXPECT_EQ(kMemberStateOnLink, crowd.member(first).state);
    EXPECT_EQ(1, crowd.member(first).requestPending);

    // Length 10 at 2 x speed 2: the traversal lasts 2.5 s, 20 updates of 0.125 s.
    for (int i = 1; i < 20; i++)
    {
        // The update that got the member on was the first of the 20, so 19 more bring elapsed to
        // 0.5 + 19 x 0.5 = 10.
        world.step(dt);
        ASSERT_EQ(kMemberStateOnLink, crowd.member(first).state) << i;
        ASSERT_EQ(kMemberStateWaitingAtLink, crowd.member(second).state) << i;
        ASSERT_LE(crowd.member(first).position[0], 11.5f);
    }
    EXPECT_EQ(10.0f, crowd.linkTraversal(first).elapsed);
    // Covering the full length does not end the traversal by itself. One more update puts the
    // member on the far end, clears its link and lets it walk again.
    world.step(dt);
    EXPECT_EQ(kMemberStateWalking, crowd.member(first).state);
    EXPECT_EQ(0u, crowd.linkTraversal(first).linkRef);
    EXPECT_NEAR(11.5f, crowd.member(first).position[0], 1e-5f);
    // Being near is not enough: rounding must not put the member beyond the end of the connection.
    EXPECT_LE(crowd.member(first).position[0], 11.5f);
    // The next update frees the connection for the member waiting.
    world.step(dt);
    EXPECT_EQ(kMemberStateOnLink, crowd.member(second).state);
}

TEST(CrowdUpdate, SeparationCollisionsAndPriorities)
{
    // Two members on one point, walking the same way: apart along the perpendicular, by slot.
    {
        CrowdWorld world("tile_16x16", 16.0f);
        const int a = world.add(8.0f, 0.0f, 4.0f), b = world.add(8.0f, 0.0f, 4.0f);
        ASSERT_TRUE(PlanTo(world, a, 8.0f, 14.0f));
        ASSERT_TRUE(PlanTo(world, b, 8.0f, 14.0f));
        world.step(0.1f);
        const dtCrowdMember& ma = world.crowd->member(a);
        const dtCrowdMember& mb = world.crowd->member(b);
        // Members on the very same point have no direction between them to push along, so the side
        // has to come from something else: the one added first goes to +x, the other to -x, by the
        // same amount.
        EXPECT_GT(ma.position[0], 8.0f + 1e-3f);
        EXPECT_LT(mb.position[0], 8.0f - 1e-3f);
        EXPECT_NEAR(ma.position[0] - 8.0f, 8.0f - mb.position[0], 1e-5f);
        EXPECT_EQ(ma.position[2], mb.position[2]);
    }
    // Standing members 0.6 apart with radius 0.5: 4 pushes of (1 - d) x 0.7 close the gap to
    // 0.99676; a member of higher priority (99) is not pushed, and the other gives way twice as much.
    float moved[2];
    for (int higher = 0; higher < 2; higher++)
    {
        CrowdWorld world("tile_16x16", 16.0f);
        dtMemberParams important = CrowdParams();
        // 49 leaves both members on equal terms, as their equal shifts below show; 99 puts a above
        // b.
        important.separationPriority = higher ? 99 : 49;
        const int a = world.add(8.0f, 0.0f, 8.0f, important), b = world.add(8.6f, 0.0f, 8.0f);
        world.step(0.1f);
        // The signs are chosen so that moving apart is positive for both: a goes to -x and b to
        // +x.
        const float da = 8.0f - world.crowd->member(a).position[0];
        moved[higher] = world.crowd->member(b).position[0] - 8.6f;
        if (higher)
        {
            EXPECT_EQ(0.0f, da);
            // Each push leaves 0.3 of the overlap: 0.4, 0.12, 0.036, 0.0108, 0.00324. The distance
            // ends at 1 - 0.00324 = 0.99676, and b alone covers the 0.39676 between that and 0.6.
            EXPECT_NEAR(0.39676f, moved[higher], 1e-5f);
        }
        else
        {
            EXPECT_NEAR(da, moved[higher], 1e-6f);
        }
    }
    // On equal terms each member takes half of the 0.39676, which is 0.19838.
    EXPECT_NEAR(2.0f * moved[0], moved[1], 1e-5f);
}

TEST(CrowdUpdate, AccelerationAndBraking)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    // No acceleration: the velocity stays as it was set.
    dtMemberParams stiff = CrowdParams();
    stiff.maxAcceleration = 0.0f;
    const int a = world.add(2.5f, 0.0f, 2.5f, stiff);
    const float sideways[3] = { 0.5f, 0.0f, 0.0f };
    crowd.setMemberVelocity(a, sideways);
    ASSERT_TRUE(PlanTo(world, a, 2.5f, 12.5f));
    world.step(0.1f, 5);
    // The target lies straight along z, yet the member keeps drifting along x: 5 updates x 0.1 s x
    // 0.5 = 0.25, from 2.5 to 2.75.
    EXPECT_EQ(0.5f, crowd.member(a).velocity[0]);
    EXPECT_EQ(0.0f, crowd.member(a).velocity[2]);
    EXPECT_NEAR(2.75f, crowd.member(a).position[0], 1e-5f);

    // Braking: nearer the end than its step, it stops on the corridor target.
    dtMemberParams braking = CrowdParams();
    braking.updateFlags |= kMemberAutoBrake;
    const int b = world.add(8.5f, 0.0f, 8.5f, braking);
    const float forward[3] = { 0.0f, 0.0f, 1.0f };
    crowd.setMemberVelocity(b, forward);
    // The target is 0.05 ahead while a step at speed 1 covers 0.1, so a full step would overshoot
    // it.
    ASSERT_TRUE(PlanTo(world, b, 8.5f, 8.55f));
    world.step(0.1f);
    const dtCrowdMember& m = crowd.member(b);
    EXPECT_EQ(1, m.braking);
    // Compared exactly, because the member is put on the target itself and not merely close to it.
    // Velocity and remaining distance drop to zero in the same update.
    EXPECT_EQ(m.corridor.target()[0], m.position[0]);
    EXPECT_EQ(m.corridor.target()[2], m.position[2]);
    EXPECT_EQ(8.55f, m.position[2]);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(0.0f, m.velocity[i]);
    EXPECT_EQ(0.0f, m.remainingDistance);

    // Braking toward a target farther than the step but within 2 radii slows down.
    const int c = world.add(12.5f, 0.0f, 2.5f, braking);
    const float fast[3] = { 0.0f, 0.0f, 2.0f };
    crowd.setMemberVelocity(c, fast);
    // 0.8 ahead: more than the 0.2 of one step at speed 2, and less than 2 x 0.5 = 1.0, where
    // braking begins.
    ASSERT_TRUE(PlanTo(world, c, 12.5f, 3.3f));
    world.step(0.1f);
    EXPECT_EQ(1, crowd.member(c).braking);
    EXPECT_LT(crowd.member(c).desiredSpeed, 2.0f);
}

namespace
{
    // What is left of a run once its world is gone: six floats per member in slot order, position
    // and then velocity, and the job figures of the last update.
    struct CrowdRun
    {
        std::vector<float> state;
        dtCrowdJobStats stats;
    };

    // Members on the 32 x 32 grid walking to fixed pseudo-random targets.
    CrowdRun RunCrowd(int members, int frames, int workers)
    {
        CrowdWorld world("tile_32x32_walls", 32.0f);
        std::unique_ptr<JobScheduler> scheduler(workers > 0 ? new JobScheduler(workers, 16) : nullptr);
        // Zero workers means a null scheduler, with the second argument set to true for that case
        // alone.
        world.crowd->useScheduler(scheduler.get(), workers == 0);
        dtMemberParams params = CrowdParams();
        params.radius = 0.3f;
        uint32_t seed = 99;
        // The remainder runs from 0 to 3099, so the values lie between 0.45 and 31.44 and keep
        // members of radius 0.3 within the 32 x 32 grid. The seed is the same in every run, so
        // adding or moving a draw changes all positions and targets that follow.
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) % 3100) / 100.0f + 0.45f;
        };
        for (int i = 0; i < members; i++)
        {
            const float x = next(), z = next();
            // Settings depend on the index alone: all five avoidance types are mixed, and every
            // third member brakes, identically in each run.
            params.avoidanceType = uint8_t(i % 5);
            params.updateFlags = uint8_t(kMemberAvoidObstacles | kMemberTraverseLinks | (i % 3 == 0 ? kMemberAutoBrake : 0));
            world.add(x, 0.0f, z, params);
        }
        // The index doubles as the member's slot, which relies on a fresh world from which nobody
        // has been removed. Targets are drawn after all the positions.
        for (int i = 0; i < members; i++)
            PlanTo(world, i, next(), next());
        int obstacle = -1;
        world.crowd->addObstacle(&obstacle);
        const float at[3] = { 16.0f, 0.0f, 16.0f }, v[3] = { 0.5f, 0.0f, 0.0f };
        world.crowd->setObstaclePosition(obstacle, at);
        world.crowd->setObstacleVelocity(obstacle, v);
        world.crowd->setObstacleSize(obstacle, 1.0f, 2.0f);
        CrowdRun run;
        for (int f = 0; f < frames; f++)
            world.step(1.0f / 30.0f);
        run.stats = world.crowd->jobStats();
        for (int i = 0; i < members; i++)
        {
            const dtCrowdMember& m = world.crowd->member(i);
            run.state.insert(run.state.end(), m.position, m.position + 3);
            run.state.insert(run.state.end(), m.velocity, m.velocity + 3);
        }
        return run;
    }
}

// The table fits one range per 50 members, rounded down, but at most 4 x (workers + 1) and at
// least one. 1000 members with 2 workers would make 20 ranges and are held to 12. A single range
// begins no job group, and without workers there is just one range. What does not divide evenly
// goes to the last ranges: 1000 = 12 x 83 + 4, so the last four get 84.
TEST(CrowdJobs, RangesFollowTheWorkersAndTheMembers)
{
    struct Case
    {
        int members, workers, jobs, groups;
        std::vector<int> sizes;
    } cases[] = {
        { 49, 3, 1, 0, { 49 } },
        { 200, 3, 4, 5, { 50, 50, 50, 50 } },
        { 1000, 2, 12, 5, { 83, 83, 83, 83, 83, 83, 83, 83, 84, 84, 84, 84 } },
        { 103, 1, 2, 5, { 51, 52 } },
        { 200, 0, 1, 0, { 200 } },
    };
    for (const Case& c : cases)
    {
        const CrowdRun run = RunCrowd(c.members, 1, c.workers);
        EXPECT_EQ(c.jobs, run.stats.jobCount) << c.members << " members, " << c.workers << " workers";
        EXPECT_EQ(c.groups, run.stats.groupsBegun) << c.members;
        EXPECT_EQ(c.sizes, std::vector<int>(run.stats.rangeSizes, run.stats.rangeSizes + run.stats.jobCount)) << c.members;
    }
}

TEST(CrowdJobs, TheSameFramesGiveTheSameStateAtAnyWorkerCount)
{
    const CrowdRun alone = RunCrowd(200, 300, 0);
    for (int workers : { 1, 3, 7 })
    {
        const CrowdRun run = RunCrowd(200, 300, workers);
        // memcmp reads the same number of bytes from both runs, so the sizes have to match first.
        ASSERT_EQ(alone.state.size(), run.state.size());
        // Bytes are compared without tolerance: a difference in the last bit, or in the sign of a
        // zero, fails. The order in which jobs finish must therefore not reach the result.
        EXPECT_EQ(0, std::memcmp(alone.state.data(), run.state.data(), sizeof(float) * alone.state.size())) << workers << " workers";
    }
    const CrowdRun many = RunCrowd(1000, 20, 0);
    for (int workers : { 1, 7 })
    {
        const CrowdRun run = RunCrowd(1000, 20, workers);
        // One worker allows 4 x 2 = 8 ranges. Seven would allow 32, and 1000 members are enough
        // for 20, but the count stops at 16.
        EXPECT_EQ(workers == 1 ? 8 : 16, run.stats.jobCount);
        EXPECT_EQ(0, std::memcmp(many.state.data(), run.state.data(), sizeof(float) * many.state.size())) << workers << " workers";
    }
}
