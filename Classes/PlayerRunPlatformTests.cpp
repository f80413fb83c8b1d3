// The platform record of a run file's "platform" step: a line for each thing the stand-ins
// hold, in a fixed order, with the keychain's secrets left out.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/PlayerRunPlatform.h"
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
#include "Platform/Views/ViewController.h"
#include "Platform/WebView/WebView.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class PlayerRunPlatformTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Folder = MakeTemporaryFolder("run-platform");
            ASSERT_FALSE(m_Folder.empty());
            Keychain::SetFolderForTesting(m_Folder.c_str());
            Reset();
        }
        void TearDown() override
        {
            Reset();
            Keychain::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
        }
        static void Reset()
        {
            NotificationScheduler::Shared().ResetForTesting();
            AlertView::ResetForTesting();
            ResetExternalURLsForTesting();
            URLConnection::ClearAnswersForTesting();
            OfferWallService::ResetForTesting();
            Application::SetIconBadgeNumber(0);
            ViewController::SetRootViewController(nullptr);
        }
        static void Schedule(double unixSeconds, int badge, bool cancel)
        {
            LocalNotification* notification = LocalNotification::Create();
            PlatformDate* fire = PlatformDate::Create(unixSeconds - PlatformDate::kReferenceDateSince1970);
            notification->SetFireDate(fire);
            fire->Release();
            notification->SetApplicationIconBadgeNumber(badge);
            NotificationScheduler::Shared().ScheduleLocalNotification(notification);
            if (cancel)
                NotificationScheduler::Shared().CancelLocalNotification(notification);
            notification->Release();
        }
        std::string m_Folder;
    };
}

TEST_F(PlayerRunPlatformTest, EachStandInsRecordIsALineAndNoSecretIsWritten)
{
    EXPECT_EQ((std::vector<std::string>{ "notification types 0, 0 registrations", "badge 0" }), PlayerRunPlatformLines()) << "nothing recorded yet";

    NotificationScheduler::Shared().RegisterForRemoteNotificationTypes(7);
    Schedule(1700000000.0, 2, false);
    Schedule(1700000600.0, 3, true);
    Application::SetIconBadgeNumber(4);
    AlertView* alert = AlertView::Create("Title", "Message", nullptr, "Cancel", { "OK" });
    alert->Show();
    OpenExternalURL("https://help.example/a");
    URLConnection::AnswerForTesting("https://social.example/1/", 200, "{}");
    URLRequest post;
    ASSERT_TRUE(URL::Parse("https://social.example/1/update.json?oauth_token=very-secret-value", post.url));
    post.method = "POST";
    const std::string form = "status=very-secret-value";
    post.body.assign(form.begin(), form.end());
    URLConnection* connection = URLConnection::Start(post, nullptr);
    ViewController root;
    ViewController::SetRootViewController(&root);
    MailComposeViewController mail;
    mail.SetSubject("Hello");
    mail.SetToRecipients({ "a@mail.example", "b@mail.example" });
    root.PresentModalViewController(&mail, false);
    WebView web(ViewRect{ 10.0f, 20.0f, 300.0f, 200.5f });
    web.SetHidden(true);
    web.StringByEvaluatingJavaScriptFromString("document.title");
    OfferWallService::ShowOffers();
    KeychainItem item;
    item.service = "game";
    item.account = "install";
    item.data = "very-secret-value";
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(item));

    const std::vector<std::string> lines = PlayerRunPlatformLines();
    const std::vector<std::string> expected = {
        "notification types 7, 1 registrations",
        "notification scheduled at 1700000000 badge 2",
        "notification cancelled at 1700000600 badge 3",
        "badge 4",
        "alert \"Title\" \"Message\" [Cancel] [OK]",
        "url https://help.example/a",
        "request POST https://social.example/1/update.json (24 bytes)",
        "mail \"Hello\" to a@mail.example b@mail.example, 0 attachments",
        "web view (no page) at 10 20 300 200.5 hidden",
        "web view script document.title",
        "offer wall " + OfferWallService::CallsForTesting().at(0),
        "keychain game install",
    };
    EXPECT_EQ(expected, lines);
    for (const std::string& line : lines)
        EXPECT_EQ(std::string::npos, line.find("very-secret-value")) << line;
    root.DismissModalViewController(false);
    connection->Cancel();
    connection->Release();
}
