/*
 * Publishes this game as a row on the master server and fetches the list of other hosts.
 * Registration travels over the network manager's game peer, while queries use m_QueryPeer, so
 * either connection can close without the other. A request made before its connection exists sets
 * a pending flag, and ProcessPacket issues it again once the connection is accepted. NetworkUpdate
 * resends the row when its cells have changed and reads the query peer, whose replies fill
 * m_HostList. Outcomes reach the game as messages sent through Tell.
 */
#include "Runtime/Network/MasterServerInterface.h"
#include <cstring>
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/GameObjectUtility.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MasterServerInterface)

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL MasterDebugLevel()

namespace
{
    const uint16_t kMasterServerPort = 23466;
    const size_t kTableNameLength = 32;
    const size_t kColumnNameLength = 64;
    const size_t kCellTextLength = 65535;
    // Upper bounds for counts and lengths taken from a reply, checked before they size a vector, a
    // loop or a string.
    const uint32_t kMaxColumns = 10000;
    const uint32_t kMaxRows = 100000;
    const uint32_t kMaxBinary = 10000000;
    // Position ties these names to kColumnTypes and to the values and texts arrays in
    // UpdateHostData, so a column added or moved here must change in all four.
    const char* const kColumnNames[8] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment" };
    // Type 0 is a number sent as a double, 1 a compressed string, and 2 raw bytes after a 32-bit
    // length.
    const int kColumnTypes[8] = { 0, 1, 0, 0, 0, 2, 0, 1 };

    // Falls back to level 0 without a manager, so logging works before one exists or after it is
    // gone.
    int MasterDebugLevel()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetDebugLevel() : 0;
    }

    // The meaning of the value depends on the message. With kOnMasterServerEvent, 0 is an empty
    // game type, 1 an empty game name, 2 no running peer, 3 a row identifier received and 4 a host
    // list received.
    void Tell(const MessageIdentifier& message, int value)
    {
        MessageData data = MessageData::Int(value);
        SendMessageToAllActiveGameObjects(message, data);
    }

    // An ip of 0 marks the address as unresolved, which makes ResolveAddress look up m_Host on the
    // next use.
    netkit::SystemAddress DefaultAddress()
    {
        netkit::SystemAddress address;
        address.ip = 0;
        address.port = kMasterServerPort;
        return address;
    }

    // Cuts the port off at the last colon, because Connect takes host and port apart.
    std::string IpOf(const netkit::SystemAddress& address)
    {
        const std::string text = address.ToString();
        return text.substr(0, text.rfind(':'));
    }

    // A cell of a query result, by its column's type; false when the bytes are not all there.
    bool ReadCell(netkit::BitStream& stream, int type, MasterServerInterface::Cell& cell)
    {
        // The type is not part of the cell on the wire; it comes from the column header read
        // earlier.
        cell.type = type;
        if (!stream.ReadBit(cell.empty))
            return false;
        // An empty cell is the single flag bit, with no value after it.
        if (cell.empty)
            return true;
        if (type == 0)
            return stream.ReadDouble(cell.number);
        if (type == 1)
            return stream.ReadCompressedString(cell.text, kCellTextLength);
        uint32_t length = 0;
        if (!stream.ReadUInt32(length) || length > kMaxBinary)
            return false;
        // Matches the alignment SendRowUpdate writes between the length and the bytes; without it
        // the bytes would be read shifted.
        stream.AlignReadToByte();
        // Compared before the string is sized: a claimed length of 5000000 with 100 bytes left
        // fails here without allocating.
        if (stream.GetNumberOfUnreadBits() / 8 < length)
            return false;
        cell.text.assign(length, '\0');
        // A length of zero is a valid cell and must not reach ReadBytes, as there is no byte to
        // read into.
        return length == 0 || stream.ReadBytes(&cell.text[0], length);
    }
}

// The query time starts at the present, so the 20 second idle limit in NetworkUpdate counts from
// creation and not from zero.
MasterServerInterface::MasterServerInterface(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_QueryPeer(new netkit::Peer())
    , m_MasterServerAddress(DefaultAddress())
    , m_LastQueryTime(NetworkManager::Now())
{
}

MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer->Shutdown(0);
}

// Looks the host up once and keeps the ip. A redirect writes an address of its own, so the name is
// not looked up again until ResetOnQuit sets the ip back to 0.
bool MasterServerInterface::ResolveAddress()
{
    if (m_MasterServerAddress.ip != 0)
        return true;
    uint32_t ip = 0;
    if (!netkit::ResolveHost(m_Host.c_str(), ip))
    {
        NET_HARD_ERROR("Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you.");
        return false;
    }
    m_MasterServerAddress.ip = ip;
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    // Repeated calls are dropped without a message: after an update at 100, a call at 101 is
    // ignored and one at 102 goes through.
    if (m_PendingRegister || NetworkManager::Now() < m_LastHostUpdateTime + 2)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        NET_HARD_ERROR("Empty game type given during host registration, aborting");
        Tell(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        NET_HARD_ERROR("Empty game name given during host registration, aborting");
        Tell(kOnMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || !manager->GetPeer().IsActive())
    {
        NET_HARD_ERROR("It's not possible to register a host until it is running.");
        Tell(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before the connection check, because ProcessPacket registers again from these members
    // once the connection is accepted.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!CheckRegisterConnection())
        return;
    // The return value is not needed: a registration is sent even when no cell has changed.
    UpdateHostData();
    m_LastHostUpdateTime = NetworkManager::Now();
    // Goes out without a row identifier; the server's kRowIdentifier answer then fills m_RowID for
    // later updates.
    SendRowUpdate(false);
    // Reading cells 0, 2, 3 and 4 relies on UpdateHostData having left all eight in place.
    NET_DETAIL("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"", m_HostCells[0].number != 0.0 ? "" : "non-",
               m_GameName.c_str(), int(m_HostCells[2].number), int(m_HostCells[3].number), m_HostCells[4].number != 0.0 ? "password protected" : "not password protected",
               m_Comment.c_str());
    m_Registered = true;
}

// True only when the game peer is connected to the master server now. Otherwise the caller must
// send nothing: where a connection was begun, the registration follows from ProcessPacket.
bool MasterServerInterface::CheckRegisterConnection()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !ResolveAddress())
        return false;
    netkit::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    if (!peer.Connect(IpOf(m_MasterServerAddress).c_str(), m_MasterServerAddress.port, "", 0))
    {
        NET_HARD_ERROR("Internal error while attempting to connect to master server\n");
        Tell(kOnFailedToConnectToMasterServer, -5);
    }
    NET_INFO("Attempting to connect to master server at %s:%d", IpOf(m_MasterServerAddress).c_str(), int(m_MasterServerAddress.port));
    // While this is set, RegisterHost returns early and NetworkUpdate sends no update, so one
    // connection attempt is not followed by more.
    m_PendingRegister = true;
    return false;
}

// Rebuilds the row's cells from the manager's state and returns whether they differ from the last
// ones. It needs a manager, which both callers have established through CheckRegisterConnection.
bool MasterServerInterface::UpdateHostData()
{
    NetworkManager& manager = *GetNetworkManagerPtr();
    char list[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetIPs(list);
    if (count == 0)
        NET_HARD_ERROR("Could not retrieve internal IP address. Host registration failed.");
    // Takes the whole fixed-size slots, padding included, since ReadQueryResult splits the bytes
    // by the same slot length. Two addresses give 2 * kInterfaceAddressLength bytes.
    const std::string addresses(&list[0][0], size_t(count) * kInterfaceAddressLength);
    // A host that also plays counts itself: with 3 connections and a limit of 8 it reports 4 and
    // 9, while a dedicated server reports 3 and 8.
    const int extra = m_DedicatedServer ? 0 : 1;
    const double values[8] = { manager.GetUseNAT() ? 1.0 : 0.0, 0.0, double(manager.GetConnectionCount() + extra), double(manager.GetMaxConnections() + extra),
                               manager.HasIncomingPassword() ? 1.0 : 0.0, 0.0, double(manager.GetPeer().IsActive() ? manager.GetPeer().GetInternalAddress().port : 0), 0.0 };
    const std::string texts[8] = { "", m_GameName, "", "", "", addresses, "", m_Comment };
    // Before the first registration there are no cells to compare, so the row counts as changed.
    if (m_HostCells.size() == 8)
    {
        bool unchanged = true;
        for (int i = 0; i < 8; i++)
        {
            const Cell& cell = m_HostCells[size_t(i)];
            // An empty text never counts as unchanged, so a host without a comment sends its row
            // at each update interval.
            unchanged = unchanged && (kColumnTypes[i] == 0 ? cell.number == values[i] : (!cell.text.empty() && cell.text == texts[i]));
        }
        if (unchanged)
            return false;
    }
    m_HostCells.assign(8, Cell());
    for (int i = 0; i < 8; i++)
    {
        Cell& cell = m_HostCells[size_t(i)];
        cell.name = kColumnNames[i];
        cell.type = kColumnTypes[i];
        cell.empty = false;
        cell.number = values[i];
        cell.text = texts[i];
    }
    return true;
}

// Writes one row in the order the server reads it, so fields cannot be moved here alone. Callers
// must have passed CheckRegisterConnection, as the manager is used without a check.
void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    netkit::BitStream stream;
    stream.WriteUInt8(kRowUpdate);
    stream.WriteBytes(m_ProtocolVersion, sizeof(m_ProtocolVersion));
    stream.WriteCompressedString(m_GameType, kTableNameLength);
    stream.WriteBit(false);
    stream.WriteUInt8(1);
    // The bit tells the reader whether 32 bits of row identifier follow.
    stream.WriteBit(withRowID);
    if (withRowID)
        stream.WriteUInt32(uint32_t(m_RowID));
    stream.WriteUInt8(uint8_t(m_HostCells.size()));
    for (const Cell& cell : m_HostCells)
    {
        stream.WriteCompressedString(cell.name, kColumnNameLength);
        stream.WriteUInt8(uint8_t(cell.type));
        stream.WriteBit(cell.empty);
        if (cell.empty)
            continue;
        if (cell.type == 0)
            stream.WriteDouble(cell.number);
        else if (cell.type == 1)
            stream.WriteCompressedString(cell.text, kCellTextLength);
        else
        {
            stream.WriteUInt32(uint32_t(cell.text.size()));
            // Raw bytes have to begin on a byte boundary, where the reader's own alignment expects
            // them.
            stream.AlignWriteToByte();
            stream.WriteBytes(cell.text.data(), cell.text.size());
        }
    }
    GetNetworkManagerPtr()->GetPeer().Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_MasterServerAddress, false);
}

// Sends nothing when the cells are unchanged, and then leaves m_LastHostUpdateTime alone. The
// interval therefore stays expired, and NetworkUpdate compares again each frame until a change
// goes out at once.
void MasterServerInterface::SendHostUpdate()
{
    if (!CheckRegisterConnection() || !UpdateHostData())
        return;
    m_LastHostUpdateTime = NetworkManager::Now();
    // Until the server has given an identifier the row is sent as a new one; after that it updates
    // the existing row.
    SendRowUpdate(m_RowID != -1);
    if (m_RowID != -1)
        NET_INFO("Sent host update to master server with identifier %d", m_RowID);
    else
        NET_INFO("Sent new host update to master server");
    m_Registered = true;
}

// Clears the local state even when the server cannot be told, so that NetworkUpdate stops sending
// updates.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
        {
            netkit::BitStream stream;
            stream.WriteUInt8(kRowRemoval);
            stream.WriteCompressedString(m_GameType, kTableNameLength);
            stream.WriteBit(false);
            stream.WriteUInt32(uint32_t(m_RowID));
            manager->GetPeer().Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_MasterServerAddress, false);
        }
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Stamped ahead of the early returns, so even a call made while a query is pending holds off
    // the idle shutdown in NetworkUpdate.
    m_LastQueryTime = NetworkManager::Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        NET_HARD_ERROR("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for the repeat after connecting, and used by ReadQueryResult as the game type of the
    // hosts it lists.
    m_GameType = gameType;
    if (!ResolveAddress())
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        netkit::BitStream stream;
        stream.WriteUInt8(kTableQuery);
        stream.WriteBytes(m_ProtocolVersion, sizeof(m_ProtocolVersion));
        stream.WriteCompressedString(m_GameType, kTableNameLength);
        stream.WriteBit(false);
        stream.WriteUInt8(0);
        stream.WriteUInt8(0);
        stream.WriteUInt8(0);
        m_QueryPeer->Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_MasterServerAddress, false);
        return;
    }
    ConnectForQuery();
    // Further calls return early until ProcessPacket clears this, so a game may ask each frame
    // without opening more connections.
    m_PendingQuery = true;
}

void MasterServerInterface::ConnectForQuery()
{
    if (!ResolveAddress())
        return;
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 30, 0))
    {
        Tell(kOnFailedToConnectToMasterServer, -2);
        return;
    }
    if (!m_QueryPeer->Connect(IpOf(m_MasterServerAddress).c_str(), m_MasterServerAddress.port, "", 0))
    {
        // With a free slot left the failure is reported to the game; with all slots in use it is
        // only logged.
        if (m_QueryPeer->NumberOfConnections() < m_QueryPeer->GetMaximumNumberOfPeers())
        {
            NET_HARD_ERROR("Internal error while attempting to connect to master server.");
            Tell(kOnFailedToConnectToMasterServer, -3);
        }
        else
            NET_HARD_ERROR("Internal error while connecting to master server. Too many connected peers.");
    }
}

// Closes the query connection alone; a registration on the game peer goes on.
void MasterServerInterface::Disconnect()
{
    m_QueryPeer->Shutdown(200);
}

void MasterServerInterface::NetworkUpdate()
{
    // A rate of 0 or less turns updates off. With a rate of 10 and an update at 100, nothing is
    // sent at 110 and the row is compared at 111.
    if (m_UpdateRate > 0 && m_Registered && NetworkManager::Now() - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegister)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // An unregistered game drops an idle query connection: after a query at 100 it is kept at 120
    // and closed at 121.
    if (!m_Registered && !m_PendingRegister && NetworkManager::Now() - m_LastQueryTime > 20)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    netkit::Packet packet;
    while (m_QueryPeer->Receive(packet))
        ProcessPacket(packet);
}

// Returns to the starting state but keeps m_Host, so the next use resolves the same host again.
void MasterServerInterface::ResetOnQuit()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = DefaultAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_Registered = false;
    m_RowID = -1;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::ProcessPacket(const netkit::Packet& packet)
{
    if (packet.data.empty())
        return;
    const std::string from = packet.sender.ToString();
    // Reading the identifier through the stream leaves it at the first byte of the body for the
    // cases below.
    netkit::BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    stream.ReadUInt8(id);
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (id)
    {
        case netkit::kIdConnectionRequestAccepted:
            NET_INFO("Connected to master server at %s", from.c_str());
            if (m_PendingRegister)
            {
                // Must be cleared first, because RegisterHost returns at once while it is set.
                m_PendingRegister = false;
                // Copies keep the arguments apart from the members that RegisterHost assigns.
                const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
                // Lifts the two second limit, which could otherwise swallow this repeated
                // registration.
                m_LastHostUpdateTime = 0;
                RegisterHost(type, name, comment);
            }
            if (m_PendingQuery)
            {
                // Cleared before the call for the same reason: QueryHostList does nothing while a
                // query is pending.
                m_PendingQuery = false;
                QueryHostList(m_GameType);
            }
            break;
        case netkit::kIdConnectionAttemptFailed:
            NET_HARD_ERROR("Failed to connect to master server at %s", from.c_str());
            Tell(kOnFailedToConnectToMasterServer, 15);
            m_PendingRegister = false;
            m_Registered = false;
            break;
        case netkit::kIdAlreadyConnected:
            NET_ERROR("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
            Tell(kOnFailedToConnectToMasterServer, 16);
            m_PendingQuery = false;
            break;
        case netkit::kIdDisconnectionNotification:
            NET_INFO("Disconnected from master server");
            Tell(kOnDisconnectedFromMasterServer, 19);
            m_PendingQuery = false;
            break;
        case netkit::kIdConnectionLost:
            if (manager != nullptr && manager->IsServer())
            {
                NET_INFO("Lost connection to master server, reconnecting and resending host info");
                // With the flags cleared, SendHostUpdate finds no connection, starts a new one and
                // sets the pending flag again; the row follows on acceptance.
                m_PendingRegister = false;
                m_Registered = false;
                SendHostUpdate();
            }
            else
            {
                NET_HARD_ERROR("Connection with master server lost");
                Tell(kOnDisconnectedFromMasterServer, 20);
                m_PendingQuery = false;
            }
            break;
        case 22:
            NET_HARD_ERROR("Temporarily banned from the master server");
            Tell(kOnFailedToConnectToMasterServer, 22);
            break;
        case kQueryResult:
            NET_INFO("Incoming host list query response from master server.");
            // Read before the message goes out, so game code that handles it finds the new list.
            ReadQueryResult(stream);
            Tell(kOnMasterServerEvent, 4);
            break;
        case kUnknownTable:
            NET_HARD_ERROR("Unkown game type");
            break;
        case kIncorrectPassword:
            NET_HARD_ERROR("Incorrect master server password");
            break;
        case kRowIdentifier:
        {
            uint32_t identifier = 0;
            if (!stream.ReadUInt32(identifier))
                break;
            NET_INFO("Received identifier %u from master server", identifier);
            // From here on updates name this row, and UnregisterHost can ask for its removal.
            m_RowID = int(identifier);
            Tell(kOnMasterServerEvent, 3);
            break;
        }
        case kRedirect:
        {
            netkit::SystemAddress hosts, facilitator;
            // Both addresses are read before any state changes, so a message cut short leaves the
            // current server in use.
            if (!stream.ReadAddress(hosts) || !stream.ReadAddress(facilitator))
                break;
            // Saved because the member is overwritten below, while the manager and the closing of
            // the connection still need the old address.
            const netkit::SystemAddress old = m_MasterServerAddress;
            if (manager != nullptr)
            {
                manager->ChangeFacilitator(facilitator);
                manager->SetOldMasterServer(old);
            }
            m_MasterServerAddress = hosts;
            m_PendingRegister = false;
            m_Registered = false;
            if (manager != nullptr && manager->IsServer())
            {
                manager->GetPeer().CloseConnection(old, true);
                NET_INFO("Redirecting master server host updates to %s", hosts.ToString().c_str());
                NET_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
                // The new address is not connected yet, so this starts the connection and the
                // registration follows on acceptance.
                SendHostUpdate();
            }
            else
            {
                NET_INFO("Redirecting master server host list queries to %s", hosts.ToString().c_str());
                NET_INFO("Changing facilitator location to %s", facilitator.ToString().c_str());
                // Ends the connection to the old server, so the query below connects to the new
                // address.
                m_QueryPeer->Shutdown(200);
                QueryHostList(m_GameType);
            }
            break;
        }
        case kTextMessage:
        {
            uint32_t length = 0;
            // The length is checked against the bytes that came.
            if (!stream.ReadUInt32(length) || length > stream.GetNumberOfUnreadBits() / 8)
            {
                NET_ERROR("Unknown message from master server (%s) %d", from.c_str(), int(id));
                break;
            }
            if (length > 0)
            {
                std::string text(length, '\0');
                stream.ReadBytes(&text[0], length);
                NET_LOG("Message from master server: %s", text.c_str());
            }
            break;
        }
        default:
            NET_ERROR("Unknown message from master server (%s) %d", from.c_str(), int(id));
            break;
    }
}

// The reply holds a column count, a name and type per column, a row count, and then per row an
// identifier, a cell count and the cells, each led by its column index. The old list is cleared
// first; when reading fails midway, the hosts read so far stay in the list.
void MasterServerInterface::ReadQueryResult(netkit::BitStream& stream)
{
    m_HostList.clear();
    uint32_t columns = 0;
    if (!stream.ReadUInt32(columns) || columns > kMaxColumns)
        return;
    std::vector<int> types(columns, 0);
    for (uint32_t i = 0; i < columns; i++)
    {
        std::string name;
        uint8_t type = 0;
        // The name is read just to move past it, as columns are known by position. A type above 2
        // ends the reading, since ReadCell could not tell the cell's size.
        if (!stream.ReadCompressedString(name, kTableNameLength) || !stream.ReadUInt8(type) || type > 2)
            return;
        types[i] = type;
    }
    uint32_t rows = 0;
    if (!stream.ReadUInt32(rows) || rows > kMaxRows)
        return;
    for (uint32_t row = 0; row < rows; row++)
    {
        uint32_t rowID = 0, cells = 0;
        if (!stream.ReadUInt32(rowID) || !stream.ReadUInt32(cells) || cells > columns)
            return;
        // Columns 0 to 12 are kept; slots a row does not fill hold a default Cell.
        std::vector<Cell> byColumn(13);
        bool readable = true;
        for (uint32_t c = 0; c < cells && readable; c++)
        {
            uint32_t column = 0;
            Cell cell;
            // The index is checked before types[column] is read, so the order of these conditions
            // matters.
            readable = stream.ReadUInt32(column) && column < columns && ReadCell(stream, types[column], cell);
            // A cell past column 12 has still been read, which keeps the stream in step for the
            // next one.
            if (readable && column < byColumn.size())
                byColumn[column] = cell;
        }
        // After an unreadable cell the start of the next row is unknown, so the rest of the reply
        // is given up.
        if (!readable)
            return;
        // These two give 0 or an empty text for a cell that is empty or of the other kind, so the
        // code below needs no checks of its own.
        auto number = [&](int column) { return !byColumn[size_t(column)].empty && byColumn[size_t(column)].type == 0 ? byColumn[size_t(column)].number : 0.0; };
        auto text = [&](int column) { return !byColumn[size_t(column)].empty && byColumn[size_t(column)].type != 0 ? byColumn[size_t(column)].text : std::string(); };
        // The text helper also accepts strings, but the address slots must have come as raw bytes.
        const std::string addresses = byColumn[9].type == 2 ? text(9) : std::string();
        // Name, addresses, port and column 12 are required. The row was read to its end, so
        // skipping it does not disturb the rows after it.
        if (text(5).empty() || addresses.empty() || number(10) == 0.0 || text(12).empty())
        {
            NET_HARD_ERROR("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        // Columns 4 to 11 follow the order of kColumnNames, moved up by four: the port is entry 6
        // there and column 10 here.
        host.useNat = int32_t(number(4));
        host.gameType = m_GameType;
        host.gameName = text(5);
        host.connectedPlayers = int32_t(number(6));
        host.playerLimit = int32_t(number(7));
        host.port = int32_t(number(10));
        host.passwordProtected = number(8) != 0.0;
        host.comment = text(11);
        host.guid = text(12);
        // Bytes that do not divide into whole slots are not split; the host is still listed, with
        // no address.
        if (addresses.size() % kInterfaceAddressLength != 0)
            NET_HARD_ERROR("Malformed data inside IP information packet. Size was %f", double(addresses.size()));
        else
        {
            // Stops at the first slot that begins with a zero. The length is bounded by the slot
            // because a full one has no terminator of its own.
            for (size_t at = 0; at < addresses.size() && addresses[at] != '\0'; at += kInterfaceAddressLength)
                host.ip.push_back(std::string(addresses.data() + at, strnlen(addresses.data() + at, kInterfaceAddressLength)));
        }
        m_HostList.push_back(host);
    }
}

// The class is compared before the cast, so a manager of another class yields null just as a
// missing one does.
MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kMasterServerInterface);
    if (manager == nullptr || manager->GetClassIDVirtual() != kClassID_MasterServerInterface)
        return nullptr;
    return static_cast<MasterServerInterface*>(manager);
}

#undef NETWORK_LOG_LEVEL
