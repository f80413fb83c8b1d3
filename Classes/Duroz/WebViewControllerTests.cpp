/*
 * Checks the escaping of the error page, the controller's views through loading, failing and
 * closing, and the handing of URLs to the system. The fixture lends the controller a window of its
 * own, because the key window, the status bar and the list of opened URLs are global and would
 * otherwise leak from test to test. Loads are real ones, and the tests turn the main run loop by
 * hand until a page has arrived.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include "Classes/Duroz/WebViewController.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Application/StatusBar.h"
#include "Platform/Views/Button.h"
#include "Platform/Views/Window.h"
#include "Runtime/Player/PlayerState.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/PlayerStateTestFixture.h"

namespace
{
class WebViewControllerTest : public PlayerStateTesting::PlayerStateTest
{
protected:
    void SetUp() override
    {
        PlayerStateTest::SetUp();
        WebViewController::SetKeyWindowForTesting(&m_Window);
    }
    void TearDown() override
    {
        // The global pointer must be cleared before the fixture goes, since m_Window dies with it.
        WebViewController::SetKeyWindowForTesting(nullptr);
        SetStatusBarHidden(false);
        ResetExternalURLsForTesting();
        PlayerStateTest::TearDown();
    }
    // The fixture's fake clock stands still: wall time bounds the wait.
    bool TurnUntilLoaded(WebView& view)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A finished load without page text still counts as waiting, so a page that stays empty
        // uses up the ten seconds and gives false.
        while (view.IsLoading() || view.GetPageText().empty())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // Short turns let the deadline be checked between them.
            RunLoop::Main().RunOnce(0.02);
        }
        return true;
    }
    static std::string Text(const core::string& text) { return std::string(text.c_str(), text.size()); }

    Window m_Window{nullptr};
};
} // namespace

TEST(WebViewErrorPage, TheDescriptionIsEscaped)
{
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot; &#39;s&#39;</font></center></html>",
              std::string(WebViewErrorPage("<b>bold</b> & \"q\" 's'").c_str()));
    // A null description still gives the complete page, with nothing after the line break.
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br></font></center></html>",
              std::string(WebViewErrorPage(nullptr).c_str()));
}

TEST_F(WebViewControllerTest, TheViewsHaveTheirFixedFramesAndTheCloseButton)
{
    WebViewController controller;
    EXPECT_EQ((ViewRect{0, 16, 320, 432}), controller.GetWebView()->GetFrame());
    EXPECT_TRUE(controller.GetWebView()->GetScalesPageToFit());
    EXPECT_EQ((ViewRect{0, 448, 320, 32}), controller.GetCloseButton()->GetFrame());
    EXPECT_EQ("Close", Text(controller.GetCloseButton()->GetTitle(Button::kStateNormal)));
    // The controller creates the button as kTypeRoundedRect; this pins that constant to the value
    // 1.
    EXPECT_EQ(1, controller.GetCloseButton()->GetType());
    EXPECT_EQ(0.0f, controller.GetCloseButton()->GetBackgroundColor()[3]);
}

TEST_F(WebViewControllerTest, APageLoadsIntoTheWindowWithTheStatusBarShown)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    // Hidden beforehand, so that the check after Load proves that Load showed it.
    SetStatusBarHidden(true);
    WebViewController controller;
    controller.Load(server.Url("/headers").c_str());
    EXPECT_FALSE(IsStatusBarHidden());
    ASSERT_EQ(2u, m_Window.GetSubviews().size());
    // The order matters: the button is added after the web view and so lies above it.
    EXPECT_EQ(controller.GetWebView(), m_Window.GetSubviews()[0]);
    EXPECT_EQ(controller.GetCloseButton(), m_Window.GetSubviews()[1]);
    ASSERT_TRUE(TurnUntilLoaded(*controller.GetWebView()));
    EXPECT_EQ("ok", Text(controller.GetWebView()->GetPageText()));
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheRedPageAndCloseStillDismissesAndResumes)
{
    std::string unreachable;
    {
        // The server lives only in this block. It lends an address on which nothing listens once
        // it is destroyed, so the load below has to fail.
        LoopbackHttpServer stopped;
        unreachable = stopped.Url("/");
    }
    // The player starts out paused, otherwise the check for kPlayerRunning at the end would prove
    // nothing.
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    ASSERT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    SetStatusBarHidden(true);
    WebViewController controller;
    controller.Load(unreachable.c_str());
    ASSERT_TRUE(TurnUntilLoaded(*controller.GetWebView()));
    const std::string page = Text(controller.GetWebView()->GetPageText());
    EXPECT_EQ(0u, page.find("<html><center><font size=+5 color='red'>An error occurred:<br>")) << page;
    // The wording of the error belongs to the platform, so only its presence is checked: the page
    // must be longer than one built from an empty description.
    EXPECT_GT(page.size(), std::string(WebViewErrorPage("").c_str()).size()) << "the description is in the page";
    EXPECT_EQ("", Text(controller.GetWebView()->GetPageURL()));

    // Goes through the button's event instead of calling Action, which also covers the target set
    // in the constructor.
    controller.GetCloseButton()->SendActionsForControlEvents(Button::kControlEventTouchUpInside);
    EXPECT_TRUE(m_Window.GetSubviews().empty());
    EXPECT_EQ(nullptr, controller.GetWebView()->GetSuperview());
    EXPECT_TRUE(IsStatusBarHidden());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}

TEST_F(WebViewControllerTest, AFailureWhoseDescriptionHoldsMarkupShowsItAsText)
{
    WebViewController controller;
    controller.Load("http://127.0.0.1:1/");
    WebView& view = *controller.GetWebView();
    ASSERT_NE(nullptr, view.GetDelegate());
    // Load has attached the views; stopping the request leaves the errors handed over below as the
    // ones that fill the page.
    view.StopLoading();
    struct Case
    {
        const char* description;
        const char* shown;
    } cases[] = {
        {"<b>", "&lt;b&gt;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
    };
    for (const Case& c : cases)
    {
        // The code keeps its default, which must not be kCancelled, or the controller would ignore
        // the error.
        URLError error;
        error.localizedDescription = c.description;
        // Called through the delegate pointer because the override is private in the controller.
        view.GetDelegate()->WebViewDidFailLoadWithError(view, error);
        EXPECT_EQ(std::string("<html><center><font size=+5 color='red'>An error occurred:<br>") + c.shown + "</font></center></html>",
                  Text(view.GetPageText()))
            << c.description;
        EXPECT_EQ("", Text(view.GetPageURL()));
    }
    controller.Action();
    EXPECT_TRUE(m_Window.GetSubviews().empty());
}

TEST(ApplicationOpenURL, HandsValidURLsToTheSystem)
{
    // This test has no fixture, so it clears the global list itself, before and after.
    ResetExternalURLsForTesting();
    ApplicationOpenURL("https://example.com/page?x=1");
    ApplicationOpenURL("not a url");
    ApplicationOpenURL(nullptr);
    // Three calls leave one entry: the text that is no URL and the null are both dropped.
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("https://example.com/page?x=1", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    ResetExternalURLsForTesting();
}
