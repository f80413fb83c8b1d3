/*
 * Checks LOD groups from the stored bytes to what a camera finally sees. The fixture builds groups
 * and renderers, and most tests compare the manager's masks or the scene nodes' masks with values
 * worked out from size 1 and the heights 0.6, 0.3 and 0.1. The serialization tests build the
 * stored bytes by hand, so they do not depend on the writer they check. Bias and maximum level
 * belong to the shared manager and are reset around each test.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class LODGroupTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // Fails here with a clear message, before the next lines use the pointer.
            ASSERT_NE(nullptr, GetLODGroupManagerPtr());
            GetLODGroupManagerPtr()->SetLODBias(1.0f);
            GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
        }
        void TearDown() override
        {
            // Tests change these values on the global manager, so they are put back for whatever
            // runs next.
            GetLODGroupManagerPtr()->SetLODBias(1.0f);
            GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
            MeshRendererTest::TearDown();
        }

        // Size 1 at the origin with the default levels 0.6, 0.3 and 0.1.
        LODGroup* MakeGroup(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
        {
            // The position is set before the component is added, so the first registration already
            // sees the final point.
            GameObject* gameObject = MakeGameObject(name);
            TransformOf(gameObject)->SetPosition(position);
            return static_cast<LODGroup*>(AddComponent(*gameObject, kClassID_LODGroup, nullptr));
        }

        // Keeps the group's heights and replaces its renderer lists. Levels without an entry
        // become empty, and entries beyond the group's level count are ignored. SetLODs registers
        // the group again, so its index may change.
        static void SetLevels(LODGroup& group, const std::vector<std::vector<Renderer*>>& levels)
        {
            std::vector<LOD> lods(group.GetLODCount());
            for (int i = 0; i < group.GetLODCount(); i++)
            {
                lods[i].screenRelativeHeight = group.GetLOD(i).screenRelativeHeight;
                if (i < (int)levels.size())
                {
                    for (Renderer* renderer : levels[i])
                        lods[i].renderers.push_back(LODRenderer{ PPtr<Renderer>(renderer) });
                }
            }
            group.SetLODs(lods.data(), (int)lods.size());
        }

        static uint8_t MaskAt(const LODGroup& group, float distance, bool orthographic = false, float orthoSize = 5.0f)
        {
            const LODGroupManager& manager = *GetLODGroupManagerPtr();
            // Both arrays start with values the calculation should not leave behind, so an entry
            // that was not written shows up.
            std::vector<uint8_t> masks(manager.GetLODGroupCount(), 0xFF);
            std::vector<float> fades(manager.GetLODGroupCount(), -1.0f);
            // The camera sits on the z axis, so the distance is measured from the origin and is
            // the group's own distance only when the group stands there.
            const LODCameraParameters camera = { Vector3f(0, 0, -distance), 60.0f, orthoSize, orthographic };
            manager.CalculateLODMasks(camera, masks.data(), fades.data());
            EXPECT_EQ(0, masks[0]) << "the placeholder record";
            return masks[group.GetLODGroupIndex()];
        }

        MeshRenderer* MakeRenderer(const char* name)
        {
            MeshRenderer* renderer = MakeMeshObject(name, MakeQuadMesh({ { -0.2f, -0.2f, 0.2f, 0.2f, kRedVertex } }));
            // Brings the new renderer into the scene, so it has a node that a group can write its
            // mask to.
            ProcessPendingRendererUpdates();
            return renderer;
        }

        // Looks the mask up by scene handle, so the renderer must be in the scene.
        static uint32_t NodeMask(const Renderer& renderer)
        {
            return GetRendererScene().GetNodeLODIndexMask(renderer.GetSceneHandle());
        }
    };
}

TEST_F(LODGroupTest, DistanceBiasAndMaximumLevelSelectTheLevel)
{
    LODGroup* group = MakeGroup("group");
    ASSERT_EQ(3, group->GetLODCount());
    ASSERT_GE(group->GetLODGroupIndex(), 1);
    struct Case
    {
        float bias;
        int maximumLevel;
        float distance;
        uint8_t mask;
    };
    // At 60 degrees the distance is multiplied by about 1.155 and compared with 1.67, 3.33 and 10.
    // Distance 2 becomes 2.31 and picks level 1 (mask 2), while distance 9 becomes 10.39 and is
    // culled. With bias 2, distance 2 shrinks back to 1.155 and picks level 0. Maximum level 1
    // turns level 0 into level 1, and 8 leaves no level to choose.
    const Case cases[] = {
        { 1.0f, 0, 1.0f, 1 },
        { 1.0f, 0, 2.0f, 2 },
        { 1.0f, 0, 5.0f, 4 },
        { 1.0f, 0, 9.0f, 0 },
        { 2.0f, 0, 2.0f, 1 },
        { 1.0f, 1, 1.0f, 2 },
        { 1.0f, 1, 9.0f, 0 },
        { 1.0f, 8, 1.0f, 0 },
    };
    for (const Case& c : cases)
    {
        GetLODGroupManagerPtr()->SetLODBias(c.bias);
        GetLODGroupManagerPtr()->SetMaximumLODLevel(c.maximumLevel);
        EXPECT_EQ(c.mask, MaskAt(*group, c.distance)) << "bias " << c.bias << " level " << c.maximumLevel << " distance " << c.distance;
    }
    // The quality settings reach the manager through their hooks.
    GetLODGroupManagerHooks().setLODBias(2.0f);
    GetLODGroupManagerHooks().setMaximumLOD(0);
    EXPECT_FLOAT_EQ(2.0f, GetLODGroupManagerPtr()->GetLODBias());
}

TEST_F(LODGroupTest, OrthographicCamerasSelectBySizeAloneAndFadesNeedATransitionBand)
{
    LODGroup* group = MakeGroup("group");
    // Factor 2 × 0.5 = 1: below 1.67, at any distance.
    EXPECT_EQ(1, MaskAt(*group, 100.0f, true, 0.5f));
    // Sizes 2 and 6 give factors 4 and 12: the first lies between 3.33 and 10 and picks level 2,
    // the second is beyond every level.
    EXPECT_EQ(4, MaskAt(*group, 0.0f, true, 2.0f));
    EXPECT_EQ(0, MaskAt(*group, 0.0f, true, 6.0f));

    group->SetScreenRelativeTransitionHeight(0.1f);
    // Setting the transition height only stores it. Setting the size, even to the same value,
    // registers the group again and so computes the fade distance.
    group->SetSize(1.0f);
    // Taken after SetSize, because registering again replaces the record.
    const LODGroupRecord& record = GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex());
    EXPECT_NEAR(1.0f / 0.5f - 1.0f / 0.6f, record.fadeDistance, 1e-5f);
    // Just inside level 0's distance: both bits while fading.
    EXPECT_EQ(3, MaskAt(*group, 1.6f / 1.1547005f));
}

TEST_F(LODGroupTest, RenderersBindToTheirLevelsAndCullingFollowsTheMask)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* both = MakeRenderer("both");
    MeshRenderer* middle = MakeRenderer("middle");
    // The same renderer in levels 0 and 2 collects both bits, 1 | 4 = 5, in its one node.
    SetLevels(*group, { { both }, { middle }, { both } });
    EXPECT_EQ(5u, NodeMask(*both));
    EXPECT_EQ(2u, NodeMask(*middle));
    EXPECT_EQ((uint32_t)group->GetLODGroupIndex(), GetRendererScene().GetNodeLODGroupIndex(both->GetSceneHandle()));
    EXPECT_EQ(group, both->GetLODGroup());

    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
    GameObject* cameraObject = MakeGameObject("camera");
    // Distance 2 scales to 2.31, which is level 1; the later move to distance 5 gives 5.77, which
    // is level 2.
    TransformOf(cameraObject)->SetPosition(Vector3f(0, 0, -2));
    Camera* camera = static_cast<Camera*>(AddComponent(*cameraObject, kClassID_Camera, nullptr));
    camera->SetFov(60.0f);
    // Runs a complete cull, so it checks that the group's mask and the node's mask really meet,
    // and not just the stored values.
    auto seen = [&](const Renderer* renderer) {
        CameraCullingResults results;
        camera->Cull(results);
        for (const VisibleRenderer& visible : results.visibleRenderers)
        {
            if (visible.renderer == renderer)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(seen(both)) << "level 1 at distance 2";
    EXPECT_TRUE(seen(middle));
    TransformOf(cameraObject)->SetPosition(Vector3f(0, 0, -5));
    EXPECT_TRUE(seen(both)) << "level 2 at distance 5";
    EXPECT_FALSE(seen(middle));

    // A disabled group keeps its renderers under record 0, which no camera draws.
    group->SetEnabled(false);
    // Index 0 differs from -1: the group is still registered and still owns its renderers.
    EXPECT_EQ(0, group->GetLODGroupIndex());
    EXPECT_FALSE(seen(both));
    group->SetEnabled(true);
    EXPECT_TRUE(seen(both));

    // Unbound renderers are drawn without LOD.
    DestroyObjectImmediate(group);
    EXPECT_EQ(nullptr, both->GetLODGroup());
    EXPECT_EQ(0u, NodeMask(*both));
    // At distance 5 this renderer was hidden while it belonged to level 1, so seeing it now shows
    // that the binding is gone.
    EXPECT_TRUE(seen(middle));
    // The camera registry is shared, so the camera is taken out and the window rectangle set to
    // the fixture-sized one before the test ends.
    GetCameraRegistry().RemoveCamera(*camera);
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
}

TEST_F(LODGroupTest, ForcedLevelsHoldUntilTheGroupIsRefreshed)
{
    LODGroup* group = MakeGroup("group");
    LogEntryCapture log;
    // Level 1 gives mask 2 at every distance, even at 50, where the scaled distance of 57.7 would
    // otherwise be culled.
    group->ForceLOD(1);
    for (float distance : { 0.5f, 2.0f, 5.0f, 50.0f })
        EXPECT_EQ(2, MaskAt(*group, distance)) << distance;
    // The value does not change, but SetSize does not compare it, so the group still gets a fresh
    // record without a forced mask.
    group->SetSize(1.0f);
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "re-registration clears the forcing";
    group->ForceLOD(2);
    // A negative index writes mask 0, which the selection reads as not forced.
    group->ForceLOD(-1);
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "-1 ends forcing";
    EXPECT_EQ(0u, log.Size());

    // With three levels, 3 is the first index outside. The call warns and leaves the record
    // untouched, so the distance decides again below.
    group->ForceLOD(3);
    EXPECT_EQ(1, log.Count("SetLODs: Attempting to force a LOD outside the number available LODs", kLogModeWarning));
    EXPECT_EQ(1, MaskAt(*group, 1.0f));
}

TEST_F(LODGroupTest, ARendererInTwoGroupsStaysWithTheFirstAndWarns)
{
    LODGroup* first = MakeGroup("first");
    LODGroup* second = MakeGroup("second");
    MeshRenderer* shared = MakeRenderer("shared");
    SetLevels(*first, { {}, { shared } });
    // The capture starts after the first group has bound the renderer, so the warning it counts
    // comes from the second group.
    LogEntryCapture log;
    SetLevels(*second, { { shared } });
    // The message names the group that is registering first and the current owner second.
    EXPECT_EQ(1, log.Count("Renderer 'shared' is registered with more than one LODGroup ('second' and 'first').", kLogModeWarning));
    EXPECT_EQ(first, shared->GetLODGroup());
    // Still only the first group's level 1; the second group's level 0 would have added bit 1.
    EXPECT_EQ(2u, NodeMask(*shared));
    EXPECT_EQ((uint32_t)first->GetLODGroupIndex(), GetRendererScene().GetNodeLODGroupIndex(shared->GetSceneHandle()));
    // Since the renderer was not cached, unregistering the second group cannot unbind it from the
    // first.
    EXPECT_TRUE(second->GetCachedRenderers().empty());
}

TEST_F(LODGroupTest, RemovingAMiddleGroupMovesTheLastRecordAndItsRenderers)
{
    LODGroup* a = MakeGroup("a");
    LODGroup* b = MakeGroup("b");
    LODGroup* c = MakeGroup("c", Vector3f(4, 0, 0));
    MeshRenderer* renderer = MakeRenderer("r");
    SetLevels(*c, { { renderer } });
    const int freed = b->GetLODGroupIndex();
    // These checks pin the order the test needs: the freed record lies in the middle, and c holds
    // a later one that can move into it.
    ASSERT_LT(a->GetLODGroupIndex(), freed);
    ASSERT_LT(freed, c->GetLODGroupIndex());
    const int count = GetLODGroupManagerPtr()->GetLODGroupCount();
    // Destroying the object unregisters b, and c's record is copied into the gap.
    DestroyObjectImmediate(b->GetGameObject());
    EXPECT_EQ(count - 1, GetLODGroupManagerPtr()->GetLODGroupCount());
    EXPECT_EQ(freed, c->GetLODGroupIndex());
    // The moved group must also rewrite its renderers' nodes, or they would keep pointing at an
    // index that no longer exists.
    EXPECT_EQ((uint32_t)freed, GetRendererScene().GetNodeLODGroupIndex(renderer->GetSceneHandle()));
    EXPECT_EQ(c, GetLODGroupManagerPtr()->GetRecord(freed).group);
    EXPECT_FLOAT_EQ(4.0f, GetLODGroupManagerPtr()->GetRecord(freed).worldReferencePoint.x);

    // Moving updates the point; scaling recomputes the distances.
    TransformOf(c->GetGameObject())->SetPosition(Vector3f(6, 0, 0));
    EXPECT_FLOAT_EQ(6.0f, GetLODGroupManagerPtr()->GetRecord(freed).worldReferencePoint.x);
    TransformOf(c->GetGameObject())->SetLocalScale(Vector3f(2, 2, 2));
    // World size 1 * 2 over height 0.6 gives about 3.33; moving alone would have left the distance
    // at 1.67.
    EXPECT_NEAR(2.0f / 0.6f, GetLODGroupManagerPtr()->GetRecord(freed).distances[0], 1e-4f);
}

TEST_F(LODGroupTest, AGroupWithoutLevelsNeverShowsALevelAndDestroyedRenderersLeaveIt)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* renderer = MakeRenderer("r");
    SetLevels(*group, { { renderer } });
    ASSERT_EQ(1u, group->GetCachedRenderers().size());
    // The group caches raw pointers, so a destroyed renderer has to leave the cache before the
    // group next walks it.
    DestroyObjectImmediate(renderer->GetGameObject());
    EXPECT_TRUE(group->GetCachedRenderers().empty());

    group->SetLODs(nullptr, 0);
    EXPECT_EQ(0.0f, GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex()).cullDistanceSquared);
    // At distance 0 the cull test still passes, because 0 <= 0, so it is the empty level loop that
    // leaves the mask at 0.
    EXPECT_EQ(0, MaskAt(*group, 0.0f));
}

namespace
{
    // The stored form laid out by hand: the owner, the point, size, transition height, the
    // levels and the enabled byte with nothing after it.
    class StoredLODGroup
    {
    public:
        // Appends the value's bytes in the machine's own order and without padding, so each call
        // adds exactly sizeof(T) bytes.
        template<class T>
        void Put(T value)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
            for (size_t i = 0; i < sizeof(T); i++)
                m_Bytes.push_back(bytes[i]);
        }
        // Outside a serialized file a reference is (instance ID, 0).
        void Level(float height, std::initializer_list<int32_t> rendererIDs)
        {
            Put(height);
            // The element count precedes the renderer references, each of which takes eight bytes.
            Put((int32_t)rendererIDs.size());
            for (int32_t instanceID : rendererIDs)
            {
                Put(instanceID);
                Put((int32_t)0);
            }
        }
        dynamic_array<uint8_t> Bytes() const
        {
            dynamic_array<uint8_t> out(kMemTempAlloc);
            for (uint8_t b : m_Bytes)
                out.push_back(b);
            return out;
        }

    private:
        std::vector<uint8_t> m_Bytes;
    };

    // Builds a group with a chosen number of levels. Only level 0 lists renderers, one with ID
    // 1234 and one empty reference; the heights run 0.5, 0.25, 0.5 / 3 and so on, so each level
    // can be told apart.
    StoredLODGroup StoredGroup(int levels, uint8_t enabled)
    {
        StoredLODGroup stored;
        // The two zeros form the empty reference to the owning game object.
        stored.Put((int32_t)0);
        stored.Put((int32_t)0);
        for (float v : { 1.0f, 2.0f, 3.0f, 4.0f, 0.25f })
            stored.Put(v);
        stored.Put((int32_t)levels);
        for (int i = 0; i < levels; i++)
        {
            if (i == 0)
                stored.Level(0.5f, { 1234, 0 });
            else
                stored.Level(0.5f / (float)(i + 1), {});
        }
        stored.Put(enabled);
        return stored;
    }

    std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
    {
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
}

TEST_F(LODGroupTest, TheStoredFormReadsEveryFieldAndWritesBackByteForByte)
{
    const dynamic_array<uint8_t> bytes = StoredGroup(2, 0).Bytes();
    // Owner 8, five floats 20, level count 4, level 0 with two references 24, empty level 1 8 and
    // the enabled byte 1: 65 in all. The odd total shows that no padding follows the flag.
    ASSERT_EQ(8u + 20u + 4u + (4u + 4u + 16u) + (4u + 4u) + 1u, bytes.size());
    LODGroup* group = Create<LODGroup>();
    ReadObjectFromBuffer(*group, bytes);
    EXPECT_EQ(Vector3f(1, 2, 3), group->GetLocalReferencePoint());
    EXPECT_EQ(4.0f, group->GetSize());
    EXPECT_EQ(0.25f, group->GetScreenRelativeTransitionHeight());
    ASSERT_EQ(2, group->GetLODCount());
    EXPECT_EQ(0.5f, group->GetLOD(0).screenRelativeHeight);
    ASSERT_EQ(2u, group->GetLOD(0).renderers.size());
    // The ID survives reading although the test creates no object for it.
    EXPECT_EQ(1234, group->GetLOD(0).renderers[0].renderer.GetInstanceID());
    EXPECT_EQ(0.25f, group->GetLOD(1).screenRelativeHeight);
    EXPECT_TRUE(group->GetLOD(1).renderers.empty());
    // The constructor sets the flag to true, so false can only come from the stored byte.
    EXPECT_FALSE(group->GetEnabled());

    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*group, written);
    EXPECT_EQ(ToVector(bytes), ToVector(written)) << "the enabled byte ends the object, unaligned";
    DestroySingleObject(group);
}

TEST_F(LODGroupTest, TheTypeTreeNamesTheLevelsAndFlagsThePointAndTheEnabledByte)
{
    LODGroup* group = Create<LODGroup>();
    TypeTree tree;
    GenerateTypeTree(*group, tree);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // Children appear in transfer order, so this comparison also guards the order of the stored
    // fields.
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_LocalReferencePoint", "m_Size", "m_ScreenRelativeTransitionHeight", "m_LODs", "m_Enabled" }),
              names);
    const struct
    {
        const char* path;
        const char* type;
        int flags;
    } nodes[] = {
        { "m_LocalReferencePoint", "Vector3f", 0x200000 },
        { "m_LocalReferencePoint.x", "float", -1 },
        { "m_Size", "float", 0 },
        { "m_ScreenRelativeTransitionHeight", "float", 0 },
        { "m_Enabled", "bool", kHideInEditorMask },
    };
    for (const auto& n : nodes)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, n.path);
        ASSERT_NE(nullptr, node) << n.path;
        EXPECT_EQ(std::string(n.type), node->m_Type.c_str()) << n.path;
        // A negative value in the table means that the flags of this node are not checked.
        if (n.flags >= 0)
        {
            // Only these two flags are compared, so other bits on the node do not matter.
            EXPECT_EQ(n.flags, node->m_MetaFlag & (0x200000 | kHideInEditorMask)) << n.path;
        }
    }
    // An alignment flag here would add padding after the enabled byte and change the stored size.
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_Enabled")->m_MetaFlag & kAlignBytesFlag);

    // The level records inside the array node.
    std::vector<std::string> types;
    // Follows the last child down from the level list, since an array's element description comes
    // after its size.
    for (const TypeTree* node = FindTypeTreeByPath(tree, "m_LODs"); node != nullptr && !node->m_Children.empty();
         node = &node->m_Children.back())
        types.push_back(node->m_Type.c_str());
    ASSERT_GE(types.size(), 5u);
    EXPECT_EQ("vector", types[0]);
    EXPECT_NE(types.end(), std::find(types.begin(), types.end(), std::string("LOD")));
    const TypeTree* level = FindTypeTreeByPath(tree, "m_LODs");
    // Walks down the last children until the node for one level is found; a null result means that
    // there is none.
    while (level != nullptr && std::string(level->m_Type.c_str()) != "LOD")
        level = level->m_Children.empty() ? nullptr : &level->m_Children.back();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(2u, level->m_Children.size());
    EXPECT_EQ("screenRelativeHeight", std::string(level->m_Children.front().m_Name.c_str()));
    EXPECT_EQ("renderers", std::string(level->m_Children.back().m_Name.c_str()));
    const TypeTree* entry = &level->m_Children.back();
    // The renderer list is the level's last child, so the same walk continues from there to a
    // single entry.
    while (entry != nullptr && std::string(entry->m_Type.c_str()) != "LODRenderer")
        entry = entry->m_Children.empty() ? nullptr : &entry->m_Children.back();
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(1u, entry->m_Children.size());
    EXPECT_EQ("renderer", std::string(entry->m_Children.front().m_Name.c_str()));
    EXPECT_EQ("PPtr<Renderer>", std::string(entry->m_Children.front().m_Type.c_str()));
    DestroySingleObject(group);
}

TEST_F(LODGroupTest, MoreThanEightStoredLevelsAreCutToEight)
{
    LODGroup* group = Create<LODGroup>();
    ReadObjectFromBuffer(*group, StoredGroup(9, 1).Bytes());
    // Reading alone keeps all nine levels; the limit is applied by CheckConsistency.
    ASSERT_EQ(9, group->GetLODCount());
    group->CheckConsistency();
    EXPECT_EQ(8, group->GetLODCount());
    // The height of level 7 is 0.5 / 8, so finding it at the end shows that the ninth level was
    // the one removed.
    EXPECT_FLOAT_EQ(0.5f / 8.0f, group->GetLOD(7).screenRelativeHeight) << "the first eight stay";
    DestroySingleObject(group);
}

TEST_F(LODGroupTest, RecalculateBoundsFitsTheLevelsRenderersInTheGroupsSpace)
{
    LODGroup* group = MakeGroup("group", Vector3f(10, 0, 0));
    TransformOf(group->GetGameObject())->SetLocalScale(Vector3f(2, 2, 2));
    // Without renderers the point returns to the origin and the size is 1 divided by the world
    // scale 2.
    group->RecalculateBounds();
    EXPECT_EQ(Vector3f(0, 0, 0), group->GetLocalReferencePoint()) << "no renderers";
    EXPECT_FLOAT_EQ(0.5f, group->GetSize()) << "size 1 over the world scale";

    // Quads of 0.4 × 0.4 at x 11 and at (7, 2): in the group's space x -1.6 to 0.6, y -0.1 to 1.1.
    MeshRenderer* right = MakeRenderer("right");
    MeshRenderer* left = MakeRenderer("left");
    TransformOf(right->GetGameObject())->SetPosition(Vector3f(11, 0, 0));
    TransformOf(left->GetGameObject())->SetPosition(Vector3f(7, 2, 0));
    SetLevels(*group, { { right }, {}, { left } });
    // Forces a level only so that the end of the test can show it being cleared.
    group->ForceLOD(1);
    group->RecalculateBounds();
    const Vector3f point = group->GetLocalReferencePoint();
    // The corners span x -1.6 to 0.6 and y -0.1 to 1.1, so the centre is (-0.5, 0.5) and the
    // largest side is 2.2.
    EXPECT_NEAR(-0.5f, point.x, 1e-5f);
    EXPECT_NEAR(0.5f, point.y, 1e-5f);
    EXPECT_NEAR(0.0f, point.z, 1e-5f);
    EXPECT_NEAR(2.2f / 2.0f, group->GetSize(), 1e-5f) << "the largest side over the world scale";
    const LODGroupRecord& record = GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex());
    // The local x of -0.5 is scaled by 2 and moved by 10, which gives 9.
    EXPECT_NEAR(9.0f, record.worldReferencePoint.x, 1e-5f) << "the record follows the new point";
    // The record uses the world size, 1.1 * 2 = 2.2, divided by the first height.
    EXPECT_NEAR(2.2f / 0.6f, record.distances[0], 1e-4f);
    EXPECT_EQ(0u, record.forceLODLevelMask) << "the new size registers again";
}

TEST_F(LODGroupTest, RenderersThatLeaveAndReenterTheSceneOrAGroupThatIsDeactivatedKeepTheirLevels)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* renderer = MakeRenderer("r");
    SetLevels(*group, { { renderer }, {}, { renderer } });
    ASSERT_EQ(5u, NodeMask(*renderer));

    renderer->SetEnabled(false);
    // Enabling and disabling take effect in the scene only once the pending updates are processed,
    // so this step comes before each check.
    ProcessPendingRendererUpdates();
    EXPECT_FALSE(renderer->IsInScene());
    renderer->SetEnabled(true);
    ProcessPendingRendererUpdates();
    ASSERT_TRUE(renderer->IsInScene());
    // The renderer got a new node on its return, so the mask had to be written again although the
    // group itself did not register again.
    EXPECT_EQ(5u, NodeMask(*renderer)) << "the group answers for a renderer entering the scene";
    EXPECT_EQ((uint32_t)group->GetLODGroupIndex(), GetRendererScene().GetNodeLODGroupIndex(renderer->GetSceneHandle()));

    GameObject* holder = group->GetGameObject();
    // Deactivating the object goes further than disabling the group: the index becomes -1 and the
    // renderer is released, where a disabled group would keep it under index 0.
    holder->SetActive(false);
    EXPECT_EQ(-1, group->GetLODGroupIndex());
    EXPECT_EQ(nullptr, renderer->GetLODGroup());
    EXPECT_EQ(0u, NodeMask(*renderer));
    holder->SetActive(true);
    // At least 1, because the group is enabled and gets a real record; the index need not be the
    // one it had before.
    EXPECT_GE(group->GetLODGroupIndex(), 1);
    EXPECT_EQ(group, renderer->GetLODGroup());
    EXPECT_EQ(5u, NodeMask(*renderer));
}
