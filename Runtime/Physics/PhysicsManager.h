// PhysicsManager: the stored settings of 3D physics (manager slot 9), and around it the
// process-wide state of the physics kit: the SDK, the main scene that holds every active
// collider and body, the inactive-body scene (kept across levels, never stepped) and the
// cloth-scene pool. Without the SDK (before start-up, or when it failed) physics is inert:
// operations do nothing and getters answer their defaults. Main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicsReports.h"

class Collider;
class PhysicMaterial;

// A rigid body's link in the manager's depth lists.
struct RigidbodyListNode : ListLinks<RigidbodyListNode>
{
    Rigidbody* rigidbody = nullptr;
};

// A rigid body that interpolates or extrapolates its Transform between fixed steps, in the
// manager's interpolation list while its actor is in the main scene.
struct InterpolationNode : ListLinks<InterpolationNode>
{
    // The actor's pose at the last fixed step, for interpolation.
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Rigidbody* rigidbody = nullptr;
    // 1: the body was teleported; shown where it is until the next fixed step.
    int skip = 1;
};

class PhysicsManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32,
        kDepthListCount = 64,
        kMinSolverIterations = 1,
        kMaxSolverIterations = 100
    };

    PhysicsManager(MemoryLabel label, CreationMode mode);
    ~PhysicsManager() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    const Vector3f& GetGravity() const { return m_Gravity; }
    // The frame delta the cloth scenes step by: dt at first, then 0.01 dt + 0.99 the last.
    float UpdateSmoothedClothDeltaTime(float deltaTime);
    float GetSmoothedClothDeltaTime() const { return m_SmoothedClothDeltaTime; }
    // A new value reaches the main scene and wakes its dynamic actors.
    void SetGravity(const Vector3f& gravity);
    // These five live in the kit (the stored file takes them from there).
    float GetBounceThreshold() const;
    void SetBounceThreshold(float threshold);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float skinWidth);
    // For bodies made afterwards; kept within 1 to 100.
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    // False only while physics writes poses into transforms.
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    void SetTransformMessagesEnabled(bool enabled) { m_TransformMessagesEnabled = enabled; }

    // Shapes without a material of their own take the default material's values.
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PhysicMaterial* material);
    // Kit material 0 from the default material, or from the built-in values without one.
    void SetupDefaultMaterial();

    // Layers 0 to 31; the matrix stays symmetric.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Until either collider's shape is made again; both need shapes.
    void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);
    // Bit j: the layer collides with layer j.
    uint32_t GetLayerCollisionMask(int layer) const { return m_LayerCollisionMatrix[layer & 31]; }

    // Links the node at the end of the list of the depth (63 and deeper share the last).
    void AddToDepthList(int depth, RigidbodyListNode& node);
    RigidbodyListNode& GetDepthList(int depth) { return m_DepthLists[depth < 0 ? 0 : depth >= kDepthListCount ? kDepthListCount - 1 : depth]; }
    // The head of the interpolating bodies' list.
    InterpolationNode& GetInterpolationList() { return m_InterpolationList; }

    const dynamic_array<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }
    TriggerRecords& GetTriggerRecords() { return m_TriggerRecords; }
    ContactRecords& GetContactRecords() { return m_ContactRecords; }
    JointBreakRecords& GetJointBreakRecords() { return m_JointBreakRecords; }

    // The report objects of the main scene, bound to this manager's records.
    void CreateReports();
    void ReleaseReports();

    // The class start-up and shutdown of the kit (when the physics module asked for it).
    static void InitializeClass();
    static void CleanupClass();

private:
    void ApplyLayerCollisionMatrix();
    void SetKitParameter(int parameter, float value);
    float GetKitParameter(int parameter, float withoutSDK) const;

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_TransformMessagesEnabled;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    TriggerRecords m_TriggerRecords;
    ContactRecords m_ContactRecords;
    JointBreakRecords m_JointBreakRecords;
    int m_SolverIterationCount;
    dynamic_array<int> m_ColliderClassIDs;
    float m_SmoothedClothDeltaTime;
    RigidbodyListNode m_DepthLists[kDepthListCount];
    InterpolationNode m_InterpolationList;
    uint32_t m_LayerCollisionMatrix[kLayerCount];
    TriggerMessage* m_TriggerMessage;
    ContactMessage* m_ContactMessage;
    BrokenJointMessage* m_BrokenJointMessage;
};

// The manager of the manager table; null before one exists.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

namespace PhysicsKit
{
    struct SDK;
    struct Scene;
    struct ControllerManager;
}
// Null before start-up, after shutdown and when the kit failed to start.
PhysicsKit::SDK* GetPhysicsSDK();
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::Scene* GetInactiveScene();
// Made with the scenes; its controllers are purged before the scenes go.
PhysicsKit::ControllerManager* GetControllerManager();
// Slots of the cloth-scene pool (1, or 4 per processor up to 32, from two processors on).
int GetClothScenePoolSize();
PhysicsKit::Scene* GetClothScene(int slot);
// For a new cloth: the first slot that is empty (given a new scene) or holds no cloth, else the
// scene of the least load (the earlier on a tie); null without physics.
PhysicsKit::Scene* ChooseClothScene();
// The frame's cloth step: skin the meshes that carry cloths, step every cloth scene on the jobs
// (on this thread when no job group is to be had), release the empty ones.
void StepClothScenes();

// The player-loop work of physics, which the physics module installs where the loop calls it.
struct PhysicsLoopHooks
{
    void (*fixedStep)();
    void (*interpolation)();
    void (*timeStopped)();
    void (*cloth)();
    void (*fixedStart)();
};
// Called with the hooks when physics starts and with null when it shuts down.
using PhysicsLoopHookInstaller = void (*)(const PhysicsLoopHooks* hooks);

// The physics module's class registration: from then on the class start-up of the manager
// starts the kit and hands its hooks to the installer. Without it (tools and test processes
// that start the object model alone) physics stays absent.
void EnablePhysicsStartUp(PhysicsLoopHookInstaller installer);
// The start-up and shutdown themselves; false when the SDK could not be created.
bool InitializePhysics();
void CleanupPhysics();
// After a level's objects were unloaded: a fresh main scene when the old one is empty.
void ResetPhysicsScene();
