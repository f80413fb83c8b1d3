// The animators that update per frame (scaled or unscaled time) and those that update in the
// fixed step, and the player-loop hooks that run them. Each animator keeps its index in its
// list, so leaving it is a swap with the last.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

class Animator;

class AnimatorManager
{
public:
    AnimatorManager();
    virtual ~AnimatorManager() = default;

    virtual void FixedUpdateFirst();
    virtual void FixedUpdateSecond();
    virtual void UpdateFirst();
    virtual void UpdateSecond();

    // Only an enabled animator of an active game object with a controller joins: mode 1 the
    // fixed-step list, the others the per-frame list.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);

    const dynamic_array<Animator*>& GetUpdateList() const { return m_UpdateList; }
    const dynamic_array<Animator*>& GetFixedList() const { return m_FixedList; }

private:
    void UpdateFixed(bool runPhase1, bool runPhase2);
    void UpdateFrame(bool runPhase1, bool runPhase2);

    dynamic_array<Animator*> m_UpdateList;
    dynamic_array<Animator*> m_FixedList;
};

// Null outside the animator class's lifetime.
AnimatorManager* GetAnimatorManagerPtr();

// The player loop's animator slots; each forwards to the manager while the world plays.
void AnimatorFixedCallbackA();
void AnimatorFixedCallbackB();
void AnimatorUpdateCallbackA();
void AnimatorUpdateCallbackB();
