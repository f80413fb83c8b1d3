/*
 * Builds small sets of visible lights around one unit box, checks which of them the selection
 * functions pick, in what order and with what fades, and reads back the values the setup functions
 * leave in the device. The fixture owns the light list, the render node and the byte buffer. A
 * test lists its lights, adjusts the entries if needed, calls Select and reads the block. Blocks
 * live inside the shared buffer, so a reference to one is good only until the buffer grows or is
 * cleared. The probe test at the end adds a one-cell probe set to see what joins the ambient term.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/Lighting/LightingTestFixture.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/ObjectLightsBlock.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Renderers/Renderer.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // Uses EXPECT rather than ASSERT because gtest's fatal macros return without a value and so
    // need a void function. An unknown name records a failure and yields a default vector instead
    // of reading the values at index -1.
    Vector4f BuiltinVector(const GfxDevice& device, const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? device.GetBuiltinParamValues().GetVectorParam(index) : Vector4f();
    }

    // Plants a value before the tested call, so that a test can tell a vector that was overwritten
    // from one that was left alone. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        device.GetBuiltinParamValues().SetVectorParam(index, value);
    }

    // One render object at the origin (a unit box on layer 0) and the visible lights around it,
    // listed as culling would list them.
    class ObjectLightsTest : public LightingTest
    {
    protected:
        // Fills the node by hand so that its parts agree: identity matrix, scale 1 and one box
        // used as both world and local bounds, which fits only an object sitting unrotated at the
        // origin. A test that moves the object has to write worldAABB itself, as the probe test
        // does. The node holds a plain pointer to m_Renderer, so the two share the fixture's
        // lifetime.
        void SetUp() override
        {
            LightingTest::SetUp();
            m_Renderer.UpdateTransformInfo();
            node.renderer = &m_Renderer;
            node.transformInfo.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
            node.transformInfo.worldAABB = m_Renderer.box;
            node.transformInfo.localAABB = m_Renderer.box;
            node.transformInfo.invScale = 1.0f;
            node.transformInfo.transformType = 0;
            node.reserved = 0;
        }

        // Point lights on the x axis at these distances (range 10), in that order.
        void AddPointLights(std::initializer_list<float> distances)
        {
            // Light i of the list stands at the i-th distance as long as nothing was listed
            // before; the tests rely on this when they name lights through LightAt.
            for (float d : distances)
                List(MakeLight(Light::kPoint, Vector3f(d, 0, 0)));
        }
        // Copies the light's state into the entry at this moment. A later change to the Light does
        // not reach the entry, so a test that makes one must write the entry as well. The
        // directional count is kept in step here, while hasMainLight is left for the test to set.
        void List(Light* light, bool offscreen = false)
        {
            ActiveLight entry = {};
            entry.light = light;
            entry.lightType = light->GetType();
            entry.renderMode = light->GetRenderMode();
            entry.cullingMask = light->GetCullingMask();
            entry.hasCookie = light->GetCookie() != nullptr;
            // A light that is not actually lightmapped is recorded as 0, whatever mode it is set
            // to.
            entry.lightmappingForRender = light->GetActuallyLightmapped() ? light->GetLightmappingMode() : 0;
            entry.onScreen = !offscreen;
            entry.isOffscreen = offscreen;
            entry.visibilityFade = 1.0f;
            lights.lights.push_back(entry);
            if (entry.lightType == Light::kDirectional)
                lights.numDirLights++;
        }
        std::vector<int> AllIndices() const
        {
            std::vector<int> indices;
            for (uint32_t i = 0; i < lights.lights.size(); i++)
                indices.push_back((int)i);
            return indices;
        }
        // Offers every listed light to the selection, with dual lightmaps and noAddPasses held at
        // false. Another call appends behind the earlier block and may move the buffer's storage,
        // so finish reading one block before asking for the next.
        const ObjectLightsBlock& Select(int limit, bool lightmapped = false, bool fallback = false, const ColorRGBAf& ambient = ColorRGBAf(0, 0, 0, 0))
        {
            const std::vector<int> indices = AllIndices();
            const uint32_t offset = SelectForwardObjectLights(buffer, indices.data(), (int)indices.size(), lights, node, lightmapped, false, fallback,
                                                              limit, false, ambient);
            return GetObjectLightsBlock(buffer, offset);
        }
        const Light* LightAt(int index) const { return lights.lights[(uint32_t)index].light; }
        // Reduces entries to their Light pointers so that a whole selection, order included,
        // compares against one expected vector. Nothing bounds the list here, so callers assert
        // the count first.
        std::vector<const Light*> LightsOf(const ActiveLight* const* list, int count) const
        {
            std::vector<const Light*> out;
            for (int i = 0; i < count; i++)
                out.push_back(list[i]->light);
            return out;
        }

        ActiveLights lights;
        VisibleRenderer node = {};
        dynamic_array<uint8_t> buffer{ kMemTempAlloc };

    private:
        TestBaseRenderer m_Renderer;
    };
}

// With a limit of 4, lights 0 to 3 become pixel lights. Light 3 takes the last slot and is listed
// again at the head of the vertex lights, before 4 and 5, so six lights give 4 + 3 = 7 pointers.
TEST_F(ObjectLightsTest, SixAutomaticPointLightsFillFourPixelAndThreeVertexSlots)
{
    AddPointLights({ 1, 2, 3, 4, 5, 6 });
    const ObjectLightsBlock& block = Select(4);
    EXPECT_EQ(nullptr, block.mainLight);
    ASSERT_EQ(4, block.pixelLightCount);
    ASSERT_EQ(3, block.vertexLightCount);
    EXPECT_EQ((std::vector<const Light*>{ LightAt(0), LightAt(1), LightAt(2), LightAt(3) }), LightsOf(block.GetLights(), 4));
    EXPECT_EQ((std::vector<const Light*>{ LightAt(3), LightAt(4), LightAt(5) }), LightsOf(block.GetVertexLights(), 3))
        << "the filling light is also the first vertex light";

    // Recomputes the fade from the third, fourth and fifth importances: how far the fourth stands
    // above the fifth, measured against the third. A fourth light no more important than the fifth
    // would give 0, so it has faded out by the time the two swap places. The 0.001 keeps the
    // divisor above zero when all three are equal.
    LightImportance sorted[6];
    const std::vector<int> indices = AllIndices();
    SortLightsByImportance(sorted, indices.data(), 6, lights, Vector3f(0, 0, 0));
    const float fade = (sorted[3].importance - sorted[4].importance) / (sorted[2].importance - sorted[4].importance + 0.001f);
    EXPECT_FLOAT_EQ(fade, block.lastPixelLightFade);
    EXPECT_GT(block.lastPixelLightFade, 0.0f);
    EXPECT_LT(block.lastPixelLightFade, 1.0f);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block.GetLights()) % alignof(const ActiveLight*)) << "the pointers are aligned";
}

// The limit is 1, yet both important lights are pixel lights. Light 0 is the closest but finds no
// slot left and goes to the vertex list, where it appears once because it never filled a pixel
// slot.
TEST_F(ObjectLightsTest, ImportantLightsArePixelLightsBeyondTheLimit)
{
    AddPointLights({ 1, 5, 6 });
    // LightAt hands out const pointers, hence the casts. The mode is set on the lights and again
    // in their entries, since List had already copied the old one.
    const_cast<Light*>(LightAt(1))->SetRenderMode(Light::kRenderImportant);
    const_cast<Light*>(LightAt(2))->SetRenderMode(Light::kRenderImportant);
    lights.lights[1].renderMode = lights.lights[2].renderMode = Light::kRenderImportant;
    const ObjectLightsBlock& block = Select(1);
    ASSERT_EQ(2, block.pixelLightCount);
    EXPECT_EQ((std::vector<const Light*>{ LightAt(1), LightAt(2) }), LightsOf(block.GetLights(), 2));
    ASSERT_EQ(1, block.vertexLightCount);
    EXPECT_EQ(LightAt(0), block.GetVertexLights()[0]->light);
    EXPECT_EQ(1.0f, block.lastPixelLightFade) << "important lights never fill the limit";
}

// The lights differ only in colour, so their importances stand as 10 to 5 to 4. The second one
// fills the limit of 2 and fades by (5 - 4) / (10 - 4 + 0.001) = 1 / 6.001, about 0.167.
TEST_F(ObjectLightsTest, TheFillingLightFadesByItsImportanceBetweenItsNeighbours)
{
    const float strengths[3] = { 10.0f, 5.0f, 4.0f };
    for (float s : strengths)
    {
        Light* light = MakeLight(Light::kPoint);
        light->SetColor(ColorRGBAf(s, s, s, 1.0f));
        List(light);
    }
    const ObjectLightsBlock& block = Select(2);
    ASSERT_EQ(2, block.pixelLightCount);
    EXPECT_NEAR(1.0f / 6.001f, block.lastPixelLightFade, 1e-5f);
    ASSERT_EQ(2, block.vertexLightCount);
    EXPECT_EQ(LightAt(1), block.GetVertexLights()[0]->light);
    EXPECT_EQ(LightAt(2), block.GetVertexLights()[1]->light);
}

// Four of the seven lights become pixel lights; the rest show up in neither the vertex list nor
// the harmonics. The first three coefficients hold the ambient alone, 0.1 * 3.5449078 = 0.354 for
// red and 1.063 for blue, and a light folded in would disturb the zeros after them.
TEST_F(ObjectLightsTest, ALightmappedObjectGetsNeitherVertexNorHarmonicsLights)
{
    AddPointLights({ 1, 2, 3, 4, 5, 6 });
    List(MakeLight(Light::kDirectional));
    const ObjectLightsBlock& block = Select(4, true, false, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(0, block.vertexLightCount);
    EXPECT_EQ(4, block.pixelLightCount);
    EXPECT_FLOAT_EQ(0.1f * 3.5449078f, block.sh[0]);
    EXPECT_FLOAT_EQ(0.3f * 3.5449078f, block.sh[2]);
    for (int i = 3; i < 27; i++)
        EXPECT_EQ(0.0f, block.sh[i]) << i;
}

// Starts from dirty state: a position vector full of 7s, a white main light colour and the vertex
// light keyword on. The colour must be cleared and the keyword switched off, or the previous
// object's lights would carry over. The ambient is scaled by 3.5449078 in the block and has to
// come back as plain 0.2 in the w components.
TEST_F(ObjectLightsTest, WithoutLightsOnlyTheAmbientReachesTheShadersAndVertexLightsStayOff)
{
    SetBuiltinVector(device, "duroz_4LightPosX0", Vector4f(7, 7, 7, 7));
    SetBuiltinVector(device, "_LightColor0", Vector4f(1, 1, 1, 1));
    g_ShaderKeywords.Enable(CreateShaderKeyword("VERTEXLIGHT_ON"));
    const ObjectLightsBlock& block = Select(4, false, false, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(0, block.pixelLightCount + block.vertexLightCount);
    SetupForwardBaseLights(block);
    EXPECT_NEAR(0.2f, BuiltinVector(device, "duroz_SHAr").w, 1e-6f);
    EXPECT_NEAR(0.2f, BuiltinVector(device, "duroz_SHAb").w, 1e-6f);
    EXPECT_EQ(0.0f, BuiltinVector(device, "duroz_SHAr").x);
    EXPECT_EQ(1.0f, BuiltinVector(device, "duroz_SHC").w);
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(CreateShaderKeyword("VERTEXLIGHT_ON")));
    EXPECT_EQ(Vector4f(7, 7, 7, 7), BuiltinVector(device, "duroz_4LightPosX0")) << "untouched";
    EXPECT_EQ(Vector4f(0, 0, 0, 0), BuiltinVector(device, "_LightColor0")) << "no main light";
}

// A limit of 0 sends both lights to the vertex list. Each light owns one component of the shared
// vectors, so the x positions read (1, 2, 0, 0). Range 10 gives 25 / 100 = 0.25 for the
// attenuation. Empty slots have a black colour, so their attenuation of 1 adds no light.
TEST_F(ObjectLightsTest, VertexLightsReachTheFourLightVectorsFadedAtTheEnds)
{
    AddPointLights({ 1, 2 });
    const ObjectLightsBlock& block = Select(0);
    ASSERT_EQ(2, block.vertexLightCount);
    SetupForwardBaseLights(block);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(CreateShaderKeyword("VERTEXLIGHT_ON")));
    EXPECT_EQ(Vector4f(1, 2, 0, 0), BuiltinVector(device, "duroz_4LightPosX0"));
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 1.0f, 1.0f), BuiltinVector(device, "duroz_4LightAtten0")) << "25 / range squared, 1 for empty slots";
    EXPECT_EQ(Vector4f(2, 2, 2, 2), BuiltinVector(device, "duroz_LightColor0")) << "twice the intensity";
    EXPECT_EQ(Vector4f(0, 0, 0, 0), BuiltinVector(device, "duroz_LightColor2"));
}

// hasMainLight is set by hand because List leaves it alone. A quarter turn about x puts the sun's
// direction on the y axis, so a y component of length 1 confirms the whole vector.
TEST_F(ObjectLightsTest, TheMainLightIsTheListedDirectionalLightWithoutCookie)
{
    const Quaternionf down = EulerToQuaternion(Vector3f(3.14159265f * 0.5f, 0.0f, 0.0f));
    Light* sun = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), down);
    List(sun);
    lights.hasMainLight = true;
    AddPointLights({ 1 });
    const ObjectLightsBlock& block = Select(4);
    ASSERT_NE(nullptr, block.mainLight);
    EXPECT_EQ(sun, block.mainLight->light);
    EXPECT_EQ(1, block.pixelLightCount) << "the main light is not also a pixel light";
    SetupForwardBaseLights(block);
    const Vector4f direction = BuiltinVector(device, "_WorldSpaceLightPos0");
    const Vector3f expected = sun->GetWorldLightDirection();
    EXPECT_NEAR(expected.y, direction.y, 1e-6f);
    EXPECT_NEAR(1.0f, std::fabs(direction.y), 1e-5f);
    EXPECT_EQ(0.0f, direction.w);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(1)) << "DIRECTIONAL";

    // With a cookie it is drawn as a pixel light instead.
    lights.lights[0].hasCookie = 1;
    // Only the entry's flag changed, not the Light. The sun now leads the two pixel lights, ahead
    // of the point light at distance 1. The first block is not read after this call, which may
    // have moved it.
    const ObjectLightsBlock& cookied = Select(4);
    EXPECT_EQ(nullptr, cookied.mainLight);
    ASSERT_EQ(2, cookied.pixelLightCount);
    EXPECT_EQ(sun, cookied.GetLights()[0]->light);
}

// The limit of 4 yields no pixel lights under the fallback; the nearest light leads the four
// vertex lights instead. The ambient is white so that a stray ambient term would show up as a
// nonzero coefficient.
TEST_F(ObjectLightsTest, TheVertexLitFallbackTakesUpToTheDevicesLightsAndNoHarmonics)
{
    AddPointLights({ 1, 2, 3, 4, 5, 6 });
    const ObjectLightsBlock& block = Select(4, false, true, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(0, block.pixelLightCount);
    ASSERT_EQ(4, block.vertexLightCount);
    EXPECT_EQ(LightAt(0), block.GetVertexLights()[0]->light);
    for (float c : block.sh)
        EXPECT_EQ(0.0f, c);
}

// The distances are shuffled so that list order and importance order differ. Indices 1, 3, 5, 4
// stand at distances 1, 2, 3, 4, while 2 and 0, at 5 and 6, miss the four places. Halving light
// 1's visibility fade does not cost it the first place.
TEST_F(ObjectLightsTest, VertexLitListsHoldTheMostImportantLightsAsIndices)
{
    AddPointLights({ 6, 1, 5, 2, 4, 3 });
    lights.lights[1].visibilityFade = 0.5f;
    dynamic_array<int> list(kMemTempAlloc);
    // A leading entry moves the expected start to 1, so a returned offset that ignored the
    // existing contents would be noticed.
    list.push_back(-1);
    const std::vector<int> indices = AllIndices();
    const uint32_t offset = SelectVertexLights(list, indices.data(), 6, lights, node);
    EXPECT_EQ(1u, offset);
    ASSERT_EQ(5u, list.size() - offset);
    EXPECT_EQ(4, list[offset]);
    EXPECT_EQ((std::vector<int>{ 1, 3, 5, 4 }), std::vector<int>(list.begin() + offset + 1, list.end()));

    // Forgets lights recorded earlier, so that the sizes below count this call alone.
    device.lights.clear();
    SetupFixedFunctionLights(list[offset], &list[offset + 1], lights);
    ASSERT_EQ(4u, device.lights.size());
    EXPECT_EQ(0, device.lights[0].index);
    EXPECT_FLOAT_EQ(0.5f, device.lights[0].light.color[0]) << "the visibility fade scales the colour";
    EXPECT_EQ(4, device.enabledLights.back());
}

// With weight 1 the scale is 2 * 2.956793 = 5.913586, which makes sh[0] about 1.668. Coefficients
// are stored as RGB triples, so sh[3] is the red part of c1 and sh[18] that of c6. The direction
// has z near 0, so sh[18] is about 5.9136 * 0.9461747 * -1/3 = -1.865.
TEST_F(ObjectLightsTest, ADirectionalLightFoldsIntoTheHarmonicsFromItsSide)
{
    const Quaternionf down = EulerToQuaternion(Vector3f(3.14159265f * 0.5f, 0.0f, 0.0f));
    Light* sun = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), down);
    float sh[27] = {};
    AddLightToSH(node, *sun, sh, 1.0f);
    const float scale = 2.0f * 2.956793f;
    EXPECT_NEAR(scale * 0.2820948f, sh[0], 1e-5f);
    const Vector3f d = sun->GetWorldLightDirection();
    EXPECT_NEAR(scale * -0.4886025f * d.y, sh[3], 1e-5f);
    EXPECT_NEAR(scale * 0.9461747f * (d.z * d.z - 1.0f / 3.0f), sh[18], 1e-5f);
    SetSHConstants(sh);
    const float s = std::sqrt(3.14159265f);
    // c1 carries the opposite sign of d.y, and the factor here, about -0.326, turns it back, so
    // the shader constant has the sign of the direction itself.
    EXPECT_NEAR(-(std::sqrt(3.0f) / (3.0f * s)) * sh[3], BuiltinVector(device, "duroz_SHAr").y, 1e-5f);
}

namespace
{
    // Four probes on the unit corners with the same coefficients: any position inside their one
    // cell blends to those coefficients.
    void FillUniformProbes(LightProbes& probes, float base)
    {
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<LightProbeCoefficients> coefficients(kMemTempAlloc);
        dynamic_array<Tetrahedron> cells(kMemTempAlloc);
        dynamic_array<Vector3f> rays(kMemTempAlloc);
        const Vector3f corners[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) };
        for (const Vector3f& corner : corners)
        {
            positions.push_back(corner);
            rays.push_back(Vector3f(0, 0, -1));
            LightProbeCoefficients set;
            // Coefficient k is base + k, so every slot differs and a shifted or swapped one is
            // noticed: with base 10, slot 2 holds 12 and slot 26 holds 36.
            for (int k = 0; k < 27; k++)
                set.sh[k] = base + (float)k;
            coefficients.push_back(set);
        }
        Tetrahedron cell;
        const int indices[4] = { 0, 1, 2, 3 };
        for (int i = 0; i < 4; i++)
        {
            cell.indices[i] = indices[i];
            cell.neighbors[i] = 0;
        }
        // The inner cell's rows: position to the first three barycentric weights.
        const float r0[4] = { -1, -1, -1, 0 }, r1[4] = { 1, 0, 0, 0 }, r2[4] = { 0, 1, 0, 0 };
        // Applied to a position minus corner 3, the rows give 1 - x - y - z, x and y. At (0.2,
        // 0.2, 0.2) that is 0.4, 0.2 and 0.2, which leaves 0.2 for corner 3.
        for (int c = 0; c < 4; c++)
        {
            cell.matrix.Get(0, c) = r0[c];
            cell.matrix.Get(1, c) = r1[c];
            cell.matrix.Get(2, c) = r2[c];
        }
        cells.push_back(cell);
        probes.SetBakedData(positions, coefficients, cells, rays);
    }
}

// Runs one selection three times, changing only the renderer and its probe flag. With probes the
// first coefficient is 0.1 * 3.5449078 + 10 = 10.354, without them 0.354. In the third case the
// component's flag is on but the node points at the fixture's own renderer, so the kind of
// renderer alone decides.
TEST_F(ObjectLightsTest, ProbeLitRenderersAddTheProbesToTheirAmbientAndOthersDoNot)
{
    LightmapSettings* lightmaps = Create<LightmapSettings>();
    LightProbes* probes = Create<LightProbes>();
    FillUniformProbes(*probes, 10.0f);
    lightmaps->SetLightProbes(probes);
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
    GameObject* gameObject = MakeGameObject("Probed");
    Renderer* renderer = static_cast<Renderer*>(AddRenderer(gameObject));
    renderer->SetUseLightProbes(true);
    // Inside the probes' cell.
    TransformOf(gameObject)->SetPosition(Vector3f(0.2f, 0.2f, 0.2f));

    const ColorRGBAf ambient(0.1f, 0.2f, 0.3f, 1.0f);
    struct Case
    {
        BaseRenderer* renderer;
        bool useProbes;
        bool expectProbes;
    };
    const Case cases[] = {
        { renderer, true, true },
        { renderer, false, false },
        { node.renderer, true, false }, // a renderer that is no component has no probe flag
    };
    BaseRenderer* const own = node.renderer;
    for (const Case& c : cases)
    {
        renderer->SetUseLightProbes(c.useProbes);
        node.renderer = c.renderer;
        // The centre's coordinates add up to 0.6, below 1, so it lies inside the tetrahedron of
        // the unit corners.
        node.transformInfo.worldAABB = AABB(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.5f, 0.5f, 0.5f));
        const ObjectLightsBlock& block = Select(4, false, false, ambient);
        const float probe0 = c.expectProbes ? 10.0f : 0.0f;
        EXPECT_NEAR(ambient.r * 3.5449078f + probe0, block.sh[0], 1e-4f) << c.useProbes;
        EXPECT_NEAR(ambient.b * 3.5449078f + (c.expectProbes ? 12.0f : 0.0f), block.sh[2], 1e-4f) << c.useProbes;
        EXPECT_NEAR(c.expectProbes ? 36.0f : 0.0f, block.sh[26], 1e-4f) << c.useProbes;
        // Lets the next case start with an empty buffer; block must not be read past this point.
        buffer.clear();
    }
    node.renderer = own;
    // The manager slot outlives the fixture, so it is emptied here to keep later tests from
    // finding this test's settings.
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}
