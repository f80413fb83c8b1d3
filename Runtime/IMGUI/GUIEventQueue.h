// The input events of one frame for the immediate-mode GUI: the shell's input step appends,
// the GUI dispatch reads from the front, the player loop clears it after rendering.
// Main thread only.
#pragma once

#include <deque>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Player/InputEvent.h"

class GUIEventQueue
{
public:
    // Appends a copy; an event of type kIgnore is dropped.
    void Push(const InputEvent& event);
    // False and out untouched when empty.
    bool PopFront(InputEvent& out);
    void Clear() { m_Events.clear(); }
    int Count() const { return (int)m_Events.size(); }
    // Index 0 is the oldest.
    const InputEvent& At(int index) const { return m_Events[index]; }

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemInput>> m_Events;
};

GUIEventQueue& GetGUIEventQueue();
