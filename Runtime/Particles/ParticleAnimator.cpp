/*
 * Update takes the emitter's particle array and its shared info, removes the particles whose
 * energy has run out, moves the others on by dt and rebuilds the bounds in info from the
 * survivors. The autodestruct state advances there too: armed becomes seen once there are
 * particles, and an empty array after that destroys the game object while the world is playing.
 */
#include "Runtime/Particles/ParticleAnimator.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ParticleAnimator)

ParticleAnimator::ParticleAnimator(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , worldRotationAxis(0.0f, 0.0f, 0.0f)
    , localRotationAxis(0.0f, 0.0f, 0.0f)
    , rndForce(0.0f, 0.0f, 0.0f)
    , force(0.0f, 0.0f, 0.0f)
    , damping(1.0f)
    , sizeGrow(0.0f)
    , doesAnimateColor(true)
    , stopSimulation(false)
    , m_Autodestruct(kAutodestructOff)
{
    // Entry 0 is the colour at birth and entry 4 the one at death, so the default fades in and out
    // again.
    const uint8_t alphas[kColorCount] = { 10, 180, 255, 180, 10 };
    for (int i = 0; i < kColorCount; i++)
        colorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static const char* const kColorNames[kColorCount] = { "colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]",
                                                          "colorAnimation[4]" };
    const int kSimple = 0x800;
    const int kVector = 0x200000;
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < kColorCount; i++)
        transfer.Transfer(colorAnimation[i], kColorNames[i], kSimple);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis", kVector);
    transfer.Transfer(localRotationAxis, "localRotationAxis", kVector);
    transfer.Transfer(sizeGrow, "sizeGrow", kSimple);
    transfer.Transfer(rndForce, "rndForce", kSimple | kVector);
    transfer.Transfer(force, "force", kSimple | kVector);
    transfer.Transfer(damping, "damping", kSimple);
    transfer.Transfer(stopSimulation, "stopSimulation", kHideInEditorMask);
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    // The stream holds only a bool. Reading true arms an animator that was off but keeps the seen
    // state, as max(2, 1) is 2.
    if (transfer.IsReading())
        m_Autodestruct = !autodestruct ? kAutodestructOff : std::max<int>(m_Autodestruct, kAutodestructArmed);
    damping = damping < 0.0f ? 0.0f : std::min(damping, 1.0f);
}
DUROZ_IMPLEMENT_SERIALIZE(ParticleAnimator)

bool ParticleAnimator::IsAutodestructPending(const PrivateParticleInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff || !IsWorldPlaying())
        return false;
    // Once particles were seen, an empty array is enough; before that the emitter must have
    // emitted and then stopped.
    if (m_Autodestruct == kAutodestructParticlesSeen)
        return true;
    return info.hadEverEmitOn && !info.isEmitOn;
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorCount]) const
{
    for (int i = 0; i < kColorCount; i++)
    {
        const ColorRGBA32& c = colorAnimation[i];
        out[i] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf in[kColorCount])
{
    for (int i = 0; i < kColorCount; i++)
        colorAnimation[i] = LegacyParticleColor(in[i]);
}

void ParticleAnimator::Update(ParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    if (particles.empty())
    {
        if (IsAutodestructPending(info))
            DestroyObjectDelayed(GetGameObject(), -100.0f);
        return;
    }
    // Noted before the stopSimulation test, so a halted animator still remembers that it had
    // particles.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructParticlesSeen;
    if (stopSimulation)
        return;
    info.ResetBounds();

    const Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Vector3f axis = worldRotationAxis + localRotationAxis;
    // Both axes are brought into the space the particles live in, world or local, before they are
    // added.
    if (transform != nullptr)
        axis = info.useWorldSpace ? worldRotationAxis + transform->TransformDirection(localRotationAxis)
                                  : transform->InverseTransformDirection(worldRotationAxis) + localRotationAxis;
    // Powers of dt make the result independent of the frame rate: damping 0.5 over two steps of
    // 0.5 s leaves half the velocity, as one step of 1 s does.
    const float damp = std::pow(damping, dt);
    const float grow = std::pow(sizeGrow + 1.0f, dt);
    const Vector3f f = force * dt;
    const Vector3f rf = rndForce * dt;
    const Vector3f ad = axis * dt;
    // Reversed because energy counts down. With startEnergy 4 and energy 3, t is 3 and picks
    // table[3], which is colorAnimation[1], a quarter of the way through life.
    const ColorRGBA32 table[kColorCount] = { colorAnimation[4], colorAnimation[3], colorAnimation[2], colorAnimation[1], colorAnimation[0] };
    // Keeps index at 3 or below, so that index + 1 stays inside the table for a newborn particle
    // too.
    const float limit = 4.0f - 1e-5f;
    XorShiftRandom& random = LegacyParticleRandom::Animator();

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // The last particle fills the gap and i stays put, so it is aged in the next pass. This
        // changes the order of the array. The negated test also removes a NaN energy.
        if (!(p.energy > 0.0f))
        {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (doesAnimateColor)
        {
            float t = p.energy * 4.0f / p.startEnergy;
            if (!(t <= limit))
                t = limit;
            const unsigned index = unsigned(t);
            const unsigned w = unsigned((t - float(index)) * 255.0f + 0.5f);
            p.color = BlendColorsPacked(table[index], table[index + 1], w);
        }
        const float r1 = random.NextFloat01();
        const float r2 = random.NextFloat01();
        const float r3 = random.NextFloat01();
        // Each random term spans -rf to +rf: a draw of 0 gives +rf, 0.5 gives nothing.
        p.velocity = f + p.velocity * damp +
                     Vector3f(rf.x * (1.0f - r1) - rf.x * r1, rf.y * (1.0f - r2) - rf.y * r2, rf.z * (1.0f - r3) - rf.z * r3);
        // Turns the velocity after force and damping, and before the position uses it.
        p.velocity = p.velocity + Cross(ad, p.velocity);
        p.position = p.position + p.velocity * dt;
        p.size *= grow;
        info.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        i++;
    }
    // Growing particles are largest at the end of life: size 0.5, sizeGrow 1 and maxEnergy 3 give
    // 0.5 * 2^3 = 4.
    if (sizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(sizeGrow + 1.0f, info.maxEnergy);
}
