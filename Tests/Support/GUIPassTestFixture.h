// Managed GUI code run inside GUI passes the test opens itself, over one control-ID list, on a
// fixed font (advance 8, line spacing 10, narrow "i"), with the style draws sent to the case's
// recorders.
#pragma once

#include <string>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/FixedFont.h"

class GUIPassTest : public ScriptBehaviourTest
{
protected:
    explicit GUIPassTest(GUIStyleDrawCalls draws) : m_Draws(draws) {}

    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Font = MakeFixedFont(*Make<Font>());
        InitializeDefaultFont(m_Font);
        GetGUIPersistentState().allowHover = true;
        GUIState& state = GetGUIState();
        state.m_ClipStack.Clear();
        state.m_ClipStack.Begin(*state.m_CurrentEvent);
        m_SavedDraws = GetGUIStyleDrawCalls();
        GetGUIStyleDrawCalls() = m_Draws;
    }
    void TearDown() override
    {
        GetGUIStyleDrawCalls() = m_SavedDraws;
        GUIState::SetHotControl(0);
        InitializeDefaultFont(nullptr);
        DestroyGUIState();
        ScriptBehaviourTest::TearDown();
    }

    // A static method of the test assembly inside one pass of the event; its text result, or
    // "" for another result.
    std::string InPass(int type, float x, float y, const char* className, const char* method, void** arguments = nullptr, int count = -1)
    {
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        state.SetCurrentEvent(event);
        // The clip stack keeps the pass's mouse, as each frame's dispatch begins it.
        state.m_ClipStack.Clear();
        state.m_ClipStack.Begin(*state.m_CurrentEvent);
        state.BeginGUIPass(&m_List);
        MonoObject* result = CallTestStatic(className, method, arguments, count);
        state.EndGUIPass();
        return result != nullptr && mono_object_get_class(result) == mono_get_string_class() ? ToText(result) : "";
    }

    ControlIDList m_List;
    Font* m_Font = nullptr;

private:
    GUIStyleDrawCalls m_Draws;
    GUIStyleDrawCalls m_SavedDraws;
};
