// Host registration and host lists against a bare kit peer on 127.0.0.1 standing in for the
// master server.
#include <gtest/gtest.h>
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Tests/Support/NetKitStandInProcess.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace MasterServerTests
{
    using namespace NetworkTesting;

    // Fake time in seconds. Tests add to it to get past the update rate or the idle limit without
    // waiting, and SetUp puts it back to 10000 because the variable outlives a single test.
    time_t gMasterNow = 10000;
    time_t MasterTestClock()
    {
        return gMasterNow;
    }

    // The values that differ between listed hosts. The addresses are the raw bytes of column 9, so
    // a test can supply a length that is not a multiple of 16, and the port is a double because
    // number cells travel as doubles.
    struct Row
    {
        std::string name;
        std::string addresses;
        double port;
        std::string comment;
        std::string guid;
    };

    // A cell is its column index, a bit that is set when the cell is empty, then the value. The
    // bit is always clear here, so a port of 0 goes out as a real zero and not as a missing cell.
    void WriteCellNumber(netkit::BitStream& s, uint32_t column, double value)
    {
        s.WriteUInt32(column);
        s.WriteBit(false);
        s.WriteDouble(value);
    }
    // Empty text sets the bit and writes no string after it, so a reader must test the bit before
    // reading or it loses its place in the stream.
    void WriteCellText(netkit::BitStream& s, uint32_t column, const std::string& text)
    {
        s.WriteUInt32(column);
        s.WriteBit(text.empty());
        if (!text.empty())
            s.WriteCompressedString(text, 65535);
    }

    // A query result of the master server's 13 columns.
    netkit::BitStream QueryResult(const std::vector<Row>& rows)
    {
        // Type 0 is a number, 1 is text and 2 is raw bytes, so columns 5, 11 and 12 are text and
        // column 9 holds the addresses. These must agree with the way the cells are written below.
        const int kTypes[13] = { 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1 };
        netkit::BitStream s;
        s.WriteUInt8(MasterServerInterface::kQueryResult);
        s.WriteUInt32(13);
        for (int i = 0; i < 13; i++)
        {
            s.WriteCompressedString("c" + std::to_string(i), 32);
            s.WriteUInt8(uint8_t(kTypes[i]));
        }
        s.WriteUInt32(uint32_t(rows.size()));
        uint32_t id = 1;
        for (const Row& row : rows)
        {
            s.WriteUInt32(id++);
            // Nine cells, for columns 4 to 12. Columns 0 to 3 are declared above but left out of
            // the rows, which works because a cell names its own column. Columns 4 to 11 follow
            // the order of the eight registered cells, so cell 5, the IP address, is column 9;
            // column 12 adds the GUID.
            s.WriteUInt32(9);
            WriteCellNumber(s, 4, 1.0);
            WriteCellText(s, 5, row.name);
            WriteCellNumber(s, 6, 2.0);
            WriteCellNumber(s, 7, 8.0);
            WriteCellNumber(s, 8, 1.0);
            // The raw cell is written by hand: column, clear empty bit, 32-bit length, then the
            // bytes. The single bits leave the stream off a byte boundary, so it is aligned before
            // the bytes, and the reader has to align at the same place.
            s.WriteUInt32(9);
            s.WriteBit(false);
            s.WriteUInt32(uint32_t(row.addresses.size()));
            s.AlignWriteToByte();
            s.WriteBytes(row.addresses.data(), row.addresses.size());
            WriteCellNumber(s, 10, row.port);
            WriteCellText(s, 11, row.comment);
            WriteCellText(s, 12, row.guid);
        }
        return s;
    }

    std::string Slot(const char* ip)
    {
        std::string slot(16, '\0');
        std::memcpy(&slot[0], ip, strlen(ip));
        return slot;
    }

    // Puts a fresh MasterServerInterface in its manager slot and points it at m_Master, a bare
    // peer that records what it receives. The peer answers nothing by itself, so a test sends each
    // reply explicitly to the sender of a recorded packet.
    class MasterServerTest : public NetworkTest
    {
    protected:
        void SetUp() override
        {
            NetworkTest::SetUp();
            gMasterNow = 10000;
            NetworkManager::SetClockForTesting(&MasterTestClock);
            m_Master.reset(new KitPeer(4, 4));
            m_Interface = Create<MasterServerInterface>();
            SetManagerPtrInContext(ManagerContext::kMasterServerInterface, m_Interface);
            m_Interface->SetAddress(m_Master->Address());
        }
        void TearDown() override
        {
            // Disconnecting comes first, while the interface, the peer and the test clock are
            // still in place. The slot and the clock are cleared afterwards so that neither
            // carries over into the next test.
            m_Manager->Disconnect(0, true);
            SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
            m_Master.reset();
            NetworkManager::SetClockForTesting(nullptr);
            NetworkTest::TearDown();
        }
        // Calls NetworkUpdate before testing the condition, so the condition sees the effects of
        // that same frame. Without this call the interface would not move on. The result is false
        // when the time runs out first.
        bool Frames(const std::function<bool()>& done, double seconds = 5.0)
        {
            return Until({ m_Master.get() }, [&]() {
                m_Interface->NetworkUpdate();
                return done();
            }, seconds);
        }
        // A few frames, for what must not happen.
        void SettleFrames() { Frames([]() { return false; }, 0.3); }
        // Counts over everything received since SetUp, as packets are not removed. A count that
        // stays at 1 therefore means nothing new was sent. The emptiness test guards the read of
        // the first byte.
        int CountOf(int id) const
        {
            int count = 0;
            for (const netkit::Packet& packet : m_Master->packets)
                count += !packet.data.empty() && packet.data[0] == id ? 1 : 0;
            return count;
        }

        std::unique_ptr<KitPeer> m_Master;
        MasterServerInterface* m_Interface = nullptr;
    };
}

using namespace MasterServerTests;

// Refused registrations log an error, raise one event and send nothing.
TEST_F(MasterServerTest, RegistrationNeedsATypeANameAndARunningServer)
{
    struct Case
    {
        const char* type;
        const char* name;
        const char* logged;
        int event;
    };
    // No server runs in any of these cases, yet the first two report events 0 and 1 and not 2.
    // That pins the order of the checks: game type, then game name, then the running server.
    const Case kCases[] = {
        { "", "name", "Empty game type given during host registration, aborting", 0 },
        { "type", "", "Empty game name given during host registration, aborting", 1 },
        { "type", "name", "It's not possible to register a host until it is running.", 2 },
    };
    for (const Case& c : kCases)
    {
        gEvents.clear();
        LogEntryCapture log;
        m_Interface->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(1, log.Count(c.logged));
        EXPECT_EQ((std::vector<Event>{ { "OnMasterServerEvent", c.event } }), gEvents);
    }
    // Sending may be put off to a later frame, so an empty packet list right after the calls would
    // prove little.
    SettleFrames();
    EXPECT_TRUE(m_Master->packets.empty()) << "nothing on the wire";
}

// Reads the first row update field by field, answers it with a row number, then checks when a
// second update is sent and when it is held back.
TEST_F(MasterServerTest, AServerRegistersItsEightCellsAndGetsItsRowIdentifier)
{
    StartServer(4);
    m_Interface->RegisterHost("type", "My game", "hello");
    ASSERT_TRUE(Frames([&]() { return CountOf(MasterServerInterface::kRowUpdate) == 1; }));
    const netkit::Packet& update = *m_Master->Find(MasterServerInterface::kRowUpdate);
    netkit::BitStream s(update.data.data(), update.data.size());
    // The starting values differ from the expected ones, so a read that fails cannot pass for a
    // correct field. The cell type below starts at 9 for the same reason, since only 0, 1 and 2
    // are expected.
    uint8_t id = 0, version[3] = {}, mode = 0, cells = 0;
    std::string table;
    bool password = true, rowID = true;
    // The reads must follow the sender's order exactly, because the stream has no field names and
    // a one-bit slip garbles the rest. The row number bit is clear since no number has been given
    // out yet.
    s.ReadUInt8(id);
    s.ReadBytes(version, 3);
    s.ReadCompressedString(table, 32);
    s.ReadBit(password);
    s.ReadUInt8(mode);
    s.ReadBit(rowID);
    s.ReadUInt8(cells);
    EXPECT_EQ((std::vector<int>{ 2, 0, 0 }), (std::vector<int>{ version[0], version[1], version[2] }));
    EXPECT_EQ("type", table);
    EXPECT_FALSE(password);
    EXPECT_EQ(1, mode);
    EXPECT_FALSE(rowID);
    ASSERT_EQ(8, cells);
    const char* const kNames[8] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment" };
    const int kTypes[8] = { 0, 1, 0, 0, 0, 2, 0, 1 };
    std::vector<double> numbers;
    std::vector<std::string> texts;
    for (int i = 0; i < 8; i++)
    {
        std::string name;
        uint8_t type = 9;
        bool empty = true;
        ASSERT_TRUE(s.ReadCompressedString(name, 64) && s.ReadUInt8(type) && s.ReadBit(empty));
        EXPECT_EQ(kNames[i], name);
        EXPECT_EQ(kTypes[i], type);
        double number = 0.0;
        std::string text;
        // The type decides how the value is read, and an empty cell has no value to read. Skipping
        // a value that is present would leave the next name misread.
        if (!empty && type == 0)
            s.ReadDouble(number);
        else if (!empty && type == 1)
            s.ReadCompressedString(text, 65535);
        else if (!empty)
        {
            uint32_t length = 0;
            s.ReadUInt32(length);
            // Matches the sender's alignment ahead of the raw bytes.
            s.AlignReadToByte();
            text.assign(length, '\0');
            if (length > 0)
                s.ReadBytes(&text[0], length);
        }
        // Both lists grow for every cell, whatever its type, so their indexes match kNames; the
        // list that does not apply gets 0 or an empty string.
        numbers.push_back(number);
        texts.push_back(text);
    }
    EXPECT_EQ("My game", texts[1]);
    EXPECT_EQ(1.0, numbers[2]) << "no players, plus the server itself";
    // The limit of 4 given to StartServer plus one for the server itself.
    EXPECT_EQ(5.0, numbers[3]);
    EXPECT_EQ(double(m_Manager->GetOwnAddress().port), numbers[6]);
    EXPECT_EQ("hello", texts[7]);
    // The addresses depend on the machine, so only their shape is checked: whole 16-byte slots.
    EXPECT_EQ(0u, texts[5].size() % 16);

    netkit::BitStream identifier;
    identifier.WriteUInt8(MasterServerInterface::kRowIdentifier);
    // The row number, which merely happens to equal the message identifier written before it; one
    // is a 32-bit value and the other a single byte.
    identifier.WriteUInt32(200);
    m_Master->Send(identifier, update.sender);
    ASSERT_TRUE(Frames([&]() { return m_Interface->GetRowID() == 200; }));
    EXPECT_TRUE(Heard("OnMasterServerEvent", 3));

    // Unchanged data and a rate of 0 send nothing more.
    gMasterNow += 30;
    // 30 seconds is well past the rate of 10, so an update is due and only the unchanged cells
    // keep it from being sent.
    SettleFrames();
    EXPECT_EQ(1, CountOf(MasterServerInterface::kRowUpdate)) << "unchanged data";
    // A dedicated server does not count itself, so the players go from 1 to 0 and the limit from 5
    // to 4. The data now differs, which leaves the rate of 0 as the one thing holding the update
    // back.
    m_Interface->SetDedicatedServer(true);
    m_Interface->SetUpdateRate(0);
    gMasterNow += 30;
    SettleFrames();
    EXPECT_EQ(1, CountOf(MasterServerInterface::kRowUpdate)) << "no automatic updates at rate 0";
    m_Interface->SetUpdateRate(10);
    gMasterNow += 30;
    ASSERT_TRUE(Frames([&]() { return CountOf(MasterServerInterface::kRowUpdate) == 2; })) << "dedicated changes the counts";
    EXPECT_EQ(0.0, m_Interface->GetHostCells()[2].number);
    EXPECT_EQ(4.0, m_Interface->GetHostCells()[3].number);
}

// Asks for a list, answers with good and bad rows, then covers text messages, the idle shutdown
// and the reset.
TEST_F(MasterServerTest, HostListsKeepTheGoodRowsAndSayWhatWasWrong)
{
    m_Interface->QueryHostList("type");
    ASSERT_TRUE(Frames([&]() { return CountOf(MasterServerInterface::kTableQuery) == 1; }));
    const netkit::Packet& query = *m_Master->Find(MasterServerInterface::kTableQuery);
    // 4b is kTableQuery (75), 020000 the version and 74797065 the letters of "type". The last four
    // bytes hold one bit and three one-byte counts, 25 bits rounded up to 32.
    EXPECT_EQ("4b" "020000" "0004" "74797065" "00000000", Hex(query.data.data(), query.data.size())) << "no password: one bit, then three counts of 0";

    LogEntryCapture log;
    // The port of 0 drops the second row entirely. The third has 40 address bytes, two slots and 8
    // left over, so it loses its addresses but stays listed. Two of the three hosts remain.
    const std::vector<Row> rows = {
        { "First", Slot("10.0.0.1") + Slot("10.0.0.2"), 25000, "", "111" },
        { "Zero port", Slot("10.0.0.3"), 0, "c", "222" },
        { "Forty", std::string(40, 'a'), 25001, "note", "333" },
    };
    m_Master->Send(QueryResult(rows), query.sender);
    ASSERT_TRUE(Frames([&]() { return m_Interface->PollHostList().size() == 2; })) << log.Describe();
    EXPECT_TRUE(Heard("OnMasterServerEvent", 4));
    const HostData& first = m_Interface->PollHostList()[0];
    EXPECT_EQ("First", first.gameName);
    // The rows carry no game type, so this has to come from the query that was made.
    EXPECT_EQ("type", first.gameType);
    EXPECT_EQ((std::vector<std::string>{ "10.0.0.1", "10.0.0.2" }), first.ip);
    EXPECT_EQ(25000, first.port);
    EXPECT_EQ("", first.comment);
    EXPECT_EQ("111", first.guid);
    EXPECT_EQ(1, first.useNat);
    EXPECT_TRUE(first.passwordProtected);
    // Index 1 is "Forty": the dropped row leaves no gap in the list.
    EXPECT_TRUE(m_Interface->PollHostList()[1].ip.empty());
    EXPECT_EQ(1, log.Count("Received malformed data in the host list from the master server\n"));
    EXPECT_EQ(1, log.Count("Malformed data inside IP information packet. Size was 40.000000"));

    netkit::BitStream text;
    text.WriteUInt8(MasterServerInterface::kTextMessage);
    text.WriteUInt32(5);
    text.WriteBytes("hello", 5);
    m_Master->Send(text, query.sender);
    // Claims 5000 bytes but holds 2. It must be reported as an unknown message with identifier
    // 202, not logged as text.
    netkit::BitStream lying;
    lying.WriteUInt8(MasterServerInterface::kTextMessage);
    lying.WriteUInt32(5000);
    lying.WriteBytes("hi", 2);
    m_Master->Send(lying, query.sender);
    ASSERT_TRUE(Frames([&]() { return log.Count("Message from master server: hello", kLogModeLog) == 1; }));
    ASSERT_TRUE(Frames([&]() { return log.Count("Unknown message from master server (" + m_Master->Address().ToString() + ") 202") == 1; })) << log.Describe();

    // One second past the idle limit of 20.
    gMasterNow += 21;
    SettleFrames();
    m_Interface->NetworkUpdate();
    // Either sign of the closed connection will do, the notification packet or a connection count
    // of 0.
    EXPECT_TRUE(m_Master->Find(netkit::kIdDisconnectionNotification) != nullptr || m_Master->peer.NumberOfConnections() == 0) << "idle 20 s: the query peer shuts down";

    // Also discards the address that the fixture had set.
    m_Interface->ResetOnQuit();
    EXPECT_EQ(0u, m_Interface->GetAddress().ip);
    EXPECT_EQ(23466, m_Interface->GetAddress().port);
    EXPECT_TRUE(m_Interface->PollHostList().empty());
}

// Runs registration, listing and removal against a separate process, so both directions are
// checked against the same stored row. The program prints what it receives, and the test reads
// those lines back.
TEST_F(MasterServerTest, AServerRegistersOnTheStandInAndAQueryListsIt)
{
    NetKitStandInProcess master({ "master", "--port-zero-row" });
    ASSERT_TRUE(master.IsRunning()) << "the stand-in program is built with the tests";
    // The program reports just its port, so the IP is borrowed from the bare peer on the same
    // machine.
    netkit::SystemAddress address = m_Master->Address();
    address.port = master.GetPort();
    m_Interface->SetAddress(address);
    StartServer(4);
    m_Interface->RegisterHost("town", "My game", "hello");
    // The row number starts at -1, so a positive one means the program has answered.
    ASSERT_TRUE(Frames([&]() { return m_Interface->GetRowID() > 0; }));
    EXPECT_TRUE(Heard("OnMasterServerEvent", 3));
    EXPECT_EQ((std::vector<std::string>{ "ROWUPDATE version 2.0.0 table town mode 1 cells 8" }), master.Lines("ROWUPDATE"));
    const std::vector<std::string> cells = master.Lines("CELL");
    ASSERT_EQ(8u, cells.size());
    EXPECT_EQ("CELL NAT type 0 empty 0 number 0 text -", cells[0]);
    EXPECT_EQ("CELL Game name type 1 empty 0 number 0 text My game", cells[1]);
    EXPECT_EQ("CELL Connected players type 0 empty 0 number 1 text -", cells[2]) << "the server itself counts";
    EXPECT_EQ("CELL Player limit type 0 empty 0 number 5 text -", cells[3]);
    // Only the start of the line is compared, because the addresses vary with the machine.
    EXPECT_EQ(0u, cells[5].find("CELL IP address type 2 empty "));
    EXPECT_EQ("CELL Port type 0 empty 0 number " + std::to_string(m_Manager->GetOwnAddress().port) + " text -", cells[6]);
    EXPECT_EQ("CELL Comment type 1 empty 0 number 0 text hello", cells[7]);

    // The list holds the registered host; the stand-in's port-0 row is dropped.
    LogEntryCapture log;
    m_Interface->QueryHostList("town");
    ASSERT_TRUE(Frames([&]() { return Heard("OnMasterServerEvent", 4); })) << log.Describe();
    // The program offers two rows, the registered one and one with port 0.
    ASSERT_EQ(1u, m_Interface->PollHostList().size());
    const HostData& host = m_Interface->PollHostList()[0];
    EXPECT_EQ("town", host.gameType);
    EXPECT_EQ("My game", host.gameName);
    EXPECT_EQ("hello", host.comment);
    EXPECT_EQ(m_Manager->GetOwnAddress().port, host.port);
    EXPECT_EQ(1, host.connectedPlayers);
    EXPECT_EQ(5, host.playerLimit);
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
    // GetIPs returns how many addresses this machine has, and each should come back as one entry.
    EXPECT_EQ(size_t(GetIPs(addresses)), host.ip.size()) << "the addresses the server registered";
    // None of the eight cells carries the GUID, yet the listed one must be the server peer's own,
    // as decimal text.
    EXPECT_EQ(std::to_string(m_Manager->GetPeer().GetGuid().value), host.guid);
    EXPECT_EQ(1, log.Count("Received malformed data in the host list from the master server\n"));

    m_Interface->UnregisterHost();
    // Waits until the program reports the removal, since stopping it earlier could end it before
    // the message arrives.
    ASSERT_TRUE(Frames([&]() { return master.Said("REMOVED"); }));
    EXPECT_EQ(0, master.Stop());
}

// A redirect names a new master server and a new facilitator. The test follows it first as a
// running server and then as a client with a query.
TEST_F(MasterServerTest, ARedirectMovesUpdatesQueriesAndTheFacilitator)
{
    KitPeer oldFacilitator(4, 4), newFacilitator(4, 4), newMaster(4, 4);
    m_Manager->SetFacilitatorAddress(oldFacilitator.Address());
    // The last argument turns NAT on, which makes the server connect to its facilitator; the
    // redirect needs that connection in place to have something to move.
    ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, true));
    ASSERT_TRUE(Until({ m_Master.get(), &oldFacilitator }, [&]() { return oldFacilitator.Find(netkit::kIdNewIncomingConnection) != nullptr; }));
    m_Interface->RegisterHost("town", "My game", "");
    ASSERT_TRUE(Frames([&]() { return CountOf(MasterServerInterface::kRowUpdate) == 1; }));

    netkit::BitStream redirect;
    redirect.WriteUInt8(MasterServerInterface::kRedirect);
    // The master server's address comes first and the facilitator's second; swapped, the two would
    // trade roles.
    redirect.WriteAddress(newMaster.Address());
    redirect.WriteAddress(newFacilitator.Address());
    m_Master->Send(redirect, m_Master->Find(MasterServerInterface::kRowUpdate)->sender);
    // Frames would serve m_Master alone, so all four peers are listed here and NetworkUpdate is
    // called by hand.
    ASSERT_TRUE(Until({ m_Master.get(), &oldFacilitator, &newFacilitator, &newMaster }, [&]() {
        m_Interface->NetworkUpdate();
        return newMaster.Find(MasterServerInterface::kRowUpdate) != nullptr && newFacilitator.Find(netkit::kIdNewIncomingConnection) != nullptr;
    })) << "host updates go to the new master server, and the server keeps a facilitator";
    EXPECT_EQ(newMaster.Address(), m_Interface->GetAddress());
    EXPECT_EQ(newFacilitator.Address(), m_Manager->GetFacilitatorAddress());
    EXPECT_TRUE(m_Manager->IsServer()) << "losing the old ones ends nothing";

    // A client's queries follow the redirect too.
    m_Manager->Disconnect(0, true);
    // The server has been shut down by now, so what follows is a plain client query, and it starts
    // at newMaster, the address left by the first redirect.
    KitPeer lastMaster(4, 4);
    m_Interface->QueryHostList("town");
    ASSERT_TRUE(Until({ &newMaster }, [&]() {
        m_Interface->NetworkUpdate();
        return newMaster.Find(MasterServerInterface::kTableQuery) != nullptr;
    }));
    netkit::BitStream again;
    again.WriteUInt8(MasterServerInterface::kRedirect);
    again.WriteAddress(lastMaster.Address());
    again.WriteAddress(newFacilitator.Address());
    newMaster.Send(again, newMaster.Find(MasterServerInterface::kTableQuery)->sender);
    ASSERT_TRUE(Until({ &newMaster, &lastMaster }, [&]() {
        m_Interface->NetworkUpdate();
        // QueryHostList is not called again, so the interface itself has to remember the game type
        // and repeat the query.
        return lastMaster.Find(MasterServerInterface::kTableQuery) != nullptr;
    })) << "the query is asked again of the new master server";
}
