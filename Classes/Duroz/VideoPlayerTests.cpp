#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Classes/Duroz/CMVideoSampling.h"
#include "Classes/Duroz/CVTextureCache.h"
#include "Classes/Duroz/VideoPlayer.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Media/AssetPlayer.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestVideoFile.h"

namespace
{
// Frames 0 to 3 at 10 fps: red, green, blue, white.
const uint8_t kVideoFrameColors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// Counts the calls instead of keeping flags, so that a second report of the same event makes a
// test fail.
class VideoRecordingDelegate : public VideoPlayerDelegate
{
public:
    void OnPlayerReady() override { ready++; }
    void OnPlayerDidFinishPlayingVideo() override { finished++; }
    int ready = 0;
    int finished = 0;
};

// The GL ES 2.0 context stands in for the main display's; the parameter switches the video
// texture cache on.
class VideoToTextureTest : public GLTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // The cache switch is set before a test makes its player, because a sampling settles on the
    // cache or on textures of its own when it is initialised. The clip's four frames start at 0.0,
    // 0.1, 0.2 and 0.3 s and it lasts 0.4 s; the times expected in the tests build on these
    // numbers.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        SetCVTextureCacheStandInForTesting(GetParam());
        m_Folder = MakeTemporaryFolder("videotex");
        m_Path = m_Folder + "/clip.mkv";
        ASSERT_TRUE(WriteTestVideoFile(m_Path, 8, 8, 10, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
    }
    // Players are locals of the test bodies, so they are already destroyed here, before the base
    // class tears down. Left on, the cache switch would carry over into later tests of the same
    // process.
    void TearDown() override
    {
        SetCVTextureCacheStandInForTesting(false);
        RemoveTemporaryFolder(m_Folder);
        GLTestFixture::TearDown();
    }
    std::string FileURL() const { return "file://" + m_Path; }
    // The asset loads on a later run-loop turn.
    static bool LoadAndWait(VideoPlayer& player, const std::string& url)
    {
        if (!player.LoadVideo(url.c_str()))
            return false;
        // Gives up after five turns, so a source that never becomes ready, like the missing file
        // further down, ends in false and not in a hang.
        for (int i = 0; i < 5 && !player.ReadyToPlay(); ++i)
            RunLoop::Main().RunOnce(0.0);
        return player.ReadyToPlay();
    }
    // The texture's middle pixel, read through a framebuffer of its own.
    std::vector<uint8_t> TextureColor(unsigned texture)
    {
        GLuint framebuffer = 0;
        gGL.glGenFramebuffers(1, &framebuffer);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // When the framebuffer is incomplete, as with texture 0, the pixel stays (0, 0, 0, 0).
        // That is 255 away from every frame colour in alpha, so it cannot pass for a frame.
        std::vector<uint8_t> pixel(4, 0);
        if (gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            gGL.glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        // The fixture's framebuffer is bound again before the delete, since deleting the bound one
        // would leave the binding at 0.
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        gGL.glDeleteFramebuffers(1, &framebuffer);
        return pixel;
    }
    // Within the fixture's tolerance: the file holds the colours as YUV.
    ::testing::AssertionResult ShowsFrame(int frame, unsigned texture)
    {
        const std::vector<uint8_t> pixel = TextureColor(texture);
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(pixel[c]) - int(kVideoFrameColors[frame][c])) > kTolerance)
                return ::testing::AssertionFailure() << "texture " << texture << " is (" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                                     << int(pixel[2]) << ", " << int(pixel[3]) << "), not frame " << frame;
        return ::testing::AssertionSuccess();
    }

    // The players' time moves only when a test advances this clock; real time spent decoding does
    // not shift the expected frames.
    FakeClock m_Clock;
    std::string m_Folder;
    std::string m_Path;
};

// At 0.15 s the player is between frame 1 (0.1 s) and frame 2 (0.2 s), and the later one is
// answered. Another 0.1 s makes 0.25 and gives frame 3 at 0.3 s. Another 0.2 s makes 0.45, past
// the last frame, and the answer is 0.
TEST_P(VideoToTextureTest, FramesFollowThePlayersTime)
{
    VideoPlayer player;
    VideoRecordingDelegate delegate;
    player.SetDelegate(&delegate);
    ASSERT_TRUE(LoadAndWait(player, FileURL()));
    EXPECT_EQ(1, delegate.ready);
    EXPECT_EQ(8, player.VideoWidth());
    EXPECT_EQ(8, player.VideoHeight());
    EXPECT_NEAR(0.4f, player.DurationSeconds(), 0.001f);
    EXPECT_EQ(0u, player.CurFrameTexture()) << "no reader before playToTexture";

    ASSERT_TRUE(player.PlayToTexture());
    EXPECT_TRUE(player.IsPlaying());
    m_Clock.Advance(0.15);
    const unsigned texture = player.CurFrameTexture();
    ASSERT_NE(0u, texture);
    EXPECT_TRUE(ShowsFrame(2, texture)) << "the first frame later than 0.15 s";
    EXPECT_NEAR(0.2, player.CurFrameTimestamp(), 1e-6);
    {
        // Recording starts only after the upload of frame 2, so that upload is not counted against
        // the two repeated calls.
        GLCallRecorder calls;
        EXPECT_EQ(texture, player.CurFrameTexture());
        EXPECT_EQ(texture, player.CurFrameTexture());
        EXPECT_EQ(0, calls.Count("glTexImage2D")) << "the same time decodes and uploads nothing";
    }
    EXPECT_TRUE(ShowsFrame(2, texture));

    m_Clock.Advance(0.1);
    const unsigned next = player.CurFrameTexture();
    ASSERT_NE(0u, next);
    EXPECT_TRUE(ShowsFrame(3, next));

    m_Clock.Advance(0.2);
    EXPECT_EQ(0u, player.CurFrameTexture()) << "no frame after the last one";
    // Asked again to check that 0 is a lasting answer once the frames have run out.
    EXPECT_EQ(0u, player.CurFrameTexture());
}

TEST_P(VideoToTextureTest, SeeksAndTheEndOfPlayback)
{
    VideoPlayer player;
    VideoRecordingDelegate delegate;
    player.SetDelegate(&delegate);
    ASSERT_TRUE(LoadAndWait(player, FileURL()));
    ASSERT_TRUE(player.PlayToTexture());
    // 1.7 is cut to 1.0. Both frame timestamps take over that requested second unchanged, while
    // the asset player stops at the end of its item, 0.4 s.
    player.SeekTo(1.7f);
    EXPECT_EQ(1.0, player.CurFrameTimestamp()) << "whole seconds";
    EXPECT_EQ(1.0, player.LastFrameTimestamp());
    EXPECT_EQ(0.4, player.GetPlayer()->GetCurrentTime()) << "within the item";
    player.Rewind();
    EXPECT_EQ(0.0, player.CurFrameTimestamp());
    EXPECT_EQ(0.0, player.GetPlayer()->GetCurrentTime());

    // After a seek past the end, Rewind has to make the early frames available again: at 0.05 s
    // the next frame is number 1, at 0.1 s.
    m_Clock.Advance(0.05);
    const unsigned texture = player.CurFrameTexture();
    ASSERT_NE(0u, texture);
    EXPECT_TRUE(ShowsFrame(1, texture));

    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    m_Clock.Advance(1.0);
    EXPECT_EQ(texture, player.CurFrameTexture()) << "a paused player's time stands";
    player.Resume();
    EXPECT_TRUE(player.IsPlaying());
    // The end is reported from Update. The second spent paused does not count, so the time here is
    // still 0.05 s; 0.5 s later it is 0.55, past 0.4, and the first of the two Update calls
    // reports it.
    player.GetPlayer()->Update();
    EXPECT_EQ(0, delegate.finished);
    m_Clock.Advance(0.5);
    player.GetPlayer()->Update();
    player.GetPlayer()->Update();
    EXPECT_EQ(1, delegate.finished) << "the end is told once";
    EXPECT_FALSE(player.IsPlaying());

    EXPECT_TRUE(player.SetAudioVolume(0.25f));
    EXPECT_EQ(0.25f, player.GetPlayer()->GetAudioMixVolume());
    // Unloading leaves the player as it was before loading: size and duration read 0, and playing
    // or setting the volume is refused.
    player.UnloadPlayer();
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_EQ(0, player.VideoWidth());
    EXPECT_EQ(0.0f, player.DurationSeconds());
    EXPECT_EQ(0u, player.CurFrameTexture());
    EXPECT_FALSE(player.PlayToTexture());
    EXPECT_FALSE(player.SetAudioVolume(1.0f));
}

TEST_P(VideoToTextureTest, ARouteChangeRestartsOnlyThePlayersThatHeardIt)
{
    VideoPlayer first;
    ASSERT_TRUE(LoadAndWait(first, FileURL()));
    ASSERT_TRUE(first.PlayToTexture());
    // The notification only sets a flag in the player. The restart waits for the next
    // CurFrameTexture, which is why Pause can come in between and be undone.
    NotificationCenter::Default().Post(kAudioSessionRouteChangeNotification, nullptr, nullptr);
    first.Pause();
    first.CurFrameTexture();
    EXPECT_TRUE(first.IsPlaying()) << "the route change restarts the paused player";
    first.Pause();
    first.CurFrameTexture();
    EXPECT_FALSE(first.IsPlaying()) << "once applied, the flag is cleared";

    VideoPlayer later;
    ASSERT_TRUE(LoadAndWait(later, FileURL()));
    ASSERT_TRUE(later.PlayToTexture());
    later.Pause();
    later.CurFrameTexture();
    EXPECT_FALSE(later.IsPlaying()) << "a player made after the change did not hear it";
}

TEST_P(VideoToTextureTest, ViewsAndUnreadableSources)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(nullptr));

    VideoPlayer player;
    EXPECT_FALSE(player.LoadVideo(""));
    EXPECT_FALSE(player.PlayToTexture()) << "not ready";
    {
        // The capture has to span the waiting turns too, because the error comes from
        // PrepareAsset, which runs as a run-loop task.
        ConsoleCapture console;
        EXPECT_FALSE(LoadAndWait(player, "file://" + m_Folder + "/missing.mkv"));
        EXPECT_TRUE(console.Contains("[prepareAsset]Error: ")) << console.Text();
    }
    std::filesystem::copy_file(m_Path, m_Folder + "/served.mkv");
    LoopbackHttpServer server("", "", m_Folder);
    ASSERT_TRUE(server.IsRunning());
    {
        ConsoleCapture console;
        // The same player is used again after the failed load. PlayToTexture answers whether
        // playback started, not whether there will be a texture, so CurFrameTexture has to be
        // checked separately.
        ASSERT_TRUE(LoadAndWait(player, server.Url("/file/served.mkv")));
        EXPECT_TRUE(player.PlayToTexture()) << "a remote movie plays, though not into a texture";
        EXPECT_EQ("[prepareReader]Error: non-file url. no video to texture.\n", console.Text());
        m_Clock.Advance(0.15);
        EXPECT_EQ(0u, player.CurFrameTexture());
    }
    VideoPlayer shown;
    ASSERT_TRUE(LoadAndWait(shown, FileURL()));
    {
        // Declared after the player it shows, the view is destroyed first, so its unowned pointer
        // cannot outlive the player.
        VideoPlayerView view(ViewRect{0, 0, 320, 480});
        EXPECT_TRUE(shown.PlayToView(&view));
        EXPECT_EQ(shown.GetPlayer(), view.GetPlayer());
        EXPECT_EQ(0u, shown.CurFrameTexture()) << "a view, no texture";
    }
}

// Every VideoToTextureTest runs twice, and the CacheOff or CacheOn suffix tells which of the two
// upload paths failed.
INSTANTIATE_TEST_SUITE_P(TextureCache, VideoToTextureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "CacheOn" : "CacheOff"; });

class VideoSamplingTest : public GLTestFixture
{
protected:
    void TearDown() override
    {
        SetCVTextureCacheStandInForTesting(false);
        GLTestFixture::TearDown();
    }
};

TEST_F(VideoSamplingTest, TheCacheRefusesImagesOfAnotherSize)
{
    EXPECT_FALSE(IsCVTextureCacheSupported());
    EXPECT_EQ(nullptr, CreateCVTextureCache());
    // Has to come before InitVideoSampling, which makes either the cache or the two plain
    // textures. With the cache present, glTex[0] stays 0.
    SetCVTextureCacheStandInForTesting(true);
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(nullptr, sampling.cvTextureCache);
    EXPECT_EQ(0u, sampling.glTex[0]);
    VideoFrame frame;
    // 2 x 2 pixels of four bytes give the 16 bytes of bgra. Asking for 4 x 4 contradicts the
    // frame's own size and fails; the same frame with its true size then succeeds, so a failure
    // leaves the sampling usable.
    frame.width = frame.height = 2;
    frame.bgra.assign(16, 0x80);
    ConsoleCapture console;
    EXPECT_EQ(0u, SampleVideoFrame(&sampling, &frame, 4, 4));
    EXPECT_EQ("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661", console.Text());
    EXPECT_EQ(0u, GetSampledVideoTexture(&sampling));
    EXPECT_NE(0u, SampleVideoFrame(&sampling, &frame, 2, 2));
    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(nullptr, sampling.cvTextureCache);
    EXPECT_EQ(nullptr, sampling.cvImageBuffer);
}

TEST_F(VideoSamplingTest, WithoutTheCacheTwoTexturesSwap)
{
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(0u, sampling.glTex[0]);
    // The names are noted before sampling starts. The first frame goes into glTex[1] and the
    // second into glTex[0], so the texture just handed out is not the one the next frame
    // overwrites.
    const unsigned front = sampling.glTex[0];
    const unsigned back = sampling.glTex[1];
    VideoFrame frame;
    frame.width = frame.height = 2;
    frame.bgra.assign(16, 0x40);
    EXPECT_EQ(back, SampleVideoFrame(&sampling, &frame, 2, 2));
    EXPECT_EQ(back, GetSampledVideoTexture(&sampling));
    EXPECT_EQ(front, SampleVideoFrame(&sampling, &frame, 2, 2));
    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(0u, sampling.glTex[0]);
    EXPECT_EQ(0u, sampling.glTex[1]);
}
}
