// The managed text editor called directly over a style on a fixed font (advance 8, line 16),
// and the GUI's text and password fields inside passes, typed into through the stand-in
// keyboard.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Application/RunLoop.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Tests/Support/GUIPassTestFixture.h"

namespace
{
    // Filled through RecordTextWidth, one width per text draw. It is a global because the draw
    // calls are free functions with no fixture to write to, so it outlives a test and has to be
    // cleared before a measurement.
    std::vector<float> gDrawnTextWidths;

    // Swallows texture draws, so a field's background adds no entry and the number of recorded
    // widths equals the number of texts drawn.
    void RecordNoTexture(const Rectf&, Texture*, const ColorRGBAf&, const RectOffset&)
    {
    }

    void RecordTextWidth(const GUIStyle&, const Rectf&, TextMeshGenerator& generator)
    {
        gDrawnTextWidths.push_back(generator.GetBounds().width);
    }

    // Replaces the style's two draw calls with the recorders above and reaches the managed editor
    // through static methods of TextEditorCalls, which return their findings as one string to
    // compare.
    class TextEditingTest : public GUIPassTest
    {
    protected:
        TextEditingTest() : GUIPassTest(GUIStyleDrawCalls{ &RecordNoTexture, &RecordTextWidth }) {}
        void SetUp() override
        {
            GUIPassTest::SetUp();
            // A skip or a fatal failure inside the base SetUp only leaves the base function, so it
            // has to be tested here before m_Font is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            // Lines of 16.
            m_Font->SetLineSpacing(16.0f);
            gDrawnTextWidths.clear();
        }
        // With the defaults the method is called without arguments. Otherwise the array follows
        // Mono's calling rule: a value type goes in as the address of its value, a string as the
        // object pointer itself.
        static std::string Text(const char* method, void** arguments = nullptr, int count = -1)
        {
            return ToText(CallTestStatic("TextEditorCalls", method, arguments, count));
        }
        // Builds the key map for the given platform and returns its size. The map stays in use for
        // later Key calls, so this is also how a test chooses which key set it types against.
        static int KeyMapSize(int platform)
        {
            void* arguments[] = { &platform };
            // The int comes back boxed; unboxing gives a pointer into that object, which is read
            // at once.
            return *static_cast<int*>(mono_object_unbox(CallTestStatic("TextEditorCalls", "BuildKeyMap", arguments, 1)));
        }
        // Sends one event built from the chord to an editor holding the text and the two ends. The
        // result reads: handled or not, the text with line feeds shown as '/', then cursor and
        // select. The added bits go on top of the chord's own modifiers.
        static std::string Key(const char* chord, const char* text, int cursor, int select, int added = 0, int type = kEventKeyDown)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), chord), &added, &type, mono_string_new(mono_domain_get(), text), &cursor, &select };
            return Text("Key", arguments, 6);
        }
    };
}

TEST_F(TextEditingTest, EditsChangeTheTextAndLeaveBothEndsWhereTheyBelong)
{
    // One managed call runs all the cases, and '|' parts their results in the order of the message
    // below. For example "True ac 1 1" is backspace at 2 in "abc": the b goes and both ends land
    // on 1.
    EXPECT_EQ("0 3 abc -1"
              "|False abc 0 0"
              "|True ac 1 1"
              "|False abc 3 3"
              "|False"
              "|True abcd 2 2"
              "|True ab/ 3 3|False"
              "|axyc 3 3 True"
              "|abcfdeg 6 6 -1"
              "|deabcfg 0 0"
              "|abc 1 2"
              "|bc 3",
              Text("Edits"))
        << "select all; backspace at 0 and at 2; delete at the end; delete word forward at the end and before a line feed; delete line back "
           "twice; a replaced selection; the selection moved after and before itself, and without an alt cursor; an end past the text";
}

TEST_F(TextEditingTest, TheClipboardSkipsPasswordsAndUndoRestoresTheBackup)
{
    // In the first piece the clipboard still holds "keep" and "secret" is whole with 0 to 6
    // selected, so neither copying nor cutting took anything from a password.
    EXPECT_EQ("keep False secret 0 6|ab True|True c 0 0|True cab 3 3|False False cab 3 3|abc 1 2", Text("Clipboard"));
}

TEST_F(TextEditingTest, FocusFollowsTheKeyboardControlAndTheEndsAreClamped)
{
    EXPECT_EQ("0 0 True|0 3 True|False 0,0 3 0 3 1|True 0 3", Text("Focus"))
        << "multi-line focus puts both ends at 0, single-line selects all; losing the keyboard control drops focus and scroll";
}

TEST_F(TextEditingTest, TheScrollOffsetKeepsTheCaretInViewAndNeverGoesBelowZero)
{
    // Each piece is an x,y offset. With an advance of 8 the first one's 48 is six characters
    // sideways, with no vertical scroll.
    EXPECT_EQ("48,0|0,0|0,0|0,30|0,0|0,0", Text("Scroll"));
}

TEST_F(TextEditingTest, MovesScansAndSelectionsByCharactersLinesWordsAndParagraphs)
{
    // The first two pieces show a selection collapsing without a further step: left puts both ends
    // on its near end, 2, and right puts both on its far end, 5.
    EXPECT_EQ("2 2|5 5"
              "|1 2|0 -1|4 2"
              "|3 3 9,9|2|5 1|6"
              "|3 2 3 1 2 0 4 2 9"
              "|0 0 False 5 3 True 2 5"
              "|1 1 4 4 3 0"
              "|3 0 6 3",
              Text("Moves"))
        << "left/right with a selection; up, up from the first line, down; line start keeps the scroll; line end; paragraph forward at the "
           "end; paragraph back; word scans; current word; word selections that stop at the anchor; current paragraph";
}

TEST_F(TextEditingTest, PointsPlaceTheCaretAndDragsSelectWholeWords)
{
    EXPECT_EQ("False False True|3 3 5|0 5 5 3 4 2", Text("Mouse"));
}

TEST_F(TextEditingTest, ParagraphDragsStayInsideTheTextAtBothEnds)
{
    // The two numbers in each piece are the ends of the selection. They stay between 0 and 5, and
    // the empty text gives 0 0.
    EXPECT_EQ("none 0 2|none 5 0|none 5 3|none 0 0|none 0 0|none 0 0", Text("ParagraphDrags"))
        << "a point just before the start, a start at 0, a start at the end, one before the first line feed, and an empty text";
}

TEST_F(TextEditingTest, OperationsRunByCodeAndOnlyEditsReportAChange)
{
    // A line reads: code, reported change, text, cursor, select, clipboard. The second line of a
    // pair runs the same code where it has nothing to do. For code 38, "ab cd" loses its last word
    // and leaves "ab " with the caret at 3, while at 0 the text stays and the result is False.
    EXPECT_EQ("36 True a cd 1 1 P\n36 False ab 2 2 P\n"
              "37 True b cd 0 0 P\n37 False ab 0 0 P\n"
              "38 True ab  3 3 P\n38 False ab 0 0 P\n"
              "39 True cd 0 0 P\n39 False ab 2 2 P\n"
              "40 True ab/ 3 3 P\n40 False ab/cd 3 3 P\n"
              "41 True  cd 0 0 ab\n41 False ab 1 1 P\n"
              "42 False ab cd 0 2 ab\n43 True aPb 2 2 P\n"
              "44 False ab 0 2 P\n45 False ab 0 0 P\n0 False ab 0 0 P\n",
              Text("Operations"))
        << "Copy reports false even when it copied";
}

TEST_F(TextEditingTest, CodesWithoutAnOperationLogOnceAtInformationLevel)
{
    for (int code : { 8, 9, 24, 25, 46 })
    {
        FullLogRecorder log;
        void* arguments[] = { &code };
        EXPECT_EQ("False ab 1 1", Text("NoOperation", arguments, 1)) << code;
        // Stops here when nothing was logged, since front() on an empty list is undefined.
        ASSERT_FALSE(log.entries.empty());
        // The first entry supplies the mode that the message naming the code must match, so the
        // test does not spell out a number for the level.
        const int information = log.entries.front().mode;
        // Codes 8, 9, 24 and 25 are printed by name, such as "Reserved8"; 46 has no name and is
        // printed as its number.
        const std::string name = code == 46 ? "46" : "Reserved" + std::to_string(code);
        int logged = 0;
        for (const FullLogEntry& entry : log.entries)
        {
            if (entry.text.find(name) != std::string::npos)
            {
                logged++;
                EXPECT_EQ(information, entry.mode) << entry.text;
                EXPECT_EQ(15u, entry.text.find(name)) << "a fixed 15-character text before the name: " << entry.text;
            }
        }
        // Counted over the whole log, so a second message for the same code fails the test as well
        // as a missing one.
        EXPECT_EQ(1, logged) << log.Describe();
    }
}

TEST_F(TextEditingTest, ThePlayersKeyMapBindsItsChordsAndIgnoresBit20AndKeyUps)
{
    // Size aside, this call leaves the map in place that the Key calls below are resolved against.
    // It has as many chords as the maps of platforms 2 and 8 in the next test.
    EXPECT_EQ(37, KeyMapSize(-1));
    // The temporary vector lives until the end of the full expression, so its data pointer holds
    // for the whole call.
    EXPECT_EQ("276 4", Text("KeyCodeOf", std::vector<void*>{ mono_string_new(mono_domain_get(), "left") }.data(), 1));
    EXPECT_EQ("278 4", Text("KeyCodeOf", std::vector<void*>{ mono_string_new(mono_domain_get(), "home") }.data(), 1));
    EXPECT_EQ("279 4", Text("KeyCodeOf", std::vector<void*>{ mono_string_new(mono_domain_get(), "end") }.data(), 1));
    EXPECT_EQ("True abc 1 1", Key("left", "abc", 2, 2)) << "handled though no text changed";
    EXPECT_EQ("True abc 1 1", Key("left", "abc", 2, 2, 0x20)) << "bit 0x20 plays no part and the modifiers come back";
    EXPECT_EQ("False abc 2 2", Key("left", "abc", 2, 2, 0, kEventKeyUp));
    EXPECT_EQ("False abc 2 2", Key("q", "abc", 2, 2));
    // The '#' adds shift, so only the cursor moves, to 1, while select stays at 2 as the anchor.
    EXPECT_EQ("True abc 1 2", Key("#left", "abc", 2, 2));
    // The line feed sits at index 2, so the caret's line runs from 3 to 5; home goes to 3 and end
    // to 5.
    EXPECT_EQ("True ab/cd 3 3", Key("home", "ab\ncd", 4, 4));
    EXPECT_EQ("True ab/cd 5 5", Key("end", "ab\ncd", 4, 4));
    // K1 and K13 mean different things in the two key sets. Here K1 goes from 5 back to 3, the
    // start of "cd"; in the next test the same chord goes to 0.
    EXPECT_EQ("True ab cd 3 3", Key("K1", "ab cd", 5, 5)) << "to the start of the previous word";
    EXPECT_EQ("True ab 0 2", Key("K13", "ab", 1, 1)) << "select all";
    EXPECT_EQ("True ab/ 3 3", Key("K14", "ab\ncd", 5, 5)) << "delete line back";
}

TEST_F(TextEditingTest, TheOtherPlatformsTakeTheFirstKeySet)
{
    for (int platform : { 1, 3, 4, 0 })
        EXPECT_EQ(48, KeyMapSize(platform)) << platform;
    for (int platform : { 2, 8 })
        EXPECT_EQ(37, KeyMapSize(platform)) << platform;
    // The loops above left the map of platform 8 in place, so the first key set is built again
    // before keys are typed.
    ASSERT_EQ(48, KeyMapSize(0));
    EXPECT_EQ("True ab cd 0 0", Key("K1", "ab cd", 5, 5)) << "to the start of the displayed line";
    EXPECT_EQ("True ab/cd 3 3", Key("K13", "ab\ncd", 4, 4)) << "to the start of the logical line";
}

namespace
{
    // Fields inside passes over one control-ID list, typed into through the stand-in keyboard.
    class TextFieldTest : public TextEditingTest
    {
    protected:
        // The keyboard's state is process-wide, so it is reset before the base fixture starts; a
        // keyboard left up by an earlier test would otherwise make KeyboardIsActive true too
        // early.
        void SetUp() override
        {
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
            GetKeyboardHost() = KeyboardHost();
            TextEditingTest::SetUp();
        }
        void TearDown() override
        {
            TextEditingTest::TearDown();
            // Queued keyboard work is run while the delegate still exists, and only then is the
            // delegate destroyed.
            RunMainLoop();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
        }
        // Runs turns until nothing is queued, including work queued by the turns themselves.
        static void RunMainLoop()
        {
            while (RunLoop::Main().HasWork())
                RunLoop::Main().RunOnce(0.0);
        }
        // The keyboard's views go up on the run loop's next turn.
        std::string InPass(int type, float x, float y, const char* method, void** arguments = nullptr, int count = -1)
        {
            // The result is taken before the run loop turns, so what the keyboard does in response
            // shows up in the next pass, not in this string.
            const std::string result = GUIPassTest::InPass(type, x, y, "TextFieldCalls", method, arguments, count);
            RunMainLoop();
            return result;
        }
        static const KeyboardDelegate& Delegate() { return KeyboardDelegate::Instance(); }
    };
}

TEST_F(TextFieldTest, APressOpensTheKeyboardWhoseTypingTheFieldFollowsUntilDone)
{
    InPass(kEventLayout, 0.0f, 0.0f, "Two");
    // The string reads: A's text, '|', B's text, the changed flag, then four values for who holds
    // control. The last is the keyboard's owner and goes to "none" once the edit is done. A lies
    // at y 10 and B at y 40.
    EXPECT_EQ("| False 0 0 -1 none", InPass(kEventMouseDown, 50.0f, 25.0f, "Two")) << "a press between the fields does nothing";
    EXPECT_FALSE(KeyboardIsActive());

    EXPECT_EQ("| False A A A A", InPass(kEventMouseDown, 50.0f, 10.0f, "Two"));
    EXPECT_EQ(kEventUsed, GetGUIState().m_CurrentEvent->type);
    ASSERT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(Delegate().Multiline());
    EXPECT_FALSE(Delegate().TextField().secure);

    SystemKeyboard::Type("abc");
    EXPECT_EQ("| False A A A A", InPass(kEventKeyDown, 0.0f, 0.0f, "Two")) << "only a repaint copies the typing";
    EXPECT_EQ("abc| False A A A A", InPass(kEventRepaint, 0.0f, 0.0f, "Two"));
    EXPECT_EQ("abc| False A A A A", InPass(kEventRepaint, 0.0f, 0.0f, "Two"));
    SystemKeyboard::PressDone();
    EXPECT_EQ("abc| True A A A none", InPass(kEventRepaint, 0.0f, 0.0f, "Two")) << "done: changed once, the keyboard dropped";
    EXPECT_EQ("abc| False A A A none", InPass(kEventRepaint, 0.0f, 0.0f, "Two"));
    EXPECT_EQ("abc| False A A A none", InPass(kEventMouseUp, 50.0f, 10.0f, "Two")) << "the field never clears the hot control";
}

TEST_F(TextFieldTest, PressingASecondFieldDropsTheFirstOnesKeyboard)
{
    EXPECT_EQ("| False A A A A", InPass(kEventMouseDown, 50.0f, 10.0f, "Two"));
    SystemKeyboard::Type("abc");
    // No repaint comes between the typing and this press, so "abc" never reaches A and both texts
    // are still empty.
    EXPECT_EQ("| False B B B B", InPass(kEventMouseDown, 50.0f, 40.0f, "Two"));
    ASSERT_TRUE(KeyboardIsActive());
    EXPECT_EQ("", std::string(Delegate().TextField().text.c_str())) << "B's keyboard opens with B's text";
    SystemKeyboard::Type("xy");
    SystemKeyboard::PressDone();
    EXPECT_EQ("|xy True B B B none", InPass(kEventRepaint, 0.0f, 0.0f, "Two")) << "A never sees B's typing";
}

TEST_F(TextFieldTest, MaxLengthCutsAndTheOverloadsPassTheirMultilineFlag)
{
    // Runs one of five overloads, chosen by index. The array holds the addresses of the lambda's
    // own parameters, which last for the call.
    auto overload = [this](int which, int maxLength, int type, float y = 10.0f) {
        void* arguments[] = { &which, &maxLength };
        return InPass(type, 50.0f, y, "Overload", arguments, 2);
    };
    // A length of 0 is a real limit and leaves nothing, while a length of 3 keeps "abc" of
    // "abcdef".
    EXPECT_EQ("", overload(1, 0, kEventKeyDown));
    EXPECT_EQ("abc", overload(1, 3, kEventKeyDown));
    EXPECT_EQ("abcdef", overload(1, -1, kEventKeyDown)) << "a negative length never cuts";
    EXPECT_EQ("abcdef", overload(4, -5, kEventKeyDown));
    EXPECT_EQ("ab", overload(4, 2, kEventKeyDown));

    // Which keyboard each overload asks for: TextField with a length and a style is multi-line,
    // TextArea with them single-line.
    const bool multiline[] = { false, true, true, false, false };
    for (int which = 0; which < 5; which++)
    {
        // Takes down the previous overload's keyboard first, or the check for an active one would
        // pass without this press opening any.
        KeyboardHide();
        RunMainLoop();
        overload(which, -1, kEventMouseDown);
        ASSERT_TRUE(KeyboardIsActive()) << which;
        EXPECT_EQ(multiline[which], Delegate().Multiline()) << which;
        // The field leaves the hot control set after a press, so it is cleared by hand for the
        // next overload.
        GUIState::SetHotControl(0);
    }
}

TEST_F(TextFieldTest, APasswordFieldShowsMasksAndReturnsThePasswordUntilTheEditEnds)
{
    MonoBoolean unchanged = 0, changedBefore = 1;
    void* plain[] = { &unchanged };
    void* earlier[] = { &changedBefore };
    // The three values are the returned password, the changed flag and the text on show. Unmasked,
    // "iii" would measure 12 instead of 24.
    EXPECT_EQ("iii False ***", InPass(kEventRepaint, 0.0f, 0.0f, "Password", plain, 1));
    ASSERT_EQ(1u, gDrawnTextWidths.size());
    EXPECT_EQ(24.0f, gDrawnTextWidths[0]) << "three masks of 8, not three narrow characters of 4";
    EXPECT_EQ("iii True iii", InPass(kEventKeyDown, 0.0f, 0.0f, "Password", earlier, 1)) << "an earlier change stays";

    InPass(kEventMouseDown, 50.0f, 10.0f, "Password", plain, 1);
    ASSERT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(Delegate().TextField().secure);
    EXPECT_EQ("iii", std::string(Delegate().TextField().text.c_str())) << "the keyboard edits the real password";
    SystemKeyboard::Type("ii");
    // Dropping the earlier width makes entry 0 the one from the next repaint.
    gDrawnTextWidths.clear();
    EXPECT_EQ("iii False iiiii", InPass(kEventRepaint, 0.0f, 0.0f, "Password", plain, 1)) << "the typing shows, the result waits for done";
    ASSERT_EQ(1u, gDrawnTextWidths.size());
    EXPECT_EQ(40.0f, gDrawnTextWidths[0]) << "five masks";
    SystemKeyboard::PressDone();
    EXPECT_EQ("iiiii True iiiii", InPass(kEventRepaint, 0.0f, 0.0f, "Password", plain, 1));

    // Of the four events tried, the repaint and the mouse press get the masks, and the key press
    // and the layout get the plain text.
    auto mask = [this](int type) {
        void* arguments[] = { mono_string_new(mono_domain_get(), "pass") };
        return InPass(type, 0.0f, 0.0f, "Mask", arguments, 1);
    };
    EXPECT_EQ("####", mask(kEventRepaint));
    EXPECT_EQ("####", mask(kEventMouseDown));
    EXPECT_EQ("pass", mask(kEventKeyDown));
    EXPECT_EQ("pass", mask(kEventLayout));
}
