/*
 * Connects simulated controllers, changes their state and checks the joystick axes, keys and names
 * that come out. A call to Frame runs the poll that copies controller state into the input
 * manager, so each test sets state first, runs a frame and then reads. Pause presses also need the
 * main run loop to be drained before that frame.
 */
#include <gtest/gtest.h>
#include "Classes/iPhoneInputTestFixture.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Input/GameController.h"

namespace
{
    class GameControllerTest : public DeviceInputTest
    {
    protected:
        void SetUp() override
        {
            DeviceInputTest::SetUp();
            // The probe acts only on its first call in the process, so the framework must be in
            // place before it.
            GameControllerTesting::InstallFramework();
            ProbeGameControllerFramework();
        }

        void TearDown() override
        {
            // Controllers left connected would keep their joystick numbers and shift those of the
            // next test.
            GameControllerTesting::DisconnectAll();
            DeviceInputTest::TearDown();
        }

        // Repeats until RunOnce returns false. The pause tests call it between the press and the
        // frame, so that the handler has set its flag before the poll reads it.
        static void RunMainLoop()
        {
            while (RunLoop::Main().RunOnce(0.0))
            {
            }
        }

        bool Key(const char* name) const { return input->GetKey(StringToKeyCode(name)); }
    };
}

TEST_F(GameControllerTest, APausePressIsButtonZeroForExactlyOnePolledFrame)
{
    GameController* first = GameControllerTesting::Connect(true, true, "Maker");
    Frame(); // the poll installs the pause handler
    ASSERT_NE(nullptr, first->GetPausedHandler());

    // Two presses between polls are one press, not none.
    GameControllerTesting::PressPause(first);
    GameControllerTesting::PressPause(first);
    RunMainLoop();
    Frame();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    // The previous poll consumed the flag, so this one writes a release, which shows as a key-up
    // for a single frame.
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_TRUE(input->GetKeyUp(StringToKeyCode("joystick 1 button 0")));
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0"));
}

TEST_F(GameControllerTest, AFifthControllerNeverReportsPause)
{
    GameController* controllers[5];
    for (int i = 0; i < 5; i++)
        controllers[i] = GameControllerTesting::Connect(false, false, "Maker");
    Frame();
    // Index 4 lies past the four pause flags, so the handler finds the controller but records
    // nothing.
    GameControllerTesting::PressPause(controllers[4]);
    RunMainLoop();
    Frame();
    EXPECT_FALSE(Key("joystick 5 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
    // Index 3 is the last one with a flag and shows that the limit falls between joysticks 4 and
    // 5.
    GameControllerTesting::PressPause(controllers[3]);
    RunMainLoop();
    Frame();
    EXPECT_TRUE(Key("joystick 4 button 0"));
}

TEST_F(GameControllerTest, SticksAndButtonsMapToAxesAndKeys)
{
    GameController* pad = GameControllerTesting::Connect(true, true, "Maker");
    pad->state.leftThumbstickX = 0.5f;
    pad->state.leftThumbstickY = 1.0f; // up
    pad->state.rightThumbstickX = -0.25f;
    pad->state.rightThumbstickY = -0.75f;
    pad->state.buttonA = true;
    pad->state.leftTrigger = true;
    pad->state.dpadLeft = true;
    GameController* basic = GameControllerTesting::Connect(false, false, "Other");
    // A basic pad's directional pad feeds axes 0 and 1, with y negated: 1.0 arrives as -1.0.
    basic->state.dpadX = -1.0f;
    basic->state.dpadY = 1.0f;
    basic->state.rightThumbstickX = 1.0f; // a basic pad has no right stick
    basic->state.rightTrigger = true;     // nor triggers
    basic->state.buttonX = true;
    Frame();

    EXPECT_EQ(0.5f, input->GetJoystickPosition(1, 0));
    EXPECT_EQ(-1.0f, input->GetJoystickPosition(1, 1));
    EXPECT_EQ(-0.25f, input->GetJoystickPosition(1, 2));
    EXPECT_EQ(0.75f, input->GetJoystickPosition(1, 3));
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_TRUE(Key("joystick 1 button 10"));
    EXPECT_TRUE(Key("joystick 1 button 7"));
    EXPECT_FALSE(Key("joystick 1 button 13"));

    EXPECT_EQ(-1.0f, input->GetJoystickPosition(2, 0));
    EXPECT_EQ(-1.0f, input->GetJoystickPosition(2, 1));
    // The right stick was set to 1.0 above, but a basic pad's poll never writes axis 2.
    EXPECT_EQ(0.0f, input->GetJoystickPosition(2, 2));
    EXPECT_FALSE(Key("joystick 2 button 11"));
    EXPECT_TRUE(Key("joystick 2 button 15"));

    // Buttons are copied at each poll, so clearing the state is enough to release the key at the
    // next frame.
    pad->state.buttonA = false;
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 14"));
}

TEST_F(GameControllerTest, NamesDescribeProfileConnectionIndexAndVendor)
{
    EXPECT_EQ(0, GetGameControllerCount());
    // The old entry shows that the list is replaced even when no controller is connected.
    std::vector<core::string> names = { "stale" };
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());

    GameControllerTesting::Connect(true, true, "Maker");
    GameControllerTesting::Connect(false, false, "Other");
    EXPECT_EQ(2, GetGameControllerCount());
    GetJoystickNames(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("[extended,wired] joystick 1 by Maker", names[0]);
    EXPECT_EQ("[basic,wireless] joystick 2 by Other", names[1]);

    char buffer[16];
    // Only indices 0 and 1 exist here; the fallback text is written instead of leaving the buffer
    // untouched.
    GetGameControllerName(5, buffer, sizeof(buffer));
    EXPECT_STREQ("unknown", buffer);
    GetGameControllerName(0, buffer, sizeof(buffer));
    // Sixteen bytes hold 15 characters and the terminator, which cuts the name just before the
    // closing bracket.
    EXPECT_STREQ("[extended,wired", buffer); // bounded by the size
}

TEST_F(GameControllerTest, WithoutControllersPollingChangesNothing)
{
    GameControllerTesting::UninstallFramework();
    Frame();
    EXPECT_EQ(0, GetGameControllerCount());
    EXPECT_FALSE(input->GetAnyKey());
    // Put back before the fixture's teardown disconnects the controllers.
    GameControllerTesting::InstallFramework();
}

TEST_F(GameControllerTest, JoystickButtonStateSetsBothKeys)
{
    SetJoystickButtonState(3, 2, true);
    EXPECT_TRUE(Key("joystick 3 button 2"));
    EXPECT_TRUE(Key("joystick button 2"));
    // This test sets keys without polling, so it ends the input frame itself to put the press and
    // the release in different frames.
    input->EndFrame();
    SetJoystickButtonState(3, 2, false);
    EXPECT_TRUE(input->GetKeyUp(StringToKeyCode("joystick 3 button 2")));
    EXPECT_TRUE(input->GetKeyUp(StringToKeyCode("joystick button 2")));
    input->EndFrame();
    EXPECT_FALSE(Key("joystick 3 button 2"));
    // A joystick past the key table has only the generic key.
    SetJoystickButtonState(12, 1, true);
    EXPECT_TRUE(Key("joystick button 1"));
    // The name "joystick 12 button 1" yields code 0, which must be skipped rather than set as a
    // key.
    EXPECT_FALSE(input->GetKey(0));
}
