// The engine's input state on the device: the 16 touch slots behind the scripts' touches, the
// mouse emulated from them, the accelerometer queue, gyroscope and device motion, game
// controllers as joysticks, and the location and compass services. Everything runs on the main
// thread except the accelerometer handler.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/CoreString.h"

struct PlatformView;
struct PlatformTouchSet;

enum
{
    kMaxTouchCount = 16
};

// The script-visible part of a slot, in the script record's order.
struct Touch
{
    int32_t fingerId;
    Vector2f position;    // screen pixels, origin bottom left
    Vector2f rawPosition; // points in the view used, origin top left
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
};

// The view whose touch callbacks feed the slots, and whose content orientation compensates
// sensors: the application controller's main view. Null when there is none.
void SetMainTouchView(PlatformView* view);
PlatformView* GetMainTouchView();

void InitTouchState();
void ResetTouchState();
// The main view's four touch callbacks.
void UpdateTouchesFromEvent(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);
// Once per frame while not paused, after SampleGyroscope: advances the touch frame, then the
// emulated mouse and the game controllers.
void UpdateTouchFrame();
// The open touch frame: events now are stamped with it, scripts see the one before. Any thread.
uint32_t GetTouchFrame();
int GetTouchCount();
bool GetTouch(int index, Touch& touch);
// The same touch in place, or null; valid until the next touch frame.
const Touch* FindTouch(int index);
int GetActiveTouchCount();
// 0 drops the view's touches, 1 measures them in the main view, anything else in their own view.
void SetTouchPolicyForView(const PlatformView* view, int policy);
void ClearTouchPolicyForView(const PlatformView* view);
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
int GetDeviceOrientation();
void StopDeviceOrientationNotifications();
// The input resets of a level load and of resume: nothing to do here.
void InputResetHook();

// Touch-emulated mouse: key states, position and delta, and GUI events.
void SimulateMouseFromTouches();

// Acceleration: samples of the current touch frame.
struct AccelerationEvent
{
    float x, y, z;
    float deltaTime;
};
void AddAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
int GetAccelerationEventCount();
// False for an index outside the current samples.
bool GetAccelerationEvent(int index, AccelerationEvent& event);
Vector3f GetAcceleration();

// Sensors follow the main view's content orientation while this is on (the default).
// The accelerometer's worker reads a snapshot of the two, taken on the main thread when either
// changes and at every touch frame.
void RefreshSensorCompensation();
bool GetCompensateSensors();
void SetCompensateSensors(bool compensate);
// The platform vector as the content orientation sees it.
Vector3f CompensateSensorVector(const Vector3f& v);

// Motion.
// The gyroscope and device motion start only with the feature on; the start-up registration
// step sets it. Off by default.
void SetGyroscopeFeatureEnabled(bool enabled);
void StartMotionUpdates();
void StopGyroUpdates();
void SampleGyroscope();
void SetGyroUpdateInterval(float seconds);
float GetGyroUpdateInterval();
bool IsGyroEnabled();
bool IsGyroAvailable();
void ShutdownMotionManager();
Vector3f GetGyroRotationRate();
void SetGyroRotationRate(const Vector3f& v);
Vector3f GetGyroRotationRateUnbiased();
void SetGyroRotationRateUnbiased(const Vector3f& v);
Vector3f GetGyroGravity();
void SetGyroGravity(const Vector3f& v);
Vector3f GetGyroUserAcceleration();
void SetGyroUserAcceleration(const Vector3f& v);
Quaternionf GetGyroAttitude();
void SetGyroAttitude(const Quaternionf& q);

// Game controllers, joysticks 1 and up.
void ProbeGameControllerFramework();
void PollGameControllers();
int GetGameControllerCount();
void GetGameControllerName(int index, char* buffer, int size);
void GetJoystickNames(std::vector<core::string>& names);
void SetJoystickButtonState(int joystick, int button, bool pressed);

// Location and compass; status 0 stopped, 1 initializing, 2 running, 3 failed.
struct LocationInfo
{
    double timestamp; // seconds since 1970
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};
struct HeadingInfo
{
    float magneticHeading;
    float trueHeading;
    float headingAccuracy; // never filled: reads 0
    Vector3f raw;
    double timestamp; // seconds since 1970
};
bool IsLocationServiceEnabledByUser();
void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
void StartLocationUpdates();
void StopLocationUpdates();
int GetLocationStatus();
int GetHeadingStatus();
void GetLastLocation(LocationInfo& location);
void SetLastLocation(const LocationInfo& location);
void SetCompassEnabled(bool enabled);
bool IsCompassEnabled();
HeadingInfo GetCompassHeading();
void SetCompassHeading(float magnetic, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
// Test control: samples, location and compass as at process start (the managers stay).
void ResetSensorsForTesting();
