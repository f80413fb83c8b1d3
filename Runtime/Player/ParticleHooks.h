// What the player loop and level loading ask of the particle systems, as hooks that subsystem
// fills; an empty hook is skipped.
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
