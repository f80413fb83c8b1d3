// A Transform's state (position, rotation, scale: ten floats with delta and change bits) through
// the value serializer, against a plain loop writing the same bits into a byte buffer; and one
// state round of 100 Transform views (reliable delta, every one moved) to 4 players over the kit
// on 127.0.0.1, against a plain loop that packs the same messages and sends each to the same 4
// players through the same kit peer and sockets, the sends held and released together as the
// round holds them: both sides pay the kit and the kernel, so the ratio is the engine's
// serialization and per-view bookkeeping against plain packing.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Platform/NetKit/NetBitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/Settings/InputManager.h"

namespace
{
    const float kMaxDelta = 0.001f;
    const int kFloats = 10;

    // The previous state, and the frame's values: half of them moved past maxDelta.
    struct Frame
    {
        float previous[kFloats];
        float values[kFloats];
        Frame()
        {
            for (int i = 0; i < kFloats; ++i)
            {
                previous[i] = 0.25f * float(i);
                values[i] = previous[i] + (i % 2 == 0 ? 0.5f : 0.0001f);
            }
        }
    };

    void TransformState_ValueSerializer(benchmark::State& state)
    {
        Frame frame;
        netkit::BitStream stream;
        netkit::ByteBuffer next;
        next.reserve(64);
        for (auto _ : state)
        {
            stream.Reset();
            next.clear();
            Vector3f position(frame.values[0], frame.values[1], frame.values[2]);
            Quaternionf rotation(frame.values[3], frame.values[4], frame.values[5], frame.values[6]);
            Vector3f scale(frame.values[7], frame.values[8], frame.values[9]);
            ValueSerializer serializer(stream, next, reinterpret_cast<const uint8_t*>(frame.previous), sizeof(frame.previous), false);
            serializer.Serialize(position, kMaxDelta);
            serializer.Serialize(rotation, kMaxDelta);
            serializer.Serialize(scale, kMaxDelta);
            benchmark::DoNotOptimize(stream.GetData());
            benchmark::DoNotOptimize(next.data());
        }
    }

    struct PlainBits
    {
        std::vector<uint8_t> bytes;
        size_t bits = 0;

        void Write(uint32_t value, int count)
        {
            while (count > 0)
            {
                const int offset = int(bits % 8);
                if (offset == 0)
                    bytes.push_back(0);
                const int room = 8 - offset;
                const int take = count < room ? count : room;
                bytes[bits / 8] |= uint8_t(((value >> (count - take)) & ((1u << take) - 1u)) << (room - take));
                bits += size_t(take);
                count -= take;
            }
        }
    };

    void TransformState_PlainLoop(benchmark::State& state)
    {
        Frame frame;
        PlainBits out;
        std::vector<uint8_t> next;
        next.reserve(64);
        for (auto _ : state)
        {
            out.bytes.clear();
            out.bits = 0;
            next.clear();
            for (int i = 0; i < kFloats; ++i)
            {
                const float previous = frame.previous[i];
                const float value = frame.values[i];
                const bool unchanged = std::fabs(value - previous) < kMaxDelta;
                out.Write(unchanged ? 0u : 1u, 1);
                const float recorded = unchanged ? previous : value;
                if (!unchanged)
                {
                    uint32_t bits;
                    std::memcpy(&bits, &value, sizeof(bits));
                    out.Write(bits, 32);
                }
                const uint8_t* raw = reinterpret_cast<const uint8_t*>(&recorded);
                next.insert(next.end(), raw, raw + sizeof(float));
            }
            benchmark::DoNotOptimize(out.bytes.data());
            benchmark::DoNotOptimize(next.data());
        }
    }
}

BENCHMARK(TransformState_ValueSerializer);
BENCHMARK(TransformState_PlainLoop);

namespace
{
    const int kViews = 100;
    const int kPlayers = 4;

    // Where the view moves to in round r: every coordinate past the tolerances.
    Vector3f PositionAt(int view, uint64_t round)
    {
        const float step = 0.01f * float(round % 1000);
        return Vector3f(float(view) + step, 1.0f + step, -float(view) - step);
    }

    Quaternionf RotationAt(uint64_t round)
    {
        const float angle = 0.001f * float(round % 1000);
        return Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle));
    }

    struct Session
    {
        InputManager* input = nullptr;
        NetworkManager* manager = nullptr;
        std::vector<Duroz::GameObject*> objects;
        std::vector<NetworkView*> views;
        std::vector<std::unique_ptr<netkit::Peer>> players;

        // Drains every peer: the players acknowledge, the server takes the acknowledgements.
        void Pump()
        {
            netkit::Packet packet;
            for (auto& player : players)
                while (player->Receive(packet)) {}
            while (manager->GetPeer().Receive(packet)) {}
        }

        // A player connects and asks to join; the server's frames answer with the welcome.
        bool Join(netkit::Peer& player, uint16_t port)
        {
            if (!player.Startup(1, 0, 0) || !player.Connect("127.0.0.1", port, "", 0))
                return false;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            bool accepted = false;
            while (std::chrono::steady_clock::now() < giveUp)
            {
                manager->NetworkUpdate();
                netkit::Packet packet;
                while (player.Receive(packet))
                {
                    if (packet.data.empty())
                        continue;
                    if (packet.data[0] == netkit::kIdConnectionRequestAccepted && !accepted)
                    {
                        accepted = true;
                        netkit::BitStream join;
                        join.WriteUInt8(kIdJoinRequest);
                        join.WriteInt32(1);
                        player.Send(join, netkit::kHighPriority, netkit::kReliableOrdered, 0, packet.sender, false);
                    }
                    else if (packet.data[0] == kIdPlayerWelcome)
                        return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        }

        bool Start()
        {
            StartEngineOnce();
            input = static_cast<InputManager*>(CreateObjectFromClassID(kClassID_InputManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kInputManager, input);
            manager = static_cast<NetworkManager*>(CreateObjectFromClassID(kClassID_NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
            // The rounds are the benchmark's own: the frames only answer the joins.
            manager->SetSendRate(0.0f);
            if (manager->InitializeServer(kPlayers, 0, false) != kNetworkNoError)
                return false;
            for (int i = 0; i < kViews; i++)
            {
                Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                NetworkView* view = static_cast<NetworkView*>(AddComponent(*gameObject, kClassID_NetworkView, nullptr));
                view->SetObserved(gameObject->QueryComponentExact<Transform>());
                view->SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
                // The manager's list follows the mode when the view is enabled again.
                view->SetEnabled(false);
                view->SetEnabled(true);
                view->SetViewID(manager->AllocateViewID());
                objects.push_back(gameObject);
                views.push_back(view);
            }
            const uint16_t port = manager->GetOwnAddress().port;
            for (int i = 0; i < kPlayers; i++)
            {
                players.push_back(std::make_unique<netkit::Peer>());
                if (!Join(*players.back(), port))
                    return false;
            }
            // The first round carries the initial states; the measured ones the changes.
            Move(0);
            manager->SendViewStates();
            Pump();
            return true;
        }

        void Move(uint64_t round)
        {
            const Quaternionf rotation = RotationAt(round);
            for (int i = 0; i < kViews; i++)
            {
                Transform* transform = objects[size_t(i)]->QueryComponentExact<Transform>();
                transform->SetLocalPosition(PositionAt(i, round));
                transform->SetLocalRotation(rotation);
            }
        }

        ~Session()
        {
            if (manager != nullptr)
                manager->Disconnect(0, true);
            players.clear();
            DestroyGameObjects(objects);
            SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            if (manager != nullptr)
                DestroySingleObject(manager);
            if (input != nullptr)
                DestroySingleObject(input);
        }
    };

    void SendState_HundredViewsToFourPlayers(benchmark::State& state)
    {
        Session session;
        if (!session.Start())
        {
            state.SkipWithError("the players could not join the server on 127.0.0.1");
            return;
        }
        uint64_t round = 1;
        for (auto _ : state)
        {
            // Moving the objects and taking the acknowledgements are not the round's work.
            state.PauseTiming();
            session.Pump();
            session.Move(round++);
            state.ResumeTiming();
            session.manager->SendViewStates();
        }
    }

    // The same messages (stamp, time, identifier, view ID, the ten floats with their change
    // bits against the last sent state) packed once per view and sent to every player as one
    // kit message, through a server of its own with the same four players.
    void SendState_PlainLoop(benchmark::State& state)
    {
        Session session;
        if (!session.Start())
        {
            state.SkipWithError("the players could not join the server on 127.0.0.1");
            return;
        }
        netkit::Peer& peer = session.manager->GetPeer();
        std::vector<float> lastSent(size_t(kViews) * kFloats, 0.0f);
        PlainBits message;
        uint64_t round = 1;
        for (auto _ : state)
        {
            state.PauseTiming();
            session.Pump();
            state.ResumeTiming();
            peer.HoldSends();
            const Quaternionf rotation = RotationAt(round);
            for (int i = 0; i < kViews; i++)
            {
                const Vector3f position = PositionAt(i, round);
                const float values[kFloats] = { position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, 1.0f, 1.0f, 1.0f };
                message.bytes.clear();
                message.bits = 0;
                message.Write(netkit::kIdTimestamp, 8);
                const uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
                message.Write(uint32_t(now >> 32), 32);
                message.Write(uint32_t(now), 32);
                message.Write(kIdViewStateUpdate, 8);
                message.Write(uint32_t(i + 1), 32);
                float* previous = &lastSent[size_t(i) * kFloats];
                for (int f = 0; f < kFloats; f++)
                {
                    const float tolerance = f >= 3 && f < 7 ? 1e-4f : 1e-5f;
                    const bool unchanged = std::fabs(values[f] - previous[f]) < tolerance;
                    message.Write(unchanged ? 0u : 1u, 1);
                    if (!unchanged)
                    {
                        uint32_t bits;
                        std::memcpy(&bits, &values[f], sizeof(bits));
                        message.Write(bits, 32);
                        previous[f] = values[f];
                    }
                }
                peer.Send(message.bytes.data(), message.bytes.size(), netkit::kHighPriority, netkit::kReliableOrdered, 0, netkit::SystemAddress(), true);
            }
            round++;
            peer.ReleaseSends();
        }
    }
}

BENCHMARK(SendState_HundredViewsToFourPlayers);
BENCHMARK(SendState_PlainLoop);
