// Network views and remote procedure calls against bare kit peers on 127.0.0.1.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NetworkViewTests
{
    using namespace NetworkTesting;

    // The members stand in the order in which they cross the wire: EncodeState writes and
    // DecodeState reads position, then rotation, then scale. Nothing in a message names a value,
    // so a new order in one function needs the same order in the other.
    struct TransformState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };

    // A 27-stamped 127 or 128: its identifier, view ID and the Transform state behind them.
    struct StateMessage
    {
        // Stays 0 when the header could not be read, which tells a foreign or truncated packet
        // from a state message.
        int id = 0;
        NetworkViewID viewID;
        TransformState state;
        // Set from the serializer once all three values were asked for. The identifier and view ID
        // can be filled in while this is still false, so a test has to check it before it trusts
        // the state.
        bool ok = false;
    };

    // Reads the header and then the state. The pointer previous chooses the format as well as the
    // base: non-null means delta compressed, even when the buffer is empty as for a first full
    // state, and null means plain values. What comes back in recorded is the base for decoding the
    // next delta.
    StateMessage DecodeState(const netkit::Packet& packet, netkit::ByteBuffer& recorded, const netkit::ByteBuffer* previous)
    {
        StateMessage message;
        netkit::BitStream stream(packet.data.data(), packet.data.size());
        uint8_t stamp = 0, id = 0;
        uint64_t time = 0;
        // The reads run in wire order and stop at the first failure. A packet that is no state
        // message returns here with ok false and leaves recorded untouched.
        if (!stream.ReadUInt8(stamp) || stamp != netkit::kIdTimestamp || !stream.ReadUInt64(time) || !stream.ReadUInt8(id) || !ReadViewID(stream, message.viewID))
            return message;
        message.id = id;
        // A separate buffer, because the serializer still reads from previous while it fills this
        // one. Copying only at the end lets a caller pass one buffer as both recorded and
        // previous. In the plain format it stays empty, so recorded is emptied.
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

    // What every state message starts with: the time stamp, its identifier and the view's ID.
    void WriteStateHeader(netkit::BitStream& stream, int id, const NetworkViewID& viewID)
    {
        stream.WriteUInt8(netkit::kIdTimestamp);
        // The time takes eight bytes after the one-byte stamp, which puts the identifier at byte
        // 9, where StateId looks for it.
        stream.WriteUInt64(netkit::GetTime());
        stream.WriteUInt8(uint8_t(id));
        WriteViewID(viewID, stream);
    }

    // A state message as a server writes it: delta against previous when given.
    netkit::BitStream EncodeState(int id, const NetworkViewID& viewID, TransformState state, netkit::ByteBuffer* recorded, const netkit::ByteBuffer* previous)
    {
        netkit::BitStream stream;
        WriteStateHeader(stream, id, viewID);
        // Here recorded chooses the format: with a buffer the state is written delta compressed
        // and the buffer receives the next base, without one the values are written plain and
        // previous is not looked at.
        if (recorded != nullptr)
        {
            // A null previous becomes a null pointer with length 0, which gives a whole state in
            // the delta format. The closing false makes the serializer write; DecodeState passes
            // true to read with the same calls.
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

    // Gives the identifier behind the time stamp, or -1 for a packet that has none, so it can be
    // called on whatever a peer received.
    int StateId(const netkit::Packet& packet)
    {
        // One stamp byte and eight time bytes come first, so index 9 exists only from ten bytes
        // on. A packet of nine bytes gives -1 rather than a read past its end.
        return packet.data.size() > 9 && packet.data[0] == netkit::kIdTimestamp ? packet.data[9] : -1;
    }

    // A copy of one remote call, kept because the tests look at it after the callback that
    // delivered it has returned.
    struct ReceivedCall
    {
        std::string name;
        std::vector<uint8_t> payload;
        // The exact length in bits. The payload is rounded up to whole bytes, so this is needed to
        // read it back or compare it without counting the padding.
        size_t bits;
        netkit::SystemAddress sender;
        uint64_t stamp;
    };

    // Helpers for both directions: a bare peer that joins the manager's server, and the manager
    // joining a bare server. In either case the test sees the raw packets of the side it plays by
    // hand.
    class NetworkViewTest : public NetworkTest
    {
    protected:
        // Plays a client's side of the handshake: connect, wait until the connection is accepted,
        // send the join request to the address that accepted it, wait for the welcome. The order
        // of the Join calls in a test settles the player numbers: the first peer is player 1, the
        // second player 2.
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

        // Joins as Join does, recording every destroy the server sends the player.
        bool JoinHearingDestroys(KitPeer& player, std::vector<ReceivedCall>& destroys, uint16_t port)
        {
            // Registered before joining, so that a destroy sent right after the welcome already
            // finds its handler.
            Listen(player, destroys, { "__RPCNetworkDestroy" });
            return Join(player, port);
        }

        // The manager connects to the bare server and is welcomed as player 1.
        bool JoinAsPlayerOne(KitPeer& server, netkit::SystemAddress& client)
        {
            if (m_Manager->Connect("127.0.0.1", server.Port(), 0, "") != 0 ||
                !Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; }))
                return false;
            // The address is only known from the join request, and the test needs it for
            // everything it sends to the manager afterwards.
            client = server.Find(kIdJoinRequest)->sender;
            netkit::BitStream welcome;
            welcome.WriteUInt8(kIdPlayerWelcome);
            for (int32_t word : { 1, 0, 1, 50, 2, 1, 2 })
                welcome.WriteInt32(word);
            // The manager counts as a client only after this welcome, so the wait below is for its
            // state and not just for the connection.
            server.Send(welcome, client);
            return Until({ &server }, [&]() { return m_Manager->IsClient(); });
        }

        // A view as a scene holds it: its ID is the scene's, known to every peer.
        NetworkView* AddSceneView(const char* name, int sceneID, int mode = NetworkView::kReliableDeltaCompressed)
        {
            NetworkView* view = AddView(name, mode);
            view->SetViewIDField(NetworkViewID::SceneID(sceneID));
            return view;
        }

        // Picks updates and full states in the order of arrival. The pointers lead into
        // peer.packets, so the tests call this afresh after each wait instead of keeping a result
        // while more packets come in.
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
                // The handler holds calls by reference, so the vector has to outlive the peer. The
                // tests declare their vectors before their peers for that reason, since locals are
                // destroyed in reverse order.
                peer.peer.RegisterRpc(name, [&calls](const netkit::RpcCall& call) {
                    // The payload is copied in whole bytes, rounded up: 33 bits give (33 + 7) / 8
                    // = 5 bytes, while 32 bits give 4.
                    calls.push_back(ReceivedCall{ call.name, std::vector<uint8_t>(call.payload, call.payload + (call.bitCount + 7) / 8), call.bitCount, call.sender, call.remoteTime });
                });
            }
        }
    };
}

using namespace NetworkViewTests;

// Runs one scenario in both modes. The delta mode sends the full state once and then stays silent
// until something changes; the brute force mode repeats the state as updates although nothing
// moved.
TEST_F(NetworkViewTest, ANewPlayerGetsTheFullStateThenOnlyChanges)
{
    struct Case
    {
        // Also decides how the packets are decoded, because the two modes differ in format and not
        // only in how often they send.
        int mode;
        bool updatesEveryRound;
    };
    for (const Case& c : { Case{ NetworkView::kReliableDeltaCompressed, false }, Case{ NetworkView::kUnreliableBruteForce, true } })
    {
        SCOPED_TRACE(c.mode);
        const uint16_t port = StartServer();
        m_Manager->SetSendRate(-1.0f);
        NetworkView* view = AddView("moving", c.mode);
        // The view gets its ID only after the server has started, so that the ID is one of the
        // server's own, as the owner check confirms.
        view->SetViewID(m_Manager->AllocateViewID());
        EXPECT_EQ(m_Manager->GetOwnAddress(), view->GetOwnerAddress()) << "the server's own ID";
        // Moved before the client joins, so the position can reach the client only through its
        // first full state and not as a later change.
        TransformOf(view).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        KitPeer client(1);
        ASSERT_TRUE(Join(client, port));
        ASSERT_TRUE(Until({ &client }, [&]() { return States(client).size() >= 1; }));
        // Gives further packets time to arrive. Without it the count of exactly one in delta mode
        // would prove nothing, as it would be taken right after the first packet.
        Settle({ &client });
        const bool delta = c.mode == NetworkView::kReliableDeltaCompressed;
        netkit::ByteBuffer recorded;
        const netkit::ByteBuffer empty;
        // The empty buffer selects the delta format without a base, which is how a first full
        // state is written. The plain mode passes null. In delta mode recorded then holds the base
        // for the update decoded below.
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
            // The position moved by about 0.000005, too little to count as a change, so the client
            // must still have its single packet after the wait.
            Settle({ &client });
            EXPECT_EQ(1u, States(client).size());
            TransformOf(view).SetLocalPosition(Vector3f(1.5f, 2.0f, 3.0f));
            ASSERT_TRUE(Until({ &client }, [&]() { return States(client).size() == 2; }));
            netkit::ByteBuffer next;
            // Decoded against the first state, because an update carries only what changed: x goes
            // from 1 to 1.5, and the values that did not move come out of recorded.
            StateMessage update = DecodeState(*States(client).back(), next, &recorded);
            EXPECT_EQ(kIdViewStateUpdate, update.id);
            EXPECT_EQ(Vector3f(1.5f, 2.0f, 3.0f), update.state.position);
        }
        // Both cases share one manager, so the server and the view of this round are removed
        // before the next round starts a server and adds a view of the same name.
        m_Manager->Disconnect(0, true);
        DestroyObjectImmediate(view->GetGameObject());
    }
}

// The bare peer plays the server and sends hand-made states to the manager as client. A delta view
// needs a full state first because an update has no base before it; a brute force view takes
// updates at once.
TEST_F(NetworkViewTest, AClientAppliesTheServersStateOnlyAfterTheInitialStateInDeltaMode)
{
    KitPeer server(4, 4);
    netkit::SystemAddress client;
    ASSERT_TRUE(JoinAsPlayerOne(server, client));

    NetworkView* delta = AddSceneView("delta", 1);
    NetworkView* plain = AddSceneView("plain", 2, NetworkView::kUnreliableBruteForce);
    const TransformState moved = { Vector3f(4.0f, 5.0f, 6.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };

    {
        // The capture has its own block so that it holds just the message about the early update.
        // The position check after it shows that the update was dropped and not merely reported.
        LogEntryCapture log;
        server.Send(EncodeState(kIdViewStateUpdate, delta->GetViewID(), moved, nullptr, nullptr), client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        EXPECT_EQ(1, log.Count("Received state update for view ID SceneID: 1 Level Prefix: 0 but no initial state has ever been sent. Ignoring message.\n")) << log.Describe();
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), TransformOf(delta).GetLocalPosition());
    }
    // The same state and the same identifier as for the delta view, so the mode of the view is the
    // only reason for the different outcome.
    server.Send(EncodeState(kIdViewStateUpdate, plain->GetViewID(), moved, nullptr, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(plain).GetLocalPosition() == moved.position; })) << "unreliable mode applies it";

    netkit::ByteBuffer recorded;
    // This one is written with a record buffer, which makes it delta format with no base. The
    // buffer matches what the client now remembers, and the next update has to be written against
    // it.
    server.Send(EncodeState(kIdViewStateFull, delta->GetViewID(), moved, &recorded, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == moved.position; }));
    EXPECT_TRUE(delta->HasReceivedInitialState());
    TransformState further = moved;
    further.position = Vector3f(7.0f, 5.0f, 6.0f);
    netkit::ByteBuffer next;
    // Only x differs from the base, 7 instead of 4. The client arrives at (7, 5, 6) only if it
    // kept y and z from the full state.
    server.Send(EncodeState(kIdViewStateUpdate, delta->GetViewID(), further, &next, &recorded), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == further.position; }));

    // A client's own view takes no state from the server.
    NetworkView* own = AddView("own");
    // An ID allocated by the client itself makes it the owner. Its own state is then the one that
    // counts, so the server's update is refused with a message whatever the mode.
    own->SetViewID(m_Manager->AllocateViewID());
    EXPECT_EQ(m_Manager->GetOwnAddress(), own->GetOwnerAddress());
    LogEntryCapture log;
    server.Send(EncodeState(kIdViewStateUpdate, own->GetViewID(), further, nullptr, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
    EXPECT_EQ(1, log.Count("State update for an object this players owns has been received. Packet was ignored."));
}

// Covers checks that need no connection: the range of groups, the scope bits of players and a
// component type that cannot be packed.
TEST_F(NetworkViewTest, GroupsScopeAndUnsupportedObservedComponents)
{
    NetworkView* view = AddView("view");
    {
        LogEntryCapture log;
        view->SetGroup(5);
        // 32 and -1 lie just outside the valid range of 0 to 31. A refused value leaves the
        // earlier group 5 in place and logs one error, hence the count of two.
        for (int group : { 32, -1 })
            view->SetGroup(group);
        EXPECT_EQ(5, view->GetGroup());
        EXPECT_EQ(2, log.Count("Groups must be between 0 and 31."));
        // No player is connected, so index 3 cannot be found: the call returns false and says why.
        EXPECT_FALSE(view->SetScope(3, false));
        EXPECT_EQ(1, log.Count("Player index 3 not found when setting scope in network view AllocatedID: 0"));
    }
    // Setting bit 5 makes the lower slots exist too, and those read as out of scope. Slot 9 still
    // lies beyond the array, so asking for its scope takes the other path and answers true.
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
    // PackState returns false for a type it cannot write, just as it does when nothing changed.
    // The error in the log is what tells the two apart.
    EXPECT_FALSE(view->PackState(stream, nullptr, nullptr, 0, kIdViewStateUpdate));
    EXPECT_EQ(1, log.Count("Network View synchronization of  BoxCollider is not supported. Pack the state manually from a script.")) << log.Describe();
}

namespace NetworkViewTests
{
    // A physics module holding each rigid body's state, recording what the network applies.
    class StatePhysics : public IPhysics
    {
    public:
        // Looking up an unknown body creates a default entry for it, so a test has to fill in the
        // sender's state before packing.
        RigidbodyState GetRigidbodyState(Duroz::Component& body) override { return states[&body]; }
        void SetRigidbodyState(Duroz::Component& body, const RigidbodyState& state) override
        {
            states[&body] = state;
            applied++;
        }
        std::map<Duroz::Component*, RigidbodyState> states;
        // Counts the states written by the network. It shows that a component was left alone even
        // where the values alone could not.
        int applied = 0;
    };

    // An animation module holding each component's states.
    class StateAnimation : public IAnimationStateNetworkProvider
    {
    public:
        int GetNetworkAnimationStateCount(Animation& animation) override { return int(states[&animation].size()); }
        void GetNetworkAnimationStates(Animation& animation, NetworkAnimationState* out, int count) override
        {
            // Copies exactly count entries, so the caller may ask for no more than the count
            // function above reported for the same component.
            std::copy(states[&animation].begin(), states[&animation].begin() + count, out);
        }
        void SetNetworkAnimationStates(Animation& animation, const NetworkAnimationState* in, int count) override
        {
            // Replaces the whole list, so afterwards the component has as many states as the
            // message carried.
            states[&animation].assign(in, in + count);
            applied++;
        }
        std::map<Animation*, std::vector<NetworkAnimationState>> states;
        int applied = 0;
    };

    // Compares exactly, without a tolerance. This works because a value that crosses arrives
    // unchanged and one that does not is taken from the last recorded state.
    bool SameState(const RigidbodyState& a, const RigidbodyState& b)
    {
        return a.position == b.position && a.rotation == b.rotation && a.velocity == b.velocity && a.angularVelocity == b.angularVelocity;
    }

    // The modules in place for one test.
    class ObservedStateTest : public NetworkViewTest
    {
    protected:
        // The base fixture is set up first. The modules are global, so the previous ones are
        // remembered before these are put in their place.
        void SetUp() override
        {
            NetworkViewTest::SetUp();
            m_SavedPhysics = GetIPhysics();
            m_SavedAnimation = GetIAnimationStateNetworkProvider();
            SetIPhysics(&m_Physics);
            SetIAnimationStateNetworkProvider(&m_Animation);
        }
        void TearDown() override
        {
            // Put back before the base fixture is torn down and before this object goes away,
            // because the globals would otherwise point at members that no longer exist. It also
            // covers tests that set a module to null halfway.
            SetIPhysics(m_SavedPhysics);
            SetIAnimationStateNetworkProvider(m_SavedAnimation);
            NetworkViewTest::TearDown();
        }
        // A view on a game object with a Rigidbody and an Animation, observing one of them.
        NetworkView* AddObservingView(const char* name, int observedClass)
        {
            // Both components are added whichever is observed. That lets a test show that the
            // observed one alone is sent and the other keeps its state.
            NetworkView* view = AddView(name);
            GameObject& gameObject = *view->GetGameObject();
            AddComponent(gameObject, kClassID_Rigidbody, nullptr);
            AddComponent(gameObject, kClassID_Animation, nullptr);
            // observedClass has to be one of the two classes just added, since the lookup is for
            // that exact type on this game object.
            view->SetObserved(gameObject.QueryComponentExactType(observedClass));
            return view;
        }
        Duroz::Component* Body(NetworkView* view) { return view->GetGameObject()->QueryComponentExactType(kClassID_Rigidbody); }
        Animation* AnimationOf(NetworkView* view) { return static_cast<Animation*>(view->GetGameObject()->QueryComponentExactType(kClassID_Animation)); }

        // What one view packs, handed to the other as the manager would after the view ID.
        bool Deliver(NetworkView* from, NetworkView* to, int id, netkit::ByteBuffer* recorded, const netkit::ByteBuffer& previous)
        {
            netkit::BitStream stream;
            // The result is passed on to the caller, but the message is delivered either way. An
            // empty previous has length 0 and so asks for a whole state; for an update the caller
            // passes the buffer recorded last time.
            const bool changed = from->PackState(stream, recorded, previous.data(), previous.size(), id);
            // Wrapped again with both the byte and the bit count, so the receiver sees where the
            // message ends and takes no padding bits for data.
            netkit::BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
            uint8_t stamp = 0, messageId = 0;
            uint64_t time = 0;
            NetworkViewID viewID;
            // Reading the header leaves the stream just behind the view ID, where ReceiveState has
            // to begin. The reads are chained in wire order, so one that fails also stops those
            // after it.
            EXPECT_TRUE(received.ReadUInt8(stamp) && received.ReadUInt64(time) && received.ReadUInt8(messageId) && ReadViewID(received, viewID));
            EXPECT_EQ(id, messageId);
            EXPECT_EQ(from->GetViewID(), viewID);
            NetworkMessageInfo info;
            info.viewID = viewID;
            // The receiver is called directly, not looked up by the view ID, so the two views need
            // no matching IDs.
            to->ReceiveState(received, info, id);
            return changed;
        }

        StatePhysics m_Physics;
        StateAnimation m_Animation;
        IPhysics* m_SavedPhysics = nullptr;
        IAnimationStateNetworkProvider* m_SavedAnimation = nullptr;
    };
}

// Follows one body through a full state, an update and an unchanged state, each packed against the
// buffer recorded by the step before, and then takes the physics module away.
TEST_F(ObservedStateTest, ARigidbodysStateCrossesWholeThenByChangesAndWinsOverTheAnimation)
{
    NetworkView* sender = AddObservingView("sender", kClassID_Rigidbody);
    NetworkView* receiver = AddObservingView("receiver", kClassID_Rigidbody);
    // Every vector component has a different value, so swapped fields or axes would show. The
    // rotation has unit length: 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1.
    const RigidbodyState state = { Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f), Vector3f(4.0f, 5.0f, 6.0f), Vector3f(7.0f, 8.0f, 9.0f) };
    m_Physics.states[Body(sender)] = state;
    m_Animation.states[AnimationOf(sender)] = { { true, 0.5f, 1.5f } };
    // Differs from the sender's in every field, so any transfer of the animation would be noticed.
    m_Animation.states[AnimationOf(receiver)] = { { false, 0.0f, 0.0f } };

    netkit::ByteBuffer sent, received;
    EXPECT_TRUE(Deliver(sender, receiver, kIdViewStateFull, &sent, received));
    EXPECT_TRUE(SameState(state, m_Physics.states[Body(receiver)]));
    EXPECT_EQ(1, m_Physics.applied);
    EXPECT_EQ(0, m_Animation.applied) << "the Animation beside the Rigidbody stays as it is";
    EXPECT_FALSE(m_Animation.states[AnimationOf(receiver)].front().enabled);

    // Only the velocity moves past its tolerance: the receiver keeps the rest from the last state.
    RigidbodyState faster = state;
    faster.velocity.y = 5.5f;
    // A change of about 0.000001 stays under the tolerance. The receiver must therefore keep x at
    // 1, which is why expected is built from state and changes the velocity alone.
    faster.position.x = 1.000001f;
    m_Physics.states[Body(sender)] = faster;
    netkit::ByteBuffer next;
    EXPECT_TRUE(Deliver(sender, receiver, kIdViewStateUpdate, &next, sent));
    RigidbodyState expected = state;
    expected.velocity.y = 5.5f;
    EXPECT_TRUE(SameState(expected, m_Physics.states[Body(receiver)]));

    // Nothing past a tolerance: nothing changed.
    netkit::ByteBuffer unchanged;
    netkit::BitStream stream;
    // The body still stands at 1.000001 in x. Measured against next, the buffer of the last
    // update, nothing has moved far enough, so the result is false.
    EXPECT_FALSE(sender->PackState(stream, &unchanged, next.data(), next.size(), kIdViewStateUpdate));

    // Without a physics module nothing is packed.
    SetIPhysics(nullptr);
    // Far beyond any tolerance and thus a change that would be sent. The false below can then come
    // only from the absent module and not from an unchanged state.
    m_Physics.states[Body(sender)].velocity.x = 40.0f;
    netkit::ByteBuffer none;
    EXPECT_FALSE(sender->PackState(stream, &none, next.data(), next.size(), kIdViewStateUpdate));
    EXPECT_TRUE(none.empty());
}

// The same course for an observed Animation, with two states so that their order is checked as
// well.
TEST_F(ObservedStateTest, AnAnimationsStatesCrossInOrderWithTheirTolerances)
{
    NetworkView* sender = AddObservingView("sender", kClassID_Animation);
    NetworkView* receiver = AddObservingView("receiver", kClassID_Animation);
    m_Animation.states[AnimationOf(sender)] = { { true, 1.0f, 0.25f }, { false, 0.5f, 2.0f } };
    // The enabled flags are the reverse of the sender's, so each flag that arrives is a visible
    // change.
    m_Animation.states[AnimationOf(receiver)] = { { false, 0.0f, 0.0f }, { true, 0.0f, 0.0f } };

    netkit::ByteBuffer sent, received;
    EXPECT_TRUE(Deliver(sender, receiver, kIdViewStateFull, &sent, received));
    // A reference into the map, which stays valid because std::map does not move its elements when
    // others are added.
    const std::vector<NetworkAnimationState>& applied = m_Animation.states[AnimationOf(receiver)];
    ASSERT_EQ(2u, applied.size());
    EXPECT_TRUE(applied[0].enabled);
    EXPECT_EQ(1.0f, applied[0].weight);
    EXPECT_EQ(0.25f, applied[0].time);
    EXPECT_FALSE(applied[1].enabled);
    EXPECT_EQ(0.5f, applied[1].weight);
    EXPECT_EQ(2.0f, applied[1].time);
    EXPECT_EQ(0, m_Physics.applied) << "an observed Animation leaves the Rigidbody alone";

    // A weight moved by less than 0.01 keeps the last value; a time moved by more crosses.
    m_Animation.states[AnimationOf(sender)][0].weight = 0.995f;
    m_Animation.states[AnimationOf(sender)][1].time = 2.5f;
    netkit::ByteBuffer next;
    EXPECT_TRUE(Deliver(sender, receiver, kIdViewStateUpdate, &next, sent));
    EXPECT_EQ(1.0f, m_Animation.states[AnimationOf(receiver)][0].weight);
    EXPECT_EQ(2.5f, m_Animation.states[AnimationOf(receiver)][1].time);

    // Without an animation module the state is not packed.
    SetIAnimationStateNetworkProvider(nullptr);
    // Changed well past the tolerance first, so that the false below is owed to the absent module.
    m_Animation.states[AnimationOf(sender)][1].time = 9.0f;
    netkit::BitStream stream;
    netkit::ByteBuffer none;
    EXPECT_FALSE(sender->PackState(stream, &none, next.data(), next.size(), kIdViewStateUpdate));
}

// Sends three calls that differ in mode and group, then checks who received them, what the buffer
// kept for later players and which entries a removal takes out.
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
    // Turns group 3 off for player 2, which is b because it joined second. Player 1 still receives
    // that group.
    m_Manager->SetSendingSpecific(2, 3, false);

    netkit::BitStream payload;
    payload.WriteInt32(42);
    // Three calls: group 0 reaches both players and is not buffered, group 3 reaches only a and is
    // buffered, group 40 reaches nobody and is buffered. That makes two calls at a, one at b and
    // two in the buffer.
    m_Manager->SendRPC("Hello", NetworkManager::kRPCServer, payload, NetworkViewID::AllocatedID(7), 0);
    m_Manager->SendRPC("Hello", NetworkManager::kRPCServer | NetworkManager::kRPCBuffered, payload, NetworkViewID::AllocatedID(7), 3);
    m_Manager->SendRPC("Hello", NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, payload, NetworkViewID::AllocatedID(8), 40);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return first.size() == 2 && second.size() == 1; }));
    // The wait before it ends as soon as the expected calls are there. Only after some more time
    // can the counts show that no extra call followed.
    Settle({ &a, &b });
    EXPECT_EQ(2u, first.size()) << "mode 0 of a server still reaches every player; a group of 40 reaches none";
    EXPECT_EQ(1u, second.size()) << "the second player's group 3 is off";
    EXPECT_NE(0u, first.front().stamp);
    EXPECT_EQ(2u, m_Manager->GetRPCBuffer().size());

    // A late joiner gets the buffer, with a stamp of its own.
    KitPeer c(1);
    Listen(c, late, { "Hello" });
    ASSERT_TRUE(Join(c, port));
    // Both buffered calls arrive, including the one of group 40 that reached nobody when it was
    // sent.
    ASSERT_TRUE(Until({ &c }, [&]() { return late.size() == 2; }));
    EXPECT_GE(late.front().stamp, first.front().stamp);

    struct Removal
    {
        int player;
        NetworkViewID viewID;
        uint32_t mask;
        size_t left;
    };
    // The rows run one after another on the same buffer, so the one that removes something comes
    // last. A mask of 0, a player without calls and a view without calls each leave both entries.
    // Player -1 and the unassigned ID restrict nothing, so the last row takes the call of group 3
    // and leaves one.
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

// As a client the manager does not settle the removal itself but sends it on. The message is
// compared byte for byte with one written here: identifier, player, view ID and group mask.
TEST_F(NetworkViewTest, AClientsRemovalGoesToTheServer)
{
    KitPeer server(4, 4);
    netkit::SystemAddress client;
    ASSERT_TRUE(JoinAsPlayerOne(server, client));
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

// Player a calls and b listens, with the manager as server between them. Three paths are covered:
// a call for the others, a call for an unknown view and a call meant for one player.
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

    // Builds the payload a client sends: view ID, three bits of mode, then the argument. When the
    // low two bits of the mode are 3, a relay bit follows, and a 32-bit target only if that bit is
    // set. The server has to read the same conditional layout to find the argument.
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
        // The stamp is put 5000 before the current time. If the server used a fresh stamp for the
        // relay it could not be below before, so the comparison further down tells the two apart.
        ASSERT_TRUE(a.peer.CallRpc("Wave", call(NetworkManager::kRPCOthers | NetworkManager::kRPCBuffered, view->GetViewID()), netkit::kHighPriority,
                                   netkit::kReliableOrdered, 0, server, false, true, 0, netkit::SystemAddress(), before - 5000));
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 1; }));
        // Running the call on the server fails because the object has no script with that
        // function. The relay to b and the buffering take place all the same.
        EXPECT_EQ(1, log.Count("RPC call failed because the function 'Wave' does not exist in any script attached to'target'")) << "no script here";
    }
    EXPECT_TRUE(atA.empty()) << "the caller does not get its own call back";
    EXPECT_LT(atB.front().stamp, before) << "the caller's stamp travels on";
    ASSERT_EQ(1u, m_Manager->GetRPCBuffer().size());
    // Buffered under player 1, the caller, and not under the server that stored it.
    EXPECT_EQ(1, m_Manager->GetRPCBuffer().front().sender);

    {
        LogEntryCapture log;
        // No view has the ID 999, so the server can only report the call.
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
    // What b should get is the same call with the relay bit at 0. The 32-bit target is then gone
    // as well, so the message is 32 bits shorter than the one a sent. Comparing the bit count and
    // the bytes checks both.
    const netkit::BitStream cleared = call(NetworkManager::kRPCPlayer, view->GetViewID());
    EXPECT_EQ(cleared.GetNumberOfBitsUsed(), atB.back().bits);
    EXPECT_EQ(Hex(cleared.GetData(), cleared.GetNumberOfBytesUsed()), Hex(atB.back().payload.data(), atB.back().payload.size()));
}

// Covers destroying by view ID, by owner and on request of a player. The one capture lasts for the
// whole test and begins before the server starts, where the first destroy finds no view.
TEST_F(NetworkViewTest, DestroyFindsTheViewOrSaysWhy)
{
    LogEntryCapture log;
    m_Manager->Destroy(NetworkViewID::AllocatedID(3));
    EXPECT_EQ(1, log.Count("Couldn't destroy object because the associate network view was not found"));

    const uint16_t port = StartServer();
    std::vector<ReceivedCall> atA, atB;
    KitPeer a(1), b(1);
    ASSERT_TRUE(JoinHearingDestroys(a, atA, port));
    ASSERT_TRUE(JoinHearingDestroys(b, atB, port));
    AddSceneView("scene", 4);
    NetworkView* own = AddView("own");
    own->SetViewID(m_Manager->AllocateViewID());
    NetworkView* theirs = AddView("theirs");
    // ID 60 belongs to player 1, as the owner check below confirms, so destroying the objects of
    // player 0 must leave this view alone.
    theirs->SetViewID(NetworkViewID::AllocatedID(60));
    const int theirsID = theirs->GetInstanceID();
    EXPECT_EQ(1, m_Manager->FindOwner(theirs->GetViewID()));

    // Player 0 is the server. Both its allocated view and the scene view are destroyed, and each
    // destroy is sent to both players, hence two calls at each peer.
    m_Manager->DestroyPlayerObjects(0);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return atA.size() == 2 && atB.size() == 2; }));
    EXPECT_EQ(nullptr, m_Manager->FindView(NetworkViewID::SceneID(4))) << "scene views belong to the server";
    EXPECT_NE(nullptr, FindObjectByInstanceID(theirsID));

    // A player's destroy of a view the server does not know is still passed on, with group 0.
    netkit::BitStream payload;
    WriteViewID(NetworkViewID::AllocatedID(77), payload);
    a.peer.CallRpc("__RPCNetworkDestroy", payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, a.Find(kIdPlayerWelcome)->sender, false, false);
    ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 3; }));
    // The call has already reached b. The extra time is there so that a copy wrongly sent back to
    // a would have arrived before its count is checked.
    Settle({ &a, &b });
    EXPECT_EQ(2u, atA.size()) << "not back to its sender";
}

// The manager is player 1 here. It has to refuse the objects of player 2, and for its own number
// destroy only what it owns, not the scene view.
TEST_F(NetworkViewTest, AClientDestroysOnlyItsOwnPlayerObjects)
{
    KitPeer server(4, 4);
    netkit::SystemAddress client;
    ASSERT_TRUE(JoinAsPlayerOne(server, client));
    ASSERT_EQ(1, m_Manager->GetPlayerID());
    NetworkView* own = AddView("own");
    own->SetViewID(m_Manager->AllocateViewID());
    NetworkView* remote = AddSceneView("remote", 3);
    // Instance IDs are taken beforehand, because the pointers cannot be used to ask whether an
    // object still exists once it is destroyed.
    const int ownObject = own->GetGameObject()->GetInstanceID();
    const int remoteObject = remote->GetGameObject()->GetInstanceID();
    {
        LogEntryCapture log;
        m_Manager->DestroyPlayerObjects(2);
        EXPECT_EQ(1, log.Count("A client can only destroy his own player objects, 2 is a remote player")) << log.Describe();
    }
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(ownObject)) << "nothing destroyed for another player";
    m_Manager->DestroyPlayerObjects(1);
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(ownObject));
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(remoteObject)) << "a view of another owner stays";
}

// Goes through the refusals first, then a successful instantiation by the server with its message,
// then a malformed and a well-formed message from a client.
TEST_F(NetworkViewTest, InstantiateCreatesListedPrefabsHereAndEverywhere)
{
    GameObject* prefab = MakeGameObject("Prefab");
    NetworkView* prefabView = static_cast<NetworkView*>(AddComponent(*prefab, kClassID_NetworkView, nullptr));
    (void)prefabView;
    GameObject* unlisted = MakeGameObject("Unlisted");
    NetworkManager::AssetToPrefab prefabs;
    NetworkAssetGUID guid;
    guid.data[0] = 9;
    // The server looks prefabs up by this key. The game object left out of the map is what makes
    // the later call for it fail.
    prefabs[guid] = PPtr<GameObject>(prefab);
    m_Manager->SetAssetToPrefab(prefabs);

    {
        LogEntryCapture log;
        // The prefab is listed and valid, so the missing connection is the only ground for the
        // null result.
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

    // Three things follow from one call: the clone at the given position, a fresh view ID for its
    // view, and a buffered call that is also sent to the client.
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
    // The group and the four words of the GUID. Only the first GUID word was set, so words[1] is 9
    // while words[0] holds the group 0.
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
    // The count claims a million view IDs and the message ends right there. It has to be checked
    // against what is left to read; the test expects one error, no object and the buffer still at
    // one entry.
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
    // Three floats of position and four of rotation. Only the last, at i = 6, is 1, which makes
    // the rotation the identity.
    for (int i = 0; i < 7; i++)
        good.WriteFloat(i == 6 ? 1.0f : 0.0f);
    // Two IDs for a prefab with one view. The mismatch is reported, but the clone is still made,
    // its view takes the first ID, 50, and the call is buffered.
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

// A client changes on the server only what belongs to it: state updates, destroys and removals
// of buffered calls for views it owns. The rest is dropped with one line per sender and kind,
// and nothing of it reaches the other players.
TEST_F(NetworkViewTest, AServerTakesFromAClientOnlyWhatConcernsItsOwnViews)
{
    const uint16_t port = StartServer();
    std::vector<ReceivedCall> atA, atB;
    KitPeer a(1), b(1);
    ASSERT_TRUE(JoinHearingDestroys(a, atA, port));
    ASSERT_TRUE(JoinHearingDestroys(b, atB, port));
    const netkit::SystemAddress server = a.Find(kIdPlayerWelcome)->sender;
    NetworkView* scene = AddSceneView("scene", 4);
    NetworkView* own = AddView("server's");
    own->SetViewID(m_Manager->AllocateViewID());
    NetworkView* mine = AddView("a's");
    // ID 60 falls to player 1 and ID 160 to player 2, as the two checks below make sure. With the
    // scene view and the server's own there is one view for each kind of owner.
    mine->SetViewID(NetworkViewID::AllocatedID(60));
    NetworkView* theirs = AddView("b's");
    theirs->SetViewID(NetworkViewID::AllocatedID(160));
    ASSERT_EQ(1, m_Manager->FindOwner(mine->GetViewID()));
    ASSERT_EQ(2, m_Manager->FindOwner(theirs->GetViewID()));
    const TransformState moved = { Vector3f(100.0f, 200.0f, 300.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };
    const std::string fromA = m_Manager->GetPlayerAddress(1).ToString();
    auto settled = [&]() { Settle({ &a, &b }); };

    // State: only a's own view moves.
    {
        LogEntryCapture log;
        netkit::ByteBuffer recorded;
        // Six states for views that a does not own, yet one log line is expected. It names the
        // scene view because that was sent first. The state for its own view goes last and shows
        // that a dropped message does not block later ones.
        for (int round = 0; round < 2; round++)
            for (NetworkView* view : { scene, own, theirs })
                a.Send(EncodeState(kIdViewStateFull, view->GetViewID(), moved, &recorded, nullptr), server);
        a.Send(EncodeState(kIdViewStateFull, mine->GetViewID(), moved, &recorded, nullptr), server);
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return TransformOf(mine).GetLocalPosition() == moved.position; }));
        settled();
        for (NetworkView* view : { scene, own, theirs })
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), TransformOf(view).GetLocalPosition()) << view->GetName();
        EXPECT_EQ(1u, log.Size()) << log.Describe();
        EXPECT_EQ(1, log.Count("Dropped a state update from " + fromA + " for view ID '" + scene->GetViewID().ToString() +
                               "', which that player does not own. Later ones from it are dropped without a message."))
            << log.Describe();
    }

    // Buffered calls: a may remove those of its own view only.
    netkit::BitStream payload;
    payload.WriteInt32(1);
    // Four entries, one per view, each under the player owning it: 0 for the scene and the
    // server's own, 1 for a, 2 for b.
    for (NetworkView* view : { scene, own, mine, theirs })
        m_Manager->AddToRPCBuffer("Wave", view == mine ? 1 : (view == theirs ? 2 : 0), view->GetViewID(), 0, payload);
    // The same layout that the manager sends as a client: identifier, player, view ID and a mask
    // with every group set.
    auto removal = [&](int32_t player, const NetworkViewID& viewID) {
        netkit::BitStream stream;
        stream.WriteUInt8(kIdDropBufferedRPCs);
        stream.WriteInt32(player);
        WriteViewID(viewID, stream);
        stream.WriteUInt32(0xFFFFFFFFu);
        a.Send(stream, server);
    };
    {
        LogEntryCapture log;
        removal(-1, NetworkViewID::Unassigned());
        removal(2, NetworkViewID::Unassigned());
        // Refused although it names the caller's own number, because it names no view. Only the
        // last request, for a view that a owns, is carried out and takes the buffer from four
        // entries to three.
        removal(1, NetworkViewID::Unassigned());
        removal(-1, own->GetViewID());
        removal(-1, theirs->GetViewID());
        removal(-1, mine->GetViewID());
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return m_Manager->GetRPCBuffer().size() == 3; }));
        settled();
        ASSERT_EQ(3u, m_Manager->GetRPCBuffer().size());
        for (const NetworkManager::BufferedRPC& call : m_Manager->GetRPCBuffer())
            EXPECT_NE(mine->GetViewID(), call.viewID);
        // A state update of this sender was already reported above. A new line still appears here
        // because each kind of message is counted separately, and the five refused requests share
        // it.
        EXPECT_EQ(1u, log.Size()) << log.Describe();
        EXPECT_EQ(1, log.Count("Dropped a remove RPCs command from " + fromA + " for view ID '" + NetworkViewID::Unassigned().ToString() +
                               "', which that player does not own. Later ones from it are dropped without a message."))
            << log.Describe();
    }

    // Destroys: only a's own view goes, and only that destroy reaches b.
    const int sceneObject = scene->GetGameObject()->GetInstanceID(), ownObject = own->GetGameObject()->GetInstanceID();
    const int mineObject = mine->GetGameObject()->GetInstanceID(), theirsObject = theirs->GetGameObject()->GetInstanceID();
    {
        LogEntryCapture log;
        // Its own view comes last, so by the time that destroy reaches b the three refused ones
        // have been sent too. Exactly one call at b then means that none of those was passed on.
        for (NetworkView* view : { scene, own, theirs, mine })
        {
            netkit::BitStream destroy;
            WriteViewID(view->GetViewID(), destroy);
            a.peer.CallRpc("__RPCNetworkDestroy", destroy, netkit::kHighPriority, netkit::kReliableOrdered, 0, server, false, false);
        }
        ASSERT_TRUE(Until({ &a, &b }, [&]() { return atB.size() == 1; }));
        settled();
        EXPECT_EQ(nullptr, FindObjectByInstanceID(mineObject));
        for (int object : { sceneObject, ownObject, theirsObject })
            EXPECT_NE(nullptr, FindObjectByInstanceID(object));
        ASSERT_EQ(1u, atB.size());
        // Reads the view ID out of what b received, to make sure the one destroy passed on is the
        // one for a's own view.
        netkit::BitStream passed(atB.front().payload.data(), atB.front().payload.size(), atB.front().bits);
        NetworkViewID passedID;
        ASSERT_TRUE(ReadViewID(passed, passedID));
        EXPECT_EQ(NetworkViewID::AllocatedID(60), passedID);
        EXPECT_TRUE(atA.empty());
        EXPECT_EQ(1u, log.Size()) << log.Describe();
        EXPECT_EQ(1, log.Count("Dropped a destroy from " + fromA + " for view ID '" + NetworkViewID::SceneID(4).ToString() +
                               "', which that player does not own. Later ones from it are dropped without a message."))
            << log.Describe();
    }
}

// A state is applied only when it was read whole and every value is finite; otherwise one error
// and the view keeps its state and its delta base.
TEST_F(NetworkViewTest, AStateCutShortOrNotFiniteLeavesTheViewAsItWas)
{
    KitPeer server(4, 4);
    netkit::SystemAddress client;
    ASSERT_TRUE(JoinAsPlayerOne(server, client));
    NetworkView* delta = AddSceneView("delta", 1);
    NetworkView* plain = AddSceneView("plain", 2, NetworkView::kUnreliableBruteForce);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::string error = "Received state update for view ID %s that is cut short or holds values that are not finite. Ignoring message.\n";
    // Puts the view's ID in place of the two characters of the marker, giving the full line
    // expected for that view.
    auto errorFor = [&](NetworkView* view) {
        std::string text = error;
        text.replace(text.find("%s"), 2, view->GetViewID().ToString());
        return text;
    };
    // A message cut after the first float of its state.
    auto cut = [&](int id, const NetworkViewID& viewID, bool withChangeBit) {
        netkit::BitStream stream;
        WriteStateHeader(stream, id, viewID);
        if (withChangeBit)
            stream.WriteBit(true);
        stream.WriteFloat(9.0f);
        return stream;
    };

    // A good first state for both, then each bad one.
    const TransformState first = { Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };
    // Holds what the client remembers after the good first state. None of the bad messages may
    // record into this one, because the last step still writes a delta against it.
    netkit::ByteBuffer base;
    server.Send(EncodeState(kIdViewStateFull, delta->GetViewID(), first, &base, nullptr), client);
    server.Send(EncodeState(kIdViewStateUpdate, plain->GetViewID(), first, nullptr, nullptr), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == first.position && TransformOf(plain).GetLocalPosition() == first.position; }));

    TransformState notANumber = first, infinite = first;
    // NaN is unequal to everything, itself included, so a position holding it could not pass the
    // comparison with the first state.
    notANumber.position.y = nan;
    infinite.scale.z = inf;
    struct Bad
    {
        const char* what;
        NetworkView* view;
        // A function and not a finished stream, so each message is built, with a current time
        // stamp, when its turn comes.
        std::function<netkit::BitStream()> message;
    };
    netkit::ByteBuffer ignored;
    const std::vector<Bad> bad = {
        { "update cut short", delta, [&]() { return cut(kIdViewStateUpdate, delta->GetViewID(), true); } },
        { "full state cut short", delta, [&]() { return cut(kIdViewStateFull, delta->GetViewID(), true); } },
        { "update with NaN", delta, [&]() { return EncodeState(kIdViewStateUpdate, delta->GetViewID(), notANumber, &ignored, &base); } },
        { "full state with an infinite scale", delta, [&]() { return EncodeState(kIdViewStateFull, delta->GetViewID(), infinite, &ignored, nullptr); } },
        { "plain cut short", plain, [&]() { return cut(kIdViewStateUpdate, plain->GetViewID(), false); } },
        { "plain with NaN", plain, [&]() { return EncodeState(kIdViewStateUpdate, plain->GetViewID(), notANumber, nullptr, nullptr); } },
        { "plain with an infinite scale", plain, [&]() { return EncodeState(kIdViewStateUpdate, plain->GetViewID(), infinite, nullptr, nullptr); } },
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.what);
        LogEntryCapture log;
        server.Send(b.message(), client);
        ASSERT_TRUE(Until({ &server }, [&]() { return log.Size() > 0; }));
        // The wait ends at the first log line. Time is given after it so that a second error for
        // the same message would be counted too.
        Settle({ &server });
        EXPECT_EQ(1u, log.Size()) << log.Describe();
        EXPECT_EQ(1, log.Count(errorFor(b.view))) << log.Describe();
        EXPECT_EQ(first.position, TransformOf(b.view).GetLocalPosition());
        EXPECT_EQ(first.scale, TransformOf(b.view).GetLocalScale());
    }

    // The delta base is still the first state: a change of x alone against it lands whole.
    TransformState next = first;
    next.position.x = 5.0f;
    netkit::ByteBuffer after;
    // Only x is carried, 5 instead of 1, and the rest is taken from the base the client kept. Had
    // the full state with the infinite scale replaced that base, the unchanged scale would now
    // come back infinite.
    server.Send(EncodeState(kIdViewStateUpdate, delta->GetViewID(), next, &after, &base), client);
    ASSERT_TRUE(Until({ &server }, [&]() { return TransformOf(delta).GetLocalPosition() == next.position; }));
    EXPECT_EQ(first.scale, TransformOf(delta).GetLocalScale());
}
