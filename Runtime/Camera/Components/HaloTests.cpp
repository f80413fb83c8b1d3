/*
 * Checks how halos are kept as manager records and turned into triangle strip vertices. The
 * fixture puts its own script mapper, halo manager and current camera in place, and the tests then
 * add Halo components, a light or bare records. Render calls the manager directly, and the
 * recording device keeps the chunk from which vertex counts, colours and positions are read. The
 * managers sit in shared context slots, so SetUp saves the earlier ones and TearDown puts them
 * back.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Components/Halo.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace
{
    class HaloTest : public OverlayTest
    {
    protected:
        // The base setup comes first because it installs the recording device. The mapper must
        // hold a shader under the halo material's name before anything is drawn.
        void SetUp() override
        {
            OverlayTest::SetUp();
            m_SavedMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
            m_SavedHalos = GetManagerFromContext(ManagerContext::kHaloManager);
            ScriptMapper* mapper = Create<ScriptMapper>();
            Shader* shader = Create<Shader>();
            shader->SetScript(core::string("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { Color (1, 1, 1, 1) } } }"));
            mapper->AddShader(*shader, "Hidden/Internal-Halo");
            SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
            manager = Create<HaloManager>();
            manager->AwakeFromLoad(kAwakeCreatedByCode);
            SetManagerPtrInContext(ManagerContext::kHaloManager, manager);
            camera = MakeCamera();
            // RenderRenderable gets no camera, so distances and the culling mask come from this
            // current one.
            GetCameraRegistry().SetCurrentCamera(camera);
        }
        // Undoes SetUp before the base teardown, so that neither the registry nor the context is
        // left pointing at this test's objects.
        void TearDown() override
        {
            GetCameraRegistry().SetCurrentCamera(nullptr);
            SetManagerPtrInContext(ManagerContext::kHaloManager, m_SavedHalos);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, m_SavedMapper);
            OverlayTest::TearDown();
        }

        // A halo of the size at world z, in front of the camera at the origin.
        Halo* MakeHalo(float z, float size = 2.0f, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int layer = 0)
        {
            GameObject* gameObject = MakeGameObject("halo");
            gameObject->SetLayer(layer);
            TransformOf(gameObject)->SetPosition(Vector3f(0, 0, z));
            Halo* halo = static_cast<Halo*>(AddComponent(*gameObject, kClassID_Halo, nullptr));
            halo->SetSize(size);
            halo->SetColor(color);
            return halo;
        }

        // Returns the last recorded chunk, or a shared empty one with 0 vertices when nothing was
        // drawn. The reference points into the device's list and is invalid once that list is
        // cleared.
        const RecordedChunkVBO::Chunk& Render()
        {
            CameraCullingResults results;
            manager->RenderRenderable(results);
            static const RecordedChunkVBO::Chunk none{};
            return device.chunkVBO.chunks.empty() ? none : device.chunkVBO.chunks.back();
        }

        HaloManager* manager = nullptr;
        Camera* camera = nullptr;

    private:
        Object* m_SavedMapper = nullptr;
        Object* m_SavedHalos = nullptr;
    };
}

// The byte comparison also catches a changed field order or width, which the getters cannot show.
TEST_F(HaloTest, ResetWritesTheGeneratorsStoredForm)
{
    Halo* halo = Create<Halo>();
    halo->Reset();
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 255), halo->GetColor());
    EXPECT_EQ(5.0f, halo->GetSize());
    EXPECT_EQ(BytesOf(StoredOverlay("reset halo")), Written(*halo));
}

// Deleting 3 from 1, 2, 3 leaves 2 last, so 3 is given out again. Deleting 2 then leaves 1, 3, so
// the next handle is 4. A handle kept after its deletion may therefore name a different halo
// later.
TEST_F(HaloTest, HandlesFollowTheLastRecord)
{
    const int a = manager->AddHalo();
    const int b = manager->AddHalo();
    const int c = manager->AddHalo();
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), (std::vector<int>{ a, b, c }));
    manager->DeleteHalo(c);
    EXPECT_EQ(c, manager->AddHalo()) << "the deleted last handle comes back";
    manager->DeleteHalo(b);
    EXPECT_EQ(4, manager->AddHalo()) << "a middle gap is not reused";
    ASSERT_EQ(3u, manager->GetRecords().size());
    EXPECT_EQ(a, manager->GetRecords()[0].handle);
    EXPECT_EQ(c, manager->GetRecords()[1].handle);
}

TEST_F(HaloTest, HalosFadeBetweenOneAndTwoRadiiAndCloserOnesAreSkipped)
{
    struct Case
    {
        float distanceInRadii;
        int expectedChannel; // -1: not drawn
    };
    // With the default size of 2 the halos stand at z 4, 3, 2, 1.8 and -6. Between one and two
    // radii the channel is (distance / radius - 1) * 255, so 1.5 gives 127.5, rounded to 128. At
    // exactly one radius the halo still adds its 21 vertices, with all channels 0.
    const Case cases[] = { { 2.0f, 255 }, { 1.5f, 128 }, { 1.0f, 0 }, { 0.9f, -1 }, { -3.0f, -1 } };
    for (const Case& c : cases)
    {
        Halo* halo = MakeHalo(2.0f * c.distanceInRadii);
        // Without this, a skipped halo would get the chunk of the case before.
        device.chunkVBO.chunks.clear();
        const RecordedChunkVBO::Chunk& chunk = Render();
        if (c.expectedChannel < 0)
            EXPECT_EQ(0u, chunk.vertices) << c.distanceInRadii;
        else
        {
            ASSERT_EQ(21u, chunk.vertices) << c.distanceInRadii;
            const std::vector<RecordedStripVertex> v = StripVerticesOf(chunk);
            EXPECT_EQ(c.expectedChannel, v[0].color.r) << c.distanceInRadii;
            EXPECT_EQ(c.expectedChannel, v[0].color.a) << c.distanceInRadii;
        }
        // Leaves the next case with one halo to draw, so its count stays 21.
        halo->SetEnabled(false);
    }
}

TEST_F(HaloTest, EachHaloIsTwentyOneVerticesOfOneStripAtQueue3000)
{
    MakeHalo(10.0f);
    MakeHalo(12.0f, 1.0f);
    MakeHalo(12.0f, 1.0f, ColorRGBA32(255, 255, 255, 255), 7)->GetGameObject();
    // Masks out the third halo's layer, leaving 2 * 21 = 42 vertices.
    camera->SetCullingMask(~(1u << 7));
    const RecordedChunkVBO::Chunk& chunk = Render();
    EXPECT_EQ(kDrawTriangleStrip, chunk.mode);
    EXPECT_EQ(42u, chunk.vertices) << "the culled layer's halo is not drawn";
    EXPECT_EQ(1, chunk.draws);
    const std::vector<RecordedStripVertex> v = StripVerticesOf(chunk);
    // Q, Q, W, ...: the centre is pulled a third of the radius towards the camera.
    EXPECT_NEAR(-10.0f + 0.333f * 2.0f, v[0].z, 1e-5f);
    // The first outer vertex lies one full radius to the left, at the middle of the texture's left
    // edge. The centre is at -10 + 0.666 = -9.334, as view space looks down negative z.
    EXPECT_EQ(-2.0f, v[2].x);
    EXPECT_EQ(0.0f, v[2].u);
    EXPECT_EQ(0.5f, v[2].v);

    // SetUp registers nothing itself, so the entry must come from the manager.
    bool registered = false;
    for (const auto& entry : GetCameraRegistry().GetRenderables())
        registered = registered || (entry.first == 3000 && entry.second == manager);
    EXPECT_TRUE(registered);
}

// At five radii this halo would be drawn in full, so only the replacement shader can keep the list
// empty.
TEST_F(HaloTest, ReplacementRendersDrawNoHalos)
{
    MakeHalo(10.0f);
    CameraCullingResults results;
    results.replacementShader = Create<Shader>();
    manager->RenderRenderable(results);
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
}

// Ten radii away, no record is skipped for distance. The limit gives 3120 * 21 = 65520 vertices;
// the last record would have made 65541.
TEST_F(HaloTest, OnlyTheFirst3120RecordsAreLookedAt)
{
    for (int i = 0; i < 3121; i++)
    {
        const int handle = manager->AddHalo();
        manager->SetHalo(handle, Vector3f(0, 0, 10), ColorRGBA32(255, 255, 255, 255), 1.0f, 1u);
    }
    const RecordedChunkVBO::Chunk& chunk = Render();
    EXPECT_EQ(3120u * 21u, chunk.maxVertices);
    EXPECT_EQ(3120u * 21u, chunk.vertices);
}

// No Halo component is involved: the light holds a record only while it is enabled and set to draw
// a halo.
TEST_F(HaloTest, ALightsHaloIsARecordOfTheScenesManager)
{
    GameObject* gameObject = MakeGameObject("light");
    TransformOf(gameObject)->SetPosition(Vector3f(1, 2, 3));
    Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
    EXPECT_TRUE(manager->GetRecords().empty());
    light->SetDrawHalo(true);
    ASSERT_EQ(1u, manager->GetRecords().size());
    EXPECT_EQ(Vector3f(1, 2, 3), manager->GetRecords()[0].position);
    light->SetEnabled(false);
    EXPECT_TRUE(manager->GetRecords().empty()) << "a disabled light gives its halo back";
}
