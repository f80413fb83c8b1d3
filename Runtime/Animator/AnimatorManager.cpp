#include "Runtime/Animator/AnimatorManager.h"

#include "Runtime/Animator/Animator.h"

namespace AnimatorManagerDetail
{
    void SwapRemove(dynamic_array<Animator*>& list, int index, void (*setIndex)(Animator&, int))
    {
        if (index < 0 || index >= (int)list.size())
            return;
        Animator* last = list.back();
        list[index] = last;
        setIndex(*last, index);
        list.pop_back();
    }
}

using namespace AnimatorManagerDetail;

AnimatorManager::AnimatorManager()
    : m_UpdateList(kMemAnimation)
    , m_FixedList(kMemAnimation)
{
}

void AnimatorManager::AddToUpdateList(Animator& animator)
{
    if (animator.GetUpdateListIndex() != -1)
        return;
    animator.SetUpdateListIndex((int)m_UpdateList.size());
    m_UpdateList.push_back(&animator);
}

void AnimatorManager::AddToFixedList(Animator& animator)
{
    if (animator.GetFixedListIndex() != -1)
        return;
    animator.SetFixedListIndex((int)m_FixedList.size());
    m_FixedList.push_back(&animator);
}

void AnimatorManager::RemoveFromUpdateList(Animator& animator)
{
    SwapRemove(m_UpdateList, animator.GetUpdateListIndex(), [](Animator& a, int i) { a.SetUpdateListIndex(i); });
    animator.SetUpdateListIndex(-1);
}

void AnimatorManager::RemoveFromFixedList(Animator& animator)
{
    SwapRemove(m_FixedList, animator.GetFixedListIndex(), [](Animator& a, int i) { a.SetFixedListIndex(i); });
    animator.SetFixedListIndex(-1);
}
