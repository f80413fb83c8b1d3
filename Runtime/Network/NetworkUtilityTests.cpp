#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Runtime/Network/NetworkUtility.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkUtilityTests
{
    // Gives network byte order, which is what IsPublicAddress takes.
    uint32_t Address(const char* text)
    {
        in_addr address;
        inet_pton(AF_INET, text, &address);
        return address.s_addr;
    }

    // A made-up interface list for the seam.
    struct FakeInterfaces
    {
        // The vectors run in parallel: index i is the same interface in each.
        std::vector<ifaddrs> entries;
        std::vector<sockaddr_in> addresses;
        std::vector<sockaddr_in6> addresses6;
        std::vector<std::string> names;
        std::vector<bool> ipv6s;

        // For an IPv6 entry the text is not parsed into the address Link will use; only the family
        // matters, because GetIPs skips the entry by it.
        void Add(const char* ip, bool up = true, bool ipv6 = false)
        {
            names.push_back("if" + std::to_string(names.size()));
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            inet_pton(AF_INET, ip, &address.sin_addr);
            addresses.push_back(address);
            sockaddr_in6 address6 = {};
            address6.sin6_family = AF_INET6;
            addresses6.push_back(address6);
            ifaddrs entry = {};
            entry.ifa_flags = up ? IFF_UP : 0;
            entries.push_back(entry);
            ipv6s.push_back(ipv6);
        }
        // Call it after the last Add. Growing a vector moves its elements, so pointers set earlier
        // would dangle.
        void Link()
        {
            for (size_t i = 0; i < entries.size(); i++)
            {
                entries[i].ifa_name = const_cast<char*>(names[i].c_str());
                entries[i].ifa_addr = ipv6s[i] ? reinterpret_cast<sockaddr*>(&addresses6[i]) : reinterpret_cast<sockaddr*>(&addresses[i]);
                entries[i].ifa_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
            }
        }
    };
    // Points at a local of the running test, which must be linked and still alive whenever the
    // addresses are read.
    FakeInterfaces* gFake = nullptr;
    int FakeGet(ifaddrs** list)
    {
        *list = gFake->entries.empty() ? nullptr : &gFake->entries[0];
        return 0;
    }
    // Nothing to free: the vectors own the entries.
    void FakeRelease(ifaddrs*) {}
    const InterfaceAddressSource kFakeSource = { &FakeGet, &FakeRelease };

    // A ping target that never answers: the receive waits its second, then times out.
    std::atomic<int> gOpened{ 0 };
    // Atomic because the test sets it while the worker thread reads it.
    std::atomic<int> gReceiveMilliseconds{ 1000 };
    int SilentOpen()
    {
        gOpened++;
        // A duplicate gives SilentClose a real descriptor to close without closing standard error
        // itself.
        return dup(STDERR_FILENO);
    }
    int SilentTimeout(int, int) { return 0; }
    int SilentConnect(int, uint32_t) { return 0; }
    ssize_t SilentSend(int, const void*, size_t size) { return ssize_t(size); }
    ssize_t SilentReceive(int, void*, size_t)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(gReceiveMilliseconds.load()));
        // Set after the sleep, which could change errno, so that the worker's perror reports a
        // timeout.
        errno = EAGAIN;
        return -1;
    }
    int SilentClose(int socket) { return close(socket); }
    const PingSocketCalls kSilent = { &SilentOpen, &SilentTimeout, &SilentConnect, &SilentSend, &SilentReceive, &SilentClose };

    bool WaitDone(PingTime& ping, double seconds)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!ping.GetIsDone() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ping.GetIsDone();
    }

    class NetworkUtilityTest : public NetworkTesting::NetworkTest
    {
    protected:
        void TearDown() override
        {
            // The overrides are global and would otherwise carry over into the next test.
            SetInterfaceAddressSourceForTesting(nullptr);
            SetPingSocketCallsForTesting(nullptr);
            SetLocalIPProbeAddress(nullptr);
            NetworkTest::TearDown();
        }
        // Frames until the ping is done (the manager starts queued ones).
        bool UntilDone(PingTime& ping, double seconds)
        {
            return Until({}, [&]() { return ping.GetIsDone(); }, seconds);
        }
    };
}

using namespace NetworkUtilityTests;

TEST(NetworkAddressTest, PrivateBlocksAndLoopbackAreNotPublic)
{
    const struct
    {
        const char* ip;
        bool isPublic;
    } kCases[] = {
        { "192.168.1.10", false }, { "172.20.0.5", false }, { "10.0.0.1", false },  { "169.254.0.1", false }, { "127.0.0.1", false },
        { "10.255.255.254", false }, { "172.32.0.1", true }, { "11.0.0.1", true }, { "10.0.0.0", true },  { "172.16.0.0", true },
        { "192.168.255.255", true }, { "8.8.4.4", true },   { "127.0.0.2", true },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.isPublic, IsPublicAddress(Address(c.ip))) << c.ip;
}

TEST_F(NetworkUtilityTest, InterfaceAddressesLeaveOutLoopbackDownAndIPv6AndStopAtTen)
{
    FakeInterfaces loopback;
    loopback.Add("127.0.0.1");
    loopback.Link();
    gFake = &loopback;
    SetInterfaceAddressSourceForTesting(&kFakeSource);
    char list[kMaxInterfaceAddresses][kInterfaceAddressLength];
    EXPECT_EQ(0, GetIPs(list));
    // The loopback address is left out, so there is no address at all to judge.
    EXPECT_FALSE(HavePublicAddress());

    FakeInterfaces many;
    // Three entries to be skipped, then twelve good ones. The skipped ones take no place, so the
    // ten kept are .1 to .10, and .11 and .12 are cut off.
    many.Add("10.0.0.99", false);
    many.Add("127.0.0.1");
    many.Add("::1", true, true);
    for (int i = 1; i <= 12; i++)
        many.Add(("192.168.0." + std::to_string(i)).c_str());
    many.Link();
    gFake = &many;
    EXPECT_EQ(10, GetIPs(list));
    EXPECT_STREQ("192.168.0.1", list[0]);
    EXPECT_STREQ("192.168.0.10", list[9]);
    EXPECT_FALSE(HavePublicAddress()) << "the last address enumerated is private";

    // The public address stands last and decides. In the other order the answer would be false.
    FakeInterfaces mixed;
    mixed.Add("192.168.0.1");
    mixed.Add("11.0.0.1");
    mixed.Link();
    gFake = &mixed;
    EXPECT_TRUE(HavePublicAddress());
}

TEST_F(NetworkUtilityTest, TheLocalAddressIsTheOneThatRoutesToTheProbe)
{
    SetLocalIPProbeAddress("127.0.0.1");
    // The route to loopback starts from loopback, so this address appears here although GetIPs
    // leaves it out.
    EXPECT_EQ("127.0.0.1", GetLocalIP());
    // Text that can't be parsed fails before any connect, which brings on the fallback without
    // depending on the machine's routes.
    SetLocalIPProbeAddress("not an address");
    FakeInterfaces one;
    one.Add("192.168.7.7");
    one.Link();
    gFake = &one;
    SetInterfaceAddressSourceForTesting(&kFakeSource);
    EXPECT_EQ("192.168.7.7", GetLocalIP()) << "a failed connect falls back to the first interface";
}

TEST(NetworkPingTest, TheEchoRequestIsSixtyFourBytesWithItsChecksum)
{
    uint8_t packet[kPingPacketSize];
    BuildEchoRequest(packet);
    EXPECT_EQ(8, packet[0]);
    EXPECT_EQ(0, packet[1]);
    for (int i : { 4, 5, 6, 7 })
        EXPECT_EQ(0, packet[i]) << "identifier and sequence";
    for (int i = 8; i < 63; i++)
        EXPECT_EQ(0x58, packet[i]) << i;
    EXPECT_EQ(0, packet[63]);
    // The sum of the big-endian words, checksum included, folds to all ones.
    uint32_t sum = 0;
    // Adds big-endian words, while BuildEchoRequest adds them in machine order, so the check also
    // covers the byte order of the stored checksum. The other words fold to 0xB151, and with
    // 0x4EAE that makes 0xFFFF.
    for (int i = 0; i < kPingPacketSize; i += 2)
        sum += uint32_t(packet[i] << 8 | packet[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    EXPECT_EQ(0xFFFFu, sum);
    EXPECT_EQ("4eae", NetworkTesting::Hex(packet + 2, 2)) << "worked by hand: ~(0x0800 + 27 x 0x5858 + 0x5800), folded";
}

TEST_F(NetworkUtilityTest, PingsAnswerFailOrTimeOutAndRunOneAfterTheOther)
{
    {
        LogEntryCapture log;
        PingTime* empty = new PingTime("");
        m_Manager->QueuePing(*empty);
        // Waits for the worker to go idle, not for the ping to be done, because a ping without an
        // address never becomes done.
        ASSERT_TRUE(Until({}, [&]() { return !m_Manager->IsPinging(); }));
        EXPECT_FALSE(empty->GetIsDone());
        EXPECT_EQ(1, log.Count("No IP present in PingTime structure."));
        // The worker has given up its reference by now; this one kept the object readable for the
        // checks above.
        empty->Release();
    }

    // Loopback for real: answered, or refused where unprivileged ICMP sockets are closed.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    // The probe socket tells beforehand which outcome to expect: where it opened, the worker's own
    // should open too.
    PingTime* loopback = new PingTime("127.0.0.1");
    m_Manager->QueuePing(*loopback);
    if (probe >= 0)
    {
        close(probe);
        ASSERT_TRUE(UntilDone(*loopback, 5.0));
        EXPECT_GE(loopback->GetTime(), 0);
    }
    else
    {
        ASSERT_TRUE(Until({}, [&]() { return !m_Manager->IsPinging(); }));
        // A refused socket ends the ping without Finish, so it stays not done.
        EXPECT_FALSE(loopback->GetIsDone());
    }
    loopback->Release();

    SetPingSocketCallsForTesting(&kSilent);
    gReceiveMilliseconds = 1000;
    PingTime* silent = new PingTime("127.0.0.1");
    const auto started = std::chrono::steady_clock::now();
    m_Manager->QueuePing(*silent);
    ASSERT_TRUE(UntilDone(*silent, 5.0));
    // The receive sleeps 1000 ms; the bound leaves some room below that.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    // Done with -1 is how a timeout shows.
    EXPECT_EQ(-1, silent->GetTime());
    silent->Release();

    gReceiveMilliseconds = 200;
    // Reset so that the count below covers only these two pings.
    gOpened = 0;
    PingTime* first = new PingTime("127.0.0.1");
    PingTime* second = new PingTime("127.0.0.1");
    m_Manager->QueuePing(*first);
    m_Manager->QueuePing(*second);
    EXPECT_EQ(1u, m_Manager->GetPendingPingCount()) << "the second waits for the first";
    // Holds because the first ping alone takes 200 ms and the second has not started.
    EXPECT_FALSE(second->GetIsDone());
    ASSERT_TRUE(UntilDone(*second, 5.0));
    // Only the second ping was waited for, so finding the first done as well shows the order.
    EXPECT_TRUE(first->GetIsDone());
    EXPECT_EQ(2, gOpened.load());
    first->Release();
    second->Release();
}
