#include "Runtime/Particles/EmissionModule.h"
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
    // A few float roundings, relative to the loop time and to the emitted sum.
    const float kLoopTimeSlack = 4.0f * FLT_EPSILON;
    const float kCountSlack = 1e-6f;
}

EmissionModule::EmissionModule()
    : ParticleSystemModule(true)
    , m_Type(kEmissionOverTime)
    , m_BurstTimes{ 0.0f, 0.0f, 0.0f, 0.0f }
    , m_BurstCounts{ 30, 30, 30, 30 }
    , m_BurstEntryCount(0)
{
}

void EmissionModule::SetBurstEntryCount(int count)
{
    m_BurstEntryCount = uint8_t(std::min(std::max(count, 0), int(kMaxBursts)));
}

float EmissionModule::RateAt(float normalizedTime) const
{
    const float rate = m_Rate.Evaluate(normalizedTime, 1.0f);
    // NaN counts as negative.
    return rate > 0.0f ? rate : 0.0f;
}

EmissionCount EmissionModule::CalculateEmissionCount(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float previous, float current,
                                                     float deltaTime, float lengthInSec) const
{
    EmissionCount count = { 0, 0 };
    if (!enabled)
        return count;

    const float p = std::max(previous, 0.0f);
    const float c = std::max(current, 0.0f);
    float amount;
    if (m_Type == kEmissionOverDistance)
        amount = Magnitude(emitterVelocity) * RateAt(current / lengthInSec) * deltaTime;
    else if (c >= p)
    {
        // The step itself where the loop time moved by it: the difference of two rounded loop
        // times drifts from the sum of the steps, so frames would fall short of one long step.
        const float moved = c - p;
        const float span = std::fabs(moved - deltaTime) <= kLoopTimeSlack * std::max(c, 1.0f) ? deltaTime : moved;
        amount = span * RateAt(c / lengthInSec);
    }
    else
        amount = c * RateAt(c / lengthInSec) + (lengthInSec - p) * RateAt(1.0f);
    if (!(amount >= 0.0f))
        amount = 0.0f;

    accumulator.spacing = amount >= 1e-4f ? 1.0f / amount : 1.0f;
    const float sum = amount + accumulator.fraction;
    // A huge stored rate saturates the count instead of overflowing it.
    if (sum >= float(INT_MAX))
    {
        count.rateCount = INT_MAX;
        accumulator.fraction = 0.0f;
    }
    else if (sum > 0.0f)
    {
        // A sum a few roundings short of a whole count reaches it: 0.9999997 is 1.
        count.rateCount = int(sum + kCountSlack * std::max(sum, 1.0f));
        accumulator.fraction = std::max(sum - float(count.rateCount), 0.0f);
    }

    int64_t total = count.rateCount;
    if (m_Type == kEmissionOverTime)
    {
        const int entries = std::min<int>(m_BurstEntryCount, kMaxBursts);
        if (c >= p)
        {
            for (int i = 0; i < entries; i++)
            {
                if (p <= m_BurstTimes[i] && m_BurstTimes[i] < c)
                    total += m_BurstCounts[i];
            }
        }
        else
        {
            for (int i = 0; i < entries; i++)
            {
                if (0.0f <= m_BurstTimes[i] && m_BurstTimes[i] < c)
                    total += m_BurstCounts[i];
            }
            for (int i = 0; i < entries; i++)
            {
                if (p <= m_BurstTimes[i] && m_BurstTimes[i] < 2.0f * lengthInSec)
                    total += m_BurstCounts[i];
            }
        }
    }
    count.total = int(std::min<int64_t>(total, INT_MAX));
    return count;
}

double EmissionModule::RateAmount(float x, float lengthInSec) const
{
    if (m_Rate.GetMinMaxState() == kMMCScalar || m_Rate.GetMinMaxState() == kMMCTwoConstants)
        return double(RateAt(0.0f)) * x;
    // A curve: the midpoint sum of a fixed number of pieces, whatever the time.
    const int kPieces = 64;
    const double piece = double(x) / kPieces;
    double sum = 0.0;
    for (int i = 0; i < kPieces; i++)
        sum += RateAt(float((i + 0.5) * piece / lengthInSec));
    return sum * piece;
}

float EmissionModule::CarryAfter(float elapsed, float lengthInSec, bool looping) const
{
    if (!enabled || m_Type != kEmissionOverTime || !(elapsed > 0.0f) || !(lengthInSec > 0.0f))
        return 0.0f;
    double amount;
    if (looping)
    {
        const double loops = std::floor(double(elapsed) / lengthInSec);
        const float rest = float(std::max(0.0, double(elapsed) - loops * lengthInSec));
        amount = loops * RateAmount(lengthInSec, lengthInSec) + RateAmount(std::min(rest, lengthInSec), lengthInSec);
    }
    else
    {
        amount = RateAmount(std::min(elapsed, lengthInSec), lengthInSec);
    }
    if (!std::isfinite(amount))
        return 0.0f;
    const float carry = float(amount - std::floor(amount));
    // A fraction just below 1 may round up to it.
    return carry < 1.0f ? carry : 0.0f;
}

void EmissionModule::CheckConsistency()
{
    m_Rate.SetScalar(std::max(m_Rate.GetScalar(), 0.0f));
    SetBurstEntryCount(m_BurstEntryCount);
    for (int i = 0; i < m_BurstEntryCount; i++)
        m_BurstTimes[i] = std::max(m_BurstTimes[i], 0.0f);
}
