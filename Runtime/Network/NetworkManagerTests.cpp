// The session manager against bare kit peers in this process, all on 127.0.0.1 with ports the
// system picks; every wait is bounded.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/PlayerState.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkManagerTests
{
    using namespace NetworkTesting;

    netkit::BitStream Message(std::initializer_list<int32_t> words, int id)
    {
        netkit::BitStream stream;
        stream.WriteUInt8(uint8_t(id));
        for (int32_t word : words)
            stream.WriteInt32(word);
        return stream;
    }

    netkit::BitStream JoinRequest()
    {
        return Message({ 1 }, kIdJoinRequest);
    }

    time_t gFakeNow = 1000;
    time_t FakeClock()
    {
        return gFakeNow;
    }

    class NetworkManagerTest : public NetworkTest
    {
    protected:
        // A bare client that connected and asked to join; true once the welcome arrived.
        bool Join(KitPeer& client, uint16_t port)
        {
            if (!client.peer.Connect("127.0.0.1", port, "", 0))
                return false;
            if (!Until({ &client }, [&]() { return client.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }))
                return false;
            client.Send(JoinRequest(), client.Find(netkit::kIdConnectionRequestAccepted)->sender);
            return Until({ &client }, [&]() { return client.Find(kIdPlayerWelcome) != nullptr; });
        }

        // The manager connected to a bare server, which heard the join request.
        netkit::SystemAddress ConnectTo(KitPeer& server)
        {
            EXPECT_EQ(0, m_Manager->Connect("127.0.0.1", server.Port(), 0, ""));
            EXPECT_TRUE(Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; }));
            const netkit::Packet* join = server.Find(kIdJoinRequest);
            return join != nullptr ? join->sender : netkit::SystemAddress();
        }
    };
}

using namespace NetworkManagerTests;

TEST_F(NetworkManagerTest, AFreshManagerIsDisconnectedAndAServerStartLogsByLevel)
{
    EXPECT_EQ(0, m_Manager->GetPeerType());
    EXPECT_EQ(-1, m_Manager->GetPlayerID());
    EXPECT_EQ("", m_Manager->GetIncomingPassword());
    EXPECT_EQ(0, m_Manager->GetConnectionCount());
    EXPECT_FLOAT_EQ(15.0f, m_Manager->GetSendRate());

    KitPeer occupant(1);
    const char* const kRunning = "Running as server. Player ID is 0.";
    const char* const kPortInUse = "Failed to initialize network interface. Is the listen port already in use?";
    for (int level : { -1, 0, 1, 2 })
    {
        SCOPED_TRACE(level);
        gEvents.clear();
        m_Manager->SetDebugLevel(level);
        LogEntryCapture log;
        EXPECT_EQ(0, m_Manager->InitializeServer(4, 0, false));
        EXPECT_EQ(level >= 1 ? 1 : 0, log.Count(kRunning, kLogModeLog)) << log.Describe();
        EXPECT_EQ((std::vector<Event>{ { "OnServerInitialized", 0 } }), gEvents);
        EXPECT_TRUE(m_Manager->IsServer());
        EXPECT_EQ(0, m_Manager->GetPlayerID());

        gEvents.clear();
        EXPECT_EQ(-2, m_Manager->InitializeServer(4, occupant.Port(), false));
        EXPECT_EQ(1, log.Count(kPortInUse)) << "a hard error at every level";
        EXPECT_EQ((std::vector<Event>{ { "OnDisconnectedFromServer", 19 } }), gEvents) << "the running server was shut down first";
        EXPECT_EQ(0, m_Manager->GetPeerType());
        EXPECT_EQ(-1, m_Manager->GetPlayerID());
    }
}

TEST_F(NetworkManagerTest, AFreshServersFirstViewIDIsOneAndItTakesTwoMoreBatches)
{
    StartServer();
    EXPECT_EQ(NetworkViewID::AllocatedID(1), m_Manager->AllocateViewID());
    EXPECT_EQ(48 + 100, m_Manager->GetViewIDAllocator().GetAvailableCount());
    EXPECT_EQ(0, m_Manager->FindOwner(NetworkViewID::AllocatedID(149)));
    EXPECT_EQ(-1, m_Manager->FindOwner(NetworkViewID::AllocatedID(150))) << "a batch never handed out";
    EXPECT_EQ(0, m_Manager->FindOwner(NetworkViewID::SceneID(9000)));
    EXPECT_TRUE(m_Manager->IsViewIDMine(NetworkViewID::AllocatedID(60)));

    NetworkManager* fresh = Create<NetworkManager>();
    LogEntryCapture log;
    EXPECT_EQ(NetworkViewID::Unassigned(), fresh->AllocateViewID()) << "a disconnected peer takes no batch";
    EXPECT_EQ(1, log.Count("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the minimum client NetworkViewID count."));
}

TEST_F(NetworkManagerTest, TheFirstClientIsWelcomedWithItsIndexAndTwoBatches)
{
    const uint16_t port = StartServer();
    KitPeer client(1);
    ASSERT_TRUE(Join(client, port));
    const netkit::Packet& welcome = *client.Find(kIdPlayerWelcome);
    EXPECT_EQ("81" "00000001" "00000000" "00000001" "00000032" "00000002" "00000001" "00000002", Hex(welcome.data.data(), welcome.data.size()));
    EXPECT_EQ((std::vector<Event>{ { "OnServerInitialized", 0 }, { "OnPlayerConnected", 1 } }), gEvents);

    EXPECT_EQ((std::vector<int>{ 1 }), m_Manager->GetConnections());
    EXPECT_EQ("127.0.0.1", m_Manager->GetIPAddress(1));
    EXPECT_EQ(client.Port(), m_Manager->GetPort(1));
    EXPECT_EQ(client.peer.GetGuid().ToString(), m_Manager->GetGUID(1));
    EXPECT_EQ(m_Manager->GetLastPing(1), m_Manager->GetAveragePing(1));
    EXPECT_EQ("0", m_Manager->GetGUID(7));
    EXPECT_EQ("", m_Manager->GetIPAddress(-2)) << "no proxy";
    EXPECT_EQ(0, m_Manager->GetPort(-2));
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(50)));
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(149)));

    // A second join request from the same address makes no second player.
    LogEntryCapture log;
    client.Send(JoinRequest(), welcome.sender);
    Settle({ &client });
    EXPECT_EQ(1, m_Manager->GetConnectionCount());
    EXPECT_EQ(1, Count("OnPlayerConnected"));
    EXPECT_EQ(1u, log.Size()) << log.Describe();

    // The client asks for a batch and gets the next one.
    int32_t received = -1;
    client.peer.RegisterRpc("__RPCReceiveViewIDBatch", [&](const netkit::RpcCall& call) {
        netkit::BitStream stream(call.payload, (call.bitCount + 7) / 8, call.bitCount);
        stream.ReadInt32(received);
    });
    netkit::BitStream empty;
    ASSERT_TRUE(client.peer.CallRpc("__RPCRequestViewIDBatch", empty, netkit::kHighPriority, netkit::kReliableOrdered, 0, welcome.sender, false, false));
    ASSERT_TRUE(Until({ &client }, [&]() { return received != -1; }));
    EXPECT_EQ(3, received);
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(150)));
}

TEST_F(NetworkManagerTest, AClientIsAPlayerOnlyOnceTheServerWelcomedIt)
{
    KitPeer server(4, 4);
    int requests = 0;
    server.peer.RegisterRpc("__RPCRequestViewIDBatch", [&](const netkit::RpcCall&) { requests++; });
    m_Manager->SetDebugLevel(1);
    const netkit::SystemAddress client = ConnectTo(server);
    const netkit::Packet& join = *server.Find(kIdJoinRequest);
    EXPECT_EQ("83" "00000001", Hex(join.data.data(), join.data.size()));
    EXPECT_EQ(0, m_Manager->GetPeerType()) << "connected, not yet welcomed";
    EXPECT_EQ(-1, m_Manager->GetPlayerID());
    EXPECT_TRUE(m_Manager->GetConnections().empty());

    struct Malformed
    {
        const char* what;
        netkit::BitStream message;
    };
    const Malformed kMalformed[] = {
        { "a batch size of 0", Message({ 1, 0, 1, 0, 1, 1 }, kIdPlayerWelcome) },
        { "a negative batch size", Message({ 1, 0, 1, -50, 1, 1 }, kIdPlayerWelcome) },
        { "more batches than bytes", Message({ 1, 0, 1, 50, 1000, 1 }, kIdPlayerWelcome) },
        { "a negative count", Message({ 1, 0, 1, 50, -1 }, kIdPlayerWelcome) },
        { "a cut header", Message({ 1, 0 }, kIdPlayerWelcome) },
    };
    for (const Malformed& bad : kMalformed)
    {
        SCOPED_TRACE(bad.what);
        LogEntryCapture log;
        server.Send(bad.message, client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Received a malformed welcome from " + server.Address().ToString() + ". Packet was ignored."));
        EXPECT_EQ(0, m_Manager->GetPeerType());
        EXPECT_EQ(-1, m_Manager->GetPlayerID());
    }

    {
        LogEntryCapture log;
        server.Send(Message({ 1, 0, 1, 50, 2, 1, 2 }, kIdPlayerWelcome), client);
        ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));
        EXPECT_EQ(1, log.Count("Set player ID to 1\n", kLogModeLog));
    }
    EXPECT_EQ(1, m_Manager->GetPlayerID());
    EXPECT_EQ((std::vector<int>{ 0 }), m_Manager->GetConnections());
    EXPECT_EQ((std::vector<Event>{ { "OnConnectedToServer", 0 } }), gEvents);
    EXPECT_EQ(100, m_Manager->GetViewIDAllocator().GetAvailableCount());
    EXPECT_EQ(0, m_Manager->FindOwner(NetworkViewID::AllocatedID(250))) << "another client's ID belongs to the server here";
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(50)));

    {
        LogEntryCapture log;
        server.Send(Message({ 1, 0, 7, 50, 1, 9 }, kIdPlayerWelcome), client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Received an unexpected welcome from " + server.Address().ToString() + ". Packet was ignored."));
        EXPECT_EQ(1, m_Manager->GetPlayerID()) << "a second welcome changes nothing";
        EXPECT_EQ(1, m_Manager->GetConnectionCount());
    }

    EXPECT_EQ(NetworkViewID::AllocatedID(50), m_Manager->AllocateViewID());
    Settle({ &server });
    EXPECT_EQ(0, requests) << "99 of a minimum of 100 are left before this allocation asks";
    EXPECT_EQ(NetworkViewID::AllocatedID(51), m_Manager->AllocateViewID());
    ASSERT_TRUE(Until({ &server }, [&]() { return requests == 1; }));
    EXPECT_EQ(NetworkViewID::AllocatedID(52), m_Manager->AllocateViewID());
    Settle({ &server });
    EXPECT_EQ(1, requests) << "the requested batch counts as stock";

    // Answers: a negative batch and a short one are refused, then the real one is taken.
    const char* const kFailed = "Failed receiving RPC batch index";
    for (const netkit::BitStream& answer : { Message({ -4 }, 0), netkit::BitStream() })
    {
        LogEntryCapture log;
        netkit::BitStream payload;
        if (answer.GetNumberOfBitsUsed() > 0)
            payload.WriteInt32(-4);
        server.peer.CallRpc("__RPCReceiveViewIDBatch", payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, client, false, false);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count(kFailed)) << log.Describe();
    }
    EXPECT_EQ(97, m_Manager->GetViewIDAllocator().GetAvailableCount());
    netkit::BitStream batch;
    batch.WriteInt32(3);
    server.peer.CallRpc("__RPCReceiveViewIDBatch", batch, netkit::kHighPriority, netkit::kReliableOrdered, 0, client, false, false);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->GetViewIDAllocator().GetAvailableCount() == 147; }));
    EXPECT_EQ(0, m_Manager->GetViewIDAllocator().GetRequested());
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(170)));
    {
        LogEntryCapture log;
        server.peer.CallRpc("__RPCReceiveViewIDBatch", batch, netkit::kHighPriority, netkit::kReliableOrdered, 0, client, false, false);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count(kFailed)) << "a batch nobody asked for";
        EXPECT_EQ(147, m_Manager->GetViewIDAllocator().GetAvailableCount());
    }

    // Messages the client does not handle or cannot place.
    struct Stray
    {
        netkit::BitStream message;
        std::string logged;
    };
    netkit::BitStream unknownView;
    unknownView.WriteUInt8(kIdViewStateUpdate);
    WriteViewID(NetworkViewID::AllocatedID(5), unknownView);
    const Stray kStrays[] = {
        { Message({}, 140), "Unhandled message 140 from " + server.Address().ToString() },
        { unknownView, "Received state update for view id' AllocatedID: 5' but the NetworkView doesn't exist" },
        { JoinRequest(), "Received an unexpected join request from " + server.Address().ToString() + ". Packet was ignored." },
    };
    for (const Stray& stray : kStrays)
    {
        SCOPED_TRACE(stray.logged);
        LogEntryCapture log;
        server.Send(stray.message, client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Count(stray.logged) == 1; })) << log.Describe();
        EXPECT_TRUE(m_Manager->IsClient());
        EXPECT_EQ(1, m_Manager->GetConnectionCount());
    }

    // The server shuts down.
    gEvents.clear();
    LogEntryCapture log;
    server.peer.CloseConnection(client, true);
    ASSERT_TRUE(Until({ &server }, [&]() { return !gEvents.empty(); }));
    EXPECT_EQ((std::vector<Event>{ { "OnDisconnectedFromServer", 19 } }), gEvents);
    EXPECT_EQ(1, log.Count("The server has disconnected from the client. Most likely the server has shut down.", kLogModeLog));
    EXPECT_EQ(0, m_Manager->GetPeerType());
    EXPECT_EQ(0, m_Manager->GetConnectionCount());
}

TEST_F(NetworkManagerTest, AVanishedServerIsAConnectionLost)
{
    KitPeer server(4, 4);
    server.peer.SetTimeoutForTesting(300);
    const netkit::SystemAddress client = ConnectTo(server);
    server.Send(Message({ 1, 0, 1, 50, 2, 1, 2 }, kIdPlayerWelcome), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));
    m_Manager->GetPeer().SetTimeoutForTesting(300);
    server.peer.CloseConnection(client, false);
    ASSERT_TRUE(Until({}, [&]() { return Count("OnDisconnectedFromServer") > 0; }));
    EXPECT_TRUE(Heard("OnDisconnectedFromServer", 20));
}

TEST_F(NetworkManagerTest, RefusedConnectsReportTheirReason)
{
    struct Case
    {
        const char* what;
        int maxIncoming;
        const char* serverPassword;
        const char* clientPassword;
        const char* logged;
        int error;
    };
    const Case kCases[] = {
        { "wrong password", 4, "right", "wrong", "The remote system is using a password and has refused our connection because we did not set the correct password.", 23 },
        { "full", 0, "", "", "The system we attempted to connect to is not accepting new connections.", 18 },
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        gEvents.clear();
        KitPeer server(4, c.maxIncoming);
        server.peer.SetIncomingPassword(c.serverPassword, int(strlen(c.serverPassword)));
        LogEntryCapture log;
        ASSERT_EQ(0, m_Manager->Connect("127.0.0.1", server.Port(), 0, c.clientPassword));
        ASSERT_TRUE(Until({ &server }, [&]() { return !gEvents.empty(); }));
        EXPECT_EQ((std::vector<Event>{ { "OnFailedToConnect", c.error } }), gEvents);
        EXPECT_EQ(1, log.Count(c.logged)) << log.Describe();
        EXPECT_EQ(0, m_Manager->GetPeerType());
    }
}

TEST_F(NetworkManagerTest, PlayersLeaveWithTheirEntryStillThereAndIndexesAreNeverReused)
{
    const uint16_t port = StartServer();
    m_Manager->SetDebugLevel(1);
    auto first = std::make_unique<KitPeer>(1);
    auto second = std::make_unique<KitPeer>(1);
    ASSERT_TRUE(Join(*first, port));
    ASSERT_TRUE(Join(*second, port));
    EXPECT_EQ((std::vector<int>{ 1, 2 }), m_Manager->GetConnections());

    std::vector<std::string> duringEvent;
    gOnEvent = [&](const Event& event) {
        if (event.name != "OnPlayerDisconnected")
            return;
        const PlayerEntry* entry = m_Manager->FindPlayer(int(event.value));
        duringEvent.push_back(entry != nullptr && entry->removing ? m_Manager->GetIPAddress(int(event.value)) : "gone");
    };
    LogEntryCapture log;
    const std::string firstAddress = "127.0.0.1:" + std::to_string(first->Port());
    first->peer.Shutdown(200);
    second->peer.Shutdown(200);
    ASSERT_TRUE(Until({}, [&]() { return m_Manager->GetConnectionCount() == 0; }));
    EXPECT_EQ((std::vector<std::string>{ "127.0.0.1", "127.0.0.1" }), duringEvent) << "the entry is found, marked removing";
    EXPECT_EQ(1, log.Count("A client has disconnected from this server. Player ID 1, IP " + firstAddress, kLogModeLog)) << log.Describe();

    KitPeer third(1);
    ASSERT_TRUE(Join(third, port));
    EXPECT_EQ((std::vector<int>{ 3 }), m_Manager->GetConnections());
    EXPECT_EQ(0, m_Manager->FindPlayer(3)->slotIndex) << "the lowest free slot";
    EXPECT_TRUE(Heard("OnPlayerDisconnected", 1));
    EXPECT_TRUE(Heard("OnPlayerDisconnected", 2));
}

TEST_F(NetworkManagerTest, AMaximumOfTheCurrentPlayersTurnsTheNextAway)
{
    const uint16_t port = StartServer(8);
    std::vector<std::unique_ptr<KitPeer>> clients;
    for (int i = 0; i < 3; i++)
    {
        clients.push_back(std::make_unique<KitPeer>(1));
        ASSERT_TRUE(Join(*clients.back(), port));
    }
    m_Manager->SetMaxConnections(-1);
    EXPECT_EQ(3, m_Manager->GetMaxConnections());
    KitPeer fourth(1);
    ASSERT_TRUE(fourth.peer.Connect("127.0.0.1", port, "", 0));
    ASSERT_TRUE(Until({ &fourth }, [&]() { return fourth.Find(netkit::kIdNoFreeIncomingConnections) != nullptr; }));
    EXPECT_EQ(3, m_Manager->GetConnectionCount());
}

TEST_F(NetworkManagerTest, AnIncomingConnectionAtAClientIsClosed)
{
    KitPeer server(4, 4);
    const netkit::SystemAddress client = ConnectTo(server);
    server.Send(Message({ 1, 0, 1, 50, 2, 1, 2 }, kIdPlayerWelcome), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));
    m_Manager->GetPeer().SetMaximumIncomingConnections(1);
    LogEntryCapture log;
    KitPeer intruder(1);
    ASSERT_TRUE(intruder.peer.Connect("127.0.0.1", m_Manager->GetOwnAddress().port, "", 0));
    ASSERT_TRUE(Until({ &server, &intruder }, [&]() { return log.Count("New incoming connection but not a server.") == 1; })) << log.Describe();
    ASSERT_TRUE(Until({ &server, &intruder }, [&]() { return m_Manager->GetPeer().NumberOfConnections() == 1; })) << "the intruder's connection is closed";
    EXPECT_EQ(1, m_Manager->GetConnectionCount());
    EXPECT_TRUE(m_Manager->IsClient());
}

TEST_F(NetworkManagerTest, AnAddressListConnectsToTheFirstThatAnswers)
{
    LogEntryCapture log;
    EXPECT_EQ(-4, m_Manager->ConnectToAddresses({}, 1, 0, ""));
    EXPECT_EQ(1, log.Count("Empty host IP list given in Connect\n"));

    KitPeer server(4, 4);
    KitPeer silent(1);
    const uint16_t silentPort = silent.Port();
    EXPECT_EQ(0, m_Manager->ConnectToAddresses({ "127.0.0.1", "", "127.0.0.1" }, server.Port(), 0, "")) << "two addresses ping at once";
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; }));
    EXPECT_GE(log.Count("Received pong from " + server.Address().ToString(), kLogModeLog), 1) << log.Describe();
    (void)silentPort;
}

TEST_F(NetworkManagerTest, AnAddressListWithoutAnswerFailsAfterFiveSeconds)
{
    NetworkManager::SetClockForTesting(&FakeClock);
    gFakeNow = 1000;
    KitPeer silent(1);
    const uint16_t port = silent.Port();
    silent.peer.Shutdown(0);
    EXPECT_EQ(0, m_Manager->ConnectToAddresses({ "127.0.0.1", "127.0.0.1" }, port, 0, ""));
    LogEntryCapture log;
    gFakeNow = 1005;
    Settle({});
    EXPECT_TRUE(gEvents.empty()) << "five seconds are not more than five";
    gFakeNow = 1006;
    ASSERT_TRUE(Until({}, [&]() { return !gEvents.empty(); }));
    EXPECT_EQ((std::vector<Event>{ { "OnFailedToConnect", -5 } }), gEvents);
    EXPECT_EQ(1, log.Count("Unable to connect internally to NAT target(s), no response."));
    NetworkManager::SetClockForTesting(nullptr);
}

TEST_F(NetworkManagerTest, DisconnectTellsAServerToo)
{
    m_Manager->Disconnect(0, true);
    EXPECT_TRUE(gEvents.empty()) << "while disconnected nothing";
    StartServer();
    gEvents.clear();
    m_Manager->Disconnect(0, true);
    EXPECT_EQ((std::vector<Event>{ { "OnDisconnectedFromServer", 19 } }), gEvents);
}

TEST_F(NetworkManagerTest, GroupsHaveBitsOnlyFromZeroToThirtyOne)
{
    LogEntryCapture log;
    m_Manager->SetSendingSpecific(5, 1, true);
    m_Manager->SetReceivingEnabled(5, 1, true);
    EXPECT_EQ(1, log.Count("SetSendingEnabled failed because the player is not connected."));
    EXPECT_EQ(1, log.Count("SetReceivingEnabled failed because the player is not connected."));

    StartServer();
    for (int group : { 32, 33, -1, -32 })
    {
        m_Manager->SetSendingGlobal(group, true);
        EXPECT_FALSE(m_Manager->IsSendingGroupEnabled(group)) << group;
    }
    m_Manager->SetSendingGlobal(3, false);
    EXPECT_FALSE(m_Manager->IsSendingGroupEnabled(3));
    EXPECT_TRUE(m_Manager->IsSendingGroupEnabled(31));

    // Level -1 silences errors, not hard errors.
    m_Manager->SetDebugLevel(-1);
    KitPeer client(1);
    ASSERT_TRUE(Join(client, m_Manager->GetOwnAddress().port));
    LogEntryCapture quiet;
    client.Send(Message({}, 140), client.Find(kIdPlayerWelcome)->sender);
    m_Manager->SetSendingSpecific(9, 1, true);
    Settle({ &client });
    EXPECT_EQ(1u, quiet.Size()) << quiet.Describe();
    EXPECT_EQ(1, quiet.Count("SetSendingEnabled failed because the player is not connected."));

    m_Manager->SetDebugLevel(0);
    LogEntryCapture loud;
    client.Send(Message({}, 140), client.Find(kIdPlayerWelcome)->sender);
    ASSERT_TRUE(Until({ &client }, [&]() { return loud.Size() > 0; }));
    EXPECT_EQ(1, loud.Count("Unhandled message 140 from 127.0.0.1:" + std::to_string(client.Port())));
}

TEST_F(NetworkManagerTest, TheStoredFormKeepsTheFirstPrefabOfAGUID)
{
    GameObject* first = MakeGameObject("first");
    GameObject* second = MakeGameObject("second");
    NetworkManager::AssetToPrefab map;
    NetworkAssetGUID a, b;
    a.data[0] = 1, a.data[1] = 2, a.data[2] = 3, a.data[3] = 4;
    b.data[0] = 1, b.data[1] = 2, b.data[2] = 3, b.data[3] = 5;
    map[a] = PPtr<GameObject>(first);
    map[b] = PPtr<GameObject>(second);
    m_Manager->SetAssetToPrefab(map);
    m_Manager->SetDebugLevel(2);
    m_Manager->SetSendRate(30.0f);
    dynamic_array<uint8_t> bytes = WriteFields(*m_Manager);
    ASSERT_EQ(4u + 4u + 4u + 2u * 24u, bytes.size());

    NetworkManager* copy = Create<NetworkManager>();
    EXPECT_EQ(bytes.size(), ReadFields(*copy, bytes));
    EXPECT_EQ(2, copy->GetDebugLevel());
    EXPECT_FLOAT_EQ(30.0f, copy->GetSendRate());
    ASSERT_EQ(2u, copy->GetAssetToPrefab().size());
    EXPECT_EQ(second->GetInstanceID(), copy->GetAssetToPrefab().at(b).GetInstanceID());

    // The second pair's GUID made equal to the first's.
    bytes[12 + 24 + 12] = bytes[12 + 12];
    ReadFields(*copy, bytes);
    ASSERT_EQ(1u, copy->GetAssetToPrefab().size());
    EXPECT_EQ(first->GetInstanceID(), copy->GetAssetToPrefab().at(a).GetInstanceID());
}

TEST_F(NetworkManagerTest, TheQuitResetActsOnlyWhileTheQuitStands)
{
    StartServer();
    m_Manager->SetMaxConnections(7);
    m_Manager->SetMinimumAllocatableViewIDs(300);
    m_Manager->SetUseProxy(true);
    netkit::SystemAddress elsewhere;
    elsewhere.ip = 0x7F000001u;
    elsewhere.port = 1;
    m_Manager->SetFacilitatorAddress(elsewhere);
    m_Manager->SetTesterAddress(elsewhere);
    m_Manager->SetProxyAddress(elsewhere);

    m_Input->SetQuitRequested(false);
    m_Manager->ResetOnQuit();
    EXPECT_TRUE(m_Manager->IsServer()) << "a cancelled quit keeps the session";
    EXPECT_EQ(7, m_Manager->GetMaxConnections());

    m_Input->SetQuitRequested(true);
    m_Manager->ResetOnQuit();
    EXPECT_EQ(0, m_Manager->GetPeerType());
    EXPECT_EQ(0, m_Manager->GetMaxConnections());
    EXPECT_EQ(100, m_Manager->GetMinimumAllocatableViewIDs());
    EXPECT_FALSE(m_Manager->GetUseProxy());
    EXPECT_EQ(-1, m_Manager->GetTestResult());
    for (const auto& endpoint : { std::make_pair(m_Manager->GetFacilitatorAddress(), 50005), std::make_pair(m_Manager->GetTesterAddress(), 10737),
                                  std::make_pair(m_Manager->GetProxyAddress(), 10746) })
    {
        EXPECT_EQ(0u, endpoint.first.ip);
        EXPECT_EQ(endpoint.second, endpoint.first.port);
    }
}

TEST_F(NetworkManagerTest, TheModuleHandsTheFrameAndTheQuitToTheManager)
{
    ASSERT_NE(nullptr, GetNetworkHooks().networkFrameUpdate);
    ASSERT_NE(nullptr, GetPlayerStateHooks().shutdownNetworking);
    StartServer();
    KitPeer client(1);
    ASSERT_TRUE(client.peer.Connect("127.0.0.1", m_Manager->GetOwnAddress().port, "", 0));
    ASSERT_TRUE(Until({ &client }, [&]() { return client.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
    client.Send(JoinRequest(), client.Find(netkit::kIdConnectionRequestAccepted)->sender);
    // Frames through the player loop's hook only.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_Manager->GetConnectionCount() == 0 && std::chrono::steady_clock::now() < giveUp)
    {
        GetNetworkHooks().networkFrameUpdate(*m_Manager);
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(1, m_Manager->GetConnectionCount());
    m_Input->SetQuitRequested(true);
    GetPlayerStateHooks().shutdownNetworking(*m_Manager);
    EXPECT_EQ(0, m_Manager->GetPeerType());
}

namespace NetworkManagerTests
{
    // The client's side of the two-process session; its exit code names the first step that
    // failed.
    int RunClient(NetworkManager& client, int portPipe)
    {
        uint16_t port = 0;
        if (read(portPipe, &port, sizeof(port)) != sizeof(port))
            return 10;
        auto until = [&](const std::function<bool()>& done) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done())
            {
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                client.NetworkUpdate();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        };
        for (int round = 1; round <= 2; round++)
        {
            if (client.Connect("127.0.0.1", port, 0, "") != 0)
                return 20 + round;
            if (!until([&]() { return client.IsClient(); }) || client.GetPlayerID() != round)
                return 30 + round;
            client.AllocateViewID();
            client.AllocateViewID();
            if (!until([&]() { return client.GetViewIDAllocator().GetRequested() == 0; }) || client.GetViewIDAllocator().GetAvailableCount() != 148)
                return 40 + round;
            client.Disconnect(200, true);
        }
        return 0;
    }
}

TEST_F(NetworkManagerTest, AServerAndAClientInTwoProcessesJoinExchangeBatchesLeaveAndRejoin)
{
    int portPipe[2];
    ASSERT_EQ(0, pipe(portPipe));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        alarm(30);
        close(portPipe[1]);
        _exit(RunClient(*m_Manager, portPipe[0]));
    }
    close(portPipe[0]);
    const uint16_t port = StartServer();
    ASSERT_EQ(ssize_t(sizeof(port)), write(portPipe[1], &port, sizeof(port)));
    close(portPipe[1]);

    int status = 0;
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!ended && std::chrono::steady_clock::now() < giveUp)
    {
        m_Manager->NetworkUpdate();
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the client ends by itself";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the client's failed step";
    // The second client's leave may still be on its way.
    Until({}, [&]() { return Count("OnPlayerDisconnected") == 2; });
    EXPECT_EQ((std::vector<Event>{ { "OnServerInitialized", 0 }, { "OnPlayerConnected", 1 }, { "OnPlayerDisconnected", 1 }, { "OnPlayerConnected", 2 }, { "OnPlayerDisconnected", 2 } }), gEvents);
    EXPECT_EQ(1, m_Manager->FindOwner(NetworkViewID::AllocatedID(150))) << "the first client's requested batch";
    EXPECT_EQ(2, m_Manager->FindOwner(NetworkViewID::AllocatedID(200))) << "batches 4 to 6 went to the second";
    EXPECT_EQ(2, m_Manager->FindOwner(NetworkViewID::AllocatedID(349)));
    EXPECT_EQ(-1, m_Manager->FindOwner(NetworkViewID::AllocatedID(350)));
}

namespace NetworkManagerTests
{
    bool NothingResolves(const char*, uint32_t&)
    {
        return false;
    }
}

TEST_F(NetworkManagerTest, AServiceNameThatDoesNotResolveSaysWhichService)
{
    netkit::SetHostResolverForTesting(&NothingResolves);
    struct Restore
    {
        ~Restore()
        {
            netkit::SetHostResolverForTesting(nullptr);
            SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
        }
    } restore;
    MasterServerInterface* master = Create<MasterServerInterface>();
    SetManagerPtrInContext(ManagerContext::kMasterServerInterface, master);
    m_Manager->SetFacilitatorHost("facilitator.unresolvable");
    m_Manager->SetProxyHost("proxy.unresolvable");
    m_Manager->SetTesterHost("tester.unresolvable");
    master->SetHost("master.unresolvable");
    struct Case
    {
        const char* service;
        std::function<void()> use;
        const char* logged;
    };
    const Case kCases[] = {
        { "facilitator", [&]() { m_Manager->ConnectByGUID("1", ""); },
          "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled" },
        { "proxy", [&]() { m_Manager->SetUseProxy(true); m_Manager->Connect("127.0.0.1", 9999, 0, ""); m_Manager->SetUseProxy(false); },
          "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server." },
        { "tester", [&]() { m_Manager->TestConnection(false, true); },
          "Cannot resolve connection tester address, you must be connected to the internet before performing this or set the address to something accessible to you." },
        { "master server", [&]() { master->QueryHostList("town"); },
          "Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you." },
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.service);
        m_Manager->Disconnect(0, true);
        LogEntryCapture log;
        c.use();
        EXPECT_EQ(1, log.Count(c.logged)) << log.Describe();
    }
}
