// NetworkManager: sessions. Starting a server, connecting as a client (directly, to the first
// of a list of addresses that answers, by GUID through the NAT facilitator, or through the
// relay proxy), disconnecting and security; then the messages of a connection: accepted, lost,
// the NAT punch-through results, the proxy's relay service and what it relays from clients.
#include "Runtime/Network/NetworkManager.h"
#include <cstdlib>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManagerInternal.h"
#include "Runtime/Network/NetworkView.h"

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL m_DebugLevel

namespace
{
    using NetworkManagerInternal::IpText;
    using NetworkManagerInternal::SendToEveryone;
    using NetworkManagerInternal::kAllGroups;

    const int kProtocolVersion = 1;
    const int kBatchSize = 50;
    const int kThreadSleepMs = 1;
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
    if (m_UseNAT && !m_Peer->IsConnected(m_FacilitatorAddress) && ConnectToFacilitator() != kNetworkNoError)
        NET_HARD_ERROR("Failed to connect to NAT facilitator\n");
    if (!m_UseProxy)
    {
        SendToEveryone(kOnServerInitialized, m_PlayerID);
        return kNetworkNoError;
    }
    // "OnServerInitialized" follows the proxy's answer.
    if (ConnectToProxy() != kNetworkNoError)
        NET_HARD_ERROR("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str());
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

bool NetworkManager::ResolveEndpoint(netkit::SystemAddress& address, const std::string& host, const char* message)
{
    if (address.ip != 0)
        return true;
    uint32_t ip = 0;
    if (!netkit::ResolveHost(host.c_str(), ip))
    {
        ErrorString(message);
        return false;
    }
    address.ip = ip;
    return true;
}

int NetworkManager::ConnectToFacilitator()
{
    if (!ResolveEndpoint(m_FacilitatorAddress, m_FacilitatorHost,
                         "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled"))
        return kNetworkCreateSocketOrThreadFailure;
    const std::string ip = IpText(m_FacilitatorAddress);
    return m_Peer->Connect(ip.c_str(), m_FacilitatorAddress.port, "", 0) ? kNetworkNoError : kNetworkCreateSocketOrThreadFailure;
}

int NetworkManager::ConnectByGUID(const std::string& guid, const std::string& password)
{
    if (!m_UseNAT)
        SetUseNAT(true);
    Disconnect(200, true);
    if (StartPeer(2, 0) != kNetworkNoError)
    {
        NET_HARD_ERROR("Failed to initialize network connection before connecting.");
        return kNetworkCreateSocketOrThreadFailure;
    }
    if (ConnectToFacilitator() != kNetworkNoError)
    {
        NET_HARD_ERROR("Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        return kNetworkCreateSocketOrThreadFailure;
    }
    NET_INFO("Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
    if (!password.empty())
        m_ServerPassword = password;
    // Decimal text; what does not parse is GUID 0.
    char* end = nullptr;
    const unsigned long long value = strtoull(guid.c_str(), &end, 10);
    m_NATTarget = end != nullptr && *end == '\0' && !guid.empty() ? uint64_t(value) : 0;
    return kNetworkNoError;
}

void NetworkManager::ChangeFacilitator(const netkit::SystemAddress& address)
{
    // Asked before the close, which ends the connection here at once.
    const bool connected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (connected && ConnectToFacilitator() != kNetworkNoError)
        NET_HARD_ERROR("Internal problem connecting to new facilitator address");
}

void NetworkManager::HandleNatMessage(int id)
{
    const netkit::Packet& packet = *m_Packet;
    // Only the facilitator this peer connected to reports punch-through results.
    if (packet.sender != m_FacilitatorAddress)
    {
        NET_ERROR("Unhandled message %d from %s", id, packet.sender.ToString().c_str());
        return;
    }
    netkit::BitStream stream(packet.data.data(), packet.data.size());
    uint8_t skipped = 0;
    stream.ReadUInt8(skipped);
    uint64_t guid = 0;
    switch (id)
    {
        case kIdNatPunchthroughSucceeded:
        {
            uint8_t initiated = 0;
            netkit::SystemAddress remote;
            if (!stream.ReadUInt8(initiated) || !stream.ReadAddress(remote))
                break;
            if (initiated == 0)
            {
                NET_INFO("Successfully accepted NAT punchthrough connection from %s\n", remote.ToString().c_str());
                break;
            }
            NET_INFO("Successfully performed NAT punchthrough to %s\n", remote.ToString().c_str());
            m_ServerAddress = remote;
            const std::string ip = IpText(remote);
            if (!m_Peer->Connect(ip.c_str(), remote.port, m_ServerPassword.data(), int(m_ServerPassword.size())))
                NET_HARD_ERROR("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
            break;
        }
        case kIdNatPunchthroughFailed:
        {
            bool initiated = false;
            if (!stream.ReadBit(initiated) || !stream.ReadUInt64(guid))
                break;
            if (initiated)
            {
                NET_HARD_ERROR("Initiating NAT punchthrough attempt to target %s failed\n", std::to_string(guid).c_str());
                FailedToConnect(id);
            }
            else
                NET_HARD_ERROR("Receiving NAT punchthrough attempt from target %s failed\n", std::to_string(guid).c_str());
            break;
        }
        case kIdNatTargetNotConnected:
            if (!stream.ReadUInt64(guid))
                break;
            NET_HARD_ERROR("NAT target %s not connected to NAT facilitator %s\n", std::to_string(guid).c_str(), packet.sender.ToString().c_str());
            FailedToConnect(id);
            break;
        case kIdNatTargetUnresponsive:
            if (!stream.ReadUInt64(guid))
                break;
            NET_HARD_ERROR("Connection to target %s lost\n", std::to_string(guid).c_str());
            FailedToConnect(id);
            break;
        default:
            break;
    }
}

int NetworkManager::ConnectToProxy()
{
    if (!ResolveEndpoint(m_ProxyAddress, m_ProxyHost, "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server."))
        return kNetworkCreateSocketOrThreadFailure;
    const std::string ip = IpText(m_ProxyAddress);
    return m_Peer->Connect(ip.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(), int(m_ProxyPassword.size())) ? kNetworkNoError : kNetworkCreateSocketOrThreadFailure;
}

int NetworkManager::ConnectDirect(const std::string& host, int port, const std::string& password)
{
    if (m_UseNAT)
        SetUseNAT(false);
    if (m_UseProxy)
    {
        if (ConnectToProxy() != kNetworkNoError)
        {
            NET_HARD_ERROR("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return kNetworkCreateSocketOrThreadFailure;
        }
        NET_INFO("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        uint32_t ip = 0;
        if (port < 0 || port > 0xFFFF || !netkit::ResolveHost(host.c_str(), ip))
        {
            NET_HARD_ERROR("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
            return kNetworkIncorrectParameters;
        }
        m_ServerAddress.ip = ip;
        m_ServerAddress.port = uint16_t(port);
        if (!password.empty())
            m_ServerPassword = password;
        NET_INFO("Running as client. No player ID set yet.");
        return kNetworkNoError;
    }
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
        m_PingStartTime = Now();
    }
    return kNetworkNoError;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetSecurity)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->Disconnect();
    }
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
    m_RPCBuffer.clear();
    m_RefusedChanges.clear();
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

// Connection messages --------------------------------------------------------------------------

void NetworkManager::HandleConnectionAccepted()
{
    const netkit::SystemAddress& sender = m_Packet->sender;
    if (sender == m_FacilitatorAddress && m_UseNAT)
    {
        NET_INFO("Connected to facilitator at %s\n", sender.ToString().c_str());
        if (m_PeerType == kNetworkServer)
            return;
        NET_INFO("Doing NAT punch through to %s using %s\n", std::to_string(m_NATTarget).c_str(), sender.ToString().c_str());
        m_Stream.Reset();
        m_Stream.WriteUInt8(kIdNatPunchthroughRequest);
        m_Stream.WriteUInt64(m_NATTarget);
        m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false);
        return;
    }
    if (m_PeerType == kNetworkServer)
    {
        // Only the relay proxy accepts a server's connection.
        if (!m_UseProxy)
        {
            NET_HARD_ERROR("Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Stream.Reset();
        m_Stream.WriteUInt8(kIdRelayService);
        m_Stream.WriteInt32(1);
        if (!m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
            NET_HARD_ERROR("Failed to send server init to proxy server.");
        NET_INFO("Sending init req. to proxy server at %s", sender.ToString().c_str());
        return;
    }
    m_AwaitingWelcome = true;
    if (m_UseProxy)
    {
        m_Stream.Reset();
        m_Stream.WriteUInt8(kIdRelayJoinRequest);
        m_Stream.WriteInt32(1);
        m_Stream.WriteAddress(m_ServerAddress);
        m_Stream.WriteBit(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_Stream.WriteInt32(int32_t(m_ServerPassword.size()));
            m_Stream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.WriteBit(m_UseNAT);
        m_Stream.WriteInt32(kProtocolVersion);
        NET_INFO("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        if (!m_Peer->Send(m_Stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
            NET_HARD_ERROR("Failed to send client init to server.");
        NET_INFO("Connected to %s\n", sender.ToString().c_str());
        return;
    }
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
    if (m_PeerType == kNetworkServer && sender == m_FacilitatorAddress)
    {
        if (ConnectToFacilitator() == kNetworkNoError)
            NET_LOG("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NET_HARD_ERROR("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (m_UseProxy && sender == m_ProxyAddress)
    {
        NET_DETAIL("Lost connection to proxy server at %s", sender.ToString().c_str());
        if (m_PeerType != kNetworkServer)
            SendToEveryone(kOnDisconnectedFromServer, id);
        return;
    }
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

void NetworkManager::HandleRelayService()
{
    // Only the proxy this server connected to grants a relay port.
    if (m_PeerType != kNetworkServer || !m_UseProxy || m_Packet->sender != m_ProxyAddress)
    {
        NET_ERROR("Received an unexpected relay service message from %s. Packet was ignored.", m_Packet->sender.ToString().c_str());
        return;
    }
    m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
    uint8_t id = 0;
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_Stream.ReadUInt8(id) || !m_Stream.ReadInt32(version) || !m_Stream.ReadUInt16(port))
    {
        NET_ERROR("Received a malformed relay service message from %s. Packet was ignored.", m_Packet->sender.ToString().c_str());
        return;
    }
    NET_DETAIL("Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        NET_DETAIL("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
        SendToEveryone(kOnServerInitialized, -2);
    }
    else
    {
        NET_DETAIL("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToEveryone(kOnServerInitialized, -1);
    }
}

void NetworkManager::HandleRelayedFromClient()
{
    const netkit::Packet& packet = *m_Packet;
    // Only the proxy this peer connected to relays, and only to a server that uses it.
    if (m_PeerType != kNetworkServer || !m_UseProxy || packet.sender != m_ProxyAddress)
    {
        NET_ERROR("Received an unexpected relayed message from %s. Packet was ignored.", packet.sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = packet.sender;
    netkit::BitStream stream(packet.data.data(), packet.data.size());
    uint8_t header = 0;
    netkit::SystemAddress client;
    if (!stream.ReadUInt8(header) || !stream.ReadAddress(client) || packet.data.size() < 8)
    {
        NET_ERROR("Received a malformed relayed message from %s. Packet was ignored.", packet.sender.ToString().c_str());
        return;
    }
    const size_t body = 7;
    int id = packet.data[body];
    if (id == netkit::kIdTimestamp && packet.data.size() > body + 9)
        id = packet.data[body + 9];
    netkit::Packet inner;
    inner.sender = client;
    inner.guid = packet.guid;
    inner.data.assign(packet.data.begin() + body, packet.data.end());
    switch (id)
    {
        case netkit::kIdRpc:
        {
            std::string error;
            if (!m_Peer->HandleRpc(inner, error))
                NET_ERROR("Error receiving proxy RPC: %s", error.c_str());
            break;
        }
        case netkit::kIdDisconnectionNotification:
            NET_INFO("A proxied client has disconnected from this server. Player ID %d, IP %s", FindPlayerIndex(client), client.ToString().c_str());
            RemovePlayer(client);
            break;
        case kIdViewStateUpdate:
        case kIdViewStateFull:
        {
            NET_DETAIL("State update from client %s, through proxy", client.ToString().c_str());
            m_Packet = &inner;
            HandleStateUpdate();
            m_Packet = &packet;
            break;
        }
        case kIdJoinRequest:
        {
            netkit::BitStream join(inner.data.data(), inner.data.size());
            uint8_t skipped = 0;
            int32_t proxyVersion = 0, version = 0;
            if (!join.ReadUInt8(skipped) || !join.ReadInt32(proxyVersion) || !join.ReadInt32(version))
            {
                NET_ERROR("Received a malformed join request from %s. Packet was ignored.", client.ToString().c_str());
                break;
            }
            NET_DETAIL("Proxy version %d", proxyVersion);
            HandleJoinRequest(client, version);
            break;
        }
        default:
            NET_ERROR("Unhandled relayed message %d from %s", id, m_ProxyAddress.ToString().c_str());
            break;
    }
}

#undef NETWORK_LOG_LEVEL
