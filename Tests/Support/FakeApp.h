// Test helper: the system's side of the application. It owns the application object for a
// delegate on the main run loop and takes it through each life-cycle step when the test says
// so; Turn runs what the run loop has due now.
#pragma once

#include "Platform/Application/Application.h"
#include "Platform/Application/RunLoop.h"

class FakeApp
{
public:
    explicit FakeApp(ApplicationDelegate& delegate)
        : m_Application(delegate, RunLoop::Main()) {}

    Application& Get() { return m_Application; }

    bool Launch(const LaunchOptions& options = LaunchOptions()) { return m_Application.Launch(options); }
    void Activate() { m_Application.BecomeActive(); }
    void Resign() { m_Application.ResignActive(); }
    void EnterBackground() { m_Application.EnterBackground(); }
    void EnterForeground() { m_Application.EnterForeground(); }
    void MemoryWarning() { m_Application.ReceiveMemoryWarning(); }
    void Terminate() { m_Application.Terminate(); }
    bool OpenURL(const char* url, const char* sourceApplication = nullptr, const char* annotation = nullptr)
    {
        return m_Application.OpenURL(url, sourceApplication, annotation);
    }
    bool HandleOpenURL(const char* url) { return m_Application.HandleOpenURL(url); }

    // One turn of the main run loop without waiting; whether anything ran.
    bool Turn() { return RunLoop::Main().RunOnce(0.0); }

private:
    Application m_Application;
};
