// The start-up scene's behaviour against the loopback protocol server: the service end check,
// the settings download and its retries, the sign-in with its error report and account id, the
// period notice that starts the sequence over, and the offer-wall connect of English devices.
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include <nlohmann/json.hpp>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/OfferWall/OfferWallService.h"
#include "Platform/Security/Keychain.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Tests/Support/GameQueueTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace StartupTests
{
    const int kSignIn = 4;
    const int kPeriod = 11;
    const int kErrorReport = 138;

    class StartupSequenceTest : public GameQueueTest
    {
    protected:
        void SetUp() override
        {
            OfferWallService::ResetForTesting();
            GameQueueTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            std::ifstream file(LoopbackProtocolServer::LiteralsFile());
            const nlohmann::json literals = nlohmann::json::parse(file);
            const std::string address = literals["settings_address"];
            URLConnection::MapHostToLoopbackForTesting(address.substr(7, address.find('/', 7) - 7).c_str(), 80, m_Game.GetPort());
            Probe("StartFlowProbe", "Reset");
            Probe("StartupProbe", "Reset");
            Probe("StartupProbe", "SetTexts");
        }
        void TearDown() override
        {
            URLConnection::ClearHostMappingsForTesting();
            if (ProbeImage() != nullptr)
            {
                Probe("StartupProbe", "Reset");
                Probe("StartFlowProbe", "Reset");
            }
            StopRoutinesAndDestroy({ "OfferWallPlugin", "OneShotRequestRunner" });
            GameQueueTest::TearDown();
            OfferWallService::ResetForTesting();
        }

        // The settings of this client; another revision makes the version check fail, which
        // ends the sequence at its notice before the downloads.
        nlohmann::json Row(int revision = 11) const
        {
            return { 30, 17, m_Game.ServerUrl() + "/", "", "http://notice.example/update", "", 11, 12, 13, 14, 15, 16, 18, revision, 0 };
        }
        void Scenario(nlohmann::json replies, nlohmann::json settings)
        {
            const nlohmann::json scenario = { { "settings", settings }, { "replies", replies } };
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        static nlohmann::json SignInReply(int state)
        {
            return { { "command", kSignIn }, { "records", { { 37, state } } } };
        }
        void SetText(const char* key, const std::string& value) { Probe("StartupProbe", "SetText", { String(key), String(value) }); }
        std::string Dialog() { return ProbeText("StartupProbe", "Dialog"); }
        bool DialogShows() { return FramesUntil([&]() { return Dialog() != "<none>"; }, 30.0); }
        std::string State() { return ProbeText("StartupProbe", "State"); }
        int SettingsGets()
        {
            int count = 0;
            const nlohmann::json traffic = nlohmann::json::parse(m_Game.Control("traffic").body);
            for (const nlohmann::json& entry : traffic["traffic"])
                count += entry.value("get", "") == "settings" ? 1 : 0;
            return count;
        }
    };
}

using namespace StartupTests;

TEST_F(StartupSequenceTest, AnEndedOrUnreadableServiceGoesStraightToTheEntrySceneSendingNothing)
{
    Scenario(nlohmann::json::array(), { { "rows", { Row() } } });
    for (const char* limit : { "", "not a number", "1000" })
    {
        SCOPED_TRACE(limit);
        // The game's content has the entry scene, so each case starts in the start level and
        // waits until the entry scene has really loaded: a load still on its way would take the
        // next case's objects with it.
        Probe("QueueProbe", "LoadLevel", { String("BootScene") });
        ASSERT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Level") == "BootScene"; })) << ProbeText("QueueProbe", "Level");
        Probe("StartupProbe", "Reset");
        SetText("service_end_time", limit);
        Probe("StartupProbe", "Begin");
        EXPECT_TRUE(FramesUntil([&]() { return ProbeText("StartupProbe", "Scenes") == "TitleScene"; }));
        EXPECT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Level") == "TitleScene"; })) << ProbeText("QueueProbe", "Level");
        EXPECT_EQ(0, SettingsGets());
    }
    EXPECT_EQ("", ReceivedCommands());
}

TEST_F(StartupSequenceTest, FourSettingsFailuresRetrySilentlyAndTheFifthShowsTheMessage)
{
    Scenario(nlohmann::json::array(), { { "rows", { Row() } }, { "fault", "http_500" } });
    Probe("StartupProbe", "Begin");
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(5, SettingsGets());
    EXPECT_EQ("error\n(1)", Dialog());
    EXPECT_EQ(0u, State().find("failed=True stopped=False restart=False kind=1 retries=0")) << State();
    // Closing it starts again with the count at 0: one more download, no message yet.
    Probe("StartupProbe", "CloseDialog");
    EXPECT_TRUE(FramesUntil([&]() { return SettingsGets() == 6; }));
    EXPECT_EQ("<none>", Dialog());
    EXPECT_TRUE(FramesUntil([&]() { return std::stoi(ProbeText("StartupProbe", "RetryCount")) == 1; }));
    EXPECT_EQ("", ProbeText("StartupProbe", "Scenes"));
    EXPECT_EQ("", ReceivedCommands());
}

TEST_F(StartupSequenceTest, TheLastErrorIsReportedBeforeTheSignInWithANewAccountIdThatIsKept)
{
    Scenario({ { { "command", kErrorReport } }, SignInReply(0), { { "command", kErrorReport } }, SignInReply(0) },
             { { "rows", { Row(12) } } });
    Probe("StartupProbe", "SetLastError", { String("left by an earlier scene") });
    Probe("StartupProbe", "Begin");
    // Start clears what an earlier scene left; a transfer failing since then is reported.
    Frame(0.02);
    EXPECT_EQ("", ProbeText("StartupProbe", "LastError"));
    Probe("StartupProbe", "SetLastError", { String("timed out") });
    ASSERT_TRUE(DialogShows());
    // The version differs: the notice with the settings' address, and no download.
    EXPECT_EQ("notice with address", Dialog());
    EXPECT_EQ(0u, State().find("failed=False stopped=True")) << State();
    const std::vector<nlohmann::json> requests = ReceivedRequests();
    ASSERT_EQ("138,4", Commands(requests));
    const std::string account = ProbeText("StartupProbe", "AccountId");
    EXPECT_TRUE(std::regex_match(account, std::regex("^[0-9a-f]{32}$"))) << account;
    EXPECT_EQ("timed out", requests[0]["values"]["error_text"]);
    // The report goes before the sign-in makes the id, so a first start reports none.
    EXPECT_EQ("", requests[0]["values"]["device_uid"]);
    EXPECT_FALSE(requests[0]["values"]["device_model"].get<std::string>().empty());
    EXPECT_EQ("", requests[1]["values"]["game_center_id"]);
    EXPECT_EQ(account, requests[1]["values"]["device_id"]);
    EXPECT_EQ("", ProbeText("StartupProbe", "LastError"));

    // Closing the notice opens its address and leaves for the restart scene.
    ResetExternalURLsForTesting();
    Probe("StartupProbe", "CloseDialog");
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("http://notice.example/update", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    EXPECT_EQ("StartupScene", ProbeText("StartupProbe", "Scenes"));
    ResetExternalURLsForTesting();

    // A later start sends the kept id unchanged; its report carries it too.
    Probe("StartupProbe", "Drop");
    Probe("StartupProbe", "Begin");
    Frame(0.02);
    Probe("StartupProbe", "SetLastError", { String("refused") });
    ASSERT_TRUE(DialogShows());
    const std::vector<nlohmann::json> again = ReceivedRequests();
    ASSERT_EQ("138,4", Commands(again));
    EXPECT_EQ("refused", again[0]["values"]["error_text"]);
    EXPECT_EQ(account, again[0]["values"]["device_uid"]);
    EXPECT_EQ(account, again[1]["values"]["device_id"]);
    m_Game.ExpectNoViolations();
}

TEST_F(StartupSequenceTest, ASignInAskingForAFreshStartShowsThePeriodAndStartsOver)
{
    const long long start = 1700000000;
    Scenario({ SignInReply(1),
               { { "command", kPeriod }, { "records", { { 11, 0, "", start, start + 3600 } } } },
               SignInReply(0) },
             { { "rows", { Row(12) } } });
    Probe("StartupProbe", "SetAccountId", { String("kept-account") });
    Probe("StartupProbe", "Begin");
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(0u, Dialog().rfind("period\n", 0)) << Dialog();
    EXPECT_NE(std::string::npos, Dialog().find(" - ")) << Dialog();
    EXPECT_EQ("True", ProbeText("StartupProbe", "InputEnabled"));
    const std::vector<nlohmann::json> requests = ReceivedRequests();
    ASSERT_EQ("4,11", Commands(requests));
    EXPECT_EQ("kept-account", requests[0]["values"]["device_id"]);
    EXPECT_EQ(0, requests[1]["values"]["language"].get<int>());
    EXPECT_EQ(0u, State().find("failed=False stopped=False restart=True")) << State();

    // Closing the notice destroys it and runs the whole sequence again, up to the notice.
    Probe("StartupProbe", "CloseDialog");
    EXPECT_TRUE(FramesUntil([&]() { return Dialog() == "notice with address"; }, 30.0));
    EXPECT_EQ("False", ProbeText("StartupProbe", "RunnerExists"));
    EXPECT_EQ("4", ReceivedCommands());
    EXPECT_EQ(2, SettingsGets());
    m_Game.ExpectNoViolations();
}

TEST_F(StartupSequenceTest, SignInFailuresRetryAsKindSevenUntilTheMessage)
{
    // A reply without the state record, then an error reply of another kind: both are sign-in
    // failures, retried silently, and the fifth shows the message with kind 7.
    const nlohmann::json failed = { { "command", kSignIn }, { "header", { { "position", 146 } } } };
    Scenario({ { { "command", kSignIn } }, failed, { { "command", kSignIn } }, failed, { { "command", kSignIn } } },
             { { "rows", { Row() } } });
    Probe("StartupProbe", "SetAccountId", { String("kept-account") });
    Probe("StartupProbe", "Begin");
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ("error\n(7)", Dialog());
    EXPECT_EQ("4,4,4,4,4", ReceivedCommands());
    EXPECT_EQ(5, SettingsGets());
    m_Game.FetchViolations();
}

TEST_F(StartupSequenceTest, AFailedPeriodRequestStillEndsTheNoticeAndTheSequenceStartsOver)
{
    const nlohmann::json failed = { { "command", kPeriod }, { "header", { { "position", 146 } } } };
    Scenario({ SignInReply(1), failed, SignInReply(0) }, { { "rows", { Row(12) } } });
    Probe("StartupProbe", "SetAccountId", { String("kept-account") });
    Probe("StartupProbe", "Begin");
    EXPECT_TRUE(FramesUntil([&]() { return Dialog() == "notice with address"; }, 30.0));
    EXPECT_EQ("4,11,4", ReceivedCommands());
    EXPECT_EQ("False", ProbeText("StartupProbe", "RunnerExists"));
    EXPECT_EQ("True", ProbeText("StartupProbe", "InputEnabled"));
    m_Game.FetchViolations();
}

TEST_F(StartupSequenceTest, AFailingMasterDataDownloadStopsBeforeTheAssetSetsAndRetries)
{
    const std::string table = ProbeText("StartupProbe", "FirstMasterTable");
    nlohmann::json row = Row();
    row[3] = m_Game.ServerUrl();
    const nlohmann::json scenario = {
        { "settings", { { "rows", { row } } } },
        { "default_replies", { { std::to_string(kSignIn), SignInReply(0) } } },
        { "master_data", { { "version", 11 }, { "tables", { { { "name", table }, { "rows", nlohmann::json::array() }, { "fault", "http_500" } } } } } } };
    ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
    Probe("StartupProbe", "SetAccountId", { String("kept-account") });
    Probe("StartupProbe", "Begin");
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ("error\n(1)", Dialog());
    // Each failed transfer is reported before the next pass signs in.
    EXPECT_EQ("4,138,4,138,4,138,4,138,4", ReceivedCommands());
    int master = 0, sets = 0;
    const nlohmann::json traffic = nlohmann::json::parse(m_Game.Control("traffic").body);
    for (const nlohmann::json& entry : traffic["traffic"])
    {
        const std::string get = entry.value("get", "");
        master += get == "master" ? 1 : 0;
        sets += get.rfind("bundle", 0) == 0 ? 1 : 0;
    }
    EXPECT_LE(5, master);
    EXPECT_EQ(0, sets);
    EXPECT_EQ("", ProbeText("StartupProbe", "Scenes"));
    m_Game.FetchViolations();
}

TEST_F(StartupSequenceTest, AnAlreadyProcessedSignInShowsItsMessageAndStartsOver)
{
    Scenario({ { { "command", kSignIn }, { "header", { { "position", 6 } } } }, SignInReply(0) }, { { "rows", { Row(12) } } });
    Probe("StartupProbe", "SetAccountId", { String("kept-account") });
    Probe("StartupProbe", "Begin");
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ("sign in again", Dialog());
    EXPECT_EQ("4", ReceivedCommands());
    Probe("StartupProbe", "CloseDialog");
    EXPECT_TRUE(FramesUntil([&]() { return Dialog() == "notice with address"; }, 30.0));
    EXPECT_EQ("4", ReceivedCommands());
    EXPECT_EQ(2, SettingsGets());
    m_Game.ExpectNoViolations();
}

TEST_F(StartupSequenceTest, AnAccountIdTheKeychainCannotKeepIsNeverSent)
{
    Scenario(nlohmann::json::array(), { { "rows", { Row() } } });
    Keychain::SetWriteFailureForTesting(true);
    Probe("StartupProbe", "Begin");
    EXPECT_TRUE(FramesUntil([&]() { return State().find("kind=7") != std::string::npos; }));
    // Still failing on every pass: no sign-in ever goes out.
    EXPECT_TRUE(FramesUntil([&]() { return SettingsGets() >= 3; }));
    Keychain::SetWriteFailureForTesting(false);
    EXPECT_EQ("", ReceivedCommands());
    EXPECT_EQ("<none>", ProbeText("StartupProbe", "AccountId"));
    m_Game.ExpectNoViolations();
}

TEST_F(StartupSequenceTest, AnEnglishIPhoneConnectsTheOfferWallOnceAndTheOfflineAnswerUnsubscribes)
{
    UserDefaults::Strings languages;
    languages.push_back("en");
    UserDefaults::SetLanguagesForTesting(languages);
    ResetDeviceInfoForTesting();
    SetReachable(true);
    ASSERT_EQ("10 8", ProbeText("StartupProbe", "Device"));
    Scenario(nlohmann::json::array(), { { "rows", { Row() } }, { "fault", "http_500" } });
    Probe("StartupProbe", "Begin");
    Frame(0.02);
    EXPECT_EQ("requested=True connected=False subscribed=True", ProbeText("StartupProbe", "OfferWall"));
    const std::vector<std::string> calls = OfferWallService::CallsForTesting();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("SetFlagKeyValue(offer_wall_log,off)", calls[0]);
    EXPECT_EQ("RequestConnect(,)", calls[1]) << "the second pair, empty by default";
    Frame(0.02);
    EXPECT_EQ("requested=True connected=False subscribed=False", ProbeText("StartupProbe", "OfferWall"));
    // Restarts of the sequence, and a new start-up object, ask no second time.
    EXPECT_TRUE(FramesUntil([&]() { return SettingsGets() >= 2; }));
    Probe("StartupProbe", "Drop");
    Probe("StartupProbe", "Begin");
    Frame(0.02);
    EXPECT_EQ(2u, OfferWallService::CallsForTesting().size());

    // A service that answers success marks the wall connected.
    Probe("StartupProbe", "Drop");
    Probe("StartupProbe", "ResetOfferWall");
    OfferWallService::SetAnswerSuccessForTesting(true);
    Probe("StartupProbe", "Begin");
    Frame(0.02);
    Frame(0.02);
    EXPECT_EQ("requested=True connected=True subscribed=False", ProbeText("StartupProbe", "OfferWall"));
    UserDefaults::SetLanguagesForTesting(UserDefaults::Strings());
    ResetDeviceInfoForTesting();
    SetReachable(true);
}

TEST_F(StartupSequenceTest, OtherDevicesNeverAskForTheOfferWall)
{
    UserDefaults::Strings languages;
    languages.push_back("ja");
    UserDefaults::SetLanguagesForTesting(languages);
    ResetDeviceInfoForTesting();
    SetReachable(true);
    Scenario(nlohmann::json::array(), { { "rows", { Row() } }, { "fault", "http_500" } });
    Probe("StartupProbe", "Begin");
    Frame(0.02);
    EXPECT_EQ("requested=False connected=False subscribed=False", ProbeText("StartupProbe", "OfferWall"));
    EXPECT_TRUE(OfferWallService::CallsForTesting().empty());
    UserDefaults::SetLanguagesForTesting(UserDefaults::Strings());
    ResetDeviceInfoForTesting();
    SetReachable(true);
}
