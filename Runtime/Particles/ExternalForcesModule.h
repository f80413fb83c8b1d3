// External forces: the scene's wind zones push particles, scaled by a multiplier. The zones are
// sampled on the main thread before a system's update; the update reads only the samples.
#pragma once

#include <cstddef>
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule()
        : ParticleSystemModule(false)
        , m_Multiplier(1.0f) {}

    // One sample per active wind zone, in the list's order, at the time since the level loaded.
    static void PrepareWindZones(ParticleSystemState& state);
    static void ReleaseWindZones(ParticleSystemState& state);
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end, float dt) const;

    // main x (pulse x ((cos phi + cos 0.375 phi + cos 0.05 phi) x 0.333) + 1), phi = time x pi x frequency.
    static float WindStrength(float main, float pulseMagnitude, float pulseFrequency, float time);

    float GetMultiplier() const { return m_Multiplier; }
    void SetMultiplier(float multiplier) { m_Multiplier = multiplier; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Multiplier, "multiplier");
    }

private:
    float m_Multiplier;
};
