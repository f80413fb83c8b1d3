/*
 * Keeps the running animators in two lists, one for frames and one for fixed steps, and evaluates
 * them in two phases. The player-loop callbacks call the manager's phase methods, which pass one
 * phase flag each to UpdateFixed or UpdateFrame; these choose the time step and hand the whole
 * list to Animator::UpdateAnimators. An animator stores its own index in each list, -1 when
 * absent, and those indices must match the lists at all times.
 */
#include "Runtime/Animator/AnimatorManager.h"

#include <cmath>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/TimeManager.h"

namespace AnimatorManagerDetail
{
    // Removes without shifting, so order isn't kept. Taking index 0 from [A, B, C] moves C there,
    // sets its index to 0 and leaves [C, B]. An index of -1 means not listed and does nothing.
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

void AnimatorManager::AddAnimator(Animator& animator)
{
    Duroz::GameObject* gameObject = animator.GetGameObject();
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() || !animator.HasController())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics)
    {
        // Already listed: adding twice must not make it run twice per step.
        if (animator.GetFixedListIndex() != -1)
            return;
        // The size before the push is the slot the animator is about to take.
        animator.SetFixedListIndex((int)m_FixedList.size());
        m_FixedList.push_back(&animator);
        return;
    }
    if (animator.GetUpdateListIndex() != -1)
        return;
    animator.SetUpdateListIndex((int)m_UpdateList.size());
    m_UpdateList.push_back(&animator);
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    // Both lists are tried, since the update mode may have changed after joining.
    SwapRemove(m_UpdateList, animator.GetUpdateListIndex(), [](Animator& a, int i) { a.SetUpdateListIndex(i); });
    // Must follow SwapRemove, which needs the old index and, when the animator is itself the last
    // entry, writes that index back to it.
    animator.SetUpdateListIndex(-1);
    SwapRemove(m_FixedList, animator.GetFixedListIndex(), [](Animator& a, int i) { a.SetFixedListIndex(i); });
    animator.SetFixedListIndex(-1);
}

void AnimatorManager::UpdateFixed(bool runPhase1, bool runPhase2)
{
    TimeManager* time = GetTimeManagerPtr();
    // A missing time manager gives step 0, which skips the update below.
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (m_FixedList.empty() || step == 0.0f)
        return;
    // A copy: callbacks may make animators join or leave.
    const dynamic_array<Animator*> list(m_FixedList);
    Animator::UpdateAnimators(list.data(), (int)list.size(), step, runPhase1, runPhase2, 0.0f);
}

void AnimatorManager::UpdateFrame(bool runPhase1, bool runPhase2)
{
    TimeManager* time = GetTimeManagerPtr();
    if (m_UpdateList.empty() || time == nullptr)
        return;
    const float deltaTime = time->GetDeltaTime();
    // With time scale 0, deltaTime is 0 but this goes on counting, say 0.016, and the update still
    // runs.
    const float unscaled = (float)time->GetUnscaledDeltaTime();
    // A stopped clock still lets unscaled animators run.
    if (!(deltaTime > 0.0f || (std::fabs(time->GetTimeScale()) < 1e-6f && unscaled > 0.0f)))
        return;
    // Copied for the same reason as in UpdateFixed.
    const dynamic_array<Animator*> list(m_UpdateList);
    Animator::UpdateAnimators(list.data(), (int)list.size(), deltaTime, runPhase1, runPhase2, unscaled);
}

void AnimatorManager::FixedUpdateFirst()
{
    UpdateFixed(true, false);
}

void AnimatorManager::FixedUpdateSecond()
{
    UpdateFixed(false, true);
}

void AnimatorManager::UpdateFirst()
{
    UpdateFrame(true, false);
}

void AnimatorManager::UpdateSecond()
{
    UpdateFrame(false, true);
}

void AnimatorFixedCallbackA()
{
    // The manager may be gone while the loop still calls, and nothing animates unless the world
    // plays.
    if (AnimatorManager* manager = GetAnimatorManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->FixedUpdateFirst();
}

void AnimatorFixedCallbackB()
{
    if (AnimatorManager* manager = GetAnimatorManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->FixedUpdateSecond();
}

void AnimatorUpdateCallbackA()
{
    if (AnimatorManager* manager = GetAnimatorManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->UpdateFirst();
}

void AnimatorUpdateCallbackB()
{
    if (AnimatorManager* manager = GetAnimatorManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->UpdateSecond();
}
