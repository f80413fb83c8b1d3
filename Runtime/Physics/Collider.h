// Collider: the component behind every 3D collision shape. A collider owns at most one kit
// shape in the main scene, on the actor of the nearest rigid body of its hierarchy or on a
// static actor of its own, and keeps it in step with its enabled state, trigger flag, material,
// layer and transform. It has a shape only while its game object is active and it is enabled
// (and creation worked).
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/RaycastHit.h"

class PhysicMaterial;
class Rigidbody;
class Transform;
namespace PhysicsKit
{
    struct CCDSkeleton;
    struct Pose;
    struct Shape;
    struct ShapeDescription;
}

class Collider : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Collider, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    Collider(MemoryLabel label, CreationMode mode);
    ~Collider() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    virtual bool SupportsMaterial() const { return true; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    // World space; the transform's position with zero extent without a shape.
    virtual AABB GetBounds();
    // Builds the shape from scratch (releasing the one there was first).
    virtual void Create(const Rigidbody* ignore) = 0;
    // Re-applies the scale-dependent dimensions to the shape there is.
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    // The shape's pose relative to the rigid body's transform, without scale; false (with an
    // error) when it is not finite.
    virtual bool GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const;
    virtual void TransformChanged(int changeMask);
    // Places a static shape where its transform is.
    virtual void FetchPoseFromTransform();
    // Whether FetchPoseFromTransform moves a static shape's actor (else the shape in it).
    virtual bool MovesStaticActor() const { return false; }
    // Null for colliders without a skeleton; the caller releases it through the SDK.
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale);

    // Completes a description a Create prepared and puts the shape into the scene.
    void FinalizeCreate(PhysicsKit::ShapeDescription& description, bool takeMaterial, const Rigidbody* ignore);
    // The first rigid body on an active game object, this one's or up the parents.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    Rigidbody* GetAttachedRigidbody() const;
    // Creates the shape when there is none and the collider takes part.
    PhysicsKit::Shape* EnsureCreated();
    // The rigid body is going: the shape is made again without it, when the collider takes part.
    void RecreateIgnoringRigidbody(const Rigidbody* rigidbody);
    PhysicsKit::Shape* GetShape() const { return m_Shape; }

    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    // The kit index of the resolved material; 0 without one.
    int GetMaterialIndex() const;

    // The rigid body recomputes its mass from its shapes; a static shape adds none.
    void UpdateMassDistribution();
    // The shape follows its rigid body's collision detection: a fresh skeleton for the
    // continuous modes (and the flag against other moving bodies for the dynamic one), none for
    // the discrete mode.
    void UpdateCCDSkeleton();

    // The point clamped into the shape's world box and its squared distance to the point.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance);
    // The shape alone; false without a shape.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);

    // The kit is going away with the scene the shape is in: forget it without releasing it.
    virtual void ForgetShape() { m_Shape = nullptr; }

    // The actor group of a static actor by what its game object's components listen for
    // (contact reports).
    static int ContactReportGroup(uint32_t supportedMessages);

    static void InitializeClass();
    static void OnLayersChanged(Object* receiver, int messageID, MessageData* data);
    static void OnForceRecreate(Object* receiver, int messageID, MessageData* data);
    static void OnTransformChanged(Object* receiver, int messageID, MessageData* data);

protected:
    // Where the shape stands in the world for the collider's transform (no scale).
    virtual void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const;
    // The primitives' form: the shape's world pose (centre and direction) against the rigid
    // body's transform, without the short cut for one transform.
    bool GetShapePoseRelativeTo(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const;
    // A static actor whose one shape sits at its origin moves as a whole.
    void PlaceStaticActorAtTransform();
    // The transform's lossy world scale; 1 without a transform.
    Vector3f GetLossyScale() const;
    // The pose of the shape relative to the rigid body, from the shape's world pose.
    bool GetRelativePoseFrom(const Vector3f& position, const Quaternionf& rotation, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const;
    // The common part of the primitives' transform change: the pose on the rigid body or the
    // static pose, the mass when asked, and the scale.
    void ApplyTransformChange(int changeMask, bool updateMass);
    // The collider's Transform; null without a game object or Transform.
    Transform* GetTransformPtr() const;
    bool TakesPart() const;
    // Shape flags for the trigger state.
    uint32_t TriggerFlags() const;
    static void ReleaseSkeleton(PhysicsKit::CCDSkeleton* skeleton);

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
};

// Kit dimensions are never smaller than this (but a box's).
const float kMinimumColliderSize = 0.00001f;
// The skeletons of fast bodies' shapes are this much of the shape.
const float kCCDSkeletonScale = 0.5f;
