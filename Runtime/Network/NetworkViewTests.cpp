// Network views and remote procedure calls against bare kit peers on 127.0.0.1.
#include <gtest/gtest.h>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkViewTests
{
    using namespace NetworkTesting;

    struct TransformState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };

    // A 27-stamped 127 or 128: its identifier, view ID and the Transform state behind them.
    struct StateMessage
    {
        int id = 0;
        NetworkViewID viewID;
        TransformState state;
        bool ok = false;
    };

    StateMessage DecodeState(const netkit::Packet& packet, netkit::ByteBuffer& recorded, const netkit::ByteBuffer* previous)
    {
        StateMessage message;
        netkit::BitStream stream(packet.data.data(), packet.data.size());
        uint8_t stamp = 0, id = 0;
        uint64_t time = 0;
        if (!stream.ReadUInt8(stamp) || stamp != netkit::kIdTimestamp || !stream.ReadUInt64(time) || !stream.ReadUInt8(id) || !ReadViewID(stream, message.viewID))
            return message;
        message.id = id;
        netkit::ByteBuffer record;
        if (previous != nullptr)
        {
            ValueSerializer serializer(stream, record, previous->data(), previous->size(), true);
            serializer.Serialize(message.state.position, 0.0f);
            serializer.Serialize(message.state.rotation, 0.0f);
            serializer.Serialize(message.state.scale, 0.0f);
            message.ok = serializer.IsOk();
        }
        else
        {
            ValueSerializer serializer(stream, true);
            serializer.Serialize(message.state.position, 0.0f);
            serializer.Serialize(message.state.rotation, 0.0f);
            serializer.Serialize(message.state.scale, 0.0f);
            message.ok = serializer.IsOk();
        }
        recorded = record;
        return message;
    }

    // A state message as a server writes it: delta against previous when given.
    netkit::BitStream EncodeState(int id, const NetworkViewID& viewID, TransformState state, netkit::ByteBuffer* recorded, const netkit::ByteBuffer* previous)
    {
        netkit::BitStream stream;
        stream.WriteUInt8(netkit::kIdTimestamp);
        stream.WriteUInt64(netkit::GetTime());
        stream.WriteUInt8(uint8_t(id));
        WriteViewID(viewID, stream);
        if (recorded != nullptr)
        {
            ValueSerializer serializer(stream, *recorded, previous != nullptr ? previous->data() : nullptr, previous != nullptr ? previous->size() : 0, false);
            serializer.Serialize(state.position, 0.0f);
            serializer.Serialize(state.rotation, 0.0f);
            serializer.Serialize(state.scale, 0.0f);
        }
        else
        {
            ValueSerializer serializer(stream, false);
            serializer.Serialize(state.position, 0.0f);
            serializer.Serialize(state.rotation, 0.0f);
            serializer.Serialize(state.scale, 0.0f);
        }
        return stream;
    }

    int StateId(const netkit::Packet& packet)
    {
        return packet.data.size() > 9 && packet.data[0] == netkit::kIdTimestamp ? packet.data[9] : -1;
    }

    struct ReceivedCall
    {
        std::string name;
        std::vector<uint8_t> payload;
        size_t bits;
        netkit::SystemAddress sender;
        uint64_t stamp;
    };

    class NetworkViewTest : public NetworkTest
    {
    protected:
        NetworkView* AddView(const char* name, int mode = NetworkView::kReliableDeltaCompressed)
        {
            GameObject* gameObject = MakeGameObject(name);
            NetworkView* view = static_cast<NetworkView*>(AddComponent(*gameObject, kClassID_NetworkView, nullptr));
            view->SetObserved(gameObject->QueryComponentExact<Transform>());
            view->SetStateSynchronization(mode);
            // The list follows the mode when the view is enabled again.
            view->SetEnabled(false);
            view->SetEnabled(true);
            return view;
        }
        Transform& TransformOf(NetworkView* view) { return *view->GetGameObject()->QueryComponentExact<Transform>(); }

        bool Join(KitPeer& client, uint16_t port)
        {
            if (!client.peer.Connect("127.0.0.1", port, "", 0))
                return false;
            if (!Until({ &client }, [&]() { return client.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }))
                return false;
            netkit::BitStream join;
            join.WriteUInt8(kIdJoinRequest);
            join.WriteInt32(1);
            client.Send(join, client.Find(netkit::kIdConnectionRequestAccepted)->sender);
            return Until({ &client }, [&]() { return client.Find(kIdPlayerWelcome) != nullptr; });
        }

        std::vector<const netkit::Packet*> States(const KitPeer& peer) const
        {
            std::vector<const netkit::Packet*> states;
            for (const netkit::Packet& packet : peer.packets)
            {
                if (StateId(packet) == kIdViewStateUpdate || StateId(packet) == kIdViewStateFull)
                    states.push_back(&packet);
            }
            return states;
        }

        // Records every call of the names at the peer.
        void Listen(KitPeer& peer, std::vector<ReceivedCall>& calls, std::initializer_list<const char*> names)
        {
            for (const char* name : names)
            {
                peer.peer.RegisterRpc(name, [&calls](const netkit::RpcCall& call) {
                    calls.push_back(ReceivedCall{ call.name, std::vector<uint8_t>(call.payload, call.payload + (call.bitCount + 7) / 8), call.bitCount, call.sender, call.remoteTime });
                });
            }
        }
    };
}

using namespace NetworkViewTests;

TEST_F(NetworkViewTest, ANewPlayerGetsTheFullStateThenOnlyChanges)
{
    struct Case
    {
        int mode;
        bool updatesEveryRound;
    };
    for (const Case& c : { Case{ NetworkView::kReliableDeltaCompressed, false }, Case{ NetworkView::kUnreliableBruteForce, true } })
    {
        SCOPED_TRACE(c.mode);
        const uint16_t port = StartServer();
        m_Manager->SetSendRate(-1.0f);
        NetworkView* view = AddView("moving", c.mode);
        view->SetViewID(m_Manager->AllocateViewID());
        EXPECT_EQ(m_Manager->GetOwnAddress(), view->GetOwnerAddress()) << "the server's own ID";
        TransformOf(view).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        KitPeer client(1);
        ASSERT_TRUE(Join(client, port));
        ASSERT_TRUE(Until({ &client }, [&]() { return States(client).size() >= 1; }));
        Settle({ &client });
        const bool delta = c.mode == NetworkView::kReliableDeltaCompressed;
        netkit::ByteBuffer recorded;
        const netkit::ByteBuffer empty;
        StateMessage full = DecodeState(*States(client).front(), recorded, delta ? &empty : nullptr);
        EXPECT_EQ(kIdViewStateFull, full.id);
        EXPECT_EQ(view->GetViewID(), full.viewID);
        EXPECT_TRUE(full.ok);
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), full.state.position);
        EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), full.state.scale);
        if (!c.updatesEveryRound)
            EXPECT_EQ(1u, States(client).size()) << "nothing changed, nothing sent";
        else
        {
            EXPECT_GT(States(client).size(), 1u);
            EXPECT_EQ(kIdViewStateUpdate, StateId(*States(client).back()));
        }

        if (delta)
        {
            // Below the tolerances, then above them.
            TransformOf(view).SetLocalPosition(Vector3f(1.000005f, 2.0f, 3.0f));
            Settle({ &client });
            EXPECT_EQ(1u, States(client).size());
            TransformOf(view).SetLocalPosition(Vector3f(1.5f, 2.0f, 3.0f));
            ASSERT_TRUE(Until({ &client }, [&]() { return States(client).size() == 2; }));
            netkit::ByteBuffer next;
            StateMessage update = DecodeState(*States(client).back(), next, &recorded);
            EXPECT_EQ(kIdViewStateUpdate, update.id);
            EXPECT_EQ(Vector3f(1.5f, 2.0f, 3.0f), update.state.position);
        }
        m_Manager->Disconnect(0, true);
        DestroyObjectImmediate(view->GetGameObject());
    }
}

TEST_F(NetworkViewTest, AClientAppliesTheServersStateOnlyAfterTheInitialStateInDeltaMode)
{
    KitPeer server(4, 4);
    EXPECT_EQ(0, m_Manager->Connect("127.0.0.1", server.Port(), 0, ""));
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; }));
    const netkit::SystemAddress client = server.Find(kIdJoinRequest)->sender;
    netkit::BitStream welcome;
    welcome.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        welcome.WriteInt32(word);
    server.Send(welcome, client);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));

    NetworkView* delta = AddView("delta");
    delta->SetViewIDField(NetworkViewID::SceneID(1));
    NetworkView* plain = AddView("plain", NetworkView::kUnreliableBruteForce);
    plain->SetViewIDField(NetworkViewID::SceneID(2));
    const TransformState moved = { Vector3f(4.0f, 5.0f, 6.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };

    {
        LogEntryCapture log;
        server.Send(EncodeState(kIdViewStateUpdate, delta->GetViewID(), moved, nullptr, nullptr), client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Received state update for view ID SceneID: 1 Level Prefix: 0 but no initial state has ever been sent. Ignoring message.\n")) << log.Describe();
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), TransformOf(delta).GetLocalPosition());
    }
    server.Send(EncodeState(kIdViewStateUpdate, plain->GetViewID(), moved, nullptr, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(plain).GetLocalPosition() == moved.position; })) << "unreliable mode applies it";

    netkit::ByteBuffer recorded;
    server.Send(EncodeState(kIdViewStateFull, delta->GetViewID(), moved, &recorded, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == moved.position; }));
    EXPECT_TRUE(delta->HasReceivedInitialState());
    TransformState further = moved;
    further.position = Vector3f(7.0f, 5.0f, 6.0f);
    netkit::ByteBuffer next;
    server.Send(EncodeState(kIdViewStateUpdate, delta->GetViewID(), further, &next, &recorded), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == further.position; }));

    // A client's own view takes no state from the server.
    NetworkView* own = AddView("own");
    own->SetViewID(m_Manager->AllocateViewID());
    EXPECT_EQ(m_Manager->GetOwnAddress(), own->GetOwnerAddress());
    LogEntryCapture log;
    server.Send(EncodeState(kIdViewStateUpdate, own->GetViewID(), further, nullptr, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
    EXPECT_EQ(1, log.Count("State update for an object this players owns has been received. Packet was ignored."));
}

TEST_F(NetworkViewTest, GroupsScopeAndUnsupportedObservedComponents)
{
    NetworkView* view = AddView("view");
    {
        LogEntryCapture log;
        view->SetGroup(5);
        for (int group : { 32, -1 })
            view->SetGroup(group);
        EXPECT_EQ(5, view->GetGroup());
        EXPECT_EQ(2, log.Count("Groups must be between 0 and 31."));
        EXPECT_FALSE(view->SetScope(3, false));
        EXPECT_EQ(1, log.Count("Player index 3 not found when setting scope in network view AllocatedID: 0"));
    }
    view->SetScopeBit(5, false);
    for (int slot = 0; slot < 5; slot++)
        EXPECT_FALSE(view->GetScopeBit(slot)) << slot;
    EXPECT_TRUE(view->GetScope(9)) << "a slot beyond the array comes into scope";

    // A collider cannot be packed.
    GameObject* boxed = MakeGameObject("boxed");
    Duroz::Component* box = AddComponent(*boxed, kClassID_BoxCollider, nullptr);
    view->SetObserved(box);
    LogEntryCapture log;
    netkit::BitStream stream;
    EXPECT_FALSE(view->PackState(stream, nullptr, nullptr, 0, kIdViewStateUpdate));
    EXPECT_EQ(1, log.Count("Network View synchronization of  BoxCollider is not supported. Pack the state manually from a script.")) << log.Describe();
}

TEST_F(NetworkViewTest, TheServersCallsReachItsPlayersAndTheBufferServesLateJoiners)
{
    const uint16_t port = StartServer();
    m_Manager->SetDebugLevel(1);
    std::vector<ReceivedCall> first, second, late;
    KitPeer a(1), b(1);
    Listen(a, first, { "Hello" });
    Listen(b, second, { "Hello" });
    ASSERT_TRUE(Join(a, port));
    ASSERT_TRUE(Join(b, port));
    m_Manager->SetSendingSpecific(2, 3, false);

    netkit::BitStream payload;
    payload.WriteInt32(42);
    m_Manager->SendRPC("Hello", NetworkManager::kRPCServer, payload, NetworkViewID::AllocatedID(7), 0);
    m_Manager->SendRPC("Hello", NetworkManager::kRPCServer | NetworkManager::kRPCBuffered, payload, NetworkViewID::AllocatedID(7), 3);
    m_Manager->SendRPC("Hello", NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, payload, NetworkViewID::AllocatedID(8), 40);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return first.size() == 2 && second.size() == 1; }));
    Settle({ &a, &b });
    EXPECT_EQ(2u, first.size()) << "mode 0 of a server still reaches every player; a group of 40 reaches none";
    EXPECT_EQ(1u, second.size()) << "the second player's group 3 is off";
    EXPECT_NE(0u, first.front().stamp);
    EXPECT_EQ(2u, m_Manager->GetRPCBuffer().size());

    // A late joiner gets the buffer, with a stamp of its own.
    KitPeer c(1);
    Listen(c, late, { "Hello" });
    ASSERT_TRUE(Join(c, port));
    ASSERT_TRUE(Until({ &c }, [&]() { return late.size() == 2; }));
    EXPECT_GE(late.front().stamp, first.front().stamp);

    struct Removal
    {
        int player;
        NetworkViewID viewID;
        uint32_t mask;
        size_t left;
    };
    const Removal kRemovals[] = {
        { -1, NetworkViewID::Unassigned(), 0u, 2u },
        { 5, NetworkViewID::Unassigned(), 0xFFFFFFFFu, 2u },
        { -1, NetworkViewID::AllocatedID(9), 0xFFFFFFFFu, 2u },
        { -1, NetworkViewID::Unassigned(), 0xFFFFFFFFu, 1u },
    };
    for (const Removal& removal : kRemovals)
    {
        m_Manager->RemoveRPCs(removal.player, removal.viewID, removal.mask);
        EXPECT_EQ(removal.left, m_Manager->GetRPCBuffer().size()) << removal.player << " " << removal.mask;
    }
    EXPECT_EQ(40u, m_Manager->GetRPCBuffer().front().group) << "a group without a bit is never removed";
}

TEST_F(NetworkViewTest, AClientsRemovalGoesToTheServer)
{
    KitPeer server(4, 4);
    EXPECT_EQ(0, m_Manager->Connect("127.0.0.1", server.Port(), 0, ""));
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; }));
    const netkit::SystemAddress client = server.Find(kIdJoinRequest)->sender;
    netkit::BitStream welcome;
    welcome.WriteUInt8(kIdPlayerWelcome);
    for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
        welcome.WriteInt32(word);
    server.Send(welcome, client);
    ASSERT_TRUE(Until({ &server }, [&]() { return m_Manager->IsClient(); }));
    m_Manager->RemoveRPCs(1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdDropBufferedRPCs) != nullptr; }));
    const netkit::Packet& removal = *server.Find(kIdDropBufferedRPCs);
    netkit::BitStream expected;
    expected.WriteUInt8(kIdDropBufferedRPCs);
    expected.WriteInt32(1);
    WriteViewID(NetworkViewID::Unassigned(), expected);
    expected.WriteUInt32(0xFFFFFFFFu);
    EXPECT_EQ(Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), Hex(removal.data.data(), removal.data.size()));
}

TEST_F(NetworkViewTest, TheServerRelaysAClientsCallsWithTheClientsStampAndBuffersThem)
{
    const uint16_t port = StartServer();
    NetworkView* view = AddView("target");
    view->SetViewID(m_Manager->AllocateViewID());
    m_Manager->RegisterRPC("Wave");
    std::vector<ReceivedCall> atA, atB;
    KitPeer a(1), b(1);
    Listen(a, atA, { "Wave" });
    Listen(b, atB, { "Wave" });
    ASSERT_TRUE(Join(a, port));
    ASSERT_TRUE(Join(b, port));
    const netkit::SystemAddress server = a.Find(kIdPlayerWelcome)->sender;

    auto call = [&](int mode, const NetworkViewID& id, bool relay = false, uint32_t target = 0) {
        netkit::BitStream payload;
        WriteViewID(id, payload);
        payload.WriteBits(uint64_t(mode), 3);
        if ((mode & 3) == 3)
        {
            payload.WriteBit(relay);
            if (relay)
                payload.WriteUInt32(target);
        }
        payload.WriteInt32(7);
        return payload;
    };
    const uint64_t before = netkit::GetTime();
    {
        LogEntryCapture log;
        ASSERT_TRUE(a.peer.CallRpc("Wave", call(NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, view->GetViewID()), netkit::kHighPriority,
                                   netkit::kReliableOrdered, 0, server, false, true, 0, netkit::SystemAddress(), before - 5000));
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 1; }));
        EXPECT_EQ(1, log.Count("RPC call failed because the function 'Wave' does not exist in any script attached to'target'")) << "no script here";
    }
    EXPECT_TRUE(atA.empty()) << "the caller does not get its own call back";
    EXPECT_LT(atB.front().stamp, before) << "the caller's stamp travels on";
    ASSERT_EQ(1u, m_Manager->GetRPCBuffer().size());
    EXPECT_EQ(1, m_Manager->GetRPCBuffer().front().sender);

    {
        LogEntryCapture log;
        a.peer.CallRpc("Wave", call(NetworkManager::kRPCOthers, NetworkViewID::AllocatedID(999)), netkit::kHighPriority, netkit::kReliableOrdered, 0, server, false, true);
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Could't invoke RPC function 'Wave' because the networkView 'AllocatedID: 999' doesn't exist")) << log.Describe();
    }

    // One player's call for another: relayed with the flag cleared, from the server.
    m_Manager->SetDebugLevel(2);
    LogEntryCapture log;
    a.peer.CallRpc("Wave", call(NetworkManager::kRPCPlayer, view->GetViewID(), true, 2), netkit::kHighPriority, netkit::kReliableOrdered, 0, server, false, true);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 2; }));
    EXPECT_EQ(1, log.Count("Relay RPC to specifc target - player ID 2", kLogModeLog)) << log.Describe();
    EXPECT_EQ(server, atB.back().sender);
    const netkit::BitStream cleared = call(NetworkManager::kRPCPlayer, view->GetViewID());
    EXPECT_EQ(cleared.GetNumberOfBitsUsed(), atB.back().bits);
    EXPECT_EQ(Hex(cleared.GetData(), cleared.GetNumberOfBytesUsed()), Hex(atB.back().payload.data(), atB.back().payload.size()));
}

TEST_F(NetworkViewTest, DestroyFindsTheViewOrSaysWhy)
{
    LogEntryCapture log;
    m_Manager->Destroy(NetworkViewID::AllocatedID(3));
    EXPECT_EQ(1, log.Count("Couldn't destroy object because the associate network view was not found"));

    const uint16_t port = StartServer();
    std::vector<ReceivedCall> atA, atB;
    KitPeer a(1), b(1);
    Listen(a, atA, { "__RPCNetworkDestroy" });
    Listen(b, atB, { "__RPCNetworkDestroy" });
    ASSERT_TRUE(Join(a, port));
    ASSERT_TRUE(Join(b, port));
    NetworkView* scene = AddView("scene");
    scene->SetViewIDField(NetworkViewID::SceneID(4));
    NetworkView* own = AddView("own");
    own->SetViewID(m_Manager->AllocateViewID());
    NetworkView* theirs = AddView("theirs");
    theirs->SetViewID(NetworkViewID::AllocatedID(60));
    const int theirsID = theirs->GetInstanceID();
    EXPECT_EQ(1, m_Manager->FindOwner(theirs->GetViewID()));

    m_Manager->DestroyPlayerObjects(0);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return atA.size() == 2 && atB.size() == 2; }));
    EXPECT_EQ(nullptr, m_Manager->FindView(NetworkViewID::SceneID(4))) << "scene views belong to the server";
    EXPECT_NE(nullptr, FindObjectByInstanceID(theirsID));

    // A player's destroy of a view the server does not know is still passed on, with group 0.
    netkit::BitStream payload;
    WriteViewID(NetworkViewID::AllocatedID(77), payload);
    a.peer.CallRpc("__RPCNetworkDestroy", payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, a.Find(kIdPlayerWelcome)->sender, false, false);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 3; }));
    Settle({ &a, &b });
    EXPECT_EQ(2u, atA.size()) << "not back to its sender";
}

TEST_F(NetworkViewTest, InstantiateCreatesListedPrefabsHereAndEverywhere)
{
    GameObject* prefab = MakeGameObject("Prefab");
    NetworkView* prefabView = static_cast<NetworkView*>(AddComponent(*prefab, kClassID_NetworkView, nullptr));
    (void)prefabView;
    GameObject* unlisted = MakeGameObject("Unlisted");
    NetworkManager::AssetToPrefab prefabs;
    NetworkAssetGUID guid;
    guid.data[0] = 9;
    prefabs[guid] = PPtr<GameObject>(prefab);
    m_Manager->SetAssetToPrefab(prefabs);

    {
        LogEntryCapture log;
        EXPECT_EQ(nullptr, m_Manager->Instantiate(*prefab, Vector3f(), Quaternionf::identity, 0));
        EXPECT_EQ(1, log.Count("Failed Network.Instantiate because we are not connected."));
    }
    const uint16_t port = StartServer();
    std::vector<ReceivedCall> calls;
    KitPeer client(1);
    Listen(client, calls, { "__RPCNetworkInstantiate" });
    ASSERT_TRUE(Join(client, port));
    {
        LogEntryCapture log;
        EXPECT_EQ(nullptr, m_Manager->Instantiate(*unlisted, Vector3f(), Quaternionf::identity, 0));
        EXPECT_EQ(1, log.Count("The object Unlisted must be a prefab in the project view."));
    }

    Object* made = m_Manager->Instantiate(*prefab, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity, 0);
    ASSERT_NE(nullptr, made);
    ASSERT_TRUE(made->IsDerivedFrom(kClassID_GameObject)) << "index 255 returns the game object";
    GameObject* clone = static_cast<GameObject*>(made);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), clone->QueryComponentExact<Transform>()->GetPosition());
    NetworkView* cloneView = clone->QueryComponent<NetworkView>();
    ASSERT_NE(nullptr, cloneView);
    EXPECT_EQ(NetworkViewID::AllocatedID(1), cloneView->GetViewID());
    ASSERT_EQ(1u, m_Manager->GetRPCBuffer().size());
    EXPECT_EQ(NetworkViewID::AllocatedID(1), m_Manager->GetRPCBuffer().front().viewID) << "the server's own, under its first ID";
    ASSERT_TRUE(Until({ &client }, [&]() { return calls.size() == 1; }));

    // The payload: group, GUID, index, position, rotation, count, IDs.
    netkit::BitStream payload(calls[0].payload.data(), calls[0].payload.size(), calls[0].bits);
    int32_t words[5] = {};
    for (int32_t& word : words)
        payload.ReadInt32(word);
    EXPECT_EQ(0, words[0]);
    EXPECT_EQ(9, words[1]);
    uint8_t index = 0;
    payload.ReadUInt8(index);
    EXPECT_EQ(255, index);
    float pose[7] = {};
    for (float& value : pose)
        payload.ReadFloat(value);
    int32_t count = 0;
    payload.ReadInt32(count);
    EXPECT_EQ(1, count);

    // A client's instantiation whose view-ID count the message cannot hold makes nothing.
    netkit::BitStream bad;
    bad.WriteInt32(0);
    for (int i = 0; i < 4; i++)
        bad.WriteInt32(i == 0 ? 9 : 0);
    bad.WriteUInt8(255);
    for (int i = 0; i < 7; i++)
        bad.WriteFloat(0.0f);
    bad.WriteInt32(1000000);
    LogEntryCapture log;
    client.peer.CallRpc("__RPCNetworkInstantiate", bad, netkit::kHighPriority, netkit::kReliableOrdered, 0, client.Find(kIdPlayerWelcome)->sender, false, true);
    ASSERT_TRUE(Until({ &client }, [&]() { return log.Size() > 0; }));
    EXPECT_EQ(1, log.Count("Network.Instantiate received a malformed message from 127.0.0.1:" + std::to_string(client.Port()))) << log.Describe();
    EXPECT_EQ(1u, m_Manager->GetRPCBuffer().size()) << "nothing buffered";

    // A well-formed one from the client is created and buffered under the unassigned ID.
    netkit::BitStream good;
    good.WriteInt32(0);
    for (int i = 0; i < 4; i++)
        good.WriteInt32(i == 0 ? 9 : 0);
    good.WriteUInt8(255);
    for (int i = 0; i < 7; i++)
        good.WriteFloat(i == 6 ? 1.0f : 0.0f);
    good.WriteInt32(2);
    WriteViewID(NetworkViewID::AllocatedID(50), good);
    WriteViewID(NetworkViewID::AllocatedID(51), good);
    LogEntryCapture mismatch;
    client.peer.CallRpc("__RPCNetworkInstantiate", good, netkit::kHighPriority, netkit::kReliableOrdered, 0, client.Find(kIdPlayerWelcome)->sender, false, true);
    ASSERT_TRUE(Until({ &client }, [&]() { return m_Manager->GetRPCBuffer().size() == 2; }));
    EXPECT_EQ(NetworkViewID::Unassigned(), m_Manager->GetRPCBuffer().back().viewID);
    EXPECT_EQ(1, m_Manager->GetRPCBuffer().back().sender);
    EXPECT_EQ(1, mismatch.Count("Network.Instantiate received non-matching number of view id's as contained in prefab")) << "two IDs for one view";
    EXPECT_NE(nullptr, m_Manager->FindView(NetworkViewID::AllocatedID(50))) << "the clone stays";
}
