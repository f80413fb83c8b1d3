#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Tests/Support/CrowdFixtures.h"

TEST(CrowdMembers, AddsFindTheMeshReuseSlotsAndGrow)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    EXPECT_EQ(4, crowd.capacity());
    EXPECT_EQ(4, crowd.obstacleCapacity());
    // Reach 5: (10, 7.5, 10).
    EXPECT_EQ(10.0f, crowd.queryExtents()[0]);
    EXPECT_EQ(7.5f, crowd.queryExtents()[1]);
    EXPECT_EQ(10.0f, crowd.queryExtents()[2]);

    // Beyond (2 x reach, 1.5 x reach, 2 x reach) of every polygon: no member, the slot stays free.
    int index = 7;
    const float far[3] = { 26.5f, 0.0f, 8.0f };
    EXPECT_FALSE(crowd.addMember(far, CrowdParams(), &index));
    EXPECT_EQ(-1, index);
    const float high[3] = { 8.0f, 7.6f, 8.0f };
    EXPECT_FALSE(crowd.addMember(high, CrowdParams(), &index));

    std::vector<int> members;
    for (int i = 0; i < 4; i++)
        members.push_back(world.add(1.5f + i, 0.3f, 2.5f));
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3 }), members);
    // A new slot: the default filter, the point on the mesh.
    const dtCrowdMember& first = crowd.member(0);
    EXPECT_EQ(1, first.active);
    EXPECT_EQ(0.0f, first.position[1]);
    EXPECT_EQ(-1.0f, first.remainingDistance);
    EXPECT_EQ(1, first.corridor.count());
    EXPECT_EQ(0xFFFFFFFFu, crowd.filter(0).includeMask);
    for (float c : crowd.filter(0).areaCost)
        EXPECT_EQ(1.0f, c);

    EXPECT_EQ(4, world.add(9.5f, 0.0f, 9.5f));
    EXPECT_EQ(8, crowd.capacity());
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(1.5f + i, crowd.member(i).position[0]) << i;
        EXPECT_EQ(1, crowd.member(i).corridor.count()) << i;
        EXPECT_EQ(world.polygonAt(1.5f + i, 2.5f), crowd.member(i).corridor.path()[0]) << i;
    }
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(0xFFFFFFFFu, crowd.filter(i).includeMask);

    // A removed slot is the next one taken.
    int removed = 2;
    crowd.removeMember(&removed);
    EXPECT_EQ(-1, removed);
    EXPECT_EQ(0, crowd.member(2).active);
    EXPECT_EQ(2, world.add(3.5f, 0.0f, 3.5f));
    EXPECT_EQ(5, world.add(4.5f, 0.0f, 4.5f));
}

TEST(CrowdMembers, TargetsAndRequests)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    const int a = world.add(2.5f, 0.0f, 2.5f);
    const float first[3] = { 10.5f, 0.0f, 10.5f }, second[3] = { 12.5f, 0.0f, 3.5f };
    EXPECT_TRUE(crowd.planTo(a, world.polygonAt(10.5f, 10.5f), first));
    EXPECT_TRUE(crowd.planTo(a, world.polygonAt(12.5f, 3.5f), second));
    ASSERT_EQ(1, crowd.requestCount());
    EXPECT_EQ(second[0], crowd.request(0).targetPoint[0]);
    EXPECT_EQ(world.polygonAt(12.5f, 3.5f), crowd.request(0).targetPolygon);
    EXPECT_EQ(kTargetRequestQueued, crowd.request(0).state);
    EXPECT_EQ(kMemberStateWalking, crowd.member(a).state);
    EXPECT_EQ(1, crowd.member(a).requestPending);

    // A nudge of a member with a request keeps the request, its target moved on the next update.
    const float nudged[3] = { 12.5f, 0.0f, 4.5f };
    EXPECT_TRUE(crowd.nudgeTarget(a, world.polygonAt(12.5f, 4.5f), nudged));
    EXPECT_EQ(1, crowd.requestCount());
    world.step(0.1f);
    EXPECT_EQ(0, crowd.requestCount());
    EXPECT_EQ(0, crowd.member(a).requestPending);
    EXPECT_EQ(nudged[2], crowd.member(a).corridor.target()[2]);
    EXPECT_EQ(world.polygonAt(12.5f, 4.5f), crowd.member(a).corridor.path()[crowd.member(a).corridor.count() - 1]);
    EXPECT_GT(crowd.member(a).cornerCount, 0);

    // clearTarget: standing where it is.
    crowd.clearTarget(a);
    EXPECT_EQ(kMemberStateNone, crowd.member(a).state);
    EXPECT_EQ(1, crowd.member(a).corridor.count());
    EXPECT_EQ(crowd.member(a).position[0], crowd.member(a).corridor.target()[0]);
    EXPECT_EQ(-1.0f, crowd.member(a).remainingDistance);

    // As many requests as slots at most.
    for (int i = 1; i < 4; i++)
        world.add(2.5f + i, 0.0f, 2.5f);
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(crowd.planTo(i, world.polygonAt(10.5f, 10.5f), first));
    EXPECT_EQ(4, crowd.requestCount());
}

TEST(CrowdMembers, SetMemberPath)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    const int a = world.add(2.5f, 0.0f, 2.5f);
    const dtPolyRef p22 = world.polygonAt(2.5f, 2.5f), p32 = world.polygonAt(3.5f, 2.5f), p42 = world.polygonAt(4.5f, 2.5f);
    const dtPolyRef p52 = world.polygonAt(5.5f, 2.5f);
    const float end[3] = { 5.5f, 0.0f, 2.5f };

    // Count 0: nothing to follow.
    crowd.setMemberPath(a, end, end, nullptr, 0, false);
    EXPECT_EQ(kMemberStateNone, crowd.member(a).state);
    EXPECT_EQ(-1.0f, crowd.member(a).remainingDistance);
    EXPECT_EQ(0, crowd.member(a).corridor.flags() & kCorridorValid);

    // A path through the member's polygon: from there on.
    const dtPolyRef through[] = { world.polygonAt(1.5f, 2.5f), p22, p32, p42, p52 };
    crowd.setMemberPath(a, end, end, through, 5, false);
    EXPECT_EQ(kMemberStateWalking, crowd.member(a).state);
    ASSERT_EQ(4, crowd.member(a).corridor.count());
    EXPECT_EQ(p22, crowd.member(a).corridor.path()[0]);
    EXPECT_EQ(1, crowd.member(a).cornerCount);
    EXPECT_EQ(kStraightPathEnd, crowd.member(a).cornerFlags[0]);
    EXPECT_FLOAT_EQ(3.0f, crowd.remainingDistance(a));

    // Without the member's polygon: the corridor starts at `start`, is moved back to the member,
    // and is taken when it then starts at the member's polygon.
    const float start[3] = { 3.5f, 0.0f, 2.5f };
    const dtPolyRef ahead[] = { p32, p42, p52 };
    crowd.setMemberPath(a, start, end, ahead, 3, false);
    EXPECT_EQ(kMemberStateWalking, crowd.member(a).state);
    ASSERT_EQ(4, crowd.member(a).corridor.count());
    EXPECT_EQ(p22, crowd.member(a).corridor.path()[0]);
    // Far from the member: the slide back cannot reach its polygon, so nothing is followed.
    const float farStart[3] = { 12.5f, 0.0f, 12.5f };
    const dtPolyRef farPath[] = { world.polygonAt(12.5f, 12.5f), world.polygonAt(13.5f, 12.5f) };
    crowd.setMemberPath(a, farStart, end, farPath, 2, false);
    EXPECT_EQ(kMemberStateNone, crowd.member(a).state);
    EXPECT_EQ(p22, crowd.member(a).corridor.path()[0]);
    EXPECT_EQ(1, crowd.member(a).corridor.count());

    // A polygon the include mask refuses.
    dtMemberParams params = CrowdParams();
    params.includeMask = 2;
    crowd.updateMemberParams(a, params);
    crowd.setMemberPath(a, end, end, through, 5, false);
    EXPECT_EQ(kMemberStateNone, crowd.member(a).state);
}

TEST(CrowdMembers, FilterChangesMarkTheCorridorAndTheSearch)
{
    // A search of 250 polygons takes three updates of 100 iterations.
    CrowdWorld world("tile_1x250", 25.0f);
    dtAgentCrowd& crowd = *world.crowd;
    dtMemberParams params = CrowdParams();
    params.radius = 0.04f;
    const int a = world.add(0.05f, 0.0f, 0.05f, params);
    const float goal[3] = { 0.05f, 0.0f, 24.95f };
    ASSERT_TRUE(crowd.planTo(a, world.polygonAt(0.05f, 24.95f), goal));
    world.step(0.1f);
    ASSERT_EQ(kTargetRequestSearching, crowd.request(0).state);
    // Still searching: one polygon, its target where the member stands, no desired velocity.
    EXPECT_EQ(1, crowd.member(a).corridor.count());
    EXPECT_EQ(crowd.member(a).position[2], crowd.member(a).corridor.target()[2]);
    EXPECT_EQ(0.0f, crowd.member(a).desiredVelocity[2]);
    // The cost changes mid-search: the result comes back stale.
    crowd.setAreaCost(a, 0, 1.5f);
    for (int i = 0; i < 4 && crowd.requestCount() > 0; i++)
        world.step(0.1f);
    ASSERT_EQ(0, crowd.requestCount());
    EXPECT_GT(crowd.member(a).corridor.count(), 200);
    EXPECT_EQ(0u, crowd.member(a).corridor.stamp());
    EXPECT_TRUE(crowd.member(a).corridor.isStale());

    // With a path and corners, a change of cost marks it stale; the same cost again does not.
    CrowdWorld open("tile_16x16", 16.0f);
    const int b = open.add(2.5f, 0.0f, 2.5f);
    const float there[3] = { 12.5f, 0.0f, 12.5f };
    ASSERT_TRUE(open.crowd->planTo(b, open.polygonAt(12.5f, 12.5f), there));
    for (int i = 0; i < 5 && open.crowd->requestCount() > 0; i++)
        open.step(0.1f);
    ASSERT_GT(open.crowd->member(b).cornerCount, 0);
    EXPECT_FALSE(open.crowd->member(b).corridor.isStale());
    open.crowd->setAreaCost(b, 3, 1.0f);
    EXPECT_FALSE(open.crowd->member(b).corridor.isStale());
    open.crowd->setAreaCostForAll(3, 4.0f);
    EXPECT_TRUE(open.crowd->member(b).corridor.isStale());
    EXPECT_EQ(4.0f, open.crowd->filter(3).areaCost[3]);
    const float costs[40] = { 2.0f, 3.0f };
    open.crowd->setFilterCosts(b, costs, 40);
    EXPECT_EQ(3.0f, open.crowd->filter(b).areaCost[1]);
    EXPECT_EQ(0.0f, open.crowd->filter(b).areaCost[31]);
}

TEST(CrowdMembers, ReanchorPlaceAndMove)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    const int a = world.add(2.5f, 0.0f, 2.5f);
    const float target[3] = { 2.5f, 0.0f, 12.5f };
    ASSERT_TRUE(crowd.planTo(a, world.polygonAt(2.5f, 12.5f), target));
    world.step(0.1f);
    ASSERT_EQ(1, crowd.member(a).cornerCount);
    // Re-anchored: a stale partial corridor toward the old corner, reached by a ray.
    EXPECT_TRUE(crowd.reanchorMember(a));
    EXPECT_TRUE(crowd.member(a).corridor.isStale());
    EXPECT_NE(0, crowd.member(a).corridor.flags() & kCorridorPartial);
    EXPECT_EQ(1, crowd.member(a).cornerCount);
    EXPECT_EQ(kStraightPathEnd, crowd.member(a).cornerFlags[0]);
    EXPECT_NEAR(12.5f, crowd.member(a).cornerPoints[2], 1e-4f);
    EXPECT_EQ(world.polygonAt(2.5f, 12.5f), crowd.member(a).cornerPolygons[0]);

    // moveMember slides along the surface; placeMember of a standing member re-roots it.
    const float moved[3] = { 4.5f, 0.0f, 3.5f };
    crowd.clearTarget(a);
    crowd.moveMember(a, moved);
    EXPECT_EQ(4.5f, crowd.member(a).position[0]);
    EXPECT_EQ(world.polygonAt(4.5f, 3.5f), crowd.member(a).corridor.path()[0]);
    const float placed[3] = { 6.5f, 0.0f, 6.5f };
    crowd.placeMember(a, placed);
    EXPECT_EQ(1, crowd.member(a).corridor.count());
    EXPECT_EQ(world.polygonAt(6.5f, 6.5f), crowd.member(a).corridor.path()[0]);
    EXPECT_EQ(6.5f, crowd.member(a).corridor.target()[0]);
    EXPECT_EQ(6.5f, crowd.member(a).position[0]);
}

TEST(CrowdObstacles, SlotsGrowAndAreReused)
{
    CrowdWorld world("tile_16x16", 16.0f);
    dtAgentCrowd& crowd = *world.crowd;
    std::vector<int> slots;
    for (int i = 0; i < 5; i++)
    {
        int index = -1;
        ASSERT_TRUE(crowd.addObstacle(&index));
        slots.push_back(index);
    }
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 4 }), slots);
    EXPECT_EQ(8, crowd.obstacleCapacity());
    EXPECT_EQ(5, crowd.obstacleCount());
    const float p[3] = { 1.0f, 2.0f, 3.0f };
    crowd.setObstaclePosition(1, p);
    crowd.setObstacleSize(1, 0.75f, 2.5f);
    int one = 1;
    crowd.removeObstacle(&one);
    EXPECT_EQ(-1, one);
    EXPECT_EQ(4, crowd.obstacleCount());
    int again = -1;
    ASSERT_TRUE(crowd.addObstacle(&again));
    EXPECT_EQ(1, again);
    EXPECT_EQ(0.0f, crowd.obstacle(1).radius);
    EXPECT_EQ(0.0f, crowd.obstacle(1).position[0]);
}
