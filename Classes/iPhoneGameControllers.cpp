// Game controllers as joysticks 1 and up: axes, buttons and the generic button keys.
#include <cstdio>
#include <cstring>
#include "Classes/iPhoneInput.h"
#include "Platform/Input/GameController.h"
#include "Runtime/Player/Settings/InputManager.h"

namespace
{
    // Pause is tracked for the first four controllers in the list; later ones report button 0 as
    // released.
    const int kPauseFlagCount = 4;
    // Stays null until the probe accepts a class. The code below reaches the controllers through
    // GetControllers, so null simply reads as no controllers.
    GameControllerClass* gGameControllerClass = nullptr;
    bool gGameControllerProbed = false;
    // Set by the pause handler, then read and cleared by the next poll. The index is the position
    // in the controller list, so joystick 1 uses entry 0.
    bool gControllerPausePressed[kPauseFlagCount] = {};

    using ControllerList = std::vector<GameController*, stl_allocator<GameController*, kMemInput>>;

    const ControllerList* GetControllers()
    {
        return gGameControllerClass != nullptr ? gGameControllerClass->Controllers() : nullptr;
    }

    // The index counts from 0, one less than the joystick number; an index outside the list gives
    // null.
    GameController* GetController(int index)
    {
        const ControllerList* controllers = GetControllers();
        if (controllers == nullptr || index < 0 || index >= (int)controllers->size())
            return nullptr;
        return (*controllers)[index];
    }

    void ControllerPauseHandler(GameController* controller)
    {
        // The handler receives only the controller, so its flag is found by looking up its current
        // position in the list.
        const ControllerList* controllers = GetControllers();
        if (controllers == nullptr)
            return;
        for (int i = 0; i < (int)controllers->size() && i < kPauseFlagCount; i++)
        {
            // Set, not toggled: two presses between polls must not cancel out.
            if ((*controllers)[i] == controller)
                gControllerPausePressed[i] = true;
        }
    }

    // Joysticks past the key table's last have no key: code 0 is no key.
    void SetNamedKey(InputManager& input, const char* name, bool pressed)
    {
        const int code = StringToKeyCode(name);
        if (code != 0)
            input.SetKeyState(code, pressed ? 1 : 0);
    }

    void SetJoystickAxis(InputManager* input, int joystick, int axis, float value)
    {
        if (input != nullptr)
            input->SetJoystickPosition(joystick, axis, value);
    }
}

void ProbeGameControllerFramework()
{
    if (gGameControllerProbed)
        return;
    // Set before loading, so a failed attempt is not repeated by later calls.
    gGameControllerProbed = true;
    GameControllerClass* controllerClass = LoadGameControllerClass("/System/Library/Frameworks/GameController.framework", "GCController");
    // A class that loads but cannot list controllers is left out, because each poll asks it for
    // that list.
    if (controllerClass != nullptr && controllerClass->RespondsToControllers())
        gGameControllerClass = controllerClass;
}

void PollGameControllers()
{
    const ControllerList* controllers = GetControllers();
    if (controllers == nullptr || controllers->empty())
        return;
    // A null manager is tolerated by the axis and button setters, so the loop needs no check;
    // pause flags are still consumed.
    InputManager* input = GetInputManagerPtr();
    for (int i = 0; i < (int)controllers->size(); i++)
    {
        GameController* controller = (*controllers)[i];
        const int joystick = i + 1;
        // Controllers can appear between polls, so each one gets its handler at the first poll
        // that sees it. A handler already present is kept.
        if (controller->GetPausedHandler() == nullptr)
            controller->SetPausedHandler(&ControllerPauseHandler);
        const GamepadState& state = controller->state;
        const bool extended = controller->HasExtendedGamepad();
        if (extended)
        {
            SetJoystickAxis(input, joystick, 0, state.leftThumbstickX);
            // Vertical axes are negated: a stick pushed fully up reads 1.0 and is reported as
            // -1.0.
            SetJoystickAxis(input, joystick, 1, -state.leftThumbstickY);
            SetJoystickAxis(input, joystick, 2, state.rightThumbstickX);
            SetJoystickAxis(input, joystick, 3, -state.rightThumbstickY);
        }
        else
        {
            // Without the extended profile the directional pad stands in for the left stick on
            // axes 0 and 1, and axes 2 and 3 are not written.
            SetJoystickAxis(input, joystick, 0, state.dpadX);
            SetJoystickAxis(input, joystick, 1, -state.dpadY);
        }
        SetJoystickButtonState(joystick, 4, state.dpadUp);
        SetJoystickButtonState(joystick, 5, state.dpadRight);
        SetJoystickButtonState(joystick, 6, state.dpadDown);
        SetJoystickButtonState(joystick, 7, state.dpadLeft);
        SetJoystickButtonState(joystick, 14, state.buttonA);
        SetJoystickButtonState(joystick, 13, state.buttonB);
        SetJoystickButtonState(joystick, 12, state.buttonY);
        SetJoystickButtonState(joystick, 15, state.buttonX);
        SetJoystickButtonState(joystick, 8, state.leftShoulder);
        SetJoystickButtonState(joystick, 9, state.rightShoulder);
        if (extended)
        {
            // Buttons 10 and 11 are written for extended pads only, so trigger values in a basic
            // pad's state have no effect.
            SetJoystickButtonState(joystick, 10, state.leftTrigger);
            SetJoystickButtonState(joystick, 11, state.rightTrigger);
        }
        bool paused = false;
        if (i < kPauseFlagCount)
        {
            // The handler only sets the flag and never reports a release. Clearing it here makes a
            // pause press last one poll: button 0 is down now and up at the next poll.
            paused = gControllerPausePressed[i];
            gControllerPausePressed[i] = false;
        }
        SetJoystickButtonState(joystick, 0, paused);
    }
}

int GetGameControllerCount()
{
    const ControllerList* controllers = GetControllers();
    return controllers != nullptr ? (int)controllers->size() : 0;
}

void GetGameControllerName(int index, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const GameController* controller = GetController(index);
    if (controller == nullptr)
    {
        // An index without a controller still fills the buffer, so the caller always has a
        // terminated string once the buffer and size are usable.
        std::snprintf(buffer, size, "%s", "unknown");
        return;
    }
    // Index 0 with a wired extended pad gives "[extended,wired] joystick 1 by " and the vendor
    // name. Longer text is cut to size - 1 characters plus the terminator.
    std::snprintf(buffer, size, "[%s,%s] joystick %d by %s", controller->HasExtendedGamepad() ? "extended" : "basic",
                  controller->IsAttachedToDevice() ? "wired" : "wireless", index + 1, controller->GetVendorName().c_str());
}

void GetJoystickNames(std::vector<core::string>& names)
{
    names.clear();
    const int count = GetGameControllerCount();
    for (int i = 0; i < count; i++)
    {
        // Names are built in this fixed buffer, so an entry holds at most 127 characters.
        char name[128] = {};
        GetGameControllerName(i, name, sizeof(name));
        names.push_back(name);
    }
}

// Each button drives two keys: joystick 2, button 7 sets "joystick 2 button 7" and the shared
// "joystick button 7". Without an input manager nothing is set.
void SetJoystickButtonState(int joystick, int button, bool pressed)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    char name[128];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    SetNamedKey(*input, name, pressed);
    std::snprintf(name, sizeof(name), "joystick button %d", button);
    SetNamedKey(*input, name, pressed);
}
