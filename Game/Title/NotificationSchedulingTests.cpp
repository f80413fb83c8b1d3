// The notification scheduler hosted: the engine's notification services record what a pause or
// quit scheduled, the server clock is fixed and the placed objects are the case's.
#include <string>
#include <gtest/gtest.h>
#include "Classes/Duroz/NotificationServices.h"
#include "Classes/ShellHooks.h"
#include "Platform/Application/Application.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Runtime/Bindings/NotificationBindings.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Objects/TextAsset.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace notification_scheduling_tests
{
    // 4000000000 is above 2147483647, the largest signed 32-bit value. An end time read into an
    // int would turn negative and the service would count as ended.
    const char* kRunningTexts =
        "service_end_time = 4000000000\n"
        "notification_ready_6 = produced\n"
        "notification_ready_1 = built\n"
        "notification_reminder = come back\n"
        "notification_action = open\n";

    // 1000 s after the epoch is long past for the server clock, so every case using these texts
    // runs after the service end.
    const char* kEndedTexts =
        "service_end_time = 1000\n"
        "notification_reminder = come back\n";

    // The delays are 1, 2, 3, 7 and 14 days in seconds. The last line has no line break, so this
    // block has to come last when an expected list is put together.
    const std::string kReminders =
        "86400 come back 1 default open\n"
        "172800 come back 1 default open\n"
        "259200 come back 1 default open\n"
        "604800 come back 1 default open\n"
        "1209600 come back 1 default open";

    class NotificationSchedulingTest : public GameProbeTest
    {
    protected:
        NotificationSchedulingTest() : GameProbeTest("NotificationSchedulerProbe") {}

        void SetUp() override
        {
            GameProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // The shell's notification store behind the engine's notification services.
            ResetNotificationServicesForTesting();
            // The old notifications are cleared and the shell hooks installed before the probe is
            // reset, so that nothing from an earlier test is counted.
            NotificationScheduler::Shared().ResetForTesting();
            InstallNotificationShellHooks();
            Reset(kRunningTexts);
        }

        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Call("Drop");
            // The notifications' wrappers go before the store they point into is reset.
            CollectGarbageAndFinalize();
            DrainScriptingReleaseQueue();
            ResetNotificationServicesForTesting();
            NotificationScheduler::Shared().ResetForTesting();
            // Hooks are process-wide, so the saved ones go back before the base tears down;
            // otherwise later tests would run with the ones installed here.
            GetNotificationBindingHooks() = m_SavedHooks;
            GetShellHooks() = m_SavedShell;
            GameProbeTest::TearDown();
        }

        void Reset(const char* texts)
        {
            TextAsset* asset = Make<TextAsset>();
            asset->SetName("English");
            asset->SetScript(core::string(texts), true);
            Call("Reset", { GetScriptingObject(asset) });
        }

        // Both sets are copied when the fixture is constructed, which is before SetUp installs its
        // own hooks. Taken later, the copies would hold the test's hooks and restore nothing.
        const NotificationBindingHooks m_SavedHooks = GetNotificationBindingHooks();
        const ShellHooks m_SavedShell = GetShellHooks();

        void Place(int state, int secondsLeft) { Call("Place", { &state, &secondsLeft }); }
        void Pause(bool paused)
        {
            MonoBoolean value = paused ? 1 : 0;
            Call("Pause", { &value });
        }
    };

    TEST_F(NotificationSchedulingTest, APauseSchedulesTheReadyNoticesAndTheRemindersOnce)
    {
        Call("AddScheduler");
        // Of the two objects in state 6, only the one with 120 s left gives a notice. In state 1
        // the object at -10 is already past and does not displace the one at 3600, and state 3
        // gives none at all.
        Place(6, 500);
        Place(6, 120);
        Place(1, 3600);
        Place(1, -10);
        Place(3, 60);
        Pause(true);
        const std::string expected = "120 produced 1 default open\n3600 built 1 default open\n" + kReminders;
        EXPECT_EQ(expected, Text("Scheduled"));
        // Every pause starts over: the same set, not a second one.
        Pause(true);
        EXPECT_EQ(expected, Text("Scheduled"));
    }

    TEST_F(NotificationSchedulingTest, NothingRunningGivesTheRemindersAlone)
    {
        Call("AddScheduler");
        Call("Quit");
        EXPECT_EQ(kReminders, Text("Scheduled"));
    }

    TEST_F(NotificationSchedulingTest, TheOffPreferenceOnlyCancels)
    {
        Call("AddScheduler");
        Pause(true);
        // The five reminders must really be there first; otherwise the 0 below would not show that
        // the second pause cancelled them.
        ASSERT_EQ(5, Int("ScheduledCount"));
        int off = 1;
        Call("SetOff", { &off });
        Pause(true);
        EXPECT_EQ(0, Int("ScheduledCount"));
    }

    TEST_F(NotificationSchedulingTest, AfterTheServiceEndNothingIsScheduled)
    {
        // Replaces the texts from SetUp, and comes before the scheduler is added so that it starts
        // with the ended service.
        Reset(kEndedTexts);
        Call("AddScheduler");
        Pause(true);
        EXPECT_EQ(0, Int("ScheduledCount"));
        Call("Quit");
        EXPECT_EQ(0, Int("ScheduledCount"));
    }

    TEST_F(NotificationSchedulingTest, ResumingClearsTheBadgeAndASecondSchedulerGoes)
    {
        Call("AddScheduler");
        Call("AddScheduler");
        // The surplus scheduler is expected to be gone after one frame, so the count is not read
        // before it.
        Frame();
        EXPECT_EQ(1, Int("SchedulerCount"));
        // A badge other than 0 is needed here, or the check after resuming would pass without
        // anything being cleared.
        Application::SetIconBadgeNumber(4);
        Pause(false);
        EXPECT_EQ(0, Application::GetIconBadgeNumber());
        EXPECT_EQ(0, Int("ScheduledCount"));
    }
}
