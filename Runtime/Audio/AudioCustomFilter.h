// A behaviour's "OnAudioFilterRead" as a kit DSP unit: the mixer thread hands each block to
// behaviour code through the script buffer pool's filter array. Not a registered class: the
// behaviour owns it through its filter pointer, and it goes when the behaviour is destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class AudioSource;
class MonoBehaviour;
class Object;

class AudioCustomFilter
{
public:
    // Makes the DSP at once (bypassed: the behaviour's enabled state lets it through).
    explicit AudioCustomFilter(MonoBehaviour& behaviour);
    // A source that plays this filter's DSP directly is stopped first.
    ~AudioCustomFilter();

    // Null without an open system or when the kit refused it (its text logged).
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // When the system closes; made again on demand.
    void ReleaseDSP();

    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    // The source playing the DSP directly (a source without a clip), or null.
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    bool IsBusy() const { return m_Busy.load(); }

    // The filter of a DSP made by a custom filter; null for any other unit.
    static AudioCustomFilter* FromDSP(AudioKit::DSP* dsp);
    // The kit's read callback (mixer thread): the behaviour's method over the block.
    static int Read(AudioKit::DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels);

    // What behaviour code is called with; null restores the managed call. False when the call
    // raised (the exception already logged against the behaviour).
    using ScriptFilterFunction = bool (*)(MonoBehaviour& behaviour, float* samples, int frames, int channels);
    static void SetScriptFilterFunction(ScriptFilterFunction function);

private:
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The behaviour's destruction takes the filter with it.
    static void OnBehaviourEvent(void* userData, Object* sender, int eventType);
    // One block (or piece of one) of whole frames through behaviour code.
    bool Process(const float* in, float* out, uint32_t frames, int channels);

    MonoDomain* m_ScriptDomain;
    AudioKit::DSP* m_DSP;
    MonoBehaviour* m_Behaviour;
    std::atomic<bool> m_Busy;
    AudioSource* m_PlayingSource;
};
