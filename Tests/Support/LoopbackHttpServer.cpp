/*
 * Turns a certificate, key and folder into command-line options for a child server process, then
 * builds URLs from the port that process announced. The TLS choice is fixed at construction by
 * whether a certificate file was named. A test wanting TLS therefore makes the certificate first
 * and passes both resulting paths to the constructor.
 */
#include "Tests/Support/LoopbackHttpServer.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    bool RunQuietly(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv = LoopbackServerProcess::ArgvOf(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // The program is looked up on PATH. A non-zero result means no child was started, so there
        // is nothing to wait for.
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
}

LoopbackHttpServer::LoopbackHttpServer(const std::string& certificateFile, const std::string& keyFile,
                                       const std::string& servedFolder)
    : m_Process("loopback_http_server.py", ArgumentsOf(certificateFile, keyFile, servedFolder))
    , m_TLS(!certificateFile.empty())
{
}

std::vector<std::string> LoopbackHttpServer::ArgumentsOf(const std::string& certificateFile, const std::string& keyFile,
                                                         const std::string& servedFolder)
{
    std::vector<std::string> arguments;
    // The certificate alone decides: a key given without one is ignored and the server speaks
    // plain HTTP.
    if (!certificateFile.empty())
        arguments.insert(arguments.end(), { "--cert", certificateFile, "--key", keyFile });
    if (!servedFolder.empty())
        arguments.insert(arguments.end(), { "--root", servedFolder });
    return arguments;
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return std::string(m_TLS ? "https" : "http") + "://127.0.0.1:" + std::to_string(GetPort()) + path;
}

bool LoopbackHttpServer::MakeSelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile)
{
    // Both paths are set before openssl runs, so they are filled in even when the result is false.
    certificateFile = folder + "/loopback-cert.pem";
    keyFile = folder + "/loopback-key.pem";
    // -nodes leaves the key unencrypted, so loading it needs no passphrase.
    return RunQuietly({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile, "-out", certificateFile,
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
}
