/*
 * Exercises camera culling from end to end: what the frustum, layer mask and layer distances let
 * through, which script messages a cull sends, and what happens when a message handler culls again
 * or destroys a renderer. The fixture installs hooks that record the messages in one list and then
 * run a replaceable action, which is how a test gets code to run inside Camera::Cull. Tests place
 * boxes or scripted quads around a camera, cull, and look renderers up in the results by address.
 * List, action, scene and camera registry are global, so SetUp and TearDown must leave nothing
 * behind for the next test.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // Holds the name by value, so a record can still be read after its game object is destroyed.
    struct ScriptMessage
    {
        std::string gameObject;
        int messageID;
    };

    std::vector<ScriptMessage>& ScriptMessages()
    {
        // Lives as long as the process, so messages carry over from test to test unless SetUp
        // clears them.
        static std::vector<ScriptMessage> messages;
        return messages;
    }

    // Run after a script message is recorded, with the receiving game object's name.
    std::function<void(const std::string&, int)>& ScriptAction()
    {
        static std::function<void(const std::string&, int)> action;
        return action;
    }

    // Hook for script messages: keeps the two that culling tests look at, then hands over to the
    // test's action.
    void RecordScriptMessage(Object* receiver, int messageID, MessageData*)
    {
        // The cast is unchecked: the receiver has to be a component.
        Duroz::GameObject* gameObject = static_cast<Duroz::Component*>(receiver)->GetGameObject();
        const std::string name = gameObject != nullptr ? gameObject->GetName() : "";
        // Other messages are dropped here, so tests can compare the whole list or its size
        // exactly.
        if (messageID != kOnPreCull.messageID && messageID != kOnWillRenderObject.messageID)
            return;
        // Recorded before the action runs, so messages caused by the action land after the one
        // that caused them.
        ScriptMessages().push_back(ScriptMessage{ name, messageID });
        // An empty std::function tests false; calling it would throw.
        if (ScriptAction())
            ScriptAction()(name, messageID);
    }

    // Answers yes for every receiver and message, so the tests need no real script code.
    bool HandlesEveryScriptMessage(Object*, int, MessageData*) { return true; }

    // Owns the boxes and takes them, and the registered cameras, out of the global state after
    // each test.
    class CameraCullingTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // A camera without a target of its own derives an aspect of 480 / 320 = 1.5 from this
            // window.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
            ScriptMessages().clear();
            ScriptAction() = nullptr;
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &RecordScriptMessage, &HandlesEveryScriptMessage });
        }
        void TearDown() override
        {
            // Goes first: the tests' lambdas capture their locals by reference, and those are gone
            // by now, so a message sent during teardown must not reach them.
            ScriptAction() = nullptr;
            RendererScene& scene = GetRendererScene();
            for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            {
                // A handle of -1 marks a box that is not in the scene.
                if ((*it)->handle != -1)
                    scene.RemoveRenderer((*it)->handle);
            }
            // The cameras are copied out first, so that removing them does not change the list
            // being walked.
            std::vector<Camera*> cameras;
            GetCameraRegistry().GetAllCameras(cameras);
            for (Camera* camera : cameras)
            {
                if (camera != nullptr)
                    GetCameraRegistry().RemoveCamera(*camera);
            }
            MeshRendererTest::TearDown();
            // Comes after the base teardown, so that removals queued there are carried out as
            // well.
            scene.ProcessPendingRemovals();
            scene.ClearIntermediateRenderers();
            // The registry outlives the fixture; later tests must not inherit the 480 by 320
            // window.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        // Looks along +z from the origin; a behaviour on it hears its messages.
        Camera* MakeCullingCamera()
        {
            // The name is what the recorded messages carry, and the message order test compares
            // against it.
            GameObject* gameObject = MakeGameObject("camera");
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            AddComponent(*gameObject, kClassID_MonoBehaviour, nullptr);
            return camera;
        }

        // Adds a unit cube: with half extents of 0.5, a center at z 10 covers 9.5 to 10.5. The
        // handle is stored so that TearDown can remove the box again.
        TestBaseRenderer& AddBox(const Vector3f& center, int layer = 0)
        {
            m_Renderers.push_back(std::make_unique<TestBaseRenderer>(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)), layer));
            TestBaseRenderer& renderer = *m_Renderers.back();
            renderer.handle = GetRendererScene().AddRenderer(&renderer);
            return renderer;
        }

        // A mesh renderer whose game object has a behaviour handling "OnWillRenderObject".
        MeshRenderer* AddScriptedRenderer(const char* name, const Vector3f& position)
        {
            MeshRenderer* renderer = MakeMeshObject(name, MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } }), position);
            AddComponent(*renderer->GetGameObject(), kClassID_MonoBehaviour, nullptr);
            // Has to run before the scene is asked about the renderer, since the node flag below
            // needs a scene handle.
            ProcessPendingRendererUpdates();
            if (renderer->IsInScene())
                GetRendererScene().SetNodeNeedsOnWillRenderObject(renderer->GetSceneHandle(), true);
            return renderer;
        }

        // Compares addresses and never reads through the pointer.
        static bool Sees(const CameraCullingResults& results, const BaseRenderer* renderer)
        {
            for (const VisibleRenderer& visible : results.visibleRenderers)
            {
                if (visible.renderer == renderer)
                    return true;
            }
            return false;
        }

        // The scene is handed raw pointers to these boxes, so they must leave it before this
        // vector dies. Holding them by unique_ptr keeps their addresses fixed while the vector
        // grows, which keeps the references from AddBox valid.
        std::vector<std::unique_ptr<TestBaseRenderer>> m_Renderers;
    };
}

TEST_F(CameraCullingTest, FrustumAndCullingMaskDecideWhatIsSeen)
{
    // The boxes differ in one respect each: in front, behind, on another layer, and too far away.
    Camera* camera = MakeCullingCamera();
    TestBaseRenderer& ahead = AddBox(Vector3f(0, 0, 10));
    TestBaseRenderer& behind = AddBox(Vector3f(0, 0, -10));
    // One unit up at depth 10 is still well in view, so only the layer can hide this box.
    TestBaseRenderer& onLayer8 = AddBox(Vector3f(0, 1, 10), 8);
    TestBaseRenderer& beyondFar = AddBox(Vector3f(0, 0, 1200));
    {
        CameraCullingResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        EXPECT_TRUE(Sees(results, &ahead));
        EXPECT_FALSE(Sees(results, &behind));
        EXPECT_TRUE(Sees(results, &onLayer8));
        EXPECT_FALSE(Sees(results, &beyondFar));
        // The two are the box ahead and the one on layer 8.
        EXPECT_EQ(2u, results.visibleRenderers.size());
        EXPECT_EQ(2, results.visible[kDynamicRenderers].size);
        EXPECT_EQ(0, results.visible[kStaticRenderers].capacity) << "no occlusion data: every node is dynamic";
    }
    // Clears bit 8 alone; every other layer stays visible.
    camera->SetCullingMask(~(1u << 8));
    CameraCullingResults results;
    camera->Cull(results);
    EXPECT_TRUE(Sees(results, &ahead));
    EXPECT_FALSE(Sees(results, &onLayer8));
    // The record carries the renderer's transform info.
    ASSERT_EQ(1u, results.visibleRenderers.size());
    // A center at z 10 matches the box ahead, the one renderer left.
    EXPECT_FLOAT_EQ(10.0f, results.visibleRenderers[0].transformInfo.worldAABB.m_Center.z);
}

// Boxes scattered around a turned camera, more than fill whole groups of four: culling sees
// exactly those inside every plane, in scene order.
TEST_F(CameraCullingTest, ScatteredBoxesAreSeenExactlyWhenInsideEveryPlane)
{
    Camera* camera = MakeCullingCamera();
    Transform* transform = TransformOf(camera->GetGameObject());
    transform->SetPosition(Vector3f(3, 1, -2));
    // A quaternion holds half the angle, so this turns the camera 0.52 radians, about 30 degrees,
    // around y.
    transform->SetRotation(Quaternionf(0, std::sin(0.26f), 0, std::cos(0.26f)));
    // A fixed seed keeps the scatter repeatable, so a failure can be reproduced.
    uint32_t state = 5;
    auto next = [&state](float low, float high) {
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. The upper 24 bits divided
        // by 2 to the 24th give a fraction from 0 to just under 1, which a float holds exactly.
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * (float)(state >> 8) / 16777216.0f;
    };
    // Keeps the order of adding, which the expected list follows. The 403 boxes make a hundred
    // groups of four with three left over, so an incomplete last group is covered too.
    std::vector<TestBaseRenderer*> boxes;
    // Long thin boxes of every orientation: many straddle a plane, and whether they reach
    // inside depends on each extent.
    for (int i = 0; i < 403; i++)
    {
        // One box in ten goes out to z 900 to 1100, so that large distances are tested along with
        // the sides.
        const Vector3f center(next(-60, 60), next(-30, 30), i % 10 == 0 ? next(900, 1100) : next(-40, 80));
        Vector3f extent(next(0.1f, 1), next(0.1f, 1), next(0.1f, 1));
        // Stretches x, y and z in turn: an extent of 0.1 to 1 becomes 1.5 to 15.
        extent[i % 3] *= 15.0f;
        m_Renderers.push_back(std::make_unique<TestBaseRenderer>(AABB(center, extent)));
        boxes.push_back(m_Renderers.back().get());
        boxes.back()->handle = GetRendererScene().AddRenderer(boxes.back());
    }

    SceneCullingParameters parameters;
    // The planes come from the camera itself, so this test checks how boxes are held against them,
    // not how they are built.
    camera->CalculateCullingParameters(parameters);
    ASSERT_EQ(6, parameters.cullingPlaneCount);
    std::vector<const BaseRenderer*> expected;
    for (const TestBaseRenderer* box : boxes)
    {
        bool inside = true;
        for (int k = 0; k < parameters.cullingPlaneCount; k++)
        {
            const Plane& plane = parameters.cullingPlanes[k];
            const Vector3f& n = plane.normal;
            const Vector3f& c = box->box.m_Center;
            const Vector3f& e = box->box.m_Extent;
            // The center's signed distance plus the extents projected on the normal is the
            // distance of the corner furthest inside; below zero, the whole box is outside. With
            // normal (1, 0, 0), distance 0 and center x -3, an extent of 5 gives 2 and stays, an
            // extent of 2 gives -1 and goes.
            inside = inside && Dot(n, c) + plane.distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z >= 0.0f;
        }
        if (inside)
            expected.push_back(box);
    }
    // Together the two bounds demand at least 41 boxes seen and 41 rejected, so the comparison
    // cannot pass on a trivial scatter.
    ASSERT_LT(40u, expected.size());
    ASSERT_GT(363u, expected.size());

    CameraCullingResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    std::vector<const BaseRenderer*> seen;
    for (const VisibleRenderer& visible : results.visibleRenderers)
        seen.push_back(visible.renderer);
    // Comparing whole vectors also catches a wrong order or a renderer listed twice.
    EXPECT_EQ(expected, seen);
}

TEST_F(CameraCullingTest, LayerDistancesArePlanarOrSpherical)
{
    Camera* camera = MakeCullingCamera();
    TestBaseRenderer& at40 = AddBox(Vector3f(0, 0, 40), 3);
    TestBaseRenderer& at60 = AddBox(Vector3f(0, 0, 60), 3);
    // 45 ahead but 57 away.
    TestBaseRenderer& aside = AddBox(Vector3f(35, 0, 45), 3);
    // Stands exactly where at60 does, so only the layer can make them differ.
    TestBaseRenderer& otherLayer = AddBox(Vector3f(0, 0, 60), 4);
    float distances[32] = {};
    // Layer 3 is cut at 50; the other entries stay 0.
    distances[3] = 50.0f;
    camera->SetLayerCullDistances(distances);

    struct Case
    {
        bool spherical;
        bool at40, at60, aside;
    };
    // Measured along the view, 40 and 45 pass the limit of 50 and 60 does not. Measured as a
    // radius, the box aside is at the root of 35 * 35 + 45 * 45, about 57, and drops out.
    for (const Case& c : { Case{ false, true, false, true }, Case{ true, true, false, false } })
    {
        camera->SetLayerCullSpherical(c.spherical);
        CameraCullingResults results;
        camera->Cull(results);
        EXPECT_EQ(c.at40, Sees(results, &at40)) << c.spherical;
        EXPECT_EQ(c.at60, Sees(results, &at60)) << c.spherical;
        EXPECT_EQ(c.aside, Sees(results, &aside)) << c.spherical;
        EXPECT_TRUE(Sees(results, &otherLayer)) << "distance 0 uses the far plane";
    }

    // Planar distances are measured along the view, wherever the camera stands.
    camera->SetLayerCullSpherical(false);
    // From z 15 the box at 60 is 45 ahead, under the limit of 50; measured from the world origin
    // it would still be cut.
    TransformOf(camera->GetGameObject())->SetPosition(Vector3f(0, 0, 15));
    CameraCullingResults moved;
    camera->Cull(moved);
    EXPECT_TRUE(Sees(moved, &at60));
}

TEST_F(CameraCullingTest, PreCullComesFirstThenWillRenderObjectPerVisibleRenderer)
{
    Camera* camera = MakeCullingCamera();
    AddScriptedRenderer("near", Vector3f(0, 0, 5));
    AddScriptedRenderer("far", Vector3f(0, 0, 8));
    AddScriptedRenderer("behind", Vector3f(0, 0, -8));
    CameraCullingResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    std::vector<std::string> seen;
    // The hook records two kinds of message only, so whatever is not OnPreCull is
    // OnWillRenderObject.
    for (const ScriptMessage& message : ScriptMessages())
        seen.push_back(message.gameObject + (message.messageID == kOnPreCull.messageID ? " OnPreCull" : " OnWillRenderObject"));
    EXPECT_EQ(std::vector<std::string>({ "camera OnPreCull", "near OnWillRenderObject", "far OnWillRenderObject" }), seen);
    // A lock taken for the pass must be released by the time Cull returns.
    EXPECT_FALSE(GetRendererScene().IsLocked());
}

TEST_F(CameraCullingTest, CullingFromTheCamerasOwnPreCullIsRefusedOnce)
{
    Camera* camera = MakeCullingCamera();
    TestBaseRenderer& box = AddBox(Vector3f(0, 0, 10));
    // Counts OnPreCull deliveries. A refused cull that still sent the message would run the action
    // again and push this past 1.
    int inner = 0;
    ScriptAction() = [&](const std::string&, int messageID) {
        if (messageID != kOnPreCull.messageID)
            return;
        inner++;
        CameraCullingResults again;
        camera->Cull(again);
        EXPECT_FALSE(again.isValid);
    };
    // Created before the first cull and kept to the end, so the later count covers both culls.
    LogEntryCapture log;
    CameraCullingResults results;
    camera->Cull(results);
    EXPECT_EQ(1, inner);
    EXPECT_EQ(1, log.Count("Recursive culling with the same camera is not possible."));
    EXPECT_TRUE(results.isValid) << "the outer cull goes on";
    EXPECT_TRUE(Sees(results, &box));

    // The guard is cleared: the next cull runs.
    ScriptAction() = nullptr;
    CameraCullingResults next;
    camera->Cull(next);
    EXPECT_TRUE(next.isValid);
    // Still one entry in total: the second cull logged no refusal.
    EXPECT_EQ(1, log.Count("Recursive culling with the same camera is not possible."));
}

TEST_F(CameraCullingTest, DisabledOrInvalidCamerasLeaveTheResultsInvalid)
{
    Camera* camera = MakeCullingCamera();
    camera->SetEnabled(false);
    CameraCullingResults results;
    camera->Cull(results);
    EXPECT_FALSE(results.isValid);
    ASSERT_EQ(1u, ScriptMessages().size()) << "OnPreCull is sent before the check";
    // The camera is still disabled here; the flag alone makes the difference.
    camera->CustomCull(kCullFlagForceEvenIfCameraIsNotActive, results);
    EXPECT_TRUE(results.isValid) << "standalone renders cull anyway";

    // Enabled again, so that only the near plane can be the reason for the next refusal.
    camera->SetEnabled(true);
    // Puts the near plane past the far one, which lies short of 1200 for a camera set up this way.
    camera->SetNear(2000.0f);
    // The culls above left messages that would spoil the check for an empty list.
    ScriptMessages().clear();
    CameraCullingResults invalid;
    camera->Cull(invalid);
    EXPECT_FALSE(invalid.isValid);
    EXPECT_TRUE(ScriptMessages().empty()) << "a camera that cannot render sends nothing";
}

TEST_F(CameraCullingTest, ARendererDestroyedByAnothersWillRenderObjectIsLeftOut)
{
    Camera* camera = MakeCullingCamera();
    MeshRenderer* killer = AddScriptedRenderer("killer", Vector3f(0, 0, 5));
    MeshRenderer* victim = AddScriptedRenderer("victim", Vector3f(0, 0, 6));
    MeshRenderer* bystander = AddScriptedRenderer("bystander", Vector3f(0, 0, 7));
    // The scenario needs the killer's turn to come before the victim's, so the handle order is
    // checked first.
    ASSERT_LT(killer->GetSceneHandle(), victim->GetSceneHandle());
    const int nodesBefore = GetRendererScene().GetNodeCount();
    // Fetched now because the renderer cannot be asked once it is destroyed. The action sets it to
    // null, which both proves that it ran and stops a second destruction.
    GameObject* victimObject = victim->GetGameObject();
    ScriptAction() = [&](const std::string& name, int messageID) {
        if (name == "killer" && messageID == kOnWillRenderObject.messageID && victimObject != nullptr)
        {
            DestroyObjectImmediate(victimObject);
            victimObject = nullptr;
        }
    };
    CameraCullingResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isValid);
    EXPECT_EQ(nullptr, victimObject) << "the victim was destroyed";
    EXPECT_TRUE(Sees(results, killer));
    EXPECT_TRUE(Sees(results, bystander));
    // The victim pointer dangles by now, so the count shows its absence.
    EXPECT_EQ(2u, results.visibleRenderers.size());
    for (const ScriptMessage& message : ScriptMessages())
        EXPECT_NE("victim", message.gameObject);
    EXPECT_EQ(nodesBefore, GetRendererScene().GetNodeCount()) << "removal waits for the end of the pass";

    GetRendererScene().ProcessPendingRemovals();
    EXPECT_EQ(nodesBefore - 1, GetRendererScene().GetNodeCount());
    // Whatever handle the bystander has after the removal, it must lead back to the bystander.
    EXPECT_EQ(bystander, GetRendererScene().GetNode(bystander->GetSceneHandle()).renderer);
    // The next frame's walks meet only live renderers.
    GetRendererScene().EndFrameVisibility();
    CameraCullingResults next;
    camera->Cull(next);
    EXPECT_EQ(2u, next.visibleRenderers.size());
}

// Same scenario through the registry. Nothing here calls ProcessPendingRemovals, so the lower node
// count has to come from RenderCameras.
TEST_F(CameraCullingTest, TheRegistryPassRemovesWhatTheMessagesDestroyed)
{
    MakeCullingCamera();
    MeshRenderer* killer = AddScriptedRenderer("killer", Vector3f(0, 0, 5));
    MeshRenderer* victim = AddScriptedRenderer("victim", Vector3f(0, 0, 6));
    GameObject* victimObject = victim->GetGameObject();
    ScriptAction() = [&](const std::string& name, int messageID) {
        if (name == "killer" && messageID == kOnWillRenderObject.messageID && victimObject != nullptr)
        {
            DestroyObjectImmediate(victimObject);
            victimObject = nullptr;
        }
    };
    // Taken once both renderers are in, so the victim accounts for the difference of one.
    const int nodesBefore = GetRendererScene().GetNodeCount();
    GetCameraRegistry().RenderCameras();
    EXPECT_EQ(nullptr, victimObject);
    EXPECT_EQ(nodesBefore - 1, GetRendererScene().GetNodeCount());
    EXPECT_TRUE(killer->IsInScene());
    // Walks every remaining node, since a removal left pending could sit on any handle.
    for (int handle = 0; handle < GetRendererScene().GetNodeCount(); handle++)
    {
        EXPECT_FALSE(GetRendererScene().IsNodePendingRemoval(handle)) << handle;
    }
}
