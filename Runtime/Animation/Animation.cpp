/*
 * Turns a list of clips into AnimationState objects, decides each update which of them run and
 * with what weight, and hands them to SampleAnimationStates to pose the hierarchy. States are
 * built lazily from m_Animations by BuildStates, so lookups and play calls go through it first.
 * Running components sit in one of two circular lists, and UpdateAll walks the list for the
 * current kind of step and calls UpdateAnimation on its members. That pass syncs layers, advances
 * states, deletes the ones marked for removal, starts queued fades and samples last. Culling works
 * through list membership: renderer events change m_Visible, and AddToManager then links or
 * unlinks the component. Changes to states are passed on as bits in m_Sample.dirtyBits.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Animation)

namespace AnimationComponentDetail
{
    enum
    {
        kAnimationComponentTransformClass = 4,
        kAnimationComponentRendererClass = 25
    };

    // Normal first, animate-physics second.
    AnimationListNode* gAnimationLists = nullptr;

    double CurrentTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }

    void LogNotFound(const std::string& name, const Object* context)
    {
        ErrorStringObject(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip with the name '%s' or call this function only for existing animations.",
                                 name.c_str(), name.c_str()),
                          context != nullptr ? context->GetInstanceID() : 0);
    }

    void LogNotAttached(const std::string& name, const Object* context)
    {
        ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\nYou have to provide an animation state that is attached to the same animation component.",
                                 name.c_str()),
                          context != nullptr ? context->GetInstanceID() : 0);
    }

    // A nonzero wrap mode on the clip wins over the component's. With a component mode of 1, a
    // clip with mode 2 starts with 2, while a clip with mode 0 starts with 1.
    int InitialWrapMode(AnimationClip& clip, int componentMode)
    {
        return clip.GetWrapMode() != 0 ? clip.GetWrapMode() : componentMode;
    }
}
using namespace AnimationComponentDetail;

Animation::Animation(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_WrapMode(0)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_Visible(false)
    , m_CullingType(kCullingAlwaysAnimate)
    , m_UpdatingStates(false)
{
    m_Node.owner = this;
}

// Renderers come first because they hold this object as callback data and would otherwise call
// into a destroyed component. Unlinking the node matters for the same reason: UpdateAll reaches
// components through the lists and dereferences node->owner.
Animation::~Animation()
{
    UnregisterRenderers();
    DeleteAllStates();
    ReleaseBindings();
    m_Queue.clear();
    m_Animations.clear();
    m_SyncedLayers.clear();
    m_Node.Unlink();
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER_WITH_META(m_Animation, 0x800);
    TRANSFER_WITH_META(m_Animations, 0x800);
    TRANSFER(m_WrapMode);
    TRANSFER_WITH_META(m_PlayAutomatically, 0x800);
    TRANSFER(m_AnimatePhysics);
    // The two bools before this take less than a full word, so the stream is padded before the
    // next integer. Moving or adding a field here changes the serialized layout.
    transfer.Align();
    TRANSFER(m_CullingType);
    // Stored values 2 and 3 are folded into renderer-based culling, because the rest of the class
    // tests only for kCullingAlwaysAnimate and kCullingBasedOnRenderers. SetCullingType applies
    // the same mapping to values set at run time.
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}
DUROZ_IMPLEMENT_SERIALIZE(Animation)

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedHook(&OnAnimationClipChanged);
    if (gAnimationLists == nullptr)
    {
        // The raw allocation runs no constructors, so both heads are built in place. That links
        // each head to itself, which is how an empty list is recognised. The null check above
        // keeps a second call from dropping lists already in use.
        gAnimationLists = static_cast<AnimationListNode*>(DUROZ_MALLOC(kMemAnimation, sizeof(AnimationListNode) * 2));
        new (&gAnimationLists[0]) AnimationListNode();
        new (&gAnimationLists[1]) AnimationListNode();
    }
    if (GetIAnimationStateNetworkProvider() == nullptr)
        SetIAnimationStateNetworkProvider(DUROZ_NEW(AnimationStateNetworkProvider, kMemAnimation)());
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangedHook(nullptr);
    if (IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider())
    {
        SetIAnimationStateNetworkProvider(nullptr);
        DUROZ_DELETE(provider, kMemAnimation);
    }
    if (gAnimationLists == nullptr)
        return;
    for (int i = 0; i < 2; i++)
    {
        // Every component still linked is detached before the heads are freed. A component
        // destroyed later calls Unlink on its own node, and that would write into the freed heads
        // if it still pointed at them.
        while (gAnimationLists[i].next != &gAnimationLists[i])
            gAnimationLists[i].next->Unlink();
    }
    DUROZ_FREE(kMemAnimation, gAnimationLists);
    gAnimationLists = nullptr;
}

void Animation::UpdateAll()
{
    if (gAnimationLists == nullptr)
        return;
    TimeManager* timeManager = GetTimeManagerPtr();
    const double time = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    // A component sits in at most one list, so it advances either in fixed steps (index 1) or in
    // the other updates (index 0), not in both.
    AnimationListNode& list = gAnimationLists[timeManager != nullptr && timeManager->IsInsideFixedStep() ? 1 : 0];
    // Components leaving the pass while others update are simply not visited.
    AnimationListNode pending;
    if (list.next != &list)
    {
        // Moves the whole chain onto a local head in constant time and leaves the real list empty.
        // Components that get linked during the pass land in the real list and are therefore not
        // visited until the next one.
        pending.next = list.next;
        pending.prev = list.prev;
        pending.next->prev = &pending;
        pending.prev->next = &pending;
        list.next = list.prev = &list;
    }
    while (pending.next != &pending)
    {
        AnimationListNode* node = pending.next;
        // The node goes back to the real list before its update runs, because the update may
        // unlink it again and nothing here touches the node afterwards. Inserting before the head
        // appends at the tail, so A, B, C come out of the pass as A, B, C. The loop reads
        // pending.next afresh each time, which keeps it valid when waiting nodes disappear.
        node->InsertBefore(list);
        node->owner->UpdateAnimation(time);
    }
}

void AnimationUpdateCallback()
{
    Animation::UpdateAll();
}

// Decides list membership from scratch: the node is unlinked first and relinked only if the
// conditions hold, so calling this after any of them changed also serves to remove the component.
// While the world is playing it must be enabled, active, own at least one state, and be visible
// unless it animates regardless of visibility. Outside play an active game object is enough, and
// the first list is used whatever m_AnimatePhysics says.
void Animation::AddToManager()
{
    m_Node.Unlink();
    if (gAnimationLists == nullptr)
        return;
    Duroz::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (IsWorldPlaying())
    {
        if (GetEnabled() && (m_Visible || m_CullingType == kCullingAlwaysAnimate) && active && !m_Sample.states.empty())
            m_Node.InsertBefore(gAnimationLists[m_AnimatePhysics ? 1 : 0]);
    }
    else if (active)
        m_Node.InsertBefore(gAnimationLists[0]);
}

void Animation::RemoveFromManager()
{
    m_Node.Unlink();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    m_Sample.animatePhysics = animatePhysics;
    // Only a component that is already linked switches lists. An unlinked one gets the right list
    // from AddToManager later, since the flag is stored above.
    if (m_Node.IsLinked() && gAnimationLists != nullptr)
        m_Node.InsertBefore(gAnimationLists[animatePhysics ? 1 : 0]);
}

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Sample.animatePhysics = m_AnimatePhysics;
    // Awake can run again on a loaded component, so old registrations are dropped first. With no
    // states yet, registration is left to BuildStates, which does it once the states exist.
    UnregisterRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_Sample.states.empty())
        RegisterRenderers();
    Duroz::GameObject* gameObject = GetGameObject();
    if (m_PlayAutomatically && (mode & (1 | 4 | 8)) != 0 && gameObject != nullptr && gameObject->IsActive() && IsWorldPlaying())
        PlayDefaultAnimation(kPlayAllLayers);
}

void Animation::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (operation == 1)
        return;
    Stop();
    if (!m_Sample.boundCurves.empty())
    {
        ReleaseBindings();
        // The states outlive their bindings here, so the bit requests new ones before the curves
        // are used again.
        m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
    }
}

void Animation::ReleaseBindings()
{
    m_Sample.ReleaseBindings();
}

// Returns the clip unchanged if its animation type is 1. Another type logs a warning and gives
// null, while a null clip gives null silently, so callers can pass an unresolved reference
// straight in.
AnimationClip* Animation::CheckLegacyClip(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->GetAnimationType() == 1)
        return clip;
    DUROZ_LOG_ENTRY(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(), GetName()),
                    kLogModeWarning, clip->GetInstanceID());
    return nullptr;
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Resolve();
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = PPtr<AnimationClip>(clip);
}

// Creates one state per usable clip, the first time states are needed. It does nothing once any
// state exists, which makes it cheap to call from every lookup; later changes to the clip list
// must therefore update the states themselves, as AddClip and RemoveClip do. References that don't
// resolve or aren't legacy clips are skipped, so state indices need not match clip indices.
void Animation::BuildStates()
{
    if (!m_Sample.states.empty() || m_Animations.empty())
        return;
    m_Sample.states.reserve(m_Animations.size());
    const double now = CurrentTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = CheckLegacyClip(reference.Resolve());
        if (clip == nullptr)
            continue;
        AnimationState* state = DUROZ_NEW(AnimationState, kMemAnimation)();
        state->Init(clip->GetName(), clip, now, InitialWrapMode(*clip, m_WrapMode), false);
        m_Sample.states.push_back(state);
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        RegisterRenderers();
    m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
    // AddToManager refuses a playing component without states, so membership has to be worked out
    // again now that there are some.
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildStates();
    for (AnimationState* state : m_Sample.states)
    {
        // A state removed while the update walks the states is gone for everyone else.
        if (state->GetName() == name && !state->IsPendingDeletion())
            return state;
    }
    return nullptr;
}

// The index counts queued clones and states awaiting deletion too, unlike GetState, which skips
// the latter. An index out of range gives null.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildStates();
    if (index < 0 || index >= (int)m_Sample.states.size())
        return nullptr;
    return m_Sample.states[size_t(index)];
}

int Animation::GetStateCount()
{
    BuildStates();
    return (int)m_Sample.states.size();
}

bool Animation::HasState(const AnimationState* state) const
{
    return std::find(m_Sample.states.begin(), m_Sample.states.end(), state) != m_Sample.states.end();
}

bool Animation::Play(const std::string& name, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFade(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::PlayState(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFadeState(state, 0.0f, 0, 0);
    else
        CrossFadeState(state, 0.0f, playMode, true);
}

bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    BuildStates();
    for (AnimationState* state : m_Sample.states)
    {
        // The match is on the clip object rather than on its name, so a different clip with the
        // same name isn't taken for the default.
        if (state->GetClip() == clip)
        {
            PlayState(*state, playMode);
            return true;
        }
    }
    DUROZ_LOG_ENTRY("Default clip could not be found in attached animations list.", kLogModeLog, GetInstanceID());
    return false;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, this);
        return;
    }
    CrossFadeState(*state, fadeLength, playMode, true);
}

// Raises the target to full weight and takes the other states down, on the target's layer or on
// every layer if playMode has the kPlayAllLayers bit. Fades of 0.001 or less are applied at once.
// For example, a fade of 0.3 to a walk state on layer 0 sends walk towards weight 1 and an idle
// state on that layer towards 0, and leaves layer 1 alone. With a length of 0 idle is stopped and
// gets weight 0 immediately.
void Animation::CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueue)
{
    const bool allLayers = (playMode & kPlayAllLayers) != 0;
    const int layer = target.GetLayer();
    bool found = false;
    for (AnimationState* state : m_Sample.states)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == &target)
        {
            found = true;
            target.SetEnabled(true);
            if (fadeLength > 0.001f)
                target.FadeTo(1.0f, fadeLength, false);
            else
                target.SetWeightImmediate(1.0f, false);
            target.SetFadeLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
            state->FadeTo(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == layer)
            {
                clone->Stop();
                // The clone is only marked, not deleted, because this can be reached while
                // UpdateAnimation is walking the states. The sweep after that walk frees it. Its
                // queue entry goes now, so ProcessQueue can't start it in the meantime.
                clone->SetFlag(AnimationState::kDestroyWhenStopped | AnimationState::kPendingDeletion, true);
                m_Queue.erase(m_Queue.begin() + long(i));
            }
            else
                i++;
        }
    }
    if (!found)
        LogNotAttached(target.GetName(), this);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, this);
        return;
    }
    BlendState(*state, targetWeight, fadeLength);
}

void Animation::BlendState(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(&state))
    {
        LogNotAttached(state.GetName(), this);
        return;
    }
    state.SetEnabled(true);
    // Unlike a cross-fade, this leaves the weights of the other states as they are.
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetFadeLength(fadeLength);
}

// Makes a second state for the same clip, so that a queued play can run beside the original with
// its own time and weight. A clone of "Walk" is named "Walk - Queued Clone" and keeps "Walk" as
// parent name, which is how Stop and IsPlaying find it by the original name. A state that isn't
// attached to this component gives null.
AnimationState* Animation::CloneState(AnimationState& state)
{
    if (!HasState(&state))
        return nullptr;
    AnimationState* clone = DUROZ_NEW(AnimationState, kMemAnimation)();
    clone->Init(state.GetName() + " - Queued Clone", state.GetClip(), CurrentTime(), state.GetWrapMode(), true);
    clone->SetParentName(state.GetName());
    clone->SetLayer(state.GetLayer());
    clone->ShareCurveArray(state);
    // The curves are shared with the original, so the clone itself asks for no rebinding. Only a
    // new sort of the states is requested below.
    clone->SetDirtyBits(0);
    m_Sample.states.push_back(clone);
    m_Sample.dirtyBits |= AnimationState::kResortStates;
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, this);
        return nullptr;
    }
    return QueueCrossFadeState(*state, fadeLength, queueMode, playMode);
}

// A nonzero queueMode starts the clone right away, while zero leaves it in m_Queue until
// ProcessQueue finds that the playing states are about to end. The returned state belongs to the
// component and is deleted with the other states or by the update's sweep, so callers must not
// free it or count on it staying alive.
AnimationState* Animation::QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
    {
        LogNotAttached(state.GetName(), this);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kDestroyWhenStopped, true);
    if (queueMode != 0)
        CrossFadeState(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedAnimation{ playMode, fadeLength, clone });
    AddToManager();
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_Sample.states)
        state->Stop();
    // Queue entries only borrow their clones. The states list owns them, so clearing the queue
    // frees nothing.
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_Sample.states)
    {
        if ((!state->IsClone() && state->GetName() == name) || (state->IsClone() && state->GetParentName() == name))
            state->Stop();
    }
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedAnimation& entry) { return entry.state->GetParentName() == name; }),
                  m_Queue.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_Sample.states)
        state->SetTime(0.0f);
}

void Animation::Rewind(const std::string& name)
{
    // Leaving early avoids GetState, which would build the states merely to set new ones to time
    // 0.
    if (m_Sample.states.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_Sample.states)
    {
        if (state->GetEnabled())
            return true;
    }
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_Sample.states)
    {
        if (state->GetEnabled() && (state->GetName() == name || (state->IsClone() && state->GetParentName() == name)))
            return true;
    }
    return false;
}

void Animation::CollectStateDirtyBits()
{
    for (AnimationState* state : m_Sample.states)
    {
        m_Sample.dirtyBits |= state->GetDirtyBits();
        state->SetDirtyBits(0);
    }
}

// Applies the current pose without advancing time. The dirty bits are gathered first so that
// changes made since the last update reach the sampler. Nothing is sampled unless some enabled
// state with a clip weighs more than 0.0001.
void Animation::Sample()
{
    CollectStateDirtyBits();
    for (AnimationState* state : m_Sample.states)
    {
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
        {
            SampleInternal();
            return;
        }
    }
}

void Animation::SampleInternal()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentExactType(kAnimationComponentTransformClass)) : nullptr;
    SampleAnimationStates(m_Sample, root);
}

void Animation::DeleteStateAt(size_t index)
{
    AnimationState* state = m_Sample.states[index];
    if (m_UpdatingStates)
    {
        // Handlers may remove states while the update walks them: the pass deletes it.
        state->Stop();
        state->SetFlag(AnimationState::kPendingDeletion, true);
        return;
    }
    // The queue entry must go before the state is freed, because ProcessQueue dereferences the
    // pointer stored in it.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [&](const QueuedAnimation& entry) { return entry.state == state; }), m_Queue.end());
    m_Sample.states.erase(m_Sample.states.begin() + long(index));
    DUROZ_DELETE(state, kMemAnimation);
    m_Sample.dirtyBits |= AnimationState::kResortStates;
    m_Sample.activeCount = 0;
}

void Animation::DeleteAllStates()
{
    for (AnimationState* state : m_Sample.states)
        DUROZ_DELETE(state, kMemAnimation);
    m_Sample.states.clear();
    m_Queue.clear();
    m_Sample.activeCount = 0;
    m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
}

void Animation::SetWrapMode(int mode)
{
    // This overrides every existing state, including those whose clip brought its own mode. States
    // created later again prefer the clip's mode through InitialWrapMode.
    m_WrapMode = mode;
    for (AnimationState* state : m_Sample.states)
        state->SetWrapMode(mode);
}

void Animation::SyncLayer(int layer)
{
    // The vector stays sorted and free of duplicates: adding 2 to {1, 4} gives {1, 2, 4}, and
    // adding it again changes nothing.
    auto at = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (at == m_SyncedLayers.end() || *at != layer)
        m_SyncedLayers.insert(at, layer);
}

// Brings the enabled states of a layer to the same normalised time and pace, averaged by weight.
// Take clips of length 1 and 2, both with weight 0.5 and speed 1, at times 0.5 and 1.5. The
// averages are speed 0.5 + 0.25 = 0.75 and time 0.25 + 0.375 = 0.625, so the states get speeds
// 0.75 and 1.5 and times 0.625 and 1.25, and both reach their end together.
void Animation::SyncLayerTime(int layer)
{
    float totalWeight = 0.0f, speed = 0.0f, time = 0.0f;
    for (AnimationState* state : m_Sample.states)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float stop = state->GetRange().second;
        // A clip without length has no normalised time.
        if (!(stop > 0.0f))
            continue;
        const float w = std::max(0.0f, state->GetWeight());
        totalWeight += w;
        speed += w * state->GetSpeed() / stop;
        time += w * float(state->GetTime()) / stop;
    }
    // Without any real weight there is no average to apply, and the divisions below would blow up.
    if (!(totalWeight > 0.0001f))
        return;
    for (AnimationState* state : m_Sample.states)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float stop = state->GetRange().second;
        if (!(stop > 0.0f))
            continue;
        state->SetEffectiveSpeed(stop * speed / totalWeight);
        state->SetTime(stop * time / totalWeight);
    }
}

// Finds how long the enabled states still run, as the maximum for one layer and for all layers.
// Only the default and once modes come to an end; another mode counts as infinite, so entries
// queued behind it wait until that state is disabled. With nothing enabled both results are 0.
void Animation::GetQueueRemainingTime(int layer, float& forLayer, float& forAllLayers) const
{
    forLayer = forAllLayers = 0.0f;
    for (AnimationState* state : m_Sample.states)
    {
        if (!state->GetEnabled())
            continue;
        float remaining = std::numeric_limits<float>::infinity();
        if (state->GetWrapMode() == kWrapModeDefault || state->GetWrapMode() == kWrapModeOnce)
            remaining = state->GetRange().second - float(state->GetTime());
        forAllLayers = std::max(forAllLayers, remaining);
        if (state->GetLayer() == layer)
            forLayer = std::max(forLayer, remaining);
    }
}

void Animation::ProcessQueue(bool& needsBlending)
{
    // A negative value means not computed yet, which can't be mistaken for a result because
    // GetQueueRemainingTime never returns less than 0.
    float forLayer = -1.0f, forAllLayers = -1.0f;
    int cachedLayer = -1;
    for (size_t i = 0; i < m_Queue.size();)
    {
        QueuedAnimation entry = m_Queue[i];
        const int layer = entry.state->GetLayer();
        float relevant;
        if (entry.playMode == kPlayAllLayers)
        {
            if (forAllLayers < 0.0f)
            {
                GetQueueRemainingTime(layer, forLayer, forAllLayers);
                cachedLayer = layer;
            }
            relevant = forAllLayers;
        }
        else
        {
            if (!(cachedLayer == layer && forLayer >= 0.0f))
            {
                GetQueueRemainingTime(layer, forLayer, forAllLayers);
                cachedLayer = layer;
            }
            relevant = forLayer;
        }
        // An entry starts once the remaining time is no longer than its fade, so that the fade
        // fills the end of the old clip. With a clip of length 2 and a fade of 0.5, it waits at
        // time 1.0 (1.0 left) and starts at 1.5 (0.5 left).
        if (relevant > entry.fadeLength)
        {
            i++;
            continue;
        }
        // The queue must not be cleared here: this loop is walking it, and entries further back
        // still have to get their turn.
        CrossFadeState(*entry.state, entry.fadeLength, entry.playMode, false);
        m_Queue.erase(m_Queue.begin() + long(i));
        needsBlending = true;
        // The fade has just enabled another state, so the cached times are stale. With two entries
        // on an idle layer, the first starts at once and the second is then measured against the
        // first one's length.
        forLayer = forAllLayers = -1.0f;
    }
}

// One full step for this component. The order matters: layers are synced before time advances,
// marked states are deleted before the queue is processed, and sampling comes last so that it sees
// queued fades started in this same step.
void Animation::UpdateAnimation(double time)
{
    for (int layer : std::vector<int>(m_SyncedLayers))
        SyncLayerTime(layer);

    std::vector<AnimationState*> stopped;
    bool needsBlending = false;
    // States handlers add during the pass wait for the next update.
    const size_t count = m_Sample.states.size();
    m_UpdatingStates = true;
    // Indexing is deliberate: a handler that queues an animation appends to this vector and can
    // reallocate it, which would invalidate iterators.
    for (size_t i = 0; i < count && i < m_Sample.states.size(); i++)
    {
        AnimationState* state = m_Sample.states[i];
        if (state->GetEnabled() && state->UpdateAnimation(time, this) && !state->IsPendingDeletion())
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needsBlending = true;
        m_Sample.dirtyBits |= state->GetDirtyBits();
        state->SetDirtyBits(0);
    }
    m_UpdatingStates = false;
    // The flag is cleared first, since DeleteStateAt would otherwise only mark the states again.
    // Walking backwards means an erase shifts only entries that were already looked at.
    for (size_t i = m_Sample.states.size(); i-- > 0;)
    {
        AnimationState* state = m_Sample.states[i];
        if (!state->IsPendingDeletion())
            continue;
        // A handler can mark a state after it was noted as stopped, and the pointer would dangle
        // once the state is deleted.
        stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
        DeleteStateAt(i);
    }

    ProcessQueue(needsBlending);

    // States that ended in this step are prepared for one last sample, so that their final pose is
    // applied, and are put back right after it. This happens even when no other state has weight.
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->PrepareLastSample();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->UndoLastSample();
    }
    else if (needsBlending)
        SampleInternal();
}

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (CheckLegacyClip(&source) == nullptr)
        return;
    // The default frame limits together with no loop frame stand for the entire clip. Only then,
    // and with an unchanged name, is the source attached directly; otherwise a copy is made, so
    // the source is neither renamed nor trimmed.
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    AnimationClip* clip = &source;
    if (!(wholeClip && newName == source.GetName()))
    {
        clip = CreateObjectFromCode<AnimationClip>(kAwakeCreatedByCode, kMemAnimation);
        if (clip == nullptr)
            return;
        CopySerialized(source, *clip);
        clip->SetName(newName.c_str());
        if (!wholeClip)
        {
            // The full copy carries over the clip's other settings. Its curves are dropped so that
            // only the requested range is filled in.
            clip->ClearCurves();
            // Frames are turned into seconds: at a rate of 30, frames 15 to 45 become 0.5 to 1.5.
            // A rate of zero or less counts as 1 to avoid dividing by zero.
            const float rate = source.GetSampleRate() > 0.0f ? source.GetSampleRate() : 1.0f;
            CopyAnimationClipRange(source, *clip, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry.Resolve();
        if (existing != nullptr && newName == existing->GetName())
        {
            entry = PPtr<AnimationClip>(clip);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));
    // With no states built yet, BuildStates will pick the clip up from m_Animations, so there is
    // nothing to keep in step.
    if (m_Sample.states.empty())
        return;
    m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
    for (size_t i = 0; i < m_Sample.states.size(); i++)
    {
        if (m_Sample.states[i]->GetName() == newName)
        {
            // During an update this only marks the old state, so old and new can briefly share a
            // name. GetState skips the marked one.
            DeleteStateAt(i);
            break;
        }
    }
    AnimationState* state = DUROZ_NEW(AnimationState, kMemAnimation)();
    state->Init(newName, clip, CurrentTime(), InitialWrapMode(*clip, m_WrapMode), false);
    m_Sample.states.push_back(state);
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        if (m_Animations[i].Resolve() == &clip)
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // The states refer to the clip, so they go along with its list entry. Matching by clip also
    // catches queued clones, whose names differ.
    for (size_t i = m_Sample.states.size(); i-- > 0;)
    {
        if (m_Sample.states[i]->GetClip() == &clip)
            DeleteStateAt(i);
    }
    m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
}

void Animation::RemoveClip(const std::string& name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i].Resolve();
        if (clip != nullptr && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + long(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    for (size_t i = m_Sample.states.size(); i-- > 0;)
    {
        if (m_Sample.states[i]->GetName() == name)
            DeleteStateAt(i);
    }
    m_Sample.dirtyBits |= AnimationState::kRebuildBindings;
}

void Animation::SetCullingType(int type)
{
    if (type == 2 || type == 3)
        type = kCullingBasedOnRenderers;
    // Undoes whatever the old mode relied on before the new one is set: plain list membership for
    // the always-animate mode, renderer callbacks otherwise.
    if (m_CullingType == kCullingAlwaysAnimate)
        RemoveFromManager();
    else
        UnregisterRenderers();
    m_CullingType = type;
    if (type == kCullingAlwaysAnimate)
    {
        if (!m_Node.IsLinked())
            AddToManager();
    }
    else if (!m_Sample.states.empty())
        RegisterRenderers();
}

void Animation::RegisterRenderers()
{
    // Without this a second call would register the same callback twice and list each renderer
    // twice.
    UnregisterRenderers();
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentExactType(kAnimationComponentTransformClass)) : nullptr;
    if (root != nullptr)
    {
        // Walks the hierarchy depth first with an explicit stack instead of recursion. Children
        // are pushed last to first, so they are popped in index order.
        std::vector<Transform*> pending{ root };
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            if (Duroz::GameObject* owner = transform->GetGameObject())
            {
                if (Renderer* renderer = static_cast<Renderer*>(owner->QueryComponentImplementation(kAnimationComponentRendererClass)))
                {
                    m_Renderers.push_back(renderer);
                    renderer->AddEvent(&Animation::OnRendererEvent, this);
                }
            }
            for (int i = transform->GetChildCount(); i-- > 0;)
            {
                if (Transform* child = transform->GetChild(i))
                    pending.push_back(child);
            }
        }
    }
    // The set of renderers has changed, so visibility and list membership must follow. With no
    // renderers the component counts as invisible.
    RecomputeVisibility();
}

void Animation::UnregisterRenderers()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_Renderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasLinked = m_Node.IsLinked();
    AddToManager();
    // A component that has just come back into the list missed updates while it was culled. It is
    // updated at once, so it doesn't show its old pose until the next pass.
    if (!wasLinked && m_Node.IsLinked())
        UpdateAnimation(CurrentTime());
}

// Event 0 makes the component visible without looking at the other renderers, since one visible
// renderer is enough. Event 1 has to check them all, because another may still be in view. Event 2
// drops the sender from the list before checking, so that the pointer isn't used again.
void Animation::OnRendererEvent(void* userData, Object* sender, int eventType)
{
    Animation* animation = static_cast<Animation*>(userData);
    switch (eventType)
    {
        case 0:
            animation->SetVisible(true);
            break;
        case 1:
            animation->RecomputeVisibility();
            break;
        case 2:
        {
            std::vector<Renderer*>& renderers = animation->m_Renderers;
            for (size_t i = 0; i < renderers.size(); i++)
            {
                if (static_cast<Object*>(renderers[i]) == sender)
                {
                    // The order of the renderers doesn't matter, so the last one fills the gap
                    // instead of shifting the rest.
                    renderers[i] = renderers.back();
                    renderers.pop_back();
                    break;
                }
            }
            animation->RecomputeVisibility();
            break;
        }
        default:
            break;
    }
}

void Animation::ResetStatesLastGlobalTime(double time)
{
    for (AnimationState* state : m_Sample.states)
        state->SetLastGlobalTime(time);
}
