#include "Runtime/Animator/Animator.h"

#include <new>
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Animator)

namespace animation = vavizav::animation;
namespace math = vavizav::math;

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

    math::float4 Position(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 0.0f); }
    math::float4 Scale(const Vector3f& v) { return math::float4(v.x, v.y, v.z, 1.0f); }
    math::float4 Rotation(const Quaternionf& q) { return math::float4(q.x, q.y, q.z, q.w); }

    Transform* TransformOf(const Animator& animator)
    {
        Duroz::GameObject* gameObject = animator.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }
}
using namespace AnimatorComponentDetail;

AnimatorManager* GetAnimatorManagerPtr()
{
    return gAnimatorManager;
}

Animator::Animator(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_AvatarNode(this)
    , m_ControllerNode(this)
{
}

Animator::~Animator()
{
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
}

void Animator::CleanupClass()
{
    if (gAnimatorManager != nullptr)
        DUROZ_DELETE(gAnimatorManager, kMemAnimation);
    gAnimatorManager = nullptr;
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullingAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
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
    if (eventType == 0)
    {
        animator->m_Visible = true;
        return;
    }
    if (eventType != 1 && eventType != 2)
        return;
    if (eventType == 2)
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
    animator->m_Visible = visible;
}

void Animator::AddToManager()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gAnimatorManager == nullptr || !GetEnabled() || gameObject == nullptr || !gameObject->IsActive() || m_Controller.IsNull())
        return;
    if (m_UpdateMode == kUpdateAnimatePhysics)
        gAnimatorManager->AddToFixedList(*this);
    else
        gAnimatorManager->AddToUpdateList(*this);
}

void Animator::RemoveFromManager()
{
    if (gAnimatorManager == nullptr)
        return;
    gAnimatorManager->RemoveFromUpdateList(*this);
    gAnimatorManager->RemoveFromFixedList(*this);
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
    if (m_UpdateListIndex == -1 && m_FixedListIndex == -1)
        return;
    RemoveFromManager();
    AddToManager();
}

bool Animator::IsReady()
{
    if (m_EvaluationData.memory != nullptr && !m_EvaluationData.memory->m_ControllerMemory.IsNull())
        return true;
    CreateEvaluationData();
    return m_EvaluationData.memory != nullptr && !m_EvaluationData.memory->m_ControllerMemory.IsNull();
}

const animation::AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_EvaluationData.memory == nullptr)
        CreateEvaluationData();
    return m_EvaluationData.avatarConstant;
}

void Animator::OnTransformChanged(int mask)
{
    animation::AnimatorMemory* memory = m_EvaluationData.memory;
    Transform* transform = TransformOf(*this);
    if (memory == nullptr || memory->m_ControllerMemory.IsNull() || transform == nullptr)
        return;
    if (mask & 1)
        memory->m_AvatarX.t = Position(transform->GetPosition());
    if (mask & 2)
        memory->m_AvatarX.q = Rotation(transform->GetRotation());
    if (mask & 8)
        memory->m_AvatarX.s = Scale(transform->GetWorldScaleLossy());
}

void Animator::CreateEvaluationData()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    if (gameObject == nullptr || !gameObject->IsActive() || transform == nullptr)
        return;
    ReleaseEvaluationData();

    AnimatorEvaluationData& data = m_EvaluationData;
    if (Avatar* avatar = m_Avatar)
    {
        data.avatarConstant = avatar->GetAsset();
        m_AvatarNode.SetTarget(&avatar->GetUserList());
    }
    if (data.avatarConstant == nullptr)
    {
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
    const vavizav::ValueArrayConstant* values = data.animationSet->clipSet->m_Values;
    animation::ControllerMemory* controllerMemory = animation::CreateControllerMemory(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.workspace->m_ControllerWorkspace = animation::CreateControllerWorkspace(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.output->m_DynamicValues = values != nullptr ? vavizav::CreateValueArray(values, m_Allocator) : nullptr;
    const uint32_t layers = data.controllerConstant->m_LayerCount;
    data.input->m_GotoStateInfos = layers > 0 ? vavizav::transfer::AllocateRecords<vavizav::statemachine::GotoStateInfo>(m_Allocator, layers) : nullptr;
    if (controllerMemory == nullptr || data.workspace->m_ControllerWorkspace == nullptr || (values != nullptr && data.output->m_DynamicValues == nullptr) ||
        (layers > 0 && data.input->m_GotoStateInfos == nullptr))
    {
        animation::DestroyControllerMemory(controllerMemory, m_Allocator);
        ReleaseEvaluationData();
        return;
    }
    data.memory->m_ControllerMemory = controllerMemory;
}

void Animator::ReleaseEvaluationData()
{
    // Skinned meshes drop what they mapped to the old skeleton.
    InvokeEvent(3);
    AnimatorEvaluationData& data = m_EvaluationData;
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
    if (data.memory != nullptr)
        animation::DestroyControllerMemory(data.memory->m_ControllerMemory.Get(), m_Allocator);
    animation::DestroyAnimatorMemory(data.memory, m_Allocator);
    animation::DestroyAvatarWorkspace(data.workspace, m_Allocator);
    if (data.ownsAvatarConstant)
        animation::DestroyAvatarConstant(const_cast<animation::AvatarConstant*>(data.avatarConstant), m_Allocator);
    data = AnimatorEvaluationData();
    m_ControllerNode.Clear();
    m_AvatarNode.Clear();
}
