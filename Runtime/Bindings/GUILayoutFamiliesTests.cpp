// The automatic-layout text fields, toolbars, grids, bars, areas, scroll views and windows from
// C# OnGUI code through the GUI dispatch, on a fixed font (advance 8).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "Platform/Application/RunLoop.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/FixedFont.h"
#include "Tests/Support/OnGUIDispatchTestFixture.h"

namespace
{
    // Drives C# layout controls through the GUI dispatch and compares the text a probe script
    // writes in its passes. An input event produces a layout pass and then a pass for the event
    // itself, separated by ";", and most checks look at the later one. Sizes are predictable
    // because text is measured with a font that advances 8 per character. Setup installs that
    // font, an input manager and clean keyboard state, and teardown takes them out again.
    class GUILayoutFamiliesTest : public OnGUIDispatchTest
    {
    protected:
        void SetUp() override
        {
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            OnGUIDispatchTest::SetUp();
            // Without a running host no objects are made, so a skipped or failed base setup stops
            // here.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Font = MakeFixedFont(*Make<Font>());
            // Styles without a font of their own are measured with the default one, so it has to
            // be the fixed font as well.
            InitializeDefaultFont(m_Font);
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        }
        void TearDown() override
        {
            // The global pointers to the manager and the font are cleared before the base
            // teardown, so they do not outlast the objects of this test.
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            InitializeDefaultFont(nullptr);
            OnGUIDispatchTest::TearDown();
            // Runs the work still queued on the main loop now, so that it does not run during a
            // later test.
            while (RunLoop::Main().HasWork())
                RunLoop::Main().RunOnce(0.0);
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
        }
        MonoBehaviour* Probe(const char* scenario)
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LayoutFamilyProbe"));
            MonoObject* instance = behaviour->GetInstance();
            // Without a managed instance there are no fields to set; the behaviour is returned as
            // it is and the test fails on its output.
            if (instance == nullptr)
                return behaviour;
            SetInstanceString(behaviour, "scenario", scenario);
            mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "font"), GetScriptingObject(m_Font));
            return behaviour;
        }
        // What the pass after the layout saw.
        static std::string After(const std::string& all)
        {
            // Takes the text after the last ";". If there was only one pass, the returned text
            // says so and a comparison shows what came instead.
            const size_t split = all.rfind(';');
            return split == std::string::npos ? "(one pass: " + all + ")" : all.substr(split + 1);
        }

        InputManager* m_Input = nullptr;
        Font* m_Font = nullptr;
    };
}

TEST_F(GUILayoutFamiliesTest, EveryFamilyKeepsItsIDsBetweenTheLayoutAndTheLaterPassesAndItsRects)
{
    Probe("all");
    const std::string keyDown = Input(kEventKeyDown);
    const size_t split = keyDown.find(';');
    ASSERT_NE(std::string::npos, split) << keyDown;
    const std::string layout = keyDown.substr(0, split);
    const std::string key = keyDown.substr(split + 1);
    const std::string repaint = After(Repaint());
    // Reduces a pass to its control IDs: from "8:5@0,0,16,10 6@0,10,16,10" it keeps "5 6 ". This
    // lets the layout pass, with its placeholder rects, be compared with later passes.
    auto ids = [](const std::string& passes) {
        std::string only;
        size_t at = passes.find(':') + 1;
        while (at < passes.size())
        {
            const size_t end = passes.find('@', at);
            if (end == std::string::npos)
                break;
            only += passes.substr(at, end - at) + " ";
            // Skips the rect, which has commas but no spaces, to reach the next entry or the end.
            const size_t next = passes.find(' ', end);
            at = next == std::string::npos ? passes.size() : next + 1;
        }
        return only;
    };
    // Guards the comparisons below, which would also pass if the probe had written no entries.
    EXPECT_EQ(12u, std::count(key.begin(), key.end(), '@')) << key;
    EXPECT_EQ(ids(layout), ids(key)) << layout << "\n" << key;
    EXPECT_EQ(ids(key), ids(repaint.substr(repaint.find(':')))) << repaint;
    // Comparing from the colon on leaves out the event type, which differs between the two passes.
    EXPECT_EQ(key.substr(key.find(':')), repaint.substr(repaint.find(':'))) << "the same rects in the key and repaint passes";
}

TEST_F(GUILayoutFamiliesTest, AFocusedFieldIsMeasuredWithTheCompositionAndReturnsWithoutIt)
{
    Probe("composition");
    EXPECT_EQ("4:ab 0,0,16,10", After(Input(kEventKeyDown)));
    // Presses inside the field to focus it. The composition set next counts only for the focused
    // field: 2 + 3 characters of 8 make 40, against 16 before.
    Input(kEventMouseDown, 5.0f, 5.0f);
    m_Input->SetCompositionString("xyz");
    EXPECT_EQ("4:ab 0,0,40,10", After(Input(kEventKeyDown))) << "focused: five characters of room, the text without them";
}

TEST_F(GUILayoutFamiliesTest, APasswordFieldIsMeasuredWithTheSkinsTextField)
{
    Probe("password");
    // Three mask characters of 8 make 24; the padded style would add 20 to that.
    EXPECT_EQ("4:0,0,24,10", After(Input(kEventKeyDown))) << "three masks with the skin's field, not the 20-padded style";
}

TEST_F(GUILayoutFamiliesTest, AToolbarRowIsItsWidestButtonTimesTheCountPlusTheMargins)
{
    Probe("toolbar");
    // Two buttons: middle "a" (8) and last "bb" (18) make 18 each, plus the first variant's left
    // margin (the skin has none, so the middle's: 1), max(7, 5) and 3. One button: b throughout.
    EXPECT_EQ("4:0,0,47,10 0,10,19,10", After(Input(kEventKeyDown)));
}

TEST_F(GUILayoutFamiliesTest, ScrollViewsFindBarsByNameOrFallBackToTheSkins)
{
    Probe("scrollstyles");
    const std::string all = Input(kEventKeyDown);
    EXPECT_EQ("8:True True True True", all.substr(0, all.find(';'))) << "the view's own vertical bar; the skin's for the rest";
    // Searches only the pass after the layout; the line above has already checked the layout pass
    // word for word.
    EXPECT_EQ(std::string::npos, all.find("False", all.find(';') + 1)) << "a missing bar style is the skin's: " << all;
}

TEST_F(GUILayoutFamiliesTest, AnAreaEndedOnAUsedEventPopsNothing)
{
    Probe("areaused");
    FullLogRecorder log;
    EXPECT_EQ("4:10,10", After(Input(kEventKeyDown))) << "the area's clip is still open after the used event";
    // A second event must again give two passes, so the clip left open in the first does not upset
    // the next one.
    EXPECT_EQ(std::string::npos, After(Input(kEventKeyDown)).find("(one pass"));
    // A pop without a matching push would have logged a GUIClip message.
    for (const FullLogEntry& entry : log.entries)
        EXPECT_EQ(std::string::npos, entry.text.find("GUIClip")) << entry.text;
}

TEST_F(GUILayoutFamiliesTest, ALayoutWindowTakesItsRectThenItsOptions)
{
    Probe("windowoptions");
    const std::string all = Input(kEventKeyDown);
    EXPECT_NE(std::string::npos, all.find("w8:10,20,200,100 50,50 True 4")) << "the rect first, then Width(50) over it: " << all;
}

TEST_F(GUILayoutFamiliesTest, TheWindowBracketKeepsTheCallersGroupsAndMatrix)
{
    Probe("bracket");
    const std::string all = Input(kEventKeyDown);
    // Comparing with 0 ties the text to the start of the output, so the layout pass must come
    // first and read exactly this.
    EXPECT_EQ(0u, all.find("w8:False;8:True True;")) << "the window ran in its own group on the layout event; the caller's came back: " << all;
}
