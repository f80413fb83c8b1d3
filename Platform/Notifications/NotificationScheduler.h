// The application's side of notifications: local notifications scheduled, presented and
// cancelled, the remote-notification registration, and the drivers by which a test plays the
// system delivering a notification, a device token or a registration failure to the
// application's delegate. Main thread only.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

class LocalNotification;
class PlatformData;
class PlatformDictionary;
class PlatformError;

class NotificationScheduler
{
public:
    static NotificationScheduler& Shared();

    // The scheduler keeps a copy; null is ignored.
    void ScheduleLocalNotification(LocalNotification* notification);
    // Shown at once: the delegate of a running application receives a copy.
    void PresentLocalNotificationNow(LocalNotification* notification);
    // Removes the scheduled notification that is this one or a copy of it.
    void CancelLocalNotification(LocalNotification* notification);
    void CancelAllLocalNotifications();
    // Whether the application can list its scheduled notifications (test control below).
    bool RespondsToScheduledLocalNotifications() const { return m_CanListScheduled; }
    size_t GetScheduledCount() const { return m_Scheduled.size(); }
    // Not retained for the caller.
    LocalNotification* GetScheduledAt(size_t index) const;

    void RegisterForRemoteNotificationTypes(int types);
    void UnregisterForRemoteNotifications();
    int GetEnabledRemoteNotificationTypes() const { return m_EnabledTypes; }
    int GetRegistrationRequestCount() const { return m_RegistrationRequests; }

    // Test control and drivers.
    void SetRespondsToScheduledLocalNotificationsForTesting(bool value) { m_CanListScheduled = value; }
    int GetPresentedCountForTesting() const { return m_PresentedCount; }
    // The system's deliveries to the shared application's delegate (nothing without one).
    static void DeliverLocalNotification(LocalNotification* notification);
    static void DeliverRemoteNotification(PlatformDictionary* payload);
    static void DeliverDeviceToken(PlatformData* token);
    static void DeliverRegistrationFailure(PlatformError* error);
    // Test control: the notifications cancelled so far, one record each, oldest first.
    struct Cancelled
    {
        bool hasFireDate = false;
        // Seconds since 1970.
        double fireTime = 0.0;
        int badge = 0;
    };
    const std::vector<Cancelled, stl_allocator<Cancelled, kMemDefault>>& GetCancelledForTesting() const { return m_Cancelled; }
    void ResetForTesting();

private:
    NotificationScheduler() = default;
    void RecordCancelled(const LocalNotification& notification);
    ~NotificationScheduler();
    std::vector<LocalNotification*, stl_allocator<LocalNotification*, kMemDefault>> m_Scheduled;
    std::vector<Cancelled, stl_allocator<Cancelled, kMemDefault>> m_Cancelled;
    int m_EnabledTypes = 0;
    int m_RegistrationRequests = 0;
    int m_PresentedCount = 0;
    bool m_CanListScheduled = true;
};
