#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NetworkManager)

// The five kinds of the layer's messages: informational (level 1 and up), detailed (2 and up),
// errors (while the level is not negative), hard errors and log messages (always).
#define NET_INFO(...)                          \
    do                                         \
    {                                          \
        if (m_DebugLevel >= 1)                 \
            LogString(Format(__VA_ARGS__));    \
    } while (0)
#define NET_DETAIL(...)                        \
    do                                         \
    {                                          \
        if (m_DebugLevel >= 2)                 \
            LogString(Format(__VA_ARGS__));    \
    } while (0)
#define NET_ERROR(...)                         \
    do                                         \
    {                                          \
        if (m_DebugLevel >= 0)                 \
            ErrorString(Format(__VA_ARGS__));  \
    } while (0)
#define NET_HARD_ERROR(...) ErrorString(Format(__VA_ARGS__))
#define NET_LOG(...) LogString(Format(__VA_ARGS__))

namespace
{
    const int kProtocolVersion = 1;
    const int kBatchSize = 50;
    const uint32_t kAllGroups = 0xFFFFFFFFu;
    const uint16_t kFacilitatorPort = 50005;
    const uint16_t kTesterPort = 10737;
    const uint16_t kProxyPort = 10746;
    const int kThreadSleepMs = 1;
    const int kAddressListTimeoutSeconds = 5;
    const char* const kRequestViewIDBatch = "__RPCRequestViewIDBatch";
    const char* const kReceiveViewIDBatch = "__RPCReceiveViewIDBatch";

    time_t SystemClock()
    {
        return time(nullptr);
    }
    time_t (*gClock)() = &SystemClock;

    netkit::SystemAddress Endpoint(uint16_t port)
    {
        netkit::SystemAddress address;
        address.ip = 0;
        address.port = port;
        return address;
    }

    // A group has a bit only from 0 to 31.
    uint32_t GroupBit(int group)
    {
        return group >= 0 && group < 32 ? 1u << group : 0u;
    }

    std::string IpText(const netkit::SystemAddress& address)
    {
        const std::string text = address.ToString();
        return text.substr(0, text.rfind(':'));
    }

    void SendToEveryone(const MessageIdentifier& message, int value)
    {
        MessageData data = MessageData::Int(value);
        SendMessageToAllActiveGameObjects(message, data);
    }

    void SendToEveryone(const MessageIdentifier& message)
    {
        MessageData none;
        SendMessageToAllActiveGameObjects(message, none);
    }

    template<class T>
    void MoveToBack(std::vector<T*>& list, T* item)
    {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        list.push_back(item);
    }

    void FrameUpdate(GlobalGameManager& manager)
    {
        if (manager.GetClassIDVirtual() == kClassID_NetworkManager)
            static_cast<NetworkManager&>(manager).NetworkUpdate();
    }

    void ShutdownNetworking(Object& manager)
    {
        if (manager.GetClassIDVirtual() == kClassID_NetworkManager)
            static_cast<NetworkManager&>(manager).ResetOnQuit();
    }
}

NetworkManager::NetworkManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Peer(new netkit::Peer())
    , m_FacilitatorAddress(Endpoint(kFacilitatorPort))
    , m_TesterAddress(Endpoint(kTesterPort))
    , m_ProxyAddress(Endpoint(kProxyPort))
{
    m_Peer->RegisterRpc(kRequestViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatchRequest(call); });
    m_Peer->RegisterRpc(kReceiveViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatch(call); });
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    m_Peer->Shutdown(0);
}

void NetworkManager::InitializeClass()
{
    GetNetworkHooks().networkFrameUpdate = &FrameUpdate;
    GetPlayerStateHooks().shutdownNetworking = &ShutdownNetworking;
}

void NetworkManager::CleanupClass()
{
    if (GetNetworkHooks().networkFrameUpdate == &FrameUpdate)
        GetNetworkHooks().networkFrameUpdate = nullptr;
    if (GetPlayerStateHooks().shutdownNetworking == &ShutdownNetworking)
        GetPlayerStateHooks().shutdownNetworking = nullptr;
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
DUROZ_IMPLEMENT_SERIALIZE(NetworkManager)

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& map)
{
    m_AssetToPrefab = map;
    AwakeFromLoad(kAwakeCreatedByCode);
}

void NetworkManager::SetClockForTesting(time_t (*clock)())
{
    gClock = clock != nullptr ? clock : &SystemClock;
}

// Sessions -------------------------------------------------------------------------------------

int NetworkManager::StartPeer(int connections, int port)
{
    if (port < 0 || port > 0xFFFF)
        return kNetworkCreateSocketOrThreadFailure;
    return m_Peer->Startup(connections, kThreadSleepMs, uint16_t(port)) ? kNetworkNoError : kNetworkCreateSocketOrThreadFailure;
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNAT)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNAT(useNAT);
    if (connections < 0 || StartPeer(connections + 2, listenPort) != kNetworkNoError)
    {
        NET_HARD_ERROR("Failed to initialize network interface. Is the listen port already in use?");
        return kNetworkCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(connections);
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingGroups = kAllGroups;
    m_ViewIDAllocator.Initialize(kBatchSize, m_MinimumViewIDs, 0, -1);
    m_ViewIDAllocator.AddOwnBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    m_PeerType = kNetworkServer;
    NET_INFO("Running as server. Player ID is 0.");
    SendToEveryone(kOnServerInitialized, m_PlayerID);
    return kNetworkNoError;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int localPort, const std::string& password)
{
    Disconnect(200, true);
    if (StartPeer(2, localPort) != kNetworkNoError)
    {
        NET_HARD_ERROR("Failed to initialize network connection before connecting.");
        return kNetworkCreateSocketOrThreadFailure;
    }
    return ConnectDirect(host, remotePort, password);
}

int NetworkManager::ConnectDirect(const std::string& host, int port, const std::string& password)
{
    if (m_UseNAT)
        SetUseNAT(false);
    if (port < 0 || port > 0xFFFF || !m_Peer->Connect(host.c_str(), uint16_t(port), password.data(), int(password.size())))
    {
        NET_HARD_ERROR("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return kNetworkIncorrectParameters;
    }
    NET_INFO("Running as client. No player ID set yet.");
    return kNetworkNoError;
}

int NetworkManager::ConnectToAddresses(const std::vector<std::string>& hosts, int remotePort, int localPort, const std::string& password)
{
    if (hosts.empty())
    {
        NET_HARD_ERROR("Empty host IP list given in Connect\n");
        return kNetworkEmptyConnectTarget;
    }
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, localPort, password);
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        if (!m_Peer->IsActive() && StartPeer(2, localPort) != kNetworkNoError)
        {
            NET_HARD_ERROR("Failed to initialize network connection before connecting.");
            return kNetworkCreateSocketOrThreadFailure;
        }
        if (remotePort >= 0 && remotePort <= 0xFFFF)
            m_Peer->Ping(host.c_str(), uint16_t(remotePort));
        m_PingingHosts = true;
        m_PingStartTime = gClock();
    }
    return kNetworkNoError;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetSecurity)
{
    m_Peer->Shutdown(timeoutMs > 0 ? unsigned(timeoutMs) : 0u, true);
    if (m_PeerType == kNetworkServer || m_PeerType == kNetworkClient)
        SendToEveryone(kOnDisconnectedFromServer, netkit::kIdDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->SetSecurity(false);
        m_Peer->SetIncomingPassword("", 0);
    }
    ResetSessionState();
}

void NetworkManager::ResetSessionState()
{
    m_Players.clear();
    m_PeerType = kNetworkDisconnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = netkit::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_PingingHosts = false;
    m_AwaitingWelcome = false;
    m_PlayerSlots.clear();
    for (NetworkView* view : m_AllViews)
        view->ClearInitialState();
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        NET_HARD_ERROR("You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->SetSecurity(true);
}

void NetworkManager::SetUseNAT(bool useNAT)
{
    // The punch-through client rides on the peer while the flag is set; it has no state here.
    m_UseNAT = useNAT;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.data(), int(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer->GetIncomingPassword();
}

void NetworkManager::SetMaxConnections(int count)
{
    if (count == -1)
        count = int(m_Players.size());
    m_Peer->SetMaximumIncomingConnections(count);
    m_MaxConnections = count;
}

double NetworkManager::GetTime() const
{
    return double(netkit::GetTime()) / 1000.0;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int count)
{
    m_MinimumViewIDs = count;
    m_ViewIDAllocator.SetMinimum(count);
}

// The frame ------------------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    if (m_PingingHosts && gClock() - m_PingStartTime > kAddressListTimeoutSeconds)
    {
        m_PingingHosts = false;
        NET_ERROR("Unable to connect internally to NAT target(s), no response.");
        FailedToConnect(kNetworkInternalDirectConnectFailed);
    }
    netkit::Packet packet;
    while (m_MessageQueueRunning && m_Peer->Receive(packet))
    {
        if (packet.data.empty())
            continue;
        m_Packet = &packet;
        int id = packet.data[0];
        if (id == netkit::kIdTimestamp && packet.data.size() > 9)
            id = packet.data[9];
        ProcessPacket(id);
        m_Packet = nullptr;
    }
    m_Packet = nullptr;
}

void NetworkManager::ResetOnQuit()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetQuitRequested())
        return;
    Disconnect(100, true);
    m_MinimumViewIDs = 100;
    if (m_UseNAT)
        SetUseNAT(false);
    m_FacilitatorAddress = Endpoint(kFacilitatorPort);
    m_TesterAddress = Endpoint(kTesterPort);
    m_MaxConnections = 0;
    m_TestResult = -1;
    m_ProxyAddress = Endpoint(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::FailedToConnect(int error)
{
    SendToEveryone(kOnFailedToConnect, error);
}

// Dispatch -------------------------------------------------------------------------------------

void NetworkManager::ProcessPacket(int id)
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    const std::string senderText = sender.ToString();
    switch (id)
    {
        case 1:
            break;
        case netkit::kIdRpc:
        {
            std::string error;
            if (!m_Peer->HandleRpc(*m_Packet, error))
                NET_ERROR("%s", error.c_str());
            break;
        }
        case netkit::kIdConnectionRequestAccepted:
            HandleConnectionAccepted();
            break;
        case netkit::kIdConnectionAttemptFailed:
            NET_HARD_ERROR("The connection request to %s failed. Are you sure the server can be connected to?", senderText.c_str());
            FailedToConnect(id);
            break;
        case netkit::kIdAlreadyConnected:
            NET_ERROR("Failed to connect to %s because this system is already connected. This can occur when the network connection is disconnected too quickly for the remote system to receive the disconnect notification, for example when using Network.Disconnect(0).", senderText.c_str());
            FailedToConnect(id);
            break;
        case netkit::kIdNewIncomingConnection:
            if (m_PeerType == kNetworkServer)
                NET_INFO("New connection established (%s)", senderText.c_str());
            else
            {
                m_Peer->CloseConnection(sender, true);
                NET_ERROR("New incoming connection but not a server.");
            }
            break;
        case netkit::kIdNoFreeIncomingConnections:
            NET_HARD_ERROR("The system we attempted to connect to is not accepting new connections.");
            FailedToConnect(id);
            break;
        case netkit::kIdDisconnectionNotification:
        case netkit::kIdConnectionLost:
            HandleDisconnection(id);
            break;
        case 21:
            NET_HARD_ERROR("We preset an RSA public key which does not match what the system we connected to is using.");
            FailedToConnect(id);
            break;
        case 22:
            NET_HARD_ERROR("We are banned from the system we attempted to connect to.");
            FailedToConnect(id);
            break;
        case netkit::kIdInvalidPassword:
            if (m_UseProxy && sender == m_ProxyAddress)
                NET_HARD_ERROR("The proxy server is using a password and has refused our connection because we did not set it correctly.");
            else
                NET_HARD_ERROR("The remote system is using a password and has refused our connection because we did not set the correct password.");
            FailedToConnect(id);
            break;
        case 26:
            NET_HARD_ERROR("A packet has been tampered with in transit.");
            break;
        case netkit::kIdPong:
            NET_LOG("Received pong from %s", senderText.c_str());
            if (m_PingingHosts)
            {
                m_PingingHosts = false;
                ConnectDirect(IpText(sender), sender.port, m_ServerPassword);
            }
            break;
        case kIdViewStateUpdate:
        case kIdViewStateFull:
            HandleStateUpdate();
            break;
        case kIdPlayerWelcome:
            HandleWelcome();
            break;
        case kIdJoinRequest:
            HandleJoinRequest(netkit::SystemAddress());
            break;
        default:
            NET_ERROR("Unhandled message %d from %s", id, senderText.c_str());
            break;
    }
}

void NetworkManager::HandleConnectionAccepted()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    m_ServerAddress = sender;
    m_AwaitingWelcome = true;
    m_Stream.Reset();
    m_Stream.WriteUInt8(kIdJoinRequest);
    m_Stream.WriteInt32(kProtocolVersion);
    if (!m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
        NET_HARD_ERROR("Failed to send client init to server.");
    NET_INFO("Connected to %s\n", sender.ToString().c_str());
}

void NetworkManager::HandleDisconnection(int id)
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    if ((m_PeerType == kNetworkServer && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress)) || sender == m_TesterAddress)
        return;
    if (m_PeerType == kNetworkServer)
    {
        const int player = FindPlayerIndex(sender);
        NET_INFO("A client has disconnected from this server. Player ID %d, IP %s", player, sender.ToString().c_str());
        RemovePlayer(sender);
        return;
    }
    NET_LOG("The server has disconnected from the client. Most likely the server has shut down.");
    SendToEveryone(kOnDisconnectedFromServer, id);
    m_PeerType = kNetworkDisconnected;
    m_AwaitingWelcome = false;
    m_Players.clear();
}

void NetworkManager::HandleStateUpdate()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    double stamp = -1.0;
    m_Stream.ReadUInt8(id);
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
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NET_ERROR("Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(sender, view->GetGroup()))
    {
        if (m_DebugLevel >= 1)
            LogMessage(Format("Received state update for view '%s' and ignored it because the channel %d is disabled.\n", viewID.ToString().c_str(), view->GetGroup()).c_str(), 0, "", __LINE__, kLogModeLog, view->GetInstanceID(), 0);
        return;
    }
    if (m_PeerType == kNetworkClient)
    {
        if (view->GetOwnerAddress().ip != 0)
        {
            NET_ERROR("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const netkit::SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NET_ERROR("State update was received from someone else than the server. Packet was ignored. Sender was %s", sender.ToString().c_str());
            return;
        }
    }
    (void)stamp;
}

// Players --------------------------------------------------------------------------------------

void NetworkManager::HandleJoinRequest(const netkit::SystemAddress& relayedAddress)
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    const bool relayed = !relayedAddress.IsUnassigned();
    const netkit::SystemAddress& address = relayed ? relayedAddress : sender;
    // Only a server takes players, and an address joins once.
    if (m_PeerType != kNetworkServer || FindPlayerByAddress(address) != nullptr)
    {
        NET_ERROR("Received an unexpected join request from %s. Packet was ignored.", address.ToString().c_str());
        return;
    }
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    int32_t version = 0;
    if (!m_Stream.ReadUInt8(id) || !m_Stream.ReadInt32(version))
    {
        NET_ERROR("Received a malformed join request from %s. Packet was ignored.", address.ToString().c_str());
        return;
    }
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
    m_Players.push_back(entry);

    const int size = m_ViewIDAllocator.GetBatchSize();
    // A minimum of none still gives the new player one batch.
    const int count = m_MinimumViewIDs >= 1 && size > 0 ? (m_MinimumViewIDs - 1) / size + 1 : 1;
    m_Stream.Reset();
    m_Stream.WriteUInt8(kIdPlayerWelcome);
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
    SendToEveryone(kOnPlayerConnected, player);
}

void NetworkManager::HandleWelcome()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    // Only the server this client connected to welcomes it, once.
    if (m_PeerType != kNetworkDisconnected || !m_AwaitingWelcome || sender != m_ServerAddress)
    {
        NET_ERROR("Received an unexpected welcome from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    int32_t leading = 0, serverPlayer = 0, ownPlayer = 0, size = 0, count = 0;
    const bool read = m_Stream.ReadUInt8(id) && m_Stream.ReadInt32(leading) && m_Stream.ReadInt32(serverPlayer) && m_Stream.ReadInt32(ownPlayer) &&
                      m_Stream.ReadInt32(size) && m_Stream.ReadInt32(count);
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
    server.slotIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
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

// View IDs and groups --------------------------------------------------------------------------

NetworkViewID NetworkManager::AllocateViewID()
{
    const int required = m_ViewIDAllocator.RequiredBatches();
    if (required > 0)
    {
        if (m_PeerType == kNetworkClient)
        {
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
    if (id == NetworkViewID::Unassigned())
        NET_HARD_ERROR("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the minimum client NetworkViewID count.");
    NET_INFO("Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

void NetworkManager::ReceiveViewIDBatchRequest(const netkit::RpcCall& call)
{
    const int player = m_PeerType == kNetworkServer ? FindPlayerIndex(call.sender) : -1;
    if (player == -1)
    {
        NET_ERROR("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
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

NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id) const
{
    bool valid = id.IsSceneID() && id.m_ID != 0;
    for (const std::vector<NetworkView*>* list : { &m_SyncedViews, &m_UnsyncedViews })
    {
        for (const NetworkView* other : *list)
        {
            if (other != view && other->GetViewID() == id)
                valid = false;
        }
    }
    if (valid)
        return id;
    LogString(Format("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

void NetworkManager::SetSendingGlobal(int group, bool enabled)
{
    if (enabled)
        m_SendingGroups |= GroupBit(group);
    else
        m_SendingGroups &= ~GroupBit(group);
}

bool NetworkManager::IsSendingGroupEnabled(int group) const
{
    return (m_SendingGroups & GroupBit(group)) != 0;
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
        entry->sendingGroups |= GroupBit(group);
        NET_INFO("Enabling sending group %d for player %d", group, player);
    }
    else
    {
        entry->sendingGroups &= ~GroupBit(group);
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
        entry->receivingGroups |= GroupBit(group);
    else
        entry->receivingGroups &= ~GroupBit(group);
}

bool NetworkManager::IsReceivingEnabled(const netkit::SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
    {
        if (entry.address == address && (entry.receivingGroups & GroupBit(group)) != 0)
            return true;
    }
    return false;
}

bool NetworkManager::IsSendingEnabled(const netkit::SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
    {
        if (entry.address == address)
            return (entry.sendingGroups & GroupBit(group)) != 0;
    }
    NET_INFO("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

// View lists -----------------------------------------------------------------------------------

void NetworkManager::AddSyncedView(NetworkView* view)
{
    m_UnsyncedViews.erase(std::remove(m_UnsyncedViews.begin(), m_UnsyncedViews.end(), view), m_UnsyncedViews.end());
    MoveToBack(m_SyncedViews, view);
}

void NetworkManager::AddUnsyncedView(NetworkView* view)
{
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), view), m_SyncedViews.end());
    MoveToBack(m_UnsyncedViews, view);
}

void NetworkManager::AddToAllViews(NetworkView* view)
{
    MoveToBack(m_AllViews, view);
}

void NetworkManager::RemoveFromViewLists(NetworkView* view, bool allViewsToo)
{
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), view), m_SyncedViews.end());
    m_UnsyncedViews.erase(std::remove(m_UnsyncedViews.begin(), m_UnsyncedViews.end(), view), m_UnsyncedViews.end());
    if (allViewsToo)
        m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), view), m_AllViews.end());
}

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

NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kNetworkManager);
    if (manager == nullptr || manager->GetClassIDVirtual() != kClassID_NetworkManager)
        return nullptr;
    return static_cast<NetworkManager*>(manager);
}

NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}
