// The data-sync and scene-entry scenes against the loopback protocol server: the commands each
// sends in turn, what a failure leaves, the bar and the scene each one leaves for.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Tests/Support/GameSessionTestFixture.h"

namespace SceneFlowTests
{
    // Runs the data-sync and entry scenes in 10 ms game frames against a local server and checks
    // the order of commands, the progress counts and the scene they end in. A case gives the
    // server its faults through Scenario, prepares the scene's inputs through the probe and then
    // begins, since the first commands go out right after. Progress is read as one text from the
    // probe, and the requests come from the server's log, which is emptied by reading. A stall
    // holds a step open long enough to look at it; a failure shows where the sequence stops.
    class SceneFlowTest : public GameSessionTest
    {
    protected:
        void SetUp() override
        {
            GameSessionTest::SetUp();
            // A skip or fatal failure in the base SetUp does not leave this function, so it is
            // asked for here before the probe is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("SceneFlowProbe", "Reset");
        }
        void TearDown() override
        {
            // googletest calls TearDown even after a skipped or failed SetUp, when there may be no
            // probe image to call.
            if (ProbeImage() != nullptr)
                Probe("SceneFlowProbe", "Reset");
            StopRoutinesAndDestroy({ "SceneFlowTestObject" });
            GameSessionTest::TearDown();
        }
        // Scenario entry that answers the command with a header whose position is 146, which both
        // sequences take as a failure.
        static nlohmann::json Failure(int command) { return { { "command", command }, { "header", { { "position", 146 } } } }; }
        static nlohmann::json Stalled(int command, double seconds)
        {
            return { { "command", command }, { "fault", { { "kind", "stall" }, { "seconds", seconds } } } };
        }
        std::string Sync() { return ProbeText("SceneFlowProbe", "SyncState"); }
        std::string Entry() { return ProbeText("SceneFlowProbe", "EntryState"); }
        std::string Scenes() { return ProbeText("SceneFlowProbe", "Scenes"); }
        // Frames of 10 ms game time, so the half-second fades take 50 frames.
        bool FramesUntilScene(const std::string& scenes, double seconds = 30.0)
        {
            // The whole text is compared, so a scene loaded before or beside the expected one
            // makes the wait run out.
            return FramesUntil([&]() { return Scenes() == scenes; }, seconds, 0.01);
        }
    };
}

using namespace SceneFlowTests;

TEST_F(SceneFlowTest, TheSevenFetchesGoInTurnWithThePlayersIdAndTheTownGetsOnlyTheReturnScene)
{
    Scenario({ Stalled(83, 0.3) });
    int lastArea = 2;
    Probe("SceneFlowProbe", "LeaveTownState", { &lastArea });
    Probe("SceneFlowProbe", "SetSyncArgument", { String("4242"), String("MyTownScene") });
    Probe("SceneFlowProbe", "BeginSync");
    // While the first is held, nothing else goes.
    ASSERT_TRUE(FramesUntil([&]() { return ReceivedCommands() == "83"; }, 10.0, 0.01));
    // The wait above took 83 out of the log, so an empty text after these ten frames means that no
    // second fetch went out.
    for (int i = 0; i < 10; i++)
        Frame(0.01);
    EXPECT_EQ("", ReceivedCommands());
    EXPECT_EQ(0u, Sync().find("id=4242 return=MyTownScene done=0/7 aborted=False bar=0,1,1")) << Sync();
    ASSERT_TRUE(FramesUntil([&]() { return Sync().find("done=7/7") != std::string::npos; }, 30.0, 0.01)) << Sync();
    std::vector<nlohmann::json> requests = ReceivedRequests();
    // 83 was read earlier, so the six others remain.
    EXPECT_EQ("84,89,87,85,88,86", Commands(requests));
    for (const nlohmann::json& request : requests)
        EXPECT_EQ(4242, request["values"]["target_user_id"].get<int>()) << request.dump();
    // The previous town's state goes before the fade-out; the area comes back from the save data.
    EXPECT_EQ("area=2 tapped=0 profiles=0", ProbeText("SceneFlowProbe", "TownState"));
    EXPECT_EQ("", Scenes());
    ASSERT_TRUE(FramesUntilScene("FriendTownScene"));
    EXPECT_EQ(0u, Sync().find("id=4242 return=MyTownScene done=7/7 aborted=False bar=1,1,1")) << Sync();
    EXPECT_EQ("friend_return=MyTownScene", ProbeText("SceneFlowProbe", "PassedArgument"));
    m_Game.ExpectNoViolations();
}

TEST_F(SceneFlowTest, AFailedFetchStopsTheSequenceOnThisScreen)
{
    Scenario({ Failure(89) });
    Probe("SceneFlowProbe", "SetSyncArgument", { String("9"), String("-") });
    Probe("SceneFlowProbe", "BeginSync");
    ASSERT_TRUE(FramesUntil([&]() { return Sync().find("aborted=True") != std::string::npos; }, 30.0, 0.01)) << Sync();
    // 60 frames are 0.6 s, longer than the half-second fade, so a scene change under way would
    // have shown by now.
    for (int i = 0; i < 60; i++)
        Frame(0.01);
    EXPECT_EQ("83,84,89", ReceivedCommands());
    const std::string state = Sync();
    EXPECT_EQ(0u, state.find("id=9 return=<null> done=2/7 aborted=True bar=")) << state;
    // 83 and 84 succeeded before 89 failed, so the bar holds 2/7, about 0.286. stod stops at the
    // comma and reads the first bar value alone.
    EXPECT_NEAR(2.0 / 7.0, std::stod(state.substr(state.find("bar=") + 4)), 1e-6) << state;
    EXPECT_EQ("", Scenes());
    m_Game.FetchViolations();
}

TEST_F(SceneFlowTest, WithoutAUsableIdTheFetchesGoOutWithZero)
{
    struct Case
    {
        // A dash as the return scene arrives as null; a dash or a text that is no number as the id
        // gives 0.
        const char* player;
        const char* returnScene;
        const char* passed;
    } cases[] = { { "-", "-", "friend_return=<null>" }, { "not a number", "Friends", "friend_return=Friends" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.player);
        Probe("SceneFlowProbe", "Reset");
        Scenario(nlohmann::json::array());
        Probe("SceneFlowProbe", "SetSyncArgument", { String(c.player), String(c.returnScene) });
        Probe("SceneFlowProbe", "BeginSync");
        ASSERT_TRUE(FramesUntilScene("FriendTownScene")) << Sync();
        const std::vector<nlohmann::json> requests = ReceivedRequests();
        EXPECT_EQ("83,84,89,87,85,88,86", Commands(requests));
        // A request without the id counts as zero as well, through the default of value.
        for (const nlohmann::json& request : requests)
            EXPECT_EQ(0, request["values"].value("target_user_id", 0)) << request.dump();
        EXPECT_EQ(c.passed, ProbeText("SceneFlowProbe", "PassedArgument"));
    }
    m_Game.ExpectNoViolations();
}

TEST_F(SceneFlowTest, TheEntryRunsItsListAfterTheQueueThenRegistersAndMeetsTheCampaign)
{
    Scenario({ Stalled(61, 0.3), Stalled(62, 0.3) });
    // The preference is the inverse of what is sent: off = 0 is expected as notify_enabled 1 in
    // command 128.
    int area = 0, off = 0, first = 61, second = 62, flag = 1000;
    Probe("SceneFlowProbe", "AddPlacedObject", { &area });
    Probe("SceneFlowProbe", "SetPreference", { String("PushNotificationsOff"), &off });
    // Both go into the queue before the entry begins, so they count in its total and are sent
    // ahead of the list.
    Probe("QueueProbe", "Send", { String("first"), &first, &flag });
    Probe("QueueProbe", "Send", { String("second"), &second, &flag });
    Probe("SceneFlowProbe", "BeginEntry", { String("13,25") });
    // The queue's drain is counted: two waited for, the first gone once its reply came; an empty
    // queue counts as drained, so the bar can reach its end.
    ASSERT_TRUE(FramesUntil([&]() { return Entry().find("queue=1/2") == 0; }, 30.0, 0.01)) << Entry();
    // A player past the tutorial (no login record says otherwise) meets the account-link
    // campaign before the town.
    ASSERT_TRUE(FramesUntilScene("AccountLinkScene")) << Entry();
    const std::vector<nlohmann::json> requests = ReceivedRequests();
    ASSERT_EQ("61,62,13,25,128", Commands(requests));
    const nlohmann::json& token = requests[4]["values"];
    // The default tells an absent token from an empty one; the empty one is expected.
    EXPECT_EQ("", token.value("device_token", std::string("<missing>"))) << token.dump();
    EXPECT_EQ(1, token.value("notify_enabled", 0)) << token.dump();
    const std::string state = Entry();
    EXPECT_EQ(0u, state.find("queue=2/2 list=2/2 extra=2 failed=False assets=True bar=1,1,1")) << state;
    // The put list was made anew from the (empty) records.
    EXPECT_EQ("0", ProbeText("SceneFlowProbe", "PlacedObjects"));
    EXPECT_EQ("<null>", ProbeText("SceneFlowProbe", "PassedArgument"));
    m_Game.ExpectNoViolations();
}

TEST_F(SceneFlowTest, AnEmptyQueueAddsNothingToTheBarAndTheNoticeSwitchTurnsNotificationsOff)
{
    Scenario({ Stalled(128, 0.3) });
    int off = 1;
    Probe("SceneFlowProbe", "SetPreference", { String("PushNotificationsOff"), &off });
    Probe("SceneFlowProbe", "BeginEntry", { String("13,25") });
    std::string sent;
    ASSERT_TRUE(FramesUntil([&]() {
        const std::string taken = ReceivedCommands();
        // Reading empties the log, so each poll appends what is new, with a comma only between two
        // filled texts: 13, then nothing, then 25,128 gives 13,25,128.
        sent += (sent.empty() || taken.empty() ? "" : ",") + taken;
        return sent == "13,25,128";
    }, 30.0, 0.01)) << sent;
    // Until 128 is done the bar stands below 1: two of four steps.
    for (int i = 0; i < 40; i++)
        Frame(0.01);
    const std::string waiting = Entry();
    EXPECT_EQ(0u, waiting.find("queue=0/0 list=2/2 extra=0 failed=False")) << waiting;
    // Done are list 2 and extra 0, out of list 2 and extra 2, which gives 2/4.
    EXPECT_NEAR(0.5, std::stod(waiting.substr(waiting.find("bar=") + 4)), 1e-6) << waiting;
    ASSERT_TRUE(FramesUntilScene("AccountLinkScene")) << Entry();
    EXPECT_EQ(0u, Entry().find("queue=0/0 list=2/2 extra=2 failed=False assets=True bar=1,1,1")) << Entry();
    m_Game.ExpectNoViolations();
}

TEST_F(SceneFlowTest, AFailedListCommandStopsTheBarAndTheEntryStays)
{
    Scenario({ Failure(25) });
    Probe("SceneFlowProbe", "BeginEntry", { String("13,25,37") });
    ASSERT_TRUE(FramesUntil([&]() { return Entry().find("failed=True") != std::string::npos; }, 30.0, 0.01)) << Entry();
    for (int i = 0; i < 3; i++)
        Frame(0.01);
    const std::string stopped = Entry();
    for (int i = 0; i < 60; i++)
        Frame(0.01);
    // 13 counts as the one done of three, 25 failed and 37 was not sent.
    EXPECT_EQ("13,25", ReceivedCommands());
    EXPECT_EQ(0u, Entry().find("queue=0/0 list=1/3 extra=0 failed=True")) << Entry();
    // The bar stopped where it was.
    EXPECT_EQ(stopped.substr(stopped.find("bar=")), Entry().substr(Entry().find("bar=")));
    EXPECT_EQ("", Scenes());
    m_Game.FetchViolations();
}
