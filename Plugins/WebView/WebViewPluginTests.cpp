// The web view plugin over the loopback server: its views on the root controller's view, the
// "CallFromJS" messages it queues, its loading state and error page, its entry points.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "Classes/SendMessageQueue.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/DrawingContext.h"
#include "Platform/Views/ViewController.h"
#include "Plugins/WebView/WebViewPlugin.h"
#include "Tests/Support/LoopbackHttpServer.h"

// Declared by hand, as no included header of the plugin has them; these must be kept in step with
// the definitions, since C linkage does not check the parameters when linking.
extern "C" void* _WebViewPlugin_Init(const char* gameObjectName);
extern "C" void _WebViewPlugin_Destroy(void* handle);
extern "C" void _WebViewPlugin_SetMargins(void* handle, int left, int top, int right, int bottom);
extern "C" void _WebViewPlugin_SetVisibility(void* handle, unsigned char visible);
extern "C" void _WebViewPlugin_SetVisibilityButton(void* handle, unsigned char visible);
extern "C" void _WebViewPlugin_SetTouchEnable(void* handle, unsigned char enabled);
extern "C" void _WebViewPlugin_SetTouchEnableButton(void* handle, unsigned char enabled);
extern "C" void _WebViewPlugin_LoadURL(void* handle, const char* url);
extern "C" void _WebViewPlugin_EvaluateJS(void* handle, const char* script);
extern "C" void _WebViewPlugin_SetErrorText(void* handle, const char* title, const char* body);
extern "C" unsigned char _WebViewPlugin_isLoading(void* handle);
extern "C" int _WebViewPlugin_GetErrorCode(void* handle);
extern "C" void _WebViewPlugin_LoadData(void* handle, const char* html);

namespace
{
    // Owns copies of its texts, because the pointers passed to Record need not outlive the call.
    struct Message
    {
        std::string object, method, text;
    };
    // Global because the deliverer is a plain function pointer and cannot carry a fixture with it.
    std::vector<Message> gMessages;

    // Stands in for the real delivery to game objects and reports success for every message.
    MessageDeliveryResult Record(const char* objectName, const char* methodName, const MessageArgument& argument)
    {
        gMessages.push_back(Message{ objectName, methodName, argument.string.c_str() });
        return kMessageDelivered;
    }

    // Takes the size along, so a NUL inside the text would show up in a comparison instead of
    // cutting it short.
    std::string Text(const core::string& text) { return std::string(text.c_str(), text.size()); }

    void ExpectRect(const ViewRect& expected, const ViewRect& actual, const char* what)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
        EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
        EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
        EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
    }

    // Gives each test a 1024 x 768 root view at scale 2 and system version 8.1, a server on this
    // machine, and a recorder in place of message delivery. The plugins are locals of the test
    // bodies, so they are gone before TearDown runs.
    class WebViewPluginTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            SetMessageDelivererForTesting(&Record);
            // Messages left by earlier tests are drained into the recorder and then dropped, so
            // each test counts only its own.
            SendMessage(GetSendMessageQueue());
            gMessages.clear();
            UseSystemVersion("8.1");
            m_Parent.SetContentScaleFactor(2.0f);
            m_Root.SetView(&m_Parent);
            ViewController::SetRootViewController(&m_Root);
        }
        void TearDown() override
        {
            // The controller and its view are members of the fixture, so the global pointer must
            // be cleared before they are destroyed.
            ViewController::SetRootViewController(nullptr);
            // Drained while the recorder is still installed, so leftovers do not go to the real
            // deliverer.
            SendMessage(GetSendMessageQueue());
            SetMessageDelivererForTesting(nullptr);
            ResetDeviceInfoForTesting();
        }
        static void UseSystemVersion(const char* version)
        {
            // Starts from the machine's own profile and replaces the version alone.
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.systemVersion = version;
            SetDeviceProfileForTesting(profile);
        }
        // What the queue delivers at the next frame.
        static std::vector<Message> Delivered()
        {
            // Emptied first, so the result holds just what this one delivery brings.
            gMessages.clear();
            SendMessage(GetSendMessageQueue());
            return gMessages;
        }
        // The clock of the URL loading is the wall clock: it bounds the wait.
        static bool TurnUntil(const std::function<bool()>& done)
        {
            // A steady clock is not moved by changes of the system time, so the limit is a true
            // ten seconds. The condition is tested before the limit, and one already met returns
            // without turning the run loop.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done())
            {
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                // Load callbacks need the run loop to turn, so sleeping here instead would wait in
                // vain.
                RunLoop::Main().RunOnce(0.02);
            }
            return true;
        }
        static std::string RefusedUrl()
        {
            // The server is destroyed on return, after the address has been built, which leaves a
            // port where nothing listens and the connection is refused.
            LoopbackHttpServer stopped;
            return stopped.Url("/");
        }
        // Sends the page as hex digits inside the address, so its markup needs no escaping: "<p>"
        // becomes 3c703e.
        std::string HtmlUrl(const std::string& html)
        {
            std::string hex;
            const char digits[] = "0123456789abcdef";
            // unsigned char keeps bytes of 0x80 and above positive; with a signed char the shift
            // would give a negative index into digits.
            for (unsigned char c : html)
            {
                hex += digits[c >> 4];
                hex += digits[c & 15];
            }
            return m_Server.Url("/reply?type=text/html&hex=" + hex);
        }

        // Declared before the controller that points to it, and so destroyed after it.
        View m_Parent{ ViewRect{ 0.0f, 0.0f, 1024.0f, 768.0f } };
        ViewController m_Root;
        LoopbackHttpServer m_Server;
    };
}

TEST_F(WebViewPluginTest, CreationLaysBothViewsHiddenOnTheParentAndClearsTheCacheOnce)
{
    // Another test in the same process may already have created a plugin and used up the one
    // clearing.
    WebViewPlugin::ResetFirstCreationForTesting();
    // The counter belongs to the shared cache and may not start at 0, so the checks compare
    // against this value.
    const int cleared = URLCache::SharedURLCache().GetRemoveAllCountForTesting();
    WebViewPlugin first("Receiver");
    EXPECT_EQ(cleared + 1, URLCache::SharedURLCache().GetRemoveAllCountForTesting());
    WebViewPlugin second("Other");
    EXPECT_EQ(cleared + 1, URLCache::SharedURLCache().GetRemoveAllCountForTesting()) << "only the first creation clears";

    WebView* web = first.GetWebView();
    // The 1024 x 768 parent gives a 768 x 1024 web view until margins are set.
    ExpectRect(ViewRect{ 0.0f, 0.0f, 768.0f, 1024.0f }, web->GetFrame(), "the parent's frame transposed");
    EXPECT_TRUE(web->IsHidden());
    EXPECT_EQ(&m_Parent, web->GetSuperview());
    // Only non-null can be checked: the plugin inherits its delegate interface privately, so a
    // test cannot convert it for comparison.
    EXPECT_NE(nullptr, web->GetDelegate());
    EXPECT_TRUE(web->IsUserInteractionEnabled());

    CloseButton* button = first.GetCloseButton();
    EXPECT_EQ(&m_Parent, button->GetSuperview());
    EXPECT_EQ(Button::kTypeCustom, button->GetType());
    const float* normal = button->GetTitleColor(Button::kStateNormal);
    EXPECT_FLOAT_EQ(167.0f / 255.0f, normal[0]);
    EXPECT_FLOAT_EQ(184.0f / 255.0f, normal[1]);
    EXPECT_FLOAT_EQ(216.0f / 255.0f, normal[2]);
    EXPECT_FLOAT_EQ(1.0f, normal[3]);
    const float* highlighted = button->GetTitleColor(Button::kStateHighlighted);
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(1.0f, highlighted[i]) << i;
    EXPECT_TRUE(button->GetTitleFont().bold);
    EXPECT_TRUE(button->GetTitleFont().family.empty());
    EXPECT_FLOAT_EQ(12.0f, button->GetTitleFont().pointSize);
    EXPECT_FLOAT_EQ(0.0f, button->GetBackgroundColor()[3]);
    EXPECT_TRUE(button->GetShowsTouchWhenHighlighted());
    // The flexible right and bottom margin flags together, 4 + 32 as in UIKit.
    EXPECT_EQ(36, button->GetAutoresizingMask());
    ExpectRect(ViewRect{ 768.0f - 32.0f, 0.0f, 32.0f, 32.0f }, button->GetFrame(), "the button at the web view's top right");
    EXPECT_TRUE(button->IsHidden());

    EXPECT_EQ("通信エラーです", Text(first.GetErrorTitle()));
    EXPECT_EQ("インターネット接続を確認してください", Text(first.GetErrorBody()));
    EXPECT_EQ("Receiver", Text(first.GetGameObjectName()));
    EXPECT_FALSE(first.IsLoading());
    EXPECT_EQ(0, first.GetErrorCode());
}

TEST_F(WebViewPluginTest, MarginsArePixelsOfTheParentsScaleAndOldSystemsTransposeTheParent)
{
    struct Case
    {
        const char* version;
        ViewRect parent;
        ViewRect web;
    } cases[] = {
        { "8.1", { 0, 0, 1024, 768 }, { 5, 10, 1014, 748 } },
        { "8.0", { 0, 0, 1024, 768 }, { 5, 10, 1014, 748 } },
        { "7.1.2", { 0, 0, 768, 1024 }, { 5, 10, 1014, 748 } },
        { "7.1.2", { 20, 40, 768, 1024 }, { 45, 30, 1014, 748 } },
    };
    // In the last case the origin {20, 40} is swapped to {40, 20} before the margins are added: 40
    // + 10 / 2 = 45 and 20 + 20 / 2 = 30.
    for (const Case& c : cases)
    {
        UseSystemVersion(c.version);
        m_Parent.SetFrame(c.parent);
        WebViewPlugin plugin("Receiver");
        // Left and right take (10 + 10) / 2 = 10 off the width of 1024, top and bottom (20 + 20) /
        // 2 = 20 off the height of 768.
        plugin.SetMargins(10, 20, 10, 20);
        ExpectRect(c.web, plugin.GetWebView()->GetFrame(), c.version);
        ExpectRect(ViewRect{ c.web.x + c.web.width - 32.0f, c.web.y, 32.0f, 32.0f }, plugin.GetCloseButton()->GetFrame(), c.version);
    }
}

TEST_F(WebViewPluginTest, DurozNavigationsAndTheCloseButtonBecomeMessagesAndOtherPagesLoad)
{
    WebViewPlugin plugin("Receiver");
    // Gives the view a known page, so the loop can show that a refused navigation leaves it in
    // place.
    plugin.LoadData("<p>start</p>");
    WebView& web = *plugin.GetWebView();
    // The cases are a plain escape, a byte that is not valid UTF-8, a valid three-byte character
    // followed by a malformed escape that is kept as written, and no text at all. Each still sends
    // a message, if need be with an empty text.
    const struct
    {
        const char* url;
        const char* text;
    } calls[] = {
        { "duroz:open%20shop", "open shop" },
        { "duroz:%FF", "" },
        { "duroz:%E3%81%82%zz", "\xE3\x81\x82%zz" },
        { "duroz:", "" },
    };
    for (const auto& call : calls)
    {
        web.Navigate(call.url);
        EXPECT_FALSE(web.IsLoading()) << call.url << " is not loaded";
        EXPECT_EQ("<p>start</p>", Text(web.GetPageText())) << call.url;
        EXPECT_EQ(1u, GetSendMessageQueue().GetCount()) << "queued, delivered in a later frame";
        const std::vector<Message> delivered = Delivered();
        ASSERT_EQ(1u, delivered.size()) << call.url;
        EXPECT_EQ("Receiver", delivered[0].object);
        EXPECT_EQ("CallFromJS", delivered[0].method);
        EXPECT_EQ(call.text, delivered[0].text) << call.url;
    }

    // Fires the action as a tap would, without needing the button to be visible.
    plugin.GetCloseButton()->SendActionsForControlEvents(Button::kControlEventTouchUpInside);
    std::vector<Message> delivered = Delivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("CallFromJS", delivered[0].method);
    EXPECT_EQ("WebViewClose", delivered[0].text);

    // An ordinary address does not match the scheme, so the delegate lets it load and queues
    // nothing.
    web.Navigate(HtmlUrl("<p>linked</p>").c_str());
    EXPECT_TRUE(web.IsLoading());
    EXPECT_FALSE(plugin.IsLoading()) << "a navigation inside the page does not set the flag";
    // Waits on the view's own state; the plugin's flag is already false and would end the wait at
    // once.
    ASSERT_TRUE(TurnUntil([&] { return !web.IsLoading(); }));
    EXPECT_EQ("<p>linked</p>", Text(web.GetPageText()));
    EXPECT_TRUE(Delivered().empty());
}

// Runs a success, a failure and another success on one plugin, to show that neither the flag nor
// the code carries over from one load to the next.
TEST_F(WebViewPluginTest, LoadsSetAndClearTheFlagAndAFailureShowsTheErrorPage)
{
    WebViewPlugin plugin("Receiver");
    plugin.LoadURL(HtmlUrl("<p>page</p>").c_str());
    EXPECT_TRUE(plugin.IsLoading());
    EXPECT_EQ(0, plugin.GetErrorCode());
    ASSERT_TRUE(TurnUntil([&] { return !plugin.IsLoading(); }));
    EXPECT_EQ("<p>page</p>", Text(plugin.GetWebView()->GetPageText()));

    // Set before the load, because the error page is put together at the moment of failure.
    plugin.SetErrorText("Title", "Body");
    plugin.LoadURL(RefusedUrl().c_str());
    EXPECT_TRUE(plugin.IsLoading());
    // The failure callback lowers the flag itself; the error page that follows has no address and
    // could not do so.
    ASSERT_TRUE(TurnUntil([&] { return !plugin.IsLoading(); }));
    EXPECT_EQ(URLError::kCannotConnectToHost, plugin.GetErrorCode());
    EXPECT_EQ("<html><body bgColor=\"#1F1F1F\" text=\"#FFFFFF\"><p>Title<br><br>Body</p></body></html>",
              Text(plugin.GetWebView()->GetPageText()));

    // A new load starts from code 0 again.
    plugin.LoadURL(HtmlUrl("<p>again</p>").c_str());
    // Checked before the run loop turns, so it is LoadURL that resets the code and not the
    // finished load.
    EXPECT_EQ(0, plugin.GetErrorCode());
    ASSERT_TRUE(TurnUntil([&] { return !plugin.IsLoading(); }));
    EXPECT_EQ(0, plugin.GetErrorCode());
}

// Cancellation reaches the plugin as a failure, but it must show no error page and record no code.
// Both ways to cause it are tried: stopping the load, and replacing it with another.
TEST_F(WebViewPluginTest, ACancelledLoadKeepsThePageTheCodeAndTheFlag)
{
    WebViewPlugin plugin("Receiver");
    plugin.LoadData("<p>current</p>");
    plugin.LoadURL(m_Server.Url("/hold").c_str());
    // The request must have reached the server, so that a load really is in progress when the next
    // steps disturb it.
    ASSERT_TRUE(TurnUntil([&] { return !m_Server.Requests().empty(); }));
    // The page starts another navigation: the slow one fails with -999.
    plugin.GetWebView()->Navigate("duroz:ignored");
    // The delegate answers before the view gives up its current load, so a "duroz:" call from a
    // page does not interrupt one.
    EXPECT_TRUE(plugin.GetWebView()->IsLoading()) << "a refused navigation replaces nothing";
    plugin.GetWebView()->StopLoading();
    EXPECT_FALSE(plugin.GetWebView()->IsLoading());
    EXPECT_EQ("<p>current</p>", Text(plugin.GetWebView()->GetPageText()));
    EXPECT_EQ(0, plugin.GetErrorCode());
    // The cancelled branch returns early and no page with an address finished, so nothing has
    // lowered the flag.
    EXPECT_TRUE(plugin.IsLoading());

    plugin.LoadURL(m_Server.Url("/hold").c_str());
    // This cancels the held load. The plugin ignores that error, and the old page stays until the
    // new one arrives.
    plugin.GetWebView()->Navigate(HtmlUrl("<p>replacement</p>").c_str());
    EXPECT_EQ("<p>current</p>", Text(plugin.GetWebView()->GetPageText()));
    EXPECT_EQ(0, plugin.GetErrorCode());
    EXPECT_TRUE(plugin.IsLoading());
    // The flag raised by LoadURL is lowered by the page that replaced its request, since any
    // finish with an address counts.
    ASSERT_TRUE(TurnUntil([&] { return !plugin.IsLoading(); }));
    EXPECT_EQ("<p>replacement</p>", Text(plugin.GetWebView()->GetPageText()));
}

TEST_F(WebViewPluginTest, LoadDataLeavesTheFlagAndScriptsReachTheView)
{
    WebViewPlugin plugin("Receiver");
    plugin.LoadData("<b>data</b>");
    EXPECT_EQ("<b>data</b>", Text(plugin.GetWebView()->GetPageText()));
    EXPECT_FALSE(plugin.IsLoading());
    // The address becomes a message and the load is refused, so neither a finish nor a failure
    // follows and the flag stays raised.
    plugin.LoadURL("duroz:refused");
    EXPECT_TRUE(plugin.IsLoading());
    // An HTML text finishes without an address, so it replaces the page but leaves the flag of the
    // earlier LoadURL alone.
    plugin.LoadData("<b>more</b>");
    EXPECT_TRUE(plugin.IsLoading());
    EXPECT_EQ("<b>more</b>", Text(plugin.GetWebView()->GetPageText()));
    // The one message comes from the "duroz:" address; the two LoadData calls add none.
    EXPECT_EQ(1u, Delivered().size());

    plugin.EvaluateJS("document.title");
    plugin.EvaluateJS("go(1)");
    // The view keeps the scripts in the order given, which is enough to show that they are passed
    // on unchanged.
    const dynamic_array<core::string>& scripts = plugin.GetWebView()->GetEvaluatedScripts();
    ASSERT_EQ(2u, scripts.size());
    EXPECT_EQ("document.title", Text(scripts[0]));
    EXPECT_EQ("go(1)", Text(scripts[1]));
}

TEST_F(WebViewPluginTest, TheCloseButtonDrawsAHalfBlackDiscWithAWhiteCross)
{
    WebViewPlugin plugin("Receiver");
    CloseButton& button = *plugin.GetCloseButton();
    DrawingContext context;
    // The bounds are 32 wide, the size of the button's frame, so the diameter in DrawRect is 32.
    button.DrawRect(button.GetBounds(), context);
    const dynamic_array<DrawingContext::Record>& records = context.GetRecords();
    // Save, disc, two lines, restore. Moving the pen and setting colours leave no record of their
    // own, and the base class adds none for this button without a title.
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ(DrawingContext::Record::kSaveState, records[0].kind);
    EXPECT_EQ(DrawingContext::Record::kFillEllipse, records[1].kind);
    // The centre is (16, 16), and 16 - 32 / 2 = 0 puts the disc's corner at the origin.
    ExpectRect(ViewRect{ 0.0f, 0.0f, 32.0f, 32.0f }, records[1].rect, "a circle of diameter 32 around (16, 16)");
    EXPECT_FLOAT_EQ(0.0f, records[1].color.r);
    EXPECT_FLOAT_EQ(0.0f, records[1].color.g);
    EXPECT_FLOAT_EQ(0.0f, records[1].color.b);
    EXPECT_FLOAT_EQ(0.5f, records[1].color.a);
    const float third = 32.0f / 3.0f, twoThirds = 64.0f / 3.0f;
    // The first line falls from top left to bottom right, the second rises from bottom left to top
    // right, in the order they are drawn.
    const ViewPoint ends[2][2] = { { { third, third }, { twoThirds, twoThirds } }, { { third, twoThirds }, { twoThirds, third } } };
    for (int i = 0; i < 2; i++)
    {
        // The lines follow the save and the disc, hence the offset of 2. Both carry the width and
        // colour set just before the single StrokePath.
        const DrawingContext::Record& line = records[2 + i];
        EXPECT_EQ(DrawingContext::Record::kStrokeLine, line.kind);
        EXPECT_FLOAT_EQ(ends[i][0].x, line.from.x);
        EXPECT_FLOAT_EQ(ends[i][0].y, line.from.y);
        EXPECT_FLOAT_EQ(ends[i][1].x, line.to.x);
        EXPECT_FLOAT_EQ(ends[i][1].y, line.to.y);
        EXPECT_FLOAT_EQ(2.0f, line.lineWidth);
        EXPECT_FLOAT_EQ(1.0f, line.color.r);
        EXPECT_FLOAT_EQ(1.0f, line.color.g);
        EXPECT_FLOAT_EQ(1.0f, line.color.b);
        EXPECT_FLOAT_EQ(1.0f, line.color.a);
    }
    EXPECT_EQ(DrawingContext::Record::kRestoreState, records[4].kind);
}

// Follows one handle from creation to destruction and reads each effect from the object behind it,
// then repeats the calls with handle 0.
TEST_F(WebViewPluginTest, EntryPointsDriveTheObjectAndHandleZeroDoesNothing)
{
    void* handle = _WebViewPlugin_Init("Receiver");
    ASSERT_NE(nullptr, handle);
    // Refers to the object behind the handle, so it must not be used after _WebViewPlugin_Destroy.
    WebViewPlugin& plugin = *static_cast<WebViewPlugin*>(handle);
    ASSERT_EQ(2u, m_Parent.GetSubviews().size());
    _WebViewPlugin_SetMargins(handle, 10, 20, 10, 20);
    ExpectRect(ViewRect{ 5, 10, 1014, 748 }, plugin.GetWebView()->GetFrame(), "margins");
    _WebViewPlugin_SetVisibility(handle, 1);
    _WebViewPlugin_SetVisibilityButton(handle, 1);
    EXPECT_FALSE(plugin.GetWebView()->IsHidden());
    EXPECT_FALSE(plugin.GetCloseButton()->IsHidden());
    _WebViewPlugin_SetTouchEnable(handle, 0);
    _WebViewPlugin_SetTouchEnableButton(handle, 0);
    EXPECT_FALSE(plugin.GetWebView()->IsUserInteractionEnabled());
    EXPECT_FALSE(plugin.GetCloseButton()->IsUserInteractionEnabled());
    // The byte 0xFF occurs nowhere in valid UTF-8, so the body becomes empty while the title is
    // kept.
    _WebViewPlugin_SetErrorText(handle, "T", "\xFF");
    EXPECT_EQ("T", Text(plugin.GetErrorTitle()));
    EXPECT_EQ("", Text(plugin.GetErrorBody())) << "a text that is not UTF-8 counts as empty";
    _WebViewPlugin_LoadData(handle, "<i>x</i>");
    EXPECT_EQ("<i>x</i>", Text(plugin.GetWebView()->GetPageText()));
    _WebViewPlugin_EvaluateJS(handle, "f()");
    EXPECT_EQ(1u, plugin.GetWebView()->GetEvaluatedScripts().size());
    _WebViewPlugin_LoadURL(handle, RefusedUrl().c_str());
    EXPECT_EQ(1, _WebViewPlugin_isLoading(handle));
    ASSERT_TRUE(TurnUntil([&] { return _WebViewPlugin_isLoading(handle) == 0; }));
    // The same failure as kCannotConnectToHost, written as a number because this is what callers
    // of the entry point receive.
    EXPECT_EQ(-1004, _WebViewPlugin_GetErrorCode(handle));
    _WebViewPlugin_Destroy(handle);
    EXPECT_TRUE(m_Parent.GetSubviews().empty()) << "both views leave the parent";

    // The plugin is already gone, so none of these calls may reach an object; the address given to
    // LoadURL is never contacted.
    _WebViewPlugin_SetMargins(nullptr, 1, 2, 3, 4);
    _WebViewPlugin_SetVisibility(nullptr, 1);
    _WebViewPlugin_SetVisibilityButton(nullptr, 1);
    _WebViewPlugin_SetTouchEnable(nullptr, 1);
    _WebViewPlugin_SetTouchEnableButton(nullptr, 1);
    _WebViewPlugin_LoadURL(nullptr, "http://127.0.0.1:1/");
    _WebViewPlugin_EvaluateJS(nullptr, "x");
    _WebViewPlugin_SetErrorText(nullptr, "a", "b");
    _WebViewPlugin_LoadData(nullptr, "<p/>");
    _WebViewPlugin_Destroy(nullptr);
    EXPECT_EQ(0, _WebViewPlugin_isLoading(nullptr));
    EXPECT_EQ(0, _WebViewPlugin_GetErrorCode(nullptr));
}

TEST_F(WebViewPluginTest, WithoutARootControllerTheViewsHaveNoParent)
{
    // Must come before the plugin is created, because the parent is looked up in its constructor.
    ViewController::SetRootViewController(nullptr);
    WebViewPlugin plugin("Receiver");
    EXPECT_EQ(nullptr, plugin.GetWebView()->GetSuperview());
    // Without a parent the base frame is all zeros and the scale is 1; the call only has to get
    // through without one.
    plugin.SetMargins(10, 20, 10, 20);
    // Messages go through the queue and need no view hierarchy. At the end of the test the
    // destructor also has to cope with views that have no parent.
    plugin.GetCloseButton()->SendActionsForControlEvents(Button::kControlEventTouchUpInside);
    EXPECT_EQ(1u, Delivered().size());
}
