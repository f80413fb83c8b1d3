/*
 * Runs the legacy particle emitters: a linked list of active emitters is walked once per update,
 * and each one emits, then hands its particle array to the animator, the collider and the renderer
 * on the same object. Emission over time, from scripts and of single particles all append to that
 * array up to a fixed limit. Emit works out a common velocity offset and rotation and leaves the
 * filling of the new particles to SetupParticles. The random streams are shared by all emitters
 * and restart after a level load, so the order of draws affects the results.
 */
#include "Runtime/Particles/ParticleEmitter.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ParticleEmitter)

namespace ParticleEmitterDetail
{
    const uint32_t kEmissionSeed = 5;
    const uint32_t kEllipsoidSeed = 3;
    const uint32_t kMeshSeed = 4;
    const uint32_t kAnimatorSeed = 2;
    const float kMaxEnergy = 1e20f;
    const float kMinFrameDelta = 1e-4f;

    struct Generators
    {
        // The seeds sit in the member initialisers, so a default-constructed Generators is the
        // start state and Reseed only has to assign one. Separate streams keep draws for one
        // purpose from shifting another's sequence.
        XorShiftRandom emission{ kEmissionSeed };
        XorShiftRandom ellipsoid{ kEllipsoidSeed };
        XorShiftRandom mesh{ kMeshSeed };
        XorShiftRandom animator{ kAnimatorSeed };
    };

    Generators& TheGenerators()
    {
        static Generators generators;
        return generators;
    }

    // The sentinel of a circular list, made on first use so that it does not depend on the order
    // of static initialisation. Inserting before it appends at the end, and a walk stops on
    // reaching it again.
    ParticleEmitterNode& Head()
    {
        static ParticleEmitterNode head;
        if (!head.IsInList())
            head.MakeEmptyHead();
        return head;
    }
}

namespace LegacyParticleRandom
{
    XorShiftRandom& Emission() { return ParticleEmitterDetail::TheGenerators().emission; }
    XorShiftRandom& Ellipsoid() { return ParticleEmitterDetail::TheGenerators().ellipsoid; }
    XorShiftRandom& Mesh() { return ParticleEmitterDetail::TheGenerators().mesh; }
    XorShiftRandom& Animator() { return ParticleEmitterDetail::TheGenerators().animator; }

    void Reseed()
    {
        ParticleEmitterDetail::TheGenerators() = ParticleEmitterDetail::Generators();
    }

    float Ranged(XorShiftRandom& random, float minimum, float maximum)
    {
        // The blend runs backwards: r = 0 gives the maximum. With 2, 6 and r = 0.25 the result is
        // 0.5 + 4.5 = 5. One value is drawn even when both ends are equal, so the stream advances
        // all the same.
        const float r = random.NextFloat01();
        return minimum * r + maximum * (1.0f - r);
    }

    int Int(XorShiftRandom& random, int n)
    {
        // The result has the sign of n and stays short of it: 5 gives 0 to 4, -5 gives -4 to 0.
        // For 0 nothing is drawn, which avoids a modulo by zero. The unsigned subtraction yields
        // the magnitude even for the lowest int.
        if (n > 0)
            return int(random.Next() % uint32_t(n));
        if (n < 0)
            return -int(random.Next() % (uint32_t(0) - uint32_t(n)));
        return 0;
    }

    Vector3f InUnitBall(XorShiftRandom& random, const Vector3f& scale)
    {
        // A uniform z and a uniform angle give an even spread of directions. The cube root evens
        // out the volume: a draw of 0.125 gives k = 0.5, the half radius that encloses an eighth
        // of the ball. Separate statements fix the order of the draws.
        const float z = Ranged(random, -1.0f, 1.0f);
        const float a = Ranged(random, 0.0f, 2.0f * 3.14159265f);
        const float k = std::pow(random.NextFloat01(), 0.33333334f);
        const float s = std::sqrt(1.0f - z * z);
        return Vector3f(std::cos(a) * s * scale.x * k, std::sin(a) * s * scale.y * k, z * scale.z * k);
    }
}

ColorRGBA32 LegacyParticleColor(const ColorRGBAf& color)
{
    const auto channel = [](float c) {
        // The negated test sends NaN to 0 as well, since converting it to uint8_t would be
        // undefined. A value of 0.5 becomes 128.
        const float clamped = !(c > 0.0f) ? 0.0f : std::min(c, 1.0f);
        return uint8_t(clamped * 255.0f + 0.5f);
    };
    return ColorRGBA32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

void PrivateParticleInfo::ResetBounds()
{
    aabb = MinMaxBox();
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , minSize(0.1f)
    , maxSize(0.1f)
    , minEnergy(3.0f)
    , maxEnergy(3.0f)
    , minEmission(50.0f)
    , maxEmission(50.0f)
    , emitterVelocityScale(0.05f)
    , worldVelocity(0.0f, 0.0f, 0.0f)
    , localVelocity(0.0f, 0.0f, 0.0f)
    , tangentVelocity(0.0f, 0.0f, 0.0f)
    , rndVelocity(0.0f, 0.0f, 0.0f)
    , useWorldSpace(true)
    , rndRotation(false)
    , rndAngularVelocity(0.0f)
    , angularVelocity(0.0f)
    , oneShot(false)
    , m_EmitterPosition(0.0f, 0.0f, 0.0f)
    , m_PreviousEmitterPosition(0.0f, 0.0f, 0.0f)
    , m_Particles(kMemParticles)
    , m_EmissionRemainder(0.0f)
    , m_Enabled(true)
    , m_Emit(true)
    , m_FirstFrame(true)
{
    m_Node.owner = this;
}

ParticleEmitter::~ParticleEmitter()
{
    // The list holds a raw pointer to this node, so it must be unlinked before its memory goes
    // away.
    m_Node.RemoveFromList();
}

// The names and the order of these calls define the stored layout, so changing them affects
// existing data. Live particles, the emission remainder and the first-frame flag are runtime state
// and are not transferred here.
template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    const int kSimple = 0x800;
    const int kVector = 0x200000;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_Emit, "m_Emit", kSimple);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", kSimple);
    transfer.Transfer(maxSize, "maxSize", kSimple);
    transfer.Transfer(minEnergy, "minEnergy", kSimple);
    transfer.Transfer(maxEnergy, "maxEnergy", kSimple);
    transfer.Transfer(minEmission, "minEmission", kSimple);
    transfer.Transfer(maxEmission, "maxEmission", kSimple);
    transfer.Transfer(worldVelocity, "worldVelocity", kSimple | kVector);
    transfer.Transfer(localVelocity, "localVelocity", kSimple | kVector);
    transfer.Transfer(rndVelocity, "rndVelocity", kSimple | kVector);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(tangentVelocity, "tangentVelocity", kVector);
    transfer.Transfer(angularVelocity, "angularVelocity", kSimple);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", kSimple);
    transfer.Transfer(rndRotation, "rndRotation", kSimple);
    transfer.Transfer(useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(oneShot, "m_OneShot");
}
DUROZ_IMPLEMENT_SERIALIZE(ParticleEmitter)

void ParticleEmitter::InitializeClass()
{
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Register(&LegacyParticleRandom::Reseed);
    GetParticleHooks().updateLegacyEmitters = &ParticleEmitter::UpdateAll;
}

void ParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[GlobalCallbacks::kAfterLevelLoad].Unregister(&LegacyParticleRandom::Reseed);
    // The hook is cleared only if it still points here, so that a replacement set by other code
    // survives.
    if (GetParticleHooks().updateLegacyEmitters == &ParticleEmitter::UpdateAll)
        GetParticleHooks().updateLegacyEmitters = nullptr;
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool active = GetGameObject() != nullptr && GetGameObject()->IsActive();
    if (active)
        ResetEmitterPos();
    // A one-shot emitter fires only while its array is empty, so clearing it lets the burst happen
    // again after loading.
    if (oneShot)
        ClearParticles();
    UpdateManagerState(active);
}

void ParticleEmitter::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_Info.hadEverEmitOn = false;
    m_Node.RemoveFromList();
}

// Links or unlinks only when the state differs, so repeated calls do no harm. It goes by the
// active flag alone: a disabled emitter stays linked and is passed over in UpdateParticleEmitter.
void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active && !m_Node.IsInList())
        m_Node.InsertBefore(ParticleEmitterDetail::Head());
    else if (!active && m_Node.IsInList())
        m_Node.RemoveFromList();
}

void ParticleEmitter::UpdateAll()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Written as a negation so that a NaN delta is skipped too.
    if (!(dt >= ParticleEmitterDetail::kMinFrameDelta))
        return;
    ParticleEmitterNode& head = ParticleEmitterDetail::Head();
    for (ParticleEmitterNode* node = head.next; node != &head;)
    {
        // Read before the update, which may destroy the owner and its node.
        ParticleEmitterNode* next = node->next;
        node->owner->UpdateParticleEmitter(dt);
        node = next;
    }
}

int ParticleEmitter::GetLinkedCount()
{
    int count = 0;
    const ParticleEmitterNode& head = ParticleEmitterDetail::Head();
    for (const ParticleEmitterNode* node = head.next; node != &head; node = node->next)
        count++;
    return count;
}

const Transform* ParticleEmitter::GetTransform() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

Vector3f ParticleEmitter::WorldPosition() const
{
    const Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

float ParticleEmitter::FrameDelta() const
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

void ParticleEmitter::UpdateParticleEmitter(float dt)
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;
    // The info is filled in before the animator and the collider run, because both receive it.
    // hadEverEmitOn stays set after emission stops, until Deactivate clears it.
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = maxSize;
    m_Info.maxEnergy = maxEnergy < 0.0f ? 0.0f : std::min(maxEnergy, ParticleEmitterDetail::kMaxEnergy);
    m_Info.useWorldSpace = useWorldSpace;
    if (m_Emit)
        m_Info.hadEverEmitOn = true;
    m_Info.isEmitOn = m_Emit;

    ParticleAnimator* animator = gameObject->QueryComponent<ParticleAnimator>();
    // An empty one-shot array would normally start a new burst. When the animator is about to
    // destroy the object because the burst has died out, emitting again would keep it alive.
    if (m_Emit && !(animator != nullptr && oneShot && m_Particles.empty() && animator->IsAutodestructPending(m_Info)))
        TimedEmit(dt);
    if (animator != nullptr)
        animator->Update(m_Particles, m_Info, dt);
    // The animator may have destroyed the object.
    gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (WorldParticleCollider* collider = gameObject->QueryComponent<WorldParticleCollider>())
        collider->Update(m_Particles, m_Info, dt);
    if (ParticleRenderer* renderer = gameObject->QueryComponent<ParticleRenderer>())
        renderer->SetPendingUpdate(true);
}

void ParticleEmitter::TimedEmit(float dt)
{
    const float cap = float(kMaxLegacyParticleCount);
    // NaN and negative settings count as none, so that the conversions below stay defined.
    const auto clamped = [cap](float v) { return !(v > 0.0f) ? 0.0f : std::min(v, cap); };
    // Room for the particles alive at once: a burst rounds its largest size, while a steady
    // emitter multiplies rate by lifetime, so 50 per second living 3 s need about 150. Fractions
    // round up, so a small product still gets a slot.
    const unsigned capacity = oneShot ? unsigned(clamped(maxEmission) + 0.5f) : unsigned(clamped(maxEmission * maxEnergy) + 0.99999994f);
    m_Particles.reserve(capacity);

    float emission = LegacyParticleRandom::Ranged(LegacyParticleRandom::Emission(), minEmission, maxEmission);
    if (float(capacity) < emission)
        emission = float(capacity);
    emission = clamped(emission);
    unsigned count = 0;
    if (oneShot)
        count = m_Particles.empty() ? unsigned(emission + 0.5f) : 0u;
    else
    {
        // The fraction is carried over so that low rates are not lost. At 10 per second and dt =
        // 0.25 the value is 2.5: 2 are emitted and 0.5 is kept, and the next frame reaches 3.
        const float v = clamped(emission * dt + m_EmissionRemainder);
        count = unsigned(v);
        m_EmissionRemainder = v - float(count);
    }
    count = std::min<unsigned>(count, unsigned(m_Particles.capacity() - m_Particles.size()));

    if (useWorldSpace)
    {
        // Recorded even in frames that emit nothing, so the distance used for the inherited
        // velocity spans one frame and not the time since the last emission.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = WorldPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    if (count >= 1)
        Emit(count, dt > 1e-5f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::ResetEmitterPos()
{
    m_EmitterPosition = useWorldSpace ? WorldPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Equal positions mean no emitter velocity, so a jump while loading or switched off is not
    // passed on to new particles.
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::Emit(unsigned count, float inverseDt)
{
    const Transform* transform = GetTransform();
    if (count == 0 || transform == nullptr)
        return;
    // The stored positions may still be the origin from the constructor, which would look like a
    // huge jump in the first emission.
    if (m_FirstFrame)
    {
        ResetEmitterPos();
        m_FirstFrame = false;
    }
    const size_t oldSize = m_Particles.size();
    const size_t newSize = std::min<size_t>(oldSize + count, kMaxLegacyParticleCount);
    if (newSize == oldSize)
        return;
    m_Particles.resize_initialized(uint32_t(newSize), Particle{});

    Matrix3x3f rotation;
    Vector3f offset;
    if (useWorldSpace)
    {
        m_EmitterPosition = transform->GetPosition();
        QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        // World-space particles do not follow the transform, so its rotation and motion are put
        // into them at birth. Moving 0.2 in 0.1 s is a speed of 2, and a scale of 0.05 passes on
        // 0.1.
        offset = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                 (m_EmitterPosition - m_PreviousEmitterPosition) * inverseDt * emitterVelocityScale;
    }
    else
    {
        // Local particles get the transform later, so the rotation stays identity and only the
        // world velocity has to be brought into local space.
        rotation.SetIdentity();
        offset = localVelocity + transform->InverseTransformDirection(worldVelocity);
    }
    SetupParticles(m_Particles, offset, rotation, int(oldSize));
}

void ParticleEmitter::EmitFromScript(unsigned count)
{
    // With equal positions and an inverse delta of 0 the particles inherit no emitter velocity.
    // The limit here is the global maximum, not the capacity from TimedEmit.
    ResetEmitterPos();
    Emit(count, 0.0f);
}

void ParticleEmitter::SetupEnergy(Particle& particle, XorShiftRandom& random) const
{
    float e = LegacyParticleRandom::Ranged(random, minEnergy, maxEnergy);
    e = e < 0.0f ? 0.0f : std::min(e, ParticleEmitterDetail::kMaxEnergy);
    // The current frame's delta and a small margin are added to the energy but not to the start
    // value: 3 s at a delta of 0.05 gives 3.051 against 3. Even a lifetime of 0 therefore begins
    // above zero.
    particle.energy = e + FrameDelta() + 0.001f;
    particle.startEnergy = e;
}

void ParticleEmitter::SetupCommon(Particle& particle, XorShiftRandom& random) const
{
    // Without rndRotation no value is drawn, so switching it changes the later draws of this
    // stream. The range is already in radians, while the angular velocity settings are in degrees
    // and get converted.
    particle.rotation = rndRotation ? LegacyParticleRandom::Ranged(random, 0.0f, 2.0f * 3.14159265f) : 0.0f;
    particle.angularVelocity =
        LegacyDegreesToRadians(angularVelocity + LegacyParticleRandom::Ranged(random, -rndAngularVelocity, rndAngularVelocity));
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = LegacyParticleRandom::Ranged(random, minSize, maxSize);
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (m_Emit == emit)
        return;
    m_Emit = emit;
    UpdateManagerState(GetGameObject() != nullptr && GetGameObject()->IsActive());
    // Movement made while emission was off must not count as velocity in the next frame.
    if (emit)
        ResetEmitterPos();
}

void ParticleEmitter::EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color,
                              float rotation, float angularVelocityDegrees)
{
    // A full array drops the particle silently. Otherwise the given energy is used as it stands,
    // without the frame delta that SetupEnergy adds, and the bounds grow at once.
    if (m_Particles.size() >= size_t(kMaxLegacyParticleCount))
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = LegacyDegreesToRadians(rotation);
    particle.angularVelocity = LegacyDegreesToRadians(angularVelocityDegrees);
    particle.energy = particle.startEnergy = energy;
    particle.color = color;
    m_Particles.push_back(particle);
    m_Info.Encapsulate(position);
    UpdateManagerState(GetGameObject() != nullptr && GetGameObject()->IsActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateManagerState(GetGameObject() != nullptr && GetGameObject()->IsActive());
}

bool ParticleEmitter::GetParticles(LegacyParticleScriptRecord* out, int first, int count) const
{
    // In 64 bits, so that first + count cannot wrap past the check.
    if (first < 0 || count < 0 || int64_t(first) + int64_t(count) > int64_t(m_Particles.size()))
    {
        ErrorString("Reading out of bounds particles");
        return false;
    }
    // The caller provides room for count records. A failed range check returns before any is
    // written, and a count of 0 with first at the end is valid.
    for (int i = 0; i < count; i++)
    {
        const Particle& p = m_Particles[size_t(first + i)];
        LegacyParticleScriptRecord& r = out[i];
        r.position = p.position;
        r.velocity = p.velocity;
        r.size = p.size;
        r.rotation = LegacyRadiansToDegrees(p.rotation);
        r.angularVelocity = LegacyRadiansToDegrees(p.angularVelocity);
        r.energy = p.energy;
        r.startEnergy = p.startEnergy;
        r.color = ColorRGBAf(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, p.color.a / 255.0f);
    }
    return true;
}

void ParticleEmitter::SetParticles(const LegacyParticleScriptRecord* in, int count)
{
    if (count > kMaxLegacyParticleCount)
    {
        char message[128];
        snprintf(message, sizeof(message), "You are assigning more than %d particles", kMaxLegacyParticleCount);
        ErrorString(message);
        count = kMaxLegacyParticleCount;
    }
    count = std::max(count, 0);
    m_Info.ResetBounds();
    m_Particles.resize_initialized(uint32_t(count), Particle{});
    // Compacts in place: kept moves on only past a particle with energy above 0, so the next
    // record overwrites a dead one. Energies 1, 0 and 2 leave two particles, and the final resize
    // cuts off the unused tail.
    size_t kept = 0;
    for (int i = 0; i < count; i++)
    {
        const LegacyParticleScriptRecord& r = in[i];
        Particle& p = m_Particles[kept];
        p.position = r.position;
        m_Info.Encapsulate(r.position);
        p.velocity = r.velocity;
        p.size = r.size;
        p.rotation = LegacyDegreesToRadians(r.rotation);
        p.angularVelocity = LegacyDegreesToRadians(r.angularVelocity);
        p.energy = r.energy;
        // Raised to at least the energy, so that the remaining share of life cannot exceed 1.
        p.startEnergy = std::max(r.startEnergy, r.energy);
        p.color = LegacyParticleColor(r.color);
        if (p.energy > 0.0f)
            kept++;
    }
    m_Particles.resize_uninitialized(uint32_t(kept));
}
