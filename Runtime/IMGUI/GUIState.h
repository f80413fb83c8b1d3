// The immediate-mode GUI's process-wide state that GUI code reads and changes while an OnGUI
// callback runs: the current event, keyboard control, colours, the enabled and changed flags,
// depth, the current control-ID list, the clip stack and the mouse-used flag; and the state that
// lives for the process (the control-ID counter and the hot control). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Player/InputEvent.h"

class ControlIDList;
class GUIWindowList;
struct GUIWindow;
class UTF16String;
struct GUIContent;
struct GUIStyle;

enum GUIEventType
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventIgnore = 11,
    kEventUsed = 12
};

// How a control takes part in keyboard focus.
enum GUIFocusType
{
    kFocusPassive = 0,
    kFocusKeyboard = 1,
    kFocusNative = 2 // never focused, never named
};

// Lives until the process ends.
struct GUIPersistentState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    bool allowHover = true;
};
GUIPersistentState& GetGUIPersistentState();

struct NamedControl
{
    int32_t controlID = 0;
    int32_t windowID = -1;
};
using NamedControlMap = std::map<core::string, NamedControl>;

class GUIState
{
public:
    GUIState();
    ~GUIState();

    int32_t m_KeyboardControl;
    // Lent by the GUI manager's focus state during an event.
    NamedControlMap* m_NamedControls;
    GUIWindowList* m_Windows;
    bool m_FocusStateLent;
    ColorRGBAf m_Color;
    ColorRGBAf m_BackgroundColor;
    ColorRGBAf m_ContentColor;
    int32_t m_Enabled;
    int32_t m_Changed;
    int32_t m_Depth;
    int32_t m_ShowKeyboardFocus;
    // Given by SetNextControlName, taken by the next named control.
    core::string* m_PendingControlName;
    UTF16String* m_MouseTooltip;
    UTF16String* m_KeyboardTooltip;
    ControlIDList* m_CurrentControlList;
    GUIClipStack m_ClipStack;
    int32_t m_MouseUsed;
    GUIPersistentState* m_PersistentState;
    // The state's own record until a managed event's record is made current.
    InputEvent* m_CurrentEvent;
    // OnGUI passes in progress.
    int32_t m_Nesting;

    // The managed master event becomes current, then the event is copied into the current record.
    void SetCurrentEvent(const InputEvent& event);
    // Null goes back to the state's own record.
    void SetCurrentEventPointer(InputEvent* event) { m_CurrentEvent = event != nullptr ? event : m_OwnEvent; }
    InputEvent* GetOwnEvent() const { return m_OwnEvent; }

    // Brackets every OnGUI call; answers the new nesting.
    int BeginGUIPass(ControlIDList* list);
    void EndGUIPass();

    // Control IDs: from the current list inside a pass, else a fresh one each call.
    int GetControlID(int hint, int focusType);
    int GetControlID(int hint, int focusType, const Rectf& rect);
    int GetPermanentControlID();
    void SetNextControlName(const core::string& name);
    void FocusControl(const core::string& name);
    core::string GetNameOfFocusedControl() const;
    // The keyboard control Tab moves to over the candidate lists; 0 when there is none.
    static int NextKeyboardControl(ControlIDList* const* lists, int count, bool forward);

    // The type the managed event reports: a disabled GUI sees only repaint, layout and used;
    // outside the clip mouse-down, mouse-up and types 9 and 10 are ignored.
    int FilterEventType(const InputEvent& event) const;
    // As a control sees it: while a control is hot, mouse events outside the clip reach only it,
    // key and wheel events it and the keyboard control.
    int GetTypeForControl(const InputEvent& event, int controlID) const;

    // GUI windows (GUIWindows.cpp). A declaration records or updates the window and answers
    // its rect.
    Rectf DoWindow(int id, const Rectf& rect, MonoObject* function, const GUIContent& title, MonoObject* style, MonoObject* skin, bool forceRect,
                   bool modal);
    // Inside a window function: the rect, in the window's coordinates, drags the window.
    void DragWindow(const Rectf& rect);
    void BringWindowToFront(int id);
    void BringWindowToBack(int id);
    void FocusWindow(int id);
    void UnfocusWindow() { FocusWindow(-1); }
    void MoveWindow(int id, const Rectf& rect);
    Rectf GetWindowRect(int id) const;
    Rectf GetWindowsBounds() const;
    // The windows' share of the current event, before and after the behaviours that get it.
    void BeginWindows(bool setupClip, bool ignoreModalWindow);
    void EndWindows(bool ignoreModalWindow);
    void RepaintModalWindow();
    // Drops every window's references to its function, skin and style.
    void ReleaseWindowReferences();
    GUIWindow* FocusedWindow() const;
    int GetFocusedWindowID() const;
    // The focused window's control IDs, null when no window has window focus.
    ControlIDList* GetFocusedWindowControlIDs() const;
    bool HasModalWindow() const;
    // During an event the list lent by the GUI manager, outside one the manager's own.
    GUIWindowList* GetWindowList();
    const GUIWindowList* GetWindowList() const;
    // -1 outside every window function.
    int GetCurrentWindowID() const;

    // Copies of the text; both are cleared at the end of every pass.
    void SetMouseTooltip(const UTF16String& tooltip);
    void SetKeyboardTooltip(const UTF16String& tooltip);

    // The native controls: a label takes no control ID and never uses an event; a button and a
    // toggle react to the mouse through the hot control and to space when they have keyboard
    // control, and draw on repaint.
    void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
    bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
    bool DoToggle(const Rectf& rect, int id, bool value, const GUIContent& content, const GUIStyle& style);

    static int GetHotControl() { return GetGUIPersistentState().hotControl; }
    static void SetHotControl(int control) { GetGUIPersistentState().hotControl = control; }

private:
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    int TakeControlID(int hint, int focusType, const Rectf* rect);
    // A button's reaction to the event: true for a click (press and release inside, or space
    // with keyboard control); draws with on at repaint.
    bool DoClickable(const Rectf& rect, int id, bool on, const GUIContent& content, const GUIStyle& style);
    GUIWindowList*& WindowListSlot();

    InputEvent* m_OwnEvent;
};

// Made by the engine initialisation (or on first use); null before.
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();
// The engine clean-up's: the state goes with its strings and its own event.
void DestroyGUIState();
