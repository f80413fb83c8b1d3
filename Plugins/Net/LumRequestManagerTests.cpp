// The game's request queue in a test scene: requests sent from behaviour code go through the
// queue and the connection manager to the protocol server, which checks every POST; the cases
// drive frames, the queue's clock, reachability and the dialogs, and load the game's scenes as
// levels of the build.
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>
#include "Platform/Application/ExternalURL.h"
#include "Tests/Support/GameQueueTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Foreground commands without parameters of their own, and background town reports.
    const int kSync = 12;
    const int kLoad13 = 13;
    const int kFriendScreen = 14;
    // The three reports 42, 43 and 52 go to the pending list when their transfer fails, where a
    // failed foreground request such as 13 opens a dialog. Which constant a case sends therefore
    // decides the path it takes.
    const int kComplete = 42;
    const int kFinishNow = 43;
    const int kCollect = 52;
    // Unix seconds of the queue's clock in the cases that set it; the game clock is 32400 behind.
    const int64_t kNow = 1800000000;
    // 1800000000 - 32400 = 1799967600. The queue's interval stamps are in game time, so a stamp of
    // kGameNow and a clock of kNow mean the same moment.
    const int64_t kGameNow = kNow - 32400;
    // Value arguments reach a probe by address, so these flags are variables rather than literals.
    MonoBoolean kYes = 1;
    MonoBoolean kNo = 0;

    // Drives the managed queue through QueueProbe and compares its state as text. The probe reads
    // the queue, dialog, scenes and callbacks, while the fixture's ReceivedCommands tells what
    // reached the server. TakeCallbacks and ReceivedCommands hand out what came since the last
    // call, so an expectation covers just the stretch since the previous one, and leaving out a
    // read moves its entries into the next.
    class LumRequestQueueTest : public GameQueueTest
    {
    protected:

        void SetUp() override
        {
            GameQueueTest::SetUp();
            // A fatal assertion or a skip in the base SetUp returns from that function alone, so
            // it is checked again here before a probe is called on a scene that may not be there.
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
            Probe("QueueProbe", "Watch");
            ResetExternalURLsForTesting();
            // Starts from an empty reply list, so a case that sets no scenario of its own gets the
            // server's ordinary success replies, seen in the callbacks as code=3.
            Scenario({});
        }
        // The replies used in turn, with the settings the version numbers 11 to 18 come from.
        void Scenario(std::initializer_list<nlohmann::json> list, nlohmann::json users = nlohmann::json::array())
        {
            const nlohmann::json row = { 30, 17, "", "", "", "", 11, 12, 13, 14, 15, 16, 18, 0, 0 };
            nlohmann::json replies = nlohmann::json::array();
            // Appended one by one so that the result stays an array for an empty list and for a
            // single reply, which a braced initializer could turn into something else.
            for (const nlohmann::json& reply : list)
                replies.push_back(reply);
            // Scenario({ Fault(42, "http_500") }) gives replies
            // [{"command":42,"fault":"http_500"}]; the settings hold a single row, itself an
            // array, so rows is an array of arrays.
            const nlohmann::json scenario = { { "settings", { { "rows", { row } } } }, { "replies", replies }, { "users", users } };
            // A fatal assertion in a helper ends the helper, not the case: after a refused
            // scenario the case runs on with the failure recorded.
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        // A reply entry is used up by one post: with a single fault for command 42, the first 42
        // fails and the same request sent again succeeds.
        static nlohmann::json Fault(int command, const char* fault)
        {
            return { { "command", command }, { "fault", fault } };
        }
        // The position comes back as the callback's code: Result(kLoad13, 14) ends in "code=14".
        // Unlike a fault, this is a reply that arrives and decodes, so the callback has
        // response=True once it is handled in the ordinary way.
        static nlohmann::json Result(int command, int position)
        {
            return { { "command", command }, { "header", { { "position", position } } } };
        }
        // A lower flag goes first, so 0 overtakes the default of 1000. No frame runs here: a case
        // can send several requests and change the server address before the queue gets to work.
        void Send(const char* name, int command, int flag = 1000)
        {
            Probe("QueueProbe", "Send", { String(name), &command, &flag });
        }
        // Reads as "main=13,42 pending=52 busy=False": the commands in the main queue, those on
        // the pending list, and whether a request is under way.
        std::string Queue() { return ProbeText("QueueProbe", "Queue"); }
        std::string Dialog() { return ProbeText("QueueProbe", "Dialog"); }
        std::string Scenes() { return ProbeText("QueueProbe", "Scenes"); }
        std::string State(const char* name) { return ProbeText("QueueProbe", "RequestState", { String(name) }); }
        // Waits for the given number of callbacks and returns them one per line in the order they
        // came. A larger gameSeconds makes game-time limits pass in fewer frames.
        std::string Callbacks(size_t count, double gameSeconds = 0.02) { return CollectCallbacks("QueueProbe", count, gameSeconds); }
        // Reads what has already come without running a frame, which shows that a callback was
        // made inside the preceding probe call, such as CloseDialog.
        std::string TakeCallbacks() { return ProbeText("QueueProbe", "TakeCallbacks"); }
        void WaitForDialog()
        {
            EXPECT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }));
        }
        void Frames(int count, double gameSeconds = 0.02)
        {
            for (int i = 0; i < count; ++i)
                Frame(gameSeconds);
        }
        std::string Level() { return ProbeText("QueueProbe", "Level"); }
        // Loaded as the game loads a scene, without the navigator: it comes in on the next frame.
        void EnterScene(const std::string& name)
        {
            Probe("QueueProbe", "LoadLevel", { String(name) });
            // Runs frames until the level has really changed, so that a request sent next already
            // sees the new scene.
            EXPECT_TRUE(FramesUntil([&]() { return Level() == name; })) << Level();
        }
        void SetText(const char* key, const char* text) { Probe("QueueProbe", "SetText", { String(key), String(text) }); }
        void SetClock(int64_t unixSeconds) { Probe("QueueProbe", "SetClock", { &unixSeconds }); }
        // The commands of the saved queue file as the server's decoder reads it; "<none>" without one.
        std::string SavedCommands()
        {
            const std::string saved = ProbeText("StartFlowProbe", "SavedQueue");
            if (saved == "<none>")
                return saved;
            const LoopbackProtocolServer::Reply decoded = m_Game.Control("decode_queue", nlohmann::json({ { "base64", saved } }).dump());
            // The error goes into the returned text, so a failed comparison shows why the file
            // could not be read.
            if (decoded.status != 200)
                return "undecodable: " + decoded.body;
            const nlohmann::json reply = nlohmann::json::parse(decoded.body);
            std::string commands;
            // Requests 42 and 43 in the file give "[42,43]", in file order.
            for (const nlohmann::json& request : reply["requests"])
                commands += (commands.empty() ? "" : ",") + std::to_string(request["command"].get<int>());
            return "[" + commands + "]";
        }
    };

    // The text stored under this key decides how a request ends in the event scene: with a
    // deadline ahead the usual failure handling runs, past it the game leaves for the fallback
    // scene.
    const char* const kDeadlineKey = "event_close_time";
    const char* const kEventScene = "EventTopScene";
}

TEST_F(LumRequestQueueTest, SignInsGoFirstEqualFlagsInQueueOrderAndEachPostCarriesTagPriorityGroupAndHeader)
{
    // Sent while the address is still set, because a foreground request sent without one opens the
    // error dialog at once instead of waiting in the queue.
    Send("late", kLoad13, 1000);
    Send("first", kFriendScreen, 0);
    Send("report", kComplete, 1000);
    Send("later", kSync, 1000);
    // Without a server address nothing leaves; the requests wait.
    Probe("QueueProbe", "SetServer", { nullptr });
    Frames(10);
    EXPECT_EQ("", ReceivedCommands());
    // The list keeps the order of sending; the flag shows in the order the requests leave, 14
    // before 13 below.
    EXPECT_EQ("main=13,14,42,12 pending= busy=False", Queue());

    Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
    EXPECT_EQ("first failed=False response=True code=3\nlate failed=False response=True code=3\n"
              "report failed=False response=True code=3\nlater failed=False response=True code=3",
              Callbacks(4));
    // Flag 0 puts 14 in front; 13, 42 and 12 share 1000 and keep their order, the background
    // report among the foreground ones.
    EXPECT_EQ("14,13,42,12", ReceivedCommands());
    const std::string url = m_Game.ServerUrl() + "/lum/game/";
    // The tag depends on the kind of request: the report 42 goes out as LumRequestManager, the
    // foreground commands as LumRequestManagerMain.
    EXPECT_EQ("LumRequestManagerMain 10 GameServer " + url + "friend_screen_open.cgi\n"
              "LumRequestManagerMain 10 GameServer " + url + "data_load13.cgi\n"
              "LumRequestManager 10 GameServer " + url + "complete_construction.cgi\n"
              "LumRequestManagerMain 10 GameServer " + url + "sync_server_time.cgi",
              ProbeText("QueueProbe", "TakeConnections"));
    const std::string header = ProbeText("QueueProbe", "Header");
    EXPECT_EQ(0u, header.find("Lum/30 ")) << header;
    // " (lum)" is 6 characters long, so finding it last at size - 6 means that the header ends
    // with it.
    EXPECT_EQ(header.size() - 6, header.rfind(" (lum)")) << header;
    // "Lum/30 " takes 7 characters and " (lum)" 6, so a header of exactly 13 would have nothing
    // between them.
    EXPECT_GT(header.size(), 13u) << "the operating system's description is in it";
}

TEST_F(LumRequestQueueTest, AFailedBackgroundRequestTakesTheBackgroundOnesBehindItToThePendingListUntilAForegroundOneComes)
{
    // A stall past the connection's 25 seconds of game time is an answer that never comes.
    const nlohmann::json stall = { { "kind", "stall" }, { "seconds", 3 } };
    // Typed as json because the list mixes fault names with the stall, which is an object.
    for (const nlohmann::json& fault : { nlohmann::json("http_500"), nlohmann::json("no_answer"), stall, nlohmann::json("empty_200") })
    {
        Scenario({ { { "command", kComplete }, { "fault", fault } } });
        Send("complete", kComplete);
        Send("finish", kFinishNow);
        Send("collect", kCollect);
        // At one game second per frame the connection's 25 seconds pass in about 25 frames. For
        // the other faults the step makes no difference to the result.
        EXPECT_EQ("complete failed=True response=False", Callbacks(1, 1.0)) << fault;
        // 43 and 52 were never posted; they are shelved behind 42 so that the reports keep their
        // order.
        EXPECT_EQ("main= pending=42,43,52 busy=False", Queue()) << fault;
        // The server notices a client that went away within a tenth of a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A background request waits behind the shelved ones.
        Send("again", kComplete);
        Frames(5);
        EXPECT_EQ("main= pending=42,43,52,42 busy=False", Queue()) << fault;
        // Just the failed post has arrived. This read also empties the record for the comparison
        // after the merge.
        EXPECT_EQ("42", ReceivedCommands()) << fault;

        // Sending a foreground request merges the pending list in front of it, so the four reports
        // go out in their old order and the load comes last.
        Send("load", kLoad13);
        EXPECT_EQ("complete failed=False response=True code=3\nfinish failed=False response=True code=3\n"
                  "collect failed=False response=True code=3\nagain failed=False response=True code=3\n"
                  "load failed=False response=True code=3",
                  Callbacks(5)) << fault;
        EXPECT_EQ("42,43,52,42,13", ReceivedCommands()) << fault;
    }

    // With a foreground request behind it, only the failed one is shelved.
    Scenario({ Fault(kComplete, "http_500") });
    Send("complete", kComplete);
    Send("finish", kFinishNow);
    // Already queued when 42 fails, and that changes two things: 43 still goes ahead of it instead
    // of being shelved, and 42 stays pending, since the merge happens when a foreground request is
    // sent.
    Send("load", kLoad13);
    EXPECT_EQ("complete failed=True response=False\nfinish failed=False response=True code=3\nload failed=False response=True code=3",
              Callbacks(3));
    EXPECT_EQ("main= pending=42 busy=False", Queue());
    EXPECT_EQ("42,43,13", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, AFailedBackgroundRequestAloneInTheQueueIsShelvedOnceAndTheQueueIsEmpty)
{
    Scenario({ Fault(kCollect, "http_500") });
    Send("collect", kCollect);
    EXPECT_EQ("collect failed=True response=False", Callbacks(1));
    // A single 42-like entry, here 52, must appear in one list and not in both: with nothing
    // behind it the main queue ends empty.
    EXPECT_EQ("main= pending=52 busy=False", Queue());
    EXPECT_EQ("52", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, ThePendingListMergesAfterThreeHundredSecondsWithANetworkAndAtOnceWhenTheClockWentBack)
{
    Probe("QueueProbe", "SetClock", { const_cast<int64_t*>(&kNow) });
    // Sets the start of the interval by hand, in game time, so that the seconds added to kNow
    // below are the seconds passed.
    Probe("QueueProbe", "SetLastStamp", { const_cast<int64_t*>(&kGameNow) });
    // Two faults: one for the first post and one for the post after the merge. The third post, at
    // the end of the case, succeeds.
    Scenario({ Fault(kComplete, "http_500"), Fault(kComplete, "http_500") });
    Send("complete", kComplete);
    EXPECT_EQ("complete failed=True response=False", Callbacks(1));
    EXPECT_EQ("main= pending=42 busy=False", Queue());

    int64_t clock = kNow + 299;
    Probe("QueueProbe", "SetClock", { &clock });
    Frames(3);
    EXPECT_EQ("main= pending=42 busy=False", Queue()) << "299 seconds are not enough";
    // The limit itself counts: 300 - 0 is enough where 299 was not.
    clock = kNow + 300;
    Probe("QueueProbe", "SetClock", { &clock });
    EXPECT_EQ("complete failed=True response=False", Callbacks(1)) << "sent again and failed again";
    EXPECT_EQ("42,42", ReceivedCommands());

    // Unreachable: only the stamp moves, so reachable again one second later merges nothing.
    SetReachable(false);
    clock = kNow + 600;
    Probe("QueueProbe", "SetClock", { &clock });
    Frames(3);
    SetReachable(true);
    // Counted from the merge at 300 this would be 301 seconds and would merge; counted from the
    // stamp made at 600 while unreachable it is 1 second.
    clock = kNow + 601;
    Probe("QueueProbe", "SetClock", { &clock });
    Frames(3);
    EXPECT_EQ("main= pending=42 busy=False", Queue());

    // A clock set back counts as a passed interval.
    clock = kNow;
    // The stamp stands at 600 or later and the clock is back at 0, so the difference is negative.
    // Without this rule the report would wait until the clock had caught up with the old stamp.
    Probe("QueueProbe", "SetClock", { &clock });
    EXPECT_EQ("complete failed=False response=True code=3", Callbacks(1));
    EXPECT_EQ("42", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, TheBusyIconComesOnTheHundredAndFiftyFirstWaitingFrameAndGoesOnTheFirstEmptyOne)
{
    // The address goes away after the send, which leaves the request waiting in the queue without
    // a dialog, so that the frames can be counted.
    Send("load", kLoad13);
    Probe("QueueProbe", "SetServer", { nullptr });
    Frames(150);
    // The counter rises by one per waiting frame, and 150 is still too few for the icon.
    EXPECT_EQ("icon=False counter=150", ProbeText("QueueProbe", "BusyIcon"));
    Frame();
    EXPECT_EQ("icon=True counter=151", ProbeText("QueueProbe", "BusyIcon"));
    // The restart empties the queue and finishes the waiting foreground request.
    Probe("QueueProbe", "RestartQueue");
    EXPECT_EQ("load failed=True response=False", TakeCallbacks());
    EXPECT_EQ("busy=False failed=True", State("load"));
    Frame();
    // The first frame with an empty queue removes the icon but still counts, 151 to 152; the
    // counter returns to zero one frame later.
    EXPECT_EQ("icon=False counter=152", ProbeText("QueueProbe", "BusyIcon"));
    Frame();
    EXPECT_EQ("icon=False counter=0", ProbeText("QueueProbe", "BusyIcon"));
}

TEST_F(LumRequestQueueTest, NoBusyIconIsMadeWhileTheLoadingOverlayIsUp)
{
    Probe("QueueProbe", "ShowOverlay");
    Send("load", kLoad13);
    Probe("QueueProbe", "SetServer", { nullptr });
    Frames(160);
    // The overlay holds back the icon and not the counter, which is already past 151.
    EXPECT_EQ("icon=False counter=160", ProbeText("QueueProbe", "BusyIcon"));
    Probe("QueueProbe", "HideOverlay");
    // One frame is enough, since the waiting time before the overlay went away is kept.
    Frame();
    EXPECT_EQ("icon=True counter=161", ProbeText("QueueProbe", "BusyIcon"));
}

TEST_F(LumRequestQueueTest, WithoutAServerAddressSendShowsTheCommunicationErrorAndReturnsToTheTitle)
{
    Probe("QueueProbe", "SetServer", { nullptr });
    Send("load", kLoad13);
    // The dialog is there without a frame in between: the send itself opens it.
    EXPECT_EQ("Message:net_result_key_00001", Dialog());
    // The request counts as busy although it never entered the queue, which reads empty. It is
    // finished when the player closes the dialog.
    EXPECT_EQ("busy=True failed=False", State("load"));
    EXPECT_EQ("main= pending= busy=False", Queue());
    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("busy=False failed=True", State("load"));
    EXPECT_EQ("load failed=True response=False", TakeCallbacks());
    // The change to the title is already asked for when CloseDialog returns; the level itself
    // follows within the next frames.
    EXPECT_EQ("TitleScene input=True saving=False", Scenes());
    Frames(3);
    EXPECT_EQ("TitleScene", Level());
    EXPECT_EQ("", ReceivedCommands());
}

// The dialog's widgets draw from the game's atlases, whose sprite lists are classes of the
// toolkit's assembly: read short, an atlas's later fields came from its sprites' bytes and could
// name one of the main data's managers, a second call manager the next load's unload then freed.
TEST_F(LumRequestQueueTest, TheCommunicationErrorDialogReadsItsAtlasesWholeAndTheCaseKeepsItsOneCallManager)
{
    // Opened before the send, so that the messages written while the dialog's assets load are
    // caught.
    LogEntryCapture log;
    Probe("QueueProbe", "SetServer", { nullptr });
    Send("load", kLoad13);
    EXPECT_EQ("Message:net_result_key_00001", Dialog());
    int shortReads = 0;
    for (const LogEntryCapture::Entry& entry : log.Entries())
        shortReads += entry.message.find("different serialization layout") != std::string::npos ? 1 : 0;
    EXPECT_EQ(0, shortReads);
    dynamic_array<Object*> calls(kMemTempAlloc);
    FindObjectsOfType(DelayedCallManager::kClassID, &calls, false);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(1u, calls.size());
    // One manager is not enough: it has to be the one the fixture made, or delayed calls would go
    // to a different object.
    EXPECT_EQ(m_Calls, calls[0]);

    Probe("QueueProbe", "CloseDialog");
    Frames(3);
    EXPECT_EQ("TitleScene", Level());
    EXPECT_EQ(0, log.Count("Multiple managers are loaded of type: DelayedCallManager"));
    // Checked again after the title has loaded, as the change of scene is where a second manager
    // would replace or free this one.
    EXPECT_EQ(m_Calls, GetDelayedCallManagerPtr());
}

TEST_F(LumRequestQueueTest, AForegroundFailureFinishesTheWaitingForegroundRequestsAndLeavesToTheFallbackScene)
{
    Scenario({ Fault(kLoad13, "http_500") });
    // With saving on, the failure path writes the shelved report to the file, which the end of the
    // case reads.
    Probe("QueueProbe", "SetSaveEnabled", { &kYes });
    Send("load", kLoad13);
    Send("screen", kFriendScreen);
    Send("complete", kComplete);
    WaitForDialog();
    EXPECT_EQ("Message:net_result_key_00001", Dialog());
    // The failed load itself has no callback yet; that one comes when its dialog closes.
    EXPECT_EQ("screen failed=True response=False", TakeCallbacks()) << "dropped at the restart, finished";
    // The restart sorts the waiting requests by kind: the foreground one is finished as failed,
    // the report moves to the pending list. The queue stays busy for as long as the dialog is
    // open.
    EXPECT_EQ("main= pending=42 busy=True", Queue());
    Frames(3);
    EXPECT_EQ("13", ReceivedCommands()) << "nothing goes while the dialog is open";

    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("load failed=True response=False", TakeCallbacks());
    // The text in front of the space is the scene asked for. It is empty here because the fade has
    // begun and the change has not, while input and saving are already off.
    EXPECT_EQ(" input=False saving=False", Scenes());
    EXPECT_EQ("main= pending= busy=False", Queue());
    EXPECT_EQ("<none>", Level()) << "only after the fade";
    // Six frames of 0.1 make 0.6 seconds, just past the half second the fade takes.
    Frames(6, 0.1);
    EXPECT_EQ("MyTownScene input=False saving=False", Scenes());
    EXPECT_EQ("MyTownScene", Level());
    EXPECT_EQ("[42]", SavedCommands()) << "saved before the list was cleared";

    // The queue has to work again in the new scene. The 13 received below is alone, so the report
    // saved to the file was not sent along with it.
    Send("again", kLoad13);
    EXPECT_EQ("again failed=False response=True code=3", Callbacks(1));
    EXPECT_EQ("13", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, WithTheRetrySwitchYesSendsAgainAndOnlyTheSecondQuestionsYesGivesUp)
{
    // One fault for the first post and one for the repeat, so that the question comes up twice.
    Scenario({ Fault(kLoad13, "http_500"), Fault(kLoad13, "http_500") });
    Probe("QueueProbe", "SendWithRetry", { String("load"), const_cast<int*>(&kLoad13) });
    WaitForDialog();
    EXPECT_EQ("Confirm:net_retry_question", Dialog());
    Probe("QueueProbe", "AnswerDialog", { &kYes });
    EXPECT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }));
    EXPECT_EQ("13,13", ReceivedCommands()) << "sent again";
    EXPECT_EQ("Confirm:net_retry_question", Dialog());
    // No does not give up yet; it leads to a second question, and No there returns to the first
    // one. The request stays open throughout.
    Probe("QueueProbe", "AnswerDialog", { &kNo });
    EXPECT_EQ("Confirm:net_retry_give_up", Dialog());
    Probe("QueueProbe", "AnswerDialog", { &kNo });
    EXPECT_EQ("Confirm:net_retry_question", Dialog());
    // No to the retry and then Yes to giving up is the one pair of answers here that finishes the
    // request, and it does so without another post.
    Probe("QueueProbe", "AnswerDialog", { &kNo });
    Probe("QueueProbe", "AnswerDialog", { &kYes });
    EXPECT_EQ("load failed=True response=False", TakeCallbacks());
    EXPECT_EQ("<none>", Dialog());
    Frames(6, 0.1);
    EXPECT_EQ("MyTownScene input=False saving=False", Scenes());
}

TEST_F(LumRequestQueueTest, InTheEventSceneAForegroundFailureKeepsTheSceneAndThePendingListAndTheIntervalWaitsForTheDialog)
{
    // A deadline that only the invariant culture reads as one still to come.
    Probe("QueueProbe", "SetCulture", { String("de-DE") });
    SetText(kDeadlineKey, "99999999999.5");
    EnterScene(kEventScene);
    Probe("QueueProbe", "SetSaveEnabled", { &kYes });
    SetClock(kNow);
    Scenario({ Fault(kLoad13, "http_500") });
    Send("load", kLoad13);
    Send("complete", kComplete);
    WaitForDialog();
    EXPECT_EQ("Message:net_result_key_00001", Dialog());
    EXPECT_EQ("main= pending=42 busy=True", Queue()) << "the restart shelved the report";

    // However long the dialog stays open, the interval merges nothing and stamps nothing.
    SetClock(kNow + 400);
    Frames(5);
    EXPECT_EQ("main= pending=42 busy=True", Queue());
    // The clock stood at kNow when the restart stamped it. A stamp made during the dialog would
    // read kGameNow + 400 and put off the merge below.
    EXPECT_EQ(std::to_string(kGameNow), ProbeText("QueueProbe", "LastStamp")) << "stamped at the restart";
    EXPECT_EQ("13", ReceivedCommands());

    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("load failed=True response=False", TakeCallbacks());
    EXPECT_EQ(" input=True saving=True", Scenes());
    // In contrast to the way out through the fallback scene, the pending list is kept here and the
    // queue goes on with it.
    EXPECT_EQ("main= pending=42 busy=False", Queue());
    EXPECT_EQ("[42]", SavedCommands()) << "a waiting report is in the file while saving is on";
    // The interval has passed: the first free frame merges the kept list and the report goes.
    EXPECT_EQ("complete failed=False response=True code=3", Callbacks(1));
    EXPECT_EQ("42", ReceivedCommands());
    EXPECT_EQ("<none>", SavedCommands()) << "its reply is in";
    Send("again", kLoad13);
    EXPECT_EQ("again failed=False response=True code=3", Callbacks(1));
    EXPECT_EQ("13", ReceivedCommands());
    // Giving up at the retry question keeps the scene as well.
    Scenario({ Fault(kLoad13, "http_500") });
    Probe("QueueProbe", "SendWithRetry", { String("retry"), const_cast<int*>(&kLoad13) });
    WaitForDialog();
    Probe("QueueProbe", "AnswerDialog", { &kNo });
    Probe("QueueProbe", "AnswerDialog", { &kYes });
    EXPECT_EQ("retry failed=True response=False", TakeCallbacks());
    // Ten frames of 0.1 are a full second, twice the length of the fade, so a change of scene
    // would have shown by now.
    Frames(10, 0.1);
    EXPECT_EQ(kEventScene, Level()) << "no fade, no other scene";
    EXPECT_EQ(" input=True saving=True", Scenes());
    EXPECT_EQ("<none>", SavedCommands());
}

TEST_F(LumRequestQueueTest, PastTheDeadlineInTheEventSceneAReplyOnlyEndsItsRequestAndLeavesForTheFallbackScene)
{
    const struct
    {
        const char* name;
        int command;
        nlohmann::json reply;
        const char* saved;
    } cases[] = {
        // A background report that fails: shelved first, then saved and cleared with the list.
        { "complete", kComplete, Fault(kComplete, "http_500"), "[42]" },
        // An error whose kind would restart the queue, ask the player and go to the title.
        { "load", kLoad13, Result(kLoad13, 14), "[]" },
        { "screen", kFriendScreen, { { "command", kFriendScreen } }, "[]" },
    };
    for (const auto& entry : cases)
    {
        Probe("QueueProbe", "Reset");
        ASSERT_TRUE(m_Game.ClearStore());
        Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
        // Removes the file of the previous case, so that the saved text compared below was written
        // in this one.
        Probe("StartFlowProbe", "DeleteSavedQueue", { &kYes });
        EnterScene(kEventScene);
        // "1.5" is a second and a half after 1970 only when read with the invariant culture.
        Probe("QueueProbe", "SetCulture", { String("de-DE") });
        SetText(kDeadlineKey, "1.5");
        Probe("QueueProbe", "SetSaveEnabled", { &kYes });
        Scenario({ entry.reply });
        Send(entry.name, entry.command);
        // The same ending for all three replies, even for the plain success of the screen case:
        // past the deadline the callback reports a failure without a response.
        EXPECT_EQ(std::string(entry.name) + " failed=True response=False", Callbacks(1)) << entry.name;
        Frames(3);
        EXPECT_EQ("", TakeCallbacks()) << entry.name << ": nothing more for that reply";
        // Position 14 opens a dialog in the start scene; here the way to the fallback scene comes
        // first and the player is not asked.
        EXPECT_EQ("<none>", Dialog()) << entry.name;
        EXPECT_EQ("main= pending= busy=False", Queue()) << entry.name;
        EXPECT_EQ(entry.saved, SavedCommands()) << entry.name;
        EXPECT_EQ(" input=False saving=False", Scenes()) << entry.name;
        EXPECT_EQ(kEventScene, Level()) << entry.name << ": the fade takes half a second";
        Frames(6, 0.1);
        EXPECT_EQ("MyTownScene input=False saving=False", Scenes()) << entry.name;
        EXPECT_EQ("MyTownScene", Level()) << entry.name;
        EXPECT_EQ(std::to_string(entry.command), ReceivedCommands()) << entry.name;
    }
}

TEST_F(LumRequestQueueTest, EachResultKindHasItsReaction)
{
    const struct
    {
        int position; // -1: success
        const char* notice;
        bool dialog;
        const char* callback;
        // The scene asked for, empty if there is none, then the input and saving switches. In the
        // rows that name a scene, the switches are those at the moment of the request.
        const char* scenes;
        const char* opened;
        bool quit;
    } cases[] = {
        { -1, nullptr, false, "failed=False response=True code=3", " input=True saving=True", "", false },
        { 25, nullptr, false, "failed=True response=True code=25", " input=True saving=True", "", false },
        { 6, nullptr, false, "failed=True response=True code=6", " input=True saving=True", "", false },
        { 177, nullptr, false, "failed=True response=True code=177", " input=True saving=True", "", false },
        { 178, nullptr, false, "failed=True response=True code=178", " input=True saving=True", "", false },
        { 179, nullptr, false, "failed=True response=True code=179", " input=True saving=True", "", false },
        { 146, nullptr, false, "failed=True response=True code=146", " input=True saving=True", "", false },
        { 30, nullptr, true, "failed=True response=True code=30", " input=True saving=True", "", false },
        { 14, nullptr, true, "failed=True response=True code=14", "TitleScene input=False saving=False", "", false },
        { 9, nullptr, true, "failed=True response=True code=9", "MyTownScene input=False saving=False", "", false },
        { 15, nullptr, true, "failed=True response=True code=15", "TitleScene input=False saving=False", "", false },
        { 13, nullptr, true, "failed=True response=True code=13", " input=True saving=False", "", false },
        { 13, "https://example.invalid/notice", true, "failed=True response=True code=13", "TitleScene input=True saving=False",
          "https://example.invalid/notice", true },
        { 13, "javascript:alert(1)", true, "failed=True response=True code=13", "TitleScene input=True saving=False", "", true },
    };
    for (const auto& entry : cases)
    {
        // The notice is part of the label because position 13 appears three times with different
        // notices.
        const std::string label = std::to_string(entry.position) + (entry.notice != nullptr ? entry.notice : "");
        Probe("QueueProbe", "Reset");
        ASSERT_TRUE(m_Game.ClearStore());
        // The opened addresses and the quit request outlive the probe's reset, so they are cleared
        // separately for each row.
        ResetExternalURLsForTesting();
        m_Levels.ForgetQuitRequest();
        // From the start scene, so that a change shows as the level it loaded.
        if (Level() != "BootScene")
            EnterScene("BootScene");
        Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
        Probe("QueueProbe", "SetSaveEnabled", { &kYes });
        if (entry.notice != nullptr)
            Probe("QueueProbe", "SetNotice", { String(entry.notice) });
        // A row with -1 gets a reply without a header position, which ends as the success code 3.
        Scenario({ entry.position < 0 ? nlohmann::json{ { "command", kLoad13 } } : Result(kLoad13, entry.position) });
        Send("load", kLoad13);
        if (entry.dialog)
        {
            WaitForDialog();
            EXPECT_EQ(0u, Dialog().find("Message:")) << label;
            // The callback must not come by itself while the dialog is open, since the game would
            // go on behind it.
            Frames(3);
            EXPECT_EQ("", TakeCallbacks()) << label << ": waits for the player";
            Probe("QueueProbe", "CloseDialog");
            // Closing the dialog makes the callback within the same call, so no frame is run
            // before reading it.
            EXPECT_EQ(std::string("load ") + entry.callback, TakeCallbacks()) << label;
        }
        else
        {
            EXPECT_EQ(std::string("load ") + entry.callback, Callbacks(1)) << label;
            EXPECT_EQ("<none>", Dialog()) << label;
        }
        // "TitleScene input=False saving=False" gives "TitleScene"; " input=True saving=True"
        // starts with the space and gives an empty name, meaning no change of scene.
        const std::string changed = std::string(entry.scenes).substr(0, std::string(entry.scenes).find(' '));
        if (!changed.empty())
        {
            // Sampled when the change is asked for: the scene it loads then sets the input its own way.
            EXPECT_TRUE(FramesUntil([&]() { return Scenes().compare(0, changed.size() + 1, changed + " ") == 0; })) << label;
            EXPECT_EQ(entry.scenes, Scenes()) << label;
        }
        Frames(6, 0.1);
        if (changed.empty())
            EXPECT_EQ(entry.scenes, Scenes()) << label;
        else
            EXPECT_EQ(0u, Scenes().find(changed + " ")) << label << ": no other change after it";
        // A row without a change must still be in BootScene, the scene entered at the top of the
        // loop.
        EXPECT_EQ(changed.empty() ? "BootScene" : changed, Level()) << label;
        EXPECT_EQ(entry.quit, m_Levels.QuitRequested()) << label;
        // The row with the javascript: notice expects nothing opened here, although it asks to
        // quit and goes to the title like the row with the https address.
        std::string opened;
        for (const auto& url : GetOpenedExternalURLsForTesting())
            opened += url.c_str();
        EXPECT_EQ(entry.opened, opened) << label;
        EXPECT_EQ("13", ReceivedCommands()) << label;
    }

    // Passing through, an error reply reaches the callback as a success.
    Probe("QueueProbe", "Reset");
    ASSERT_TRUE(m_Game.ClearStore());
    Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
    Probe("QueueProbe", "SetPassThrough", { &kYes });
    // The position that opens a dialog and fails the request in the table above, so the difference
    // comes from the pass-through switch alone.
    Scenario({ Result(kLoad13, 30) });
    Send("load", kLoad13);
    EXPECT_EQ("load failed=False response=True code=30", Callbacks(1));
    EXPECT_EQ("<none>", Dialog());
}

// A background request whose reply does not decode is shelved as after a failed transfer, and
// goes again with the next foreground request.
TEST_F(LumRequestQueueTest, ARepliesThatDoNotDecodeFailTheRequestAndTheNextOneGoes)
{
    for (const char* fault : { "truncated_zlib", "wrong_mask", "non_array", "class_code_cc05", "short_record", "array32_huge" })
    {
        nlohmann::json reply = Fault(kComplete, fault);
        reply["records"] = { { 9, 0, "x", 1 } };
        Scenario({ reply });
        Send("complete", kComplete);
        Send("load", kLoad13);
        // The load was queued before the report failed, so it goes next and leaves the report on
        // the pending list.
        EXPECT_EQ("complete failed=True response=False\nload failed=False response=True code=3", Callbacks(2)) << fault;
        EXPECT_EQ("main= pending=42 busy=False", Queue()) << fault;
        EXPECT_EQ("42,13", ReceivedCommands()) << fault;
        Frame();
        // All three connection slots are free again: a reply that does not decode must still give
        // its slot back, or a few of them would block the queue. The probe returns a boxed int,
        // which is unboxed to be read.
        EXPECT_EQ(3, *static_cast<int*>(mono_object_unbox(Probe("QueueProbe", "FreeSlots")))) << fault;

        // Sent after the failure, so it merges the shelved report in front of itself, and the
        // report's second reply is a good one.
        Send("sync", kSync);
        EXPECT_EQ("complete failed=False response=True code=3\nsync failed=False response=True code=3", Callbacks(2)) << fault;
        EXPECT_EQ("main= pending= busy=False", Queue()) << fault;
        EXPECT_EQ("42,12", ReceivedCommands()) << fault;
    }

    // Without a foreground request behind it, the background ones behind it wait with it.
    Scenario({ Fault(kComplete, "wrong_mask") });
    Send("complete", kComplete);
    Send("finish", kFinishNow);
    EXPECT_EQ("complete failed=True response=False", Callbacks(1));
    EXPECT_EQ("main= pending=42,43 busy=False", Queue());
    EXPECT_EQ("42", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, AnInvalidForegroundRequestTakesTheFailurePathAndAnInvalidBackgroundOneIsDropped)
{
    int command = 33;
    Probe("QueueProbe", "SendInvalid", { String("mode"), &command });
    // The request fails before it is posted, but the player sees the same dialog as after a failed
    // transfer.
    WaitForDialog();
    EXPECT_EQ("Message:net_result_key_00001", Dialog());
    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("mode failed=True response=False", TakeCallbacks());

    command = 46;
    Probe("QueueProbe", "SendInvalid", { String("boost"), &command });
    EXPECT_EQ("boost failed=True response=False", Callbacks(1));
    // Shelving it would bring it back with the next foreground request, to fail again for the same
    // reason.
    EXPECT_EQ("main= pending= busy=False", Queue()) << "not shelved";
    Send("load", kLoad13);
    EXPECT_EQ("load failed=False response=True code=3", Callbacks(1));
    // Neither invalid request was posted; the valid load is the one that arrives, which also shows
    // that the queue was not left blocked.
    EXPECT_EQ("13", ReceivedCommands());
}

// An invalid request is logged with its parameters, device ids and login texts masked.
TEST_F(LumRequestQueueTest, AnInvalidRequestIsLoggedWithItsSecretsMasked)
{
    LogEntryCapture log;
    int report = 138;
    // Without its required error text.
    Probe("QueueProbe", "SendWithTexts", { String("report"), &report, String("device_uid=uid-secret-1\ndevice_model=phone\n") });
    EXPECT_EQ("report failed=True response=False", Callbacks(1));
    int login = 0;
    Probe("QueueProbe", "SendWithTexts", { String("login"), &login, String("login_text_1=login-secret-2\n") });
    WaitForDialog();
    Probe("QueueProbe", "CloseDialog");
    EXPECT_EQ("login failed=True response=False", TakeCallbacks());
    int invalid = 0;
    for (const LogEntryCapture::Entry& entry : log.Entries())
    {
        for (const char* secret : { "uid-secret-1", "login-secret-2" })
            EXPECT_EQ(std::string::npos, entry.message.find(secret)) << entry.message;
        // rfind with position 0 looks at the start of the message alone, so this counts messages
        // that begin with the text. One comes from each of the two requests.
        if (entry.message.rfind("LumNetRequest: invalid parameters of ", 0) == 0)
            invalid++;
    }
    EXPECT_EQ(2, invalid) << log.Describe();
    const std::string all = log.Describe();
    // The names in the log are those of the posted form, dev_uid for device_uid. The missing text
    // shows as empty and the model stays readable, so the masking leaves something to work with.
    EXPECT_NE(std::string::npos, all.find("&err_text=&dev_uid=***&dev_model=phone")) << all;
    EXPECT_NE(std::string::npos, all.find("&login_a=***&login_b=***")) << all;
    EXPECT_EQ("", ReceivedCommands());
}

TEST_F(LumRequestQueueTest, TheTimeSyncSetsTheServerOffsetAndOtherUsersPendingRequestsCanBeDropped)
{
    // Without a sign-in the sync finishes at once and posts nothing, so a caller waiting for it is
    // not held up.
    Probe("QueueProbe", "SyncTime", { String("before") });
    EXPECT_EQ("before done overlay=False", TakeCallbacks()) << "no sign-in yet";

    Probe("QueueProbe", "SignIn");
    Probe("QueueProbe", "SetClock", { const_cast<int64_t*>(&kNow) });
    Scenario({ { { "command", kSync }, { "records", { { 18, 2000000000 } } } }, Fault(kSync, "http_500") });
    Probe("QueueProbe", "SyncTime", { String("sync") });
    Probe("QueueProbe", "SyncTime", { String("twice") });
    // The second sync is done immediately, while the first one still runs and keeps the overlay
    // up.
    EXPECT_EQ("twice done overlay=True", TakeCallbacks()) << "one sync at a time";
    EXPECT_EQ("sync done overlay=False", Callbacks(1));
    // The offset is the server's time minus the game clock, not the queue's clock: 2000000000 -
    // 1799967600 = 200032400.
    EXPECT_EQ(std::to_string(2000000000 - kGameNow), ProbeText("QueueProbe", "ServerOffset"));

    Probe("QueueProbe", "SyncTime", { String("failed") });
    WaitForDialog();
    Probe("QueueProbe", "CloseDialog");
    // A failed sync also calls back and takes the overlay down, so the caller goes on in either
    // case.
    EXPECT_EQ("failed done overlay=False", TakeCallbacks());
    // Two posts for four calls: the one before the sign-in and the one during a running sync sent
    // nothing.
    EXPECT_EQ("12,12", ReceivedCommands());

    // Two users' reports shelved; the other user's go.
    Scenario({ Fault(kComplete, "http_500") }, nlohmann::json::array({ 5, 6 }));
    int user = 5;
    Probe("QueueProbe", "SetUser", { &user });
    Send("mine", kComplete);
    user = 6;
    Probe("QueueProbe", "SetUser", { &user });
    // Queued behind the report that fails, so it is shelved without having been posted, and the
    // list then holds requests of both users.
    Send("theirs", kFinishNow);
    EXPECT_EQ("mine failed=True response=False", Callbacks(1));
    EXPECT_EQ("main= pending=42,43 busy=False", Queue());
    user = 5;
    // The user given is the one whose requests stay: 42 was sent as user 5, 43 as user 6.
    Probe("QueueProbe", "DropOtherUsers", { &user });
    EXPECT_EQ("main= pending=42 busy=False", Queue());
}

TEST_F(LumRequestQueueTest, APauseStampsTheIntervalAndQuittingCancelsTheGamePostsWithoutCompletingThem)
{
    Probe("QueueProbe", "SetClock", { const_cast<int64_t*>(&kNow) });
    Probe("QueueProbe", "SetLastStamp", { const_cast<int64_t*>(&kGameNow) });
    Scenario({ Fault(kComplete, "http_500") });
    Send("complete", kComplete);
    EXPECT_EQ("complete failed=True response=False", Callbacks(1));
    // Paused 200 seconds later: the interval counts from there.
    int64_t clock = kNow + 200;
    Probe("QueueProbe", "SetClock", { &clock });
    // Going into the pause stamps the interval at 200, so at 300 only 100 seconds have passed.
    // Counted from the first stamp it would be 300 and the report would merge.
    Probe("QueueProbe", "Pause", { &kYes });
    Probe("QueueProbe", "Pause", { &kNo });
    clock = kNow + 300;
    Probe("QueueProbe", "SetClock", { &clock });
    Frames(3);
    EXPECT_EQ("main= pending=42 busy=False", Queue());

    const nlohmann::json stall = { { "kind", "stall" }, { "seconds", 60 } };
    Scenario({ { { "command", kLoad13 }, { "fault", stall } } });
    // The foreground request merges the shelved report in front of itself; the report is answered
    // and the load then hangs in the stall.
    Send("load", kLoad13);
    std::string received;
    EXPECT_TRUE(FramesUntil([&]() {
        const std::string more = ReceivedCommands();
        // ReceivedCommands returns what is new since its last call, so the pieces are joined here,
        // with a comma only between two that are not empty. The first 42 is the post that failed.
        received += (received.empty() || more.empty() ? "" : ",") + more;
        return received == "42,42,13";
    })) << "the merged report, then the load: " << received;
    // The stalled load holds one of the three slots.
    EXPECT_EQ(2, *static_cast<int*>(mono_object_unbox(Probe("QueueProbe", "FreeSlots"))));
    Probe("QueueProbe", "Quit");
    EXPECT_EQ(3, *static_cast<int*>(mono_object_unbox(Probe("QueueProbe", "FreeSlots"))));
    // Thirty game seconds go past the connection's limit of 25, so a post that was still alive
    // would have timed out and called back by now.
    Frames(30, 1.0);
    EXPECT_EQ("complete failed=False response=True code=3", TakeCallbacks()) << "the load never completes";
    // The cancelled request stays as it was, neither finished nor failed, because quitting runs no
    // completion.
    EXPECT_EQ("busy=True failed=False", State("load"));
    // Gives the server time to notice that the cancelled connection is gone before the case is
    // torn down.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
