#include <gtest/gtest.h>
#include "Runtime/Audio/AudioTestFixture.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/UserAuthorizationManager.h"

using namespace AudioKit;

namespace
{
    class MicrophoneTest : public AudioTest
    {
    protected:
        void SetUp() override
        {
            AudioTest::SetUp();
            m_Granted = GetUserAuthorizationManager().GetAuthorizedModes();
            GetUserAuthorizationManager().SetAuthorizedModesForTests(UserAuthorizationManager::kWebCam | UserAuthorizationManager::kMicrophone);
        }
        void TearDown() override
        {
            GetUserAuthorizationManager().SetAuthorizedModesForTests(m_Granted);
            AudioTest::TearDown();
        }

        static AudioKitTestControl::RecordDriver Driver(const char* name, int caps = kCapsOutputFormatPCM16, float sine = 440.0f)
        {
            return AudioKitTestControl::RecordDriver{ name, caps, 8000, 48000, sine, 0.5f };
        }

        int m_Granted = 0;
    };
}

TEST_F(MicrophoneTest, DriversOfOneNameAreNumberedAndAnUnknownNameIsDriverZero)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic"), Driver("Mic"), Driver("Other"), Driver("Mic") });
    AudioManager* manager = MakeManager();
    EXPECT_EQ((std::vector<core::string>{ "Mic", "Mic 1", "Other", "Mic 2" }), manager->GetRecordDevices());
    EXPECT_EQ(1, manager->GetMicrophoneDeviceID("Mic 1"));
    EXPECT_EQ(3, manager->GetMicrophoneDeviceID("Mic 2"));
    EXPECT_EQ(0, manager->GetMicrophoneDeviceID("nothing by that name"));
    EXPECT_EQ(0, manager->GetMicrophoneDeviceID(""));

    AudioClip* clip = manager->StartRecord("nothing by that name", false, 1, 8000);
    ASSERT_NE(nullptr, clip);
    EXPECT_TRUE(manager->IsRecording("Mic"));
    EXPECT_FALSE(manager->IsRecording("Mic 1"));
    manager->EndRecord("");
    EXPECT_FALSE(manager->IsRecording("Mic"));
    DestroySingleObject(clip);
}

TEST_F(MicrophoneTest, WithoutTheUsersGrantThereAreNoDevicesAndNoRecording)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic") });
    AudioManager* manager = MakeManager();
    GetUserAuthorizationManager().SetAuthorizedModesForTests(UserAuthorizationManager::kWebCam);
    EXPECT_TRUE(manager->GetRecordDevices().empty());
    EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 1, 8000));
    GetUserAuthorizationManager().SetAuthorizedModesForTests(UserAuthorizationManager::kMicrophone);
    EXPECT_EQ(1u, manager->GetRecordDevices().size());
}

TEST_F(MicrophoneTest, ARecordingIsAMonoClipNamedMicrophoneOfFrequencyTimesLengthFrames)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic") });
    AudioManager* manager = MakeManager();
    AudioKitTestControl::TakeCreateLog();
    AudioClip* clip = manager->StartRecord("Mic", true, 2, 11025);
    ASSERT_NE(nullptr, clip);
    EXPECT_STREQ("Microphone", clip->GetName());
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_EQ(11025, clip->GetFrequency());
    EXPECT_EQ(22050u, clip->GetSampleCount());
    EXPECT_EQ(16, clip->GetBitsPerSample());
    const std::vector<AudioKitTestControl::CreateRecord> created = AudioKitTestControl::TakeCreateLog();
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(22050u * 2u, created[0].length);
    EXPECT_EQ((uint32_t)(kMode2D | kModeSoftware | kModeOpenUser | kModeCreateSample), created[0].mode);

    // The driver writes its sine as the mix runs.
    Mix(44100 / 2);
    EXPECT_NEAR(11025 / 2, manager->GetRecordPosition("Mic"), 4);
    std::vector<float> data(256, 0.0f);
    clip->GetData(data.data(), (int)data.size(), 0);
    float peak = 0.0f;
    for (float value : data)
        peak = std::max(peak, std::fabs(value));
    EXPECT_NEAR(0.5f, peak, 0.05f);

    // Destroying the clip releases the recording buffer and ends the recording.
    DestroySingleObject(clip);
    EXPECT_FALSE(manager->IsRecording("Mic"));
}

TEST_F(MicrophoneTest, TheFormatFollowsTheDriversCapabilitiesInOrder)
{
    const std::pair<int, int> cases[] = {
        { kCapsOutputFormatPCM8 | kCapsOutputFormatPCM16, 16 }, { kCapsOutputFormatPCM8, 8 },   { kCapsOutputFormatPCM24 | kCapsOutputFormatPCM32, 24 },
        { kCapsOutputFormatPCM32 | kCapsOutputFormatPCMFloat, 32 }, { kCapsOutputFormatPCMFloat, 32 }, { 0, 16 },
    };
    for (const std::pair<int, int>& c : cases)
    {
        SCOPED_TRACE(c.first);
        AudioKitTestControl::SetRecordDrivers({ Driver("Mic", c.first) });
        AudioManager* manager = MakeManager();
        AudioKitTestControl::TakeCreateLog();
        AudioClip* clip = manager->StartRecord("Mic", false, 1, 8000);
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(c.second, clip->GetBitsPerSample());
        const std::vector<AudioKitTestControl::CreateRecord> created = AudioKitTestControl::TakeCreateLog();
        ASSERT_EQ(1u, created.size());
        EXPECT_EQ(8000u * (uint64_t)(c.second / 8), created[0].length);
        DestroySingleObject(clip);
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(manager);
    }
}

TEST_F(MicrophoneTest, LengthAndFrequencyBelowOneAreRefusedWithTheirMessages)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic") });
    AudioManager* manager = MakeManager();
    LogEntryCapture log;
    EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 0, 8000));
    EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 1, 0));
    EXPECT_EQ(1, log.Count("Length of the recording must be greater than zero (0)")) << log.Describe();
    EXPECT_EQ(1, log.Count("Frequency must be greater than zero (0)")) << log.Describe();
    EXPECT_FALSE(manager->IsRecording("Mic"));
}

TEST_F(MicrophoneTest, KitFailuresAreReportedWithTheirCodeAndLeaveNoClip)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic", kCapsOutputFormatPCMFloat) });
    AudioManager* manager = MakeManager();
    const int clipsBefore = FindObjectsOfType(kClassID_AudioClip, nullptr, false);
    {
        LogEntryCapture log;
        AudioKitTestControl::TakeCreateLog();
        // 48000 x 12000 x 4 bytes does not fit 32 bits: the kit sees the whole size and refuses it.
        EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 12000, 48000));
        const std::vector<AudioKitTestControl::CreateRecord> created = AudioKitTestControl::TakeCreateLog();
        ASSERT_EQ(1u, created.size());
        EXPECT_EQ((uint64_t)48000 * 12000 * 4, created[0].length);
        EXPECT_EQ(1, log.Count(Format("Failed to create sound clip for recording. result=%d (%s)", kErrMemory, ErrorText(kErrMemory)).c_str())) << log.Describe();
    }
    {
        LogEntryCapture log;
        AudioKitTestControl::FailCalls("GetRecordDriverCaps", kErrRecord);
        EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 1, 8000));
        EXPECT_EQ(1, log.Count(Format("Failed to get record driver caps. result=%d (%s)", kErrRecord, ErrorText(kErrRecord)).c_str())) << log.Describe();
    }
    {
        LogEntryCapture log;
        AudioKitTestControl::FailCalls("RecordStart", kErrRecord);
        EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 1, 8000));
        EXPECT_EQ(1, log.Count(Format("Starting Microphone failed. result=%d (%s)", kErrRecord, ErrorText(kErrRecord)).c_str())) << log.Describe();
        EXPECT_EQ(0, AudioKitTestControl::SoundCount(System())) << "the recording sound released";
    }
    EXPECT_EQ(clipsBefore, FindObjectsOfType(kClassID_AudioClip, nullptr, false));
    {
        LogEntryCapture log;
        AudioKitTestControl::FailCalls("GetRecordDriverCaps", kErrRecord);
        int minimum = -1, maximum = -1;
        manager->GetDeviceCaps("Mic", &minimum, &maximum);
        EXPECT_EQ(1, log.Count(Format("Failed to get record driver caps. result=%d (%s)", kErrRecord, ErrorText(kErrRecord)).c_str())) << log.Describe();
    }
    int minimum = 0, maximum = 0;
    manager->GetDeviceCaps("Mic", &minimum, &maximum);
    EXPECT_EQ(8000, minimum);
    EXPECT_EQ(48000, maximum);
}

TEST_F(MicrophoneTest, WithoutASystemEveryServiceAnswersItsNeutralValue)
{
    AudioKitTestControl::SetRecordDrivers({ Driver("Mic") });
    AudioManager* manager = MakeManager(kSpeakerModeStereo, 0, false);
    EXPECT_TRUE(manager->GetRecordDevices().empty());
    EXPECT_EQ(nullptr, manager->StartRecord("Mic", false, 1, 8000));
    EXPECT_FALSE(manager->IsRecording("Mic"));
    EXPECT_EQ(0, manager->GetRecordPosition("Mic"));
    int minimum = -1, maximum = -1;
    manager->GetDeviceCaps("Mic", &minimum, &maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(0, maximum);
}
