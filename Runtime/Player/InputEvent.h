// The native record of one immediate-mode GUI event, which the managed Event class wraps and
// the application shell fills.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11 // a new event
    };

    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keycode;
    // Owned; null when the event has no command.
    char* commandString;

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Copies the name (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandString; }
};
