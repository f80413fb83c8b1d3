#include <gtest/gtest.h>
#include "Runtime/Camera/ShadowTestFixture.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
    Vector4f DeviceVector(const char* name)
    {
        int index = -1;
        FindBuiltinVectorParam(name, &index);
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    }

    using ForwardShadowsTest = ShadowTest;
}

TEST_F(ForwardShadowsTest, TheForwardPathsHooksReachTheShadowCode)
{
    InstallForwardShadowHooks();
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    ASSERT_NE(nullptr, hooks.renderShadowMap);
    ASSERT_NE(nullptr, hooks.collectScreenSpaceShadows);
    ASSERT_NE(nullptr, hooks.isObjectWithinShadowRange);
    ASSERT_NE(nullptr, hooks.computeShadowFade);
    GetGraphicsCaps().disableSoftShadows = true;
    EXPECT_TRUE(hooks.deviceRefusesSoftShadows());
    EXPECT_FALSE(hooks.deviceCollectsScreenSpaceShadows()) << "GL ES devices never collect";

    const ShadowCullData& data = Cull();
    EXPECT_TRUE(hooks.isObjectWithinShadowRange(&data, AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1))));
    EXPECT_FALSE(hooks.isObjectWithinShadowRange(&data, AABB(Vector3f(0, 0, 90), Vector3f(1, 1, 1))));
    EXPECT_FALSE(hooks.isObjectWithinShadowRange(nullptr, AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1))));

    hooks.setShadowKeywords(kLightPoint, 1, false, false);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(CreateShaderKeyword("SHADOWS_CUBE")));
    hooks.clearShadowKeywords();
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(CreateShaderKeyword("SHADOWS_CUBE")));
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(CreateShaderKeyword("SHADOWS_OFF")));

    // No casters: the light gets no map through the hook either.
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    ActiveLight entry = {};
    entry.light = sun;
    ShadowedLightRecord record = { &entry, nullptr, Matrix4x4f::identity, MinMaxBox(Vector3f(-1, -1, 1), Vector3f(1, 1, 5)) };
    ShadowCascades cascades;
    ShadowCullData copy = data;
    EXPECT_EQ(nullptr, hooks.renderShadowMap(&copy, record, record.receiverBounds, true, cascades));
}

TEST_F(ForwardShadowsTest, AReceiverGetsItsMatrixFadeAndSampleOffsets)
{
    Light* point = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    point->SetRange(4.0f);
    point->SetShadowStrength(0.75f);
    RenderTexture* map = CameraScene::MakeRenderTexture(1024, 512);
    Matrix4x4f worldToShadow;
    worldToShadow.SetTranslate(Vector3f(5, 6, 7));
    SetupShadowReceiver(*camera, *point, map, worldToShadow, false);
    int index = -1;
    FindBuiltinMatrixParam("_World2Shadow", &index);
    EXPECT_FLOAT_EQ(6.0f, device.GetBuiltinParamValues().GetMatrixParam(index).GetPosition().y);
    EXPECT_EQ(Vector4f(1, 2, 3, 0.25f), DeviceVector("_LightPositionRange"));
    EXPECT_EQ(Vector4f(-0.5f / 1024, -0.5f / 512, 0, 0), DeviceVector("_ShadowOffsets0"));
    EXPECT_EQ(Vector4f(0.5f / 1024, 0.5f / 512, 0, 0), DeviceVector("_ShadowOffsets3"));
    const Vector4f fade = DeviceVector("duroz_LightmapFade");
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_EQ(fade, DeviceVector("_LightShadowData"));
    EXPECT_FLOAT_EQ(0.0f, DeviceVector("duroz_ShadowFadeCenterAndType").w) << "close fit";

    SetupShadowReceiver(*camera, *point, map, worldToShadow, true);
    const Vector4f noFade = DeviceVector("_LightShadowData");
    EXPECT_FLOAT_EQ(fade.x, noFade.x);
    EXPECT_FLOAT_EQ(0.0f, noFade.z);
    EXPECT_FLOAT_EQ(0.0f, noFade.w);
}
