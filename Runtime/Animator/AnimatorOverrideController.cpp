/*
 * Plays another controller's state machine with some of its clips replaced. The asset and the
 * strings come from the base controller, while the clips are the base's list with the pairs in
 * m_Clips applied. Bindings for that mix are built on first request and cached in m_AnimationSet;
 * a change to the base, a motion or a pair drops them and notifies the dependants. Base lookups go
 * through GetController, which hides a base that leads in a circle, so calls passed down the chain
 * come to an end.
 */
#include "Runtime/Animator/AnimatorOverrideController.h"

#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController)

namespace
{
    // Whether following base controllers from start reaches self, or goes round a circle of
    // override controllers without reaching a controller of its own: either would recurse for ever.
    bool LeadsInACircle(RuntimeAnimatorController* start, const AnimatorOverrideController* self)
    {
        // With A on B and B on A, asking from A finds itself at the second step. If A sits on B,
        // and B and C on each other, A is never met again; only this list catches that.
        std::vector<const RuntimeAnimatorController*> seen;
        for (RuntimeAnimatorController* c = start; c != nullptr;)
        {
            if (c == self)
                return true;
            // An ordinary controller ends the chain, so there is no circle.
            if (!c->IsDerivedFrom<AnimatorOverrideController>())
                return false;
            for (const RuntimeAnimatorController* before : seen)
                if (before == c)
                    return true;
            seen.push_back(c);
            c = static_cast<AnimatorOverrideController*>(c)->GetOverrideBase();
        }
        return false;
    }

    bool SameName(AnimationClip* clip, const core::string& name)
    {
        // A null entry matches no name.
        return clip != nullptr && std::strcmp(clip->GetName(), name.c_str()) == 0;
    }
}

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Clips(kMemDynamicArray)
    , m_ControllerNode(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    NotifyDestruction();
    m_ControllerNode.Clear();
    // The cached bindings are owned through a raw pointer, so they have to be destroyed here.
    ClearAnimationSet();
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the base and the pairs are stored; the bindings are derived from them and rebuilt when
    // needed.
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

DUROZ_IMPLEMENT_SERIALIZE(AnimatorOverrideController)

void AnimatorOverrideController::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    // Both messages share one callback, as a changed base and a changed motion each make the
    // cached bindings stale.
    handler.RegisterMessageCallback(kClassID_AnimatorOverrideController, kOnDidModifyAnimatorController, &AnimatorOverrideController::OnChangedMessage, 0);
    handler.RegisterMessageCallback(kClassID_AnimatorOverrideController, kOnDidModifyMotion, &AnimatorOverrideController::OnChangedMessage, 0);
}

void AnimatorOverrideController::OnChangedMessage(Object* receiver, int, MessageData*)
{
    // The animators playing this controller hold its bindings: they hear of the change too.
    static_cast<AnimatorOverrideController*>(receiver)->Changed();
}

void AnimatorOverrideController::Changed()
{
    // Cleared before notifying, so a dependant that asks for bindings in response gets new ones.
    ClearAnimationSet();
    NotifyDependants(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RuntimeAnimatorController* controller = GetController();
    // Loading fills m_Controller without SetController, so the link to the base's dependants is
    // made here. A base in a circle counts as none and isn't linked.
    m_ControllerNode.SetTarget(controller != nullptr ? &controller->GetDependants() : nullptr);
    NotifyDependants(kOnDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::GetOverrideBase() const
{
    // The reference as stored, circle or not; LeadsInACircle walks the chain with this, since
    // using GetController there would recurse.
    return m_Controller;
}

RuntimeAnimatorController* AnimatorOverrideController::GetController() const
{
    RuntimeAnimatorController* controller = m_Controller;
    // Checked on every call, because a base further down may have been changed since, or a circle
    // may have come from loaded data.
    return controller != nullptr && !LeadsInACircle(controller, this) ? controller : nullptr;
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    // Setting the same base or one that would close a circle is silently ignored, and the old base
    // stays.
    if (controller == GetOverrideBase() || (controller != nullptr && LeadsInACircle(controller, this)))
        return;
    // Leaves the old base's dependants before joining the new one's, so its changes no longer
    // reach this controller.
    m_ControllerNode.Clear();
    m_Controller = controller;
    if (controller != nullptr)
        m_ControllerNode.SetTarget(&controller->GetDependants());
    Changed();
}

const vavizav::animation::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->GetAsset() : nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // Built on demand. While the base has no asset the build leaves null, so the next call tries
    // again.
    if (m_AnimationSet == nullptr)
        BuildAnimationSet();
    return m_AnimationSet;
}

RuntimeAnimatorController::Clips AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* controller = GetController();
    // If the base is itself an override controller, these are its clips after replacement, so
    // pairs here are matched against those.
    return controller != nullptr ? controller->GetAnimationClips() : Clips();
}

const AnimationClipOverride* AnimatorOverrideController::FindPair(const PPtr<AnimationClip>& baseClip) const
{
    // Matches by instance ID; if a clip has two pairs, the first one counts.
    for (const AnimationClipOverride& pair : m_Clips)
        if (pair.m_OriginalClip.GetInstanceID() == baseClip.GetInstanceID())
            return &pair;
    return nullptr;
}

RuntimeAnimatorController::Clips AnimatorOverrideController::GetAnimationClips()
{
    Clips clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
    {
        const AnimationClipOverride* pair = FindPair(clip);
        // A pair with an empty replacement leaves the base clip in place, so the list keeps its
        // length and order.
        if (pair != nullptr && static_cast<AnimationClip*>(pair->m_OverrideClip) != nullptr)
            clip = pair->m_OverrideClip;
    }
    return clips;
}

RuntimeAnimatorController::Clips AnimatorOverrideController::GetAnimationClipsToRegister()
{
    Clips clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
    {
        // Unlike GetAnimationClips, the replacement is taken even when empty, so that entry
        // becomes null.
        if (const AnimationClipOverride* pair = FindPair(clip))
            clip = pair->m_OverrideClip;
    }
    return clips;
}

const core::string& AnimatorOverrideController::StringFromID(uint32_t id)
{
    RuntimeAnimatorController* controller = GetController();
    return controller != nullptr ? controller->StringFromID(id) : EmptyControllerName();
}

void AnimatorOverrideController::BuildAnimationSet()
{
    // Frees the earlier set first, as the pointer is overwritten below, and leaves null if there
    // is nothing to build from.
    ClearAnimationSet();
    RuntimeAnimatorController* controller = GetController();
    if (controller == nullptr || controller->GetAsset() == nullptr)
        return;
    RegisterClipDependencies();
    // The base's asset is combined with the effective clips, which is where the overrides take
    // hold.
    m_AnimationSet = BuildAnimationSetBindings(controller->GetAsset(), GetAnimationClips());
}

void AnimatorOverrideController::ClearAnimationSet()
{
    DestroyAnimationSetBindings(m_AnimationSet);
    // Null marks the set as not built, which GetAnimationSetBindings relies on.
    m_AnimationSet = nullptr;
}

// Gives the index of the first clip with that name, or -1. Of several base clips sharing a name,
// only the first can be reached by name.
int AnimatorOverrideController::FindBaseClip(const Clips& clips, const core::string& name)
{
    for (size_t i = 0; i < clips.size(); i++)
        if (SameName(clips[i], name))
            return int(i);
    return -1;
}

// With no pair the result is null in both modes. With a pair whose replacement is empty, effective
// gives the base clip and otherwise null; so for a pair Walk to Run both modes give Run.
AnimationClip* AnimatorOverrideController::GetClipByName(const core::string& name, bool effective) const
{
    const Clips clips = GetOriginalClips();
    const int found = FindBaseClip(clips, name);
    const AnimationClipOverride* pair = found >= 0 ? FindPair(clips[size_t(found)]) : nullptr;
    if (pair == nullptr)
        return nullptr;
    AnimationClip* replacement = pair->m_OverrideClip;
    if (!effective)
        return replacement;
    return replacement != nullptr ? replacement : static_cast<AnimationClip*>(clips[size_t(found)]);
}

void AnimatorOverrideController::SetClipByName(const core::string& name, AnimationClip* clip)
{
    const Clips clips = GetOriginalClips();
    const int found = FindBaseClip(clips, name);
    // A name the base doesn't have is ignored: no pair is added and nobody is notified.
    if (found < 0)
        return;
    const PPtr<AnimationClip>& baseClip = clips[size_t(found)];
    // FindPair is const, but the pair lies in this object's own m_Clips and this method may change
    // it.
    AnimationClipOverride* pair = const_cast<AnimationClipOverride*>(FindPair(baseClip));
    // Passing null keeps the pair and empties its replacement, which brings the base clip back in
    // GetAnimationClips.
    if (pair != nullptr)
        pair->m_OverrideClip = clip;
    else
    {
        AnimationClipOverride added;
        added.m_OriginalClip = baseClip;
        added.m_OverrideClip = clip;
        m_Clips.push_back(added);
    }
    // Runs after the pair is in place, so bindings rebuilt by a notified dependant include it.
    Changed();
}

AnimationClip* AnimatorOverrideController::GetClip(AnimationClip* baseClip, bool effective) const
{
    // Goes by the clip's name, not its identity, so another clip of the same name finds the same
    // pair.
    return baseClip != nullptr ? GetClipByName(baseClip->GetName(), effective) : nullptr;
}

void AnimatorOverrideController::SetClip(AnimationClip* baseClip, AnimationClip* clip)
{
    if (baseClip != nullptr)
        SetClipByName(baseClip->GetName(), clip);
}
