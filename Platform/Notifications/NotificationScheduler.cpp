/*
 * Keeps the list of scheduled local notifications and passes deliveries on to the application's
 * delegate. Scheduling stores a copy that the list owns, and cancelling finds it by identity,
 * records it and releases it. Presenting goes straight to the delegate without entering the list.
 * The Deliver functions use no scheduler state and do nothing when there is no application or no
 * object to hand over.
 */
#include "Platform/Notifications/NotificationScheduler.h"
#include "Platform/Application/Application.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Notifications/LocalNotification.h"

NotificationScheduler& NotificationScheduler::Shared()
{
    static NotificationScheduler scheduler;
    return scheduler;
}

NotificationScheduler::~NotificationScheduler()
{
    ResetForTesting();
}

void NotificationScheduler::ScheduleLocalNotification(LocalNotification* notification)
{
    // The list owns the reference that Copy returns, so later changes to the caller's object do
    // not reach the scheduled one.
    if (notification != nullptr)
        m_Scheduled.push_back(static_cast<LocalNotification*>(notification->Copy()));
}

void NotificationScheduler::PresentLocalNotificationNow(LocalNotification* notification)
{
    if (notification == nullptr)
        return;
    // Counted before delivery, so the count grows even when there is no application to receive it.
    ++m_PresentedCount;
    DeliverLocalNotification(notification);
}

void NotificationScheduler::CancelLocalNotification(LocalNotification* notification)
{
    if (notification == nullptr)
        return;
    for (size_t i = 0; i < m_Scheduled.size(); ++i)
    {
        // Identities are compared rather than pointers, since the list holds copies. The first
        // match ends the search: a notification scheduled twice needs two cancels.
        if (m_Scheduled[i]->GetIdentity() == notification->GetIdentity())
        {
            // The record reads the notification's date and badge, so it must be made before the
            // release.
            RecordCancelled(*m_Scheduled[i]);
            m_Scheduled[i]->Release();
            m_Scheduled.erase(m_Scheduled.begin() + i);
            return;
        }
    }
}

void NotificationScheduler::CancelAllLocalNotifications()
{
    for (LocalNotification* scheduled : m_Scheduled)
    {
        RecordCancelled(*scheduled);
        scheduled->Release();
    }
    m_Scheduled.clear();
}

void NotificationScheduler::RecordCancelled(const LocalNotification& notification)
{
    Cancelled record;
    record.hasFireDate = notification.GetFireDate() != nullptr;
    record.fireTime = record.hasFireDate ? notification.GetFireDate()->GetTimeIntervalSince1970() : 0.0;
    record.badge = notification.GetApplicationIconBadgeNumber();
    m_Cancelled.push_back(record);
}

LocalNotification* NotificationScheduler::GetScheduledAt(size_t index) const
{
    // The pointer is borrowed from the list: cancelling may destroy the object, and it moves later
    // entries down by one index.
    return index < m_Scheduled.size() ? m_Scheduled[index] : nullptr;
}

void NotificationScheduler::RegisterForRemoteNotificationTypes(int types)
{
    ++m_RegistrationRequests;
    // The new types replace the old ones instead of being merged: registering 3 and then 4 leaves
    // 4. Unregistering clears them but keeps the request count.
    m_EnabledTypes = types;
}

void NotificationScheduler::UnregisterForRemoteNotifications()
{
    m_EnabledTypes = 0;
}

void NotificationScheduler::DeliverLocalNotification(LocalNotification* notification)
{
    Application* application = Application::Shared();
    if (application != nullptr && notification != nullptr)
        application->GetDelegate().DidReceiveLocalNotification(*application, notification);
}

void NotificationScheduler::DeliverRemoteNotification(PlatformDictionary* payload)
{
    Application* application = Application::Shared();
    if (application != nullptr && payload != nullptr)
        application->GetDelegate().DidReceiveRemoteNotification(*application, payload);
}

void NotificationScheduler::DeliverDeviceToken(PlatformData* token)
{
    Application* application = Application::Shared();
    if (application != nullptr && token != nullptr)
        application->GetDelegate().DidRegisterForRemoteNotifications(*application, token);
}

void NotificationScheduler::DeliverRegistrationFailure(PlatformError* error)
{
    Application* application = Application::Shared();
    if (application != nullptr && error != nullptr)
        application->GetDelegate().DidFailToRegisterForRemoteNotifications(*application, error);
}

void NotificationScheduler::ResetForTesting()
{
    // Cancelling adds records to m_Cancelled, so the clear has to come after it or the reset would
    // leave them behind.
    CancelAllLocalNotifications();
    m_Cancelled.clear();
    m_EnabledTypes = 0;
    m_RegistrationRequests = 0;
    m_PresentedCount = 0;
    m_CanListScheduled = true;
}
