#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Player/GUIManagerHooks.h"

namespace
{
    GUIState* gGUIState = nullptr;
    int gHotControl = 0;

    bool StateHasModalWindow()
    {
        return gGUIState != nullptr && gGUIState->HasModalWindow();
    }

    void CreateGUIState()
    {
        GetGUIState();
        // The input manager's eatKeyPressOnTextFieldFocus asks while its own flag is clear.
        if (GetGUIManagerHooks().hasModalWindow == nullptr)
            GetGUIManagerHooks().hasModalWindow = &StateHasModalWindow;
    }

    void DestroyGUIState()
    {
        if (GetGUIManagerHooks().hasModalWindow == &StateHasModalWindow)
            GetGUIManagerHooks().hasModalWindow = nullptr;
        if (gGUIState != nullptr)
            {
            InputEvent* own = gGUIState->GetOwnEvent();
            DUROZ_DELETE(own, kMemInput);
        }
        DUROZ_DELETE(gGUIState, kMemInput);
        gGUIState = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sGUIStateRegistration(CreateGUIState, DestroyGUIState, 0);
}

GUIState::GUIState()
    : m_KeyboardControl(0)
    , m_Enabled(true)
    , m_MouseUsed(false)
    , m_MouseInsideClip(true)
    , m_CurrentEvent(DUROZ_NEW(InputEvent, kMemInput)())
    , m_OwnEvent(m_CurrentEvent)
    , m_HasModalWindow(false)
{
}

namespace
{
    enum
    {
        kRepaint = 7,
        kLayout = 8,
        kUsed = 12
    };
}

int GUIState::GetEventType(const InputEvent& event) const
{
    const int type = event.type;
    if (!m_Enabled)
        return type == kRepaint || type == kLayout || type == kUsed ? type : (int)InputEvent::kIgnore;
    if (m_MouseInsideClip)
        return type;
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == 9 || type == 10 ? (int)InputEvent::kIgnore : type;
}

int GUIState::GetEventTypeForControl(const InputEvent& event, int controlID) const
{
    const int hot = GetHotControl();
    if (hot == 0)
        return GetEventType(event);
    const int type = event.type;
    // Key down, key up and scroll wheel.
    if (type >= 4 && type <= 6)
    {
        if (!m_Enabled)
            return InputEvent::kIgnore;
        return m_MouseInsideClip || controlID == hot || controlID == m_KeyboardControl ? type : (int)InputEvent::kIgnore;
    }
    if (type >= InputEvent::kMouseDown && type <= InputEvent::kMouseDrag)
    {
        if (!m_Enabled)
            return InputEvent::kIgnore;
        return m_MouseInsideClip || controlID == hot ? type : (int)InputEvent::kIgnore;
    }
    return type;
}

int GUIState::GetHotControl()
{
    return gHotControl;
}

void GUIState::SetHotControl(int control)
{
    gHotControl = control;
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
