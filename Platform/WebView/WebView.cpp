#include "Platform/WebView/WebView.h"

WebView::WebView(const ViewRect& frame)
    : View(frame)
    , m_Delegate(nullptr)
    , m_Connection(nullptr)
    , m_Background{1.0f, 1.0f, 1.0f, 1.0f}
    , m_ScalesPageToFit(false)
{
}

WebView::~WebView()
{
    StopLoading();
}

void WebView::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

void WebView::LoadRequest(const URLRequest& request)
{
    StopLoading();
    m_Loading.clear();
    m_LoadingURL = request.url.GetAbsoluteString();
    m_Connection = URLConnection::Start(request, this);
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
}

void WebView::LoadHTMLString(const core::string& html, const core::string& baseURL)
{
    StopLoading();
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
    if (m_Connection == nullptr)
        return;
    m_Connection->Cancel();
    EndConnection();
}

void WebView::EndConnection()
{
    URLConnection* connection = m_Connection;
    m_Connection = nullptr;
    if (connection != nullptr)
        connection->Release();
}

void WebView::ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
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
    m_PageText.swap(m_Loading);
    m_Loading.clear();
    m_PageURL = m_LoadingURL;
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}
