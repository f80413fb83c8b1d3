// The on-screen keyboard through its flat interface, driven by the stand-in system keyboard:
// show and hide, the hidden input, the hardware keyboard, reopening, and the covered area.
#include <gtest/gtest.h>
#include <string>
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Keyboard/KeyboardDelegate.h"

namespace
{
    std::string* gAssertions = nullptr;

    void RecordAssertion(const char* description)
    {
        *gAssertions += description;
        *gAssertions += "\n";
    }

    class KeyboardTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
            GetKeyboardHost() = KeyboardHost();
            DeviceProfile profile;
            profile.machine = "iPhone3,1";
            SetDeviceProfileForTesting(profile);
        }
        void TearDown() override
        {
            RunMainLoop();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
            ResetDeviceInfoForTesting();
        }
        // The shown views go up on the run loop's next turn.
        static void RunMainLoop()
        {
            while (RunLoop::Main().HasWork())
                RunLoop::Main().RunOnce(0.0);
        }
        static void Open(int type, bool multiline, const char* text = "start")
        {
            KeyboardShow(type, true, multiline, false, false, text, "hint");
            RunMainLoop();
        }
        static const KeyboardDelegate& Delegate() { return KeyboardDelegate::Instance(); }
    };
}

TEST_F(KeyboardTest, QueriesAnswerFalseBeforeTheControllerExists)
{
    KeyboardHide();
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    float x = 1, y = 1, w = 1, h = 1;
    KeyboardGetArea(x, y, w, h);
    EXPECT_EQ(0.0f, x + y + w + h);
}

TEST_F(KeyboardTest, ASecondInitializeIsReportedAndChangesNothing)
{
    std::string assertions;
    gAssertions = &assertions;
    const AssertionHandler previous = SetAssertionHandler(&RecordAssertion);
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    KeyboardDelegate::Initialize();
    SetAssertionHandler(previous);
    gAssertions = nullptr;
    EXPECT_EQ(first, KeyboardDelegate::Existing());
    EXPECT_EQ("[KeyboardDelegate Initialize] called after creating keyboard\n", assertions);
}

TEST_F(KeyboardTest, OneLineKeyboardShowsTypesAndIsDone)
{
    Open(0, false);
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(SystemKeyboard::IsShown());
    const KeyboardDelegate& d = Delegate();
    EXPECT_TRUE(d.TextField().firstResponder);
    EXPECT_EQ("hint", d.TextField().placeholder);
    EXPECT_EQ(KeyboardToolbar::kFieldItems, d.Toolbar().items);
    EXPECT_FALSE(d.Toolbar().hidden);
    EXPECT_TRUE(d.Toolbar().inMainView);
    // Keyboard at y 264 of a 480-point view; the toolbar sits above it.
    EXPECT_EQ((KeyboardRect{ 0, 216, 320, 48 }), d.Toolbar().frame);
    EXPECT_EQ(320.0f - 154.0f, d.TextField().frame.width);

    SystemKeyboard::Type(" more");
    core::string text;
    KeyboardGetText(text);
    EXPECT_EQ("start more", text);
    SystemKeyboard::PressDone();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(SystemKeyboard::IsShown());
    EXPECT_FALSE(d.Toolbar().inMainView);
    KeyboardGetText(text);
    EXPECT_EQ("start more", text);
}

TEST_F(KeyboardTest, CancelGivesBackTheOpeningText)
{
    Open(0, true, "before");
    SystemKeyboard::Type(" edited");
    SystemKeyboard::PressCancel();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardWasCanceled());
    core::string text;
    KeyboardGetText(text);
    EXPECT_EQ("before", text);
}

TEST_F(KeyboardTest, ReturnClosesAOneLineKeyboardAndTypesANewLineInATextView)
{
    Open(0, true, "a");
    SystemKeyboard::PressReturn();
    EXPECT_TRUE(KeyboardIsActive());
    core::string text;
    KeyboardGetText(text);
    EXPECT_EQ("a\n", text);
    KeyboardHide();

    Open(0, false, "b");
    SystemKeyboard::PressReturn();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(KeyboardIsDone());
}

TEST_F(KeyboardTest, MultiLineViewSizeFollowsTheScreenDensity)
{
    // iPhone3,1 at scale 1 is 160 dpi; at scale 2 it is 320, above 300.
    const float scales[] = { 1.0f, 2.0f };
    const float heights[] = { 100.0f, 75.0f };
    for (int i = 0; i < 2; ++i)
    {
        DeviceProfile profile;
        profile.machine = "iPhone3,1";
        profile.screenScale = scales[i];
        SetDeviceProfileForTesting(profile);
        Open(0, true);
        const KeyboardDelegate& d = Delegate();
        EXPECT_EQ((KeyboardRect{ 0, 264 - 48, 320, 48 }), d.Toolbar().frame);
        EXPECT_EQ((KeyboardRect{ 0, 264 - 48 - heights[i], 320, heights[i] }), d.TextView().frame);
        EXPECT_FALSE(d.TextView().hidden);
        EXPECT_TRUE(d.TextView().inMainView);
        KeyboardHide();
        EXPECT_FALSE(d.TextView().inMainView);
    }
}

TEST_F(KeyboardTest, HiddenInputHidesTheToolbarAtOnceAndReturnBecomesDone)
{
    Open(0, false);
    const KeyboardDelegate& d = Delegate();
    ASSERT_FALSE(d.Toolbar().hidden);
    KeyboardSetInputHidden(true);
    EXPECT_TRUE(KeyboardIsInputHidden());
    EXPECT_TRUE(d.Toolbar().hidden);
    EXPECT_EQ(9, d.TextField().returnKeyType);
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(d.Toolbar().hidden);
    EXPECT_EQ(0, d.TextField().returnKeyType);
}

TEST_F(KeyboardTest, HiddenInputIsRefusedByTheNumberPadsAndTextViews)
{
    KeyboardSetInputHidden(true);
    const struct
    {
        int type;
        bool multiline;
        bool hidden;
    } cases[] = {
        { 0, false, true },
        { 1, false, true },
        { 2, false, true },
        { 3, false, true },
        { 7, false, true },
        { 4, false, false },
        { 5, false, false },
        { 6, false, false },
        { 0, true, false },
    };
    for (const auto& c : cases)
    {
        Open(c.type, c.multiline);
        EXPECT_EQ(c.hidden, Delegate().InputHidden()) << c.type << " " << c.multiline;
        EXPECT_EQ(c.hidden, Delegate().Toolbar().hidden) << c.type << " " << c.multiline;
        KeyboardHide();
    }
}

TEST_F(KeyboardTest, AnEndFrameBelowTheViewMakesItInactive)
{
    Open(0, true);
    SystemKeyboard::AttachHardwareKeyboard();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(Delegate().Toolbar().hidden);
    EXPECT_TRUE(Delegate().TextView().hidden);
}

TEST_F(KeyboardTest, OpeningWhileUpClosesFirst)
{
    Open(0, false, "one");
    SystemKeyboard::Type("!");
    KeyboardShow(3, false, false, true, true, "two", "url");
    // The first was closed (done set), and the new show cleared it again.
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardIsActive());
    RunMainLoop();
    const KeyboardDelegate& d = Delegate();
    EXPECT_EQ(3, d.TextField().keyboardType);
    EXPECT_EQ(1, d.TextField().autocorrectionType);
    EXPECT_EQ(1, d.TextField().keyboardAppearance);
    EXPECT_TRUE(d.TextField().secure);
    core::string text;
    KeyboardGetText(text);
    EXPECT_EQ("two", text);
}

TEST_F(KeyboardTest, AReopenedRequestStartsEmpty)
{
    OnScreenKeyboardRequest::Arguments arguments;
    arguments.keyboardType = 7;
    OnScreenKeyboardRequest* request = OnScreenKeyboardRequest::Create(arguments, "mail@example", "address");
    RunMainLoop();
    SystemKeyboard::PressDone();
    ASSERT_FALSE(KeyboardIsActive());
    request->SetActive(true);
    RunMainLoop();
    EXPECT_TRUE(KeyboardIsActive());
    core::string text = "not cleared";
    KeyboardGetText(text);
    EXPECT_EQ("", text);
    EXPECT_EQ(7, Delegate().TextField().keyboardType);
    EXPECT_EQ("address", Delegate().TextField().placeholder);
    request->SetActive(false);
    EXPECT_TRUE(KeyboardIsDone());
    OnScreenKeyboardRequest::Destroy(request);
    EXPECT_TRUE(KeyboardIsDone());
}

TEST_F(KeyboardTest, TheAreaIncludesAVisibleToolbarAndIsInDisplayPixels)
{
    KeyboardHost& host = GetKeyboardHost();
    host.targetWidth = 640;
    host.targetHeight = 960;
    host.statusBarHeight = 20.5f;
    Open(0, false);
    float x, y, w, h;
    KeyboardGetArea(x, y, w, h);
    // Keyboard (0, 264, 320, 216) with the toolbar (0, 196, 320, 48) above it, times two.
    EXPECT_FLOAT_EQ(0.0f, x);
    EXPECT_FLOAT_EQ(392.0f, y);
    EXPECT_FLOAT_EQ(640.0f, w);
    EXPECT_FLOAT_EQ(568.0f, h);
    KeyboardSetInputHidden(true);
    KeyboardGetArea(x, y, w, h);
    EXPECT_FLOAT_EQ(528.0f, y);
    EXPECT_FLOAT_EQ(432.0f, h);
    KeyboardHide();
    KeyboardGetArea(x, y, w, h);
    EXPECT_FLOAT_EQ(0.0f, h);
}

TEST_F(KeyboardTest, ReorientationHidesAndRestoresTheInput)
{
    Open(0, true);
    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(Delegate().TextView().hidden);
    EXPECT_TRUE(Delegate().Toolbar().hidden);
    KeyboardDelegate::FinishReorientation();
    EXPECT_FALSE(Delegate().TextView().hidden);
    EXPECT_FALSE(Delegate().Toolbar().hidden);
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(Delegate().TextView().firstResponder);
    EXPECT_TRUE(SystemKeyboard::IsShown());
}

TEST_F(KeyboardTest, AKeyboardClosedBeforeItsViewsWentUpStaysClosed)
{
    KeyboardShow(0, true, false, false, false, "x", "");
    KeyboardHide();
    RunMainLoop();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(SystemKeyboard::IsShown());
    EXPECT_FALSE(Delegate().Toolbar().inMainView);
    EXPECT_FALSE(Delegate().TextField().firstResponder);
}

TEST_F(KeyboardTest, FrameChangesArriveAsTheNamedNotification)
{
    Open(0, true);
    ASSERT_TRUE(KeyboardIsActive());
    const KeyboardRect below{ 0.0f, GetKeyboardHost().viewHeight, GetKeyboardHost().viewWidth, SystemKeyboard::kHeight };
    NotificationCenter::Default().Post("UIKeyboardDidChangeFrameNotification", nullptr, &below);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(Delegate().TextView().hidden);
    // A destroyed controller observes nothing any more.
    KeyboardDelegate::DestroyForTesting();
    NotificationCenter::Default().Post("UIKeyboardDidChangeFrameNotification", nullptr, &below);
}
