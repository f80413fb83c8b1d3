// NetworkManager: remote procedure calls. Their registration; a received call relayed as its
// mode says and invoked on its view; calls sent to all, to one player or through the proxy;
// the buffer of calls a joining player is sent, and calls removed from it (also at a client's
// request).
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"

#undef NETWORK_LOG_LEVEL
// The level is a member, so code that expands this macro has to sit inside a NetworkManager method
// or a lambda that captures this. It is undefined again at the end of the file so that the
// definition does not leak into whatever is compiled after it.
#define NETWORK_LOG_LEVEL m_DebugLevel

// Remote procedure calls ---------------------------------------------------------------------

void NetworkManager::RegisterRPC(const char* name, netkit::RpcCallback callback)
{
    m_Peer->RegisterRpc(name, std::move(callback));
}

// Picks the route for one player. A relayed player is reached by sending to the proxy with
// kIdRelayToClient and the player's own address as the final target; others are addressed
// directly, with 0 and an empty address in those two places. With stamped false the stamp carries
// no meaning.
bool NetworkManager::CallRpcAt(const char* name, const netkit::BitStream& payload, netkit::Priority priority, const PlayerEntry& entry, bool stamped,
                               uint64_t stamp)
{
    if (entry.relayed)
        return m_Peer->CallRpc(name, payload, priority, netkit::kReliableOrdered, 0, m_ProxyAddress, false, stamped, kIdRelayToClient, entry.address, stamp);
    return m_Peer->CallRpc(name, payload, priority, netkit::kReliableOrdered, 0, entry.address, false, stamped, 0, netkit::SystemAddress(), stamp);
}

void NetworkManager::RegisterRPC(const char* name)
{
    // Names registered this way share one handler, and call.name tells them apart later. The
    // lambda holds a bare this, so the manager must outlive the registration in m_Peer.
    m_Peer->RegisterRpc(name, [this](const netkit::RpcCall& call) { ReceiveRPC(call); });
}

// The order of the steps matters: decode the header, forward a call meant for another player, find
// the view, check its group, relay to others, then invoke. A return at one step keeps the call
// from all later ones.
void NetworkManager::ReceiveRPC(const netkit::RpcCall& call)
{
    // The byte count is rounded up while the exact bit count limits reading: 13 bits give (13 + 7)
    // / 8 = 2 bytes, of which 13 bits are readable.
    netkit::BitStream stream(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    NetworkViewID viewID;
    uint64_t mode = 0;
    // The header is the view ID followed by three mode bits. Masking with 3 leaves the routing, so
    // a mode of 6 routes as 2; the unmasked value is kept for the buffered test in RelayRPC.
    if (!ReadViewID(stream, viewID) || !stream.ReadBits(mode, 3))
    {
        NET_ERROR("Received a malformed RPC '%s' from %s", call.name, call.sender.ToString().c_str());
        return;
    }
    NET_DETAIL("Received RPC '%s'- mode %d - sender %s", call.name, int(mode & 3), call.sender.ToString().c_str());
    // Only calls to a single player carry an extra relay bit, followed by a 32-bit player ID when
    // that bit is set. Both must be consumed here, since the arguments start right after them.
    if ((mode & 3) == kRPCPlayer)
    {
        bool relay = false;
        uint32_t target = 0;
        if (!stream.ReadBit(relay) || (relay && !stream.ReadUInt32(target)))
        {
            NET_ERROR("Received a malformed RPC '%s' from %s", call.name, call.sender.ToString().c_str());
            return;
        }
        if (relay)
        {
            // Only the server forwards, and only for its players.
            if (m_PeerType != kNetworkServer || FindPlayerByAddress(call.sender) == nullptr)
            {
                NET_ERROR("Received an RPC '%s' to relay from %s, but this peer relays nothing for it.", call.name, call.sender.ToString().c_str());
                return;
            }
            NET_DETAIL("Relay RPC to specifc target - player ID %d", int32_t(target));
            // The header is rebuilt with the relay bit cleared and the target ID left out. The
            // receiving player therefore falls through to the invocation below instead of trying
            // to relay again.
            netkit::BitStream forward;
            WriteViewID(viewID, forward);
            forward.WriteBits(mode, 3);
            forward.WriteBit(false);
            // The arguments need not start on a byte boundary, so they are copied as bits in
            // pieces of at most 32. With 70 bits left the pieces are 32, 32 and 6.
            while (stream.GetNumberOfUnreadBits() > 0)
            {
                uint64_t bits = 0;
                const int count = stream.GetNumberOfUnreadBits() >= 32 ? 32 : int(stream.GetNumberOfUnreadBits());
                stream.ReadBits(bits, count);
                forward.WriteBits(bits, count);
            }
            RelayRPCToPlayer(call.name, forward, int32_t(target));
            return;
        }
    }
    // Forwarded calls have already returned, so the relaying server needs no such view for them.
    // For the remaining calls a missing view also means no relaying and no buffering.
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NET_ERROR("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", call.name, viewID.ToString().c_str());
        return;
    }
    // Checked before RelayRPC, so a call in a disabled group is neither passed on to other players
    // nor stored for later ones.
    if (!IsReceivingEnabled(call.sender, view->GetGroup()))
    {
        NET_INFO("RPC %s is ignored since the group of the network view is disabled.", call.name);
        return;
    }
    // The first stream now stands past the header. Relayed and buffered copies need that header
    // too, so they get a second stream over the complete payload.
    const netkit::BitStream whole(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    // Relaying comes before invoking, so RPCs that the invoked method sends itself go out, and are
    // buffered, after the call that caused them.
    RelayRPC(call.name, int(mode), viewID, uint32_t(view->GetGroup()), call.remoteTime, call.sender, whole);
    if (Duroz::GameObject* gameObject = view->GetGameObject())
        InvokeRPC(*gameObject, call.name, stream, call.sender, viewID, call.remoteTime, *view);
}

// A server delivers to its players itself and stores buffered calls under its own player ID. A
// client sends one copy to the server, where the mode inside the payload decides about relaying
// and buffering. In any other peer state nothing is sent, and the method is not invoked locally
// here.
void NetworkManager::SendRPC(const char* name, int mode, const netkit::BitStream& payload, const NetworkViewID& viewID, uint32_t group)
{
    const uint64_t stamp = netkit::GetTime();
    if (m_PeerType == kNetworkServer)
    {
        SendRPCToAll(name, payload, netkit::kHighPriority, netkit::SystemAddress(), stamp, group);
        NET_INFO("Sent RPC call '%s' to all connected clients\n", name);
        if ((mode & kRPCBuffered) != 0)
            AddToRPCBuffer(name, m_PlayerID, viewID, group, payload);
    }
    else if (m_PeerType == kNetworkClient && m_UseProxy && IsSendingEnabled(m_ServerAddress, int(group)))
    {
        NET_DETAIL("Performing proxied RPC '%s' to server %s", name, m_ServerAddress.ToString().c_str());
        if (!m_Peer->CallRpc(name, payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ProxyAddress, false, true, kIdRelayToServer, netkit::SystemAddress(), stamp))
            NET_ERROR("Couldn't send proxied RPC function '%s' to proxy server\n", name);
    }
    else if (m_PeerType == kNetworkClient)
    {
        if (!m_Peer->CallRpc(name, payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ServerAddress, false, true, 0, netkit::SystemAddress(), stamp))
            NET_ERROR("Couldn't send RPC function '%s' to server\n", name);
    }
}

void NetworkManager::SendRPCToPlayer(const char* name, const PlayerEntry& entry, const netkit::BitStream& payload, uint32_t group)
{
    const uint64_t stamp = netkit::GetTime();
    // A disabled group is no error: the call is dropped without a message.
    if (!IsSendingEnabled(entry.address, int(group)))
        return;
    bool sent;
    if (m_PeerType == kNetworkServer && entry.relayed)
    {
        NET_DETAIL("Server sending specific target RPC '%s' to %s", name, entry.address.ToString().c_str());
        sent = CallRpcAt(name, payload, netkit::kHighPriority, entry, true, stamp);
    }
    else if (m_PeerType == kNetworkClient && m_UseProxy)
    {
        NET_DETAIL("Client sending specific target RPC '%s' to %s", name, entry.address.ToString().c_str());
        // The proxy gets no target address on this route; the entry serves only for the group
        // check and the log text.
        sent = m_Peer->CallRpc(name, payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ProxyAddress, false, true, kIdRelayToServer, netkit::SystemAddress(), stamp);
    }
    else
        sent = m_Peer->CallRpc(name, payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, entry.address, false, true, 0, netkit::SystemAddress(), stamp);
    if (!sent)
        NET_ERROR("Couldn't send RPC function '%s'\n", name);
}

void NetworkManager::SendRPCToAll(const char* name, const netkit::BitStream& payload, netkit::Priority priority, const netkit::SystemAddress& except,
                                  uint64_t stamp, uint32_t group)
{
    // The loop runs over a copy, so a change to m_Players while sending cannot invalidate the
    // iteration.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& entry : players)
    {
        // Skips the excluded address, players being removed and players for whom the group's bit
        // is cleared in sendingGroups.
        if (entry.address == except || entry.removing || (entry.sendingGroups & NetworkGroupBit(int(group))) == 0)
            continue;
        // A stamp of 0 is a call without one.
        if (!CallRpcAt(name, payload, priority, entry, stamp != 0, stamp))
        {
            if (entry.relayed)
                NET_ERROR("Couldn't send RPC function '%s' through proxy\n", name);
            else
                NET_ERROR("Couldn't send RPC function '%s'\n", name);
        }
    }
}

// Does nothing except on a server. The original stamp is passed on, so receivers see the time of
// the first send and not that of the relay.
void NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t stamp, const netkit::SystemAddress& sender,
                              const netkit::BitStream& payload)
{
    NET_DETAIL("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kNetworkServer)
        return;
    const int routing = mode & 3;
    // The sender is left out even for kRPCAll, so its own call is not echoed back to it.
    if (routing == kRPCOthers || routing == kRPCAll)
        SendRPCToAll(name, payload, netkit::kHighPriority, sender, stamp, group);
    // Buffering is independent of the routing: a call not forwarded now can still be stored. The
    // sender's player index is kept with it so that RemoveRPCs can select by player.
    if ((mode & kRPCBuffered) != 0)
        AddToRPCBuffer(name, FindPlayerIndex(sender), viewID, group, payload);
}

void NetworkManager::RelayRPCToPlayer(const char* name, const netkit::BitStream& payload, int player)
{
    const PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NET_ERROR("Couldn't relay RPC call '%s' because the player %d is not connected", name, player);
        return;
    }
    if (entry->relayed)
        NET_DETAIL("Server sending proxied relay specific target RPC '%s' to %s", name, entry->address.ToString().c_str());
    // Unlike RelayRPC, this stamps the call with the server's current time.
    if (!CallRpcAt(name, payload, netkit::kHighPriority, *entry, true, netkit::GetTime()))
        NET_ERROR("Couldn't relay RPC call '%s'", name);
}

void NetworkManager::AddToRPCBuffer(const char* name, int sender, const NetworkViewID& viewID, uint32_t group, const netkit::BitStream& payload)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    // The length is passed in whole bytes, not bits.
    call.payload = netkit::BitStream(payload.GetData(), payload.GetNumberOfBytesUsed());
    // Appending keeps the buffer in order of arrival, which is the order SendBufferedRPCs replays.
    m_RPCBuffer.push_back(std::move(call));
    NET_INFO("Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRPCs(const PlayerEntry& entry)
{
    // One current stamp serves the whole replay; the time of the original call is not stored in
    // the buffer.
    const uint64_t stamp = netkit::GetTime();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        if (!CallRpcAt(call.name.c_str(), call.payload, netkit::kHighPriority, entry, true, stamp))
            NET_HARD_ERROR(entry.relayed ? "Couldn't send buffered RPCs to proxied client" : "Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends a request and leaves the removal to the server; otherwise it filters
// the local buffer.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kNetworkClient)
    {
        // The field order here must match the reads in HandleRemoveRPCs: message ID, player, view
        // ID, group mask.
        m_Stream.Reset();
        m_Stream.WriteUInt8(kIdDropBufferedRPCs);
        m_Stream.WriteInt32(player);
        WriteViewID(viewID, m_Stream);
        m_Stream.WriteUInt32(groupMask);
        if (m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ServerAddress, false))
            NET_INFO("Sent remove RPCs player command to server");
        else
            NET_ERROR("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto call = m_RPCBuffer.begin(); call != m_RPCBuffer.end();)
    {
        // All three conditions must hold. Player -1 matches every sender and the unassigned ID
        // every view, but the mask has no such special value: 0 removes nothing. Player 2 with the
        // unassigned ID and only the bit of group 0 removes that player's calls in group 0 and
        // keeps those in group 1.
        const bool matches = (groupMask & NetworkGroupBit(int(call->group))) != 0 && (call->viewID == viewID || viewID == NetworkViewID::Unassigned()) &&
                             (call->sender == player || player == -1);
        if (!matches)
        {
            ++call;
            continue;
        }
        // Logged before erase, which invalidates the iterator; the loop goes on from the one erase
        // returns.
        NET_INFO("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call->name.c_str(), call->viewID.ToString().c_str(), call->sender, int(call->group));
        call = m_RPCBuffer.erase(call);
        removed++;
    }
    NET_INFO("%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::HandleRemoveRPCs()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    // Only a server keeps a buffer, and only its players may change it.
    if (m_PeerType != kNetworkServer || FindPlayerByAddress(sender) == nullptr)
    {
        NET_ERROR("Received an unexpected remove RPCs command from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    // The message ID is read only to step over it.
    if (!m_Stream.ReadUInt8(id) || !m_Stream.ReadInt32(player) || !ReadViewID(m_Stream, viewID) || !m_Stream.ReadUInt32(mask))
    {
        NET_ERROR("Received a malformed remove RPCs command from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    // This has to follow decoding, because the decision depends on the view ID in the request.
    if (!MayClientChange(sender, viewID, kClientRemoveRPCs))
        return;
    // The peer is known to be a server here, so this call takes the buffer branch and does not
    // send another request.
    RemoveRPCs(player, viewID, mask);
}

#undef NETWORK_LOG_LEVEL
