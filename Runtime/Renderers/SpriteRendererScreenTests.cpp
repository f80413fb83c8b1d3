/*
 * Draws sprites with the default sprite shader into a real framebuffer and compares the pixels
 * with what texture, tint and position should give. The fixture builds a two-coloured texture and
 * renderers whose sprites measure 8 world units, which cover 8 pixels on the target. One test
 * calls Render directly and has to set the world matrix on the device itself; the other goes
 * through BatchRenderer, which takes the matrix with each record. Both read the frame back through
 * OnlySquares.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Renderers/RendererScreenTestFixture.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Sprites drawn with the default sprite shader; the pass tests depth, so the target's depth
    // is cleared too, whatever mask an earlier case left.
    class SpriteRendererScreenTest : public RendererScreenTest
    {
    protected:
        void SetUp() override
        {
            RendererScreenTest::SetUp();
            // glClear leaves depth untouched while the depth mask is off, so the mask has to be
            // switched on before the clear. Otherwise depth left by an earlier case could reject
            // the sprites.
            gGL.glDepthMask(GL_TRUE);
            gGL.glClearDepthf(1.0f);
            gGL.glClear(GL_DEPTH_BUFFER_BIT);
        }

        // 8 x 8 texels on the device: the left half white, the right half blue.
        Texture2D* HalvesTexture()
        {
            Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0));
            std::vector<ColorRGBA32> pixels(64);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    pixels[y * 8 + x] = x < 4 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 255, 255);
            texture->SetPixels32(0, pixels.data(), 64);
            texture->Apply(false, false);
            return texture;
        }
        SpriteRenderer* MakeSprite(Texture2D* texture, const Vector3f& position, const ColorRGBAf& tint)
        {
            Sprite* sprite = static_cast<Sprite*>(CreateObjectFromClassID(kClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault));
            // At one pixel per unit the 8 x 8 rectangle becomes 8 units wide, and the centred
            // pivot spreads it from -4 to 4 around the renderer's position.
            sprite->Initialize(texture, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 1.0f, 0, 0, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            SpriteRenderer* renderer = AddStripRendererObject<SpriteRenderer>("Sprite", position);
            renderer->SetSprite(PPtr<Sprite>(sprite));
            renderer->SetColor(tint);
            // The box itself is dropped; the bounds are asked for before the tests read the
            // renderer's world matrix and transform type.
            AABB box;
            renderer->GetWorldAABB(box);
            return renderer;
        }
        const VertexChannelBindings* ApplySpritePass() { return ApplyShader(kDefaultSpriteShaderText); }

        // Each square [x0, x0 + 8) x [12, 20) shows its left half and its right half; the rest
        // stays black.
        struct Square
        {
            int x0;
            ColorRGBA32 left, right;
        };
        ::testing::AssertionResult OnlySquares(const std::vector<Square>& squares, const char* what)
        {
            // The whole frame is compared, not just the squares, so a stray pixel elsewhere fails
            // too. Where squares overlap, the later one in the list decides the expected colour.
            const ColorRGBA32 black(0, 0, 0, 255);
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            for (int y = 0; y < kFramebufferSize; y++)
            {
                for (int x = 0; x < kFramebufferSize; x++)
                {
                    ColorRGBA32 expected = black;
                    for (const Square& square : squares)
                    {
                        if (y >= 12 && y < 20 && x >= square.x0 && x < square.x0 + 8)
                            expected = x < square.x0 + 4 ? square.left : square.right;
                    }
                    const uint8_t want[4] = { expected.r, expected.g, expected.b, expected.a };
                    const uint8_t* got = &pixels[(y * kFramebufferSize + x) * 4];
                    for (int c = 0; c < 4; c++)
                    {
                        if (std::abs((int)got[c] - (int)want[c]) > kTolerance)
                            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is " << (int)got[c]
                                                                 << ", not " << (int)want[c] << "; frame " << DumpFrame(what);
                    }
                }
            }
            return ::testing::AssertionSuccess();
        }
    };
}

TEST_F(SpriteRendererScreenTest, ASpriteShowsItsTextureTintedWhereItsTransformPutsIt)
{
    SpriteRenderer* renderer = MakeSprite(HalvesTexture(), Vector3f(0, 0, 5), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
    const VertexChannelBindings* channels = ApplySpritePass();
    ASSERT_NE(nullptr, channels);
    device->SetWorldMatrixAndType(renderer->GetWorldMatrix(), renderer->GetTransformType());
    renderer->Render(0, *channels);
    // World x = 0 lands on pixel column 16, so the square starts at 16 - 4 = 12. The tint halves
    // green: white becomes (255, 128, 255), while blue has no green to lose and stays (0, 0, 255).
    EXPECT_TRUE(OnlySquares({ Square{ 12, ColorRGBA32(255, 128, 255, 255), ColorRGBA32(0, 0, 255, 255) } }, "single sprite"));
}

TEST_F(SpriteRendererScreenTest, ABatchOfSpritesShowsEachWithItsOwnTint)
{
    Texture2D* texture = HalvesTexture();
    SpriteRenderer* left = MakeSprite(texture, Vector3f(-8, 0, 5), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    SpriteRenderer* right = MakeSprite(texture, Vector3f(8, 0, 5), ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f));
    const VertexChannelBindings* channels = ApplySpritePass();
    ASSERT_NE(nullptr, channels);
    BatchRenderer batcher;
    for (SpriteRenderer* renderer : { left, right })
        batcher.Add(*renderer, 0, channels, renderer->GetWorldMatrix(), renderer->GetTransformType());
    batcher.Flush();
    // Positions -8 and 8 put the squares at 16 - 8 - 4 = 4 and 16 + 8 - 4 = 20. Red times blue
    // leaves black, cyan times blue leaves blue, so a tint leaking from one sprite to the other
    // would show in both halves.
    EXPECT_TRUE(OnlySquares({ Square{ 4, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 0, 255) },
                              Square{ 20, ColorRGBA32(0, 255, 255, 255), ColorRGBA32(0, 0, 255, 255) } },
                            "two batched sprites"));
}
