/*
 * Runs canvases and UI renderers on real game objects, with a shader-state device and a test
 * screen of 320 by 480 installed as globals. The fixture builds canvases and renderers under
 * transforms. The tests then call the rebuild, batch, submit and overlay steps by hand and read
 * back the slots, entries, sort keys and batch data. Because device, screen, capabilities and the
 * renderer scene are shared by the process, what a test puts there is taken out again at its end.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/RectTransform.h"
#include "Runtime/Canvas/UIRenderer.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ReferenceModel.h"
#include "Tests/Support/ShaderStateDevice.h"
#include "Tests/Support/TestScreenManager.h"

using namespace UI;

namespace
{
    // Lays quads 5 units square along x, 10 apart, with corners going round from the lower left by
    // way of the upper left. Quad 1 spans x 10 to 15, and two quads give eight vertices.
    std::vector<UIVertex> RendererQuads(int count)
    {
        std::vector<UIVertex> vertices;
        for (int q = 0; q < count; q++)
        {
            const float x = (float)q * 10.0f;
            for (const Vector3f& corner : { Vector3f(x, 0.0f, 0.0f), Vector3f(x, 5.0f, 0.0f), Vector3f(x + 5.0f, 5.0f, 0.0f), Vector3f(x + 5.0f, 0.0f, 0.0f) })
                vertices.push_back(UIVertex{ corner, ColorRGBA32(255, 255, 255, 255), Vector2f(0.0f, 0.0f) });
        }
        return vertices;
    }
}

class CanvasTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        // Shaders compile against a device that makes their passes.
        m_SavedCaps = GetGraphicsCaps();
        // Default capabilities keep the result independent of what the process had before; the
        // saved copy goes back in the teardown.
        GetGraphicsCaps() = GraphicsCapabilities();
        SetGfxDevice(&m_Device);
        Shader::InitializeClass();
        Duroz::Material::InitializeClass();
        m_Screen = &InstallTestScreenManager();
        m_Screen->width = 320;
        m_Screen->height = 480;
    }

    void TearDown() override
    {
        // The base teardown runs first, while the screen and device are still installed for
        // whatever it takes down.
        HierarchyTest::TearDown();
        ReleaseScreenManager();
        // The device is a member of the fixture, so the global pointer must be dropped before the
        // fixture itself goes.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // A canvas on a new root (or child) object at the position, with a RectTransform.
    Canvas* MakeCanvas(const char* name, Transform* parent = nullptr, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), int mode = Canvas::kRenderThroughCameras)
    {
        Transform* transform = MakeTransform(name, parent);
        // The position comes before the canvas is added, because a later move alone leaves the
        // sort key as it was.
        transform->SetPosition(position);
        AddComponent(*transform->GetGameObject(), kClassID_RectTransform, nullptr);
        Canvas* canvas = static_cast<Canvas*>(AddComponent(*transform->GetGameObject(), kClassID_Canvas, nullptr));
        // The canvas is already added under its first mode here, so another mode is followed by a
        // disable and enable to register it again. With an equal mode both steps are skipped.
        if (mode != canvas->GetRenderMode())
        {
            canvas->SetRenderMode(mode);
            Readd(canvas);
        }
        return canvas;
    }

    static void Readd(Canvas* canvas)
    {
        canvas->SetEnabled(false);
        canvas->SetEnabled(true);
    }

    // Activity and parent are settled before the component is added, so the renderer starts its
    // life below the wanted canvas and, if asked, inactive.
    UIRenderer* MakeRenderer(const char* name, Transform* parent, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, active);
        TransformOf(gameObject)->SetParent(parent, kWorldPositionStays);
        return static_cast<UIRenderer*>(AddComponent(*gameObject, kClassID_UIRenderer, nullptr));
    }

    using HierarchyTest::TransformOf;
    // Lets canvases and renderers be passed directly. The using declaration above is needed
    // because this overload would otherwise hide the base's.
    static Transform* TransformOf(Duroz::Component* component) { return component->GetGameObject()->QueryComponentExact<Transform>(); }

    // The counter gives each shader a name of its own. The shader has either a _Stencil property
    // of 2, which the stencil test expects to see raised, or an unrelated property and no stencil
    // value.
    Duroz::Material* MakeMaterial(bool withStencil)
    {
        Shader* shader = Create<Shader>();
        const std::string name = "CanvasTest" + std::to_string(++m_Shaders);
        shader->SetScript(core::string(("Shader \"" + name + "\" { Properties { " + (withStencil ? "_Stencil (\"s\", Float) = 2" : "_Other (\"o\", Float) = 0") +
                                        " } SubShader { Pass { } } }")
                                           .c_str()));
        return Duroz::Material::CreateMaterial(shader, 0);
    }

    // Returns a copy, empty when there is no list, so an order taken earlier can be compared with
    // the one after a change.
    static std::vector<const Canvas*> Roots()
    {
        std::vector<const Canvas*> roots;
        if (const dynamic_array<Canvas*>* list = RootCanvasList::Get())
            roots.assign(list->begin(), list->end());
        return roots;
    }

    ShaderStateDevice m_Device;
    GraphicsCapabilities m_SavedCaps;
    // Set from the installed manager and released through ReleaseScreenManager, so the fixture
    // does not delete it.
    TestScreenManager* m_Screen = nullptr;
    int m_Shaders = 0;
};

TEST_F(CanvasTest, VerticesKeepWholeQuadsAndOnlyARealColourChangeRebatches)
{
    Canvas* canvas = MakeCanvas("Canvas");
    UIRenderer* renderer = MakeRenderer("Quad", TransformOf(canvas));
    const std::vector<UIVertex> four = RendererQuads(1);
    renderer->SetVertices(four.data(), 4);
    // The rebuild is what attaches slot 0 and makes entry 0. The setters called after it must
    // update that entry without another rebuild.
    canvas->RebuildRendererList();
    ASSERT_TRUE(renderer->GetSlot(0).IsAttached());
    EXPECT_EQ(&canvas->GetRenderData(), renderer->GetSlot(0).data);

    // Lowered by hand, since attaching raised it; otherwise the next check could not tell whether
    // the colour did.
    canvas->GetRenderData().rebatch = false;
    renderer->SetColor(ColorRGBA32(255, 255, 255, 255));
    EXPECT_FALSE(canvas->GetRenderData().rebatch) << "the same colour";
    renderer->SetColor(ColorRGBA32(255, 0, 0, 255));
    EXPECT_TRUE(canvas->GetRenderData().rebatch);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), canvas->GetRenderData().entries[0].color);

    const std::vector<UIVertex> eight = RendererQuads(2);
    renderer->SetVertices(eight.data(), 8);
    ASSERT_EQ(8, renderer->GetVertexCount());
    EXPECT_EQ(0, std::memcmp(eight.data(), renderer->GetVertices(), 8 * sizeof(UIVertex)));
    // The entry borrows the renderer's array, so it would be left with a stale pointer if the
    // array were replaced and the entry not told.
    EXPECT_EQ(renderer->GetVertices(), canvas->GetRenderData().entries[0].vertices) << "the entry follows the new array";
    EXPECT_EQ(8, canvas->GetRenderData().entries[0].vertexCount);

    LogEntryCapture log;
    // Six vertices are one quad and two left over, so the count goes down to 4 and a single log
    // entry reports it.
    renderer->SetVertices(eight.data(), 6);
    EXPECT_EQ(4, renderer->GetVertexCount()) << "whole quads only";
    EXPECT_EQ(1u, log.Size()) << log.Describe();
    renderer->SetVertices(nullptr, 0);
    EXPECT_EQ(nullptr, renderer->GetVertices());
    EXPECT_EQ(0, renderer->GetVertexCount());
}

TEST_F(CanvasTest, MaterialsGetTwoHiddenStencilCopiesMadeOncePerMaterial)
{
    Canvas* canvas = MakeCanvas("Canvas");
    UIRenderer* renderer = MakeRenderer("Quad", TransformOf(canvas));
    Duroz::Material* stencilled = MakeMaterial(true);
    renderer->SetMaterial(stencilled, nullptr);
    // Ids are kept instead of pointers because the copies are destroyed further down, and the id
    // of a destroyed object resolves to null.
    const int mask = renderer->GetMaskMaterialID();
    const int release = renderer->GetMaskReleaseMaterialID();
    ASSERT_NE(0, mask);
    ASSERT_NE(0, release);
    Duroz::Material* maskCopy = PPtr<Duroz::Material>::FromInstanceID(mask).Resolve();
    Duroz::Material* releaseCopy = PPtr<Duroz::Material>::FromInstanceID(release).Resolve();
    ASSERT_NE(nullptr, maskCopy);
    ASSERT_NE(nullptr, releaseCopy);
    EXPECT_EQ(13, maskCopy->GetHideFlags());
    EXPECT_EQ(13, releaseCopy->GetHideFlags());
    const ShaderLab::FastPropertyName stencilOp("_StencilOp");
    const ShaderLab::FastPropertyName stencil("_Stencil");
    EXPECT_EQ(3.0f, maskCopy->GetFloat(stencilOp));
    EXPECT_EQ(4.0f, releaseCopy->GetFloat(stencilOp));
    EXPECT_EQ(0.0f, releaseCopy->GetFloat(ShaderLab::FastPropertyName("_ColorMask")));
    // The material stores 2, so the release copy holds 2 + 1 = 3 while the mask copy keeps 2.
    EXPECT_EQ(3.0f, releaseCopy->GetFloat(stencil)) << "one above the material's";
    EXPECT_EQ(2.0f, maskCopy->GetFloat(stencil));

    renderer->SetMaterial(stencilled, nullptr);
    EXPECT_EQ(mask, renderer->GetMaskMaterialID()) << "the same material makes no new copies";
    EXPECT_EQ(release, renderer->GetMaskReleaseMaterialID());

    Duroz::Material* plain = MakeMaterial(false);
    renderer->SetMaterial(plain, nullptr);
    EXPECT_EQ(nullptr, PPtr<Duroz::Material>::FromInstanceID(mask).Resolve()) << "the old copies are gone";
    EXPECT_EQ(nullptr, PPtr<Duroz::Material>::FromInstanceID(release).Resolve());
    // The release copy is made even without a stencil property; it just does not gain one.
    Duroz::Material* plainRelease = PPtr<Duroz::Material>::FromInstanceID(renderer->GetMaskReleaseMaterialID()).Resolve();
    ASSERT_NE(nullptr, plainRelease);
    EXPECT_FALSE(plainRelease->HasProperty(stencil)) << "no stencil value of its own to raise";
}

TEST_F(CanvasTest, RenderersJoinTheNearestCanvasAndReparentingDirtiesBothLists)
{
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    UIRenderer* renderer = MakeRenderer("Quad", TransformOf(first));
    // Both canvases are roots, so the renderer's parent alone decides which rebuild gathers it.
    // The second finds nothing below it and stays empty.
    first->RebuildRendererList();
    second->RebuildRendererList();
    ASSERT_EQ(&first->GetRenderData(), renderer->GetSlot(0).data);
    EXPECT_EQ(0u, second->GetRenderData().entries.size());

    TransformOf(renderer)->SetParent(TransformOf(second), kWorldPositionStays);
    // The canvas left behind must be marked too, or its list would go on counting a renderer that
    // is no longer below it.
    EXPECT_TRUE(first->GetRenderData().listDirty);
    EXPECT_TRUE(second->GetRenderData().listDirty);
    // The first canvas is not rebuilt here: the slot must move on the second's rebuild alone.
    second->RebuildRendererList();
    EXPECT_EQ(&second->GetRenderData(), renderer->GetSlot(0).data);

    // A renderer inactive when it is added marks nothing; the next rebuild gathers it anyway.
    second->RebuildRendererList();
    UIRenderer* hidden = MakeRenderer("Hidden", TransformOf(second), false);
    // The rebuild just before left the flag down, so a mark made by adding the renderer would show
    // here.
    EXPECT_FALSE(second->GetRenderData().listDirty);
    second->RebuildRendererList();
    EXPECT_TRUE(hidden->GetSlot(0).IsAttached());
}

TEST_F(CanvasTest, AlphaIsClampedMultipliedDownTheTreeAndZeroHidesEverything)
{
    Canvas* canvas = MakeCanvas("Canvas");
    const struct
    {
        float stored, read;
    } clamps[] = { { -0.5f, 0.0f }, { 3.0f, 1.0f }, { 0.25f, 0.25f } };
    for (const auto& clamp : clamps)
    {
        // The expected values lie within 0 to 1 once CheckConsistency has run: -0.5 reads 0, 3
        // reads 1, and 0.25 is unchanged.
        canvas->SetAlpha(clamp.stored);
        canvas->CheckConsistency();
        EXPECT_EQ(clamp.read, canvas->GetAlpha()) << clamp.stored;
    }

    Canvas* child = MakeCanvas("Child", TransformOf(canvas));
    ASSERT_EQ(canvas, child->GetParentCanvas());
    canvas->SetAlpha(0.5f);
    child->SetAlpha(0.5f);
    // The child's own alpha times its parent's is 0.5 * 0.5 = 0.25. These values are exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(0.25f, child->GetEffectiveAlpha());

    UIRenderer* renderer = MakeRenderer("Quad", TransformOf(child));
    const std::vector<UIVertex> quad = RendererQuads(1);
    // With vertices and a material the child has something to batch, so the later refusal can come
    // only from the parent's alpha. The child's own stays at 0.5.
    renderer->SetVertices(quad.data(), 4);
    renderer->SetMaterial(MakeMaterial(false), nullptr);
    EXPECT_TRUE(child->PrepareBatches());
    EXPECT_EQ(0.25f, child->GetBatchData().alpha);
    canvas->SetAlpha(0.0f);
    EXPECT_FALSE(child->PrepareBatches()) << "a transparent parent hides its children";
}

TEST_F(CanvasTest, ADestroyedCanvasLeavesNoChildPointingAtIt)
{
    Canvas* parent = MakeCanvas("Parent");
    Canvas* child = MakeCanvas("Child", TransformOf(parent));
    ASSERT_EQ(parent, child->GetParentCanvas());
    ASSERT_EQ(1u, parent->GetChildren().size());
    // Disabling and destroying are told apart: the link outlasts the first, but after the second
    // it would dangle if it were not cleared.
    parent->SetEnabled(false);
    EXPECT_EQ(parent, child->GetParentCanvas()) << "a disabled canvas still exists";
    DestroyObjectImmediate(parent);
    EXPECT_EQ(nullptr, child->GetParentCanvas());
}

TEST_F(CanvasTest, RootCanvasesGoByDepthAndOnlyOverlayCanvasesResort)
{
    Canvas* near = MakeCanvas("Near", nullptr, Vector3f(0.0f, 0.0f, 1.0f), Canvas::kRenderOverlay);
    // Far is made second yet must stand first, so creation order cannot pass for the sort: the
    // larger z leads.
    Canvas* far = MakeCanvas("Far", nullptr, Vector3f(0.0f, 0.0f, 5.0f), Canvas::kRenderOverlay);
    EXPECT_EQ((std::vector<const Canvas*>{ far, near }), Roots()) << "5 draws first";

    TransformOf(near)->SetPosition(Vector3f(0.0f, 0.0f, 1.00005f));
    // The move is only 0.00005, so the key keeps its old value and is not replaced by 1.00005.
    near->UpdateParentCanvas();
    EXPECT_EQ(1.0f, near->GetSortKey()) << "within the tolerance";
    TransformOf(near)->SetPosition(Vector3f(0.0f, 0.0f, 5.5f));
    EXPECT_EQ(1.0f, near->GetSortKey()) << "a move alone changes nothing";
    EXPECT_EQ((std::vector<const Canvas*>{ far, near }), Roots());
    // The update takes the new key. As 5.5 is above Far's 5, Near now leads.
    near->UpdateParentCanvas();
    EXPECT_EQ(5.5f, near->GetSortKey());
    EXPECT_EQ((std::vector<const Canvas*>{ near, far }), Roots());

    // Camera canvases keep their key but are not sorted again.
    Canvas* low = MakeCanvas("Low", nullptr, Vector3f(0.0f, 0.0f, -3.0f));
    Canvas* high = MakeCanvas("High", nullptr, Vector3f(0.0f, 0.0f, -2.0f));
    const std::vector<const Canvas*> before = Roots();
    TransformOf(low)->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    // At 10 Low would lead the other camera canvas in a sort by depth, so an unchanged order shows
    // that none took place.
    low->UpdateParentCanvas();
    EXPECT_EQ(10.0f, low->GetSortKey());
    EXPECT_EQ(before, Roots());
    (void)high;
}

TEST_F(CanvasTest, TheRootOverlayCanvasCoversTheScreenEveryFrame)
{
    Canvas* canvas = MakeCanvas("Overlay", nullptr, Vector3f(3.0f, 4.0f, 0.0f), Canvas::kRenderOverlay);
    RectTransform* rect = canvas->GetGameObject()->QueryComponent<RectTransform>();
    // The anchor and size start at values the update has to overwrite, and the object stands off
    // the origin, so a rect left alone would fail.
    rect->SetAnchorMin(Vector2f(0.3f, 0.3f));
    rect->SetSizeDelta(Vector2f(10.0f, 10.0f));
    UpdateCanvases();
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect->GetAnchorMin());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), rect->GetAnchorMax());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    EXPECT_EQ(Vector2f(320.0f, 480.0f), rect->GetSizeDelta());
    // With the pivot in the middle, the position is half the screen: 320 / 2 = 160 and 480 / 2 =
    // 240.
    EXPECT_EQ(Vector2f(160.0f, 240.0f), rect->GetPosition());

    // Camera canvases keep their own rect.
    Canvas* world = MakeCanvas("World");
    RectTransform* worldRect = world->GetGameObject()->QueryComponent<RectTransform>();
    worldRect->SetSizeDelta(Vector2f(7.0f, 9.0f));
    UpdateCanvases();
    EXPECT_EQ(Vector2f(7.0f, 9.0f), worldRect->GetSizeDelta());
}

TEST_F(CanvasTest, ZTestModesAreSetForEachPass)
{
    ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet();
    ASSERT_NE(nullptr, sheet);
    const ShaderLab::FastPropertyName mode("duroz_GUIZTestMode");
    // No canvas exists here, so the mode must be set even when a pass has nothing to draw. Both
    // passes write the same global property, which is why each value is read before the next call.
    SubmitCameraCanvases();
    ASSERT_NE(nullptr, sheet->FindValue(mode));
    EXPECT_EQ(4.0f, *sheet->FindValue(mode));
    RenderOverlayCanvases();
    EXPECT_EQ(8.0f, *sheet->FindValue(mode));
}

TEST_F(CanvasTest, StoredCanvasHasItsFieldsAndThreeBytesWithoutAlignment)
{
    // The behaviour's game object and enabled byte (aligned), alpha 0.75, render mode 0, no
    // camera, normals on, position UVs off, pixel perfect on.
    const uint8_t stored[] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x00, 0x40, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1 };
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored, stored + sizeof(stored));
    Canvas* canvas = Create<Canvas>();
    ReadObjectFromBuffer(*canvas, bytes);
    EXPECT_EQ(0.75f, canvas->GetAlpha());
    EXPECT_EQ(Canvas::kRenderOverlay, canvas->GetRenderMode());
    EXPECT_TRUE(canvas->GetNormals());
    EXPECT_FALSE(canvas->GetPositionUVs());
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*canvas, written);
    // Sizes are asserted first because the comparison reads that many bytes from both arrays. The
    // fields take 12 + 4 + 4 + 8 + 3 = 31 bytes; padding after the last three would make 32.
    ASSERT_EQ(bytes.size(), written.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), written.data(), bytes.size()));
}

// Canvases written by a writer of their own (Tests/Fixtures/canvas_stored_gen.py): each reads
// back with its values and writes the same bytes.
TEST_F(CanvasTest, CanvasesStoredByTheModelReadBackAndWriteTheSameBytes)
{
    // Over the rows each flag is both on and off, and -2.5 lies outside the range to which alpha
    // is clamped.
    struct Case { const char* alpha; int mode; bool normals, uvs, pixelPerfect; } cases[] = {
        { "0.75", Canvas::kRenderOverlay, true, false, true },
        { "0", Canvas::kRenderThroughCameras, false, true, false },
        { "-2.5", Canvas::kRenderOverlay, false, false, false },
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> stored = RunReferenceModelBytes("canvas_stored_gen.py",
            { "canvas", c.alpha, std::to_string(c.mode), c.normals ? "1" : "0", c.uvs ? "1" : "0", c.pixelPerfect ? "1" : "0" });
        ASSERT_EQ(31u, stored.size()) << "the model did not run: " << c.alpha;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(stored.begin(), stored.end());
        Canvas* canvas = Create<Canvas>();
        ReadObjectFromBuffer(*canvas, bytes);
        // Reading alone does not clamp: -2.5 comes back as -2.5, and so can be written again with
        // the same bytes. The clamp belongs to CheckConsistency.
        EXPECT_EQ(std::stof(c.alpha), canvas->GetAlpha()) << c.alpha;
        EXPECT_EQ(c.mode, canvas->GetRenderMode()) << c.alpha;
        EXPECT_EQ(c.normals, canvas->GetNormals()) << c.alpha;
        EXPECT_EQ(c.uvs, canvas->GetPositionUVs()) << c.alpha;
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*canvas, written);
        EXPECT_EQ(stored, std::vector<uint8_t>(written.begin(), written.end())) << c.alpha;
    }
}

TEST_F(CanvasTest, CameraCanvasesQueueOneIntermediateRendererPerBatchInBatchOrder)
{
    // The queue belongs to the shared scene, so renderers left in it would be added to the count
    // below.
    GetRendererScene().ClearIntermediateRenderers();
    Canvas* canvas = MakeCanvas("World");
    canvas->GetGameObject()->SetLayer(5);
    Duroz::Material* first = MakeMaterial(false);
    Duroz::Material* second = MakeMaterial(false);
    const std::vector<UIVertex> quad = RendererQuads(1);
    UIRenderer* a = MakeRenderer("A", TransformOf(canvas));
    a->SetVertices(quad.data(), 4);
    a->SetMaterial(first, nullptr);
    UIRenderer* b = MakeRenderer("B", TransformOf(canvas));
    b->SetVertices(quad.data(), 4);
    // The two quads have the same vertices and differ only in material, which keeps them in
    // separate batches.
    b->SetMaterial(second, nullptr);
    Canvas* overlay = MakeCanvas("Overlay", nullptr, Vector3f(0.0f, 0.0f, 0.0f), Canvas::kRenderOverlay);
    UIRenderer* c = MakeRenderer("C", TransformOf(overlay));
    c->SetVertices(quad.data(), 4);
    c->SetMaterial(first, nullptr);
    // This canvas has a renderer with vertices and a material like the others, so its lack of
    // batches comes from the mode and not from an empty list.
    Canvas* unused = MakeCanvas("Unused", nullptr, Vector3f(0.0f, 0.0f, 0.0f), 2);
    UIRenderer* d = MakeRenderer("D", TransformOf(unused));
    d->SetVertices(quad.data(), 4);
    d->SetMaterial(first, nullptr);

    // No rebuild or batch call comes before this: submitting has to gather the renderers and batch
    // them itself.
    SubmitCameraCanvases();
    const IntermediateRenderers& queued = GetRendererScene().GetIntermediateRenderers();
    ASSERT_EQ(2, queued.GetRendererCount()) << "the camera canvas alone, one renderer per batch";
    std::vector<int> materials;
    for (int i = 0; i < 2; i++)
    {
        const BaseRenderer* renderer = queued.GetSceneNodes()[i].renderer;
        ASSERT_NE(nullptr, renderer);
        // Batch 0 has key 0 and batch 1 has key 65536, so sorting by key keeps the batch order.
        EXPECT_EQ((uint32_t)i * 65536u, renderer->GetSortKey());
        // Layer 5 was set on the canvas's object alone, so the queued renderers take it from there
        // and not from the quads' objects.
        EXPECT_EQ(5, queued.GetSceneNodes()[i].layer);
        materials.push_back(static_cast<const IntermediateRenderer*>(renderer)->GetMaterial(0).GetInstanceID());
    }
    // The expected ids come from the batch data, so this checks that the queue follows the
    // batches, whichever material they put first.
    EXPECT_EQ((std::vector<int>{ canvas->GetBatchData().materials[0], canvas->GetBatchData().materials[1] }), materials);
    EXPECT_EQ(0u, unused->GetBatchData().GetBatchCount()) << "render mode 2 is never batched";
    EXPECT_EQ(0u, overlay->GetBatchData().GetBatchCount()) << "overlay canvases batch when they draw";
    GetRendererScene().ClearIntermediateRenderers();
}
