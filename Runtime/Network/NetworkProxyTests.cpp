// The relay proxy's messages, with a bare kit peer on 127.0.0.1 standing in for the proxy.
#include <gtest/gtest.h>
#include "Tests/Support/NetKitStandInProcess.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkProxyTests
{
    using namespace NetworkTesting;

    class NetworkProxyTest : public NetworkTest
    {
    protected:
        // Has to run before InitializeServer or Connect, whose first message then goes to the
        // proxy.
        void UseProxy(const KitPeer& proxy)
        {
            m_Manager->SetUseProxy(true);
            netkit::SystemAddress address = proxy.Address();
            m_Manager->SetProxyAddress(address);
        }
        // Builds what a server gets from the proxy: wrapper ID, the client's address, then the
        // client's own message, an ID byte followed by 32-bit words. An empty list gives the bare
        // ID, as for a disconnection.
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
        static netkit::SystemAddress Loopback(uint16_t port)
        {
            netkit::SystemAddress address;
            address.ip = 0x7F000001u;
            address.port = port;
            return address;
        }
        // A stamped state message (127 or 128) at offset in the packet.
        static bool IsState(const netkit::Packet& packet, size_t offset, int id)
        {
            // The state ID sits nine bytes after the timestamp marker, so the size test covers
            // both reads: at offset 7, behind the relay wrapper, at least 17 bytes are needed.
            return packet.data.size() > offset + 9 && packet.data[offset] == netkit::kIdTimestamp && packet.data[offset + 9] == id;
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

// The kit peer plays the proxy and the manager is the server. One session is followed through: the
// request for a relay port, an answer without and one with a port, a relayed join, then relayed
// messages that are unknown, from the wrong sender, and finally valid.
TEST_F(NetworkProxyTest, AServerOnTheProxyGetsItsRelayPortAndRelayedPlayers)
{
    KitPeer proxy(4, 4);
    UseProxy(proxy);
    m_Manager->SetDebugLevel(2);
    ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, false));
    EXPECT_TRUE(gEvents.empty()) << "the proxy's answer brings OnServerInitialized";
    ASSERT_TRUE(Until({ &proxy }, [&]() { return proxy.Find(kIdRelayService) != nullptr; }));
    const netkit::Packet& request = *proxy.Find(kIdRelayService);
    // The two literals join into one: an ID byte of 0x88, then the 32-bit word 1 with its high
    // byte first.
    EXPECT_EQ("88" "00000001", Hex(request.data.data(), request.data.size()));
    const netkit::SystemAddress server = request.sender;

    // Port 0 is an answer without a relay port: the server still starts, and the event carries -1.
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
    // -2 is answered from the proxy's address, the granted port and the proxy's GUID, not from the
    // player table.
    EXPECT_EQ("127.0.0.1", m_Manager->GetIPAddress(-2));
    EXPECT_EQ(7777, m_Manager->GetPort(-2));
    EXPECT_EQ(proxy.peer.GetGuid().ToString(), m_Manager->GetGUID(-2));

    // A client joins through the proxy: a relayed player with its own address.
    netkit::SystemAddress client;
    // Unlike the proxy's address, so the comparison with player->address below shows that the
    // player was recorded under the wrapper's address and not the packet's sender.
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
    // Words of HandleJoinRequest's welcome: the leading 1, server ID 0, player ID 1, batch size
    // 50, batch count 2, then batches 1 and 2.
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        expected.WriteInt32(word);
    EXPECT_EQ(Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), Hex(welcome.data.data(), welcome.data.size()));

    {
        LogEntryCapture log;
        // The ID 140 has no handler behind the wrapper. The log names the proxy, the packet's
        // sender, and not the client inside.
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
        // The same message removes player 1 when the proxy sends it further down, so the
        // difference lies in the sender alone.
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
    // No server is set up on port 9999: the join goes to the proxy, with that address inside it.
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
    // A set flag puts the password's length and characters in the message; the hand-built join in
    // the next test has no password, leaves the flag clear and writes neither.
    expected.WriteBit(true);
    expected.WriteInt32(2);
    expected.WriteBytes("pw", 2);
    expected.WriteBit(false);
    expected.WriteInt32(1);
    EXPECT_EQ(Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), Hex(join.data.data(), join.data.size()));

    // Sent without a wrapper: the proxy is the sender a client in proxy mode expects, and
    // HandleWelcome starts reading at the welcome's ID.
    netkit::BitStream welcome;
    welcome.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        welcome.WriteInt32(word);
    proxy.Send(welcome, join.sender);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return m_Manager->IsClient(); }));
    EXPECT_EQ(proxy.Address(), m_Manager->GetServerAddress()) << "state and calls go to the proxy from now on";

    // The connection has already added events; clearing them lets the last check compare the whole
    // list with the disconnection alone.
    gEvents.clear();
    proxy.peer.CloseConnection(join.sender, true);
    ASSERT_TRUE(Until({ &proxy }, [&]() { return !gEvents.empty(); }));
    EXPECT_EQ((std::vector<Event>{ { "OnDisconnectedFromServer", 19 } }), gEvents);
}

TEST_F(NetworkProxyTest, AServerAndItsClientTalkThroughTheProxyStandIn)
{
    NetKitStandInProcess proxy({ "proxy" });
    ASSERT_TRUE(proxy.IsRunning()) << "the stand-in program is built with the tests";
    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(Loopback(proxy.GetPort()));
    m_Manager->SetSendRate(-1.0f);
    ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, false));
    ASSERT_TRUE(Until({}, [&]() { return Heard("OnServerInitialized", -2); }));
    EXPECT_EQ(40000, m_Manager->GetPort(-2));
    // The view is in place before the client joins, so that the join is what brings its initial
    // state.
    NetworkView* view = AddView("moving");
    view->SetViewID(m_Manager->AllocateViewID());
    TransformOf(view).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));

    // A client asks the proxy to join the server, as a relayed client does.
    KitPeer client(1);
    ASSERT_TRUE(client.peer.Connect("127.0.0.1", proxy.GetPort(), "", 0));
    ASSERT_TRUE(Until({ &client }, [&]() { return client.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
    netkit::BitStream join;
    join.WriteUInt8(kIdRelayJoinRequest);
    join.WriteInt32(1);
    join.WriteAddress(m_Manager->GetOwnAddress());
    join.WriteBit(false);
    join.WriteBit(false);
    join.WriteInt32(1);
    client.Send(join, Loopback(proxy.GetPort()));
    ASSERT_TRUE(Until({ &client }, [&]() { return client.Find(kIdPlayerWelcome) != nullptr; })) << "the welcome comes back through the proxy";
    const PlayerEntry* player = m_Manager->FindPlayer(1);
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(player->relayed);
    EXPECT_EQ(client.Address(), player->address) << "the relayed player has the client's own address";
    EXPECT_EQ(1u, proxy.Lines("JOIN " + client.Address().ToString()).size());

    // The view's initial state reaches the client behind the relay wrapper the proxy takes off.
    ASSERT_TRUE(Until({ &client }, [&]() {
        for (const netkit::Packet& packet : client.packets)
            if (IsState(packet, 0, kIdViewStateFull))
                return true;
        return false;
    }));
    EXPECT_FALSE(proxy.Lines("TOCLIENT " + client.Address().ToString() + " 27").empty());

    // The client leaves the proxy: the server hears it as a relayed disconnection.
    client.peer.CloseConnection(Loopback(proxy.GetPort()), true);
    ASSERT_TRUE(Until({ &client }, [&]() { return Heard("OnPlayerDisconnected", 1); }));
    EXPECT_EQ(0, m_Manager->GetConnectionCount());
    EXPECT_EQ(0, proxy.Stop());
}

// The roles are turned round: the kit peer is the server and the manager the client. The server
// asks the proxy for its relay service and waits for the answer before the manager tries to join
// it.
TEST_F(NetworkProxyTest, AClientReachesAServerOnTheProxyStandIn)
{
    NetKitStandInProcess proxy({ "proxy" });
    ASSERT_TRUE(proxy.IsRunning()) << "the stand-in program is built with the tests";
    const netkit::SystemAddress proxyAddress = Loopback(proxy.GetPort());
    KitPeer server(4, 4);
    ASSERT_TRUE(server.peer.Connect("127.0.0.1", proxy.GetPort(), "", 0));
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
    netkit::BitStream relay;
    relay.WriteUInt8(kIdRelayService);
    relay.WriteInt32(1);
    server.Send(relay, proxyAddress);
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdRelayService) != nullptr; }));

    m_Manager->SetUseProxy(true);
    m_Manager->SetProxyAddress(proxyAddress);
    m_Manager->SetSendRate(-1.0f);
    ASSERT_EQ(0, m_Manager->Connect("127.0.0.1", server.Port(), 0, ""));
    // Finds a message passed on from a client whose inner message, at offset, has the ID either
    // directly or behind a timestamp. Comparing the size with offset first keeps the index in
    // range.
    auto relayed = [&](int id, size_t offset) -> const netkit::Packet* {
        for (const netkit::Packet& packet : server.packets)
            if (!packet.data.empty() && packet.data[0] == kIdRelayedFromClient &&
                (packet.data.size() > offset && (packet.data[offset] == id || IsState(packet, offset, id))))
                return &packet;
        return nullptr;
    };
    ASSERT_TRUE(Until({ &server }, [&]() { return relayed(kIdJoinRequest, 7) != nullptr; })) << "the proxy passes the join on";
    // Reading the wrapper's ID and address yields the client address that the welcome has to carry
    // back; the inner message begins at byte 7, right after them.
    netkit::BitStream wrapped(relayed(kIdJoinRequest, 7)->data.data(), relayed(kIdJoinRequest, 7)->data.size());
    uint8_t id = 0;
    netkit::SystemAddress client;
    ASSERT_TRUE(wrapped.ReadUInt8(id) && wrapped.ReadAddress(client));
    EXPECT_EQ(m_Manager->GetOwnAddress().port, client.port);

    netkit::BitStream welcome;
    welcome.WriteUInt8(kIdRelayToClient);
    welcome.WriteAddress(client);
    welcome.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        welcome.WriteInt32(word);
    server.Send(welcome, proxyAddress);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));
    EXPECT_EQ(proxyAddress, m_Manager->GetServerAddress());

    // The client's own view goes to the server behind 133, which the proxy turns into 135.
    NetworkView* own = AddView("own");
    // A client can allocate here because the welcome brought it batches 1 and 2.
    own->SetViewID(m_Manager->AllocateViewID());
    ASSERT_TRUE(Until({ &server }, [&]() { return relayed(kIdViewStateFull, 7) != nullptr; }));
    EXPECT_FALSE(proxy.Lines("TOSERVER " + client.ToString() + " 27").empty());
    EXPECT_EQ(0, proxy.Stop());
}
