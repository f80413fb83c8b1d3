// NetworkManager: the views' states. The state round that sends the synced views' states at
// the send rate, a received state checked and handed to its view, the lists of synced,
// unsynced and all views, and view IDs (batches asked of the server and handed out by it,
// scene view IDs).
#include "Runtime/Network/NetworkManager.h"
#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManagerInternal.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/TimeManager.h"

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL m_DebugLevel

namespace
{
    using NetworkManagerInternal::kReceiveViewIDBatch;
    using NetworkManagerInternal::kRequestViewIDBatch;

    template<class T>
    void MoveToBack(std::vector<T*>& list, T* item)
    {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        list.push_back(item);
    }
}

// The state round ------------------------------------------------------------------------------

void NetworkManager::SendStateRound()
{
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
    // Written as a negated comparison so that a NaN time also ends here. With a rate of 20 the
    // interval is 0.05 s: after a round at 10.00 a call at 10.03 returns and one at 10.06 sends. A
    // rate of 0 makes the interval infinite, so no round goes out. With no players the last send
    // time stays as it is, so the first player to join need not wait a full interval.
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return;
    SendViewStates();
    // The stored time was read before sending, so intervals run from start to start. A long pause
    // is not caught up: one call sends at most one round.
    m_LastSendTime = now;
}

// A client sends the views it owns to the server. The server passes each view's owner with the
// broadcast flag, which SendState reads as everyone but that address: a view owned by the second
// of three clients goes to the first and the third.
void NetworkManager::SendViewStates()
{
    // A handler run by a send can lead back here. A nested round would refill m_RoundViews while
    // the outer loop is walking it.
    if (m_InRound)
        return;
    const netkit::SystemAddress own = GetOwnAddress();
    // The round's messages leave together: a connection's share its datagrams.
    m_Peer->HoldSends();
    // A view may leave the list while it sends (its object destroyed from a handler): the round
    // walks a copy whose entry for a leaving view is cleared (RemoveFromRound).
    m_RoundViews.assign(m_SyncedViews.begin(), m_SyncedViews.end());
    // RemoveFromRound acts only while this is set. A view added during the round is not in the
    // copy and waits for the next one.
    m_InRound = true;
    for (size_t i = 0; i < m_RoundViews.size(); i++)
    {
        NetworkView* view = m_RoundViews[i];
        // A null entry is a view that left the lists earlier in this same round.
        if (view == nullptr || !IsSendingGroupEnabled(view->GetGroup()))
            continue;
        if (m_PeerType == kNetworkClient)
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kNetworkServer)
            view->SendState(view->GetOwnerAddress(), true);
    }
    m_InRound = false;
    m_RoundViews.clear();
    // Pairs with HoldSends above. A return added between the two would leave the messages held and
    // m_InRound set, and then no later round would start.
    m_Peer->ReleaseSends();
}

// Overwrites the entry with null instead of erasing it, so the size and the index of the running
// loop in SendViewStates stay valid.
void NetworkManager::RemoveFromRound(NetworkView* view)
{
    if (m_InRound)
        std::replace(m_RoundViews.begin(), m_RoundViews.end(), view, static_cast<NetworkView*>(nullptr));
}

// Consumes the header in the order PackState writes it, then leaves m_Stream at the first state
// value for ReceiveState. Nothing is applied to the view until the permission, lookup, group and
// sender checks have passed.
void NetworkManager::HandleStateUpdate()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    // Stays -1 when the message carries no timestamp.
    double stamp = -1.0;
    m_Stream.ReadUInt8(id);
    // A timestamp comes as its own id, eight bytes of milliseconds and then the real message id. A
    // time of 12500 becomes a stamp of 12.5 seconds.
    if (id == netkit::kIdTimestamp)
    {
        uint64_t time = 0;
        m_Stream.ReadUInt64(time);
        stamp = double(time) / 1000.0;
        m_Stream.ReadUInt8(id);
    }
    NetworkViewID viewID;
    if (!ReadViewID(m_Stream, viewID))
    {
        NET_ERROR("Received a malformed state update from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    // Asked before the lookup, because FindView logs an error of its own for an ID it can't find.
    if (!MayClientChange(sender, viewID, kClientStateUpdate))
        return;
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NET_ERROR("Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(sender, view->GetGroup()))
    {
        NET_INFO_OBJ(view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n", viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kNetworkClient)
    {
        // On a client SetViewID gives an owner address only to views this client owns and leaves
        // ip 0 on the rest, so a nonzero ip means the state is for an own view.
        if (view->GetOwnerAddress().ip != 0)
        {
            NET_ERROR("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With a proxy in use the server's messages arrive from the proxy's address, so that is
        // the sender to expect.
        const netkit::SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NET_ERROR("State update was received from someone else than the server. Packet was ignored. Sender was %s", sender.ToString().c_str());
            return;
        }
    }
    NetworkMessageInfo info;
    info.timeStamp = stamp;
    info.sender = FindPlayerIndex(sender);
    info.viewID = viewID;
    // The id goes along because ReceiveState treats a full state and an update differently.
    view->ReceiveState(m_Stream, info, id);
}

// View lists -----------------------------------------------------------------------------------

void NetworkManager::AddSyncedView(NetworkView* view)
{
    // A view is in at most one of the synced and unsynced lists, so adding it to one takes it out
    // of the other.
    m_UnsyncedViews.erase(std::remove(m_UnsyncedViews.begin(), m_UnsyncedViews.end(), view), m_UnsyncedViews.end());
    MoveToBack(m_SyncedViews, view);
}

void NetworkManager::AddUnsyncedView(NetworkView* view)
{
    // A view that turns unsynced during a round must not send any more in that round.
    RemoveFromRound(view);
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), view), m_SyncedViews.end());
    MoveToBack(m_UnsyncedViews, view);
}

// Adding a view again moves it to the end without a second entry, so AwakeFromLoad may run more
// than once: A, B, C with A added again becomes B, C, A.
void NetworkManager::AddToAllViews(NetworkView* view)
{
    MoveToBack(m_AllViews, view);
}

// The lists hold plain pointers, so a view has to pass through here with allViewsToo set before it
// is destroyed. RemoveFromManager passes false: the view then can't be found by FindView, but its
// scene ID still counts in AllocateSceneViewID.
void NetworkManager::RemoveFromViewLists(NetworkView* view, bool allViewsToo)
{
    RemoveFromRound(view);
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), view), m_SyncedViews.end());
    m_UnsyncedViews.erase(std::remove(m_UnsyncedViews.begin(), m_UnsyncedViews.end(), view), m_UnsyncedViews.end());
    if (allViewsToo)
        m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), view), m_AllViews.end());
}

// Searches the synced views, then the unsynced ones, one by one. A view that is only in m_AllViews
// is not found. A miss logs an error and gives null, which the caller has to handle.
NetworkView* NetworkManager::FindView(const NetworkViewID& id) const
{
    for (const std::vector<NetworkView*>* list : { &m_SyncedViews, &m_UnsyncedViews })
    {
        for (NetworkView* view : *list)
        {
            if (view->GetViewID() == id)
                return view;
        }
    }
    NET_HARD_ERROR("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

// View IDs -------------------------------------------------------------------------------------

NetworkViewID NetworkManager::AllocateViewID()
{
    // The stock is refilled before an ID is taken. The server makes its batches on the spot, so
    // the ID below can already come from them. A client only asks here and has to live on the IDs
    // it holds until the answers arrive.
    const int required = m_ViewIDAllocator.RequiredBatches();
    if (required > 0)
    {
        if (m_PeerType == kNetworkClient)
        {
            // Counted before the requests go out, since ReceiveViewIDBatch refuses an answer while
            // no request is counted.
            m_ViewIDAllocator.AddRequested(required);
            netkit::BitStream empty;
            for (int i = 0; i < required; i++)
            {
                if (!m_Peer->CallRpc(kRequestViewIDBatch, empty, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ServerAddress, false, false))
                    NET_HARD_ERROR("Failed to request view id batch");
            }
        }
        else if (m_PeerType == kNetworkServer)
        {
            for (int i = 0; i < required; i++)
                m_ViewIDAllocator.AddOwnBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
        }
    }
    const NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    // Running out is not fatal: the caller gets Unassigned and has to check for it.
    if (id == NetworkViewID::Unassigned())
        NET_HARD_ERROR("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the minimum client NetworkViewID count.");
    NET_INFO("Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

void NetworkManager::ReceiveViewIDBatchRequest(const netkit::RpcCall& call)
{
    // Anything but a server answers no requests, so it takes the same path as an unknown sender.
    const int player = m_PeerType == kNetworkServer ? FindPlayerIndex(call.sender) : -1;
    if (player == -1)
    {
        NET_ERROR("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The batch is recorded under the player's index, so the server can later tell who owns an ID
    // from it.
    const int batch = m_ViewIDAllocator.AllocateBatch(player);
    netkit::BitStream answer;
    answer.WriteInt32(batch);
    if (m_Peer->CallRpc(kReceiveViewIDBatch, answer, netkit::kHighPriority, netkit::kReliableOrdered, 0, call.sender, false, false))
        NET_DETAIL("Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), player);
    else
        NET_ERROR("Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const netkit::RpcCall& call)
{
    // The byte size is the bit count rounded up: 32 bits give 4 bytes, 33 give 5.
    netkit::BitStream stream(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    int32_t batch = -1;
    // Only the server answers, only what was asked, and never a negative batch.
    if (!stream.ReadInt32(batch) || batch < 0 || m_PeerType != kNetworkClient || call.sender != m_ServerAddress || m_ViewIDAllocator.GetRequested() <= 0)
    {
        NET_ERROR("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddReceivedBatch(batch);
    m_ViewIDAllocator.ReceivedRequested();
}

// Gives one more than the highest scene ID among all views, inactive ones included. IDs 3 and 7
// give 8, and gaps are not reused. With no scene views the result is 1, so 0 stays free to mean
// invalid in ValidateSceneViewID.
NetworkViewID NetworkManager::AllocateSceneViewID() const
{
    uint32_t highest = 0;
    for (const NetworkView* view : m_AllViews)
    {
        const NetworkViewID& id = view->GetViewID();
        if (id.IsSceneID() && id.m_ID > highest)
            highest = id.m_ID;
    }
    return NetworkViewID::SceneID(highest + 1);
}

// Keeps the ID when it is a nonzero scene ID that no other synced or unsynced view carries, else
// gives a fresh one. Of two views with the same ID, the one being validated changes and the other
// keeps its own.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id) const
{
    bool valid = id.IsSceneID() && id.m_ID != 0;
    for (const std::vector<NetworkView*>* list : { &m_SyncedViews, &m_UnsyncedViews })
    {
        for (const NetworkView* other : *list)
        {
            // The view may already be in a list itself and must not count as its own duplicate.
            if (other != view && other->GetViewID() == id)
                valid = false;
        }
    }
    if (valid)
        return id;
    LogString(Format("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

void NetworkManager::SetMinimumAllocatableViewIDs(int count)
{
    // Nothing is requested here; batches are asked for in the next AllocateViewID.
    m_MinimumViewIDs = count;
    m_ViewIDAllocator.SetMinimum(count);
}

#undef NETWORK_LOG_LEVEL
