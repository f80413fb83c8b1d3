#include <gtest/gtest.h>
#include <png.h>
#include <vector>
#include "Platform/Graphics/GLLayer.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class GLLayerTest : public GLTestFixture
    {
    protected:
        void TearDown() override
        {
            if (m_Renderbuffer != 0)
                gGL.glDeleteRenderbuffers(1, &m_Renderbuffer);
            GLTestFixture::TearDown();
        }
        void BindNewRenderbuffer()
        {
            gGL.glGenRenderbuffers(1, &m_Renderbuffer);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        }
        GLint RenderbufferParameter(GLenum name)
        {
            GLint value = 0;
            gGL.glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
            return value;
        }
        GLuint m_Renderbuffer = 0;
    };

    TEST_F(GLLayerTest, DrawableStorageIsTheColourFormatAtBoundsTimesScale)
    {
        struct Case
        {
            float width, height, scale;
            GLLayer::ColorFormat format;
            GLint expectedFormat, expectedWidth, expectedHeight;
        } cases[] = {
            { 32, 16, 1.0f, GLLayer::kColorFormatRGBA8, GL_RGBA8_OES, 32, 16 },
            { 16, 8, 2.0f, GLLayer::kColorFormatRGB565, GL_RGB565, 32, 16 },
            { 10.4f, 12.6f, 3.0f, GLLayer::kColorFormatRGBA8, GL_RGBA8_OES, 31, 38 },
        };
        BindNewRenderbuffer();
        for (const Case& c : cases)
        {
            GLLayer layer;
            layer.SetBounds(c.width, c.height);
            layer.SetContentsScale(c.scale);
            layer.SetDrawableProperties(false, c.format);
            ASSERT_TRUE(Context().RenderbufferStorage(&layer)) << c.width;
            EXPECT_EQ(c.expectedFormat, RenderbufferParameter(GL_RENDERBUFFER_INTERNAL_FORMAT)) << c.width;
            EXPECT_EQ(c.expectedWidth, RenderbufferParameter(GL_RENDERBUFFER_WIDTH)) << c.width;
            EXPECT_EQ(c.expectedHeight, RenderbufferParameter(GL_RENDERBUFFER_HEIGHT)) << c.width;
        }
    }

    TEST_F(GLLayerTest, StorageNeedsABoundRenderbufferAndADrawableSize)
    {
        GLLayer layer;
        layer.SetBounds(8, 8);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        EXPECT_FALSE(Context().RenderbufferStorage(&layer));
        BindNewRenderbuffer();
        GLLayer empty;
        EXPECT_FALSE(Context().RenderbufferStorage(&empty));
        EXPECT_FALSE(Context().PresentRenderbuffer()) << "the renderbuffer has no drawable";
        EXPECT_EQ(0, empty.GetPresentCount());
    }

    TEST_F(GLLayerTest, PresentReadsTheRenderbufferBackIntoTheLayersFrame)
    {
        GLLayer layer;
        layer.SetBounds(8, 4);
        BindNewRenderbuffer();
        ASSERT_TRUE(Context().RenderbufferStorage(&layer));
        GLuint framebuffer = 0;
        gGL.glGenFramebuffers(1, &framebuffer);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        gGL.glClearColor(1, 0, 0, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        gGL.glEnable(GL_SCISSOR_TEST);
        gGL.glScissor(4, 0, 4, 4);
        gGL.glClearColor(0, 0, 1, 1);
        gGL.glClear(GL_COLOR_BUFFER_BIT);
        gGL.glDisable(GL_SCISSOR_TEST);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());

        ASSERT_TRUE(Context().PresentRenderbuffer());
        EXPECT_EQ(1, layer.GetPresentCount());
        ASSERT_EQ(8, layer.GetFrameWidth());
        ASSERT_EQ(4, layer.GetFrameHeight());
        uint8_t left[4], right[4];
        ASSERT_TRUE(layer.GetFramePixel(1, 2, left));
        ASSERT_TRUE(layer.GetFramePixel(6, 2, right));
        EXPECT_EQ(255, left[0]);
        EXPECT_EQ(0, left[2]);
        EXPECT_EQ(0, right[0]);
        EXPECT_EQ(255, right[2]);
        EXPECT_FALSE(layer.GetFramePixel(8, 0, left));
        GLint bound = 0;
        gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ((GLint)Framebuffer(), bound) << "the caller's framebuffer stays bound";

        // Written top-down as PNG: the first row of the file is the frame's last.
        const std::string folder = MakeTemporaryFolder("layer");
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/frame.png";
        ASSERT_TRUE(layer.WriteLastFrameAsPNG(path.c_str()));
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(0, png_image_begin_read_from_file(&image, path.c_str()));
        EXPECT_EQ(8u, image.width);
        EXPECT_EQ(4u, image.height);
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_NE(0, png_image_finish_read(&image, NULL, pixels.data(), 0, NULL));
        EXPECT_EQ(255, pixels[0]);
        EXPECT_EQ(255, pixels[7 * 4 + 2]);
        RemoveTemporaryFolder(folder);

        // Taken away from the drawable, the renderbuffer presents nothing more.
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_TRUE(Context().RenderbufferStorage(nullptr));
        EXPECT_FALSE(Context().PresentRenderbuffer());
        EXPECT_EQ(1, layer.GetPresentCount());
        gGL.glDeleteFramebuffers(1, &framebuffer);
    }

    TEST_F(GLLayerTest, ALayerThatGoesFirstIsForgottenByItsContext)
    {
        BindNewRenderbuffer();
        {
            GLLayer layer;
            layer.SetBounds(4, 4);
            ASSERT_TRUE(Context().RenderbufferStorage(&layer));
        }
        EXPECT_FALSE(Context().PresentRenderbuffer());
        EXPECT_EQ(&Context(), GLContextEGL::Current());
    }
}
