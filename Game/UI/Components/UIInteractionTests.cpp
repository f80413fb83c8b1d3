// The designer's interaction components, hosted, driven by notifications sent by name as the UI
// camera sends them, on the fake clock (frames of 20 ms), through the interaction probe's
// commands (Tests/Managed/UI/InteractionProbe.cs).
#include <cmath>
#include <gtest/gtest.h>
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // Some scripts below write 9 and 273 out as plain numbers, so a change here has to be made
    // there as well.
    const int kKeyTab = 9;
    const int kKeyUp = 273;
    const int kKeyDown = 274;
    const int kKeyRight = 275;
    const int kKeyLeft = 276;
    const int kKeyLeftShift = 304;

    // Each test builds its objects by script, sends them notifications by name and reads the
    // result back as text. Components start in the first frame after they are added, so tests that
    // depend on Start let a frame pass first.
    class UIInteractionTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            // A return in the base's SetUp leaves only that function, so the skip or failure has
            // to be tested for again here before anything is built on it.
            if (IsSkipped() || HasFatalFailure())
                return;
            // An input manager of the test's own stands in the context, so that a test can hold a
            // key down by setting its state.
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            Probe("InteractionProbe", "Make");
        }
        void TearDown() override
        {
            // The context lets go of the manager before the base tears down what the test made.
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            UIToolkitTest::TearDown();
        }
        // Takes one command for each line. Commands that read answer with a line of their own, an
        // empty one if there is nothing to tell; commands that act add nothing to the answer.
        std::string Run(const std::string& script) { return ProbeText("InteractionProbe", "Run", { String(script) }); }
        // Ten frames make 0.2 s, the length of the default tweens, so two or three frames stop in
        // the middle of one and fifteen are past its end.
        void Frames(int count)
        {
            for (int i = 0; i < count; i++)
                FrameAfter(0.02);
        }
        // The mean magnitude of what the next 2048 frames mix.
        float MixedLevel() { return MeanAbsolute(MixCaptured(2048)); }

        InputManager* m_Input = nullptr;
    };
}

TEST_F(UIInteractionTest, AClickSoundPlaysOnItsOneNotification)
{
    struct Case
    {
        int trigger;
        const char* notification;
        bool plays;
    };
    // The rows tell the triggers apart: 0 is the tap, 1 and 2 are hover on and off, 3 and 4 press
    // on and off. The rows that stay silent send a neighbouring notification, mostly the same one
    // with the opposite state.
    const Case cases[] = {
        { 2, "HoverChanged true", false },
        { 2, "HoverChanged false", true },
        { 1, "HoverChanged true", true },
        { 1, "HoverChanged false", false },
        { 4, "PressChanged true", false },
        { 4, "PressChanged false", true },
        { 3, "PressChanged true", true },
        { 0, "PressChanged false", false },
        { 0, "Tapped", true },
        { 3, "Tapped", false },
    };
    Probe("UISoundProbe", "MakeListener", { String("Listener") });
    Run("object B\nadd B UIClickSound\nset B UIClickSound clip clip");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.trigger) + " " + c.notification);
        Run("set B UIClickSound trigger " + std::to_string(c.trigger) + "\nsend B " + c.notification);
        // Reading the level mixes the next 2048 frames and so moves the sound along. A silent row
        // after a sounding one, such as hover off under trigger 1, passes only if the click has
        // ended by then.
        EXPECT_EQ(c.plays, MixedLevel() > 0.0f);
    }
    Run("set B UIClickSound trigger 0\nenable B UIClickSound off\nsend B Tapped");
    EXPECT_EQ(0.0f, MixedLevel()) << "disabled";

    // Volume and pitch reach the sound player, which scales by the stored volume.
    float half = 0.5f;
    // With the stored volume at 0.5 the first level is already a scaled one. Setting the
    // component's own volume to 0.5 must halve it again, which shows that the two are multiplied.
    Probe("UISoundProbe", "SetVolume", { &half });
    Run("enable B UIClickSound on\nsend B Tapped");
    const float full = MixedLevel();
    Run("set B UIClickSound volume 0.5\nsend B Tapped");
    const float halved = MixedLevel();
    EXPECT_GT(full, 0.0f);
    // The levels are compared as a ratio with 5 percent to spare, since their absolute size
    // depends on the clip.
    EXPECT_NEAR(full * 0.5f, halved, full * 0.05f);
    // The pitch is read before and after: 1 from the earlier clicks, then the 1.5 set for the last
    // one.
    EXPECT_EQ("1\n1.5\n", Run("source-pitch\nset B UIClickSound pitch 1.5\nsend B Tapped\nsource-pitch"));
}

TEST_F(UIInteractionTest, ARelayPassesOnEachSwitchedNotificationWithItsArgument)
{
    struct Case
    {
        const char* relaySwitch;
        const char* notification;
        const char* heard;
    };
    const Case cases[] = {
        { "relayHover", "HoverChanged true", "To:HoverChanged(True)" },
        { "relayPress", "PressChanged false", "To:PressChanged(False)" },
        { "relayTap", "Tapped", "To:Tapped()" },
        { "relayDoubleTap", "DoubleTapped", "To:DoubleTapped()" },
        { "relaySelection", "SelectionChanged true", "To:SelectionChanged(True)" },
        { "relayDrag", "Dragged v:3,-4", "To:Dragged(3,-4)" },
        { "relayDrop", "DropReceived obj:From", "To:DropReceived(From)" },
        { "relayText", "TextTyped abc", "To:TextTyped(abc)" },
        { "relaySubmit", "Submitted", "To:Submitted()" },
    };
    // The recorder notes what reaches To, and "heard" hands the notes over and clears them. The
    // last one here makes the loop start with none.
    Run("object From\nobject To\nrecorder To\nadd From UIEventRelay\nset From UIEventRelay target To\nheard");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.relaySwitch);
        // A switch that has been turned on stays on for the rows after it. Each notification has a
        // switch of its own, so the next row still finds its own one off.
        EXPECT_EQ("\n", Run(std::string("send From ") + c.notification + "\nheard")) << "switched off";
        Run(std::string("set From UIEventRelay ") + c.relaySwitch + " on");
        // The argument has to arrive with its type and value unchanged, be it a flag, a vector, an
        // object or a text.
        EXPECT_EQ(std::string(c.heard) + "\n", Run(std::string("send From ") + c.notification + "\nheard"));
    }
    // This relies on the loop having left relayTap on. Being disabled does not stop the relay,
    // unlike the click sound and the sprite swap.
    EXPECT_EQ("To:Tapped()\n", Run("enable From UIEventRelay off\nsend From Tapped\nheard")) << "a disabled relay relays";
    EXPECT_EQ("\n", Run("set From UIEventRelay target none\nsend From Tapped\nheard"));
}

TEST_F(UIInteractionTest, ASpriteSwapShowsHoverAndPressSprites)
{
    Run("object B\nsprite B normal\nmove B 10.3,20,0\nadd B UISpriteSwapButton\nset B UISpriteSwapButton normalSprite normal\n"
        "set B UISpriteSwapButton hoverSprite hover\nset B UISpriteSwapButton pressedSprite pressed");
    // The sprite to change is looked up in Start, so a frame passes before the first notification.
    Frames(1);
    // Changing the sprite also moves the object from (10.3,20) to (10.5,19.5), its place on the
    // pixel grid.
    EXPECT_EQ("hover\n(10.5,19.5,0)\n", Run("send B HoverChanged true\nsprite-name B\nposition B")) << "found at Start, snapped";
    EXPECT_EQ("pressed\n", Run("send B PressChanged true\nsprite-name B"));
    // The hover is claimed and still the release goes to the normal sprite. The tint differs here:
    // it returns to its hover colour.
    EXPECT_EQ("normal\n", Run("claim-hover B on\nsend B PressChanged false\nsprite-name B")) << "a release shows the normal sprite";
    // Enabled while hover-claimed: the hover sprite, not snapped.
    Run("enable B UISpriteSwapButton off\nmove B 3.3,0,0\nenable B UISpriteSwapButton on");
    EXPECT_EQ("hover\n(3.3,0,0)\n", Run("sprite-name B\nposition B"));
    // Switching off does not put the normal sprite back: the hover sprite from the line before
    // stays, and the press changes nothing.
    EXPECT_EQ("hover\n", Run("enable B UISpriteSwapButton off\nsend B PressChanged true\nsprite-name B")) << "disabled";
    Run("claim-hover B off");
}

TEST_F(UIInteractionTest, ATintTweensBetweenRestHoverAndPressColours)
{
    Run("object B\nwidget B 0.2,0.4,0.6,1\nadd B UIPointerTint");
    // A tween line gives whether it runs, its target, its curve, its seconds and its direction.
    EXPECT_EQ("True (0.6,1,0.2,1) Linear 0.2 Forward\n", Run("send B HoverChanged true\ntween B ColorTween"));
    EXPECT_EQ("(0.2,0.4,0.6,1)\n", Run("tint-base B")) << "the widget's colour";
    // Claiming the hover makes B count as hovered when a component asks. Sending HoverChanged
    // alone does not do that, and a release goes by the claim.
    Run("claim-hover B on");
    EXPECT_EQ("True (0.5,0.5,0.5,1) Linear 0.2 Forward\n", Run("send B PressChanged true\ntween B ColorTween"));
    EXPECT_EQ("True (0.6,1,0.2,1) Linear 0.2 Forward\n", Run("send B PressChanged false\ntween B ColorTween")) << "still hovered";
    Run("claim-hover B off");
    // With the claim gone, the same press and release end at the rest colour, not at the hover
    // colour.
    EXPECT_EQ("True (0.2,0.4,0.6,1) Linear 0.2 Forward\n", Run("send B PressChanged true\nsend B PressChanged false\ntween B ColorTween"));

    // Disabled mid-tween: the rest colour at once.
    Run("send B HoverChanged true");
    // Three frames are 0.06 s of the 0.2 s, so the colour is on its way when the component is
    // switched off.
    Frames(3);
    EXPECT_EQ("False\n(0.2,0.4,0.6,1)\n", Run("enable B UIPointerTint off\nenabled B ColorTween\ncolor B"));
    // Enabled again while hovered: the hover colour again.
    EXPECT_EQ("True (0.6,1,0.2,1) Linear 0.2 Forward\n", Run("claim-hover B on\nenable B UIPointerTint on\ntween B ColorTween"));
    // The new base tint replaces the rest colour taken from the widget, so the end of the hover
    // now leads to red.
    Run("claim-hover B off\nset-base-tint B 1,0,0,1");
    EXPECT_EQ("True (1,0,0,1) Linear 0.2 Forward\n", Run("send B HoverChanged false\ntween B ColorTween"));

    // A light's colour when there is no widget.
    Run("object L\nlight L 0,1,0,1\nadd L UIPointerTint\nsend L HoverChanged true");
    EXPECT_EQ("(0,1,0,1)\n", Run("tint-base L"));
}

TEST_F(UIInteractionTest, ATintWithNothingToColourWarnsOnceAndStops)
{
    FullLogRecorder log;
    // Two notifications are sent because the first one has to switch the component off. If it
    // stayed on, the second would log the warning again.
    Run("object Holder\nobject Bare Holder\nadd Bare UIPointerTint\nsend Bare HoverChanged true\nsend Bare PressChanged true");
    const std::string logged = log.Describe();
    // The message begins with the object's path.
    const size_t at = logged.find("] \"Objects/Holder/Bare\":");
    EXPECT_NE(std::string::npos, at) << logged;
    // The first and the last place found are the same, so the text occurs exactly once.
    EXPECT_EQ(at, logged.rfind("] \"Objects/Holder/Bare\":")) << "one warning";
    EXPECT_EQ("False\nFalse\n", Run("enabled Bare UIPointerTint\nhas Bare ColorTween"));
}

TEST_F(UIInteractionTest, ATintButtonFollowsItsCollider)
{
    // tweenSeconds is set to 1 so that it cannot be mistaken for the fixed 0.15 s of a change
    // between live and not live.
    Run("object B\nwidget B 1,1,1,1\nbox B\nadd B UIPointerTintButton\nset B UIPointerTintButton tweenSeconds 1");
    EXPECT_EQ("True\n", Run("live B"));
    Run("set-live B off");
    EXPECT_EQ("False\nTrue (0.5,0.5,0.5,1) Linear 0.15 Forward\n", Run("live B\ntween B ColorTween")) << "0.15 s whatever tweenSeconds is";
    // Ten frames, 0.2 s, let the 0.15 s tween finish, so a tween found running after this could
    // only be a new one.
    Frames(10);
    EXPECT_EQ("False\n", Run("enabled B ColorTween"));
    Run("set-live B off");
    EXPECT_EQ("False\n", Run("enabled B ColorTween")) << "the same state starts no tween";
    // Both feedbacks are held back while the collider is off, so the off colour is not tinted
    // over.
    EXPECT_EQ("False\n", Run("send B HoverChanged true\nsend B PressChanged true\nenabled B ColorTween")) << "no feedback while not live";
    // Enabled while not live: the off colour at once.
    Run("enable B UIPointerTintButton off\nset B UIPointerTintButton offTint 0,0,1,1\nenable B UIPointerTintButton on");
    // The colour is set directly, with no tween running, and it is the new offTint, not the grey
    // used before.
    EXPECT_EQ("(0,0,1,1)\nFalse\n", Run("color B\nenabled B ColorTween"));
    // Going live again leads back to white, the colour the widget had at the beginning, although
    // it was enabled while blue.
    Run("set-live B on");
    EXPECT_EQ("True (1,1,1,1) Linear 0.15 Forward\n", Run("tween B ColorTween"));
    Run("object NoBox\nwidget NoBox 1,1,1,1\nadd NoBox UIPointerTintButton");
    // Whether it is live is read from the collider, so a button without one counts as not live.
    EXPECT_EQ("False\n", Run("live NoBox"));
}

TEST_F(UIInteractionTest, MotionFeedbackTweensToOffsetsOfTheRestValue)
{
    Run("object G\nscale G 2,2,1\nadd G UIPointerGrow");
    // The grow factors multiply the rest scale: 2 * 1.1 = 2.2 and 1 * 1.1 = 1.1 on hover, 2 * 1.05
    // = 2.1 on press.
    EXPECT_EQ("True (2.2,2.2,1.1) EaseInOut 0.2 Forward\n", Run("send G HoverChanged true\ntween G ScaleTween"));
    EXPECT_EQ("True (2.1,2.1,1.05) EaseInOut 0.2 Forward\n", Run("send G PressChanged true\ntween G ScaleTween"));
    // The hover was sent but never claimed, so the release goes to the rest scale and not back to
    // 2.2.
    EXPECT_EQ("True (2,2,1) EaseInOut 0.2 Forward\n", Run("send G PressChanged false\ntween G ScaleTween"));

    Run("object N\nmove N 5,5,0\nadd N UIPointerNudge");
    // The nudge is added to the rest position, not multiplied: (5,5) and (2,-2) give (7,3).
    EXPECT_EQ("True (7,3,0) EaseInOut 0.2 Forward\n", Run("send N PressChanged true\ntween N PositionTween"));
    Frames(2);
    // Two frames, 0.04 s, leave the tween unfinished. Switching off stops it and puts the rest
    // position back at once.
    EXPECT_EQ("(5,5,0)\nFalse\n", Run("enable N UIPointerNudge off\nposition N\nenabled N PositionTween")) << "disabled mid-press";
    // The rest value was captured once.
    Run("enable N UIPointerNudge on\nmove N 50,50,0");
    // The move to (50,50) came after the rest position had been taken, so the end of the hover
    // still leads to (5,5). Code that moves such an object later is overruled by the next tween.
    EXPECT_EQ("True (5,5,0) EaseInOut 0.2 Forward\n", Run("send N HoverChanged true\nsend N HoverChanged false\ntween N PositionTween"));

    Run("object R\nturn R 0,0,90\nadd R UIPointerTurn\nset R UIPointerTurn overDelta 0,0,30");
    Run("send R HoverChanged true");
    // Fifteen frames are 0.3 s, past the 0.2 s of the tween, so the rotation read is the final
    // one.
    Frames(15);
    // The rest rotation times the offset: 120 degrees about z.
    const float half = 60.0f * 3.14159265f / 180.0f;
    char expected[64];
    // A quaternion holds the sine and cosine of half the angle: 120 degrees give sin 60 = 0.866
    // and cos 60 = 0.5. Both are rounded to four places first, which makes the expected text
    // (0,0,0.866,0.5).
    snprintf(expected, sizeof expected, "(0,0,%.4g,%.4g)\n", std::round(std::sin(half) * 10000.0f) / 10000.0f, std::round(std::cos(half) * 10000.0f) / 10000.0f);
    EXPECT_EQ(expected, Run("rotation R"));
}

TEST_F(UIInteractionTest, AMessageGoesOutOnItsNotificationWithTheSender)
{
    Run("object Sender\nobject Receiver\nobject Child Receiver\nrecorder Receiver\nrecorder Child\nadd Sender UIMessageOnNotify\n"
        "set Sender UIMessageOnNotify when 4\nset Sender UIMessageOnNotify receiver Receiver\nheard");
    // The message name has not been set yet, so the right notification alone is not enough.
    EXPECT_EQ("\n", Run("send Sender PressChanged false\nheard")) << "an empty name sends nothing";
    Run("set Sender UIMessageOnNotify messageName Tell");
    EXPECT_EQ("\n", Run("send Sender PressChanged true\nheard"));
    // With when at 4 the release sends and the press before it does not. The argument is the
    // sending object, not the receiver.
    EXPECT_EQ("Receiver:Tell(Sender (RivizAdudiv.GameObject))\n", Run("send Sender PressChanged false\nheard"));
    Run("set Sender UIMessageOnNotify toWholeTree on\nset Sender UIMessageOnNotify when 5");
    EXPECT_EQ("\n", Run("send Sender Tapped\nheard"));
    // With toWholeTree the receiver hears it first and its child after it; the bar separates the
    // two notes.
    EXPECT_EQ("Receiver:Tell(Sender (RivizAdudiv.GameObject))|Child:Tell(Sender (RivizAdudiv.GameObject))\n", Run("send Sender DoubleTapped\nheard"));
    EXPECT_EQ("\n", Run("enable Sender UIMessageOnNotify off\nsend Sender DoubleTapped\nheard"));

    // With no receiver and no name the receiver stays unset; with a name it becomes the sender.
    Run("object Own\nrecorder Own\nadd Own UIMessageOnNotify\nsend Own Tapped\nheard");
    EXPECT_EQ("none\n", Run("receiver Own"));
    // The recorder sits on the sender itself, so it notes the tap as well as the message that the
    // tap brings. The sender becomes the receiver when a message is sent, not when the component
    // is added.
    EXPECT_EQ("Own\nOwn:Tapped()|Own:Tell(Own (RivizAdudiv.GameObject))\n", Run("set Own UIMessageOnNotify messageName Tell\nsend Own Tapped\nreceiver Own\nheard"));
}

TEST_F(UIInteractionTest, AnAnimationPlaysByTheNotificationsState)
{
    struct Case
    {
        int when;
        int direction;
        const char* notification;
        const char* player;
    };
    // The state of the notification can turn the direction. Under 6 a release turns -1 into 1, and
    // under 9 a toggle going off turns 1 into -1. Deselecting under 13 is the exception: its state
    // is false as well, but it keeps the 1. The row with "none" has a press where a release is
    // wanted, so no clip plays.
    const Case cases[] = {
        { 1, 1, "HoverChanged true", "1" },
        { 1, 1, "HoverChanged false", "-1" },
        { 6, -1, "PressChanged false", "1" },
        { 6, -1, "PressChanged true", "none" },
        { 13, 1, "SelectionChanged false", "1" },
        { 9, 1, "ToggleChanged false", "-1" },
        { 0, 1, "Tapped", "1" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.notification);
        Run("object A\nanimation A\nadd A UIAnimationOnNotify\nset A UIAnimationOnNotify when " + std::to_string(c.when) +
            "\nset A UIAnimationOnNotify direction " + std::to_string(c.direction) + "\nsend A " + c.notification);
        const std::string player = Run("player A");
        // The answer starts with the direction, followed by a blank and more fields. When nothing
        // plays it is the bare word "none" and a line break, so without a blank just the last
        // character is cut off.
        EXPECT_EQ(c.player, player.substr(0, player.find(' ') == std::string::npos ? player.size() - 1 : player.find(' ')));
        // Each row builds A anew, so no direction or player state is carried into the next.
        Run("destroy A");
    }

    // Toggle stays toggle: each play turns the direction.
    Run("object T\nanimation T\nadd T UIAnimationOnNotify\nset T UIAnimationOnNotify when 2\nset T UIAnimationOnNotify direction 0");
    // The first play runs forward. Direction 0 has no sign for the release to turn, so the second
    // play simply reverses the first.
    EXPECT_EQ("1 none True\n", Run("send T PressChanged true\nplayer T"));
    EXPECT_EQ("-1 none True\n", Run("send T PressChanged false\nplayer T"));

    // The selection goes only when it is this object; no finish message leaves no receiver.
    Run("object S\nanimation S\nadd S UIAnimationOnNotify\nset S UIAnimationOnNotify dropSelection on\nobject Other\nselect Other");
    // The tap drops the selection only if it is S; Other is left selected.
    EXPECT_EQ("Other\n", Run("send S Tapped\nselection"));
    EXPECT_EQ("none\n", Run("select S\nsend S Tapped\nselection"));
    Run("set S UIAnimationOnNotify doneReceiver Other\nset S UIAnimationOnNotify doneMessage Ping\nsend S Tapped");
    EXPECT_EQ("1 Other True\n", Run("player S"));
    // The receiver is still set here. With the message emptied it is not handed to the player, so
    // the earlier "Other" has to be gone from the answer.
    Run("set S UIAnimationOnNotify doneMessage \"\"\nsend S Tapped");
    EXPECT_EQ("1 none True\n", Run("player S"));

    // An animation on an inactive object that may stay inactive: nothing plays.
    Run("object Sleeping\nanimation Sleeping\ninactive Sleeping\nobject Caller\nadd Caller UIAnimationOnNotify\n"
        "set Caller UIAnimationOnNotify anim Sleeping\nsend Caller Tapped");
    EXPECT_EQ("none\nFalse\n", Run("player Sleeping\nself-active Sleeping"));
    // With whenInactive at 1 the object is activated first and the animation is played after that.
    Run("set Caller UIAnimationOnNotify whenInactive 1\nsend Caller Tapped");
    EXPECT_EQ("True\n1 none True\n", Run("self-active Sleeping\nplayer Sleeping"));
}

TEST_F(UIInteractionTest, KeyLinksWalkTheSelection)
{
    Run("object Here\nobject Up\nobject Down\nobject Left\nobject Right\nobject Tap\nadd Here UIKeySelectLinks\n"
        "set Here UIKeySelectLinks upLink Up\nset Here UIKeySelectLinks downLink Down\nset Here UIKeySelectLinks leftLink Left\n"
        "set Here UIKeySelectLinks rightLink Right\nset Here UIKeySelectLinks tapLink Tap");
    struct Case
    {
        int key;
        const char* selected;
    };
    // Here Tab goes by the right link, although all four are set; with shift held it goes by the
    // left one.
    const Case cases[] = { { kKeyUp, "Up" }, { kKeyDown, "Down" }, { kKeyLeft, "Left" }, { kKeyRight, "Right" }, { kKeyTab, "Right" } };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.selected) + "\n", Run("select none\nsend Here KeyNavigated key:" + std::to_string(c.key) + "\nselection")) << c.key;
    // Shift is not part of the notification: the component asks the input manager for it, so the
    // key is held there.
    m_Input->SetKeyState(kKeyLeftShift, 1);
    EXPECT_EQ("Left\n", Run("send Here KeyNavigated key:9\nselection")) << "shift-Tab";
    EXPECT_EQ("Tap\n", Run("send Here Tapped\nselection"));

    // Only the up link: Tab takes it with shift and without.
    Run("set Here UIKeySelectLinks downLink none\nset Here UIKeySelectLinks leftLink none\nset Here UIKeySelectLinks rightLink none");
    // Shift is still held from above. With its first choice missing, Tab looks through the other
    // links until one is set.
    EXPECT_EQ("Up\n", Run("select none\nsend Here KeyNavigated key:9\nselection"));
    m_Input->SetKeyState(kKeyLeftShift, 0);
    EXPECT_EQ("Up\n", Run("select none\nsend Here KeyNavigated key:9\nselection"));
    Run("set Here UIKeySelectLinks upLink none");
    EXPECT_EQ("none\n", Run("select none\nsend Here KeyNavigated key:9\nselection")) << "no link";
    // The link is put back so that in the next check nothing but the disabling can hold the
    // selection at none.
    Run("set Here UIKeySelectLinks upLink Up");
    EXPECT_EQ("none\n", Run("enable Here UIKeySelectLinks off\nsend Here KeyNavigated key:273\nselection")) << "disabled";

    // Focus on enable: only when nothing usable is selected.
    Run("enable Here UIKeySelectLinks off\nset Here UIKeySelectLinks focusOnEnable on\nselect Up");
    EXPECT_EQ("Up\n", Run("enable Here UIKeySelectLinks on\nselection"));
    // An inactive object may still be the selected one, but it cannot take keys, so it counts as
    // no selection and Here takes over.
    Run("enable Here UIKeySelectLinks off\ninactive Up");
    EXPECT_EQ("Here\n", Run("enable Here UIKeySelectLinks on\nselection"));
}

TEST_F(UIInteractionTest, ATweenTriggerPlaysItsGroupOnItsTarget)
{
    // The number after own-tween is the tween's group. The answers give group, running or not, and
    // direction.
    Run("object Button\nobject Target\nobject Inner Target\nown-tween Target 0\nown-tween Inner 0\nadd Button UITweenTrigger\n"
        "set Button UITweenTrigger targetObject Target\nset Button UITweenTrigger trigger 13");
    EXPECT_EQ("0:on:Forward\n0:off:Forward\n", Run("send Button SelectionChanged false\ntween-direction Target\ntween-direction Inner"))
        << "SelectOff plays forward, the descendants only with includeChildren";
    Run("set Button UITweenTrigger includeChildren on\nset Button UITweenTrigger trigger 2\nset Button UITweenTrigger playDirection -1");
    // The press keeps the set direction of -1, and with includeChildren the tween on Inner runs
    // too.
    EXPECT_EQ("0:on:Reverse\n0:on:Reverse\n", Run("send Button PressChanged true\ntween-direction Target\ntween-direction Inner"));
    // The release stands for the opposite state and turns the -1 round, so the tween runs forward.
    EXPECT_EQ("0:on:Forward\n", Run("send Button PressChanged false\ntween-direction Target"));
    // Two frames get the tween under way going forward, which is what the toggle then turns back.
    Frames(2);
    Run("set Button UITweenTrigger playDirection 0");
    EXPECT_EQ("0:on:Reverse\n", Run("send Button PressChanged true\ntween-direction Target")) << "toggled";

    // Only the play group; finish callback replaced, receiver handed only with a message.
    Run("object Grouped\nown-tween Grouped 1\nset Button UITweenTrigger targetObject Grouped\nset Button UITweenTrigger playDirection 1\n"
        "set Button UITweenTrigger finishReceiver Target");
    // The play group is still 0 and the only tween is in group 1, so it is not started.
    EXPECT_EQ("1:off:Forward\n", Run("send Button PressChanged true\ntween-direction Grouped"));
    Run("set Button UITweenTrigger playGroup 1\ntrigger-done Button\nsend Button PressChanged true");
    // The three fields are the callback, the receiver and the message. The callback set on the
    // trigger has reached the tween, while finishReceiver is held back until a message goes with
    // it.
    EXPECT_EQ("1:on:Forward\nTrue none none\n", Run("tween-direction Grouped\ntween-done Grouped"));
    Run("set Button UITweenTrigger finishMessage Ping\nsend Button PressChanged true");
    EXPECT_EQ("True Target Ping\n", Run("tween-done Grouped"));

    // An inactive target: left alone, or activated first.
    Run("inactive Grouped\nsend Button PressChanged true");
    // By default an inactive target is not touched: it is neither activated nor played.
    EXPECT_EQ("False\n", Run("self-active Grouped"));
    Run("set Button UITweenTrigger enableRule 1\nsend Button PressChanged true");
    EXPECT_EQ("True\n1:on:Forward\n", Run("self-active Grouped\ntween-direction Grouped"));
}

TEST_F(UIInteractionTest, ATweenTriggerDeactivatesItsTargetAfterEveryTweenEndedThatWay)
{
    // The panel has one tween in group 0 and one in group 1. The trigger plays a single group at a
    // time, but the rule for deactivating looks at both.
    Run("object Button\nobject Panel\nown-tween Panel 0\nown-tween Panel 1\nadd Button UITweenTrigger\n"
        "set Button UITweenTrigger targetObject Panel\nset Button UITweenTrigger trigger 2\nset Button UITweenTrigger disableRule -1");
    Frames(1);
    // Played backward, the other group's tween never ran backward: the panel stays.
    Run("set Button UITweenTrigger resetOnPlay on\nsend Button PressChanged false");
    Frames(10);
    // Ten frames have ended the backward run of group 0. The tween of group 1 did not run that
    // way, so the condition is not met.
    EXPECT_EQ("True\n", Run("self-active Panel"));
    // Both run backward: deactivated when both stopped.
    Run("set Button UITweenTrigger playGroup 1\nsend Button PressChanged false\nset Button UITweenTrigger playGroup 0\nsend Button PressChanged false");
    FrameAfter(0.02);
    // After one frame, 0.02 s, both are still running, and the panel may not go before they have
    // stopped.
    EXPECT_EQ("True\n", Run("self-active Panel"));
    Frames(10);
    EXPECT_EQ("False\n", Run("self-active Panel"));

    // No tweens at all: deactivated at once. A tween destroyed while watched stops the watch.
    Run("object Empty\nset Button UITweenTrigger targetObject Empty\nset Button UITweenTrigger enableRule 1\nsend Button PressChanged false");
    // With no tween to wait for, the rule applies within the same command and no frame is needed.
    EXPECT_EQ("False\n", Run("self-active Empty"));
    FullLogRecorder log;
    // The tween is destroyed while the trigger is waiting for its end. The wait must then stop
    // without touching the dead tween and without deactivating Doomed.
    Run("object Doomed\nown-tween Doomed 0\nset Button UITweenTrigger targetObject Doomed\nsend Button PressChanged false\n"
        "destroy-component Doomed PositionTween");
    Frames(3);
    EXPECT_EQ("True\n", Run("self-active Doomed")) << "a destroyed tween ended in no direction";
    EXPECT_EQ(std::string::npos, log.Describe().find("Exception")) << log.Describe();
}

TEST_F(UIInteractionTest, ATweenTriggerReenabledAfterAHoverAsksForTheHoverAgain)
{
    // No target is set, so the trigger plays the tween on its own object.
    Run("object Button\nown-tween Button 0\nadd Button UITweenTrigger\nset Button UITweenTrigger trigger 1");
    Frames(1);
    EXPECT_EQ("0:on:Forward\n", Run("send Button HoverChanged true\ntween-direction Button"));
    Frames(10);
    Run("enable Button UITweenTrigger off\nenable Button UITweenTrigger on");
    // On being enabled again the trigger asks whether the object is hovered. The hover was sent
    // but not claimed, so the answer is no and the tween runs back, as if the pointer had left.
    EXPECT_EQ("0:on:Reverse\n", Run("tween-direction Button")) << "no longer hovered";
}

// The case has no levels: a load asked for by name is refused with a message naming it, which
// shows the name reached the engine's level loading.
TEST_F(UIInteractionTest, ATapAsksForTheNamedLevelEvenWhileDisabled)
{
    Run("object B\nadd B UILevelLoadOnTap\nset B UILevelLoadOnTap sceneName \"\"");
    {
        // This recorder lives in a block of its own, so it is gone before the one for the named
        // level starts.
        FullLogRecorder log;
        Run("send B Tapped");
        EXPECT_EQ("", log.Describe()) << "an empty name loads nothing";
    }
    FullLogRecorder log;
    // The component is disabled before the tap, and the load is asked for all the same.
    Run("set B UILevelLoadOnTap sceneName FarAwayScene\nenable B UILevelLoadOnTap off\nsend B Tapped");
    EXPECT_NE(std::string::npos, log.Describe().find("FarAwayScene")) << log.Describe();
}

namespace
{
    // A group "Group" of two widgets, the second at half alpha with a box, and a fader on it.
    class UIGroupFaderTest : public UIInteractionTest
    {
    protected:
        // The start alpha is set before the first frame, so the fader already finds it in Start
        // and picks its first level from it.
        void MakeGroup(float startAlpha = 1.0f)
        {
            char alpha[32];
            snprintf(alpha, sizeof alpha, "%g", startAlpha);
            Run(std::string("object Group\nobject One Group\nwidget One 1,1,1,1\nobject Two Group\nwidget Two 1,1,1,1\nwidget-alpha Two 0.5\nbox Two\n"
                "add Group UIGroupFader\nset Group UIGroupFader alpha ") + alpha);
            FrameAfter(0.02);
        }
        // Sets the alpha, lets one frame apply it and gives three lines: the fader's level and
        // alphas, whether Two's collider is on, and whether One is active. Level 2 has everything
        // on, 1 has the colliders off, and 0 the children off too.
        std::string Step(float alpha)
        {
            char text[32];
            snprintf(text, sizeof text, "%g", alpha);
            Run(std::string("set Group UIGroupFader alpha ") + text);
            FrameAfter(0.02);
            return Run("fader Group\ncollider-on Two\nself-active One");
        }
    };
}

TEST_F(UIGroupFaderTest, FadingOutStepByStepDropsCollidersThenChildren)
{
    MakeGroup();
    EXPECT_EQ("2 1 1\nTrue\nTrue\n", Run("fader Group\ncollider-on Two\nself-active One"));
    EXPECT_EQ("1 0.9 0.9\nFalse\nTrue\n", Step(0.9f)) << "colliders off below 0.99";
    EXPECT_EQ("1 0.5 0.5\nFalse\nTrue\n", Step(0.5f));
    // The group's alpha is multiplied with what the widget had at the start: 0.5 * 1 = 0.5 for One
    // and 0.5 * 0.5 = 0.25 for Two.
    EXPECT_EQ("0.5\n0.25\n", Run("alpha-of One\nalpha-of Two")) << "each widget's own share";
    EXPECT_EQ("1 0.1 0.1\nFalse\nTrue\n", Step(0.1f));
    EXPECT_EQ("0 0 0\nFalse\nFalse\n", Step(0.0f)) << "children off below 0.01";
    // The limit itself does not count as below it: 0.01 shows the children, 0.005 hides them.
    EXPECT_EQ("1 0.01 0.01\nFalse\nTrue\n", Step(0.01f)) << "back at 0.01";
    EXPECT_EQ("0 0.005 0.005\nFalse\nFalse\n", Step(0.005f));
    EXPECT_EQ("2 1 1\nTrue\nTrue\n", Step(1.0f)) << "0 straight to 1 in one Apply";
    EXPECT_EQ("2 0.99 0.99\nTrue\nTrue\n", Step(0.99f)) << "exactly 0.99 keeps the level";
    EXPECT_EQ("1 0.5 0.5\n", Step(0.5f).substr(0, 10));
    // The same 0.99 gives level 1 here and level 2 above. The colliders go off below 0.99 but come
    // back only above it, so at the limit itself the level depends on where the fade came from.
    EXPECT_EQ("1 0.99 0.99\nFalse\nTrue\n", Step(0.99f));
    EXPECT_EQ("2 1 1\nTrue\nTrue\n", Step(1.5f)) << "stored clamped";
}

TEST_F(UIGroupFaderTest, AGroupStartingAtZeroHidesItsChildrenAtStart)
{
    MakeGroup(0.0f);
    // Both steps down, colliders and children, are taken in the first frame and do not need a fade
    // to pass through them.
    EXPECT_EQ("0 0 0\nFalse\nFalse\n", Run("fader Group\ncollider-on Two\nself-active One"));
}

TEST_F(UIGroupFaderTest, OnlyTheWidgetsFoundAtStartAreFaded)
{
    MakeGroup();
    // One is destroyed and Late added after Start, so the fader's own list is now out of step with
    // the group's children.
    Run("object Late Group\nwidget Late 1,1,1,1\ndestroy One\nset Group UIGroupFader alpha 0.5");
    FrameAfter(0.02);
    // Two still gets 0.5 * 0.5 = 0.25 although the widget before it in the list is gone.
    EXPECT_EQ("1 0.5 0.5\n1\n0.25\n", Run("fader Group\nalpha-of Late\nalpha-of Two")) << "the destroyed one skipped, the late one left alone";

    FullLogRecorder log;
    Run("object Empty\nadd Empty UIGroupFader");
    FrameAfter(0.02);
    EXPECT_NE(std::string::npos, log.Describe().find("The group fader has no widget to fade")) << log.Describe();
    // After the warning the fader switches itself off, so it does not look for widgets in later
    // frames.
    EXPECT_EQ("False\n", Run("enabled Empty UIGroupFader"));
}

namespace
{
    // A 1024 x 768 screen.
    class UIScreenAnchorTest : public UIInteractionTest
    {
    protected:
        void SetUp() override
        {
            UIInteractionTest::SetUp();
            // Tests again for a skip or failure in the base, since nothing has been set up then.
            if (IsSkipped() || HasFatalFailure())
                return;
            // The size is taken before it is changed, so that TearDown can give it back to the
            // tests that follow.
            m_SavedWidth = GetScreenManager().GetWidth();
            m_SavedHeight = GetScreenManager().GetHeight();
            SetRenderingSize(1024, 768);
        }
        void TearDown() override
        {
            UIInteractionTest::TearDown();
            SetRenderingSize(m_SavedWidth, m_SavedHeight);
        }
        int m_SavedWidth = 0;
        int m_SavedHeight = 0;
    };
}

TEST_F(UIScreenAnchorTest, AnAnchorPinsItsObjectToTheAreasPoint)
{
    // Nothing to measure against: the object stays.
    Run("object Still\nmove Still 3,4,0\nadd Still UIScreenAnchor");
    Frames(2);
    EXPECT_EQ("(3,4,0)\n", Run("position Still"));

    struct Case
    {
        const char* setup;
        const char* position;
    };
    // A panel that does not clip spans the screen around the origin, x to 512 and y to 384. Side
    // 4, the upper right, with an offset of -0.1 * 1024 = -102.4 gives 409.6, rounded to 410.
    // Clipped to 300 x 200, the lower edge is at -100. A widget with its pivot at the upper left,
    // at (10,20) and 100 x 50 in size, has its centre at (10 + 50, 20 - 25) = (60,-5).
    const Case cases[] = {
        { "add Area UIBatchPanel\nset A UIScreenAnchor panelContainer Area\nset A UIScreenAnchor side 4\nset A UIScreenAnchor areaOffset -0.1,0", "(410,384,0)" },
        { "add Area UIBatchPanel\nset Area UIBatchPanel clipMode 1\nset Area UIBatchPanel clipArea 0,0,300,200\nset A UIScreenAnchor panelContainer Area\nset A UIScreenAnchor side 7", "(0,-100,0)" },
        { "add Area UIBatchPanel\nset A UIScreenAnchor panelContainer Area\nset A UIScreenAnchor side 0\nset A UIScreenAnchor keepDepth off\nset A UIScreenAnchor depthOffset 5", "(-512,-384,5)" },
        { "widget Area 1,1,1,1\nset Area ProbeWidget pivot 0\nmove Area 10,20,0\nscale Area 100,50,1\nset A UIScreenAnchor widgetContainer Area", "(60,-5,0)" },
        { "widget Area 1,1,1,1\nset Area ProbeWidget pivot 0\nmove Area 10,20,0\nscale Area 100,50,1\nset A UIScreenAnchor widgetContainer Area\nset A UIScreenAnchor side 2", "(10,20,0)" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setup);
        Run(std::string("object Area\nobject A\nmove A 7,7,0\nadd A UIScreenAnchor\n") + c.setup);
        Frames(1);
        EXPECT_EQ(std::string(c.position) + "\n", Run("position A"));
        // The names are used again by the next row, so both objects are removed first.
        Run("destroy A\ndestroy Area");
    }

    // Through an orthographic camera: the screen's centre, half a pixel off on Windows.
    Run("object View\ncamera View\nobject A\nmove A 7,7,3\nadd A UIScreenAnchor");
    Frames(1);
    EXPECT_EQ("(0,0,0)\n", Run("world A"));
    Run("set A UIScreenAnchor onWindows on");
    Frames(1);
    // The shift goes half a pixel to the left and half a pixel up, and only with onWindows set.
    EXPECT_EQ("(-0.5,0.5,0)\n", Run("world A"));
}

TEST_F(UIInteractionTest, IdleVariationsAlternateAndNeverRepeat)
{
    Run("object Hero\nclips Hero idle idleWave idleStretch walk\nadd Hero UIIdleVariations");
    FrameAfter(0.02);
    // The first frame starts the idle clip and already picks: two variants, the last pick 0,
    // so variant 1.
    EXPECT_EQ("0 True\n1 False\n1 True\n1\n", Run("state Hero idle\nstate Hero idleWave\nstate Hero idleStretch\nfield Hero UIIdleVariations previousPick"));
    EXPECT_EQ("0\n", Run("state Hero walk").substr(0, 1) + "\n") << "other clips keep their layer";
    // Then they alternate: over 60 seconds every new pick differs from the one before.
    std::string picks = "1";
    for (int i = 0; i < 60; i++)
    {
        FrameAfter(1.0);
        const std::string pick = Run("field Hero UIIdleVariations previousPick").substr(0, 1);
        // Only changes are noted: the pick is read every second, while a variant lasts longer than
        // that, so the same digit seen again is not a repeated pick.
        if (pick != picks.substr(picks.size() - 1))
            picks += pick;
    }
    EXPECT_GE(picks.size(), 6u) << picks;
    // With two variants, never taking the last one again leaves strict alternation. The pattern
    // has 18 digits, so the test accepts 6 to 18 picks in the 60 seconds and fails on more.
    EXPECT_EQ(std::string("101010101010101010").substr(0, picks.size()), picks);

    // Without variants it removes itself; without an Animation it warns and goes.
    Run("object Plain\nclips Plain idle\nadd Plain UIIdleVariations");
    FrameAfter(0.02);
    // The component is gone, but the plain idle clip it started goes on playing.
    EXPECT_EQ("False\n0 True\n", Run("has Plain UIIdleVariations\nstate Plain idle"));
    FullLogRecorder log;
    Run("object Bare\nadd Bare UIIdleVariations");
    FrameAfter(0.02);
    EXPECT_NE(std::string::npos, log.Describe().find("] \"Objects/Bare\": the idle variations have no Animation")) << log.Describe();
    EXPECT_EQ("False\n", Run("has Bare UIIdleVariations"));
}

TEST_F(UIInteractionTest, AColourKeywordTintsTheWidget)
{
    Run("object Swatch\nwidget Swatch 0.5,0.5,0.5,1\nadd Swatch UIColorFromChoice");
    EXPECT_EQ("(0,0,1,1)\n", Run("send Swatch OnChoiceChanged Blue\ncolor Swatch"));
    // "blue" differs in case and "Purple" is not a keyword; both leave the earlier colour, which
    // is why blue is still read.
    EXPECT_EQ("(0,0,1,1)\n", Run("send Swatch OnChoiceChanged blue\nsend Swatch OnChoiceChanged Purple\ncolor Swatch")) << "exact keywords only";
    EXPECT_EQ("(1,0,1,1)\n", Run("send Swatch OnChoiceChanged Magenta\ncolor Swatch"));
}

// The case's quality settings stay at level 0.
TEST_F(UIInteractionTest, TheShaderDetailFollowsTheQualityLevel)
{
    // The value starts at 250, so the 100 read later can only have been set by the component.
    Run("set-lod 250\nobject Q\nadd Q UIQualityLod");
    FrameAfter(0.02);
    EXPECT_EQ("100\n", Run("lod")) << "level 0";
    // Something else changes the value while the level stays the same. The component does not
    // write its own again, so such a change lasts until the next change of level.
    Run("set-lod 250");
    FrameAfter(0.02);
    EXPECT_EQ("250\n", Run("lod")) << "set again only when the level changes";
}
