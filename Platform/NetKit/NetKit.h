// The networking kit: peers over ENet that connect with a password and a connection limit,
// surface the kit's message identifiers, carry time stamps, send with three reliabilities, call
// named remote procedures and answer unconnected pings. Everything runs on the calling thread:
// the host is serviced inside Receive and flushed after every send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "Platform/NetKit/NetBitStream.h"

namespace netkit
{
    // The identifiers the kit produces; the layer above starts its own at 127.
    enum MessageID : uint8_t
    {
        kIdRpc = 11,
        kIdConnectionRequestAccepted = 14,
        kIdConnectionAttemptFailed = 15,
        kIdAlreadyConnected = 16,
        kIdNewIncomingConnection = 17,
        kIdNoFreeIncomingConnections = 18,
        kIdDisconnectionNotification = 19,
        kIdConnectionLost = 20,
        kIdInvalidPassword = 23,
        kIdTimestamp = 27,
        kIdPong = 28,
        kIdFirstUserMessage = 127,
    };

    // Accepted and not acted on: the transport has one priority.
    enum Priority
    {
        kHighPriority = 1,
        kMediumPriority = 2,
        kLowPriority = 3,
    };

    enum Reliability
    {
        kUnreliableSequenced = 1,
        kReliable = 2,
        kReliableOrdered = 3,
    };

    // IPv4 address and port in host order; unassigned when every bit is set.
    struct SystemAddress
    {
        uint32_t ip = 0xFFFFFFFFu;
        uint16_t port = 0xFFFFu;

        bool IsUnassigned() const { return ip == 0xFFFFFFFFu && port == 0xFFFFu; }
        bool operator==(const SystemAddress& other) const { return ip == other.ip && port == other.port; }
        bool operator!=(const SystemAddress& other) const { return !(*this == other); }
        // "a.b.c.d:port"
        std::string ToString() const;
    };

    struct Guid
    {
        uint64_t value = ~uint64_t(0);

        bool operator==(const Guid& other) const { return value == other.value; }
        bool operator!=(const Guid& other) const { return value != other.value; }
        // Decimal.
        std::string ToString() const;
    };

    // The kit's clock: monotonic milliseconds.
    uint64_t GetTime();
    // Name resolution of a host text (IPv4 only); false when it does not resolve.
    bool ResolveHost(const char* host, uint32_t& ip);
    // Test control: names that are not dotted addresses go to this resolver instead of the
    // system's; null restores the system's.
    using HostResolver = bool (*)(const char* host, uint32_t& ip);
    void SetHostResolverForTesting(HostResolver resolver);

    struct Packet
    {
        SystemAddress sender;
        Guid guid;
        // Byte 0 is the message identifier; with a time stamp (27) first, 8 bytes of time already
        // in this peer's clock follow it and the identifier is byte 9.
        ByteBuffer data;
    };

    struct RpcCall
    {
        const uint8_t* payload;
        size_t bitCount;
        SystemAddress sender;
        // The sender's stamp in this peer's clock; 0 without one.
        uint64_t remoteTime;
        const char* name;
    };

    using RpcCallback = std::function<void(const RpcCall&)>;

    class Peer
    {
    public:
        Peer();
        ~Peer();
        Peer(const Peer&) = delete;
        Peer& operator=(const Peer&) = delete;

        // port 0 takes any free port (GetBoundAddress tells which).
        bool Startup(int maxConnections, int threadSleepMs, uint16_t port);
        // False when no attempt starts (not started, the host does not resolve, no free peer).
        bool Connect(const char* host, uint16_t port, const void* password, int passwordLength);
        void Shutdown(unsigned blockMs, bool lowPriority = false);
        // notify: the other side hears a disconnection (19); else it loses the connection (20).
        void CloseConnection(const SystemAddress& address, bool notify);
        bool IsActive() const;
        bool IsConnected(const SystemAddress& address) const;
        int NumberOfConnections() const;
        int GetMaximumNumberOfPeers() const;
        void SetMaximumIncomingConnections(int count);
        int GetMaximumIncomingConnections() const;
        void SetIncomingPassword(const void* password, int length);
        std::string GetIncomingPassword() const;
        // Kept and reported; the transport has no cipher.
        void SetSecurity(bool on);
        bool GetSecurity() const;
        SystemAddress GetBoundAddress() const;
        SystemAddress GetInternalAddress() const;
        // How the other side of the connection sees this peer; the bound address without one.
        SystemAddress GetExternalAddress(const SystemAddress& target = SystemAddress()) const;
        // This peer's GUID for the unassigned address, else the connected peer's.
        Guid GetGuid(const SystemAddress& address = SystemAddress()) const;
        // An unconnected ping; the answer arrives as a 28 from that address.
        bool Ping(const char* host, uint16_t port);
        // Round trip in ms; -1 for an address that is not connected.
        int GetLastPing(const SystemAddress& address) const;
        void SetOccasionalPing(bool on);

        // To the address, or with broadcast to every connection but the address.
        bool Send(const BitStream& stream, Priority priority, Reliability reliability, int channel,
                  const SystemAddress& address, bool broadcast);
        bool Send(const uint8_t* data, size_t byteCount, Priority priority, Reliability reliability, int channel,
                  const SystemAddress& address, bool broadcast);
        // To each connected address of the list (the others are skipped): one packet for all.
        bool Send(const BitStream& stream, Priority priority, Reliability reliability, int channel,
                  const std::vector<SystemAddress>& addresses);
        // Between the two, sends queue and leave together at the release (several messages to a
        // connection share its datagrams) instead of a flush each. Pairs nest.
        void HoldSends();
        void ReleaseSends();
        // The next packet in arrival order.
        bool Receive(Packet& packet);

        void RegisterRpc(const char* name, RpcCallback callback);
        void UnregisterRpc(const char* name);
        // relayId 0 sends the call; 133 puts that byte first, 134 that byte and finalTarget, and
        // the message goes to address (the relay). A stamp carries stampTime, or the kit's time
        // now when it is 0 (a relayed call keeps the stamp it came with).
        bool CallRpc(const char* name, const BitStream& parameters, Priority priority, Reliability reliability,
                     int channel, const SystemAddress& address, bool broadcast, bool timestamp,
                     uint8_t relayId = 0, const SystemAddress& finalTarget = SystemAddress(), uint64_t stampTime = 0);
        // A packet of identifier 11 to its registered callback; false with the reason otherwise.
        bool HandleRpc(const Packet& packet, std::string& error);

        // Test control: the time without an answer after which a connection is lost.
        void SetTimeoutForTesting(unsigned milliseconds);

        struct Impl;

    private:
        bool SendTo(const uint8_t* data, size_t byteCount, Priority priority, Reliability reliability, int channel,
                    const std::function<bool(const SystemAddress&)>& chosen);
        std::unique_ptr<Impl> m_Impl;
    };
}
