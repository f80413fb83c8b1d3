/*
 * Draws small coloured quads through MeshRenderer on a real GL ES 2.0 device and compares the
 * whole frame read back, pixel by pixel, with the columns and rows the geometry must cover. The
 * fixture sets up the device, the object model and a projection in pixel units; a test then builds
 * objects with MakeRenderer, draws them with DrawAlone or RenderMultiple and checks with
 * RedExactly. Where batching matters, the device's draw-call count is compared too, since merged
 * and separate draws must give the same picture. The fixture's device, bindings and object list
 * are shared by these helpers, so objects are made after SetUp and destroyed before the device
 * goes.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Textures/BatchRenderer.h"

namespace
{
    const uint8_t kClearPixel[4] = { 0, 0, 0, 255 };
    const uint8_t kRedPixel[4] = { 255, 0, 0, 255 };

    // Mesh renderers drawn on the GL ES 2.0 device into the 32 x 32 target, one unit per pixel
    // around the centre, with the vertex colours.
    class MeshRendererScreenTest : public GLES20DeviceTestFixture
    {
    protected:
        // The base fixture runs first because the calls below need its device. The frame is
        // cleared last, to the opaque black that kClearPixel expects.
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            RecordedMessages().clear();
            m_Objects.Begin();
            m_Scope = new MeshRendererScope();
            SetGfxDevice(device);
            ResetTransformsAndDrawState();
            device->DisableVertexAttributes();
            Matrix4x4f projection = Matrix4x4f::identity;
            // Maps one unit to one pixel with the origin at the centre: with 32 pixels, x = -4
            // becomes -0.25 in clip space and lands on pixel edge 12, and x = 4 on edge 20, so
            // columns 12 to 19 are filled.
            projection.Get(0, 0) = 2.0f / kFramebufferSize;
            projection.Get(1, 1) = 2.0f / kFramebufferSize;
            device->SetProjectionMatrix(projection);
            bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
            bindings.Bind(kShaderChannelColor, kVertexCompColor);
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
        }
        // Undoes SetUp from the inside out: the objects go while the scope and the device still
        // exist, and the programs are cleared before the base fixture tears the device down.
        void TearDown() override
        {
            m_Objects.DestroyMade();
            delete m_Scope;
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        // The mesh is given to the filter last, when the renderer is already on the object, so it
        // reaches the renderer through the filter and not through a call on the renderer.
        MeshRenderer* MakeRenderer(Mesh* mesh, const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            transform->SetPosition(position);
            transform->SetLocalScale(scale);
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
            filter->SetSharedMesh(mesh);
            return renderer;
        }
        // As a render loop draws one renderer: its world matrix, then its material's sub-mesh.
        void DrawAlone(MeshRenderer* renderer)
        {
            // Render only draws the sub-mesh and sets no matrix, so the world matrix and transform
            // type have to be on the device first.
            BatchInstanceData entry = EntryOf(renderer);
            device->SetWorldMatrixAndType(entry.xform, entry.xformType);
            renderer->Render(0, bindings);
        }
        static BatchInstanceData EntryOf(MeshRenderer* renderer)
        {
            AABB box;
            renderer->GetWorldAABB(box);
            return BatchInstanceData{ renderer->GetWorldMatrix(), renderer, 0, renderer->GetTransformType() };
        }
        // Red exactly inside the pixel columns and rows given, clear elsewhere.
        ::testing::AssertionResult RedExactly(std::initializer_list<std::pair<int, int>> columns, int row0, int row1)
        {
            // The rows these tests ask for lie evenly about the centre (12 + 19 = 31, 8 + 23 =
            // 31), so it makes no difference whether the read-back starts at the top or the
            // bottom.
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            for (int y = 0; y < kFramebufferSize; y++)
            {
                for (int x = 0; x < kFramebufferSize; x++)
                {
                    bool inside = y >= row0 && y <= row1;
                    bool inColumn = false;
                    for (const auto& range : columns)
                        inColumn = inColumn || (x >= range.first && x <= range.second);
                    const uint8_t* expected = inside && inColumn ? kRedPixel : kClearPixel;
                    const uint8_t* got = &pixels[(y * kFramebufferSize + x) * 4];
                    for (int c = 0; c < 4; c++)
                    {
                        // Stops at the first channel that is off by more than the tolerance and
                        // dumps the frame, so a failure names one pixel and leaves the whole
                        // picture to look at.
                        if (std::abs((int)got[c] - (int)expected[c]) > kTolerance)
                            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is " << (int)got[c]
                                                                 << "; frame " << DumpFrame("mesh");
                    }
                }
            }
            return ::testing::AssertionSuccess();
        }

        EngineObjectsOfCase m_Objects;
        MeshRendererScope* m_Scope = nullptr;
        VertexChannelBindings bindings;
    };
}

TEST_F(MeshRendererScreenTest, ARedQuadFillsItsPixels)
{
    MeshRenderer* renderer = MakeRenderer(MakeQuadMesh({ { -4, -4, 4, 4, kRedVertex } }), Vector3f(0, 0, 0));
    DrawAlone(renderer);
    EXPECT_TRUE(RedExactly({ { 12, 19 } }, 12, 19));
}

TEST_F(MeshRendererScreenTest, TwoQuadsThroughRenderMultipleAreOneDraw)
{
    Mesh* mesh = MakeQuadMesh({ { -4, -4, 4, 4, kRedVertex } });
    BatchInstanceData entries[2] = { EntryOf(MakeRenderer(mesh, Vector3f(-8, 0, 0))), EntryOf(MakeRenderer(mesh, Vector3f(8, 0, 0))) };
    // The count is compared as a difference, so draws made earlier in the frame do not matter.
    const int drawsBefore = device->GetFrameStats().frame.drawCalls;
    MeshRenderer::RenderMultiple(entries, 2, bindings);
    EXPECT_EQ(1, device->GetFrameStats().frame.drawCalls - drawsBefore);
    // The quads are 8 wide and centred at -8 and 8, so they span -12 to -4 and 4 to 12: columns 4
    // to 11 and 20 to 27.
    EXPECT_TRUE(RedExactly({ { 4, 11 }, { 20, 27 } }, 12, 19));
}

TEST_F(MeshRendererScreenTest, ANonUniformScaleIsDrawnFromTheBakedCopy)
{
    MeshRenderer* renderer = MakeRenderer(MakeQuadMesh({ { -4, -4, 4, 4, kRedVertex } }), Vector3f(0, 0, 0), Vector3f(1, 2, 1));
    DrawAlone(renderer);
    EXPECT_NE(nullptr, renderer->GetScaledMesh());
    // The height doubles from 8 to 16 rows, 8 to 23. If the world matrix applied the scale again
    // on top of the baked copy, the quad would fill rows 0 to 31.
    EXPECT_TRUE(RedExactly({ { 12, 19 } }, 8, 23));
}

// Meshes of one material whose channels differ: the one without texture coordinates is not
// batched with the others and is drawn from its own vertices, whatever was drawn before it.
TEST_F(MeshRendererScreenTest, AMeshWithoutAChannelTheOthersHaveIsDrawnFromItsOwnVertices)
{
    bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    Mesh* textured = MakeQuadMesh({ { -2, -4, 2, 4, kRedVertex } }, "textured");
    const Vector2f uvs[4] = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
    textured->SetUV(0, uvs, 4);
    Mesh* plain = MakeQuadMesh({ { -2, -4, 2, 4, kRedVertex } }, "plain");
    // Puts the plain mesh at each of the five places in turn, so it comes first, last and between
    // batched neighbours.
    for (int without = 0; without < 5; without++)
    {
        // Without this clear, red left by the pass before would hide a quad that was not drawn.
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        BatchInstanceData entries[5];
        for (int i = 0; i < 5; i++)
            entries[i] = EntryOf(MakeRenderer(i == without ? plain : textured, Vector3f(-12.0f + 6.0f * i, 0, 0)));
        const int drawsBefore = device->GetFrameStats().frame.drawCalls;
        MeshRenderer::RenderMultiple(entries, 5, bindings);
        EXPECT_TRUE(RedExactly({ { 2, 5 }, { 8, 11 }, { 14, 17 }, { 20, 23 }, { 26, 29 } }, 12, 19)) << "the mesh without texture coordinates is " << without;
        // At an end, the plain mesh leaves one run of four: 2 draws. Further in, it splits the
        // others into two runs: 3 draws. Five draws would mean that nothing was batched.
        EXPECT_GE(3, device->GetFrameStats().frame.drawCalls - drawsBefore) << "the others still batch, before and after it";
    }
}
