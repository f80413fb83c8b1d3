/*
 * Collects the sub-emitter references that still resolve; the other two queries build on
 * GetSubEmitters.
 */
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"

int SubModule::GetSubEmitters(int type, ParticleSystem* out[kPerType]) const
{
    int count = 0;
    // Returns before out is written, so the caller must go by the count.
    if (type < 0 || type >= kSubEmitterTypeCount)
        return 0;
    for (int i = 0; i < kPerType; i++)
    {
        if (ParticleSystem* system = m_SubEmitters[type][i].Resolve())
            out[count++] = system;
    }
    // Clears the tail: if only the second reference resolves, out holds it first, then null.
    for (int i = count; i < kPerType; i++)
        out[i] = nullptr;
    return count;
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[kSlotCount]) const
{
    int count = 0;
    for (int type = 0; type < kSubEmitterTypeCount; type++)
    {
        ParticleSystem* ofType[kPerType];
        const int n = GetSubEmitters(type, ofType);
        for (int i = 0; i < n; i++)
            out[count++] = ofType[i];
    }
    for (int i = count; i < kSlotCount; i++)
        out[i] = nullptr;
    return count;
}

int SubModule::GetSubEmitterCount(int type) const
{
    // Scratch space; only the count is used.
    ParticleSystem* ofType[kPerType];
    return GetSubEmitters(type, ofType);
}
