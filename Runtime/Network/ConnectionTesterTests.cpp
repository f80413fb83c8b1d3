// The connection test against a bare kit peer on 127.0.0.1 standing in for the tester service.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Tests/Support/NetKitStandInProcess.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace ConnectionTesterTests
{
    using namespace NetworkTesting;

    // Time moves only when a test changes this, so waits of a minute are checked without waiting.
    time_t gNow = 5000;
    time_t TestClock()
    {
        return gNow;
    }

    // One interface: public or not, as the case needs.
    sockaddr_in gAddress;
    ifaddrs gInterface;
    int OneInterface(ifaddrs** list)
    {
        // A zeroed entry has no next pointer, so the list ends after this interface.
        gInterface = ifaddrs();
        gInterface.ifa_name = const_cast<char*>("eth0");
        gInterface.ifa_flags = IFF_UP;
        // Points at the shared gAddress, so SetInterface changes what the next lookup sees.
        gInterface.ifa_addr = reinterpret_cast<sockaddr*>(&gAddress);
        *list = &gInterface;
        return 0;
    }
    // The entry is a global and not allocated, so there is nothing to free.
    void NoRelease(ifaddrs*) {}
    const InterfaceAddressSource kOneInterface = { &OneInterface, &NoRelease };

    // The address decides which test runs: a private one leads to the NAT test, a public one to
    // the public test.
    void SetInterface(const char* ip)
    {
        gAddress = sockaddr_in();
        gAddress.sin_family = AF_INET;
        inet_pton(AF_INET, ip, &gAddress.sin_addr);
        SetInterfaceAddressSourceForTesting(&kOneInterface);
    }

    class ConnectionTesterTest : public NetworkTest
    {
    protected:
        void SetUp() override
        {
            NetworkTest::SetUp();
            gNow = 5000;
            NetworkManager::SetClockForTesting(&TestClock);
            m_Tester.reset(new KitPeer(4, 4));
            m_Manager->SetTesterAddress("127.0.0.1", m_Tester->Port());
        }
        void TearDown() override
        {
            m_Tester.reset();
            // Clock and interface source are set outside the fixture object, so they are put back
            // or later tests would inherit them.
            NetworkManager::SetClockForTesting(nullptr);
            SetInterfaceAddressSourceForTesting(nullptr);
            NetworkTest::TearDown();
        }
        // The stand-in answers NAT type requests with the type.
        void AnswerNATType(int type)
        {
            for (const netkit::Packet& packet : m_Tester->packets)
            {
                // m_Answered limits this to one answer per test, although the request stays in
                // packets and is seen again on later calls.
                if (!packet.data.empty() && packet.data[0] == ConnectionTester::kNATTypeDetection && !m_Answered)
                {
                    netkit::BitStream answer;
                    answer.WriteUInt8(ConnectionTester::kNATTypeDetection);
                    answer.WriteUInt8(uint8_t(type));
                    m_Tester->Send(answer, packet.sender);
                    m_Answered = true;
                }
            }
        }
        bool UntilResult(const std::function<void()>& serve)
        {
            return Until({ m_Tester.get() }, [&]() {
                serve();
                return m_Manager->GetTestResult() != -1;
            });
        }

        std::unique_ptr<KitPeer> m_Tester;
        bool m_Answered = false;
    };
}

using namespace ConnectionTesterTests;

// Type 5 lies just past the table and has to give -2; it comes last so that the error is still
// stored when the wait is checked.
TEST_F(ConnectionTesterTest, NATTypesBecomeResultsAndAnErrorWaitsSixtyOneSeconds)
{
    SetInterface("192.168.1.20");
    const int kResults[] = { 2, 7, 8, 5, 6, -2 };
    for (int type = 0; type <= 5; type++)
    {
        SCOPED_TRACE(type);
        // Setting the address again gives each type a fresh start, without the result of the type
        // before.
        m_Manager->SetTesterAddress("127.0.0.1", m_Tester->Port());
        m_Tester->packets.clear();
        m_Answered = false;
        LogEntryCapture log;
        EXPECT_EQ(-1, m_Manager->TestConnection(false, true));
        ASSERT_TRUE(UntilResult([&]() { AnswerNATType(type); }));
        EXPECT_EQ(kResults[type], m_Manager->GetTestResult());
        EXPECT_EQ(type == 5 ? 1 : 0, log.Count("Connection Tester returned invalid NAT type."));
        EXPECT_EQ(kResults[type], m_Manager->TestConnection(false, false)) << "a stored result is answered without a test";
    }
    // The clock stood at 5000 through the loop, so this is 5060: 60 is below the 61 of the wait
    // and no test starts.
    gNow += 60;
    EXPECT_EQ(-2, m_Manager->TestConnection(true, true)) << "60 s after the last start";
    gNow += 1;
    EXPECT_EQ(-1, m_Manager->TestConnection(true, true)) << "61 s: a new test";
}

// Covers results 4, 2 and 3: no server, the tester connecting back, and the tester reporting the
// port as blocked.
TEST_F(ConnectionTesterTest, ThePublicTestNeedsAServerAndTheTesterConnectingBack)
{
    SetInterface("11.0.0.1");
    EXPECT_EQ(4, m_Manager->TestConnection(false, true)) << "no server here to test";

    StartServer();
    m_Manager->SetTesterAddress("127.0.0.1", m_Tester->Port());
    EXPECT_EQ(-1, m_Manager->TestConnection(false, true));
    // The stand-in connects back to the port it is told.
    bool connecting = false;
    ASSERT_TRUE(UntilResult([&]() {
        const netkit::Packet* request = m_Tester->Find(kIdTesterPortRequest);
        if (request == nullptr || connecting)
            return;
        // Reads the body in the order SendTestRequest writes it: the identifier byte, then the
        // port as 32 bits.
        netkit::BitStream body(request->data.data(), request->data.size());
        uint8_t id = 0;
        int32_t port = 0;
        body.ReadUInt8(id);
        body.ReadInt32(port);
        EXPECT_EQ(m_Manager->GetOwnAddress().port, port);
        // Holds what Connect returned, so an attempt that could not start is made again on the
        // next call.
        connecting = m_Tester->peer.Connect("127.0.0.1", uint16_t(port), "", 0);
    }));
    EXPECT_EQ(2, m_Manager->GetTestResult());

    m_Manager->SetTesterAddress("127.0.0.1", m_Tester->Port());
    // The request of the first half must go, or Find would return it and the answer would be sent
    // too early.
    m_Tester->packets.clear();
    EXPECT_EQ(-1, m_Manager->TestConnection(false, true));
    ASSERT_TRUE(UntilResult([&]() {
        const netkit::Packet* request = m_Tester->Find(kIdTesterPortRequest);
        if (request == nullptr || m_Answered)
            return;
        netkit::BitStream blocked;
        blocked.WriteUInt8(kIdTesterPortBlocked);
        m_Tester->Send(blocked, request->sender);
        m_Answered = true;
    }));
    EXPECT_EQ(3, m_Manager->GetTestResult());
}

TEST_F(ConnectionTesterTest, ATestWithoutAnswerTimesOutForOneFrame)
{
    SetInterface("192.168.1.20");
    EXPECT_EQ(-1, m_Manager->TestConnection(true, true));
    Settle({ m_Tester.get() });
    EXPECT_EQ(-1, m_Manager->GetTestResult());
    LogEntryCapture log;
    // One second past the limit, since a test of exactly 60 seconds is still running.
    gNow += 61;
    m_Manager->NetworkUpdate();
    EXPECT_EQ(-2, m_Manager->GetTestResult());
    EXPECT_EQ(1, log.Count("Timeout during connection test", kLogModeLog));
    // The timeout was returned without being stored, so this frame answers the stored -1 again.
    m_Manager->NetworkUpdate();
    EXPECT_EQ(-1, m_Manager->GetTestResult()) << "-2 for one frame only";
}

// Runs the same outcomes against a separate program in place of the in-process peer, so its
// answers are checked along with the tester.
TEST_F(ConnectionTesterTest, TheTesterStandInYieldsEveryResult)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* address;
        bool server;
        int result;
    };
    const Case kCases[] = {
        { { "tester", "--nat-type", "0" }, "192.168.1.20", false, 2 },
        { { "tester", "--nat-type", "1" }, "192.168.1.20", false, 7 },
        { { "tester", "--nat-type", "2" }, "192.168.1.20", false, 8 },
        { { "tester", "--nat-type", "3" }, "192.168.1.20", false, 5 },
        { { "tester", "--nat-type", "4" }, "192.168.1.20", false, 6 },
        { { "tester", "--nat-type", "5" }, "192.168.1.20", false, -2 },
        { { "tester", "--connect-back" }, "11.0.0.1", true, 2 },
        { { "tester", "--blocked" }, "11.0.0.1", true, 3 },
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.arguments.back());
        NetKitStandInProcess tester(c.arguments);
        ASSERT_TRUE(tester.IsRunning()) << "the stand-in program is built with the tests";
        SetInterface(c.address);
        if (c.server)
            StartServer();
        m_Manager->SetTesterAddress("127.0.0.1", tester.GetPort());
        // Every case starts a new test: the clock moves past the wait after an error.
        gNow += 100;
        EXPECT_EQ(-1, m_Manager->TestConnection(false, true));
        // Nothing to serve here: the other process answers by itself.
        ASSERT_TRUE(UntilResult([]() {}));
        EXPECT_EQ(c.result, m_Manager->GetTestResult());
        if (c.server)
        {
            // The program prints the port it connected back to, which must be the manager's own;
            // the blocked case must print no such line.
            EXPECT_EQ(c.result == 2 ? 1u : 0u, tester.Lines("CONNECTBACK " + std::to_string(m_Manager->GetOwnAddress().port) + " 1").size());
            // Each server case starts its own server, so this one is taken down before the next.
            m_Manager->Disconnect(0, true);
        }
        EXPECT_EQ(0, tester.Stop());
    }
}
