/*
 * Runs HTTP requests for a download object and passes the progress, data and outcome back to it.
 * Delegate and request provider are looked up by name in one table, so a program can register its
 * own and select them. A start function makes the delegate, has the provider build the request and
 * starts the connection, whose callbacks then fill the delegate and inform the owner. The owner is
 * held as a plain pointer and may be null; otherwise it has to outlive the delegate. Whoever
 * started a request ends it with DestroyWWWConnection.
 */
#include "Classes/Duroz/WWWConnection.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include "Platform/Foundation/AssertionHandler.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Utilities/DownloadTimeEstimate.h"

namespace
{
    // A reply's announced length comes from outside: reserve no more than this ahead.
    const size_t kMaximumReservedBytes = 16 * 1024 * 1024;
    // First reservation when the reply announces no usable length; the buffer grows past it as
    // needed.
    const size_t kDefaultDataCapacity = 1024;

    const char kDefaultDelegateClassName[] = "DurozWWWConnectionDelegate";
    const char kDefaultProviderClassName[] = "DurozWWWRequestDefaultProvider";

    // Delegates have to come from DUROZ_NEW with kMemCurl, because Release deletes them under that
    // label. The same holds for factories that are registered later.
    DurozWWWConnectionDelegate* NewPlainDelegate()
    {
        return DUROZ_NEW(DurozWWWConnectionDelegate, kMemCurl)();
    }

    DurozWWWConnectionDelegate* NewSelfSignedCertDelegate()
    {
        return DUROZ_NEW(DurozWWWConnectionSelfSignedCertDelegate, kMemCurl)();
    }

    const DurozWWWRequestDefaultProvider gDefaultProvider;

    // Maps class names to a delegate factory or to a provider. The built-in entries fill one of
    // the two and leave the other null, and the lookups check for that, so a provider's name
    // selected as the delegate class is refused like an unknown name.
    struct ClassTable
    {
        std::vector<WWWConnectionClass, stl_allocator<WWWConnectionClass, kMemCurl>> classes;
        core::string delegateClassName = kDefaultDelegateClassName;
        core::string providerClassName = kDefaultProviderClassName;
        core::string anchors;

        ClassTable()
        {
            classes.push_back(WWWConnectionClass{ "DurozWWWConnectionDelegate", NewPlainDelegate, nullptr });
            classes.push_back(WWWConnectionClass{ "DurozWWWConnectionSelfSignedCertDelegate", NewSelfSignedCertDelegate, nullptr });
            classes.push_back(WWWConnectionClass{ "DurozWWWRequestDefaultProvider", nullptr, &gDefaultProvider });
        }

        // The result points into the vector, so it is good only until the next registration, which
        // may move the entries.
        const WWWConnectionClass* Find(const core::string& name) const
        {
            for (const WWWConnectionClass& c : classes)
            {
                if (name == c.name)
                    return &c;
            }
            return nullptr;
        }
    };

    // Built on first use, so it can be called while other static objects are still being
    // initialised, and never deleted, so it stays usable during shutdown.
    ClassTable& Classes()
    {
        static ClassTable* table = DUROZ_NEW(ClassTable, kMemCurl)();
        return *table;
    }

    // The delegate failed to start a request: the download must not wait for ever.
    void FailToStart(DurozWWWConnectionOwner* www, const char* reason)
    {
        if (www == nullptr)
            return;
        www->SetDownloadError(reason);
        www->SetDone(true);
    }

    // Returns null only when no delegate could be made. If the provider is missing, the delegate
    // comes back without a connection and the owner has already been told of the failure, so the
    // caller still has to destroy it.
    DurozWWWConnectionDelegate* StartRequest(DurozWWWConnectionOwner* www, const HTTPHeaderFields& headers, const char* url,
                                             const char* method, const void* body, int length)
    {
        DurozWWWConnectionDelegate* delegate = DurozWWWConnectionDelegate::NewDelegateWithCStringURL(url, www);
        if (delegate == nullptr)
        {
            FailToStart(www, "You MUST subclass DurozWWWConnectionDelegate");
            return nullptr;
        }
        URLRequest* request = DurozWWWConnectionDelegate::NewRequestForHTTPMethod(method, delegate->GetURL(), headers);
        if (request == nullptr)
        {
            FailToStart(www, "You MUST implement DurozWWWRequestProvider protocol");
            return delegate;
        }
        // Without a body, or with a length of 0 or less, neither the body nor Content-Length is
        // set here. The header is added after the provider has filled in the caller's fields.
        if (body != nullptr && length > 0)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            request->body.assign(bytes, bytes + length);
            request->headers.Set("Content-Length", Format("%d", length));
        }
        // The delegate takes over the connection and will cancel and release it. The request
        // exists only until Start has returned.
        delegate->SetConnection(URLConnection::Start(*request, delegate));
        DUROZ_DELETE(request, kMemCurl);
        return delegate;
    }
}

URLRequest* DurozWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const char* method, const URL& url,
                                                                      const HTTPHeaderFields& headers) const
{
    URLRequest* request = DUROZ_NEW(URLRequest, kMemCurl)();
    request->url = url;
    request->method = method;
    for (const HTTPHeaderFields::Field& field : headers.GetFields())
        request->headers.Set(field.first, field.second);
    return request;
}

// A name that is already known is overwritten in place, so names stay unique and even a built-in
// class can be replaced. Registering "DurozWWWConnectionDelegate" again, for example, changes what
// the default name creates; delegates made earlier keep their class.
void RegisterWWWConnectionClass(const WWWConnectionClass& connectionClass)
{
    ClassTable& table = Classes();
    for (WWWConnectionClass& c : table.classes)
    {
        if (strcmp(c.name, connectionClass.name) == 0)
        {
            c = connectionClass;
            return;
        }
    }
    table.classes.push_back(connectionClass);
}

// Null brings back the default. The name is not checked here: an unknown one shows only when the
// next delegate is created, so a class may be selected before it is registered.
void SetWWWConnectionDelegateClassName(const char* name)
{
    Classes().delegateClassName = name != nullptr ? name : kDefaultDelegateClassName;
}

// The pointer belongs to the stored string and is good until the name is set again.
const char* GetWWWConnectionDelegateClassName()
{
    return Classes().delegateClassName.c_str();
}

void SetWWWRequestProviderClassName(const char* name)
{
    Classes().providerClassName = name != nullptr ? name : kDefaultProviderClassName;
}

const char* GetWWWRequestProviderClassName()
{
    return Classes().providerClassName.c_str();
}

// Returns null, after an assertion failure, when the selected name is unknown or has no delegate
// factory. Otherwise the caller owns the new delegate.
DurozWWWConnectionDelegate* DurozWWWConnectionDelegate::NewDelegateWithURL(const URL& url, DurozWWWConnectionOwner* udata)
{
    const ClassTable& table = Classes();
    const WWWConnectionClass* delegateClass = table.Find(table.delegateClassName);
    if (delegateClass == nullptr || delegateClass->newDelegate == nullptr)
    {
        HandleAssertionFailure("You MUST subclass DurozWWWConnectionDelegate");
        return nullptr;
    }
    DurozWWWConnectionDelegate* delegate = delegateClass->newDelegate();
    delegate->InitWithURL(url, udata);
    return delegate;
}

DurozWWWConnectionDelegate* DurozWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, DurozWWWConnectionOwner* udata)
{
    URL parsed;
    URL::Parse(url, parsed);
    return NewDelegateWithURL(parsed, udata);
}

// Uses the provider selected at the time of the call and hands the new request to the caller, who
// deletes it with kMemCurl. Null means that the selected name has no provider.
URLRequest* DurozWWWConnectionDelegate::NewRequestForHTTPMethod(const char* method, const URL& url, const HTTPHeaderFields& headers)
{
    const ClassTable& table = Classes();
    const WWWConnectionClass* providerClass = table.Find(table.providerClassName);
    if (providerClass == nullptr || providerClass->provider == nullptr)
    {
        HandleAssertionFailure("You MUST implement DurozWWWRequestProvider protocol");
        return nullptr;
    }
    return providerClass->provider->AllocRequestForHTTPMethod(method, url, headers);
}

DurozWWWConnectionDelegate::DurozWWWConnectionDelegate()
    : m_UData(nullptr)
    , m_Connection(nullptr)
    , m_Status(0)
    , m_EstimatedLength(0)
    , m_RetryCount(0)
    , m_HasData(false)
    , m_ShouldAbort(false)
{
}

DurozWWWConnectionDelegate::~DurozWWWConnectionDelegate()
{
    Cleanup();
}

// Credentials in the URL are moved into m_User and m_Password, so the URL kept for the request no
// longer carries them. They are used only if the server asks.
void DurozWWWConnectionDelegate::InitWithURL(const URL& url, DurozWWWConnectionOwner* udata)
{
    m_RetryCount = 0;
    m_URL = url.IsValid() && !url.GetUser().empty() ? ExtractUserPassFromUrl(url) : url;
    m_UData = udata;
}

// Puts the URL together again from its parts and parses the result: user:pass@host:8080/a?q=1
// becomes host:8080/a?q=1 under the same scheme. Port, query and fragment are written only when
// present, so no stray separator appears.
URL DurozWWWConnectionDelegate::ExtractUserPassFromUrl(const URL& url)
{
    m_User = url.GetUser();
    m_Password = url.GetPassword();
    // Scheme, host, port, path, query and fragment: everything but the credentials.
    core::string text = url.GetScheme();
    text += "://";
    text += url.GetHost();
    if (url.HasPort())
        text += Format(":%d", url.GetPort());
    text += url.GetPath();
    if (url.HasQuery())
    {
        text += "?";
        text += url.GetQuery();
    }
    if (url.HasFragment())
    {
        text += "#";
        text += url.GetFragment();
    }
    URL stripped;
    URL::Parse(text.c_str(), stripped);
    return stripped;
}

// The connection goes first, since it calls back into this object. clear alone would keep the
// buffer's memory, hence shrink_to_fit.
void DurozWWWConnectionDelegate::Cleanup()
{
    SetConnection(nullptr);
    m_Data.clear();
    m_Data.shrink_to_fit();
    m_HasData = false;
}

// Deletes the object, so the pointer must not be used afterwards. The destructor's Cleanup cancels
// a connection that is still held.
void DurozWWWConnectionDelegate::Release()
{
    DUROZ_DELETE(this, kMemCurl);
}

// Takes ownership of the new connection and ends the previous one; null just ends it. The check
// for the same pointer matters: without it, setting the held connection again would release it and
// then keep the dead pointer.
void DurozWWWConnectionDelegate::SetConnection(URLConnection* connection)
{
    if (m_Connection == connection)
        return;
    if (m_Connection != nullptr)
    {
        m_Connection->Cancel();
        m_Connection->Release();
    }
    m_Connection = connection;
}

void DurozWWWConnectionDelegate::ConnectionDidReceiveResponse(URLConnection& connection, const URLResponse& response)
{
    // A reply that is not HTTP counts as 200 with no header text. The text is cleared first, so
    // after several responses only the fields of the last one remain.
    m_Status = 200;
    m_ResponseHeader.clear();
    if (response.isHTTP)
    {
        m_ResponseHeader.reserve(1024);
        for (const HTTPHeaderFields::Field& field : response.allHeaderFields.GetFields())
        {
            m_ResponseHeader += field.first;
            m_ResponseHeader += ": ";
            m_ResponseHeader += field.second;
            m_ResponseHeader += "\n";
        }
        m_Status = response.statusCode;
        // The low 32 bits, as the platform's length is kept; a length beyond them is unknown.
        const int32_t low = response.expectedContentLength > 0 ? int32_t(uint32_t(response.expectedContentLength)) : 0;
        m_EstimatedLength = low > 0 ? low : 0;
        // Any status outside 200 to 299 ends the download at once: a 404 gives the error "404: "
        // followed by the localized text, and the connection is cancelled.
        if (m_Status < 200 || m_Status > 299)
        {
            if (m_UData != nullptr)
            {
                m_UData->SetDone(true);
                m_UData->SetDownloadError(Format("%d: ", m_Status) + LocalizedStringForStatusCode(m_Status));
            }
            connection.Cancel();
        }
    }
    // Also runs for a refused status, so the owner can still read the headers of a 404.
    if (m_UData != nullptr)
    {
        m_UData->SetResponseReceived(true);
        m_UData->SetExpectedLength(m_EstimatedLength);
        if (!m_ResponseHeader.empty())
            m_UData->SetResponseHeaderText(m_ResponseHeader);
    }
}

void DurozWWWConnectionDelegate::ConnectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length)
{
    // Reserves once, at the first chunk. An announced 100 MB reserves only 16 MB and the rest
    // grows with the data that really arrives; the cap does not limit the download's size.
    if (!m_HasData)
    {
        m_HasData = true;
        m_Data.reserve(m_EstimatedLength > 0 ? std::min(size_t(m_EstimatedLength), kMaximumReservedBytes) : kDefaultDataCapacity);
    }
    m_Data.insert(m_Data.end(), bytes, bytes + length);

    if (m_UData != nullptr)
    {
        // The estimate works with int, so a count beyond its range is held at the largest int and
        // does not wrap to a negative one.
        const int received = int(std::min(m_Data.size(), size_t(std::numeric_limits<int>::max())));
        m_UData->SetETA(EstimateDownloadTimeRemaining(received, m_EstimatedLength, m_UData->GetStartTime()));
        m_UData->FeedDownloadedData(false);
    }
    // An abort takes effect only here, after the current chunk has been stored and passed on.
    if (m_ShouldAbort)
        connection.Cancel();
}

void DurozWWWConnectionDelegate::ConnectionDidSendBodyData(URLConnection&, int64_t, int64_t totalBytesWritten,
                                                           int64_t totalBytesExpectedToWrite)
{
    // Skipped while the total is unknown or 0, which also avoids dividing by zero. 50 of 200 bytes
    // give 0.25.
    if (m_UData != nullptr && totalBytesExpectedToWrite > 0)
        m_UData->SetUploadProgressValue(double(float(totalBytesWritten) / float(totalBytesExpectedToWrite)));
}

// The final feed with true is sent on failure as well as on success, so the owner learns that no
// more data follows. The connection is kept until Cleanup.
void DurozWWWConnectionDelegate::ConnectionDidFailWithError(URLConnection&, const URLError& error)
{
    if (m_UData == nullptr)
        return;
    m_UData->SetDone(true);
    m_UData->SetDownloadError(error.localizedDescription);
    m_UData->FeedDownloadedData(true);
}

void DurozWWWConnectionDelegate::ConnectionDidFinishLoading(URLConnection&)
{
    // Releases the connection from within its own callback, so it must not be touched after this
    // line. It comes before the owner check so that the connection is dropped even without an
    // owner.
    SetConnection(nullptr);
    if (m_UData == nullptr)
        return;
    m_UData->SetDone(true);
    m_UData->FeedDownloadedData(true);
}

// Hook for subclasses. True means that the challenge has been answered and the user and password
// step must be skipped.
bool DurozWWWConnectionDelegate::HandleAuthenticationChallenge(URLConnection&, const URLAuthenticationChallenge&)
{
    return false;
}

void DurozWWWConnectionDelegate::ConnectionDidReceiveAuthenticationChallenge(URLConnection& connection,
                                                                             const URLAuthenticationChallenge& challenge)
{
    if (HandleAuthenticationChallenge(connection, challenge))
        return;
    // The credentials are offered once. A server that rejects them challenges again, and the
    // second time the challenge is cancelled, which prevents an endless exchange. Both user and
    // password have to be non-empty. Challenges answered by the hook return earlier and do not use
    // up the attempt.
    const bool first = m_RetryCount++ == 0;
    if (first && !m_User.empty() && !m_Password.empty())
        connection.UseCredential(URLCredential::WithUserPassword(m_User, m_Password), challenge);
    else
        connection.CancelAuthenticationChallenge(challenge);
}

// Agrees to every protection space; telling them apart by authentication method is left to
// HandleAuthenticationChallenge.
bool DurozWWWConnectionSelfSignedCertDelegate::ConnectionCanAuthenticateAgainstProtectionSpace(URLConnection&,
                                                                                               const URLProtectionSpace&)
{
    return true;
}

// Answers only server-trust challenges, and only when anchors have been set. Anything else returns
// false and goes on to the base class's user and password handling.
bool DurozWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(URLConnection& connection,
                                                                             const URLAuthenticationChallenge& challenge)
{
    const core::string& anchors = GetAnchorCertificates();
    if (challenge.protectionSpace.authenticationMethod != kURLAuthenticationMethodServerTrust || anchors.empty())
        return false;
    // The handshake evaluates the presented chain against these anchors alone.
    URLServerTrust trust = challenge.serverTrust;
    trust.anchorCertificates = anchors;
    connection.UseCredential(URLCredential::ForTrust(trust), challenge);
    return true;
}

// One setting shared by all delegates of this class. It is read when a challenge arrives, so a
// change also affects connections that have started but not yet been challenged.
void DurozWWWConnectionSelfSignedCertDelegate::SetAnchorCertificates(const core::string& pem)
{
    Classes().anchors = pem;
}

const core::string& DurozWWWConnectionSelfSignedCertDelegate::GetAnchorCertificates()
{
    return Classes().anchors;
}

// The returned delegate belongs to the caller, even when the owner has already been marked done
// with an error.
DurozWWWConnectionDelegate* StartWWWGetRequest(DurozWWWConnectionOwner* www, const HTTPHeaderFields& headers, const char* url)
{
    return StartRequest(www, headers, url, "GET", nullptr, 0);
}

DurozWWWConnectionDelegate* StartWWWPostRequest(DurozWWWConnectionOwner* www, const HTTPHeaderFields& headers, const char* url,
                                                const void* body, int length)
{
    return StartRequest(www, headers, url, "POST", body, length);
}

// Cancels a running request at once by deleting the delegate. Null is accepted here and in the
// functions below, because a start can return null.
void DestroyWWWConnection(DurozWWWConnectionDelegate* delegate)
{
    if (delegate != nullptr)
        delegate->Release();
}

const uint8_t* GetWWWConnectionBytes(DurozWWWConnectionDelegate* delegate)
{
    return delegate != nullptr ? delegate->GetData() : nullptr;
}

size_t GetWWWConnectionLength(DurozWWWConnectionDelegate* delegate)
{
    return delegate != nullptr ? delegate->GetDataLength() : 0;
}

const char* GetWWWConnectionURL(DurozWWWConnectionDelegate* delegate)
{
    return delegate != nullptr ? delegate->GetURL().GetAbsoluteString().c_str() : "";
}

// Only sets a flag, and the delegate stays valid. The connection is cancelled when the next data
// arrives, so a server that sends nothing keeps it open until DestroyWWWConnection.
void AbortWWWConnection(DurozWWWConnectionDelegate* delegate)
{
    if (delegate != nullptr)
        delegate->SetShouldAbort(true);
}
