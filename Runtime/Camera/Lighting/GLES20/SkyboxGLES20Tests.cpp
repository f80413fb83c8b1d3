/*
 * Draws sky materials through RenderSkyboxMaterial on a GL ES 2.0 device and judges the result by
 * the pixels in the target, the returned pass count and the number of draw calls. The fixture
 * builds a camera on a game object and clears the target to black; a test then makes materials
 * from shader text, turns the camera with Look and renders. Look has to run before the sky is
 * drawn, because it hands the camera's view and projection matrices to the device. The cases cover
 * a sky with one pass, a sky with six passes and a null material.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    // A pass that draws its vertices through the device's matrices in one colour.
    std::string ColourPass(const char* color, const char* state)
    {
        // The colour is pasted as text into the fragment shader, so "1.0, 0.0, 0.0, 1.0" becomes
        // vec4(1.0, 0.0, 0.0, 1.0). The trailing space lets several passes be joined into one
        // SubShader.
        return std::string("Pass { ") + state +
            " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
            "uniform highp mat4 glstate_matrix_mvp;\nvoid main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
            "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(" +
            color + ");\n}\n#endif\n\" } } } ";
    }

    // With LEqual and no depth write, the sky loses against nearer geometry already in the depth
    // buffer and leaves that buffer unchanged.
    const char* const kSkyState = "Cull Off ZWrite Off ZTest LEqual";

    const uint8_t kBlack[4] = { 0, 0, 0, 255 };
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kBlue[4] = { 0, 0, 255, 255 };

    // Sky materials drawn on the GL ES 2.0 device into the 32 x 32 target around a camera at
    // the origin, looking along +z unless turned.
    class SkyboxGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        // The device becomes the current one before programs are cleared and objects are made. The
        // Transform is added ahead of the camera, since Look dereferences it without a null check.
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 32.0f, 32.0f));
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);
        }
        // The camera leaves the registry while it still exists, and the programs are cleared while
        // the device is still current. The base fixture is torn down last.
        void TearDown() override
        {
            GetCameraRegistry().RemoveCamera(*camera);
            m_Objects.DestroyMade();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        // The counter gives every shader of a test its own name: the first is SkyboxGLES20Test1,
        // the second SkyboxGLES20Test2.
        Duroz::Material* MakeMaterial(const std::string& passes)
        {
            Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
            shader->SetScript(core::string(("Shader \"SkyboxGLES20Test" + std::to_string(++m_Shaders) + "\" { SubShader { " + passes + "} }").c_str()));
            return Duroz::Material::CreateMaterial(shader, 13);
        }

        // The rotation is set first because the world-to-camera matrix read on the next line
        // depends on it.
        void Look(const Quaternionf& rotation)
        {
            camera->GetGameObject()->QueryComponentExact<Transform>()->SetRotation(rotation);
            device->SetViewMatrix(camera->GetWorldToCameraMatrix());
            device->SetProjectionMatrix(camera->GetProjectionMatrix());
        }

        ::testing::AssertionResult CentreIs(const uint8_t rgba[4]) { return RegionIs(12, 12, 8, 8, rgba); }

        Camera* camera = nullptr;
        EngineObjectsOfCase m_Objects;
        int m_Shaders = 0;
    };
}

TEST_F(SkyboxGLES20Test, AOnePassSkyFillsWhatTheOpaqueGeometryLeftUncovered)
{
    // The opaque quad over the left half, written into the depth buffer half way.
    Duroz::Material* opaque = MakeMaterial(ColourPass("1.0, 0.0, 0.0, 1.0", "Cull Off ZWrite On ZTest Always"));
    // The quad is drawn before Look sets the camera matrices, so x from -1 to 0 covers the left
    // half of the target, pixel columns 0 to 15.
    ASSERT_NE(nullptr, opaque->SetPass(0));
    device->ImmediateBegin(kPrimitiveQuads);
    const float qx[4] = { -1, -1, 0, 0 }, qy[4] = { -1, 1, 1, -1 };
    for (int i = 0; i < 4; ++i)
        device->ImmediateVertex(qx[i], qy[i], 0.0f);
    device->ImmediateEnd();

    Look(Quaternionf(0, 0, 0, 1));
    Duroz::Material* sky = MakeMaterial(ColourPass("0.0, 0.0, 1.0, 1.0", kSkyState));
    ASSERT_EQ(1, sky->GetPassCount());
    // The counter already includes earlier draws such as the opaque quad, so the test compares the
    // difference.
    const int drawsBefore = device->GetFrameStats().frame.drawCalls;
    GLCallRecorder recorder;
    EXPECT_EQ(1, RenderSkyboxMaterial(sky, *camera));
    EXPECT_EQ(1, recorder.Count("glDrawElements")) << "all 24 vertices in one immediate batch";
    EXPECT_EQ(1, device->GetFrameStats().frame.drawCalls - drawsBefore);
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize / 2, kFramebufferSize, kRed));
    EXPECT_TRUE(RegionIs(kFramebufferSize / 2, 0, kFramebufferSize / 2, kFramebufferSize, kBlue));
}

TEST_F(SkyboxGLES20Test, ASixPassSkyDrawsEachFaceWithItsOwnPass)
{
    // The order of the colours is the order of the passes, and the table of cases below relies on
    // it: pass 0 is expected along +z, then -z, +x, -x, +y and -y.
    const char* colours[6] = { "1.0, 0.0, 0.0, 1.0", "0.0, 1.0, 0.0, 1.0", "0.0, 0.0, 1.0, 1.0",
                               "1.0, 1.0, 0.0, 1.0", "1.0, 0.0, 1.0, 1.0", "0.0, 1.0, 1.0, 1.0" };
    std::string passes;
    for (const char* colour : colours)
        passes += ColourPass(colour, kSkyState);
    Duroz::Material* sky = MakeMaterial(passes);
    ASSERT_EQ(6, sky->GetPassCount());

    const float quarter = 3.14159265f * 0.5f;
    struct Case
    {
        const char* looking;
        Vector3f euler;
        uint8_t expected[4];
    };
    // Angles are in radians. Turning by +quarter about y looks along +x and expects the third
    // colour, blue; looking up along +y takes a negative turn about x.
    const Case cases[] = {
        { "+z", Vector3f(0, 0, 0), { 255, 0, 0, 255 } },
        { "-z", Vector3f(0, 2 * quarter, 0), { 0, 255, 0, 255 } },
        { "+x", Vector3f(0, quarter, 0), { 0, 0, 255, 255 } },
        { "-x", Vector3f(0, -quarter, 0), { 255, 255, 0, 255 } },
        { "+y", Vector3f(-quarter, 0, 0), { 255, 0, 255, 255 } },
        { "-y", Vector3f(quarter, 0, 0), { 0, 255, 255, 255 } },
    };
    for (const Case& c : cases)
    {
        // Without this clear, a face that failed to draw could leave the colour of the previous
        // direction in the centre.
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);
        Look(EulerToQuaternion(c.euler));
        const int drawsBefore = device->GetFrameStats().frame.drawCalls;
        RenderSkyboxMaterial(sky, *camera);
        // Six draws are expected for every direction, including those for faces that are out of
        // view.
        EXPECT_EQ(6, device->GetFrameStats().frame.drawCalls - drawsBefore) << c.looking;
        EXPECT_TRUE(CentreIs(c.expected)) << "looking along " << c.looking;
    }
}

TEST_F(SkyboxGLES20Test, ANullMaterialLeavesTheTargetAsItWas)
{
    Look(Quaternionf(0, 0, 0, 1));
    // Kept to show that a call with a null material leaves the device's projection matrix the
    // same, byte for byte.
    const Matrix4x4f projection = device->GetProjectionMatrix();
    EXPECT_EQ(0, RenderSkyboxMaterial(nullptr, *camera));
    EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize, kFramebufferSize, kBlack));
    EXPECT_EQ(0, std::memcmp(projection.m_Data, device->GetProjectionMatrix().m_Data, sizeof(projection.m_Data)));
}
