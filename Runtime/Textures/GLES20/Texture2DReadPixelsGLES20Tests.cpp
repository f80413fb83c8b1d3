/*
 * Reads pixels back from a GL ES 2.0 frame into textures and checks the raw bytes. The fixture
 * paints every frame column in its own colour, so a texel's bytes tell which column it was read
 * from. The tests cover clipping at the left edge, destination offsets, an alpha-only format and
 * the back buffer offset. All rows of the frame are alike, so the row order is not tested.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    // The GL ES 2.0 device as the engine's device, the object model started, and a frame whose
    // column x is (x * 8, 255 - x * 8, x, 255).
    class Texture2DReadPixelsGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            SetGfxDevice(device);
            // glClear obeys the scissor box, which is what limits each clear to one column;
            // without the test enabled every clear would repaint the whole frame.
            gGL.glEnable(GL_SCISSOR_TEST);
            for (int x = 0; x < kFramebufferSize; ++x)
            {
                gGL.glScissor(x, 0, 1, kFramebufferSize);
                gGL.glClearColor(x * 8 / 255.0f, (255 - x * 8) / 255.0f, x / 255.0f, 1.0f);
                gGL.glClear(GL_COLOR_BUFFER_BIT);
            }
            gGL.glDisable(GL_SCISSOR_TEST);
        }
        void TearDown() override
        {
            // Objects are destroyed while the device is still installed and the GL fixture is
            // still up, the reverse of the order in SetUp.
            m_Objects.DestroyMade();
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        Texture2D* NewTexture(int format)
        {
            Texture2D* texture =
                static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            // The texture is as wide as the frame, so the tests can use kFramebufferSize as the
            // row length in their byte offsets.
            EXPECT_TRUE(texture->InitTexture(kFramebufferSize, kFramebufferSize, format));
            return texture;
        }

        EngineObjectsOfCase m_Objects;
    };
}

TEST_F(Texture2DReadPixelsGLES20Test, LeftOfTheFrameIsClipped)
{
    Texture2D* texture = NewTexture(kTexFormatARGB32);
    LogEntryCapture log;
    texture->ReadPixels(0, -10, 0, kFramebufferSize, 1, 0, 0, false, false);
    EXPECT_EQ(1, log.Count("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."))
        << log.Describe();
    const uint8_t* row = texture->GetRawImageData();
    // The read starts at column -10, so 10 columns fall away and 22 remain. They land from texture
    // column 0, which holds frame column 0. The bytes run alpha, red, green, blue: column 3 reads
    // 255, 24, 231, 3.
    for (int x = 0; x < 22; ++x)
    {
        SCOPED_TRACE(testing::Message() << "column " << x);
        EXPECT_EQ(255, row[x * 4 + 0]);
        EXPECT_EQ(x * 8, row[x * 4 + 1]);
        EXPECT_EQ(255 - x * 8, row[x * 4 + 2]);
        EXPECT_EQ(x, row[x * 4 + 3]);
    }
    EXPECT_EQ(0xCD, row[22 * 4 + 1]) << "columns past the clipped width stay";
    EXPECT_EQ(0xCD, row[kFramebufferSize * 4 + 1]) << "one row only";
}

TEST_F(Texture2DReadPixelsGLES20Test, ReadsAtTheDestinationOffset)
{
    Texture2D* texture = NewTexture(kTexFormatRGB24);
    texture->ReadPixels(0, 4, 0, 2, 2, 3, 5, true, false);
    const int rowBytes = kFramebufferSize * 3;
    // Skips 5 rows and then 3 texels of 3 bytes, matching the destination (3, 5).
    const uint8_t* texel = texture->GetRawImageData() + 5 * rowBytes + 3 * 3;
    EXPECT_EQ(4 * 8, texel[0]);
    EXPECT_EQ(5 * 8, texel[3]);
    EXPECT_EQ(4 * 8, texel[rowBytes]);
    EXPECT_EQ(0xCD, texel[6]);

    LogEntryCapture refused;
    // The destination column equals the texture width, one past the last valid column.
    texture->ReadPixels(0, 0, 0, 4, 4, kFramebufferSize, 0, false, false);
    EXPECT_EQ(1, refused.Count("Trying to read pixels out of bounds"));
}

TEST_F(Texture2DReadPixelsGLES20Test, AlphaTexturesReadOnThisDevice)
{
    ASSERT_EQ(kGfxRendererOpenGLES20Mobile, device->GetRenderer());
    Texture2D* texture = NewTexture(kTexFormatAlpha8);
    LogEntryCapture log;
    texture->ReadPixels(0, 0, 0, 4, 1, 0, 0, false, false);
    EXPECT_EQ(0, log.Count("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
    // The frame was cleared with alpha 1, which is stored as 255.
    EXPECT_EQ(255, texture->GetRawImageData()[0]);
}

TEST_F(Texture2DReadPixelsGLES20Test, TheViewsBackBufferOffsetIsAdded)
{
    Texture2D* texture = NewTexture(kTexFormatARGB32);
    GetCameraRegistry().SetBackBufferOffset(4, 0);
    texture->ReadPixels(0, 0, 0, 2, 1, 0, 0, false, false);
    // The registry is shared by the process, so the offset is put back at once to keep it from
    // shifting later reads.
    GetCameraRegistry().SetBackBufferOffset(0, 0);
    const uint8_t* row = texture->GetRawImageData();
    EXPECT_EQ(4 * 8, row[1]) << "texture column 0 holds frame column 4";
    EXPECT_EQ(5 * 8, row[4 + 1]);
}
