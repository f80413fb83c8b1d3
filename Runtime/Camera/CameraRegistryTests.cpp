/*
 * Checks the registry's ordering, its deferred changes during a pass, the choice of the current
 * camera and the release of targets. The fixture swaps the camera render functions for lambdas
 * that append to a shared log, so a pass leaves a readable trace and draws nothing. OnCull lets a
 * test change cameras in the middle of a pass, at the moment one is culled. The registry and the
 * render functions are global, so TearDown takes the cameras out and resets what the cases
 * changed.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    // What the passes did, as "cull Name" and "render Name".
    std::vector<std::string>& Walk()
    {
        static std::vector<std::string> walk;
        return walk;
    }

    // Run when a camera is culled, before it is recorded as rendered.
    std::function<void(Camera&)>& OnCull()
    {
        static std::function<void(Camera&)> action;
        return action;
    }

    class CameraRegistryTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            Walk().clear();
            OnCull() = nullptr;
            // The lambdas take the place of culling and rendering, in that order; the last member,
            // stereo rendering, stays null. Camera::Render calls the second one instead of its own
            // work but still keeps its re-entry guard.
            GetCameraRenderFunctions() = CameraRenderFunctions{
                [](Camera& camera, CameraCullingResults&) {
                    Walk().push_back(std::string("cull ") + camera.GetName());
                    // After the log entry, so a camera changed by the action still shows up as
                    // culled.
                    if (OnCull())
                        OnCull()(camera);
                },
                [](Camera& camera, CameraCullingResults&, int flags) {
                    // The flags end the entry: RenderCamera passes kRenderFlagSetRenderTarget,
                    // which the expected strings show as 2.
                    Walk().push_back(std::string("render ") + camera.GetName() + " " + std::to_string(flags));
                },
                nullptr,
            };
        }
        void TearDown() override
        {
            // Objects of a case are destroyed without leaving their managers.
            std::vector<Camera*> cameras;
            GetCameraRegistry().GetAllCameras(cameras);
            for (Camera* camera : cameras)
            {
                if (camera != nullptr)
                    GetCameraRegistry().RemoveCamera(*camera);
            }
            OnCull() = nullptr;
            HierarchyTest::TearDown();
            GetCameraRenderFunctions() = CameraRenderFunctions{};
            // The same rectangle as in the registry's constructor, so the next case starts from a
            // known window size.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        static Camera* MakeCamera(const char* name, float depth, bool active = true)
        {
            // The object starts inactive, so the depth is set before the camera enters the
            // registry. With active false it stays unregistered until a test activates it.
            GameObject* gameObject = MakeGameObject(name, false);
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            camera->SetDepth(depth);
            if (active)
                gameObject->Activate();
            return camera;
        }

        static std::vector<std::string> Names(const CameraRegistry::CameraList& list)
        {
            std::vector<std::string> names;
            for (int id : list)
            {
                Camera* camera = PPtr<Camera>::FromInstanceID(id).Resolve();
                // A destroyed camera keeps its slot as (gone), so a leftover entry fails the
                // comparison instead of vanishing from it.
                names.push_back(camera != nullptr ? camera->GetName() : "(gone)");
            }
            return names;
        }

        static std::vector<std::string> OnScreen() { return Names(GetCameraRegistry().GetOnscreenCameras()); }
    };
}

TEST_F(CameraRegistryTest, CamerasAreVisitedByDepthEqualDepthsInTheOrderAdded)
{
    MakeCamera("A", 0.0f);
    MakeCamera("B", 0.0f);
    MakeCamera("C", -1.0f);
    // C is inserted before A because A is the first deeper entry. B ran past A, as an equal depth
    // does not stop the search.
    EXPECT_EQ((std::vector<std::string>{ "C", "A", "B" }), OnScreen());
    GetCameraRegistry().RenderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull C", "render C 2", "cull A", "render A 2", "cull B", "render B 2" }), Walk());
    EXPECT_EQ("B", std::string(GetCameraRegistry().GetCurrentCamera()->GetName())) << "the last rendered stays current";
}

TEST_F(CameraRegistryTest, OffscreenCamerasRenderInTheirOwnPassWhateverTheirDepth)
{
    MakeCamera("Screen", -5.0f);
    Camera* texture = MakeCamera("Texture", 10.0f);
    // Setting the target moves the camera to the off-screen list, so its depth of 10 is not
    // compared with -5.
    texture->SetTargetTexture(Create<RenderTexture>());
    CameraHooks& hooks = GetCameraHooks();
    ASSERT_NE(nullptr, hooks.renderOffscreenCameras) << "the player loop reaches the registry";
    hooks.renderOffscreenCameras();
    hooks.renderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull Texture", "render Texture 2", "cull Screen", "render Screen 2" }), Walk());
    ASSERT_NE(nullptr, hooks.getOnscreenCameraCount);
    EXPECT_EQ(1, hooks.getOnscreenCameraCount());
    EXPECT_EQ("Screen", std::string(hooks.getOnscreenCamera(0)->GetName()));
    EXPECT_EQ(nullptr, hooks.getOnscreenCamera(1));
}

TEST_F(CameraRegistryTest, ACameraAddedDuringAPassIsVisitedFromTheNextFrame)
{
    MakeCamera("A", 0.0f);
    // Depth -1 sorts Late ahead of A. Inserted at once, it would push A from index 0 to 1 and the
    // loop would visit A a second time.
    Camera* late = MakeCamera("Late", -1.0f, false);
    OnCull() = [late](Camera& camera) {
        if (std::string(camera.GetName()) == "A")
            late->GetGameObject()->Activate();
    };
    GetCameraRegistry().RenderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull A", "render A 2" }), Walk());
    EXPECT_EQ((std::vector<std::string>{ "Late", "A" }), OnScreen()) << "added when the pass ended";
    Walk().clear();
    OnCull() = nullptr;
    GetCameraRegistry().RenderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull Late", "render Late 2", "cull A", "render A 2" }), Walk());
}

TEST_F(CameraRegistryTest, ACameraDisabledInItsCullIsNotRenderedAndLeavesAfterThePass)
{
    MakeCamera("A", 0.0f);
    MakeCamera("B", 1.0f);
    // The disabling happens between the two GetEnabled checks of RenderCamera, so A leaves a cull
    // entry and no render entry.
    OnCull() = [](Camera& camera) {
        if (std::string(camera.GetName()) == "A")
            camera.SetEnabled(false);
    };
    GetCameraRegistry().RenderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull A", "cull B", "render B 2" }), Walk());
    EXPECT_EQ((std::vector<std::string>{ "B" }), OnScreen());
}

TEST_F(CameraRegistryTest, ADestroyedCameraIsSkippedAndClearsTheCurrentCamera)
{
    MakeCamera("A", 0.0f);
    // Gone is the deeper one, so the pass reaches its entry after the destruction. The entry
    // resolves to null and sets the current camera to 0, and A, drawn before it, does not become
    // current again.
    Camera* gone = MakeCamera("Gone", 1.0f);
    CameraRegistry& registry = GetCameraRegistry();
    // Destroyed during the pass: its entry stays until the pass ends.
    OnCull() = [gone](Camera& camera) {
        if (std::string(camera.GetName()) == "A")
            DestroyObjectImmediate(gone->GetGameObject(), false);
    };
    registry.RenderCameras();
    EXPECT_EQ((std::vector<std::string>{ "cull A", "render A 2" }), Walk());
    EXPECT_EQ(nullptr, registry.GetCurrentCamera());
    EXPECT_EQ((std::vector<std::string>{ "A" }), OnScreen());
}

TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera* first = MakeCamera("First", 0.0f);
    Camera* second = MakeCamera("Second", 1.0f);
    CameraRegistry& registry = GetCameraRegistry();
    registry.SetCurrentCamera(second);
    // Disabling takes the camera out of the registry, and the front of the on-screen list takes
    // over; once that list is empty the current ID becomes 0.
    second->SetEnabled(false);
    EXPECT_EQ(first, registry.GetCurrentCamera());
    first->SetEnabled(false);
    EXPECT_EQ(nullptr, registry.GetCurrentCamera());
}

TEST_F(CameraRegistryTest, ACurrentCameraMovingBetweenTexturesStaysCurrent)
{
    MakeCamera("Other", -1.0f);
    Camera* camera = MakeCamera("Camera", 0.0f);
    camera->SetTargetTexture(Create<RenderTexture>());
    CameraRegistry& registry = GetCameraRegistry();
    registry.SetCurrentCamera(camera);
    // The camera stays off-screen and keeps its place as current. The return to the window below
    // hands that place to Other, the front of the on-screen list at that moment.
    camera->SetTargetTexture(Create<RenderTexture>());
    EXPECT_EQ(camera, registry.GetCurrentCamera());
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ("Other", std::string(registry.GetCurrentCamera()->GetName()));
}

TEST_F(CameraRegistryTest, SettingTheDepthResortsTheCamera)
{
    MakeCamera("A", 0.0f);
    Camera* b = MakeCamera("B", 1.0f);
    b->SetDepth(-1.0f);
    EXPECT_EQ((std::vector<std::string>{ "B", "A" }), OnScreen());
}

TEST_F(CameraRegistryTest, AllCamerasListsOnScreenCamerasFirst)
{
    MakeCamera("Screen 2", 2.0f);
    // The lowest depth of the three, yet last in the result: depth sorts within a list, not across
    // the two.
    Camera* texture = MakeCamera("Texture", -3.0f);
    texture->SetTargetTexture(Create<RenderTexture>());
    MakeCamera("Screen 1", 1.0f);
    std::vector<Camera*> all;
    GetCameraRegistry().GetAllCameras(all);
    std::vector<std::string> names;
    for (Camera* camera : all)
        names.push_back(camera->GetName());
    EXPECT_EQ((std::vector<std::string>{ "Screen 1", "Screen 2", "Texture" }), names);
    EXPECT_EQ(3, GetCameraRegistry().GetAllCamerasCount());
}

TEST_F(CameraRegistryTest, TheWindowRectResetsImplicitAspectsOnly)
{
    Camera* implicit = MakeCamera("Implicit", 0.0f);
    Camera* fixed = MakeCamera("Fixed", 1.0f);
    fixed->SetAspect(3.0f);
    CameraRegistry& registry = GetCameraRegistry();
    // The aspect is 480 / 320 = 1.5. For the viewport the corners 0.4, 0.6 and 480.4, 320.6 round
    // to 0, 1 and 480, 321, which gives a height of 320.
    registry.SetWindowRect(Rectf(0.4f, 0.6f, 480.0f, 320.0f));
    EXPECT_FLOAT_EQ(1.5f, implicit->GetAspect());
    EXPECT_EQ(3.0f, fixed->GetAspect());
    EXPECT_EQ(Rectf(0.4f, 0.6f, 480.0f, 320.0f), registry.GetWindowRect());
    EXPECT_EQ((RectInt{ 0, 1, 480, 320 }), registry.GetCurrentPixelViewport()) << "the corners round, not the size";
}

TEST_F(CameraRegistryTest, TheOffscreenPassKeepsTheCurrentPixelViewport)
{
    Camera* texture = MakeCamera("Texture", 0.0f);
    texture->SetTargetTexture(Create<RenderTexture>());
    CameraRegistry& registry = GetCameraRegistry();
    registry.SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
    // Plays the part of SetupRender, which leaves the viewport of its camera behind.
    OnCull() = [](Camera&) { GetCameraRegistry().SetCurrentPixelViewport(RectInt{ 1, 2, 3, 4 }); };
    registry.RenderOffscreenCameras();
    EXPECT_EQ((RectInt{ 0, 0, 480, 320 }), registry.GetCurrentPixelViewport());
}

TEST_F(CameraRegistryTest, RenderablesAreKeptByQueueAndRemovedEntirely)
{
    struct TestRenderable : Renderable
    {
        void RenderRenderable(const CameraCullingResults&) override {}
    } a, b;
    CameraRegistry& registry = GetCameraRegistry();
    registry.AddRenderable(&a, 3000);
    registry.AddRenderable(&b, 2501);
    // A second entry for a, at the same queue as b: equal queues keep the order of insertion, so b
    // stays ahead.
    registry.AddRenderable(&a, 2501);
    std::vector<std::pair<int, Renderable*>> entries(registry.GetRenderables().begin(), registry.GetRenderables().end());
    EXPECT_EQ((std::vector<std::pair<int, Renderable*>>{ { 2501, &b }, { 2501, &a }, { 3000, &a } }), entries);
    registry.RemoveRenderable(&a);
    entries.assign(registry.GetRenderables().begin(), registry.GetRenderables().end());
    EXPECT_EQ((std::vector<std::pair<int, Renderable*>>{ { 2501, &b } }), entries);
    // The registry outlives the local renderables and holds raw pointers, so b must go too.
    registry.RemoveRenderable(&b);
}

TEST_F(CameraRegistryTest, ADisplayGoingAwayRetargetsTheCamerasDrawingIntoIt)
{
    Camera* drawing = MakeCamera("Drawing", 0.0f);
    Camera* other = MakeCamera("Other", 1.0f);
    // The surfaces live on the stack of this test, so the camera must have let go of both before
    // it ends.
    RenderSurfaceBase color, depth;
    color.width = color.height = depth.width = depth.height = 8;
    const CameraRenderBuffer colors[1] = { { 0, &color } };
    ASSERT_TRUE(drawing->SetTargetBuffers(1, colors, CameraRenderBuffer{ 0, &depth }));
    ASSERT_NE(nullptr, GetCameraHooks().clearTargetsDrawingInto);
    GetCameraHooks().clearTargetsDrawingInto(&color, &depth);
    EXPECT_NE(&color, drawing->GetTargetColorBuffer(0).object);
    EXPECT_NE(&depth, drawing->GetTargetDepthBuffer().object);
    EXPECT_EQ(1, other->GetTargetColorBufferCount());
}
