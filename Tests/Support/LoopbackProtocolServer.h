// Test helper: the loopback game-protocol server of Tests/Servers, started on 127.0.0.1 for the
// lifetime of the object. It checks every request against the protocol and answers from the
// scenario the test gives it (Tests/Servers/loopback_protocol_server.py says how). The
// destructor is the teardown: every violation not fetched before it fails the running test.
#pragma once

#include "Tests/Support/LoopbackServerProcess.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LoopbackProtocolServer
{
public:
    struct Reply
    {
        // 0 when no answer came.
        int status = 0;
        std::string body;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    LoopbackProtocolServer();
    ~LoopbackProtocolServer();

    bool IsRunning() const { return m_Process.IsRunning(); }
    int GetPort() const { return m_Process.GetPort(); }
    // "http://127.0.0.1:<port>": the game server's address for the settings.
    std::string ServerUrl() const;
    std::vector<LoopbackServerProcess::Request> Requests() const { return m_Process.Requests(); }

    // One exchange with the server, for requests a test makes by hand.
    Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
               const Headers& headers = Headers());
    // The same with a server on 127.0.0.1 and port.
    static Reply SendTo(int port, const std::string& method, const std::string& path, const std::string& body = "",
                        const Headers& headers = Headers());
    // A control call (scenario, clock, clear_store, log, ...) with its JSON arguments.
    Reply Control(const std::string& op, const std::string& json = "{}");
    bool SetScenario(const std::string& json);
    bool SetClock(int64_t unixSeconds);
    // What the client's store being cleared means to the signatures the server expects.
    bool ClearStore();

    // The violations recorded since the last fetch, one text each.
    std::vector<std::string> FetchViolations();
    // Fails the running test once per violation recorded since the last fetch.
    void ExpectNoViolations();

    // The literal file the server and the client share.
    static std::string LiteralsFile();

private:
    LoopbackServerProcess m_Process;
    size_t m_Fetched;
};
