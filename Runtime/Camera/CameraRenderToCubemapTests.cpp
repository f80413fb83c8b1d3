/*
 * Renders a camera into a readable Cubemap, where each face is drawn to a temporary 2D texture,
 * read back into the cubemap's memory and finally uploaded. A fake device stamps each read-back
 * with its running number, so the bytes in a face tell which read filled it. The cases check the
 * order of the faces, the pixel format of the read, the clean-up of temporary textures and the
 * refusals that must happen before any read.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Each read-back fills what it reads with the number of the read (1, 2, ...) in every byte,
    // and records which render texture was active and what was asked for.
    class FaceReadbackDevice : public ShaderStateDevice
    {
    public:
        struct Read
        {
            RenderTexture* active;
            int left, bottom, width, height, format;
        };
        // Writes only the requested rectangle: a row starts at (destY + y) x row bytes plus destX
        // x bytes per pixel, and width x bytes per pixel are filled, so padding at the row ends
        // stays untouched.
        bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
        {
            // Recorded before the fill because the fill value is reads.size(): the first read must
            // write 1, not 0, so that it differs from zeroed memory.
            reads.push_back({ GetActiveRenderTexture(), left, bottom, width, height, image.GetFormat() });
            const int bpp = GetBytesFromTextureFormat(image.GetFormat());
            for (int y = 0; y < height; y++)
                std::memset(image.GetData() + (size_t)(destY + y) * image.GetRowBytes() + (size_t)destX * bpp, (int)reads.size(),
                            (size_t)width * bpp);
            return true;
        }
        std::vector<Read> reads;
    };

    class CameraRenderToCubemapTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            m_SavedCaps = GetGraphicsCaps();
            // The capabilities start from defaults; besides render textures, these cases also need
            // the limits for ordinary textures, because the cubemap itself is one.
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps = GraphicsCapabilities();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRT = 2;
            caps.npot = 2;
            caps.maxTextureSize = 4096;
            device.makeSurfaces = true;
            SetGfxDevice(&device);
            scene.Begin();
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, 32, 32));
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            camera->SetOrthographic(false);
            // Different from the 90 degrees of a cube face, so the case can see that the camera's
            // own value returns.
            camera->SetFov(60);
        }
        void TearDown() override
        {
            scene.End();
            MeshRendererTest::TearDown();
            CameraScene::FlushScene();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
        // Makes six square faces. The readable flag is set because the cases look at the pixels
        // through ExtractImage.
        Cubemap* MakeCubemap(int size, int format)
        {
            Cubemap* cube = static_cast<Cubemap*>(CreateObjectFromClassID(kClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault));
            EXPECT_TRUE(cube->InitTexture(size, size, format, 0, 6));
            cube->SetIsReadable(true);
            return cube;
        }

        FaceReadbackDevice device;
        CameraScene scene;
        GraphicsCapabilities m_SavedCaps;
        Camera* camera = nullptr;
    };
}

TEST_F(CameraRenderToCubemapTest, EachFaceIsReadBackFromTheTemporaryTextureAndTheCubeMapUploaded)
{
    Cubemap* cube = MakeCubemap(4, kTexFormatARGB32);
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x3F));
    ASSERT_EQ(6u, device.reads.size());
    for (const FaceReadbackDevice::Read& read : device.reads)
    {
        // A null active texture would mean that the window's back buffer was read.
        ASSERT_NE(nullptr, read.active) << "read from the temporary texture, not the back buffer";
        EXPECT_EQ(4, read.active->GetWidth());
        EXPECT_EQ(kTexDim2D, read.active->GetDimension());
        EXPECT_EQ((std::vector<int>{ 0, 0, 4, 4 }), (std::vector<int>{ read.left, read.bottom, read.width, read.height }));
    }
    for (int face = 0; face < 6; face++)
    {
        PixelImage view;
        ASSERT_TRUE(cube->ExtractImage(view, face, 0));
        // Faces are filled in order, so face 0 holds the value 1 and face 5 the value 6. A swapped
        // or skipped face would show another number.
        EXPECT_EQ(face + 1, view.GetData()[0]) << "face " << face;
        // The last byte of the fourth row; together with the first byte it shows that the read
        // covered the full 4 x 4 face.
        EXPECT_EQ(face + 1, view.GetData()[view.GetRowBytes() * 4 - 1]) << "face " << face;
    }
    EXPECT_EQ(1, cube->GetStoredColorSpace());
    ASSERT_FALSE(device.uploadCubeCalls.empty());
    // The read-backs change only the memory copy, so an upload to this cubemap's texture ID must
    // follow them.
    EXPECT_EQ(cube->GetTextureID(), device.uploadCubeCalls.back().texture);
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount()) << "the temporary texture goes back";
    EXPECT_FLOAT_EQ(60.0f, camera->GetFov());
    EXPECT_EQ(nullptr, camera->GetTargetTexture());

    // Emptying the list also restarts the fill numbers at 1.
    device.reads.clear();
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x5));
    EXPECT_EQ(2u, device.reads.size()) << "faces 0 and 2 only";
}

TEST_F(CameraRenderToCubemapTest, RGB24FacesAreReadInTheirOwnFormat)
{
    Cubemap* cube = MakeCubemap(2, kTexFormatRGB24);
    // 0x20 has only bit 5 set, which selects the last face.
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x20));
    ASSERT_EQ(1u, device.reads.size());
    EXPECT_EQ(kTexFormatRGB24, device.reads[0].format);
    PixelImage view;
    ASSERT_TRUE(cube->ExtractImage(view, 5, 0));
    // The value is 1 although the face is number 5, because the stamp counts reads and not faces.
    EXPECT_EQ(1, view.GetData()[0]);
}

TEST_F(CameraRenderToCubemapTest, CubeMapsTheReadCannotFillAreRefused)
{
    // The cubemaps come from functions, so each one is made only when its case runs. The RGBA32
    // row shows that four bytes per pixel are not enough: the channel order has to be ARGB. The
    // last row never gets a size, so no temporary texture can be made for it.
    const struct
    {
        const char* what;
        std::function<Cubemap*()> make;
        const char* message;
    } cases[] = {
        { "none", [] { return nullptr; }, "Cubemap is null" },
        { "RGBA32", [this] { return MakeCubemap(4, kTexFormatRGBA32); }, "Unsupported cubemap format - needs to be ARGB32 or RGB24" },
        { "DXT1", [this] { return MakeCubemap(4, kTexFormatDXT1); }, "Unsupported cubemap format - needs to be ARGB32 or RGB24" },
        { "never sized",
          [] { return static_cast<Cubemap*>(CreateObjectFromClassID(kClassID_Cubemap, 0, kMemBaseObject, kCreateObjectDefault)); },
          "Error while rendering to cubemap - failed to get temporary render texture" },
    };
    for (const auto& c : cases)
    {
        Cubemap* cube = c.make();
        // Started after the cubemap is made, so only messages of the render itself are counted.
        LogEntryCapture log;
        EXPECT_FALSE(camera->RenderToCubemap(cube, 0x3F)) << c.what;
        EXPECT_EQ(1, log.Count(c.message)) << c.what << "\n" << log.Describe();
        EXPECT_TRUE(device.reads.empty()) << c.what;
    }
    // Changed after the loop so that it does not hide the specific errors above; TearDown puts the
    // capabilities back.
    GetGraphicsCaps().hasRenderToTexture = false;
    LogEntryCapture log;
    EXPECT_FALSE(camera->RenderToCubemap(MakeCubemap(4, kTexFormatARGB32), 0x3F));
    EXPECT_EQ(0u, log.Size()) << "without render textures: false, quietly";
    EXPECT_TRUE(device.reads.empty());
}
