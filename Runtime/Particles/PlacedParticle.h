// Test support: particles put into a system exactly, through the script-facing SetParticles.
#pragma once

#include <vector>
#include "Runtime/Particles/ParticleSystem.h"

// What SetParticles receives for one particle.
struct PlacedParticle
{
    Vector3f position;
    float size = 1.0f;
    float rotation = 0.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    float lifetime = 1.0f;
    float startLifetime = 1.0f;
    uint32_t randomSeed = 1;
};

// The system's particles become exactly these, turning about +z.
inline void PlaceParticles(ParticleSystem& system, const std::vector<PlacedParticle>& placed)
{
    std::vector<ParticleScriptRecord> records(placed.size());
    for (size_t i = 0; i < placed.size(); i++)
    {
        ParticleScriptRecord& r = records[i];
        r = ParticleScriptRecord{};
        r.position = placed[i].position;
        r.velocity = placed[i].velocity;
        r.axisOfRotation = Vector3f(0.0f, 0.0f, 1.0f);
        r.rotation = placed[i].rotation;
        r.size = placed[i].size;
        r.color = placed[i].color;
        r.randomSeed = placed[i].randomSeed;
        r.lifetime = placed[i].lifetime;
        r.startLifetime = placed[i].startLifetime;
    }
    system.SetParticles(records.data(), int(records.size()), int(records.size()));
}
