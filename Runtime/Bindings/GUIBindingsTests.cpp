// GUI windows declared from C# OnGUI code and run through the GUI dispatch, and the GUI,
// GUIUtility and GUILayoutUtility internal calls from C# in the host.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/OnGUIDispatchTestFixture.h"

namespace
{
    // Errors with the source unit and line they name.
    struct SourcedError
    {
        // The first line of the message alone; the listener cuts off what follows.
        std::string text;
        std::string file;
        int line;
    };
    // A global, because the log listener is a plain function and carries no pointer to the test.
    // SetUp empties it so that one test does not count another's errors.
    std::vector<SourcedError> gSourcedErrors;

    void ListenForSourcedErrors(const char* text, int, const char* file, int line, int mode, int, int)
    {
        // Other log modes are dropped, so the tests can check the exact number of errors.
        if (mode != kLogModeError)
            return;
        // The message comes with a line break and the stack trace.
        std::string message = text != nullptr ? text : "";
        // Cuts at the first line break: "bad\nstack" is resized to 3 and becomes "bad". Without a
        // break the size stays as it is.
        message.resize(message.find('\n') != std::string::npos ? message.find('\n') : message.size());
        // A std::string must not be built from a null pointer, so a missing file name is stored as
        // an empty one.
        gSourcedErrors.push_back({ message, file != nullptr ? file : "", line });
    }

    // Whether hover may show, as each behaviour's OnGUI starts.
    std::string gHoverSeen;
    // The genuine dispatch calls, kept so that RunRecordingHover can pass on to them. They must be
    // filled in before the recording version is installed.
    GUIDispatchCalls gRealCalls;

    // Stands in for the dispatch's run call. It notes one character per behaviour on a repaint, h
    // or -, before the OnGUI starts, and then runs the behaviour as usual.
    bool RunRecordingHover(int behaviour, int layoutMode, int skinMode)
    {
        // Other event types add nothing, so a Repaint() with one behaviour leaves exactly one
        // character even though that behaviour also has a layout pass.
        if (GetGUIState().m_CurrentEvent->type == kEventRepaint)
            gHoverSeen += GetGUIPersistentState().allowHover ? "h" : "-";
        return gRealCalls.run(behaviour, layoutMode, skinMode);
    }

    // Each test adds GUIWindowProbe behaviours and compares the text that Input or Repaint
    // returns. An entry is the label or window id, then the event type it saw: "a8;w1:8;w1:0;a0"
    // means behaviour a and window 1 had their layout pass (8), then window 1 saw the mouse down
    // (0) before a did.
    class GUIWindowBindingsTest : public OnGUIDispatchTest
    {
    protected:
        void SetUp() override
        {
            OnGUIDispatchTest::SetUp();
            gSourcedErrors.clear();
        }
        void TearDown() override
        {
            // Removed before the base class tears down, so errors logged from there on do not
            // reach this listener. It also covers a test that a failed ASSERT ended before its own
            // removal.
            SetLogEntryListener(nullptr);
            OnGUIDispatchTest::TearDown();
        }

        // The windows text is a list split by semicolons, each item being id, x, y, width, height
        // and optional words: "1 10 10 50 50 drag" is window 1 at 10,10, sized 50 by 50, which can
        // be dragged. An empty text declares none. Changing the field later changes what the next
        // event's passes declare.
        MonoBehaviour* Probe(const char* label, int depth, const char* windows, int useType = -1)
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("GUIWindowProbe"));
            MonoObject* instance = behaviour->GetInstance();
            // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The early
            // return below keeps the field writes away from a null instance.
            EXPECT_NE(nullptr, instance);
            if (instance == nullptr)
                return behaviour;
            SetString(behaviour, "label", label);
            SetString(behaviour, "windows", windows);
            SetInt(behaviour, "depth", depth);
            SetInt(behaviour, "useType", useType);
            return behaviour;
        }
        // Mono returns null for a name it does not find, so the names used in these tests must
        // match the C# fields exactly.
        static MonoClassField* Field(MonoBehaviour* behaviour, const char* name)
        {
            return mono_class_get_field_from_name(mono_object_get_class(behaviour->GetInstance()), name);
        }
        static void SetString(MonoBehaviour* behaviour, const char* name, const char* value) { SetInstanceString(behaviour, name, value); }
        static void SetInt(MonoBehaviour* behaviour, const char* name, int value)
        {
            // Mono takes the address of the data for a value type, hence the pointer to the local
            // copy.
            mono_field_set_value(behaviour->GetInstance(), Field(behaviour, name), &value);
        }
        static void SetBool(MonoBehaviour* behaviour, const char* name, bool value)
        {
            // The managed field has the size of a MonoBoolean, so the value is converted first
            // instead of passing the address of a C++ bool.
            MonoBoolean flag = value ? 1 : 0;
            mono_field_set_value(behaviour->GetInstance(), Field(behaviour, name), &flag);
        }

        // Gives the live list, so tests can write to it, and it may be null while no window has
        // been declared.
        static GUIWindowList* Windows() { return GetGUIManager().GetFocusState().windows; }
        static std::string CallText(const char* method, int argument)
        {
            // An int argument is passed to Mono by address, so the array holds a pointer to it.
            void* arguments[] = { &argument };
            return ToText(CallTestStatic("GUIWindowCalls", method, arguments, 1));
        }
        // The rect the probe got back when it last declared this window, as opposed to the rect it
        // passed in.
        static std::string Returned(int id)
        {
            void* arguments[] = { &id };
            return ToText(CallTestStatic("GUIWindowProbe", "Returned", arguments, 1));
        }
        // Lists the windows in their stored order with their depths, as in "2@0 1@1 ", trailing
        // space included. A modal window is held outside this list and does not show up.
        static std::string Ids(const GUIWindowList& list)
        {
            std::string ids;
            for (const GUIWindow* window : list.windows)
                ids += std::to_string(window->id) + "@" + std::to_string(window->depth) + " ";
            return ids;
        }
    };
}

TEST_F(GUIWindowBindingsTest, AClickFocusesAndFrontsOneWindowAndAnUndeclaredOneIsForgotten)
{
    MonoBehaviour* probe = Probe("a", 1, "1 0 0 100 100; 2 50 50 100 100");
    // Window 1 covers 0 to 100 and window 2 covers 50 to 150 on both axes, so 75,75 lies in both.
    // Just one w entry with 0 may follow.
    EXPECT_EQ("a8;w1:8;w2:8;w1:0;a0", Input(kEventMouseDown, 75.0f, 75.0f)) << "of two overlapping windows only the front one";
    ASSERT_NE(nullptr, Windows());
    EXPECT_EQ(1, Windows()->focusedWindowID);

    CallText("BringToFront", 2);
    EXPECT_EQ("a8;w2:8;w1:8;w2:0;a0", Input(kEventMouseDown, 75.0f, 75.0f));
    EXPECT_EQ("2@0 1@1 ", Ids(*Windows()));
    // 10,10 is inside window 1 only. The layout entries still start with w2, because the new order
    // takes effect after the click has been handled.
    EXPECT_EQ("a8;w2:8;w1:8;w1:0;a0", Input(kEventMouseDown, 10.0f, 10.0f));
    EXPECT_EQ("1@0 2@1 ", Ids(*Windows())) << "the clicked window comes to the front";
    EXPECT_EQ(1, Windows()->focusedWindowID);
    CallText("BringToBack", 1);
    // 300,300 misses both windows, so no window has an entry for the click itself and the
    // behaviour alone sees it.
    EXPECT_EQ("a8;w2:8;w1:8;a0", Input(kEventMouseDown, 300.0f, 300.0f));
    EXPECT_EQ(-1, Windows()->focusedWindowID) << "a click outside every window";
    EXPECT_EQ("2@0 1@1 ", Ids(*Windows()));

    // Gives window 1 the focus again, so that the next step removes the window that holds it.
    Input(kEventMouseDown, 10.0f, 10.0f);
    ASSERT_EQ(1, Windows()->focusedWindowID);
    SetString(probe, "windows", "2 50 50 100 100");
    EXPECT_EQ("a8;w2:8;a4", Input(kEventKeyDown, 0.0f, 0.0f)) << "the key goes to no window: the focused one is gone";
    EXPECT_EQ("2@0 ", Ids(*Windows()));
    EXPECT_EQ(-1, Windows()->focusedWindowID);
    EXPECT_EQ("0,0,0,0", CallText("WindowRect", 1));
    for (const GUIWindow* window : Windows()->windows)
        EXPECT_TRUE(window->functionHandle == 0 && window->skinHandle == 0 && window->styleHandle == 0) << "released after the event";
}

TEST_F(GUIWindowBindingsTest, AWindowFunctionThatThrowsIsReportedAndTheDispatchGoesOn)
{
    FullLogRecorder log;
    Probe("a", 1, "1 0 0 50 50 throw; 2 60 0 50 50");
    // Window 2 still gets its layout pass after window 1 has thrown, and the click still reaches
    // the behaviour.
    EXPECT_EQ("a8;w1:8;w2:8;w1:0;a0", Input(kEventMouseDown, 10.0f, 10.0f));
    int reported = 0;
    for (const FullLogEntry& entry : log.entries)
        reported += entry.text.find("window 1 failed") != std::string::npos ? 1 : 0;
    // Two reports, since the function throws in the layout pass and again in the mouse pass. The
    // nesting count below must be back at 0 in spite of both exceptions.
    EXPECT_EQ(2, reported) << log.Describe();
    EXPECT_EQ(0, GetGUIState().m_Nesting);
}

// Lower depth means further in front. The mouse goes front to back (p at 0, the window, q at 5),
// while painting goes back to front so that p ends up on top.
TEST_F(GUIWindowBindingsTest, BehavioursAtDepthsZeroAndFiveGetTheMouseAroundTheWindowAndDrawAroundItMirrored)
{
    Probe("p", 0, "1 0 0 50 50");
    Probe("q", 5, "");
    EXPECT_EQ("p8;q8;w1:8;p0;w1:0;q0", Input(kEventMouseDown, 10.0f, 10.0f));
    EXPECT_EQ("p8;q8;w1:8;q7;w1:7;p7", Repaint());
}

TEST_F(GUIWindowBindingsTest, TheGUIDepthCountsThePassesAWindowRunsIn)
{
    EXPECT_EQ(0, *static_cast<int*>(mono_object_unbox(CallTestStatic("GUIWindowCalls", "Depth"))));
    MonoBehaviour* probe = Probe("a", 1, "1 0 0 50 50");
    SetBool(probe, "withDepth", true);
    EXPECT_EQ("a8@1;w1:8@1;w1:0@1;a0@1", Input(kEventMouseDown, 10.0f, 10.0f)) << "run by the dispatch";
    SetBool(probe, "nested", true);
    // The click above focused window 1, and a focused window would receive the key. Clearing the
    // focus keeps a w1:4 entry out of the next trace.
    Windows()->focusedWindowID = -1;
    // The layout pass runs the window inside the behaviour's OnGUI, one level deeper, which gives
    // 8@2; the dispatch then runs it at the outer level, giving 8@1.
    EXPECT_EQ("a8@1;w1:8@2;w1:8@1;a4@1", Input(kEventKeyDown, 0.0f, 0.0f)) << "run from the OnGUI, then by the dispatch";
    EXPECT_EQ(0, GetGUIState().m_Nesting);
}

TEST_F(GUIWindowBindingsTest, ADraggedWindowKeepsItsRectOnceAndMovesWithANewOne)
{
    EXPECT_EQ("0,0,0,0", ToText(CallTestStatic("GUIWindowCalls", "WindowsBounds"))) << "no window list";
    MonoBehaviour* probe = Probe("a", 1, "1 10 10 50 50 drag; 2 100 0 20 20");
    EXPECT_EQ("a8;w1:8;w2:8;w1:0;a12", Input(kEventMouseDown, 20.0f, 20.0f));
    EXPECT_NE(0, GUIState::GetHotControl());
    // The mouse moved from 20,20 to 40,50, that is by 20,30, so the window goes from 10,10 to
    // 30,40.
    EXPECT_EQ("a8;w1:8;w2:8;w1:3;a12", Input(kEventMouseDrag, 40.0f, 50.0f));
    EXPECT_EQ("30,40,50,50", CallText("WindowRect", 1)) << "the grab point stays under the mouse";
    EXPECT_EQ("30,40,50,50", Returned(1)) << "the behaviour's pass after the drag passed the old rect, which is not taken";
    EXPECT_EQ("a8;w1:8;w2:8;w1:1;a12", Input(kEventMouseUp, 40.0f, 50.0f));
    EXPECT_EQ(0, GUIState::GetHotControl());
    EXPECT_EQ("30,0,90,90", ToText(CallTestStatic("GUIWindowCalls", "WindowsBounds")));

    // Now the script itself passes a different rect, and that one replaces the dragged position.
    SetString(probe, "windows", "1 5 5 50 50 drag; 2 100 0 20 20");
    Input(kEventKeyDown, 0.0f, 0.0f);
    EXPECT_EQ("5,5,50,50", Returned(1));

    int id = 1;
    float x = 70.0f, y = 80.0f, w = 50.0f, h = 50.0f;
    // The order is that of the C# method's parameters, each value passed by address.
    void* move[] = { &id, &x, &y, &w, &h };
    CallTestStatic("GUIWindowCalls", "MoveWindow", move, 5);
    EXPECT_EQ("70,80,50,50", CallText("WindowRect", 1));
    // The probe still declares 5,5 here, so getting 70,80 back shows that the move outlasts a
    // declaration.
    Input(kEventKeyDown, 0.0f, 0.0f);
    EXPECT_EQ("70,80,50,50", Returned(1)) << "a moved window keeps its rect too";

    LogEntryCapture log;
    CallTestStatic("GUIWindowCalls", "DragOutside");
    EXPECT_EQ(1, log.Count("Dragwindow can only be called within a window callback")) << log.Describe();
}

TEST_F(GUIWindowBindingsTest, AModalWindowSeesTheEventFirstAndHidesTheMouseFromTheRest)
{
    // Saved first, because the replacement forwards to it; the copy below changes run and leaves
    // the other calls as they are.
    gRealCalls = GUIManager::GetBehaviourCalls();
    GUIDispatchCalls recording = gRealCalls;
    recording.run = &RunRecordingHover;
    GetGUIManager().SetDispatchCalls(recording);

    MonoBehaviour* probe = Probe("a", 1, "1 0 0 50 50", kEventMouseDown);
    // Puts the mouse at 200,200, outside the window's 50 by 50 area, so the first hover check is
    // not affected by a window.
    Input(kEventKeyDown, 200.0f, 200.0f);
    gHoverSeen.clear();
    Repaint();
    EXPECT_EQ("h", gHoverSeen) << "no window under the mouse";

    SetString(probe, "windows", "1 0 0 50 50 modal");
    Input(kEventKeyDown, 0.0f, 0.0f);
    ASSERT_NE(nullptr, Windows()->modalWindow);
    // A window that becomes modal leaves the ordinary list and is reached through modalWindow
    // alone.
    EXPECT_TRUE(Windows()->windows.empty());
    EXPECT_EQ("modal", ToText(CallTestStatic("GUIWindowCalls", "HasModalWindow")));
    EXPECT_TRUE(GetGUIManagerHooks().hasModalWindow());

    // The probe was created with kEventMouseDown as its useType, but it is handed 11 instead of 0,
    // so the mouse is not marked as used.
    EXPECT_EQ("a8;w1:8;w1:11;a11", Input(kEventMouseDown, 200.0f, 200.0f)) << "the modal window saw the click (outside its clip), the behaviour an ignored event";
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(1, Windows()->focusedWindowID);
    gHoverSeen.clear();
    EXPECT_EQ("a8;w1:8;a7;w1:7", Repaint()) << "the modal window is drawn last";
    EXPECT_EQ("-", gHoverSeen) << "controls in front of the windows show no hover";

    CallText("Focus", 3);
    EXPECT_EQ(1, Windows()->focusedWindowID) << "focus stays with the modal window";
    // Asking to bring the modal window to the front must change neither its depth nor the need for
    // a sort.
    const int depth = Windows()->modalWindow->depth;
    CallText("BringToFront", 1);
    EXPECT_EQ(depth, Windows()->modalWindow->depth);
    EXPECT_FALSE(Windows()->needsSort);

    // Installed this late so that the counts below cover just the two refused kinds of modal
    // window.
    SetLogEntryListener(&ListenForSourcedErrors);
    // Window 2 is new and asks to be modal while window 1 already is, so it is not created at all.
    // Window 3 is declared as an ordinary one because the next step needs it to exist.
    SetString(probe, "windows", "1 0 0 50 50 modal; 2 100 100 50 50 modal; 3 60 0 10 10");
    Input(kEventKeyDown, 0.0f, 0.0f);
    ASSERT_EQ(2u, gSourcedErrors.size()) << "one for each pass's declaration";
    EXPECT_EQ("You cannot show two modal windows at once", gSourcedErrors[1].text);
    // The unit and the line are fixed values that the log call has to report exactly; they do not
    // follow the native source when it changes.
    EXPECT_EQ("Runtime/IMGUI/GUIWindows", gSourcedErrors[1].file);
    EXPECT_EQ(145, gSourcedErrors[1].line);
    EXPECT_EQ("100,100,50,50", Returned(2)) << "the given rect comes back";
    EXPECT_EQ(nullptr, Windows()->Find(2));

    gSourcedErrors.clear();
    // Window 3 already exists as an ordinary window and now asks to be modal. This takes a
    // different path from window 2: the error has its own text, and the window survives unchanged.
    SetString(probe, "windows", "1 0 0 50 50 modal; 3 60 0 10 10 modal");
    Input(kEventKeyDown, 0.0f, 0.0f);
    ASSERT_EQ(2u, gSourcedErrors.size());
    EXPECT_EQ("Attempting to show modal windows at once; the newer windows will not be modal", gSourcedErrors[1].text);
    EXPECT_EQ("Runtime/IMGUI/GUIWindows", gSourcedErrors[1].file);
    EXPECT_EQ(183, gSourcedErrors[1].line);
    EXPECT_EQ("3@0 ", Ids(*Windows())) << "the window stays as it was";
    EXPECT_EQ(1, Windows()->modalWindow->id);
    SetLogEntryListener(nullptr);

    SetString(probe, "windows", "");
    Input(kEventKeyDown, 0.0f, 0.0f);
    EXPECT_EQ(nullptr, Windows()->modalWindow) << "forgotten when not declared";
    EXPECT_FALSE(GetGUIManagerHooks().hasModalWindow());
}

TEST_F(GUIWindowBindingsTest, TheGUICallsOutsideAPassActOnTheStateAsItWasLeft)
{
    // Without a registered input manager the text field flag would be dropped on writing and read
    // as false, so the round trip needs one.
    InputManager* input = Make<InputManager>();
    SetManagerPtrInContext(ManagerContext::kInputManager, input);
    // A string is a reference, so its pointer goes into the array directly, unlike the int
    // arguments elsewhere.
    void* tip[] = { mono_string_new(mono_domain_get(), "tip") };
    EXPECT_EQ("tip|tip", ToText(CallTestStatic("GUIWindowCalls", "Tooltips", tip, 1)));
    Probe("a", 1, "");
    // One complete event, run so that the state examined next is what a finished pass leaves
    // behind.
    Input(kEventKeyDown, 0.0f, 0.0f);
    EXPECT_EQ("fresh|null|''|True|0", ToText(CallTestStatic("GUIWindowCalls", "OutsideAPass"))) << "the pass cleared the tooltips";
    EXPECT_EQ("True|False|-3|42|17|copied|True|True|0.25,0.75|1", ToText(CallTestStatic("GUIWindowCalls", "StateRoundTrip")));
    EXPECT_TRUE(input->GetTextFieldInput());
    // The values set from C# are checked again in the native state, which shows that the getters
    // did not simply echo a managed copy.
    EXPECT_EQ(42, GetGUIState().m_KeyboardControl);
    EXPECT_EQ(-3, GetGUIState().m_Depth);
    // Empties the manager slot again, so that code running after this test does not find this
    // object there.
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
}

// A window without its function is refused with the ArgumentNullException naming it, and so is
// the call through reflection with default arguments only (its rect arrives as no rect): no
// window is declared and nothing crashes.
TEST_F(GUIWindowBindingsTest, AWindowWithoutItsFunctionOrRectIsRefusedWithArgumentNullException)
{
    // Four refusals, of which the first two name the missing parameter, followed by a rect of
    // zeros.
    EXPECT_EQ("ArgumentNullException func|ArgumentNullException func|ArgumentNullException|ArgumentNullException|0,0,0,0",
              ToText(CallTestStatic("GUIWindowCalls", "DeclareWithoutFunction")));
}

TEST_F(GUIWindowBindingsTest, TheMaterialsAreThoseOfTheGUIShadersAndSkinOneIsEmpty)
{
    // Remembers whether the manager is this test's own, so that one set up elsewhere is neither
    // replaced here nor deleted at the end.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    // Must come before the search below, which goes through the entries of this table.
    FillBuiltinResourceTable();
    std::string shaderIDs[2];
    const char* const names[] = { "Internal-GUITextureClip.shader", "Internal-GUITextureBlit.shader" };
    for (int i = 0; i < 2; i++)
    {
        for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
        {
            if (std::string(entry.name) == names[i] && entry.classID == kClassID_Shader)
            {
                // The shader is created under the instance ID the table gives it, and that ID is
                // kept as text for the comparison at the end. The class ID is checked as well as
                // the name, so an entry of another type with the same name is passed over.
                CreateObjectFromClassID(kClassID_Shader, entry.instanceID, kMemBaseObject, kCreateObjectDefault);
                shaderIDs[i] = std::to_string(entry.instanceID);
            }
        }
        ASSERT_FALSE(shaderIDs[i].empty()) << names[i];
    }
    // The C# side asks for the materials first and the native getters follow, so equal instance
    // IDs show that both get the same two objects.
    const std::string seen = ToText(CallTestStatic("GUIWindowCalls", "MaterialsAndSkins"));
    Duroz::Material* blend = GetGUIClipMaterial();
    Duroz::Material* blit = GetGUIBlitMaterial();
    ASSERT_NE(nullptr, blend);
    ASSERT_NE(nullptr, blit);
    EXPECT_NE(blend, blit);
    // For each material the text holds its own instance ID and then its shader's, so swapped
    // shaders would fail as surely as missing ones.
    EXPECT_EQ(std::to_string(blend->GetInstanceID()) + "|" + shaderIDs[0] + "|" + std::to_string(blit->GetInstanceID()) + "|" + shaderIDs[1] + "|null", seen);
    if (ownPersistentManager)
        DeletePersistentManager();
}
