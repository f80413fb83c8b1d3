// The first road to the game server in a test scene: the settings download from the fixed
// address (mapped to the loopback protocol server), the login, the time sync and a request
// signed with the login reply's seed; a pause saves the background requests to the file the
// server's decoder reads, and the next start restores them.
#include <gtest/gtest.h>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include "Platform/UrlLoading/URLConnection.h"
#include "Tests/Support/GameQueueTestFixture.h"
#include "Tests/Support/LogCapture.h"

// Named: the folder's test files share one translation unit.
namespace StartFlowTests
{
    // The command numbers as they stand in queued requests, in scenario replies and in the lists
    // that ReceivedCommands returns. The logins have no constant here: "1,13" in a case reads as
    // the login, then kStartLoad13.
    const int kStartAccountCheck = 3;
    const int kStartSync = 12;
    const int kStartLoad13 = 13;
    const int kStartComplete = 42;
    const int kStartCollect = 52;
    // Sent as record 18 of the sync reply. The first case reads the clock back through ServerNow
    // and allows it two seconds of progress.
    const int kStartServerTime = 2000000000;
    // Probe takes the address of a value argument, so the two flags are variables that can be
    // pointed to and not literals. No case assigns to them; a changed value would carry over into
    // the cases that run later.
    MonoBoolean kStartYes = 1;
    MonoBoolean kStartNo = 0;

    // A typical case sets a Scenario on the server, calls Download and drives frames until
    // DownloadDone, then queues requests with Send. StartFlowProbe and QueueProbe act on the
    // managed side and answer in text, so most expectations compare whole strings, and a changed
    // probe format breaks many of them at once.
    class LumStartFlowTest : public GameQueueTest
    {
    protected:

        // The base goes first because the later steps use m_Game and the probes. It may skip the
        // case or fail fatally, and control still returns here, hence the check before anything
        // touches them.
        void SetUp() override
        {
            GameQueueTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            std::ifstream file(LoopbackProtocolServer::LiteralsFile());
            m_Literals = nlohmann::json::parse(file);
            // "http://host/path": the host of the fixed address goes to the server's port.
            const std::string address = m_Literals["settings_address"];
            const std::string host = address.substr(7, address.find('/', 7) - 7);
            URLConnection::MapHostToLoopbackForTesting(host.c_str(), 80, m_Game.GetPort());
            Probe("StartFlowProbe", "Reset");
            Probe("QueueProbe", "Watch");
        }
        // The mapping is reached through static calls and so outlives the fixture; left in place,
        // it would send a later case to the port of a server that is gone. The probe is reset if
        // its image is loaded, since SetUp may have returned early, and before the base takes its
        // part down.
        void TearDown() override
        {
            URLConnection::ClearHostMappingsForTesting();
            if (ProbeImage() != nullptr)
                Probe("StartFlowProbe", "Reset");
            GameQueueTest::TearDown();
        }

        // One settings row of 15 columns. The server address at index 2 carries a trailing slash,
        // which the text from Settings() no longer has, and the notice stands at index 4.
        nlohmann::json Row() const
        {
            return { 30, 17, m_Game.ServerUrl() + "/", "", "update notice", "", 11, 12, 13, 14, 15, 16, 18, 11, 0 };
        }
        // Settings left null mean a good download with the one row from Row(); a case passes its
        // own object to add a fault. The helper returns void because ASSERT_TRUE needs that.
        void Scenario(nlohmann::json replies, nlohmann::json settings = nullptr)
        {
            if (settings.is_null())
                settings = { { "rows", { Row() } } };
            const nlohmann::json scenario = { { "settings", settings }, { "replies", replies } };
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        void Send(const char* name, int command, int flag = 1000)
        {
            Probe("QueueProbe", "Send", { String(name), &command, &flag });
        }
        // The newest entry of the server's log. An empty log gives an empty object, because back()
        // on an empty array is undefined.
        nlohmann::json LastRequest()
        {
            const nlohmann::json log = nlohmann::json::parse(m_Game.Control("log").body);
            return log["requests"].empty() ? nlohmann::json::object() : log["requests"].back();
        }
        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
                Frame(0.02);
        }
        std::string Settings() { return ProbeText("StartFlowProbe", "Settings"); }
        // rfind with position 0 tests the start of the text and nothing else. A failed download
        // ends the wait as well, so the outcome has to be read from TakeLog or Settings()
        // afterwards.
        bool DownloadDone()
        {
            return FramesUntil([&]() { return Settings().rfind("busy=False", 0) == 0; });
        }
        // The commands of the saved queue file, in its order; "<none>" without a file.
        std::string SavedCommands()
        {
            const std::string saved = ProbeText("StartFlowProbe", "SavedQueue");
            if (saved == "<none>")
                return saved;
            const LoopbackProtocolServer::Reply decoded = m_Game.Control("decode_queue", nlohmann::json({ { "base64", saved } }).dump());
            EXPECT_EQ(200, decoded.status) << decoded.body;
            // Held here: a loop over a member of the parsed temporary would outlive it.
            const nlohmann::json queue = nlohmann::json::parse(decoded.body);
            std::string commands;
            for (const nlohmann::json& request : queue.at("requests"))
                commands += (commands.empty() ? "" : ",") + std::to_string(request["command"].get<int>());
            return commands;
        }
        // TakeLog hands a text out once, so the lambda has to keep the one it tested; a second
        // call after the wait would find it gone. When the frames run out, the failure is recorded
        // and "" comes back.
        std::string WaitForLog()
        {
            std::string log;
            EXPECT_TRUE(FramesUntil([&]() { log = ProbeText("StartFlowProbe", "TakeLog"); return !log.empty(); }));
            return log;
        }

        nlohmann::json m_Literals;
    };
}

using namespace StartFlowTests;

// The stages build on one another: the download supplies the server address, the login the user id
// and the seed, the sync the clock. ReceivedCommands and TakeCallbacks return what came in since
// their last call, so each stage compares just its own part.
TEST_F(LumStartFlowTest, TheSettingsComeFromTheFixedAddressThenTheLoginTheSyncAndASignedRequest)
{
    Scenario({ { { "command", 1 }, { "header", { { "user_id", 5 }, { "seed", 77 } } } },
               { { "command", kStartAccountCheck } },
               { { "command", kStartSync }, { "records", { { 18, kStartServerTime } } } } });
    Probe("StartFlowProbe", "Download");
    // No frame has run since Download, so this pins the state while the request is out: busy, with
    // no server and no notice yet.
    EXPECT_EQ("busy=True failed=False network=False server=<none> notice=<none>", Settings());
    ASSERT_TRUE(DownloadDone());
    EXPECT_EQ("settings failed=False", ProbeText("StartFlowProbe", "TakeLog"));
    EXPECT_EQ("busy=False failed=False network=False server=" + m_Game.ServerUrl() + " notice=update notice", Settings());
    // The line of a connection starts with its tag, the number 30 and the category, then the full
    // address with the query. TakeConnections parts its lines with a newline, so a text without
    // one stands for a single connection.
    const std::string connections = ProbeText("QueueProbe", "TakeConnections");
    const std::string prefix = std::string(m_Literals["settings_tag"]) + " 30 MasterData " +
                               std::string(m_Literals["settings_address"]) + std::string(m_Literals["settings_query"]);
    EXPECT_EQ(0u, connections.rfind(prefix, 0)) << connections;
    EXPECT_EQ(std::string::npos, connections.find('\n')) << "one GET: " << connections;

    // The login overtakes the request queued before it in the same frame.
    Send("load", kStartLoad13, 1000);
    Probe("StartFlowProbe", "Login", { String("gc-player"), String("device-1") });
    // Read before a frame runs, so the kind is set by the call itself and not by the reply. The
    // text goes on with a time that depends on the clock, so the start alone is compared.
    EXPECT_EQ(0u, ProbeText("StartFlowProbe", "LoginState").rfind("kind=1 "));
    EXPECT_EQ("login failed=False user=5", WaitForLog());
    // The wait is for the callback of the load request. Once it is there both requests have been
    // received, and the list shows 1 before 13 although 13 was queued first.
    EXPECT_TRUE(FramesUntil([&]() { return !ProbeText("QueueProbe", "TakeCallbacks").empty(); }));
    EXPECT_EQ("1,13", ReceivedCommands());

    // The id from the login reply is given to the queue by hand. The check request sent next must
    // then carry it as user_id among the values the server read.
    int user = 5;
    Probe("QueueProbe", "SetUser", { &user });
    Send("check", kStartAccountCheck, 1000);
    EXPECT_TRUE(FramesUntil([&]() { return !ProbeText("QueueProbe", "TakeCallbacks").empty(); }));
    EXPECT_EQ("3", ReceivedCommands());
    EXPECT_EQ(5, LastRequest()["values"]["user_id"].get<int>());

    Probe("QueueProbe", "SyncTime", { String("sync") });
    // The overlay is up as soon as the sync is asked for, before a frame. The callback text holds
    // the overlay's state at the moment of the callback, so it must be down by then and not some
    // frames later.
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "Overlay"));
    EXPECT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "TakeCallbacks") == "sync done overlay=False"; }));
    EXPECT_EQ("12", ReceivedCommands());
    // The reply set the clock to 2000000000. The window up to 2000000002 leaves room for the time
    // that passes between the reply and this read.
    const long long now = std::stoll(ProbeText("StartFlowProbe", "ServerNow"));
    EXPECT_LE(kStartServerTime, now);
    EXPECT_GE(kStartServerTime + 2, now);
    m_Game.ExpectNoViolations();
}

TEST_F(LumStartFlowTest, AnHttpErrorFailsTheDownloadAsANetworkError)
{
    // The row is complete, so the status alone makes the download fail. Settings must then show
    // neither server nor notice, as nothing of the row may be taken over.
    Scenario(nlohmann::json::array(), { { "rows", { Row() } }, { "fault", "http_500" } });
    Probe("StartFlowProbe", "Download");
    ASSERT_TRUE(DownloadDone());
    EXPECT_EQ("settings failed=True", ProbeText("StartFlowProbe", "TakeLog"));
    EXPECT_EQ("busy=False failed=True network=True server=<none> notice=<none>", Settings());
    m_Game.ExpectNoViolations();
}

// The file links two managers: the first is paused with requests waiting, the second loads what
// the pause wrote. The file must hold 42 and 52; both requests with command 13, the one on the
// wire and the one waiting, stay out of it.
TEST_F(LumStartFlowTest, APauseSavesTheBackgroundRequestsAndTheNextStartRestoresThem)
{
    // The first request stalls on the wire, so the others wait behind it.
    Scenario({ { { "command", kStartLoad13 }, { "fault", { { "kind", "stall" }, { "seconds", 3 } } } } });
    Probe("StartFlowProbe", "Download");
    ASSERT_TRUE(DownloadDone());
    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    Send("load", kStartLoad13);
    // The next requests are sent only when 13 is under way. They then have to wait, and the pause
    // finds them in the queue.
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Queue") == "main=13 pending= busy=True"; }));
    Send("complete", kStartComplete);
    Send("again", kStartLoad13);
    Send("collect", kStartCollect);
    Probe("QueueProbe", "Pause", { &kStartYes });
    const std::string saved = ProbeText("StartFlowProbe", "SavedQueue");
    ASSERT_NE("<none>", saved);
    const LoopbackProtocolServer::Reply decoded = m_Game.Control("decode_queue", nlohmann::json({ { "base64", saved } }).dump());
    ASSERT_EQ(200, decoded.status) << decoded.body;
    const nlohmann::json requests = nlohmann::json::parse(decoded.body)["requests"];
    ASSERT_EQ(2u, requests.size()) << decoded.body;
    EXPECT_EQ(kStartComplete, requests[0]["command"].get<int>());
    EXPECT_EQ(kStartCollect, requests[1]["command"].get<int>());

    // The next start: a new queue restores them after its own sequence numbers, with no
    // callback, and deletes the file.
    Probe("QueueProbe", "CloseConnections");
    // The connections are closed before their manager is destroyed, so the stalled transfer does
    // not reach into the second half. The frame after AddGameBehaviour gives the new manager an
    // update before the probes ask it anything.
    StopRoutinesAndDestroy({ "LumRequestManager" });
    AddGameBehaviour("LumRequestManager", "LumRequestManager");
    Frame();
    // Drops callback lines left from the first manager, so that the empty text expected at the end
    // speaks for the restored requests alone.
    Probe("QueueProbe", "TakeCallbacks");
    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    // An entry starts with its command, then # and its sequence number, and ends with u and its
    // user: 42 took number 0, 52 took 1, and neither has a user. The counter then stands at 2, so
    // the next request cannot share a number with a restored one.
    EXPECT_EQ("42#0/1000/u0,52#1/1000/u0", ProbeText("StartFlowProbe", "Pending"));
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
    // The first load consumed the file, so a second one finds nothing and returns False. A file
    // left behind would bring the same requests back twice.
    EXPECT_EQ("False", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    EXPECT_EQ("2", ProbeText("StartFlowProbe", "SequenceCounter"));

    // Merged back and sent: the server checks their refreshed common values.
    ReceivedCommands();
    Probe("QueueProbe", "SignIn");
    int64_t zero = 0;
    Probe("QueueProbe", "SetLastStamp", { &zero });
    // Done when both lists are empty and nothing is on the wire. The received list was emptied
    // before, so "42,52" holds just the restored requests, in the order of the file.
    EXPECT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Queue") == "main= pending= busy=False"; }));
    EXPECT_EQ("42,52", ReceivedCommands());
    EXPECT_EQ("", ProbeText("QueueProbe", "TakeCallbacks"));
    m_Game.ExpectNoViolations();
}

// No pause and no quit come before a process is killed: while saving is on, a background
// request is in the file from the moment it is queued until its reply is in.
TEST_F(LumStartFlowTest, WhileSavingIsOnTheFileFollowsTheWaitingRequestsSoAKillLosesNone)
{
    // The same stall as in the pause case, but with neither Pause nor an explicit save: whatever
    // SavedCommands finds was written by the queue on its own.
    Scenario({ { { "command", kStartLoad13 }, { "fault", { { "kind", "stall" }, { "seconds", 3 } } } } });
    Probe("StartFlowProbe", "Download");
    ASSERT_TRUE(DownloadDone());
    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    Send("load", kStartLoad13);
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Queue") == "main=13 pending= busy=True"; }));
    EXPECT_EQ("<none>", SavedCommands()) << "a foreground request is not kept";
    // No frame is driven between Send and the read, so the write belongs to the queueing itself. A
    // save put off to the next frame would lose a request to a kill in between.
    Send("complete", kStartComplete);
    EXPECT_EQ("42", SavedCommands());
    Send("collect", kStartCollect);
    EXPECT_EQ("42,52", SavedCommands());

    // Killed here: the manager goes without its pause or quit; the next start restores both.
    Probe("QueueProbe", "CloseConnections");
    StopRoutinesAndDestroy({ "LumRequestManager" });
    AddGameBehaviour("LumRequestManager", "LumRequestManager");
    Frame();
    Probe("QueueProbe", "TakeCallbacks");
    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    EXPECT_EQ("42#0/1000/u0,52#1/1000/u0", ProbeText("StartFlowProbe", "Pending"));

    // Sent, each leaves the file with its reply; with none waiting there is no file.
    ReceivedCommands();
    Probe("QueueProbe", "SignIn");
    int64_t zero = 0;
    Probe("QueueProbe", "SetLastStamp", { &zero });
    EXPECT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Queue") == "main= pending= busy=False"; }));
    EXPECT_EQ("42,52", ReceivedCommands());
    // After the last reply the file is removed and not left with an empty array, which
    // SavedCommands would give as "".
    EXPECT_EQ("<none>", SavedCommands());
    m_Game.ExpectNoViolations();
}

// Every damage is logged once, the file goes and the pending list stays as it was.
TEST_F(LumStartFlowTest, ADamagedSavedQueueIsDeletedAndLeavesThePendingListAlone)
{
    const LoopbackProtocolServer::Reply encoded = m_Game.Control("encode_queue",
        R"({"requests": [{"command": 42, "values": {"object_id": 7}}, {"command": 52}]})");
    ASSERT_EQ(200, encoded.status) << encoded.body;
    const std::string file = nlohmann::json::parse(encoded.body)["base64"];
    for (const char* how : { "truncated", "other_key", "not_array", "command_139", "short_form" })
    {
        SCOPED_TRACE(how);
        // A load deletes the file it cannot read, so each round writes the good one again and then
        // damages it in one way.
        Probe("StartFlowProbe", "WriteSavedQueue", { String(file) });
        Probe("StartFlowProbe", "DamageSavedQueue", { String(how) });
        Probe("QueueProbe", "TakeCallbacks");
        // The capture starts after the damage is done, so its entries come from the load. A
        // message that starts with the prefix adds 1 to the count; the text after the colon may
        // differ from one damage to the next.
        LogEntryCapture log;
        EXPECT_EQ("False", ProbeText("StartFlowProbe", "LoadSavedQueue"));
        int lines = 0;
        for (const LogEntryCapture::Entry& entry : log.Entries())
            lines += entry.message.rfind("LumRequestManager: the saved queue does not read and is deleted: ", 0) == 0;
        EXPECT_EQ(1, lines) << log.Describe();
        EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
        // A file that fails part of the way through must not leave its earlier entries in the
        // list.
        EXPECT_EQ("", ProbeText("StartFlowProbe", "Pending"));
    }
    // The undamaged file restores in its order and values; an odd trailing element is ignored.
    Probe("StartFlowProbe", "WriteSavedQueue", { String(file) });
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    // The numbers start at 0 after five failed loads, so a load that fails uses up none.
    EXPECT_EQ("42#0/1000/u0,52#1/1000/u0", ProbeText("StartFlowProbe", "Pending"));
    EXPECT_EQ("7", ProbeText("StartFlowProbe", "PendingValue", { String("object_id") }));
    m_Game.ExpectNoViolations();
}

// Each restored request is logged with its parameters, device ids and login texts masked.
TEST_F(LumStartFlowTest, TheRestoredRequestsAreLoggedWithTheirSecretsMasked)
{
    // Each secret ends in a number of its own, so a failure tells which field leaked. The field
    // names are those of the server's JSON; the log uses the request's parameter names, so
    // error_text shows up there as err_text.
    const LoopbackProtocolServer::Reply encoded = m_Game.Control("encode_queue",
        R"({"requests": [{"command": 138, "values": {"error_text": "timeout", "device_uid": "uid-secret-1", "device_model": "phone"}},
                         {"command": 0, "values": {"login_text_1": "login-secret-2", "login_text_2": "login-secret-3"}},
                         {"command": 2, "values": {"login_text": "login-secret-4"}},
                         {"command": 1, "values": {"device_id": "device-secret-5"}}]})");
    ASSERT_EQ(200, encoded.status) << encoded.body;
    Probe("StartFlowProbe", "WriteSavedQueue", { String(nlohmann::json::parse(encoded.body)["base64"].get<std::string>()) });
    LogEntryCapture log;
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    int restored = 0;
    for (const LogEntryCapture::Entry& entry : log.Entries())
    {
        // The search covers every captured entry and not just the restore lines, as a secret could
        // also slip out through another message of the load.
        for (const char* secret : { "uid-secret-1", "login-secret-2", "login-secret-3", "login-secret-4", "device-secret-5" })
            EXPECT_EQ(std::string::npos, entry.message.find(secret)) << entry.message;
        if (entry.message.rfind("LumRequestManager restores ", 0) == 0)
            restored++;
    }
    EXPECT_EQ(4, restored) << log.Describe();
    const std::string all = log.Describe();
    // Plain values stay readable beside the masked ones: timeout and phone appear, dev_uid is ***.
    // This also keeps the case from passing when the parameters are not logged at all.
    for (const char* masked : { "&err_text=timeout&dev_uid=***&dev_model=phone", "&login_a=***&login_b=***", "&login_txt=***", "&device_key=***" })
        EXPECT_NE(std::string::npos, all.find(masked)) << masked << "\n" << all;
}

TEST_F(LumStartFlowTest, TheLoginRemembersItsKindAndTimeRepeatsItselfAndExpiresAfterSixHours)
{
    const int64_t sent = 1800000000;
    Scenario(nlohmann::json::array());
    Probe("StartFlowProbe", "Download");
    ASSERT_TRUE(DownloadDone());
    EXPECT_EQ("settings failed=False", ProbeText("StartFlowProbe", "TakeLog"));
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "Resend"));
    int64_t clock = sent;
    Probe("QueueProbe", "SetClock", { &clock });
    EXPECT_EQ("False", ProbeText("StartFlowProbe", "Expired"));
    Frames(2);
    EXPECT_EQ("", ReceivedCommands()) << "Resend without a login sends nothing";

    Probe("StartFlowProbe", "Login", { String(""), String("device-1") });
    // The stamp is the set clock less 32400 seconds, which is nine hours: 1800000000 becomes
    // 1799967600. It is taken when the login is sent, so moving the clock before the reply must
    // not show in it.
    EXPECT_EQ("kind=1 time=" + std::to_string(sent - 32400) + " busy=True", ProbeText("StartFlowProbe", "LoginState"));
    // A reply hours later changes nothing of the stamp.
    clock = sent + 3 * 3600;
    Probe("QueueProbe", "SetClock", { &clock });
    EXPECT_EQ("login failed=False user=0", WaitForLog());
    EXPECT_EQ("kind=1 time=" + std::to_string(sent - 32400) + " busy=False", ProbeText("StartFlowProbe", "LoginState"));
    EXPECT_EQ("1", ReceivedCommands());
    const nlohmann::json login = LastRequest()["values"];
    EXPECT_EQ("", login["game_center_id"]);
    EXPECT_EQ("device-1", login["device_id"]);
    // DeviceTexts joins the language and the generation with a space, as the expected text does
    // with the two values of the request. A digit in front would mean that the number of a value
    // was sent in place of its name.
    const std::string texts = ProbeText("StartFlowProbe", "DeviceTexts");
    EXPECT_EQ(texts, login["system_language"].get<std::string>() + " " + login["device_generation"].get<std::string>());
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(texts[0]))) << "value names, not numbers: " << texts;

    // Six hours are 21600 seconds: one second less is still valid, the exact limit has expired. A
    // clock one second before the login counts as expired too. The age runs from the sending, not
    // from the reply three hours later.
    for (const std::pair<int64_t, const char*>& at : std::vector<std::pair<int64_t, const char*>>{
             { sent + 21599, "False" }, { sent + 21600, "True" }, { sent - 1, "True" } })
    {
        clock = at.first;
        Probe("QueueProbe", "SetClock", { &clock });
        EXPECT_EQ(at.second, ProbeText("StartFlowProbe", "Expired")) << at.first - sent;
    }

    // Resend repeats the stored texts; the text login is kind 3.
    EXPECT_EQ("1", ProbeText("StartFlowProbe", "Resend"));
    EXPECT_TRUE(FramesUntil([&]() { return ReceivedCommands() == "1"; }));
    EXPECT_EQ("device-1", LastRequest()["values"]["device_id"]);
    Probe("StartFlowProbe", "LoginWithText", { String("login words") });
    EXPECT_EQ(0u, ProbeText("StartFlowProbe", "LoginState").rfind("kind=3 ", 0));
    EXPECT_EQ("text login failed=False", WaitForLog());
    EXPECT_EQ("2", ReceivedCommands());
    EXPECT_EQ("login words", LastRequest()["values"]["login_text"]);
    EXPECT_EQ("2", ProbeText("StartFlowProbe", "Resend"));
    EXPECT_TRUE(FramesUntil([&]() { return ReceivedCommands() == "2"; }));
    m_Game.ExpectNoViolations();
}

TEST_F(LumStartFlowTest, SavingNeedsTheSwitchWritesBackgroundEntriesOnceAndReplacesTheFile)
{
    Scenario({ { { "command", kStartLoad13 }, { "fault", { { "kind", "stall" }, { "seconds", 3 } } } } });
    Probe("StartFlowProbe", "Download");
    ASSERT_TRUE(DownloadDone());
    const LoopbackProtocolServer::Reply older = m_Game.Control("encode_queue", R"({"requests": [{"command": 52}]})");
    const std::string olderFile = nlohmann::json::parse(older.body)["base64"];
    Probe("StartFlowProbe", "WriteSavedQueue", { String(olderFile) });
    auto decode = [&]() {
        const LoopbackProtocolServer::Reply decoded =
            m_Game.Control("decode_queue", nlohmann::json({ { "base64", ProbeText("StartFlowProbe", "SavedQueue") } }).dump());
        EXPECT_EQ(200, decoded.status) << decoded.body;
        std::string commands;
        const nlohmann::json reply = nlohmann::json::parse(decoded.body);
        for (const nlohmann::json& request : reply["requests"])
            commands += (commands.empty() ? "" : ",") + std::to_string(request["command"].get<int>());
        return commands;
    };

    Send("load", kStartLoad13);
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("QueueProbe", "Queue") == "main=13 pending= busy=True"; }));
    // With the switch off neither call touches the file: the save does not replace it and the
    // delete does not remove it. Comparing the full text, and not just its presence, shows both.
    Probe("StartFlowProbe", "SaveQueue");
    Probe("StartFlowProbe", "DeleteSavedQueue", { &kStartNo });
    EXPECT_EQ(olderFile, ProbeText("StartFlowProbe", "SavedQueue")) << "saving is off: the older file stays";

    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    Probe("StartFlowProbe", "SaveQueue");
    // Eight bytes fill three base64 groups, 3 * 4 = 12 characters. The one request in the queue is
    // a foreground one, yet an explicit save still writes a file, and the 52 of the older file is
    // gone from it.
    EXPECT_EQ(12u, ProbeText("StartFlowProbe", "SavedQueue").size()) << "an empty array in one block: 8 bytes";
    EXPECT_EQ("", decode());

    Send("complete", kStartComplete);
    Send("again", kStartLoad13);
    Send("collect", kStartCollect);
    Probe("StartFlowProbe", "SaveQueue");
    EXPECT_EQ("42,52", decode());
    // After ShelveMain an entry stands in the main and in the pending list, and a save that simply
    // joined the lists would write it twice. The second 42 in the expected text is the late
    // request, a separate one that comes last by its number.
    int first = 1;
    Probe("StartFlowProbe", "ShelveMain", { &first });
    Send("late", kStartComplete);
    Probe("StartFlowProbe", "SaveQueue");
    EXPECT_EQ("42,52,42", decode()) << "an entry in both lists is saved once, in sequence order";

    // The delete goes through when saving is on or its argument is yes. The steps cover this: off
    // with no keeps the file, off with yes removes it, on with no removes it.
    Probe("QueueProbe", "SetSaveEnabled", { &kStartNo });
    Probe("StartFlowProbe", "DeleteSavedQueue", { &kStartNo });
    EXPECT_NE("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
    Probe("StartFlowProbe", "DeleteSavedQueue", { &kStartYes });
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
    Probe("StartFlowProbe", "WriteSavedQueue", { String(olderFile) });
    Probe("QueueProbe", "SetSaveEnabled", { &kStartYes });
    Probe("StartFlowProbe", "DeleteSavedQueue", { &kStartNo });
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
    Probe("QueueProbe", "CloseConnections");
    m_Game.ExpectNoViolations();
}

TEST_F(LumStartFlowTest, RestoredRequestsKeepTheirUsersAndAnOddElementIsIgnored)
{
    Scenario(nlohmann::json::array());
    const LoopbackProtocolServer::Reply encoded = m_Game.Control("encode_queue",
        R"({"requests": [{"command": 42, "values": {"user_id": 5}}, {"command": 52, "values": {"user_id": 6}},
                         {"command": 52, "values": {"user_id": 5}}]})");
    ASSERT_EQ(200, encoded.status) << encoded.body;
    Probe("StartFlowProbe", "WriteSavedQueue", { String(nlohmann::json::parse(encoded.body)["base64"].get<std::string>()) });
    Probe("StartFlowProbe", "AppendOddElement");
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    EXPECT_EQ("42#0/1000/u5,52#1/1000/u6,52#2/1000/u5", ProbeText("StartFlowProbe", "Pending"));
    int user = 5;
    Probe("QueueProbe", "DropOtherUsers", { &user });
    // Dropping the request of user 6 takes number 1 out and leaves 0 and 2 as they are; nothing is
    // renumbered.
    EXPECT_EQ("42#0/1000/u5,52#2/1000/u5", ProbeText("StartFlowProbe", "Pending"));
    m_Game.ExpectNoViolations();
}
