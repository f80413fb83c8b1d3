// Shared by the GL device tests: a terrain drawn by a camera's own culling and render with the
// data builder's terrain shaders. Every drawn patch is one strip draw, with the splat pass near
// the camera and the base map far from it; every detail patch in range is one draw with the
// detail shaders; tree imposters are drawn again only after the viewer turned 0.1 degree.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/TreeImposterRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/TreePrefabTestSupport.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tools/DataBuilder/BuiltinResources.h"

// Checks terrain drawing by counting GL draw calls and comparing the count with what the renderers
// say they drew. Three of the checks follow the same path: make the shaders under their names,
// fill terrain data in code, enable a runtime on a holder object, render through a camera, and
// only then read the first camera record, because the patch, detail and tree states are chosen
// during the render. The imposter check needs no runtime and calls the imposter renderer directly
// with a viewer that turns. The device comes from the template parameter, so the same checks serve
// each device fixture that the scene test accepts.
template<class DeviceFixture>
class TerrainFrameTest : public CameraSceneTest<DeviceFixture>
{
protected:
    // Gives a 4 x 4 texture of one colour, enough for a layer or a detail prototype where only the
    // number of draws matters.
    static Texture2D* Uniform(ColorRGBA32 color)
    {
        Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0);
        // The temporary vector lives until the end of the statement, so its 16 pixels, one for
        // each texel, stay valid during the call.
        texture->SetPixels32(0, std::vector<ColorRGBA32>(16, color).data(), 16);
        texture->Apply(false, false);
        return texture;
    }

    // Compares the nodes left in the drawn state with the draws recorded. The set-up must give
    // both near and far patches and more than one level of splitting, otherwise the equality at
    // the end would prove little.
    void ExpectOneStripDrawPerDrawnPatch()
    {
        for (const char* name : { "Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" })
        {
            // The base class depends on the template parameter, so its scene member is only found
            // through this.
            Shader* shader = this->scene.MakeShader(BuiltinResources::TerrainShader(name), name);
            EXPECT_TRUE(shader->IsSupported()) << name;
        }
        TerrainData* terrain = CreateTerrainDataFromCode();
        Heightmap& map = terrain->GetHeightmap();
        // 129 samples a side give 128 cells, which is 8 patches of 16 cells at the finest level.
        // Over 128 units the samples are one unit apart.
        map.SetResolution(129);
        map.SetSize(Vector3f(128, 20, 128));
        std::vector<float> heights(129 * 129);
        // Rows run along z, so sample (x, z) is at z * 129 + x. The waves keep the heights between
        // 0.1 and 0.9, and their curvature gives the coarse patches an error worth splitting for.
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                heights[(size_t)z * 129 + x] = 0.5f + 0.4f * std::sin(0.3f * (float)x) * std::cos(0.2f * (float)z);
        map.SetHeights(0, 0, 129, 129, heights.data(), false);
        std::vector<SplatPrototype> layers(2);
        // Two layers are few enough for one splat pass. A near patch is drawn once for each splat
        // material, so a second pass would break the one draw per patch counted below.
        layers[0].texture = PPtr<Texture2D>(Uniform(ColorRGBA32(200, 60, 60, 255)));
        layers[1].texture = PPtr<Texture2D>(Uniform(ColorRGBA32(60, 200, 60, 255)));
        terrain->GetSplatDatabase().SetAlphamapResolution(16);
        terrain->GetSplatDatabase().SetBaseMapResolution(16);
        terrain->GetSplatDatabase().SetSplatPrototypes(layers.data(), 2);

        Duroz::GameObject* holder = CameraScene::MakeGameObject("Terrain", Vector3f(0, 0, 0));
        TerrainRuntime runtime(holder);
        runtime.SetTerrainData(PPtr<TerrainData>(terrain));
        // The camera is 140 up and the ground rises to about 18 at most. Patches below it are
        // therefore nearer than 150, while the far corner, 118 units away in both x and z, is more
        // than 200 away and takes the base map.
        runtime.SetBasemapDistance(150.0f);
        // The target is 32 pixels high: a small error in pixels asks for several levels.
        runtime.SetHeightmapPixelError(0.02f);
        runtime.OnEnable();

        // Straight down over one corner, seeing the whole terrain.
        Camera* camera = CameraScene::MakeCamera("Camera", Vector3f(10, 140, 10), 1.0f, 2, ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(false);
        // A half angle of 60 degrees sees about 1.73 times the height to each side, roughly 240
        // units from 140 up, so the whole terrain is in view even from over its corner.
        camera->SetFov(120.0f);
        camera->SetFar(1000.0f);
        camera->GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(90, 0, 0));
        {
            // The recorder lives only in this block, after all textures and shaders are made, so
            // the count covers one render and not the set-up.
            GLCallRecorder recorder;
            CameraScene::CullAndRender(*camera);
            // Read after the render, since culling is what chooses the node states.
            const TerrainPatchRenderer& patches = *runtime.GetCameraRecords()[0].patchRenderer;
            int drawn = 0, near = 0;
            for (const QuadTreeNode& node : const_cast<TerrainPatchRenderer&>(patches).GetNodes())
            {
                // Split and hidden nodes draw nothing themselves; only the leaves of the chosen
                // tree count.
                if (node.state != QuadTreeNode::kDrawn)
                    continue;
                drawn++;
                near += (node.flags & QuadTreeNode::kNear) != 0 ? 1 : 0;
            }
            EXPECT_GT(near, 0);
            EXPECT_LT(near, drawn) << "some patches draw the base map";
            // Splitting the root alone would give exactly four patches, so more than four shows
            // that at least one child was split as well.
            EXPECT_GT(drawn, 4) << "the bumps split the root";
            EXPECT_EQ(drawn, recorder.Count("glDrawElements")) << recorder.Describe();
        }
        runtime.OnDisable();
    }

    // Sums the visible patches over the two detail caches and expects one draw for each. Some
    // patches must be built but not visible, which shows that the count follows visibility and not
    // mere presence in the cache.
    void ExpectOneDrawPerVisibleDetailPatch()
    {
        for (const char* name : { "Diffuse", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                  "Hidden/TerrainEngine/Details/WavingDoublePass" })
        {
            Shader* shader = this->scene.MakeShader(BuiltinResources::TerrainShader(name), name);
            EXPECT_TRUE(shader->IsSupported()) << name;
        }
        TerrainData* terrain = CreateTerrainDataFromCode();
        Heightmap& map = terrain->GetHeightmap();
        map.SetResolution(33);
        map.SetSize(Vector3f(128, 20, 128));
        DetailDatabase& details = terrain->GetDetailDatabase();
        // 64 cells a side in patches of 8 give 8 x 8 patches, each 16 units wide on this 128 unit
        // terrain.
        details.SetDetailResolution(64, 8);
        std::vector<DetailPrototype> prototypes(2);
        prototypes[0].prototypeTexture = PPtr<Texture2D>(Uniform(ColorRGBA32(60, 200, 60, 255)));
        prototypes[1].prototypeTexture = PPtr<Texture2D>(Uniform(ColorRGBA32(200, 200, 60, 255)));
        prototypes[1].renderMode = kDetailBillboard;
        details.SetDetailPrototypes(prototypes.data(), 2);
        // One detail in every cell of both layers, so that no patch is left without a mesh for
        // want of details.
        std::vector<int> counts(64 * 64, 1);
        details.SetLayer(0, 0, 64, 64, 0, counts.data());
        details.SetLayer(0, 0, 64, 64, 1, counts.data());

        Duroz::GameObject* holder = CameraScene::MakeGameObject("Terrain", Vector3f(0, 0, 0));
        TerrainRuntime runtime(holder);
        runtime.SetTerrainData(PPtr<TerrainData>(terrain));
        // With only the details flag set, neither the heightmap nor the trees add draws, so the
        // total can be compared with the detail patches alone.
        runtime.SetEditorRenderFlags(TerrainRuntime::kRenderDetails);
        // Seen from 30 units up, a distance of 40 reaches about 26 units sideways at height zero,
        // the square root of 1600 - 900. That is less than the 64 units to the border, so the
        // outer patches stay out.
        runtime.SetDetailObjectDistance(40.0f);
        runtime.OnEnable();
        Camera* camera = CameraScene::MakeCamera("Camera", Vector3f(64, 30, 64), 1.0f, 2, ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(false);
        camera->SetFov(90.0f);
        camera->SetFar(1000.0f);
        camera->GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(90, 0, 0));
        {
            GLCallRecorder recorder;
            CameraScene::CullAndRender(*camera);
            const DetailRenderer& renderer = *runtime.GetCameraRecords()[0].detailRenderer;
            int visible = 0, built = 0;
            // Each render mode has its own cache, so one patch position can count twice, once for
            // each mode.
            for (DetailRenderMode mode : { kDetailBillboard, kDetailGrass })
            {
                for (const auto& entry : renderer.GetPatchCache(mode))
                {
                    visible += entry.second.visible ? 1 : 0;
                    // A cached patch may keep its mesh while it is not visible, which is why the
                    // two numbers can differ.
                    built += entry.second.mesh != nullptr ? 1 : 0;
                }
            }
            EXPECT_GT(visible, 1);
            EXPECT_LT(visible, built) << "some patches in range are out of the distance or the view";
            EXPECT_EQ(visible, recorder.Count("glDrawElements")) << recorder.Describe();
        }
        runtime.OnDisable();
    }

    // Turns one viewer through four yaw angles and checks by the recorded draws whether the
    // imposters were drawn again at each.
    void ExpectImpostersDrawnAgainOnlyAfterATurn()
    {
        Shader* image = this->scene.MakeShader(BuiltinResources::TerrainShader("Hidden/TerrainEngine/TreeBillboardImage"), "Hidden/TerrainEngine/TreeBillboardImage");
        Shader* tree = this->scene.MakeShader(BuiltinResources::TerrainShader("Nature/Terrain Tree"), "Nature/Terrain Tree");
        EXPECT_TRUE(image->IsSupported());
        EXPECT_TRUE(tree->IsSupported());
        TerrainData* terrain = CreateTerrainDataFromCode();
        Duroz::Material* material = Duroz::Material::CreateMaterial(tree, 0);
        TreePrototype prototype;
        prototype.prefab = PPtr<Duroz::GameObject>(MakeTreePrefab("Oak", MakeTreeBoxMesh(), { material }));
        terrain->GetTreeDatabase().SetTreePrototypes(&prototype, 1);
        // Checks that the prototype's imposter material uses the very shader object made above. An
        // ASSERT leaves only this method, not the test that called it.
        ASSERT_EQ(image, terrain->GetTreeDatabase().GetRuntimePrototypes()[0]->imposterMaterials[0]->GetShader());
        TreeImposterRenderer imposter(terrain->GetTreeDatabase());
        ASSERT_TRUE(imposter.IsSupported());
        Camera* viewer = CameraScene::MakeCamera("Viewer", Vector3f(0, 10, 0), 1.0f, 2, ColorRGBAf(0, 0, 0, 1));
        // The first update has nothing drawn yet, so it draws. From 359.95 to 0.02 is a turn of
        // 0.07 degrees across the wrap at 360, which is below the limit; a plain subtraction would
        // see almost 360. The yaw of 0.2 is 0.25 degrees from the last drawing and draws again,
        // and 0.25 is only 0.05 further and does not.
        const struct
        {
            float yaw;
            bool draws;
        } turns[] = { { 359.95f, true }, { 0.02f, false }, { 0.2f, true }, { 0.25f, false } };
        for (const auto& turn : turns)
        {
            // Only the yaw changes; the pitch stays at 10 degrees, so the turn between two steps
            // is due to the yaw alone.
            viewer->GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(10.0f, turn.yaw, 0.0f));
            // A new recorder for each turn starts the count again, so draws of an earlier turn are
            // not counted here.
            GLCallRecorder recorder;
            // The result is expected to be false whether or not the imposters were drawn, so the
            // drawing itself has to be read from the recorder.
            EXPECT_FALSE(imposter.UpdateImposters(*viewer));
            EXPECT_EQ(turn.draws, recorder.Count("glDrawElements") > 0) << turn.yaw << ": " << recorder.Describe();
            // The texture must also exist after an update that skipped drawing, since the earlier
            // image is still in use.
            EXPECT_TRUE(imposter.GetTexture()->IsCreated());
        }
    }

    // Trees near the camera are mesh trees: the runtime's pass prepares them and the camera's
    // own culling draws them, one draw each once the imposters are up to date.
    void ExpectMeshTreesDrawnThroughTheCamerasCulling()
    {
        for (const char* name : { "Diffuse", "Hidden/TerrainEngine/BillboardTree", "Hidden/TerrainEngine/TreeBillboardImage", "Nature/Terrain Tree" })
        {
            Shader* shader = this->scene.MakeShader(BuiltinResources::TerrainShader(name), name);
            EXPECT_TRUE(shader->IsSupported()) << name;
        }
        TerrainData* terrain = CreateTerrainDataFromCode();
        terrain->GetHeightmap().SetSize(Vector3f(1000, 50, 1000));
        // The loop above kept no pointers, so the shader is looked up again by its name.
        Shader* tree = GetScriptMapperPtr()->FindShader("Nature/Terrain Tree");
        TreePrototype prototype;
        prototype.prefab = PPtr<Duroz::GameObject>(MakeTreePrefab("Oak", MakeTreeBoxMesh(), { Duroz::Material::CreateMaterial(tree, 0) }));
        TreeDatabase& trees = terrain->GetTreeDatabase();
        trees.SetTreePrototypes(&prototype, 1);
        // Positions are fractions of the terrain size. On 1000 units the trees stand at z 15, 20,
        // 30 and 900, all at x 500, straight ahead of the camera at (500, 2, 0).
        for (float z : { 0.015f, 0.02f, 0.03f, 0.9f })
        {
            TreeInstance instance;
            instance.position = Vector3f(0.5f, 0.0f, z);
            instance.widthScale = instance.heightScale = 1.0f;
            instance.color = instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            // Refers to the only prototype, which was set before the instances are added.
            instance.index = 0;
            // The order of adding gives the indices 0 to 3 that the mesh and billboard lists are
            // compared with.
            trees.GetInstances().push_back(instance);
        }
        Duroz::GameObject* holder = CameraScene::MakeGameObject("Terrain", Vector3f(0, 0, 0));
        TerrainRuntime runtime(holder);
        runtime.SetTerrainData(PPtr<TerrainData>(terrain));
        // Leaves the heightmap and the details out, so that only trees can draw.
        runtime.SetEditorRenderFlags(TerrainRuntime::kRenderTrees);
        runtime.OnEnable();
        Camera* camera = CameraScene::MakeCamera("Camera", Vector3f(500, 2, 0), 1.0f, 2, ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(false);
        camera->SetFov(60.0f);
        // The last tree is 900 units away and must lie before the far plane to be drawn at all.
        camera->SetFar(2000.0f);
        // This first render is not recorded, because it also draws the imposters. The second one,
        // with the camera unmoved, finds them up to date and holds only the tree draws.
        CameraScene::CullAndRender(*camera);
        const TreeRenderer& renderer = *runtime.GetCameraRecords()[0].treeRenderer;
        ASSERT_TRUE(renderer.GetImposter()->IsSupported());
        // The three trees within 30 units are drawn as meshes; the one at 900 is left to the
        // billboards.
        EXPECT_EQ(std::vector<int>({ 0, 1, 2 }), renderer.GetMeshList());
        {
            GLCallRecorder recorder;
            CameraScene::CullAndRender(*camera);
            // The four share a leaf near the camera: three mesh trees and the far one a quad of
            // the near billboard mesh.
            EXPECT_EQ(std::vector<int>({ 3 }), renderer.GetLastBillboardList());
            EXPECT_EQ(4, recorder.Count("glDrawElements")) << recorder.Describe();
        }
        runtime.OnDisable();
    }
};
