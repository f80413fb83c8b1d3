/*
 * Tests the navigation assets and the objects around them: mesh queries, the layer table, the
 * settings that pass a mesh on, the manager's lists and frames, and the stored form of each class.
 * The fixture supplies the layer table, the clock and helpers that build meshes, agents and
 * settings. Query tests call the asset directly, while crowd tests first load settings, since that
 * is what gives the manager a mesh and a crowd. The last test reads stored objects and compares
 * them with the facts recorded beside them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include <iterator>
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include <nlohmann/json.hpp>
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/NavigationTestFixture.h"

namespace
{
    const float kInf = std::numeric_limits<float>::infinity();

    // A failed query leaves its hit in this state. The infinite position and distance cannot be
    // mistaken for a real result at the origin.
    void ExpectResetHit(const NavMeshHit& hit)
    {
        EXPECT_EQ(kInf, hit.position.x);
        EXPECT_EQ(kInf, hit.position.y);
        EXPECT_EQ(kInf, hit.position.z);
        EXPECT_EQ(0.0f, hit.normal.x);
        EXPECT_EQ(kInf, hit.distance);
        EXPECT_EQ(0, hit.mask);
        EXPECT_EQ(0, hit.hit);
    }

    // Returns the first direct child with exactly this name, or null. Callers here dereference the
    // result at once, so a missing name ends the test run.
    const TypeTree* Child(const TypeTree& tree, const std::string& name)
    {
        for (const TypeTree& child : tree.m_Children)
            if (child.m_Name.c_str() == name)
                return &child;
        return nullptr;
    }

    // Steps through the child container from its start, so i must be below the child count; the
    // caller checks that first.
    const TypeTree& Nth(const TypeTree& tree, int i)
    {
        return *std::next(tree.m_Children.begin(), i);
    }

    // Alignment bits depend on the layout of a field and not on its edit rights, so they are
    // masked out before flags are compared.
    int MetaOf(const TypeTree& node)
    {
        return node.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag);
    }
}

TEST_F(NavigationTest, AnAssetWithoutMeshAnswersEveryQueryWithFailure)
{
    LogEntryCapture log;
    NavMesh* empty = MakeNavMesh("");
    EXPECT_EQ(0u, log.Size());
    EXPECT_EQ(nullptr, empty->GetTileMesh());
    EXPECT_EQ(nullptr, empty->GetPathQuery());
    NavMeshHit hit;
    // A value no query sets, so the check below proves that the failed call reset the hit.
    hit.hit = 7;
    const dtQueryFilter filter;
    EXPECT_FALSE(empty->SamplePosition(hit, Vector3f(1, 0, 1), filter, 5.0f));
    ExpectResetHit(hit);
    EXPECT_FALSE(empty->Raycast(hit, Vector3f(1, 0, 1), Vector3f(3, 0, 3), filter));
    ExpectResetHit(hit);
    EXPECT_FALSE(empty->DistanceToEdge(hit, Vector3f(1, 0, 1), filter));
    ExpectResetHit(hit);
    NavMeshPath path;
    // Unlike a hit, a path is left alone on failure: the 9 must still be there after the call
    // returns 0.
    path.polygonCount = 9;
    EXPECT_EQ(0, empty->CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(3, 0, 3), filter));
    EXPECT_EQ(9, path.polygonCount);
    dynamic_array<Vector3f> vertices;
    dynamic_array<int> indices, areas;
    // Triangulate has to empty its output even when it has no mesh to read; this vertex would
    // otherwise survive.
    vertices.push_back(Vector3f(1, 1, 1));
    empty->Triangulate(vertices, indices, areas);
    EXPECT_EQ(0u, vertices.size());

    // Bad magic, version 2, a duplicate cell: one error each, nothing built. No tiles: silent.
    for (const char* set : { "set_bad_magic", "set_bad_version", "set_duplicate_cell" })
    {
        LogEntryCapture bad;
        NavMesh* navMesh = MakeNavMesh(set);
        // Together the two counts demand the expected message once and no other entry beside it.
        EXPECT_EQ(1, bad.Count("Creating NavMesh failed")) << set;
        EXPECT_EQ(1u, bad.Size()) << set;
        EXPECT_EQ(nullptr, navMesh->GetTileMesh()) << set;
        EXPECT_EQ(nullptr, navMesh->GetPathQuery()) << set;
    }
    LogEntryCapture none;
    NavMesh* noTiles = MakeNavMesh("set_empty");
    EXPECT_EQ(0u, none.Size());
    EXPECT_EQ(nullptr, noTiles->GetTileMesh());

    // A built asset: extents of tile 0's walkable radius and height.
    NavMesh* built = MakeNavMesh("set_2x2");
    ASSERT_NE(nullptr, built->GetTileMesh());
    EXPECT_EQ(0.5f, built->GetQueryExtents().x);
    EXPECT_EQ(2.0f, built->GetQueryExtents().y);
    EXPECT_EQ(0.5f, built->GetQueryExtents().z);
}

TEST_F(NavigationTest, AssetQueries)
{
    NavMesh* navMesh = MakeNavMesh("set_16x16");
    ASSERT_NE(nullptr, navMesh->GetPathQuery());
    const dtQueryFilter filter;
    NavMeshHit hit;

    // SamplePosition: exactly the distance away is found, the next float is not.
    const float d = 0.75f;
    // The point lies straight above the floor at y = 0, so its distance is d exactly and no
    // rounding blurs the limit.
    EXPECT_TRUE(navMesh->SamplePosition(hit, Vector3f(8.5f, d, 8.5f), filter, d));
    EXPECT_EQ(d, hit.distance);
    EXPECT_EQ(0.0f, hit.position.y);
    EXPECT_EQ(1, hit.mask);
    EXPECT_EQ(1, hit.hit);
    EXPECT_FALSE(navMesh->SamplePosition(hit, Vector3f(8.5f, std::nextafter(d, 1.0f), 8.5f), filter, d));
    // Inside the cube, beyond the sphere.
    EXPECT_FALSE(navMesh->SamplePosition(hit, Vector3f(-0.6f, 0.6f, 8.5f), filter, 0.75f));
    // The nearest floor point is (0, 0, 8.5). Each axis is off by 0.6, within 0.75, but the
    // distance is the root of 0.72, about 0.849. The hit from the earlier success is reset as
    // well.
    ExpectResetHit(hit);

    // A path across the grid, and its corners.
    NavMeshPath path;
    EXPECT_GT(navMesh->CalculatePolygonPath(path, Vector3f(2.5f, 0, 2.5f), Vector3f(12.5f, 0, 8.5f), filter), 0);
    EXPECT_EQ(kPathComplete, path.status);
    // The path remembers the mesh revision it was computed on, which lets a later change of the
    // mesh be noticed.
    EXPECT_EQ(navMesh->GetTileMesh()->revision, path.meshStamp);
    Vector3f corners[8];
    const int cornerCount = navMesh->CalculatePathCorners(corners, 8, path);
    // A path that was found has at least its two ends as corners: the first is the start and the
    // last is the target.
    ASSERT_GE(cornerCount, 2);
    EXPECT_EQ(2.5f, corners[0].x);
    EXPECT_EQ(12.5f, corners[cornerCount - 1].x);
    EXPECT_EQ(8.5f, corners[cornerCount - 1].z);
    // With no room in the output the count is 0 and the array is not needed.
    EXPECT_EQ(0, navMesh->CalculatePathCorners(corners, 0, path));
    // The target outside every extents box: nothing written.
    NavMeshPath untouched;
    // The rim is at x = 16 and the query extents reach 0.5, so x = 30 finds no polygon. Both ends
    // must be found before the path is written.
    EXPECT_EQ(0, navMesh->CalculatePolygonPath(untouched, Vector3f(2.5f, 0, 2.5f), Vector3f(30.0f, 0, 8.5f), filter));
    EXPECT_EQ(kPathInvalid, untouched.status);
    EXPECT_EQ(0, untouched.polygonCount);
    EXPECT_EQ(0u, untouched.meshStamp);

    // Raycast: a wall-free floor reaches the target; a ray off the mesh hits the rim.
    EXPECT_FALSE(navMesh->Raycast(hit, Vector3f(2.5f, 0, 2.5f), Vector3f(10.5f, 0, 2.5f), filter));
    // False means that nothing blocked the ray, yet the hit is still filled with the target and
    // the length travelled, 10.5 - 2.5 = 8.
    EXPECT_EQ(10.5f, hit.position.x);
    EXPECT_FLOAT_EQ(8.0f, hit.distance);
    // True means blocked. The ray leaves the floor at the rim x = 16, and the normal points back
    // against it, along negative x.
    EXPECT_TRUE(navMesh->Raycast(hit, Vector3f(12.0f, 0, 2.5f), Vector3f(20.0f, 0, 2.5f), filter));
    EXPECT_NEAR(16.0f, hit.position.x, 1e-4f);
    EXPECT_EQ(0.0f, hit.position.y);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-5f);

    // DistanceToEdge: the nearest rim.
    EXPECT_TRUE(navMesh->DistanceToEdge(hit, Vector3f(1.5f, 0, 8.0f), filter));
    // From x = 1.5 the rim at x = 0 is 1.5 away, while the other three sides are at least 8 away.
    EXPECT_NEAR(1.5f, hit.distance, 1e-5f);
    EXPECT_NEAR(0.0f, hit.position.x, 1e-5f);

    // Triangulate: 256 quads of 4 vertices each.
    dynamic_array<Vector3f> vertices;
    dynamic_array<int> indices, areas;
    navMesh->Triangulate(vertices, indices, areas);
    EXPECT_EQ(1024u, vertices.size());
    // A polygon of n vertices splits into n - 2 triangles, so the total is vertices minus twice
    // the polygons: 1024 - 512 = 512 triangles, or 1536 indices. Areas are given per triangle, not
    // per polygon.
    EXPECT_EQ(3u * (1024 - 2 * 256), indices.size());
    EXPECT_EQ(1024u - 2 * 256, areas.size());
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(2, indices[2]);
}

TEST_F(NavigationTest, APathToATargetItCannotReachIsPartial)
{
    NavMesh* navMesh = MakeNavMesh("set_strip_link");
    ASSERT_NE(nullptr, navMesh->GetPathQuery());
    NavMeshPath path;
    // Back over the one-way connection: the search ends on the polygon nearest the target.
    const int count = navMesh->CalculatePolygonPath(path, Vector3f(10.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f), dtQueryFilter());
    // The count must be positive before it is used as an index into the polygons below.
    ASSERT_GT(count, 0);
    EXPECT_EQ(kPathPartial, path.status);
    EXPECT_EQ(2u, navMesh->GetTileMesh()->refPolygon(path.polygons[count - 1]));
    // A partial path moves its target to the nearest point of its last polygon: x goes from 0.5 to
    // that polygon's edge at 2, while z already lies within it and stays.
    EXPECT_NEAR(2.0f, path.targetPosition.x, 1e-5f);
    EXPECT_EQ(0.5f, path.targetPosition.z);
    // The way there uses the connection.
    EXPECT_GT(navMesh->CalculatePolygonPath(path, Vector3f(0.5f, 0, 0.5f), Vector3f(10.5f, 0, 0.5f), dtQueryFilter()), 0);
    EXPECT_EQ(kPathComplete, path.status);
    // Triangulate skips the connection's two-vertex polygon: 14 quads.
    dynamic_array<Vector3f> vertices;
    dynamic_array<int> indices, areas;
    navMesh->Triangulate(vertices, indices, areas);
    // 14 quads give 14 x 4 = 56 vertices and 14 x 2 = 28 triangles.
    EXPECT_EQ(56u, vertices.size());
    EXPECT_EQ(28u, areas.size());
}

TEST_F(NavigationTest, PathsArePricedByTheLayerCosts)
{
    NavMesh* navMesh = MakeNavMesh("set_jump_strip");
    ASSERT_NE(nullptr, navMesh->GetPathQuery());
    // Whatever the filter says of "Jump", the table's 2.0 makes row 1 the cheaper way.
    dtQueryFilter cheapJump;
    // Set far below the table's 2.0 on purpose. If the filter's own price were used, the direct
    // row would win and the count would be 5.
    cheapJump.areaCost[2] = 0.1f;
    NavMeshPath path;
    const int count = navMesh->CalculatePolygonPath(path, Vector3f(0.5f, 0, 0.5f), Vector3f(4.5f, 0, 0.5f), cheapJump);
    ASSERT_GT(count, 0);
    // The direct way has five polygons. The detour keeps the first and last of them and crosses
    // five of row 1 in between, which makes 7.
    EXPECT_EQ(7, count);
    const dtNavMesh& mesh = *navMesh->GetTileMesh();
    // Polygons 1 to 3 are the Jump stretch of the direct row, and none of them may be on the path.
    for (int i = 0; i < count; i++)
        EXPECT_FALSE(mesh.refPolygon(path.polygons[i]) >= 1 && mesh.refPolygon(path.polygons[i]) <= 3) << i;
    // With the table's Jump at 1.0 the straight row wins.
    m_Layers->SetLayerCost(2, 1.0f);
    EXPECT_EQ(5, navMesh->CalculatePolygonPath(path, Vector3f(0.5f, 0, 0.5f), Vector3f(4.5f, 0, 0.5f), dtQueryFilter()));
}

// Covers the table's defaults, its bounds checks, the lookup by name and the stored form.
TEST_F(NavigationTest, LayersTable)
{
    LogEntryCapture log;
    const NavMeshLayers& layers = *m_Layers;
    EXPECT_STREQ("Default", layers.GetLayer(0).name.c_str());
    EXPECT_EQ(1.0f, layers.GetLayerCost(0));
    EXPECT_EQ(2, layers.GetLayer(0).editType);
    EXPECT_STREQ("Not Walkable", layers.GetLayer(1).name.c_str());
    EXPECT_EQ(0, layers.GetLayer(1).editType);
    EXPECT_STREQ("Jump", layers.GetLayer(2).name.c_str());
    EXPECT_EQ(2.0f, layers.GetLayerCost(2));
    for (int i = 3; i < 32; i++)
    {
        EXPECT_EQ(1.0f, layers.GetLayerCost(i));
        EXPECT_EQ(3, layers.GetLayer(i).editType);
    }
    EXPECT_EQ(0u, log.Size());
    for (int bad : { 32, -1 })
    {
        // A bad index reads as cost 0 and does not touch the table.
        EXPECT_EQ(0.0f, m_Layers->GetLayerCost(bad));
        m_Layers->SetLayerCost(bad, 5.0f);
    }
    // Two bad indices, each used for one read and one write, log four messages.
    EXPECT_EQ(4, log.Count("Index out of bounds"));
    EXPECT_EQ(2, layers.GetNavMeshLayerFromName("Jump"));
    // The lookup is case-sensitive, and a name that is not found gives -1.
    EXPECT_EQ(-1, layers.GetNavMeshLayerFromName("jump"));
    EXPECT_EQ(-1, layers.GetNavMeshLayerFromName("Swim"));
    m_Layers->SetLayerName(7, "Mud");
    m_Layers->SetLayerName(5, "Mud");
    // Names may repeat. The lowest index wins, even though layer 7 got the name first.
    EXPECT_EQ(5, layers.GetNavMeshLayerFromName("Mud"));

    // The stored names by position, meta flags from the edit bits.
    TypeTree tree;
    GenerateTypeTree(*m_Layers, tree);
    // Nth does not check its index, so the child count is asserted before the children are picked
    // out.
    ASSERT_EQ(32u, tree.m_Children.size());
    EXPECT_STREQ("Built-in Layer 0", Nth(tree, 0).m_Name.c_str());
    EXPECT_STREQ("Built-in Layer 2", Nth(tree, 2).m_Name.c_str());
    // User layers count from 0 again after the three built-in ones, so index 3 is user layer 0 and
    // index 31 is user layer 28.
    EXPECT_STREQ("User Layer 0", Nth(tree, 3).m_Name.c_str());
    EXPECT_STREQ("User Layer 28", Nth(tree, 31).m_Name.c_str());
    EXPECT_STREQ("NavMeshLayerData", Nth(tree, 0).m_Type.c_str());
    const TypeTree& defaultLayer = Nth(tree, 0);
    // The flags follow editType bit by bit. Layer 0 has 2, which gives its name 0x10 and its cost
    // 0. Layer 1 has 0, so its cost gets 0x10 too. Layer 4 has 3, so its name gets 0.
    EXPECT_EQ(0x10, MetaOf(*Child(defaultLayer, "name")));
    EXPECT_EQ(0, MetaOf(*Child(defaultLayer, "cost")));
    EXPECT_EQ(0x11, MetaOf(*Child(defaultLayer, "editType")));
    EXPECT_EQ(0x10, MetaOf(*Child(Nth(tree, 1), "cost")));
    EXPECT_EQ(0, MetaOf(*Child(Nth(tree, 4), "name")));

    // Written and read back.
    m_Layers->SetLayerCost(9, 4.5f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*m_Layers, bytes);
    NavMeshLayers* copy = Create<NavMeshLayers>();
    ReadObjectFromBuffer(*copy, bytes);
    // The cost 4.5 and the name Mud are not defaults, so they can only have come through the
    // buffer.
    EXPECT_EQ(4.5f, copy->GetLayerCost(9));
    EXPECT_STREQ("Mud", copy->GetLayer(7).name.c_str());
    EXPECT_EQ(0, copy->GetLayer(1).editType);
}

TEST_F(NavigationTest, SettingsHandTheMeshToTheManager)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    ASSERT_NE(nullptr, manager);
    // No mesh named: no crowd.
    LoadSettings(nullptr);
    EXPECT_EQ(nullptr, manager->GetCrowd());
    EXPECT_EQ(nullptr, manager->GetCrowdQuery());

    NavMesh* first = MakeNavMesh("set_16x16");
    LoadSettings(first);
    ASSERT_NE(nullptr, manager->GetCrowd());
    EXPECT_EQ(first->GetTileMesh(), manager->GetCrowdMesh());
    EXPECT_EQ(4, Crowd()->capacity());
    // Reach 10 x the walkable radius 0.5.
    EXPECT_EQ(10.0f, Crowd()->queryExtents()[0]);
    // The row number is the avoidance quality, and the columns are ring divisions, rings and
    // refinement depth. The first and last rows are the same.
    const uint8_t presets[5][3] = { { 7, 3, 3 }, { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(presets[i][0], Crowd()->avoidanceQuality(i).ringDivisions) << i;
        EXPECT_EQ(presets[i][1], Crowd()->avoidanceQuality(i).rings) << i;
        EXPECT_EQ(presets[i][2], Crowd()->avoidanceQuality(i).refinementDepth) << i;
        EXPECT_EQ(0.7f, Crowd()->avoidanceQuality(i).velocityBias) << i;
    }

    // An agent in the first level's crowd; the second level's settings release it first.
    NavMeshAgent* agent = MakeAgent("walker", Vector3f(2.5f, 0, 2.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    NavMesh* second = MakeNavMesh("set_16x16_wall");
    // Clears the settings slot before the second settings object is loaded, which stands for the
    // change of level.
    SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
    LoadSettings(second);
    EXPECT_EQ(second->GetTileMesh(), manager->GetCrowdMesh());
    // Nothing was called on the agent, so the change of mesh itself has to put it into the new
    // crowd.
    EXPECT_TRUE(agent->IsInCrowd());

    // Destroying the asset the crowd runs on releases the crowd and takes the agents out.
    second->Cleanup();
    EXPECT_EQ(nullptr, manager->GetCrowd());
    // The agent must be told that its crowd is gone, or it would go on using a handle into a
    // released one.
    EXPECT_FALSE(agent->IsInCrowd());

    // A mesh whose slot 0 is empty releases the crowd.
    LoadSettings(first);
    ASSERT_NE(nullptr, manager->GetCrowd());
    NavMesh* slotless = MakeNavMesh("set_slot0_empty");
    // The mesh itself exists, so the empty slot 0 is the reason the crowd goes below.
    ASSERT_NE(nullptr, slotless->GetTileMesh());
    manager->SetMesh(slotless->GetTileMesh(), nullptr);
    EXPECT_EQ(nullptr, manager->GetCrowd());
}

TEST_F(NavigationTest, ManagerListsAndFrames)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    LoadSettings(MakeNavMesh("set_16x16"));
    NavMeshAgent* a = MakeAgent("a", Vector3f(2.5f, 0, 2.5f));
    NavMeshAgent* b = MakeAgent("b", Vector3f(4.5f, 0, 2.5f));
    NavMeshAgent* c = MakeAgent("c", Vector3f(6.5f, 0, 2.5f));
    EXPECT_EQ(3, manager->GetAgentCount());
    EXPECT_EQ(0, a->GetManagerIndex());
    EXPECT_EQ(2, c->GetManagerIndex());
    // Removal fills the gap with the last agent: c moves from 2 to 0 and b stays at 1. A manager
    // index is therefore good only until the next removal, and the moved agent's own copy must be
    // updated with it.
    a->SetEnabled(false);
    EXPECT_EQ(-1, a->GetManagerIndex());
    EXPECT_FALSE(a->IsInCrowd());
    EXPECT_EQ(0, c->GetManagerIndex());
    EXPECT_EQ(c, manager->GetAgent(0));
    EXPECT_EQ(1, b->GetManagerIndex());

    // A frame of no time moves nothing.
    ASSERT_TRUE(b->SetDestination(Vector3f(4.5f, 0, 12.5f)));
    const Vector3f before = TransformOf(*b).GetPosition();
    // The time is set to the clock's present value, so the step has length zero.
    m_Time->SetTime(m_Clock);
    manager->Update();
    EXPECT_EQ(before.z, TransformOf(*b).GetPosition().z);
    // The path request is still waiting as well, since a frame without time does not work it off.
    EXPECT_EQ(1, Crowd()->requestCount());
    // Thirty frames of 0.1 make three seconds, enough for the agent to walk from z = 2.5 past 4.
    for (int i = 0; i < 30; i++)
        Frame(0.1f);
    EXPECT_GT(TransformOf(*b).GetPosition().z, 4.0f);

    // A layer cost reaches every member's filter.
    m_Layers->SetLayerCost(4, 3.0f);
    EXPECT_EQ(3.0f, Crowd()->filter(b->GetCrowdHandle()).areaCost[4]);
    // The agent reports the same price as its crowd filter, although only the table was changed.
    EXPECT_EQ(3.0f, b->GetLayerCost(4));
}

namespace
{
    // Makes an object of the class, fills it from the stored bytes and then runs the consistency
    // check, which may correct values that are out of range. It builds no mesh; the caller does
    // that where it needs one.
    Object* LoadStored(const SerializedFixtureObject& stored, int classID)
    {
        Object* object = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ReadObjectFromBuffer(*object, stored.bytes);
        object->CheckConsistency();
        return object;
    }
}

TEST_F(NavigationTest, StoredObjectsReadAndWriteBackByteForByte)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_navigation", objects, error)) << error;
    ASSERT_EQ(6u, objects.size());
    // Runs parallel to the stored objects and must keep their order. The size check above keeps
    // the index within this list.
    const int classes[] = { kClassID_NavMeshAgent, kClassID_NavMeshAgent, kClassID_NavMeshAgent, kClassID_NavMeshLayers, kClassID_NavMesh, kClassID_NavMeshSettings };
    for (size_t i = 0; i < objects.size(); i++)
    {
        const SerializedFixtureObject& stored = objects[i];
        const nlohmann::json facts = nlohmann::json::parse(stored.entry)["navigation"];
        Object* object = LoadStored(stored, classes[i]);
        // The object is written after its consistency check, so a corrected value would not match
        // the stored bytes. Entries without the flag are not compared.
        if (facts.value("round_trip", false))
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*object, written);
            // The sizes must agree before the comparison, which reads that many bytes from both
            // buffers.
            ASSERT_EQ(stored.bytes.size(), written.size()) << stored.note;
            EXPECT_EQ(0, memcmp(stored.bytes.data(), written.data(), written.size())) << stored.note;
        }
        if (classes[i] == kClassID_NavMeshAgent)
        {
            const NavMeshAgent& agent = *static_cast<NavMeshAgent*>(object);
            // Whole numbers and the flag become floats so that one loop can compare them all. The
            // recorded facts are read as floats too, so a large mask is rounded alike on both
            // sides.
            const std::pair<const char*, float> loaded[] = { { "radius", agent.GetRadius() },
                                                             { "priority", float(agent.GetAvoidancePriority()) },
                                                             { "speed", agent.GetSpeed() },
                                                             { "height", agent.GetHeight() },
                                                             { "acceleration", agent.GetAcceleration() },
                                                             { "avoidance", float(agent.GetObstacleAvoidanceType()) },
                                                             { "mask", float(agent.GetWalkableMask()) },
                                                             { "braking", agent.GetAutoBraking() ? 1.0f : 0.0f } };
            for (const auto& field : loaded)
            {
                // An entry records only some of the fields; those it leaves out are not checked.
                if (facts.contains(field.first))
                {
                    EXPECT_EQ(facts[field.first].get<float>(), field.second) << stored.note << " " << field.first;
                }
            }
        }
        else if (classes[i] == kClassID_NavMeshLayers)
        {
            const NavMeshLayers& layers = *static_cast<NavMeshLayers*>(object);
            EXPECT_STREQ("Jump", layers.GetLayer(2).name.c_str());
            EXPECT_EQ(2.0f, layers.GetLayer(2).cost);
        }
        else if (classes[i] == kClassID_NavMesh)
        {
            NavMesh& navMesh = *static_cast<NavMesh*>(object);
            EXPECT_STREQ("Baked", navMesh.GetName());
            // Stops the test before the first heightmap is read if there is none.
            ASSERT_EQ(1u, navMesh.GetHeightmaps().size());
            EXPECT_EQ(2.0f, navMesh.GetHeightmaps()[0].position.y);
            // Reading restores only the stored data, so the mesh has to be built by hand before
            // its tiles can be counted.
            navMesh.Create();
            ASSERT_NE(nullptr, navMesh.GetTileMesh());
            EXPECT_EQ(facts["tiles"].get<int>(), navMesh.GetTileMesh()->tileCount);
        }
    }
}
