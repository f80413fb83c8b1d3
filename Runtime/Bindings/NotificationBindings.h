// What the internal calls of "RivizAdudiv.LocalNotification", "RivizAdudiv.RemoteNotification"
// and "RivizAdudiv.NotificationServices" ask of the shell's notification store, as hooks the
// shell fills when it starts. The holders and records are the shell's; here they only pass
// through. An empty hook answers 0, false and null, and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

struct LocalNotificationHolder;
struct RemoteNotificationRecord;

struct RemoteNotificationFields
{
    const char* alertBody;
    bool hasAction;
    int applicationIconBadgeNumber;
    const char* soundName;
};

enum LocalNotificationText
{
    kLocalNotificationAlertBody,
    kLocalNotificationAlertAction,
    kLocalNotificationAlertLaunchImage,
    kLocalNotificationSoundName,
    kLocalNotificationTextCount
};

struct NotificationBindingHooks
{
    LocalNotificationHolder* (*initLocal)();
    // Must do no more than release the platform object and free the holder: it runs on the
    // runtime's finaliser thread.
    void (*destroyLocal)(LocalNotificationHolder* holder);
    double (*getFireDate)(const LocalNotificationHolder* holder);
    void (*setFireDate)(LocalNotificationHolder* holder, double secondsSinceReferenceDate);
    const char* (*getTimeZone)(const LocalNotificationHolder* holder);
    void (*setTimeZone)(LocalNotificationHolder* holder, const char* name);
    int (*getRepeatInterval)(const LocalNotificationHolder* holder);
    void (*setRepeatInterval)(LocalNotificationHolder* holder, int units);
    int (*getRepeatCalendar)(const LocalNotificationHolder* holder);
    void (*setRepeatCalendar)(LocalNotificationHolder* holder, int calendar);
    const char* (*getText[kLocalNotificationTextCount])(const LocalNotificationHolder* holder);
    void (*setText[kLocalNotificationTextCount])(LocalNotificationHolder* holder, const char* text);
    bool (*getHasAction)(const LocalNotificationHolder* holder);
    void (*setHasAction)(LocalNotificationHolder* holder, bool value);
    int (*getBadgeNumber)(const LocalNotificationHolder* holder);
    void (*setBadgeNumber)(LocalNotificationHolder* holder, int value);
    const char* (*getDefaultSoundName)();
    // Both may raise a managed exception (and then answer null or change nothing).
    MonoObject* (*getUserInfo)(const LocalNotificationHolder* holder);
    void (*setUserInfo)(LocalNotificationHolder* holder, MonoObject* dictionary);

    // Finaliser thread too.
    void (*destroyRemote)(RemoteNotificationRecord* record);
    void (*readRemote)(const RemoteNotificationRecord* record, RemoteNotificationFields& out);
    MonoObject* (*getRemoteUserInfo)(const RemoteNotificationRecord* record);

    void (*schedule)(LocalNotificationHolder* holder);
    void (*presentNow)(LocalNotificationHolder* holder);
    void (*cancel)(LocalNotificationHolder* holder);
    void (*cancelAll)();
    // Hands add a new holder of a copy of each scheduled notification, in order.
    void (*copyScheduled)(void (*add)(LocalNotificationHolder* holder, void* context), void* context);
    int (*receivedLocalCount)();
    LocalNotificationHolder* (*copyReceivedLocal)(int index);
    int (*receivedRemoteCount)();
    RemoteNotificationRecord* (*copyReceivedRemote)(int index);
    void (*clearReceivedLocal)();
    void (*clearReceivedRemote)();
    void (*registerRemote)(int types);
    void (*unregisterRemote)();
    int (*enabledRemoteTypes)();
    // False while no token is kept.
    bool (*getDeviceToken)(const uint8_t*& bytes, size_t& length);
    const char* (*getRegistrationError)();
};
NotificationBindingHooks& GetNotificationBindingHooks();
