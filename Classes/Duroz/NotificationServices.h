// The engine's side of local and remote notifications: the properties of a local notification
// as scripts see them, schedule, present and cancel, the notifications received while the
// application runs (kept until scripts clear them), the remote registration with its device
// token and last error. The script bindings call these one for one, through the hooks
// InstallNotificationShellHooks fills. Main thread only, but for the two Destroy functions,
// which the managed wrappers' finalisers call.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class LocalNotification;
class PlatformData;
class PlatformDictionary;

// A script's local notification: one retained notification, null when the platform has none.
struct LocalNotificationHolder
{
    LocalNotification* notification;
};

struct RemoteNotificationRecord
{
    core::string alertBody;
    bool hasAction = true;
    int32_t applicationIconBadgeNumber = 0;
    core::string soundName;
    // Every top-level payload key but "aps"; null when there is none. Retained.
    PlatformDictionary* userInfo = nullptr;
};

LocalNotificationHolder* InitLocalNotification();
// Releases the notification and frees the holder; null is ignored.
void DestroyLocalNotificationHolder(LocalNotificationHolder* holder);

// Getters answer 0, false or null without a notification; setters then do nothing.
double GetLocalNotificationFireDate(const LocalNotificationHolder* holder);
void SetLocalNotificationFireDate(LocalNotificationHolder* holder, double secondsSinceReferenceDate);
const char* GetLocalNotificationTimeZone(const LocalNotificationHolder* holder);
// Null, or a name the zone database lacks, leaves the notification without a time zone.
void SetLocalNotificationTimeZone(LocalNotificationHolder* holder, const char* name);
int GetLocalNotificationRepeatInterval(const LocalNotificationHolder* holder);
void SetLocalNotificationRepeatInterval(LocalNotificationHolder* holder, int units);
// The calendar numbers 0 to 10 (7 to 10 from system version "4.0").
int GetLocalNotificationRepeatCalendar(const LocalNotificationHolder* holder);
void SetLocalNotificationRepeatCalendar(LocalNotificationHolder* holder, int calendar);
const char* GetLocalNotificationAlertBody(const LocalNotificationHolder* holder);
void SetLocalNotificationAlertBody(LocalNotificationHolder* holder, const char* text);
const char* GetLocalNotificationAlertAction(const LocalNotificationHolder* holder);
void SetLocalNotificationAlertAction(LocalNotificationHolder* holder, const char* text);
bool GetLocalNotificationHasAction(const LocalNotificationHolder* holder);
void SetLocalNotificationHasAction(LocalNotificationHolder* holder, bool value);
const char* GetLocalNotificationAlertLaunchImage(const LocalNotificationHolder* holder);
void SetLocalNotificationAlertLaunchImage(LocalNotificationHolder* holder, const char* text);
int GetLocalNotificationApplicationIconBadgeNumber(const LocalNotificationHolder* holder);
void SetLocalNotificationApplicationIconBadgeNumber(LocalNotificationHolder* holder, int value);
const char* GetLocalNotificationSoundName(const LocalNotificationHolder* holder);
void SetLocalNotificationSoundName(LocalNotificationHolder* holder, const char* text);
const char* GetLocalNotificationDefaultSoundName();
// A new Hashtable (empty without user info), null without a notification. A value that has no
// managed form raises "Invalid key/value type." and answers null.
MonoObject* GetLocalNotificationUserInfo(const LocalNotificationHolder* holder);
// Any IDictionary; null sets none. A key or value without a platform form raises
// "Invalid key/value type." and leaves the user info as it was.
void SetLocalNotificationUserInfo(LocalNotificationHolder* holder, MonoObject* dictionary);

// A new record from a received payload; CopyRemoteNotificationRecord copies one.
RemoteNotificationRecord* ParseRemoteNotificationPayload(PlatformDictionary* payload);
RemoteNotificationRecord* CopyRemoteNotificationRecord(const RemoteNotificationRecord& record);
// Releases the record's dictionary and frees it; null is ignored.
void DestroyRemoteNotificationRecord(RemoteNotificationRecord* record);
MonoObject* GetRemoteNotificationUserInfo(const RemoteNotificationRecord* record);

void ScheduleLocalNotification(LocalNotificationHolder* holder);
void PresentLocalNotificationNow(LocalNotificationHolder* holder);
void CancelLocalNotification(LocalNotificationHolder* holder);
void CancelAllLocalNotifications();
typedef std::vector<LocalNotificationHolder*, stl_allocator<LocalNotificationHolder*, kMemDefault>> LocalNotificationHolderList;
// New holders of copies, in the application's order; the caller owns them.
void GetScheduledLocalNotifications(LocalNotificationHolderList& out);

int GetReceivedLocalNotificationCount();
// A new holder of a copy of the entry; null outside the list.
LocalNotificationHolder* CopyReceivedLocalNotification(int index);
int GetReceivedRemoteNotificationCount();
RemoteNotificationRecord* CopyReceivedRemoteNotification(int index);
void ClearReceivedLocalNotifications();
void ClearReceivedRemoteNotifications();

// Both forget the token and the error first.
void RegisterForRemoteNotifications(int types);
void UnregisterForRemoteNotifications();
int GetEnabledRemoteNotificationTypes();
// Null until a token arrived.
const PlatformData* GetRemoteNotificationDeviceToken();
// Null while no error is kept.
const char* GetRemoteNotificationRegistrationError();

// The application delegate's stores (ShellHooks): a LocalNotification, a payload dictionary, the
// token data, a PlatformError.
void StoreReceivedLocalNotification(const void* notification);
void StoreReceivedRemoteNotification(const void* payload);
void SetRemoteNotificationDeviceToken(const void* token);
void SetRemoteNotificationRegistrationError(const void* error);
// Those stores, and the script bindings' NotificationBindingHooks with the calls above.
void InstallNotificationShellHooks();

// Test control: what raises "Invalid key/value type." (the managed exception by default).
typedef void (*NotificationExceptionRaiser)(const char* message);
void SetNotificationExceptionRaiserForTesting(NotificationExceptionRaiser raiser);
// Forgets the received lists, token and error.
void ResetNotificationServicesForTesting();
