/*
 * Checks the shadow keywords chosen for a light, the conditions for shadows and soft shadows, and
 * the screen-space shadow blur. The keyword test feeds a table of device capabilities and settings
 * to SetShadowKeywords and reads the global keyword set back through ShadowKeywordsOn.
 * Capabilities, quality level and keywords are shared state that the fixture sets up and restores
 * around each of its tests.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Camera/ShadowTestFixture.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // ShadowKeywordsOn reports in the order of this array, so the expected lists must follow it
    // too: SHADOWS_SOFT comes before SHADOWS_SPLIT_SPHERES, and SHADOWS_NATIVE is last. A keyword
    // missing here would go unnoticed.
    const char* const kShadowKeywords[] = { "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                            "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE" };

    std::vector<std::string> ShadowKeywordsOn()
    {
        std::vector<std::string> on;
        for (const char* name : kShadowKeywords)
        {
            if (g_ShaderKeywords.IsEnabled(CreateShaderKeyword(name)))
                on.push_back(name);
        }
        return on;
    }

    using Keywords = std::vector<std::string>;
    using ShadowKeywordTest = ShadowTest;
}

TEST_F(ShadowKeywordTest, EachLightGetsTheVariantItsMapNeeds)
{
    const struct
    {
        const char* name;
        int lightType, shadowType;
        // The soft flag says whether soft shadows are allowed, apart from what the light asks for:
        // the row "soft not allowed" has shadow type 2 but soft false, and expects no
        // SHADOWS_SOFT.
        bool screen, soft, nativeMaps, spotExclusion;
        int projection;
        // Some rows expect a setting to have no effect. A point light gets SHADOWS_CUBE with or
        // without native maps, the spot exclusion leaves a directional light's SHADOWS_NATIVE
        // alone, and a spot gets no SHADOWS_SPLIT_SPHERES under stable fit.
        Keywords expected;
    } cases[] = {
        { "point, native maps", kLightPoint, 1, false, false, true, false, 0, { "SHADOWS_CUBE" } },
        { "point, no native maps", kLightPoint, 1, false, false, false, false, 0, { "SHADOWS_CUBE" } },
        { "hard spot, native maps", kLightSpot, 1, false, false, true, false, 0, { "SHADOWS_DEPTH", "SHADOWS_NATIVE" } },
        { "hard spot, spot exclusion", kLightSpot, 1, false, false, true, true, 0, { "SHADOWS_DEPTH" } },
        { "directional depth, spot exclusion", kLightDirectional, 1, false, false, true, true, 0, { "SHADOWS_DEPTH", "SHADOWS_NATIVE" } },
        { "screen-space directional, native", kLightDirectional, 1, true, false, true, false, 0, { "SHADOWS_SCREEN", "SHADOWS_NATIVE" } },
        { "screen-space, no native maps", kLightDirectional, 1, true, false, false, false, 0, { "SHADOWS_SCREEN" } },
        { "soft directional, stable fit", kLightDirectional, 2, true, true, false, false, 1,
          { "SHADOWS_SCREEN", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES" } },
        { "soft not allowed", kLightDirectional, 2, true, false, false, false, 0, { "SHADOWS_SCREEN" } },
        { "stable fit spot", kLightSpot, 1, false, false, false, false, 1, { "SHADOWS_DEPTH" } },
    };
    for (const auto& c : cases)
    {
        GetGraphicsCaps().hasNativeShadowMap = c.nativeMaps;
        GetGraphicsCaps().buggySpotNativeShadowMap = c.spotExclusion;
        quality->GetCurrent().shadowProjection = c.projection;
        // Every row starts from the same keyword state, so nothing left on by the row before can
        // satisfy or spoil the comparison. As no row expects SHADOWS_OFF, SetShadowKeywords must
        // also switch that one off.
        SetNoShadowsKeywords();
        SetShadowKeywords(c.lightType, c.shadowType, c.screen, c.soft);
        EXPECT_EQ(c.expected, ShadowKeywordsOn()) << c.name;
    }
    SetNoShadowsKeywords();
    EXPECT_EQ((Keywords{ "SHADOWS_OFF" }), ShadowKeywordsOn());
}

TEST_F(ShadowKeywordTest, DeviceSupportAndSoftShadows)
{
    GraphicsCapabilities& caps = GetGraphicsCaps();
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.supportsRenderTextureFormat[kRTFormatDepthTexture] = true;
    caps.npotRT = 1;
    EXPECT_TRUE(SupportsShadows());
    caps.npotRT = 0;
    EXPECT_FALSE(SupportsShadows());
    // The value that failed just above is raised again first, so that the next refusal comes from
    // the missing cube map support.
    caps.npotRT = 2;
    caps.hasRenderToCubemap = false;
    EXPECT_FALSE(SupportsShadows());

    // Render-to-cubemap is still off here, yet soft shadows are expected to be available: a true
    // answer does not imply that SupportsShadows is true as well. Below, each condition is broken
    // alone and put back before the next.
    quality->GetCurrent().shadows = 2;
    caps.disableSoftShadows = false;
    EXPECT_TRUE(SoftShadowsAvailable());
    caps.disableSoftShadows = true;
    EXPECT_FALSE(SoftShadowsAvailable()) << "as on both GL ES devices";
    caps.disableSoftShadows = false;
    quality->GetCurrent().shadows = 1;
    EXPECT_FALSE(SoftShadowsAvailable());
    quality->GetCurrent().shadows = 2;
    quality->GetCurrent().shadowDistance = 0.0f;
    EXPECT_FALSE(SoftShadowsAvailable());
}

TEST(ShadowBlur, ScaleGrowsWithTheScreenUpToTwice)
{
    // The scale is held between 1 and 2. 320 x 480 stays under 512 and gives 1, 800 / 512 gives
    // 1.5625, and 1024 / 512 gives exactly 2.
    EXPECT_FLOAT_EQ(1.0f, CalculateShadowBlurScale(320, 480));
    EXPECT_FLOAT_EQ(2.0f, CalculateShadowBlurScale(1024, 768));
    EXPECT_FLOAT_EQ(1.5625f, CalculateShadowBlurScale(800, 600));
}

TEST_F(ShadowKeywordTest, TheBlurDrawsIntoANewTextureAndGivesTheInputBack)
{
    GraphicsCapabilities& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.maxRenderTextureSize = caps.maxTextureSize = 2048;
    caps.npot = caps.npotRT = 2;
    device.makeSurfaces = true;
    GetCameraRegistry().SetCurrentCamera(camera);
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();

    // No blur shader: the collected texture comes back as it is.
    RenderTexture* collected = pool.GetTemporary(64, 32, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(nullptr, collected);
    // The same pointer comes back, so the caller still holds the texture and can pass it in again
    // below.
    EXPECT_EQ(collected, BlurScreenSpaceShadows(collected, 100.0f, 4.0f, 1.0f));

    scene.MakeShader("Shader \"Hidden/Shadow-ScreenBlur\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } SubShader { Pass { } } }",
                     "Hidden/Shadow-ScreenBlur");
    // Now that the shader exists, the call gives its input back to the pool and hands out another
    // texture. The caller owns only the result, which is why just that one is released at the end.
    RenderTexture* blurred = BlurScreenSpaceShadows(collected, 100.0f, 4.0f, 0.5f);
    ASSERT_NE(nullptr, blurred);
    EXPECT_NE(collected, blurred);
    EXPECT_EQ(1, pool.GetHandedOutCount()) << "the input went back to the pool";
    EXPECT_EQ(0, collected->GetSettings().m_FilterMode);
    const float* params = ShaderLab::GetGlobalPropertySheet()->FindVector(ShaderLab::FastPropertyName("duroz_ShadowBlurParams"));
    ASSERT_NE(nullptr, params);
    EXPECT_FLOAT_EQ(0.002f, params[0]);
    EXPECT_FLOAT_EQ(0.02f, params[1]);
    pool.ReleaseTemporary(blurred);
}
