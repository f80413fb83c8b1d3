/*
 * Keeps each event the sole owner of its command text. Copying, assigning and renaming duplicate
 * the text through one helper and release it through another, so no two events share a buffer and
 * each destructor frees only its own.
 */
#include "Runtime/Player/InputEvent.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    char* CopyCommandName(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Room for the terminating zero: "Copy" has 4 characters and takes 5 bytes.
        const size_t size = strlen(name) + 1;
        char* copy = static_cast<char*>(DUROZ_MALLOC(kMemUtility, size));
        memcpy(copy, name, size);
        return copy;
    }

    void FreeCommandName(char*& name)
    {
        if (name != nullptr)
            DUROZ_FREE(kMemUtility, name);
        name = nullptr;
    }
}

InputEvent::InputEvent()
    : type(kIgnore)
    , mousePosition(0.0f, 0.0f)
    , delta(0.0f, 0.0f)
    , button(0)
    , modifiers(0)
    , pressure(0.0f)
    , clickCount(0)
    , character(0)
    , keycode(0)
    , commandString(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keycode(other.keycode)
    , commandString(CopyCommandName(other.commandString))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    // The new text is made before the old one is freed, and the fields change after both.
    char* name = CopyCommandName(other.commandString);
    FreeCommandName(commandString);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    commandString = name;
    return *this;
}

InputEvent::~InputEvent()
{
    FreeCommandName(commandString);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copying first lets a caller pass this event's own GetCommandName(), which the next line
    // frees.
    char* copy = CopyCommandName(name);
    FreeCommandName(commandString);
    commandString = copy;
}
