// The application delegate: turns the application's life into engine calls. Launch loads the
// engine without graphics; the first activation starts graphics on the next run-loop turn
// (startDuroz), shows level 0 and starts the display link; resign pauses the player after one
// more frame, activation resumes it; termination shuts the engine down. It also forwards
// notifications and opened URLs. Main thread only.
#pragma once

#include "Platform/Application/Application.h"

class DisplayLink;

class DurozAppController : public ApplicationDelegate
{
public:
    DurozAppController();
    ~DurozAppController() override;

    // The one controller, or null.
    static DurozAppController* Current();

    bool DidFinishLaunching(Application& application, const LaunchOptions& options) override;
    void DidBecomeActive(Application& application) override;
    void WillResignActive(Application& application) override;
    void DidEnterBackground(Application& application) override;
    void WillEnterForeground(Application& application) override;
    void DidReceiveMemoryWarning(Application& application) override;
    void WillTerminate(Application& application) override;
    bool OpenURL(Application& application, const char* url, const char* sourceApplication, const char* annotation) override;
    bool HandleOpenURL(Application& application, const char* url) override;
    void DidReceiveLocalNotification(Application& application, const void* notification) override;
    void DidReceiveRemoteNotification(Application& application, const void* payload) override;
    void DidRegisterForRemoteNotifications(Application& application, const void* deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(Application& application, const void* error) override;
    // All four interface orientations.
    int SupportedInterfaceOrientationsForWindow() const { return 30; }

    // Graphics start-up, the next turn after the first activation.
    void StartDuroz();
    void ShowGameUI();
    // Empty hooks for subclasses.
    virtual void PreStartDuroz() {}
    virtual void ShouldAttachRenderDelegate() {}

    // The frame loop.
    void CreateDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    // From the engine: the device exists; the target frame rate changed.
    void CallbackGfxInited();
    void CallbackFramerateChange(int rate);
    DisplayLink* GetDisplayLink() const { return m_DisplayLink; }

    // What the view controllers answer about rotation and the status bar.
    static bool ShouldAutorotateToInterfaceOrientation(int orientation);
    static int SupportedInterfaceOrientations();
    static bool ShouldAutorotate();
    static bool PrefersStatusBarHidden();
    static int PreferredStatusBarStyle();
    static void ResetStatusBarStateForTesting();

private:
    static void StartDurozTask(void* self);
    static void DisplayLinkFired(void* self);
    static void TargetFrameRateChanged(int rate);

    DisplayLink* m_DisplayLink;
};

// The display link's frame interval for a target frame rate: at creation 0 or less means 30
// frames a second; a change at run time to 0 or less means every refresh.
int DisplayLinkIntervalAtCreation(int targetFrameRate);
int DisplayLinkIntervalForRate(int rate);
