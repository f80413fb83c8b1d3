// Joints: tie the rigid body of their game object to a connected body or, without one, to a
// point of the world. Each keeps its settings in engine units (local anchors, axes, degrees) and
// mirrors them into one kit joint of the main scene, made while its game object is active.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/JointSpring.h"

class Rigidbody;
class Transform;
namespace PhysicsKit
{
    struct Joint;
    struct JointDescription;
    struct D6JointDescription;
}

// Motor settings of a hinge. HingeJoint keeps them while m_UseMotor is off, so they can be
// prepared before the motor is switched on.
struct JointMotor
{
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    // Works as a switch: any value but 0 reaches the kit as true.
    int freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

// In memory: the low triple, then the high one; the hardness values are not stored.
struct JointLimits
{
    // Values beyond -360 or 360 stay here as set and are cut to that range on the way to the kit.
    // min may also lie above max, as the pair is put in order there.
    float min = 0.0f; // degrees
    float minBounce = 0.0f;
    // Left out of Transfer, so it is 0 in a newly made object until SetLimits brings another
    // value.
    float minHardness = 0.0f;
    float max = 0.0f; // degrees
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stream holds min, max and then the two bounces, unlike the order in memory, so the
        // struct can't be written as one block.
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
};

// The meaning of limit depends on the use: ConfigurableJoint keeps one linear limit and four
// angular ones in this same type.
struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

struct JointDrive
{
    int mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    // The largest finite float, so a drive is in effect not capped until a lower value is set.
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};

// Owns at most one kit joint, which the virtual Create makes, reloads or replaces. The fields are
// the lasting state: while the game object is active, the kit joint can be dropped and built again
// from them. A concrete class supplies Create and ApplyFrames with its own descriptor type.
class Joint : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Joint, Duroz::Component)
public:
    // Bits that tell ApplyFrames what to rewrite; 1 | 2 gives 3 for both. SetAxis passes the axes,
    // the two anchor setters pass the anchors, and a change of auto-configuring passes both.
    enum FrameFlags
    {
        kFrameAxes = 1,
        kFrameAnchors = 2,
        kFrameBoth = 3
    };

    Joint(MemoryLabel label, CreationMode mode);
    ~Joint() override;
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Deactivate(int operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    // Stores the value and no more; the concrete classes override it to change the flag of a live
    // kit joint as well.
    virtual void SetEnableCollision(bool enable) { m_EnableCollision = enable; }
    virtual void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Builds the kit descriptor and makes or reloads the kit joint.
    virtual void Create() = 0;
    virtual void ApplyFrames(int flags) = 0;
    // Does nothing here, so it can be called on a joint without a second axis.
    virtual void SetSecondaryAxis(const Vector3f&) {}

    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }

    // This object stays the owner. Don't keep the pointer across Create, Deactivate or
    // SetConnectedBody, which may release the kit joint behind it.
    PhysicsKit::Joint* GetKitJoint() const { return m_KitJoint; }
    void ReleaseKitJoint();
    // The kit broke the joint and disposes of it itself, or its scene went with physics.
    void ForgetKitJoint() { m_KitJoint = nullptr; }

protected:
    // withAxis is false for a joint whose stream has no axis, such as SpringJoint; m_Axis then
    // keeps the value it had.
    template<class TransferFunction>
    void TransferHead(TransferFunction& transfer, bool withAxis);
    template<class TransferFunction>
    void TransferTail(TransferFunction& transfer);

    bool IsGameObjectActive() const;
    // The connected body's Transform while it counts (it resolves and its game object is
    // active); null otherwise.
    Transform* ConnectedTransform() const;
    Transform* OwnTransform() const;
    // Rewrites m_ConnectedAnchor when auto-configuring.
    Vector3f ConnectedAnchorInWorld(bool autoConfigure);
    void CalculateLocalFrames(PhysicsKit::JointDescription& description, int flags);
    // ownSlot, 0 or 1, is the place of the own actor. CalculateLocalFrames writes the own frame at
    // index 0 regardless, so a caller that passes 1 has to see to the order of the frames itself.
    void SetupCommonDescriptor(PhysicsKit::JointDescription& description, int ownSlot);
    template<class Description>
    void StartDescriptor(Description& description) const;
    template<class Description>
    void CreateOrLoad(const Description& description);
    template<class Description>
    void ApplyFramesOf(int flags);
    template<class Description>
    void SetEnableCollisionOf(bool enable);

    // Null is an ordinary state: the object is inactive, there is no scene or the kit broke the
    // joint. Setters then change the fields alone.
    PhysicsKit::Joint* m_KitJoint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    // In the connected body's space, or in world space when no active body is connected. Derived,
    // and so overwritten, while auto-configuring is on.
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    // Set once Create has computed the frames. Clearing it makes the next Create compute them
    // again, even for a live joint that could otherwise keep its own.
    bool m_FramesSetUp;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    PPtr<Rigidbody> m_ConnectedBody;
};

class FixedJoint : public Joint
{
    DUROZ_DECLARE_OBJECT_CLASS(FixedJoint, Joint)
    DUROZ_DECLARE_SERIALIZE()
public:
    FixedJoint(MemoryLabel label, CreationMode mode);
    ~FixedJoint() override;
    void Create() override;
    void ApplyFrames(int flags) override;
    void SetEnableCollision(bool enable) override;
};

// Limits, motor and spring each consist of values plus a switch. The setters store first and then
// pass the change to a live kit joint in place, with no need for Create.
class HingeJoint : public Joint
{
    DUROZ_DECLARE_OBJECT_CLASS(HingeJoint, Joint)
    DUROZ_DECLARE_SERIALIZE()
public:
    HingeJoint(MemoryLabel label, CreationMode mode);
    ~HingeJoint() override;
    void Create() override;
    void ApplyFrames(int flags) override;
    void SetEnableCollision(bool enable) override;

    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseSpring() const { return m_UseSpring; }
    void SetLimits(const JointLimits& limits);
    void SetSpring(const JointSpring& spring);
    void SetMotor(const JointMotor& motor);
    void SetUseLimits(bool use);
    void SetUseMotor(bool use);
    void SetUseSpring(bool use);
    // Degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;

private:
    void SetRevoluteFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};

// Keeps the distance between the two anchors in a range with a spring. Its setters go through
// UpdateLive, which edits the live joint's descriptor and doesn't call Create.
class SpringJoint : public Joint
{
    DUROZ_DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    DUROZ_DECLARE_SERIALIZE()
public:
    SpringJoint(MemoryLabel label, CreationMode mode);
    ~SpringJoint() override;
    void Reset() override;
    void Create() override;
    void ApplyFrames(int flags) override;
    void SetEnableCollision(bool enable) override;

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

private:
    // Takes the values from the fields, so a setter has to store its value before the call.
    void UpdateLive(bool distances);

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};

class CharacterJoint : public Joint
{
    DUROZ_DECLARE_OBJECT_CLASS(CharacterJoint, Joint)
    DUROZ_DECLARE_SERIALIZE()
public:
    CharacterJoint(MemoryLabel label, CreationMode mode);
    ~CharacterJoint() override;
    void Reset() override;
    void CheckConsistency() override;
    // Reached through CalculateLocalFrames, which writes the axis and normal returned here into
    // the frames of both bodies.
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyFrames(int flags) override;
    void SetEnableCollision(bool enable) override;
    void SetSecondaryAxis(const Vector3f& axis) override;

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    // The getters return const references, so to change one value copy the struct, edit the copy
    // and pass it whole.
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetRotationDrive(const JointDrive& drive);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetAngularVelocity(const Vector3f& velocity);

private:
    enum LiveChange
    {
        kChangeTwist,
        kChangeSwing1,
        kChangeSwing2,
        kChangeDrives
    };
    void WriteTwist(PhysicsKit::D6JointDescription& description) const;
    void WriteDrives(PhysicsKit::D6JointDescription& description) const;
    void UpdateLive(LiveChange change);

    uint8_t m_DriveEnable;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_ConfigurationRotation;
    Vector3f m_SwingAxis;
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

// A joint set up through numbered slots: six motions, five limits and six drives. The numbers are
// part of the interface, and the arrays use them directly, so inserting a slot would shift the
// meaning of those behind it.
class ConfigurableJoint : public Joint
{
    DUROZ_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)
    DUROZ_DECLARE_SERIALIZE()
public:
    ConfigurableJoint(MemoryLabel label, CreationMode mode);
    ~ConfigurableJoint() override;
    void Reset() override;
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyFrames(int flags) override;
    void SetEnableCollision(bool enable) override;
    void SetSecondaryAxis(const Vector3f& axis) override;
    // Rewrites the live kit joint's settings from the fields (not while it is broken).
    void ApplyAllSettings();

    // The motions: 0 x, 1 y, 2 z, 3 angular x, 4 angular y, 5 angular z.
    int GetMotion(int which) const { return which >= 0 && which < 6 ? m_Motions[which] : 0; }
    void SetMotion(int which, int motion);
    // The limits: 0 linear, 1 low angular x, 2 high angular x, 3 angular y, 4 angular z.
    const SoftJointLimit& GetLimit(int which) const { return m_Limits[which >= 0 && which < 5 ? which : 0]; }
    void SetLimit(int which, const SoftJointLimit& limit);
    // The drives: 0 x, 1 y, 2 z, 3 angular x, 4 angular yz, 5 slerp.
    const JointDrive& GetDrive(int which) const { return m_Drives[which >= 0 && which < 6 ? which : 0]; }
    void SetDrive(int which, const JointDrive& drive);
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode);
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool worldSpace);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool swap);
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);

private:
    void FillD6Descriptor(PhysicsKit::D6JointDescription& description) const;
    void SwapFrames(PhysicsKit::D6JointDescription& description) const;
    void Rebuild();

    // GetMotion returns 0 for an index outside 0 to 5, which a caller can't tell from a stored 0.
    int m_Motions[6];
    // An index outside 0 to 4 reads slot 0, so GetLimit(7) returns the linear limit. GetDrive
    // falls back in the same way: GetDrive(-1) returns the x drive.
    SoftJointLimit m_Limits[5];
    JointDrive m_Drives[6];
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    // Kept apart from m_Axis: SetAxis of the base class stores the main axis and leaves this one
    // as it is.
    Vector3f m_SecondaryAxis;
};
