// The animators that update per frame (scaled or unscaled time) and those that update in the
// fixed step. Each animator keeps its index in its list, so leaving it is a swap with the last.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

class Animator;

class AnimatorManager
{
public:
    AnimatorManager();

    void AddToUpdateList(Animator& animator);
    void AddToFixedList(Animator& animator);
    void RemoveFromUpdateList(Animator& animator);
    void RemoveFromFixedList(Animator& animator);

    const dynamic_array<Animator*>& GetUpdateList() const { return m_UpdateList; }
    const dynamic_array<Animator*>& GetFixedList() const { return m_FixedList; }

private:
    dynamic_array<Animator*> m_UpdateList;
    dynamic_array<Animator*> m_FixedList;
};

// Null outside the animator class's lifetime.
AnimatorManager* GetAnimatorManagerPtr();
