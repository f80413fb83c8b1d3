// Shared by the tests of sources, listeners, filters and reverb zones: clips of a constant or
// of a made-up signal, components on game objects, stored fields written as they were read from a
// file (before any setter's clamp), and the captured mix.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/AudioMixCapture.h"

// Helpers that build audio objects for a test and read back what the mixer did with them. Clips
// are generated from a function, attached to sources on game objects, and the result is checked
// through captured mixer output or through the kit's channel groups, channels and DSP units.
// Creation helpers report failure with non-fatal expectations, so the test carries on after one
// fails. The query helpers turn the kit's out-parameters into return values with a harmless
// default.
class AudioComponentTest : public AudioTest
{
protected:
    // A sample clip of `frames` frames whose sample of frame i, channel c is signal(i, c).
    AudioClip* SignalClip(const std::function<float(int, int)>& signal, int frames, int channels = 1, int frequency = 44100, bool threeD = false)
    {
        // The callbacks are static state of AudioClip, so they are installed for the creation call
        // alone and cleared right after it; otherwise clips made later would pick them up.
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ &ReadSilence, &IgnorePosition });
        AudioClip* clip = Create<AudioClip>();
        EXPECT_TRUE(clip->InitUserClip("signal", frames, channels, frequency, threeD, false));
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
        std::vector<float> data((size_t)frames * (size_t)channels);
        for (int i = 0; i < frames; i++)
        {
            // Samples are interleaved by frame: in a stereo clip, frame 3 of channel 1 lands at
            // index 3 * 2 + 1 = 7.
            for (int c = 0; c < channels; c++)
                data[(size_t)i * (size_t)channels + (size_t)c] = signal(i, c);
        }
        clip->SetData(data.data(), (int)data.size(), 0);
        return clip;
    }

    AudioClip* ConstantClip(float value, int frames, int channels = 1, int frequency = 44100, bool threeD = false)
    {
        return SignalClip([value](int, int) { return value; }, frames, channels, frequency, threeD);
    }

    template<class T>
    static T* AddAudioComponent(GameObject* gameObject)
    {
        core::string error;
        Component* component = AddComponent(*gameObject, T::kClassID, &error);
        // EXPECT is used because the fatal ASSERT form needs a function returning void. On failure
        // a null pointer goes back to the caller.
        EXPECT_NE(nullptr, component) << error.c_str();
        return static_cast<T*>(component);
    }

    // A source that does not play on awake, with the clip.
    AudioSource* AddSource(GameObject* gameObject, AudioClip* clip)
    {
        AudioSource* source = AddAudioComponent<AudioSource>(gameObject);
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }

    // A stored field as a file's read leaves it: no setter, no consistency check.
    template<class T>
    static void SetStoredField(Object& object, const char* name, T value)
    {
        // The type tree gives each field's name, size and address inside the live object. Only the
        // top level is searched, so a field nested in another one is not found.
        TypeTree tree;
        GenerateTypeTree(object, tree);
        for (const TypeTree& child : tree.m_Children)
        {
            if (child.m_Name == name && child.m_DirectPtr != nullptr)
            {
                // T must have exactly the field's size: passing a double for a four-byte float
                // stops here instead of overwriting the neighbouring field.
                ASSERT_EQ((int)sizeof(T), child.m_ByteSize) << name;
                std::memcpy(child.m_DirectPtr, &value, sizeof(T));
                return;
            }
        }
        FAIL() << "no stored field " << name;
    }

    // The leading :: picks the free function, which this member's own name would otherwise hide.
    static std::vector<float> MixCaptured(uint64_t frames) { return ::MixCaptured(System(), frames); }

    static void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
    {
        curve.GetKeys().clear();
        for (const Keyframe& key : keys)
            curve.GetKeys().push_back(key);
        // The keys were edited directly, so anything the curve cached from the old ones has to be
        // dropped.
        curve.InvalidateCache();
    }

    static std::string GroupName(AudioKit::ChannelGroup* group)
    {
        char name[64] = {};
        // A null group, a failed call and an unnamed group all give the same empty string.
        if (group == nullptr || group->GetName(name, (int)sizeof(name)) != AudioKit::kOk)
            return "";
        return name;
    }

    static AudioKit::ChannelGroup* ParentOf(AudioKit::ChannelGroup* group)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        if (group != nullptr)
            group->GetParentGroup(&parent);
        return parent;
    }

    static AudioKit::ChannelGroup* GroupOf(AudioKit::Channel channel)
    {
        AudioKit::ChannelGroup* group = nullptr;
        channel.GetChannelGroup(&group);
        return group;
    }

    static std::vector<AudioKit::DSP*> DSPsOf(AudioKit::ChannelGroup* group)
    {
        std::vector<AudioKit::DSP*> units;
        int count = 0;
        if (group == nullptr || group->GetNumDSPs(&count) != AudioKit::kOk)
            return units;
        for (int i = 0; i < count; i++)
        {
            AudioKit::DSP* dsp = nullptr;
            // The result is pushed whatever the call returns, so positions in the list match the
            // kit's DSP indices.
            group->GetDSP(i, &dsp);
            units.push_back(dsp);
        }
        return units;
    }

    static bool IsPaused(AudioKit::Channel channel)
    {
        bool paused = false;
        channel.GetPaused(&paused);
        return paused;
    }

    static void MoveTo(GameObject* gameObject, const Vector3f& position)
    {
        // The game object must have a Transform; the pointer is used unchecked.
        gameObject->QueryComponent<Transform>()->SetPosition(position);
    }

private:
    static bool ReadSilence(AudioClip&, float* data, int count)
    {
        for (int i = 0; i < count; i++)
            data[i] = 0.0f;
        return true;
    }
    static bool IgnorePosition(AudioClip&, int) { return true; }
};
