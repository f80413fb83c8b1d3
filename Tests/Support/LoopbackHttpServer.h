// Test helper: the loopback HTTP(S) server of Tests/Servers, started on 127.0.0.1 for the
// lifetime of the object, with the log of the requests it received.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        // In the order they arrived.
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // Empty when absent; names compare without case.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    // TLS when certificate and key (PEM files) are given; "/file/NAME" serves the files of
    // servedFolder when one is given.
    LoopbackHttpServer(const std::string& certificateFile = "", const std::string& keyFile = "",
                       const std::string& servedFolder = "");
    ~LoopbackHttpServer();

    bool IsRunning() const { return m_Port != 0; }
    int GetPort() const { return m_Port; }
    // "http://127.0.0.1:<port>" + path (https for a TLS server).
    std::string Url(const std::string& path) const;
    std::vector<Request> Requests() const;

    // Writes a self-signed certificate for 127.0.0.1 and its key into folder (with openssl).
    static bool MakeSelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile);

private:
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string m_Folder;
    std::string m_LogFile;
    pid_t m_Pid;
    int m_StdinFd;
    int m_Port;
    bool m_TLS;
};
