// Notifications from behaviour code over the shell's store: fire dates, properties, user
// information, the services' lists and bounds, the remote registration, received remote
// payloads, the finalisers, and a behaviour of a test scene that uses them all.
#include <gtest/gtest.h>
#include <string>
#include "Classes/Duroz/NotificationServices.h"
#include "Classes/ShellHooks.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Runtime/Bindings/NotificationBindings.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/FakeApp.h"

namespace
{
    // Hands what the system presents to the shell's stores, as the application controller does.
    class DeliveringDelegate : public ApplicationDelegate
    {
    public:
        void DidReceiveLocalNotification(Application&, const void* notification) override { GetShellHooks().storeLocalNotification(notification); }
    };

    class NotificationBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            ResetNotificationServicesForTesting();
            NotificationScheduler::Shared().ResetForTesting();
            InstallNotificationShellHooks();
        }

        void TearDown() override
        {
            CollectGarbageAndFinalize();
            DrainScriptingReleaseQueue();
            LocalNotification::SetClassAvailableForTesting(true);
            ResetNotificationServicesForTesting();
            NotificationScheduler::Shared().ResetForTesting();
            GetNotificationBindingHooks() = m_SavedHooks;
            GetShellHooks() = m_SavedShell;
            ScriptBehaviourTest::TearDown();
        }

        static std::string Run(const char* scenario) { return ToText(CallTestStatic("NotificationCalls", scenario, nullptr, 0)); }

        static void Register(int types)
        {
            void* arguments[] = { &types };
            CallTestStatic("NotificationCalls", "Register", arguments, 1);
        }

        // A payload as the system hands it over, stored by the shell.
        static void ReceiveRemote(PlatformDictionary* payload)
        {
            StoreReceivedRemoteNotification(payload);
            payload->Release();
        }

        static PlatformDictionary* Dictionary() { return PlatformDictionary::Create(); }

        const NotificationBindingHooks m_SavedHooks = GetNotificationBindingHooks();
        const ShellHooks m_SavedShell = GetShellHooks();
        DeliveringDelegate m_Delegate;
        FakeApp m_App{ m_Delegate };
    };
}

TEST_F(NotificationBindingsTest, FireDatesCountFromTheReferenceDateInUniversalTime)
{
    // The reference date stores 0; no date reads the reference date; a local time reads back as
    // its universal time; both read with the kind unspecified.
    EXPECT_EQ("0 True Unspecified True Unspecified", Run("FireDates"));
}

TEST_F(NotificationBindingsTest, PropertiesKeepWhatTheyAreGivenAndNullClears)
{
    // The current (Gregorian) calendar without a repeat calendar; codes 11 and -1 change
    // nothing; the calendar units pass unchanged; a null zone and null texts clear.
    EXPECT_EQ("0 3 3 48 Europe/Paris null body,act,img,ding null,null,null,null False,9 " + std::string(kLocalNotificationDefaultSoundName),
              Run("Properties"));
}

TEST_F(NotificationBindingsTest, WithoutThePlatformsNotificationClassEveryPropertyReadsEmpty)
{
    LocalNotification::SetClassAvailableForTesting(false);
    EXPECT_EQ("0 0 0 False null null null", Run("Bare"));
}

TEST_F(NotificationBindingsTest, UserInformationKeepsItsKindsAndRefusesOtherKeys)
{
    // An integer key raises; bytes return as an ArrayList of bytes, an empty list as an empty
    // array; a date to the second; a long with all its 64 bits.
    EXPECT_EQ("DevorIdezodera: Invalid key/value type. Hashtable Byte:1,Byte:2,Byte:250, ArrayList:0 True Int64:1099511627776", Run("UserInfo"));
}

TEST_F(NotificationBindingsTest, TheServicesScheduleListAndCheckTheirArguments)
{
    const std::string bounds = "DevorIdezodera: Index out of bounds.";
    const std::string null = "NullReferenceException: (null)";
    EXPECT_EQ("0 0 " + bounds + " " + bounds + " " + bounds + " " + null + " " + null + " " + null + " one,two, 1 0 1:now 0", Run("Services"));
    EXPECT_EQ(0, NotificationScheduler::Shared().GetScheduledCount());
}

TEST_F(NotificationBindingsTest, TheDeviceTokenIsForgottenByEachNewRegistration)
{
    EXPECT_EQ("null", Run("Token"));
    Register(7);
    const uint8_t bytes[] = { 0xde, 0xad, 0x01 };
    PlatformData* token = PlatformData::Create(bytes, sizeof(bytes));
    SetRemoteNotificationDeviceToken(token);
    token->Release();
    EXPECT_EQ("DE-AD-01", Run("Token"));
    Register(1);
    EXPECT_EQ("null", Run("Token")) << "until the new token arrives";
    EXPECT_EQ(1, NotificationScheduler::Shared().GetEnabledRemoteNotificationTypes());

    EXPECT_EQ("null", Run("Error"));
    PlatformError* error = PlatformError::Create("NSCocoaErrorDomain", 3010, nullptr);
    SetRemoteNotificationRegistrationError(error);
    error->Release();
    EXPECT_EQ("unknown error", Run("Error"));
    CallTestStatic("NotificationCalls", "Unregister");
    EXPECT_EQ("null", Run("Error"));
}

TEST_F(NotificationBindingsTest, RemotePayloadsReadTheirAlertBadgeSoundAndOtherKeys)
{
    PlatformDictionary* payload = Dictionary();
    PlatformDictionary* aps = Dictionary();
    aps->SetOwned("alert", PlatformStringObject::Create("Hi"));
    aps->SetOwned("badge", PlatformNumber::CreateInt(3));
    payload->SetOwned("aps", aps);
    payload->SetOwned("k", PlatformNumber::CreateInt(1));
    ReceiveRemote(payload);

    PlatformDictionary* quiet = Dictionary();
    PlatformDictionary* quietAps = Dictionary();
    PlatformDictionary* alert = Dictionary();
    alert->SetOwned("body", PlatformStringObject::Create("Look"));
    alert->SetOwned("show-view", PlatformNumber::CreateBool(false));
    quietAps->SetOwned("alert", alert);
    quietAps->SetOwned("sound", PlatformStringObject::Create("bell"));
    quiet->SetOwned("aps", quietAps);
    ReceiveRemote(quiet);

    EXPECT_EQ("Hi|True|3||k=1;Look|False|0|bell|;", Run("Remote"));
    CallTestStatic("NotificationCalls", "ClearRemote");
    EXPECT_EQ("", Run("Remote"));
}

TEST_F(NotificationBindingsTest, FinalisersFreeTheirNativeSideAndLeaveTheStoreAlone)
{
    PlatformDictionary* payload = Dictionary();
    payload->SetOwned("k", PlatformNumber::CreateInt(1));
    ReceiveRemote(payload);
    int count = 50;
    void* arguments[] = { &count };
    CallTestStatic("NotificationCalls", "DropWrappers", arguments, 1);
    CollectGarbageAndFinalize();
    EXPECT_EQ(1, GetReceivedRemoteNotificationCount()) << "the received list keeps its own record";
    // The leak check of the sanitised build sees any holder or record the finalisers left.
}

TEST_F(NotificationBindingsTest, ABehaviourSchedulesReadsBackAndLogsAChain)
{
    PlatformDictionary* payload = Dictionary();
    PlatformDictionary* aps = Dictionary();
    aps->SetOwned("alert", PlatformStringObject::Create("Visitors"));
    aps->SetOwned("badge", PlatformNumber::CreateInt(2));
    payload->SetOwned("aps", aps);
    ReceiveRemote(payload);
    FullLogRecorder log;
    AddBehaviour(MakeGameObject(), MakeScript("NotificationScene"));
    RunFrame();
    EXPECT_EQ("scheduled Harvest 2031-07-08 09:10:11 Week JapaneseCalendar level=4;remote Visitors 2;handled", TakeRecorded());
    const std::vector<std::string> errors = log.Texts(kLogModeScriptingError);
    ASSERT_EQ(3u, errors.size()) << log.Describe();
    EXPECT_EQ(0u, errors[0].find("Unhandled Exception: System.InvalidOperationException: outer")) << errors[0];
    EXPECT_EQ(0u, errors[2].find("Inner Exception: System.FormatException: inner")) << errors[2];
    EXPECT_EQ(1u, NotificationScheduler::Shared().GetScheduledCount());
}
