/*
 * Keeps a kit capsule in step with the component's settings and carries its movement back to the
 * Transform. Create builds the capsule from the current fields; Move sweeps it, hands the recorded
 * hits to the game object, then stores flags and velocity and places the Transform. SimpleMove and
 * ApplyRootMotion add gravity to m_FallSpeed and go through Move, which ends a fall on landing. In
 * the other direction, a position or scale set on the Transform reaches the capsule through
 * TransformChanged. Without a physics scene there is no capsule, so the setters store their value
 * first and touch the kit just when m_Controller is set.
 */
#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionConversion.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(CharacterController)

namespace
{
    struct ControllerHitRecord
    {
        // A raw pointer with no ownership, which is why Move holds off immediate destruction while
        // it works through the records.
        Collider* collider;
        Vector3f point;
        Vector3f normal;
        Vector3f moveDirection;
        float moveLength;
    };

    // One for every controller: a move fills it and empties it before anything else moves.
    class ControllerHitReport : public PhysicsKit::ControllerHitReport
    {
    public:
        int OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
        {
            // The user data is the component that Create put into the description.
            CharacterController* controller = static_cast<CharacterController*>(PhysicsKit::GetControllerUserData(hit.controller));
            Duroz::GameObject* gameObject = controller != nullptr ? controller->GetGameObject() : nullptr;
            // A hit nobody listens for is dropped here, so Move has no script object to build for
            // it.
            if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
                return PhysicsKit::kControllerActionNone;
            ControllerHitRecord record;
            record.collider = static_cast<Collider*>(PhysicsKit::GetShapeUserData(hit.shape));
            record.point = Vector3f(static_cast<float>(hit.worldPosition[0]), static_cast<float>(hit.worldPosition[1]), static_cast<float>(hit.worldPosition[2]));
            record.normal = hit.worldNormal;
            record.moveDirection = hit.direction;
            record.moveLength = hit.length;
            // The message waits until the sweep is over, because a handler may disable or rebuild
            // the very controller the kit is still moving.
            m_Records.push_back(record);
            return PhysicsKit::kControllerActionNone;
        }
        int OnControllerHit(PhysicsKit::Controller*, PhysicsKit::Controller*) override { return PhysicsKit::kControllerActionNone; }

        std::vector<ControllerHitRecord> m_Records;
    };
    // Create gives its address to each capsule as the callback, so hits of different controllers
    // land in the same vector; Move has to empty it before any handler can start another move.
    ControllerHitReport gHitReport;

}

CharacterController::CharacterController(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Controller(nullptr)
    , m_MinMoveDistance(0.0f)
    , m_SkinWidth(0.08f)
    , m_SlopeLimit(45.0f)
    , m_StepOffset(0.3f)
    , m_Height(2.0f)
    , m_Radius(0.3f)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_DetectCollisions(true)
    , m_FallSpeed(0.0f)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_GroundedMoveSpeed(0.0f, 0.0f, 0.0f)
    , m_CollisionFlags(0)
    , m_IgnoreTransformChanged(false)
{
}

CharacterController::~CharacterController()
{
    // Released here because the base destructor runs after this part of the object is gone and
    // can't reach this override.
    CharacterController::Cleanup();
}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // Goes to Component and passes over Collider, so no collider fields enter the stored form. The
    // order of the calls below is the order of the stored fields.
    Duroz::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}
DUROZ_IMPLEMENT_SERIALIZE(CharacterController)

void CharacterController::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID_CharacterController, kOnAnimatorMoveBuiltin, &CharacterController::OnAnimatorMoveMessage,
                                         kMessageParameterAnimatorMove);
}

void CharacterController::OnAnimatorMoveMessage(Object* receiver, int, MessageData* data)
{
    // A message without a payload is ignored, since GetObject's result is dereferenced at once.
    if (data != nullptr && data->value != 0)
        static_cast<CharacterController*>(receiver)->ApplyRootMotion(*data->GetObject<RootMotionData>());
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::PostReset()
{
    Super::PostReset();
    AABB bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // Measured from the object's origin and not from the middle of the bounds, as m_Center
        // isn't moved to fit. Centre (0.5, 1, 0) with extent (1, 2, 1.25) gives a maximum of (1.5,
        // 3, 1.25), hence radius 1.5 and height 6.
        const Vector3f maximum = bounds.m_Center + bounds.m_Extent;
        SetRadius(std::max(maximum.x, maximum.z));
        SetHeight(maximum.y * 2.0f);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    // An inactive object gets no capsule. For one that already has a capsule, Create replaces it,
    // so freshly loaded values take effect.
    if (gameObject != nullptr && gameObject->IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

void CharacterController::GetScaledDimensions(float& radius, float& height) const
{
    CapsuleCollider::ScaleDimensions(m_Radius, m_Height, GetLossyScale(), radius, height);
}

Vector3f CharacterController::GetControllerPosition() const
{
    // The kit works in doubles; the result is the capsule's middle in world space, which is the
    // Transform's position only while m_Center is zero.
    double position[3];
    PhysicsKit::GetControllerPosition(m_Controller, position);
    return Vector3f(static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2]));
}

void CharacterController::Create(const Rigidbody*)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    PhysicsKit::ControllerManager* manager = GetControllerManager();
    Transform* transform = GetTransformPtr();
    // Leaves before anything is released: without a scene or manager an existing capsule stays as
    // it is.
    if (scene == nullptr || manager == nullptr || transform == nullptr)
        return;
    PhysicsKit::CapsuleControllerDescription description;
    const Vector3f position = transform->TransformPoint(m_Center);
    description.position[0] = position.x;
    description.position[1] = position.y;
    description.position[2] = position.z;
    description.upDirection = 1;
    // The kit wants the cosine of the angle. 45 degrees becomes 45 / 360 * 2 pi = 0.785 radians
    // and so 0.7071; 120 degrees would give -0.5 and is clamped to 0, the same as 90.
    description.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 6.2831855f));
    description.skinWidth = m_SkinWidth;
    description.stepOffset = m_StepOffset;
    description.callback = &gHitReport;
    description.interactionMode = 2;
    // Lets the hit report find its way from the kit's controller back to this component.
    description.userData = this;
    GetScaledDimensions(description.radius, description.height);
    description.climbingMode = 1;
    if (m_Controller != nullptr)
    {
        // The old capsule goes before the new one is made, so a refused description leaves the
        // component with none. Fall speed, velocity and collision flags aren't touched, and a
        // rebuild in mid-air carries on falling.
        PhysicsKit::ReleaseController(manager, m_Controller);
        m_Controller = nullptr;
        m_Shape = nullptr;
    }
    m_Controller = PhysicsKit::CreateController(manager, scene, description);
    if (m_Controller == nullptr)
        return;
    m_Shape = PhysicsKit::GetShape(PhysicsKit::GetControllerActor(m_Controller), 0);
    // Hits on this capsule by others are traced back to a collider through this pointer.
    PhysicsKit::SetShapeUserData(m_Shape, this);
    const Duroz::GameObject* gameObject = GetGameObject();
    PhysicsKit::SetShapeGroup(m_Shape, gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0);
    // The setting isn't part of the description, so each rebuild has to apply it again.
    PhysicsKit::SetControllerCollision(m_Controller, m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
    {
        // The manager can already be gone; then there is nothing to release through and just the
        // pointers are cleared.
        if (PhysicsKit::ControllerManager* manager = GetControllerManager())
            PhysicsKit::ReleaseController(manager, m_Controller);
    }
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::ForgetController()
{
    // Drops the pointers without a release, unlike Cleanup, because the kit objects go down with
    // their scene.
    m_Controller = nullptr;
    m_Shape = nullptr;
}

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const Vector3f oldPosition = GetControllerPosition();
    PhysicsKit::ReportSceneChanged(m_Controller);
    const Duroz::GameObject* gameObject = GetGameObject();
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    // The layer's collision mask decides what can stop the sweep; without a manager or game object
    // the capsule collides with every group.
    const uint32_t groups = physics != nullptr && gameObject != nullptr ? physics->GetLayerCollisionMask(static_cast<int>(gameObject->GetLayer())) : 0xFFFFFFFFu;
    const uint32_t flags = PhysicsKit::MoveController(m_Controller, displacement, groups, m_MinMoveDistance, 1.0f);

    // The earlier value is kept and put back, not simply set to false: a handler may call Move
    // again, and the inner call must not lift the guard for the outer loop.
    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    std::vector<ControllerHitRecord> records;
    // Swapping empties the shared report before the first message. A handler that moves a
    // controller then adds to the report's vector and not to the one this loop walks over.
    records.swap(gHitReport.m_Records);
    for (const ControllerHitRecord& record : records)
    {
        Duroz::GameObject* receiver = GetGameObject();
        if (receiver == nullptr)
            break;
        MonoObject* hit = CreateControllerColliderHitObject(this, record.collider, record.point, record.normal, record.moveDirection, record.moveLength);
        MessageData data(kMessageParameterScriptObject, 0, hit);
        receiver->SendMessageAny(kOnControllerColliderHit, data);
        // A handler may have disabled the component or ended physics. The position can't be read
        // any more, so the move ends here without updating flags, velocity or Transform.
        if (m_Controller == nullptr)
        {
            SetDisableImmediateDestruction(wasDisabled);
            return flags;
        }
    }
    SetDisableImmediateDestruction(wasDisabled);

    m_CollisionFlags = flags;
    // Landing ends the fall; otherwise gravity would keep adding up while standing, and the next
    // ledge would start with a huge speed. An upward speed is left alone.
    if ((flags & kCollidedBelow) != 0 && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    const Vector3f newPosition = GetControllerPosition();
    // Uses the distance really covered, not the one asked for, so a walker pressed against a wall
    // has no speed into it.
    m_Velocity = (newPosition - oldPosition) * GetTimeManager().GetInvDeltaTime();
    if (Transform* transform = GetTransformPtr())
    {
        // Without this flag TransformChanged would take the placement for a teleport and clear
        // m_FallSpeed after each move, and no fall could speed up.
        m_IgnoreTransformChanged = true;
        // Shifts the Transform by the gap between its centre point and the capsule, which keeps
        // m_Center's offset right under rotation and scale.
        transform->SetPosition(transform->GetPosition() + (newPosition - transform->TransformPoint(m_Center)));
        m_IgnoreTransformChanged = false;
    }
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float dt = GetTimeManager().GetDeltaTime();
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    const float gravity = physics != nullptr ? physics->GetGravity().y : 0.0f;
    // Speed builds up over the calls: at -9.81 and steps of 0.02 s, three airborne calls give
    // -0.5886.
    m_FallSpeed += gravity * dt;
    Vector3f velocity;
    // These are the flags of the previous move, so the first call after a landing walks and the
    // first call after leaving a ledge still takes the given speed. The vertical part of speed is
    // ignored.
    if ((m_CollisionFlags & kCollidedBelow) != 0)
    {
        m_GroundedMoveSpeed = Vector3f(speed.x, m_FallSpeed, speed.z);
        velocity = m_GroundedMoveSpeed;
    }
    else
        velocity = Vector3f(m_GroundedMoveSpeed.x, m_FallSpeed, m_GroundedMoveSpeed.z);
    return (Move(velocity * dt) & kCollidedBelow) != 0;
}

void CharacterController::ApplyRootMotion(const RootMotionData& motion)
{
    if (!m_Enabled)
        return;
    const float dt = GetTimeManager().GetDeltaTime();
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    m_FallSpeed += (physics != nullptr ? physics->GetGravity().y : 0.0f) * dt;
    const float weight = std::min(1.0f, std::max(0.0f, motion.gravityWeight));
    // Blends the fall with the animation's vertical motion. With weight 0.25, fall speed -2, a
    // step of 0.02 and an animated rise of 0.1, y is -0.01 + 0.075 = 0.065.
    Move(Vector3f(motion.deltaPosition.x, m_FallSpeed * dt * weight + motion.deltaPosition.y * (1.0f - weight), motion.deltaPosition.z));
    if (Transform* transform = GetTransformPtr())
        transform->SetRotation(motion.targetRotation);
    // Written back into the sender's data to say the motion was used; a disabled controller
    // returns earlier and leaves it unset.
    const_cast<RootMotionData&>(motion).didApply = 1;
}

void CharacterController::ApplyDimensions()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledDimensions(radius, height);
    // Resizes the live capsule in place, without the rebuild that a new slope limit or centre
    // takes. The kit's height leaves out the round ends: radius 0.5 and height 2 give 1.
    PhysicsKit::SetControllerRadius(m_Controller, radius);
    PhysicsKit::SetControllerHeight(m_Controller, height);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyDimensions();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyDimensions();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // Rebuilds even for an unchanged value, and if the kit refuses the description the controller
    // is gone afterwards.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        PhysicsKit::SetControllerStepOffset(m_Controller, offset);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        PhysicsKit::SetControllerCollision(m_Controller, detect);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

void CharacterController::ScaleChanged()
{
    ApplyDimensions();
}

void CharacterController::TransformChanged(int changeMask)
{
    // Skips the change that Move makes itself, as the capsule is already there.
    if (m_Controller == nullptr || m_IgnoreTransformChanged)
        return;
    if ((changeMask & kScaleChanged) != 0)
        ApplyDimensions();
    if ((changeMask & kPositionChanged) != 0)
    {
        if (const Transform* transform = GetTransformPtr())
        {
            const Vector3f position = transform->TransformPoint(m_Center);
            const double kit[3] = { position.x, position.y, position.z };
            PhysicsKit::SetControllerPosition(m_Controller, kit);
        }
        // A position set from outside counts as a teleport, so the old fall doesn't carry on at
        // the new place. The collision flags stay as they were until the next move.
        m_FallSpeed = 0.0f;
    }
}

AABB CharacterController::GetBounds()
{
    const Transform* transform = GetTransformPtr();
    if (m_Controller == nullptr || transform == nullptr)
        return Super::GetBounds();
    const PhysicsKit::CapsuleControllerDescription kit = PhysicsKit::GetControllerDescription(m_Controller);
    const Vector3f centre = transform->TransformPoint(m_Center);
    // Half the straight part plus one round end: a kit height of 1 and radius 0.5 reach 1 up and
    // down. The box ignores rotation because the capsule stays upright.
    return AABB(centre, Vector3f(kit.radius, 0.5f * kit.height + kit.radius, kit.radius));
}
