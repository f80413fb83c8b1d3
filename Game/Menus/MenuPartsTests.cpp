// The count panel, the tap game and the markers, hosted.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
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
