// Joint2D and AnchoredJoint2D: a 2D joint connects the body of its own game object's Rigidbody2D
// (body A) with the connected rigid body's (body B), or with the world's ground body when none
// is named. It owns one Box2D joint while it is enabled, its game object and the connected one
// are active and the bodies differ, and builds it again whenever a value Box2D takes only at
// creation changes. Joints never break by themselves. Main thread only.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

constexpr float kJoint2DDegreesToRadians = 0.017453292f;
constexpr float kJoint2DRadiansToDegrees = 57.29578f;
// The bound of every clamped joint value.
constexpr float kJoint2DValueLimit = 1000000.0f;

// A motor's speed (degrees, or units, per second) and its largest force or torque.
struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

class Joint2D : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Joint2D, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    // The limit states of hinges and sliders.
    enum LimitState
    {
        kLimitInactive = 0,
        kLimitAtLower = 1,
        kLimitAtUpper = 2,
        kLimitEqual = 3
    };

    Joint2D(MemoryLabel label, CreationMode mode);
    ~Joint2D() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    PPtr<Rigidbody2D> GetConnectedRigidBody() const { return m_ConnectedRigidBody; }
    // Rebuilds the joint, also with the same body.
    void SetConnectedBody(PPtr<Rigidbody2D> rigidbody);
    bool GetCollideConnected() const { return m_CollideConnected; }
    // Rebuilds the joint, also with the same value.
    void SetCollideConnected(bool collide);

    b2Joint* GetJoint() const { return m_Joint; }
    // The joint goes (keeping a hinge's or slider's zero angle) and comes back when it may exist.
    void Recreate();
    virtual void DestroyJoint(bool keepReferenceAngle);
    // Just before each world step: what Box2D does not keep up by itself.
    virtual void PrepareStep() {}
    // The module is going away with its world: forget the joint without destroying it.
    void ForgetJoint() { m_Joint = nullptr; }

    // (0, 0), or 0, without a joint or for a time step below 0.0001.
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

    // Body A, made first when the rigid body has none yet; null without a Rigidbody2D.
    b2Body* GetOwnBody() const;
    // Body B: the connected rigid body's (made first when needed), else the ground body.
    b2Body* GetConnectedBody() const;

protected:
    // Fills the Box2D definition and calls CreateJoint.
    virtual void Create() = 0;
    // The shared preconditions: the game object active, and the connected rigid body's (which the
    // wheel also requires to exist).
    bool MayCreate(bool needsConnectedBody) const;
    void CreateJoint(b2JointDef& definition);
    Rigidbody2D* GetConnectedRigidBodyPtr() const;
    static float ReciprocalTimeStep(float timeStep, bool& valid);

private:
    void DestroyBox2DJoint();

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected;
    b2Joint* m_Joint;
};

class AnchoredJoint2D : public Joint2D
{
    DUROZ_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    AnchoredJoint2D(MemoryLabel label, CreationMode mode);
    void CheckConsistency() override;
    void Reset() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // Box2D's local anchors: each anchor scaled by its transform's lossy world scale, neither
    // rotated nor moved; the connected anchor as it is without a connected rigid body.
    void GetLocalAnchors(Vector2f& anchorA, Vector2f& anchorB) const;
    template<class Definition>
    void SetLocalAnchors(Definition& definition) const
    {
        Vector2f anchorA, anchorB;
        GetLocalAnchors(anchorA, anchorB);
        definition.localAnchorA.Set(anchorA.x, anchorA.y);
        definition.localAnchorB.Set(anchorB.x, anchorB.y);
    }

private:
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

// Joint values are clamped into their ranges when set and loaded; NaN takes the minimum.
float ClampJointValue(float value, float minimum, float maximum);
// A hinge's or slider's motor as stored: the speed within the bound, the force from 0 to it.
JointMotor2D ClampJointMotor(const JointMotor2D& motor);
// Box2D's view of a body: 0 for bodies that do not move by forces, or do not turn.
void GetInverseMassAndInertia(const b2Body& body, float& inverseMass, float& inverseInertia);
// Stiffness and damping of a spring of the frequency (Hz) and damping ratio on that mass.
void GetSpringStiffness(float mass, float frequency, float dampingRatio, float& stiffness, float& damping);

// The relative angle of the bodies that counts as zero, kept across rebuilds by hinges and
// sliders.
struct SavedReferenceAngle2D
{
    bool present = false;
    float radians = 0.0f;

    // Kept from a live joint when asked, else forgotten.
    void Update(bool keep, bool hasJoint, float jointReferenceAngle);
    // The saved angle, else the connected body's angle less the own body's.
    float ForCreation(const Joint2D& joint) const;
};
