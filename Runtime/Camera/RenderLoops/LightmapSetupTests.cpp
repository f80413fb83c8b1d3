/*
 * Checks what SetupLightmaps leaves behind: the two pairs of lightmap keywords and the textures,
 * vector and matrix among the device's built-in values. Each test builds its sets in the fixture,
 * calls the function and reads the results back through On and Bound or straight from the device.
 * The keywords are global state, so the fixture resets them before and after each test to keep one
 * test's result out of the next.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Lightmap settings with sets of made textures, on a test device with the built-in textures.
    class LightmapSetupTest : public ObjectModelTest
    {
    protected:
        // The test device has to be current before the built-in textures are made, and the
        // settings object needs the object system that the base fixture starts.
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            SetGfxDevice(&device);
            InitBuiltinTextures();
            g_ShaderKeywords.Reset();
            settings = Create<LightmapSettings>();
        }
        // Undoes SetUp in reverse: the built-in textures go while their device is still current,
        // and the device pointer is cleared before the member it points to is destroyed.
        void TearDown() override
        {
            g_ShaderKeywords.Reset();
            CleanupBuiltinTextures();
            SetGfxDevice(nullptr);
            ObjectModelTest::TearDown();
        }
        // count sets; each with a lightmap, and with an indirect one when asked.
        void MakeSets(int count, bool withIndirect)
        {
            LightmapSettings::Lightmaps lightmaps(kMemTempAlloc);
            lightmaps.resize_initialized((uint32_t)count, LightmapData());
            for (int i = 0; i < count; i++)
            {
                lightmaps[i].m_Lightmap = Create<Texture2D>();
                if (withIndirect)
                    lightmaps[i].m_IndirectLightmap = Create<Texture2D>();
            }
            settings->SetLightmaps(lightmaps);
        }
        static bool On(const char* keyword) { return g_ShaderKeywords.IsEnabled(CreateShaderKeyword(keyword)); }
        TextureID Bound(const char* slot)
        {
            int index = -1;
            EXPECT_TRUE(FindBuiltinTextureParam(slot, &index)) << slot;
            return device.GetBuiltinParamValues().GetTexEnvParam(index).textureID;
        }

        TestGfxDevice device;
        LightmapSettings* settings = nullptr;
    };
}

TEST_F(LightmapSetupTest, AnIndexPastTheSetsTurnsTheLightmapKeywordsOffAndBindsNothing)
{
    MakeSets(4, true);
    // Both ON keywords start enabled, so the checks below prove that the call switches them off
    // and does not merely leave them unset.
    g_ShaderKeywords.Enable(CreateShaderKeyword("LIGHTMAP_ON"));
    g_ShaderKeywords.Enable(CreateShaderKeyword("DIRLIGHTMAP_ON"));
    const TextureID before = Bound("duroz_Lightmap");
    EXPECT_FALSE(SetupLightmaps(settings, 255, Vector4f(1, 1, 0, 0), false));
    EXPECT_TRUE(On("LIGHTMAP_OFF"));
    EXPECT_TRUE(On("DIRLIGHTMAP_OFF"));
    EXPECT_FALSE(On("LIGHTMAP_ON"));
    EXPECT_FALSE(On("DIRLIGHTMAP_ON"));
    EXPECT_EQ(before, Bound("duroz_Lightmap"));
    EXPECT_FALSE(SetupLightmaps(nullptr, 0, Vector4f(1, 1, 0, 0), false)) << "no settings: no lightmap";
}

TEST_F(LightmapSetupTest, ASetWithoutItsLightmapTextureCountsAsNoLightmap)
{
    LightmapSettings::Lightmaps lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(1, LightmapData());
    // Only the indirect texture is filled in, which shows that the main lightmap alone decides
    // whether a set counts.
    lightmaps[0].m_IndirectLightmap = Create<Texture2D>();
    settings->SetLightmaps(lightmaps);
    EXPECT_FALSE(SetupLightmaps(settings, 0, Vector4f(1, 1, 0, 0), false));
    EXPECT_TRUE(On("LIGHTMAP_OFF"));
}

TEST_F(LightmapSetupTest, DirectionalLightmapsBindTheSetWithBlackForTheMissingThirdTexture)
{
    MakeSets(2, true);
    settings->SetLightmapsMode(LightmapSettings::kDirectionalLightmaps);
    // Four different values would expose swapped components, and all are exact in binary, so they
    // can be compared without a tolerance.
    const Vector4f scaleOffset(0.5f, 0.25f, 0.125f, 0.75f);
    EXPECT_TRUE(SetupLightmaps(settings, 1, scaleOffset, false));
    EXPECT_TRUE(On("LIGHTMAP_ON"));
    EXPECT_TRUE(On("DIRLIGHTMAP_ON"));
    EXPECT_FALSE(On("LIGHTMAP_OFF"));
    EXPECT_FALSE(On("DIRLIGHTMAP_OFF"));
    const LightmapData& set = settings->GetLightmaps()[1];
    EXPECT_EQ(set.m_Lightmap->GetTextureID(), Bound("duroz_Lightmap"));
    EXPECT_EQ(set.m_IndirectLightmap->GetTextureID(), Bound("duroz_LightmapInd"));
    // If the black texture had id 0, the next check could pass on a slot nobody had bound.
    ASSERT_NE(0, GetBlackTextureID());
    EXPECT_EQ(GetBlackTextureID(), Bound("duroz_LightmapThird"));
    int st = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("duroz_LightmapST", &st));
    const Vector4f& bound = device.GetBuiltinParamValues().GetVectorParam(st);
    EXPECT_EQ(scaleOffset.x, bound.x);
    EXPECT_EQ(scaleOffset.w, bound.w);
}

TEST_F(LightmapSetupTest, OtherModesTurnTheDirectionalKeywordOffAndAMissingIndirectBindsBlack)
{
    MakeSets(1, false);
    for (int mode : { (int)LightmapSettings::kSingleLightmaps, (int)LightmapSettings::kDualLightmaps })
    {
        settings->SetLightmapsMode(mode);
        EXPECT_TRUE(SetupLightmaps(settings, 0, Vector4f(1, 1, 0, 0), false));
        EXPECT_TRUE(On("LIGHTMAP_ON")) << mode;
        EXPECT_TRUE(On("DIRLIGHTMAP_OFF")) << mode;
        EXPECT_FALSE(On("DIRLIGHTMAP_ON")) << mode;
        EXPECT_EQ(GetBlackTextureID(), Bound("duroz_LightmapInd")) << mode;
    }
}

TEST_F(LightmapSetupTest, TheFixedFunctionMatrixCarriesScaleAndOffset)
{
    MakeSets(1, true);
    int matrix = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("duroz_LightmapMatrix", &matrix));
    // Identity puts 1 at (0, 0), so a call that wrongly wrote the matrix would show up as the
    // scale 2.
    device.GetBuiltinParamValues().SetMatrixParam(matrix, Matrix4x4f::identity);
    SetupLightmaps(settings, 0, Vector4f(2, 3, 4, 5), false);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().GetMatrixParam(matrix).Get(0, 0)) << "only for fixed-function passes";

    SetupLightmaps(settings, 0, Vector4f(2, 3, 4, 5), true);
    const Matrix4x4f& m = device.GetBuiltinParamValues().GetMatrixParam(matrix);
    // Scale sits on the diagonal and offset in the fourth column, so the coordinate (1, 1) becomes
    // (2 * 1 + 4, 3 * 1 + 5) = (6, 8).
    EXPECT_EQ(2.0f, m.Get(0, 0));
    EXPECT_EQ(3.0f, m.Get(1, 1));
    EXPECT_EQ(4.0f, m.Get(0, 3));
    EXPECT_EQ(5.0f, m.Get(1, 3));
    EXPECT_EQ(1.0f, m.Get(2, 2));
    EXPECT_EQ(0.0f, m.Get(0, 1));
}
