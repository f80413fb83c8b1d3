/*
 * Holds the process-wide queue of GUI input events, made on first use or at start-up, whichever
 * comes first. Start-up also gives the player loop the function that clears it.
 */
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Player/GUIManagerHooks.h"

namespace
{
    GUIEventQueue* gQueue = nullptr;

    void ClearQueue()
    {
        GetGUIEventQueue().Clear();
    }

    void CreateQueue()
    {
        GetGUIEventQueue();
        // The player loop empties the queue after each frame's rendering.
        if (GetGUIManagerHooks().clearEventQueue == nullptr)
            GetGUIManagerHooks().clearEventQueue = &ClearQueue;
    }

    void DestroyQueue()
    {
        // A hook that someone else installed is left alone.
        if (GetGUIManagerHooks().clearEventQueue == &ClearQueue)
            GetGUIManagerHooks().clearEventQueue = nullptr;
        DUROZ_DELETE(gQueue, kMemInput);
        // With the pointer null, a later GetGUIEventQueue makes a new queue.
        gQueue = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sGUIEventQueueRegistration(CreateQueue, DestroyQueue, 0);
}

void GUIEventQueue::Push(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore)
        return;
    m_Events.push_back(event);
}

bool GUIEventQueue::PopFront(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    // Copied before the pop, which destroys the front element.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

GUIEventQueue& GetGUIEventQueue()
{
    if (gQueue == nullptr)
        gQueue = DUROZ_NEW(GUIEventQueue, kMemInput)();
    return *gQueue;
}
