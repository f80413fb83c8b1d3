// The GUI manager knows the behaviours that have OnGUI and runs every queued input event and each
// frame's repaint through them: a layout pass before every event, then the event in depth order
// (input front to back, the repaint back to front). It keeps what lasts from one event to the
// next: keyboard focus, named controls and the mouse-used flag. Main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Player/InputEvent.h"

class ControlIDList;
class PoolAllocator;
struct BehaviourListNode;

// What the dispatch asks of a behaviour, named by its instance ID so that one destroyed by another
// behaviour's OnGUI is simply not found. The engine's are the MonoBehaviour calls.
struct GUIDispatchCalls
{
    int (*behaviourOf)(BehaviourListNode& node);
    bool (*usesLayout)(int behaviour);
    // MonoBehaviour::DoGUI: whether the event was used.
    bool (*run)(int behaviour, int layoutMode, int skinMode);
    ControlIDList* (*controlIDList)(int behaviour);
    // While a user-authorization request is pending its dialog's behaviour, else 0.
    int (*dialogBehaviour)();
};

struct GUIFocusState
{
    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    GUIWindowList* windows = nullptr;
    NamedControlMap* namedControls = nullptr;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();

    // The behaviour list is the one behaviours join when they are added to the managers.
    static void AddBehaviour(BehaviourListNode& node);

    void ProcessInputEvents();
    void Repaint();
    void DispatchEvent(const InputEvent& event, bool frontToBack);

    void NoteInputTime(const InputEvent& event);
    float GetLastInputTime() const { return m_LastInputTime; }
    void SetDidWindowsEatLastEvent(bool eaten) { m_WindowsAteLastEvent = eaten; }
    bool GetDidWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    GUIFocusState& GetFocusState() { return m_FocusState; }

    static const GUIDispatchCalls& GetBehaviourCalls();
    // Tests run the dispatch over entries of their own.
    void SetDispatchCalls(const GUIDispatchCalls& calls) { m_Calls = calls; }

private:
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    struct DispatchEntry : ListLinks<DispatchEntry>
    {
        int32_t depth;
        int32_t behaviour;
        bool (*run)(int behaviour, int layoutMode, int skinMode);
        ControlIDList* (*controlIDList)(int behaviour);
    };

    // Non-layout behaviours run at once; answers whether one of them used the event.
    bool GatherBehaviours(int dialog);
    void ClearDispatchList();
    // After the entries of lower or equal depth: a stable sort by depth as the list is built.
    void AddDispatchEntry(int depth, int behaviour);
    void LayoutPass(GUIState& state, InputEvent& event, bool modal);
    bool SendInput(GUIState& state, bool modal);
    void SendRepaint(GUIState& state, InputEvent& event, bool modal);
    void CycleKeyboardControl(GUIState& state, int direction);
    void LoadFocusState(GUIState& state);
    void StoreFocusState(GUIState& state);

    bool m_MouseUsed;
    bool m_WindowsAteLastEvent;
    DispatchEntry m_Dispatch;
    float m_LastInputTime;
    InputEvent m_LastEvent;
    GUIFocusState m_FocusState;
    GUIDispatchCalls m_Calls;
    PoolAllocator* m_Pool;
    dynamic_array<int32_t> m_RunList;
    dynamic_array<ControlIDList*> m_CycleLists;
};

GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();
// The engine initialisation makes the manager, then the state; the clean-up unmakes them the
// other way round.
void CreateGUIManagerAndState();
void DestroyGUIManagerAndState();
