/*
 * Runs one reachability test at a time against the tester service and keeps the outcome as a
 * number in m_Result, where -1 means no answer yet and -2 an error. Test chooses the kind of test
 * and starts the connection; Update reads the replies, sends the request once connected and stores
 * the outcome. m_Mode tells whether a test is running and of which kind, while m_StartTime serves
 * both the time limit and the wait after an error. A public test that succeeds ends through
 * ConnectedBack, not through a packet read here.
 */
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

#undef NETWORK_LOG_LEVEL
// Names a member, so the level can be read only inside this class's methods.
#define NETWORK_LOG_LEVEL m_Manager.GetDebugLevel()

namespace
{
    // Update tests for more than this, so a test started at 5000 still runs at 5060 and times out
    // at 5061.
    const int kTestSeconds = 60;
    const int kRetrySeconds = 61;

    // The kit's NAT types 0 to 4 as test results.
    int ResultOfNATType(int type)
    {
        // Indexed by the kit's type: type 1 gives 7, and type 0 gives 2, the same result as a
        // tester that connected back.
        static const int kResults[] = { 2, 7, 8, 5, 6 };
        return type >= 0 && type <= 4 ? kResults[type] : -2;
    }
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const netkit::SystemAddress& address)
    : m_Manager(manager)
    , m_Address(address)
{
}

// Dropping the result also lifts the wait after an error, because Test applies that wait only
// while m_Result is -2.
void ConnectionTester::SetAddress(const netkit::SystemAddress& address)
{
    m_Address = address;
    m_Result = -1;
    m_Mode = kNoTest;
    m_Peer.Shutdown(200);
}

// Leaves m_Result to the caller and keeps m_StartTime, from which Test counts the wait after an
// error.
void ConnectionTester::EndTest()
{
    m_Mode = kNoTest;
    m_Peer.Shutdown(200);
}

void ConnectionTester::ConnectedBack()
{
    m_Result = 2;
    EndTest();
}

int ConnectionTester::Test(bool forceNAT)
{
    const time_t now = NetworkManager::Now();
    if (m_Result == -2)
    {
        if (now - m_StartTime < kRetrySeconds)
            return -2;
        m_StartTime = now;
        m_Result = -1;
    }
    if (m_Mode != kNoTest)
        return -1;
    // A timeout in Update leaves the peer active, so a later test may find it already started.
    if (!m_Peer.IsActive() && !m_Peer.Startup(2, 1, 0))
    {
        NET_HARD_ERROR("Failed to initialize network connection before NAT test.");
        return -2;
    }
    m_StartTime = now;
    // Connect takes host and port apart, so the text is cut at its last colon.
    const std::string ip = m_Address.ToString().substr(0, m_Address.ToString().rfind(':'));
    if (!HavePublicAddress() || forceNAT)
    {
        // Set before anything is sent, because SendTestRequest picks the request by mode.
        m_Mode = kNATTest;
        if (!m_Peer.IsConnected(m_Address))
        {
            NET_INFO("Connecting to connection tester at %s", m_Address.ToString().c_str());
            if (!m_Peer.Connect(ip.c_str(), m_Address.port, "", 0))
            {
                m_Mode = kNoTest;
                NET_HARD_ERROR("Failed to connect to connection tester during NAT test.");
                return -2;
            }
        }
        else
            SendTestRequest();
    }
    else
    {
        NET_INFO("Starting public address connection test.");
        // Without a server there is no port for the tester to connect back to, so the test ends at
        // once with result 4.
        if (!m_Manager.IsServer())
        {
            m_Result = 4;
            EndTest();
            return 4;
        }
        if (!m_Peer.Connect(ip.c_str(), m_Address.port, "", 0))
        {
            NET_HARD_ERROR("Failed to connect the connection tester.");
            return -2;
        }
        m_Mode = kPublicTest;
    }
    m_Result = -1;
    return -1;
}

void ConnectionTester::SendTestRequest()
{
    netkit::BitStream request;
    if (m_Mode == kNATTest)
    {
        NET_INFO("Starting NAT connection test.");
        request.WriteUInt8(kNATTypeDetection);
        m_Peer.Send(request, netkit::kHighPriority, netkit::kReliable, 0, m_Address, false);
    }
    else if (m_Mode == kPublicTest)
    {
        // This is the manager's port, not that of m_Peer: the tester has to reach the game's own
        // socket.
        const int port = m_Manager.GetLocalPort();
        request.WriteUInt8(kIdTesterPortRequest);
        request.WriteInt32(port);
        m_Peer.Send(request, netkit::kHighPriority, netkit::kReliable, 0, m_Address, false);
        NET_INFO("Connection Tester requesting test on external IP and port %d", port);
    }
}

int ConnectionTester::Update()
{
    if (m_Mode != kNoTest && NetworkManager::Now() - m_StartTime > kTestSeconds)
    {
        NET_LOG("Timeout during connection test");
        m_Mode = kNoTest;
        // Not stored: the next frame answers the stored result again.
        return -2;
    }
    if (!m_Peer.IsActive() || m_Mode == kNoTest)
        return m_Result;
    netkit::Packet packet;
    // The mode is checked again before each packet, so once a case has called EndTest nothing
    // later in the queue can overwrite the result.
    while (m_Mode != kNoTest && m_Peer.Receive(packet))
    {
        if (packet.data.empty())
            continue;
        const std::string from = packet.sender.ToString();
        switch (packet.data[0])
        {
            case netkit::kIdConnectionRequestAccepted:
                SendTestRequest();
                break;
            // No acceptance will follow for a connection that already exists, so the request goes
            // out now.
            case netkit::kIdAlreadyConnected:
                NET_INFO("Already connected to connection tester, attempting to trigger new test.");
                SendTestRequest();
                break;
            case netkit::kIdConnectionAttemptFailed:
                NET_INFO("Failed to connect to connection tester at %s", from.c_str());
                m_Result = -2;
                EndTest();
                break;
            case netkit::kIdNoFreeIncomingConnections:
                NET_ERROR("The connection tester is not accepting new connections, test finished.");
                m_Result = -2;
                EndTest();
                break;
            case netkit::kIdDisconnectionNotification:
                NET_INFO("Disconnected from connection tester.");
                m_Result = -2;
                EndTest();
                break;
            case netkit::kIdConnectionLost:
                NET_ERROR("Lost connection to connection tester.");
                m_Result = -2;
                EndTest();
                break;
            case 22:
                NET_INFO("The connection tester has banned this connection.");
                m_Result = -2;
                EndTest();
                break;
            case kNATTypeDetection:
                // An answer without the type byte counts as an error, like a type outside the
                // table.
                m_Result = packet.data.size() > 1 ? ResultOfNATType(packet.data[1]) : -2;
                if (m_Result == -2)
                    NET_ERROR("Connection Tester returned invalid NAT type.");
                EndTest();
                break;
            case kIdTesterPortBlocked:
                m_Result = 3;
                EndTest();
                break;
            // An unknown message leaves the test running until an answer or the timeout.
            default:
                NET_INFO("Received invalid message type %d from connection tester at %s", int(packet.data[0]), from.c_str());
                break;
        }
    }
    return m_Result;
}

#undef NETWORK_LOG_LEVEL
