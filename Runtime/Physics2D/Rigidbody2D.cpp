/*
 * Ties a game object to a Box2D body, which exists only between activation and release. The
 * settings live in the component's own fields; setters clamp or store them and pass them on to the
 * body if there is one, so a body created later starts from the same values. Transform changes
 * move the body, while requested moves run as temporary velocities that are undone afterwards.
 * Colliders, joints and the manager are reached through hooks and lists, and must let go before
 * the body is destroyed. Changes that Box2D forbids during a step are skipped while the world is
 * locked.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DComponentHooks.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Rigidbody2D)

namespace
{
    const float kDegreesToRadians = 0.017453292f;
    const float kRadiansToDegrees = 57.29578f;
    // Bounds positions on each axis, and also serves as the limit for rotations in degrees and for
    // the gravity scale.
    const float kPositionLimit = 1000000.0f;
    const float kMinimumMass = 0.0001f;
    // Also the upper limit for drag and, through ClampedMass, for an overridden inertia.
    const float kMaximumMass = 1000000.0f;
    const float kTeleportTolerance = 0.0001f;

    // Below the minimum, and NaN, give the value given for it.
    float Clamped(float value, float minimum, float maximum, float belowOrNaN)
    {
        // Written as a negation because each comparison with NaN is false; a plain less-than would
        // let NaN through.
        if (!(value >= minimum))
            return belowOrNaN;
        return value < maximum ? value : maximum;
    }

    float ClampedDrag(float drag)
    {
        return Clamped(drag, 0.0f, kMaximumMass, 0.0f);
    }

    float ClampedGravityScale(float scale)
    {
        return Clamped(scale, -kPositionLimit, kPositionLimit, -kPositionLimit);
    }

    // Zero, negative and NaN masses become 0.0001, so the mass stays positive and can be used as a
    // divisor or factor without special cases.
    float ClampedMass(float mass)
    {
        return Clamped(mass, kMinimumMass, kMaximumMass, kMinimumMass);
    }

    float ZAngle(const Quaternionf& rotation)
    {
        return QuaternionToEuler(rotation).z;
    }

    // Without a time manager a step of 0.02 is assumed, so the moves that divide by it still get a
    // usable value.
    float FixedDeltaTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }

    b2Vec2 ToB2(const Vector2f& v)
    {
        return b2Vec2(v.x, v.y);
    }

    Vector2f FromB2(const b2Vec2& v)
    {
        return Vector2f(v.x, v.y);
    }

    // The inertia about the body origin that Box2D takes for a centroidal inertia: Box2D
    // subtracts m|c|^2 again in float and asserts the rest is positive, so a far centre gets
    // the next float up until it is.
    float InertiaAboutOrigin(float inertia, float mass, const b2Vec2& center)
    {
        // With an offset of 1000000 and an inertia of 0.01 the float sum is 1000000 again and the
        // difference 0. One nextafter gives 1000000.0625, which leaves 0.0625.
        const float offset = mass * b2Dot(center, center);
        float about = inertia + offset;
        for (int i = 0; i < 64 && !(about - offset > 0.0f); i++)
            about = std::nextafter(about, INFINITY);
        // Last resort if the small steps did not help: doubling the offset leaves a difference
        // about as large as the offset itself.
        if (!(about - offset > 0.0f))
            about = offset * 2.0f + inertia;
        return about;
    }
}

// A quaternion holds half the angle: a quarter turn gives z and w of about 0.7071 each.
Quaternionf RotationAboutZ(float radians)
{
    return Quaternionf(0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
}

// The override values count only once their flags are set, so the initial inertia of 1 has no
// effect by itself.
Rigidbody2D::Rigidbody2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Body(nullptr)
    , m_InertiaOverride(1.0f)
    , m_CenterOfMassOverridden(false)
    , m_InertiaOverridden(false)
    , m_AppliedInertia(0.0f)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_FixedAngle(false)
    , m_IsKinematic(false)
    , m_Interpolate(kNoInterpolation)
    , m_SleepingMode(kStartAwake)
    , m_CollisionDetection(0)
{
    // The list nodes point back here, so that code walking the lists can get from a node to its
    // rigidbody.
    m_DepthNode.rigidbody = this;
    m_Interpolation.node.rigidbody = this;
}

Rigidbody2D::~Rigidbody2D()
{
    // The game object may be gone already: its colliders let go of their fixtures here.
    ReleaseBody(false);
    // ReleaseBody returns early when there is no body, so the nodes are unlinked here in any case;
    // a list must not keep a node of a destroyed object.
    m_DepthNode.RemoveFromList();
    m_Interpolation.node.RemoveFromList();
}

// Restores the stored settings only. An existing body and the overrides of inertia and centre of
// mass are left as they are.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kNoInterpolation;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

// Brings the stored values into range before they are used. Numbers are clamped, but an unknown
// mode falls back to its default, because the nearest mode would mean nothing.
void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampedMass(m_Mass);
    m_LinearDrag = ClampedDrag(m_LinearDrag);
    m_AngularDrag = ClampedDrag(m_AngularDrag);
    m_GravityScale = ClampedGravityScale(m_GravityScale);
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kNoInterpolation;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// The inertia and centre of mass overrides are not transferred, so they last only as long as this
// object.
template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    handler->RegisterMessageCallback(kClassID_Rigidbody2D, kOnTransformChanged, &Rigidbody2D::OnTransformChangedMessage, kMessageParameterInt);
    handler->RegisterMessageCallback(kClassID_Rigidbody2D, kOnAnimatorMoveBuiltin, &Rigidbody2D::OnAnimatorMoveMessage, kMessageParameterAnimatorMove);
}

// A message without data becomes an empty change mask, for which TransformChanged moves nothing.
void Rigidbody2D::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(data != nullptr ? data->GetInt() : 0);
}

// The message carries a pointer to the motion, and AnimatorMove writes its result flag back into
// the sender's data.
void Rigidbody2D::OnAnimatorMoveMessage(Object* receiver, int, MessageData* data)
{
    if (data != nullptr && data->value != 0)
        static_cast<Rigidbody2D*>(receiver)->AnimatorMove(*data->GetObject<RootMotionData>());
}

Transform* Rigidbody2D::GetTransformPtr() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
}

// A missing world counts as locked, so a single test covers both cases in which the body must not
// be changed.
bool Rigidbody2D::IsWorldLocked() const
{
    const b2World* world = GetPhysics2DWorld();
    return world == nullptr || world->IsLocked();
}

// Makes the body if the game object is active, then brings it in line with the fields.
void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActive() && m_Body == nullptr)
        CreateBody();
    // With neither bit set, the stored values go through their setters, which clamp them again and
    // pass them to a body that may have existed before the load.
    if ((mode & 1) == 0 && (mode & 4) == 0)
    {
        SetMass(m_Mass);
        SetDrag(m_LinearDrag);
        SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        SetFixedAngle(m_FixedAngle);
        m_Interpolation.hasPreviousPose = false;
        SetCollisionDetectionMode(m_CollisionDetection);
        SetSleepMode(m_SleepingMode);
    }
    // With bit 4 the setters above are skipped and the shapes of the game object's hierarchy are
    // rebuilt through the hook instead.
    if ((mode & 4) != 0 && gameObject != nullptr && GetPhysics2DComponentHooks().recreateHierarchyShapes != nullptr)
        GetPhysics2DComponentHooks().recreateHierarchyShapes(*gameObject);
}

void Rigidbody2D::Deactivate(int operation)
{
    DestroyBody();
    Super::Deactivate(operation);
}

// Does nothing if there is already a body or the world is locked, so it can be called again. The
// definition is filled from the fields; the pose comes from the Transform, of which only x, y and
// the turn about z are used.
void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    const Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = GetTransformPtr();
    if (gameObject != nullptr && gameObject->IsActive() && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        const float angle = ZAngle(transform->GetRotation());
        // Box2D asserts on a body made anywhere not finite: it starts at the origin, unturned.
        if (std::isfinite(position.x) && std::isfinite(position.y))
            definition.position.Set(position.x, position.y);
        if (std::isfinite(angle))
            definition.angle = angle;
    }
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.allowSleep = m_SleepingMode != kNeverSleep;
    // The start modes matter only here: SetSleepMode later changes just whether the body may
    // sleep.
    definition.awake = m_SleepingMode != kStartAsleep;
    definition.fixedRotation = m_FixedAngle;
    definition.bullet = m_CollisionDetection == 1;
    definition.enabled = true;
    // Lets code that starts from a Box2D body get back to this component. The body must therefore
    // not outlive it, which the destructor sees to.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.gravityScale = m_GravityScale;
    m_Body = world->CreateBody(&definition);
    // There are no fixtures yet, so a dynamic body that may turn gets the stored mass and an
    // inertia of 1 until its shapes arrive.
    UpdateMassData();
    m_Interpolation.hasPreviousPose = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

// Whether the game object is still active decides what happens to the colliders: they get new
// shapes without this body, or lose their fixtures.
void Rigidbody2D::DestroyBody()
{
    const Duroz::GameObject* gameObject = GetGameObject();
    ReleaseBody(gameObject != nullptr && gameObject->IsActive());
}

// Takes everything off the body before destroying it: colliders first, then contacts and joints,
// and the manager's entry last. Calling it without a body does nothing.
void Rigidbody2D::ReleaseBody(bool stillActive)
{
    if (m_Body == nullptr)
        return;
    b2World* world = GetPhysics2DWorld();
    Physics2DComponentHooks& hooks = GetPhysics2DComponentHooks();
    // Collected first, because the hooks change the fixture list while it would be walked. A
    // collider with several fixtures is listed once for each, so a hook may be called for it
    // repeatedly.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (Collider2D* collider = GetFixtureCollider(fixture))
            colliders.push_back(collider);
    }
    for (Collider2D* collider : colliders)
    {
        // Passing this rigidbody as the one to ignore keeps the colliders from attaching to the
        // body that is about to go.
        if (stillActive && hooks.recreateShapes != nullptr)
            hooks.recreateShapes(*collider, this);
        else if (!stillActive && hooks.destroyFixtures != nullptr)
            hooks.destroyFixtures(*collider);
    }
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr)
        manager->RemoveRigidbodyContacts(this);

    // Destroying a body in Box2D also destroys the joints attached to it, so the Joint2D
    // components let go of theirs beforehand. They are copied to an array because each call
    // unlinks an edge from the list.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    }
    for (Joint2D* joint : joints)
    {
        if (hooks.destroyJoint != nullptr)
            hooks.destroyJoint(*joint);
    }

    if (world != nullptr)
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (manager != nullptr)
        manager->RemoveRigidbody(*this);
}

// Drops the pointer and the list entries without touching Box2D, colliders or joints. It is for a
// body that is destroyed elsewhere; a living one would stay in the world with its user data still
// pointing here.
void Rigidbody2D::ForgetBody()
{
    m_Body = nullptr;
    m_DepthNode.RemoveFromList();
    m_Interpolation.node.RemoveFromList();
}

// Rebuilds each joint of the body after its pose or scale changed. The joints are collected first,
// since recreating one alters the list.
void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr || GetPhysics2DComponentHooks().recreateJoint == nullptr)
        return;
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    }
    for (Joint2D* joint : joints)
        GetPhysics2DComponentHooks().recreateJoint(*joint);
}

// Makes the body follow its Transform. The change may also come from the simulation writing poses
// back, and such echoes must not be taken for a move by the user.
void Rigidbody2D::TransformChanged(int changeMask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool inWriteBack = manager != nullptr && !manager->GetColliderTransformMessagesEnabled();
    // The pose being written came from this body, or an awake dynamic body is about to get its own
    // written, so following it would feed the simulation its own output. Sleeping and kinematic
    // bodies still follow, for instance when a parent moved.
    if (inWriteBack && (m_Interpolation.writingTransform || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    // Adding the rigidbody again lets the manager place it anew after its parent changed.
    if ((changeMask & kParentingChanged) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);

    const Transform* transform = GetTransformPtr();
    const bool positionChanged = (changeMask & kPositionChanged) != 0;
    const bool rotationChanged = (changeMask & kRotationChanged) != 0;
    if (transform != nullptr && (positionChanged || rotationChanged))
    {
        const Vector3f position = transform->GetPosition();
        // A position equal to the last one written by interpolation is not a teleport. With 2.0
        // written and 2.00005 read, the difference is within 0.0001, so the stored previous pose
        // stays and the position alone does not wake the body.
        bool teleport = positionChanged;
        if (teleport && m_Interpolation.hasPreviousPose && m_Interpolate == kInterpolate &&
            std::fabs(position.x - m_Interpolation.lastWrittenPosition.x) <= kTeleportTolerance &&
            std::fabs(position.y - m_Interpolation.lastWrittenPosition.y) <= kTeleportTolerance)
            teleport = false;
        // A part that did not change is taken from the body, not the Transform, which may show an
        // interpolated pose.
        const b2Vec2 newPosition = positionChanged ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
        const float newAngle = rotationChanged ? ZAngle(transform->GetRotation()) : m_Body->GetAngle();
        if (IsWorldLocked())
            return;
        m_Body->SetTransform(newPosition, newAngle);
        if (rotationChanged || teleport)
            m_Body->SetAwake(true);
        // A move from outside ends the pending moves and gives back the saved velocities; during
        // write-back they must go on undisturbed.
        if (!inWriteBack)
        {
            if (teleport)
                m_Interpolation.hasPreviousPose = false;
            if (positionChanged)
                EndMovePosition();
            if (rotationChanged)
                EndMoveRotation();
        }
    }
    else if ((changeMask & kScaleChanged) == 0)
    {
        return;
    }
    // Reached after a move, a turn or a change of scale alone; other changes have returned above.
    RecreateJoints();
}

// Mass data.

void Rigidbody2D::UpdateMassData()
{
    if (m_Body == nullptr || IsWorldLocked())
        return;
    if (m_Body->GetType() != b2_dynamicBody)
    {
        m_AppliedInertia = 0.0f;
        return;
    }
    float shapeMass = 0.0f;
    float originInertia = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        // Sensors and shapes without density add no mass and must not shift the centre.
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData shape;
        fixture->GetShape()->ComputeMass(&shape, fixture->GetDensity());
        shapeMass += shape.mass;
        weighted += shape.mass * shape.center;
        originInertia += shape.I;
    }
    b2Vec2 center = shapeMass > 0.0f ? (1.0f / shapeMass) * weighted : b2Vec2(0.0f, 0.0f);
    float inertia;
    if (m_FixedAngle)
    {
        inertia = 0.0f;
    }
    else if (originInertia > 0.0f)
    {
        // Box2D gives each shape's inertia about the body origin; the parallel axis theorem moves
        // the sum to the centre. An inertia of 10 with shape mass 2 and centre (1, 0) leaves 10 -
        // 2 = 8, and a stored mass of 1 scales that to 8 * 1 / 2 = 4.
        inertia = originInertia - shapeMass * b2Dot(center, center);
        inertia = m_InertiaOverridden ? m_InertiaOverride : inertia * m_Mass / shapeMass;
        if (m_CenterOfMassOverridden)
            center = ToB2(m_CenterOfMassOverride);
        // Rounding can leave a sliver shape without inertia; Box2D needs it positive.
        if (!(inertia > 0.0f))
            inertia = kMinimumMass;
    }
    else
    {
        // No shape has any inertia to offer, so a body that may turn gets 1 and still responds to
        // torque.
        inertia = 1.0f;
    }
    b2MassData data;
    data.mass = m_Mass;
    data.center = center;
    // Box2D expects the inertia about the body origin, not the centre: the 4 from the example
    // above, with mass 1 and centre (1, 0), is passed as 5.
    data.I = m_FixedAngle ? 0.0f : InertiaAboutOrigin(inertia, m_Mass, center);
    m_Body->SetMassData(&data);
    // Kept about the centre of mass, which is the form GetInertia returns.
    m_AppliedInertia = inertia;
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampedMass(mass);
    UpdateMassData();
}

// In the body's local space; GetWorldCenterOfMass gives the same point in world space. Both are
// the origin without a body.
Vector2f Rigidbody2D::GetCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalCenter()) : Vector2f();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldCenter()) : Vector2f();
}

// A centre that is not finite is ignored, a finite one clamped. ReleaseBody leaves the flag set,
// so a body created later uses the override as well.
void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr || !std::isfinite(center.x) || !std::isfinite(center.y))
        return;
    m_CenterOfMassOverride = Vector2f(Clamped(center.x, -kPositionLimit, kPositionLimit, -kPositionLimit),
                                      Clamped(center.y, -kPositionLimit, kPositionLimit, -kPositionLimit));
    m_CenterOfMassOverridden = true;
    UpdateMassData();
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return m_InertiaOverridden ? m_InertiaOverride : m_AppliedInertia;
}

// Clamped like a mass, so zero or NaN becomes 0.0001 and the override stays positive, as Box2D
// needs it.
void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr)
        return;
    m_InertiaOverride = ClampedMass(inertia);
    m_InertiaOverridden = true;
    UpdateMassData();
}

// Pose and motion.

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return FromB2(m_Body->GetPosition());
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return Vector2f();
    const Vector3f position = transform->GetPosition();
    return Vector2f(position.x, position.y);
}

// Places the body at once. A pending MovePosition is ended, since its velocity was worked out from
// the old place, and the previous pose is dropped so that interpolation does not sweep across the
// jump.
void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr || IsWorldLocked())
        return;
    const b2Vec2 clamped(Clamped(position.x, -kPositionLimit, kPositionLimit, -kPositionLimit),
                         Clamped(position.y, -kPositionLimit, kPositionLimit, -kPositionLimit));
    m_Body->SetTransform(clamped, m_Body->GetAngle());
    EndMovePosition();
    m_Interpolation.hasPreviousPose = false;
}

float Rigidbody2D::GetRotation() const
{
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kRadiansToDegrees;
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? ZAngle(transform->GetRotation()) * kRadiansToDegrees : 0.0f;
}

// Takes degrees, while the body and MoveRotation use radians. The two fixed values are the limit
// of 1000000 degrees in radians; NaN takes the negative one.
void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr || IsWorldLocked())
        return;
    float radians;
    if (!(degrees >= -kPositionLimit))
        radians = -17453.293f;
    else if (degrees > kPositionLimit)
        radians = 17453.293f;
    else
        radians = degrees * kDegreesToRadians;
    m_Body->SetTransform(m_Body->GetPosition(), radians);
    EndMoveRotation();
    m_Interpolation.hasPreviousPose = false;
}

// Reaches the target by velocity, so that contacts are met on the way: going from x = 1 to 1.5 in
// a step of 0.02 takes 25 units per second.
void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body == nullptr)
        return;
    const b2Vec2 velocity = (1.0f / FixedDeltaTime()) * (ToB2(target) - m_Body->GetPosition());
    // Only the first call saves the velocity. A second one before EndMovePosition would otherwise
    // save the move's own velocity as the one to restore.
    if (!m_Interpolation.movePositionPending)
        m_Interpolation.savedVelocity = FromB2(m_Body->GetLinearVelocity());
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(velocity);
    // Gravity and damping would change the velocity during the step and make the body miss the
    // target.
    m_Body->SetGravityScale(0.0f);
    m_Body->SetLinearDamping(0.0f);
    m_Interpolation.movePositionPending = true;
}

// Gives back the velocity from before the move, and gravity scale and drag from the fields, which
// may have been set meanwhile. Without a pending move it does nothing.
void Rigidbody2D::EndMovePosition()
{
    if (m_Body == nullptr || !m_Interpolation.movePositionPending)
        return;
    m_Interpolation.movePositionPending = false;
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(ToB2(m_Interpolation.savedVelocity));
    m_Body->SetGravityScale(m_GravityScale);
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::MoveRotation(float radians)
{
    if (m_Body == nullptr)
        return;
    const float difference = radians - m_Body->GetAngle();
    // Sine and cosine wrap the difference into half a turn either way. From 3.0 to -3.0 radians
    // the difference is -6, but the turn is only about 0.283.
    const float turn = std::atan2(std::sin(difference), std::cos(difference));
    if (!m_Interpolation.moveRotationPending)
        m_Interpolation.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(turn / FixedDeltaTime());
    m_Body->SetAngularDamping(0.0f);
    m_Interpolation.moveRotationPending = true;
}

void Rigidbody2D::EndMoveRotation()
{
    if (m_Body == nullptr || !m_Interpolation.moveRotationPending)
        return;
    m_Interpolation.moveRotationPending = false;
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(m_Interpolation.savedAngularVelocity);
    m_Body->SetAngularDamping(m_AngularDrag);
}

// During a pending move the body holds a temporary velocity, so the saved one is reported instead.
Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f();
    return m_Interpolation.movePositionPending ? m_Interpolation.savedVelocity : FromB2(m_Body->GetLinearVelocity());
}

// While a move is pending the new velocity waits in the saved value and takes effect when the move
// ends.
void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (m_Interpolation.movePositionPending)
        m_Interpolation.savedVelocity = velocity;
    else if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return (m_Interpolation.moveRotationPending ? m_Interpolation.savedAngularVelocity : m_Body->GetAngularVelocity()) * kRadiansToDegrees;
}

// Takes degrees per second; the saved value and the body both hold radians per second.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr)
        return;
    const float radians = degreesPerSecond * kDegreesToRadians;
    if (m_Interpolation.moveRotationPending)
        m_Interpolation.savedAngularVelocity = radians;
    else if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(radians);
}

// Properties.

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampedDrag(drag);
    if (m_Body != nullptr && !m_Interpolation.movePositionPending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampedDrag(drag);
    if (m_Body != nullptr && !m_Interpolation.moveRotationPending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampedGravityScale(scale);
    if (m_Body == nullptr || m_Interpolation.movePositionPending)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body is not moved by gravity, so it has to wake to feel the new scale.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

// While the world is locked only the field changes, and the body keeps its type.
void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || IsWorldLocked())
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_Body->SetAwake(true);
    if (kinematic)
    {
        if (m_Interpolation.movePositionPending || m_Interpolation.moveRotationPending)
        {
            // A pending move keeps its own velocity and gives back zero when it ends.
            m_Interpolation.savedVelocity = Vector2f();
            m_Interpolation.savedAngularVelocity = 0.0f;
        }
        else
        {
            m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            m_Body->SetAngularVelocity(0.0f);
        }
    }
    // Box2D recomputes the mass from the densities when the type changes, so the component's own
    // values have to be set again.
    UpdateMassData();
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    m_FixedAngle = fixed;
    if (m_Body == nullptr || IsWorldLocked())
        return;
    m_Body->SetFixedRotation(fixed);
    // Changing the fixed rotation also makes Box2D recompute the mass data.
    UpdateMassData();
}

// The previous pose belongs to the old mode, so it is dropped.
void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = (uint8_t)mode;
    m_Interpolation.hasPreviousPose = false;
}

// Mode 1 makes the body a Box2D bullet, which is swept against moving bodies too and not only
// against static ones.
void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = (uint8_t)mode;
    if (m_Body != nullptr)
        m_Body->SetBullet(mode == 1);
}

void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = (uint8_t)mode;
    if (m_Body != nullptr)
        m_Body->SetSleepingAllowed(mode != kNeverSleep);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

// Without a body this is true, since IsSleeping is false then.
bool Rigidbody2D::IsAwake() const
{
    return !IsSleeping();
}

void Rigidbody2D::Sleep()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(false);
}

void Rigidbody2D::WakeUp()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(true);
}

bool Rigidbody2D::IsSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

// Enabling or disabling a body adds or removes its contacts and broad-phase entries, which Box2D
// does not allow while the world is locked.
void Rigidbody2D::SetSimulated(bool simulated)
{
    if (m_Body != nullptr && !IsWorldLocked())
        m_Body->SetEnabled(simulated);
}

// Forces, on dynamic bodies only, always waking them.

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulse(ToB2(force), m_Body->GetWorldCenter(), true);
    else
        m_Body->ApplyForceToCenter(ToB2(force), true);
}

// The force is given along the body's own axes and turned into world space first.
void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body != nullptr)
        AddForce(FromB2(m_Body->GetWorldVector(ToB2(force))), mode);
}

// The position is in world space; away from the centre of mass the push also turns the body.
void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode)
{
    if (m_Body == nullptr)
        return;
    if (mode == kImpulse)
        m_Body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
    else
        m_Body->ApplyForce(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr)
        return;
    if (mode == kImpulse)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

// From world to local space; GetRelativePoint goes the other way.
Vector2f Rigidbody2D::GetPoint(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalPoint(ToB2(point))) : Vector2f();
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldPoint(ToB2(point))) : Vector2f();
}

// From world to local like GetPoint, but only turned and not shifted, as suits directions;
// GetRelativeVector is the inverse.
Vector2f Rigidbody2D::GetVector(const Vector2f& vector) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLocalVector(ToB2(vector))) : Vector2f();
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& vector) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetWorldVector(ToB2(vector))) : Vector2f();
}

// Velocity of the body's material at a world point, including the part that comes from its spin;
// GetRelativePointVelocity takes a local point.
Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromWorldPoint(ToB2(point))) : Vector2f();
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& point) const
{
    return m_Body != nullptr ? FromB2(m_Body->GetLinearVelocityFromLocalPoint(ToB2(point))) : Vector2f();
}

// For the manager.

Vector3f Rigidbody2D::GetBodyPosition() const
{
    const Transform* transform = GetTransformPtr();
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f();
    if (m_Body != nullptr)
    {
        position.x = m_Body->GetPosition().x;
        position.y = m_Body->GetPosition().y;
    }
    return position;
}

// With a body the result is a pure turn about z; a tilt about x or y in the Transform is not part
// of it.
Quaternionf Rigidbody2D::GetBodyRotation() const
{
    if (m_Body != nullptr)
        return RotationAboutZ(m_Body->GetAngle());
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
}

// Records where the body stands now as the starting pose for interpolation. The flag makes it
// count until a jump or a change of mode clears it.
void Rigidbody2D::StorePreviousPose()
{
    m_Interpolation.previousPosition = GetBodyPosition();
    m_Interpolation.previousRotation = GetBodyRotation();
    m_Interpolation.hasPreviousPose = true;
}

// Puts the body at the origin, unturned and at rest, then rebuilds its joints for the new pose.
void Rigidbody2D::ResetBodyPose()
{
    if (m_Body == nullptr || IsWorldLocked())
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    RecreateJoints();
}

// Applies an animation's root motion to the body. A motion already marked as applied is left
// alone, and the mark is set at the end so that it is not applied twice.
void Rigidbody2D::AnimatorMove(RootMotionData& motion)
{
    if (m_Body == nullptr || motion.didApply != 0)
        return;
    const float targetAngle = ZAngle(motion.targetRotation);
    if (m_Body->GetType() == b2_kinematicBody)
    {
        if (!IsWorldLocked())
            m_Body->SetTransform(m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y), targetAngle);
    }
    else
    {
        const float weight = motion.gravityWeight;
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (m_GravityScale > 0.0f && settings != nullptr)
        {
            // Cancels the share of gravity that the animation takes over. With weight 0.25, scale
            // 1, mass 2 and gravity -9.81 the factor is -1.5 and the force +14.715, which leaves a
            // quarter of gravity's pull.
            const float scale = -(1.0f - weight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(settings->GetGravity().x * scale, settings->GetGravity().y * scale), kForce);
        }
        if (m_Body->GetType() != b2_staticBody)
        {
            const Transform* transform = GetTransformPtr();
            const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
            const Quaternionf inverse = Inverse(rotation);
            const TimeManager* time = GetTimeManagerPtr();
            const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
            // A zero frame time gives no animated velocity instead of a division by zero.
            const Vector3f animated = deltaTime > 0.0f ? motion.deltaPosition * (1.0f / deltaTime) : Vector3f();
            const Vector2f current = GetVelocity();
            Vector3f local = RotateVectorByQuat(inverse, animated);
            const Vector3f localCurrent = RotateVectorByQuat(inverse, Vector3f(current.x, current.y, 0.0f));
            // Only the component along the object's own up axis is blended. With weight 0.25, a
            // current -4 and an animated 2 give -1 + 1.5 = 0.5; the other axes follow the
            // animation.
            local.y = weight * localCurrent.y + (1.0f - weight) * local.y;
            const Vector3f velocity = RotateVectorByQuat(rotation, local);
            m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
        }
        MoveRotation(targetAngle);
    }
    m_Body->SetAwake(true);
    motion.didApply = 1;
}

// Finds the nearest active rigidbody on the object itself or above it, or null. The skipped one is
// passed over, so colliders can look for a new owner while theirs is being released.
Rigidbody2D* Rigidbody2D::FindAttachedRigidbody2D(Duroz::GameObject* gameObject, const Rigidbody2D* skip)
{
    if (gameObject == nullptr)
        return nullptr;
    Transform* transform = gameObject->QueryComponentExact<Transform>();
    for (; transform != nullptr; transform = transform->GetParent())
    {
        Duroz::GameObject* owner = transform->GetGameObject();
        if (owner == nullptr)
            continue;
        Rigidbody2D* rigidbody = owner->QueryComponentExact<Rigidbody2D>();
        if (rigidbody != nullptr && rigidbody != skip && owner->IsActive())
            return rigidbody;
    }
    return nullptr;
}
