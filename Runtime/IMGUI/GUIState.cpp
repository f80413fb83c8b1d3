/*
 * Keeps the single GUI state and decides what a control sees of the current event. An event is
 * copied into the current record, BeginGUIPass attaches a control-ID list and resets colours and
 * flags, controls then take IDs and react, and EndGUIPass drops the list and the pass's strings. A
 * control that reacts rewrites the record's type to used, which is how later controls learn of it.
 * The ID counter and the hot control sit in a separate persistent state that outlasts the GUI
 * state.
 */
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"

namespace
{
    // Null until GetGUIState is first called, and again after DestroyGUIState.
    GUIState* gGUIState = nullptr;

    // Takes the pointer by reference and leaves it null, so a second call does nothing and the
    // slot can be filled again.
    template<class T>
    void DeleteAndClear(T*& pointer, MemoryLabel label)
    {
        if (pointer != nullptr)
            DUROZ_DELETE(pointer, label);
        pointer = nullptr;
    }

    // Drags, keys and the wheel are not listed, so FilterEventType lets them through even with the
    // mouse outside the clip.
    bool IsMouseEventOutsideClip(int type)
    {
        return type == kEventMouseDown || type == kEventMouseUp || type == 9 || type == 10;
    }

    // Reuses the string already in the slot; when several controls set a tooltip in one pass, the
    // last one stays.
    void SetTooltip(UTF16String*& slot, const UTF16String& tooltip)
    {
        if (slot == nullptr)
            slot = DUROZ_NEW(UTF16String, kMemUTF16String)(tooltip);
        else
            *slot = tooltip;
    }

    // Left and top edges belong to the rect, right and bottom do not: x 10 with width 20 holds 10
    // but not 30. Of two adjoining rects one gets a point on the shared edge, and an empty rect
    // holds none.
    bool IsMouseInRect(const InputEvent& event, const Rectf& rect)
    {
        return rect.x <= event.mousePosition.x && event.mousePosition.x < rect.x + rect.width && rect.y <= event.mousePosition.y &&
               event.mousePosition.y < rect.y + rect.height;
    }

    // DoButton passes this same hint for each button, so the hint alone does not tell two buttons
    // apart.
    const int kButtonHint = 2001146706;
}

GUIPersistentState& GetGUIPersistentState()
{
    static GUIPersistentState state;
    return state;
}

// m_OwnEvent copies m_CurrentEvent, which works because the header declares m_CurrentEvent first
// and members are initialised in declaration order. Moving either declaration could leave
// m_OwnEvent with an indeterminate pointer.
GUIState::GUIState()
    : m_KeyboardControl(0)
    , m_NamedControls(nullptr)
    , m_Windows(nullptr)
    , m_FocusStateLent(false)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_BackgroundColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_ContentColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_Enabled(1)
    , m_Changed(0)
    , m_Depth(0)
    , m_ShowKeyboardFocus(1)
    , m_PendingControlName(nullptr)
    , m_MouseTooltip(nullptr)
    , m_KeyboardTooltip(nullptr)
    , m_CurrentControlList(nullptr)
    , m_MouseUsed(0)
    , m_PersistentState(&GetGUIPersistentState())
    , m_CurrentEvent(DUROZ_NEW(InputEvent, kMemInput)())
    , m_Nesting(0)
    , m_OwnEvent(m_CurrentEvent)
{
}

GUIState::~GUIState()
{
    DeleteAndClear(m_PendingControlName, kMemInput);
    DeleteAndClear(m_MouseTooltip, kMemUTF16String);
    DeleteAndClear(m_KeyboardTooltip, kMemUTF16String);
    // Only the record the state made; a managed event's belongs to its wrapper.
    DeleteAndClear(m_OwnEvent, kMemInput);
    // Windows declared without a GUI manager are the state's own.
    if (!m_FocusStateLent)
        DeleteAndClear(m_Windows, kMemInput);
}

// Controls work on the copy, so marking it used leaves the caller's event unchanged, unless the
// caller passed the current record itself.
void GUIState::SetCurrentEvent(const InputEvent& event)
{
    ScriptingMethod* makeCurrent = MonoManagerExists() ? GetMonoManager()->GetCommonClasses().makeMasterEventCurrent : nullptr;
    if (makeCurrent != nullptr)
    {
        // Invoked before the copy because it may change which record m_CurrentEvent points to;
        // copying first would write into the record that was current before.
        ScriptingInvocation invocation(makeCurrent);
        invocation.Invoke();
    }
    else
        // Without the runtime no managed record can be current.
        SetCurrentEventPointer(nullptr);
    // The event may be the current record itself.
    if (&event != m_CurrentEvent)
        *m_CurrentEvent = event;
}

// Keyboard control is not reset here and so carries over from pass to pass. A null list is
// accepted; control IDs then come from the persistent counter.
int GUIState::BeginGUIPass(ControlIDList* list)
{
    m_CurrentControlList = list;
    m_Color = m_BackgroundColor = m_ContentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Enabled = 1;
    m_Changed = 0;
    m_Depth = 1;
    if (list != nullptr)
        list->BeginPass();
    return ++m_Nesting;
}

void GUIState::EndGUIPass()
{
    // A name no control took is dropped here, so it cannot attach to the first control of the next
    // pass.
    DeleteAndClear(m_PendingControlName, kMemInput);
    DeleteAndClear(m_MouseTooltip, kMemUTF16String);
    DeleteAndClear(m_KeyboardTooltip, kMemUTF16String);
    m_CurrentControlList = nullptr;
    m_Nesting--;
}

int GUIState::TakeControlID(int hint, int focusType, const Rectf* rect)
{
    int id;
    if (m_CurrentControlList == nullptr)
        // Outside every pass: no list keeps it, and no pending name is taken.
        return m_PersistentState->nextControlID++;
    // Leaves kFocusKeyboard as the one declared focus type that Tab can stop at.
    const bool focusable = focusType != kFocusPassive && focusType != kFocusNative;
    const int type = m_CurrentEvent->type;
    if (rect != nullptr)
        id = m_CurrentControlList->NextIDWithRect(hint, focusable, type, m_Enabled != 0, m_KeyboardControl, *rect, *m_PersistentState);
    else
        id = m_CurrentControlList->NextIDForFocus(hint, focusable, type, m_Enabled != 0, m_KeyboardControl, *m_PersistentState);
    // A native control leaves the name pending for the next control, while a passive one takes it
    // although Tab skips it.
    if (focusType != kFocusNative && m_PendingControlName != nullptr)
    {
        if (m_NamedControls == nullptr)
            m_NamedControls = DUROZ_NEW(NamedControlMap, kMemInput)();
        // A name used before gets its entry overwritten, so the latest control with that name is
        // the one FocusControl finds.
        NamedControl& named = (*m_NamedControls)[*m_PendingControlName];
        named.controlID = id;
        // Stored so that FocusControl can focus the window along with the control; -1 when the
        // control is outside every window function.
        named.windowID = GetCurrentWindowID();
        DeleteAndClear(m_PendingControlName, kMemInput);
    }
    return id;
}

int GUIState::GetControlID(int hint, int focusType)
{
    return TakeControlID(hint, focusType, nullptr);
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect)
{
    return TakeControlID(hint, focusType, &rect);
}

// Draws on the same counter as IDs taken outside a pass. Each call gives a new number that no list
// records, so a caller wanting a stable ID has to keep it.
int GUIState::GetPermanentControlID()
{
    return m_PersistentState->nextControlID++;
}

void GUIState::SetNextControlName(const core::string& name)
{
    if (m_PendingControlName == nullptr)
        m_PendingControlName = DUROZ_NEW(core::string, kMemInput)(name);
    else
        *m_PendingControlName = name;
}

// An unknown name clears both keyboard control and window focus. A known one restores the pair
// stored when the control last took its name, so a control outside all windows also unfocuses the
// window.
void GUIState::FocusControl(const core::string& name)
{
    if (m_NamedControls != nullptr)
    {
        NamedControlMap::const_iterator found = m_NamedControls->find(name);
        if (found != m_NamedControls->end())
        {
            m_KeyboardControl = found->second.controlID;
            FocusWindow(found->second.windowID);
            return;
        }
    }
    m_KeyboardControl = 0;
    FocusWindow(-1);
}

core::string GUIState::GetNameOfFocusedControl() const
{
    if (m_NamedControls != nullptr)
    {
        // The map iterates in name order, so if two names share the focused ID the one sorting
        // first is returned.
        for (const NamedControlMap::value_type& named : *m_NamedControls)
        {
            if (named.second.controlID == m_KeyboardControl)
                return named.first;
        }
    }
    return core::string();
}

// Lists marked as holding the keyboard control decide where the search starts, the first such list
// winning. Null lists are skipped, and -1 in a list's focus fields means it has no such control.
int GUIState::NextKeyboardControl(ControlIDList* const* lists, int count, bool forward)
{
    if (count <= 0)
        return 0;
    int holder = -1;
    for (int i = 0; i < count && holder < 0; i++)
    {
        if (lists[i] != nullptr && lists[i]->hasKeyboardControl)
            holder = i;
    }
    if (forward)
    {
        if (holder >= 0 && lists[holder]->nextFocusable != -1)
            return lists[holder]->nextFocusable;
        // From the list after the holder, round to the holder itself last.
        const int start = holder >= 0 ? (holder + 1) % count : 0;
        // With three lists and the holder at 1, start is 2 and the visits go 2, 0, 1. Reaching the
        // holder last lets Tab wrap to its own first control when no other list has one.
        for (int step = 0; step < count; step++)
        {
            ControlIDList* list = lists[(start + step) % count];
            if (list != nullptr && list->firstFocusable != -1)
                return list->firstFocusable;
        }
        return 0;
    }
    if (holder >= 0 && lists[holder]->previousFocusable != -1)
        return lists[holder]->previousFocusable;
    const int start = holder >= 0 ? (holder + count - 1) % count : count - 1;
    for (int step = 0; step < count; step++)
    {
        // Adding count keeps the operand of % from going negative: with three lists and start 0,
        // step 1 gives (0 - 1 + 3) % 3 = 2.
        ControlIDList* list = lists[(start - step + count) % count];
        if (list != nullptr && list->lastFocusable != -1)
            return list->lastFocusable;
    }
    return 0;
}

int GUIState::FilterEventType(const InputEvent& event) const
{
    const int type = event.type;
    // Checked before the clip, so a disabled GUI still repaints and lays out wherever the mouse
    // is.
    if (m_Enabled == 0)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : (int)kEventIgnore;
    if (m_ClipStack.IsMouseInsideClip())
        return type;
    return IsMouseEventOutsideClip(type) ? (int)kEventIgnore : type;
}

int GUIState::GetTypeForControl(const InputEvent& event, int controlID) const
{
    const int hot = m_PersistentState->hotControl;
    if (hot == 0)
        return FilterEventType(event);
    const int type = event.type;
    const bool inClip = m_ClipStack.IsMouseInsideClip();
    if (type == kEventKeyDown || type == kEventKeyUp || type == kEventScrollWheel)
    {
        if (m_Enabled == 0)
            return kEventIgnore;
        // The keyboard control is let through besides the hot one, so typing goes on while the
        // mouse is outside the clip.
        return inClip || controlID == hot || controlID == m_KeyboardControl ? type : (int)kEventIgnore;
    }
    if (type >= kEventMouseDown && type <= kEventMouseDrag)
    {
        if (m_Enabled == 0)
            return kEventIgnore;
        // With control 12 hot and the mouse outside the clip, a mouse-up reaches 12 as type 1 and
        // control 13 as 11. Without this exception the hot control would miss its release and stay
        // hot.
        return inClip || controlID == hot ? type : (int)kEventIgnore;
    }
    // Repaint, layout and the remaining types pass unfiltered while a control is hot, whatever the
    // clip or the enabled flag says.
    return type;
}

GUIState* GetGUIStatePtr()
{
    return gGUIState;
}

GUIState& GetGUIState()
{
    if (gGUIState == nullptr)
        gGUIState = DUROZ_NEW(GUIState, kMemInput)();
    return *gGUIState;
}

// The next GetGUIState builds a fresh state; the ID counter runs on, so numbers given out earlier
// do not restart.
void DestroyGUIState()
{
    DeleteAndClear(gGUIState, kMemInput);
}

void GUIState::SetMouseTooltip(const UTF16String& tooltip)
{
    SetTooltip(m_MouseTooltip, tooltip);
}

void GUIState::SetKeyboardTooltip(const UTF16String& tooltip)
{
    SetTooltip(m_KeyboardTooltip, tooltip);
}

void GUIState::DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = *m_CurrentEvent;
    if (event.type != kEventRepaint)
        return;
    style.Draw(*this, rect, content, false, false, false, false);
    // The second test keeps a label that is scrolled or clipped out of view from showing a tooltip
    // where the mouse cannot see it.
    if (content.tooltip.length != 0 && IsMouseInRect(event, rect) && IsMouseInRect(event, m_ClipStack.GetVisibleRect()))
        SetMouseTooltip(content.tooltip);
}

bool GUIState::DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // The ID is taken whatever the event is, so a button occupies the same place in the control
    // list in the layout pass and in the event that follows.
    return DoClickable(rect, GetControlID(kButtonHint, kFocusPassive, rect), false, content, style);
}

// The toggle stores nothing: a click returns the flipped value, which the caller must pass in next
// time.
bool GUIState::DoToggle(const Rectf& rect, int id, bool value, const GUIContent& content, const GUIStyle& style)
{
    return DoClickable(rect, id, value, content, style) ? !value : value;
}

bool GUIState::DoClickable(const Rectf& rect, int id, bool on, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = *m_CurrentEvent;
    // The switch looks at the type filtered for this control, but the cases write to the shared
    // record, so a used event is used for all controls after it.
    switch (GetTypeForControl(event, id))
    {
        case kEventMouseDown:
            if (IsMouseInRect(event, rect))
            {
                // Becoming hot ties the coming drag and release to this control, even if the mouse
                // leaves it meanwhile.
                SetHotControl(id);
                event.type = kEventUsed;
            }
            return false;
        case kEventMouseUp:
            if (GetHotControl() != id)
                return false;
            // Cleared before the position is tested, so releasing outside the rect cancels the
            // click and still frees the mouse for other controls.
            SetHotControl(0);
            event.type = kEventUsed;
            if (!IsMouseInRect(event, rect))
                return false;
            m_Changed = 1;
            return true;
        case kEventMouseDrag:
            // Swallows drags that began on this control, so that controls after it do not react to
            // them.
            if (GetHotControl() == id)
                event.type = kEventUsed;
            return false;
        case kEventKeyDown:
            // 32 is the space character; it clicks at once on key-down, without going through the
            // hot control.
            if (event.character != 32 || m_KeyboardControl != id)
                return false;
            event.type = kEventUsed;
            m_Changed = 1;
            return true;
        case kEventRepaint:
            style.Draw(*this, rect, content, id, on);
            return false;
        default:
            return false;
    }
}
