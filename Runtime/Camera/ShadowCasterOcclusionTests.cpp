/*
 * Checks which shadow casters a light keeps when the level has occlusion data, with the kit's box
 * tests switched on or off. SetUp places four mesh renderers and a directional light, names two of
 * the renderers in the occlusion data and rebuilds the renderer scene from it. Each test then
 * calls Casters, which culls with the camera, runs CullShadowCasters and turns the surviving
 * indices into "source: name" strings for an exact comparison. The box test switch is global, so
 * TearDown turns it off again before the next test.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Components/SceneSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowTestFixture.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    // A sun shining straight down on the view of the camera at the origin (looking along +z):
    // casters above the view shade it, those behind the camera cannot. The level's occlusion
    // data holds two static renderers, one of each.
    class ShadowCasterOcclusionTest : public ShadowTest
    {
    protected:
        void SetUp() override
        {
            ShadowTest::SetUp();
            settings = Create<SceneSettings>();
            SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);
            Mesh* quad = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
            staticAbove = Named(MakeMeshObject("static above", quad, Vector3f(0, 5, 20)), "static above");
            staticBehind = Named(MakeMeshObject("static behind", quad, Vector3f(0, 5, -50)), "static behind");
            Named(MakeMeshObject("dynamic above", quad, Vector3f(2, 5, 25)), "dynamic above");
            Named(MakeMeshObject("dynamic behind", quad, Vector3f(2, 5, -40)), "dynamic behind");
            ProcessPendingRendererUpdates();
            SceneSettings::Renderers statics(kMemTempAlloc);
            statics.push_back(PPtr<Renderer>::FromInstanceID(staticAbove->GetInstanceID()));
            statics.push_back(PPtr<Renderer>::FromInstanceID(staticBehind->GetInstanceID()));
            StoredBytes tome;
            tome.Raw("OTOM", 4).Int(1).Int(0).Int(2).Int(0).Int(0).Int(1);
            const dynamic_array<uint8_t> bytes = tome.Array();
            EXPECT_TRUE(settings->SetOcclusionData(bytes.data(), bytes.size(), statics, SceneSettings::Portals(kMemTempAlloc)));
            GetRendererScene().RebuildIfNeeded();
            // The tests rely on this split: a static renderer is reported with the prefix "0: ",
            // while the dynamic ones come out under "1: ".
            EXPECT_EQ(2, GetRendererScene().GetStaticObjectCount());
            sun = MakeDirectionalLight(Vector3f(0, -1, 0));
        }
        void TearDown() override
        {
            OcclusionKit::SetBoxTestsForTests(false);
            // The manager slot is cleared before the rebuild, so that the rebuild cannot pick up
            // this test's occlusion data again.
            SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
            GetRendererScene().InvalidateStatic();
            GetRendererScene().RebuildIfNeeded();
            ShadowTest::TearDown();
        }

        // Returns its argument so that a creation call can be wrapped in place. The names are kept
        // here because these are mesh renderers: the base fixture's CastersOf casts each node to
        // DrawRecordingRenderer and cannot be used on them.
        Renderer* Named(Renderer* renderer, const char* name)
        {
            m_Names[renderer] = name;
            return renderer;
        }
        // "source: name" of each caster the light keeps, in list order.
        std::vector<std::string> Casters(const Light& light)
        {
            // This refers into the fixture's results, which the next Cull destroys, so the names
            // are copied out before returning.
            const ShadowCullData& data = Cull();
            ShadowCasterIndexLists lists(*data.sceneCullParameters);
            CullShadowCasters(light, data, false, lists.lists);
            std::vector<std::string> names;
            for (int s = 0; s < kCullingSourceCount; s++)
            {
                const CullingSourceNodes& source = data.sceneCullParameters->renderers[s];
                for (int v = 0; v < lists.lists[s].size; v++)
                {
                    // The kept indices count within their own source, so they are looked up in
                    // that source's nodes. A renderer missing from the map is one made by
                    // DrawMeshIntermediate, which never passes through Named.
                    auto found = m_Names.find(source.nodes[lists.lists[s].indices[v]].renderer);
                    names.push_back(std::to_string(s) + ": " + (found != m_Names.end() ? found->second : std::string("drawn")));
                }
            }
            return names;
        }

        SceneSettings* settings = nullptr;
        Renderer* staticAbove = nullptr;
        Renderer* staticBehind = nullptr;
        Light* sun = nullptr;

    private:
        std::map<const BaseRenderer*, std::string> m_Names;
    };
}

TEST_F(ShadowCasterOcclusionTest, WhenTheKitCannotTellThePlanesAloneCull)
{
    EXPECT_EQ((std::vector<std::string>{ "0: static above", "1: dynamic above" }), Casters(*sun));
}

TEST_F(ShadowCasterOcclusionTest, ADirectionalLightsCastersComeFromTheKitWhenItAnswers)
{
    OcclusionKit::SetBoxTestsForTests(true);
    // The kit holds no bounds of its objects: it answers both; the boxes it tests itself.
    EXPECT_EQ((std::vector<std::string>{ "0: static above", "0: static behind", "1: dynamic above" }), Casters(*sun));
}

// Both drawn meshes would be reported as "drawn", so the test shows that exactly one of the two
// survives in source 2. The one behind is submitted first, which keeps the expected survivor from
// being the first one drawn.
TEST_F(ShadowCasterOcclusionTest, BoxesOfLaterSourcesGoBackToTheirOwnLists)
{
    OcclusionKit::SetBoxTestsForTests(true);
    Mesh* quad = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    Matrix4x4f above, behind;
    above.SetTranslate(Vector3f(-2, 5, 30));
    behind.SetTranslate(Vector3f(-2, 5, -30));
    DrawMeshIntermediate(behind, quad, PPtr<Duroz::Material>::FromInstanceID(casterMaterial->GetInstanceID()), 0, true, true, 0, nullptr);
    DrawMeshIntermediate(above, quad, PPtr<Duroz::Material>::FromInstanceID(casterMaterial->GetInstanceID()), 0, true, true, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{ "0: static above", "0: static behind", "1: dynamic above", "2: drawn" }), Casters(*sun));
    GetRendererScene().ClearIntermediateRenderers();
}

TEST_F(ShadowCasterOcclusionTest, OtherLightsAndCamerasWithoutOcclusionCullingUseThePlanes)
{
    OcclusionKit::SetBoxTestsForTests(true);
    // From (0, 10, 20) to "static behind" at (0, 5, -50) is about 70 units, well within the range
    // of 200, so the light's range cannot be what drops that caster.
    Light* point = MakeLight(kLightPoint, Vector3f(0, 10, 20));
    point->SetRange(200.0f);
    const std::vector<std::string> byPlanes = Casters(*point);
    EXPECT_EQ(0, std::count(byPlanes.begin(), byPlanes.end(), "0: static behind")) << "a point light's casters are not the kit's";

    // The box tests stay on here; switching off occlusion culling on the camera alone must bring
    // back the result of the planes.
    camera->SetUseOcclusionCulling(false);
    EXPECT_EQ((std::vector<std::string>{ "0: static above", "1: dynamic above" }), Casters(*sun));
}

TEST_F(ShadowCasterOcclusionTest, TheKitsAnswerStillPassesTheNodeFilter)
{
    OcclusionKit::SetBoxTestsForTests(true);
    // With the box tests on, "static behind" is normally kept. Moving it to layer 9 and clearing
    // bit 9 of the camera's mask must remove it after the kit has answered.
    staticBehind->GetGameObject()->SetLayer(9);
    camera->SetCullingMask(~(1u << 9));
    EXPECT_EQ((std::vector<std::string>{ "0: static above", "1: dynamic above" }), Casters(*sun));
}
