#include "Runtime/Player/InputEvent.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    char* CopyName(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        const size_t length = std::strlen(name);
        char* copy = static_cast<char*>(DUROZ_MALLOC(kMemInput, length + 1));
        std::memcpy(copy, name, length + 1);
        return copy;
    }
}

InputEvent::InputEvent()
    : type(kIgnore), button(0), modifiers(0), pressure(0.0f), clickCount(0), character(0), keycode(0), m_CommandName(nullptr)
{
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button), modifiers(other.modifiers),
      pressure(other.pressure), clickCount(other.clickCount), character(other.character), keycode(other.keycode),
      m_CommandName(CopyName(other.m_CommandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    SetCommandName(other.m_CommandName);
    return *this;
}

InputEvent::~InputEvent()
{
    SetCommandName(nullptr);
}

void InputEvent::SetCommandName(const char* name)
{
    // Copy first: name may point into the old buffer.
    char* copy = CopyName(name);
    if (m_CommandName != nullptr)
        DUROZ_FREE(kMemInput, m_CommandName);
    m_CommandName = copy;
}
