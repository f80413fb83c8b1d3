/*
 * Starts a Python server script with pipes on its standard input and output, and reads its port
 * from the first output line. The constructor blocks until that line or the end of output arrives;
 * a failure on the way leaves m_Port at 0, which IsRunning reports. Holding m_StdinFd open keeps
 * the server alive, and Stop closes it and collects the exit status. Requests reads the log file
 * the server writes, which lasts until the destructor removes the folder.
 */
#include "Tests/Support/LoopbackServerProcess.h"
#include "Tests/Support/TemporaryFolder.h"
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace
{
    // Debian's interpreter by its full path: another python3 may come first on PATH.
    const char kServerPython[] = "/usr/bin/python3";

    std::string ServerScriptPath(const std::string& script)
    {
        const char* source = getenv("DUROZ_SOURCE_DIR");
        return std::string(source != nullptr ? source : ".") + "/Tests/Servers/" + script;
    }

    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    // The first match wins when a name is repeated. The result points into headers and is valid
    // only while that list is unchanged.
    const std::string* FindLoggedHeader(const HeaderList& headers, const std::string& name)
    {
        for (const auto& header : headers)
        {
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return &header.second;
        }
        return nullptr;
    }
}

std::string LoopbackServerProcess::Request::Header(const std::string& name) const
{
    // A header with an empty value looks the same as an absent one here; HasHeader tells them
    // apart.
    const std::string* value = FindLoggedHeader(headers, name);
    return value != nullptr ? *value : std::string();
}

bool LoopbackServerProcess::Request::HasHeader(const std::string& name) const
{
    return FindLoggedHeader(headers, name) != nullptr;
}

LoopbackServerProcess::LoopbackServerProcess(const std::string& script, const std::vector<std::string>& arguments)
    : m_Pid(0)
    , m_StdinFd(-1)
    , m_Port(0)
{
    m_Folder = MakeTemporaryFolder("loopback");
    if (m_Folder.empty())
        return;
    m_LogFile = m_Folder + "/requests.log";

    int pipeFds[2];
    int stdinFds[2];
    if (pipe(pipeFds) != 0)
        return;
    if (pipe(stdinFds) != 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    // The server ends when this end closes, also when the test process dies.
    fcntl(stdinFds[1], F_SETFD, FD_CLOEXEC);
    // Stored before the spawn, so that Stop closes it even when no child was started.
    m_StdinFd = stdinFds[1];
    std::vector<std::string> all = { kServerPython, "-B", ServerScriptPath(script), "--log", m_LogFile };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgvOf(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, stdinFds[0], 0);
    // The child must not keep a write end of its own standard input, or it would never see that
    // input close.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, stdinFds[1]);
    const int spawned = posix_spawn(&m_Pid, kServerPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing this copy, fgets below would never see the end of output if the server died
    // before printing its port.
    close(pipeFds[1]);
    close(stdinFds[0]);
    if (spawned != 0)
    {
        // After a failed spawn the pid is not reliable; 0 makes Stop skip the wait.
        m_Pid = 0;
        close(pipeFds[0]);
        return;
    }
    FILE* out = fdopen(pipeFds[0], "r");
    char line[64] = {};
    // A line "PORT 40123" sets m_Port to 40123. Another line, or none, leaves it at 0, though the
    // child may still be running and is ended by the destructor.
    if (out != nullptr && fgets(line, sizeof(line), out) != nullptr)
        sscanf(line, "PORT %d", &m_Port);
    if (out != nullptr)
        fclose(out);
    else
        close(pipeFds[0]);
}

LoopbackServerProcess::~LoopbackServerProcess()
{
    // The server has to be gone before the folder holding its log is removed.
    Stop();
    RemoveTemporaryFolder(m_Folder);
}

int LoopbackServerProcess::Stop()
{
    if (m_StdinFd >= 0)
    {
        close(m_StdinFd);
        m_StdinFd = -1;
    }
    if (m_Pid <= 0)
        return -1;
    const int status = EndChild(m_Pid);
    // Clearing the pid makes a second Stop return -1 instead of waiting for a process that is
    // already collected. The log file stays, so Requests still works after Stop.
    m_Pid = 0;
    m_Port = 0;
    return status;
}

int LoopbackServerProcess::EndChild(pid_t pid, const std::function<void()>& meanwhile)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t ended = 0;
    // With WNOHANG, 0 means still running, the pid means ended and a negative value means an
    // error. Time spent in meanwhile counts towards the deadline.
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    {
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        // Waits again after the kill so that no zombie process is left behind.
        waitpid(pid, &status, 0);
        return -1;
    }
    if (ended < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<char*> LoopbackServerProcess::ArgvOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers refer to the strings' own memory, so arguments must outlive the result and stay
    // unchanged; a temporary list would leave them dangling.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::vector<LoopbackServerProcess::Request> LoopbackServerProcess::Requests() const
{
    std::vector<Request> requests;
    std::ifstream log(m_LogFile);
    std::string line;
    while (std::getline(log, line))
    {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        // A line that is not complete JSON, such as one still being written, is skipped.
        if (entry.is_discarded())
            continue;
        Request request;
        request.method = entry.value("method", "");
        request.path = entry.value("path", "");
        request.body = entry.value("body", "");
        request.held = entry.value("held", 0);
        // Unlike the fields above, headers has no default: at() throws when an entry lacks it or a
        // header is not a name and value pair.
        for (const auto& header : entry.at("headers"))
            request.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        requests.push_back(request);
    }
    return requests;
}
