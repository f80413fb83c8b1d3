/*
 * Tests the screenshot path from request to PNG file against a fake scene. The fixture points the
 * Documents folder at a temporary one and fills the camera and texture hooks with functions that
 * read and change a Scene, reached through gScene. Each fake render feeds the null device a frame
 * whose colours encode column, row and tile number, so a decoded file shows where every pixel came
 * from. Tests queue, capture and join the writer, mostly through Shoot, and then check the file,
 * the log or the scene's state.
 */
#include <png.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Views/SavedPhotosAlbum.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Screenshot.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Player/TextureHooks.h"
#include "Tests/Support/TemporaryFolder.h"

extern "C" void PhotoAlbumPlugin_SaveFromPath(const char* path);

namespace
{
    // A decoded file; read stays false when the file is missing or cannot be decoded, so tests
    // assert it before looking at pixels.
    struct DecodedPNG
    {
        bool read = false;
        int width = 0;
        int height = 0;
        int channels = 0;
        std::vector<uint8_t> rgb;
    };

    DecodedPNG ReadPNG(const std::string& path)
    {
        DecodedPNG decoded;
        png_image image = {};
        // libpng's simplified API refuses an image whose version field is not set before the read
        // begins.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return decoded;
        decoded.width = (int)image.width;
        decoded.height = (int)image.height;
        // Taken from the file's own format, and so before the next line replaces it with the
        // format wanted for output.
        decoded.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
        image.format = PNG_FORMAT_RGB;
        // The size depends on the format just set: a 4 x 3 image needs 4 * 3 * 3 = 36 bytes.
        decoded.rgb.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, which the index arithmetic in the tests
        // relies on.
        decoded.read = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
        return decoded;
    }

    // A camera's state as the cameras subsystem would keep it.
    struct FakeCamera
    {
        bool orthographic = false;
        // Set by the projection setter and cleared by the reset, so a test can tell which of the
        // two came last.
        bool explicitProjection = false;
        Matrix4x4f projection = Matrix4x4f(Matrix4x4f::kIdentity);
        Rectf viewport = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        // One matrix per render; tile (x, y) at factor s is entry y * s + x.
        std::vector<Matrix4x4f> rendered;
    };

    struct Scene
    {
        Rectf window = Rectf(0.0f, 0.0f, 4.0f, 3.0f);
        std::vector<Object*> cameras;
        std::map<Object*, FakeCamera> state;
        std::map<Object*, float> mipBias;
        std::map<Object*, bool> hasMips;
        // Each applySettings call with the bias in force at that moment, which keeps the lowered
        // values visible after they have been restored.
        std::vector<std::pair<Object*, float>> applied;
        // Unequal and neither 1 nor 16, so a restore that mixed them up or used defaults would
        // show.
        int anisoMin = 2;
        int anisoMax = 9;
        std::vector<std::pair<int, int>> anisoDuringRender;
        int renders = 0;
    };
    // The hook functions capture nothing, so they find the running test's scene here. Set in SetUp
    // and cleared in TearDown.
    Scene* gScene = nullptr;

    // RGBA pixels of a w x h frame whose red is the column, green the row and blue the tile.
    std::vector<uint8_t> Frame(int w, int h, uint8_t tile)
    {
        std::vector<uint8_t> pixels;
        for (int j = 0; j < h; j++)
        {
            for (int i = 0; i < w; i++)
            {
                // Column and row have to fit a byte; the 256 x 256 window of the album test uses
                // exactly 0 to 255.
                pixels.push_back((uint8_t)i);
                pixels.push_back((uint8_t)j);
                pixels.push_back(tile);
                pixels.push_back(255);
            }
        }
        return pixels;
    }

    // Stands in for rendering all cameras: notes the projections and aniso limits in force, then
    // gives the device a new frame to read back.
    void RenderTile()
    {
        for (Object* camera : gScene->cameras)
            gScene->state[camera].rendered.push_back(gScene->state[camera].projection);
        gScene->anisoDuringRender.push_back({ gScene->anisoMin, gScene->anisoMax });
        // Blue is 100 plus the running render number, so sixteen tiles give 100 to 115, well apart
        // from the 7 that SetFrame uses.
        const std::vector<uint8_t> pixels = Frame((int)gScene->window.width, (int)gScene->window.height, (uint8_t)(100 + gScene->renders++));
        GetNullGfxDevice().SetReadbackPixels(pixels.data(), (int)gScene->window.width, (int)gScene->window.height);
    }

    class ScreenshotTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            m_Documents = MakeTemporaryFolder("shots");
            ASSERT_FALSE(m_Documents.empty());
            SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, m_Documents.c_str());
            GetNullGfxDevice().Reset();
            gScene = &m_Scene;
            CameraHooks& cameras = GetCameraHooks();
            cameras.getWindowRect = [](Rectf& rect) { rect = gScene->window; };
            cameras.getOnscreenCameraCount = []() { return (int)gScene->cameras.size(); };
            cameras.getOnscreenCamera = [](int index) { return gScene->cameras[index]; };
            cameras.renderCameras = &RenderTile;
            // Every camera covers the whole window, so with the default 4 x 3 window the pixel
            // offsets are divided by 2 and 1.5.
            cameras.getPixelRect = [](Object&, Rectf& rect) { rect = gScene->window; };
            cameras.getProjectionMatrix = [](Object& camera, Matrix4x4f& matrix) { matrix = gScene->state[&camera].projection; };
            cameras.setProjectionMatrix = [](Object& camera, const Matrix4x4f& matrix) {
                gScene->state[&camera].projection = matrix;
                gScene->state[&camera].explicitProjection = true;
            };
            cameras.resetProjectionMatrix = [](Object& camera) {
                FakeCamera& state = gScene->state[&camera];
                // Identity as the implicit projection leaves elements 8, 9, 12 and 13 at zero, so
                // after the shift they hold the offset alone.
                state.projection = Matrix4x4f(Matrix4x4f::kIdentity);
                state.explicitProjection = false;
            };
            cameras.isOrthographic = [](Object& camera) { return gScene->state[&camera].orthographic; };
            cameras.getNormalizedViewportRect = [](Object& camera, Rectf& rect) { rect = gScene->state[&camera].viewport; };
            cameras.setNormalizedViewportRect = [](Object& camera, const Rectf& rect) { gScene->state[&camera].viewport = rect; };
            TextureSettingsHooks& textures = GetTextureSettingsHooks();
            // The map's index operator adds a missing texture as false, so a texture has mip maps
            // only when a test says so.
            textures.hasMipMap = [](Object& texture) { return gScene->hasMips[&texture]; };
            textures.getMipBias = [](Object& texture) { return gScene->mipBias[&texture]; };
            textures.setMipBias = [](Object& texture, float bias) { gScene->mipBias[&texture] = bias; };
            textures.applySettings = [](Object& texture) { gScene->applied.push_back({ &texture, gScene->mipBias[&texture] }); };
            textures.getUserAnisoLimits = [](int& minimum, int& maximum) {
                minimum = gScene->anisoMin;
                maximum = gScene->anisoMax;
            };
            textures.setUserAnisoLimits = [](int minimum, int maximum) {
                gScene->anisoMin = minimum;
                gScene->anisoMax = maximum;
            };
        }
        void TearDown() override
        {
            // Joined first, because the writer may still be creating a file in the folder removed
            // below. The hooks are cleared before gScene, which they dereference.
            WaitForScreenshotWriter();
            GetCameraHooks() = CameraHooks{};
            GetTextureSettingsHooks() = TextureSettingsHooks{};
            GetNullGfxDevice().Reset();
            SystemFolders::ResetForTesting();
            gScene = nullptr;
            RemoveTemporaryFolder(m_Documents);
            ObjectModelTest::TearDown();
        }

        // Supplies the presented frame for a capture that does not render again.
        void SetFrame()
        {
            const std::vector<uint8_t> pixels = Frame((int)m_Scene.window.width, (int)m_Scene.window.height, 7);
            GetNullGfxDevice().SetReadbackPixels(pixels.data(), (int)m_Scene.window.width, (int)m_Scene.window.height);
        }
        // The request, captured at present time and written.
        DecodedPNG Shoot(const char* name, int superSize)
        {
            QueueScreenshot(name, superSize);
            CaptureScreenshot();
            // The file is complete only once the writer has been joined; reading earlier could
            // find it missing or cut short.
            WaitForScreenshotWriter();
            return ReadPNG(m_Documents + "/" + name);
        }
        bool Exists(const char* name) const { return std::filesystem::exists(m_Documents + "/" + name); }

        std::string m_Documents;
        Scene m_Scene;
    };
}

TEST_F(ScreenshotTest, TheRequestNamesAFileInDocumentsWithAClampedFactor)
{
    struct Case
    {
        int asked;
        int kept;
    };
    for (const Case& c : { Case{ 40, 16 }, Case{ -3, 0 }, Case{ 2, 2 }, Case{ 16, 16 } })
    {
        // No capture comes in between, so each request replaces the one before it and the last
        // stays pending.
        QueueScreenshot("shot.png", c.asked);
        EXPECT_EQ(c.kept, GetPendingScreenshotSuperSize()) << c.asked;
    }
    EXPECT_TRUE(IsScreenshotPending());
    EXPECT_EQ(m_Documents + "/shot.png", std::string(GetPendingScreenshotPath().c_str()));
    // Nothing is written until a frame is presented.
    WaitForScreenshotWriter();
    EXPECT_FALSE(Exists("shot.png"));
}

TEST_F(ScreenshotTest, FactorsBelowTwoWriteTheFrameAsItIsWithThreeChannels)
{
    // Both factors have to take the direct path, which is why one loop expects the same file from
    // each.
    for (int factor : { 0, 1 })
    {
        SetFrame();
        DecodedPNG png = Shoot("plain.png", factor);
        ASSERT_TRUE(png.read) << factor;
        EXPECT_EQ(4, png.width);
        EXPECT_EQ(3, png.height);
        EXPECT_EQ(3, png.channels);
        // Column 2 of row 1.
        const size_t at = (1 * 4 + 2) * 3;
        // The offset is (4 + 2) * 3 = 18. Row 1 is the middle of three, so it is the same row
        // whether counted from the top or from the bottom.
        EXPECT_EQ((std::vector<uint8_t>{ 2, 1, 7 }), std::vector<uint8_t>(png.rgb.begin() + at, png.rgb.begin() + at + 3));
        // Capturing uses the request up.
        EXPECT_FALSE(IsScreenshotPending());
    }
}

TEST_F(ScreenshotTest, FactorTwoInterleavesFourTilesIntoTwiceTheSize)
{
    SetFrame();
    DecodedPNG png = Shoot("big.png", 2);
    ASSERT_TRUE(png.read);
    EXPECT_EQ(8, png.width);
    EXPECT_EQ(6, png.height);
    EXPECT_EQ(3, png.channels);
    // Two by two tiles. Their blue values from 100 up prove that the file comes from these renders
    // and not from the frame set at the start, whose blue is 7.
    EXPECT_EQ(4, m_Scene.renders);
    // Tile (x, y) was rendered as number 100 + y * 2 + x; its pixel (i, j) sits at (2i + x, 2j + y).
    // The file runs top to bottom, the image from its bottom row up.
    for (int fileRow = 0; fileRow < 6; fileRow++)
    {
        // File row 0 is image row 5. There, column 7 is pixel (3, 2) of tile (1, 1), so the
        // expected colour is 3, 2, 103.
        const int row = 5 - fileRow;
        for (int column = 0; column < 8; column++)
        {
            const uint8_t* pixel = &png.rgb[(fileRow * 8 + column) * 3];
            EXPECT_EQ(column / 2, pixel[0]) << column << "," << row;
            EXPECT_EQ(row / 2, pixel[1]) << column << "," << row;
            EXPECT_EQ(100 + (row % 2) * 2 + column % 2, pixel[2]) << column << "," << row;
        }
    }
}

TEST_F(ScreenshotTest, OnlyTheSecondOfTwoRequestsInAFrameIsWritten)
{
    SetFrame();
    // This path is replaced before any capture, so it never reaches the writer.
    QueueScreenshot("first.png", 0);
    DecodedPNG second = Shoot("second.png", 0);
    EXPECT_TRUE(second.read);
    EXPECT_FALSE(Exists("first.png"));
}

TEST_F(ScreenshotTest, SuperSizeRestoresProjectionsViewportsMipBiasesAndAnisoLimits)
{
    // Real camera objects are needed, since the capture looks each one up by instance ID and
    // checks its class before touching it.
    Object* perspective = CreateObjectFromClassID(kClassID_Camera, 0, kMemBaseObject, kCreateObjectDefault);
    Object* orthographic = CreateObjectFromClassID(kClassID_Camera, 0, kMemBaseObject, kCreateObjectDefault);
    m_Scene.cameras = { perspective, orthographic };
    m_Scene.state[orthographic].orthographic = true;
    m_Scene.state[perspective].viewport = Rectf(0.1f, 0.2f, 0.5f, 0.6f);
    // Starts out explicit, so the final check shows that the projection was really reset.
    m_Scene.state[perspective].explicitProjection = true;
    Object* mipped = Create<Texture2D>();
    Object* flat = Create<Texture2D>();
    // This bias, the -0.5 below and the lowered value 0.25 - 3 = -2.75 are exact in binary, which
    // lets the test compare with EXPECT_EQ.
    m_Scene.mipBias[mipped] = 0.25f;
    m_Scene.hasMips[mipped] = true;
    m_Scene.mipBias[flat] = -0.5f;

    DecodedPNG png = Shoot("restored.png", 4);
    ASSERT_TRUE(png.read);
    EXPECT_EQ(16, png.width);

    // While rendering: biases lowered by 1 + log2(4) where there are mip maps, aniso 16.
    ASSERT_EQ(4u, m_Scene.applied.size());
    // Four entries are two textures applied twice, first lowered and then restored. The first pair
    // is put in a map because the order in which textures are found is not part of the test.
    std::map<Object*, float> lowered(m_Scene.applied.begin(), m_Scene.applied.begin() + 2);
    EXPECT_EQ(0.25f - 3.0f, lowered[mipped]);
    EXPECT_EQ(-0.5f, lowered[flat]);
    for (const auto& limits : m_Scene.anisoDuringRender)
        EXPECT_EQ(std::make_pair(16, 16), limits);
    // Tile (0, 0) of a 4 x 3 window: the scene moves by half a pixel less a quarter each step.
    ASSERT_EQ(16u, m_Scene.state[perspective].rendered.size());
    const Matrix4x4f& first = m_Scene.state[perspective].rendered[0];
    // Tile (0, 0) gives (0 - 0.5) / 2 = -0.25 across and -0.5 / 1.5 up, added for a perspective
    // camera.
    EXPECT_FLOAT_EQ(-0.5f / 2.0f, first.m_Data[8]);
    EXPECT_FLOAT_EQ(-0.5f / 1.5f, first.m_Data[9]);
    // Render 15 is tile (3, 3), where 3 / 4 - 0.5 = 0.25; an orthographic camera has it subtracted
    // from the translation, giving -0.125 across.
    const Matrix4x4f& lastOrtho = m_Scene.state[orthographic].rendered[15];
    EXPECT_FLOAT_EQ(-(0.75f - 0.5f) / 2.0f, lastOrtho.m_Data[12]);
    EXPECT_FLOAT_EQ(-(0.75f - 0.5f) / 1.5f, lastOrtho.m_Data[13]);
    // The scale is untouched: the tile is shifted, not zoomed.
    EXPECT_FLOAT_EQ(1.0f, lastOrtho.m_Data[0]);

    // Afterwards everything is as it was, projections implicit.
    EXPECT_EQ(2, m_Scene.anisoMin);
    EXPECT_EQ(9, m_Scene.anisoMax);
    EXPECT_EQ(0.25f, m_Scene.mipBias[mipped]);
    EXPECT_EQ(-0.5f, m_Scene.mipBias[flat]);
    for (Object* camera : m_Scene.cameras)
        EXPECT_FALSE(m_Scene.state[camera].explicitProjection);
    EXPECT_EQ(0.1f, m_Scene.state[perspective].viewport.x);
    EXPECT_EQ(0.6f, m_Scene.state[perspective].viewport.height);
}

TEST_F(ScreenshotTest, FailuresAreLoggedAndTheGameGoesOn)
{
    {
        ScopedLogCapture log;
        SetFrame();
        // The folders do not exist, so the capture works and the save fails on the writer thread.
        // Shoot joins that thread before the log is checked.
        Shoot("missing/folder/shot.png", 0);
        EXPECT_TRUE(log.Contains("Failed to store screen shot")) << log.Text();
    }
    {
        ScopedLogCapture log;
        // With no pixels to give, the readback fails, so no writer is started and no file appears.
        GetNullGfxDevice().SetReadbackPixels(nullptr, 0, 0);
        Shoot("unread.png", 0);
        EXPECT_TRUE(log.Contains("Failed to capture screen shot")) << log.Text();
        EXPECT_FALSE(Exists("unread.png"));
        // A failed capture must still drop its request, or it would be repeated at every present.
        EXPECT_FALSE(IsScreenshotPending());
    }
}

TEST_F(ScreenshotTest, TheAlbumTakesAScreenshotTheWriterHasNotFinished)
{
    const std::string home = m_Documents + "/home";
    SystemFolders::SetFolderForTesting(SystemFolders::kHome, home.c_str());
    // A larger frame gives the writer more to do, making it likelier that the file is unfinished
    // when the album asks for it.
    m_Scene.window = Rectf(0.0f, 0.0f, 256.0f, 256.0f);
    SetFrame();
    QueueScreenshot("album.png", 0);
    // Deliberately not followed by WaitForScreenshotWriter: the album has to end up with a
    // complete picture without the caller's help.
    CaptureScreenshot();
    // At once, as a screen that saves what it has just captured.
    PhotoAlbumPlugin_SaveFromPath((m_Documents + "/album.png").c_str());
    const std::vector<core::string> saved = SavedPhotosAlbum::GetSavedPhotosForTesting();
    ASSERT_EQ(1u, saved.size());
    const DecodedPNG photo = ReadPNG(saved[0].c_str());
    EXPECT_TRUE(photo.read);
    EXPECT_EQ(256, photo.width);
    EXPECT_EQ(256, photo.height);
}
