#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    void SwitchOff(MonoObject* behaviour)
    {
        if (Object* native = static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(behaviour)))
            static_cast<Behaviour*>(native)->SetEnabled(false);
    }

    class CameraBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            mono_add_internal_call("DurozTests.RenderObjectSecond::SwitchOff", (const void*)&SwitchOff);
            m_Caps = GetGraphicsCaps();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        void TearDown() override
        {
            GetGraphicsCaps() = m_Caps;
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            ScriptBehaviourTest::TearDown();
        }

        Camera* MakeCamera()
        {
            GameObject* gameObject = MakeGameObject();
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            return camera;
        }

        static MonoObject* CallCameraCall(const char* method, void** arguments, int count)
        {
            return CallTestStatic("CameraCalls", method, arguments, count);
        }
        static MonoObject* CallCameraCallOf(const char* className, const char* method)
        {
            return CallTestStatic(className, method, nullptr, 0);
        }

        GraphicsCapabilities m_Caps;
    };
}

TEST_F(CameraBindingsTest, RenderObjectBehavioursRunInRegistrationOrderWhileOneSwitchesItselfOff)
{
    GameObject* gameObject = MakeGameObject();
    AddBehaviour(gameObject, MakeScript("RenderObjectFirst"));
    MonoBehaviour* second = AddBehaviour(gameObject, MakeScript("RenderObjectSecond"));
    AddBehaviour(gameObject, MakeScript("RenderObjectThird"));
    // A behaviour without the method does not join.
    AddBehaviour(gameObject, MakeScript("LifecycleRecorder"));
    TakeRecorded();
    CameraRegistry& registry = GetCameraRegistry();
    EXPECT_EQ(3, registry.GetRenderObjectBehaviourCount());

    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;second;third", TakeRecorded());
    EXPECT_FALSE(second->GetEnabled());
    EXPECT_EQ(2, registry.GetRenderObjectBehaviourCount());

    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;third", TakeRecorded()) << "the order is kept";

    second->SetEnabled(true);
    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;third;second", TakeRecorded()) << "joining again is a new registration";
}

TEST_F(CameraBindingsTest, LayerCullDistancesTakeExactly32Floats)
{
    Camera* camera = MakeCamera();
    MonoObject* managed = GetScriptingObject(camera);
    ASSERT_NE(nullptr, managed);
    int count = 31;
    void* arguments[2] = { managed, &count };
    EXPECT_EQ("RivizAdudiv.DevorIdezodera| Array needs to contain exactly 32 floats for layerCullDistances.", ToText(CallCameraCall("SetLayerCullDistances", arguments, 2)));
    EXPECT_EQ(0.0f, camera->GetLayerCullDistances()[1]) << "unchanged";
    count = 32;
    EXPECT_EQ("none", ToText(CallCameraCall("SetLayerCullDistances", arguments, 2)));
    EXPECT_EQ(31.0f, camera->GetLayerCullDistances()[31]);
}

TEST_F(CameraBindingsTest, GetAllCamerasNeedsRoomForEveryCamera)
{
    MakeCamera();
    MakeCamera();
    int size = 1;
    void* arguments[1] = { &size };
    EXPECT_EQ("RivizAdudiv.DevorIdezodera|Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.",
              ToText(CallCameraCall("GetAllCameras", arguments, 1)));
    size = 3;
    EXPECT_EQ("none|2", ToText(CallCameraCall("GetAllCameras", arguments, 1)));
}

TEST_F(CameraBindingsTest, HdrReadsWhetherItIsInEffect)
{
    Camera* camera = MakeCamera();
    camera->SetHDR(true);
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = false;
    void* arguments[1] = { GetScriptingObject(camera) };
    MonoObject* hdr = CallCameraCall("Hdr", arguments, 1);
    ASSERT_NE(nullptr, hdr);
    EXPECT_FALSE(*(MonoBoolean*)mono_object_unbox(hdr)) << "m_HDR is set, the device lacks the format";
    EXPECT_TRUE(camera->GetHDR());
}

TEST_F(CameraBindingsTest, TargetBufferCountsOutsideOneToFourAreRefused)
{
    Camera* camera = MakeCamera();
    int count = 5;
    void* arguments[2] = { GetScriptingObject(camera), &count };
    LogEntryCapture log;
    CallCameraCall("SetTargetBuffers", arguments, 2);
    EXPECT_EQ(1, log.Count("Invalid color buffer count for SetTargetBuffers")) << log.Describe();
    EXPECT_EQ(1, camera->GetTargetColorBufferCount());
}

TEST_F(CameraBindingsTest, PropertiesAndConversionsReachTheCamera)
{
    Camera* camera = MakeCamera();
    float fov = 45.0f;
    void* arguments[2] = { GetScriptingObject(camera), &fov };
    MonoObject* read = CallCameraCall("FieldOfViewAfter", arguments, 2);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(45.0f, *(float*)mono_object_unbox(read));
    EXPECT_EQ(45.0f, camera->GetFov());

    float x = 240.0f, y = 160.0f;
    void* rayArguments[3] = { GetScriptingObject(camera), &x, &y };
    MonoObject* direction = CallCameraCall("ScreenPointToRayDirection", rayArguments, 3);
    ASSERT_NE(nullptr, direction);
    const Vector3f d = *(Vector3f*)mono_object_unbox(direction);
    EXPECT_NEAR(0.0f, d.x, 1e-5f);
    EXPECT_NEAR(0.0f, d.y, 1e-5f);
    EXPECT_NEAR(1.0f, d.z, 1e-5f);
}

namespace
{
    Matrix4x4f CameraBindingsTestMatrix(float seed)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = seed;
        m.Get(1, 3) = -seed;
        m.Get(2, 2) = 1.0f + seed;
        return m;
    }

    bool CameraBindingsTestSame(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; i++)
        {
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        }
        return true;
    }
}

TEST_F(CameraBindingsTest, GLPopMatrixBringsBackTheThreeMatricesOfThePush)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = CameraBindingsTestMatrix(1.0f);
    const Matrix4x4f world = CameraBindingsTestMatrix(2.0f);
    const Matrix4x4f projection = CameraBindingsTestMatrix(3.0f);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    CallCameraCallOf("UtilityCalls", "PushMatrix");

    device.SetViewMatrix(CameraBindingsTestMatrix(4.0f));
    device.SetWorldMatrix(CameraBindingsTestMatrix(5.0f));
    device.SetProjectionMatrix(CameraBindingsTestMatrix(6.0f));
    LogEntryCapture log;
    CallCameraCallOf("UtilityCalls", "PopMatrix");
    EXPECT_TRUE(CameraBindingsTestSame(view, device.GetViewMatrix()));
    EXPECT_TRUE(CameraBindingsTestSame(world, device.GetWorldMatrix()));
    EXPECT_TRUE(CameraBindingsTestSame(projection, device.GetProjectionMatrix()));
    EXPECT_EQ(0u, log.Size());

    // Nothing pushed: each stack reports on its own.
    CallCameraCallOf("UtilityCalls", "PopMatrix");
    EXPECT_EQ(3, log.Count("Matrix stack empty"));
}
