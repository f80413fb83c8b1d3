// The relay proxy's messages, with a bare kit peer on 127.0.0.1 standing in for the proxy.
#include <gtest/gtest.h>
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkProxyTests
{
    using namespace NetworkTesting;

    class NetworkProxyTest : public NetworkTest
    {
    protected:
        void UseProxy(const KitPeer& proxy)
        {
            m_Manager->SetUseProxy(true);
            netkit::SystemAddress address = proxy.Address();
            m_Manager->SetProxyAddress(address);
        }
        static netkit::BitStream Relayed(const netkit::SystemAddress& client, std::initializer_list<int32_t> words, int id)
        {
            netkit::BitStream stream;
            stream.WriteUInt8(kIdRelayedFromClient);
            stream.WriteAddress(client);
            stream.WriteUInt8(uint8_t(id));
            for (int32_t word : words)
                stream.WriteInt32(word);
            return stream;
        }
        const netkit::Packet* Last(const KitPeer& peer, int id) const
        {
            const netkit::Packet* found = nullptr;
            for (const netkit::Packet& packet : peer.packets)
            {
                if (!packet.data.empty() && packet.data[0] == id)
                    found = &packet;
            }
            return found;
        }
    };
}

using namespace NetworkProxyTests;

TEST_F(NetworkProxyTest, AServerOnTheProxyGetsItsRelayPortAndRelayedPlayers)
{
    KitPeer proxy(4, 4);
    UseProxy(proxy);
    m_Manager->SetDebugLevel(2);
    ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, false));
    EXPECT_TRUE(gEvents.empty()) << "the proxy's answer brings OnServerInitialized";
    ASSERT_TRUE(Until({ &proxy }, [&]() { return proxy.Find(kIdRelayService) != nullptr; }));
    const netkit::Packet& request = *proxy.Find(kIdRelayService);
    EXPECT_EQ("88" "00000001", Hex(request.data.data(), request.data.size()));
    const netkit::SystemAddress server = request.sender;

    netkit::BitStream none;
    none.WriteUInt8(kIdRelayService);
    none.WriteInt32(3);
    none.WriteUInt16(0);
    proxy.Send(none, server);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return !gEvents.empty(); }));
    EXPECT_EQ((std::vector<Event>{ { "OnServerInitialized", -1 } }), gEvents);

    netkit::BitStream granted;
    granted.WriteUInt8(kIdRelayService);
    granted.WriteInt32(3);
    granted.WriteUInt16(7777);
    proxy.Send(granted, server);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return gEvents.size() == 2; }));
    EXPECT_EQ((Event{ "OnServerInitialized", -2 }), gEvents.back());
    EXPECT_EQ("127.0.0.1", m_Manager->GetIPAddress(-2));
    EXPECT_EQ(7777, m_Manager->GetPort(-2));
    EXPECT_EQ(proxy.peer.GetGuid().ToString(), m_Manager->GetGUID(-2));

    // A client joins through the proxy: a relayed player with its own address.
    netkit::SystemAddress client;
    client.ip = 0x0A000005u;
    client.port = 4321;
    proxy.Send(Relayed(client, { 2, 1 }, kIdJoinRequest), server);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return proxy.Find(kIdRelayToClient) != nullptr; }));
    ASSERT_EQ(1, m_Manager->GetConnectionCount());
    const PlayerEntry* player = m_Manager->FindPlayer(1);
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(player->relayed);
    EXPECT_EQ(client, player->address);
    const netkit::Packet& welcome = *proxy.Find(kIdRelayToClient);
    netkit::BitStream expected;
    expected.WriteUInt8(kIdRelayToClient);
    expected.WriteAddress(client);
    expected.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        expected.WriteInt32(word);
    EXPECT_EQ(Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), Hex(welcome.data.data(), welcome.data.size()));

    {
        LogEntryCapture log;
        proxy.Send(Relayed(client, {}, 140), server);
        ASSERT_TRUE(Until({ &proxy }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Unhandled relayed message 140 from " + proxy.Address().ToString())) << log.Describe();
    }

    // Anyone else's relayed traffic is refused: it could remove a player.
    KitPeer intruder(1);
    ASSERT_TRUE(intruder.peer.Connect("127.0.0.1", m_Manager->GetOwnAddress().port, "", 0));
    ASSERT_TRUE(Until({ &proxy, &intruder }, [&]() { return intruder.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
    {
        LogEntryCapture log;
        intruder.Send(Relayed(client, {}, netkit::kIdDisconnectionNotification), server);
        ASSERT_TRUE(Until({ &proxy, &intruder }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Received an unexpected relayed message from " + intruder.Address().ToString() + ". Packet was ignored."));
        EXPECT_EQ(1, m_Manager->GetConnectionCount());
    }

    proxy.Send(Relayed(client, {}, netkit::kIdDisconnectionNotification), server);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return m_Manager->GetConnectionCount() == 0; }));
    EXPECT_TRUE(Heard("OnPlayerDisconnected", 1));
}

TEST_F(NetworkProxyTest, AClientOnTheProxyAsksItToJoinTheServer)
{
    KitPeer proxy(4, 4);
    UseProxy(proxy);
    ASSERT_EQ(0, m_Manager->Connect("127.0.0.1", 9999, 0, "pw"));
    ASSERT_TRUE(Until({ &proxy }, [&]() { return proxy.Find(kIdRelayJoinRequest) != nullptr; }));
    const netkit::Packet& join = *proxy.Find(kIdRelayJoinRequest);
    netkit::BitStream expected;
    expected.WriteUInt8(kIdRelayJoinRequest);
    expected.WriteInt32(1);
    netkit::SystemAddress server;
    server.ip = 0x7F000001u;
    server.port = 9999;
    expected.WriteAddress(server);
    expected.WriteBit(true);
    expected.WriteInt32(2);
    expected.WriteBytes("pw", 2);
    expected.WriteBit(false);
    expected.WriteInt32(1);
    EXPECT_EQ(Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), Hex(join.data.data(), join.data.size()));

    netkit::BitStream welcome;
    welcome.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        welcome.WriteInt32(word);
    proxy.Send(welcome, join.sender);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return m_Manager->IsClient(); }));
    EXPECT_EQ(proxy.Address(), m_Manager->GetServerAddress()) << "state and calls go to the proxy from now on";

    gEvents.clear();
    proxy.peer.CloseConnection(join.sender, true);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return !gEvents.empty(); }));
    EXPECT_EQ((std::vector<Event>{ { "OnDisconnectedFromServer", 19 } }), gEvents);
}
