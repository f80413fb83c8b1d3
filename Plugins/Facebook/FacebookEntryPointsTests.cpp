// The Facebook plugin's entry points over the session stand-in, as native code sees them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Classes/SendMessageQueue.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Social/SocialSession.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryTestFolder.h"

extern "C" void _Facebook_Init(const char* appId, const char* receiverName);
extern "C" void _Facebook_SignIn(unsigned char publish);
extern "C" void _Facebook_SignOut();
extern "C" unsigned char _Facebook_IsLogin();
extern "C" char* _Facebook_GetAccessToken();
extern "C" int _Facebook_GetLoginWork();
extern "C" void _Facebook_SetEnableLogging(unsigned char enable);
extern "C" unsigned char _Facebook_SilentLogin();

namespace
{
    const char kToken[] = "tok-SECRET-123";
    using Permissions = SocialSession::Permissions;

    class FacebookEntryPointsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The session keeps its token in the keychain: this case's own.
            Keychain::SetFolderForTesting(m_KeychainFolder.Path().c_str());
            Session().ResetForTesting();
            TakeMessages();
            _Facebook_SetEnableLogging(0);
        }
        void TearDown() override
        {
            _Facebook_SetEnableLogging(0);
            // Nothing the case left may run in the next one.
            while (RunLoop::Main().RunOnce(0.0))
                ;
            Session().ResetForTesting();
            TakeMessages();
            Keychain::SetFolderForTesting(nullptr);
        }

        TemporaryTestFolder m_KeychainFolder;

        static SocialSession& Session() { return SocialSession::Active(); }

        // The queued plugin messages as "object.method(text)", emptying the queue.
        static std::vector<std::string> TakeMessages()
        {
            SendMessageQueue& queue = GetSendMessageQueue();
            std::vector<std::string> taken;
            Mutex::AutoLock lock(queue.mutex);
            for (const QueuedMessage& message : queue.messages)
                taken.push_back(std::string(message.objectName.c_str()) + "." + message.methodName.c_str() + "(" +
                                message.argument.string.c_str() + ")");
            queue.messages.clear();
            return taken;
        }

        static std::string Token()
        {
            char* token = _Facebook_GetAccessToken();
            const std::string text = token != nullptr ? token : "<null>";
            free(token);
            return text;
        }

        // Signs in through an open, as the script answers.
        static void OpenSignedIn(const Permissions& granted)
        {
            Session().ScriptOutcome(SocialSession::kSucceed, kToken, granted);
            _Facebook_SignIn(0);
            RunLoop::Main().RunOnce(0.0);
            ASSERT_EQ(2, _Facebook_GetLoginWork());
        }
    };
}

TEST_F(FacebookEntryPointsTest, SignedOutAReadSignInOpensANewSessionAskingForTheReadPermissions)
{
    _Facebook_Init("app-1", "Receiver");
    EXPECT_EQ(0, _Facebook_GetLoginWork());
    EXPECT_EQ("app-1", std::string(Session().GetDefaultAppId().c_str()));
    EXPECT_EQ("<null>", Token());

    // By default the open ends in an error.
    _Facebook_SignIn(0);
    EXPECT_EQ(1, _Facebook_GetLoginWork());
    EXPECT_EQ(SocialSession::kOpenRequest, Session().GetLastRequestKind());
    EXPECT_EQ((Permissions{ "user_about_me", "read_friendlists" }), Session().GetLastAskedPermissions());
    EXPECT_TRUE(TakeMessages().empty()) << "the answer comes on a later turn";
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(3, _Facebook_GetLoginWork());
    EXPECT_EQ(std::vector<std::string>{ "Receiver.didSignIn()" }, TakeMessages());
    EXPECT_FALSE(_Facebook_IsLogin());

    // A decline is no error, but leaves the session closed.
    Session().ScriptOutcome(SocialSession::kDecline);
    _Facebook_SignIn(0);
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(3, _Facebook_GetLoginWork());

    Session().ScriptOutcome(SocialSession::kSucceed, kToken, { "user_about_me", "read_friendlists" });
    _Facebook_SignIn(0);
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(2, _Facebook_GetLoginWork());
    EXPECT_TRUE(_Facebook_IsLogin());
    EXPECT_EQ(kToken, Token());
    EXPECT_EQ(3, Session().GetRequestCount());
    EXPECT_EQ((std::vector<std::string>{ "Receiver.didSignIn()", "Receiver.didSignIn()" }), TakeMessages());

    // The client may call its handler again: the steps repeat, message included.
    Session().CallHandlerAgainForTesting();
    EXPECT_EQ(2, _Facebook_GetLoginWork());
    EXPECT_EQ(std::vector<std::string>{ "Receiver.didSignIn()" }, TakeMessages());
}

TEST_F(FacebookEntryPointsTest, EveryWantedPermissionGrantedGivesSuccessAtOnceWithoutRequestOrMessage)
{
    _Facebook_Init("app-1", "Receiver");
    OpenSignedIn({ "read_friendlists", "publish_actions", "user_about_me" });
    TakeMessages();
    const int requests = Session().GetRequestCount();
    for (unsigned char publish : { 0, 1 })
    {
        _Facebook_Init("app-1", "Receiver");
        _Facebook_SignIn(publish);
        EXPECT_EQ(2, _Facebook_GetLoginWork()) << int(publish);
    }
    EXPECT_FALSE(Session().HasPendingCompletion());
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(requests, Session().GetRequestCount());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(FacebookEntryPointsTest, APublishSignInOnAnOpenSessionAsksForPublishingOnlyToEveryone)
{
    _Facebook_Init("app-1", "Receiver");
    OpenSignedIn({ "user_about_me", "read_friendlists" });
    TakeMessages();
    const struct
    {
        SocialSession::Outcome outcome;
        int work;
    } cases[] = { { SocialSession::kFail, 3 }, { SocialSession::kSucceed, 2 } };
    for (const auto& entry : cases)
    {
        Session().ScriptOutcome(entry.outcome, kToken);
        _Facebook_SignIn(1);
        EXPECT_EQ(1, _Facebook_GetLoginWork());
        EXPECT_EQ(SocialSession::kPublishPermissionRequest, Session().GetLastRequestKind());
        EXPECT_EQ(Permissions{ "publish_actions" }, Session().GetLastAskedPermissions());
        EXPECT_EQ(30, int(Session().GetLastAudience()));
        RunLoop::Main().RunOnce(0.0);
        EXPECT_EQ(entry.work, _Facebook_GetLoginWork());
        EXPECT_EQ(std::vector<std::string>{ "Receiver.didSignIn()" }, TakeMessages());
    }
    EXPECT_TRUE(Session().HasPermission("publish_actions"));
}

TEST_F(FacebookEntryPointsTest, SignOutClearsTheCachedTokenThatASilentLoginOpensFrom)
{
    _Facebook_Init("app-1", "");
    EXPECT_FALSE(_Facebook_SilentLogin()) << "nothing cached";
    OpenSignedIn({ "user_about_me", "read_friendlists" });
    EXPECT_TRUE(TakeMessages().empty()) << "an empty receiver is told nothing";

    // Closed without clearing, the cached token opens the session again, with no interface.
    Session().Close();
    EXPECT_EQ("<null>", Token());
    const int requests = Session().GetRequestCount();
    EXPECT_TRUE(_Facebook_SilentLogin());
    EXPECT_TRUE(_Facebook_IsLogin());
    EXPECT_EQ(kToken, Token());
    EXPECT_EQ(requests, Session().GetRequestCount());

    _Facebook_SignOut();
    EXPECT_EQ(5, _Facebook_GetLoginWork());
    EXPECT_FALSE(_Facebook_IsLogin());
    EXPECT_EQ("<null>", Token());
    EXPECT_FALSE(_Facebook_SilentLogin());
    EXPECT_FALSE(_Facebook_IsLogin());
}

TEST_F(FacebookEntryPointsTest, LoggingNamesTheApplicationAndStatesButNeverTheToken)
{
    LogEntryCapture log;
    _Facebook_Init("app-1", "Receiver");
    EXPECT_EQ(0u, log.Size()) << "logging is off";
    _Facebook_SetEnableLogging(1);
    _Facebook_Init("app-2", "Receiver");
    Session().ScriptOutcome(SocialSession::kSucceed, kToken, { "user_about_me", "read_friendlists" });
    _Facebook_SignIn(0);
    RunLoop::Main().RunOnce(0.0);
    Session().ScriptOutcome(SocialSession::kFail);
    _Facebook_SignIn(1);
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(kToken, Token()) << "a refused permission leaves the session open";
    _Facebook_SilentLogin();
    _Facebook_SignOut();

    std::vector<std::string> lines;
    for (const LogEntryCapture::Entry& entry : log.Entries())
    {
        lines.push_back(entry.message);
        EXPECT_EQ(std::string::npos, entry.message.find(kToken)) << entry.message;
    }
    ASSERT_EQ(3u, lines.size()) << log.Describe();
    EXPECT_EQ("appId=app-2 recvName=Receiver", lines[0]);
    EXPECT_EQ("[facebook] SignIn : state = 2", lines[1]);
    EXPECT_EQ(0u, lines[2].find("[facebook] SignIn : error = ")) << lines[2];
}
