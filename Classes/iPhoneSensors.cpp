// Accelerometer queue, gyroscope and device motion, sensor compensation, location and compass.
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>
#include "Classes/iPhoneInput.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Location/LocationManager.h"
#include "Platform/Motion/MotionManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    // The acceleration store, shared with the motion queue's thread.
    std::mutex gAccelerationMutex;
    // Samples of one touch frame, the one in gAccelerationFrame. They are not dropped when a frame
    // starts but when the first sample of a newer frame arrives, so readers may still see the
    // previous frame's samples.
    std::vector<AccelerationEvent, stl_allocator<AccelerationEvent, kMemInput>> gAccelerationEvents;
    Vector3f gAcceleration(0.0f, 0.0f, 0.0f);
    // Negative until the first sample arrives, which therefore gets a delta time of 0.
    double gLastAccelerationTimestamp = -1.0;
    uint32_t gAccelerationFrame = 0;

    // Read by main-thread code only. The worker sees its effect through gCompensationSnapshot, so
    // each write has to be followed by RefreshSensorCompensation.
    bool gCompensateSensors = true;
    // What the worker thread compensates by: the main thread's CompensatedOrientation.
    std::atomic<int> gCompensationSnapshot(0);
    bool gGyroscopeFeatureEnabled = false;
    // Null until StartMotionUpdates and again after ShutdownMotionManager. The gyroscope functions
    // take null to mean that there is no sensor.
    MotionManager* gMotionManager = nullptr;
    OperationQueue* gMotionQueue = nullptr;
    // Stays 0 until SetGyroUpdateInterval is called with a motion manager present. It outlives
    // ShutdownMotionManager, so the next start applies it again.
    float gGyroUpdateInterval = 0.0f;

    // The values of the last SampleGyroscope call, already compensated. They have no lock, unlike
    // the acceleration store, so they must stay on one thread.
    Vector3f gGyroRotationRate;
    Vector3f gGyroRotationRateUnbiased;
    Vector3f gGyroGravity;
    Vector3f gGyroUserAcceleration;
    Quaternionf gGyroAttitude(0.0f, 0.0f, 0.0f, 1.0f);

    const float kHalfSqrt2 = 0.70710677f;
    // Indexed by content orientation; all entries are turns about z. Entry 2 is a half turn, 3 and
    // 4 are quarter turns in opposite directions. CompensatedOrientation yields 0 or 2 to 4 and
    // SampleGyroscope skips 0, so only the last three entries are applied.
    const Quaternionf kOrientationCorrection[5] = {
        Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), // unused
        Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
        Quaternionf(0.0f, 0.0f, 1.0f, 0.0f),
        Quaternionf(0.0f, 0.0f, kHalfSqrt2, -kHalfSqrt2),
        Quaternionf(0.0f, 0.0f, -kHalfSqrt2, -kHalfSqrt2)
    };

    // Without a main view the result is 1, which compensation treats as nothing to turn.
    int GetContentOrientation()
    {
        const PlatformView* view = GetMainTouchView();
        return view != nullptr ? view->contentOrientation : 1;
    }

    // The content orientation that compensation applies: 2, 3 or 4, else 0.
    int CompensatedOrientation()
    {
        if (!gCompensateSensors)
            return 0;
        const int orientation = GetContentOrientation();
        // Folding every other value into 0 lets callers test for 0 and index
        // kOrientationCorrection without a range check: 3 stays 3, while 1 and 5 become 0.
        return orientation >= 2 && orientation <= 4 ? orientation : 0;
    }

    // Turns x and y about the z axis and leaves z alone. With orientation 3, (1, 2, 3) becomes
    // (-2, 1, 3); with 4 it becomes (2, -1, 3).
    Vector3f CompensateForOrientation(const Vector3f& v, int orientation)
    {
        switch (orientation)
        {
            case 2: return Vector3f(-v.x, -v.y, v.z);
            case 3: return Vector3f(-v.y, v.x, v.z);
            case 4: return Vector3f(v.y, -v.x, v.z);
            default: return v;
        }
    }

    // Runs on the motion queue's thread. It must not call CompensatedOrientation, which reads the
    // main view and a plain bool owned by the main thread, so it takes the published snapshot
    // instead. A null sample is recorded as a zero vector.
    void AccelerometerHandler(const AccelerometerSample* sample)
    {
        Vector3f v(0.0f, 0.0f, 0.0f);
        double timestamp = 0.0;
        if (sample != nullptr)
        {
            v = Vector3f((float)sample->x, (float)sample->y, (float)sample->z);
            timestamp = sample->timestamp;
        }
        v = CompensateForOrientation(v, gCompensationSnapshot.load(std::memory_order_acquire));
        AddAccelerationEvent(v.x, v.y, v.z, timestamp);
    }

    Vector3f ToVector(const MotionVector& v)
    {
        return Vector3f((float)v.x, (float)v.y, (float)v.z);
    }

    // Quaternion product q * r. The order matters: swapping the arguments flips the sign of the
    // cross terms and gives another rotation.
    Quaternionf Multiply(const Quaternionf& q, const Quaternionf& r)
    {
        return Quaternionf(q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y,
                           q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
                           q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w,
                           q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z);
    }

    // Location: the platform manager and its delegate, created together on first use.
    int gLocationStatus = 0;
    // Both statuses use the same numbers: 0 stopped, 1 started but nothing received yet, 2
    // receiving, 3 failed. Only the delegate sets 2 and 3.
    int gHeadingStatus = 0;
    // This and the distance filter are only remembered here; StartLocationUpdates copies them to
    // the platform manager.
    float gDesiredAccuracy = (float)kLocationAccuracyKilometer;
    float gDistanceFilter = 500.0f;
    // The last location and heading survive a stop or a failure, so scripts can go on reading
    // them.
    LocationInfo gLastLocation = {};
    HeadingInfo gCompassHeading = {};

    // Turns platform callbacks into the status numbers and records that the getters return. The
    // heading callback reads the main view's orientation, so callbacks have to arrive on the main
    // thread.
    class LocationServiceDelegate : public LocationManagerDelegate
    {
    public:
        void DidUpdateToLocation(LocationManager&, const LocationFix* newLocation, const LocationFix*) override
        {
            // Any update counts as running, even one with a null location, which then stores an
            // all-zero record.
            gLocationStatus = 2;
            LocationInfo info = {};
            if (newLocation != nullptr)
            {
                info.timestamp = newLocation->timestamp;
                // Narrowing costs precision: near 139 degrees neighbouring floats are about
                // 0.000015 degrees apart, some 1.7 metres at the equator. The timestamp is passed
                // on without such a cast.
                info.latitude = (float)newLocation->latitude;
                info.longitude = (float)newLocation->longitude;
                info.altitude = (float)newLocation->altitude;
                info.horizontalAccuracy = (float)newLocation->horizontalAccuracy;
                info.verticalAccuracy = (float)newLocation->verticalAccuracy;
            }
            SetLastLocation(info);
        }

        void DidUpdateHeading(LocationManager&, const HeadingFix& heading) override
        {
            gHeadingStatus = 2;
            const Vector3f raw = CompensateSensorVector(Vector3f((float)heading.x, (float)heading.y, (float)heading.z));
            float magnetic = (float)heading.magneticHeading;
            float trueHeading = (float)heading.trueHeading;
            const int orientation = CompensatedOrientation();
            if (orientation != 0)
            {
                // The angle offset has to match the turn that CompensateSensorVector gives the raw
                // vector for the same orientation.
                const float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f
                                                                                   : -90.0f;
                // std::fmod keeps the sign of its first argument, so 360 is added first to keep
                // the result from going negative. With orientation 4, 10 degrees gives fmod(10 +
                // 360 - 90, 360) = 280; with orientation 2, 350 gives fmod(530, 360) = 170.
                magnetic = std::fmod(magnetic + 360.0f + offset, 360.0f);
                trueHeading = std::fmod(trueHeading + 360.0f + offset, 360.0f);
            }
            SetCompassHeading(magnetic, trueHeading, raw.x, raw.y, raw.z, heading.timestamp);
        }

        bool ShouldDisplayHeadingCalibration(LocationManager&) override { return false; }

        void DidFailWithError(LocationManager&, int) override
        {
            // The error code is not looked at, and the callback does not tell which service
            // failed, so both are marked. Either can be started again, as the start functions turn
            // back only at status 2.
            gLocationStatus = 3;
            gHeadingStatus = 3;
        }
    };

    LocationManager* gLocationManager = nullptr;
    LocationServiceDelegate* gLocationDelegate = nullptr;

    LocationManager* GetLocationManager()
    {
        if (gLocationManager == nullptr)
        {
            gLocationManager = DUROZ_NEW(LocationManager, kMemInput)();
            gLocationDelegate = DUROZ_NEW(LocationServiceDelegate, kMemInput)();
            // The delegate is attached before the manager is handed out, so no update can be
            // started without a receiver.
            gLocationManager->SetDelegate(gLocationDelegate);
        }
        return gLocationManager;
    }
}

// Called on the motion queue's thread by AccelerometerHandler. The lock covers the whole update,
// so a reader sees either the state before a sample or the state after it, never a cleared list in
// between.
void AddAccelerationEvent(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    const uint32_t frame = GetTouchFrame();
    // The first sample of a new touch frame throws out the older ones. Without this the list would
    // grow for as long as samples arrive.
    if (frame != gAccelerationFrame)
    {
        gAccelerationEvents.clear();
        gAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The interval runs from the previous sample even if that one belonged to an earlier frame and
    // is already cleared. It is subtracted in double and narrowed afterwards, since large
    // timestamps would lose their fractions as floats. It must be computed before
    // gLastAccelerationTimestamp is overwritten below.
    const float deltaTime = gLastAccelerationTimestamp > 0.0 ? (float)(timestamp - gLastAccelerationTimestamp) : 0.0f;
    gAccelerationEvents.push_back(AccelerationEvent{ x, y, z, deltaTime });
    gAcceleration = Vector3f(x, y, z);
    gLastAccelerationTimestamp = timestamp;
    gAccelerationFrame = frame;
}

// Keeps the last timestamp, so the next sample's delta time still counts from the last one
// received before the clear.
void ClearAccelerationEvents()
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    gAccelerationEvents.clear();
    gAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

// The count can be out of date by the next call, as the lock is released in between: the worker
// may append, or start a new frame with a shorter list. Loops should rely on GetAccelerationEvent
// returning false.
int GetAccelerationEventCount()
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    return (int)gAccelerationEvents.size();
}

bool GetAccelerationEvent(int index, AccelerationEvent& event)
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    if (index < 0 || index >= (int)gAccelerationEvents.size())
        return false;
    // Copied out under the lock; a reference would dangle once push_back reallocates or the list
    // is cleared. On a bad index the caller's event is left as it was.
    event = gAccelerationEvents[index];
    return true;
}

Vector3f GetAcceleration()
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    return gAcceleration;
}

bool GetCompensateSensors()
{
    return gCompensateSensors;
}

void SetCompensateSensors(bool compensate)
{
    gCompensateSensors = compensate;
    // Without the refresh the worker would go on compensating by the old setting.
    RefreshSensorCompensation();
}

Vector3f CompensateSensorVector(const Vector3f& v)
{
    return CompensateForOrientation(v, CompensatedOrientation());
}

// Call it on the main thread after a change of the main view's content orientation or of the
// switch; until then new accelerometer samples are turned the old way. The release store pairs
// with the acquire load in AccelerometerHandler.
void RefreshSensorCompensation()
{
    gCompensationSnapshot.store(CompensatedOrientation(), std::memory_order_release);
}

// Takes effect at the next StartMotionUpdates. Switching it off does not stop a gyroscope that is
// running; StopGyroUpdates does that.
void SetGyroscopeFeatureEnabled(bool enabled)
{
    gGyroscopeFeatureEnabled = enabled;
}

// May be called again to start the gyroscope on an existing manager. The accelerometer is started
// only by the call that creates the manager, so a changed accelerometerFrequency counts only after
// ShutdownMotionManager and a new start.
void StartMotionUpdates()
{
    if (gMotionQueue == nullptr)
        gMotionQueue = DUROZ_NEW(OperationQueue, kMemInput)();
    bool created = false;
    if (gMotionManager == nullptr)
    {
        gMotionManager = DUROZ_NEW(MotionManager, kMemInput)();
        created = true;
    }
    if (gGyroscopeFeatureEnabled)
    {
        if (gMotionManager->IsGyroAvailable())
        {
            gMotionManager->StartGyroUpdates();
            gMotionManager->SetGyroUpdateInterval(gGyroUpdateInterval);
        }
        if (gMotionManager->IsDeviceMotionAvailable())
        {
            gMotionManager->StartDeviceMotionUpdates();
            gMotionManager->SetDeviceMotionUpdateInterval(gGyroUpdateInterval);
        }
    }
    if (!created || !gMotionManager->IsAccelerometerAvailable())
        return;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const int frequency = settings != nullptr ? settings->accelerometerFrequency : 0;
    // The frequency is turned into seconds per sample, 60 into 1.0 / 60; the check above also
    // keeps out a division by zero. From here on samples arrive on the queue's thread.
    if (frequency > 0)
        gMotionManager->StartAccelerometerUpdates(gMotionQueue, 1.0 / frequency, &AccelerometerHandler);
}

// Leaves the accelerometer running and the manager alive, so StartMotionUpdates can resume the
// gyroscope.
void StopGyroUpdates()
{
    if (gMotionManager == nullptr)
        return;
    gMotionManager->StopGyroUpdates();
    gMotionManager->StopDeviceMotionUpdates();
}

// Pulls the newest gyroscope and device motion data once per call and stores it compensated.
// Missing data is stored as zero rates and an identity attitude, so old values never linger after
// a stop or shutdown.
void SampleGyroscope()
{
    if (gMotionManager == nullptr)
    {
        SetGyroRotationRate(Vector3f(0.0f, 0.0f, 0.0f));
        SetGyroRotationRateUnbiased(Vector3f(0.0f, 0.0f, 0.0f));
        SetGyroUserAcceleration(Vector3f(0.0f, 0.0f, 0.0f));
        SetGyroGravity(Vector3f(0.0f, 0.0f, 0.0f));
        SetGyroAttitude(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        return;
    }
    const MotionVector* gyro = gMotionManager->GetGyroData();
    const Vector3f rate = gyro != nullptr ? ToVector(*gyro) : Vector3f(0.0f, 0.0f, 0.0f);
    const DeviceMotionData* motion = gMotionManager->GetDeviceMotion();
    Quaternionf attitude(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f unbiased(0.0f, 0.0f, 0.0f);
    Vector3f user(0.0f, 0.0f, 0.0f);
    Vector3f gravity(0.0f, 0.0f, 0.0f);
    if (motion != nullptr)
    {
        // Motion data without an attitude gives four zeros, unlike absent motion data, which
        // leaves the identity. The zeros stay zero through Multiply.
        attitude = motion->hasAttitude ? Quaternionf((float)motion->attitude.x, (float)motion->attitude.y, (float)motion->attitude.z, (float)motion->attitude.w)
                                       : Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
        unbiased = ToVector(motion->rotationRate);
        user = ToVector(motion->userAcceleration);
        gravity = ToVector(motion->gravity);
    }
    SetGyroRotationRate(CompensateSensorVector(rate));
    SetGyroRotationRateUnbiased(CompensateSensorVector(unbiased));
    SetGyroUserAcceleration(CompensateSensorVector(user));
    SetGyroGravity(CompensateSensorVector(gravity));
    const int orientation = CompensatedOrientation();
    // The correction stands on the right of the product. An identity attitude with orientation 3
    // becomes the table entry itself, (0, 0, 0.7071, -0.7071).
    SetGyroAttitude(orientation != 0 ? Multiply(attitude, kOrientationCorrection[orientation]) : attitude);
}

void SetGyroUpdateInterval(float seconds)
{
    // Clamped to between 1/60 second and 1 second: 0.001 becomes 0.016666668 and 5 becomes 1.
    seconds = seconds < 0.016666668f ? 0.016666668f : seconds > 1.0f ? 1.0f
                                                                     : seconds;
    // Without a motion manager the request is dropped, not kept for a later start.
    if (gMotionManager == nullptr)
        return;
    gGyroUpdateInterval = seconds;
    gMotionManager->SetGyroUpdateInterval(seconds);
    gMotionManager->SetDeviceMotionUpdateInterval(seconds);
}

float GetGyroUpdateInterval()
{
    return gGyroUpdateInterval;
}

// Looks at the gyroscope alone; whether device motion is running does not matter.
bool IsGyroEnabled()
{
    return gMotionManager != nullptr && gMotionManager->IsGyroAvailable() && gMotionManager->IsGyroActive();
}

bool IsGyroAvailable()
{
    return gMotionManager != nullptr && gMotionManager->IsGyroAvailable();
}

void ShutdownMotionManager()
{
    if (gMotionManager != nullptr)
    {
        // Updates stop before the queue is deleted, so the manager has no reason to post to a
        // queue that is gone. Samples already queued still reach the acceleration store. The
        // nulled pointers let StartMotionUpdates build both objects anew, accelerometer included.
        gMotionManager->StopGyroUpdates();
        gMotionManager->StopDeviceMotionUpdates();
        gMotionManager->StopAccelerometerUpdates();
    }
    // The queue's destructor runs what is queued and joins its thread.
    DUROZ_DELETE(gMotionQueue, kMemInput);
    gMotionQueue = nullptr;
    DUROZ_DELETE(gMotionManager, kMemInput);
    gMotionManager = nullptr;
}

Vector3f GetGyroRotationRate() { return gGyroRotationRate; }
void SetGyroRotationRate(const Vector3f& v) { gGyroRotationRate = v; }
Vector3f GetGyroRotationRateUnbiased() { return gGyroRotationRateUnbiased; }
void SetGyroRotationRateUnbiased(const Vector3f& v) { gGyroRotationRateUnbiased = v; }
Vector3f GetGyroGravity() { return gGyroGravity; }
void SetGyroGravity(const Vector3f& v) { gGyroGravity = v; }
Vector3f GetGyroUserAcceleration() { return gGyroUserAcceleration; }
void SetGyroUserAcceleration(const Vector3f& v) { gGyroUserAcceleration = v; }
Quaternionf GetGyroAttitude() { return gGyroAttitude; }
void SetGyroAttitude(const Quaternionf& q) { gGyroAttitude = q; }

bool IsLocationServiceEnabledByUser()
{
    return LocationManager::LocationServicesEnabled();
}

void SetLocationDesiredAccuracy(float metres)
{
    gDesiredAccuracy = metres;
}

void SetLocationDistanceFilter(float metres)
{
    gDistanceFilter = metres;
}

void StartLocationUpdates()
{
    // Only status 2 turns back. A call at 1 or 3 applies the current accuracy and filter and
    // starts again.
    if (gLocationStatus == 2)
        return;
    LocationManager* manager = GetLocationManager();
    manager->desiredAccuracy = gDesiredAccuracy;
    manager->distanceFilter = gDistanceFilter;
    manager->StartUpdatingLocation();
    // Set after the start call, which relies on fixes arriving later through the run loop: a fix
    // delivered inside that call would have its status 2 overwritten.
    gLocationStatus = 1;
}

void StopLocationUpdates()
{
    // Stops only once a fix has arrived. At status 1 the call does nothing and updates go on.
    if (gLocationStatus != 2)
        return;
    GetLocationManager()->StopUpdatingLocation();
    gLocationStatus = 0;
}

int GetLocationStatus()
{
    return gLocationStatus;
}

int GetHeadingStatus()
{
    return gHeadingStatus;
}

void GetLastLocation(LocationInfo& location)
{
    location = gLastLocation;
}

void SetLastLocation(const LocationInfo& location)
{
    gLastLocation = location;
}

// Follows the same rule as location: switching on is ignored at status 2, switching off is ignored
// at any other. Without heading hardware the status is left unchanged.
void SetCompassEnabled(bool enabled)
{
    if (enabled)
    {
        if (gHeadingStatus == 2 || !LocationManager::HeadingAvailable())
            return;
        GetLocationManager()->StartUpdatingHeading();
        gHeadingStatus = 1;
    }
    else if (gHeadingStatus == 2)
    {
        GetLocationManager()->StopUpdatingHeading();
        gHeadingStatus = 0;
    }
}

// False between the start and the first heading, as status 1 does not count as enabled.
bool IsCompassEnabled()
{
    return gHeadingStatus == 2;
}

HeadingInfo GetCompassHeading()
{
    return gCompassHeading;
}

// Leaves the record's headingAccuracy untouched.
void SetCompassHeading(float magnetic, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    gCompassHeading.magneticHeading = magnetic;
    gCompassHeading.trueHeading = trueHeading;
    gCompassHeading.raw = Vector3f(rawX, rawY, rawZ);
    gCompassHeading.timestamp = timestamp;
}

// Puts the stored values back to their starting state. The motion manager, its queue and the
// compensation switch are not covered; ShutdownMotionManager and SetCompensateSensors deal with
// those.
void ResetSensorsForTesting()
{
    {
        std::lock_guard<std::mutex> lock(gAccelerationMutex);
        gAccelerationEvents.clear();
        gAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
        gLastAccelerationTimestamp = -1.0;
        gAccelerationFrame = 0;
    }
    gGyroUpdateInterval = 0.0f;
    gGyroRotationRate = gGyroRotationRateUnbiased = gGyroGravity = gGyroUserAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    gGyroAttitude = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    gLocationStatus = 0;
    gHeadingStatus = 0;
    gDesiredAccuracy = (float)kLocationAccuracyKilometer;
    gDistanceFilter = 500.0f;
    gLastLocation = LocationInfo();
    gCompassHeading = HeadingInfo();
    // The platform manager and its delegate are stopped but kept, and GetLocationManager goes on
    // handing out the same pair.
    if (gLocationManager != nullptr)
    {
        gLocationManager->StopUpdatingLocation();
        gLocationManager->StopUpdatingHeading();
    }
}
