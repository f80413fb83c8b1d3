// One URL-loading request for behaviour code that goes around WWW: the request, its running
// connection, the bytes received and a state that behaviour code polls once per frame.
#pragma once

#include "Platform/UrlLoading/URLConnection.h"

class HttpRequestClient;

class HttpRequestClientDelegate
{
public:
    virtual ~HttpRequestClientDelegate() {}
    // Data when the request finished loading, an error when it failed; the other is null.
    virtual void RequestCallback(HttpRequestClient& client, const URLBytes* data, const core::string& key, const URLError* error) = 0;
};

class HttpRequestClient : public URLConnectionDelegate, public HttpRequestClientDelegate
{
public:
    enum RequestWork
    {
        kCreated = 0,
        kRunning = 1,
        kFinished = 2,
        kFailed = 3
    };

    // A GET of the URL that reloads past any cache and times out after 5 seconds. A null
    // delegate is the client itself, which only logs.
    HttpRequestClient(const core::string& url, const core::string& key, HttpRequestClientDelegate* delegate = nullptr);
    ~HttpRequestClient() override;

    // Cancels a running connection first. False, state unchanged, when no connection could be
    // made (a URL that did not parse).
    bool Start();
    // Stops a running connection; the state stays.
    void Cancel();

    bool SetMethod(const core::string& method);
    bool SetHeader(const core::string& name, const core::string& value);
    bool SetBody(const core::string& text);
    bool SetBodyWithData(const uint8_t* data, size_t length);

    int GetRequestWork() const { return m_RequestWork; }
    const URLBytes& GetReceivedData() const { return m_ReceivedData; }
    const URLRequest& GetRequest() const { return m_Request; }
    bool IsRunning() const { return m_Connection != nullptr; }

    // Switches the diagnostic lines of every client.
    static void SetLoggingEnabled(bool enabled);
    static bool IsLoggingEnabled();

    // Test control: how many result blocks HttpRequestClient_getResultData has handed out, and
    // the latest of them (its caller frees it).
    static int CountResultBlocksForTesting();
    static const void* GetLatestResultBlockForTesting();

    void RequestCallback(HttpRequestClient& client, const URLBytes* data, const core::string& key, const URLError* error) override;

    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void ConnectionDidFailWithError(URLConnection&, const URLError& error) override;
    void ConnectionDidFinishLoading(URLConnection&) override;

private:
    HttpRequestClient(const HttpRequestClient&) = delete;
    HttpRequestClient& operator=(const HttpRequestClient&) = delete;

    HttpRequestClientDelegate* m_Delegate;
    URLRequest m_Request;
    URLConnection* m_Connection = nullptr;
    URLBytes m_ReceivedData;
    core::string m_Key;
    int m_RequestWork = kCreated;
};
