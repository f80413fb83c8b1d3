/*
 * Checks the terrain collider against the physics kit: its stored bytes, the height field it
 * makes, when it rebuilds and the capsules it adds for trees. Terrains are made in code, flat at a
 * given fraction of their height, and a collider is built as soon as it is handed the data.
 * Results are read back from the kit's shape descriptions, from rays and from actor counts.
 * Whether the world plays and when the kit refuses actors are shared by the whole run, so a test
 * that changes them has to have them put back.
 */
#include <gtest/gtest.h>
#include <limits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    // Has to stay the same text as the error in CreateTreeColliders, since the tests count it in
    // the log.
    const char* const kTreeActorsRefused = "Could not create tree colliders. Maybe there are more Trees then PhysX can handle?";

    class TerrainColliderTest : public PhysicsTest
    {
    protected:
        void TearDown() override
        {
            // One test stops the world. Playing is switched on again here, even after a failed
            // assertion, because later tests expect their tree capsules.
            SetWorldPlaying(true);
            PhysicsTest::TearDown();
        }

        // A 33 x 33 terrain of the size, flat at the height fraction.
        static TerrainData* MakeTerrainData(const Vector3f& size, float height)
        {
            TerrainData* data = CreateTerrainDataFromCode();
            Heightmap& map = data->GetHeightmap();
            map.SetSize(size);
            // The resolution is not set, so this relies on a new terrain having 33 samples a side.
            // They enclose 32 cells, which makes a 64 unit side 2 units a cell.
            std::vector<float> values(33 * 33, height);
            map.SetHeights(0, 0, 33, 33, values.data(), false);
            return data;
        }

        static TerrainCollider* MakeCollider(const Vector3f& position, TerrainData* data)
        {
            GameObject* gameObject = MakeGameObject("Terrain");
            // The position comes before the data: handing over the data builds the tree capsules,
            // which take the terrain's position at that moment.
            TransformOf(gameObject)->SetPosition(position);
            TerrainCollider* collider = static_cast<TerrainCollider*>(AddComponent(*gameObject, kClassID_TerrainCollider, nullptr));
            if (data != nullptr)
                collider->SetTerrainData(PPtr<TerrainData>(data));
            return collider;
        }

        // An inactive prefab of the layer, with a capsule collider of the size when asked.
        static GameObject* MakeTreePrefab(bool capsule, float radius, float height, const Vector3f& centre, int layer)
        {
            GameObject* prefab = MakeGameObject("Tree prefab", false);
            prefab->SetLayer(layer);
            if (capsule)
            {
                CapsuleCollider* collider = static_cast<CapsuleCollider*>(AddComponent(*prefab, kClassID_CapsuleCollider, nullptr));
                collider->SetRadius(radius);
                collider->SetHeight(height);
                collider->SetCenter(centre);
            }
            return prefab;
        }

        static void AddTree(TerrainData& data, int prototype, const Vector3f& position, float widthScale, float heightScale)
        {
            TreeInstance instance;
            instance.position = position;
            instance.widthScale = widthScale;
            instance.heightScale = heightScale;
            instance.index = prototype;
            // Goes straight into the array and tells no collider, so trees have to be added before
            // the collider is built, or Create called afterwards.
            data.GetTreeDatabase().GetInstances().push_back(instance);
        }

        static int AddPrototype(TerrainData& data, GameObject* prefab)
        {
            TreePrototype prototype;
            prototype.prefab = prefab;
            data.GetTreeDatabase().GetTreePrototypes().push_back(prototype);
            // The new prototype's index is what a tree instance stores to name its prefab.
            return (int)data.GetTreeDatabase().GetTreePrototypes().size() - 1;
        }

        static PhysicsKit::ShapeDescription Kit(PhysicsKit::Shape* shape) { return PhysicsKit::GetShapeDescription(shape); }
    };
}

TEST_F(TerrainColliderTest, StoredFormHasNoMaterialAndAByteOfTreeCollidersWithoutAlignment)
{
    TerrainCollider* fresh = Create<TerrainCollider>();
    EXPECT_TRUE(fresh->GetCreateTreeColliders());
    EXPECT_EQ(nullptr, fresh->GetTerrainData());
    EXPECT_FALSE(fresh->SupportsMaterial());
    TypeTree tree;
    // The type tree lists the fields in the order they are stored, so the comparison below fixes
    // names, types and order together.
    GenerateTypeTree(*fresh, tree);
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<int> flags;
    for (const TypeTree& child : tree.m_Children)
    {
        fields.emplace_back(child.m_Name.c_str(), child.m_Type.c_str());
        flags.push_back(child.m_MetaFlag);
    }
    const std::vector<std::pair<std::string, std::string>> expected = { { "m_GameObject", "PPtr<GameObject>" },
                                                                        { "m_IsTrigger", "bool" },
                                                                        { "m_Enabled", "bool" },
                                                                        { "m_TerrainData", "PPtr<TerrainData>" },
                                                                        { "m_CreateTreeColliders", "bool" } };
    EXPECT_EQ(expected, fields);
    ASSERT_EQ(expected.size(), flags.size());
    EXPECT_NE(0, flags[2] & kAlignBytesFlag) << "aligned after m_Enabled";
    EXPECT_EQ(0, flags[4] & kAlignBytesFlag) << "nothing aligned after the last byte";

    // Game object (instance 0), trigger, disabled, two bytes of alignment, the terrain data by
    // instance ID, tree colliders off: 21 bytes.
    TerrainData* data = CreateTerrainDataFromCode();
    const int32_t dataID = data->GetInstanceID();
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // Eight bytes of game object reference, then trigger 1, enabled 0 and the two alignment bytes
    // that bring the next field to offset 12.
    for (uint8_t byte : { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 })
        stored.push_back(byte);
    // The instance ID goes in low byte first.
    for (int shift = 0; shift < 32; shift += 8)
        stored.push_back((uint8_t)(dataID >> shift));
    // Four bytes complete the terrain data reference and the fifth is the tree collider flag, so
    // the total is 12 + 4 + 5 = 21.
    for (int i = 0; i < 5; i++)
        stored.push_back(0);
    TerrainCollider* loaded = Create<TerrainCollider>();
    // Trigger, enabled and tree colliders are all stored as the opposite of what a new collider
    // has or as a value read back below, so fields read at a wrong offset would show.
    ReadObjectFromBuffer(*loaded, stored);
    EXPECT_TRUE(loaded->GetIsTrigger());
    EXPECT_FALSE(loaded->GetEnabled());
    EXPECT_EQ(data, loaded->GetTerrainData());
    EXPECT_FALSE(loaded->GetCreateTreeColliders());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    // Writing the loaded object must give the same bytes back, which also proves that no padding
    // follows the last flag.
    WriteObjectToBuffer(*loaded, written);
    ASSERT_EQ(stored.size(), written.size());
    EXPECT_EQ(0, std::memcmp(stored.data(), written.data(), stored.size()));
}

TEST_F(TerrainColliderTest, TheHeightFieldShapeTakesTheHeightmapScaleAndStandsUnturnedAtTheTerrain)
{
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 600.0f, 64.0f), 0.25f);
    // The x and z scales are per cell, 64 / 32 = 2, while y is the full height of 600 and is not
    // divided.
    ASSERT_EQ(Vector3f(2.0f, 600.0f, 2.0f), data->GetHeightmap().GetScale());
    const Vector3f position(10.0f, -5.0f, 20.0f);
    TerrainCollider* collider = MakeCollider(position, data);
    // A turn of 45 degrees about the y axis, made once the shape exists. The kit's pose has to
    // stay unturned all the same.
    TransformOf(collider->GetGameObject())->SetRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    ASSERT_NE(nullptr, collider->GetShape());
    const PhysicsKit::ShapeDescription kit = Kit(collider->GetShape());
    EXPECT_EQ(PhysicsKit::kShapeHeightField, kit.type);
    EXPECT_EQ(data->GetHeightmap().GetExistingHeightField(), kit.heightField);
    // 32766 is the raw value of a full-height sample, so one raw step is about 0.0183 units.
    EXPECT_FLOAT_EQ(600.0f / 32766.0f, kit.heightScale);
    EXPECT_EQ(2.0f, kit.rowScale);
    EXPECT_EQ(2.0f, kit.columnScale);
    EXPECT_EQ(0, kit.materialIndexHighBits);
    EXPECT_EQ(1, kit.holeMaterial);
    EXPECT_EQ(1u, kit.meshFlags);
    EXPECT_EQ(collider, kit.userData);
    EXPECT_TRUE(collider->IsInHeightmapList());
    EXPECT_EQ(1, data->GetHeightmap().GetColliderCount());
    // Uses the full size and not the cell scale: 1 / 64 across and 1 / 600 in height.
    EXPECT_EQ(Vector3f(1.0f / 64.0f, 1.0f / 600.0f, 1.0f / 64.0f), collider->GetInverseTerrainSize());
    const PhysicsKit::Pose pose = PhysicsKit::GetShapeGlobalPose(collider->GetShape());
    EXPECT_EQ(position, pose.position);
    EXPECT_EQ(Quaternionf::identity, pose.rotation) << "the terrain never turns";

    // Rays meet the ground at a quarter of 600 above the terrain and name the collider; the
    // texture coordinate is where on the terrain they met.
    RaycastHit hit;
    // The terrain starts at (10, -5, 20), so the ray comes down 16 units along x and 48 along z
    // from its corner.
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(26.0f, 1000.0f, 68.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, 5000.0f, 0xFFFFFFFFu));
    EXPECT_EQ(collider, hit.collider);
    // A quarter of 32766 is 8191.5, which no whole sample can hold. The half step lost is about
    // 0.009 units, well inside the tolerance.
    EXPECT_NEAR(-5.0f + 150.0f, hit.point.y, 0.05f);
    const Vector2f uv = SceneQueries::GetTextureCoord(hit.collider, Vector2f(0.0f, 0.0f), hit.point, hit.faceID, 0);
    // The texture coordinate is the hit's distance from the terrain's corner times the inverse
    // size: 16 / 64 = 0.25, and 48 / 64 = 0.75 for the other axis.
    EXPECT_NEAR(16.0f / 64.0f, uv.x, 1e-5f);
    EXPECT_NEAR(48.0f / 64.0f, uv.y, 1e-5f);

    // A ray without an end (a script's default distance) meets the same ground, slanted and from
    // far outside the terrain's bounds too; rays that pass beside or point away meet nothing.
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(26.0f, 1000.0f, 68.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(),
                                      0xFFFFFFFFu));
    EXPECT_NEAR(-5.0f + 150.0f, hit.point.y, 0.05f);
    // Starts 5010 units outside the terrain's edge at x = 10 and aims at the same point of the
    // ground, falling 5000 units over 5026.
    const Vector3f from(-5000.0f, 5145.0f, 68.0f);
    ASSERT_TRUE(SceneQueries::Raycast(Ray(from, Normalize(Vector3f(26.0f, 145.0f, 68.0f) - from)), hit, std::numeric_limits<float>::infinity(), 0xFFFFFFFFu));
    EXPECT_EQ(collider, hit.collider);
    // The tolerance is ten times wider here because the hit lies about 7090 units along a slanted
    // ray, where float rounding weighs more.
    EXPECT_NEAR(-5.0f + 150.0f, hit.point.y, 0.5f);
    EXPECT_FALSE(SceneQueries::Raycast(Ray(Vector3f(26.0f, 1000.0f, 68.0f), Vector3f(0.0f, 1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(), 0xFFFFFFFFu));
    // x = -500 is beside the terrain, which covers 10 to 74, so even an endless ray has no ground
    // below it.
    EXPECT_FALSE(SceneQueries::Raycast(Ray(Vector3f(-500.0f, 1000.0f, 68.0f), Vector3f(0.0f, -1.0f, 0.0f)), hit, std::numeric_limits<float>::infinity(), 0xFFFFFFFFu));
}

TEST_F(TerrainColliderTest, HeightmapChangesAndANewTerrainDataRebuildTheShapeTheSameDataDoesNot)
{
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 100.0f, 64.0f), 0.5f);
    TerrainCollider* collider = MakeCollider(Vector3f(0.0f, 0.0f, 0.0f), data);
    Heightmap& map = data->GetHeightmap();
    // The kit reuses freed memory, so a rebuild shows in what the shape was made of.
    auto rebuiltFor = [&](const char* what, const std::function<void()>& change, float expectedHeightScale) {
        // A failed ASSERT leaves only this lambda and not the test, so the steps after the call
        // still run.
        ASSERT_NE(nullptr, collider->GetShape()) << what;
        change();
        ASSERT_NE(nullptr, collider->GetShape()) << what;
        EXPECT_FLOAT_EQ(expectedHeightScale, Kit(collider->GetShape()).heightScale) << what;
        // A rebuild takes the collider off the list and puts it back, so a count of 2 would mean
        // it had been entered twice.
        EXPECT_EQ(1, map.GetColliderCount()) << what;
    };
    rebuiltFor("size", [&] { map.SetSize(Vector3f(64.0f, 300.0f, 64.0f)); }, 300.0f / 32766.0f);
    const float before[1] = { 0.5f };
    const float raised[1] = { 0.9f };
    map.SetHeights(0, 0, 1, 1, before, false);
    RaycastHit hit;
    // The ray falls just inside the corner, because one on the very edge could miss. Half of 300
    // is 150.
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(0.01f, 1000.0f, 0.01f), Vector3f(0.0f, -1.0f, 0.0f)), hit, 5000.0f, 0xFFFFFFFFu));
    EXPECT_NEAR(150.0f, hit.point.y, 0.5f);
    map.SetHeights(0, 0, 1, 1, raised, false);
    ASSERT_TRUE(SceneQueries::Raycast(Ray(Vector3f(0.01f, 1000.0f, 0.01f), Vector3f(0.0f, -1.0f, 0.0f)), hit, 5000.0f, 0xFFFFFFFFu));
    // The raised corner stands at 0.9 * 300 = 270, but its neighbours stay at 150 two units away.
    // At 0.01 along both axes the ground is already about 1.2 lower, hence the wider tolerance.
    EXPECT_NEAR(270.0f, hit.point.y, 3.0f) << "a height edit reaches the shape";
    // A new resolution keeps the scale, so the terrain grows.
    rebuiltFor("resolution", [&] { map.SetResolution(65); }, 300.0f / 32766.0f);
    // 65 samples enclose 64 cells of 2 units, so the side is now 128 and the inverse size had to
    // be taken again with the new shape.
    EXPECT_EQ(Vector3f(1.0f / 128.0f, 1.0f / 300.0f, 1.0f / 128.0f), collider->GetInverseTerrainSize());

    PhysicsKit::TestControl::ResetCallCount();
    collider->SetTerrainData(PPtr<TerrainData>(data));
    // Even a rebuild that ended in an equal shape would have called the kit, so zero calls shows
    // that SetTerrainData returned early.
    EXPECT_EQ(0u, PhysicsKit::TestControl::GetCallCount()) << "the same data again changes nothing";

    TerrainData* other = MakeTerrainData(Vector3f(32.0f, 50.0f, 32.0f), 0.1f);
    collider->SetTerrainData(PPtr<TerrainData>(other));
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(other->GetHeightmap().GetExistingHeightField(), Kit(collider->GetShape()).heightField);
    // The collider had already replaced its terrain data when the shapes were taken down, so this
    // shows that the node leaves the old list without the old data's help.
    EXPECT_EQ(0, map.GetColliderCount()) << "off the old heightmap's list";
    EXPECT_EQ(1, other->GetHeightmap().GetColliderCount());

    // An empty reference differs from the current one, so Create runs; it cleans up and then stops
    // for want of terrain data.
    collider->SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsInHeightmapList());
    EXPECT_EQ(0, other->GetHeightmap().GetColliderCount());
}

TEST_F(TerrainColliderTest, OnlyTheDestroyedDataNotificationRemovesTheShapes)
{
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 100.0f, 64.0f), 0.5f);
    TerrainCollider* collider = MakeCollider(Vector3f(0.0f, 0.0f, 0.0f), data);
    // The handler itself: other suites of this binary replace the message tables.
    auto notify = [&](int flags) {
        MessageData message = MessageData::Int(flags);
        TerrainCollider::OnTerrainChanged(collider, kOnTerrainChanged.messageID, &message);
    };
    // The last entry holds the destroyed flag together with another one. The handler compares the
    // whole value, so the shape has to survive that too.
    for (int flags : { (int)kTerrainHeightsChanged, (int)kTerrainTreesChanged, (int)kTerrainFlushAll, kTerrainDataDestroyed | kTerrainHeightsChanged })
    {
        notify(flags);
        EXPECT_NE(nullptr, collider->GetShape()) << flags;
    }
    notify(kTerrainDataDestroyed);
    // The terrain data itself still exists here, so it is the message that removes the shape and
    // not a reference that no longer resolves.
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsInHeightmapList());
}

TEST_F(TerrainColliderTest, TreesWithCapsulePrefabsGetUprightStaticCapsulesWhilePlaying)
{
    SetWorldPlaying(true);
    const Vector3f size(64.0f, 100.0f, 32.0f);
    TerrainData* data = MakeTerrainData(size, 0.0f);
    // Radius 0.5 and height 1 make a plain ball at scale 1. The centre is off the axis so that its
    // scaling can be seen in the poses.
    const int capsule = AddPrototype(*data, MakeTreePrefab(true, 0.5f, 1.0f, Vector3f(0.1f, 0.5f, -0.2f), 3));
    const int bare = AddPrototype(*data, MakeTreePrefab(false, 0.0f, 0.0f, Vector3f(), 0));
    // The last two columns are what the kit should hold. Width scale 2 gives radius 1, and 1 - 2
    // is below zero, so the height is the minimum 1e-5. Scales 1 and 3 give radius 0.5 and 3 - 1 =
    // 2. The rows with negative scales repeat these sizes, as sizes take the scale without its
    // sign.
    const struct
    {
        int prototype;
        Vector3f position;
        float widthScale, heightScale;
        float radius, height;
    } trees[] = {
        { capsule, Vector3f(0.5f, 0.0f, 0.5f), 2.0f, 1.0f, 1.0f, 1e-5f },
        { bare, Vector3f(0.1f, 0.0f, 0.1f), 1.0f, 1.0f, 0.0f, 0.0f },
        { capsule, Vector3f(0.25f, 0.1f, 0.75f), 1.0f, 3.0f, 0.5f, 2.0f },
        { capsule, Vector3f(0.75f, 0.0f, 0.25f), -2.0f, -1.0f, 1.0f, 1e-5f },
        { capsule, Vector3f(0.9f, 0.0f, 0.9f), -1.0f, -3.0f, 0.5f, 2.0f },
    };
    for (const auto& tree : trees)
        AddTree(*data, tree.prototype, tree.position, tree.widthScale, tree.heightScale);
    const Vector3f origin(100.0f, 2.0f, -50.0f);
    TerrainCollider* collider = MakeCollider(origin, data);
    ASSERT_NE(nullptr, collider->GetShape());
    ASSERT_EQ(4, collider->GetTreeShapeCount()) << "the tree without a capsule is skipped";
    // Counts capsules and not trees: shapes are stored in the order of the trees, with the bare
    // one leaving no gap.
    int shape = 0;
    for (const auto& tree : trees)
    {
        if (tree.prototype == bare)
            continue;
        PhysicsKit::Shape* kitShape = collider->GetTreeShape(shape++);
        const PhysicsKit::ShapeDescription kit = Kit(kitShape);
        EXPECT_EQ(PhysicsKit::kShapeCapsule, kit.type);
        EXPECT_FLOAT_EQ(tree.radius, kit.radius) << tree.widthScale;
        EXPECT_FLOAT_EQ(tree.height, kit.height) << tree.heightScale;
        // The layer comes from the tree's prefab, not from the terrain's game object.
        EXPECT_EQ(3, kit.group) << "the prefab's layer";
        EXPECT_EQ(collider, kit.userData);
        PhysicsKit::Actor* actor = PhysicsKit::GetActor(kitShape);
        EXPECT_FALSE(PhysicsKit::IsDynamic(actor));
        const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(actor);
        // The centre is scaled with its sign, so a tree with negative scales has it on the other
        // side. For the first tree x is 100 + 0.5 * 64 + 0.1 * 2 = 132.2.
        const Vector3f expected = origin + Scale(size, tree.position) +
                                  Vector3f(0.1f * tree.widthScale, 0.5f * tree.heightScale, -0.2f * tree.widthScale);
        EXPECT_NEAR(expected.x, pose.position.x, 1e-4f);
        EXPECT_NEAR(expected.y, pose.position.y, 1e-4f);
        EXPECT_NEAR(expected.z, pose.position.z, 1e-4f);
        EXPECT_EQ(Quaternionf::identity, pose.rotation);
    }
    RaycastHit hit;
    // The third tree stands at (116, 12, -26) and the ray starts 50 above it. The ground is flat
    // at y = 2 and the capsule's top is at 15, so the two hits cannot be confused.
    const Vector3f top = origin + Scale(size, trees[2].position) + Vector3f(0.0f, 50.0f, 0.0f);
    ASSERT_TRUE(SceneQueries::Raycast(Ray(top, Vector3f(0.0f, -1.0f, 0.0f)), hit, 100.0f, 0xFFFFFFFFu));
    EXPECT_EQ(collider, hit.collider) << "tree capsules report the terrain collider";
    EXPECT_GT(hit.point.y, origin.y + 0.5f) << "met the capsule above the ground";

    // Rebuilt with the shape, never twice; gone with it.
    const int actors = PhysicsKit::GetActorCount(GetDynamicsScene());
    collider->Create(nullptr);
    EXPECT_EQ(4, collider->GetTreeShapeCount());
    // The scene's actor count would show old capsules left behind by the rebuild, which the
    // collider's own count could not.
    EXPECT_EQ(actors, PhysicsKit::GetActorCount(GetDynamicsScene()));
    collider->Cleanup();
    EXPECT_EQ(0, collider->GetTreeShapeCount());
    // Five actors go: the ground and four capsules, as each tree has an actor of its own.
    EXPECT_EQ(actors - 5, PhysicsKit::GetActorCount(GetDynamicsScene()));
}

TEST_F(TerrainColliderTest, NoTreeCapsulesWhenSwitchedOffOrNotPlaying)
{
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 100.0f, 64.0f), 0.0f);
    AddTree(*data, AddPrototype(*data, MakeTreePrefab(true, 0.5f, 2.0f, Vector3f(), 0)), Vector3f(0.5f, 0.0f, 0.5f), 1.0f, 1.0f);
    TerrainCollider* collider = MakeCollider(Vector3f(), data);
    // Makes sure a capsule exists with the switch on and the world playing, so the zeros below
    // have a cause.
    ASSERT_EQ(1, collider->GetTreeShapeCount());
    collider->SetCreateTreeColliders(false);
    // The setter just stores the flag; the shapes follow at the next Create.
    collider->Create(nullptr);
    EXPECT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(0, collider->GetTreeShapeCount());
    // The switch goes back on so that the stopped world alone accounts for the missing capsule.
    collider->SetCreateTreeColliders(true);
    SetWorldPlaying(false);
    collider->Create(nullptr);
    EXPECT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(0, collider->GetTreeShapeCount());
}

TEST_F(TerrainColliderTest, ARefusedTreeActorReleasesEveryTreeActorAndKeepsTheGround)
{
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 100.0f, 64.0f), 0.0f);
    const int prototype = AddPrototype(*data, MakeTreePrefab(true, 0.5f, 2.0f, Vector3f(), 0));
    for (int i = 0; i < 4; i++)
        AddTree(*data, prototype, Vector3f(0.2f * (float)(i + 1), 0.0f, 0.5f), 1.0f, 1.0f);
    // Made without terrain data, so that no actor of this collider exists yet when the actors are
    // counted and the refusal is set.
    TerrainCollider* collider = MakeCollider(Vector3f(), nullptr);
    const int actors = PhysicsKit::GetActorCount(GetDynamicsScene());
    LogEntryCapture log;
    // The ground and two trees are made, the third tree is refused.
    PhysicsKit::TestControl::SetActorsRefusedAfter(3);
    collider->SetTerrainData(PPtr<TerrainData>(data));
    // The refusal is lifted right after the build, before any assertion can end the test and leave
    // it in force for the next one.
    PhysicsKit::TestControl::SetActorsRefusedAfter(-1);
    // Building stops at the first refusal, so the fourth tree adds no second error.
    EXPECT_EQ(1, log.Count(kTreeActorsRefused)) << log.Describe();
    ASSERT_NE(nullptr, collider->GetShape());
    // The two capsules made before the refusal are released as well; the trees are built all
    // together or not at all.
    EXPECT_EQ(0, collider->GetTreeShapeCount());
    EXPECT_EQ(actors + 1, PhysicsKit::GetActorCount(GetDynamicsScene())) << "only the ground's actor is left";
}

TEST_F(TerrainColliderTest, WithoutTerrainDataThereIsNoShapeAndNoListEntry)
{
    TerrainCollider* collider = MakeCollider(Vector3f(), nullptr);
    // Nothing has been built, so this also runs Cleanup with no shape, no trees and no list entry.
    collider->Create(nullptr);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsInHeightmapList());
    // Still the value from the constructor, because Create returns before it works out the inverse
    // size.
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), collider->GetInverseTerrainSize());
}

// A tree that is not finite is dropped as the trees are validated, so it cannot cost the good
// trees their capsules.
TEST_F(TerrainColliderTest, ATreeThatIsNotFiniteCostsTheOthersNothing)
{
    SetWorldPlaying(true);
    TerrainData* data = MakeTerrainData(Vector3f(64.0f, 100.0f, 64.0f), 0.0f);
    const int prototype = AddPrototype(*data, MakeTreePrefab(true, 0.5f, 2.0f, Vector3f(), 0));
    AddTree(*data, prototype, Vector3f(0.2f, 0.0f, 0.5f), 1.0f, 1.0f);
    // One bad tree has a position that is not a number and the next an infinite width, so both the
    // position and the scales have to be checked.
    AddTree(*data, prototype, Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.5f), 1.0f, 1.0f);
    AddTree(*data, prototype, Vector3f(0.6f, 0.0f, 0.5f), std::numeric_limits<float>::infinity(), 1.0f);
    AddTree(*data, prototype, Vector3f(0.8f, 0.0f, 0.5f), 1.0f, 1.0f);
    // AddTree skips this validation, and CreateTreeColliders checks no more than the prototype
    // index and the prefab, so the bad trees have to be gone before the collider is built.
    data->GetTreeDatabase().UpdateTreeInstances();
    LogEntryCapture log;
    TerrainCollider* collider = MakeCollider(Vector3f(), data);
    EXPECT_EQ(0, log.Count(kTreeActorsRefused)) << log.Describe();
    // Two of the four trees remain. They stand on both sides of the bad ones, so dropping must not
    // end the list at the first bad tree.
    EXPECT_EQ(2, collider->GetTreeShapeCount());
}
