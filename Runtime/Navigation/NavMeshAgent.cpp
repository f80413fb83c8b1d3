/*
 * Ties a game object to one member of the shared crowd: settings and script calls go in as
 * parameters, targets and filter costs, and the simulated position and heading come back to the
 * transform. EnterCrowd obtains m_CrowdHandle and LeaveCrowd gives it up; it is -1 outside the
 * crowd, so code that touches the member checks membership first. m_TargetPolygon and the bits of
 * m_State carry the target, stop and update choices from call to call. UpdateState turns them into
 * stopping, resuming and replanning, while UpdateTransform writes the transform. Changes made to
 * the transform from elsewhere return through TransformChanged.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include <cmath>
#include <limits>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NavMeshAgent)

namespace
{
    // A script's value that is not finite would spread through the crowd: such a call does nothing.
    bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    // Means that no target is held. It is distinct from 0, which polygon lookups leave behind when
    // they find nothing.
    const dtPolyRef kNoTargetPolygon = 0xFFFFFFFFu;
    const float kMinimumSize = 1e-5f;
    // UpdateTransform squares velocities; the square of this limit, 1e30, still fits a float.
    const float kMaximumSpeed = 1e15f;
    const float kTwoPi = 6.2831855f;
    const float kInfinity = std::numeric_limits<float>::infinity();

    // Null when there is no manager, so the result is tested, or NeedsCrowd has vouched for it,
    // before use.
    dtAgentCrowd* CurrentCrowd()
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr ? manager->GetCrowd() : nullptr;
    }

    NavMesh* SceneNavMesh()
    {
        NavMeshSettings* settings = GetNavMeshSettingsPtr();
        return settings != nullptr ? settings->GetNavMesh() : nullptr;
    }

    Vector3f ToVector(const float* v) { return Vector3f(v[0], v[1], v[2]); }

    float Length(const Vector3f& a, const Vector3f& b)
    {
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // The link getters copy this first, so a record whose valid is 0 holds no leftovers from the
    // caller.
    const OffMeshLinkData kEmptyLinkData = { 0, 0, 0, 0, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f) };
}

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Speed);
    TRANSFER(m_Acceleration);
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    TRANSFER(m_AngularSpeed);
    TRANSFER(m_StoppingDistance);
    TRANSFER(m_AutoTraverseOffMeshLink);
    TRANSFER(m_AutoBraking);
    TRANSFER(m_AutoRepath);
    // Pads after the run of flags so that the wider fields behind them start aligned.
    transfer.Align();
    TRANSFER(m_Height);
    TRANSFER(m_BaseOffset);
    TRANSFER(m_WalkableMask);
    TRANSFER(m_ObstacleAvoidanceType);
}

DUROZ_IMPLEMENT_SERIALIZE(NavMeshAgent)

NavMeshAgent::NavMeshAgent(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Destination(kInfinity, kInfinity, kInfinity)
    , m_RequestedDestination(kInfinity, kInfinity, kInfinity)
    , m_Yaw(kInfinity)
    , m_CrowdHandle(-1)
    , m_CachedLinkOwner(0)
    , m_ManagerIndex(-1)
    , m_TargetPolygon(kNoTargetPolygon)
    , m_State(0)
{
    // Reset changes bits of m_State instead of assigning it, so m_State must already have been
    // initialized above.
    Reset();
}

NavMeshAgent::~NavMeshAgent()
{
    LeaveCrowd();
    // An index of -1 means there is no registration to undo. The manager may be gone before the
    // agent, hence the second test.
    if (m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterAgent(m_ManagerIndex);
}

// Restores the settings only; crowd membership, the destination and the handle stay as they are.
void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    // Turns both updates on and lifts a suspension, but keeps the other bits, such as kStopped.
    m_State = uint8_t((m_State | kUpdatePosition | kUpdateRotation) & ~kUpdatesSuspended);
}

// The callback is registered for the class, not for one agent, which is why UpdateTransform can
// mute it by class and message.
void NavMeshAgent::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(kClassID_NavMeshAgent, kOnTransformChanged, &NavMeshAgent::OnTransformChangedMessage, kMessageParameterInt);
}

void NavMeshAgent::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
{
    // A message without data becomes mask 0, for which TransformChanged does nothing.
    static_cast<NavMeshAgent*>(receiver)->TransformChanged(data != nullptr ? int(data->value) : 0);
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    // Keeps 99 minus the priority, as BuildParams computes it, within 0 to 99.
    m_AvoidancePriority = std::min(std::max(m_AvoidancePriority, 0), 99);
    // Written so that NaN takes the floor.
    if (!(m_Speed > 0.0f))
        m_Speed = 0.0f;
    else if (m_Speed > kMaximumSpeed)
        m_Speed = kMaximumSpeed;
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > kMinimumSize))
        m_Height = kMinimumSize;
    if (!(m_Radius > kMinimumSize))
        m_Radius = kMinimumSize;
    // The type indexes the crowd's five presets.
    m_ObstacleAvoidanceType = std::min(std::max(m_ObstacleAvoidanceType, 0), 4);
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values pass through the same limits as script values, and an agent already in the
    // crowd gets them at once.
    SendParams();
}

Transform* NavMeshAgent::GetTransformPtr() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Translates the settings into the crowd's terms, with the sizes in world units. Radius and height
// depend on the transform's scale, so a change of scale requires new parameters.
dtMemberParams NavMeshAgent::BuildParams() const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (Transform* transform = GetTransformPtr())
        scale = transform->GetWorldScaleLossy();
    dtMemberParams p;
    // The larger horizontal scale wins, and the absolute value handles mirrored objects: radius
    // 0.5 under scale (2, 1, -3) becomes 1.5. The floor keeps a zero scale from giving a zero
    // radius.
    p.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    p.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    p.maxAcceleration = m_Acceleration;
    p.maxSpeed = m_Speed;
    // The order is reversed: the default priority 50 becomes 49, and priority 0 becomes the
    // highest value, 99.
    p.separationPriority = 99 - m_AvoidancePriority;
    // Avoidance type 0 switches avoidance off through the flag.
    p.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kMemberAvoidObstacles : 0) | (m_AutoTraverseOffMeshLink ? kMemberTraverseLinks : 0) |
                            (m_AutoBraking ? kMemberAutoBrake : 0));
    p.avoidanceType = uint8_t(m_ObstacleAvoidanceType);
    p.includeMask = m_WalkableMask;
    return p;
}

// The setters of simulated settings store their value and end here, where it is limited and the
// whole set is pushed. Outside the crowd only the limiting takes place; EnterCrowd builds the
// parameters afresh.
void NavMeshAgent::SendParams()
{
    CheckConsistency();
    if (dtAgentCrowd* crowd = CurrentCrowd())
        if (IsInCrowd())
            crowd->updateMemberParams(m_CrowdHandle, BuildParams());
}

// Guards calls that make sense only for a live member and logs the operation's name otherwise.
// After a true result callers use CurrentCrowd() without testing it for null.
bool NavMeshAgent::NeedsCrowd(const char* operation) const
{
    if (IsInCrowd() && CurrentCrowd() != nullptr)
        return true;
    ErrorStringObject(Format("\"%s\" can only be called on an active agent that has been placed on a NavMesh.", operation).c_str(), GetInstanceID());
    return false;
}

// The point m_BaseOffset below the origin in local space, so the transform's rotation and scale
// apply to it. An unrotated, unscaled object at y = 5 with offset 1 has its foot at y = 4.
Vector3f NavMeshAgent::FootPoint() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The reverse of FootPoint: where the transform must be for its foot to land on the given point.
// In the same example a foot at y = 4 gives y = 5.
Vector3f NavMeshAgent::TransformPositionFor(const Vector3f& footPoint) const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->CalculatePositionForLocalPoint(footPoint, Vector3f(0.0f, -m_BaseOffset, 0.0f)) : footPoint;
}

// A member's filter carries its own layer costs. Outside the crowd only the walkable mask is
// filled in.
dtQueryFilter NavMeshAgent::MemberFilter() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd != nullptr && IsInCrowd())
        return crowd->filter(m_CrowdHandle);
    dtQueryFilter filter;
    filter.includeMask = m_WalkableMask;
    return filter;
}

// Registers first, so the agent is known to the manager even if it can't be placed;
// OnNavMeshChanged makes another attempt at entering.
void NavMeshAgent::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterAgent(*this, m_ManagerIndex);
    EnterCrowd();
}

void NavMeshAgent::RemoveFromManager()
{
    LeaveCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(m_ManagerIndex);
}

// Places the agent on the mesh at its foot point. It does nothing outside play or for an existing
// member, and a failure only logs a warning and leaves the agent outside.
void NavMeshAgent::EnterCrowd()
{
    if (!IsWorldPlaying() || IsInCrowd())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = CurrentCrowd();
    if (manager == nullptr || manager->GetCrowdQuery() == nullptr || crowd == nullptr)
    {
        WarningStringObject("Failed to create agent because there is no valid NavMesh", GetInstanceID());
        return;
    }
    // BuildParams copies the fields as they are, so they have to be within limits first.
    CheckConsistency();
    const Vector3f foot = FootPoint();
    int handle = -1;
    if (!crowd->addMember(&foot.x, BuildParams(), &handle))
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh", GetInstanceID());
        return;
    }
    m_CrowdHandle = handle;
    const dtCrowdMember& member = crowd->member(handle);
    // A fresh member's target is the place where it stands: the first polygon of its corridor and
    // the corridor's position.
    m_TargetPolygon = member.corridor.count() > 0 ? member.corridor.path()[0] : 0;
    m_Destination = ToVector(member.corridor.position());
    m_RequestedDestination = m_Destination;
    // Infinity means that the heading is unknown and makes UpdateTransform read it from the
    // transform.
    m_Yaw = kInfinity;
    // Each entry loads the project's layer costs, so with layers present a cost given through
    // SetLayerCost does not outlast leaving and entering again, as in Warp.
    if (const NavMeshLayers* layers = GetNavMeshLayersPtr())
    {
        float costs[NavMeshLayers::kLayerCount];
        for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
            costs[i] = layers->GetLayer(i).cost;
        crowd->setFilterCosts(handle, costs, NavMeshLayers::kLayerCount);
    }
}

// May be called for an agent that is not a member. The handle and target are cleared even when the
// crowd itself is gone, so no old handle is used on a later crowd.
void NavMeshAgent::LeaveCrowd()
{
    if (IsInCrowd())
        if (dtAgentCrowd* crowd = CurrentCrowd())
            crowd->removeMember(&m_CrowdHandle);
    m_CrowdHandle = -1;
    m_TargetPolygon = kNoTargetPolygon;
}

// An agent that could not be placed before tries to enter now. A member is anchored again on the
// changed mesh and leaves the crowd if that fails.
void NavMeshAgent::OnNavMeshChanged()
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (!IsInCrowd())
    {
        EnterCrowd();
        return;
    }
    // A reference held from before the change may no longer name the same polygon. Forgetting it
    // also makes SetDestination plan anew instead of nudging the old target.
    m_TargetPolygon = kNoTargetPolygon;
    if (crowd == nullptr || !crowd->reanchorMember(m_CrowdHandle))
    {
        LeaveCrowd();
        return;
    }
    if (m_AutoRepath && (m_State & kHasRequestedDestination) != 0)
    {
        // For a stopped agent SetDestination clears kStopped and turns position updates on. Both
        // bits are put back, so a mesh change does not set a halted agent moving.
        const uint8_t kept = uint8_t(m_State & (kStopped | kUpdatePosition));
        SetDestination(m_RequestedDestination);
        m_State = uint8_t((m_State & ~(kStopped | kUpdatePosition)) | kept);
    }
}

void NavMeshAgent::SetRadius(float radius)
{
    m_Radius = std::max(radius, kMinimumSize);
    SendParams();
}

void NavMeshAgent::SetHeight(float height)
{
    m_Height = std::max(height, kMinimumSize);
    SendParams();
}

// The offset is not a crowd parameter, so nothing is sent. The member keeps its place and the
// object is shifted to put its foot back there; with position updates off, the transform stays.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd != nullptr && IsInCrowd() && GetUpdatePosition())
        if (Transform* transform = GetTransformPtr())
            transform->SetPosition(TransformPositionFor(ToVector(crowd->member(m_CrowdHandle).position)));
}

void NavMeshAgent::SetSpeed(float speed)
{
    m_Speed = speed < 0.0f ? 0.0f : std::min(speed, kMaximumSpeed);
    SendParams();
}

void NavMeshAgent::SetAngularSpeed(float speed)
{
    m_AngularSpeed = speed;
    SendParams();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    m_Acceleration = acceleration;
    SendParams();
}

// Out-of-range values are cut by SendParams: 150 is stored here and then becomes 99.
void NavMeshAgent::SetAvoidancePriority(int priority)
{
    m_AvoidancePriority = priority;
    SendParams();
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    m_ObstacleAvoidanceType = type;
    SendParams();
}

void NavMeshAgent::SetWalkableMask(uint32_t mask)
{
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    SendParams();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool value)
{
    m_AutoTraverseOffMeshLink = value;
    SendParams();
}

void NavMeshAgent::SetAutoBraking(bool value)
{
    m_AutoBraking = value;
    SendParams();
}

void NavMeshAgent::SetUpdatePosition(bool value)
{
    // SetDestination and Resume pass true whatever the present state; without this return they
    // would place the member again even when updates were already on.
    if (value == GetUpdatePosition())
        return;
    m_State = value ? uint8_t(m_State | kUpdatePosition) : uint8_t(m_State & ~kUpdatePosition);
    dtAgentCrowd* crowd = CurrentCrowd();
    // While updates were off, the transform and the member could drift apart. On turning them on
    // the transform wins, and the member is put at its foot point.
    if (value && crowd != nullptr && IsInCrowd())
    {
        const Vector3f foot = FootPoint();
        crowd->placeMember(m_CrowdHandle, &foot.x);
    }
}

void NavMeshAgent::SetUpdateRotation(bool value)
{
    m_State = value ? uint8_t(m_State | kUpdateRotation) : uint8_t(m_State & ~kUpdateRotation);
    if (value)
        m_Yaw = kInfinity;
}

// Returns true once the crowd has accepted the target, not when a path is ready. PathPending tells
// whether the request is still waiting.
bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    if (!NeedsCrowd("SetDestination"))
        return false;
    dtAgentCrowd* crowd = CurrentCrowd();
    // Recorded before the lookup, so the wish survives a false return and later replanning can use
    // it. m_Destination, by contrast, changes only on success and holds the snapped point.
    m_RequestedDestination = point;
    m_State |= kHasRequestedDestination;
    dtPolyRef ref = 0;
    Vector3f nearest;
    crowd->query()->findNearestPoly(&point.x, crowd->queryExtents(), crowd->filter(m_CrowdHandle), &ref, &nearest.x);
    if (ref == 0)
        return false;
    // A different polygon, no held target or a stale corridor calls for a full plan. A target
    // moving within the same polygon only needs the end of the present path shifted.
    if (m_TargetPolygon == kNoTargetPolygon || m_TargetPolygon != ref || crowd->member(m_CrowdHandle).corridor.isStale())
    {
        if (!crowd->planTo(m_CrowdHandle, ref, &nearest.x))
            return false;
        m_TargetPolygon = ref;
    }
    else if (!crowd->nudgeTarget(m_CrowdHandle, ref, &nearest.x))
    {
        return false;
    }
    m_Destination = nearest;
    // A new destination also restarts an agent halted by Stop, including the position updates that
    // Stop(true) switched off.
    if ((m_State & kStopped) != 0)
    {
        m_State &= uint8_t(~kStopped);
        SetUpdatePosition(true);
    }
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    // The corridor's end is trusted only with a path present and no request waiting; until then
    // the point kept by SetDestination is the answer.
    if (crowd != nullptr && IsInCrowd() && HasPath() && !PathPending())
        return ToVector(crowd->member(m_CrowdHandle).corridor.target());
    return m_Destination;
}

// Leaves and enters the crowd again, so the member's path and target are dropped. After a false
// result the transform has moved all the same, but the agent is outside the crowd.
bool NavMeshAgent::Warp(const Vector3f& point)
{
    LeaveCrowd();
    // The transform must move before EnterCrowd, which takes the member's place from FootPoint.
    if (Transform* transform = GetTransformPtr())
        transform->SetPosition(point);
    EnterCrowd();
    return IsInCrowd();
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!NeedsCrowd("Move"))
        return;
    dtAgentCrowd* crowd = CurrentCrowd();
    const float* p = crowd->member(m_CrowdHandle).position;
    const Vector3f target(p[0] + offset.x, p[1] + offset.y, p[2] + offset.z);
    // One infinite or NaN component is enough to drop the whole move.
    if (!Finite(target))
        return;
    crowd->moveMember(m_CrowdHandle, &target.x);
    // The transform follows the position the member ended up at, which need not be the one asked
    // for.
    if (GetUpdatePosition())
        if (Transform* transform = GetTransformPtr())
            transform->SetPositionSilently(TransformPositionFor(ToVector(crowd->member(m_CrowdHandle).position)));
}

// Keeps the path, so Resume can continue it. The kStopped bit takes effect in UpdateState, which
// halts the member.
void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!NeedsCrowd("Stop"))
        return;
    m_State |= kStopped;
    // Here the velocity is cleared at once, and neither position nor rotation is written until the
    // agent is restarted.
    if (stopUpdates)
    {
        const float zero[3] = { 0.0f, 0.0f, 0.0f };
        CurrentCrowd()->setMemberVelocity(m_CrowdHandle, zero);
        m_State = uint8_t((m_State & ~kUpdatePosition) | kUpdatesSuspended);
    }
}

// Only kStopped is cleared here; UpdateState lifts the suspension of rotation once it sees that
// bit gone.
void NavMeshAgent::Resume()
{
    if (!NeedsCrowd("Resume"))
        return;
    m_State &= uint8_t(~kStopped);
    SetUpdatePosition(true);
}

void NavMeshAgent::ResetPath()
{
    if (!NeedsCrowd("ResetPath"))
        return;
    CurrentCrowd()->clearTarget(m_CrowdHandle);
    // Clearing kHasRequestedDestination keeps automatic replanning from bringing the dropped
    // destination back.
    m_State &= uint8_t(~(kWithinStoppingDistance | kStopped | kHasRequestedDestination));
    m_TargetPolygon = kNoTargetPolygon;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!NeedsCrowd("SetPath"))
        return false;
    // The old path goes even if the new one is then refused. This also clears the requested
    // destination, so automatic replanning does not replace a path set by hand.
    ResetPath();
    if (path.status == kPathInvalid || path.polygonCount <= 0)
        return false;
    dtAgentCrowd* crowd = CurrentCrowd();
    crowd->setMemberPath(m_CrowdHandle, &path.sourcePosition.x, &path.targetPosition.x, path.polygons, path.polygonCount, path.status == kPathPartial);
    const dtPolyCorridor& corridor = crowd->member(m_CrowdHandle).corridor;
    // Success requires the corridor to end in the path's last polygon, which shows that the crowd
    // took the path to its end.
    if (corridor.count() == 0 || corridor.path()[corridor.count() - 1] != path.polygons[path.polygonCount - 1])
        return false;
    m_TargetPolygon = path.polygons[path.polygonCount - 1];
    return true;
}

void NavMeshAgent::CopyPathTo(NavMeshPath& path) const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd())
    {
        path.polygonCount = 0;
        path.status = kPathInvalid;
        return;
    }
    const dtPolyCorridor& corridor = crowd->member(m_CrowdHandle).corridor;
    // A longer corridor is cut to the array: of 300 polygons the first 256 are copied.
    path.polygonCount = std::min(corridor.count(), int(NavMeshPath::kMaxPolygons));
    std::memcpy(path.polygons, corridor.path(), sizeof(dtPolyRef) * size_t(path.polygonCount));
    path.sourcePosition = ToVector(corridor.position());
    path.targetPosition = ToVector(corridor.target());
    path.status = GetPathStatus();
}

Vector3f NavMeshAgent::GetVelocity() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    return crowd != nullptr && IsInCrowd() ? ToVector(crowd->member(m_CrowdHandle).measuredVelocity) : Vector3f(0.0f, 0.0f, 0.0f);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd != nullptr && IsInCrowd() && Finite(velocity))
        crowd->setMemberVelocity(m_CrowdHandle, &velocity.x);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    return crowd != nullptr && IsInCrowd() ? ToVector(crowd->member(m_CrowdHandle).plannedVelocity) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Converts the member's foot position into a transform position. It can differ from the actual
// transform while position updates are off.
Vector3f NavMeshAgent::GetNextPosition() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd != nullptr && IsInCrowd())
        return TransformPositionFor(ToVector(crowd->member(m_CrowdHandle).position));
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    dtAgentCrowd* crowd = CurrentCrowd();
    Transform* transform = GetTransformPtr();
    if (crowd == nullptr || !IsInCrowd() || transform == nullptr)
        return;
    // The foot point of the given transform position: the offset turned and scaled as the transform is.
    const Vector3f origin = transform->GetPosition();
    const Vector3f foot = FootPoint();
    // Shifts the wanted position by the vector from origin to foot: with the origin at y = 5 and
    // the foot at y = 4, a position at y = 7 gives a target at y = 6.
    const Vector3f target(position.x + foot.x - origin.x, position.y + foot.y - origin.y, position.z + foot.z - origin.z);
    if (!Finite(target))
        return;
    // Moves the member alone; the transform follows in UpdateTransform if position updates are on.
    crowd->moveMember(m_CrowdHandle, &target.x);
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd != nullptr && IsInCrowd())
        return ToVector(crowd->steeringTarget(m_CrowdHandle));
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

float NavMeshAgent::GetRemainingDistance() const
{
    if (!NeedsCrowd("GetRemainingDistance"))
        return kInfinity;
    return CurrentCrowd()->remainingDistance(m_CrowdHandle);
}

bool NavMeshAgent::HasPath() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd() || m_TargetPolygon == kNoTargetPolygon)
        return false;
    const dtCrowdMember& m = crowd->member(m_CrowdHandle);
    // A walking member has a path only once it has corners to steer to, while one on a link or
    // waiting at one counts without corners.
    return m.state == kMemberStateOnLink || m.state == kMemberStateWaitingAtLink || (m.state == kMemberStateWalking && m.cornerCount > 0);
}

bool NavMeshAgent::PathPending() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    return crowd != nullptr && IsInCrowd() && crowd->member(m_CrowdHandle).requestPending != 0;
}

bool NavMeshAgent::IsPathStale() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    return crowd != nullptr && IsInCrowd() && crowd->member(m_CrowdHandle).corridor.isStale();
}

int NavMeshAgent::GetPathStatus() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd())
        return kPathInvalid;
    const uint8_t flags = crowd->member(m_CrowdHandle).corridor.flags();
    // Validity is tested first, as the partial bit counts only for a valid corridor.
    if ((flags & kCorridorValid) == 0)
        return kPathInvalid;
    return (flags & kCorridorPartial) != 0 ? kPathPartial : kPathComplete;
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    // Outside the crowd: the destination last asked for.
    if (crowd == nullptr || !IsInCrowd())
        return m_Destination;
    return ToVector(crowd->member(m_CrowdHandle).corridor.target());
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    return crowd != nullptr && IsInCrowd() && crowd->member(m_CrowdHandle).state == kMemberStateOnLink;
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (!NeedsCrowd("CompleteOffMeshLink"))
        return;
    CurrentCrowd()->completeLinkTraversal(m_CrowdHandle);
}

// Switches the link that the agent is on. Switching off reads the owner's id from the mesh and
// remembers it; switching on uses the remembered id and forgets it, so the on call is meant to
// follow an off call on the same agent.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    dtAgentCrowd* crowd = CurrentCrowd();
    const dtPolyRef ref = crowd->linkTraversal(m_CrowdHandle).linkRef;
    const dtNavMesh* mesh = crowd->query()->navMesh();
    int owner = 0;
    if (!activated)
    {
        uint32_t id = 0;
        mesh->offMeshUserId(ref, &id);
        m_CachedLinkOwner = int(id);
        owner = m_CachedLinkOwner;
    }
    else
    {
        owner = m_CachedLinkOwner;
        m_CachedLinkOwner = 0;
    }
    Object* ownerObject = owner != 0 ? FindObjectByInstanceID(owner) : nullptr;
    // The id may be 0, belong to no living object or name something of another type. The
    // connection is then switched by its reference through the scene settings.
    if (ownerObject != nullptr && ownerObject->IsDerivedFrom<OffMeshLink>())
    {
        static_cast<OffMeshLink*>(ownerObject)->SetActivated(activated);
        return;
    }
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshConnectionActive(ref, activated);
}

// Fills everything except the end points, which the callers add. If the reference names no link,
// valid stays 0. The crowd is not tested here, so callers must have done that.
void NavMeshAgent::FillLinkData(dtPolyRef ref, OffMeshLinkData& data) const
{
    dtAgentCrowd* crowd = CurrentCrowd();
    uint32_t owner = 0;
    uint16_t linkType = 0;
    bool active = false;
    if (!crowd->query()->navMesh()->offMeshLinkInfo(ref, &owner, &linkType, &active))
        return;
    data.valid = 1;
    data.activated = active ? 1 : 0;
    data.instanceID = int32_t(owner);
    data.linkType = linkType;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData& data) const
{
    data = kEmptyLinkData;
    if (!IsOnOffMeshLink())
        return false;
    // IsOnOffMeshLink has confirmed both the crowd and the traversal. The end points come from the
    // traversal under way.
    const dtLinkTraversal& t = CurrentCrowd()->linkTraversal(m_CrowdHandle);
    FillLinkData(t.linkRef, data);
    if (!data.valid)
        return false;
    data.start = ToVector(t.start);
    data.end = ToVector(t.end);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData& data) const
{
    data = kEmptyLinkData;
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd())
        return false;
    const dtPolyCorridor& corridor = crowd->member(m_CrowdHandle).corridor;
    if ((corridor.flags() & kCorridorValid) == 0)
        return false;
    const dtNavMesh* mesh = crowd->query()->navMesh();
    // Looks for the first link ahead. It starts at 1 because the end points are worked out from
    // the link and the polygon before it.
    for (int i = 1; i < corridor.count(); i++)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        // poly is read only after a successful lookup. A reference counts as a link if it names an
        // off-mesh polygon or a run-time connection; others are passed over.
        if (mesh->tileAndPolyByRef(corridor.path()[i], &tile, &poly) != kNavSuccess || !poly->isOffMesh())
        {
            // Run-time connections are not in the tile's polygons.
            if (mesh->dynamicLinkByRef(corridor.path()[i]) == nullptr)
                continue;
        }
        FillLinkData(corridor.path()[i], data);
        float start[3], end[3];
        if (!data.valid || NavStatusFailed(mesh->offMeshEndpoints(corridor.path()[i - 1], corridor.path()[i], start, end)))
        {
            data = kEmptyLinkData;
            return false;
        }
        data.start = ToVector(start);
        data.end = ToVector(end);
        return true;
    }
    return false;
}

void NavMeshAgent::SetLayerCost(int layer, float cost)
{
    if (!NeedsCrowd("SetLayerCost") || !NavMeshLayerIndexValid(layer))
        return;
    CurrentCrowd()->setAreaCost(m_CrowdHandle, layer, cost);
}

float NavMeshAgent::GetLayerCost(int layer) const
{
    if (!NeedsCrowd("GetLayerCost") || !NavMeshLayerIndexValid(layer))
        return 0.0f;
    // The range check before this is what keeps the index inside the cost array.
    return CurrentCrowd()->filter(m_CrowdHandle).areaCost[layer];
}

// Computes a path without giving it to the agent; SetPath does that. A partial path also counts as
// success. The member's mask applies, but with layers present the project's costs replace those
// from SetLayerCost.
bool NavMeshAgent::CalculatePath(const Vector3f& target, NavMeshPath& path) const
{
    if (!NeedsCrowd("CalculatePolygonPath"))
        return false;
    NavMesh* navMesh = SceneNavMesh();
    if (navMesh == nullptr)
        return false;
    // The corridor's position is used because it belongs to the member's path on the mesh, unlike
    // the transform's position.
    const Vector3f from = ToVector(CurrentCrowd()->member(m_CrowdHandle).corridor.position());
    return navMesh->CalculatePolygonPath(path, from, target, MemberFilter()) > 0;
}

bool NavMeshAgent::FindClosestEdge(NavMeshHit& hit) const
{
    if (!NeedsCrowd("DistanceToEdge"))
        return false;
    NavMesh* navMesh = SceneNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    return navMesh->DistanceToEdge(hit, ToVector(CurrentCrowd()->member(m_CrowdHandle).corridor.position()), MemberFilter());
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit) const
{
    if (!NeedsCrowd("Raycast"))
        return false;
    NavMesh* navMesh = SceneNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    return navMesh->Raycast(hit, ToVector(CurrentCrowd()->member(m_CrowdHandle).corridor.position()), target, MemberFilter());
}

// Follows the path's corners for up to maxDistance and casts a ray along each leg, with the
// member's filter narrowed by mask. True means that ground outside the mask, or another obstacle
// to the ray, lies on the way; the distance is then measured along the path.
bool NavMeshAgent::SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit) const
{
    if (!NeedsCrowd("SamplePathPosition"))
        return false;
    dtAgentCrowd* crowd = CurrentCrowd();
    const dtCrowdMember& m = crowd->member(m_CrowdHandle);
    dtQueryFilter filter = crowd->filter(m_CrowdHandle);
    filter.includeMask &= uint32_t(mask);
    Vector3f start = ToVector(m.corridor.position());
    // On a link, the agent stands on the link itself; otherwise on the corridor's first polygon,
    // or on none (0) if the corridor is empty.
    const dtPolyRef under = m.state == kMemberStateOnLink ? crowd->linkTraversal(m_CrowdHandle).linkRef : (m.corridor.count() > 0 ? m.corridor.path()[0] : 0);
    const uint32_t underFlags = crowd->query()->polygonFlags(under);
    // With no corners, or a distance that is zero, negative or NaN, there is nothing to follow, so
    // the agent's own place is reported.
    if (m.cornerCount == 0 || !(maxDistance > 0.0f))
    {
        hit.position = ToVector(m.position);
        hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
        hit.distance = 0.0f;
        hit.mask = int32_t(underFlags);
        hit.hit = 0;
        return false;
    }
    // The agent already stands on ground the narrowed filter refuses, which is a hit at distance
    // 0. The ray cast could not show this: it snaps its start with the same filter and would begin
    // on some other polygon or fail.
    if (m.corridor.count() == 0 || !crowd->query()->passesFilter(m.corridor.path()[0], filter))
    {
        hit.position = start;
        hit.normal = Vector3f(0.0f, 0.0f, 0.0f);
        hit.distance = 0.0f;
        hit.mask = int32_t(underFlags);
        hit.hit = 1;
        return true;
    }
    NavMesh* navMesh = SceneNavMesh();
    if (navMesh == nullptr)
    {
        hit.Reset();
        return false;
    }
    float sum = 0.0f;
    for (int i = 0; i < m.cornerCount; i++)
    {
        const float remaining = maxDistance - sum;
        Vector3f end = ToVector(&m.cornerPoints[i * 3]);
        const float length = Length(start, end);
        const bool last = length >= remaining;
        if (last && length > 0.0f)
        {
            // Cuts the final leg to what is left. With maxDistance 5 and legs of 3 and 4, the
            // second has 2 remaining, so f = 0.5 and the ray ends halfway along it.
            const float f = remaining / length;
            end = Vector3f(start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f, start.z + (end.z - start.z) * f);
        }
        if (navMesh->Raycast(hit, start, end, filter))
        {
            // The ray measures from the start of its own leg, so the legs already passed are
            // added.
            hit.distance += sum;
            return true;
        }
        if (last)
        {
            hit.distance = maxDistance;
            return false;
        }
        sum += length;
        start = ToVector(&m.cornerPoints[i * 3]);
    }
    return false;
}

// Works out anew whether the member should stand still, then replans a lost destination if
// automatic replanning is on.
void NavMeshAgent::UpdateState()
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd())
        return;
    const float d = crowd->remainingDistance(m_CrowdHandle);
    // HasPath keeps an agent without a path from counting as arrived. With the default stopping
    // distance of 0 the comparison cannot hold, so the crowd's own steering ends the walk.
    m_State = d < m_StoppingDistance && HasPath() ? uint8_t(m_State | kWithinStoppingDistance) : uint8_t(m_State & ~kWithinStoppingDistance);
    // A suspension lasts exactly as long as the stop it came with.
    if ((m_State & kStopped) == 0)
        m_State &= uint8_t(~kUpdatesSuspended);
    // Either reason halts the member. The distance bit is renewed on each call, so an agent whose
    // target moves away sets off again.
    if ((m_State & (kWithinStoppingDistance | kStopped)) != 0)
        crowd->stopMember(m_CrowdHandle);
    else
        crowd->resumeMember(m_CrowdHandle);
    // Only a destination asked for through SetDestination is replanned; a path from SetPath is
    // left alone.
    if (!m_AutoRepath || (m_State & kHasRequestedDestination) == 0)
        return;
    const dtCrowdMember& m = crowd->member(m_CrowdHandle);
    const uint8_t flags = m.corridor.flags();
    const bool invalid = (flags & kCorridorValid) == 0;
    // A stale partial path is still walked to its end and replanned within one radius of it. A
    // member on a link finishes the crossing first.
    const bool stalePartial = m.state != kMemberStateOnLink && (flags & kCorridorPartial) != 0 && m.corridor.isStale() && d <= m.params.radius;
    if (invalid || stalePartial)
    {
        // Forgetting the polygon forces a full plan; otherwise the same polygon could lead
        // SetDestination to just nudge the target.
        m_TargetPolygon = kNoTargetPolygon;
        SetDestination(m_RequestedDestination);
    }
}

// Writes position and rotation silently, collects what changed in mask (1 for position, 2 for
// rotation) and sends a single message for both.
void NavMeshAgent::UpdateTransform(float dt)
{
    dtAgentCrowd* crowd = CurrentCrowd();
    Transform* transform = GetTransformPtr();
    if (crowd == nullptr || !IsInCrowd() || transform == nullptr)
        return;
    const dtCrowdMember& m = crowd->member(m_CrowdHandle);
    int mask = 0;
    if (GetUpdatePosition())
    {
        transform->SetPositionSilently(TransformPositionFor(ToVector(m.position)));
        mask |= 1;
    }
    if (GetUpdateRotation() && (m_State & kUpdatesSuspended) == 0)
    {
        // The heading is read once and then carried in m_Yaw, so turning does not depend on
        // converting the rotation back each time.
        if (m_Yaw == kInfinity)
            m_Yaw = QuaternionToEuler(transform->GetRotation()).y;
        const float vx = m.velocity[0], vz = m.velocity[2];
        const float speedSqr = vx * vx + vz * vz;
        // Below a speed of about 0.03 the direction of the velocity means little, so the heading
        // is kept.
        if (speedSqr > 0.001f)
        {
            // The angle is measured from +z towards +x: a velocity along +x gives a quarter turn.
            const float target = std::atan2(vx, vz);
            float delta = target - m_Yaw;
            // Brings the difference into one turn and then picks the shorter way. From -3.0 to 3.0
            // the difference is 6.0, which becomes about -0.28.
            delta -= std::floor(delta / kTwoPi) * kTwoPi;
            if (delta > 3.1415927f)
                delta -= kTwoPi;
            // The angular speed is in degrees, so 120 gives about 2.09 radians per second. Near
            // the goal the second term takes over and eases the turn: 0.1 radians left at speed 3
            // gives a rate of 0.4.
            const float rate = std::min(m_AngularSpeed / 360.0f * kTwoPi, std::fabs(delta) * (std::sqrt(speedSqr) + 1.0f));
            // A long time step can't carry the heading past its goal.
            const float step = std::min(std::fabs(delta), rate * dt);
            m_Yaw += delta < 0.0f ? -step : step;
        }
        // A rotation about the y axis alone, so any pitch or roll the transform had is dropped.
        transform->SetRotationSilently(Quaternionf(0.0f, std::sin(m_Yaw * 0.5f), 0.0f, std::cos(m_Yaw * 0.5f)));
        mask |= 2;
    }
    if (mask == 0)
        return;
    // Its own write is not news to the agent.
    MessageHandler& handler = GetMessageHandler();
    // Otherwise TransformChanged would place the member again and discard m_Yaw after each update.
    // The switch covers the whole class, so it must be turned back on right after the send.
    handler.SetMessageCallbackEnabled(kClassID_NavMeshAgent, kOnTransformChanged.messageID, false);
    transform->SendTransformChanged(mask);
    handler.SetMessageCallbackEnabled(kClassID_NavMeshAgent, kOnTransformChanged.messageID, true);
}

// Takes in changes made by others. Bit 1 puts the member at the new foot point and bit 2 makes the
// heading be read again. Bit 8 rebuilds the parameters, whose one input from the transform is its
// scale.
void NavMeshAgent::TransformChanged(int mask)
{
    dtAgentCrowd* crowd = CurrentCrowd();
    if (crowd == nullptr || !IsInCrowd())
        return;
    if ((mask & 1) != 0)
    {
        const Vector3f foot = FootPoint();
        crowd->placeMember(m_CrowdHandle, &foot.x);
    }
    if ((mask & 2) != 0)
        m_Yaw = kInfinity;
    if ((mask & 8) != 0)
        SendParams();
}

// Goes through the setters, so the limits apply and a member in the crowd is updated too.
void NavMeshAgent::ResetFromBounds()
{
    AABB bounds;
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
        SetBaseOffset(bounds.m_Center.y + bounds.m_Extent.y);
        return;
    }
    // With no bounds to measure, the sizes return to the defaults used by Reset.
    SetRadius(0.5f);
    SetHeight(2.0f);
    SetBaseOffset(0.0f);
}
