#include "Classes/Duroz/NotificationServices.h"
#include <cstring>
#include "Classes/ShellHooks.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Runtime/Bindings/NotificationBindings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingPlatformValues.h"

namespace
{
    const char* const kNotificationCalendarIdentifiers[] = {
        "NSGregorianCalendar", "NSBuddhistCalendar", "NSChineseCalendar", "NSHebrewCalendar",
        "NSIslamicCalendar", "NSIslamicCivilCalendar", "NSJapaneseCalendar",
        // From system version "4.0".
        "NSRepublicOfChinaCalendar", "NSPersianCalendar", "NSIndianCalendar", "NSISO8601Calendar",
    };
    const unsigned kNotificationCalendarCount = 11;
    const unsigned kNotificationCalendarsBefore40 = 7;

    std::vector<LocalNotificationHolder*, stl_allocator<LocalNotificationHolder*, kMemDefault>> gReceivedLocalNotifications;
    std::vector<RemoteNotificationRecord*, stl_allocator<RemoteNotificationRecord*, kMemDefault>> gReceivedRemoteNotifications;
    PlatformData* gDeviceToken = nullptr;
    core::string gRegistrationError;

    void RaiseInvalidKeyValue(const char* message)
    {
        RaiseDevorIdezodera("%s", message);
    }
    NotificationExceptionRaiser gNotificationRaiser = &RaiseInvalidKeyValue;

    // The calendars this system version has: 7 below "4.0", 11 from it.
    unsigned PresentCalendarCount()
    {
        return CompareNumerically(GetSystemVersion(), "4.0") >= 0 ? kNotificationCalendarCount : kNotificationCalendarsBefore40;
    }

    LocalNotification* LocalNotificationOf(const LocalNotificationHolder* holder)
    {
        return holder != nullptr ? holder->notification : nullptr;
    }

    LocalNotificationHolder* NewNotificationHolder(LocalNotification* notification)
    {
        LocalNotificationHolder* holder = DUROZ_NEW(LocalNotificationHolder, kMemDefault)();
        holder->notification = notification;
        return holder;
    }

    LocalNotificationHolder* NewNotificationHolderOfCopy(LocalNotification* notification)
    {
        return NewNotificationHolder(notification != nullptr ? static_cast<LocalNotification*>(notification->Copy()) : nullptr);
    }

    void ForgetTokenAndError()
    {
        gRegistrationError.clear();
        PlatformRelease(gDeviceToken);
        gDeviceToken = nullptr;
    }

    core::string NotificationTextOf(PlatformObject* object)
    {
        PlatformStringObject* text = AsPlatformString(object);
        return text != nullptr ? text->GetText() : core::string();
    }
}

LocalNotificationHolder* InitLocalNotification()
{
    return NewNotificationHolder(LocalNotification::Create());
}

void DestroyLocalNotificationHolder(LocalNotificationHolder* holder)
{
    if (holder == nullptr)
        return;
    PlatformRelease(holder->notification);
    DUROZ_DELETE(holder, kMemDefault);
}

double GetLocalNotificationFireDate(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    PlatformDate* date = notification != nullptr ? notification->GetFireDate() : nullptr;
    return date != nullptr ? date->GetTimeIntervalSinceReferenceDate() : 0.0;
}

void SetLocalNotificationFireDate(LocalNotificationHolder* holder, double secondsSinceReferenceDate)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
    {
        PlatformDate* date = PlatformDate::Create(secondsSinceReferenceDate);
        notification->SetFireDate(date);
        date->Release();
    }
}

const char* GetLocalNotificationTimeZone(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    return notification != nullptr ? notification->GetTimeZone() : nullptr;
}

void SetLocalNotificationTimeZone(LocalNotificationHolder* holder, const char* name)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        notification->SetTimeZone(IsKnownTimeZoneName(name) ? name : nullptr);
}

int GetLocalNotificationRepeatInterval(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    return notification != nullptr ? notification->GetRepeatInterval() : 0;
}

void SetLocalNotificationRepeatInterval(LocalNotificationHolder* holder, int units)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        notification->SetRepeatInterval(units);
}

int GetLocalNotificationRepeatCalendar(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    const char* identifier = notification != nullptr ? notification->GetRepeatCalendar() : nullptr;
    if (identifier == nullptr)
        identifier = GetCurrentCalendarIdentifier();
    const unsigned present = PresentCalendarCount();
    for (unsigned number = 0; number < present; ++number)
    {
        if (strcmp(kNotificationCalendarIdentifiers[number], identifier) == 0)
            return static_cast<int>(number);
    }
    return 0;
}

void SetLocalNotificationRepeatCalendar(LocalNotificationHolder* holder, int calendar)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    const unsigned number = static_cast<unsigned>(calendar);
    if (notification == nullptr || number >= kNotificationCalendarCount || number >= PresentCalendarCount())
        return;
    notification->SetRepeatCalendar(kNotificationCalendarIdentifiers[number]);
}

#define NOTIFICATION_TEXT_PROPERTY(Name)                                                   \
    const char* GetLocalNotification##Name(const LocalNotificationHolder* holder)          \
    {                                                                                      \
        LocalNotification* notification = LocalNotificationOf(holder);                          \
        return notification != nullptr ? notification->Get##Name() : nullptr;              \
    }                                                                                      \
    void SetLocalNotification##Name(LocalNotificationHolder* holder, const char* text)     \
    {                                                                                      \
        if (LocalNotification* notification = LocalNotificationOf(holder))                      \
            notification->Set##Name(text);                                                 \
    }
NOTIFICATION_TEXT_PROPERTY(AlertBody)
NOTIFICATION_TEXT_PROPERTY(AlertAction)
NOTIFICATION_TEXT_PROPERTY(AlertLaunchImage)
NOTIFICATION_TEXT_PROPERTY(SoundName)
#undef NOTIFICATION_TEXT_PROPERTY

bool GetLocalNotificationHasAction(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    return notification != nullptr && notification->GetHasAction();
}

void SetLocalNotificationHasAction(LocalNotificationHolder* holder, bool value)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        notification->SetHasAction(value);
}

int GetLocalNotificationApplicationIconBadgeNumber(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    return notification != nullptr ? notification->GetApplicationIconBadgeNumber() : 0;
}

void SetLocalNotificationApplicationIconBadgeNumber(LocalNotificationHolder* holder, int value)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        notification->SetApplicationIconBadgeNumber(value);
}

const char* GetLocalNotificationDefaultSoundName()
{
    return kLocalNotificationDefaultSoundName;
}

MonoObject* GetLocalNotificationUserInfo(const LocalNotificationHolder* holder)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    if (notification == nullptr)
        return nullptr;
    MonoObject* table = nullptr;
    if (!ConvertPlatformDictionaryToHashtable(notification->GetUserInfo(), table))
    {
        gNotificationRaiser(kInvalidKeyValueTypeMessage);
        return nullptr;
    }
    return table;
}

void SetLocalNotificationUserInfo(LocalNotificationHolder* holder, MonoObject* dictionary)
{
    LocalNotification* notification = LocalNotificationOf(holder);
    if (notification == nullptr)
        return;
    PlatformDictionary* converted = nullptr;
    if (!ConvertScriptingDictionaryToPlatformDictionary(dictionary, converted))
    {
        gNotificationRaiser(kInvalidKeyValueTypeMessage);
        return;
    }
    notification->SetUserInfo(converted);
    PlatformRelease(converted);
}

RemoteNotificationRecord* ParseRemoteNotificationPayload(PlatformDictionary* payload)
{
    RemoteNotificationRecord* record = DUROZ_NEW(RemoteNotificationRecord, kMemDefault)();
    const size_t count = payload != nullptr ? payload->GetCount() : 0;
    for (size_t i = 0; i < count; ++i)
    {
        PlatformObject* key = payload->GetKeyAt(i);
        PlatformObject* value = payload->GetValueAt(i);
        PlatformStringObject* name = AsPlatformString(key);
        if (name == nullptr || name->GetText() != "aps")
        {
            if (record->userInfo == nullptr)
                record->userInfo = PlatformDictionary::Create();
            record->userInfo->Set(key, value);
            continue;
        }
        PlatformDictionary* aps = AsPlatformDictionary(value);
        if (aps == nullptr)
            continue;
        if (PlatformObject* alert = aps->Get("alert"))
        {
            if (PlatformDictionary* alertDictionary = AsPlatformDictionary(alert))
            {
                if (PlatformObject* body = alertDictionary->Get("body"))
                    record->alertBody = NotificationTextOf(body);
                if (PlatformNumber* showView = AsPlatformNumber(alertDictionary->Get("show-view")))
                    record->hasAction = showView->GetBoolValue();
            }
            else
                record->alertBody = NotificationTextOf(alert);
        }
        if (PlatformNumber* badge = AsPlatformNumber(aps->Get("badge")))
            record->applicationIconBadgeNumber = badge->GetIntValue();
        if (PlatformObject* sound = aps->Get("sound"))
            record->soundName = NotificationTextOf(sound);
    }
    return record;
}

RemoteNotificationRecord* CopyRemoteNotificationRecord(const RemoteNotificationRecord& record)
{
    RemoteNotificationRecord* copy = DUROZ_NEW(RemoteNotificationRecord, kMemDefault)(record);
    copy->userInfo = record.userInfo != nullptr ? static_cast<PlatformDictionary*>(record.userInfo->Copy()) : nullptr;
    return copy;
}

void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record)
{
    if (record == nullptr)
        return;
    PlatformRelease(record->userInfo);
    DUROZ_DELETE(record, kMemDefault);
}

MonoObject* GetRemoteNotificationUserInfo(const RemoteNotificationRecord* record)
{
    MonoObject* table = nullptr;
    if (!ConvertPlatformDictionaryToHashtable(record != nullptr ? record->userInfo : nullptr, table))
    {
        gNotificationRaiser(kInvalidKeyValueTypeMessage);
        return nullptr;
    }
    return table;
}

void ScheduleLocalNotification(LocalNotificationHolder* holder)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        NotificationScheduler::Shared().ScheduleLocalNotification(notification);
}

void PresentLocalNotificationNow(LocalNotificationHolder* holder)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        NotificationScheduler::Shared().PresentLocalNotificationNow(notification);
}

void CancelLocalNotification(LocalNotificationHolder* holder)
{
    if (LocalNotification* notification = LocalNotificationOf(holder))
        NotificationScheduler::Shared().CancelLocalNotification(notification);
}

void CancelAllLocalNotifications()
{
    NotificationScheduler& scheduler = NotificationScheduler::Shared();
    if (scheduler.RespondsToScheduledLocalNotifications())
        scheduler.CancelAllLocalNotifications();
}

void GetScheduledLocalNotifications(LocalNotificationHolderList& out)
{
    NotificationScheduler& scheduler = NotificationScheduler::Shared();
    if (!scheduler.RespondsToScheduledLocalNotifications())
        return;
    out.reserve(out.size() + scheduler.GetScheduledCount());
    for (size_t i = 0; i < scheduler.GetScheduledCount(); ++i)
        out.push_back(NewNotificationHolderOfCopy(scheduler.GetScheduledAt(i)));
}

int GetReceivedLocalNotificationCount()
{
    return static_cast<int>(gReceivedLocalNotifications.size());
}

LocalNotificationHolder* CopyReceivedLocalNotification(int index)
{
    if (index < 0 || index >= GetReceivedLocalNotificationCount())
        return nullptr;
    return NewNotificationHolderOfCopy(gReceivedLocalNotifications[index]->notification);
}

int GetReceivedRemoteNotificationCount()
{
    return static_cast<int>(gReceivedRemoteNotifications.size());
}

RemoteNotificationRecord* CopyReceivedRemoteNotification(int index)
{
    if (index < 0 || index >= GetReceivedRemoteNotificationCount())
        return nullptr;
    return CopyRemoteNotificationRecord(*gReceivedRemoteNotifications[index]);
}

void ClearReceivedLocalNotifications()
{
    for (LocalNotificationHolder* holder : gReceivedLocalNotifications)
        DestroyLocalNotificationHolder(holder);
    gReceivedLocalNotifications.clear();
}

void ClearReceivedRemoteNotifications()
{
    for (RemoteNotificationRecord* record : gReceivedRemoteNotifications)
        DestroyRemoteNotificationRecord(record);
    gReceivedRemoteNotifications.clear();
}

void RegisterForRemoteNotifications(int types)
{
    ForgetTokenAndError();
    NotificationScheduler::Shared().RegisterForRemoteNotificationTypes(types);
}

void UnregisterForRemoteNotifications()
{
    ForgetTokenAndError();
    NotificationScheduler::Shared().UnregisterForRemoteNotifications();
}

int GetEnabledRemoteNotificationTypes()
{
    return NotificationScheduler::Shared().GetEnabledRemoteNotificationTypes();
}

const PlatformData* GetRemoteNotificationDeviceToken()
{
    return gDeviceToken;
}

const char* GetRemoteNotificationRegistrationError()
{
    return gRegistrationError.empty() ? nullptr : gRegistrationError.c_str();
}

void StoreReceivedLocalNotification(const void* notification)
{
    // The application hands over its own object; the list keeps a copy.
    PlatformObject* object = static_cast<PlatformObject*>(const_cast<void*>(notification));
    if (object == nullptr || object->GetKind() != PlatformObject::kLocalNotification)
        return;
    gReceivedLocalNotifications.push_back(NewNotificationHolderOfCopy(static_cast<LocalNotification*>(object)));
}

void StoreReceivedRemoteNotification(const void* payload)
{
    PlatformDictionary* dictionary = AsPlatformDictionary(static_cast<PlatformObject*>(const_cast<void*>(payload)));
    if (dictionary == nullptr)
        return;
    PlatformObject* copy = dictionary->Copy();
    gReceivedRemoteNotifications.push_back(ParseRemoteNotificationPayload(static_cast<PlatformDictionary*>(copy)));
    copy->Release();
}

void SetRemoteNotificationDeviceToken(const void* token)
{
    PlatformData* data = AsPlatformData(static_cast<PlatformObject*>(const_cast<void*>(token)));
    PlatformRelease(gDeviceToken);
    gDeviceToken = data != nullptr ? static_cast<PlatformData*>(data->Copy()) : nullptr;
}

void SetRemoteNotificationRegistrationError(const void* error)
{
    PlatformError* platformError = AsPlatformError(static_cast<PlatformObject*>(const_cast<void*>(error)));
    const char* description = platformError != nullptr ? platformError->GetLocalizedDescription() : nullptr;
    // An empty text would read as no error at all.
    gRegistrationError = description != nullptr && description[0] != '\0' ? description : "unknown error";
}

namespace
{
    void ReadRemoteNotificationFields(const RemoteNotificationRecord* record, RemoteNotificationFields& out)
    {
        out.alertBody = record->alertBody.c_str();
        out.hasAction = record->hasAction;
        out.applicationIconBadgeNumber = record->applicationIconBadgeNumber;
        out.soundName = record->soundName.c_str();
    }

    void CopyScheduledLocalNotifications(void (*add)(LocalNotificationHolder* holder, void* context), void* context)
    {
        LocalNotificationHolderList holders;
        GetScheduledLocalNotifications(holders);
        for (LocalNotificationHolder* holder : holders)
            add(holder, context);
    }

    bool GetDeviceTokenBytes(const uint8_t*& bytes, size_t& length)
    {
        const PlatformData* token = GetRemoteNotificationDeviceToken();
        if (token == nullptr)
            return false;
        bytes = token->GetBytes();
        length = token->GetLength();
        return true;
    }

    void InstallNotificationBindingHooks()
    {
        NotificationBindingHooks& hooks = GetNotificationBindingHooks();
        hooks.initLocal = &InitLocalNotification;
        hooks.destroyLocal = &DestroyLocalNotificationHolder;
        hooks.getFireDate = &GetLocalNotificationFireDate;
        hooks.setFireDate = &SetLocalNotificationFireDate;
        hooks.getTimeZone = &GetLocalNotificationTimeZone;
        hooks.setTimeZone = &SetLocalNotificationTimeZone;
        hooks.getRepeatInterval = &GetLocalNotificationRepeatInterval;
        hooks.setRepeatInterval = &SetLocalNotificationRepeatInterval;
        hooks.getRepeatCalendar = &GetLocalNotificationRepeatCalendar;
        hooks.setRepeatCalendar = &SetLocalNotificationRepeatCalendar;
        hooks.getText[kLocalNotificationAlertBody] = &GetLocalNotificationAlertBody;
        hooks.setText[kLocalNotificationAlertBody] = &SetLocalNotificationAlertBody;
        hooks.getText[kLocalNotificationAlertAction] = &GetLocalNotificationAlertAction;
        hooks.setText[kLocalNotificationAlertAction] = &SetLocalNotificationAlertAction;
        hooks.getText[kLocalNotificationAlertLaunchImage] = &GetLocalNotificationAlertLaunchImage;
        hooks.setText[kLocalNotificationAlertLaunchImage] = &SetLocalNotificationAlertLaunchImage;
        hooks.getText[kLocalNotificationSoundName] = &GetLocalNotificationSoundName;
        hooks.setText[kLocalNotificationSoundName] = &SetLocalNotificationSoundName;
        hooks.getHasAction = &GetLocalNotificationHasAction;
        hooks.setHasAction = &SetLocalNotificationHasAction;
        hooks.getBadgeNumber = &GetLocalNotificationApplicationIconBadgeNumber;
        hooks.setBadgeNumber = &SetLocalNotificationApplicationIconBadgeNumber;
        hooks.getDefaultSoundName = &GetLocalNotificationDefaultSoundName;
        hooks.getUserInfo = &GetLocalNotificationUserInfo;
        hooks.setUserInfo = &SetLocalNotificationUserInfo;
        hooks.destroyRemote = &DestroyRemoteNotificationRecord;
        hooks.readRemote = &ReadRemoteNotificationFields;
        hooks.getRemoteUserInfo = &GetRemoteNotificationUserInfo;
        hooks.schedule = &ScheduleLocalNotification;
        hooks.presentNow = &PresentLocalNotificationNow;
        hooks.cancel = &CancelLocalNotification;
        hooks.cancelAll = &CancelAllLocalNotifications;
        hooks.copyScheduled = &CopyScheduledLocalNotifications;
        hooks.receivedLocalCount = &GetReceivedLocalNotificationCount;
        hooks.copyReceivedLocal = &CopyReceivedLocalNotification;
        hooks.receivedRemoteCount = &GetReceivedRemoteNotificationCount;
        hooks.copyReceivedRemote = &CopyReceivedRemoteNotification;
        hooks.clearReceivedLocal = &ClearReceivedLocalNotifications;
        hooks.clearReceivedRemote = &ClearReceivedRemoteNotifications;
        hooks.registerRemote = &RegisterForRemoteNotifications;
        hooks.unregisterRemote = &UnregisterForRemoteNotifications;
        hooks.enabledRemoteTypes = &GetEnabledRemoteNotificationTypes;
        hooks.getDeviceToken = &GetDeviceTokenBytes;
        hooks.getRegistrationError = &GetRemoteNotificationRegistrationError;
    }
}

void InstallNotificationShellHooks()
{
    InstallNotificationBindingHooks();
    ShellHooks& shell = GetShellHooks();
    shell.storeLocalNotification = &StoreReceivedLocalNotification;
    shell.storeRemoteNotification = &StoreReceivedRemoteNotification;
    shell.setRemoteNotificationDeviceToken = &SetRemoteNotificationDeviceToken;
    shell.setRemoteNotificationRegistrationError = &SetRemoteNotificationRegistrationError;
}

void SetNotificationExceptionRaiserForTesting(NotificationExceptionRaiser raiser)
{
    gNotificationRaiser = raiser != nullptr ? raiser : &RaiseInvalidKeyValue;
}

void ResetNotificationServicesForTesting()
{
    ClearReceivedLocalNotifications();
    ClearReceivedRemoteNotifications();
    ForgetTokenAndError();
}
