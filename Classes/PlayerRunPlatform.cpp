#include "Classes/PlayerRunPlatform.h"
#include <cinttypes>
#include <cstdio>
#include "Platform/Application/Application.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/MessageUI/MailComposeViewController.h"
#include "Platform/Notifications/LocalNotification.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "Platform/OfferWall/OfferWallService.h"
#include "Platform/Security/Keychain.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/Views/AlertView.h"
#include "Platform/Views/SavedPhotosAlbum.h"
#include "Platform/Views/ViewController.h"
#include "Platform/WebView/WebView.h"

namespace
{
    std::string Text(const core::string& text)
    {
        return std::string(text.c_str());
    }

    std::string Seconds(bool has, double seconds)
    {
        char text[32] = "none";
        if (has)
            snprintf(text, sizeof(text), "%.0f", seconds);
        return text;
    }

    std::string Number(float value)
    {
        char text[32];
        snprintf(text, sizeof(text), "%g", value);
        return text;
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
        const PlatformDate* fire = notification->GetFireDate();
        lines.push_back("notification scheduled at " + Seconds(fire != nullptr, fire != nullptr ? fire->GetTimeIntervalSince1970() : 0.0) + " badge " +
                        std::to_string(notification->GetApplicationIconBadgeNumber()));
    }
    for (const NotificationScheduler::Cancelled& cancelled : scheduler.GetCancelledForTesting())
        lines.push_back("notification cancelled at " + Seconds(cancelled.hasFireDate, cancelled.fireTime) + " badge " + std::to_string(cancelled.badge));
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
    for (const core::string& request : URLConnection::GetAnsweredForTesting())
        lines.push_back("request " + Text(request));
    // The composers shown, down the chain of modal controllers from the root one.
    for (ViewController* shown = ViewController::GetRootViewController(); shown != nullptr; shown = shown->GetModalViewController())
    {
        const MailComposeViewController* mail = dynamic_cast<const MailComposeViewController*>(shown);
        if (mail == nullptr)
            continue;
        std::string line = "mail \"" + Text(mail->GetSubject()) + "\" to";
        for (const core::string& to : mail->GetToRecipients())
            line += " " + Text(to);
        lines.push_back(line + ", " + std::to_string(mail->GetAttachments().size()) + " attachments");
    }
    for (const WebView* web : WebView::GetLiveForTesting())
    {
        const ViewRect frame = web->GetFrame();
        lines.push_back("web view " + (web->GetPageURL().empty() ? std::string("(no page)") : Text(web->GetPageURL())) + " at " + Number(frame.x) + " " +
                        Number(frame.y) + " " + Number(frame.width) + " " + Number(frame.height) + (web->IsHidden() ? " hidden" : " shown"));
        for (const core::string& script : web->GetEvaluatedScripts())
            lines.push_back("web view script " + Text(script));
    }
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
