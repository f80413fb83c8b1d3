// Test support for the device input: a 320 x 480 main view on a 640 x 960 screen, a global
// input manager, a fake clock, fresh touch slots and a touch script feeding the main view's
// touch callbacks.
#pragma once

#include <gtest/gtest.h>
#include "Classes/iPhoneInput.h"
#include "Platform/Input/PlatformTouch.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/TestScreenManager.h"
#include "Tests/Support/FakeClock.h"

class DeviceInputTest : public ObjectModelTest
{
protected:
    DeviceInputTest()
        : script(&UpdateTouchesFromEvent)
    {
        mainView.width = 320.0f;
        mainView.height = 480.0f;
    }

    void SetUp() override
    {
        ObjectModelTest::SetUp();
        input = Create<InputManager>();
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        TestScreenManager& screen = InstallTestScreenManager();
        screen.width = 640;
        screen.height = 960;
        SetMainTouchView(&mainView);
        InitTouchState();
        RestMouseEmulation();
        input->EndFrame();
    }

    void TearDown() override
    {
        ResetTouchState();
        RestMouseEmulation();
        SetMainTouchView(nullptr);
        ReleaseScreenManager();
        SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
        ObjectModelTest::TearDown();
    }

    // One frame with no touch held, so the emulated mouse's buttons are up, then no events.
    static void RestMouseEmulation()
    {
        UpdateTouchFrame();
        GetGUIEventQueue().Clear();
    }

    // One player frame's input: the touch frame closes, then the input manager's frame ends
    // before the next one starts. Returns the touches scripts see.
    std::vector<Touch> Frame()
    {
        input->EndFrame();
        GetGUIEventQueue().Clear();
        UpdateTouchFrame();
        return Visible();
    }

    static std::vector<Touch> Visible()
    {
        std::vector<Touch> touches;
        Touch touch;
        for (int i = 0; GetTouch(i, touch); i++)
            touches.push_back(touch);
        EXPECT_EQ((int)touches.size(), GetTouchCount());
        return touches;
    }

    FakeClock clock;
    PlatformView mainView;
    TouchScript script;
    InputManager* input = nullptr;
};
