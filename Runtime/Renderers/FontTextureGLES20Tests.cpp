/*
 * Draws dynamic font glyphs through the GL ES 2.0 device and checks that the texels in the glyph
 * texture match the bitmaps the font renders. A recorder counts the GL uploads during the request.
 * Afterwards each glyph's uv rectangle is turned back into texel coordinates, that part of the
 * texture is drawn into the framebuffer, and its alpha is read back for comparison.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineObjectsOfCase.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
    // A dynamic DejaVu Sans font whose glyph texture lives on the GL ES 2.0 device.
    class FontTextureGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            // The device exists only after the base SetUp, and it has to be the global one before
            // a font creates or fills its texture.
            SetGfxDevice(device);
            ResetTransformsAndDrawState();
        }
        void TearDown() override
        {
            // The objects go while the device is still set, because their textures live on it.
            m_Objects.DestroyMade();
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        Font* MakeFont(int size)
        {
            Font* font = static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
            Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            font->Reset();
            font->SetConvertCase(Font::kDynamicFont);
            font->SetFontSize(size);
            font->SetTexture(PPtr<Texture>::FromInstanceID(texture->GetInstanceID()));
            std::ifstream file(DebianFontPath("dejavu/DejaVuSans.ttf"), std::ios::binary);
            font->GetFontData().assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            // Comes last: size, texture and font data all have to be in place when the font
            // awakes.
            font->AwakeFromLoad(kAwakeCreatedByCode);
            return font;
        }

        // The texels of the rectangle at (x, y) of the font texture, drawn 1:1 into the target.
        std::vector<uint8_t> TextureAlpha(Font& font, int x, int y, int width, int height)
        {
            gGL.glClearColor(0, 0, 0, 0);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            device->SetTexture(kShaderFragment, 0, 0, font.ResolveTexture2D()->GetTextureID(), kTexDim2D, 0.0f);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Shifting the viewport by (-x, -y) at the texture's own size puts texel (x, y) on
            // pixel (0, 0). For x = 10 and a width of 256 it spans -10 to 246. The rectangle must
            // fit the framebuffer, which the caller asserts.
            gGL.glViewport(-x, -y, font.GetTexWidth(), font.GetTexHeight());
            TexturedQuad quad;
            quad.Draw();
            gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
            // The calls above went past the device straight to GL, so the state it remembers no
            // longer holds.
            device->InvalidateState();
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, width, height);
            std::vector<uint8_t> alpha;
            // Pixels come back as four bytes each with alpha last, at offsets 3, 7, 11 and so on.
            for (size_t i = 3; i < pixels.size(); i += 4)
                alpha.push_back(pixels[i]);
            return alpha;
        }

        EngineObjectsOfCase m_Objects;
    };
}

TEST_F(FontTextureGLES20Test, EachGlyphIsOneAlphaSubImageAndItsTexelsAreTheBitmap)
{
    Font* font = MakeFont(16);
    GLCallRecorder calls;
    const std::u16string text = u"Ag%";
    ASSERT_TRUE(font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()), 3, 0, 0, nullptr, 0));
    EXPECT_EQ(3, calls.Count("glTexSubImage2D")) << calls.Describe();
    // The texture was allocated before the recorder started, and three glyphs do not make it grow.
    EXPECT_EQ(0, calls.Count("glTexImage2D"));

    for (int c : { 'A', 'g' })
    {
        SCOPED_TRACE((char)c);
        int width = 0, height = 0, pitch = 0;
        Rectf vert;
        float advance = 0.0f;
        const uint8_t* rows = font->RenderGlyph(c, 0, 0, width, height, pitch, vert, advance);
        ASSERT_NE(nullptr, rows);
        ASSERT_LE(width, (int)kFramebufferSize);
        ASSERT_LE(height, (int)kFramebufferSize);
        std::vector<uint8_t> bitmap;
        for (int y = 0; y < height; y++)
            bitmap.insert(bitmap.end(), rows + y * pitch, rows + y * pitch + width);

        Rectf uv, quadVert;
        // Starts as true, so the check below passes only if the call really writes false. A
        // rotated glyph could not be compared row by row.
        bool flipped = true;
        font->GetCharacterRenderInfo(c, 0, 0, quadVert, uv, flipped);
        ASSERT_FALSE(flipped);
        const int tx = (int)std::lround(uv.x * font->GetTexWidth());
        // uv.y is the bottom edge and uv.height is negative, so their sum is the top edge. In a
        // texture 256 high, 0.25 and -0.0625 give row 48 and a height of 16.
        const int ty = (int)std::lround((uv.y + uv.height) * font->GetTexHeight());
        EXPECT_EQ(height, (int)std::lround(-uv.height * font->GetTexHeight()));
        const std::vector<uint8_t> texels = TextureAlpha(*font, tx, ty, width, height);
        int worst = 0;
        for (size_t i = 0; i < bitmap.size(); i++)
            worst = std::max(worst, std::abs((int)texels[i] - (int)bitmap[i]));
        EXPECT_LE(worst, (int)kTolerance);
        int covered = 0;
        for (uint8_t v : bitmap)
            covered += v > 128 ? 1 : 0;
        // Two blank images would match as well, so the bitmap needs some clearly covered pixels
        // for the comparison to mean anything.
        EXPECT_GT(covered, 4) << "the glyph has ink to compare";
    }
}
