/*
 * Drives the managed audio classes from native code and checks both sides of the call. A test
 * builds clips and sources natively, invokes a static managed helper by name through Call or
 * CallText, then compares the returned text, arrays or boxed values with what the native objects
 * report. Audible effects are checked by mixing a number of frames and inspecting the captured
 * samples, usually after a manager update so that a preceding Play, Stop or Pause has been taken
 * up. Managed counters are read back as static fields of the AudioCalls class, and object counts
 * or snapshots taken before a call show what that call created.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Bindings/AudioBindingsTestFixture.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Adds lookup and conversion helpers to the bindings fixture. They are static where they need
    // no fixture state; CreateRaises is an instance method and goes through CallText.
    class AudioClassesTest : public AudioBindingsTest
    {
    protected:
        // The clips' readers are the managed ones.
        static void UseManagedReaders() { AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr }); }

        // Tests compare this count before and after a call, so the absolute number of live objects
        // never matters, just the difference.
        static size_t CountOf(int classID)
        {
            dynamic_array<Object*> objects(kMemTempAlloc);
            FindObjectsOfType(classID, &objects, false);
            return objects.size();
        }

        // Returns a snapshot of raw pointers without ownership. After a destruction an old
        // snapshot may hold dangling pointers, so compare its elements but do not dereference
        // them.
        static std::vector<Duroz::GameObject*> GameObjects()
        {
            dynamic_array<Object*> objects(kMemTempAlloc);
            FindObjectsOfType(kClassID_GameObject, &objects, false);
            std::vector<Duroz::GameObject*> gameObjects;
            for (Object* object : objects)
                gameObjects.push_back(static_cast<Duroz::GameObject*>(object));
            return gameObjects;
        }

        // The one game object that is in `after` and not in `before`.
        static Duroz::GameObject* NewGameObject(const std::vector<Duroz::GameObject*>& before)
        {
            // Stays null when nothing new was made, which callers must test before using the
            // result.
            Duroz::GameObject* made = nullptr;
            for (Duroz::GameObject* gameObject : GameObjects())
            {
                if (std::find(before.begin(), before.end(), gameObject) == before.end())
                {
                    // This has to be an EXPECT: the ASSERT macros return without a value and
                    // cannot be used in a function that returns one. With two new objects the test
                    // fails but the loop goes on, and the later one is returned.
                    EXPECT_EQ(nullptr, made) << "more than one new game object";
                    made = gameObject;
                }
            }
            return made;
        }

        // Copies a managed float array into a vector, so that the result can be compared with
        // native buffers by value. A null array gives an empty vector, the same result as an array
        // of length 0.
        static std::vector<float> Floats(MonoObject* array)
        {
            std::vector<float> values;
            if (array == nullptr)
                return values;
            MonoArray* floats = reinterpret_cast<MonoArray*>(array);
            const uintptr_t length = GetScriptingArrayLength(floats);
            // Asks for the address of element 0 with the element size given explicitly; the
            // elements are contiguous, so data to data + length spans the whole array. The caller
            // must pass a float array, since nothing here checks the element type.
            const float* data = reinterpret_cast<const float*>(ScriptingArrayElementAddressSized(floats, (int)sizeof(float), 0));
            values.assign(data, data + length);
            return values;
        }

        static std::string Text(MonoObject* text) { return ToText(text); }
        static MonoString* String(const char* text) { return CreateScriptingStringFromCString(text); }

        // Returns the text of the managed helper: "made" on success, or the exception's type and
        // message joined by a bar.
        std::string CreateRaises(const char* name, int samples, int channels, int frequency)
        {
            // Follows Mono's invoke convention: reference arguments go in as the object pointer
            // itself, value types as the address of the value. A null name therefore arrives in
            // managed code as a null string, not as an empty one.
            void* arguments[4] = { name != nullptr ? String(name) : nullptr, &samples, &channels, &frequency };
            return CallText("CreateRaises", arguments, 4);
        }

        // Reads a static int of the managed AudioCalls class, through which the managed callbacks
        // report how often and with what sizes they ran.
        static int StaticInt(const char* field)
        {
            // The lookup gives null for an unknown name. The read is then skipped and the
            // expectation below reports the field, so a renamed managed field shows up as a
            // failure naming it and not as a crash.
            MonoClassField* found = mono_class_get_field_from_name(TestClass("AudioCalls"), field);
            int value = 0;
            if (found != nullptr)
                mono_field_static_get_value(mono_class_vtable(mono_domain_get(), TestClass("AudioCalls")), found, &value);
            EXPECT_NE(nullptr, found) << field;
            return value;
        }

        // The cast is unchecked, so the wrapper has to be that of an audio clip. Tests assert that
        // the result is not null before they use it.
        static AudioClip* ClipOf(MonoObject* wrapper)
        {
            return static_cast<AudioClip*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper));
        }
    };
}

TEST_F(AudioClassesTest, CreateChecksTheNameThenTheCountsInOrderAndMakesNothingWhenACheckFails)
{
    // Baseline for both counts below: unchanged after all the failing calls, exactly one higher
    // after the call that succeeds.
    const size_t clips = CountOf(kClassID_AudioClip);
    // Finding the text at position 0 makes this a prefix test: the exception type is fixed, the
    // message is left open. All three counts are invalid too, so getting this exception shows that
    // the name is checked first.
    EXPECT_EQ(0u, CreateRaises(nullptr, 0, 0, 0).find("System.NullReferenceException|")) << "the name before any count";
    const std::string samples = "System.ArgumentException|A clip needs at least one sample";
    const std::string channels = "System.ArgumentException|A clip needs at least one channel";
    const std::string frequency = "System.ArgumentException|A clip needs a frequency above 0";
    struct Case
    {
        int samples, channels, frequency;
        // A reference to one of the three strings above, which outlive the loop.
        const std::string& expected;
    };
    // Rows with several bad values fix the order. 0, 0, 0 must report the samples, and 10, 0, 0
    // the channels, although the frequency is also bad. The negative rows show that the checks
    // reject values below 0 as well as 0 itself.
    for (const Case& c : { Case{ 0, 0, 0, samples }, Case{ -5, 1, 8000, samples }, Case{ 10, 0, 0, channels }, Case{ 10, 0, 8000, channels },
                           Case{ 10, -1, 8000, channels }, Case{ 10, 1, 0, frequency }, Case{ 10, 2, -8000, frequency } })
        EXPECT_EQ(c.expected, CreateRaises("c", c.samples, c.channels, c.frequency)) << c.samples << " " << c.channels << " " << c.frequency;
    EXPECT_EQ(clips, CountOf(kClassID_AudioClip)) << "a failed check made a clip";
    EXPECT_EQ("made", CreateRaises("c", 10, 1, 8000));
    EXPECT_EQ(clips + 1, CountOf(kClassID_AudioClip));
}

TEST_F(AudioClassesTest, TheCallbackEventsStayNullWithoutCallbacksAndTheDispatchMethodsReadThemAtEachCall)
{
    UseManagedReaders();
    EXPECT_EQ("True True ok", CallText("WithoutCallbacks", nullptr, 0));
    EXPECT_EQ("True True", CallText("AddAndRemoveReader", nullptr, 0)) << "+= then -= leaves the field null";
    EXPECT_EQ("True 42", CallText("DispatchReachesTheCallbacks", nullptr, 0));
}

TEST_F(AudioClassesTest, AReaderAttachedByCreateFillsTheClipWhileItIsMadeAndTheMixHoldsItsRamp)
{
    UseManagedReaders();
    const int samples = 8192;
    // A power of two, so i * step is exact in a float and the stored samples can be compared with
    // EXPECT_EQ. The ramp peaks at 8191 / 16384, just under 0.5, and stays clear of full scale.
    float step = 1.0f / 16384.0f;
    int length = samples;
    // Managed bool arguments are passed as the address of a MonoBoolean, not of a C++ bool.
    MonoBoolean stream = 0;
    void* arguments[3] = { &length, &step, &stream };
    MonoObject* wrapper = Call("RampClip", arguments, 3);
    AudioClip* clip = ClipOf(wrapper);
    ASSERT_NE(nullptr, clip);
    EXPECT_GT(StaticInt("readerCalls"), 0) << "read during Init_Internal: the reader was attached before";
    // The sum over all reads equals the clip's length, so no sample was requested twice or left
    // out.
    EXPECT_EQ(samples, StaticInt("readerFloats")) << "one float per 4 bytes the kit asked for";
    // With 8192 samples and at most 4096 per read, the reader must have run at least twice. The
    // exact values below thus also cover the joins between blocks.
    EXPECT_LE(StaticInt("largestRead"), 4096);

    std::vector<float> stored((size_t)samples);
    clip->GetData(stored.data(), samples, 0);
    // Spot checks at 0, 1000 and so on up to 8000.
    for (int i = 0; i < samples; i += 1000)
        EXPECT_EQ((float)i * step, stored[(size_t)i]) << i;

    AudioSource* source = MakeSource(clip);
    source->Play();
    m_Manager->Update();
    const std::vector<float> mix = MixCaptured(4096);
    // 4096 frames of two interleaved channels: frame f has its left sample at 2 * f and its right
    // one at 2 * f + 1. The asserted size also keeps the indexing below in range.
    ASSERT_EQ(8192u, mix.size());
    // A mono source reaches both channels at one gain: the ramp, scaled.
    const float gain = mix[2 * 4000] / (4000.0f * step);
    // The gain is measured at frame 4000, where the unscaled ramp is 4000 / 16384, about 0.244.
    // Without this bound a silent mix would give a gain of 0 and pass the comparisons below.
    ASSERT_GT(gain, 0.1f);
    // Frame 0 is included, so the ramp must also start at the first captured frame; a mix shifted
    // by a few frames would not fit the line through the origin.
    for (int frame = 0; frame < 4096; frame += 97)
    {
        EXPECT_NEAR(gain * (float)frame * step, mix[(size_t)(2 * frame)], 1e-4f) << frame;
        EXPECT_NEAR(mix[(size_t)(2 * frame)], mix[(size_t)(2 * frame + 1)], 1e-6f) << frame;
    }
}

TEST_F(AudioClassesTest, AStreamedClipIsReadWhileItMixesAndRepositionedThroughItsCallback)
{
    UseManagedReaders();
    // Over 44100 samples the ramp rises to about 0.67, so it keeps climbing through the whole clip
    // without reaching full scale.
    float step = 1.0f / 65536.0f;
    int length = 44100;
    MonoBoolean stream = 1;
    void* arguments[3] = { &length, &step, &stream };
    AudioClip* clip = ClipOf(Call("RampClip", arguments, 3));
    ASSERT_NE(nullptr, clip);
    AudioSource* source = MakeSource(clip);
    source->Play();
    m_Manager->Update();
    // Taken after Play and the update, so reads made while creating or starting the clip do not
    // count. Just the calls made during the mix can raise the number.
    const int before = StaticInt("readerCalls");
    const std::vector<float> mix = MixCaptured(8192);
    EXPECT_GT(StaticInt("readerCalls"), before) << "a stream reads as it plays";
    EXPECT_GT(StaticInt("positionCalls"), 0) << "played from its start";
    // Compares the left channel at frames 100 and 4000, where the unscaled ramp is about 0.0015
    // and 0.061. No exact values are expected here, unlike in the test of the clip that is not
    // streamed.
    EXPECT_LT(mix[2 * 100], mix[2 * 4000]) << "the ramp rises";
    EXPECT_GT(mix[2 * 4000], 0.0f);
}

TEST_F(AudioClassesTest, AnExceptionInAReaderIsLoggedAndItsBlockIsNotFilled)
{
    UseManagedReaders();
    // Must exist before the clip is made, because the reader runs, and throws, during creation.
    LogEntryCapture log;
    int length = 8192;
    float value = 0.5f;
    void* arguments[2] = { &length, &value };
    AudioClip* clip = ClipOf(Call("FirstReadThrows", arguments, 2));
    ASSERT_NE(nullptr, clip);
    bool logged = false;
    // Searches all entries, so other messages logged during creation do not matter.
    for (const LogEntryCapture::Entry& entry : log.Entries())
        logged = logged || entry.message.find("the reader failed") != std::string::npos;
    EXPECT_TRUE(logged) << log.Describe();

    // The length of the read that threw, recorded by the managed side. The two asserts make sure
    // that a failed block and a later good one both exist, and keep the indexes block - 1 and
    // block inside the buffer.
    const int block = StaticInt("firstRead");
    ASSERT_GT(block, 0);
    ASSERT_LT(block, 8192);
    std::vector<float> stored(8192);
    // The buffer starts out as zeros, so the zero checks alone would pass even if nothing were
    // copied; the 0.5 checks after them show that the data did arrive.
    clip->GetData(stored.data(), 8192, 0);
    EXPECT_EQ(0.0f, stored[0]);
    EXPECT_EQ(0.0f, stored[(size_t)block - 1]) << "the failed block stays silent";
    // The first sample of the next block: one exception does not stop the later reads from filling
    // the clip.
    EXPECT_EQ(0.5f, stored[(size_t)block]);
    EXPECT_EQ(0.5f, stored[8191]);
    AudioSource* source = MakeSource(clip);
    source->Play();
    m_Manager->Update();
    // The silent block is also heard as silence: sound begins at frame number block. This relies
    // on one clip sample per output frame.
    EXPECT_EQ(block, FirstSoundingFrame(MixCaptured(8192)));
}

TEST_F(AudioClassesTest, PlayStartsAtOnceWithoutWarningAndOneShotsPlayAtFullVolumeUnlessScaled)
{
    AudioClip* clip = ConstantClip(0.5f, 44100);
    AudioSource* source = MakeSource(clip);
    void* play[1] = { Wrapper(source) };
    {
        // Scoped so that it covers just the managed Play call; whatever the update and the mixing
        // log afterwards is not held against it.
        LogEntryCapture log;
        Call("PlayPlain", play, 1);
        EXPECT_TRUE(log.Entries().empty()) << log.Describe();
    }
    EXPECT_TRUE(source->IsPlaying());
    m_Manager->Update();
    const std::vector<float> played = MixCaptured(2048);
    EXPECT_EQ(0, FirstSoundingFrame(played));
    // Reference level for both one-shots. The clip is constant, so its mean absolute value scales
    // directly with the volume.
    const float full = MeanAbsolute(played);
    ASSERT_GT(full, 0.1f);
    // Without the stop the looping or remaining sound of the source would add to the one-shot and
    // raise the measured level.
    source->Stop(true);

    void* oneShot[2] = { Wrapper(source), Wrapper(clip) };
    Call("PlayOneShot", oneShot, 2);
    m_Manager->Update();
    // Played without a scale, the one-shot must match the plain Play within 1 percent.
    EXPECT_NEAR(full, MeanAbsolute(MixCaptured(2048)), full * 0.01f);
    source->Stop(true);
    float scale = 0.5f;
    void* scaled[3] = { Wrapper(source), Wrapper(clip), &scale };
    Call("PlayOneShotScaled", scaled, 3);
    m_Manager->Update();
    // The tolerance is still 1 percent of the full level, which is 2 percent of the halved one.
    EXPECT_NEAR(full * 0.5f, MeanAbsolute(MixCaptured(2048)), full * 0.01f);
}

TEST_F(AudioClassesTest, PauseReachesTheSourceAndSilencesIt)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100));
    source->Play();
    m_Manager->Update();
    // Shows that the source was sounding first, so the silence at the end can be put down to the
    // pause.
    ASSERT_GT(MeanAbsolute(MixCaptured(1024)), 0.1f);
    void* arguments[1] = { Wrapper(source) };
    Call("Pause", arguments, 1);
    EXPECT_TRUE(source->IsPausedByScript());
    EXPECT_FALSE(source->IsPlaying());
    m_Manager->Update();
    // FirstSoundingFrame gives -1 when no captured frame sounds.
    EXPECT_EQ(-1, FirstSoundingFrame(MixCaptured(1024)));
}

TEST_F(AudioClassesTest, TheGameMembersRoundTripThroughTheSource)
{
    AudioClip* clip = ConstantClip(0.5f, 22050);
    // Starts without a clip, so the clip found on the source below can only have been assigned by
    // the managed call.
    AudioSource* source = MakeSource(nullptr);
    void* arguments[2] = { Wrapper(source), Wrapper(clip) };
    // The text holds what the managed side read back; the native getters below then confirm that
    // the values landed in the source. A setter and getter crossed in the same way would satisfy
    // the text but not those checks.
    EXPECT_EQ("True 0.25 1.5 True True 17 False False True 0.5", CallText("GameMembers", arguments, 2));
    EXPECT_EQ(clip, source->GetAudioClip());
    EXPECT_EQ(0.25f, source->GetVolume());
    EXPECT_EQ(1.5f, source->GetPitch());
    EXPECT_TRUE(source->GetLoop());
    EXPECT_TRUE(source->GetMute());
    EXPECT_EQ(17, source->GetPriority());
    EXPECT_FALSE(source->GetPlayOnAwake());
    EXPECT_TRUE(source->IsPlaying());
}

// The object plays the clip at the point and goes after the clip's length in game time.
TEST_F(AudioClassesTest, PlayClipAtPointMakesASoundingObjectThereThatGoesAfterTheClipsLengthTimesTheTimeScale)
{
    AudioClip* clip = ConstantClip(0.5f, 22050);
    // Pairs of time scale and expected delay in game time. The clip lasts 0.5 s, so a scale of 0.5
    // gives 0.25 s, and a scale of 0 gives no delay at all.
    for (const std::pair<float, double>& c : { std::make_pair(1.0f, 0.5), std::make_pair(0.5f, 0.25), std::make_pair(0.0f, 0.0) })
    {
        m_Time->SetTimeScale(c.first);
        // Taken anew in each round, since NewGameObject relies on the call below being the sole
        // source of new objects.
        const std::vector<Duroz::GameObject*> before = GameObjects();
        float x = 1.0f, y = 2.0f, z = 3.0f;
        void* arguments[4] = { Wrapper(clip), &x, &y, &z };
        Call("PlayClipAtPoint", arguments, 4);
        Duroz::GameObject* made = NewGameObject(before);
        ASSERT_NE(nullptr, made) << c.first;
        // Kept because the pointer must not be used once the object has been destroyed; the checks
        // below look the object up by this ID.
        const int madeID = made->GetInstanceID();
        const Vector3f position = made->QueryComponent<Transform>()->GetPosition();
        EXPECT_EQ(1.0f, position.x);
        EXPECT_EQ(2.0f, position.y);
        EXPECT_EQ(3.0f, position.z);
        AudioSource* source = made->QueryComponent<AudioSource>();
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(clip, source->GetAudioClip());
        EXPECT_EQ(1.0f, source->GetVolume());

        // RunFrame adds 0.02 s of game time. Without a delay the destruction disables the source
        // at once.
        if (c.second > 0.0)
        {
            EXPECT_TRUE(source->IsPlaying());
            // Jumps to 0.04 s before the deadline. The next frame ends 0.02 s short of it, where
            // the object must still live; the two frames after that reach the deadline and then
            // pass it by 0.02 s. For the first pair these are 0.48, 0.50 and 0.52 s after the
            // call.
            m_Time->SetCurTime(m_Time->GetCurTime() + c.second - 0.04);
            RunFrame();
            EXPECT_NE(nullptr, FindObjectByInstanceID(madeID)) << "before " << c.second << " s";
        }
        // Two frames, so the check does not depend on whether rounding puts the first one just
        // before or just after the deadline. In the round without a delay these are the first
        // frames to run.
        RunFrame();
        RunFrame();
        EXPECT_EQ(nullptr, FindObjectByInstanceID(madeID)) << "after " << c.second << " s";
    }
    // The last round leaves the scale at 0, which would otherwise stay set on the shared time
    // object.
    m_Time->SetTimeScale(1.0f);
}

TEST_F(AudioClassesTest, PlayClipAtPointWithoutALiveClipRaisesAndLeavesNoObject)
{
    AudioClip* destroyed = ConstantClip(0.5f, 100);
    // Fetched while the clip is alive. After the destruction the wrapper is still a managed object
    // that is not null, but has no native clip behind it.
    MonoObject* destroyedWrapper = Wrapper(destroyed);
    DestroySingleObject(destroyed);
    // The cast gives both elements the same type, without which the list's type could not be
    // deduced.
    for (MonoObject* clip : { (MonoObject*)nullptr, destroyedWrapper })
    {
        const size_t gameObjects = CountOf(kClassID_GameObject);
        const size_t sources = CountOf(kClassID_AudioSource);
        void* arguments[1] = { clip };
        EXPECT_EQ(0u, CallText("PlayClipAtPointRaises", arguments, 1).find("System.NullReferenceException|"));
        // Both counts are compared, because an object made before the clip was checked would be
        // left behind by the exception.
        EXPECT_EQ(gameObjects, CountOf(kClassID_GameObject));
        EXPECT_EQ(sources, CountOf(kClassID_AudioSource));
    }
}

TEST_F(AudioClassesTest, TheCountedSampleFormsMakeANewArrayEachCallAndTheArrayFormsAllocateNothing)
{
    AudioSource* source = MakeSource(ConstantClip(0.5f, 44100));
    source->Play();
    m_Manager->Update();
    Mix(2048);
    EXPECT_EQ(0, Unboxed<int>(Call("EmptyOutputLength", nullptr, 0)));
    void* arguments[1] = { Wrapper(source) };
    EXPECT_EQ("False 1024 0", CallText("OutputArrays", arguments, 1));
    // Here the whole message is compared, and the same text must come back four times, joined by
    // semicolons.
    const std::string raised = "System.NullReferenceException|Object reference not set to an instance of an object.";
    EXPECT_EQ(raised + ";" + raised + ";" + raised + ";" + raised, CallText("NullArrays", arguments, 1));
}

TEST_F(AudioClassesTest, TheListenerReadsTheMasterGroupAndASourceItsOwnChannelWithTheWindowAsked)
{
    // At equal gains the mix holds 0.5 + 0.125 = 0.625, five times the quiet source. That leaves
    // ample room for the factor of 2 checked further down.
    AudioSource* loud = MakeSource(ConstantClip(0.5f, 44100));
    AudioSource* quiet = MakeSource(ConstantClip(0.125f, 44100));
    loud->Play();
    quiet->Play();
    m_Manager->Update();
    // The first ask starts the histories the reads come from.
    std::vector<float> unused(512);
    AudioListener::GetOutputData(unused.data(), 256, 0);
    quiet->GetOutputData(unused.data(), 256, 0);
    AudioListener::GetSpectrumData(unused.data(), 512, 0, AudioKit::kWindowRectangle);
    quiet->GetSpectrumData(unused.data(), 512, 0, AudioKit::kWindowRectangle);
    // Longer than the 256 and 512 samples read afterwards. Nothing is mixed from here on, so a
    // native and a managed read see the same history and can be compared exactly.
    Mix(4096);

    int count = 256, channel = 0;
    void* listenerArguments[2] = { &count, &channel };
    const std::vector<float> listener = Floats(Call("ListenerOutput", listenerArguments, 2));
    std::vector<float> master(256);
    AudioListener::GetOutputData(master.data(), 256, 0);
    EXPECT_EQ(master, listener);

    MonoArray* mine = CreateScriptingArray(mono_get_single_class(), 256);
    void* intoArguments[2] = { mine, &channel };
    MonoObject* filled = Call("ListenerOutputInto", intoArguments, 2);
    // Compares object identity: the array handed in must itself come back, filled, and not a copy
    // with equal contents.
    EXPECT_EQ((MonoObject*)mine, filled);
    EXPECT_EQ(master, Floats(filled));

    void* sourceArguments[3] = { Wrapper(quiet), &count, &channel };
    const std::vector<float> own = Floats(Call("SourceOutput", sourceArguments, 3));
    std::vector<float> channelData(256);
    quiet->GetOutputData(channelData.data(), 256, 0);
    EXPECT_EQ(channelData, own);
    // Separates the two reads: had the source returned the master's data, both means would be
    // equal and this would fail.
    EXPECT_LT(MeanAbsolute(own) * 2.0f, MeanAbsolute(listener)) << "the quiet source alone, not the mix";

    // Each window's code reaches the analysis: the results equal the native ones and differ.
    int spectrum = 512;
    // Collects the listener's results so that they can be compared across windows.
    std::vector<std::vector<float>> byWindow;
    for (int window : { AudioKit::kWindowRectangle, AudioKit::kWindowHamming, AudioKit::kWindowBlackmanHarris })
    {
        void* arguments[3] = { &spectrum, &channel, &window };
        const std::vector<float> managed = Floats(Call("ListenerSpectrum", arguments, 3));
        std::vector<float> native(512);
        AudioListener::GetSpectrumData(native.data(), 512, 0, window);
        EXPECT_EQ(native, managed) << window;
        void* onSource[4] = { Wrapper(quiet), &spectrum, &channel, &window };
        std::vector<float> nativeSource(512);
        quiet->GetSpectrumData(nativeSource.data(), 512, 0, window);
        EXPECT_EQ(nativeSource, Floats(Call("SourceSpectrum", onSource, 4))) << window;
        byWindow.push_back(managed);
    }
    // Equality with the native results would also hold if the window were ignored on both sides;
    // differing spectra rule that out.
    EXPECT_NE(byWindow[0], byWindow[1]);
    EXPECT_NE(byWindow[1], byWindow[2]);
}

TEST_F(AudioClassesTest, TheSettingsAndTheDevicesFillTheirOutArguments)
{
    EXPECT_EQ("System.Double", CallText("DSPTimeType", nullptr, 0));
    // 4410 frames at 44100 per second advance the DSP clock by 0.1 s. Another mix earlier in this
    // test would shift the value expected below.
    Mix(4410);
    EXPECT_DOUBLE_EQ(0.1, Unboxed<double>(Call("DSPTime", nullptr, 0)));
    uint32_t length = 0;
    int count = 0;
    // The expected text is built from the system's own answer, so the test does not depend on a
    // particular buffer configuration.
    KitSystem()->GetDSPBufferSize(&length, &count);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::to_string(length) + " x " + std::to_string(count), CallText("DSPBufferSize", nullptr, 0));
}

// Each property of the zone and the filters reaches the native field of its name.
TEST_F(AudioClassesTest, EveryZoneAndFilterPropertyReachesItsCallUnderItsName)
{
    // One object with a source carries the filter components; reverb zones are put on an object of
    // their own further down.
    GameObject* gameObject = MakeGameObject();
    MakeSource(nullptr, gameObject);
    // One property and its round trip: value is written by the managed setter, native is what the
    // component must then hold, and managed is what the managed getter must return. The three
    // differ where a binding converts or ignores the value.
    struct Row
    {
        int classID;
        const char* name;
        double value;
        double native;
        double managed;
        std::function<double(Object&)> read;
    };
// Builds a reader for one native getter, widened to double. The static_cast is unchecked, so the
// class has to match the classID of the same row.
#define DUROZ_NATIVE(Class, Getter) [](Object& o) { return (double)static_cast<Class&>(o).Getter(); }
    // The values are exact in binary, so they pass through float unchanged, and they are distinct
    // within a class, so crossed properties show up. Rows with differing columns document
    // conversions: an echo delay of 300.5 is stored as 300, while a zone's reverbDelay of 0.0625
    // is stored whole but read back as 0.
    const Row rows[] = {
        { AudioLowPassFilter::kClassID, "cutoffFrequency", 1234.0, 1234.0, 1234.0, DUROZ_NATIVE(AudioLowPassFilter, GetCutoffFrequency) },
        { AudioLowPassFilter::kClassID, "lowpassResonaceQ", 2.5, 2.5, 2.5, DUROZ_NATIVE(AudioLowPassFilter, GetLowpassResonanceQ) },
        { AudioHighPassFilter::kClassID, "cutoffFrequency", 4321.0, 4321.0, 4321.0, DUROZ_NATIVE(AudioHighPassFilter, GetCutoffFrequency) },
        { AudioHighPassFilter::kClassID, "highpassResonaceQ", 3.5, 3.5, 3.5, DUROZ_NATIVE(AudioHighPassFilter, GetHighpassResonanceQ) },
        { AudioDistortionFilter::kClassID, "distortionLevel", 0.75, 0.75, 0.75, DUROZ_NATIVE(AudioDistortionFilter, GetDistortionLevel) },
        { AudioEchoFilter::kClassID, "delay", 300.5, 300.0, 300.0, DUROZ_NATIVE(AudioEchoFilter, GetDelay) },
        { AudioEchoFilter::kClassID, "decayRatio", 0.25, 0.25, 0.25, DUROZ_NATIVE(AudioEchoFilter, GetDecayRatio) },
        { AudioEchoFilter::kClassID, "dryMix", 0.125, 0.125, 0.125, DUROZ_NATIVE(AudioEchoFilter, GetDryMix) },
        { AudioEchoFilter::kClassID, "wetMix", 0.375, 0.375, 0.375, DUROZ_NATIVE(AudioEchoFilter, GetWetMix) },
        { AudioChorusFilter::kClassID, "dryMix", 0.125, 0.125, 0.125, DUROZ_NATIVE(AudioChorusFilter, GetDryMix) },
        { AudioChorusFilter::kClassID, "wetMix1", 0.25, 0.25, 0.25, DUROZ_NATIVE(AudioChorusFilter, GetWetMix1) },
        { AudioChorusFilter::kClassID, "wetMix2", 0.375, 0.375, 0.375, DUROZ_NATIVE(AudioChorusFilter, GetWetMix2) },
        { AudioChorusFilter::kClassID, "wetMix3", 0.625, 0.625, 0.625, DUROZ_NATIVE(AudioChorusFilter, GetWetMix3) },
        { AudioChorusFilter::kClassID, "delay", 55.0, 55.0, 55.0, DUROZ_NATIVE(AudioChorusFilter, GetDelay) },
        { AudioChorusFilter::kClassID, "rate", 1.25, 1.25, 1.25, DUROZ_NATIVE(AudioChorusFilter, GetRate) },
        { AudioChorusFilter::kClassID, "depth", 0.0625, 0.0625, 0.0625, DUROZ_NATIVE(AudioChorusFilter, GetDepth) },
        { AudioChorusFilter::kClassID, "feedback", 0.5, 0.0, 0.0, [](Object&) { return 0.0; } },
        { AudioReverbFilter::kClassID, "reverbPreset", 27.0, 27.0, 27.0, DUROZ_NATIVE(AudioReverbFilter, GetReverbPreset) },
        { AudioReverbFilter::kClassID, "dryLevel", -10.0, -10.0, -10.0, DUROZ_NATIVE(AudioReverbFilter, GetDryLevel) },
        { AudioReverbFilter::kClassID, "room", -20.0, -20.0, -20.0, DUROZ_NATIVE(AudioReverbFilter, GetRoom) },
        { AudioReverbFilter::kClassID, "roomHF", -30.0, -30.0, -30.0, DUROZ_NATIVE(AudioReverbFilter, GetRoomHF) },
        { AudioReverbFilter::kClassID, "roomRolloff", 4.0, 4.0, 4.0, DUROZ_NATIVE(AudioReverbFilter, GetRoomRolloff) },
        { AudioReverbFilter::kClassID, "decayTime", 5.0, 5.0, 5.0, DUROZ_NATIVE(AudioReverbFilter, GetDecayTime) },
        { AudioReverbFilter::kClassID, "decayHFRatio", 0.625, 0.625, 0.625, DUROZ_NATIVE(AudioReverbFilter, GetDecayHFRatio) },
        { AudioReverbFilter::kClassID, "reflectionsLevel", -40.0, -40.0, -40.0, DUROZ_NATIVE(AudioReverbFilter, GetReflectionsLevel) },
        { AudioReverbFilter::kClassID, "reflectionsDelay", 0.125, 0.125, 0.125, DUROZ_NATIVE(AudioReverbFilter, GetReflectionsDelay) },
        { AudioReverbFilter::kClassID, "reverbLevel", -50.0, -50.0, -50.0, DUROZ_NATIVE(AudioReverbFilter, GetReverbLevel) },
        { AudioReverbFilter::kClassID, "reverbDelay", 0.0625, 0.0625, 0.0625, DUROZ_NATIVE(AudioReverbFilter, GetReverbDelay) },
        { AudioReverbFilter::kClassID, "diffusion", 60.0, 60.0, 60.0, DUROZ_NATIVE(AudioReverbFilter, GetDiffusion) },
        { AudioReverbFilter::kClassID, "density", 70.0, 70.0, 70.0, DUROZ_NATIVE(AudioReverbFilter, GetDensity) },
        { AudioReverbFilter::kClassID, "hfReference", 4000.0, 4000.0, 4000.0, DUROZ_NATIVE(AudioReverbFilter, GetHFReference) },
        { AudioReverbFilter::kClassID, "roomLF", -60.0, -60.0, -60.0, DUROZ_NATIVE(AudioReverbFilter, GetRoomLF) },
        { AudioReverbFilter::kClassID, "lFReference", 200.0, 200.0, 200.0, DUROZ_NATIVE(AudioReverbFilter, GetLFReference) },
        { AudioReverbZone::kClassID, "minDistance", 3.0, 3.0, 3.0, DUROZ_NATIVE(AudioReverbZone, GetMinDistance) },
        { AudioReverbZone::kClassID, "maxDistance", 30.0, 30.0, 30.0, DUROZ_NATIVE(AudioReverbZone, GetMaxDistance) },
        { AudioReverbZone::kClassID, "reverbPreset", 9.0, 9.0, 9.0, DUROZ_NATIVE(AudioReverbZone, GetReverbPreset) },
        { AudioReverbZone::kClassID, "room", -500.0, -500.0, -500.0, DUROZ_NATIVE(AudioReverbZone, GetRoom) },
        { AudioReverbZone::kClassID, "roomHF", -300.0, -300.0, -300.0, DUROZ_NATIVE(AudioReverbZone, GetRoomHF) },
        { AudioReverbZone::kClassID, "roomLF", -200.0, -200.0, -200.0, DUROZ_NATIVE(AudioReverbZone, GetRoomLF) },
        { AudioReverbZone::kClassID, "decayTime", 2.5, 2.5, 2.5, DUROZ_NATIVE(AudioReverbZone, GetDecayTime) },
        { AudioReverbZone::kClassID, "decayHFRatio", 0.75, 0.75, 0.75, DUROZ_NATIVE(AudioReverbZone, GetDecayHFRatio) },
        { AudioReverbZone::kClassID, "reflections", -400.0, -400.0, -400.0, DUROZ_NATIVE(AudioReverbZone, GetReflections) },
        { AudioReverbZone::kClassID, "reflectionsDelay", 0.25, 0.0, 0.0, DUROZ_NATIVE(AudioReverbZone, GetReflectionsDelay) },
        { AudioReverbZone::kClassID, "reverb", 700.0, 700.0, 700.0, DUROZ_NATIVE(AudioReverbZone, GetReverb) },
        { AudioReverbZone::kClassID, "reverbDelay", 0.0625, 0.0625, 0.0, DUROZ_NATIVE(AudioReverbZone, GetReverbDelay) },
        { AudioReverbZone::kClassID, "HFReference", 6000.0, 6000.0, 6000.0, DUROZ_NATIVE(AudioReverbZone, GetHFReference) },
        { AudioReverbZone::kClassID, "LFReference", 300.0, 300.0, 300.0, DUROZ_NATIVE(AudioReverbZone, GetLFReference) },
        { AudioReverbZone::kClassID, "roomRolloffFactor", 2.0, 2.0, 2.0, DUROZ_NATIVE(AudioReverbZone, GetRoomRolloffFactor) },
        { AudioReverbZone::kClassID, "diffusion", 40.0, 40.0, 40.0, DUROZ_NATIVE(AudioReverbZone, GetDiffusion) },
        { AudioReverbZone::kClassID, "density", 50.0, 50.0, 50.0, DUROZ_NATIVE(AudioReverbZone, GetDensity) },
    };
#undef DUROZ_NATIVE
    std::map<int, Object*> components;
    for (const Row& row : rows)
    {
        // Indexing the map inserts a null for a new class, and the reference lets the code below
        // fill that slot. Rows of one class therefore share a single component.
        Object*& component = components[row.classID];
        if (component == nullptr)
        {
            core::string error;
            GameObject* holder = row.classID == AudioReverbZone::kClassID ? MakeGameObject() : gameObject;
            component = AddComponent(*holder, row.classID, &error);
            ASSERT_NE(nullptr, component) << error.c_str();
        }
        // A local copy, since the row is const and the argument array takes pointers to non-const.
        double value = row.value;
        void* set[3] = { Wrapper(component), String(row.name), &value };
        Call("SetProperty", set, 3);
        // Checked straight after the write, before another row can touch the component. Reading
        // natively first tells a faulty setter from a faulty getter.
        EXPECT_DOUBLE_EQ(row.native, row.read(*component)) << component->GetClassName() << "." << row.name;
        void* get[2] = { Wrapper(component), String(row.name) };
        EXPECT_DOUBLE_EQ(row.managed, Unboxed<double>(Call("GetProperty", get, 2))) << component->GetClassName() << "." << row.name;
    }
}
