// NetworkManager: the object, its serialized settings, the connection tester and the ping
// thread; the frame (packets received and dispatched by message, then the state round); which
// client may change which view; the accessors. The rest of the class is in the files beside it:
// NetworkConnections.cpp (servers, clients, NAT punch-through, the relay proxy and the
// connection messages), NetworkPlayers.cpp (joining and leaving, the player table and its
// groups), NetworkStateRounds.cpp (the state round, received states, the view lists and view
// IDs), NetworkRPCRouting.cpp (remote procedure calls sent, relayed, buffered and removed) and
// NetworkInstantiate.cpp (network instantiation and destruction).
#include "Runtime/Network/NetworkManager.h"
#include <algorithm>
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManagerInternal.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

// Drives one multiplayer session from two hooks: the player loop's network step calls
// NetworkUpdate, and the quit sequence calls ResetOnQuit. A frame first checks the internal ping
// time-out, the connection tester and the ping queue, then drains the peer's packets, and sends
// views' state last. Packets from the master server's address go to its own manager, and
// ProcessPacket dispatches the others by message number. Handlers share the packet through
// m_Packet, which is set only while that packet is being dispatched.
DUROZ_IMPLEMENT_OBJECT_CLASS(NetworkManager)

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL m_DebugLevel

namespace
{
    using NetworkManagerInternal::IpText;
    using NetworkManagerInternal::SendToEveryone;
    using NetworkManagerInternal::kReceiveViewIDBatch;
    using NetworkManagerInternal::kRequestViewIDBatch;

    const uint16_t kFacilitatorPort = 50005;
    const uint16_t kTesterPort = 10737;
    const uint16_t kProxyPort = 10746;
    const int kAddressListTimeoutSeconds = 5;

    time_t SystemClock()
    {
        return time(nullptr);
    }
    // The address-list time-out and Now() both read the time through this pointer, so a test can
    // move them together.
    time_t (*gClock)() = &SystemClock;

    // IP 0 marks an endpoint as not yet resolved: ResolveEndpoint later fills in the IP from a
    // host name, and the default port set here stays usable.
    netkit::SystemAddress Endpoint(uint16_t port)
    {
        netkit::SystemAddress address;
        address.ip = 0;
        address.port = port;
        return address;
    }

    // One hook serves several global managers, so the exact class ID decides the cast; a manager
    // of another class is ignored.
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
    // These callbacks capture this without holding a reference, which works because the manager
    // owns the peer that stores them.
    m_Peer->RegisterRpc(kRequestViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatchRequest(call); });
    m_Peer->RegisterRpc(kReceiveViewIDBatch, [this](const netkit::RpcCall& call) { ReceiveViewIDBatch(call); });
    m_Peer->RegisterRpc(kNetworkInstantiateRPC, [this](const netkit::RpcCall& call) { ReceiveNetworkInstantiate(call); });
    m_Peer->RegisterRpc(kNetworkDestroyRPC, [this](const netkit::RpcCall& call) { ReceiveNetworkDestroy(call); });
    // Script RPC names outlive a single manager, so a new peer has to be told of the ones already
    // seen.
    for (const std::string& name : RegisteredRPCNames())
        RegisterRPC(name.c_str());
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // Queued pings still hold the reference QueuePing took, and no worker will run for them now.
    // The ping already running is not in the queue, so it is waited for below instead of released
    // here.
    for (PingTime* ping : m_PendingPings)
        ping->Release();
    m_PendingPings.clear();
    m_PingThread->WaitForExit(true);
    m_Peer->Shutdown(0);
}

// The reference is taken before the ping is handed over, so the caller may drop its own at once.
// There is one ping thread: of three pings queued together on an idle thread, the first starts
// here and the other two wait for NetworkUpdate.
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
    // Each hook is cleared only while it still points at this file's function, so a replacement
    // installed by other code survives.
    if (GetNetworkHooks().networkFrameUpdate == &FrameUpdate)
        GetNetworkHooks().networkFrameUpdate = nullptr;
    if (GetPlayerStateHooks().shutdownNetworking == &ShutdownNetworking)
        GetPlayerStateHooks().shutdownNetworking = nullptr;
}

// Only these three settings are serialized here; addresses, passwords and session state are not.
// m_PrefabToAsset is left out because AwakeFromLoad derives it from m_AssetToPrefab.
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
    // The reverse map is rebuilt from empty so that prefabs dropped from the table leave no entry.
    // If two GUIDs name the same prefab, the later one in GUID order wins.
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& map)
{
    m_AssetToPrefab = map;
    // Reuses the load path to bring the reverse map in line with the new table.
    AwakeFromLoad(kAwakeCreatedByCode);
}

void NetworkManager::SetClockForTesting(time_t (*clock)())
{
    // Null restores the system clock.
    gClock = clock != nullptr ? clock : &SystemClock;
}

time_t NetworkManager::Now()
{
    return gClock();
}

int NetworkManager::TestConnection(bool forceNAT, bool forceTest)
{
    // -1 means no result yet; any other value is returned as it stands unless the caller forces a
    // test.
    if (m_TestResult != -1 && !forceTest)
        return m_TestResult;
    if (m_Tester == nullptr)
    {
        // Resolves m_TesterAddress in place, because ProcessPacket later compares incoming senders
        // with that same field. On failure no tester is created, and the stored result is
        // returned, even for a forced test.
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
    // The old result belonged to the previous address; -1 makes the next unforced TestConnection
    // run again.
    m_TestResult = -1;
}

// The frame ------------------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    m_Packet = nullptr;
    // The clock counts whole seconds and the comparison is strict: a ping started at second 100 is
    // still waiting at 105 and fails at 106.
    if (m_PingingHosts && gClock() - m_PingStartTime > kAddressListTimeoutSeconds)
    {
        // Clearing the flag makes the failure report happen once, and a pong arriving later is
        // logged without starting a connection.
        m_PingingHosts = false;
        NET_ERROR("Unable to connect internally to NAT target(s), no response.");
        FailedToConnect(kNetworkInternalDirectConnectFailed);
    }
    // While a tester exists this overwrites m_TestResult every frame, so a value stored directly
    // lasts only until the next update.
    if (m_Tester != nullptr)
        m_TestResult = m_Tester->Update();
    // At most one waiting ping starts per frame, and only once the thread is idle. It leaves the
    // queue before it runs, so the destructor will not release it as a queued one.
    if (!m_PendingPings.empty() && !m_PingThread->IsRunning())
    {
        PingTime* ping = m_PendingPings.front();
        m_PendingPings.pop_front();
        m_PingThread->Run(&PingWorker, ping);
    }
    netkit::Packet packet;
    // The flag is tested before each receive, so a handler that turns the queue off stops the
    // drain after the current packet. The state round below still goes out.
    while (m_MessageQueueRunning && m_Peer->Receive(packet))
    {
        // An empty packet has no message byte to read.
        if (packet.data.empty())
            continue;
        // This points at a local variable, so it is cleared after each dispatch and no handler may
        // keep it.
        m_Packet = &packet;
        int id = packet.data[0];
        // A stamped packet carries the timestamp marker in byte 0, an 8-byte stamp in bytes 1 to 8
        // and the real message in byte 9, so it needs at least 10 bytes. With 128 in byte 9 it is
        // dispatched as a full view state; a shorter one keeps the timestamp number.
        if (id == netkit::kIdTimestamp && packet.data.size() > 9)
            id = packet.data[9];
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // The sender's address decides before the message number does, so nothing from the master
        // server reaches ProcessPacket.
        if (master != nullptr && packet.sender == master->GetAddress())
            master->ProcessPacket(packet);
        else
            ProcessPacket(id);
        m_Packet = nullptr;
    }
    m_Packet = nullptr;
    // Checked after the drain because a handler may have ended the session.
    if (!m_Peer->IsActive())
        return;
    SendStateRound();
}

void NetworkManager::ResetOnQuit()
{
    InputManager* input = GetInputManagerPtr();
    // The hook does nothing unless a quit has really been requested; without an input manager that
    // cannot be known, so the session is left alone.
    if (input == nullptr || !input->GetQuitRequested())
        return;
    Disconnect(100, true);
    m_MinimumViewIDs = 100;
    if (m_UseNAT)
        SetUseNAT(false);
    // Back to IP 0 and the default port, so the next use resolves the host name afresh.
    m_FacilitatorAddress = Endpoint(kFacilitatorPort);
    m_TesterAddress = Endpoint(kTesterPort);
    // The tester was built with the old address. Dropping it, together with the -1 below, makes
    // the next TestConnection create a new one.
    m_Tester.reset();
    m_MaxConnections = 0;
    m_TestResult = -1;
    m_PingThread->WaitForExit(true);
    m_ProxyAddress = Endpoint(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// The error is either the number of the message that reported the failure or a negative
// NetworkConnectionResult, such as -5 for the internal ping time-out. The sign tells them apart.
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
        // Accepted silently; without this case it would be logged as unhandled.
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
            // Tested before the peer type, so the tester's connection is neither closed on a
            // non-server nor logged as a new one on a server.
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
                // Only a server keeps incoming connections. On a server this message is just
                // logged, and joining is handled when the join request arrives.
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
            // The proxy and the game server refuse with the same message, so the sender's address
            // picks the text. The number reported is the same for both.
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
            // The first address to answer wins: clearing the flag leaves later pongs with only
            // their log line, and also stops the time-out in NetworkUpdate.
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
            // The message byte is read first only to move the stream on to the 32-bit version. The
            // empty address passed below marks a request that came directly instead of through the
            // relay.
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

// Authority ------------------------------------------------------------------------------------

bool NetworkManager::MayClientChange(const netkit::SystemAddress& sender, const NetworkViewID& viewID, ClientChange kind)
{
    // Ownership is enforced only on the server; other peers accept the change.
    if (m_PeerType != kNetworkServer)
        return true;
    const int player = FindPlayerIndex(sender);
    // Scene views and the unassigned ID belong to the server.
    if (player != -1 && player != m_PlayerID && FindOwner(viewID) == player)
        return true;
    // The key is sender and kind, not the view. A second refused destroy from the same address is
    // silent even for another view, while its first refused state update is still logged. This
    // also limits the list to three entries per address.
    const std::pair<netkit::SystemAddress, int> refused(sender, int(kind));
    if (std::find(m_RefusedChanges.begin(), m_RefusedChanges.end(), refused) == m_RefusedChanges.end())
    {
        m_RefusedChanges.push_back(refused);
        // Indexed by ClientChange, so the order must match that enum, and a new kind needs its
        // text here.
        static const char* const kKinds[] = { "state update", "destroy", "remove RPCs command" };
        NET_ERROR("Dropped a %s from %s for view ID '%s', which that player does not own. Later ones from it are dropped without a message.", kKinds[kind],
                  sender.ToString().c_str(), viewID.ToString().c_str());
    }
    return false;
}

NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kNetworkManager);
    // The slot holds a plain Object, so the exact class is confirmed before the cast; an empty
    // slot gives null.
    if (manager == nullptr || manager->GetClassIDVirtual() != kClassID_NetworkManager)
        return nullptr;
    return static_cast<NetworkManager*>(manager);
}

// For callers that know the manager exists, since the pointer is dereferenced unchecked. Use
// GetNetworkManagerPtr where it may be absent.
NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

#undef NETWORK_LOG_LEVEL
