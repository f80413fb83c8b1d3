/*
 * Drives the sensor code through simulated platform managers: a test starts a service, pushes
 * samples, fixes or headings into the current manager, and reads the result through the
 * script-facing getters. Accelerometer samples cross a worker thread, so a test waits for the
 * handler before it reads them. Location and heading callbacks come through the main run loop,
 * which has to be pumped first. The sensor state lives in globals that outlast a test, so the
 * fixture shuts the motion manager down and restores the feature and compensation switches
 * afterwards.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Classes/iPhoneInputTestFixture.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Location/LocationManager.h"
#include "Platform/Motion/MotionManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    class SensorTest : public DeviceInputTest
    {
    protected:
        void SetUp() override
        {
            DeviceInputTest::SetUp();
            // StartMotionUpdates takes the accelerometer frequency from these settings, so each
            // test sets it before starting.
            settings = Create<PlayerSettings>();
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
        }

        void TearDown() override
        {
            // Goes first because it joins the worker thread: no sample handler may still be
            // running while the settings, the view and the touch state are taken down.
            ShutdownMotionManager();
            SetGyroscopeFeatureEnabled(false);
            SetCompensateSensors(true);
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            DeviceInputTest::TearDown();
        }

        // Runs whatever is queued without waiting, until RunOnce reports that nothing was left to
        // do. Delegate callbacks have not happened before this.
        static void RunMainLoop()
        {
            while (RunLoop::Main().RunOnce(0.0))
            {
            }
        }

        PlayerSettings* settings = nullptr;
    };

    void ExpectVector(const Vector3f& expected, const Vector3f& actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
        EXPECT_FLOAT_EQ(expected.z, actual.z);
    }
}

// The only test that pushes samples: the first sample of the process has delta time 0.
TEST_F(SensorTest, AccelerometerSamplesFromTheWorkerCoverOnlyTheCurrentTouchFrame)
{
    settings->accelerometerFrequency = 60;
    StartMotionUpdates();
    MotionManager* manager = MotionManager::Current();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsAccelerometerActive());
    EXPECT_DOUBLE_EQ(1.0 / 60, manager->GetAccelerometerUpdateInterval());

    // The main thread reads while the worker appends.
    std::atomic<bool> reading(true);
    // The samples carry x = 0.1 * i and the times 1.00 to 2.99 in steps of 0.01, pushed from a
    // third thread while the worker stores them.
    std::thread pusher([&] {
        for (int i = 0; i < 200; i++)
            manager->PushAccelerometerSample(0.1 * i, 0, 0, 1.0 + 0.01 * i);
        // The flag drops only after the handler has dealt with every sample, so the count of 200
        // checked below is final.
        manager->WaitForAccelerometerHandler();
        reading = false;
    });
    int last = 0;
    while (reading)
    {
        const int count = GetAccelerationEventCount();
        // The count may only grow here. The list is cleared by a sample in a new touch frame, and
        // Frame is not called while this loop runs.
        EXPECT_GE(count, last);
        last = count;
    }
    pusher.join();
    ASSERT_EQ(200, GetAccelerationEventCount());
    AccelerationEvent event;
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    EXPECT_EQ(0.0f, event.deltaTime);
    ASSERT_TRUE(GetAccelerationEvent(1, event));
    EXPECT_FLOAT_EQ(0.01f, event.deltaTime);
    // 200 is one past the last valid index. Both bad indexes must be refused, not clamped.
    EXPECT_FALSE(GetAccelerationEvent(200, event));
    EXPECT_FALSE(GetAccelerationEvent(-1, event));

    // A new touch frame: the old samples stay readable until the next sample replaces them.
    Frame();
    EXPECT_EQ(200, GetAccelerationEventCount());
    manager->PushAccelerometerSample(0.5, 0.25, -1, 4.0);
    manager->PushAccelerometerSample(0.5, 0.5, -1, 4.5);
    manager->WaitForAccelerometerHandler();
    ASSERT_EQ(2, GetAccelerationEventCount());
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    // The last sample of the old frame had the time 1.0 + 0.01 * 199 = 2.99. Its event is gone,
    // but the interval still counts from it.
    EXPECT_FLOAT_EQ(4.0f - 2.99f, event.deltaTime);
    // The current acceleration is the newest sample, not an average over the frame.
    ExpectVector(Vector3f(0.5f, 0.5f, -1.0f), GetAcceleration());

    // Compensation by the main view's content orientation.
    mainView.contentOrientation = 3;
    // Changing the view's field does not reach the worker's snapshot by itself, so the frame has
    // to run before the next push. Orientation 3 then turns (1, 0, 0) into (0, 1, 0).
    Frame();
    manager->PushAccelerometerSample(1, 0, 0, 5.0);
    manager->WaitForAccelerometerHandler();
    ExpectVector(Vector3f(0, 1, 0), GetAcceleration());
    // Publishes the new snapshot itself. The following Frame is there to begin a new touch frame.
    SetCompensateSensors(false);
    Frame();
    manager->PushAccelerometerSample(1, 0, 0, 5.5);
    manager->WaitForAccelerometerHandler();
    ExpectVector(Vector3f(1, 0, 0), GetAcceleration());

    // Clears the list and the current acceleration at once, without waiting for a new frame.
    ClearAccelerationEvents();
    EXPECT_EQ(0, GetAccelerationEventCount());
    ExpectVector(Vector3f(0, 0, 0), GetAcceleration());

    ShutdownMotionManager();
    EXPECT_EQ(nullptr, MotionManager::Current());
}

TEST_F(SensorTest, AccelerometerFrequencyZeroGivesNoInput)
{
    settings->accelerometerFrequency = 0;
    StartMotionUpdates();
    MotionManager* manager = MotionManager::Current();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(manager->IsAccelerometerActive());
    // The manager exists but its accelerometer was never started, so the push is refused and
    // nothing is queued.
    EXPECT_FALSE(manager->PushAccelerometerSample(1, 2, 3, 1.0));
    EXPECT_EQ(0, GetAccelerationEventCount());
    ExpectVector(Vector3f(0, 0, 0), GetAcceleration());
}

TEST_F(SensorTest, CompensationFollowsTheContentOrientation)
{
    const struct
    {
        int orientation;
        // Orientation 1 needs no turn, and 5 is outside the range of 2 to 4, so both must return
        // the vector unchanged.
        Vector3f expected;
    } cases[] = { { 1, Vector3f(1, 2, 3) }, { 2, Vector3f(-1, -2, 3) }, { 3, Vector3f(-2, 1, 3) }, { 4, Vector3f(2, -1, 3) }, { 5, Vector3f(1, 2, 3) } };
    for (const auto& c : cases)
    {
        mainView.contentOrientation = c.orientation;
        SCOPED_TRACE(c.orientation);
        ExpectVector(c.expected, CompensateSensorVector(Vector3f(1, 2, 3)));
    }
    // With the switch off even a landscape orientation leaves the vector alone.
    SetCompensateSensors(false);
    mainView.contentOrientation = 3;
    ExpectVector(Vector3f(1, 2, 3), CompensateSensorVector(Vector3f(1, 2, 3)));
    EXPECT_FALSE(GetCompensateSensors());
}

TEST_F(SensorTest, GyroscopeIntervalIsClampedAndNeedsTheMotionManager)
{
    // Makes sure that there is no manager, the case in which a new interval must be ignored.
    ShutdownMotionManager();
    const float before = GetGyroUpdateInterval();
    // Picks a value that differs from the current one; otherwise the next check would pass even if
    // the interval had been stored. An earlier test may have left any value, as shutdown keeps it.
    SetGyroUpdateInterval(before == 0.5f ? 0.25f : 0.5f);
    EXPECT_EQ(before, GetGyroUpdateInterval());
    EXPECT_FALSE(IsGyroAvailable());

    settings->accelerometerFrequency = 0;
    StartMotionUpdates();
    SetGyroUpdateInterval(0.001f);
    // Compared exactly, since the clamp returns this very constant for any smaller value.
    EXPECT_EQ(0.016666668f, GetGyroUpdateInterval());
    SetGyroUpdateInterval(5.0f);
    EXPECT_EQ(1.0f, GetGyroUpdateInterval());
    // The clamped value, not the requested 5, must reach both the gyroscope and the device motion
    // service.
    EXPECT_DOUBLE_EQ(1.0, MotionManager::Current()->GetGyroUpdateInterval());
    EXPECT_DOUBLE_EQ(1.0, MotionManager::Current()->GetDeviceMotionUpdateInterval());
    SetGyroUpdateInterval(0.1f);
    EXPECT_FLOAT_EQ(0.1f, GetGyroUpdateInterval());
}

TEST_F(SensorTest, GyroscopeValuesAreZeroWithTheFeatureOffAndCompensatedWithItOn)
{
    settings->accelerometerFrequency = 0;
    // Seeds values that differ from the defaults, so that the zeros and the identity below prove
    // that SampleGyroscope wrote them.
    SetGyroRotationRate(Vector3f(9, 9, 9));
    SetGyroAttitude(Quaternionf(1, 0, 0, 0));
    StartMotionUpdates();
    MotionManager* manager = MotionManager::Current();
    manager->SetGyroData(MotionVector{ 1, 2, 3 });
    DeviceMotionData motion = {};
    motion.hasAttitude = true;
    motion.attitude = MotionAttitude{ 0, 0, 0, 1 };
    motion.rotationRate = MotionVector{ 4, 5, 6 };
    motion.userAcceleration = MotionVector{ 0.5, 0, 0 };
    motion.gravity = MotionVector{ 0, -1, 0 };
    manager->SetDeviceMotion(motion);

    // Off: nothing started, so the values read as absent data.
    SampleGyroscope();
    EXPECT_FALSE(IsGyroEnabled());
    ExpectVector(Vector3f(0, 0, 0), GetGyroRotationRate());
    ExpectVector(Vector3f(0, 0, 0), GetGyroGravity());
    const Quaternionf rest = GetGyroAttitude();
    EXPECT_EQ(0.0f, rest.x);
    EXPECT_EQ(1.0f, rest.w);

    SetGyroscopeFeatureEnabled(true);
    // The manager already exists, so this second start only adds the gyroscope and device motion.
    // The data set above becomes readable without being set again.
    StartMotionUpdates();
    EXPECT_TRUE(IsGyroEnabled());
    mainView.contentOrientation = 3;
    SampleGyroscope();
    // Orientation 3 maps (x, y, z) to (-y, x, z): the rate (1, 2, 3) becomes (-2, 1, 3), and
    // gravity (0, -1, 0) becomes (1, 0, 0).
    ExpectVector(Vector3f(-2, 1, 3), GetGyroRotationRate());
    ExpectVector(Vector3f(-5, 4, 6), GetGyroRotationRateUnbiased());
    ExpectVector(Vector3f(0, 0.5f, 0), GetGyroUserAcceleration());
    ExpectVector(Vector3f(1, 0, 0), GetGyroGravity());
    // Identity times the landscape-left correction.
    const Quaternionf corrected = GetGyroAttitude();
    EXPECT_FLOAT_EQ(0.0f, corrected.x);
    EXPECT_FLOAT_EQ(0.70710677f, corrected.z);
    EXPECT_FLOAT_EQ(-0.70710677f, corrected.w);

    // Device motion without an attitude object: all four components 0.
    motion.hasAttitude = false;
    manager->SetDeviceMotion(motion);
    mainView.contentOrientation = 1;
    SampleGyroscope();
    EXPECT_EQ(0.0f, GetGyroAttitude().w);

    StopGyroUpdates();
    EXPECT_FALSE(IsGyroEnabled());
    SampleGyroscope();
    ExpectVector(Vector3f(0, 0, 0), GetGyroRotationRate());
    // After a stop there is no motion data at all, which gives the identity and not the four zeros
    // of a missing attitude.
    EXPECT_EQ(1.0f, GetGyroAttitude().w);

    ShutdownMotionManager();
    // Without a manager SampleGyroscope takes its early exit, which must leave the same resting
    // values.
    SampleGyroscope();
    ExpectVector(Vector3f(0, 0, 0), GetGyroRotationRateUnbiased());
    EXPECT_EQ(1.0f, GetGyroAttitude().w);
}

TEST_F(SensorTest, LocationStatusFollowsStartStopFixesAndFailures)
{
    // In order: time, latitude, longitude, altitude, horizontal accuracy 5 and vertical accuracy
    // 8.
    LocationFix fix = { 1.7e9, 35.5, 139.25, 40, 5, 8 };
    SetLocationDesiredAccuracy(10);
    SetLocationDistanceFilter(2);
    StartLocationUpdates();
    EXPECT_EQ(1, GetLocationStatus());
    LocationManager* manager = LocationManager::Current();
    ASSERT_NE(nullptr, manager);
    // Accuracy and filter were set before the start, which is when they are copied to the manager.
    EXPECT_DOUBLE_EQ(10.0, manager->desiredAccuracy);
    EXPECT_DOUBLE_EQ(2.0, manager->distanceFilter);

    // Initializing: a stop leaves updates running.
    StopLocationUpdates();
    EXPECT_EQ(1, GetLocationStatus());
    EXPECT_TRUE(manager->IsUpdatingLocation());

    // The delegate hears of the fix on the main run loop.
    ASSERT_TRUE(manager->DeliverLocation(fix));
    // Delivery only queues the callback, so the status stays 1 until the main loop has run.
    EXPECT_EQ(1, GetLocationStatus());
    RunMainLoop();
    EXPECT_EQ(2, GetLocationStatus());
    LocationInfo last = {};
    GetLastLocation(last);
    EXPECT_DOUBLE_EQ(1.7e9, last.timestamp);
    EXPECT_FLOAT_EQ(35.5f, last.latitude);
    EXPECT_FLOAT_EQ(139.25f, last.longitude);
    EXPECT_FLOAT_EQ(40.0f, last.altitude);
    EXPECT_FLOAT_EQ(8.0f, last.verticalAccuracy);

    StartLocationUpdates(); // running: nothing
    EXPECT_EQ(2, GetLocationStatus());
    StopLocationUpdates();
    EXPECT_EQ(0, GetLocationStatus());
    EXPECT_FALSE(manager->IsUpdatingLocation());
    // The stop took effect in the manager too: a fix is now refused.
    EXPECT_FALSE(manager->DeliverLocation(fix));

    // A failure fails both services and keeps the last records.
    StartLocationUpdates();
    SetCompassEnabled(true);
    EXPECT_EQ(1, GetHeadingStatus());
    manager->DeliverFailure(1);
    RunMainLoop();
    // Location and compass were both at 1, and the single failure moves both to 3 whatever its
    // code.
    EXPECT_EQ(3, GetLocationStatus());
    EXPECT_EQ(3, GetHeadingStatus());
    GetLastLocation(last);
    // Still the latitude of the first fix, as a failure does not touch the stored record.
    EXPECT_FLOAT_EQ(35.5f, last.latitude);
    EXPECT_TRUE(IsLocationServiceEnabledByUser());
}

TEST_F(SensorTest, CompassHeadingsAreTurnedWithTheContentOrientation)
{
    // Switching off a compass that is not running does nothing and must not get in the way of the
    // start that follows.
    SetCompassEnabled(false);
    SetCompassEnabled(true);
    LocationManager* manager = LocationManager::Current();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsUpdatingHeading());
    // Started but still without a heading, so the status is 1 and the compass does not count as
    // enabled.
    EXPECT_FALSE(IsCompassEnabled());

    mainView.contentOrientation = 4;
    ASSERT_TRUE(manager->DeliverHeading(HeadingFix{ 10, 20, 1, 0, 0, 1.7e9 }));
    RunMainLoop();
    EXPECT_TRUE(IsCompassEnabled());
    HeadingInfo heading = GetCompassHeading();
    // Orientation 4 takes off 90 degrees: 10 + 360 - 90 = 280, and 20 becomes 290. The raw vector
    // (1, 0, 0) is turned to (0, -1, 0) to match.
    EXPECT_FLOAT_EQ(280.0f, heading.magneticHeading);
    EXPECT_FLOAT_EQ(290.0f, heading.trueHeading);
    EXPECT_EQ(0.0f, heading.headingAccuracy);
    ExpectVector(Vector3f(0, -1, 0), heading.raw);
    EXPECT_DOUBLE_EQ(1.7e9, heading.timestamp);

    mainView.contentOrientation = 2;
    manager->DeliverHeading(HeadingFix{ 10, 350, 0, 0, 0, 1.7e9 + 1 });
    RunMainLoop();
    heading = GetCompassHeading();
    EXPECT_FLOAT_EQ(190.0f, heading.magneticHeading);
    // Orientation 2 takes off 180 degrees and wraps round: 350 + 360 - 180 = 530, which is 170
    // after the modulo.
    EXPECT_FLOAT_EQ(170.0f, heading.trueHeading);

    SetCompassEnabled(false);
    EXPECT_FALSE(manager->IsUpdatingHeading());
    EXPECT_EQ(0, GetHeadingStatus());

    // Without heading hardware the switch does nothing.
    LocationManager::SetHeadingAvailable(false);
    SetCompassEnabled(true);
    EXPECT_EQ(0, GetHeadingStatus());
    // Availability is a static setting of the platform manager, so it is put back for the tests
    // that follow.
    LocationManager::SetHeadingAvailable(true);
}
