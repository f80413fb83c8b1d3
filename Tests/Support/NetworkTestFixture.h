// Test support for the multiplayer session: a NetworkManager in its slot, one active game object
// whose behaviour hears the session events, and bare kit peers on 127.0.0.1 for the far side,
// all pumped together with a bounded wait.
#pragma once

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace NetworkTesting
{
    struct Event
    {
        std::string name;
        intptr_t value;
        bool operator==(const Event& other) const { return name == other.name && value == other.value; }
    };
    inline std::vector<Event> gEvents;
    inline std::function<void(const Event&)> gOnEvent;

    inline const MessageIdentifier* const kSessionMessages[] = { &kOnServerInitialized, &kOnPlayerConnected, &kOnPlayerDisconnected,
                                                                 &kOnConnectedToServer, &kOnDisconnectedFromServer, &kOnFailedToConnect,
                                                                 &kOnMasterServerEvent, &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer };

    inline const MessageIdentifier* SessionMessage(int messageID)
    {
        for (const MessageIdentifier* message : kSessionMessages)
        {
            if (message->messageID == messageID)
                return message;
        }
        return nullptr;
    }
    inline void Hear(Object*, int messageID, MessageData* data)
    {
        if (const MessageIdentifier* message = SessionMessage(messageID))
        {
            gEvents.push_back(Event{ message->messageName, data->value });
            if (gOnEvent)
                gOnEvent(gEvents.back());
        }
    }
    inline bool HandlesSessionMessages(Object*, int messageID, MessageData*)
    {
        return SessionMessage(messageID) != nullptr;
    }

    // A bare kit peer: the far side of a session, speaking the wire form by hand.
    struct KitPeer
    {
        netkit::Peer peer;
        std::vector<netkit::Packet> packets;

        explicit KitPeer(int maxConnections, int maxIncoming = 0)
        {
            EXPECT_TRUE(peer.Startup(maxConnections, 0, 0));
            peer.SetMaximumIncomingConnections(maxIncoming);
        }
        uint16_t Port() const { return peer.GetBoundAddress().port; }
        netkit::SystemAddress Address() const { return peer.GetBoundAddress(); }
        void Pump()
        {
            netkit::Packet packet;
            while (peer.Receive(packet))
            {
                if (!packet.data.empty() && packet.data[0] == netkit::kIdRpc)
                {
                    std::string error;
                    peer.HandleRpc(packet, error);
                }
                packets.push_back(std::move(packet));
            }
        }
        const netkit::Packet* Find(int id) const
        {
            for (const netkit::Packet& packet : packets)
            {
                if (!packet.data.empty() && packet.data[0] == id)
                    return &packet;
            }
            return nullptr;
        }
        bool Send(const netkit::BitStream& stream, const netkit::SystemAddress& to)
        {
            return peer.Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
        }
    };

    inline std::string Hex(const uint8_t* data, size_t size)
    {
        static const char* const kDigits = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < size; i++)
        {
            text += kDigits[data[i] >> 4];
            text += kDigits[data[i] & 15];
        }
        return text;
    }

    class NetworkTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gEvents.clear();
            gOnEvent = nullptr;
            m_Input = Create<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            m_Manager = Create<NetworkManager>();
            SetManagerPtrInContext(ManagerContext::kNetworkManager, m_Manager);
            GameObject* listener = MakeGameObject("listener");
            AddComponent(*listener, kClassID_MonoBehaviour, nullptr);
            m_SavedHooks = GetScriptBehaviourMessageHooks();
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &Hear, &HandlesSessionMessages });
        }
        void TearDown() override
        {
            gOnEvent = nullptr;
            SetScriptBehaviourMessageHooks(m_SavedHooks);
            m_Manager->Disconnect(0, true);
            SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            HierarchyTest::TearDown();
        }

        // Runs the manager's frames and pumps the peers until done answers true or 5 s passed.
        bool Until(const std::vector<KitPeer*>& peers, const std::function<bool()>& done, double seconds = 5.0)
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            for (;;)
            {
                m_Manager->NetworkUpdate();
                for (KitPeer* peer : peers)
                    peer->Pump();
                if (done())
                    return true;
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // A few more frames, for what must not happen.
        void Settle(const std::vector<KitPeer*>& peers)
        {
            Until(peers, []() { return false; }, 0.3);
        }
        int Count(const std::string& name) const
        {
            int count = 0;
            for (const Event& event : gEvents)
                count += event.name == name ? 1 : 0;
            return count;
        }
        bool Heard(const std::string& name, intptr_t value) const
        {
            for (const Event& event : gEvents)
            {
                if (event.name == name && event.value == value)
                    return true;
            }
            return false;
        }
        // A view observing its game object's Transform, in the manager's list for the mode.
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

        // A server on a free port of 127.0.0.1.
        uint16_t StartServer(int connections = 4)
        {
            EXPECT_EQ(0, m_Manager->InitializeServer(connections, 0, false));
            return m_Manager->GetOwnAddress().port;
        }

        InputManager* m_Input = nullptr;
        NetworkManager* m_Manager = nullptr;
        ScriptBehaviourMessageHooks m_SavedHooks{};
    };
}
