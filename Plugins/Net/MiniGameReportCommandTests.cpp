// The mini game's ranking, plays and claims and the connection-error report on their way to
// the protocol server, sent as their screens send them: the ranking asks before it sends again
// and shows its own text for the result it names; the background ones outlive a dropped POST,
// a pause and the next start, and nothing of the foreground goes into the saved queue.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <nlohmann/json.hpp>
#include "Tests/Support/GameQueueTestFixture.h"

// Named: the folder's test files share one translation unit.
namespace MiniGameReportTests
{
    const int kStatus = 131;
    const int kPlay = 133;
    const int kScore = 134;
    const int kStart = 135;
    const int kPaidStart = 136;
    const int kClaim = 137;
    const int kErrorReport = 138;
    const int kUser = 5;
    const int kOrdinary = 1000;
    MonoBoolean kReportYes = 1;
    MonoBoolean kReportNo = 0;
    const char kScoreTextKey[] = "minigame_score_closed";
    const char kScoreText[] = "The ranking of this round is closed.";

    class MiniGameReportTest : public GameQueueTest
    {
    protected:

        void SetUp() override
        {
            GameQueueTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("MiniGameReportProbe", "Reset");
            StartQueue();
        }
        void TearDown() override
        {
            if (ProbeImage() != nullptr)
                Probe("MiniGameReportProbe", "Reset");
            GameQueueTest::TearDown();
        }
        // A queue as the title screen leaves it, signed in as kUser, the server's store cleared.
        void StartQueue()
        {
            Probe("QueueProbe", "Reset");
            ASSERT_TRUE(m_Game.ClearStore());
            Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
            Probe("QueueProbe", "SetSaveEnabled", { &kReportYes });
            Probe("QueueProbe", "SetText", { String(kScoreTextKey), String(kScoreText) });
            int user = kUser;
            Probe("QueueProbe", "SetUser", { &user });
        }
        void Scenario(std::initializer_list<nlohmann::json> list)
        {
            const nlohmann::json row = { 30, 17, "", "", "", "", 11, 12, 13, 14, 15, 16, 18, 0, 0 };
            const nlohmann::json scenario = { { "settings", { { "rows", { row } } } }, { "replies", list }, { "users", { kUser } } };
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        static nlohmann::json Fault(int command, const nlohmann::json& fault)
        {
            return { { "command", command }, { "fault", fault } };
        }
        void SendScore(const char* name, uint32_t minigame, uint32_t entries, uint32_t level, uint32_t bonus)
        {
            Probe("MiniGameReportProbe", "SendScore", { String(name), &minigame, &entries, &level, &bonus, String(kScoreTextKey) });
        }
        std::string Callbacks(size_t count) { return CollectCallbacks("MiniGameReportProbe", count); }
        // The saved queue file as the server reads it: each request's command and values.
        nlohmann::json SavedRequests()
        {
            const std::string file = ProbeText("StartFlowProbe", "SavedQueue");
            EXPECT_NE("<none>", file);
            const LoopbackProtocolServer::Reply decoded = m_Game.Control("decode_queue", nlohmann::json({ { "base64", file } }).dump());
            EXPECT_EQ(200, decoded.status) << decoded.body;
            return decoded.status == 200 ? nlohmann::json::parse(decoded.body)["requests"] : nlohmann::json::array();
        }
        std::string Dialog() { return ProbeText("QueueProbe", "Dialog"); }
        // Frames until a dialog is open; it.
        std::string NextDialog()
        {
            EXPECT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }));
            return Dialog();
        }
        void Answer(MonoBoolean& yes) { Probe("QueueProbe", "AnswerDialog", { &yes }); }
        std::string Queue() { return ProbeText("QueueProbe", "Queue"); }
        void Frames(int count, double gameSeconds = 0.02)
        {
            for (int i = 0; i < count; ++i)
                Frame(gameSeconds);
        }
    };
}

using namespace MiniGameReportTests;

TEST_F(MiniGameReportTest, TheRankingAsksBeforeItSendsAgainAndAResultAt180ShowsItsOwnText)
{
    const nlohmann::json ranking = { { "command", kScore }, { "records", { { 43, 17, 2, 3, 4, 5, 6, 7, 8, -9 } } } };
    Scenario({ Fault(kScore, "http_500"), Fault(kScore, "empty_200"), ranking });
    SendScore("score", 1441792, 12, 3, 4294967295u);
    Probe("QueueProbe", "Send", { String("play"), const_cast<int*>(&kPlay), const_cast<int*>(&kOrdinary) });
    EXPECT_EQ("Confirm:net_retry_question", NextDialog()) << "a question, not the communication error";
    EXPECT_EQ("main=133 pending= busy=True", Queue()) << "no restart: the play still waits";
    EXPECT_EQ("busy=True failed=True", ProbeText("QueueProbe", "RequestState", { String("score") }));
    Frames(3);
    EXPECT_EQ("", ProbeText("MiniGameReportProbe", "TakeCallbacks")) << "waits for the player";

    // Yes: the same request goes again, behind the play; it is dropped again and asks again.
    Answer(kReportYes);
    EXPECT_EQ("Confirm:net_retry_question", NextDialog());
    const std::vector<nlohmann::json> twice = ReceivedRequests();
    ASSERT_EQ("134,133,134", Commands(twice));
    EXPECT_EQ(twice[0]["values"], twice[2]["values"]);
    EXPECT_EQ(1441792, twice[2]["values"]["minigame_id"].get<int64_t>());
    EXPECT_EQ(12, twice[2]["values"]["entry_count"].get<int64_t>());
    EXPECT_EQ(3, twice[2]["values"]["level_index"].get<int64_t>());
    EXPECT_EQ(4294967295, twice[2]["values"]["bonus_value"].get<int64_t>());

    // No asks the second question; its no goes back to the first, whose yes sends once more.
    Answer(kReportNo);
    EXPECT_EQ("Confirm:net_retry_give_up", Dialog());
    Answer(kReportNo);
    EXPECT_EQ("Confirm:net_retry_question", Dialog());
    Answer(kReportYes);
    EXPECT_EQ("score failed=False response=True code=3 ranking=17", Callbacks(1)) << "the one callback, at last";
    EXPECT_EQ("134", Commands(ReceivedRequests()));
    EXPECT_EQ(" input=True saving=True", ProbeText("QueueProbe", "Scenes"));

    // Giving up ends it as failed and leaves for the fallback scene, after the queue was saved
    // with the claim that was dropped meanwhile.
    Scenario({ Fault(kClaim, "http_500"), Fault(kClaim, "http_500"), Fault(kScore, "http_500") });
    uint32_t claim[] = { 8, 40 };
    Probe("MiniGameReportProbe", "SendClaim", { String("claim"), &claim[0], &claim[1] });
    EXPECT_EQ("claim failed=True response=False", Callbacks(1));
    SendScore("given up", 1441792, 0, 0, 0);
    EXPECT_EQ("Confirm:net_retry_question", NextDialog());
    EXPECT_EQ("claim failed=True response=False", ProbeText("MiniGameReportProbe", "TakeCallbacks")) << "tried again first";
    EXPECT_EQ("main= pending=137 busy=True", Queue());
    Answer(kReportNo);
    Answer(kReportYes);
    EXPECT_EQ("given up failed=True response=False ranking=none", ProbeText("MiniGameReportProbe", "TakeCallbacks"));
    EXPECT_EQ("<none>", Dialog());
    EXPECT_EQ("main= pending= busy=False", Queue());
    const nlohmann::json saved = SavedRequests();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ(kClaim, saved[0]["command"].get<int>());
    EXPECT_EQ(40, saved[0]["values"]["carry_value"].get<int>());
    Frames(6, 0.1);
    EXPECT_EQ("MyTownScene input=False saving=False", ProbeText("QueueProbe", "Scenes"));
    EXPECT_EQ("137,137,134", Commands(ReceivedRequests()));

    // A reply at 180 shows the ranking's own text where another request shows the shared one.
    StartQueue();
    const nlohmann::json closed = { { "command", kScore }, { "header", { { "position", 180 } } } };
    Scenario({ closed, closed });
    SendScore("closed", 1441792, 1, 1, 0);
    EXPECT_EQ(std::string("Message:") + kScoreText, NextDialog());
    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("closed failed=True response=True code=180 ranking=none", ProbeText("MiniGameReportProbe", "TakeCallbacks"));
    Probe("QueueProbe", "Send", { String("plain"), const_cast<int*>(&kScore), const_cast<int*>(&kOrdinary) });
    const std::string shared = NextDialog();
    EXPECT_EQ(0u, shared.find("Message:net_result_key_")) << shared;
    EXPECT_EQ(std::string::npos, shared.find(kScoreText)) << shared;
    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("134,134", Commands(ReceivedRequests()));
    m_Game.ExpectNoViolations();
}

TEST_F(MiniGameReportTest, DroppedBackgroundCommandsWaitAreSavedAtAPauseAndArriveOnceAfterTheNextStart)
{
    // Each background POST is dropped; the status request behind them keeps the others in the
    // main list and then stalls on the wire, so the queue is busy at the pause.
    Scenario({ Fault(kErrorReport, "http_500"), Fault(kStart, "empty_200"), Fault(kPaidStart, "http_500"),
               Fault(kClaim, "http_500"), Fault(kStatus, { { "kind", "stall" }, { "seconds", 60 } }) });
    Probe("MiniGameReportProbe", "SendErrorReport", { String("report"), String("Timed out: 25 s & gone"),
                                                     String("0123456789abcdef0123456789abcdef"), nullptr });
    uint32_t start[] = { 4294967295u, 0, 3 };
    Probe("MiniGameReportProbe", "SendStart", { String("start"), const_cast<int*>(&kStart), &start[0], &start[1], &start[2] });
    uint32_t paid[] = { 7, 12, 1 };
    Probe("MiniGameReportProbe", "SendStart", { String("paid"), const_cast<int*>(&kPaidStart), &paid[0], &paid[1], &paid[2] });
    uint32_t claim[] = { 8, 4294967295u };
    Probe("MiniGameReportProbe", "SendClaim", { String("claim"), &claim[0], &claim[1] });
    Probe("QueueProbe", "Send", { String("status"), const_cast<int*>(&kStatus), const_cast<int*>(&kOrdinary) });
    EXPECT_EQ("report failed=True response=False\nstart failed=True response=False\npaid failed=True response=False\n"
              "claim failed=True response=False",
              Callbacks(4));
    ASSERT_TRUE(FramesUntil([&]() { return Queue() == "main=131 pending=138,135,136,137 busy=True"; })) << Queue();
    std::vector<nlohmann::json> dropped;
    EXPECT_TRUE(FramesUntil([&]() {
        for (const nlohmann::json& request : ReceivedRequests())
            dropped.push_back(request);
        return dropped.size() >= 5;
    })) << "the stalled one reaches the server";
    ASSERT_EQ("138,135,136,137,131", Commands(dropped));

    // Every foreground command of the friend, player, gacha, social, share, mini-game, present
    // and device groups waits behind the stalled one when the application pauses.
    int first[] = { 71, 104, 108 };
    int last[] = { 99, 104, 138 };
    size_t foreground = 0;
    for (int i = 0; i < 3; ++i)
    {
        const std::string sent = ProbeText("MiniGameReportProbe", "SendForegroundOf", { &first[i], &last[i] });
        foreground += sent.empty() ? 0 : 1 + std::count(sent.begin(), sent.end(), ',');
    }
    EXPECT_EQ(57u, foreground);
    Probe("QueueProbe", "Pause", { &kReportYes });
    const nlohmann::json saved = SavedRequests();
    ASSERT_EQ(4u, saved.size()) << "the background ones only: " << saved;
    const char* savedCommands[] = { "138", "135", "136", "137" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(savedCommands[i], std::to_string(saved[i]["command"].get<int>()));
        EXPECT_EQ(kUser, saved[i]["values"]["user_id"].get<int>());
    }
    EXPECT_EQ("Timed out: 25 s & gone", saved[0]["values"]["error_text"]);
    EXPECT_TRUE(saved[0]["values"]["device_model"].is_null()) << "an unset text is saved as nil";
    EXPECT_EQ(4294967295, saved[1]["values"]["object_id"].get<int64_t>());
    EXPECT_EQ(4294967295, saved[3]["values"]["carry_value"].get<int64_t>());

    // The next start: a new queue restores them, without callbacks, and sends them once.
    Probe("QueueProbe", "CloseConnections");
    StopRoutinesAndDestroy({ "LumRequestManager" });
    AddGameBehaviour("LumRequestManager", "LumRequestManager");
    Frame();
    Probe("QueueProbe", "SetSaveEnabled", { &kReportYes });
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    EXPECT_EQ("138/1000/u5 [\"Timed out: 25 s & gone\",\"0123456789abcdef0123456789abcdef\",\"\"] callback=False\n"
              "135/1000/u5 [4294967295,0,3] callback=False\n136/1000/u5 [7,12,1] callback=False\n"
              "137/1000/u5 [8,4294967295] callback=False",
              ProbeText("MiniGameReportProbe", "Pending"));
    int user = kUser;
    Probe("QueueProbe", "DropOtherUsers", { &user });
    // The server lets the stalled request go within a tenth of a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int64_t zero = 0;
    Probe("QueueProbe", "SetLastStamp", { &zero });
    EXPECT_TRUE(FramesUntil([&]() { return Queue() == "main= pending= busy=False"; })) << Queue();
    Frames(10);
    const std::vector<nlohmann::json> restored = ReceivedRequests();
    ASSERT_EQ("138,135,136,137", Commands(restored));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dropped[i]["values"], restored[i]["values"]) << restored[i]["command"];
    EXPECT_EQ("", ProbeText("MiniGameReportProbe", "TakeCallbacks"));
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue"));
    m_Game.ExpectNoViolations();
}
