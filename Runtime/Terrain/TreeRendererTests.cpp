/*
 * Builds small forests through the shared fixture, runs the imposter layout, the imposter renderer
 * and the tree renderer on them, and compares what their getters report with values worked out by
 * hand. Most tests follow one path: make a terrain, make a renderer for it, turn a camera, call
 * Render and read back the mesh list, the billboard list, the visible leaves and the property
 * blocks. Graphics capabilities, colour space, the wind manager and the global property sheet are
 * shared state outside the renderers, so a test that changes one affects the frames rendered after
 * it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Terrain/TreeImposterRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/TreeTestFixture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Adds to the terrain fixture a device that can render to textures, without which the imposter
    // reports itself unsupported and no billboards are made, and owns the renderers a test
    // creates.
    class TreeRenderingTest : public TreeTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs first and the capabilities are written after it, so these
            // values are the ones the test body starts with. They also undo the switch-off that
            // some tests make.
            TreeTest::SetUp();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = true;
            caps.hasRenderTargetMipMaps = true;
            caps.supportsRenderTextureFormat[0] = true;
            caps.maxRenderTextureSize = 4096;
        }
        void TearDown() override
        {
            // A renderer keeps a pointer to its terrain's tree database, so the renderers go while
            // the base fixture is still up.
            for (TreeRenderer* renderer : renderers)
                delete renderer;
            renderers.clear();
            TreeTest::TearDown();
        }

        // The fixture keeps ownership. The vector holds pointers, so a returned reference stays
        // valid when later calls make the vector grow. The terrain sits at the origin, so tree
        // positions in the world equal those on the terrain; the default index of -1 means no
        // lightmap.
        TreeRenderer& MakeRenderer(TerrainData* terrain, int lightmapIndex = -1)
        {
            renderers.push_back(new TreeRenderer(terrain->GetTreeDatabase(), Vector3f(0, 0, 0), lightmapIndex));
            return *renderers.back();
        }

        // Collects leaves depth first, the first child's before the second's. The null check
        // covers a tree without a root; below it, a node that is not a leaf is expected to have
        // both children.
        static void CountLeaves(const TreeBinaryTree* node, std::vector<const TreeBinaryTree*>& leaves)
        {
            if (node == nullptr)
                return;
            if (node->IsLeaf())
                leaves.push_back(node);
            else
            {
                CountLeaves(node->children[0], leaves);
                CountLeaves(node->children[1], leaves);
            }
        }

        // Returns a copy, so a test can keep the order of one frame and compare it after the
        // renderer has rewritten the mesh's indices. A mesh without index data gives an empty
        // vector.
        static std::vector<uint16_t> Indices(const Mesh& mesh)
        {
            const uint16_t* first = mesh.GetSubMeshIndices(0);
            const uint32_t count = mesh.GetSubMeshFast(0).indexCount;
            return first != nullptr ? std::vector<uint16_t>(first, first + count) : std::vector<uint16_t>();
        }

        std::vector<TreeRenderer*> renderers;
    };
}

TEST(TreeImposterLayoutTest, WidthsAreTheNearerPowerOfTwoAndRectanglesLeaveATexelEachSide)
{
    // For aspects 0.5 and 2 the width before rounding is 386, which is 126 from 512 and 130 from
    // 256, so 512 is taken. Twenty square prototypes get 2048, not twenty times the 256 of one, so
    // the width has a ceiling. No prototypes give width 0 and no rectangles.
    const struct
    {
        std::vector<float> aspects;
        int width;
    } cases[] = { { { 0.5f, 2.0f }, 512 }, { { 1.0f }, 256 }, { std::vector<float>(20, 1.0f), 2048 }, { {}, 0 } };
    for (const auto& c : cases)
    {
        dynamic_array<Rectf> rects(kMemTempAlloc);
        EXPECT_EQ(c.width, TreeImposterRenderer::LayOut(c.aspects.data(), (int)c.aspects.size(), rects)) << c.aspects.size();
        EXPECT_EQ(c.width == 0 ? 0u : c.aspects.size(), rects.size());
    }
    dynamic_array<Rectf> rects(kMemTempAlloc);
    const float aspects[] = { 0.5f, 2.0f };
    TreeImposterRenderer::LayOut(aspects, 2, rects);
    // Positions are shares of the 386 units laid out, while the margins are texels of the final
    // 512. The first rectangle runs from 1/512 to 128/386 - 1/512 and the second starts at 128/386
    // + 1/512, so two texels lie between neighbours and filtering does not mix two trees.
    EXPECT_FLOAT_EQ(1.0f / 512.0f, rects[0].x);
    EXPECT_FLOAT_EQ(128.0f / 386.0f - 2.0f / 512.0f, rects[0].width);
    EXPECT_FLOAT_EQ(128.0f / 386.0f + 1.0f / 512.0f, rects[1].x);
    EXPECT_FLOAT_EQ(1.0f, rects[1].height);
}

TEST_F(TreeRenderingTest, TheImposterHasItsTextureAndHiddenCameraAndRendersOnlyAfterATurn)
{
    TerrainData* terrain = Forest(Vector3f(1000, 100, 1000), { At(0.5f, 0.5f, 0) });
    TreeImposterRenderer imposter(terrain->GetTreeDatabase());
    ASSERT_TRUE(imposter.IsSupported());
    RenderTexture* texture = imposter.GetTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("Tree Imposter Texture", texture->GetName());
    EXPECT_EQ(4, texture->GetHideFlags());
    EXPECT_TRUE(texture->GetMipMap());
    EXPECT_EQ(-1.0f, texture->GetSettings().m_MipBias);
    EXPECT_EQ(128, texture->GetWidth()) << "one prototype of aspect 0.475: 123 texels, nearer 128";
    EXPECT_EQ(256, texture->GetHeight());
    Camera* camera = imposter.GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_STREQ("Imposter Camera", camera->GetGameObject()->GetName());
    EXPECT_EQ(13, camera->GetGameObject()->GetHideFlags());
    // The camera is off and its culling mask is empty, so it draws nothing by itself in a normal
    // frame; the imposter drives it when the texture has to be refreshed.
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(0u, camera->GetCullingMask());
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f), camera->GetBackgroundColor());
    EXPECT_EQ(texture, camera->GetTargetTexture());

    // The first update renders (the last angles start infinite); turns are followed on the
    // GL devices, where the camera pass makes the texture's surfaces.
    Camera* viewer = TurnedCamera(Vector3f(0, 10, 0), 10.0f, 30.0f);
    EXPECT_FALSE(std::isfinite(imposter.GetLastYaw()));
    EXPECT_FALSE(imposter.UpdateImposters(*viewer));
    // The factor 0.017453292 is pi / 180: the last angles are kept in radians, so 30 degrees is
    // read back as about 0.5236.
    EXPECT_NEAR(30.0f * 0.017453292f, imposter.GetLastYaw(), 1e-4f);
    EXPECT_NEAR(10.0f * 0.017453292f, imposter.GetLastPitch(), 1e-4f);
    // For yaw 30 and pitch 10 the x part is 0.5 * 0.985 = 0.492. The absolute value is taken
    // because a view matrix may have its z axis pointing backwards.
    const Vector3f cameraAxis = imposter.GetCameraToWorldMatrix().GetAxisZ();
    EXPECT_NEAR(std::sin(30.0f * 0.017453292f) * std::cos(10.0f * 0.017453292f), std::fabs(cameraAxis.x), 1e-3f) << "turned like the viewer";

    // Another colour space gives a new texture, bound to the camera.
    UseLinearColorSpace();
    // The result tells whether the texture was replaced, not whether the angles changed: it is
    // false for the first update above, true here after the colour space changed, and false again
    // for the repeated call below.
    EXPECT_TRUE(imposter.UpdateImposters(*viewer));
    EXPECT_NE(texture, imposter.GetTexture());
    EXPECT_TRUE(imposter.GetTexture()->GetSRGBReadWrite());
    EXPECT_EQ(imposter.GetTexture(), camera->GetTargetTexture());
    EXPECT_FALSE(imposter.UpdateImposters(*viewer));
}

// The first parameter is 1 - cos(pitch), so looking up or down by 30 degrees gives the same 0.134,
// and 65 degrees gives 0.577. The second is 0.1 at 30 degrees and 0.5 at 65.
TEST_F(TreeRenderingTest, BillboardParametersFollowTheLastPitch)
{
    TerrainData* terrain = Forest(Vector3f(1000, 100, 1000), { At(0.5f, 0.5f, 0) });
    TreeImposterRenderer imposter(terrain->GetTreeDatabase());
    Camera* viewer = TurnedCamera(Vector3f(0, 10, 0), 0.0f, 0.0f);
    const struct
    {
        float pitch, a, b;
    } cases[] = { { 30.0f, 1.0f - std::cos(0.5235988f), 0.1f }, { -30.0f, 1.0f - std::cos(0.5235988f), 0.1f }, { 65.0f, 1.0f - std::cos(1.1344640f), 0.5f } };
    for (const auto& c : cases)
    {
        Turn(*viewer, c.pitch, 0.0f);
        // The parameters come from the pitch stored by the last update, so the update has to
        // precede the query. One imposter serves the three cases, so a value left over from the
        // case before would show.
        imposter.UpdateImposters(*viewer);
        float a = 0.0f, b = 0.0f;
        imposter.GetBillboardParams(a, b);
        EXPECT_NEAR(c.a, a, 1e-4f) << c.pitch;
        EXPECT_NEAR(c.b, b, 1e-4f) << c.pitch;
    }
}

// The two causes are tested apart: first a terrain without prototypes on a capable device, then a
// terrain with a prototype on a device without render textures. The capability is cleared before
// the second imposter is constructed, as support is already read right after construction.
TEST_F(TreeRenderingTest, WithoutPrototypesOrRenderTexturesTheImposterIsUnsupported)
{
    TerrainData* bare = MakeTerrain();
    TreeImposterRenderer empty(bare->GetTreeDatabase());
    EXPECT_FALSE(empty.IsSupported());
    EXPECT_EQ(nullptr, empty.GetTexture());
    GetGraphicsCaps().hasRenderToTexture = false;
    TerrainData* terrain = Forest(Vector3f(1000, 100, 1000), { At(0.5f, 0.5f, 0) });
    TreeImposterRenderer imposter(terrain->GetTreeDatabase());
    EXPECT_FALSE(imposter.IsSupported());
    EXPECT_EQ(nullptr, imposter.GetCamera());
}

TEST_F(TreeRenderingTest, TheSpatialTreeSplitsAlongTheLongerExtentAndKeepsPointsTogether)
{
    // 600 trees at one point stay one leaf.
    TerrainData* point = Forest(Vector3f(1000, 100, 1000), std::vector<TreeInstance>(600, At(0.3f, 0.3f, 0)));
    // 600 is over the leaf limit of 500, but no plane can separate trees that share one point, so
    // splitting has to stop here instead of recursing without end.
    TreeRenderer& together = MakeRenderer(point);
    ASSERT_NE(nullptr, together.GetRoot());
    EXPECT_TRUE(together.GetRoot()->IsLeaf());
    EXPECT_EQ(600u, together.GetRoot()->instances.size());

    // A row along x splits across x through the centre, into leaves of at most 500.
    std::vector<TreeInstance> row;
    for (int i = 0; i < 1200; ++i)
        row.push_back(At(0.1f + 0.8f * (float)i / 1199.0f, 0.5f + 0.1f * (float)(i % 3) / 3.0f, 0));
    TerrainData* line = Forest(Vector3f(1000, 100, 1000), row);
    TreeRenderer& split = MakeRenderer(line);
    const TreeBinaryTree* root = split.GetRoot();
    ASSERT_FALSE(root->IsLeaf());
    // The row spans 100 to 900 in x but only about 67 units in z, so x is the longer extent. The
    // plane is x - 500 = 0, hence the distance of -500. Each side still gets 600 trees, over the
    // limit, and has to split again.
    EXPECT_EQ(Vector3f(1, 0, 0), root->planeNormal);
    EXPECT_NEAR(-500.0f, root->planeDistance, 1e-2f);
    std::vector<const TreeBinaryTree*> leaves;
    CountLeaves(root, leaves);
    size_t total = 0;
    for (const TreeBinaryTree* leaf : leaves)
    {
        EXPECT_LE(leaf->instances.size(), 500u);
        // Hundreds of trees share prototype 0, yet the leaf lists it once: the list holds distinct
        // prototypes, not one entry per tree.
        EXPECT_EQ(std::vector<int>({ 0 }), leaf->prototypes);
        total += leaf->instances.size();
    }
    // The sum catches a tree lost at a split or put on both sides of a plane.
    EXPECT_EQ(1200u, total);

    // A full leaf (1000 at one point) refuses a tree elsewhere and the tree is rebuilt: it
    // splits; one with room takes it.
    TreeDatabase& full = Forest(Vector3f(1000, 100, 1000), std::vector<TreeInstance>(1000, At(0.3f, 0.3f, 0)))->GetTreeDatabase();
    TreeRenderer& refusing = MakeRenderer(full.GetTerrainData());
    // OnTreeAdded takes no argument, so the new tree has to be in the database before the call.
    // The rebuild then sees 1001 trees at two places, which a plane can separate.
    full.GetInstances().push_back(At(0.8f, 0.3f, 0));
    refusing.OnTreeAdded();
    EXPECT_FALSE(refusing.GetRoot()->IsLeaf());
    // With 999 trees the leaf still has room for one more. Adding may fill it up to 1000, although
    // a build splits above 500, so a single added tree need not cause a rebuild.
    TreeDatabase& roomy = Forest(Vector3f(1000, 100, 1000), std::vector<TreeInstance>(999, At(0.3f, 0.3f, 0)))->GetTreeDatabase();
    TreeRenderer& taking = MakeRenderer(roomy.GetTerrainData());
    roomy.GetInstances().push_back(At(0.8f, 0.3f, 0));
    taking.OnTreeAdded();
    ASSERT_TRUE(taking.GetRoot()->IsLeaf());
    EXPECT_EQ(1000u, taking.GetRoot()->instances.size());
    // The tree stands at 0.8 * 1000 = 800 and its box reaches 1 further, so the leaf's bounds must
    // include the box and not just the position.
    EXPECT_NEAR(800.0f + 1.0f, taking.GetRoot()->bounds.GetMax().x, 1e-3f) << "grown to the new tree's box";
    EXPECT_EQ(1u, taking.GetInstanceRenderers(999).size()) << "the new tree has its renderer";
}

// The z values are divided by the terrain size of 10000, so they are also the distances in front
// of the camera.
TEST_F(TreeRenderingTest, DistancesSortTreesIntoMeshesTheFadeBandAndBillboards)
{
    // Trees along +z from a camera at the origin looking along +z.
    std::vector<TreeInstance> trees;
    for (float z : { 20.0f, 52.0f, 54.0f, 200.0f, 6000.0f })
        trees.push_back(At(0.5f, z / 10000.0f, 0));
    TerrainData* terrain = Forest(Vector3f(10000, 100, 10000), trees);
    for (TreeInstance& tree : terrain->GetTreeDatabase().GetInstances())
        tree.position.x = 0.0f;
    TreeRenderer& renderer = MakeRenderer(terrain, 3);
    renderer.ReloadTrees();
    Camera* camera = TurnedCamera(Vector3f(0, 5, 0), 0.0f, 0.0f);
    dynamic_array<Light*> lights(kMemTempAlloc);
    // B, T and F are the billboard distance, the tree distance and the fade length. In the first
    // case the trees at 52 and 54 lie in the band 50 to 55 and stay meshes, and the one at 6000 is
    // past T and dropped. In the second B is beyond T, so there are no billboards and no band. In
    // the third the negative length counts as 0, so 52 and 54 become billboards.
    const struct
    {
        float B, T, F;
        std::vector<int> meshes, billboards;
        float band;
    } cases[] = {
        { 50.0f, 5000.0f, 5.0f, { 0, 1, 2 }, { 3 }, 5.0f },
        { 6000.0f, 5000.0f, 5.0f, { 0, 1, 2, 3 }, {}, 0.0f },
        { 50.0f, 5000.0f, -1.0f, { 0 }, { 2, 1, 3 }, 0.0f },
    };
    // One renderer serves the three cases, so each frame has to replace the lists of the frame
    // before. The billboards are sorted before comparing because their order is checked separately
    // below.
    for (const auto& c : cases)
    {
        renderer.Render(camera, lights, c.B, c.T, c.F, 50, 0);
        EXPECT_EQ(c.meshes, renderer.GetMeshList()) << c.B << "/" << c.F;
        std::vector<int> far = renderer.GetLastBillboardList();
        std::sort(far.begin(), far.end());
        std::vector<int> expected = c.billboards;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, far) << c.B << "/" << c.F;
        EXPECT_FLOAT_EQ(c.band, renderer.GetCrossFadeLength());
    }
    // Billboards of a near leaf are listed far to near.
    renderer.Render(camera, lights, 30.0f, 5000.0f, 0.0f, 50, 0);
    EXPECT_EQ(std::vector<int>({ 3, 2, 1 }), renderer.GetLastBillboardList());
    ASSERT_EQ(1u, renderer.GetNearBillboardMeshes().size());
    // Three billboards at four vertices each; the tree at 20 is nearer than 30 and remains a mesh.
    EXPECT_EQ(12u, renderer.GetNearBillboardMeshes()[0]->GetVertexCount());

    // Without render textures: no billboards, meshes up to the billboard distance, no band.
    GetGraphicsCaps().hasRenderToTexture = false;
    renderer.Render(camera, lights, 100.0f, 5000.0f, 5.0f, 50, 0);
    EXPECT_FALSE(renderer.GetImposter()->IsSupported());
    EXPECT_EQ(std::vector<int>({ 0, 1, 2 }), renderer.GetMeshList());
    EXPECT_TRUE(renderer.GetLastBillboardList().empty());
    EXPECT_EQ(0.0f, renderer.GetCrossFadeLength());
    // The tree distance falls from 5000 to the billboard distance of 100, and 100 squared is
    // 10000. The tree at 200 is therefore not drawn at all, as nothing could stand in for its
    // mesh.
    EXPECT_FLOAT_EQ(10000.0f, renderer.GetTreeDistanceSqr());
}

TEST_F(TreeRenderingTest, MeshTreesFadeSquashAndCastShadowsOnlyWhenWhole)
{
    // The second tree has scale 2 and its own colours so that values mixed up between instances
    // show. With a terrain size of 10000 the trees stand at 20 and 52.5.
    std::vector<TreeInstance> trees = { At(0.0f, 0.002f, 0), At(0.0f, 0.00525f, 0, 2.0f) };
    trees[1].color = ColorRGBA32(255, 128, 0, 255);
    trees[1].lightmapColor = ColorRGBA32(255, 255, 127, 255);
    TerrainData* terrain = Forest(Vector3f(10000, 100, 10000), trees);
    TreeRenderer& renderer = MakeRenderer(terrain, 3);
    Camera* camera = TurnedCamera(Vector3f(0, 5, 0), 0.0f, 0.0f);
    dynamic_array<Light*> lights(kMemTempAlloc);
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 7);
    ASSERT_EQ(std::vector<int>({ 0, 1 }), renderer.GetMeshList());

    // 52.5 is halfway through the band 50 .. 55: s = 0.5 gives fade 0.5.
    const struct
    {
        int instance;
        float fade;
    } cases[] = { { 0, 1.0f }, { 1, 0.5f } };
    for (const auto& c : cases)
    {
        const std::vector<TreeMeshIntermediateRenderer*> drawn = renderer.GetInstanceRenderers(c.instance);
        ASSERT_EQ(1u, drawn.size());
        TreeMeshIntermediateRenderer& r = *drawn[0];
        EXPECT_EQ(7u, r.GetLayer());
        EXPECT_EQ(c.fade >= 1.0f, r.GetCastShadows()) << c.instance;
        EXPECT_EQ(c.fade >= 1.0f, r.GetReceiveShadows()) << c.instance;
        EXPECT_EQ(254, r.GetLightmapIndexInt()) << "lightmapped terrain";
        const MaterialPropertyBlock& block = *r.GetCustomProperties();
        // The squash goes from 1 down to 0.04 rather than 0, so a fading tree keeps a little
        // depth. Halfway it is 0.5 + 0.04 * 0.5 = 0.52.
        EXPECT_NEAR(c.fade + 0.04f * (1.0f - c.fade), *block.GetFloat(ShaderLab::FastPropertyName("_SquashAmount")), 1e-4f);
        EXPECT_FLOAT_EQ(0.25f, *block.GetFloat(ShaderLab::FastPropertyName("_Cutoff")));
        const float* bend = block.GetMatrix(ShaderLab::FastPropertyName("_TerrainEngineBendTree"));
        ASSERT_NE(nullptr, bend);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(Matrix4x4f::identity.m_Data[k], bend[k], 1e-6f) << "no wind, no bend";
        const float* scale = block.GetVector(ShaderLab::FastPropertyName("_Scale"));
        EXPECT_FLOAT_EQ(c.instance == 1 ? 2.0f : 1.0f, scale[0]);
        const float* squash = block.GetVector(ShaderLab::FastPropertyName("_SquashPlaneNormal"));
        EXPECT_NEAR(1.0f, squash[2], 1e-5f) << "the camera's forward";
    }
    // Colour: base colour times (c * (l + 1)) >> 8 per channel.
    ColorRGBAf color;
    // The +1 lets a lightmap value of 255 leave the colour unchanged: (255 * 256) >> 8 is 255,
    // while 255 * 255 would give 254. Green is (128 * 256) >> 8 = 128, so 0.5 * 128 / 255 = 0.251.
    // Blue is 0 whatever the light.
    ASSERT_TRUE(renderer.GetInstanceRenderers(1)[0]->GetCustomProperties()->GetColor(ShaderLab::FastPropertyName("_Color"), color));
    EXPECT_NEAR(1.0f, color.r, 1e-3f);
    EXPECT_NEAR(0.5f * (float)((128 * 256) >> 8) / 255.0f, color.g, 1e-3f);
    EXPECT_NEAR(0.0f, color.b, 1e-3f);

    // The camera's culling receives exactly this frame's mesh trees, with the layer.
    dynamic_array<RendererSceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectTreeRenderers(nodes, bounds);
    // Nodes and bounds run in parallel in the order of the mesh list, so entry 1 of both belongs
    // to the tree at 52.5.
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(renderer.GetInstanceRenderers(0)[0], nodes[0].renderer);
    EXPECT_EQ(7, nodes[1].layer);
    EXPECT_EQ(-1, nodes[1].staticIndex);
    EXPECT_NEAR(52.5f, bounds[1].m_Center.z, 1e-2f);

    // Wind bends the tree by a rotation, and the shader gets the wind itself.
    Duroz::GameObject* zoneHolder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    AddComponent(*zoneHolder, kClassID_Transform, nullptr);
    WindZone* zone = static_cast<WindZone*>(AddComponent(*zoneHolder, kClassID_WindZone, nullptr));
    zone->SetMode(0);
    zone->SetWindMain(2.0f);
    // Without turbulence and pulse just the main wind is left, which the test can compute again
    // after the frame and compare with what the shader was given.
    zone->SetWindTurbulence(0.0f);
    zone->SetWindPulseMagnitude(0.0f);
    zoneHolder->Activate();
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 7);
    const MaterialPropertyBlock& windy = *renderer.GetInstanceRenderers(0)[0]->GetCustomProperties();
    const Vector4f expectedWind = GetWindManager().ComputeWindForce(renderer.InstanceWorldBounds(0));
    // Without this check a force of zero would let the comparison below pass without proving
    // anything.
    ASSERT_GT(std::fabs(expectedWind.x) + std::fabs(expectedWind.z), 0.0f);
    const float* wind = windy.GetVector(ShaderLab::FastPropertyName("_Wind"));
    EXPECT_FLOAT_EQ(expectedWind.z, wind[2]);
    const float* bent = windy.GetMatrix(ShaderLab::FastPropertyName("_TerrainEngineBendTree"));
    Matrix4x4f bend;
    for (int k = 0; k < 16; ++k)
        bend.m_Data[k] = bent[k];
    // Elements 0, 5 and 10 are the diagonal. A rotation other than the identity lowers their sum,
    // so the test holds whichever axis the wind bends the tree about.
    EXPECT_GT(std::fabs(bend.m_Data[0] - 1.0f) + std::fabs(bend.m_Data[5] - 1.0f) + std::fabs(bend.m_Data[10] - 1.0f), 1e-6f) << "bent";
    for (int a = 0; a < 3; ++a)
    {
        const Vector3f axis(bend.m_Data[4 * a], bend.m_Data[4 * a + 1], bend.m_Data[4 * a + 2]);
        EXPECT_NEAR(1.0f, Magnitude(axis), 1e-4f) << "a rotation: axis " << a;
    }
    // The matrix is stored by columns, so element 12 is the x translation: the tree turns about
    // its foot and does not move.
    EXPECT_EQ(0.0f, bend.m_Data[12]);
    // The wind manager is shared, so the zone is removed before further frames are rendered.
    DestroySingleObject(zoneHolder);

    // Without a lightmap the index is -1.
    TreeRenderer& unlit = MakeRenderer(terrain, -1);
    unlit.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    EXPECT_EQ(-1, unlit.GetInstanceRenderers(0)[0]->GetLightmapIndex());
}

TEST_F(TreeRenderingTest, TheFirstFourLightsReachTheTreeShadersAndTheRestAreZero)
{
    TerrainData* terrain = Forest(Vector3f(1000, 100, 1000), { At(0.0f, 0.02f, 0) });
    TreeRenderer& renderer = MakeRenderer(terrain);
    Camera* camera = TurnedCamera(Vector3f(0, 5, 0), 0.0f, 0.0f);
    ShaderLab::PropertySheet& sheet = *ShaderLab::GetGlobalPropertySheet();
    // A property that was not set gives an empty vector, which differs from four zeros, so the
    // test can tell "written as zero" from "not written".
    auto colorOf = [&](int i) {
        const float* value = sheet.FindVector(ShaderLab::FastPropertyName(("_TerrainTreeLightColors" + std::to_string(i)).c_str()));
        return value != nullptr ? std::vector<float>(value, value + 4) : std::vector<float>();
    };
    dynamic_array<Light*> lights(kMemTempAlloc);
    // The sheet is global and outlives the frame, so a frame without lights has to write zeros
    // itself, or colours of earlier lights would stay in use.
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<float>({ 0, 0, 0, 0 }), colorOf(i)) << i;

    // Five lights for four slots, with a different red in each, so that a wrong order or a fifth
    // light taking a slot would show.
    for (int i = 0; i < 5; ++i)
    {
        Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*holder, kClassID_Transform, nullptr);
        Light* light = static_cast<Light*>(AddComponent(*holder, kClassID_Light, nullptr));
        light->SetColor(ColorRGBAf(0.1f * (float)(i + 1), 0.5f, 1.0f, 1.0f));
        light->SetIntensity(1.0f);
        lights.push_back(light);
    }
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(0.1f * (float)(i + 1), colorOf(i)[0], 1e-5f) << i;
    UseLinearColorSpace();
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    // The sRGB curve applied to the third light's red: 0.3 becomes about 0.073. Alpha is not a
    // colour and is passed on unconverted.
    EXPECT_NEAR(std::pow((0.3f + 0.055f) / 1.055f, 2.4f), colorOf(2)[0], 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, colorOf(2)[3]) << "alpha stays";
    EXPECT_NEAR(1.0f, colorOf(0)[2], 1e-5f) << "1 stays 1";
}

TEST_F(TreeRenderingTest, BillboardQuadsCarryTheirCornersAndFarLeavesKeepOrderedBatches)
{
    // One known instance: uv0/uv1 and the bounds of its quad.
    TerrainData* single = Forest(Vector3f(1000, 100, 1000), { At(0.25f, 0.5f, 0, 2.0f) });
    TreeRenderer& one = MakeRenderer(single);
    std::vector<Mesh*> meshes;
    const int list[] = { 0 };
    one.FillBillboardMeshes(meshes, list, 1, true, "quads");
    ASSERT_EQ(1u, meshes.size());
    Mesh& quad = *meshes[0];
    ASSERT_EQ(4u, quad.GetVertexCount());
    std::vector<Vector2f> uv0(4), uv1(4);
    quad.GetUV(0, uv0.data());
    quad.GetUV(1, uv1.data());
    const Rectf rect = one.GetImposter()->GetRectangles()[0];
    // S = max(4, 1.9) = 4, th = tv = 4, tw = 1.9, both scales 2.
    EXPECT_EQ(Vector2f(rect.x, -4.0f), uv0[0]);
    EXPECT_EQ(Vector2f(rect.x + rect.width, 4.0f), uv0[3]);
    EXPECT_NEAR(-1.9f, uv1[0].x, 1e-5f);
    EXPECT_NEAR(0.0f, uv1[0].y, 1e-5f);
    EXPECT_NEAR(8.0f, uv1[3].y, 1e-5f);
    // Two triangles share the edge between vertices 1 and 2 and wind the same way.
    EXPECT_EQ(std::vector<uint16_t>({ 0, 1, 2, 2, 1, 3 }), Indices(quad));
    EXPECT_NEAR(4.0f, quad.GetLocalAABB().m_Center.y, 1e-5f);
    EXPECT_NEAR(1.9f, quad.GetLocalAABB().m_Extent.x, 1e-5f);
    EXPECT_EQ(4, quad.GetHideFlags());
    // Past 16384 quads the next mesh takes over.
    std::vector<int> many(16385, 0);
    // 16384 quads have 65536 vertices, as many as 16-bit indices from 0 to 65535 can address. The
    // extra quad opens a second mesh whose indices start at 0 again. Repeated instances are not
    // merged, and the vector from the first call is reused.
    one.FillBillboardMeshes(meshes, many.data(), many.size(), true, "quads");
    ASSERT_EQ(2u, meshes.size());
    EXPECT_EQ(65536u, meshes[0]->GetVertexCount());
    EXPECT_EQ(4u, meshes[1]->GetVertexCount());
    EXPECT_EQ(std::vector<uint16_t>({ 0, 1, 2, 2, 1, 3 }), Indices(*meshes[1]));
    // The meshes belong to whoever owns the vector, so the test destroys them itself.
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);

    // Far leaves: a block of 600 trees split in two leaves (across x at 500) far ahead.
    std::vector<TreeInstance> block;
    // Thirty columns from x 450 to 550 and twenty rows from z 800 to 810. The plane at 500 leaves
    // fifteen columns, or 300 trees, on each side, under the limit, so there are exactly two
    // leaves. They stand about 700 from the camera, far beyond the band, and so use kept batches.
    for (int i = 0; i < 600; ++i)
        block.push_back(At(0.45f + 0.1f * (float)(i % 30) / 29.0f, 0.8f + 0.01f * (float)(i / 30) / 19.0f, 0));
    TerrainData* forest = Forest(Vector3f(1000, 100, 1000), block);
    TreeRenderer& renderer = MakeRenderer(forest);
    Camera* camera = TurnedCamera(Vector3f(400, 5, 100), 0.0f, 0.0f);
    dynamic_array<Light*> lights(kMemTempAlloc);
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    ASSERT_EQ(2u, renderer.GetVisibleNodes().size());
    for (const TreeBinaryTree* leaf : renderer.GetVisibleNodes())
    {
        ASSERT_EQ(1u, leaf->batchMeshes.size());
        EXPECT_STREQ("tree billboard", leaf->batchMeshes[0]->GetName());
        EXPECT_EQ(4, leaf->batchMeshes[0]->GetHideFlags());
        EXPECT_EQ(6, leaf->currentSector) << "left of and before the leaf";
    }
    // Back to front: the leaf past the plane, seen from the camera's side, first.
    EXPECT_GT(renderer.GetVisibleNodes()[0]->bounds.m_Center.x, renderer.GetVisibleNodes()[1]->bounds.m_Center.x);
    // Within a leaf the quads far from the camera come first.
    const TreeBinaryTree* leaf = renderer.GetVisibleNodes()[1];
    const dynamic_array<TreeInstance>& instances = forest->GetTreeDatabase().GetInstances();
    // The camera has a smaller x and z than the trees here, so x + z grows with the distance along
    // its diagonal. A vertex index divided by 4 is the quad's number, which is the tree's place in
    // the leaf's list, and that entry is the index in the database.
    auto reach = [&](uint16_t vertex) {
        const Vector3f& p = instances[(size_t)leaf->instances[vertex / 4]].position;
        return p.x + p.z;
    };
    const std::vector<uint16_t> order = Indices(*leaf->batchMeshes[0]);
    ASSERT_EQ(leaf->instances.size() * 6, order.size());
    EXPECT_GE(reach(order.front()), reach(order.back()));

    // Another sector rewrites only the indices.
    Mesh* kept = leaf->batchMeshes[0];
    camera->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(600, 5, 100));
    Turn(*camera, 0.0f, -10.0f);
    renderer.Render(camera, lights, 50.0f, 5000.0f, 5.0f, 50, 0);
    ASSERT_EQ(2u, renderer.GetVisibleNodes().size());
    // From x 600 the camera is to the right of both leaves but still before them, which changes
    // the sector from 6 to 8 and makes the kept order out of date.
    EXPECT_EQ(8, leaf->currentSector);
    EXPECT_EQ(kept, leaf->batchMeshes[0]);
    EXPECT_NE(order, Indices(*leaf->batchMeshes[0]));

    // A leaf out of view loses its batch.
    Turn(*camera, 0.0f, 0.0f);
    camera->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(500, 5, 950));
    // The camera is moved after the last Turn, so its matrix is reset before the frame that culls
    // with it. At z 950 looking along +z, the block at 800 to 810 is behind it.
    camera->ResetWorldToCameraMatrix();
    renderer.Render(camera, lights, 1.0f, 5000.0f, 0.0f, 50, 0);
    EXPECT_TRUE(renderer.GetVisibleNodes().empty());
    std::vector<const TreeBinaryTree*> leaves;
    // The visible list is empty now, so the leaves are reached from the root to check that both
    // gave up their meshes.
    CountLeaves(renderer.GetRoot(), leaves);
    for (const TreeBinaryTree* node : leaves)
    {
        EXPECT_TRUE(node->batchMeshes.empty());
        EXPECT_EQ(0, node->visibility);
    }
}
