// Native mirrors of the managed value types of input, sensors, the screen and the keyboards:
// the bindings read and write the managed bytes through them (MirrorRows checks each layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoTypes.h"

// "RivizAdudiv.Touch".
struct ScriptingTouch
{
    int32_t fingerId;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};

// "RivizAdudiv.AccelerationEvent" and "RivizAdudiv.iPhoneAccelerationEvent".
struct ScriptingAccelerationEvent
{
    float x, y, z;
    float deltaTime;
};

// "RivizAdudiv.LocationInfo".
struct ScriptingLocationInfo
{
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};

// The compass record the device hooks fill.
struct ScriptingCompassHeading
{
    float magneticHeading;
    float trueHeading;
    float headingAccuracy;
    Vector3f rawVector;
    double timestamp;
};

// "RivizAdudiv.iPhoneTouch": a touch without its raw position.
struct ScriptingIPhoneTouch
{
    int32_t fingerId;
    Vector2f position;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};

// "RivizAdudiv.Resolution".
struct ScriptingResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

// "RivizAdudiv.TouchScreenKeyboard_InternalConstructorHelperArguments": non-zero flags are true.
struct ScriptingKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// "RivizAdudiv.iPhoneKeyboard_InternalConstructorHelperArguments", passed by value.
struct ScriptingIPhoneKeyboardArguments
{
    MonoString* text;
    MonoString* textPlaceholder;
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

static_assert(sizeof(ScriptingTouch) == 40 && offsetof(ScriptingTouch, rawPosition) == 12, "the touch record of the managed Touch");
static_assert(sizeof(ScriptingIPhoneTouch) == 32, "the managed iPhoneTouch");
static_assert(sizeof(ScriptingAccelerationEvent) == 16, "the managed AccelerationEvent");
static_assert(sizeof(ScriptingLocationInfo) == 32 && offsetof(ScriptingLocationInfo, latitude) == 8, "the managed LocationInfo, its double first");
static_assert(sizeof(ScriptingResolution) == 12, "the managed Resolution");
static_assert(sizeof(ScriptingKeyboardArguments) == 20, "the keyboard's constructor arguments");
