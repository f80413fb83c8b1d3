// The count panel, the tap game and the markers, hosted.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Views/ViewController.h"
#include "Platform/WebView/WebView.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    class MenuPartsTest : public GameProbeSceneTest
    {
    protected:
        MenuPartsTest() : GameProbeSceneTest("MenuPartsProbe") {}
    };
}

TEST_F(MenuPartsTest, TheCountPanelShowsItsSentencesAndCentresItsPair)
{
    struct Case
    {
        int n, k;
    } cases[] = { { 0, 10 }, { 10, 10 }, { 20, 10 }, { 7, 3 }, { 13, 7 } };
    for (const Case& c : cases)
    {
        int n = c.n;
        EXPECT_EQ(c.k, Int("ToNextTen", { &n })) << c.n;
    }
    int n = 7, m = 4;
    MonoBoolean incomplete = 0;
    Call("MakePanel", { &n, &m, &incomplete });
    Frame();
    // Without a text table every sentence is its key; the pair waits for the next frame.
    EXPECT_EQ("submenu_to_next|submenu_count|submenu_second_count| hidden 0 pair 0,0 0,0", Text("Panel"));
    Frame();
    EXPECT_EQ("submenu_to_next|submenu_count|submenu_second_count| hidden 1 pair -30,-48 50,-48", Text("Panel"));
    Call("ClosePanel");
    Frame();
    EXPECT_EQ("gone", Text("Panel"));
    MonoBoolean complete = 1;
    Call("MakePanel", { &n, &m, &complete });
    Frame();
    EXPECT_EQ(0u, Text("Panel").find("submenu_complete|")) << Text("Panel");
}

TEST_F(MenuPartsTest, TheTapGameScoresOncePerTargetAndKeepsItsBest)
{
    int stored = 2;
    Call("MakeGame", { &stored });
    Frame();
    EXPECT_EQ("score 0 best 2 labels Tap!/Best 2 False no target stored 2", Text("GameState"));
    // Frames of 1/60 s: the first target a second after the begin message; one without its
    // animated child goes at once and the next comes a second after it.
    const int before = Int("Spawned");
    Call("Begin");
    std::vector<int> spawnFrames;
    for (int frame = 1; frame <= 150 && spawnFrames.size() < 2; frame++)
    {
        FrameOf(1.0 / 60);
        if (Int("Spawned") > before + static_cast<int>(spawnFrames.size()))
            spawnFrames.push_back(frame);
    }
    ASSERT_EQ(2u, spawnFrames.size());
    EXPECT_NEAR(60, spawnFrames[0], 1);
    EXPECT_NEAR(60, spawnFrames[1] - spawnFrames[0], 2);
    EXPECT_NE(std::string::npos, Text("GameState").find("True no target")) << Text("GameState");

    // Two taps on one target score once; a score below the stored best leaves it.
    Call("TapTwice");
    EXPECT_EQ(0u, Text("GameState").find("score 1 best 2 labels Score 1/Best 2")) << Text("GameState");
    Call("TapTwice");
    Call("TapTwice");
    EXPECT_EQ(0u, Text("GameState").find("score 3 best 3 labels Score 3/Best 3")) << Text("GameState");
    Call("Save");
    EXPECT_NE(std::string::npos, Text("GameState").find("stored 3")) << Text("GameState");
}

TEST_F(MenuPartsTest, TheMarkerOperationAnswersFalse)
{
    EXPECT_FALSE(Flag("MarkerCheck"));
}

TEST_F(MenuPartsTest, ThePopupOpensOnlyWebLinksAndItsCloseCommandReturnsToTheTown)
{
    ResetExternalURLsForTesting();
    Call("MakePopup");
    EXPECT_EQ("popup view scenes ", Text("Popup"));
    for (const char* message : { "link:https://news.example/a", "link:file:///etc/passwd", "link:javascript:alert(1)", "something else" })
        Call("PageMessage", { String(message) });
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size()) << "web addresses only";
    EXPECT_EQ("https://news.example/a", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    Call("PageMessage", { String("WebViewClose") });
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_EQ(0u, Text("Popup").find("popup no view scenes Town")) << Text("Popup");
    ResetExternalURLsForTesting();

    // The page is for language 1 alone: with any other the popup is gone after its start.
    Call("Reset");
    Call("MakePopup");
    Frame();
    const bool forThisLanguage = Int("Language") == 1;
    EXPECT_EQ(forThisLanguage ? 0u : std::string::npos, Text("Popup").find("popup view")) << Text("Popup");
    EXPECT_EQ(forThisLanguage ? std::string::npos : 0u, Text("Popup").find("no popup")) << Text("Popup");
}

TEST_F(MenuPartsTest, ThePopupFramesThePageByTheDesignCornersTruncatedAndRunsItsScript)
{
    // Insets 10.5, 20.25 (first corner) and 30.75, 40.5 (second) on a design of 1136 x 640: on a
    // 960-wide screen the design's sides fall outside it, and the margins truncate toward zero.
    struct Case
    {
        int width;
        int height;
        int left, top, right, bottom;
    } cases[] = {
        { 1136, 640, 10, 20, 30, 40 },
        { 960, 640, -77, 20, -57, 40 },
    };
    const int savedWidth = GetScreenManager().GetWidth();
    const int savedHeight = GetScreenManager().GetHeight();
    for (const Case& c : cases)
    {
        SetRenderingSize(c.width, c.height);
        Call("Reset");
        // The window's root view at scale 2, which the page's view joins.
        View parent(ViewRect{ 0.0f, 0.0f, c.width / 2.0f, c.height / 2.0f });
        parent.SetContentScaleFactor(2.0f);
        ViewController root;
        root.SetView(&parent);
        ViewController::SetRootViewController(&root);
        const size_t before = WebView::GetLiveForTesting().size();
        Call("MakeUICamera");
        Frame();
        float ax = 10.5f, ay = 20.25f, bx = 30.75f, by = 40.5f;
        Call("ShowPopup", { &ax, &ay, &bx, &by });
        std::vector<WebView*> live = WebView::GetLiveForTesting();
        ASSERT_EQ(before + 1, live.size()) << c.width;
        const WebView& view = *live.back();
        // The stand-in keeps the margins as the page's frame in the root view's points.
        const ViewRect frame = view.GetFrame();
        EXPECT_FLOAT_EQ(c.left / 2.0f, frame.x) << c.width;
        EXPECT_FLOAT_EQ(c.top / 2.0f, frame.y) << c.width;
        EXPECT_FLOAT_EQ((c.width - c.left - c.right) / 2.0f, frame.width) << c.width;
        EXPECT_FLOAT_EQ((c.height - c.top - c.bottom) / 2.0f, frame.height) << c.width;
        ASSERT_EQ(1u, view.GetEvaluatedScripts().size()) << "one script for two calls of Show";
        EXPECT_EQ("document.body.style.background = 'transparent';", std::string(view.GetEvaluatedScripts()[0].c_str()));
        EXPECT_TRUE(Flag("InputOn"));
        // The page's view goes before the root view it joined.
        Call("Reset");
        ViewController::SetRootViewController(nullptr);
    }
    SetRenderingSize(savedWidth, savedHeight);
}
