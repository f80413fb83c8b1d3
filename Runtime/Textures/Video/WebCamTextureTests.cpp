// Webcam textures over the camera layer: devices and their names, the capture a Play makes,
// frames reaching the texture, the readable state, rotation and pixel reads.
#include <gtest/gtest.h>
#include <climits>
#include "Platform/Capture/CaptureSession.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Runtime/Textures/Video/MyAVController.h"
#include "Runtime/Textures/Video/WebCamTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    // The three rate ranges overlap: 30 frames a second lies outside the first but inside both the
    // second and the third, so a request for 30 shows which of two matching ranges is kept.
    CaptureDeviceDescription WebCamTestDevice(const char* name, int position)
    {
        CaptureDeviceDescription device;
        device.localizedName = name;
        device.position = position;
        device.frameRateRanges = { { 1.0f, 15.0f }, { 20.0f, 30.0f }, { 24.0f, 60.0f } };
        return device;
    }

    class WebCamTextureTest : public TexturesTest
    {
    protected:
        // The back camera has index 0 and the front one index 1. Cases that play with an empty
        // name deliver to device 0, so they count on the default device being the first of this
        // list.
        void SetUp() override
        {
            TexturesTest::SetUp();
            CaptureDevices::SetDevicesForTesting({ WebCamTestDevice("Back Camera", kCapturePositionBack), WebCamTestDevice("Front Camera", kCapturePositionFront) });
        }
        void TearDown() override
        {
            // The base fixture goes first, while the test cameras are still set; the device list
            // and the screen manager are reset only after it.
            TexturesTest::TearDown();
            CaptureDevices::ResetForTesting();
            ReleaseScreenManager();
        }
        // A frame whose pixel (x, y), counted from the top, is (x, y, 0x80, 0xFF) in BGRA.
        static std::vector<uint8_t> Frame(int width, int height)
        {
            // The cast comes before the multiplications so that the byte count is computed in
            // size_t and not in int.
            std::vector<uint8_t> frame((size_t)width * height * 4);
            for (int y = 0; y < height; y++)
            {
                for (int x = 0; x < width; x++)
                {
                    uint8_t* p = &frame[((size_t)y * width + x) * 4];
                    // Coordinates are cut to eight bits, so a pixel names its place uniquely only
                    // in frames of at most 256 x 256.
                    p[0] = (uint8_t)x;
                    p[1] = (uint8_t)y;
                    p[2] = 0x80;
                    p[3] = 0xFF;
                }
            }
            return frame;
        }
        // The frame reaches the texture as the player's frame would take it.
        static void Deliver(int device, int width, int height)
        {
            const std::vector<uint8_t> frame = Frame(width, height);
            // A failed assertion here leaves only this helper; the calling test goes on and fails
            // on its own checks.
            ASSERT_TRUE(CaptureSession::DeliverFrameForTesting(device, width, height, frame.data()));
            // The wait must stand before the update: an update that ran while the delivery was
            // still under way could miss the frame, and the checks after it would depend on
            // timing.
            CaptureSession::WaitForDeliveriesForTesting();
            BaseVideoTexture::UpdateVideoTextures();
        }
        // A non-fatal expectation is used because gtest's fatal ones need a function returning
        // void. The texture is therefore returned even when it does not play, and callers assert
        // the controller before they use it.
        WebCamTexture* Playing(const char* device = "", int width = 0)
        {
            WebCamTexture* texture = WebCamTexture::Create(device, width, 0, 30.0f);
            texture->Play();
            EXPECT_TRUE(texture->IsPlaying());
            return texture;
        }
    };
}

TEST_F(WebCamTextureTest, DevicesOfOneNameAreNumbered)
{
    // The first of the equal names stays as it is and the repeats count up from 1 in list order,
    // while the single "Other" gets no number.
    CaptureDevices::SetDevicesForTesting({ WebCamTestDevice("Camera", kCapturePositionBack), WebCamTestDevice("Camera", kCapturePositionFront),
                                           WebCamTestDevice("Camera", kCapturePositionBack), WebCamTestDevice("Other", kCapturePositionBack) });
    const WebCamDevices devices = BaseWebCamTexture::GetDevices();
    ASSERT_EQ(4u, devices.size());
    EXPECT_EQ("Camera", std::string(devices[0].name.c_str()));
    EXPECT_EQ("Camera 1", std::string(devices[1].name.c_str()));
    EXPECT_EQ("Camera 2", std::string(devices[2].name.c_str()));
    EXPECT_EQ("Other", std::string(devices[3].name.c_str()));
    EXPECT_EQ(0, devices[0].flags);
    EXPECT_EQ((int)WebCamDevice::kFrontFacing, devices[1].flags);
    // A numbered name picks its own device.
    WebCamTexture* second = Playing("Camera 1");
    ASSERT_NE(nullptr, second->GetController());
    // The session's index is the position in the list set above, so the added number was resolved
    // back to the second "Camera" and not to the first.
    EXPECT_EQ(1, second->GetController()->GetSession()->GetDeviceIndex());
}

TEST_F(WebCamTextureTest, WithoutCamerasNothingPlays)
{
    CaptureDevices::SetDevicesForTesting({});
    EXPECT_EQ("no camera available.", std::string(BaseWebCamTexture::GetDefaultDeviceName().c_str()));
    // With no cameras the default name is itself a message text, and Create stores it as the
    // device name. The lookup then fails on that text, and the logged line ends in two dots: one
    // from the name, one from the error's own sentence.
    WebCamTexture* texture = WebCamTexture::Create("", 0, 0, 0);
    LogEntryCapture log;
    texture->Play();
    EXPECT_EQ(1, log.Count("Cannot find webcam device no camera available..")) << log.Describe();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsCreated());
    // An emptied name takes the other path: there is no stored name to report as missing, so the
    // error speaks of having no webcams at all.
    texture->SetDeviceName("");
    texture->Play();
    EXPECT_EQ(1, log.Count("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications (like Skype)."))
        << log.Describe();

    // This differs from an empty device list: the capture framework itself is absent, and
    // GetDevices logs that as well as returning nothing.
    CaptureDevices::SetCaptureAvailableForTesting(false);
    EXPECT_TRUE(BaseWebCamTexture::GetDevices().empty());
    EXPECT_EQ(1, log.Count("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer")) << log.Describe();
}

TEST_F(WebCamTextureTest, TheSessionPresetIsTheNearestWidthTheSessionAllows)
{
    struct Case
    {
        int width;
        unsigned allowed;
        int preset;
    };
    // Bit n of the mask allows preset n. For a width of 1000, 1280 is 280 away and 640 is 360
    // away, so 1280x720 wins until its bit is cleared. Widths beyond either end, 0 and 5000, take
    // the lowest and the largest preset.
    const Case cases[] = { { 1000, 0x1F, kCapturePreset1280x720 },
                           { 1000, 0x1F & ~(1u << kCapturePreset1280x720), kCapturePreset640x480 },
                           { 0, 0x1F, kCapturePresetLow },
                           { 5000, 0x1F, kCapturePreset1920x1080 },
                           { 400, 0x1F, kCapturePresetMedium } };
    for (const Case& c : cases)
    {
        // The mask has to be set before the texture plays, because the first Play makes the
        // capture and picks the preset.
        CaptureSession::SetAllowedPresetsForTesting(c.allowed);
        WebCamTexture* texture = Playing("Back Camera", c.width);
        ASSERT_NE(nullptr, texture->GetController());
        EXPECT_EQ(c.preset, texture->GetController()->GetSession()->GetSessionPreset()) << c.width;
        // Each pass plays a new texture on the same camera, so the capture is torn down before the
        // next one is made.
        texture->Stop();
    }
    // The description is read back after the captures were made, since it is the device that
    // carries the chosen frame durations. Durations are the inverse of rates: the shortest, 1/30
    // s, is the range's upper rate and the longest, 1/20 s, its lower one.
    CaptureDeviceDescription device;
    ASSERT_TRUE(CaptureDevices::GetDevice(0, device));
    // 30 per second falls in the second range, which beats the first and is not beaten by the third.
    EXPECT_FLOAT_EQ(1.0f / 30.0f, device.activeMinFrameDuration);
    EXPECT_FLOAT_EQ(1.0f / 20.0f, device.activeMaxFrameDuration);
}

TEST_F(WebCamTextureTest, TheFirstFrameSizesThePaddedBufferAndThePowerOfTwoTexture)
{
    // With this capability at 0 the texture sides are rounded up to powers of two, 100 to 128 and
    // 60 to 64. The buffer is only one column and one row larger than the picture, 101 x 61.
    GetGraphicsCaps().npot = 0;
    WebCamTexture* texture = Playing();
    EXPECT_EQ(nullptr, texture->GetImageBuffer()) << "sized by the first frame";
    Deliver(0, 100, 60);
    EXPECT_EQ(128, texture->GetTextureWidth());
    EXPECT_EQ(64, texture->GetTextureHeight());
    EXPECT_EQ(101, texture->GetPaddedWidth());
    EXPECT_EQ(61, texture->GetPaddedHeight());
    // The scales are the picture's share of the texture: 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    EXPECT_FLOAT_EQ(0.78125f, texture->GetUVScaleX());
    EXPECT_FLOAT_EQ(0.9375f, texture->GetUVScaleY());
    EXPECT_EQ(100, texture->GetDataWidth());
    const std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(texture->GetTextureID());
    // The full-size upload happens once, to make the 128 x 64 texture; the picture itself travels
    // in the smaller sub-uploads checked below.
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(128, uploads[0].width);
    EXPECT_EQ(64, uploads[0].height);
    EXPECT_EQ(kTexFormatBGRA32, uploads[0].format);
    EXPECT_EQ(128u * 64u * 4u, uploads[0].data.size());
    ASSERT_FALSE(m_Device.subUpload2DCalls.empty());
    EXPECT_EQ(101, m_Device.subUpload2DCalls.back().width);
    EXPECT_EQ(61, m_Device.subUpload2DCalls.back().height);
    EXPECT_TRUE(texture->DidUpdateThisFrame());

    // The next frame lands bottom row first, with the last column and row repeated.
    Deliver(0, 100, 60);
    const std::vector<uint8_t>& data = m_Device.subUpload2DCalls.back().data;
    ASSERT_EQ(101u * 61u * 4u, data.size());
    // Rows in the buffer are 101 pixels long, not 100, so pixel (99, 59) starts at byte (59 * 101
    // + 99) * 4 = 24232.
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(data.begin() + ((size_t)y * 101 + x) * 4, data.begin() + ((size_t)y * 101 + x) * 4 + 4); };
    EXPECT_EQ((std::vector<uint8_t>{ 0, 59, 0x80, 0xFF }), pixel(0, 0)) << "the frame's bottom row first";
    EXPECT_EQ((std::vector<uint8_t>{ 99, 0, 0x80, 0xFF }), pixel(99, 59));
    EXPECT_EQ(pixel(99, 59), pixel(100, 59));
    EXPECT_EQ(pixel(5, 59), pixel(5, 60));
    // The corner repeats the padding column, which repeats column 99, so it ends up as the frame's
    // top right pixel.
    EXPECT_EQ(pixel(100, 59), pixel(100, 60));
}

TEST_F(WebCamTextureTest, AFrameLargerThanTheFirstCopiesOnlyWhatFits)
{
    GetGraphicsCaps().npot = 0;
    WebCamTexture* texture = Playing();
    Deliver(0, 3, 3);
    ASSERT_EQ(4, texture->GetPaddedWidth());
    ASSERT_EQ(4, texture->GetPaddedHeight());
    // The buffer stays 4 x 4 with a 3 x 3 picture in it, so only three columns and three rows of
    // this frame may be copied; more would write past the buffer.
    Deliver(0, 64, 32);
    EXPECT_EQ(3, texture->GetDataWidth()) << "the texture keeps its size";
    const std::vector<uint8_t>& data = m_Device.subUpload2DCalls.back().data;
    ASSERT_EQ(4u * 4u * 4u, data.size());
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(data.begin() + ((size_t)y * 4 + x) * 4, data.begin() + ((size_t)y * 4 + x) * 4 + 4); };
    // The big frame's bottom rows, cut to the buffer; the padding repeats the picture's edge.
    EXPECT_EQ((std::vector<uint8_t>{ 0, 31, 0x80, 0xFF }), pixel(0, 0));
    // Buffer row 2 is the third row from the frame's bottom: 31 - 2 = 29.
    EXPECT_EQ((std::vector<uint8_t>{ 2, 29, 0x80, 0xFF }), pixel(2, 2));
    // The padding holds column 2 again, although the big frame has a column 3 of its own, whose
    // first byte would be 3.
    EXPECT_EQ(pixel(2, 0), pixel(3, 0));
    EXPECT_EQ(pixel(0, 2), pixel(0, 3));
}

TEST_F(WebCamTextureTest, TheReadableStateCannotChangeWhilePlayingOrWithoutATextureCache)
{
    WebCamTexture* texture = Playing();
    {
        // The block ends this capture before the second one starts, so the messages of the two
        // refusals are counted apart.
        LogEntryCapture log;
        texture->SetReadable(false);
        EXPECT_EQ(1, log.Count("Can't change readable state while already playing.")) << log.Describe();
        EXPECT_TRUE(texture->IsReadable());
    }
    texture->Stop();
    LogEntryCapture log;
    // Once stopped, the playing check no longer applies and the missing texture cache is what
    // refuses the change, now with a warning.
    texture->SetReadable(false);
    EXPECT_EQ(1, log.Count("Can't change readable state because CVOpenGLESTextureCache is not supported.", kLogModeWarning)) << log.Describe();
    EXPECT_TRUE(texture->IsReadable());
    // The texture is already readable, so this request changes nothing and logs nothing; the count
    // stays at the one warning from before.
    texture->SetReadable(true);
    EXPECT_EQ(1u, log.Size());
}

TEST_F(WebCamTextureTest, TheRotationFollowsTheScreenAndTheCameraSide)
{
    TestScreenManager& screen = InstallTestScreenManager();
    WebCamTexture* back = Playing("Back Camera");
    WebCamTexture* front = Playing("Front Camera");
    struct Case
    {
        int orientation, back, front;
    };
    // Orientations 3 and 4 give the two cameras angles 180 degrees apart, while 1 and 2 give both
    // the same angle and 0 gives none.
    const Case cases[] = { { 4, 180, 0 }, { 3, 0, 180 }, { 1, 90, 90 }, { 2, 270, 270 }, { 0, 0, 0 } };
    for (const Case& c : cases)
    {
        // Both textures keep playing through all cases, so the angle has to be worked out at each
        // call and not fixed when the capture is made.
        screen.SetScreenOrientation(c.orientation);
        EXPECT_EQ(c.back, back->GetVideoRotationAngle()) << c.orientation;
        EXPECT_EQ(c.front, front->GetVideoRotationAngle()) << c.orientation;
    }
    EXPECT_FALSE(front->IsVideoVerticallyMirrored());
}

TEST_F(WebCamTextureTest, PixelReadsNeedARunningReadableCapture)
{
    WebCamTexture* texture = WebCamTexture::Create("", 0, 0, 0);
    dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
    {
        LogEntryCapture log;
        // The empty block is answered before the running check, so it succeeds without a message
        // even though nothing has played yet.
        EXPECT_TRUE(texture->GetPixels(0, 0, 0, 5, colors)) << "an empty block needs nothing";
        EXPECT_TRUE(colors.empty());
        EXPECT_EQ(0u, log.Size());
        EXPECT_EQ(0.0f, texture->GetPixel(0, 0).a);
        EXPECT_EQ(1, log.Count("Cannot get pixels when webcam is not running")) << log.Describe();
    }
    texture->Play();
    // The first frame sizes the buffer; the second arrives when the buffer already exists, and its
    // pixels are the ones read below.
    Deliver(0, 100, 60);
    Deliver(0, 100, 60);
    std::vector<ColorRGBA32> wrong(5);
    {
        LogEntryCapture log;
        EXPECT_FALSE(texture->GetPixels32(wrong.data(), 5));
        EXPECT_EQ(1, log.Count("Input color array length needs to match width * height, but 5 != 100 * 60")) << log.Describe();
    }
    dynamic_array<ColorRGBA32> picture(kMemTempAlloc);
    // This overload sizes the array itself, to 100 * 60 = 6000 entries, so no length can mismatch.
    ASSERT_TRUE(texture->GetPixels32(picture));
    ASSERT_EQ(6000u, picture.size());
    // Entry 0 is the picture's bottom left, the frame's pixel (0, 59) with bytes 0, 59, 0x80,
    // 0xFF; swapping the first and third gives red 0x80 and blue 0.
    EXPECT_EQ(0x80, picture[0].r) << "BGRA becomes RGBA";
    EXPECT_EQ(59, picture[0].g);
    EXPECT_EQ(3, picture[3].b);
    const ColorRGBAf texel = texture->GetPixel(2, 0);
    EXPECT_FLOAT_EQ(2.0f / 255.0f, texel.b);
    ASSERT_TRUE(texture->GetPixels(1, 1, 2, 2, colors));
    ASSERT_EQ(4u, colors.size());
    // The block starts one row above the bottom, which is frame row 59 - 1 = 58.
    EXPECT_FLOAT_EQ(58.0f / 255.0f, colors[0].g);
}

TEST_F(WebCamTextureTest, TheVideoServicesStandBehindTheAudioModule)
{
    IAudio* services = GetIAudio();
    ASSERT_NE(nullptr, services) << "installed by the class set-up";
    WebCamTexture* texture = Playing();
    // Deliver is not used here because it runs the update itself; the new frame must still be
    // waiting when the update comes through the services.
    const std::vector<uint8_t> frame = Frame(8, 8);
    ASSERT_TRUE(CaptureSession::DeliverFrameForTesting(0, 8, 8, frame.data()));
    CaptureSession::WaitForDeliveriesForTesting();
    services->UpdateVideoTextures();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    services->UpdateVideoTextures();
    EXPECT_FALSE(texture->DidUpdateThisFrame()) << "no new frame";
    services->PauseVideoTextures();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsCreated()) << "a pause keeps the capture";
    texture->Play();
    // The session runs again on the capture that the pause had kept.
    EXPECT_TRUE(texture->GetController()->GetSession()->IsRunning());
    services->StopVideoTextures();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
}

TEST_F(WebCamTextureTest, APictureWhoseBufferCannotBeCountedMakesNeitherBufferNorTexture)
{
    struct Case
    {
        int npot, width, height;
        const char* message;
    };
    // INT_MAX leaves no room for one more row, so the addition fails first. The third size alone
    // would take 4294836224 bytes, just under 2^32 = 4294967296; one more column and row make it
    // 4295098368, just over.
    const Case cases[] = { { 2, 4, INT_MAX, "integer overflow in addition" },
                           { 2, 65536, 65536, "integer overflow in multiplication" },
                           { 2, 32768, 32767, "integer overflow in multiplication" },
                           { 0, 4, INT_MAX, "integer overflow in multiplication" } };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npot = c.npot;
        WebCamTexture* texture = WebCamTexture::Create("", 0, 0, 0);
        LogEntryCapture log;
        // The size is passed in directly, so neither a capture nor a frame of billions of bytes is
        // needed.
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(1, log.Count(c.message, kLogModeError)) << c.width << " x " << c.height << "\n" << log.Describe();
        EXPECT_EQ(nullptr, texture->GetImageBuffer());
        EXPECT_TRUE(UploadsOf(texture->GetTextureID()).empty()) << c.width << " x " << c.height;
    }
    // A countable picture is made as usual.
    GetGraphicsCaps().npot = 2;
    WebCamTexture* texture = WebCamTexture::Create("", 0, 0, 0);
    LogEntryCapture log;
    texture->InitVideoMemory(3, 5);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    ASSERT_NE(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(1u, UploadsOf(texture->GetTextureID()).size());
}
