// Test helper: the loopback HTTP(S) server of Tests/Servers, started on 127.0.0.1 for the
// lifetime of the object, with the log of the requests it received.
#pragma once

#include "Tests/Support/LoopbackServerProcess.h"
#include <string>
#include <vector>

class LoopbackHttpServer
{
public:
    using Request = LoopbackServerProcess::Request;

    // TLS when certificate and key (PEM files) are given; "/file/NAME" serves the files of
    // servedFolder when one is given.
    LoopbackHttpServer(const std::string& certificateFile = "", const std::string& keyFile = "",
                       const std::string& servedFolder = "");

    bool IsRunning() const { return m_Process.IsRunning(); }
    int GetPort() const { return m_Process.GetPort(); }
    // "http://127.0.0.1:<port>" + path (https for a TLS server).
    std::string Url(const std::string& path) const;
    std::vector<Request> Requests() const { return m_Process.Requests(); }

    // Writes a self-signed certificate for 127.0.0.1 and its key into folder (with openssl).
    static bool MakeSelfSignedCertificate(const std::string& folder, std::string& certificateFile, std::string& keyFile);

private:
    static std::vector<std::string> ArgumentsOf(const std::string& certificateFile, const std::string& keyFile,
                                                const std::string& servedFolder);

    LoopbackServerProcess m_Process;
    bool m_TLS;
};
