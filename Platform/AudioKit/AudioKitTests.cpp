/*
 * Runs the audio kit through its public calls and checks the mixed floats against values the tests
 * work out themselves. The fixture creates a system on the manual destination; a test initialises
 * it, makes sounds from fixture files, generated samples or callbacks, plays them, and gets output
 * when it calls MixFrames or MixAndCapture, so results depend on frame counts and not on time. The
 * wav-file tests are the exception: there a thread of the kit, or AdvanceOutputByFrame, drives the
 * mixing. Driver lists, forced failures, the destination and the memory callbacks are
 * process-wide, so whatever a test changes has to be put back before the next one.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitDecoders.h"
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Tests/Support/AudioFixtures.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace AudioKit;

namespace
{
    using nlohmann::json;

    // The sample frames of a PCM sample sound, channel 0, as floats.
    std::vector<float> LockedSamples(Sound* sound)
    {
        // The format has to be known first, since it gives the size of the step through the locked
        // bytes.
        int type = 0, format = 0, channels = 0, bits = 0;
        sound->GetFormat(&type, &format, &channels, &bits);
        uint32_t bytes = 0;
        sound->GetLength(&bytes, kTimeUnitPCMBytes);
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t length1 = 0, length2 = 0;
        std::vector<float> out;
        // The lock starts at 0 and asks for the sound's whole length, so nothing wraps and part1
        // holds all of it. A refused lock gives an empty vector, which callers notice when they
        // compare the frame count.
        if (sound->Lock(0, bytes, &part1, &part2, &length1, &length2) != kOk)
            return out;
        // Stepping by whole frames while reading at the frame's start picks out channel 0: 16-bit
        // stereo steps 4 bytes and converts the first 2. A partial frame at the end is dropped by
        // the loop's condition.
        const int frameBytes = FormatBytes(format) * channels;
        for (uint32_t at = 0; at + (uint32_t)frameBytes <= length1; at += (uint32_t)frameBytes)
            out.push_back(PCMSampleToFloat(format, static_cast<const uint8_t*>(part1) + at));
        // A sound left locked answers kErrAlreadyLocked to its next Lock, so the pair has to be
        // closed before returning.
        sound->Unlock(part1, part2, length1, length2);
        return out;
    }

    // Owns one system per test and the file bytes its sounds were opened from. Init is left to the
    // test, because drivers, speaker mode, output and buffer size can be set only before it.
    class AudioKitTest : public ::testing::Test
    {
    protected:
        // Clears what an earlier test may have left in the process-wide settings before a system
        // exists to read them. The destination takes effect at Init, so a test may still choose
        // another one after this.
        void SetUp() override
        {
            AudioKitTestControl::Reset();
            SetOutputDestination(kDestinationManual, nullptr);
            ASSERT_EQ(kOk, System::Create(&system));
        }

        // Calls through the pointer without a check, so a test that releases the system itself
        // must leave a new one in its place. Sounds, channels and DSPs still open go with the
        // system, which is why many tests do not release them.
        void TearDown() override
        {
            system->Release();
            AudioKitTestControl::Reset();
        }

        // A failed ASSERT in a helper leaves the helper and not the test: the test is marked
        // failed but its next lines still run.
        void Init(int channels = 32)
        {
            ASSERT_EQ(kOk, system->Init(channels, kInitNormal, nullptr));
        }

        // Opens a fixture from memory. On failure the outcome goes to result, when given, and the
        // returned pointer is expected to be null; the mode decides between sample, compressed
        // sample and stream.
        Sound* Load(const std::string& name, uint32_t mode = kModeCreateSample, int* result = nullptr)
        {
            // The map keeps the file's bytes alive as long as the fixture, so a stream may go on
            // reading them while it plays. Loading the same name again replaces that buffer, which
            // matters to an earlier sound still reading from it.
            bytes[name] = ReadAudioFixture(name);
            CreateSoundInfo info;
            info.length = (uint32_t)bytes[name].size();
            Sound* sound = nullptr;
            const int outcome = system->CreateSound(bytes[name].data(), mode | kModeOpenMemory | kModeSoftware, &info, &sound);
            if (result != nullptr)
                *result = outcome;
            return sound;
        }

        // Starting paused lets a test set frequency, pan, delay or position before the first frame
        // is mixed; otherwise that frame would already use the defaults. A failed play is reported
        // and the channel returned as it is.
        Channel Play(Sound* sound, bool paused = false)
        {
            Channel channel;
            EXPECT_EQ(kOk, system->PlaySound(sound, paused, &channel));
            return channel;
        }

        // Returns interleaved samples, so the size is frames times the mix's channels: 64 frames
        // of a stereo mix give 128 floats, with frame k's left at 2k and its right at 2k + 1.
        // Channels carry on from where the previous mix left them.
        std::vector<float> MixAndCapture(uint64_t frames)
        {
            AudioKitTestControl::SetCapture(system, true);
            AudioKitTestControl::MixFrames(system, frames);
            std::vector<float> captured = AudioKitTestControl::TakeCapture(system);
            // Switched off again so that later plain MixFrames calls do not pile up samples for
            // the next capture.
            AudioKitTestControl::SetCapture(system, false);
            return captured;
        }

        System* system = nullptr;
        // File bytes by fixture name, referred to by sounds opened with kModeOpenMemory.
        std::map<std::string, std::vector<uint8_t>> bytes;
    };

    // A file whose full size is known from the start while its bytes arrive bit by bit. The test
    // raises available, which must stay within bytes.size(), and the callbacks serve nothing
    // beyond it.
    struct FakeDownload
    {
        std::vector<uint8_t> bytes;
        size_t available = 0;
        // Counted on successful opens and on closes, so equal totals at the end show that no
        // handle was left behind.
        int opens = 0;
        int closes = 0;
    };

    // One reader's place in the download. It is allocated by FakeOpen and deleted by FakeClose, so
    // each open has a position of its own; the download itself belongs to the test.
    struct FakeHandle
    {
        FakeDownload* download;
        uint32_t position;
    };

    // Answers not-ready until the first byte is there, without making a handle. After that it
    // reports the full size rather than the part that has arrived, so the kit sees the file's true
    // length.
    int FakeOpen(const char*, uint32_t* size, void** handle, void* data)
    {
        FakeDownload* download = static_cast<FakeDownload*>(data);
        if (download->available == 0)
            return kErrNotReady;
        download->opens++;
        *size = (uint32_t)download->bytes.size();
        *handle = new FakeHandle{ download, 0 };
        return kOk;
    }

    // The count is raised through the handle, so it has to happen before the delete.
    int FakeClose(void* handle, void*)
    {
        static_cast<FakeHandle*>(handle)->download->closes++;
        delete static_cast<FakeHandle*>(handle);
        return kOk;
    }

    // Copies what has arrived, up to size. With 2044 bytes available and the position at 2000, a
    // request for 256 gives 44 bytes and kErrFileEnd; the next request gives 0 bytes and
    // kErrNotReady while more is to come. A caller therefore has to look at *read as well as the
    // result.
    int FakeRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
    {
        FakeHandle* h = static_cast<FakeHandle*>(handle);
        // The subtraction below is unsigned and would wrap to a huge count if the position lay
        // beyond the available bytes.
        if (h->download->available < h->position)
            return kErrNotReady;
        const uint32_t left = (uint32_t)h->download->available - h->position;
        *read = left < size ? left : size;
        memcpy(buffer, h->download->bytes.data() + h->position, *read);
        h->position += *read;
        // An empty read before the download is complete means wait; once everything has arrived,
        // the same empty read falls through to kErrFileEnd.
        if (*read == 0 && h->download->available < h->download->bytes.size())
            return kErrNotReady;
        return *read < size ? kErrFileEnd : kOk;
    }

    // Reaches only bytes that have arrived. Seeking to exactly available is allowed, and the read
    // after it then finds nothing yet.
    int FakeSeek(void* handle, uint32_t position, void*)
    {
        FakeHandle* h = static_cast<FakeHandle*>(handle);
        if (position > h->download->available)
            return kErrFileCouldNotSeek;
        h->position = position;
        return kOk;
    }
}

// Probes both edges of the table: 0 is its first code, 95 its last, and 96 and -1 lie just
// outside.
TEST(AudioKitErrorText, TheTableHasNinetySixEntriesAndEveryOtherCodeIsUnknown)
{
    EXPECT_STREQ("No errors.", ErrorText(0));
    EXPECT_STREQ("Unknown error.", ErrorText(96));
    EXPECT_STREQ("Unknown error.", ErrorText(1000));
    EXPECT_STREQ("Unknown error.", ErrorText(-1));
    // A set drops duplicates, so two codes sharing a text would leave fewer than 96 entries.
    std::set<std::string> texts;
    for (int code = 0; code < 96; code++)
    {
        EXPECT_NE(std::string("Unknown error."), ErrorText(code)) << code;
        texts.insert(ErrorText(code));
    }
    EXPECT_EQ(96u, texts.size()) << "every code has a text of its own";
}

// Walks a system through its life: asking for drivers, set-up calls, Init, the refusals while it
// is open, then Close and a second set-up.
TEST_F(AudioKitTest, SetUpFollowsTheDriversOfTheTestControlAndEndsWithInit)
{
    int count = -1, caps = 0, minimum = 0, maximum = 0, mode = -1;
    ASSERT_EQ(kOk, system->GetNumDrivers(&count));
    EXPECT_EQ(1, count);
    ASSERT_EQ(kOk, system->GetDriverCaps(0, &caps, &minimum, &maximum, &mode));
    EXPECT_EQ(kSpeakerModeStereo, mode);
    // With one driver the valid index is 0, so index 1 is the first one out of range.
    EXPECT_EQ(kErrInvalidParam, system->GetDriverCaps(1, &caps, nullptr, nullptr, &mode));

    // The count defaults to 1: the first call uses up the failure and the second answers normally
    // again.
    AudioKitTestControl::FailCalls("GetNumDrivers", kErrOutputDriverCall);
    EXPECT_EQ(kErrOutputDriverCall, system->GetNumDrivers(&count));
    EXPECT_EQ(kOk, system->GetNumDrivers(&count)) << "one failure was asked for";

    // The refusal is tied to one mode, so the quad mode asked for next is still accepted, and it
    // is this mode that Init uses.
    AudioKitTestControl::RefuseSpeakerMode(kSpeakerMode7Point1);
    EXPECT_EQ(kErrInvalidSpeaker, system->SetSpeakerMode(kSpeakerMode7Point1));
    EXPECT_EQ(kOk, system->SetSpeakerMode(kSpeakerModeQuad));
    EXPECT_EQ(kErrInvalidParam, system->SetSoftwareFormat(1000, kFormatPCM16, 0, 8, kResamplerLinear));
    // The same buffer count is accepted with a length of 256 below, so it is the length of 32 that
    // is refused here.
    EXPECT_EQ(kErrInvalidParam, system->SetDSPBufferSize(32, 4));
    EXPECT_EQ(kOk, system->SetDSPBufferSize(256, 4));

    PlatformOutputData platform;
    platform.audioCategory = 4;
    platform.mixWithOthers = false;
    ASSERT_EQ(kOk, system->Init(100, kInitEnableProfile, &platform));
    // Inspect shows what actually reached the system, so arguments that Init accepted but dropped
    // would be noticed.
    const AudioKitTestControl::InitRecord record = AudioKitTestControl::Inspect(system);
    EXPECT_EQ(100, record.maximumChannels);
    EXPECT_EQ((uint32_t)kInitEnableProfile, record.flags);
    EXPECT_EQ(4, record.platformData.audioCategory);
    EXPECT_FALSE(record.platformData.mixWithOthers);
    EXPECT_EQ(4, AudioKitTestControl::MixChannels(system)) << "quad mixes four channels";
    // Set-up calls are closed from Init until Close; a change to the speaker mode or buffer size
    // here would not fit the mix already running.
    EXPECT_EQ(kErrInitialized, system->SetSpeakerMode(kSpeakerModeStereo));
    EXPECT_EQ(kErrInitialized, system->SetDSPBufferSize(512, 4));
    EXPECT_EQ(kErrInitialized, system->Init(100, 0, nullptr));

    ASSERT_EQ(kOk, system->Close());
    EXPECT_EQ(kOk, system->SetSpeakerMode(kSpeakerModeStereo)) << "closed, the system is set up again";
    EXPECT_EQ(kOk, system->Init(16, 0, nullptr));
}

// An empty driver list is not an error in itself: the count is 0 with kOk, and the failure comes
// at Init.
TEST_F(AudioKitTest, WithoutDriversOnlyTheNoSoundOutputInitialises)
{
    AudioKitTestControl::SetOutputDrivers({});
    int count = -1;
    ASSERT_EQ(kOk, system->GetNumDrivers(&count));
    EXPECT_EQ(0, count);
    // The failed Init leaves the system uninitialised, so the output can still be changed and Init
    // tried again on the same system.
    EXPECT_EQ(kErrOutputInit, system->Init(16, 0, nullptr));
    ASSERT_EQ(kOk, system->SetOutput(kOutputNoSound));
    int mode = -1;
    // The no-sound output answers for driver 0 although the list is empty, and outputs the caller
    // does not want may be null.
    EXPECT_EQ(kOk, system->GetDriverCaps(0, nullptr, nullptr, nullptr, &mode));
    ASSERT_EQ(kOk, system->Init(16, 0, nullptr));
    Sound* sound = Load("sine_s16.wav");
    ASSERT_NE(nullptr, sound);
    Play(sound);
    uint64_t clock = 0;
    AudioKitTestControl::MixFrames(system, 1000);
    ASSERT_EQ(kOk, system->GetDSPClock(&clock));
    EXPECT_EQ(1000u, clock) << "the no-sound output still keeps time";
}

// Uncompressed files must come back sample for sample, in their own format and rate, whatever
// their container or extra chunks.
TEST_F(AudioKitTest, StoredPCMDecodesToItsSineWithinTheFormatsResolution)
{
    Init();
    for (const char* name : { "sine_s8.wav", "sine_s16.wav", "sine_s24.wav", "sine_s32.wav", "sine_f32.wav", "sine_s16.aiff", "sine_s24.aiff", "sine_list_chunk.wav" })
    {
        SCOPED_TRACE(name);
        // The manifest holds each file's expected rate, format, frame count and tolerance. The
        // tolerance goes by file because the resolution does: one step is 1/128 in 8 bits but
        // 1/32768 in 16.
        const json facts = AudioManifest()["files"][name];
        int result = -1;
        Sound* sound = Load(name, kModeCreateSample, &result);
        ASSERT_EQ(kOk, result);
        int type = 0, format = 0, channels = 0, bits = 0;
        sound->GetFormat(&type, &format, &channels, &bits);
        EXPECT_EQ(std::string(name).find(".aiff") != std::string::npos ? kSoundTypeAIFF : kSoundTypeWAV, type);
        EXPECT_EQ(facts["format"].get<int>(), format);
        EXPECT_EQ(1, channels);
        EXPECT_EQ(facts["bits"].get<int>(), bits);
        float frequency = 0;
        sound->GetDefaults(&frequency, nullptr);
        EXPECT_EQ(facts["rate"].get<float>(), frequency);
        const std::vector<float> samples = LockedSamples(sound);
        ASSERT_EQ(facts["frames"].get<size_t>(), samples.size());
        // The largest single error is checked rather than an average, so even one wrong sample,
        // such as a misread byte at the end, fails the file.
        double worst = 0.0;
        for (size_t i = 0; i < samples.size(); i++)
            worst = std::max(worst, std::fabs(samples[i] - ExpectedSine((int)i, facts["rate"].get<int>())));
        EXPECT_LE(worst, facts["tolerance"].get<double>());
        sound->Release();
    }
}

// Lossy files are held to a root-mean-square error instead of a per-sample one, since a coder may
// miss single samples by more than the average.
TEST_F(AudioKitTest, LameMP3AndOggencVorbisDecodeToTheirSine)
{
    Init();
    for (const char* name : { "sine.mp3", "sine.ogg" })
    {
        SCOPED_TRACE(name);
        const json facts = AudioManifest()["files"][name];
        int result = -1;
        Sound* sound = Load(name, kModeCreateSample | kModeMPEGSearch | kModeAccurateTime, &result);
        ASSERT_EQ(kOk, result);
        int type = 0, format = 0;
        sound->GetFormat(&type, &format, nullptr, nullptr);
        EXPECT_EQ(std::string(name) == "sine.mp3" ? kSoundTypeMPEG : kSoundTypeOggVorbis, type);
        EXPECT_EQ(kFormatPCM16, format);
        const std::vector<float> samples = LockedSamples(sound);
        const int frames = facts["frames"].get<int>();
        // The decoded length may differ from the source's by the file's slack. That is why the
        // loop below also stops at samples.size() and not just at the frame count.
        EXPECT_LE(std::abs((int)samples.size() - frames), facts["frame_slack"].get<int>());
        // Gapless decoding: the tone starts where the source's did.
        double error = 0.0;
        int count = 0;
        // The first and last 2000 frames are left out, where a coder's start and end affect the
        // signal. The comparison uses the same index on both sides, so a decoder delay left in the
        // output would shift the phase and raise the error.
        for (int i = 2000; i < frames - 2000 && i < (int)samples.size(); i++, count++)
            error += std::pow(samples[(size_t)i] - ExpectedSine(i, facts["rate"].get<int>()), 2.0);
        // Without this a very short result would divide by zero below.
        ASSERT_GT(count, 0);
        EXPECT_LE(std::sqrt(error / count), facts["tolerance"].get<double>());
        sound->Release();
    }
}

// A module has no stored waveform to compare with, so the test settles for its type, a plausible
// length and audible output.
TEST_F(AudioKitTest, TrackerModulesLoadAsTheirTypeAndPlayAsStreams)
{
    Init();
    for (const char* name : { "square.mod", "square.xm" })
    {
        SCOPED_TRACE(name);
        int result = -1;
        Sound* sound = Load(name, kModeCreateStream, &result);
        ASSERT_EQ(kOk, result);
        int type = 0;
        sound->GetFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(AudioManifest()["files"][name]["type"].get<int>(), type);
        uint32_t length = 0;
        sound->GetLength(&length, kTimeUnitMS);
        EXPECT_GT(length, 100u);
        Play(sound);
        // 8192 stereo frames are 16384 floats, so a summed energy above 1.0 needs a
        // root-mean-square level above 1/128, about 0.0078: well over rounding noise and far below
        // a normal note.
        const std::vector<float> mix = MixAndCapture(8192);
        double energy = 0.0;
        for (float v : mix)
            energy += v * v;
        EXPECT_GT(energy, 1.0) << "the struck note sounds";
        sound->Release();
    }
}

// Two reasons are kept apart: kErrFileBad for a known container whose sizes or header do not hold
// up, kErrFormat for bytes that are no format the kit knows, whatever the file's name says.
TEST_F(AudioKitTest, DamagedAndForeignBytesAreRefusedWithTheirReason)
{
    Init();
    const std::vector<std::pair<const char*, int>> cases = {
        { "data_past_end.wav", kErrFileBad }, { "fmt_past_end.wav", kErrFileBad }, { "truncated_header.wav", kErrFileBad },
        { "frames_past_end.aiff", kErrFileBad }, { "garbage.bin", kErrFormat }, { "not_really.ogg", kErrFormat },
    };
    for (const auto& c : cases)
    {
        // Each way of opening must refuse the file at once; a stream that failed only when played
        // would pass the damage on to the mixer.
        for (uint32_t mode : { (uint32_t)kModeCreateSample, (uint32_t)kModeCreateStream, (uint32_t)kModeCreateCompressedSample })
        {
            SCOPED_TRACE(std::string(c.first) + " mode " + std::to_string(mode));
            int result = -1;
            EXPECT_EQ(nullptr, Load(c.first, mode, &result));
            EXPECT_EQ(c.second, result);
        }
    }
    // Eighteen refused opens, six files in three modes, must leave no half-made sound registered
    // with the system.
    EXPECT_EQ(0, AudioKitTestControl::SoundCount(system));
}

// Ogg as shipped: a stream holding fewer frames than its last page claims plays what it holds;
// a chain of one format plays every link; a chain whose second link has another format is
// refused, since it cannot be read in the first link's.
TEST_F(AudioKitTest, ShortOggStreamsPlayWhatTheyHoldAndChainsOfTwoFormatsAreRefused)
{
    Init();
    int result = -1;
    Sound* shortStream = Load("short_stream.ogg", kModeCreateSample, &result);
    ASSERT_EQ(kOk, result);
    const json shortFacts = AudioManifest()["files"]["short_stream.ogg"];
    const size_t held = LockedSamples(shortStream).size();
    // The claimed count comes from the last page and the lost one from the page taken out, so the
    // difference is what can really be decoded. The checks allow 2048 frames either way.
    const size_t expected = shortFacts["claimed"].get<size_t>() - shortFacts["lost"].get<size_t>();
    EXPECT_LE(held, expected + 2048) << "all but the lost page";
    EXPECT_GE(held, expected - 2048);
    shortStream->Release();
    // Both links, first to last: the second half repeats the first.
    Sound* chain = Load("chained_same.ogg", kModeCreateSample, &result);
    ASSERT_EQ(kOk, result);
    const std::vector<float> samples = LockedSamples(chain);
    const size_t frames = AudioManifest()["files"]["chained_same.ogg"]["frames"].get<size_t>();
    // The exact count must hold before the loop, which indexes the second half as i + frames / 2.
    ASSERT_EQ(frames, samples.size());
    double error = 0.0;
    // Each i adds two squared errors, one per link, and skips 2000 frames at both ends of each.
    // That makes 2 * (frames / 2 - 4000) = frames - 8000 terms, the divisor used below.
    for (size_t i = 2000; i < frames / 2 - 2000; i++)
        error += std::pow(samples[i] - ExpectedSine((int)i, 44100), 2.0) + std::pow(samples[i + frames / 2] - ExpectedSine((int)i, 44100), 2.0);
    EXPECT_LE(std::sqrt(error / (double)(frames - 8000)), 0.02);
    chain->Release();
    // The mixed chain is refused in streams too, where the second link would otherwise be met only
    // in the middle of playback.
    for (uint32_t mode : { (uint32_t)kModeCreateSample, (uint32_t)kModeCreateStream, (uint32_t)kModeCreateCompressedSample })
    {
        SCOPED_TRACE(mode);
        EXPECT_EQ(nullptr, Load("chained_mixed.ogg", mode, &result));
        EXPECT_EQ(kErrFormat, result);
    }
    EXPECT_EQ(0, AudioKitTestControl::SoundCount(system));
}

// A range that ends exactly at the file's end is accepted and anything beyond it refused when
// opening, so a wrong offset into a packed file does not surface later as noise or silence.
TEST_F(AudioKitTest, AFileRangePastTheFilesEndFailsTheOpen)
{
    Init();
    const std::string path = AudioFixtureFolder() + "/sine_s16.wav";
    const uint32_t size = (uint32_t)AudioManifest()["files"]["sine_s16.wav"]["size"].get<int>();
    CreateSoundInfo info;
    info.fileOffset = 0;
    info.length = size;
    Sound* sound = nullptr;
    ASSERT_EQ(kOk, system->CreateStream(path.c_str(), kModeSoftware, &info, &sound));
    sound->Release();
    // The length is still the whole file, so starting at 8 the range ends 8 bytes too far.
    info.fileOffset = 8;
    EXPECT_EQ(kErrFileBad, system->CreateStream(path.c_str(), kModeSoftware, &info, &sound));
    // Here the offset alone is past the end; with the length at 0 there is no range that could be
    // blamed instead.
    info.fileOffset = size + 1;
    info.length = 0;
    EXPECT_EQ(kErrFileBad, system->CreateStream(path.c_str(), kModeSoftware, &info, &sound));
    EXPECT_EQ(kErrFileNotFound, system->CreateStream((path + ".missing").c_str(), kModeSoftware, nullptr, &sound));
}

// The bytes are a valid WAV throughout, so the different outcomes come from the suggestion alone.
TEST_F(AudioKitTest, HardwareDecoderTypesAreUnsupportedAndAWrongSuggestionLosesToTheBytes)
{
    Init();
    bytes["w"] = ReadAudioFixture("sine_s16.wav");
    CreateSoundInfo info;
    info.length = (uint32_t)bytes["w"].size();
    Sound* sound = nullptr;
    for (int suggestion : { (int)kSoundTypeAudioQueue, (int)kSoundTypeXMA })
    {
        // These types are refused outright, without falling back to what the bytes hold.
        info.suggestedSoundType = suggestion;
        EXPECT_EQ(kErrFormat, system->CreateStream(bytes["w"].data(), kModeOpenMemory, &info, &sound)) << suggestion;
    }
    // A suggestion of a type the kit does decode is only a hint: the open succeeds and reports the
    // type found in the bytes.
    info.suggestedSoundType = kSoundTypeMPEG;
    ASSERT_EQ(kOk, system->CreateStream(bytes["w"].data(), kModeOpenMemory, &info, &sound));
    int type = 0;
    sound->GetFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(kSoundTypeWAV, type);
}

// Sample n of the ramp is 4n / 32768, so an output value tells directly which source position was
// read.
TEST_F(AudioKitTest, ChannelsResampleLinearlyAndPanAtConstantPower)
{
    Init();
    Sound* ramp = Load("ramp_s16.wav");
    ASSERT_NE(nullptr, ramp);
    Channel channel = Play(ramp, true);
    // 22050 in a 44100 mix moves half a source frame per output frame, which puts every second
    // output between two samples. All of this is set while paused so that frame 0 already has it.
    ASSERT_EQ(kOk, channel.SetFrequency(22050.0f));
    ASSERT_EQ(kOk, channel.SetPan(-1.0f));
    ASSERT_EQ(kOk, channel.SetPaused(false));
    const std::vector<float> mix = MixAndCapture(64);
    ASSERT_EQ(128u, mix.size());
    for (int k = 0; k < 64; k++)
    {
        // At k = 3 the source position is 1.5, halfway between samples 4 and 8, giving 6 / 32768.
        // Full left pan has a gain of 1 on the left and 0 on the right.
        const float expected = (float)(k / 2.0 * 4.0 / 32768.0);
        EXPECT_NEAR(expected, mix[(size_t)k * 2], 1e-6) << k;
        EXPECT_NEAR(0.0f, mix[(size_t)k * 2 + 1], 1e-6) << k;
    }
    channel.SetPan(0.0f);
    // The 64 frames before have moved the source to position 32, so the value is 128 / 32768,
    // scaled by the square root of one half on both sides: about 0.00276.
    const std::vector<float> centre = MixAndCapture(2);
    EXPECT_NEAR(centre[0], centre[1], 1e-6);
    EXPECT_NEAR(32.0 * 4.0 / 32768.0 * std::sqrt(0.5), centre[0], 1e-6) << "equal power at the centre";
}

// The mix of one channel against linear interpolation written out plainly: position advancing
// by the pitch, the next frame past the end the first (looping) or the last (not), for integer
// and float samples, one and two channels, pitches low, high and beyond a mix block per frame.
TEST_F(AudioKitTest, ResamplingMatchesPlainLinearInterpolationAcrossEndsAndPitches)
{
    // Runs 60 combinations of format, channels, looping and pitch, each on a new sound with the
    // same generated noise, against a reference written in doubles.
    Init();
    const int kFrames = 997;
    // All five pitches pass the end of the 997 frames within 3000 output frames; the slowest
    // reaches 3000 * 0.37 = 1110. The fastest moves more than three sound lengths with every
    // output frame.
    const double pitches[] = { 0.37, 1.0, 1.73, 7.9, 3000.5 };
    for (const int format : { kFormatPCM8, kFormatPCM16, kFormatPCMFloat })
    {
        for (const int channels : { 1, 2 })
        {
            for (const bool loop : { false, true })
            {
                for (const double pitch : pitches)
                {
                    SCOPED_TRACE(testing::Message() << "format " << format << " channels " << channels << " loop " << loop << " pitch " << pitch);
                    CreateSoundInfo info;
                    info.format = format;
                    info.channels = channels;
                    info.defaultFrequency = 44100;
                    info.length = (uint64_t)kFrames * (uint64_t)channels * (uint64_t)FormatBytes(format);
                    Sound* sound = nullptr;
                    // With kModeOpenUser and no reader callback the sample is made from the
                    // description alone, and its contents are written through the lock below.
                    ASSERT_EQ(kOk, system->CreateSound(nullptr, kModeOpenUser | kModeCreateSample | kModeSoftware | (loop ? kModeLoopNormal : kModeLoopOff), &info, &sound));
                    void* part1 = nullptr;
                    void* part2 = nullptr;
                    uint32_t length1 = 0, length2 = 0;
                    ASSERT_EQ(kOk, sound->Lock(0, (uint32_t)info.length, &part1, &part2, &length1, &length2));
                    std::vector<double> source((size_t)kFrames * (size_t)channels);
                    // The same fixed seed in every combination makes a failure repeatable and
                    // gives the formats the same sequence to hold.
                    uint32_t state = 12345;
                    for (size_t i = 0; i < source.size(); i++)
                    {
                        state = state * 1664525u + 1013904223u;
                        // The top byte of the state gives -128 to 127. Each format stores such a
                        // value exactly: 64 becomes 64, 16384 or 0.5f, and 0.5 in the reference.
                        // What differs later is then the mixer's arithmetic and not the
                        // quantising.
                        const int value = (int)(state >> 24) - 128;
                        if (format == kFormatPCM8)
                        {
                            static_cast<int8_t*>(part1)[i] = (int8_t)value;
                            source[i] = value / 128.0;
                        }
                        else if (format == kFormatPCM16)
                        {
                            static_cast<int16_t*>(part1)[i] = (int16_t)(value * 256);
                            source[i] = value * 256 / 32768.0;
                        }
                        else
                        {
                            static_cast<float*>(part1)[i] = (float)(value / 128.0);
                            source[i] = value / 128.0;
                        }
                    }
                    sound->Unlock(part1, part2, length1, length2);
                    Channel channel = Play(sound, true);
                    channel.SetFrequency((float)(44100.0 * pitch));
                    channel.SetPaused(false);
                    const uint32_t mixed = 3000;
                    const std::vector<float> mix = MixAndCapture(mixed);
                    ASSERT_EQ((size_t)mixed * 2, mix.size());
                    // A centred mono sound goes to both sides at equal power, about 0.707 each; a
                    // stereo one keeps its channels at full gain.
                    const double weight = channels == 1 ? std::sqrt(0.5) : 1.0;
                    // The step the channel's frequency (a float) gives.
                    const double step = (double)(float)(44100.0 * pitch) / 44100.0;
                    // The position is kept in a double, since adding up 3000 steps in a float
                    // would drift visibly at the high pitches.
                    double position = 0.0;
                    bool ended = false;
                    for (uint32_t k = 0; k < mixed; k++, position += step)
                    {
                        uint64_t i0 = (uint64_t)position;
                        if (i0 >= (uint64_t)kFrames)
                        {
                            // Once set this stays set: the position is not wrapped, so all later
                            // frames expect silence.
                            if (!loop)
                                ended = true;
                            else
                            {
                                // The remainder keeps the fraction and takes off as many lengths
                                // as needed: 3000.5 becomes 9.5, three lengths less. Subtracting a
                                // single length would still leave it past the end.
                                position = std::fmod(position, (double)kFrames);
                                i0 = (uint64_t)position;
                            }
                        }
                        for (int o = 0; o < 2; o++)
                        {
                            double expected = 0.0;
                            if (!ended)
                            {
                                const int c = channels == 1 ? 0 : o;
                                // At the last frame, 996, a looping sound blends towards frame 0,
                                // while one that does not loop uses frame 996 for both ends and so
                                // holds its value.
                                const uint64_t i1 = i0 + 1 < (uint64_t)kFrames ? i0 + 1 : loop ? 0 : i0;
                                const double a = source[i0 * (uint64_t)channels + (uint64_t)c];
                                const double b = source[i1 * (uint64_t)channels + (uint64_t)c];
                                expected = weight * (a + (b - a) * (position - (double)i0));
                            }
                            // Fatal, so a wrong combination stops at its first bad frame instead
                            // of reporting thousands of them.
                            ASSERT_NEAR(expected, mix[(size_t)k * 2 + (size_t)o], 1e-5) << "frame " << k << " output " << o;
                        }
                    }
                    // A looping channel does not end by itself, and 60 combinations would run
                    // through the 32 channels if they were left playing.
                    channel.Stop();
                    sound->Release();
                }
            }
        }
    }
}

// Uses one sound in a group inside another group, so that volumes, units and bypass can each be
// told apart by the factor they leave in the mix.
TEST_F(AudioKitTest, GroupVolumesMultiplyDownTheTreeAndDSPsProcessTheirGroup)
{
    Init();
    ChannelGroup* master = nullptr;
    ChannelGroup* upper = nullptr;
    ChannelGroup* lower = nullptr;
    ASSERT_EQ(kOk, system->GetMasterChannelGroup(&master));
    ASSERT_EQ(kOk, system->CreateChannelGroup("upper", &upper));
    ASSERT_EQ(kOk, system->CreateChannelGroup("lower", &lower));
    ASSERT_EQ(kOk, upper->AddGroup(lower));
    // The group already lies above its would-be parent; accepting it would make a ring with no way
    // up to the master.
    EXPECT_EQ(kErrInvalidParam, lower->AddGroup(upper)) << "no loops";
    ChannelGroup* parent = nullptr;
    lower->GetParentGroup(&parent);
    EXPECT_EQ(upper, parent);

    Sound* stereo = Load("stereo_s16.wav");
    Channel channel = Play(stereo, true);
    channel.SetChannelGroup(lower);
    channel.SetPaused(false);
    // The unscaled reference for the captures that follow. Before each of them the channel goes
    // back to frame 0, so equal indexes mean equal source frames.
    const std::vector<float> plain = MixAndCapture(256);
    channel.SetPosition(0, kTimeUnitPCM);
    upper->SetVolume(0.5f);
    lower->SetVolume(0.5f);
    const std::vector<float> quieter = MixAndCapture(256);
    // The two volumes of 0.5 multiply to 0.25; if only the nearest group counted, the result would
    // be 0.5.
    for (size_t i = 0; i < plain.size(); i++)
        ASSERT_NEAR(plain[i] * 0.25f, quieter[i], 1e-6) << i;

    // A processing unit with a visible effect that also counts its calls through the user data of
    // its description. It reports kOk, and its output has as many channels as its input.
    struct Doubler
    {
        static int Read(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels)
        {
            int* calls = static_cast<int*>(state->userData);
            (*calls)++;
            EXPECT_EQ(inChannels, outChannels);
            for (uint32_t i = 0; i < length * (uint32_t)inChannels; i++)
                out[i] = in[i] * 2.0f;
            return kOk;
        }
    };
    int calls = 0;
    DSPDescription description;
    description.read = &Doubler::Read;
    description.userData = &calls;
    DSP* doubler = nullptr;
    ASSERT_EQ(kOk, system->CreateDSP(description, &doubler));
    ASSERT_EQ(kOk, lower->AddDSP(doubler));
    // The unit is still attached to the lower group and has to be removed there before it can go
    // elsewhere.
    EXPECT_EQ(kErrDSPConnection, upper->AddDSP(doubler)) << "one place at a time";
    channel.SetPosition(0, kTimeUnitPCM);
    const std::vector<float> doubled = MixAndCapture(256);
    EXPECT_GT(calls, 0);
    // The doubling acts on top of both volumes: 0.25 * 2 = 0.5 of the plain mix.
    for (size_t i = 0; i < plain.size(); i++)
        ASSERT_NEAR(plain[i] * 0.5f, doubled[i], 1e-6) << i;
    // A bypassed unit stays attached but passes its input on, so the level falls back to that of
    // the quieter capture.
    doubler->SetBypass(true);
    channel.SetPosition(0, kTimeUnitPCM);
    const std::vector<float> bypassed = MixAndCapture(256);
    EXPECT_NEAR(quieter[10], bypassed[10], 1e-6);

    // A low-pass filter at its lowest cutoff takes the 440 Hz tone almost away.
    doubler->Remove();
    DSP* lowPass = nullptr;
    ASSERT_EQ(kOk, system->CreateDSPByType(kDSPTypeLowPass, &lowPass));
    // The value asked for is below the parameter's range; the set pulls it up to the minimum,
    // which is read back as 10.
    lowPass->SetParameter(0, 1.0f);
    float cutoff = 0.0f;
    lowPass->GetParameter(0, &cutoff);
    EXPECT_EQ(10.0f, cutoff) << "parameters stay in their range";
    ASSERT_EQ(kOk, upper->AddDSP(lowPass));
    channel.SetPosition(0, kTimeUnitPCM);
    const std::vector<float> filtered = MixAndCapture(1024);
    double before = 0.0, after = 0.0;
    // Leaves the first 256 stereo frames to the filter to settle and measures the next 256. The
    // quieter capture has only 512 floats, so its index wraps: 512 reads 0. Both sums then cover
    // 512 values and can be compared.
    for (size_t i = 512; i < 1024; i++)
    {
        before += quieter[i % quieter.size()] * quieter[i % quieter.size()];
        after += filtered[i] * filtered[i];
    }
    EXPECT_LT(after, before * 0.1);
}

// A unit can be a source as well: played directly, it needs no sound and no input.
TEST_F(AudioKitTest, ADSPPlaysOnAChannelOfItsOwn)
{
    Init();
    struct Constant
    {
        // Fills every output channel and ignores its input. The length counts frames, so the loop
        // covers length times the channels.
        static int Read(DSPState*, const float*, float* out, uint32_t length, int, int outChannels)
        {
            for (uint32_t i = 0; i < length * (uint32_t)outChannels; i++)
                out[i] = 0.25f;
            return kOk;
        }
    };
    DSPDescription description;
    description.read = &Constant::Read;
    DSP* dsp = nullptr;
    ASSERT_EQ(kOk, system->CreateDSP(description, &dsp));
    Channel channel;
    ASSERT_EQ(kOk, system->PlayDSP(dsp, false, &channel));
    const std::vector<float> mix = MixAndCapture(16);
    EXPECT_NEAR(0.25f, mix[0], 1e-6);
    // 16 stereo frames make 32 floats, so index 31 is the right side of the last frame; both ends
    // of the block must be filled.
    EXPECT_NEAR(0.25f, mix[31], 1e-6);
    ASSERT_EQ(kOk, dsp->Release());
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing)) << "releasing the unit ends its channel";
}

TEST_F(AudioKitTest, AnEndedChannelsHandleGoesStaleEvenWhenItsSlotPlaysAgain)
{
    // With a single channel the second play has to use the slot of the first, which is the case
    // where an old handle could reach the new sound.
    Init(1);
    Sound* ramp = Load("ramp_s16.wav");
    Channel first = Play(ramp);
    bool playing = false;
    ASSERT_EQ(kOk, first.IsPlaying(&playing));
    EXPECT_TRUE(playing);
    // The ramp has 4096 frames; mixing 1024 more takes the channel past its end, where the kit
    // frees it.
    AudioKitTestControl::MixFrames(system, 4096 + 1024);
    bool paused = false;
    EXPECT_EQ(kErrInvalidHandle, first.GetPaused(&paused));
    EXPECT_EQ(kErrInvalidHandle, first.IsPlaying(&playing));
    // The query writes false even though it fails, so a caller that looks only at the flag still
    // sees an ended channel.
    EXPECT_FALSE(playing);
    Channel second = Play(ramp);
    EXPECT_NE(first, second);
    // A stale handle must not change the volume of whatever now plays in its slot; the new handle
    // can.
    EXPECT_EQ(kErrInvalidHandle, first.SetVolume(0.5f));
    EXPECT_EQ(kOk, second.SetVolume(0.5f));
    Channel third;
    // A full system refuses the play instead of taking the channel from the sound already on it,
    // and the caller's handle stays null.
    EXPECT_EQ(kErrChannelAlloc, system->PlaySound(ramp, false, &third)) << "one channel only";
    EXPECT_TRUE(third.IsNull());
}

TEST_F(AudioKitTest, TheDSPClockStartHoldsAChannelBackToTheFrame)
{
    Init();
    Sound* ramp = Load("ramp_s16.wav");
    Channel channel = Play(ramp, true);
    channel.SetPan(-1.0f);
    // Nothing has been mixed yet, so the clock is at 0 and the value 100 is also the index of the
    // first output frame that may sound.
    ASSERT_EQ(kOk, channel.SetDelay(kDelayDSPClockStart, 100));
    uint64_t start = 0;
    channel.GetDelay(kDelayDSPClockStart, &start);
    EXPECT_EQ(100u, start);
    channel.SetPaused(false);
    const std::vector<float> mix = MixAndCapture(110);
    // Compared exactly: before the start the mix must be true zero, not just quiet.
    for (int k = 0; k < 100; k++)
        ASSERT_EQ(0.0f, mix[(size_t)k * 2]) << k;
    // The sound begins at its own first frame rather than at the one it would have reached by
    // then: output frame 105 holds source frame 5, which is 20 / 32768.
    for (int k = 100; k < 110; k++)
        EXPECT_NEAR((k - 100) * 4.0 / 32768.0, mix[(size_t)k * 2], 1e-6) << k;
    // The clock stands at 110 here and at 210 after the next mix, past the end clock. The ramp's
    // 4096 frames would otherwise still be playing.
    channel.SetDelay(kDelayDSPClockEnd, 200);
    AudioKitTestControl::MixFrames(system, 100);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing)) << "the end clock stops it";
}

// A lock gives up to two parts, because a range that runs past the end continues at the sound's
// start.
TEST_F(AudioKitTest, LocksRefuseOffsetsAtTheEndAndWrapRangesPastIt)
{
    Init();
    Sound* ramp = Load("ramp_s16.wav");
    const uint32_t size = 4096 * 2;
    void* a = nullptr;
    void* b = nullptr;
    uint32_t la = 0, lb = 0;
    EXPECT_EQ(kErrInvalidParam, ramp->Lock(size, 2, &a, &b, &la, &lb));
    EXPECT_EQ(kErrInvalidParam, ramp->Lock(size + 100, 2, &a, &b, &la, &lb));
    // The range starts at byte 8188 of 8192: 4 bytes fit before the end, and the other 6 come from
    // the beginning.
    ASSERT_EQ(kOk, ramp->Lock(size - 4, 10, &a, &b, &la, &lb));
    EXPECT_EQ(4u, la);
    EXPECT_EQ(6u, lb);
    // Four bytes before the end is sample 4094 of 4096, whose ramp value is 4094 * 4 = 16376.
    EXPECT_EQ(4094 * 4, *static_cast<int16_t*>(a));
    EXPECT_EQ(0, *static_cast<int16_t*>(b)) << "the second part is the sound's start";
    EXPECT_EQ(kErrAlreadyLocked, ramp->Lock(0, 2, &a, &b, &la, &lb));
    ramp->Unlock(a, b, la, lb);
    // Applies to the next lock only. The first part still has the 20 bytes asked for and the
    // second adds 8, so code that copies both parts can be tested with more room than it
    // requested.
    AudioKitTestControl::ForceLockOverrun(8);
    ASSERT_EQ(kOk, ramp->Lock(0, 20, &a, &b, &la, &lb));
    EXPECT_EQ(20u, la);
    EXPECT_EQ(28u, la + lb - 0) << "the forced second part holds more than was asked";
    ramp->Unlock(a, b, la, lb);

    Sound* stream = Load("ramp_s16.wav", kModeCreateStream);
    EXPECT_EQ(kErrBadCommand, stream->Lock(0, 2, &a, &b, &la, &lb)) << "a stream holds no samples";
}

// Follows a stream from an empty download through a stall in the middle to its end, with the
// callbacks above as the file.
TEST_F(AudioKitTest, UserFileCallbacksStreamADownloadAsItArrives)
{
    Init();
    FakeDownload download;
    download.bytes = ReadAudioFixture("ramp_s16.wav");
    CreateSoundInfo info;
    info.fileOpen = &FakeOpen;
    info.fileClose = &FakeClose;
    info.fileRead = &FakeRead;
    info.fileSeek = &FakeSeek;
    // Handed to FakeOpen as its data pointer; the other callbacks find the download through the
    // handle.
    info.fileUserData = &download;
    info.decodeBufferSize = 256;
    Sound* sound = nullptr;
    // Not-ready from the open callback becomes the result of the create call, which can then be
    // repeated with the same info.
    EXPECT_EQ(kErrNotReady, system->CreateStream("http://host/ramp", kModeSoftware | kModeIgnoreTags, &info, &sound)) << "nothing has arrived";
    // The header and 1000 frames are there.
    download.available = 44 + 2000;
    ASSERT_EQ(kOk, system->CreateStream("http://host/ramp", kModeSoftware | kModeIgnoreTags, &info, &sound));
    Channel channel = Play(sound);
    channel.SetPan(-1.0f);
    // Asks for twice the frames that have arrived, so the stream has to run dry on the way.
    AudioKitTestControl::MixFrames(system, 2000);
    uint32_t position = 0;
    ASSERT_EQ(kOk, channel.GetPosition(&position, kTimeUnitPCM));
    // The channel stops near frame 1000 but stays valid: missing bytes are not taken for the end
    // of the sound. The lower bound shows that nearly all the frames there were used.
    EXPECT_LE(position, 1000u) << "playback waits for the bytes";
    EXPECT_GE(position, 990u);
    download.available = download.bytes.size();
    const std::vector<float> mix = MixAndCapture(64);
    // Index 20 is the left side of output frame 10, so it must hold the ramp at position + 10:
    // nothing was skipped or repeated during the stall.
    EXPECT_NEAR((position + 10) * 4.0 / 32768.0, mix[20], 1e-5) << "and goes on where it stopped";
    // As many frames as the whole ramp has, so whatever was left is played out and the channel
    // ends.
    AudioKitTestControl::MixFrames(system, 4096);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(&playing));
    sound->Release();
    EXPECT_EQ(download.opens, download.closes);
}

// The same description is opened as a sample, which is filled at once, and as a stream, which asks
// for data when it is mixed.
TEST_F(AudioKitTest, OpenUserSoundsCallTheirReaderAndRefuseSizesTheKitCannotHold)
{
    Init();
    // Keeps a log of the calls in place of real data. Both sounds share it, so it is cleared
    // between them.
    struct Reader
    {
        static int Read(Sound*, void* data, uint32_t bytes)
        {
            Calls().push_back(bytes);
            float* out = static_cast<float*>(data);
            for (uint32_t i = 0; i < bytes / 4; i++)
                out[i] = 0.5f;
            return kOk;
        }
        static int SetPosition(Sound*, int, uint32_t position, int unit)
        {
            Positions().push_back(position);
            EXPECT_EQ(kTimeUnitPCM, unit);
            return kOk;
        }
        // A local class cannot have static data members, so the log lives in a static inside a
        // function, where the plain callback can reach it.
        static std::vector<uint32_t>& Calls()
        {
            static std::vector<uint32_t> calls;
            return calls;
        }
        static std::vector<uint32_t>& Positions()
        {
            static std::vector<uint32_t> positions;
            return positions;
        }
    };
    CreateSoundInfo info;
    info.format = kFormatPCMFloat;
    info.channels = 2;
    info.defaultFrequency = 44100;
    // In bytes: 2 channels, 5000 frames, 4 bytes a float, which makes 40000.
    info.length = 2 * 5000 * 4;
    info.decodeBufferSize = 2048;
    info.pcmRead = &Reader::Read;
    info.pcmSetPosition = &Reader::SetPosition;
    Sound* sample = nullptr;
    ASSERT_EQ(kOk, system->CreateSound(nullptr, kModeOpenUser | kModeSoftware, &info, &sample));
    // The decode buffer counts frames while the reader is given bytes. A frame has 8 bytes, so
    // 5000 frames come as 2048, 2048 and the remaining 904, the last piece cut to the sound's
    // length.
    EXPECT_EQ((std::vector<uint32_t>{ 2048 * 8, 2048 * 8, 904 * 8 }), Reader::Calls()) << "the sample is filled in decode-buffer pieces";
    const std::vector<float> samples = LockedSamples(sample);
    ASSERT_EQ(5000u, samples.size());
    EXPECT_EQ(0.5f, samples[4999]);

    Reader::Calls().clear();
    Sound* stream = nullptr;
    ASSERT_EQ(kOk, system->CreateStream(nullptr, kModeOpenUser | kModeSoftware, &info, &stream));
    EXPECT_TRUE(Reader::Calls().empty()) << "a stream reads as it plays";
    Channel channel = Play(stream);
    AudioKitTestControl::MixFrames(system, 100);
    EXPECT_FALSE(Reader::Calls().empty());
    // A seek is passed to the reader as a frame index, so that the source can move before more
    // data is asked for.
    channel.SetPosition(1234, kTimeUnitPCM);
    ASSERT_FALSE(Reader::Positions().empty());
    EXPECT_EQ(1234u, Reader::Positions().back());

    // About 68.7 billion bytes, far beyond 32 bits. The cast comes first so that the product is
    // made in 64 bits, and the kit must refuse the size rather than cut it down to something it
    // can allocate.
    info.length = (uint64_t)8 * 0x7FFFFFFF * 4;
    Sound* huge = nullptr;
    EXPECT_EQ(kErrMemory, system->CreateSound(nullptr, kModeOpenUser | kModeSoftware, &info, &huge));
    EXPECT_STREQ("Not enough memory.", ErrorText(kErrMemory));
}

TEST_F(AudioKitTest, RecordingWritesTheDriversSineIntoTheSoundAtItsRate)
{
    // The source has to be in place before recording starts; this one is called Mic and gives a
    // 441 Hz sine at half amplitude.
    AudioKitTestControl::SetRecordDrivers({ { "Mic", kCapsOutputFormatPCM16, 8000, 48000, 441.0f, 0.5f } });
    Init();
    int count = 0, caps = 0, minimum = 0, maximum = 0;
    ASSERT_EQ(kOk, system->GetRecordNumDrivers(&count));
    EXPECT_EQ(1, count);
    ASSERT_EQ(kOk, system->GetRecordDriverCaps(0, &caps, &minimum, &maximum));
    EXPECT_EQ(48000, maximum);
    char name[256] = {};
    system->GetRecordDriverInfo(0, name, 256);
    EXPECT_STREQ("Mic", name);

    CreateSoundInfo info;
    info.format = kFormatPCM16;
    info.channels = 1;
    info.defaultFrequency = 22050;
    // One second of mono 16-bit samples: 22050 frames of 2 bytes.
    info.length = 22050 * 2;
    Sound* buffer = nullptr;
    ASSERT_EQ(kOk, system->CreateSound(nullptr, kModeOpenUser | kModeSoftware | kMode2D, &info, &buffer));
    ASSERT_EQ(kOk, system->RecordStart(0, buffer, true));
    // Recording advances with the mix clock, so no real time is needed. 22050 mixed frames at
    // 44100 are half a second, which is 11025 frames at the buffer's own rate.
    AudioKitTestControl::MixFrames(system, 44100 / 2);
    uint32_t position = 0;
    system->GetRecordPosition(0, &position);
    EXPECT_EQ(11025u, position) << "half a second at the sound's rate";
    const std::vector<float> samples = LockedSamples(buffer);
    EXPECT_NEAR(0.5 * std::sin(2.0 * M_PI * 441.0 * 100 / 22050.0), samples[100], 1e-4);
    bool recording = false;
    system->IsRecording(0, &recording);
    EXPECT_TRUE(recording);
    system->RecordStop(0);
    system->IsRecording(0, &recording);
    EXPECT_FALSE(recording);
}

// The callback stands in for the built-in distance curve; the kit supplies the distance and still
// does the panning.
TEST_F(AudioKitTest, CustomRolloffChannelsAskTheCallbackForTheirGain)
{
    Init();
    struct Rolloff
    {
        // Answers half gain only if the channel it is given carries the user data the test set. A
        // wrong or empty handle would give 1.0 and a mix twice as loud, which the last check
        // catches.
        static float Gain(Channel channel, float distance)
        {
            void* data = nullptr;
            channel.GetUserData(&data);
            Seen().push_back(distance);
            return data == &Seen() ? 0.5f : 1.0f;
        }
        static std::vector<float>& Seen()
        {
            static std::vector<float> seen;
            return seen;
        }
    };
    system->Set3DRolloffCallback(&Rolloff::Gain);
    Vector listener = { 0.0f, 0.0f, 0.0f };
    system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
    Sound* ramp = Load("ramp_s16.wav", kModeCreateSample | kMode3D | kMode3DCustomRolloff);
    // Paused until user data, place and start frame are set, as all of them affect the single
    // frame that is mixed.
    Channel channel = Play(ramp, true);
    channel.SetUserData(&Rolloff::Seen());
    Vector position = { 0.0f, 0.0f, 5.0f };
    channel.Set3DAttributes(&position, nullptr);
    channel.SetPosition(100, kTimeUnitPCM);
    channel.SetPaused(false);
    const std::vector<float> mix = MixAndCapture(1);
    ASSERT_FALSE(Rolloff::Seen().empty());
    EXPECT_FLOAT_EQ(5.0f, Rolloff::Seen().back());
    // Frame 100 of the ramp is 400 / 32768, halved by the callback and scaled by 0.707 for the
    // centre: about 0.0043.
    EXPECT_NEAR(100 * 4.0 / 32768.0 * 0.5 * std::sqrt(0.5), mix[0], 1e-6) << "straight ahead: the centre, at half gain";
}

TEST_F(AudioKitTest, TheSpectrumOfTheMasterPeaksAtTheTone)
{
    Init();
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    std::vector<float> spectrum(512);
    // Asked before anything plays, because the group keeps the samples a spectrum needs only from
    // the first request on.
    ASSERT_EQ(kOk, master->GetSpectrum(spectrum.data(), 512, 0, kWindowHanning)) << "the first ask starts the history";
    // 500 values are refused where 512 are accepted, so callers cannot choose just any size.
    EXPECT_EQ(kErrInvalidParam, master->GetSpectrum(spectrum.data(), 500, 0, kWindowHanning));
    Sound* sine = Load("sine_44100.wav");
    Play(sine);
    AudioKitTestControl::MixFrames(system, 4096);
    ASSERT_EQ(kOk, master->GetSpectrum(spectrum.data(), 512, 0, kWindowHanning));
    const size_t peak = (size_t)(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    // 512 values span 0 to 22050 Hz, about 43 Hz each, which puts 440 Hz at 10.2. With the
    // tolerance of 1 the peak may be at 10 or 11.
    EXPECT_NEAR(440.0 / (44100.0 / 2.0) * 512.0, (double)peak, 1.0);
    std::vector<float> wave(256);
    ASSERT_EQ(kOk, master->GetWaveData(wave.data(), 256, 1));
    EXPECT_GT(*std::max_element(wave.begin(), wave.end()), 0.3f);
}

TEST_F(AudioKitTest, TheDeviceListCallbackIsTheSystemsOwn)
{
    Init();
    struct Callback
    {
        // Calls back into the system while the system is calling it, as a program does when it
        // chooses a new driver. Its own result is that of SetDriver.
        static int Call(System* system, int kind, void*, void*)
        {
            Kinds().push_back(kind);
            int count = 0;
            system->GetNumDrivers(&count);
            return system->SetDriver(0);
        }
        static std::vector<int>& Kinds()
        {
            static std::vector<int> kinds;
            return kinds;
        }
    };
    // With no callback set, the event is simply accepted.
    EXPECT_EQ(kOk, AudioKitTestControl::FireDeviceListChanged(system));
    ASSERT_EQ(kOk, system->SetCallback(&Callback::Call));
    // The failure is met inside the callback and has to travel through its return value to whoever
    // fired the event.
    AudioKitTestControl::FailCalls("SetDriver", kErrOutputFormat);
    EXPECT_EQ(kErrOutputFormat, AudioKitTestControl::FireDeviceListChanged(system));
    // Exactly one entry: the event fired before the callback was set is not delivered later.
    EXPECT_EQ((std::vector<int>{ kSystemCallbackDeviceListChanged }), Callback::Kinds());
}

TEST_F(AudioKitTest, EveryAllocationGoesThroughTheMemoryCallbacksWithAKnownType)
{
    // Counts live blocks and unknown types. The counters sit in static functions because the
    // callbacks are plain function pointers with no data of their own.
    struct Counting
    {
        static std::atomic<long>& Live()
        {
            static std::atomic<long> live(0);
            return live;
        }
        static std::atomic<int>& BadTypes()
        {
            static std::atomic<int> bad(0);
            return bad;
        }
        static void* Alloc(size_t size, int type)
        {
            // Types 1 to 8 are the known ones; anything else adds one to the bad count, and the
            // block is still allocated so the test can go on.
            BadTypes() += type < 1 || type > 8 ? 1 : 0;
            Live()++;
            return malloc(size);
        }
        static void* Realloc(void* memory, size_t size, int type)
        {
            BadTypes() += type < 1 || type > 8 ? 1 : 0;
            // Resizing nothing is a new allocation and counts as one; resizing an existing block
            // leaves the number of blocks as it was.
            if (memory == nullptr)
                Live()++;
            return realloc(memory, size);
        }
        static void Free(void* memory, int type)
        {
            BadTypes() += type < 1 || type > 8 ? 1 : 0;
            Live()--;
            free(memory);
        }
    };
    // The fixture's system was made without these callbacks. Released later, its blocks would be
    // taken off a count they had never been added to.
    system->Release();
    ASSERT_EQ(kOk, SetMemoryCallbacks(&Counting::Alloc, &Counting::Realloc, &Counting::Free));
    ASSERT_EQ(kOk, System::Create(&system));
    Init();
    Sound* mp3 = Load("sine.mp3", kModeCreateCompressedSample);
    ASSERT_NE(nullptr, mp3);
    Play(mp3);
    // Left open on purpose, like the other sound and the unit: the system's release must free them
    // all.
    Load("square.xm", kModeCreateStream);
    DSP* echo = nullptr;
    system->CreateDSPByType(kDSPTypeEcho, &echo);
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    master->AddDSP(echo);
    AudioKitTestControl::MixFrames(system, 4096);
    // Shows that the callbacks were in use at all; otherwise the zero after the release would
    // prove nothing.
    EXPECT_GT(Counting::Live().load(), 0);
    system->Release();
    system = nullptr;
    EXPECT_EQ(0, Counting::Live().load()) << "everything allocated was freed through the callbacks";
    EXPECT_EQ(0, Counting::BadTypes().load());
    // The fixture's SetUp does not touch the callbacks, so they are taken off here, before the
    // system that TearDown will release is made.
    SetMemoryCallbacks(nullptr, nullptr, nullptr);
    ASSERT_EQ(kOk, System::Create(&system));
}

TEST_F(AudioKitTest, TheWavDestinationMixesOnItsOwnThreadIntoAFile)
{
    const std::string folder = MakeTemporaryFolder("audiokit");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/mix.wav";
    // Init reads the destination, so it is chosen just before and put back just after; the open
    // system keeps its file.
    SetOutputDestination(kDestinationWavFile, path.c_str());
    Init();
    SetOutputDestination(kDestinationManual, nullptr);
    Sound* sine = Load("sine_44100.wav", kModeCreateSample | kModeLoopNormal);
    Play(sine);
    uint64_t clock = 0;
    // Waits for the mixing thread, at most 200 times 10 ms. The 4096 frames need about 93 ms at
    // 44100, so the loop normally ends early, and a thread that does not run fails the check
    // instead of hanging the test.
    for (int i = 0; i < 200 && clock < 4096; i++)
    {
        usleep(10000);
        system->GetDSPClock(&clock);
    }
    EXPECT_GE(clock, 4096u);
    // The file is read only after Close, when the thread no longer writes and the sizes in the
    // header are final.
    ASSERT_EQ(kOk, system->Close());
    const std::vector<uint8_t> written = [&] {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }();
    ASSERT_GT(written.size(), 44u);
    EXPECT_EQ(0, memcmp(written.data(), "RIFF", 4));
    uint32_t dataBytes = 0;
    // In a 44-byte WAV header the size of the data stands at offset 40, just before the samples;
    // it must match the bytes that really follow.
    memcpy(&dataBytes, written.data() + 40, 4);
    EXPECT_EQ(written.size() - 44, dataBytes);
    EXPECT_EQ(0u, dataBytes % 4) << "whole stereo 16-bit frames";
    RemoveTemporaryFolder(folder);
}

// Paced by its caller, the file gets exactly rate / framesPerSecond frames a call, the
// remainder carried (44100 / 7 is not whole), and the same bytes on every run; the sine
// starts at the file's first frame, as no thread mixed ahead of the calls.
TEST_F(AudioKitTest, AWavFilePacedByItsCallerHoldsEachFramesShareExactly)
{
    const std::string folder = MakeTemporaryFolder("audiokit");
    ASSERT_FALSE(folder.empty());
    std::vector<std::vector<uint8_t>> runs;
    for (int run = 0; run < 2; run++)
    {
        const std::string path = folder + "/mix" + std::to_string(run) + ".wav";
        SetOutputDestination(kDestinationWavFile, path.c_str());
        // Taken up by Init like the destination, and put back with it, so that later systems are
        // not affected.
        SetOutputPacedByCaller(true);
        Init();
        SetOutputDestination(kDestinationManual, nullptr);
        SetOutputPacedByCaller(false);
        Sound* sine = Load("sine_44100.wav", kModeCreateSample | kModeLoopNormal);
        Play(sine);
        // Gives a thread, if one were wrongly mixing, time to move the clock. The clock starts at
        // 1 so that a query that wrote nothing would not pass for 0.
        usleep(20000);
        uint64_t clock = 1;
        system->GetDSPClock(&clock);
        EXPECT_EQ(0u, clock) << "nothing mixes between the calls";
        for (int frame = 0; frame < 10; frame++)
            ASSERT_TRUE(AdvanceOutputByFrame(7));
        ASSERT_EQ(kOk, system->Close());
        EXPECT_FALSE(AdvanceOutputByFrame(7)) << "the closed system's file takes no more";
        std::ifstream file(path, std::ios::binary);
        runs.push_back(std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        // Each run gets a new system, so the second starts from the same state as the first; the
        // last one made is left for TearDown.
        system->Release();
        system = nullptr;
        ASSERT_EQ(kOk, System::Create(&system));
    }
    const std::vector<uint8_t>& written = runs[0];
    ASSERT_GT(written.size(), 44u);
    uint32_t dataBytes = 0;
    memcpy(&dataBytes, written.data() + 40, 4);
    // Ten calls at 7 a second: 441000 / 7 = 63000 frames of 4 bytes, 252000 bytes in all.
    EXPECT_EQ(44100u * 10 / 7 * 4, dataBytes) << "ten sevenths of a second of stereo 16-bit frames";
    EXPECT_EQ(written.size() - 44, dataBytes);
    EXPECT_TRUE(runs[0] == runs[1]) << "two runs wrote different files";
    // A sine begins at 0, so its first frame cannot be told from silence. The second, 4 bytes
    // after the header, can: it would be 0 if silence had been written ahead of the sound.
    int16_t second = 0;
    memcpy(&second, written.data() + 44 + 4, 2);
    EXPECT_NE(0, second) << "the sine's second frame is the file's second";
    RemoveTemporaryFolder(folder);
}
