/*
 * Turns each particle's age into a sheet position in 0..1: the frame-over-time curve times the
 * cycle count, wrapped to its fraction. Update divides by the row count, so it relies on tile
 * counts of at least 1, which CheckConsistency enforces; the setters and Transfer store values
 * unchecked.
 */
#include "Runtime/Particles/UVModule.h"
#include <algorithm>
#include <cmath>
#include <type_traits>
#include "Runtime/Particles/ParticleCurveLoops.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

UVModule::UVModule()
    : ParticleSystemModule(false)
    , m_TilesX(1)
    , m_TilesY(1)
    , m_AnimationType(kSheetWhole)
    , m_RowIndex(0)
    , m_Cycles(1.0f)
    , m_RandomRow(true)
{
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetIndex, size_t first, size_t end) const
{
    const float cycles = m_Cycles;
    const float rows = float(m_TilesY);
    const float rowHeight = 1.0f / rows;
    const bool singleRow = m_AnimationType == kSheetSingleRow;
    const float fixedRow = std::floor(rows * (rowHeight * float(m_RowIndex)));
    const MinMaxCurve* curves[] = { &m_FrameOverTime };
    WithCurveEvaluator(ChooseCurveLoop(curves, 1), m_FrameOverTime, [&](const auto& curve) {
        using Evaluator = std::decay_t<decltype(curve)>;
        for (size_t i = first; i < end; i++)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float t = NormalizedParticleAge(particles.lifetime[i], particles.startLifetime[i]);
            const float r = Evaluator::kNeedsRandom ? ParticleRandom01(seed, kSheetFrameSalt) : 0.0f;
            const float x = cycles * curve(t, r);
            // Keeping the fraction repeats the curve: 2 cycles at a curve value of 0.75 give 1.5,
            // then 0.5. A whole number wraps to 0.
            const float e = x - std::floor(x);
            if (!singleRow)
            {
                sheetIndex[i] = e;
                continue;
            }
            // The random row depends only on the seed, under its own salt, so it does not change
            // as the particle ages. Row 2 of 4 with a fraction of 0.5 gives 0.5 + 0.125 = 0.625.
            const float row = m_RandomRow ? std::floor(rows * ParticleRandom01(seed, kSheetRowSalt)) : fixedRow;
            sheetIndex[i] = row * rowHeight + e * rowHeight;
        }
    });
}

void UVModule::CheckConsistency()
{
    m_AnimationType = std::min(std::max(m_AnimationType, 0), 1);
    m_TilesX = std::max(m_TilesX, 1);
    m_TilesY = std::max(m_TilesY, 1);
    // NaN counts as too few.
    m_Cycles = !(m_Cycles >= 1.0f) ? 1.0f : std::trunc(m_Cycles);
    // Must follow the clamp of m_TilesY: row 9 of 4 becomes 3.
    m_RowIndex = std::min(std::max(m_RowIndex, 0), m_TilesY - 1);
    const float scalar = m_FrameOverTime.GetScalar();
    m_FrameOverTime.SetScalar(!(scalar > 0.0f) ? 0.0f : std::min(scalar, 1.0f));
}
