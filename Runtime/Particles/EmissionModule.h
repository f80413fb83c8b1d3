// How many particles a system emits: a rate per second of system time plus up to four bursts
// within the loop, or a rate per unit of distance the emitter travels. It only counts; the
// carried fraction lives in the system's state.
#pragma once

#include <cstdint>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

enum EmissionType
{
    kEmissionOverTime = 0,
    kEmissionOverDistance = 1
};

struct EmissionCount
{
    int total;
    // The part of total that came from the rate.
    int rateCount;
};

class EmissionModule : public ParticleSystemModule
{
public:
    enum
    {
        kMaxBursts = 4
    };

    EmissionModule();

    // For the loop times previous to current with the step's delta; updates the accumulator.
    // Nothing when disabled.
    EmissionCount CalculateEmissionCount(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float previous, float current,
                                         float deltaTime, float lengthInSec) const;
    // The fraction of a particle the rate leaves over the first elapsed seconds of a run, in
    // [0, 1) (bursts give whole particles): what emission over time carries when it gets there.
    // 0 when disabled or emitting by distance.
    float CarryAfter(float elapsed, float lengthInSec, bool looping) const;
    void CheckConsistency();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    MinMaxCurve& GetRate() { return m_Rate; }
    const MinMaxCurve& GetRate() const { return m_Rate; }
    float GetBurstTime(int i) const { return m_BurstTimes[i]; }
    uint16_t GetBurstCount(int i) const { return m_BurstCounts[i]; }
    void SetBurst(int i, float time, uint16_t count)
    {
        m_BurstTimes[i] = time;
        m_BurstCounts[i] = count;
    }
    int GetBurstEntryCount() const { return m_BurstEntryCount; }
    // Stored counts above four are held at four.
    void SetBurstEntryCount(int count);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[kMaxBursts] = { "cnt0", "cnt1", "cnt2", "cnt3" };
        static const char* const kTimeNames[kMaxBursts] = { "time0", "time1", "time2", "time3" };
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Rate, "rate");
        for (int i = 0; i < kMaxBursts; i++)
            transfer.Transfer(m_BurstCounts[i], kCountNames[i]);
        for (int i = 0; i < kMaxBursts; i++)
            transfer.Transfer(m_BurstTimes[i], kTimeNames[i]);
        transfer.Transfer(m_BurstEntryCount, "m_BurstCount");
        transfer.Align();
        if (transfer.IsReading())
            SetBurstEntryCount(m_BurstEntryCount);
    }

private:
    // rate(t) with random 1, never below 0.
    float RateAt(float normalizedTime) const;
    // The rate's particles over loop time 0 to x.
    double RateAmount(float x, float lengthInSec) const;

    int m_Type;
    MinMaxCurve m_Rate;
    float m_BurstTimes[kMaxBursts];
    uint16_t m_BurstCounts[kMaxBursts];
    uint8_t m_BurstEntryCount;
};
