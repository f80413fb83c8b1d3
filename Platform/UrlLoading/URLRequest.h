// Requests, responses, errors and credentials of the URL loading layer.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>
#include "Platform/UrlLoading/URL.h"

// Header fields in the order they were set or arrived; names compare without case. Setting a
// name again replaces its value; a response's repeated name is one entry with its values
// joined by ", ".
class HTTPHeaderFields
{
public:
    using Field = std::pair<core::string, core::string>;
    using Fields = std::vector<Field, stl_allocator<Field, kMemCurl>>;

    void Reserve(size_t count) { m_Fields.reserve(count); }
    void Set(const core::string& name, const core::string& value);
    void Append(const core::string& name, const core::string& value);
    // Null when absent.
    const core::string* Find(const char* name) const;
    const Fields& GetFields() const { return m_Fields; }
    size_t Size() const { return m_Fields.size(); }
    void Clear() { m_Fields.clear(); }

private:
    Field* FindField(const char* name);
    Fields m_Fields;
};

using URLBytes = std::vector<uint8_t, stl_allocator<uint8_t, kMemCurl>>;

struct URLRequest
{
    enum CachePolicy
    {
        kUseProtocolCachePolicy = 0,
        kReloadIgnoringLocalCacheData = 1
    };

    URL url;
    core::string method = "GET";
    HTTPHeaderFields headers;
    URLBytes body;
    // No cache is kept here (URLCache), so every policy loads from the server.
    int cachePolicy = kUseProtocolCachePolicy;
    // Seconds to connect, and seconds without a byte before the request fails as timed out.
    double timeoutInterval = 60.0;
};

// The process's shared response cache. Transfers keep no responses, so it is always empty;
// what callers ask of it is counted for tests.
class URLCache
{
public:
    static URLCache& SharedURLCache();
    void RemoveAllCachedResponses() { m_RemoveAllCount++; }
    int GetRemoveAllCountForTesting() const { return m_RemoveAllCount; }

private:
    int m_RemoveAllCount = 0;
};

struct URLResponse
{
    URL url;
    // False for a non-HTTP URL (a file): such a response has no status or headers.
    bool isHTTP = false;
    int statusCode = 0;
    // -1 when the reply does not say.
    int64_t expectedContentLength = -1;
    HTTPHeaderFields allHeaderFields;
};

struct URLError
{
    enum Code
    {
        kUnknown = -1,
        kCancelled = -999,
        kBadURL = -1000,
        kTimedOut = -1001,
        kUnsupportedURL = -1002,
        kCannotFindHost = -1003,
        kCannotConnectToHost = -1004,
        kNetworkConnectionLost = -1005,
        kUserCancelledAuthentication = -1012,
        kSecureConnectionFailed = -1200,
        kServerCertificateUntrusted = -1202
    };
    int code = kUnknown;
    core::string localizedDescription;
};

// The platform's text for an HTTP status code ("not found" for 404).
const char* LocalizedStringForStatusCode(int statusCode);

extern const char* const kURLAuthenticationMethodDefault;
extern const char* const kURLAuthenticationMethodHTTPBasic;
extern const char* const kURLAuthenticationMethodHTTPDigest;
extern const char* const kURLAuthenticationMethodServerTrust;

struct URLProtectionSpace
{
    core::string host;
    int port = 0;
    core::string protocol;
    core::string realm;
    core::string authenticationMethod;
};

// The server trust of a TLS connection: the certificates it is evaluated against. A trust
// without anchors is evaluated against the system's CA store.
struct URLServerTrust
{
    core::string host;
    // PEM text of the only certificates to accept as anchors.
    core::string anchorCertificates;
};

struct URLCredential
{
    enum Kind
    {
        kPassword,
        kServerTrust
    };
    // Credentials here are never stored: they last for the one challenge.
    static URLCredential WithUserPassword(const core::string& user, const core::string& password);
    static URLCredential ForTrust(const URLServerTrust& trust);

    Kind kind = kPassword;
    core::string user;
    core::string password;
    URLServerTrust trust;
};

struct URLAuthenticationChallenge
{
    URLProtectionSpace protectionSpace;
    // How many challenges of this request came before this one.
    int previousFailureCount = 0;
    // Server-trust challenges only.
    URLServerTrust serverTrust;
    // Which pending challenge of its connection this is.
    int identifier = 0;
};
