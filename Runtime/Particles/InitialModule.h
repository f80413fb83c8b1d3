// The start values of every particle a system emits, and the per-step work every live particle
// gets (gravity, the reset of the velocities modules add afresh). Its own generator decides
// every random start value and each particle's seed.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystemParticles;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // The particles from first to the store's count, emitted at the system time.
    void Start(const ParticleSystemReadOnlyState& roState, ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t first,
               float time);
    // Appends the batch's particles that are still alive after its age; the generator advances
    // for skipped ones too. ages, when given, gets each appended particle's time since its
    // emission.
    void StartFromBatch(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const EmissionBatch& batch, dynamic_array<float>* ages = nullptr);
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                size_t end, float dt) const;
    // Update's work with the gravity already known (in simulation space).
    static void ApplyGravityAndReset(ParticleSystemParticles& particles, size_t first, size_t end, const Vector3f& gravity, float dt);
    // In simulation space; zero without a physics module.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const;
    void Reseed(const ParticleSystemReadOnlyState& roState);
    void CheckConsistency();

    MinMaxCurve& GetStartLifetime() { return m_StartLifetime; }
    const MinMaxCurve& GetStartLifetime() const { return m_StartLifetime; }
    MinMaxCurve& GetStartSpeed() { return m_StartSpeed; }
    const MinMaxCurve& GetStartSpeed() const { return m_StartSpeed; }
    MinMaxGradient& GetStartColor() { return m_StartColor; }
    const MinMaxGradient& GetStartColor() const { return m_StartColor; }
    MinMaxCurve& GetStartSize() { return m_StartSize; }
    const MinMaxCurve& GetStartSize() const { return m_StartSize; }
    MinMaxCurve& GetStartRotation() { return m_StartRotation; }
    float GetGravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float value) { m_GravityModifier = value; }
    float GetInheritVelocity() const { return m_InheritVelocity; }
    void SetInheritVelocity(float value) { m_InheritVelocity = value; }
    int GetMaxNumParticles() const { return m_MaxNumParticles; }
    void SetMaxNumParticles(int value) { m_MaxNumParticles = value; }
    const XorShiftRandom& GetRandom() const { return m_Random; }

    // "enabled" is written true whatever it held.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_StartLifetime, "startLifetime");
        transfer.Transfer(m_StartSpeed, "startSpeed");
        transfer.Transfer(m_StartColor, "startColor");
        transfer.Transfer(m_StartSize, "startSize");
        transfer.Transfer(m_StartRotation, "startRotation");
        transfer.Transfer(m_GravityModifier, "gravityModifier");
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
        transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
    }

private:
    struct StartValues
    {
        ColorRGBA32 color;
        float size;
        float lifetime;
        float rotation;
    };
    // One Next: the colour byte from bits 15 to 22, the other three fully correlated.
    StartValues DrawStartValues(float t);
    void FillParticle(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& emitterMatrix, const StartValues& values);

    MinMaxCurve m_StartLifetime;
    MinMaxCurve m_StartSpeed;
    MinMaxGradient m_StartColor;
    MinMaxCurve m_StartSize;
    MinMaxCurve m_StartRotation;
    float m_GravityModifier;
    float m_InheritVelocity;
    int m_MaxNumParticles;
    XorShiftRandom m_Random;
};
