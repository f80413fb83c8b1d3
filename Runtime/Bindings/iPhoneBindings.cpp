// The internal calls of "RivizAdudiv.iPhone" (generation, backup exclusion, identifiers) and of
// the older "iPhoneInput", "iPhoneSettings", "iPhoneKeyboard" and "iPhoneUtils", which reach the
// native work of Input, LocationService, Handheld and TouchScreenKeyboard and add the device's
// own queries.
#include "Runtime/Bindings/HandheldBindings.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/BackupAttribute.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    // The getter is a template argument, so each instantiation is a separate function without
    // parameters that can stand directly in the table. A new text query needs only a row there.
    template<const char* (*Get)()>
    MonoString* DeviceText()
    {
        return CreateScriptingStringFromCString(Get());
    }

    // Setting and removing the backup attribute differ only in the function called, which is fixed
    // at compile time. The converted path lives in a local string, so the pointer given to Change
    // is valid only until that call returns.
    template<void (*Change)(const char*)>
    void ChangeBackupFlag(MonoString* path)
    {
        core::string text;
        ScriptingStringToStdString(text, path);
        Change(text.c_str());
    }

    MonoBoolean iPhone_get_advertisingTrackingEnabled()
    {
        return IsAdvertisingTrackingEnabled();
    }

    // Reads the touch in its current form and copies over the six fields the older struct is given
    // here. The copy goes by name, so the two structs need not share a layout.
    ScriptingIPhoneTouch iPhoneInput_GetTouch(int index)
    {
        ScriptingIPhoneTouch legacy = {};
        ScriptingTouch touch = {};
        // Both structs start zeroed, so when the read fails the caller's result is an all-zero
        // touch and not leftover stack contents.
        if (!ReadScriptingTouchOrRaise(index, touch))
            return legacy;
        legacy.fingerId = touch.fingerId;
        legacy.position = touch.position;
        legacy.deltaPosition = touch.deltaPosition;
        legacy.deltaTime = touch.deltaTime;
        legacy.tapCount = touch.tapCount;
        legacy.phase = touch.phase;
        return legacy;
    }

    ScriptingLocationInfo iPhoneInput_get_lastLocation()
    {
        return LastLocationData();
    }

    int iPhoneSettings_get_screenOrientation()
    {
        return GetScreenManager().GetScreenOrientation();
    }

    // This goes through RequestOrientation, whereas the vertical setter below calls
    // SetScreenOrientation; the two are not interchangeable. The matching getter reports the
    // screen manager's orientation, not the value requested here.
    void iPhoneSettings_set_screenOrientation(int orientation)
    {
        GetScreenManager().RequestOrientation(orientation);
    }

    MonoBoolean iPhoneSettings_get_verticalOrientation()
    {
        // Only the value 1 counts as vertical; any other orientation the screen manager reports
        // gives false.
        return GetScreenManager().GetScreenOrientation() == 1;
    }

    // The device's screen manager refuses this with a console line: orientation changes go
    // through the requested orientation.
    void iPhoneSettings_set_verticalOrientation(MonoBoolean vertical)
    {
        // True maps to 1, the same value the getter above tests for, and false maps to 3.
        GetScreenManager().SetScreenOrientation(vertical != 0 ? 1 : 3);
    }

    // Darkening is the same switch as screen sleep, with the same sense: true means the screen may
    // go to sleep.
    MonoBoolean iPhoneSettings_get_screenCanDarken()
    {
        return IsScreenSleepAllowed();
    }

    void iPhoneSettings_set_screenCanDarken(MonoBoolean canDarken)
    {
        // The comparison turns the managed boolean into a native one, so any nonzero value counts
        // as true.
        SetScreenSleepAllowed(canDarken != 0);
    }

    int iPhoneSettings_get_internetReachability()
    {
        return GetInternetReachability();
    }

    MonoBoolean iPhoneSettings_get_locationServiceEnabledByUser()
    {
        return LocationServiceEnabledByUser();
    }

    // The older call delivers everything in one struct passed by value. It is split here into two
    // converted strings and a set of flags, the form that CreateScriptingKeyboard takes.
    void iPhoneKeyboard_InternalConstructorHelper(MonoObject* self, ScriptingIPhoneKeyboardArguments arguments)
    {
        core::string text, placeholder;
        ScriptingStringToStdString(text, arguments.text);
        ScriptingStringToStdString(placeholder, arguments.textPlaceholder);
        // The initialiser is positional, so this order has to follow the members of
        // ScriptingKeyboardArguments. Swapping two entries of the same type would compile and
        // silently exchange, say, multiline and secure.
        const ScriptingKeyboardArguments flags = { arguments.keyboardType, arguments.autocorrection, arguments.multiline, arguments.secure, arguments.alert };
        // Both text pointers belong to locals of this function and end with it, so they are good
        // only for the duration of this call.
        CreateScriptingKeyboard(self, flags, text.c_str(), placeholder.c_str());
    }

    // Serves both movie entries of the table, for paths and for URLs. The colour comes in as a
    // pointer and is passed on without being read here.
    void iPhoneUtils_PlayMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode)
    {
        PlayScriptingMovie(path, color, controlMode, scalingMode);
    }

    // The names are looked up as text, so each must match the managed declaration exactly,
    // including the repeated class name in the keyboard's constructor helper. Rows point straight
    // at a shared function where its signature already fits, and at a wrapper from above where
    // something must be converted. The acceleration event, the acceleration and the keyboard area
    // go through ScriptingResultOut, while GetTouch and get_lastLocation return their structs
    // directly. The device generation is registered under two classes with one function.
    const ScriptingInternalCall kIPhoneBindings[] = {
        { "RivizAdudiv.iPhone::get_generation", &GetDeviceGeneration },
        { "RivizAdudiv.iPhone::SetNoBackupFlag", &ChangeBackupFlag<&SetNoBackupAttribute> },
        { "RivizAdudiv.iPhone::ResetNoBackupFlag", &ChangeBackupFlag<&RemoveNoBackupAttribute> },
        { "RivizAdudiv.iPhone::get_vendorIdentifier", &DeviceText<&GetVendorIdentifier> },
        { "RivizAdudiv.iPhone::get_advertisingIdentifier", &DeviceText<&GetAdvertisingIdentifier> },
        { "RivizAdudiv.iPhone::get_advertisingTrackingEnabled", &iPhone_get_advertisingTrackingEnabled },

        { "RivizAdudiv.iPhoneInput::GetTouch", &iPhoneInput_GetTouch },
        { "RivizAdudiv.iPhoneInput::get_touchCount", &ScriptingTouchCount },
        { "RivizAdudiv.iPhoneInput::get_multiTouchEnabled", &ScriptingMultiTouchEnabled },
        { "RivizAdudiv.iPhoneInput::set_multiTouchEnabled", &SetScriptingMultiTouchEnabled },
        { "RivizAdudiv.iPhoneInput::INTERNAL_CALL_GetAccelerationEvent", ScriptingResultOut<&ReadScriptingAccelerationEvent> },
        { "RivizAdudiv.iPhoneInput::get_accelerationEventCount", &ScriptingAccelerationEventCount },
        { "RivizAdudiv.iPhoneInput::INTERNAL_get_acceleration", ScriptingResultOut<&ScriptingAcceleration> },
        { "RivizAdudiv.iPhoneInput::get_orientation", &ScriptingDeviceOrientation },
        { "RivizAdudiv.iPhoneInput::get_lastLocation", &iPhoneInput_get_lastLocation },

        { "RivizAdudiv.iPhoneSettings::get_screenOrientation", &iPhoneSettings_get_screenOrientation },
        { "RivizAdudiv.iPhoneSettings::set_screenOrientation", &iPhoneSettings_set_screenOrientation },
        { "RivizAdudiv.iPhoneSettings::get_verticalOrientation", &iPhoneSettings_get_verticalOrientation },
        { "RivizAdudiv.iPhoneSettings::set_verticalOrientation", &iPhoneSettings_set_verticalOrientation },
        { "RivizAdudiv.iPhoneSettings::get_screenCanDarken", &iPhoneSettings_get_screenCanDarken },
        { "RivizAdudiv.iPhoneSettings::set_screenCanDarken", &iPhoneSettings_set_screenCanDarken },
        { "RivizAdudiv.iPhoneSettings::get_uniqueIdentifier", &DeviceText<&GetUniqueIdentifier> },
        { "RivizAdudiv.iPhoneSettings::get_name", &DeviceText<&GetDeviceName> },
        { "RivizAdudiv.iPhoneSettings::get_model", &DeviceText<&GetDeviceModel> },
        { "RivizAdudiv.iPhoneSettings::get_systemName", &DeviceText<&GetSystemName> },
        { "RivizAdudiv.iPhoneSettings::get_systemVersion", &DeviceText<&GetSystemVersion> },
        { "RivizAdudiv.iPhoneSettings::get_internetReachability", &iPhoneSettings_get_internetReachability },
        { "RivizAdudiv.iPhoneSettings::get_generation", &GetDeviceGeneration },
        { "RivizAdudiv.iPhoneSettings::get_locationServiceStatus", &LocationServiceStatus },
        { "RivizAdudiv.iPhoneSettings::get_locationServiceEnabledByUser", &iPhoneSettings_get_locationServiceEnabledByUser },
        { "RivizAdudiv.iPhoneSettings::StartLocationServiceUpdates", &StartLocationService },
        { "RivizAdudiv.iPhoneSettings::StopLocationServiceUpdates", &StopLocationService },

        { "RivizAdudiv.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper", &iPhoneKeyboard_InternalConstructorHelper },
        { "RivizAdudiv.iPhoneKeyboard::Destroy", &DestroyScriptingKeyboard },
        { "RivizAdudiv.iPhoneKeyboard::get_text", &ScriptingKeyboardText },
        { "RivizAdudiv.iPhoneKeyboard::set_text", &SetScriptingKeyboardText },
        { "RivizAdudiv.iPhoneKeyboard::get_hideInput", &ScriptingKeyboardInputHidden },
        { "RivizAdudiv.iPhoneKeyboard::set_hideInput", &SetScriptingKeyboardInputHidden },
        { "RivizAdudiv.iPhoneKeyboard::get_active", &ScriptingKeyboardActive },
        { "RivizAdudiv.iPhoneKeyboard::set_active", &SetScriptingKeyboardActive },
        { "RivizAdudiv.iPhoneKeyboard::get_done", &ScriptingKeyboardDone },
        { "RivizAdudiv.iPhoneKeyboard::INTERNAL_get_area", ScriptingResultOut<&ScriptingKeyboardArea> },
        { "RivizAdudiv.iPhoneKeyboard::get_visible", &ScriptingKeyboardVisible },

        // Whether the text is a URL is decided by "://" in both.
        { "RivizAdudiv.iPhoneUtils::INTERNAL_CALL_PlayMovie", &iPhoneUtils_PlayMovie },
        { "RivizAdudiv.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", &iPhoneUtils_PlayMovie },
        { "RivizAdudiv.iPhoneUtils::Vibrate", &Vibrate },
    };
}

// The table has internal linkage, so this function is the way for other code to get these calls
// registered.
void RegisterIPhoneBindings()
{
    RegisterScriptingInternalCalls(kIPhoneBindings);
}
