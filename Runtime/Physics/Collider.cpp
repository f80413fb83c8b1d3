/*
 * Keeps one physics shape in step with its component: the shape exists while the collider takes
 * part in the scene and is built, moved, re-flagged and released from here. FinalizeCreate
 * attaches it to the actor of the nearest active Rigidbody at or above the object, or else makes
 * an actor holding just this shape. The actor's user data records which case applies: it holds the
 * Rigidbody, or null for a collider's own actor, and Cleanup, GetAttachedRigidbody and the pose
 * updates branch on it. Engine messages about layers, transforms and forced recreation enter
 * through the static callbacks, while m_Shape being null means there is nothing in physics to
 * update.
 */
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Collider)

namespace
{
    // Both flag bits that depend on the trigger state. SetIsTrigger clears the pair before setting
    // what TriggerFlags returns, so neither bit can linger from an earlier state.
    const uint32_t kColliderTriggerFlags = PhysicsKit::kShapeTrigger | PhysicsKit::kShapeDisableRaycasting;

    // Returns null when the object has no Rigidbody, when it is the one to ignore, or when the
    // object is inactive, so a caller walking up the hierarchy simply carries on.
    Rigidbody* FirstRigidbody(const Duroz::GameObject& gameObject, const Rigidbody* ignore)
    {
        Rigidbody* rigidbody = static_cast<Rigidbody*>(gameObject.QueryComponentImplementation(kClassID_Rigidbody));
        return rigidbody != nullptr && rigidbody != ignore && gameObject.IsActive() ? rigidbody : nullptr;
    }
}

// Bit 1 is tested first and wins: a mask of 3 gives group 2, a mask of 2 gives group 1, and a mask
// with neither bit gives 0.
int Collider::ContactReportGroup(uint32_t supportedMessages)
{
    if ((supportedMessages & 1) != 0)
        return 2;
    if ((supportedMessages & 2) != 0)
        return 1;
    return 0;
}

Collider::Collider(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Shape(nullptr)
    , m_IsTrigger(false)
    , m_Enabled(true)
{
}

Collider::~Collider()
{
    // The derived part is already gone at this point, so the call names this class's own Cleanup.
    // It does nothing if the shape was released earlier.
    Collider::Cleanup();
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Types without material support leave the field out of their serialized data, so changing
    // what SupportsMaterial returns for a type changes its layout.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(Collider)

void Collider::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    // Of the three callbacks, OnTransformChanged is the one that reads its message data, so it
    // alone is registered with an int parameter.
    handler->RegisterMessageCallback(kClassID_Collider, kOnLayersChanged, &Collider::OnLayersChanged, 0);
    handler->RegisterMessageCallback(kClassID_Collider, kForceRecreateCollider, &Collider::OnForceRecreate, 0);
    handler->RegisterMessageCallback(kClassID_Collider, kOnTransformChanged, &Collider::OnTransformChanged, kMessageParameterInt);
}

void Collider::OnLayersChanged(Object* receiver, int, MessageData*)
{
    Collider* collider = static_cast<Collider*>(receiver);
    Duroz::GameObject* gameObject = collider->GetGameObject();
    // The layer doubles as the shape's collision group. Without a shape nothing is lost, because
    // FinalizeCreate reads the layer again when it builds one.
    if (collider->m_Shape != nullptr && gameObject != nullptr)
        PhysicsKit::SetShapeGroup(collider->m_Shape, (int)gameObject->GetLayer());
}

void Collider::OnForceRecreate(Object* receiver, int, MessageData*)
{
    Collider* collider = static_cast<Collider*>(receiver);
    if (collider->TakesPart())
        collider->Create(nullptr);
}

void Collider::OnTransformChanged(Object* receiver, int, MessageData* data)
{
    // Poses physics itself writes into transforms do not come back.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetTransformMessagesEnabled())
        return;
    static_cast<Collider*>(receiver)->TransformChanged(data != nullptr ? data->GetInt() : 0);
}

Transform* Collider::GetTransformPtr() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
}

// The single test for whether a shape should exist: enabled, on an active object, and with a
// physics scene to live in. EnsureCreated, AwakeFromLoad and the recreate paths all ask it.
bool Collider::TakesPart() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return m_Enabled && gameObject != nullptr && gameObject->IsActive() && GetDynamicsScene() != nullptr;
}

uint32_t Collider::TriggerFlags() const
{
    if (!m_IsTrigger)
        return 0;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // With no manager, rays are taken to hit triggers, so a trigger then gets kShapeTrigger alone.
    const bool raysHitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    return PhysicsKit::kShapeTrigger | (raysHitTriggers ? 0u : (uint32_t)PhysicsKit::kShapeDisableRaycasting);
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!TakesPart())
    {
        Cleanup();
        return;
    }
    // A shape that outlived the load still has the old settings, so push the loaded ones into it.
    // A shape made by EnsureCreated below takes them from the fields instead. The material check
    // keeps SetMaterial from logging an error for types that don't support one.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    EnsureCreated();
}

void Collider::Deactivate(int operation)
{
    Cleanup();
    Super::Deactivate(operation);
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // The group belongs to the whole actor, so a collider may set it only on an actor of its own,
    // not on one it shares through a Rigidbody.
    if (m_Shape == nullptr || GetAttachedRigidbody() != nullptr)
        return;
    PhysicsKit::SetActorGroup(PhysicsKit::GetActor(m_Shape), ContactReportGroup(mask));
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Must be stored before EnsureCreated, which reads it through TakesPart: enabling then builds
    // a shape, while disabling stops after Cleanup.
    m_Enabled = enabled;
    Cleanup();
    EnsureCreated();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    const uint32_t flags = PhysicsKit::GetShapeDescription(m_Shape).flags;
    // Other flags, such as the continuous collision one, are carried over. The field is already
    // updated, so TriggerFlags returns the new state.
    PhysicsKit::SetShapeFlags(m_Shape, (flags & ~kColliderTriggerFlags) | TriggerFlags());
    UpdateMassDistribution();
}

AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        Vector3f min, max;
        PhysicsKit::GetShapeWorldBounds(m_Shape, min, max);
        // AABB takes a centre and half sizes: corners (0,0,0) and (2,4,6) give centre (1,2,3) and
        // extent (1,2,3). Without a shape the result is a box of zero size at the transform's
        // position.
        return AABB((min + max) * 0.5f, (max - min) * 0.5f);
    }
    const Transform* transform = GetTransformPtr();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(), Vector3f());
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // Read the skeleton and the actor first, since neither can be asked for once the shape is
    // released.
    PhysicsKit::CCDSkeleton* skeleton = PhysicsKit::GetShapeCCDSkeleton(m_Shape);
    PhysicsKit::Actor* actor = PhysicsKit::GetActor(m_Shape);
    // User data means the actor belongs to a Rigidbody and may carry other shapes, so only this
    // shape goes. Otherwise the actor was made for this collider and is released whole.
    if (PhysicsKit::GetUserData(actor) != nullptr)
        PhysicsKit::ReleaseShape(m_Shape);
    else
        PhysicsKit::ReleaseActor(actor);
    ReleaseSkeleton(skeleton);
    m_Shape = nullptr;
}

// Rebuilds an existing shape only; a collider without one stays without one.
void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const
{
    transform.GetPositionAndRotation(position, rotation);
}

// Gives the collider's pose in the Rigidbody's space. When both share a transform the default pose
// is used directly, which avoids rounding from inverting and multiplying the same matrix.
bool Collider::GetRelativePose(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    if (&colliderTransform == &rigidbodyTransform)
    {
        pose = PhysicsKit::Pose();
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    colliderTransform.GetPositionAndRotation(position, rotation);
    return GetRelativePoseFrom(position, rotation, rigidbodyTransform, pose);
}

// Multiplies the world pose by the body's inverse matrix without scale, since a pose holds
// position and rotation only. With an unrotated body at (10,0,0), a collider at (12,0,0) lands at
// (2,0,0). On failure the pose is left untouched, so callers must check the result.
bool Collider::GetRelativePoseFrom(const Vector3f& position, const Quaternionf& rotation, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    Matrix4x4f shape;
    shape.SetTR(position, rotation);
    Matrix4x4f relative = rigidbodyTransform.GetWorldToLocalMatrixNoScale();
    relative.MultiplyInPlace(shape);
    // Rows 0 to 2 hold the rotation and translation, the twelve values the pose is taken from. One
    // infinity or NaN in them rejects the pose before it can reach physics.
    for (int row = 0; row < 3; row++)
    {
        for (int column = 0; column < 4; column++)
        {
            if (!std::isfinite(relative.Get(row, column)))
            {
                ErrorString("Invalid parameter because it was infinity or nan.");
                return false;
            }
        }
    }
    pose.position = relative.GetPosition();
    MatrixToQuaternion(Matrix3x3f(relative), pose.rotation);
    return true;
}

// Unlike GetRelativePose, this starts from GetShapeWorldPose and has no shortcut for a shared
// transform.
bool Collider::GetShapePoseRelativeTo(const Transform& colliderTransform, const Transform& rigidbodyTransform, PhysicsKit::Pose& pose) const
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(colliderTransform, position, rotation);
    return GetRelativePoseFrom(position, rotation, rigidbodyTransform, pose);
}

// Moves the whole actor rather than the shape, so it is meant for an actor without a Rigidbody; on
// a shared one it would drag the other shapes along.
void Collider::PlaceStaticActorAtTransform()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    GetShapeWorldPose(*transform, pose.position, pose.rotation);
    PhysicsKit::SetGlobalPose(PhysicsKit::GetActor(m_Shape), pose);
}

Vector3f Collider::GetLossyScale() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

void Collider::TransformChanged(int changeMask)
{
    // Only reparenting can change which Rigidbody lies above, so other changes are ignored here.
    // The shape is rebuilt only if the actor's recorded owner differs from what the hierarchy now
    // gives.
    if (m_Shape == nullptr || (changeMask & kParentingChanged) == 0)
        return;
    if (GetAttachedRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::ApplyTransformChange(int changeMask, bool updateMass)
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    if (Rigidbody* rigidbody = GetAttachedRigidbody())
    {
        Duroz::GameObject* rigidbodyObject = rigidbody->GetGameObject();
        Transform* rigidbodyTransform = rigidbodyObject != nullptr ? rigidbodyObject->QueryComponentExact<Transform>() : nullptr;
        PhysicsKit::Pose pose;
        if (rigidbodyTransform != nullptr && GetRelativePose(*transform, *rigidbodyTransform, pose))
            PhysicsKit::SetShapeLocalPose(m_Shape, pose);
        // A collider on a child object shifts the body's mass when it moves. One on the
        // Rigidbody's own object keeps its local pose, so there the mass is refreshed only for a
        // scale change or when the top bit of the mask is set.
        if (updateMass && (rigidbodyObject != GetGameObject() || (changeMask & kScaleChanged) != 0 || (changeMask & 0x80000000) != 0))
            UpdateMassDistribution();
    }
    else
        FetchPoseFromTransform();
    if ((changeMask & kScaleChanged) != 0)
        ScaleChanged();
}

void Collider::FetchPoseFromTransform()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    GetShapeWorldPose(*transform, pose.position, pose.rotation);
    PhysicsKit::SetShapeGlobalPose(m_Shape, pose);
}

PhysicsKit::CCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

// Fills in the shared parts of a description prepared by the caller, then creates the shape.
// m_Shape is assigned only once creation has got that far, so the early exits leave it as it was.
void Collider::FinalizeCreate(PhysicsKit::ShapeDescription& description, bool takeMaterial, const Rigidbody* ignore)
{
    Duroz::GameObject* gameObject = GetGameObject();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (gameObject == nullptr || scene == nullptr)
        return;
    description.flags |= TriggerFlags();
    Rigidbody* rigidbody = FindNewAttachedRigidbody(ignore);
    description.userData = this;
    if (takeMaterial)
        description.materialIndex = GetMaterialIndex();
    description.group = (int)gameObject->GetLayer();
    // Checked before any skeleton or actor is made, so this exit has nothing to release.
    if (!PhysicsKit::IsShapeDescriptionValid(description))
    {
        ErrorStringObject("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.", GetInstanceID());
        return;
    }
    if (rigidbody != nullptr)
    {
        // Discrete bodies need no skeleton. Both continuous modes ask for one, and
        // kContinuousDynamic also sets the flag for dynamic against dynamic.
        if (rigidbody->GetCollisionDetectionMode() != Rigidbody::kDiscrete)
        {
            if (rigidbody->GetCollisionDetectionMode() == Rigidbody::kContinuousDynamic)
                description.flags |= PhysicsKit::kShapeDynamicDynamicCCD;
            description.ccdSkeleton = CreateCCDSkeleton(kCCDSkeletonScale);
        }
        rigidbody->CreateActor(true);
        PhysicsKit::Actor* actor = rigidbody->GetActor();
        if (actor == nullptr)
        {
            // Until a shape exists the skeleton is owned here, so each failure from this point
            // must release it. Afterwards Cleanup finds it through the shape.
            ReleaseSkeleton(description.ccdSkeleton);
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            return;
        }
        Transform* transform = GetTransformPtr();
        Duroz::GameObject* rigidbodyObject = rigidbody->GetGameObject();
        Transform* rigidbodyTransform = rigidbodyObject != nullptr ? rigidbodyObject->QueryComponentExact<Transform>() : nullptr;
        if (transform == nullptr || rigidbodyTransform == nullptr || !GetRelativePose(*transform, *rigidbodyTransform, description.localPose))
        {
            ReleaseSkeleton(description.ccdSkeleton);
            return;
        }
        m_Shape = PhysicsKit::CreateShape(actor, description);
        if (m_Shape == nullptr)
        {
            ReleaseSkeleton(description.ccdSkeleton);
            return;
        }
        // Triggers and raycast colliders add no mass, so the body's distribution stays as it is.
        // Otherwise it is worked out again with the actor's current mass passed in.
        if (!m_IsTrigger && !IsDerivedFrom(kClassID_RaycastCollider))
            PhysicsKit::UpdateMassFromShapes(actor, 0.0f, PhysicsKit::GetMass(actor));
        return;
    }
    PhysicsKit::ActorDescription actor;
    // Made where it stands: an actor made at the origin and moved there would meet every
    // other one made at the origin in the broadphase on its way.
    // A pose that is not finite is refused by the move below, as before.
    if (const Transform* transform = GetTransformPtr())
    {
        PhysicsKit::Pose pose;
        GetShapeWorldPose(*transform, pose.position, pose.rotation);
        const float values[7] = { pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w };
        // The start pose goes on the actor if that is what this type moves, or else on the shape
        // inside it. Just one of the two is set, as setting both would apply the offset twice.
        PhysicsKit::Pose& placed = MovesStaticActor() ? actor.globalPose : description.localPose;
        // One bad value among the seven leaves the default pose in place.
        if (std::all_of(values, values + 7, [](float value) { return std::isfinite(value); }))
            placed = pose;
    }
    actor.shapes = &description;
    actor.shapeCount = 1;
    PhysicsKit::Actor* created = PhysicsKit::CreateActor(scene, actor);
    if (created == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    // The actor was created with one shape, so index 0 is this collider's. It must be stored
    // before the two calls below, which return early while m_Shape is null.
    m_Shape = PhysicsKit::GetShape(created, 0);
    FetchPoseFromTransform();
    SupportedMessagesDidChange(gameObject->GetSupportedMessages());
}

// Tells who should own the shape according to the hierarchy, whereas GetAttachedRigidbody tells
// who owns it now. The nearest active one wins, the object's own first; inactive or ignored ones
// are passed over and the search goes on upwards.
Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    if (Rigidbody* own = FirstRigidbody(*gameObject, ignore))
        return own;
    const Transform* transform = gameObject->QueryComponentExact<Transform>();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        const Duroz::GameObject* parentObject = parent->GetGameObject();
        if (parentObject == nullptr)
            continue;
        if (Rigidbody* rigidbody = FirstRigidbody(*parentObject, ignore))
            return rigidbody;
    }
    return nullptr;
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // The answer comes from the actor, not the hierarchy, so it stays the old owner after
    // reparenting until the shape is rebuilt.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(PhysicsKit::GetUserData(PhysicsKit::GetActor(m_Shape))) : nullptr;
}

PhysicsKit::Shape* Collider::EnsureCreated()
{
    if (m_Shape == nullptr && TakesPart())
        Create(nullptr);
    return m_Shape;
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(core::string("Setting the Material property is not supported for Colliders of type ") + GetClassName() + ".", GetInstanceID());
    // Stored first, because GetMaterialIndex resolves this field.
    m_Material = material;
    if (m_Shape != nullptr)
        PhysicsKit::SetShapeMaterial(m_Shape, GetMaterialIndex());
}

int Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Resolve();
    // Index 0 serves as the fallback for a missing material and for one whose index is not
    // positive: -1 gives 0, while 3 stays 3.
    return material != nullptr && material->GetMaterialIndex() > 0 ? material->GetMaterialIndex() : 0;
}

// Builds the shape while the given Rigidbody is still on its object, passing it over so that the
// next one up, or a separate actor, takes the collider.
void Collider::RecreateIgnoringRigidbody(const Rigidbody* rigidbody)
{
    if (TakesPart())
        Create(rigidbody);
}

void Collider::UpdateMassDistribution()
{
    if (Rigidbody* rigidbody = GetAttachedRigidbody())
        rigidbody->UpdateMassDistribution();
}

// Brings the shape in line with the body's collision detection mode. An attached Rigidbody implies
// a shape, so m_Shape needs no check of its own after the early return.
void Collider::UpdateCCDSkeleton()
{
    const Rigidbody* rigidbody = GetAttachedRigidbody();
    if (rigidbody == nullptr)
        return;
    const int mode = rigidbody->GetCollisionDetectionMode();
    PhysicsKit::CCDSkeleton* old = PhysicsKit::GetShapeCCDSkeleton(m_Shape);
    // The new skeleton, or null in discrete mode, is set before the old one is released, so the
    // shape never points at freed memory.
    PhysicsKit::SetShapeCCDSkeleton(m_Shape, mode != Rigidbody::kDiscrete ? CreateCCDSkeleton(kCCDSkeletonScale) : nullptr);
    ReleaseSkeleton(old);
    // Clear the flag first, so that leaving kContinuousDynamic turns it off again.
    const uint32_t flags = PhysicsKit::GetShapeDescription(m_Shape).flags & ~(uint32_t)PhysicsKit::kShapeDynamicDynamicCCD;
    PhysicsKit::SetShapeFlags(m_Shape, flags | (mode == Rigidbody::kContinuousDynamic ? (uint32_t)PhysicsKit::kShapeDynamicDynamicCCD : 0u));
}

void Collider::ReleaseSkeleton(PhysicsKit::CCDSkeleton* skeleton)
{
    if (skeleton != nullptr && GetPhysicsSDK() != nullptr)
        PhysicsKit::ReleaseCCDSkeleton(GetPhysicsSDK(), skeleton);
}

// Measures against the world box around the shape, not its surface. Each axis is clamped on its
// own: for a box from (0,0,0) to (2,2,2) and the point (5,1,-1), the closest point is (2,1,0) and
// the squared distance 9 + 0 + 1 = 10. A point inside the box is returned unchanged with distance
// 0.
void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance)
{
    if (m_Shape == nullptr)
    {
        const Transform* transform = GetTransformPtr();
        closest = transform != nullptr ? transform->GetPosition() : Vector3f();
        sqrDistance = SqrMagnitude(point - closest);
        return;
    }
    Vector3f min, max;
    PhysicsKit::GetShapeWorldBounds(m_Shape, min, max);
    sqrDistance = 0.0f;
    for (int i = 0; i < 3; i++)
    {
        const float clamped = std::max(min[i], std::min(max[i], point[i]));
        sqrDistance += (point[i] - clamped) * (point[i] - clamped);
        closest[i] = clamped;
    }
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    PhysicsKit::RaycastHit found;
    // An infinite distance is replaced by the largest finite float. On a miss the caller's hit is
    // left untouched.
    if (!PhysicsKit::RaycastShape(m_Shape, ray.origin, ray.direction, std::isinf(maxDistance) ? FLT_MAX : maxDistance, &found))
        return false;
    SceneQueries::FromKitHit(found, hit);
    return true;
}
