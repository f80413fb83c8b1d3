// Punch-through to a server by GUID, with bare kit peers on 127.0.0.1 standing in for the
// facilitator and the server. On one machine the punched path is a plain connect to the address
// the facilitator reports.
#include <gtest/gtest.h>
#include "Tests/Support/NetKitStandInProcess.h"
#include "Tests/Support/NetworkTestFixture.h"

namespace NatPunchthroughTests
{
    using namespace NetworkTesting;

    // The facilitator address has to be set before a connect by GUID or a server start with NAT.
    // Request returns null until a punch-through request has arrived, so it serves both as a wait
    // condition and as access to the packet.
    class NatPunchthroughTest : public NetworkTest
    {
    protected:
        void UseFacilitator(const KitPeer& facilitator) { m_Manager->SetFacilitatorAddress(facilitator.Address()); }
        const netkit::Packet* Request(const KitPeer& facilitator) const { return facilitator.Find(kIdNatPunchthroughRequest); }
    };
}

using namespace NatPunchthroughTests;

// Plays the facilitator by hand: reads the request, reports the server's address and expects the
// client to join there.
TEST_F(NatPunchthroughTest, AClientReachesAServerByItsGUIDThroughTheFacilitator)
{
    KitPeer facilitator(4, 4);
    KitPeer server(4, 4);
    UseFacilitator(facilitator);
    m_Manager->SetDebugLevel(1);
    LogEntryCapture log;
    // 0 says that the attempt has started, not that the server was reached. The call also turns
    // NAT on without being asked.
    ASSERT_EQ(0, m_Manager->ConnectByGUID("123456789", ""));
    EXPECT_TRUE(m_Manager->GetUseNAT());
    EXPECT_EQ(1, log.Count("Sent connect request to facilitator at " + facilitator.Address().ToString() + "\n", kLogModeLog)) << log.Describe();
    ASSERT_TRUE(Until({ &facilitator, &server }, [&]() { return Request(facilitator) != nullptr; }));
    // The request is one identifier byte followed by the GUID as a 64-bit number.
    netkit::BitStream request(Request(facilitator)->data.data(), Request(facilitator)->data.size());
    uint8_t id = 0;
    uint64_t guid = 0;
    request.ReadUInt8(id);
    request.ReadUInt64(guid);
    EXPECT_EQ(123456789u, guid);

    netkit::BitStream punched;
    punched.WriteUInt8(kIdNatPunchthroughSucceeded);
    punched.WriteUInt8(1);
    punched.WriteAddress(server.Address());
    facilitator.Send(punched, Request(facilitator)->sender);
    // The join request shows that the client connected to the reported address and went on to
    // join, as nothing else in the test gave it that address.
    ASSERT_TRUE(Until({ &facilitator, &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; })) << "the client joins the reported server";
    EXPECT_EQ(server.Address(), m_Manager->GetServerAddress());
}

// Sends each failure answer in turn and checks the log text and the event it leads to.
TEST_F(NatPunchthroughTest, FailuresReportTheirTargetAndOnlyTheFacilitatorIsHeard)
{
    KitPeer facilitator(4, 4);
    UseFacilitator(facilitator);
    ASSERT_EQ(0, m_Manager->ConnectByGUID("abc", ""));
    ASSERT_TRUE(Until({ &facilitator }, [&]() { return Request(facilitator) != nullptr; }));
    netkit::BitStream request(Request(facilitator)->data.data(), Request(facilitator)->data.size());
    uint8_t id = 0;
    // Starts at 1 so that a failed read cannot look like the expected 0.
    uint64_t guid = 1;
    request.ReadUInt8(id);
    request.ReadUInt64(guid);
    EXPECT_EQ(0u, guid) << "a GUID text that does not parse is 0";
    const netkit::SystemAddress client = Request(facilitator)->sender;

    struct Case
    {
        int id;
        bool initiated;
        std::string logged;
        int event;
    };
    // An event of 0 means that none is expected. The last two cases share an identifier and differ
    // in the initiated bit: the side that started the attempt reports a failed connect with event
    // 73, while the receiving side only logs.
    const Case kCases[] = {
        { kIdNatTargetNotConnected, false, "NAT target 77 not connected to NAT facilitator " + facilitator.Address().ToString() + "\n", 69 },
        { kIdNatTargetUnresponsive, false, "Connection to target 77 lost\n", 71 },
        { kIdNatPunchthroughFailed, true, "Initiating NAT punchthrough attempt to target 77 failed\n", 73 },
        { kIdNatPunchthroughFailed, false, "Receiving NAT punchthrough attempt from target 77 failed\n", 0 },
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.logged);
        gEvents.clear();
        LogEntryCapture log;
        netkit::BitStream answer;
        answer.WriteUInt8(uint8_t(c.id));
        // Only this message carries the bit, and it stands before the GUID. Adding it to the
        // others would shift the GUID by one bit, and 77 would no longer be read.
        if (c.id == kIdNatPunchthroughFailed)
            answer.WriteBit(c.initiated);
        answer.WriteUInt64(77);
        facilitator.Send(answer, client);
        // Waiting on the log covers the last case too, which has no event to wait for.
        ASSERT_TRUE(Until({ &facilitator }, [&]() { return log.Count(c.logged) == 1; })) << log.Describe();
        if (c.event != 0)
            EXPECT_EQ((std::vector<Event>{ { "OnFailedToConnect", c.event } }), gEvents);
        else
            EXPECT_TRUE(gEvents.empty());
    }
}

// A server must outlive the loss of its facilitator, and a connect by address must switch NAT off.
TEST_F(NatPunchthroughTest, AServerWithNATKeepsItsFacilitatorAndADirectConnectDropsNAT)
{
    KitPeer facilitator(4, 4);
    UseFacilitator(facilitator);
    m_Manager->SetDebugLevel(1);
    {
        LogEntryCapture log;
        ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, true));
        ASSERT_TRUE(Until({ &facilitator }, [&]() { return log.Count("Connected to facilitator at " + facilitator.Address().ToString() + "\n", kLogModeLog) == 1; }))
            << log.Describe();
    }
    // The server's address as the facilitator sees it, needed to close that one connection from
    // the far side.
    const netkit::SystemAddress server = facilitator.Find(netkit::kIdNewIncomingConnection)->sender;
    {
        LogEntryCapture log;
        facilitator.peer.CloseConnection(server, true);
        ASSERT_TRUE(Until({ &facilitator }, [&]() { return log.Count("Connection lost to NAT facilitator, reconnecting.\n", kLogModeLog) == 1; })) << log.Describe();
        EXPECT_TRUE(m_Manager->IsServer());
    }

    KitPeer other(4, 4);
    // Set explicitly beforehand, so that the false value afterwards can only come from Connect.
    m_Manager->SetUseNAT(true);
    ASSERT_EQ(0, m_Manager->Connect("127.0.0.1", other.Port(), 0, ""));
    EXPECT_FALSE(m_Manager->GetUseNAT()) << "a connect by address loses the setting";
}

// Repeats the punch-through against a separate facilitator process, with one GUID it knows and one
// it does not.
TEST_F(NatPunchthroughTest, TheFacilitatorStandInPunchesToAKnownServerAndRefusesAnUnknownOne)
{
    NetKitStandInProcess facilitator({ "facilitator" });
    ASSERT_TRUE(facilitator.IsRunning()) << "the stand-in program is built with the tests";
    KitPeer server(4, 4);
    // The server has to be connected before the client asks, because the program can only send
    // clients to peers it knows.
    ASSERT_TRUE(server.peer.Connect("127.0.0.1", facilitator.GetPort(), "", 0));
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
    // The sender of the acceptance is the facilitator, which gives its full address without
    // building one by hand.
    const netkit::SystemAddress facilitatorAddress = server.Find(netkit::kIdConnectionRequestAccepted)->sender;
    m_Manager->SetFacilitatorAddress(facilitatorAddress);
    const std::string guid = std::to_string(server.peer.GetGuid().value);

    ASSERT_EQ(0, m_Manager->ConnectByGUID(guid.c_str(), ""));
    ASSERT_TRUE(Until({ &server }, [&]() { return server.Find(kIdJoinRequest) != nullptr; })) << "the client joins the server it was sent to";
    EXPECT_EQ(server.Address(), m_Manager->GetServerAddress());
    EXPECT_EQ((std::vector<std::string>{ "PUNCHED " + guid + " " + server.Address().ToString() }), facilitator.Lines("PUNCHED"));

    // Ends the first connection and forgets its events, so that event 69 below belongs to the
    // unknown GUID.
    m_Manager->Disconnect(0, true);
    gEvents.clear();
    ASSERT_EQ(0, m_Manager->ConnectByGUID("987654321", ""));
    ASSERT_TRUE(Until({ &server }, [&]() { return Heard("OnFailedToConnect", 69); }));
    EXPECT_EQ((std::vector<std::string>{ "UNKNOWN 987654321" }), facilitator.Lines("UNKNOWN"));
    EXPECT_EQ(0, facilitator.Stop());
}
