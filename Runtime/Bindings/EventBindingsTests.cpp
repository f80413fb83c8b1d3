/*
 * Checks the event calls behaviour code makes, by running methods of the managed EventWrapperCalls
 * class and comparing the text or number they return. The native side is prepared through two
 * globals, the GUI state and the GUI event queue, which the managed calls then work on. Both
 * outlive a test, so the fixture saves the enabled flag, the clip flag and the two control IDs in
 * SetUp and puts them back in TearDown, emptying the queue at both ends. The last test takes the
 * same route to the gizmo colour and matrix.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    class EventBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            GUIState& state = GetGUIState();
            m_Enabled = state.m_Enabled != 0;
            m_InsideClip = state.m_ClipStack.IsMouseInsideClip();
            m_Keyboard = state.m_KeyboardControl;
            m_Hot = GUIState::GetHotControl();
            GetGUIEventQueue().Clear();
        }
        void TearDown() override
        {
            GUIState& state = GetGUIState();
            state.m_Enabled = m_Enabled ? 1 : 0;
            state.m_ClipStack.SetMouseInsideClip(m_InsideClip);
            state.m_KeyboardControl = m_Keyboard;
            GUIState::SetHotControl(m_Hot);
            // Drops the event a test made current, so that the next test does not start with it.
            state.SetCurrentEventPointer(nullptr);
            GetGUIEventQueue().Clear();
            ScriptBehaviourTest::TearDown();
        }

        static int Int(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // A null result has already failed the expectation above; -1 only lets the test go on
            // without unboxing null, and is none of the types expected here.
            return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
        }
        static int TypeOf(int raw)
        {
            void* arguments[1] = { &raw };
            return Int(CallTestStatic("EventWrapperCalls", "TypeOf", arguments, 1));
        }
        static int TypeForControl(int raw, int control)
        {
            void* arguments[2] = { &raw, &control };
            return Int(CallTestStatic("EventWrapperCalls", "TypeForControl", arguments, 2));
        }

        bool m_Enabled = true, m_InsideClip = true;
        int m_Keyboard = 0, m_Hot = 0;
    };
}

TEST_F(EventBindingsTest, ANewEventIsIgnoreUseMakesItUsedAndKeyCodesKeepSixteenBits)
{
    EXPECT_EQ("11|empty|12|Copy|1", ToText(CallTestStatic("EventWrapperCalls", "NewEvent")));
    EXPECT_EQ("1,2|3,4|2|5|0.5|3|x", ToText(CallTestStatic("EventWrapperCalls", "Fields"))) << "a copy keeps every field and is its own";
    EXPECT_EQ("System.ArgumentException|Event to copy from is null.", ToText(CallTestStatic("EventWrapperCalls", "CopyOfNull")));
}

TEST_F(EventBindingsTest, EveryCallWithoutARecordRaisesExceptCleanup)
{
    // The managed side reports one line for each call. The first 25 must raise from GetRef, and
    // the last, the cleanup, must get through without a record.
    std::string expected;
    for (int i = 0; i < 25; i++)
        expected += "System.NullReferenceException|GetRef\n";
    expected += "none\n";
    EXPECT_EQ(expected, ToText(CallTestStatic("EventWrapperCalls", "EveryCallWithoutRecord")));
}

TEST_F(EventBindingsTest, TheTypeIsFilteredByTheGUIState)
{
    GUIState& state = GetGUIState();
    state.m_Enabled = 0;
    // A filtered event reads as type 11. With the GUI disabled only 7, 8 and 12 keep their own
    // type; type 4, for example, comes back as 11.
    for (int raw = 0; raw <= 16; raw++)
        EXPECT_EQ(raw == 7 || raw == 8 || raw == 12 ? raw : 11, TypeOf(raw)) << "disabled, type " << raw;
    state.m_Enabled = 1;
    state.m_ClipStack.SetMouseInsideClip(true);
    for (int raw = 0; raw <= 16; raw++)
        EXPECT_EQ(raw, TypeOf(raw)) << "inside the clip, type " << raw;
    state.m_ClipStack.SetMouseInsideClip(false);
    // Outside the clip just 0, 1, 9 and 10 are hidden, so type 3 still reads as 3 and type 4 as 4.
    for (int raw = 0; raw <= 16; raw++)
        EXPECT_EQ(raw == 0 || raw == 1 || raw == 9 || raw == 10 ? 11 : raw, TypeOf(raw)) << "outside the clip, type " << raw;

    // With a hot control mouse events reach only it, key events it and the keyboard control.
    GUIState::SetHotControl(5);
    state.m_KeyboardControl = 6;
    struct Case
    {
        int raw, control, seen;
    };
    // The mouse is still outside the clip here, yet type 0 reaches control 5 and type 9 reaches
    // control 7: a hot control replaces the clip test. Type 4 passes for 5, the hot control, and
    // for 6, the keyboard control, but reads as 11 for 7, which is neither.
    const Case cases[] = {
        { 0, 5, 0 }, { 0, 6, 11 }, { 3, 7, 11 }, { 4, 5, 4 }, { 4, 6, 4 }, { 4, 7, 11 }, { 6, 7, 11 }, { 7, 7, 7 }, { 9, 7, 9 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.seen, TypeForControl(c.raw, c.control)) << "type " << c.raw << " for control " << c.control;
    state.m_Enabled = 0;
    EXPECT_EQ(11, TypeForControl(0, 5)) << "a disabled GUI gives even the hot control nothing";
    GUIState::SetHotControl(0);
    // The GUI is still disabled and the mouse still outside the clip, and either is enough to turn
    // type 0 into 11.
    EXPECT_EQ(11, TypeForControl(0, 5)) << "without a hot control the plain filter applies";
}

TEST_F(EventBindingsTest, PopEventTakesTheOldestQueuedEventOrLeavesTheEventAlone)
{
    // The queue is empty, so the call returns False and the event keeps the type 2 it had.
    EXPECT_EQ("False|2|0|", ToText(CallTestStatic("EventWrapperCalls", "Pop")));
    InputEvent key;
    key.type = 4;
    key.keycode = 97;
    key.SetCommandName("Paste");
    GetGUIEventQueue().Push(key);
    InputEvent later;
    later.type = 5;
    GetGUIEventQueue().Push(later);
    EXPECT_EQ("True|4|97|Paste", ToText(CallTestStatic("EventWrapperCalls", "Pop")));
    // Two events were pushed and one pop took the key event, so the later one must still be
    // waiting.
    EXPECT_EQ(1, GetGUIEventQueue().Count());
}

TEST_F(EventBindingsTest, TheCurrentEventIsTheGUIStatesAndNullGoesBackToTheMaster)
{
    GUIState& state = GetGUIState();
    InputEvent* own = state.GetOwnEvent();
    CallTestStatic("EventWrapperCalls", "MakeMasterCurrent");
    // Remembered here because the managed call below replaces the current event and must end on
    // this same pointer.
    InputEvent* master = state.m_CurrentEvent;
    EXPECT_NE(own, master) << "the master event is the wrapper's record";
    MonoObject* used = CallTestStatic("EventWrapperCalls", "SetCurrentAndUse");
    EXPECT_EQ(12, Int(used));
    EXPECT_EQ(master, state.m_CurrentEvent) << "current set to null selects the master again";
}

TEST_F(EventBindingsTest, GizmoColourAndMatrixReadTheirFixedValues)
{
    EXPECT_EQ("1,1,1,1|1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", ToText(CallTestStatic("GizmoCalls", "ColorAndMatrix")));
}
