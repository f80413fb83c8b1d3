// One HTTP(S) or file transfer over libcurl, driven by the main run loop. Every delegate
// callback arrives on the main thread from a run-loop turn of its own: libcurl's callbacks only
// queue what happened, and the queue is delivered once libcurl has returned.
#pragma once

#include <atomic>
#include <vector>
#include "Platform/UrlLoading/URLRequest.h"

class URLConnection;

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() {}
    virtual void ConnectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void ConnectionDidReceiveData(URLConnection&, const uint8_t*, size_t) {}
    virtual void ConnectionDidSendBodyData(URLConnection&, int64_t /*bytesWritten*/, int64_t /*totalBytesWritten*/,
                                           int64_t /*totalBytesExpectedToWrite*/) {}
    virtual void ConnectionDidFailWithError(URLConnection&, const URLError&) {}
    virtual void ConnectionDidFinishLoading(URLConnection&) {}
    // Asked before a TLS connection starts with the server-trust space; answering true brings
    // a server-trust challenge. HTTP authentication spaces are always challenged.
    virtual bool ConnectionCanAuthenticateAgainstProtectionSpace(URLConnection&, const URLProtectionSpace&) { return false; }
    // The delegate answers with UseCredential or CancelAuthenticationChallenge, now or later;
    // the request waits until then. The default cancels.
    virtual void ConnectionDidReceiveAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge);
};

class URLConnection
{
public:
    // Starts at once on the main run loop. The caller holds one reference; the last release
    // cancels. The delegate is not owned and must outlive the transfer or cancel it first. A
    // request whose URL is invalid or of another scheme than http, https or file fails with
    // "unsupported URL" on a later turn.
    static URLConnection* Start(const URLRequest& request, URLConnectionDelegate* delegate);

    // Stops the transfer: no further callback arrives. Safe on a finished connection.
    void Cancel();

    void UseCredential(const URLCredential& credential, const URLAuthenticationChallenge& challenge);
    // Fails the request with the platform's cancelled-authentication error.
    void CancelAuthenticationChallenge(const URLAuthenticationChallenge& challenge);

    const URLRequest& GetOriginalRequest() const;

    void Retain();
    void Release();

    // Test control: runs main run-loop turns until no connection has work left or the time is up.
    static bool RunMainLoopUntilIdle(double maxSeconds);
    static int GetActiveConnectionCountForTesting();
    // Test control: transfers started from now on to host:port connect to 127.0.0.1:toPort
    // instead, the URL (and its Host header) unchanged. Clear removes every mapping.
    static void MapHostToLoopbackForTesting(const char* host, int port, int toPort);
    static void ClearHostMappingsForTesting();
    // Test control: http(s) transfers started from now on whose URL begins with the prefix are
    // answered here, nothing sent: the status and the body on later run-loop turns, as a reply
    // comes. A later answer for a prefix replaces the earlier one; the longest matching prefix
    // answers. Each answered transfer is kept as "METHOD URL (N bytes)", the URL without its
    // query and the request body's size only, so no token or form value is kept.
    static void AnswerForTesting(const core::string& urlPrefix, int statusCode, const core::string& body);
    static const std::vector<core::string>& GetAnsweredForTesting();
    static void ClearAnswersForTesting();

    struct Transfer;

private:
    URLConnection();
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    friend struct Transfer;
    friend class URLLoadingSession;
    template<class T>
    friend void DeleteWithLabel(T*, MemoryLabel);
    Transfer* m_Transfer;
    std::atomic<int> m_ReferenceCount;
};
