// The fixture of the audio binding tests: a hosted runtime, a real audio manager on a manually
// mixed kit, and helpers that make clips and sources and call the test assembly's AudioCalls.
#pragma once

#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/AudioMixCapture.h"

class AudioBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AudioKitTestControl::Reset();
        AudioKit::SetOutputDestination(AudioKit::kDestinationManual, nullptr);
        m_SavedAudio = GetIAudio();
        SetIAudio(&GetAudioModule());
        AudioSource::InstallKitCallbacks();
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ &ReadSilence, nullptr });
        m_Manager = static_cast<AudioManager*>(CreateObjectFromClassID(kClassID_AudioManager, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetStoredSettings(1.0f, 1.0f, 1.0f, AudioKit::kSpeakerModeStereo, 0, false);
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
    }

    void TearDown() override
    {
        // Everything that holds kit objects goes before the system does.
        for (int instanceID : m_Made)
        {
            Object* object = FindObjectByInstanceID(instanceID);
            if (object != nullptr && object->IsDerivedFrom(kClassID_GameObject))
                DestroyObjectImmediate(object);
        }
        dynamic_array<Object*> clips(kMemTempAlloc);
        FindObjectsOfType(kClassID_AudioClip, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        if (m_Manager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            DestroySingleObject(m_Manager);
        }
        AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
        AudioCustomFilter::SetScriptFilterFunction(nullptr);
        SetIAudio(m_SavedAudio);
        AudioKitTestControl::Reset();
        ScriptBehaviourTest::TearDown();
    }

    static bool ReadSilence(AudioClip&, float* data, int count)
    {
        for (int i = 0; i < count; i++)
            data[i] = 0.0f;
        return true;
    }

    // A mono sample clip of a constant.
    AudioClip* ConstantClip(float value, int frames, int frequency = 44100)
    {
        AudioClip* clip = Make<AudioClip>();
        EXPECT_TRUE(clip->InitUserClip("constant", frames, 1, frequency, false, false));
        std::vector<float> data((size_t)frames, value);
        clip->SetData(data.data(), frames, 0);
        return clip;
    }

    template<class T>
    static T* AddAudioComponent(GameObject* gameObject)
    {
        core::string error;
        Duroz::Component* component = AddComponent(*gameObject, T::kClassID, &error);
        EXPECT_NE(nullptr, component) << error.c_str();
        return static_cast<T*>(component);
    }

    AudioSource* MakeSource(AudioClip* clip, GameObject* gameObject = nullptr)
    {
        if (gameObject == nullptr)
            gameObject = MakeGameObject();
        AudioSource* source = AddAudioComponent<AudioSource>(gameObject);
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }

    static AudioKit::System* KitSystem() { return GetAudioManager().GetSystem(); }
    static void Mix(uint64_t frames) { AudioKitTestControl::MixFrames(KitSystem(), frames); }
    static std::vector<float> MixCaptured(uint64_t frames) { return ::MixCaptured(KitSystem(), frames); }

    static MonoObject* Call(const char* method, void** arguments, int count) { return CallTestStatic("AudioCalls", method, arguments, count); }
    static std::string CallText(const char* method, void** arguments, int count) { return ToText(Call(method, arguments, count)); }
    template<class T>
    static T Unboxed(MonoObject* boxed)
    {
        EXPECT_NE(nullptr, boxed);
        return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
    }
    static MonoObject* Wrapper(Object* object) { return GetScriptingObject(object); }

    AudioManager* m_Manager = nullptr;
    IAudio* m_SavedAudio = nullptr;
};
