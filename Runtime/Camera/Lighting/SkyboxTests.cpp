/*
 * Checks the sky drawing through a device that records the world and projection matrices it is
 * given, and checks how the component stores its material. The fixture places a camera at (1, 2,
 * 3) with near 0.5 and far 100, and the expected numbers follow from these. Matrices set by hand
 * before a draw are compared with the device's afterwards to show that they were restored.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/LightingTestFixture.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Applies passes as a device would and keeps every world and projection matrix it is given.
    class SkyboxDevice : public ShaderStateDevice
    {
    public:
        // The matrix is recorded and then passed on, because the tests also read back the device's
        // current matrix.
        void SetWorldMatrix(const Matrix4x4f& m) override
        {
            worlds.push_back(m);
            ShaderStateDevice::SetWorldMatrix(m);
        }
        void SetProjectionMatrix(const Matrix4x4f& m) override
        {
            projections.push_back(m);
            ShaderStateDevice::SetProjectionMatrix(m);
        }
        std::vector<Matrix4x4f> worlds, projections;
    };

    uint32_t Bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // The comparison is bit for bit, since a restored matrix should be the saved one and not
    // merely close to it; 0 and -0 count as different.
    bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
    }

    class SkyboxTest : public LightingTest
    {
    protected:
        void SetUp() override
        {
            LightingTest::SetUp();
            // The recording device replaces the base fixture's after the base set-up, so the
            // camera and the draws use it.
            SetGfxDevice(&skyDevice);
            GameObject* gameObject = MakeGameObject("camera");
            TransformOf(gameObject)->SetPosition(Vector3f(1, 2, 3));
            camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            camera->SetNear(0.5f);
            camera->SetFar(100.0f);
        }
        void TearDown() override
        {
            // The base fixture's device is put back before its own tear-down, since the sky device
            // is a member of this fixture and goes away with it.
            SetGfxDevice(&device);
            LightingTest::TearDown();
        }

        Duroz::Material* MakeSkyMaterial(int passes)
        {
            // The pass count is part of the shader's name, so materials of different counts do not
            // share one name. A count of 2 gives "SkyboxTest2" with two coloured passes.
            std::string text = "Shader \"SkyboxTest" + std::to_string(passes) + "\" { SubShader { ";
            for (int i = 0; i < passes; i++)
                text += "Pass { Color (1, 0, 0, 1) } ";
            text += "} }";
            Shader* shader = Create<Shader>();
            shader->SetScript(core::string(text.c_str()));
            return Duroz::Material::CreateMaterial(shader, 13);
        }

        void SetMatrices(const Matrix4x4f& world, const Matrix4x4f& view, const Matrix4x4f& projection)
        {
            // The view goes first because setting it resets the world matrix. The records are
            // cleared last, so index 0 is the first matrix the sky drawing sets.
            skyDevice.SetViewMatrix(view);
            skyDevice.SetWorldMatrix(world);
            skyDevice.SetProjectionMatrix(projection);
            skyDevice.worlds.clear();
            skyDevice.projections.clear();
        }

        SkyboxDevice skyDevice;
        Camera* camera = nullptr;
    };

    // Different seeds give different matrices, so a restore that mixed up world, view and
    // projection would show.
    Matrix4x4f Marked(float seed)
    {
        Matrix4x4f m(Matrix4x4f::kIdentity);
        m.Get(0, 3) = seed;
        m.Get(2, 1) = -seed;
        return m;
    }
}

TEST_F(SkyboxTest, TheSkyProjectionPutsTheFarPlaneAtInfinity)
{
    Duroz::Material* sky = MakeSkyMaterial(1);
    ASSERT_EQ(1, sky->GetPassCount());
    SetMatrices(Marked(1), Marked(2), Marked(3));
    EXPECT_EQ(1, RenderSkyboxMaterial(sky, *camera));
    // Exactly two projections are expected, which is why one is taken from the size.
    ASSERT_EQ(1u, skyDevice.projections.size() - 1) << "the sky's projection, then the restored one";
    const Matrix4x4f& projection = skyDevice.projections[0];
    EXPECT_EQ(0xBF7FFFEFu, Bits(projection.Get(2, 2)));
    EXPECT_EQ(-1.0f, projection.Get(3, 2));
    EXPECT_FLOAT_EQ(-1.999999f * 0.01f * 0.5f, projection.Get(2, 3));
    // The near plane of 0.5 times 0.01 gives 0.005.
    const Matrix4x4f expected = camera->GetSkyboxProjectionMatrix(0.005f);
    EXPECT_FLOAT_EQ(expected.Get(0, 0), projection.Get(0, 0)) << "the camera's own projection with a hundredth of its near";

    ASSERT_FALSE(skyDevice.worlds.empty());
    const Matrix4x4f& world = skyDevice.worlds[0];
    // The far plane of 100 times 10 gives a half-size of 1000, and the position is that of the
    // camera.
    EXPECT_FLOAT_EQ(1000.0f, world.Get(0, 0)) << "ten times the far clip";
    EXPECT_FLOAT_EQ(1000.0f, world.Get(2, 2));
    EXPECT_EQ(Vector3f(1, 2, 3), world.GetPosition());

    EXPECT_TRUE(Same(Marked(1), skyDevice.GetWorldMatrix()));
    EXPECT_TRUE(Same(Marked(2), skyDevice.GetViewMatrix()));
    EXPECT_TRUE(Same(Marked(3), skyDevice.GetProjectionMatrix()));
}

TEST_F(SkyboxTest, AnOrthographicCameraDrawsItsSkyWithTheIdentityProjection)
{
    camera->SetOrthographic(true);
    SetMatrices(Marked(1), Marked(2), Marked(3));
    RenderSkyboxMaterial(MakeSkyMaterial(1), *camera);
    ASSERT_FALSE(skyDevice.projections.empty());
    const Matrix4x4f& projection = skyDevice.projections[0];
    EXPECT_EQ(1.0f, projection.Get(0, 0));
    EXPECT_EQ(0.0f, projection.Get(0, 2));
    // The orthographic sky gets the same depth elements as the perspective one, on top of an
    // identity matrix.
    EXPECT_EQ(0xBF7FFFEFu, Bits(projection.Get(2, 2)));
    EXPECT_EQ(1.0f, projection.Get(3, 3)) << "only the three depth elements change";
}

TEST_F(SkyboxTest, ANullMaterialDrawsNothingAndKeepsTheMatrices)
{
    SetMatrices(Marked(1), Marked(2), Marked(3));
    EXPECT_EQ(0, RenderSkyboxMaterial(nullptr, *camera));
    EXPECT_TRUE(skyDevice.projections.empty());
    EXPECT_TRUE(skyDevice.worlds.empty());
    EXPECT_TRUE(Same(Marked(3), skyDevice.GetProjectionMatrix()));
}

TEST_F(SkyboxTest, TheComponentStoresItsMaterialByReference)
{
    Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera->GetGameObject(), kClassID_Skybox, nullptr));
    ASSERT_NE(nullptr, skybox);
    EXPECT_EQ(nullptr, skybox->GetMaterial());
    Duroz::Material* sky = MakeSkyMaterial(1);
    skybox->SetMaterial(sky);
    EXPECT_EQ(sky, skybox->GetMaterial());
    TypeTree tree;
    GenerateTypeTree(*skybox, tree);
    const TypeTree* custom = FindTypeTreeByPath(tree, "m_CustomSkybox");
    ASSERT_NE(nullptr, custom);
    EXPECT_EQ("PPtr<Material>", std::string(custom->m_Type.c_str()));
    EXPECT_EQ(2048, custom->m_MetaFlag & 2048);
    // The component holds an instance ID, so once the material is destroyed the reference resolves
    // to null instead of pointing at freed memory.
    DestroySingleObject(sky);
    EXPECT_EQ(nullptr, skybox->GetMaterial());
    skybox->SetMaterial(nullptr);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*skybox, written);
    ASSERT_EQ(8u + 4u + 8u, written.size()) << "owner, enabled (aligned), material";
    // Bytes 12 to 15 open the eight-byte material reference, after 8 bytes of owner and 4 of the
    // enabled flag; they are zero for a null material.
    EXPECT_EQ(0, written[12] | written[13] | written[14] | written[15]);
}
