/*
 * Exercises obstacles through their component calls and checks the result in the obstacle's own
 * getters, in its crowd record or carving entry, and in the rebuilt tile. A plain obstacle owns a
 * crowd record that its transform and setters update at once. A carving one owns an entry in the
 * carving manager instead, and the mesh changes when a frame runs. Most tests therefore load
 * settings with a mesh first, then make the obstacle, change it, and call Frame where carving has
 * to take effect.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Navigation/CarvingManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/NavigationTestFixture.h"

namespace
{
    class ObstacleTest : public NavigationTest
    {
    protected:
        // The transform is placed before the component is added, so the obstacle starts out at its
        // final position. Carving is switched last because it is a call on the finished component;
        // the caller still has to run a frame before the mesh is cut.
        NavMeshObstacle* MakeObstacle(const char* name, const Vector3f& at, bool carve = false)
        {
            GameObject* gameObject = MakeGameObject(name);
            gameObject->QueryComponent<Transform>()->SetPosition(at);
            NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
            obstacle->SetCarving(carve);
            return obstacle;
        }

        static Transform& PlaceOf(Component& component) { return *component.GetGameObject()->QueryComponent<Transform>(); }

        // Off-mesh polygons are stored after the ground polygons of a tile, so the index of the
        // first one equals the number of ground polygons. Only slot 0 is looked at, which suits
        // the one-tile test meshes. An empty slot gives -1, which no real count can equal.
        static int GroundPolygons(const NavMesh& navMesh)
        {
            const dtMeshTile* tile = navMesh.GetTileMesh()->tileSlot(0);
            return tile->header != nullptr ? tile->header->offMeshBase : -1;
        }
    };

    // A rotation quaternion holds the half angle, hence the division by 360 and not 180. For 90
    // degrees half is 0.785 radians, so y and w are both about 0.707.
    Quaternionf TurnAboutY(float degrees)
    {
        const float half = degrees * 3.14159265f / 360.0f;
        return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
    }
}

TEST_F(ObstacleTest, SettingsAndTheirStoredForm)
{
    NavMeshObstacle* obstacle = MakeObstacle("post", Vector3f(0, 0, 0));
    TypeTree tree;
    GenerateTypeTree(*obstacle, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The vector comparison checks the order as well as the names, because the binary form written
    // further down holds the values in this order without their names.
    const std::vector<std::string> expected = { "m_GameObject", "m_Enabled", "m_Radius", "m_Height", "m_MoveThreshold", "m_Carve" };
    EXPECT_EQ(expected, names);
    EXPECT_EQ(0.5f, obstacle->GetRadius());
    EXPECT_EQ(2.0f, obstacle->GetHeight());
    EXPECT_EQ(0.0f, obstacle->GetMoveThreshold());
    EXPECT_FALSE(obstacle->GetCarving());
    EXPECT_EQ(0x20u, obstacle->GetSupportedMessages());

    // The size setters raise anything too small to 1e-5 at once, so -1 and 0 both end there and
    // the radius and height stay above zero. The threshold setter below behaves differently.
    obstacle->SetRadius(-1.0f);
    EXPECT_EQ(1e-5f, obstacle->GetRadius());
    obstacle->SetHeight(0.0f);
    EXPECT_EQ(1e-5f, obstacle->GetHeight());
    // A negative threshold stays until the consistency check.
    obstacle->SetMoveThreshold(-2.0f);
    EXPECT_EQ(-2.0f, obstacle->GetMoveThreshold());
    obstacle->CheckConsistency();
    EXPECT_EQ(0.0f, obstacle->GetMoveThreshold());

    // Each value differs from its default (0.5, 2, 0 and false), so a field left out of the
    // transfer would show up in the copy.
    obstacle->SetRadius(0.75f);
    obstacle->SetHeight(3.0f);
    obstacle->SetMoveThreshold(0.25f);
    obstacle->SetCarving(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*obstacle, bytes);
    NavMeshObstacle* copy = MakeObstacle("copy", Vector3f(0, 0, 0));
    ReadObjectFromBuffer(*copy, bytes);
    EXPECT_EQ(0.75f, copy->GetRadius());
    EXPECT_EQ(3.0f, copy->GetHeight());
    EXPECT_EQ(0.25f, copy->GetMoveThreshold());
    EXPECT_TRUE(copy->GetCarving());
    copy->Reset();
    EXPECT_EQ(0.5f, copy->GetRadius());
    EXPECT_FALSE(copy->GetCarving());
    // Without a renderer or mesh the bounds give the defaults.
    copy->SetRadius(4.0f);
    copy->ResetFromBounds();
    EXPECT_EQ(0.5f, copy->GetRadius());
    EXPECT_EQ(2.0f, copy->GetHeight());
}

// World size comes from the settings times the transform's scale. The radius takes the larger of
// the x and z scales and the height takes y.
TEST_F(ObstacleTest, TheCrowdRecordFollowsTheScaledTransform)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    GameObject* gameObject = MakeGameObject("pillar");
    Transform& transform = *gameObject->QueryComponent<Transform>();
    transform.SetPosition(Vector3f(4, 0, 5));
    // With the default radius 0.5 and height 2, this scale gives 0.5 x 2 = 1 and 2 x 3 = 6. The
    // later scale (1, 1, 4) gives 0.5 x 4 = 2 and 2 x 1 = 2, which shows that z counts when it is
    // the larger one.
    transform.SetLocalScale(Vector3f(2, 3, 1));
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*gameObject, kClassID_NavMeshObstacle, nullptr));
    ASSERT_NE(-1, obstacle->GetCrowdIndex());
    const dtCrowdObstacle& record = Crowd()->obstacle(obstacle->GetCrowdIndex());
    EXPECT_EQ(1.0f, record.radius);
    EXPECT_EQ(6.0f, record.height);
    EXPECT_EQ(4.0f, record.position[0]);
    EXPECT_EQ(5.0f, record.position[2]);
    EXPECT_EQ(0.0f, record.velocity[0]);

    // No frame runs between the change and the check, so the record has to be updated by the
    // transform change itself.
    transform.SetPosition(Vector3f(7, 0, 8));
    EXPECT_EQ(7.0f, Crowd()->obstacle(obstacle->GetCrowdIndex()).position[0]);
    transform.SetLocalScale(Vector3f(1, 1, 4));
    EXPECT_EQ(2.0f, Crowd()->obstacle(obstacle->GetCrowdIndex()).radius);
    EXPECT_EQ(2.0f, Crowd()->obstacle(obstacle->GetCrowdIndex()).height);
    obstacle->SetVelocity(Vector3f(0.5f, 0, -1));
    EXPECT_EQ(-1.0f, Crowd()->obstacle(obstacle->GetCrowdIndex()).velocity[2]);

    // Carving replaces the record by a carving entry, and back.
    obstacle->SetCarving(true);
    // An obstacle holds a crowd index or a carving index, not both at a time; -1 marks the one it
    // lacks. Keeping both would make agents steer around an obstacle that is also cut out of the
    // mesh.
    EXPECT_EQ(-1, obstacle->GetCrowdIndex());
    EXPECT_EQ(0, obstacle->GetCarvingIndex());
    EXPECT_EQ(0, Crowd()->obstacleCount());
    obstacle->SetCarving(false);
    EXPECT_NE(-1, obstacle->GetCrowdIndex());
    EXPECT_EQ(-1, obstacle->GetCarvingIndex());
    EXPECT_EQ(1, Crowd()->obstacleCount());
    EXPECT_EQ(0, GetNavMeshManagerPtr()->GetCarvingManager()->GetEntryCount());

    // Disabled it leaves the crowd and the manager's list.
    obstacle->SetEnabled(false);
    EXPECT_EQ(-1, obstacle->GetCrowdIndex());
    EXPECT_EQ(-1, obstacle->GetManagerIndex());
    EXPECT_EQ(0, GetNavMeshManagerPtr()->GetObstacleCount());
}

TEST_F(ObstacleTest, ShapeChangesPastTheThresholdAskForACarve)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    struct Case
    {
        // Serves as the obstacle's name and as the label of a failed expectation.
        const char* what;
        float threshold;
        int change; // 0 move by amount, 1 turn by amount degrees, 2 scale by 1 + amount
        float amount;
        bool refresh;
    };
    // With threshold 0 the smallest change counts. With 0.5 the squares are compared with 0.25: a
    // move of 0.3 gives 0.09 and is ignored, a move of 0.6 gives 0.36 and refreshes.
    const Case cases[] = {
        { "threshold 0, a tiny move", 0.0f, 0, 0.01f, true },
        { "threshold 0, a turn", 0.0f, 1, 1.0f, true },
        { "threshold 0, a scale", 0.0f, 2, 0.01f, true },
        { "threshold 0.5, a move of 0.3", 0.5f, 0, 0.3f, false },
        { "threshold 0.5, a move of 0.6", 0.5f, 0, 0.6f, true },
        // Extents (0.5, 2, 0.5) and scale (1, 1, 1): a^2 x 4.5 x 3 against 0.25, so a turn of
        // 5 degrees (0.103) stays and one of 10 degrees (0.411) refreshes.
        { "threshold 0.5, a turn of 5 degrees", 0.5f, 1, 5.0f, false },
        { "threshold 0.5, a turn of 10 degrees", 0.5f, 1, 10.0f, true },
        // |e|^2 = 4.5 and each axis scaled: 4.5 x 3 x 0.1^2 = 0.135, 4.5 x 3 x 0.2^2 = 0.54.
        { "threshold 0.5, scaled by 1.1", 0.5f, 2, 0.1f, false },
        { "threshold 0.5, scaled by 1.2", 0.5f, 2, 0.2f, true },
    };
    for (const Case& c : cases)
    {
        NavMeshObstacle* obstacle = MakeObstacle(c.what, Vector3f(3, 0, 3), true);
        obstacle->SetMoveThreshold(c.threshold);
        // The forced flag makes the first check answer true although nothing has moved yet;
        // without it a new obstacle would wait for a change before being carved.
        EXPECT_EQ(NavMeshObstacle::kCarveForced, obstacle->GetCarveDirtyFlags() & NavMeshObstacle::kCarveForced) << c.what;
        EXPECT_TRUE(obstacle->CarveShapeChanged()) << "a new obstacle is refreshed first";
        Frame(0.02f);
        // The frame takes the change in and clears the flags, so the shape it carved becomes the
        // base that the next change is measured from.
        EXPECT_EQ(0, obstacle->GetCarveDirtyFlags()) << c.what;
        EXPECT_FALSE(obstacle->CarveShapeChanged()) << c.what;
        Transform& transform = PlaceOf(*obstacle);
        if (c.change == 0)
            transform.SetPosition(Vector3f(3 + c.amount, 0, 3));
        else if (c.change == 1)
            transform.SetRotation(TurnAboutY(c.amount));
        else
            transform.SetLocalScale(Vector3f(1 + c.amount, 1 + c.amount, 1 + c.amount));
        // The flags are set by any transform change, even one below the threshold.
        // CarveShapeChanged is what weighs the size of the change, so the two answers may differ.
        EXPECT_NE(0, obstacle->GetCarveDirtyFlags()) << c.what;
        EXPECT_EQ(c.refresh, obstacle->CarveShapeChanged()) << c.what;
        // The next case puts its obstacle at the same spot, so this one is switched off first.
        obstacle->SetEnabled(false);
    }
}

TEST_F(ObstacleTest, CarvingCutsTheMeshReattachesAgentsAndLinksAndHeals)
{
    NavMesh* navMesh = MakeNavMesh("set_16x16");
    LoadSettings(navMesh);
    NavMeshAgent* agent = MakeAgent("walker", Vector3f(2.5f, 0, 2.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(13.5f, 0, 13.5f)));
    GameObject* ends = MakeGameObject("ends");
    Transform* from = MakeTransform("from");
    Transform* to = MakeTransform("to");
    from->SetPosition(Vector3f(1.5f, 0, 14.5f));
    to->SetPosition(Vector3f(14.5f, 0, 1.5f));
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*ends, kClassID_OffMeshLink, nullptr));
    link->SetStartTransform(from);
    link->SetEndTransform(to);
    // The connection is made from the positions the two transforms have now, so they must be
    // placed before this call. A handle of 0 means that no connection exists.
    link->UpdatePositions();
    ASSERT_NE(0u, link->GetConnectionHandle());

    NavMeshObstacle* obstacle = MakeObstacle("crate", Vector3f(8, 0, 8), true);
    // Taken before the cut. The walker stands far from the crate, yet its polygon's reference goes
    // stale as well, because the tile is replaced as a whole. References must not be kept across a
    // carve.
    const dtPolyRef walkerPolygon = Crowd()->member(agent->GetCrowdHandle()).corridor.path()[0];
    // Creating the obstacle leaves the mesh alone: all 16 x 16 = 256 quads are still there until
    // the frame below.
    ASSERT_EQ(256, GroundPolygons(*navMesh));
    Frame(0.02f);
    EXPECT_NE(256, GroundPolygons(*navMesh)) << "the crate's box is cut out";
    EXPECT_FALSE(navMesh->GetTileMesh()->refIsValid(walkerPolygon));
    // In the same frame the agent stands on the rebuilt tile and the link is there again.
    ASSERT_TRUE(agent->IsInCrowd());
    EXPECT_TRUE(navMesh->GetTileMesh()->refIsValid(Crowd()->member(agent->GetCrowdHandle()).corridor.path()[0]));
    EXPECT_NE(0u, link->GetConnectionHandle());
    EXPECT_NE(nullptr, navMesh->GetTileMesh()->dynamicLinkByRef(link->GetConnectionHandle()));

    // Standing still nothing is rebuilt; moved off the mesh the tile heals.
    const dtPolyRef carvedTile = SlotBaseRef(*navMesh->GetTileMesh(), 0);
    Frame(0.02f);
    // A rebuilt tile gets a new base reference, so an equal one proves that the tile was left
    // alone.
    EXPECT_EQ(carvedTile, SlotBaseRef(*navMesh->GetTileMesh(), 0));
    PlaceOf(*obstacle).SetPosition(Vector3f(100, 0, 100));
    Frame(0.02f);
    EXPECT_EQ(256, GroundPolygons(*navMesh));
    // The polygon count is back to 256, but healing is a rebuild too, so references into the
    // carved tile are stale again.
    EXPECT_NE(carvedTile, SlotBaseRef(*navMesh->GetTileMesh(), 0));
}

TEST_F(ObstacleTest, ADestroyedObstacleLeavesNoCarvingEntryBehind)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    CarvingManager* carving = GetNavMeshManagerPtr()->GetCarvingManager();
    ASSERT_NE(nullptr, carving);
    NavMeshObstacle* kept = MakeObstacle("kept", Vector3f(12, 0, 12), true);
    NavMeshObstacle* obstacle = MakeObstacle("crate", Vector3f(4, 0, 4));
    // Switched on while disabled, it still takes a carving entry.
    obstacle->SetEnabled(false);
    obstacle->SetCarving(true);
    ASSERT_EQ(2, carving->GetEntryCount());
    ASSERT_EQ(1, obstacle->GetCarvingIndex());
    // Removing the first entry moves the last into its place.
    kept->SetCarving(false);
    // The moved entry's owner has to learn its new index. With a stale 1 it would point past the
    // single entry left when it is destroyed next.
    EXPECT_EQ(0, obstacle->GetCarvingIndex());
    DestroyObjectImmediate(obstacle->GetGameObject(), false);
    EXPECT_EQ(0, carving->GetEntryCount());
    // Runs carving once more with the obstacle gone; an entry left behind would still refer to it
    // here.
    Frame(0.02f);
}

// Values that are not finite, from a script or a transform moved to them, leave the obstacle and
// its crowd record as they were.
TEST_F(ObstacleTest, NonFiniteVelocitySizeAndCentreAreIgnored)
{
    LoadSettings(MakeNavMesh("set_16x16"));
    NavMeshObstacle* obstacle = MakeObstacle("pillar", Vector3f(4, 0, 5));
    ASSERT_NE(-1, obstacle->GetCrowdIndex());
    // None of these values is a default, so a setter that reset the obstacle instead of ignoring
    // the bad value would be noticed.
    obstacle->SetVelocity(Vector3f(0.5f, 0, -1));
    obstacle->SetRadius(0.75f);
    obstacle->SetHeight(3.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // The lower limit on sizes does not cover these cases: positive infinity lies above it, and
    // comparisons with NaN are false.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
    {
        SCOPED_TRACE(bad);
        // One bad component rejects the whole vector: x and z are finite zeros here, yet the
        // velocity keeps 0.5 and -1.
        obstacle->SetVelocity(Vector3f(0.0f, bad, 0.0f));
        obstacle->SetRadius(bad);
        obstacle->SetHeight(bad);
        // The finite z of 1 must not get through either; the record keeps z at 5 along with x at
        // 4.
        PlaceOf(*obstacle).SetPosition(Vector3f(bad, 0, 1));
        EXPECT_EQ(Vector3f(0.5f, 0, -1), obstacle->GetVelocity());
        EXPECT_EQ(0.75f, obstacle->GetRadius());
        EXPECT_EQ(3.0f, obstacle->GetHeight());
        const dtCrowdObstacle& record = Crowd()->obstacle(obstacle->GetCrowdIndex());
        EXPECT_EQ(0.5f, record.velocity[0]);
        EXPECT_EQ(0.0f, record.velocity[1]);
        EXPECT_EQ(0.75f, record.radius);
        EXPECT_EQ(3.0f, record.height);
        EXPECT_EQ(4.0f, record.position[0]);
        EXPECT_EQ(5.0f, record.position[2]);
        // The transform did take the bad position, so it is put back for the next value to start
        // from a finite place.
        PlaceOf(*obstacle).SetPosition(Vector3f(4, 0, 5));
    }
}
