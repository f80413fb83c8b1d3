// The internal calls of "RivizAdudiv.Input", "RivizAdudiv.Gyroscope", "RivizAdudiv.Compass" and
// "RivizAdudiv.LocationService": keys, buttons, axes, the emulated mouse and text from the input
// manager; touches, motion, location and the compass from the shell's device input through the
// device hooks. Before an input manager exists the key queries answer false and 0.
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/Settings/InputManager.h"

namespace
{
    // The one table of shell functions behind the calls here. An entry may stay null: the code
    // that uses it checks for that first and answers with a default or does nothing.
    DeviceBindingHooks gDeviceHooks;

    // LastLocationData prints this and carries on: it raises no exception.
    const char* const kLocationNotEnabled =
        "Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n";

    // The parameter types come from the hook and the passed types from the call, so the two may
    // differ by a conversion. An unset hook gives the value-initialised result: false for a bool,
    // 0 for a number, nothing for void.
    template<class Result, class... Arguments, class... Passed>
    Result CallHook(Result (*hook)(Arguments...), Passed&&... arguments)
    {
        // Legal for a void hook too, since a function returning void may return void().
        if (hook == nullptr)
            return Result();
        // Forwarding keeps a variable an lvalue, so a hook that takes a reference fills the
        // caller's own record, as CompassHeading needs.
        return hook(std::forward<Passed>(arguments)...);
    }

    // The context never moves: held here, the raw key reads reach the input manager's slot
    // without the two calls through the library's PLT that GetInputManagerPtr makes.
    const ManagerContext& gInputBindingsContext = GetManagerContext();

    // Entered raw: 1 or 0 for codes 0 (none, false) to 569; -1 for anything else, which
    // KeyByCode raises for.
    template<bool (InputManager::*Test)(int) const>
    int KeyByCodeWithoutRaising(int key)
    {
        // One unsigned comparison covers both ends: -1 turns into 4294967295 and fails like 570,
        // while 569 passes.
        if ((uint32_t)key >= (uint32_t)kKeyCodeCount)
            return -1;
        // Answered before the manager is looked up, so code 0 is false with or without one.
        if (key == 0)
            return 0;
        // The reference is fixed but the slot is read on each call, so a manager set or cleared
        // later is seen. The cast is unchecked: the slot must hold an InputManager or null.
        const InputManager* input = static_cast<const InputManager*>(gInputBindingsContext.m_Managers[ManagerContext::kInputManager]);
        // Binds as (manager and test) ? 1 : 0. A missing manager gives 0 and not -1, so it is not
        // mistaken for a bad code.
        return input != nullptr && (input->*Test)(key) ? 1 : 0;
    }

    // The raising form of the same query. It takes its answer from KeyByCodeWithoutRaising, so
    // both entries agree on which codes are valid.
    template<bool (InputManager::*Test)(int) const>
    MonoBoolean KeyByCode(int key)
    {
        const int state = KeyByCodeWithoutRaising<Test>(key);
        // Has to come before the conversion to a boolean: -1 != 0 would read as a pressed key.
        if (state < 0)
        {
            RaiseDevorIdezodera("Invalid KeyCode enum.");
            return false;
        }
        return state != 0;
    }

    // Looks the name up before it asks for the manager, so an unknown name raises even when there
    // is no manager, while a known one is then simply false.
    template<bool (InputManager::*Test)(int) const>
    MonoBoolean KeyByName(MonoString* name)
    {
        core::string text;
        ScriptingStringToStdString(text, name);
        // 0 doubles as "no such name": "a" gives 97, while "nope" and the empty string give 0 and
        // raise.
        const int key = StringToKeyCode(text);
        if (key == 0)
        {
            // The name goes in as a format argument, so a percent sign in it is printed as text.
            // An empty name leaves two spaces before "is".
            RaiseDevorIdezodera("Input Key named: %s is unknown", text.c_str());
            return false;
        }
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && (input->*Test)(key);
    }

    // Passes the number on unchecked and raises nothing: telling which buttons exist is left to
    // the manager's test, which answers false for a number outside its range.
    template<bool (InputManager::*Test)(int) const>
    MonoBoolean MouseButton(int button)
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && (input->*Test)(button);
    }

    // The getter is a template argument and not a parameter, so each instance is a plain function
    // whose address fits in the binding table. Without a manager the answer is Value(), which is 0
    // for an int.
    template<class Value, Value (InputManager::*Get)() const>
    Value ReadInput()
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr ? (input->*Get)() : Value();
    }

    // Kept apart from ReadInput because managed code takes a MonoBoolean and not a C++ bool.
    template<bool (InputManager::*Get)() const>
    MonoBoolean ReadInputFlag()
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && (input->*Get)();
    }

    // The manager is checked before the string is converted, so that work is skipped when nobody
    // can answer. An unknown button name is not an error here: the query answers false, unlike
    // KeyByName, which raises.
    template<bool (InputManager::*Query)(const core::string&) const>
    MonoBoolean ButtonByName(MonoString* name)
    {
        const InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return false;
        core::string text;
        ScriptingStringToStdString(text, name);
        return (input->*Query)(text);
    }

    // The float counterpart of ButtonByName: 0 without a manager, and whatever the manager gives
    // for a name it has no axis for, which is 0 as well.
    template<float (InputManager::*Query)(const core::string&) const>
    float AxisByName(MonoString* name)
    {
        const InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return 0.0f;
        core::string text;
        ScriptingStringToStdString(text, name);
        return (input->*Query)(text);
    }

    // Widens the 2D position with z = 0: (12.5, 40) reaches managed code as (12.5, 40, 0). The
    // table wraps it in ScriptingResultOut because it returns a struct.
    Vector3f Input_get_mousePosition()
    {
        const InputManager* input = GetInputManagerPtr();
        const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
        return Vector3f(position.x, position.y, 0.0f);
    }

    // Constant, and so true even before an input manager exists.
    MonoBoolean Input_get_mousePresent()
    {
        return true;
    }

    // Without a manager the value is dropped and not kept for later. Comparing with 0 turns a
    // nonzero byte into plain true.
    void Input_set_simulateMouseWithTouches(MonoBoolean simulate)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetSimulateMouseWithTouches(simulate != 0);
    }

    // Sets the stored flag alone. The getter can still answer true after a false is set here,
    // because a modal GUI window also makes it true.
    void Input_set_eatKeyPressOnTextFieldFocus(MonoBoolean eat)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetEatKeyPressOnTextFieldFocus(eat != 0);
    }

    // Without a manager an empty string takes the same conversion as real text.
    MonoString* Input_get_inputString()
    {
        const InputManager* input = GetInputManagerPtr();
        return CreateScriptingString(input != nullptr ? input->GetInputString() : core::string());
    }

    // Handles a missing manager as Input_get_inputString does.
    MonoString* Input_get_compositionString()
    {
        const InputManager* input = GetInputManagerPtr();
        return CreateScriptingString(input != nullptr ? input->GetCompositionString() : core::string());
    }

    // The mode is handed on as a bare number with no range check at this level, and is dropped
    // without a manager.
    void Input_set_imeCompositionMode(int mode)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetIMECompositionMode(mode);
    }

    // Writes through the pointer on both paths, so the caller's variable never keeps an old value.
    void Input_INTERNAL_get_compositionCursorPos(Vector2f* position)
    {
        const InputManager* input = GetInputManagerPtr();
        *position = input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f);
    }

    // Reads the caller's vector during the call and keeps no pointer to it here.
    void Input_INTERNAL_set_compositionCursorPos(const Vector2f* position)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetCompositionCursorPos(*position);
    }

    // No effect on this platform.
    void Input_ResetInputAxes()
    {
    }

    // Without the hook the list stays empty and managed code gets an array of length 0.
    MonoArray* Input_GetJoystickNames()
    {
        std::vector<core::string> names;
        if (gDeviceHooks.getJoystickNames != nullptr)
            gDeviceHooks.getJoystickNames(names);
        return StringVectorToScriptingArray(names);
    }

    // A fixed index, which fits the gyroscope calls below: they ignore the one they are given.
    int Input_mainGyroIndex_Internal()
    {
        return 0;
    }

    // Entered raw: the shell's read is a copy from its slots. False leaves the record as it
    // was and the exception to Input_GetTouch.
    MonoBoolean Input_TryGetTouch(int index, ScriptingTouch* touch)
    {
        // The tests run left to right: a negative index never reaches the shell, and a null hook
        // is never called.
        return index >= 0 && gDeviceHooks.readTouch != nullptr && gDeviceHooks.readTouch(index, *touch);
    }

    // The record is filled whatever happens: a failed read clears it.
    void Input_GetTouch(int index, ScriptingTouch* touch)
    {
        // The returned bool can be dropped because a failure has already raised its exception and
        // cleared the record.
        ReadScriptingTouchOrRaise(index, *touch);
    }

    // Names a slot of the hook table and not the function in it. Templates built on it look the
    // function up when called, so a hook filled or replaced after registration takes effect.
    template<class Hook>
    using HookMember = Hook DeviceBindingHooks::*;

    // Serves the bool getters that need no work of their own; an unset slot reads as false.
    template<HookMember<bool (*)()> Hook>
    MonoBoolean DeviceFlag()
    {
        return CallHook(gDeviceHooks.*Hook);
    }

    // The setter counterpart of DeviceFlag; with an unset slot the value is lost.
    template<HookMember<void (*)(bool)> Hook>
    void SetDeviceFlag(MonoBoolean value)
    {
        CallHook(gDeviceHooks.*Hook, value != 0);
    }

    // Spells out the zero vector for an unset slot instead of leaving it to CallHook's Result().
    template<HookMember<Vector3f (*)()> Hook>
    Vector3f DeviceVector()
    {
        return gDeviceHooks.*Hook != nullptr ? (gDeviceHooks.*Hook)() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // The gyroscope calls take the gyroscope's index first and ignore it: there is one.
    template<HookMember<Vector3f (*)()> Hook>
    Vector3f GyroVector(int)
    {
        return DeviceVector<Hook>();
    }

    // Without the hook the answer is the identity rotation, w = 1. Four zeros would not be a
    // rotation, so CallHook's default is not relied on.
    Quaternionf Gyroscope_attitude_Internal(int)
    {
        return gDeviceHooks.getGyroAttitude != nullptr ? gDeviceHooks.getGyroAttitude() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // Reads false while the shell has set no hook, whatever was passed to the setter before.
    MonoBoolean Gyroscope_getEnabled_Internal(int)
    {
        return CallHook(gDeviceHooks.isGyroEnabled);
    }

    void Gyroscope_setEnabled_Internal(int, MonoBoolean enabled)
    {
        CallHook(gDeviceHooks.setGyroEnabled, enabled != 0);
    }

    // 0 here can mean that no hook is set, so a caller must not divide by it unchecked.
    float Gyroscope_getUpdateInterval_Internal(int)
    {
        return CallHook(gDeviceHooks.getGyroUpdateInterval);
    }

    // The interval goes to the shell unchanged, with no lower limit applied here.
    void Gyroscope_setUpdateInterval_Internal(int, float seconds)
    {
        CallHook(gDeviceHooks.setGyroUpdateInterval, seconds);
    }

    // Fetches the whole heading for whichever field a getter wants. Two properties read one after
    // the other therefore make two readings, which may differ.
    ScriptingCompassHeading CompassHeading()
    {
        // Zeroed first, so with an unset hook the compass getters below read 0.
        ScriptingCompassHeading heading = {};
        CallHook(gDeviceHooks.getCompassHeading, heading);
        return heading;
    }

    // The managed instance is unused here and in the other compass calls: the state sits behind
    // the hooks, not in the object.
    float Compass_get_magneticHeading(MonoObject*)
    {
        return CompassHeading().magneticHeading;
    }

    float Compass_get_trueHeading(MonoObject*)
    {
        return CompassHeading().trueHeading;
    }

    float Compass_get_headingAccuracy(MonoObject*)
    {
        return CompassHeading().headingAccuracy;
    }

    // Returns a struct, so the table registers it through ScriptingResultOut, unlike the compass
    // getters that return a single number.
    Vector3f Compass_get_rawVector(MonoObject*)
    {
        return CompassHeading().rawVector;
    }

    // Stays a double all the way out, since a float would lose precision in a large time value.
    double Compass_get_timestamp(MonoObject*)
    {
        return CompassHeading().timestamp;
    }

    // Asks the shell each time; no copy of the flag is kept here.
    MonoBoolean Compass_get_enabled(MonoObject*)
    {
        return CallHook(gDeviceHooks.isCompassEnabled);
    }

    void Compass_set_enabled(MonoObject*, MonoBoolean enabled)
    {
        CallHook(gDeviceHooks.setCompassEnabled, enabled != 0);
    }

    // This and the other location calls only drop the managed instance and forward to the free
    // functions declared in the header, so both managed names get the same behaviour.
    MonoBoolean LocationService_get_isEnabledByUser(MonoObject*)
    {
        return LocationServiceEnabledByUser();
    }

    int LocationService_get_status(MonoObject*)
    {
        return LocationServiceStatus();
    }

    // Its table entry is the plain function, without the ScriptingResultOut wrapper that the
    // vector results use.
    ScriptingLocationInfo LocationService_get_lastData(MonoObject*)
    {
        return LastLocationData();
    }

    void LocationService_Start(MonoObject*, float desiredAccuracyInMeters, float updateDistanceInMeters)
    {
        StartLocationService(desiredAccuracyInMeters, updateDistanceInMeters);
    }

    void LocationService_Stop(MonoObject*)
    {
        StopLocationService();
    }

    // Pairs each managed name with its native function, so a changed signature must be changed on
    // both sides. ScriptingResultOut adapts functions that return vectors, quaternions or
    // acceleration events. The entries marked kScriptingCallRaw raise nothing themselves: they
    // report failure by -1 or false, and the entry of the same name without "Try" raises the
    // exception.
    const ScriptingInternalCall kInputBindings[] = {
        { "RivizAdudiv.Input::mainGyroIndex_Internal", &Input_mainGyroIndex_Internal },
        { "RivizAdudiv.Input::GetKeyInt", &KeyByCode<&InputManager::GetKey> },
        { "RivizAdudiv.Input::GetKeyDownInt", &KeyByCode<&InputManager::GetKeyDown> },
        { "RivizAdudiv.Input::GetKeyUpInt", &KeyByCode<&InputManager::GetKeyUp> },
        { "RivizAdudiv.Input::TryGetKeyInt", &KeyByCodeWithoutRaising<&InputManager::GetKey>, kScriptingCallRaw },
        { "RivizAdudiv.Input::TryGetKeyDownInt", &KeyByCodeWithoutRaising<&InputManager::GetKeyDown>, kScriptingCallRaw },
        { "RivizAdudiv.Input::TryGetKeyUpInt", &KeyByCodeWithoutRaising<&InputManager::GetKeyUp>, kScriptingCallRaw },
        { "RivizAdudiv.Input::GetKeyString", &KeyByName<&InputManager::GetKey> },
        { "RivizAdudiv.Input::GetKeyDownString", &KeyByName<&InputManager::GetKeyDown> },
        { "RivizAdudiv.Input::GetKeyUpString", &KeyByName<&InputManager::GetKeyUp> },
        { "RivizAdudiv.Input::GetAxis", &AxisByName<&InputManager::GetAxis> },
        { "RivizAdudiv.Input::GetAxisRaw", &AxisByName<&InputManager::GetAxisRaw> },
        { "RivizAdudiv.Input::GetButton", &ButtonByName<&InputManager::GetButton> },
        { "RivizAdudiv.Input::GetButtonDown", &ButtonByName<&InputManager::GetButtonDown> },
        { "RivizAdudiv.Input::GetButtonUp", &ButtonByName<&InputManager::GetButtonUp> },
        { "RivizAdudiv.Input::GetMouseButton", &MouseButton<&InputManager::GetMouseButton> },
        { "RivizAdudiv.Input::GetMouseButtonDown", &MouseButton<&InputManager::GetMouseButtonDown> },
        { "RivizAdudiv.Input::GetMouseButtonUp", &MouseButton<&InputManager::GetMouseButtonUp> },
        { "RivizAdudiv.Input::INTERNAL_get_mousePosition", ScriptingResultOut<&Input_get_mousePosition> },
        { "RivizAdudiv.Input::get_mousePresent", &Input_get_mousePresent },
        { "RivizAdudiv.Input::get_simulateMouseWithTouches", &ReadInputFlag<&InputManager::GetSimulateMouseWithTouches> },
        { "RivizAdudiv.Input::set_simulateMouseWithTouches", &Input_set_simulateMouseWithTouches },
        { "RivizAdudiv.Input::get_anyKey", &ReadInputFlag<&InputManager::GetAnyKey> },
        { "RivizAdudiv.Input::get_anyKeyDown", &ReadInputFlag<&InputManager::GetAnyKeyThisFrame> },
        { "RivizAdudiv.Input::get_inputString", &Input_get_inputString },
        { "RivizAdudiv.Input::ResetInputAxes", &Input_ResetInputAxes },
        { "RivizAdudiv.Input::GetJoystickNames", &Input_GetJoystickNames },
        { "RivizAdudiv.Input::INTERNAL_get_acceleration", ScriptingResultOut<&ScriptingAcceleration> },
        { "RivizAdudiv.Input::get_accelerationEventCount", &ScriptingAccelerationEventCount },
        { "RivizAdudiv.Input::INTERNAL_CALL_GetAccelerationEvent", ScriptingResultOut<&ReadScriptingAccelerationEvent> },
        { "RivizAdudiv.Input::get_touchCount", &ScriptingTouchCount },
        { "RivizAdudiv.Input::TryGetTouch", &Input_TryGetTouch, kScriptingCallRaw },
        { "RivizAdudiv.Input::GetTouch", &Input_GetTouch },
        { "RivizAdudiv.Input::get_compensateSensors", &DeviceFlag<&DeviceBindingHooks::getCompensateSensors> },
        { "RivizAdudiv.Input::set_compensateSensors", &SetDeviceFlag<&DeviceBindingHooks::setCompensateSensors> },
        { "RivizAdudiv.Input::get_isGyroAvailable", &DeviceFlag<&DeviceBindingHooks::isGyroAvailable> },
        { "RivizAdudiv.Input::get_eatKeyPressOnTextFieldFocus", &ReadInputFlag<&InputManager::GetEatKeyPressOnTextFieldFocus> },
        { "RivizAdudiv.Input::set_eatKeyPressOnTextFieldFocus", &Input_set_eatKeyPressOnTextFieldFocus },
        { "RivizAdudiv.Input::get_multiTouchEnabled", &ScriptingMultiTouchEnabled },
        { "RivizAdudiv.Input::set_multiTouchEnabled", &SetScriptingMultiTouchEnabled },
        { "RivizAdudiv.Input::get_deviceOrientation", &ScriptingDeviceOrientation },
        { "RivizAdudiv.Input::get_imeCompositionMode", &ReadInput<int, &InputManager::GetIMECompositionMode> },
        { "RivizAdudiv.Input::set_imeCompositionMode", &Input_set_imeCompositionMode },
        { "RivizAdudiv.Input::get_compositionString", &Input_get_compositionString },
        { "RivizAdudiv.Input::get_imeIsSelected", &ReadInputFlag<&InputManager::GetIMEIsSelected> },
        { "RivizAdudiv.Input::INTERNAL_get_compositionCursorPos", &Input_INTERNAL_get_compositionCursorPos },
        { "RivizAdudiv.Input::INTERNAL_set_compositionCursorPos", &Input_INTERNAL_set_compositionCursorPos },

        { "RivizAdudiv.Gyroscope::rotationRate_Internal", ScriptingResultOut<&GyroVector<&DeviceBindingHooks::getGyroRotationRate>> },
        { "RivizAdudiv.Gyroscope::rotationRateUnbiased_Internal", ScriptingResultOut<&GyroVector<&DeviceBindingHooks::getGyroRotationRateUnbiased>> },
        { "RivizAdudiv.Gyroscope::gravity_Internal", ScriptingResultOut<&GyroVector<&DeviceBindingHooks::getGyroGravity>> },
        { "RivizAdudiv.Gyroscope::userAcceleration_Internal", ScriptingResultOut<&GyroVector<&DeviceBindingHooks::getGyroUserAcceleration>> },
        { "RivizAdudiv.Gyroscope::attitude_Internal", ScriptingResultOut<&Gyroscope_attitude_Internal> },
        { "RivizAdudiv.Gyroscope::getEnabled_Internal", &Gyroscope_getEnabled_Internal },
        { "RivizAdudiv.Gyroscope::setEnabled_Internal", &Gyroscope_setEnabled_Internal },
        { "RivizAdudiv.Gyroscope::getUpdateInterval_Internal", &Gyroscope_getUpdateInterval_Internal },
        { "RivizAdudiv.Gyroscope::setUpdateInterval_Internal", &Gyroscope_setUpdateInterval_Internal },

        { "RivizAdudiv.Compass::get_magneticHeading", &Compass_get_magneticHeading },
        { "RivizAdudiv.Compass::get_trueHeading", &Compass_get_trueHeading },
        { "RivizAdudiv.Compass::get_headingAccuracy", &Compass_get_headingAccuracy },
        { "RivizAdudiv.Compass::INTERNAL_get_rawVector", ScriptingResultOut<&Compass_get_rawVector> },
        { "RivizAdudiv.Compass::get_timestamp", &Compass_get_timestamp },
        { "RivizAdudiv.Compass::get_enabled", &Compass_get_enabled },
        { "RivizAdudiv.Compass::set_enabled", &Compass_set_enabled },

        { "RivizAdudiv.LocationService::get_isEnabledByUser", &LocationService_get_isEnabledByUser },
        { "RivizAdudiv.LocationService::get_status", &LocationService_get_status },
        { "RivizAdudiv.LocationService::get_lastData", &LocationService_get_lastData },
        { "RivizAdudiv.LocationService::Start", &LocationService_Start },
        { "RivizAdudiv.LocationService::Stop", &LocationService_Stop },
    };
}

// Hands out the live table by reference, so a write through it counts from the next call on.
DeviceBindingHooks& GetDeviceBindingHooks()
{
    return gDeviceHooks;
}

// 0 without the hook, which also makes every index out of bounds in ReadScriptingTouchOrRaise.
int ScriptingTouchCount()
{
    return CallHook(gDeviceHooks.getTouchCount);
}

// One walk of the shell's slots both checks and copies; only a failed read asks for the count,
// to tell an index out of range from a touch in range that the shell could not find.
bool ReadScriptingTouchOrRaise(int index, ScriptingTouch& touch)
{
    // The short circuit keeps a negative index and a null hook away from the call.
    if (index < 0 || gDeviceHooks.readTouch == nullptr || !gDeviceHooks.readTouch(index, touch))
    {
        // Discards whatever the failed read may have written, before the exception is raised.
        touch = ScriptingTouch();
        // With a count of 2, a failed read of index 1 is an internal error, while 2 and -1 are out
        // of bounds. Without hooks the count is 0, so index 0 is out of bounds too.
        if (index >= 0 && index < ScriptingTouchCount())
            RaiseDevorIdezodera("Internal error.");
        else
            RaiseDevorIdezodera("Index out of bounds.");
        return false;
    }
    return true;
}

// A plain function over the DeviceVector template, so that code outside this file can call it; (0,
// 0, 0) without the hook.
Vector3f ScriptingAcceleration()
{
    return DeviceVector<&DeviceBindingHooks::getAcceleration>();
}

// 0 without the hook, in step with the reader below, which then refuses all indices.
int ScriptingAccelerationEventCount()
{
    return CallHook(gDeviceHooks.getAccelerationEventCount);
}

// Unlike the touch reader it has no negative check of its own: the index goes to the hook as it
// is. Failure has a single message, so the count is not consulted.
ScriptingAccelerationEvent ReadScriptingAccelerationEvent(int index)
{
    ScriptingAccelerationEvent event = {};
    // The shell checks the index and copies within one hold of its lock.
    if (gDeviceHooks.readAccelerationEvent == nullptr || !gDeviceHooks.readAccelerationEvent(index, event))
    {
        // Clears the sample again in case the hook wrote part of it before failing; the caller
        // then gets zeros along with the exception.
        event = ScriptingAccelerationEvent();
        RaiseDevorIdezodera("Index out of bounds.");
    }
    return event;
}

MonoBoolean ScriptingMultiTouchEnabled()
{
    return DeviceFlag<&DeviceBindingHooks::getMultiTouchEnabled>();
}

// Takes the managed boolean as it comes; SetDeviceFlag turns it into a bool for the shell.
void SetScriptingMultiTouchEnabled(MonoBoolean enabled)
{
    SetDeviceFlag<&DeviceBindingHooks::setMultiTouchEnabled>(enabled);
}

// The shell's number is passed through as it is, and is 0 without the hook.
int ScriptingDeviceOrientation()
{
    return CallHook(gDeviceHooks.getDeviceOrientation);
}

MonoBoolean LocationServiceEnabledByUser()
{
    return CallHook(gDeviceHooks.isLocationServiceEnabledByUser);
}

// Without the hook this is 0, which differs from kLocationServiceRunning (2), so LastLocationData
// prints its message then.
int LocationServiceStatus()
{
    return CallHook(gDeviceHooks.getLocationServiceStatus);
}

ScriptingLocationInfo LastLocationData()
{
    // Decides about the message alone: the location is read below in either case.
    if (LocationServiceStatus() != kLocationServiceRunning)
        PrintToConsole("%s", kLocationNotEnabled);
    // Stays all zero when the hook is unset.
    ScriptingLocationInfo location = {};
    CallHook(gDeviceHooks.getLastLocation, location);
    return location;
}

// The order matters: accuracy and distance are stored first so that the start finds them. Each
// hook is checked by itself, so one that is unset does not hold back the others.
void StartLocationService(float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    CallHook(gDeviceHooks.setLocationDesiredAccuracy, desiredAccuracyInMeters);
    CallHook(gDeviceHooks.setLocationDistanceFilter, updateDistanceInMeters);
    CallHook(gDeviceHooks.startLocationService);
}

void StopLocationService()
{
    CallHook(gDeviceHooks.stopLocationService);
}

// Passes the array itself, so a new table entry needs no count to be updated. The hooks may be
// filled before or after this, as they are looked up per call.
void RegisterInputBindings()
{
    RegisterScriptingInternalCalls(kInputBindings);
}
