/*
 * Drives the application's life cycle: each step updates the state flags, calls the delegate, then
 * posts the matching notification, if the step has one. m_Terminated is the gate for all of it,
 * since every step checks it first and Run loops on it. Termination signals are blocked and read
 * from a descriptor on the run loop, so Terminate runs as ordinary code and not inside a signal
 * handler. The delegate and the loop are held by reference and must outlive the application.
 */
#include "Platform/Application/Application.h"
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Utility/LogAssert.h"

const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

namespace
{
    int gIconBadgeNumber = 0;
    Application* gShared = nullptr;
}

Application* Application::Shared()
{
    return gShared;
}

int Application::GetIconBadgeNumber()
{
    return gIconBadgeNumber;
}

void Application::SetIconBadgeNumber(int number)
{
    gIconBadgeNumber = number;
}

Application::Application(ApplicationDelegate& delegate, RunLoop& loop)
    : m_Delegate(delegate)
    , m_Loop(loop)
    , m_Active(false)
    , m_Terminated(false)
    , m_SignalFd(-1)
    , m_SignalSource(0)
{
    // The newest object becomes the shared one; the destructor clears the pointer only if it still
    // refers to the object being destroyed.
    gShared = this;
}

Application::~Application()
{
    // The source leaves the loop before its descriptor is closed, so the loop never watches a
    // closed or reused descriptor number.
    if (m_SignalSource != 0)
        m_Loop.RemoveIOSource(m_SignalSource);
    if (m_SignalFd >= 0)
        close(m_SignalFd);
    if (gShared == this)
        gShared = nullptr;
}

bool Application::Launch(const LaunchOptions& options)
{
    if (m_Terminated)
        return false;
    const bool launched = m_Delegate.DidFinishLaunching(*this, options);
    // Posted even when the delegate returned false. Observers get a pointer to the caller's
    // options, so they should copy what they need beyond the call.
    NotificationCenter::Default().Post(kApplicationDidFinishLaunchingNotification, this, &options);
    return launched;
}

void Application::BecomeActive()
{
    if (m_Terminated)
        return;
    m_Active = true;
    m_Delegate.DidBecomeActive(*this);
    NotificationCenter::Default().Post(kApplicationDidBecomeActiveNotification, this, nullptr);
}

void Application::ResignActive()
{
    if (m_Terminated)
        return;
    m_Active = false;
    m_Delegate.WillResignActive(*this);
    NotificationCenter::Default().Post(kApplicationWillResignActiveNotification, this, nullptr);
}

void Application::EnterBackground()
{
    if (m_Terminated)
        return;
    m_Delegate.DidEnterBackground(*this);
    NotificationCenter::Default().Post(kApplicationDidEnterBackgroundNotification, this, nullptr);
}

void Application::EnterForeground()
{
    if (m_Terminated)
        return;
    m_Delegate.WillEnterForeground(*this);
    NotificationCenter::Default().Post(kApplicationWillEnterForegroundNotification, this, nullptr);
}

void Application::ReceiveMemoryWarning()
{
    if (!m_Terminated)
        m_Delegate.DidReceiveMemoryWarning(*this);
}

void Application::Terminate()
{
    if (m_Terminated)
        return;
    // Set before the delegate is called, so a Terminate or any other step made from within
    // WillTerminate or an observer returns at once and the delegate hears the end only once.
    m_Terminated = true;
    m_Active = false;
    m_Delegate.WillTerminate(*this);
    NotificationCenter::Default().Post(kApplicationWillTerminateNotification, this, nullptr);
    m_Loop.Stop();
}

bool Application::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    return !m_Terminated && m_Delegate.OpenURL(*this, url, sourceApplication, annotation);
}

bool Application::HandleOpenURL(const char* url)
{
    return !m_Terminated && m_Delegate.HandleOpenURL(*this, url);
}

bool Application::TerminateOnSignals()
{
    // A descriptor from an earlier call is still in use, so a repeated call succeeds without
    // adding a second source.
    if (m_SignalFd >= 0)
        return true;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A signal has to be blocked to be read through signalfd; otherwise its default action would
    // end the process first. Threads started later inherit this mask.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return false;
    m_SignalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_SignalFd < 0)
    {
        ErrorString("The termination signals could not be watched; SIGINT and SIGTERM end the process at once.");
        // Without a descriptor nobody would read the blocked signals and the process would ignore
        // them, so their normal effect is restored.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return false;
    }
    m_SignalSource = m_Loop.AddIOSource(m_SignalFd, RunLoop::kReadable, &Application::SignalReady, this);
    return true;
}

void Application::SignalReady(int fd, int events, void* self)
{
    if ((events & RunLoop::kReadable) == 0)
        return;
    signalfd_siginfo info;
    bool received = false;
    // Reads until the non-blocking descriptor is empty. SIGINT and SIGTERM pending together are
    // both consumed here and lead to one Terminate.
    while (read(fd, &info, sizeof(info)) == ssize_t(sizeof(info)))
        received = true;
    if (received)
        static_cast<Application*>(self)->Terminate();
}

void Application::Run()
{
    // The flag is tested before the first turn, so a Terminate during launch or activation means
    // the loop is never entered.
    while (!m_Terminated)
        m_Loop.RunOnce(1.0);
}

int ApplicationMain(int, char**, ApplicationDelegate& delegate)
{
    Application application(delegate, RunLoop::Main());
    // Comes before Launch so that threads the delegate starts there inherit the blocked signals. A
    // failure is not fatal: the application runs on with the signals' default effect.
    application.TerminateOnSignals();
    application.Launch(LaunchOptions());
    application.BecomeActive();
    application.Run();
    return 0;
}
