// CharacterJoint and ConfigurableJoint: both on the kit's six-axis joint.
#include <algorithm>
#include <utility>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/JointMath.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(CharacterJoint)
DUROZ_IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)

namespace
{
    // Converts the limit from degrees to the kit's angle unit; bounciness, spring and damper pass
    // through unchanged. Linear limits must not go through here, since their value is a length.
    PhysicsKit::SoftJointLimit AngularLimitToKit(const SoftJointLimit& limit)
    {
        return PhysicsKit::SoftJointLimit{ DegreesToKit(limit.limit), limit.bounciness, limit.spring, limit.damper };
    }

    // Hands the mode's number over as the kit's drive type without translation, so the values of
    // the two have to stay in step.
    PhysicsKit::JointDrive DriveToKit(const JointDrive& drive)
    {
        PhysicsKit::JointDrive kit;
        kit.driveType = (uint32_t)drive.mode;
        kit.spring = drive.positionSpring;
        kit.damping = drive.positionDamper;
        kit.forceLimit = drive.maximumForce;
        return kit;
    }

    // The twist pair, the whole limits exchanged when low lies above high.
    PhysicsKit::SoftJointLimitPair TwistToKit(const SoftJointLimit& low, const SoftJointLimit& high)
    {
        // Both sides are converted first, so the comparison below orders them in the kit's own
        // unit. Bounciness, spring and damper move along with their value.
        PhysicsKit::SoftJointLimitPair pair{ AngularLimitToKit(low), AngularLimitToKit(high) };
        if (pair.low.value > pair.high.value)
            std::swap(pair.low, pair.high);
        return pair;
    }

    // A character joint keeps all three rotations limited. Its methods that save the live
    // description, change it and load it back call this before loading, so the motions do not
    // depend on what the kit returned.
    void SetAngularMotionsLimited(PhysicsKit::D6JointDescription& description)
    {
        description.swing1Motion = description.swing2Motion = description.twistMotion = PhysicsKit::kMotionLimited;
    }

    Vector3f AxisOrDefault(const Vector3f& axis)
    {
        // The threshold applies to the squared length, so axes shorter than about 0.0032 count as
        // missing: (0.003, 0, 0) squares to 9e-6 and becomes the x axis. A longer axis is returned
        // as it is, not normalized.
        return SqrMagnitude(axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : axis;
    }

    // Sets only the value; the other fields keep the defaults of SoftJointLimit.
    SoftJointLimit Limit(float value)
    {
        SoftJointLimit limit;
        limit.limit = value;
        return limit;
    }
}

// CharacterJoint.

CharacterJoint::CharacterJoint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_DriveEnable(0)
    , m_TargetRotation(Quaternionf::identity)
    , m_TargetAngularVelocity(0.0f, 0.0f, 0.0f)
    , m_ConfigurationRotation(Quaternionf::identity)
    , m_SwingAxis(0.0f, 1.0f, 0.0f)
{
}

CharacterJoint::~CharacterJoint() = default;

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order in which the fields pass through the stream, and the
    // strings are their names there. Reordering or renaming them changes the stored form. The
    // rotation drive and the targets are not handed over here.
    TransferHead(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kJointVectorMeta);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(CharacterJoint)

void CharacterJoint::Reset()
{
    // The base resets first, so the values below have the last word. They describe a twist from
    // -20 to 70 degrees, 40 degrees of swing about one axis and none about the other.
    Super::Reset();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    m_LowTwistLimit = Limit(-20.0f);
    m_HighTwistLimit = Limit(70.0f);
    m_Swing1Limit = Limit(40.0f);
    m_Swing2Limit = Limit(0.0f);
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps twist to -180..180 and swing to 0..180 degrees: a twist of 200 becomes 180, a swing
    // of -10 becomes 0. With the bound as first argument of std::max, a NaN comes out as the lower
    // bound. A low twist above the high one is left as it is, because TwistToKit exchanges the two
    // on the way to the kit. The setters do not clamp.
    m_LowTwistLimit.limit = std::min(180.0f, std::max(-180.0f, m_LowTwistLimit.limit));
    m_HighTwistLimit.limit = std::min(180.0f, std::max(-180.0f, m_HighTwistLimit.limit));
    m_Swing1Limit.limit = std::min(180.0f, std::max(0.0f, m_Swing1Limit.limit));
    m_Swing2Limit.limit = std::min(180.0f, std::max(0.0f, m_Swing2Limit.limit));
}

// Gives the joint's anchor, axis and normal in world space. As a side effect it stores
// m_ConfigurationRotation, which SetTargetRotation reads, so the frame has to be computed before a
// target is converted.
void CharacterJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f localAxis = AxisOrDefault(m_Axis);
    Vector3f swing = m_SwingAxis;
    // Works on local copies, so the axes stored in the members stay as they were set.
    OrthoNormalize(localAxis, swing);
    const Transform* transform = OwnTransform();
    // Without a transform the local frame is taken as the world frame, with no rotation.
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    axis = transform != nullptr ? transform->TransformDirection(localAxis) : localAxis;
    normal = transform != nullptr ? transform->TransformDirection(swing) : swing;
    // The third axis completes the frame. With the axes as rows the matrix turns world directions
    // into joint directions.
    const Vector3f third = Cross(axis, normal);
    const Matrix3x3f rows(axis.x, axis.y, axis.z, normal.x, normal.y, normal.z, third.x, third.y, third.z);
    Quaternionf frame;
    MatrixToQuaternion(rows, frame);
    // Combines the joint's frame with the inverse of the body's rotation at this moment. For an
    // unturned body with axis (1, 0, 0) and swing axis (0, 1, 0) the rows form the identity, and
    // so the result is the identity too.
    m_ConfigurationRotation = frame * Conjugate(rotation);
}

void CharacterJoint::WriteTwist(PhysicsKit::D6JointDescription& description) const
{
    // Both limits are written together even if only one changed, because they may have to trade
    // places.
    description.twistLimit = TwistToKit(m_LowTwistLimit, m_HighTwistLimit);
}

void CharacterJoint::WriteDrives(PhysicsKit::D6JointDescription& description) const
{
    PhysicsKit::JointDrive drive;
    // The type comes from m_DriveEnable; the mode stored in m_RotationDrive is not read.
    drive.driveType = m_DriveEnable;
    drive.spring = m_RotationDrive.positionSpring;
    drive.damping = m_RotationDrive.positionDamper;
    drive.forceLimit = m_RotationDrive.maximumForce;
    // One drive fills all three slots, so its strength is the same whether the kit drives by
    // slerp, as Create asks, or by swing and twist.
    description.swingDrive = drive;
    description.twistDrive = drive;
    description.slerpDrive = drive;
}

// Builds the description from the members and hands it to the kit. StartDescriptor comes first
// because everything after it writes into what it set up, and the target rotation comes last
// because it needs the finished kit joint.
void CharacterJoint::Create()
{
    PhysicsKit::D6JointDescription description;
    StartDescriptor(description);
    // The bodies stay together at the anchor; only rotation remains, within the limits.
    description.xMotion = description.yMotion = description.zMotion = PhysicsKit::kMotionLocked;
    SetAngularMotionsLimited(description);
    WriteTwist(description);
    description.swing1Limit = AngularLimitToKit(m_Swing1Limit);
    description.swing2Limit = AngularLimitToKit(m_Swing2Limit);
    description.driveAngularVelocity = m_TargetAngularVelocity;
    description.flags = PhysicsKit::kD6SlerpDrive;
    WriteDrives(description);
    SetupCommonDescriptor(description, 0);
    CreateOrLoad(description);
    const Transform* transform = OwnTransform();
    // Starts the drive's target at the body's current rotation, replacing any earlier target. If
    // no kit joint came into being, SetTargetRotation returns without effect.
    SetTargetRotation(transform != nullptr ? transform->GetRotation() : Quaternionf::identity);
}

void CharacterJoint::ApplyFrames(int flags)
{
    // Without a live joint there is nothing to adjust; the axes are already in the members, from
    // which the frames are computed on creation.
    if (!IsGameObjectActive() || m_KitJoint == nullptr)
        return;
    PhysicsKit::D6JointDescription description;
    // Starts from the live description so that everything but the frames, and the angular motions
    // set below, goes back as the kit had it.
    PhysicsKit::SaveJoint(m_KitJoint, description);
    CalculateLocalFrames(description, flags);
    SetAngularMotionsLimited(description);
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

// Changes one flag on the live joint, if there is one, and otherwise only records the choice in
// the member.
void CharacterJoint::SetEnableCollision(bool enable)
{
    if (m_KitJoint != nullptr)
    {
        PhysicsKit::D6JointDescription description;
        PhysicsKit::SaveJoint(m_KitJoint, description);
        if (enable)
            description.jointFlags |= PhysicsKit::kJointCollisionEnabled;
        else
            description.jointFlags &= ~(uint32_t)PhysicsKit::kJointCollisionEnabled;
        // The cast above comes before the complement, so the mask is a full unsigned 32-bit value
        // that clears this one bit and keeps the other joint flags.
        SetAngularMotionsLimited(description);
        PhysicsKit::LoadJoint(m_KitJoint, description);
    }
    m_EnableCollision = enable;
}

void CharacterJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // Only the axes are asked for, as the anchor does not depend on the swing axis.
    ApplyFrames(kFrameAxes);
}

// Sends one changed group of settings to the live joint. Callers store the new value in the member
// first, since the cases below read the members. Without a kit joint nothing is lost: Create
// writes the same members later.
void CharacterJoint::UpdateLive(LiveChange change)
{
    if (m_KitJoint == nullptr)
        return;
    PhysicsKit::D6JointDescription description;
    PhysicsKit::SaveJoint(m_KitJoint, description);
    SetAngularMotionsLimited(description);
    switch (change)
    {
        // Rewrites both twist limits for a change of either. Raising low to 30 while high is still
        // 10, for instance, reaches the kit as an exchanged pair, and the members keep what was
        // set.
        case kChangeTwist: WriteTwist(description); break;
        case kChangeSwing1: description.swing1Limit = AngularLimitToKit(m_Swing1Limit); break;
        case kChangeSwing2: description.swing2Limit = AngularLimitToKit(m_Swing2Limit); break;
        case kChangeDrives: WriteDrives(description); break;
    }
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    UpdateLive(kChangeTwist);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    UpdateLive(kChangeTwist);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    UpdateLive(kChangeSwing1);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    UpdateLive(kChangeSwing2);
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    UpdateLive(kChangeDrives);
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    // Without a kit joint the target is dropped and not even stored, unlike the angular velocity
    // below. Create sets its own target in any case.
    if (m_KitJoint == nullptr)
        return;
    // A quaternion of almost no length cannot be normalized and counts as no rotation. Here the
    // threshold applies to the length itself, not to its square.
    m_TargetRotation = Magnitude(rotation) < 1e-5f ? Quaternionf::identity : Normalize(rotation);
    const Quaternionf& c = m_ConfigurationRotation;
    // Inverts the target and re-expresses it in the joint's frame: the angle stays the same while
    // the rotation axis is turned by c. With c the identity, a quarter turn about z, (0, 0,
    // 0.7071, 0.7071), is sent as (0, 0, -0.7071, 0.7071).
    PhysicsKit::SetDriveOrientation(m_KitJoint, c * Conjugate(m_TargetRotation) * Conjugate(c));
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    // Kept in the member as well, so that a joint created later starts with it.
    m_TargetAngularVelocity = velocity;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetDriveAngularVelocity(m_KitJoint, velocity);
}

// ConfigurableJoint.

namespace
{
    // Indices into m_Limits. SetLimit takes the same numbers from its callers, so their order is
    // part of the interface, and its range check of 5 must grow with this list.
    enum
    {
        kLinearLimit,
        kLowAngularXLimit,
        kHighAngularXLimit,
        kAngularYLimit,
        kAngularZLimit
    };
    // Indices into m_Drives, used by SetDrive in the same way, with a range of 6.
    enum
    {
        kXDrive,
        kYDrive,
        kZDrive,
        kAngularXDrive,
        kAngularYZDrive,
        kSlerpDrive
    };
}

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ProjectionMode(0)
    , m_ProjectionDistance(0.1f)
    , m_ProjectionAngle(5.0f)
    , m_RotationDriveMode(0)
    , m_ConfiguredInWorldSpace(false)
    , m_SwapBodies(false)
    , m_TargetPosition(0.0f, 0.0f, 0.0f)
    , m_TargetRotation(Quaternionf::identity)
    , m_TargetVelocity(0.0f, 0.0f, 0.0f)
    , m_TargetAngularVelocity(0.0f, 0.0f, 0.0f)
    , m_SecondaryAxis(0.0f, 1.0f, 0.0f)
{
    // All six motions start free, so a fresh joint restrains nothing until a motion is changed.
    // Reset repeats these starting values, so a new default has to be entered in both places.
    for (int& motion : m_Motions)
        motion = PhysicsKit::kMotionFree;
}

ConfigurableJoint::~ConfigurableJoint() = default;

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kJointVectorMeta);
    // Motions 0 to 2 are linear along x, y and z; 3 to 5 are angular about x, y and z.
    // FillD6Descriptor and SetMotion rely on the same numbering.
    transfer.Transfer(m_Motions[0], "m_XMotion");
    transfer.Transfer(m_Motions[1], "m_YMotion");
    transfer.Transfer(m_Motions[2], "m_ZMotion");
    transfer.Transfer(m_Motions[3], "m_AngularXMotion");
    transfer.Transfer(m_Motions[4], "m_AngularYMotion");
    transfer.Transfer(m_Motions[5], "m_AngularZMotion");
    transfer.Transfer(m_Limits[kLinearLimit], "m_LinearLimit");
    transfer.Transfer(m_Limits[kLowAngularXLimit], "m_LowAngularXLimit");
    transfer.Transfer(m_Limits[kHighAngularXLimit], "m_HighAngularXLimit");
    transfer.Transfer(m_Limits[kAngularYLimit], "m_AngularYLimit");
    transfer.Transfer(m_Limits[kAngularZLimit], "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", kJointVectorMeta);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kJointVectorMeta);
    transfer.Transfer(m_Drives[kXDrive], "m_XDrive");
    transfer.Transfer(m_Drives[kYDrive], "m_YDrive");
    transfer.Transfer(m_Drives[kZDrive], "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation", kJointVectorMeta);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kJointVectorMeta);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_Drives[kAngularXDrive], "m_AngularXDrive");
    transfer.Transfer(m_Drives[kAngularYZDrive], "m_AngularYZDrive");
    transfer.Transfer(m_Drives[kSlerpDrive], "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // Aligns the stream after the two bools, before the common fields that TransferTail adds.
    transfer.Align();
    TransferTail(transfer);
}
DUROZ_IMPLEMENT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::Reset()
{
    Super::Reset();
    for (int& motion : m_Motions)
        motion = PhysicsKit::kMotionFree;
    // Limits and drives return to the defaults of their own types. These assignments change
    // members only and send nothing to the kit.
    for (SoftJointLimit& limit : m_Limits)
        limit = SoftJointLimit();
    for (JointDrive& drive : m_Drives)
        drive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetRotation = Quaternionf::identity;
    m_TargetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f localAxis = AxisOrDefault(m_Axis);
    Vector3f secondary = m_SecondaryAxis;
    OrthoNormalize(localAxis, secondary);
    const Transform* transform = OwnTransform();
    // The anchor is local to the body in both cases; configuring in world space affects only the
    // axes.
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    // For a body turned 90 degrees about z, the axis (1, 0, 0) stays (1, 0, 0) when configured in
    // world space and becomes (0, 1, 0) otherwise. Without a transform the axes are used as they
    // are.
    if (m_ConfiguredInWorldSpace || transform == nullptr)
    {
        axis = localAxis;
        normal = secondary;
    }
    else
    {
        axis = transform->TransformDirection(localAxis);
        normal = transform->TransformDirection(secondary);
    }
}

// Copies every setting from the members into the description but leaves the frames alone. Create
// and ApplyAllSettings share it, so a setting added here reaches both new and live joints.
void ConfigurableJoint::FillD6Descriptor(PhysicsKit::D6JointDescription& d) const
{
    d.xMotion = m_Motions[0];
    d.yMotion = m_Motions[1];
    d.zMotion = m_Motions[2];
    // The kit calls rotation about the joint's x axis twist and the other two swing. Limits and
    // drives follow the same pairing: y goes to swing1, z to swing2, and one drive serves both
    // swings.
    d.twistMotion = m_Motions[3];
    d.swing1Motion = m_Motions[4];
    d.swing2Motion = m_Motions[5];
    const SoftJointLimit& linear = m_Limits[kLinearLimit];
    // A length, so it is copied without the conversion from degrees that the angular limits need.
    d.linearLimit = PhysicsKit::SoftJointLimit{ linear.limit, linear.bounciness, linear.spring, linear.damper };
    d.swing1Limit = AngularLimitToKit(m_Limits[kAngularYLimit]);
    d.swing2Limit = AngularLimitToKit(m_Limits[kAngularZLimit]);
    d.twistLimit = TwistToKit(m_Limits[kLowAngularXLimit], m_Limits[kHighAngularXLimit]);
    d.xDrive = DriveToKit(m_Drives[kXDrive]);
    d.yDrive = DriveToKit(m_Drives[kYDrive]);
    d.zDrive = DriveToKit(m_Drives[kZDrive]);
    d.swingDrive = DriveToKit(m_Drives[kAngularYZDrive]);
    d.twistDrive = DriveToKit(m_Drives[kAngularXDrive]);
    d.slerpDrive = DriveToKit(m_Drives[kSlerpDrive]);
    d.projectionMode = m_ProjectionMode;
    d.projectionDistance = m_ProjectionDistance;
    d.projectionAngle = DegreesToKit(m_ProjectionAngle);
    // Any mode other than 0 selects the slerp drive; 0 leaves rotation to the swing and twist
    // drives.
    d.flags = m_RotationDriveMode != 0 ? (uint32_t)PhysicsKit::kD6SlerpDrive : 0u;
    d.driveAngularVelocity = m_TargetAngularVelocity;
    // Passed on as stored, with no change of frame and no normalizing, in contrast to
    // CharacterJoint.
    d.driveOrientation = m_TargetRotation;
    d.driveLinearVelocity = m_TargetVelocity;
    d.drivePosition = m_TargetPosition;
}

// Exchanges the two bodies' anchors, axes and normals. Applying it twice restores the description,
// which ApplyFrames relies on.
void ConfigurableJoint::SwapFrames(PhysicsKit::D6JointDescription& d) const
{
    std::swap(d.localNormal[0], d.localNormal[1]);
    std::swap(d.localAxis[0], d.localAxis[1]);
    std::swap(d.localAnchor[0], d.localAnchor[1]);
}

void ConfigurableJoint::Create()
{
    PhysicsKit::D6JointDescription description;
    StartDescriptor(description);
    FillD6Descriptor(description);
    // Frames kept from the live joint are in their bodies' slots already; only new ones, made
    // for the own body in slot 0, move.
    const int ownSlot = m_SwapBodies ? 1 : 0;
    // Both states are noted before SetupCommonDescriptor runs, because the decision below needs to
    // know how things stood before that call.
    const bool hadKitJoint = m_KitJoint != nullptr;
    const bool framesWereSetUp = m_FramesSetUp;
    SetupCommonDescriptor(description, ownSlot);
    // Frames are new if there was no kit joint, if they had not been set up, or if the kit joint
    // is gone after the setup. With swapped bodies a first creation is therefore exchanged, while
    // frames kept from a live joint are not; exchanging those again would give each body the
    // other's frame.
    const bool framesComputed = !hadKitJoint || !framesWereSetUp || m_KitJoint == nullptr;
    if (m_SwapBodies && framesComputed)
        SwapFrames(description);
    if (m_KitJoint != nullptr)
    {
        PhysicsKit::LoadJoint(m_KitJoint, description);
        // The joint is looked at again after loading. A broken one is released and made anew from
        // the same description, whose frames are already in their final slots.
        if (m_KitJoint != nullptr && PhysicsKit::GetJointState(m_KitJoint) == PhysicsKit::kJointBroken)
        {
            ReleaseKitJoint();
            CreateOrLoad(description);
        }
    }
    else
        CreateOrLoad(description);
}

void ConfigurableJoint::ApplyFrames(int flags)
{
    if (!IsGameObjectActive() || m_KitJoint == nullptr)
        return;
    PhysicsKit::D6JointDescription description;
    PhysicsKit::SaveJoint(m_KitJoint, description);
    // The frames are computed for the own body in slot 0: moved there and back around it, so
    // that the parts not recomputed stay with their bodies.
    if (m_SwapBodies)
        SwapFrames(description);
    // The flags choose which parts are computed anew; the rest comes from the saved description.
    CalculateLocalFrames(description, flags);
    if (m_SwapBodies)
        SwapFrames(description);
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

// The shared template is enough here, whereas CharacterJoint has its own version that also sets
// the angular motions to limited.
void ConfigurableJoint::SetEnableCollision(bool enable) { SetEnableCollisionOf<PhysicsKit::D6JointDescription>(enable); }

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyFrames(kFrameAxes);
}

// Brings the live joint in line with the members after a setter. The saved description supplies
// what FillD6Descriptor does not write, above all the frames. A missing or broken joint is left
// alone, and the members hold the new values until Create reads them.
void ConfigurableJoint::ApplyAllSettings()
{
    if (m_KitJoint == nullptr || PhysicsKit::GetJointState(m_KitJoint) == PhysicsKit::kJointBroken)
        return;
    PhysicsKit::D6JointDescription description;
    PhysicsKit::SaveJoint(m_KitJoint, description);
    FillD6Descriptor(description);
    PhysicsKit::LoadJoint(m_KitJoint, description);
}

void ConfigurableJoint::SetMotion(int which, int motion)
{
    // An index outside 0 to 5 is ignored: neither the member nor the kit joint changes.
    if (which < 0 || which >= 6)
        return;
    m_Motions[which] = motion;
    ApplyAllSettings();
}

void ConfigurableJoint::SetLimit(int which, const SoftJointLimit& limit)
{
    // Five limits, so 4, the one for angular z, is the last valid index.
    if (which < 0 || which >= 5)
        return;
    m_Limits[which] = limit;
    ApplyAllSettings();
}

void ConfigurableJoint::SetDrive(int which, const JointDrive& drive)
{
    if (which < 0 || which >= 6)
        return;
    m_Drives[which] = drive;
    ApplyAllSettings();
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    m_RotationDriveMode = mode;
    ApplyAllSettings();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    m_ProjectionMode = mode;
    ApplyAllSettings();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = distance;
    ApplyAllSettings();
}

void ConfigurableJoint::SetProjectionAngle(float angle)
{
    // Held in degrees; FillD6Descriptor converts it.
    m_ProjectionAngle = angle;
    ApplyAllSettings();
}

// Needed where a change affects the frames or the order of the bodies, which ApplyAllSettings does
// not touch. The old joint is released first, so that Create computes new frames and does not keep
// the old ones. On an inactive object the joint is only released.
void ConfigurableJoint::Rebuild()
{
    ReleaseKitJoint();
    if (IsGameObjectActive())
        Create();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace)
{
    m_ConfiguredInWorldSpace = worldSpace;
    Rebuild();
}

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    // Stored before rebuilding, since Create reads it to choose the body's slot and to decide
    // whether to exchange the frames.
    m_SwapBodies = swap;
    Rebuild();
}

// The drive targets go to the kit through their own calls, without saving and loading the whole
// description. The member is kept in step because FillD6Descriptor sends it again with the next
// change of any setting.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetDrivePosition(m_KitJoint, position);
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    // Stored as given, and also when there is no kit joint, so Create can apply it later.
    m_TargetRotation = rotation;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetDriveOrientation(m_KitJoint, rotation);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetDriveLinearVelocity(m_KitJoint, velocity);
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    // An outdated member would undo the kit's value at the next ApplyAllSettings, so it is written
    // even when the kit joint takes the velocity directly.
    m_TargetAngularVelocity = velocity;
    if (m_KitJoint != nullptr)
        PhysicsKit::SetDriveAngularVelocity(m_KitJoint, velocity);
}
