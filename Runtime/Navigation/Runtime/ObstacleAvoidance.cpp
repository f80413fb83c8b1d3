/*
 * Plans a velocity for one crowd member by pricing sampled candidates and keeping the cheapest.
 * The caller fills a sampler with discs and walls; planVelocity then derives the circles'
 * directions and side normals and the walls' touching flags, spreads a ring pattern round a biased
 * centre and has score price the candidates within the speed limit. Each refinement level
 * recentres on the winner and halves the spread. score reads what planVelocity stored, so that
 * call must come first, and circles and walls stay until clear.
 */
#include "Runtime/Navigation/Runtime/ObstacleAvoidance.h"

#include <cfloat>
#include <cmath>
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"

dtAvoidanceQuality dtDefaultAvoidanceQuality()
{
    dtAvoidanceQuality q;
    q.velocityBias = 0.7f;
    q.desiredWeight = 0.2f;
    q.currentWeight = 0.1f;
    q.sideWeight = 0.8f;
    q.impactWeight = 1.0f;
    q.unusedFloat = 0.0f;
    q.horizonTime = 2.0f;
    q.unusedByte = 0;
    // 7 divisions on 3 rings plus the centre make 22 candidates, so 3 levels score at most 66 in
    // one plan.
    q.ringDivisions = 7;
    q.rings = 3;
    q.refinementDepth = 3;
    return q;
}

void dtVelocitySampler::clear()
{
    m_CircleCount = 0;
    m_WallCount = 0;
}

void dtVelocitySampler::addDisc(const float* position, float radius, float weight, const float* velocity, const float* desiredVelocity)
{
    // Circles past the eighth are dropped silently, so the order of adding decides which ones
    // count.
    if (m_CircleCount >= kMaxCircles)
        return;
    Circle& c = m_Circles[m_CircleCount++];
    navCopy(c.position, position);
    navCopy(c.velocity, velocity);
    navCopy(c.desiredVelocity, desiredVelocity);
    c.radius = radius;
    c.weight = weight;
    navSet(c.direction, 0.0f, 0.0f, 0.0f);
    navSet(c.sideNormal, 0.0f, 0.0f, 0.0f);
}

void dtVelocitySampler::addWall(const float* p, const float* q)
{
    if (m_WallCount >= kMaxWalls)
        return;
    Wall& w = m_Walls[m_WallCount++];
    navCopy(w.p, p);
    navCopy(w.q, q);
    w.touching = 0;
}

int dtVelocityPattern(const dtAvoidanceQuality& quality, const float* desiredVelocity, float* outPattern)
{
    int n = quality.ringDivisions, r = quality.rings;
    // The clamps keep the pattern within 1 + 32 * 4 = 129 pairs, the size callers reserve through
    // kMaxPattern.
    n = n < 1 ? 1 : (n > 32 ? 32 : n);
    r = r < 1 ? 1 : (r > 4 ? 4 : r);
    const float base = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    const float step = 6.2831855f / float(n);
    int count = 0;
    outPattern[count * 2] = 0.0f;
    outPattern[count * 2 + 1] = 0.0f;
    count++;
    for (int j = 0; j < r; j++)
    {
        // Rings run from the outside in: three of them get factors 1, 2/3 and 1/3. Odd rings are
        // turned by half a step, so their points fall between the directions of the ring before.
        const float factor = float(r - j) / float(r);
        float a = base + ((j & 1) != 0 ? step * 0.5f : 0.0f);
        for (int i = 0; i < n; i++)
        {
            outPattern[count * 2] = std::cos(a) * factor;
            outPattern[count * 2 + 1] = std::sin(a) * factor;
            count++;
            a += step;
        }
    }
    return count;
}

float dtVelocitySampler::score(const float* v, const float* position, float radius, const float* velocity, const float* desiredVelocity) const
{
    float tmin = m_Quality.horizonTime;
    float side = 0.0f;
    for (int i = 0; i < m_CircleCount; i++)
    {
        const Circle& c = m_Circles[i];
        // The candidate is measured against a blend of both current velocities: weight 0.5 takes
        // their average, weight 1 the circle's own velocity.
        const float vabX = v[0] - (velocity[0] + c.weight * (c.velocity[0] - velocity[0]));
        const float vabZ = v[2] - (velocity[2] + c.weight * (c.velocity[2] - velocity[2]));
        // The side cost needs motion towards the side normal; passing on the other side makes the
        // second term negative and costs nothing.
        float s = std::min(0.5f + 0.5f * (c.direction[0] * vabX + c.direction[2] * vabZ), 2.0f * (c.sideNormal[0] * vabX + c.sideNormal[2] * vabZ));
        side += s >= 0.0f ? std::min(1.0f, s) : 0.0f;
        const float a = vabX * vabX + vabZ * vabZ;
        if (a < 1e-4f)
            continue;
        const float wX = c.position[0] - position[0], wZ = c.position[2] - position[2];
        const float rs = c.radius + radius;
        const float b = vabX * wX + vabZ * wZ;
        const float cc = wX * wX + wZ * wZ - rs * rs;
        // Discriminant of |vab * t - w| = rs, whose roots are the times the discs start and stop
        // touching. cc is negative when they overlap already.
        const float disc = b * b - a * cc;
        if (disc < 0.0f)
            continue;
        const float root = std::sqrt(disc);
        float t0 = (b - root) / a;
        const float t1 = (b + root) / a;
        // In an overlap the entry lies in the past. Halving and flipping it makes t0 = -1 an
        // impact at 0.5, while moving inwards from the rim stays close to 0 and so costs most.
        if (t0 < 0.0f && t1 > 0.0f)
            t0 = -t0 * 0.5f;
        if (t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }
    if (m_CircleCount > 0)
        side /= float(m_CircleCount);

    float wt = m_Quality.horizonTime;
    for (int i = 0; i < m_WallCount; i++)
    {
        const Wall& w = m_Walls[i];
        const float eX = w.q[0] - w.p[0], eZ = w.q[2] - w.p[2];
        if (w.touching != 0)
        {
            // Moving into a wall already touched is an impact now; moving away is no impact.
            if (eZ * v[0] - eX * v[2] <= 0.0f)
            {
                wt = 0.0f;
                break;
            }
            continue;
        }
        const float den = eX * v[2] - eZ * v[0];
        if (std::fabs(den) < 1e-6f)
            continue;
        const float wX = position[0] - w.p[0], wZ = position[2] - w.p[2];
        const float t = (eZ * wX - eX * wZ) / den;
        if (t < 0.0f)
            continue;
        // u is the crossing's place along the wall, 0 at p and 1 at q. The member's radius plays
        // no part here.
        const float u = (wX * v[2] - wZ * v[0]) / den;
        if (u < 0.0f || u > 1.0f)
            continue;
        wt = std::min(wt, t);
    }
    // Wall times count double, so a wall matters only within the first half of the horizon: with a
    // horizon of 2, t = 0.4 gives 0.8, but t = 1 changes nothing.
    tmin = std::min(tmin, 2.0f * wt);

    const float dX = v[0] - desiredVelocity[0], dZ = v[2] - desiredVelocity[2];
    const float cX = v[0] - velocity[0], cZ = v[2] - velocity[2];
    return m_Quality.desiredWeight * std::sqrt(dX * dX + dZ * dZ) * m_InverseMaxSpeed + m_Quality.currentWeight * std::sqrt(cX * cX + cZ * cZ) * m_InverseMaxSpeed +
           m_Quality.sideWeight * side + m_Quality.impactWeight / (0.1f + tmin * m_InverseHorizon);
}

int dtVelocitySampler::planVelocity(const float* position, float radius, float maxSpeed, const float* velocity, const float* desiredVelocity,
                                    const dtAvoidanceQuality& quality, float* outPlanned)
{
    if (m_CircleCount == 0 && m_WallCount == 0)
    {
        // The desired velocity passes through whole, with its y and without a clamp to maxSpeed.
        navCopy(outPlanned, desiredVelocity);
        return 0;
    }
    navSet(outPlanned, 0.0f, 0.0f, 0.0f);
    if (maxSpeed < 1e-5f)
        return 0;

    m_Quality = quality;
    m_InverseHorizon = 1.0f / quality.horizonTime;
    m_InverseMaxSpeed = 1.0f / maxSpeed;
    for (int i = 0; i < m_CircleCount; i++)
    {
        Circle& c = m_Circles[i];
        float d[3];
        navSub(d, c.position, position);
        // Coincident centres give no direction; forcing x to 1 keeps the division below from
        // dividing by 0.
        if (navDot(d, d) < 1e-5f)
            d[0] = 1.0f;
        const float length = std::sqrt(navDot(d, d));
        navSet(c.direction, d[0] / length, d[1] / length, d[2] / length);
        const float a = (c.desiredVelocity[0] - desiredVelocity[0]) * c.direction[2] - (c.desiredVelocity[2] - desiredVelocity[2]) * c.direction[0];
        // Two members meeting head-on both get a near 0 and take this branch. Their directions are
        // opposite, so their normals are too, and they swerve to opposite sides instead of into
        // each other.
        if (a < 0.01f)
            navSet(c.sideNormal, -c.direction[2], 0.0f, c.direction[0]);
        else
            navSet(c.sideNormal, c.direction[2], 0.0f, -c.direction[0]);
    }
    for (int i = 0; i < m_WallCount; i++)
    {
        Wall& w = m_Walls[i];
        float t;
        w.touching = navDistanceToSegmentSqr2D(position, w.p, w.q, &t) < 1e-4f ? 1 : 0;
    }

    float pattern[kMaxPattern * 2];
    const int patternCount = dtVelocityPattern(quality, desiredVelocity, pattern);
    float centreX = quality.velocityBias * desiredVelocity[0], centreZ = quality.velocityBias * desiredVelocity[2];
    float scale = maxSpeed * (1.0f - quality.velocityBias);
    // The slack keeps rounding from rejecting a candidate at exactly full speed, such as 0.7 + 0.3
    // of it straight ahead.
    const float limit = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int scored = 0;
    for (int level = 0; level < quality.refinementDepth; level++)
    {
        // If no candidate fits the limit, the best stays (0, 0) and the next level searches round
        // standing still.
        float bestX = 0.0f, bestZ = 0.0f, lowest = FLT_MAX;
        for (int e = 0; e < patternCount; e++)
        {
            const float v[3] = { centreX + scale * pattern[e * 2], 0.0f, centreZ + scale * pattern[e * 2 + 1] };
            if (v[0] * v[0] + v[2] * v[2] > limit)
                continue;
            const float penalty = score(v, position, radius, velocity, desiredVelocity);
            scored++;
            if (penalty < lowest)
            {
                lowest = penalty;
                bestX = v[0];
                bestZ = v[2];
            }
        }
        centreX = bestX;
        centreZ = bestZ;
        scale *= 0.5f;
    }
    navSet(outPlanned, centreX, 0.0f, centreZ);
    return scored;
}
