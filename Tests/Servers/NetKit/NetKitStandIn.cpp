// The services around a session, as small loopback programs over the kit for the tests:
//   NetKitStandIn facilitator                 punch-through by GUID between its connections
//   NetKitStandIn tester --nat-type N         answers the NAT type request with N
//   NetKitStandIn tester --connect-back       connects back to the port of a 253
//   NetKitStandIn tester --blocked            answers a 253 with 254
//   NetKitStandIn master [--port-zero-row]    registers rows and answers host-list queries
//   NetKitStandIn proxy [--no-ports]          relays between servers and their clients
// Each binds 127.0.0.1 on a free port, prints "PORT n", then one line per message it received
// ("GOT id hex") and per thing it did, and ends when its standard input closes or after
// --limit seconds (default 20).
#include <poll.h>
#include <unistd.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "Platform/NetKit/NetKit.h"

namespace
{
    // The first byte of a message is its id, and these ids share that byte's range with the kit's
    // own connection notices, which Handle tests for as well.
    const uint8_t kPunchRequest = 70, kTargetNotConnected = 69, kPunchSucceeded = 74;
    const uint8_t kNATTypeDetection = 108, kPortRequest = 253, kPortBlocked = 254;
    const uint8_t kRelayJoin = 132, kRelayToServer = 133, kRelayToClient = 134, kRelayedFromClient = 135, kRelayService = 136;
    const uint8_t kJoinRequest = 131;
    // Relay ports count up from here as proxy servers register: 40000 with no entry in
    // m_RelayPorts, 40001 with one.
    const uint16_t kFirstRelayPort = 40000;
    const uint8_t kTableQuery = 75, kRowUpdate = 76, kRowRemoval = 77, kQueryResult = 78, kRowIdentifier = 200;
    // The host list's columns 4 to 12 in the order the registration names its cells, the GUID last.
    const char* const kCellNames[8] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment" };
    // How each column's value goes on the wire, by column number: 0 a double, 1 a compressed
    // string, 2 a length with raw bytes. Column 9 is "IP address" (4 + 5), hence the one 2. The
    // array, the column count and the loop in Answer must agree.
    const uint8_t kColumnTypes[13] = { 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1 };

    struct Options
    {
        std::string role;
        double limit = 20.0;
        // Negative leaves NAT type requests unanswered. Any other value is sent as a single byte.
        int natType = -1;
        bool connectBack = false;
        bool blocked = false;
        bool portZeroRow = false;
        bool noPorts = false;
    };

    // The attribute lets the compiler check the arguments against the format; GCC takes it in this
    // place only on a declaration, so the definition follows separately.
    void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void Say(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        vprintf(format, arguments);
        va_end(arguments);
        printf("\n");
        // Standard output is fully buffered when it is a pipe, so without the flush a test waiting
        // for a line could wait until the program ends.
        fflush(stdout);
    }

    // Two lower-case digits per byte, high half first and no separator: an id of 70 prints as
    // "46".
    std::string Hex(const netkit::ByteBuffer& data)
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string text;
        for (uint8_t byte : data)
        {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        return text;
    }

    // The map key of an address: the port fills the low 16 bits and the IP the bits above, so two
    // ports of one host stay apart. The cast comes first so that the shift is done in 64 bits.
    uint64_t Key(const netkit::SystemAddress& address)
    {
        return (uint64_t(address.ip) << 16) | address.port;
    }

    // Polls without waiting, since it runs on each turn of the receive loop. Waiting input does
    // not end the run: one byte is read and dropped per call, and only end of file or an error
    // counts as closed. With /dev/null as input the run therefore ends at once.
    bool InputClosed()
    {
        pollfd input = { 0, POLLIN, 0 };
        if (poll(&input, 1, 0) <= 0)
            return false;
        char byte;
        // A hang-up is decided before the read, so bytes still in the pipe are not looked at once
        // the writer has gone.
        return (input.revents & (POLLHUP | POLLERR)) != 0 || read(0, &byte, 1) <= 0;
    }

    // A registered row: the cells as they came, by name.
    struct Cell
    {
        // As the registration sent it: 0 fills number, 1 fills bytes with text, anything else
        // fills bytes with raw data. It guides reading and printing only; WriteCell goes by the
        // column's type.
        uint8_t type = 0;
        bool empty = true;
        double number = 0.0;
        std::string bytes;
    };
    struct Row
    {
        std::string table;
        uint32_t id = 0;
        netkit::SystemAddress owner;
        // 0 means no GUID and makes the row's GUID cell empty in an answer.
        uint64_t guid = 0;
        std::map<std::string, Cell> cells;
    };

    // One peer plays the role named in the options. Start must succeed before Run, whose loop does
    // all the receiving and handling, so the maps and rows need no lock.
    class StandIn
    {
    public:
        explicit StandIn(const Options& options)
            : m_Options(options) {}

        bool Start()
        {
            if (!m_Peer.Startup(16, 0, 0))
                return false;
            m_Peer.SetMaximumIncomingConnections(16);
            // Printed last, so that a test connecting as soon as it reads the line finds the peer
            // started and its connection limit set.
            Say("PORT %u", unsigned(m_Peer.GetBoundAddress().port));
            return true;
        }

        void Run()
        {
            // The steady clock keeps the limit unaffected by changes to the system time, and the
            // double duration allows fractions of a second.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_Options.limit);
            while (std::chrono::steady_clock::now() < giveUp && !InputClosed())
            {
                netkit::Packet packet;
                // Takes everything that is waiting before the limit and the input are checked
                // again.
                while (m_Peer.Receive(packet))
                {
                    // The lines below and Relay's size arithmetic rely on at least one byte, the
                    // id.
                    if (packet.data.empty())
                        continue;
                    Say("GOT %d %s", packet.data[0], Hex(packet.data).c_str());
                    Handle(packet);
                }
                // Keeps the loop from spinning while adding about 2 ms at most before a waiting
                // message is seen.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            m_Peer.Shutdown(100);
        }

    private:
        // Replies go out reliable and ordered, so a role's answers reach the other side in the
        // order they were sent.
        void Send(const netkit::BitStream& stream, const netkit::SystemAddress& to)
        {
            m_Peer.Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
        }

        // Keeps the GUID table current first, in every role, then passes the message to the role.
        // The stream has already moved past the id, while packet.data still holds it at index 0;
        // the handlers use both.
        void Handle(const netkit::Packet& packet)
        {
            netkit::BitStream stream(packet.data.data(), packet.data.size());
            uint8_t id = 0;
            stream.ReadUInt8(id);
            // A GUID that connects again replaces its earlier address.
            if (id == netkit::kIdNewIncomingConnection)
                m_Guids[packet.guid.value] = packet.sender;
            else if (id == netkit::kIdConnectionLost || id == netkit::kIdDisconnectionNotification)
                m_Guids.erase(packet.guid.value);
            if (m_Options.role == "facilitator" && id == kPunchRequest)
                Punch(stream, packet.sender);
            else if (m_Options.role == "tester")
                Test(id, stream, packet.sender);
            else if (m_Options.role == "master")
                Master(id, stream, packet);
            else if (m_Options.role == "proxy")
                Relay(id, stream, packet);
        }

        // A message from a relayed client, as its server gets it.
        void ToServer(const netkit::SystemAddress& client, const uint8_t* body, size_t size)
        {
            // A sender that has not joined a server has no entry, and its message is dropped
            // without an answer.
            auto server = m_ServerOf.find(Key(client));
            if (server == m_ServerOf.end())
                return;
            // The server sees the wrapper id, the client's address and then the body, which starts
            // with its own message id.
            netkit::BitStream wrapped;
            wrapped.WriteUInt8(kRelayedFromClient);
            wrapped.WriteAddress(client);
            wrapped.WriteBytes(body, size);
            Send(wrapped, server->second);
        }

        // The expected order is: a server asks for the relay service and gets a port, a client
        // joins by naming that server's address, then messages pass both ways until one side
        // disconnects.
        void Relay(uint8_t id, netkit::BitStream& stream, const netkit::Packet& packet)
        {
            const netkit::SystemAddress& sender = packet.sender;
            if (id == kRelayService)
            {
                // The port is only a number in the answer; no socket is opened for it here. With
                // --no-ports it is 0 and the server stays out of m_RelayPorts, so joins that name
                // it end in NOSERVER and its messages to clients are ignored.
                const uint16_t port = m_Options.noPorts ? 0 : uint16_t(kFirstRelayPort + m_RelayPorts.size());
                if (port != 0)
                    m_RelayPorts[Key(sender)] = port;
                netkit::BitStream answer;
                answer.WriteUInt8(kRelayService);
                answer.WriteInt32(3);
                answer.WriteUInt16(port);
                Send(answer, sender);
                Say("RELAYPORT %u %s", unsigned(port), sender.ToString().c_str());
            }
            else if (id == kRelayJoin)
            {
                int32_t proxyVersion = 0, version = 0, length = 0;
                netkit::SystemAddress server;
                bool password = false, nat = false;
                // The fields are packed in bits without names, so they must be read in exactly the
                // order they were written; a message that ends early is dropped.
                if (!stream.ReadInt32(proxyVersion) || !stream.ReadAddress(server) || !stream.ReadBit(password))
                    return;
                std::string secret;
                // The length is present only when the password bit is set. The range check comes
                // before the cast to size_t, which would turn a negative length into a huge one.
                if (password && (!stream.ReadInt32(length) || length < 0 || length > 255))
                    return;
                if (password)
                {
                    // The password has to be taken off the stream to reach the NAT bit and the
                    // version behind it.
                    secret.assign(size_t(length), '\0');
                    if (length > 0 && !stream.ReadBytes(&secret[0], size_t(length)))
                        return;
                }
                if (!stream.ReadBit(nat) || !stream.ReadInt32(version))
                    return;
                // The named address must be one that asked for the relay service earlier.
                // Otherwise the client gets no reply, only the line is printed.
                if (m_RelayPorts.count(Key(server)) == 0)
                {
                    Say("NOSERVER %s", server.ToString().c_str());
                    return;
                }
                // Has to come before ToServer, which finds the server through this entry. A second
                // join moves the client to the newly named server.
                m_ServerOf[Key(sender)] = server;
                netkit::BitStream join;
                // The server gets a fresh join request with the two versions; the server address,
                // password and NAT bit stay with the proxy.
                join.WriteUInt8(kJoinRequest);
                join.WriteInt32(proxyVersion);
                join.WriteInt32(version);
                ToServer(sender, join.GetData(), join.GetNumberOfBytesUsed());
                Say("JOIN %s %s", sender.ToString().c_str(), server.ToString().c_str());
            }
            else if (id == kRelayToServer)
            {
                // Drops the relay id and passes on the rest unchanged. Run lets no empty packet
                // through, so the size cannot go below zero.
                ToServer(sender, packet.data.data() + 1, packet.data.size() - 1);
                // Shows the id of the inner message, or -1 when nothing followed the relay id. The
                // line tells what arrived, whether or not the sender has joined a server.
                Say("TOSERVER %s %d", sender.ToString().c_str(), packet.data.size() > 1 ? packet.data[1] : -1);
            }
            else if (id == kRelayToClient && m_RelayPorts.count(Key(sender)) != 0)
            {
                netkit::SystemAddress client;
                // The body starts at index 7, after the id and 6 bytes of address, and must hold
                // at least one byte: a message of 8 bytes relays 1.
                if (!stream.ReadAddress(client) || packet.data.size() <= 7)
                    return;
                // Sent without a wrapper, so the client reads it as it would a message from a
                // server it is connected to directly.
                m_Peer.Send(packet.data.data() + 7, packet.data.size() - 7, netkit::kHighPriority, netkit::kReliableOrdered, 0, client, false);
                Say("TOCLIENT %s %d", client.ToString().c_str(), packet.data[7]);
            }
            else if (id == netkit::kIdConnectionLost || id == netkit::kIdDisconnectionNotification)
            {
                const uint8_t gone[] = { netkit::kIdDisconnectionNotification };
                // The server learns of the lost client through a relayed disconnection notice.
                // This must precede the erase below, because ToServer needs the client's entry.
                // For a sender that never joined it does nothing.
                ToServer(sender, gone, sizeof(gone));
                m_ServerOf.erase(Key(sender));
                m_RelayPorts.erase(Key(sender));
            }
        }

        // Answers from the GUID table alone: the requester is told the target's address as this
        // peer sees it, and nothing is sent to the target.
        void Punch(netkit::BitStream& stream, const netkit::SystemAddress& sender)
        {
            uint64_t guid = 0;
            if (!stream.ReadUInt64(guid))
                return;
            netkit::BitStream answer;
            auto target = m_Guids.find(guid);
            // Asking for one's own GUID is answered like asking for an unknown one.
            if (target == m_Guids.end() || target->second == sender)
            {
                answer.WriteUInt8(kTargetNotConnected);
                answer.WriteUInt64(guid);
                Say("UNKNOWN %llu", static_cast<unsigned long long>(guid));
            }
            else
            {
                answer.WriteUInt8(kPunchSucceeded);
                answer.WriteUInt8(1);
                answer.WriteAddress(target->second);
                Say("PUNCHED %llu %s", static_cast<unsigned long long>(guid), target->second.ToString().c_str());
            }
            Send(answer, sender);
        }

        void Test(uint8_t id, netkit::BitStream& stream, const netkit::SystemAddress& sender)
        {
            // Without --nat-type the request shows up only as its GOT line.
            if (id == kNATTypeDetection && m_Options.natType >= 0)
            {
                netkit::BitStream answer;
                answer.WriteUInt8(kNATTypeDetection);
                answer.WriteUInt8(uint8_t(m_Options.natType));
                Send(answer, sender);
                Say("NATTYPE %d", m_Options.natType);
            }
            int32_t port = 0;
            // The id is tested first, so the port is read only from a port request.
            if (id != kPortRequest || !stream.ReadInt32(port))
                return;
            // --blocked wins over --connect-back, and with neither the request gets no reply. The
            // port arrives as 32 bits, so its range is checked before it is narrowed to 16 for
            // Connect; the printed 1 or 0 is what Connect returned.
            if (m_Options.blocked)
            {
                netkit::BitStream answer;
                answer.WriteUInt8(kPortBlocked);
                Send(answer, sender);
                Say("BLOCKED %d", port);
            }
            else if (m_Options.connectBack && port > 0 && port < 65536)
                Say("CONNECTBACK %d %d", port, m_Peer.Connect("127.0.0.1", uint16_t(port), "", 0) ? 1 : 0);
        }

        void Master(uint8_t id, netkit::BitStream& stream, const netkit::Packet& packet)
        {
            if (id == kRowUpdate)
                Register(stream, packet);
            else if (id == kRowRemoval)
            {
                std::string table;
                bool password = false;
                uint32_t row = 0;
                if (stream.ReadCompressedString(table, 32) && stream.ReadBit(password) && stream.ReadUInt32(row))
                {
                    // Reports the request before the search, so the line also appears for an id
                    // that no row has.
                    Say("REMOVED %u", row);
                    for (auto it = m_Rows.begin(); it != m_Rows.end(); ++it)
                        if (it->id == row)
                        {
                            // The erase invalidates the iterator, so the loop must stop here. One
                            // match is enough, as row ids are not handed out twice.
                            m_Rows.erase(it);
                            break;
                        }
                }
            }
            else if (id == kTableQuery)
            {
                // Read only to reach the table name behind it.
                uint8_t version[3] = {};
                std::string table;
                if (stream.ReadBytes(version, 3) && stream.ReadCompressedString(table, 32))
                    Answer(table, packet.sender);
            }
        }

        // Collects the whole message in a local row and stores it only after the last cell was
        // read, so a message that breaks off leaves the table as it was, though lines already
        // printed stay.
        void Register(netkit::BitStream& stream, const netkit::Packet& packet)
        {
            uint8_t version[3] = {}, mode = 0, count = 0;
            Row row;
            bool password = false, hasID = false;
            if (!stream.ReadBytes(version, 3) || !stream.ReadCompressedString(row.table, 32) || !stream.ReadBit(password) ||
                !stream.ReadUInt8(mode) || !stream.ReadBit(hasID))
                return;
            // An id follows only when its bit is set; it asks to update that row instead of adding
            // one.
            uint32_t existing = 0;
            if (hasID && !stream.ReadUInt32(existing))
                return;
            if (!stream.ReadUInt8(count))
                return;
            Say("ROWUPDATE version %d.%d.%d table %s mode %d cells %d", version[0], version[1], version[2], row.table.c_str(), mode, count);
            for (int i = 0; i < count; i++)
            {
                std::string name;
                Cell cell;
                if (!stream.ReadCompressedString(name, 64) || !stream.ReadUInt8(cell.type) || !stream.ReadBit(cell.empty))
                    return;
                // An empty cell carries no value, so the next cell starts right after its bit.
                bool ok = true;
                if (!cell.empty && cell.type == 0)
                    ok = stream.ReadDouble(cell.number);
                else if (!cell.empty && cell.type == 1)
                    ok = stream.ReadCompressedString(cell.bytes, 65535);
                else if (!cell.empty)
                {
                    uint32_t length = 0;
                    ok = stream.ReadUInt32(length) && length <= stream.GetNumberOfUnreadBits() / 8 + 1;
                    // Raw bytes start on a byte boundary; WriteCell aligns at the same place when
                    // it writes them.
                    stream.AlignReadToByte();
                    cell.bytes.assign(length, '\0');
                    ok = ok && (length == 0 || stream.ReadBytes(&cell.bytes[0], length));
                }
                if (!ok)
                    return;
                // Raw bytes print as "-", since they need not be text.
                Say("CELL %s type %d empty %d number %g text %s", name.c_str(), cell.type, cell.empty ? 1 : 0, cell.number,
                    cell.type == 1 ? cell.bytes.c_str() : "-");
                // If a name comes twice, the later cell wins.
                row.cells[name] = cell;
            }
            row.owner = packet.sender;
            row.guid = packet.guid.value;
            for (Row& known : m_Rows)
                if (hasID && known.id == existing)
                {
                    // Swaps the full set of cells, so one the update leaves out reads as empty
                    // afterwards. Id, owner and GUID stay, and no reply is sent. An id that
                    // matches no row falls through and is registered as a new row.
                    known.cells = row.cells;
                    return;
                }
            // Ids run 1, 2, 3 and are not reused after a removal. The id must be set before the
            // push, which stores a copy.
            row.id = ++m_LastRowID;
            m_Rows.push_back(row);
            netkit::BitStream answer;
            answer.WriteUInt8(kRowIdentifier);
            answer.WriteUInt32(row.id);
            Send(answer, packet.sender);
            Say("ROWID %u", row.id);
        }

        // Writes the column number, the empty bit and, for a cell that is not empty, the value in
        // the form its column asks for. A cell registered as a number under a string column thus
        // goes out as an empty string.
        static void WriteCell(netkit::BitStream& s, uint32_t column, const Cell& cell)
        {
            s.WriteUInt32(column);
            s.WriteBit(cell.empty);
            if (cell.empty)
                return;
            if (kColumnTypes[column] == 0)
                s.WriteDouble(cell.number);
            else if (kColumnTypes[column] == 1)
                s.WriteCompressedString(cell.bytes, 65535);
            else
            {
                s.WriteUInt32(uint32_t(cell.bytes.size()));
                s.AlignWriteToByte();
                s.WriteBytes(reinterpret_cast<const uint8_t*>(cell.bytes.data()), cell.bytes.size());
            }
        }

        void Answer(const std::string& table, const netkit::SystemAddress& to)
        {
            // Copies, so that the extra row below can join the answer without entering m_Rows.
            std::vector<Row> rows;
            for (const Row& row : m_Rows)
                if (row.table == table)
                    rows.push_back(row);
            if (m_Options.portZeroRow)
            {
                // Its "Port" cell is not empty but keeps the default number 0; cells it does not
                // set go out as empty. It is added whichever table was asked for, even one without
                // rows.
                Row bad;
                bad.table = table;
                bad.id = 999;
                bad.cells["Game name"].empty = false;
                bad.cells["Game name"].bytes = "no port";
                bad.cells["Port"].empty = false;
                rows.push_back(bad);
            }
            netkit::BitStream s;
            s.WriteUInt8(kQueryResult);
            s.WriteUInt32(13);
            for (int i = 0; i < 13; i++)
            {
                // Columns 0 to 3 get the filler names c0 to c3, 4 to 11 come from kCellNames, and
                // 12 is the GUID.
                s.WriteCompressedString(i >= 4 && i < 12 ? kCellNames[i - 4] : i == 12 ? "GUID" : "c" + std::to_string(i), 32);
                s.WriteUInt8(kColumnTypes[i]);
            }
            s.WriteUInt32(uint32_t(rows.size()));
            for (const Row& row : rows)
            {
                s.WriteUInt32(row.id);
                // The eight named cells and the GUID. Each cell carries its column number, so
                // columns 0 to 3 can be left out.
                s.WriteUInt32(9);
                for (int i = 0; i < 8; i++)
                {
                    auto found = row.cells.find(kCellNames[i]);
                    // For example, "Port" is name 6 and goes to column 10. A name the row lacks is
                    // written as an empty cell.
                    WriteCell(s, uint32_t(4 + i), found != row.cells.end() ? found->second : Cell());
                }
                Cell guid;
                guid.empty = row.guid == 0;
                // Decimal text, because column 12 is a string column.
                guid.bytes = std::to_string(row.guid);
                WriteCell(s, 12, guid);
            }
            Send(s, to);
            Say("QUERY %s rows %zu", table.c_str(), rows.size());
        }

        Options m_Options;
        netkit::Peer m_Peer;
        // Filled and cleared by Handle in every role, and read by Punch.
        std::map<uint64_t, netkit::SystemAddress> m_Guids;
        std::vector<Row> m_Rows;
        // The proxy's servers with their relay ports, and each relayed client's server.
        std::map<uint64_t, uint16_t> m_RelayPorts;
        std::map<uint64_t, netkit::SystemAddress> m_ServerOf;
        uint32_t m_LastRowID = 0;
    };
}

int main(int argc, char** argv)
{
    Options options;
    if (argc < 2)
    {
        // Exit codes: 2 for a bad command line, 1 when the peer cannot start, 0 after a run.
        fprintf(stderr, "usage: %s facilitator|tester|master|proxy [options]\n", argv[0]);
        return 2;
    }
    options.role = argv[1];
    if (options.role != "facilitator" && options.role != "tester" && options.role != "master" && options.role != "proxy")
    {
        fprintf(stderr, "unknown role %s\n", argv[1]);
        return 2;
    }
    for (int i = 2; i < argc; i++)
    {
        const std::string option = argv[i];
        // An option that takes a value matches only if another argument follows; a trailing
        // --limit ends up as an unknown option.
        if (option == "--limit" && i + 1 < argc)
            options.limit = atof(argv[++i]);
        else if (option == "--nat-type" && i + 1 < argc)
            options.natType = atoi(argv[++i]);
        else if (option == "--connect-back")
            options.connectBack = true;
        else if (option == "--blocked")
            options.blocked = true;
        else if (option == "--port-zero-row")
            options.portZeroRow = true;
        else if (option == "--no-ports")
            options.noPorts = true;
        else
        {
            fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // Written as a negation so that NaN gets the default too, as does text that atof reads as 0. A
    // limit above 120 also becomes 20, not 120.
    if (!(options.limit > 0.0) || options.limit > 120.0)
        options.limit = 20.0;
    StandIn standIn(options);
    if (!standIn.Start())
    {
        fprintf(stderr, "could not bind 127.0.0.1\n");
        return 1;
    }
    standIn.Run();
    return 0;
}
