#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/ShaderLookupFixture.h"

namespace
{
    // Sprites drawn on the GL ES 2.0 device into the 32 x 32 target with the default sprite
    // shader, as a render loop would: the current camera's view and projection, the material's
    // pass, the renderer's world matrix, then its own draw. One unit is one pixel.
    class SpriteRendererScreenTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            RecordedMessages().clear();
            m_Objects.Begin();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            device->DisableVertexAttributes();
            gGL.glClearColor(0, 0, 0, 1);
            // The pass tests depth: clear it, whatever mask an earlier case left.
            gGL.glDepthMask(GL_TRUE);
            gGL.glClearDepthf(1.0f);
            gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            m_Camera.reset(new CurrentCameraScope());
            m_Sheet = DUROZ_NEW(ShaderLab::PropertySheet, kMemShader)();
        }
        void TearDown() override
        {
            m_Sheet->Release();
            m_Registry.reset();
            m_Camera.reset();
            m_Objects.DestroyMade();
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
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
            sprite->Initialize(texture, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f), 1.0f, 0, 0, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            SpriteRenderer* renderer = AddStripRendererObject<SpriteRenderer>("Sprite", position);
            renderer->SetSprite(PPtr<Sprite>(sprite));
            renderer->SetColor(tint);
            AABB box;
            renderer->GetWorldAABB(box);
            return renderer;
        }
        const VertexChannelBindings* ApplySpritePass()
        {
            Camera& camera = *m_Camera->camera;
            device->SetViewMatrix(camera.GetWorldToCameraMatrix());
            device->SetProjectionMatrix(camera.GetProjectionMatrix());
            ShaderLab::RuntimeShader* shader = m_Registry->Create(kDefaultSpriteShaderText);
            EXPECT_NE(nullptr, shader);
            return shader != nullptr ? shader->GetSubShader(0).GetPass(0)->ApplyPass(0, m_Sheet, nullptr) : nullptr;
        }

        // Each square [x0, x0 + 8) x [12, 20) shows its left half and its right half; the rest
        // stays black.
        struct Square
        {
            int x0;
            ColorRGBA32 left, right;
        };
        ::testing::AssertionResult OnlySquares(const std::vector<Square>& squares, const char* what)
        {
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

        EngineObjectsOfCase m_Objects;
        std::unique_ptr<ShaderLookupRegistry> m_Registry{ new ShaderLookupRegistry() };
        std::unique_ptr<CurrentCameraScope> m_Camera;
        ShaderLab::PropertySheet* m_Sheet = nullptr;
    };
}

TEST_F(SpriteRendererScreenTest, ASpriteShowsItsTextureTintedWhereItsTransformPutsIt)
{
    SpriteRenderer* renderer = MakeSprite(HalvesTexture(), Vector3f(0, 0, 5), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
    const VertexChannelBindings* channels = ApplySpritePass();
    ASSERT_NE(nullptr, channels);
    device->SetWorldMatrixAndType(renderer->GetWorldMatrix(), renderer->GetTransformType());
    renderer->Render(0, *channels);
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
    EXPECT_TRUE(OnlySquares({ Square{ 4, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 0, 255) },
                              Square{ 20, ColorRGBA32(0, 255, 255, 255), ColorRGBA32(0, 0, 255, 255) } },
                            "two batched sprites"));
}
