// The legacy particle effect's emitter: it owns the particles of its game object, creates new
// ones once per frame (where they start is the concrete emitter's choice) and drives the
// animator and the world collider of the same object, which have no update of their own.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Serialization/ObjectSerialization.h"

struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    // Radians, and radians per second.
    float rotation;
    float angularVelocity;
    // Remaining and initial lifetime, seconds; dead once energy is no longer above 0.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 48, "a legacy particle is 48 bytes");

typedef dynamic_array<Particle> ParticleArray;

const int kMaxLegacyParticleCount = 16250;

// What the emitter shares with its animator, collider and renderer each frame.
struct PrivateParticleInfo
{
    PrivateParticleInfo() { ResetBounds(); }
    void ResetBounds();
    void Encapsulate(const Vector3f& p)
    {
        aabb.m_Min = Min(aabb.m_Min, p);
        aabb.m_Max = Max(aabb.m_Max, p);
    }

    MinMaxBox aabb;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitOn = false;
    bool isEmitOn = false;
};

// The record scripts read and write: rotation and angular velocity in degrees, colour 0..1.
struct LegacyParticleScriptRecord
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};

class ParticleEmitter;
class Transform;
struct ParticleEmitterNode : ListLinks<ParticleEmitterNode>
{
    ParticleEmitter* owner = nullptr;
};

// The legacy components' generators, seeded at start-up and again after every level load.
namespace LegacyParticleRandom
{
    XorShiftRandom& Emission();
    XorShiftRandom& Ellipsoid();
    XorShiftRandom& Mesh();
    XorShiftRandom& Animator();
    void Reseed();
    // min x r + max x (1 - r), r the next unit value.
    float Ranged(XorShiftRandom& random, float minimum, float maximum);
    // Next mod n, -(Next mod -n) for a negative n, 0 without a draw for 0.
    int Int(XorShiftRandom& random, int n);
    // A point inside the ball of the given semi-axes: z, angle, then the radius as the cube
    // root of a unit value.
    Vector3f InUnitBall(XorShiftRandom& random, const Vector3f& scale);
}

// value / 360 x 2 pi, and back.
inline float LegacyDegreesToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.14159265f;
}
inline float LegacyRadiansToDegrees(float radians)
{
    return radians * 0.5f / 3.14159265f * 360.0f;
}
// Each channel clamped to 0..1, x 255, + 0.5, truncated.
ColorRGBA32 LegacyParticleColor(const ColorRGBAf& color);

class ParticleEmitter : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(ParticleEmitter, Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    ParticleEmitter(MemoryLabel label, CreationMode mode);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;

    // The player-loop step: every linked emitter with the frame's delta time.
    static void UpdateAll();
    static int GetLinkedCount();
    void UpdateParticleEmitter(float dt);

    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    bool IsLinked() const { return m_Node.IsInList(); }

    // Adds and sets up up to count particles.
    void Emit(unsigned count, float inverseDt);
    // Script's Emit(count): the emitter positions are reset and no emitter velocity is added.
    void EmitFromScript(unsigned count);
    // One particle with the given values; rotation in degrees, angular velocity in degrees per
    // second.
    void EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color, float rotation,
                 float angularVelocity);
    void ClearParticles();
    // False with "Reading out of bounds particles" logged when [first, first + count) is not
    // within the array.
    bool GetParticles(LegacyParticleScriptRecord* out, int first, int count) const;
    void SetParticles(const LegacyParticleScriptRecord* in, int count);

    ParticleArray& GetParticleArray() { return m_Particles; }
    const ParticleArray& GetParticleArray() const { return m_Particles; }
    PrivateParticleInfo& GetInfo() { return m_Info; }
    const PrivateParticleInfo& GetInfo() const { return m_Info; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }

    // The stored settings, read and written directly.
    float minSize, maxSize;
    float minEnergy, maxEnergy;
    float minEmission, maxEmission;
    float emitterVelocityScale;
    Vector3f worldVelocity;
    Vector3f localVelocity;
    Vector3f tangentVelocity;
    Vector3f rndVelocity;
    bool useWorldSpace;
    bool rndRotation;
    float rndAngularVelocity;
    float angularVelocity;
    bool oneShot;

protected:
    // Sets up the particles [first, end) of the array; each new particle's energy comes first
    // from the concrete emitter's generator through SetupEnergy.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, int first) = 0;
    void SetupEnergy(Particle& particle, XorShiftRandom& random) const;
    // Rotation, angular velocity, colour and size, as every emitter sets them last.
    void SetupCommon(Particle& particle, XorShiftRandom& random) const;
    float FrameDelta() const;
    const Transform* GetTransform() const;
    Vector3f WorldPosition() const;

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleArray m_Particles;
    PrivateParticleInfo m_Info;

private:
    void TimedEmit(float dt);
    void ResetEmitterPos();
    void UpdateManagerState(bool active);

    float m_EmissionRemainder;
    bool m_Enabled;
    bool m_Emit;
    bool m_FirstFrame;
    ParticleEmitterNode m_Node;
};
