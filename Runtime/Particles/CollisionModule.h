// The module that makes particles collide with planes or with the physics scene. So far it
// holds the settings the frame update reads: the kind of collision, the quality that decides
// the ray-cast budget, and whether collision events are kept for "OnParticleCollision".
#pragma once

#include "Runtime/Particles/ParticleSystemModule.h"

enum ParticleCollisionType
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1
};

class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule()
        : ParticleSystemModule(false)
        , m_Type(kCollisionPlanes)
        , m_Quality(0)
        , m_CollisionMessages(false) {}

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    // 0: every particle casts a ray every step; 1 and 2 share the frame's ray budget, 2 on one
    // frame in five.
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetCollisionMessages() const { return m_CollisionMessages; }
    void SetCollisionMessages(bool on) { m_CollisionMessages = on; }

private:
    int m_Type;
    int m_Quality;
    bool m_CollisionMessages;
};
