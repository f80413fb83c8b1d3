// The Game Center plugin's entry points over the kit stand-in, as native code sees them.
#include <gtest/gtest.h>
#include <memory>
#include <cstdlib>
#include <string>
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Plugins/GameCenter/GameCenterBinding.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/GameKitScripts.h"
#include "Tests/Support/LogCapture.h"

extern "C" void GameCenterBinding_Authenticate();
extern "C" unsigned char GameCenterBinding_IsAuthenticating();
extern "C" unsigned char GameCenterBinding_IsLogin();
extern "C" char* GameCenterBinding_UserName();
extern "C" char* GameCenterBinding_UserId();
extern "C" void GameCenterBinding_ReqFriendInfo();
extern "C" unsigned char GameCenterBinding_IsReqFriendInfo();
extern "C" int GameCenterBinding_GetFriendCount();
extern "C" char* GameCenterBinding_GetFriendPlayerId(int index);
extern "C" char* GameCenterBinding_GetFriendPlayerNameById(const char* playerId);
extern "C" void GameCenterBinding_RequestFriend(const char* playerId, const char* message);
extern "C" unsigned char GameCenterBinding_IsRequestFriend();

namespace
{
    // A returned copy as text, freed; "<null>" for none.
    std::string Take(char* text)
    {
        const std::string taken = text != nullptr ? text : "<null>";
        free(text);
        return taken;
    }

    std::string Flags()
    {
        return std::string("auth=") + (GameCenterBinding_IsAuthenticating() ? "1" : "0") +
               " login=" + (GameCenterBinding_IsLogin() ? "1" : "0") + " id=" + Take(GameCenterBinding_UserId()) +
               " name=" + Take(GameCenterBinding_UserName());
    }

    class GameCenterBindingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Kit.reset(new ScopedGameKitRoot());
            GameCenterBinding::SharedInstance().ResetForTesting();
        }
        void TearDown() override
        {
            while (RunLoop::Main().RunOnce(0.0))
                ;
            GameCenterBinding::SharedInstance().ResetForTesting();
            m_Kit.reset();
            ResetDeviceInfoForTesting();
        }

        static void SetSystemVersion(const char* version) { UseDeviceProfile(version); }

        static void ScriptSignedIn(const GameKitFriendsScript& options = GameKitFriendsScript())
        {
            ScriptGameKitFriends(options);
        }

        static void SignIn()
        {
            SetSystemVersion("5.1");
            GameCenterBinding_Authenticate();
            ASSERT_TRUE(GameCenterBinding_IsLogin());
        }

        std::unique_ptr<ScopedGameKitRoot> m_Kit;
    };
}

TEST_F(GameCenterBindingTest, BeforeAnyLoadTheListIsEmptyAndOutOfRangeAndUnknownAskingsAreNull)
{
    EXPECT_EQ(0, GameCenterBinding_GetFriendCount());
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerId(-1)));
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerId(0)));
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerNameById("G:2")));
    EXPECT_EQ("auth=0 login=0 id=<null> name=<null>", Flags());

    ScriptSignedIn();
    SignIn();
    GameCenterBinding_ReqFriendInfo();
    ASSERT_EQ(2, GameCenterBinding_GetFriendCount());
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerId(-1))) << "taken unsigned";
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerId(2)));
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerNameById("G:9")));
    EXPECT_EQ("<null>", Take(GameCenterBinding_GetFriendPlayerNameById(nullptr)));
}

TEST_F(GameCenterBindingTest, BelowSixTheCompletionPathSignsInOrLogsItsError)
{
    LogEntryCapture log;
    SetSystemVersion("5.1");
    GameCenterBinding_Authenticate();
    EXPECT_EQ("auth=0 login=0 id=<null> name=<null>", Flags()) << "signed out by default";
    EXPECT_EQ(1, log.Count("localPlayer authenticateWithCompletionHandler error=The requested operation could not be "
                           "completed because local player has not been authenticated.", kLogModeLog))
        << log.Describe();

    GameKitFriendsScript options;
    options.records = false;
    ScriptSignedIn(options);
    GameKitSession::Shared().SetHoldCompletions(true);
    GameCenterBinding_Authenticate();
    EXPECT_EQ("auth=1 login=0 id=<null> name=<null>", Flags()) << "until the kit answers";
    GameKitSession::Shared().RunPendingCompletions();
    EXPECT_EQ("auth=0 login=1 id=G:1 name=Me", Flags());
    EXPECT_NE(std::string::npos, log.Describe().find("localPlayer authenticateWithCompletionHandler error=(null)"));
    EXPECT_FALSE(GameKitSession::Shared().GetSignInViewControllerForTesting()) << "no handler was installed";
}

TEST_F(GameCenterBindingTest, FromSixTheHandlerPresentsTheSignInViewAndLaterCallsUpdateThePlayer)
{
    LogEntryCapture log;
    SetSystemVersion("6.0");
    GameKitFriendsScript options;
    options.needsView = true;
    ScriptSignedIn(options);

    GameCenterBinding_Authenticate();
    EXPECT_EQ("auth=1 login=0 id=<null> name=<null>", Flags());
    EXPECT_EQ(nullptr, m_Kit->Root().GetModalViewController()) << "the handler runs on a later turn";
    RunLoop::Main().RunOnce(0.0);
    ViewController* view = GameKitSession::Shared().GetSignInViewControllerForTesting();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, m_Kit->Root().GetModalViewController());
    EXPECT_NE(std::string::npos, log.Describe().find("localPlayer authenticateHandler error=(null)"));
    for (int i = 0; i < 3; ++i)
        RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ("auth=1 login=0 id=<null> name=<null>", Flags()) << "until the player answers";

    GameKitSession::Shared().AnswerSignInViewForTesting();
    EXPECT_EQ(nullptr, m_Kit->Root().GetModalViewController());
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ("auth=0 login=1 id=G:1 name=Me", Flags());

    // The handler stays: the kit may call it again with another player, or signed out.
    GameKitSession::Shared().CallAuthenticateHandlerAgainForTesting(true, "Other", "G:7");
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ("auth=0 login=1 id=G:7 name=Other", Flags());
    GameKitSession::Shared().CallAuthenticateHandlerAgainForTesting(false, "", "");
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ("auth=0 login=0 id=G:7 name=Other", Flags()) << "a failed call only clears the flag";
    EXPECT_NE(std::string::npos, log.Describe().find("localPlayer authenticateHandler error=The requested operation"));
}

TEST_F(GameCenterBindingTest, AFriendLoadGivesTheRecordsInTheKitsOrderAndFailuresLeaveTheListEmpty)
{
    // Signed out: ends at once, empty.
    ScriptSignedIn();
    GameCenterBinding_ReqFriendInfo();
    EXPECT_FALSE(GameCenterBinding_IsReqFriendInfo());
    EXPECT_EQ(0, GameCenterBinding_GetFriendCount());

    SignIn();
    GameKitSession::Shared().SetHoldCompletions(true);
    GameCenterBinding_ReqFriendInfo();
    EXPECT_TRUE(GameCenterBinding_IsReqFriendInfo());
    GameKitSession::Shared().RunPendingCompletions();
    EXPECT_FALSE(GameCenterBinding_IsReqFriendInfo());
    ASSERT_EQ(2, GameCenterBinding_GetFriendCount());
    EXPECT_EQ("G:2", Take(GameCenterBinding_GetFriendPlayerId(0)));
    EXPECT_EQ("G:3", Take(GameCenterBinding_GetFriendPlayerId(1)));
    EXPECT_EQ("Two", Take(GameCenterBinding_GetFriendPlayerNameById("G:2")));

    // Ids whose records fail: the list is emptied by the new load and stays so.
    GameKitFriendsScript failing;
    failing.recordsFail = true;
    ScriptSignedIn(failing);
    SignIn();
    GameCenterBinding_ReqFriendInfo();
    EXPECT_FALSE(GameCenterBinding_IsReqFriendInfo());
    EXPECT_EQ(0, GameCenterBinding_GetFriendCount());

    // No friend ids: no record load.
    GameKitFriendsScript none;
    none.friends = false;
    ScriptSignedIn(none);
    SignIn();
    GameCenterBinding_ReqFriendInfo();
    EXPECT_FALSE(GameCenterBinding_IsReqFriendInfo());
    EXPECT_EQ(0, GameCenterBinding_GetFriendCount());
}

TEST_F(GameCenterBindingTest, AFriendRequestPresentsTheComposerUntilThePlayerFinishesIt)
{
    GameCenterBinding_RequestFriend("G:2", "hi");
    EXPECT_TRUE(GameCenterBinding_IsRequestFriend());
    auto* composer = dynamic_cast<GameKitFriendRequestComposeViewController*>(m_Kit->Root().GetModalViewController());
    ASSERT_NE(nullptr, composer);
    ASSERT_EQ(1u, composer->GetRecipients().size());
    EXPECT_EQ("G:2", std::string(composer->GetRecipients()[0].c_str()));
    EXPECT_EQ("hi", std::string(composer->GetMessage().c_str()));
    RunLoop::Main().RunOnce(0.0);
    EXPECT_TRUE(GameCenterBinding_IsRequestFriend());

    composer->FinishForTesting();
    EXPECT_FALSE(GameCenterBinding_IsRequestFriend());
    EXPECT_EQ(nullptr, m_Kit->Root().GetModalViewController());

    // No id: no recipient; no message: an empty one.
    GameCenterBinding_RequestFriend(nullptr, nullptr);
    composer = dynamic_cast<GameKitFriendRequestComposeViewController*>(m_Kit->Root().GetModalViewController());
    ASSERT_NE(nullptr, composer);
    EXPECT_TRUE(composer->GetRecipients().empty());
    EXPECT_EQ("", std::string(composer->GetMessage().c_str()));
    composer->FinishForTesting();
    EXPECT_FALSE(GameCenterBinding_IsRequestFriend());
}
