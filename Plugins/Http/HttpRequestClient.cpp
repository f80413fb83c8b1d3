#include "Plugins/Http/HttpRequestClient.h"
#include "Platform/Application/StatusBar.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    const double kRequestTimeoutSeconds = 5.0;
    // The platform's domain of URL-loading errors, as the failure line names it.
    const char kURLErrorDomain[] = "URLErrorDomain";
    bool gLoggingEnabled = false;
}

HttpRequestClient::HttpRequestClient(const core::string& url, const core::string& key, HttpRequestClientDelegate* delegate)
    : m_Delegate(delegate != nullptr ? delegate : this)
    , m_Key(key)
{
    // A text that is not a URL leaves the request without one: it cannot start.
    URL::Parse(url.c_str(), m_Request.url);
    m_Request.cachePolicy = URLRequest::kReloadIgnoringLocalCacheData;
    m_Request.timeoutInterval = kRequestTimeoutSeconds;
}

HttpRequestClient::~HttpRequestClient()
{
    Cancel();
    m_RequestWork = kCreated;
}

bool HttpRequestClient::Start()
{
    if (m_Connection != nullptr)
        Cancel();
    if (!m_Request.url.IsValid())
        return false;
    m_ReceivedData.clear();
    m_Connection = URLConnection::Start(m_Request, this);
    if (m_Connection == nullptr)
        return false;
    SetNetworkActivityIndicatorVisible(true);
    m_RequestWork = kRunning;
    return true;
}

void HttpRequestClient::Cancel()
{
    if (m_Connection == nullptr)
        return;
    m_Connection->Cancel();
    m_Connection->Release();
    m_Connection = nullptr;
    SetNetworkActivityIndicatorVisible(false);
}

bool HttpRequestClient::SetMethod(const core::string& method)
{
    m_Request.method = method;
    return true;
}

bool HttpRequestClient::SetHeader(const core::string& name, const core::string& value)
{
    m_Request.headers.Set(name, value);
    return true;
}

bool HttpRequestClient::SetBody(const core::string& text)
{
    m_Request.body.assign(text.begin(), text.end());
    return true;
}

bool HttpRequestClient::SetBodyWithData(const uint8_t* data, size_t length)
{
    if (data == nullptr)
        length = 0;
    m_Request.body.assign(data, data + length);
    return true;
}

void HttpRequestClient::SetLoggingEnabled(bool enabled)
{
    gLoggingEnabled = enabled;
}

bool HttpRequestClient::IsLoggingEnabled()
{
    return gLoggingEnabled;
}

void HttpRequestClient::RequestCallback(HttpRequestClient&, const URLBytes* data, const core::string& key, const URLError* error)
{
    if (!gLoggingEnabled)
        return;
    // The key and the error only: nothing of the data.
    if (error != nullptr)
        LogString(Format("Connection failed! Error - %s %d %s (key=%s)", kURLErrorDomain, error->code, error->localizedDescription.c_str(), key.c_str()));
    else if (data != nullptr)
        LogString("Request callback key=" + key);
}

void HttpRequestClient::ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    m_ReceivedData.insert(m_ReceivedData.end(), bytes, bytes + length);
}

void HttpRequestClient::ConnectionDidFailWithError(URLConnection&, const URLError& error)
{
    m_ReceivedData.clear();
    m_Delegate->RequestCallback(*this, nullptr, m_Key, &error);
    Cancel();
    m_RequestWork = kFailed;
}

void HttpRequestClient::ConnectionDidFinishLoading(URLConnection&)
{
    m_Delegate->RequestCallback(*this, &m_ReceivedData, m_Key, nullptr);
    Cancel();
    m_RequestWork = kFinished;
}
