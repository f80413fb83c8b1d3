// The component that walks its game object on the scene's navigation mesh as one member of the
// crowd: it sends its settings as the member's parameters, forwards destinations, paths and
// stops, and each frame decides on stopping and re-planning and writes the member's position
// and heading back to its Transform.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Objects/Behaviour.h"

class Transform;
// A forward declaration is enough for BuildParams() to return this type by value here; code that
// calls it needs the full definition.
struct dtMemberParams;
class MessageData;

struct OffMeshLinkData
{
    // The integers have no initialisers, so a local OffMeshLinkData holds indeterminate values in
    // them until something fills it.
    int32_t valid;
    int32_t activated;
    int32_t instanceID;
    int32_t linkType;
    Vector3f start;
    Vector3f end;
};

// An agent can exist outside the crowd, with m_CrowdHandle at -1. Its settings can still be read
// and changed then, while movement and query calls log a message or return a failure value such as
// false, infinity or kPathInvalid.
class NavMeshAgent : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    // Each value is a separate bit, so several can hold at once: a new agent has 1 | 2 = 3. The
    // bits are kept in the uint8_t m_State, which leaves room for just two more, 64 and 128.
    enum StateBits
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
        kWithinStoppingDistance = 4,
        kStopped = 8,
        kUpdatesSuspended = 16,
        kHasRequestedDestination = 32
    };

    NavMeshAgent(MemoryLabel label, CreationMode mode);
    ~NavMeshAgent() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    // Radius, height and base offset from the game object's renderer or mesh bounds.
    void ResetFromBounds();

    // Settings.
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float offset);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    // Changes the field alone and sends nothing to the crowd, unlike a setting that is part of the
    // member's parameters.
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type);
    uint32_t GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(uint32_t mask);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool value);
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool value);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool value) { m_AutoRepath = value; }
    // Reads false after Stop(true), until Resume() turns position updates on again.
    bool GetUpdatePosition() const { return (m_State & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool value);
    bool GetUpdateRotation() const { return (m_State & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool value);
    uint8_t GetStateBits() const { return m_State; }

    // The member's parameters from the settings and the transform's world scale.
    dtMemberParams BuildParams() const;

    // Movement.
    bool SetDestination(const Vector3f& point);
    Vector3f GetDestination() const;
    bool Warp(const Vector3f& point);
    void Move(const Vector3f& offset);
    // With stopUpdates true the member's velocity drops to zero at once and the transform is no
    // longer written.
    void Stop(bool stopUpdates);
    void Resume();
    void ResetPath();
    bool SetPath(const NavMeshPath& path);
    void CopyPathTo(NavMeshPath& path) const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetNextPosition() const;
    void SetNextPosition(const Vector3f& position);
    Vector3f GetSteeringTarget() const;
    // Infinity when the agent is not in the crowd, so a check such as "less than the stopping
    // distance" fails there by itself.
    float GetRemainingDistance() const;
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    int GetPathStatus() const;
    Vector3f GetPathEndPosition() const;

    // Off-mesh links.
    bool IsOnOffMeshLink() const;
    void CompleteOffMeshLink();
    void ActivateCurrentOffMeshLink(bool activated);
    bool GetCurrentOffMeshLinkData(OffMeshLinkData& data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData& data) const;

    // Layers and queries.
    void SetLayerCost(int layer, float cost);
    float GetLayerCost(int layer) const;
    bool CalculatePath(const Vector3f& target, NavMeshPath& path) const;
    bool FindClosestEdge(NavMeshHit& hit) const;
    bool Raycast(const Vector3f& target, NavMeshHit& hit) const;
    // With maxDistance 0 it returns false but still fills hit with the member's position, at
    // distance 0.
    bool SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit) const;

    // The navigation manager's side.
    bool IsInCrowd() const { return m_CrowdHandle != -1; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    dtPolyRef GetTargetPolygon() const { return m_TargetPolygon; }
    // In radians about the y axis: 0 faces +z and pi / 2 faces +x. It can be infinity, so compare
    // before passing it to sin or cos. The angular speed, in contrast, is in degrees per second.
    float GetYaw() const { return m_Yaw; }
    // Can leave the agent outside: without a mesh, or too far from it, a warning is logged and the
    // handle stays -1.
    void EnterCrowd();
    void LeaveCrowd();
    void OnNavMeshChanged();
    // After the crowd moved: stopping and re-planning.
    void UpdateState();
    // Position and heading written back to the transform.
    void UpdateTransform(float dt);

private:
    // Static, so there is no implicit instance and the object concerned has to arrive as receiver.
    static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);
    void TransformChanged(int mask);
    bool NeedsCrowd(const char* operation) const;
    void SendParams();
    Transform* GetTransformPtr() const;
    Vector3f FootPoint() const;
    Vector3f TransformPositionFor(const Vector3f& footPoint) const;
    void FillLinkData(dtPolyRef ref, OffMeshLinkData& data) const;
    dtQueryFilter MemberFilter() const;

    // The order of these fields is not the stored order, which puts speed and acceleration right
    // after the radius and the height much later. Moving a field here does not call for a change
    // there.
    Vector3f m_Destination;
    Vector3f m_RequestedDestination;
    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Yaw;
    float m_Acceleration;
    float m_StoppingDistance;
    int m_CrowdHandle;
    int m_CachedLinkOwner;
    int m_ManagerIndex;
    dtPolyRef m_TargetPolygon;
    int m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    // Kept within 0 to 99, and stored under the name avoidancePriority, without the prefix the
    // other settings have.
    int m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    uint8_t m_State;
};
