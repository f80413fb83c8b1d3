/*
 * Runs the occlusion settings against the real kit and renderer scene, using small tomes written
 * by hand. The fixture installs a fresh SceneSettings as the context's manager, and the tests feed
 * it either a bake's arguments or a stored object's bytes. From there they follow the data onward:
 * back out through serialization, into the scene's static nodes and gates after a rebuild, and
 * into camera culling. Scene, context and kit are shared state, so whatever a test changes there
 * is put back.
 */
#include <gtest/gtest.h>
#include <string>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Components/SceneSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    // Must stay equal to the text that LoadTome logs, since the warnings are counted by it.
    const char* const kDeprecatedMessage = "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

    // A tome's image in the kit's layout, written by hand.
    StoredBytes Tome(const std::vector<int>& objects, const std::vector<int>& gates, uint32_t flags = 0)
    {
        StoredBytes tome;
        // Tome({ 1, 0, 7 }, { 2, 9 }) becomes the four letters, the integers 1, 0, 3 and 2, then
        // 1, 0, 7, 2 and 9: 4 + 9 * 4 = 40 bytes.
        tome.Raw("OTOM", 4).Int(1).Int((int32_t)flags).Int((int32_t)objects.size()).Int((int32_t)gates.size());
        for (int user : objects)
            tome.Int(user);
        for (int user : gates)
            tome.Int(user);
        return tome;
    }

    class SceneSettingsTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            settings = Create<SceneSettings>();
            // Installed in the context because GetSceneSettingsPtr looks the settings up there.
            SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);
        }
        void TearDown() override
        {
            // The pointer is cleared before the rebuild, so the scene is rebuilt without these
            // settings before the base class tears down the rest.
            SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
            GetRendererScene().InvalidateStatic();
            GetRendererScene().RebuildIfNeeded();
            MeshRendererTest::TearDown();
        }
        MeshRenderer* MakeRenderer(const char* name)
        {
            MeshRenderer* renderer = MakeMeshObject(name, MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } }));
            // Flushes the pending updates at once, so that the tests start from a renderer whose
            // state is current.
            ProcessPendingRendererUpdates();
            return renderer;
        }
        static SceneSettings::Renderers RenderersOf(std::initializer_list<Renderer*> renderers)
        {
            SceneSettings::Renderers out(kMemTempAlloc);
            // A null renderer becomes instance ID 0, an entry that refers to nothing.
            for (Renderer* renderer : renderers)
                out.push_back(PPtr<Renderer>::FromInstanceID(renderer != nullptr ? renderer->GetInstanceID() : 0));
            return out;
        }
        static SceneSettings::Portals PortalsOf(std::initializer_list<OcclusionPortal*> portals)
        {
            SceneSettings::Portals out(kMemTempAlloc);
            // Each portal is dereferenced, so unlike RenderersOf this takes no null entries.
            for (OcclusionPortal* portal : portals)
                out.push_back(PPtr<OcclusionPortal>::FromInstanceID(portal->GetInstanceID()));
            return out;
        }
        static bool Load(SceneSettings& into, const StoredBytes& tome, const SceneSettings::Renderers& renderers, const SceneSettings::Portals& portals)
        {
            // The bytes live in a local array, which must last until SetOcclusionData returns.
            const dynamic_array<uint8_t> bytes = tome.Array();
            return into.SetOcclusionData(bytes.data(), bytes.size(), renderers, portals);
        }

        SceneSettings* settings = nullptr;
    };
}

TEST_F(SceneSettingsTest, WithoutATomeTheStoredFormHasAnEmptyDataArrayAndBothLists)
{
    MeshRenderer* renderer = MakeRenderer("static");
    ASSERT_TRUE(Load(*settings, StoredBytes(), RenderersOf({ renderer }), SceneSettings::Portals(kMemTempAlloc))) << "no data is no refusal";
    EXPECT_EQ(nullptr, settings->GetTome());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*settings, written);
    StoredBytes expected;
    // A byte count of 0, one renderer reference, then a portal count of 0.
    expected.Int(0).Int(1).Reference(renderer->GetInstanceID()).Int(0);
    EXPECT_EQ(ToBytes(expected.Array()), ToBytes(written));

    GetRendererScene().RebuildIfNeeded();
    // Being in the renderer list does not make a renderer static: the static objects come from the
    // tome, and there is none.
    EXPECT_EQ(0, GetRendererScene().GetStaticObjectCount());
    EXPECT_EQ(nullptr, GetRendererScene().GetOcclusionQuery());
}

TEST_F(SceneSettingsTest, AStoredTomeLoadsAndIsWrittenBackAsItWas)
{
    const StoredBytes tome = Tome({ 0, 1 }, { 2 });
    StoredBytes stored;
    // A stored object is the byte count, the tome's bytes, padding, then the counts of both lists.
    // This tome takes 4 + 7 * 4 = 32 bytes, so the padding is empty here.
    stored.Int((int32_t)tome.Bytes().size()).Raw(tome.Bytes().data(), tome.Bytes().size()).Align().Int(0).Int(0);
    ReadObjectFromBuffer(*settings, stored.Array());
    ASSERT_NE(nullptr, settings->GetTome());
    EXPECT_EQ(2, OcclusionKit::GetObjectCount(settings->GetTome()));
    // The gate keeps its user index 2 although the portal list is empty, so loading does not check
    // the tome against the lists.
    EXPECT_EQ(2, OcclusionKit::GetGateUserIndex(settings->GetTome(), 0));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*settings, written);
    EXPECT_EQ(ToBytes(stored.Array()), ToBytes(written));
}

// Each case is a whole stored object, with the byte array first and two empty lists after it. The
// counts -4 and 4000 test the array reader, the second because only a few bytes follow it, while
// the other non-empty cases reach the kit with bytes it refuses.
TEST_F(SceneSettingsTest, RefusedDataLeavesNoTome)
{
    const StoredBytes deprecated = Tome({ 0 }, {}, OcclusionKit::kTomeDeprecatedFlag);
    struct Case
    {
        const char* what;
        StoredBytes stored;
        // Only data the kit calls deprecated is worth a warning; the others must fail quietly.
        int warnings;
    } cases[] = {
        { "empty", StoredBytes().Int(0).Int(0).Int(0), 0 },
        { "deprecated", StoredBytes().Int((int32_t)deprecated.Bytes().size()).Raw(deprecated.Bytes().data(), deprecated.Bytes().size()).Int(0).Int(0), 1 },
        { "negative count", StoredBytes().Int(-4).Int(0).Int(0), 0 },
        { "count past the stream", StoredBytes().Int(4000).Raw("OTOM", 4).Int(0).Int(0), 0 },
        { "not a tome", StoredBytes().Int(8).Raw("NOTATOME", 8).Int(0).Int(0), 0 },
    };
    for (const Case& c : cases)
    {
        // A loaded tome first: whatever comes next replaces it.
        ASSERT_TRUE(Load(*settings, Tome({ 0 }, {}), SceneSettings::Renderers(kMemTempAlloc), SceneSettings::Portals(kMemTempAlloc)));
        // Opened after the good load, so that it counts only what the read logs.
        ScopedLogCapture log;
        ReadObjectFromBuffer(*settings, c.stored.Array());
        EXPECT_EQ(nullptr, settings->GetTome()) << c.what;
        EXPECT_EQ(c.warnings, log.Count(kDeprecatedMessage)) << c.what;
    }
}

// Follows one bake through its life: binding on rebuild, a gate that tracks its portal, a bad gate
// index, and the release of it all when the settings are destroyed.
TEST_F(SceneSettingsTest, TheSceneBindsStaticRenderersInTomeOrderAndPortalsToTheirGates)
{
    MeshRenderer* first = MakeRenderer("first");
    MeshRenderer* second = MakeRenderer("second");
    MeshRenderer* dynamic = MakeRenderer("dynamic");
    OcclusionPortal* portal = static_cast<OcclusionPortal*>(AddComponent(*MakeGameObject("door"), kClassID_OcclusionPortal, nullptr));
    // Closed while unbound, so the gate can learn of it only when the scene binds the portal.
    portal->SetOpen(false);
    EXPECT_EQ(-1, portal->GetPortalIndex()) << "unbound: the flag only";
    // Object 0 stands for renderer 1, object 2 for a renderer the list lacks; gate 1's user index
    // lies past the portal list.
    ASSERT_TRUE(Load(*settings, Tome({ 1, 0, 7 }, { 2, 9 }), RenderersOf({ first, second }), PortalsOf({ portal })));
    RendererScene& scene = GetRendererScene();
    scene.RebuildIfNeeded();
    // One slot for each object in the tome, three here, although the list holds two renderers.
    ASSERT_EQ(3, scene.GetStaticObjectCount());
    // Object 0 has user index 1, the list's second entry, so the nodes follow the tome's order and
    // not the list's. A renderer's scene handle is the index of its node.
    EXPECT_EQ(second, scene.GetNode(0).renderer);
    EXPECT_EQ(0, second->GetSceneHandle());
    EXPECT_EQ(first, scene.GetNode(1).renderer);
    EXPECT_EQ(1, first->GetSceneHandle());
    EXPECT_EQ(nullptr, scene.GetNode(2).renderer) << "an empty slot for the missing renderer";
    EXPECT_EQ(dynamic, scene.GetNode(dynamic->GetSceneHandle()).renderer);
    // The static slots take 0 to 2, the empty one included, so other renderers start at 3.
    EXPECT_GE(dynamic->GetSceneHandle(), 3);

    OcclusionKit::Query* query = scene.GetOcclusionQuery();
    ASSERT_NE(nullptr, query);
    EXPECT_EQ(0, portal->GetPortalIndex());
    EXPECT_FALSE(OcclusionKit::IsGateOpen(query, 0));
    EXPECT_FALSE(OcclusionKit::IsGateOpen(query, 1)) << "a gate outside the list stays as it was";
    // The flag is still false; deactivating alone has to open the gate.
    portal->GetGameObject()->SetActive(false);
    EXPECT_TRUE(OcclusionKit::IsGateOpen(query, 0)) << "an inactive portal is open";

    ScopedLogCapture log;
    // The tome has gates 0 and 1, so 2 is the first index out of range.
    scene.SetPortalOpen(2, true);
    EXPECT_EQ(1, log.Count("Invalid portal index"));

    // The settings going takes the static part with them; the empty slot goes too.
    SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
    // The destructor releases the tome, and because the scene is using it, the static part is
    // invalidated first. The checks below make no call to RebuildIfNeeded, so the effect has to be
    // immediate.
    DestroySingleObject(settings);
    settings = nullptr;
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    EXPECT_EQ(nullptr, scene.GetOcclusionQuery());
    // The renderer outlives the settings and must still have a node of its own, under whatever
    // handle it now holds.
    EXPECT_EQ(first, scene.GetNode(first->GetSceneHandle()).renderer);
    for (int i = 0; i < scene.GetNodeCount(); i++)
        EXPECT_NE(nullptr, scene.GetNode(i).renderer) << i;
}

TEST_F(SceneSettingsTest, AreasAndPortalsKeepTheirStoredFields)
{
    OcclusionArea* area = Create<OcclusionArea>();
    EXPECT_EQ(Vector3f(0, 0, 0), area->GetSize()) << "made zeroed";
    area->Reset();
    EXPECT_EQ(Vector3f(1, 1, 1), area->GetSize());
    EXPECT_TRUE(area->IsViewVolume());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*area, written);
    StoredBytes expected;
    // The base class's reference comes first, then size, centre and the flag, padded at the end.
    expected.Reference(0).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0).Bool(true).Align();
    EXPECT_EQ(ToBytes(expected.Array()), ToBytes(written));

    OcclusionPortal* portal = Create<OcclusionPortal>();
    StoredBytes stored;
    // Six different numbers, so that swapping centre and size would be noticed. The flag is stored
    // ahead of both and padded.
    stored.Reference(0).Bool(false).Align().Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    ReadObjectFromBuffer(*portal, stored.Array());
    EXPECT_FALSE(portal->GetOpen());
    EXPECT_TRUE(portal->IsOpen()) << "without a game object";
    EXPECT_EQ(Vector3f(1, 2, 3), portal->GetCenter());
    EXPECT_EQ(Vector3f(4, 5, 6), portal->GetSize());
}

TEST_F(SceneSettingsTest, CullingAsksTheKitFirstAndFallsBackToTheFrustumWhenItCannotTell)
{
    const Rectf savedWindow = GetCameraRegistry().GetWindowRect();
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
    MeshRenderer* behind = MakeRenderer("behind the camera");
    GameObject* holder = MakeGameObject("camera");
    // The quad is made around the origin, so a camera at z = 10 that looks along +z has it at its
    // back.
    holder->QueryComponentExact<Transform>()->SetPosition(Vector3f(0, 0, 10));
    Camera* camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
    ASSERT_TRUE(Load(*settings, Tome({ 0 }, {}), RenderersOf({ behind }), SceneSettings::Portals(kMemTempAlloc)));
    GetRendererScene().RebuildIfNeeded();
    ASSERT_EQ(1, GetRendererScene().GetStaticObjectCount());

    struct Case
    {
        bool kitAnswers;
        // When the kit cannot tell, the frustum test rejects the quad, giving 0. When it answers,
        // its word is final and the quad counts as visible although it lies outside the frustum,
        // giving 1.
        int visible;
    } cases[] = { { false, 0 }, { true, 1 } };
    for (const Case& c : cases)
    {
        OcclusionKit::SetBoxTestsForTests(c.kitAnswers);
        CameraCullingResults results;
        camera->Cull(results);
        EXPECT_EQ(c.visible, results.visible[kStaticRenderers].size) << c.kitAnswers;
    }
    // The switch belongs to the kit and not to this test, so it is put back for the tests that
    // follow.
    OcclusionKit::SetBoxTestsForTests(false);
    GetCameraRegistry().SetWindowRect(savedWindow);
}
