/*
 * Runs the physics of the process: it starts and stops the kit, owns its scenes and holds the
 * project's physics settings. The SDK, scenes and loop hooks sit in one static state, and a null
 * SDK there means physics is off, which most functions test first. Several settings live in the
 * SDK itself and pass through the manager only for access and serialization; gravity and the layer
 * matrix are kept in the manager and pushed to the main scene on awake. Cloth has its own pool of
 * scenes, stepped by jobs once a frame. The main scene is replaced when it is empty and unused
 * assets have gone, so its pointer must not be kept.
 */
#include "Runtime/Physics/PhysicsManager.h"
#include <algorithm>
#include <cmath>
#include "Platform/Foundation/ProcessorInfo.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionConversion.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/PhysicsStep.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PhysicsManager)

namespace
{
    const int kPhysicsManagerDefaultMeta = 2048;
    const int kPhysicsManagerVectorMeta = 0x200000;
    const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
    // How long a change of gravity keeps the bodies awake: 0.4 s as the kit counts it.
    const float kGravityWakeCounter = 0.39999998f;
    const float kDefaultSkinWidth = 0.01f;
    const int kDefaultSolverIterations = 6;
    // One bit for each layer, all set: the layer collides with all the others.
    const uint32_t kAllLayers = 0xFFFFFFFFu;

    // Memory of the kit and of Bullet, under the physics label.
    class PhysicsMemory : public PhysicsKit::Allocator
    {
    public:
        void* Allocate(size_t size, size_t alignment) override
        {
            // Raises small alignments to 16 and keeps larger ones: 4 becomes 16, 32 stays 32.
            return AllocateWithLabel(size, alignment < 16 ? 16 : alignment, kMemPhysics, 0, "", __LINE__);
        }
        // The label must match the one in Allocate, since the memory is returned under it.
        void Free(void* memory) override { FreeWithLabel(memory, kMemPhysics); }
    };

    // The kit's reports to the log; the kit's notice that it simulates in software is dropped.
    class PhysicsErrorStream : public PhysicsKit::OutputStream
    {
    public:
        void ReportError(int code, const char* message, const char* file, int line) override
        {
            if (code == PhysicsKit::kWarningNoHardwareSimulation)
                return;
            // File and line are the kit's own, so the log entry points into the kit and not at
            // this stream.
            LogMessage(message, 0, file, line, kLogModeError, 0, 0);
        }
        int ReportAssertViolation(const char* message, const char* file, int line) override
        {
            LogMessage(message, 0, file, line, kLogModeAssert, 0, 0);
            return 0;
        }
    };

    // Static for the process: the kit keeps the allocator of its first SDK until exit.
    PhysicsMemory gPhysicsMemory;
    PhysicsErrorStream gPhysicsErrorStream;

    // Shared by all managers and free functions here. It outlives any single PhysicsManager, which
    // is why the managers neither create nor release the SDK or the scenes.
    struct PhysicsState
    {
        // Null before InitializePhysics succeeds and again after CleanupPhysics.
        PhysicsKit::SDK* sdk = nullptr;
        // ResetPhysicsScene swaps in another scene, so fetch it anew rather than storing it.
        PhysicsKit::Scene* mainScene = nullptr;
        // Made once and kept through scene resets; CleanupPhysics releases it.
        PhysicsKit::Scene* inactiveScene = nullptr;
        // The character controllers' manager; its records come from the physics memory too.
        PhysicsKit::ControllerManager* controllerManager = nullptr;
        // A null entry is a free slot. ChooseClothScene fills slots when cloth needs them, and
        // StepClothScenes empties those whose scene has no cloth left.
        dynamic_array<PhysicsKit::Scene*> clothScenes{ kMemPhysics };
        PhysicsModule* module = nullptr;
        PhysicsRaycast* raycast = nullptr;
        // Read by InitializeClass, so EnablePhysicsStartUp has to run before the classes are
        // initialized.
        bool startUpEnabled = false;
        PhysicsLoopHookInstaller installer = nullptr;
        // Remembers that the installer was called with the table, so cleanup calls it with null
        // just once.
        bool hooksInstalled = false;
    };
    PhysicsState gPhysics;

    // No gravity and fixed timing. The inactive scene keeps these values, while the main and cloth
    // scenes get gravity and variable timing after creation.
    PhysicsKit::SceneDescription MakeSceneDescription()
    {
        PhysicsKit::SceneDescription description;
        description.gravity = Vector3f(0.0f, 0.0f, 0.0f);
        description.maxTimestep = 1.0f / 60.0f;
        description.maxIterations = 8;
        description.timeStepMethod = PhysicsKit::kTimeStepFixed;
        return description;
    }

    // The inactive-body scene once, then a main scene with gravity, variable timing, the actor
    // group pair flags and the two materials after the default one.
    PhysicsKit::Scene* CreateScenes()
    {
        const PhysicsKit::SceneDescription description = MakeSceneDescription();
        // The null test keeps a scene reset from making a second inactive scene.
        if (gPhysics.inactiveScene == nullptr)
            gPhysics.inactiveScene = PhysicsKit::CreateScene(gPhysics.sdk, description);
        PhysicsKit::Scene* scene = PhysicsKit::CreateScene(gPhysics.sdk, description);
        if (scene == nullptr)
            return nullptr;
        PhysicsKit::SetGravity(scene, kDefaultGravity);
        PhysicsKit::SetTiming(scene, 1.0f, 8, PhysicsKit::kTimeStepVariable);

        const int processors = GetProcessorCount();
        // Slots only, no scenes yet: one processor gives 1, two give 8, four give 16, and eight or
        // more give the limit of 32.
        gPhysics.clothScenes.resize_initialized(processors >= 2 ? (uint32_t)std::min(4 * processors, 32) : 1u, nullptr);
        // Overwrites the slots without releasing anything, so scenes still in them must be
        // released beforehand, as ResetPhysicsScene does.
        std::fill(gPhysics.clothScenes.begin(), gPhysics.clothScenes.end(), nullptr);

        // Actor group 0 handles no collision messages, 1 enter and exit, 2 stay as well.
        const uint32_t groupFlags[3] = { 0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                         PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch | PhysicsKit::kNotifyOnTouch };
        // A pair reports what either side asks for: group 0 against group 2 gets start, end and
        // stay, although group 0 alone wants none.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                PhysicsKit::SetActorGroupPairFlags(scene, i, j, groupFlags[i] | groupFlags[j]);
        PhysicsKit::SetGroupCollisionFlag(scene, 3, 3, false);

        // Creation order fixes the kit indices: these two become 1 and 2 behind the default 0, and
        // the material assets follow from 3.
        PhysicsKit::MaterialDescription frictionless;
        frictionless.anisotropyDirection = Vector3f(1.0f, 0.0f, 0.0f);
        PhysicsKit::CreateMaterial(scene, frictionless);
        frictionless.flags = PhysicsKit::kMaterialNoFriction;
        PhysicsKit::CreateMaterial(scene, frictionless);
        return scene;
    }

    // Keeps the slots and so the pool's size; ChooseClothScene can fill them again.
    void ReleaseClothScenes()
    {
        for (PhysicsKit::Scene*& scene : gPhysics.clothScenes)
        {
            PhysicsKit::ReleaseScene(scene);
            scene = nullptr;
        }
    }

    // Both arrays are given together or not at all. They run in parallel: entry i of one belongs
    // to entry i of the other, so a material is either in both or in neither.
    void ReleaseMaterialsFromKit(dynamic_array<int>* keptInstanceIDs, dynamic_array<PhysicsKit::MaterialDescription>* saved)
    {
        dynamic_array<int> ids(kMemTempAlloc);
        Object::FindAllDerivedObjects(kClassID_PhysicMaterial, &ids, true);
        for (int id : ids)
        {
            // Ids are resolved one by one, and one that no longer leads to an object is skipped.
            PhysicMaterial* material = static_cast<PhysicMaterial*>(InstanceIDToObjectThreadSafe(id));
            if (material == nullptr)
                continue;
            if (saved != nullptr)
            {
                PhysicsKit::Material* kit = material->GetKitMaterial();
                // Has to be read before the release below. The kit's values are preferred; a
                // material that was never awoken is described from its fields.
                saved->push_back(kit != nullptr ? PhysicsKit::SaveMaterial(kit) : material->BuildKitDescription());
                keptInstanceIDs->push_back(id);
            }
            material->ReleaseKitMaterial();
        }
    }

    // Plain functions without arguments, because the loop takes its hooks as a table of function
    // pointers.
    void PhysicsFixedStepCallback() { PhysicsStep::FixedStep(); }
    void PhysicsTimeStoppedCallback() { PhysicsStep::TimeStopped(); }
    void PhysicsInterpolationCallback() { PhysicsStep::Interpolate(); }
    void PhysicsFixedStartCallback() { PhysicsStep::FixedStart(); }
    void PhysicsClothCallback() { StepClothScenes(); }

    // The input of one cloth scene's step. The job gets only a pointer to it, so it must stay in
    // place until the group has finished.
    struct ClothJob
    {
        PhysicsKit::Scene* scene;
        Vector3f gravity;
        float scale;
        float seconds;
    };

    // Gravity and accelerations are scaled to the fixed step's, so a cloth stepped by the frame
    // moves as it would by fixed steps.
    int RunClothJob(void* data)
    {
        const ClothJob& job = *static_cast<const ClothJob*>(data);
        // With a fixed step of 0.02 s and a frame of 0.01 s the scale is 2: gravity of -9.81
        // becomes -19.62, and over 0.01 s adds -0.1962 to the velocity, as much as one fixed step
        // would.
        PhysicsKit::SetGravity(job.scene, job.gravity * job.scale);
        const int count = PhysicsKit::GetClothCount(job.scene);
        for (int i = 0; i < count; i++)
        {
            PhysicsKit::Cloth* cloth = PhysicsKit::GetCloth(job.scene, i);
            PhysicsKit::SetClothExternalAcceleration(cloth, PhysicsKit::GetClothExternalAcceleration(cloth) * job.scale);
        }
        PhysicsKit::Simulate(job.scene, job.seconds);
        for (int i = 0; i < count; i++)
        {
            // User data may be null, for a kit cloth with no component behind it. The update comes
            // in a second loop because it needs the finished simulation.
            Cloth* cloth = static_cast<Cloth*>(PhysicsKit::GetClothUserData(PhysicsKit::GetCloth(job.scene, i)));
            if (cloth != nullptr)
                cloth->PostSimulationUpdate();
        }
        return 0;
    }

    // Filled by position, so the order must follow the fields of PhysicsLoopHooks: the
    // stopped-time hook stands before cloth, and fixed start comes last.
    const PhysicsLoopHooks kPhysicsLoopHooks = { &PhysicsFixedStepCallback, &PhysicsInterpolationCallback, &PhysicsTimeStoppedCallback,
                                                 &PhysicsClothCallback, &PhysicsFixedStartCallback };
}

PhysicsManager::PhysicsManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Gravity(kDefaultGravity)
    , m_RaycastsHitTriggers(true)
    , m_TransformMessagesEnabled(true)
    , m_SolverIterationCount(kDefaultSolverIterations)
    , m_ColliderClassIDs(label)
    , m_SmoothedClothDeltaTime(0.0f)
    , m_TriggerMessage(nullptr)
    , m_ContactMessage(nullptr)
    , m_BrokenJointMessage(nullptr)
{
    // The list heads are set up before the early return below, because the destructor unlinks them
    // with or without an SDK.
    for (RigidbodyListNode& list : m_DepthLists)
        list.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
    std::fill(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount, kAllLayers);
    if (gPhysics.sdk == nullptr)
        return;
    // These parameters belong to the SDK, not to this object, so constructing another manager sets
    // them for the whole process.
    SetKitParameter(PhysicsKit::kParameterSkinWidth, kDefaultSkinWidth);
    SetKitParameter(PhysicsKit::kParameterContinuousCollision, 1.0f);
    SetKitParameter(PhysicsKit::kParameterContinuousCollisionEpsilon, 0.01f);
    // The default material is still unset here, so kit material 0 gets the built-in values until
    // the settings are loaded.
    SetupDefaultMaterial();
    CreateReports();
    FindAllDerivedClasses(kClassID_Collider, m_ColliderClassIDs, true);
}

// The reports go first, so the scene is left with no pointer to them. Unlinking then frees the
// remaining bodies' nodes from list heads that are about to vanish.
PhysicsManager::~PhysicsManager()
{
    ReleaseReports();
    for (RigidbodyListNode& list : m_DepthLists)
        list.UnlinkMembers();
    m_InterpolationList.UnlinkMembers();
}

// Releases the earlier reports first, so it can be called again after a scene change. Without a
// main scene the three pointers stay null.
void PhysicsManager::CreateReports()
{
    ReleaseReports();
    if (gPhysics.mainScene == nullptr)
        return;
    // Each report is constructed with one of the manager's record lists, so it must not outlive
    // the manager.
    m_TriggerMessage = DUROZ_NEW(TriggerMessage, kMemPhysics)(m_TriggerRecords);
    m_ContactMessage = DUROZ_NEW(ContactMessage, kMemPhysics)(m_ContactRecords);
    m_BrokenJointMessage = DUROZ_NEW(BrokenJointMessage, kMemPhysics)(m_JointBreakRecords);
    PhysicsKit::SetTriggerReport(gPhysics.mainScene, m_TriggerMessage);
    PhysicsKit::SetContactReport(gPhysics.mainScene, m_ContactMessage);
    PhysicsKit::SetNotify(gPhysics.mainScene, m_BrokenJointMessage);
}

// Works on the current main scene, so it has to run before that pointer is replaced or cleared;
// otherwise the old scene would keep pointers to deleted reports. With no scene it only deletes.
void PhysicsManager::ReleaseReports()
{
    if (PhysicsKit::Scene* scene = gPhysics.mainScene)
    {
        // Only what is still ours: another manager may have set its own since.
        if (m_TriggerMessage != nullptr && PhysicsKit::GetTriggerReport(scene) == m_TriggerMessage)
            PhysicsKit::SetTriggerReport(scene, nullptr);
        if (m_ContactMessage != nullptr && PhysicsKit::GetContactReport(scene) == m_ContactMessage)
            PhysicsKit::SetContactReport(scene, nullptr);
        if (m_BrokenJointMessage != nullptr && PhysicsKit::GetNotify(scene) == m_BrokenJointMessage)
            PhysicsKit::SetNotify(scene, nullptr);
    }
    DUROZ_DELETE(m_TriggerMessage, kMemPhysics);
    DUROZ_DELETE(m_ContactMessage, kMemPhysics);
    DUROZ_DELETE(m_BrokenJointMessage, kMemPhysics);
    // Cleared so that a second call, such as the one from CreateReports, finds nothing to detach
    // or delete twice.
    m_TriggerMessage = nullptr;
    m_ContactMessage = nullptr;
    m_BrokenJointMessage = nullptr;
}

// Gravity and the layer matrix change only in the fields here and reach the scene with the next
// AwakeFromLoad, whereas the skin width takes effect at once. Without an SDK the fields keep their
// values.
void PhysicsManager::Reset()
{
    Super::Reset();
    if (gPhysics.sdk == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    std::fill(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount, kAllLayers);
    m_SolverIterationCount = kDefaultSolverIterations;
    SetKitParameter(PhysicsKit::kParameterSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (gPhysics.sdk == nullptr)
        return;
    // A new or reset scene starts with the default gravity, so the stored one has to be sent
    // again.
    PhysicsKit::SetGravity(gPhysics.mainScene, m_Gravity);
    ApplyLayerCollisionMatrix();
    // Kit material 0 is shared by the whole scene, so only the manager registered in the context
    // may write it.
    if (GetManagerFromContext(ManagerContext::kPhysicsManager) == this)
        SetupDefaultMaterial();
}

// An unchanged value returns early and wakes no bodies. Without an SDK the value is still stored,
// for a later awake to apply.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    if (gPhysics.sdk == nullptr)
        return;
    PhysicsKit::SetGravity(gPhysics.mainScene, gravity);
    const int count = PhysicsKit::GetActorCount(gPhysics.mainScene);
    for (int i = 0; i < count; i++)
    {
        PhysicsKit::Actor* actor = PhysicsKit::GetActor(gPhysics.mainScene, i);
        // Bodies at rest would otherwise stay asleep under the new gravity. Actors that aren't
        // dynamic are left alone.
        if (PhysicsKit::IsDynamic(actor))
            PhysicsKit::WakeUp(actor, kGravityWakeCounter);
    }
}

// The value is kept nowhere else, so without an SDK it is lost.
void PhysicsManager::SetKitParameter(int parameter, float value)
{
    if (gPhysics.sdk != nullptr)
        PhysicsKit::SetParameter(gPhysics.sdk, parameter, value);
}

// The second argument is what the caller sees while no SDK exists.
float PhysicsManager::GetKitParameter(int parameter, float withoutSDK) const
{
    return gPhysics.sdk != nullptr ? PhysicsKit::GetParameter(gPhysics.sdk, parameter) : withoutSDK;
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit holds the threshold as a negative velocity: -2 there reads as 2 here. The setter
    // flips the sign the other way.
    return -GetKitParameter(PhysicsKit::kParameterBounceThreshold, -2.0f);
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    SetKitParameter(PhysicsKit::kParameterBounceThreshold, -threshold);
}

float PhysicsManager::GetSleepVelocity() const
{
    // The kit keeps the square: 0.15 is stored as 0.0225, and the root gives 0.15 back.
    return std::sqrt(GetKitParameter(PhysicsKit::kParameterSleepLinearVelocitySquared, 0.15f * 0.15f));
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    // Squaring drops the sign, so -0.15 reads back as 0.15.
    SetKitParameter(PhysicsKit::kParameterSleepLinearVelocitySquared, velocity * velocity);
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    // Squared in the kit like the linear one, with 0.14 as the value without an SDK.
    return std::sqrt(GetKitParameter(PhysicsKit::kParameterSleepAngularVelocitySquared, 0.14f * 0.14f));
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    SetKitParameter(PhysicsKit::kParameterSleepAngularVelocitySquared, velocity * velocity);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return GetKitParameter(PhysicsKit::kParameterMaxAngularVelocity, 7.0f);
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    SetKitParameter(PhysicsKit::kParameterMaxAngularVelocity, velocity);
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    // This setting is the kit's skin width under another name. Without an SDK it reads 1, not the
    // 0.01 the constructor sets.
    return GetKitParameter(PhysicsKit::kParameterSkinWidth, 1.0f);
}

void PhysicsManager::SetMinPenetrationForPenalty(float skinWidth)
{
    SetKitParameter(PhysicsKit::kParameterSkinWidth, skinWidth);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // Clamped to the allowed range, so a count below the minimum becomes the minimum. Without an
    // SDK the call changes nothing.
    if (gPhysics.sdk != nullptr)
        m_SolverIterationCount = std::max((int)kMinSolverIterations, std::min((int)kMaxSolverIterations, count));
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    // Stored in any case; the kit sees it at once only when this manager is the registered one,
    // otherwise at an awake after it has become so.
    m_DefaultMaterial = material;
    if (GetManagerFromContext(ManagerContext::kPhysicsManager) == this)
        SetupDefaultMaterial();
}

// Loads new values into the existing kit material 0 instead of replacing it, so shapes that name
// index 0 keep a valid index.
void PhysicsManager::SetupDefaultMaterial()
{
    if (gPhysics.sdk == nullptr)
        return;
    PhysicsKit::Material* fallback = PhysicsKit::GetMaterialFromIndex(gPhysics.mainScene, 0);
    if (fallback == nullptr)
        return;
    // An unset reference and one whose material is gone both resolve to null and lead to the
    // built-in values below.
    if (const PhysicMaterial* material = m_DefaultMaterial.Resolve())
    {
        const PhysicsKit::Material* kit = material->GetKitMaterial();
        // The kit's values are taken when the material has been awoken; one still waiting for that
        // is described from its fields.
        PhysicsKit::LoadMaterial(fallback, kit != nullptr ? PhysicsKit::SaveMaterial(kit) : material->BuildKitDescription());
        return;
    }
    PhysicsKit::MaterialDescription description;
    description.dynamicFriction = 0.6f;
    description.staticFriction = 0.6f;
    description.restitution = 0.0f;
    description.anisotropyDirection = Vector3f(1.0f, 0.0f, 0.0f);
    PhysicsKit::LoadMaterial(fallback, description);
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    if (gPhysics.sdk == nullptr)
        return;
    // A pair is set once, with j starting at i, so the bit comes from the lower layer's word:
    // layers 2 and 5 read bit 5 of word 2. Bit 2 of word 5 is not looked at, so the matrix has to
    // be symmetric.
    for (int i = 0; i < kLayerCount; i++)
        for (int j = i; j < kLayerCount; j++)
            PhysicsKit::SetGroupCollisionFlag(gPhysics.mainScene, i, j, (m_LayerCollisionMatrix[i] & (1u << j)) != 0);
}

namespace
{
    // Guards the shifts and array accesses of its callers, so it has to run before either. It logs
    // the error itself.
    bool CheckLayers(int layer1, int layer2)
    {
        if (layer1 >= 0 && layer1 < PhysicsManager::kLayerCount && layer2 >= 0 && layer2 < PhysicsManager::kLayerCount)
            return true;
        ErrorString(Format("layer numbers must be between 0 and %d", PhysicsManager::kLayerCount - 1));
        return false;
    }
}

// Changes the scene and the stored matrix together, so a later awake or scene reset applies the
// same state again.
void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!CheckLayers(layer1, layer2) || gPhysics.sdk == nullptr)
        return;
    PhysicsKit::SetGroupCollisionFlag(gPhysics.mainScene, layer1, layer2, !ignore);
    if (ignore)
    {
        // Both words change to keep the matrix symmetric: for layers 3 and 5, bit 5 of word 3 and
        // bit 3 of word 5 are cleared.
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

void PhysicsManager::IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    // The flag is set on the pair of kit shapes, so both must exist at the time of the call.
    if (collider1.GetShape() == nullptr || collider2.GetShape() == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    PhysicsKit::SetShapePairFlags(gPhysics.mainScene, collider1.GetShape(), collider2.GetShape(), ignore ? PhysicsKit::kIgnorePair : 0);
}

// Asks the scene, not the stored matrix. Invalid layers give false as well, the same answer as for
// layers that collide.
bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!CheckLayers(layer1, layer2) || gPhysics.sdk == nullptr)
        return false;
    return !PhysicsKit::GetGroupCollisionFlag(gPhysics.mainScene, layer1, layer2);
}

void PhysicsManager::AddToDepthList(int depth, RigidbodyListNode& node)
{
    // The last list takes all deeper bodies too, so reaching its depth already logs the error.
    // Depth must not be negative.
    if (depth >= kDepthListCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kDepthListCount - 1;
    }
    node.InsertBefore(GetDepthList(depth));
}

// One function both writes and reads, so the order of the calls is the stored format. The kit's
// parameters have no fields here and travel through locals, which are filled from the SDK first.
template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kPhysicsManagerDefaultMeta | kPhysicsManagerVectorMeta);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kPhysicsManagerDefaultMeta);
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetrationForPenalty = GetMinPenetrationForPenalty();
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // The bool before this takes less than a full word, so the stream is padded before the matrix
    // follows.
    transfer.Align();
    dynamic_array<uint32_t> matrix(kMemTempAlloc);
    matrix.assign(m_LayerCollisionMatrix, m_LayerCollisionMatrix + kLayerCount);
    transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    // Writing ends here; what follows puts loaded values to use.
    if (!transfer.IsReading())
        return;

    SetBounceThreshold(bounceThreshold);
    SetSleepVelocity(sleepVelocity);
    SetSleepAngularVelocity(sleepAngularVelocity);
    SetMaxAngularVelocity(maxAngularVelocity);
    SetMinPenetrationForPenalty(minPenetrationForPenalty);
    // Clamps directly rather than through SetSolverIterationCount, which would leave an unchecked
    // loaded value in place when there is no SDK.
    m_SolverIterationCount = std::max((int)kMinSolverIterations, std::min((int)kMaxSolverIterations, m_SolverIterationCount));
    // The matrix is always one word per layer, whatever the file says.
    if (matrix.size() < (uint32_t)kLayerCount)
        ErrorString(Format("The layer collision matrix holds %d layers instead of %d; the missing layers collide with every layer", (int)matrix.size(), (int)kLayerCount));
    else if (matrix.size() > (uint32_t)kLayerCount)
        ErrorString(Format("The layer collision matrix holds %d layers instead of %d; the layers past the last are left out", (int)matrix.size(), (int)kLayerCount));
    // With 8 stored words, layers 0 to 7 take theirs and the rest get all bits set. The scene
    // doesn't see the matrix until AwakeFromLoad applies it.
    for (int i = 0; i < kLayerCount; i++)
        m_LayerCollisionMatrix[i] = (uint32_t)i < matrix.size() ? matrix[i] : kAllLayers;
}
DUROZ_IMPLEMENT_SERIALIZE(PhysicsManager)

void PhysicsManager::InitializeClass()
{
    // Lets data stored under the older spelling load into the present field.
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    if (gPhysics.startUpEnabled)
        InitializePhysics();
}

// Called whether or not physics was started; CleanupPhysics handles a missing SDK itself.
void PhysicsManager::CleanupClass()
{
    CleanupPhysics();
}

// Can be null while no manager is registered, so callers that may run that early must test it.
PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

// Dereferences without a test; use it only where a manager is sure to exist.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsKit::SDK* GetPhysicsSDK()
{
    return gPhysics.sdk;
}

PhysicsKit::Scene* GetDynamicsScene()
{
    return gPhysics.mainScene;
}

PhysicsKit::Scene* GetInactiveScene()
{
    return gPhysics.inactiveScene;
}

// Fills the pool before sharing: the first free slot or scene without cloth wins, and only when
// all are in use does the one with the fewest cloth vertices get more. The caller must add its
// cloth before the next StepClothScenes, which releases scenes without any.
PhysicsKit::Scene* ChooseClothScene()
{
    if (gPhysics.sdk == nullptr)
        return nullptr;
    int best = -1;
    int bestLoad = 0;
    for (size_t slot = 0; slot < gPhysics.clothScenes.size(); slot++)
    {
        PhysicsKit::Scene*& scene = gPhysics.clothScenes[slot];
        if (scene == nullptr)
        {
            scene = PhysicsKit::CreateScene(gPhysics.sdk, MakeSceneDescription());
            // A failed creation leaves the slot null and the search goes on, so an occupied scene
            // can still be chosen.
            if (scene == nullptr)
                continue;
            PhysicsKit::SetGravity(scene, kDefaultGravity);
            PhysicsKit::SetTiming(scene, 1.0f, 8, PhysicsKit::kTimeStepVariable);
            return scene;
        }
        const int count = PhysicsKit::GetClothCount(scene);
        if (count == 0)
            return scene;
        int load = 0;
        for (int i = 0; i < count; i++)
            load += PhysicsKit::GetClothVertexCount(PhysicsKit::GetCloth(scene, i));
        // The strict comparison keeps the earlier slot on a tie: loads of 500, 300 and 300 give
        // the second.
        if (best < 0 || load < bestLoad)
        {
            best = (int)slot;
            bestLoad = load;
        }
    }
    // Null only when no slot holds a scene and none could be made.
    return best >= 0 ? gPhysics.clothScenes[best] : nullptr;
}

// Zero stands for no history, so the first frame's time is taken whole. After that a frame counts
// for one hundredth: from 0.02, a frame of 0.03 gives 0.0003 + 0.0198 = 0.0201. Each call advances
// the average, so call it once a frame.
float PhysicsManager::UpdateSmoothedClothDeltaTime(float deltaTime)
{
    m_SmoothedClothDeltaTime = m_SmoothedClothDeltaTime == 0.0f ? deltaTime : 0.01f * deltaTime + 0.99f * m_SmoothedClothDeltaTime;
    return m_SmoothedClothDeltaTime;
}

// The order matters: skin the meshes, simulate the cloth scenes in parallel, wait for them, then
// upload the skinned vertices.
void StepClothScenes()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || gPhysics.sdk == nullptr)
        return;
    const float seconds = manager->UpdateSmoothedClothDeltaTime(GetTimeManager().GetDeltaTime());
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    SkinAllSkinnedMeshes(false, &skinned);

    JobScheduler* scheduler = GetJobScheduler();
    // Sized for the whole pool, an upper bound on the jobs submitted below. The value -1 means no
    // group.
    const int group = scheduler != nullptr ? scheduler->BeginGroup((int)gPhysics.clothScenes.size()) : -1;
    // Filled completely before the first submission, because the jobs hold pointers into it and
    // growth could move the entries.
    dynamic_array<ClothJob> jobs(kMemTempAlloc);
    jobs.reserve(gPhysics.clothScenes.size());
    for (PhysicsKit::Scene*& scene : gPhysics.clothScenes)
    {
        if (scene == nullptr)
            continue;
        // Cloth that has left its scene frees it here; the null entry makes the slot available to
        // ChooseClothScene.
        if (PhysicsKit::GetClothCount(scene) == 0)
        {
            PhysicsKit::ReleaseScene(scene);
            scene = nullptr;
            continue;
        }
        // The test avoids a division by zero when the smoothed time is 0; the scale is then 1.
        const float scale = seconds > 0.0f ? GetTimeManager().GetFixedDeltaTime() / seconds : 1.0f;
        jobs.push_back(ClothJob{ scene, manager->GetGravity(), scale, seconds });
    }
    // Without a group of its own the step runs here: no cloth stays unstepped.
    for (ClothJob& job : jobs)
    {
        // The group is tested first, so a null scheduler is never dereferenced.
        if (group < 0 || !scheduler->SubmitJob(group, &RunClothJob, &job, nullptr))
            RunClothJob(&job);
    }
    // Must finish before the function returns, since the job data lives on this stack frame, and
    // before the upload below.
    if (group >= 0)
        scheduler->WaitForGroup(group);
    UploadClothSkinnedVertices(skinned);
}

// Counts free slots too, so GetClothScene may return null for an index below this number.
int GetClothScenePoolSize()
{
    return (int)gPhysics.clothScenes.size();
}

PhysicsKit::Scene* GetClothScene(int slot)
{
    return slot >= 0 && slot < (int)gPhysics.clothScenes.size() ? gPhysics.clothScenes[slot] : nullptr;
}

// Only records the request; InitializeClass does the start. The installer may be null, and then no
// loop hooks are set.
void EnablePhysicsStartUp(PhysicsLoopHookInstaller installer)
{
    gPhysics.startUpEnabled = true;
    gPhysics.installer = installer;
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return gPhysics.controllerManager;
}

// Succeeds at once when the SDK already exists, so repeated calls neither create nor register
// anything twice.
bool InitializePhysics()
{
    if (gPhysics.sdk != nullptr)
        return true;
    // The module and the raycast survive a failed SDK creation, so a second attempt must reuse
    // them instead of making new ones.
    if (gPhysics.module == nullptr)
    {
        gPhysics.module = DUROZ_NEW(PhysicsModule, kMemPhysics)();
        SetIPhysics(gPhysics.module);
    }
    if (gPhysics.raycast == nullptr)
    {
        gPhysics.raycast = DUROZ_NEW(PhysicsRaycast, kMemPhysics)();
        SetIRaycast(gPhysics.raycast);
    }

    PhysicsKit::SDKDescription description;
    description.hardwarePageSize = 65536;
    description.hardwarePageCount = 256;
    description.hardwareConvexCount = 2048;
    description.flags = 0;
    description.threadMask = 0x80000000u;
    description.maximumSceneCount = 128;
    description.memoryLimit = -1;
    gPhysics.sdk = PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &gPhysicsMemory, &gPhysicsErrorStream, description);
    if (gPhysics.sdk == nullptr)
    {
        ErrorString("Couldn't load physics");
        return false;
    }
    // A cooking failure is logged but doesn't stop the start, unlike a missing SDK.
    if (!PhysicsKit::InitCooking(&gPhysicsErrorStream))
        ErrorString("Couldn't load physics ");
    PhysicsKit::SetParameter(gPhysics.sdk, PhysicsKit::kParameterAdaptiveForce, 0.0f);
    gPhysics.mainScene = CreateScenes();
    gPhysics.controllerManager = PhysicsKit::CreateControllerManager(&gPhysicsMemory);

    if (gPhysics.installer != nullptr)
    {
        gPhysics.installer(&kPhysicsLoopHooks);
        // Set only on this path, so cleanup never calls a null installer.
        gPhysics.hooksInstalled = true;
    }
    // Unused assets and what they held are gone by then, which gives the main scene its chance to
    // be found empty.
    GetGlobalCallbacks()[GlobalCallbacks::kAfterUnusedAssetsGone].Register(&ResetPhysicsScene);
    InstallCollisionConversion();
    return true;
}

namespace
{
    void RemovePhysicsModule()
    {
        if (gPhysics.module == nullptr)
            return;
        // Unregisters only our own module; one that has replaced it since stays registered.
        if (GetIPhysics() == gPhysics.module)
            SetIPhysics(nullptr);
        DUROZ_DELETE(gPhysics.module, kMemPhysics);
        gPhysics.module = nullptr;
    }
}

// Tears down in the order of dependence: callbacks and hooks, then the components' pointers into
// the kit, then the scenes, then the collision meshes, and the SDK last. After it,
// InitializePhysics can run again.
void CleanupPhysics()
{
    GetGlobalCallbacks()[GlobalCallbacks::kAfterUnusedAssetsGone].Unregister(&ResetPhysicsScene);
    RemoveCollisionConversion();
    if (gPhysics.hooksInstalled)
    {
        gPhysics.installer(nullptr);
        gPhysics.hooksInstalled = false;
    }
    if (gPhysics.raycast != nullptr)
    {
        if (GetIRaycast() == gPhysics.raycast)
            SetIRaycast(nullptr);
        DUROZ_DELETE(gPhysics.raycast, kMemPhysics);
        gPhysics.raycast = nullptr;
    }
    // Reached after a failed start or when physics never ran: there are no scenes or kit objects
    // to let go of.
    if (gPhysics.sdk == nullptr)
    {
        RemovePhysicsModule();
        return;
    }
    // Colliders and rigid bodies still alive lose their shapes and actors with the scenes.
    dynamic_array<Object*> colliders(kMemTempAlloc);
    FindObjectsOfType(kClassID_Collider, &colliders, false);
    // Collected now but released only after the scenes, whose shapes still use these meshes.
    dynamic_array<std::pair<void*, bool>> privateMeshes(kMemTempAlloc);
    for (Object* collider : colliders)
    {
        if (collider->IsDerivedFrom(kClassID_MeshCollider))
        {
            bool convex = false;
            if (void* kitMesh = static_cast<MeshCollider*>(collider)->ForgetShapeKeepingPrivateMesh(convex))
                privateMeshes.push_back(std::make_pair(kitMesh, convex));
        }
        // Controllers are dropped before their manager is released below, so no component keeps a
        // pointer to one.
        if (collider->IsDerivedFrom(kClassID_CharacterController))
            static_cast<CharacterController*>(collider)->ForgetController();
        static_cast<Collider*>(collider)->ForgetShape();
    }
    PhysicsKit::ReleaseControllerManager(gPhysics.controllerManager);
    gPhysics.controllerManager = nullptr;
    dynamic_array<Object*> rigidbodies(kMemTempAlloc);
    FindObjectsOfType(kClassID_Rigidbody, &rigidbodies, false);
    for (Object* rigidbody : rigidbodies)
        static_cast<Rigidbody*>(rigidbody)->ForgetActor();
    dynamic_array<Object*> joints(kMemTempAlloc);
    FindObjectsOfType(kClassID_Joint, &joints, false);
    for (Object* joint : joints)
        static_cast<Joint*>(joint)->ForgetKitJoint();
    // Null arrays mean release only: there is no later scene to carry the values to.
    ReleaseMaterialsFromKit(nullptr, nullptr);
    // Has to happen while the main scene is still set, or the reports couldn't be detached from
    // it.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ReleaseReports();
    PhysicsKit::ReleaseScene(gPhysics.mainScene);
    PhysicsKit::ReleaseScene(gPhysics.inactiveScene);
    ReleaseClothScenes();
    // Unlike a scene reset, this drops the slots too, so the pool size becomes 0.
    gPhysics.clothScenes.clear();
    gPhysics.mainScene = nullptr;
    gPhysics.inactiveScene = nullptr;
    // The pair holds mesh and convex flag, while the release takes the flag first.
    for (const std::pair<void*, bool>& kitMesh : privateMeshes)
        ReleaseCollisionMesh(kitMesh.second, kitMesh.first);
    // The meshes' kit meshes go with the SDK (through the module, while it is there).
    dynamic_array<Object*> meshes(kMemTempAlloc);
    FindObjectsOfType(kClassID_Mesh, &meshes, false);
    for (Object* mesh : meshes)
        static_cast<Mesh*>(mesh)->GetCollisionCache().Release();
    // Comes after the collision caches have been released, which go through the module.
    RemovePhysicsModule();
    PhysicsKit::ReleaseSDK(gPhysics.sdk);
    gPhysics.sdk = nullptr;
    if (PhysicsKit::IsCookingInitialized())
        PhysicsKit::CloseCooking();
}

void ResetPhysicsScene()
{
    // A scene that still has contents is left as it is, because replacing it would take the actors
    // and shapes from live components.
    if (gPhysics.sdk == nullptr || !PhysicsKit::IsSceneEmpty(gPhysics.mainScene))
        return;
    // Ids rather than pointers, so each material can be looked up again after the swap.
    dynamic_array<int> materials(kMemTempAlloc);
    dynamic_array<PhysicsKit::MaterialDescription> descriptions(kMemTempAlloc);
    ReleaseMaterialsFromKit(&materials, &descriptions);

    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Runs before the swap because the reports are detached from whatever the main scene is at
    // that moment.
    if (manager != nullptr)
        manager->ReleaseReports();
    // CreateScenes sets all slots to null, so scenes left in them would be lost without a release.
    ReleaseClothScenes();
    // The new scene is made before the old one goes, so it never takes the old one's place.
    PhysicsKit::Scene* old = gPhysics.mainScene;
    gPhysics.mainScene = CreateScenes();
    PhysicsKit::ReleaseScene(old);
    if (manager != nullptr)
        manager->CreateReports();

    for (uint32_t i = 0; i < materials.size(); i++)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(InstanceIDToObjectThreadSafe(materials[i]));
        if (material == nullptr)
            continue;
        PhysicsKit::Material* kit = PhysicsKit::CreateMaterial(gPhysics.mainScene, descriptions[i]);
        // The index is read back from the kit because it may differ from the one in the old scene.
        if (kit != nullptr)
            material->SetKitMaterial(kit, PhysicsKit::GetMaterialIndex(kit));
        else
        {
            ErrorString(Format("Invalid physics material %s", material->GetName()));
            // Index 0 makes shapes that ask for this material use the scene's default.
            material->SetKitMaterial(nullptr, 0);
        }
        material->AwakeFromLoad(kAwakeCreatedByEngine);
    }
    // Comes after the materials, because the default material's values are read from its new kit
    // material. It also restores gravity and layer flags, which the new scene has only at their
    // defaults.
    if (manager != nullptr)
        manager->AwakeFromLoad(kAwakeCreatedByEngine);
}
