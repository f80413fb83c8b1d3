#include "Runtime/Network/NetworkManager.h"
#include <algorithm>
#include <cstdlib>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NetworkManager)

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL m_DebugLevel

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
        else if (manager.GetClassIDVirtual() == kClassID_MasterServerInterface)
            static_cast<MasterServerInterface&>(manager).NetworkUpdate();
    }

    void ShutdownNetworking(Object& manager)
    {
        if (manager.GetClassIDVirtual() == kClassID_NetworkManager)
            static_cast<NetworkManager&>(manager).ResetOnQuit();
        else if (manager.GetClassIDVirtual() == kClassID_MasterServerInterface)
            static_cast<MasterServerInterface&>(manager).ResetOnQuit();
    }
}

NetworkManager::NetworkManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Peer(new netkit::Peer())
    , m_StateScratch(new NetworkStateScratch())
    , m_PingThread(new Thread())
    , m_FacilitatorAddress(Endpoint(kFacilitatorPort))
    , m_TesterAddress(Endpoint(kTesterPort))
    , m_ProxyAddress(Endpoint(kProxyPort))
{
    m_Peer->RegisterRpc(kRequestViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatchRequest(call); });
    m_Peer->RegisterRpc(kReceiveViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatch(call); });
    m_Peer->RegisterRpc(kNetworkInstantiateRPC, [this](const netkit::RpcCall& call) { ReceiveNetworkInstantiate(call); });
    m_Peer->RegisterRpc(kNetworkDestroyRPC, [this](const netkit::RpcCall& call) { ReceiveNetworkDestroy(call); });
    for (const std::string& name : RegisteredRPCNames())
        RegisterRPC(name.c_str());
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    for (PingTime* ping : m_PendingPings)
        ping->Release();
    m_PendingPings.clear();
    m_PingThread->WaitForExit(true);
    m_Peer->Shutdown(0);
}

void NetworkManager::QueuePing(PingTime& ping)
{
    ping.Retain();
    if (m_PingThread->IsRunning())
        m_PendingPings.push_back(&ping);
    else
        m_PingThread->Run(&PingWorker, &ping);
}

bool NetworkManager::IsPinging() const
{
    return m_PingThread->IsRunning();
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

time_t NetworkManager::Now()
{
    return gClock();
}

int NetworkManager::TestConnection(bool forceNAT, bool forceTest)
{
    if (m_TestResult != -1 && !forceTest)
        return m_TestResult;
    if (m_Tester == nullptr)
    {
        if (!ResolveEndpoint(m_TesterAddress, m_TesterHost,
                             "Cannot resolve connection tester address, you must be connected to the internet before performing this or set the address to something accessible to you."))
            return m_TestResult;
        m_Tester.reset(new ConnectionTester(*this, m_TesterAddress));
    }
    m_TestResult = m_Tester->Test(forceNAT);
    return m_TestResult;
}

void NetworkManager::SetTesterAddress(const std::string& ip, int port)
{
    uint32_t resolved = 0;
    netkit::ResolveHost(ip.c_str(), resolved);
    m_TesterAddress.ip = resolved;
    m_TesterAddress.port = uint16_t(port);
    if (m_Tester == nullptr)
        m_Tester.reset(new ConnectionTester(*this, m_TesterAddress));
    m_Tester->SetAddress(m_TesterAddress);
    m_TestResult = -1;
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
        m_PingStartTime = gClock();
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
    if (m_Tester != nullptr)
        m_TestResult = m_Tester->Update();
    if (!m_PendingPings.empty() && !m_PingThread->IsRunning())
    {
        PingTime* ping = m_PendingPings.front();
        m_PendingPings.pop_front();
        m_PingThread->Run(&PingWorker, ping);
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
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        if (master != nullptr && packet.sender == master->GetAddress())
            master->ProcessPacket(packet);
        else
            ProcessPacket(id);
        m_Packet = nullptr;
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;
    SendStateRound();
}

void NetworkManager::SendStateRound()
{
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return;
    SendViewStates();
    m_LastSendTime = now;
}

void NetworkManager::SendViewStates()
{
    if (m_InRound)
        return;
    const netkit::SystemAddress own = GetOwnAddress();
    // The round's messages leave together: a connection's share its datagrams.
    m_Peer->HoldSends();
    // A view may leave the list while it sends (its object destroyed from a handler): the round
    // walks a copy whose entry for a leaving view is cleared (RemoveFromRound).
    m_RoundViews.assign(m_SyncedViews.begin(), m_SyncedViews.end());
    m_InRound = true;
    for (size_t i = 0; i < m_RoundViews.size(); i++)
    {
        NetworkView* view = m_RoundViews[i];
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
    m_Peer->ReleaseSends();
}

void NetworkManager::RemoveFromRound(NetworkView* view)
{
    if (m_InRound)
        std::replace(m_RoundViews.begin(), m_RoundViews.end(), view, static_cast<NetworkView*>(nullptr));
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
    m_Tester.reset();
    m_MaxConnections = 0;
    m_TestResult = -1;
    m_PingThread->WaitForExit(true);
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
            if (sender == m_TesterAddress)
            {
                // The tester reached this peer from outside.
                if (m_Tester != nullptr)
                {
                    m_TestResult = 2;
                    m_Tester->ConnectedBack();
                }
            }
            else if (m_PeerType == kNetworkServer)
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
        {
            m_Stream = netkit::BitStream(m_Packet->data.data(), m_Packet->data.size());
            uint8_t join = 0;
            int32_t version = 0;
            if (!m_Stream.ReadUInt8(join) || !m_Stream.ReadInt32(version))
                NET_ERROR("Received a malformed join request from %s. Packet was ignored.", senderText.c_str());
            else
                HandleJoinRequest(netkit::SystemAddress(), version);
            break;
        }
        case kIdRelayedFromClient:
            HandleRelayedFromClient();
            break;
        case kIdNatTargetNotConnected:
        case kIdNatTargetUnresponsive:
        case kIdNatPunchthroughFailed:
        case kIdNatPunchthroughSucceeded:
            HandleNatMessage(id);
            break;
        case kIdRelayService:
            HandleRelayService();
            break;
        case kIdDropBufferedRPCs:
            HandleRemoveRPCs();
            break;
        default:
            NET_ERROR("Unhandled message %d from %s", id, senderText.c_str());
            break;
    }
}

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
    NetworkMessageInfo info;
    info.timeStamp = stamp;
    info.sender = FindPlayerIndex(sender);
    info.viewID = viewID;
    view->ReceiveState(m_Stream, info, id);
}

// Players --------------------------------------------------------------------------------------

void NetworkManager::HandleJoinRequest(const netkit::SystemAddress& relayedAddress, int32_t version)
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
    if (relayed)
    {
        m_Stream.WriteUInt8(kIdRelayToClient);
        m_Stream.WriteAddress(address);
    }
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
    RemoveFromRound(view);
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), view), m_SyncedViews.end());
    MoveToBack(m_UnsyncedViews, view);
}

void NetworkManager::AddToAllViews(NetworkView* view)
{
    MoveToBack(m_AllViews, view);
}

void NetworkManager::RemoveFromViewLists(NetworkView* view, bool allViewsToo)
{
    RemoveFromRound(view);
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

// Remote procedure calls ---------------------------------------------------------------------

void NetworkManager::RegisterRPC(const char* name, netkit::RpcCallback callback)
{
    m_Peer->RegisterRpc(name, std::move(callback));
}

bool NetworkManager::CallRpcAt(const char* name, const netkit::BitStream& payload, netkit::Priority priority, const PlayerEntry& entry, bool stamped,
                               uint64_t stamp)
{
    if (entry.relayed)
        return m_Peer->CallRpc(name, payload, priority, netkit::kReliableOrdered, 0, m_ProxyAddress, false, stamped, kIdRelayToClient, entry.address, stamp);
    return m_Peer->CallRpc(name, payload, priority, netkit::kReliableOrdered, 0, entry.address, false, stamped, 0, netkit::SystemAddress(), stamp);
}

void NetworkManager::RegisterRPC(const char* name)
{
    m_Peer->RegisterRpc(name, [this](const netkit::RpcCall& call) { ReceiveRPC(call); });
}

void NetworkManager::ReceiveRPC(const netkit::RpcCall& call)
{
    netkit::BitStream stream(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    NetworkViewID viewID;
    uint64_t mode = 0;
    if (!ReadViewID(stream, viewID) || !stream.ReadBits(mode, 3))
    {
        NET_ERROR("Received a malformed RPC '%s' from %s", call.name, call.sender.ToString().c_str());
        return;
    }
    NET_DETAIL("Received RPC '%s'- mode %d - sender %s", call.name, int(mode & 3), call.sender.ToString().c_str());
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
            netkit::BitStream forward;
            WriteViewID(viewID, forward);
            forward.WriteBits(mode, 3);
            forward.WriteBit(false);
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
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NET_ERROR("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", call.name, viewID.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(call.sender, view->GetGroup()))
    {
        NET_INFO("RPC %s is ignored since the group of the network view is disabled.", call.name);
        return;
    }
    const netkit::BitStream whole(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    RelayRPC(call.name, int(mode), viewID, uint32_t(view->GetGroup()), call.remoteTime, call.sender, whole);
    if (Duroz::GameObject* gameObject = view->GetGameObject())
        InvokeRPC(*gameObject, call.name, stream, call.sender, viewID, call.remoteTime, *view);
}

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
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& entry : players)
    {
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

void NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t stamp, const netkit::SystemAddress& sender,
                              const netkit::BitStream& payload)
{
    NET_DETAIL("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (m_PeerType != kNetworkServer)
        return;
    const int routing = mode & 3;
    if (routing == kRPCOthers || routing == kRPCAll)
        SendRPCToAll(name, payload, netkit::kHighPriority, sender, stamp, group);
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
    call.payload = netkit::BitStream(payload.GetData(), payload.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(call));
    NET_INFO("Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendBufferedRPCs(const PlayerEntry& entry)
{
    const uint64_t stamp = netkit::GetTime();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        if (!CallRpcAt(call.name.c_str(), call.payload, netkit::kHighPriority, entry, true, stamp))
            NET_HARD_ERROR(entry.relayed ? "Couldn't send buffered RPCs to proxied client" : "Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kNetworkClient)
    {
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
        const bool matches = (groupMask & NetworkGroupBit(int(call->group))) != 0 && (call->viewID == viewID || viewID == NetworkViewID::Unassigned()) &&
                             (call->sender == player || player == -1);
        if (!matches)
        {
            ++call;
            continue;
        }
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
    if (!m_Stream.ReadUInt8(id) || !m_Stream.ReadInt32(player) || !ReadViewID(m_Stream, viewID) || !m_Stream.ReadUInt32(mask))
    {
        NET_ERROR("Received a malformed remove RPCs command from %s. Packet was ignored.", sender.ToString().c_str());
        return;
    }
    if (!MayClientChange(sender, viewID, kClientRemoveRPCs))
        return;
    RemoveRPCs(player, viewID, mask);
}

bool NetworkManager::MayClientChange(const netkit::SystemAddress& sender, const NetworkViewID& viewID, ClientChange kind)
{
    if (m_PeerType != kNetworkServer)
        return true;
    const int player = FindPlayerIndex(sender);
    // Scene views and the unassigned ID belong to the server.
    if (player != -1 && player != m_PlayerID && FindOwner(viewID) == player)
        return true;
    const std::pair<netkit::SystemAddress, int> refused(sender, int(kind));
    if (std::find(m_RefusedChanges.begin(), m_RefusedChanges.end(), refused) == m_RefusedChanges.end())
    {
        m_RefusedChanges.push_back(refused);
        static const char* const kKinds[] = { "state update", "destroy", "remove RPCs command" };
        NET_ERROR("Dropped a %s from %s for view ID '%s', which that player does not own. Later ones from it are dropped without a message.", kKinds[kind],
                  sender.ToString().c_str(), viewID.ToString().c_str());
    }
    return false;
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

#undef NETWORK_LOG_LEVEL
