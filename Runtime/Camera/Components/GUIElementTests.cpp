/*
 * Tests how GUI elements are registered, drawn and hit, using textured elements and the chunks
 * recorded by the overlay fixture's device. A test typically makes a layer camera and some
 * elements, draws once so that the queued joins take effect, and then compares the left edges
 * drawn or the element returned by HitTest. Elements in the drawing tests have different left
 * edges where their order matters, so an x value is enough to tell which one was drawn.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    class GUILayerTest : public OverlayTest
    {
    protected:
        void SetUp() override
        {
            OverlayTest::SetUp();
            ASSERT_NE(nullptr, GUIElementRegistry::Get()) << "the layer's class start-up makes the registry";
            // Settles joins and leaves queued before this test, so that its first draw applies
            // only its own.
            GUIElementRegistry::Get()->ApplyPendingChanges();
            MakeBuiltinShader("Internal-GUITexture.shader", OnePassShader("Hidden/GUITextureTest"));
            texture = Create<Texture2D>();
            ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatRGBA32));
        }
        void TearDown() override
        {
            // Runs before the base tear-down, so anything queued during that step waits for the
            // next SetUp.
            GUIElementRegistry::Get()->ApplyPendingChanges();
            OverlayTest::TearDown();
        }

        // A textured element covering the pixel rectangle of a full-window camera: scale 0, the
        // rectangle as inset, placed at the viewport's lower-left corner.
        GUITexture* MakeElement(const Rectf& pixels, float z = 0.0f, int layer = 0, bool enabled = true)
        {
            GameObject* gameObject = MakeGameObject("element");
            gameObject->SetLayer(layer);
            Transform* transform = TransformOf(gameObject);
            transform->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
            transform->SetLocalPosition(Vector3f(0.0f, 0.0f, z));
            GUITexture* element = static_cast<GUITexture*>(AddComponent(*gameObject, kClassID_GUITexture, nullptr));
            element->SetTexture(texture);
            element->SetPixelInset(pixels);
            if (!enabled)
                element->SetEnabled(false);
            return element;
        }

        // Also stores the camera in the fixture, where tests reach it to change the culling mask
        // or render. A second call replaces it.
        GUILayer* MakeLayerCamera(const Rectf& viewport = Rectf(0.0f, 0.0f, 1.0f, 1.0f))
        {
            camera = MakeCamera(viewport);
            return static_cast<GUILayer*>(AddComponent(*camera->GetGameObject(), kClassID_GUILayer, nullptr));
        }

        // The lower-left vertex of each chunk drawn, in drawing order.
        std::vector<float> DrawnLeftEdges() const
        {
            std::vector<float> edges;
            for (const RecordedChunkVBO::Chunk& chunk : device.chunkVBO.chunks)
            {
                // A chunk that was filled but never drawn does not count. For a full-window camera
                // the x found is the left side of the inset, so Rectf(10, 10, 50, 50) gives 10.
                if (chunk.draws > 0)
                    edges.push_back(StripVerticesOf(chunk)[0].x);
            }
            return edges;
        }

        Texture2D* texture = nullptr;
        Camera* camera = nullptr;
    };
}

// The point (20, 20) lies inside the element's 10 to 60 square, so the null result comes from
// registration and not from geometry.
TEST_F(GUILayerTest, AnElementSwitchedOnAndOffBeforeTheNextDrawIsNeverDrawnOrHit)
{
    GUILayer* layer = MakeLayerCamera();
    GUITexture* element = MakeElement(Rectf(10, 10, 50, 50));
    element->SetEnabled(false);
    layer->RenderGUILayer();
    EXPECT_TRUE(DrawnLeftEdges().empty());
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(20, 20)));

    // Three changes are queued and applied together at the next draw. The last is a join, and as
    // the set holds an ID once, a single edge is expected.
    element->SetEnabled(true);
    element->SetEnabled(false);
    element->SetEnabled(true);
    layer->RenderGUILayer();
    EXPECT_EQ(std::vector<float>{ 10.0f }, DrawnLeftEdges()) << "off and on again before a draw stays registered";
}

// HitTest leaves the queue alone, so the same point misses before the second draw and hits after
// it.
TEST_F(GUILayerTest, AnElementEnabledAfterTheLastDrawIsHitOnlyOnceALayerHasDrawn)
{
    GUILayer* layer = MakeLayerCamera();
    layer->RenderGUILayer();
    GUITexture* element = MakeElement(Rectf(10, 10, 50, 50));
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(20, 20)));
    layer->RenderGUILayer();
    EXPECT_EQ(element, layer->HitTest(Vector2f(20, 20)));
}

TEST_F(GUILayerTest, HitTestsFollowEdgesDepthAndInstanceOrder)
{
    GUILayer* layer = MakeLayerCamera();
    GUITexture* first = MakeElement(Rectf(10, 10, 50, 50));
    GUITexture* second = MakeElement(Rectf(30, 30, 50, 50));
    GUITexture* front = MakeElement(Rectf(200, 200, 40, 40), 2.0f);
    // Shares the rectangle of the element in front and differs only in z, so depth alone decides
    // the hit at (210, 210).
    GUITexture* back = MakeElement(Rectf(200, 200, 40, 40), 1.0f);
    layer->RenderGUILayer();
    // The test does not assume that IDs grow in creation order; it works out which of the two
    // should win the tie.
    GUITexture* lower = first->GetInstanceID() < second->GetInstanceID() ? first : second;
    GUITexture* onlySecond = second;

    struct Case
    {
        Vector2f point;
        GUIElement* expected;
        const char* why;
    };
    // The first element spans 10 to 60 and the second 30 to 80 on both axes. So (40, 40) is in
    // both, (60, 20) fails x < 60 for the first and lies left of the second, and 79.5 is still
    // below 80.
    const Case cases[] = {
        { Vector2f(40, 40), lower, "equal z, overlapping: the lower instance ID wins" },
        { Vector2f(10, 10), first, "the left and bottom edges hit" },
        { Vector2f(60, 20), nullptr, "the right edge misses" },
        { Vector2f(20, 60), nullptr, "the top edge misses" },
        { Vector2f(79.5f, 79.5f), onlySecond, "inside the second only" },
        { Vector2f(210, 210), front, "the larger z is on top" },
        { Vector2f(-5, 20), nullptr, "outside the viewport: none" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, layer->HitTest(c.point)) << c.why;
    (void)back;
}

TEST_F(GUILayerTest, LayerTwoIsDrawnButNeverHitAndACulledLayerIsNeither)
{
    GUILayer* layer = MakeLayerCamera();
    // Clears bit 5 only. Layer 2 stays in the mask and is drawn; it is HitTest that removes bit 2
    // for itself.
    camera->SetCullingMask(~(1u << 5));
    MakeElement(Rectf(10, 10, 50, 50), 0.0f, 2);
    MakeElement(Rectf(100, 100, 50, 50), 0.0f, 5);
    layer->RenderGUILayer();
    EXPECT_EQ(std::vector<float>{ 10.0f }, DrawnLeftEdges());
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(20, 20)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(120, 120)));
}

// Left edges 20, 10, 30 are created with z 2, 1, -1 and must come out as 30, 10, 20, so a negative
// z sorts behind the positive ones.
TEST_F(GUILayerTest, ElementsDrawInAscendingZ)
{
    GUILayer* layer = MakeLayerCamera();
    MakeElement(Rectf(20, 0, 5, 5), 2.0f);
    MakeElement(Rectf(10, 0, 5, 5), 1.0f);
    MakeElement(Rectf(30, 0, 5, 5), -1.0f);
    layer->RenderGUILayer();
    EXPECT_EQ((std::vector<float>{ 30.0f, 10.0f, 20.0f }), DrawnLeftEdges());
}

TEST_F(GUILayerTest, ACameraOnTheRightHalfTestsTheViewportFractionTimesTheWindow)
{
    GUILayer* layer = MakeLayerCamera(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    // Screen x 240 is viewport x 0.5 of the right half: the test point is (0.5 * 320, 0.25 * 480).
    GUITexture* element = MakeElement(Rectf(155, 115, 10, 10));
    // The test point (160, 120) lies within 155 to 165 and 115 to 125. Scaling by the viewport's
    // own width of 160 would give x 80 and miss.
    layer->RenderGUILayer();
    EXPECT_EQ(element, layer->HitTest(Vector2f(240, 120)));
    // The right half begins at 160, so the fraction is (100 - 160) / 160 = -0.375 and HitTest
    // returns before it asks any element.
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(100, 120))) << "left of the camera's viewport";
}

// Renders through the camera instead of calling RenderGUILayer directly. The same element serves
// all three renders, so only the layer's presence and enabled state can change the result.
TEST_F(GUILayerTest, ACameraRenderDrawsElementsThroughItsEnabledLayerOnly)
{
    Camera* plain = MakeCamera();
    MakeElement(Rectf(10, 10, 50, 50));
    plain->StandaloneRender(0, nullptr, "");
    EXPECT_TRUE(DrawnLeftEdges().empty()) << "no layer: nothing";

    GUILayer* layer = MakeLayerCamera();
    layer->SetEnabled(false);
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_TRUE(DrawnLeftEdges().empty()) << "a disabled layer: nothing";

    layer->SetEnabled(true);
    camera->StandaloneRender(0, nullptr, "");
    EXPECT_EQ(std::vector<float>{ 10.0f }, DrawnLeftEdges());
}
