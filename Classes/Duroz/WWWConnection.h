// The connection behind one download: builds the request, drives one URLConnection and
// reports response, data, progress, failures and authentication to its download.
#pragma once

#include "Platform/UrlLoading/URLConnection.h"

// The download a connection serves (the platform's WWW download): what the connection reads of
// it and reports to it.
class DurozWWWConnectionOwner
{
public:
    virtual ~DurozWWWConnectionOwner() {}
    virtual double GetStartTime() const = 0;
    virtual void SetDone(bool done) = 0;
    virtual void SetResponseReceived(bool received) = 0;
    virtual void SetExpectedLength(int32_t length) = 0;
    virtual void SetResponseHeaderText(const core::string& text) = 0;
    virtual void SetETA(double seconds) = 0;
    virtual void SetUploadProgressValue(double progress) = 0;
    virtual void SetDownloadError(const core::string& error) = 0;
    // On every arrival of data and once at the end (also after a failure).
    virtual void FeedDownloadedData(bool downloadComplete) = 0;
};

// Makes the requests of WWW connections (a class the provider setting names).
class DurozWWWRequestProvider
{
public:
    virtual ~DurozWWWRequestProvider() {}
    virtual URLRequest* AllocRequestForHTTPMethod(const char* method, const URL& url, const HTTPHeaderFields& headers) const = 0;
};

// The default: the URL, the method and the header fields, nothing else.
class DurozWWWRequestDefaultProvider : public DurozWWWRequestProvider
{
public:
    URLRequest* AllocRequestForHTTPMethod(const char* method, const URL& url, const HTTPHeaderFields& headers) const override;
};

class DurozWWWConnectionDelegate : public URLConnectionDelegate
{
public:
    // A new delegate of the class the delegate setting names, or null after an assertion.
    static DurozWWWConnectionDelegate* NewDelegateWithURL(const URL& url, DurozWWWConnectionOwner* udata);
    static DurozWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, DurozWWWConnectionOwner* udata);
    // A request from the class the provider setting names, or null after an assertion.
    static URLRequest* NewRequestForHTTPMethod(const char* method, const URL& url, const HTTPHeaderFields& headers);

    DurozWWWConnectionDelegate();
    virtual ~DurozWWWConnectionDelegate();

    void InitWithURL(const URL& url, DurozWWWConnectionOwner* udata);
    // Takes user and password out of url into the properties and answers the URL without them.
    URL ExtractUserPassFromUrl(const URL& url);
    // Stops the connection and drops the received data.
    void Cleanup();
    // Cleanup, then frees the delegate.
    void Release();

    void ConnectionDidReceiveResponse(URLConnection& connection, const URLResponse& response) override;
    void ConnectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void ConnectionDidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten,
                                   int64_t totalBytesExpectedToWrite) override;
    void ConnectionDidFailWithError(URLConnection& connection, const URLError& error) override;
    void ConnectionDidFinishLoading(URLConnection& connection) override;
    void ConnectionDidReceiveAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge) override;

    // Subclasses may answer a challenge themselves first; true when they did.
    virtual bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge);

    URLConnection* GetConnection() const { return m_Connection; }
    // Takes over the caller's reference.
    void SetConnection(URLConnection* connection);
    const URL& GetURL() const { return m_URL; }
    const core::string& GetUser() const { return m_User; }
    const core::string& GetPassword() const { return m_Password; }
    // Null before any data.
    const uint8_t* GetData() const { return m_HasData ? m_Data.data() : nullptr; }
    size_t GetDataLength() const { return m_Data.size(); }
    bool GetShouldAbort() const { return m_ShouldAbort; }
    void SetShouldAbort(bool abort) { m_ShouldAbort = abort; }

private:
    DurozWWWConnectionOwner* m_UData;
    URLConnection* m_Connection;
    URL m_URL;
    core::string m_User;
    core::string m_Password;
    core::string m_ResponseHeader;
    int m_Status;
    int m_EstimatedLength;
    int m_RetryCount;
    URLBytes m_Data;
    bool m_HasData;
    bool m_ShouldAbort;
};

// Answers server-trust challenges itself, accepting servers whose certificates chain to the
// anchors configured for self-signed servers (none by default), and only those.
class DurozWWWConnectionSelfSignedCertDelegate : public DurozWWWConnectionDelegate
{
public:
    bool ConnectionCanAuthenticateAgainstProtectionSpace(URLConnection& connection, const URLProtectionSpace& space) override;
    bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge) override;

    // PEM text of the accepted anchor certificates.
    static void SetAnchorCertificates(const core::string& pem);
    static const core::string& GetAnchorCertificates();
};

// The class-name settings, and the classes they may name. A class is a delegate class when it
// has a delegate factory and a request provider when it has a provider.
struct WWWConnectionClass
{
    const char* name;
    DurozWWWConnectionDelegate* (*newDelegate)();
    const DurozWWWRequestProvider* provider;
};
// Registers (or replaces) a class by name; the built-in three are always there.
void RegisterWWWConnectionClass(const WWWConnectionClass& connectionClass);
void SetWWWConnectionDelegateClassName(const char* name);
const char* GetWWWConnectionDelegateClassName();
void SetWWWRequestProviderClassName(const char* name);
const char* GetWWWRequestProviderClassName();

DurozWWWConnectionDelegate* StartWWWGetRequest(DurozWWWConnectionOwner* www, const HTTPHeaderFields& headers, const char* url);
DurozWWWConnectionDelegate* StartWWWPostRequest(DurozWWWConnectionOwner* www, const HTTPHeaderFields& headers, const char* url,
                                                const void* body, int length);
void DestroyWWWConnection(DurozWWWConnectionDelegate* delegate);
const uint8_t* GetWWWConnectionBytes(DurozWWWConnectionDelegate* delegate);
size_t GetWWWConnectionLength(DurozWWWConnectionDelegate* delegate);
const char* GetWWWConnectionURL(DurozWWWConnectionDelegate* delegate);
void AbortWWWConnection(DurozWWWConnectionDelegate* delegate);
