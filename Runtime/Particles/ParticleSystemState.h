// A particle system's stored settings and its run-time state, shared by the system and its
// modules.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    // 0 draws a new seed at every reseed.
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // True: particles live in the system's local space.
    bool moveWithTransform = true;

    // lengthInSec within [0.1, 100000]; startDelay and speed at least 0, speed finite.
    void CheckConsistency();
    // As script sets it: any sign, but finite (NaN is 0, an infinity the largest float).
    void SetSpeed(float value);

    // The eight settings; the four bools fill the last word.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// One emitting step of a closed-form Simulate, spawned at its end.
struct EmissionBatch
{
    // The loop time of the step.
    float emitTime;
    // Grows with every later step.
    float age;
    // The emission carry when recorded.
    float fraction;
    // Time between two rate particles.
    float spacing;
    int count;
    // How many of count came from the rate and are spread over the step.
    int rateCount;
};

// The emission carry: the spacing factor (the inverse of the last amount) and the fraction of
// a particle carried to the next step.
struct EmissionAccumulator
{
    float spacing = 0.0f;
    float fraction = 0.0f;
};

// One active wind zone, sampled on the main thread before a system's update.
struct WindZoneSample
{
    Vector3f position;
    // The zone's forward axis, with its scale.
    Vector3f direction;
    int mode;
    float radius;
    float strength;
};

// A sub-emission queued by the update job, emitted into its sub-system by the main thread.
struct PendingSubEmission
{
    float spacing;
    float fraction;
    // The parent particle's, in world space.
    Vector3f position;
    Vector3f velocity;
    // 0 birth, 1 collision, 2 death.
    int type;
    int subIndex;
    int count;
    int rateCount;
    float deltaTime;
    float time;
    // Grows with every later step of the parent.
    float age;
};

enum SubEmitterType
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTypeCount = 3
};

struct SubEmitterSnapshots;

struct ParticleSystemState
{
    ParticleSystemState()
        : localToWorld(Matrix4x4f::kIdentity)
        , worldToLocal(Matrix4x4f::kIdentity)
        , emissionBatches(kMemParticles)
        , windZones(kMemParticles)
        , collisionPlanes(kMemTempAlloc)
        , pendingSubEmissions(kMemParticles) {}

    // Scaled time received but not yet simulated.
    float accumulatedDt = 0.0f;
    // Start delay still to wait.
    float delayT = 0.0f;
    bool playing = false;
    // With playing false: stopped rather than paused; the next Play restarts the timeline.
    bool stopped = true;
    // No more emission; the system ends with its last particle.
    bool stopEmitting = false;
    int rayBudget = 0;
    bool isSubEmitter = false;
    bool isFrameUpdate = false;
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool culled = false;
    double cullTime = 0.0;
    int loopCount = 0;
    // The Transform without scale at the last update, and its inverse.
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    // World velocity of the emitter over the last frame; zero in local space.
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    // The particles' bounds in simulation space.
    Vector3f minBounds = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f maxBounds = Vector3f(0.0f, 0.0f, 0.0f);
    // The largest size script gave a particle.
    float maxSize = 0.0f;
    // Time within the loop.
    float t = 0.0f;
    dynamic_array<EmissionBatch> emissionBatches;
    EmissionAccumulator emitAccumulator;

    // From the update's preparation to its finish: the wind zones, the collision planes in
    // simulation space and the sub-systems' emission settings.
    dynamic_array<WindZoneSample> windZones;
    dynamic_array<Plane> collisionPlanes;
    SubEmitterSnapshots* subEmitters = nullptr;
    // Appended to only while below its capacity, fixed for the frame.
    dynamic_array<PendingSubEmission> pendingSubEmissions;
    // Where the budgeted ray casts of the next update start.
    size_t collisionStartIndex = 0;
};
