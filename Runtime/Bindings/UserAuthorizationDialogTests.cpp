// The authorization dialog's start: the window centred on the screen, and on a screen too small
// for it one error and the answer no, which completes the pending request.
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    // Web camera and microphone start granted; a request for this one stays pending.
    const int kUngrantedMode = 4;

    // Reports a size given by the test in place of the real display's, so where the dialog lands
    // doesn't depend on the machine that runs the case.
    class SizedScreen : public ScreenManager
    {
    public:
        SizedScreen(int width, int height) : m_FixedWidth(width), m_FixedHeight(height) {}
        int GetWidth() const override { return m_FixedWidth; }
        int GetHeight() const override { return m_FixedHeight; }

    private:
        int m_FixedWidth;
        int m_FixedHeight;
    };

    // Receives the raw bytes of the managed "windowRect" field, so it has to stay four floats in
    // this order.
    struct WindowRect
    {
        float x, y, width, height;
    };

    class UserAuthorizationDialogTest : public ScriptBehaviourTest
    {
    protected:
        void TearDown() override
        {
            // The saved manager goes back in first: m_Screen dies with the fixture, and the
            // installed raw pointer would otherwise outlive it.
            InstallScreenManager(m_SavedScreen);
            // The centred case ends with its request still pending; it is answered no here so that
            // the next case starts with mode 0.
            if (GetUserAuthorizationManager().GetUserAuthorizationRequestMode() != 0)
                GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false, false);
            ScriptBehaviourTest::TearDown();
        }

        // A dialog behaviour started on a screen of that size; its window rectangle.
        WindowRect StartDialog(int width, int height)
        {
            m_Screen.reset(new SizedScreen(width, height));
            InstallScreenManager(m_Screen.get());
            MonoBehaviour* dialog = AddBehaviour(MakeGameObject(), MakeScript("UserAuthorizationDialog", 0, "RivizAdudiv", "RivizAdudiv.dll"));
            RunFrame();
            // Stays at -1 when the field can't be found, so the callers' rectangle checks fail as
            // well.
            WindowRect rect = { -1, -1, -1, -1 };
            MonoObject* managed = GetScriptingObject(dialog);
            MonoClassField* field = managed != nullptr ? mono_class_get_field_from_name(mono_object_get_class(managed), "windowRect") : nullptr;
            EXPECT_NE(nullptr, field);
            if (field != nullptr)
                mono_field_get_value(managed, field, &rect);
            return rect;
        }

        // Read while the fixture is constructed, before StartDialog installs a screen of its own.
        ScreenManager* m_SavedScreen = GetScreenManagerPtr();
        std::unique_ptr<SizedScreen> m_Screen;
    };
}

TEST_F(UserAuthorizationDialogTest, TheWindowIsCentredWithItsFixedSize)
{
    FullLogRecorder log;
    AsyncOperation* request = GetUserAuthorizationManager().RequestUserAuthorization(kUngrantedMode);
    ASSERT_NE(nullptr, request);
    // Half the screen less half the window, with the window's halves cut to whole numbers: 512 -
    // 192 = 320 and 384 - 77 = 307.
    const WindowRect rect = StartDialog(1024, 768);
    EXPECT_EQ(320.0f, rect.x);
    EXPECT_EQ(307.0f, rect.y);
    EXPECT_EQ(385.0f, rect.width);
    EXPECT_EQ(155.0f, rect.height);
    EXPECT_TRUE(log.Texts(kLogModeScriptingError).empty()) << log.Describe();
    EXPECT_FALSE(request->IsDone()) << "the dialog waits for the user";
    request->Release();
}

TEST_F(UserAuthorizationDialogTest, OnASmallScreenItLogsOnceAndRepliesNo)
{
    FullLogRecorder log;
    AsyncOperation* request = GetUserAuthorizationManager().RequestUserAuthorization(kUngrantedMode);
    ASSERT_NE(nullptr, request);
    // The window is 385 wide, so 320 is too narrow while 480 is high enough. The same centring
    // then gives 160 - 192 = -32 and 240 - 77 = 163.
    const WindowRect rect = StartDialog(320, 480);
    EXPECT_EQ(1u, log.Texts(kLogModeScriptingError).size()) << log.Describe();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(0, GetUserAuthorizationManager().GetUserAuthorizationRequestMode());
    EXPECT_FALSE(GetUserAuthorizationManager().HasUserAuthorization(kUngrantedMode));
    // Placed anyway, off the left edge.
    EXPECT_EQ(-32.0f, rect.x);
    EXPECT_EQ(163.0f, rect.y);
    // The request is the test's own reference, so it is given up only after IsDone has been read.
    request->Release();
}
