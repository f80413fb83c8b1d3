// Services of the multiplayer layer that talk to the operating system: the device's IPv4
// addresses, whether an address is public, and ICMP echo requests run one at a time on the
// network manager's ping thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include "Runtime/Core/Threads/Mutex.h"

struct ifaddrs;

enum
{
    kMaxInterfaceAddresses = 10,
    kInterfaceAddressLength = 16,
    kPingPacketSize = 64
};

// Up to 10 dotted IPv4 texts, each padded with zero bytes; the count taken. Loopback is left out.
int GetIPs(char (&list)[kMaxInterfaceAddresses][kInterfaceAddressLength]);
// The address of the interface that would route to the public address of the setting.
std::string GetLocalIP();
// The IPv4 address in network byte order.
bool IsPublicAddress(uint32_t ip);
bool HavePublicAddress();

// The public address GetLocalIP routes toward (a setting; tests use 127.0.0.1).
void SetLocalIPProbeAddress(const char* address);

// Test control: where the interface addresses come from (getifaddrs/freeifaddrs by default).
struct InterfaceAddressSource
{
    int (*get)(ifaddrs** list);
    void (*release)(ifaddrs* list);
};
void SetInterfaceAddressSourceForTesting(const InterfaceAddressSource* source);

// The 64-byte echo request: type 8, code 0, the Internet checksum, identifier and sequence 0,
// 55 bytes of 'X' and a zero byte.
void BuildEchoRequest(uint8_t (&packet)[kPingPacketSize]);

// One ping request, shared by behaviour code, the manager's queue and the worker; every field
// under the mutex, destroyed when the last reference goes.
class PingTime
{
public:
    explicit PingTime(const std::string& ip);
    void Retain();
    void Release();
    int GetTime();
    bool GetIsDone();
    std::string GetIP();
    // The worker's results.
    void Start();
    void Finish(int time);

private:
    ~PingTime() = default;
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    int32_t m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    int32_t m_RefCount = 1;
    Mutex m_Mutex;
};

// Test control: the socket calls of the ping worker (the system's by default).
struct PingSocketCalls
{
    int (*open)();
    int (*setReceiveTimeout)(int socket, int seconds);
    int (*connect)(int socket, uint32_t ip);
    ssize_t (*send)(int socket, const void* data, size_t size);
    ssize_t (*receive)(int socket, void* data, size_t size);
    int (*close)(int socket);
};
void SetPingSocketCallsForTesting(const PingSocketCalls* calls);

// The ping thread's entry: the argument is a PingTime whose reference the worker releases.
int PingWorker(void* ping);
