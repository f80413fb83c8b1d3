// "RivizAdudiv.Input" from behaviour code, over the input manager: key codes and names, one
// frame's press and release, axes and buttons by name, mouse buttons as key codes, text
// composition, and what the calls answer while the shell has filled no device hooks.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/DeviceCallsProbe.h"

namespace
{
    // Puts a fresh InputManager in the context slot that the bindings read. Tests change it
    // directly from C++ and then ask through behaviour code, so each answer has crossed the whole
    // binding.
    class InputBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A return inside the base SetUp does not end this one, so a skip or fatal failure
            // there has to be checked before anything is built on it.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Input = Make<InputManager>();
            // Leaves just the axes that a test adds, so a default axis cannot answer for a name.
            m_Input->GetAxes().clear();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        }
        void TearDown() override
        {
            // Emptied first, so nothing finds the manager through the context while the rest is
            // torn down.
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            // Runs after every test, including the one that has already destroyed the GUI state
            // itself.
            DestroyGUIManagerAndState();
            ScriptBehaviourTest::TearDown();
        }
        // Sets value and rawValue by hand instead of letting input drive them. They must be set
        // before push_back, which stores a copy.
        void AddAxis(const char* name, int type, const char* positive, float value, float raw)
        {
            InputAxis axis(name, type, positive, "", "", "", 0, 3, 0.001f, 3, false, false);
            axis.value = value;
            axis.rawValue = raw;
            m_Input->GetAxes().push_back(axis);
        }

        // For driving the manager directly. It stays valid when a test empties the context slot,
        // which hides the manager from the bindings alone.
        InputManager* m_Input = nullptr;
    };

    // A leading "!" in an answer marks an exception, followed by its type and message.
    const char* const kInvalidKeyCode = "!DevorIdezodera: Invalid KeyCode enum.";
}

// Tries both sides of the limit: 569 is the last valid code, 570 and -1 the nearest invalid ones.
// Code 0 is valid but never pressed, whereas an empty name is unknown and raises.
TEST_F(InputBindingsTest, KeyCodesOutsideTheSetsRaiseAndUnknownNamesRaiseWithTheName)
{
    const struct
    {
        // The call's name, then its arguments, separated by "|".
        const char* operation;
        const char* answer;
    } cases[] = {
        { "key|0", "false" },
        { "keydown|0", "false" },
        { "keyup|0", "false" },
        { "key|570", kInvalidKeyCode },
        { "key|-1", kInvalidKeyCode },
        { "keydown|570", kInvalidKeyCode },
        { "keyup|-1", kInvalidKeyCode },
        { "keydown|-1", kInvalidKeyCode },
        { "keyup|570", kInvalidKeyCode },
        { "keydown|-2147483648", kInvalidKeyCode },
        { "key|569", "false" },
        { "keyname|", "!DevorIdezodera: Input Key named:  is unknown" },
        { "keyname|nope", "!DevorIdezodera: Input Key named: nope is unknown" },
        { "keydownname|nope", "!DevorIdezodera: Input Key named: nope is unknown" },
        { "keyupname|nope", "!DevorIdezodera: Input Key named: nope is unknown" },
        // Names are exact: "a" is a key, "A" and "Space" are not.
        { "keyname|a", "false" },
        { "keyname|A", "!DevorIdezodera: Input Key named: A is unknown" },
        { "keyname|Space", "!DevorIdezodera: Input Key named: Space is unknown" },
        { "keyname|space", "false" },
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed operation tells which
    // row failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, RunDeviceCall(c.operation)) << c.operation;
}

// The range check comes before the manager lookup, so bad codes raise even with the slot empty.
TEST_F(InputBindingsTest, WithoutAnInputManagerKeysAreUpAndBadCodesStillRaise)
{
    m_Input->SetKeyState(StringToKeyCode("a"), 1);
    // Proves that the press is visible first; otherwise the false answers below could come from a
    // key that was never down.
    ASSERT_EQ("true", RunDeviceCall("keydown|97"));
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    for (const char* operation : { "key|97", "keydown|97", "keyup|97", "key|0" })
        EXPECT_EQ("false", RunDeviceCall(operation)) << operation;
    EXPECT_EQ(kInvalidKeyCode, RunDeviceCall("keydown|570"));
    EXPECT_EQ(kInvalidKeyCode, RunDeviceCall("key|-1"));
}

// A quick tap must not get lost: press and release both arrive before EndFrame, and the key still
// counts as held for that frame.
TEST_F(InputBindingsTest, AKeyPressedAndReleasedInOneFrameIsHeldDownAndUpInThatFrame)
{
    const int a = StringToKeyCode("a");
    ASSERT_EQ(97, a);
    m_Input->SetKeyState(a, 1);
    m_Input->SetKeyState(a, 0);
    // Goes through KeyByCode and KeyByName alike, which must agree on code 97.
    for (const char* operation : { "key|97", "keydown|97", "keyup|97", "keyname|a", "keydownname|a", "keyupname|a" })
        EXPECT_EQ("true", RunDeviceCall(operation)) << operation;
    // The pair is anyKey, then anyKeyDown.
    EXPECT_EQ("true true", RunDeviceCall("anykey"));

    // Ends the frame, which drops the press and the release; as the key is already up, nothing
    // remains.
    m_Input->EndFrame();
    for (const char* operation : { "key|97", "keydown|97", "keyup|97" })
        EXPECT_EQ("false", RunDeviceCall(operation)) << operation;
    EXPECT_EQ("false false", RunDeviceCall("anykey"));

    // Held across frames: down only in the first.
    m_Input->SetKeyState(a, 1);
    // The key is still down here, so "held" survives the frame change while "down" does not.
    m_Input->EndFrame();
    EXPECT_EQ("true", RunDeviceCall("key|97"));
    EXPECT_EQ("false", RunDeviceCall("keydown|97"));
    EXPECT_EQ("true false", RunDeviceCall("anykey"));
}

// Several axes may share a name, and the one furthest from 0 wins with its sign kept.
TEST_F(InputBindingsTest, AxesKeepTheLargestMagnitudeAndButtonDownLooksOnlyAtKeyAxes)
{
    // "Both" pairs a key axis (type 0) with one of another type, to show which of the two stored
    // numbers a raw query takes from each.
    AddAxis("Both", 0, "", 0.5f, 0.25f);
    AddAxis("Both", 1, "", -0.7f, -0.9f);
    AddAxis("Even", 0, "", 0.5f, 1.0f);
    AddAxis("Even", 0, "", -0.5f, -1.0f);
    AddAxis("Jump", 2, "j", 0.0f, 0.0f);
    AddAxis("Fire", 0, "f", 0.0f, 0.0f);

    // 0.5 against -0.7: the second is larger in magnitude. The raw query compares 0.25 with -0.7,
    // not with -0.9, and so gives the same answer.
    EXPECT_EQ("-0.7", RunDeviceCall("axis|Both"));
    // Raw: a key axis gives its raw value, any other its value.
    EXPECT_EQ("-0.7", RunDeviceCall("axisraw|Both"));
    EXPECT_EQ("0.5", RunDeviceCall("axis|Even")) << "equal magnitudes keep the first";
    EXPECT_EQ("1", RunDeviceCall("axisraw|Even"));
    // Unknown and empty names read as 0 without an exception, unlike unknown key names.
    EXPECT_EQ("0", RunDeviceCall("axis|nope"));
    EXPECT_EQ("0", RunDeviceCall("axisraw|"));
    EXPECT_EQ("false false false", RunDeviceCall("button|nope"));

    m_Input->SetKeyState(StringToKeyCode("j"), 1);
    m_Input->SetKeyState(StringToKeyCode("f"), 1);
    // The three answers are held, down and up.
    EXPECT_EQ("true false false", RunDeviceCall("button|Jump")) << "a joystick axis is held, never down or up";
    EXPECT_EQ("true true false", RunDeviceCall("button|Fire"));
    // Moves the release into the next frame, so that "up" shows without "down".
    m_Input->EndFrame();
    m_Input->SetKeyState(StringToKeyCode("j"), 0);
    m_Input->SetKeyState(StringToKeyCode("f"), 0);
    EXPECT_EQ("false false false", RunDeviceCall("button|Jump"));
    EXPECT_EQ("false false true", RunDeviceCall("button|Fire"));

    // ResetInputAxes changes nothing on this platform.
    m_Input->EndFrame();
    m_Input->SetKeyState(StringToKeyCode("f"), 1);
    // The call returns nothing, hence the empty answer; the two checks after it show that key and
    // axis state are untouched.
    EXPECT_EQ("", RunDeviceCall("resetaxes"));
    EXPECT_EQ("true true false", RunDeviceCall("button|Fire"));
    EXPECT_EQ("-0.7", RunDeviceCall("axis|Both"));
}

// Button n is key code 323 + n, so 246 reaches 569, the last code, and 247 falls outside. -324
// would land on -1, and for 2147483647 the sum no longer fits an int; both must read as false.
TEST_F(InputBindingsTest, MouseButtonsAreKeyCodesFromMouseZeroAndOutsideTheSetsFalse)
{
    m_Input->SetKeyState(kMouseButtonKeyCode + 7, 1); // "joystick button 0"
    m_Input->SetKeyState(kMouseButtonKeyCode + 2, 1);
    // The highest valid code, which the row for button 246 reads back.
    m_Input->SetKeyState(kKeyCodeCount - 1, 1);
    const struct
    {
        const char* operation;
        const char* answer;
    } cases[] = {
        { "mousebutton|7", "true true false" },
        { "mousebutton|2", "true true false" },
        { "mousebutton|0", "false false false" },
        { "mousebutton|246", "true true false" }, // code 569, the last
        { "mousebutton|247", "false false false" },
        { "mousebutton|300", "false false false" },
        { "mousebutton|-324", "false false false" },
        { "mousebutton|-2147483648", "false false false" },
        { "mousebutton|2147483647", "false false false" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, RunDeviceCall(c.operation)) << c.operation;

    // Fractions survive the trip, and z is added as 0.
    m_Input->SetMousePosition(Vector2f(12.5f, 40.0f));
    EXPECT_EQ("(12.5, 40, 0) true", RunDeviceCall("mouse"));
    EXPECT_EQ("true", RunDeviceCall("simulate"));
    // With an argument the call sets the flag and answers with the new value; the next check
    // confirms it on the native side.
    EXPECT_EQ("false", RunDeviceCall("simulate|false"));
    EXPECT_FALSE(m_Input->GetSimulateMouseWithTouches());
}

// The eat-key getter combines two sources, the stored flag and the GUI's modal window, and the
// steps below switch them one at a time.
TEST_F(InputBindingsTest, CompositionStateIsKeptAndEatKeyPressFallsBackOnAModalWindow)
{
    EXPECT_EQ("(0, 0)", RunDeviceCall("cursor"));
    EXPECT_EQ("(3.5, -2)", RunDeviceCall("cursor|3.5|-2"));
    EXPECT_EQ(3.5f, m_Input->GetCompositionCursorPos().x);
    // The number in front is the composition mode and the last quoted text is the input string, as
    // the next call shows.
    EXPECT_EQ("0 '' false ''", RunDeviceCall("ime"));
    m_Input->SetInputString("hi");
    EXPECT_EQ("2 '' false 'hi'", RunDeviceCall("ime|2"));
    EXPECT_EQ(2, m_Input->GetIMECompositionMode());

    EXPECT_EQ("true", RunDeviceCall("eatkey"));
    EXPECT_EQ("false", RunDeviceCall("eatkey|false"));
    // Opens a modal window while the flag is false, so a true answer can come from nothing but the
    // window.
    GetGUIState().DoWindow(3, Rectf(0.0f, 0.0f, 10.0f, 10.0f), nullptr, GUIContent(), nullptr, nullptr, true, true);
    EXPECT_EQ("true", RunDeviceCall("eatkey")) << "the GUI's modal window answers while the flag is off";
    // Takes the modal window away, which leaves the flag to answer again.
    DestroyGUIManagerAndState();
    EXPECT_EQ("false", RunDeviceCall("eatkey"));

    // Gyroscope index 3 is accepted like any other, and gives the identity rotation and a zero
    // vector.
    EXPECT_EQ("(0, 0, 0, 1) (0, 0, 0)", RunDeviceCall("devicepose|3"));
}

// Without the shell's hooks there are no touches, samples or controllers; the index checks
// still raise.
TEST_F(InputBindingsTest, WithoutTheShellThereIsNoDeviceInput)
{
    // Asked through both managed classes that share the native count.
    EXPECT_EQ("0 0", RunDeviceCall("touchcount"));
    EXPECT_EQ("!DevorIdezodera: Index out of bounds.", RunDeviceCall("touch|0"));
    EXPECT_EQ("!DevorIdezodera: Index out of bounds.", RunDeviceCall("legacytouch|0"));
    EXPECT_EQ("!DevorIdezodera: Index out of bounds.", RunDeviceCall("accel|0"));
    EXPECT_EQ("0:", RunDeviceCall("joysticks"));
    EXPECT_EQ("0 false 0", RunDeviceCall("touchesnew"));
    // Four zero vectors, then the attitude, whose default is the identity rotation.
    EXPECT_EQ("(0, 0, 0) (0, 0, 0) (0, 0, 0) (0, 0, 0) (0, 0, 0, 1)", RunDeviceCall("gyro"));
}

// An index below the touch count whose touch the shell cannot find (its slots changed between
// the count and the read) is an internal error, not an index out of bounds; at or past the
// count, or below 0, the index is out of bounds.
TEST_F(InputBindingsTest, ATouchInRangeThatTheShellCannotFindIsAnInternalError)
{
    DeviceBindingHooks& hooks = GetDeviceBindingHooks();
    // A full copy, put back at the end because the table is shared by the whole process.
    const DeviceBindingHooks saved = hooks;
    // Lambdas without captures convert to the plain function pointers that the table holds. The
    // count claims 2 touches while the reader finds index 0 alone, which imitates slots that
    // changed in between.
    hooks.getTouchCount = [] { return 2; };
    hooks.readTouch = [](int index, ScriptingTouch& touch) {
        if (index != 0)
            return false;
        touch.fingerId = 7;
        return true;
    };
    const struct
    {
        const char* operation;
        const char* answer;
    } cases[] = {
        { "touch|1", "!DevorIdezodera: Internal error." },
        { "legacytouch|1", "!DevorIdezodera: Internal error." },
        { "touch|2", "!DevorIdezodera: Index out of bounds." },
        { "touch|-1", "!DevorIdezodera: Index out of bounds." },
        { "legacytouch|2", "!DevorIdezodera: Index out of bounds." },
    };
    // EXPECT and not ASSERT, so a mismatch does not leave the test before the hooks are restored.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, RunDeviceCall(c.operation)) << c.operation;
    const std::string found = RunDeviceCall("touch|0");
    // rfind from position 0 can match at the very start alone, so this checks that the answer
    // begins with finger id 7.
    EXPECT_EQ(0u, found.rfind("7 ", 0)) << found;
    hooks = saved;
}
