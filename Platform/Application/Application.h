// The application object: it owns the main run loop's life and turns the life-cycle steps
// (launch, activation, resign, background, foreground, memory warning, termination) and opened
// URLs into calls of its delegate. SIGINT and SIGTERM arrive as a run-loop source and terminate
// the application like the system would: the delegate hears it, then the loop ends.
#pragma once

class Application;
class RunLoop;

// What the launch hands over: a local or remote notification that started the application.
struct LaunchOptions
{
    const void* localNotification = nullptr;
    const void* remoteNotification = nullptr;
};

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() {}
    virtual bool DidFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual void DidBecomeActive(Application&) {}
    virtual void WillResignActive(Application&) {}
    virtual void DidEnterBackground(Application&) {}
    virtual void WillEnterForeground(Application&) {}
    virtual void DidReceiveMemoryWarning(Application&) {}
    virtual void WillTerminate(Application&) {}
    // Null arguments stand for absent values.
    virtual bool OpenURL(Application&, const char* /*url*/, const char* /*sourceApplication*/, const char* /*annotation*/) { return false; }
    virtual bool HandleOpenURL(Application&, const char* /*url*/) { return false; }
    virtual void DidReceiveLocalNotification(Application&, const void* /*notification*/) {}
    virtual void DidReceiveRemoteNotification(Application&, const void* /*payload*/) {}
    virtual void DidRegisterForRemoteNotifications(Application&, const void* /*deviceToken*/) {}
    virtual void DidFailToRegisterForRemoteNotifications(Application&, const void* /*error*/) {}
};

// Posted on the default notification centre, object the application, after the delegate heard
// the step; the launch's userInfo is its LaunchOptions.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;

class Application
{
public:
    // The one application, or null before it exists.
    static Application* Shared();

    Application(ApplicationDelegate& delegate, RunLoop& loop);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    ApplicationDelegate& GetDelegate() { return m_Delegate; }
    RunLoop& GetRunLoop() { return m_Loop; }
    bool IsActive() const { return m_Active; }
    bool IsTerminated() const { return m_Terminated; }

    // The life-cycle steps, as the system takes the application through them. Steps after
    // Terminate do nothing.
    bool Launch(const LaunchOptions& options);
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void ReceiveMemoryWarning();
    // WillTerminate, then the run loop stops.
    void Terminate();
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation);
    bool HandleOpenURL(const char* url);

    // SIGINT and SIGTERM become Terminate on the run loop (the signals are blocked for the
    // process's threads, so call this before threads start). False when it cannot be set up.
    bool TerminateOnSignals();
    // Turns the run loop until Terminate.
    void Run();

    // The number on the application's icon; process-wide, whether or not the application
    // object exists yet.
    static int GetIconBadgeNumber();
    static void SetIconBadgeNumber(int number);

private:
    static void SignalReady(int fd, int events, void* self);

    ApplicationDelegate& m_Delegate;
    RunLoop& m_Loop;
    bool m_Active;
    bool m_Terminated;
    int m_SignalFd;
    int m_SignalSource;
};

// Launch, activation, then the run loop until termination; returns 0.
int ApplicationMain(int argc, char** argv, ApplicationDelegate& delegate);
