// NetworkManager: the players. A join request answered with the welcome and view-ID batches,
// the welcome a client takes, a player removed, player slots and the player table's queries;
// then the groups a peer sends and receives, in all and per player.
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManagerInternal.h"
#include "Runtime/Network/NetworkView.h"

#undef NETWORK_LOG_LEVEL
// Expands to a NetworkManager member, so code that uses it has to sit inside that class's member
// functions.
#define NETWORK_LOG_LEVEL m_DebugLevel

namespace
{
    using NetworkManagerInternal::IpText;
    using NetworkManagerInternal::SendToEveryone;
    using NetworkManagerInternal::kAllGroups;
}

// Players --------------------------------------------------------------------------------------

void NetworkManager::HandleJoinRequest(const netkit::SystemAddress& relayedAddress, int32_t version)
{
    // For a relayed join the sender is the relay, so two addresses are in play: the welcome is
    // sent to sender, while the player is recorded and looked up under address.
    const netkit::SystemAddress& sender = m_Packet->sender;
    const bool relayed = !relayedAddress.IsUnassigned();
    const netkit::SystemAddress& address = relayed ? relayedAddress : sender;
    // Only a server takes players, and an address joins once.
    if (m_PeerType != kNetworkServer || FindPlayerByAddress(address) != nullptr)
    {
        NET_ERROR("Received an unexpected join request from %s. Packet was ignored.", address.ToString().c_str());
        return;
    }
    // Raised before use, so from 0 the first player gets 1. RemovePlayer doesn't hand the ID back,
    // unlike the slot, which AllocatePlayerSlot reuses.
    m_HighestPlayerID++;
    const int player = m_HighestPlayerID;
    NET_DETAIL("Network protocol version %d connected", version);

    PlayerEntry entry;
    entry.playerIndex = player;
    entry.slotIndex = AllocatePlayerSlot();
    entry.address = address;
    entry.relayed = relayed;
    entry.guid = m_Packet->guid.ToString();
    if (relayed)
        NET_INFO("Registering new proxied client %s", address.ToString().c_str());
    // Stored first: SendBufferedRPCs below takes the entry from the back of the table, and code
    // hearing the connected event can look the player up.
    m_Players.push_back(entry);

    // The count rounds up to whole batches: a minimum of 100 with a size of 50 gives 99 / 50 + 1 =
    // 2, and 101 gives 100 / 50 + 1 = 3. Testing size > 0 first keeps the division from running
    // with zero.
    const int size = m_ViewIDAllocator.GetBatchSize();
    // A minimum of none still gives the new player one batch.
    const int count = m_MinimumViewIDs >= 1 && size > 0 ? (m_MinimumViewIDs - 1) / size + 1 : 1;
    m_Stream.Reset();
    // The wrapper tells the relay which client the rest is for; the client gets the welcome with
    // the wrapper taken off.
    if (relayed)
    {
        m_Stream.WriteUInt8(kIdRelayToClient);
        m_Stream.WriteAddress(address);
    }
    m_Stream.WriteUInt8(kIdPlayerWelcome);
    // From here on the words must keep the order in which HandleWelcome reads them: a leading 1,
    // the server's ID, the new player's ID, batch size, batch count, then the batches themselves.
    m_Stream.WriteInt32(1);
    m_Stream.WriteInt32(m_PlayerID);
    m_Stream.WriteInt32(player);
    m_Stream.WriteInt32(size);
    m_Stream.WriteInt32(count);
    for (int i = 0; i < count; i++)
        m_Stream.WriteInt32(m_ViewIDAllocator.AllocateBatch(player));
    NET_DETAIL("Allocated %d batches of size %d for player %d", count, size, player);
    if (m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
        NET_INFO("Sent initalization to player %d", player);
    else
        NET_HARD_ERROR("Failed to send initialization message to new client");
    // back() is still the new player here because nothing has changed the table since push_back.
    // The event has to come after this, as code that hears it may change the table.
    SendBufferedRPCs(m_Players.back());
    SendToEveryone(kOnPlayerConnected, player);
}

void NetworkManager::HandleWelcome()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    // Only the server this client connected to welcomes it, once.
    const netkit::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (m_PeerType != kNetworkDisconnected || !m_AwaitingWelcome || sender != expected)
    {
        NET_ERROR("Received an unexpected welcome from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    int32_t leading = 0, serverPlayer = 0, ownPlayer = 0, size = 0, count = 0;
    const bool read = m_Stream.ReadUInt8(id) && m_Stream.ReadInt32(leading) && m_Stream.ReadInt32(serverPlayer) && m_Stream.ReadInt32(ownPlayer) &&
                      m_Stream.ReadInt32(size) && m_Stream.ReadInt32(count);
    // A batch takes 32 bits, so 64 unread bits allow a count of 2 at most. The negative test comes
    // before the cast, which would turn -1 into a huge size_t. Once this passes, the loop below
    // can't run out of data.
    if (!read || size <= 0 || count < 0 || size_t(count) > m_Stream.GetNumberOfUnreadBits() / 32)
    {
        NET_ERROR("Received a malformed welcome from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    m_PlayerID = ownPlayer;
    m_ViewIDAllocator.Initialize(size, m_MinimumViewIDs, serverPlayer, m_PlayerID);
    for (int32_t i = 0; i < count; i++)
    {
        int32_t batch = 0;
        m_Stream.ReadInt32(batch);
        m_ViewIDAllocator.AddReceivedBatch(batch);
    }
    PlayerEntry server;
    server.playerIndex = serverPlayer;
    // Set directly rather than through AllocatePlayerSlot, so m_PlayerSlots may have no such slot;
    // RemovePlayer checks the range before it clears one.
    server.slotIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
    // The state is complete before the connected event goes out, so code hearing it already finds
    // a client with an ID and a server in its table.
    m_PeerType = kNetworkClient;
    m_AwaitingWelcome = false;
    m_SendingGroups = kAllGroups;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendToEveryone(kOnConnectedToServer);
    NET_INFO("Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::RemovePlayer(const netkit::SystemAddress& address)
{
    const int player = FindPlayerIndex(address);
    if (player == -1)
    {
        NET_HARD_ERROR("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Non-null, since FindPlayerIndex has just found this address. The flag is set while the entry
    // stays in the table, so code hearing the event can still query the leaving player.
    FindPlayerByAddress(address)->removing = true;
    SendToEveryone(kOnPlayerDisconnected, player);
    // Behaviour code may have changed the table while it heard the event.
    for (auto entry = m_Players.begin(); entry != m_Players.end(); ++entry)
    {
        if (entry->address == address)
        {
            if (entry->slotIndex >= 0 && size_t(entry->slotIndex) < m_PlayerSlots.size())
                m_PlayerSlots[size_t(entry->slotIndex)] = false;
            m_Players.erase(entry);
            break;
        }
    }
}

// Takes the lowest free slot, or adds one at the end: with slots taken, free, taken it returns 1;
// with two taken it returns 2.
int NetworkManager::AllocatePlayerSlot()
{
    size_t slot = 0;
    while (slot < m_PlayerSlots.size() && m_PlayerSlots[slot])
        slot++;
    const bool reused = slot < m_PlayerSlots.size();
    if (!reused)
        m_PlayerSlots.push_back(true);
    else
        m_PlayerSlots[slot] = true;
    for (NetworkView* view : m_AllViews)
    {
        // A reused slot may still be marked as having had a view's initial state sent to its last
        // player; left set, the mark would be taken for the new player's.
        if (reused)
            view->SetInitialStateSent(int(slot), false);
        view->SetScopeBit(int(slot), true);
    }
    return int(slot);
}

void NetworkManager::CloseConnection(int player, bool sendDisconnectionNotification)
{
    const PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NET_HARD_ERROR("Couldn't close connection because the player is not connected.");
        return;
    }
    // The table entry isn't erased here; that is RemovePlayer's work.
    m_Peer->CloseConnection(entry->address, sendDisconnectionNotification);
}

std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> players;
    for (const PlayerEntry& entry : m_Players)
        players.push_back(entry.playerIndex);
    return players;
}

int NetworkManager::GetLastPing(int player) const
{
    return m_Peer->GetLastPing(GetPlayerAddress(player));
}

int NetworkManager::GetAveragePing(int player) const
{
    return GetLastPing(player);
}

int NetworkManager::FindPlayerIndex(const netkit::SystemAddress& address) const
{
    const PlayerEntry* entry = const_cast<NetworkManager*>(this)->FindPlayerByAddress(address);
    return entry != nullptr ? entry->playerIndex : -1;
}

// The pointer leads into the m_Players vector, so it is good only until a player is added or
// removed.
PlayerEntry* NetworkManager::FindPlayerByAddress(const netkit::SystemAddress& address)
{
    for (PlayerEntry& entry : m_Players)
    {
        if (entry.address == address)
            return &entry;
    }
    return nullptr;
}

const PlayerEntry* NetworkManager::FindPlayer(int player) const
{
    for (const PlayerEntry& entry : m_Players)
    {
        if (entry.playerIndex == player)
            return &entry;
    }
    return nullptr;
}

PlayerEntry* NetworkManager::FindPlayer(int player)
{
    return const_cast<PlayerEntry*>(static_cast<const NetworkManager*>(this)->FindPlayer(player));
}

netkit::SystemAddress NetworkManager::GetPlayerAddress(int player) const
{
    const PlayerEntry* entry = FindPlayer(player);
    return entry != nullptr ? entry->address : netkit::SystemAddress();
}

std::string NetworkManager::GetIPAddress(int player) const
{
    // -2 stands for this server as reached through the proxy, and is answered without the table.
    // GetPort and GetGUID treat it the same way.
    if (player == -2 && m_PeerType == kNetworkServer && m_UseProxy)
        return IpText(m_ProxyAddress);
    const PlayerEntry* entry = FindPlayer(player);
    return entry != nullptr ? IpText(entry->address) : std::string();
}

int NetworkManager::GetPort(int player) const
{
    if (player == -2 && m_PeerType == kNetworkServer && m_UseProxy)
        return m_RelayPort;
    const PlayerEntry* entry = FindPlayer(player);
    return entry != nullptr ? entry->address.port : 0;
}

std::string NetworkManager::GetExternalIP() const
{
    return IpText(m_Peer->GetExternalAddress());
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalAddress().port;
}

int NetworkManager::GetLocalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalAddress().port : 0;
}

std::string NetworkManager::GetGUID(int player) const
{
    if (player == -2 && m_PeerType == kNetworkServer && m_UseProxy)
        return m_Peer->GetGuid(m_ProxyAddress).ToString();
    const PlayerEntry* entry = FindPlayer(player);
    return entry != nullptr ? entry->guid : "0";
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer->GetGuid().ToString();
}

// Groups ---------------------------------------------------------------------------------------

void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    // One bit stands for one group, so other groups keep their state. This mask is separate from
    // the per-player sendingGroups.
    if (enabled)
        m_SendingGroups |= NetworkGroupBit(group);
    else
        m_SendingGroups &= ~NetworkGroupBit(group);
}

bool NetworkManager::IsSendingGroupEnabled(int group) const
{
    return (m_SendingGroups & NetworkGroupBit(group)) != 0;
}

void NetworkManager::SetSendingSpecific(int player, int group, bool enabled)
{
    PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NET_HARD_ERROR("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
    {
        entry->sendingGroups |= NetworkGroupBit(group);
        NET_INFO("Enabling sending group %d for player %d", group, player);
    }
    else
    {
        entry->sendingGroups &= ~NetworkGroupBit(group);
        NET_INFO("Disabling sending group %d for player %d", group, player);
    }
}

void NetworkManager::SetReceivingEnabled(int player, int group, bool enabled)
{
    PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NET_HARD_ERROR("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        entry->receivingGroups |= NetworkGroupBit(group);
    else
        entry->receivingGroups &= ~NetworkGroupBit(group);
}

bool NetworkManager::IsReceivingEnabled(const netkit::SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
    {
        // A match on the address with the bit clear lets the search go on; an address not in the
        // table ends as false.
        if (entry.address == address && (entry.receivingGroups & NetworkGroupBit(group)) != 0)
            return true;
    }
    return false;
}

bool NetworkManager::IsSendingEnabled(const netkit::SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
    {
        if (entry.address == address)
            return (entry.sendingGroups & NetworkGroupBit(group)) != 0;
    }
    // Reached only for an address without an entry, so false here means unknown rather than
    // switched off.
    NET_INFO("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

#undef NETWORK_LOG_LEVEL
