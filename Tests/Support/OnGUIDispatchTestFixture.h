// Script behaviours' OnGUI driven through the GUI dispatch as the player loop drives it: one
// frame's input step over a queued event, or the frame's repaint. Each case gets a fresh GUI
// manager and state (and no hot control).
#pragma once

#include <string>
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/GUIManagerHooks.h"

class OnGUIDispatchTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetGUIEventQueue().Clear();
        GUIState::SetHotControl(0);
    }
    void TearDown() override
    {
        GetGUIEventQueue().Clear();
        GUIState::SetHotControl(0);
        // Windows hold GC handles of the case's domain: they go before it does.
        DestroyGUIManagerAndState();
        ScriptBehaviourTest::TearDown();
    }

    // The input step of a frame with this one event queued; what the behaviours recorded.
    std::string Input(int type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetGUIEventQueue().Push(event);
        GetGUIManagerHooks().processInputEvents();
        GetGUIEventQueue().Clear();
        return TakeRecorded();
    }
    std::string Repaint()
    {
        GetGUIManagerHooks().repaint();
        return TakeRecorded();
    }
    // A string field of a behaviour's managed instance.
    static void SetInstanceString(MonoBehaviour* behaviour, const char* name, const char* value)
    {
        MonoObject* instance = behaviour->GetInstance();
        mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), name), mono_string_new(mono_domain_get(), value));
    }
};
