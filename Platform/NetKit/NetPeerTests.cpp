// Two or more kit peers in this process on 127.0.0.1, each on a port of its own.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Tests/Support/LogCapture.h"

namespace NetPeerTests
{
    using netkit::Packet;
    using netkit::Peer;

    struct TestPeer
    {
        Peer peer;
        std::vector<Packet> packets;

        explicit TestPeer(int maxConnections, int maxIncoming = 0)
        {
            EXPECT_TRUE(peer.Startup(maxConnections, 0, 0));
            peer.SetMaximumIncomingConnections(maxIncoming);
        }
        netkit::SystemAddress Address() const { return peer.GetBoundAddress(); }
        uint16_t Port() const { return peer.GetBoundAddress().port; }
        void Pump()
        {
            Packet packet;
            while (peer.Receive(packet))
                packets.push_back(std::move(packet));
        }
        // The identifiers received so far (after a stamp, the one behind it).
        std::vector<int> Ids() const
        {
            std::vector<int> ids;
            for (const Packet& p : packets)
                ids.push_back(p.data[0] == netkit::kIdTimestamp && p.data.size() > 9 ? p.data[9] : p.data[0]);
            return ids;
        }
        bool Got(int id) const
        {
            for (int seen : Ids())
                if (seen == id)
                    return true;
            return false;
        }
    };

    // Pumps the peers until done answers true or the seconds have passed.
    bool Until(std::vector<TestPeer*> peers, const std::function<bool()>& done, double seconds = 5.0)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;)
        {
            for (TestPeer* p : peers)
                p->Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Connect(TestPeer& client, TestPeer& server, const char* password = "")
    {
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", server.Port(), password, int(strlen(password))));
        ASSERT_TRUE(Until({ &client, &server }, [&]() { return client.Got(netkit::kIdConnectionRequestAccepted) && server.Got(netkit::kIdNewIncomingConnection); }));
    }

    TEST(NetPeerTest, TheHandshakeSurfacesOnBothSidesOnlyOnceItIsDone)
    {
        TestPeer server(4, 4);
        server.peer.SetIncomingPassword("secret", 6);
        TestPeer client(1);
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", server.Port(), "secret", 6));
        EXPECT_EQ(0, client.peer.NumberOfConnections());
        ASSERT_TRUE(Until({ &client, &server }, [&]() { return client.Got(netkit::kIdConnectionRequestAccepted) && server.Got(netkit::kIdNewIncomingConnection); }));
        EXPECT_EQ(std::vector<int>{ netkit::kIdConnectionRequestAccepted }, client.Ids());
        EXPECT_EQ(std::vector<int>{ netkit::kIdNewIncomingConnection }, server.Ids());
        EXPECT_EQ(client.Address(), server.packets[0].sender);
        EXPECT_EQ(client.peer.GetGuid(), server.packets[0].guid);
        EXPECT_EQ(server.peer.GetGuid(), client.peer.GetGuid(server.Address()));
        EXPECT_EQ(1, client.peer.NumberOfConnections());
        EXPECT_EQ(1, server.peer.NumberOfConnections());
        EXPECT_TRUE(client.peer.IsConnected(server.Address()));
        EXPECT_TRUE(server.peer.IsConnected(client.Address()));
        // How the server sees the client.
        EXPECT_EQ(client.Address(), client.peer.GetExternalAddress(server.Address()));
        EXPECT_EQ("secret", server.peer.GetIncomingPassword());
        EXPECT_NE(client.peer.GetGuid(), server.peer.GetGuid());
        EXPECT_EQ(std::to_string(server.peer.GetGuid().value), server.peer.GetGuid().ToString());
    }

    TEST(NetPeerTest, RefusalsAndFailuresHaveTheirOwnIdentifiers)
    {
        TestPeer server(4, 1);
        server.peer.SetIncomingPassword("pw", 2);
        TestPeer wrong(1);
        ASSERT_TRUE(wrong.peer.Connect("127.0.0.1", server.Port(), "no", 2));
        ASSERT_TRUE(Until({ &wrong, &server }, [&]() { return wrong.Got(netkit::kIdInvalidPassword); }));
        EXPECT_FALSE(server.Got(netkit::kIdNewIncomingConnection));

        TestPeer first(1);
        Connect(first, server, "pw");
        TestPeer second(1);
        ASSERT_TRUE(second.peer.Connect("127.0.0.1", server.Port(), "pw", 2));
        ASSERT_TRUE(Until({ &second, &server, &first }, [&]() { return second.Got(netkit::kIdNoFreeIncomingConnections); }));
        EXPECT_EQ(1, server.peer.NumberOfConnections());

        // Already connected.
        first.packets.clear();
        EXPECT_TRUE(first.peer.Connect("127.0.0.1", server.Port(), "pw", 2));
        first.Pump();
        EXPECT_EQ(std::vector<int>{ netkit::kIdAlreadyConnected }, first.Ids());

        // Nobody there: a port just given back.
        uint16_t freePort = 0;
        {
            TestPeer gone(1);
            freePort = gone.Port();
        }
        TestPeer lonely(1);
        lonely.peer.SetTimeoutForTesting(400);
        ASSERT_TRUE(lonely.peer.Connect("127.0.0.1", freePort, "", 0));
        ASSERT_TRUE(Until({ &lonely }, [&]() { return lonely.Got(netkit::kIdConnectionAttemptFailed); }));
        EXPECT_EQ(0, lonely.peer.NumberOfConnections());
        EXPECT_FALSE(lonely.peer.Connect("no such host.invalid", freePort, "", 0));
    }

    TEST(NetPeerTest, AClosedConnectionIsHeardAndAVanishedOneIsLost)
    {
        TestPeer server(4, 4);
        server.peer.SetTimeoutForTesting(500);
        TestPeer polite(1);
        TestPeer vanishing(1);
        Connect(polite, server);
        Connect(vanishing, server);
        EXPECT_EQ(2, server.peer.NumberOfConnections());
        server.packets.clear();
        polite.peer.CloseConnection(server.Address(), true);
        EXPECT_FALSE(polite.peer.IsConnected(server.Address()));
        ASSERT_TRUE(Until({ &server, &polite }, [&]() { return server.Got(netkit::kIdDisconnectionNotification); }));
        EXPECT_EQ(polite.Address(), server.packets.back().sender);
        EXPECT_EQ(1, server.peer.NumberOfConnections());
        vanishing.peer.CloseConnection(server.Address(), false);
        ASSERT_TRUE(Until({ &server, &vanishing }, [&]() { return server.Got(netkit::kIdConnectionLost); }, 5.0));
        EXPECT_EQ(vanishing.Address(), server.packets.back().sender);
        EXPECT_EQ(0, server.peer.NumberOfConnections());
        EXPECT_FALSE(server.peer.IsConnected(vanishing.Address()));
        EXPECT_FALSE(polite.Got(netkit::kIdDisconnectionNotification));
    }

    TEST(NetPeerTest, MessagesOfEachReliabilityAndStampsArrive)
    {
        TestPeer server(4, 4);
        TestPeer client(1);
        Connect(client, server);
        server.packets.clear();
        const int kCount = 40;
        for (int i = 0; i < kCount; ++i)
        {
            const uint8_t ordered[] = { 130, uint8_t(i) };
            const uint8_t sequenced[] = { 131, uint8_t(i) };
            const uint8_t reliable[] = { 132, uint8_t(i) };
            EXPECT_TRUE(client.peer.Send(ordered, 2, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false));
            EXPECT_TRUE(client.peer.Send(sequenced, 2, netkit::kHighPriority, netkit::kUnreliableSequenced, 0, server.Address(), false));
            EXPECT_TRUE(client.peer.Send(reliable, 2, netkit::kHighPriority, netkit::kReliable, 0, server.Address(), false));
        }
        auto count = [&](int id) {
            int n = 0;
            for (const Packet& p : server.packets)
                n += p.data[0] == id ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(Until({ &server, &client }, [&]() { return count(130) == kCount && count(132) == kCount; }));
        int lastOrdered = -1;
        int lastSequenced = -1;
        for (const Packet& p : server.packets)
        {
            if (p.data[0] == 130)
            {
                EXPECT_EQ(++lastOrdered, p.data[1]);
            }
            if (p.data[0] == 131)
            {
                EXPECT_GT(int(p.data[1]), lastSequenced);
                lastSequenced = p.data[1];
            }
            EXPECT_EQ(client.Address(), p.sender);
        }

        // A stamp in the sender's clock arrives in the receiver's, the identifier at byte 9.
        netkit::BitStream stamped;
        stamped.WriteUInt8(netkit::kIdTimestamp);
        const uint64_t sent = netkit::GetTime();
        stamped.WriteUInt64(sent);
        stamped.WriteUInt8(140);
        stamped.WriteUInt8(7);
        server.packets.clear();
        ASSERT_TRUE(client.peer.Send(stamped, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false));
        ASSERT_TRUE(Until({ &server, &client }, [&]() { return server.Got(140); }));
        const Packet& got = server.packets.back();
        ASSERT_EQ(11u, got.data.size());
        netkit::BitStream read(got.data.data(), got.data.size());
        uint8_t id = 0;
        uint64_t time = 0;
        read.ReadUInt8(id);
        read.ReadUInt64(time);
        EXPECT_EQ(140, got.data[9]);
        // One clock here: the conversion must keep the moment within a round trip.
        EXPECT_LE(time > sent ? time - sent : sent - time, uint64_t(50));

        // Broadcast reaches every connection but the one named.
        TestPeer other(1);
        Connect(other, server);
        const uint8_t news[] = { 150 };
        EXPECT_TRUE(server.peer.Send(news, 1, netkit::kHighPriority, netkit::kReliable, 0, client.Address(), true));
        ASSERT_TRUE(Until({ &server, &client, &other }, [&]() { return other.Got(150); }));
        client.Pump();
        EXPECT_FALSE(client.Got(150));
    }

    TEST(NetPeerTest, HeldSendsLeaveAtTheReleaseAndAListReachesOnlyItsAddresses)
    {
        TestPeer server(4, 4);
        TestPeer a(1), b(1), c(1);
        for (TestPeer* client : { &a, &b, &c })
            Connect(*client, server);
        server.peer.HoldSends();
        server.peer.HoldSends();
        const uint8_t shared[] = { 151, 1 };
        const uint8_t single[] = { 152 };
        EXPECT_TRUE(server.peer.Send(netkit::BitStream(shared, sizeof(shared)), netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                     std::vector<netkit::SystemAddress>{ a.Address(), c.Address() }));
        EXPECT_TRUE(server.peer.Send(single, sizeof(single), netkit::kHighPriority, netkit::kReliableOrdered, 0, b.Address(), false));
        netkit::SystemAddress stranger = a.Address();
        stranger.port = uint16_t(stranger.port + 1 == server.Port() ? stranger.port + 2 : stranger.port + 1);
        EXPECT_FALSE(server.peer.Send(netkit::BitStream(single, sizeof(single)), netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                      std::vector<netkit::SystemAddress>{ stranger }))
            << "no connected address in the list";
        server.peer.ReleaseSends();
        EXPECT_FALSE(Until({ &a, &b, &c }, [&]() { return a.Got(151) || b.Got(152) || c.Got(151); }, 0.3)) << "still held by the outer pair";
        server.peer.ReleaseSends();
        ASSERT_TRUE(Until({ &a, &b, &c }, [&]() { return a.Got(151) && b.Got(152) && c.Got(151); }));
        EXPECT_FALSE(b.Got(151));
        EXPECT_FALSE(a.Got(152) || c.Got(152));
        // Unheld again: a send leaves at once.
        const uint8_t later[] = { 153 };
        EXPECT_TRUE(server.peer.Send(later, sizeof(later), netkit::kHighPriority, netkit::kReliableOrdered, 0, b.Address(), false));
        EXPECT_TRUE(Until({ &b }, [&]() { return b.Got(153); }));
    }

    TEST(NetPeerTest, NamedProceduresReachTheirCallbacks)
    {
        TestPeer server(4, 4);
        TestPeer client(1);
        Connect(client, server);
        std::vector<std::string> calls;
        server.peer.RegisterRpc("Move", [&](const netkit::RpcCall& call) {
            netkit::BitStream payload(call.payload, (call.bitCount + 7) / 8, call.bitCount);
            uint64_t bits = 0;
            payload.ReadBits(bits, 13);
            calls.push_back(std::string(call.name) + " " + std::to_string(call.bitCount) + " " + std::to_string(bits) + " " +
                            call.sender.ToString() + " " + (call.remoteTime > 0 ? "stamped" : "unstamped"));
        });
        netkit::BitStream parameters;
        parameters.WriteBits(4321, 13);
        server.packets.clear();
        ASSERT_TRUE(client.peer.CallRpc("Move", parameters, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false, true));
        ASSERT_TRUE(client.peer.CallRpc("Jump", parameters, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false, false));
        ASSERT_TRUE(Until({ &server, &client }, [&]() { return server.packets.size() >= 2; }));
        std::string error;
        EXPECT_TRUE(server.peer.HandleRpc(server.packets[0], error)) << error;
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("Move 13 4321 " + client.Address().ToString() + " stamped", calls[0]);
        EXPECT_FALSE(server.peer.HandleRpc(server.packets[1], error));
        EXPECT_NE(std::string::npos, error.find("Jump")) << error;

        // Behind a relay byte, and with the final target after 134.
        netkit::SystemAddress target;
        target.ip = 0x7F000001u;
        target.port = 4242;
        server.packets.clear();
        ASSERT_TRUE(client.peer.CallRpc("Move", parameters, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false, false, 133));
        ASSERT_TRUE(client.peer.CallRpc("Move", parameters, netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false, false, 134, target));
        ASSERT_TRUE(Until({ &server, &client }, [&]() { return server.packets.size() >= 2; }));
        EXPECT_EQ(133, server.packets[0].data[0]);
        EXPECT_EQ(netkit::kIdRpc, server.packets[0].data[1]);
        EXPECT_EQ(134, server.packets[1].data[0]);
        netkit::BitStream relayed(server.packets[1].data.data() + 1, server.packets[1].data.size() - 1);
        netkit::SystemAddress read;
        ASSERT_TRUE(relayed.ReadAddress(read));
        EXPECT_EQ(target, read);
        EXPECT_EQ(netkit::kIdRpc, server.packets[1].data[7]);
    }

    TEST(NetPeerTest, MalformedMessagesAreDroppedWithOneLineEach)
    {
        TestPeer server(4, 4);
        TestPeer client(1);
        Connect(client, server);
        server.packets.clear();
        LogEntryCapture log;
        const uint8_t shortStamp[] = { netkit::kIdTimestamp, 1, 2, 3 };
        const uint8_t badCall[] = { netkit::kIdRpc, 0, 0, 200, 'x' };
        const uint8_t hugeBits[] = { netkit::kIdRpc, 0, 0, 1, 'M', 0xFF, 0xFF, 0xFF, 0xFF, 1 };
        const uint8_t fine[] = { 160 };
        client.peer.Send(shortStamp, sizeof(shortStamp), netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false);
        client.peer.Send(badCall, sizeof(badCall), netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false);
        client.peer.Send(hugeBits, sizeof(hugeBits), netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false);
        client.peer.Send(fine, sizeof(fine), netkit::kHighPriority, netkit::kReliableOrdered, 0, server.Address(), false);
        ASSERT_TRUE(Until({ &server, &client }, [&]() { return server.Got(160); }));
        EXPECT_EQ(std::vector<int>{ 160 }, server.Ids());
        int dropped = 0;
        for (const auto& entry : log.Entries())
            dropped += entry.message.find("was dropped") != std::string::npos ? 1 : 0;
        EXPECT_EQ(3, dropped);
        std::string error;
        Packet forged;
        forged.data.assign(hugeBits, hugeBits + sizeof(hugeBits));
        EXPECT_FALSE(server.peer.HandleRpc(forged, error));
    }

    TEST(NetPeerTest, UnconnectedPingsAreAnsweredAndConnectedPeersHaveARoundTrip)
    {
        TestPeer closed(2, 0);
        TestPeer pinger(1);
        ASSERT_TRUE(pinger.peer.Ping("127.0.0.1", closed.Port()));
        ASSERT_TRUE(Until({ &closed, &pinger }, [&]() { return pinger.Got(netkit::kIdPong); }));
        EXPECT_EQ(closed.Address(), pinger.packets.back().sender);
        EXPECT_EQ(0, closed.peer.NumberOfConnections());

        TestPeer server(2, 2);
        Connect(pinger, server);
        EXPECT_GE(pinger.peer.GetLastPing(server.Address()), 0);
        EXPECT_EQ(-1, pinger.peer.GetLastPing(closed.Address()));
        pinger.peer.Shutdown(200);
        EXPECT_FALSE(pinger.peer.IsActive());
        EXPECT_FALSE(pinger.peer.Connect("127.0.0.1", server.Port(), "", 0));
    }
}
