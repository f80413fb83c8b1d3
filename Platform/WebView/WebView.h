// A web view: loads a URL (over the URL loading layer, answered on the main run loop) or an HTML
// text, asks its delegate before each load and tells it when a load starts, finishes or fails.
// It renders nothing and runs no script here: the loaded page stays as text, and the scripts
// handed to it are kept, for callers and tests to read.
#pragma once

#include <vector>
#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

class WebView;

enum WebViewNavigationType
{
    kWebViewNavigationLinkClicked = 0,
    kWebViewNavigationFormSubmitted = 1,
    kWebViewNavigationBackForward = 2,
    kWebViewNavigationReload = 3,
    kWebViewNavigationFormResubmitted = 4,
    kWebViewNavigationOther = 5
};

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() {}
    // Asked before every URL load; false refuses it (nothing starts, the current load goes on).
    // url is the address as written when the URL parser does not take it (a page's own
    // scheme such as "duroz:x"), else the request's absolute URL.
    virtual bool WebViewShouldStartLoad(WebView&, const core::string& /*url*/, const URLRequest&, int /*navigationType*/) { return true; }
    virtual void WebViewDidStartLoad(WebView&) {}
    virtual void WebViewDidFinishLoad(WebView&) {}
    virtual void WebViewDidFailLoadWithError(WebView&, const URLError&) {}
};

class WebView : public View, private URLConnectionDelegate
{
public:
    explicit WebView(const ViewRect& frame);
    ~WebView() override;
    // Test control: the web views that exist, oldest first.
    static std::vector<WebView*> GetLiveForTesting();

    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    WebViewDelegate* GetDelegate() const { return m_Delegate; }
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_ScalesPageToFit; }

    // Unless the delegate refuses it: stops a load in progress (which fails as cancelled) and
    // starts this one; an invalid URL fails on a later turn. urlText is the address as written,
    // for one the URL parser refused (the request's URL is then invalid).
    void LoadRequest(const URLRequest& request, const char* urlText = nullptr);
    // The text becomes the page at once (base URL may be empty); a load in progress fails as
    // cancelled first.
    void LoadHTMLString(const core::string& html, const core::string& baseURL);
    // A load in progress fails with the cancelled error (-999).
    void StopLoading();
    bool IsLoading() const { return m_Connection != nullptr; }

    // No script engine: the script is kept and the result is empty.
    core::string StringByEvaluatingJavaScriptFromString(const core::string& script);
    const dynamic_array<core::string>& GetEvaluatedScripts() const { return m_EvaluatedScripts; }

    // Test control: the page follows a link to url, through the delegate's hook as a click.
    void Navigate(const char* url);

    // The page last loaded: its text and its address (empty for an HTML text without base).
    const core::string& GetPageText() const { return m_PageText; }
    const core::string& GetPageURL() const { return m_PageURL; }

private:
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override;
    void ConnectionDidFailWithError(URLConnection&, const URLError& error) override;
    void ConnectionDidFinishLoading(URLConnection&) override;
    void EndConnection();
    void StartLoad(const URLRequest& request, const core::string& url, int navigationType);
    // A load in progress ends; the delegate hears of it as cancelled when told is set.
    void CancelLoad(bool tell);

    WebViewDelegate* m_Delegate;
    URLConnection* m_Connection;
    core::string m_Loading;
    core::string m_LoadingURL;
    core::string m_PageText;
    core::string m_PageURL;
    dynamic_array<core::string> m_EvaluatedScripts;
    float m_Background[4];
    bool m_ScalesPageToFit;
};
