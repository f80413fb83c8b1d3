/*
 * Runs input events and repaints through the behaviours that have OnGUI. DispatchEvent makes the
 * event current, lends the kept focus state to the GUIState, gathers the behaviours, and runs a
 * layout pass that also builds a list sorted by depth. Input then walks that list from the front
 * until a behaviour uses the event, while a repaint walks it from the back. Finally the focus
 * state is taken back for the next event. The rest connects the manager to the engine through
 * hooks set at start-up and removed at clean-up.
 */
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourHooks.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    GUIManager* gGUIManager = nullptr;

    const uint32_t kDispatchChunkBytes = 32768;

    MonoBehaviour* GUIBehaviourFromID(int instanceID)
    {
        Object* object = instanceID != 0 ? FindObjectByInstanceID(instanceID) : nullptr;
        return object != nullptr && object->IsDerivedFrom<MonoBehaviour>() ? static_cast<MonoBehaviour*>(object) : nullptr;
    }

    int GUIBehaviourOfNode(BehaviourListNode& node)
    {
        // A node without an owner gives 0, which the other calls treat as a behaviour that is not
        // found.
        return node.owner != nullptr ? node.owner->GetInstanceID() : 0;
    }

    // A behaviour that is gone answers false, so GatherBehaviours tries to run it at once, which
    // does nothing.
    bool GUIBehaviourUsesLayout(int behaviour)
    {
        MonoBehaviour* found = GUIBehaviourFromID(behaviour);
        return found != nullptr && found->GetUseGUILayout();
    }

    bool RunGUIBehaviour(int behaviour, int layoutMode, int skinMode)
    {
        MonoBehaviour* found = GUIBehaviourFromID(behaviour);
        return found != nullptr && found->DoGUI(layoutMode, skinMode);
    }

    ControlIDList* GUIBehaviourControlIDs(int behaviour)
    {
        MonoBehaviour* found = GUIBehaviourFromID(behaviour);
        return found != nullptr ? found->GetControlIDList() : nullptr;
    }

    // Any result but 0 makes GatherBehaviours run this dialog alone and leave the other behaviours
    // out.
    int AuthorizationDialogBehaviour()
    {
        MonoBehaviour* dialog = GetUserAuthorizationManager().GetDialogBehaviour();
        return dialog != nullptr ? dialog->GetInstanceID() : 0;
    }

    const GUIDispatchCalls kBehaviourCalls = {
        &GUIBehaviourOfNode, &GUIBehaviourUsesLayout, &RunGUIBehaviour, &GUIBehaviourControlIDs, &AuthorizationDialogBehaviour,
    };

    // The bracket of one behaviour's OnGUI (MonoBehaviour::DoGUI).
    void BeginBehaviourGUI(MonoBehaviour& behaviour)
    {
        GUIState& state = GetGUIState();
        // The clip stack opens before the pass and, in a normal end, closes after it.
        state.m_ClipStack.Begin(*state.m_CurrentEvent);
        state.BeginGUIPass(behaviour.GetControlIDList());
    }

    void EndBehaviourGUI(bool afterException)
    {
        GUIState& state = GetGUIState();
        if (afterException)
        {
            // An OnGUI that threw may not have popped the clips it pushed, so the stack is emptied
            // rather than ended against the event.
            state.m_ClipStack.Clear();
            state.EndGUIPass();
            return;
        }
        state.EndGUIPass();
        state.m_ClipStack.End(*state.m_CurrentEvent);
    }

    bool IsCurrentGUIEventUsed()
    {
        // Using an event overwrites its type, which is why DispatchEvent saves the original type
        // before any callback runs.
        return GetGUIState().m_CurrentEvent->type == kEventUsed;
    }

    ControlIDList* NewControlIDList()
    {
        return DUROZ_NEW(ControlIDList, kMemInput)();
    }

    void DeleteControlIDList(ControlIDList* list)
    {
        DUROZ_DELETE(list, kMemInput);
    }

    void ProcessGUIInputEvents()
    {
        GetGUIManager().ProcessInputEvents();
    }

    void RepaintGUI()
    {
        GetGUIManager().Repaint();
    }

    bool IsGUIMouseUsed()
    {
        // Tests the pointer instead of calling GetGUIManager, so that a mere question does not
        // create a manager.
        return gGUIManager != nullptr && gGUIManager->GetMouseUsed();
    }

    // Graphics start-up: the built-in font is the default GUI font.
    void InitializeBuiltinGUIFont()
    {
        InitializeDefaultFont(nullptr);
    }

    bool GUIHasModalWindow()
    {
        GUIState* state = GetGUIStatePtr();
        return state != nullptr && state->HasModalWindow();
    }

    // Filled at start-up, emptied at clean-up. A behaviour keeps the list deleter it was given,
    // so the deleter stays installed.
    void SetGUIManagerHooks(bool installed)
    {
        GUIManagerHooks& gui = GetGUIManagerHooks();
        gui.processInputEvents = installed ? &ProcessGUIInputEvents : nullptr;
        gui.repaint = installed ? &RepaintGUI : nullptr;
        gui.getMouseUsed = installed ? &IsGUIMouseUsed : nullptr;
        gui.hasModalWindow = installed ? &GUIHasModalWindow : nullptr;
        MonoBehaviourHooks& behaviours = GetMonoBehaviourHooks();
        behaviours.beginOnGUI = installed ? &BeginBehaviourGUI : nullptr;
        behaviours.endOnGUI = installed ? &EndBehaviourGUI : nullptr;
        behaviours.isCurrentEventUsed = installed ? &IsCurrentGUIEventUsed : nullptr;
        behaviours.createControlIDList = installed ? &NewControlIDList : nullptr;
        behaviours.destroyControlIDList = &DeleteControlIDList;
        EngineLifecycleHooks& lifecycle = GetEngineLifecycleHooks();
        // These two stay set in both cases. When no manager exists, the manager part of the
        // destroy call does nothing.
        lifecycle.createGUIManager = &CreateGUIManagerAndState;
        lifecycle.destroyGUIManager = &DestroyGUIManagerAndState;
        lifecycle.initializeDefaultFont = installed ? &InitializeBuiltinGUIFont : nullptr;
    }

    void InstallGUIManagerHooks()
    {
        SetGUIManagerHooks(true);
    }

    void RemoveGUIManagerHooks()
    {
        // The hooks go first: a later input or repaint call through them would reach GetGUIManager
        // and create a new manager.
        SetGUIManagerHooks(false);
        DestroyGUIManagerAndState();
    }

    RegisterRuntimeInitializeAndCleanup sGUIManagerRegistration(InstallGUIManagerHooks, RemoveGUIManagerHooks, 0);
}

GUIManager::GUIManager()
    : m_MouseUsed(false)
    , m_WindowsAteLastEvent(false)
    , m_LastInputTime(0.0f)
    , m_Calls(kBehaviourCalls)
    // A block holds a whole entry with its links.
    , m_Pool(DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", (uint32_t)sizeof(DispatchEntry), kDispatchChunkBytes, kMemPoolAlloc))
    , m_RunList(kMemInput)
    , m_CycleLists(kMemInput)
{
    // The member is the head of a circular list and no entry itself. Walks stop on reaching its
    // address, and its depth is not read.
    m_Dispatch.MakeEmptyHead();
}

GUIManager::~GUIManager()
{
    // The entries lie in blocks of the pool, so they are returned before the pool is deleted.
    ClearDispatchList();
    DUROZ_DELETE(m_Pool, kMemPoolAlloc);
    // Between events the manager owns the named controls and the window list; StoreFocusState has
    // taken them back from the state.
    if (m_FocusState.namedControls != nullptr)
        DUROZ_DELETE(m_FocusState.namedControls, kMemInput);
    if (m_FocusState.windows != nullptr)
        DUROZ_DELETE(m_FocusState.windows, kMemInput);
    // Behaviour nodes are only borrowed: they stay with their behaviours.
}

void GUIManager::AddBehaviour(BehaviourListNode& node)
{
    // Inserting before the head of a circular list appends at its end, so behaviours are visited
    // in the order they joined.
    node.InsertBefore(MonoBehaviour::GetGUIBehaviours());
}

const GUIDispatchCalls& GUIManager::GetBehaviourCalls()
{
    return kBehaviourCalls;
}

void GUIManager::ProcessInputEvents()
{
    GUIEventQueue& queue = GetGUIEventQueue();
    // The newest event, even a mouse move, becomes the one Repaint copies. With an empty queue the
    // earlier one stays.
    if (queue.Count() > 0)
        m_LastEvent = queue.At(queue.Count() - 1);
    // Behaviour code may pop events meanwhile: the count is read again each time.
    for (int i = 0; i < queue.Count(); i++)
    {
        // A copy, because a callback that pops or pushes events could invalidate a reference into
        // the queue.
        const InputEvent event = queue.At(i);
        // Mouse moves are not dispatched; they matter here only through m_LastEvent.
        if (event.type == kEventMouseMove)
            continue;
        NoteInputTime(event);
        DispatchEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    // Switched off before drawing, so that it is on afterwards only if something run by the
    // repaint turns it on.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // The repaint keeps the mouse position and modifiers of the last event and changes only the
    // type.
    InputEvent repaint(m_LastEvent);
    repaint.type = kEventRepaint;
    DispatchEvent(repaint, false);
}

void GUIManager::NoteInputTime(const InputEvent& event)
{
    // Only mouse presses, mouse releases and key presses count as input; other types leave the
    // time as it was.
    if (event.type != kEventMouseDown && event.type != kEventMouseUp && event.type != kEventKeyDown)
        return;
    if (TimeManager* time = GetTimeManagerPtr())
        m_LastInputTime = (float)time->GetRealtimeSinceStartup();
}

// Must be paired with StoreFocusState: in between, callbacks work on the state's copies and the
// manager's own values are out of date.
void GUIManager::LoadFocusState(GUIState& state)
{
    state.m_KeyboardControl = m_FocusState.keyboardControl;
    state.m_ShowKeyboardFocus = m_FocusState.showKeyboardFocus;
    state.m_Windows = m_FocusState.windows;
    state.m_NamedControls = m_FocusState.namedControls;
    state.m_FocusStateLent = true;
}

void GUIManager::StoreFocusState(GUIState& state)
{
    m_FocusState.keyboardControl = state.m_KeyboardControl;
    m_FocusState.showKeyboardFocus = state.m_ShowKeyboardFocus;
    // Takes whatever pointers the state holds now, so a list created or replaced during the event
    // is kept. The state's pointers are then nulled to leave one owner.
    m_FocusState.windows = state.m_Windows;
    m_FocusState.namedControls = state.m_NamedControls;
    state.m_Windows = nullptr;
    state.m_NamedControls = nullptr;
    state.m_FocusStateLent = false;
}

void GUIManager::ClearDispatchList()
{
    while (!m_Dispatch.IsEmptyHead())
    {
        DispatchEntry* entry = m_Dispatch.next;
        // Unlinked before its block is freed, since the links are stored inside the block.
        entry->RemoveFromList();
        m_Pool->Deallocate(entry);
    }
}

void GUIManager::AddDispatchEntry(int depth, int behaviour)
{
    void* block = m_Pool->Allocate(sizeof(DispatchEntry));
    // Without a block the behaviour has had its layout run but does not receive the event itself.
    if (block == nullptr)
        return;
    DispatchEntry* entry = new (block) DispatchEntry();
    entry->depth = depth;
    entry->behaviour = behaviour;
    entry->run = m_Calls.run;
    entry->controlIDList = m_Calls.controlIDList;
    // Searches from the back for the last entry that is not deeper. With depths 0, 1, 1, 5 a new 1
    // goes after the second 1 and before the 5. In an empty list the search ends at the head at
    // once.
    DispatchEntry* after = m_Dispatch.previous;
    while (after != &m_Dispatch && after->depth > depth)
        after = after->previous;
    entry->InsertBefore(*after->next);
}

bool GUIManager::GatherBehaviours(int dialog)
{
    m_RunList.clear();
    // While a dialog is pending, the behaviour list is not visited at all, so behaviours without
    // layout do not run either.
    if (dialog != 0)
    {
        m_RunList.push_back(dialog);
        return false;
    }
    // Each node goes back into the list as it is visited: one removed by a callback before its
    // turn is not visited, one added is not visited before the next event.
    BehaviourListNode& behaviours = MonoBehaviour::GetGUIBehaviours();
    BehaviourListNode pending;
    pending.MakeEmptyHead();
    // InsertBefore takes a node out of the list it is in, so this moves the nodes over in order
    // until the behaviour list is empty.
    while (!behaviours.IsEmptyHead())
        behaviours.next->InsertBefore(pending);
    bool used = false;
    while (!pending.IsEmptyHead())
    {
        BehaviourListNode& node = *pending.next;
        node.InsertBefore(behaviours);
        const int behaviour = m_Calls.behaviourOf(node);
        // Layout behaviours are gathered even after the event was used, while the remaining ones
        // without layout are then skipped.
        if (m_Calls.usesLayout(behaviour))
            m_RunList.push_back(behaviour);
        else if (!used)
            used = m_Calls.run(behaviour, 0, 0);
    }
    pending.previous = pending.next = nullptr;
    return used;
}

void GUIManager::LayoutPass(GUIState& state, InputEvent& event, bool modal)
{
    const int savedType = event.type;
    // Behaviours see a layout event for the length of this pass; the real type is put back at the
    // end.
    event.type = kEventLayout;
    state.BeginWindows(true, !modal);
    for (int32_t behaviour : m_RunList)
    {
        m_Calls.run(behaviour, 1, 0);
        // The depth is read straight after the run, so the entry is sorted by the value this
        // behaviour's OnGUI left in the state.
        AddDispatchEntry(state.m_Depth, behaviour);
    }
    // The windows are finished outside any behaviour's OnGUI, so they need a clip stack bracket of
    // their own.
    state.m_ClipStack.Begin(event);
    state.EndWindows(!modal);
    state.m_ClipStack.End(event);
    event.type = savedType;
}

bool GUIManager::SendInput(GUIState& state, bool modal)
{
    bool windowsHadEvent = false;
    for (DispatchEntry* entry = m_Dispatch.next; entry != &m_Dispatch; entry = entry->next)
    {
        const bool last = entry->next == &m_Dispatch;
        // The windows get the event once, around the first entry of depth 1 or more, or around the
        // last entry if there is none. With depths -1, 0, 1, 2 they go with the 1; with 0, 0 they
        // go with the second. A modal window moves them to the very first entry.
        const bool windowsNow = !windowsHadEvent && (modal || entry->depth >= 1 || last);
        if (windowsNow)
        {
            state.BeginWindows(true, !modal);
            windowsHadEvent = true;
        }
        const bool used = entry->run(entry->behaviour, 1, 0);
        if (windowsNow)
            state.EndWindows(!modal);
        // Entries further back do not see a used event, and the windows miss it too if their turn
        // had not come.
        if (used)
            return true;
    }
    return false;
}

void GUIManager::SendRepaint(GUIState& state, InputEvent& event, bool modal)
{
    // Each repaint clears the flag in both places, because DispatchEvent copies the state's value
    // back into the manager at the end.
    state.m_MouseUsed = 0;
    m_MouseUsed = false;
    state.BeginWindows(true, !modal);
    bool windowsDrawn = false;
    // Walks from the greatest depth to the smallest, so that lower depths are drawn over higher
    // ones.
    for (DispatchEntry* entry = m_Dispatch.previous; entry != &m_Dispatch; entry = entry->previous)
    {
        entry->run(entry->behaviour, 1, 0);
        // In front of every behaviour of depth 1 or more, behind those below 1.
        const bool first = entry->previous == &m_Dispatch;
        // With depths 0, 1, 2 the order is 2, 1, windows, 0. Testing for the first entry
        // beforehand keeps the list head's depth from being read.
        if (!windowsDrawn && (first || entry->previous->depth < 1))
        {
            state.m_ClipStack.Begin(event);
            state.EndWindows(!modal);
            state.m_ClipStack.End(event);
            windowsDrawn = true;
        }
    }
    // The modal window is drawn after everything else, so it lies on top.
    if (modal)
    {
        state.m_ClipStack.Begin(event);
        state.RepaintModalWindow();
        state.m_ClipStack.End(event);
    }
}

void GUIManager::CycleKeyboardControl(GUIState& state, int direction)
{
    m_CycleLists.clear();
    // A focused window keeps the cycling within its own controls; otherwise the lists of all
    // dispatched behaviours are joined in front-to-back order.
    if (ControlIDList* window = state.GetFocusedWindowControlIDs())
        m_CycleLists.push_back(window);
    else
    {
        for (DispatchEntry* entry = m_Dispatch.next; entry != &m_Dispatch; entry = entry->next)
            m_CycleLists.push_back(entry->controlIDList(entry->behaviour));
    }
    state.m_KeyboardControl = GUIState::NextKeyboardControl(m_CycleLists.data(), (int)m_CycleLists.size(), direction > 0);
}

void GUIManager::DispatchEvent(const InputEvent& source, bool frontToBack)
{
    // An event no behaviour receives changes nothing but the mouse-used flag: it is not even
    // made current, so no managed code runs for it.
    const int dialog = m_Calls.dialogBehaviour != nullptr ? m_Calls.dialogBehaviour() : 0;
    if (dialog == 0 && MonoBehaviour::GetGUIBehaviours().IsEmptyHead())
    {
        m_MouseUsed = false;
        return;
    }
    GUIState& state = GetGUIState();
    state.SetCurrentEvent(source);
    InputEvent& event = *state.m_CurrentEvent;
    // From here on the function must run through to StoreFocusState, so there is no early return
    // below.
    LoadFocusState(state);

    ScreenManager* screen = GetScreenManagerPtr();
    // With the cursor locked, the pointer is placed far off the screen so that controls at
    // ordinary positions are not hit.
    if (screen != nullptr && screen->GetLockCursor())
        event.mousePosition = Vector2f(-10000.0f, -10000.0f);

    const int savedType = event.type;
    int tabDirection = 0;
    // The test accepts character 9, the tab, because 9 | 16 is 25, and also 25 itself. The lowest
    // modifier bit reverses the direction.
    if (savedType == kEventKeyDown && (event.character | 16) == 25)
        tabDirection = (event.modifiers & 1) != 0 ? -1 : 1;

    bool used = GatherBehaviours(dialog);
    // Read after GatherBehaviours, whose callbacks may change the windows, and then used unchanged
    // for the whole event.
    const bool modal = state.HasModalWindow();
    // The entries of the previous event are freed only now, before the layout pass fills the list
    // again.
    ClearDispatchList();
    if (!m_RunList.empty())
        LayoutPass(state, event, modal);
    // A callback may have pointed the state at another record.
    InputEvent& current = *state.m_CurrentEvent;

    if (frontToBack)
    {
        state.m_MouseUsed = m_MouseUsed ? 1 : 0;
        // An event already used by a behaviour without layout is not sent on, although the layout
        // pass has run.
        if (!m_Dispatch.IsEmptyHead() && !used)
            used = SendInput(state, modal);
        // A mouse press that nobody used takes the keyboard focus away from the current control.
        if (savedType == kEventMouseDown && !used)
            state.m_KeyboardControl = 0;
        // Tests the saved type, as the event's own type has changed once it is used. The flag then
        // lasts over later events until a repaint clears it.
        if ((savedType == kEventMouseDown || savedType == kEventMouseUp) && used)
            state.m_MouseUsed = 1;
    }
    else
        SendRepaint(state, current, modal);

    // Non-layout behaviours never take part in cycling.
    if (tabDirection != 0 && !used && !m_Dispatch.IsEmptyHead())
        CycleKeyboardControl(state, tabDirection);

    StoreFocusState(state);
    state.ReleaseWindowReferences();
    m_MouseUsed = state.m_MouseUsed != 0;
}

GUIManager* GetGUIManagerPtr()
{
    // Unlike GetGUIManager, this does not create a manager and may give null.
    return gGUIManager;
}

GUIManager& GetGUIManager()
{
    if (gGUIManager == nullptr)
        gGUIManager = DUROZ_NEW(GUIManager, kMemInput)();
    return *gGUIManager;
}

void CreateGUIManagerAndState()
{
    GetGUIManager();
    GetGUIState();
}

void DestroyGUIManagerAndState()
{
    DestroyGUIState();
    if (gGUIManager != nullptr)
        DUROZ_DELETE(gGUIManager, kMemInput);
    // Once null, IsGUIMouseUsed answers false and the next GetGUIManager call makes a new manager.
    gGUIManager = nullptr;
}
