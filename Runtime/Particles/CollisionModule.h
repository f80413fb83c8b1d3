// Makes particles bounce off up to six planes, each given by a Transform, or off the colliders
// of the physics scene through the batched ray-cast service. A collision pushes the particle
// back out with its velocity reflected, damped and scaled by the bounce, takes part of its
// lifetime, fires the collision sub-emitters, may kill it and, with collision messages on,
// leaves an event for "OnParticleCollision". Above quality 0 the world's planes are cached per
// voxel, so that only a budget of particles casts rays each frame.
#pragma once

#include <cstddef>
#include "Runtime/Core/Math/CollisionCellCache.h"
#include "Runtime/Core/Utility/BitField.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemState.h"

class ParticleSystem;
class ParticleSystemParticles;
class Transform;

enum ParticleCollisionType
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum
    {
        kMaxPlanes = 6
    };

    CollisionModule();

    // Main thread, before the update: the planes that resolve, in simulation space.
    void Prepare(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const;
    // Main thread, after the update.
    static void Finish(ParticleSystemState& state);
    // Particles [first, count) of the store after they moved by dt; on the system's job.
    void Collide(ParticleSystem& system, ParticleSystemParticles& particles, size_t first, float dt);
    // dampen and energy loss within 0..1, bounce within 0..2, the radius at least 0.01.
    void CheckConsistency();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    // 0: every particle casts a ray every step; 1 and 2 share the frame's ray budget, 2 on one
    // frame in five.
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetCollisionMessages() const { return m_CollisionMessages; }
    void SetCollisionMessages(bool on) { m_CollisionMessages = on; }
    float GetDampen() const { return m_Dampen; }
    void SetDampen(float dampen) { m_Dampen = dampen; }
    float GetBounce() const { return m_Bounce; }
    void SetBounce(float bounce) { m_Bounce = bounce; }
    float GetEnergyLossOnCollision() const { return m_EnergyLossOnCollision; }
    void SetEnergyLossOnCollision(float loss) { m_EnergyLossOnCollision = loss; }
    float GetMinKillSpeed() const { return m_MinKillSpeed; }
    void SetMinKillSpeed(float speed) { m_MinKillSpeed = speed; }
    float GetParticleRadius() const { return m_ParticleRadius; }
    void SetParticleRadius(float radius) { m_ParticleRadius = radius; }
    uint32_t GetCollidesWith() const { return m_CollidesWith.m_Bits; }
    void SetCollidesWith(uint32_t mask) { m_CollidesWith.m_Bits = mask; }
    float GetVoxelSize() const { return m_VoxelSize; }
    void SetVoxelSize(float size) { m_VoxelSize = size; }
    PPtr<Transform> GetPlane(int index) const { return m_Planes[index]; }
    void SetPlane(int index, PPtr<Transform> plane) { m_Planes[index] = plane; }
    const CollisionCellCache& GetPlaneCache() const { return m_PlaneCache; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = { "plane0", "plane1", "plane2", "plane3", "plane4", "plane5" };
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        for (int i = 0; i < kMaxPlanes; i++)
            transfer.Transfer(m_Planes[i], kPlaneNames[i]);
        transfer.Transfer(m_Dampen, "dampen");
        transfer.Transfer(m_Bounce, "bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(m_MinKillSpeed, "minKillSpeed");
        transfer.Transfer(m_ParticleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(m_CollidesWith, "collidesWith");
        transfer.Transfer(m_Quality, "quality");
        transfer.Align();
        transfer.Transfer(m_VoxelSize, "voxelSize");
        // No alignment follows: the next block's "enabled" shares the word.
        transfer.Transfer(m_CollisionMessages, "collisionMessages");
    }

private:
    CollisionCellCache m_PlaneCache;
    int m_Type;
    float m_Dampen;
    float m_Bounce;
    float m_EnergyLossOnCollision;
    float m_MinKillSpeed;
    float m_ParticleRadius;
    BitField m_CollidesWith;
    int m_Quality;
    float m_VoxelSize;
    bool m_CollisionMessages;
    PPtr<Transform> m_Planes[kMaxPlanes];
};
