/*
 * Runs real players against short generated clips and checks when playback ends, as seen by an
 * observer that counts finish notifications. Two clocks are involved: the fake clock moves the
 * movie's time line, while the run loop fires the player's timer in real time. A test therefore
 * advances the fake clock first and then calls Turn, so that a tick can notice the new time.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Media/MovieAsset.h"
#include "Platform/Media/MoviePlayer.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestVideoFile.h"

namespace
{
// Shared by the tests and the plain-function observer, so it has to go back to 0 before each
// scenario.
int gMovieFinishedCount = 0;
void CountMovieFinished(const Notification&, void*)
{
    gMovieFinishedCount++;
}

class MoviePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = MakeTemporaryFolder("movie");
        gMovieFinishedCount = 0;
        m_Observer = NotificationCenter::Default().AddObserver(kMoviePlayerPlaybackDidFinishNotification, nullptr, &CountMovieFinished, nullptr);
    }
    void TearDown() override
    {
        NotificationCenter::Default().RemoveObserver(m_Observer);
        RemoveTemporaryFolder(m_Folder);
    }
    // The player's timer runs on the loop's own clock: a few of its ticks of real time.
    void Turn()
    {
        // The loop runs for at least 120 ms in passes of up to 20 ms; the fake clock does not move
        // meanwhile, so waiting here adds no playback time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(120);
        while (std::chrono::steady_clock::now() < until)
            RunLoop::Main().RunOnce(0.02);
    }

    FakeClock m_Clock;
    std::string m_Folder;
    int m_Observer = 0;
};
} // namespace

TEST_F(MoviePlayerTest, AFilesInfoHasItsDurationAndSize)
{
    const std::string path = m_Folder + "/four.mkv";
    ASSERT_TRUE(WriteTestVideoFile(path, 8, 6, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
    const MovieAssetInfo info = ReadMovieAssetInfo(path.c_str());
    ASSERT_TRUE(info.readable) << info.error.c_str();
    // Four frames at 10 a second last 4 / 10 = 0.4 seconds.
    EXPECT_NEAR(0.4, info.durationSeconds, 0.01);
    EXPECT_EQ(8, info.videoWidth);
    EXPECT_EQ(6, info.videoHeight);
    const MovieAssetInfo missing = ReadMovieAssetInfo((m_Folder + "/none.mp4").c_str());
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.error.empty());
}

TEST_F(MoviePlayerTest, PlaysForItsDurationOnTheClockAndPausesKeepTheTime)
{
    const std::string path = m_Folder + "/four.mkv";
    ASSERT_TRUE(WriteTestVideoFile(path, 8, 6, 10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
    MoviePlayer player(("file://" + path).c_str());
    player.Play();
    m_Clock.Advance(0.1);
    player.Pause();
    // Five seconds is far beyond the clip's 0.4, so counting paused time would show in the
    // position and end playback.
    m_Clock.Advance(5.0);
    EXPECT_NEAR(0.1, player.GetCurrentPlaybackTime(), 1e-9);
    Turn();
    EXPECT_EQ(0, gMovieFinishedCount);
    player.Play();
    // The runs add up: 0.1 + 0.2 = 0.3, still short of 0.4. The next 0.2 makes 0.5 and ends it.
    m_Clock.Advance(0.2);
    Turn();
    EXPECT_EQ(0, gMovieFinishedCount);
    EXPECT_EQ(MoviePlayer::kPlaying, player.GetPlaybackState());
    m_Clock.Advance(0.2);
    Turn();
    EXPECT_EQ(1, gMovieFinishedCount);
    EXPECT_EQ(MoviePlayer::kStopped, player.GetPlaybackState());
    // More ticks after the end must not post a second notification.
    m_Clock.Advance(1.0);
    Turn();
    EXPECT_EQ(1, gMovieFinishedCount);
}

TEST_F(MoviePlayerTest, AnUnreadableFileOrARemoteURLEndsAtTheFirstTick)
{
    // The player lives inside the loop body, so the first one is destroyed before the second
    // starts and cannot add to its count.
    for (const std::string& url : {"file://" + m_Folder + "/none.mp4", std::string("http://127.0.0.1:1/movie.mp4")})
    {
        gMovieFinishedCount = 0;
        MoviePlayer player(url.c_str());
        player.Play();
        m_Clock.Advance(0.05);
        Turn();
        EXPECT_EQ(1, gMovieFinishedCount) << url;
    }
}
