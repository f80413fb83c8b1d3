// Test helper: a crowd on one generated navigation tile (Tests/Fixtures/navgen.py).
#pragma once

#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Tests/Support/NavMeshFixtures.h"

// Radius 0.5, height 2, acceleration 8, speed 2, priority 49, avoidance and link traversal on,
// no braking, preset 4, every polygon.
inline dtMemberParams CrowdParams()
{
    dtMemberParams p;
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 2.0f;
    p.separationPriority = 49;
    p.updateFlags = kMemberAvoidObstacles | kMemberTraverseLinks;
    p.avoidanceType = 4;
    p.includeMask = 0xFFFFFFFFu;
    return p;
}

struct CrowdDeleter
{
    void operator()(dtAgentCrowd* crowd) const { dtDestroyAgentCrowd(crowd); }
};

struct CrowdWorld
{
    // The crowd goes before the mesh it reads.
    NavMeshPtr mesh;
    std::unique_ptr<dtAgentCrowd, CrowdDeleter> crowd;

    // The tile in slot 0 of a mesh whose cells are cellSize wide; the crowd as the manager
    // makes it: (4, 100), reach 10 x the walkable radius of 0.5.
    CrowdWorld(const std::string& tile, float cellSize)
        : mesh(MakeNavMesh(1, 64, 1024, cellSize)), crowd(dtCreateAgentCrowd())
    {
        EXPECT_EQ(kNavSuccess, InsertFixtureTile(*mesh, tile));
        EXPECT_TRUE(crowd->initialize(4, 100));
        EXPECT_TRUE(crowd->attachMesh(mesh.get(), 5.0f));
    }

    int add(float x, float y, float z, const dtMemberParams& params = CrowdParams())
    {
        const float p[3] = { x, y, z };
        int index = -1;
        EXPECT_TRUE(crowd->addMember(p, params, &index)) << x << ", " << z;
        return index;
    }

    dtPolyRef polygonAt(float x, float z) const
    {
        const float p[3] = { x, 0.0f, z }, extents[3] = { 0.01f, 1.0f, 0.01f };
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->query()->findNearestPoly(p, extents, dtQueryFilter(), &ref, nearest);
        return ref;
    }

    void step(float dt, int count = 1)
    {
        for (int i = 0; i < count; i++)
            crowd->update(dt, nullptr);
    }
};
