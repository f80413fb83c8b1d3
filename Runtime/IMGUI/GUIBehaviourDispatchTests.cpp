// GUI events through the OnGUI of script behaviours, as the player loop's input step and repaint
// send them.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/OnGUIDispatchTestFixture.h"

// LeakSanitizer finds this function by its name, hence the C linkage. The returned rule keeps it
// from reporting leaks whose allocation stack passes through the Mono runtime library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    // GUI.depth's effect, until the managed GUI class has it.
    void GUIEventProbe_SetGUIDepth(int depth)
    {
        GetGUIState().m_Depth = depth;
    }

    // Mono binds an internal call by this string, so it has to match the namespace, class and
    // method of the managed declaration.
    const ScriptingInternalCall kGUIProbeCalls[] = {
        { "DurozTests.GUIEventProbe::SetGUIDepth", &GUIEventProbe_SetGUIDepth },
    };

    class GUIBehaviourDispatchTest : public OnGUIDispatchTest
    {
    protected:
        // Makes an object with the probe script and writes the settings into its managed instance
        // before an event is sent. The probe uses up the event whose type equals useType; -1
        // matches none. As the tests below show, a failure of 1 throws after the use, and 2 ends
        // the pass early on purpose.
        MonoBehaviour* Probe(const char* label, int depth, int useType = -1, int failure = 0)
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("GUIEventProbe"));
            MonoObject* instance = behaviour->GetInstance();
            // ASSERT_NE cannot stand here, since it returns without a value and this method
            // returns a pointer. The check below stops the field writes on a null instance
            // instead.
            EXPECT_NE(nullptr, instance);
            if (instance == nullptr)
                return behaviour;
            MonoClass* klass = mono_object_get_class(instance);
            SetInstanceString(behaviour, "label", label);
            // For a value field Mono takes the address of the value, hence the ampersands.
            mono_field_set_value(instance, mono_class_get_field_from_name(klass, "depth"), &depth);
            mono_field_set_value(instance, mono_class_get_field_from_name(klass, "useType"), &useType);
            mono_field_set_value(instance, mono_class_get_field_from_name(klass, "failure"), &failure);
            return behaviour;
        }
    };
}

// Stands outside the unnamed namespace so that it has external linkage and other source files can
// call it.
void RegisterTestInternalCalls()
{
    BindScriptingInternalCalls(kGUIProbeCalls);
}

TEST_F(GUIBehaviourDispatchTest, OnGUIGetsALayoutPassThenTheEventInDepthOrder)
{
    ASSERT_NE(nullptr, GetGUIManagerHooks().processInputEvents);
    Probe("a", 5);
    Probe("b", 0, kEventMouseDown);
    // Each record is a probe's label and the event type it saw, 8 being layout. Both get their
    // layout first, in the order they were added. Then b, at depth 0, comes before a, at depth 5,
    // and uses the mouse down, so a never sees it.
    EXPECT_EQ("a8;b8;b0", Input(kEventMouseDown)) << "front to back, stopping at the first that uses it";
    EXPECT_TRUE(GetGUIManagerHooks().getMouseUsed());
    // Neither probe uses a mouse up, so it reaches both, still with the lower depth first.
    EXPECT_EQ("a8;b8;b1;a1", Input(kEventMouseUp));
    // Repaint runs the other way round, from the higher depth to the lower, so that b is drawn
    // over a.
    EXPECT_EQ("a8;b8;a7;b7", Repaint());
    EXPECT_FALSE(GetGUIManagerHooks().getMouseUsed()) << "the repaint clears the mouse-used flag";
}

TEST_F(GUIBehaviourDispatchTest, ABehaviourWithoutGUILayoutRunsAtOnceWithTheRealEvent)
{
    Probe("a", 1);
    MonoBehaviour* plain = Probe("n", 1, kEventMouseDown);
    plain->SetUseGUILayout(false);
    MonoBehaviour* later = Probe("m", 1);
    later->SetUseGUILayout(false);
    // The two without layout come before a's layout pass. The use by n keeps the mouse down from m
    // and from a, but a still gets its layout.
    EXPECT_EQ("n0;a8", Input(kEventMouseDown));
    EXPECT_EQ("n4;m4;a8;a4", Input(kEventKeyDown));
    EXPECT_EQ("n7;m7;a8;a7", Repaint());
}

// The IDs a behaviour's controls take come from its own list, kept from pass to pass.
TEST_F(GUIBehaviourDispatchTest, EachBehaviourKeepsItsControlIDList)
{
    MonoBehaviour* behaviour = Probe("a", 1);
    ControlIDList* list = behaviour->GetControlIDList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list, behaviour->GetControlIDList());
    EXPECT_NE(list, Probe("b", 1)->GetControlIDList());
    TakeRecorded();
}

TEST_F(GUIBehaviourDispatchTest, AnExceptionEndsThePassAndLeavesTheEventUnused)
{
    FullLogRecorder log;
    MonoBehaviour* failing = Probe("f", 1, kEventMouseDown, 1);
    GUIManager& manager = GetGUIManager();
    // Any value but 0 will do: the check below has to see that the exception clears it.
    manager.GetFocusState().keyboardControl = 8;
    // The layout pass throws as well, and the real event is still sent afterwards. That makes two
    // passes and so the two reports counted below.
    EXPECT_EQ("f8;f0", Input(kEventMouseDown));
    EXPECT_FALSE(manager.GetMouseUsed()) << "the use before the exception does not count";
    EXPECT_EQ(0, manager.GetFocusState().keyboardControl);
    EXPECT_EQ(0, GetGUIState().m_Nesting) << "both passes were ended";
    int reported = 0;
    for (const FullLogEntry& entry : log.entries)
    {
        if (entry.text.find("OnGUI of f failed") != std::string::npos)
        {
            reported++;
            // The log entry carries the behaviour as its context, so the message can be traced to
            // the object that failed.
            EXPECT_EQ(failing->GetInstanceID(), entry.context);
        }
    }
    EXPECT_EQ(2, reported) << log.Describe();

    // Ending a pass early on purpose is not reported, and counts as not used either.
    FullLogRecorder quiet;
    Probe("x", 1, kEventMouseDown, 2);
    // With f disabled, x is the only probe left to run and to log.
    failing->SetEnabled(false);
    EXPECT_EQ("x8;x0", Input(kEventMouseDown));
    EXPECT_FALSE(manager.GetMouseUsed());
    EXPECT_TRUE(quiet.entries.empty()) << quiet.Describe();
}

TEST_F(GUIBehaviourDispatchTest, MouseButtonsAndKeyDownsSetTheLastInputTime)
{
    Probe("a", 1);
    GUIManager& manager = GetGUIManager();
    // The exact time cannot be foreseen, so it is bracketed by a reading before and one after the
    // event. Both are narrowed to float, as the noted time is, so that rounding cannot upset the
    // order.
    const float before = (float)m_Time->GetRealtimeSinceStartup();
    Input(kEventKeyDown);
    const float noted = manager.GetLastInputTime();
    EXPECT_LE(before, noted);
    EXPECT_GE((float)m_Time->GetRealtimeSinceStartup(), noted);
    // These types do reach the behaviour but must not touch the time, so it is compared for exact
    // equality.
    for (int type : { (int)kEventMouseDrag, (int)kEventKeyUp, (int)kEventScrollWheel })
    {
        Input(type);
        EXPECT_EQ(noted, manager.GetLastInputTime()) << "type " << type;
    }
    Input(kEventMouseMove);
    EXPECT_EQ(noted, manager.GetLastInputTime()) << "a mouse move is not dispatched at all";
}

// Text from behaviour code is read in place for one call; a copy owns its units.
TEST_F(HostedRuntimeTest, AManagedStringIsBorrowedInPlaceAndACopyOwnsItsUnits)
{
    // Begins with text of its own, so the checks show that borrowing null replaces it and does not
    // leave it standing.
    UTF16String text("kept");
    text.BorrowFromScriptingString(nullptr);
    EXPECT_EQ(0, text.length);
    EXPECT_EQ(nullptr, text.text);
    text.BorrowFromScriptingString(mono_string_new(mono_domain_get(), ""));
    EXPECT_EQ(0, text.length);
    EXPECT_EQ(nullptr, text.text);

    // The two escaped bytes are the UTF-8 form of one character, U+00E9. The six bytes therefore
    // become five UTF-16 units, with 0xe9 at index 1.
    MonoString* managed = mono_string_new(mono_domain_get(), "h\xc3\xa9llo");
    text.BorrowFromScriptingString(managed);
    EXPECT_EQ(5, text.length);
    EXPECT_FALSE(text.owns);
    // The same address shows that nothing was copied: the units still belong to the managed
    // string.
    EXPECT_EQ((const uint16_t*)mono_string_chars(managed), text.text);
    const UTF16String copy(text);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(text.text, copy.text);
    EXPECT_EQ(0xe9, copy.text[1]);
}

TEST_F(HostedRuntimeTest, AManagedContentConvertsItsTextTooltipAndImage)
{
    MonoClass* contentClass = EngineClass("GUIContent");
    ASSERT_NE(nullptr, contentClass);
    MonoObject* content = mono_object_new(mono_domain_get(), contentClass);
    // mono_object_new only allocates, so the constructor has to be run separately.
    mono_runtime_object_init(content);
    // Unlike value fields, references such as strings and objects are passed as they are and not
    // by address.
    mono_field_set_value(content, mono_class_get_field_from_name(contentClass, "m_Text"), mono_string_new(mono_domain_get(), "Play"));
    mono_field_set_value(content, mono_class_get_field_from_name(contentClass, "m_Tooltip"), mono_string_new(mono_domain_get(), "starts"));
    Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    mono_field_set_value(content, mono_class_get_field_from_name(contentClass, "m_Image"), GetScriptingObject(texture));

    const GUIContent& converted = ConvertGUIContent(content);
    EXPECT_TRUE(converted.text == UTF16String("Play"));
    EXPECT_TRUE(converted.tooltip == UTF16String("starts"));
    // The content holds the image as an instance ID, and GetImage turns that back into the object.
    EXPECT_EQ(texture->GetInstanceID(), converted.image);
    EXPECT_EQ(texture, converted.GetImage());

    // A content without an image, made by its constructor: empty texts.
    MonoObject* plain = mono_object_new(mono_domain_get(), contentClass);
    mono_runtime_object_init(plain);
    const GUIContent& empty = ConvertGUIContent(plain);
    EXPECT_EQ(0, empty.text.length);
    EXPECT_EQ(0, empty.image);
}
