/*
 * Checks how shadow maps are sized, formatted, split into cascades and rendered, and which shader
 * values they leave behind. The plain tests call the calculating functions directly with chosen
 * capabilities. The ShadowMapTest cases go through Render, which culls with the camera, wraps the
 * light in an ActiveLight and calls RenderShadowMap; they then look at the texture, the recorded
 * draws, the world-to-map matrices and the device state. Maps that come back are collected and
 * returned to the pool in TearDown.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/ShadowTestFixture.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // The device limits are generous, so that a test can lower a single one, or the video memory,
    // and see its effect alone.
    GraphicsCapabilities ShadowCaps(float videoMemoryMB = 512.0f)
    {
        GraphicsCapabilities caps;
        caps.videoMemoryMB = videoMemoryMB;
        caps.maxRenderTextureSize = 8192;
        caps.maxCubeMapSize = 4096;
        caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepthTexture] = true;
        caps.npot = caps.npotRT = 2;
        caps.maxTextureSize = 8192;
        // Depth maps are 16-bit depth buffers sampled as textures.
        caps.hasNativeDepthTexture = true;
        return caps;
    }

    struct SizeCase
    {
        const char* name;
        int lightType;
        float width, height;
        Rectf rect;
        // Each step of shift halves the size: the quarter-screen spot gets 1024 at shift 0 and
        // 1024 >> 3 = 128 at shift 3.
        int shift, cascades;
        float memory;
        int maxRenderTexture;
        int expectedWidth, expectedHeight;
    };

    // A property that was never set yields -99 in each component, so the comparison in the test
    // fails instead of a null pointer being read.
    Vector4f GlobalVector(const char* name)
    {
        const float* values = ShaderLab::GetGlobalPropertySheet()->FindVector(ShaderLab::FastPropertyName(name));
        return values != nullptr ? Vector4f(values[0], values[1], values[2], values[3]) : Vector4f(-99, -99, -99, -99);
    }

    // Reads from the device's built-in parameters, where the light's bias and position range are
    // found, and not from the global property sheet that GlobalVector searches.
    Vector4f BuiltinVector(const char* name)
    {
        int index = -1;
        FindBuiltinVectorParam(name, &index);
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    }

    class ShadowMapTest : public ShadowTest
    {
    protected:
        void SetUp() override
        {
            ShadowTest::SetUp();
            // The base SetUp resets the capabilities to their defaults, so these have to be put in
            // place after it.
            GetGraphicsCaps() = ShadowCaps();
            device.makeSurfaces = true;
            // The far plane lies beyond the fixture's shadow distance of 60, so it is the shadow
            // distance that ends the last cascade.
            camera->SetFar(100.0f);
        }

        // Fields not named here stay zero. The two flags mark the light as visible and in shadow
        // range, so the entry describes a light worth a map without running the light culling.
        ActiveLight EntryOf(Light& light, const Rectf& rect = Rectf(0, 0, 1, 1))
        {
            ActiveLight entry = {};
            entry.light = &light;
            entry.lightType = light.GetType();
            entry.screenRect = rect;
            entry.onScreen = 1;
            entry.insideShadowRange = 1;
            return entry;
        }

        RenderTexture* Render(Light& light, const MinMaxBox& receivers, const Rectf& rect = Rectf(0, 0, 1, 1))
        {
            // The cull happens here and not in SetUp, because the tests add their casters and
            // lights after SetUp. Calling Render again replaces the earlier cull results.
            setup.cullData = Cull();
            const ActiveLight entry = EntryOf(light, rect);
            // The setup and matrices are members, so a test can read the cascade count, split
            // distances and map matrices after the call. Null is a valid result and is not stored
            // for release.
            RenderTexture* texture = RenderShadowMap(setup, entry, receivers, matrices);
            if (texture != nullptr)
                textures.push_back(texture);
            return texture;
        }

        void TearDown() override
        {
            // The maps go back while the fixture's device is still set; the base TearDown removes
            // it.
            for (RenderTexture* texture : textures)
                GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
            ShadowTest::TearDown();
        }

        ShadowMapSetup setup;
        Matrix4x4f matrices[kMaxShadowCascades];
        std::vector<RenderTexture*> textures;
        // A slab in front of the camera, 20 wide and 2 high, from z = 1 to z = 40. The casters of
        // the tests are centred inside it.
        const MinMaxBox receivers = MinMaxBox(Vector3f(-10, -1, 1), Vector3f(10, 1, 40));
    };
}

TEST(ShadowMapSize, FollowsTheLightsPixelsCappedByMemoryAndDevice)
{
    // The rows cover each limit in turn. Two cascades keep the width of 1024 but halve the height,
    // as the tiles lie side by side. The smallest maps stop at 32 for a directional light and at
    // 16 for a point light, however few pixels are covered. Less than 480 MB of video memory
    // lowers the cap: the same directional light drops from 4096 to 2048.
    const SizeCase cases[] = {
        { "directional, very high, 1334 wide", kLightDirectional, 1334, 750, Rectf(0, 0, 1, 1), 0, 1, 512, 8192, 4096, 4096 },
        { "directional, render buffers of 2048", kLightDirectional, 1334, 750, Rectf(0, 0, 1, 1), 0, 1, 512, 2048, 2048, 2048 },
        { "directional below 480 MB", kLightDirectional, 1334, 750, Rectf(0, 0, 1, 1), 0, 1, 256, 8192, 2048, 2048 },
        { "directional, two cascades of 1024", kLightDirectional, 200, 100, Rectf(0, 0, 1, 1), 0, 2, 512, 8192, 1024, 512 },
        { "directional, tiny", kLightDirectional, 4, 4, Rectf(0, 0, 1, 1), 3, 1, 512, 8192, 32, 32 },
        { "spot quarter of 960 x 640, very high", kLightSpot, 960, 640, Rectf(0, 0, 0.5f, 0.5f), 0, 1, 512, 8192, 1024, 1024 },
        { "spot quarter of 960 x 640, low", kLightSpot, 960, 640, Rectf(0, 0, 0.5f, 0.5f), 3, 1, 512, 8192, 128, 128 },
        { "spot whole screen below 480 MB", kLightSpot, 960, 640, Rectf(0, 0, 1, 1), 0, 1, 256, 8192, 1024, 1024 },
        { "point whole screen", kLightPoint, 960, 640, Rectf(0, 0, 1, 1), 0, 1, 512, 8192, 1024, 1024 },
        { "point, tiny", kLightPoint, 960, 640, Rectf(0, 0, 0.001f, 0.001f), 0, 1, 512, 8192, 16, 16 },
        { "area", 3, 960, 640, Rectf(0, 0, 1, 1), 0, 1, 512, 8192, 128, 128 },
    };
    for (const SizeCase& c : cases)
    {
        GraphicsCapabilities caps = ShadowCaps(c.memory);
        caps.maxRenderTextureSize = c.maxRenderTexture;
        // Only cube maps are bound by this limit: the directional rows still expect up to 4096.
        caps.maxCubeMapSize = 1024;
        const ShadowMapSizeInput input = { c.lightType, c.width, c.height, c.rect, c.shift, c.cascades };
        int width = 0, height = 0;
        CalculateShadowMapSize(input, caps, width, height);
        EXPECT_EQ(c.expectedWidth, width) << c.name;
        EXPECT_EQ(c.expectedHeight, height) << c.name;
    }
}

TEST(ShadowMapSize, HalvesUntilItFitsTheFreeVideoMemory)
{
    // This test has no fixture to restore the global capabilities, so it saves them and puts them
    // back itself.
    const GraphicsCapabilities saved = GetGraphicsCaps();
    const GraphicsCapabilities& caps = GetGraphicsCaps() = ShadowCaps(512.0f);
    int width = 4096, height = 4096;
    // 500 MiB of 512 leave 12 MiB; 30% of it takes a 16-bit 1024 map, not a 2048 one.
    EXPECT_TRUE(FitShadowMapToMemory(caps, 500ll * 1024 * 1024, kRTFormatDepthTexture, false, width, height));
    // At two bytes a pixel a 4096 map takes 32 MiB and a 2048 one 8 MiB, both above 30% of 12 MiB,
    // which is 3.6 MiB. The 1024 map takes 2 MiB and fits.
    EXPECT_EQ(1024, width);
    EXPECT_EQ(1024, height);
    width = height = 4096;
    EXPECT_TRUE(FitShadowMapToMemory(caps, 0, kRTFormatDepthTexture, false, width, height));
    EXPECT_EQ(4096, width) << "nothing in use";
    width = height = 64;
    EXPECT_FALSE(FitShadowMapToMemory(caps, 512ll * 1024 * 1024, kRTFormatDepthTexture, false, width, height)) << "no memory left";
    GetGraphicsCaps() = saved;
}

TEST(ShadowMapValues, SplitsCascadeCountsFormatsAndDepthKeys)
{
    float distances[5] = {}, fractions[5] = {};
    // Each cascade is twice as long as the one before. Two cascades divide the range 1:2, so the
    // first ends a third of the way along, at 0.3 + 19.9 = 20.2. Four divide it 1:2:4:8, which
    // sums to 15, hence the fractions 1/15, 3/15 and 7/15. A split needs one more distance than
    // there are cascades, so the arrays hold five.
    CalculateSplitDistances(0.3f, 60.0f, 2, distances, fractions);
    EXPECT_FLOAT_EQ(0.3f, distances[0]);
    EXPECT_FLOAT_EQ(0.3f + 59.7f / 3.0f, distances[1]);
    EXPECT_FLOAT_EQ(60.0f, distances[2]);
    CalculateSplitDistances(0.0f, 15.0f, 4, distances, fractions);
    const float expected[5] = { 0.0f, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1.0f };
    for (int i = 0; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(expected[i], fractions[i]) << i;
        EXPECT_FLOAT_EQ(15.0f * expected[i], distances[i]) << i;
    }

    EXPECT_EQ(1, GetShadowCascadeCountForDevice(kGfxRendererOpenGLES20Mobile, 4));
    EXPECT_EQ(1, GetShadowCascadeCountForDevice(kGfxRendererOpenGLES30, 2));
    EXPECT_EQ(4, GetShadowCascadeCountForDevice(kGfxRendererOpenGLES20Desktop, 4));

    GraphicsCapabilities caps;
    EXPECT_EQ(kRTFormatDepthTexture, GetShadowMapFormat(kLightSpot, caps));
    caps.hasNativeShadowMap = true;
    EXPECT_EQ(kRTFormatShadowMapTexture, GetShadowMapFormat(kLightSpot, caps));
    EXPECT_EQ(kRTFormatShadowMapTexture, GetShadowMapFormat(kLightDirectional, caps));
    // A point light keeps the colour format even when native shadow maps are available.
    EXPECT_EQ(kRTFormatARGB32, GetShadowMapFormat(kLightPoint, caps));
    caps.buggySpotNativeShadowMap = true;
    EXPECT_EQ(kRTFormatDepthTexture, GetShadowMapFormat(kLightSpot, caps));
    EXPECT_EQ(kRTFormatShadowMapTexture, GetShadowMapFormat(kLightDirectional, caps));

    // Out-of-range depths are clamped to 0 and 16383, the largest 14-bit value, and a NaN becomes
    // 0 so that it still gives a usable sort key. In between the result is cut, not rounded: 0.5 *
    // 16383 = 8191.5 gives 8191.
    EXPECT_EQ(0u, QuantizeShadowCasterDepth(-0.5f));
    EXPECT_EQ(0u, QuantizeShadowCasterDepth(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(16383u, QuantizeShadowCasterDepth(1.5f));
    EXPECT_EQ(8191u, QuantizeShadowCasterDepth(0.5f));
}

TEST_F(ShadowTest, FadeParamsAndTheStableFitSphere)
{
    camera->SetFar(100.0f);
    Vector4f fade, center;
    EXPECT_EQ(0, CalculateShadowFadeParams(*camera, 0.75f, fade, center)) << "close fit";
    // The first component is one minus the strength. The last two form a line over distance: d /
    // 12 - 4 is 0 at 48 and 1 at 60, so the fade takes up the last fifth of the shadow distance.
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_FLOAT_EQ(100.0f / 60.0f, fade.y);
    EXPECT_FLOAT_EQ(1.0f / 12.0f, fade.z);
    EXPECT_FLOAT_EQ(-4.0f, fade.w);
    EXPECT_FLOAT_EQ(0.0f, center.w);

    quality->GetCurrent().shadowProjection = 1;
    EXPECT_EQ(1, CalculateShadowFadeParams(*camera, 1.0f, fade, center));
    // With a 60 degree field of view k is 0.4 * 2/3, about 0.267. The sphere's centre then lies 16
    // units ahead of the camera and its radius is 44, so the fade runs from 32 to 44 units,
    // measured from that centre.
    const float k = GetShadowStableFitOffset(*camera);
    EXPECT_FLOAT_EQ(0.4f * (1.0f - 60.0f / 180.0f), k);
    EXPECT_NEAR(60.0f * k, center.z, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, center.w);
    const float radius = 60.0f * (1.0f - k);
    EXPECT_NEAR(1.0f / (0.2f * 60.0f), fade.z, 1e-5f);
    EXPECT_NEAR(-(radius - 12.0f) / 12.0f, fade.w, 1e-4f);

    camera->SetFov(200.0f);
    // Beyond 180 degrees the formula would turn negative and put the centre behind the camera; the
    // offset is held at 0.
    EXPECT_FLOAT_EQ(0.0f, GetShadowStableFitOffset(*camera));
}

TEST_F(ShadowMapTest, EmptyReceiversOrNoCastersGiveNoMap)
{
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    EXPECT_EQ(nullptr, Render(*sun, MinMaxBox()));
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount());
    // This can only be checked before the next Render, which takes a map and leaves it in the
    // pool's free list.
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetFreeCount()) << "nothing was taken from the pool";
    EXPECT_EQ(nullptr, Render(*sun, receivers));
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount()) << "the unused map went back";

    // A caster is added first, so that the missing cube support, not an empty caster list, is what
    // yields null.
    AddCaster("caster", Vector3f(0, 0, 10));
    Light* point = MakeLight(kLightPoint, Vector3f(0, 2, 10));
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_EQ(nullptr, Render(*point, receivers)) << "no cube render textures";
}

TEST_F(ShadowMapTest, ASpotMapLooksDownItsAxis)
{
    AddCaster("caster", Vector3f(0, 0, 10));
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 5, 10));
    // The light stands at y = 5 and looks straight down at the caster, 5 units below it.
    TransformOf(spot->GetGameObject())->SetRotation(LookRotation(Vector3f(0, -1, 0)));
    spot->SetRange(10.0f);
    spot->SetSpotAngle(60.0f);
    spot->SetShadowBias(0.1f);
    RenderTexture* map = Render(*spot, receivers, Rectf(0, 0, 0.5f, 0.5f));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(1024, map->GetWidth()) << "very high resolution, a quarter of 960 x 640";
    EXPECT_EQ(kRTFormatDepthTexture, map->GetColorFormat());
    EXPECT_EQ((std::vector<std::string>{ "caster" }), draws);
    EXPECT_EQ(1, device.GetFrameStats().frame.shadowCasters);
    // A point on the axis at half the range maps to the middle of the map.
    const Vector4f h = matrices[0].MultiplyVector4(Vector4f(0, 0, 10, 1));
    EXPECT_NEAR(0.5f, h.x / h.w, 1e-5f);
    EXPECT_NEAR(0.5f, h.y / h.w, 1e-5f);
    const Vector4f bias = BuiltinVector("duroz_LightShadowBias");
    EXPECT_FLOAT_EQ(0.1f, bias.x);
    // A spot passes its bias on unscaled, with 0 in the second component; a directional light has
    // 1 there.
    EXPECT_FLOAT_EQ(0.0f, bias.y);
    const Vector4f projection = GlobalVector("_ShadowProjectionParams");
    EXPECT_FLOAT_EQ(0.4f, projection.y);
    EXPECT_FLOAT_EQ(10.0f, projection.z);
}

TEST_F(ShadowMapTest, APointMapRendersSixFacesAroundTheLight)
{
    AddCaster("caster", Vector3f(0, 0, 10));
    // The caster's box reaches up to y = 0.5, so the light hangs 0.2 above it and the short range
    // of 0.5 still touches the box.
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0.7f, 10));
    point->SetRange(0.5f);
    RenderTexture* map = Render(*point, receivers, Rectf(0, 0, 0.25f, 0.25f));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(kTexDimCUBE, map->GetDimension());
    EXPECT_EQ(kRTFormatARGB32, map->GetColorFormat());
    const Vector4f projection = GlobalVector("_ShadowProjectionParams");
    EXPECT_FLOAT_EQ(0.005f, projection.y);
    EXPECT_FLOAT_EQ(0.505f, projection.z);
    const Vector4f positionRange = BuiltinVector("_LightPositionRange");
    // The fourth component is the reciprocal of the range: 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(2.0f, positionRange.w);
    EXPECT_GE(draws.size(), 1u);
    EXPECT_LE(draws.size(), 6u) << "only the faces whose side planes hold the caster";
}

TEST_F(ShadowMapTest, OneDirectionalCascadeKeepsABorderAndSetsItsBias)
{
    camera->SetFar(100.0f);
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 300));
    AddCaster("caster", Vector3f(0, 0, 10));
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    sun->SetShadowBias(0.05f);
    RenderTexture* map = Render(*sun, receivers);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(2048, map->GetWidth());
    int viewport[4];
    device.GetViewport(viewport);
    // The viewport left on the device starts one texel in and is 2048 - 2 = 2046 wide, so the
    // outermost texels are never drawn to.
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(1, viewport[1]);
    EXPECT_EQ(2046, viewport[2]);
    EXPECT_EQ(2046, viewport[3]);
    EXPECT_EQ(1, setup.cascadeCount) << "GL ES devices draw one cascade";
    // The projection is read back after rendering, so it is the light's own. Its depth scale is
    // negative in GL, and negating it turns the bias from world units into clip-space depth.
    const float p22 = device.GetProjectionMatrix().Get(2, 2);
    const Vector4f bias = BuiltinVector("duroz_LightShadowBias");
    EXPECT_FLOAT_EQ(-p22 * 0.05f, bias.x);
    EXPECT_FLOAT_EQ(1.0f, bias.y);
    // The caster's centre falls inside the map.
    const Vector4f h = matrices[0].MultiplyVector4(Vector4f(0, 0, 10, 1));
    EXPECT_GT(h.x, 0.0f);
    EXPECT_LT(h.x, 1.0f);
    EXPECT_GT(h.y, 0.0f);
    EXPECT_LT(h.y, 1.0f);
    EXPECT_EQ((std::vector<std::string>{ "caster" }), draws);
}

TEST_F(ShadowMapTest, TwoCascadesShareOneMapSideBySide)
{
    // The fixture's mobile device would cut the count to one cascade, so this test brings a
    // desktop one, which needs makeSurfaces set again.
    ShaderStateDevice desktop(kGfxRendererOpenGLES20Desktop);
    desktop.makeSurfaces = true;
    SetGfxDevice(&desktop);
    quality->GetCurrent().shadowCascades = 2;
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 200, 100));
    AddCaster("near", Vector3f(0, 0, 3));
    AddCaster("far", Vector3f(0, 0, 40));
    Light* sun = MakeDirectionalLight(Vector3f(0, -1, 0));
    RenderTexture* map = Render(*sun, receivers);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(2, setup.cascadeCount);
    EXPECT_EQ(1024, map->GetWidth());
    EXPECT_EQ(512, map->GetHeight());
    EXPECT_FLOAT_EQ(0.3f, setup.splitDistances[0]);
    EXPECT_FLOAT_EQ(0.3f + 59.7f / 3.0f, setup.splitDistances[1]);
    EXPECT_FLOAT_EQ(60.0f, setup.splitDistances[2]);
    // Only two cascades are in use. The remaining distances each lie 1.1 times beyond the one
    // before, 60 * 1.1 = 66 and 66 * 1.1 = 72.6, so no depth within the shadow distance falls into
    // an unused split.
    EXPECT_FLOAT_EQ(66.0f, setup.splitDistances[3]);
    EXPECT_FLOAT_EQ(72.6f, setup.splitDistances[4]);
    int viewport[4];
    // The device still holds the viewport of the cascade drawn last. It spans the full 512 texels
    // of its tile, without the border that a single cascade gets.
    desktop.GetViewport(viewport);
    EXPECT_EQ(512, viewport[0]) << "the second tile";
    EXPECT_EQ(512, viewport[2]);
    // Each caster is drawn into its own slice only.
    EXPECT_EQ((std::vector<std::string>{ "near", "far" }), draws);
    // The split lies at 20.2, so z = 3 belongs to the first cascade and z = 40 to the second. The
    // matrices already include the tile's offset, which puts the first in the left half of the map
    // and the second in the right.
    const Vector4f nearInMap = matrices[0].MultiplyVector4(Vector4f(0, 0, 3, 1));
    EXPECT_LT(nearInMap.x, 0.5f);
    const Vector4f farInMap = matrices[1].MultiplyVector4(Vector4f(0, 0, 40, 1));
    EXPECT_GT(farInMap.x, 0.5f);
    // The local device goes out of scope here, before TearDown runs, so the fixture's own device
    // has to be set again first.
    SetGfxDevice(&device);
}

TEST_F(ShadowTest, CascadeValuesGoToTheDevice)
{
    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; i++)
        matrices[i].SetTranslate(Vector3f((float)i, 0, 0));
    // Neighbouring cascades share a boundary: the first four values become the near distances and
    // the last four the far ones.
    const float distances[5] = { 1, 2, 3, 4, 5 };
    // The w components must already be squared radii, as they reach the shader value unchanged.
    const Vector4f spheres[4] = { Vector4f(0, 0, 0, 1), Vector4f(0, 0, 0, 4), Vector4f(0, 0, 0, 9), Vector4f(0, 0, 0, 16) };
    SetCascadeShaderParams(matrices, distances, spheres);
    EXPECT_EQ(Vector4f(1, 2, 3, 4), BuiltinVector("_LightSplitsNear"));
    EXPECT_EQ(Vector4f(2, 3, 4, 5), BuiltinVector("_LightSplitsFar"));
    EXPECT_EQ(Vector4f(1, 4, 9, 16), BuiltinVector("duroz_ShadowSplitSqRadii"));
    int index = -1;
    FindBuiltinMatrixParam("_World2Shadow2", &index);
    // Each matrix was given its own index as its x translation, so a 2 here shows that the third
    // one landed in the matching slot.
    EXPECT_FLOAT_EQ(2.0f, device.GetBuiltinParamValues().GetMatrixParam(index).GetPosition().x);
}
