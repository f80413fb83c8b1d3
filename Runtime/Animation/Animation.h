// The legacy Animation component: plays clips on its game object and below it, cross-fades,
// blends and queues them, and applies the blended pose once per update.
#pragma once

#include <climits>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class AnimationClip;
class Renderer;
class Animation;

// Link of a circular, intrusive list. A node that points to itself is unlinked, or is the head of
// an empty list, so no null checks are needed. Neighbours store its address, so a linked node must
// not be copied or moved.
struct AnimationListNode
{
    AnimationListNode* prev = this;
    AnimationListNode* next = this;
    // Stays null for list heads; UpdateAll dereferences it only for component nodes.
    Animation* owner = nullptr;
    bool IsLinked() const { return next != this; }
    // Calling this on an unlinked node has no effect, so callers needn't check first.
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Leaves the current list first, so a node is never in two at once. Given a list head, this
    // appends at the tail.
    void InsertBefore(AnimationListNode& at)
    {
        Unlink();
        prev = at.prev;
        next = &at;
        at.prev->next = this;
        at.prev = this;
    }
};

class Animation : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Animation, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        // Compared as a whole value by Play and PlayState, which then queue instead of fading.
        kPlayQueuedDeprecated = 1,
        // Tested as a bit in CrossFadeState but compared for equality in ProcessQueue.
        kPlayAllLayers = 4
    };
    enum
    {
        kCullingAlwaysAnimate = 0,
        kCullingBasedOnRenderers = 1
    };

    // A fade waiting for the playing states to end. The state is a clone owned by the component's
    // sample data, so an entry must be removed before its clone is deleted.
    struct QueuedAnimation
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };

    using Clips = std::vector<PPtr<AnimationClip>>;
    using States = std::vector<AnimationState*>;

    Animation(MemoryLabel label, CreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();
    // Advances the components of the list the current step belongs to.
    static void UpdateAll();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool Play(const std::string& name, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void PlayState(AnimationState& state, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFadeState(AnimationState& target, float fadeLength, int playMode, bool clearQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    void Sample();
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    AnimationState* GetState(const std::string& name);
    void BuildStates();
    // Leaving the frame range and loop flag at their defaults takes the whole clip. An entry with
    // the same name is replaced, not added twice.
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame = INT_MIN, int lastFrame = INT_MAX, bool addLoopFrame = false);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return (int)m_Animations.size(); }
    const Clips& GetClips() const { return m_Animations; }
    // Changes the list only. States already built are kept, since BuildStates reads the list just
    // while there are none.
    void SetClips(const Clips& clips) { m_Animations = clips; }
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    bool HasState(const AnimationState* state) const;

    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool IsVisible() const { return m_Visible; }
    // Also reworks list membership while the world is playing, and may run an update immediately.
    void SetVisible(bool visible);
    void SyncLayer(int layer);

    void UpdateAnimation(double time);
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_Renderers; }
    AnimationSampleData& GetSampleData() { return m_Sample; }
    bool IsInUpdateList() const { return m_Node.IsLinked(); }

    AnimationClip* CheckLegacyClip(AnimationClip* clip);

    static void OnRendererEvent(void* userData, Object* sender, int eventType);

    // The last global time of every state; the network view resets it on an applied enable.
    void ResetStatesLastGlobalTime(double time);

private:
    AnimationState* CloneState(AnimationState& state);
    // Marks the state instead of deleting it while m_UpdatingStates is set, so callers can't
    // assume the state count has dropped.
    void DeleteStateAt(size_t index);
    void DeleteAllStates();
    void RegisterRenderers();
    void UnregisterRenderers();
    void RecomputeVisibility();
    void ProcessQueue(bool& needsBlending);
    void GetQueueRemainingTime(int layer, float& forLayer, float& forAllLayers) const;
    void SyncLayerTime(int layer);
    void CollectStateDirtyBits();
    void SampleInternal();
    void ReleaseBindings();

    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    // Set from renderer events and ignored by AddToManager when the culling type is
    // kCullingAlwaysAnimate.
    bool m_Visible;
    int m_CullingType;
    // Borrowed pointers, each with OnRendererEvent registered on it. The list and the
    // registrations must change together.
    std::vector<Renderer*> m_Renderers;
    // Holds the states, which this component owns and deletes, along with their curve bindings and
    // the dirty bits.
    AnimationSampleData m_Sample;
    AnimationListNode m_Node;
    // Sorted layer numbers without duplicates; SyncLayer relies on the order for its binary
    // search.
    std::vector<int> m_SyncedLayers;
    // The default clip. It can be played only if it also has a state built from m_Animations.
    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    // Entries are examined front to back, and each starts when its own layer, or every layer, has
    // little enough time left.
    std::vector<QueuedAnimation> m_Queue;
    // While states are being updated, deletions wait until the pass ends.
    bool m_UpdatingStates;
};

// The player loop's legacy-animation step.
void AnimationUpdateCallback();
