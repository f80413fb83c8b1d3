// Bounces the particles of the legacy emitter on its game object off the colliders of the
// physics scene, one ray per moving particle; the emitter calls it after the animator.
#pragma once

#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/Particles/ParticleEmitter.h"

class WorldParticleCollider : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(WorldParticleCollider, Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    WorldParticleCollider(MemoryLabel label, CreationMode mode);
    void Reset() override;

    void Update(ParticleArray& particles, PrivateParticleInfo& info, float dt);

    float minKillVelocity;
    float bounceFactor;
    float collisionEnergyLoss;
    BitField collidesWith;
    bool sendCollisionMessage;
};
