// The hosted runtime of PluginBehaviourTest with the game's request queue in the scene and the
// protocol server as the game server of the social sign-in components: the test names the
// answer of each command and the friends the search finds, and reads what was sent. The game
// scenes' content is in place for the dialogs' prefabs.
#pragma once

#include <map>
#include <string>
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/GameSceneLevels.h"
#include "Tests/Support/LoopbackProtocolServer.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

class SocialGameServerTest : public PluginBehaviourTest
{
protected:
    // Once PluginBehaviourTest::TearDown has let go of the objects read from the content.
    ~SocialGameServerTest() override { m_Levels.Release(); }

    // Calls after PluginBehaviourTest::SetUp: the connection manager, the queue and the server's
    // address in the settings.
    void StartGameServer()
    {
        ASSERT_TRUE(m_Game.IsRunning());
        std::string error;
        ASSERT_TRUE(m_Levels.Begin(error)) << error;
        // The user folders of the case's own: the queue and the settings keep files there.
        m_Home = MakeTemporaryFolder("social-home");
        ASSERT_FALSE(m_Home.empty());
        SystemFolders::SetFolderForTesting(SystemFolders::kHome, m_Home.c_str());
        SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, (m_Home + "/Documents").c_str());
        SystemFolders::SetFolderForTesting(SystemFolders::kLibrary, (m_Home + "/Library").c_str());
        SystemFolders::SetFolderForTesting(SystemFolders::kCaches, (m_Home + "/Library/Caches").c_str());
        AddGameBehaviour("VXNetConnectionManager", "VXNetConnectionManager");
        AddGameBehaviour("LumRequestManager", "LumRequestManager");
        Probe("FacebookProbe", "SetGameServer", { String(m_Game.ServerUrl()) });
        ApplyScenario();
    }
    // StopRoutinesAndDestroy of the names and the queue's objects, after every connection went.
    void StopGameServerAndDestroy(std::vector<std::string> names)
    {
        if (ProbeImage() != nullptr)
        {
            Probe("QueueProbe", "CloseConnections");
            Probe("DialogProbe", "Reset");
        }
        names.insert(names.end(), { "LumRequestManager", "VXNetConnectionManager" });
        StopRoutinesAndDestroy(names);
        m_Levels.End();
        SystemFolders::ResetForTesting();
        RemoveTemporaryFolder(m_Home);
    }

    // "ok", "bare" (a success without records), or the result position the command's replies
    // carry.
    void Answer(int command, const char* answer)
    {
        m_Answers[command] = answer;
        ApplyScenario();
    }
    // The friend search's list, "userId:socialId;..."; the users (commas) whose user request is
    // refused with a result the callback hears of at once, and those whose user request
    // succeeds with no user record.
    void ServerFriends(const char* entries, const char* failingUsers = "", const char* recordlessUsers = "")
    {
        m_FriendEntries = entries;
        m_FailingUsers = std::string(",") + failingUsers + ",";
        m_RecordlessUsers = std::string(",") + recordlessUsers + ",";
        ApplyScenario();
    }
    void SetOwnUserId(int id)
    {
        m_OwnUserId = id;
        Probe("FacebookProbe", "SetOwnUserId", { &id });
        ApplyScenario();
    }
    // "command:parameter;..." of the game requests since the last look.
    std::string Sent();

    LoopbackProtocolServer m_Game;
    GameSceneLevels m_Levels;
    std::string m_Home;

private:
    // Refused without a dialog: the component goes on as with any failed request.
    static constexpr int kRefusedPosition = 146;
    // Rounds of user requests a case may make with the same friends.
    static constexpr int kUserRounds = 4;

    // The answers as the protocol server's scenario: the friend searches list the friends, and
    // each friend's user request gets that user's profile record in turn.
    void ApplyScenario();

    std::map<int, std::string> m_Answers;
    std::string m_FriendEntries;
    std::string m_FailingUsers = ",,";
    std::string m_RecordlessUsers = ",,";
    int m_OwnUserId = 0;
    size_t m_SentSeen = 0;
};
