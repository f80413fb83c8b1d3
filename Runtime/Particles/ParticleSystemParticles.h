// The particles of one particle system as a structure of arrays, one growable array per
// quantity, all of the particle count's length; optional arrays exist only while something
// needs them. Beside them, the double-buffered collision events of the last two frames.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

// The record script exchanges, 84 bytes with no gaps.
struct ParticleScriptRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float rotationalSpeed;
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float lifetime;
    float startLifetime;
    float extra[2];
};
static_assert(sizeof(ParticleScriptRecord) == 84, "the script-facing particle record is 84 bytes");

struct ParticleCollisionEventRecord
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
    // The hit component: the sort and grouping key.
    int hitInstanceID;
};

// The first 40 bytes of an event record, as script reads it.
struct ParticleCollisionScriptEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
};
static_assert(sizeof(ParticleCollisionScriptEvent) == 40, "the script-facing collision event is 40 bytes");

class ParticleSystemParticles
{
public:
    enum
    {
        kMaxExtraArrays = 2,
        kBytesPerParticle = 84
    };

    ParticleSystemParticles();

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> extraArrays[kMaxExtraArrays];

    size_t GetParticleCount() const { return position.size(); }
    // New entries are undefined until written. Growth doubles, so emitting one at a time stays
    // linear.
    void SetParticleCount(size_t count);
    void CopyParticle(size_t to, size_t from);
    void SwapParticles(size_t a, size_t b);
    // The last particle moves into the hole; death sub-emitters are the system's business.
    void KillParticle(size_t index, size_t& count)
    {
        count--;
        if (index != count)
            CopyParticle(index, count);
    }

    bool UsesAxisOfRotation() const { return m_UsesAxisOfRotation; }
    bool UsesRotationalSpeed() const { return m_UsesRotationalSpeed; }
    bool UsesCollisionEvents() const { return m_UsesCollisionEvents; }
    int GetExtraArrayCount() const { return m_ExtraArrayCount; }
    // Existing particles get (0, 1, 0).
    void EnableAxisOfRotation();
    // Existing particles get 0.
    void EnableRotationalSpeed();
    // Adds arrays up to count (at most 2), zero-filled; never removes any.
    void SetExtraArrayCount(int count);
    // Off frees both event buffers.
    void SetUsesCollisionEvents(bool on);

    // Every particle of source into this store from index at: the mandatory arrays, the
    // rotational speed when this store keeps it, the axis and the extra arrays when asked.
    void AppendParticles(const ParticleSystemParticles& source, size_t at, bool withAxis, bool withExtra);
    // Lays the arrays over a block of count x 84 bytes that this store does not own; it must not
    // be resized until DetachFromBlock.
    void AttachToBlock(void* block, size_t count);
    void DetachFromBlock();

    // Both need the axis and both extra arrays.
    void CopyFromScript(const ParticleScriptRecord* records, size_t count);
    void CopyToScript(ParticleScriptRecord* records, size_t count) const;
    void AppendFromScript(const ParticleScriptRecord& record);

    void AddCollisionEvent(const ParticleCollisionEventRecord& record);
    // By ascending hit instance ID; equal keys in no particular order.
    void SortCollisionEvents();
    // The buffer just written becomes readable; the other is emptied for writing.
    void SwapCollisionEvents();
    size_t GetSafeCollisionEventSize() const { return m_CollisionEvents[m_WriteBuffer ^ 1].size(); }
    const dynamic_array<ParticleCollisionEventRecord>& GetReadableCollisionEvents() const { return m_CollisionEvents[m_WriteBuffer ^ 1]; }
    const dynamic_array<ParticleCollisionEventRecord>& GetWritableCollisionEvents() const { return m_CollisionEvents[m_WriteBuffer]; }

private:
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    dynamic_array<ParticleCollisionEventRecord> m_CollisionEvents[2];
    int m_WriteBuffer;
    bool m_UsesAxisOfRotation;
    bool m_UsesRotationalSpeed;
    bool m_UsesCollisionEvents;
    int m_ExtraArrayCount;
};
