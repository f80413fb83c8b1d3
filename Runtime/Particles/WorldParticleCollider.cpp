/*
 * Tests each particle's latest movement with one ray and, on a hit, reflects the particle, reports
 * the contact, drains energy and may remove the particle. Update expects positions already
 * advanced by velocity * dt, because it works back from them to the start of the step. The
 * collision is computed in world space and the result is stored back in the space the particles
 * use.
 */
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(WorldParticleCollider)

WorldParticleCollider::WorldParticleCollider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
    // The members have no initialisers, so this call gives them their first values. Called from a
    // constructor, it runs this class's Reset even for a derived object.
    Reset();
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    minKillVelocity = 0.0f;
    bounceFactor = 0.5f;
    collisionEnergyLoss = 0.0f;
    // With all 32 bits set, the mask excludes no layer from the ray.
    collidesWith.m_Bits = 0xFFFFFFFFu;
    sendCollisionMessage = false;
}

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(bounceFactor, "m_BounceFactor");
    transfer.Transfer(collisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(collidesWith, "m_CollidesWith");
    transfer.Transfer(sendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(minKillVelocity, "m_MinKillVelocity");
}
DUROZ_IMPLEMENT_SERIALIZE(WorldParticleCollider)

void WorldParticleCollider::Update(ParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    IRaycast* raycast = GetIRaycast();
    Duroz::GameObject* own = GetGameObject();
    const Transform* transform = own != nullptr ? own->QueryComponent<Transform>() : nullptr;
    if (raycast == nullptr || transform == nullptr)
        return;
    const bool world = info.useWorldSpace;
    // Both matrices leave out scale, so lengths are equal in the two spaces and p.size can be
    // added to a world distance.
    const Matrix4x4f toWorld = world ? Matrix4x4f::identity : transform->GetLocalToWorldMatrixNoScale();
    const Matrix4x4f toLocal = world ? Matrix4x4f::identity : transform->GetWorldToLocalMatrixNoScale();
    const float killSquared = minKillVelocity * minKillVelocity;
    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        const Vector3f position = toWorld.MultiplyPoint3(p.position);
        const Vector3f velocity = toWorld.MultiplyVector3(p.velocity);
        const Vector3f d = velocity * dt;
        const float length = Magnitude(d);
        RaycastHitInfo hit;
        // The length check comes first, so a particle at rest never reaches the division. The ray
        // starts where the step began and runs half a size past its end, so that the particle's
        // edge makes contact, not its centre.
        if (length < 1e-5f || !raycast->Raycast(Ray(position - d, d / length), length + p.size * 0.5f, collidesWith.m_Bits, &hit))
        {
            i++;
            continue;
        }
        const Vector3f bounced = velocity * bounceFactor;
        // Reflects the already damped velocity: (1, -4, 0) with a factor of 0.5 becomes (0.5, -2,
        // 0), and a normal of (0, 1, 0) turns that into (0.5, 2, 0).
        const Vector3f newVelocity = bounced - hit.normal * (2.0f * Dot(bounced, hit.normal));
        p.velocity = toLocal.MultiplyVector3(newVelocity);
        // Slightly more than half the size leaves a small gap to the surface.
        p.position = toLocal.MultiplyPoint3(hit.point + hit.normal * (p.size * 0.51f));

        // Comes before the energy loss, so a hit that ends the particle is reported too.
        if (sendCollisionMessage && own != nullptr)
        {
            Object* hitObject = FindObjectByInstanceID(hit.colliderInstanceID);
            Duroz::GameObject* other = hitObject != nullptr && hitObject->IsDerivedFrom(kClassID_Component)
                                           ? static_cast<Duroz::Component*>(hitObject)->GetGameObject()
                                           : nullptr;
            if (other != nullptr)
            {
                MessageData toOwn = MessageData::ObjectPointer(other, kClassID_GameObject);
                own->SendMessageAny(kOnParticleCollision, toOwn);
                MessageData toOther = MessageData::ObjectPointer(own, kClassID_GameObject);
                other->SendMessageAny(kOnParticleCollision, toOther);
            }
        }
        p.energy -= collisionEnergyLoss;
        // The negated test also removes a particle whose energy is NaN. A minKillVelocity of 0
        // removes none for their speed.
        if (!(p.energy > 0.0f) || SqrMagnitude(newVelocity) < killSquared)
        {
            // The last particle takes this slot and i stays, so that it is tested next; the order
            // of the array is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        info.Encapsulate(p.position);
        i++;
    }
}
