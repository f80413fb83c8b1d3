// Test fixture of the shell's views (Classes/UI, Classes/Duroz): one device profile per test
// (model, system version, scale, screen size), a package folder for launch images and the
// information dictionary, the screen state at process start, a recording engine for the frames
// the views run, and the rotation notifications in the order posted. Everything made here goes
// in TearDown.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/AppShell.h"
#include "Classes/UI/DurozView.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/DurozAppController.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/DurozViewHierarchy.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Graphics/PNGDump.h"
#include "Platform/Views/Screen.h"
#include "Platform/Views/Transaction.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Support/TemporaryFolder.h"

// Brings the process-wide state that the views use to a known start before each test and resets it
// afterwards. Frames, orientation changes and the views' notifications are written to one shared
// list, so a test can check their order across sources, while assertion texts go to a second list.
// A test that needs a window makes it with the helper below, and tear-down deletes the views
// before it resets hooks, screen state and folders.
class ViewsTest : public testing::Test
{
protected:
    // Static because the hooks and the notification callback that write here have no pointer to
    // the fixture. The list therefore outlives a test, and SetUp has to clear it.
    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }
    static std::vector<std::string>& Assertions()
    {
        static std::vector<std::string> assertions;
        return assertions;
    }

    void SetUp() override
    {
        Events().clear();
        Assertions().clear();
        m_Root = MakeTemporaryFolder("views");
        // Ends the set-up before the system folders could be pointed at an empty path.
        ASSERT_FALSE(m_Root.empty());
        SystemFolders::SetRootForTesting(m_Root.c_str());
        std::filesystem::create_directories(m_Root + "/App/Data");
        Bundle::SetInfoForTesting("{}");
        // The default device has scale 1, so points equal pixels. A test for another device calls
        // UseDevice again.
        UseDevice("iPhone3,1", "6.0", 1.0f, 320, 480);
        ResetScreenStateForTesting();
        View::SetAnimationsEnabled(true);
        Transaction::ResetForTesting();
        SetStatusBarOrientation(1);
        m_PreviousAssertionHandler = SetAssertionHandler([](const char* description) { Assertions().push_back(description); });
        m_Observer = NotificationCenter::Default().AddObserver(nullptr, nullptr, &RecordNotification, nullptr);
        // State and hooks are emptied before anything is installed: assigning empty hooks later
        // would drop what had been put in them.
        GetShellState() = ShellState();
        GetShellHooks() = ShellHooks{};
        InstallViewHierarchyHooks();
        GetDurozViewHooks().orientationChange = [](int orientation) { Events().push_back("render delegate " + std::to_string(orientation)); };
        ShellEngineHooks& engine = GetShellEngineHooks();
        engine.playerLoop = [] { Events().push_back("frame"); };
        engine.getPlayerState = [] { return 0; };
        engine.isQuitRequested = [] { return false; };
        // The views' frames, as the launcher runs them.
        GetDisplayShellHooks().runPlayerFrame = &RunPlayerFrame;
    }

    void TearDown() override
    {
        ReleaseViewHierarchy();
        ViewHierarchy& hierarchy = GetViewHierarchy();
        // The hierarchy holds plain pointers, so the engine view is deleted by hand, with the
        // engine's own macro.
        if (hierarchy.durozView != nullptr)
            DUROZ_DELETE(hierarchy.durozView, kMemDefault);
        // Matches the plain new in MakeWindowAndEngineView; it is null, and the delete does
        // nothing, when the test made no window.
        delete m_Window;
        // Clears the pointers to the two views just deleted, before the resets below.
        hierarchy = ViewHierarchy();
        ViewController::SetRootViewController(nullptr);
        GetDurozViewHooks() = DurozViewHooks{};
        GetShellHooks() = ShellHooks{};
        GetShellState() = ShellState();
        ResetShellEngineHooks();
        ResetDisplayShellHooks();
        // An observer left behind would record each notification twice in the next test.
        NotificationCenter::Default().RemoveObserver(m_Observer);
        SetAssertionHandler(m_PreviousAssertionHandler);
        ReleaseScreenManager();
        ResetScreenStateForTesting();
        View::SetAnimationsEnabled(true);
        Transaction::ResetForTesting();
        SetStatusBarOrientation(1);
        Bundle::SetInfoForTesting(nullptr);
        SystemFolders::ResetForTesting();
        ResetDeviceInfoForTesting();
        // The flags are computed again after each change of the device profile, here and in
        // UseDevice.
        ComputeShellVersionFlags();
        // Comes last, once the system folders no longer point into it.
        RemoveTemporaryFolder(m_Root);
    }

    // The device of the test: its screen in pixels, portrait.
    static void UseDevice(const char* machine, const char* version, float scale, int pixelWidth, int pixelHeight)
    {
        // Starts from the machine's own profile, so fields not set below keep their values.
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.machine = machine;
        profile.systemVersion = version;
        profile.screenScale = scale;
        profile.screenWidth = pixelWidth;
        profile.screenHeight = pixelHeight;
        SetDeviceProfileForTesting(profile);
        ComputeShellVersionFlags();
        // The screen takes points, not pixels: 640 x 960 at scale 2 gives 320 x 480.
        Screen::ResetForTesting(float(pixelWidth) / scale, float(pixelHeight) / scale, scale);
    }

    // A small PNG of the package.
    void WritePackageImage(const std::string& name)
    {
        const uint8_t pixels[4] = { 10, 20, 30, 255 };
        // A failed ASSERT returns from this helper only; the calling test goes on, marked as
        // failed.
        ASSERT_TRUE(WriteRGBA8AsPNG((m_Root + "/App/" + name).c_str(), 1, 1, pixels));
    }

    // The main display's window and engine view, as the display code makes them.
    void MakeWindowAndEngineView()
    {
        // The size is fixed in points and does not follow UseDevice.
        m_Window = new View(320.0f, 480.0f);
        m_Window->SetHidden(true);
        GetViewHierarchy().window = m_Window;
        InitDurozView();
        m_Window->AddSubview(GetViewHierarchy().durozView);
        // The window and view exist already, so the hook that would make them does nothing.
        GetShellHooks().createMainDisplayView = [] {};
    }

    static std::string FileName(const core::string& path)
    {
        // "a/b.png" gives "b.png", and a path without a slash comes back whole.
        const size_t slash = path.find_last_of('/');
        return std::string(slash == core::string::npos ? path.c_str() : path.c_str() + slash + 1);
    }

    std::string m_Root;
    View* m_Window = nullptr;

private:
    static void RecordNotification(const Notification& notification, void*)
    {
        const std::string name = notification.name;
        // rfind from position 0 can only match at the start, so this is a prefix test. Other
        // notifications are left out of the list.
        if (name.rfind("kDurozView", 0) == 0)
            Events().push_back(name);
    }

    AssertionHandler m_PreviousAssertionHandler = nullptr;
    int m_Observer = 0;
};
