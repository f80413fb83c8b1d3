// The immediate-mode GUI's process-wide state that GUI code reads and changes while its OnGUI
// callbacks run. So far the part the input and event calls need: keyboard and hot control, the
// enabled, mouse-used and inside-clip flags, the current event, the type filters of the event
// wrapper and whether a modal window is open. Main thread only.
#pragma once

#include "Runtime/Player/InputEvent.h"

class GUIState
{
public:
    GUIState();

    // Control with keyboard focus; 0 none.
    int m_KeyboardControl;
    // Controls react to input.
    bool m_Enabled;
    // The GUI covers or consumed the mouse.
    bool m_MouseUsed;
    // The mouse is inside the innermost clip rectangle; the whole screen is the clip until a
    // clip stack narrows it.
    bool m_MouseInsideClip;
    // The event being processed: the state's own (a new one is of type Ignore) until a managed
    // event is made current, which its wrapper keeps owning.
    InputEvent* m_CurrentEvent;

    // Null goes back to the state's own event.
    void SetCurrentEvent(InputEvent* event) { m_CurrentEvent = event != nullptr ? event : m_OwnEvent; }
    InputEvent* GetOwnEvent() const { return m_OwnEvent; }

    // The type as GUI code sees it: a disabled GUI sees only repaint, layout and used events;
    // outside the clip mouse-down, mouse-up and types 9 and 10 are ignored.
    int GetEventType(const InputEvent& event) const;
    // As a control sees it: while a control is hot, mouse events reach only it, key and wheel
    // events it and the keyboard control.
    int GetEventTypeForControl(const InputEvent& event, int controlID) const;

    // Set by the window code while a modal window is open.
    bool HasModalWindow() const { return m_HasModalWindow; }
    void SetHasModalWindow(bool modal) { m_HasModalWindow = modal; }

    // The hot control survives from one GUI pass to the next: it lives for the process.
    static int GetHotControl();
    static void SetHotControl(int control);

private:
    InputEvent* m_OwnEvent;
    bool m_HasModalWindow;
};

// Made at engine initialisation; null before and after.
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();
