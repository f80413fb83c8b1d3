// The internal calls of "RivizAdudiv.AudioSource".
#include <cmath>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Each binding below resolves its managed self here and tests the result for null before
    // touching the source, so a failed lookup ends in a zero value or in no effect. Clip arguments
    // go through the plain ScriptingObjectToObject instead, because a null clip is an accepted
    // value there.
    AudioSource* AudioSourceOfWrapper(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<AudioSource>(self);
    }

    // Getters answer the field, setters go through the source's setter (and its clamps).
#define DUROZ_AUDIO_SOURCE_PROPERTY(name, type, native, getter, setter)                \
    type AudioSource_get_##name(MonoObject* self)                                       \
    {                                                                                   \
        AudioSource* source = AudioSourceOfWrapper(self);                                             \
        return source != nullptr ? (type)source->getter() : type();                     \
    }                                                                                   \
    void AudioSource_set_##name(MonoObject* self, type value)                           \
    {                                                                                   \
        if (AudioSource* source = AudioSourceOfWrapper(self))                                         \
            source->setter((native)value);                                              \
    }
// Flags have their own macro because MonoBoolean is an integer type. The getter reduces the answer
// to exactly 1 or 0, and the setter takes any nonzero value as true, so a 2 arrives as true.
#define DUROZ_AUDIO_SOURCE_FLAG(name, getter, setter)                                   \
    MonoBoolean AudioSource_get_##name(MonoObject* self)                                \
    {                                                                                   \
        AudioSource* source = AudioSourceOfWrapper(self);                                             \
        return source != nullptr && source->getter() ? 1 : 0;                           \
    }                                                                                   \
    void AudioSource_set_##name(MonoObject* self, MonoBoolean value)                    \
    {                                                                                   \
        if (AudioSource* source = AudioSourceOfWrapper(self))                                         \
            source->setter(value != 0);                                                 \
    }
    // Each line expands to a get_ and a set_ function whose names are pasted together from the
    // first argument. The table at the end pastes the same names again, so a new property needs a
    // line here and a row there with identical spelling. The mode and priority values cross as
    // plain ints, with no range check on this side.
    DUROZ_AUDIO_SOURCE_PROPERTY(volume, float, float, GetVolume, SetVolume)
    DUROZ_AUDIO_SOURCE_PROPERTY(time, float, float, GetSecPosition, SetSecPosition)
    DUROZ_AUDIO_SOURCE_PROPERTY(velocityUpdateMode, int, int, GetVelocityUpdateMode, SetVelocityUpdateMode)
    DUROZ_AUDIO_SOURCE_PROPERTY(panLevel, float, float, GetPanLevel, SetPanLevel)
    DUROZ_AUDIO_SOURCE_PROPERTY(dopplerLevel, float, float, GetDopplerLevel, SetDopplerLevel)
    DUROZ_AUDIO_SOURCE_PROPERTY(spread, float, float, GetSpread, SetSpread)
    DUROZ_AUDIO_SOURCE_PROPERTY(priority, int, int, GetPriority, SetPriority)
    DUROZ_AUDIO_SOURCE_PROPERTY(minDistance, float, float, GetMinDistance, SetMinDistance)
    DUROZ_AUDIO_SOURCE_PROPERTY(maxDistance, float, float, GetMaxDistance, SetMaxDistance)
    DUROZ_AUDIO_SOURCE_PROPERTY(pan, float, float, GetPan, SetPan)
    DUROZ_AUDIO_SOURCE_PROPERTY(rolloffMode, int, int, GetRolloffMode, SetRolloffMode)
    DUROZ_AUDIO_SOURCE_FLAG(loop, GetLoop, SetLoop)
    DUROZ_AUDIO_SOURCE_FLAG(ignoreListenerVolume, GetIgnoreListenerVolume, SetIgnoreListenerVolume)
    DUROZ_AUDIO_SOURCE_FLAG(playOnAwake, GetPlayOnAwake, SetPlayOnAwake)
    DUROZ_AUDIO_SOURCE_FLAG(ignoreListenerPause, GetIgnoreListenerPause, SetIgnoreListenerPause)
    DUROZ_AUDIO_SOURCE_FLAG(bypassEffects, GetBypassEffects, SetBypassEffects)
    DUROZ_AUDIO_SOURCE_FLAG(bypassListenerEffects, GetBypassListenerEffects, SetBypassListenerEffects)
    DUROZ_AUDIO_SOURCE_FLAG(bypassReverbZones, GetBypassReverbZones, SetBypassReverbZones)
    DUROZ_AUDIO_SOURCE_FLAG(mute, GetMute, SetMute)
#undef DUROZ_AUDIO_SOURCE_FLAG
#undef DUROZ_AUDIO_SOURCE_PROPERTY

    float AudioSource_get_pitch(MonoObject* self)
    {
        // Pitch is written out by hand rather than through the property macro because its setter
        // has to filter values first.
        AudioSource* source = AudioSourceOfWrapper(self);
        return source != nullptr ? source->GetPitch() : 0.0f;
    }

    // Only finite values reach SetPitch. For an infinite or NaN value a warning is logged against
    // the source's instance ID and the pitch stays as it was.
    void AudioSource_set_pitch(MonoObject* self, float pitch)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        if (source == nullptr)
            return;
        // isinf matches both positive and negative infinity. NaN needs its own test because it
        // compares false with every number, so a range comparison can let it through.
        if (std::isinf(pitch))
            WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source->GetInstanceID());
        else if (std::isnan(pitch))
            WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source->GetInstanceID());
        else
            source->SetPitch(pitch);
    }

    // The position is cast to the signed int that the managed property uses, and 0 also stands for
    // a source that could not be resolved.
    int AudioSource_get_timeSamples(MonoObject* self)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        return source != nullptr ? (int)source->GetSamplePosition() : 0;
    }

    // Negative positions are raised to 0 before the cast to unsigned. Without that test, -1 would
    // turn into 4294967295; with it, -1 gives 0 while 44100 passes unchanged.
    void AudioSource_set_timeSamples(MonoObject* self, int position)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->SetSamplePosition(position > 0 ? (uint32_t)position : 0u);
    }

    // A source that has no clip and a self that has no source both give null here.
    MonoObject* AudioSource_get_clip(MonoObject* self)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        AudioClip* clip = source != nullptr ? source->GetAudioClip() : nullptr;
        return clip != nullptr ? GetScriptingObject(clip) : nullptr;
    }

    // Assigning a clip stops the source, unless the clip is the one it already holds.
    void AudioSource_set_clip(MonoObject* self, MonoObject* clipWrapper)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        if (source == nullptr)
            return;
        // A null wrapper is not an error on this path: the clip pointer becomes null and is
        // assigned like any other, which leaves the source without a clip.
        AudioClip* clip = ScriptingObjectToObject<AudioClip>(clipWrapper);
        // The early return keeps a script that assigns the same clip again from cutting off its
        // own playback. It also covers assigning null to a source that has no clip.
        if (clip == source->GetAudioClip())
            return;
        // Stop comes before the swap, so it runs while the source still refers to the old clip.
        source->Stop(true);
        source->SetAudioClip(clip);
    }

    // The delay is a count of samples at a fixed 44100 per second, whatever the rate of the clip.
    // A nonzero delay logs the deprecation message but is still honoured.
    void AudioSource_Play(MonoObject* self, uint64_t delay)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        if (source == nullptr)
            return;
        if (delay != 0)
            WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", source->GetInstanceID());
        // Play takes a single number whose sign selects its meaning: this call and PlayDelayed
        // pass delays as negative seconds, while PlayScheduled passes its time as zero or above. A
        // delay of 22050 becomes -0.5, and 0 becomes -0.0, which compares equal to 0.0. The cast
        // to double has to come before the minus, since negating the unsigned value would wrap it
        // round to a huge number.
        source->Play(-(double)delay / 44100.0);
    }

    // The delay is in seconds and is negated to mark it as relative, so 1.5 is passed as -1.5. A
    // negative delay becomes 0.0; negating it would give a positive number, which is the form
    // PlayScheduled uses for a point in time.
    void AudioSource_PlayDelayed(MonoObject* self, float delay)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->Play(delay < 0.0f ? 0.0 : -(double)delay);
    }

    // Times below zero are raised to 0.0, because a negative number passed to Play is the form
    // used for a delay. A time of 12.25 passes through unchanged.
    void AudioSource_PlayScheduled(MonoObject* self, double time)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->Play(time < 0.0 ? 0.0 : time);
    }

    // Unlike PlayScheduled, the time is handed on as given, with no lower bound applied here, and
    // playback is not started by this binding.
    void AudioSource_SetScheduledStartTime(MonoObject* self, double time)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->SetScheduledStartTime(time);
    }

    // This follows the same path as the start time: the value goes to the source unaltered.
    void AudioSource_SetScheduledEndTime(MonoObject* self, double time)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->SetScheduledEndTime(time);
    }

    // The argument is the same true that the clip setter passes, so an explicit stop and a clip
    // change end playback in the same way.
    void AudioSource_Stop(MonoObject* self)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->Stop(true);
    }

    // The INTERNAL_CALL_ prefix is part of the registered name, since the table pastes the
    // function name into the string. Renaming the function would change the name it is bound
    // under.
    void AudioSource_INTERNAL_CALL_Pause(MonoObject* self)
    {
        if (AudioSource* source = AudioSourceOfWrapper(self))
            source->Pause();
    }

    // This property is read-only, so the table lists it with the single-call macro; the accessor
    // macro would also demand a set_isPlaying function.
    MonoBoolean AudioSource_get_isPlaying(MonoObject* self)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        return source != nullptr && source->IsPlaying() ? 1 : 0;
    }

    // The clip is passed by reference, so a null one has to be filtered out first; it is skipped
    // without a message. The source's own clip is neither read nor replaced here, and the volume
    // scale is passed on unchanged.
    void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clipWrapper, float volumeScale)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        if (source == nullptr)
            return;
        if (AudioClip* clip = ScriptingObjectToObject<AudioClip>(clipWrapper))
            source->PlayOneShot(*clip, volumeScale);
    }

    // The source receives a pointer straight into the managed array's storage, so no copy back is
    // needed. The length of the array decides how many floats are requested: an array of 256
    // elements asks for 256. A null or empty array skips the call, which also avoids taking the
    // address of element 0 where there is none.
    void AudioSource_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        const uintptr_t count = samples != nullptr ? GetScriptingArrayLength(samples) : 0;
        if (source != nullptr && count > 0)
            source->GetOutputData(reinterpret_cast<float*>(ScriptingArrayElementAddressSized(samples, (int)sizeof(float), 0)), (int)count, channel);
    }

    // This works like GetOutputDataHelper, with the window selector passed through as a plain int.
    // The elements must be 4-byte floats, because the address is computed with sizeof(float) and
    // not with the array's own element size.
    void AudioSource_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel, int window)
    {
        AudioSource* source = AudioSourceOfWrapper(self);
        const uintptr_t count = samples != nullptr ? GetScriptingArrayLength(samples) : 0;
        if (source != nullptr && count > 0)
            source->GetSpectrumData(reinterpret_cast<float*>(ScriptingArrayElementAddressSized(samples, (int)sizeof(float), 0)), (int)count, channel, window);
    }

    // Properties of an older rolloff model: each access logs its message and changes nothing.
#define DUROZ_AUDIO_SOURCE_RETIRED(name)                                                                                  \
    float AudioSource_get_##name(MonoObject* self)                                                                        \
    {                                                                                                                     \
        if (AudioSource* source = AudioSourceOfWrapper(self))                                                                           \
            ErrorStringObject(#name " is not supported anymore. Use min-, maxDistance and rolloffMode instead.", source->GetInstanceID()); \
        return 0.0f;                                                                                                      \
    }                                                                                                                     \
    void AudioSource_set_##name(MonoObject* self, float)                                                                  \
    {                                                                                                                     \
        if (AudioSource* source = AudioSourceOfWrapper(self))                                                                           \
            ErrorStringObject(#name " is not supported anymore. Use min-, maxDistance and rolloffMode instead.", source->GetInstanceID()); \
    }
    // These names stay in the binding table, so scripts that use them still find a native
    // function. Reading minVolume logs an error that begins with "minVolume" and returns 0;
    // writing it logs the same text and drops the value.
    DUROZ_AUDIO_SOURCE_RETIRED(minVolume)
    DUROZ_AUDIO_SOURCE_RETIRED(maxVolume)
    DUROZ_AUDIO_SOURCE_RETIRED(rolloffFactor)
#undef DUROZ_AUDIO_SOURCE_RETIRED

#define DUROZ_AUDIO_SOURCE_CALL(method) { "RivizAdudiv.AudioSource::" #method, &AudioSource_##method }
#define DUROZ_AUDIO_SOURCE_ACCESSORS(name) DUROZ_AUDIO_SOURCE_CALL(get_##name), DUROZ_AUDIO_SOURCE_CALL(set_##name)
    const ScriptingInternalCall kAudioSourceBindings[] = {
        DUROZ_AUDIO_SOURCE_ACCESSORS(volume),
        DUROZ_AUDIO_SOURCE_ACCESSORS(pitch),
        DUROZ_AUDIO_SOURCE_ACCESSORS(time),
        DUROZ_AUDIO_SOURCE_ACCESSORS(timeSamples),
        DUROZ_AUDIO_SOURCE_ACCESSORS(clip),
        DUROZ_AUDIO_SOURCE_CALL(Play),
        DUROZ_AUDIO_SOURCE_CALL(PlayDelayed),
        DUROZ_AUDIO_SOURCE_CALL(PlayScheduled),
        DUROZ_AUDIO_SOURCE_CALL(SetScheduledStartTime),
        DUROZ_AUDIO_SOURCE_CALL(SetScheduledEndTime),
        DUROZ_AUDIO_SOURCE_CALL(Stop),
        DUROZ_AUDIO_SOURCE_CALL(INTERNAL_CALL_Pause),
        DUROZ_AUDIO_SOURCE_CALL(get_isPlaying),
        DUROZ_AUDIO_SOURCE_CALL(PlayOneShot),
        DUROZ_AUDIO_SOURCE_ACCESSORS(loop),
        DUROZ_AUDIO_SOURCE_ACCESSORS(ignoreListenerVolume),
        DUROZ_AUDIO_SOURCE_ACCESSORS(playOnAwake),
        DUROZ_AUDIO_SOURCE_ACCESSORS(ignoreListenerPause),
        DUROZ_AUDIO_SOURCE_ACCESSORS(velocityUpdateMode),
        DUROZ_AUDIO_SOURCE_ACCESSORS(panLevel),
        DUROZ_AUDIO_SOURCE_ACCESSORS(bypassEffects),
        DUROZ_AUDIO_SOURCE_ACCESSORS(bypassListenerEffects),
        DUROZ_AUDIO_SOURCE_ACCESSORS(bypassReverbZones),
        DUROZ_AUDIO_SOURCE_ACCESSORS(dopplerLevel),
        DUROZ_AUDIO_SOURCE_ACCESSORS(spread),
        DUROZ_AUDIO_SOURCE_ACCESSORS(priority),
        DUROZ_AUDIO_SOURCE_ACCESSORS(mute),
        DUROZ_AUDIO_SOURCE_ACCESSORS(minDistance),
        DUROZ_AUDIO_SOURCE_ACCESSORS(maxDistance),
        DUROZ_AUDIO_SOURCE_ACCESSORS(pan),
        DUROZ_AUDIO_SOURCE_ACCESSORS(rolloffMode),
        DUROZ_AUDIO_SOURCE_CALL(GetOutputDataHelper),
        DUROZ_AUDIO_SOURCE_CALL(GetSpectrumDataHelper),
        DUROZ_AUDIO_SOURCE_ACCESSORS(minVolume),
        DUROZ_AUDIO_SOURCE_ACCESSORS(maxVolume),
        DUROZ_AUDIO_SOURCE_ACCESSORS(rolloffFactor),
    };
#undef DUROZ_AUDIO_SOURCE_ACCESSORS
#undef DUROZ_AUDIO_SOURCE_CALL
}

// The table refers to a constant array that lives as long as the program, so the caller has
// nothing to free. The count is computed from the array size and follows when rows are added or
// removed.
AudioBindingTable GetAudioSourceBindings()
{
    return AudioBindingTable{ kAudioSourceBindings, sizeof(kAudioSourceBindings) / sizeof(kAudioSourceBindings[0]) };
}
