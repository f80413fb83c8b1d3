// A web page shown over the game: a web view with a "Close" button beneath it, and a red error
// page when the page cannot be loaded; and handing URLs to the system. Main thread only.
#pragma once

#include "Platform/WebView/WebView.h"

class Button;
class Window;

class WebViewController : private WebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Shows the web view and the button in the key window (the main display's), shows the
    // status bar and loads the URL.
    void Load(const char* url);
    // The "Close" button: both views leave the window, the status bar hides, the player resumes.
    void Action();

    WebView* GetWebView() const { return m_WebView; }
    Button* GetCloseButton() const { return m_CloseButton; }
    // The test's window when one is set, else the main display's; null without either.
    static Window* GetKeyWindow();
    static void SetKeyWindowForTesting(Window* window);

private:
    void WebViewDidFailLoadWithError(WebView& view, const URLError& error) override;
    static void CloseButtonAction(void* self, Button& sender);

    WebView* m_WebView;
    Button* m_CloseButton;
};

// The error page with the description escaped for HTML.
core::string WebViewErrorPage(const char* description);
// Text with &, <, >, " and ' as HTML character references.
core::string EscapeHTMLText(const char* text);

// Application.OpenURL: the URL goes to the system; nothing is reported back.
void ApplicationOpenURL(const char* url);
