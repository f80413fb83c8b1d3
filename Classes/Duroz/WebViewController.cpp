/*
 * Shows a web page over the game by putting a web view and a "Close" button into the key window,
 * and takes both out again when the button is tapped. The controller owns the two views from
 * construction to destruction, while the window only holds them between Load and Action. It is
 * also the web view's delegate, so a failed load comes back here and is answered with a generated
 * page that carries the escaped error text.
 */
#include "Classes/Duroz/WebViewController.h"

#include "Classes/Duroz/DisplayManager.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Application/StatusBar.h"
#include "Platform/Views/Button.h"
#include "Platform/Views/Window.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerState.h"

// Each character is looked at once, so text that is already escaped gets escaped a second time.
// Null gives an empty string.
core::string EscapeHTMLText(const char* text)
{
    core::string escaped;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    {
        switch (*c)
        {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += *c; break;
        }
    }
    return escaped;
}

core::string WebViewErrorPage(const char* description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTMLText(description) +
           "</font></center></html>";
}

WebViewController::WebViewController()
{
    // The web view covers y 16 to 448 and the button the 32 points below it, down to 480, so the
    // two frames must change together.
    m_WebView = DUROZ_NEW(WebView, kMemDefault)(ViewRect{0, 16, 320, 432});
    m_WebView->SetBackgroundColor(1, 1, 1, 1);
    m_WebView->SetScalesPageToFit(true);
    m_WebView->SetDelegate(this);
    m_CloseButton = DUROZ_NEW(Button, kMemDefault)(Button::kTypeRoundedRect, ViewRect{0, 448, 320, 32});
    m_CloseButton->SetTitle("Close", Button::kStateNormal);
    m_CloseButton->SetBackgroundColor(0, 0, 0, 0);
    m_CloseButton->AddTarget(this, &WebViewController::CloseButtonAction, Button::kControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    // The delegate goes first, so that nothing done to the web view below can call back into a
    // controller that is being destroyed.
    m_WebView->SetDelegate(nullptr);
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    DUROZ_DELETE(m_WebView, kMemDefault);
    DUROZ_DELETE(m_CloseButton, kMemDefault);
}

namespace webviewcontroller_detail
{
Window* gTestKeyWindow = nullptr;
}

void WebViewController::SetKeyWindowForTesting(Window* window)
{
    webviewcontroller_detail::gTestKeyWindow = window;
}

Window* WebViewController::GetKeyWindow()
{
    if (webviewcontroller_detail::gTestKeyWindow != nullptr)
        return webviewcontroller_detail::gTestKeyWindow;
    if (!DisplayManager::Exists() || DisplayManager::Instance().MainDisplay() == nullptr)
        return nullptr;
    return DisplayManager::Instance().MainDisplay()->window;
}

void WebViewController::Load(const char* url)
{
    // Without a window the views stay unattached, but the load still starts.
    if (Window* window = GetKeyWindow())
    {
        window->AddSubview(m_WebView);
        window->AddSubview(m_CloseButton);
    }
    SetStatusBarHidden(false);
    URLRequest request;
    URL::Parse(url != nullptr ? url : "", request.url);
    m_WebView->LoadRequest(request);
}

void WebViewController::Action()
{
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    SetStatusBarHidden(true);
    // Requests the running state whatever it was before; Load itself does not pause the player.
    SetPlayerPauseState(kPlayerRunning);
}

void WebViewController::CloseButtonAction(void* self, Button&)
{
    static_cast<WebViewController*>(self)->Action();
}

void WebViewController::WebViewDidFailLoadWithError(WebView& view, const URLError& error)
{
    // A load replaced or stopped is no failure to show.
    if (error.code == URLError::kCancelled)
        return;
    // The page replaces the content of the same view, so the button stays in place to dismiss it.
    view.LoadHTMLString(WebViewErrorPage(error.localizedDescription.c_str()), core::string());
}

void ApplicationOpenURL(const char* url)
{
    OpenExternalURL(url);
}
