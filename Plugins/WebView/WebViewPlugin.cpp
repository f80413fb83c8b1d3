/*
 * Puts a web view and a close button on the root view controller's view and turns what happens in
 * them into queued messages and pollable state. The constructor creates both views hidden; callers
 * then place, show and load them. LoadURL raises the loading flag, and the delegate callbacks
 * lower it or record an error code, so a caller learns the outcome by polling. Calls from the page
 * and taps on the button both end in QueueSendMessage and reach the game object when the queue is
 * next delivered. The destructor detaches and deletes both views, which this object owns.
 */
#include "Plugins/WebView/WebViewPlugin.h"

#include "Classes/SendMessageQueue.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/DrawingContext.h"
#include "Platform/Views/ViewController.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const char kCallScheme[] = "duroz:";
    const char kCallMethod[] = "CallFromJS";
    const char kCloseMessage[] = "WebViewClose";
    const float kButtonSize = 32.0f;
    // Shared by the whole process, so a second plugin keeps the responses cached since the first
    // was created.
    bool gCacheCleared = false;

    View* ParentView()
    {
        ViewController* root = ViewController::GetRootViewController();
        return root != nullptr ? root->GetView() : nullptr;
    }

    ViewRect ParentFrame(View* parent)
    {
        return parent != nullptr ? parent->GetFrame() : ViewRect{ 0.0f, 0.0f, 0.0f, 0.0f };
    }

    // Swaps the origin as well as the size: {20, 40, 768, 1024} becomes {40, 20, 1024, 768}.
    ViewRect Transposed(const ViewRect& rect)
    {
        return ViewRect{ rect.y, rect.x, rect.height, rect.width };
    }
}

CloseButton::CloseButton()
    : Button(kTypeCustom, ViewRect{ 0.0f, 0.0f, 0.0f, 0.0f })
{
}

// The width of rect is the disc's diameter, and the cross runs between its thirds: for 32, from
// about 10.67 to 21.33 on both axes. The saved state keeps these colours and the line width from
// reaching the base class, which draws last and so lies over the disc.
void CloseButton::DrawRect(const ViewRect& rect, DrawingContext& context)
{
    context.SaveState();
    const float d = rect.width;
    const ViewRect frame = GetFrame();
    const ViewPoint centre{ frame.width * 0.5f, frame.height * 0.5f };
    context.SetFillColor(DrawingContext::Color{ 0.0f, 0.0f, 0.0f, 0.5f });
    context.FillEllipseInRect(ViewRect{ centre.x - d * 0.5f, centre.y - d * 0.5f, d, d });
    context.MoveToPoint(d / 3.0f, d / 3.0f);
    context.AddLineToPoint(2.0f * d / 3.0f, 2.0f * d / 3.0f);
    context.MoveToPoint(d / 3.0f, 2.0f * d / 3.0f);
    context.AddLineToPoint(2.0f * d / 3.0f, d / 3.0f);
    context.SetLineWidth(2.0f);
    context.SetStrokeColor(DrawingContext::Color{ 1.0f, 1.0f, 1.0f, 1.0f });
    context.StrokePath();
    context.RestoreState();
    Button::DrawRect(rect, context);
}

WebViewPlugin::WebViewPlugin(const core::string& gameObjectName)
    : m_GameObjectName(gameObjectName)
    , m_PageLoading(false)
    , m_ErrorCode(0)
    , m_ErrorTitle("通信エラーです")
    , m_ErrorBody("インターネット接続を確認してください")
{
    // Pages cached by an earlier run of the application would outlive their server's changes.
    if (!gCacheCleared)
    {
        gCacheCleared = true;
        URLCache::SharedURLCache().RemoveAllCachedResponses();
    }
    View* parent = ParentView();
    const ViewRect parentFrame = ParentFrame(parent);
    m_WebView = DUROZ_NEW(WebView, kMemDefault)(Transposed(parentFrame));
    m_WebView->SetDelegate(this);
    m_WebView->SetHidden(true);
    if (parent != nullptr)
        parent->AddSubview(m_WebView);

    m_CloseButton = DUROZ_NEW(CloseButton, kMemDefault)();
    m_CloseButton->SetTitleColor(167.0f / 255.0f, 184.0f / 255.0f, 216.0f / 255.0f, 1.0f, Button::kStateNormal);
    m_CloseButton->SetTitleColor(1.0f, 1.0f, 1.0f, 1.0f, Button::kStateHighlighted);
    // The target is a bare pointer to this object, handed back to PushClose as self, so the button
    // must not outlive the plugin.
    m_CloseButton->AddTarget(this, &WebViewPlugin::PushClose, Button::kControlEventTouchUpInside);
    m_CloseButton->SetBackgroundColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_CloseButton->SetTitleFont(ViewFont::BoldSystemFontOfSize(12.0f));
    m_CloseButton->SetShowsTouchWhenHighlighted(true);
    m_CloseButton->SetAutoresizingMask(kAutoresizingFlexibleRightMargin | kAutoresizingFlexibleBottomMargin);
    m_CloseButton->SizeToFit();
    // Until SetMargins is called the button follows the transposed frame: under a 1024 x 768
    // parent the web view is 768 wide and the button starts at x = 736.
    m_CloseButton->SetFrame(ViewRect{ m_WebView->GetFrame().width - kButtonSize, parentFrame.y, kButtonSize, kButtonSize });
    m_CloseButton->SetHidden(true);
    if (parent != nullptr)
        parent->AddSubview(m_CloseButton);
}

WebViewPlugin::~WebViewPlugin()
{
    // The delegate goes first, so that taking down a view with a load in progress cannot call back
    // into an object being destroyed.
    m_WebView->SetDelegate(nullptr);
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    DUROZ_DELETE(m_WebView, kMemDefault);
    DUROZ_DELETE(m_CloseButton, kMemDefault);
}

void WebViewPlugin::SetMargins(int left, int top, int right, int bottom)
{
    View* parent = ParentView();
    ViewRect base = ParentFrame(parent);
    // Before system version 8.0 a landscape view's frame stays in portrait terms.
    if (!IsSystemVersionAtLeast("8.0"))
        base = Transposed(base);
    const float scale = parent != nullptr ? parent->GetContentScaleFactor() : 1.0f;
    // Margins are divided by the scale, the parent's frame is not. At scale 2, margins 10, 20, 10,
    // 20 in a 1024 x 768 parent give x 5, y 10, width 1014, height 748.
    const ViewRect frame{ base.x + left / scale, base.y + top / scale,
                          base.width - (left + right) / scale, base.height - (top + bottom) / scale };
    m_WebView->SetFrame(frame);
    m_CloseButton->SetFrame(ViewRect{ frame.x + frame.width - kButtonSize, frame.y, kButtonSize, kButtonSize });
}

void WebViewPlugin::LoadURL(const core::string& url)
{
    // Code and flag are set before the request starts, so a callback made during LoadRequest is
    // not overwritten afterwards.
    m_ErrorCode = 0;
    m_PageLoading = true;
    URLRequest request;
    URL::Parse(url.c_str(), request.url);
    m_WebView->LoadRequest(request, url.c_str());
}

void WebViewPlugin::EvaluateJS(const core::string& script)
{
    m_WebView->StringByEvaluatingJavaScriptFromString(script);
}

void WebViewPlugin::SetErrorText(const core::string& title, const core::string& body)
{
    m_ErrorTitle = title;
    m_ErrorBody = body;
}

void WebViewPlugin::LoadData(const core::string& html)
{
    m_WebView->LoadHTMLString(html, core::string());
}

void WebViewPlugin::ResetFirstCreationForTesting()
{
    gCacheCleared = false;
}

core::string WebViewPlugin::ErrorPage(const core::string& title, const core::string& body)
{
    return "<html><body bgColor=\"#1F1F1F\" text=\"#FFFFFF\"><p>" + title + "<br><br>" + body + "</p></body></html>";
}

core::string WebViewPlugin::UnescapeCallText(const char* text)
{
    // Held in a local because the next call reads its characters through a plain pointer.
    const core::string bytes = URL::PercentDecode(text);
    // An escaped NUL ends the text, as it would for the receiver.
    core::string checked;
    ReadUtf8Argument(bytes.c_str(), checked);
    return checked;
}

bool WebViewPlugin::WebViewShouldStartLoad(WebView&, const core::string& url, const URLRequest&, int)
{
    // sizeof counts the terminating NUL, hence the - 1: six characters are compared, and case
    // matters.
    if (url.compare(0, sizeof(kCallScheme) - 1, kCallScheme) != 0)
        return true;
    const core::string text = UnescapeCallText(url.c_str() + sizeof(kCallScheme) - 1);
    // Returning false after this refuses the navigation, so the current page stays. Addresses
    // given to LoadURL pass here too; for a "duroz:" one the loading flag stays set, since no load
    // finishes or fails.
    QueueSendMessage(m_GameObjectName.c_str(), kCallMethod, text.c_str());
    return false;
}

// Any page with an address lowers the flag, even one reached by a link that replaced LoadURL's
// request.
void WebViewPlugin::WebViewDidFinishLoad(WebView& view)
{
    // An HTML text (LoadData, the error page) has no address and is no load of LoadURL's.
    if (!view.GetPageURL().empty())
        m_PageLoading = false;
}

void WebViewPlugin::WebViewDidFailLoadWithError(WebView& view, const URLError& error)
{
    // A load replaced by another or stopped: the other one goes on.
    if (error.code == URLError::kCancelled)
        return;
    m_ErrorCode = error.code;
    m_PageLoading = false;
    // The error page has an empty address, so its own finish changes nothing; the code stays
    // readable until the next LoadURL.
    view.LoadHTMLString(ErrorPage(m_ErrorTitle, m_ErrorBody), core::string());
}

// Static because the button calls a plain function with the pointer registered in the constructor.
void WebViewPlugin::PushClose(void* self, Button&)
{
    QueueSendMessage(static_cast<WebViewPlugin*>(self)->m_GameObjectName.c_str(), kCallMethod, kCloseMessage);
}
