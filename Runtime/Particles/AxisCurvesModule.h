// What the velocity, force and velocity-limit modules share: three curves of the normalised age,
// one per axis, given in the system's space or in world space.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class AxisCurvesModule : public ParticleSystemModule
{
public:
    AxisCurvesModule()
        : ParticleSystemModule(false)
        , m_InWorldSpace(false) {}

    MinMaxCurve& GetX() { return m_X; }
    MinMaxCurve& GetY() { return m_Y; }
    MinMaxCurve& GetZ() { return m_Z; }
    const MinMaxCurve& GetX() const { return m_X; }
    const MinMaxCurve& GetY() const { return m_Y; }
    const MinMaxCurve& GetZ() const { return m_Z; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool world) { m_InWorldSpace = world; }

protected:
    // "x", "y", "z" after the module's switch.
    template<class TransferFunction>
    void TransferAxes(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
    }
    // The box of the per-axis ranges times factor; given in world space, it is brought into the
    // emitter's space.
    void DisplacementBounds(MinMaxBox& box, MinMaxRange x, MinMaxRange y, MinMaxRange z, float factor, const Matrix4x4f& emitterMatrix) const;

    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    bool m_InWorldSpace;
};
