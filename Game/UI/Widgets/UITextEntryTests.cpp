// Text entries on a single-line label of the block font at scale 10 (a letter is 10 pixels
// wide) placed at x 7 with the placeholder "Name": focus and the placeholder, typed characters
// with a validator and a length limit, Return by the event camera's confirm keys, submitting,
// a single line's visible end, and the text kept in the preferences.
#include <gtest/gtest.h>
#include "Platform/Application/RunLoop.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // A desktop player's platform code, and the phone's.
    const char* kDesktop = "2";
    // Passed with focus, blur and type. On this platform typed characters are not taken from the
    // type command, as the "ab" row of the typing test shows; text arrives through the system
    // keyboard instead.
    const char* kPhone = "8";

    class UITextEntryTest : public UISpriteProbeTest
    {
    protected:
        void SetUp() override
        {
            UISpriteProbeTest::SetUp();
            // A skip or fatal failure in the base SetUp only returns from that function, so it has
            // to be checked here before anything is built on the fixture.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            // The font is made once per test. The loops below destroy only E, and Entry makes it
            // again on the same F.
            Sprites("font F\nevent-camera return");
        }
        void TearDown() override
        {
            // Stored preferences would outlast the entries that wrote them. The stored-entry test
            // expects entry.b to be unset at first, so both keys are deleted after each test,
            // while the fixture can still run scripts.
            Sprites("event-camera none\nprefs-delete entry.a\nprefs-delete entry.b");
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            UISpriteProbeTest::TearDown();
        }
        std::string Entry(const std::string& script) { return Sprites("text-entry E F Name\n" + script); }
        // Focus is always given as on the desktop; only the typing uses the platform argument. The
        // result is an edits line from before the typing, then the state line, then the edits line
        // that counts.
        std::string Typed(const std::string& settings, const std::string& typed, const char* platform = kDesktop)
        {
            return Entry(settings + "\nfocus E " + kDesktop + "\nedits E\ntype E " + typed + " " + platform + "\nentry-state E\nedits E");
        }
        InputManager* m_Input = nullptr;
    };
}

// The placeholder is only displayed, at colour 127 instead of 255: the entry's own text stays ""
// in all three states. Focusing replaces it with the bare caret, and leaving while still empty
// brings it back.
TEST_F(UITextEntryTest, ThePlaceholderShowsWhileEmptyAndUnfocused)
{
    EXPECT_EQ("text \"\" shows Name colour 127 pivot MiddleLeft x 7 masked False reveal False focus False\n"
              "text \"\" shows | colour 255 pivot MiddleLeft x 7 masked False reveal True focus True\n"
              "text \"\" shows Name colour 127 pivot MiddleLeft x 7 masked False reveal False focus False\n",
        Entry("entry-state E\nfocus E 2\nentry-state E\nblur E 2\nentry-state E"));
    // User text is kept when focused, and shown in the focused colour when not.
    EXPECT_EQ("text abc shows abc colour 255 pivot MiddleLeft x 7 masked False reveal False focus False\n"
              "text abc shows abc| colour 255 pivot MiddleLeft x 7 masked False reveal True focus True\n",
        Sprites("entry-set E text abc\nentry-state E\nfocus E 2\nentry-state E"));
    // A password field masks while focused and unmasks when left empty.
    Sprites("destroy-now E");
    // Reveal goes on together with the mask because it leaves a masked label's last character
    // readable. While the field has focus that character is the caret, which would otherwise turn
    // into a star.
    EXPECT_EQ("text \"\" shows | colour 255 pivot MiddleLeft x 7 masked True reveal True focus True\n"
              "text \"\" shows Name colour 127 pivot MiddleLeft x 7 masked False reveal False focus False\n",
        Entry("entry-set E password on\nfocus E 2\nentry-state E\nblur E 2\nentry-state E"));
    // An entry without a label reports itself disabled from the start, and focusing it or typing
    // into it changes nothing.
    EXPECT_EQ("text \"\" no label enabled False\ntext \"\" no label enabled False\n",
        Sprites("entry-bare N\nentry-state N\nfocus N 2\ntype N abc 2\nentry-state N"));
}

TEST_F(UITextEntryTest, TypedCharactersThroughTheValidatorAndTheLimit)
{
    // In the typed strings "<" is a backspace, applied after the limit has dropped what does not
    // fit: with max 5, "abcdefg<" becomes abcde and then abcd. Input that changes nothing gives no
    // notice, such as "12" under the filter or a backspace on an empty text. The last row sets its
    // text before the limit, so the excess is cut to two characters without a notice.
    struct Case { const char* settings; const char* typed; const char* platform; const char* result; };
    // One notice for each input, however many characters it brings; a surrogate pair is one
    // character for the limit and for a backspace.
    for (Case c : { Case{ "entry-set E max 5", "abcdefg", kDesktop, "text abcde shows abcde| edits 1" },
                    Case{ "entry-set E max 5", "abcdefg<", kDesktop, "text abcd shows abcd| edits 1" },
                    Case{ "entry-set E filter x", "a1b2", kDesktop, "text ab shows ab| edits 1" },
                    Case{ "entry-set E filter x", "12", kDesktop, "text \"\" shows | edits 0" },
                    Case{ "entry-set E caret x", "<", kDesktop, "text \"\" shows x edits 0" },
                    Case{ "entry-set E caret x", "ab<", kDesktop, "text a shows ax edits 1" },
                    Case{ "entry-set E caret x", "a_b", kDesktop, "text a_b shows a_bx edits 1" },
                    Case{ "entry-set E caret x", "ab", kPhone, "text \"\" shows x edits 0" },
                    Case{ "entry-set E max 3", "ab\\uD83D\\uDE00", kDesktop, "text ab\\uD83D\\uDE00 shows ab\\uD83D\\uDE00| edits 1" },
                    Case{ "entry-set E max 3", "abc\\uD83D\\uDE00", kDesktop, "text abc shows abc| edits 1" },
                    Case{ "entry-set E caret x", "ab\\uD83D\\uDE00<", kDesktop, "text ab shows abx edits 1" },
                    Case{ "entry-set E caret x", "\\uD83D\\uDE00\\uD83D\\uDE00<", kDesktop, "text \\uD83D\\uDE00 shows \\uD83D\\uDE00x edits 1" },
                    Case{ "entry-set E text a\\uD83D\\uDE00bc\nentry-set E max 2", "\"\"", kDesktop, "text a\\uD83D\\uDE00 shows a\\uD83D\\uDE00| edits 0" } })
    {
        Sprites("destroy-now E");
        std::string state = Typed(c.settings, c.typed, c.platform);
        std::string text = state.substr(state.find("text "), state.find(" colour") - state.find("text "));
        // The last line is the count taken after the typing. The search starts before the final
        // newline, at size - 2, because starting on it would find that newline and leave an empty
        // string.
        std::string edits = state.substr(state.rfind('\n', state.size() - 2) + 1);
        edits.pop_back();
        EXPECT_EQ(c.result, text + " edits " + edits) << c.settings << " " << c.typed;
    }
    // Unfocused, nothing is taken.
    Sprites("destroy-now E");
    EXPECT_EQ("text \"\" shows Name colour 127 pivot MiddleLeft x 7 masked False reveal False focus False\n0\n",
        Entry("type E abc 2\nentry-state E\nedits E"));
}

TEST_F(UITextEntryTest, ReturnSubmitsOrBreaksTheLineByTheConfirmKeys)
{
    struct Case { const char* camera; const char* lines; bool control; const char* result; };
    for (Case c : { Case{ "return", "1", false, "text ab focus False edits 1 message ab current E" },
                    Case{ "return", "0", false, "text ab focus False edits 1 message ab current E" },
                    Case{ "return", "0", true, "text ab/cd focus True edits 1" },
                    Case{ "other", "0", false, "text ab/cd focus True edits 1" },
                    Case{ "other", "1", false, "text abcd focus True edits 1" } })
    {
        Sprites("destroy-now E");
        // The key has to be down before the script types, since Return looks at it then. It is
        // released right after the script so that the next case does not inherit it.
        m_Input->SetKeyState(305, c.control ? 1 : 0);
        std::string state = Entry(std::string("event-camera ") + c.camera + "\nentry-set E caret x\nentry-set E lines " + c.lines + "\nfocus E 2\n"
            + "type E ab^cd 2\nentry-state E\nedits E");
        m_Input->SetKeyState(305, 0);
        // A line break inside the text is printed as "/", so the state is one line and the first
        // newline separates it from the edits line.
        std::string text = state.substr(0, state.find(" shows"));
        std::string focus = state.substr(state.find(" focus "), state.find('\n') - state.find(" focus "));
        std::string edits = state.substr(state.find('\n') + 1);
        edits.pop_back();
        EXPECT_EQ(c.result, text + focus + " edits " + edits) << c.camera << " lines " << c.lines << " control " << c.control;
    }
}

// The callback runs before the message, and E is the current entry only during these calls:
// afterwards "current" prints none. The text itself survives the submission.
TEST_F(UITextEntryTest, SubmittingCallsBackSendsTheMessageAndLetsGo)
{
    // The selection is let go; the UI camera's notice of it then shows the text.
    EXPECT_EQ("1 callback ab current E message ab current E\nnone\nNone\n"
              "text ab shows ab colour 255 pivot MiddleLeft x 7 masked False reveal False focus False\n",
        Entry("entry-set E callback x\nfocus E 2\ntype E ab^ 2\nedits E\ncurrent\nselection\nblur E 2\nentry-state E"));
}

// Eight letters need 80 pixels, so only the last five, fcdef, are shown. Four backspaces leave
// cdef, 40 pixels, which fits again: the pivot and x must then return to MiddleLeft and 7.
TEST_F(UITextEntryTest, ASingleLineShowsItsEndRightAligned)
{
    // 50 pixels hold five letters (the caret "x" is no glyph of the font): the text's end shows,
    // flush right at 7 + 50.
    EXPECT_EQ("text cdefcdef shows fcdefx colour 255 pivot MiddleRight x 57 masked False reveal True focus True\n"
              "text cdef shows cdefx colour 255 pivot MiddleLeft x 7 masked False reveal True focus True\n",
        Entry("entry-set E wrap 50\nentry-set E caret x\nfocus E 2\ntype E cdefcdef 2\nentry-state E\ntype E <<<< 2\nentry-state E"));
    // A multi-line label wraps at the same width.
    Sprites("destroy-now E");
    // Five letters fill the first line, cdefc, and def goes to the second. Nothing is cut off, so
    // the label keeps its left pivot and its x.
    EXPECT_EQ("text cdefcdef shows cdefc/defx colour 255 pivot MiddleLeft x 7 masked False reveal True focus True\n",
        Entry("entry-set E wrap 50\nentry-set E lines 0\nentry-set E caret x\nfocus E 2\ntype E cdefcdef 2\nentry-state E"));
}

TEST_F(UITextEntryTest, AStoredEntryLoadsAtStartAndKeepsNoPassword)
{
    Sprites("prefs-set entry.a Ann\ntext-entry A F Name stored entry.a\ntext-entry B F Name stored entry.b");
    // The stored text is loaded at Start, which needs a frame. Starting must not write either: B's
    // key stays unset.
    Frame();
    EXPECT_EQ("text Ann shows Ann colour 255 pivot MiddleLeft x 7 masked False reveal False focus False\nunset\n",
        Sprites("entry-state A\nprefs entry.b"));
    Sprites("entry-set B text Bob\nsave-stored A\nsave-stored B\ntext-entry C F Name stored entry.a\ntext-entry D F Name stored entry.b\nload-stored C\nload-stored D");
    EXPECT_EQ("Ann\nBob\n", Sprites("prefs entry.a\nprefs entry.b"));
    EXPECT_EQ(0u, Sprites("entry-state C\nentry-state D").find("text Ann shows Ann"));
    EXPECT_NE(std::string::npos, Sprites("entry-state D").find("text Bob shows Bob"));
    // A password is not written, and that is said once.
    FullLogRecorder log;
    // Saving a password leaves the key as it was, so Bob is neither overwritten nor deleted. The
    // recorder exists before both saves, and the two together may log only one entry.
    Sprites("entry-set D password on\nentry-set D text secret\nsave-stored D\nsave-stored D");
    EXPECT_EQ("Bob\n", Sprites("prefs entry.b"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ(0u, log.entries[0].text.find("A password entry keeps its text out of the preferences"));
}

// The stored text is the player's own: a limit or a backspace never leaves half of a pair.
TEST_F(UITextEntryTest, AStoredEntryKeepsWholeCharacters)
{
    // The limit counts a, b and the pair as three characters, although they take four UTF-16
    // units. Counting units would cut the pair in half.
    Sprites("text-entry A F Name stored entry.a\nentry-set A max 3\nfocus A 2\ntype A ab\\uD83D\\uDE00 2\nsave-stored A");
    EXPECT_EQ("ab\\uD83D\\uDE00\n", Sprites("prefs entry.a"));
    Sprites("type A \\uD83D\\uDE00c 2\nsave-stored A");
    EXPECT_EQ("ab\\uD83D\\uDE00\n", Sprites("prefs entry.a")) << "nothing past the limit";
    Sprites("type A < 2\nsave-stored A");
    EXPECT_EQ("ab\n", Sprites("prefs entry.a"));
}

namespace
{
    // The phone's path over the stand-in system keyboard.
    class UITextEntryKeyboardTest : public UITextEntryTest
    {
    protected:
        void SetUp() override
        {
            // The delegate, the system keyboard and the host are shared by all tests, so they are
            // reset before the base SetUp creates anything that could use them.
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            GetKeyboardHost() = KeyboardHost();
            UITextEntryTest::SetUp();
        }
        void TearDown() override
        {
            UITextEntryTest::TearDown();
            // Keyboard work is queued on the main loop. It is run off while the delegate still
            // exists, so nothing is left over for the next test.
            RunMainLoop();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
        }
        static void RunMainLoop()
        {
            // HasWork is asked again after each pass, so work queued by other work is run as well.
            while (RunLoop::Main().HasWork())
                RunLoop::Main().RunOnce(0.0);
        }
    };
}

TEST_F(UITextEntryKeyboardTest, APasswordFieldTypesThroughTheKeyboardAndSubmitsWhenDone)
{
    Entry("entry-set E password on\nentry-set E filter x\nentry-set E text a\nfocus E 8");
    // Focusing only queues the opening of the keyboard; its text field can be read once the loop
    // has run.
    RunMainLoop();
    const KeyboardInputView& field = KeyboardDelegate::Instance().TextField();
    EXPECT_EQ(0, field.keyboardType);
    EXPECT_EQ(1, field.autocorrectionType) << "no auto-correction";
    EXPECT_TRUE(field.secure);
    EXPECT_FALSE(KeyboardDelegate::Instance().Multiline());
    EXPECT_EQ("a", std::string(field.text.c_str())) << "opened with the text";
    SystemKeyboard::Type("1b2");
    // The entry picks up the keyboard's text during a frame. From "a1b2" the validator keeps ab,
    // which replaces the keyboard's own text.
    Frame();
    EXPECT_EQ("keyboard ab active True\n", Sprites("keyboard E")) << "the validator's text is written back";
    EXPECT_EQ(0u, Sprites("entry-state E").find("text ab shows "));
    SystemKeyboard::PressDone();
    Frame();
    Frame();
    // Text from the keyboard adds nothing to the edits count, yet Done still sends the message. It
    // also clears the selection and drops the keyboard, whereas leaving the field only hides it.
    EXPECT_EQ("0 message ab current E\nno keyboard\nNone\n", Sprites("edits E\nkeyboard E\nselection"));
}

TEST_F(UITextEntryKeyboardTest, LeavingTheFieldHidesTheKeyboardAndKeepsIt)
{
    Entry("focus E 8");
    RunMainLoop();
    // The keyboard opens with the entry's real text, which is empty, and not with the placeholder
    // Name.
    EXPECT_EQ("keyboard \"\" active True\n", Sprites("keyboard E"));
    Sprites("blur E 8");
    RunMainLoop();
    EXPECT_EQ("keyboard \"\" active False\n", Sprites("keyboard E"));
}
