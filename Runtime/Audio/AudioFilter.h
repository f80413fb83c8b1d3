// The effect filter components: each owns one kit DSP unit of a fixed kind and maps its stored
// parameters onto it. On a source's game object a filter processes that source; on the
// listener's game object everything that does not bypass listener effects.
#pragma once

#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/Behaviour.h"

namespace Duroz
{
    class GameObject;
}

// The DSPs of the filters on a game object, in component order: each effect filter's (made when
// missing) and each behaviour's script filter (made on demand when asked, else only an existing
// one).
using AudioFilterDSPs = std::vector<AudioKit::DSP*, stl_allocator<AudioKit::DSP*, kMemAudio>>;
void CollectAudioFilterDSPs(Duroz::GameObject& gameObject, bool createScriptFilters, AudioFilterDSPs& filters);
// The effect filters' DSPs released, and the script filters' too when asked.
void ReleaseAudioFilterDSPs(Duroz::GameObject& gameObject, bool scriptFilters);

class AudioFilter : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)
public:
    enum
    {
        kNoDSP = 65536
    };

    AudioFilter(MemoryLabel label, CreationMode mode);
    // Releases the DSP.
    ~AudioFilter() override;

    // The behaviour's step, then the parameters.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Enabling makes the DSP when missing, applies the parameters and lets the sound through;
    // disabling bypasses it.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Made on demand, bypassed while the filter is disabled; null without an open system.
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // The stored parameters onto the DSP (nothing without one).
    virtual void ApplyParameters() {}
    // Before the system closes, and when the source or listener it served goes.
    void ReleaseDSP();
    int GetDSPType() const { return m_DSPType; }

protected:
    void SetDSPType(int type) { m_DSPType = type; }
    // The parameter, the kit's text logged when it refuses.
    void SetParameter(int index, float value);

private:
    int m_DSPType;
    AudioKit::DSP* m_DSP;
};

class AudioLowPassFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioLowPassFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void ApplyParameters() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; ApplyParameters(); }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; ApplyParameters(); }
    // The source on the same game object drives the cutoff by distance through it.
    AnimationCurve& GetLowpassLevelCustomCurve() { return m_LowpassLevelCustomCurve; }

private:
    float m_CutoffFrequency;
    float m_LowpassResonanceQ;
    AnimationCurve m_LowpassLevelCustomCurve;
};

class AudioHighPassFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioHighPassFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void ApplyParameters() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; ApplyParameters(); }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; ApplyParameters(); }

private:
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};

class AudioEchoFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioEchoFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void ApplyParameters() override;

    // Milliseconds.
    unsigned GetDelay() const { return m_Delay; }
    void SetDelay(unsigned value) { m_Delay = value; ApplyParameters(); }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value) { m_DecayRatio = value; ApplyParameters(); }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value) { m_WetMix = value; ApplyParameters(); }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; ApplyParameters(); }

private:
    unsigned m_Delay;
    float m_DecayRatio;
    float m_WetMix;
    float m_DryMix;
};

class AudioDistortionFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioDistortionFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void ApplyParameters() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value) { m_DistortionLevel = value; ApplyParameters(); }

private:
    float m_DistortionLevel;
};

class AudioChorusFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioChorusFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void ApplyParameters() override;

    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { m_DryMix = value; ApplyParameters(); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { m_WetMix1 = value; ApplyParameters(); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { m_WetMix2 = value; ApplyParameters(); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { m_WetMix3 = value; ApplyParameters(); }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { m_Delay = value; ApplyParameters(); }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { m_Rate = value; ApplyParameters(); }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { m_Depth = value; ApplyParameters(); }

private:
    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;
    float m_Rate;
    float m_Depth;
};

class AudioReverbFilter : public AudioFilter
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioReverbFilter(MemoryLabel label, CreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    // A preset in 0 to 26 overwrites the fields it covers first.
    void ApplyParameters() override;

    int GetReverbPreset() const { return m_ReverbPreset; }
    // Stores it; a table row overwrites the covered fields at once.
    void SetReverbPreset(int preset);

#define DUROZ_REVERB_FILTER_PROPERTY(Name) \
    float Get##Name() const { return m_##Name; } \
    void Set##Name(float value) { m_##Name = value; ApplyParameters(); }
    DUROZ_REVERB_FILTER_PROPERTY(DryLevel)
    DUROZ_REVERB_FILTER_PROPERTY(Room)
    DUROZ_REVERB_FILTER_PROPERTY(RoomHF)
    DUROZ_REVERB_FILTER_PROPERTY(RoomRolloff)
    DUROZ_REVERB_FILTER_PROPERTY(DecayTime)
    DUROZ_REVERB_FILTER_PROPERTY(DecayHFRatio)
    DUROZ_REVERB_FILTER_PROPERTY(ReflectionsLevel)
    DUROZ_REVERB_FILTER_PROPERTY(ReflectionsDelay)
    DUROZ_REVERB_FILTER_PROPERTY(ReverbLevel)
    DUROZ_REVERB_FILTER_PROPERTY(ReverbDelay)
    DUROZ_REVERB_FILTER_PROPERTY(Diffusion)
    DUROZ_REVERB_FILTER_PROPERTY(Density)
    DUROZ_REVERB_FILTER_PROPERTY(HFReference)
    DUROZ_REVERB_FILTER_PROPERTY(RoomLF)
    DUROZ_REVERB_FILTER_PROPERTY(LFReference)
#undef DUROZ_REVERB_FILTER_PROPERTY

private:
    void ApplyPresetRow();

    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    float m_ReflectionsDelay;
    int m_ReverbPreset;
};
