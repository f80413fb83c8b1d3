// The immediate-mode GUI's process-wide state that GUI code reads and changes while its OnGUI
// callbacks run. So far the part the input calls need: keyboard and hot control, the enabled
// and mouse-used flags, the current event and whether a modal window is open. Main thread only.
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
    // The event being processed, owned; a new one is of type Ignore.
    InputEvent* m_CurrentEvent;

    // Set by the window code while a modal window is open.
    bool HasModalWindow() const { return m_HasModalWindow; }
    void SetHasModalWindow(bool modal) { m_HasModalWindow = modal; }

    // The hot control survives from one GUI pass to the next: it lives for the process.
    static int GetHotControl();
    static void SetHotControl(int control);

private:
    bool m_HasModalWindow;
};

// Made at engine initialisation; null before and after.
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();
