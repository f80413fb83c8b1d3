#include "Classes/PlayerRunPlatform.h"
#include <cinttypes>
#include <cstdio>
#include "Platform/Application/Application.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Platform/OfferWall/OfferWallService.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Views/AlertView.h"
#include "Platform/Views/SavedPhotosAlbum.h"

namespace
{
    std::string Text(const core::string& text)
    {
        return std::string(text.c_str());
    }

    std::string FileName(const core::string& path)
    {
        const std::string full = Text(path);
        const size_t slash = full.rfind('/');
        return slash == std::string::npos ? full : full.substr(slash + 1);
    }
}

std::vector<std::string> PlayerRunPlatformLines()
{
    std::vector<std::string> lines;
    NotificationScheduler& scheduler = NotificationScheduler::Shared();
    lines.push_back("notification types " + std::to_string(scheduler.GetEnabledRemoteNotificationTypes()) + ", " +
                    std::to_string(scheduler.GetRegistrationRequestCount()) + " registrations");
    for (size_t i = 0; i < scheduler.GetScheduledCount(); i++)
    {
        const LocalNotification* notification = scheduler.GetScheduledAt(i);
        if (notification == nullptr)
            continue;
        char fire[32] = "none";
        if (notification->GetFireDate() != nullptr)
            snprintf(fire, sizeof(fire), "%.0f", notification->GetFireDate()->GetTimeIntervalSince1970());
        lines.push_back(std::string("notification scheduled at ") + fire + " badge " + std::to_string(notification->GetApplicationIconBadgeNumber()));
    }
    lines.push_back("badge " + std::to_string(Application::GetIconBadgeNumber()));
    for (const AlertView* alert : AlertView::GetVisibleAlertsForTesting())
    {
        std::string line = "alert \"" + (alert->HasTitle() ? Text(alert->GetTitle()) : std::string()) + "\" \"" + Text(alert->GetMessage()) + "\"";
        for (int i = 0; i < alert->GetButtonCount(); i++)
            line += " [" + Text(alert->GetButtonTitle(i)) + "]";
        lines.push_back(line);
    }
    for (const core::string& url : GetOpenedExternalURLsForTesting())
        lines.push_back("url " + Text(url));
    for (const core::string& photo : SavedPhotosAlbum::GetSavedPhotosForTesting())
        lines.push_back("album " + FileName(photo));
    for (const std::string& call : OfferWallService::CallsForTesting())
        lines.push_back("offer wall " + call);
    std::vector<KeychainItem> items;
    if (Keychain::CopyAllMatching(KeychainQuery(), items) == kKeychainSuccess)
    {
        for (const KeychainItem& item : items)
            lines.push_back("keychain " + Text(item.service) + " " + Text(item.account));
    }
    return lines;
}
