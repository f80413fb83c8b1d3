// Clips of downloads through the player's own transport from the loopback server.
#include <gtest/gtest.h>
#include "Classes/iPhoneWWW.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TurnRunLoop.h"

using namespace AudioKit;

namespace
{
    class AudioClipDownloadTest : public AudioTest
    {
    protected:
        void SetUp() override
        {
            AudioTest::SetUp();
            ASSERT_TRUE(m_Server.IsRunning());
            SetWWWCreateFunction(CreateiPhoneWWW);
            MakeManager();
        }

        void TearDown() override
        {
            for (WWW* download : m_Downloads)
                download->Release();
            AudioTest::TearDown();
        }

        WWW& Download(const std::string& path)
        {
            WWW* download = CreateWWW(m_Server.Url(path).c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0);
            m_Downloads.push_back(download);
            return *download;
        }

        static AudioClip* Clip(WWW& download, bool stream, int type = 0)
        {
            return static_cast<AudioClip*>(GetAudioModule().CreateAudioClipFromWWW(download, false, stream, type));
        }

        LoopbackHttpServer m_Server{ "", "", AudioFixtureFolder() };
        std::vector<WWW*> m_Downloads;
    };
}

TEST_F(AudioClipDownloadTest, AURLWithoutAnExtensionNeedsTheType)
{
    const std::string url = m_Server.Url("/length?n=100");
    LogEntryCapture log;
    EXPECT_EQ(nullptr, Clip(Download("/length?n=100"), false));
    EXPECT_EQ(1, log.Count("Unable to determine the audio type from the URL (" + url + ") . Please specify the type.")) << log.Describe();
}

TEST_F(AudioClipDownloadTest, ATrackerCannotStreamButLoadsOnceFullyDownloaded)
{
    LogEntryCapture log;
    EXPECT_EQ(nullptr, Clip(Download("/file/square.xm"), true));
    EXPECT_EQ(1, log.Count("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.")) << log.Describe();
    WWW& download = Download("/file/square.xm");
    AudioClip* clip = Clip(download, false);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(kSoundTypeXM, clip->GetType());
    EXPECT_FALSE(clip->IsReadyToPlay()) << "the download has not ended";
    ASSERT_TRUE(TurnUntil([&] { return download.IsDone(); }));
    EXPECT_TRUE(clip->IsReadyToPlay());
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(kOk, channel.SetPaused(false));
    Mix(2048);
}

TEST_F(AudioClipDownloadTest, OggDownloadsAreNotSupportedStreamedOrNot)
{
    for (bool stream : { true, false })
    {
        LogEntryCapture log;
        EXPECT_EQ(nullptr, Clip(Download("/file/sine.ogg"), stream));
        EXPECT_EQ(1, log.Count("Streaming of 'ogg' on this platform is not supported")) << log.Describe();
    }
}

TEST_F(AudioClipDownloadTest, AWAVStreamedWhileItDownloadsPlaysAndAFullOneDecodesToItsSine)
{
    WWW& streamed = Download("/file/sine_44100.wav");
    AudioClip* clip = Clip(streamed, true);
    ASSERT_NE(nullptr, clip);
    ASSERT_TRUE(TurnUntil([&] { return clip->IsReadyToPlay(); }));
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    channel.SetPaused(false);
    Mix(4096);
    uint32_t position = 0;
    EXPECT_EQ(kOk, channel.GetPosition(&position, kTimeUnitPCM));
    EXPECT_GT(position, 0u);

    WWW& whole = Download("/file/sine_s16.wav");
    AudioClip* sample = Clip(whole, false);
    ASSERT_NE(nullptr, sample);
    ASSERT_TRUE(TurnUntil([&] { return whole.IsDone(); }));
    ASSERT_TRUE(sample->IsReadyToPlay());
    std::vector<float> data(2205);
    sample->GetData(data.data(), (int)data.size(), 0);
    for (int i = 0; i < 2205; i += 100)
        EXPECT_NEAR(ExpectedSine(i, 22050), data[(size_t)i], 1e-4) << i;
}
