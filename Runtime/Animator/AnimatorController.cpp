/*
 * Loads, writes and replaces the controller constant, which lives in the object's chained
 * allocator. A read fills the constant, the names and the clip references, and AwakeFromLoad then
 * builds the clip bindings from the constant and the clips. A builder goes another way: BeginBuild
 * empties the allocator and hands it out, and SetBuiltController adopts the result, leaving the
 * bindings null until AwakeFromLoad runs. On each path the old bindings are destroyed before the
 * controller takes on another constant.
 */
#include "Runtime/Animator/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animator/StoredConstant.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AnimatorController)

AnimatorController::AnimatorController(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Allocator(4096)
{
}

AnimatorController::~AnimatorController()
{
    NotifyDestruction();
    m_TOS.clear();
    ReleaseConstant();
}

void AnimatorController::ReleaseConstant()
{
    // The bindings were built from the constant, so they go first, and the allocator that holds
    // the constant goes last. With both pointers null, a later AwakeFromLoad finds no constant and
    // builds nothing.
    DestroyAnimationSetBindings(m_AnimationSetBindings);
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Release();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    using namespace vavizav::transfer;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The size stands before the constant because the read below hands it to ReadStoredConstant,
    // where it sizes the allocator's first block.
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (kIsRead<TransferFunction>)
    {
        // A new read replaces the constant and the bindings made from it.
        ReleaseConstant();
        m_Controller = ReadStoredConstant(transfer, m_Allocator, m_ControllerSize, &vavizav::animation::ReadControllerConstant,
                                          "controller constant of the animator controller", *this);
    }
    else if constexpr (kIsTypeTree<TransferFunction>)
    {
        // A type tree describes only the layout, so a default record serves and the object's own
        // constant stays untouched.
        vavizav::animation::ControllerConstant standIn;
        transfer.Transfer(standIn, "m_Controller");
    }
    else if constexpr (kIsWrite<TransferFunction>)
    {
        // Without a constant an empty one is written; writing gives its missing records defaults.
        vavizav::ConstantTransferScope scope(m_Allocator);
        if (m_Controller == nullptr)
            m_Controller = AllocateRecords<vavizav::animation::ControllerConstant>(m_Allocator, 1);
        if (m_Controller != nullptr)
            transfer.Transfer(*m_Controller, "m_Controller");
    }
    if constexpr (!kIsRemap<TransferFunction>)
        transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    // An object that ran out of bytes keeps no constant, whatever part of it was read.
    if constexpr (kIsRead<TransferFunction>)
    {
        if (transfer.GetCachedReader().IsOutOfBounds())
            ReleaseConstant();
    }
}

DUROZ_IMPLEMENT_SERIALIZE(AnimatorController)

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Bindings that exist are kept, so a second awake without a new read does no work. A read
    // clears them in ReleaseConstant, which makes the next awake rebuild them.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    // These links are what brings kOnDidModifyMotion to this controller when one of its clips
    // changes.
    RegisterClipDependencies();
    m_AnimationSetBindings = BuildAnimationSetBindings(m_Controller, GetAnimationClips());
}

vavizav::memory::ChainedAllocator& AnimatorController::BeginBuild()
{
    ReleaseConstant();
    return m_Allocator;
}

void AnimatorController::SetBuiltController(vavizav::animation::ControllerConstant* constant, const vavizav::TOSMap& names, const Clips& clips)
{
    // The allocator must not be released here: after BeginBuild it already holds the new constant.
    DestroyAnimationSetBindings(m_AnimationSetBindings);
    m_AnimationSetBindings = nullptr;
    m_Controller = constant;
    m_TOS = names;
    m_AnimationClips = clips;
}

const core::string& AnimatorController::StringFromID(uint32_t id)
{
    return vavizav::FindName(m_TOS, id);
}

void AnimatorController::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(kClassID_AnimatorController, kOnDidModifyMotion, &AnimatorController::OnDidModifyMotionMessage, 0);
}

void AnimatorController::OnDidModifyMotionMessage(Object* receiver, int, MessageData*)
{
    // Users of the controller don't follow its clips themselves, so a changed clip is passed on to
    // them as a changed controller.
    static_cast<AnimatorController*>(receiver)->NotifyDependants(kOnDidModifyAnimatorController);
}
