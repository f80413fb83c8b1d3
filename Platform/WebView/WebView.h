// A web view: loads a URL (over the URL loading layer, answered on the main run loop) or an HTML
// text, and tells its delegate when a load starts, finishes or fails. It renders nothing here:
// the loaded page stays as text for callers and tests to read.
#pragma once

#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

class WebView;

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() {}
    virtual void WebViewDidStartLoad(WebView&) {}
    virtual void WebViewDidFinishLoad(WebView&) {}
    virtual void WebViewDidFailLoadWithError(WebView&, const URLError&) {}
};

class WebView : public View, private URLConnectionDelegate
{
public:
    explicit WebView(const ViewRect& frame);
    ~WebView() override;

    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    WebViewDelegate* GetDelegate() const { return m_Delegate; }
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_ScalesPageToFit; }

    // Stops a load in progress and starts this one; an invalid URL fails on a later turn.
    void LoadRequest(const URLRequest& request);
    // The text becomes the page at once (base URL may be empty).
    void LoadHTMLString(const core::string& html, const core::string& baseURL);
    void StopLoading();
    bool IsLoading() const { return m_Connection != nullptr; }

    // The page last loaded: its text and its address (empty for an HTML text without base).
    const core::string& GetPageText() const { return m_PageText; }
    const core::string& GetPageURL() const { return m_PageURL; }

private:
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void ConnectionDidFailWithError(URLConnection&, const URLError& error) override;
    void ConnectionDidFinishLoading(URLConnection&) override;
    void EndConnection();

    WebViewDelegate* m_Delegate;
    URLConnection* m_Connection;
    core::string m_Loading;
    core::string m_LoadingURL;
    core::string m_PageText;
    core::string m_PageURL;
    float m_Background[4];
    bool m_ScalesPageToFit;
};
