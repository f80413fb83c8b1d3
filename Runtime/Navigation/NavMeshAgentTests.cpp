/*
 * Runs agents against the navigation fixture and compares three views of each one: the agent's
 * getters, its Transform and its member in the crowd. A test usually loads a mesh, makes agents,
 * gives them a destination and steps time with Frame(). Checks placed before the next Frame()
 * cover what a call does at once, and those after it cover what the simulation does. The order of
 * loading matters: an agent made before the mesh stays out of the crowd until LoadSettings()
 * brings one in.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NavigationTestFixture.h"

namespace
{
    // Serves three ways below: as the remaining distance outside the crowd, as the mark of a yaw
    // without a usable value, and as bad input.
    const float kAgentInf = std::numeric_limits<float>::infinity();
    // These are the names the log uses, which are not always the method names: CalculatePath
    // reports as CalculatePolygonPath and FindClosestEdge as DistanceToEdge.
    const char* const kOperations[] = { "SetDestination", "GetRemainingDistance", "CalculatePolygonPath", "SetPath", "ResetPath", "DistanceToEdge", "Raycast",
                                        "SamplePathPosition", "Move", "Stop", "Resume", "CompleteOffMeshLink", "SetLayerCost", "GetLayerCost" };

    std::string NeedsCrowdMessage(const char* operation)
    {
        return std::string("\"") + operation + "\" can only be called on an active agent that has been placed on a NavMesh.";
    }
}

TEST_F(NavigationTest, AgentSettingsAndTheirStoredForm)
{
    NavMeshAgent* agent = MakeAgent("walker", Vector3f(2.5f, 0, 2.5f));
    TypeTree tree;
    GenerateTypeTree(*agent, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The vectors are compared whole, so a renamed, added, dropped or reordered field fails the
    // test. The order matters because stored data is written and read in it.
    const std::vector<std::string> expected = { "m_GameObject", "m_Enabled", "m_Radius", "m_Speed", "m_Acceleration", "avoidancePriority", "m_AngularSpeed",
                                                "m_StoppingDistance", "m_AutoTraverseOffMeshLink", "m_AutoBraking", "m_AutoRepath", "m_Height", "m_BaseOffset",
                                                "m_WalkableMask", "m_ObstacleAvoidanceType" };
    EXPECT_EQ(expected, names);

    // Defaults, then bad values corrected by the consistency check.
    EXPECT_EQ(0.5f, agent->GetRadius());
    EXPECT_EQ(3.5f, agent->GetSpeed());
    EXPECT_EQ(120.0f, agent->GetAngularSpeed());
    EXPECT_EQ(4, agent->GetObstacleAvoidanceType());
    EXPECT_EQ(50, agent->GetAvoidancePriority());
    // 1 | 2 = 3: both transform updates are on, and the agent is neither stopped nor holding a
    // requested destination.
    EXPECT_EQ(NavMeshAgent::kUpdatePosition | NavMeshAgent::kUpdateRotation, agent->GetStateBits());
    // Zero is raised to a tiny positive value, so the radius never reaches 0 through the setter.
    agent->SetRadius(0.0f);
    EXPECT_EQ(1e-5f, agent->GetRadius());
    agent->SetAvoidancePriority(120);
    EXPECT_EQ(99, agent->GetAvoidancePriority());
    agent->SetSpeed(-1.0f);
    EXPECT_EQ(0.0f, agent->GetSpeed());
    agent->SetSpeed(1e16f);
    EXPECT_EQ(1e15f, agent->GetSpeed());
    // NaN compares false with everything, so it can slip through a plain range check; it has to
    // come out as 0.
    agent->SetAcceleration(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, agent->GetAcceleration());
    for (int type : { 7, -1 })
    {
        // Valid types run from 0 to 4: 7 comes down to 4 and -1 goes up to 0.
        agent->SetObstacleAvoidanceType(type);
        EXPECT_EQ(type < 0 ? 0 : 4, agent->GetObstacleAvoidanceType());
    }

    // Written and read back in that order.
    agent->SetRadius(0.75f);
    agent->SetHeight(1.5f);
    agent->SetAvoidancePriority(30);
    agent->SetWalkableMask(0x5u);
    agent->SetAutoBraking(false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*agent, bytes);
    NavMeshAgent* copy = Create<NavMeshAgent>();
    ReadObjectFromBuffer(*copy, bytes);
    EXPECT_EQ(0.75f, copy->GetRadius());
    EXPECT_EQ(1.5f, copy->GetHeight());
    EXPECT_EQ(30, copy->GetAvoidancePriority());
    EXPECT_EQ(0x5u, copy->GetWalkableMask());
    EXPECT_FALSE(copy->GetAutoBraking());
    // Still the clamped value from SetSpeed(1e16f) above, now carried through the buffer.
    EXPECT_EQ(1e15f, copy->GetSpeed());

    // Parameters with the world scale: radius x the larger of |sx|, |sz|, height x |sy|.
    agent->SetRadius(0.5f);
    agent->SetHeight(2.0f);
    agent->SetAvoidancePriority(50);
    agent->SetObstacleAvoidanceType(4);
    TransformOf(*agent).SetLocalScale(Vector3f(2.0f, 1.0f, 3.0f));
    const dtMemberParams params = agent->BuildParams();
    // 0.5 x max(2, 3) = 1.5. The z scale is the larger one here, so using x alone would give 1.0.
    EXPECT_EQ(1.5f, params.radius);
    EXPECT_EQ(2.0f, params.height);
    // The priority does not pass through unchanged: 50 on the agent is 49 on the member.
    EXPECT_EQ(49, params.separationPriority);
    // Compared exactly, with auto braking switched off above, so any further flag would fail.
    EXPECT_EQ(kMemberAvoidObstacles | kMemberTraverseLinks, params.updateFlags);
    EXPECT_EQ(0x5u, params.includeMask);
}

TEST_F(NavigationTest, AgentsEnterTheCrowdWhenAMeshArrives)
{
    LogEntryCapture log;
    NavMeshAgent* early = MakeAgent("early", Vector3f(2.5f, 0, 2.5f));
    EXPECT_FALSE(early->IsInCrowd());
    EXPECT_EQ(1, log.Count("Failed to create agent because there is no valid NavMesh", kLogModeWarning));

    // Every operation that needs the crowd says so and gives its failure value.
    NavMeshPath path;
    NavMeshHit hit;
    EXPECT_FALSE(early->SetDestination(Vector3f(3, 0, 3)));
    EXPECT_EQ(kAgentInf, early->GetRemainingDistance());
    EXPECT_FALSE(early->CalculatePath(Vector3f(3, 0, 3), path));
    EXPECT_FALSE(early->SetPath(path));
    early->ResetPath();
    EXPECT_FALSE(early->FindClosestEdge(hit));
    EXPECT_FALSE(early->Raycast(Vector3f(3, 0, 3), hit));
    EXPECT_FALSE(early->SamplePathPosition(-1, 1.0f, hit));
    early->Move(Vector3f(1, 0, 0));
    early->Stop(false);
    early->Resume();
    early->CompleteOffMeshLink();
    early->SetLayerCost(0, 2.0f);
    // The cost of 2 set just above was refused, so the failure value 0 comes back.
    EXPECT_EQ(0.0f, early->GetLayerCost(0));
    // The count must be exactly 1, so each operation may be called only once above. A second call
    // to any of them would break this loop.
    for (const char* operation : kOperations)
        EXPECT_EQ(1, log.Count(NeedsCrowdMessage(operation))) << operation;
    // These getters have no entry in kOperations; outside the crowd they answer with plain
    // defaults.
    EXPECT_FALSE(early->HasPath());
    EXPECT_EQ(kPathInvalid, early->GetPathStatus());
    EXPECT_EQ(0.0f, early->GetVelocity().x);

    // The mesh arrives: the listed agent enters at its foot point.
    LoadSettings(MakeNavMesh("set_16x16"));
    // Nothing was called on the agent in between: loading the mesh is what brought it in.
    EXPECT_TRUE(early->IsInCrowd());
    // No destination was accepted so far, so it starts out as the agent's own position.
    EXPECT_EQ(2.5f, early->GetDestination().x);
    const dtCrowdMember& member = Crowd()->member(early->GetCrowdHandle());
    EXPECT_EQ(2.5f, member.position[0]);
    // Its filter took the table's costs.
    EXPECT_EQ(2.0f, Crowd()->filter(early->GetCrowdHandle()).areaCost[2]);

    NavMeshAgent* far = MakeAgent("far", Vector3f(40.0f, 0, 2.5f));
    EXPECT_FALSE(far->IsInCrowd());
    EXPECT_EQ(1, log.Count("Failed to create agent because it is not close enough to the NavMesh", kLogModeWarning));
}

TEST_F(NavigationTest, AgentsWalkToTheirDestinationsAndStop)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    NavMeshAgent* agent = MakeAgent("walker", Vector3f(2.5f, 0, 2.5f));
    agent->SetStoppingDistance(0.5f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(2.5f, 0, 12.5f)));
    // No Frame() has run since the request, so the path is still being waited for.
    EXPECT_TRUE(agent->PathPending());
    // Off the mesh: refused, the request before runs on.
    EXPECT_FALSE(agent->SetDestination(Vector3f(40.0f, 0, 12.5f)));
    int frames = 0;
    // The limit is 10 s of simulated time. Covering 9.5 units at the default speed of 3.5 takes
    // about 2.7 s, plus time to speed up.
    for (; frames < 100 && (agent->GetStateBits() & NavMeshAgent::kWithinStoppingDistance) == 0; frames++)
    {
        Frame(0.1f);
        // The bit only while the remaining distance is strictly below the stopping distance.
        if (agent->HasPath() && agent->GetRemainingDistance() >= 0.5f)
        {
            EXPECT_EQ(0, agent->GetStateBits() & NavMeshAgent::kWithinStoppingDistance) << frames;
        }
    }
    // Shows that the state bit ended the loop and not the frame limit.
    EXPECT_LT(frames, 100);
    EXPECT_LT(agent->GetRemainingDistance(), 0.5f);
    // Coming within the stopping distance halts the agent but keeps its path.
    EXPECT_TRUE(agent->HasPath());
    // Stopped there: it slows to a stand within the stopping distance.
    for (int i = 0; i < 30; i++)
        Frame(0.1f);
    // The agent may stand up to 0.5 short of the target; the other 0.1 is slack.
    EXPECT_NEAR(12.5f, TransformOf(*agent).GetPosition().z, 0.6f);
    EXPECT_LT(std::fabs(agent->GetVelocity().z), 0.05f);
    // Still the x of the accepted request and not the 40 of the refused one.
    EXPECT_EQ(2.5f, agent->GetDestination().x);
    EXPECT_EQ(kPathComplete, agent->GetPathStatus());

    // A new point in the same polygon on a fresh corridor moves the target without a search.
    const dtPolyRef target = agent->GetTargetPolygon();
    ASSERT_TRUE(agent->SetDestination(Vector3f(2.6f, 0, 12.6f)));
    EXPECT_EQ(target, agent->GetTargetPolygon());
    // Read before another Frame(), while the request is still queued. This agent is the only one,
    // so its request is at index 0.
    EXPECT_EQ(kTargetRequestAdjustOnly, Crowd()->request(0).state);

    // Stop(true) freezes the transform; Resume makes it follow even with updates off before.
    ASSERT_TRUE(agent->SetDestination(Vector3f(12.5f, 0, 12.5f)));
    for (int i = 0; i < 5; i++)
        Frame(0.1f);
    agent->Stop(true);
    EXPECT_EQ(0.0f, Crowd()->member(agent->GetCrowdHandle()).velocity[0]);
    EXPECT_FALSE(agent->GetUpdatePosition());
    const Vector3f frozen = TransformOf(*agent).GetPosition();
    for (int i = 0; i < 5; i++)
        Frame(0.1f);
    // Exact equality is right here: a transform that is not written cannot drift at all.
    EXPECT_EQ(frozen.x, TransformOf(*agent).GetPosition().x);
    agent->Resume();
    EXPECT_TRUE(agent->GetUpdatePosition());
    // SetDestination on a stopped agent resumes it.
    agent->Stop(false);
    ASSERT_TRUE(agent->SetDestination(Vector3f(12.5f, 0, 12.5f)));
    EXPECT_EQ(0, agent->GetStateBits() & NavMeshAgent::kStopped);
    for (int i = 0; i < 10; i++)
        Frame(0.1f);
    // Compared with the frozen position to show that both the member and the transform are moving
    // again.
    EXPECT_GT(TransformOf(*agent).GetPosition().x, frozen.x);

    // SamplePathPosition with max distance 0: the member position, hit 0.
    NavMeshHit hit;
    EXPECT_FALSE(agent->SamplePathPosition(-1, 0.0f, hit));
    EXPECT_EQ(Crowd()->member(agent->GetCrowdHandle()).position[0], hit.position.x);
    EXPECT_EQ(0, hit.hit);
    EXPECT_EQ(0.0f, hit.distance);

    // ResetPath drops the request.
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(0, agent->GetStateBits() & NavMeshAgent::kHasRequestedDestination);
}

TEST_F(NavigationTest, AgentsTurnAtTheirAngularSpeedAndTheirOwnWriteIsNotNews)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    NavMeshAgent* agent = MakeAgent("turner", Vector3f(8.5f, 0, 8.5f));
    agent->SetAngularSpeed(90.0f);
    // Heading +z (yaw 0); the target lies along +x (yaw pi / 2).
    ASSERT_TRUE(agent->SetDestination(Vector3f(14.5f, 0, 8.5f)));
    // Matches the starting heading +z, so the first frame's turn is measured too.
    float previous = 0.0f;
    bool turned = false;
    for (int i = 0; i < 20; i++)
    {
        Frame(0.1f);
        const Quaternionf q = TransformOf(*agent).GetRotation();
        // A turn about y alone has no x or z part in its quaternion; the y and w parts are sin and
        // cos of half the yaw.
        EXPECT_NEAR(0.0f, q.x, 1e-6f);
        EXPECT_NEAR(0.0f, q.z, 1e-6f);
        const float yaw = agent->GetYaw();
        // The sine and cosine of infinity are NaN, so such a frame is skipped and previous keeps
        // the last finite yaw.
        if (yaw != kAgentInf)
        {
            EXPECT_NEAR(std::sin(yaw * 0.5f), q.y, 1e-5f);
            EXPECT_NEAR(std::cos(yaw * 0.5f), q.w, 1e-5f);
            // 90 degrees a second: at most pi / 20 per frame of 0.1 s.
            EXPECT_LE(yaw - previous, 3.1415927f / 20.0f + 1e-5f) << i;
            // Without this flag the loop would also pass if the yaw never changed or was infinite
            // in every frame.
            turned = turned || yaw > previous;
            previous = yaw;
        }
    }
    EXPECT_TRUE(turned);
    // The quarter turn needs at least 10 frames at pi / 20 each, so the 20 frames leave time to
    // finish it.
    EXPECT_NEAR(3.1415927f / 2.0f, previous, 0.05f);

    // A script's move re-anchors the member; the agent's own writes do not.
    const int handle = agent->GetCrowdHandle();
    agent->ResetPath();
    const Vector3f at = TransformOf(*agent).GetPosition();
    Frame(0.1f);
    const float* member = Crowd()->member(handle).position;
    // The tolerance allows for the member coasting a little during the frame after its path was
    // dropped.
    EXPECT_NEAR(at.x, member[0], 0.5f);
    TransformOf(*agent).SetPosition(Vector3f(at.x - 1.0f, 0, at.z + 1.0f));
    // No Frame() lies between the move and this check, so the member has to follow the transform's
    // change at once.
    EXPECT_FLOAT_EQ(at.x - 1.0f, Crowd()->member(handle).position[0]);
    EXPECT_FLOAT_EQ(at.z + 1.0f, Crowd()->member(handle).position[2]);
}

// A value from a script that is not finite changes nothing: neither the agent nor a neighbour
// walking past it 0.7 m away ends up anywhere but on finite ground.
TEST_F(NavigationTest, NonFiniteVelocitiesMovesAndPositionsFromScriptsAreIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        // A plain function pointer, which the lambdas below convert to only as long as they
        // capture nothing.
        void (*apply)(NavMeshAgent&, float);
    };
    // The bad value goes into x for the velocity, z for the move and y for the position, so a
    // check of one component alone would not pass all three.
    const Case cases[] = {
        { "velocity", [](NavMeshAgent& a, float v) { a.SetVelocity(Vector3f(v, 0.0f, 1.0f)); } },
        { "Move", [](NavMeshAgent& a, float v) { a.Move(Vector3f(0.0f, 0.0f, v)); } },
        { "nextPosition", [](NavMeshAgent& a, float v) { a.SetNextPosition(Vector3f(2.5f, v, 2.5f)); } },
    };
    LoadSettings(MakeNavMesh("set_16x16"));
    for (const Case& c : cases)
    {
        for (float bad : { nan, kAgentInf, -kAgentInf })
        {
            SCOPED_TRACE(testing::Message() << c.what << " " << bad);
            NavMeshAgent* agent = MakeAgent("still", Vector3f(2.5f, 0, 2.5f));
            // Its line at x = 3.2 runs 0.7 from the still agent. Two default radii add up to 1.0,
            // so the two are close enough to affect each other, and a bad value could spread.
            NavMeshAgent* neighbour = MakeAgent("walker", Vector3f(3.2f, 0, 1.0f));
            ASSERT_TRUE(agent->IsInCrowd());
            ASSERT_TRUE(neighbour->SetDestination(Vector3f(3.2f, 0, 6.0f)));
            Frame(0.1f);
            // A reference, so later reads show the member's current state, while before holds
            // copies of the old numbers.
            const dtCrowdMember& member = Crowd()->member(agent->GetCrowdHandle());
            const float before[3] = { member.position[0], member.position[1], member.position[2] };
            const Vector3f velocityBefore = agent->GetVelocity();
            c.apply(*agent, bad);
            // Checked before any Frame(), so an ignored value must leave exactly the same numbers.
            EXPECT_EQ(before[0], member.position[0]);
            EXPECT_EQ(before[1], member.position[1]);
            EXPECT_EQ(before[2], member.position[2]);
            EXPECT_EQ(velocityBefore.x, agent->GetVelocity().x);
            for (int i = 0; i < 20; i++)
            {
                // Repeated before each frame, as a script's update would do, so the value meets
                // the simulation in every step.
                c.apply(*agent, bad);
                Frame(0.1f);
            }
            for (NavMeshAgent* a : { agent, neighbour })
            {
                const Vector3f p = TransformOf(*a).GetPosition();
                const float* m = Crowd()->member(a->GetCrowdHandle()).position;
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << a->GetName();
                EXPECT_TRUE(std::isfinite(m[0]) && std::isfinite(m[1]) && std::isfinite(m[2])) << a->GetName();
                EXPECT_TRUE(std::isfinite(a->GetVelocity().x) && std::isfinite(a->GetVelocity().z)) << a->GetName();
            }
            // From z = 1 it has to pass z = 2, so the finite checks above cannot be met by a
            // neighbour that merely stood still.
            EXPECT_GT(TransformOf(*neighbour).GetPosition().z, 2.0f) << "the neighbour walked on";
            // Both are removed so that the next of the nine runs starts with only its own pair in
            // the same places.
            DestroyObjectImmediate(agent->GetGameObject());
            DestroyObjectImmediate(neighbour->GetGameObject());
        }
    }
}
