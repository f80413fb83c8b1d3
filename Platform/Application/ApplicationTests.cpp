/*
 * Checks the order in which the application's delegate and its notification observers hear the
 * life-cycle steps. A recording delegate turns each call into a short text, and the tests compare
 * the whole list, so a missing, repeated or misplaced call fails them. One test runs the real main
 * function in a child process, because it ends in an exit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Platform/Application/Application.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Tests/Support/FakeApp.h"

namespace
{
    class RecordingDelegate : public ApplicationDelegate
    {
    public:
        std::vector<std::string> calls;
        bool DidFinishLaunching(Application&, const LaunchOptions& options) override
        {
            calls.push_back(options.localNotification != nullptr ? "launch with notification" : "launch");
            return true;
        }
        void DidBecomeActive(Application&) override { calls.push_back("active"); }
        void WillResignActive(Application&) override { calls.push_back("resign"); }
        void DidEnterBackground(Application&) override { calls.push_back("background"); }
        void WillEnterForeground(Application&) override { calls.push_back("foreground"); }
        void DidReceiveMemoryWarning(Application&) override { calls.push_back("memory"); }
        void WillTerminate(Application&) override { calls.push_back("terminate"); }
        bool OpenURL(Application&, const char* url, const char* source, const char* annotation) override
        {
            calls.push_back(std::string("open ") + (url ? url : "-") + " " + (source ? source : "-") + " " + (annotation ? annotation : "-"));
            return true;
        }
        bool HandleOpenURL(Application&, const char* url) override
        {
            calls.push_back(std::string("handle ") + (url ? url : "-"));
            return true;
        }
    };

    // Has the signature of a timer callback so that the signal is raised from inside the running
    // loop, once ApplicationMain has blocked it.
    void RaiseTerminate(void*) { raise(SIGTERM); }
}

TEST(Application, EachLifeCycleStepReachesTheDelegateAndNothingAfterTermination)
{
    RecordingDelegate delegate;
    FakeApp app(delegate);
    EXPECT_EQ(&app.Get(), Application::Shared());
    int notification = 0;
    LaunchOptions options;
    options.localNotification = &notification;
    EXPECT_TRUE(app.Launch(options));
    app.Activate();
    EXPECT_TRUE(app.Get().IsActive());
    app.Resign();
    EXPECT_FALSE(app.Get().IsActive());
    app.EnterBackground();
    app.EnterForeground();
    app.MemoryWarning();
    EXPECT_TRUE(app.OpenURL("duroz://a", nullptr, "note"));
    EXPECT_TRUE(app.HandleOpenURL(nullptr));
    app.Terminate();
    EXPECT_TRUE(RunLoop::Main().IsStopped());
    // These three calls come after termination and must leave no trace: the expected list ends
    // with a single "terminate".
    app.Activate();
    app.Terminate();
    EXPECT_FALSE(app.OpenURL("duroz://b"));
    const std::vector<std::string> expected = { "launch with notification", "active", "resign", "background", "foreground",
                                                "memory", "open duroz://a - note", "handle -", "terminate" };
    EXPECT_EQ(expected, delegate.calls);
}

TEST(ApplicationDeathTest, SigtermTerminatesThroughTheDelegateAndTheMainReturnsZero)
{
    // The threadsafe style starts the test binary afresh for the child, so the child does not
    // inherit the run loop state left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The timer is added before ApplicationMain because that call returns only after termination.
    // If SIGTERM were not caught, it would kill the child, and the check for a normal exit with
    // code 0 would fail. The child's record is out of the parent's reach, so it is printed to
    // stderr, where the pattern is matched.
    EXPECT_EXIT(
        {
            RecordingDelegate delegate;
            RunLoop::Main().AddTimer(0.0, RaiseTerminate, nullptr);
            const int status = ApplicationMain(0, nullptr, delegate);
            std::string calls;
            for (const std::string& call : delegate.calls)
                calls += call + ";";
            fprintf(stderr, "%s\n", calls.c_str());
            exit(status);
        },
        testing::ExitedWithCode(0), "launch;active;terminate;");
}

TEST(Application, TheSixLifeCycleNotificationsFollowTheDelegate)
{
    RecordingDelegate delegate;
    FakeApp app(delegate);
    // Passed to the observer as a raw pointer, so it must live until RemoveObserver below.
    struct Heard
    {
        RecordingDelegate* delegate;
        std::vector<std::string> names;
    } heard{ &delegate, {} };
    const int observer = NotificationCenter::Default().AddObserver(
        nullptr, &app.Get(),
        [](const Notification& n, void* userData) {
            Heard* h = static_cast<Heard*>(userData);
            // Joins the notification's name to the delegate's latest call. Were a notification
            // posted before its delegate call, the text would name the previous step, or back()
            // would be called on an empty list at launch.
            h->names.push_back(std::string(n.name) + " after " + h->delegate->calls.back());
        },
        &heard);
    app.Launch();
    app.Activate();
    app.Resign();
    app.EnterBackground();
    app.EnterForeground();
    // Reaches the delegate but posts nothing, so seven steps give six names. The activation after
    // Terminate adds none either.
    app.MemoryWarning();
    app.Terminate();
    app.Activate();
    NotificationCenter::Default().RemoveObserver(observer);
    const std::vector<std::string> expected = {
        "UIApplicationDidFinishLaunchingNotification after launch",
        "UIApplicationDidBecomeActiveNotification after active",
        "UIApplicationWillResignActiveNotification after resign",
        "UIApplicationDidEnterBackgroundNotification after background",
        "UIApplicationWillEnterForegroundNotification after foreground",
        "UIApplicationWillTerminateNotification after terminate",
    };
    EXPECT_EQ(expected, heard.names);
}
