/*
 * Exercises light culling from scene to result: a test places lights and boxes around one camera,
 * culls, and reads back the visible-light list and the slice of light indices each visible
 * renderer got. Cull fills a results object, and EntryOf and LightsOf then look things up in that
 * same object. The boxes are registered in a renderer scene shared by the whole process, and the
 * window rectangle is shared too, so TearDown has to undo both. The scissor test at the end needs
 * no cull and talks to the device directly.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightingTestFixture.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // A camera at the origin looking along +z (near 0.3, far 1000, 60 degrees), renderers in
    // the scene and lights around them.
    class LightCullingTest : public LightingTest
    {
    protected:
        void SetUp() override
        {
            LightingTest::SetUp();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 320.0f));
            GameObject* gameObject = MakeGameObject("camera");
            camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        }
        // The scene was handed raw pointers to renderers that this fixture owns, so each one must
        // be unregistered before m_Renderers destroys it. A handle of -1 marks a renderer that a
        // test has already taken out.
        void TearDown() override
        {
            RendererScene& scene = GetRendererScene();
            for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            {
                if ((*it)->handle != -1)
                    scene.RemoveRenderer((*it)->handle);
            }
            GetCameraRegistry().RemoveCamera(*camera);
            // One test installs its own lightmap settings in this slot; emptying it keeps later
            // tests from picking them up.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
            LightingTest::TearDown();
            scene.ProcessPendingRemovals();
            // The window rectangle outlives the fixture, so tests that run afterwards find 128 by
            // 128 and not the 320 set here.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        // half is the half-extent, so the default 0.5 makes a unit cube. The returned reference
        // stays valid while more boxes are added, because a growing vector moves the unique_ptrs
        // and not the renderers they own.
        TestBaseRenderer& AddBox(const Vector3f& center, float half = 0.5f, int layer = 0)
        {
            m_Renderers.push_back(std::make_unique<TestBaseRenderer>(AABB(center, Vector3f(half, half, half)), layer));
            TestBaseRenderer& renderer = *m_Renderers.back();
            renderer.handle = GetRendererScene().AddRenderer(&renderer);
            return renderer;
        }

        // The camera's visible lights, with the light of each entry.
        std::vector<Light*> Cull(CameraCullingResults& results)
        {
            // The returned vector keeps the list's order, so position i in it is also entry i of
            // results.activeLights.lights.
            camera->Cull(results);
            std::vector<Light*> lights;
            for (const ActiveLight& entry : results.activeLights.lights)
                lights.push_back(entry.light);
            return lights;
        }

        // Null means that the culling left the light out. The pointer leads into results, so it
        // must not be used after results is culled into again or destroyed.
        static const ActiveLight* EntryOf(const CameraCullingResults& results, const Light* light)
        {
            for (const ActiveLight& entry : results.activeLights.lights)
            {
                if (entry.light == light)
                    return &entry;
            }
            return nullptr;
        }

        // The light indices the culling gave visible renderer i.
        static std::vector<int> LightsOf(const CameraCullingResults& results, uint32_t i)
        {
            std::vector<int> indices;
            // Slice i ends where slice i + 1 begins, which is why there is one more offset than
            // there are renderers. Offsets 0, 2, 2 would give renderer 0 the indices at 0 and 1,
            // and renderer 1 none.
            for (int k = results.perObjectLightOffsets[i]; k < results.perObjectLightOffsets[i + 1]; k++)
                indices.push_back(results.perObjectLightIndices[(uint32_t)k]);
            return indices;
        }

        Camera* camera = nullptr;
        std::vector<std::unique_ptr<TestBaseRenderer>> m_Renderers;
    };
}

// The two lights have the same settings, so nothing but the manager's order, newest first, can
// decide between them.
TEST_F(LightCullingTest, OfTwoEqualDirectionalLightsTheOneAddedLastIsMain)
{
    Light* older = MakeLight(Light::kDirectional);
    Light* newer = MakeLight(Light::kDirectional);
    CameraCullingResults results;
    EXPECT_EQ((std::vector<Light*>{ newer, older }), Cull(results));
    EXPECT_TRUE(results.activeLights.hasMainLight);
    EXPECT_EQ(2, results.activeLights.numDirLights);
    // With hasMainLight set, the main light is entry 0. A directional light has no position to
    // measure from, so it gets the full viewport, no fade and infinite bounds.
    const ActiveLight& main = results.activeLights.lights[0];
    EXPECT_TRUE(main.onScreen && main.insideShadowRange);
    EXPECT_EQ(1.0f, main.screenRect.width);
    EXPECT_EQ(1.0f, main.visibilityFade);
    EXPECT_TRUE(std::isinf(main.bounds.m_Extent.x));
}

// Shadows weigh more than intensity in the choice of the main light: 0.2 with hard shadows comes
// before 3.0 without.
TEST_F(LightCullingTest, AShadowedDirectionalLightOutranksABrighterUnshadowedOne)
{
    Light* bright = MakeLight(Light::kDirectional);
    bright->SetIntensity(3.0f);
    Light* shadowed = MakeLight(Light::kDirectional);
    shadowed->SetIntensity(0.2f);
    shadowed->SetShadows(ShadowSettings::kHardShadows);
    // No pointer is kept to this one; the list size of two is what shows that it was dropped.
    MakeLight(Light::kDirectional)->SetIntensity(0.005f);
    CameraCullingResults results;
    const std::vector<Light*> lights = Cull(results);
    ASSERT_EQ(2u, lights.size()) << "intensities below 0.01 are left out";
    EXPECT_EQ(shadowed, lights[0]);
    EXPECT_EQ(bright, lights[1]);
}

// Entry 0 is an ordinary directional light here, so code must look at hasMainLight before it
// treats lights[0] as the main one. numDirLights counts 2 here and also 2 when one of the two is
// main, so it includes the main light.
TEST_F(LightCullingTest, NotImportantLightsAreListedButNeverMain)
{
    Light* a = MakeLight(Light::kDirectional);
    Light* b = MakeLight(Light::kDirectional);
    a->SetRenderMode(Light::kRenderNotImportant);
    b->SetRenderMode(Light::kRenderNotImportant);
    CameraCullingResults results;
    EXPECT_EQ((std::vector<Light*>{ b, a }), Cull(results));
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_EQ(2, results.activeLights.numDirLights);
}

TEST_F(LightCullingTest, LightsJustOutsideTheViewFadeAndFartherOnesAreDropped)
{
    // Outside the far plane only, by 1.5 and by 2 ranges.
    Light* faded = MakeLight(Light::kPoint, Vector3f(0, 0, 1015));
    faded->SetRange(10.0f);
    Light* dropped = MakeLight(Light::kPoint, Vector3f(0, 0, 1020));
    dropped->SetRange(10.0f);
    Light* inside = MakeLight(Light::kPoint, Vector3f(0, 0, 50));
    CameraCullingResults results;
    const std::vector<Light*> lights = Cull(results);
    EXPECT_EQ((std::vector<Light*>{ inside, faded }), lights);
    const ActiveLight* entry = EntryOf(results, faded);
    ASSERT_NE(nullptr, entry);
    // The centre is 15 past the far plane at 1000, which is 5 more than the range: 1 - 5 / 10 =
    // 0.5. For the dropped light, 20 past, the same sum gives 1 - 10 / 10 = 0.
    EXPECT_FLOAT_EQ(0.5f, entry->visibilityFade);
    EXPECT_TRUE(entry->isOffscreen);
    EXPECT_FALSE(entry->onScreen);
    EXPECT_EQ(0.0f, entry->screenRect.width);
    EXPECT_EQ(1, results.activeLights.numOffscreenPointLights);
    // The on-screen and off-screen counts do not overlap: the faded light is missing from this
    // one.
    EXPECT_EQ(1, results.activeLights.numPointLights);
    const ActiveLight* near = EntryOf(results, inside);
    ASSERT_NE(nullptr, near);
    EXPECT_EQ(1.0f, near->visibilityFade);
    // The bounds of a point light are a box whose half-size is the range, so this also relies on a
    // range of 10 for a light that MakeLight sets up without further calls.
    EXPECT_EQ(Vector3f(10, 10, 10), near->bounds.m_Extent);
    EXPECT_GT(near->screenRect.width, 0.0f);
    EXPECT_LE(near->screenRect.x + near->screenRect.width, 1.0f + 1e-6f);
}

TEST_F(LightCullingTest, AWideSpotLightReachesItsRangeOverTheCosineOfHalfItsAngle)
{
    // The rim of the cone's base is farther from the tip than the range is. Half of 179 degrees is
    // 89.5, whose cosine is about 0.00873, so a range of 1 reaches 114.59.
    const float radius = 1.0f / std::cos(89.5f * 3.14159265f / 180.0f);
    ASSERT_NEAR(114.59f, radius, 0.01f);
    struct Case
    {
        float outside;
        bool listed;
        float fade;
    };
    // 150 lies between one and two reaches, giving 1 - 35.41 / 114.59, about 0.69. 230 is just
    // over twice the reach, 229.18, so that light is gone.
    const Case cases[] = { { 150.0f, true, 1.0f - (150.0f - radius) / radius }, { 230.0f, false, 0.0f } };
    for (const Case& c : cases)
    {
        Light* spot = MakeLight(Light::kSpot, Vector3f(0, 0, 1000 + c.outside));
        spot->SetRange(1.0f);
        spot->SetSpotAngle(179.0f);
        CameraCullingResults results;
        Cull(results);
        const ActiveLight* entry = EntryOf(results, spot);
        EXPECT_EQ(c.listed, entry != nullptr) << c.outside;
        if (entry != nullptr)
        {
            EXPECT_NEAR(c.fade, entry->visibilityFade, 1e-3f) << c.outside;
            EXPECT_EQ(1, results.activeLights.numOffscreenSpotLights);
        }
        // The off-screen count above covers the whole list, so each case has to start without the
        // spot light of the one before.
        DestroyObjectImmediate(spot->GetGameObject());
    }
}

TEST_F(LightCullingTest, AreaAndBakedOnlyLightsAreNeverListed)
{
    MakeLight(Light::kArea);
    Light* baked = MakeLight(Light::kDirectional);
    baked->SetLightmappingMode(Light::kLightmappingBakedOnly);
    // Mode and flag are both needed to leave a light out; notYetBaked has the same mode without
    // the flag and stays.
    baked->SetActuallyLightmapped(true);
    Light* notYetBaked = MakeLight(Light::kDirectional);
    notYetBaked->SetLightmappingMode(Light::kLightmappingBakedOnly);
    Light* masked = MakeLight(Light::kDirectional);
    // This mask has only bit 5 and the camera's has every bit but 5, so they share none.
    masked->SetCullingMask(1u << 5);
    camera->SetCullingMask(~(1u << 5));
    CameraCullingResults results;
    EXPECT_EQ((std::vector<Light*>{ notYetBaked }), Cull(results)) << "baked only counts once the light is lightmapped";
}

// The manager holds these newest first: directional, spot, off-screen spot, point, off-screen
// point. Grouping therefore has to move the on-screen point light ahead of the off-screen spot
// light, and a plain copy of the list would fail.
TEST_F(LightCullingTest, GroupsComeInKindOrderWhateverTheListOrder)
{
    Light* offscreenPoint = MakeLight(Light::kPoint, Vector3f(0, 0, 1015));
    offscreenPoint->SetRange(10.0f);
    Light* point = MakeLight(Light::kPoint, Vector3f(0, 0, 40));
    Light* offscreenSpot = MakeLight(Light::kSpot, Vector3f(0, 0, 1010));
    // 10 past the far plane is more than the range of 8 but less than twice it, so the light fades
    // and is not dropped.
    offscreenSpot->SetRange(8.0f);
    Light* spot = MakeLight(Light::kSpot, Vector3f(0, 0, 5));
    Light* directional = MakeLight(Light::kDirectional);
    CameraCullingResults results;
    EXPECT_EQ((std::vector<Light*>{ directional, spot, point, offscreenSpot, offscreenPoint }), Cull(results));
    const ActiveLights& lights = results.activeLights;
    EXPECT_EQ(1, lights.numDirLights);
    EXPECT_EQ(1, lights.numSpotLights);
    EXPECT_EQ(1, lights.numPointLights);
    EXPECT_EQ(1, lights.numOffscreenSpotLights);
    EXPECT_EQ(1, lights.numOffscreenPointLights);
    for (const ActiveLight& entry : lights.lights)
    {
        EXPECT_EQ(entry.light->GetType(), entry.lightType);
        EXPECT_EQ(nullptr, entry.shadowedLight);
    }
    const ActiveLight* spotEntry = EntryOf(results, spot);
    ASSERT_NE(nullptr, spotEntry);
    EXPECT_TRUE(spotEntry->insideShadowRange) << "5 ahead, within the shadow distance";
    EXPECT_FALSE(EntryOf(results, point)->insideShadowRange) << "40 ahead is past it";
}

TEST_F(LightCullingTest, EachVisibleRendererGetsTheLightsThatReachIt)
{
    Light* directional = MakeLight(Light::kDirectional);
    // The box's nearest face is at z = 10.5, 1.5 away and inside the range of 3. For the light at
    // x = 6 the nearest point is (0.5, 0, 10.5), about 5.7 away.
    Light* reaching = MakeLight(Light::kPoint, Vector3f(0, 0, 12));
    reaching->SetRange(3.0f);
    Light* short_ = MakeLight(Light::kPoint, Vector3f(6, 0, 12));
    short_->SetRange(3.0f);
    Light* otherLayer = MakeLight(Light::kPoint, Vector3f(0, 0, 11));
    // The box is on layer 0 and this mask has only bit 4, so the light is refused although it is
    // the closest of all.
    otherLayer->SetCullingMask(1u << 4);
    AddBox(Vector3f(0, 0, 10));
    CameraCullingResults results;
    Cull(results);
    ASSERT_EQ(1u, results.visibleRenderers.size());
    ASSERT_EQ(2u, results.perObjectLightOffsets.size());
    std::vector<Light*> reached;
    for (int index : LightsOf(results, 0))
        reached.push_back(results.activeLights.lights[(uint32_t)index].light);
    EXPECT_EQ((std::vector<Light*>{ directional, reaching }), reached);
}

// The offsets are written even when there is nothing to point at, so readers can take slice i
// without first asking whether lights exist.
TEST_F(LightCullingTest, WithoutLightsEveryVisibleRendererHasAnEmptySlice)
{
    for (int i = 0; i < 3; i++)
        AddBox(Vector3f((float)i, 0, 10));
    CameraCullingResults results;
    EXPECT_TRUE(Cull(results).empty());
    ASSERT_EQ(3u, results.visibleRenderers.size());
    ASSERT_EQ(4u, results.perObjectLightOffsets.size());
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(0, results.perObjectLightOffsets[i]) << i;
    EXPECT_TRUE(results.perObjectLightIndices.empty());
    // A light added later reaches them again.
    MakeLight(Light::kDirectional);
    // Culls into the same results object; the offsets must still number 4 afterwards, so they are
    // rebuilt and not appended to.
    Cull(results);
    ASSERT_EQ(4u, results.perObjectLightOffsets.size());
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(1u, LightsOf(results, i).size()) << i;
}

TEST_F(LightCullingTest, ARecordDroppedDuringTheCullTakesItsLightsWithIt)
{
    Light* nearLast = MakeLight(Light::kPoint, Vector3f(0, 0, 30));
    nearLast->SetRange(2.0f);
    TestBaseRenderer& first = AddBox(Vector3f(0, 0, 10));
    TestBaseRenderer& dropped = AddBox(Vector3f(0, 0, 20));
    TestBaseRenderer& last = AddBox(Vector3f(0, 0, 30));
    // Seeing the first renderer removes the second while the scene is locked.
    first.onBecameVisible = [&] {
        GetRendererScene().RemoveRenderer(dropped.handle);
        // Tells TearDown that this renderer is already out of the scene.
        dropped.handle = -1;
    };
    CameraCullingResults results;
    Cull(results);
    ASSERT_EQ(2u, results.visibleRenderers.size());
    EXPECT_EQ(&first, results.visibleRenderers[0].renderer);
    EXPECT_EQ(&last, results.visibleRenderers[1].renderer);
    ASSERT_EQ(3u, results.perObjectLightOffsets.size());
    EXPECT_EQ((uint32_t)results.perObjectLightOffsets[2], results.perObjectLightIndices.size());
    EXPECT_TRUE(LightsOf(results, 0).empty());
    // The last box has moved from slot 1 + 1 to slot 1. Its light does not reach the dropped box
    // at z = 20, so a slice still belonging to that box would be empty here.
    ASSERT_EQ(1u, LightsOf(results, 1).size());
    EXPECT_EQ(nearLast, results.activeLights.lights[(uint32_t)LightsOf(results, 1)[0]].light);
    // The lambda captures locals of this test by reference, while the renderer lives on until
    // after TearDown.
    first.onBecameVisible = nullptr;
    // As the camera registry does after each camera.
    GetRendererScene().ProcessPendingRemovals();
}

TEST_F(LightCullingTest, SingleLightmapsKeepAutomaticBakedLightsOffLightmappedObjects)
{
    LightmapSettings* lightmaps = Create<LightmapSettings>();
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
    Light* baked = MakeLight(Light::kPoint, Vector3f(0, 0, 11));
    baked->SetActuallyLightmapped(true);
    Light* realtime = MakeLight(Light::kPoint, Vector3f(0, 1, 11));
    TestBaseRenderer& box = AddBox(Vector3f(0, 0, 10));
    // A lightmap index makes the box count as lightmapped; the baked light is withheld from such
    // objects alone.
    box.SetLightmapIndex(0);
    for (int mode : { (int)LightmapSettings::kSingleLightmaps, (int)LightmapSettings::kDualLightmaps })
    {
        lightmaps->SetLightmapsMode(mode);
        CameraCullingResults results;
        Cull(results);
        ASSERT_EQ(1u, results.visibleRenderers.size());
        std::vector<Light*> reached;
        for (int index : LightsOf(results, 0))
            reached.push_back(results.activeLights.lights[(uint32_t)index].light);
        if (mode == LightmapSettings::kDualLightmaps)
            EXPECT_EQ(2u, reached.size());
        else
            EXPECT_EQ(std::vector<Light*>{ realtime }, reached) << "single lightmaps bake the automatic light in";
    }
}

// The box at x = 5 is 5 to 6 units beyond the tip, where a cone with a 10 degree half angle is
// about 1 unit in radius, while the box begins at x = 4.5. The camera still sees it, since the
// square view is 10 * tan 30, about 5.8, wide to each side at that depth.
TEST_F(LightCullingTest, SpotLightsReachOnlyWhatTheirConeHolds)
{
    // Pointing along +z from 5 in front of the camera, 20 degrees wide.
    Light* spot = MakeLight(Light::kSpot, Vector3f(0, 0, 5));
    spot->SetSpotAngle(20.0f);
    spot->SetRange(30.0f);
    AddBox(Vector3f(0, 0, 20));
    AddBox(Vector3f(5, 0, 10));
    CameraCullingResults results;
    Cull(results);
    ASSERT_EQ(2u, results.visibleRenderers.size());
    for (uint32_t i = 0; i < 2; i++)
    {
        // Renderers are told apart by position, so the test does not depend on the order of the
        // visible list.
        const bool onAxis = results.visibleRenderers[i].transformInfo.worldAABB.m_Center.x == 0.0f;
        EXPECT_EQ(onAxis ? 1u : 0u, LightsOf(results, i).size()) << i;
    }
}

TEST_F(LightCullingTest, TheScissorRectangleIsTheLightsPartOfTheViewportInPixels)
{
    const int viewport[4] = { 10, 20, 200, 100 };
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), viewport, false, device);
    int scissor[4];
    device.GetScissorRect(scissor);
    // x is 10 + 0.25 * 200 = 60 and y is 20 + 0.5 * 100 = 70; the sizes scale without the origin,
    // to 100 and 25.
    EXPECT_EQ(60, scissor[0]);
    EXPECT_EQ(70, scissor[1]);
    EXPECT_EQ(100, scissor[2]);
    EXPECT_EQ(25, scissor[3]);
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), viewport, true, device);
    device.GetScissorRect(scissor);
    EXPECT_EQ(50, scissor[0]) << "render textures start at their own origin";
    SetScissorEnabled(false, scissor, device);
    EXPECT_FALSE(device.IsScissorEnabled());
}
