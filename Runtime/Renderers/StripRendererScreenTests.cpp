/*
 * Draws a line and a trail off the same two end points and compares the whole frame pixel by pixel
 * with one expected red rectangle on black. Both tests set up their renderer, call Draw, then hand
 * the expected band to RedBandOnly, which reads the frame back. Sharing the band numbers ties the
 * two renderers to the same geometry.
 */
#include <gtest/gtest.h>
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/RendererScreenTestFixture.h"
#include "Runtime/Renderers/TrailRenderer.h"

namespace
{
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };

    // Lines and trails with a pass that shows vertex colours.
    class StripRendererScreenTest : public RendererScreenTest
    {
    protected:
        void Draw(Renderer& renderer)
        {
            // Culling and depth testing are off, so neither the strip's winding nor its depth can
            // hide it; the colour binding carries the vertex colours through.
            const VertexChannelBindings* channels = ApplyShader("Shader \"StripColours\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                                                                "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");
            ASSERT_NE(nullptr, channels);
            renderer.Render(0, *channels);
        }

        ::testing::AssertionResult RedBandOnly(int column0, int column1, int row0, int row1, const char* what)
        {
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            for (int y = 0; y < kFramebufferSize; y++)
            {
                for (int x = 0; x < kFramebufferSize; x++)
                {
                    const bool inside = x >= column0 && x <= column1 && y >= row0 && y <= row1;
                    const uint8_t* expected = inside ? kRed : kBlack;
                    const uint8_t* got = &pixels[(y * kFramebufferSize + x) * 4];
                    for (int c = 0; c < 4; c++)
                    {
                        // A difference equal to kTolerance still passes. The first channel beyond
                        // it ends the scan, and the casts in the message print numbers instead of
                        // characters.
                        if (std::abs((int)got[c] - (int)expected[c]) > kTolerance)
                            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is " << (int)got[c]
                                                                 << "; frame " << DumpFrame(what);
                    }
                }
            }
            return ::testing::AssertionSuccess();
        }
    };
}

TEST_F(StripRendererScreenTest, ARedLineFillsItsBandFacingTheCamera)
{
    LineRenderer* line = AddStripRendererObject<LineRenderer>("Line", Vector3f(0, 0, 0));
    line->SetPosition(0, Vector3f(-8, 0, 5));
    // With x = 0 at column 16, -8 to 8 covers columns 8 to 23, and a width of 4 around row 16
    // covers rows 14 to 17.
    line->SetPosition(1, Vector3f(8, 0, 5));
    line->SetWidth(4.0f, 4.0f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1));
    Draw(*line);
    EXPECT_TRUE(RedBandOnly(8, 23, 14, 17, "line"));
}

TEST_F(StripRendererScreenTest, ATrailOverTheSamePointsFillsTheSameBand)
{
    TrailRenderer* trail = AddStripRendererObject<TrailRenderer>("Trail", Vector3f(-8, 0, 5));
    trail->SetStartWidth(4.0f);
    trail->SetEndWidth(4.0f);
    for (int i = 0; i < kLineStripColorTableSize; i++)
        trail->SetColor(i, ColorRGBA32(255, 0, 0, 255));
    // The first update has to run before the move: it records the point at x = -8, and the second
    // one records x = 8.
    trail->UpdateRenderer();
    trail->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(8, 0, 5));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    Draw(*trail);
    EXPECT_TRUE(RedBandOnly(8, 23, 14, 17, "trail"));
}
