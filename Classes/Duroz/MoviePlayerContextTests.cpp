#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <string>
#include "Classes/Duroz/MoviePlayerContext.h"
#include "Classes/Duroz/WebViewController.h"
#include "Classes/ShellHooks.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Application/StatusBar.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Views/ViewController.h"
#include "Platform/Views/Window.h"
#include "Runtime/Player/PlayerState.h"
#include "Tests/Support/MovieTestSupport.h"
#include "Tests/Support/PlayerStateTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestVideoFile.h"

namespace
{
const unsigned char kRed[4] = {255, 0, 0, 255};

class MoviePlayerContextTest : public PlayerStateTesting::PlayerStateTest
{
protected:
    void SetUp() override
    {
        PlayerStateTest::SetUp();
        m_Root = MakeTemporaryFolder("moviectx");
        SystemFolders::SetRootForTesting(m_Root.c_str());
        UserDefaults::SetPathForTesting((m_Root + "/prefs.json").c_str());
        std::filesystem::create_directories(m_Root + "/App/Data/Raw");
        ASSERT_TRUE(WriteTestVideoFile(m_Root + "/App/Data/Raw/intro.mp4", 8, 8, 10, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}));
        m_RootController.SetView(&m_RootView);
        ViewController::SetRootViewController(&m_RootController);
        WebViewController::SetKeyWindowForTesting(&m_Window);
        m_Window.SetFrame(ViewRect{0, 0, 320, 480});
        m_SavedShell = GetShellHooks();
        InstallMovieShellHooks();
    }
    void TearDown() override
    {
        StopCurrentMovie();
        GetShellHooks() = m_SavedShell;
        WebViewController::SetKeyWindowForTesting(nullptr);
        ViewController::SetRootViewController(nullptr);
        Bundle::SetInfoForTesting("{}");
        SetStatusBarHidden(false);
        UserDefaults::ResetForTesting();
        SystemFolders::ResetForTesting();
        RemoveTemporaryFolder(m_Root);
        PlayerStateTest::TearDown();
    }
    // The delayed start and the player's ticks run on the loop's own clock.
    void Turn()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until)
            RunLoop::Main().RunOnce(0.02);
    }
    void TurnToStart() { TurnToMovieStart(m_RootController); }
    static MoviePlayer* Player() { return PlayingMoviePlayer(); }
    static std::string PlayingURL() { return PlayingMovieURL(); }

    std::string m_Root;
    View m_RootView{ViewRect{0, 0, 320, 480}};
    ViewController m_RootController;
    Window m_Window{nullptr};
    ShellHooks m_SavedShell;
};
} // namespace

TEST_F(MoviePlayerContextTest, NamesPlayFromDataRawTheBundleRootOrAsURLs)
{
    struct Case
    {
        const char* text;
        std::string url;
    } cases[] = {
        {"intro.mp4", "file://" + m_Root + "/App/Data/Raw/intro.mp4"},
        {"/intro.mp4", "file://" + m_Root + "/App/intro.mp4"},
        {"http://127.0.0.1:1/intro.mp4", "http://127.0.0.1:1/intro.mp4"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(PlayFullScreenMovie(c.text, kRed, 0, 1));
        TurnToStart();
        EXPECT_EQ(c.url, PlayingURL()) << c.text;
        StopCurrentMovie();
        EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    }
}

TEST_F(MoviePlayerContextTest, ASecondRequestWhilePlayingDoesNothing)
{
    PlayFullScreenMovie("intro.mp4", kRed, 0, 1);
    PlayFullScreenMovie("other.mp4", kRed, 0, 1);
    Turn();
    PlayFullScreenMovie("/other.mp4", kRed, 0, 1);
    Turn();
    EXPECT_EQ("file://" + m_Root + "/App/Data/Raw/intro.mp4", PlayingURL());
    PlayFullScreenMovie("", kRed, 0, 1);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
}

TEST_F(MoviePlayerContextTest, ThePlayerStaysPausedUntilTheMoviesViewGoes)
{
    PlayFullScreenMovie("intro.mp4", kRed, 0, 1);
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    Turn();
    MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(context->GetMovieController(), m_RootController.GetModalViewController());
    EXPECT_EQ(MoviePlayer::kPlaying, Player()->GetPlaybackState());
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    StopCurrentMovie();
    EXPECT_EQ(nullptr, m_RootController.GetModalViewController());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}

TEST_F(MoviePlayerContextTest, OnlyControlModeTwoAddsAClearViewWhoseTouchStopsTheMovie)
{
    struct Case
    {
        int mode;
        int style;
        bool cancelView;
    } cases[] = {{0, 2, false}, {1, 1, false}, {2, 0, true}, {3, 0, false}, {7, 2, false}, {-1, 2, false}};
    for (const Case& c : cases)
    {
        PlayFullScreenMovie("intro.mp4", kRed, c.mode, 1);
        Turn();
        MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext();
        ASSERT_NE(nullptr, context) << c.mode;
        EXPECT_EQ(c.style, Player()->GetControlStyle()) << c.mode;
        ASSERT_EQ(c.cancelView, context->GetAuxView() != nullptr) << c.mode;
        if (!c.cancelView)
        {
            EXPECT_TRUE(m_Window.GetSubviews().empty()) << c.mode;
            StopCurrentMovie();
            continue;
        }
        CancelMovieView* cancel = context->GetAuxView();
        ASSERT_EQ(1u, m_Window.GetSubviews().size());
        EXPECT_EQ(cancel, m_Window.GetSubviews()[0]);
        EXPECT_EQ((ViewRect{0, 0, 320, 480}), cancel->GetFrame());
        EXPECT_EQ(0.0f, cancel->GetBackgroundColor()[3]);
        cancel->TouchesEnded();
        EXPECT_FALSE(MoviePlayerContext::IsPlaying());
        EXPECT_TRUE(m_Window.GetSubviews().empty());
        EXPECT_EQ(kPlayerRunning, GetPlayerState());
    }
}

TEST_F(MoviePlayerContextTest, ColourBytesGiveTheBackgroundAndScalingFollowsItsTable)
{
    PlayFullScreenMovie("intro.mp4", kRed, 0, 2);
    Turn();
    ASSERT_NE(nullptr, Player());
    const float* background = Player()->GetBackgroundColor();
    EXPECT_EQ(1.0f, background[0]);
    EXPECT_EQ(0.0f, background[1]);
    EXPECT_EQ(0.0f, background[2]);
    EXPECT_EQ(1.0f, background[3]);
    EXPECT_EQ(2, Player()->GetScalingMode());
    StopCurrentMovie();
    PlayFullScreenMovie("intro.mp4", kRed, 0, 9);
    Turn();
    ASSERT_NE(nullptr, Player());
    EXPECT_EQ(1, Player()->GetScalingMode());
    EXPECT_EQ(255, MovieColorByte(2.0f));
    EXPECT_EQ(0, MovieColorByte(-1.0f));
    EXPECT_EQ(128, MovieColorByte(0.5f));
}

TEST_F(MoviePlayerContextTest, ResigningActiveFinishesTheMovie)
{
    PlayFullScreenMovie("intro.mp4", kRed, 0, 1);
    Turn();
    ASSERT_TRUE(MoviePlayerContext::IsPlaying());
    GetShellHooks().stopCurrentMovie();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(nullptr, MoviePlayerContext::CurrentPlayingContext());
    EXPECT_EQ(nullptr, m_RootController.GetModalViewController());
}

TEST_F(MoviePlayerContextTest, TheEndOfPlaybackFinishesAndSetsTheStatusBarFromTheInfo)
{
    Bundle::SetInfoForTesting("{\"UIStatusBarHidden\": true}");
    PlayFullScreenMovie("intro.mp4", kRed, 0, 1);
    Turn();
    ASSERT_TRUE(MoviePlayerContext::IsPlaying());
    m_Clock.Advance(0.2);
    Turn();
    EXPECT_TRUE(MoviePlayerContext::IsPlaying()) << "0.2 s of 0.4 s";
    m_Clock.Advance(0.3);
    Turn();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_TRUE(IsStatusBarHidden());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}

TEST_F(MoviePlayerContextTest, WithoutARootControllerTheMovieFinishesAndThePlayerResumes)
{
    ViewController::SetRootViewController(nullptr);
    PlayFullScreenMovie("intro.mp4", kRed, 0, 1);
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    Turn();
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}
