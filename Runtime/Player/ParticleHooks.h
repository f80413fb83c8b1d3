// What level loading asks of the particle systems, and the player loop of the legacy emitters,
// as hooks that subsystem fills; an empty hook is skipped. The player loop and the cameras call
// the particle systems' frame update themselves.
#pragma once

struct ParticleHooks
{
    // ParticleSystem::BeginUpdateAll: starts this frame's update jobs.
    void (*beginUpdateAll)();
    // ParticleSystem::EndUpdateAll: waits for them and finishes each system.
    void (*endUpdateAll)();
    // ParticleSystem::SyncJobs: the join point; nothing when already joined.
    void (*syncJobs)();
    // ParticleEmitter::UpdateAll: the legacy emitters.
    void (*updateLegacyEmitters)();
};

// Filled by the particles subsystem.
ParticleHooks& GetParticleHooks();
