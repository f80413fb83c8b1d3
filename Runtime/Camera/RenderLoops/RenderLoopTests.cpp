/*
 * Checks what the render loop draws, in which order and with which device state, by placing
 * recording renderers in front of a camera and reading back the log they write. Renderers and
 * queue callbacks append to one vector, which the fixture's Render() clears before it culls and
 * renders, so their interleaving compares as a plain list of strings. Other tests skip the camera:
 * they build render objects and pass records by hand and run the sort or a pass filter on them.
 * The fixtures replace process-wide state (graphics caps, device, shader keywords, lightmap
 * settings), which TearDown restores or resets; a test that changes other global state has to undo
 * that itself.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Appends its name and key to the log when the render loop invokes it.
    class LoggingRenderable : public Renderable
    {
    public:
        LoggingRenderable(std::vector<std::string>& log, const char* name)
            : m_Log(log)
            , m_Name(name) {}
        void RenderRenderable(const CameraCullingResults&) override { m_Log.push_back(m_Name); }

    private:
        // A reference to the fixture's draws, the vector the recording renderers write to as well;
        // that shared log is what lets a test see a callback between two draws.
        std::vector<std::string>& m_Log;
        std::string m_Name;
    };

    // Recording renderers in front of an orthographic camera on a recording device.
    class RenderLoopTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            // Saved before the next line overwrites the global caps with default ones, so that the
            // tests do not depend on what an earlier test or the machine left there; TearDown
            // writes the copy back.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&device);
            scene.Begin();
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 32, 32));
            // The camera stands at z -10 and looks towards positive z, so an object added at z 5
            // has view depth 15 and a larger z means farther away.
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            plain = scene.MakeShader("Shader \"Test/Plain\" { SubShader { Pass { } } }");
        }
        void TearDown() override
        {
            // The registry is handed raw pointers, so a callback leaves it before its memory is
            // freed; the other order would leave the registry with a dangling entry.
            for (LoggingRenderable* renderable : m_Renderables)
            {
                GetCameraRegistry().RemoveRenderable(renderable);
                delete renderable;
            }
            scene.End();
            MeshRendererTest::TearDown();
            CameraScene::FlushScene();
            // The device is a member of this fixture and dies with it, so the global pointer must
            // not outlive the test. It is cleared after the scene has been torn down.
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
            // Keywords are global, and drawing with a LOD fade other than 0.999 switches one on;
            // without the reset it would carry over into the next test.
            g_ShaderKeywords.Reset();
        }

        // Makes a new material per call, so two calls with the same queue give two different
        // materials. Tests that need objects to share a material call this once and pass the
        // pointer on.
        Duroz::Material* MaterialAtQueue(int queue, Shader* shader = nullptr)
        {
            Duroz::Material* material = CameraScene::MakeMaterial(shader != nullptr ? shader : plain);
            material->SetCustomRenderQueue(queue);
            return material;
        }
        // The recorder logs into draws under its name. The number of materials is the number of
        // slots, and x moves the object sideways without changing its view depth.
        DrawRecordingRenderer& Add(const char* name, float z, std::initializer_list<Duroz::Material*> materials, float x = 0.0f)
        {
            return scene.AddRecorder(name, draws, Vector3f(x, 0, z), materials);
        }
        void AddCallback(const char* name, int queue)
        {
            // The fixture owns the callback until TearDown; a test need not remove it.
            m_Renderables.push_back(new LoggingRenderable(draws, name));
            GetCameraRegistry().AddRenderable(m_Renderables.back(), queue);
        }
        void Render()
        {
            // Clearing first makes the log hold a single render, so a test may add objects and
            // render again. A test that needs an earlier log has to copy it before calling this.
            draws.clear();
            CameraScene::CullAndRender(*camera);
        }

        ShaderStateDevice device;
        CameraScene scene;
        Camera* camera = nullptr;
        Shader* plain = nullptr;
        std::vector<std::string> draws;

    private:
        GraphicsCapabilities m_SavedCaps;
        std::vector<LoggingRenderable*> m_Renderables;
    };

    // A render object for the sort tests, with no material, shader or node; everything not set
    // here is zero, including the sorting key and the static batch index.
    RenderObjectData ObjectAt(float distance, int queue = 3000)
    {
        RenderObjectData object = {};
        object.distance = distance;
        object.queue = queue;
        // Zero would be a valid lightmap index and make the object lightmapped; 255 is at or above
        // kFirstNonLightmapIndex (254), so it is not.
        object.lightmapIndex = 255;
        return object;
    }

    // Gives each object one record, in object order, sorts the records and returns the object
    // indices in draw order. The objects themselves stay where they are: distances 3, 1, 2 in a
    // transparent order give 1, 2, 0.
    std::vector<int> SortedIndices(RenderObjectDataContainer& objects, RenderPassRecordOrder::Kind kind)
    {
        RenderPassRecords records(kMemTempAlloc);
        // The first-pass bits of both paths are set, so the same records suit the forward and the
        // vertex-lit orders.
        for (uint32_t i = 0; i < objects.size(); i++)
            records.push_back(RenderPassRecord{ (int32_t)i, kForwardFirstPassBit | kVertexFirstPassBit });
        SortRenderPassRecords(records, objects, kind);
        std::vector<int> order;
        for (const RenderPassRecord& record : records)
            order.push_back(record.objectIndex);
        return order;
    }
}

TEST_F(RenderLoopTest, QueueCallbacksRunAfterTheObjectsOfTheirQueueAndOnceInTheirList)
{
    // A callback runs before the first object whose queue is greater than its key. Key 2450 is not
    // below 2450, so it waits for the object at 2500; key 3000 waits for the one at 3001. The
    // transparent list starts above 2450 and does not run that callback a second time.
    Add("geometry", 0, { MaterialAtQueue(2000) });
    Add("alphaTest", 0, { MaterialAtQueue(2450) });
    Add("last opaque", 0, { MaterialAtQueue(2500) });
    Add("transparent", 0, { MaterialAtQueue(3000) });
    Add("after", 0, { MaterialAtQueue(3001) });
    AddCallback("callback 2450", 2450);
    AddCallback("halo 3000", 3000);
    Render();
    EXPECT_EQ((std::vector<std::string>{ "geometry", "alphaTest", "callback 2450", "last opaque", "transparent", "halo 3000", "after" }), draws);
}

TEST_F(RenderLoopTest, ACallbackWithoutLaterObjectsRunsAfterTheListAndOneBelowTheListIsPassedOver)
{
    Add("geometry", 0, { MaterialAtQueue(2000) });
    Add("transparent", 0, { MaterialAtQueue(3000) });
    // 1000 is below the first opaque queue, 2000, so this runs ahead of the geometry, and the
    // transparent list then passes over it. No object follows 3000 and 4999, so they run when the
    // transparent list finishes. 5000 is not below kQueueIndexMax and does not run at all.
    AddCallback("background 1000", 1000);
    AddCallback("halo 3000", 3000);
    AddCallback("overlay 4999", 4999);
    AddCallback("beyond 5000", 5000);
    Render();
    EXPECT_EQ((std::vector<std::string>{ "background 1000", "geometry", "transparent", "halo 3000", "overlay 4999" }), draws);
}

TEST_F(RenderLoopTest, QueuesUpTo2500AreOpaqueAndOneMaterialSlotMakesOneObject)
{
    // 2500 and 2501 lie on either side of kGeometryQueueIndexMax, which itself still counts as
    // opaque; the slots are given out of queue order on purpose, to tell list order from draw
    // order.
    Duroz::Material* opaque = MaterialAtQueue(2500);
    Duroz::Material* transparent = MaterialAtQueue(2501);
    Duroz::Material* first = MaterialAtQueue(0);
    Add("three slots", 0, { opaque, transparent, first });
    Render();
    const RenderLoop& loop = camera->GetRenderLoop();
    ASSERT_EQ(2u, loop.objectLists[kOpaqueList].size());
    ASSERT_EQ(1u, loop.objectLists[kTransparentList].size());
    // The list keeps the order of the material slots, 0 then 2, although slot 2 has the lower
    // queue and draws first: sorting moves the pass records, not the render objects.
    EXPECT_EQ(0, loop.objectLists[kOpaqueList][0].materialIndex);
    EXPECT_EQ(2500, loop.objectLists[kOpaqueList][0].queue);
    EXPECT_EQ(2, loop.objectLists[kOpaqueList][1].materialIndex);
    EXPECT_EQ(0, loop.objectLists[kOpaqueList][1].queue);
    EXPECT_EQ(1, loop.objectLists[kTransparentList][0].materialIndex);
    // Objects made from one renderer point to the same culled node, even across the two lists. The
    // pointers are compared here and not followed.
    EXPECT_EQ(loop.objectLists[kOpaqueList][0].node, loop.objectLists[kTransparentList][0].node);
    // Queue 0 draws first; the three draws are the renderer's three subsets.
    EXPECT_EQ((std::vector<std::string>{ "three slots#2", "three slots", "three slots#1" }), draws);
}

TEST_F(RenderLoopTest, OpaqueObjectsDrawNearestFirstAndTransparentOnesFarthestFirst)
{
    // One material and one queue for all three, so that nothing but the distance can decide. View
    // depths are 30, 15 and 20 for z 20, 5 and 10, and the objects are added out of that order.
    Duroz::Material* opaque = MaterialAtQueue(2000);
    Add("far", 20, { opaque });
    Add("near", 5, { opaque });
    Add("middle", 10, { opaque });
    Render();
    EXPECT_EQ((std::vector<std::string>{ "near", "middle", "far" }), draws);

    Duroz::Material* transparent = MaterialAtQueue(3000);
    // Both glass objects draw after the opaque ones, though the one at z 2 is nearer than all of
    // them: the lists are drawn one after the other. Within the transparent list, depth 40 comes
    // before depth 12.
    Add("far glass", 30, { transparent });
    Add("near glass", 2, { transparent }, 8.0f);
    Render();
    EXPECT_EQ((std::vector<std::string>{ "near", "middle", "far", "far glass", "near glass" }), draws)
        << "orthographic sort: the view depth decides, not the lateral offset";
}

TEST_F(RenderLoopTest, SortingLayerAndOrderOutrankTheQueue)
{
    // By queue alone the order would be 1000, 1500, 2000, 2400, the exact reverse of the one
    // expected below, so each neighbouring pair shows the layer or the order overruling the queue.
    DrawRecordingRenderer& top = Add("top layer, queue 1000", 0, { MaterialAtQueue(1000) });
    Add("default layer, queue 2000", 0, { MaterialAtQueue(2000) });
    DrawRecordingRenderer& ordered = Add("default layer, order 1, queue 1500", 0, { MaterialAtQueue(1500) });
    top.SetSortingLayerAndOrder(1, 0);
    ordered.SetSortingLayerAndOrder(0, 1);
    DrawRecordingRenderer& below = Add("layer -1, queue 2400", 0, { MaterialAtQueue(2400) });
    // The layer is a signed 16-bit value in the sorting key: -1 is stored as 0xFFFF and has to
    // sort before 0, not after 1.
    below.SetSortingLayerAndOrder(-1, 0);
    Render();
    EXPECT_EQ((std::vector<std::string>{ "layer -1, queue 2400", "default layer, queue 2000", "default layer, order 1, queue 1500",
                                         "top layer, queue 1000" }),
              draws);
}

TEST_F(RenderLoopTest, EqualDrawStatesShareOnePassSetUpAndEveryObjectStillDraws)
{
    Duroz::Material* shared = MaterialAtQueue(2000);
    Add("a", 5, { shared });
    Add("b", 6, { shared });
    Render();
    EXPECT_EQ(2u, draws.size());
    EXPECT_EQ(1, device.blendSets) << "the second object reuses the pass the first set up";

    // The device keeps counting over renders, so the counter is set back before the second one.
    device.blendSets = 0;
    // At z 7 it is the farthest, which leaves a and b next to each other: one set-up for their run
    // and one for this object. Were it drawn between them, there would be three.
    Add("other material", 7, { MaterialAtQueue(2000) });
    Render();
    EXPECT_EQ(3u, draws.size());
    EXPECT_EQ(2, device.blendSets);
}

namespace
{
    // Logs, per draw, its name with the pass colour, the object scale and the world position the
    // device holds at that moment.
    class StateRecordingRenderer : public DrawRecordingRenderer
    {
    public:
        StateRecordingRenderer(const char* rendererName, std::vector<std::string>& drawLog, const Vector3f& center, const ShaderStateDevice& device)
            : DrawRecordingRenderer(rendererName, drawLog, AABB(center, Vector3f(0.5f, 0.5f, 0.5f)))
            , m_Device(device)
        {
        }
        // Runs inside the draw call, when pass, transform and object scale should already be on
        // the device; it reads them back from there, so the log shows what the draw would really
        // have used.
        void Render(int, const VertexChannelBindings&) override
        {
            // z holds the LOD fade and w the inverse scale, as SetObjectScaleAndLODFade lays them
            // out. An object with fade 0 and inverse scale 1 logs "scale 0 1".
            const Vector4f scale = m_Device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
            const Vector3f position = m_Device.GetWorldMatrix().GetPosition();
            char text[160];
            std::snprintf(text, sizeof(text), "%s color %g %g scale %g %g at %g %g", name.c_str(), m_Device.color[0], m_Device.color[1], scale.z, scale.w,
                          position.x, position.z);
            log.push_back(text);
        }
        void UpdateTransformInfo() override
        {
            DrawRecordingRenderer::UpdateTransformInfo();
            // Runs after the base class has filled in the transform info. With the box centre as
            // translation, the logged position tells whether a draw got its own world matrix or
            // one left by a neighbour.
            m_TransformInfo.worldMatrix.SetTranslate(box.m_Center);
        }

    private:
        const ShaderStateDevice& m_Device;
    };

    std::vector<std::string> DrawsOf(const std::vector<std::string>& draws, const std::string& name)
    {
        std::vector<std::string> own;
        for (const std::string& draw : draws)
        {
            // The space belongs to the comparison: without it "object1" would also match the draws
            // of "object10" to "object19".
            if (draw.compare(0, name.size() + 1, name + " ") == 0)
                own.push_back(draw);
        }
        return own;
    }
}

// Pass lists are kept per sub-shader and options, and a draw skips its pass set-up when its
// state equals the one before; neither may change what an object draws among others.
TEST_F(RenderLoopTest, AnObjectAmongOthersDrawsWithTheSameStatesAsAlone)
{
    // More sub-shaders than pass lists are kept, some with more passes than a list holds.
    std::vector<Duroz::Material*> materials;
    // The colour identifies the pass: red is the shader's number of passes, green the index of the
    // pass. Pass 2 of the five-pass shader logs "color 5 2", so a pass taken from another shader's
    // list would show.
    for (int passes = 1; passes <= 11; passes++)
    {
        std::string text = "Shader \"Test/Passes" + std::to_string(passes) + "\" { SubShader { ";
        for (int j = 0; j < passes; j++)
            text += "Pass { Lighting Off Color (" + std::to_string(passes) + ", " + std::to_string(j) + ", 0, 1) } ";
        materials.push_back(MaterialAtQueue(2000, scene.MakeShader(text + "} }")));
    }
    // Red 20 is used by none of the shaders above, and green tells the Vertex pass (0) from the
    // VertexLM pass (1), so the log shows whether an object was drawn as lightmapped.
    Shader* vertexLit = scene.MakeShader("Shader \"Test/VertexLitColors\" { SubShader { Pass { Tags { \"LightMode\"=\"Vertex\" } Lighting Off "
                                         "Color (20, 0, 0, 1) } Pass { Tags { \"LightMode\"=\"VertexLM\" } Lighting Off Color (20, 1, 0, 1) } } }");
    materials.push_back(MaterialAtQueue(2000, vertexLit));
    std::vector<std::unique_ptr<StateRecordingRenderer>> renderers;
    for (int i = 0; i < 36; i++)
    {
        const std::string name = "object" + std::to_string(i);
        // A grid of six columns, x from -5 to 5, and six rows, z from 1 to 6. Object 7 lands at x
        // -3, z 2; no two objects share a position.
        renderers.push_back(std::make_unique<StateRecordingRenderer>(name.c_str(), draws, Vector3f((float)(i % 6) * 2.0f - 5.0f, 0, (float)(i / 6) + 1.0f), device));
        StateRecordingRenderer& renderer = *renderers.back();
        // Pairs of neighbours share a material, one of them lightmapped; the pairs go through the
        // materials out of order, some with another scale.
        renderer.materials.push_back(materials[(size_t)(i / 2 * 5) % materials.size()]->GetInstanceID());
        // Objects 0, 4, 8 and so on: the first of every second pair, so neighbours with the same
        // material can differ in object scale.
        renderer.inverseScale = i % 4 == 0 ? 0.5f : 1.0f;
        // Up to object 23 the even one of a pair is lightmapped, from 24 on the odd one. The
        // twelve materials repeat from object 24, since 5 and 12 share no factor, so a material's
        // second pair has the roles swapped: 0 and 25 are lightmapped, 1 and 24 are not.
        if ((i + i / 24) % 2 == 0)
            renderer.SetLightmap(1);
        renderer.Enter();
    }
    Render();
    // A copy, because the renders below clear and refill draws.
    const std::vector<std::string> together = draws;

    size_t total = 0;
    for (std::unique_ptr<StateRecordingRenderer>& renderer : renderers)
    {
        std::vector<std::vector<int>> saved;
        // The other renderers stay in the scene but lose their materials, and so have no slot to
        // draw. All material lists are saved, the tested one's too, which lets the loop after the
        // render restore them by index.
        for (std::unique_ptr<StateRecordingRenderer>& other : renderers)
        {
            saved.push_back(other->materials);
            if (other != renderer)
                other->materials.clear();
        }
        Render();
        for (size_t i = 0; i < renderers.size(); i++)
            renderers[i]->materials = saved[i];
        const std::vector<std::string> alone = draws;
        // Without this an object that draws nothing in either render would compare equal and pass.
        ASSERT_FALSE(alone.empty()) << renderer->name;
        EXPECT_EQ(alone, DrawsOf(together, renderer->name));
        // Each pass shows in its draw's colour.
        EXPECT_EQ(alone.size(), std::set<std::string>(alone.begin(), alone.end()).size()) << renderer->name;
        total += alone.size();
    }
    // The loop compares draws under the known names; the equal totals show that the combined
    // render holds no others.
    EXPECT_EQ(total, together.size());
}

// Draws of one state skip the pass set-up, not their own object scale: a draw that changes the
// device's (as batched sprites do) leaves the next draw of the run its own.
TEST_F(RenderLoopTest, EveryDrawOfEqualStatesSetsItsOwnObjectScale)
{
    class ScaleChangingRenderer : public StateRecordingRenderer
    {
    public:
        ScaleChangingRenderer(const char* rendererName, std::vector<std::string>& drawLog, const Vector3f& center, ShaderStateDevice& device)
            : StateRecordingRenderer(rendererName, drawLog, center, device)
            , m_Changed(device)
        {
        }
        void Render(int subset, const VertexChannelBindings& channels) override
        {
            // Logs first and then spoils the scale. The new value can therefore appear only in a
            // later draw, as "scale 0 7", if the loop does not set that draw's own scale.
            StateRecordingRenderer::Render(subset, channels);
            m_Changed.SetInverseScale(7.0f);
        }

    private:
        // The same device the base class reads through a const reference; this one allows changing
        // it.
        ShaderStateDevice& m_Changed;
    };
    // One shared material and equal scales put the three draws into one run, where the second and
    // third skip the pass set-up. That is where a scale left by the previous draw could slip
    // through.
    Duroz::Material* shared = MaterialAtQueue(2000);
    std::vector<std::unique_ptr<StateRecordingRenderer>> renderers;
    for (int i = 0; i < 3; i++)
    {
        const std::string name = "object" + std::to_string(i);
        renderers.push_back(std::make_unique<ScaleChangingRenderer>(name.c_str(), draws, Vector3f(0.0f, 0.0f, (float)i + 1.0f), device));
        renderers.back()->materials.push_back(shared->GetInstanceID());
        renderers.back()->Enter();
    }
    Render();
    ASSERT_EQ(3u, draws.size());
    // The trailing space ends the number, so "scale 0 1.5" or "scale 0 10" would not match.
    for (const std::string& draw : draws)
        EXPECT_NE(std::string::npos, draw.find("scale 0 1 ")) << draw;
}

// Neighbours of one material that differ only in their property blocks each set the pass up.
TEST_F(RenderLoopTest, PropertyBlocksOfNeighboursReachTheirOwnDraws)
{
    Duroz::Material* tinted = MaterialAtQueue(
        2000, scene.MakeShader("Shader \"Test/Tinted\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) } SubShader { Pass { Lighting Off Color [_Color] } } }"));
    // "red" and "also red" have equal colours in separate blocks, the others differ; in all cases
    // the block's colour must replace the material's white.
    const struct
    {
        const char* name;
        float red, green;
    } cases[] = { { "red", 1, 0 }, { "also red", 1, 0 }, { "green", 0, 1 }, { "half", 0.5f, 0.5f } };
    std::vector<std::unique_ptr<StateRecordingRenderer>> renderers;
    std::vector<std::unique_ptr<MaterialPropertyBlock>> blocks;
    std::vector<std::string> expected;
    float z = 1.0f;
    for (const auto& c : cases)
    {
        renderers.push_back(std::make_unique<StateRecordingRenderer>(c.name, draws, Vector3f(0, 0, z), device));
        StateRecordingRenderer& renderer = *renderers.back();
        blocks.push_back(std::make_unique<MaterialPropertyBlock>(kMemDynamicArray));
        blocks.back()->AddColor(ShaderLab::FastPropertyName("_Color"), ColorRGBAf(c.red, c.green, 0, 1));
        renderer.SetProperties(blocks.back().get());
        // Comes after SetProperties, so that the hash is computed with this object's block in
        // place.
        renderer.ComputeCustomPropertiesHash();
        renderer.materials.push_back(tinted->GetInstanceID());
        renderer.Enter();
        char text[160];
        // The same format as the recording renderer's, so the strings compare exactly; the colours
        // are values that print without rounding. Increasing z makes the order of the cases the
        // draw order, nearest first.
        std::snprintf(text, sizeof(text), "%s color %g %g scale 0 1 at 0 %g", c.name, c.red, c.green, z);
        expected.push_back(text);
        z += 1.0f;
    }
    Render();
    EXPECT_EQ(expected, draws);
    // The blocks are declared after the renderers and are therefore destroyed before them.
    // Detaching them here keeps a renderer from being left with a pointer to a freed block.
    for (std::unique_ptr<StateRecordingRenderer>& renderer : renderers)
        renderer->SetProperties(nullptr);
}

TEST_F(RenderLoopTest, ForwardPassesAndTheVertexLitFallbackDrawWhatTheFilterLets)
{
    Shader* forward = scene.MakeShader("Shader \"Test/Forward\" { SubShader { Pass { } Pass { Tags { \"LightMode\"=\"ForwardBase\" } } "
                                       "Pass { Tags { \"LightMode\"=\"ForwardAdd\" } } Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } } }");
    Shader* vertexLit = scene.MakeShader("Shader \"Test/VertexLit\" { SubShader { Pass { Tags { \"LightMode\"=\"Vertex\" } } "
                                         "Pass { Tags { \"LightMode\"=\"VertexLM\" } } } }");
    Shader* vegetation = scene.MakeShader("Shader \"Test/Vegetation\" { SubShader { Pass { Tags { \"RequireOptions\"=\"SoftVegetation\" } } } }");
    // The queues 2000 to 2003 fix the order of the four objects, so the expected list depends on
    // which passes are drawn and not on sorting between them.
    Add("forward", 5, { MaterialAtQueue(2000, forward) });
    Add("vertex lit", 6, { MaterialAtQueue(2001, vertexLit) });
    DrawRecordingRenderer& lightmapped = Add("lightmapped", 7, { MaterialAtQueue(2002, vertexLit) });
    // Index 0 is a valid lightmap, so this object takes the VertexLM pass where the one before it
    // takes the Vertex pass. Either way one of the shader's two passes is drawn, not both.
    lightmapped.SetLightmap(0);
    Add("vegetation", 8, { MaterialAtQueue(2003, vegetation) });
    Render();
    // Always and ForwardBase, no pixel lights so no ForwardAdd; one vertex pass each; soft
    // vegetation is off.
    EXPECT_EQ((std::vector<std::string>{ "forward", "forward", "vertex lit", "lightmapped" }), draws);
}

TEST_F(RenderLoopTest, TheForwardPassFilter)
{
    // The options come first: a required bit that is not available rejects the pass whatever its
    // mode. Next, fallback selects the set of modes: without it ForwardBase passes, and ForwardAdd
    // if there are pixel lights; with it the vertex modes do, chosen by lightmapped and rgbm.
    // Always passes in both sets.
    const struct
    {
        uint32_t available, required;
        int mode;
        bool lightmapped, rgbm, fallback, pixelLights, expected;
    } cases[] = {
        { 0, 0, ShaderLab::kLightModeAlways, false, false, false, false, true },
        { 0, 0, ShaderLab::kLightModeForwardBase, false, false, false, false, true },
        { 0, 0, ShaderLab::kLightModeForwardAdd, false, false, false, false, false },
        { 0, 0, ShaderLab::kLightModeForwardAdd, false, false, false, true, true },
        { 0, 0, ShaderLab::kLightModeVertex, false, false, false, false, false },
        { 0, 1, ShaderLab::kLightModeAlways, false, false, false, false, false },
        { 1, 1, ShaderLab::kLightModeAlways, false, false, false, false, true },
        { 0, 0, ShaderLab::kLightModeVertex, false, false, true, false, true },
        { 0, 0, ShaderLab::kLightModeVertex, true, false, true, false, false },
        { 0, 0, ShaderLab::kLightModeVertexLM, true, false, true, false, true },
        { 0, 0, ShaderLab::kLightModeVertexLM, true, true, true, false, false },
        { 0, 0, ShaderLab::kLightModeVertexLMRGBM, true, true, true, false, true },
        { 0, 0, ShaderLab::kLightModeForwardBase, false, false, true, false, false },
        { 0, 0, ShaderLab::kLightModeAlways, true, false, true, false, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ForwardPassFilter(c.available, c.required, c.mode, c.lightmapped, c.rgbm, c.fallback, c.pixelLights))
            << "mode " << c.mode << " required " << c.required << " fallback " << c.fallback << " lightmapped " << c.lightmapped;
}

TEST_F(RenderLoopTest, TheLODFadeSwitchesItsKeywordAndReachesTheObjectScale)
{
    const int keyword = CreateShaderKeyword("ENABLE_LOD_FADE");
    // Full fade, 1.0, and zero both count as fading; 0.999 is the one value that leaves the
    // keyword off. The fade is written to the object scale in either case.
    const struct
    {
        float fade;
        bool enabled;
    } cases[] = { { 0.999f, false }, { 0.5f, true }, { 1.0f, true }, { 0.0f, true } };
    for (const auto& c : cases)
    {
        SetObjectScaleAndLODFade(device, c.fade, 0.25f);
        EXPECT_EQ(c.enabled, g_ShaderKeywords.IsEnabled(keyword)) << c.fade;
        const Vector4f scale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
        EXPECT_FLOAT_EQ(c.fade, scale.z);
        EXPECT_FLOAT_EQ(0.25f, scale.w);
    }
}

TEST_F(RenderLoopTest, ANaNDistanceSortsAfterEveryNumberInBothDirections)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RenderObjectDataContainer objects(kMemTempAlloc);
    // Larger distances are nearer. The transparent order therefore goes up, 1, 2, 3 (objects 3, 4,
    // 1), and the opaque one down, 3, 2, 1 (objects 1, 4, 3). The NaNs, objects 0 and 2, come last
    // in both and keep their object order.
    for (float d : { nan, 3.0f, nan, 1.0f, 2.0f })
        objects.push_back(ObjectAt(d));
    EXPECT_EQ((std::vector<int>{ 3, 4, 1, 0, 2 }), SortedIndices(objects, RenderPassRecordOrder::kForwardTransparent));
    EXPECT_EQ((std::vector<int>{ 1, 4, 3, 0, 2 }), SortedIndices(objects, RenderPassRecordOrder::kForwardOpaque));
    EXPECT_EQ((std::vector<int>{ 3, 4, 1, 0, 2 }), SortedIndices(objects, RenderPassRecordOrder::kVertexTransparent));

    // Many NaNs among numbers keep the sort within its range (an inconsistent order would not).
    RenderObjectDataContainer many(kMemTempAlloc);
    // 67 of the 200 distances are NaN and the rest repeat the values 0 to 16, so the list has many
    // ties besides. A NaN compared with plain < would look equal to every number, which is not a
    // valid ordering for a sort.
    for (int i = 0; i < 200; i++)
        many.push_back(ObjectAt(i % 3 == 0 ? nan : (float)(i % 17)));
    const std::vector<int> order = SortedIndices(many, RenderPassRecordOrder::kForwardTransparent);
    ASSERT_EQ(200u, order.size());
    // Checks neighbours: no object may belong before the one it follows. Ties give 0 and are
    // allowed.
    for (size_t i = 1; i < order.size(); i++)
        EXPECT_GE(CompareRenderDistance(many[order[i]].distance, many[order[i - 1]].distance, true), 0) << i;
}

TEST_F(RenderLoopTest, StaticBatchesAndLightmapsGroupOpaqueDraws)
{
    RenderObjectDataContainer objects(kMemTempAlloc);
    // By distance alone the order would be b (5), c (3), a (1), as larger is nearer. Instead a
    // leads through its lightmap, and on vertex lit c with batch 3 comes before b with batch 7
    // although b is nearer.
    RenderObjectData a = ObjectAt(1.0f, 2000), b = ObjectAt(5.0f, 2000), c = ObjectAt(3.0f, 2000);
    a.lightmapIndex = 2;
    b.staticBatchIndex = 7;
    c.staticBatchIndex = 3;
    for (const RenderObjectData& o : { a, b, c })
        objects.push_back(o);
    // The lightmapped object first, then the static batches descending on forward, ascending on
    // vertex lit; the distance does not decide before them.
    EXPECT_EQ((std::vector<int>{ 0, 1, 2 }), SortedIndices(objects, RenderPassRecordOrder::kForwardOpaque));
    EXPECT_EQ((std::vector<int>{ 0, 2, 1 }), SortedIndices(objects, RenderPassRecordOrder::kVertexOpaque));
}

TEST_F(RenderLoopTest, TheCameraReturnsEveryTemporaryTextureItBorrowedBeyondEight)
{
    RenderLoop& loop = camera->GetRenderLoop();
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    // Ten textures of different widths, 8 to 17, all handed out at the same time. The loop is
    // filled directly, without a render.
    for (int i = 0; i < 10; i++)
        loop.AddTemporaryTexture(pool.GetTemporary(8 + i, 8, 0, 0, 0, 0, 1));
    EXPECT_EQ(10, pool.GetHandedOutCount());
    loop.ReleaseTemporaryTextures();
    EXPECT_EQ(0, pool.GetHandedOutCount());
    // Released textures go to the pool's free list and are not destroyed at once. The count of 10
    // also relies on the pool having had no free textures when the test began.
    EXPECT_EQ(10, pool.GetFreeCount());
    EXPECT_TRUE(loop.temporaryTextures.empty());
}

TEST_F(RenderLoopTest, ReplacementDrawsOrderBySubShaderThenNearestAndDrawEveryPass)
{
    // The position of the matching sub-shader is the first sort key: type B matches index 0 and
    // type A index 1. "a near" at z 1 is the nearest object, yet draws after both B objects, and
    // twice because its sub-shader has two passes. "untagged" matches neither and is left out.
    Shader* replacement = scene.MakeShader("Shader \"Test/Replace\" { SubShader { Tags { \"RenderType\"=\"B\" } Pass { } } "
                                           "SubShader { Tags { \"RenderType\"=\"A\" } Pass { } Pass { } } }");
    Shader* typeA = scene.MakeShader("Shader \"Test/TypeA\" { SubShader { Tags { \"RenderType\"=\"A\" } Pass { } } }");
    Shader* typeB = scene.MakeShader("Shader \"Test/TypeB\" { SubShader { Tags { \"RenderType\"=\"B\" } Pass { } } }");
    Shader* untagged = scene.MakeShader("Shader \"Test/Untagged\" { SubShader { Pass { } } }");
    Add("a near", 1, { MaterialAtQueue(2000, typeA) });
    Add("b far", 9, { MaterialAtQueue(2000, typeB) });
    Add("b near", 2, { MaterialAtQueue(2000, typeB) });
    Add("untagged", 3, { MaterialAtQueue(2000, untagged) });
    // The replacement call below receives nodes, shader and tag but no camera, so the current
    // camera is set first. Culling is done by hand because the fixture's Render() would run the
    // camera's normal loop.
    GetCameraRegistry().SetCurrentCamera(camera);
    CameraCullingResults results;
    camera->Cull(results);
    draws.clear();
    RenderNodesWithReplacement(results.visibleRenderers, replacement, "RenderType");
    EXPECT_EQ((std::vector<std::string>{ "b near", "b far", "a near", "a near" }), draws);

    // This test does not go through Render(), so it empties the log itself before reusing the same
    // cull results.
    draws.clear();
    RenderNodesWithReplacement(results.visibleRenderers, replacement, "");
    EXPECT_EQ(4u, draws.size()) << "without a tag every object draws the first sub-shader";
}

TEST_F(RenderLoopTest, EveryOrderSortsListsAsItsComparisonDoesWhateverTheFields)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Shader* second = scene.MakeShader("Shader \"Test/Second\" { SubShader { Pass { } } }");
    // Two materials of one shader, one of another shader, and none at all: the orders have to tell
    // these apart and cope with an object that has neither material nor shader.
    const std::vector<Duroz::Material*> materials = { MaterialAtQueue(-1), MaterialAtQueue(-1), MaterialAtQueue(-1, second), nullptr };
    // Holds the awkward values for a sort that works on the bits of a float: 0 and -0 are equal
    // but differ in their bits, and NaN, infinity and a very large negative number sit at the ends
    // of the range. The repeated 1.0 is the fixed value.
    const float distances[] = { 1.0f, -1.0f, 0.0f, -0.0f, 2.5f, nan, -1e30f, std::numeric_limits<float>::infinity(), 1.0f };
    // As layer and order: (0, 1), (-1, 0), (1, -1) and (0, 0). Both halves are signed, so a sort
    // treating them as unsigned would put the -1 entries last.
    const uint32_t sortKeys[] = { 0x00010000u, 0x0000FFFFu, 0xFFFF0001u, 0 };
    const int queues[] = { 1000, 2450, 3000, 2000 };
    const int batches[] = { 7, -3, 0 };
    const uint16_t lightmaps[] = { 3, 255 };
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so every run tests the same lists; the unsigned product
    // wraps at 32 bits. The low 8 bits, which repeat after short periods, are dropped. The first
    // call gives seed 87628868, shifted 342300, and with range 9 returns 3, which picks the
    // distance -0. The state runs on from case to case, so changing one case changes the data of
    // those after it.
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // The last entry of each table is the value of a field that does not vary.
    auto pick = [&next](const auto& values, bool varies) {
        const uint32_t count = (uint32_t)(sizeof(values) / sizeof(values[0]));
        // A field that does not vary takes no number from the generator.
        return values[varies ? next(count) : count - 1];
    };
    const RenderPassRecordOrder::Kind kinds[] = { RenderPassRecordOrder::kForwardOpaque, RenderPassRecordOrder::kForwardTransparent,
                                                  RenderPassRecordOrder::kVertexOpaque, RenderPassRecordOrder::kVertexTransparent };
    enum
    {
        kMaterials = 1,
        kLayersAndQueues = 2,
        kBatchesAndLightmaps = 4,
        kManySlots = 8,
        // The four field flags together; the spread distances are not among them and are added
        // separately.
        kAll = 15,
        kSpreadDistances = 16
    };
    // Lists of few field sets, lists of more than a key ranks or out of object order, and long
    // lists of spread distances (sorted by wider digits).
    struct Case
    {
        int objects;
        int varies;
        bool reversed;
    };
    const Case cases[] = { { 2, kAll, false },        { 400, kMaterials, false }, { 400, kLayersAndQueues, false },
                           { 400, kBatchesAndLightmaps, false }, { 400, kAll, false }, { 400, kMaterials, true },
                           { 3000, kMaterials | kSpreadDistances, false }, { 3000, kAll | kSpreadDistances, false } };
    for (const Case& c : cases)
    {
        RenderObjectDataContainer objects(kMemTempAlloc);
        RenderPassRecords records(kMemTempAlloc);
        for (int i = 0; i < c.objects; i++)
        {
            // Spread distances run from -5000 to about 5485 in steps of 0.01, with few repeats;
            // otherwise the value comes from the table, where ties are common.
            const float distance = (c.varies & kSpreadDistances) != 0 ? (float)next(1u << 20) * 0.01f - 5000.0f : pick(distances, true);
            RenderObjectData object = ObjectAt(distance, pick(queues, (c.varies & kLayersAndQueues) != 0));
            object.sortingKey = pick(sortKeys, (c.varies & kLayersAndQueues) != 0);
            object.staticBatchIndex = pick(batches, (c.varies & kBatchesAndLightmaps) != 0);
            object.lightmapIndex = pick(lightmaps, (c.varies & kBatchesAndLightmaps) != 0);
            // Up to 200 slots, or slots 0 and 1 where batches and lightmaps vary, or slot 0
            // throughout.
            object.materialIndex = (uint16_t)((c.varies & kManySlots) != 0 ? next(200) : ((c.varies & kBatchesAndLightmaps) != 0 ? next(2) : 0));
            object.material = (c.varies & kMaterials) != 0 ? materials[next((uint32_t)materials.size())] : materials[0];
            object.shader = object.material != nullptr ? object.material->GetShader() : nullptr;
            objects.push_back(object);
            // One or two passes, the first flagged as first.
            const uint32_t passes = 1 + next(2);
            for (uint32_t p = 0; p < passes; p++)
                records.push_back(RenderPassRecord{ i, p | (p == 0 ? kForwardFirstPassBit | kVertexFirstPassBit : 0u) });
        }
        if (c.reversed)
            std::reverse(records.begin(), records.end());
        for (RenderPassRecordOrder::Kind kind : kinds)
        {
            // The reference result: std::sort with the plain comparison. It is not stable, so
            // comparing position by position relies on the comparison never leaving two different
            // records tied. Both sorts start from a fresh copy of the same records.
            RenderPassRecords expected(kMemTempAlloc);
            expected.assign(records.begin(), records.end());
            std::sort(expected.begin(), expected.end(), RenderPassRecordOrder(kind, objects));
            RenderPassRecords sorted(kMemTempAlloc);
            sorted.assign(records.begin(), records.end());
            SortRenderPassRecords(sorted, objects, kind);
            ASSERT_EQ(expected.size(), sorted.size());
            // Counted and checked once per order, so a failure gives one message naming the case
            // instead of thousands.
            int differences = 0;
            for (size_t i = 0; i < expected.size(); i++)
                differences += expected[i].objectIndex != sorted[i].objectIndex || expected[i].data != sorted[i].data;
            EXPECT_EQ(0, differences) << c.objects << " objects, fields varying " << c.varies << ", kind " << (int)kind
                                      << (c.reversed ? ", out of order" : "");
        }
    }
}

namespace
{
    // A vertex-lit camera over the recording renderers; lightmaps from the level's settings.
    class VertexLitRenderLoopTest : public RenderLoopTest
    {
    protected:
        void SetUp() override
        {
            // Comes first, because the camera and the scene used below are made by the base
            // fixture.
            RenderLoopTest::SetUp();
            camera->SetRenderingPath(Camera::kRenderPathVertex);
            // Read before the test's own settings take its place in the context; TearDown needs it
            // to put the previous manager back.
            m_SavedLightmaps = GetManagerFromContext(ManagerContext::kLightmapSettings);
            lightmaps = Create<LightmapSettings>();
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
            // Alpha references tell the two passes apart.
            shader = scene.MakeShader("Shader \"Test/VertexLM\" { SubShader { "
                                      "Pass { Tags { \"LightMode\"=\"Vertex\" } AlphaTest Greater 0.25 } "
                                      "Pass { Tags { \"LightMode\"=\"VertexLM\" } AlphaTest Greater 0.75 } } }");
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_SavedLightmaps);
            RenderLoopTest::TearDown();
        }
        // count lightmap sets, the last one without its lightmap texture when asked.
        void MakeLightmaps(int count, bool lastWithoutTexture)
        {
            // Every set starts without a texture and the loop fills them in. With count 2 and
            // lastWithoutTexture, set 0 gets one and set 1 does not; with count 0 the loop does
            // nothing and the level has no lightmaps.
            LightmapSettings::Lightmaps sets(kMemTempAlloc);
            sets.resize_initialized((uint32_t)count, LightmapData());
            for (int i = 0; i < count; i++)
            {
                if (!(lastWithoutTexture && i == count - 1))
                    sets[i].m_Lightmap = Create<Texture2D>();
            }
            lightmaps->SetLightmaps(sets);
        }

        LightmapSettings* lightmaps = nullptr;
        Shader* shader = nullptr;

    private:
        Object* m_SavedLightmaps = nullptr;
    };
}

TEST_F(VertexLitRenderLoopTest, AnObjectUsesItsLightmapPassOnlyWhenItsLightmapHasATexture)
{
    // Lightmap sets, the object's index, and the alpha reference of the pass drawn.
    const struct
    {
        int sets;
        bool lastWithoutTexture;
        int index;
        // In order: no sets and a non-lightmap index; a valid index; index 2 with two sets, one
        // past the end; a valid index whose set has no texture. The second alone may use the
        // VertexLM pass with reference 0.75.
        float alphaRef;
    } cases[] = { { 0, false, 255, 0.25f }, { 2, false, 1, 0.75f }, { 2, false, 2, 0.25f }, { 2, true, 1, 0.25f } };
    DrawRecordingRenderer& object = Add("object", 0, { MaterialAtQueue(2000, shader) });
    for (const auto& c : cases)
    {
        MakeLightmaps(c.sets, c.lastWithoutTexture);
        object.SetLightmap(c.index);
        // A value neither pass sets, so a reference left over from the previous case cannot pass
        // for this one's.
        device.alphaRef = -1.0f;
        Render();
        EXPECT_EQ(1u, draws.size()) << c.sets << " sets, index " << c.index;
        EXPECT_FLOAT_EQ(c.alphaRef, device.alphaRef) << c.sets << " sets, index " << c.index;
    }
}

TEST_F(VertexLitRenderLoopTest, ConsecutiveObjectsWithOneMaterialShareOnePassSetUp)
{
    // The shader has two passes, but without lightmaps an object draws just its Vertex pass, so
    // two objects make two draws and, sharing a material, one set-up.
    Duroz::Material* shared = MaterialAtQueue(2000, shader);
    Add("a", 5, { shared });
    Add("b", 6, { shared });
    device.blendSets = 0;
    Render();
    EXPECT_EQ((std::vector<std::string>{ "a", "b" }), draws);
    EXPECT_EQ(1, device.blendSets);

    // Farthest at z 7, it follows a and b without splitting their run, so the count rises by one.
    Add("c", 7, { MaterialAtQueue(2000, shader) });
    device.blendSets = 0;
    Render();
    EXPECT_EQ(3u, draws.size());
    EXPECT_EQ(2, device.blendSets) << "another material sets its pass up again";
}

TEST_F(VertexLitRenderLoopTest, AShaderWithoutAVertexLitSubShaderDrawsNothing)
{
    // ForwardBase is not a mode the vertex-lit path draws, and here it does not fall back to
    // another; Always is accepted on this path as on the forward one.
    Add("forward only", 0, { MaterialAtQueue(2000, scene.MakeShader("Shader \"Test/Base\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } } } }")) });
    Add("always", 1, { MaterialAtQueue(2000, scene.MakeShader("Shader \"Test/Always\" { SubShader { Pass { Tags { \"LightMode\"=\"Always\" } } } }")) });
    Render();
    EXPECT_EQ((std::vector<std::string>{ "always" }), draws);
}

TEST(VertexLitPassFilterTest, LightModesAndOptions)
{
    // Light mode, required options, lightmapped, RGBM, expected.
    const struct
    {
        int mode;
        uint32_t required;
        bool lightmapped;
        bool rgbm;
        bool expected;
    } cases[] = {
        { ShaderLab::kLightModeAlways, 0, true, false, true },     { ShaderLab::kLightModeVertex, 0, false, false, true },
        { ShaderLab::kLightModeVertex, 0, true, false, false },    { ShaderLab::kLightModeVertexLM, 0, true, false, true },
        { ShaderLab::kLightModeVertexLM, 0, false, false, false }, { ShaderLab::kLightModeVertexLM, 0, true, true, false },
        { ShaderLab::kLightModeVertexLMRGBM, 0, true, true, true }, { ShaderLab::kLightModeForwardBase, 0, false, false, false },
        { ShaderLab::kLightModeAlways, 1, false, false, false },
    };
    // The available options are fixed at 0, so the last case, requiring option 1, is rejected even
    // though its mode is Always. A lightmapped object takes VertexLM or VertexLMRGBM according to
    // rgbm, and not the Vertex pass.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, VertexLitPassFilter(0, c.required, c.mode, c.lightmapped, c.rgbm)) << c.mode << " " << c.required;
}

TEST(ForwardPassFilterTest, LightModesOptionsAndTheVertexLitFallback)
{
    const struct
    {
        int mode;
        uint32_t available;
        uint32_t required;
        bool lightmapped;
        bool fallback;
        bool pixelLights;
        bool expected;
    } cases[] = {
        { ShaderLab::kLightModeAlways, 0, 0, false, false, false, true },
        { ShaderLab::kLightModeForwardBase, 0, 0, false, false, false, true },
        { ShaderLab::kLightModeForwardAdd, 0, 0, false, false, false, false },
        { ShaderLab::kLightModeForwardAdd, 0, 0, false, false, true, true },
        { ShaderLab::kLightModeVertex, 0, 0, false, false, false, false },
        { ShaderLab::kLightModeForwardBase, 0, 1, false, false, false, false },
        { ShaderLab::kLightModeForwardBase, 1, 1, false, false, false, true },
        { ShaderLab::kLightModeVertex, 0, 0, false, true, false, true },
        { ShaderLab::kLightModeVertex, 0, 0, true, true, false, false },
        { ShaderLab::kLightModeVertexLM, 0, 0, true, true, false, true },
        { ShaderLab::kLightModeForwardBase, 0, 0, false, true, true, false },
        { ShaderLab::kLightModeAlways, 0, 0, true, true, false, true },
    };
    // Here rgbm is fixed to false. The case with both fallback and pixel lights shows that pixel
    // lights do not bring ForwardBase back once the vertex-lit fallback is in use.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, ForwardPassFilter(c.available, c.required, c.mode, c.lightmapped, false, c.fallback, c.pixelLights))
            << "mode " << c.mode << " required " << c.required << " fallback " << c.fallback;
    }
}
