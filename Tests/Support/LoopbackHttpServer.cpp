#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace
{
    // Debian's interpreter by its full path: another python3 may come first on PATH.
    const char kPython[] = "/usr/bin/python3";

    std::string ServerScript()
    {
        const char* source = getenv("DUROZ_SOURCE_DIR");
        return std::string(source != nullptr ? source : ".") + "/Tests/Servers/loopback_http_server.py";
    }

    // What posix_spawn takes: pointers into the arguments, then NULL.
    std::vector<char*> ArgvOf(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        return argv;
    }

    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    const std::string* FindHeader(const HeaderList& headers, const std::string& name)
    {
        for (const auto& header : headers)
        {
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return &header.second;
        }
        return nullptr;
    }

    bool RunQuietly(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv = ArgvOf(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
}

std::string LoopbackHttpServer::Request::Header(const std::string& name) const
{
    const std::string* value = FindHeader(headers, name);
    return value != nullptr ? *value : std::string();
}

bool LoopbackHttpServer::Request::HasHeader(const std::string& name) const
{
    return FindHeader(headers, name) != nullptr;
}

LoopbackHttpServer::LoopbackHttpServer(const std::string& certificateFile, const std::string& keyFile,
                                       const std::string& servedFolder)
    : m_Pid(0)
    , m_StdinFd(-1)
    , m_Port(0)
    , m_TLS(!certificateFile.empty())
{
    m_Folder = MakeTemporaryFolder("http");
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
    m_StdinFd = stdinFds[1];
    std::vector<std::string> arguments = { kPython, ServerScript(), "--log", m_LogFile };
    if (m_TLS)
    {
        arguments.insert(arguments.end(), { "--cert", certificateFile, "--key", keyFile });
    }
    if (!servedFolder.empty())
    {
        arguments.insert(arguments.end(), { "--root", servedFolder });
    }
    std::vector<char*> argv = ArgvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, stdinFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, stdinFds[1]);
    const int spawned = posix_spawn(&m_Pid, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    close(stdinFds[0]);
    if (spawned != 0)
    {
        m_Pid = 0;
        close(pipeFds[0]);
        return;
    }
    FILE* out = fdopen(pipeFds[0], "r");
    char line[64] = {};
    if (out != nullptr && fgets(line, sizeof(line), out) != nullptr)
        sscanf(line, "PORT %d", &m_Port);
    if (out != nullptr)
        fclose(out);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_Pid > 0)
    {
        kill(m_Pid, SIGTERM);
        int status = 0;
        waitpid(m_Pid, &status, 0);
    }
    if (m_StdinFd >= 0)
        close(m_StdinFd);
    RemoveTemporaryFolder(m_Folder);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return std::string(m_TLS ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const
{
    std::vector<Request> requests;
    std::ifstream log(m_LogFile);
    std::string line;
    while (std::getline(log, line))
    {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded())
            continue;
        Request request;
        request.method = entry.value("method", "");
        request.path = entry.value("path", "");
        request.body = entry.value("body", "");
        for (const auto& header : entry.at("headers"))
            request.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        requests.push_back(request);
    }
    return requests;
}

bool LoopbackHttpServer::MakeSelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile)
{
    certificateFile = folder + "/loopback-cert.pem";
    keyFile = folder + "/loopback-key.pem";
    return RunQuietly({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile, "-out", certificateFile,
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
}
