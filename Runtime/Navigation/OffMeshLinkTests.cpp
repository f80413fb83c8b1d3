/*
 * Checks the link component through its public methods and then looks at what the mesh and the
 * crowd hold. The fixture class supplies links between new transforms, components bound to a baked
 * connection, and readers for the mesh's own records. The tests cover the stored form, the dynamic
 * connection and its rebuild distance, and the baked connection while its tile is carved and
 * healed. Settings must be loaded before a link can reach a mesh, and Frame runs the updates that
 * rebuild tiles and moved links.
 */
#include <gtest/gtest.h>
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/NavigationTestFixture.h"

namespace
{
    class LinkTest : public NavigationTest
    {
    protected:
        // A link between two new transforms at the points.
        OffMeshLink* MakeLink(const Vector3f& start, const Vector3f& end)
        {
            GameObject* gameObject = MakeGameObject("link");
            OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*gameObject, kClassID_OffMeshLink, nullptr));
            Transform* from = MakeTransform("start");
            Transform* to = MakeTransform("end");
            from->SetPosition(start);
            to->SetPosition(end);
            // Setting the ends builds nothing; the connection appears with the next call that
            // rebuilds it, such as SetNavMeshLayer or UpdatePositions.
            link->SetStartTransform(from);
            link->SetEndTransform(to);
            return link;
        }

        // A component bound to the baked connection k of slot 0, as a loaded scene binds it.
        OffMeshLink* BindBaked(const NavMesh& navMesh, int k)
        {
            OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*MakeGameObject("baked"), kClassID_OffMeshLink, nullptr));
            // The reference has to be set before AwakeFromLoad, which chooses between the baked
            // and the dynamic route by whether it is zero. Binding also notes the record index
            // that finds the connection again after a tile rebuild.
            link->SetBakedRef(navMesh.GetTileMesh()->offMeshRecordRef(0, k));
            link->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return link;
        }

        // Looks the record up by the component's current handle on each call, so it follows
        // rebuilds; a pointer kept from before a rebuild would not.
        static const dtDynamicOffMeshLink* Connection(const NavMesh& navMesh, const OffMeshLink& link)
        {
            return navMesh.GetTileMesh()->dynamicLinkByRef(link.GetConnectionHandle());
        }

        static uint32_t BakedFlags(const NavMesh& navMesh, int k)
        {
            const dtMeshTile* tile = navMesh.GetTileMesh()->tileSlot(0);
            // Off-mesh polygons are counted from offMeshBase, which moves when carving changes the
            // number of polygons before them. Reading the base afresh keeps k pointing at the same
            // connection.
            return tile->polygons[tile->header->offMeshBase + k].flags;
        }
    };
}

TEST_F(LinkTest, StoredForm)
{
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*MakeGameObject("link"), kClassID_OffMeshLink, nullptr));
    TypeTree tree;
    GenerateTypeTree(*link, tree);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name.c_str());
        // The alignment bits depend on where Align is called in Transfer, not on a field's own
        // flag, so they are masked out.
        const int meta = child.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag);
        // The link's own fields: only the baked ref carries a flag.
        if (names.size() > 2)
        {
            EXPECT_EQ(child.m_Name == "m_DtPolyRef" ? 1 : 0, meta) << child.m_Name.c_str();
        }
    }
    // The first two names come from the base class. The rest must match the order of the calls in
    // OffMeshLink::Transfer.
    const std::vector<std::string> expected = { "m_GameObject", "m_Enabled", "m_NavMeshLayer", "m_Start", "m_End", "m_DtPolyRef", "m_CostOverride",
                                                "m_BiDirectional", "m_Activated", "m_AutoUpdatePositions" };
    EXPECT_EQ(expected, names);
    EXPECT_EQ(-1.0f, link->GetCostOverride());
    EXPECT_TRUE(link->GetBiDirectional());
    EXPECT_TRUE(link->GetActivated());
    EXPECT_FALSE(link->GetAutoUpdatePositions());
    EXPECT_EQ(0u, link->GetNavMeshLayer());

    // These values differ from the constructor's defaults, so the copy can only show them if they
    // were read from the buffer.
    link->SetBakedRef(0x1234u);
    link->SetBiDirectional(false);
    link->SetAutoUpdatePositions(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*link, bytes);
    OffMeshLink* copy = static_cast<OffMeshLink*>(AddComponent(*MakeGameObject("copy"), kClassID_OffMeshLink, nullptr));
    ReadObjectFromBuffer(*copy, bytes);
    EXPECT_EQ(0x1234u, copy->GetBakedRef());
    EXPECT_FALSE(copy->GetBiDirectional());
    EXPECT_TRUE(copy->GetAutoUpdatePositions());
}

TEST_F(LinkTest, RunTimeConnectionsFollowTheirSettings)
{
    NavMesh* navMesh = MakeNavMesh("set_16x16");
    LoadSettings(navMesh);
    OffMeshLink* link = MakeLink(Vector3f(2.5f, 0, 2.5f), Vector3f(12.5f, 0, 12.5f));
    // Layer 1 is "Not Walkable": never a connection.
    link->SetNavMeshLayer(1);
    EXPECT_EQ(0u, link->GetConnectionHandle());
    Frame(0.02f);
    EXPECT_EQ(0u, link->GetConnectionHandle());
    // SetNavMeshLayer rebuilds at once, so the connection is expected without a Frame in between.
    link->SetNavMeshLayer(2);
    ASSERT_NE(nullptr, Connection(*navMesh, *link));
    EXPECT_EQ(2, Connection(*navMesh, *link)->area);
    EXPECT_EQ(link->GetInstanceID(), int(Connection(*navMesh, *link)->userId));

    // The component returns the cost as it was set, while the mesh keeps its own form of it, so
    // the two are checked apart.
    link->SetCostOverride(-5.0f);
    EXPECT_EQ(-5.0f, link->GetCostOverride());
    EXPECT_EQ(-1.0f, Connection(*navMesh, *link)->costOverride) << "a negative cost is stored as -1";
    link->SetCostOverride(2.5f);
    EXPECT_EQ(2.5f, Connection(*navMesh, *link)->costOverride);

    // The direction changes with the next rebuild only.
    link->SetBiDirectional(false);
    EXPECT_EQ(1, Connection(*navMesh, *link)->bidirectional);
    // The rebuild adds a new connection, and CreateConnection sets the stored 2.5 on it again;
    // without that step the cost would be lost here.
    link->UpdatePositions();
    EXPECT_EQ(0, Connection(*navMesh, *link)->bidirectional);
    EXPECT_EQ(2.5f, Connection(*navMesh, *link)->costOverride) << "the cost comes along";

    link->SetActivated(false);
    EXPECT_EQ(0u, link->GetConnectionHandle());
    link->SetActivated(true);
    EXPECT_NE(0u, link->GetConnectionHandle());
    // Disabling must take the component out of the manager as well, unlike SetActivated(false),
    // which removes only the connection.
    link->SetEnabled(false);
    EXPECT_EQ(0u, link->GetConnectionHandle());
    EXPECT_EQ(0, GetNavMeshManagerPtr()->GetLinkCount());
}

TEST_F(LinkTest, MovedEndsRebuildOnlyFromTheRadiusOn)
{
    NavMesh* navMesh = MakeNavMesh("set_16x16");
    LoadSettings(navMesh);
    OffMeshLink* link = MakeLink(Vector3f(2.5f, 0, 2.5f), Vector3f(12.5f, 0, 12.5f));
    link->SetAutoUpdatePositions(true);
    // Creates the connection and clears the dirty mark, so the frames below rebuild on distance
    // alone. They also rely on the world playing, as UpdateLink would otherwise rebuild each time.
    link->UpdatePositions();
    ASSERT_NE(nullptr, Connection(*navMesh, *link));
    const float radius = Connection(*navMesh, *link)->radius;
    ASSERT_EQ(0.5f, radius);
    Transform* start = link->GetStartTransform();

    // The squared distance is 0.3 * 0.3 = 0.09, below the squared radius 0.5 * 0.5 = 0.25.
    start->SetPosition(Vector3f(2.8f, 0, 2.5f));
    Frame(0.02f);
    EXPECT_EQ(2.5f, Connection(*navMesh, *link)->start[0]) << "0.3 is inside the radius";
    // This step is only 0.2 from the last position, but the distance is taken from the
    // connection's start at 2.5: 0.5 squared is 0.25, which meets the >= test. The numbers 2.5,
    // 3.0 and 0.5 are exact in binary, so the boundary is hit without rounding.
    start->SetPosition(Vector3f(3.0f, 0, 2.5f));
    Frame(0.02f);
    EXPECT_EQ(3.0f, Connection(*navMesh, *link)->start[0]) << "a move of exactly the radius rebuilds";

    // Without automatic updates the ends may wander.
    link->SetAutoUpdatePositions(false);
    // Three units from the connection's start, far beyond the radius, so only the switched-off
    // setting can hold the rebuild back.
    start->SetPosition(Vector3f(6.0f, 0, 2.5f));
    Frame(0.02f);
    EXPECT_EQ(3.0f, Connection(*navMesh, *link)->start[0]);
}

TEST_F(LinkTest, BakedConnectionsSwitchAndKeepTheirStateThroughCarving)
{
    NavMesh* navMesh = MakeNavMesh("set_2x2_offmesh");
    LoadSettings(navMesh);
    OffMeshLink* link = BindBaked(*navMesh, 0);
    // Kept to show later that the stored reference goes stale in the mesh yet does not change in
    // the component.
    const dtPolyRef baked = link->GetBakedRef();
    uint32_t owner = 0;
    ASSERT_EQ(kNavSuccess, navMesh->GetTileMesh()->offMeshUserId(baked, &owner));
    EXPECT_EQ(link->GetInstanceID(), int(owner));
    // The inner connection's area is 2.
    EXPECT_EQ(4u, BakedFlags(*navMesh, 0));
    link->SetActivated(false);
    EXPECT_EQ(0u, BakedFlags(*navMesh, 0));
    link->SetActivated(true);
    EXPECT_EQ(4u, BakedFlags(*navMesh, 0));
    // Left off on purpose: a rebuilt tile that fell back to the baked flags would show 4 instead
    // of 0 below.
    link->SetActivated(false);

    // A carving crate in the tile: the tile is rebuilt, the connection stays off.
    GameObject* crate = MakeGameObject("crate");
    crate->QueryComponent<Transform>()->SetPosition(Vector3f(2, 0, 2));
    crate->QueryComponent<Transform>()->SetLocalScale(Vector3f(0.2f, 1, 0.2f));
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*crate, kClassID_NavMeshObstacle, nullptr));
    obstacle->SetCarving(true);
    Frame(0.02f);
    // The uncarved tile has its base at 4, so a higher value shows that carving added polygons
    // before the connections.
    ASSERT_GT(navMesh->GetTileMesh()->tileSlot(0)->header->offMeshBase, 4) << "carved";
    EXPECT_FALSE(navMesh->GetTileMesh()->refIsValid(baked)) << "the stored ref names the old tile";
    EXPECT_EQ(baked, link->GetBakedRef()) << "and stays as stored";
    EXPECT_EQ(0u, BakedFlags(*navMesh, 0));
    // Moving the crate far away from the mesh ends the carving, and the tile is rebuilt a second
    // time.
    crate->QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 50));
    Frame(0.02f);
    EXPECT_EQ(4, navMesh->GetTileMesh()->tileSlot(0)->header->offMeshBase) << "healed";
    EXPECT_EQ(0u, BakedFlags(*navMesh, 0));
    // Switched on, it reaches the connection in the rebuilt tile.
    link->SetActivated(true);
    EXPECT_EQ(4u, BakedFlags(*navMesh, 0));
    EXPECT_EQ(navMesh->GetTileMesh()->offMeshRecordRef(0, 0), link->GetConnectionRef());
}

TEST_F(LinkTest, AnAgentOnALinkFinishesItOnTheRebuiltConnection)
{
    NavMesh* navMesh = MakeNavMesh("set_strip_link");
    LoadSettings(navMesh);
    OffMeshLink* link = BindBaked(*navMesh, 0);
    NavMeshAgent* agent = MakeAgent("jumper", Vector3f(0.5f, 0, 0.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(12.5f, 0, 0.5f)));
    // The bound of 100 frames, 5 seconds at 0.05 each, makes a missed link fail the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 100 && !agent->IsOnOffMeshLink(); i++)
        Frame(0.05f);
    ASSERT_TRUE(agent->IsOnOffMeshLink());

    // Switching the connection under the agent goes through its component.
    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_FALSE(link->GetActivated());
    EXPECT_EQ(0u, BakedFlags(*navMesh, 0));
    // Switched on again before the crate appears, so the rest of the test runs with an active
    // connection.
    agent->ActivateCurrentOffMeshLink(true);
    EXPECT_TRUE(link->GetActivated());

    // A crate carves the strip's far end while the agent is in the air.
    GameObject* crate = MakeGameObject("crate");
    crate->QueryComponent<Transform>()->SetPosition(Vector3f(13.6f, 0, 0.5f));
    crate->QueryComponent<Transform>()->SetLocalScale(Vector3f(0.2f, 1, 0.2f));
    static_cast<NavMeshObstacle*>(AddComponent(*crate, kClassID_NavMeshObstacle, nullptr))->SetCarving(true);
    // Read before the frame that rebuilds the tile; afterwards the crowd is expected to hold the
    // new reference.
    const dtPolyRef before = Crowd()->linkTraversal(agent->GetCrowdHandle()).linkRef;
    Frame(0.05f);
    const dtNavMesh* mesh = navMesh->GetTileMesh();
    ASSERT_FALSE(mesh->refIsValid(before)) << "the tile was rebuilt";
    ASSERT_TRUE(agent->IsOnOffMeshLink());
    // The traversal must have moved to record 0 of the rebuilt tile, the same connection under a
    // new reference.
    EXPECT_EQ(mesh->offMeshRecordRef(0, 0), Crowd()->linkTraversal(agent->GetCrowdHandle()).linkRef);
    for (int i = 0; i < 100 && agent->IsOnOffMeshLink(); i++)
        Frame(0.05f);
    EXPECT_FALSE(agent->IsOnOffMeshLink());
    EXPECT_GT(TransformOf(*agent).GetPosition().x, 11.0f) << "it landed at the far end";
}
