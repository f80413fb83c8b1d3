// The connection test: whether this peer is reachable from outside and, if not, what kind of
// address translation it sits behind, asked of the connection tester service over a kit peer of
// its own.
#pragma once

#include <ctime>
#include "Platform/NetKit/NetKit.h"

class NetworkManager;

class ConnectionTester
{
public:
    enum Mode
    {
        kNoTest = 0,
        kNATTest = 1,
        kPublicTest = 2
    };
    // The kit's NAT type detection: a request of this identifier to the tester, answered by the
    // same identifier and the type in byte 1.
    enum
    {
        kNATTypeDetection = 108
    };

    ConnectionTester(NetworkManager& manager, const netkit::SystemAddress& address);

    int Test(bool forceNAT);
    // Each frame while the tester exists: the result the manager keeps.
    int Update();
    void SetAddress(const netkit::SystemAddress& address);
    // The manager saw the tester connect back: reachable.
    void ConnectedBack();
    int GetResult() const { return m_Result; }
    int GetMode() const { return m_Mode; }

private:
    void SendTestRequest();
    void EndTest();

    NetworkManager& m_Manager;
    netkit::Peer m_Peer;
    netkit::SystemAddress m_Address;
    time_t m_StartTime = 0;
    int m_Result = -1;
    int m_Mode = kNoTest;
};
