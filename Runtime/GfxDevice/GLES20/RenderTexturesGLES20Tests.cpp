#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GraphicsCapsChecks.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tests/Support/GLTexturedQuad.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

class ReadbackGLES20Test : public GLES20DeviceTestFixture
{
protected:
    void SetUp() override
    {
        GLES20DeviceTestFixture::SetUp();
        // The frame holds a known RGBA pattern, texel for pixel.
        frame.resize(kFramebufferSize * kFramebufferSize * 4);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = (uint8_t)(i * 7 + i / 128);
        GLuint texture = 0;
        gGL.glGenTextures(1, &texture);
        gGL.glBindTexture(GL_TEXTURE_2D, texture);
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFramebufferSize, kFramebufferSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
        TexturedQuad quad;
        quad.Draw();
        gGL.glDeleteTextures(1, &texture);
    }
    // The pattern's rectangle converted on the CPU into an image of the format at (dx, dy).
    Bytes Expected(int format, int imageW, int imageH, int x, int y, int w, int h, int dx, int dy, uint8_t fill)
    {
        const int bpp = GetBytesFromTextureFormat(format);
        Bytes image((size_t)imageW * imageH * bpp, fill);
        PixelImage source(w, h, kFramebufferSize * 4, kTexFormatRGBA32, &frame[((size_t)y * kFramebufferSize + x) * 4]);
        PixelImage::BlitFrom(PixelImage::SubImage(PixelImage(imageW, imageH, imageW * bpp, format, image.data()), dx, dy, w, h), source, 0);
        return image;
    }

    Bytes frame;
};

TEST_F(ReadbackGLES20Test, ReadsIntoEachFormatAtAnOffset)
{
    const int formats[] = { kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB565 };
    for (int format : formats)
    {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const int bpp = GetBytesFromTextureFormat(format);
        // Exactly sized, so AddressSanitizer sees any write past the image.
        Bytes image((size_t)12 * 9 * bpp, 0xCD);
        ImageReference ref(12, 9, 12 * bpp, format, image.data());
        ASSERT_TRUE(device->ReadbackImage(ref, 5, 3, 10, 6, 2, 3));
        EXPECT_EQ(Expected(format, 12, 9, 5, 3, 10, 6, 2, 3, 0xCD), image);
    }
}

TEST_F(ReadbackGLES20Test, FullRowsAndClippedRectangles)
{
    // Whole rows of RGBA32 from column 0: the direct path.
    Bytes whole((size_t)8 * 4 * 4, 0);
    ImageReference wide(8, 4, 32, kTexFormatRGBA32, whole.data());
    ASSERT_TRUE(device->ReadbackImage(wide, 4, 4, 8, 2, 0, 1));
    EXPECT_EQ(Expected(kTexFormatRGBA32, 8, 4, 4, 4, 8, 2, 0, 1, 0), whole);

    // Full width but a column offset: clipped to the image, never past a row.
    Bytes shifted((size_t)8 * 4 * 4, 0);
    ImageReference offset(8, 4, 32, kTexFormatRGBA32, shifted.data());
    ASSERT_TRUE(device->ReadbackImage(offset, 0, 0, 8, 8, 3, 2));
    EXPECT_EQ(Expected(kTexFormatRGBA32, 8, 4, 0, 0, 5, 2, 3, 2, 0), shifted);

    // A 16-bit image whose width differs from the read width converts from RGBA8.
    Bytes rgb565((size_t)6 * 2 * 2, 0);
    ImageReference small(6, 2, 12, kTexFormatRGB565, rgb565.data());
    ASSERT_TRUE(device->ReadbackImage(small, 1, 1, 4, 2, 0, 0));
    EXPECT_EQ(Expected(kTexFormatRGB565, 6, 2, 1, 1, 4, 2, 0, 0, 0), rgb565);

    Bytes other(64);
    ImageReference unsupported(4, 4, 8, kTexFormatRGBA4444, other.data());
    EXPECT_FALSE(device->ReadbackImage(unsupported, 0, 0, 4, 4, 0, 0));
}

TEST_F(ReadbackGLES20Test, ScreenshotReadsRGBA)
{
    Bytes shot(3 * 2 * 4);
    ASSERT_TRUE(device->CaptureScreenshot(7, 9, 3, 2, shot.data()));
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(0, std::memcmp(&shot[y * 12], &frame[((size_t)(9 + y) * kFramebufferSize + 7) * 4], 12)) << y;
}
} // namespace
