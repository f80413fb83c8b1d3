#include "Tests/Support/NetKitStandInProcess.h"
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "Tests/Support/LoopbackServerProcess.h"

extern char** environ;

NetKitStandInProcess::NetKitStandInProcess(const std::vector<std::string>& arguments)
{
    const char* binary = getenv("DUROZ_BINARY_DIR");
    const std::string program = std::string(binary != nullptr ? binary : ".") + "/Tests/Servers/NetKit/NetKitStandIn";
    int outputFds[2], stdinFds[2];
    if (pipe(outputFds) != 0)
        return;
    if (pipe(stdinFds) != 0)
    {
        close(outputFds[0]);
        close(outputFds[1]);
        return;
    }
    fcntl(stdinFds[1], F_SETFD, FD_CLOEXEC);
    fcntl(outputFds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> all = { program };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = LoopbackServerProcess::ArgvOf(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, stdinFds[0], 0);
    const int spawned = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outputFds[1]);
    close(stdinFds[0]);
    m_StdinFd = stdinFds[1];
    m_OutputFd = outputFds[0];
    if (spawned != 0)
    {
        m_Pid = 0;
        return;
    }
    // The port line comes first, within a few seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_Lines.empty() && std::chrono::steady_clock::now() < giveUp)
    {
        pollfd output = { m_OutputFd, POLLIN, 0 };
        if (poll(&output, 1, 100) > 0)
            ReadAvailable();
        if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
        {
            m_Pid = 0;
            break;
        }
    }
    if (!m_Lines.empty())
        sscanf(m_Lines.front().c_str(), "PORT %d", &m_Port);
}

NetKitStandInProcess::~NetKitStandInProcess()
{
    Stop();
    if (m_OutputFd >= 0)
        close(m_OutputFd);
}

void NetKitStandInProcess::ReadAvailable()
{
    if (m_OutputFd < 0)
        return;
    for (;;)
    {
        pollfd output = { m_OutputFd, POLLIN, 0 };
        if (poll(&output, 1, 0) <= 0 || (output.revents & POLLIN) == 0)
            return;
        char buffer[4096];
        const ssize_t count = read(m_OutputFd, buffer, sizeof(buffer));
        if (count <= 0)
            return;
        m_Pending.append(buffer, size_t(count));
        size_t end;
        while ((end = m_Pending.find('\n')) != std::string::npos)
        {
            m_Lines.push_back(m_Pending.substr(0, end));
            m_Pending.erase(0, end + 1);
        }
    }
}

bool NetKitStandInProcess::Said(const std::string& prefix)
{
    return !Lines(prefix).empty();
}

std::vector<std::string> NetKitStandInProcess::Lines(const std::string& prefix)
{
    ReadAvailable();
    std::vector<std::string> found;
    for (const std::string& line : m_Lines)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

int NetKitStandInProcess::Stop()
{
    if (m_StdinFd >= 0)
    {
        close(m_StdinFd);
        m_StdinFd = -1;
    }
    if (m_Pid <= 0)
        return -1;
    const int status = LoopbackServerProcess::EndChild(m_Pid, [this]() { ReadAvailable(); });
    ReadAvailable();
    m_Pid = 0;
    m_Port = 0;
    return status;
}
