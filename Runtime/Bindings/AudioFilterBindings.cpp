// The internal calls of the six filter classes and of "RivizAdudiv.AudioReverbZone".
#include <cmath>
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"

namespace
{
    // A property of a component: the getter answers getter() as the managed type, the setter
    // hands setter the managed value as the native type (the setters store and apply).
#define DUROZ_AUDIO_COMPONENT_PROPERTY(Class, name, type, native, getter, setter) \
    type Class##_get_##name(MonoObject* self)                                    \
    {                                                                            \
        Class* component = ScriptingObjectToObjectOrRaise<Class>(self);          \
        return component != nullptr ? (type)component->getter() : type();        \
    }                                                                            \
    void Class##_set_##name(MonoObject* self, type value)                        \
    {                                                                            \
        if (Class* component = ScriptingObjectToObjectOrRaise<Class>(self))      \
            component->setter((native)value);                                    \
    }
// Shorthand for float on both sides. The managed name and the native suffix are separate arguments
// because they can differ in more than case: lowpassResonaceQ maps to GetLowpassResonanceQ. The
// managed spelling becomes part of the function name and of the registered name, so it cannot be
// corrected here alone.
#define DUROZ_AUDIO_FLOAT_PROPERTY(Class, name, Name) DUROZ_AUDIO_COMPONENT_PROPERTY(Class, name, float, float, Get##Name, Set##Name)

    // Each line defines a getter and a setter, for example AudioEchoFilter_get_dryMix and
    // AudioEchoFilter_set_dryMix. When self yields no component, the getter returns 0 and the
    // setter does nothing. The type follows the managed property, not its name: room is a float on
    // the reverb filter but an int on the zone. Four properties that need conversion or special
    // handling are written out further down: the echo's delay, the chorus's feedback and the
    // zone's two delays.
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioLowPassFilter, cutoffFrequency, CutoffFrequency)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioLowPassFilter, lowpassResonaceQ, LowpassResonanceQ)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioHighPassFilter, cutoffFrequency, CutoffFrequency)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioHighPassFilter, highpassResonaceQ, HighpassResonanceQ)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioDistortionFilter, distortionLevel, DistortionLevel)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, decayRatio, DecayRatio)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, dryMix, DryMix)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, wetMix, WetMix)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, dryMix, DryMix)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix1, WetMix1)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix2, WetMix2)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix3, WetMix3)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, delay, Delay)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, rate, Rate)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, depth, Depth)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbFilter, reverbPreset, int, int, GetReverbPreset, SetReverbPreset)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, dryLevel, DryLevel)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, room, Room)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, roomHF, RoomHF)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, roomRolloff, RoomRolloff)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, decayTime, DecayTime)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, decayHFRatio, DecayHFRatio)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reflectionsLevel, ReflectionsLevel)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reflectionsDelay, ReflectionsDelay)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reverbLevel, ReverbLevel)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reverbDelay, ReverbDelay)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, diffusion, Diffusion)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, density, Density)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, hfReference, HFReference)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, roomLF, RoomLF)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, lFReference, LFReference)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, minDistance, MinDistance)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, maxDistance, MaxDistance)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, reverbPreset, int, int, GetReverbPreset, SetReverbPreset)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, room, int, int, GetRoom, SetRoom)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, roomHF, int, int, GetRoomHF, SetRoomHF)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, roomLF, int, int, GetRoomLF, SetRoomLF)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, decayTime, DecayTime)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, decayHFRatio, DecayHFRatio)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, reflections, int, int, GetReflections, SetReflections)
    DUROZ_AUDIO_COMPONENT_PROPERTY(AudioReverbZone, reverb, int, int, GetReverb, SetReverb)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, HFReference, HFReference)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, LFReference, LFReference)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, roomRolloffFactor, RoomRolloffFactor)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, diffusion, Diffusion)
    DUROZ_AUDIO_FLOAT_PROPERTY(AudioReverbZone, density, Density)
#undef DUROZ_AUDIO_FLOAT_PROPERTY
#undef DUROZ_AUDIO_COMPONENT_PROPERTY

    // The echo's delay is a whole number of milliseconds: a script's value is truncated toward
    // zero, and what no unsigned count holds saturates (NaN counts 0).
    unsigned EchoDelayOfScriptValue(float value)
    {
        // Written as a negation so that NaN is caught too, since every ordered comparison with NaN
        // is false. Zero and negative values also end here: -3.5 gives 0. Turning the test into
        // value <= 0.0f would let NaN through to the cast.
        if (!(value > 0.0f))
            return 0u;
        // The literal is not representable as a float and rounds up to 4294967296. The largest
        // float below that is 4294967040, which fits an unsigned, so what passes this test can be
        // converted.
        if (value >= 4294967295.0f)
            return 4294967295u;
        // Converting a float whose whole part does not fit an unsigned is undefined behaviour in
        // C++, which is why both bounds are tested first. What remains loses its fraction: 300.5
        // becomes 300 and 0.9 becomes 0.
        return (unsigned)value;
    }

    // The count is converted back to float, which is exact up to 16777216; larger counts may be
    // rounded. A saturated 4294967295 reads back as 4294967296.
    float AudioEchoFilter_get_delay(MonoObject* self)
    {
        AudioEchoFilter* filter = ScriptingObjectToObjectOrRaise<AudioEchoFilter>(self);
        return filter != nullptr ? (float)filter->GetDelay() : 0.0f;
    }

    // The conversion happens here, before the filter sees the value, so a script that writes 300.5
    // reads back 300.
    void AudioEchoFilter_set_delay(MonoObject* self, float delay)
    {
        if (AudioEchoFilter* filter = ScriptingObjectToObjectOrRaise<AudioEchoFilter>(self))
            filter->SetDelay(EchoDelayOfScriptValue(delay));
    }

    // The chorus has no feedback: it reads 0 and setting it does nothing.
    float AudioChorusFilter_get_feedback(MonoObject* self)
    {
        // Called for its check of self, with the result dropped. A script that uses an unusable
        // component thus gets the same reaction here as from the other properties, and not a quiet
        // 0.
        ScriptingObjectToObjectOrRaise<AudioChorusFilter>(self);
        return 0.0f;
    }

    // The value parameter stays in the signature, although unnamed, because the managed setter
    // passes it.
    void AudioChorusFilter_set_feedback(MonoObject* self, float)
    {
        ScriptingObjectToObjectOrRaise<AudioChorusFilter>(self);
    }

    // The zone's two delays read as whole numbers; the reflections delay is stored as one.
    float AudioReverbZone_get_reflectionsDelay(MonoObject* self)
    {
        // Truncates on reading as well as on writing, since the stored delay can also come from
        // somewhere other than the setter below and may then carry a fraction.
        AudioReverbZone* zone = ScriptingObjectToObjectOrRaise<AudioReverbZone>(self);
        return zone != nullptr ? std::trunc(zone->GetReflectionsDelay()) : 0.0f;
    }

    // Stores 0.25 as 0 and -1.7 as -1, so for a fractional value both the native field and the
    // managed read show the whole number. Unlike the echo's conversion, this does not clamp:
    // negative values and NaN pass through std::trunc as they are.
    void AudioReverbZone_set_reflectionsDelay(MonoObject* self, float delay)
    {
        if (AudioReverbZone* zone = ScriptingObjectToObjectOrRaise<AudioReverbZone>(self))
            zone->SetReflectionsDelay(std::trunc(delay));
    }

    // Truncation on reading is the sole place where this delay loses its fraction. After a script
    // writes 0.0625, the zone holds 0.0625 but the script reads 0.
    float AudioReverbZone_get_reverbDelay(MonoObject* self)
    {
        AudioReverbZone* zone = ScriptingObjectToObjectOrRaise<AudioReverbZone>(self);
        return zone != nullptr ? std::trunc(zone->GetReverbDelay()) : 0.0f;
    }

    // Hands the fraction on unchanged, unlike the reflections delay above. Adding a std::trunc
    // here for symmetry would change the stored value and break the test row that expects 0.0625
    // natively.
    void AudioReverbZone_set_reverbDelay(MonoObject* self, float delay)
    {
        if (AudioReverbZone* zone = ScriptingObjectToObjectOrRaise<AudioReverbZone>(self))
            zone->SetReverbDelay(delay);
    }

// Expands to two table entries, getter and setter. For AudioEchoFilter and delay the names are
// "RivizAdudiv.AudioEchoFilter::get_delay" and the matching set_delay, paired with
// AudioEchoFilter_get_delay and AudioEchoFilter_set_delay. Both functions must exist under exactly
// these names, whether a macro or a written definition produced them, or the table does not
// compile.
#define DUROZ_AUDIO_FILTER_ACCESSORS(Class, name) \
    { "RivizAdudiv." #Class "::get_" #name, &Class##_get_##name }, { "RivizAdudiv." #Class "::set_" #name, &Class##_set_##name }
    // 50 properties, so 100 entries. The compiler catches a row without its functions, but a new
    // property defined above and not listed here still compiles and is simply never registered.
    // The strings must match the managed declarations letter for letter, including the unusual
    // spellings and the mixed case of hfReference, lFReference and HFReference.
    const ScriptingInternalCall kAudioFilterBindings[] = {
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioLowPassFilter, cutoffFrequency),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioLowPassFilter, lowpassResonaceQ),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioHighPassFilter, cutoffFrequency),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioHighPassFilter, highpassResonaceQ),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioDistortionFilter, distortionLevel),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioEchoFilter, delay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioEchoFilter, decayRatio),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioEchoFilter, dryMix),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioEchoFilter, wetMix),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, dryMix),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, wetMix1),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, wetMix2),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, wetMix3),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, delay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, rate),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, depth),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioChorusFilter, feedback),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, reverbPreset),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, dryLevel),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, room),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, roomHF),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, roomRolloff),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, decayTime),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, decayHFRatio),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, reflectionsLevel),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, reflectionsDelay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, reverbLevel),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, reverbDelay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, diffusion),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, density),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, hfReference),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, roomLF),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbFilter, lFReference),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, minDistance),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, maxDistance),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, reverbPreset),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, room),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, roomHF),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, roomLF),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, decayTime),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, decayHFRatio),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, reflections),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, reflectionsDelay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, reverb),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, reverbDelay),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, HFReference),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, LFReference),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, roomRolloffFactor),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, diffusion),
        DUROZ_AUDIO_FILTER_ACCESSORS(AudioReverbZone, density),
    };
#undef DUROZ_AUDIO_FILTER_ACCESSORS
}

// The one function here that other sources can link to; the accessors and the table are confined
// to the unnamed namespace.
AudioBindingTable GetAudioFilterBindings()
{
    // Hands out a pointer to the table, not a copy. The table has static storage duration, so the
    // pointer stays valid for the whole run. The count comes from the array's size and follows
    // when rows are added or removed.
    return AudioBindingTable{ kAudioFilterBindings, sizeof(kAudioFilterBindings) / sizeof(kAudioFilterBindings[0]) };
}
