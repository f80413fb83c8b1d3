/*
 * Renders cameras on a device that records its calls, then checks the messages sent, the clears,
 * the bound targets and the state left behind. Cameras from the fixture's MakeCamera carry a
 * script behaviour; a global hook turns that behaviour's pre-render and post-render messages into
 * snapshots of the camera and then runs an optional action inside the render. The snapshot list,
 * the action and the device pointer are function statics shared with the hook, so SetUp must reset
 * them before a case and TearDown must drop the action and the device pointer. Cases that use
 * another device bring back the fixture's own before TearDown runs.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // A snapshot taken while the message is being sent. Cubemap and stereo renders put the camera
    // back when they finish, so the values used for one face or one eye can only be seen from
    // inside the render.
    struct CameraMessage
    {
        // Either "OnPreRender" or "OnPostRender"; a render that sends both therefore adds two
        // entries.
        std::string message;
        float fieldOfView;
        float aspect;
        // The cubemap face of the device's latest target binding, or -2 when there is no current
        // device or it has bound no target yet.
        int face;
        // What the eye of a stereo render changes, and the camera's one-frame renderers.
        float viewX;
        // Element 8 of the projection matrix, the term that slides the frustum sideways for an
        // eye.
        float projectionShift;
        int intermediateRenderers;
    };

    // A function static because the hook is a plain function pointer and cannot reach the fixture
    // object. It outlives each case, so SetUp clears it.
    std::vector<CameraMessage>& CameraMessages()
    {
        static std::vector<CameraMessage> messages;
        return messages;
    }

    // Run after "OnPreRender" or "OnPostRender" is recorded.
    std::function<void(Camera&, int messageID)>& CameraMessageAction()
    {
        // Empty by default; an empty std::function tests false, which is how the hook knows there
        // is nothing to run.
        static std::function<void(Camera&, int)> action;
        return action;
    }

    // Returns a reference to the pointer so that SetUp and TearDown can assign through the call.
    // It names the fixture's device even while a case has made another one current.
    ShaderStateDevice*& CurrentDevice()
    {
        static ShaderStateDevice* device = nullptr;
        return device;
    }

    // The hook is called for the behaviour, not for the camera, so it goes through the game object
    // they share to find the camera. A behaviour on an object without a camera leaves no entry.
    void RecordCameraMessage(Object* receiver, int messageID, MessageData*)
    {
        // HandlesEveryMessage accepts all messages, so the ones of no interest here have to be
        // dropped by ID.
        if (messageID != kOnPreRender.messageID && messageID != kOnPostRender.messageID)
            return;
        Duroz::GameObject* gameObject = static_cast<Duroz::Component*>(receiver)->GetGameObject();
        Camera* camera = gameObject != nullptr ? gameObject->QueryComponentExact<Camera>() : nullptr;
        if (camera == nullptr)
            return;
        const ShaderStateDevice* device = CurrentDevice();
        // Targets are bound before the message goes out, so the last recorded binding tells which
        // face is being drawn.
        const int face = device != nullptr && !device->targetsCalls.empty() ? device->targetsCalls.back().face : -2;
        // The entry is stored before the action runs, so it shows the camera untouched by the
        // action, and messages from a render started by the action would come after it.
        CameraMessages().push_back(CameraMessage{ messageID == kOnPreRender.messageID ? "OnPreRender" : "OnPostRender", camera->GetFov(),
                                                  camera->GetAspect(), face, camera->GetWorldToCameraMatrix().m_Data[12],
                                                  camera->GetProjectionMatrix().m_Data[8], camera->GetIntermediateRenderers().GetRendererCount() });
        if (CameraMessageAction())
            CameraMessageAction()(*camera, messageID);
    }

    // Answers yes for any message, which leaves the choice of messages to RecordCameraMessage
    // alone.
    bool HandlesEveryMessage(Object*, int, MessageData*) { return true; }

    // Compares exactly, without a tolerance: it is used for matrices that are saved and put back
    // or computed twice from the same input, where even a rounding difference would be a change.
    bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; i++)
        {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // Cameras rendered on a recording device that makes surfaces; a behaviour on every camera
    // made here hears its render messages.
    class CameraRenderTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first; the cameras and the scene made later rely on the
            // object model it sets up.
            MeshRendererTest::SetUp();
            // Saved before the next lines overwrite the global capabilities; TearDown writes this
            // copy back.
            m_SavedCaps = GetGraphicsCaps();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            // Starting from default capabilities makes a case depend only on the features switched
            // on here or in its own body, not on the machine or on an earlier case.
            caps = GraphicsCapabilities();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRT = 2;
            device.makeSurfaces = true;
            CurrentDevice() = &device;
            SetGfxDevice(&device);
            scene.Begin();
            // The expected sizes in the cases come from this 32 x 32 window: a viewport covering
            // the right half is 16 pixels wide and begins at x = 16.
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 32, 32));
            CameraMessages().clear();
            CameraMessageAction() = nullptr;
            // Installed last, after the list is emptied, so that nothing from the set-up itself is
            // recorded.
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &RecordCameraMessage, &HandlesEveryMessage });
        }
        void TearDown() override
        {
            // The action often captures locals of the case by reference, and those are gone by
            // now, so it must not be called by anything that follows.
            CameraMessageAction() = nullptr;
            // The scene is ended and flushed while the device is still current; the device pointer
            // is dropped only afterwards.
            scene.End();
            MeshRendererTest::TearDown();
            CameraScene::FlushScene();
            SetManagerPtrInContext(ManagerContext::kTimeManager, m_SavedTime);
            SetGfxDevice(nullptr);
            CurrentDevice() = nullptr;
            GetGraphicsCaps() = m_SavedCaps;
        }

        // Adds the behaviour that makes the camera's messages audible. A camera made directly
        // through CameraScene::MakeCamera would render without adding to CameraMessages().
        Camera* MakeCamera(const char* name, int clearFlags = Camera::kSolidColor)
        {
            Camera* camera = CameraScene::MakeCamera(name, Vector3f(0, 0, -10), 16, clearFlags, ColorRGBAf(0, 0, 0, 1));
            AddComponent(*camera->GetGameObject(), kClassID_MonoBehaviour, nullptr);
            return camera;
        }
        // Reduces the snapshots to their names, in the order they were sent, so a case can compare
        // the whole sequence at once.
        std::vector<std::string> Messages() const
        {
            std::vector<std::string> names;
            for (const CameraMessage& m : CameraMessages())
                names.push_back(m.message);
            return names;
        }
        TimeManager* UseTimeManager()
        {
            // Kept for TearDown, which writes this pointer back to the same slot. A second call in
            // one case would save the first call's manager instead, so call it at most once.
            m_SavedTime = GetManagerFromContext(ManagerContext::kTimeManager);
            TimeManager* time = Create<TimeManager>();
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            return time;
        }
        // Reads from whichever device is current. ASSERT_TRUE cannot be used in a function that
        // returns a value, so an unknown name is reported by EXPECT_TRUE and the index test then
        // yields a zero vector instead of an invalid lookup.
        static Vector4f BuiltinVector(const char* name)
        {
            int index = -1;
            EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
            return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index) : Vector4f(0, 0, 0, 0);
        }

        ShaderStateDevice device;
        CameraScene scene;
        GraphicsCapabilities m_SavedCaps;
        Object* m_SavedTime = nullptr;
    };
}

TEST_F(CameraRenderTest, RenderingACameraFromItsOwnPostRenderWarnsAndDrawsNothingMore)
{
    Camera* camera = MakeCamera("camera");
    int nested = 0;
    // The camera is still rendering while its post-render message is sent, which is what makes the
    // nested call a re-entry. The counter lets only the first message start one; without it, a
    // nested render that went through would start another from its own message, without end.
    CameraMessageAction() = [&](Camera& c, int messageID) {
        if (messageID == kOnPostRender.messageID && nested++ == 0)
            c.StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, "");
    };
    LogEntryCapture log;
    CameraScene::CullAndRender(*camera);
    EXPECT_EQ(1, log.Count("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camear.CopyFrom) if "
                           "you wish to do this.",
                           kLogModeWarning));
    // A nested render that went ahead would have added its own pair of messages, giving four
    // entries.
    EXPECT_EQ((std::vector<std::string>{ "OnPreRender", "OnPostRender" }), Messages());
    // The refused call must not leave the rendering flag set, or later renders of this camera
    // would be refused too.
    EXPECT_FALSE(camera->IsRendering());
}

TEST_F(CameraRenderTest, RenderWithShaderSendsNoRenderMessagesWhileRenderSendsBoth)
{
    Camera* camera = MakeCamera("camera");
    // Disabled to show that a standalone render does not depend on the enabled state.
    camera->SetEnabled(false);
    Shader* replacement = scene.MakeShader("Shader \"Test/Replacement\" { SubShader { Pass { } } }");
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, replacement, "RenderType");
    // Silent because of the replacement shader: the next render, with the same camera and hook but
    // no shader, does send its messages.
    EXPECT_TRUE(Messages().empty());
    camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ((std::vector<std::string>{ "OnPreRender", "OnPostRender" }), Messages()) << "a disabled camera renders on demand";
}

TEST_F(CameraRenderTest, DeltaTimeValuesAreClampedAfterALongFrame)
{
    TimeManager* time = UseTimeManager();
    // The delta is the difference between two successive times, so two calls are needed: 1.5 - 1.0
    // = 0.5 seconds.
    time->SetTime(1.0);
    time->SetTime(1.5);
    ASSERT_FLOAT_EQ(0.5f, time->GetDeltaTime());
    Camera* camera = MakeCamera("camera");
    camera->SetupRender(0);
    const Vector4f delta = BuiltinVector("duroz_DeltaTime");
    // The 0.5 second frame is held to 0.2, and y is the reciprocal of the clamped value: 1 / 0.2 =
    // 5, not 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(0.2f, delta.x);
    EXPECT_FLOAT_EQ(5.0f, delta.y);
    const Vector4f t = BuiltinVector("_Time");
    // The time itself is not clamped. y holds it as it is and x holds a twentieth of it: 1.5 / 20
    // = 0.075.
    EXPECT_FLOAT_EQ(1.5f, t.y);
    EXPECT_FLOAT_EQ(0.075f, t.x);
    const Vector4f screen = BuiltinVector("_ScreenParams");
    EXPECT_FLOAT_EQ(32.0f, screen.x);
    // z is one plus the reciprocal of the width, here 1 + 1 / 32 = 1.03125.
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 32.0f, screen.z);
    EXPECT_FLOAT_EQ(0.5f, BuiltinVector("duroz_ColorSpaceGrey").x);

    // Both queries have to answer for linear colour: the player's colour space and the device's
    // sRGB handling.
    SetPlayerColorSpaceQuery([]() { return (int)kLinearColorSpace; });
    SetSRGBReadWriteQuery([]() { return true; });
    // The built-in values are written by SetupRender, so the changed colour space shows only after
    // another call.
    camera->SetupRender(0);
    // The queries are global function pointers; they are cleared before the checks so that later
    // cases see the default colour space again.
    SetPlayerColorSpaceQuery(nullptr);
    SetSRGBReadWriteQuery(nullptr);
    const Vector4f grey = BuiltinVector("duroz_ColorSpaceGrey");
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214.
    EXPECT_FLOAT_EQ(0.21404114f, grey.x) << "sRGB 0.5 made linear";
    EXPECT_FLOAT_EQ(0.21404114f, grey.z);
    // The conversion covers the colour channels; w keeps 0.5.
    EXPECT_FLOAT_EQ(0.5f, grey.w);
}

TEST_F(CameraRenderTest, AStandaloneRenderPutsBackTheCurrentCameraTargetViewportAndMatrices)
{
    Camera* current = MakeCamera("current");
    Camera* other = MakeCamera("other");
    // The 8 x 8 target differs in size from the 16 x 16 active texture, so a viewport or target
    // left over from the render cannot pass for the restored one.
    other->SetTargetTexture(CameraScene::MakeRenderTexture(8, 8));
    RenderTexture* active = CameraScene::MakeRenderTexture(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(active));
    GetCameraRegistry().SetCurrentCamera(current);
    device.SetViewport(1, 2, 3, 4);
    // Three different matrices, none of them identity, so a matrix that was lost or put back in
    // the wrong slot is noticed.
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetScale(Vector3f(2, 2, 2));
    projection.SetOrtho(-1, 1, -2, 2, 0, 10);
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);

    other->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, "");
    // Without this the checks below would also pass for a render that did nothing at all.
    ASSERT_EQ(2u, CameraMessages().size()) << "the camera rendered";
    EXPECT_EQ(current, GetCameraRegistry().GetCurrentCamera());
    EXPECT_EQ(active, GetActiveRenderTexture());
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4 }), std::vector<int>(viewport, viewport + 4));
    EXPECT_TRUE(SameMatrix(world, device.GetWorldMatrix()));
    EXPECT_TRUE(SameMatrix(view, device.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(projection, device.GetProjectionMatrix()));
}

TEST_F(CameraRenderTest, AStandaloneRenderOnADeviceThatCannotDrawStillPutsTheStateBack)
{
    struct LostDevice : ShaderStateDevice
    {
        // Reports a device that cannot draw, so the render gives up after it has already saved
        // state and begun a frame.
        bool IsValidState() override { return false; }
    } lost;
    // The fixture switched this on for its own device only; this one needs it too.
    lost.makeSurfaces = true;
    SetGfxDevice(&lost);
    Camera* current = MakeCamera("current");
    Camera* other = MakeCamera("other");
    GetCameraRegistry().SetCurrentCamera(current);
    lost.SetViewport(5, 6, 7, 8);
    other->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, "");
    // No messages means the camera was never drawn, so the values checked next must come from the
    // restore on the early way out.
    EXPECT_TRUE(CameraMessages().empty());
    EXPECT_EQ(current, GetCameraRegistry().GetCurrentCamera());
    int viewport[4];
    lost.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{ 5, 6, 7, 8 }), std::vector<int>(viewport, viewport + 4));
    EXPECT_FALSE(lost.IsInsideFrame()) << "the frame it began is ended";
    // `lost` is a local and dies with this case, so the fixture's device has to be current again
    // before TearDown. The checks above are EXPECTs, which do not return early, so this line is
    // reached even when one fails.
    SetGfxDevice(&device);
}

TEST_F(CameraRenderTest, RenderToCubemapRendersTheSixFacesAtNinetyDegreesAndPutsTheCameraBack)
{
    Camera* camera = MakeCamera("camera");
    camera->SetOrthographic(false);
    // A field of view other than 90 and an aspect other than 1 make it visible whether the
    // camera's own values come back after the faces.
    camera->SetFov(60);
    camera->SetAspect(1.5f);
    RenderTexture* target = CameraScene::MakeRenderTexture(8, 8);
    camera->SetTargetTexture(target);
    RenderTexture* cube = CameraScene::MakeRenderTexture(16, 16, kTexDimCUBE);

    // Bit n of the mask asks for face n: 0x3F has bits 0 to 5 set, which is all six faces.
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x3F));
    std::vector<int> faces;
    for (const CameraMessage& m : CameraMessages())
    {
        // Each face sends two messages; counting only the first of each pair gives one entry per
        // face.
        if (m.message != "OnPreRender")
            continue;
        faces.push_back(m.face);
        // Six square views of 90 degrees meet edge to edge and cover every direction, whatever the
        // camera's own settings are.
        EXPECT_FLOAT_EQ(90.0f, m.fieldOfView);
        EXPECT_FLOAT_EQ(1.0f, m.aspect);
    }
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 4, 5 }), faces);
    EXPECT_TRUE(cube->IsCreated());
    EXPECT_FLOAT_EQ(60.0f, camera->GetFov());
    EXPECT_FLOAT_EQ(1.5f, camera->GetAspect());
    // The aspect was set by the case, so it must come back as an explicit value and not merely as
    // the same number.
    EXPECT_FALSE(camera->IsImplicitAspect());
    EXPECT_EQ(target, camera->GetTargetTexture());
    // Each face looks in its own direction; afterwards the view must follow the transform again.
    EXPECT_TRUE(camera->IsImplicitWorldToCamera());

    CameraMessages().clear();
    // 0x5 is binary 101, faces 0 and 2, with two messages each: four entries.
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x5));
    EXPECT_EQ(4u, CameraMessages().size()) << "faces 0 and 2 only";
}

TEST_F(CameraRenderTest, RenderToCubemapRefusesATwoDimensionalTexture)
{
    Camera* camera = MakeCamera("camera");
    LogEntryCapture log;
    EXPECT_FALSE(camera->RenderToCubemap(CameraScene::MakeRenderTexture(16, 16), 0x3F));
    EXPECT_EQ(1, log.Count("Render texture must be a cubemap"));
    // The refusal comes before any face is drawn.
    EXPECT_TRUE(CameraMessages().empty());
}

TEST_F(CameraRenderTest, TheClearCoversTheCamerasViewportOnTheBackBufferAndItsTargetTexture)
{
    Camera* camera = MakeCamera("camera");
    // Half the width from the middle and half the height from the bottom: on the 32 x 32 window
    // that is x = 16, y = 0, 16 wide and 16 high.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 0.5f));
    camera->SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
    CameraScene::CullAndRender(*camera);
    ASSERT_EQ(1u, device.clearCalls.size());
    const TestGfxDevice::ClearCall& clear = device.clearCalls[0];
    EXPECT_EQ((uint32_t)kGfxClearAll, clear.flags);
    // A device clear covers the whole target unless a scissor limits it, so the viewport has to be
    // set as the scissor for the clear.
    EXPECT_TRUE(clear.scissor);
    EXPECT_EQ((std::vector<int>{ 16, 0, 16, 16 }), std::vector<int>(clear.scissorRect, clear.scissorRect + 4));
    EXPECT_FLOAT_EQ(1.0f, clear.color[0]);
    // Left on, the scissor would also cut off later draws and clears.
    EXPECT_FALSE(device.IsScissorEnabled());

    device.clearCalls.clear();
    // The same normalized rectangle now scales with the texture, not the window: half of 64 gives
    // 32, 0, 32, 32.
    camera->SetTargetTexture(CameraScene::MakeRenderTexture(64, 64));
    camera->SetClearFlags(Camera::kDepthOnly);
    CameraScene::CullAndRender(*camera);
    ASSERT_EQ(1u, device.clearCalls.size());
    // A depth-only camera keeps the colour already in the target but still resets stencil along
    // with depth.
    EXPECT_EQ((uint32_t)(kGfxClearDepth | kGfxClearStencil), device.clearCalls[0].flags);
    EXPECT_EQ((std::vector<int>{ 32, 0, 32, 32 }), std::vector<int>(device.clearCalls[0].scissorRect, device.clearCalls[0].scissorRect + 4));
}

TEST_F(CameraRenderTest, ASkyboxClearWithoutSkyboxClearsToTheBackgroundColour)
{
    // The camera asks for a skybox but has no sky material, so it must fall back to a colour
    // clear; otherwise old pixels would stay in the target.
    Camera* camera = MakeCamera("camera", Camera::kSkybox);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    CameraScene::CullAndRender(*camera);
    ASSERT_EQ(1u, device.clearCalls.size());
    EXPECT_EQ((uint32_t)kGfxClearAll, device.clearCalls[0].flags);
    EXPECT_FLOAT_EQ(1.0f, device.clearCalls[0].color[2]);
    device.clearCalls.clear();
    // DoClear called directly takes the same fallback as the full render.
    camera->DoClear();
    ASSERT_EQ(1u, device.clearCalls.size());
    EXPECT_EQ((uint32_t)kGfxClearAll, device.clearCalls[0].flags);
}

TEST_F(CameraRenderTest, ARenderBindsTheTargetTextureAndReleasesWhatTheCameraBorrowed)
{
    Camera* camera = MakeCamera("camera");
    RenderTexture* target = CameraScene::MakeRenderTexture(64, 32);
    camera->SetTargetTexture(target);
    // Borrows a texture during the render and hands it to the camera's render loop, which is then
    // responsible for returning it.
    CameraMessageAction() = [](Camera& c, int messageID) {
        if (messageID == kOnPostRender.messageID)
            c.GetRenderLoop().AddTemporaryTexture(GetTemporaryRenderTexturePool().GetTemporary(8, 8, 0, 0, 0, 0, 1));
    };
    CameraScene::CullAndRender(*camera);
    // Unlike StandaloneRender, this path does not restore the previous target: the camera's
    // texture stays active afterwards.
    EXPECT_EQ(target, GetActiveRenderTexture());
    EXPECT_EQ(target, camera->GetCurrentTargetTexture());
    int viewport[4];
    device.GetViewport(viewport);
    EXPECT_EQ((std::vector<int>{ 0, 0, 64, 32 }), std::vector<int>(viewport, viewport + 4));
    // One texture free and none handed out: the borrowed texture went back to the pool and was not
    // destroyed.
    EXPECT_EQ(1, GetTemporaryRenderTexturePool().GetFreeCount());
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount());
}

TEST_F(CameraRenderTest, ADepthTextureIsDrawnWithItsReplacementShaderAndGoesBackToThePool)
{
    // SetUp enables ARGB32 only, so the depth format must be switched on for the camera to make a
    // depth texture.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepthTexture] = true;
    scene.MakeShader("Shader \"Hidden/Camera-DepthTexture\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } } }",
                     "Hidden/Camera-DepthTexture");
    // A replacement shader draws an object only if one of its subshaders has the same RenderType
    // value. "Opaque" matches the depth shader above; "Other" does not, so that object is left out
    // of the depth pass.
    Shader* opaque = scene.MakeShader("Shader \"Test/Opaque\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } } }");
    Shader* other = scene.MakeShader("Shader \"Test/Other\" { SubShader { Tags { \"RenderType\"=\"Other\" } Pass { } } }");
    std::vector<std::string> draws;
    scene.AddRecorder("opaque", draws, Vector3f(0, 0, 0), { CameraScene::MakeMaterial(opaque) });
    scene.AddRecorder("other", draws, Vector3f(1, 0, 0), { CameraScene::MakeMaterial(other) });

    // The GL ES devices bind the camera's target again after the depth texture: kind 11 (3.0)
    // does, the program-only device does not.
    for (GfxDeviceRenderer kind : { kGfxRendererOpenGLES30, kGfxRendererAnyProgram })
    {
        ShaderStateDevice kindDevice(kind);
        kindDevice.makeSurfaces = true;
        SetGfxDevice(&kindDevice);
        // A destructor does the restoring because a failed ASSERT leaves the test body at once. It
        // is declared after kindDevice, so it runs first, and the pooled textures are released
        // while the device they were made on still exists and is current.
        struct BackToTheFixturesDevice
        {
            ShaderStateDevice& fixture;
            ~BackToTheFixturesDevice()
            {
                GetTemporaryRenderTexturePool().ReleaseAll();
                SetGfxDevice(&fixture);
            }
        } restore{ device };
        Camera* camera = MakeCamera("camera");
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
        draws.clear();
        CameraScene::CullAndRender(*camera);

        // One draw in the depth pass, the opaque object, and two in the colour pass, since the
        // colour pass draws both objects.
        ASSERT_EQ(3u, draws.size());
        EXPECT_EQ("opaque", draws[0]) << "the depth pass draws only what the replacement has";
        EXPECT_EQ(2, (int)std::count(draws.begin(), draws.end(), std::string("opaque")));
        ASSERT_FALSE(kindDevice.clearCalls.empty());
        // The first clear belongs to the depth pass and fills its texture with 1, not with the
        // camera's black background.
        EXPECT_EQ((uint32_t)kGfxClearAll, kindDevice.clearCalls[0].flags);
        EXPECT_FLOAT_EQ(1.0f, kindDevice.clearCalls[0].color[0]);
        EXPECT_EQ(kind == kGfxRendererOpenGLES30 ? 3u : 2u, kindDevice.targetsCalls.size());
        ShaderLab::TexEnv* env = ShaderLab::GetGlobalPropertySheet()->GetTexEnv(ShaderLab::FastPropertyName("_CameraDepthTexture"));
        ASSERT_NE(nullptr, env);
        RenderTexture* depth = static_cast<RenderTexture*>(env->texture);
        ASSERT_NE(nullptr, depth);
        EXPECT_EQ(kRTFormatDepthTexture, depth->GetColorFormat());
        EXPECT_EQ(32, depth->GetWidth());
        // The global property still names the texture although it is back in the pool; the pool
        // keeps it alive until ReleaseAll, so the checks above can read it.
        EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount()) << "returned after the render";
    }
}

TEST_F(CameraRenderTest, AStereoRenderDrawsEachEyeWithItsOffsetThenPutsTheMatricesBack)
{
    Camera* camera = MakeCamera("camera");
    camera->SetOrthographic(false);
    camera->SetFov(60);
    // Half of the separation, 0.1, goes to each eye.
    camera->SetStereoSeparation(0.2f);
    camera->SetStereoConvergence(10.0f);
    // An unrotated camera at x = 3 has -3 in element 12 of its view matrix, so the eyes show -3.1
    // and -2.9.
    TransformOf(camera->GetGameObject())->SetPosition(Vector3f(3, 0, -10));
    // Read after all the settings above, as the baseline both for the eye offsets and for the
    // restored matrices.
    const Matrix4x4f view = camera->GetWorldToCameraMatrix();
    const Matrix4x4f projection = camera->GetProjectionMatrix();
    // Element 8 moves by (near × separation / 2 / convergence) / (aspect × near × tan(fov / 2)).
    const float shift = (0.2f * 0.5f / 10.0f) / (camera->GetAspect() * std::tan(30.0f * 3.14159265f / 180.0f));
    // Queued once, before the loop. It must last through both eyes of the first, enabled pass, and
    // that pass uses it up.
    DrawMeshIntermediate(Matrix4x4f::identity, nullptr, PPtr<Duroz::Material>(), 0, true, true, 0, camera);

    for (bool enabled : { true, false })
    {
        CameraMessages().clear();
        camera->SetEnabled(enabled);
        camera->StereoRender(Camera::kRenderFlagSetRenderTarget);
        std::vector<CameraMessage> pre;
        for (const CameraMessage& m : CameraMessages())
        {
            if (m.message == "OnPreRender")
                pre.push_back(m);
        }
        // An ASSERT, because the checks below index pre[0] and pre[1].
        ASSERT_EQ(enabled ? 2u : 0u, pre.size()) << "a disabled camera culls its eyes and draws none";
        if (enabled)
        {
            EXPECT_FLOAT_EQ(view.m_Data[12] - 0.1f, pre[0].viewX) << "the left eye first";
            EXPECT_FLOAT_EQ(view.m_Data[12] + 0.1f, pre[1].viewX);
            // With an aspect of 1 the shift is (0.2 x 0.5 / 10) / tan(30 degrees) = 0.01 / 0.577 =
            // 0.0173, added for one eye and subtracted for the other. The near distance cancels
            // out of the formula.
            EXPECT_NEAR(projection.m_Data[8] + shift, pre[0].projectionShift, 1e-6f);
            EXPECT_NEAR(projection.m_Data[8] - shift, pre[1].projectionShift, 1e-6f);
            EXPECT_EQ(1, pre[1].intermediateRenderers) << "the first eye keeps the camera's one-frame renderers for the second";
            EXPECT_EQ(0, camera->GetIntermediateRenderers().GetRendererCount()) << "the second eye clears them";
        }
        // Putting back equal matrices is not enough: if they stayed explicit, the camera would
        // stop following its transform and its lens settings.
        EXPECT_TRUE(camera->IsImplicitWorldToCamera()) << enabled;
        EXPECT_TRUE(camera->IsImplicitProjection()) << enabled;
        EXPECT_TRUE(SameMatrix(view, camera->GetWorldToCameraMatrix())) << enabled;
        EXPECT_TRUE(SameMatrix(projection, camera->GetProjectionMatrix())) << enabled;
    }
}

TEST_F(CameraRenderTest, TheDeferredPathLeavesTheDepthNormalsToItselfAndTheDepthToTheDeviceWhenItCan)
{
    GraphicsCapabilities& caps = GetGraphicsCaps();
    caps.supportsRenderTextureFormat[kRTFormatDepthTexture] = true;
    caps.hasPrePassRenderLoop = true;
    scene.MakeShader("Shader \"Hidden/Camera-DepthTexture\" { SubShader { Pass { } } }", "Hidden/Camera-DepthTexture");
    scene.MakeShader("Shader \"Hidden/Camera-DepthNormalTexture\" { SubShader { Pass { } } }", "Hidden/Camera-DepthNormalTexture");
    Camera* camera = MakeCamera("camera");
    // The deferred path is given up for an orthographic camera, which would turn the PrePass cases
    // into forward ones.
    camera->SetOrthographic(false);
    const ShaderLab::FastPropertyName depthName("_CameraDepthTexture"), normalsName("_CameraDepthNormalsTexture");
    // Counts a depth texture as rendered when the global property of that name holds a texture;
    // the render publishes its result there.
    auto rendered = [](const ShaderLab::FastPropertyName& name) {
        const ShaderLab::TexEnv* env = ShaderLab::GetGlobalPropertySheet()->GetTexEnv(name);
        return env != nullptr && env->texture != nullptr;
    };
    // Forward renders just what the mode asks for. PrePass produces normals itself, so it never
    // needs the separate normals texture, but it does need depth: it renders a depth texture even
    // when only normals were asked for, unless the device can read its own depth buffer, and then
    // neither is made.
    const struct
    {
        int path;
        int mode;
        bool depthReadable;
        bool depth, normals;
    } cases[] = {
        { Camera::kRenderPathForward, Camera::kDepthTexDepthNormalsBit, false, false, true },
        { Camera::kRenderPathPrePass, Camera::kDepthTexDepthNormalsBit, false, true, false },
        { Camera::kRenderPathPrePass, Camera::kDepthTexDepthNormalsBit, true, false, false },
        { Camera::kRenderPathPrePass, Camera::kDepthTexDepthBit, true, false, false },
        { Camera::kRenderPathForward, Camera::kDepthTexDepthBit | Camera::kDepthTexDepthNormalsBit, true, true, true },
    };
    for (const auto& c : cases)
    {
        caps.hasStencilDepthTexture = c.depthReadable;
        camera->SetRenderingPath(c.path);
        camera->SetDepthTextureMode(c.mode);
        // The properties are global and outlive a render, so without this reset a texture from the
        // previous case would count as rendered by this one.
        ShaderLab::GetGlobalPropertySheet()->SetTexture(depthName, nullptr);
        ShaderLab::GetGlobalPropertySheet()->SetTexture(normalsName, nullptr);
        CameraScene::CullAndRender(*camera);
        EXPECT_EQ(c.depth, rendered(depthName)) << "path " << c.path << " mode " << c.mode << " readable " << c.depthReadable;
        EXPECT_EQ(c.normals, rendered(normalsName)) << "path " << c.path << " mode " << c.mode << " readable " << c.depthReadable;
    }
    // The sheet holds plain references to pooled textures; they are dropped before ReleaseAll so
    // that the global properties do not name released textures.
    ShaderLab::GetGlobalPropertySheet()->SetTexture(depthName, nullptr);
    ShaderLab::GetGlobalPropertySheet()->SetTexture(normalsName, nullptr);
    GetTemporaryRenderTexturePool().ReleaseAll();
}

TEST_F(CameraRenderTest, ClearWithSkyboxDrawsTheSkyWithItsProjectionAndItsFrustumPlanes)
{
    Camera* camera = MakeCamera("camera", Camera::kSkybox);
    camera->SetOrthographic(false);
    // A known starting value: if the two calls below draw nothing, the identity must still be
    // there.
    device.SetProjectionMatrix(Matrix4x4f::identity);
    ClearWithSkybox(true, nullptr);
    ClearWithSkybox(true, camera);
    EXPECT_TRUE(device.clearCalls.empty()) << "no camera or no sky material: nothing";
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, device.GetProjectionMatrix()));

    // The sky material is taken from a component on the camera's own game object.
    Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera->GetGameObject(), kClassID_Skybox, nullptr));
    skybox->SetMaterial(CameraScene::MakeMaterial(scene.MakeShader("Shader \"Test/Sky\" { SubShader { Pass { } } }")));
    for (bool clearDepth : { false, true })
    {
        device.clearCalls.clear();
        ClearWithSkybox(clearDepth, camera);
        // The sky covers the colour buffer by being drawn, so a device clear is issued only when
        // depth is to be cleared, and then without the colour flag.
        ASSERT_EQ(clearDepth ? 1u : 0u, device.clearCalls.size());
        if (clearDepth)
        {
            EXPECT_EQ((uint32_t)(kGfxClearDepth | kGfxClearStencil), device.clearCalls[0].flags);
            EXPECT_EQ(0.0f, device.clearCalls[0].color[3]);
        }
        // The projection stays set after the call, so whatever is drawn next with the current
        // matrices uses the sky's projection until it sets its own.
        EXPECT_TRUE(SameMatrix(camera->GetSkyboxProjectionMatrix(camera->GetNear()), device.GetProjectionMatrix())) << clearDepth;
        EXPECT_TRUE(SameMatrix(camera->GetWorldToCameraMatrix(), device.GetViewMatrix())) << clearDepth;
        Plane planes[6];
        // The reference planes come from the device's current matrices, not from the camera's
        // normal projection, so planes left from an earlier set-up would not match.
        ExtractProjectionPlanes(device.GetDeviceProjectionMatrix() * device.GetViewMatrix(), planes);
        for (int i = 0; i < 6; i++)
        {
            const Vector4f plane = BuiltinVector(("duroz_CameraWorldClipPlanes" + std::to_string(i)).c_str());
            EXPECT_FLOAT_EQ(planes[i].distance, plane.w) << "plane " << i << " follows the sky's projection";
            EXPECT_FLOAT_EQ(planes[i].normal.z, plane.z) << "plane " << i;
        }
    }
}
