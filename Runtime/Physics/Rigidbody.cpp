/*
 * Keeps a kit actor in step with the body's stored settings and its object's Transform.
 * CreateActor puts the actor in the main scene while the object is active and in an inactive one
 * otherwise, carrying state and colliders across. Until AwakeFromLoad has made an actor, the
 * getters here return defaults, while the setters of stored settings still fill the fields the
 * actor is later made from. Transform changes arrive as messages and are passed to the actor;
 * m_TransformDriven tells whether a kinematic body was last moved that way or by a direct call.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Rigidbody)

namespace
{
    // The kit's 0.4 s of staying awake as it counts it.
    const float kBodyWakeCounter = 0.39999998f;
    const float kMinimumBodyMass = 1e-7f;
    const float kMinimumInertia = 1.1920929e-7f;
    // The stored constraints use the kit's own flag bits, so they can be combined with the body
    // flags without translation.
    const int kConstraintBits = PhysicsKit::kBodyFrozen;
    const int kFrozenRotationBits = PhysicsKit::kBodyFrozenRotationX | PhysicsKit::kBodyFrozenRotationY | PhysicsKit::kBodyFrozenRotationZ;

    // Contact reports of a body by what its game object's components listen for: stay
    // messages need group 2, enter and exit group 1.
    int BodyContactGroup(uint32_t supportedMessages)
    {
        // The stay bit is tested first and wins: mask 3 gives 2, mask 2 gives 1, and a mask with
        // neither bit gives 0.
        if ((supportedMessages & 1) != 0)
            return 2;
        if ((supportedMessages & 2) != 0)
            return 1;
        return 0;
    }

    Transform* BodyTransform(const Duroz::Component& component)
    {
        Duroz::GameObject* gameObject = component.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    // Scales a quaternion to length 1 before it goes to the kit: (0, 0, 0, 2) becomes (0, 0, 0,
    // 1). One of zero, infinite or NaN length has no usable direction and becomes the identity.
    Quaternionf UnitRotation(const Quaternionf& rotation)
    {
        const float length = Magnitude(rotation);
        return length > 0.0f && std::isfinite(length) ? rotation / length : Quaternionf::identity;
    }
}

Rigidbody::Rigidbody(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Actor(nullptr)
    , m_Mass(1.0f)
    , m_Drag(0.0f)
    , m_AngularDrag(0.05f)
    , m_InMainScene(false)
    , m_AutomaticMass(true)
    , m_UseGravity(true)
    , m_IsKinematic(false)
    , m_Constraints(0)
    , m_CollisionDetection(kDiscrete)
    , m_AppliedCollisionDetection(kDiscrete)
    , m_Interpolate(kNoInterpolation)
    , m_TransformDriven(0)
    , m_Interpolation(nullptr)
{
    // The depth node is a member and lives as long as the body; this pointer leads from a list
    // entry back to it.
    m_DepthNode.rigidbody = this;
}

Rigidbody::~Rigidbody()
{
    // The actor and its shapes hold plain pointers to this body and its colliders as user data, so
    // they have to go before the body's memory does.
    ReleaseActorAndShapes();
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 2048);
    transfer.Transfer(m_Drag, "m_Drag", 2048);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 2048);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 2048);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the small flag fields, so that the integer that follows starts aligned.
    transfer.Align();
    // Transferred through a masked copy, so bits outside the freeze flags neither reach the stored
    // data nor come in from it, where they would end up among the actor's body flags.
    int constraints = m_Constraints & kConstraintBits;
    transfer.Transfer(constraints, "m_Constraints", 0x400001);
    m_Constraints = constraints & kConstraintBits;
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
DUROZ_IMPLEMENT_SERIALIZE(Rigidbody)

void Rigidbody::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    handler->RegisterMessageCallback(kClassID_Rigidbody, kOnTransformChanged, &Rigidbody::OnTransformChangedMessage, kMessageParameterInt);
    handler->RegisterMessageCallback(kClassID_Rigidbody, kOnAnimatorMoveBuiltin, &Rigidbody::OnAnimatorMoveMessage, kMessageParameterAnimatorMove);
}

void Rigidbody::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
{
    // A message without data counts as mask 0, which TransformChanged treats as no change. The
    // cast holds because the callback is registered for this class.
    static_cast<Rigidbody*>(receiver)->TransformChanged(data != nullptr ? data->GetInt() : 0);
}

void Rigidbody::OnAnimatorMoveMessage(Object* receiver, int, MessageData* data)
{
    if (data != nullptr && data->value != 0)
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*data->GetObject<RootMotionData>());
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN is caught as well: 0, -5 and NaN all become the
    // minimum.
    if (!(m_Mass > kMinimumBodyMass))
        m_Mass = kMinimumBodyMass;
}

void Rigidbody::FillBodyDescription(PhysicsKit::BodyDescription& body) const
{
    // Describes a body from the stored fields alone, for an actor made from nothing. CreateActor
    // uses the saved state of the old actor instead when there is one.
    body = PhysicsKit::BodyDescription();
    body.massSpaceInertia = Vector3f(1.0f, 1.0f, 1.0f);
    body.mass = m_Mass;
    body.wakeUpCounter = kBodyWakeCounter;
    body.linearDamping = m_Drag;
    body.angularDamping = m_AngularDrag;
    body.maxAngularVelocity = -1.0f;
    body.sleepLinearVelocity = -1.0f;
    body.sleepAngularVelocity = -1.0f;
    body.sleepEnergyThreshold = -1.0f;
    body.sleepDamping = 0.0f;
    body.ccdMotionThreshold = 0.0f;
    body.contactReportThreshold = FLT_MAX;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    body.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    // The kit's flag switches gravity off, so it is raised when m_UseGravity is false.
    body.flags = PhysicsKit::kBodyDefaultFlags | (m_UseGravity ? 0u : (uint32_t)PhysicsKit::kBodyDisableGravity) |
                 (m_IsKinematic ? (uint32_t)PhysicsKit::kBodyKinematic : 0u) | (uint32_t)(m_Constraints & kConstraintBits);
}

void Rigidbody::GetColliders(dynamic_array<Collider*>& colliders) const
{
    // Fills a separate list, one entry for each shape that has a collider. Callers depend on that:
    // they clean colliders up while walking the list, which takes shapes off the actor and would
    // upset a walk over the actor itself.
    colliders.clear();
    if (m_Actor == nullptr)
        return;
    const int count = PhysicsKit::GetShapeCount(m_Actor);
    for (int i = 0; i < count; i++)
    {
        if (Collider* collider = static_cast<Collider*>(PhysicsKit::GetShapeUserData(PhysicsKit::GetShape(m_Actor, i))))
            colliders.push_back(collider);
    }
}

void Rigidbody::CreateActor(bool inMainScene)
{
    PhysicsKit::Scene* scene = inMainScene ? GetDynamicsScene() : GetInactiveScene();
    if (scene == nullptr)
        return;
    // Already in the wanted scene, so the actor stays as it is; this makes repeated calls from
    // AwakeFromLoad cheap.
    if (m_Actor != nullptr && m_InMainScene == inMainScene)
        return;

    PhysicsKit::BodyDescription body;
    PhysicsKit::ActorDescription description;
    dynamic_array<Collider*> moved(kMemTempAlloc);
    if (m_Actor != nullptr)
    {
        // The body's state at this moment goes with it; its colliders' shapes are made again
        // on the new actor.
        body = PhysicsKit::SaveBody(m_Actor);
        // The pose is read and the colliders are noted before anything is released, because the
        // old actor is the only source of both. The colliders let go of their shapes while that
        // actor still exists.
        description.globalPose = PhysicsKit::GetGlobalPose(m_Actor);
        GetColliders(moved);
        for (Collider* collider : moved)
            collider->Cleanup();
        PhysicsKit::ReleaseActor(m_Actor);
        m_Actor = nullptr;
    }
    else
        FillBodyDescription(body);

    description.body = &body;
    description.userData = this;
    m_Actor = PhysicsKit::CreateActor(scene, description);
    m_InMainScene = inMainScene;
    // The contact group is set only in the main scene. It is worked out afresh from the messages
    // the object listens for now, and without a game object it is 0.
    if (m_Actor != nullptr && inMainScene)
    {
        const Duroz::GameObject* gameObject = GetGameObject();
        PhysicsKit::SetActorGroup(m_Actor, BodyContactGroup(gameObject != nullptr ? gameObject->GetSupportedMessages() : 0));
    }
    // Comes after m_Actor is set, so that the colliders are rebuilt when the new actor is already
    // in place.
    for (Collider* collider : moved)
        collider->EnsureCreated();
    // Whether a node is wanted depends on m_InMainScene, which may just have changed.
    UpdateInterpolationNode();
}

// Drops the pointer without releasing the actor or cleaning up colliders, unlike
// ReleaseActorAndShapes. The caller must have dealt with the actor, or it is left without an
// owner.
void Rigidbody::ForgetActor()
{
    m_Actor = nullptr;
    m_InMainScene = false;
    FreeInterpolationNode();
    m_DepthNode.RemoveFromList();
}

void Rigidbody::ReleaseActorAndShapes()
{
    if (m_Actor != nullptr)
    {
        // The shapes go through their colliders' Cleanup before the actor is released, so that no
        // collider is left holding a shape of a released actor.
        dynamic_array<Collider*> colliders(kMemTempAlloc);
        GetColliders(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        PhysicsKit::ReleaseActor(m_Actor);
        m_Actor = nullptr;
    }
    m_InMainScene = false;
    FreeInterpolationNode();
    // No shape is left that was built for another mode, so the stored mode counts as applied.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthNode.RemoveFromList();
}

void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Duroz::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // An inactive object gets an actor too, in the inactive scene, so its properties can be read
    // and set before it is activated.
    CreateActor(active);
    if ((mode & kAwakeDidLoadFromFileBit) != 0)
    {
        // The actor was made from the stored fields, and so are the shapes to come.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    else
    {
        // The fields may have changed while an actor already existed, and CreateActor does nothing
        // if the scene is the same, so each value is sent again through its setter.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // Follows the setters because SetIsKinematic clears m_TransformDriven, which PlaceAtTransform
    // sets again for a kinematic body.
    if (active)
        PlaceAtTransform();
    if (!GetIsKinematic())
        m_TransformDriven = 0;

    // Activated with its game object, or added by code to one that has colliders already:
    // the colliders of the hierarchy move onto this body.
    if (active && ((mode & kAwakeActivated) != 0 || mode == kAwakeCreatedByCode))
    {
        if (Transform* transform = BodyTransform(*this))
        {
            MessageData none;
            transform->BroadcastMessageAny(kForceRecreateCollider, none);
        }
    }

    // Taken out before it is added again, so the node is never linked twice and lands at the
    // Transform's current depth. A body outside the main scene stays out of the list.
    m_DepthNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = BodyTransform(*this);
    if (IsInMainScene() && manager != nullptr && transform != nullptr)
        manager->AddToDepthList(transform->GetDepth(), m_DepthNode);
}

// An object that is only switched off keeps its actor, moved to the inactive scene with its state,
// so activation can bring it back as it was.
void Rigidbody::Deactivate(int operation)
{
    // Destroyed with its game object (3) or alone (2): the destruction releases the actor.
    if (operation != 3 && operation != 2)
        CreateActor(false);
    m_DepthNode.RemoveFromList();
    Super::Deactivate(operation);
}

void Rigidbody::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    // The list is taken before the release, since afterwards no actor is left to ask for its
    // shapes.
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    GetColliders(colliders);
    ReleaseActorAndShapes();
    // Removed alone: its colliders fall back on the next body up, or stand alone.
    const Duroz::GameObject* gameObject = GetGameObject();
    // When the whole object goes, rebuilding shapes would be wasted work on an object that is
    // being torn down.
    if (gameObject != nullptr && gameObject->IsDestroying())
        return;
    // This body is passed along so that the search for a new owner leaves it out; the component is
    // still there at this point.
    for (Collider* collider : colliders)
        collider->RecreateIgnoringRigidbody(this);
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    Super::SupportedMessagesDidChange(mask);
    if (m_Actor != nullptr)
        PhysicsKit::SetActorGroup(m_Actor, BodyContactGroup(mask));
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = kNoInterpolation;
    // Without an actor plain assignments are enough. With one, the setters below are needed so
    // that the actor receives the defaults too.
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = kDiscrete;
        m_TransformDriven = 0;
        return;
    }
    SetMass(1.0f);
    SetAngularDrag(0.05f);
    SetDrag(0.0f);
    SetConstraints(0);
    SetIsKinematic(false);
    SetUseGravity(true);
    SetCollisionDetectionMode(kDiscrete);
    UpdateInterpolationNode();
}

// Interpolation.

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // A node exists only for a body that interpolates or extrapolates in the main scene. Each
    // change to one of these conditions has to be followed by a call here, as CreateActor and
    // SetInterpolation do.
    const bool wanted = (m_Interpolate == kInterpolate || m_Interpolate == kExtrapolate) && IsInMainScene() && manager != nullptr;
    if (!wanted)
    {
        FreeInterpolationNode();
        return;
    }
    // An existing node keeps its recorded pose and skip mark, so repeated calls do not disturb
    // motion in progress.
    if (m_Interpolation != nullptr)
        return;
    m_Interpolation = DUROZ_NEW(InterpolationNode, kMemPhysics)();
    m_Interpolation->rigidbody = this;
    // The previous pose below is only a filler, so the node starts out marked to be skipped.
    m_Interpolation->skip = 1;
    m_Interpolation->previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_Interpolation->previousRotation = Quaternionf::identity;
    m_Interpolation->InsertBefore(manager->GetInterpolationList());
}

void Rigidbody::FreeInterpolationNode()
{
    if (m_Interpolation == nullptr)
        return;
    // Unlinked before it is deleted, or its neighbours in the list would point at freed memory.
    m_Interpolation->RemoveFromList();
    DUROZ_DELETE(m_Interpolation, kMemPhysics);
    m_Interpolation = nullptr;
}

// Called where a body jumps, so that the jump is not shown as a glide from the old place to the
// new one. Without a node there is nothing to mark.
void Rigidbody::SkipInterpolation()
{
    if (m_Interpolation != nullptr)
        m_Interpolation->skip = 1;
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = (uint8_t)mode;
    UpdateInterpolationNode();
}

// Synchronisation with the Transform.

void Rigidbody::PlaceAtTransform()
{
    const Transform* transform = BodyTransform(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    // Puts the body at the Transform at once. A kinematic body also gets the same pose as its move
    // target, so target and pose agree.
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    pose.rotation = UnitRotation(pose.rotation);
    PhysicsKit::SetGlobalPose(m_Actor, pose);
    if (GetIsKinematic())
    {
        PhysicsKit::MoveGlobalPose(m_Actor, pose);
        m_TransformDriven = 1;
    }
}

void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = GetIsKinematic();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Poses physics writes itself come back here; an awake body already stands there.
    if (manager != nullptr && !manager->GetTransformMessagesEnabled() && !kinematic && !PhysicsKit::IsSleeping(m_Actor))
        return;
    const Transform* transform = BodyTransform(*this);
    if (transform == nullptr)
        return;
    enum
    {
        kPose,
        kOrientation,
        kPlace
    } what;
    // Chooses how much of the pose to write: position with rotation, or any scale change, takes
    // the whole pose; rotation alone or position alone takes just that part and leaves the rest of
    // the actor's pose untouched. A mask with none of these bits ends the call.
    if (((changeMask & kPositionChanged) != 0 && (changeMask & kRotationChanged) != 0) || (changeMask & kScaleChanged) != 0)
        what = kPose;
    else if ((changeMask & kRotationChanged) != 0)
        what = kOrientation;
    else if ((changeMask & kPositionChanged) != 0)
        what = kPlace;
    else
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    pose.rotation = UnitRotation(pose.rotation);
    // For a kinematic body, bit 0x10 leaves out the immediate placement, and only the move target
    // further down is set. Other bodies are placed whatever the bit says.
    if (!kinematic || (changeMask & 0x10) == 0)
    {
        if (what == kPose)
            PhysicsKit::SetGlobalPose(m_Actor, pose);
        else if (what == kOrientation)
            PhysicsKit::SetGlobalOrientation(m_Actor, pose.rotation);
        else
            PhysicsKit::SetGlobalPosition(m_Actor, pose.position);
    }
    if (!kinematic)
    {
        // A dynamic body has no move target, so its work ends here, with the jump kept out of
        // interpolation.
        SkipInterpolation();
        return;
    }
    if (what == kPose)
        PhysicsKit::MoveGlobalPose(m_Actor, pose);
    else if (what == kOrientation)
        PhysicsKit::MoveGlobalOrientation(m_Actor, pose.rotation);
    else
        PhysicsKit::MoveGlobalPosition(m_Actor, pose.position);
    // Marks the pose as coming from the Transform; the position and rotation calls below set this
    // back to 0.
    m_TransformDriven = 1;
}

Vector3f Rigidbody::GetPosition() const
{
    // Reads the actor, whose pose can differ from the Transform's while interpolation places the
    // object between fixed steps.
    return m_Actor != nullptr ? PhysicsKit::GetGlobalPose(m_Actor).position : Vector3f();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (GetIsKinematic())
    {
        // Pose and move target are set together, so an older target does not stay behind. The
        // Transform itself is not written here.
        PhysicsKit::SetGlobalPosition(m_Actor, position);
        PhysicsKit::MoveGlobalPosition(m_Actor, position);
        m_TransformDriven = 0;
        return;
    }
    SkipInterpolation();
    PhysicsKit::SetGlobalPosition(m_Actor, position);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? PhysicsKit::GetGlobalPose(m_Actor).rotation : Quaternionf::identity;
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    // The caller's quaternion may have any length; the kit is given a unit one.
    const Quaternionf unit = UnitRotation(rotation);
    if (GetIsKinematic())
    {
        PhysicsKit::SetGlobalOrientation(m_Actor, unit);
        PhysicsKit::MoveGlobalOrientation(m_Actor, unit);
        m_TransformDriven = 0;
        return;
    }
    SkipInterpolation();
    PhysicsKit::SetGlobalOrientation(m_Actor, unit);
}

// Differs from SetPosition in two ways: a kinematic body only gets a new target and is not placed
// at once, and a dynamic one is placed without SkipInterpolation, so its motion is still smoothed.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (GetIsKinematic())
    {
        PhysicsKit::MoveGlobalPosition(m_Actor, position);
        m_TransformDriven = 0;
        return;
    }
    PhysicsKit::SetGlobalPosition(m_Actor, position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    const Quaternionf unit = UnitRotation(rotation);
    if (GetIsKinematic())
    {
        PhysicsKit::MoveGlobalOrientation(m_Actor, unit);
        m_TransformDriven = 0;
        return;
    }
    PhysicsKit::SetGlobalOrientation(m_Actor, unit);
}

void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    // Motion that was already applied is not applied twice. Without an actor the call returns
    // before didApply is set, so the motion stays marked as unused.
    if (m_Actor == nullptr || motion.didApply != 0)
        return;
    if (GetIsKinematic())
    {
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        // Read before MoveRotation changes it: the velocity has to be turned into local space and
        // back by the same rotation.
        const Quaternionf rotation = GetRotation();
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        // Turns the step of this frame into a speed: 0.1 units at an inverse delta time of 50
        // gives 5 units per second. Without a time manager the animated speed is 0.
        const Vector3f animated = motion.deltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
        const Vector3f localAnimated = RotateVectorByQuat(inverse, animated);
        const Vector3f localVelocity = RotateVectorByQuat(inverse, GetVelocity());
        const float weight = motion.gravityWeight;
        // Sideways and forward speed come from the animation, and gravityWeight blends the local
        // vertical. With the body at -4, the animation at 2 and a weight of 0.25, the result is
        // 0.25 * -4 + 0.75 * 2 = 0.5.
        const Vector3f velocity(localAnimated.x, weight * localVelocity.y + (1.0f - weight) * localAnimated.y, localAnimated.z);
        if (GetUseGravity())
        {
            const PhysicsManager* manager = GetPhysicsManagerPtr();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f();
            PhysicsKit::AddForce(m_Actor, gravity * -(1.0f - weight), PhysicsKit::kForceModeForce, true);
        }
        PhysicsKit::SetLinearVelocity(m_Actor, RotateVectorByQuat(rotation, velocity));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = 1;
}

// Properties.

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? PhysicsKit::GetLinearVelocity(m_Actor) : Vector3f();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Velocity has no stored field, so without an actor the value is dropped.
    if (m_Actor != nullptr)
        PhysicsKit::SetLinearVelocity(m_Actor, velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? PhysicsKit::GetAngularVelocity(m_Actor) : Vector3f();
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetAngularVelocity(m_Actor, velocity);
}

float Rigidbody::GetDrag() const
{
    // Returns the actor's value, and 0 without one even if m_Drag holds something else.
    return m_Actor != nullptr ? PhysicsKit::GetLinearDamping(m_Actor) : 0.0f;
}

void Rigidbody::SetDrag(float drag)
{
    // Stored as well as sent on, so that an actor made later starts with it.
    m_Drag = drag;
    if (m_Actor != nullptr)
        PhysicsKit::SetLinearDamping(m_Actor, drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? PhysicsKit::GetAngularDamping(m_Actor) : 0.0f;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        PhysicsKit::SetAngularDamping(m_Actor, drag);
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? PhysicsKit::GetMass(m_Actor) : 0.0f;
}

void Rigidbody::SetMass(float mass)
{
    // While the mass is automatic, centre and inertia are worked out again with it. Once a centre
    // or an inertia has been set by hand, only the mass itself changes.
    m_Mass = mass;
    if (m_AutomaticMass)
        UpdateMassDistribution();
    else if (m_Actor != nullptr)
        PhysicsKit::SetMass(m_Actor, mass);
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_AutomaticMass)
        return;
    // Looks for one shape that can carry mass; triggers and raycast colliders do not count. The
    // first one found ends the loop.
    bool massive = false;
    const int count = PhysicsKit::GetShapeCount(m_Actor);
    for (int i = 0; i < count && !massive; i++)
    {
        const PhysicsKit::Shape* shape = PhysicsKit::GetShape(m_Actor, i);
        const Collider* collider = static_cast<const Collider*>(PhysicsKit::GetShapeUserData(shape));
        const bool trigger = (PhysicsKit::GetShapeDescription(shape).flags & PhysicsKit::kShapeTrigger) != 0;
        massive = !trigger && !(collider != nullptr && collider->IsDerivedFrom(kClassID_RaycastCollider));
    }
    if (massive)
    {
        // Density 0 with a given total lets the shapes decide the distribution while the sum stays
        // m_Mass.
        PhysicsKit::UpdateMassFromShapes(m_Actor, 0.0f, m_Mass);
        return;
    }
    // With nothing to derive it from, the distribution is fixed: a body of mass 5 with just a
    // trigger gets mass 5, its centre at the actor's origin and inertia (1, 1, 1).
    PhysicsKit::SetMass(m_Actor, m_Mass);
    PhysicsKit::SetMassOffsetLocalPosition(m_Actor, Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsKit::SetMassSpaceInertia(m_Actor, Vector3f(1.0f, 1.0f, 1.0f));
}

void Rigidbody::SetDensity(float density)
{
    // The reverse of the call in UpdateMassDistribution: density is given and the total follows
    // from the shapes. m_Mass is left alone, so a later automatic update returns to it.
    if (m_Actor != nullptr)
        PhysicsKit::UpdateMassFromShapes(m_Actor, density, 0.0f);
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr && (PhysicsKit::GetBodyFlags(m_Actor) & PhysicsKit::kBodyDisableGravity) == 0;
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor == nullptr)
        return;
    if (use)
    {
        PhysicsKit::ClearBodyFlag(m_Actor, PhysicsKit::kBodyDisableGravity);
        // A sleeping body would otherwise hang where it is, although gravity now acts on it.
        PhysicsKit::WakeUp(m_Actor, kBodyWakeCounter);
    }
    else
        PhysicsKit::RaiseBodyFlag(m_Actor, PhysicsKit::kBodyDisableGravity);
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor != nullptr && (PhysicsKit::GetBodyFlags(m_Actor) & PhysicsKit::kBodyKinematic) != 0;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
    {
        if (kinematic)
            PhysicsKit::RaiseBodyFlag(m_Actor, PhysicsKit::kBodyKinematic);
        else
            PhysicsKit::ClearBodyFlag(m_Actor, PhysicsKit::kBodyKinematic);
    }
    // Runs with or without an actor, and the Transform mark is cleared because the body has not
    // been moved in its new state yet.
    UpdateInterpolationNode();
    m_TransformDriven = 0;
}

int Rigidbody::GetConstraints() const
{
    return m_Actor != nullptr ? (int)(PhysicsKit::GetBodyFlags(m_Actor) & kConstraintBits) : 0;
}

void Rigidbody::SetConstraints(int constraints)
{
    constraints &= kConstraintBits;
    if (m_Actor != nullptr)
    {
        // Read before the flags are cleared, to see which freezes are being lifted. Going from X
        // and Y frozen to X alone lifts Y and wakes the body; adding a freeze does not wake it.
        const int frozen = (int)(PhysicsKit::GetBodyFlags(m_Actor) & kConstraintBits);
        if ((frozen & ~constraints) != 0)
            PhysicsKit::WakeUp(m_Actor, kBodyWakeCounter);
        // Cleared first and then raised, so the new set replaces the old one and no earlier freeze
        // survives.
        PhysicsKit::ClearBodyFlag(m_Actor, kConstraintBits);
        PhysicsKit::RaiseBodyFlag(m_Actor, (uint32_t)constraints);
    }
    m_Constraints = constraints;
}

bool Rigidbody::GetFreezeRotation() const
{
    // True only when all three axes are frozen; one or two do not count.
    return (GetConstraints() & kFrozenRotationBits) == kFrozenRotationBits;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    // Starts from the current set, live if there is an actor and stored otherwise, so that frozen
    // positions are kept.
    const int current = m_Actor != nullptr ? GetConstraints() : m_Constraints;
    SetConstraints(freeze ? current | kFrozenRotationBits : current & ~kFrozenRotationBits);
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the stored one: AwakeFromLoad passes
    // m_CollisionDetection itself, which would always look unchanged.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    GetColliders(colliders);
    for (Collider* collider : colliders)
        collider->UpdateCCDSkeleton();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? PhysicsKit::GetMassLocalPose(m_Actor).position : Vector3f();
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetMassOffsetLocalPosition(m_Actor, center);
    // Ends the automatic distribution, or the next UpdateMassDistribution would overwrite this
    // centre. It counts even when there is no actor.
    m_AutomaticMass = false;
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? PhysicsKit::GetGlobalMassPosition(m_Actor) : Vector3f();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? PhysicsKit::GetMassSpaceInertia(m_Actor) : Vector3f();
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticMass = false;
    // Each component must be above the minimum, so (1, 0, 1) is refused. The negated form also
    // refuses NaN.
    if (!(tensor.x > kMinimumInertia && tensor.y > kMinimumInertia && tensor.z > kMinimumInertia))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        PhysicsKit::SetMassSpaceInertia(m_Actor, tensor);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? PhysicsKit::GetMassLocalPose(m_Actor).rotation : Quaternionf::identity;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetMassOffsetLocalOrientation(m_Actor, UnitRotation(rotation));
    m_AutomaticMass = false;
}

bool Rigidbody::GetDetectCollisions() const
{
    // The kit's flag means disabled, so the answer is its opposite; without an actor it is false.
    return m_Actor != nullptr && (PhysicsKit::GetActorFlags(m_Actor) & PhysicsKit::kActorDisableCollision) == 0;
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        PhysicsKit::ClearActorFlag(m_Actor, PhysicsKit::kActorDisableCollision);
    else
        PhysicsKit::RaiseActorFlag(m_Actor, PhysicsKit::kActorDisableCollision);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor != nullptr && (PhysicsKit::GetActorFlags(m_Actor) & PhysicsKit::kActorForceConeFriction) == 0;
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        PhysicsKit::ClearActorFlag(m_Actor, PhysicsKit::kActorForceConeFriction);
    else
        PhysicsKit::RaiseActorFlag(m_Actor, PhysicsKit::kActorForceConeFriction);
}

// Forces.

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // A kinematic body ignores forces, so the call is dropped. The mode is cast unchecked and must
    // be one of the kit's ForceMode values.
    if (m_Actor != nullptr && !GetIsKinematic())
        PhysicsKit::AddForce(m_Actor, force, (PhysicsKit::ForceMode)mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // The force is given in the body's own axes and so turns with it, unlike in AddForce.
    if (m_Actor != nullptr && !GetIsKinematic())
        PhysicsKit::AddLocalForce(m_Actor, force, (PhysicsKit::ForceMode)mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        PhysicsKit::AddTorque(m_Actor, torque, (PhysicsKit::ForceMode)mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        PhysicsKit::AddLocalTorque(m_Actor, torque, (PhysicsKit::ForceMode)mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        PhysicsKit::AddForceAtPosition(m_Actor, force, position, (PhysicsKit::ForceMode)mode, true);
}

Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& position, float* sqrDistance) const
{
    if (m_Actor == nullptr)
    {
        // Without an actor the distance is measured from the world origin.
        if (sqrDistance != nullptr)
            *sqrDistance = SqrMagnitude(position);
        return Vector3f();
    }
    const int count = PhysicsKit::GetShapeCount(m_Actor);
    // A body without shapes has no bounds, so its centre of mass stands in for them.
    if (count == 0)
    {
        const Vector3f center = PhysicsKit::GetGlobalMassPosition(m_Actor);
        if (sqrDistance != nullptr)
            *sqrDistance = SqrMagnitude(position - center);
        return center;
    }
    Vector3f best;
    // Infinity lets the first shape with a finite distance win; on a tie the earlier shape stays.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; i++)
    {
        Vector3f min, max;
        PhysicsKit::GetShapeWorldBounds(PhysicsKit::GetShape(m_Actor, i), min, max);
        const Vector3f center = (min + max) * 0.5f;
        const Vector3f extent = (max - min) * 0.5f;
        Vector3f closest;
        float distance = 0.0f;
        for (int axis = 0; axis < 3; axis++)
        {
            // Clamps the point into the shape's world box axis by axis. For a box from -1 to 1,
            // the point (3, 0, 0) gives (1, 0, 0) and a squared distance of 4; a point inside
            // gives itself and 0.
            const float clamped = std::max(center[axis] - extent[axis], std::min(center[axis] + extent[axis], position[axis]));
            distance += (position[axis] - clamped) * (position[axis] - clamped);
            closest[axis] = clamped;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = closest;
        }
    }
    if (sqrDistance != nullptr)
        *sqrDistance = bestDistance;
    return best;
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (m_Actor == nullptr)
        return;
    float sqrDistance = 0.0f;
    // The distance for the falloff is taken from the real position, before the centre is lowered,
    // so upwardsModifier changes the direction of the push but not its strength.
    Vector3f closest = ClosestPointOnBounds(position, &sqrDistance);
    // Lowering the centre tilts the push upwards: with a modifier of 2, an explosion at height 0
    // pushes as if from height -2. The nearest point is then looked up again from there.
    const Vector3f center = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    if (upwardsModifier != 0.0f)
        closest = ClosestPointOnBounds(center);
    // Falls linearly from 1 to 0 at the radius: distance 2.5 with radius 10 gives 0.75. A radius
    // of practically zero means full force at any distance, which also avoids dividing by zero.
    const float falloff = radius <= 1e-5f ? 1.0f : 1.0f - std::min(std::max(std::sqrt(sqrDistance) / radius, 0.0f), 1.0f);
    Vector3f direction = closest - center;
    const float length = Magnitude(direction);
    // If the centre lies inside the bounds, the nearest point is the centre itself and no
    // direction results, so the push goes straight up.
    direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 1.0f, 0.0f);
    if (!GetIsKinematic())
        PhysicsKit::AddForceAtPosition(m_Actor, direction * (falloff * force), closest, (PhysicsKit::ForceMode)mode, true);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? PhysicsKit::GetPointVelocity(m_Actor, worldPoint) : Vector3f();
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Actor != nullptr ? PhysicsKit::GetLocalPointVelocity(m_Actor, localPoint) : Vector3f();
}

// Sleep and the body's own limits.

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        PhysicsKit::PutToSleep(m_Actor);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && PhysicsKit::IsSleeping(m_Actor);
}

void Rigidbody::WakeUp()
{
    // Uses the same counter that a new body starts with in FillBodyDescription.
    if (m_Actor != nullptr)
        PhysicsKit::WakeUp(m_Actor, kBodyWakeCounter);
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? PhysicsKit::GetSolverIterationCount(m_Actor) : 0;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // Goes to the actor alone. No field keeps it, so without an actor the call has no effect, and
    // a body built from the stored fields takes the manager's count.
    if (m_Actor != nullptr)
        PhysicsKit::SetSolverIterationCount(m_Actor, count);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? PhysicsKit::GetSleepLinearVelocity(m_Actor) : 0.0f;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetSleepLinearVelocity(m_Actor, velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? PhysicsKit::GetSleepAngularVelocity(m_Actor) : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetSleepAngularVelocity(m_Actor, velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? PhysicsKit::GetMaxAngularVelocity(m_Actor) : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        PhysicsKit::SetMaxAngularVelocity(m_Actor, velocity);
}

bool Rigidbody::SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const
{
    return SceneQueries::RigidbodySweep(m_Actor, direction, hit, distance);
}

void Rigidbody::SweepTestAll(const Vector3f& direction, float distance, dynamic_array<RaycastHit>& hits) const
{
    const dynamic_array<RaycastHit>& found = SceneQueries::RigidbodySweepAll(m_Actor, direction, distance);
    // Replaces whatever the caller's array held. The copy gives the caller results of its own
    // instead of a reference into the query's array.
    hits.assign(found.begin(), found.end());
}
