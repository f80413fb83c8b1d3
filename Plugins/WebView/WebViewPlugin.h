// A web page laid over the game: a web view and a drawn round close button at its top-right
// corner, both on the root view controller's view. Page navigations to "duroz:" addresses and
// taps on the button come back to a named game object as "CallFromJS" messages; a failed load
// shows an error page of two configurable texts. Main thread only.
#pragma once

#include "Platform/Views/Button.h"
#include "Platform/WebView/WebView.h"

class CloseButton : public Button
{
public:
    CloseButton();
    // A half-transparent black disc with a white cross.
    void DrawRect(const ViewRect& rect, DrawingContext& context) override;
};

class WebViewPlugin : private WebViewDelegate
{
public:
    explicit WebViewPlugin(const core::string& gameObjectName);
    ~WebViewPlugin() override;
    WebViewPlugin(const WebViewPlugin&) = delete;
    WebViewPlugin& operator=(const WebViewPlugin&) = delete;

    // Margins in pixels of the parent view's content scale.
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible) { m_WebView->SetHidden(!visible); }
    void SetVisibilityButton(bool visible) { m_CloseButton->SetHidden(!visible); }
    void SetTouchEnable(bool enabled) { m_WebView->SetUserInteractionEnabled(enabled); }
    void SetTouchEnableButton(bool enabled) { m_CloseButton->SetUserInteractionEnabled(enabled); }
    void LoadURL(const core::string& url);
    void EvaluateJS(const core::string& script);
    void SetErrorText(const core::string& title, const core::string& body);
    void LoadData(const core::string& html);
    bool IsLoading() const { return m_PageLoading; }
    int GetErrorCode() const { return m_ErrorCode; }
    // The web view stops telling this object of its loads.
    void ClearDelegate() { m_WebView->SetDelegate(nullptr); }

    WebView* GetWebView() const { return m_WebView; }
    CloseButton* GetCloseButton() const { return m_CloseButton; }
    const core::string& GetGameObjectName() const { return m_GameObjectName; }
    const core::string& GetErrorTitle() const { return m_ErrorTitle; }
    const core::string& GetErrorBody() const { return m_ErrorBody; }

    // The next creation counts as the first of the process again.
    static void ResetFirstCreationForTesting();

    static core::string ErrorPage(const core::string& title, const core::string& body);
    // The text after "duroz:", percent-unescaped; empty when the bytes are not valid UTF-8.
    static core::string UnescapeCallText(const char* text);

private:
    bool WebViewShouldStartLoad(WebView&, const core::string& url, const URLRequest&, int navigationType) override;
    void WebViewDidFinishLoad(WebView&) override;
    void WebViewDidFailLoadWithError(WebView&, const URLError& error) override;
    static void PushClose(void* self, Button& sender);

    WebView* m_WebView;
    CloseButton* m_CloseButton;
    core::string m_GameObjectName;
    bool m_PageLoading;
    int m_ErrorCode;
    core::string m_ErrorTitle;
    core::string m_ErrorBody;
};
