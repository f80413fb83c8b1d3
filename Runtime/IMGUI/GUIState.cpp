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
            DUROZ_DELETE(gGUIState->m_CurrentEvent, kMemInput);
        DUROZ_DELETE(gGUIState, kMemInput);
        gGUIState = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sGUIStateRegistration(CreateGUIState, DestroyGUIState, 0);
}

GUIState::GUIState()
    : m_KeyboardControl(0)
    , m_Enabled(true)
    , m_MouseUsed(false)
    , m_CurrentEvent(DUROZ_NEW(InputEvent, kMemInput)())
    , m_HasModalWindow(false)
{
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
