/*
 * Keeps the windows that scripts declare and runs their functions at set points of a GUI event.
 * DoWindow only records a window; BeginWindows later hands an input event to one window, while
 * EndWindows runs the windows for layout and repaint, and RepaintModalWindow draws the modal one
 * last. On layout, BeginWindows clears the used marks, DoWindow sets them and EndWindows destroys
 * what stayed unmarked, so declarations belong between the two. A window function can change or
 * drop the list, so the loops that run several windows fetch it again after each one. Lower depth
 * means nearer the front, and sorting puts the front window first.
 */
#include "Runtime/IMGUI/GUIWindows.h"
#include <algorithm>
#include <cfloat>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    const char* const kWindowsSourceUnit = "Runtime/IMGUI/GUIWindows";

    // Only one window is dragged at a time.
    Vector2f gDragOffset(0.0f, 0.0f);
    // Taken at mouse down together with the offset, so that the window keeps its size during the
    // whole drag.
    Vector2f gDragSize(0.0f, 0.0f);

    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on a shared edge lies in only one of two neighbours. A rectangle without width or height
    // holds nothing.
    bool RectHolds(const Rectf& rect, const Vector2f& point)
    {
        return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
    }

    // These types go to the modal window or the window under the mouse, and not to the focused
    // window as the remaining types do.
    bool IsRoutedLikeScrollWheel(int type)
    {
        return type == kEventScrollWheel || type == 9 || type == 10 || type == 15;
    }

    void ReplaceHandle(uint32_t& handle, MonoObject* object)
    {
        // The old handle is freed before it is overwritten, since nothing else remembers it. A
        // null object leaves 0, which RunWindow reads as having no function.
        FreeScriptingGCHandle(handle);
        handle = object != nullptr ? CreateScriptingGCHandle(object) : 0;
    }

    void DestroyWindow(GUIWindow* window)
    {
        DUROZ_DELETE(window, kMemInput);
    }

    // What the window calls change of the GUI state around the windows they run.
    struct SavedWindowState
    {
        explicit SavedWindowState(GUIState& state)
            : color(state.m_Color)
            , backgroundColor(state.m_BackgroundColor)
            , contentColor(state.m_ContentColor)
            , enabled(state.m_Enabled)
            , matrix(state.m_ClipStack.GetMatrix())
        {
        }
        void Restore(GUIState& state) const
        {
            state.m_Color = color;
            state.m_BackgroundColor = backgroundColor;
            state.m_ContentColor = contentColor;
            state.m_Enabled = enabled;
            // The matrix goes back through the clip stack together with the event, as it was set,
            // because the event's mouse position depends on it.
            state.m_ClipStack.SetMatrix(*state.m_CurrentEvent, matrix);
        }

        ColorRGBAf color;
        ColorRGBAf backgroundColor;
        ColorRGBAf contentColor;
        int32_t enabled;
        Matrix4x4f matrix;
    };

    // Callers may pass null for no target. A window whose handles were released is passed over
    // until DoWindow stores a function again.
    void RunWindow(GUIState& state, GUIWindow* window)
    {
        if (window != nullptr && window->functionHandle != 0)
            window->OnGUI(state);
    }
}

GUIWindow::GUIWindow()
    : matrix(Matrix4x4f::kIdentity)
{
}

GUIWindow::~GUIWindow()
{
    ReleaseHandles();
}

// The window stays in its list with its rectangle, depth and ID; only the script objects are let
// go. Calling it twice does no harm, as the handles are 0 after the first time.
void GUIWindow::ReleaseHandles()
{
    ReplaceHandle(functionHandle, nullptr);
    ReplaceHandle(skinHandle, nullptr);
    ReplaceHandle(styleHandle, nullptr);
}

// Replays the colours, enabled flag and matrix that DoWindow captured, draws the style, then calls
// the script function inside the window's own clip and control list. Those replayed values are not
// put back here; the callers do that with SavedWindowState.
void GUIWindow::OnGUI(GUIState& state)
{
    GUIWindowList* list = state.GetWindowList();
    if (list == nullptr)
        return;
    state.m_Color = color;
    state.m_BackgroundColor = backgroundColor;
    state.m_ContentColor = contentColor;
    state.m_Enabled = enabled;
    state.m_ClipStack.SetMatrix(*state.m_CurrentEvent, matrix);
    // DragWindow and GetCurrentWindowID depend on this, so it is set just for the time the
    // function runs.
    list->currentWindow = this;

    const InputEvent& event = *state.m_CurrentEvent;
    const bool repaint = event.type == kEventRepaint;
    const bool mouseInRect = RectHolds(rect, event.mousePosition);
    if (repaint && mouseInRect)
        state.m_MouseUsed = 1;
    // The style is drawn as focused for the keyboard only if focus was being shown already and
    // this window has it. Inside the function the window's focus alone decides. The old value
    // returns at the end.
    const int32_t savedShowFocus = state.m_ShowKeyboardFocus;
    const bool focused = list->focusedWindowID == id;
    state.m_ShowKeyboardFocus = focused && savedShowFocus != 0 ? 1 : 0;

    MonoObject* style = GetScriptingGCHandleTarget(styleHandle);
    if (repaint && style != nullptr)
    {
        if (const GUIStyle* record = static_cast<const GUIStyle*>(GetScriptingPtrField(style)))
            record->Draw(state, rect, title, mouseInRect, false, focused, false);
    }
    // Pushed after the style is drawn, because the style uses rect in the coordinates outside the
    // window. The Pop below must match it.
    state.m_ClipStack.Push(*state.m_CurrentEvent, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);

    // The window's controls take their IDs from its own list, so they do not disturb the numbering
    // of the GUI around it. The outer list is put back after the pass ends.
    ControlIDList* savedList = state.m_CurrentControlList;
    state.BeginGUIPass(&controlList);
    state.m_ShowKeyboardFocus = focused ? 1 : 0;
    ScriptingMethod* call = MonoManagerExists() ? GetMonoManager()->GetCommonClasses().callWindowDelegate : nullptr;
    if (call != nullptr)
    {
        ScriptingInvocation invocation(call);
        // Logging is left to the code below, because an exception that EndGUIFromException accepts
        // as a way to end the GUI must not be reported as an error.
        invocation.logException = false;
        invocation.arguments.AddObject(GetScriptingGCHandleTarget(functionHandle));
        invocation.arguments.AddInt(id);
        invocation.arguments.AddObject(GetScriptingGCHandleTarget(skinHandle));
        invocation.arguments.AddInt(forceRect ? 1 : 0);
        invocation.arguments.AddFloat(rect.width);
        invocation.arguments.AddFloat(rect.height);
        invocation.arguments.AddObject(style);
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        // Control goes on after an exception, so the pass, the clip and the current window are
        // unwound in that case too.
        if (exception != nullptr && !EndGUIFromException(exception, 0))
            LogManagedException((MonoObject*)exception, 0, "");
    }
    state.EndGUIPass();
    state.m_CurrentControlList = savedList;
    state.m_ClipStack.Pop(*state.m_CurrentEvent);
    // The function may have left the list (a layout pass it ran forgot windows).
    if (GUIWindowList* after = state.GetWindowList())
        after->currentWindow = nullptr;
    state.m_ShowKeyboardFocus = savedShowFocus;
}

// The list owns its windows. The modal window is held outside the vector, so it is destroyed
// separately and not twice.
GUIWindowList::~GUIWindowList()
{
    for (GUIWindow* window : windows)
        DestroyWindow(window);
    if (modalWindow != nullptr)
        DestroyWindow(modalWindow);
}

// DoWindow looks here before it makes a window, which keeps an ID from being used twice in one
// list. The modal window is found as well, so callers that handle ordinary windows must compare
// the result with modalWindow.
GUIWindow* GUIWindowList::Find(int id) const
{
    for (GUIWindow* window : windows)
    {
        if (window->id == id)
            return window;
    }
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

// Depths are renumbered from 0 after sorting, so -1 is always free to mean in front of all others.
// Depths 0, 1 and -1 put the third window first and become 1, 2 and 0. Windows of equal depth end
// up in no particular order.
void GUIWindowList::Sort()
{
    std::sort(windows.begin(), windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); i++)
        windows[i]->depth = (int32_t)i;
    needsSort = false;
}

// The first hit is the frontmost window, which holds only while the vector is sorted.
GUIWindow* GUIWindowList::WindowAtMouse(GUIState& state)
{
    InputEvent& event = *state.m_CurrentEvent;
    if (modalWindow != nullptr && RectHolds(modalWindow->rect, event.mousePosition))
        return modalWindow;
    for (GUIWindow* window : windows)
    {
        // A window's rectangle is in the coordinates of its own matrix, so the matrix is set
        // before the mouse position is compared. The clip stack is left with the matrix of the
        // last window tried.
        state.m_ClipStack.SetMatrix(event, window->matrix);
        if (RectHolds(window->rect, event.mousePosition))
            return window;
    }
    return nullptr;
}

void GUIWindowList::ReleaseHandles()
{
    for (GUIWindow* window : windows)
        window->ReleaseHandles();
    if (modalWindow != nullptr)
        modalWindow->ReleaseHandles();
}

// Returns the slot itself and not just the list, so DoWindow can create a list in place.
GUIWindowList*& GUIState::WindowListSlot()
{
    // Outside an event the list stays with the GUI manager's focus state.
    GUIManager* manager = m_FocusStateLent ? nullptr : GetGUIManagerPtr();
    return manager != nullptr ? manager->GetFocusState().windows : m_Windows;
}

GUIWindowList* GUIState::GetWindowList()
{
    return WindowListSlot();
}

const GUIWindowList* GUIState::GetWindowList() const
{
    return const_cast<GUIState*>(this)->WindowListSlot();
}

// An ID of -1 stands for no focused window and is not looked up.
GUIWindow* GUIState::FocusedWindow() const
{
    const GUIWindowList* list = GetWindowList();
    return list != nullptr && list->focusedWindowID != -1 ? list->Find(list->focusedWindowID) : nullptr;
}

int GUIState::GetFocusedWindowID() const
{
    const GUIWindowList* list = GetWindowList();
    return list != nullptr ? list->focusedWindowID : -1;
}

// Points into the window itself, so it is valid only as long as that window lives.
ControlIDList* GUIState::GetFocusedWindowControlIDs() const
{
    GUIWindow* window = FocusedWindow();
    return window != nullptr ? &window->controlList : nullptr;
}

// Gives -1 outside a window function.
int GUIState::GetCurrentWindowID() const
{
    const GUIWindowList* list = GetWindowList();
    return list != nullptr && list->currentWindow != nullptr ? list->currentWindow->id : -1;
}

bool GUIState::HasModalWindow() const
{
    const GUIWindowList* list = GetWindowList();
    return list != nullptr && list->modalWindow != nullptr;
}

// Creates or updates the window but does not run its function. The result is the rectangle the
// window really has, which can differ from the one passed in after a drag or a MoveWindow.
Rectf GUIState::DoWindow(int id, const Rectf& rect, MonoObject* function, const GUIContent& title, MonoObject* style, MonoObject* skin, bool forceRect,
                         bool modal)
{
    GUIWindowList*& slot = WindowListSlot();
    if (slot == nullptr)
        slot = DUROZ_NEW(GUIWindowList, kMemInput)();
    GUIWindowList& list = *slot;
    GUIWindow* window = list.Find(id);
    if (window == nullptr)
    {
        // A second new modal window is refused: nothing is stored and the caller gets its own
        // rectangle back.
        if (modal && list.modalWindow != nullptr)
        {
            LogMessage("You cannot show two modal windows at once", 0, kWindowsSourceUnit, 145, kLogModeError, 0, 0);
            return rect;
        }
        window = DUROZ_NEW(GUIWindow, kMemInput)();
        window->id = id;
        if (modal)
            list.modalWindow = window;
        else
        {
            list.windows.push_back(window);
            list.needsSort = true;
        }
    }
    else if (modal && list.modalWindow == nullptr)
    {
        // An ordinary window turns modal and must leave the vector, or it would be owned and run
        // twice. The search is sure to succeed, since without a modal window Find can only have
        // returned an element of the vector.
        list.windows.erase(std::find(list.windows.begin(), list.windows.end(), window));
        list.modalWindow = window;
        list.needsSort = true;
    }
    else if (modal && list.modalWindow != window)
        LogMessage("Attempting to show modal windows at once; the newer windows will not be modal", 0, kWindowsSourceUnit, 183, kLogModeError, 0, 0);

    // A moved window ignores the passed rectangle once. If a drag took x from 10 to 30 while the
    // caller still passes 10, it gets 30 back and can pass that next time; from then on its
    // argument counts again.
    if (window->moved)
        window->moved = false;
    else
        window->rect = rect;
    window->title.text = title.text;
    window->title.tooltip = title.tooltip;
    window->title.image = title.image;
    // The function runs after this call has returned, so handles keep the three objects alive
    // until then.
    ReplaceHandle(window->functionHandle, function);
    ReplaceHandle(window->skinHandle, skin);
    ReplaceHandle(window->styleHandle, style);
    window->used = true;
    // For the same reason the current colours, enabled flag and matrix are copied, and OnGUI sets
    // them again before the call.
    window->enabled = m_Enabled;
    window->color = m_Color;
    window->backgroundColor = m_BackgroundColor;
    window->contentColor = m_ContentColor;
    window->matrix = m_ClipStack.GetMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

void GUIState::DragWindow(const Rectf& rect)
{
    GUIWindowList* list = GetWindowList();
    GUIWindow* window = list != nullptr ? list->currentWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    // The ID is taken for every event, before the switch, so the controls after this one get the
    // same IDs whatever the event is.
    const int id = GetControlID(0, kFocusNative);
    InputEvent& event = *m_CurrentEvent;
    const Matrix4x4f& m = window->matrix;
    const Vector2f absolute = m_ClipStack.GetAbsoluteMousePosition();
    switch (GetTypeForControl(event, id))
    {
        case kEventMouseDown:
            if (RectHolds(rect, event.mousePosition))
            {
                SetHotControl(id);
                event.type = kEventUsed;
                const float rx = window->rect.x, ry = window->rect.y;
                // The offset is the absolute mouse position minus the window's corner put through
                // its matrix. With an identity matrix, a corner at (100, 50) and the mouse at
                // (130, 60) give (30, 10).
                gDragOffset = Vector2f(absolute.x - (m.Get(0, 0) * rx + m.Get(0, 1) * ry + m.Get(0, 3)),
                                       absolute.y - (m.Get(1, 0) * rx + m.Get(1, 1) * ry + m.Get(1, 3)));
                gDragSize = Vector2f(window->rect.width, window->rect.height);
            }
            break;
        case kEventMouseDrag:
            if (GetHotControl() == id)
            {
                Matrix4x4f inverse;
                // A matrix that cannot be inverted falls back to identity, so the corner is then
                // taken as an absolute position.
                if (!InvertMatrix4x4General3D(m.m_Data, inverse.m_Data))
                    inverse = Matrix4x4f(Matrix4x4f::kIdentity);
                // The reverse of mouse down: with the offset (30, 10) and the mouse at (150, 80)
                // the corner becomes (120, 70), then goes through the inverse matrix back to
                // window coordinates.
                const Vector3f origin = inverse.MultiplyPoint3(Vector3f(absolute.x - gDragOffset.x, absolute.y - gDragOffset.y, 0.0f));
                window->rect = Rectf(origin.x, origin.y, gDragSize.x, gDragSize.y);
                // Without this mark the next DoWindow would overwrite the dragged rectangle with
                // its argument.
                window->moved = true;
                event.type = kEventUsed;
            }
            break;
        case kEventMouseUp:
            if (GetHotControl() == id)
            {
                SetHotControl(0);
                event.type = kEventUsed;
            }
            break;
        default:
            break;
    }
}

// Changes only the depth; the order follows at the next Sort. The modal window is not in the
// sorted vector and is left alone.
void GUIState::BringWindowToFront(int id)
{
    GUIWindowList* list = GetWindowList();
    GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    if (window == nullptr || window == list->modalWindow)
        return;
    int front = 0;
    for (const GUIWindow* other : list->windows)
        front = std::min(front, (int)other->depth);
    // Two calls before a sort give -1 and then -2, so the later call ends up in front.
    window->depth = front - 1;
    list->needsSort = true;
}

void GUIState::BringWindowToBack(int id)
{
    GUIWindowList* list = GetWindowList();
    GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    if (window == nullptr || window == list->modalWindow)
        return;
    int back = 0;
    for (const GUIWindow* other : list->windows)
        back = std::max(back, (int)other->depth);
    // With depths 0, 1 and 2 the window gets 3, and the next Sort makes it 2 as the last one.
    window->depth = back + 1;
    list->needsSort = true;
}

void GUIState::FocusWindow(int id)
{
    GUIWindowList* list = GetWindowList();
    if (list == nullptr)
        return;
    // Focus cannot leave a modal window.
    if (list->modalWindow != nullptr && list->modalWindow->id != id)
        return;
    // The ID is not checked against the list. If no such window is there at the end of the next
    // layout, EndWindows sets the focus back to -1.
    list->focusedWindowID = id;
}

void GUIState::MoveWindow(int id, const Rectf& rect)
{
    GUIWindowList* list = GetWindowList();
    GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    if (window == nullptr)
        return;
    const Rectf& old = window->rect;
    // An unchanged rectangle does not set the moved mark, so the argument of the next DoWindow
    // still counts.
    if (old.x != rect.x || old.y != rect.y || old.width != rect.width || old.height != rect.height)
    {
        window->rect = rect;
        window->moved = true;
    }
}

// An unknown ID gives an empty rectangle at the origin.
Rectf GUIState::GetWindowRect(int id) const
{
    const GUIWindowList* list = GetWindowList();
    const GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

Rectf GUIState::GetWindowsBounds() const
{
    const GUIWindowList* list = GetWindowList();
    if (list == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    float xMin = FLT_MAX, yMin = FLT_MAX, xMax = 0.0f, yMax = 0.0f;
    // Rectangles are joined as stored, without applying the windows' matrices.
    auto add = [&](const GUIWindow* window) {
        const Rectf& r = window->rect;
        xMin = std::min(xMin, r.x);
        yMin = std::min(yMin, r.y);
        xMax = std::max(xMax, r.x + r.width);
        yMax = std::max(yMax, r.y + r.height);
    };
    for (const GUIWindow* window : list->windows)
        add(window);
    if (list->modalWindow != nullptr)
        add(list->modalWindow);
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

// Gives input to one window before the rest of the GUI handles the event. A modal window, unless
// ignored, takes the place of whatever window would have been chosen.
void GUIState::BeginWindows(bool setupClip, bool ignoreModalWindow)
{
    GUIWindowList* list = GetWindowList();
    if (list == nullptr)
        return;
    const SavedWindowState saved(*this);
    if (setupClip)
        m_ClipStack.Begin(*m_CurrentEvent);
    // Must come before any search at the mouse, which relies on the front window being first.
    if (list->needsSort)
        list->Sort();
    GUIWindow* modal = !ignoreModalWindow ? list->modalWindow : nullptr;
    const int type = m_CurrentEvent->type;
    GUIWindow* target = nullptr;
    if (type == kEventMouseDown)
    {
        // A press outside all windows therefore clears the focus.
        list->focusedWindowID = -1;
        target = modal != nullptr ? modal : list->WindowAtMouse(*this);
        if (target != nullptr)
        {
            // Sorted depths start at 0, so -1 brings the pressed window to the front before its
            // function runs.
            target->depth = -1;
            list->focusedWindowID = target->id;
            list->Sort();
        }
    }
    else if (type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag)
    {
        if (modal != nullptr)
            target = modal;
        else
            target = GetHotControl() == 0 ? list->WindowAtMouse(*this) : FocusedWindow();
    }
    else if (IsRoutedLikeScrollWheel(type))
        target = modal != nullptr ? modal : list->WindowAtMouse(*this);
    else if (type == kEventRepaint)
    {
        // Only who may show hover is decided here; nothing is restored.
        m_PersistentState->allowHover = list->WindowAtMouse(*this) == nullptr && modal == nullptr;
        return;
    }
    else if (type == kEventLayout)
    {
        // DoWindow marks the windows that are declared again; EndWindows destroys the rest.
        for (GUIWindow* window : list->windows)
            window->used = false;
        if (modal != nullptr)
            modal->used = false;
    }
    else
        target = modal != nullptr ? modal : FocusedWindow();

    // On layout the target is still null and nothing runs here; EndWindows runs the functions for
    // that event.
    RunWindow(*this, target);
    if (modal != nullptr)
    {
        // The rest of the GUI does not see the mouse behind a modal window.
        InputEvent& event = *m_CurrentEvent;
        const bool mouseMoving = event.type == kEventMouseUp || event.type == kEventMouseMove || event.type == kEventMouseDrag;
        // The type is read again after the window ran, so an event it has used stays used. Moves,
        // drags and releases still pass while a control is hot, so that this control can finish
        // its drag.
        if ((mouseMoving && GetHotControl() == 0) || event.type == kEventMouseDown || event.type == kEventScrollWheel)
            event.type = kEventIgnore;
    }
    saved.Restore(*this);
    if (setupClip)
        m_ClipStack.End(*m_CurrentEvent);
}

void GUIState::EndWindows(bool ignoreModalWindow)
{
    GUIWindowList* list = GetWindowList();
    if (list == nullptr)
        return;
    const SavedWindowState saved(*this);
    const bool modalShown = !ignoreModalWindow && list->modalWindow != nullptr;
    const int type = m_CurrentEvent->type;
    if (type == kEventRepaint)
    {
        // Found before the loop, since running the windows changes the matrix and the event's
        // mouse position.
        GUIWindow* hovered = list->modalWindow != nullptr ? list->modalWindow : list->WindowAtMouse(*this);
        // From the back; the modal window is drawn by the modal repaint.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindow* window = list->windows[i];
            // At most one window shows hover, and none of these does while a modal window exists.
            m_PersistentState->allowHover = window == hovered && list->modalWindow == nullptr;
            RunWindow(*this, window);
            list = GetWindowList();
            if (list == nullptr)
                break;
        }
        // What is drawn after the windows may show hover again unless a modal window is being
        // shown.
        m_PersistentState->allowHover = !modalShown;
    }
    else if (type == kEventLayout)
    {
        // Going backwards, an erase shifts only windows that were already checked.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindow* window = list->windows[i];
            if (window->used)
                continue;
            DestroyWindow(window);
            list->windows.erase(list->windows.begin() + (ptrdiff_t)i);
            list->needsSort = true;
        }
        if (!ignoreModalWindow && list->modalWindow != nullptr && !list->modalWindow->used)
        {
            DestroyWindow(list->modalWindow);
            list->modalWindow = nullptr;
        }
        // A kept modal window keeps its focus too.
        bool focusKept = list->modalWindow != nullptr && list->modalWindow->id == list->focusedWindowID;
        for (const GUIWindow* window : list->windows)
            focusKept = focusKept || window->id == list->focusedWindowID;
        // The focused window may just have been destroyed, and a stale ID must not stay behind.
        if (!focusKept)
            list->focusedWindowID = -1;
        if (list->needsSort)
            list->Sort();
        if (!ignoreModalWindow)
            RunWindow(*this, list->modalWindow);
        // By ID: a window function may declare windows, which grows the vector.
        std::vector<int32_t> ids;
        for (const GUIWindow* window : list->windows)
            ids.push_back(window->id);
        for (int32_t id : ids)
        {
            GUIWindowList* now = GetWindowList();
            if (now == nullptr)
                break;
            GUIWindow* window = now->Find(id);
            // The window may have gone, which gives null, or become modal in the meantime; the
            // modal one is run separately.
            if (window != now->modalWindow)
                RunWindow(*this, window);
        }
    }
    saved.Restore(*this);
    list = GetWindowList();
    // Layout keeps the handles. With a modal window shown they are kept as well, because
    // RepaintModalWindow still needs its function and releases them afterwards.
    if (list != nullptr && type != kEventLayout && !modalShown)
        list->ReleaseHandles();
}

// Belongs after EndWindows, so the modal window is painted over the others. For other events
// except layout it just releases the script objects.
void GUIState::RepaintModalWindow()
{
    GUIWindowList* list = GetWindowList();
    if (list == nullptr)
        return;
    const int type = m_CurrentEvent->type;
    if (type == kEventRepaint && list->modalWindow != nullptr)
    {
        const SavedWindowState saved(*this);
        m_PersistentState->allowHover = true;
        RunWindow(*this, list->modalWindow);
        saved.Restore(*this);
    }
    list = GetWindowList();
    if (list != nullptr && type != kEventLayout)
        list->ReleaseHandles();
}

void GUIState::ReleaseWindowReferences()
{
    if (GUIWindowList* list = GetWindowList())
        list->ReleaseHandles();
}
