// Sub-emitters: other particle systems fed by this system's particles at their birth (all
// through their lives), when they collide and when they die, up to two of each kind. The module
// holds the references and answers which of them resolve; the emission itself is the system's.
#pragma once

#include <cstddef>
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystem;
class ParticleSystemParticles;

class SubModule : public ParticleSystemModule
{
public:
    enum
    {
        kPerType = 2,
        kSlotCount = 6
    };

    SubModule()
        : ParticleSystemModule(false) {}

    // The references of a kind (0 birth, 1 collision, 2 death) that resolve, first then second,
    // compacted; the count.
    int GetSubEmitters(int type, ParticleSystem* out[kPerType]) const;
    // All six kinds' in the order birth, birth 1, collision, collision 1, death, death 1.
    int GetAllSubEmitters(ParticleSystem* out[kSlotCount]) const;
    // 0 for a kind other than 0, 1 or 2.
    int GetSubEmitterCount(int type) const;

    PPtr<ParticleSystem> GetSubEmitter(int type, int index) const { return m_SubEmitters[type][index]; }
    void SetSubEmitter(int type, int index, PPtr<ParticleSystem> system) { m_SubEmitters[type][index] = system; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_SubEmitters[kSubEmitterBirth][0], "subEmitterBirth");
        transfer.Transfer(m_SubEmitters[kSubEmitterBirth][1], "subEmitterBirth1");
        transfer.Transfer(m_SubEmitters[kSubEmitterCollision][0], "subEmitterCollision");
        transfer.Transfer(m_SubEmitters[kSubEmitterCollision][1], "subEmitterCollision1");
        transfer.Transfer(m_SubEmitters[kSubEmitterDeath][0], "subEmitterDeath");
        transfer.Transfer(m_SubEmitters[kSubEmitterDeath][1], "subEmitterDeath1");
    }

private:
    PPtr<ParticleSystem> m_SubEmitters[kSubEmitterTypeCount][kPerType];
};

// What a parent's update may read of one sub-system: copies of its emission settings, taken on
// the main thread before the update.
struct SubEmitterSnapshot
{
    EmissionModule emission;
    float startLifetimeScalar = 0.0f;
    float startDelay = 0.0f;
    // The loop's length, or the largest float when it loops.
    float loopLength = 0.0f;
    ParticleSystem* system = nullptr;
};

struct SubEmitterSnapshots
{
    SubEmitterSnapshot of[kSubEmitterTypeCount][SubModule::kPerType];
    int count[kSubEmitterTypeCount] = { 0, 0, 0 };
};
