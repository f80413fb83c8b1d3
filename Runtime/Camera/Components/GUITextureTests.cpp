/*
 * Checks GUI textures by the vertices, indices and draw counts that a recording device keeps. The
 * fixture makes a 32 x 32 window and a one-pass shader under the built-in name, so the shared
 * material can be created and each chunk is drawn once. Elements are tested through their
 * transform and inset with y going up, while DrawGUITexture is given pixel rectangles with y going
 * down. The failure tests cover a missing texture and a device that refuses a chunk.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class GUITextureTest : public OverlayTest
    {
    protected:
        void SetUp() override
        {
            OverlayTest::SetUp();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 32.0f, 32.0f));
            // Must be in place before the first draw, when GetGUITextureMaterial looks the shader
            // up by this name.
            MakeBuiltinShader("Internal-GUITexture.shader", OnePassShader("Hidden/GUITextureTest"));
        }

        Texture2D* MakeTexture(int width, int height)
        {
            Texture2D* texture = Create<Texture2D>();
            // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
            return texture;
        }

        GUITexture* MakeElement(const Vector3f& position, const Vector3f& scale, const Rectf& inset)
        {
            GameObject* gameObject = MakeGameObject("element");
            Transform* transform = TransformOf(gameObject);
            transform->SetLocalPosition(position);
            transform->SetLocalScale(scale);
            GUITexture* element = static_cast<GUITexture*>(AddComponent(*gameObject, kClassID_GUITexture, nullptr));
            // Reset zeroes the inset, so it has to come before SetPixelInset.
            element->Reset();
            element->SetTexture(MakeTexture(32, 32));
            element->SetPixelInset(inset);
            return element;
        }

        std::vector<RecordedStripVertex> OnlyChunkVertices()
        {
            EXPECT_EQ(1u, device.chunkVBO.chunks.size());
            // The check above does not stop the test, so this return keeps chunks[0] from being
            // read out of an empty list.
            if (device.chunkVBO.chunks.empty())
                return {};
            return StripVerticesOf(device.chunkVBO.chunks[0]);
        }
    };
}

TEST_F(GUITextureTest, ResetWritesTheGeneratorsStoredForm)
{
    const SerializedFixtureObject stored = StoredOverlay("reset GUI texture");
    GUITexture* element = Create<GUITexture>();
    element->Reset();
    EXPECT_EQ(BytesOf(stored), Written(*element));
}

TEST_F(GUITextureTest, APixelInsetAroundTheCentreCoversExactlyItsPixels)
{
    // A scale of 0 leaves just the inset around the centre, 16: the left edge is 16 - 8 = 8 and
    // the right 16 - 8 + 16 = 24.
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Rectf(-8, -4, 16, 8));
    element->RenderGUIElement(Rectf(0, 0, 32, 32));
    const std::vector<RecordedStripVertex> v = OnlyChunkVertices();
    ASSERT_EQ(16u, v.size());
    // Pixels 8..23 across and 12..19 up: the edges 8, 24 and 12, 20.
    EXPECT_EQ(8.0f, v[0].x);
    EXPECT_EQ(12.0f, v[0].y);
    EXPECT_EQ(24.0f, v[15].x);
    EXPECT_EQ(20.0f, v[15].y);
    EXPECT_EQ(54u, device.chunkVBO.chunks[0].indices);
    EXPECT_EQ(1, device.chunkVBO.chunks[0].draws);
}

TEST_F(GUITextureTest, UnitScaleWithoutInsetCoversTheViewportAndResetTintsHalfGrey)
{
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(0, 0, 0, 0));
    const Rectf r = element->GetScreenRect(Rectf(0, 0, 32, 32));
    EXPECT_EQ(Rectf(0, 0, 32, 32), r);
    element->RenderGUIElement(Rectf(0, 0, 32, 32));
    const std::vector<RecordedStripVertex> v = OnlyChunkVertices();
    ASSERT_EQ(16u, v.size());
    // 0.5 * 255 is 127.5, which rounds up to 128. Vertex 5 is an inner one, showing that the tint
    // is not limited to the corners.
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), v[5].color);
    EXPECT_EQ(0.0f, v[0].u);
    EXPECT_EQ(1.0f, v[15].v);
}

TEST_F(GUITextureTest, APaddedTextureIsScaledToItsStoredPart)
{
    // Set before the 100 x 60 texture is made, so that it is stored padded to powers of two.
    GetGraphicsCaps().npot = 0;
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(0, 0, 0, 0));
    Texture2D* padded = MakeTexture(100, 60);
    ASSERT_EQ(128, padded->GetGLWidth());
    ASSERT_EQ(64, padded->GetGLHeight());
    element->SetTexture(padded);
    EXPECT_FLOAT_EQ(100.0f / 128.0f, element->GetMainTexScale().x);
    EXPECT_FLOAT_EQ(60.0f / 64.0f, element->GetMainTexScale().y);

    // Going back to a power-of-two texture must replace the padded scale, not keep it.
    element->SetTexture(MakeTexture(64, 64));
    EXPECT_EQ(Vector2f(1.0f, 1.0f), element->GetMainTexScale());
}

TEST_F(GUITextureTest, WithoutATextureNothingIsDrawnButTheRectangleStands)
{
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 1.0f), Rectf(1, 2, 3, 4));
    element->SetTexture(nullptr);
    element->RenderGUIElement(Rectf(0, 0, 32, 32));
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
    // The lower edge is 32 * 0.25 + 2 = 10 and the upper 32 * 0.75 + 2 + 4 = 30, hence a height of
    // 20.
    EXPECT_EQ(Rectf(9, 10, 19, 20), element->GetScreenRect(Rectf(0, 0, 32, 32)));
}

TEST_F(GUITextureTest, DrawGUITextureMakesTwoTrianglesOrEighteenWithBorders)
{
    Texture2D* texture = MakeTexture(32, 32);
    DrawGUITexture(Rectf(2, 4, 10, 20), texture, ColorRGBA32(1, 2, 3, 4), nullptr);
    // Just the bottom border is set; one nonzero border is enough to switch to the grid.
    DrawGUITexture(Rectf(2, 4, 10, 20), texture, 0, 0, 0, 3, ColorRGBA32(1, 2, 3, 4), nullptr);
    ASSERT_EQ(2u, device.chunkVBO.chunks.size());
    EXPECT_EQ(4u, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(6u, device.chunkVBO.chunks[0].indices);
    EXPECT_EQ(16u, device.chunkVBO.chunks[1].vertices);
    EXPECT_EQ(54u, device.chunkVBO.chunks[1].indices);
    EXPECT_EQ(1, device.chunkVBO.chunks[0].draws);

    // Top-down: the first vertex is the lower-left corner (y 24) with the source's bottom.
    const std::vector<RecordedStripVertex> quad = StripVerticesOf(device.chunkVBO.chunks[0]);
    EXPECT_EQ(2.0f, quad[0].x);
    EXPECT_EQ(24.0f, quad[0].y);
    EXPECT_EQ(0.0f, quad[0].v);
    EXPECT_EQ(4.0f, quad[2].y);
    EXPECT_EQ(1.0f, quad[2].v);
    const std::vector<RecordedStripVertex> grid = StripVerticesOf(device.chunkVBO.chunks[1]);
    // Vertex 4 starts the grid's second row: 24 - 3 = 21.
    EXPECT_EQ(21.0f, grid[4].y) << "the bottom border rises from the bottom edge";
    EXPECT_FLOAT_EQ(3.0f / 32.0f, grid[4].v);
}

TEST_F(GUITextureTest, DrawGUITextureWithoutATextureLogsAndDrawsNothing)
{
    LogEntryCapture log;
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_EQ(1, log.Count("DrawGUITexture: texture is null", kLogModeError));
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
}

TEST_F(GUITextureTest, ARefusedChunkDrawsNothing)
{
    // Refusal is set on the device itself, so it applies to the element and to the free function
    // alike.
    device.chunkVBO.refuse = true;
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(0, 0, 0, 0));
    element->RenderGUIElement(Rectf(0, 0, 32, 32));
    DrawGUITexture(Rectf(0, 0, 10, 10), MakeTexture(8, 8), ColorRGBA32(255, 255, 255, 255), nullptr);
    // One request from each call: a refused chunk is not asked for again.
    EXPECT_EQ(2, device.chunkVBO.requests);
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
}
