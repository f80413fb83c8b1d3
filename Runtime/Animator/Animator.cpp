/*
 * Runs animator components, from their stored references to the transforms and properties they
 * drive. CreateEvaluationData builds the input, memory, workspace, output and bindings that the
 * other methods read, and ReleaseEvaluationData drops them; a changed reference leads to a full
 * rebuild. UpdateAnimators takes a list of animators through two phases: controllers, events and
 * root motion first, then poses, IK and write-back for the visible ones. Callbacks run between the
 * job passes and may release an animator's data, so readiness is tested again after them.
 * Recording and playback copy the animator memory as one block.
 */
#include "Runtime/Animator/Animator.h"

#include <cmath>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animator/AnimatorGoals.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorStats.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"
#include "Runtime/Animator/vavizav/HumanIK.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Animator/vavizav/VavizavAnimation.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"

// Per animator, kept with its evaluation data: the pose step's node and value lists and the
// controller's clips as the events step reads them.
struct AnimatorFrameLists
{
    std::vector<AnimatorSkeletonNodePose> poseNodes;
    std::vector<vavizav::animation::SkeletonValueIndices> valueIndices;
    RuntimeAnimatorController::Clips clips;
};

DUROZ_IMPLEMENT_OBJECT_CLASS(Animator)

namespace animation = vavizav::animation;
namespace math = vavizav::math;

namespace
{
    // Created by InitializeClass and deleted by CleanupClass. It is null outside that span, so the
    // membership methods test it first.
    AnimatorManager* gAnimatorManager = nullptr;
}

// Named: every file of this folder may share one unit.
namespace AnimatorComponentDetail
{
    // Only releases. The next IsReady call builds the data again, so several change messages in a
    // row cost one rebuild.
    void ReleaseMessage(Object* receiver, int, MessageData*)
    {
        static_cast<Animator*>(receiver)->ReleaseEvaluationData();
    }

    void AddedComponentMessage(Object* receiver, int, MessageData* data)
    {
        Object* added = data != nullptr ? data->GetObject<Object>() : nullptr;
        // A new renderer changes the set that decides visibility, so the hierarchy is walked
        // again. Other components leave that set as it is.
        if (added != nullptr && added->IsDerivedFrom(kClassID_Renderer))
            static_cast<Animator*>(receiver)->InitVisibility();
    }

    void TransformChangedMessage(Object* receiver, int, MessageData* data)
    {
        static_cast<Animator*>(receiver)->OnTransformChanged(data != nullptr ? data->GetInt() : 0);
    }

    math::float4 Position(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 0.0f); }
    // A scale's fourth component is 1, so a component-wise product leaves the other factor's w as
    // it was. A position's is 0.
    math::float4 Scale(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 1.0f); }
    math::float4 Rotation(const Quaternionf& q) { return math::float4(q.x, q.y, q.z, q.w); }
    Vector3f ToVector(const math::float4& v) { return Vector3f(v.x, v.y, v.z); }
    Quaternionf ToQuaternion(const math::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
    Quaternionf ToNormalizedQuaternion(const math::float4& q)
    {
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // A zero quaternion has no direction to normalise, so identity stands in for a division by
        // 0; (0, 0, 0, 2) becomes (0, 0, 0, 1).
        return length > 0.0f ? Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length) : Quaternionf::identity;
    }

    // Null when the animator has no game object or the object has no transform. Callers look it up
    // again after callbacks, because those may have changed either.
    Transform* TransformOf(const Animator& animator)
    {
        Duroz::GameObject* gameObject = animator.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }

    // The avatar as the bindings read it; null without a skeleton.
    AnimatorAvatarRecord* MakeAvatarRecord(const animation::AvatarConstant& avatar)
    {
        const vavizav::skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
        const vavizav::skeleton::SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
        if (skeleton == nullptr || skeleton->m_Count == 0)
            return nullptr;
        // The caller owns the record: ReleaseEvaluationData deletes the one kept with the
        // evaluation data, and SampleHumanDefaultPose deletes its own.
        AnimatorAvatarRecord* record = DUROZ_NEW(AnimatorAvatarRecord, kMemAnimation)();
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
        {
            record->skeletonIDs.push_back(skeleton->m_ID[i]);
            record->skeletonParents.push_back(skeleton->m_Node[i].m_ParentId);
            // A node beyond the end of the stored pose keeps this identity pose, so the pose list
            // has as many entries as the skeleton has nodes.
            AnimatorSkeletonNodePose node = { Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };
            if (pose != nullptr && i < pose->m_Count)
            {
                const math::xform& x = pose->m_X[i];
                node = { ToVector(x.t), ToQuaternion(x.q), ToVector(x.s) };
            }
            record->skeletonPose.push_back(node);
        }
        for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; i++)
            record->skeletonNameIDs.push_back(avatar.m_SkeletonNameIDArray[i]);
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; i++)
            record->humanSkeletonIndices.push_back(avatar.m_HumanSkeletonIndexArray[i]);
        record->rootMotionBoneIndex = avatar.m_RootMotionBoneIndex;
        return record;
    }

    // Writes into the caller's vector so that a caller running each frame reuses its capacity;
    // PoseNodes is the form for a single use. Rotations are normalised here, whereas
    // MakeAvatarRecord copies them as stored.
    void FillPoseNodes(std::vector<AnimatorSkeletonNodePose>& nodes, const vavizav::skeleton::SkeletonPose& pose)
    {
        nodes.resize(pose.m_Count);
        for (uint32_t i = 0; i < pose.m_Count; i++)
            nodes[i] = { ToVector(pose.m_X[i].t), ToNormalizedQuaternion(pose.m_X[i].q), ToVector(pose.m_X[i].s) };
    }

    std::vector<AnimatorSkeletonNodePose> PoseNodes(const vavizav::skeleton::SkeletonPose& pose)
    {
        std::vector<AnimatorSkeletonNodePose> nodes;
        FillPoseNodes(nodes, pose);
        return nodes;
    }

    // The update's animator lists, kept from frame to frame so that a frame allocates nothing
    // once they have grown; one set per nesting level (a callback may update animators itself).
    struct UpdateLists
    {
        std::vector<Animator*> ready, visible, ik, still, remaining;
    };

    class UpdateListsScope
    {
    public:
        // Takes the list set of the current depth and adds one when that depth is reached for the
        // first time. Levels holds pointers, so its growth does not move the set an outer update
        // is still using: the outer update goes on with set 0 while one started in a callback
        // works on set 1.
        UpdateListsScope()
        {
            std::vector<UpdateLists*>& levels = Levels();
            if (Depth() == levels.size())
                levels.push_back(DUROZ_NEW(UpdateLists, kMemAnimation)());
            m_Lists = levels[Depth()++];
        }
        // Clearing keeps the capacity, which lets the next update at this depth reserve without
        // allocating. The depth is one plain counter, so scopes must end in the reverse order of
        // their start and on the same thread.
        ~UpdateListsScope()
        {
            for (std::vector<Animator*>* list : { &m_Lists->ready, &m_Lists->visible, &m_Lists->ik, &m_Lists->still, &m_Lists->remaining })
                list->clear();
            Depth()--;
        }
        UpdateLists& operator*() const { return *m_Lists; }

    private:
        // Kept to the end of the process, like the manager that calls the update.
        static std::vector<UpdateLists*>& Levels()
        {
            static std::vector<UpdateLists*>* levels = DUROZ_NEW(std::vector<UpdateLists*>, kMemAnimation)();
            return *levels;
        }
        static size_t& Depth()
        {
            static size_t depth = 0;
            return depth;
        }
        UpdateLists* m_Lists;
    };

    // Over a frame of many animators, what a pass reads of the next ones is far from the cache
    // when it reaches them (the data of a thousand human animators and their transforms is
    // larger than the cache): before working on the i-th animator of a pass (at(i) of count),
    // the pass asks for the animators ahead, each level of the pointer chain two animators later
    // than the one before, so each level has arrived when the next is read. A pass takes the
    // animators only, the skeleton transforms it writes, or those and their children lists
    // where it walks the hierarchy.
    enum PrefetchLevels
    {
        // Each value is the number of stages a pass runs, and PrefetchAhead derives its distances
        // from it. Adding a stage means changing the value, PrefetchAhead and
        // PrefetchSkeletonTransforms together.
        kPrefetchAnimator = 2,
        kPrefetchTransforms = 4,
        kPrefetchChildLists = 5
    };

    template<int Stage, class At>
    void PrefetchStage(At& at, size_t count, size_t ahead)
    {
        // Near the end of a pass there is no animator that far ahead, and nothing is asked for.
        if (ahead < count)
            at(ahead)->template PrefetchSkeletonTransforms<Stage>();
    }

    template<class At>
    void PrefetchAhead(At&& at, size_t count, size_t i, PrefetchLevels levels)
    {
        // With kPrefetchTransforms n is 4, so stages 0 to 3 go to the animators 8, 6, 4 and 2
        // places ahead. With kPrefetchAnimator n is 2 and only stages 0 and 1 run, 4 and 2 places
        // ahead.
        const size_t n = size_t(levels);
        PrefetchStage<0>(at, count, i + 2 * n);
        PrefetchStage<1>(at, count, i + 2 * (n - 1));
        if (levels == kPrefetchAnimator)
            return;
        PrefetchStage<2>(at, count, i + 2 * (n - 2));
        PrefetchStage<3>(at, count, i + 2 * (n - 3));
        if (levels == kPrefetchChildLists)
            PrefetchStage<4>(at, count, i + 2);
    }

    // The order a job pass takes. A job reads and writes only its own animator's data (jobs of
    // a pass may run in parallel), so the order changes no result; what it changes is the cache:
    // a pass that starts with the animators the step before it ended with finds their data still
    // there, where over many animators a pass in the same order finds the first ones evicted.
    enum JobOrder
    {
        kListOrder,
        kReverseOrder
    };

    // Runs a job per animator in one group, or on this thread without a scheduler.
    // On this thread, the pass asks for the animators ahead (and their skeleton transforms,
    // where it writes those).
    void RunJobs(const std::vector<Animator*>& animators, JobScheduler::JobFunction job, JobOrder order = kListOrder,
                 PrefetchLevels prefetch = kPrefetchAnimator)
    {
        if (animators.empty())
            return;
        const size_t count = animators.size();
        // Maps a step of the pass to an animator. In reverse order over 5 animators, step 0 gives
        // index 4 and step 4 gives index 0.
        auto at = [&](size_t i) { return animators[order == kListOrder ? i : count - 1 - i]; };
        JobScheduler* scheduler = GetJobScheduler();
        // A negative group stands both for a missing scheduler and for a group that could not be
        // started. Either way the whole pass runs on this thread.
        const int group = scheduler != nullptr ? scheduler->BeginGroup((int)count) : -1;
        if (group < 0)
        {
            for (size_t i = 0; i < count; i++)
            {
                PrefetchAhead(at, count, i, prefetch);
                job(at(i));
            }
            return;
        }
        for (size_t i = 0; i < count; i++)
        {
            // A job the scheduler does not take is run here at once, so no animator is left out of
            // the pass.
            if (!scheduler->SubmitJob(group, job, at(i), nullptr))
                job(at(i));
        }
        // The step after the pass reads what the jobs wrote, so it must not start before they are
        // done.
        scheduler->WaitForGroup(group);
    }

    // Script callbacks may destroy objects; the temporary lists hold raw pointers.
    class DeferDestruction
    {
    public:
        // Remembers the setting it finds instead of assuming false. With nested scopes, the inner
        // one then leaves destruction deferred until the outer one ends.
        DeferDestruction()
            : m_Was(GetDisableImmediateDestruction())
        {
            SetDisableImmediateDestruction(true);
        }
        ~DeferDestruction() { SetDisableImmediateDestruction(m_Was); }

    private:
        bool m_Was;
    };
}
using namespace AnimatorComponentDetail;

AnimatorManager* GetAnimatorManagerPtr()
{
    return gAnimatorManager;
}

// Only ties the list nodes and allocators to this object. Evaluation data comes later, from
// AwakeFromLoad or the first IsReady call.
Animator::Animator(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_SamplingAllocator(262144)
    , m_AvatarNode(this)
    , m_ControllerNode(this)
    , m_Recorder(label)
{
}

Animator::~Animator()
{
    // An object deleted without being deactivated first must not stay listed.
    RemoveFromManager();
    // The renderers hold a callback with this object's address, so it has to be withdrawn before
    // the memory goes.
    ClearRenderers();
    ReleaseEvaluationData();
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, including the alignment step after the first
    // flag. Moving a line changes how stored animators are read.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_Avatar);
    TRANSFER(m_Controller);
    TRANSFER(m_CullingMode);
    TRANSFER(m_UpdateMode);
    TRANSFER_WITH_META(m_ApplyRootMotion, 0x800000);
    transfer.Align();
    TRANSFER_WITH_META(m_HasTransformHierarchy, 0x800000);
    TRANSFER(m_AllowConstantClipSamplingOptimization);
}
DUROZ_IMPLEMENT_SERIALIZE(Animator)

namespace
{
    IAnimation* gVavizavAnimation = nullptr;
}

void Animator::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
    {
        handler->RegisterMessageCallback(kClassID_Animator, kOnTransformChanged, &TransformChangedMessage, kMessageParameterInt);
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidAddComponent, &AddedComponentMessage, kClassID_Component);
        // The three change messages share one callback, because a changed controller, motion or
        // avatar each makes the built evaluation data out of date.
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyAnimatorController, &ReleaseMessage, 0);
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyMotion, &ReleaseMessage, 0);
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyAvatar, &ReleaseMessage, 0);
    }
    // Both objects are created only when absent, so a second call keeps the manager together with
    // the animators it lists.
    if (gAnimatorManager == nullptr)
        gAnimatorManager = DUROZ_NEW(AnimatorManager, kMemAnimation)();
    if (gVavizavAnimation == nullptr)
        gVavizavAnimation = new VavizavAnimation();
    SetIAnimation(gVavizavAnimation);
}

void Animator::CleanupClass()
{
    if (gAnimatorManager != nullptr)
        DUROZ_DELETE(gAnimatorManager, kMemAnimation);
    gAnimatorManager = nullptr;
    // Only the module installed here: a test may have put its own in place.
    if (GetIAnimation() == gVavizavAnimation)
        SetIAnimation(nullptr);
    // Deleted after the interface pointer was withdrawn, so that GetIAnimation does not hand out a
    // deleted module. It was made with plain new, hence plain delete.
    delete gVavizavAnimation;
    gVavizavAnimation = nullptr;
}

// Puts only the stored settings back to their defaults. Evaluation data, visibility and list
// membership are not touched here.
void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullingAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

bool Animator::IsInTheListOfItsMode() const
{
    // Physics animators belong to the fixed list and the others to the update list. An index of -1
    // means not listed.
    return m_UpdateMode == kUpdateAnimatePhysics ? m_FixedListIndex != -1 : m_UpdateListIndex != -1;
}

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading may have changed the update mode while the animator was still listed under the old
    // one. Taking it out here lets SyncManagerMembership at the end add it again.
    if (!IsInTheListOfItsMode())
        RemoveFromManager();
    CreateEvaluationData();
    InitVisibility();
    SyncManagerMembership();
}

void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // CreateEvaluationData and InitVisibility return early for an inactive object, so what is
    // dropped here stays dropped until the object is active again.
    ReleaseEvaluationData();
    ClearRenderers();
}

void Animator::ClearRenderers()
{
    // The event is withdrawn with the same function and user data it was added with. The list is
    // emptied only after that, since it is the one record of where the callback was placed.
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animator::RendererEvent, this);
    m_Renderers.clear();
}

void Animator::InitVisibility()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Old registrations go first, or a renderer found again would stand in the list twice.
    ClearRenderers();
    // The other culling modes do not depend on renderers, so none are tracked and the animator
    // counts as visible from here on.
    if (m_CullingMode != kCullingBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    // Depth first, children in order.
    std::vector<Transform*> pending;
    if (Transform* root = TransformOf(*this))
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Duroz::GameObject* owner = transform->GetGameObject())
        {
            if (Renderer* renderer = static_cast<Renderer*>(owner->QueryComponentImplementation(kClassID_Renderer)))
            {
                m_Renderers.push_back(renderer);
                renderer->AddEvent(&Animator::RendererEvent, this);
            }
        }
        // Children are pushed last to first because the stack returns the newest entry: with
        // children A and B, A and its whole subtree are handled before B.
        for (int i = transform->GetChildCount(); i-- > 0;)
        {
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
        }
    }
    // Without renderers no event could ever report visibility, so the flag is cleared. With
    // renderers it keeps its value until one of them sends an event.
    if (m_Renderers.empty())
        m_Visible = false;
}

void Animator::RendererEvent(void* userData, Object* sender, int eventType)
{
    Animator* animator = static_cast<Animator*>(userData);
    std::vector<Renderer*>& renderers = animator->m_Renderers;
    // One visible renderer is enough, so the others need not be asked.
    if (eventType == kObjectEventBecameVisible)
    {
        animator->SetVisible(true);
        return;
    }
    if (eventType != kObjectEventBecameInvisible && eventType != kObjectEventWillDestroy)
        return;
    // A renderer about to be destroyed must leave the list before the loop below asks each entry
    // whether it is visible.
    if (eventType == kObjectEventWillDestroy)
    {
        for (size_t i = 0; i < renderers.size(); i++)
        {
            if (static_cast<Object*>(renderers[i]) == sender)
            {
                // The last entry fills the gap, which changes the order of the list; nothing that
                // reads it here depends on the order.
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        }
    }
    // One renderer going out of view does not hide the animator while another is still seen. An
    // empty list gives false.
    bool visible = false;
    for (Renderer* renderer : renderers)
        visible = visible || renderer->IsVisibleInScene();
    animator->SetVisible(visible);
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    // Only a change from hidden to visible goes on, and only for a listed animator in a playing
    // world. Otherwise storing the flag is all there is to do.
    if (!visible || was || !IsWorldPlaying() || (m_UpdateListIndex == -1 && m_FixedListIndex == -1))
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // IsReady stands last because it may build the whole evaluation data. A delta time of 0 ends
    // the call before that.
    if (deltaTime == 0.0f || !IsReady())
        return;
    // Evaluate at once so that the first visible frame shows the current pose.
    animation::AnimatorMemory& memory = *m_EvaluationData.memory;
    // The old value decides whether the first phase runs below. An animator whose controller was
    // already stepped while hidden needs only the pose phase; another controller step could
    // advance its time twice in one frame.
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    // The pose left from before the animator was hidden is out of date. WriteBack and
    // GetSkeletonPoseOutput ignore it until EvaluatePoseJob sets the flag again.
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    UpdateAnimators(&self, 1, deltaTime, firstEval, true, time != nullptr ? (float)time->GetUnscaledDeltaTime() : 0.0f);
}

void Animator::AddToManager()
{
    if (gAnimatorManager != nullptr)
        gAnimatorManager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (gAnimatorManager != nullptr)
        gAnimatorManager->RemoveAnimator(*this);
}

// Compares the membership the animator should have with the one it has and acts only on a
// difference, so it can be called after any change. An animator without a controller reference is
// not listed.
void Animator::SyncManagerMembership()
{
    const bool wanted = !m_Controller.IsNull() && IsAddedToManager();
    const bool listed = m_UpdateListIndex != -1 || m_FixedListIndex != -1;
    if (wanted && !listed)
        AddToManager();
    else if (listed && !wanted)
        RemoveFromManager();
}

void Animator::RebuildForChangedReference()
{
    // The data comes first, then visibility, then the list, so the manager gets an animator that
    // is already set up. On an inactive object the first two steps return early and only the
    // membership is settled.
    CreateEvaluationData();
    InitVisibility();
    SyncManagerMembership();
}

// Rebuilds with unchanged references. The animator memory is created anew, so the controller
// starts again from its initial state.
void Animator::Rebind()
{
    RebuildForChangedReference();
}

void Animator::SetAvatar(Avatar* avatar)
{
    // A null argument counts as id 0, so setting null on an empty reference, like setting the same
    // avatar again, does not throw away the running state.
    if (m_Avatar.GetInstanceID() == (avatar != nullptr ? avatar->GetInstanceID() : 0))
        return;
    m_Avatar = avatar;
    RebuildForChangedReference();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (m_Controller.GetInstanceID() == (controller != nullptr ? controller->GetInstanceID() : 0))
        return;
    m_Controller = controller;
    RebuildForChangedReference();
}

void Animator::SetHasTransformHierarchy(bool value)
{
    // The flag decides which kind of bindings and output is made, so a change cannot be applied to
    // existing data and needs the full rebuild.
    if (m_HasTransformHierarchy == value)
        return;
    m_HasTransformHierarchy = value;
    RebuildForChangedReference();
}

void Animator::SetCullingMode(int mode)
{
    if (m_CullingMode == mode)
        return;
    m_CullingMode = mode;
    // Culling affects only the visibility flag and the renderer callbacks, so the evaluation data
    // and the controller's state survive.
    InitVisibility();
}

void Animator::SetUpdateMode(int mode)
{
    if (m_UpdateMode == mode)
        return;
    m_UpdateMode = mode;
    RemoveFromManager();
    AddToManager();
}

bool Animator::HasControllerMemory() const
{
    // Both tests are needed: without a usable controller CreateEvaluationData still leaves
    // animator memory, but with no controller memory in it. Most methods below use this as their
    // test for being ready.
    return m_EvaluationData.memory != nullptr && !m_EvaluationData.memory->m_ControllerMemory.IsNull();
}

// Builds the data on demand, which makes a release cheap to request from anywhere. The second test
// is needed because building can fail, or end early without a controller.
bool Animator::IsReady()
{
    if (HasControllerMemory())
        return true;
    CreateEvaluationData();
    return HasControllerMemory();
}

bool Animator::IsPlayingBack() const
{
    // Recording at a negative speed counts as playback too, because such an animator moves back
    // through its recorded frames.
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
}

const animation::AvatarConstant* Animator::GetAvatarConstant()
{
    // Asks for the memory and not the constant, because the memory shows whether a build has
    // happened. The result can still be null, for example on an inactive object.
    if (m_EvaluationData.memory == nullptr)
        CreateEvaluationData();
    return m_EvaluationData.avatarConstant;
}

const animation::AnimatorOutput* Animator::GetSkeletonPoseOutput() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    // In this code the ready flag is set by EvaluatePoseJob, and only for animators without a
    // transform hierarchy. Callers must accept null before the first pose and after each rebuild.
    if (data.avatarConstant == nullptr || data.memory == nullptr || !data.memory->m_SkeletonPoseOutputReady || data.output == nullptr ||
        data.output->m_SkeletonPoseOutput == nullptr)
        return nullptr;
    return data.output;
}

bool Animator::IsHuman() const
{
    return m_EvaluationData.avatarConstant != nullptr && m_EvaluationData.avatarConstant->IsHuman();
}

bool Animator::HasRootMotion() const
{
    return m_EvaluationData.avatarConstant != nullptr && m_EvaluationData.avatarConstant->m_RootMotionBoneIndex != -1;
}

// Collects pointers into the current evaluation data, null where there is no controller. They hold
// until the data is rebuilt, so a target is to be fetched for each use and not kept.
AnimatorParameterTarget Animator::GetParameterTarget() const
{
    AnimatorParameterTarget target;
    target.controller = m_EvaluationData.controllerConstant;
    target.memory = HasControllerMemory() ? m_EvaluationData.memory->m_ControllerMemory.Get() : nullptr;
    target.clipSet = m_EvaluationData.animationSet != nullptr ? m_EvaluationData.animationSet->clipSet : nullptr;
    // Only real playback is reported here; recording at a negative speed is not, unlike in
    // IsPlayingBack.
    target.playingBack = m_RecorderMode == kRecorderPlayback;
    return target;
}

AnimatorStateTarget Animator::GetStateTarget() const
{
    AnimatorStateTarget target;
    target.controller = m_EvaluationData.controllerConstant;
    target.memory = HasControllerMemory() ? m_EvaluationData.memory->m_ControllerMemory.Get() : nullptr;
    target.input = m_EvaluationData.input;
    target.context = GetInstanceID();
    target.workspace = m_EvaluationData.workspace != nullptr ? m_EvaluationData.workspace->m_ControllerWorkspace : nullptr;
    target.clipSet = m_EvaluationData.animationSet != nullptr ? m_EvaluationData.animationSet->clipSet : nullptr;
    return target;
}

AnimatorGoalTarget Animator::GetGoalTarget() const
{
    AnimatorGoalTarget target;
    target.goalPose = m_EvaluationData.output != nullptr ? m_EvaluationData.output->m_HumanPoseGoalOutput : nullptr;
    target.context = GetInstanceID();
    return target;
}

void Animator::OnTransformChanged(int mask)
{
    Transform* transform = TransformOf(*this);
    if (!HasControllerMemory() || transform == nullptr)
        return;
    // Only the parts named in the mask are copied. Root motion then starts from where the
    // transform was moved to, and not from the place the animator last computed.
    animation::AnimatorMemory* memory = m_EvaluationData.memory;
    if (mask & kPositionChanged)
        memory->m_AvatarX.t = Position(transform->GetPosition());
    if (mask & kRotationChanged)
        memory->m_AvatarX.q = Rotation(transform->GetRotation());
    if (mask & kScaleChanged)
        memory->m_AvatarX.s = Scale(transform->GetWorldScaleLossy());
}

// Builds in two stages, the avatar's part and then the controller's. A missing controller, asset
// or binding ends the second stage early and leaves the first in place, so bones and body data
// stay available while HasControllerMemory is false. A failed allocation releases everything.
void Animator::CreateEvaluationData()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    if (gameObject == nullptr || !gameObject->IsActive() || transform == nullptr)
        return;
    // Comes after the checks, so a call on an inactive object leaves the existing data alone.
    ReleaseEvaluationData();

    AnimatorEvaluationData& data = m_EvaluationData;
    if (Avatar* avatar = m_Avatar)
    {
        data.avatarConstant = avatar->GetAsset();
        // Joins the avatar's user list; ReleaseEvaluationData clears the node again.
        m_AvatarNode.SetTarget(&avatar->GetUserList());
    }
    if (data.avatarConstant == nullptr)
    {
        // An animator without an avatar gets an empty constant so that the steps below have one to
        // read. The flag records that this animator must destroy it, whereas an avatar's constant
        // belongs to the avatar.
        data.avatarConstant = animation::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), m_Allocator);
        data.ownsAvatarConstant = data.avatarConstant != nullptr;
    }
    data.input = animation::CreateAnimatorInput(data.avatarConstant, m_Allocator);
    data.memory = animation::CreateAnimatorMemory(data.avatarConstant, m_Allocator);
    data.workspace = animation::CreateAvatarWorkspace(data.avatarConstant, m_Allocator);
    data.output = animation::CreateAnimatorOutput(data.avatarConstant, m_HasTransformHierarchy, m_Allocator);
    if (data.input == nullptr || data.memory == nullptr || data.workspace == nullptr || data.output == nullptr)
    {
        ReleaseEvaluationData();
        return;
    }
    data.frameLists = DUROZ_NEW(AnimatorFrameLists, kMemAnimation)();
    if (data.avatarConstant != nullptr)
        data.avatarRecord = MakeAvatarRecord(*data.avatarConstant);
    if (data.avatarRecord != nullptr)
    {
        data.avatarBindings =
            m_HasTransformHierarchy ? BindSkeletonTransforms(*transform, *data.avatarRecord) : BindExposedTransforms(*transform, *data.avatarRecord);
    }
    // The root starts where the object stands, so the first root motion step adds to the current
    // place.
    data.memory->m_AvatarX.t = Position(transform->GetPosition());
    data.memory->m_AvatarX.q = Rotation(transform->GetRotation());
    data.memory->m_AvatarX.s = Scale(transform->GetWorldScaleLossy());

    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    m_ControllerNode.SetTarget(&controller->GetDependants());
    data.controllerConstant = controller->GetAsset();
    data.animationSet = controller->GetAnimationSetBindings();
    if (data.controllerConstant == nullptr || data.animationSet == nullptr || data.animationSet->clipSet == nullptr)
        return;

    // The bindings copy the defaults of curve-driven parameters into the controller's values.
    animation::ControllerConstant* writable = const_cast<animation::ControllerConstant*>(data.controllerConstant);
    data.clipBindings = m_HasTransformHierarchy
                            ? BindAnimatorHierarchy(*data.animationSet, *transform, data.avatarRecord, writable, m_AllowConstantClipSamplingOptimization)
                            : BindAnimatorWithoutHierarchy(*data.animationSet, *transform, data.avatarRecord, writable,
                                                           m_AllowConstantClipSamplingOptimization);
    if (data.clipBindings == nullptr)
        return;
    // One value layout serves the controller memory, the workspace and the dynamic values, so an
    // index found in the bindings means the same value in each of them.
    const vavizav::ValueArrayConstant* values = data.clipBindings->evaluation.layout;
    animation::ControllerMemory* controllerMemory = animation::CreateControllerMemory(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.clipSetMemory = animation::CreateClipSetMemory(data.animationSet->clipSet, data.clipBindings->constantTransformsInPlace ? 1 : 0, m_Allocator);
    data.workspace->m_ControllerWorkspace = animation::CreateControllerWorkspace(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.output->m_DynamicValues = values != nullptr ? vavizav::CreateValueArray(values, m_Allocator) : nullptr;
    const uint32_t layers = data.controllerConstant->m_LayerCount;
    // One record per layer. With no layers the pointer stays null on purpose, and the check below
    // counts null as a failure only when there are layers.
    data.input->m_GotoStateInfos = layers > 0 ? vavizav::transfer::AllocateRecords<vavizav::statemachine::GotoStateInfo>(m_Allocator, layers) : nullptr;
    if (controllerMemory == nullptr || data.clipSetMemory == nullptr || data.workspace->m_ControllerWorkspace == nullptr ||
        (values != nullptr && data.output->m_DynamicValues == nullptr) || (layers > 0 && data.input->m_GotoStateInfos == nullptr))
    {
        // The controller memory is not linked into the animator memory yet, so
        // ReleaseEvaluationData could not find it and it has to be destroyed by hand.
        animation::DestroyControllerMemory(controllerMemory, m_Allocator);
        ReleaseEvaluationData();
        return;
    }
    // This pointer is what makes HasControllerMemory true, so it is set only after the allocations
    // above have succeeded.
    data.memory->m_ControllerMemory = controllerMemory;
    // A change of the list rebuilds this data, so the events step reads the list kept here.
    data.frameLists->clips = controller->GetAnimationClips();
    // Notes once whether any clip has events, so the update need not look through the clips each
    // frame. Null clips stay in the list, because played motions refer to clips by their index in
    // it.
    for (const PPtr<AnimationClip>& reference : data.frameLists->clips)
    {
        const AnimationClip* clip = reference;
        data.clipsHaveEvents = data.clipsHaveEvents || (clip != nullptr && clip->HasEvents());
    }
}

// Also works on partly built data, as CreateEvaluationData calls it after a failure. Nested pieces
// go before the objects that point to them: the controller workspace before the avatar workspace,
// the dynamic values before the output.
void Animator::ReleaseEvaluationData()
{
    // Skinned meshes drop what they mapped to the old skeleton.
    InvokeEvent(3);
    AnimatorEvaluationData& data = m_EvaluationData;
    animation::DestroyClipSetMemory(data.clipSetMemory, m_Allocator);
    DestroyAnimatorBindings(data.clipBindings);
    DestroySkeletonTransforms(data.avatarBindings);
    if (data.workspace != nullptr)
    {
        animation::DestroyControllerWorkspace(data.workspace->m_ControllerWorkspace, m_Allocator);
        data.workspace->m_ControllerWorkspace = nullptr;
    }
    if (data.output != nullptr)
    {
        vavizav::DestroyValueArray(data.output->m_DynamicValues, m_Allocator);
        data.output->m_DynamicValues = nullptr;
    }
    animation::DestroyAnimatorOutput(data.output, m_Allocator);
    animation::DestroyAnimatorInput(data.input, m_Allocator);
    // A nonzero size means MakeMemoryContiguous turned the memory into one allocation that
    // includes the controller memory, so one Deallocate frees both. Otherwise the two are separate
    // and are destroyed one by one.
    if (data.memoryBlobSize != 0)
        m_Allocator.Deallocate(data.memory);
    else
    {
        if (data.memory != nullptr)
            animation::DestroyControllerMemory(data.memory->m_ControllerMemory.Get(), m_Allocator);
        animation::DestroyAnimatorMemory(data.memory, m_Allocator);
    }
    animation::DestroyAvatarWorkspace(data.workspace, m_Allocator);
    if (data.ownsAvatarConstant)
        animation::DestroyAvatarConstant(const_cast<animation::AvatarConstant*>(data.avatarConstant), m_Allocator);
    if (data.avatarRecord != nullptr)
        DUROZ_DELETE(data.avatarRecord, kMemAnimation);
    if (data.frameLists != nullptr)
        DUROZ_DELETE(data.frameLists, kMemAnimation);
    // Back to the empty state, so that a second release finds no pointer to free again.
    data = AnimatorEvaluationData();
    m_ControllerNode.Clear();
    m_AvatarNode.Clear();
    // The sampling data can point at the avatar's constant as well, so it must not outlive a
    // change of the avatar.
    ReleaseSamplingData();
}

void Animator::ReleaseSamplingData()
{
    // The bindings and the set are destroyed singly; the rest of the sampling data lies in the
    // sampling allocator. The allocator is released last because the set was made from a
    // controller stored in it.
    DestroyAnimatorBindings(m_SamplingData.clipBindings);
    DestroyAnimationSetBindings(m_SamplingSet);
    m_SamplingSet = nullptr;
    m_SamplingData = AnimatorEvaluationData();
    m_SamplingAllocator.Release();
}

// Samples one clip at one time through the evaluation the update uses, by building a temporary
// controller with one layer and one state. Returns 1 when the values were written and 0 when
// nothing was sampled this way. After a success the data stays until the next sample or release.
int Animator::SampleClip(AnimationClip& clip, float time)
{
    if (!clip.IsAnimatorMotion())
        return 0;
    ReleaseSamplingData();
    Transform* transform = TransformOf(*this);
    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (transform == nullptr)
        return 0;
    if (muscle == nullptr)
    {
        // Nothing to sample: a human is put into its default pose, and the legacy path goes on.
        SampleHumanDefaultPose(*transform);
        return 0;
    }
    namespace sm = vavizav::statemachine;
    vavizav::memory::ChainedAllocator& allocator = m_SamplingAllocator;
    AnimatorEvaluationData& data = m_SamplingData;
    Avatar* avatar = m_Avatar;
    data.avatarConstant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // The ownership flag stays unset here: a constant made at this point lies in the sampling
    // allocator and goes with it.
    if (data.avatarConstant == nullptr)
        data.avatarConstant = animation::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), allocator);

    // One layer playing one state of this clip, named by the clip.
    const uint32_t stateID = AnimatorStringToHash(clip.GetName());
    // Each creation runs only if the ones it needs succeeded, so a failure anywhere in the chain
    // ends as a null controller and one test below covers them all.
    vavizav::blendtree::BlendTreeConstant* tree = vavizav::blendtree::CreateSingleClipBlendTree(0, allocator);
    sm::StateConstant* state = tree != nullptr ? sm::CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, stateID, stateID, 0, false, allocator) : nullptr;
    sm::StateMachineConstant* machine = state != nullptr ? sm::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator) : nullptr;
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    vavizav::ValueArrayConstant* parameters = vavizav::CreateValueArrayConstant(nullptr, 0, allocator);
    vavizav::ValueArray* defaults = parameters != nullptr ? vavizav::CreateValueArray(parameters, allocator) : nullptr;
    animation::ControllerConstant* controller =
        machine != nullptr && layer != nullptr && defaults != nullptr
            ? animation::CreateControllerConstant(&layer, 1, &machine, 1, parameters, defaults, allocator)
            : nullptr;
    if (data.avatarConstant == nullptr || controller == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }
    const dynamic_array<GenericBinding>& generic = clip.GetBindingConstant().genericBindings;
    m_SamplingSet = CreateAnimationSetBindings(controller, { AnimationSetClipSource{ muscle, generic.data(), generic.size() } });
    data.animationSet = m_SamplingSet;
    data.controllerConstant = controller;
    data.clipBindings = m_SamplingSet != nullptr ? BindAnimatorHierarchy(*m_SamplingSet, *transform, nullptr, controller, false) : nullptr;
    if (data.clipBindings == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }
    const vavizav::ValueArrayConstant* values = data.clipBindings->evaluation.layout;
    data.input = animation::CreateAnimatorInput(data.avatarConstant, allocator);
    data.memory = animation::CreateAnimatorMemory(data.avatarConstant, allocator);
    data.workspace = animation::CreateAvatarWorkspace(data.avatarConstant, allocator);
    data.output = animation::CreateAnimatorOutput(data.avatarConstant, true, allocator);
    animation::ControllerMemory* controllerMemory = animation::CreateControllerMemory(controller, data.avatarConstant, values, allocator);
    data.clipSetMemory = animation::CreateClipSetMemory(m_SamplingSet->clipSet, 0, allocator);
    // The controller memory needs no separate cleanup here, unlike in CreateEvaluationData,
    // because it came from the sampling allocator too.
    if (data.input == nullptr || data.memory == nullptr || data.workspace == nullptr || data.output == nullptr || controllerMemory == nullptr ||
        data.clipSetMemory == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }
    data.workspace->m_ControllerWorkspace = animation::CreateControllerWorkspace(controller, data.avatarConstant, values, allocator);
    data.output->m_DynamicValues = values != nullptr ? vavizav::CreateValueArray(values, allocator) : nullptr;
    data.memory->m_ControllerMemory = controllerMemory;
    // Missing dynamic values are a failure here even when there is no layout, since they are
    // dereferenced below.
    if (data.workspace->m_ControllerWorkspace == nullptr || data.output->m_DynamicValues == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }

    // The state stands at the clip's time; a step of 0 samples it there.
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    // Turns seconds into a fraction of the clip: for a clip from 1 to 3, time 2 gives (2 - 1) / 2
    // = 0.5. A clip without length is sampled at 0.
    controllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime = length > 0.0f ? (time - muscle->m_StartTime) / length : 0.0f;
    data.input->m_DeltaTime = 0.0f;
    EvaluateAnimatorController(data);

    const vavizav::ValueArray& sampled = *data.output->m_DynamicValues;
    WriteTransformCurves(*data.clipBindings, sampled, *transform);
    if (HasRootTransformCurve(*data.clipBindings))
        WriteRootTransform(*data.clipBindings, sampled, *transform);
    // Sent after the root and the other transforms are written, so whoever hears of the change
    // finds the finished pose.
    SendTransformChanges(*transform, *data.clipBindings, nullptr, false);
    WriteGenericCurves(*data.clipBindings, sampled);
    WriteObjectReferenceCurves(*data.clipBindings, sampled);
    return 1;
}

void Animator::SampleHumanDefaultPose(Transform& transform)
{
    Avatar* avatar = m_Avatar;
    const animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // Only a human avatar with a skeleton has a default muscle pose, and the result is written to
    // bone transforms, so a transform hierarchy is needed as well.
    if (constant == nullptr || !constant->IsHuman() || constant->m_Human->m_Skeleton.IsNull() || !m_HasTransformHierarchy)
        return;
    AnimatorAvatarRecord* record = MakeAvatarRecord(*constant);
    AnimatorSkeletonTransforms* bones = record != nullptr ? BindSkeletonTransforms(transform, *record) : nullptr;
    vavizav::memory::ChainedAllocator& allocator = m_SamplingAllocator;
    animation::AnimatorMemory* memory = animation::CreateAnimatorMemory(constant, allocator);
    animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(constant, allocator);
    animation::AnimatorOutput* output = animation::CreateAnimatorOutput(constant, true, allocator);
    // Each piece may have failed to be created. The pose is written only when all are there, while
    // the cleanup below runs in either case.
    if (bones != nullptr && memory != nullptr && workspace != nullptr && output != nullptr && output->m_HumanPoseGoalOutput != nullptr &&
        output->m_SkeletonPoseOutput != nullptr && workspace->m_BodySkeletonPose != nullptr)
    {
        memory->m_AvatarX.t = Position(transform.GetPosition());
        memory->m_AvatarX.q = Rotation(transform.GetRotation());
        memory->m_AvatarX.s = Scale(transform.GetWorldScaleLossy());
        // Every muscle at 0, the body where the rig's reference pose has it.
        const vavizav::human::Human* human = constant->m_Human.Get();
        vavizav::human::HumanPose pose;
        vavizav::human::HumanPoseClear(pose);
        pose.m_RootX = human->m_RootX;
        vavizav::human::HumanRetargetToSkeleton(human, pose, nullptr, memory->m_AvatarX, *output->m_HumanPoseGoalOutput, workspace->m_BodySkeletonPose,
                                                workspace->m_BodySkeletonPoseA);
        animation::HumanPoseToSkeleton(constant, *output, *memory, *workspace);
        WriteSkeletonPose(*bones, PoseNodes(*output->m_SkeletonPoseOutput));
        // A mask of 0 fails the loop condition at once, and no child is notified.
        for (int i = 0; bones->changeMask != 0 && i < transform.GetChildCount(); i++)
        {
            if (Transform* child = transform.GetChild(i))
                child->SendTransformChanged(bones->changeMask);
        }
    }
    DestroySkeletonTransforms(bones);
    if (record != nullptr)
        DUROZ_DELETE(record, kMemAnimation);
    // This empties the allocator that SampleClip shares. It can do so because SampleClip has
    // already dropped its earlier sampling data before calling here; a call at another time would
    // leave that data dangling.
    m_SamplingAllocator.Release();
}

// The update.

void EvaluateAnimatorController(const AnimatorEvaluationData& data)
{
    // The state machines run first, since the controller evaluation works from the memory and
    // workspace they update. Nothing is tested for null: callers must have built the controller,
    // animation set, bindings, memory and workspace beforehand.
    animation::EvaluateControllerStateMachines(*data.input, *data.memory->m_ControllerMemory, *data.workspace->m_ControllerWorkspace,
                                               data.controllerConstant, data.animationSet->clipSet);
    animation::ControllerEvaluationConstants constants;
    constants.m_Avatar = data.avatarConstant;
    constants.m_Controller = data.controllerConstant;
    constants.m_ClipSet = data.animationSet->clipSet;
    constants.m_DefaultValues = data.clipBindings->evaluation.defaults;
    animation::EvaluateController(constants, *data.input, *data.output, *data.memory, *data.workspace, *data.clipSetMemory);
}

void Animator::PrepareDeltaTime(float deltaTime)
{
    animation::AnimatorInput& input = *m_EvaluationData.input;
    // Speed scales the animator's own time: a frame of 0.02 at speed 0.5 advances it by 0.01, and
    // a negative speed gives a negative step.
    input.m_DeltaTime = deltaTime * m_Speed;
    // Recording backwards moves through what was recorded instead of evaluating anew.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
        PlaybackSeek(m_Recorder.GetCursorTime() + deltaTime * m_Speed);
    if (IsPlayingBack())
    {
        // PlaybackSeek restored a recorded frame, and only the rest up to the requested time is
        // left to evaluate. That rest is used once; an update without a new seek gets a step of 0
        // and holds the pose.
        input.m_DeltaTime = m_PendingPlaybackDelta;
        m_PendingPlaybackDelta = 0.0f;
    }
}

int Animator::UpdateControllerJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    AnimatorEvaluationData& data = animator.m_EvaluationData;
    // Cleared first, so an animator that has no source of root motion reports no movement instead
    // of the last one it had.
    animator.m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    animator.m_DeltaRotation = Quaternionf::identity;
    animation::AnimatorMemory& memory = *data.memory;
    EvaluateAnimatorController(data);

    const animation::AvatarConstant* avatar = data.avatarConstant;
    const bool human = avatar != nullptr && avatar->IsHuman() && !avatar->m_Human->m_Skeleton.IsNull();
    const bool rootBone = avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
    animation::MotionState* motion = data.output->m_MotionOutput;
    if ((human || rootBone) && motion != nullptr)
    {
        const float humanScale = human ? avatar->m_Human->m_Scale : 1.0f;
        if (human)
        {
            // The predicted target has to be in the avatar's scale before MatchTarget compares it
            // with world positions. MatchTarget may change the motion step, so the deltas below
            // are worked out after it. The request to complete holds for one step only and is then
            // cleared.
            motion->m_TargetX.t = motion->m_TargetX.t * humanScale;
            animator.MatchTarget();
            animator.m_Match.complete = false;
        }
        const math::float4 q = math::normalize(memory.m_AvatarX.q);
        // The step is stored without the avatar's size: 0.1 on a human of scale 0.9 under a root
        // scale of 2 becomes 0.18, which the root's rotation then turns into world space.
        const math::float4 d = memory.m_AvatarX.s * motion->m_DX.t * humanScale;
        animator.m_DeltaPosition = ToVector(math::quatRotate(q, d));
        animator.m_DeltaRotation = ToNormalizedQuaternion(motion->m_DX.q);
        // Moves the root, so the delta position above had to be taken while the old rotation was
        // still in place. The target and pivot positions below are meant to use the new root.
        animation::IntegrateAvatarX(avatar, *motion, memory);
        if (human)
        {
            const math::xform& root = memory.m_AvatarX;
            const math::float4 rootRotation = math::normalize(root.q);
            animator.m_TargetPosition = ToVector(root.t + math::quatRotate(rootRotation, root.s * motion->m_TargetX.t));
            animator.m_TargetRotation = ToNormalizedQuaternion(math::quatMul(rootRotation, motion->m_TargetX.q));
            animator.m_PivotPosition = ToVector(root.t + math::quatRotate(rootRotation, root.s * memory.m_Pivot));
        }
    }
    return 0;
}

// Bends the root motion so that the chosen body part reaches the match position and rotation at
// the target time. It changes only the motion step; IntegrateAvatarX applies the result
// afterwards.
void Animator::MatchTarget()
{
    AnimatorMatch& match = m_Match;
    AnimatorEvaluationData& data = m_EvaluationData;
    // A negative start time means that no match is active.
    if (match.startTime < 0.0f || !HasControllerMemory() || data.output->m_MotionOutput == nullptr)
        return;
    const AnimatorStateTarget target = GetStateTarget();
    const AnimatorStateInfo state = GetCurrentAnimatorStateInfo(target, 0);
    // A transition or a different state cuts the match short, and the remaining correction is then
    // applied in one step.
    if (IsInTransition(target, 0) || (int64_t)state.nameHash != match.state)
        match.complete = true;
    const float t = state.normalizedTime;
    if (t < match.startTime && !match.complete)
        return;
    float remaining = data.input->m_TargetTime - t;
    if (remaining < 0.0f)
        remaining = 0.0f;
    const float duration = state.length > 0.0f ? state.length : 1.0f;
    const float step = data.input->m_DeltaTime / duration;
    // The share of the remaining error to remove now. With 0.2 of the state left and a step of
    // 0.05 it is 0.25; on the next frame 0.15 is left and it is 0.33. The share grows to 1 as the
    // target time comes up, which spreads the correction evenly. Nothing left gives 1.
    float w = remaining != 0.0f ? step / remaining : 1.0f;
    w = match.complete ? 1.0f : (w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w));

    animation::MotionState& motion = *data.output->m_MotionOutput;
    const animation::AvatarConstant* avatar = data.avatarConstant;
    const float humanScale = avatar->m_Human->m_Scale;
    math::xform relative = motion.m_TargetX;
    // A match completed now must use where the body part is, not where it was predicted to be at
    // the target time. Index 0 is the root itself, 1 the body, and 2 to 5 the goals 0 to 3; the
    // mask keeps the goal index within the four.
    if (match.complete)
    {
        relative = math::xform();
        if (data.output->m_HumanPoseGoalOutput != nullptr && data.input->m_TargetIndex >= 1)
        {
            const vavizav::human::HumanPose& goals = *data.output->m_HumanPoseGoalOutput;
            relative = data.input->m_TargetIndex == 1 ? goals.m_RootX : goals.m_GoalArray[(data.input->m_TargetIndex - 2) & 3].m_X;
        }
    }
    math::xform root = data.memory->m_AvatarX;
    math::xform step_ = motion.m_DX;
    step_.t = step_.t * humanScale;
    // The root as it will stand after this step, so the error is measured against the result of
    // the uncorrected motion.
    root = root * step_;
    const math::xform world = root * relative;
    const math::float4 rootRotation = math::normalize(root.q);

    const math::float4 offset = (Position(match.position) - world.t) * math::float4(match.positionWeights.x * w, match.positionWeights.y * w,
                                                                                      match.positionWeights.z * w, 0.0f);
    math::float4 local = math::quatRotate(math::quatConj(rootRotation), offset);
    const math::float4 scale = root.s * humanScale;
    // A scale of nearly 0 cannot be divided out, so that axis gets no correction instead of a huge
    // one.
    const auto safeReciprocal = [](float v) {
        const float r = std::fabs(v) > 1e-5f ? 1.0f / v : 0.0f;
        return r > 1e5f ? 1e5f : (r < -1e5f ? -1e5f : r);
    };
    // The motion step is multiplied by the root and avatar scale when it is applied, so the
    // correction is divided by the same scale here to arrive at its full length.
    local = local * math::float4(safeReciprocal(scale.x), safeReciprocal(scale.y), safeReciprocal(scale.z), 0.0f);
    motion.m_DX.t = motion.m_DX.t + local;

    math::float4 delta = math::quatMul(Rotation(match.rotation), math::quatConj(math::normalize(world.q)));
    // A quaternion and its negative are the same rotation. Choosing the one with positive w makes
    // the blend from identity take the shorter way round.
    if (delta.w < 0.0f)
        delta = delta * -1.0f;
    const float r = w * match.rotationWeight;
    const math::float4 identity = math::quatIdentity();
    // A normalised blend from no rotation to the full correction: r = 0 leaves identity and r = 1
    // gives the whole delta.
    const math::float4 partial = math::normalize(identity + (delta - identity) * r);
    // The correction was worked out in world space. Wrapping it in the root's rotation and its
    // conjugate turns it into the root's own space, where the motion step is kept.
    motion.m_DX.q = math::normalize(math::quatMul(math::quatMul(math::quatConj(rootRotation), math::quatMul(partial, rootRotation)), motion.m_DX.q));
    // The full correction has been applied, so the match is switched off; the negative start time
    // makes later calls return at once.
    if (w >= 1.0f)
    {
        match.startTime = -1.0f;
        match.state = -1;
    }
}

bool Animator::WillFireEvents() const
{
    // Tests only what is at hand, with no look at what was played, so UpdateAnimators can ask
    // before the controllers run and skip the events step when no animator needs it.
    return m_FireEvents && HasControllerMemory() && m_EvaluationData.clipsHaveEvents;
}

void Animator::FireEvents()
{
    if (!WillFireEvents())
        return;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // The pointer is kept to notice a rebuild: a callback may release or replace the data, and the
    // count and the list belong to this workspace alone.
    const animation::ControllerWorkspace* workspace = m_EvaluationData.workspace->m_ControllerWorkspace;
    const uint32_t count = workspace->m_PlayedMotionCount;
    for (uint32_t i = 0; i < count; i++)
    {
        // Compares addresses without reading through the old one. After a rebuild the rest of the
        // list is gone, so the remaining events are dropped.
        if (!HasControllerMemory() || m_EvaluationData.workspace == nullptr || m_EvaluationData.workspace->m_ControllerWorkspace != workspace)
            return;
        // Read again after every callback: one may have rebuilt the data.
        const RuntimeAnimatorController::Clips& clips = m_EvaluationData.frameLists->clips;
        // Copied, because the callbacks started with these values may free the list they come
        // from.
        const animation::PlayedMotion played = workspace->m_PlayedMotions[i];
        if (played.m_Clip < 0 || played.m_Clip >= (int32_t)clips.size())
            continue;
        AnimationClip* clip = clips[played.m_Clip];
        if (clip == nullptr || !clip->HasEvents())
            continue;
        // For a motion played in reverse the two times swap places, so a step from 0.6 back to 0.4
        // is passed as 0.4 and 0.6.
        if (played.m_Reverse)
            clip->FireAnimationEvents(played.m_Time, played.m_PreviousTime, *this);
        else
            clip->FireAnimationEvents(played.m_PreviousTime, played.m_Time, *this);
    }
}

void Animator::WriteRootTransformValues(Transform& transform)
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (data.clipBindings != nullptr && data.output->m_DynamicValues != nullptr && HasRootTransformCurve(*data.clipBindings))
        WriteRootTransform(*data.clipBindings, *data.output->m_DynamicValues, transform);
}

void Animator::ApplyRootMotion()
{
    Transform* transform = TransformOf(*this);
    Duroz::GameObject* gameObject = GetGameObject();
    if (transform == nullptr || gameObject == nullptr || !HasControllerMemory())
        return;
    // True when neither a human skeleton nor a root motion bone supplies root motion. The root
    // then follows its own curves, if it has any.
    const bool noSource = !(IsHuman() && !m_EvaluationData.avatarConstant->m_Human->m_Skeleton.IsNull()) && !HasRootMotion();
    animation::AnimatorMemory& memory = *m_EvaluationData.memory;
    // The restored memory already holds the recorded root, so it is set directly. The move
    // messages are not sent, and scripts cannot add motion of their own during playback.
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion && !noSource)
            transform->SetPositionAndRotation(ToVector(memory.m_AvatarX.t), ToNormalizedQuaternion(memory.m_AvatarX.q));
        else
            WriteRootTransformValues(*transform);
        return;
    }
    // Whether a handler ran that may have changed the object; writing the root's curves runs
    // none (destruction is deferred during the update, and only transform-change handlers hear).
    bool handled = true;
    // A script that handles the move takes over completely: neither the built-in motion nor the
    // root's curves are applied.
    if (gameObject->WillHandleMessage(kOnAnimatorMove))
    {
        MessageData none;
        SendMessageAny(kOnAnimatorMove, none);
    }
    else if (m_ApplyRootMotion && !noSource)
        ApplyBuiltinRootMotion();
    else
    {
        WriteRootTransformValues(*transform);
        handled = false;
    }
    // The script may have destroyed the data or the transform.
    if (!HasControllerMemory() || (handled && (transform = TransformOf(*this)) == nullptr))
        return;
    // Reads back what the step above really did. If a script ignored the motion or something
    // blocked it, the memory gives up its integrated root and the next step starts from the
    // transform.
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    m_EvaluationData.memory->m_AvatarX.t = Position(position);
    m_EvaluationData.memory->m_AvatarX.q = Rotation(rotation);
}

void Animator::ApplyBuiltinRootMotion()
{
    const animation::AnimatorMemory& memory = *m_EvaluationData.memory;
    RootMotionData motion;
    motion.deltaPosition = m_DeltaPosition;
    motion.targetRotation = ToNormalizedQuaternion(memory.m_AvatarX.q);
    const animation::MotionState* state = m_EvaluationData.output->m_MotionOutput;
    motion.gravityWeight = state != nullptr ? state->m_GravityWeight : 0.0f;
    // A receiver of the message sets this when it has moved the object itself; 0 afterwards means
    // the transform is still to be set here.
    motion.didApply = 0;
    // Copied before the message, because a handler may release the memory this refers to. For the
    // same reason the transform is looked up only afterwards.
    const Vector3f rootPosition = ToVector(memory.m_AvatarX.t);
    MessageData data(kMessageParameterAnimatorMove, reinterpret_cast<intptr_t>(&motion));
    SendMessageAny(kOnAnimatorMoveBuiltin, data);
    Transform* transform = TransformOf(*this);
    if (motion.didApply == 0 && transform != nullptr)
        transform->SetPositionAndRotation(rootPosition, motion.targetRotation);
}

void Animator::SendOnAnimatorIK(int layer)
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnAnimatorIK))
        return;
    MessageData data = MessageData::Int(layer);
    SendMessageAny(kOnAnimatorIK, data);
}

int Animator::RetargetJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    AnimatorEvaluationData& data = animator.m_EvaluationData;
    animation::RetargetAndSolveFeet(data.avatarConstant, *data.input, *data.output, *data.memory, *data.workspace, data.controllerConstant);
    return 0;
}

int Animator::IKJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    AnimatorEvaluationData& data = animator.m_EvaluationData;
    // The flag is set for human animators at the start of the pose phase, and for each layer only
    // for those whose layer asks for IK.
    if (!animator.m_PhaseIK)
        return 0;
    // IK changes the human pose, and the conversion then carries the result to the skeleton. The
    // other way round, the skeleton would lack the IK of this pass.
    animation::ApplyHumanIK(data.avatarConstant, *data.output, *data.memory, *data.workspace);
    animation::HumanPoseToSkeleton(data.avatarConstant, *data.output, *data.memory, *data.workspace);
    return 0;
}

int Animator::HumanPoseJob(void* userData)
{
    // The order is fixed: retargeting makes the human pose, IK corrects it, and the last step
    // writes what came out.
    RetargetJob(userData);
    IKJob(userData);
    return EvaluatePoseJob(userData);
}

int Animator::EvaluatePoseJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    if (!animator.m_PhaseEvaluate)
        return 0;
    // Cleared so that one request gives one evaluation. UpdateAnimators later takes a flag that is
    // still set as the sign that the pose is still due.
    animator.m_PhaseEvaluate = false;
    AnimatorEvaluationData& data = animator.m_EvaluationData;
    Transform* root = TransformOf(animator);
    const animation::AvatarConstant* avatar = data.avatarConstant;
    const bool human = animator.IsHuman() && !avatar->m_Human->m_Skeleton.IsNull();
    if (animator.m_HasTransformHierarchy)
    {
        // The skeleton is written before the curves, so where both drive the same transform the
        // curve's value is the one that stays.
        if (human && data.avatarBindings != nullptr && data.output->m_SkeletonPoseOutput != nullptr)
        {
            std::vector<AnimatorSkeletonNodePose>& nodes = data.frameLists->poseNodes;
            FillPoseNodes(nodes, *data.output->m_SkeletonPoseOutput);
            WriteSkeletonPose(*data.avatarBindings, nodes);
        }
        if (root != nullptr && data.output->m_DynamicValues != nullptr)
            WriteTransformCurves(*data.clipBindings, *data.output->m_DynamicValues, *root);
        return 0;
    }
    vavizav::skeleton::SkeletonPose* pose = data.output->m_SkeletonPoseOutput;
    const vavizav::skeleton::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (pose == nullptr || skeleton == nullptr || data.output->m_DynamicValues == nullptr)
        return 0;
    const std::vector<AnimatorNodeValueIndices>& nodes = data.clipBindings->evaluation.nodeValueIndices;
    std::vector<animation::SkeletonValueIndices>& indices = data.frameLists->valueIndices;
    // Starts from default entries, since the skeleton may have more nodes than the bindings; the
    // loop below stops at the shorter list.
    indices.assign(skeleton->m_Count, animation::SkeletonValueIndices());
    for (size_t i = 0; i < indices.size() && i < nodes.size(); i++)
        indices[i] = { nodes[i].position, nodes[i].rotation, nodes[i].scale };
    animation::SkeletonPoseFromValues(pose, avatar->m_DefaultPose.Get(), *data.output->m_DynamicValues, indices.data(),
                                      human ? avatar->m_HumanSkeletonReverseIndexArray.Get() : nullptr, 1);
    // Node 0 takes the object's own place, so the conversion below carries every other node into
    // world space along with it.
    if (!human && pose->m_Count > 0)
        pose->m_X[0] = data.memory->m_AvatarX;
    // The same pose is source and result, so the local values are gone after this call.
    vavizav::skeleton::SkeletonPoseLocalToGlobal(skeleton, pose, pose);
    data.memory->m_SkeletonPoseOutputReady = true;
    return 0;
}

void Animator::WriteBack()
{
    AnimatorEvaluationData& data = m_EvaluationData;
    Transform* root = TransformOf(*this);
    if (root == nullptr || data.clipBindings == nullptr)
        return;
    // With a hierarchy the jobs have already written the transforms and only the notifications
    // remain. Without one the exposed transforms get their values here, and only if the pose was
    // evaluated since the last reset of the flag.
    if (m_HasTransformHierarchy)
        SendTransformChanges(*root, *data.clipBindings, data.avatarBindings, true);
    else if (data.avatarConstant != nullptr && data.memory->m_SkeletonPoseOutputReady && data.avatarBindings != nullptr &&
             data.output->m_SkeletonPoseOutput != nullptr)
    {
        std::vector<AnimatorSkeletonNodePose>& nodes = data.frameLists->poseNodes;
        FillPoseNodes(nodes, *data.output->m_SkeletonPoseOutput);
        WriteExposedTransforms(*data.avatarBindings, nodes);
    }
    if (data.output->m_DynamicValues != nullptr)
    {
        // These write to properties of other objects, so they run on the calling thread and not in
        // the animator's job.
        WriteGenericCurves(*data.clipBindings, *data.output->m_DynamicValues);
        WriteObjectReferenceCurves(*data.clipBindings, *data.output->m_DynamicValues);
    }
}

namespace
{
    void PrefetchBytes(const void* start, size_t size)
    {
        const char* bytes = static_cast<const char*>(start);
        // One request for each 64 bytes: 130 bytes give the offsets 0, 64 and 128. A null start
        // asks for nothing.
        for (size_t offset = 0; bytes != nullptr && offset < size; offset += 64)
            __builtin_prefetch(bytes + offset);
    }
}

template<int Stage>
void Animator::PrefetchSkeletonTransforms() const
{
    // Only references already resolved are followed: asking changes nothing.
    const Duroz::GameObject* gameObject = Stage > 0 ? GetGameObjectIfResolved() : nullptr;
    // Stage 0 must not read any member: that would wait for the very animator it is only asking
    // for. Later stages may, as stage 0 ran for the same animator two steps of the pass earlier.
    const AnimatorSkeletonTransforms* skeleton = Stage > 0 ? m_EvaluationData.avatarBindings : nullptr;
    if (Stage == 0)
    {
        // The animator itself: every pass reads some of it.
        PrefetchBytes(this, sizeof(Animator));
        return;
    }
    if (Stage == 1)
    {
        // What the readiness checks, the avatar tests, the root and the skeleton steps read first.
        PrefetchBytes(m_EvaluationData.memory, 64);
        PrefetchBytes(m_EvaluationData.avatarConstant, sizeof(animation::AvatarConstant));
        PrefetchBytes(gameObject, sizeof(Duroz::GameObject));
        PrefetchBytes(skeleton, sizeof(AnimatorSkeletonTransforms));
        return;
    }
    if (Stage == 2)
    {
        if (gameObject != nullptr)
            PrefetchBytes(gameObject->GetComponentContainer().data(), 64);
        if (skeleton != nullptr)
            PrefetchBytes(skeleton->nodes.data(), skeleton->nodes.size() * sizeof(Transform*));
        return;
    }
    if (Stage == 3)
    {
        // The root transform is the first component.
        if (gameObject != nullptr && gameObject->GetComponentCount() > 0)
        {
            const PPtr<Component>& root = gameObject->GetComponentContainer()[0].component;
            // Only a resolved reference holds an address that can be asked for. Resolving it here
            // could load or change something, which a mere hint must not do.
            if (root.IsResolved())
                PrefetchBytes(reinterpret_cast<const void*>(root.GetWord()), sizeof(Transform));
        }
        for (size_t i = 0; skeleton != nullptr && i < skeleton->nodes.size(); i++)
            PrefetchBytes(skeleton->nodes[i], sizeof(Transform));
        return;
    }
    if (skeleton != nullptr)
    {
        // The children lists (a walk reads each before it can go on): the first child of each
        // read here, where the loads of all the nodes overlap instead of following each other.
        for (const Transform* transform : skeleton->nodes)
        {
            if (transform != nullptr && transform->GetChildCount() > 0)
                transform->GetChild(0);
        }
    }
}

void Animator::RecordFrame(float deltaTime)
{
    // Only forward movement is recorded; backwards the animator moves within the recording. The
    // time is scaled by the speed, so recorded times count the animator's time and not the game's.
    if (m_RecorderMode == kRecorderRecording && m_Speed >= 0.0f && m_EvaluationData.memory != nullptr)
        m_Recorder.RecordFrame(deltaTime * m_Speed, *m_EvaluationData.memory);
}

// Replaces the separate memory objects with one block laid out like a snapshot, so PlaybackSeek
// can restore a frame with a single copy. Pointers to the old memory are invalid afterwards.
void Animator::MakeMemoryContiguous()
{
    AnimatorEvaluationData& data = m_EvaluationData;
    if (data.memory == nullptr || data.memoryBlobSize != 0)
        return;
    const std::vector<uint8_t> bytes = WriteAnimatorMemorySnapshot(*data.memory);
    void* block = bytes.empty() ? nullptr : m_Allocator.Allocate(bytes.size(), 16);
    // Without the block the separate memory stays in use, and the size stays 0.
    if (block == nullptr)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    animation::DestroyControllerMemory(data.memory->m_ControllerMemory.Get(), m_Allocator);
    animation::DestroyAnimatorMemory(data.memory, m_Allocator);
    data.memory = static_cast<animation::AnimatorMemory*>(block);
    // The size has two uses: it tells ReleaseEvaluationData how to free the memory, and
    // PlaybackSeek compares it with the size of a recorded frame.
    data.memoryBlobSize = uint32_t(bytes.size());
}

void Animator::StartRecording(int frameCount)
{
    if (m_EvaluationData.memory == nullptr)
        return;
    MakeMemoryContiguous();
    // Playback has to be stopped before a new recording can begin; until then the recorded frames
    // are kept.
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecording;
}

void Animator::StopRecording()
{
    m_RecorderMode = kRecorderOff;
}

void Animator::StartPlayback()
{
    // Ignored while recording, so StopRecording has to come first.
    if (m_RecorderMode != kRecorderRecording)
        m_RecorderMode = kRecorderPlayback;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderOff;
}

float Animator::GetPlaybackTime() const
{
    return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        PlaybackSeek(time);
}

void Animator::PlaybackSeek(float time)
{
    const AvatarPlayback::Frame* frame = m_Recorder.Seek(time);
    // Snapshots can only be copied over one block, which may be missing if the data was rebuilt
    // after the recording started.
    if (frame != nullptr)
        MakeMemoryContiguous();
    // A frame recorded before the data was rebuilt no longer has the memory's shape.
    if (frame == nullptr || m_EvaluationData.memory == nullptr || frame->size != m_EvaluationData.memoryBlobSize)
    {
        m_PendingPlaybackDelta = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    m_PlaybackTime = time;
    // Overwrites the whole animator memory, the controller's state and the root included.
    std::memcpy(static_cast<void*>(m_EvaluationData.memory), frame->snapshot, frame->size);
    // Seeking 1.03 when the frame found lies at 1.00 leaves 0.03, which PrepareDeltaTime hands to
    // the next controller step.
    m_PendingPlaybackDelta = time - frame->time;
}

// The first phase steps every animator that is ready, hidden ones too, so their states and root
// motion go on. The second makes and writes poses for the visible ones only. A caller may run
// either phase alone, as SetVisible does.
void Animator::UpdateAnimators(Animator* const* animators, int count, float deltaTime, bool runPhase1, bool runPhase2, float unscaledDeltaTime)
{
    if (animators == nullptr || count <= 0)
        return;
    const auto deltaOf = [&](const Animator& animator) { return animator.m_UpdateMode == kUpdateUnscaledTime ? unscaledDeltaTime : deltaTime; };
    // Every list reserved to its full size: a frame grows none of them.
    UpdateListsScope scope;
    UpdateLists& lists = *scope;
    for (std::vector<Animator*>* list : { &lists.ready, &lists.visible, &lists.ik, &lists.still, &lists.remaining })
        list->reserve(size_t(count));
    // Rebuilt from the caller's list before anything runs: callbacks may change the manager's.
    std::vector<Animator*>& ready = lists.ready;
    if (runPhase1)
    {
        // Readiness and the delta time in one pass: each touches only its own animator. Whether
        // any animator fires events is known here: the controller step changes none of what
        // decides it, and without events the events step runs no callback.
        bool events = false;
        for (int i = 0; i < count; i++)
        {
            Animator* animator = animators[i];
            // An animator that cannot be made ready is left out of the whole phase, so the job can
            // use its data without testing it.
            if (!animator->IsReady())
                continue;
            ready.push_back(animator);
            animator->PrepareDeltaTime(deltaOf(*animator));
            events = events || animator->WillFireEvents();
        }
        // The passes over the animators alternate their direction where the order is free (job
        // passes; callbacks keep the list order): the controllers backwards after the last frame's
        // write-back, the poses backwards after the root motion step.
        RunJobs(ready, &Animator::UpdateControllerJob, kReverseOrder);
        {
            DeferDestruction defer;
            // No readiness test is needed in either loop, since both methods test for themselves
            // what an earlier callback may have released. The animators stay valid as objects
            // because destruction is deferred.
            for (size_t i = 0; events && i < ready.size(); i++)
                ready[i]->FireEvents();
            for (size_t i = 0; i < ready.size(); i++)
            {
                PrefetchAhead([&ready](size_t k) { return ready[k]; }, ready.size(), i, kPrefetchChildLists);
                ready[i]->ApplyRootMotion();
            }
        }
    }
    if (!runPhase2)
        return;

    std::vector<Animator*>& visible = lists.visible;
    std::vector<Animator*>& ik = lists.ik;
    uint32_t layers = 0;
    for (int i = 0; i < count; i++)
    {
        Animator* animator = animators[i];
        // The list is built afresh from the caller's animators, because the callbacks of the first
        // phase may have released data or changed visibility. IsReady rebuilds what was released.
        if (!animator->IsReady() || !animator->m_Visible)
            continue;
        visible.push_back(animator);
        animator->m_PhaseEvaluate = true;
        animator->m_PhaseIK = false;
        if (animator->IsHuman())
        {
            ik.push_back(animator);
            animator->m_PhaseIK = true;
        }
        const uint32_t own = animator->m_EvaluationData.controllerConstant->m_LayerCount;
        // The largest layer count among the visible animators bounds the IK loop below.
        layers = own > layers ? own : layers;
    }
    // The three steps in one job: each reads only its animator's data (they run in parallel), so
    // an animator's pose goes through them while its data is still in the cache.
    RunJobs(ik, &Animator::HumanPoseJob, kReverseOrder, kPrefetchTransforms);
    if (!ik.empty())
    {
        // One round per layer: callbacks first, in list order, then the IK and pose jobs, so a
        // callback for layer 1 sees the pose that layer 0 left. With animators of 1 and 3 layers
        // there are three rounds, and the first animator takes part in one of them.
        for (uint32_t layer = 0; layer < layers; layer++)
        {
            {
                DeferDestruction defer;
                for (Animator* animator : ik)
                {
                    const animation::ControllerConstant* controller = animator->m_EvaluationData.controllerConstant;
                    const bool asks = animator->HasControllerMemory() && controller != nullptr && controller->m_LayerCount > layer &&
                                      controller->m_LayerArray[layer]->m_IKPass;
                    animator->m_PhaseIK = asks;
                    // An animator whose layer does not ask for IK gets both flags cleared, so the
                    // two jobs below return at once for it and its pose stays as it is.
                    animator->m_PhaseEvaluate = asks;
                    if (asks)
                        animator->SendOnAnimatorIK((int)layer);
                }
            }
            // A callback may have released an animator's data: only those still ready run.
            std::vector<Animator*>& still = lists.still;
            still.clear();
            for (Animator* animator : ik)
            {
                if (animator->HasControllerMemory())
                    still.push_back(animator);
            }
            // Two passes in this order, since the pose job writes what the IK job has just put
            // into the skeleton.
            RunJobs(still, &Animator::IKJob);
            RunJobs(still, &Animator::EvaluatePoseJob);
        }
    }
    // Without human animators no step ran since the visible ones were listed: all of them remain.
    std::vector<Animator*>& remaining = ik.empty() ? visible : lists.remaining;
    for (size_t i = 0; !ik.empty() && i < visible.size(); i++)
    {
        // Human animators have had their flag cleared by the jobs above, so normally those without
        // a human avatar are left. Animators that lost their data in a callback are left out.
        if (visible[i]->HasControllerMemory() && visible[i]->m_PhaseEvaluate)
            remaining.push_back(visible[i]);
    }
    RunJobs(remaining, &Animator::EvaluatePoseJob, kReverseOrder);
    for (size_t i = 0; i < visible.size(); i++)
    {
        PrefetchAhead([&visible](size_t k) { return visible[k]; }, visible.size(), i, kPrefetchChildLists);
        Animator* animator = visible[i];
        Duroz::GameObject* gameObject = animator->GetGameObject();
        // IK callbacks may have deactivated an object or released its data, so both are tested
        // again before anything is written.
        if (gameObject == nullptr || !gameObject->IsActive() || !animator->HasControllerMemory())
            continue;
        animator->WriteBack();
        // Recorded after the write-back, so a snapshot holds the state at the end of the frame.
        animator->RecordFrame(deltaOf(*animator));
        animation::AnimatorMemory& memory = *animator->m_EvaluationData.memory;
        // The flag survives an update of 0 seconds and is cleared by the first one in which time
        // passes.
        memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
    }
}

namespace
{
    // Stricter than IsHuman, which does not ask for a skeleton. The body and bone methods need
    // both, so they go through this.
    const vavizav::human::Human* HumanWithSkeleton(const AnimatorEvaluationData& data)
    {
        const animation::AvatarConstant* avatar = data.avatarConstant;
        if (avatar == nullptr || !avatar->IsHuman())
            return nullptr;
        const vavizav::human::Human* human = avatar->m_Human.Get();
        return human != nullptr && !human->m_Skeleton.IsNull() ? human : nullptr;
    }
}

Vector3f Animator::GetRootPosition() const
{
    return m_EvaluationData.memory != nullptr ? ToVector(m_EvaluationData.memory->m_AvatarX.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Does not move the transform. With built-in root motion the next step starts from this place;
// without it, ApplyRootMotion overwrites the value with the transform's own position.
void Animator::SetRootPosition(const Vector3f& position)
{
    if (m_EvaluationData.memory != nullptr)
        m_EvaluationData.memory->m_AvatarX.t = Position(position);
}

Quaternionf Animator::GetRootRotation() const
{
    return m_EvaluationData.memory != nullptr ? ToNormalizedQuaternion(m_EvaluationData.memory->m_AvatarX.q) : Quaternionf::identity;
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (m_EvaluationData.memory != nullptr)
        m_EvaluationData.memory->m_AvatarX.q = Rotation(rotation);
}

Vector3f Animator::GetBodyPosition() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) == nullptr || data.output == nullptr || data.output->m_HumanPoseGoalOutput == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return ToVector(data.output->m_HumanPoseGoalOutput->m_RootX.t);
}

// Changes the pose that the IK job turns into the skeleton, so a value set in an IK callback shows
// in the same frame. The next retargeting works the pose out anew.
void Animator::SetBodyPosition(const Vector3f& position)
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) != nullptr && data.output != nullptr && data.output->m_HumanPoseGoalOutput != nullptr)
        data.output->m_HumanPoseGoalOutput->m_RootX.t = Position(position);
}

Quaternionf Animator::GetBodyRotation() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) == nullptr || data.output == nullptr || data.output->m_HumanPoseGoalOutput == nullptr)
        return Quaternionf::identity;
    return ToNormalizedQuaternion(data.output->m_HumanPoseGoalOutput->m_RootX.q);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    if (HumanWithSkeleton(data) != nullptr && data.output != nullptr && data.output->m_HumanPoseGoalOutput != nullptr)
        data.output->m_HumanPoseGoalOutput->m_RootX.q = Rotation(rotation);
}

float Animator::GetGravityWeight() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    return data.output != nullptr && data.output->m_MotionOutput != nullptr ? data.output->m_MotionOutput->m_GravityWeight : 0.0f;
}

float Animator::GetPivotWeight() const
{
    return m_EvaluationData.memory != nullptr ? m_EvaluationData.memory->m_PivotWeight : 0.0f;
}

float Animator::GetFeetPivotActive() const
{
    return m_EvaluationData.input != nullptr ? m_EvaluationData.input->m_FeetPivotActive : 0.0f;
}

// Kept in the evaluation input only, so a rebuild loses the value, and without data the call does
// nothing.
void Animator::SetFeetPivotActive(float value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_FeetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return m_EvaluationData.input != nullptr && m_EvaluationData.input->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_StabilizeFeet = value;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_EvaluationData.input != nullptr && m_EvaluationData.input->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (m_EvaluationData.input != nullptr)
        m_EvaluationData.input->m_LayersAffectMassCenter = value;
}

float Animator::GetHumanScale() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    // 1 for an animator that is not human, so callers can multiply by it without a test.
    return avatar != nullptr && avatar->IsHuman() ? avatar->m_Human->m_Scale : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    return avatar != nullptr && avatar->IsHuman() ? vavizav::human::HumanGetFootBottomHeight(avatar->m_Human.Get(), true) : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const animation::AvatarConstant* avatar = m_EvaluationData.avatarConstant;
    return avatar != nullptr && avatar->IsHuman() ? vavizav::human::HumanGetFootBottomHeight(avatar->m_Human.Get(), false) : 0.0f;
}

bool Animator::IsOptimizable() const
{
    return GetAvatar() != nullptr;
}

Transform* Animator::GetAvatarRoot() const
{
    return TransformOf(*this);
}

// Follows a chain of indices: from the human bone to the human skeleton, from there to the
// avatar's node, and from the node to its transform. A missing link at any step gives null, as for
// an optional bone the avatar lacks.
Transform* Animator::GetBoneTransform(int humanBone) const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
    const vavizav::human::Human* human = HumanWithSkeleton(data);
    if (human == nullptr || data.avatarBindings == nullptr || humanBone < 0)
        return nullptr;
    // Body bones, then the fifteen phalanges of each hand.
    int humanIndex = -1;
    if (humanBone < vavizav::human::kLastBone)
        humanIndex = human->m_HumanBoneIndex[humanBone];
    else
    {
        // Finger numbers run through the left hand and then the right: with fifteen to a hand, 17
        // is below 30 and so on the right hand, at entry 17 % 15 = 2. From 30 on no hand is chosen
        // and the result is null.
        const int finger = humanBone - vavizav::human::kLastBone;
        const int perHand = vavizav::human::kLastPhalange;
        const vavizav::human::Hand* hand = finger < perHand ? human->m_LeftHand.Get() : finger < 2 * perHand ? human->m_RightHand.Get() : nullptr;
        if (hand != nullptr)
            humanIndex = hand->m_HandBoneIndex[finger % perHand];
    }
    const animation::AvatarConstant* avatar = data.avatarConstant;
    // The negative test comes first, because the cast to unsigned would turn -1 into a huge
    // number.
    if (humanIndex < 0 || uint32_t(humanIndex) >= avatar->m_HumanSkeletonIndexCount)
        return nullptr;
    const int32_t node = avatar->m_HumanSkeletonIndexArray[humanIndex];
    if (node < 0 || size_t(node) >= data.avatarBindings->nodes.size())
        return nullptr;
    return data.avatarBindings->nodes[node];
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const AnimatorSkeletonTransforms* bindings = m_EvaluationData.avatarBindings;
    if (transform == nullptr || bindings == nullptr)
        return false;
    for (const Transform* node : bindings->nodes)
    {
        if (node == transform)
            return true;
    }
    return false;
}

core::string Animator::GetStats() const
{
    std::vector<AnimationClipStats> clips;
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (HasControllerMemory() && controller != nullptr)
    {
        for (const PPtr<AnimationClip>& reference : controller->GetAnimationClips())
        {
            AnimationClip* clip = reference;
            // A null clip still adds an empty entry, so the list keeps one entry per clip of the
            // controller.
            AnimationClipStats stats;
            if (clip != nullptr)
                clip->GetStats(stats);
            clips.push_back(stats);
        }
    }
    return FormatAnimatorStats(HasControllerMemory() && controller != nullptr, clips);
}
