// The dispatcher's per-frame input loop on scripted touches, mouse buttons, keys and axes: the
// notification sequences of taps, drags, drops and selections, tap policies, double taps on the
// fake clock, key navigation, typed text and tooltips.
#include <gtest/gtest.h>
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // Variables rather than constants passed by value, because a probe call takes the address of
    // each value argument.
    MonoBoolean kInputYes = 1;
    MonoBoolean kInputNo = 0;
    const int kPolicyOff = 0, kPolicyOn = 1, kPolicyUnlessMoved = 2;
    // Mouse buttons share the key numbering: a test presses them through Key, just like the keys.
    // KeyNavigated prints the same numbers, 273 for up and 27 for escape.
    const int kKeyDelete = 127, kKeyEscape = 27, kKeyUp = 273, kMouseLeft = 323, kMouseRight = 324;

    // The touches the device reports this frame.
    std::vector<ScriptingTouch>& ScriptedTouches()
    {
        // The device hooks are plain functions without a fixture to look into, so the touches live
        // in a static that both the hooks and the tests reach. SetUp and TearDown empty it, so no
        // touch passes from one test to the next.
        static std::vector<ScriptingTouch> touches;
        return touches;
    }
    int ScriptedTouchCount() { return int(ScriptedTouches().size()); }
    bool ReadScriptedTouch(int index, ScriptingTouch& touch)
    {
        // An index outside the list leaves the caller's touch as it was and reports false.
        if (index < 0 || index >= ScriptedTouchCount())
            return false;
        touch = ScriptedTouches()[size_t(index)];
        return true;
    }

    // A screen 640 pixels high, for the tap distance.
    class TallScreen : public ScreenManager
    {
    public:
        int GetHeight() const override { return 640; }
    };

    // A 480 x 320 view; the boxes lie at depth 10, where one unit is about 27.7 pixels.
    class UICameraInputTest : public UIToolkitHostedTest<ScriptedPhysicsTest>
    {
    protected:
        // The hooks are saved before they are replaced, so that TearDown can put the former ones
        // back. The scripted input manager is then set in the context, where the tests change its
        // keys, mouse and axes through m_Input.
        void SetUp() override
        {
            UIToolkitHostedTest<ScriptedPhysicsTest>::SetUp();
            // A skip or fatal failure in the base SetUp returns only from that function, so it has
            // to be asked for here before anything is built on top of it.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The centre of this view is (240, 160), where most presses land and where a box at x
            // = 0 lies.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
            m_SavedHooks = GetDeviceBindingHooks();
            GetDeviceBindingHooks().getTouchCount = &ScriptedTouchCount;
            GetDeviceBindingHooks().readTouch = &ReadScriptedTouch;
            ScriptedTouches().clear();
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        }
        // Undoes SetUp and the screen swap before the base class tears down, so that the context
        // no longer names this test's input manager and the window is back at 128 x 128.
        void TearDown() override
        {
            // Only a test that installed its own screen manager has one to release here; the flag
            // is set right after the installation.
            if (m_TallScreen)
                ReleaseScreenManager();
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            GetDeviceBindingHooks() = m_SavedHooks;
            ScriptedTouches().clear();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            UIToolkitHostedTest<ScriptedPhysicsTest>::TearDown();
        }

        void MakeCamera(bool touch = true, bool mouse = false, bool keyboard = false, bool gamepad = false, bool multi = true)
        {
            // The probe reads its arguments through their addresses as MonoBoolean, so each bool
            // is first converted into a local of that type.
            MonoBoolean t = touch, m = mouse, k = keyboard, g = gamepad, mt = multi;
            Probe("UIInputProbe", "MakeCamera", { &t, &m, &k, &g, &mt });
        }
        // At about 27.7 pixels a unit, a box 4 wide and 10 high covers roughly 55 pixels to each
        // side of its centre and 138 up and down. The vertical drags of up to 70 pixels therefore
        // stay on the box, while a point at x = 20 misses it.
        void MakeBox(const char* name, float x, float sx = 4.0f)
        {
            float y = 0.0f, z = 10.0f, sy = 10.0f;
            Probe("UIInputProbe", "MakeBox", { String(name), &x, &y, &z, &sx, &sy });
        }
        std::string Take() { return ProbeText("UIInputProbe", "Take"); }
        std::string Call(const char* method, const char* name) { return ProbeText("UIInputProbe", method, { String(name) }); }
        std::string Fingers() { return ProbeText("UIInputProbe", "Fingers"); }

        // Phase 0 goes down, 1 moves and 3 lifts, as the tests use them. The raw position equals
        // the current one in all phases, not the place where the touch began.
        static ScriptingTouch Touch(int finger, int phase, float x, float y)
        {
            ScriptingTouch touch{};
            touch.fingerId = finger;
            touch.phase = phase;
            touch.position = Vector2f(x, y);
            touch.rawPosition = touch.position;
            touch.tapCount = 1;
            return touch;
        }
        // One frame with these touches (then none), 20 ms after the last; the frame's key and
        // button edges and typed text end with it.
        void FrameWith(std::vector<ScriptingTouch> touches, double seconds = 0.02)
        {
            // The touches must be in place before the frame runs, since the hooks are read during
            // it. Clearing them afterwards means that a finger missing from the next call is
            // simply not reported, not lifted.
            ScriptedTouches() = std::move(touches);
            FrameAfter(seconds);
            ScriptedTouches().clear();
            // Comes after the frame, or the key edges would be gone before the dispatcher reads
            // them. A held key stays down but no longer counts as newly pressed.
            m_Input->EndFrame();
        }
        void Key(int code, bool down) { m_Input->SetKeyState(code, down ? 1 : 0); }
        void Mouse(float x, float y) { m_Input->SetMousePosition(Vector2f(x, y)); }

        // A finger that goes down at (240, 160), moves by dy in one step and lifts there.
        // Half a second after the last, so that no two taps make a double tap.
        std::string SwipeAndLift(float dy)
        {
            // Half a second is twice the quarter second within which a second tap counts as a
            // double tap.
            FrameWith({}, 0.5);
            FrameWith({ Touch(0, 0, 240.0f, 160.0f) });
            FrameWith({ Touch(0, 1, 240.0f, 160.0f + dy) });
            FrameWith({ Touch(0, 3, 240.0f, 160.0f + dy) });
            return Take();
        }

        DeviceBindingHooks m_SavedHooks{};
        InputManager* m_Input = nullptr;
        bool m_TallScreen = false;
    };
}

TEST_F(UICameraInputTest, ATouchBeginningAndEndingInOneFrameTapsAndLeavesNoRecord)
{
    MakeCamera();
    MakeBox("Button", 0.0f);
    // With multi-touch the record goes by the finger's own number, hence 3:Button below. Pressing
    // alone neither selects nor taps; both come with the release.
    FrameWith({ Touch(3, 0, 240.0f, 160.0f), });
    EXPECT_EQ("Button:PressChanged(True)\n", Take());
    EXPECT_EQ("3:Button", Fingers());
    FrameWith({ Touch(3, 3, 240.0f, 160.0f) });
    EXPECT_EQ("Button:PressChanged(False)\nButton:SelectionChanged(True)\nButton:Tapped()\n", Take());
    EXPECT_EQ("", Fingers());

    // Both phases in one frame: one call does the press and the release.
    Call("Select", "");
    // Finger 4 has no record yet and is already lifting, so press and release are told in the same
    // frame. The selection was cleared just before; otherwise the SelectionChanged line would be
    // missing, since selecting the same object again tells nothing.
    FrameWith({ Touch(4, 3, 240.0f, 160.0f) });
    EXPECT_EQ("Button:PressChanged(True)\nButton:PressChanged(False)\nButton:SelectionChanged(True)\nButton:Tapped()\n", Take());
    EXPECT_EQ("", Fingers());
    EXPECT_EQ("Button", ProbeText("UIInputProbe", "Selection"));
}

TEST_F(UICameraInputTest, AFingerDragsPastFortyPixelsWithTheWholeMoveFirstAndStillTaps)
{
    MakeCamera();
    MakeBox("Button", 0.0f);
    // 30 pixels stay under the forty, so there is no Dragged line and the release is a plain tap.
    EXPECT_EQ("Button:PressChanged(True)\nButton:PressChanged(False)\nButton:SelectionChanged(True)\nButton:Tapped()\n", SwipeAndLift(30.0f));
    // Once past the forty the first drag reports all 50 pixels, not just the 10 beyond the limit.
    // Button is still selected from the first swipe, so no SelectionChanged comes.
    EXPECT_EQ("Button:PressChanged(True)\nButton:Dragged(0,50)\nButton:PressChanged(False)\nButton:Tapped()\n", SwipeAndLift(50.0f));
}

// On a 640-pixel screen the tap distance is 64: a press receiver's UnlessMoved lets a 60-pixel
// drag tap, not a 70-pixel one; a policy turned off stays off whatever a later drag receiver sets.
TEST_F(UICameraInputTest, TapPoliciesDecideWhetherADraggedPressTaps)
{
    // The fixture's screen manager has to go before the tall one can take its place.
    ReleaseScreenManager();
    InstallScreenManager(DUROZ_NEW(TallScreen, kMemDefault)());
    m_TallScreen = true;
    MakeCamera();
    MakeBox("Button", 0.0f);
    int policy = kPolicyUnlessMoved;
    Probe("UIInputProbe", "SetPressPolicy", { String("Button"), &policy });
    // 60 pixels are past the forty, so a drag is told, but below the tap distance of 64, so the
    // release still selects and taps. The 70 of the next swipe are past both.
    EXPECT_EQ("Button:PressChanged(True)\nButton:Dragged(0,60)\nButton:PressChanged(False)\nButton:SelectionChanged(True)\nButton:Tapped()\n", SwipeAndLift(60.0f));
    EXPECT_EQ("Button:PressChanged(True)\nButton:Dragged(0,70)\nButton:PressChanged(False)\n", SwipeAndLift(70.0f));

    policy = kPolicyOn;
    Probe("UIInputProbe", "SetPressPolicy", { String("Button"), &policy });
    // The press receiver says on, the first drag receiver off and the second on again. The off has
    // to win, so the release below brings no Tapped line.
    for (int dragPolicy : { kPolicyOff, kPolicyOn })
        Probe("UIInputProbe", "AddDragPolicy", { String("Button"), &dragPolicy });
    FrameWith({ Touch(0, 0, 240.0f, 160.0f) });
    FrameWith({ Touch(0, 1, 240.0f, 210.0f) });
    // After the first drag each step reports its own move: 50 pixels, then 220 - 210 = 10.
    FrameWith({ Touch(0, 1, 240.0f, 220.0f) });
    FrameWith({ Touch(0, 3, 240.0f, 220.0f) });
    EXPECT_EQ("Button:PressChanged(True)\nButton:Dragged(0,50)\nButton:Dragged(0,10)\nButton:PressChanged(False)\n", Take());
}

TEST_F(UICameraInputTest, AReleaseOverAnotherObjectDropsThePressedOne)
{
    MakeCamera();
    MakeBox("A", 0.0f);
    // Six units are about 166 pixels, which puts B's centre at x = 406. A ends near 295 and B
    // begins near 351, so a point at 406 lies on B alone.
    MakeBox("B", 6.0f);
    FrameWith({ Touch(0, 0, 240.0f, 160.0f) });
    FrameWith({ Touch(0, 1, 406.0f, 160.0f) });
    FrameWith({ Touch(0, 3, 406.0f, 160.0f) });
    // A was pressed and gets the drag and the end of the press, B gets the drop with A as its
    // argument. Neither is tapped or selected.
    EXPECT_EQ("A:PressChanged(True)\nA:Dragged(166,0)\nA:PressChanged(False)\nB:DropReceived(A)\n", Take());

    // Released over nothing: the drop goes nowhere.
    FrameWith({ Touch(0, 0, 240.0f, 160.0f) });
    // The finger jumps and lifts in one frame: the move of 20 - 240 = -220 is still told as a drag
    // before the press ends.
    FrameWith({ Touch(0, 3, 20.0f, 160.0f) });
    EXPECT_EQ("A:PressChanged(True)\nA:Dragged(-220,0)\nA:PressChanged(False)\n", Take());
}

TEST_F(UICameraInputTest, PressingEmptySpaceClearsTheSelection)
{
    MakeCamera();
    MakeBox("A", 0.0f);
    Call("Select", "A");
    FrameWith({ Touch(0, 0, 20.0f, 160.0f) });
    // The selection goes when the finger comes down, not when it lifts; the lift has no pressed
    // object and writes nothing.
    EXPECT_EQ("A:SelectionChanged(False)\n", Take());
    EXPECT_EQ("none", ProbeText("UIInputProbe", "Selection"));
    FrameWith({ Touch(0, 3, 20.0f, 160.0f) });
    EXPECT_EQ("", Take());
}

TEST_F(UICameraInputTest, WithoutMultiTouchOnlyFingerZeroCountsAsPointerOne)
{
    MakeCamera(true, false, false, false, false);
    MakeBox("A", 0.0f);
    // Both fingers touch the same point, so a second accepted finger would show up as another
    // press or another record.
    FrameWith({ Touch(0, 0, 240.0f, 160.0f), Touch(1, 0, 240.0f, 160.0f) });
    EXPECT_EQ("A:PressChanged(True)\n", Take());
    EXPECT_EQ("1:A", Fingers());
    // Finger 0 is missing from this frame, yet A stays pressed: its release comes only with the
    // lift reported two lines further down.
    FrameWith({ Touch(1, 3, 240.0f, 160.0f) });
    EXPECT_EQ("", Take()) << "the second finger is ignored";
    FrameWith({ Touch(0, 3, 240.0f, 160.0f) });
    EXPECT_EQ("A:PressChanged(False)\nA:SelectionChanged(True)\nA:Tapped()\n", Take());
}

TEST_F(UICameraInputTest, SwitchedOffNothingHappensAndAFingerFirstSeenMovingPresses)
{
    MakeCamera();
    MakeBox("A", 0.0f);
    Probe("UIInputProbe", "SetInputEnabled", { &kInputNo });
    FrameWith({ Touch(0, 0, 240.0f, 160.0f) });
    EXPECT_EQ("", Take());
    EXPECT_EQ("", Fingers());
    Probe("UIInputProbe", "SetInputEnabled", { &kInputYes });
    // The finger went down while input was off and left no record, so a moving phase is the first
    // thing seen of it.
    FrameWith({ Touch(0, 1, 240.0f, 160.0f) });
    EXPECT_EQ("A:PressChanged(True)\n", Take()) << "a new record's first sight is a press";

    // Switched off during a press: the record stays with its pressed object.
    Probe("UIInputProbe", "SetInputEnabled", { &kInputNo });
    // The lift is reported while input is off and goes unnoticed, which is why the record still
    // holds A afterwards.
    FrameWith({ Touch(0, 3, 240.0f, 160.0f) });
    EXPECT_EQ("0:A", Fingers());
    EXPECT_EQ("", Take());
    Probe("UIInputProbe", "SetInputEnabled", { &kInputYes });
}

// The clock starts at 0.1 s; taps 0.2 s apart double-tap, 0.3 s apart do not.
TEST_F(UICameraInputTest, DoubleTapsNeedASecondTapWithinAQuarterSecond)
{
    // 0.06 + 0.04 puts the first tap at 0.1 s. That is less than a quarter second after time 0, so
    // a last tap time that merely began at 0 would turn this single tap into a double one.
    m_Clock.Set(0.06);
    MakeCamera();
    MakeBox("A", 0.0f);
    FrameWith({ Touch(0, 3, 240.0f, 160.0f) }, 0.04);
    EXPECT_EQ("A:PressChanged(True)\nA:PressChanged(False)\nA:SelectionChanged(True)\nA:Tapped()\n", Take()) << "the first tap, 0.1 s after start-up";
    // This tap comes at 0.3 s, 0.2 after the first; the next at 0.6 s is 0.3 after this one and
    // counts as single again. DoubleTapped follows Tapped and does not replace it.
    FrameWith({ Touch(0, 3, 240.0f, 160.0f) }, 0.2);
    EXPECT_EQ("A:PressChanged(True)\nA:PressChanged(False)\nA:Tapped()\nA:DoubleTapped()\n", Take());
    FrameWith({ Touch(0, 3, 240.0f, 160.0f) }, 0.3);
    EXPECT_EQ("A:PressChanged(True)\nA:PressChanged(False)\nA:Tapped()\n", Take());
}

TEST_F(UICameraInputTest, TheLeftButtonDragsAfterFourPixelsTheRightAfterForty)
{
    MakeCamera(false, true);
    MakeBox("A", 0.0f);
    struct Case
    {
        int button;
        float move;
        bool drags;
    };
    // 5 is past the left button's four pixels; for the right button 30 stays under forty and 45
    // goes past it.
    for (const Case& c : { Case{ kMouseLeft, 5.0f, true }, Case{ kMouseRight, 30.0f, false }, Case{ kMouseRight, 45.0f, true } })
    {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " moving " << c.move);
        Mouse(240.0f, 160.0f);
        // Brings the pointer back to the start with no button down; the Take after it drops the
        // hover lines and whatever the return trip wrote.
        FrameWith({});
        Take();
        Key(c.button, true);
        FrameWith({});
        Mouse(240.0f, 160.0f + c.move);
        FrameWith({});
        Key(c.button, false);
        FrameWith({});
        const std::string lines = Take();
        EXPECT_EQ(c.drags, lines.find("A:Dragged(") != std::string::npos) << lines;
        // Without this check a press that never reached A would pass as a press that does not
        // drag.
        EXPECT_NE(std::string::npos, lines.find("A:PressChanged(True)\n")) << lines;
    }
}

TEST_F(UICameraInputTest, KeysNavigateTheSelectionOncePerPressAndDeleteTypesABackspace)
{
    MakeCamera(true, false, true);
    MakeBox("A", 0.0f);
    Call("Select", "A");
    Key(kKeyUp, true);
    FrameWith({});
    // The key is still held in this second frame, but its down edge ended with the first, so no
    // second step may appear.
    FrameWith({});
    EXPECT_EQ("A:KeyNavigated(273)\n", Take()) << "held, it steps only on the frame it went down";
    Key(kKeyUp, false);
    Key(kKeyDelete, true);
    FrameWith({});
    Key(kKeyDelete, false);
    EXPECT_EQ("A:TextTyped(\b)\n", Take());
}

// One step every 0.25 s while the stick is past 0.75, shared by both axes.
TEST_F(UICameraInputTest, AStickStepsEveryQuarterSecond)
{
    MakeCamera(true, false, false, true);
    MakeBox("A", 0.0f);
    Call("Select", "A");
    // Both axes of both sticks are past 0.75 at once, so steps counted for each axis or stick
    // would come out as a multiple of three.
    for (int joystick : { 0, 1 })
    {
        m_Input->SetJoystickPosition(joystick, 0, 0.9f);
        m_Input->SetJoystickPosition(joystick, 1, 0.9f);
    }
    int steps = 0;
    for (int frame = 0; frame < 30; frame++)
    {
        // The axes take up the stick positions here, before the frame that reads them.
        m_Input->UpdateAxes();
        FrameWith({});
        const std::string lines = Take();
        // Counts each occurrence, so two steps within one frame would not pass as one.
        for (size_t at = lines.find("KeyNavigated"); at != std::string::npos; at = lines.find("KeyNavigated", at + 1))
            steps++;
    }
    // Frame 12 is at 0.24 s, too early; frame 13 at 0.26 s steps, and so does frame 26 at 0.52 s.
    // The next would be due at 0.78 s, after the 30 frames.
    EXPECT_EQ(3, steps) << "0.6 s of frames: steps at 0, 0.26 and 0.52 s";
}

TEST_F(UICameraInputTest, TheBackKeyClearsTheSelectionWithTheMouseAndNavigatesWithout)
{
    for (bool mouse : { true, false })
    {
        SCOPED_TRACE(mouse ? "with the mouse" : "without the mouse");
        MakeCamera(true, mouse, true);
        MakeBox("A", 0.0f);
        Call("Select", "A");
        Take();
        Key(kKeyEscape, true);
        FrameWith({});
        Key(kKeyEscape, false);
        if (mouse)
        {
            EXPECT_EQ("A:SelectionChanged(False)\nA:HoverChanged(False)\n", Take()) << "the keyboard's hover claim goes with it";
            EXPECT_EQ("none", ProbeText("UIInputProbe", "Selection"));
        }
        else
        {
            // Without the mouse the back key is passed on like any navigation key, and A stays
            // selected.
            EXPECT_EQ("A:KeyNavigated(27)\n", Take());
            EXPECT_EQ("A", ProbeText("UIInputProbe", "Selection"));
        }
        // The selection is cleared and both objects are destroyed, so that the second pass can
        // build its own under the same names.
        Call("Select", "");
        ProbeText("UICameraProbe", "DestroyObject", { String("InputCamera") });
        ProbeText("UICameraProbe", "DestroyObject", { String("A") });
    }
}

TEST_F(UICameraInputTest, ATooltipShowsAfterItsWaitAtRestAndAPressHidesIt)
{
    MakeCamera(false, true);
    MakeBox("A", 0.0f);
    float wait = 0.5f;
    Probe("UIInputProbe", "SetTooltipWait", { &wait });
    Mouse(240.0f, 160.0f);
    FrameWith({});
    EXPECT_EQ("A:HoverChanged(True)\n", Take());
    // The pointer came to rest in the frame before, so 24 more frames make 0.48 s, just under the
    // wait. The two after the loop reach 0.50 and 0.52 s, so nothing depends on how the exact half
    // second rounds.
    for (int frame = 0; frame < 24; frame++)
        FrameWith({});
    EXPECT_EQ("", Take()) << "0.48 s at rest";
    FrameWith({});
    FrameWith({});
    EXPECT_EQ("A:TooltipChanged(True)\n", Take());
    Key(kMouseLeft, true);
    FrameWith({});
    // The tooltip is hidden before the press is told.
    EXPECT_EQ("A:TooltipChanged(False)\nA:PressChanged(True)\n", Take());
    Key(kMouseLeft, false);
    FrameWith({});
}
