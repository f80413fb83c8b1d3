// What the size and rotation modules share: one curve, of the normalised age or, in the by-speed
// forms, of the speed mapped through a range.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class CurveModule : public ParticleSystemModule
{
public:
    CurveModule()
        : ParticleSystemModule(false) {}

    MinMaxCurve& GetCurve() { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

    // "curve" after the module's switch.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

protected:
    MinMaxCurve m_Curve;
};

class CurveBySpeedModule : public CurveModule
{
public:
    CurveBySpeedModule()
        : m_Range(0.0f, 1.0f) {}

    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

protected:
    // "curve", then "range" with the given transfer flags.
    template<class TransferFunction>
    void TransferCurveAndRange(TransferFunction& transfer, int rangeFlags)
    {
        CurveModule::Transfer(transfer);
        transfer.Transfer(m_Range, "range", rangeFlags);
    }

    Vector2f m_Range;
};
