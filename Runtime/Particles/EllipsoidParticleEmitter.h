// The legacy emitter that starts particles inside an ellipsoid shell around its transform.
#pragma once

#include "Runtime/Particles/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DUROZ_DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    DUROZ_DECLARE_SERIALIZE()
public:
    EllipsoidParticleEmitter(MemoryLabel label, CreationMode mode);

    // The semi-axes, and the inner shell as a share of the volume (0 fills the ellipsoid).
    Vector3f ellipsoid;
    float minEmitterRange;

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, int first) override;
};
