// Velocity planning for one crowd member at a time: candidate velocities in rings round the
// desired one, scored against nearby circles (members, obstacles) and walls over a short horizon.
#pragma once

#include <cstdint>

struct dtAvoidanceQuality
{
    float velocityBias;
    float desiredWeight;
    float currentWeight;
    float sideWeight;
    float impactWeight;
    float unusedFloat;
    float horizonTime;
    uint8_t unusedByte;
    uint8_t ringDivisions;
    uint8_t rings;
    uint8_t refinementDepth;
};

// The values every preset starts with.
dtAvoidanceQuality dtDefaultAvoidanceQuality();

class dtVelocitySampler
{
public:
    enum { kMaxCircles = 8, kMaxWalls = 8, kMaxPattern = 1 + 32 * 4 };

    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;
        float desiredVelocity[3];
        float direction[3];
        float sideNormal[3];
    };

    struct Wall
    {
        float p[3];
        float q[3];
        uint8_t touching;
    };

    dtVelocitySampler() { clear(); }
    void clear();
    void addDisc(const float* position, float radius, float weight, const float* velocity, const float* desiredVelocity);
    void addWall(const float* p, const float* q);
    // The number of candidates scored.
    int planVelocity(const float* position, float radius, float maxSpeed, const float* velocity, const float* desiredVelocity, const dtAvoidanceQuality& quality,
                     float* outPlanned);

    int circleCount() const { return m_CircleCount; }
    int wallCount() const { return m_WallCount; }
    const Circle& circle(int i) const { return m_Circles[i]; }

    // The penalty of one candidate (x and z), with the circles and walls prepared.
    float score(const float* candidate, const float* position, float radius, const float* velocity, const float* desiredVelocity) const;

private:
    dtAvoidanceQuality m_Quality;
    float m_InverseHorizon;
    float m_InverseMaxSpeed;
    Circle m_Circles[kMaxCircles];
    Wall m_Walls[kMaxWalls];
    int m_CircleCount;
    int m_WallCount;
};

// The ring pattern of a quality: (x, z) pairs round the desired direction; answers the count.
int dtVelocityPattern(const dtAvoidanceQuality& quality, const float* desiredVelocity, float* outPattern);
