// Animator: the frame's update over every animator, pass by pass.
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/AnimatorGoals.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/ControllerEvaluation.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Animator/AnimatorInternal.h"

// Named: every file of this folder may share one unit.
namespace AnimatorComponentDetail
{
    // The update's animator lists, kept from frame to frame so that a frame allocates nothing
    // once they have grown; one set per nesting level (a callback may update animators itself).
    struct UpdateLists
    {
        std::vector<Animator*> ready, visible, ik, still, remaining;
    };

    class UpdateListsScope
    {
    public:
        UpdateListsScope()
        {
            std::vector<UpdateLists*>& levels = Levels();
            if (Depth() == levels.size())
                levels.push_back(DUROZ_NEW(UpdateLists, kMemAnimation)());
            m_Lists = levels[Depth()++];
        }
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
        kPrefetchAnimator = 2,
        kPrefetchTransforms = 4,
        kPrefetchChildLists = 5
    };

    template<int Stage, class At>
    void PrefetchStage(At& at, size_t count, size_t ahead)
    {
        if (ahead < count)
            at(ahead)->template PrefetchSkeletonTransforms<Stage>();
    }

    template<class At>
    void PrefetchAhead(At&& at, size_t count, size_t i, PrefetchLevels levels)
    {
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
        auto at = [&](size_t i) { return animators[order == kListOrder ? i : count - 1 - i]; };
        JobScheduler* scheduler = GetJobScheduler();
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
            if (!scheduler->SubmitJob(group, job, at(i), nullptr))
                job(at(i));
        }
        scheduler->WaitForGroup(group);
    }

    // Script callbacks may destroy objects; the temporary lists hold raw pointers.
    class DeferDestruction
    {
    public:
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

// The update.

void EvaluateAnimatorController(const AnimatorEvaluationData& data)
{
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
    input.m_DeltaTime = deltaTime * m_Speed;
    // Recording backwards moves through what was recorded instead of evaluating anew.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f)
        PlaybackSeek(m_Recorder.GetCursorTime() + deltaTime * m_Speed);
    if (IsPlayingBack())
    {
        input.m_DeltaTime = m_PendingPlaybackDelta;
        m_PendingPlaybackDelta = 0.0f;
    }
}

int Animator::UpdateControllerJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    AnimatorEvaluationData& data = animator.m_EvaluationData;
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
            motion->m_TargetX.t = motion->m_TargetX.t * humanScale;
            animator.MatchTarget();
            animator.m_Match.complete = false;
        }
        const math::float4 q = math::normalize(memory.m_AvatarX.q);
        const math::float4 d = memory.m_AvatarX.s * motion->m_DX.t * humanScale;
        animator.m_DeltaPosition = ToVector(math::quatRotate(q, d));
        animator.m_DeltaRotation = ToNormalizedQuaternion(motion->m_DX.q);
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

void Animator::MatchTarget()
{
    AnimatorMatch& match = m_Match;
    AnimatorEvaluationData& data = m_EvaluationData;
    if (match.startTime < 0.0f || !HasControllerMemory() || data.output->m_MotionOutput == nullptr)
        return;
    const AnimatorStateTarget target = GetStateTarget();
    const AnimatorStateInfo state = GetCurrentAnimatorStateInfo(target, 0);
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
    float w = remaining != 0.0f ? step / remaining : 1.0f;
    w = match.complete ? 1.0f : (w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w));

    animation::MotionState& motion = *data.output->m_MotionOutput;
    const animation::AvatarConstant* avatar = data.avatarConstant;
    const float humanScale = avatar->m_Human->m_Scale;
    math::xform relative = motion.m_TargetX;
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
    root = root * step_;
    const math::xform world = root * relative;
    const math::float4 rootRotation = math::normalize(root.q);

    const math::float4 offset = (Position(match.position) - world.t) * math::float4(match.positionWeights.x * w, match.positionWeights.y * w,
                                                                                      match.positionWeights.z * w, 0.0f);
    math::float4 local = math::quatRotate(math::quatConj(rootRotation), offset);
    const math::float4 scale = root.s * humanScale;
    const auto safeReciprocal = [](float v) {
        const float r = std::fabs(v) > 1e-5f ? 1.0f / v : 0.0f;
        return r > 1e5f ? 1e5f : (r < -1e5f ? -1e5f : r);
    };
    local = local * math::float4(safeReciprocal(scale.x), safeReciprocal(scale.y), safeReciprocal(scale.z), 0.0f);
    motion.m_DX.t = motion.m_DX.t + local;

    math::float4 delta = math::quatMul(Rotation(match.rotation), math::quatConj(math::normalize(world.q)));
    if (delta.w < 0.0f)
        delta = delta * -1.0f;
    const float r = w * match.rotationWeight;
    const math::float4 identity = math::quatIdentity();
    const math::float4 partial = math::normalize(identity + (delta - identity) * r);
    motion.m_DX.q = math::normalize(math::quatMul(math::quatMul(math::quatConj(rootRotation), math::quatMul(partial, rootRotation)), motion.m_DX.q));
    if (w >= 1.0f)
    {
        match.startTime = -1.0f;
        match.state = -1;
    }
}

bool Animator::WillFireEvents() const
{
    return m_FireEvents && HasControllerMemory() && m_EvaluationData.clipsHaveEvents;
}

void Animator::FireEvents()
{
    if (!WillFireEvents())
        return;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    const animation::ControllerWorkspace* workspace = m_EvaluationData.workspace->m_ControllerWorkspace;
    const uint32_t count = workspace->m_PlayedMotionCount;
    for (uint32_t i = 0; i < count; i++)
    {
        if (!HasControllerMemory() || m_EvaluationData.workspace == nullptr || m_EvaluationData.workspace->m_ControllerWorkspace != workspace)
            return;
        // Read again after every callback: one may have rebuilt the data.
        const RuntimeAnimatorController::Clips& clips = m_EvaluationData.frameLists->clips;
        const animation::PlayedMotion played = workspace->m_PlayedMotions[i];
        if (played.m_Clip < 0 || played.m_Clip >= (int32_t)clips.size())
            continue;
        AnimationClip* clip = clips[played.m_Clip];
        if (clip == nullptr || !clip->HasEvents())
            continue;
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
    const bool noSource = !(IsHuman() && !m_EvaluationData.avatarConstant->m_Human->m_Skeleton.IsNull()) && !HasRootMotion();
    animation::AnimatorMemory& memory = *m_EvaluationData.memory;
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
    motion.didApply = 0;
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
    if (!animator.m_PhaseIK)
        return 0;
    animation::ApplyHumanIK(data.avatarConstant, *data.output, *data.memory, *data.workspace);
    animation::HumanPoseToSkeleton(data.avatarConstant, *data.output, *data.memory, *data.workspace);
    return 0;
}

int Animator::HumanPoseJob(void* userData)
{
    RetargetJob(userData);
    IKJob(userData);
    return EvaluatePoseJob(userData);
}

int Animator::EvaluatePoseJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    if (!animator.m_PhaseEvaluate)
        return 0;
    animator.m_PhaseEvaluate = false;
    AnimatorEvaluationData& data = animator.m_EvaluationData;
    Transform* root = TransformOf(animator);
    const animation::AvatarConstant* avatar = data.avatarConstant;
    const bool human = animator.IsHuman() && !avatar->m_Human->m_Skeleton.IsNull();
    if (animator.m_HasTransformHierarchy)
    {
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
    indices.assign(skeleton->m_Count, animation::SkeletonValueIndices());
    for (size_t i = 0; i < indices.size() && i < nodes.size(); i++)
        indices[i] = { nodes[i].position, nodes[i].rotation, nodes[i].scale };
    animation::SkeletonPoseFromValues(pose, avatar->m_DefaultPose.Get(), *data.output->m_DynamicValues, indices.data(),
                                      human ? avatar->m_HumanSkeletonReverseIndexArray.Get() : nullptr, 1);
    if (!human && pose->m_Count > 0)
        pose->m_X[0] = data.memory->m_AvatarX;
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
        WriteGenericCurves(*data.clipBindings, *data.output->m_DynamicValues);
        WriteObjectReferenceCurves(*data.clipBindings, *data.output->m_DynamicValues);
    }
}

namespace
{
    void PrefetchBytes(const void* start, size_t size)
    {
        const char* bytes = static_cast<const char*>(start);
        for (size_t offset = 0; bytes != nullptr && offset < size; offset += 64)
            __builtin_prefetch(bytes + offset);
    }
}

template<int Stage>
void Animator::PrefetchSkeletonTransforms() const
{
    // Only references already resolved are followed: asking changes nothing.
    const Duroz::GameObject* gameObject = Stage > 0 ? GetGameObjectIfResolved() : nullptr;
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
        layers = own > layers ? own : layers;
    }
    // The three steps in one job: each reads only its animator's data (they run in parallel), so
    // an animator's pose goes through them while its data is still in the cache.
    RunJobs(ik, &Animator::HumanPoseJob, kReverseOrder, kPrefetchTransforms);
    if (!ik.empty())
    {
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
            RunJobs(still, &Animator::IKJob);
            RunJobs(still, &Animator::EvaluatePoseJob);
        }
    }
    // Without human animators no step ran since the visible ones were listed: all of them remain.
    std::vector<Animator*>& remaining = ik.empty() ? visible : lists.remaining;
    for (size_t i = 0; !ik.empty() && i < visible.size(); i++)
    {
        if (visible[i]->HasControllerMemory() && visible[i]->m_PhaseEvaluate)
            remaining.push_back(visible[i]);
    }
    RunJobs(remaining, &Animator::EvaluatePoseJob, kReverseOrder);
    for (size_t i = 0; i < visible.size(); i++)
    {
        PrefetchAhead([&visible](size_t k) { return visible[k]; }, visible.size(), i, kPrefetchChildLists);
        Animator* animator = visible[i];
        Duroz::GameObject* gameObject = animator->GetGameObject();
        if (gameObject == nullptr || !gameObject->IsActive() || !animator->HasControllerMemory())
            continue;
        animator->WriteBack();
        animator->RecordFrame(deltaOf(*animator));
        animation::AnimatorMemory& memory = *animator->m_EvaluationData.memory;
        memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
    }
}
