// The connection queue of Game.dll driven by behaviour code against the loopback server, frame
// by frame.
#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>
#include "Tests/Support/PluginBehaviourTestFixture.h"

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
            if (ProbeImage() != nullptr && m_Manager != nullptr)
                Probe("NetProbe", "CancelAll");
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
    Get("first-one", "/length?n=5", 1);
    Get("second-one", "/hold", 1);
    Get("fourth", "/length?n=1", 9);
    const int queued = m_Time->GetFrameCount();
    for (int i = 0; i < 3; i++)
        Frame();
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
    EXPECT_EQ("/length?n=5", requests[0].path);
    EXPECT_EQ("/hold", requests[1].path);
    EXPECT_EQ("/hold", requests[2].path);
    EXPECT_EQ("/length?n=1", requests[3].path);
    EXPECT_EQ(3, MostHeld());
}
