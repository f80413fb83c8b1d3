// Test helper: one loopback test server of Tests/Servers as a child process. It is started with
// Debian's python3 and a request log of its own, announces its port on 127.0.0.1 and ends when
// its standard input closes, also when the test process dies.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class LoopbackServerProcess
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        // In the order they arrived.
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // How many requests the server was serving when this one arrived, itself included (0
        // from a server that does not count).
        int held = 0;

        // Empty when absent; names compare without case.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    // Starts Tests/Servers/<script> with "--log <file>" and the arguments.
    LoopbackServerProcess(const std::string& script, const std::vector<std::string>& arguments);
    ~LoopbackServerProcess();

    bool IsRunning() const { return m_Port != 0; }
    int GetPort() const { return m_Port; }
    // Every request the server logged, in order.
    std::vector<Request> Requests() const;
    // Closes the server's standard input and waits for it to end (killing it when it does not
    // within 10 s); its exit status, or -1 when it did not exit by itself or had already ended.
    int Stop();

    // What posix_spawn takes: pointers into the arguments, then NULL.
    static std::vector<char*> ArgvOf(const std::vector<std::string>& arguments);
    // Waits up to 10 s for the child to exit (meanwhile called between looks), then kills it:
    // its exit status, or -1 when it did not exit by itself.
    static int EndChild(pid_t pid, const std::function<void()>& meanwhile = nullptr);

private:
    LoopbackServerProcess(const LoopbackServerProcess&) = delete;
    LoopbackServerProcess& operator=(const LoopbackServerProcess&) = delete;

    std::string m_Folder;
    std::string m_LogFile;
    pid_t m_Pid;
    int m_StdinFd;
    int m_Port;
};
