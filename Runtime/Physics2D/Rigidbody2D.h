// Rigidbody2D: makes its game object a moving 2D body. It owns one Box2D body while its game
// object is active, follows its transform when scripts or parents move it, takes its mass from
// its own field instead of the fixtures' densities, and offers velocities, forces, kinematic
// moves and point conversions. Angles are degrees here and radians in Box2D. Operations that
// need the body do nothing, and getters answer zero values, without one.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics2D/Physics2DManager.h"

class b2Body;
class Transform;
struct RootMotionData;

// The rotation about z by the angle, as 2D physics writes it to transforms.
Quaternionf RotationAboutZ(float radians);

// Interpolation and kinematic-move bookkeeping of a rigid body.
struct Rigidbody2DInterpolationState
{
    Rigidbody2DListNode node;
    Vector3f previousPosition;
    Quaternionf previousRotation = Quaternionf::identity;
    Vector3f lastWrittenPosition;
    Vector2f savedVelocity;
    float savedAngularVelocity = 0.0f; // radians per second
    bool writingTransform = false;
    bool hasPreviousPose = false;
    bool movePositionPending = false;
    bool moveRotationPending = false;
};

class Rigidbody2D : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Rigidbody2D, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1
    };

    Rigidbody2D(MemoryLabel label, CreationMode mode);
    ~Rigidbody2D() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;

    static void InitializeClass();

    b2Body* GetBody() const { return m_Body; }
    void CreateBody();
    void DestroyBody();

    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    void MovePosition(const Vector2f& target);
    void MoveRotation(float radians);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    Vector2f GetCenterOfMass() const;
    Vector2f GetWorldCenterOfMass() const;
    void SetCenterOfMass(const Vector2f& center);
    float GetInertia() const;
    void SetInertia(float inertia);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixed);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);

    bool IsSleeping() const;
    bool IsAwake() const;
    void Sleep();
    void WakeUp();
    bool IsSimulated() const;
    void SetSimulated(bool simulated);

    void AddForce(const Vector2f& force, int mode);
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode);
    void AddTorque(float torque, int mode);
    Vector2f GetPoint(const Vector2f& point) const;
    Vector2f GetRelativePoint(const Vector2f& point) const;
    Vector2f GetVector(const Vector2f& vector) const;
    Vector2f GetRelativeVector(const Vector2f& vector) const;
    Vector2f GetPointVelocity(const Vector2f& point) const;
    Vector2f GetRelativePointVelocity(const Vector2f& point) const;

    // The mass rule: m_Mass always, the centre and inertia from the non-trigger fixtures (or
    // the overrides). Runs after everything that has Box2D compute the mass itself.
    void UpdateMassData();

    // For the manager.
    void StorePreviousPose();
    void EndMovePosition();
    void EndMoveRotation();
    // Back to the origin, still, after a step left the pose non-finite.
    void ResetBodyPose();
    // The transform's world position with x and y from the body.
    Vector3f GetBodyPosition() const;
    // About z by the body angle; the transform's rotation without a body.
    Quaternionf GetBodyRotation() const;
    Rigidbody2DInterpolationState& GetInterpolationState() { return m_Interpolation; }
    const Rigidbody2DInterpolationState& GetInterpolationState() const { return m_Interpolation; }
    Rigidbody2DListNode& GetDepthNode() { return m_DepthNode; }
    Transform* GetTransformPtr() const;
    // The module is going away with its world: forget the body without destroying it.
    void ForgetBody();

    // The game object's own rigid body unless it is the one to skip or its object is inactive,
    // else the nearest such one up the transform parents.
    static Rigidbody2D* FindAttachedRigidbody2D(Duroz::GameObject* gameObject, const Rigidbody2D* skip);

private:
    void TransformChanged(int changeMask);
    void AnimatorMove(RootMotionData& motion);
    static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);
    static void OnAnimatorMoveMessage(Object* receiver, int messageID, MessageData* data);
    void RecreateJoints();
    // Colliders move to the next body up while the game object stays active, else drop their
    // fixtures; then the body goes.
    void ReleaseBody(bool stillActive);
    bool IsWorldLocked() const;

    b2Body* m_Body;
    Rigidbody2DInterpolationState m_Interpolation;
    Rigidbody2DListNode m_DepthNode;
    Vector2f m_CenterOfMassOverride;
    float m_InertiaOverride;
    bool m_CenterOfMassOverridden;
    bool m_InertiaOverridden;
    // The centroidal inertia last given to Box2D.
    float m_AppliedInertia;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
};
