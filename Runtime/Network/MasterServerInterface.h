// MasterServerInterface: the global manager (slot 14) that registers a running server under a
// game type on the master server and asks it for the hosts of a game type, over the kit's
// lightweight-database messages.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Objects/GameManager.h"

// Keeps the state for publishing a running server as a row on the master server and for fetching
// other rows as HostData. RegisterHost and QueryHostList start work that later NetworkUpdate calls
// carry forward, so a caller reads the outcome afterwards through GetRowID or PollHostList. Both
// directions share m_MasterServerAddress, which a kRedirect message can replace in the middle of a
// session.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    // Stays empty when the address data is not a whole number of 16-byte slots; the host is still
    // listed.
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)
public:
    // These values travel as the first byte of a packet, so renumbering one breaks the exchange
    // with the master server.
    enum
    {
        kRowUpdate = 76,
        kRowRemoval = 77,
        kTableQuery = 75,
        kQueryResult = 78,
        kUnknownTable = 79,
        kIncorrectPassword = 80,
        kRowIdentifier = 200,
        kRedirect = 201,
        kTextMessage = 202
    };
    struct Cell
    {
        std::string name;
        int type = 0;
        bool empty = true;
        double number = 0.0;
        std::string text;
    };

    MasterServerInterface(MemoryLabel label, CreationMode mode);
    ~MasterServerInterface() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    // Returns the live list without touching the network; ClearHostList empties it under a caller
    // that kept the reference.
    const std::vector<HostData>& PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void SendHostUpdate();
    void ProcessPacket(const netkit::Packet& packet);
    void Disconnect();
    void NetworkUpdate();
    void ResetOnQuit();

    const netkit::SystemAddress& GetAddress() const { return m_MasterServerAddress; }
    void SetAddress(const netkit::SystemAddress& address) { m_MasterServerAddress = address; }
    void SetHost(const std::string& host) { m_Host = host; }
    const std::string& GetHost() const { return m_Host; }
    int GetUpdateRate() const { return m_UpdateRate; }
    // In seconds; 0 turns automatic host updates off.
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetRowID() const { return m_RowID; }
    const std::vector<Cell>& GetHostCells() const { return m_HostCells; }

private:
    bool ResolveAddress();
    bool CheckRegisterConnection();
    void ConnectForQuery();
    bool UpdateHostData();
    void SendRowUpdate(bool withRowID);
    void ReadQueryResult(netkit::BitStream& stream);

    std::unique_ptr<netkit::Peer> m_QueryPeer;
    bool m_PendingRegister = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    // -1 until a kRowIdentifier message brings the number.
    int m_RowID = -1;
    bool m_Registered = false;
    time_t m_LastHostUpdateTime = 0;
    netkit::SystemAddress m_MasterServerAddress;
    std::string m_Host = "127.0.0.1";
    // Sent straight after the message identifier, in row updates and table queries alike.
    uint8_t m_ProtocolVersion[3] = { 2, 0, 0 };
    int m_UpdateRate = 10;
    // Position matters: index 2 holds the connected players and index 3 the player limit.
    std::vector<Cell> m_HostCells;
    bool m_DedicatedServer = false;
    time_t m_LastQueryTime = 0;
};

// Slot 14; null when none exists.
MasterServerInterface* GetMasterServerInterfacePtr();
