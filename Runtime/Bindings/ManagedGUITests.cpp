// The managed GUI event, content, clip, style, style state and offset classes, run in the host
// over the engine's GUI state.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Gives a test a known starting point: a mouse-move event at (30, 40) and a clip stack opened
    // afresh for it. The state is destroyed afterwards, so what one test leaves in it does not
    // reach the next.
    class ManagedGUITest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or a fatal failure ends only the function it occurs in, so the base's SetUp
            // returns here as usual. Without this check the lines below would go on after a base
            // that did not finish.
            if (IsSkipped() || HasFatalFailure())
                return;
            GUIState& state = GetGUIState();
            // A reference to the state's own event, so the assignments below change the current
            // event in place.
            InputEvent& event = *state.m_CurrentEvent;
            event.type = kEventMouseMove;
            event.mousePosition = Vector2f(30.0f, 40.0f);
            // Clips left on the stack go first, and the base clip is begun only after the event
            // has its type and position, since Begin is handed that event.
            state.m_ClipStack.Clear();
            state.m_ClipStack.Begin(event);
        }
        // googletest runs this even when SetUp returned early. The GUI state goes before the base
        // fixture, the reverse of the order in SetUp.
        void TearDown() override
        {
            DestroyGUIState();
            ScriptBehaviourTest::TearDown();
        }

        static std::string Text(const char* method)
        {
            return ToText(CallTestStatic("ManagedGUICalls", method));
        }
        // The string object itself is the argument, not a pointer to it, as Mono expects for
        // reference types. A std::string cannot stand for null, so the null chord is tested by a
        // direct call instead.
        static std::string Chord(const std::string& chord)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), chord.c_str()) };
            return ToText(CallTestStatic("ManagedGUICalls", "Chord", arguments, 1));
        }
    };

    // The key names, each with its key code, character and what it does to bit 0x40 (+1 sets,
    // -1 clears, 0 leaves).
    struct ChordRow
    {
        const char* name;
        int keyCode;
        int character;
        int navigation;
    };
    // Some names share a key code and stay separate rows because the name is what is tested: "[=]"
    // and "[equals]" give 272, "page up" and "pageup" 280, "pgdn" and "page down" 281. "[enter]"
    // and "return" share the character 10 but differ in key code and in what they do to the bit. A
    // row added or removed also changes the count asserted by the test below.
    const ChordRow kChordRows[] = {
        { "[0]", 256, '0', 0 }, { "[1]", 257, '1', 0 }, { "[2]", 258, '2', 0 }, { "[3]", 259, '3', 0 }, { "[4]", 260, '4', 0 },
        { "[5]", 261, '5', 0 }, { "[6]", 262, '6', 0 }, { "[7]", 263, '7', 0 }, { "[8]", 264, '8', 0 }, { "[9]", 265, '9', 0 },
        { "[.]", 266, '.', 0 }, { "[/]", 267, '/', 0 }, { "[-]", 269, '-', 0 }, { "[+]", 270, '+', 0 }, { "[=]", 272, '=', 0 },
        { "[equals]", 272, '=', 0 }, { "[enter]", 271, 10, 0 }, { "up", 273, 0, 1 }, { "down", 274, 0, 1 }, { "left", 276, 0, 1 },
        { "right", 275, 0, 1 }, { "insert", 277, 0, 1 }, { "home", 278, 0, 1 }, { "end", 279, 0, 1 }, { "pgdn", 281, 0, 1 },
        { "page up", 280, 0, 1 }, { "pageup", 280, 0, 1 }, { "page down", 281, 0, 1 }, { "backspace", 8, 0, 1 }, { "delete", 127, 0, 1 },
        { "tab", 9, 0, 0 }, { "f1", 282, 0, 1 }, { "f2", 283, 0, 1 }, { "f3", 284, 0, 1 }, { "f4", 285, 0, 1 },
        { "f5", 286, 0, 1 }, { "f6", 287, 0, 1 }, { "f7", 288, 0, 1 }, { "f8", 289, 0, 1 }, { "f9", 290, 0, 1 },
        { "f10", 291, 0, 1 }, { "f11", 292, 0, 1 }, { "f12", 293, 0, 1 }, { "f13", 294, 0, 1 }, { "f14", 295, 0, 1 },
        { "f15", 296, 0, 1 }, { "[esc]", 27, 0, 0 }, { "return", 13, 10, -1 }, { "space", 32, 32, -1 },
    };

    // Builds the text that Chord answers: a fixed 4, then key code, character and modifiers, all
    // in decimal. KeyDown(97, 97, 0) gives "4 97 97 0".
    std::string KeyDown(int keyCode, int character, int modifiers)
    {
        return "4 " + std::to_string(keyCode) + " " + std::to_string(character) + " " + std::to_string(modifiers);
    }
}

TEST_F(ManagedGUITest, EveryKeyNameOfAChordGivesItsKeyCodeCharacterAndNavigationBit)
{
    // Stops at once if a row was lost or added without the count being updated.
    ASSERT_EQ(49u, sizeof(kChordRows) / sizeof(kChordRows[0]));
    for (const ChordRow& row : kChordRows)
    {
        // Rows of -1 and of 0 both expect the bit to be absent, so clearing it and leaving it
        // alone look the same here.
        const int navigation = row.navigation > 0 ? 0x40 : 0;
        EXPECT_EQ(KeyDown(row.keyCode, row.character, navigation), Chord(row.name)) << row.name;
        // Prefixes add their bits; the name's character stays, and upper case is the same name.
        std::string upper = row.name;
        // Digits and punctuation pass through toupper unchanged, so "[0]" stays "[0]" while "page
        // up" becomes "PAGE UP".
        for (char& c : upper)
            c = (char)toupper(c);
        // '#' stands for 0x01 and '%' for 0x08. "#%UP" thus expects modifiers 1 + 8 + 64 = 73, and
        // the text "4 273 0 73".
        EXPECT_EQ(KeyDown(row.keyCode, row.character, 0x01 | 0x08 | navigation), Chord("#%" + upper)) << row.name;
    }
}

TEST_F(ManagedGUITest, ChordsOfOneCharacterPrefixesAndUnknownNames)
{
    EXPECT_EQ(KeyDown(97, 97, 0), Chord("a"));
    EXPECT_EQ(KeyDown(97, 0, 0x01), Chord("#a")) << "a chord with modifiers has no character";
    // Three bits from three sources: '#' gives 0x01, '^' gives 0x02 and the name itself 0x40,
    // together 67.
    EXPECT_EQ(KeyDown(276, 0, 0x01 | 0x02 | 0x40), Chord("#^left"));
    // The character 10 stays although the chord has a modifier, unlike the 'a' of "#a": a named
    // key brings its character with it.
    EXPECT_EQ(KeyDown(13, 10, 0x04), Chord("&return")) << "return clears the navigation bit";
    // The table above has no such name, so this goes through the lookup by key code name, which
    // ignores case too.
    EXPECT_EQ(KeyDown(19, 0, 0), Chord("PAUSE")) << "by the key code's name";
    EXPECT_EQ(KeyDown(0, 0, 0), Chord(""));
    // The temporary vector lives until the end of the full expression, so data() stays valid for
    // the whole call. It holds one null argument, which is not the same as passing no arguments.
    MonoObject* none = CallTestStatic("ManagedGUICalls", "Chord", std::vector<void*>{ nullptr }.data(), 1);
    EXPECT_EQ(KeyDown(0, 0, 0), ToText(none));
    // "65" is here because parsing an enum in the class library also accepts a number written as
    // text; a chord must refuse it like any other unknown name.
    for (const char* unknown : { "nokey", "65" })
    {
        // Created inside the loop, so each name is checked against a log of its own.
        FullLogRecorder log;
        EXPECT_EQ(KeyDown(0, 0, 0), Chord(unknown)) << unknown;
        // Counts the entries that quote the name. Exactly one is expected, so both a silent
        // refusal and a repeated message fail, while unrelated log lines do not matter.
        int errors = 0;
        for (const FullLogEntry& entry : log.entries)
            errors += entry.text.find(std::string("'") + unknown + "'") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1, errors) << log.Describe();
    }
}

TEST_F(ManagedGUITest, FlagPropertiesTouchOnlyTheirBitAndTheRayIsFixed)
{
    EXPECT_EQ("17 1 False True False|0,1,0 0,1,0 0,1,0", Text("Flags"));
}

// In the hash case 97 * 37 = 3589 is already odd, so the | 1 changes nothing for this key.
TEST_F(ManagedGUITest, KeyAndMouseEventsCompareByKeyOrPositionAndOthersNever)
{
    // (97 & 0xFFFF) * 37 | 1.
    EXPECT_EQ("True True False|3589|False True|True True False True|False False|System.ArgumentException", Text("Equality"));
}

TEST_F(ManagedGUITest, ContentHashesTemporariesAndArrays)
{
    EXPECT_EQ("True|True|0|0|True True|True|True 0 True", Text("Content"));
}

TEST_F(ManagedGUITest, ClipConversionsRoundTripInTheBaseClipAndTheAbsoluteMouseStays)
{
    EXPECT_EQ("13,27|13,27|True|30,40|30,40", Text("Clip"));
    // The one clip left is the base clip begun in SetUp: the scenario has to close whatever clips
    // it opens.
    EXPECT_EQ(1, GetGUIState().m_ClipStack.GetCount());
}

TEST_F(ManagedGUITest, StylesHandOutBorrowedStatesAndOffsetsThatKeepThemAlive)
{
    // The four numbers are in the order left, right, top, bottom, as the text form beside them
    // shows.
    EXPECT_EQ("True|True|1,2,3,4 RectOffset (l:1 r:2 t:3 b:4)|True True", Text("StyleParts"));
    EXPECT_EQ("6,9,60|11 True", Text("Lifetimes"));
}

TEST_F(ManagedGUITest, MeasuresCursorColourAndANullContentDraw)
{
    EXPECT_EQ("15,9|False True False|30,9", Text("Measures"));
    EXPECT_EQ("0.5,0.25,1,1|2", Text("CursorAtSpeedZero")) << "speed 0 always shows the cursor; a negative stored speed is the platform's";
    // Created after the calls above, so that only the entries logged by the null draw are counted.
    FullLogRecorder log;
    // The result is ignored: a null content is reported through the log, and the test fails if
    // that message is missing or appears twice.
    CallTestStatic("ManagedGUICalls", "DrawNullContent");
    int errors = 0;
    for (const FullLogEntry& entry : log.entries)
        errors += entry.text.find("GUIContent that is null") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, errors) << log.Describe();
}

namespace
{
    // The GUI class and utility inside a pass of the test's own over one control-ID list.
    class GUIClassTest : public ManagedGUITest
    {
    protected:
        // Makes the event current, opens a pass over m_List, runs one managed method and closes
        // the pass. The list is kept between calls, so a control asked for in the same way gets
        // the same ID in the next pass. A method that returns nothing, or something other than a
        // string, gives "".
        std::string InPass(int type, float x, float y, const char* method, void** arguments = nullptr, int count = -1, const char* className = "GUIClassCalls")
        {
            GUIState& state = GetGUIState();
            InputEvent event;
            event.type = type;
            event.mousePosition = Vector2f(x, y);
            // The event is current before the pass begins, so the pass and the managed code both
            // start from it.
            state.SetCurrentEvent(event);
            state.BeginGUIPass(&m_List);
            MonoObject* result = CallTestStatic(className, method, arguments, count);
            state.EndGUIPass();
            return result != nullptr && mono_object_get_class(result) == mono_get_string_class() ? ToText(result) : "";
        }
        // The counterpart of InPass for methods that are meant to run with no pass open.
        static std::string Call(const char* method)
        {
            return ToText(CallTestStatic("GUIClassCalls", method));
        }
        void TearDown() override
        {
            // A test may end with a control still hot. It is released before the base destroys the
            // GUI state.
            GUIState::SetHotControl(0);
            ManagedGUITest::TearDown();
        }

        // googletest builds a new fixture object for a test, so the list starts empty there and
        // then lasts through its passes. A press and the drag or release after it need that: they
        // must agree on the control's ID.
        ControlIDList m_List;
    };
}

TEST_F(GUIClassTest, SkinsFindStylesByRoleKeyOrNameIgnoringCase)
{
    EXPECT_EQ("True|1,0,0,1 True True|True|True|button|True 21", Call("SkinLookups"))
        << "a missing style is the red stretching error style; a custom style named like a role key replaces it";
    FullLogRecorder log;
    EXPECT_EQ("20", Call("NoCustomStyles"));
    int information = 0;
    for (const FullLogEntry& entry : log.entries)
        information += entry.text.find("custom styles are missing") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, information) << log.Describe();
    // A second recorder, so that the message is counted only in what the destroyed skin logs,
    // apart from the entries gathered above.
    FullLogRecorder destroyed;
    EXPECT_EQ("null", Call("DestroyedSkin"));
    EXPECT_EQ(1, destroyed.Count("GUISkin is NULL")) << destroyed.Describe();
    EXPECT_EQ("0|2|True True 1,1,1,1 0.5,0.5,1,1", Call("Settings"));
}

TEST_F(GUIClassTest, ThePassBracketEndsQuietlyOnlyOnAnExitOneLevelDeep)
{
    EXPECT_EQ("True|False|True False|False", Call("FromException"));
    int instanceID = 4242;
    // A value type is passed by its address, unlike the string objects elsewhere, which are passed
    // as they are.
    void* arguments[] = { &instanceID };
    EXPECT_EQ("True|True", InPass(kEventRepaint, 0.0f, 0.0f, "EndOfPass", arguments, 1)) << "temporaries cleared, the pass's cache selected again";
    // Run through Call, with no pass open: both checks raise.
    EXPECT_EQ("System.ArgumentException|System.ArgumentException", Call("CheckOutside"));
}

TEST_F(GUIClassTest, AnEmptyContentTakesHintZeroAndThePivotsTransformAroundTheirPoint)
{
    // One argument that is null, not an empty argument list. The method answers a number, which
    // InPass would turn into "", so the passes are opened by hand.
    void* none[] = { nullptr };
    GUIState& state = GetGUIState();
    state.BeginGUIPass(&m_List);
    // The number is copied out of its box at once, so the managed object is not needed afterwards.
    const int plain = *static_cast<int*>(mono_object_unbox(CallTestStatic("GUIClassCalls", "ControlID", none, 1)));
    state.EndGUIPass();
    void* empty[] = { mono_string_new(mono_domain_get(), "") };
    state.BeginGUIPass(&m_List);
    const int fromEmpty = *static_cast<int*>(mono_object_unbox(CallTestStatic("GUIClassCalls", "ControlID", empty, 1)));
    state.EndGUIPass();
    void* text[] = { mono_string_new(mono_domain_get(), "x") };
    state.BeginGUIPass(&m_List);
    const int fromText = *static_cast<int*>(mono_object_unbox(CallTestStatic("GUIClassCalls", "ControlID", text, 1)));
    state.EndGUIPass();
    EXPECT_EQ(plain, fromEmpty);
    // The three passes share one list. A different hint does not match the entry made for hint
    // zero and so gets another ID, while equal hints find the same entry again.
    EXPECT_NE(plain, fromText);

    // A scale of 2 around (10, 10) takes a coordinate p to 10 + 2 * (p - 10), so 20 becomes 30 and
    // 10 stays where it is.
    EXPECT_EQ("100,50 100,60|30,30|7,8 0", Call("Pivots")) << "GUIToScreenRect keeps the size under a scale of 2 around (10, 10), and moves the corner";
}

TEST_F(GUIClassTest, TooltipSkinBoxAndRepeatButton)
{
    EXPECT_EQ("empty|True", InPass(kEventRepaint, 0.0f, 0.0f, "Basics"));

    // The text is ignored; what counts is the list and the event that the pass leaves behind.
    InPass(kEventKeyDown, 0.0f, 0.0f, "Box");
    const size_t entries = m_List.entries.size();
    EXPECT_EQ(1u, entries) << "a box takes its control ID on any event";
    EXPECT_EQ(kEventKeyDown, GetGUIState().m_CurrentEvent->type) << "and leaves the event unused";

    // Released outside: false, and the hot control is cleared.
    EXPECT_EQ("False True 12", InPass(kEventMouseDown, 20.0f, 15.0f, "Repeat"));
    EXPECT_EQ("False False 12", InPass(kEventMouseUp, 100.0f, 100.0f, "Repeat"));
    // The last number is 0 here, against 12 for the presses and releases that the button took: an
    // ignored press leaves the event as it was.
    EXPECT_EQ("False False 0", InPass(kEventMouseDown, 100.0f, 100.0f, "Repeat")) << "pressed outside it never becomes hot";
    // Held: true on repaints with the mouse inside only.
    EXPECT_EQ("False True 12", InPass(kEventMouseDown, 20.0f, 15.0f, "Repeat"));
    EXPECT_EQ("True True 7", InPass(kEventRepaint, 20.0f, 15.0f, "Repeat"));
    EXPECT_EQ("False True 7", InPass(kEventRepaint, 100.0f, 100.0f, "Repeat"));
    EXPECT_EQ("True True 7", InPass(kEventRepaint, 25.0f, 20.0f, "Repeat"));
    // A release inside answers True once more and lets the hot control go, in contrast to the
    // release outside above.
    EXPECT_EQ("True False 12", InPass(kEventMouseUp, 25.0f, 20.0f, "Repeat"));
}

namespace
{
    // Sliders and scrollbars, each event in a pass over the same control-ID list, on a clock the
    // case sets.
    class GUISliderTest : public GUIClassTest
    {
    protected:
        void TearDown() override
        {
            // The clock is set through a static managed method and would outlast this fixture, so
            // it is put back before the base tears down.
            CallTestStatic("SliderCalls", "WallClock");
            GUIClassTest::TearDown();
        }
        // Time stands still between calls: a case moves it by naming an absolute time, which makes
        // the repeat delays exact.
        void Clock(double milliseconds)
        {
            void* arguments[] = { &milliseconds };
            CallTestStatic("SliderCalls", "SetClock", arguments, 1);
        }
        // The trough is 110 pixels long, so a 10-pixel thumb leaves 100 free pixels for the values
        // 0..10. The answer gives the value, whether a control is hot, and whether a change was
        // reported. The value is passed in afresh on each call; the fixture does not carry a
        // result into the next event.
        std::string Slide(int type, float x, float value, float size = 0.0f, float start = 0.0f, float end = 10.0f, float thumb = 10.0f)
        {
            void* arguments[] = { &value, &size, &start, &end, &thumb };
            return InPass(type, x, 10.0f, "Slide", arguments, 5, "SliderCalls");
        }
        // The thumb's size is fixed at 10, so on 0..100 the value can reach 90. An x of 5 lies on
        // the left arrow and 115 on the right one.
        std::string Scroll(int type, float x, float value, float left = 0.0f, float right = 100.0f, float arrows = 10.0f)
        {
            float size = 10.0f;
            void* arguments[] = { &value, &size, &left, &right, &arrows };
            return InPass(type, x, 10.0f, "Scroll", arguments, 5, "SliderCalls");
        }
    };
}

TEST_F(GUISliderTest, ASliderDragsFromItsThumbAndJumpsInItsTrough)
{
    // 0..10 on 100 free pixels: 10 pixels a value; the thumb at 3 spans 30..40.
    EXPECT_EQ("3 hot same", Slide(kEventMouseDown, 35.0f, 3.0f)) << "a press on the thumb starts a drag";
    EXPECT_EQ("3.1 hot changed", Slide(kEventMouseDrag, 36.0f, 3.0f)) << "one pixel is a tenth";
    // The value given is returned as it is: the release ends the drag without applying the
    // movement again.
    EXPECT_EQ("3 free same", Slide(kEventMouseUp, 36.0f, 3.0f));
    EXPECT_EQ("3 free same", Slide(kEventMouseUp, 36.0f, 3.0f)) << "a release it does not hold changes nothing";
    // Half the thumb is taken off first: (80 - 5) / 10 = 7.5.
    EXPECT_EQ("7.5 hot changed", Slide(kEventMouseDown, 80.0f, 3.0f)) << "the trough jumps to the value under the mouse, centred on the thumb";
    // Releases the control so that the next press starts free. That press uses 106 free pixels,
    // 10.6 a value, which puts the thumb at 3 * 10.6 = 31.8 with its centre at 33.8. The selection
    // then spans 27.8..39.8, and 28.5 is inside it though left of the thumb.
    GUIState::SetHotControl(0);
    // A 4-pixel thumb at 3 spans 31.8..35.8; its selection is 12 wide about the same centre.
    EXPECT_EQ("3 hot same", Slide(kEventMouseDown, 28.5f, 3.0f, 0.0f, 0.0f, 10.0f, 4.0f));
    GUIState::SetHotControl(0);
    EXPECT_EQ("3 free same", Slide(kEventMouseDown, 35.0f, 3.0f, 0.0f, 4.0f, 4.0f)) << "start == end ignores the press";
    float three = 3.0f;
    void* nullStyle[] = { &three };
    EXPECT_EQ("3 free same", InPass(kEventMouseDown, 35.0f, 10.0f, "NullStyle", nullStyle, 1, "SliderCalls")) << "a null style leaves the slider inert";
    // A thumb as long as the trough leaves no pixels per value: a drag without movement keeps
    // the value instead of 0 / 0.
    EXPECT_EQ("3 hot same", Slide(kEventMouseDown, 50.0f, 3.0f, 0.0f, 0.0f, 10.0f, 110.0f));
    // A drag reports a change even when the value comes out the same.
    EXPECT_EQ("3 hot changed", Slide(kEventMouseDrag, 50.0f, 3.0f, 0.0f, 0.0f, 10.0f, 110.0f));
}

TEST_F(GUISliderTest, AScrollbarPagesAfter250AndThen30Milliseconds)
{
    // Size 2 on 0..10: the thumb at 3 spans 30..60; a press beyond it pages by 1.8.
    Clock(0.0);
    // A page is nine tenths of the size: 3 + 0.9 * 2 = 4.8. The first page comes with the press
    // itself, without any delay.
    EXPECT_EQ("4.8 hot changed", Slide(kEventMouseDown, 105.0f, 3.0f, 2.0f));
    Clock(100.0);
    EXPECT_EQ("4.8 hot same", Slide(kEventRepaint, 105.0f, 4.8f, 2.0f)) << "not before 250 ms";
    Clock(250.0);
    // 4.8 + 1.8 in float.
    EXPECT_EQ("6.60000038 hot changed", Slide(kEventRepaint, 105.0f, 4.8f, 2.0f));
    Clock(270.0);
    // Only 20 ms have passed since the page at 250.
    EXPECT_EQ("6.6 hot same", Slide(kEventRepaint, 105.0f, 6.6f, 2.0f)) << "then every 30 ms";
    Clock(280.0);
    // 30 ms after the last page. 6.6 + 1.8 = 8.4 is cut to 10 - 2 = 8.
    EXPECT_EQ("8 hot changed", Slide(kEventRepaint, 105.0f, 6.6f, 2.0f)) << "clamped to the end minus the size";
    Clock(310.0);
    EXPECT_EQ("8 free same", Slide(kEventRepaint, 105.0f, 8.0f, 2.0f)) << "the thumb (80..110) reached the mouse: the hot control goes";
    GUIState::SetHotControl(0);
    // Reversed, 10..0: the same press pages the other way.
    EXPECT_EQ("1.2 hot changed", Slide(kEventMouseDown, 90.0f, 3.0f, 2.0f, 10.0f, 0.0f));
}

TEST_F(GUISliderTest, ScrollbarArrowsStepAndTheResultStaysInItsRange)
{
    Clock(0.0);
    // The left arrow (0..10) of a bar 0..100, size 10, at 0: pressed and held.
    EXPECT_EQ("0", Scroll(kEventMouseDown, 5.0f, 0.0f));
    EXPECT_EQ("0", Scroll(kEventRepaint, 5.0f, 0.0f)) << "the left arrow at 0 leaves 0";
    EXPECT_EQ("0", Scroll(kEventMouseUp, 5.0f, 0.0f));
    // Reversed (100, 0): the left arrow adds 10 a step, at the first repaint, then after 250 ms,
    // then 30 ms or more after the last.
    EXPECT_EQ("50", Scroll(kEventMouseDown, 5.0f, 50.0f, 100.0f, 0.0f));
    EXPECT_EQ("60", Scroll(kEventRepaint, 5.0f, 50.0f, 100.0f, 0.0f));
    Clock(200.0);
    // 200 ms is still within the first delay, so the 60 passed in comes back unchanged.
    EXPECT_EQ("60", Scroll(kEventRepaint, 5.0f, 60.0f, 100.0f, 0.0f));
    Clock(250.0);
    EXPECT_EQ("70", Scroll(kEventRepaint, 5.0f, 60.0f, 100.0f, 0.0f));
    Clock(279.0);
    // 29 ms after the step at 250; one millisecond more and it steps.
    EXPECT_EQ("70", Scroll(kEventRepaint, 5.0f, 70.0f, 100.0f, 0.0f));
    Clock(280.0);
    EXPECT_EQ("80", Scroll(kEventRepaint, 5.0f, 70.0f, 100.0f, 0.0f));
    // The clock has not moved since the step at 280, so no arrow step is due and only the clamp
    // acts on the 95.
    EXPECT_EQ("90", Scroll(kEventRepaint, 5.0f, 95.0f, 100.0f, 0.0f)) << "clamped to [0, 90]";
    EXPECT_EQ("90", Scroll(kEventMouseUp, 5.0f, 95.0f, 100.0f, 0.0f));
    // A tap without a repaint between steps once, on the release.
    EXPECT_EQ("30", Scroll(kEventMouseDown, 115.0f, 30.0f));
    // No repaint had the chance to apply the step, so the release does it: 30 + 10.
    EXPECT_EQ("40", Scroll(kEventMouseUp, 115.0f, 30.0f));
    // Arrows of width 0 take no room and no press.
    EXPECT_EQ("21", Scroll(kEventMouseDown, 0.0f, 30.0f, 0.0f, 100.0f, 0.0f)) << "the press pages the trough (30 - 9), no arrow steps";
    // The trough press above made the bar hot. Its page was nine tenths of the size 10, hence 30 -
    // 9 = 21.
    GUIState::SetHotControl(0);
    EXPECT_EQ("True", ToText(CallTestStatic("SliderCalls", "Suffixes"))) << "a bar's name plus the suffixes are the skin's part keys";
}

TEST_F(GUISliderTest, AGroupMovesTheOriginAndOnlyOneWithAContentTakesTheMouse)
{
    // MonoBoolean has the width of a managed bool, which matters because the argument is read
    // through its address.
    MonoBoolean bare = 0, content = 1;
    void* withoutContent[] = { &bare };
    void* withContent[] = { &content };
    // Cleared so that the False of the first group does not depend on an earlier event. The bare
    // group runs first because the one with a content sets the flag.
    GetGUIState().m_MouseUsed = 0;
    EXPECT_EQ("10,10|False|0,0", InPass(kEventMouseDown, 20.0f, 20.0f, "Group", withoutContent, 1, "SliderCalls"));
    EXPECT_EQ("10,10|True|0,0", InPass(kEventMouseDown, 20.0f, 20.0f, "Group", withContent, 1, "SliderCalls"));
}

TEST_F(GUISliderTest, ScrollViewsShowTheBarsTheyNeedScrollByWheelAndByRequest)
{
    // The parameters are copies whose addresses go into the array, which is enough for the length
    // of the call. With the default key event, what is tested is the layout and clamping, not
    // scrolling by the mouse.
    auto view = [this](float width, float height, bool noHorizontal, float x, int type = kEventKeyDown) {
        MonoBoolean none = noHorizontal ? 1 : 0;
        void* arguments[] = { &width, &height, &none, &x };
        return InPass(type, 50.0f, 50.0f, "ScrollView", arguments, 4, "SliderCalls");
    };
    // A bar takes 10 of the view's 100 pixels. A content 300 high needs the vertical bar, which
    // leaves 90 pixels, and a width of 90 just fits.
    EXPECT_EQ("90x100|0,0|0,0", view(90.0f, 300.0f, false, 5.0f)) << "a vertical bar only, and scroll.x forced to 0";
    // A width of 100 would fit without the vertical bar but not in the remaining 90, so the
    // horizontal bar appears as well and lowers the height to 90.
    EXPECT_EQ("90x90|5,0|-5,0", view(100.0f, 300.0f, false, 5.0f)) << "the vertical bar makes the view too wide: both bars";
    // 2.5 is below the limit of 150 - 90 = 60 and is kept; the drawn offset is rounded to -2, not
    // -3.
    EXPECT_EQ("90x100|2.5,0|-2,0", view(150.0f, 300.0f, true, 2.5f)) << "no horizontal style: scroll.x clamped, the offset rounded half to even";
    EXPECT_EQ("System.InvalidOperationException", InPass(kEventKeyDown, 0.0f, 0.0f, "EndWithoutView", nullptr, -1, "SliderCalls"));
    EXPECT_EQ("False 0 False|True 0 False|True 5 True|True 60 True|70", ToText(CallTestStatic("SliderCalls", "Towards")))
        << "in sight; needed but not moved; at most 5; all the way; a wide rect centred";
}

TEST_F(GUISliderTest, TheWheelOverAViewScrollsItFromTheNextBegin)
{
    GUIState& state = GetGUIState();
    // Built by hand because InPass has no parameter for the wheel's delta.
    InputEvent wheel;
    wheel.type = kEventScrollWheel;
    wheel.mousePosition = Vector2f(50.0f, 50.0f);
    wheel.delta = Vector2f(0.0f, 1.0f);
    state.SetCurrentEvent(wheel);
    state.BeginGUIPass(&m_List);
    float width = 90.0f, height = 300.0f, x = 0.0f;
    MonoBoolean none = 0;
    // These point at the locals above and are used again for the second pass, so the scroll passed
    // in is still 0 there: the 20 comes from the movement remembered from the wheel.
    void* arguments[] = { &width, &height, &none, &x };
    CallTestStatic("SliderCalls", "ScrollView", arguments, 4);
    state.EndGUIPass();
    EXPECT_EQ(kEventUsed, state.m_CurrentEvent->type) << "the wheel over the view is used";
    EXPECT_EQ("90x100|0,20|0,-20", InPass(kEventKeyDown, 50.0f, 50.0f, "ScrollView", arguments, 4, "SliderCalls")) << "20 a unit, from the next begin";
}

TEST_F(GUISliderTest, AControlInsideAViewKeepsItsIDBetweenTheLayoutAndTheOtherPasses)
{
    for (float size : { 100.0f, 50.0f })
    {
        // An empty list for each size, put into m_List because that is where InPass looks. The
        // three passes that follow share it.
        ControlIDList list;
        m_List = list;
        float width = size, height = size * 3.0f;
        void* arguments[] = { &width, &height };
        // The layout pass runs first, and its ID is the reference. A view that took a different
        // number of IDs in another kind of pass would shift the ID of the control inside it.
        const std::string layout = InPass(kEventLayout, 50.0f, 50.0f, "InsideID", arguments, 2, "SliderCalls");
        EXPECT_EQ(layout, InPass(kEventRepaint, 50.0f, 50.0f, "InsideID", arguments, 2, "SliderCalls")) << "view " << size;
        EXPECT_EQ(layout, InPass(kEventKeyDown, 50.0f, 50.0f, "InsideID", arguments, 2, "SliderCalls")) << "view " << size;
    }
}
