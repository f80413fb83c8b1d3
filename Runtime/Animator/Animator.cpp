// Animator: its life and class messages, the references it plays (avatar, controller), its
// renderers' visibility, the manager's list and what its operations act on. The rest of the
// class lives beside it by concern:
//   AnimatorEvaluationData.cpp  the evaluation data made and released, clips sampled, the default pose
//   AnimatorUpdate.cpp          the frame: controller, root motion, IK, pose and write-back passes
//   AnimatorRecorder.cpp        recording and playback of the evaluation memory
//   AnimatorHumanPose.cpp       the root and body transforms, feet and bones of a human avatar
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/AnimatorGoals.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/AnimatorStats.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/VavizavAnimation.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Animator/AnimatorInternal.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Animator)

namespace
{
    AnimatorManager* gAnimatorManager = nullptr;
}

// Named: every file of this folder may share one unit.
namespace AnimatorComponentDetail
{
    void ReleaseMessage(Object* receiver, int, MessageData*)
    {
        static_cast<Animator*>(receiver)->ReleaseEvaluationData();
    }

    void AddedComponentMessage(Object* receiver, int, MessageData* data)
    {
        Object* added = data != nullptr ? data->GetObject<Object>() : nullptr;
        if (added != nullptr && added->IsDerivedFrom(kClassID_Renderer))
            static_cast<Animator*>(receiver)->InitVisibility();
    }

    void TransformChangedMessage(Object* receiver, int, MessageData* data)
    {
        static_cast<Animator*>(receiver)->OnTransformChanged(data != nullptr ? data->GetInt() : 0);
    }
}
using namespace AnimatorComponentDetail;

AnimatorManager* GetAnimatorManagerPtr()
{
    return gAnimatorManager;
}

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
    ClearRenderers();
    ReleaseEvaluationData();
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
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
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyAnimatorController, &ReleaseMessage, 0);
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyMotion, &ReleaseMessage, 0);
        handler->RegisterMessageCallback(kClassID_Animator, kOnDidModifyAvatar, &ReleaseMessage, 0);
    }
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
    delete gVavizavAnimation;
    gVavizavAnimation = nullptr;
}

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
    return m_UpdateMode == kUpdateAnimatePhysics ? m_FixedListIndex != -1 : m_UpdateListIndex != -1;
}

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsInTheListOfItsMode())
        RemoveFromManager();
    CreateEvaluationData();
    InitVisibility();
    SyncManagerMembership();
}

void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ReleaseEvaluationData();
    ClearRenderers();
}

void Animator::ClearRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animator::RendererEvent, this);
    m_Renderers.clear();
}

void Animator::InitVisibility()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ClearRenderers();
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
        for (int i = transform->GetChildCount(); i-- > 0;)
        {
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
        }
    }
    if (m_Renderers.empty())
        m_Visible = false;
}

void Animator::RendererEvent(void* userData, Object* sender, int eventType)
{
    Animator* animator = static_cast<Animator*>(userData);
    std::vector<Renderer*>& renderers = animator->m_Renderers;
    if (eventType == kObjectEventBecameVisible)
    {
        animator->SetVisible(true);
        return;
    }
    if (eventType != kObjectEventBecameInvisible && eventType != kObjectEventWillDestroy)
        return;
    if (eventType == kObjectEventWillDestroy)
    {
        for (size_t i = 0; i < renderers.size(); i++)
        {
            if (static_cast<Object*>(renderers[i]) == sender)
            {
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        }
    }
    bool visible = false;
    for (Renderer* renderer : renderers)
        visible = visible || renderer->IsVisibleInScene();
    animator->SetVisible(visible);
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    if (!visible || was || !IsWorldPlaying() || (m_UpdateListIndex == -1 && m_FixedListIndex == -1))
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (deltaTime == 0.0f || !IsReady())
        return;
    // Evaluate at once so that the first visible frame shows the current pose.
    animation::AnimatorMemory& memory = *m_EvaluationData.memory;
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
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
    CreateEvaluationData();
    InitVisibility();
    SyncManagerMembership();
}

void Animator::Rebind()
{
    RebuildForChangedReference();
}

void Animator::SetAvatar(Avatar* avatar)
{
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
    return m_EvaluationData.memory != nullptr && !m_EvaluationData.memory->m_ControllerMemory.IsNull();
}

bool Animator::IsReady()
{
    if (HasControllerMemory())
        return true;
    CreateEvaluationData();
    return HasControllerMemory();
}

bool Animator::IsPlayingBack() const
{
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0.0f);
}

const animation::AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_EvaluationData.memory == nullptr)
        CreateEvaluationData();
    return m_EvaluationData.avatarConstant;
}

const animation::AnimatorOutput* Animator::GetSkeletonPoseOutput() const
{
    const AnimatorEvaluationData& data = m_EvaluationData;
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

AnimatorParameterTarget Animator::GetParameterTarget() const
{
    AnimatorParameterTarget target;
    target.controller = m_EvaluationData.controllerConstant;
    target.memory = HasControllerMemory() ? m_EvaluationData.memory->m_ControllerMemory.Get() : nullptr;
    target.clipSet = m_EvaluationData.animationSet != nullptr ? m_EvaluationData.animationSet->clipSet : nullptr;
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
    animation::AnimatorMemory* memory = m_EvaluationData.memory;
    if (mask & kPositionChanged)
        memory->m_AvatarX.t = Position(transform->GetPosition());
    if (mask & kRotationChanged)
        memory->m_AvatarX.q = Rotation(transform->GetRotation());
    if (mask & kScaleChanged)
        memory->m_AvatarX.s = Scale(transform->GetWorldScaleLossy());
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
            AnimationClipStats stats;
            if (clip != nullptr)
                clip->GetStats(stats);
            clips.push_back(stats);
        }
    }
    return FormatAnimatorStats(HasControllerMemory() && controller != nullptr, clips);
}
