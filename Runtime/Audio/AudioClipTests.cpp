/*
 * Runs audio clips through loading, playing, sample access and downloading, and compares the
 * outcome with known samples, the kit's log of create calls, the log text and the state of
 * channels. Clips come from fixture files, stored objects, a recording reader that stands in for
 * behaviour code, or a fake download that the test feeds by hand. A test that loads a clip calls
 * MakeManager first, then unpauses a channel and calls Mix to move playback on. The kit's create
 * log and the reader's record outlive a single step, so tests drain or reset them before the part
 * they measure.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixture.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/SerializedFixtureObjects.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace AudioKit;

namespace
{
    using nlohmann::json;
    using AudioClipTest = AudioTest;

    // A download whose bytes arrive as the test hands them over; progress as the test sets it.
    class FakeDownload : public WWW
    {
    public:
        explicit FakeDownload(const std::string& url)
            : WWW(false, 0, 0), m_Url(url) {}

        // Appends the bytes from begin up to but not including end. The test chooses the split, so
        // a file can arrive in halves or stop in the middle of its samples.
        void Deliver(const std::vector<uint8_t>& bytes, size_t begin, size_t end)
        {
            // The insert may move the vector's storage, so it takes the same lock that
            // LockPartialData gives to the kit's file callbacks. Without it a kit thread could be
            // copying from memory that has just been freed.
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            m_Received.insert(m_Received.end(), bytes.begin() + (long)begin, bytes.begin() + (long)end);
        }
        // Ending is separate from delivering: all bytes can be there while IsDoneImpl still
        // answers false, a state the tracker test depends on.
        void Finish() { m_Finished = true; }
        void SetProgress(float progress) { m_Progress = progress; }

        const uint8_t* GetData() override { return m_Received.data(); }
        // The pointer holds only until the next Deliver, so a reader on another thread has to keep
        // the partial data locked for as long as it uses it.
        const uint8_t* GetPartialData() const override { return m_Received.data(); }
        size_t GetSize() override { return m_Received.size(); }
        size_t GetPartialSize() const override { return m_Received.size(); }
        double GetETA() const override { return 0.0; }
        void LockPartialData() override { m_Lock.lock(); }
        void UnlockPartialData() override { m_Lock.unlock(); }
        void Cancel() override {}
        // Stays at 0 until the test sets a value, as for a server that gives no length, and
        // becomes 1 on Finish whatever was set before.
        float GetProgress() const override { return m_Finished ? 1.0f : m_Progress; }
        float GetUploadProgress() const override { return 1.0f; }
        const char* GetUrl() const override { return m_Url.c_str(); }
        bool CanAccessData() const override { return true; }
        void BlockUntilDone() override {}
        int GetKind() const override { return kPlainDownload; }
        bool IsDoneImpl() override { return m_Finished; }

    private:
        std::string m_Url;
        std::vector<uint8_t> m_Received;
        bool m_Finished = false;
        float m_Progress = 0.0f;
        // Recursive, so a thread that already holds it through LockPartialData can enter again
        // without blocking itself.
        std::recursive_mutex m_Lock;
    };

    // Held by the test; the clips take references of their own.
    struct DownloadHolder
    {
        explicit DownloadHolder(const std::string& url) : download(new FakeDownload(url)) {}
        // Gives back the test's own reference instead of deleting, because a clip that is still
        // alive may hold the download as well.
        ~DownloadHolder() { download->Release(); }
        FakeDownload* download;
    };

    // Reads through GetData into a buffer prefilled with 99, a value far above the samples used
    // here, so a float that GetData left alone can be told from one it wrote. The offset counts
    // frames while the length counts floats; the two agree only for mono clips.
    std::vector<float> ClipData(AudioClip& clip, int floats, int offset = 0)
    {
        std::vector<float> data((size_t)floats, 99.0f);
        clip.GetData(data.data(), floats, offset);
        return data;
    }

    // Steps through the child list from its start and does not check the index, so callers assert
    // the number of children first.
    const TypeTree& Child(const TypeTree& tree, size_t index) { return *std::next(tree.m_Children.begin(), (long)index); }

    // What the reader seam fills: value = piece count * 1000 + index in the piece.
    struct ReaderLog
    {
        // One entry per call with the number of floats asked for. The entry is added before the
        // failure check, so a failing call is counted too.
        std::vector<int> pieces;
        // Pieces are numbered from 0, so -1 matches none and the reader succeeds throughout.
        int failAt = -1;
        std::vector<int> positions;
    };
    // Global because the script callbacks are plain function pointers that receive the clip but no
    // context of the test's own.
    ReaderLog gReader;

    // Gives each float a value that shows where it came from: index 1807 of piece 2 becomes 3807.
    // At failAt it returns false before writing anything, as a managed call that raised would.
    bool RecordingReader(AudioClip&, float* data, int count)
    {
        const int piece = (int)gReader.pieces.size();
        gReader.pieces.push_back(count);
        if (piece == gReader.failAt)
            return false;
        for (int i = 0; i < count; i++)
            data[i] = (float)(piece * 1000 + i);
        return true;
    }

    bool RecordingSetPosition(AudioClip&, int position)
    {
        gReader.positions.push_back(position);
        return true;
    }

    // Puts the recording functions in place before the test body runs. That has to precede
    // InitUserClip, since a clip that is not streamed already calls its reader while it is being
    // created.
    class AudioClipReaderTest : public AudioTest
    {
    protected:
        void SetUp() override
        {
            AudioTest::SetUp();
            gReader = ReaderLog();
            AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ &RecordingReader, &RecordingSetPosition });
        }
    };
}

// ExtensionOfURL keeps the case it finds, and the lookup of the type ignores case, so "XM" from a
// URL still names a tracker.
TEST_F(AudioClipTest, ExtensionsNameTheirTypesAndOggIsNotSupportedHere)
{
    EXPECT_EQ("xm", AudioClip::ExtensionOfURL("http://host/music/song.xm"));
    EXPECT_EQ("XM", AudioClip::ExtensionOfURL("http://host/music/song.XM"));
    // The last dot belongs to the folder "v1.2" and stands before the last slash, so it does not
    // start an extension.
    EXPECT_EQ("", AudioClip::ExtensionOfURL("http://host/v1.2/song"));
    EXPECT_EQ("", AudioClip::ExtensionOfURL("http://host/file/"));
    EXPECT_EQ("gz", AudioClip::ExtensionOfURL("a.tar.gz"));
    const std::pair<const char*, int> types[] = { { "it", 10 }, { "MOD", 12 }, { "mp2", 13 }, { "mp3", 13 }, { "ogg", 14 }, { "s3m", 17 }, { "wav", 20 }, { "Xm", 21 }, { "aiff", 0 }, { "", 0 } };
    for (const auto& t : types)
        EXPECT_EQ(t.second, AudioClip::AudioTypeOfExtension(t.first)) << t.first;
    EXPECT_TRUE(AudioClip::IsFormatSupportedByPlatform("wav"));
    EXPECT_TRUE(AudioClip::IsFormatSupportedByPlatform("MP3"));
    EXPECT_TRUE(AudioClip::IsFormatSupportedByPlatform("xm"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("ogg"));
    // AIFF has no type of its own in the lookup and so counts as unknown here, although stored
    // AIFF files do load with type 0 in the decoding test.
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("aiff"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform(""));
}

// The generator lays the managers and clips out field by field.
TEST_F(AudioClipTest, StoredManagersAndClipsRoundTripAgainstTheGenerator)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_audio", objects, error)) << error;
    MakeManager();
    int checked = 0;
    for (const SerializedFixtureObject& fixture : objects)
    {
        SCOPED_TRACE(fixture.note);
        const json entry = json::parse(fixture.entry);
        const json& facts = entry["audio"];
        if (entry["class"] == "AudioManager")
        {
            AudioManager* manager = Create<AudioManager>();
            ReadObjectFromBuffer(*manager, fixture.bytes);
            EXPECT_FLOAT_EQ(facts["volume"].get<float>(), manager->GetStoredVolume());
            EXPECT_FLOAT_EQ(facts["rolloff_scale"].get<float>(), manager->GetRolloffScale());
            EXPECT_FLOAT_EQ(facts["speed_of_sound"].get<float>(), manager->GetSpeedOfSound());
            EXPECT_FLOAT_EQ(facts["doppler"].get<float>(), manager->GetDopplerFactor());
            EXPECT_EQ(facts["speaker_mode"].get<int>(), manager->GetSpeakerMode());
            EXPECT_EQ(facts["dsp_buffer"].get<int>(), manager->GetStoredDSPBufferSize());
            EXPECT_EQ(facts["disable"].get<bool>(), manager->IsAudioDisabled());
            // Writing the object back has to give the same bytes, which also catches a field that
            // is read into the wrong member without upsetting the getters checked above.
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*manager, written);
            ASSERT_EQ(fixture.bytes.size(), written.size());
            EXPECT_EQ(0, memcmp(fixture.bytes.data(), written.data(), written.size()));
            DestroySingleObject(manager);
        }
        else
        {
            AudioClip* clip = Create<AudioClip>();
            const int stream = facts["stream"].get<int>();
            dynamic_array<uint8_t> resourceBytes(kMemTempAlloc);
            const std::string folder = MakeTemporaryFolder("audioclip");
            const std::string resourcePath = folder + "/level.resS";
            // A clip streamed from disc stores only a place in a resource file, so the test builds
            // that file: zeros up to the offset, then the sound. The other load modes carry their
            // bytes in the object and are written back and compared instead.
            if (stream == AudioClip::kStreamFromDisc)
            {
                // The resource file: the WAV at its offset.
                std::vector<uint8_t> file((size_t)facts["resource_offset"].get<int>(), 0);
                const std::string hex = facts["resource_hex"].get<std::string>();
                // Two hex digits make one byte, for example "a0" gives 160. The condition i + 1 <
                // size keeps substr from taking a lone last digit.
                for (size_t i = 0; i + 1 < hex.size(); i += 2)
                    file.push_back((uint8_t)std::stoi(hex.substr(i, 2), nullptr, 16));
                std::ofstream(resourcePath, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), (std::streamsize)file.size());
                ResourceImage image(resourcePath.c_str(), true);
                ResourceImageGroup group;
                // The stored object does not carry the resource file's path; the clip gets it from
                // the group given to the reader. The group has to be set before the transfer, or
                // the clip could not tell which file its offset refers to.
                group.resourceImages[kResourceImageStreamed] = &image;
                MemoryCacheReader source(fixture.bytes);
                BinaryReadTransfer transfer(0);
                transfer.GetCachedReader().InitRead(source, 0, fixture.bytes.size());
                transfer.GetCachedReader().SetResourceImageGroup(group);
                clip->VirtualRedirectTransfer(transfer);
                // The position after reading must equal the size of the record, so the clip
                // neither leaves bytes behind nor reads into whatever follows.
                EXPECT_EQ(fixture.bytes.size(), transfer.GetCachedReader().End()) << "size and offset, and no array";
                EXPECT_EQ(resourcePath, std::string(clip->GetResourcePath().c_str()));
                EXPECT_EQ(facts["resource_size"].get<uint32_t>(), clip->GetResourceSize());
                EXPECT_EQ(facts["resource_offset"].get<uint32_t>(), clip->GetResourceOffset());
                EXPECT_TRUE(clip->GetAudioData().empty());
            }
            else
            {
                ReadObjectFromBuffer(*clip, fixture.bytes);
                EXPECT_EQ(facts["bytes"].get<size_t>(), clip->GetAudioData().size());
                dynamic_array<uint8_t> written(kMemTempAlloc);
                WriteObjectToBuffer(*clip, written);
                ASSERT_EQ(fixture.bytes.size(), written.size());
                EXPECT_EQ(0, memcmp(fixture.bytes.data(), written.data(), written.size()));
            }
            EXPECT_EQ(stream, clip->GetLoadMode());
            EXPECT_EQ(facts["type"].get<int>(), clip->GetType());
            // Both branches meet here. A streamed clip now opens the resource file by its path,
            // since the image used for reading is already gone, so the file has to stay on disc up
            // to this point and beyond.
            clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
            EXPECT_EQ(AudioClip::kLoaded, clip->GetLoadState());
            EXPECT_EQ(facts["frames"].get<uint32_t>(), clip->GetSampleCount());
            EXPECT_EQ(facts["rate"].get<int>(), clip->GetFrequency());
            EXPECT_EQ(facts["channels"].get<int>(), clip->GetChannelCount());
            // The clip goes before the folder, because a streamed clip may still have the resource
            // file open.
            DestroySingleObject(clip);
            RemoveTemporaryFolder(folder);
        }
        checked++;
    }
    // Without this count the test would also pass on a fixture list that came back empty or cut
    // short.
    EXPECT_EQ(5, checked);
}

TEST_F(AudioClipTest, TheStoredFormsTypeTreesCarryTheirVersionsAndFlags)
{
    AudioManager* manager = MakeManager(kSpeakerModeStereo, 0, false);
    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    // The order matters as much as the names: it is the order in which the fields lie in the
    // stored bytes.
    const std::vector<std::pair<std::string, std::string>> fields = {
        { "m_Volume", "float" }, { "Rolloff Scale", "float" }, { "m_SpeedOfSound", "float" }, { "Doppler Factor", "float" },
        { "Default Speaker Mode", "int" }, { "m_DSPBufferSize", "int" }, { "m_DisableAudio", "bool" },
    };
    ASSERT_EQ(fields.size(), tree.m_Children.size());
    for (size_t i = 0; i < fields.size(); i++)
    {
        EXPECT_EQ(fields[i].first, std::string(Child(tree, i).m_Name.c_str()));
        EXPECT_EQ(fields[i].second, std::string(Child(tree, i).m_Type.c_str()));
        // The alignment flag is masked out so that the comparison covers the remaining flags
        // alone; of the seven fields, only the volume carries one.
        EXPECT_EQ(i == 0 ? 2048 : 0, Child(tree, i).m_MetaFlag & ~kAlignBytesFlag) << fields[i].first;
    }

    AudioClip* clip = Create<AudioClip>();
    TypeTree clipTree;
    GenerateTypeTree(*clip, clipTree);
    EXPECT_EQ(4, clipTree.m_Version);
    const char* names[] = { "m_Name", "m_Format", "m_Type", "m_3D", "m_UseHardware", "m_Stream", "m_AudioData" };
    ASSERT_EQ(7u, clipTree.m_Children.size());
    for (size_t i = 0; i < 7; i++)
        EXPECT_EQ(std::string(names[i]), std::string(Child(clipTree, i).m_Name.c_str()));
    // Indices 1 to 4 are m_Format, m_Type, m_3D and m_UseHardware. m_Stream at index 5 must not
    // have this flag, so the loop stops before it.
    for (size_t i = 1; i <= 4; i++)
        EXPECT_EQ(16, Child(clipTree, i).m_MetaFlag & 16) << names[i];
    EXPECT_EQ(0, Child(clipTree, 5).m_MetaFlag & 16);
    // The two bools take a byte each, so the padding is needed for m_Stream to start on an aligned
    // position. It hangs on the second bool, the last field before the gap.
    EXPECT_NE(0, Child(clipTree, 4).m_MetaFlag & kAlignBytesFlag) << "aligned after the flags";
    const TypeTree* data = FindTypeTreeByPath(clipTree, "m_AudioData.Array.data");
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("UInt8", std::string(data->m_Type.c_str()));
}

TEST_F(AudioClipTest, WritersForTwoTargetsLeaveFourManagerFieldsOut)
{
    AudioManager* manager = MakeManager(kSpeakerModeStereo, 0, false);
    for (int target : { -2, 9, 18, 20 })
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        MemoryCacheWriter sink(out);
        BinaryWriteTransfer transfer(0, target);
        transfer.SetCachedWriter(sink);
        manager->VirtualRedirectTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        // Six fields of four bytes and a bool of one byte make 25. Targets 18 and 20 drop four of
        // the four-byte fields, 16 bytes, which leaves 9. The size is checked and not which fields
        // went.
        EXPECT_EQ(target == 18 || target == 20 ? 9u : 25u, out.size()) << target;
    }
}

// Decodes each fixture completely and compares it with the sine it was made from. Entries with a
// frame_slack in the manifest are lossy and judged by their average error; the others must match
// in length, bit depth and every sample.
TEST_F(AudioClipTest, StoredPCMAndLameAndOggencFilesDecodeThroughClipsToTheirSine)
{
    MakeManager();
    const std::pair<const char*, int> files[] = {
        { "sine_s8.wav", 20 }, { "sine_s16.wav", 20 }, { "sine_s24.wav", 20 }, { "sine_s32.wav", 20 }, { "sine_f32.wav", 20 },
        { "sine_s16.aiff", 0 }, { "sine_s24.aiff", 0 }, { "sine.mp3", 13 }, { "sine.ogg", 14 },
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.first);
        const json& facts = AudioManifest()["files"][file.first];
        AudioClip* clip = ClipOfFixture(file.first, file.second);
        ASSERT_EQ(AudioClip::kLoaded, clip->GetLoadState());
        EXPECT_EQ(1, clip->GetChannelCount());
        const int rate = facts["rate"].get<int>();
        EXPECT_EQ(rate, clip->GetFrequency());
        const int frames = facts["frames"].get<int>();
        const int decoded = (int)clip->GetSampleCount();
        // One float per frame is enough because the fixtures are mono, as checked just above; with
        // two channels this would read only half of the clip.
        const std::vector<float> data = ClipData(*clip, decoded);
        if (facts.contains("frame_slack"))
        {
            // Lossy: the root of the mean square error over the middle.
            EXPECT_LE(std::abs(decoded - frames), facts["frame_slack"].get<int>());
            double error = 0.0;
            int count = 0;
            // Leaves out 2000 frames at each end, where lossy codecs add padding and blur the
            // signal. The bound on decoded keeps the index inside the data when the decoder
            // returns fewer frames than the source had.
            for (int i = 2000; i < frames - 2000 && i < decoded; i++, count++)
                error += std::pow(data[(size_t)i] - ExpectedSine(i, rate), 2.0);
            // A file of 4000 frames or fewer would leave nothing to compare, and the division
            // below would be by zero.
            ASSERT_GT(count, 0);
            EXPECT_LE(std::sqrt(error / count), facts["tolerance"].get<double>());
        }
        else
        {
            ASSERT_EQ(frames, decoded);
            EXPECT_EQ(facts["bits"].get<int>(), clip->GetBitsPerSample());
            // Lossless samples are held to their single worst deviation, since an average would
            // hide one bad sample among thousands.
            double worst = 0.0;
            for (int i = 0; i < frames; i++)
                worst = std::max(worst, std::fabs(data[(size_t)i] - ExpectedSine(i, rate)));
            EXPECT_LE(worst, facts["tolerance"].get<double>());
        }
        // The tolerance of 0.03 seconds leaves room for the frames a lossy file gains or loses,
        // about 661 frames at 22050 Hz.
        EXPECT_NEAR(frames / (double)rate, clip->GetLengthSeconds(), 0.03);
    }
}

TEST_F(AudioClipTest, TrackerModulesLoadAndPlay)
{
    MakeManager();
    for (const std::pair<const char*, int>& file : { std::make_pair("square.mod", 12), std::make_pair("square.xm", 21) })
    {
        SCOPED_TRACE(file.first);
        // The type is passed as 0, so the 12 or 21 expected below has to come from the sound the
        // kit made and not from the caller.
        AudioClip* clip = ClipOfFixture(file.first, 0, AudioClip::kCompressedInMemory);
        ASSERT_EQ(AudioClip::kLoaded, clip->GetLoadState());
        EXPECT_EQ(file.second, clip->GetType());
        Channel channel = clip->CreateChannel();
        ASSERT_FALSE(channel.IsNull());
        // Channels are created paused; without this the mix below would hold nothing of the
        // module.
        channel.SetPaused(false);
        AudioKitTestControl::SetCapture(System(), true);
        Mix(4096);
        const std::vector<float> mix = AudioKitTestControl::TakeCapture(System());
        AudioKitTestControl::SetCapture(System(), false);
        double energy = 0.0;
        for (float v : mix)
            energy += v * v;
        // The sum of squares over the captured mix is 0 for silence, so this shows that notes were
        // really produced without fixing what they sound like.
        EXPECT_GT(energy, 1.0);
    }
}

// Checks the exact mode bits handed to the kit for each pairing of file type and load mode. Ogg
// Vorbis kept compressed in memory becomes a stream where WAV and MP3 become compressed samples,
// and the clip keeps its encoded bytes only in the compressed cases.
TEST_F(AudioClipTest, EachLoadModeMakesItsKindOfSound)
{
    MakeManager();
    const uint32_t common = kModeLoopNormal | kModeSoftware | kModeMPEGSearch | kMode3DCustomRolloff;
    struct Case
    {
        const char* file;
        int type;
        int loadMode;
        bool threeD;
        uint32_t mode;
        bool bytesKept;
    };
    const Case cases[] = {
        { "sine_s16.wav", 20, AudioClip::kDecompressOnLoad, false, common | kMode2D | kModeOpenMemory | kModeCreateSample, false },
        { "sine_s16.wav", 20, AudioClip::kCompressedInMemory, true, common | kMode3D | kModeOpenMemory | kModeCreateCompressedSample, true },
        { "sine.mp3", 13, AudioClip::kCompressedInMemory, false, common | kMode2D | kModeOpenMemory | kModeCreateCompressedSample | kModeAccurateTime, true },
        { "sine.ogg", 14, AudioClip::kCompressedInMemory, false, common | kMode2D | kModeOpenMemory | kModeCreateStream, true },
        { "square.xm", 21, AudioClip::kDecompressOnLoad, false, common | kMode2D | kModeOpenMemory | kModeCreateSample | kModeAccurateTime, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.loadMode));
        // Throws away records of earlier create calls, so that the single record expected below
        // belongs to this clip.
        AudioKitTestControl::TakeCreateLog();
        AudioClip* clip = ClipOfFixture(c.file, c.type, c.loadMode, c.threeD);
        const std::vector<AudioKitTestControl::CreateRecord> log = AudioKitTestControl::TakeCreateLog();
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ(c.mode, log[0].mode);
        EXPECT_EQ(c.type, log[0].suggestedType);
        EXPECT_EQ(kOk, log[0].result);
        // A decompressed sample no longer needs the encoded bytes and the clip drops them.
        // Compressed samples and streams are still decoded from that memory while they play, so
        // there the bytes must stay.
        EXPECT_EQ(c.bytesKept, !clip->GetAudioData().empty());
        EXPECT_EQ(c.threeD, clip->Get3D());
        uint32_t mode = 0;
        ASSERT_NE(nullptr, clip->GetSound());
        // The sound was created with the normal loop bit, as the logged mode shows, yet reports
        // loop off now: the clip changes the mode after creation, and both states are checked.
        clip->GetSound()->GetMode(&mode);
        EXPECT_NE(0u, mode & kModeLoopOff) << "sources choose the loop per channel";
        EXPECT_EQ(0u, mode & kModeLoopNormal);
        DestroySingleObject(clip);
    }
}

// A streamed MPEG takes two create calls. The kit refuses the audio queue type with a format
// error, and the clip then tries again as plain MPEG, so the first refusal must not count as a
// failed load.
TEST_F(AudioClipTest, AStreamedMPEGAsksForTheAudioQueueFirstAndIsMadeAsMPEG)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    // No bytes are given, since the content comes from the resource file set on the next line.
    clip->SetAudioData(nullptr, 0, kSoundTypeMPEG, 0, false, false, AudioClip::kStreamFromDisc);
    clip->SetStreamedResource((AudioFixtureFolder() + "/sine.mp3").c_str(), 0, (uint32_t)ReadAudioFixture("sine.mp3").size());
    AudioKitTestControl::TakeCreateLog();
    clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
    const std::vector<AudioKitTestControl::CreateRecord> log = AudioKitTestControl::TakeCreateLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(kSoundTypeAudioQueue, log[0].suggestedType);
    EXPECT_EQ((int)kAudioQueuePolicySoftwareOnly, log[0].audioQueuePolicy);
    EXPECT_EQ(kErrFormat, log[0].result);
    EXPECT_NE(0u, log[0].mode & kModeUnicode) << "the path goes as UTF-16";
    EXPECT_NE(0u, log[0].mode & kModeCreateStream);
    EXPECT_EQ(kSoundTypeMPEG, log[1].suggestedType);
    EXPECT_EQ(kOk, log[1].result);
    EXPECT_EQ(kSoundTypeMPEG, log[1].type);
    EXPECT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    // The refused attempt leaves no instance behind; only the sound that was made is kept.
    EXPECT_EQ(1, clip->GetStreamInstanceCount());
}

TEST_F(AudioClipTest, AResourceRangePastItsFilesEndFailsWithTheKitsText)
{
    AudioManager* manager = MakeManager();
    AudioClip* clip = Create<AudioClip>();
    const uint32_t size = (uint32_t)ReadAudioFixture("sine_s16.wav").size();
    // The range starts at 100 but keeps the full file size, so it ends 100 bytes past the end of
    // the file.
    clip->SetStreamedResource((AudioFixtureFolder() + "/sine_s16.wav").c_str(), 100, size);
    LogEntryCapture log;
    clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(AudioClip::kNotLoaded, clip->GetLoadState());
    EXPECT_NE(0, manager->GetLastErrorCode());
    EXPECT_EQ(1, log.Count(ErrorText(manager->GetLastErrorCode()))) << log.Describe();
}

// Each playback of a stream needs a kit sound of its own. The clip adds an instance only when all
// existing ones are busy, and otherwise reuses the first idle one.
TEST_F(AudioClipTest, AStreamPlayedThreeTimesHoldsThreeInstancesAndAFourthPlayReusesTheFirst)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    clip->SetStreamedResource((AudioFixtureFolder() + "/sine_s16.wav").c_str(), 0, 0);
    clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
    ASSERT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    EXPECT_EQ(1, clip->GetStreamInstanceCount()) << "the probe is the first instance";
    std::vector<Channel> channels;
    // The first play takes over the instance made as a probe during loading, so three plays lead
    // to three instances and not four.
    for (int i = 0; i < 3; i++)
    {
        channels.push_back(clip->CreateChannel());
        ASSERT_FALSE(channels.back().IsNull());
        channels.back().SetPaused(false);
    }
    EXPECT_EQ(3, clip->GetStreamInstanceCount());
    for (int i = 0; i < 3; i++)
    {
        Sound* sound = nullptr;
        channels[(size_t)i].GetCurrentSound(&sound);
        EXPECT_EQ(clip->GetStreamInstanceSound(i), sound);
    }
    // Static, so that the lambda can use it without capturing; only a lambda without captures
    // converts to the plain function pointer the clip stores. It keeps its content between runs,
    // hence the clear.
    static std::vector<void*> ended;
    ended.clear();
    AudioClip::SetChannelEndedFunction([](void* owner, Channel) { ended.push_back(owner); });
    // The owner here is no source: the sources' rolloff must not read it (the fixture puts it back).
    AudioManager::SetSourceRolloffFunction(nullptr);
    int owner = 0;
    channels[0].SetUserData(&owner);
    // 2205 frames at 22050 Hz: a tenth of a second.
    Mix((uint64_t)clip->GetSampleCount() * 4);
    bool playing = true;
    // An ended channel answers with an error and not with playing set to false, so the result code
    // is what tells that it is over.
    EXPECT_NE(kOk, channels[0].IsPlaying(&playing)) << "ended";
    Channel fourth = clip->CreateChannel();
    ASSERT_FALSE(fourth.IsNull());
    EXPECT_EQ(3, clip->GetStreamInstanceCount());
    Sound* sound = nullptr;
    fourth.GetCurrentSound(&sound);
    EXPECT_EQ(clip->GetStreamInstanceSound(0), sound);
    // Takes the function out again before the test ends, as it is static state shared by all
    // clips.
    AudioClip::SetChannelEndedFunction(nullptr);
    Channel fifth = clip->CreateChannel();
    EXPECT_EQ(3, clip->GetStreamInstanceCount()) << "the second instance is idle too";
    fifth.GetCurrentSound(&sound);
    EXPECT_EQ(clip->GetStreamInstanceSound(1), sound);
    // An ended channel's handle is stale, so no owner can be read back from it: nothing to tell.
    EXPECT_TRUE(ended.empty());
}

TEST_F(AudioClipTest, GetDataScalesEachFormatAndWarnsWhenAskedForMoreThanTheClipHas)
{
    MakeManager();
    AudioClip* clip = ClipOfFixture("extremes_s32.wav", kSoundTypeWAV);
    const json& facts = AudioManifest()["files"]["extremes_s32.wav"];
    std::vector<float> data = ClipData(*clip, 4);
    for (size_t i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(facts["values"][i].get<float>(), data[i]) << i;
    EXPECT_EQ(-1.0f, data[0]) << "the most negative sample";

    LogEntryCapture log;
    // Asks for ten floats from a clip of four frames: indices 0 to 3 are filled and 4 to 9 keep
    // their 99. This is different from a range that begins later in a clip and runs past its end,
    // which wraps.
    data = ClipData(*clip, 10);
    EXPECT_EQ(1, log.Count("Data longer than the AudioClip: extremes_s32.wav. 4 sample(s) copied", kLogModeWarning)) << log.Describe();
    EXPECT_EQ(-1.0f, data[0]);
    EXPECT_EQ(99.0f, data[4]) << "only what the clip has";
}

TEST_F(AudioClipTest, GetDataRefusesAnOffsetOutsideTheClipAndWrapsARangePastItsEnd)
{
    MakeManager();
    AudioClip* ramp = ClipOfFixture("ramp_s16.wav", kSoundTypeWAV);
    ASSERT_EQ(4096u, ramp->GetSampleCount());
    LogEntryCapture log;
    // Valid offsets run from 0 to 4095, so 4096 is already refused. The refusal is silent: the
    // buffer stays as it was and nothing is logged.
    for (int offset : { 4096, 5000, -1 })
        EXPECT_EQ(99.0f, ClipData(*ramp, 4, offset)[0]) << offset;
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    const std::vector<float> wrapped = ClipData(*ramp, 10, 4090);
    for (int i = 0; i < 10; i++)
    {
        const int frame = (4090 + i) % 4096;
        // Frame n of the ramp holds n * 4. Reading ten frames from 4090 gives frames 4090 to 4095
        // and then 0 to 3, so the first value is 16360 / 32768 and the seventh is 0.
        EXPECT_FLOAT_EQ(frame * 4 / 32768.0f, wrapped[(size_t)i]) << i;
    }
}

// Makes the kit's lock return more than was asked for. The sizes are checked before anything is
// converted, so even the samples that would have fitted stay untouched and the destination cannot
// be overrun.
TEST_F(AudioClipTest, AWrappedLockWhosePartsExceedTheRequestConvertsNothing)
{
    MakeManager();
    AudioClip* ramp = ClipOfFixture("ramp_s16.wav", kSoundTypeWAV);
    AudioKitTestControl::ForceLockOverrun(8);
    LogEntryCapture log;
    const std::vector<float> data = ClipData(*ramp, 10, 1);
    EXPECT_EQ(1, log.Count("Array can not hold the number of samples (4)", kLogModeWarning)) << log.Describe();
    for (float v : data)
        EXPECT_EQ(99.0f, v);
}

TEST_F(AudioClipTest, StreamsGiveAndTakeNoData)
{
    MakeManager();
    // Kept compressed in memory, Ogg Vorbis is made as a stream, so this clip needs no resource
    // file to meet the refusal.
    AudioClip* stream = ClipOfFixture("sine.ogg", kSoundTypeOggVorbis, AudioClip::kCompressedInMemory);
    ASSERT_EQ(AudioClip::kLoaded, stream->GetLoadState());
    LogEntryCapture log;
    std::vector<float> data(8, 0.0f);
    stream->GetData(data.data(), 8, 0);
    stream->SetData(data.data(), 8, 0);
    EXPECT_EQ(1, log.Count("Cannot get data from streamed sample")) << log.Describe();
    EXPECT_EQ(1, log.Count("Cannot set data on streamed sample"));
}

TEST_F(AudioClipTest, SetDataConvertsWithSaturationAndKeepsTheLowBits)
{
    MakeManager();
    AudioClip* ramp = ClipOfFixture("ramp_s16.wav", kSoundTypeWAV);
    const float values[] = { 1.0f, 0.5f, -1.0f, 2.0f, std::nanf(""), -0.25f, 1e20f, -1e20f };
    ramp->SetData(values, 8, 0);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    // The lock counts bytes: 16 bytes are eight 16-bit samples. Starting at 0 in a much longer
    // clip, the range does not wrap and lies entirely in the first part.
    ASSERT_EQ(kOk, ramp->GetSound()->Lock(0, 16, &part1, &part2, &length1, &length2));
    const int16_t* stored = static_cast<const int16_t*>(part1);
    // Values are scaled by 32768, limited to 32 bits, and then cut to their low 16 bits. So 1.0
    // gives 32768, stored as -32768; 2.0 gives 65536, stored as 0; 1e20 is limited to 2147483647,
    // whose low bits read as -1. NaN becomes 0.
    const int16_t expected[] = { -32768, 16384, -32768, 0, 0, -8192, -1, 0 };
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(expected[i], stored[i]) << i;
    ramp->GetSound()->Unlock(part1, part2, length1, length2);
    EXPECT_EQ(-1.0f, ClipData(*ramp, 1)[0]);

    struct Case
    {
        const char* file;
        float in;
        float out;
    };
    // 8 and 24 bits keep the low bits of the scaled value; 32 bits saturate; floats are copied.
    const Case cases[] = { { "sine_s8.wav", 1.0f, -1.0f }, { "sine_s8.wav", 0.5f, 0.5f }, { "sine_s24.wav", 1.0f, -1.0f }, { "sine_s24.wav", -0.5f, -0.5f }, { "sine_s32.wav", 1.0f, 1.0f }, { "sine_f32.wav", 1.75f, 1.75f } };
    // At 8 bits 1.0 scales to 128, which reads back as -128 and so as -1.0; at 24 bits 8388608
    // turns negative in the same way. At 32 bits the limit applies before the sign can flip, so
    // 1.0 survives, and the float clip keeps even 1.75.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.in));
        AudioClip* clip = ClipOfFixture(c.file, kSoundTypeWAV);
        // Writes and reads at frame 3, so the offset has to be turned into bytes by the sample
        // size of each format, for example 9 bytes at 24 bits.
        clip->SetData(&c.in, 1, 3);
        EXPECT_FLOAT_EQ(c.out, ClipData(*clip, 1, 3)[0]);
        DestroySingleObject(clip);
    }
}

TEST_F(AudioClipTest, SetDataTooLongWarnsAndWritesOnlyWhatFits)
{
    MakeManager();
    AudioClip* ramp = ClipOfFixture("ramp_s16.wav", kSoundTypeWAV);
    std::vector<float> ones(10, 0.5f);
    LogEntryCapture log;
    // From frame 4090 only six of the ten samples fit, so four are discarded. Unlike GetData,
    // SetData does not wrap; frames 0 and 1 are read below to prove that they kept their ramp
    // values.
    ramp->SetData(ones.data(), 10, 4090);
    EXPECT_EQ(1, log.Count("Data too long to fit the audioclip: ramp_s16.wav. 4 sample(s) discarded", kLogModeWarning)) << log.Describe();
    EXPECT_FLOAT_EQ(0.5f, ClipData(*ramp, 1, 4095)[0]);
    EXPECT_FLOAT_EQ(0.0f, ClipData(*ramp, 1, 0)[0]) << "nothing wrapped to the start";
    EXPECT_FLOAT_EQ(4.0f / 32768.0f, ClipData(*ramp, 1, 1)[0]);
}

TEST_F(AudioClipTest, ClipsAnswerTheirLengthAndSet3DReachesTheirSounds)
{
    MakeManager();
    AudioClip* clip = ClipOfFixture("sine_s16.wav", kSoundTypeWAV);
    // 2205 frames at 22050 Hz are a tenth of a second.
    EXPECT_FLOAT_EQ(0.1f, clip->GetLengthSeconds());
    EXPECT_EQ(2205u, clip->GetSampleCount());
    EXPECT_EQ(16, clip->GetBitsPerSample());
    EXPECT_EQ(kFormatPCM16, clip->GetFormat());
    // The sound exists already, so the change has to reach the kit and not just the stored flag. A
    // channel made afterwards takes it from the sound.
    clip->Set3D(true);
    uint32_t mode = 0;
    clip->GetSound()->GetMode(&mode);
    EXPECT_NE(0u, mode & kMode3D);
    EXPECT_NE(0u, mode & kModeLoopOff);
    Channel channel = clip->CreateChannel();
    channel.GetMode(&mode);
    EXPECT_NE(0u, mode & kMode3D);
    // A clip with neither bytes nor a resource fails to load, and its getters and CreateChannel
    // must still answer: zero lengths and a null channel.
    AudioClip* empty = Create<AudioClip>();
    empty->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(AudioClip::kNotLoaded, empty->GetLoadState());
    EXPECT_EQ(0.0f, empty->GetLengthSeconds());
    EXPECT_EQ(0u, empty->GetSampleCount());
    EXPECT_TRUE(empty->CreateChannel().IsNull());
    AudioClip* byCode = Create<AudioClip>();
    const std::vector<uint8_t> bytes = ReadAudioFixture("sine_s16.wav");
    byCode->SetAudioData(bytes.data(), bytes.size(), kSoundTypeWAV, 0, false, false, AudioClip::kDecompressOnLoad);
    byCode->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ(AudioClip::kNotLoaded, byCode->GetLoadState()) << "mode bit 2 skips the load";
}

// A hardware stream keeps no sound between plays. Loading creates one to learn frequency and
// format, then releases it, so a missing sound here does not mean a failed load.
TEST_F(AudioClipTest, AHardwareStreamReleasesItsProbeAndMakesAStreamPerPlay)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    clip->SetAudioData(nullptr, 0, kSoundTypeWAV, 0, false, true, AudioClip::kStreamFromDisc);
    clip->SetStreamedResource((AudioFixtureFolder() + "/sine_s16.wav").c_str(), 0, 0);
    clip->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_EQ(0, clip->GetStreamInstanceCount());
    EXPECT_EQ(22050, clip->GetFrequency()) << "the probe's properties stay";
    Channel first = clip->CreateChannel();
    // Starting the second playback releases the stream of the first, so the first channel's handle
    // goes stale even though nobody stopped it.
    Channel second = clip->CreateChannel();
    EXPECT_FALSE(second.IsNull());
    bool playing = false;
    EXPECT_NE(kOk, first.IsPlaying(&playing)) << "its stream was released for the new one";
}

TEST_F(AudioClipReaderTest, AUserClipsReaderFillsTheSoundInPiecesOfAtMost4096Floats)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    clip->SetName("made");
    // 3000 frames of two channels are 6000 floats, more than one piece can hold, so the reader has
    // to be called several times for this clip.
    ASSERT_TRUE(clip->InitUserClip("made", 3000, 2, 44100, false, false));
    EXPECT_STREQ("made", clip->GetName());
    EXPECT_EQ(kFormatPCMFloat, clip->GetFormat());
    EXPECT_EQ(32, clip->GetBitsPerSample());
    EXPECT_EQ(3000u, clip->GetSampleCount());
    EXPECT_EQ(2, clip->GetChannelCount());
    // The pieces are already there when InitUserClip returns: a clip that is not streamed gets all
    // its samples during creation.
    ASSERT_FALSE(gReader.pieces.empty());
    for (int count : gReader.pieces)
        EXPECT_LE(count, 4096);
    const std::vector<float> data = ClipData(*clip, 4);
    EXPECT_EQ(0.0f, data[0]);
    EXPECT_EQ(1.0f, data[1]);

    // A request above the array's length comes in pieces.
    gReader = ReaderLog();
    std::vector<float> block(10000, -5.0f);
    // The callback takes its length in bytes, so 10000 floats are passed as 40000.
    AudioClip::PCMReadCallback(clip->GetSound(), block.data(), (uint32_t)(block.size() * sizeof(float)));
    EXPECT_EQ((std::vector<int>{ 4096, 4096, 1808 }), gReader.pieces);
    // The last float has index 9999 - 8192 = 1807 in the third piece, which is piece 2, so it
    // holds 2000 + 1807.
    EXPECT_EQ(2000.0f + 1807.0f, block[9999]);

    // A reader that raises leaves its piece and the rest untouched.
    gReader = ReaderLog();
    // Fails the second piece. The callback stops there, so the third is never requested: 0 to 4095
    // are filled, 4096 onwards keep -5, and two calls are recorded.
    gReader.failAt = 1;
    std::fill(block.begin(), block.end(), -5.0f);
    AudioClip::PCMReadCallback(clip->GetSound(), block.data(), (uint32_t)(block.size() * sizeof(float)));
    EXPECT_EQ(4095.0f, block[4095]);
    EXPECT_EQ(-5.0f, block[4096]);
    EXPECT_EQ(-5.0f, block[9999]);
    EXPECT_EQ(2u, gReader.pieces.size());
}

TEST_F(AudioClipReaderTest, AStreamedUserClipIsReadWhileItPlaysAndToldWhereItIsSet)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    ASSERT_TRUE(clip->InitUserClip("streamed", 44100, 1, 44100, false, true));
    // The kit may read ahead while it creates the stream, so growth is measured from this count
    // and not from zero.
    const size_t before = gReader.pieces.size();
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    channel.SetPaused(false);
    Mix(4096);
    EXPECT_GT(gReader.pieces.size(), before);
    channel.SetPosition(1000, kTimeUnitPCM);
    // The jump has to be followed by mixing, as the stream may only pass the new position to the
    // clip when it next fills its buffer.
    Mix(1024);
    ASSERT_FALSE(gReader.positions.empty());
    // Only the last entry is compared, because starting the stream may have reported positions as
    // well.
    EXPECT_EQ(1000, gReader.positions.back());
}

TEST_F(AudioClipReaderTest, AUserClipTooLargeForTheKitIsRefusedWithItsText)
{
    MakeManager();
    AudioClip* clip = Create<AudioClip>();
    AudioKitTestControl::TakeCreateLog();
    LogEntryCapture log;
    EXPECT_FALSE(clip->InitUserClip("huge", 0x7FFFFFFF, 8, 44100, false, false));
    EXPECT_EQ(AudioClip::kNotLoaded, clip->GetLoadState());
    const std::vector<AudioKitTestControl::CreateRecord> created = AudioKitTestControl::TakeCreateLog();
    ASSERT_EQ(1u, created.size());
    // The byte length is 8 * 2147483647 * 4 = 68719476704. Cut to 32 bits it would be 4294967264,
    // a different and much smaller request, so the product has to be formed in 64 bits.
    EXPECT_EQ((uint64_t)8 * 0x7FFFFFFF * 4, created[0].length) << "no wrap in 32 bits";
    EXPECT_EQ(kErrMemory, created[0].result);
    EXPECT_EQ(1, log.Count(ErrorText(kErrMemory))) << log.Describe();
    // The kit refused the sound, so behaviour code must not have been asked for a single sample.
    EXPECT_TRUE(gReader.pieces.empty());
}

// Drives the four file callbacks directly, as the kit would: open, reads that move a position
// forward, seeks limited to what has arrived, and close. The download comes in through the user
// data, and null there is an invalid parameter.
TEST_F(AudioClipTest, DownloadFileCallbacksAnswerWhatTheDownloadHolds)
{
    DownloadHolder holder("http://host/sound.wav");
    FakeDownload& download = *holder.download;
    uint32_t size = 0;
    void* handle = nullptr;
    EXPECT_EQ(kErrInvalidParam, AudioClip::DownloadOpen("x", &size, &handle, nullptr)) << "no download";
    EXPECT_EQ(kErrInvalidParam, AudioClip::DownloadClose(handle, nullptr));
    EXPECT_EQ(kErrNotReady, AudioClip::DownloadOpen("x", &size, &handle, &download)) << "no byte yet";
    const std::vector<uint8_t> bytes = ReadAudioFixture("sine_s16.wav");
    download.Deliver(bytes, 0, 1000);
    // No Content-Length: the progress stays 0 and the bytes there are the estimate.
    ASSERT_EQ(kOk, AudioClip::DownloadOpen("x", &size, &handle, &download));
    EXPECT_EQ(1000u, size);
    uint8_t buffer[800];
    uint32_t read = 0;
    EXPECT_EQ(kOk, AudioClip::DownloadRead(handle, buffer, 600, &read, &download));
    EXPECT_EQ(600u, read);
    // 600 of the 1000 bytes are used up, so a request for 800 gets the remaining 400. The code
    // says end of file, yet the bytes are valid and the count has to be honoured.
    EXPECT_EQ(kErrFileEnd, AudioClip::DownloadRead(handle, buffer, 800, &read, &download)) << "a short read";
    EXPECT_EQ(400u, read);
    EXPECT_EQ(0, memcmp(buffer, bytes.data() + 600, 400));
    // One past the 1000 bytes held; position 10 afterwards shows that going back is allowed.
    EXPECT_EQ(kErrFileCouldNotSeek, AudioClip::DownloadSeek(handle, 1001, &download));
    EXPECT_EQ(kOk, AudioClip::DownloadSeek(handle, 10, &download));
    EXPECT_EQ(kOk, AudioClip::DownloadRead(handle, buffer, 4, &read, &download));
    EXPECT_EQ(0, memcmp(buffer, bytes.data() + 10, 4));
    EXPECT_EQ(kOk, AudioClip::DownloadClose(handle, &download));

    download.SetProgress(0.25f);
    ASSERT_EQ(kOk, AudioClip::DownloadOpen("x", &size, &handle, &download));
    // With progress known the full size is estimated as 1000 / 0.25 = 4000.
    EXPECT_EQ(4000u, size) << "bytes / progress";
    // 1500 lies inside the estimated 4000 but beyond the 1000 bytes that have arrived, so the seek
    // limit is the data at hand and not the announced size.
    EXPECT_EQ(kErrFileCouldNotSeek, AudioClip::DownloadSeek(handle, 1500, &download)) << "past the bytes there";
    EXPECT_EQ(kOk, AudioClip::DownloadClose(handle, &download));
}

TEST_F(AudioClipTest, DownloadsWithoutAKnownTypeATrackerStreamedOrOggAreRefused)
{
    MakeManager();
    struct Case
    {
        const char* url;
        bool stream;
        int type;
        std::string message;
    };
    // An empty message marks the accepted case: the same URL without an extension passes once the
    // caller names the type. Trackers are refused only for streaming, Ogg Vorbis either way.
    const Case cases[] = {
        { "http://host/get", false, 0, "Unable to determine the audio type from the URL (http://host/get) . Please specify the type." },
        { "http://host/song.XM", true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play." },
        { "http://host/song.ogg", true, 0, "Streaming of 'ogg' on this platform is not supported" },
        { "http://host/song.ogg", false, 0, "Streaming of 'ogg' on this platform is not supported" },
        { "http://host/get", false, kSoundTypeWAV, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        DownloadHolder holder(c.url);
        LogEntryCapture log;
        Object* clip = GetAudioModule().CreateAudioClipFromWWW(*holder.download, false, c.stream, c.type);
        if (c.message.empty())
        {
            // The clip is created although no byte has arrived yet; loading is left for later.
            EXPECT_NE(nullptr, clip);
            EXPECT_EQ(0u, log.Size()) << log.Describe();
            continue;
        }
        EXPECT_EQ(nullptr, clip);
        EXPECT_EQ(1, log.Count(c.message)) << log.Describe();
    }
}

// IsReadyToPlay is more than a query: it tries to load. For a clip that is not streamed it must
// wait for the end of the download, since the number of bytes alone does not show that the file is
// complete.
TEST_F(AudioClipTest, AFullyDownloadedTrackerLoadsAndIsReadyOnlyOnceTheDownloadEnds)
{
    MakeManager();
    DownloadHolder holder("http://host/music/SONG.XM");
    const std::vector<uint8_t> bytes = ReadAudioFixture("square.xm");
    holder.download->Deliver(bytes, 0, bytes.size() / 2);
    AudioClip* clip = AudioClip::CreateFromDownload(*holder.download, false, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(kSoundTypeXM, clip->GetType());
    EXPECT_FALSE(clip->IsReadyToPlay());
    EXPECT_EQ(AudioClip::kNotLoaded, clip->GetLoadState());
    holder.download->Deliver(bytes, bytes.size() / 2, bytes.size());
    EXPECT_FALSE(clip->IsReadyToPlay()) << "every byte is there, but the download has not ended";
    holder.download->Finish();
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    const std::vector<AudioKitTestControl::CreateRecord> log = AudioKitTestControl::TakeCreateLog();
    ASSERT_FALSE(log.empty());
    // The log was not drained at the start, so the last record is the one to look at. The sound
    // was read through the download callbacks and not from a copy in memory.
    EXPECT_TRUE(log.back().fileCallbacks);
    EXPECT_EQ((uint32_t)AudioClip::kDownloadDecodeFrames, log.back().decodeBufferSize);
    EXPECT_NE(0u, log.back().mode & kModeCreateSample);
    EXPECT_NE(0u, log.back().mode & kModeIgnoreTags);
    EXPECT_FALSE(clip->CreateChannel().IsNull());
    DestroySingleObject(clip);
}

TEST_F(AudioClipTest, AWAVStreamedWhileItDownloadsPlaysWhatHasArrived)
{
    MakeManager();
    DownloadHolder holder("http://host/ramp.wav");
    const std::vector<uint8_t> bytes = ReadAudioFixture("ramp_s16.wav");
    AudioClip* clip = AudioClip::CreateFromDownload(*holder.download, false, true, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_FALSE(clip->IsReadyToPlay()) << "nothing has arrived";
    // A header of 44 bytes and 2000 bytes of samples, which are 1000 mono frames of 16 bits.
    holder.download->Deliver(bytes, 0, 44 + 2000);
    // The estimate of bytes divided by progress now comes out at the whole file's size. With
    // progress left at 0, the kit would be told that the file is just these 2044 bytes long.
    holder.download->SetProgress((44.0f + 2000.0f) / (float)bytes.size());
    EXPECT_TRUE(clip->IsReadyToPlay());
    Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    channel.SetPaused(false);
    // Asks for more frames than have arrived, so the stream runs dry. It has to wait there: the
    // channel still answers, and its position does not pass the 1000 frames delivered.
    Mix(3000);
    uint32_t position = 0;
    ASSERT_EQ(kOk, channel.GetPosition(&position, kTimeUnitPCM)) << "waiting, not ended";
    EXPECT_LE(position, 1000u);
    // The bytes go in before Finish, so the download never reports that it is done while samples
    // are still missing.
    holder.download->Deliver(bytes, 44 + 2000, bytes.size());
    holder.download->Finish();
    Mix(8192);
    bool playing = true;
    EXPECT_NE(kOk, channel.IsPlaying(&playing)) << "played to its end";
}

// Ogg Vorbis is refused when a clip is attached to a download, but this path accepts it: it takes
// the finished bytes, holds them compressed, loads at once and names the clip after the last part
// of the URL, extension included.
TEST_F(AudioClipTest, DownloadedBytesMakeAnOggClipNamedAfterTheURL)
{
    MakeManager();
    DownloadHolder holder("http://host/sounds/tone.ogg");
    const std::vector<uint8_t> bytes = ReadAudioFixture("sine.ogg");
    holder.download->Deliver(bytes, 0, bytes.size());
    holder.download->Finish();
    Object* made = GetAudioModule().CreateAudioClipOGGFromWWW(*holder.download);
    ASSERT_NE(nullptr, made);
    AudioClip* clip = static_cast<AudioClip*>(made);
    EXPECT_STREQ("tone.ogg", clip->GetName());
    EXPECT_EQ(kSoundTypeOggVorbis, clip->GetType());
    EXPECT_EQ(AudioClip::kCompressedInMemory, clip->GetLoadMode());
    EXPECT_FALSE(clip->Get3D());
    EXPECT_EQ(AudioClip::kLoaded, clip->GetLoadState());
    EXPECT_EQ(44100, clip->GetFrequency());

    DownloadHolder broken("http://host/broken.ogg");
    const std::vector<uint8_t> junk = ReadAudioFixture("not_really.ogg");
    broken.download->Deliver(junk, 0, junk.size());
    broken.download->Finish();
    // The bytes are not Ogg Vorbis despite the name, so the kit refuses them and the caller gets
    // null, not a clip without a sound.
    EXPECT_EQ(nullptr, GetAudioModule().CreateAudioClipOGGFromWWW(*broken.download));
}
