/*
 * Keeps at most one Box2D joint behind each joint component and supplies the numeric helpers that
 * concrete joints share. Recreate drops the old joint and, when the component may have one, calls
 * the subclass's Create; CreateJoint then completes the definition and stores the result in
 * m_Joint. Setters, activation and the body hooks lead into Recreate or DestroyJoint, so a null
 * m_Joint is a normal state that readers must check for. AnchoredJoint2D adds two anchors, stored
 * unscaled and scaled by GetLocalAnchors.
 */
#include "Runtime/Physics2D/Joint2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DComponentHooks.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Joint2D)
DUROZ_IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D)

namespace
{
    const float kMinimumJointTimeStep = 0.0001f;

    void RecreateJointFromBody(Joint2D& joint)
    {
        joint.Recreate();
    }

    void DestroyJointFromBody(Joint2D& joint)
    {
        // False makes a hinge or slider forget its zero angle, so the next build measures it
        // afresh.
        joint.DestroyJoint(false);
    }

    bool IsFiniteAnchor(const Vector2f& anchor)
    {
        return std::isfinite(anchor.x) && std::isfinite(anchor.y);
    }

    bool IsActiveGameObject(const Duroz::GameObject* gameObject)
    {
        return gameObject != nullptr && gameObject->IsActive();
    }

    Vector2f LossyScale2D(const Duroz::GameObject* gameObject)
    {
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        if (transform == nullptr)
            return Vector2f(1.0f, 1.0f);
        const Vector3f scale = transform->GetWorldScaleLossy();
        return Vector2f(scale.x, scale.y);
    }
}

float ClampJointValue(float value, float minimum, float maximum)
{
    // Negated because comparisons with NaN are false: a plain `value < minimum` would let NaN
    // through to the last line, which would return the maximum.
    if (!(value >= minimum))
        return minimum;
    return value < maximum ? value : maximum;
}

JointMotor2D ClampJointMotor(const JointMotor2D& motor)
{
    JointMotor2D clamped;
    clamped.m_MotorSpeed = ClampJointValue(motor.m_MotorSpeed, -kJoint2DValueLimit, kJoint2DValueLimit);
    clamped.m_MaximumMotorForce = ClampJointValue(motor.m_MaximumMotorForce, 0.0f, kJoint2DValueLimit);
    return clamped;
}

void GetInverseMassAndInertia(const b2Body& body, float& inverseMass, float& inverseInertia)
{
    // Zeroed first, so each early return below leaves valid outputs; a body with fixed rotation
    // still gets its inverse mass.
    inverseMass = 0.0f;
    inverseInertia = 0.0f;
    if (body.GetType() != b2_dynamicBody)
        return;
    const float mass = body.GetMass();
    if (mass > 0.0f)
        inverseMass = 1.0f / mass;
    if (body.IsFixedRotation())
        return;
    const b2Vec2 center = body.GetLocalCenter();
    // Box2D gives the inertia about the body's origin, so the parallel axis term comes off: mass
    // 2, centre 3 away and inertia 20 leave 20 - 2 * 9 = 2, an inverse of 0.5.
    const float centroidal = body.GetInertia() - mass * b2Dot(center, center);
    if (centroidal > 0.0f)
        inverseInertia = 1.0f / centroidal;
}

void GetSpringStiffness(float mass, float frequency, float dampingRatio, float& stiffness, float& damping)
{
    // For mass 1, 1 Hz and ratio 0.5, omega is 6.283, the stiffness 39.48 and the damping 6.283.
    const float omega = 2.0f * b2_pi * frequency;
    stiffness = mass * omega * omega;
    damping = 2.0f * mass * dampingRatio * omega;
}

void SavedReferenceAngle2D::Update(bool keep, bool hasJoint, float jointReferenceAngle)
{
    // Asking to keep the angle without a live joint also forgets it. That is why switching off and
    // on measures a new zero: the joint is already gone when Recreate asks to keep it.
    present = keep && hasJoint;
    if (present)
        radians = jointReferenceAngle;
}

float SavedReferenceAngle2D::ForCreation(const Joint2D& joint) const
{
    if (present)
        return radians;
    const b2Body* own = joint.GetOwnBody();
    const b2Body* connected = joint.GetConnectedBody();
    return own != nullptr && connected != nullptr ? connected->GetAngle() - own->GetAngle() : 0.0f;
}

// The joint base.

Joint2D::Joint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CollideConnected(false)
    , m_Joint(nullptr)
{
}

// Destroyed alone, without a deactivation first: the Box2D joint must not outlive it.
Joint2D::~Joint2D()
{
    // Calls the non-virtual helper, since a virtual call from here would not reach a subclass's
    // DestroyJoint.
    DestroyBox2DJoint();
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}
DUROZ_IMPLEMENT_SERIALIZE(Joint2D)
// Subclasses in other files transfer it as their base.
DUROZ_INSTANTIATE_TRANSFER(Joint2D)

void Joint2D::InitializeClass()
{
    Physics2DComponentHooks& hooks = GetPhysics2DComponentHooks();
    hooks.recreateJoint = &RecreateJointFromBody;
    hooks.destroyJoint = &DestroyJointFromBody;
}

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int)mode == kAwakeCreatedByEngine || (int)mode == kAwakeCreatedByCode)
        Recreate();
}

void Joint2D::Reset()
{
    Super::Reset();
    // The fields below are written directly, because their setters would call Recreate.
    DestroyJoint(false);
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::Deactivate(int operation)
{
    DestroyJoint(false);
    Super::Deactivate(operation);
}

void Joint2D::AddToManager()
{
    Recreate();
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> rigidbody)
{
    m_ConnectedRigidBody = rigidbody;
    Recreate();
}

void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    Recreate();
}

void Joint2D::Recreate()
{
    // Runs before the checks, so a component that may no longer have a joint loses the old one
    // even though Create is not reached.
    DestroyJoint(true);
    if (IsActiveGameObject(GetGameObject()) && GetEnabled())
        Create();
}

// The base keeps no reference angle and ignores the argument; it matters only to overrides.
void Joint2D::DestroyJoint(bool)
{
    DestroyBox2DJoint();
}

void Joint2D::DestroyBox2DJoint()
{
    if (m_Joint == nullptr)
        return;
    b2World* world = GetPhysics2DWorld();
    // Box2D allows no joint to be destroyed while a step has the world locked, so m_Joint then
    // keeps pointing to the live joint.
    if (world == nullptr || world->IsLocked())
        return;
    world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

Rigidbody2D* Joint2D::GetConnectedRigidBodyPtr() const
{
    return m_ConnectedRigidBody.Resolve();
}

bool Joint2D::MayCreate(bool needsConnectedBody) const
{
    if (!IsActiveGameObject(GetGameObject()))
        return false;
    const Rigidbody2D* connected = GetConnectedRigidBodyPtr();
    // No connected body means the ground, which is refused only to callers that need a real one.
    if (connected == nullptr)
        return !needsConnectedBody;
    return IsActiveGameObject(connected->GetGameObject());
}

b2Body* Joint2D::GetOwnBody() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    Rigidbody2D* rigidbody = gameObject != nullptr ? gameObject->QueryComponentExact<Rigidbody2D>() : nullptr;
    if (rigidbody == nullptr)
        return nullptr;
    if (rigidbody->GetBody() == nullptr)
        rigidbody->CreateBody();
    return rigidbody->GetBody();
}

b2Body* Joint2D::GetConnectedBody() const
{
    Rigidbody2D* connected = GetConnectedRigidBodyPtr();
    if (connected == nullptr)
        return GetPhysics2DGroundBody();
    if (connected->GetBody() == nullptr)
        connected->CreateBody();
    return connected->GetBody();
}

void Joint2D::CreateJoint(b2JointDef& definition)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    b2World* world = GetPhysics2DWorld();
    // Checked before the bodies are fetched, because GetOwnBody and GetConnectedBody may create
    // one in the world.
    if (!IsActiveGameObject(gameObject) || world == nullptr || world->IsLocked())
        return;
    b2Body* own = GetOwnBody();
    if (own == nullptr)
    {
        // A scene file may hold a joint without the rigid body it requires.
        WarningStringObject(Format("Cannot create 2D joint on '%s' as it has no Rigidbody2D.\n", gameObject->GetName()), GetInstanceID());
        return;
    }
    b2Body* connected = GetConnectedBody();
    if (connected == nullptr)
        return;
    // Box2D requires two different bodies. m_Joint stays null here when Recreate has already
    // removed the old joint.
    if (own == connected)
    {
        WarningStringObject(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", gameObject->GetName()), GetInstanceID());
        return;
    }
    // Stored as a Joint2D pointer, so it must be cast back to Joint2D, not to a subclass. These
    // four fields overwrite whatever Create put there.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.bodyA = own;
    definition.bodyB = connected;
    definition.collideConnected = m_CollideConnected;
    m_Joint = world->CreateJoint(&definition);
}

float Joint2D::ReciprocalTimeStep(float timeStep, bool& valid)
{
    // A step of 0.02 gives 50; 0.00005 lies below the minimum and gives 0 with valid false, as
    // does NaN.
    valid = timeStep >= kMinimumJointTimeStep;
    return valid ? 1.0f / timeStep : 0.0f;
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    bool valid = false;
    const float inverse = ReciprocalTimeStep(timeStep, valid);
    if (m_Joint == nullptr || !valid)
        return Vector2f(0.0f, 0.0f);
    // Box2D multiplies the last step's impulse by the inverse time step: 0.2 at 50 per second is a
    // force of 10.
    const b2Vec2 force = m_Joint->GetReactionForce(inverse);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    bool valid = false;
    const float inverse = ReciprocalTimeStep(timeStep, valid);
    if (m_Joint == nullptr || !valid)
        return 0.0f;
    return m_Joint->GetReactionTorque(inverse);
}

// Anchored joints.

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Anchor(0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f)
{
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
}
DUROZ_IMPLEMENT_SERIALIZE(AnchoredJoint2D)
// Subclasses in other files transfer it as their base.
DUROZ_INSTANTIATE_TRANSFER(AnchoredJoint2D)

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One bad component resets the whole anchor: (NaN, 3) becomes (0, 0).
    if (!IsFiniteAnchor(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!IsFiniteAnchor(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a live joint the value is only stored and the next build picks it up.
    // SetConnectedBody differs: it always calls Recreate and so can bring a joint into being.
    if (GetJoint() != nullptr)
        Recreate();
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetJoint() != nullptr)
        Recreate();
}

void AnchoredJoint2D::GetLocalAnchors(Vector2f& anchorA, Vector2f& anchorB) const
{
    const Vector2f ownScale = LossyScale2D(GetGameObject());
    // An anchor of (1, 0) under a scale of 2 becomes (2, 0). Anchors are scaled at this call, so a
    // later change of scale needs a rebuild to reach Box2D.
    anchorA = Vector2f(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    const Rigidbody2D* connected = GetConnectedRigidBodyPtr();
    const Vector2f connectedScale = connected != nullptr ? LossyScale2D(connected->GetGameObject()) : Vector2f(1.0f, 1.0f);
    anchorB = Vector2f(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
}
