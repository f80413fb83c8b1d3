// Rigidbody: makes its game object a simulated body. It owns one kit actor with a body; the
// colliders of the object and of its children put their shapes on it, and its mass follows
// from them until code sets the mass frame. The actor lives in the main scene while the game
// object is active and in the inactive-body scene (keeping its velocities) while it is not.
// Operations that need the actor do nothing, or answer zero, without one.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"

class Collider;
struct RootMotionData;
namespace PhysicsKit
{
    struct Actor;
    struct BodyDescription;
    struct Pose;
}

class Rigidbody : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Rigidbody, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum CollisionDetectionMode
    {
        kDiscrete = 0,
        kContinuous = 1,
        kContinuousDynamic = 2
    };
    enum InterpolationMode
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };

    Rigidbody(MemoryLabel label, CreationMode mode);
    ~Rigidbody() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // A mass not above 1e-7 becomes 1e-7.
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;
    void WillDestroyComponent() override;

    // The actor in the main scene or in the inactive-body scene; a move keeps the body's state
    // and rebuilds the shapes of its colliders that take part.
    void CreateActor(bool inMainScene);
    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_Actor != nullptr && m_InMainScene; }
    // The kit is going away with the scenes the actor is in: forget it without releasing it.
    void ForgetActor();
    // The actor to where the Transform stands.
    void PlaceAtTransform();

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    float GetMass() const;
    void SetMass(float mass);
    void SetDensity(float density);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const;
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    // The stored byte; values past 2 interpolate nothing.
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);

    Vector3f GetPosition() const;
    void SetPosition(const Vector3f& position);
    Quaternionf GetRotation() const;
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    // Every component must be above 1.1920929e-7.
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);

    // Force modes as the kit takes them; nothing for a kinematic body.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // The nearest point of the shapes' world boxes; the world centre of mass without shapes.
    Vector3f ClosestPointOnBounds(const Vector3f& position, float* sqrDistance = nullptr) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    void Sleep();
    bool IsSleeping() const;
    void WakeUp();
    int GetSolverIterationCount() const;
    void SetSolverIterationCount(int count);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);

    // Every non-trigger shape moved along the unit direction by the distance (infinity as 1e6):
    // the nearest hit, or every shape met.
    bool SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const;
    void SweepTestAll(const Vector3f& direction, float distance, dynamic_array<RaycastHit>& hits) const;

    // Mass, centre and inertia from the shapes that have mass, while the distribution is
    // automatic.
    void UpdateMassDistribution();
    bool GetAutomaticMassDistribution() const { return m_AutomaticMass; }

    // 1 while the Transform placed a kinematic body: the fixed step writes no pose back.
    int GetTransformDriven() const { return m_TransformDriven; }
    InterpolationNode* GetInterpolationNode() const { return m_Interpolation; }
    RigidbodyListNode& GetDepthNode() { return m_DepthNode; }
    // The colliders whose shapes are on the actor.
    void GetColliders(dynamic_array<Collider*>& colliders) const;

    static void InitializeClass();
    static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);
    static void OnAnimatorMoveMessage(Object* receiver, int messageID, MessageData* data);

private:
    void FillBodyDescription(PhysicsKit::BodyDescription& body) const;
    void UpdateInterpolationNode();
    void FreeInterpolationNode();
    void SkipInterpolation();
    void TransformChanged(int changeMask);
    void ApplyRootMotion(RootMotionData& motion);
    void ReleaseActorAndShapes();

    RigidbodyListNode m_DepthNode;
    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InMainScene;
    bool m_AutomaticMass;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    uint8_t m_Interpolate;
    int m_TransformDriven;
    InterpolationNode* m_Interpolation;
};
