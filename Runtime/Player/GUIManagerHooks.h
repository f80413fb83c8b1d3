// What the player loop and the input manager ask of the immediate-mode GUI, as hooks the GUI
// fills when it starts. An empty hook is skipped (a query answers false): until then the
// frame runs without GUI work.
#pragma once

struct GUIManagerHooks
{
    // GUIManager::ProcessInputEvents: the last queued event is kept as the manager's last event
    // (the next repaint's), then every queued event but those of type 2 goes to the GUI
    // behaviours.
    void (*processInputEvents)();
    // GUIManager::Repaint: clears the input manager's text-field-input flag, then sends one
    // repaint event (type 7) to the behaviours with OnGUI.
    void (*repaint)();
    // The GUI manager's flag: a control consumed the mouse this frame.
    bool (*getMouseUsed)();
    // GUIEventQueue::Clear.
    void (*clearEventQueue)();
    // TextMeshGenerator::GarbageCollectUnused: drops generators unused for that many frames.
    void (*garbageCollectTextGenerators)(int maximumAge);
    // GUIUtility.hasModalWindow.
    bool (*hasModalWindow)();
};

// Filled by the immediate-mode GUI module; all empty until then.
GUIManagerHooks& GetGUIManagerHooks();
