/*
 * Connects the device calls of the script bindings to the shell's input, movie and indicator
 * layers by filling the one table that GetDeviceBindingHooks returns by reference. Most entries
 * point straight at a shell function; small adapters stand in where shell data must become a
 * Scripting struct, where one switch maps to separate start and stop calls, or where a call is
 * passed on. The adapters keep no state, so a read reflects what the device layer holds at that
 * moment. Installing overwrites the entries in place, so whoever needs the old table copies it
 * first.
 */
#include "Classes/DeviceBindingShell.h"
#include <cstddef>
#include <cstring>
#include "Classes/Duroz/MoviePlayerContext.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/iPhoneInput.h"
#include "Runtime/Bindings/DeviceBindingHooks.h"

namespace
{
    // The slot's script-visible part is the managed record's layout.
    static_assert(sizeof(Touch) == sizeof(ScriptingTouch) && offsetof(Touch, rawPosition) == offsetof(ScriptingTouch, rawPosition) &&
                      offsetof(Touch, phase) == offsetof(ScriptingTouch, phase),
                  "the shell's touch is the managed Touch");

    // One copy, straight from the touch slot: behaviour code reads touches every frame.
    bool ReadShellTouch(int index, ScriptingTouch& out)
    {
        // A false result leaves out untouched, so the caller has to check it before using the
        // touch.
        const Touch* touch = FindTouch(index);
        if (touch == nullptr)
            return false;
        // The assertion above pins the size and the offsets of rawPosition and phase; the other
        // fields have to be kept in the same order in both structs by hand.
        std::memcpy(static_cast<void*>(&out), touch, sizeof(out));
        return true;
    }

    bool ReadShellAccelerationEvent(int index, ScriptingAccelerationEvent& out)
    {
        AccelerationEvent event;
        if (!GetAccelerationEvent(index, event))
            return false;
        // The values are matched to the managed struct by position, not by name, so the order here
        // has to follow its declaration.
        out = ScriptingAccelerationEvent{ event.x, event.y, event.z, event.deltaTime };
        return true;
    }

    void SetShellGyroEnabled(bool enabled)
    {
        // Switching on goes through the start of all motion updates, while switching off stops the
        // gyroscope. With the start-up feature off, switching on leaves it inactive.
        if (enabled)
            StartMotionUpdates();
        else
            StopGyroUpdates();
    }

    void GetShellCompassHeading(ScriptingCompassHeading& out)
    {
        // Read once into a local, so that all five values come from the same heading.
        const HeadingInfo heading = GetCompassHeading();
        out = ScriptingCompassHeading{ heading.magneticHeading, heading.trueHeading, heading.headingAccuracy, heading.raw, heading.timestamp };
    }

    void GetShellLastLocation(ScriptingLocationInfo& out)
    {
        LocationInfo location;
        // Unlike the touch and acceleration reads, this one reports no success: the adapter makes
        // no check of its own and hands on what the location layer gives.
        GetLastLocation(location);
        out = ScriptingLocationInfo{ location.timestamp, location.latitude, location.longitude, location.altitude, location.horizontalAccuracy,
                                     location.verticalAccuracy };
    }

    void PlayShellMovie(const char* path, const unsigned char color[4], int controlMode, int scalingMode)
    {
        PlayFullScreenMovie(path, color, controlMode, scalingMode);
    }
}

void InstallDeviceBindingHooks()
{
    DeviceBindingHooks& hooks = GetDeviceBindingHooks();
    hooks.getTouchCount = &GetTouchCount;
    hooks.readTouch = &ReadShellTouch;
    hooks.getMultiTouchEnabled = &IsMultiTouchEnabled;
    hooks.setMultiTouchEnabled = &SetMultiTouchEnabled;
    hooks.getDeviceOrientation = &GetDeviceOrientation;
    hooks.getJoystickNames = &GetJoystickNames;
    hooks.getAcceleration = &GetAcceleration;
    hooks.getAccelerationEventCount = &GetAccelerationEventCount;
    hooks.readAccelerationEvent = &ReadShellAccelerationEvent;
    hooks.getCompensateSensors = &GetCompensateSensors;
    hooks.setCompensateSensors = &SetCompensateSensors;
    hooks.isGyroAvailable = &IsGyroAvailable;
    hooks.isGyroEnabled = &IsGyroEnabled;
    hooks.setGyroEnabled = &SetShellGyroEnabled;
    hooks.getGyroUpdateInterval = &GetGyroUpdateInterval;
    hooks.setGyroUpdateInterval = &SetGyroUpdateInterval;
    hooks.getGyroRotationRate = &GetGyroRotationRate;
    hooks.getGyroRotationRateUnbiased = &GetGyroRotationRateUnbiased;
    hooks.getGyroGravity = &GetGyroGravity;
    hooks.getGyroUserAcceleration = &GetGyroUserAcceleration;
    hooks.getGyroAttitude = &GetGyroAttitude;
    hooks.getCompassHeading = &GetShellCompassHeading;
    hooks.isCompassEnabled = &IsCompassEnabled;
    hooks.setCompassEnabled = &SetCompassEnabled;
    hooks.isLocationServiceEnabledByUser = &IsLocationServiceEnabledByUser;
    hooks.getLocationServiceStatus = &GetLocationStatus;
    hooks.getLastLocation = &GetShellLastLocation;
    hooks.setLocationDesiredAccuracy = &SetLocationDesiredAccuracy;
    hooks.setLocationDistanceFilter = &SetLocationDistanceFilter;
    hooks.startLocationService = &StartLocationUpdates;
    hooks.stopLocationService = &StopLocationUpdates;
    hooks.playFullScreenMovie = &PlayShellMovie;
    hooks.startActivityIndicator = &StartActivityIndicatorForLoading;
    hooks.stopActivityIndicator = &StopActivityIndicatorForLoading;
}
