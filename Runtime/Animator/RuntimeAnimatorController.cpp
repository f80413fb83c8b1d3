/*
 * Keeps a controller's links to its dependants and its clips, and gathers the clips' bindings for
 * a controller constant. On destruction the dependants are told before both lists are emptied. The
 * clip list is rebuilt as a whole each time the dependencies are registered.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Objects/MessageIdentifier.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController)

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Dependants(this, kMemDynamicArray)
    , m_ClipDependencies(this, kMemDynamicArray)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // If a derived destructor has already called this, the lists are empty and the message reaches
    // nobody.
    NotifyDestruction();
}

void RuntimeAnimatorController::NotifyDestruction()
{
    // Has to come before Clear, which removes the message's receivers.
    m_Dependants.SendMessage(kOnDidModifyAnimatorController);
    m_Dependants.Clear();
    m_ClipDependencies.Clear();
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    const Clips clips = GetAnimationClipsToRegister();
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (AnimationClip* clip = reference)
            clip->AddUser(m_ClipDependencies);
    }
}

const core::string& EmptyControllerName()
{
    // Static, because callers get a reference that must outlive the call.
    static const core::string empty;
    return empty;
}

AnimationSetBindings* BuildAnimationSetBindings(const vavizav::animation::ControllerConstant* constant, const RuntimeAnimatorController::Clips& clips)
{
    if (constant == nullptr)
        return nullptr;
    // A missing clip, or one without a muscle clip, takes part without bindings.
    std::vector<AnimationSetClipSource> sources(clips.size());
    // A skipped clip keeps its default entry, so later clips stay at their index: with clip 0
    // missing, clip 1 is still sources[1].
    for (size_t i = 0; i < clips.size(); i++)
    {
        AnimationClip* clip = clips[i];
        if (clip == nullptr)
            continue;
        const dynamic_array<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
        sources[i] = { clip->GetMuscleClip(), bindings.data(), bindings.size() };
    }
    return CreateAnimationSetBindings(constant, sources);
}
