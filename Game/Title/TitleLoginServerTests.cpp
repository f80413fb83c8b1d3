// The title's start button against the loopback protocol server: what the login, the account
// check and choice and the period notice send, as the server logged them, and where each reply
// leaves the player.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Classes/SendMessageQueue.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Views/AlertView.h"
#include "Runtime/Objects/TextAsset.h"
#include "Tests/Support/TitleCaseTexts.h"
#include "Tests/Support/GameSessionTestFixture.h"

namespace title_login_server_tests
{
    using title_case_texts::kTitleTexts;

    // Start puts this id in the keychain and ExpectIdentity looks for it in the requests, so both
    // must use the same constant.
    const char* kInstallId = "0123456789abcdef0123456789abcdef";

    // Here the replies come from a running server and not from the case, so the helpers wait for a
    // state with a time limit instead of counting a fixed number of frames.
    class TitleLoginServerTest : public GameSessionTest
    {
    protected:
        void SetUp() override
        {
            UserDefaults::SetLanguagesForTesting(UserDefaults::Strings{ "ja" });
            ResetDeviceInfoForTesting();
            GameSessionTest::SetUp();
            // A skipped or failed base set-up leaves nothing to build on, so the probe is not
            // touched. The keychain folder also has to wait until here, because it lies under the
            // root the base uses.
            if (IsSkipped() || HasFatalFailure())
                return;
            Keychain::SetFolderForTesting((m_Root + "/keychain").c_str());
            ResetTitle();
        }
        void TearDown() override
        {
            // TearDown runs after an early return from SetUp as well, when the probe image may not
            // be loaded. The title is dropped and its routines stopped before the base is taken
            // down.
            if (ProbeImage() != nullptr)
                Probe("TitleProbe", "Drop");
            StopRoutinesAndDestroy({ "TitleCaseScreen", "TitleCase" });
            GameSessionTest::TearDown();
            AlertView::ResetForTesting();
            Keychain::ResetForTesting();
            Keychain::SetFolderForTesting(nullptr);
            UserDefaults::SetLanguagesForTesting(UserDefaults::Strings{});
            ResetDeviceInfoForTesting();
        }

        // A new case of the probe: the text table, no title yet, the stores emptied.
        void ResetTitle()
        {
            TextAsset* texts = Make<TextAsset>();
            texts->SetName("English");
            texts->SetScript(core::string(kTitleTexts), true);
            Probe("TitleProbe", "ResetOverServer", { GetScriptingObject(texts) });
            // The process's table is the one the screens read.
            std::istringstream lines(kTitleTexts);
            std::string line;
            while (std::getline(lines, line))
            {
                // The line is cut at its first " = " and the three characters of the separator are
                // skipped, so the value may itself contain an equals sign.
                const size_t equals = line.find(" = ");
                Probe("QueueProbe", "SetText", { String(line.substr(0, equals)), String(line.substr(equals + 3)) });
            }
        }
        std::string Title(const char* method) { return ProbeText("TitleProbe", method); }
        std::string Player() { return Title("Player"); }
        // The probe returns a boxed 64-bit number. It is unboxed and narrowed to the int that the
        // status record is built from.
        int Now() { return int(*static_cast<int64_t*>(mono_object_unbox(Probe("TitleProbe", "ToSeconds")))); }

        // The title faded in, its start button pressed with the kept install id.
        void Start()
        {
            // The id must be in place before the button is pressed, or the login would carry a new
            // one. No frame runs after the press; the wait in ServerSaw supplies them.
            Probe("TitleProbe", "SetInstallId", { String(kInstallId) });
            Probe("TitleProbe", "MakeTitle");
            for (int i = 0; i < 14; ++i)
                Frame(0.05);
            Probe("TitleProbe", "StartButton");
        }
        // Frames until the server has logged requests of these commands (and no others).
        bool ServerSaw(const std::string& commands, std::vector<nlohmann::json>& seen)
        {
            // Requests are added to what the caller already holds, so a later call names the whole
            // sequence: "1,3" first, then "1,3,9,1" with the same vector. The wait compares
            // lengths, so a wrong command of equal length ends it too, and the comparison below
            // then reports it.
            const bool done = FramesUntil([&]() {
                for (const nlohmann::json& request : ReceivedRequests())
                    seen.push_back(request);
                return Commands(seen).size() >= commands.size();
            }, 20.0, 0.02);
            EXPECT_TRUE(done) << "so far: " << Commands(seen) << " queue " << ProbeText("QueueProbe", "Queue") << " player " << Player() << " scenes " << Title("Scenes");
            EXPECT_EQ(commands, Commands(seen));
            return done && commands == Commands(seen);
        }
        bool SceneIs(const char* scene)
        {
            return FramesUntil([&]() { return Title("Scenes") == scene; }, 20.0, 0.05);
        }
        void AnswerAlert(int button)
        {
            // The alert appears some frames after the server's reply, so it is waited for.
            // Afterwards the answer takes the same way as in the hosted cases: run loop, message
            // queue, one frame.
            ASSERT_TRUE(FramesUntil([]() { return !AlertView::GetVisibleAlertsForTesting().empty(); }, 20.0));
            ASSERT_TRUE(AlertView::AnswerAlert(button));
            RunLoop::Main().RunOnce(0.0);
            SendMessage(GetSendMessageQueue());
            Frame(0.02);
        }
        std::string NewestAlert()
        {
            std::vector<AlertView*> alerts = AlertView::GetVisibleAlertsForTesting();
            return alerts.empty() ? "none" : std::string(alerts.back()->GetMessage().c_str());
        }
        static nlohmann::json Status(int progress, int serverTime)
        {
            // The user id 88 in the header is the one the player's text shows after the login. In
            // the record, progress and server time are the values the cases vary.
            return { { "command", 1 }, { "header", { { "user_id", 88 } } }, { "records", { { 12, progress, 3, serverTime, 0 } } } };
        }
        // The result code travels in the header's position field, without any records.
        static nlohmann::json Result(int command, int kind) { return { { "command", command }, { "header", { { "position", kind } } } }; }
        // A class-1 record of the account check: player id, name and level, the rest zero.
        static nlohmann::json Account(int player, const char* name, int level)
        {
            // Account(5, "Ann", 12) gives 1, 5, "Ann", 0, 12 and then 17 zeros, 22 fields in all.
            nlohmann::json record = { 1, player, name, 0, level };
            while (record.size() < 22)
                record.push_back(0);
            return record;
        }
        void ExpectIdentity(const nlohmann::json& request)
        {
            // The placeholder tells a field that was left out from one sent empty: game_center_id
            // must be present and empty.
            EXPECT_EQ("", request["values"].value("game_center_id", std::string("<missing>"))) << request.dump();
            EXPECT_EQ(kInstallId, request["values"].value("device_id", std::string("<missing>"))) << request.dump();
        }
    };
}

using namespace title_login_server_tests;

TEST_F(TitleLoginServerTest, TheLoginsStatusRecordSendsNewPlayersToTheNameEntryAndOthersBack)
{
    // The queue's stamp is not compared: the running queue stamps it again on its next frame.
    // Both scenes are levels of the case's and load; the scene entry then loads the player's
    // data, so it comes last.
    struct Case { int progress; int ahead; const char* scene; const char* player; };
    // The second number is added to the present time for the server's clock, so 400 ahead is
    // expected back as offset 400, and 0 as offset 0.
    const Case cases[] = {
        { 0, 400, "NameEntryScene", "user 88 offset 400 save True pass True" },
        { 1, 0, "SceneEntryScene", "user 88 offset 0 save True pass True" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        ResetTitle();
        Scenario({ Status(c.progress, Now() + c.ahead) });
        Start();
        std::vector<nlohmann::json> seen;
        // Asserted, since the lines below read seen[0], which does not exist if the login was not
        // seen.
        ASSERT_TRUE(ServerSaw("1", seen));
        ExpectIdentity(seen[0]);
        EXPECT_EQ("Japanese", seen[0]["values"].value("system_language", std::string())) << seen[0].dump();
        EXPECT_EQ(Title("Generation"), seen[0]["values"].value("device_generation", std::string())) << seen[0].dump();
        ASSERT_TRUE(SceneIs(c.scene)) << Title("Scenes") << " " << Player();
        EXPECT_EQ(0u, Player().find(c.player)) << Player();
        EXPECT_NE(std::string::npos, Player().find("loaded True id 88")) << Player();
        if (c.progress == 0)
        {
            // In before the next case's objects are made.
            EXPECT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Level") == c.scene; }, 20.0));
            EXPECT_EQ("", ReceivedCommands()) << "the name entry waits for the player";
        }
    }
    m_Game.ExpectNoViolations();
}

TEST_F(TitleLoginServerTest, AnAccountConflictChecksTheAccountsSendsTheChoiceAndLogsInAgain)
{
    // The replies cover the first login, the account check and the second login. None is written
    // for the choice, command 9, and the case still expects the login after it.
    Scenario({ Result(1, 25), { { "command", 3 }, { "records", { Account(5, "Ann", 12), Account(0, "Cid", 40) } } },
               Status(1, 0) });
    Start();
    std::vector<nlohmann::json> seen;
    ASSERT_TRUE(ServerSaw("1,3", seen));
    ExpectIdentity(seen[1]);
    // Button 1 is the last account, so the choice goes out as 9. Its player id is 0, which does
    // not keep it from being chosen.
    AnswerAlert(1);
    EXPECT_EQ("sure?", NewestAlert());
    AnswerAlert(1);
    ASSERT_TRUE(ServerSaw("1,3,9,1", seen));
    ExpectIdentity(seen[2]);
    ExpectIdentity(seen[3]);
    EXPECT_TRUE(SceneIs("SceneEntryScene")) << Title("Scenes") << " " << Player();
    m_Game.ExpectNoViolations();
}

TEST_F(TitleLoginServerTest, APeriodResultRunsTheNoticeAndAnyOtherFailureGivesTheInputBack)
{
    struct Case { int kind; const char* commands; };
    // Kind 6 is followed by the notice's command 11. Kind 146 stands for the other failures and
    // must send nothing more.
    for (const Case& c : { Case{ 6, "1,11" }, Case{ 146, "1" } })
    {
        SCOPED_TRACE(c.kind);
        ResetTitle();
        Scenario({ Result(1, c.kind) });
        Start();
        std::vector<nlohmann::json> seen;
        ASSERT_TRUE(ServerSaw(c.commands, seen));
        // The input comes back once the failure (or the notice's command) is answered.
        EXPECT_TRUE(FramesUntil([&]() { return Player().find("input True runner False") != std::string::npos; }, 20.0)) << Player();
        // One more second of frames gives a late request or scene change time to show up before
        // both are checked to be absent.
        for (int i = 0; i < 20; ++i)
            Frame(0.05);
        EXPECT_EQ("", ReceivedCommands());
        EXPECT_EQ("", Title("Scenes"));
        EXPECT_NE(std::string::npos, Title("WebView").find("touch False")) << "the page's touches stay off";
        // The title is removed before the next pass resets the probe and makes another.
        Probe("TitleProbe", "DestroyTitle");
    }
    m_Game.ExpectNoViolations();
}
