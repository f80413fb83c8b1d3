// The internal calls of "RivizAdudiv.AudioSettings", "RivizAdudiv.AudioClip",
// "RivizAdudiv.AudioListener" and "RivizAdudiv.Microphone", and the registration of every audio
// call.
#include "Runtime/Bindings/AudioBindings.h"
#include <cstring>
#include <vector>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace
{
    // --- AudioSettings ------------------------------------------------------------------------

    int AudioSettings_get_driverCaps()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDriverSpeakerMode() : 0;
    }

    int AudioSettings_get_speakerMode()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetSpeakerMode() : 0;
    }

    void AudioSettings_set_speakerMode(int speakerMode)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetSpeakerMode(speakerMode);
    }

    double AudioSettings_get_dspTime()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDSPTime() : 0.0;
    }

    int AudioSettings_get_outputSampleRate()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetOutputSampleRate() : 0;
    }

    void AudioSettings_set_outputSampleRate(int rate)
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager != nullptr && manager->GetOutputSampleRate() != rate)
            manager->SetOutputSampleRate(rate);
    }

    void AudioSettings_SetDSPBufferSize(int length, int count)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetDSPBufferSize(length, count);
    }

    void AudioSettings_GetDSPBufferSize(int* length, int* count)
    {
        uint32_t kitLength = 0;
        int kitCount = 0;
        AudioManager* manager = GetAudioManagerPtr();
        if (manager != nullptr && manager->GetSystem() != nullptr)
            manager->ReportError("", manager->GetSystem()->GetDSPBufferSize(&kitLength, &kitCount));
        if (length != nullptr)
            *length = (int)kitLength;
        if (count != nullptr)
            *count = kitCount;
    }

    // --- AudioClip ----------------------------------------------------------------------------

#define DUROZ_AUDIO_CLIP_GETTER(name, type, expression)                     \
    type AudioClip_get_##name(MonoObject* self)                             \
    {                                                                       \
        AudioClip* clip = ScriptingObjectToObjectOrRaise<AudioClip>(self);  \
        return clip != nullptr ? (type)(expression) : type();               \
    }
    DUROZ_AUDIO_CLIP_GETTER(length, float, clip->GetLengthSeconds())
    DUROZ_AUDIO_CLIP_GETTER(samples, int, clip->GetSampleCount())
    DUROZ_AUDIO_CLIP_GETTER(channels, int, clip->GetChannelCount())
    DUROZ_AUDIO_CLIP_GETTER(frequency, int, clip->GetFrequency())
    DUROZ_AUDIO_CLIP_GETTER(isReadyToPlay, MonoBoolean, clip->IsReadyToPlay() ? 1 : 0)
#undef DUROZ_AUDIO_CLIP_GETTER

    // The clip and the array's floats for GetData and SetData, after their checks: an offset
    // outside the clip's frames, then a missing or empty array, raise with the operation's name.
    AudioClip* CheckedClipData(MonoObject* self, MonoArray* data, int offsetSamples, const char* operation, float** floats, int* count)
    {
        AudioClip* clip = ScriptingObjectToObjectOrRaise<AudioClip>(self);
        if (clip == nullptr)
            return nullptr;
        if (offsetSamples < 0 || (uint32_t)offsetSamples >= clip->GetSampleCount())
        {
            RaiseArgumentException("AudioClip.%s failed; invalid offsetSamples", operation);
            return nullptr;
        }
        const uintptr_t length = data != nullptr ? GetScriptingArrayLength(data) : 0;
        if (length == 0)
        {
            RaiseArgumentException("AudioClip.%s failed; invalid data", operation);
            return nullptr;
        }
        *floats = reinterpret_cast<float*>(ScriptingArrayElementAddressSized(data, (int)sizeof(float), 0));
        *count = length > 0x7FFFFFFF ? 0x7FFFFFFF : (int)length;
        return clip;
    }

    void AudioClip_GetData(MonoObject* self, MonoArray* data, int offsetSamples)
    {
        float* floats = nullptr;
        int count = 0;
        if (AudioClip* clip = CheckedClipData(self, data, offsetSamples, "GetData", &floats, &count))
            clip->GetData(floats, count, offsetSamples);
    }

    void AudioClip_SetData(MonoObject* self, MonoArray* data, int offsetSamples)
    {
        float* floats = nullptr;
        int count = 0;
        if (AudioClip* clip = CheckedClipData(self, data, offsetSamples, "SetData", &floats, &count))
            clip->SetData(floats, count, offsetSamples);
    }

    MonoObject* AudioClip_Construct_Internal()
    {
        AudioClip* clip = static_cast<AudioClip*>(CreateObjectFromClassID(kClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
        if (clip == nullptr)
            return nullptr;
        clip->Reset();
        return GetScriptingObject(clip);
    }

    void AudioClip_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels, int frequency, MonoBoolean threeD, MonoBoolean stream)
    {
        AudioClip* clip = ScriptingObjectToObjectOrRaise<AudioClip>(self);
        if (clip == nullptr)
            return;
        core::string clipName;
        ScriptingStringToStdString(clipName, name);
        clip->InitUserClip(clipName, lengthSamples, channels, frequency, threeD != 0, stream != 0);
    }

    // --- AudioListener ------------------------------------------------------------------------

    float AudioListener_get_volume()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetVolume() : 0.0f;
    }

    void AudioListener_set_volume(float volume)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetVolume(volume);
    }

    MonoBoolean AudioListener_get_pause()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->GetPause() ? 1 : 0;
    }

    void AudioListener_set_pause(MonoBoolean pause)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause != 0);
    }

    int AudioListener_get_velocityUpdateMode(MonoObject* self)
    {
        AudioListener* listener = ScriptingObjectToObjectOrRaise<AudioListener>(self);
        return listener != nullptr ? listener->GetVelocityUpdateMode() : 0;
    }

    void AudioListener_set_velocityUpdateMode(MonoObject* self, int mode)
    {
        if (AudioListener* listener = ScriptingObjectToObjectOrRaise<AudioListener>(self))
            listener->SetVelocityUpdateMode(mode);
    }

    void AudioListener_GetOutputDataHelper(MonoArray* samples, int channel)
    {
        const uintptr_t count = samples != nullptr ? GetScriptingArrayLength(samples) : 0;
        if (count > 0)
            AudioListener::GetOutputData(reinterpret_cast<float*>(ScriptingArrayElementAddressSized(samples, (int)sizeof(float), 0)), (int)count, channel);
    }

    void AudioListener_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
    {
        const uintptr_t count = samples != nullptr ? GetScriptingArrayLength(samples) : 0;
        if (count > 0)
            AudioListener::GetSpectrumData(reinterpret_cast<float*>(ScriptingArrayElementAddressSized(samples, (int)sizeof(float), 0)), (int)count, channel, window);
    }

    // --- Microphone ---------------------------------------------------------------------------

    core::string MicrophoneDeviceName(MonoString* name)
    {
        core::string text;
        ScriptingStringToStdString(text, name);
        return text;
    }

    MonoObject* Microphone_Start(MonoString* deviceName, MonoBoolean loop, int lengthSec, int frequency)
    {
        AudioManager* manager = GetAudioManagerPtr();
        AudioClip* clip = manager != nullptr ? manager->StartRecord(MicrophoneDeviceName(deviceName), loop != 0, lengthSec, frequency) : nullptr;
        return clip != nullptr ? GetScriptingObject(clip) : nullptr;
    }

    void Microphone_End(MonoString* deviceName)
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->EndRecord(MicrophoneDeviceName(deviceName));
    }

    MonoArray* Microphone_get_devices()
    {
        MonoManager* mono = GetMonoManager();
        MonoClass* stringClass = mono != nullptr ? mono->GetCommonClasses().string : nullptr;
        if (stringClass == nullptr)
            return nullptr;
        AudioManager* manager = GetAudioManagerPtr();
        const std::vector<core::string> names = manager != nullptr ? manager->GetRecordDevices() : std::vector<core::string>();
        MonoArray* devices = CreateScriptingArray(stringClass, names.size());
        for (size_t i = 0; i < names.size(); i++)
            ScriptingArraySetObject(devices, i, reinterpret_cast<MonoObject*>(CreateScriptingString(names[i])));
        return devices;
    }

    MonoBoolean Microphone_IsRecording(MonoString* deviceName)
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr && manager->IsRecording(MicrophoneDeviceName(deviceName)) ? 1 : 0;
    }

    int Microphone_GetPosition(MonoString* deviceName)
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetRecordPosition(MicrophoneDeviceName(deviceName)) : 0;
    }

    void Microphone_GetDeviceCaps(MonoString* deviceName, int* minFreq, int* maxFreq)
    {
        int minimum = 0, maximum = 0;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->GetDeviceCaps(MicrophoneDeviceName(deviceName), &minimum, &maximum);
        if (minFreq != nullptr)
            *minFreq = minimum;
        if (maxFreq != nullptr)
            *maxFreq = maximum;
    }

#define DUROZ_AUDIO_CALL(type, method) { "RivizAdudiv." #type "::" #method, &type##_##method }
#define DUROZ_AUDIO_ACCESSORS(type, name) DUROZ_AUDIO_CALL(type, get_##name), DUROZ_AUDIO_CALL(type, set_##name)
    const ScriptingInternalCall kAudioBindings[] = {
        DUROZ_AUDIO_CALL(AudioSettings, get_driverCaps),
        DUROZ_AUDIO_ACCESSORS(AudioSettings, speakerMode),
        DUROZ_AUDIO_CALL(AudioSettings, get_dspTime),
        DUROZ_AUDIO_ACCESSORS(AudioSettings, outputSampleRate),
        DUROZ_AUDIO_CALL(AudioSettings, SetDSPBufferSize),
        DUROZ_AUDIO_CALL(AudioSettings, GetDSPBufferSize),
        DUROZ_AUDIO_CALL(AudioClip, get_length),
        DUROZ_AUDIO_CALL(AudioClip, get_samples),
        DUROZ_AUDIO_CALL(AudioClip, get_channels),
        DUROZ_AUDIO_CALL(AudioClip, get_frequency),
        DUROZ_AUDIO_CALL(AudioClip, get_isReadyToPlay),
        DUROZ_AUDIO_CALL(AudioClip, GetData),
        DUROZ_AUDIO_CALL(AudioClip, SetData),
        DUROZ_AUDIO_CALL(AudioClip, Construct_Internal),
        DUROZ_AUDIO_CALL(AudioClip, Init_Internal),
        DUROZ_AUDIO_ACCESSORS(AudioListener, volume),
        DUROZ_AUDIO_ACCESSORS(AudioListener, pause),
        DUROZ_AUDIO_ACCESSORS(AudioListener, velocityUpdateMode),
        DUROZ_AUDIO_CALL(AudioListener, GetOutputDataHelper),
        DUROZ_AUDIO_CALL(AudioListener, GetSpectrumDataHelper),
        DUROZ_AUDIO_CALL(Microphone, Start),
        DUROZ_AUDIO_CALL(Microphone, End),
        DUROZ_AUDIO_CALL(Microphone, get_devices),
        DUROZ_AUDIO_CALL(Microphone, IsRecording),
        DUROZ_AUDIO_CALL(Microphone, GetPosition),
        DUROZ_AUDIO_CALL(Microphone, GetDeviceCaps),
    };
#undef DUROZ_AUDIO_ACCESSORS
#undef DUROZ_AUDIO_CALL

    template<size_t N>
    AudioBindingTable AudioTableOf(const ScriptingInternalCall (&calls)[N])
    {
        return AudioBindingTable{ calls, N };
    }
}

AudioBindingTable GetAudioBindings()
{
    return AudioTableOf(kAudioBindings);
}

const ScriptingInternalCall* FindAudioBinding(const char* name)
{
    for (const AudioBindingTable& table : { GetAudioBindings(), GetAudioSourceBindings(), GetAudioFilterBindings() })
    {
        for (size_t i = 0; i < table.count; i++)
        {
            if (std::strcmp(table.calls[i].name, name) == 0)
                return &table.calls[i];
        }
    }
    return nullptr;
}

void RegisterAudioBindings()
{
    for (const AudioBindingTable& table : { GetAudioBindings(), GetAudioSourceBindings(), GetAudioFilterBindings() })
        RegisterScriptingInternalCalls(table.calls, table.count);
}
