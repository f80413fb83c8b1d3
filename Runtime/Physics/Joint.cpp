/*
 * Turns the stored joint settings into PhysicsKit joints and keeps the two in step. Create works
 * on a descriptor: StartDescriptor reads it from a simulating joint, the class writes its own
 * settings, SetupCommonDescriptor adds actors and frames, and CreateOrLoad loads it back or makes
 * a new joint. The order matters, because SetupCommonDescriptor may release the joint and
 * CreateOrLoad has to see that. Setters store their value whether or not a joint exists, so a
 * change made without one waits in the field for the next Create.
 */
#include "Runtime/Physics/Joint.h"

#include <cmath>
#include <limits>
#include <utility>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/JointMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Joint)
DUROZ_IMPLEMENT_OBJECT_CLASS(FixedJoint)
DUROZ_IMPLEMENT_OBJECT_CLASS(HingeJoint)
DUROZ_IMPLEMENT_OBJECT_CLASS(SpringJoint)

namespace
{
    const char* const kHingeLimitsOutOfBounds = "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";
}

// No kit joint is made yet, as that needs an active game object. The infinite break limits stand
// for a joint that no finite load breaks.
Joint::Joint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_KitJoint(nullptr)
    , m_AutoConfigureConnectedAnchor(true)
    , m_Anchor(0.0f, 0.0f, 0.0f)
    , m_ConnectedAnchor(0.0f, 0.0f, 0.0f)
    , m_Axis(1.0f, 0.0f, 0.0f)
    , m_FramesSetUp(false)
    , m_BreakForce(std::numeric_limits<float>::infinity())
    , m_BreakTorque(std::numeric_limits<float>::infinity())
    , m_EnableCollision(false)
{
}

Joint::~Joint()
{
    // The kit joint carries this object's address in userData, so it has to go before the object
    // does.
    ReleaseKitJoint();
}

// The concrete class calls the head first and the tail last, with its own fields between them. The
// order of the calls is the order in the stream, so changing it makes stored data unreadable.
template<class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer, bool withAxis)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800 | kJointVectorMeta);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", 0x800 | kJointVectorMeta);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800 | kJointVectorMeta);
}

template<class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    // The default anchor sits at the top of the local bounds: center.y 0.5 and extent.y 1 give (0,
    // 1.5, 0). x and z stay 0 even when the bounds are off centre, and without bounds the anchor
    // stays at the origin.
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    // A kit joint made before the reset takes the reset frames at the next creation.
    m_FramesSetUp = false;
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsGameObjectActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    const Duroz::GameObject* gameObject = GetGameObject();
    const Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    // A joint between a body and itself holds nothing, so such a link is cleared and the joint
    // falls back to the world. Without an own Rigidbody there is nothing to compare and the link
    // stays.
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Deactivate(int operation)
{
    ReleaseKitJoint();
    Super::Deactivate(operation);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyFrames(kFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrames(kFrameAnchors);
}

// While auto-configuring is on, the value stored here is overwritten at the next frame
// calculation, at once on a live joint. To place the anchor by hand, turn auto-configuring off
// first.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyFrames(kFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure)
{
    m_AutoConfigureConnectedAnchor = autoConfigure;
    // Switching it on derives the connected anchor of a live joint at once; switching it off keeps
    // the last derived value as the fixed one.
    ApplyFrames(kFrameBoth);
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
        m_ConnectedBody = body;
    // Runs even when the body is the same. A different actor makes SetupCommonDescriptor release
    // the old kit joint, so nothing has to be released here.
    if (IsGameObjectActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetBreakable(m_KitJoint, KitLimit(m_BreakForce), m_BreakTorque);
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetBreakable(m_KitJoint, m_BreakForce, KitLimit(m_BreakTorque));
}

void Joint::ReleaseKitJoint()
{
    if (m_KitJoint == nullptr)
        return;
    PhysicsKit::ReleaseJoint(m_KitJoint);
    m_KitJoint = nullptr;
}

bool Joint::IsGameObjectActive() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* Joint::OwnTransform() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
}

Transform* Joint::ConnectedTransform() const
{
    Rigidbody* body = m_ConnectedBody;
    Duroz::GameObject* gameObject = body != nullptr ? body->GetGameObject() : nullptr;
    // An inactive connected object counts as none, so the joint is then tied to the world as if
    // m_ConnectedBody were empty.
    if (gameObject == nullptr || !gameObject->IsActive())
        return nullptr;
    return gameObject->QueryComponentExact<Transform>();
}

// Gives the anchor with a unit axis and a unit normal square to it, in world space, or in local
// space when there is no Transform. The method is virtual, and CalculateLocalFrames uses whatever
// the concrete class returns.
void Joint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // An axis shorter than about 0.003 has no usable direction, so x stands in for it; m_Axis
    // itself is not changed.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // Axis (1, 0, 0) with anchor (0, 2, 0) gives (0, 0, 2), which OrthoNormalize brings to length
    // 1. An anchor at the origin or along the axis gives a zero vector, which leaves the choice of
    // the normal to OrthoNormalize.
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(localAxis, localNormal);
    const Transform* transform = OwnTransform();
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        axis = localAxis;
        normal = localNormal;
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(localAxis);
    normal = transform->TransformDirection(localNormal);
}

Vector3f Joint::ConnectedAnchorInWorld(bool autoConfigure)
{
    const Transform* connected = ConnectedTransform();
    if (autoConfigure)
    {
        const Transform* own = OwnTransform();
        const Vector3f world = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
        if (connected != nullptr)
        {
            // The own anchor's world point becomes the connected anchor, so both ends start at the
            // same place. With the own anchor at world (0, 3, 0) and an unrotated, unscaled
            // connected body at (0, 1, 0), m_ConnectedAnchor becomes (0, 2, 0).
            m_ConnectedAnchor = connected->InverseTransformPoint(world);
            return connected->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = world;
        return world;
    }
    return connected != nullptr ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes index 0 relative to the own body and index 1 relative to the connected one or, without
// it, in world space. Both sides come from the same world axis and normal, so the poses at the
// time of the call become the ones in which the two frames agree.
void Joint::CalculateLocalFrames(PhysicsKit::JointDescription& description, int flags)
{
    Vector3f anchor, axis, normal;
    GetWorldFrame(anchor, axis, normal);
    // Called whatever the flags are and before the early return, so an auto-configured
    // m_ConnectedAnchor is refreshed even when just the axes are written.
    const Vector3f connectedAnchor = ConnectedAnchorInWorld(m_AutoConfigureConnectedAnchor);
    const Transform* own = OwnTransform();
    if (own == nullptr)
        return;
    // The anchor is stored as an offset from the body's position, turned into its axes: an
    // unrotated body at (1, 0, 0) and a world anchor at (1, 2, 0) give (0, 2, 0).
    if ((flags & kFrameAnchors) != 0)
        description.localAnchor[0] = own->InverseTransformDirection(anchor - own->GetPosition());
    if ((flags & kFrameAxes) != 0)
    {
        description.localNormal[0] = own->InverseTransformDirection(normal);
        description.localAxis[0] = own->InverseTransformDirection(axis);
    }
    if (const Transform* connected = ConnectedTransform())
    {
        if ((flags & kFrameAnchors) != 0)
            description.localAnchor[1] = connected->InverseTransformDirection(connectedAnchor - connected->GetPosition());
        if ((flags & kFrameAxes) != 0)
        {
            description.localNormal[1] = connected->InverseTransformDirection(normal);
            description.localAxis[1] = connected->InverseTransformDirection(axis);
        }
    }
    else
    {
        if ((flags & kFrameAnchors) != 0)
            description.localAnchor[1] = connectedAnchor;
        if ((flags & kFrameAxes) != 0)
        {
            description.localNormal[1] = normal;
            description.localAxis[1] = axis;
        }
    }
}

void Joint::SetupCommonDescriptor(PhysicsKit::JointDescription& description, int ownSlot)
{
    description.maxForce = KitLimit(m_BreakForce);
    description.maxTorque = KitLimit(m_BreakTorque);
    description.userData = this;
    if (m_EnableCollision)
        description.jointFlags |= PhysicsKit::kJointCollisionEnabled;
    else
        description.jointFlags &= ~(uint32_t)PhysicsKit::kJointCollisionEnabled;

    const int otherSlot = 1 - ownSlot;
    Duroz::GameObject* gameObject = GetGameObject();
    Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    PhysicsKit::Actor* ownActor = nullptr;
    if (own != nullptr)
    {
        own->CreateActor(true);
        own->PlaceAtTransform();
        ownActor = own->GetActor();
    }
    const bool ownChanged = description.actors[ownSlot] != ownActor;
    description.actors[ownSlot] = ownActor;

    PhysicsKit::Actor* otherActor = nullptr;
    // A body whose game object is inactive is skipped here too, so the slot stays null and matches
    // the world-space frame that CalculateLocalFrames writes for it.
    if (ConnectedTransform() != nullptr)
    {
        Rigidbody* connected = m_ConnectedBody;
        connected->CreateActor(true);
        connected->PlaceAtTransform();
        otherActor = connected->GetActor();
    }
    const bool otherChanged = description.actors[otherSlot] != otherActor;
    description.actors[otherSlot] = otherActor;

    // The kit joint is not kept for another pair of actors. Releasing it has to come before the
    // next test, which sees the cleared pointer and computes new frames for the new pair.
    if (otherChanged || ownChanged)
        ReleaseKitJoint();
    // A simulating joint with the same actors keeps the frames that StartDescriptor read back.
    // Computing them again would take the current poses as the starting ones, so a hinge already
    // turned by 30 degrees would count as being at 0.
    if (!m_FramesSetUp || m_KitJoint == nullptr)
    {
        CalculateLocalFrames(description, kFrameBoth);
        m_FramesSetUp = true;
    }
}

// Starting from the saved state carries over the values that the caller does not write. Without a
// simulating joint the descriptor stays as constructed.
template<class Description>
void Joint::StartDescriptor(Description& description) const
{
    if (m_KitJoint != nullptr && PhysicsKit::GetJointState(m_KitJoint) == PhysicsKit::kJointSimulating)
        PhysicsKit::SaveJoint(m_KitJoint, description);
}

// Without a scene no joint is made and m_KitJoint stays null, so the next Create tries again.
template<class Description>
void Joint::CreateOrLoad(const Description& description)
{
    if (m_KitJoint != nullptr)
        PhysicsKit::LoadJoint(m_KitJoint, description);
    else if (PhysicsKit::Scene* scene = GetDynamicsScene())
        m_KitJoint = PhysicsKit::CreateJoint(scene, description);
}

// Reads the descriptor back, replaces the chosen frames and loads it again, so the other settings
// survive. Description must be the type that Create uses, as that is the kind of joint behind
// m_KitJoint. Without a live joint nothing is lost, since Create then computes the frames from the
// fields.
template<class Description>
void Joint::ApplyFramesOf(int flags)
{
    if (!IsGameObjectActive() || m_KitJoint == nullptr)
        return;
    Description description;
    PhysicsKit::SaveJoint(m_KitJoint, description);
    CalculateLocalFrames(description, flags);
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

template<class Description>
void Joint::SetEnableCollisionOf(bool enable)
{
    if (m_KitJoint != nullptr)
    {
        Description description;
        PhysicsKit::SaveJoint(m_KitJoint, description);
        if (enable)
            description.jointFlags |= PhysicsKit::kJointCollisionEnabled;
        else
            description.jointFlags &= ~(uint32_t)PhysicsKit::kJointCollisionEnabled;
        PhysicsKit::LoadJoint(m_KitJoint, description);
    }
    m_EnableCollision = enable;
}

// FixedJoint.

FixedJoint::FixedJoint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

FixedJoint::~FixedJoint() = default;

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true);
    TransferTail(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(FixedJoint)

void FixedJoint::Create()
{
    PhysicsKit::D6JointDescription description;
    StartDescriptor(description);
    // With all three translations and all three rotations locked, the bodies have no freedom left
    // against each other.
    description.xMotion = description.yMotion = description.zMotion = PhysicsKit::kMotionLocked;
    description.swing1Motion = description.swing2Motion = description.twistMotion = PhysicsKit::kMotionLocked;
    SetupCommonDescriptor(description, 0);
    CreateOrLoad(description);
}

void FixedJoint::ApplyFrames(int flags) { ApplyFramesOf<PhysicsKit::D6JointDescription>(flags); }
void FixedJoint::SetEnableCollision(bool enable) { SetEnableCollisionOf<PhysicsKit::D6JointDescription>(enable); }

// HingeJoint.

HingeJoint::HingeJoint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_UseLimits(false)
    , m_UseMotor(false)
    , m_UseSpring(false)
{
}

HingeJoint::~HingeJoint() = default;

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(HingeJoint)

namespace
{
    PhysicsKit::JointLimitPair HingeLimitsToKit(const JointLimits& limits)
    {
        float low = limits.min;
        float high = limits.max;
        for (float* value : { &low, &high })
        {
            // Each value out of range is cut and logged on its own: -400 and 90 become -360 and 90
            // with one error, -400 and 500 become -360 and 360 with two. Exactly -360 or 360
            // passes.
            if (*value < -360.0f || *value > 360.0f)
            {
                *value = *value < -360.0f ? -360.0f : 360.0f;
                ErrorString(kHingeLimitsOutOfBounds);
            }
        }
        PhysicsKit::JointLimitPair pair;
        pair.low = PhysicsKit::JointLimit{ DegreesToKit(low), limits.minBounce, limits.minHardness };
        pair.high = PhysicsKit::JointLimit{ DegreesToKit(high), limits.maxBounce, limits.maxHardness };
        // The whole limits change places, so bounce and hardness stay with their angle. The test
        // uses the converted values, since those are what the kit receives.
        if (pair.low.value > pair.high.value)
            std::swap(pair.low, pair.high);
        return pair;
    }

    PhysicsKit::MotorDescription HingeMotorToKit(const JointMotor& motor)
    {
        return PhysicsKit::MotorDescription{ DegreesToKit(motor.targetVelocity), motor.force, motor.freeSpin != 0 };
    }

    PhysicsKit::SpringDescription HingeSpringToKit(const JointSpring& spring)
    {
        return PhysicsKit::SpringDescription{ spring.spring, spring.damper, DegreesToKit(spring.targetPosition) };
    }
}

void HingeJoint::Create()
{
    PhysicsKit::RevoluteJointDescription description;
    StartDescriptor(description);
    description.motor = HingeMotorToKit(m_Motor);
    description.limits = HingeLimitsToKit(m_Limits);
    description.spring = HingeSpringToKit(m_Spring);
    // The flags are assigned, not merged, so an option switched off since the last Create is also
    // cleared in a descriptor read from a live joint. Motor, limits and spring are filled in even
    // while their flag is off, so switching one on later takes no more than its bit.
    description.flags = (m_UseLimits ? (uint32_t)PhysicsKit::kRevoluteLimitEnabled : 0u) | (m_UseMotor ? (uint32_t)PhysicsKit::kRevoluteMotorEnabled : 0u) |
                        (m_UseSpring ? (uint32_t)PhysicsKit::kRevoluteSpringEnabled : 0u);
    SetupCommonDescriptor(description, 0);
    CreateOrLoad(description);
}

void HingeJoint::ApplyFrames(int flags) { ApplyFramesOf<PhysicsKit::RevoluteJointDescription>(flags); }
void HingeJoint::SetEnableCollision(bool enable) { SetEnableCollisionOf<PhysicsKit::RevoluteJointDescription>(enable); }

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetRevoluteMotor(m_KitJoint, HingeMotorToKit(m_Motor));
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_KitJoint == nullptr)
        return;
    PhysicsKit::SetRevoluteLimits(m_KitJoint, HingeLimitsToKit(m_Limits));
    PhysicsKit::SetRevoluteMotor(m_KitJoint, HingeMotorToKit(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetRevoluteSpring(m_KitJoint, HingeSpringToKit(m_Spring));
}

// Changes one bit of the kit's flags and writes the rest back: with limit and motor on, switching
// the motor off leaves the limit on. Without a joint the callers' m_Use fields suffice, as Create
// builds the flags from them.
void HingeJoint::SetRevoluteFlag(uint32_t flag, bool on)
{
    if (m_KitJoint == nullptr)
        return;
    uint32_t flags = PhysicsKit::GetRevoluteFlags(m_KitJoint);
    flags = on ? (flags | flag) : (flags & ~flag);
    PhysicsKit::SetRevoluteFlags(m_KitJoint, flags);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteSpringEnabled, use);
}

float HingeJoint::GetAngle() const
{
    return m_KitJoint != nullptr ? KitToDegrees(PhysicsKit::GetRevoluteAngle(m_KitJoint)) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    return m_KitJoint != nullptr ? KitToDegrees(PhysicsKit::GetRevoluteVelocity(m_KitJoint)) : 0.0f;
}

// SpringJoint.

SpringJoint::SpringJoint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_MinDistance(0.0f)
    , m_MaxDistance(0.5f)
    , m_Spring(2.0f)
    , m_Damper(0.2f)
{
}

SpringJoint::~SpringJoint() = default;

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", 0x800);
    transfer.Transfer(m_Damper, "m_Damper", 0x800);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
    TransferTail(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(SpringJoint)

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

namespace
{
    // Against the minimum the descriptor holds now, not against the stored minimum.
    void OrderDistances(PhysicsKit::DistanceJointDescription& description, float minDistance, float maxDistance)
    {
        if (maxDistance > description.minDistance)
        {
            description.minDistance = minDistance;
            description.maxDistance = maxDistance;
        }
        else
        {
            description.minDistance = maxDistance;
            description.maxDistance = minDistance;
        }
    }
}

void SpringJoint::Create()
{
    PhysicsKit::DistanceJointDescription description;
    // Has to come before OrderDistances, which reads the minimum already held by the descriptor.
    StartDescriptor(description);
    description.spring.spring = m_Spring;
    description.spring.damper = m_Damper;
    OrderDistances(description, m_MinDistance, m_MaxDistance);
    description.flags |= PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
    SetupCommonDescriptor(description, 0);
    CreateOrLoad(description);
}

void SpringJoint::ApplyFrames(int flags) { ApplyFramesOf<PhysicsKit::DistanceJointDescription>(flags); }
void SpringJoint::SetEnableCollision(bool enable) { SetEnableCollisionOf<PhysicsKit::DistanceJointDescription>(enable); }

// Edits a live joint in place: true writes the two distances, false the spring and damper. The
// rest, frames included, goes back to the kit as it was read.
void SpringJoint::UpdateLive(bool distances)
{
    if (m_KitJoint == nullptr)
        return;
    PhysicsKit::DistanceJointDescription description;
    PhysicsKit::SaveJoint(m_KitJoint, description);
    if (distances)
        OrderDistances(description, m_MinDistance, m_MaxDistance);
    else
    {
        description.spring.spring = m_Spring;
        description.spring.damper = m_Damper;
    }
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    UpdateLive(false);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    UpdateLive(false);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    UpdateLive(true);
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    UpdateLive(true);
}

// The template bodies stand in this source file, so a class compiled in another one can link just
// to the versions named here. The hinge and distance versions come from their use above; a further
// descriptor or transfer type used elsewhere needs its own line.
template void Joint::StartDescriptor(PhysicsKit::D6JointDescription&) const;
template void Joint::CreateOrLoad(const PhysicsKit::D6JointDescription&);
template void Joint::ApplyFramesOf<PhysicsKit::D6JointDescription>(int);
template void Joint::SetEnableCollisionOf<PhysicsKit::D6JointDescription>(bool);
template void Joint::TransferHead(BinaryWriteTransfer&, bool);
template void Joint::TransferHead(BinaryReadTransfer&, bool);
template void Joint::TransferHead(PPtrRemapTransfer&, bool);
template void Joint::TransferHead(TypeTreeBuildTransfer&, bool);
template void Joint::TransferTail(BinaryWriteTransfer&);
template void Joint::TransferTail(BinaryReadTransfer&);
template void Joint::TransferTail(PPtrRemapTransfer&);
template void Joint::TransferTail(TypeTreeBuildTransfer&);
