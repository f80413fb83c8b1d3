/*
 * Drives the protocol server child over plain sockets, one new connection per exchange. Send and
 * the control calls all end in SendTo, which writes a request, reads to the end of the stream and
 * parses the answer. Violations are fetched through such a control call too, and m_Fetched
 * remembers how many the test has already seen. That fetch needs a live server, so teardown does
 * it before stopping the process.
 */
#include "Tests/Support/LoopbackProtocolServer.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

namespace
{
    // Reads until the server closes the connection (every request asks it to).
    bool ReadAll(int fd, std::string& out)
    {
        char buffer[65536];
        for (;;)
        {
            // A receive timeout also comes back as a negative result, so a stalled answer counts
            // as a failure and not as an end.
            const ssize_t read = recv(fd, buffer, sizeof(buffer), 0);
            if (read == 0)
                return true;
            if (read < 0)
                return false;
            out.append(buffer, static_cast<size_t>(read));
        }
    }

    bool SendAll(int fd, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
            // closed by the server into an error return; without it SIGPIPE could end the test
            // process.
            const ssize_t done = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (done <= 0)
                return false;
            sent += static_cast<size_t>(done);
        }
        return true;
    }

    LoopbackProtocolServer::Reply ParseReply(const std::string& response)
    {
        LoopbackProtocolServer::Reply reply;
        const size_t headerEnd = response.find("\r\n\r\n");
        // An answer without a complete header block, or with another HTTP version, keeps status 0,
        // the same as no answer.
        if (headerEnd == std::string::npos || response.compare(0, 9, "HTTP/1.1 ") != 0)
            return reply;
        // The prefix is 9 characters long, so for "HTTP/1.1 404 Not Found" atoi starts at "404"
        // and stops at the space.
        reply.status = atoi(response.c_str() + 9);
        reply.body = response.substr(headerEnd + 4);
        return reply;
    }
}

LoopbackProtocolServer::LoopbackProtocolServer()
    : m_Process("loopback_protocol_server.py", {})
    , m_Fetched(0)
{
}

LoopbackProtocolServer::~LoopbackProtocolServer()
{
    // A server that never started has port 0 and nothing to ask; a test has to check IsRunning
    // itself to notice that.
    if (!IsRunning())
        return;
    // Must come before Stop, which ends the server and resets the port. The fetch also matters to
    // the exit status below: the server exits with 1 when violations were left unfetched.
    ExpectNoViolations();
    const int status = m_Process.Stop();
    EXPECT_EQ(0, status) << "the protocol server's exit status";
}

std::string LoopbackProtocolServer::ServerUrl() const
{
    return "http://127.0.0.1:" + std::to_string(GetPort());
}

LoopbackProtocolServer::Reply LoopbackProtocolServer::Send(const std::string& method, const std::string& path,
                                                           const std::string& body, const Headers& headers)
{
    return SendTo(GetPort(), method, path, body, headers);
}

LoopbackProtocolServer::Reply LoopbackProtocolServer::SendTo(int port, const std::string& method, const std::string& path,
                                                             const std::string& body, const Headers& headers)
{
    Reply reply;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return reply;
    // A stalled answer must not hang the test.
    timeval timeout = { 60, 0 };
    // The limit applies to each recv, not to the whole exchange.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connection: close is what lets ReadAll finish, since the end of the stream marks the end of
    // the answer. Content-Length counts the bytes of body as given, with no escaping done here.
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& header : headers)
        request += header.first + ": " + header.second + "\r\n";
    request += "\r\n" + body;
    std::string response;
    // The steps run in order and stop at the first failure. Bytes received before a failed read
    // are dropped, so the caller sees status 0 and not half an answer.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && SendAll(fd, request) &&
        ReadAll(fd, response))
        reply = ParseReply(response);
    close(fd);
    return reply;
}

LoopbackProtocolServer::Reply LoopbackProtocolServer::Control(const std::string& op, const std::string& json)
{
    return Send("POST", "/__control/" + op, json, { { "Content-Type", "application/json" } });
}

bool LoopbackProtocolServer::SetScenario(const std::string& json)
{
    return Control("scenario", json).status == 200;
}

bool LoopbackProtocolServer::SetClock(int64_t unixSeconds)
{
    return Control("clock", "{\"now\": " + std::to_string(unixSeconds) + "}").status == 200;
}

bool LoopbackProtocolServer::ClearStore()
{
    return Control("clear_store").status == 200;
}

std::vector<std::string> LoopbackProtocolServer::FetchViolations()
{
    std::vector<std::string> violations;
    const Reply reply = Control("violations");
    // With exceptions turned off, a body that is not JSON gives a discarded value, which the next
    // check catches.
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || answer.is_discarded() || !answer.contains("violations"))
    {
        // A failed fetch is reported as a violation itself, so a server that died cannot pass for
        // one with nothing to report. m_Fetched stays as it was.
        violations.push_back("the protocol server gave no violations (status " + std::to_string(reply.status) + ")");
        return violations;
    }
    const nlohmann::json& all = answer["violations"];
    // The answer is taken as the full list since the start. With m_Fetched at 1 and three entries,
    // entries 1 and 2 are returned and m_Fetched becomes 3.
    for (size_t i = m_Fetched; i < all.size(); i++)
        violations.push_back(all[i].value("request", "") + ": " + all[i].value("what", ""));
    m_Fetched = all.size();
    return violations;
}

void LoopbackProtocolServer::ExpectNoViolations()
{
    for (const std::string& violation : FetchViolations())
        ADD_FAILURE() << "protocol violation: " << violation;
}

std::string LoopbackProtocolServer::LiteralsFile()
{
    const char* source = getenv("DUROZ_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/Tests/Servers/protocol_literals.json";
}
