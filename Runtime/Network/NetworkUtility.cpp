/*
 * Finds the device's IPv4 addresses, sorts public from private ones, and measures the round trip
 * of one ICMP echo. The interface list and the ping's socket calls go through replaceable function
 * tables, so the logic can run without the real network. PingWorker takes a shared PingTime
 * through start, send, receive and finish on its own thread, while other threads poll the result
 * under the object's mutex. Addresses are passed around in network byte order and turned to host
 * order only for range checks.
 */
#include "Runtime/Network/NetworkUtility.h"
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    // The two functions belong together: a list has to be released by the source that made it.
    const InterfaceAddressSource kSystemInterfaces = { &getifaddrs, &freeifaddrs };
    const InterfaceAddressSource* gInterfaces = &kSystemInterfaces;
    // The documentation network's address: public by the rule below, and routed only where a
    // default route exists.
    std::string gProbeAddress = "198.51.100.1";

    int OpenPingSocket()
    {
        // A datagram ICMP socket needs no raw socket privilege, but a system may still refuse it,
        // and then this gives -1.
        return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    }

    int SetReceiveTimeout(int socket, int seconds)
    {
        timeval timeout;
        // Whole seconds only. A value of 0 would mean waiting without limit.
        timeout.tv_sec = seconds;
        timeout.tv_usec = 0;
        return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }

    // Connecting fixes the peer, so the later send and recv need no address. The ip is already in
    // network byte order and is stored unchanged; ICMP has no ports, hence 0.
    int ConnectPingSocket(int socket, uint32_t ip)
    {
        sockaddr_in target = {};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = ip;
        target.sin_port = 0;
        return connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    }

    ssize_t SendPing(int socket, const void* data, size_t size)
    {
        return send(socket, data, size, 0);
    }

    ssize_t ReceivePing(int socket, void* data, size_t size)
    {
        return recv(socket, data, size, 0);
    }

    const PingSocketCalls kSystemPingSockets = { &OpenPingSocket, &SetReceiveTimeout, &ConnectPingSocket, &SendPing, &ReceivePing, &close };
    const PingSocketCalls* gPingSockets = &kSystemPingSockets;

    bool InRange(uint32_t a, uint32_t first, uint32_t last)
    {
        return a >= first && a <= last;
    }

    uint32_t Ip(int a, int b, int c, int d)
    {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    }

    // The first interface address, else "0.0.0.0".
    std::string FirstAddressOrNone()
    {
        char list[kMaxInterfaceAddresses][kInterfaceAddressLength];
        return GetIPs(list) > 0 ? std::string(list[0]) : std::string("0.0.0.0");
    }
}

void SetInterfaceAddressSourceForTesting(const InterfaceAddressSource* source)
{
    // Only the pointer is kept, so the source must outlive its use. Null brings the system's
    // functions back.
    gInterfaces = source != nullptr ? source : &kSystemInterfaces;
}

void SetLocalIPProbeAddress(const char* address)
{
    gProbeAddress = address != nullptr ? address : "198.51.100.1";
}

// The count moves on only for an accepted address, so skipped interfaces use up none of the ten
// places.
int GetIPs(char (&list)[kMaxInterfaceAddresses][kInterfaceAddressLength])
{
    std::memset(list, 0, sizeof(list));
    ifaddrs* addresses = nullptr;
    if (gInterfaces->get(&addresses) != 0)
    {
        perror("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = addresses; entry != nullptr && count < kMaxInterfaceAddresses; entry = entry->ifa_next)
    {
        // An interface can have no address at all, so the null test has to come before the family
        // is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, list[count], kInterfaceAddressLength) == nullptr)
        {
            PrintToConsole("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            std::memset(list[count], 0, kInterfaceAddressLength);
            continue;
        }
        if (std::strcmp(list[count], "127.0.0.1") == 0)
        {
            // The slot already holds the loopback text. If no later entry overwrites it, it would
            // remain behind the counted ones, where zero bytes are promised.
            std::memset(list[count], 0, kInterfaceAddressLength);
            continue;
        }
        count++;
    }
    // Reached also when the walk stopped at ten. The texts are copies, so they outlive the list.
    gInterfaces->release(addresses);
    return count;
}

// Connecting a UDP socket sends nothing. It makes the system choose a route and with it a source
// address, which getsockname then reads back.
std::string GetLocalIP()
{
    // Descriptor 0 is valid when standard input is closed: only a negative one fails.
    const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    if (descriptor < 0)
    {
        perror("GetLocalIP: Error setting socket");
        return "0.0.0.0";
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    if (inet_pton(AF_INET, gProbeAddress.c_str(), &target.sin_addr) != 1 ||
        connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        // Printed before the close, which could change errno.
        perror("GetLocalIP: Error during connect");
        close(descriptor);
        return FirstAddressOrNone();
    }
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        perror("GetLocalIP: Error using getsockname");
        close(descriptor);
        return FirstAddressOrNone();
    }
    close(descriptor);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    return text;
}

bool IsPublicAddress(uint32_t ip)
{
    const uint32_t a = ntohl(ip);
    if (InRange(a, Ip(10, 0, 0, 1), Ip(10, 255, 255, 254)) || InRange(a, Ip(169, 254, 0, 1), Ip(169, 254, 255, 254)) ||
        InRange(a, Ip(172, 16, 0, 1), Ip(172, 31, 255, 254)) || InRange(a, Ip(192, 168, 0, 1), Ip(192, 168, 255, 254)) || a == Ip(127, 0, 0, 1))
        return false;
    return true;
}

bool HavePublicAddress()
{
    char list[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetIPs(list);
    // Without this an empty list would be indexed at -1 below.
    if (count == 0)
        return false;
    // The last one enumerated decides.
    in_addr address;
    if (inet_pton(AF_INET, list[count - 1], &address) != 1)
        return false;
    return IsPublicAddress(address.s_addr);
}

void BuildEchoRequest(uint8_t (&packet)[kPingPacketSize])
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8;
    packet[1] = 0;
    std::memset(packet + 8, 'X', 55);
    packet[63] = 0;
    // RFC 1071 over the 64 bytes with the checksum field 0, stored as computed.
    uint32_t sum = 0;
    // Words are added in the machine's own byte order. The ones' complement sum comes out
    // byte-swapped along with its input, so storing it unconverted puts the right bytes on the
    // wire.
    for (size_t i = 0; i < sizeof(packet); i += 2)
    {
        uint16_t word;
        std::memcpy(&word, packet + i, sizeof(word));
        sum += word;
    }
    // Folds the carries back in. Taken as big-endian words the sum is 0x9B148; folded it is 0xB148
    // + 9 = 0xB151, and the complement is 0x4EAE.
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    const uint16_t checksum = uint16_t(~sum);
    std::memcpy(packet + 2, &checksum, sizeof(checksum));
}

// The creator starts with the one reference and must give it up with Release.
PingTime::PingTime(const std::string& ip)
    : m_IP(ip)
{
}

void PingTime::Retain()
{
    m_Mutex.Lock();
    m_RefCount++;
    m_Mutex.Unlock();
}

// The count is judged under the lock, but the delete waits until after the unlock, because the
// mutex is a member and must not be destroyed while held. The caller may not touch the object
// afterwards.
void PingTime::Release()
{
    m_Mutex.Lock();
    const bool last = --m_RefCount == 0;
    m_Mutex.Unlock();
    if (last)
        delete this;
}

// Gives -1 before a result and also after a timeout; GetIsDone tells the two apart.
int PingTime::GetTime()
{
    m_Mutex.Lock();
    const int time = m_Time;
    m_Mutex.Unlock();
    return time;
}

bool PingTime::GetIsDone()
{
    m_Mutex.Lock();
    const bool done = m_IsDone;
    m_Mutex.Unlock();
    return done;
}

std::string PingTime::GetIP()
{
    m_Mutex.Lock();
    std::string ip = m_IP;
    m_Mutex.Unlock();
    return ip;
}

void PingTime::Start()
{
    m_Mutex.Lock();
    m_Time = -1;
    m_IsDone = false;
    m_Mutex.Unlock();
}

// Both fields change under one lock, so a thread that sees the ping done also reads its new time.
void PingTime::Finish(int time)
{
    m_Mutex.Lock();
    m_Time = time;
    m_IsDone = true;
    m_Mutex.Unlock();
}

void SetPingSocketCallsForTesting(const PingSocketCalls* calls)
{
    gPingSockets = calls != nullptr ? calls : &kSystemPingSockets;
}

// Takes over one reference and gives it up once on each way out. A ping that fails early or
// receives zero bytes is never marked done, so a waiter can't rely on GetIsDone alone. A receive
// error, such as a timeout, does finish, with time -1.
int PingWorker(void* argument)
{
    PingTime& ping = *static_cast<PingTime*>(argument);
    ping.Start();
    const std::string ip = ping.GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        ping.Release();
        return 0;
    }
    const PingSocketCalls& calls = *gPingSockets;
    in_addr target;
    const int socket = calls.open();
    // Prints first, since close could change errno, and closes only a socket that was opened.
    auto fail = [&](const char* message) {
        perror(message);
        if (socket >= 0)
            calls.close(socket);
        ping.Release();
        return 0;
    };
    if (socket < 0)
        return fail("Ping: Error creating socket");
    if (calls.setReceiveTimeout(socket, 1) != 0)
        return fail("Ping: Error setting socket options");
    if (inet_pton(AF_INET, ip.c_str(), &target) != 1 || calls.connect(socket, target.s_addr) != 0)
        return fail("Ping: Error during connect");
    uint8_t packet[kPingPacketSize];
    BuildEchoRequest(packet);
    const uint64_t sent = netkit::GetTime();
    // A packet sent only in part counts as a failure.
    if (calls.send(socket, packet, sizeof(packet)) != ssize_t(sizeof(packet)))
        return fail("Ping: Error sending ICMP packet");
    uint8_t answer[kPingPacketSize];
    const ssize_t received = calls.receive(socket, answer, sizeof(answer));
    int time = -1;
    if (received < 0)
        perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        PrintToConsole("Ping: Nothing to receive");
        calls.close(socket);
        ping.Release();
        return 0;
    }
    else
        time = int(netkit::GetTime() - sent);
    if (calls.close(socket) != 0)
        perror("Ping: Error closing socket");
    // Must come before the release, which may destroy the object.
    ping.Finish(time);
    ping.Release();
    return 0;
}
