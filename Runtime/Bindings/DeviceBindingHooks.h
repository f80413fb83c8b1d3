// What the internal calls of Input, its sensors, Handheld and the older iOS classes ask of the
// shell's device input, motion, location, movie and activity-indicator code, as hooks the shell
// fills when it starts (InstallDeviceBindingHooks). An empty hook answers zero, false or
// nothing; the records are the managed value types' layouts. Main thread only, except that the
// acceleration calls copy under the shell's input lock.
#pragma once

#include <vector>
#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/CoreString.h"

struct DeviceBindingHooks
{
    // Touches reported this frame, in slot order; false exactly for the indices at or past the
    // count, leaving the record as it was. The read is entered from raw internal calls: it
    // copies and neither blocks, allocates nor logs.
    int (*getTouchCount)();
    bool (*readTouch)(int index, ScriptingTouch& touch);
    bool (*getMultiTouchEnabled)();
    void (*setMultiTouchEnabled)(bool enabled);
    int (*getDeviceOrientation)();
    void (*getJoystickNames)(std::vector<core::string>& names);

    // The index check and the copy in one hold of the input lock.
    Vector3f (*getAcceleration)();
    int (*getAccelerationEventCount)();
    bool (*readAccelerationEvent)(int index, ScriptingAccelerationEvent& event);
    bool (*getCompensateSensors)();
    void (*setCompensateSensors)(bool compensate);

    bool (*isGyroAvailable)();
    bool (*isGyroEnabled)();
    // True starts the motion updates (the gyroscope only with the start-up feature on), false
    // stops the gyroscope and device motion.
    void (*setGyroEnabled)(bool enabled);
    float (*getGyroUpdateInterval)();
    void (*setGyroUpdateInterval)(float seconds);
    Vector3f (*getGyroRotationRate)();
    Vector3f (*getGyroRotationRateUnbiased)();
    Vector3f (*getGyroGravity)();
    Vector3f (*getGyroUserAcceleration)();
    Quaternionf (*getGyroAttitude)();

    void (*getCompassHeading)(ScriptingCompassHeading& heading);
    bool (*isCompassEnabled)();
    void (*setCompassEnabled)(bool enabled);

    bool (*isLocationServiceEnabledByUser)();
    int (*getLocationServiceStatus)();
    void (*getLastLocation)(ScriptingLocationInfo& location);
    void (*setLocationDesiredAccuracy)(float metres);
    void (*setLocationDistanceFilter)(float metres);
    void (*startLocationService)();
    void (*stopLocationService)();

    // Colour as four bytes; modes outside 0..3 act as the defaults.
    void (*playFullScreenMovie)(const char* path, const unsigned char color[4], int controlMode, int scalingMode);
    // In the player settings' style; nothing while one shows or for a negative style.
    void (*startActivityIndicator)();
    void (*stopActivityIndicator)();
};
DeviceBindingHooks& GetDeviceBindingHooks();
