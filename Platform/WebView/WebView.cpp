/*
 * Loads pages for a view and reports to its delegate. LoadRequest and Navigate meet in StartLoad,
 * which asks the delegate, ends the running load and starts a connection. The connection's
 * callbacks gather bytes in m_Loading, and only a finished load turns them into the page. A load
 * is in progress exactly while m_Connection is set, so each ending clears it before the delegate
 * hears of it.
 */
#include "Platform/WebView/WebView.h"
#include <algorithm>

namespace
{
    std::vector<WebView*>& LiveWebViews()
    {
        // Built on first use, so it exists however early the first view is made.
        static std::vector<WebView*> live;
        return live;
    }
}

WebView::WebView(const ViewRect& frame)
    : View(frame)
    , m_Delegate(nullptr)
    , m_Connection(nullptr)
    , m_Background{1.0f, 1.0f, 1.0f, 1.0f}
    , m_ScalesPageToFit(false)
{
    LiveWebViews().push_back(this);
}

WebView::~WebView()
{
    std::vector<WebView*>& live = LiveWebViews();
    // Erasing this way keeps the remaining views in order of creation.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Whoever destroys the view has stopped listening to it.
    CancelLoad(false);
}

void WebView::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

void WebView::LoadRequest(const URLRequest& request, const char* urlText)
{
    const core::string url = request.url.IsValid() || urlText == nullptr ? request.url.GetAbsoluteString() : core::string(urlText);
    StartLoad(request, url, kWebViewNavigationOther);
}

void WebView::Navigate(const char* url)
{
    URLRequest request;
    // A failed parse does not end the call: the delegate still gets to see the address as written.
    URL::Parse(url != nullptr ? url : "", request.url);
    StartLoad(request, request.url.IsValid() || url == nullptr ? request.url.GetAbsoluteString() : core::string(url), kWebViewNavigationLinkClicked);
}

void WebView::StartLoad(const URLRequest& request, const core::string& url, int navigationType)
{
    // Asked before anything is touched, so a refusal leaves the running load and the page alone.
    if (m_Delegate != nullptr && !m_Delegate->WebViewShouldStartLoad(*this, url, request, navigationType))
        return;
    // The old load ends before its address and connection are overwritten, so its failure is told
    // before the new start.
    CancelLoad(true);
    m_Loading.clear();
    m_LoadingURL = url;
    m_Connection = URLConnection::Start(request, this);
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
}

void WebView::LoadHTMLString(const core::string& html, const core::string& baseURL)
{
    // No question is put to the delegate here; start and finish both come within this call.
    CancelLoad(true);
    m_PageText = html;
    m_PageURL = baseURL;
    if (m_Delegate != nullptr)
    {
        m_Delegate->WebViewDidStartLoad(*this);
        m_Delegate->WebViewDidFinishLoad(*this);
    }
}

void WebView::StopLoading()
{
    CancelLoad(true);
}

void WebView::CancelLoad(bool tell)
{
    if (m_Connection == nullptr)
        return;
    m_Connection->Cancel();
    EndConnection();
    m_Loading.clear();
    if (tell && m_Delegate != nullptr)
    {
        URLError cancelled;
        cancelled.code = URLError::kCancelled;
        cancelled.localizedDescription = "cancelled";
        m_Delegate->WebViewDidFailLoadWithError(*this, cancelled);
    }
}

core::string WebView::StringByEvaluatingJavaScriptFromString(const core::string& script)
{
    m_EvaluatedScripts.push_back(script);
    return core::string();
}

void WebView::EndConnection()
{
    URLConnection* connection = m_Connection;
    // Cleared before the release, so IsLoading() is already false by then.
    m_Connection = nullptr;
    if (connection != nullptr)
        connection->Release();
}

void WebView::ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    // The length is passed on, so zero bytes in the data do not cut it short.
    m_Loading.append(reinterpret_cast<const char*>(bytes), length);
}

void WebView::ConnectionDidFailWithError(URLConnection&, const URLError& error)
{
    EndConnection();
    m_Loading.clear();
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFailLoadWithError(*this, error);
}

void WebView::ConnectionDidFinishLoading(URLConnection&)
{
    EndConnection();
    // The old page lands in m_Loading and is dropped next. Failed loads never get here, so they
    // keep the old page.
    m_PageText.swap(m_Loading);
    m_Loading.clear();
    m_PageURL = m_LoadingURL;
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

std::vector<WebView*> WebView::GetLiveForTesting()
{
    return LiveWebViews();
}
