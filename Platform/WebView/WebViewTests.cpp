// The web view's hooks as its delegate sees them: the ask before each load, the cancelled
// failure of a replaced or stopped load, the page's own navigations, the kept scripts.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "Platform/Application/RunLoop.h"
#include "Platform/WebView/WebView.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
    // Writes each callback down as text, in order, so one comparison covers both what was told and
    // when. A question reads "ask", the address, the navigation type and whether the URL parsed.
    // Addresses containing "refuse" are turned down.
    class Recorder : public WebViewDelegate
    {
    public:
        bool WebViewShouldStartLoad(WebView&, const core::string& url, const URLRequest& request, int navigationType) override
        {
            events.push_back("ask " + std::string(url.c_str()) + " " + std::to_string(navigationType) + (request.url.IsValid() ? " valid" : " invalid"));
            return url.find("refuse") == core::string::npos;
        }
        void WebViewDidStartLoad(WebView&) override { events.push_back("start"); }
        void WebViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
        void WebViewDidFailLoadWithError(WebView&, const URLError& error) override { events.push_back("fail " + std::to_string(error.code)); }

        std::vector<std::string> events;
    };

    // Loads are answered while the main run loop turns, so waiting means turning it. After ten
    // seconds it gives up and returns false, so a load that never ends fails the test instead of
    // hanging it.
    bool TurnUntilIdle(WebView& view)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (view.IsLoading())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            RunLoop::Main().RunOnce(0.02);
        }
        return true;
    }

    using Events = std::vector<std::string>;
}

TEST(WebView, TheDelegateIsAskedBeforeEachLoadAndMayRefuseIt)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    Recorder recorder;
    WebView view(ViewRect{ 0, 0, 100, 100 });
    view.SetDelegate(&recorder);

    URLRequest request;
    ASSERT_TRUE(URL::Parse(server.Url("/headers").c_str(), request.url));
    view.LoadRequest(request);
    ASSERT_TRUE(TurnUntilIdle(view));
    // 5 is kWebViewNavigationOther, the type LoadRequest passes; Navigate passes 0, a clicked
    // link.
    EXPECT_EQ((Events{ "ask " + server.Url("/headers") + " 5 valid", "start", "finish" }), recorder.events);
    EXPECT_EQ("ok", std::string(view.GetPageText().c_str()));

    // An address the URL parser does not take reaches the delegate as written.
    recorder.events.clear();
    view.Navigate("own:refuse%20me");
    view.Navigate(server.Url("/headers?refuse").c_str());
    // A refused load leaves only its question behind: no start and no failure. The page loaded
    // earlier stays.
    EXPECT_EQ((Events{ "ask own:refuse%20me 0 invalid", "ask " + server.Url("/headers?refuse") + " 0 valid" }), recorder.events);
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ("ok", std::string(view.GetPageText().c_str()));

    URLRequest unparsed;
    recorder.events.clear();
    // The request's own URL was never set, so the delegate can only learn the address from the
    // text.
    view.LoadRequest(unparsed, "own:refuse");
    EXPECT_EQ((Events{ "ask own:refuse 5 invalid" }), recorder.events);
}

TEST(WebView, AReplacedOrStoppedLoadFailsAsCancelledButADestroyedViewTellsNobody)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    // Declared outside the view's scope, because the view still holds it as delegate when it is
    // destroyed.
    Recorder recorder;
    {
        WebView view(ViewRect{ 0, 0, 100, 100 });
        view.SetDelegate(&recorder);
        view.LoadHTMLString("<p>kept</p>", core::string());
        // This load is still in progress when the next call replaces it.
        view.Navigate(server.Url("/hold").c_str());
        view.Navigate(server.Url("/headers").c_str());
        view.StopLoading();
        // Nothing is loading any more, so the second stop adds no event.
        view.StopLoading();
        // Neither cancelled load reached the page, so the first HTML text is still there.
        EXPECT_EQ("<p>kept</p>", std::string(view.GetPageText().c_str()));
        view.Navigate(server.Url("/hold").c_str());
        view.LoadHTMLString("<p>text</p>", core::string());
        const std::string hold = "ask " + server.Url("/hold") + " 0 valid";
        // A replaced load fails after the new one is asked about and before the new one starts:
        // ask, fail, start. The HTML text at the end has no question of its own, only the failure
        // of the load it ends.
        EXPECT_EQ((Events{ "start", "finish", hold, "start", "ask " + server.Url("/headers") + " 0 valid", "fail -999", "start",
                           "fail -999", hold, "start", "fail -999", "start", "finish" }),
                  recorder.events);
        view.Navigate(server.Url("/hold").c_str());
        // Emptied while a load is running, so a failure told by the destructor would be the only
        // entry.
        recorder.events.clear();
    }
    EXPECT_TRUE(recorder.events.empty());
}

TEST(WebView, ScriptsAreKeptInOrderWithEmptyResults)
{
    WebView view(ViewRect{ 0, 0, 10, 10 });
    // The result is empty even though the script is recorded.
    EXPECT_EQ("", std::string(view.StringByEvaluatingJavaScriptFromString("a()").c_str()));
    view.StringByEvaluatingJavaScriptFromString("b()");
    ASSERT_EQ(2u, view.GetEvaluatedScripts().size());
    EXPECT_EQ("a()", std::string(view.GetEvaluatedScripts()[0].c_str()));
    EXPECT_EQ("b()", std::string(view.GetEvaluatedScripts()[1].c_str()));
}
