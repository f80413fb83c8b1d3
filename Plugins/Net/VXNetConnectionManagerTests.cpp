// The connection queue of Game.dll driven by behaviour code against the loopback server, frame
// by frame.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <sstream>
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TurnRunLoop.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    MonoBoolean kFalse = 0;
    MonoBoolean kTrue = 1;

    struct Event
    {
        int frame;
        std::string text;
    };

    class VXNetQueueTest : public PluginBehaviourTest
    {
    protected:
        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Manager = AddGameBehaviour("VXNetConnectionManager", "VXNetConnectionManager");
            ASSERT_NE(nullptr, m_Manager);
        }

        void TearDown() override
        {
            // The connections' objects go at the end of a frame, before the case's objects.
            if (ProbeImage() != nullptr && m_Manager != nullptr)
            {
                Probe("NetProbe", "CloseAll");
                Frame();
            }
            PluginBehaviourTest::TearDown();
        }

        void Get(const std::string& name, const std::string& path, int priority = 0, const std::string& tag = "t", const std::string& group = "")
        {
            Probe("NetProbe", "Get", { String(name), String(tag), &priority, String(m_Server.Url(path)), String(group) });
        }
        void Post(const std::string& name, const std::string& path, const std::string& body, const std::string& tag = "t")
        {
            Probe("NetProbe", "Post", { String(name), String(tag), String(m_Server.Url(path)), String(body) });
        }
        std::string State() { return ProbeText("NetProbe", "State"); }

        // What the callbacks saw since the last look, kept for the case.
        std::vector<Event> TakeEvents()
        {
            std::istringstream lines(ProbeText("NetProbe", "TakeEvents"));
            std::string line;
            while (std::getline(lines, line))
            {
                const size_t space = line.find(' ');
                if (space != std::string::npos)
                    m_Events.push_back(Event{ std::stoi(line.substr(0, space)), line.substr(space + 1) });
            }
            return m_Events;
        }
        // The frame of the first event that starts with the text, -1 for none.
        int FrameOf(const std::string& prefix)
        {
            for (const Event& event : TakeEvents())
            {
                if (event.text.compare(0, prefix.size(), prefix) == 0)
                    return event.frame;
            }
            return -1;
        }
        std::string EventText(const std::string& prefix)
        {
            for (const Event& event : TakeEvents())
            {
                if (event.text.compare(0, prefix.size(), prefix) == 0)
                    return event.text;
            }
            return "";
        }
        std::string AllEvents()
        {
            std::string all;
            for (const Event& event : TakeEvents())
                all += std::to_string(event.frame) + " " + event.text + "\n";
            return all;
        }
        int MostHeld()
        {
            int most = 0;
            for (const auto& request : m_Server.Requests())
                most = std::max(most, request.held);
            return most;
        }

        MonoBehaviour* m_Manager = nullptr;
        std::vector<Event> m_Events;
    };
}

TEST_F(VXNetQueueTest, RequestsLeaveByPriorityOnePerFrameAndAFourthWaitsForAFreeSlot)
{
    Frame();
    Get("five", "/hold", 5);
    // A byte every 0.4 s: still running when all three are in.
    Get("first-one", "/trickle?size=5&every=0.4", 1);
    Get("second-one", "/hold", 1);
    Get("fourth", "/length?n=1", 9);
    const int queued = m_Time->GetFrameCount();
    // Each request reaches the server before the next leaves the queue, so the server's order is
    // the queue's and not the transfer threads'.
    for (size_t i = 1; i <= 3; i++)
    {
        Frame();
        ASSERT_TRUE(TurnUntil([&]() { return m_Server.Requests().size() >= i; })) << "request " << i << " never reached the server";
    }
    EXPECT_EQ(queued + 1, FrameOf("start first-one")) << AllEvents();
    EXPECT_EQ(queued + 2, FrameOf("start second-one")) << AllEvents();
    EXPECT_EQ(queued + 3, FrameOf("start five")) << AllEvents();
    EXPECT_EQ("active=3 busy=True gated=0", State());
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete first-one") > 0; })) << AllEvents();
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("start fourth") > 0; })) << AllEvents();
    EXPECT_EQ(FrameOf("complete first-one") + 1, FrameOf("start fourth")) << AllEvents();
    EXPECT_EQ("complete first-one error=False timedOut=False bytes=5", EventText("complete first-one"));
    ASSERT_TRUE(FramesUntil([&]() { return m_Server.Requests().size() == 4; }));
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    EXPECT_EQ("/trickle?size=5&every=0.4", requests[0].path);
    EXPECT_EQ("/hold", requests[1].path);
    EXPECT_EQ("/hold", requests[2].path);
    EXPECT_EQ("/length?n=1", requests[3].path);
    EXPECT_EQ(3, MostHeld());
}

TEST_F(VXNetQueueTest, ASceneBehaviourQueuesThroughTheInstanceAndFiveSlowRequestsNeverOverlapMoreThanThree)
{
    MonoClass* queuer = mono_class_from_name(ProbeImage(), "DurozTests", "RequestQueuer");
    ASSERT_NE(nullptr, queuer);
    std::vector<std::string> urls;
    for (int i = 0; i < 5; i++)
        urls.push_back(m_Server.Url("/hold?seconds=0.3&n=" + std::to_string(i)));
    MonoArray* urlArray = mono_array_new(mono_domain_get(), mono_get_string_class(), urls.size());
    MonoArray* priorityArray = mono_array_new(mono_domain_get(), mono_get_int32_class(), urls.size());
    for (size_t i = 0; i < urls.size(); i++)
    {
        mono_array_setref(urlArray, i, String(urls[i]));
        mono_array_set(priorityArray, int32_t, i, int32_t(i));
    }
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), queuer);
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(queuer, "Urls"), urlArray);
    mono_field_static_set_value(vtable, mono_class_get_field_from_name(queuer, "Priorities"), priorityArray);
    GameObject* scene = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(scene, MakeScript("RequestQueuer", 0, "DurozTests", "TestPlugins.dll"));
    ASSERT_NE(nullptr, behaviour->GetInstance());
    ASSERT_TRUE(FramesUntil([&]() {
        for (int i = 0; i < 5; i++)
        {
            if (FrameOf("complete r" + std::to_string(i)) < 0)
                return false;
        }
        return true;
    })) << AllEvents();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ("complete r" + std::to_string(i) + " error=False timedOut=False bytes=4", EventText("complete r" + std::to_string(i)));
    EXPECT_EQ(5u, m_Server.Requests().size());
    EXPECT_EQ(3, MostHeld()) << "three at once, never more";
    EXPECT_EQ("active=0 busy=False gated=0", State());
}

TEST_F(VXNetQueueTest, OnlyPostsCarryTheHeaderTableAndAFormPostCarriesItsContentType)
{
    Post("bare", "/echo?bare", "a=1");
    Frame();
    Probe("NetProbe", "SetHeader", { String("X-Client"), String("7") });
    Post("with", "/echo?with", "b=2");
    Frame();
    Get("get", "/echo?get");
    Frame();
    Probe("NetProbe", "PostForm", { String(m_Server.Url("/echo?form")) });
    ASSERT_TRUE(FramesUntil([&]() { return m_Server.Requests().size() == 4 && FrameOf("complete get") > 0; }));
    std::map<std::string, LoopbackHttpServer::Request> byPath;
    for (const auto& request : m_Server.Requests())
        byPath[request.path] = request;
    EXPECT_EQ("POST", byPath["/echo?bare"].method);
    EXPECT_EQ("a=1", byPath["/echo?bare"].body);
    EXPECT_FALSE(byPath["/echo?bare"].HasHeader("X-Client"));
    EXPECT_EQ("b=2", byPath["/echo?with"].body);
    EXPECT_EQ("7", byPath["/echo?with"].Header("X-Client"));
    EXPECT_EQ("GET", byPath["/echo?get"].method);
    EXPECT_FALSE(byPath["/echo?get"].HasHeader("X-Client"));
    EXPECT_EQ("POST", byPath["/echo?form"].method);
    EXPECT_EQ("a=1", byPath["/echo?form"].body);
    EXPECT_EQ("application/x-www-form-urlencoded", byPath["/echo?form"].Header("Content-Type"));
}

TEST_F(VXNetQueueTest, ARequestStandingStillForMoreThanTwentyFiveSecondsOfGameTimeFails)
{
    Get("held", "/hold");
    Frame();
    ASSERT_EQ(m_Time->GetFrameCount(), FrameOf("start held"));
    // The start frame's half second counts: 50 frames are 25.0 s.
    for (int i = 0; i < 49; i++)
        Frame();
    EXPECT_EQ(-1, FrameOf("complete held")) << "not at 25.0 s";
    Frame();
    EXPECT_EQ(m_Time->GetFrameCount(), FrameOf("complete held")) << AllEvents();
    EXPECT_EQ("complete held error=True timedOut=True bytes=null last=", EventText("complete held").substr(0, 56));
    EXPECT_EQ("active=0 busy=False gated=0", State()) << "its object went at the end of the frame";
}

TEST_F(VXNetQueueTest, ProgressOfAKnownLengthKeepsARequestAliveAndAPausedGameAccumulatesNothing)
{
    Get("trickle", "/trickle?size=6&every=0.4");
    Frame();
    Get("chunked", "/drip?chunks=200&delay=0.1");
    Frame();
    // About ten frames of half a second between two bytes; without a length the progress stays 0.
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete trickle") > 0; }, 10.0, 0.5)) << AllEvents();
    EXPECT_EQ("complete trickle error=False timedOut=False bytes=6", EventText("complete trickle"));
    EXPECT_EQ("complete chunked error=True timedOut=True bytes=null", EventText("complete chunked").substr(0, 52)) << AllEvents();

    m_Time->SetTimeScale(0.0f);
    Get("paused", "/hold");
    for (int i = 0; i < 80; i++)
        Frame();
    EXPECT_EQ(-1, FrameOf("complete paused"));
    m_Time->SetTimeScale(1.0f);
}

TEST_F(VXNetQueueTest, AWatcherThatFindsTheTransferDoneEndsWithoutFailingIt)
{
    MonoObject* connection = Probe("NetProbe", "WatchOnly", { String(m_Server.Url("/length?n=8")) });
    ASSERT_NE(nullptr, connection);
    const uint32_t held = mono_gchandle_new(connection, false);
    std::string watched;
    ASSERT_TRUE(TurnUntil([&]() {
        watched = ProbeText("NetProbe", "Watched", { mono_gchandle_get_target(held) });
        return watched.find("done=True") == 0;
    })) << watched;
    for (int i = 0; i < 4; i++)
        Frame();
    EXPECT_EQ("done=True progress=1 error=False timedOut=False bytes=8", ProbeText("NetProbe", "Watched", { mono_gchandle_get_target(held) }));
    EXPECT_EQ(-1, FrameOf("watched finished")) << AllEvents();
    mono_gchandle_free(held);
    Probe("NetProbe", "RestoreStallTimeout");
}

TEST_F(VXNetQueueTest, FailuresReachOnCompleteWithTheErrorTextAndFailRequestsSendsNothing)
{
    Get("missing", "/status?code=404");
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete missing") > 0; }));
    const std::string missing = EventText("complete missing");
    EXPECT_EQ(0u, missing.find("complete missing error=True timedOut=False bytes=")) << missing;
    EXPECT_NE(std::string::npos, missing.find(" last=404")) << missing;

    Probe("NetProbe", "Configure", { &kFalse, &kTrue });
    Get("refused", "/length?n=3");
    Frame();
    const std::vector<Event> events = TakeEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ("complete refused error=True timedOut=False bytes=null last=", events[events.size() - 2].text.substr(0, 59));
    EXPECT_EQ("start refused", events.back().text);
    EXPECT_EQ(1u, m_Server.Requests().size()) << "only the 404";
    EXPECT_EQ("active=0 busy=False gated=0", State());
}

class VXNetCancelTest : public VXNetQueueTest
{
protected:
    // Four held requests after a cancel: three run at once, the fourth waits.
    void ExpectThreeRunAgain()
    {
        for (int i = 0; i < 4; i++)
            Get("again" + std::to_string(i), "/hold", 0, "again", "again");
        for (int i = 0; i < 5; i++)
            Frame();
        EXPECT_EQ("active=3 busy=True gated=0", State());
        for (int i = 0; i < 3; i++)
            EXPECT_GT(FrameOf("start again" + std::to_string(i)), 0) << AllEvents();
        EXPECT_EQ(-1, FrameOf("start again3")) << AllEvents();
    }
};

TEST_F(VXNetCancelTest, CancelByTagTellsNoneOfItsRequestsAndFreesTheirSlots)
{
    Get("running", "/hold", 0, "T");
    Get("other", "/length?n=1", 0, "U");
    Frame();
    Get("pending1", "/hold", 0, "T");
    Get("pending2", "/hold", 0, "T");
    Probe("NetProbe", "CancelByTag", { String("T") });
    EXPECT_EQ("active=0 busy=True gated=0", State()) << "one slot back, not more";
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete other") > 0; })) << AllEvents();
    for (int i = 0; i < 3; i++)
        Frame();
    for (const char* name : { "complete running", "complete pending", "start pending" })
        EXPECT_EQ(-1, FrameOf(name)) << AllEvents();
    EXPECT_EQ("active=0 busy=False gated=0", State());
    ExpectThreeRunAgain();
}

TEST_F(VXNetCancelTest, AnOnCompleteThatCancelsItsOwnTagGivesItsSlotBackOnce)
{
    Get("held", "/hold", 0, "T");
    Frame();
    Probe("NetProbe", "GetCancellingOwnTag", { String("self"), String("T"), String(m_Server.Url("/length?n=2")) });
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete self") > 0; })) << AllEvents();
    Frame();
    EXPECT_EQ(-1, FrameOf("complete held")) << AllEvents();
    EXPECT_EQ("active=0 busy=False gated=0", State());
    ExpectThreeRunAgain();
}

TEST_F(VXNetCancelTest, CancellingGatedConnectionsClosesEachOnceAndTheirContinuationsDoNothing)
{
    Probe("NetProbe", "HoldAtGate");
    Get("g1", "/length?n=1", 0, "t", "G");
    Get("g2", "/length?n=2", 0, "t", "G");
    // Transfers end in any order: the other group's request starts once one of this group's is
    // at the gate and the other waits behind it.
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("NetProbe", "State") == "active=2 busy=True gated=1" && ProbeText("NetProbe", "HeldGroup") == "G"; }))
        << State() << AllEvents();
    Get("h", "/length?n=3", 0, "t", "H");
    ASSERT_TRUE(FramesUntil([&]() { return ProbeText("NetProbe", "State") == "active=3 busy=True gated=2"; })) << State() << AllEvents();
    EXPECT_EQ("G", ProbeText("NetProbe", "HeldGroup"));
    Probe("NetProbe", "CancelByGroup", { String("G") });
    EXPECT_EQ("active=1 busy=True gated=1", State()) << "the handed-over and the gated one of the group, each once";
    EXPECT_EQ("released", ProbeText("NetProbe", "ReleaseGate"));
    EXPECT_EQ("active=1 busy=True gated=1", State()) << "the cancelled one's continuation does nothing";
    // The gate is free again: the other group's connection is handed over next.
    Frame();
    EXPECT_GT(FrameOf("gate /length?n=3"), 0) << AllEvents();
    EXPECT_EQ("released", ProbeText("NetProbe", "ReleaseGate"));
    Frame();
    EXPECT_EQ(-1, FrameOf("complete g")) << AllEvents();
    EXPECT_EQ("complete h error=False timedOut=False bytes=3", EventText("complete h"));
    EXPECT_EQ("active=0 busy=False gated=0", State());
}

TEST_F(VXNetCancelTest, CancelAllEndsPendingRunningAndGatedRequestsAlike)
{
    Probe("NetProbe", "HoldAtGate");
    Get("g1", "/length?n=1");
    Get("g2", "/length?n=2");
    Get("held", "/hold");
    Get("pending", "/hold");
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("gate") > 0 && ProbeText("NetProbe", "State") == "active=3 busy=True gated=1"; }))
        << State() << AllEvents();
    Probe("NetProbe", "CancelAll");
    EXPECT_EQ("active=0 busy=True gated=0", State());
    EXPECT_EQ("released", ProbeText("NetProbe", "ReleaseGate"));
    Frame();
    EXPECT_EQ(-1, FrameOf("complete")) << AllEvents();
    EXPECT_EQ(-1, FrameOf("start pending")) << AllEvents();
    EXPECT_EQ("active=0 busy=False gated=0", State());
    ExpectThreeRunAgain();
}

extern "C" void* VXNetConnectInfo_gzipCompress(const uint8_t* data, int length, int* compressedLength);

TEST_F(VXNetQueueTest, CompressedBodiesAreOneGzipMemberAndTheLogHoldsNoBodyOrCookie)
{
    MonoBoolean compress = 1, fail = 0;
    Probe("NetProbe", "Configure", { &compress, &fail });
    const std::string body = "BODYMARKER&a=1&a=1&a=1&a=1&a=1&a=1&a=1&a=1";
    FullLogRecorder log;
    Post("zipped", "/cookie", body);
    ASSERT_TRUE(FramesUntil([&]() { return FrameOf("complete zipped") > 0; })) << AllEvents();
    int length = 0;
    void* expected = VXNetConnectInfo_gzipCompress(reinterpret_cast<const uint8_t*>(body.data()), int(body.size()), &length);
    ASSERT_NE(nullptr, expected);
    const std::string gzip(static_cast<const char*>(expected), size_t(length));
    free(expected);
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    // The log keeps the body as latin-1 text: one character per byte.
    std::string received;
    for (size_t i = 0; i < requests[0].body.size(); i++)
    {
        const unsigned char c = requests[0].body[i];
        if (c < 0x80)
            received += char(c);
        else if (i + 1 < requests[0].body.size())
            received += char(((c & 0x1f) << 6) | (requests[0].body[++i] & 0x3f));
    }
    EXPECT_EQ(gzip, received);
    ASSERT_GT(received.size(), 9u);
    EXPECT_EQ(2, received[8]) << "XFL of the strongest level";

    const std::string all = log.Describe();
    EXPECT_EQ(std::string::npos, all.find("loopback-session-secret")) << all;
    EXPECT_EQ(std::string::npos, all.find("BODYMARKER")) << all;
    EXPECT_NE(std::string::npos, all.find("SET-COOKIE: <hidden>")) << all;
    EXPECT_NE(std::string::npos, all.find("VXNetConnection error: False received bytes: 6")) << all;
}
