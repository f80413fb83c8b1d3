// The camera layer: devices a test sets, sessions that deliver the frames handed in on their
// "cameraQueue" thread, presets and frame durations.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/Capture/CaptureSession.h"
#include "Tests/Support/CurrentThreadName.h"

namespace
{
    // Keeps three parallel vectors, one entry per delivered frame, so index 0 in each of them
    // describes the first delivery.
    class RecordingCaptureDelegate : public CaptureSampleDelegate
    {
    public:
        void CaptureOutput(const CaptureFrame& frame) override
        {
            // The callback may run on the "cameraQueue" thread, so the vectors are filled under
            // the lock; the tests read them once the delivery is known to be over.
            std::lock_guard<std::mutex> lock(mutex);
            threads.push_back(CurrentThreadName());
            sizes.push_back({ frame.width, frame.height });
            firstBytes.push_back(frame.bgra[0]);
        }
        std::mutex mutex;
        std::vector<std::string> threads;
        std::vector<std::pair<int, int>> sizes;
        std::vector<int> firstBytes;
    };

    class CaptureSessionTest : public ::testing::Test
    {
    protected:
        // The tests address devices by index, so the order matters here: 0 is the back camera and
        // 1 the front one.
        void SetUp() override
        {
            CaptureDeviceDescription back;
            back.localizedName = "Back Camera";
            back.position = kCapturePositionBack;
            CaptureDeviceDescription front;
            front.localizedName = "Front Camera";
            front.position = kCapturePositionFront;
            CaptureDevices::SetDevicesForTesting({ back, front });
        }
        // The device list is set through static functions and outlives the fixture, so it has to
        // be cleared for the tests that follow.
        void TearDown() override { CaptureDevices::ResetForTesting(); }
    };
}

TEST(CaptureDevicesDefault, ThereIsNoCameraUntilATestAddsOne)
{
    // Drops whatever an earlier test left behind. Capture still counts as available with zero
    // devices; it is adding input 0 that fails.
    CaptureDevices::ResetForTesting();
    EXPECT_TRUE(CaptureDevices::IsCaptureAvailable());
    EXPECT_EQ(0u, CaptureDevices::GetDeviceCount());
    EXPECT_FALSE(CaptureDevices::IsVideoTextureCacheAvailable());
    CaptureSession session;
    EXPECT_FALSE(session.AddInput(0));
}

TEST_F(CaptureSessionTest, FramesOfARunningSessionArriveOnTheCameraQueue)
{
    // Declared before the session and so destroyed after it, which keeps the session's delegate
    // pointer valid for its whole life.
    RecordingCaptureDelegate delegate;
    CaptureSession session;
    ASSERT_TRUE(session.AddInput(1));
    session.SetDelegate(&delegate, false);
    // Four bytes a pixel, three pixels wide and two high: 24 bytes, all 7, which is the first byte
    // expected below.
    const std::vector<uint8_t> frame(4 * 3 * 2, 7);
    EXPECT_FALSE(CaptureSession::DeliverFrameForTesting(1, 3, 2, frame.data())) << "not running yet";
    session.StartRunning();
    EXPECT_FALSE(CaptureSession::DeliverFrameForTesting(0, 3, 2, frame.data())) << "another device";
    EXPECT_TRUE(CaptureSession::DeliverFrameForTesting(1, 3, 2, frame.data()));
    // Without this wait the vectors could still be empty when they are read.
    CaptureSession::WaitForDeliveriesForTesting();
    ASSERT_EQ(1u, delegate.threads.size());
    EXPECT_EQ("cameraQueue", delegate.threads[0]);
    EXPECT_EQ(std::make_pair(3, 2), delegate.sizes[0]);
    EXPECT_EQ(7, delegate.firstBytes[0]);
    session.StopRunning();
    EXPECT_FALSE(CaptureSession::DeliverFrameForTesting(1, 3, 2, frame.data()));
}

TEST_F(CaptureSessionTest, MainQueueDeliveryRunsWhereTheFrameIsHandedIn)
{
    RecordingCaptureDelegate delegate;
    CaptureSession session;
    session.AddInput(0);
    session.SetDelegate(&delegate, true);
    session.StartRunning();
    const std::vector<uint8_t> frame(4, 1);
    ASSERT_TRUE(CaptureSession::DeliverFrameForTesting(0, 1, 1, frame.data()));
    // No wait is needed: main queue delivery has called the delegate before DeliverFrameForTesting
    // returns.
    ASSERT_EQ(1u, delegate.threads.size());
    EXPECT_EQ(CurrentThreadName(), delegate.threads[0]);
}

TEST_F(CaptureSessionTest, PresetsAndFrameDurationsAreWhatTheTestAllows)
{
    CaptureSession session;
    for (int preset = 0; preset < kCapturePresetCount; preset++)
        EXPECT_TRUE(session.CanSetSessionPreset(preset)) << preset;
    EXPECT_FALSE(session.CanSetSessionPreset(kCapturePresetCount));
    // The mask has one bit per preset, so this allows 640x480 alone.
    CaptureSession::SetAllowedPresetsForTesting(1u << kCapturePreset640x480);
    EXPECT_FALSE(session.CanSetSessionPreset(kCapturePreset1280x720));
    EXPECT_TRUE(session.CanSetSessionPreset(kCapturePreset640x480));
    EXPECT_EQ(&session, CaptureSession::GetLastSessionForTesting());
    session.SetMinFrameDuration(1, 30);
    EXPECT_FLOAT_EQ(1.0f / 30.0f, session.GetMinFrameDuration());

    ASSERT_TRUE(CaptureDevices::LockForConfiguration(1));
    // With false as the last argument the maximum of 0.25 is not applied and reads back as 0,
    // while the minimum of 0.5 is.
    CaptureDevices::SetActiveFrameDurations(1, 0.5f, 0.25f, false);
    CaptureDeviceDescription device;
    ASSERT_TRUE(CaptureDevices::GetDevice(1, device));
    EXPECT_EQ(0.5f, device.activeMinFrameDuration);
    EXPECT_EQ(0.0f, device.activeMaxFrameDuration);
    // Two devices are set, so 2 is the first index out of range.
    EXPECT_FALSE(CaptureDevices::LockForConfiguration(2));
    CaptureDevices::SetCaptureAvailableForTesting(false);
    EXPECT_EQ(0u, CaptureDevices::GetDeviceCount());
}
