// NetworkManager: the global manager (slot 13) that runs one multiplayer session, as server or
// client, over one peer of the networking kit: starting and connecting, the player table with
// its slots and groups, the dispatch of every packet, view-ID batches and the session events.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/FileIdentifier.h"

class ConnectionTester;
class NetworkView;
struct NetworkStateScratch;
class PingTime;
class Thread;
class Transform;
struct Quaternionf;
struct Vector3f;
namespace Duroz
{
    class GameObject;
}

// A prefab's asset GUID as the manager stores it.
struct NetworkAssetGUID : DurozGUID
{
    bool operator<(const NetworkAssetGUID& other) const
    {
        for (int i = 0; i < 4; i++)
        {
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        }
        return false;
    }
    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

// A group has a bit only from 0 to 31.
inline uint32_t NetworkGroupBit(int group)
{
    return group >= 0 && group < 32 ? 1u << group : 0u;
}

struct PlayerEntry
{
    int playerIndex = -1;
    int slotIndex = 0;
    netkit::SystemAddress address;
    uint32_t receivingGroups = 0xFFFFFFFFu;
    uint32_t sendingGroups = 0xFFFFFFFFu;
    bool removing = false;
    bool relayed = false;
    std::string guid;
};

extern const char* const kNetworkInstantiateRPC;
extern const char* const kNetworkDestroyRPC;
// Every script method name with the RPC attribute seen so far; each new manager registers them.
std::vector<std::string>& RegisteredRPCNames();

// NetworkConnectionError numbers the connect family returns.
enum NetworkConnectionResult
{
    kNetworkNoError = 0,
    kNetworkCreateSocketOrThreadFailure = -2,
    kNetworkIncorrectParameters = -3,
    kNetworkEmptyConnectTarget = -4,
    kNetworkInternalDirectConnectFailed = -5,
};

// The layer's own message identifiers.
enum NetworkMessageID
{
    kIdViewStateUpdate = 127,
    kIdViewStateFull = 128,
    kIdPlayerWelcome = 129,
    kIdDropBufferedRPCs = 130,
    kIdJoinRequest = 131,
    kIdRelayJoinRequest = 132,
    kIdRelayToServer = 133,
    kIdRelayToClient = 134,
    kIdRelayedFromClient = 135,
    kIdRelayService = 136,
    // The punch-through client's request to the facilitator: the target's 64-bit GUID.
    kIdNatPunchthroughRequest = 70,
    kIdNatTargetNotConnected = 69,
    kIdNatTargetUnresponsive = 71,
    kIdNatPunchthroughFailed = 73,
    kIdNatPunchthroughSucceeded = 74,
    kIdTesterPortRequest = 253,
    kIdTesterPortBlocked = 254,
};

enum NetworkPeerType
{
    kNetworkDisconnected = 0,
    kNetworkServer = 1,
    kNetworkClient = 2,
};

class NetworkManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using AssetToPrefab = std::map<NetworkAssetGUID, PPtr<Duroz::GameObject>>;

    NetworkManager(MemoryLabel label, CreationMode mode);
    ~NetworkManager() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Fill the player loop's network step and the quit sequence's reset.
    static void InitializeClass();
    static void CleanupClass();

    // Sessions.
    int InitializeServer(int connections, int listenPort, bool useNAT);
    int Connect(const std::string& host, int remotePort, int localPort, const std::string& password);
    int ConnectToAddresses(const std::vector<std::string>& hosts, int remotePort, int localPort, const std::string& password);
    // Through the NAT facilitator to the server with that GUID (decimal text; anything else is 0).
    int ConnectByGUID(const std::string& guid, const std::string& password);
    void SetFacilitatorHost(const std::string& host) { m_FacilitatorHost = host; }
    const std::string& GetFacilitatorHost() const { return m_FacilitatorHost; }
    // The master server moved this peer: a new facilitator, and the old master server whose
    // disconnect a server ignores.
    void ChangeFacilitator(const netkit::SystemAddress& address);
    void SetOldMasterServer(const netkit::SystemAddress& address) { m_OldMasterServerAddress = address; }
    void Disconnect(int timeoutMs, bool resetSecurity);
    void InitializeSecurity();
    void SetUseNAT(bool useNAT);
    bool GetUseNAT() const { return m_UseNAT; }
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool HasIncomingPassword() const { return !GetIncomingPassword().empty(); }
    void SetMaxConnections(int count);
    int GetMaxConnections() const { return m_MaxConnections; }
    double GetTime() const;

    // Once per frame from the player loop.
    void NetworkUpdate();
    // The quit sequence: acts only while the quit request stands.
    void ResetOnQuit();
    // Every synced view's state to the players that should have it, without the send-rate gate.
    void SendViewStates();

    // Plain fields.
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kNetworkServer; }
    bool IsClient() const { return m_PeerType == kNetworkClient; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumViewIDs; }
    void SetMinimumAllocatableViewIDs(int count);
    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(const AssetToPrefab& map);
    // Test control and the endpoints of the helper services.
    const netkit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const netkit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }
    const netkit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetFacilitatorAddress(const netkit::SystemAddress& address) { m_FacilitatorAddress = address; }
    void SetTesterAddress(const netkit::SystemAddress& address) { m_TesterAddress = address; }
    void SetProxyAddress(const netkit::SystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    // The host names an endpoint whose IP is 0 resolves to (settings).
    void SetProxyHost(const std::string& host) { m_ProxyHost = host; }
    const std::string& GetProxyHost() const { return m_ProxyHost; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // An address with IP 0 takes the host's; false with the message when the host does not resolve.
    static bool ResolveEndpoint(netkit::SystemAddress& address, const std::string& host, const char* message);
    int GetTestResult() const { return m_TestResult; }

    netkit::Peer& GetPeer() { return *m_Peer; }
    // What the views of a state round reuse (main thread only).
    NetworkStateScratch& GetStateScratch() { return *m_StateScratch; }
    netkit::SystemAddress GetOwnAddress() const { return m_Peer->GetInternalAddress(); }
    const netkit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }

    // Player table.
    void CloseConnection(int player, bool sendDisconnectionNotification);
    int GetConnectionCount() const { return int(m_Players.size()); }
    std::vector<int> GetConnections() const;
    int GetLastPing(int player) const;
    int GetAveragePing(int player) const;
    int FindPlayerIndex(const netkit::SystemAddress& address) const;
    PlayerEntry* FindPlayerByAddress(const netkit::SystemAddress& address);
    PlayerEntry* FindPlayer(int player);
    const PlayerEntry* FindPlayer(int player) const;
    netkit::SystemAddress GetPlayerAddress(int player) const;
    const std::vector<PlayerEntry>& GetPlayers() const { return m_Players; }
    int AllocatePlayerSlot();
    size_t GetPlayerSlotCount() const { return m_PlayerSlots.size(); }
    // NetworkPlayer queries.
    std::string GetIPAddress(int player) const;
    int GetPort(int player) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetLocalPort() const;
    std::string GetGUID(int player) const;
    std::string GetLocalGUID() const;

    // View IDs and groups.
    NetworkViewID AllocateViewID();
    int FindOwner(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id); }
    bool IsViewIDMine(const NetworkViewID& id) const { return FindOwner(id) == m_PlayerID; }
    NetworkViewID AllocateSceneViewID() const;
    NetworkViewID ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id) const;
    void SetSendingGlobal(int group, bool enabled);
    bool IsSendingGroupEnabled(int group) const;
    void SetSendingSpecific(int player, int group, bool enabled);
    void SetReceivingEnabled(int player, int group, bool enabled);
    bool IsReceivingEnabled(const netkit::SystemAddress& address, int group) const;
    bool IsSendingEnabled(const netkit::SystemAddress& address, int group) const;
    const ViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }

    // View lists: adding moves the view to the end of the list named.
    void AddSyncedView(NetworkView* view);
    void AddUnsyncedView(NetworkView* view);
    void AddToAllViews(NetworkView* view);
    void RemoveFromViewLists(NetworkView* view, bool allViewsToo);
    NetworkView* FindView(const NetworkViewID& id) const;

    // Remote procedure calls: routing, relay and the buffer for late joiners.
    enum RPCMode
    {
        kRPCServer = 0,
        kRPCOthers = 1,
        kRPCAll = 2,
        kRPCPlayer = 3,
        kRPCBuffered = 4
    };
    struct BufferedRPC
    {
        std::string name;
        NetworkViewID viewID;
        int sender;
        uint32_t group;
        netkit::BitStream payload;
    };
    void RegisterRPC(const char* name, netkit::RpcCallback callback);
    // A script method's name: arriving calls reach ReceiveRPC.
    void RegisterRPC(const char* name);
    // An arriving call on a view: relayed, buffered and invoked as its mode asks.
    void ReceiveRPC(const netkit::RpcCall& call);
    void SendRPC(const char* name, int mode, const netkit::BitStream& payload, const NetworkViewID& viewID, uint32_t group);
    void SendRPCToPlayer(const char* name, const PlayerEntry& entry, const netkit::BitStream& payload, uint32_t group);
    void SendRPCToAll(const char* name, const netkit::BitStream& payload, netkit::Priority priority, const netkit::SystemAddress& except,
                      uint64_t stamp, uint32_t group);
    void RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t stamp, const netkit::SystemAddress& sender,
                  const netkit::BitStream& payload);
    void RelayRPCToPlayer(const char* name, const netkit::BitStream& payload, int player);
    void AddToRPCBuffer(const char* name, int sender, const NetworkViewID& viewID, uint32_t group, const netkit::BitStream& payload);
    void SendBufferedRPCs(const PlayerEntry& entry);
    void RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // Network instantiation and destruction.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* InstantiateFromMessage(netkit::BitStream& payload, const netkit::SystemAddress& sender, uint64_t stamp);
    // Walks the views of the hierarchy in order: counting adds one per view; assigning hands out
    // the IDs from ids, taking one from count per view, and sets count to -1 when they run out.
    void CountOrAssignViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool assign);
    void Destroy(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int player);

    // Takes a reference on the ping, and runs it on the ping thread now or after the running one.
    void QueuePing(PingTime& ping);
    size_t GetPendingPingCount() const { return m_PendingPings.size(); }
    bool IsPinging() const;

    // The connection test: the stored result unless forced; a new tester when none exists.
    int TestConnection(bool forceNAT, bool forceTest);
    void SetTesterAddress(const std::string& ip, int port);
    void SetTesterHost(const std::string& host) { m_TesterHost = host; }
    const std::string& GetTesterHost() const { return m_TesterHost; }

    // Test control: the whole seconds of the clock the address-list time-out and the connection
    // test count.
    static void SetClockForTesting(time_t (*clock)());
    static time_t Now();

private:
    template<class... Args>
    void Info(const char* format, Args... args) const;
    template<class... Args>
    void Detail(const char* format, Args... args) const;
    template<class... Args>
    void Error(const char* format, Args... args) const;

    int StartPeer(int connections, int port);
    int ConnectDirect(const std::string& host, int port, const std::string& password);
    void ProcessPacket(int id);
    void HandleConnectionAccepted();
    void HandleDisconnection(int id);
    void HandleStateUpdate();
    void HandleJoinRequest(const netkit::SystemAddress& relayedAddress, int32_t version);
    void HandleRelayedFromClient();
    void HandleRelayService();
    int ConnectToProxy();
    int ConnectToFacilitator();
    void HandleNatMessage(int id);
    void HandleWelcome();
    void RemovePlayer(const netkit::SystemAddress& address);
    void FailedToConnect(int error);
    void ReceiveViewIDBatchRequest(const netkit::RpcCall& call);
    void ReceiveViewIDBatch(const netkit::RpcCall& call);
    void ReceiveNetworkInstantiate(const netkit::RpcCall& call);
    void ReceiveNetworkDestroy(const netkit::RpcCall& call);
    void SendNetworkInstantiate(Transform& transform, uint64_t stamp, const netkit::SystemAddress& sender);
    bool SendToSender(int messageId);
    void ResetSessionState();
    void SendStateRound();
    void RemoveFromRound(NetworkView* view);
    void HandleRemoveRPCs();
    // What a client may change on a server: only what concerns the views it owns.
    enum ClientChange
    {
        kClientStateUpdate,
        kClientDestroy,
        kClientRemoveRPCs,
    };
    // True off a server and for a player's own view; otherwise false, said once per sender and kind.
    bool MayClientChange(const netkit::SystemAddress& sender, const NetworkViewID& viewID, ClientChange kind);
    // A call to one address, behind the relay header 134 through the proxy when relayed.
    bool CallRpcAt(const char* name, const netkit::BitStream& payload, netkit::Priority priority, const PlayerEntry& entry, bool stamped,
                   uint64_t stamp);

    std::unique_ptr<netkit::Peer> m_Peer;
    netkit::BitStream m_Stream;
    const netkit::Packet* m_Packet = nullptr;
    std::vector<PlayerEntry> m_Players;
    std::vector<bool> m_PlayerSlots;
    std::vector<NetworkView*> m_SyncedViews;
    // The synced views of the round being sent; a view that leaves the list meanwhile is cleared.
    std::vector<NetworkView*> m_RoundViews;
    bool m_InRound = false;
    std::unique_ptr<NetworkStateScratch> m_StateScratch;
    std::vector<NetworkView*> m_UnsyncedViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<BufferedRPC> m_RPCBuffer;
    // The senders and kinds of change already refused this session (logged once each).
    std::vector<std::pair<netkit::SystemAddress, int>> m_RefusedChanges;
    std::unique_ptr<Thread> m_PingThread;
    std::unique_ptr<ConnectionTester> m_Tester;
    std::string m_TesterHost = "127.0.0.1";
    std::deque<PingTime*> m_PendingPings;
    ViewIDAllocator m_ViewIDAllocator;
    AssetToPrefab m_AssetToPrefab;
    std::map<int, NetworkAssetGUID> m_PrefabToAsset;
    netkit::SystemAddress m_ServerAddress;
    netkit::SystemAddress m_FacilitatorAddress;
    netkit::SystemAddress m_OldMasterServerAddress;
    netkit::SystemAddress m_OldFacilitatorAddress;
    netkit::SystemAddress m_TesterAddress;
    netkit::SystemAddress m_ProxyAddress;
    std::string m_ServerPassword;
    std::string m_ProxyPassword;
    std::string m_ProxyHost = "127.0.0.1";
    std::string m_FacilitatorHost = "127.0.0.1";
    uint64_t m_NATTarget = 0;
    time_t m_PingStartTime = 0;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    int m_DebugLevel = 0;
    int m_PeerType = kNetworkDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumViewIDs = 100;
    int m_LevelPrefix = 0;
    int m_MaxConnections = 0;
    int m_TestResult = -1;
    uint32_t m_SendingGroups = 0;
    uint16_t m_RelayPort = 0;
    bool m_MessageQueueRunning = true;
    bool m_UseNAT = false;
    bool m_UseProxy = false;
    bool m_PingingHosts = false;
    // A client whose connection the server accepted waits for exactly one welcome, from it.
    bool m_AwaitingWelcome = false;
};

NetworkManager* GetNetworkManagerPtr();
NetworkManager& GetNetworkManager();
