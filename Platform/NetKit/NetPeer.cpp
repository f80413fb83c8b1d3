/*
 * Runs a peer on one ENet host and turns ENet's events into the kit's packets. Being connected in
 * ENet is not enough: the connecting side sends a greeting with its GUID, password and clock, the
 * other side accepts or refuses, and messages pass once the Connection is established. Receive
 * services the host when its queue is empty, OnEvent sorts frames by their first byte, and the
 * handlers append to that queue. Outgoing messages go through SendTo, which builds one packet for
 * the chosen connections. Remote procedure calls travel as messages that CallRpc writes and
 * HandleRpc unpacks. Connecting, pinging and sending need a successful Startup first.
 */
#include <enet/enet.h>
#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <time.h>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace netkit
{
    namespace
    {
        // ENet channels: one per reliability.
        const uint8_t kChannelReliableOrdered = 0;
        // ENet keeps order within a channel, so a reliable message waiting to be sent again does
        // not hold back the traffic on this one.
        const uint8_t kChannelUnreliableSequenced = 1;
        const uint8_t kChannelReliable = 2;
        const size_t kChannelCount = 3;

        // The first byte of every datagram payload of the kit.
        const uint8_t kFrameMessage = 'M';
        const uint8_t kFrameHello = 'H';
        const uint8_t kFrameAccept = 'A';
        const uint8_t kFrameReject = 'X';

        // ENet's disconnect data: a peer that closes on purpose sends 1; 0 is ENet's time-out.
        const uint32_t kGracefulClose = 1;
        const uint32_t kRejected = 2;

        // The starting value of Impl::timeoutMs, which serves both for attempts to connect and for
        // established connections.
        const unsigned kConnectTimeoutMs = 6000;
        const size_t kMaxPasswordLength = 256;
        const size_t kMaxRpcNameLength = 255;
        // The identifier byte and eight bytes of time; the real identifier sits at this index.
        const size_t kTimestampedHeader = 9;

        // Unconnected ping and pong datagrams, told apart from ENet's by this prefix.
        const char kPingMagic[] = "\x7F" "DZNKPG";
        // Leaves out the literal's terminating zero. The literal is in two pieces because D is a
        // hex digit and would otherwise be taken into the \x escape.
        const size_t kPingMagicLength = 7;
        const uint8_t kPingRequest = 'I';
        const uint8_t kPingAnswer = 'O';
        // 7 + 1 + 8 = 16 bytes: the prefix, the kind and the asker's time. Intercept compares
        // datagram lengths with exactly this.
        const size_t kPingLength = kPingMagicLength + 1 + 8;

        // ENet is initialised once per process, however many peers there are and whichever thread
        // comes first.
        std::once_flag gInitialised;

        void InitialiseTransport()
        {
            std::call_once(gInitialised, []() {
                if (enet_initialize() == 0)
                    atexit(enet_deinitialize);
            });
        }

        // The address every host binds: a setting, read once, so that tests stay on loopback.
        uint32_t BindIp()
        {
            static const uint32_t ip = []() {
                const char* setting = getenv("DUROZ_NETKIT_ADDRESS");
                uint32_t resolved = 0;
                // An unset or empty setting means loopback, and so does one that does not resolve.
                if (!ResolveHost(setting != nullptr && setting[0] != '\0' ? setting : "127.0.0.1", resolved))
                    ResolveHost("127.0.0.1", resolved);
                return resolved;
            }();
            return ip;
        }

        // ENet keeps the host in network order but the port in host order, so the port is copied
        // as it is; ToENet does the reverse.
        SystemAddress FromENet(const ENetAddress& address)
        {
            SystemAddress result;
            result.ip = ENET_NET_TO_HOST_32(address.host);
            result.port = address.port;
            return result;
        }

        ENetAddress ToENet(const SystemAddress& address)
        {
            ENetAddress result;
            result.host = ENET_HOST_TO_NET_32(address.ip);
            result.port = address.port;
            return result;
        }

        // Big-endian, as BitStream writes numbers: 0x0102 puts 1 in at[6], 2 in at[7] and zeros
        // before them. HandleRpc reads with a BitStream the stamps that OnMessage rewrites with
        // this.
        void PutUInt64(uint8_t* at, uint64_t value)
        {
            for (int i = 7; i >= 0; --i, value >>= 8)
                at[i] = uint8_t(value);
        }

        uint64_t GetUInt64(const uint8_t* at)
        {
            uint64_t value = 0;
            for (int i = 0; i < 8; ++i)
                value = (value << 8) | at[i];
            return value;
        }
    }

    std::string SystemAddress::ToString() const
    {
        char text[32];
        snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", (ip >> 24) & 0xFFu, (ip >> 16) & 0xFFu, (ip >> 8) & 0xFFu, ip & 0xFFu, unsigned(port));
        return text;
    }

    std::string Guid::ToString() const
    {
        return std::to_string(value);
    }

    uint64_t GetTime()
    {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // 2 s and 345678901 ns give 2345. The clock's starting point is particular to the machine,
        // which is why peers exchange their times when they connect.
        return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    }

    namespace
    {
        std::atomic<HostResolver> gHostResolver{ nullptr };
    }

    void SetHostResolverForTesting(HostResolver resolver)
    {
        gHostResolver = resolver;
    }

    bool ResolveHost(const char* host, uint32_t& ip)
    {
        if (host == nullptr || host[0] == '\0')
            return false;
        in_addr dotted;
        // Dotted addresses are settled first, so they reach neither the test resolver nor a name
        // lookup.
        if (inet_pton(AF_INET, host, &dotted) == 1)
        {
            ip = ntohl(dotted.s_addr);
            return true;
        }
        if (HostResolver resolver = gHostResolver)
            return resolver(host, ip);
        // Names can be resolved before any peer has started, so ENet is initialised here as well.
        InitialiseTransport();
        ENetAddress address;
        if (enet_address_set_host(&address, host) != 0)
            return false;
        ip = ENET_NET_TO_HOST_32(address.host);
        return true;
    }

    // The kit's side of one ENet peer. The ENet peer's data field points back here, so the object
    // must keep its address (hence the unique_ptr in the list) and that field must be cleared
    // before the object goes.
    struct Connection
    {
        ENetPeer* peer = nullptr;
        SystemAddress address;
        Guid guid;
        // True when the other side opened the connection. It decides which handshake frames are
        // acceptable: greetings come in on incoming connections, acceptances and refusals on
        // outgoing ones.
        bool incoming = false;
        // Set when the greeting has been accepted, not when ENet connects. Until then messages
        // from the other side are dropped and SendTo passes the connection over.
        bool established = false;
        // Refused by the other side, or closed here: its end is no event.
        bool silent = false;
        // What an outgoing connection will put in its greeting; kept because the greeting can go
        // out only after ENet has connected.
        ByteBuffer password;
        // Remote time plus this is local time.
        int64_t clockOffset = 0;
    };

    struct Peer::Impl
    {
        ENetHost* host = nullptr;
        int maxConnections = 0;
        // Starts at 0, so greetings are refused until SetMaximumIncomingConnections raises it.
        // Outgoing connections do not count towards it.
        int maxIncoming = 0;
        ByteBuffer incomingPassword;
        bool security = false;
        bool occasionalPing = false;
        unsigned timeoutMs = kConnectTimeoutMs;
        Guid guid;
        SystemAddress bound;
        std::vector<std::unique_ptr<Connection>> connections;
        std::deque<Packet> received;
        std::map<std::string, RpcCallback> procedures;
        // Sends queue without a flush while above 0.
        int heldSends = 0;

        // Guards the map below, which peers on different threads share; the rest of an Impl has no
        // lock.
        static std::mutex& HostsMutex()
        {
            static std::mutex mutex;
            return mutex;
        }
        // Leads from a host to its Impl, since ENet hands the intercept callback nothing but the
        // host. Startup adds the entry and Shutdown takes it out.
        static std::map<ENetHost*, Impl*>& Hosts()
        {
            static std::map<ENetHost*, Impl*> hosts;
            return hosts;
        }

        // Finds connections still in their handshake too; use Established where the other side
        // must have been accepted.
        Connection* Find(const SystemAddress& address) const
        {
            for (const auto& connection : connections)
                if (connection->address == address)
                    return connection.get();
            return nullptr;
        }

        Connection* Established(const SystemAddress& address) const
        {
            Connection* connection = Find(address);
            return connection != nullptr && connection->established ? connection : nullptr;
        }

        // Destroys the connection, so the caller's pointer is dead afterwards. The ENet peer's
        // data is cleared first: ENet reuses its peers, and a stale pointer would make OnEvent
        // take the next incoming connection for an old one.
        void Remove(Connection* connection)
        {
            if (connection->peer != nullptr)
                connection->peer->data = nullptr;
            connections.erase(std::remove_if(connections.begin(), connections.end(),
                [&](const std::unique_ptr<Connection>& c) { return c.get() == connection; }), connections.end());
        }

        // Queues a packet that the kit itself produces: a single identifier byte with the sender's
        // address and GUID.
        void Surface(uint8_t id, const SystemAddress& from, const Guid& guid)
        {
            Packet packet;
            packet.sender = from;
            packet.guid = guid;
            packet.data.push_back(id);
            received.push_back(std::move(packet));
        }

        void Dropped(const SystemAddress& from, const char* what)
        {
            ErrorString(std::string("NetKit: a malformed ") + what + " from " + from.ToString() + " was dropped");
        }

        // ENet copies the bytes, so callers may pass a local array. A queued packet belongs to
        // ENet; one that could not be queued is still ours and is destroyed here.
        void SendFrame(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t length, bool reliable)
        {
            ENetPacket* packet = enet_packet_create(data, length, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (packet != nullptr && enet_peer_send(peer, channel, packet) != 0)
                enet_packet_destroy(packet);
        }

        // Layout: the frame byte, 8 bytes of GUID, 2 of password length, the password and 8 of
        // this peer's time. A 4-byte password makes 23 bytes. OnHello reads by these offsets, so
        // the two must change together.
        void SendHello(Connection& connection)
        {
            ByteBuffer frame;
            frame.push_back(kFrameHello);
            uint8_t word[8];
            PutUInt64(word, guid.value);
            frame.insert(frame.end(), word, word + 8);
            frame.push_back(uint8_t(connection.password.size() >> 8));
            frame.push_back(uint8_t(connection.password.size()));
            frame.insert(frame.end(), connection.password.begin(), connection.password.end());
            PutUInt64(word, GetTime());
            frame.insert(frame.end(), word, word + 8);
            SendFrame(connection.peer, kChannelReliableOrdered, frame.data(), frame.size(), true);
        }

        void Reject(Connection& connection, uint8_t code)
        {
            const uint8_t frame[] = { kFrameReject, code };
            SendFrame(connection.peer, kChannelReliableOrdered, frame, sizeof(frame), true);
            connection.silent = true;
            // Disconnects after the queued packets have gone out; an immediate disconnect could
            // overtake the frame that carries the reason.
            enet_peer_disconnect_later(connection.peer, kRejected);
        }

        int EstablishedIncoming() const
        {
            int count = 0;
            for (const auto& connection : connections)
                count += connection->incoming && connection->established ? 1 : 0;
            return count;
        }

        void OnHello(Connection& connection, const uint8_t* data, size_t length)
        {
            // The shortest greeting has 19 bytes, which also covers the length field read from
            // data[9] and data[10] below.
            if (!connection.incoming || connection.established || length < 1 + 8 + 2 + 8)
            {
                Dropped(connection.address, "greeting");
                return;
            }
            const size_t passwordLength = (size_t(data[9]) << 8) | data[10];
            // The length must match exactly, so the password and the time after it are known to
            // lie inside the packet.
            if (passwordLength > kMaxPasswordLength || length != 1 + 8 + 2 + passwordLength + 8)
            {
                Dropped(connection.address, "greeting");
                return;
            }
            const uint8_t* password = data + 11;
            // The password comes before the free places, so a peer with a wrong one hears 23 even
            // when the limit is reached.
            if (passwordLength != incomingPassword.size() ||
                !std::equal(password, password + passwordLength, incomingPassword.begin()))
            {
                Reject(connection, kIdInvalidPassword);
                return;
            }
            if (EstablishedIncoming() >= maxIncoming)
            {
                Reject(connection, kIdNoFreeIncomingConnections);
                return;
            }
            connection.guid.value = GetUInt64(data + 1);
            // Local time less the sender's. If the greeting says 1000 and the clock here 5000, the
            // offset is 4000, and a later stamp of 1500 becomes 5500. The greeting's travel time
            // is part of the offset. It is signed because either clock may be ahead.
            connection.clockOffset = int64_t(GetTime()) - int64_t(GetUInt64(data + 11 + passwordLength));
            connection.established = true;
            uint8_t frame[1 + 8 + 6 + 8];
            frame[0] = kFrameAccept;
            PutUInt64(frame + 1, guid.value);
            // Tells the other side the address it is seen under, in the same form as
            // BitStream::WriteAddress: the IP inverted, then the port.
            const uint32_t inverted = ~connection.address.ip;
            frame[9] = uint8_t(inverted >> 24);
            frame[10] = uint8_t(inverted >> 16);
            frame[11] = uint8_t(inverted >> 8);
            frame[12] = uint8_t(inverted);
            frame[13] = uint8_t(connection.address.port >> 8);
            frame[14] = uint8_t(connection.address.port);
            PutUInt64(frame + 15, GetTime());
            SendFrame(connection.peer, kChannelReliableOrdered, frame, sizeof(frame), true);
            Surface(kIdNewIncomingConnection, connection.address, connection.guid);
        }

        // The connecting side's end of the handshake, reading the 23 bytes that OnHello writes.
        // From here on IsConnected is true and messages can be sent.
        void OnAccept(Connection& connection, const uint8_t* data, size_t length)
        {
            if (connection.incoming || connection.established || length != 1 + 8 + 6 + 8)
            {
                Dropped(connection.address, "acceptance");
                return;
            }
            connection.guid.value = GetUInt64(data + 1);
            const uint32_t inverted = (uint32_t(data[9]) << 24) | (uint32_t(data[10]) << 16) | (uint32_t(data[11]) << 8) | data[12];
            // How the accepting side sees this peer, which GetExternalAddress reports; a later
            // acceptance replaces it.
            external.ip = ~inverted;
            external.port = uint16_t((data[13] << 8) | data[14]);
            connection.clockOffset = int64_t(GetTime()) - int64_t(GetUInt64(data + 15));
            connection.established = true;
            Surface(kIdConnectionRequestAccepted, connection.address, connection.guid);
        }

        void OnReject(Connection& connection, const uint8_t* data, size_t length)
        {
            // Just the two refusal codes pass, so the other side cannot use this byte to surface
            // some other identifier.
            if (connection.incoming || connection.established || length != 2 ||
                (data[1] != kIdInvalidPassword && data[1] != kIdNoFreeIncomingConnections))
            {
                Dropped(connection.address, "refusal");
                return;
            }
            // The refusal is the event for this attempt; without the mark, the disconnect that
            // follows would surface as a failed attempt (15) as well.
            connection.silent = true;
            Surface(data[1], connection.address, connection.guid);
        }

        // Stamps in the sender's clock become this peer's; an RPC's layout is checked here, so that
        // a bad one is dropped before anyone reads it.
        void OnMessage(Connection& connection, const uint8_t* data, size_t length)
        {
            // A frame byte and at least an identifier, so bytes[0] below exists.
            if (!connection.established || length < 2)
            {
                Dropped(connection.address, "message");
                return;
            }
            Packet packet;
            packet.sender = connection.address;
            packet.guid = connection.guid;
            // Drops the frame byte, so the packet starts at the identifier as the caller sent it.
            packet.data.assign(data + 1, data + length);
            uint8_t* bytes = packet.data.data();
            if (bytes[0] == kIdTimestamp)
            {
                // The stamp must be followed by at least the real identifier: 10 bytes or more.
                if (packet.data.size() < kTimestampedHeader + 1)
                {
                    Dropped(connection.address, "stamped message");
                    return;
                }
                PutUInt64(bytes + 1, uint64_t(int64_t(GetUInt64(bytes + 1)) + connection.clockOffset));
            }
            else if (bytes[0] == kIdRpc)
            {
                // Checked before bytes[1] and the stamp are touched, since a short packet may not
                // contain them. Calls behind a relay byte (133 or 134) start with another
                // identifier and pass through unchanged, inner stamp included.
                if (!RpcLayoutIsValid(packet.data))
                {
                    Dropped(connection.address, "remote procedure call");
                    return;
                }
                if (bytes[1] != 0)
                    PutUInt64(bytes + 2, uint64_t(int64_t(GetUInt64(bytes + 2)) + connection.clockOffset));
            }
            received.push_back(std::move(packet));
        }

        // Walks the layout that CallRpc writes: the identifier, a stamp flag of 0 or 1, 8 bytes of
        // time if flagged, the name, the parameters' bit count and their bits. Used on arrival and
        // again in HandleRpc.
        static bool RpcLayoutIsValid(const ByteBuffer& data)
        {
            BitStream stream(data.data(), data.size());
            uint8_t id = 0;
            uint8_t stamped = 0;
            uint64_t time = 0;
            std::string name;
            uint32_t bitCount = 0;
            if (!stream.ReadUInt8(id) || !stream.ReadUInt8(stamped) || stamped > 1)
                return false;
            if (stamped != 0 && !stream.ReadUInt64(time))
                return false;
            // Messages travel as whole bytes, so up to 7 padding bits may follow the parameters:
            // 13 bits take 2 bytes and leave 3 over. A whole spare byte is an error. The count is
            // compared with the unread bits first, so that the subtraction cannot wrap.
            return stream.ReadCompressedString(name, kMaxRpcNameLength) && !name.empty() &&
                   stream.ReadUInt32(bitCount) && size_t(bitCount) <= stream.GetNumberOfUnreadBits() &&
                   stream.GetNumberOfUnreadBits() - bitCount < 8;
        }

        void OnEvent(const ENetEvent& event)
        {
            // Null for a peer that Connect did not set up, which is how an incoming connection is
            // recognised.
            Connection* connection = static_cast<Connection*>(event.peer->data);
            switch (event.type)
            {
                case ENET_EVENT_TYPE_CONNECT:
                    // The incoming side just records the connection and waits for the greeting;
                    // the connecting side now sends its own. Nothing is surfaced until the
                    // greeting has been judged.
                    if (connection == nullptr)
                    {
                        auto made = std::make_unique<Connection>();
                        made->peer = event.peer;
                        made->address = FromENet(event.peer->address);
                        made->incoming = true;
                        event.peer->data = made.get();
                        // The 0 keeps ENet's default for its retry limit; with equal minimum and
                        // maximum, the given time decides when the peer counts as lost.
                        enet_peer_timeout(event.peer, 0, timeoutMs, timeoutMs);
                        connections.push_back(std::move(made));
                    }
                    else if (!connection->incoming)
                        SendHello(*connection);
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (connection != nullptr && event.packet->dataLength > 0)
                    {
                        const uint8_t* data = event.packet->data;
                        const size_t length = event.packet->dataLength;
                        switch (data[0])
                        {
                            case kFrameHello: OnHello(*connection, data, length); break;
                            case kFrameAccept: OnAccept(*connection, data, length); break;
                            case kFrameReject: OnReject(*connection, data, length); break;
                            case kFrameMessage: OnMessage(*connection, data, length); break;
                            default: Dropped(connection->address, "packet"); break;
                        }
                    }
                    // Outside the condition, so ignored and empty packets are freed too. The
                    // handlers have copied what they keep.
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (connection != nullptr)
                    {
                        // An established connection ends with 19 when the other side closed it on
                        // purpose, and with 20 otherwise. An outgoing one that was not accepted
                        // gives 15. An incoming one that did not get through its greeting ends
                        // without an event, as the caller was not told of it.
                        if (connection->established && !connection->silent)
                            Surface(event.data == kGracefulClose ? kIdDisconnectionNotification : kIdConnectionLost, connection->address, connection->guid);
                        else if (!connection->incoming && !connection->established && !connection->silent)
                            Surface(kIdConnectionAttemptFailed, connection->address, connection->guid);
                        Remove(connection);
                    }
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }

        // Handles what has already arrived, without waiting, until ENet has no further event.
        // Pongs take another path: Intercept queues them while ENet is receiving.
        void Service()
        {
            if (host == nullptr)
                return;
            ENetEvent event;
            while (host != nullptr && enet_host_service(host, &event, 0) > 0)
                OnEvent(event);
        }

        // ENet calls this for a received datagram before reading it itself. Returning 0 lets ENet
        // go on with it; 1 says it has been dealt with. The length is tested before the bytes are
        // compared.
        static int Intercept(ENetHost* host, ENetEvent*)
        {
            if (host->receivedDataLength != kPingLength || std::memcmp(host->receivedData, kPingMagic, kPingMagicLength) != 0)
                return 0;
            Impl* self = nullptr;
            {
                std::lock_guard<std::mutex> lock(HostsMutex());
                auto found = Hosts().find(host);
                if (found != Hosts().end())
                    self = found->second;
            }
            if (self == nullptr)
                return 1;
            const uint8_t kind = host->receivedData[kPingMagicLength];
            if (kind == kPingRequest)
            {
                uint8_t answer[kPingLength];
                // The asker's time goes back untouched, so this side needs no state and no
                // connection to answer.
                std::memcpy(answer, host->receivedData, kPingLength);
                answer[kPingMagicLength] = kPingAnswer;
                ENetBuffer buffer;
                buffer.data = answer;
                buffer.dataLength = kPingLength;
                enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
            }
            else if (kind == kPingAnswer)
            {
                Packet packet;
                packet.sender = FromENet(host->receivedAddress);
                packet.data.push_back(kIdPong);
                // The packet is 28 followed by the 8 bytes of time this peer put in its request,
                // big-endian and in its own clock: GetTime less that value is the round trip. The
                // GUID stays at its default, since a pong carries none.
                packet.data.insert(packet.data.end(), host->receivedData + kPingMagicLength + 1, host->receivedData + kPingLength);
                self->received.push_back(std::move(packet));
            }
            return 1;
        }

        SystemAddress external;
    };

    Peer::Peer()
        : m_Impl(new Impl())
    {
        std::random_device random;
        // Two 32-bit draws fill the 64 bits. The GUID belongs to the Peer object and survives
        // Shutdown and a new Startup.
        m_Impl->guid.value = (uint64_t(random()) << 32) ^ uint64_t(random());
    }

    Peer::~Peer()
    {
        // With no time to wait: the disconnections are sent once and the host is destroyed
        // straight away.
        Shutdown(0);
    }

    bool Peer::Startup(int maxConnections, int, uint16_t port)
    {
        // A running peer must be shut down before it can start again.
        if (m_Impl->host != nullptr || maxConnections < 0)
            return false;
        InitialiseTransport();
        ENetAddress address;
        address.host = ENET_HOST_TO_NET_32(BindIp());
        address.port = port;
        // Two peers more than the connections: refusals need a peer to be answered on.
        ENetHost* host = enet_host_create(&address, size_t(maxConnections) + 2, kChannelCount, 0, 0);
        if (host == nullptr)
            return false;
        host->intercept = &Impl::Intercept;
        // With port 0 the system picks the port, so the real one is read back from the socket.
        ENetAddress boundAddress;
        if (enet_socket_get_address(host->socket, &boundAddress) == 0)
        {
            m_Impl->bound.ip = BindIp();
            m_Impl->bound.port = boundAddress.port;
        }
        {
            std::lock_guard<std::mutex> lock(Impl::HostsMutex());
            // The intercept finds this peer through the map; without an entry it would swallow
            // pings unanswered.
            Impl::Hosts()[host] = m_Impl.get();
        }
        m_Impl->host = host;
        m_Impl->maxConnections = maxConnections;
        // Until an acceptance says otherwise, the bound address stands in for the external one.
        m_Impl->external = m_Impl->bound;
        return true;
    }

    // Starts an attempt and returns at once; the outcome arrives through Receive as 14, 15, 18 or
    // 23. Passwords above 256 bytes are turned down here, since OnHello would drop such a
    // greeting.
    bool Peer::Connect(const char* host, uint16_t port, const void* password, int passwordLength)
    {
        uint32_t ip = 0;
        if (m_Impl->host == nullptr || !ResolveHost(host, ip) || passwordLength < 0 || size_t(passwordLength) > kMaxPasswordLength)
            return false;
        SystemAddress target;
        target.ip = ip;
        target.port = port;
        // An attempt still in progress counts too. No second connection is made: the caller gets
        // true and finds a 16 in the queue.
        if (m_Impl->Find(target) != nullptr)
        {
            m_Impl->Surface(kIdAlreadyConnected, target, Guid());
            return true;
        }
        ENetAddress address = ToENet(target);
        ENetPeer* peer = enet_host_connect(m_Impl->host, &address, kChannelCount, 0);
        if (peer == nullptr)
            return false;
        enet_peer_timeout(peer, 0, m_Impl->timeoutMs, m_Impl->timeoutMs);
        auto connection = std::make_unique<Connection>();
        connection->peer = peer;
        connection->address = target;
        const uint8_t* bytes = static_cast<const uint8_t*>(password);
        if (bytes != nullptr)
            connection->password.assign(bytes, bytes + passwordLength);
        // Must be set before the host is serviced: OnEvent would otherwise see a null pointer and
        // treat this connection as incoming.
        peer->data = connection.get();
        m_Impl->connections.push_back(std::move(connection));
        enet_host_flush(m_Impl->host);
        return true;
    }

    // Drops connections, undelivered packets and addresses. The incoming password and limit, the
    // registered procedures and the timeout stay for the next Startup.
    void Peer::Shutdown(unsigned blockMs, bool)
    {
        ENetHost* host = m_Impl->host;
        if (host == nullptr)
            return;
        for (const auto& connection : m_Impl->connections)
        {
            // The caller asked for this end, so it surfaces no event.
            connection->silent = true;
            enet_peer_disconnect(connection->peer, kGracefulClose);
        }
        enet_host_flush(host);
        const uint64_t until = GetTime() + blockMs;
        ENetEvent event;
        // Gives the other sides up to blockMs to confirm, in waits of at most 10 ms, and stops
        // early once the list is empty. With 0 the loop does not run.
        while (!m_Impl->connections.empty() && GetTime() < until)
        {
            if (enet_host_service(host, &event, 10) > 0)
                m_Impl->OnEvent(event);
        }
        {
            std::lock_guard<std::mutex> lock(Impl::HostsMutex());
            // Taken out before the host is destroyed, so the map does not hold a dead pointer.
            Impl::Hosts().erase(host);
        }
        for (const auto& connection : m_Impl->connections)
            connection->peer->data = nullptr;
        m_Impl->connections.clear();
        enet_host_destroy(host);
        m_Impl->host = nullptr;
        m_Impl->received.clear();
        m_Impl->bound = SystemAddress();
        m_Impl->external = SystemAddress();
    }

    void Peer::CloseConnection(const SystemAddress& address, bool notify)
    {
        Connection* connection = m_Impl->Find(address);
        if (connection == nullptr)
            return;
        if (notify)
        {
            connection->silent = true;
            enet_peer_disconnect(connection->peer, kGracefulClose);
            enet_host_flush(m_Impl->host);
            // The object stays until ENet reports the disconnection. Without its address it is no
            // longer found, counted or sent to, and a new Connect to the same place can begin
            // meanwhile.
            connection->address = SystemAddress();
        }
        else
        {
            // Saved first, because Remove destroys the connection. The reset sends nothing, so the
            // other side finds out by its own time-out.
            ENetPeer* peer = connection->peer;
            m_Impl->Remove(connection);
            enet_peer_reset(peer);
        }
    }

    bool Peer::IsActive() const { return m_Impl->host != nullptr; }

    bool Peer::IsConnected(const SystemAddress& address) const { return m_Impl->Established(address) != nullptr; }

    int Peer::NumberOfConnections() const
    {
        int count = 0;
        // Leaves out handshakes in progress and connections that CloseConnection is still winding
        // down.
        for (const auto& connection : m_Impl->connections)
            count += connection->established && !connection->address.IsUnassigned() ? 1 : 0;
        return count;
    }

    int Peer::GetMaximumNumberOfPeers() const { return m_Impl->maxConnections; }
    // Takes effect on the next greeting; lowering the limit closes no existing connection.
    void Peer::SetMaximumIncomingConnections(int count) { m_Impl->maxIncoming = count < 0 ? 0 : count; }
    int Peer::GetMaximumIncomingConnections() const { return m_Impl->maxIncoming; }

    void Peer::SetIncomingPassword(const void* password, int length)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(password);
        // Null or an empty length means no password, which matches an empty one in the greeting.
        // Longer ones are cut to 256 bytes, the most a greeting can carry.
        if (bytes == nullptr || length <= 0)
            m_Impl->incomingPassword.clear();
        else
            m_Impl->incomingPassword.assign(bytes, bytes + std::min<size_t>(size_t(length), kMaxPasswordLength));
    }

    std::string Peer::GetIncomingPassword() const
    {
        return std::string(m_Impl->incomingPassword.begin(), m_Impl->incomingPassword.end());
    }

    void Peer::SetSecurity(bool on) { m_Impl->security = on; }
    bool Peer::GetSecurity() const { return m_Impl->security; }
    SystemAddress Peer::GetBoundAddress() const { return m_Impl->bound; }
    SystemAddress Peer::GetInternalAddress() const { return m_Impl->bound; }
    SystemAddress Peer::GetExternalAddress(const SystemAddress&) const { return m_Impl->external; }

    Guid Peer::GetGuid(const SystemAddress& address) const
    {
        if (address.IsUnassigned())
            return m_Impl->guid;
        Connection* connection = m_Impl->Established(address);
        // An address without an established connection gives the default GUID, every bit set.
        return connection != nullptr ? connection->guid : Guid();
    }

    bool Peer::Ping(const char* host, uint16_t port)
    {
        uint32_t ip = 0;
        // Needs a started host, because the answer comes back to the same socket and is picked up
        // by Intercept.
        if (m_Impl->host == nullptr || !ResolveHost(host, ip))
            return false;
        uint8_t request[kPingLength];
        std::memcpy(request, kPingMagic, kPingMagicLength);
        request[kPingMagicLength] = kPingRequest;
        PutUInt64(request + kPingMagicLength + 1, GetTime());
        SystemAddress target;
        target.ip = ip;
        target.port = port;
        ENetAddress address = ToENet(target);
        ENetBuffer buffer;
        buffer.data = request;
        buffer.dataLength = kPingLength;
        // True means the datagram was handed to the system, not that anyone answered.
        return enet_socket_send(m_Impl->host->socket, &address, &buffer, 1) == int(kPingLength);
    }

    int Peer::GetLastPing(const SystemAddress& address) const
    {
        Connection* connection = m_Impl->Established(address);
        // ENet's own running estimate for the connection, independent of the unconnected Ping
        // above.
        return connection != nullptr ? int(connection->peer->roundTripTime) : -1;
    }

    void Peer::SetOccasionalPing(bool on) { m_Impl->occasionalPing = on; }

    bool Peer::Send(const BitStream& stream, Priority priority, Reliability reliability, int channel,
                    const SystemAddress& address, bool broadcast)
    {
        // The bit count is not sent: a stream of 13 bits arrives as 2 bytes, padded with zeros.
        return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
    }

    bool Peer::Send(const uint8_t* data, size_t byteCount, Priority priority, Reliability reliability, int channel,
                    const SystemAddress& address, bool broadcast)
    {
        // Broadcasting with the unassigned address leaves no one out, because SendTo has already
        // skipped connections without an address.
        return SendTo(data, byteCount, priority, reliability, channel, [&](const SystemAddress& candidate) {
            return broadcast ? candidate != address : candidate == address;
        });
    }

    bool Peer::Send(const BitStream& stream, Priority priority, Reliability reliability, int channel,
                    const std::vector<SystemAddress>& addresses)
    {
        return SendTo(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, [&](const SystemAddress& candidate) {
            return std::find(addresses.begin(), addresses.end(), candidate) != addresses.end();
        });
    }

    // Returns true when the message was queued for at least one connection, which says nothing
    // about delivery.
    bool Peer::SendTo(const uint8_t* data, size_t byteCount, Priority, Reliability reliability, int,
                      const std::function<bool(const SystemAddress&)>& chosen)
    {
        if (m_Impl->host == nullptr || byteCount == 0)
            return false;
        uint8_t enetChannel = kChannelReliableOrdered;
        bool reliable = true;
        if (reliability == kUnreliableSequenced)
        {
            enetChannel = kChannelUnreliableSequenced;
            reliable = false;
        }
        else if (reliability == kReliable)
            enetChannel = kChannelReliable;
        // One packet for every chosen connection: the transport counts its references.
        ENetPacket* packet = nullptr;
        bool sent = false;
        for (const auto& connection : m_Impl->connections)
        {
            if (!connection->established || connection->address.IsUnassigned() || !chosen(connection->address))
                continue;
            if (packet == nullptr)
            {
                // Made at the first match, so nothing is allocated when no connection is chosen.
                // One byte more than the message, for the frame byte in front.
                packet = enet_packet_create(nullptr, byteCount + 1, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
                if (packet == nullptr)
                    return false;
                packet->data[0] = kFrameMessage;
                std::memcpy(packet->data + 1, data, byteCount);
            }
            if (enet_peer_send(connection->peer, enetChannel, packet) == 0)
                sent = true;
        }
        // A count of 0 means no connection took the packet, so it is still ours. This has to come
        // before the flush, which may free an unreliable packet once it is sent.
        if (packet != nullptr && packet->referenceCount == 0)
            enet_packet_destroy(packet);
        if (m_Impl->heldSends == 0)
            enet_host_flush(m_Impl->host);
        return sent;
    }

    void Peer::HoldSends()
    {
        // Receive services the host, which can also send what is queued, so keep it outside a held
        // stretch if the messages must leave together.
        m_Impl->heldSends++;
    }

    void Peer::ReleaseSends()
    {
        // Only the outermost release flushes: after two holds the first release just counts down.
        // A release without a hold does nothing.
        if (m_Impl->heldSends > 0 && --m_Impl->heldSends == 0 && m_Impl->host != nullptr)
            enet_host_flush(m_Impl->host);
    }

    bool Peer::Receive(Packet& packet)
    {
        // The network is looked at only when the queue is empty, and one pass can queue several
        // packets, so call this until it returns false.
        if (m_Impl->received.empty())
            m_Impl->Service();
        if (m_Impl->received.empty())
            return false;
        packet = std::move(m_Impl->received.front());
        m_Impl->received.pop_front();
        return true;
    }

    void Peer::RegisterRpc(const char* name, RpcCallback callback)
    {
        if (name != nullptr && name[0] != '\0')
            m_Impl->procedures[name] = std::move(callback);
    }

    void Peer::UnregisterRpc(const char* name)
    {
        if (name != nullptr)
            m_Impl->procedures.erase(name);
    }

    bool Peer::CallRpc(const char* name, const BitStream& parameters, Priority priority, Reliability reliability,
                       int channel, const SystemAddress& address, bool broadcast, bool timestamp,
                       uint8_t relayId, const SystemAddress& finalTarget, uint64_t stampTime)
    {
        // Too long a name is refused here; WriteCompressedString would cut it and the call would
        // go out under another name.
        if (name == nullptr || name[0] == '\0' || std::strlen(name) > kMaxRpcNameLength)
            return false;
        BitStream call;
        // The relay bytes come before the 11, so the relay's OnMessage does not take the message
        // for a call to itself. With 134 they are 7 bytes: the identifier and the 6 of the
        // address.
        if (relayId != 0)
        {
            call.WriteUInt8(relayId);
            if (relayId == 134)
                call.WriteAddress(finalTarget);
        }
        call.WriteUInt8(kIdRpc);
        call.WriteUInt8(timestamp ? 1 : 0);
        if (timestamp)
            call.WriteUInt64(stampTime != 0 ? stampTime : GetTime());
        call.WriteCompressedString(name, kMaxRpcNameLength);
        // Needed because the message travels as whole bytes. "Move" with 13 bits and no stamp
        // takes 1 + 1 + 2 + 4 + 4 + 2 = 14 bytes, and the count tells the receiver to leave out
        // the last 3 bits.
        call.WriteUInt32(uint32_t(parameters.GetNumberOfBitsUsed()));
        call.WriteStream(parameters);
        return Send(call, priority, reliability, channel, address, broadcast);
    }

    bool Peer::HandleRpc(const Packet& packet, std::string& error)
    {
        // The caller may pass a packet that did not come through OnMessage, so the layout is
        // checked again. The reads below rely on it and do not test their results.
        if (!Impl::RpcLayoutIsValid(packet.data))
        {
            error = "The remote procedure call from " + packet.sender.ToString() + " is malformed";
            return false;
        }
        BitStream stream(packet.data.data(), packet.data.size());
        uint8_t id = 0;
        uint8_t stamped = 0;
        uint64_t time = 0;
        std::string name;
        uint32_t bitCount = 0;
        stream.ReadUInt8(id);
        stream.ReadUInt8(stamped);
        if (stamped != 0)
            stream.ReadUInt64(time);
        stream.ReadCompressedString(name, kMaxRpcNameLength);
        stream.ReadUInt32(bitCount);
        auto found = m_Impl->procedures.find(name);
        if (found == m_Impl->procedures.end())
        {
            error = "The remote procedure '" + name + "' is not registered";
            return false;
        }
        BitStream payload;
        // Copies exactly the counted bits into a stream of their own, leaving the padding behind.
        for (uint32_t i = 0; i < bitCount; ++i)
        {
            bool bit = false;
            stream.ReadBit(bit);
            payload.WriteBit(bit);
        }
        // The payload and the name point into locals, so the callback must copy what it wants to
        // keep. The time stays 0 without a stamp.
        RpcCall call = { payload.GetData(), bitCount, packet.sender, time, name.c_str() };
        // The callback may unregister itself: call a copy.
        RpcCallback callback = found->second;
        callback(call);
        return true;
    }

    void Peer::SetTimeoutForTesting(unsigned milliseconds)
    {
        // Kept for connections made later; the loop below applies it to those that exist.
        m_Impl->timeoutMs = milliseconds;
        for (const auto& connection : m_Impl->connections)
            enet_peer_timeout(connection->peer, 0, milliseconds, milliseconds);
    }
}
