// Ages, colours, grows, damps and spins the particles of the legacy emitter on its game object,
// which calls it once per frame; it can destroy its object once the effect is over.
#pragma once

#include "Runtime/Particles/ParticleEmitter.h"

class ParticleAnimator : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(ParticleAnimator, Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kColorCount = 5
    };
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        kAutodestructParticlesSeen = 2
    };

    ParticleAnimator(MemoryLabel label, CreationMode mode);

    void Update(ParticleArray& particles, PrivateParticleInfo& info, float dt);
    bool IsAutodestructPending(const PrivateParticleInfo& info) const;

    // Script's colour access: five colours as floats, 0..1.
    void GetColorAnimation(ColorRGBAf out[kColorCount]) const;
    void SetColorAnimation(const ColorRGBAf in[kColorCount]);
    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    void SetAutodestruct(bool on) { m_Autodestruct = on ? kAutodestructArmed : kAutodestructOff; }
    int GetAutodestructState() const { return m_Autodestruct; }

    Vector3f worldRotationAxis;
    Vector3f localRotationAxis;
    Vector3f rndForce;
    Vector3f force;
    float damping;
    float sizeGrow;
    ColorRGBA32 colorAnimation[kColorCount];
    bool doesAnimateColor;
    bool stopSimulation;

private:
    int m_Autodestruct;
};
