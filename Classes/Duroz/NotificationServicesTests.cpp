// Local and remote notifications on the engine's side: payloads become records, properties and
// calendars follow the system version, received lists hand out copies, the registration keeps
// its token and error, and user-info dictionaries cross to and from managed values.
#include <gtest/gtest.h>
#include <string>
#include "Classes/Duroz/NotificationServices.h"
#include "Classes/ShellHooks.h"
#include "Tests/Support/FakeApp.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Runtime/Mono/Host/ScriptingPlatformValues.h"
#include "Runtime/Mono/MonoTestFixture.h"

// This binary calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    std::string gRaised;
    int gRaiseCount = 0;

    void RecordRaise(const char* message)
    {
        gRaised = message;
        ++gRaiseCount;
    }

    void UseSystemVersion(const char* version)
    {
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.systemVersion = version;
        SetDeviceProfileForTesting(profile);
    }

    class NotificationServicesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ResetNotificationServicesForTesting();
            NotificationScheduler::Shared().ResetForTesting();
            SetNotificationExceptionRaiserForTesting(&RecordRaise);
            gRaised.clear();
            gRaiseCount = 0;
        }
        void TearDown() override
        {
            ResetNotificationServicesForTesting();
            NotificationScheduler::Shared().ResetForTesting();
            SetNotificationExceptionRaiserForTesting(nullptr);
            LocalNotification::SetClassAvailableForTesting(true);
            ResetDeviceInfoForTesting();
        }
    };

    PlatformDictionary* PayloadWithAps(PlatformObject* alert, int badge)
    {
        PlatformDictionary* payload = PlatformDictionary::Create();
        PlatformDictionary* aps = PlatformDictionary::Create();
        aps->Set("alert", alert);
        if (badge >= 0)
            aps->SetOwned("badge", PlatformNumber::CreateInt(badge));
        payload->SetOwned("aps", aps);
        payload->SetOwned("k", PlatformNumber::CreateInt(1));
        return payload;
    }
}

TEST_F(NotificationServicesTest, APayloadGivesItsAlertBadgeAndOtherKeys)
{
    PlatformStringObject* alert = PlatformStringObject::Create("Hi");
    PlatformDictionary* payload = PayloadWithAps(alert, 3);
    alert->Release();
    StoreReceivedRemoteNotification(payload);
    payload->Release();

    ASSERT_EQ(1, GetReceivedRemoteNotificationCount());
    RemoteNotificationRecord* record = CopyReceivedRemoteNotification(0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Hi", std::string(record->alertBody.c_str()));
    EXPECT_TRUE(record->hasAction);
    EXPECT_EQ(3, record->applicationIconBadgeNumber);
    EXPECT_EQ("", std::string(record->soundName.c_str()));
    ASSERT_NE(nullptr, record->userInfo);
    ASSERT_EQ(1u, record->userInfo->GetCount());
    EXPECT_EQ("k", std::string(AsPlatformString(record->userInfo->GetKeyAt(0))->GetUTF8()));
    EXPECT_EQ(1, AsPlatformNumber(record->userInfo->GetValueAt(0))->GetIntValue());
    DestroyRemoteNotificationRecord(record);
}

TEST_F(NotificationServicesTest, AnAlertDictionaryGivesItsBodyAndShowView)
{
    PlatformDictionary* alert = PlatformDictionary::Create();
    alert->SetOwned("body", PlatformStringObject::Create("Body"));
    alert->SetOwned("show-view", PlatformNumber::CreateBool(false));
    PlatformDictionary* payload = PayloadWithAps(alert, -1);
    alert->Release();
    RemoteNotificationRecord* record = ParseRemoteNotificationPayload(payload);
    payload->Release();
    EXPECT_EQ("Body", std::string(record->alertBody.c_str()));
    EXPECT_FALSE(record->hasAction);
    EXPECT_EQ(0, record->applicationIconBadgeNumber);
    DestroyRemoteNotificationRecord(record);
}

TEST_F(NotificationServicesTest, APayloadOfOnlyApsHasNoUserInfo)
{
    PlatformDictionary* payload = PlatformDictionary::Create();
    PlatformDictionary* aps = PlatformDictionary::Create();
    aps->SetOwned("sound", PlatformStringObject::Create("ding.caf"));
    payload->SetOwned("aps", aps);
    RemoteNotificationRecord* record = ParseRemoteNotificationPayload(payload);
    payload->Release();
    EXPECT_EQ(nullptr, record->userInfo);
    EXPECT_EQ("ding.caf", std::string(record->soundName.c_str()));
    EXPECT_EQ("", std::string(record->alertBody.c_str()));
    DestroyRemoteNotificationRecord(record);
}

TEST_F(NotificationServicesTest, RepeatCalendarsFollowTheSystemVersion)
{
    struct Case
    {
        const char* version;
        int number;
        const char* expected;
    };
    const Case cases[] = {
        { "3.2", 7, nullptr }, { "3.2", 8, nullptr }, { "3.2", 9, nullptr }, { "3.2", 10, nullptr },
        { "3.2", 11, nullptr }, { "3.2", -1, nullptr }, { "4.0", 11, nullptr }, { "4.0", -1, nullptr },
        { "3.2", 6, "NSJapaneseCalendar" }, { "4.0", 10, "NSISO8601Calendar" }, { "4.0", 7, "NSRepublicOfChinaCalendar" },
        { "10.1", 8, "NSPersianCalendar" },
    };
    for (const Case& c : cases)
    {
        UseSystemVersion(c.version);
        LocalNotificationHolder* holder = InitLocalNotification();
        ASSERT_NE(nullptr, holder->notification);
        SetLocalNotificationRepeatCalendar(holder, c.number);
        const char* identifier = holder->notification->GetRepeatCalendar();
        if (c.expected == nullptr)
            EXPECT_EQ(nullptr, identifier) << c.version << " " << c.number;
        else
        {
            ASSERT_NE(nullptr, identifier) << c.version << " " << c.number;
            EXPECT_STREQ(c.expected, identifier);
            EXPECT_EQ(c.number, GetLocalNotificationRepeatCalendar(holder));
        }
        DestroyLocalNotificationHolder(holder);
    }
}

TEST_F(NotificationServicesTest, WithoutARepeatCalendarTheDevicesCalendarIsReported)
{
    LocalNotificationHolder* holder = InitLocalNotification();
    EXPECT_EQ(0, GetLocalNotificationRepeatCalendar(holder));
    UseSystemVersion("4.0");
    SetLocalNotificationRepeatCalendar(holder, 10);
    UseSystemVersion("3.0");
    EXPECT_EQ(0, GetLocalNotificationRepeatCalendar(holder)) << "an identifier the table lacks reads 0";
    DestroyLocalNotificationHolder(holder);
}

TEST_F(NotificationServicesTest, PropertiesRoundTripAndNullClearsTexts)
{
    LocalNotificationHolder* holder = InitLocalNotification();
    EXPECT_EQ(0.0, GetLocalNotificationFireDate(holder));
    SetLocalNotificationFireDate(holder, 12345.5);
    EXPECT_EQ(12345.5, GetLocalNotificationFireDate(holder));
    SetLocalNotificationAlertBody(holder, "Come back");
    EXPECT_STREQ("Come back", GetLocalNotificationAlertBody(holder));
    SetLocalNotificationAlertBody(holder, nullptr);
    EXPECT_EQ(nullptr, GetLocalNotificationAlertBody(holder));
    EXPECT_EQ(nullptr, GetLocalNotificationSoundName(holder));
    SetLocalNotificationSoundName(holder, GetLocalNotificationDefaultSoundName());
    EXPECT_STREQ("UILocalNotificationDefaultSoundName", GetLocalNotificationSoundName(holder));
    SetLocalNotificationRepeatInterval(holder, 16);
    EXPECT_EQ(16, GetLocalNotificationRepeatInterval(holder));
    SetLocalNotificationApplicationIconBadgeNumber(holder, -4);
    EXPECT_EQ(-4, GetLocalNotificationApplicationIconBadgeNumber(holder));
    SetLocalNotificationHasAction(holder, false);
    EXPECT_FALSE(GetLocalNotificationHasAction(holder));
    DestroyLocalNotificationHolder(holder);
}

TEST_F(NotificationServicesTest, TimeZonesComeFromTheZoneDatabase)
{
    LocalNotificationHolder* holder = InitLocalNotification();
    EXPECT_EQ(nullptr, GetLocalNotificationTimeZone(holder));
    SetLocalNotificationTimeZone(holder, "Europe/Berlin");
    EXPECT_STREQ("Europe/Berlin", GetLocalNotificationTimeZone(holder));
    for (const char* name : { "Nowhere/Special", "../../etc/passwd", "/usr/share/zoneinfo/UTC", "Europe", "" })
    {
        SetLocalNotificationTimeZone(holder, "UTC");
        SetLocalNotificationTimeZone(holder, name);
        EXPECT_EQ(nullptr, GetLocalNotificationTimeZone(holder)) << name;
    }
    SetLocalNotificationTimeZone(holder, "UTC");
    SetLocalNotificationTimeZone(holder, nullptr);
    EXPECT_EQ(nullptr, GetLocalNotificationTimeZone(holder));
    DestroyLocalNotificationHolder(holder);
}

TEST_F(NotificationServicesTest, WithoutTheClassGettersAnswerDefaultsAndSettersDoNothing)
{
    LocalNotification::SetClassAvailableForTesting(false);
    LocalNotificationHolder* holder = InitLocalNotification();
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(nullptr, holder->notification);
    SetLocalNotificationAlertBody(holder, "x");
    SetLocalNotificationFireDate(holder, 5.0);
    EXPECT_EQ(nullptr, GetLocalNotificationAlertBody(holder));
    EXPECT_EQ(0.0, GetLocalNotificationFireDate(holder));
    EXPECT_FALSE(GetLocalNotificationHasAction(holder));
    EXPECT_EQ(nullptr, GetLocalNotificationUserInfo(holder));
    ScheduleLocalNotification(holder);
    EXPECT_EQ(0u, NotificationScheduler::Shared().GetScheduledCount());
    DestroyLocalNotificationHolder(holder);
}

TEST_F(NotificationServicesTest, TwoFetchesOfOneIndexAreIndependentCopies)
{
    LocalNotification* received = LocalNotification::Create();
    received->SetAlertBody("first");
    StoreReceivedLocalNotification(received);
    received->SetAlertBody("changed after");
    received->Release();

    ASSERT_EQ(1, GetReceivedLocalNotificationCount());
    LocalNotificationHolder* a = CopyReceivedLocalNotification(0);
    LocalNotificationHolder* b = CopyReceivedLocalNotification(0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a->notification, b->notification);
    SetLocalNotificationAlertBody(a, "edited");
    EXPECT_STREQ("first", GetLocalNotificationAlertBody(b));
    EXPECT_EQ(nullptr, CopyReceivedLocalNotification(1));
    EXPECT_EQ(nullptr, CopyReceivedLocalNotification(-1));
    DestroyLocalNotificationHolder(a);
    DestroyLocalNotificationHolder(b);
    ClearReceivedLocalNotifications();
    EXPECT_EQ(0, GetReceivedLocalNotificationCount());
}

TEST_F(NotificationServicesTest, TokenAndErrorAreNullUntilTheAnswer)
{
    const uint8_t bytes[] = { 0xde, 0xad, 0xbe, 0xef };
    PlatformData* token = PlatformData::Create(bytes, sizeof(bytes));
    SetRemoteNotificationDeviceToken(token);
    PlatformError* error = PlatformError::Create("d", 1, "old");
    SetRemoteNotificationRegistrationError(error);
    error->Release();

    RegisterForRemoteNotifications(7);
    EXPECT_EQ(nullptr, GetRemoteNotificationDeviceToken());
    EXPECT_EQ(nullptr, GetRemoteNotificationRegistrationError());
    EXPECT_EQ(7, GetEnabledRemoteNotificationTypes());

    SetRemoteNotificationDeviceToken(token);
    token->Release();
    const PlatformData* kept = GetRemoteNotificationDeviceToken();
    ASSERT_NE(nullptr, kept);
    ASSERT_EQ(4u, kept->GetLength());
    EXPECT_EQ(0xef, kept->GetBytes()[3]);

    UnregisterForRemoteNotifications();
    EXPECT_EQ(nullptr, GetRemoteNotificationDeviceToken());
    EXPECT_EQ(0, GetEnabledRemoteNotificationTypes());
}

TEST_F(NotificationServicesTest, AnErrorWithoutDescriptionReadsUnknownError)
{
    struct Case
    {
        const char* description;
        const char* expected;
    };
    const Case cases[] = { { nullptr, "unknown error" }, { "", "unknown error" }, { "No network", "No network" } };
    for (const Case& c : cases)
    {
        PlatformError* error = PlatformError::Create("NSCocoaErrorDomain", 3000, c.description);
        SetRemoteNotificationRegistrationError(error);
        error->Release();
        ASSERT_NE(nullptr, GetRemoteNotificationRegistrationError());
        EXPECT_STREQ(c.expected, GetRemoteNotificationRegistrationError());
    }
}

TEST_F(NotificationServicesTest, ScheduledNotificationsAreCopiesAndCancelFindsThem)
{
    LocalNotificationHolder* holder = InitLocalNotification();
    SetLocalNotificationAlertBody(holder, "later");
    ScheduleLocalNotification(holder);
    LocalNotificationHolderList scheduled;
    GetScheduledLocalNotifications(scheduled);
    ASSERT_EQ(1u, scheduled.size());
    EXPECT_STREQ("later", GetLocalNotificationAlertBody(scheduled[0]));
    EXPECT_NE(holder->notification, scheduled[0]->notification);
    CancelLocalNotification(scheduled[0]);
    EXPECT_EQ(0u, NotificationScheduler::Shared().GetScheduledCount());
    DestroyLocalNotificationHolder(scheduled[0]);

    ScheduleLocalNotification(holder);
    NotificationScheduler::Shared().SetRespondsToScheduledLocalNotificationsForTesting(false);
    scheduled.clear();
    GetScheduledLocalNotifications(scheduled);
    EXPECT_TRUE(scheduled.empty());
    CancelAllLocalNotifications();
    EXPECT_EQ(1u, NotificationScheduler::Shared().GetScheduledCount()) << "cancel all needs the listing";
    NotificationScheduler::Shared().SetRespondsToScheduledLocalNotificationsForTesting(true);
    CancelAllLocalNotifications();
    EXPECT_EQ(0u, NotificationScheduler::Shared().GetScheduledCount());
    DestroyLocalNotificationHolder(holder);
}

namespace
{
    // Hands the system's deliveries to the shell's stores, as the application controller does.
    class ForwardingDelegate : public ApplicationDelegate
    {
    public:
        void DidReceiveLocalNotification(Application&, const void* notification) override { GetShellHooks().storeLocalNotification(notification); }
        void DidReceiveRemoteNotification(Application&, const void* payload) override { GetShellHooks().storeRemoteNotification(payload); }
        void DidRegisterForRemoteNotifications(Application&, const void* token) override { GetShellHooks().setRemoteNotificationDeviceToken(token); }
        void DidFailToRegisterForRemoteNotifications(Application&, const void* error) override
        {
            GetShellHooks().setRemoteNotificationRegistrationError(error);
        }
    };
}

TEST_F(NotificationServicesTest, TheSystemsDeliveriesReachTheStoresThroughTheShellHooks)
{
    const ShellHooks saved = GetShellHooks();
    InstallNotificationShellHooks();
    ForwardingDelegate delegate;
    FakeApp app(delegate);

    LocalNotificationHolder* holder = InitLocalNotification();
    SetLocalNotificationAlertBody(holder, "now");
    PresentLocalNotificationNow(holder);
    DestroyLocalNotificationHolder(holder);
    EXPECT_EQ(1, GetReceivedLocalNotificationCount());

    PlatformDictionary* payload = PlatformDictionary::Create();
    payload->SetOwned("extra", PlatformStringObject::Create("x"));
    NotificationScheduler::DeliverRemoteNotification(payload);
    payload->Release();
    EXPECT_EQ(1, GetReceivedRemoteNotificationCount());

    RegisterForRemoteNotifications(3);
    const uint8_t bytes[] = { 1, 2 };
    PlatformData* token = PlatformData::Create(bytes, sizeof(bytes));
    NotificationScheduler::DeliverDeviceToken(token);
    token->Release();
    ASSERT_NE(nullptr, GetRemoteNotificationDeviceToken());
    EXPECT_EQ(2u, GetRemoteNotificationDeviceToken()->GetLength());

    PlatformError* error = PlatformError::Create("NSCocoaErrorDomain", 3010, "no entitlement");
    NotificationScheduler::DeliverRegistrationFailure(error);
    error->Release();
    EXPECT_STREQ("no entitlement", GetRemoteNotificationRegistrationError());
    GetShellHooks() = saved;
}

namespace
{
    class NotificationValuesTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            SetNotificationExceptionRaiserForTesting(&RecordRaise);
            gRaised.clear();
            gRaiseCount = 0;
        }
        void TearDown() override
        {
            SetNotificationExceptionRaiserForTesting(nullptr);
            HostedRuntimeTest::TearDown();
        }

        static std::string Describe(MonoObject* value)
        {
            void* arguments[] = { value };
            return ToText(CallTestStatic("NotificationValues", "Describe", arguments, 1));
        }

        // The dictionary made by the test assembly's method, set as user info and read back.
        std::string RoundTrip(MonoObject* dictionary)
        {
            LocalNotificationHolder* holder = InitLocalNotification();
            SetLocalNotificationUserInfo(holder, dictionary);
            std::string text = Describe(GetLocalNotificationUserInfo(holder));
            DestroyLocalNotificationHolder(holder);
            return text;
        }
    };
}

TEST_F(NotificationValuesTest, DatesBytesLongsAndStringsComeBack)
{
    int64_t ticks = 635000000000001234LL;
    void* arguments[] = { &ticks };
    MonoObject* table = CallTestStatic("NotificationValues", "MixedUserInfo", arguments, 1);
    const double seconds = static_cast<double>(ticks - kReferenceDateTicks) / 10000000.0;
    const int64_t expectedTicks = static_cast<int64_t>(seconds * 10000000.0) + kReferenceDateTicks;
    EXPECT_EQ("Hashtable{bytes=ArrayList[Byte:1,Byte:2,Byte:250],date=DateTime:" + std::to_string(expectedTicks) +
                  ",long=Int64:5000000000,text=String:caf\xc3\xa9}",
              RoundTrip(table));
    EXPECT_EQ(0, gRaiseCount);
}

TEST_F(NotificationValuesTest, AnEmptyByteListComesBackAsAnEmptyList)
{
    EXPECT_EQ("Hashtable{bytes=ArrayList[]}", RoundTrip(CallTestStatic("NotificationValues", "EmptyByteList")));
}

TEST_F(NotificationValuesTest, NumbersNestedDictionariesAndListsKeepTheirKinds)
{
    EXPECT_EQ("Hashtable{bool=Boolean:True,double=Double:2.25,float=Single:1.5,inner=Hashtable{k=String:v},int=Int32:7,"
              "list=ArrayList[String:a,Int32:3]}",
              RoundTrip(CallTestStatic("NotificationValues", "NumbersAndNesting")));
}

TEST_F(NotificationValuesTest, KeysAndValuesWithoutAPlatformFormRaise)
{
    for (const char* maker : { "NonStringKey", "UnconvertibleValue", "BytesThenText" })
    {
        gRaiseCount = 0;
        LocalNotificationHolder* holder = InitLocalNotification();
        SetLocalNotificationUserInfo(holder, CallTestStatic("NotificationValues", "EmptyByteList"));
        SetLocalNotificationUserInfo(holder, CallTestStatic("NotificationValues", maker));
        EXPECT_EQ(1, gRaiseCount) << maker;
        EXPECT_EQ("Invalid key/value type.", gRaised) << maker;
        EXPECT_EQ("Hashtable{bytes=ArrayList[]}", Describe(GetLocalNotificationUserInfo(holder))) << maker << ": unchanged";
        DestroyLocalNotificationHolder(holder);
    }
}

TEST_F(NotificationValuesTest, NumberTypeCodesGiveTheirManagedKinds)
{
    struct Case
    {
        PlatformNumber* number;
        const char* expected;
    };
    const Case cases[] = {
        { PlatformNumber::CreateBool(true), "Boolean:True" },
        { PlatformNumber::CreateInt(-3), "Int32:-3" },
        { PlatformNumber::CreateInteger(-5000000000LL), "Int64:-5000000000" },
        { PlatformNumber::CreateFloat(0.5f), "Single:0.5" },
        { PlatformNumber::CreateDouble(0.125), "Double:0.125" },
        { PlatformNumber::CreateWithTypeCode("s", 2, 0), "null" },
        { PlatformNumber::CreateWithTypeCode("ii", 2, 0), "null" },
    };
    for (const Case& c : cases)
    {
        MonoObject* value = nullptr;
        EXPECT_TRUE(ConvertPlatformObjectToScripting(c.number, value)) << c.expected;
        EXPECT_EQ(c.expected, Describe(value));
        c.number->Release();
    }
}

TEST_F(NotificationValuesTest, ARemoteUserInfoWithANonStringKeyRaises)
{
    PlatformDictionary* payload = PlatformDictionary::Create();
    PlatformNumber* key = PlatformNumber::CreateInt(4);
    PlatformStringObject* value = PlatformStringObject::Create("four");
    payload->Set(key, value);
    key->Release();
    value->Release();
    RemoteNotificationRecord* record = ParseRemoteNotificationPayload(payload);
    payload->Release();
    EXPECT_EQ(nullptr, GetRemoteNotificationUserInfo(record));
    EXPECT_EQ("Invalid key/value type.", gRaised);
    DestroyRemoteNotificationRecord(record);

    RemoteNotificationRecord empty;
    EXPECT_EQ("Hashtable{}", Describe(GetRemoteNotificationUserInfo(&empty)));
}
