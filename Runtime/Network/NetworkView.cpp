/*
 * Sends and receives the state of one observed component and issues RPCs for its object. In a
 * round the manager calls SendState, which sorts the players into those who still need a full
 * state and those who get updates, packs the component through SerializeObserved and sends.
 * ReceiveState runs the same serialization in the other direction. In delta mode each side keeps
 * the last state as the base for the next update, so a full state has to come before updates.
 * Slots index the per-player bits for scope and for the first state sent.
 */
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NetworkView)

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL NetworkDebugLevel()

namespace
{
    const int kViewIDMeta = 16;
    // Tolerances handed to the serializer with each value. The position one also serves scale and
    // both velocities, the animation one weight and time.
    const float kPositionDelta = 0.00001f;
    const float kRotationDelta = 0.0001f;
    const float kAnimationDelta = 0.01f;

    // Gives 0 when there is no manager, so a view can log before one exists or after it has gone.
    int NetworkDebugLevel()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetDebugLevel() : 0;
    }

    // One path serves both directions. The current values are loaded first: writing sends them,
    // reading replaces them from the stream. Both sides depend on the order position, rotation,
    // scale, so a change here changes the message format.
    void SerializeTransform(Transform& transform, ValueSerializer& serializer, bool reading)
    {
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        serializer.Serialize(position, kPositionDelta);
        serializer.Serialize(rotation, kRotationDelta);
        serializer.Serialize(scale, kPositionDelta);
        // A message cut short or holding a NaN leaves the transform as it was.
        if (reading && serializer.IsOk() && serializer.IsFinite())
            transform.SetLocalTRS(position, rotation, scale);
    }

    bool SerializeRigidbody(Duroz::Component& rigidbody, ValueSerializer& serializer, bool reading)
    {
        IPhysics* physics = GetIPhysics();
        // Without the physics module nothing is written or read; false tells that the component
        // was not handled.
        if (physics == nullptr)
            return false;
        RigidbodyState state = physics->GetRigidbodyState(rigidbody);
        serializer.Serialize(state.position, kPositionDelta);
        serializer.Serialize(state.rotation, kRotationDelta);
        serializer.Serialize(state.velocity, kPositionDelta);
        serializer.Serialize(state.angularVelocity, kPositionDelta);
        if (reading && serializer.IsOk() && serializer.IsFinite())
            physics->SetRigidbodyState(rigidbody, state);
        return true;
    }

    bool SerializeAnimation(Animation& animation, ValueSerializer& serializer, bool reading)
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return false;
        // The count is taken from the local component and is not sent, so sender and receiver must
        // have the same number of states. With 3 states here 3 are read, whatever the sender
        // packed.
        const int count = provider->GetNetworkAnimationStateCount(animation);
        if (count <= 0)
            return true;
        std::vector<NetworkAnimationState> states(static_cast<size_t>(count), NetworkAnimationState());
        provider->GetNetworkAnimationStates(animation, states.data(), count);
        for (NetworkAnimationState& state : states)
        {
            serializer.Serialize(state.enabled);
            serializer.Serialize(state.weight, kAnimationDelta);
            serializer.Serialize(state.time, kAnimationDelta);
        }
        if (reading && serializer.IsOk() && serializer.IsFinite())
            provider->SetNetworkAnimationStates(animation, states.data(), count);
        return true;
    }

    // Puts the relay id and the player's address in front of the packed message, so that the proxy
    // knows where to pass it on. The result is the wrapper itself, good only until its next use.
    const netkit::BitStream& RelayWrapper(netkit::BitStream& wrapper, const netkit::BitStream& packed, const netkit::SystemAddress& player)
    {
        wrapper.Reset();
        wrapper.WriteUInt8(kIdRelayToClient);
        wrapper.WriteAddress(player);
        wrapper.WriteBytes(packed.GetData(), packed.GetNumberOfBytesUsed());
        return wrapper;
    }

    // Grows the vector to reach the slot and fills the gap with false: setting slot 5 in a vector
    // of 2 gives 6 entries, with 2 to 4 false. Negative slots are ignored.
    void SetBit(std::vector<bool>& bits, int slot, bool value)
    {
        if (slot < 0)
            return;
        if (size_t(slot) >= bits.size())
            bits.resize(size_t(slot) + 1, false);
        bits[size_t(slot)] = value;
    }

    bool GetBit(const std::vector<bool>& bits, int slot)
    {
        return slot >= 0 && size_t(slot) < bits.size() && bits[size_t(slot)];
    }
}

NetworkView::NetworkView(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Group(0)
    , m_StateSynchronization(kReliableDeltaCompressed)
{
    // An ip of 0 stands for no known owner.
    m_OwnerAddress.ip = 0;
}

namespace
{
    // The name goes into the list even when there is no manager yet. The list keeps it once, while
    // a manager that exists is told on each call.
    void RegisterRPCName(const char* name)
    {
        std::vector<std::string>& names = RegisteredRPCNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->RegisterRPC(name);
    }
}

void NetworkView::InitializeClass()
{
    SetRPCRegistrationHook(&RegisterRPCName);
}

void NetworkView::CleanupClass()
{
    SetRPCRegistrationHook(nullptr);
}

NetworkView::~NetworkView()
{
    // The manager keeps plain pointers to views, also in the copy it walks during a round, so all
    // of them have to go before the memory does.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveFromViewLists(this, true);
}

// Only these fields are stored. Group, owner, scope and the delta bases belong to the running
// session and are not saved.
template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", kViewIDMeta);
}
DUROZ_IMPLEMENT_SERIALIZE(NetworkView)

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // Comes before SetupSceneViewID, so that the view's own ID counts when a new highest scene ID
    // is looked for.
    manager->AddToAllViews(this);
    if (GetGameObject() != nullptr && GetGameObject()->IsActive())
        SetupSceneViewID();
    // Comes after SetupSceneViewID, which may have replaced the whole ID and with it the prefix.
    if ((mode & 1) != 0 && m_ViewID.IsSceneID())
        m_ViewID.m_LevelPrefix = uint32_t(manager->GetLevelPrefix());
}

void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Scene IDs are given and repaired only while the world is not playing. During play the stored
    // ID is left alone.
    if (IsWorldPlaying() || manager == nullptr)
        return;
    if (m_ViewID == NetworkViewID::Unassigned())
    {
        if (manager->GetDebugLevel() > 0)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
}

// The list follows from the mode at the time of the call, and the state round walks only the
// synced list. After a change of mode the view needs another call to move over.
void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kNoStateSynch)
        manager->AddSyncedView(this);
    else
        manager->AddUnsyncedView(this);
}

void NetworkView::RemoveFromManager()
{
    // The view stays among all views, so its scene ID remains taken while it is out of use.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveFromViewLists(this, false);
}

bool NetworkView::GetInitialStateSent(int slot) const
{
    return GetBit(m_InitialStateSent, slot);
}

// A slot past the end already reads as not sent, so the vector grows only for true.
void NetworkView::SetInitialStateSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(slot)] = sent;
        NET_INFO("Initial state being sent to index %d", slot);
    }
    else if (sent)
        SetBit(m_InitialStateSent, slot, true);
}

// An unknown slot reads as out of scope here, while GetScope takes it in.
bool NetworkView::GetScopeBit(int slot) const
{
    return GetBit(m_Scope, slot);
}

void NetworkView::SetScopeBit(int slot, bool inScope)
{
    if (slot < 0)
        return;
    // Taken before SetBit, which may grow the vector. It only chooses the wording of the log.
    const bool inside = size_t(slot) < m_Scope.size();
    SetBit(m_Scope, slot, inScope);
    NET_INFO(inside ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
             m_ViewID.ToString().c_str());
}

// Not a plain getter: a slot seen for the first time is put in scope and remembered. A negative
// slot counts as in scope but can't be stored.
bool NetworkView::GetScope(int slot)
{
    if (slot >= 0 && size_t(slot) < m_Scope.size())
        return m_Scope[size_t(slot)];
    SetScopeBit(slot, true);
    return true;
}

bool NetworkView::SetScope(int player, bool inScope)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const PlayerEntry* entry = manager != nullptr ? manager->FindPlayer(player) : nullptr;
    // A player without a slot has no bit to set, so it is treated like an unknown one.
    if (entry == nullptr || entry->slotIndex == -1)
    {
        NET_ERROR("Player index %d not found when setting scope in network view %s", player, m_ViewID.ToString().c_str());
        return false;
    }
    SetScopeBit(entry->slotIndex, inScope);
    return true;
}

void NetworkView::Reset()
{
    Super::Reset();
    // A view with nothing to observe takes its own object's transform; an existing choice is kept.
    if (m_Observed.GetInstanceID() == 0 && GetGameObject() != nullptr)
        m_Observed = GetGameObject()->QueryComponentExact<Transform>();
}

Duroz::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Duroz::Component* component)
{
    m_Observed = component;
}

void NetworkView::SetGroup(int group)
{
    // The cast turns a negative group into a huge number, so one comparison covers both ends: -1
    // becomes 4294967295. Groups are tested as bits of a mask, one bit each.
    if (uint32_t(group) > 31u)
    {
        NET_HARD_ERROR("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

// Works out the owner's address once, for use in each round. An own ID gives the own address, and
// a server looks up any other owner. A client can't send to other owners and stores ip 0, which
// HandleStateUpdate relies on to tell own views from the rest.
void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NET_DETAIL("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(), id.ToString().c_str());
    if (manager != nullptr)
    {
        const int owner = manager->FindOwner(id);
        if (owner == manager->GetPlayerID())
            m_OwnerAddress = manager->GetOwnAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(owner);
        else
        {
            m_OwnerAddress = netkit::SystemAddress();
            m_OwnerAddress.ip = 0;
        }
        // Slots added here start in scope; those that already have a bit keep it.
        m_Scope.resize(manager->GetPlayerSlotCount(), true);
    }
    m_ViewID = id;
}

// Picks the serialization by the class of the observed component, derived classes included. A
// missing component is silent when sending, since that would repeat every round, and logged when
// receiving. PackState and ReceiveState don't use the result; they ask the serializer how it went.
bool NetworkView::SerializeObserved(ValueSerializer& serializer, const NetworkMessageInfo& info, bool reading)
{
    Duroz::Component* observed = m_Observed;
    if (observed == nullptr)
    {
        if (reading)
            NET_LOG_OBJ(this, "Receiving state for an object whose network view exists but the observed object no longer exists");
        return false;
    }
    if (observed->IsDerivedFrom(kClassID_Rigidbody))
        return SerializeRigidbody(*observed, serializer, reading);
    if (observed->IsDerivedFrom(kClassID_Transform))
    {
        SerializeTransform(*static_cast<Transform*>(observed), serializer, reading);
        return true;
    }
    if (observed->IsDerivedFrom(kClassID_Animation))
        return SerializeAnimation(*static_cast<Animation*>(observed), serializer, reading);
    // A script gets no reading flag, so the direction has to come from the serializer.
    if (observed->IsDerivedFrom(kClassID_MonoBehaviour))
        return SerializeScriptState(*observed, serializer, info);
    if (reading)
        NET_HARD_ERROR_OBJ(this, "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
    else
        NET_ERROR_OBJ(this, "Network View synchronization of  %s is not supported. Pack the state manually from a script.", observed->GetClassName());
    return false;
}

// Builds a message of timestamp id, time, message id, view ID and state values, with a relay id in
// front when a client goes through a proxy. The header is written even if no value changed, so the
// caller must look at the result before sending an update.
bool NetworkView::PackState(netkit::BitStream& stream, netkit::ByteBuffer* newState, const uint8_t* oldState, size_t oldSize, int messageId)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.WriteUInt8(kIdRelayToServer);
    stream.WriteUInt8(netkit::kIdTimestamp);
    stream.WriteUInt64(netkit::GetTime());
    stream.WriteUInt8(uint8_t(messageId));
    WriteViewID(m_ViewID, stream);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    // With a recorder, values are compared with oldState and recorded into newState. The two must
    // be different buffers. A null oldState means there is no base and gives the full state.
    if (newState != nullptr)
    {
        ValueSerializer serializer(stream, *newState, oldState, oldSize, false);
        SerializeObserved(serializer, info, false);
        return serializer.IsChanged();
    }
    ValueSerializer serializer(stream, false);
    SerializeObserved(serializer, info, false);
    return serializer.IsChanged();
}

// On a server, broadcast true means everyone but the target and false means the target alone: with
// players A, B and C and target B, the first picks A and C, the second B. On a client neither is
// looked at, and the entries of its player table are the receivers.
void NetworkView::SendState(const netkit::SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    const bool client = manager->IsClient();
    // What sending needs of each player, copied: a script's serializer may change the table.
    NetworkStateScratch& scratch = manager->GetStateScratch();
    scratch.initial.clear();
    scratch.updates.clear();
    for (const PlayerEntry& player : manager->GetPlayers())
    {
        if (player.removing)
            continue;
        if (!client)
        {
            const bool candidate = broadcast ? player.address != target : player.address == target;
            if (!candidate || (player.sendingGroups & NetworkGroupBit(m_Group)) == 0)
                continue;
        }
        if (!GetScope(player.slotIndex))
            continue;
        // A player's first state is a full one. The bit is set right away, so from the next round
        // on this player gets updates.
        if (!GetInitialStateSent(player.slotIndex))
        {
            scratch.initial.push_back(NetworkStateScratch::Target{ player.address, player.relayed });
            SetInitialStateSent(player.slotIndex, true);
        }
        else
            scratch.updates.push_back(NetworkStateScratch::Target{ player.address, player.relayed });
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    netkit::Peer& peer = manager->GetPeer();
    const netkit::SystemAddress proxy = manager->GetProxyAddress();
    netkit::BitStream& stream = scratch.stream;
    // The state recorded while packing becomes the last sent; the buffer it replaces is the next
    // view's recorder, so buffers change hands instead of being made.
    netkit::ByteBuffer& recorded = scratch.recorded;
    // Updates have to go before the full states. Both replace m_LastSentState, and if the full
    // state came first, the updates would be compared with the present values and the change would
    // be lost.
    if (!scratch.updates.empty())
    {
        recorded.clear();
        const bool changed = PackState(stream, delta ? &recorded : nullptr, m_LastSentState.data(), m_LastSentState.size(), kIdViewStateUpdate);
        if (changed)
        {
            // A delta builds on the one before, so none may be lost or swapped. Without deltas
            // each message has all values, and a newer one makes up for a lost one.
            const netkit::Reliability reliability = delta ? netkit::kReliableOrdered : netkit::kUnreliableSequenced;
            scratch.direct.clear();
            for (const NetworkStateScratch::Target& player : scratch.updates)
            {
                // Each relayed player needs a message with its own address in front, so these
                // can't share one send.
                if (player.relayed)
                {
                    if (!peer.Send(RelayWrapper(scratch.wrapper, stream, player.address), netkit::kHighPriority, reliability, 0, proxy, false))
                        NET_ERROR("Failed to send relayed state update");
                    NET_DETAIL("Sending state update relay message through proxy, destination is %s", player.address.ToString().c_str());
                }
                else
                    scratch.direct.push_back(player.address);
            }
            // One message for the players reached directly.
            if (!scratch.direct.empty() && !peer.Send(stream, netkit::kHighPriority, reliability, 0, scratch.direct))
                NET_ERROR("Failed to send state update");
            NET_DETAIL("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        }
        // The base belongs to the view, not to a player, so one recording serves all receivers of
        // updates.
        if (delta)
            m_LastSentState.swap(recorded);
    }
    if (!scratch.initial.empty())
    {
        recorded.clear();
        // The result is ignored, because a new player needs the state even if nothing has changed.
        // With no base every value is written.
        PackState(stream, delta ? &recorded : nullptr, nullptr, 0, kIdViewStateFull);
        for (const NetworkStateScratch::Target& player : scratch.initial)
        {
            if (player.relayed)
            {
                // Reliable in every mode: the bit is already set, so the full state is not sent
                // again by itself.
                if (!peer.Send(RelayWrapper(scratch.wrapper, stream, player.address), netkit::kHighPriority, netkit::kReliableOrdered, 0, proxy, false))
                    NET_ERROR("Failed to send relayed initial update");
                NET_DETAIL("Sending initial state relay message through proxy, destination is %s", player.address.ToString().c_str());
            }
            else if (!peer.Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, player.address, false))
                NET_ERROR("Failed to send initial update");
        }
        NET_DETAIL("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        if (delta)
            m_LastSentState.swap(recorded);
    }
}

void NetworkView::ReceiveState(netkit::BitStream& stream, const NetworkMessageInfo& info, int messageId)
{
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    const bool full = messageId == kIdViewStateFull;
    // An update in delta mode means nothing without a base. A full state, or a view without
    // deltas, needs none.
    if (!full && delta && !m_HasReceivedInitialState)
    {
        NET_ERROR("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n", m_ViewID.ToString().c_str());
        return;
    }
    // The observed component takes the state only when it was read whole and every value is
    // finite; otherwise the view keeps its state and its delta base.
    netkit::ByteBuffer recorded;
    bool whole;
    if (delta)
    {
        // A full state is read without a base, even if an older one is still there, just as the
        // sender packed it.
        ValueSerializer serializer(stream, recorded, full ? nullptr : m_LastReceivedState.data(), full ? 0 : m_LastReceivedState.size(), true);
        SerializeObserved(serializer, info, true);
        whole = serializer.IsOk() && serializer.IsFinite();
    }
    else
    {
        ValueSerializer serializer(stream, true);
        SerializeObserved(serializer, info, true);
        whole = serializer.IsOk() && serializer.IsFinite();
    }
    if (!whole)
    {
        NET_ERROR("Received state update for view ID %s that is cut short or holds values that are not finite. Ignoring message.\n", m_ViewID.ToString().c_str());
        return;
    }
    // Set only after a whole read. If a first full state is damaged, later updates go on being
    // refused instead of being applied to a missing base.
    if (full)
        m_HasReceivedInitialState = true;
    NET_DETAIL("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Only a state that passed becomes the new base. Without deltas nothing was recorded, so this
    // empties it.
    m_LastReceivedState.swap(recorded);
}

void NetworkView::RPCCall(const char* name, int mode, MonoArray* arguments)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == kNetworkDisconnected)
    {
        NET_ERROR("Can't send RPC function since no connection was started.");
        return;
    }
    // A disabled group drops the call altogether, the local run included.
    if (!manager->IsSendingGroupEnabled(m_Group))
    {
        NET_INFO("RPC %s is ignored since the group of its network view is disabled.", name);
        return;
    }
    netkit::BitStream stream;
    WriteViewID(m_ViewID, stream);
    // Three bits of the mode travel with the call; the lowest two are compared with kRPCAll below.
    stream.WriteBits(uint64_t(mode) & 7u, 3);
    // Marks where the arguments begin, so that the local call can skip the view ID and the mode.
    const size_t header = stream.GetNumberOfBitsUsed();
    Duroz::GameObject* gameObject = GetGameObject();
    // If the arguments can't be packed, the RPC neither runs here nor leaves.
    if (gameObject == nullptr || !PackRPCArguments(*gameObject, name, stream, arguments, *this))
        return;
    if ((mode & 3) == NetworkManager::kRPCAll)
    {
        // A separate stream, so that reading it for the local run doesn't move the one still to be
        // sent. The local run comes before the send.
        netkit::BitStream local(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
        local.SetReadOffset(header);
        InvokeRPC(*gameObject, name, local, manager->GetOwnAddress(), m_ViewID, netkit::GetTime(), *this);
    }
    manager->SendRPC(name, mode, stream, m_ViewID, uint32_t(m_Group));
}

void NetworkView::RPCCallToPlayer(const char* name, int player, MonoArray* arguments)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == kNetworkDisconnected)
    {
        NET_ERROR("Can't send RPC function since no connection was started.");
        return;
    }
    if (!manager->IsSendingGroupEnabled(m_Group))
    {
        NET_INFO("RPC %s is ignored since the group of its network view is disabled.", name);
        return;
    }
    netkit::BitStream stream;
    WriteViewID(m_ViewID, stream);
    stream.WriteBits(NetworkManager::kRPCPlayer, 3);
    // A player in the own table is reached directly and marked with a 0 bit. A client knowing no
    // such player writes a 1 bit and the player's number, and sends to player 0, the server. On a
    // server an unknown player ends in the error below.
    const PlayerEntry* target = manager->FindPlayer(player);
    if (target != nullptr)
        stream.WriteBit(false);
    else if (manager->IsClient())
    {
        // The server passes it on to the player.
        stream.WriteBit(true);
        stream.WriteUInt32(uint32_t(player));
        target = manager->FindPlayer(0);
    }
    if (target == nullptr)
    {
        NET_ERROR_OBJ(this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    // Copied so that the send doesn't depend on the pointer into the player table staying valid
    // while the arguments are packed.
    const PlayerEntry entry = *target;
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !PackRPCArguments(*gameObject, name, stream, arguments, *this))
        return;
    manager->SendRPCToPlayer(name, entry, stream, uint32_t(m_Group));
}

// Makes SendState give every player in scope a full state again. The owner stays unknown until the
// next SetViewID.
void NetworkView::ClearInitialState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.ip = 0;
}

#undef NETWORK_LOG_LEVEL
