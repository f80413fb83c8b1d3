/*
 * Checks the ring pattern, the planner's early exits and capacities, the speed limit on
 * candidates, and single penalties worked out by hand. The planning tests place a distant circle
 * just to get past the exit for an empty sampler. The score tests run planVelocity first and
 * ignore its result, because it prepares the directions, touching flags and scale factors that
 * score reads.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Navigation/Runtime/ObstacleAvoidance.h"

namespace
{
    // Varies the pattern and depth alone, so the default weights, the bias of 0.7 and the horizon
    // of 2 hold in the expected numbers.
    dtAvoidanceQuality Quality(int divisions, int rings, int depth)
    {
        dtAvoidanceQuality q = dtDefaultAvoidanceQuality();
        q.ringDivisions = uint8_t(divisions);
        q.rings = uint8_t(rings);
        q.refinementDepth = uint8_t(depth);
        return q;
    }
}

TEST(AvoidanceQuality, DefaultsAndThePatternsLimits)
{
    const dtAvoidanceQuality q = dtDefaultAvoidanceQuality();
    // Seven floats and four bytes fill 32 bytes without padding.
    EXPECT_EQ(32u, sizeof(dtAvoidanceQuality));
    const float floats[] = { q.velocityBias, q.desiredWeight, q.currentWeight, q.sideWeight, q.impactWeight, q.unusedFloat, q.horizonTime };
    const float expected[] = { 0.7f, 0.2f, 0.1f, 0.8f, 1.0f, 0.0f, 2.0f };
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(expected[i], floats[i]) << i;
    EXPECT_EQ(0, q.unusedByte);
    EXPECT_EQ(7, q.ringDivisions);
    EXPECT_EQ(3, q.rings);
    EXPECT_EQ(3, q.refinementDepth);

    struct Case
    {
        // Entries are 1 + divisions * rings after clamping to 1..32 and 1..4: 5 x 9 becomes 1 + 5
        // * 4 = 21, and 40 x 9 reaches 129, which fills the pattern buffer exactly.
        int divisions, rings, entries;
    } cases[] = { { 0, 1, 2 }, { 40, 1, 33 }, { 5, 0, 6 }, { 5, 9, 21 }, { 7, 3, 22 }, { 40, 9, 129 } };
    const float desired[3] = { 0.0f, 0.0f, 1.0f };
    float pattern[dtVelocitySampler::kMaxPattern * 2];
    for (const Case& c : cases)
        EXPECT_EQ(c.entries, dtVelocityPattern(Quality(c.divisions, c.rings, 1), desired, pattern)) << c.divisions << " x " << c.rings;

    // Ring 0 starts on the desired direction at full radius, ring 1 half a step further at half.
    const int n = dtVelocityPattern(Quality(4, 2, 1), desired, pattern);
    ASSERT_EQ(9, n);
    EXPECT_EQ(0.0f, pattern[0]);
    EXPECT_EQ(0.0f, pattern[1]);
    EXPECT_NEAR(0.0f, pattern[2], 1e-6f);
    EXPECT_NEAR(1.0f, pattern[3], 1e-6f);
    // Entry 5 opens ring 1, after the centre and four points of ring 0. The desired direction is
    // at 90 degrees and half a step adds 45, so the point is 0.5 * cos(135), or -sqrt(0.125).
    EXPECT_NEAR(-std::sqrt(0.125f), pattern[10], 1e-6f);
    EXPECT_NEAR(std::sqrt(0.125f), pattern[11], 1e-6f);
}

TEST(VelocitySampler, AloneOrStandingStill)
{
    dtVelocitySampler sampler;
    const float position[3] = { 1.0f, 2.0f, 3.0f }, velocity[3] = { 0.5f, 0.0f, 0.0f };
    const float desired[3] = { 0.3f, -0.25f, 0.4f };
    float planned[3];
    EXPECT_EQ(0, sampler.planVelocity(position, 0.5f, 1.0f, velocity, desired, dtDefaultAvoidanceQuality(), planned));
    EXPECT_EQ(desired[0], planned[0]);
    // The y of -0.25 survives, since this exit copies the vector instead of planning one.
    EXPECT_EQ(desired[1], planned[1]);
    EXPECT_EQ(desired[2], planned[2]);

    const float other[3] = { 2.0f, 2.0f, 3.0f };
    sampler.addDisc(other, 0.5f, 0.5f, velocity, velocity);
    // The disc gets past the empty exit, so it is the top speed of 0 that stops the plan, and y is
    // cleared as well.
    EXPECT_EQ(0, sampler.planVelocity(position, 0.5f, 0.0f, velocity, desired, dtDefaultAvoidanceQuality(), planned));
    EXPECT_EQ(0.0f, planned[0]);
    EXPECT_EQ(0.0f, planned[1]);
    EXPECT_EQ(0.0f, planned[2]);

    // Eight circles and eight walls at most.
    for (int i = 0; i < 10; i++)
    {
        sampler.addDisc(other, 0.5f, 0.5f, velocity, velocity);
        sampler.addWall(position, other);
    }
    // One disc was held before the loop, so seven of the ten new ones fit; of the walls, eight of
    // ten do.
    EXPECT_EQ(8, sampler.circleCount());
    EXPECT_EQ(8, sampler.wallCount());
    sampler.clear();
    EXPECT_EQ(0, sampler.circleCount());
    EXPECT_EQ(0, sampler.wallCount());
}

TEST(VelocitySampler, CandidatesStayWithinTheSpeed)
{
    const float position[3] = { 0.0f, 0.0f, 0.0f }, velocity[3] = { 0.0f, 0.0f, 0.0f };
    // A circle far off: it changes no score much, but the sampler runs.
    const float far[3] = { 50.0f, 0.0f, 50.0f };
    float planned[3];
    {
        dtVelocitySampler sampler;
        sampler.addDisc(far, 0.5f, 0.5f, velocity, velocity);
        const float desired[3] = { 2.0f, 0.0f, 0.0f };
        // Centre 0.7 x desired plus 0.6 x the ring points: all 11 fit inside 2.001.
        EXPECT_EQ(11, sampler.planVelocity(position, 0.5f, 2.0f, velocity, desired, Quality(5, 2, 1), planned));
    }
    {
        dtVelocitySampler sampler;
        sampler.addDisc(far, 0.5f, 0.5f, velocity, velocity);
        const float desired[3] = { 3.0f, 0.0f, 0.0f };
        const int scored = sampler.planVelocity(position, 0.5f, 2.0f, velocity, desired, Quality(5, 2, 1), planned);
        EXPECT_GT(scored, 0);
        // The centre at 2.1 is itself too fast. With a spread of 0.6 just three points come under
        // 2.001: those at 144 and 216 degrees on the outer ring and the one at 180 on the inner.
        EXPECT_LT(scored, 11);
        EXPECT_LE(std::sqrt(planned[0] * planned[0] + planned[2] * planned[2]), 2.001f);
        EXPECT_EQ(0.0f, planned[1]);
    }
    {
        // Nothing fits: the centre goes to (0, 0) and no candidate is counted.
        dtVelocitySampler sampler;
        sampler.addDisc(far, 0.5f, 0.5f, velocity, velocity);
        const float desired[3] = { 10.0f, 0.0f, 0.0f };
        // The centre lies at 7 and the spread is 0.3, so even the slowest candidate moves at 6.7
        // against a limit of 1.001.
        EXPECT_EQ(0, sampler.planVelocity(position, 0.5f, 1.0f, velocity, desired, Quality(5, 2, 1), planned));
        EXPECT_EQ(0.0f, planned[0]);
        EXPECT_EQ(0.0f, planned[2]);
    }
    {
        // Depth 0 plans the biased centre.
        dtVelocitySampler sampler;
        sampler.addDisc(far, 0.5f, 0.5f, velocity, velocity);
        const float desired[3] = { 1.0f, 0.0f, 0.0f };
        EXPECT_EQ(0, sampler.planVelocity(position, 0.5f, 1.0f, velocity, desired, Quality(5, 2, 0), planned));
        // No level runs, so the centre of 0.7 * 1 comes back without being scored or checked
        // against the limit.
        EXPECT_EQ(0.7f, planned[0]);
    }
}

TEST(VelocitySampler, ScoresOfWallsAndOverlaps)
{
    const float position[3] = { 0.0f, 0.0f, 0.0f }, velocity[3] = { 0.0f, 0.0f, 0.0f };
    const float desired[3] = { 1.0f, 0.0f, 0.0f };
    float planned[3];
    // The part shared by the wall cases: each candidate is sqrt(2) from the desired velocity and 1
    // from the current one, at weights 0.2 and 0.1 and a top speed of 1. Without circles there is
    // no side cost.
    const float base = 0.2f * std::sqrt(2.0f) + 0.1f;
    {
        // Standing on a wall along x: moving into it (+z) is an impact now, moving away none.
        dtVelocitySampler sampler;
        const float p[3] = { -1.0f, 0.0f, 0.0f }, q[3] = { 1.0f, 0.0f, 0.0f };
        sampler.addWall(p, q);
        sampler.planVelocity(position, 0.5f, 1.0f, velocity, desired, dtDefaultAvoidanceQuality(), planned);
        const float into[3] = { 0.0f, 0.0f, 1.0f }, away[3] = { 0.0f, 0.0f, -1.0f };
        // An impact now leaves tmin at 0, so the last term is 1 / 0.1 = 10. Moving away keeps tmin
        // at the horizon, which gives 1 / 1.1.
        EXPECT_NEAR(base + 1.0f / 0.1f, sampler.score(into, position, 0.5f, velocity, desired), 1e-4f);
        EXPECT_NEAR(base + 1.0f / 1.1f, sampler.score(away, position, 0.5f, velocity, desired), 1e-4f);
        // A wall ahead at distance 1, reached at t = 1 by a speed of 1: tmin = 2 x 1.
        dtVelocitySampler ahead;
        const float a[3] = { -1.0f, 0.0f, 1.0f }, b[3] = { 1.0f, 0.0f, 1.0f };
        ahead.addWall(a, b);
        ahead.planVelocity(position, 0.5f, 1.0f, velocity, desired, dtDefaultAvoidanceQuality(), planned);
        // The doubled time equals the horizon of 2, so this wall costs no more than having none in
        // the way.
        EXPECT_NEAR(base + 1.0f / (0.1f + 2.0f * 1.0f * 0.5f), ahead.score(into, position, 0.5f, velocity, desired), 1e-4f);
    }
    {
        // A circle overlapping the member: t0 = -1, t1 = 3, so tmin = 0.5; no side cost.
        dtVelocitySampler sampler;
        const float other[3] = { 1.0f, 0.0f, 0.0f };
        sampler.addDisc(other, 1.0f, 0.5f, velocity, velocity);
        sampler.planVelocity(position, 1.0f, 1.0f, velocity, desired, dtDefaultAvoidanceQuality(), planned);
        const float v[3] = { 1.0f, 0.0f, 0.0f };
        // The candidate equals the desired velocity, leaving 0.1 for the change from standing
        // still. It has no part along the side normal, and the impact term is 1 / 0.35.
        EXPECT_NEAR(0.1f + 1.0f / (0.1f + 0.5f * 0.5f), sampler.score(v, position, 1.0f, velocity, desired), 1e-4f);
        // The side normal turns to the member's left of the direction.
        EXPECT_EQ(1.0f, sampler.circle(0).direction[0]);
        // The difference in desired velocities runs along the direction, so the cross product is 0
        // and the first branch picks +z.
        EXPECT_EQ(1.0f, sampler.circle(0).sideNormal[2]);
    }
}
