// Plays another controller's state machines with some of its clips replaced: each pair names a
// clip of the base controller and the clip to play in its place. The clip bindings are built on
// first use and dropped whenever the base controller, a clip or the pairs change.
#pragma once

#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    DUROZ_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Overrides = dynamic_array<AnimationClipOverride>;

    AnimatorOverrideController(MemoryLabel label, CreationMode mode);
    ~AnimatorOverrideController() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();

    const vavizav::animation::ControllerConstant* GetAsset() override;
    const AnimationSetBindings* GetAnimationSetBindings() override;
    Clips GetAnimationClips() override;
    const core::string& StringFromID(uint32_t id) override;
    // As GetAnimationClips, but a paired clip is the stored override reference, existing or not.
    Clips GetAnimationClipsToRegister() override;

    virtual void BuildAnimationSet();
    virtual void ClearAnimationSet();

    // The base controller; null without one, and null when it leads back to this controller.
    RuntimeAnimatorController* GetController() const;
    // Nothing happens when the controller is unchanged or would lead back to this one.
    void SetController(RuntimeAnimatorController* controller);
    // The stored base controller, unchecked.
    RuntimeAnimatorController* GetOverrideBase() const;
    // The base controller's clips in clip-index order (empty without one).
    Clips GetOriginalClips() const;

    // The pair of the first base clip of that name: the stored override, or with effective set
    // the clip that plays (the override when it exists, else the base clip). Null without a pair.
    AnimationClip* GetClipByName(const core::string& name, bool effective) const;
    void SetClipByName(const core::string& name, AnimationClip* clip);
    AnimationClip* GetClip(AnimationClip* baseClip, bool effective) const;
    void SetClip(AnimationClip* baseClip, AnimationClip* clip);

    const Overrides& GetOverrides() const { return m_Clips; }

private:
    static void OnChangedMessage(Object* receiver, int messageID, MessageData* data);
    // Index of the first base clip of that name among the base clips, or -1.
    static int FindBaseClip(const Clips& clips, const core::string& name);
    const AnimationClipOverride* FindPair(const PPtr<AnimationClip>& baseClip) const;
    void Changed();

    PPtr<RuntimeAnimatorController> m_Controller;
    Overrides m_Clips;
    AnimationSetBindings* m_AnimationSet = nullptr;
    UserListNode m_ControllerNode;
};
